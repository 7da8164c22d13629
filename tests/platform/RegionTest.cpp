#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Region.h"

namespace {

struct Span {
    int32_t left, right;  // right not included
};

// The region's pixels row by row, from the rectangles that make it.
std::map<int32_t, std::vector<Span>> RowsOf(const pf::Region& region) {
    std::map<int32_t, std::vector<Span>> rows;
    for (const pf::Rect& r : region.Rects())
        for (int32_t y = r.top; y < r.bottom; ++y) rows[y].push_back({r.left, r.right});
    return rows;
}

bool InRows(const std::map<int32_t, std::vector<Span>>& rows, int32_t x, int32_t y) {
    const auto row = rows.find(y);
    if (row == rows.end()) return false;
    for (const Span& s : row->second)
        if (x >= s.left && x < s.right) return true;
    return false;
}

// The four corners of the band a link's segment is hit in, as the curve
// makes them: the segment's ends pushed out by the half width across the
// segment's slope.
std::vector<pf::Point> BandOf(pf::Point p1, pf::Point p2, int32_t half) {
    const bool falling = (p1.x < p2.x && p1.y < p2.y) || (p1.x >= p2.x && p1.y >= p2.y);
    const pf::Point o{half, falling ? -half : half};
    return {{p1.x + o.x, p1.y + o.y},
            {p1.x - o.x, p1.y - o.y},
            {p2.x - o.x, p2.y - o.y},
            {p2.x + o.x, p2.y + o.y}};
}

struct Polygon {
    std::vector<pf::Point> points;
    const char* kind;
};

// Bands in every direction, thin and wide, short and long, level, upright
// and of no length, anywhere in the 16-bit plane a map uses; then any four
// corners, twisted ones included, and longer outlines.
std::vector<Polygon> Table() {
    std::vector<Polygon> table;
    std::mt19937 rng(76);
    auto pick = [&](int32_t lo, int32_t hi) {
        return std::uniform_int_distribution<int32_t>(lo, hi)(rng);
    };
    const int32_t halves[] = {0, 1, 2, 3, 5, 10, 37};
    const int32_t lengths[] = {0, 1, 3, 12, 60, 400, 3000};
    for (int n = 0; n < 1400; ++n) {
        const int32_t half = halves[n % 7];
        const int32_t length = lengths[(n / 7) % 7];
        const int32_t cx = pick(-30000, 30000), cy = pick(-30000, 30000);
        pf::Point p1{cx, cy}, p2{cx, cy};
        switch ((n / 49) % 4) {
            case 0:  // any direction
                p2 = {cx + pick(-length, length), cy + pick(-length, length)};
                break;
            case 1:  // level or upright
                if (pick(0, 1) == 0)
                    p2.x += pick(0, 1) == 0 ? length : -length;
                else
                    p2.y += pick(0, 1) == 0 ? length : -length;
                break;
            case 2:  // diagonal, exactly or nearly
                p2 = {cx + (pick(0, 1) == 0 ? length : -length),
                      cy + (pick(0, 1) == 0 ? length : -length) + pick(-1, 1)};
                break;
            default:  // steep or shallow
                if (pick(0, 1) == 0)
                    p2 = {cx + pick(-2, 2), cy + (pick(0, 1) == 0 ? length : -length)};
                else
                    p2 = {cx + (pick(0, 1) == 0 ? length : -length), cy + pick(-2, 2)};
                break;
        }
        table.push_back({BandOf(p1, p2, half), "band"});
    }
    // Bands about the origin, where coordinates change sign inside.
    for (int n = 0; n < 200; ++n) {
        const pf::Point p1{pick(-40, 40), pick(-40, 40)}, p2{pick(-40, 40), pick(-40, 40)};
        table.push_back({BandOf(p1, p2, pick(0, 12)), "band about the origin"});
    }
    for (int n = 0; n < 400; ++n) {
        const int32_t reach = n % 2 == 0 ? 20 : 300;
        const int32_t cx = pick(-20000, 20000), cy = pick(-20000, 20000);
        const int count = n < 300 ? 4 : pick(3, 9);
        std::vector<pf::Point> points;
        for (int k = 0; k < count; ++k)
            points.push_back({cx + pick(-reach, reach), cy + pick(-reach, reach)});
        // Some corners repeated or sharing a row or a column.
        if (n % 5 == 1) points[1] = points[0];
        if (n % 5 == 2) points[2].y = points[1].y;
        if (n % 5 == 3) points[2].x = points[0].x;
        table.push_back({points, count == 4 ? "four corners" : "outline"});
    }
    return table;
}

}  // namespace

