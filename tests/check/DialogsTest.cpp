// The dialogs of the check: the progress of a run and the list of its
// findings, driven as a designer uses them.

#include <gtest/gtest.h>

#include <string>

#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "check/ErrorListDlg.h"
#include "check/GenerateProgressDlg.h"
#include "extlib/rdx/RdxGrid.h"
#include "platform/Cursor.h"
#include "platform/Progress.h"
#include "platform/TestDriver.h"
#include "tests/check/WalkFixture.h"

namespace {

// The suite set-up runs once, before the first test of the fixture, so RDX is initialised before a
// dialog creates its controls. Each test then builds its own dialog, and its own map where it
// needs one, so the tests can run in any order.
class CheckDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rdx::InitializeRDX(); }
};

TEST_F(CheckDialogs, ProgressClampsItsValueAndNamesTheCheck) {
    GenerateProgressDlg dialog(nullptr, 0);
    // An ASSERT, because the controls fetched below are used without a further check and exist
    // only once the dialog has been created.
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.GetWindowText(), "Check Consistency");
    EXPECT_EQ(dialog.GetDlgItem(pf::dlgid::kCancel)->GetWindowText(), "&Cancel Check");
    auto* bar = dialog.GetDlgItemAs<pf::ProgressCtrl>(GenerateProgressDlg::kProgressBar);
    ASSERT_NE(bar, nullptr);
    struct Case {
        int32_t value;
        int shown;
    };
    // The cases lie above, below and inside the range of the bar: 120 is shown as 100, -5 as 0,
    // and 40 passes unchanged.
    for (const Case& c : {Case{120, 100}, Case{-5, 0}, Case{40, 40}}) {
        dialog.SetProgress(c.value, 0);
        EXPECT_EQ(bar->GetPos(), c.shown) << c.value;
    }
    // A caption code in the second argument changes the text over the bar; the code is turned into
    // its words by the dialog.
    dialog.SetProgress(30, CheckRun::kCheckingCaption);
    EXPECT_EQ(dialog.GetDlgItemText(GenerateProgressDlg::kCaption), "Checking Components...");
    EXPECT_TRUE(pf::test::SaveImage(dialog, "check-progress.png"));
    // Nobody has pressed Cancel, so the answer is 0; the test of Cancel below gets 1 from the same
    // call.
    EXPECT_EQ(dialog.PumpMessages(), 0);
    dialog.DestroyWindow();
}

// Mode 1 uses the same dialog with other texts: both the title and the Cancel button speak of
// generation instead of the check.
TEST_F(CheckDialogs, GeneratingKeepsTheTemplateTexts) {
    GenerateProgressDlg dialog(nullptr, 1);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.GetWindowText(), "Application Generation");
    EXPECT_EQ(dialog.GetDlgItem(pf::dlgid::kCancel)->GetWindowText(), "&Cancel Generation");
    dialog.DestroyWindow();
}

TEST_F(CheckDialogs, TheProgressShowsTheArrowUnderTheRunsWaitCursor) {
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE(mode);
        {
            // The inner block ends the life of the wait cursor before the depth is read. The
            // dialog is declared after it and so is destroyed first, while the wait is still in
            // force.
            pf::WaitCursor wait;
            // Makes sure that there is a wait cursor to override; otherwise an arrow seen later
            // would say nothing about the dialog.
            ASSERT_EQ(pf::CursorShownNow(), pf::StdCursor::kWait);
            GenerateProgressDlg dialog(nullptr, mode);
            ASSERT_TRUE(dialog.CreateModeless());
            EXPECT_EQ(pf::CursorShownNow(), pf::StdCursor::kArrow) << "Cancel can be pressed";
            dialog.DestroyWindow();
        }
        // Depth 0 shows that the dialog left the count balanced: an extra wait cursor, or one
        // taken away too often, would show here for either mode.
        EXPECT_EQ(pf::WaitCursorDepth(), 0);
    }
}

