// The window of a group: Expand to Window opens a child frame of the main
// frame with a map page of its own that shows the group's members and
// shares the document's shapes and undo; closing it gives the members back;
// closing the document's frame asks to save first and takes the group
// windows with it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "app/ChildFrame.h"
#include "app/GroupWindow.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "mapview/ToolBox.h"
#include "mapview/ToolPaletteButton.h"
#include "platform/FileSystem.h"
#include "platform/MdiFrame.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "platform/TestDriver.h"
#include "shapes/MapGroup.h"

namespace {

class GroupWindowTest : public apptest::AppFixture {
protected:
    std::vector<GroupFrame*> GroupFrames() const {
        std::vector<GroupFrame*> frames;
        for (pf::MdiChild* child : m_app->GetMainWnd()->GetChildFrames())
            if (auto* frame = dynamic_cast<GroupFrame*>(child)) frames.push_back(frame);
        return frames;
    }
    bool Run(int command) { return m_app->GetMainWnd()->ExecuteCommand(command); }

    // A map of three texts; the first two are grouped as "Stock room" and
    // collapsed into the group's icon.
    void OpenMapWithGroup() {
        Start("");
        CQuarvinDoc* doc = FirstDoc();
        ASSERT_NE(doc, nullptr);
        const char* names[] = {"Shelves", "Crates", "Loading bay"};
        for (int i = 0; i < 3; ++i) {
            auto* text = new WfFreeText(names[i], WfComponent::kFreeText);
            doc->GetProcess()->AddNewComponent(text);
            text->SetPosition(static_cast<int16_t>(120 + 180 * i), 320);
            text->SetWidth(150);
            text->SetHeight(60);
            text->SetBorder(1);
        }
        const std::string path = m_dir + "/stock.ztm";
        {
            pf::PromptScript script;
            script.AnswerFile(path);
            ASSERT_TRUE(doc->DoSave({}, true));
        }
        Start(path);
        doc = FirstDoc();
        ASSERT_NE(doc, nullptr);
        m_map = TabsOf(doc)->GetMapPage();
        ASSERT_NE(m_map, nullptr);
        std::vector<MapShape*> changed;
        m_members.clear();
        for (MapShape* shape : m_map->GetShapes()) {
            WfComponent* model = shape->GetModel();
            if (model != nullptr && model->GetType() == WfComponent::kFreeText &&
                m_members.size() < 2 && std::string(model->GetName().GetText()) != "Loading bay")
                m_members.push_back(shape);
        }
        ASSERT_EQ(m_members.size(), 2u);
        m_map->SetAllSelected(false);
        m_map->SelectShape(m_members[0], false, changed);
        m_map->SelectShape(m_members[1], true, changed);
        ASSERT_TRUE(Run(mapcmd::kCmdGroup));
        m_group = nullptr;
        for (MapShape* shape : m_map->GetShapes())
            if (auto* group = dynamic_cast<MapGroup*>(shape)) m_group = group;
        ASSERT_NE(m_group, nullptr);
        m_group->GetGroup()->SetName("Stock room");
        ASSERT_TRUE(Run(mapcmd::kCmdCollapse));
        m_map->SetAllSelected(false);
        m_map->SelectShape(m_group, false, changed);
    }

    // The group's window, and inside it the two members grouped as "Back
    // shelves", collapsed and opened to a window of its own.
    void OpenNestedWindows() {
        OpenMapWithGroup();
        CQuarvinDoc* doc = FirstDoc();
        EXPECT_TRUE(Run(mapcmd::kCmdExpandToWindow));
        EXPECT_EQ(GroupFrames().size(), 1u);
        if (GroupFrames().empty()) return;
        MapView* outer = GroupFrames().front()->GetGroupView()->GetMapPage();
        if (outer == nullptr) return;
        // Inside the window: the two members become a group of their own,
        // collapsed, and that group opens to a window too.
        std::vector<MapShape*> changed;
        outer->SetAllSelected(false);
        outer->SelectShape(m_members[0], false, changed);
        outer->SelectShape(m_members[1], true, changed);
        EXPECT_TRUE(Run(mapcmd::kCmdGroup));
        MapGroup* inner = nullptr;
        for (MapShape* shape : outer->GetShapes())
            if (auto* group = dynamic_cast<MapGroup*>(shape); group != nullptr && group != m_group)
                inner = group;
        if (inner == nullptr) return;
        inner->GetGroup()->SetName("Back shelves");
        EXPECT_TRUE(Run(mapcmd::kCmdCollapse));
        outer->SetAllSelected(false);
        outer->SelectShape(inner, false, changed);
        EXPECT_TRUE(Run(mapcmd::kCmdExpandToWindow));
        EXPECT_EQ(GroupFrames().size(), 2u);
        if (GroupFrames().size() != 2) return;
        MapView* innermost = GroupFrames().back()->GetGroupView()->GetMapPage();
        EXPECT_EQ(GroupFrames().back()->GetWindowText(), doc->GetTitle() + ":Back shelves");
        for (MapShape* member : m_members) EXPECT_EQ(member->GetView(), innermost);
    }

