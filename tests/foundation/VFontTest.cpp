// Fonts and the shared font set.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/VFont.h"

namespace {

class VFontTest : public testing::Test {
protected:
    // Drops the shared set after each test, so the entry counts of the next one do not depend on
    // what ran before.
    void TearDown() override { VFont::FreeFontSet(); }
    static int32_t Entries() { return VFontSet::Existing() ? VFontSet::Existing()->GetCount() : 0; }
};

TEST_F(VFontTest, HeightFollowsThePointSize) {
    // The expected heights fit points * 96 / 72 with the fraction dropped, stored as a negative
    // number: 8 gives 10.67 and so -10, 10 gives 13.33 and so -13. The sign of the size is
    // ignored, as -6 also gives -8.
    struct Case {
        int points, height;
    } cases[] = {{8, -10}, {10, -13}, {12, -16}, {0, 0}, {-6, -8}};
    for (const Case& c : cases) {
        VFont f("Arial", c.points);
        EXPECT_EQ(f.GetLogFont().height, c.height) << c.points;
    }
    VFont ten(nullptr, 10, true);
    EXPECT_EQ(ten.GetHeight(), 13);
    EXPECT_EQ(ten.GetFaceName(), "Arial");
    EXPECT_TRUE(ten.IsBold());
    EXPECT_EQ(ten.GetLogFont().weight, 700);
    EXPECT_EQ(ten.GetLogFont().charSet, 1);
    // A height given with the record is replaced by the size's.
    pf::LogFont lf = ten.GetLogFont();
    lf.height = -99;
    ten.SetLogFont(lf);
    EXPECT_EQ(ten.GetLogFont().height, -13);
}

TEST_F(VFontTest, EqualFontsShareOnePlatformFontCountedByUse) {
    auto a = std::make_unique<VFont>("Arial", 10);
    auto b = std::make_unique<VFont>("Arial", 10);
    // Case does not matter when faces are compared for sharing, so this font joins the existing
    // entry instead of adding one.
    auto lower = std::make_unique<VFont>("aRiAl", 10);
    EXPECT_NE(a->GetHandle(), 0u);
    EXPECT_EQ(a->GetHandle(), b->GetHandle());
    EXPECT_EQ(a->GetHandle(), lower->GetHandle());
    EXPECT_EQ(Entries(), 1);
    VFont other("Arial", 12);
    EXPECT_NE(other.GetHandle(), a->GetHandle());
    EXPECT_EQ(Entries(), 2);
    // b and lower still use the entry, so destroying a must not take the platform font away from
    // them.
    a.reset();
    EXPECT_EQ(b->GetPlatformFont()->GetLogFont().Face(), "Arial");
    lower.reset();
    b.reset();
    // The entry leaves the set once the last of its three users is gone; the one for size 12
    // stays.
    EXPECT_EQ(Entries(), 1);
}

TEST_F(VFontTest, FaceTableSetsCharacterSetAndFamily) {
    VFont f("Arial", 10);
    f.SetFace("Modern");
    EXPECT_EQ(f.GetLogFont().charSet, 255);
    EXPECT_EQ(f.GetLogFont().pitchAndFamily, 0x32);
    f.SetFace("Roman");
    EXPECT_EQ(f.GetLogFont().pitchAndFamily, 0x12);
    f.SetFace("modern");  // compared with case
    EXPECT_EQ(f.GetLogFont().charSet, 0);
    f.SetFace("Script");
    EXPECT_EQ(f.GetLogFont().pitchAndFamily, 0x42);
    // Going back to Arial sets both fields to 0, so nothing of Script's 0x42 is left behind.
    f.SetFace("Arial");
    EXPECT_EQ(f.GetLogFont().charSet, 0);
    EXPECT_EQ(f.GetLogFont().pitchAndFamily, 0);
    f.SetFace(nullptr);
    EXPECT_EQ(f.GetFaceName(), "Arial");
    f.SetFace("A face name far longer than thirty-one characters");
    EXPECT_EQ(f.GetFaceName().size(), 31u);
}

TEST_F(VFontTest, StockFontsAndReleasingTheSet) {
    VFont system(0), fixed(1);
    EXPECT_TRUE(system.IsStock());
    EXPECT_EQ(system.GetPlatformFont(), pf::Font::GetStock(pf::Font::kSystemFont));
    EXPECT_EQ(fixed.GetPlatformFont(), pf::Font::GetStock(pf::Font::kSystemFixedFont));
    EXPECT_EQ(system.GetSize(), 0);
    auto kept = std::make_unique<VFont>("Courier New", 9);
    // The two stock fonts are alive as well but take no entry in the set.
    EXPECT_EQ(Entries(), 1);
    VFont::FreeFontSet();
    EXPECT_EQ(VFontSet::Existing(), nullptr);
    // A font that outlives the set keeps a usable platform font, and its
    // destruction gives nothing back to a set that is gone.
    EXPECT_EQ(kept->GetPlatformFont()->DrawingFace(), "Liberation Mono");
    VFont fresh("Courier New", 9);
    EXPECT_EQ(Entries(), 1);
    // kept and fresh have the same face and size but come from different sets. If kept were
    // released by matching its values, it would remove fresh's entry and the count would drop to
    // 0.
    kept.reset();
    EXPECT_EQ(Entries(), 1);
}

TEST_F(VFontTest, FontInfoEqualityIgnoresCharSetAndPitch) {
    pf::LogFont a;
    a.height = -13;
    a.SetFace("Arial");
    pf::LogFont b = a;
    // Quality is left out of the comparison too, whereas italic, changed further down, does count.
    b.charSet = 255;
    b.pitchAndFamily = 0x32;
    b.quality = 2;
    VFontInfo ia(a), ib(b);
    EXPECT_TRUE(ia.IsEqual(&ib));
    b.italic = 1;
    VFontInfo ic(b);
    EXPECT_FALSE(ia.IsEqual(&ic));
    VFontInfo helv;
    EXPECT_EQ(helv.GetRecord().Face(), "Helv");
    EXPECT_EQ(helv.GetRecord().height, 10);
}

}  // namespace
