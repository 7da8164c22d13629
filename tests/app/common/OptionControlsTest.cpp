// The controls of the display option pages and the workflow pages: the
// font choice over the platform's font dialog, the settings list with its
// check column, and the loop picture with its highlighted phases.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/common/FontSelect.h"
#include "app/common/OptionCheckListBox.h"
#include "app/common/StylePreviewButton.h"
#include "foundation/VFont.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/FontDialog.h"
#include "platform/Message.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"

namespace {

// ------------------------------------------------------------ font choice

TEST(FontSelect, TheConfirmedChoiceIsTakenInWholePointsAndPlainBoldOnly) {
    // tenths is the size the dialog answers in tenths of a point; points is the whole size the
    // font must end up with.
    struct Case {
        const char* what;
        int32_t tenths, weight;
        uint8_t charSet;
        int32_t points;
        bool bold;
    };
    // The table fixes two rules. 105 tenths become 10 points, so the half point is dropped. Of the
    // weights 400, 600, 700 and 900 only 700 gives a bold font, so the comparison is for that
    // exact weight and not for "700 or more".
    const Case cases[] = {
        {"bold 10", 100, 700, 0, 10, true},
        {"10.5 points kept as 10", 105, 400, 0, 10, false},
        {"a heavier weight is not bold", 120, 900, 0, 12, false},
        {"semi-bold is not bold", 120, 600, 0, 12, false},
        {"another character set", 90, 400, 161, 9, false},
    };
    for (const Case& c : cases) {
        // No case answers with Arial or 16 points, so a face or size that was not taken over shows
        // up at once.
        VFont font("Arial", 16);
        pf::FontDialogScript script;
        pf::LogFont answer;
        answer.SetFace("Times New Roman");
        answer.weight = c.weight;
        answer.italic = 1;
        answer.charSet = c.charSet;
        // Queues the answer before SelectFont opens the dialog, so the call returns without a
        // user.
        script.Answer(answer, c.tenths);
        // The last three arguments are the smallest size, the largest size and the size the dialog
        // starts with, all in points.
        ASSERT_TRUE(SelectFont(font, nullptr, 4, 72, font.GetSize())) << c.what;
        EXPECT_EQ(font.GetFaceName(), "Times New Roman") << c.what;
        EXPECT_EQ(font.GetSize(), c.points) << c.what;
        EXPECT_EQ(font.IsBold(), c.bold) << c.what;
        EXPECT_TRUE(font.IsItalic()) << c.what;
        EXPECT_EQ(font.GetLogFont().charSet, c.charSet) << c.what;
    }
}

TEST(FontSelect, TheDialogStartsFromTheFontWithItsLimitsAndCancelChangesNothing) {
    VFont font("Courier New", 14, true);
    pf::FontDialogScript script;
    script.Cancel();
    EXPECT_FALSE(SelectFont(font, nullptr, 4, 72, 14));
    // A cancelled dialog is recorded too, so what SelectFont asked for can still be examined.
    ASSERT_EQ(script.Requests().size(), 1u);
    const pf::FontDialogRequest& asked = script.Requests()[0].request;
    EXPECT_TRUE(asked.hasInitial);
    EXPECT_EQ(asked.initial.Face(), "Courier New");
    EXPECT_EQ(asked.minPoints, 4);
    EXPECT_EQ(asked.maxPoints, 72);
    EXPECT_EQ(asked.pointSize, 14);
    EXPECT_TRUE(asked.trueTypeOnly);
    EXPECT_EQ(font.GetFaceName(), "Courier New");
    EXPECT_EQ(font.GetSize(), 14);
    EXPECT_TRUE(font.IsBold());
    // One limit alone limits nothing.
    script.Cancel();
    SelectFont(font, nullptr, 0, 72, 0);
    // With a minimum of 0 the maximum of 72 is dropped as well, and both limits reach the dialog
    // as 0.
    EXPECT_EQ(script.Requests()[1].request.minPoints, 0);
    EXPECT_EQ(script.Requests()[1].request.maxPoints, 0);
}

// ------------------------------------------------------------ check column

// The parent of the list, counting its toggle notifications.
class ListParent : public pf::Window {
public:
    // The high word of wParam is the notification code and the low word the control's id. A toggle
    // is consumed here, while a selection change is counted and still passed on to the base class.
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override {
        if (pf::HiWord(wParam) == OptionCheckListBox::kCheckToggled) {
            toggles.push_back(pf::LoWord(wParam));
            return true;
        }
        if (pf::HiWord(wParam) == pf::lbn::kSelChange) ++selChanges;
        return pf::Window::OnCommand(wParam, lParam);
    }
    // Holds the sender's id once for each toggle, so its size is the number of toggles.
    std::vector<unsigned> toggles;
    int selChanges = 0;
};

// Sets up a list of three rows whose item data is the row's state: 0 is an empty box, 1 a checked
// box and 2 a grey box that cannot be toggled. Row 0 starts empty, row 1 grey and row 2 checked,
// so each test has a row of every state at hand.
class CheckListTest : public ::testing::Test {
protected:
    static constexpr int kId = 1010;
    void SetUp() override {
        ASSERT_TRUE(parent.CreateTopLevel("settings", pf::Rect{0, 0, 260, 200}, pf::ws::kVisible));
        ASSERT_TRUE(list.Create(pf::ws::kChild | pf::ws::kVisible | pf::lbs::kNotify |
                                    pf::lbs::kOwnerDrawFixed | pf::lbs::kHasStrings,
                                pf::Rect{10, 10, 210, 150}, &parent, kId));
        // In a fixed owner-draw list one height serves all rows, so setting it for index 0 is
        // enough.
        list.SetItemHeight(0, list.RowHeight());
        for (const char* text : {"Conditions Of Satisfaction", "Component Names", "Normal Links"})
            list.AddString(text);
        list.SetItemData(0, 0);
        list.SetItemData(1, 2);
        list.SetItemData(2, 1);
    }
    // Destroying the parent also destroys the list's window, while both objects still exist.
    void TearDown() override { parent.DestroyWindow(); }
    // The middle of a row's check image.
    pf::Point CheckOf(int row) {
        pf::Rect r;
        list.GetItemRect(row, r);
        // The check image begins 20 pixels before the right edge and its middle lies 6 further in:
        // right - 20 + 6 is right - 14.
        return pf::Point{r.right - 14, (r.top + r.bottom) / 2};
    }
    ListParent parent;
    OptionCheckListBox list;
};

TEST_F(CheckListTest, AClickOnTheCheckTogglesTheRowAndTellsTheParent) {
    ASSERT_TRUE(pf::test::ClickAt(list, CheckOf(0)));
    EXPECT_EQ(list.GetItemData(0), 1u);
    EXPECT_EQ(list.GetCurSel(), 0) << "the toggled row is selected";
    EXPECT_EQ(parent.selChanges, 0) << "without a selection-change notification";
    ASSERT_TRUE(pf::test::ClickAt(list, CheckOf(2)));
    EXPECT_EQ(list.GetItemData(2), 0u);
    // Both entries are the list's id: the low word names the control, not the row that was
    // toggled.
    EXPECT_EQ(parent.toggles, (std::vector<unsigned>{kId, kId}));
}

TEST_F(CheckListTest, ClicksOutsideACheckImageOnlySelect) {
    struct Case {
        const char* what;
        int row;
        bool onText;
    };
    for (const Case& c :
         {Case{"the text of a check row", 0, true}, Case{"the grey box of a list row", 1, false}}) {
        const std::uintptr_t before = list.GetItemData(c.row);
        pf::Rect r;
        list.GetItemRect(c.row, r);
        // Each case misses for a different reason. Row 0 could toggle but is clicked 20 pixels
        // from its left edge, on the text; row 1 is clicked exactly where a check would be, but
        // its state is 2.
        const pf::Point at =
            c.onText ? pf::Point{r.left + 20, (r.top + r.bottom) / 2} : CheckOf(c.row);
        ASSERT_TRUE(pf::test::ClickAt(list, at)) << c.what;
        EXPECT_EQ(list.GetItemData(c.row), before) << c.what;
        EXPECT_EQ(list.GetCurSel(), c.row) << c.what;
    }
    EXPECT_TRUE(parent.toggles.empty());
}

TEST_F(CheckListTest, TheSpaceBarTogglesTheSelectedCheckRowOnly) {
    // PressKey sends its key to the window with the focus, so the list must have it before the key
    // presses below.
    ASSERT_TRUE(pf::test::SetFocus(list));
    // The release alone: pressing the bar on a list without a selection
    // selects the current row first.
    list.SetCurSel(-1);
    list.SendMessage(pf::wm::kKeyUp, pf::vk::kSpace, 0);
    EXPECT_TRUE(parent.toggles.empty()) << "no row selected";
    EXPECT_EQ(list.GetItemData(0), 0u);
    list.SetCurSel(1);
    ASSERT_TRUE(pf::test::PressKey(pf::vk::kSpace));
    EXPECT_EQ(list.GetItemData(1), 2u) << "a grey box never toggles";
    EXPECT_TRUE(parent.toggles.empty());
    list.SetCurSel(2);
    ASSERT_TRUE(pf::test::PressKey(pf::vk::kSpace));
    EXPECT_EQ(list.GetItemData(2), 0u);
    // One press of the bar gives one notification, not one for the key going down and another for
    // its release.
    EXPECT_EQ(parent.toggles.size(), 1u);
}

TEST_F(CheckListTest, ARowDrawsItsTextAndTheImageOfItsState) {
    ASSERT_TRUE(pf::test::SaveImage(parent, "option_check_list.png"));
    const int height = list.RowHeight();
    // The row is drawn straight into an image, so single pixels can be read at known places
    // without regard to the window.
    std::unique_ptr<pf::DC> dc = pf::DC::CreateImage(200, height);
    pf::DrawItemInfo info;
    info.dc = dc.get();
    info.itemId = 0;
    const pf::ColorRef window = pf::GetSysColor(pf::sys::kWindow);
    for (const int state : {0, 1, 2, 3}) {
        info.rcItem = pf::Rect{0, 0, 200, height};
        // Blanking before each state matters for state 3: it draws no image, and the grey box of
        // state 2 would otherwise still be there to be read.
        const pf::Brush blank(window);
        dc->FillRect(info.rcItem, &blank);
        info.itemData = static_cast<std::uintptr_t>(state);
        list.DrawItem(&info);
        // The middle of the image: white for an empty box, the cross for a
        // checked one, grey for the grey box; nothing above 2.
        const pf::ColorRef middle = dc->GetPixel(200 - 20 + 6, height / 2) & 0xFFFFFF;
        if (state == 0 || state == 3) {
            EXPECT_EQ(middle, window) << state;
        } else if (state == 1) {
            EXPECT_NE(middle, window) << "the cross";
        } else {
            EXPECT_EQ(middle, pf::Rgb(192, 192, 192)) << "the grey box";
        }
    }
    // A list of 25 pixels or less draws only the check images.
    std::unique_ptr<pf::DC> narrow = pf::DC::CreateImage(25, height);
    // Red shows where DrawItem paints nothing. If the corner is still red afterwards, neither the
    // text nor a background for it was drawn.
    const pf::Brush red(pf::Rgb(255, 0, 0));
    narrow->FillRect(pf::Rect{0, 0, 25, height}, &red);
    info.dc = narrow.get();
    info.rcItem = pf::Rect{0, 0, 25, height};
    info.itemData = 2;
    list.DrawItem(&info);
    EXPECT_EQ(narrow->GetPixel(0, 0) & 0xFFFFFF, pf::Rgb(255, 0, 0)) << "no text part";
    // The image keeps its distance of 20 pixels from the right edge, so in a row 25 wide it starts
    // at 5, and its middle is again 6 further in.
    EXPECT_EQ(narrow->GetPixel(5 + 6, height / 2) & 0xFFFFFF, pf::Rgb(192, 192, 192));
}

// ------------------------------------------------------------ loop picture

TEST(StylePreviewButton, HighlightsFollowThePhaseNumber) {
    struct Case {
        int16_t n;
        bool lit[4];
    };
    // 0 and 3 light the phase with that index, 4 lights phases 1 and 2 together, and numbers out
    // of range, here -1 and 5, light none.
    const Case cases[] = {{4, {false, true, true, false}},
                          {0, {true, false, false, false}},
                          {3, {false, false, false, true}},
                          {-1, {false, false, false, false}},
                          {5, {false, false, false, false}}};
    StylePreviewButton preview;
    for (const Case& c : cases) {
        // Lights phase 0 first, so each case has a highlight to replace. Without it, -1 and 5
        // would pass even if they left an old highlight standing.
        preview.HighlightPhase(0);
        preview.HighlightPhase(c.n);
        for (int phase = 0; phase < 4; ++phase)
            EXPECT_EQ(preview.IsHighlighted(phase), c.lit[phase]) << c.n << " phase " << phase;
    }
}

TEST(StylePreviewButton, APhaseStyleRepaintsItsArcAndArrowhead) {
    pf::Window frame;
    ASSERT_TRUE(frame.CreateTopLevel("styles", pf::Rect{0, 0, 160, 140}, pf::ws::kVisible));
    // Both arrays are indexed by phase. The colours are palette numbers, not RGB values: the pixel
    // checks below expect 4 as Rgb(255, 0, 0), 10 as Rgb(0, 127, 0) and 15 as black.
    const int16_t values[4] = {1, 2, 3, 4};
    const int32_t colours[4] = {4, 10, 9, 14};
    StylePreviewButton preview(values, colours);
    ASSERT_TRUE(preview.Create("", pf::ws::kChild | pf::ws::kVisible | pf::bs::kOwnerDraw,
                               pf::Rect{10, 10, 130, 110}, &frame, 1250));
    preview.SetPhaseStyle(5, 7, 0);
    // Reads back all four phases, so a write that landed in a wrong slot is noticed too.
    for (int phase = 0; phase < 4; ++phase) {
        EXPECT_EQ(preview.GetColour(phase), colours[phase]) << "phase 5 stores nothing";
        EXPECT_EQ(preview.GetValue(phase), values[phase]);
    }
    // Phase 2 changes from value 3 and colour 9 to value 0 and colour 15 before anything is drawn,
    // so the pictures must show the new style and not the constructor's.
    preview.SetPhaseStyle(2, 0, 15);
    preview.HighlightPhase(4);
    EXPECT_EQ(preview.GetColour(2), 15);
    EXPECT_EQ(preview.GetValue(2), 0);
    ASSERT_TRUE(pf::test::SaveImage(frame, "style_preview.png"));

    // The image has the button's size, 120 by 100, and starts at (0, 0), so the pixel positions
    // below are relative to the button itself.
    std::unique_ptr<pf::DC> dc = pf::DC::CreateImage(120, 100);
    pf::DrawItemInfo info;
    info.dc = dc.get();
    info.rcItem = pf::Rect{0, 0, 120, 100};
    preview.DrawItem(&info);
    // The ellipse is (2, 2)-(116, 96): x 2, y 2, w 114, h 94.
    const int x = 2, y = 2, w = 114, h = 94;
    // The arrowheads are sampled 5 pixels away from the middle of a side: (64, 96) at the bottom,
    // (54, 2) at the top and (115, 44) on the right.
    EXPECT_EQ(dc->GetPixel(x + w / 2 + 5, y + h) & 0xFFFFFF, pf::Rgb(0, 0, 0))
        << "the bottom arrowhead in phase 2's black";
    EXPECT_EQ(dc->GetPixel(x + w / 2 - 5, y) & 0xFFFFFF, pf::Rgb(255, 0, 0))
        << "the top arrowhead in phase 0's light red";
    EXPECT_EQ(dc->GetPixel(x + w - 1, y + h / 2 - 5) & 0xFFFFFF, pf::Rgb(0, 127, 0))
        << "the right arrowhead in phase 1's green";
    // Highlighted phases 1 and 2 are filled blue; phase 0's quarter is not.
    EXPECT_EQ(dc->GetPixel(x + 3 * w / 4 - 8, y + h / 4 + 8) & 0xFFFFFF, pf::Rgb(0, 0, 255));
    // The three fill samples lie in different quarters: (79, 33) upper right for phase 1, (79, 64)
    // lower right for phase 2 and (38, 33) upper left for phase 0. The offset of 8 moves each
    // towards the centre at (59, 49), away from the arc.
    EXPECT_EQ(dc->GetPixel(x + 3 * w / 4 - 8, y + 3 * h / 4 - 8) & 0xFFFFFF, pf::Rgb(0, 0, 255));
    EXPECT_EQ(dc->GetPixel(x + w / 4 + 8, y + h / 4 + 8) & 0xFFFFFF,
              pf::GetSysColor(pf::sys::kBtnFace));
    frame.DestroyWindow();
}

}  // namespace
