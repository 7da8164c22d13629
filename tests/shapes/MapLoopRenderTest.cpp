// Renders of a workflow loop, phased, iconic and selected, with its labels
// and cycle times, written as PNG files into pictures/ of the test's build
// folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "LoopFixture.h"

using namespace looptest;

namespace {

using MapLoopRender = LoopFixture;

void DrawAll(LoopView& view, MapLoop& loop) {
    view.dc->FillRect(pf::Rect{0, 0, 600, 400}, view.background.GetPlatformBrush());
    loop.Draw(&view.port, nullptr);
    std::vector<MapShape*> labels;
    loop.CollectDeferred(labels);
    for (MapShape* label : labels) label->Draw(&view.port, nullptr);
}

int NonWhite(LoopView& view) {
    int n = 0;
    for (int32_t y = 0; y < 400; ++y)
        for (int32_t x = 0; x < 600; ++x)
            if (view.Pixel(x, y) != 0xFFFFFF) ++n;
    return n;
}

TEST_F(MapLoopRender, PhasedIconicAndSelected) {
    std::filesystem::create_directories("pictures");
    workflow->GetCustomer().GetAllowedRoles().SetFromText("");
    process.GetDisplayOptions().CycleTimes = 3;
    workflow->GetConditions() = VString("Goods delivered complete and on time");
    workflow->SetPhaseColour(1, 4);
    workflow->SetPhasePattern(2, 3);
    workflow->SetPhaseColour(2, 8);
    workflow->SetFrame(1);
    MapLoop& loop = Make();
    loop.LayoutLabels(nullptr, MapLoop::kAllLabels, MapLoop::kAllLabels, MapLoop::kAllLabels, 0);

    DrawAll(view, loop);
    EXPECT_GT(NonWhite(view), 2000);
    ASSERT_TRUE(view.dc->SavePng("pictures/loop-phased.png"));

    Select(loop);
    DrawAll(view, loop);
    // The four handles in the corners of the bounds.
    VRectangle bounds;
    loop.GetBounds(&bounds, false);
    const pf::Rect b = bounds.GetRect();
    EXPECT_EQ(view.Pixel(b.left + 1, b.top + 1), 0u);
    EXPECT_EQ(view.Pixel(b.right - 2, b.bottom - 2), 0u);
    ASSERT_TRUE(view.dc->SavePng("pictures/loop-phased-selected.png"));
    loop.SetSelected(false, false);

    loop.SetDisplayMode(WfWorkflow::kIcon);
    workflow->SetIconBackground(11);
    loop.InvalidateSize();
    DrawAll(view, loop);
    ASSERT_TRUE(view.dc->SavePng("pictures/loop-iconic.png"));
    Select(loop);
    DrawAll(view, loop);
    ASSERT_TRUE(view.dc->SavePng("pictures/loop-iconic-selected.png"));
}

}  // namespace
