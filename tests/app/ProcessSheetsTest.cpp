// The Process menu's Definition and Roles commands in the running program:
// a change applied in either sheet makes closing the map ask to save it,
// the definition sheet reopens on the page last shown, and the data page's
// Properties on the process opens the definition sheet.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "MODEL/RoleTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/MainFrame.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "app/common/CTreeView.h"
#include "dataforms/DataView.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapView.h"
#include "pages/BPGeneral.h"
#include "pages/BPRolePages.h"
#include "pages/WorkflowGeneralPage.h"
#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "platform/View.h"
#include "script/views/ScriptView.h"

namespace {

// Opens the property sheets of a running app by menu command and checks what their OK or Cancel
// leaves in the process, the tabbed view and the trees. Command is the common route: it queues a
// hook that acts inside the sheet, executes the menu command and makes sure that the hook was
// used. AsksToSaveOnClose then closes the map's window and reports whether the question came, so
// it has to be the last step of a test. All tests work on the one new map that the app opens at
// its start.
class ProcessSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-sheets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Set before the app is built, since the settings folder and the program folder are taken
        // up during its start.
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
        m_app = std::make_unique<CQuarvinApp>();
        ASSERT_TRUE(m_app->InitInstance());
    }
    void TearDown() override {
        // A test that stopped early may leave a hook in the queue, where it would catch the first
        // dialog of the next test.
        pf::test::ClearModalHooks();
        if (m_app) {
            // Clears the modified mark of every open map first, so that the exit has no changes to
            // ask about while nobody is there to answer.
            for (pf::Document* d : m_app->GetDocuments())
                if (auto* doc = dynamic_cast<CQuarvinDoc*>(d)) doc->GetProcess()->SetModified(0, 0);
            m_app->ExitInstance();
            m_app.reset();
        }
        pf::SetMainWindow(nullptr);
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    CMainFrame& Main() { return *dynamic_cast<CMainFrame*>(m_app->GetMainWnd()); }
    // Works from the active view, which may be a page of the tabbed view or the tabbed view
    // itself. It needs an open map window, so it cannot be used after AsksToSaveOnClose.
    CQuarvinView& Tabs() {
        pf::View* page = Main().MDIGetActive()->GetActiveView();
        auto* tabs = dynamic_cast<CQuarvinView*>(page->GetParent());
        return tabs != nullptr ? *tabs : *dynamic_cast<CQuarvinView*>(page);
    }
    CQuarvinDoc& Doc() { return *dynamic_cast<CQuarvinDoc*>(Tabs().GetDocument()); }
    // Runs the command with `act` inside the sheet it opens.
    void Command(int id, std::function<void(pf::PropertySheet&)> act) {
        // Queued before the command because the sheet runs inside ExecuteCommand. The action is
        // captured by value, so a hook that is never used does not refer to a parameter that is
        // gone.
        pf::test::OnNextModal(
            [act](pf::Dialog& dialog) { act(dynamic_cast<pf::PropertySheet&>(dialog)); });
        EXPECT_TRUE(Main().ExecuteCommand(id));
        // Fails when the command opened no dialog, in which case nothing in act was checked
        // either.
        EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    }
    // Closing the map's window asks to save it: answered No.
    bool AsksToSaveOnClose() {
        // The script must exist before the close message is sent. The result is false with no
        // question, with more than one, or with another text; the title Qrvn1 fits only the first
        // map while it has not been saved.
        pf::PromptScript script;
        script.Answer(pf::IDNO);
        Tabs().GetParentFrame()->SendMessage(pf::wm::kClose);
        return script.Boxes().size() == 1 &&
               script.Boxes()[0].request.text == "Save changes to Qrvn1?";
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
};

TEST_F(ProcessSheetsTest, AChangedDefinitionAsksToBeSavedOnClose) {
    // Starts from an unmodified process, so that the mark found after the sheet was set by the
    // sheet's OK.
    Doc().GetProcess()->SetModified(0, 0);
    ASSERT_FALSE(Doc().IsModified());
    Command(CQuarvinView::kDefinition, [](pf::PropertySheet& sheet) {
        auto* page = dynamic_cast<BPGeneral*>(sheet.GetActivePage());
        ASSERT_NE(page, nullptr);
        pf::test::SetText(*pf::test::FindControl(*page, BPGeneral::kName), "Purchasing");
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(Doc().GetProcess()->GetName().Str(), "Purchasing");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(AsksToSaveOnClose());
}

TEST_F(ProcessSheetsTest, ANewRoleAsksToBeSavedOnClose) {
    Doc().GetProcess()->SetModified(0, 0);
    RoleTable* table = Doc().GetProcess()->GetRoleTable();
    // The count is taken relative to this one, so the test does not depend on how many roles a new
    // process brings along.
    const int32_t count = table->GetCount();
    Command(CQuarvinView::kRoles, [](pf::PropertySheet& sheet) {
        auto* page = dynamic_cast<BPRolesDlg*>(sheet.GetActivePage());
        ASSERT_NE(page, nullptr);
        // New opens a sheet of its own on top of this one. Its hook is queued inside the outer
        // hook, just before the click, and accepts the role as proposed.
        pf::test::OnNextModal([](pf::Dialog& inner) {
            dynamic_cast<pf::PropertySheet&>(inner).PressButton(pf::psbtn::kOk);
        });
        pf::test::Click(*pf::test::FindControl(*page, BPRolesDlg::kNew));
        // The second OK closes the roles sheet itself; the table is compared only after both
        // sheets have been accepted.
        sheet.PressButton(pf::psbtn::kOk);
    });
    EXPECT_EQ(table->GetCount(), count + 1);
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(AsksToSaveOnClose());
}

// The order of the rows matters, because plain Definition expects the page that the row before it
// left: Input leaves 2, so Definition opens at 2, and after Policy it opens at 1. Each sheet is
// closed with OK before the next command.
TEST_F(ProcessSheetsTest, TheDefinitionCommandsOpenTheirPagesAndDefinitionTheLastShown) {
    const struct {
        int command;
        int opened;
    } rows[] = {
        {CQuarvinView::kDefinitionInput, 2},   {CQuarvinView::kDefinition, 2},
        {CQuarvinView::kDefinitionPolicy, 1},  {CQuarvinView::kDefinition, 1},
        {CQuarvinView::kDefinitionGeneral, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        int opened = -1;
        Command(row.command, [&](pf::PropertySheet& sheet) {
            opened = sheet.GetActiveIndex();
            sheet.PressButton(pf::psbtn::kOk);
        });
        EXPECT_EQ(opened, row.opened);
        // The view must remember the page after the sheet is gone, since the next plain Definition
        // starts from this value.
        EXPECT_EQ(Tabs().GetDefinitionPage(), row.opened);
    }
}

TEST_F(ProcessSheetsTest, PropertiesOnTheMapWithNothingSelectedOpensTheDefinitionAtItsLastPage) {
    Tabs().SelectTab(CQuarvinView::kMapTab);
    auto* map = dynamic_cast<MapView*>(Tabs().GetCurrentPage());
    ASSERT_NE(map, nullptr);
    std::vector<MapShape*> selection;
    // The selection has to be empty for this case; the command is then about the process and not
    // about a shape.
    ASSERT_EQ(map->GetSelection(selection), 0);
    // Leaves page 1 behind on purpose: a sheet that simply opened at its first page would show 0
    // and fail below.
    Command(CQuarvinView::kDefinitionPolicy,
            [](pf::PropertySheet& sheet) { sheet.PressButton(pf::psbtn::kOk); });
    int opened = -1;
    Command(mapcmd::kCmdProperties, [&](pf::PropertySheet& sheet) {
        opened = sheet.GetActiveIndex();
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_EQ(opened, 1);  // Policy Document, the page last shown
}

TEST_F(ProcessSheetsTest, PropertiesOfTheDataPagesProcessOpensTheDefinitionSheet) {
    Tabs().SelectTab(CQuarvinView::kDataTab);
    DataView* data = Tabs().GetDataPage();
    ASSERT_NE(data, nullptr);
    // A null workflow asks for the node of the process itself, which the check of the node's
    // workflow pointer confirms below.
    DataTreeNode* processNode = data->FindNode(nullptr);
    ASSERT_NE(processNode, nullptr);
    ASSERT_TRUE(pf::test::ClickItem(data->Tree(), processNode->item));
    ASSERT_NE(data->GetSelectedNode(), nullptr);
    ASSERT_EQ(data->GetSelectedNode()->workflow, nullptr);
    bool opened = false;
    Command(DataView::kCmdProperties, [&](pf::PropertySheet& sheet) {
        // The class of the first page tells the definition sheet from a workflow's sheet, which
        // would show WfGeneralDlg here.
        opened = dynamic_cast<BPGeneral*>(sheet.GetActivePage()) != nullptr;
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_TRUE(opened);
}

TEST_F(ProcessSheetsTest, PropertiesOfAWorkflowOnTheDataPageOpensItsShapesSheet) {
    WfBusProcess* process = Doc().GetProcess();
    auto* primary =
        dynamic_cast<WfWorkflow*>(process->FindComponent(process->GetPrimaryWorkflowId()));
    ASSERT_NE(primary, nullptr);
    Tabs().SelectTab(CQuarvinView::kDataTab);
    DataView* data = Tabs().GetDataPage();
    // A workflow without data items shows in the tree when all are shown.
    EXPECT_TRUE(Main().ExecuteCommand(DataView::kCmdViewAll));
    // Looked up only after the command above, because before it the workflow may have no node in
    // the tree.
    DataTreeNode* node = data->FindNode(primary);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(pf::test::ClickItem(data->Tree(), node->item));
    bool opened = false;
    Command(DataView::kCmdProperties, [&](pf::PropertySheet& sheet) {
        opened = dynamic_cast<WfGeneralDlg*>(sheet.GetActivePage()) != nullptr;
        sheet.PressButton(pf::psbtn::kCancel);
    });
    EXPECT_TRUE(opened);
}

}  // namespace

namespace {

// The Scripts tree's root is the process: it takes the name given in the
// definition, whether the Scripts tab is shown while it is given or later.
TEST_F(ProcessSheetsTest, TheScriptsTreesRootFollowsTheProcessName) {
    ScriptView* scripts = Tabs().GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    // Renames through the sheet as a user would. Setting the name on the process directly would
    // not test that the sheet's OK reaches the tree.
    const auto rename = [&](const char* name) {
        Command(CQuarvinView::kDefinition, [name](pf::PropertySheet& sheet) {
            auto* page = dynamic_cast<BPGeneral*>(sheet.GetActivePage());
            ASSERT_NE(page, nullptr);
            pf::test::SetText(*pf::test::FindControl(*page, BPGeneral::kName), name);
            sheet.PressButton(pf::psbtn::kOk);
        });
    };
    // Asks the tree for its root at each call, so the answer stays right even when the tree was
    // built anew after a rename.
    const auto root = [&] { return scripts->Tree().GetItemText(GetTreeRoot(scripts->Tree())); };
    Tabs().SelectTab(CQuarvinView::kScriptsTab);
    ASSERT_EQ(root(), "Business Process");
    rename("Purchasing");
    EXPECT_EQ(root(), "Purchasing");
    EXPECT_EQ(scripts->TitleText(), "Purchasing");  // the root is the node shown
    // The second rename happens while the scripts are hidden, so the new name has to be there when
    // the tab comes back.
    Tabs().SelectTab(CQuarvinView::kMapTab);
    rename("Ordering");
    Tabs().SelectTab(CQuarvinView::kScriptsTab);
    EXPECT_EQ(root(), "Ordering");
    // A name that is blank gives the tree its own name back.
    rename("");
    EXPECT_EQ(root(), "Business Process");
}

}  // namespace
