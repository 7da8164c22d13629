// The link shape: the two stored forms of its bend points, ends from the
// nodes or a collapsed group's frame, rubber-band selection, links inside a
// shown group, following dragged nodes, undo of routes and styles,
// visibility and the stop marker's place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "LinkDoubles.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "foundation/StorageSeq.h"
#include "foundation/UndoMgr.h"
#include "platform/Printer.h"
#include "tests/support/StoreHelpers.h"

using namespace linktest;

namespace {

using Points = std::vector<pf::Point>;

// Origin box (100, 100)-(200, 140) and target box (400, 300)-(500, 340).
struct TwoNodes : ::testing::Test {
    LinkMap map;
    // Both nodes are made in SetUp and belong to the map, so a test uses these pointers without
    // deleting them.
    BoxNode* origin = nullptr;
    BoxNode* target = nullptr;
    void SetUp() override {
        origin = map.Node(150, 120, 100, 40);
        target = map.Node(450, 320, 100, 40);
    }
    // Right side of the origin to the left side of the target.
    WfLink* RightToLeft(int16_t style, Points bends = {}, bool absolute = true) {
        // The link starts at (200, 120) and ends at (400, 320). With absolute false the bends go
        // into the model as they are given, so a test can supply an old list of offsets or put the
        // marker in front itself.
        return map.Model(origin, 2, target, 3, style, std::move(bends), absolute);
    }
    // Gives the bends held by the model, without the two ends, which follow from the nodes. The
    // whole line is read from the curve's polyline instead.
    static Points Inner(WfLink* link) { return PointsOf(link->GetPoints()); }
};

using MapLinkTest = TwoNodes;

TEST_F(MapLinkTest, TheMarkerPointIsDroppedFromAnAbsoluteList) {
    // The first point is no bend but the sign that the others are absolute. Taken for an old list,
    // (100, 50) would have been moved by the origin end to (300, 170).
    WfLink* link = RightToLeft(linestyle::kStraight, {{-32768, -32768}, {100, 50}}, false);
    map.Shape(link);
    EXPECT_EQ(Inner(link), (Points{{100, 50}}));
}

TEST_F(MapLinkTest, AnOldOffsetIsMovedByTheOriginEnd) {
    WfLink* link = RightToLeft(linestyle::kStraight, {{10, 0}}, false);
    MapLink* shape = map.Shape(link);
    // The offset (10, 0) counts from the origin end (200, 120), which gives (210, 120). The result
    // is written back to the model, so from here on the list is absolute and must not be moved a
    // second time.
    EXPECT_EQ(Inner(link), (Points{{210, 120}}));
    EXPECT_EQ(PointsOf(shape->GetCurve().GetPolyline()),
              (Points{{200, 120}, {210, 120}, {400, 320}}));
}

TEST_F(MapLinkTest, AnOldSquareRouteThatIsNotOrthogonalIsRoutedAfresh) {
    WfLink* link = RightToLeft(linestyle::kSquare, {{10, 0}}, false);
    MapLink* shape = map.Shape(link);
    // Moved by the origin end, the bend is (210, 120), and the leg from there to (400, 320) would
    // be slanted. A square link cannot keep that, so the old bend is discarded and the line turns
    // at x 285.
    EXPECT_EQ(Inner(link), (Points{{285, 120}, {285, 320}}));
    EXPECT_EQ(PointsOf(shape->GetCurve().GetPolyline()),
              (Points{{200, 120}, {285, 120}, {285, 320}, {400, 320}}));
}

TEST_F(MapLinkTest, AnOldSquareRouteThatIsOrthogonalStays) {
    // Offsets (100, 0), (100, 200): absolute (300, 120), (300, 320).
    WfLink* link = RightToLeft(linestyle::kSquare, {{100, 0}, {100, 200}}, false);
    map.Shape(link);
    // The legs run level at y 120, upright at x 300 and level again at y 320, so nothing has to be
    // mended. A fresh route would have put the upright leg at x 285.
    EXPECT_EQ(Inner(link), (Points{{300, 120}, {300, 320}}));
}

// Bends stored for an end a little beside the connection point (the link
// tool's release point): the line is routed again from that end, keeping
// the designer's middle leg, instead of drawing a slanted last leg.
TEST_F(MapLinkTest, BendsThatMissTheirEndSquareAreRoutedAgainFromThatEnd) {
    struct Case {
        const char* name;
        Points bends;
        Points route;
    };
    const Case cases[] = {
        {"target end 8 beside",
         {{350, 120}, {350, 312}},
         {{200, 120}, {350, 120}, {350, 320}, {400, 320}}},
        {"origin end 6 beside",
         {{350, 126}, {350, 320}},
         {{200, 120}, {350, 120}, {350, 320}, {400, 320}}},
        {"square already",
         {{350, 120}, {350, 320}},
         {{200, 120}, {350, 120}, {350, 320}, {400, 320}}},
    };
    // In the first case the last leg would run from (350, 312) to (400, 320), which is slanted by
    // 8. The bend takes over the end's y, 320, while the upright leg stays at x 350 and does not
    // fall back to 285.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WfLink* link = RightToLeft(linestyle::kSquare, c.bends);
        MapLink* shape = map.Shape(link);
        shape->Paint(&map.view.port);
        EXPECT_EQ(PointsOf(shape->GetCurve().GetPolyline()), c.route);
        // The route of a case includes both ends, the model does not, so the first and the last
        // point are cut off before comparing.
        EXPECT_EQ(Inner(link), (Points(c.route.begin() + 1, c.route.end() - 1)))
            << "the mended route is stored";
    }
}

