// Renders of two nodes joined by square, straight and curved links with
// their labels, plain and selected, written as PNG files into pictures/ of
// the test's build folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "LinkDoubles.h"
#include "MODEL/WfWorkflow.h"
#include "platform/Brush.h"

using namespace linktest;

namespace {

// The name becomes part of the picture's file name. The bends are absolute map points:
// LinkMap::Model puts its marker point before them, and an empty list stays empty, without a
// marker.
struct StyleCase {
    const char* name;
    int16_t style;
    std::vector<pf::Point> bends;
};

TEST(LinkRender, TwoNodesJoinedByEachStyleWithLabels) {
    std::filesystem::create_directories("pictures");
    const StyleCase cases[] = {
        {"square", linestyle::kSquare, {}},
        {"straight", linestyle::kStraight, {{330, 90}}},
        {"curve", linestyle::kCurve, {{300, 110}, {420, 240}}},
    };
    const pf::Brush white(0xFFFFFF);
    for (const StyleCase& c : cases) {
        // Each style is drawn plain and then selected, on a fresh LinkMap each time, so no shape
        // or pixel carries over between pictures.
        for (int selected = 0; selected < 2; ++selected) {
            LinkMap map;
            auto* from = new WfWorkflow("Order", &map.process);
            from->SetMachine(Machine());
            auto* to = new WfWorkflow("Ship", &map.process);
            to->SetMachine(Machine());
            // Node takes the centre, so this box spans x 80 to 200 and y 90 to 150, and the
            // target's x 440 to 560 and y 290 to 350. Side 2 of the origin is then (200, 120) and
            // side 3 of the target (440, 320), the points checked below.
            BoxNode* origin = map.Node<WfWorkflow>(140, 120, 120, 60, from);
            BoxNode* target = map.Node<WfWorkflow>(500, 320, 120, 60, to);
            WfLink* model = map.Model(origin, 2, target, 3, c.style, c.bends);
            // The end names are keys in Machine()'s tables: A_SEND is an act and S_DONE a state.
            model->SetFromEndName("A_SEND");
            model->SetToEndName("S_DONE");
            model->SetStop(1);
            MapLink* link = map.Shape(model);
            link->SetSelected(selected != 0, false);

            // The fill has to come before the drawing, and in white, because the pixel checks
            // below take any other colour as something drawn.
            map.view.dc->FillRect(pf::Rect{0, 0, 640, 420}, &white);
            origin->Paint(&map.view.port);
            target->Paint(&map.view.port);
            link->Draw(&map.view.port, nullptr);
            // The labels are only borrowed here: LinkMap::Clear collects them again and deletes
            // them.
            std::vector<MapShape*> labels;
            link->CollectDeferred(labels);
            for (MapShape* label : labels) label->Draw(&map.view.port, nullptr);

            const std::string file = std::string("pictures/links-") + c.name +
                                     (selected != 0 ? "-selected" : "") + ".png";
            EXPECT_TRUE(map.view.dc->SavePng(file)) << file;

            // The line starts at the origin end and the arrow head is filled.
            EXPECT_NE(map.view.Pixel(200, 120), 0xFFFFFFu) << file << ": the origin end";
            const std::vector<pf::Point> arrow = PointsOf(link->GetCurve().GetArrow());
            // A fatal check, since the three corners are indexed next.
            ASSERT_EQ(arrow.size(), 3u) << file;
            // The mean of the three corners lies within the triangle, away from its outline, so a
            // head drawn only as an outline would leave it white.
            const int32_t cx = (arrow[0].x + arrow[1].x + arrow[2].x) / 3;
            const int32_t cy = (arrow[0].y + arrow[1].y + arrow[2].y) / 3;
            EXPECT_NE(map.view.Pixel(cx, cy), 0xFFFFFFu) << file << ": inside the arrow head";
            EXPECT_EQ(arrow[0], (pf::Point{440, 320})) << file << ": the tip at the target end";
            // The labels have their texts and lie outside the nodes.
            ASSERT_EQ(labels.size(), 2u);
            for (MapShape* label : labels) {
                EXPECT_FALSE(label->GetModel()->GetName().IsEmpty()) << file;
                VRectangle bounds, node;
                label->GetBounds(&bounds, false);
                for (BoxNode* n : {origin, target}) {
                    n->GetBounds(&node, false);
                    const pf::Rect a = bounds.GetRect(), b = node.GetRect();
                    // The comparisons are strict, so a label whose left edge is 200 may touch the
                    // origin's right edge at 200.
                    const bool overlap =
                        a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
                    EXPECT_FALSE(overlap) << file << ": a label over a node";
                }
            }
        }
    }
}

}  // namespace
