// The map's font: its height from the size, copying, and equality with the
// face compared ignoring letter case.
#include <gtest/gtest.h>

#include "shapes/MapFont.h"

namespace {

// Builds fonts from a face, a size and four style flags, and checks what they derive and how they
// compare. The height is the size times 4 / 3, cut towards zero and negated.
TEST(MapFont, SizeTenHasPlatformHeightMinusThirteen) {
    struct Row {
        int size;
        int height;
    };
    // Size 8 shows the cut: 8 x 4 / 3 = 10.67 gives -10, where rounding would give -11.
    for (Row r : {Row{10, -13}, Row{8, -10}, Row{12, -16}, Row{1, -1}}) {
        MapFont font("Arial", r.size);
        EXPECT_EQ(font.GetLogFont().height, r.height) << r.size;
    }
}

TEST(MapFont, NoFaceMeansArial) {
    MapFont font(nullptr, 9);
    EXPECT_EQ(font.GetFaceName(), "Arial");
}

TEST(MapFont, FacesThatDifferOnlyInCaseAreEqual) {
    MapFont a("Arial", 10, true, false, false, false);
    MapFont b("ARIAL", 10, true, false, false, false);
    EXPECT_TRUE(a.IsEqual(&b));
    EXPECT_TRUE(b.IsEqual(&a));
}

TEST(MapFont, AnyDifferenceOfSizeOrStyleIsUnequal) {
    // Each font below differs from this one in a single property, so a comparison that skips a
    // property fails for exactly that font.
    MapFont base("Arial", 10, false, false, false, false);
    MapFont size("Arial", 11, false, false, false, false);
    MapFont bold("Arial", 10, true, false, false, false);
    MapFont italic("Arial", 10, false, true, false, false);
    MapFont under("Arial", 10, false, false, true, false);
    MapFont strike("Arial", 10, false, false, false, true);
    MapFont face("Times New Roman", 10, false, false, false, false);
    for (const MapFont* other : {&size, &bold, &italic, &under, &strike, &face})
        EXPECT_FALSE(base.IsEqual(other)) << other->GetFaceName() << " " << other->GetSize();
    EXPECT_FALSE(base.IsEqual(nullptr));
}

TEST(MapFont, CopyToGivesTheOtherFontThisOnesFaceSizeAndStyle) {
    MapFont from("Courier New", 14, true, true, true, true);
    // The target starts out different in face, size and all four flags, so whatever CopyTo left
    // behind would show.
    MapFont to("Arial", 8);
    from.CopyTo(&to);
    EXPECT_TRUE(from.IsEqual(&to));
    EXPECT_EQ(to.GetFaceName(), "Courier New");
    // 14 x 4 / 3 = 18.67 is cut to 18; the height must follow the copied size, not stay at -10.
    EXPECT_EQ(to.GetLogFont().height, -18);
    EXPECT_TRUE(to.IsBold() && to.IsItalic() && to.IsUnderline() && to.IsStrikeOut());
}

}  // namespace
