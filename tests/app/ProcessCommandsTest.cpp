// The process commands of the document's tabbed view that open dialogs of
// their own: Page Setup and Workflow Templates tell the views after OK and
// only then; View Last Errors is there only while the last check listed
// errors, and shows them under its own caption.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfWorkflow.h"
#include "app/PrintPreviewDlg.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "app/WorkflowServices.h"
#include "check/ErrorListDlg.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapView.h"
#include "mapview/PageSetupDlg.h"
#include "platform/Application.h"
#include "platform/Dialog.h"
#include "platform/FileSystem.h"
#include "platform/FontDialog.h"
#include "platform/MdiFrame.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/View.h"
#include "pages/ParticipantPages.h"
#include "pages/WfNotesDlg.h"
#include "pages/WorkflowGeneralPage.h"
#include "platform/Printer.h"
#include "platform/PropertySheet.h"
#include "protocol/ProtocolChangesDlg.h"
#include "protocol/ProtocolWizard.h"
#include "protocol/TemplatesDlg.h"
#include "shapes/MapFont.h"
#include "shapes/MapLoop.h"
#include "shapes/MapShape.h"

namespace {

// Drives menu commands and sheets of a running CQuarvinApp without a user and checks what reaches
// the views, the dialogs and the model. The fixture starts the app on a temporary settings folder
// and attaches this logging view to the open document, so a test can count the update hints a
// command sends. Dialogs run modally inside the call that opens them, so a test queues a hook with
// OnNextModal first; the hook inspects the dialog, copies out what is needed and closes it. The
// assertions on the copied values follow once the call has returned.
class HintLog : public pf::View {
public:
    // Keeps the hint number alone, in order of arrival. Repeats are kept too, so that Count can
    // tell one notification from two.
    void OnUpdate(pf::View*, pf::LParam hint, void*) override {
        hints.push_back(static_cast<int>(hint));
    }
    std::vector<int> hints;
};

class ProcessCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/quarvin-proccmds-XXXXXX";
        // A failed assertion here skips the test body, but TearDown still runs. That is why
        // TearDown tests its pointers before using them.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Both the settings folder and the program folder are set before the app exists, because
        // it takes them up while it starts.
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
        m_app = std::make_unique<CQuarvinApp>();
        ASSERT_TRUE(m_app->InitInstance());
        // Attached only after the start, so the hints sent while the first map opened are not in
        // the log.
        Tabs().GetDocument()->AddView(&m_log);
    }
    void TearDown() override {
        // The log belongs to the fixture and not to the document, so it is taken off while the
        // document still exists. The null test covers a SetUp that stopped before AddView.
        if (m_log.GetDocument() != nullptr) m_log.GetDocument()->RemoveView(&m_log);
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        // The main window, the environment variable and the program folder are shared by the whole
        // test process. Left as they are, they would carry over into the next test.
        pf::SetMainWindow(nullptr);
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        // With an error_code remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    pf::MdiFrame& Main() { return *m_app->GetMainWnd(); }
    // The active view is either a page inside the tabbed view or the tabbed view itself, so the
    // parent is tried first and the view second. A map window must be open and active when this is
    // called.
    CQuarvinView& Tabs() {
        pf::View* page = Main().MDIGetActive()->GetActiveView();
        auto* tabs = dynamic_cast<CQuarvinView*>(page->GetParent());
        return tabs != nullptr ? *tabs : *dynamic_cast<CQuarvinView*>(page);
    }
    WfBusProcess& Process() {
        return *dynamic_cast<CQuarvinDoc*>(Tabs().GetDocument())->GetProcess();
    }
    // Refreshes the menu before reading it, so the answer fits the document as it is now and not
    // as it was at the last refresh.
    bool Enabled(int command) {
        Main().UpdateMenuItems();
        return Main().GetMenuItemState(command).enabled;
    }
    // Counts the exact matches: a log of 128, 15, 128 gives 2 for 128 and 1 for 15.
    int Count(int hint) const {
        int n = 0;
        for (int h : m_log.hints) n += h == hint ? 1 : 0;
        return n;
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
    HintLog m_log;
};

// Each command runs once with OK and once with Cancel. The count must match exactly, so a
// notification sent twice after OK fails just like one that is missing.
TEST_F(ProcessCommandsTest, PageSetupAndTemplatesTellTheViewsOnlyAfterOk) {
    struct Row {
        const char* name;
        int command;
        int hint;
        int answer;
        int expected;
    };
    const Row rows[] = {
        {"page setup OK", CQuarvinView::kPageSetup, 128, pf::dlgid::kOk, 1},
        {"page setup Cancel", CQuarvinView::kPageSetup, 128, pf::dlgid::kCancel, 0},
        {"templates OK", CQuarvinView::kWorkflowTemplates, 15, pf::dlgid::kOk, 1},
        {"templates Cancel", CQuarvinView::kWorkflowTemplates, 15, pf::dlgid::kCancel, 0},
    };
    for (const Row& row : rows) {
        // Without this, the Cancel row would still find the hint logged by the OK row before it
        // and count 1 instead of 0.
        m_log.hints.clear();
        int shown = 0;
        // The hook runs inside ExecuteCommand and finishes before this round of the loop ends, so
        // it may capture by reference. If no dialog opens, or one of another template, shown stays
        // or becomes 0.
        pf::test::OnNextModal([&](pf::Dialog& d) {
            if (row.command == CQuarvinView::kPageSetup) {
                shown = d.GetTemplateId() == PageSetupDlg::kTemplateId;
            } else {
                shown = d.GetTemplateId() == TemplatesDlg::kTemplateId;
            }
            pf::test::Click(*d.GetDlgItem(row.answer));
        });
        EXPECT_TRUE(Enabled(row.command)) << row.name;
        EXPECT_TRUE(Main().ExecuteCommand(row.command)) << row.name;
        EXPECT_EQ(shown, 1) << row.name;
        EXPECT_EQ(Count(row.hint), row.expected) << row.name;
    }
}

TEST_F(ProcessCommandsTest, ViewLastErrorsShowsTheListOfTheLastCheck) {
    EXPECT_FALSE(Enabled(CQuarvinView::kViewLastErrors)) << "no check yet";
    WfBusProcess& process = Process();
    process.SetName("Orders");
    // This workflow is linked to nothing, which gives the check the error that the list must show
    // later.
    auto* lonely = new WfWorkflow("Lonely", &process);
    lonely->SetShortName("Lon");
    process.AddNewComponent(lonely);
    // The workflow was put straight into the process and not drawn by a map command, so its shape
    // is created by hand.
    Tabs().GetMapPage()->CreateShapesFor({lonely});
    // The check opens the error list by itself. The hook closes it, and the list must still be
    // available from the menu afterwards.
    pf::test::OnNextModal([&](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(ErrorListDlg::kClose)); });
    ASSERT_TRUE(Main().ExecuteCommand(CQuarvinView::kCheckConsistency));
    ASSERT_TRUE(Enabled(CQuarvinView::kViewLastErrors));
    std::string caption, listed;
    // The texts are copied inside the hook because the click on Go to Object ends the dialog.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        caption = d.GetWindowText();
        listed = d.GetDlgItemText(ErrorListDlg::kDescription);
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kGoTo));
    });
    // Leaves the map first. With the map already in front, the last expectation would hold even if
    // Go to Object did nothing.
    Tabs().SelectTab(CQuarvinView::kDataTab);
    ASSERT_TRUE(Main().ExecuteCommand(CQuarvinView::kViewLastErrors));
    EXPECT_EQ(caption, "View Last Errors");
    EXPECT_NE(listed.find("'Lonely' is isolated"), std::string::npos);
    // Go to Object brings the map forward.
    EXPECT_EQ(Tabs().GetCurrentTab(), CQuarvinView::kMapTab);
}

