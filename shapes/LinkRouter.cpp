// The router of square lines: orthogonal routes that leave the origin node
// and enter the target node perpendicular to their sides, go round both
// nodes with a small margin and leave room for the arrow head; and the
// search that keeps most of an existing route when only one end has moved.
// Pure integer geometry.
#include <cstdlib>

#include "shapes/MapAnchor.h"
#include "shapes/MapCurve.h"

namespace {

constexpr int32_t kMargin = 7;       // round a node
constexpr int32_t kArrowRoom = 15;   // before the target end
constexpr int32_t kCornerShort = 5;  // how far short of a corner the boxes are tested
constexpr int32_t kOriginLeg = 7;    // least first leg at the origin
constexpr int32_t kTargetLeg = 15;   // least last leg at the target
constexpr int32_t kInfinite = 2147483647;

// Seven candidate directions per side: the exit direction, the two
// perpendicular ones, then those of the four corner candidates.
constexpr int32_t kExit[4][7] = {
    {0, 2, 3, 1, 1, 2, 3},
    {1, 3, 2, 0, 0, 3, 2},
    {2, 1, 0, 3, 3, 1, 0},
    {3, 0, 1, 2, 2, 0, 1},
};
// Which candidate receives the top-left, top-right, bottom-right and
// bottom-left corner of an end's box.
constexpr int32_t kCornerSlot[4][4] = {
    {4, 3, 6, 5},
    {6, 5, 4, 3},
    {5, 4, 3, 6},
    {3, 6, 5, 4},
};

struct End {
    bool anchored = false;
    int32_t side = 0;
    pf::Point point{};
    pf::Rect box{};
    pf::Point cand[7]{};
    int64_t cost[7]{};
};

int64_t Dot(const pf::Point& a, const pf::Point& b) {
    return static_cast<int64_t>(a.x) * b.x + static_cast<int64_t>(a.y) * b.y;
}

// Two points that share one coordinate.
int64_t Length(const pf::Point& a, const pf::Point& b) {
    return std::llabs(static_cast<int64_t>(b.x - a.x) + (b.y - a.y));
}

pf::Point Along(const pf::Point& from, const pf::Point& d, int64_t t) {
    return pf::Point{static_cast<int32_t>(from.x + d.x * t),
                     static_cast<int32_t>(from.y + d.y * t)};
}

// Between the top-left and the bottom-right candidate slots, edges included.
bool InCandidateBox(const End& end, const pf::Point& p) {
    const pf::Point& tl = end.cand[kCornerSlot[end.side][0]];
    const pf::Point& br = end.cand[kCornerSlot[end.side][2]];
    return p.x >= tl.x && p.x <= br.x && p.y >= tl.y && p.y <= br.y;
}

void SetUpEnd(End& end, MapAnchor* anchor, const pf::Point& point, bool isOrigin) {
    end.point = point;
    end.anchored = anchor != nullptr;
    if (anchor != nullptr) {
        int32_t direction = 0;
        if (anchor->FindConnectionPoint(point.x, point.y, isOrigin, nullptr, nullptr, nullptr,
                                        nullptr, &direction) == 0 ||
            direction < 0 || direction > 3)
            direction = 0;
        end.side = direction;
        VRectangle bounds;
        anchor->GetBounds(&bounds, false);
        const pf::Rect b = bounds.GetRect();
        end.box =
            pf::Rect{b.left - kMargin, b.top - kMargin, b.right + kMargin, b.bottom + kMargin};
    } else {
        end.side = 0;
        end.box = pf::Rect{point.x, point.y, point.x, point.y};
    }
    const int32_t* slot = kCornerSlot[end.side];
    end.cand[slot[0]] = pf::Point{end.box.left, end.box.top};
    end.cand[slot[1]] = pf::Point{end.box.right, end.box.top};
    end.cand[slot[2]] = pf::Point{end.box.right, end.box.bottom};
    end.cand[slot[3]] = pf::Point{end.box.left, end.box.bottom};
}

bool Overlap(const pf::Rect& a, const pf::Rect& b) {
    return !(a.right < b.left || b.right < a.left || a.bottom < b.top || b.bottom < a.top);
}

// The target's box reaches half way towards the origin: its corner nearest
// the origin's nearest corner moves to the middle, and its neighbours with it.
void PullTarget(const End& origin, End& target) {
    int64_t least = 0;
    int32_t bi = -1, bj = -1;
    for (int32_t i = 3; i <= 6; ++i) {
        for (int32_t j = 3; j <= 6; ++j) {
            const int64_t dx = target.cand[j].x - origin.cand[i].x;
            const int64_t dy = target.cand[j].y - origin.cand[i].y;
            const int64_t d = dx * dx + dy * dy;
            if (bi < 0 || d < least) {
                least = d;
                bi = i;
                bj = j;
            }
        }
    }
    const pf::Point pi = origin.cand[bi];
    const pf::Point pj = target.cand[bj];
    const pf::Point m{(pi.x + pj.x) / 2, (pi.y + pj.y) / 2};
    pf::Point n{m.x, pj.y};
    const pf::Rect& box = target.box;
    if ((n.x > box.left && n.x < box.right) || (n.y > box.top && n.y < box.bottom))
        n = pf::Point{pj.x, m.y};
    const int32_t next = bj == 6 ? 3 : bj + 1;
    const int32_t previous = bj == 3 ? 6 : bj - 1;
    for (const int32_t k : {next, previous}) {
        if (target.cand[k].x == pj.x)
            target.cand[k].x = n.x;
        else
            target.cand[k].y = n.y;
    }
    target.cand[bj] = n;
}

void ExitsAndCosts(End& end) {
    const pf::Point d = MapCurve::DirectionVector(kExit[end.side][0]);
    pf::Point x = end.point;
    if (end.anchored) {
        const pf::Point rel{end.cand[3].x - end.point.x, end.cand[3].y - end.point.y};
        const int64_t t = Dot(d, rel) / Dot(d, d);
        x = Along(end.point, d, t);
    }
    for (int32_t k = 0; k < 3; ++k) {
        end.cand[k] = x;
        end.cost[k] = 0;
    }
    end.cost[3] = Length(x, end.cand[3]);
    end.cost[4] = Length(x, end.cand[4]);
    end.cost[5] = end.cost[4] + Length(end.cand[4], end.cand[5]);
    end.cost[6] = end.cost[3] + Length(end.cand[3], end.cand[6]);
}

struct Choice {
    int32_t i = -1, j = -1;
    int64_t ta = 0;
};

Choice SearchConnection(const End& origin, const End& target) {
    Choice fallback;
    int64_t fallbackTa = kInfinite;
    Choice best;
    int64_t bestCost = kInfinite;
    for (int32_t i = 0; i <= 4; ++i) {
        const pf::Point a = MapCurve::DirectionVector(kExit[origin.side][i]);
        for (int32_t j = 0; j <= 6; ++j) {
            const pf::Point b = MapCurve::DirectionVector(kExit[target.side][j]);
            if (Dot(a, b) != 0) continue;
            const pf::Point& pi = origin.cand[i];
            const pf::Point& pj = target.cand[j];
            const pf::Point v{pj.x - pi.x, pj.y - pi.y};
            const int64_t ta = Dot(a, v);
            const int64_t tb = -Dot(b, v);
            if (i < 3 && j < 3 && std::llabs(ta) < fallbackTa) {
                fallbackTa = std::llabs(ta);
                fallback = Choice{i, j, ta};
            }
            if (ta < 0 || tb < 0) continue;
            if (InCandidateBox(target, Along(pi, a, ta - kCornerShort))) continue;
            if (InCandidateBox(origin, Along(pj, b, tb - kCornerShort))) continue;
            if (i < 3 && j < 3) return Choice{i, j, ta};
            const int64_t cost = target.cost[j] + origin.cost[i] + tb + ta;
            if (cost < bestCost) {
                bestCost = cost;
                best = Choice{i, j, ta};
            }
        }
    }
    return best.i >= 0 ? best : fallback;
}

pf::Point At(const VPointArray& list, int32_t index) {
    pf::Point p{};
    list.GetPoint(index, &p.x, &p.y);
    return p;
}

// The direction of an axis-parallel, non-zero step; -1 otherwise.
int32_t StepDirection(const pf::Point& from, const pf::Point& to) {
    if (from.x == to.x && from.y != to.y) return to.y < from.y ? 0 : 1;
    if (from.y == to.y && from.x != to.x) return to.x > from.x ? 2 : 3;
    return -1;
}

int32_t StepLength(const pf::Point& from, const pf::Point& to) {
    return std::abs(to.x - from.x) + std::abs(to.y - from.y);
}

}  // namespace

