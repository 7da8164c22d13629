// Connecting a link's end anew: which drops are refused and leave the link
// as it was, which change it with one relink step, and the iconic workflow
// whose end keeps its moment.
#include <gtest/gtest.h>

#include "tests/shapes/LinkDoubles.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/UndoOperations.h"

namespace {

using namespace linktest;

// Ends compares these numbers with what GetSide returns, and SidePoint takes them too, so the odd
// order of top, bottom, right, left must stay as it is.
enum Side : uint8_t { kTop = 0, kBottom = 1, kRight = 2, kLeft = 3 };

// Holds both ends in one value, so a single comparison also catches a change to the end that was
// not dropped.
struct EndsOf {
    uint16_t from, to;
    uint8_t fromSide, toSide;
    bool operator==(const EndsOf&) const = default;
};

EndsOf Ends(WfLink* link) {
    return {link->GetFromId(), link->GetToId(), link->GetFromPosition()->GetSide(),
            link->GetToPosition()->GetSide()};
}

// Each row starts from a fresh link running from the right of kA to the left of kB. The drop lands
// exactly on a side's point, so the row's side is the one ConnectEnd has to find.
TEST(MapLinkEditing, ConnectEndRefusesOrChangesTheLinkByTheDrop) {
    enum Node { kA, kB, kC };
    struct Case {
        const char* name;
        int32_t end;
        Node node;
        Side side;
        // An answer of 1 means the drop was accepted, not that something changed: dropping the
        // target on the point it already has answers 1 with no undo step. Only the undo column
        // tells the two apart.
        int32_t answer;
        Node from, to;
        Side fromSide, toSide;
        int32_t undo;
    };
    const Case cases[] = {
        {"origin onto another node", linkend::kOrigin, kC, kTop, 0, kA, kB, kRight, kLeft, 0},
        {"target onto the origin's node", linkend::kTarget, kA, kBottom, 0, kA, kB, kRight, kLeft,
         0},
        {"target onto the point it has", linkend::kTarget, kB, kLeft, 1, kA, kB, kRight, kLeft, 0},
        {"target onto another point of its node", linkend::kTarget, kB, kBottom, 1, kA, kB, kRight,
         kBottom, undo::kRelink},
        {"target onto another node", linkend::kTarget, kC, kTop, 1, kA, kC, kRight, kTop,
         undo::kRelink},
        {"origin onto another point of its node", linkend::kOrigin, kA, kTop, 1, kA, kB, kTop,
         kLeft, undo::kRelink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkMap map;
        // The array follows the order of the Node enum, because the rows index it with kA, kB and
        // kC.
        BoxNode* nodes[3] = {map.Node(100, 100, 40, 30), map.Node(300, 100, 40, 30),
                             map.Node(300, 250, 40, 30)};
        WfLink* model =
            map.Model(nodes[kA], kRight, nodes[kB], kLeft, linestyle::kStraight, {{200, 180}});
        MapLink* shape = map.Shape(model);
        // Clears whatever building the map may have recorded, so the operation read below can only
        // come from ConnectEnd.
        map.view.undo.Reset();
        const pf::Point at = nodes[c.node]->SidePoint(c.side);
        EXPECT_EQ(shape->ConnectEnd(c.end, at.x, at.y, nodes[c.node]), c.answer);
        const EndsOf expected{nodes[c.from]->GetModel()->GetId(), nodes[c.to]->GetModel()->GetId(),
                              c.fromSide, c.toSide};
        EXPECT_EQ(Ends(model), expected);
        EXPECT_EQ(map.view.undo.GetOperation(), c.undo);
        // The bend points are no business of the ends.
        EXPECT_EQ(model->GetPoints().GetCount(), 1);
    }
}

TEST(MapLinkEditing, AnIconicWorkflowsEndChangesOnlyItsConnectionPoint) {
    LinkMap map;
    BoxNode* a = map.Node(100, 100, 40, 30);
    auto* flow = new WfWorkflow("Ship", &map.process);
    BoxNode* b = map.Node<WfWorkflow>(300, 100, 40, 30, flow);
    flow->SetDisplayMode(1);
    WfLink* model = map.Model(a, kRight, b, kLeft, linestyle::kStraight);
    // Set before the drop, so the check for 7 below shows that moving the end to the top side
    // keeps the index.
    model->GetToPosition()->SetConnectionIndex(7);  // the moment's code
    MapLink* shape = map.Shape(model);
    map.view.undo.Reset();
    // The pointer is kept to show that the same position object is changed in place and not
    // replaced by a new one, which would lose the index.
    WfPosition* position = model->GetToPosition();
    const pf::Point at = b->SidePoint(kTop);
    EXPECT_EQ(shape->ConnectEnd(linkend::kTarget, at.x, at.y, b), 1);
    EXPECT_EQ(model->GetToPosition(), position);
    EXPECT_EQ(position->GetSide(), kTop);
    EXPECT_EQ(position->GetConnectionIndex(), 7);
    EXPECT_EQ(map.view.undo.GetOperation(), undo::kRelink);
}

TEST(MapLinkEditing, UndoingARelinkSwapsWithTheSnapshotUnderTheSameIdentifier) {
    LinkMap map;
    BoxNode* a = map.Node(100, 100, 40, 30);
    BoxNode* b = map.Node(300, 100, 40, 30);
    BoxNode* c = map.Node(300, 250, 40, 30);
    WfLink* model = map.Model(a, kRight, b, kLeft, linestyle::kStraight, {{200, 180}});
    MapLink* shape = map.Shape(model);
    const uint16_t id = model->GetId();
    const int32_t count = map.process.GetComponentCount();
    // Without a snapshot nothing happens.
    shape->UndoRelink();
    EXPECT_EQ(shape->GetLinkModel(), model);
    // The snapshot has to come before ConnectEnd: it holds the link while it still ends at b, and
    // that is what the first undo brings back.
    shape->SnapshotModel();
    const pf::Point at = c->SidePoint(kTop);
    ASSERT_EQ(shape->ConnectEnd(linkend::kTarget, at.x, at.y, c), 1);
    const uint16_t targets[] = {b->GetModel()->GetId(), c->GetModel()->GetId()};
    // Two undos in a row: the first returns the target to b, the second goes forward to c again,
    // since each one leaves the replaced state as the next snapshot.
    for (uint16_t target : targets) {
        shape->UndoRelink();
        // The model is asked of the shape anew in each round, because a swap can put another
        // object in its place and the earlier pointer must not be relied on.
        WfLink* now = shape->GetLinkModel();
        ASSERT_NE(now, nullptr);
        EXPECT_EQ(now->GetToId(), target);
        EXPECT_EQ(now->GetId(), id);
        // The process must find the swapped link under the old identifier, and the unchanged count
        // shows that it replaced the other one and was not added beside it.
        EXPECT_EQ(map.process.FindComponent(id), now);
        EXPECT_EQ(map.process.GetComponentCount(), count);
        // The marker of the stored form is not a bend point.
        EXPECT_EQ(PointsOf(now->GetPoints()), (std::vector<pf::Point>{{200, 180}}));
    }
}

}  // namespace
