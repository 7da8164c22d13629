// The Scripts page in the running program: the tabbed view hands it the
// document's process, and its tree shows the new map's scripts. Hidden
// behind the map at the open, the page is filled when it is first needed:
// whichever way it is reached, it is as a page filled at once would be.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/MainFrame.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "fsm/FSM.h"
#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Message.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/View.h"
#include "script/views/Assistant.h"
#include "script/views/ScriptView.h"

namespace {

class ScriptsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-scripts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
        m_app = std::make_unique<CQuarvinApp>();
        ASSERT_TRUE(m_app->InitInstance());
    }
    void TearDown() override {
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        pf::SetMainWindow(nullptr);
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    CQuarvinView& Tabs() {
        auto* main = dynamic_cast<CMainFrame*>(m_app->GetMainWnd());
        pf::View* page = main->MDIGetActive()->GetActiveView();
        auto* tabs = dynamic_cast<CQuarvinView*>(page->GetParent());
        return tabs != nullptr ? *tabs : *dynamic_cast<CQuarvinView*>(page);
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
};

TEST_F(ScriptsPageTest, TheNewMapsScriptsAreInTheTree) {
    ScriptView* scripts = Tabs().GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    auto* doc = dynamic_cast<CQuarvinDoc*>(Tabs().GetDocument());
    ASSERT_NE(doc, nullptr);
    ScriptTreeItem* load = scripts->FindNode(ScriptTreeItem::kLoad, nullptr, -1);
    ASSERT_NE(load, nullptr);
    // The page shows the document's own process.
    EXPECT_EQ(scripts->NodeText(load), doc->GetProcess()->GetLoadProcedure().GetText());
    EXPECT_NE(scripts->FindNode(ScriptTreeItem::kProcess, nullptr, -1), nullptr);
}

constexpr unsigned kF6 = pf::vk::kF1 + 5;

TEST_F(ScriptsPageTest, F6ShowsTheAssistantOnTheScriptsTabAndClosingTheMapTakesItAlong) {
    auto* main = dynamic_cast<CMainFrame*>(m_app->GetMainWnd());
    ASSERT_NE(main, nullptr);
    CQuarvinView& tabs = Tabs();
    tabs.SelectTab(CQuarvinView::kScriptsTab);
    ASSERT_TRUE(main->TranslateAccelerator(kF6, 0));
    ASSERT_TRUE(tabs.GetScriptAssistant().IsVisible());
    AssistantFrame* frame = tabs.GetScriptAssistant().GetFrame();
    // Insert writes into the Scripts tab's editor.
    AssistPage* objects = frame->Page(AssistantFrame::kObjects);
    ASSERT_NE(objects, nullptr);
    // Another page takes over: the Assistant hides; F6 brings the same back.
    tabs.SelectTab(CQuarvinView::kMapTab);
    EXPECT_FALSE(tabs.GetScriptAssistant().IsVisible());
    tabs.SelectTab(CQuarvinView::kScriptsTab);
    main->TranslateAccelerator(kF6, 0);
    EXPECT_EQ(tabs.GetScriptAssistant().GetFrame(), frame);
    EXPECT_TRUE(tabs.GetScriptAssistant().IsVisible());
    // Closing the map with the Assistant and the find dialog open leaves
    // nothing behind that points at the editor or the process.
    ScriptView* scripts = tabs.GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    scripts->OnFind(true);
    ASSERT_NE(scripts->GetFindDialog(), nullptr);
    auto* doc = dynamic_cast<CQuarvinDoc*>(tabs.GetDocument());
    ASSERT_NE(doc, nullptr);
    doc->OnCloseDocument();
    m_app->OnIdle();
    pf::PumpEvents();
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

// The right button released on the Scripts page shows its popup menu: the
// Assistant's pages offered while it does not show, and a chosen page
// opens it there.
TEST_F(ScriptsPageTest, ThePagesPopupMenuOpensTheAssistantOnTheChosenPage) {
    CQuarvinView& tabs = Tabs();
    tabs.SelectTab(CQuarvinView::kScriptsTab);
    ScriptView* scripts = tabs.GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    pf::test::ClearPopups();
    pf::test::AnswerPopup(32996);  // Properties...
    scripts->SendMessage(pf::wm::kRButtonUp, 0, pf::MakePointLParam(5, 5));
    ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
    const pf::MenuItem& shown = pf::test::ShownPopups()[0];
    auto grayed = [&](int id) {
        for (const pf::MenuItem& item : shown.items)
            if (item.id == id) return (item.flags & pf::kMenuGrayed) != 0;
        ADD_FAILURE() << "no item " << id;
        return true;
    };
    EXPECT_FALSE(grayed(32996)) << "the Assistant's pages while it does not show";
    EXPECT_FALSE(grayed(32840)) << "New is always there";
    EXPECT_FALSE(grayed(32994)) << "Cancel";
    ASSERT_TRUE(tabs.GetScriptAssistant().IsVisible());
    EXPECT_EQ(tabs.GetScriptAssistant().GetFrame()->GetActiveIndex(), AssistantFrame::kProperties);
    // While it shows, its pages are not offered.
    pf::test::AnswerPopup(32994);
    scripts->SendMessage(pf::wm::kRButtonUp, 0, pf::MakePointLParam(5, 5));
    ASSERT_EQ(pf::test::ShownPopups().size(), 2u);
    for (const pf::MenuItem& item : pf::test::ShownPopups()[1].items)
        if (item.id == 32997) {
            EXPECT_NE(item.flags & pf::kMenuGrayed, 0u);
        }
}

// What a user meets on the page: the tree in preorder (children indented),
// the selected node, the title line and the editor's text.
struct PageState {
    std::vector<std::string> tree;
    int selected = -1;
    std::string title;
    std::string text;
    bool operator==(const PageState&) const = default;
};

PageState StateOf(ScriptView& page) {
    PageState state;
    CTreeView& tree = page.Tree();
    for (pf::TreeItem item = GetTreeRoot(tree); item != 0; item = GetTreeNextPreorder(tree, item)) {
        int depth = 0;
        for (pf::TreeItem up = tree.GetParentItem(item); up != 0; up = tree.GetParentItem(up))
            ++depth;
        state.tree.push_back(std::string(static_cast<size_t>(depth) * 2, ' ') +
                             tree.GetItemText(item));
    }
    if (ScriptTreeItem* node = page.GetSelectedNode()) state.selected = node->kind;
    state.title = page.TitleText();
    state.text = page.Editor().GetWindowText();
    return state;
}

std::ostream& operator<<(std::ostream& out, const PageState& state) {
    for (const std::string& line : state.tree) out << line << "\n";
    return out << "selected " << state.selected << ", title '" << state.title << "', text '"
               << state.text << "'";
}

// A map with scripts (the declarations, a procedure, an act and a state
// script of the primary workflow) saved, then opened as the program starts
// with it: its Scripts page has never been shown.
class NeverShownScriptsPage : public apptest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Start("");
        CQuarvinDoc* doc = FirstDoc();
        ASSERT_NE(doc, nullptr);
        WfBusProcess& process = *doc->GetProcess();
        auto* primary =
            dynamic_cast<WfWorkflow*>(process.FindComponent(process.GetPrimaryWorkflowId()));
        ASSERT_NE(primary, nullptr);
        FSM* machine = primary->GetMachine();
        m_act = machine->FirstAct();
        primary->SetProcScript(0, m_act, kActScript);
        primary->SetProcScript(1, machine->FirstState(), kStateScript);
        process.GetDeclarations().Assign("Dim Total As Integer\r\n");
        process.GetProcedures()[0].Assign(kProcedure);
        m_path = m_dir + "/scripts.ztm";
        pf::PromptScript script;
        script.AnswerFile(m_path);
        ASSERT_TRUE(doc->DoSave({}, true));
        Reopen();
    }
    void Reopen() {
        Start(m_path);
        ASSERT_NE(FirstDoc(), nullptr);
        ASSERT_EQ(Tabs().GetCurrentTab(), CQuarvinView::kMapTab);
        ASSERT_NE(Page(), nullptr);
        ASSERT_FALSE(Page()->IsWindowVisible());
    }
    ScriptView* Page() { return Tabs().GetScriptsPage(); }
    WfWorkflow* Primary() {
        return dynamic_cast<WfWorkflow*>(Process().FindComponent(Process().GetPrimaryWorkflowId()));
    }
    // The page a view shown at once fills for the process as it is now.
    PageState FilledAtOnce() {
        pf::Window frame;
        frame.CreateTopLevel("Scripts", pf::Rect{0, 0, 760, 420}, pf::ws::kVisible);
        ScriptView view;
        view.Create(&frame, 1, pf::Rect{0, 0, 760, 420}, pf::ws::kChild | pf::ws::kVisible);
        view.SetBusinessProcess(&Process());
        PageState state = StateOf(view);
        view.DestroyWindow();
        frame.DestroyWindow();
        return state;
    }

    static constexpr const char* kActScript =
        "Sub Act()\r\n  Dim x As Integer\r\n  x = 1\r\nEnd Sub\r\n";
    static constexpr const char* kStateScript = "Sub State()\r\n  Beep\r\nEnd Sub\r\n";
    static constexpr const char* kProcedure = "Sub Calc()\r\n  Dim n As Integer\r\nEnd Sub\r\n";
    std::string m_path;
    uint8_t m_act = 0;
};