TEST_F(CheckDialogs, CancelStopsTheRunAtItsNextTest) {
    WalkMap map;
    map.Workflow("Other", "Ot");
    GenerateProgressDlg dialog(nullptr, 0);
    ASSERT_TRUE(dialog.CreateModeless());
    // Cancel is pressed before the run exists, so the run has to find the request through the
    // dialog it is given.
    pf::test::Click(*dialog.GetDlgItem(pf::dlgid::kCancel));
    EXPECT_EQ(dialog.IsCancelled(), 1);
    // Later steps change nothing and keep answering cancelled.
    dialog.SetProgress(70, CheckRun::kCalculatingCaption);
    EXPECT_EQ(dialog.PumpMessages(), 1);
    CheckRun run(map.process, *map.primary);
    // The second argument is 0 for a check, where the generation tests pass 1. The answer 1 means
    // cancelled; a run carried to its end answers 0.
    EXPECT_EQ(run.Run(1, 0, &dialog), 1);
}

// A map with three findings: a fatal one about a link, a warning about a
// workflow and an information about the process.
struct FaultyMap : WalkMap {
    // The members are initialised in the order they are declared, after the base WalkMap, so
    // lonely must stand before link, whose initialiser uses it. Both are ready when the
    // constructor's body puts them into the findings.
    WfWorkflow* lonely = Workflow("Lonely", "Lon");
    WfLink* link = Link(primary, kRequest, lonely, kInitiate);
    FaultyMap() {
        // The arguments fill the message in the order they are added, giving "The Link from
        // Primary to Lonely ...". The tests below count on the order of the three findings as
        // well: row 0 is the link, row 1 the workflow, row 2 the process.
        process.AddError((new LinkError(13, link, LinkError::kFatal, 1))
                             ->AddArgument("Primary")
                             ->AddArgument("Lonely"));
        process.AddError((new LinkError(6, lonely, LinkError::kWarning, 0))->AddArgument("Lonely"));
        // This finding has no object, and its row reads "Business Process" instead of a
        // component's name.
        process.AddError((new LinkError(58, nullptr, LinkError::kInformation, 0)));
    }
};

// A row's pixels of one colour inside the rectangle of the list's client
// area (the list's own picture).
int CountIn(const std::vector<pf::ColorRef>& pixels, int width, const pf::Rect& r,
            pf::ColorRef colour) {
    int n = 0;
    // The picture is stored row by row, so with a width of 100 the point x 3, y 2 is pixel 203.
    // Points outside the picture are skipped: the test of x against the width keeps a point beyond
    // the right edge from being read as one of the next row.
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (x >= 0 && y >= 0 && x < width &&
                static_cast<size_t>(y * width + x) < pixels.size() &&
                pixels[static_cast<size_t>(y * width + x)] == colour)
                ++n;
    return n;
}

TEST_F(CheckDialogs, ErrorListShowsRowsAndTheChosenRecordsTexts) {
    FaultyMap map;
    ErrorListDlg dialog(nullptr, map.process.GetErrors(), nullptr, 0);
    // The callback has to be registered before DoModal, which returns only when the dialog is
    // closed. It makes the checks while the dialog is open, and ends with the click that closes
    // it.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        // No title was passed to the constructor, so mode 0 supplies this one.
        EXPECT_EQ(d.GetWindowText(), "Consistency Errors");
        ErrorListBox& list = *dialog.GetList();
        // An ASSERT in here leaves only the callback, not the test; it guards the row texts read
        // next.
        ASSERT_EQ(list.GetCount(), 3);
        EXPECT_EQ(list.GetText(0), "Link from Primary");
        EXPECT_EQ(list.GetText(1), "Lonely");
        EXPECT_EQ(list.GetText(2), "Business Process");
        // In mode 0 the number column shows the finding's code, the first argument of its
        // LinkError.
        EXPECT_EQ(ErrorListDlg::RowNumber(*dialog.RecordOf(0), 0).Str(), "13");
        // The header's captions over the number and text columns.
        ASSERT_NE(dialog.GetHeader(), nullptr);
        EXPECT_EQ(dialog.GetHeader()->GetCaption(0), "");
        EXPECT_EQ(dialog.GetHeader()->GetCaption(1), "&Rule");
        EXPECT_EQ(dialog.GetHeader()->GetCaption(2), "Component:");
        EXPECT_TRUE(dialog.GetHeader()->IsWindowVisible());
        // The first row is chosen at once.
        EXPECT_EQ(d.GetDlgItemText(ErrorListDlg::kDescription),
                  "The Link from Primary to Lonely has not been reached in any of the possible "
                  "paths. This may be caused by previous errors.");
        EXPECT_EQ(d.GetDlgItemText(ErrorListDlg::kRule),
                  "Paths among components must be logically correct.");
        // The designer moves down one row.
        pf::test::SetFocus(list);
        // The key goes to the control with the focus, hence the SetFocus before it. Moving the
        // highlight must also refresh the description, which is read right after.
        pf::test::PressKey(pf::vk::kDown);
        EXPECT_EQ(dialog.GetCurrentIndex(), 1);
        EXPECT_EQ(d.GetDlgItemText(ErrorListDlg::kDescription),
                  "'Lonely' is isolated. Either connect it to an existing path or remove it.");
        EXPECT_TRUE(pf::test::SaveImage(d, "consistency-errors.png"));
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kGoTo));
    });
    EXPECT_EQ(dialog.DoModal(), pf::dlgid::kOk);
    ASSERT_NE(dialog.GetSelected(), nullptr);
    // The chosen record can still be read after the dialog has closed. Lonely belongs to row 1, so
    // the choice followed the key and is not the row chosen at the start.
    EXPECT_EQ(dialog.GetSelected()->GetObject(), map.lonely);
}

