// The document's tabbed view, its child frame and the main frame with its
// toolbars, headless: pages switch by key and click through the document's
// hints, the menu and the toolbar follow the page kind, and the toolbar
// layout survives a restart through the settings file.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/PageKind.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "app/ToolbarsDlg.h"
#include "platform/Application.h"
#include "app/common/RListBox.h"
#include "check/ErrorListDlg.h"
#include "platform/Dialog.h"
#include "platform/FileSystem.h"
#include "platform/Help.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/ScrollView.h"
#include "platform/StatusBar.h"
#include "platform/TestDriver.h"
#include "platform/ToolBar.h"
#include "script/views/Assistant.h"
#include "script/views/ScriptView.h"

namespace {

// Another view of the document: it records the hints and may refuse to let
// the shown page go.
class HintRecorder : public pf::View {
public:
    // The hint is recorded before any refusal, so a refused switch still leaves its question in
    // the list. RefuseSwitch is called from inside the hint, while the tabbed view is still
    // asking.
    void OnUpdate(pf::View* sender, pf::LParam hint, void* object) override {
        hints.emplace_back(static_cast<int>(hint), object);
        if (hint == CTabView::kHintPageHidden && refuse && tabs != nullptr) tabs->RefuseSwitch();
        (void)sender;
    }
    std::vector<std::pair<int, void*>> hints;
    bool refuse = false;
    // Must be set before refuse has any effect; Listen fills in both.
    CTabView* tabs = nullptr;
};

// A walk over the map that finds nothing.
class CleanWalk : public CheckWalk {
public:
    int32_t Walk(WfBusProcess&, WfWorkflow&, int32_t) override { return 0; }
};

// A view with an invalid pending edit: it refuses the commit hint.
class RefusingEditor : public pf::View {
public:
    void OnUpdate(pf::View*, pf::LParam hint, void*) override {
        // Hint 16 asks the views to commit their pending edits. The answer goes back through the
        // document's flag, since OnUpdate returns nothing; the count shows how often a command
        // asked.
        if (hint == 16) {
            ++commits;
            static_cast<CQuarvinDoc*>(GetDocument())->SetSaveRefused(1);
        }
    }
    int commits = 0;
};

// SetUp prepares only the directory and the environment; each test calls Start itself. A test can
// therefore call Stop and Start again on the same directory and see what the first run stored.
class FramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-frames-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
    }
    void TearDown() override {
        Stop();
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    void Stop() {
        // The recorder belongs to the fixture and not to the document, so it is detached while the
        // document still exists. Its document is null when the test never called Listen.
        if (m_recorder.GetDocument() != nullptr) m_recorder.GetDocument()->RemoveView(&m_recorder);
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        pf::SetMainWindow(nullptr);
    }
    // A fatal assertion can't be used in a function that returns a value, so a failed start is
    // only reported here and the test goes on.
    CQuarvinApp& Start() {
        m_app = std::make_unique<CQuarvinApp>();
        EXPECT_TRUE(m_app->InitInstance());
        return *m_app;
    }
    CMainFrame& Main() { return *dynamic_cast<CMainFrame*>(m_app->GetMainWnd()); }
    // A negative doc means the active child frame, otherwise it is an index into the frames. The
    // active view is normally a page whose parent is the tabbed view, but it may be the tabbed
    // view itself, so both are tried. A map must be open.
    CQuarvinView& Tabs(int doc = -1) {
        pf::MdiChild* child = doc < 0 ? Main().MDIGetActive() : Main().GetChildFrames()[doc];
        pf::View* page = child->GetActiveView();
        auto* tabs = dynamic_cast<CQuarvinView*>(page->GetParent());
        if (tabs == nullptr) tabs = dynamic_cast<CQuarvinView*>(page);
        return *tabs;
    }
    // Attaches to the document of the map that is active now; hints of other maps are not
    // recorded. Call it after Start.
    void Listen(bool refuse = false) {
        CQuarvinView& tabs = Tabs();
        m_recorder.tabs = &tabs;
        m_recorder.refuse = refuse;
        tabs.GetDocument()->AddView(&m_recorder);
    }
    // Asks the main frame and not a child, so it also works when no map is open. The answer is -1
    // without a menu.
    int MenuId() {
        const pf::Menu* menu = Main().GetMenu();
        return menu != nullptr ? menu->id.number : -1;
    }
    // The middle of tab i of the strip.
    static pf::Point TabPoint(int i) {
        return pf::Point{CTabView::kBorderWidth + i * CQuarvinView::kTabWidth + 50,
                         CTabView::kBorderWidth + CTabView::kTabHeight / 2};
    }
    // The focus is put on the page and not on the tab strip, so the key has to find its way from
    // the page to the tabbed view. Function keys have consecutive codes, so kF1 + 5 is F6.
    void PressCtrlF6(bool shift = false) {
        pf::View* page = Tabs().GetCurrentPage();
        ASSERT_NE(page, nullptr);
        pf::test::SetFocus(*page);
        pf::test::PressKey(pf::vk::kF1 + 5, pf::mk::kControl | (shift ? pf::mk::kShift : 0));
    }

    // Gives the map what the check needs to pass.
    void MakeCheckable(CQuarvinDoc& doc) {
        WfBusProcess* process = doc.GetProcess();
        process->SetName("Orders");
        auto* primary = new WfWorkflow("Primary", process);
        // The primary workflow is marked twice: by its own flag here and by its id in the process
        // below.
        primary->SetPrimary(1);
        primary->SetShortName("PWf");
        process->AddNewComponent(primary);
        process->SetPrimaryWorkflowId(primary->GetId());
        process->GetLoadProcedure().Clear();
        process->GetUnloadProcedure().Clear();
        // The services are a local, but the walk they point to is a fixture member. Stop destroys
        // the application before that member goes, so the process doesn't outlive its walk.
        ModelServices services;
        services.walk = &m_walk;
        process->SetServices(services);
    }
    CQuarvinDoc& Doc() { return *dynamic_cast<CQuarvinDoc*>(Tabs().GetDocument()); }

    std::string m_dir;
    CleanWalk m_walk;
    // Both the walk and the recorder are declared before m_app and so are destroyed after it,
    // which matters because the application's documents may still point to them.
    HintRecorder m_recorder;
    std::unique_ptr<CQuarvinApp> m_app;
};

