// The pages' own menus: every item of the five page menus is answered by
// its page or the shell while that page is shown, the map's popup on the
// empty map and its option sets, and the keys of the document's windows
// (text fields keep the keys that edit them).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfFreeText.h"
#include "app/MainFrame.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "app/common/FindReplaceDlg.h"
#include "dataforms/DataView.h"
#include "dataforms/FormsView.h"
#include "extlib/rdx/RdxGrid.h"
#include "MODEL/WfWorkflow.h"
#include "mapview/MapView.h"
#include "platform/CmdTarget.h"
#include "platform/Edit.h"
#include "platform/FileSystem.h"
#include "platform/MdiFrame.h"
#include "platform/Message.h"
#include "platform/StatusBar.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"
#include "protocol/SettingsView.h"
#include "script/views/ScriptEdit.h"
#include "script/views/ScriptView.h"

namespace {

class MenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-menus-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
        pf::test::ClearPopups();
    }
    void TearDown() override {
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        pf::SetMainWindow(nullptr);
        pf::test::ClearPopups();
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    void Start() {
        m_app = std::make_unique<CQuarvinApp>();
        ASSERT_TRUE(m_app->InitInstance());
    }
    pf::MdiFrame& Main() { return *dynamic_cast<pf::MdiFrame*>(m_app->GetMainWnd()); }
    CQuarvinView& Tabs() {
        pf::View* page = Main().MDIGetActive()->GetActiveView();
        auto* tabs = dynamic_cast<CQuarvinView*>(page->GetParent());
        if (tabs == nullptr) tabs = dynamic_cast<CQuarvinView*>(page);
        return *tabs;
    }
    CQuarvinDoc& Doc() { return *dynamic_cast<CQuarvinDoc*>(Tabs().GetDocument()); }
    // The command ids of a menu, its submenus included (the recent files
    // stand for themselves).
    static void Collect(const std::vector<pf::MenuItem>& items, std::vector<int>& ids) {
        for (const pf::MenuItem& item : items) {
            if (item.IsPopup()) {
                Collect(item.items, ids);
            } else if (!item.separator && item.id != pf::cmd::kFileMruFirst) {
                ids.push_back(item.id);
            }
        }
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
};

// The ids every page menu shares: File, Process, Window, Help and the bars.
std::vector<int> Shared() {
    return {57600, 57601, 57602, 57603, 57604, 57607, 57608, 57606, 57665, 32959, 59393,
            32847, 32848, 32849, 32829, 32821, 32850, 32851, 32852, 57650, 57651, 57649,
            57666, 57667, 57664};
}

struct PageMenu {
    const char* page;
    int tab;
    int menu;
    std::vector<int> own;  // beyond the shared ones
    // Items whose page commands are not built yet (the page's own work).
    std::vector<int> notYet = {};
};

std::vector<PageMenu> PageMenus() {
    return {
        {"Map", 0, 185,
         {32771, 57643, 57635, 57634, 57637, 32810, 57642, 32824, 32822, 32826, 32792, 32975,
          32969, 32968, 32797, 32798, 32799, 32938, 32939, 32794, 32795, 32832, 32796, 33040,
          32800, 32801, 32802, 32804, 32803, 32807, 32882, 32883, 32885, 32886, 32887, 32888,
          32819, 32853}},
        {"Data", 1, 188,
         {57643, 57635, 57634, 57637, 57636, 32825, 57641, 32824, 32822, 32836, 32837, 32985,
          32987, 32986, 32843, 32845, 33024, 32844}},
        {"Scripts", 2, 187,
         {57643, 57635, 57634, 57637, 57642, 57636, 32825, 57641, 32824, 32822, 32985, 32987,
          32986, 32840, 32841, 32842, 32919, 33052, 33053}},
        {"Protocol", 3, 315,
         {57643, 57635, 57634, 57637, 32810, 57636, 32825, 57641, 32824, 32822, 32985, 32987,
          32986, 33013, 33043, 33030, 33028}},
        {"Fields", 4, 186,
         {57643, 57635, 57634, 57637, 32810, 57636, 32825, 57642, 32824, 32822, 32836, 32837,
          32985, 32987, 32986, 32833, 32834, 32835, 32952, 32953, 32954, 32955, 32956, 32957}},
    };
}

TEST_F(MenusTest, EveryItemOfEachPageMenuIsAnsweredWhileItsPageIsShown) {
    Start();
    for (const PageMenu& page : PageMenus()) {
        Tabs().SelectTab(page.tab);
        const pf::Menu* shown = Main().GetMenu();
        ASSERT_NE(shown, nullptr) << page.page;
        EXPECT_EQ(shown->id.number, page.menu) << page.page;
        std::vector<int> ids;
        Collect(shown->items, ids);
        std::vector<int> wanted = Shared();
        wanted.insert(wanted.end(), page.own.begin(), page.own.end());
        std::sort(ids.begin(), ids.end());
        std::sort(wanted.begin(), wanted.end());
        // The Test items stand only when the protocol walker is loaded.
        std::erase_if(ids, [](int id) { return id == 33055 || id == 33056; });
        EXPECT_EQ(ids, wanted) << page.page << " menu " << page.menu;
        for (int id : ids) {
            if (std::find(page.notYet.begin(), page.notYet.end(), id) != page.notYet.end()) {
                continue;
            }
            pf::CmdUI ui(id);
            EXPECT_TRUE(Main().RouteCommand(id, &ui))
                << page.page << " page leaves " << id << " unanswered";
        }
    }
}

TEST_F(MenusTest, TheMapMenuKeepsItsViewMenuAndOptionsWhereTheViewLooksForThem) {
    const pf::Menu* map = pf::FindMenu(pf::ResId(185));
    ASSERT_NE(map, nullptr);
    ASSERT_GT(map->items.size(), MapView::kViewMenuPosition);
    const pf::MenuItem& view = map->items[MapView::kViewMenuPosition];
    EXPECT_EQ(view.text, "&View");
    ASSERT_GT(view.items.size(), MapView::kViewOptionsPosition);
    EXPECT_EQ(view.items[MapView::kViewOptionsPosition].text, "O&ptions");
    // The tool commands come before Keep Tools, the last item of Tools.
    const pf::MenuItem& tools = map->items[4];
    EXPECT_EQ(tools.text, "&Tools");
    ASSERT_FALSE(tools.items.empty());
    EXPECT_EQ(tools.items.back().id, 32819);
    const pf::Menu* popup = pf::FindMenu(pf::ResId(MapView::kMapPopupMenu));
    ASSERT_NE(popup, nullptr);
    ASSERT_FALSE(popup->items.empty());
    EXPECT_EQ(popup->items[0].text, "BP");
    ASSERT_GT(popup->items[0].items.size(), MapView::kPopupOptionsPosition);
    EXPECT_EQ(popup->items[0].items[MapView::kPopupOptionsPosition].text, "Opt&ions");
}

TEST_F(MenusTest, TheOptionsSubmenuListsTheSetsWhenTheMenuIsUpdated) {
    Start();
    AppOptions& options = m_app->GetModel()->Options();
    struct Case {
        const char* what;
        int listed;
        size_t items;
    };
    const Case cases[] = {{"two model sets", 2, 3}, {"twelve sets", 12, 10}, {"none", 0, 1}};
    for (const Case& c : cases) {
        options.ClearOptionSetNames();
        for (int i = 0; i < c.listed; ++i)
            options.AddOptionSetName(("Set " + std::to_string(i + 1)).c_str());
        Main().UpdateMenuItems();
        const pf::MenuItem& sub = Main().GetMenu()->items[2].items[4];
        ASSERT_EQ(sub.items.size(), c.items) << c.what;
        EXPECT_EQ(sub.items[0].text.rfind("&1  ", 0), 0u) << c.what;
        EXPECT_NE(sub.items[0].flags & pf::kMenuChecked, 0u) << c.what;
        // The bar shows what the menu holds.
        const pf::MenuItemState first = Main().GetMenuItemState(MapView::kFirstOptionSet);
        EXPECT_TRUE(first.exists) << c.what;
        EXPECT_EQ(first.text, sub.items[0].text) << c.what;
        EXPECT_EQ(first.check, 1) << c.what;
        if (c.items == 10) {
            EXPECT_EQ(sub.items[9].text, "Mo&re Options...");
            EXPECT_EQ(sub.items[9].id, MapView::kMoreOptions);
            EXPECT_TRUE(Main().GetMenuItemState(MapView::kMoreOptions).exists);
        } else {
            EXPECT_FALSE(Main().GetMenuItemState(MapView::kMoreOptions).exists) << c.what;
        }
    }
}

TEST_F(MenusTest, ARightClickOnTheEmptyMapShowsTheMapPopupAndRunsTheChoice) {
    Start();
    WfBusProcess* process = Doc().GetProcess();
    auto* text = new WfFreeText("Stock", WfComponent::kFreeText);
    process->AddNewComponent(text);
    text->SetPosition(120, 120);
    text->SetWidth(150);
    text->SetHeight(60);
    MapView* map = Tabs().GetMapPage();
    ASSERT_NE(map, nullptr);
    map->OnUpdate(nullptr, 0, nullptr);
    std::vector<MapShape*> selection;
    map->GetSelection(selection);
    ASSERT_TRUE(selection.empty());
    // Nothing selected and nothing to undo: the editing items are grayed,
    // and Select All runs from the popup.
    pf::test::AnswerPopup(57642);
    ASSERT_TRUE(pf::test::ClickAt(*map, pf::Point{520, 420}, 0, true));
    ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
    const pf::MenuItem& popup = pf::test::ShownPopups().front();
    EXPECT_EQ(popup.text, "BP");
    struct Row {
        int id;
        bool grayed;
    };
    for (const Row& r : {Row{57643, true}, Row{57635, true}, Row{57634, true},
                         Row{32810, true}, Row{57642, false}, Row{32895, false}}) {
        bool found = false;
        for (const pf::MenuItem& item : popup.items) {
            if (item.id != r.id) continue;
            found = true;
            EXPECT_EQ((item.flags & pf::kMenuGrayed) != 0, r.grayed) << r.id;
        }
        EXPECT_TRUE(found) << r.id;
    }
    const pf::MenuItem& sets = popup.items[MapView::kPopupOptionsPosition];
    ASSERT_FALSE(sets.items.empty());
    EXPECT_EQ(sets.items[0].text.rfind("&1  ", 0), 0u);
    EXPECT_NE(sets.items[0].flags & pf::kMenuChecked, 0u);
    map->GetSelection(selection);
    EXPECT_FALSE(selection.empty()) << "Select All ran from the popup";
}

TEST_F(MenusTest, AfterAnEditThePopupOffersItsUndoWithoutTheKey) {
    Start();
    MapView* map = Tabs().GetMapPage();
    ASSERT_NE(map, nullptr);
    // Place a workflow, then open the popup far from it.
    ASSERT_TRUE(Main().ExecuteCommand(MapView::kWorkflowTool));
    ASSERT_TRUE(pf::test::ClickAt(*map, pf::Point{200, 150}));
    pf::test::AnswerPopup(0);
    ASSERT_TRUE(pf::test::ClickAt(*map, pf::Point{560, 440}, 0, true));
    ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
    const pf::MenuItem& undo = pf::test::ShownPopups().front().items[0];
    EXPECT_EQ(undo.id, 57643);
    EXPECT_EQ(undo.flags & pf::kMenuGrayed, 0u);
    EXPECT_EQ(undo.text.find('\t'), std::string::npos) << undo.text;
    EXPECT_EQ(undo.text.rfind("&Undo", 0), 0u) << undo.text;
}

TEST_F(MenusTest, TheMenuKeysRunTheirCommandsOnTheMap) {
    Start();
    WfBusProcess* process = Doc().GetProcess();
    MapView* map = Tabs().GetMapPage();
    ASSERT_NE(map, nullptr);
    pf::test::SetFocus(*map);
    std::vector<MapShape*> selection;
    ASSERT_TRUE(pf::test::PressKey('A', pf::mk::kControl));
    map->GetSelection(selection);
    EXPECT_FALSE(selection.empty()) << "Ctrl+A selects all";
    const int zoom = map->GetZoomLevel();
    ASSERT_TRUE(pf::test::PressKey(pf::vk::kF1 + 6));  // F7
    EXPECT_EQ(map->GetZoomLevel(), zoom + 1);
    ASSERT_TRUE(pf::test::PressKey(pf::vk::kF1 + 7, pf::mk::kShift));  // Shift+F8
    EXPECT_EQ(map->GetZoomLevel(), zoom);
    (void)process;
}

TEST_F(MenusTest, TheScriptEditorKeepsTheKeysThatEditItsText) {
    Start();
    Tabs().SelectTab(2);
    ScriptView* scripts = Tabs().GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    ScriptEdit& editor = scripts->Editor();
    if (!editor.IsWindowEnabled()) GTEST_SKIP() << "no script is open on a new map";
    ASSERT_TRUE(pf::test::SetFocus(editor));
    pf::test::PressKey('A', pf::mk::kControl);
    ASSERT_TRUE(pf::test::Type("abcd"));
    pf::test::PressKey(pf::vk::kHome);
    pf::test::PressKey(pf::vk::kDelete);
    pf::test::PressKey(pf::vk::kEnd);
    pf::test::PressKey(pf::vk::kBack);
    EXPECT_EQ(editor.GetWindowText(), "bc");
    pf::test::PressKey('A', pf::mk::kControl);
    ASSERT_TRUE(pf::test::Type("x+y"));
    EXPECT_EQ(editor.GetWindowText(), "x+y") << "Ctrl+A selected the editor's text";
}

}  // namespace

