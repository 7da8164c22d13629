// The geometry of a link line: control points, polylines by style, Bézier
// segments, moving points of square lines, the arrow head, hit tests,
// extent and bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "LinkDoubles.h"
#include "platform/Region.h"

using namespace linktest;

namespace {

using Points = std::vector<pf::Point>;

// Feeds control points to a MapCurve without a view or a link and compares the geometry that comes
// out. CurveOf builds the curve and ControlOf reads its control points back, which edits such as
// MovePoint change at once. The polyline and the arrow are built from them by Update, so tests
// call it before asking for these, for line hits or for bounds; handle hits work from the control
// points alone. Square lines are special throughout: their segments stay axis-parallel, and a
// square line reduced to its two ends is routed afresh by the next Update.
std::unique_ptr<MapCurve> CurveOf(int32_t style, const Points& points) {
    auto curve = std::make_unique<MapCurve>();
    // The style goes in before the points, because switching a filled curve to square drops its
    // inner points and would leave a list of four with its two ends.
    curve->SetStyle(style);
    curve->SetControlPoints(ArrayOf(points));
    return curve;
}

Points ControlOf(const MapCurve& curve) {
    VPointArray list;
    curve.GetControlPoints(list);
    return PointsOf(list);
}

TEST(MapCurve, StartsEmptySquareUnselectedWithHandlesOn) {
    MapCurve fresh;
    EXPECT_EQ(fresh.GetStyle(), linestyle::kSquare);
    EXPECT_EQ(fresh.GetPointCount(), 0);
    EXPECT_EQ(fresh.GetHandlesOn(), 1);
    EXPECT_FALSE(fresh.IsSelected());
    EXPECT_EQ(fresh.GetLink(), nullptr);
}

TEST(MapCurve, SquareStyleDropsTheInnerPointsOthersKeepThem) {
    const Points five{{0, 0}, {10, 0}, {10, 10}, {20, 10}, {20, 20}};
    auto curve = CurveOf(linestyle::kCurve, five);
    // Curve and straight lines share the same control points, so this change keeps all five. The
    // change to square below keeps the first and the last, as the old bends need not fit
    // axis-parallel segments.
    curve->SetStyle(linestyle::kStraight);
    EXPECT_EQ(curve->GetPointCount(), 5);
    curve->SetStyle(linestyle::kSquare);
    EXPECT_EQ(ControlOf(*curve), (Points{{0, 0}, {20, 20}}));
}

TEST(MapCurve, InnerPointsAndEnds) {
    auto curve = CurveOf(linestyle::kStraight, {{0, 0}, {10, 0}, {10, 10}, {20, 10}});
    VPointArray inner;
    curve->GetInnerPoints(inner);
    EXPECT_EQ(PointsOf(inner), (Points{{10, 0}, {10, 10}}));
    EXPECT_EQ(curve->IndexOfEnd(linkend::kOrigin), 0);
    EXPECT_EQ(curve->IndexOfEnd(linkend::kTarget), 3);
    // Just the origin and the target have a fixed index. Other kinds answer kInner, which callers
    // must not take for a position in the list.
    EXPECT_EQ(curve->IndexOfEnd(linkend::kInner), linkend::kInner);
    EXPECT_EQ(curve->IndexOfEnd(linkend::kNothing), linkend::kInner);
}

TEST(MapCurve, GetAndDeletePointRefuseIndexesOutsideTheList) {
    auto curve = CurveOf(linestyle::kStraight, {{0, 0}, {10, 0}, {10, 10}});
    VLocation p;
    EXPECT_FALSE(curve->GetPoint(-1, &p));
    // Valid indexes run from 0 to count - 1, so 3 is already outside a list of three.
    EXPECT_FALSE(curve->GetPoint(3, &p));
    ASSERT_TRUE(curve->GetPoint(2, &p));
    EXPECT_EQ(p.GetY(), 10);
    EXPECT_FALSE(curve->DeletePoint(0)) << "the origin end is never deleted";
    EXPECT_FALSE(curve->DeletePoint(3));
    EXPECT_TRUE(curve->DeletePoint(2)) << "the target end may be";
    EXPECT_EQ(ControlOf(*curve), (Points{{0, 0}, {10, 0}}));
    MapCurve empty;
    // An empty list has no valid index, so even 0 is refused.
    EXPECT_FALSE(empty.GetPoint(0, &p));
}

TEST(MapCurve, AppendingStopsAtEightPoints) {
    auto curve =
        CurveOf(linestyle::kStraight, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}});
    // An index equal to the count appends instead of moving: 7 is one past the last of seven
    // points. Index 8 below is also one past the end, but the list is full.
    EXPECT_TRUE(curve->MovePoint(7, 70, 70)) << "seven points take an eighth";
    EXPECT_EQ(curve->GetPointCount(), 8);
    EXPECT_FALSE(curve->MovePoint(8, 80, 80)) << "eight take no ninth";
    EXPECT_FALSE(curve->MovePoint(-1, 0, 0));
    EXPECT_EQ(curve->GetPointCount(), 8);
}

