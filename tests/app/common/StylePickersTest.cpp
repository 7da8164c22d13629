// The style pickers: their entries, the style tables behind the indexes, and
// the drawing of an entry with its sample.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/common/StylePickers.h"
#include "platform/DC.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace {

// Checks the style pickers from three sides: the texts they list, the static tables that turn an
// index into a colour or pen, and the pixels they paint. The index ties these together, since an
// entry's place in the list is also its key in the table and its item id when drawn. Drawing goes
// to an image in memory through a hand-filled request, so the pixels can be read without opening
// the list. A picker has to be created before it is filled, which Make does in that order.
class StylePickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.CreateTopLevel("pickers", pf::Rect{0, 0, 300, 200}, pf::ws::kVisible));
    }
    void TearDown() override { frame.DestroyWindow(); }
    // The entries live in the control's window, so FillItems comes after Create. With owner
    // drawing the control keeps its texts because of the strings style, and Entries relies on that
    // to read them.
    void Make(OwnerDrawCombo& picker) {
        ASSERT_TRUE(picker.Create(pf::ws::kChild | pf::ws::kVisible | pf::cbs::kDropDownList |
                                      pf::cbs::kOwnerDrawFixed | pf::cbs::kHasStrings,
                                  pf::Rect{10, 10, 200, 120}, &frame, 1038));
        picker.FillItems();
    }
    static std::vector<std::string> Entries(OwnerDrawCombo& picker) {
        std::vector<std::string> out;
        for (int i = 0; i < picker.GetCount(); ++i) out.push_back(picker.GetLBText(i));
        return out;
    }
    pf::Window frame;
};

TEST_F(StylePickersTest, EachPickerOffersItsEntriesInIndexOrder) {
    // The four pickers share a parent, a place and an id, which does no harm as the test reaches
    // them by object and not by id.
    ColorComboBox colours;
    FillPatternCombo patterns;
    LinkShapeComboBox shapes;
    LineStyleCombo lines;
    Make(colours);
    Make(patterns);
    Make(shapes);
    Make(lines);
    const std::vector<std::string> colourNames = {
        "Light Gray",   "Light Blue", "Light Green", "Light Cyan", "Light Red", "Light Magenta",
        "Light Yellow", "White",      "Dark Gray",   "Blue",       "Green",     "Cyan",
        "Red",          "Magenta",    "Yellow",      "Black"};
    EXPECT_EQ(Entries(colours), colourNames);
    EXPECT_EQ(Entries(patterns).size(), 7u);
    EXPECT_EQ(Entries(patterns).back(), "Diagonal Cross Hatch");
    EXPECT_EQ(Entries(shapes),
              (std::vector<std::string>{"Square Lines", "Free Lines", "Curve Lines"}));
    EXPECT_EQ(Entries(lines), (std::vector<std::string>{"Hairline", "Dashed", "Dotted", "Dash Dot",
                                                        "Solid", "Thick"}))
        << "\"None\" is stored but not offered";
    // Neither the test nor Make asked for the extended keyboard interface; the picker turns it on
    // itself.
    EXPECT_TRUE(colours.GetExtendedUI());
}

TEST_F(StylePickersTest, TheTablesGiveTheShapesTheirStyles) {
    struct Colour {
        int32_t index;
        pf::ColorRef rgb;
    };
    // Index 16 is one past the last of the 16 colours and answers black.
    for (const Colour& c : {Colour{0, pf::Rgb(192, 192, 192)}, Colour{8, pf::Rgb(127, 127, 127)},
                            Colour{12, pf::Rgb(127, 0, 0)}, Colour{15, pf::Rgb(0, 0, 0)},
                            Colour{16, pf::Rgb(0, 0, 0)}})
        EXPECT_EQ(ColorComboBox::ColorOf(c.index), c.rgb) << c.index;
    struct Line {
        int32_t index, style, width;
    };
    // Indexes 0, 4 and 5 share the solid style and differ in width alone: 1, 2 and 4. Index 6 is
    // the stored "None", a null pen of width 0, which the list does not offer.
    for (const Line& l :
         {Line{0, pf::ps::kSolid, 1}, Line{1, pf::ps::kDash, 1}, Line{3, pf::ps::kDashDot, 1},
          Line{4, pf::ps::kSolid, 2}, Line{5, pf::ps::kSolid, 4}, Line{6, pf::ps::kNull, 0}}) {
        EXPECT_EQ(LineStyleCombo::PenStyleOf(l.index), l.style) << l.index;
        EXPECT_EQ(LineStyleCombo::PenWidthOf(l.index), l.width) << l.index;
    }
}