TEST_F(MapLinkTest, ASquareLinkWithoutBendsIsRoutedAndTheRouteStored) {
    WfLink* link = RightToLeft(linestyle::kSquare);
    map.Shape(link);
    // The shape writes the route it found into the model, so storing the link afterwards keeps the
    // bends even though the link was created without them.
    EXPECT_EQ(Inner(link), (Points{{285, 120}, {285, 320}}));
}

// Store, read back the bytes, load into a fresh model, build the shape.
std::unique_ptr<WfLink> Reloaded(StorageSeq& stored, WfBusProcess& process) {
    auto back = ThroughBytes(stored);
    auto loaded = std::make_unique<WfLink>(&process);
    // A plain expectation is used because the fatal kind returns without a value and so cannot
    // stand in a function that returns one.
    EXPECT_EQ(loaded->Load(back.get()), 1);
    return loaded;
}

TEST_F(MapLinkTest, BothStoredFormsOfThePointsRoundTrip) {
    WfLink* link = RightToLeft(linestyle::kStraight, {{300, 150}, {300, 250}});
    map.Shape(link);
    ASSERT_EQ(Inner(link), (Points{{300, 150}, {300, 250}}));

    // Today's form: the marker first, then absolute points.
    StorageSeq stored;
    // In memory the shape has already dropped the marker; Store puts it in front again. That is
    // what tells a later load that the points are absolute.
    link->Store(&stored);
    std::unique_ptr<WfLink> loaded = Reloaded(stored, map.process);
    // Loading alone does not interpret the list: the marker stays in the model until a shape is
    // built on it.
    ASSERT_EQ(Inner(loaded.get()), (Points{{-32768, -32768}, {300, 150}, {300, 250}}));
    {
        // The model names the labels of the first link: the shape takes
        // them over instead of making new ones.
        MapLink shape(&map.view, loaded.get(), true);
        EXPECT_EQ(Inner(loaded.get()), (Points{{300, 150}, {300, 250}}));
        EXPECT_EQ(PointsOf(shape.GetCurve().GetPolyline()),
                  (Points{{200, 120}, {300, 150}, {300, 250}, {400, 320}}));
        // Stored again, the list reads the same.
        StorageSeq again;
        // Stored while the shape is alive and the marker is gone from the model. Without a marker
        // written anew, the next load would take the points for offsets and move them by (200,
        // 120).
        loaded->Store(&again);
        std::unique_ptr<WfLink> twice = Reloaded(again, map.process);
        EXPECT_EQ(Inner(twice.get()), (Points{{-32768, -32768}, {300, 150}, {300, 250}}));
    }

    // The older form: no marker, offsets from the origin end (200, 120).
    StorageSeq old;
    link->Store(&old);
    StorageSeq* points = old.GetSeq(WfLink::kTagPoints);
    ASSERT_NE(points, nullptr);
    // Item 0 is removed three times because the rest move up after each removal: first the marker
    // goes, then the two points. The sequence is edited in place inside the stored link.
    points->RemoveItemAt(0);
    points->RemoveItemAt(0);
    points->RemoveItemAt(0);
    // One long holds both coordinates of a point. From the origin end (200, 120) the offset (100,
    // 30) leads to (300, 150) and (100, 130) to (300, 250), the same bends as in the marked form.
    points->PutLong(static_cast<int32_t>(WfLink::PackPoint(100, 30)), WfLink::kTagPoint);
    points->PutLong(static_cast<int32_t>(WfLink::PackPoint(100, 130)), WfLink::kTagPoint);
    std::unique_ptr<WfLink> older = Reloaded(old, map.process);
    ASSERT_EQ(Inner(older.get()), (Points{{100, 30}, {100, 130}}));
    MapLink shape(&map.view, older.get(), true);
    EXPECT_EQ(Inner(older.get()), (Points{{300, 150}, {300, 250}}));
}