TEST(MapCurve, MovingAnEndOfASquareLineDropsItsInnerPoints) {
    auto curve = CurveOf(linestyle::kSquare, {{200, 120}, {285, 120}, {285, 320}, {400, 320}});
    // Index 3 is the target end. With the end elsewhere the old bends at x 285 no longer fit, so
    // they go, and the next Update can route the line anew.
    ASSERT_TRUE(curve->MovePoint(3, 410, 330));
    EXPECT_EQ(ControlOf(*curve), (Points{{200, 120}, {410, 330}}));
}

struct MoveCase {
    const char* name;
    Points before;
    // The index of the point that is dragged; its neighbours may change with it, so the whole list
    // is compared afterwards.
    int32_t index;
    pf::Point to;
    Points after;
};

// Lets the test framework print a failing case by its name, not as raw bytes.
std::ostream& operator<<(std::ostream& os, const MoveCase& c) {
    return os << c.name;
}

class SquareMoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SquareMoveTest, NeighboursFollowSoTheSegmentsStayAxisParallel) {
    const MoveCase& c = GetParam();
    auto curve = CurveOf(linestyle::kSquare, c.before);
    // In MiddleOfSix point 2 goes from (50, 50) to (60, 70). Point 1 shared its x and becomes (60,
    // 0), point 3 shared its y and becomes (100, 70), and the points beyond them stay.
    ASSERT_TRUE(curve->MovePoint(c.index, c.to.x, c.to.y));
    EXPECT_EQ(ControlOf(*curve), c.after);
}