TEST_F(StylePickersTest, AnEntryDrawsItsSampleAndAnEmptySelectionOnlyTheBackground) {
    ColorComboBox colours;
    Make(colours);
    std::unique_ptr<pf::DC> dc = pf::DC::CreateImage(120, 20);
    pf::DrawItemInfo info;
    info.dc = dc.get();
    info.rcItem = pf::Rect{0, 0, 120, 20};
    // Counting from 0, entry 12 is "Red", whose table colour is the dark 127, 0, 0.
    info.itemId = 12;  // "Red"
    colours.DrawItem(&info);
    // The mask drops the top byte of the pixel, leaving the three colour bytes to compare.
    EXPECT_EQ(dc->GetPixel(10, 10) & 0xFFFFFF, pf::Rgb(127, 0, 0)) << "the sample";
    EXPECT_EQ(dc->GetPixel(2, 2) & 0xFFFFFF, pf::Rgb(0, 0, 0)) << "its frame";
    // Item -1 means that nothing is selected. It is drawn over the same image, so the red sample
    // has to be painted out for the check to pass.
    info.itemId = -1;
    colours.DrawItem(&info);
    EXPECT_EQ(dc->GetPixel(10, 10) & 0xFFFFFF, pf::GetSysColor(pf::sys::kWindow));
}

TEST_F(StylePickersTest, TheEntryHeightIsMeasuredOnce) {
    LineStyleCombo lines;
    Make(lines);
    pf::MeasureItemInfo first, second;
    lines.MeasureItem(&first);
    EXPECT_GT(first.itemHeight, 0);
    // A fresh request must be given the height too, and the same one as before.
    lines.MeasureItem(&second);
    EXPECT_EQ(second.itemHeight, first.itemHeight);
}

TEST_F(StylePickersTest, SolidFillIsAFramedWindowBoxAndHatchesAreBlackOnTheWindowColour) {
    FillPatternCombo patterns;
    Make(patterns);
    // Asked of the system rather than assumed white, so the test holds under other colour
    // settings.
    const pf::ColorRef window = pf::GetSysColor(pf::sys::kWindow);
    for (int32_t index = 0; index < FillPatternCombo::kCount; ++index) {
        std::unique_ptr<pf::DC> dc = pf::DC::CreateImage(120, 20);
        pf::DrawItemInfo info;
        info.dc = dc.get();
        info.rcItem = pf::Rect{0, 0, 120, 20};
        info.itemId = index;
        patterns.DrawItem(&info);
        // Halfway down the left edge of the sample box.
        EXPECT_EQ(dc->GetPixel(2, 10) & 0xFFFFFF, pf::Rgb(0, 0, 0)) << index << ": the frame";
        // The 12 by 12 square from 4 to 15 lies inside the frame, so its 144 pixels show the fill
        // alone. Any colour besides black and the window colour counts as other, which would
        // betray a wrong background or blended edges.
        int black = 0, ground = 0, other = 0;
        for (int y = 4; y < 16; ++y) {
            for (int x = 4; x < 16; ++x) {
                const pf::ColorRef c = dc->GetPixel(x, y) & 0xFFFFFF;
                if (c == pf::Rgb(0, 0, 0)) {
                    ++black;
                } else if (c == window) {
                    ++ground;
                } else {
                    ++other;
                }
            }
        }
        EXPECT_EQ(other, 0) << index;
        // Even a hatched sample must let the background through, so a box filled with black fails
        // here.
        EXPECT_GT(ground, 0) << index;
        if (index == 0) {
            EXPECT_EQ(black, 0) << "Solid is the window colour";
        } else {
            EXPECT_GT(black, 0) << index << ": the hatching";
        }
    }
}

}  // namespace
