// The dialogs of the check: the progress of a run and the list of its
// findings, driven as a designer uses them.

#include <gtest/gtest.h>

#include <string>

#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/RListBox.h"
#include "check/ErrorListDlg.h"
#include "check/GenerateProgressDlg.h"
#include "extlib/rdx/RdxGrid.h"
#include "platform/Cursor.h"
#include "platform/Progress.h"
#include "platform/TestDriver.h"
#include "tests/check/WalkFixture.h"

namespace {

class CheckDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { rdx::InitializeRDX(); }
};

TEST_F(CheckDialogs, ProgressClampsItsValueAndNamesTheCheck) {
    GenerateProgressDlg dialog(nullptr, 0);
    ASSERT_TRUE(dialog.CreateModeless());
    EXPECT_EQ(dialog.GetWindowText(), "Check Consistency");
    EXPECT_EQ(dialog.GetDlgItem(pf::dlgid::kCancel)->GetWindowText(), "&Cancel Check");
    auto* bar = dialog.GetDlgItemAs<pf::ProgressCtrl>(GenerateProgressDlg::kProgressBar);
    ASSERT_NE(bar, nullptr);
    struct Case {
        int32_t value;
        int shown;
    };
    for (const Case& c : {Case{120, 100}, Case{-5, 0}, Case{40, 40}}) {
        dialog.SetProgress(c.value, 0);
        EXPECT_EQ(bar->GetPos(), c.shown) << c.value;
    }
    dialog.SetProgress(30, CheckRun::kCheckingCaption);
    EXPECT_EQ(dialog.GetDlgItemText(GenerateProgressDlg::kCaption), "Checking Components...");
    EXPECT_TRUE(pf::test::SaveImage(dialog, "check-progress.png"));
    EXPECT_EQ(dialog.PumpMessages(), 0);
    dialog.DestroyWindow();
}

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
            pf::WaitCursor wait;
            ASSERT_EQ(pf::CursorShownNow(), pf::StdCursor::kWait);
            GenerateProgressDlg dialog(nullptr, mode);
            ASSERT_TRUE(dialog.CreateModeless());
            EXPECT_EQ(pf::CursorShownNow(), pf::StdCursor::kArrow) << "Cancel can be pressed";
            dialog.DestroyWindow();
        }
        EXPECT_EQ(pf::WaitCursorDepth(), 0);
    }
}

TEST_F(CheckDialogs, CancelStopsTheRunAtItsNextTest) {
    WalkMap map;
    map.Workflow("Other", "Ot");
    GenerateProgressDlg dialog(nullptr, 0);
    ASSERT_TRUE(dialog.CreateModeless());
    pf::test::Click(*dialog.GetDlgItem(pf::dlgid::kCancel));
    EXPECT_EQ(dialog.IsCancelled(), 1);
    // Later steps change nothing and keep answering cancelled.
    dialog.SetProgress(70, CheckRun::kCalculatingCaption);
    EXPECT_EQ(dialog.PumpMessages(), 1);
    CheckRun run(map.process, *map.primary);
    EXPECT_EQ(run.Run(1, 0, &dialog), 1);
}

// A map with three findings: a fatal one about a link, a warning about a
// workflow and an information about the process.
struct FaultyMap : WalkMap {
    WfWorkflow* lonely = Workflow("Lonely", "Lon");
    WfLink* link = Link(primary, kRequest, lonely, kInitiate);
    FaultyMap() {
        process.AddError((new LinkError(13, link, LinkError::kFatal, 1))
                             ->AddArgument("Primary")
                             ->AddArgument("Lonely"));
        process.AddError((new LinkError(6, lonely, LinkError::kWarning, 0))->AddArgument("Lonely"));
        process.AddError((new LinkError(58, nullptr, LinkError::kInformation, 0)));
    }
};

std::string Cell(CRListBox& list, int column, int row) {
    return list.GetCellText(column, row);
}

