// The tool box's "Other..." command: the component the application's
// dialog answers becomes the view's placing tool, under its own tool
// command for the first ten and under "Other..." for the rest; no answer
// keeps the tool.
#include <gtest/gtest.h>

#include <string>

#include "MODEL/AppOptions.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfMolecule.h"
#include "ToolDoubles.h"
#include "ViewDoubles.h"
#include "foundation/UndoOperations.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/PlacingTools.h"
#include "mapview/ProcessUndo.h"
#include "platform/CmdTarget.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"
#include "shapes/MapIcon.h"

using namespace viewtest;
namespace t = pf::test;

namespace {

// Components whose choice in the dialog is scripted.
class ChoosingComponents : public tooltest::Components {
public:
    int32_t ChooseComponent(pf::Window* parent) override {
        ++asked;
        askedParent = parent;
        return answer;
    }
    int32_t answer = -1;
    int asked = 0;
    pf::Window* askedParent = nullptr;
};

class OtherComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetAppOptions().KeepTools = 0;
        frame.CreateTopLevel("Map", pf::Rect{0, 0, 440, 340}, pf::ws::kVisible);
        views.view = &view;
        for (int i = 0; i < 12; ++i) {
            const std::string name = "Part" + std::to_string(i);
            components.Add(name.c_str(), (name + "\n" + name + "\nTip").c_str());
        }
        MapViewParts parts;
        parts.process = &process;
        parts.registry = &registry;
        parts.undo = &undo;
        parts.sheets = &sheets;
        parts.components = &components;
        view.SetParts(parts);
        ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{0, 0, 400, 300}, pf::ws::kVisible));
        view.OnInitialUpdate();
    }
    void TearDown() override { undo.Reset(); }
    bool Checked(int id) {
        pf::CmdUI ui(id);
        view.OnCmdMsg(id, &ui);
        return ui.GetCheck() == 1;
    }

    pf::Window frame;
    WfBusProcess process{nullptr, "Orders", nullptr};
    MapShapeRegistry registry{&process};
    ViewsOfDocument views;
    ProcessUndo processUndo{&process};
    UndoMgr undo{&views, &processUndo};
    tooltest::AnsweringSheets sheets;
    ChoosingComponents components;  // outlives the nodes made of them
    tooltest::MenuView view;
};

TEST_F(OtherComponentTest, TheChosenComponentBecomesThePlacingTool) {
    struct Case {
        int32_t answer;
        int command;    // the tool command checked afterwards
        int32_t index;  // of the icon tool; -1 for the pointer
    };
    const Case cases[] = {
        {2, 40002, 2},
        {10, 40100, 10},
        {11, 40100, 11},
        {-1, MapView::kPointerTool, -1},
        {12, MapView::kPointerTool, -1},  // past the list: nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        view.OnCmdMsg(MapView::kPointerTool, nullptr);
        components.answer = c.answer;
        const int before = components.asked;
        EXPECT_TRUE(view.OnCmdMsg(MapView::kOtherComponentTool, nullptr));
        EXPECT_EQ(components.asked, before + 1);
        EXPECT_EQ(components.askedParent, &view) << "the view is the dialog's parent";
        EXPECT_EQ(view.GetToolCommand(), c.command);
        EXPECT_TRUE(Checked(c.command));
        auto* tool = dynamic_cast<IconTool*>(view.GetCurrentTool());
        if (c.index < 0) {
            EXPECT_EQ(tool, nullptr);
        } else {
            ASSERT_NE(tool, nullptr);
            EXPECT_EQ(tool->GetIndex(), c.index);
        }
    }
}

// The link mode (the link tool kept over the current tool) ends with a
// chosen component, as with every other tool; a dialog left without a
// choice keeps it.
TEST_F(OtherComponentTest, AChosenComponentEndsTheLinkMode) {
    struct Case {
        int32_t answer;
        bool overlayKept;
    };
    for (const Case& c : {Case{2, false}, Case{11, false}, Case{-1, true}}) {
        SCOPED_TRACE(c.answer);
        view.OnCmdMsg(MapView::kNormalLink, nullptr);
        ASSERT_NE(view.GetOverlayTool(), nullptr) << "the link mode is on";
        components.answer = c.answer;
        view.OnCmdMsg(MapView::kOtherComponentTool, nullptr);
        EXPECT_EQ(view.GetOverlayTool() != nullptr, c.overlayKept);
        EXPECT_EQ(view.IsOverlayActive() && !c.overlayKept, false);
    }
    // Placed with the chosen tool: the press goes to the component tool,
    // not to a link tool left over it.
    view.OnCmdMsg(MapView::kNormalLink, nullptr);
    components.answer = 3;
    view.OnCmdMsg(MapView::kOtherComponentTool, nullptr);
    t::MouseDown(view, pf::Point{200, 150});
    t::MouseUp(view, pf::Point{200, 150});
    auto* icon = dynamic_cast<MapIcon*>(view.GetLastPressedShape());
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetNode()->GetInterface(), components.list[3].get());
}

TEST_F(OtherComponentTest, TheOtherToolPlacesItsComponent) {
    components.answer = 11;
    view.OnCmdMsg(MapView::kOtherComponentTool, nullptr);
    t::MouseDown(view, pf::Point{200, 150});
    t::MouseUp(view, pf::Point{200, 150});
    auto* icon = dynamic_cast<MapIcon*>(view.GetLastPressedShape());
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(icon->GetNode(), nullptr);
    EXPECT_EQ(icon->GetNode()->GetInterface(), components.list[11].get());
}

}  // namespace
