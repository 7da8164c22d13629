// The node shape base: connection points, link ends, the links that follow
// and undo with the node, and the shared marks.
#include <gtest/gtest.h>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "ShapeDoubles.h"

using namespace shapetest;

namespace {

// Puts a TestNode on a WfConditional and calls it with absolute map coordinates, then reads back
// its answers, the counters of fake links or the pixels on view.dc. MakeModel gives each node's
// model its size, the process and the view supply display options and drawing surface, and links
// reach the node through the view's from and to lists. The marks are shared by all nodes through
// static counts, so node lifetimes matter as well as calls. Drawing tests fill the surface first,
// since they recognise a mark as pixels that differ from the ground.
struct AnchorFixture : ::testing::Test {
    FakeView view;
    WfBusProcess process;

    // The position is the centre, so 200 by 100 gives bounds of 100..300 by 100..200 and a right
    // connection point at (300, 150). The model is handed to the process, and the tests do not
    // delete it.
    WfConditional* MakeModel(int16_t w, int16_t h) {
        auto* model = new WfConditional("C");
        process.AddNewComponent(model);
        model->SetPosition(200, 150);
        model->SetWidth(w);
        model->SetHeight(h);
        return model;
    }
};

using MapAnchorTest = AnchorFixture;

struct HitCase {
    const char* name;
    int16_t w, h;
    int32_t dx, dy;  // from the centre
    // 0 is the top, 1 the bottom, 2 the right and 3 the left; -1 accepts a hit on whichever side
    // is near.
    int32_t side;
    int32_t hit;
};

class ConnectionPoints : public AnchorFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(ConnectionPoints, HitWithinTheRadius) {
    const HitCase& c = GetParam();
    TestNode node(&view, MakeModel(c.w, c.h));
    // The radius itself still hits: on a 200 wide node the offset 115 presses (315, 150), 15 from
    // the right point, while 116 misses. The top case of the small node lies 3 across and 4 up
    // from (200, 140), so exactly 5 away.
    EXPECT_EQ(node.HitConnectionPoint(200 + c.dx, 150 + c.dy, c.side), c.hit);
}

// Radius min(w/4, h/4), at most 15: 5 for 40 by 20, 15 for 200 by 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectionPoints,
    ::testing::Values(HitCase{"SmallNodeRadiusFiveHits", 40, 20, 20 + 5, 0, 2, 1},
                      HitCase{"SmallNodeBeyondFiveMisses", 40, 20, 20 + 6, 0, 2, 0},
                      HitCase{"SmallNodeTopAtFive", 40, 20, 3, -10 - 4, 0, 1},
                      HitCase{"LargeNodeRadiusFifteenHitsRight", 200, 100, 100 + 15, 0, 2, 1},
                      HitCase{"LargeNodeFifteenHitsAnySide", 200, 100, 100 + 15, 0, -1, 1},
                      HitCase{"LargeNodeRightPointMissesTop", 200, 100, 100 + 15, 0, 0, 0},
                      HitCase{"LargeNodeBeyondFifteenMisses", 200, 100, 100 + 16, 0, -1, 0},
                      HitCase{"HugeNodeStaysAtFifteen", 400, 400, 200 + 16, 0, 2, 0},
                      HitCase{"BottomIsSideOne", 200, 100, 0, 50 + 10, 1, 1},
                      HitCase{"LeftIsSideThree", 200, 100, -100 - 10, 0, 3, 1},
                      HitCase{"SideFourAnswersZero", 200, 100, 100, 0, 4, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MapAnchorTest, ALinkEndRecordsTheConnectionIndexTheEndAndTheCode) {
    TestNode node(&view, MakeModel(200, 100));
    std::unique_ptr<WfPosition> end = node.MakeLinkEnd(300, 150, true);
    ASSERT_NE(end, nullptr);
    EXPECT_EQ(end->GetSide(), 2);
    EXPECT_EQ(end->GetOriginFlag(), 1);
    EXPECT_EQ(end->GetConnectionIndex(), 0);
    // The centre is at least 50 from each side's point, well past the radius of 15, so there is no
    // side to attach to and the answer is null.
    EXPECT_EQ(node.MakeLinkEnd(200, 150, false), nullptr);
    EXPECT_TRUE(node.AcceptsLinks());
}

TEST_F(MapAnchorTest, UndoingANodesMoveTakesBackTheRoutesOfItsLinksBothWays) {
    TestNode node(&view, MakeModel(40, 20));
    node.SetView(&view);
    auto* linkModel = new WfLink(&process);
    process.AddNewComponent(linkModel);
    FakeLink out(&view, linkModel), in(&view, linkModel);
    out.SetView(&view);
    in.SetView(&view);
    // One link leaves the node and one enters it, so a walk over a single list would leave the
    // other link's counter at 0.
    view.from = {&out};
    view.to = {&in};
    node.BeginDrag(200, 150, 0, nullptr);
    node.DragTo(210, 160, &view.port, false);
    node.EndDrag(220, 170, &view.port);
    node.UndoMove();
    EXPECT_EQ(out.routesTakenBack, 1);
    EXPECT_EQ(in.routesTakenBack, 1);
    node.BeginDragLinks(&view.port);
    node.DragLinks(&view.port, 1, 1);
    node.EndDragLinks(&view.port);
    // One call per link makes 2. The total also shows that the node's own drag above began no drag
    // of its links.
    EXPECT_EQ(out.begins + in.begins, 2);
    EXPECT_EQ(out.drags + in.drags, 2);
    EXPECT_EQ(out.ends + in.ends, 2);
    // The lists hold plain pointers to the two local links. They are emptied here because the view
    // is a fixture member and outlives the links.
    view.from.clear();
    view.to.clear();
}

TEST_F(MapAnchorTest, TheSharedMarksLiveFromTheFirstNodeToTheLast) {
    // The count is static, so this start at 0 depends on every node of earlier tests in the same
    // run having been destroyed.
    ASSERT_EQ(MapAnchor::LiveCount(), 0);
    EXPECT_FALSE(MapAnchor::HasMarks());
    {
        TestNode a(&view, MakeModel(40, 20));
        TestNode b(&view, MakeModel(40, 20));
        EXPECT_EQ(MapAnchor::LiveCount(), 2);
        ASSERT_TRUE(MapAnchor::HasMarks());
        for (int32_t i = 0; i < 3; ++i) {
            const MapShape::MaskBitmaps* mark = MapAnchor::GetMark(i);
            ASSERT_NE(mark, nullptr);
            ASSERT_NE(mark->mask, nullptr);
            int32_t w = 0, h = 0;
            mark->mask->GetSize(&w, &h);
            EXPECT_GT(w, 0);
            EXPECT_GT(h, 0);
        }
    }
    EXPECT_EQ(MapAnchor::LiveCount(), 0);
    EXPECT_FALSE(MapAnchor::HasMarks());
    // A node made after the count fell to 0 must load the marks again, not find them released for
    // good.
    TestNode again(&view, MakeModel(40, 20));
    EXPECT_TRUE(MapAnchor::HasMarks());
}

TEST_F(MapAnchorTest, TheDataTablesIndicatorDrawsNothingOnANodeWithoutDataTables) {
    TestNode node(&view, MakeModel(60, 40));
    process.GetDisplayOptions().DataIndicator = 2;
    const pf::Brush white(0xFFFFFF);
    view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &white);
    node.DrawDataIndicator(&view.port);
    // These loops cover the whole 60 by 40 node, 170..229 by 130..169.
    for (int32_t y = 130; y < 170; ++y)
        for (int32_t x = 170; x < 230; ++x) ASSERT_EQ(view.Pixel(x, y), 0xFFFFFFu) << x << "," << y;
}

class NodeWithFollowUps : public TestNode {
public:
    using TestNode::TestNode;
    // Answering 0 makes the node count as one that has follow-ups, without building a workflow
    // behind it.
    int32_t LacksFollowUps() override { return 0; }
};

TEST_F(MapAnchorTest, TheFollowUpsIndicatorSitsTransparentlyInTheBottomLeftCorner) {
    NodeWithFollowUps node(&view, MakeModel(100, 80));
    process.GetDisplayOptions().DataIndicator = 3;
    const pf::Brush green(0x00FF00);
    view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &green);
    node.DrawDataIndicator(&view.port);
    // Bounds 150..250 by 110..190; the 32 by 32 mark at (150, 157).
    int changed = 0, outside = 0;
    // The scan reaches 10 or more pixels past the node on each side, so a mark that spills over
    // the bounds is counted as outside.
    for (int32_t y = 100; y < 210; ++y)
        for (int32_t x = 140; x < 270; ++x) {
            if (view.Pixel(x, y) == 0x00FF00) continue;
            (x >= 150 && y >= 157 && x < 182 && y < 189 ? changed : outside)++;
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(outside, 0);
    // The mark's light grey ground lets the green through.
    EXPECT_LT(changed, 32 * 32);
    // With the indicator off the same call must leave the ground alone; (160, 170) lies within the
    // place of the mark drawn before.
    process.GetDisplayOptions().DataIndicator = 0;
    view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &green);
    node.DrawDataIndicator(&view.port);
    EXPECT_EQ(view.Pixel(160, 170), 0x00FF00u);
}

TEST_F(MapAnchorTest, TheReturnMarkSitsInTheBottomRightCorner) {
    WfConditional* model = MakeModel(100, 80);
    TestNode node(&view, model);
    const pf::Brush white(0xFFFFFF);
    view.dc->FillRect(pf::Rect{0, 0, 400, 300}, &white);
    // The mode is set after the node was made, so the mark has to follow the model's present
    // value.
    model->SetReturnMode(1);
    node.DrawReturnMark(&view.port);
    int inside = 0, outside = 0;
    // The 32 by 32 mark: left = right - w - 1, top = bottom - h - 1.
    for (int32_t y = 100; y < 210; ++y)
        for (int32_t x = 140; x < 270; ++x) {
            // With bounds ending at 250 and 190 the mark starts at 250 - 32 - 1 = 217 and 190 - 32
            // - 1 = 157, which leaves one free pixel column and row before the edges.
            if (view.Pixel(x, y) == 0xFFFFFF) continue;
            (x >= 217 && y >= 157 && x < 249 && y < 189 ? inside : outside)++;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);
}

}  // namespace
