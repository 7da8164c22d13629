// The act list of a link end in its four modes, with its colours, and the
// preview's geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LinkPageDoubles.h"
#include "pages/LinkActListBox.h"
#include "pages/LinkPreviewStatic.h"
#include "platform/Message.h"
#include "platform/Window.h"

namespace {

using pagetest::PageMap;
using Names = std::vector<std::string>;

// One row of the mode table. The expected names are compared as a whole vector, so their order and
// the absence of repeats are checked along with their presence. The row's name becomes part of the
// test's name, so it has to be unique and made of letters, digits and underscores.
struct ListCase {
    const char* name;
    bool selfLink;
    bool originList;
    int32_t mode;
    Names expected;
};

class LinkActListTest : public ::testing::TestWithParam<ListCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTopLevel("lists", pf::Rect{0, 0, 300, 300}, pf::ws::kVisible));
        ASSERT_TRUE(list.Create(pf::ws::kChild | pf::ws::kVisible | pf::ws::kVScroll |
                                    pf::lbs::kOwnerDrawFixed | pf::lbs::kHasStrings |
                                    pf::lbs::kNotify,
                                pf::Rect{10, 10, 200, 200}, &parent, 1003));
    }
    void TearDown() override { parent.DestroyWindow(); }
    // Tells the list the ends of a link from Order to Ship (or to itself).
    void Ends(bool selfLink, bool originList) {
        WfAnchor* target = selfLink ? static_cast<WfAnchor*>(map.order) : map.ship;
        MapLink* shape = map.Link(map.order, "A_SUBMIT", target, "A_BEGIN");
        WfLink* link = shape->GetLinkModel();
        // For a self link all three anchors passed here are Order, so originList alone tells the
        // list which end it serves. PageMap::Link sets both connection indexes to 0, which is why
        // mode 0 is expected to show the labels the machine stores for status 0.
        list.SetEnds(originList ? map.order : target, map.order, target, link->GetFromPosition(),
                     link->GetToPosition(), nullptr, originList);
    }
    Names Entries() {
        Names out;
        for (int i = 0; i < list.GetCount(); ++i) out.push_back(list.GetText(i));
        return out;
    }

    // Members are destroyed in reverse order: the list goes before its parent window, and the map,
    // whose models SetEnds was given, goes last.
    PageMap map;
    pf::Window parent;
    LinkActListBox list;
};