TEST_F(MapLinkTest, WithoutANodeShapeThereIsNoRouteAndTheCurveStays) {
    WfLink* link = RightToLeft(linestyle::kStraight, {{300, 150}});
    MapLink* shape = map.Shape(link);
    const Points before = PointsOf(shape->GetCurve().GetPolyline());
    // The node itself lives on; it is just no longer found through the view. This is the situation
    // of a link whose node has no shape, and the route cannot be worked out without that end.
    map.view.registry.shapes.erase(
        std::find(map.view.registry.shapes.begin(), map.view.registry.shapes.end(), target));
    VPointArray route;
    EXPECT_FALSE(shape->GetRoutePoints(route));
    // Both calls have to give up before changing anything: a half-done reset or shift would leave
    // bends that no longer fit the ends.
    shape->ResetRoute(0, 3);
    shape->OffsetPoints(50, 50);
    EXPECT_EQ(PointsOf(shape->GetCurve().GetPolyline()), before);
    EXPECT_EQ(Inner(link), (Points{{300, 150}}));
    // Puts the shape back so that the map is complete again when the fixture is taken down.
    map.view.registry.shapes.push_back(target);
}

TEST_F(MapLinkTest, ARubberBandSelectsOnlyAWholeLine) {
    MapLink* shape = map.Shape(RightToLeft(linestyle::kSquare));
    // The line spans x 200 to 400 and y 120 to 320. This band holds the origin end and the first
    // bend but stops at x 350 and y 250, short of the target end, and touching the line is not
    // enough.
    EXPECT_EQ(shape->Intersects(VRectangle(0, 150, 100, 350, 250)), 0) << "part of the line";
    EXPECT_EQ(shape->Intersects(VRectangle(0, 190, 110, 410, 330)), 1) << "all of it";
}

TEST_F(MapLinkTest, HitsTheLineAndASelectedLinksHandles) {
    MapLink* shape = map.Shape(RightToLeft(linestyle::kSquare));
    // The point lies on the upright leg at x 285. An unselected link answers for its line when
    // near hits are asked for, but not when bodies are, so that it does not take a press meant for
    // a node.
    EXPECT_EQ(shape->HitTest(285, 200, hit::kNear), 1);
    EXPECT_EQ(shape->HitTest(285, 200, hit::kBody), 0) << "bodies only: by handles alone";
    EXPECT_EQ(shape->HitPart(395, 320), hit::kBody);
    shape->SetSelected(true, false);
    // Once the link is selected, its handles answer even a search for bodies. The target end then
    // reports a connection, whereas the origin end goes on answering as part of the line.
    EXPECT_EQ(shape->HitTest(400, 320, hit::kBody), 1);
    EXPECT_EQ(shape->HitPart(400, 320), hit::kConnection) << "the target end";
    EXPECT_EQ(shape->HitPart(200, 120), hit::kBody) << "the origin end never answers 4";
    EXPECT_EQ(shape->HitPart(50, 50), hit::kNone);
}