// Dialogs nest two deep here: the outer hook works in the workflow's sheet, and before each button
// click it queues another hook for the dialog that button opens. The first sheet is cancelled, the
// second is closed with OK to see the notes arrive.
TEST_F(ProcessCommandsTest, TheWorkflowSheetOffersEveryServiceOfTheShell) {
    WfBusProcess& process = Process();
    MapShape* loop = Tabs().FindShape(process.FindComponent(process.GetPrimaryWorkflowId()));
    ASSERT_NE(loop, nullptr);
    struct Row {
        int id;
        bool enabled;
    };
    const Row rows[] = {{WfGeneralDlg::kWizard, true},
                        {WfGeneralDlg::kConditions, true},
                        {WfGeneralDlg::kNotes, true},
                        {WfGeneralDlg::kCustomerButton, true},
                        {WfGeneralDlg::kPerformerButton, true},
                        {WfGeneralDlg::kObserversButton, true}};
    int wizard = 0;
    std::string participantField;
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        // The cast to a reference throws if the dialog is no property sheet, while the pointer
        // cast of the page below gives null and is asserted.
        auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
        auto* page = dynamic_cast<WfGeneralDlg*>(sheet.GetActivePage());
        // An ASSERT inside a lambda returns from the lambda only. The checks after ShowProperties
        // still run and then report the values that were never set.
        ASSERT_NE(page, nullptr);
        for (const Row& row : rows) {
            pf::Window* button = pf::test::FindControl(*page, row.id);
            ASSERT_NE(button, nullptr) << row.id;
            EXPECT_EQ(button->IsWindowEnabled(), row.enabled) << row.id;
        }
        // Queued right before the click, so that the next dialog to open is the wizard and takes
        // this hook.
        pf::test::OnNextModal([&](pf::Dialog& d) {
            wizard = d.GetTemplateId() == ProtocolWizardDlg::kTemplateId;
            d.EndDialog(pf::dlgid::kCancel);
        });
        pf::test::Click(*pf::test::FindControl(*page, WfGeneralDlg::kWizard));
        pf::test::OnNextModal([&](pf::Dialog& d) {
            auto& inner = dynamic_cast<pf::PropertySheet&>(d);
            // On any other page participantField stays empty, and the comparison after the sheet
            // fails with a readable text instead of a crash here.
            if (auto* selection = dynamic_cast<ParticipantSelDlg*>(inner.GetActivePage()))
                participantField = selection->GetDlgItemText(ParticipantSelDlg::kText2);
            inner.PressButton(pf::psbtn::kCancel);
        });
        pf::test::Click(*pf::test::FindControl(*page, WfGeneralDlg::kPerformerButton));
        sheet.PressButton(pf::psbtn::kCancel);
    });
    // Returns only after the hook has closed the sheet, so the captured values can be read on the
    // next lines.
    loop->ShowProperties(1);
    EXPECT_EQ(wizard, 1) << "the Wizard button opens the protocol wizard";
    EXPECT_EQ(participantField, "Performer") << "the participant buttons open their sheet";
    // A hook that found no dialog would stay queued and catch one in the next part. Zero shows
    // that every expected dialog opened.
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);

    // Notes... opens the notes dialog over the page; its OK reaches the
    // workflow with the sheet's.
    std::string caption;
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
        auto* page = dynamic_cast<WfGeneralDlg*>(sheet.GetActivePage());
        ASSERT_NE(page, nullptr);
        pf::test::OnNextModal([&](pf::Dialog& d) {
            caption = d.GetWindowText();
            EXPECT_EQ(d.GetTemplateId(), WfNotesDlg::kTemplateId);
            pf::test::SetText(*pf::test::FindControl(d, WfNotesDlg::kText), "Ask the buyer");
            pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
        });
        pf::test::Click(*pf::test::FindControl(*page, WfGeneralDlg::kNotes));
        // This OK has to follow the one in the notes dialog: the text goes from the dialog to the
        // page first, and from the page to the workflow here.
        sheet.PressButton(pf::psbtn::kOk);
    });
    loop->ShowProperties(1);
    EXPECT_EQ(caption, "Notes");
    auto* workflow = dynamic_cast<WfWorkflow*>(process.FindComponent(process.GetPrimaryWorkflowId()));
    ASSERT_NE(workflow, nullptr);
    EXPECT_EQ(workflow->GetNotes().Str(), "Ask the buyer");
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
}