// The test of one pixel must answer as the region made of the whole polygon,
// for every pixel near the polygon: on, next to and between its edges and
// corners, and on every row it crosses.
TEST(RegionPolygon, AlternatePolygonContainsAnswersAsTheRegionForEveryPixelNearIt) {
    std::mt19937 rng(7676);
    int64_t pixels = 0, inside = 0;
    for (const Polygon& polygon : Table()) {
        const pf::Point* points = polygon.points.data();
        const int count = static_cast<int>(polygon.points.size());
        const pf::Region region = pf::Region::FromPolygon(points, count, pf::Region::kAlternate);
        const auto rows = RowsOf(region);
        int32_t left = points[0].x, right = points[0].x, top = points[0].y, bottom = points[0].y;
        std::set<int32_t> corners;
        for (int k = 0; k < count; ++k) {
            left = std::min(left, points[k].x);
            right = std::max(right, points[k].x);
            top = std::min(top, points[k].y);
            bottom = std::max(bottom, points[k].y);
            for (int32_t d = -2; d <= 2; ++d) corners.insert(points[k].y + d);
        }
        // Every row of a small polygon; of a long one, the rows about each
        // corner and a sample of the others.
        std::vector<int32_t> scan(corners.begin(), corners.end());
        if (bottom - top <= 200) {
            for (int32_t y = top - 3; y <= bottom + 3; ++y) scan.push_back(y);
        } else {
            std::uniform_int_distribution<int32_t> row(top, bottom);
            for (int k = 0; k < 40; ++k) scan.push_back(row(rng));
        }
        for (const int32_t y : scan) {
            const auto row = rows.find(y);
            const std::vector<Span> none;
            const std::vector<Span>& spans = row == rows.end() ? none : row->second;
            for (int32_t x = left - 3; x <= right + 3; ++x) {
                bool expected = false;
                for (const Span& s : spans) expected = expected || (x >= s.left && x < s.right);
                ++pixels;
                inside += expected ? 1 : 0;
                if (pf::Region::AlternatePolygonContains(points, count, x, y) != expected) {
                    std::string corners;
                    for (int k = 0; k < count; ++k)
                        corners += " (" + std::to_string(points[k].x) + "," +
                                   std::to_string(points[k].y) + ")";
                    FAIL() << polygon.kind << corners << ": pixel (" << x << "," << y << ") is "
                           << (expected ? "in" : "out of") << " the region";
                }
            }
        }
        // The rows stand for what the region holds.
        std::uniform_int_distribution<int32_t> px(left - 3, right + 3), py(top - 3, bottom + 3);
        for (int k = 0; k < 50; ++k) {
            const int32_t x = px(rng), y = py(rng);
            ASSERT_EQ(region.Contains(x, y), InRows(rows, x, y));
        }
    }
    // The table reaches inside as well as around its polygons.
    EXPECT_GT(inside, pixels / 20);
}

// Too few corners make no region, and nothing is in it.
TEST(RegionPolygon, TooFewCornersHoldNoPixel) {
    const pf::Point line[2] = {{0, 0}, {10, 10}};
    EXPECT_FALSE(pf::Region::AlternatePolygonContains(line, 2, 5, 5));
    EXPECT_FALSE(pf::Region::AlternatePolygonContains(nullptr, 4, 0, 0));
    EXPECT_TRUE(pf::Region::FromPolygon(line, 2).IsEmpty());
}