TEST_F(FramesTest, ANewMapShowsTheMapTabAndCtrlF6CyclesThePages) {
    Start();
    CQuarvinView& tabs = Tabs();
    ASSERT_EQ(tabs.GetTabCount(), 5);
    EXPECT_EQ(tabs.GetCurrentTab(), CQuarvinView::kMapTab);
    EXPECT_EQ(Main().GetActiveView(), tabs.GetCurrentPage());
    const std::vector<std::string> labels = {"Map", "Data", "Scripts", "Protocol", "Fields"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs.GetTab(i)->label, labels[i]) << i;
    // Starts on tab 0, so the fifth press wraps from 4 back to 0.
    for (int expected : {1, 2, 3, 4, 0}) {
        PressCtrlF6();
        EXPECT_EQ(tabs.GetCurrentTab(), expected);
        // The tab index, the frame's active view and the page's visibility are checked separately,
        // since a switch has to keep all three in step.
        EXPECT_EQ(Main().GetActiveView(), tabs.GetTab(expected)->page);
        EXPECT_TRUE(tabs.GetTab(expected)->page->IsWindowVisible());
    }
    // Shift goes backwards: from 0 it wraps to 4, then steps to 3.
    for (int expected : {4, 3}) {
        PressCtrlF6(true);
        EXPECT_EQ(tabs.GetCurrentTab(), expected);
    }
}