TEST_F(CheckDialogs, ErrorListShowsRowsAndTheChosenRecordsTexts) {
    FaultyMap map;
    ErrorListDlg dialog(nullptr, map.process.GetErrors(), nullptr, 0);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Consistency Errors");
        CRListBox& list = *dialog.GetList();
        EXPECT_EQ(list.GetRowCount() & 0xFFFF, 3u);
        EXPECT_EQ(Cell(list, ErrorListDlg::kSeverityColumn, 0), "Error");
        EXPECT_EQ(Cell(list, ErrorListDlg::kNumberColumn, 0), "13");
        EXPECT_EQ(Cell(list, ErrorListDlg::kTextColumn, 0), "Link from Primary");
        EXPECT_EQ(Cell(list, ErrorListDlg::kSeverityColumn, 1), "Warning");
        EXPECT_EQ(Cell(list, ErrorListDlg::kTextColumn, 1), "Lonely");
        EXPECT_EQ(Cell(list, ErrorListDlg::kSeverityColumn, 2), "Info");
        EXPECT_EQ(Cell(list, ErrorListDlg::kTextColumn, 2), "Business Process");
        // The first row is chosen at once.
        EXPECT_EQ(d.GetDlgItemText(ErrorListDlg::kDescription),
                  "The Link from Primary to Lonely has not been reached in any of the possible "
                  "paths. This may be caused by previous errors.");
        EXPECT_EQ(d.GetDlgItemText(ErrorListDlg::kRule),
                  "Paths among components must be logically correct.");
        // The designer moves down one row.
        pf::test::SetFocus(*list.GetWindow());
        pf::test::PressKey(pf::vk::kDown);
        EXPECT_EQ(dialog.GetCurrentIndex(), 1);
        EXPECT_EQ(d.GetDlgItemText(ErrorListDlg::kDescription),
                  "'Lonely' is isolated. Either connect it to an existing path or remove it.");
        EXPECT_TRUE(pf::test::SaveImage(d, "consistency-errors.png"));
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kGoTo));
    });
    EXPECT_EQ(dialog.DoModal(), pf::dlgid::kOk);
    ASSERT_NE(dialog.GetSelected(), nullptr);
    EXPECT_EQ(dialog.GetSelected()->GetObject(), map.lonely);
}

TEST_F(CheckDialogs, CloseChoosesNothing) {
    FaultyMap map;
    ErrorListDlg dialog(nullptr, map.process.GetErrors(), "Last Errors", 0);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        EXPECT_EQ(d.GetWindowText(), "Last Errors");
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kClose));
    });
    EXPECT_EQ(dialog.DoModal(), 0);
    EXPECT_EQ(dialog.GetSelected(), nullptr);
}

TEST_F(CheckDialogs, GoToObjectWithoutRowsChoosesNothing) {
    WalkMap map;
    ErrorListDlg dialog(nullptr, map.process.GetErrors(), nullptr, 0);
    pf::test::OnNextModal(
        [&](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(ErrorListDlg::kGoTo)); });
    EXPECT_EQ(dialog.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(dialog.GetSelected(), nullptr);
}

// Records where Go to Object led.
class RecordingTarget : public ErrorObjectTarget {
public:
    void GoToObject(WfComponent* object) override { objects.push_back(object); }
    std::vector<WfComponent*> objects;
};

TEST_F(CheckDialogs, GoToObjectLeadsToTheRecordsObject) {
    FaultyMap map;
    RecordingTarget target;
    pf::test::OnNextModal(
        [&](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(ErrorListDlg::kGoTo)); });
    EXPECT_EQ(ShowConsistencyErrors(nullptr, map.process.GetErrors(), &target), pf::dlgid::kOk);
    EXPECT_EQ(target.objects, std::vector<WfComponent*>{map.link});
}

TEST_F(CheckDialogs, RowTextsOfTheEdgeCases) {
    WalkMap map;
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
    dialog.DoModal();
}

}  // namespace