TEST_F(MapLinkTest, AnEndInACollapsedGroupLiesOnTheGroupFrame) {
    auto* group = new WfGroup("G");
    BoxNode* groupShape = map.Node<WfGroup>(150, 120, 160, 100, group);
    VOrdCollect members;
    members.Add(origin->GetModel());
    group->SetMembers(members);
    // The group keeps its members independently of this list: it is emptied here, and the collapse
    // that follows still hides the origin.
    members.RemoveAll();
    group->Collapse(0);
    ASSERT_TRUE(origin->GetModel()->IsHidden());

    WfLink* link = RightToLeft(linestyle::kStraight);
    MapLink* shape = map.Shape(link);
    pf::Point at{};
    ASSERT_TRUE(shape->GetOriginPoint(&at));
    // Leaving right: the group's right side (its side 3), the second point.
    VLocation first, second;
    int32_t direction = -1;
    ASSERT_TRUE(group->GetSidePoints(WfPosition(3, 1, 0), first, second, &direction));
    EXPECT_EQ(at, (pf::Point{second.GetX(), second.GetY()}));
    EXPECT_NE(at, (pf::Point{200, 120})) << "not the hidden node's own point";
    // The argument chooses between the two answers: false gives the shape the user sees, here the
    // group, and true gives the node the link really belongs to, even while it is hidden.
    EXPECT_EQ(shape->GetSourceShape(false), groupShape);
    EXPECT_EQ(shape->GetSourceShape(true), origin);
}

TEST_F(MapLinkTest, ASelectedLinkInsideAShownGroupShowsNoHandles) {
    auto* group = new WfGroup("G");
    map.Node<WfGroup>(300, 220, 500, 300, group);
    WfLink* link = RightToLeft(linestyle::kSquare);
    // Set before the shape is made. The group's 500 by 300 frame encloses both nodes, and it is
    // open, so the link stays visible but loses its handles.
    link->SetGroupId(group->GetId());
    MapLink* shape = map.Shape(link);
    shape->SetSelected(true, false);
    ASSERT_TRUE(shape->IsSelected());
    EXPECT_EQ(shape->HitPart(400, 320), hit::kBody) << "the target end answers 3, not 4";
    map.view.port.SetDrawMode(pf::rop2::kCopyPen);
    shape->Paint(&map.view.port);
    // The link stays selected while its curve is not: painting decides afresh whether the curve
    // shows handles, so the curve's flag must not be read as the link's selection.
    EXPECT_FALSE(shape->GetCurve().IsSelected());
    // No inner handle at the bend (285, 120): only the line's one pixel.
    EXPECT_EQ(map.view.Pixel(288, 123), 0xFFFFFFu);
}

TEST_F(MapLinkTest, ASelectedLinkPaintsItsHandles) {
    MapLink* shape = map.Shape(RightToLeft(linestyle::kSquare));
    shape->SetSelected(true, false);
    shape->Paint(&map.view.port);
    // An 8 x 8 handle reaches 4 to either side of the bend (285, 120), so (288, 123) lies inside
    // it but off the line. For the origin, 10 x 10 reaches 5 from (200, 120), which takes in (204,
    // 124).
    EXPECT_NE(map.view.Pixel(288, 123), 0xFFFFFFu) << "the bend's 8 x 8 handle";
    EXPECT_NE(map.view.Pixel(204, 124), 0xFFFFFFu) << "the origin's 10 x 10 handle";
}

// Moves the model and makes the shape forget its old place, but tells no link about it. A test has
// to call DragEnd itself for the line to follow.
void Move(BoxNode* node, int16_t dx, int16_t dy) {
    VLocation at;
    node->GetModel()->GetPosition(at);
    node->GetModel()->SetPosition(static_cast<int16_t>(at.GetX() + dx),
                                  static_cast<int16_t>(at.GetY() + dy));
    node->InvalidatePosition();
}