TEST_F(FramesTest, AClickOnTheCurrentTabSendsNoHintsAndAnotherTabHidesThenShows) {
    Start();
    Listen();
    CQuarvinView& tabs = Tabs();
    pf::View* map = tabs.GetTab(0)->page;
    pf::View* data = tabs.GetTab(1)->page;
    // Tab 0 is already current, so the click must not even ask whether the page may be hidden.
    pf::test::ClickAt(tabs, TabPoint(0));
    EXPECT_TRUE(m_recorder.hints.empty());
    EXPECT_EQ(Main().GetActiveView(), map);

    pf::test::ClickAt(tabs, TabPoint(1));
    ASSERT_EQ(m_recorder.hints.size(), 2u);
    // Hint 64 names the page about to go and comes first, because a view may still refuse at that
    // point; hint 32 then names the page that came.
    EXPECT_EQ(m_recorder.hints[0], std::make_pair(64, static_cast<void*>(map)));
    EXPECT_EQ(m_recorder.hints[1], std::make_pair(32, static_cast<void*>(data)));
    EXPECT_EQ(tabs.GetCurrentTab(), 1);
    EXPECT_FALSE(map->IsWindowVisible());

    // Right of the last tab and on the page frame: nothing is selected.
    m_recorder.hints.clear();
    // The five tabs are numbered 0 to 4, so this point lies where a sixth would be.
    pf::test::ClickAt(tabs, TabPoint(5));
    pf::test::ClickAt(tabs, pf::Point{3, 60});
    EXPECT_TRUE(m_recorder.hints.empty());
    EXPECT_EQ(tabs.GetCurrentTab(), 1);
}

TEST_F(FramesTest, APageRefusingToBeHiddenKeepsItsTab) {
    Start();
    Listen(true);
    CQuarvinView& tabs = Tabs();
    // Both ways of switching, by key and by click, have to respect the refusal.
    PressCtrlF6();
    pf::test::ClickAt(tabs, TabPoint(3));
    EXPECT_EQ(tabs.GetCurrentTab(), 0);
    EXPECT_EQ(Main().GetActiveView(), tabs.GetTab(0)->page);
    EXPECT_TRUE(tabs.GetTab(0)->page->IsWindowVisible());
    // Only the question was asked: no page was announced.
    for (auto& [hint, object] : m_recorder.hints) EXPECT_EQ(hint, 64);
    EXPECT_EQ(MenuId(), CChildFrame::kMapMenu);
    // The same key works once nobody objects, so an earlier refusal must not stick to the tabbed
    // view.
    m_recorder.refuse = false;
    PressCtrlF6();
    EXPECT_EQ(tabs.GetCurrentTab(), 1);
}

TEST_F(FramesTest, TheMenuFollowsThePageKind) {
    Start();
    // Indexed by tab, in the order Map, Data, Scripts, Protocol, Fields.
    const int menus[] = {185, 188, 187, 315, 186};
    for (int i = 0; i < 5; ++i) {
        Tabs().SelectTab(i);
        EXPECT_EQ(MenuId(), menus[i]) << "tab " << i;
    }
    // A second map opens on its map page; back on the first, its data page.
    Tabs().SelectTab(1);
    m_app->OnFileNew();
    ASSERT_EQ(Main().GetChildFrames().size(), 2u);
    EXPECT_EQ(MenuId(), 185);
    // No tab is selected here: activating the other frame alone has to bring back the menu of the
    // page it was left on.
    Main().MDIActivate(Main().GetChildFrames()[0]);
    EXPECT_EQ(MenuId(), 188);
    // Closing every map shows the frame's own menu.
    m_app->CloseAllDocuments();
    EXPECT_EQ(MenuId(), 128);
}

TEST_F(FramesTest, ANewMapOpensMaximisedWhenTheActiveOneIs) {
    Start();
    pf::MdiChild* first = Main().MDIGetActive();
    // The precondition of the test: without a maximised first map the check below would prove
    // nothing.
    EXPECT_TRUE(first->IsMaximized());
    m_app->OnFileNew();
    EXPECT_TRUE(Main().MDIGetActive()->IsMaximized());
}