// Both workflows have the tables of OrderMachine, so the expected lists can be worked out from it.
// For the origin's other acts the status acts 14, 10, 14 give Escalate and Submit, the second 14
// being dropped; of the remaining acts in code order, 11 and 15 are done acts and 13 is not
// linkable, which leaves Begin. The target list leaves out the start acts 12 and 15 instead, and a
// self link leaves out both kinds.
TEST_P(LinkActListTest, FillsTheNamesOfItsMode) {
    const ListCase& c = GetParam();
    Ends(c.selfLink, c.originList);
    list.Fill(c.mode);
    EXPECT_EQ(list.GetMode(), c.mode);
    EXPECT_EQ(Entries(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LinkActListTest,
    ::testing::Values(
        ListCase{"OriginEndNames", false, true, 0, {"Submit", "Finish", "Open"}},
        ListCase{"TargetEndNames", false, false, 0, {"Begin", "Submit"}},
        ListCase{"OriginDoneActs", false, true, 1, {"Finish", "Restart"}},
        ListCase{"TargetStartActs", false, false, 1, {"Begin", "Restart"}},
        // Status acts first, each once, then the rest; no done act, nothing
        // a link may not name.
        ListCase{"OriginOtherActs", false, true, 2, {"Escalate", "Submit", "Begin"}},
        ListCase{"TargetOtherActs", false, false, 2, {"Escalate", "Submit", "Finish"}},
        ListCase{"SelfLinkOtherActsLeaveOutDoneAndStart", true, true, 2, {"Escalate", "Submit"}},
        ListCase{"SelfLinkTargetListOtherActs", true, false, 2, {"Escalate", "Submit"}},
        // The target list of a link to the origin itself still names what a
        // target may name.
        ListCase{"SelfLinkTargetStartActs", true, false, 1, {"Begin", "Restart"}},
        ListCase{"SelfLinkTargetEndNames", true, false, 0, {"Begin", "Submit"}},
        ListCase{"OtherStates", false, true, 3, {"Urgent", "Open", "Closed"}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// A class of its own lets these tests run once with TEST_F instead of once for each row of the
// table. They have no parameter, so they must not call GetParam.
class LinkActColoursTest : public LinkActListTest {};

TEST_F(LinkActColoursTest, EndNamesAreNeverGreyAndOtherNamesAre) {
    Ends(false, true);
    list.Fill(LinkActListBox::kEndNames);
    const pf::ColorRef grey = pf::GetSysColor(pf::sys::kGrayText);
    for (int i = 0; i < list.GetCount(); ++i) {
        pf::ColorRef text = 0, back = 0;
        list.ItemColours(i, false, false, text, back);
        EXPECT_NE(text, grey) << list.GetText(i);
        EXPECT_EQ(list.IsEndName(list.GetText(i)), 1);
    }
    // A name the end does not offer at this status is grey in this mode.
    const int other = list.AddString("Internal");
    pf::ColorRef text = 0, back = 0;
    list.ItemColours(other, false, false, text, back);
    EXPECT_EQ(text, grey);
    EXPECT_EQ(list.IsEndName("Internal"), 0);
    EXPECT_EQ(list.IsEndName("submit"), 0) << "end names match exactly";
}

TEST_F(LinkActColoursTest, MarkedNamesAreDarkRedAndInverseWhenSelected) {
    Ends(false, true);
    list.Fill(LinkActListBox::kOtherActs);
    const int escalate = list.FindStringExact(-1, "Escalate");
    ASSERT_GE(escalate, 0);
    pf::ColorRef text = 0, back = 0;
    list.ItemColours(escalate, false, false, text, back);
    EXPECT_EQ(text, pf::Rgb(127, 0, 0));
    list.ItemColours(escalate, true, false, text, back);
    // The selected text is the highlight colour with its 24 bits flipped, so a highlight of
    // 0x123456 gives 0xEDCBA9. The mask keeps the byte above the three components at zero.
    EXPECT_EQ(text, (pf::GetSysColor(pf::sys::kHighlight) ^ 0xFFFFFFu) & 0xFFFFFFu);
    EXPECT_EQ(back, pf::GetSysColor(pf::sys::kHighlight));
    // An unmarked name keeps the ordinary colours.
    list.ItemColours(list.FindStringExact(-1, "Submit"), false, false, text, back);
    EXPECT_EQ(text, pf::GetSysColor(pf::sys::kWindowText));
}

TEST_F(LinkActColoursTest, AnEndOfNeitherAnchorHasNoEndNames) {
    WfLink* link = map.Link(map.order, "A_SUBMIT", map.ship, "A_BEGIN")->GetLinkModel();
    WfWorkflow* third = map.Workflow("Third", 300, 300);
    // Third has the same tables as the two ends and so knows an act labelled Submit. The answer is
    // still 0, because the anchor given for the list is neither end of the link.
    list.SetEnds(third, map.order, map.ship, link->GetFromPosition(), link->GetToPosition(),
                 nullptr, true);
    EXPECT_EQ(list.IsEndName("Submit"), 0);
}

// ------------------------------------------------------------ the preview

class LinkPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTopLevel("preview", pf::Rect{0, 0, 200, 200}, pf::ws::kVisible));
        ASSERT_TRUE(preview.Create(&parent, 0xFFFF, pf::Rect{0, 0, 60, 100},
                                   pf::ws::kChild | pf::ws::kVisible));
    }
    void TearDown() override { parent.DestroyWindow(); }
    pf::Window parent;
    LinkPreviewStatic preview;
};

TEST_F(LinkPreviewTest, LinesAreKeptByIndex) {
    EXPECT_EQ(preview.AddLine(1, 2, pf::Rgb(127, 0, 0), 0), 1);
    EXPECT_EQ(preview.SetLine(0, 3, 4, 0, 1), 1);
    int32_t o = 0, t = 0, arrow = 0;
    // Starts at 1 so that the 0 read back below can only come from the stored line.
    pf::ColorRef colour = 1;
    ASSERT_EQ(preview.GetLine(0, &o, &t, &colour, &arrow), 1);
    EXPECT_EQ(std::vector<int32_t>({o, t, static_cast<int32_t>(colour), arrow}),
              std::vector<int32_t>({3, 4, 0, 1}));
    EXPECT_EQ(preview.GetLine(1, &o, &t, &colour, &arrow), 0);
    EXPECT_EQ(preview.SetLine(1, 0, 0, 0, 0), 0);
    EXPECT_EQ(preview.RemoveLine(1), 0);
    EXPECT_EQ(preview.RemoveLine(0), 1);
    EXPECT_EQ(preview.GetLineCount(), 0);
}

TEST_F(LinkPreviewTest, OffsetsFollowTheListHeights) {
    EXPECT_EQ(preview.GetOriginOffset(), -1);
    EXPECT_FALSE(preview.ClipsRows()) << "full-height lists select no clip polygon";
    preview.SetOriginOffset(70);
    // The setter takes the height of the list, not the offset: in a preview 100 pixels high, a
    // list of 70 starts at 100 - 70 = 30. A height of 0 gives 0, not 100, and a height of 150
    // gives 0, not -50.
    EXPECT_EQ(preview.GetOriginOffset(), 30);
    EXPECT_TRUE(preview.ClipsRows());
    preview.SetOriginOffset(0);
    EXPECT_EQ(preview.GetOriginOffset(), 0);
    preview.SetTargetOffset(150);
    EXPECT_EQ(preview.GetTargetOffset(), 0) << "a list taller than the preview";
}

TEST_F(LinkPreviewTest, RowsGiveTheLineEnds) {
    const LinkPreviewStatic::Line line{2, 5, 0, 0};
    int32_t y1 = 0, y2 = 0;
    // Full-height lists: rows 1 pixel above the preview's own grid.
    preview.LineYs(line, 10, &y1, &y2);
    // A line end is offset + (row - first visible row) * row height + half a row. At offset -1
    // with nothing scrolled, row 2 gives 24 and row 5 gives 54.
    EXPECT_EQ(y1, -1 + 2 * 10 + 5);
    EXPECT_EQ(y2, -1 + 5 * 10 + 5);
    preview.SetOriginOffset(70);
    preview.m_targetTop = 3;
    preview.LineYs(line, 10, &y1, &y2);
    EXPECT_EQ(y1, 30 + 25);
    EXPECT_EQ(y2, -1 + 2 * 10 + 5);
    // A row scrolled out of its list lies outside the picture.
    preview.m_targetTop = 20;
    preview.LineYs(line, 10, &y1, &y2);
    // With row 20 at the top, row 5 gives -1 + (5 - 20) * 10 + 5 = -146.
    EXPECT_LT(y2, 0);
}

}  // namespace