    MapView* m_map = nullptr;
    MapGroup* m_group = nullptr;
    std::vector<MapShape*> m_members;
};

bool Shows(MapView* view, MapShape* shape) {
    const auto& shapes = view->GetShapes();
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}

TEST_F(GroupWindowTest, ExpandToWindowShowsTheMembersInAFrameOfTheirOwn) {
    OpenMapWithGroup();
    CQuarvinDoc* doc = FirstDoc();
    CQuarvinView* tabs = TabsOf(doc);
    ASSERT_TRUE(Run(mapcmd::kCmdExpandToWindow));
    const std::vector<GroupFrame*> frames = GroupFrames();
    ASSERT_EQ(frames.size(), 1u);
    GroupFrame* frame = frames.front();
    GroupView* view = frame->GetGroupView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetTabCount(), 1) << "a group window has only the Map tab";
    MapView* page = view->GetMapPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(m_group->GetGroup()->GetState(), WfGroup::kInOwnWindow);
    for (MapShape* member : m_members) {
        EXPECT_TRUE(Shows(page, member));
        EXPECT_FALSE(Shows(m_map, member));
        EXPECT_EQ(member->GetView(), page);
    }
    // One registry and one undo manager per document; the window is no
    // open map of its own.
    EXPECT_EQ(page->GetRegistry(), m_map->GetRegistry());
    EXPECT_EQ(page->GetUndoMgr(), tabs->GetUndoManager());
    EXPECT_EQ(page->GetGroupWindowId(), m_group->GetModel()->GetId());
    EXPECT_EQ(m_app->OpenMapViewCount(), 1);
    EXPECT_EQ(frame->GetFrameIcon(), GroupFrame::kIcon);
    EXPECT_EQ(frame->GetWindowText(), doc->GetTitle() + ":Stock room");
    EXPECT_EQ(m_app->GetMainWnd()->MDIGetActive(), frame);
    // The map menu, whichever page the document's window shows.
    EXPECT_EQ(*m_app->GetMainWnd()->GetMenu(), *pf::FindMenu(CChildFrame::kMapMenu));
    // A second Expand to Window brings the same window forward.
    tabs->GetParentFrame()->MDIActivate();
    ASSERT_TRUE(Run(mapcmd::kCmdExpandToWindow));
    EXPECT_EQ(GroupFrames().size(), 1u);
    EXPECT_EQ(m_app->GetMainWnd()->MDIGetActive(), frame);
    page->UpdateWindow();
    EXPECT_TRUE(pf::test::SaveImage(*m_app->GetMainWnd(), QUARVIN_TEST_OUTPUT "group-window.png"));

    // Closing the window gives the members back to the document's map.
    frame->SendMessage(pf::wm::kClose);
    m_app->OnIdle();
    EXPECT_TRUE(GroupFrames().empty());
    EXPECT_NE(m_group->GetGroup()->GetState(), WfGroup::kInOwnWindow);
    for (MapShape* member : m_members) EXPECT_NE(member->GetView(), page);
    EXPECT_EQ(FirstDoc(), doc) << "the document stays with its own frame";
}

