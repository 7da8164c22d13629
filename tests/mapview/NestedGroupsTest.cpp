// A map of groups nested one in the other, each holding the group before it
// and a workflow (not the workflow's name), as a map read from a file gives
// them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "platform/DC.h"
#include "platform/Window.h"
#include "shapes/MapShape.h"

namespace {

// The name of a node: the label its shape brings along.
MapShape* NameOf(MapView& view, WfComponent* node) {
    MapShape* shape = view.FindShapeForObject(node, false);
    if (shape == nullptr) return nullptr;
    std::vector<MapShape*> labels;
    shape->CollectDeferred(labels);
    return labels.empty() ? nullptr : labels.front();
}

// The frames of twenty levels reach past the top of the map, so the open
// pushes the outermost back in with everything inside it; the names of the
// workflows inside must come along (they stayed behind, and the icons were
// drawn far below them or out of sight).
TEST(NestedGroups, TheNamesOfTheWorkflowsInsideStayWithTheirIcons) {
    std::filesystem::create_directories("pictures");
    pf::Window frame;
    frame.CreateTopLevel("Map", pf::Rect{0, 0, 980, 500}, pf::ws::kVisible);
    WfBusProcess process(nullptr, "Nested", nullptr);
    auto* primary = static_cast<WfWorkflow*>(process.GetComponentAt(0));
    primary->SetPosition(60, 420);
    auto* alone = new WfWorkflow(&process);
    process.AddNewComponent(alone);
    alone->SetPosition(300, 420);
    constexpr int kLevels = 20;
    std::vector<WfWorkflow*> workflows;
    WfGroup* inner = nullptr;
    for (int level = 0; level < kLevels; ++level) {
        auto* workflow = new WfWorkflow(&process);
        process.AddNewComponent(workflow);
        workflow->SetPosition(static_cast<int16_t>(100 + level * 40), 100);
        workflows.push_back(workflow);
        auto* group = new WfGroup("");
        process.AddNewComponent(group);
        VOrdCollect members;
        if (inner != nullptr) members.Add(inner);
        members.Add(workflow);
        group->SetMembers(members);
        inner = group;
    }

    MapShapeRegistry registry(&process);
    UndoMgr undo(nullptr, nullptr);
    MapView view;
    MapViewParts parts;
    parts.process = &process;
    parts.registry = &registry;
    parts.undo = &undo;
    view.SetParts(parts);
    ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{0, 0, 960, 480}, pf::ws::kVisible));
    view.OnInitialUpdate();
    view.ScrollToPosition(pf::Point{0, 0});
    auto dc = pf::DC::CreateImage(960, 480);
    view.DrawLevel(*dc);
    EXPECT_TRUE(dc->SavePng("pictures/nested-groups.png"));

    // The frame was pushed down into the map.
    EXPECT_GT(workflows.front()->GetY(), 100);
    // Where the name of a workflow outside every group lies from it.
    MapShape* aloneName = NameOf(view, alone);
    ASSERT_NE(aloneName, nullptr);
    const int32_t below = aloneName->GetModel()->GetY() - alone->GetY();
    for (size_t i = 0; i < workflows.size(); ++i) {
        MapShape* name = NameOf(view, workflows[i]);
        ASSERT_NE(name, nullptr) << i;
        EXPECT_EQ(name->GetModel()->GetX(), workflows[i]->GetX()) << "workflow " << i;
        EXPECT_EQ(name->GetModel()->GetY() - workflows[i]->GetY(), below) << "workflow " << i;
    }
    view.ReleaseShapes();
}

// Sixty frames round a workflow near each side of the map are wider than
// the map: the open keeps the left edge in, and fitting the frames again
// leaves everything where it is (each fit pushed the frame, with all it
// holds, from one edge of the map to the other).
TEST(NestedGroups, AFrameWiderThanTheMapKeepsItsLeftEdgeInAndStaysPut) {
    pf::Window frame;
    frame.CreateTopLevel("Map", pf::Rect{0, 0, 980, 500}, pf::ws::kVisible);
    WfBusProcess process(nullptr, "Wide", nullptr);
    static_cast<WfWorkflow*>(process.GetComponentAt(0))->SetPosition(60, 420);
    std::vector<WfWorkflow*> workflows;
    WfGroup* inner = nullptr;
    for (int level = 0; level < 60; ++level) {
        auto* workflow = new WfWorkflow(&process);
        process.AddNewComponent(workflow);
        workflow->SetPosition(level == 1 ? 16300 : static_cast<int16_t>(200 + level * 40), 1000);
        workflows.push_back(workflow);
        auto* group = new WfGroup("");
        process.AddNewComponent(group);
        VOrdCollect members;
        if (inner != nullptr) members.Add(inner);
        members.Add(workflow);
        group->SetMembers(members);
        inner = group;
    }
    MapShapeRegistry registry(&process);
    UndoMgr undo(nullptr, nullptr);
    MapView view;
    MapViewParts parts;
    parts.process = &process;
    parts.registry = &registry;
    parts.undo = &undo;
    view.SetParts(parts);
    ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{0, 0, 960, 480}, pf::ws::kVisible));
    view.OnInitialUpdate();
    auto dc = pf::DC::CreateImage(960, 480);
    view.DrawLevel(*dc);

    MapShape* outer = view.FindShapeForObject(inner, false);
    ASSERT_NE(outer, nullptr);
    VRectangle bounds;
    outer->GetBounds(&bounds, false);
    VRectangle extent;
    view.GetMapExtent(&extent);
    ASSERT_GT(bounds.GetRect().Width(), extent.GetRect().Width());
    EXPECT_GE(bounds.GetRect().left, 0);
    std::vector<int32_t> placed;
    for (WfWorkflow* workflow : workflows) placed.push_back(workflow->GetX());
    for (int round = 0; round < 3; ++round) {
        // A member's size changed: its frames are fitted again.
        view.FindShapeForObject(workflows[static_cast<size_t>(round)], false)->InvalidateSize();
        view.DrawLevel(*dc);
        std::vector<int32_t> now;
        for (WfWorkflow* workflow : workflows) now.push_back(workflow->GetX());
        EXPECT_EQ(now, placed) << "fit " << round;
    }
    view.ReleaseShapes();
}

}  // namespace