TEST_F(MapLinkTest, TwoNodesDraggedTogetherMoveThePointsOncePerStep) {
    WfLink* link = RightToLeft(linestyle::kSquare, {{300, 120}, {300, 320}});
    MapLink* shape = map.Shape(link);
    MapPort* port = &map.view.port;
    // Both ends are announced before anything moves. This is how the link knows that it travels as
    // a whole and that its bends are to be shifted, not routed again.
    shape->BeginEndDrag(port, true);
    shape->BeginEndDrag(port, false);
    for (int step = 0; step < 3; ++step) {
        Move(origin, 10, 5);
        Move(target, 10, 5);
        // Each node hands the step to the link: the origin end, then the target.
        shape->DragEnd(port, 0, 0, true);
        // The call for the origin has already shifted the bends, so this one must not do so again.
        // In the first step (300, 120) becomes (310, 125); shifting for both ends would give (320,
        // 130).
        shape->DragEnd(port, 0, 0, false);
        EXPECT_EQ(Inner(link),
                  (Points{{310 + 10 * step, 125 + 5 * step}, {310 + 10 * step, 325 + 5 * step}}))
            << "step " << step;
    }
    shape->EndEndDrag(port, true);
    shape->EndEndDrag(port, false);
    EXPECT_EQ(Inner(link), (Points{{330, 135}, {330, 335}}));
    EXPECT_FALSE(shape->IsDragging());
    // Undoing the move gives the route back, and again redoes it.
    shape->UndoMove();
    EXPECT_EQ(Inner(link), (Points{{300, 120}, {300, 320}}));
    shape->UndoMove();
    EXPECT_EQ(Inner(link), (Points{{330, 135}, {330, 335}}));
}

TEST_F(MapLinkTest, FollowingOneNodeKeepsTheDesignersLeg) {
    WfLink* link = RightToLeft(linestyle::kSquare, {{350, 120}, {350, 320}});
    MapLink* shape = map.Shape(link);
    MapPort* port = &map.view.port;
    shape->BeginEndDrag(port, true);
    Move(origin, 0, 20);
    shape->DragEnd(port, 0, 0, true);
    Move(origin, 0, 20);
    shape->DragEnd(port, 0, 0, true);
    shape->EndEndDrag(port, true);
    // Two steps of 20 bring the origin end from y 120 to 160, and the first bend takes that y
    // over. The upright leg stays at x 350 and the bend on the target's side is not touched.
    EXPECT_EQ(Inner(link), (Points{{350, 160}, {350, 320}}));
    EXPECT_EQ(PointsOf(shape->GetCurve().GetPolyline()),
              (Points{{200, 160}, {350, 160}, {350, 320}, {400, 320}}));
    EXPECT_FALSE(map.view.invalidated.empty());
}

TEST_F(MapLinkTest, APressWithoutMovementChangesNothing) {
    WfLink* link = RightToLeft(linestyle::kSquare, {{350, 120}, {350, 320}});
    MapLink* shape = map.Shape(link);
    shape->BeginEndDrag(&map.view.port, true);
    shape->EndEndDrag(&map.view.port, true);
    // Beginning and ending a drag without a step must not route the line again, as that would move
    // the chosen leg from x 350 to 285.
    EXPECT_EQ(Inner(link), (Points{{350, 120}, {350, 320}}));
}