TEST_F(ProcessCommandsTest, PrintPreviewShowsTheActiveMapsPagesOneAtATime) {
    WfBusProcess& process = Process();
    // A text far to the right: the map takes two pages side by side.
    auto* far = new WfFreeText("Dispatch", WfComponent::kFreeText);
    process.AddNewComponent(far);
    far->SetPosition(1500, 120);
    // With x at 1500 and a width of 150 the text ends at 1650, which is what makes the map need a
    // second page.
    far->SetWidth(150);
    far->SetHeight(60);
    far->SetBorder(1);
    Tabs().GetMapPage()->CreateShapesFor({far});
    // The printer chosen at start previews at once.
    EXPECT_TRUE(Enabled(CQuarvinView::kPrintPreview));
    auto printer = std::make_unique<pf::PrinterSettings>();
    // The output name lies in the test's own folder, so anything written there would go with it in
    // TearDown.
    printer->outputFile = m_dir + "/unused.pdf";
    m_app->GetPrinter()->SetPrinterSettings(std::move(printer));
    ASSERT_TRUE(Enabled(CQuarvinView::kPrintPreview));
    int first = 0, last = 0, reached = 0, pages = 0;
    // Each flag starts as the opposite of what is expected, so a hook that never ran fails the
    // test instead of passing unnoticed.
    bool previousAtFirst = true, nextAtLast = true, previousAtLast = false;
    std::string text;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& preview = dynamic_cast<CPrintPreviewDlg&>(d);
        first = preview.GetPage();
        last = preview.GetLastPage();
        pages = static_cast<int>(m_app->GetPrinter()->GetPages().size());
        previousAtFirst = preview.GetDlgItem(CPrintPreviewDlg::kPrevious)->IsWindowEnabled();
        EXPECT_TRUE(pf::test::SaveImage(preview, QUARVIN_TEST_OUTPUT "print-preview.png"));
        // Clicks Next once for each page after the first: with pages 1 to 2 that is a single
        // click, after which GetPage must answer 2.
        for (int page = first; page < last; ++page)
            pf::test::Click(*preview.GetDlgItem(CPrintPreviewDlg::kNext));
        reached = preview.GetPage();
        text = preview.GetDlgItemText(CPrintPreviewDlg::kPageText);
        nextAtLast = preview.GetDlgItem(CPrintPreviewDlg::kNext)->IsWindowEnabled();
        previousAtLast = preview.GetDlgItem(CPrintPreviewDlg::kPrevious)->IsWindowEnabled();
        EXPECT_TRUE(pf::test::SaveImage(preview, QUARVIN_TEST_OUTPUT "print-preview-last.png"));
        pf::test::Click(*preview.GetDlgItem(pf::dlgid::kCancel));
    });
    ASSERT_TRUE(Main().ExecuteCommand(CQuarvinView::kPrintPreview));
    EXPECT_EQ(first, 1);
    // Stops here when there is one page only, since the checks of Next and Previous below need at
    // least two.
    ASSERT_GE(last, 2) << "the far text lies on a page of its own";
    EXPECT_EQ(last, pages) << "the pages the printer prints";
    EXPECT_FALSE(previousAtFirst);
    EXPECT_EQ(reached, last);
    // For a map of two pages the text is "Page 2 of 2".
    EXPECT_EQ(text, "Page " + std::to_string(last) + " of " + std::to_string(last));
    EXPECT_FALSE(nextAtLast);
    EXPECT_TRUE(previousAtLast);
}

