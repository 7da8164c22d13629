// The router of square lines: fresh routes round the nodes, keeping a route
// when one end moved, and what counts as a valid square route.
#include <gtest/gtest.h>

#include "LinkDoubles.h"

using namespace linktest;

namespace {

struct Box {
    int16_t left, top, right, bottom;
};

struct RouteCase {
    const char* name;
    bool originAnchored;
    Box origin;
    pf::Point start;
    bool targetAnchored;
    Box target;
    pf::Point end;
    std::vector<pf::Point> control;  // empty: just the two ends
    int32_t mode;
    std::vector<pf::Point> route;
};

std::ostream& operator<<(std::ostream& os, const RouteCase& c) {
    return os << c.name;
}

class RouteTest : public ::testing::TestWithParam<RouteCase> {};

BoxNode* NodeOver(LinkMap& map, const Box& b) {
    return map.Node(static_cast<int16_t>((b.left + b.right) / 2),
                    static_cast<int16_t>((b.top + b.bottom) / 2),
                    static_cast<int16_t>(b.right - b.left), static_cast<int16_t>(b.bottom - b.top));
}

TEST_P(RouteTest, RoutesAsTheTablesSay) {
    const RouteCase& c = GetParam();
    LinkMap map;
    BoxNode* origin = c.originAnchored ? NodeOver(map, c.origin) : nullptr;
    BoxNode* target = c.targetAnchored ? NodeOver(map, c.target) : nullptr;
    if (origin != nullptr) {
        VRectangle b;
        origin->GetBounds(&b, false);
        ASSERT_EQ(b.GetRect().left, c.origin.left) << "the node double's box";
        ASSERT_EQ(b.GetRect().right, c.origin.right);
    }
    const VPointArray control = c.control.empty() ? ArrayOf({c.start, c.end}) : ArrayOf(c.control);
    VPointArray route;
    MapCurve::RouteSquare(control, route, origin, target, c.mode);
    EXPECT_EQ(PointsOf(route), c.route);
}

const Box kOriginBox{100, 100, 200, 140};
const Box kTargetBox{400, 300, 500, 340};

INSTANTIATE_TEST_SUITE_P(
    Router, RouteTest,
    ::testing::Values(
        // The vertical leg half way between the grown boxes' nearest corners
        // (x 300), moved 15 towards the origin for the arrow head.
        RouteCase{"RightToLeft",
                  true,
                  kOriginBox,
                  {200, 120},
                  true,
                  kTargetBox,
                  {400, 320},
                  {},
                  0,
                  {{200, 120}, {285, 120}, {285, 320}, {400, 320}}},
        // The last leg is 7 + 15 long.
        RouteCase{"BottomToTop",
                  true,
                  kOriginBox,
                  {150, 140},
                  true,
                  kTargetBox,
                  {450, 300},
                  {},
                  0,
                  {{150, 140}, {150, 278}, {450, 278}, {450, 300}}},
        // Boxes that overlap are not pulled: the line goes round the target's
        // grown box (right 297, bottom 197) and enters it from the left.
        RouteCase{"OverlappingBoxesSkipThePull",
                  true,
                  kOriginBox,
                  {200, 120},
                  true,
                  {190, 150, 290, 190},
                  {190, 170},
                  {},
                  0,
                  {{200, 120}, {297, 120}, {297, 197}, {168, 197}, {168, 170}, {190, 170}}},
        // One node straight above the other: the corner of the L is the
        // target's exit point, which the route holds once, not twice (no
        // segment of length 0).
        RouteCase{"StraightAboveHoldsNoPointTwice",
                  true,
                  kOriginBox,
                  {150, 140},
                  true,
                  {100, 300, 200, 340},
                  {150, 300},
                  {},
                  0,
                  {{150, 140}, {150, 278}, {150, 300}}},
        // Free ends: both count as leaving upwards from a point.
        RouteCase{"FreeEnds",
                  false,
                  {},
                  {0, 0},
                  false,
                  {},
                  {100, 100},
                  {},
                  0,
                  {{0, 0}, {100, 0}, {100, 100}}},
        // The designer moved the vertical leg to x 350; the origin node then
        // moved down by 40: only the point next to the moved end changes.
        RouteCase{"KeepRouteAfterTheOriginMoved",
                  true,
                  {100, 140, 200, 180},
                  {200, 160},
                  true,
                  kTargetBox,
                  {400, 320},
                  {{200, 160}, {350, 120}, {350, 320}, {400, 320}},
                  1,
                  {{200, 160}, {350, 160}, {350, 320}, {400, 320}}},
        RouteCase{"KeepRouteAfterTheTargetMoved",
                  true,
                  kOriginBox,
                  {200, 120},
                  true,
                  {400, 340, 500, 380},
                  {400, 360},
                  {{200, 120}, {350, 120}, {350, 320}, {400, 360}},
                  2,
                  {{200, 120}, {350, 120}, {350, 360}, {400, 360}}},
        // A fresh route of another length is taken as it is.
        RouteCase{"KeepRouteNotTriedForAnotherLength",
                  true,
                  {100, 140, 200, 180},
                  {200, 160},
                  true,
                  kTargetBox,
                  {400, 320},
                  {{200, 160}, {250, 120}, {250, 200}, {350, 200}, {350, 320}, {400, 320}},
                  1,
                  {{200, 160}, {285, 160}, {285, 320}, {400, 320}}},
        // No variant of the old points leaves the origin upwards: the fresh
        // route stands instead of an empty one.
        RouteCase{"NoValidVariantTakesTheFreshRoute",
                  false,
                  {},
                  {0, 0},
                  false,
                  {},
                  {100, 100},
                  {{0, 0}, {50, 50}, {100, 100}},
                  1,
                  {{0, 0}, {100, 0}, {100, 100}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ValidCase {
    const char* name;
    std::vector<pf::Point> list;
    int32_t originExit, targetExit;
    bool backwards;
    bool valid;
};

std::ostream& operator<<(std::ostream& os, const ValidCase& c) {
    return os << c.name;
}

class ValidRouteTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidRouteTest, JudgesTheRoute) {
    const ValidCase& c = GetParam();
    const int32_t exits[2] = {c.originExit, c.targetExit};
    EXPECT_EQ(MapCurve::IsValidRoute(exits, ArrayOf(c.list), c.backwards), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Router, ValidRouteTest,
    ::testing::Values(
        ValidCase{
            "Orthogonal", {{200, 120}, {350, 120}, {350, 320}, {400, 320}}, 2, 3, false, true},
        ValidCase{"OrthogonalReadBackwards",
                  {{200, 120}, {350, 120}, {350, 320}, {400, 320}},
                  2,
                  3,
                  true,
                  true},
        ValidCase{"Diagonal", {{200, 160}, {350, 120}, {350, 320}, {400, 320}}, 2, 3, false, false},
        ValidCase{
            "LeavesTheOriginTheWrongWay", {{200, 120}, {200, 320}, {400, 320}}, 2, 3, false, false},
        ValidCase{
            "OriginLegOf7", {{200, 120}, {207, 120}, {207, 320}, {400, 320}}, 2, 3, false, true},
        ValidCase{
            "OriginLegOf6", {{200, 120}, {206, 120}, {206, 320}, {400, 320}}, 2, 3, false, false},
        ValidCase{
            "TargetLegOf15", {{200, 120}, {385, 120}, {385, 320}, {400, 320}}, 2, 3, false, true},
        ValidCase{
            "TargetLegOf14", {{200, 120}, {386, 120}, {386, 320}, {400, 320}}, 2, 3, false, false},
        ValidCase{"TwoSegmentsOnOneAxis",
                  {{200, 120}, {300, 120}, {350, 120}, {350, 320}, {400, 320}},
                  2,
                  3,
                  false,
                  false},
        ValidCase{"ZeroSegment",
                  {{200, 120}, {300, 120}, {300, 120}, {300, 320}, {400, 320}},
                  2,
                  3,
                  false,
                  false},
        ValidCase{"EntersTheTargetTheWrongWay",
                  {{200, 120}, {450, 120}, {450, 320}, {400, 320}},
                  2,
                  3,
                  false,
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeepRoute, FindsNothingWhenNoVariantIsValid) {
    const int32_t exits[2] = {0, 0};
    VPointArray current = ArrayOf({{0, 0}, {50, 50}, {100, 100}});
    const VPointArray fresh = ArrayOf({{0, 0}, {100, 0}, {100, 100}});
    VPointArray best;
    int32_t bestDepth = 3;
    MapCurve::KeepRoute(exits, current, fresh, 1, false, 0, best, bestDepth);
    EXPECT_EQ(best.GetCount(), 0);
    EXPECT_EQ(bestDepth, 3);
    EXPECT_EQ(PointsOf(current), (std::vector<pf::Point>{{0, 0}, {50, 50}, {100, 100}}))
        << "the current list is given back unchanged";
}

TEST(KeepRoute, ChangesOnlyThePointNextToTheMovedEnd) {
    // (xo, yn) at index 1 already makes a valid route: one point changed.
    const int32_t exits[2] = {2, 3};
    VPointArray current = ArrayOf({{200, 160}, {350, 120}, {350, 320}, {400, 320}});
    const VPointArray fresh = ArrayOf({{200, 160}, {285, 160}, {285, 320}, {400, 320}});
    VPointArray best;
    int32_t bestDepth = 4;
    MapCurve::KeepRoute(exits, current, fresh, 1, false, 0, best, bestDepth);
    EXPECT_EQ(bestDepth, 1);
    EXPECT_EQ(PointsOf(best),
              (std::vector<pf::Point>{{200, 160}, {350, 160}, {350, 320}, {400, 320}}));
}

}  // namespace