TEST_F(FramesTest, ResizingTheViewResizesEveryPageShownOrHidden) {
    Start();
    CQuarvinView& tabs = Tabs();
    tabs.MoveWindow(pf::Rect{0, 0, 600, 400});
    int x = 0;
    int y = 0;
    tabs.GetPageOffsets(x, y);
    // Only one page is shown, but all five must have been resized, or a hidden one would appear in
    // its old size when its tab is selected.
    for (int i = 0; i < 5; ++i) {
        pf::Rect r = tabs.GetTab(i)->page->GetClientRect();
        // The map page's scroll bars take their room from its client area.
        if (auto* scrolled = dynamic_cast<pf::ScrollView*>(tabs.GetTab(i)->page)) {
            if (scrolled->HasVerticalBar()) r.right += pf::GetSystemMetrics(pf::sm::kCxVScroll);
            if (scrolled->HasHorizontalBar()) r.bottom += pf::GetSystemMetrics(pf::sm::kCyHScroll);
        }
        // Only the map page is indented, by the page offset and the room for the tool box. The
        // other pages are 600 - 2 - 10 = 588 wide, and all five are 400 - 2 - 21 - 10 = 367 high.
        const int indent = i == 0 ? x + CQuarvinView::kToolBoxRoom : 0;
        EXPECT_EQ(r.right, 600 - 2 - indent - 10) << i;
        EXPECT_EQ(r.bottom, 400 - 2 - 21 - 10) << i;
    }
}

TEST_F(FramesTest, HelpOverATabNamesItsPage) {
    Start();
    CQuarvinView& tabs = Tabs();
    const uint32_t expected[] = {0x2007F, 0x20085, 0x200AC, 0x2013C, 0x20086};
    for (int i = 0; i < 5; ++i) {
        const pf::Point p = TabPoint(i);
        // The point travels in one parameter, y in the upper 16 bits and x in the lower 16.
        EXPECT_EQ(tabs.SendMessage(CTabView::kHelpHitTest, 0, (p.y << 16) | p.x),
                  static_cast<pf::LResult>(expected[i]))
            << i;
    }
    tabs.SelectTab(2);
    // The point (-1, -1) lies on no tab and stands for the current page, here Scripts.
    EXPECT_EQ(tabs.HelpHitTest(pf::Point{-1, -1}), 0x200ACu);
    // The recorder has to exist before the command runs, as it collects the requests made during
    // its lifetime.
    pf::HelpRecorder help;
    Main().ExecuteCommand(57669);
    ASSERT_EQ(help.Requests().size(), 1u);
    EXPECT_EQ(help.Requests()[0].command, pf::help::kContext);
    EXPECT_EQ(help.Requests()[0].data, 0x200ACu);
}

TEST_F(FramesTest, F1OnTheScriptsTabIsTheViewsWordOrTheAssistantsPage) {
    Start();
    CQuarvinView& tabs = Tabs();
    tabs.SelectTab(CQuarvinView::kScriptsTab);
    ScriptView* scripts = tabs.GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    // A word at the caret of the editor: looked up in the language's file.
    scripts->Editor().SetWindowText("Dim Total As Integer");
    // Equal ends make a caret without a selection. Position 6 lies between "To" and "tal", since
    // "Total" starts at 4, so the whole word must be found around the caret.
    scripts->Editor().SetSel(6, 6);
    {
        pf::HelpRecorder help;
        Main().ExecuteCommand(57669);
        ASSERT_EQ(help.Requests().size(), 1u);
        EXPECT_EQ(help.Requests()[0].command, pf::help::kKey);
        EXPECT_EQ(help.Requests()[0].key, "Total");
        EXPECT_EQ(help.Requests()[0].file, m_app->GetProgramDirectory() + "krl2.hlp");
    }
    // The focus in the Assistant the tab opened on its Properties page.
    Main().ExecuteCommand(CQuarvinView::kAssistProperties);
    const AssistantFrame* frame = tabs.GetScriptAssistant().GetFrame();
    ASSERT_NE(frame, nullptr);
    // Moving the focus is what changes the answer: the same command now asks for a context page
    // instead of a word. The cast is needed because GetFrame gives a const frame.
    ASSERT_TRUE(pf::test::SetFocus(
        const_cast<AssistantFrame*>(frame)->Page(AssistantFrame::kProperties)->Tree()));
    {
        pf::HelpRecorder help;
        Main().ExecuteCommand(57669);
        ASSERT_EQ(help.Requests().size(), 1u);
        EXPECT_EQ(help.Requests()[0].command, pf::help::kContext);
        EXPECT_EQ(help.Requests()[0].data, pf::HelpContextOfResource(265));
    }
}