TEST_F(ProcessCommandsTest, GoToErrorTakesAScriptErrorToTheScriptsAndAnyOtherToTheMap) {
    WfBusProcess& process = Process();
    WfComponent* primary = process.FindComponent(process.GetPrimaryWorkflowId());
    ASSERT_NE(primary, nullptr);
    struct Row {
        const char* name;
        int32_t code;
        WfComponent* object;
        int32_t section;
        int tab;
        // The scripts page got the record: it says when the made-up script
        // is not there (the declarations always are).
        size_t boxes;
    };
    // The first two rows share the script code and differ in object and section, yet both lead to
    // the scripts. The third has another code and no section, and goes to the map.
    const Row rows[] = {
        {"script error of a workflow's script", CQuarvinView::kScriptErrorCode, primary, 1,
         CQuarvinView::kScriptsTab, 1},
        {"script error of the declarations", CQuarvinView::kScriptErrorCode, nullptr, 0,
         CQuarvinView::kScriptsTab, 0},
        {"an isolated workflow", 5, primary, LinkError::kNoSection, CQuarvinView::kMapTab, 0},
    };
    for (const Row& row : rows) {
        // The data tab is the target of no row, so the tab found afterwards must have been chosen
        // by GoToError.
        Tabs().SelectTab(CQuarvinView::kDataTab);
        LinkError error(row.code, row.object, 1, 0);
        error.SetSection(row.section);
        error.SetScriptKey(4711);
        error.SetLine(1);
        // A new script for each row makes Boxes() count the messages of this row alone. An answer
        // is queued only where a message is expected.
        pf::PromptScript script;
        if (row.boxes > 0) script.Answer(pf::IDOK);
        Tabs().GoToError(&error);
        EXPECT_EQ(Tabs().GetCurrentTab(), row.tab) << row.name;
        ASSERT_EQ(script.Boxes().size(), row.boxes) << row.name;
        for (const auto& box : script.Boxes())
            EXPECT_EQ(box.request.text, "Cannot locate the error.") << row.name;
    }
}

