// The outlines of a dragged selection in a window that shows only part of
// it: the outlines and erasures of what lies outside the window are left
// out, which must change no pixel. The same map is dragged the same way in
// a small window and in a large one; at every move and after the drop the
// small window shows exactly the large one's top left corner. Shapes sit
// inside, across and just past the windows' right and bottom edges, so an
// outline reaching past the area it is judged by shows as a difference.
// After a drop, with or without the window scrolled during the drag, the
// window shows what a fresh repaint of it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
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

// Workflows, texts and the links between them around a window's right and
// bottom edges (ex, ey): inside, across, just outside, far outside.
void Fill(OpenMap& map, int ex, int ey) {
    const auto at = [](int v) { return static_cast<int16_t>(v); };
    auto* a = map.Place(new WfWorkflow("Orders", &map.process), at(ex - 200), at(ey - 150));
    auto* b = map.Place(new WfWorkflow("Across", &map.process), at(ex - 10), at(ey - 100));
    auto* c = map.Place(new WfWorkflow("Beyond", &map.process), at(ex + 70), at(ey - 160));
    auto* d = map.Place(new WfWorkflow("Below", &map.process), at(ex - 150), at(ey + 40));
    auto* e = map.Place(new WfWorkflow("Corner", &map.process), at(ex + 150), at(ey + 120));
    AddText(map, "note across", at(ex - 220), at(ey - 5));
    AddText(map, "note past", at(ex + 58), at(ey - 50));
    AddText(map, "note far", at(ex + 200), at(ey + 100));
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
        Fill(map, kEdgeX, kEdgeY);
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

// The small window's client area; the large window shows all of the map
// the test fills.
constexpr int kSmallW = kEdgeX - 300, kSmallH = kEdgeY - 160;

class DragInTwoWindows : public ::testing::Test {
protected:
    void SetUp() override {
        const int bar = pf::GetSystemMetrics(pf::sm::kCxVScroll);
        small.viewRect = pf::Rect{0, 0, kSmallW + bar, kSmallH + bar};
        large.viewRect = pf::Rect{0, 0, kEdgeX + 300, kEdgeY + 200};
        for (OpenMap* map : {&small, &large}) {
            Fill(*map, kSmallW, kSmallH);
            map->Command(mapcmd::kCmdSelectAll);
            map->view.UpdateWindow();
        }
        ASSERT_EQ(small.view.GetClientRect(), (pf::Rect{0, 0, kSmallW, kSmallH}));
        ASSERT_GE(large.view.GetClientRect().right, kEdgeX + 250);
        ASSERT_GE(large.view.GetClientRect().bottom, kEdgeY + 150);
    }
    OpenMap small{"Small"};
    OpenMap large{"Large", 700, kEdgeX + 340, kEdgeY + 240};
};

TEST_F(DragInTwoWindows, TheSmallWindowShowsWhatTheLargeOneShowsAtEveryMoveAndAfterTheDrop) {
    // On the body of the text across the bottom edge.
    const pf::Point press{kSmallW - 250, kSmallH - 20};
    // Right and down, then back up and to the left: shapes cross the edges
    // both ways while they are dragged, and the pointer stays inside (the
    // window scrolls past its edges).
    const pf::Point steps[] = {{10, 4}, {40, 12}, {80, 15}, {30, -20}, {-30, -60}, {15, -10}};
    // One drag at a time: the window that has the capture hears the mouse.
    std::vector<Picture> pictures[2];
    OpenMap* maps[2] = {&small, &large};
    for (int k = 0; k < 2; ++k) {
        MapView& view = maps[k]->view;
        pictures[k].push_back(Grab(view));
        t::MouseDown(view, press);
        ASSERT_TRUE(view.GetCurrentTool()->IsDragging());
        pf::Point at = press;
        for (const pf::Point& d : steps) {
            at = pf::Point{press.x + d.x, press.y + d.y};
            t::MouseMove(view, at, pf::mk::kLButton);
            pictures[k].push_back(Grab(view));
        }
        t::MouseUp(view, at);
        view.UpdateWindow();
        pictures[k].push_back(Grab(view));
    }
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    for (size_t i = 0; i < pictures[0].size(); ++i) {
        ASSERT_GE(pictures[0][i].width, kSmallW);
        ASSERT_GE(pictures[1][i].width, kSmallW);
        EXPECT_EQ(Differences(pictures[0][i], pictures[1][i], kSmallW, kSmallH),
                  std::vector<std::string>{})
            << (i == 0                  ? "selected"
                : i <= std::size(steps) ? "move " + std::to_string(i)
                                        : "dropped");
    }
    // The same map in both: every shape moved by the same amount.
    ASSERT_EQ(small.process.GetComponentCount(), large.process.GetComponentCount());
    for (int32_t i = 0; i < small.process.GetComponentCount(); ++i) {
        VLocation p, q;
        small.process.GetComponentAt(i)->GetPosition(p);
        large.process.GetComponentAt(i)->GetPosition(q);
        EXPECT_EQ(p.GetX(), q.GetX()) << i;
        EXPECT_EQ(p.GetY(), q.GetY()) << i;
        // And every link keeps the same route.
        auto* a = dynamic_cast<WfLink*>(small.process.GetComponentAt(i));
        auto* b = dynamic_cast<WfLink*>(large.process.GetComponentAt(i));
        ASSERT_EQ(a == nullptr, b == nullptr) << i;
        if (a == nullptr) continue;
        std::vector<std::pair<int, int>> routeA, routeB;
        for (const VLocation* at : a->GetPoints()) routeA.emplace_back(at->GetX(), at->GetY());
        for (const VLocation* at : b->GetPoints()) routeB.emplace_back(at->GetX(), at->GetY());
        EXPECT_EQ(routeA, routeB) << i;
    }
}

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