TEST_F(FramesTest, TheFirstRunShowsOnlyTheStandardBarAndViewBarsFollowThePage) {
    Start();
    CMainFrame& main = Main();
    EXPECT_TRUE(main.GetToolBar(CMainFrame::kStandard)->IsVisible());
    EXPECT_FALSE(main.GetToolBar(CMainFrame::kProcess)->IsVisible());
    // From kMapBar on, the bars belong to page kinds; the two before it, Standard and Process, do
    // not depend on the page.
    for (int i = CMainFrame::kMapBar; i < CMainFrame::kBarCount; ++i) {
        EXPECT_FALSE(main.GetToolBar(i)->IsVisible()) << i;
    }
    EXPECT_EQ(main.GetToolBar(CMainFrame::kStandard)->GetCommands().size(), 23u);
    EXPECT_EQ(main.GetToolBar(CMainFrame::kStandard)->GetButtonTip(0), "New");
    // The Map bar wanted: shown on the map page, stowed on the data page.
    main.ShowToolbar(CMainFrame::kMapBar, true);
    EXPECT_TRUE(main.GetToolBar(CMainFrame::kMapBar)->IsVisible());
    // Docked at the top, not floating over the page's tabs and tool box.
    EXPECT_FALSE(main.GetToolBar(CMainFrame::kMapBar)->IsFloating());
    EXPECT_EQ(main.GetToolBar(CMainFrame::kMapBar)->GetDockSide(), pf::DockSide::kTop);
    // The wish for the Map bar stays while the bar is hidden, so returning to tab 0 shows it
    // without another ShowToolbar.
    Tabs().SelectTab(1);
    EXPECT_FALSE(main.GetToolBar(CMainFrame::kMapBar)->IsVisible());
    EXPECT_FALSE(main.GetToolBar(CMainFrame::kDataBar)->IsVisible());
    Tabs().SelectTab(0);
    EXPECT_TRUE(main.GetToolBar(CMainFrame::kMapBar)->IsVisible());
    m_app->CloseAllDocuments();
    EXPECT_FALSE(main.GetToolBar(CMainFrame::kMapBar)->IsVisible());
    // GetWanted counts from the Map bar, so 0 is Map, 1 Data and 2 Scripts. The wish outlasts the
    // last map although the bar itself is hidden.
    EXPECT_EQ(main.GetWanted(0), 1);
}

// Toggles the check of the dialog's line as a user does: a click into the
// line's check box.
void ClickCheck(CToolbarsDlg& dialog, int line) {
    ToolbarCheckListBox& list = dialog.List();
    const int h = list.LineHeight();
    pf::test::ClickAt(list, pf::Point{10, line * h + h / 2});
}

