#include "platform/Region.h"

namespace pf {

namespace {

// The smallest integer not below a / b, for b > 0.
int64_t CeilDiv(int64_t a, int64_t b) {
    return a >= 0 ? (a + b - 1) / b : -((-a) / b);
}

}  // namespace

// The region's scan conversion walks each edge that is not level from its
// upper end down, one row at a time, and stops a row short of its lower end.
// On row y the edge stands at its upper end's x plus dx * (y - top) / dy
// rounded up, which is where its incremental stepping lands. The rows' edge
// places, sorted, pair off into spans from the first of a pair up to, not
// including, the second. So a pixel lies in the region exactly when an odd
// number of the row's edges stand at or left of it.
bool Region::AlternatePolygonContains(const Point* points, int count, int32_t x, int32_t y) {
    if (points == nullptr || count < 3) return false;
    bool inside = false;
    for (int i = 0, j = count - 1; i < count; j = i++) {
        const Point& a = points[j];
        const Point& b = points[i];
        if (a.y == b.y) continue;
        const Point& top = a.y < b.y ? a : b;
        const Point& bottom = a.y < b.y ? b : a;
        if (y < top.y || y >= bottom.y) continue;
        const int64_t dy = static_cast<int64_t>(bottom.y) - top.y;
        const int64_t dx = static_cast<int64_t>(bottom.x) - top.x;
        const int64_t at = top.x + CeilDiv(dx * (static_cast<int64_t>(y) - top.y), dy);
        if (at <= x) inside = !inside;
    }
    return inside;
}

}  // namespace pf
