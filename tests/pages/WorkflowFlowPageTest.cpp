// The Flow page of the workflow loop: the return flag and the two modes,
// the page left out for the primary workflow, and Cancel.
#include <string>

#include "WorkflowPagesFixture.h"
#include "pages/WorkflowFlowPage.h"
#include "platform/Button.h"

namespace pagestest {
namespace {

// Checks how the Flow page turns its check box and two radios into the workflow's return mode, and
// when the sheet has that page at all. A test sets the mode or the primary flag on the order,
// opens the sheet, clicks inside it, and compares the mode or a Snapshot after the sheet has
// ended. The last test follows the start page that the loop remembers between two openings.
class FlowPageTest : public WorkflowPagesFixture {};

struct FlowCase {
    int16_t mode;
    int click;  // a control clicked, or 0
    int16_t stored;
};

TEST_F(FlowPageTest, TheCheckBoxAndTheRadiosSetTheFlowMode) {
    const FlowCase cases[] = {
        {0, ReturnLinkDlg::kReturn, 1},  // checking selects "Advance parent"
        {1, ReturnLinkDlg::kEnable, 2},
        {2, ReturnLinkDlg::kReturn, 0},  // cleared: 0 whatever was selected
        {2, ReturnLinkDlg::kAdvance, 1},
    };
    for (const FlowCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.click));
        // Set anew for each row, since the row before left its own stored mode. Mode 0 must show
        // both radios unselected and Advance disabled.
        ASSERT_EQ(order->SetReturnMode(c.mode), 1);
        OpenSheet(5, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<ReturnLinkDlg>(sheet);
            EXPECT_EQ(page.IsDlgButtonChecked(ReturnLinkDlg::kReturn), c.mode != 0 ? 1 : 0);
            EXPECT_EQ(Control(page, ReturnLinkDlg::kAdvance).IsWindowEnabled(), c.mode != 0);
            EXPECT_EQ(page.IsDlgButtonChecked(ReturnLinkDlg::kAdvance), c.mode == 1 ? 1 : 0);
            EXPECT_EQ(page.IsDlgButtonChecked(ReturnLinkDlg::kEnable), c.mode == 2 ? 1 : 0);
            if (c.mode == 0) Shot(sheet, "workflow-flow-mode0.png");
            pf::test::Click(Control(page, c.click));
            if (c.mode == 1) Shot(sheet, "workflow-flow.png");
            Press(sheet, pf::psbtn::kOk);
        });
        EXPECT_EQ(order->GetReturnMode(), c.stored);
    }
}

TEST_F(FlowPageTest, ThePrimaryWorkflowHasNoFlowPageAndCancelChangesNothing) {
    int pages = 0;
    order->SetPrimary(1);
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        pages = sheet.GetPageCount();
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(pages, 4);
    // Back to a workflow that is not primary before the snapshot, since page 5 is the Flow page
    // and exists only then.
    order->SetPrimary(0);
    const WorkflowSnapshot before = Snapshot();
    OpenSheet(5, [&](pf::PropertySheet& sheet) {
        pages = sheet.GetPageCount();
        pf::test::Click(Control(PageOf<ReturnLinkDlg>(sheet), ReturnLinkDlg::kReturn));
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(pages, 5);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FlowPageTest, TheSheetOpensOnThePageLastShown) {
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        ASSERT_TRUE(sheet.SetActivePage(2));
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(loop->GetStartPage(), 2);
    int opened = -1;
    OpenSheet(0, [&](pf::PropertySheet& sheet) {
        opened = sheet.GetActiveIndex();
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(opened, 2);
    // The remembered page is used up: the second sheet opened on index 2, and after its Cancel the
    // loop reads 0 again.
    EXPECT_EQ(loop->GetStartPage(), 0);
}

}  // namespace
}  // namespace pagestest