TEST_F(MapLinkTest, UndoingAStyleChangeTwiceGivesTheChangeBack) {
    WfLink* link = RightToLeft(linestyle::kStraight, {{300, 200}});
    MapLink* shape = map.Shape(link);
    shape->SetLineStyle(linestyle::kSquare);
    EXPECT_EQ(link->GetCurve(), linestyle::kSquare);
    EXPECT_EQ(link->GetStyled(), 1);
    // A bend of a straight line is of no use to a square one: (300, 200) is given up and a fresh
    // route takes its place. The old bend therefore has to be remembered for the undo.
    EXPECT_EQ(Inner(link), (Points{{285, 120}, {285, 320}}));
    UndoMgr& undo = map.view.undo;
    ASSERT_EQ(undo.GetOperation(), undo::kLinkStyle);

    undo.Undo();
    EXPECT_EQ(link->GetCurve(), linestyle::kStraight);
    // The style is held twice, in the model and in the curve that draws it. An undo that restored
    // one alone would draw a line that differs from what is stored.
    EXPECT_EQ(shape->GetCurve().GetStyle(), linestyle::kStraight);
    EXPECT_EQ(Inner(link), (Points{{300, 200}}));
    EXPECT_EQ(PointsOf(shape->GetCurve().GetPolyline()),
              (Points{{200, 120}, {300, 200}, {400, 320}}));

    // The second undo works on what the first one recorded, so it acts as a redo and must bring
    // back style and bends together.
    undo.Undo();
    EXPECT_EQ(link->GetCurve(), linestyle::kSquare);
    EXPECT_EQ(Inner(link), (Points{{285, 120}, {285, 320}}));
    EXPECT_EQ(PointsOf(shape->GetCurve().GetPolyline()),
              (Points{{200, 120}, {285, 120}, {285, 320}, {400, 320}}));
}

TEST_F(MapLinkTest, SquareStyleOnACurveLeavesTwoControlPointsThenRoutes) {
    WfLink* link = RightToLeft(linestyle::kCurve, {{250, 150}, {300, 200}, {350, 250}});
    MapLink* shape = map.Shape(link);
    // Three bends and the two ends make five control points.
    EXPECT_EQ(shape->GetCurve().GetPointCount(), 5);
    // The style is set on the curve itself, not through SetLineStyle, so this shows the curve's
    // own part: it drops the bends and keeps the ends. Routing is the link's work and does not
    // happen here.
    shape->GetCurve().SetStyle(linestyle::kSquare);
    EXPECT_EQ(shape->GetCurve().GetPointCount(), 2);
}

struct VisibleCase {
    int16_t shown;
    int32_t normalOption;
    int32_t visible;
};

TEST_F(MapLinkTest, VisibilityFollowsTheShownWordOrTheNormalLinksOption) {
    WfLink* link = RightToLeft(linestyle::kSquare);
    MapLink* shape = map.Shape(link);
    // Zero hides the link though the option is on, and 1 shows it though the option is off; -1
    // leaves the decision to the option. The cast is needed because 0x8000 does not fit a signed
    // 16-bit value without one.
    const VisibleCase cases[] = {
        {0, 1, 0}, {1, 0, 1}, {-1, 1, 1}, {-1, 0, 0}, {static_cast<int16_t>(0x8000), 0, 0}};
    for (const VisibleCase& c : cases) {
        link->SetShown(c.shown);
        map.process.GetDisplayOptions().ShowNormalLinks = c.normalOption;
        // Nothing is updated between the changes and this question, so the answer has to be worked
        // out from the model and the option at each call and must not be cached.
        EXPECT_EQ(shape->IsVisible(), c.visible) << c.shown << " / " << c.normalOption;
    }
    // Relies on the last case above, which leaves the link unseen. The same point is hit when the
    // link is visible.
    EXPECT_EQ(shape->HitTest(285, 200, hit::kNear), 0) << "an unseen link is not hit";
}