TEST_F(FramesTest, TheToolbarsDialogTogglesBarsAndTheLayoutSurvivesARestart) {
    Start();
    // Both start with values the checks below reject, so the test also fails if the dialog never
    // opens.
    int lines = 0;
    bool processChecked = true;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& dialog = dynamic_cast<CToolbarsDlg&>(d);
        lines = dialog.List().GetCount();
        // The check state is in the low 16 bits of the item data, so the rest is masked off before
        // comparing.
        processChecked = (dialog.List().GetItemData(1) & 0xFFFF) == 1;
        ClickCheck(dialog, 1);  // Process on
        ClickCheck(dialog, 0);  // Standard off
        // Data is not the active page's kind: only its wish is set.
        ClickCheck(dialog, 3);
        EXPECT_FALSE(dialog.GetDlgItem(CToolbarsDlg::kComment)->IsWindowVisible() &&
                     dialog.List().GetCurSel() < 2);
        EXPECT_EQ(dialog.GetDlgItem(CToolbarsDlg::kComment)->GetWindowText(),
                  "Available only in Data Tab");
        // The space bar flips the selected line: Scripts wanted.
        pf::test::ChooseEntry(dialog.List(), 4);
        pf::test::SetFocus(dialog.List());
        pf::test::PressKey(pf::vk::kSpace);
        EXPECT_EQ(dialog.List().GetItemData(4) & 0xFFFF, 1u);
        EXPECT_EQ(Main().GetWanted(2), 1);
        // Back to the Data line, so that the picture shows its comment.
        pf::test::ChooseEntry(dialog.List(), 3);
        pf::test::SaveImage(dialog, QUARVIN_TEST_OUTPUT "toolbars-dialog.png");
        dialog.EndDialog(2);
    });
    Main().ExecuteCommand(CMainFrame::kToolbarsCommand);
    EXPECT_EQ(lines, 7);
    EXPECT_FALSE(processChecked);
    EXPECT_TRUE(Main().GetToolBar(CMainFrame::kProcess)->IsVisible());
    EXPECT_FALSE(Main().GetToolBar(CMainFrame::kStandard)->IsVisible());
    // Data is wanted but the map page is active, so the bar stays hidden until its tab is
    // selected.
    EXPECT_FALSE(Main().GetToolBar(CMainFrame::kDataBar)->IsVisible());
    EXPECT_EQ(Main().GetWanted(1), 1);

    // Closing the program stores the layout with every bar hidden.
    Main().SendMessage(pf::wm::kClose);
    // The profile name is read while the application still exists; Stop destroys it. The stored
    // count of 7 matches the seven lines of the dialog.
    const std::string file = m_app->GetProfileName();
    EXPECT_EQ(pf::GetProfileInt("Zantiro Process Quarvin-Summary", "Bars", 0, file), 7);
    Stop();

    // The directory is unchanged since SetUp runs only once per test, so this second application
    // reads the settings the first one wrote.
    Start();
    EXPECT_TRUE(Main().GetToolBar(CMainFrame::kProcess)->IsVisible());
    EXPECT_FALSE(Main().GetToolBar(CMainFrame::kStandard)->IsVisible());
    EXPECT_EQ(Main().GetWanted(1), 1);
    // Proves that the wish for the Data bar was stored too, although the bar was never visible in
    // the first run.
    Tabs().SelectTab(1);
    EXPECT_TRUE(Main().GetToolBar(CMainFrame::kDataBar)->IsVisible());
}

TEST_F(FramesTest, TheStatusPaneShowsTheProcessState) {
    Start();
    pf::StatusBar* status = Main().GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetPaneCount(), 2);
    CQuarvinDoc* doc = dynamic_cast<CQuarvinDoc*>(Tabs().GetDocument());
    doc->GetProcess()->SetNeedsCheck(1);
    // The test runs an idle pass between setting the flag and reading the pane. ShowRecalculating,
    // in contrast, has to change the text at once, without one.
    m_app->OnIdle();
    EXPECT_EQ(status->GetPaneText(1), "Press F5 to recalculate");
    Main().ShowRecalculating();
    EXPECT_EQ(status->GetPaneText(1), "Recalculating...");
}

TEST_F(FramesTest, CheckConsistencySaysAConsistentMapIsConsistent) {
    Start();
    MakeCheckable(Doc());
    pf::PromptScript script;
    // The answer is queued before the command, since the message box comes up inside
    // ExecuteCommand.
    script.Answer(pf::IDOK);
    EXPECT_TRUE(Main().ExecuteCommand(CQuarvinView::kCheckConsistency));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "The business process map is consistent.");
    EXPECT_EQ(script.Boxes()[0].request.caption, "Consistency Check");
}

TEST_F(FramesTest, APendingEditThatIsRefusedStopsTheCheckAndTheGeneration) {
    Start();
    MakeCheckable(Doc());
    // Set so that the end of the test can tell that no check ran: the flag must still be 1.
    Doc().GetProcess()->SetNeedsCheck(1);
    RefusingEditor editor;
    // The document now points to a local, so the view has to be removed before the test returns.
    // Up to that point only non-fatal checks are used, as a fatal one would return early and skip
    // the removal.
    Doc().AddView(&editor);
    {
        pf::PromptScript script;
        Main().ExecuteCommand(CQuarvinView::kCheckConsistency);
        Main().ExecuteCommand(CQuarvinView::kGenerate);
        EXPECT_TRUE(script.Boxes().empty());
        EXPECT_TRUE(script.FileDialogs().empty());
    }
    // One commit request for each of the two commands; neither went on to a message box or a file
    // dialog.
    EXPECT_EQ(editor.commits, 2);
    EXPECT_EQ(Doc().GetProcess()->NeedsCheck(), 1);
    Doc().RemoveView(&editor);
}