TEST_F(GroupWindowTest, AnEditInTheWindowIsAskedToBeSavedWhenTheMapsFrameCloses) {
    OpenMapWithGroup();
    CQuarvinDoc* doc = FirstDoc();
    ASSERT_TRUE(Run(mapcmd::kCmdExpandToWindow));
    ASSERT_EQ(GroupFrames().size(), 1u);
    MapView* page = GroupFrames().front()->GetGroupView()->GetMapPage();
    ASSERT_NE(page, nullptr);
    // A workflow placed with the window's tool box.
    CToolBox* box = page->GetToolBox();
    ASSERT_NE(box, nullptr);
    ToolPaletteButton* workflowButton = nullptr;
    for (ToolPaletteButton* button : box->GetButtons())
        if (button->GetCommand() == MapView::kWorkflowTool) workflowButton = button;
    ASSERT_NE(workflowButton, nullptr);
    const int32_t before = doc->GetProcess()->GetComponentCount();
    ASSERT_TRUE(pf::test::Click(*workflowButton));
    ASSERT_TRUE(pf::test::ClickAt(*page, pf::Point{260, 200}));
    ASSERT_GT(doc->GetProcess()->GetComponentCount(), before);
    EXPECT_TRUE(doc->IsModified());

    pf::MdiChild* mapFrame = TabsOf(doc)->GetParentFrame();
    {
        // Cancel keeps the map and its group window.
        pf::PromptScript script;
        script.Answer(pf::IDCANCEL);
        mapFrame->SendMessage(pf::wm::kClose);
        ASSERT_EQ(script.Boxes().size(), 1u) << "the map's own frame asks to save";
        EXPECT_EQ(script.Boxes()[0].request.text, "Save changes to stock.ztm?");
    }
    ASSERT_EQ(FirstDoc(), doc);
    ASSERT_EQ(GroupFrames().size(), 1u);
    {
        pf::PromptScript script;
        script.Answer(pf::IDNO);
        mapFrame->SendMessage(pf::wm::kClose);
        EXPECT_EQ(script.Boxes().size(), 1u);
    }
    m_app->OnIdle();
    EXPECT_TRUE(m_app->GetDocuments().empty());
    EXPECT_TRUE(m_app->GetMainWnd()->GetChildFrames().empty());
    EXPECT_EQ(m_app->OpenMapViewCount(), 0);
}

TEST_F(GroupWindowTest, AGroupWindowOpenedFromAGroupWindowClosesWithTheMapsFrame) {
    OpenNestedWindows();
    ASSERT_EQ(GroupFrames().size(), 2u);
    CQuarvinDoc* doc = FirstDoc();
    pf::MdiChild* mapFrame = TabsOf(doc)->GetParentFrame();
    {
        pf::PromptScript script;
        script.Answer(pf::IDNO);
        mapFrame->SendMessage(pf::wm::kClose);
        EXPECT_EQ(script.Boxes().size(), 1u);
    }
    m_app->OnIdle();
    EXPECT_TRUE(m_app->GetDocuments().empty());
    EXPECT_TRUE(m_app->GetMainWnd()->GetChildFrames().empty());
}

TEST_F(GroupWindowTest, ClosingTheOuterWindowClosesTheWindowOpenedFromIt) {
    OpenNestedWindows();
    ASSERT_EQ(GroupFrames().size(), 2u);
    CQuarvinDoc* doc = FirstDoc();
    GroupFrames().front()->SendMessage(pf::wm::kClose);
    m_app->OnIdle();
    EXPECT_TRUE(GroupFrames().empty());
    EXPECT_EQ(FirstDoc(), doc);
    // The outer group is back in its icon on the map, the members with it.
    EXPECT_EQ(m_group->GetView(), m_map);
    EXPECT_NE(m_group->GetGroup()->GetState(), WfGroup::kInOwnWindow);
    // The members wait inside the two collapsed groups, in no view.
    for (MapShape* member : m_members) EXPECT_EQ(member->GetView(), nullptr);
}

TEST_F(GroupWindowTest, ClosingTheProgramWithAGroupWindowOpenLeavesNothingBehind) {
    OpenMapWithGroup();
    ASSERT_TRUE(Run(mapcmd::kCmdExpandToWindow));
    ASSERT_EQ(GroupFrames().size(), 1u);
    // The program's end closes the documents with their frames in the
    // order they were made: the map's frame first.
    m_app->ExitInstance();
    EXPECT_TRUE(m_app->GetDocuments().empty());
    EXPECT_TRUE(m_app->GetMainWnd()->GetChildFrames().empty());
    m_app.reset();
}

}  // namespace