namespace {

TEST_F(MenusTest, EachPageMenuRendersWithItsMenusOpen) {
    Start();
    const char* names[] = {"map", "data", "scripts", "protocol", "fields"};
    for (int i = 0; i < 5; ++i) {
        Tabs().SelectTab(i);
        EXPECT_TRUE(pf::test::SaveMenusImage(
            Main(), std::string(QUARVIN_TEST_OUTPUT) + "menus-" + names[i] + ".png"))
            << names[i];
    }
}

}  // namespace

namespace {

TEST_F(MenusTest, TheDataCellEditorKeepsTheKeysThatEditItsText) {
    Start();
    Tabs().SelectTab(1);
    DataView* data = Tabs().GetDataPage();
    ASSERT_NE(data, nullptr);
    data->OnViewAll();
    WfBusProcess* process = Doc().GetProcess();
    WfWorkflow* primary = nullptr;
    for (int32_t i = 0; i < process->GetComponentCount() && primary == nullptr; ++i) {
        primary = dynamic_cast<WfWorkflow*>(process->GetComponentAt(i));
    }
    ASSERT_NE(primary, nullptr);
    DataTreeNode* node = data->FindNode(primary);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(pf::test::ClickItem(data->Tree(), node->item));
    auto& grid = *static_cast<rdx::RdxGrid*>(data->List().GetWindow());
    const pf::Rect r = grid.CellRect(DataView::kColName, 0);
    const pf::Point middle{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    pf::test::ClickAt(grid, middle);
    if (data->List().GetCellWindow(DataView::kColName, 0) == nullptr)
        pf::test::ClickAt(grid, middle);
    auto* editor = dynamic_cast<pf::Edit*>(data->List().GetCellWindow(DataView::kColName, 0));
    ASSERT_NE(editor, nullptr) << "the blank row's name cell opens its editor";
    ASSERT_TRUE(pf::test::SetFocus(*editor));
    ASSERT_TRUE(pf::test::Type("abcd"));
    pf::test::PressKey(pf::vk::kHome);
    pf::test::PressKey(pf::vk::kDelete);
    pf::test::PressKey(pf::vk::kEnd);
    pf::test::PressKey(pf::vk::kBack);
    EXPECT_EQ(editor->GetWindowText(), "bc");
    // Ctrl+A is the menus' Select All elsewhere; here it selects the text.
    pf::test::PressKey('A', pf::mk::kControl);
    ASSERT_TRUE(pf::test::Type("x+y"));
    EXPECT_EQ(editor->GetWindowText(), "x+y");
}

}  // namespace

namespace {

// Without the protocol walker there is nothing to test: the fields and
// protocol menus lose their "&Test..." items; the other menus stay as their
// resources have them.
TEST_F(MenusTest, WithoutTheWalkerTheTestItemsAreRemovedNotGrayed) {
    Start();
    ASSERT_TRUE(Doc().GetProcess() != nullptr);
    for (int id : {185, 187, 188}) {
        const pf::Menu* menu = m_app->GetFrameMenu(id);
        ASSERT_NE(menu, nullptr) << id;
        EXPECT_TRUE(*menu == *pf::FindMenu(pf::ResId(id))) << id;
    }
    const std::pair<int, int> removed[] = {{186, CQuarvinApp::kFieldsTest},
                                           {315, CQuarvinApp::kProtocolTest}};
    for (auto [menuId, test] : removed) {
        std::vector<int> ids;
        Collect(m_app->GetFrameMenu(menuId)->items, ids);
        EXPECT_EQ(std::count(ids.begin(), ids.end(), test), 0) << menuId;
        std::vector<int> resource;
        Collect(pf::FindMenu(pf::ResId(menuId))->items, resource);
        EXPECT_EQ(std::count(resource.begin(), resource.end(), test), 1) << menuId;
        EXPECT_EQ(resource.size(), ids.size() + 1) << menuId;
    }
    // The page's menu on the frame is the application's.
    Tabs().SelectTab(4);
    EXPECT_FALSE(Main().GetMenuItemState(CQuarvinApp::kFieldsTest).exists);
    Tabs().SelectTab(3);
    EXPECT_FALSE(Main().GetMenuItemState(CQuarvinApp::kProtocolTest).exists);
}

// A highlighted menu item shows its prompt in the status bar (the menu's
// hover), a popup item shows nothing, and the bar says "Ready" again once
// the menu closes.
TEST_F(MenusTest, AHighlightedMenuItemShowsItsPromptUntilTheMenuCloses) {
    Start();
    auto& main = dynamic_cast<CMainFrame&>(Main());
    pf::StatusBar* status = main.GetStatusBar();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetPaneText(0), "Ready");
    struct Case {
        int id;
        const char* prompt;
    };
    const Case cases[] = {
        {57600, "Create a new map"},
        {32959, "Show or hide the toolbars"},
        {32800, "Select, move and resize objects"},
        {32887, "Draw exception links with straight lines"},
        {32822, "Set general specifications for selected object"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(pf::test::HoverMenuItem(main, c.id)) << c.id;
        EXPECT_EQ(status->GetPaneText(0), c.prompt) << c.id;
    }
    ASSERT_TRUE(pf::test::CloseMenus(main));
    EXPECT_EQ(status->GetPaneText(0), "Ready");
    // The frame's menu-select message for a popup item and for the end.
    main.SendMessage(pf::wm::kMenuSelect, pf::MakeWParam(0, pf::MdiFrame::kMenuPopup), 0);
    EXPECT_EQ(status->GetPaneText(0), "");
    main.SendMessage(pf::wm::kMenuSelect, pf::MakeWParam(32911, 0), 0);
    EXPECT_EQ(status->GetPaneText(0), "Modify text.");
    main.SendMessage(pf::wm::kMenuSelect, pf::MakeWParam(0, pf::MdiFrame::kMenuClosed), 0);
    EXPECT_EQ(status->GetPaneText(0), "Ready");
}

// Every item of the page menus has a prompt, the shapes' popups have the
// status texts the map's commands give them (the flow, join, title and
// conditional items have none), and the tool box buttons have tips.
TEST_F(MenusTest, EveryMenuCommandHasAPromptAndEveryButtonATip) {
    for (int id : {185, 186, 187, 188, 315}) {
        const pf::Menu* menu = pf::FindMenu(pf::ResId(id));
        ASSERT_NE(menu, nullptr) << id;
        std::vector<int> ids;
        Collect(menu->items, ids);
        for (int command : ids) {
            EXPECT_FALSE(pf::MdiFrame::CommandPrompt(command).empty())
                << "menu " << id << " item " << command;
        }
    }
    const std::pair<int, const char*> popups[] = {
        {32911, "Modify text."},          {32912, "Text style information."},
        {32906, "Link general information."}, {33041, "Link act data information."},
        {32905, "Link styles information."},  {32910, "Label style information."},
        {32874, "General Information"},   {32876, "Colors and Font"},
        {32889, "Input General Workflow Information."}, {32890, "Input Workflow Cycle Times."},
        {32891, "Input Workflow Follow Ups."}, {32893, "Input Workflow Styles."},
        {32929, "Rendezvous general information."}, {32951, "Group general information."},
        {32946, "Group style information."},
        {32822, "Set general specifications for selected object\nProperties"},
        {32900, "Change this link to squared lines\nSquared Lines"},
        {32901, "Change this link to free lines\nFree Lines"},
        {32902, "Change this link to curved lines\nCurved Lines"},
        {32903, "Show Origin link label."}, {32904, "Show Target link label."},
        {32949, "Hide this label."},        {32966, "Show all workflow labels."},
        {32967, "Hide all workflow labels."}, {32937, "Show Conditions of Satisfaction."},
        {32923, "Show Workflow Title."},    {32924, "Show Workflow Customer."},
        {32925, "Show Workflow Performer."}, {32926, "Show Workflow Observers."},
        {32941, "Expand this group."},      {32942, "Collapse this group."},
        {32873, "Cancels this menu."},
    };
    EXPECT_EQ(std::size(popups), 32u);
    for (auto [id, text] : popups) EXPECT_EQ(pf::LoadString(id), text) << id;
    // The tool box's tips come after the line feed; the link buttons have
    // none.
    const std::pair<int, const char*> tips[] = {
        {32800, "Pointer"},    {32801, "Workflow"},       {32802, "Conditional"},
        {32803, "Splitter"},   {32804, "Rendezvous"},     {32807, "Annotated Text"},
    };
    for (auto [id, tip] : tips) {
        const std::string text = pf::LoadString(id);
        ASSERT_NE(text.find('\n'), std::string::npos) << id;
        EXPECT_EQ(text.substr(text.find('\n') + 1), tip) << id;
    }
    for (int id : {33044, 33045}) EXPECT_EQ(pf::LoadString(id).find('\n'), std::string::npos);
}

// The Tools menu marks the current tool alone: the tools are one group, and
// an item that is not checked carries no mark (no empty box either).
TEST_F(MenusTest, TheToolsMenuMarksTheCurrentToolAlone) {
    Start();
    const int tools[] = {32800, 32801, 32802, 32804, 32803, 32807, 32882, 32883,
                         32885, 32886, 32887, 32888};
    for (int chosen : {32801, 32887, 32800}) {
        ASSERT_TRUE(Main().ExecuteCommand(chosen)) << chosen;
        m_app->OnIdle();
        for (int id : tools) {
            const pf::MenuItemState state = Main().GetMenuItemState(id);
            ASSERT_TRUE(state.exists) << id;
            EXPECT_EQ(state.check, id == chosen ? 1 : 0) << chosen << " " << id;
            EXPECT_EQ(state.checkable, id == chosen) << chosen << " " << id;
        }
    }
}

// The "&Window" menu lists the open maps, numbered, the active one
// checked; choosing one activates it; past nine, "&More Windows...".
TEST_F(MenusTest, TheWindowMenuListsTheOpenMapsAndActivatesTheChosenOne) {
    Start();
    m_app->OnFileNew();
    m_app->OnIdle();
    std::vector<pf::MdiChild*> frames = Main().GetChildFrames();
    ASSERT_EQ(frames.size(), 2u);
    std::vector<std::string> texts = Main().GetWindowListTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "&1 " + frames[0]->GetWindowText());
    EXPECT_EQ(texts[1], "&2 " + frames[1]->GetWindowText());
    EXPECT_NE(texts[0], texts[1]);
    EXPECT_EQ(Main().GetWindowListChecked(), 1);
    // Through the menu: highlighted it prompts, chosen it activates.
    ASSERT_TRUE(pf::test::HoverMenuItem(Main(), pf::MdiFrame::kFirstChildWindow));
    EXPECT_EQ(Main().GetMessageText(), "Activate this window");
    pf::test::CloseMenus(Main());
    ASSERT_TRUE(Main().ExecuteCommand(pf::MdiFrame::kFirstChildWindow));
    EXPECT_EQ(Main().MDIGetActive(), frames[0]);
    m_app->OnIdle();
    EXPECT_EQ(Main().GetWindowListChecked(), 0);
    pf::CmdUI ui(pf::MdiFrame::kFirstChildWindow + 1);
    Main().UpdateCommand(ui);
    EXPECT_EQ(ui.GetCheck(), 0);
    EXPECT_FALSE(Main().ExecuteCommand(pf::MdiFrame::kMoreWindows));
    for (int i = 0; i < 8; ++i) m_app->OnFileNew();
    m_app->OnIdle();
    texts = Main().GetWindowListTexts();
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[8].substr(0, 3), "&9 ");
    EXPECT_EQ(texts[9], "&More Windows...");
    pf::CmdUI more(pf::MdiFrame::kMoreWindows);
    Main().UpdateCommand(more);
    EXPECT_TRUE(more.IsEnabled());
}

}  // namespace