TEST_F(FramesTest, GeneratingAMapWithErrorsSaysItFailedAndListsTheErrors) {
    // MakeCheckable is left out on purpose: a new map as it stands does not pass the check, which
    // provides the errors.
    Start();
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    // The errors come up as Check Consistency shows them.
    int listed = -1;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto* errors = dynamic_cast<ErrorListDlg*>(&d);
        // Inside the hook a fatal assertion leaves only the hook and not the test.
        ASSERT_NE(errors, nullptr);
        if (errors->GetList() != nullptr) listed = errors->GetList()->GetCount();
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kClose));
    });
    Main().ExecuteCommand(CQuarvinView::kGenerate);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "The generation of this business process failed.");
    // The generation fails before a target file is asked for.
    EXPECT_TRUE(script.FileDialogs().empty());
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u) << "the error list did not come up";
    // Also fails if the list was missing, as listed then stays -1.
    EXPECT_GT(listed, 0);
}

TEST_F(FramesTest, TheScriptLanguageHelpOpensItsOwnFile) {
    Start();
    pf::HelpRecorder help;
    Main().ExecuteCommand(CQuarvinView::kLanguageReference);
    Main().ExecuteCommand(CQuarvinView::kLanguageSearch);
    // Both commands are recorded in the order they were run, so request 0 is the reference and
    // request 1 the search.
    ASSERT_EQ(help.Requests().size(), 2u);
    EXPECT_EQ(help.Requests()[0].file, m_app->GetProgramDirectory() + "krl2.hlp");
    EXPECT_EQ(help.Requests()[0].command, pf::help::kContents);
    EXPECT_EQ(help.Requests()[1].command, pf::help::kKey);
    EXPECT_EQ(help.Requests()[1].key, "");
}

TEST_F(FramesTest, TheMainWindowAndEveryPageRenderToPictures) {
    Start();
    CMainFrame& main = Main();
    main.ShowToolbar(CMainFrame::kStandard, true);
    main.ShowToolbar(CMainFrame::kProcess, true);
    main.ShowToolbar(CMainFrame::kMapBar, true);
    // Floating bars are windows of their own: docked, they show in the
    // frame's picture.
    main.GetToolBar(CMainFrame::kProcess)->Dock(pf::DockSide::kTop);
    main.GetToolBar(CMainFrame::kMapBar)->Dock(pf::DockSide::kTop);
    // A fixed size gives the pictures the same dimensions on each run.
    main.MoveWindow(pf::Rect{0, 0, 1000, 700});
    EXPECT_TRUE(main.GetToolBar(CMainFrame::kStandard)->IsVisible());
    EXPECT_FALSE(main.GetToolBar(CMainFrame::kStandard)->IsFloating());
    m_app->OnIdle();
    EXPECT_TRUE(pf::test::SaveImage(main, QUARVIN_TEST_OUTPUT "frames-main-window.png"));
    const char* names[] = {"map", "data", "scripts", "protocol", "fields"};
    for (int i = 0; i < 5; ++i) {
        Tabs().SelectTab(i);
        // An idle pass after each switch lets pending updates settle before the picture is taken.
        m_app->OnIdle();
        EXPECT_TRUE(pf::test::SaveImage(
            Tabs(), std::string(QUARVIN_TEST_OUTPUT) + "tab-" + names[i] + ".png"))
            << i;
    }
    // The loop ended on tab 4, so this picture shows the whole window with the Fields page.
    EXPECT_TRUE(pf::test::SaveImage(main, QUARVIN_TEST_OUTPUT "frames-main-window-fields.png"));
}

}  // namespace