// The ends of a line belong to its nodes and do not follow a bend. In BendOfThree the first point
// fixes y at 0 and the last fixes x at 100, so the drag to (120, 30) succeeds and yet changes
// nothing.
INSTANTIATE_TEST_SUITE_P(
    MapCurve, SquareMoveTest,
    ::testing::Values(
        // Dragging the vertical leg sideways: its two points move in x only.
        MoveCase{"VerticalLegOfFour",
                 {{200, 120}, {285, 120}, {285, 320}, {400, 320}},
                 1,
                 {350, 150},
                 {{200, 120}, {350, 120}, {350, 320}, {400, 320}}},
        MoveCase{"VerticalLegFromItsLowerPoint",
                 {{200, 120}, {285, 120}, {285, 320}, {400, 320}},
                 2,
                 {250, 300},
                 {{200, 120}, {250, 120}, {250, 320}, {400, 320}}},
        // Next to both ends (three points): the bend keeps both coordinates
        // that its neighbours fix.
        MoveCase{"BendOfThree",
                 {{0, 0}, {100, 0}, {100, 100}},
                 1,
                 {120, 30},
                 {{0, 0}, {100, 0}, {100, 100}}},
        // A middle point of six: each neighbour follows along its own segment.
        MoveCase{"MiddleOfSix",
                 {{0, 0}, {50, 0}, {50, 50}, {100, 50}, {100, 100}, {150, 100}},
                 2,
                 {60, 70},
                 {{0, 0}, {60, 0}, {60, 70}, {100, 70}, {100, 100}, {150, 100}}},
        // Neighbours that would follow alike: the one farther from the origin
        // takes the opposite coordinates.
        MoveCase{"CollinearNeighboursOfSix",
                 {{0, 0}, {50, 0}, {50, 50}, {50, 80}, {100, 80}, {100, 100}},
                 2,
                 {60, 70},
                 {{0, 0}, {60, 0}, {60, 70}, {50, 100}, {100, 80}, {100, 100}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MapCurve, StraightAndShortCurvesCopyTheirControlPoints) {
    auto straight = CurveOf(linestyle::kStraight, {{0, 0}, {40, 10}, {80, 0}});
    straight->Update(nullptr, nullptr, 3, 0);
    EXPECT_EQ(PointsOf(straight->GetPolyline()), (Points{{0, 0}, {40, 10}, {80, 0}}));
    // Two control points leave no inner point to bend towards, so even the curve style gives a
    // plain line.
    auto curve = CurveOf(linestyle::kCurve, {{0, 0}, {80, 0}});
    curve->Update(nullptr, nullptr, 3, 0);
    EXPECT_EQ(PointsOf(curve->GetPolyline()), (Points{{0, 0}, {80, 0}}));
}

TEST(MapCurve, ThreeControlPointsGiveTwoBezierSegmentsOfAtMost25Points) {
    auto curve = CurveOf(linestyle::kCurve, {{0, 0}, {100, 100}, {200, 0}});
    curve->Update(nullptr, nullptr, 3, 0);
    const Points line = PointsOf(curve->GetPolyline());
    ASSERT_GE(line.size(), 4u);
    EXPECT_LE(line.size(), 50u);
    EXPECT_EQ(line.front(), (pf::Point{0, 0}));
    EXPECT_EQ(line.back(), (pf::Point{200, 0}));
    // Each segment begins with its own start, so the joint is there twice.
    size_t joint = 0;
    // Starts at 1 because each step looks back at line[k - 1]. The joint found is the index of the
    // second copy, which equals the number of points in the first segment; the rest of the list is
    // the second.
    for (size_t k = 1; k < line.size(); ++k)
        if (line[k] == (pf::Point{100, 100}) && line[k - 1] == (pf::Point{100, 100})) joint = k;
    ASSERT_NE(joint, 0u) << "the joint (100, 100) twice in a row";
    EXPECT_LE(joint, 25u) << "the first segment has at most 25 points";
    EXPECT_LE(line.size() - joint, 25u) << "so has the second";
    // Symmetric control points give a symmetric line.
    for (size_t k = 0; k < joint; ++k) EXPECT_LE(line[k].y, 100);
}

TEST(MapCurve, HalvingKeepsPointsThatDifferOnly) {
    // A segment that is one point: only its start.
    VPointArray out;
    // With all four points equal every halving yields the same point again, and a point equal to
    // its predecessor is not added.
    MapCurve::AddBezier(out, {5, 5}, {5, 5}, {5, 5}, {5, 5}, 3);
    EXPECT_EQ(PointsOf(out), (Points{{5, 5}}));
    // A straight one by halving: 1 + 8 pieces x 3 points, all on the line.
    out.Clear();
    // Three halvings make 2 x 2 x 2 = 8 pieces. The start is stored once and each piece adds its
    // three further points, hence 25 and not 32.
    MapCurve::AddBezier(out, {0, 0}, {300, 0}, {600, 0}, {900, 0}, 3);
    EXPECT_EQ(out.GetCount(), 25);
    for (const pf::Point& p : PointsOf(out)) EXPECT_EQ(p.y, 0);
    EXPECT_EQ(PointsOf(out).back(), (pf::Point{900, 0}));
}

TEST(MapCurve, ByLengthOnAPrinterOnePointPerTenUnits) {
    VPointArray out;
    // A last argument of 0 chooses division by length instead of halving: a length of 90 gives 9
    // steps of 10.
    MapCurve::AddBezier(out, {0, 0}, {30, 0}, {60, 0}, {90, 0}, 0);
    ASSERT_EQ(out.GetCount(), 10) << "the start and 90 / 10 further points";
    const Points points = PointsOf(out);
    EXPECT_EQ(points[0], (pf::Point{0, 0}));
    // Points are whole numbers, so the last one may miss the end by a unit.
    EXPECT_NEAR(points[9].x, 90, 1);
    out.Clear();
    // 9 / 10 gives no further points, so even the end (9, 0) is left out.
    MapCurve::AddBezier(out, {0, 0}, {3, 0}, {6, 0}, {9, 0}, 0);
    EXPECT_EQ(PointsOf(out), (Points{{0, 0}})) << "shorter than 10: only the start";
}

TEST(MapCurve, ArrowHeadIsATriangleOrForConditionalLinksADiamond) {
    VPointArray arrow;
    // The tip comes first, then the wings. Half the width is 5: 5 + 0.5 is cut to 5, but -5 + 0.5
    // = -4.5 is cut to -4, so the wings are not exact mirror images.
    MapCurve::BuildArrowHead(arrow, {0, 0}, {100, 0}, false);
    // 15 long and 10 wide; halves are rounded by adding 0.5 and truncating.
    EXPECT_EQ(PointsOf(arrow), (Points{{100, 0}, {85, 5}, {85, -4}}));
    // The list is passed again without clearing, so BuildArrowHead must replace its contents. The
    // diamond has its wings 8 back from the tip and its rear corner 16 back.
    MapCurve::BuildArrowHead(arrow, {0, 0}, {100, 0}, true);
    EXPECT_EQ(PointsOf(arrow), (Points{{100, 0}, {92, 5}, {84, 0}, {92, -4}}));
    MapCurve::BuildArrowHead(arrow, {0, 0}, {0, 100}, false);
    EXPECT_EQ(PointsOf(arrow), (Points{{0, 100}, {-4, 85}, {5, 85}}));
    // Equal points give no direction to lay the head along, so the list must come back empty,
    // without the previous arrow.
    MapCurve::BuildArrowHead(arrow, {7, 7}, {7, 7}, false);
    EXPECT_EQ(arrow.GetCount(), 0) << "base on the tip: no head";
}

TEST(MapCurve, ALineOfFewerThanTwoPointsHasNoArrow) {
    auto one = CurveOf(linestyle::kStraight, {{10, 10}});
    // One point has no direction either, and Update has to cope with that and with an empty curve.
    one->Update(nullptr, nullptr, 3, 0);
    EXPECT_EQ(one->GetArrow().GetCount(), 0);
    MapCurve none;
    none.Update(nullptr, nullptr, 3, 0);
    EXPECT_EQ(none.GetArrow().GetCount(), 0);
}

TEST(MapCurve, ACurvesArrowSitsOnItsLastStretch) {
    auto curve = CurveOf(linestyle::kCurve, {{0, 0}, {100, 100}, {200, 0}});
    curve->Update(nullptr, nullptr, 3, 0);
    const Points arrow = PointsOf(curve->GetArrow());
    ASSERT_EQ(arrow.size(), 3u);
    EXPECT_EQ(arrow[0], (pf::Point{200, 0}));
    // The wings lie about 15 back along the line, below and left of the tip.
    for (size_t k = 1; k < 3; ++k) {
        EXPECT_LT(arrow[k].x, 200);
        EXPECT_GT(arrow[k].y, 0);
        // A wing 15 back and 5 aside is about 15.8 from the tip; the bounds of 10 and 20 leave
        // room for rounding and for the bend of the curve.
        const double d = std::hypot(arrow[k].x - 200.0, arrow[k].y);
        EXPECT_GT(d, 10.0);
        EXPECT_LT(d, 20.0);
    }
}

struct HitCase {
    pf::Point p;
    bool hit;
};

TEST(MapCurve, HitBandOfASegment) {
    auto curve = CurveOf(linestyle::kStraight, {{0, 0}, {100, 0}});
    curve->Update(nullptr, nullptr, 3, 0);
    // The band is the parallelogram (-10, -10), (10, 10), (110, 10), (90, -10).
    const HitCase cases[] = {{{50, 9}, true},  {{50, -9}, true},  {{5, 9}, false},
                             {{-5, 0}, false}, {{110, 0}, false}, {{50, 12}, false},
                             {{20, 0}, true},  {{95, 0}, true}};
    // The slanted sides make the limits depend on y: at y = 9 the band runs from x = 9 to 109, so
    // (50, 9) hits and (5, 9) misses, while at y = 0 it runs from 0 to 100.
    for (const HitCase& c : cases)
        EXPECT_EQ(curve->HitLine(c.p.x, c.p.y), c.hit) << "(" << c.p.x << ", " << c.p.y << ")";
}

// The hit band answers as the platform's region of its parallelogram, at
// every point around segments of every slope, edges included.
TEST(MapCurve, HitBandAnswersAsItsRegion) {
    constexpr int kBand = 10;
    // The fixed seed repeats the same segments and points in each run, so a failure can be
    // reproduced. Unsigned arithmetic wraps on overflow by definition.
    unsigned seed = 7;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat after few steps, so they are shifted away. The
        // range must be above 0, as it is the divisor.
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(range));
    };
    int checked = 0;
    for (int t = 0; t < 300; ++t) {
        const pf::Point p1{next(400), next(400)};
        pf::Point p2{next(400), next(400)};
        if (t % 5 == 0) p2.y = p1.y;                             // level
        if (t % 7 == 0) p2.x = p1.x;                             // upright
        // Later rules override earlier ones. For t = 0 all four apply and the last leaves p2 on
        // p1, so a segment of a single point is tested too.
        if (t % 13 == 0) p2 = {p1.x + t % 150, p1.y + t % 150};  // falling 45
        if (t % 17 == 0) p2 = {p1.x + t % 150, p1.y - t % 150};  // rising 45
        auto curve = CurveOf(linestyle::kStraight, {p1, p2});
        curve->Update(nullptr, nullptr, 3, 0);
        // The offset has to cross the line. On a falling 45 degree line (10, 10) would run along
        // it and flatten the band to nothing, so (10, -10) is taken there. Equal coordinates make
        // the answer depend on the direction: a level line to the right does not count as falling,
        // one to the left does.
        const bool falling = (p1.x < p2.x && p1.y < p2.y) || (p1.x >= p2.x && p1.y >= p2.y);
        const pf::Point o{kBand, falling ? -kBand : kBand};
        const pf::Point band[4] = {{p1.x + o.x, p1.y + o.y},
                                   {p1.x - o.x, p1.y - o.y},
                                   {p2.x - o.x, p2.y - o.y},
                                   {p2.x + o.x, p2.y + o.y}};
        // The corners are listed in order round the outline; another order would make the polygon
        // cross itself.
        const pf::Region region = pf::Region::FromPolygon(band, 4, pf::Region::kAlternate);
        const int x0 = std::min(p1.x, p2.x) - kBand, x1 = std::max(p1.x, p2.x) + kBand;
        const int y0 = std::min(p1.y, p2.y) - kBand, y1 = std::max(p1.y, p2.y) + kBand;
        for (int k = 0; k < 300; ++k) {
            // Each range is at least 20, because the band is added on both sides, so next is not
            // asked for a range of 0 even when p1 equals p2.
            const int x = x0 + next(x1 - x0), y = y0 + next(y1 - y0);
            ASSERT_EQ(curve->HitLine(x, y), region.Contains(x, y))
                << "(" << p1.x << ", " << p1.y << ")-(" << p2.x << ", " << p2.y << ") at (" << x
                << ", " << y << ")";
            ++checked;
        }
    }
    EXPECT_EQ(checked, 90000);
}

TEST(MapCurve, HandleHitsBySquaresOf15RightAndBottomOutside) {
    auto curve = CurveOf(linestyle::kStraight, {{0, 0}, {100, 0}, {100, 100}});
    // 99 is no valid answer, so the checks below prove that the index is written on a hit and set
    // to -1 on a miss.
    int32_t index = 99;
    EXPECT_EQ(curve->HitControlPoint(&index, -7, -7), linkend::kOrigin);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(curve->HitControlPoint(&index, 7, 0), linkend::kNothing) << "right edge outside";
    EXPECT_EQ(index, -1);
    // The handle at (100, 0) still answers 6 to the right of and below its centre, while 7 to the
    // right misses above; to the left and upwards 7 still hits.
    EXPECT_EQ(curve->HitControlPoint(&index, 106, 6), linkend::kInner);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(curve->HitControlPoint(&index, 100, 93), linkend::kTarget);
    EXPECT_EQ(index, 2);
    // A lone point is both the first and the last, so the order of the tests for the two ends
    // decides the answer.
    auto one = CurveOf(linestyle::kStraight, {{50, 50}});
    EXPECT_EQ(one->HitControlPoint(&index, 50, 50), linkend::kOrigin)
        << "a lone point is the origin";
}

TEST(MapCurve, SelectedExtentIsFiveLargerAndNeverBelowMinusFour) {
    auto curve = CurveOf(linestyle::kStraight, {{20, 30}, {120, 80}});
    curve->Update(nullptr, nullptr, 3, 0);
    VRectangle plain;
    curve->GetBounds(&plain);
    EXPECT_EQ(plain.GetRect(), (pf::Rect{20 - 14, 30 - 14, 120 + 14, 80 + 14}));
    // No Update follows: the bounds take the selection into account when they are asked for, and
    // the margin grows from 14 to 19.
    curve->SetSelected(true);
    VRectangle selected;
    curve->GetBounds(&selected);
    EXPECT_EQ(selected.GetRect(), (pf::Rect{20 - 19, 30 - 19, 120 + 19, 80 + 19}));

    auto atOrigin = CurveOf(linestyle::kStraight, {{2, 1}, {50, 50}});
    atOrigin->Update(nullptr, nullptr, 3, 0);
    atOrigin->SetSelected(true);
    // Both start at the far end of the 16-bit range, so that the curve's own points replace them.
    pf::Point min{32767, 32767}, max{-32768, -32768};
    atOrigin->GetExtent(&min, &max);
    EXPECT_EQ(min, (pf::Point{-4, -4})) << "widened minimum clamped at 0 before the 4";
    // The maximum has no clamp: 50 + 5 + 4 = 59. The minimum goes from 2 - 5 = -3 to 0 and then to
    // -4.
    EXPECT_EQ(max, (pf::Point{59, 59}));
}

TEST(MapCurve, LineTypeTable) {
    EXPECT_EQ(LineTypeOf(0).width, 1);
    EXPECT_STREQ(LineTypeOf(0).name, "Hairline");
    EXPECT_EQ(LineTypeOf(1).penStyle, pf::ps::kDash);
    EXPECT_EQ(LineTypeOf(2).penStyle, pf::ps::kDot);
    EXPECT_EQ(LineTypeOf(3).penStyle, pf::ps::kDashDot);
    EXPECT_EQ(LineTypeOf(4).width, 2);
    EXPECT_EQ(LineTypeOf(5).width, 4);
    EXPECT_STREQ(LineTypeOf(5).name, "Thick");
    EXPECT_EQ(LineTypeOf(6).penStyle, pf::ps::kNull);
    EXPECT_STREQ(LineTypeOf(6).name, "None");
    EXPECT_EQ(LineTypeOf(7).width, 0);
    EXPECT_EQ(LineTypeOf(99).width, 1) << "outside the table: type 0";
}

TEST(MapCurve, SquareLineOfTwoPointsIsRoutedAndTheRouteKept) {
    auto curve = CurveOf(linestyle::kSquare, {{0, 0}, {100, 100}});
    curve->Update(nullptr, nullptr, 3, 0);
    // Update writes the bend at (100, 0) back into the control points, first across and then down.
    // The second Update therefore meets three points, not two, and has nothing left to route.
    EXPECT_EQ(ControlOf(*curve), (Points{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(PointsOf(curve->GetPolyline()), ControlOf(*curve));
    // Once routed the line is drawn as it is.
    curve->Update(nullptr, nullptr, 3, 0);
    EXPECT_EQ(ControlOf(*curve), (Points{{0, 0}, {100, 0}, {100, 100}}));
    EXPECT_EQ(PointsOf(curve->GetPolyline()), ControlOf(*curve));
}

}  // namespace
