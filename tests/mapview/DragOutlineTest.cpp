// The outlines of a dragged selection in a window that shows only part of
// it: the outlines and erasures of what lies outside the window are left
// out, which must leave nothing behind. Shapes sit inside, across and just
// past the window's right and bottom edges; after a drop, with or without
// the window scrolled during the drag, the window shows what a fresh
// repaint of it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EditingDoubles.h"
#include "MODEL/WfWorkflow.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapTool.h"
#include "platform/Gdi.h"
#include "platform/TestDriver.h"

using namespace edittest;
namespace t = pf::test;

namespace {

// About the right and bottom edges of the map window's client area.
constexpr int kEdgeX = 600, kEdgeY = 480;

struct Picture {
    std::vector<pf::ColorRef> pixels;
    int width = 0, height = 0;
    pf::ColorRef At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Picture Grab(MapView& view) {
    Picture p;
    EXPECT_TRUE(t::RenderPixels(view, p.pixels, p.width, p.height));
    return p;
}

// The pixels of the area (0, 0, w, h) that differ, as "x,y" (at most ten).
std::vector<std::string> Differences(const Picture& a, const Picture& b, int w, int h) {
    std::vector<std::string> out;
    for (int y = 0; y < h && out.size() < 10; ++y)
        for (int x = 0; x < w && out.size() < 10; ++x)
            if (a.At(x, y) != b.At(x, y))
                out.push_back(std::to_string(x) + "," + std::to_string(y));
    return out;
}

// Workflows, texts and the links between them around the window's right
// and bottom edges: inside, across, just outside, far outside.
void Fill(OpenMap& map) {
    auto* a = map.Place(new WfWorkflow("Orders", &map.process), kEdgeX - 200, kEdgeY - 150);
    auto* b = map.Place(new WfWorkflow("Across", &map.process), kEdgeX - 10, kEdgeY - 100);
    auto* c = map.Place(new WfWorkflow("Beyond", &map.process), kEdgeX + 70, kEdgeY - 160);
    auto* d = map.Place(new WfWorkflow("Below", &map.process), kEdgeX - 300, kEdgeY + 40);
    auto* e = map.Place(new WfWorkflow("Corner", &map.process), kEdgeX + 150, kEdgeY + 120);
    AddText(map, "note across", kEdgeX - 220, kEdgeY - 5);
    AddText(map, "note past", kEdgeX + 58, kEdgeY - 50);
    AddText(map, "note far", kEdgeX + 200, kEdgeY + 100);
    map.Open();
    map.Join(a, b);
    map.Join(b, c);
    map.Join(a, d);
    map.Join(d, e);
    map.Join(c, e);
}

class DragOutline : public ::testing::Test {
protected:
    void SetUp() override {
        Fill(map);
        const pf::Rect client = map.view.GetClientRect();
        width = client.Width();
        height = client.Height();
        ASSERT_GT(width, kEdgeX - 60);
        ASSERT_GT(height, kEdgeY - 60);
        map.Command(mapcmd::kCmdSelectAll);
        map.view.UpdateWindow();
    }
    // The window after the drop against the same window drawn afresh.
    void ExpectNothingLeftBehind() {
        map.view.UpdateWindow();
        const Picture dropped = Grab(map.view);
        map.view.Invalidate(true);
        map.view.UpdateWindow();
        const Picture fresh = Grab(map.view);
        EXPECT_EQ(Differences(dropped, fresh, width, height), std::vector<std::string>{});
    }
    OpenMap map{"Map"};
    int width = 0, height = 0;
};

// On the body of the text across the bottom edge.
constexpr pf::Point kPress{kEdgeX - 250, kEdgeY - 12};

TEST_F(DragOutline, ADropLeavesNothingOfTheOutlinesInsideOrOutsideTheWindow) {
    MapView& view = map.view;
    const pf::Point press{kPress.x, std::min(kPress.y, height - 4)};
    t::MouseDown(view, press);
    ASSERT_TRUE(view.GetCurrentTool()->IsDragging());
    // Right and down, then back up and to the left: shapes cross the edges
    // both ways while they are dragged.
    for (const pf::Point& d : {pf::Point{10, 2}, pf::Point{40, 3}, pf::Point{70, 3},
                               pf::Point{30, -30}, pf::Point{-20, -50}, pf::Point{5, -20}})
        t::MouseMove(view, pf::Point{press.x + d.x, press.y + d.y}, pf::mk::kLButton);
    t::MouseUp(view, pf::Point{press.x + 5, press.y - 20});
    ExpectNothingLeftBehind();
}

TEST_F(DragOutline, ADragThatScrollsTheWindowLeavesNothingBehindAtTheDrop) {
    MapView& view = map.view;
    const pf::Point press{kPress.x, std::min(kPress.y, height - 4)};
    t::MouseDown(view, press);
    ASSERT_TRUE(view.GetCurrentTool()->IsDragging());
    t::MouseMove(view, pf::Point{press.x + 10, press.y - 5}, pf::mk::kLButton);
    // Past the right edge: the view scrolls while the selection is dragged.
    t::MouseMove(view, pf::Point{width + 4, press.y - 10}, pf::mk::kLButton);
    t::MouseMove(view, pf::Point{width + 30, press.y - 12}, pf::mk::kLButton);
    ASSERT_GT(view.GetScrollPosition().x, 0);
    t::MouseMove(view, pf::Point{press.x + 40, press.y - 30}, pf::mk::kLButton);
    t::MouseUp(view, pf::Point{press.x + 40, press.y - 30});
    ExpectNothingLeftBehind();
}

}  // namespace