pf::Point MapCurve::DirectionVector(int32_t direction) {
    switch (direction) {
        case 0:
            return pf::Point{0, -1};
        case 1:
            return pf::Point{0, 1};
        case 2:
            return pf::Point{1, 0};
        case 3:
            return pf::Point{-1, 0};
        default:
            return pf::Point{0, 0};
    }
}

void MapCurve::RouteSquare(const VPointArray& control, VPointArray& route, MapAnchor* origin,
                           MapAnchor* target, int32_t mode) {
    route.Clear();
    const int32_t count = control.GetCount();
    if (count < 2) {
        for (int32_t k = 0; k < count; ++k) route.Append(At(control, k).x, At(control, k).y);
        return;
    }
    End ends[2];
    SetUpEnd(ends[0], origin, At(control, 0), true);
    SetUpEnd(ends[1], target, At(control, count - 1), false);
    End& from = ends[0];
    End& to = ends[1];

    if (from.anchored && to.anchored && !Overlap(from.box, to.box)) PullTarget(from, to);

    // Room for the arrow head, also at a free target end.
    const pf::Point push = DirectionVector(kExit[to.side][0]);
    for (const int32_t k : {3, 4}) {
        to.cand[k].x += push.x * kArrowRoom;
        to.cand[k].y += push.y * kArrowRoom;
    }
    ExitsAndCosts(from);
    ExitsAndCosts(to);

    const Choice c = SearchConnection(from, to);
    const int32_t i = c.i < 0 ? 0 : c.i;
    const int32_t j = c.j < 0 ? 0 : c.j;
    const pf::Point a = DirectionVector(kExit[from.side][i]);

    // A point equal to the one before it is left out: a route of two nodes
    // straight above each other would otherwise hold the target's exit
    // point twice (the corner of the L is that point), a segment of length
    // 0 that no valid square route has.
    auto emit = [&route](const pf::Point& p) {
        const int32_t n = route.GetCount();
        if (n > 0 && At(route, n - 1).x == p.x && At(route, n - 1).y == p.y) return;
        route.Append(p.x, p.y);
    };
    route.Append(from.point.x, from.point.y);
    if (from.anchored && i != 0) emit(from.cand[0]);
    if (i == 3 || i == 4) emit(from.cand[i]);
    emit(Along(from.cand[i], a, c.ta));
    switch (j) {
        case 3:
            emit(to.cand[3]);
            break;
        case 4:
            emit(to.cand[4]);
            break;
        case 5:
            emit(to.cand[5]);
            emit(to.cand[4]);
            break;
        case 6:
            emit(to.cand[6]);
            emit(to.cand[3]);
            break;
        default:
            break;
    }
    if (to.anchored && j != 0) emit(to.cand[0]);
    // The target end itself always closes the route.
    route.Append(to.point.x, to.point.y);

    if ((mode == 1 || mode == 2) && count > 2 && route.GetCount() == count) {
        const int32_t exits[2] = {kExit[from.side][0], kExit[to.side][0]};
        const bool backwards = mode == 2;
        VPointArray current(control);
        VPointArray best;
        int32_t bestDepth = count;
        KeepRoute(exits, current, route, backwards ? count - 2 : 1, backwards, 0, best, bestDepth);
        // No variant keeps the old route valid: the fresh route stands.
        if (best.GetCount() >= 2) route = best;
    }
}