TEST_F(CheckDialogs, EachRowShowsTheIconOfItsSeverityOnTheGreyColumn) {
    FaultyMap map;
    ErrorListDlg dialog(nullptr, map.process.GetErrors(), nullptr, 0);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        ErrorListBox& list = *dialog.GetList();
        list.SetCurSel(-1);  // no highlight over the rows
        std::vector<pf::ColorRef> pixels;
        int width = 0, height = 0;
        ASSERT_TRUE(pf::test::RenderPixels(list, pixels, width, height));
        // Fatal, warning, information: the icons' own colours.
        const pf::ColorRef marks[3] = {pf::Rgb(255, 0, 0), pf::Rgb(255, 255, 0),
                                       pf::Rgb(0, 0, 255)};
        const pf::Rect client = list.GetClientRect();
        // The list's frame: where the dark line of the icon column is, in
        // the picture's lowest client row.
        int offset = -1;
        const int bottom = height - 4;
        // The line stands directly to the right of the icon column, so its x less kIconColumn is
        // the width of the frame: a line at kIconColumn + 2 gives 2. The scan ends at the first
        // result that is not negative.
        for (int x = 0; x < 40 && offset < 0; ++x)
            if (pixels[static_cast<size_t>(bottom * width + x)] == ErrorListBox::kLineColour)
                offset = x - ErrorListBox::kIconColumn;
        ASSERT_GE(offset, 0) << "no icon column line";
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            pf::Rect item;
            ASSERT_NE(list.GetItemRect(row, item), pf::kLbErr);
            // Item rectangles count from the client area, but the picture includes the frame, so
            // the same offset is added across and down.
            const pf::Rect icon{offset + item.left, offset + item.top,
                                offset + item.left + ErrorListBox::kIconColumn,
                                offset + item.bottom};
            // Each icon must show more than ten pixels of its own colour and none of the other
            // two, so a swapped icon fails as surely as a missing one.
            for (int other = 0; other < 3; ++other)
                if (other == row)
                    EXPECT_GT(CountIn(pixels, width, icon, marks[other]), 10);
                else
                    EXPECT_EQ(CountIn(pixels, width, icon, marks[other]), 0) << other;
            EXPECT_GT(CountIn(pixels, width, icon, ErrorListBox::kIconColumnColour), 0);
        }
        // Below the rows the column goes on, grey with its dark line.
        pf::Rect last;
        list.GetItemRect(2, last);
        const pf::Rect below{offset, offset + last.bottom + 2, offset + ErrorListBox::kIconColumn,
                             offset + client.bottom - 2};
        // An empty rectangle would compare 0 with 0 below and pass without looking at a single
        // pixel.
        ASSERT_GT(below.bottom, below.top);
        // The count must equal the area, so every pixel between the last row and the bottom margin
        // is grey.
        EXPECT_EQ(CountIn(pixels, width, below, ErrorListBox::kIconColumnColour),
                  (below.right - below.left) * (below.bottom - below.top));
        // One pixel wide, so the expected count is just its height: the line has no gap.
        const pf::Rect line{offset + ErrorListBox::kIconColumn, below.top,
                            offset + ErrorListBox::kIconColumn + 1, below.bottom};
        EXPECT_EQ(CountIn(pixels, width, line, ErrorListBox::kLineColour),
                  below.bottom - below.top);
        EXPECT_TRUE(pf::test::SaveImage(d, "consistency-errors-icons.png"));
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kClose));
    });
    EXPECT_EQ(dialog.DoModal(), 0);
}

