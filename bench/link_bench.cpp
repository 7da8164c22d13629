// How fast square links are routed: 4,000 links between 2,000 nodes on a
// grid (each node linked to its right neighbour and to the one below), first
// fresh, then as while a node is dragged (one end moved, the old route kept
// where it can be). Routing one link while dragging has to stay far under a
// frame; the whole map should route in well under 40 ms in an optimised
// build. Prints the median of a few runs and the links per second.
//
//     link_bench [runs]     (5 runs of each when not given)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "platform/Application.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapCurve.h"

namespace {

using Clock = std::chrono::steady_clock;

// A node with one connection point in the middle of each side.
class GridNode : public MapAnchor {
public:
    explicit GridNode(WfComponent* model) : MapAnchor(nullptr, model) {}
    pf::Point Side(int32_t side) const {
        VLocation at;
        m_model->GetPosition(at);
        const int32_t w = m_model->GetWidth() / 2, h = m_model->GetHeight() / 2;
        switch (side) {
            case 0:
                return {at.GetX(), at.GetY() - h};
            case 1:
                return {at.GetX(), at.GetY() + h};
            case 2:
                return {at.GetX() + w, at.GetY()};
            default:
                return {at.GetX() - w, at.GetY()};
        }
    }
    int32_t FindConnectionPoint(int32_t x, int32_t y, bool, pf::Point* point, pf::Point* second,
                                uint8_t*, uint8_t* index, int32_t* direction) override {
        int32_t best = 0;
        int64_t least = -1;
        for (int32_t side = 0; side < 4; ++side) {
            const pf::Point p = Side(side);
            const int64_t d = int64_t{p.x - x} * (p.x - x) + int64_t{p.y - y} * (p.y - y);
            if (least < 0 || d < least) least = d, best = side;
        }
        if (point != nullptr) *point = Side(best);
        if (second != nullptr) *second = Side(best);
        if (index != nullptr) *index = static_cast<uint8_t>(best);
        if (direction != nullptr) *direction = best;
        return 1;
    }
    int32_t GetConnectionPoint(const WfPosition*, pf::Point*, pf::Point*, int32_t*) override {
        return 0;
    }
    void UndoResize() override {}
    void UndoRelink() override {}
    void ShowProperties(int32_t) override {}
    void ShowContextMenu(int32_t, int32_t) override {}
};

struct Link {
    GridNode* from;
    int32_t fromSide;
    GridNode* to;
    int32_t toSide;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    pf::InitApplication(argc, argv);
    constexpr int kColumns = 50, kRows = 40;  // 2,000 nodes
    WfBusProcess process;
    std::vector<std::unique_ptr<GridNode>> nodes;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            auto* model = new WfConditional("N");
            process.AddNewComponent(model);
            model->SetPosition(static_cast<int16_t>(100 + c * 300),
                               static_cast<int16_t>(100 + r * 400));
            model->SetWidth(120);
            model->SetHeight(60);
            nodes.push_back(std::make_unique<GridNode>(model));
        }
    }
    std::vector<Link> links;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            GridNode* node = nodes[r * kColumns + c].get();
            // Right neighbour (wrapping to the next row's start), and below.
            GridNode* right = nodes[(r * kColumns + c + 1) % nodes.size()].get();
            GridNode* below = nodes[((r + 1) % kRows) * kColumns + c].get();
            links.push_back({node, 2, right, 3});
            links.push_back({node, 1, below, 0});
        }
    }

    std::vector<VPointArray> routes(links.size());
    std::vector<double> fresh, kept;
    for (int run = 0; run < runs; ++run) {
        const auto start = Clock::now();
        for (size_t k = 0; k < links.size(); ++k) {
            const Link& l = links[k];
            VPointArray ends;
            const pf::Point a = l.from->Side(l.fromSide), b = l.to->Side(l.toSide);
            ends.Append(a.x, a.y);
            ends.Append(b.x, b.y);
            MapCurve::RouteSquare(ends, routes[k], l.from, l.to, 0);
        }
        const auto middle = Clock::now();
        // As while the origin node is dragged down by 10: the moved end, the
        // old bends, the target end.
        for (size_t k = 0; k < links.size(); ++k) {
            VPointArray control(routes[k]);
            int32_t x = 0, y = 0;
            control.GetPoint(0, &x, &y);
            control.SetPoint(0, x, y + 10);
            VPointArray route;
            MapCurve::RouteSquare(control, route, links[k].from, links[k].to, 1);
        }
        const auto end = Clock::now();
        fresh.push_back(std::chrono::duration<double, std::milli>(middle - start).count());
        kept.push_back(std::chrono::duration<double, std::milli>(end - middle).count());
    }
    const double f = Median(fresh), k = Median(kept);
    const double n = static_cast<double>(links.size());
    std::printf("%zu square links between %zu nodes, median of %d runs\n", links.size(),
                nodes.size(), runs);
    std::printf("fresh routes:       %8.2f ms  %12.0f links per second\n", f, n / (f / 1000.0));
    std::printf("one end moved:      %8.2f ms  %12.0f links per second\n", k, n / (k / 1000.0));
    return 0;
}