void MapCurve::KeepRoute(const int32_t exits[2], VPointArray& current, const VPointArray& fresh,
                         int32_t index, bool backwards, int32_t depth, VPointArray& best,
                         int32_t& bestDepth) {
    if (depth >= bestDepth || index == -1 || index == current.GetCount()) return;
    if (IsValidRoute(exits, current, backwards)) {
        best = current;
        bestDepth = depth;
        return;
    }
    const pf::Point old = At(current, index);
    const pf::Point now = At(fresh, index);
    const pf::Point variants[3] = {{old.x, now.y}, {now.x, old.y}, {now.x, now.y}};
    const int32_t next = backwards ? index - 1 : index + 1;
    for (const pf::Point& v : variants) {
        current.SetPoint(index, v.x, v.y);
        KeepRoute(exits, current, fresh, next, backwards, depth + 1, best, bestDepth);
    }
    current.SetPoint(index, old.x, old.y);
}

bool MapCurve::IsValidRoute(const int32_t exits[2], const VPointArray& list, bool backwards) {
    const int32_t count = list.GetCount();
    if (count < 2) return false;
    // Read from the moved end: k-th point of the reading order.
    auto nth = [&](int32_t k) { return At(list, backwards ? count - 1 - k : k); };
    const int32_t nearExit = backwards ? exits[1] : exits[0];
    const int32_t farExit = backwards ? exits[0] : exits[1];
    const int32_t nearLeast = backwards ? kTargetLeg : kOriginLeg;
    const int32_t farLeast = backwards ? kOriginLeg : kTargetLeg;

    const pf::Point p0 = nth(0), p1 = nth(1);
    if (StepDirection(p0, p1) != nearExit || StepLength(p0, p1) < nearLeast) return false;
    for (int32_t k = 2; k < count; ++k) {
        const pf::Point a = nth(k - 2), b = nth(k - 1), c = nth(k);
        if (StepDirection(b, c) < 0) return false;
        if (a.x == c.x || a.y == c.y) return false;
    }
    const pf::Point e0 = nth(count - 1), e1 = nth(count - 2);
    return StepDirection(e0, e1) == farExit && StepLength(e0, e1) >= farLeast;
}