TEST_F(CheckDialogs, CloseChoosesNothing) {
    FaultyMap map;
    ErrorListDlg dialog(nullptr, map.process.GetErrors(), "Last Errors", 0);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Last Errors");
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kClose));
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    // A row is highlighted as soon as the dialog opens, yet closing this way does not make it the
    // selection.
    EXPECT_EQ(dialog.GetSelected(), nullptr);
}

TEST_F(CheckDialogs, GoToObjectWithoutRowsChoosesNothing) {
    WalkMap map;
    ErrorListDlg dialog(nullptr, map.process.GetErrors(), nullptr, 0);
    pf::test::OnNextModal(
        [&](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(ErrorListDlg::kGoTo)); });
    // The button answers kOk even with an empty list, so kOk alone does not promise a record; a
    // caller has to test GetSelected for null.
    EXPECT_EQ(dialog.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(dialog.GetSelected(), nullptr);
}

// Records where Go to Object led.
class RecordingTarget : public ErrorObjectTarget {
public:
    // Keeps the calls in order, so a test sees both where it was led and how often.
    void GoToObject(WfComponent* object) override { objects.push_back(object); }
    std::vector<WfComponent*> objects;
};

TEST_F(CheckDialogs, GoToObjectLeadsToTheRecordsObject) {
    FaultyMap map;
    RecordingTarget target;
    pf::test::OnNextModal(
        [&](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(ErrorListDlg::kGoTo)); });
    // The dialog is created inside the call, and the callback reaches it only through its
    // parameter. No row is moved, so the first finding, the one about the link, is used.
    EXPECT_EQ(ShowConsistencyErrors(nullptr, map.process.GetErrors(), &target), pf::dlgid::kOk);
    EXPECT_EQ(target.objects, std::vector<WfComponent*>{map.link});
}

TEST_F(CheckDialogs, RowTextsOfTheEdgeCases) {
    WalkMap map;
    // The link gets no start or end, so the row has "Error" where the name of the starting
    // component would stand.
    auto* dangling = new WfLink(&map.process);
    map.process.AddNewComponent(dangling);
    LinkError aboutDangling(13, dangling, LinkError::kFatal, 1);
    EXPECT_EQ(ErrorListDlg::RowText(aboutDangling, 0).Str(), "Link from Error");
    LinkError script(24, nullptr, LinkError::kFatal, 1);
    script.SetScriptName("Load");
    script.SetLine(0);
    EXPECT_EQ(ErrorListDlg::RowText(script, ErrorListDlg::kScriptMode).Str(), "Load");
    EXPECT_EQ(ErrorListDlg::RowNumber(script, ErrorListDlg::kScriptMode).Str(), " ");
    script.SetLine(12);
    EXPECT_EQ(ErrorListDlg::RowNumber(script, ErrorListDlg::kScriptMode).Str(), "12");
}

TEST_F(CheckDialogs, ScriptValidationHidesTheRule) {
    WalkMap map;
    map.process.AddError(
        (new LinkError(24, nullptr, LinkError::kFatal, 1))->AddArgument("Syntax error"));
    ErrorListDlg dialog(nullptr, map.process.GetErrors(), nullptr, ErrorListDlg::kScriptMode);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Script Validation");
        EXPECT_FALSE(d.GetDlgItem(ErrorListDlg::kRule)->IsWindowVisible());
        EXPECT_EQ(d.GetDlgItemText(ErrorListDlg::kRule), "");
        EXPECT_EQ(d.GetDlgItemText(ErrorListDlg::kDescription), "Syntax error");
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kClose));
    });
    // Without this call the callback would not run, and it holds all the expectations of the test.
    dialog.DoModal();
}

}  // namespace
