// The map page of an opened map: the document's tabbed view hands the map
// view its registry and undo manager, and the view shows one shape per
// component of the map that it has a shape for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "AppFixture.h"
#include "MODEL/WfFreeText.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "mapview/ToolBox.h"
#include "mapview/ToolPaletteButton.h"
#include "platform/FileSystem.h"
#include "platform/MdiFrame.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"

namespace {

class MapPageTest : public apptest::AppFixture {};

TEST_F(MapPageTest, AnOpenedMapShowsItsShapesOnTheMapPage) {
    Start("");
    CQuarvinDoc* doc = FirstDoc();
    ASSERT_NE(doc, nullptr);
    WfBusProcess* process = doc->GetProcess();
    for (int i = 0; i < 3; ++i) {
        auto* text = new WfFreeText(i == 1 ? "Orders wait here for the clerk." : "Stock",
                                    WfComponent::kFreeText);
        process->AddNewComponent(text);
        text->SetPosition(static_cast<int16_t>(120 + 180 * i), 120);
        text->SetWidth(150);
        text->SetHeight(60);
        text->SetBorder(1);
    }
    const std::string path = m_dir + "/texts.ztm";
    {
        pf::PromptScript script;
        script.AnswerFile(path);
        ASSERT_TRUE(doc->DoSave({}, true));
    }
    Start(path);
    doc = FirstDoc();
    ASSERT_NE(doc, nullptr);
    CQuarvinView* tabs = TabsOf(doc);
    ASSERT_NE(tabs, nullptr);
    MapView* map = tabs->GetMapPage();
    ASSERT_NE(map, nullptr);
    // The three texts, the primary workflow and its five labels.
    WfBusProcess* opened = doc->GetProcess();
    EXPECT_EQ(opened->GetComponentCount(), 9);
    EXPECT_EQ(map->GetShapes().size(), 9u);
    EXPECT_EQ(tabs->GetShapeRegistry()->GetCount(), 9);
    for (int32_t i = 0; i < opened->GetComponentCount(); ++i)
        EXPECT_NE(map->FindShapeForObject(opened->GetComponentAt(i), false), nullptr) << i;
    EXPECT_EQ(map->GetUndoMgr(), tabs->GetUndoManager());
    EXPECT_EQ(tabs->GetShapeRegistry()->GetMapView(), map);
    EXPECT_EQ(m_app->OpenMapViewCount(), 1);
    EXPECT_EQ(doc->GetProcess()->IsModified(), 0);
    map->UpdateWindow();
    EXPECT_TRUE(pf::test::SaveImage(*m_app->GetMainWnd(), QUARVIN_TEST_OUTPUT "map-page.png"));
}

TEST_F(MapPageTest, AUserPlacesAWorkflowWithTheToolBoxAndUndoesIt) {
    Start("");
    CQuarvinDoc* doc = FirstDoc();
    ASSERT_NE(doc, nullptr);
    MapView* map = TabsOf(doc)->GetMapPage();
    ASSERT_NE(map, nullptr);
    CToolBox* box = map->GetToolBox();
    ASSERT_NE(box, nullptr) << "the tool box stands beside the map page";
    ToolPaletteButton* workflowButton = nullptr;
    for (ToolPaletteButton* button : box->GetButtons())
        if (button->GetCommand() == MapView::kWorkflowTool) workflowButton = button;
    ASSERT_NE(workflowButton, nullptr);
    WfBusProcess* process = doc->GetProcess();
    const int32_t before = process->GetComponentCount();
    ASSERT_TRUE(pf::test::Click(*workflowButton));
    EXPECT_EQ(map->GetToolCommand(), MapView::kWorkflowTool);
    ASSERT_TRUE(pf::test::ClickAt(*map, pf::Point{300, 200}));
    // The workflow and its five labels; the tool goes back to the pointer.
    EXPECT_EQ(process->GetComponentCount(), before + 6);
    EXPECT_EQ(map->GetShapes().size(), static_cast<size_t>(before + 6));
    EXPECT_EQ(process->IsModified(), 1);
    EXPECT_EQ(map->GetToolCommand(), MapView::kPointerTool);
    map->UpdateWindow();
    EXPECT_TRUE(pf::test::SaveImage(*m_app->GetMainWnd(), QUARVIN_TEST_OUTPUT "map-placed.png"));
    map->OnEditUndo();  // Edit > Undo
    EXPECT_EQ(process->GetComponentCount(), before);
}

// The settings written so far, all files of the settings folder together.
std::string SettingsText(const std::string& folder) {
    std::string text;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        text.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return text;
}

// The window's place in its parent's client area.
pf::Rect PlaceInParent(pf::Window& window) {
    pf::Rect r = window.GetWindowRect();
    window.GetParent()->ScreenToClient(r);
    return r;
}

TEST_F(MapPageTest, TheToolBoxOnTheRightStaysAtTheRightEdgeAndTheSideIsWrittenAtTheDrop) {
    Start("");
    CQuarvinView* tabs = TabsOf(FirstDoc());
    MapView* map = tabs->GetMapPage();
    CToolBox* box = map->GetToolBox();
    ASSERT_NE(box, nullptr);
    const int origin = PlaceInParent(*box).left;
    const int indent = PlaceInParent(*map).left;
    ASSERT_GT(indent, origin) << "the map starts right of the box";
    // Dragged by its background to the tab view's right edge.
    const pf::Rect area = tabs->GetWindowRect();
    const pf::Point press{10, 140};
    pf::test::MouseDown(*box, press);
    pf::Point target{area.right - 20, area.top + 50};
    box->ScreenToClient(target);
    pf::test::MouseMove(*box, target);
    pf::test::MouseUp(*box, target);
    ASSERT_EQ(box->GetSide(), 1);
    EXPECT_NE(SettingsText(m_dir).find("ToolBoxPos=Right"), std::string::npos)
        << "the side waits for the end of the program";

    const auto rightEdge = [&] { return tabs->GetClientRect().right - PlaceInParent(*box).left; };
    EXPECT_EQ(PlaceInParent(*map).left, origin);
    // The window grows: the box keeps its distance to the right edge, the
    // map its place at the left.
    pf::Rect main = Main().GetWindowRect();
    Main().MoveWindow(pf::Rect{main.left, main.top, main.right + 150, main.bottom + 60});
    EXPECT_EQ(rightEdge(), CToolBox::kWidth + origin) << "the box stayed inside the map";
    EXPECT_EQ(PlaceInParent(*map).left, origin);
    EXPECT_LE(PlaceInParent(*map).right, PlaceInParent(*box).left);
    // Another page and the Map tab again.
    tabs->SelectTab(CQuarvinView::kDataTab);
    tabs->SelectTab(CQuarvinView::kMapTab);
    EXPECT_EQ(PlaceInParent(*map).left, origin) << "the map went back to its indent";

    // The next start has the box on the right, and the map at the left edge.
    Start("");
    tabs = TabsOf(FirstDoc());
    map = tabs->GetMapPage();
    box = map->GetToolBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetSide(), 1);
    EXPECT_EQ(PlaceInParent(*map).left, origin);
    EXPECT_EQ(rightEdge(), CToolBox::kWidth + origin);
}

}  // namespace