namespace {

bool Open(FindReplaceDlg* dialog) {
    return dialog != nullptr && dialog->IsWindow();
}

// One Find dialog at a time: activating another page closes the Find or
// Replace dialog a page has open.
TEST_F(MenusTest, ActivatingAnotherPageClosesThePagesFindDialog) {
    Start();
    Tabs().SelectTab(2);
    ScriptView* scripts = Tabs().GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    if (!Main().ExecuteCommand(ScriptView::kCmdFind)) GTEST_SKIP() << "no script to search";
    ASSERT_TRUE(Open(scripts->GetFindDialog()));
    Tabs().SelectTab(1);
    EXPECT_FALSE(Open(scripts->GetFindDialog()));
    DataView* data = Tabs().GetDataPage();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(Main().ExecuteCommand(57636));
    ASSERT_TRUE(Open(data->GetFindDialog()));
    // The map page closes it as well.
    Tabs().SelectTab(0);
    EXPECT_FALSE(Open(data->GetFindDialog()));
}

void SetField(FindReplaceDlg& dialog, int id, const std::string& text) {
    pf::Window* field = dialog.GetDlgItem(id);
    ASSERT_NE(field, nullptr);
    pf::test::SetText(*field, text);
}

void Press(FindReplaceDlg& dialog, int id) {
    pf::Window* button = dialog.GetDlgItem(id);
    ASSERT_NE(button, nullptr);
    pf::test::Click(*button);
}

// One find text for the whole program: what was searched for on one page
// is what the Find and Replace dialogs of every other page offer, with the
// letter case and the replacement, in every open map.
TEST_F(MenusTest, WhatOnePageSearchedForIsOfferedByEveryPagesDialog) {
    Start();
    // Searched for on the Scripts page, with Match Case: nothing is found.
    Tabs().SelectTab(CQuarvinView::kScriptsTab);
    ScriptView* scripts = Tabs().GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    scripts->Editor().SetSel(0, 0);
    ASSERT_TRUE(Main().ExecuteCommand(ScriptView::kCmdFind));
    ASSERT_TRUE(Open(scripts->GetFindDialog()));
    SetField(*scripts->GetFindDialog(), findreplace::kFindWhat, "Zq7 Nowhere");
    Press(*scripts->GetFindDialog(), findreplace::kMatchCase);
    {
        pf::PromptScript prompts;
        prompts.Answer(pf::IDOK);  // "Finished searching for 'Zq7 Nowhere'."
        Press(*scripts->GetFindDialog(), pf::dlgid::kOk);
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_NE(prompts.Boxes()[0].request.text.find("Zq7 Nowhere"), std::string::npos);
    }
    // The protocol page's Find offers it, Match Case checked.
    Tabs().SelectTab(CQuarvinView::kProtocolTab);
    SettingsView* protocol = Tabs().GetProtocolPage();
    ASSERT_NE(protocol, nullptr);
    ASSERT_TRUE(Main().ExecuteCommand(SettingsView::kCmdFind));
    ASSERT_TRUE(Open(protocol->GetFindDialog()));
    EXPECT_EQ(protocol->GetFindDialog()->GetFindString(), "Zq7 Nowhere");
    EXPECT_TRUE(protocol->GetFindDialog()->MatchCase());
    // A Replace on the data page keeps its texts for the others: a new text,
    // a replacement and the letter case off.
    Tabs().SelectTab(CQuarvinView::kDataTab);
    DataView* data = Tabs().GetDataPage();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(Main().ExecuteCommand(DataView::kCmdReplace));
    ASSERT_TRUE(Open(data->GetFindDialog()));
    EXPECT_EQ(data->GetFindDialog()->GetFindString(), "Zq7 Nowhere");
    EXPECT_TRUE(data->GetFindDialog()->MatchCase());
    SetField(*data->GetFindDialog(), findreplace::kFindWhat, "Yx8 Absent");
    SetField(*data->GetFindDialog(), findreplace::kReplaceWith, "Other");
    Press(*data->GetFindDialog(), findreplace::kMatchCase);
    Press(*data->GetFindDialog(), findreplace::kReplace);
    // The Scripts page's Replace offers both texts and the case off.
    Tabs().SelectTab(CQuarvinView::kScriptsTab);
    scripts->Editor().SetSel(0, 0);
    ASSERT_TRUE(Main().ExecuteCommand(ScriptView::kCmdReplace));
    ASSERT_TRUE(Open(scripts->GetFindDialog()));
    EXPECT_EQ(scripts->GetFindDialog()->GetFindString(), "Yx8 Absent");
    EXPECT_EQ(scripts->GetFindDialog()->GetReplaceString(), "Other");
    EXPECT_FALSE(scripts->GetFindDialog()->MatchCase());
    // The Fields page's Find, with no field selected, offers it too.
    Tabs().SelectTab(CQuarvinView::kFieldsTab);
    FormsView* fields = Tabs().GetFieldsPage();
    ASSERT_NE(fields, nullptr);
    fields->OpenFind();
    ASSERT_TRUE(Open(fields->GetFindDialog()));
    EXPECT_EQ(fields->GetFindDialog()->GetFindString(), "Yx8 Absent");
    // And so does the data page of a second map.
    CQuarvinView* first = &Tabs();
    m_app->OnFileNew();
    ASSERT_NE(&Tabs(), first);
    Tabs().SelectTab(CQuarvinView::kDataTab);
    ASSERT_TRUE(Main().ExecuteCommand(DataView::kCmdFind));
    ASSERT_TRUE(Open(Tabs().GetDataPage()->GetFindDialog()));
    EXPECT_EQ(Tabs().GetDataPage()->GetFindDialog()->GetFindString(), "Yx8 Absent");
}

}  // namespace