TEST_F(NeverShownScriptsPage, EachWayOfShowingItShowsTheTreeAndTheText) {
    struct Row {
        const char* name;
        void (*show)(CQuarvinView& tabs);
    };
    const Row rows[] = {
        {"its tab clicked",
         [](CQuarvinView& tabs) {
             const int x =
                 CTabView::kBorderWidth + CQuarvinView::kScriptsTab * CQuarvinView::kTabWidth + 20;
             EXPECT_TRUE(pf::test::ClickAt(tabs, pf::Point{x, 8}));
         }},
        {"Next Tab twice from the map",
         [](CQuarvinView& tabs) {
             tabs.OnCmdMsg(CTabView::kNextTab, nullptr);
             tabs.OnCmdMsg(CTabView::kNextTab, nullptr);
         }},
        {"selected by a command",
         [](CQuarvinView& tabs) { tabs.SelectTab(CQuarvinView::kScriptsTab); }},
        {"shown by the toolkit",
         [](CQuarvinView& tabs) { tabs.GetScriptsPage()->ShowWindow(pf::sw::kShow); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reopen();
        row.show(Tabs());
        pf::PumpEvents();
        ASSERT_TRUE(Page()->IsWindowVisible());
        // Filled as it showed, not only when this test reads it.
        EXPECT_FALSE(Page()->IsFillPending());
        const PageState shown = StateOf(*Page());
        EXPECT_EQ(shown, FilledAtOnce());
        // The root selected, its text the process's scripts joined.
        EXPECT_EQ(shown.selected, ScriptTreeItem::kProcess);
        EXPECT_NE(shown.text.find(kActScript), std::string::npos) << shown;
        EXPECT_NE(shown.text.find(kProcedure), std::string::npos) << shown;
        EXPECT_NE(Page()->FindNode(ScriptTreeItem::kAct, Primary(), m_act), nullptr);
        // The editor and the buttons stand where the page lays them out.
        EXPECT_GT(Page()->Editor().GetWindowRect().Width(), 100);
        EXPECT_TRUE(Page()->NewButton().IsWindowVisible());
    }
}

// Go To of the error list on a script error: the page, never shown, has
// the erring script selected and the caret on its line, whether the tabbed
// view brings it to the front or the page is asked while still hidden.
TEST_F(NeverShownScriptsPage, GoToFromTheErrorListSelectsTheScriptAndItsLine) {
    struct Row {
        const char* name;
        bool viaTabs;
        int tab;
    };
    const Row rows[] = {
        {"the error list's Go To", true, CQuarvinView::kScriptsTab},
        {"the page asked while hidden", false, CQuarvinView::kMapTab},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Reopen();
        LinkError error(CQuarvinView::kScriptErrorCode, Primary(), 1, 0);
        error.SetSection(0);  // the act scripts
        error.SetScriptKey(m_act);
        error.SetLine(3);
        pf::PromptScript script;
        if (row.viaTabs)
            Tabs().GoToError(&error);
        else
            Page()->GoToError(error);
        EXPECT_TRUE(script.Boxes().empty()) << "the script was found";
        EXPECT_EQ(Tabs().GetCurrentTab(), row.tab);
        ScriptTreeItem* node = Page()->GetSelectedNode();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->kind, ScriptTreeItem::kAct);
        EXPECT_EQ(node->owner, Primary());
        EXPECT_EQ(Page()->Editor().GetWindowText(), kActScript);
        int start = -1;
        int end = -1;
        Page()->Editor().GetSel(start, end);
        EXPECT_EQ(start, Page()->Editor().LineIndex(2));
        EXPECT_EQ(start, end);
    }
}

// A save, a check's commit and the close, with the page never shown:
// nothing is stored from an editor that never held a script, so every
// script is kept, and nothing is asked.
TEST_F(NeverShownScriptsPage, ASaveAndTheCloseKeepEveryScript) {
    CQuarvinDoc* doc = FirstDoc();
    // The commit a check asks for first.
    doc->UpdateAllViews(nullptr, ScriptView::kHintCommitFirst);
    EXPECT_EQ(Process().IsModified(), 0);
    {
        pf::PromptScript script;
        ASSERT_TRUE(doc->DoSave(m_path, true));
        EXPECT_TRUE(script.Boxes().empty());
    }
    EXPECT_TRUE(Page()->IsFillPending()) << "a save needs nothing of the page";
    {
        pf::PromptScript script;
        EXPECT_TRUE(doc->SaveModified());
        EXPECT_TRUE(script.Boxes().empty()) << "nothing changed, nothing asked";
    }
    Reopen();
    EXPECT_STREQ(Primary()->GetProcScript(0, m_act)->GetText(), kActScript);
    EXPECT_STREQ(Primary()->GetProcScript(1, Primary()->GetMachine()->FirstState())->GetText(),
                 kStateScript);
    EXPECT_STREQ(Process().GetProcedures()[0].GetText(), kProcedure);
    EXPECT_STREQ(Process().GetDeclarations().GetText(), "Dim Total As Integer\r\n");
}

// Changes and their hints before the page is first shown: the first show
// reflects the process as it is then, the hints' refreshes included.
TEST_F(NeverShownScriptsPage, HintsBeforeTheFirstShowAreCoveredByIt) {
    CQuarvinDoc* doc = FirstDoc();
    Process().SetName("Orders");
    doc->UpdateAllViews(nullptr, CQuarvinView::kHintProcessChanged);
    Primary()->SetProcScript(0, m_act, "");
    doc->UpdateAllViews(nullptr, 4);   // a deletion's refresh
    doc->UpdateAllViews(nullptr, 15);  // every kind of refresh
    doc->UpdateAllViews(nullptr, ScriptView::kHintCommitFirst);
    EXPECT_TRUE(Page()->IsFillPending());
    Tabs().SelectTab(CQuarvinView::kScriptsTab);
    const PageState shown = StateOf(*Page());
    EXPECT_EQ(shown, FilledAtOnce());
    ASSERT_FALSE(shown.tree.empty());
    EXPECT_EQ(shown.tree.front(), "Orders");
    EXPECT_EQ(Page()->FindNode(ScriptTreeItem::kAct, Primary(), m_act), nullptr);
    EXPECT_EQ(shown.text.find(kActScript), std::string::npos);
    EXPECT_NE(shown.text.find(kStateScript), std::string::npos);
}

}  // namespace