TEST_F(MapLinkTest, TheMidpointLiesHalfWayAlongTheLine) {
    MapLink* shape = map.Shape(RightToLeft(linestyle::kStraight));
    MapCurve& curve = shape->GetCurve();
    int32_t x = 0, y = 0;
    curve.SetControlPoints(ArrayOf({{0, 0}, {100, 0}, {100, 100}}));
    // The points are set directly and the polyline has to be built from them before the midpoint
    // is asked for. No nodes are passed, so the ends stay where the test put them.
    curve.Update(nullptr, nullptr, 3, 0);
    shape->GetMidpoint(&x, &y);
    // The midpoint is measured along the line: 200 units in all, so 100 from the start, which is
    // the corner. The slanted line below is 100 long, and half of it leads to (30, 40).
    EXPECT_EQ((pf::Point{x, y}), (pf::Point{100, 0}));
    curve.SetControlPoints(ArrayOf({{0, 0}, {60, 80}}));
    curve.Update(nullptr, nullptr, 3, 0);
    shape->GetMidpoint(&x, &y);
    EXPECT_EQ((pf::Point{x, y}), (pf::Point{30, 40}));
    // Shorter than 2: nothing to interpolate on, the first point.
    curve.SetControlPoints(ArrayOf({{7, 9}, {8, 9}}));
    curve.Update(nullptr, nullptr, 3, 0);
    shape->GetMidpoint(&x, &y);
    EXPECT_EQ((pf::Point{x, y}), (pf::Point{7, 9}));
    curve.SetControlPoints(ArrayOf({{7, 9}}));
    curve.Update(nullptr, nullptr, 3, 0);
    shape->GetMidpoint(&x, &y);
    EXPECT_EQ((pf::Point{x, y}), (pf::Point{7, 9}));
}

TEST_F(MapLinkTest, TheStopMarkerIsMadeByTheFirstLinkAndFreedWithTheLast) {
    // The count is shared by the whole process, so this also requires that earlier tests have
    // taken down all their links.
    EXPECT_EQ(MapLink::LiveCount(), 0);
    MapLink* shape = map.Shape(RightToLeft(linestyle::kStraight));
    EXPECT_EQ(MapLink::LiveCount(), 1);
    EXPECT_TRUE(MapLink::HasMarker());
    // The stop mark is set after the shape was made and needs no update, since painting asks the
    // model for it.
    shape->GetLinkModel()->SetStop(1);
    shape->Paint(&map.view.port);
    // The marker covers the middle of the line (300, 220).
    int32_t coloured = 0;
    // Looks at 9 by 9 = 81 pixels round the midpoint and wants more than half of them coloured.
    // The thin slanted line alone would colour far fewer.
    for (int32_t dx = -4; dx <= 4; ++dx)
        for (int32_t dy = -4; dy <= 4; ++dy)
            if (map.view.Pixel(300 + dx, 220 + dy) != 0xFFFFFFu) ++coloured;
    EXPECT_GT(coloured, 40);
    map.Clear();
    EXPECT_EQ(MapLink::LiveCount(), 0);
    EXPECT_FALSE(MapLink::HasMarker());
}

TEST_F(MapLinkTest, NewLabelsFollowTheLinkLabelsOption) {
    map.process.GetDisplayOptions().ShowLinkLabels = 0;
    WfLink* link = RightToLeft(linestyle::kSquare);
    MapLink* shape = map.Shape(link);
    // Switching the option off hides the labels but does not keep them from being made. The shape
    // can count on having both.
    ASSERT_NE(shape->GetOriginLabel(), nullptr);
    ASSERT_NE(shape->GetTargetLabel(), nullptr);
    auto* label = static_cast<WfLabel*>(map.process.FindComponent(link->GetFromLabelId()));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetShown(), 0);
    // The label is tied to its link by ids in the model: the link names the label, and the label
    // names the link as its owner. Both directions are needed to find the pair again after
    // loading.
    EXPECT_EQ(label->GetOwnerId(), link->GetId());
    EXPECT_EQ(label->GetType(), WfComponent::kLinkLabel);
    EXPECT_FALSE(shape->GetOriginLabel()->IsSelected());
    EXPECT_EQ(shape->GetOriginLabel()->GetOwner(), shape);
    std::vector<MapShape*> deferred;
    shape->CollectDeferred(deferred);
    // The order counts here: the origin label comes before the target label.
    EXPECT_EQ(deferred, (std::vector<MapShape*>{shape->GetOriginLabel(), shape->GetTargetLabel()}));
}

