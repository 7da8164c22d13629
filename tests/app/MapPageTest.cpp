// The map page of an opened map: the document's tabbed view hands the map
// view its registry and undo manager, and the view shows one shape per
// component of the map that it has a shape for.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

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

}  // namespace