TEST_F(ProcessCommandsTest, AnErrorOfTheWholeProcessOpensTheDefinitionAtItsGeneralPage) {
    // The same code 5 as the isolated workflow above, but with no object to show on the map, so a
    // sheet opens instead of a tab.
    LinkError error(5, nullptr, 1, 0);
    // No page has index -1, so a sheet that never opened cannot be taken for page 0.
    int shownPage = -1;
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
        shownPage = sheet.GetActiveIndex();
        sheet.PressButton(pf::psbtn::kCancel);
    });
    Tabs().GoToError(&error);
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_EQ(shownPage, 0);  // General
}

// The map page's sheets reach the protocol floor's dialog: a loop whose
// protocol change needs the user's decision shows the Protocol Changes
// dialog, and only its OK lets the change go on.
TEST_F(ProcessCommandsTest, TheSheetsOfTheMapPageAskTheProtocolChangesDialog) {
    MapView* map = Tabs().GetMapPage();
    ASSERT_NE(map, nullptr);
    WfComponent* primary = Process().FindComponent(Process().GetPrimaryWorkflowId());
    auto* loop = dynamic_cast<MapLoop*>(Tabs().FindShape(primary));
    ASSERT_NE(loop, nullptr);
    ShapeSheets* sheets = map->GetSheets();
    ASSERT_NE(sheets, nullptr);
    // Both rounds make the same call and differ only in the button, so the returned value has to
    // come from the dialog.
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        bool shown = false;
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            shown = dynamic_cast<ProtocolChangesDlg*>(&dialog) != nullptr;
            // The click is asserted because a dialog without this button would otherwise not be
            // closed by the hook and give no reason.
            ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(dialog, ok ? pf::IDOK : pf::IDCANCEL)));
        });
        EXPECT_EQ(sheets->RunProtocolChanges(map, loop, 2, 0, 1, 0), ok);
        EXPECT_TRUE(shown);
        EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    }
}

// The shell's font service runs the platform's font dialog within the
// page's sizes; Cancel leaves the font as it was.
TEST_F(ProcessCommandsTest, TheShellsFontServiceChoosesWithinThePagesSizes) {
    ShellWorkflowServices services(nullptr);
    MapFont font("Arial", 10);
    {
        // The script lives for this block only, so no answer or request of this round is left for
        // the Cancel below.
        pf::FontDialogScript script;
        // The size is in tenths of a point: 125 is 12.5 points, which the font keeps as 12. The
        // weight 700 is what makes IsBold true.
        script.Answer("Times New Roman", 125, 700);
        EXPECT_TRUE(services.ChooseFont(&Main(), font, 4, 72));
        ASSERT_EQ(script.Requests().size(), 1u);
        EXPECT_EQ(script.Requests()[0].request.minPoints, 4);
        EXPECT_EQ(script.Requests()[0].request.maxPoints, 72);
        // The dialog starts from the size the font has now, the 10 given above, here in whole
        // points.
        EXPECT_EQ(script.Requests()[0].request.pointSize, 10);
    }
    EXPECT_EQ(font.GetFaceName(), "Times New Roman");
    EXPECT_EQ(font.GetSize(), 12);  // whole points
    EXPECT_TRUE(font.IsBold());
    {
        pf::FontDialogScript script;
        script.Cancel();
        EXPECT_FALSE(services.ChooseFont(&Main(), font, 4, 72));
    }
    // Still the face chosen in the first block and not Arial: Cancel keeps the latest font, not
    // the initial one.
    EXPECT_EQ(font.GetFaceName(), "Times New Roman");
}

}  // namespace