TEST_F(MapLinkTest, ALinkOfAMapReusesItsLabels) {
    WfLink* link = RightToLeft(linestyle::kSquare);
    MapLink* first = map.Shape(link);
    MapLinkLabel* label = first->GetOriginLabel();
    const uint16_t id = link->GetFromLabelId();
    // Removing the entry destroys the first shape, so first must not be used from here on. The
    // label outlives it, which is why its pointer was taken before.
    map.links.pop_back();
    EXPECT_EQ(label->GetLink(), nullptr) << "a label does not keep asking a link that is gone";
    MapLink* second = map.Shape(link);
    EXPECT_EQ(link->GetFromLabelId(), id);
    // The id in the link's model leads to the label that is still there, and the new shape takes
    // it over. Making another would leave two labels for one end.
    EXPECT_EQ(second->GetOriginLabel(), label);
    EXPECT_EQ(label->GetLink(), second);
    std::vector<MapShape*> labels;
    second->CollectDeferred(labels);
    EXPECT_EQ(labels.size(), 2u);
}

TEST_F(MapLinkTest, AnEndFollowsItsNodesPhase) {
    WfLink* link = RightToLeft(linestyle::kStraight);
    MapLink* shape = map.Shape(link);
    // The index stored at the link's end and the code the node answers to are both 7, so the
    // node's current phase applies to this end. Phase 1 puts it at the bottom, at (150, 120 + 20).
    link->GetFromPosition()->SetConnectionIndex(7);
    origin->phaseCode = 7;
    origin->phase = 1;  // the bottom side of the double
    shape->SnapEndToPhase(true);
    EXPECT_EQ(link->GetFromPosition()->GetSide(), 1);
    VLocation end;
    ASSERT_TRUE(shape->GetCurve().GetPoint(0, &end));
    EXPECT_EQ((pf::Point{end.GetX(), end.GetY()}), (pf::Point{150, 140}));
    // 255 stands for no phase. The end has to keep the side it had and must not take 255 for a
    // side.
    origin->phase = 255;
    shape->SnapEndToPhase(true);
    EXPECT_EQ(link->GetFromPosition()->GetSide(), 1) << "no phase: unchanged";
}

}  // namespace

namespace {

TEST_F(MapLinkTest, APrintedCurveIsSteppedByLengthAScreenOneHalved) {
    WfLink* link = RightToLeft(linestyle::kCurve, {{300, 200}});
    MapLink* shape = map.Shape(link);
    shape->Paint(&map.view.port);
    // Copied, because painting for the printer rebuilds the same curve's polyline.
    const Points screen = PointsOf(shape->GetCurve().GetPolyline());
    // Halving: each of the two segments ends on a piece of an eighth.
    EXPECT_LE(screen.size(), 50u);

    std::string path = testing::TempDir() + "quarvin_link_print.pdf";
    pf::PrinterSettings settings;
    settings.outputFile = path;
    settings.resolution = 72;
    auto dc = pf::DC::CreatePrinter(settings);
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(dc->StartDoc("Map"), 0);
    {
        // The port draws on dc, so it is declared after it and gone before it. Page and document
        // are ended while the port is still alive.
        MapPort port(dc.get());
        ASSERT_TRUE(port.Open());
        ASSERT_TRUE(port.IsPrinting());
        shape->Paint(&port);
        port.EndPage();
        port.EndDoc();
    }
    std::remove(path.c_str());
    const Points printed = PointsOf(shape->GetCurve().GetPolyline());
    EXPECT_NE(printed, screen);
    // By length: one point per 10 units of the control polygon, so the
    // steps along the (shorter) line are about 10 on average.
    ASSERT_GT(printed.size(), 20u);
    double length = 0;
    for (size_t k = 1; k < printed.size(); ++k) {
        const double step =
            std::hypot(printed[k].x - printed[k - 1].x, printed[k].y - printed[k - 1].y);
        // Bounds the single step, as an average near 10 could still hide one long gap in the
        // curve.
        EXPECT_LT(step, 25.0) << k;
        length += step;
    }
    EXPECT_LE(length / static_cast<double>(printed.size() - 2), 12.0);
    EXPECT_EQ(printed.front(), (pf::Point{200, 120}));
}

}  // namespace
