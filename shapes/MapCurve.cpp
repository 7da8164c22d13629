/*
 * Holds the geometry of one link line: its control points, the polyline drawn from them, and the
 * arrow head at the target end. Refresh looks up the end shapes where they matter and calls
 * Update, which builds the polyline first and then the arrow, since the head takes its direction
 * from the polyline. SetControlPoints, MovePoint and DeletePoint change only the control points,
 * so Update or Refresh must follow before the new shape shows. Painting, erasing and HitLine read
 * the polyline, while handles and HitControlPoint go by the control points.
 */
#include "shapes/MapCurve.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "MODEL/WfLink.h"
#include "foundation/VBrush.h"
#include "foundation/VPen.h"
#include "platform/DC.h"
#include "platform/Region.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapLink.h"
#include "shapes/MapPort.h"
#include "shapes/MapShape.h"

QUARVIN_IMPLEMENT_CLASS(MapCurve, VObject)

int32_t MapCurve::ShowHandles = 1;

namespace {

// Indexed by the line type number, so the order is fixed. The last entry has no name: code that
// shows names must expect null.
constexpr LineType kLineTypes[8] = {
    {pf::ps::kSolid, 1, "Hairline"},   {pf::ps::kDash, 1, "Dashed"}, {pf::ps::kDot, 1, "Dotted"},
    {pf::ps::kDashDot, 1, "Dash Dot"}, {pf::ps::kSolid, 2, "Solid"}, {pf::ps::kSolid, 4, "Thick"},
    {pf::ps::kNull, 0, "None"},        {pf::ps::kSolid, 0, nullptr},
};

constexpr int32_t kBand = 10;        // half width of the hit band
constexpr int32_t kEndHandle = 10;   // painted end handles
constexpr int32_t kInnerHandle = 8;  // painted bend handles
constexpr int32_t kHitHandle = 15;   // handles as hit

pf::Point PointOf(const VPointArray& list, int32_t index) {
    pf::Point p{};
    list.GetPoint(index, &p.x, &p.y);
    return p;
}

// A square of the size centred on the point (halves by integer halving).
pf::Rect SquareAt(int32_t x, int32_t y, int32_t size) {
    // Halving drops the odd unit: size 15 at x 100 gives 93 to 107, a width of 14.
    return pf::Rect{x - size / 2, y - size / 2, x + size / 2, y + size / 2};
}

bool InRect(const pf::Rect& r, int32_t x, int32_t y) {
    // Left and top belong to the rectangle, right and bottom do not, so 93 to 107 holds 93 but not
    // 107.
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

int32_t RoundHalfUp(double v) {
    return static_cast<int32_t>(v + 0.5);
}

}  // namespace

const LineType& LineTypeOf(int32_t type) {
    // An unknown type falls back to entry 0. The reference stays valid, as the table is static.
    return type >= 0 && type < 8 ? kLineTypes[type] : kLineTypes[0];
}

MapCurve::MapCurve() = default;

MapCurve::~MapCurve() = default;

int32_t MapCurve::Free() {
    // The object is gone after this call, so it must have been made with new and must not be
    // touched again.
    delete this;
    return 1;
}

// ------------------------------------------------------------ points

void MapCurve::SetStyle(int32_t style) {
    // Reduces the line to its two ends, the state in which ComputePolyline works out a new route.
    if (style == linestyle::kSquare) {
        const int32_t inner = m_points.GetCount() - 2;
        // Takes index 1 each time because the later points move down: five points need three takes
        // and leave the old 0 and 4.
        for (int32_t k = 0; k < inner; ++k) m_points.Take(1);
    }
    m_style = style;
}

void MapCurve::SetControlPoints(const VPointArray& points) {
    m_points.DeleteAll();
    for (int32_t k = 0; k < points.GetCount(); ++k) {
        const pf::Point p = PointOf(points, k);
        // Coordinates are stored in 16 bits; larger values do not survive the cast.
        m_points.Add(new VLocation(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
    }
}

void MapCurve::GetControlPoints(VPointArray& points) const {
    points.Clear();
    // The storage the appends would grow to, made at once.
    if (points.GetStorage() < m_points.GetCount()) points.SetCount(m_points.GetCount());
    for (const VLocation* p : m_points) points.Append(p->GetX(), p->GetY());
}

void MapCurve::GetInnerPoints(VPointArray& points) const {
    points.Clear();
    // Leaves out both ends, so a line of two points or fewer gives an empty list.
    for (int32_t k = 1; k < m_points.GetCount() - 1; ++k)
        points.Append(m_points.At(k)->GetX(), m_points.At(k)->GetY());
}

void MapCurve::GetPolyline(VPointArray& points) const {
    points = m_polyline;
}

bool MapCurve::GetPoint(int32_t index, VLocation* point) const {
    if (index < 0 || index >= m_points.GetCount()) return false;
    // With a null point the call just tests the index.
    if (point != nullptr) *point = *m_points.At(index);
    return true;
}

bool MapCurve::DeletePoint(int32_t index) {
    // The origin, index 0, cannot be deleted.
    if (index < 1 || index >= m_points.GetCount()) return false;
    m_points.Take(index);
    return true;
}

int32_t MapCurve::IndexOfEnd(int32_t endCode) const {
    // On an empty list the target's index comes out as -1, which GetPoint and MovePoint refuse.
    if (endCode == linkend::kTarget) return m_points.GetCount() - 1;
    if (endCode == linkend::kOrigin) return 0;
    return linkend::kInner;
}

void MapCurve::GetMoveMasks(int32_t a, int32_t flags[6]) const {
    // flags: x and y of A (previous), B (moved), C (next).
    const int32_t count = m_points.GetCount();
    // Reads both neighbours, so a must be an inner index, from 1 to count - 2. The caller sets all
    // six flags to 1 beforehand, as the steps below mostly clear them.
    const VLocation& pa = *m_points.At(a - 1);
    const VLocation& pb = *m_points.At(a);
    const VLocation& pc = *m_points.At(a + 1);
    // A neighbour on B's vertical follows in x only, else in y only.
    if (pa.GetX() == pb.GetX())
        flags[1] = 0;
    else
        flags[0] = 0;
    if (pc.GetX() == pb.GetX())
        flags[5] = 0;
    else
        flags[4] = 0;
    const bool nextToOrigin = a == 1;
    const bool nextToTarget = a == count - 2;
    if (nextToOrigin) {
        // The origin stays put, so B may only slide along the segment that joins them: on a
        // vertical one it keeps its x, on a horizontal one its y.
        flags[0] = flags[1] = 0;
        if (pa.GetX() == pb.GetX())
            flags[2] = 0;
        else
            flags[3] = 0;
    }
    if (nextToTarget) {
        // The same at the target. With three points both rules apply, and a corner between a
        // vertical and a horizontal segment loses both axes and does not move.
        flags[4] = flags[5] = 0;
        if (pc.GetX() == pb.GetX())
            flags[2] = 0;
        else
            flags[3] = 0;
    }
    // Equal flags mean that A, B and C lie on one line, and both neighbours would follow along the
    // same axis. One of them is switched to the other axis.
    if (!nextToOrigin && !nextToTarget && flags[0] == flags[4] && flags[1] == flags[5]) {
        // The switched neighbour is the one on the side with more points: of 7 points, moving
        // number 2 switches C, moving number 4 switches A.
        if (a < count - a - 1) {
            flags[4] = flags[0] != 0 ? 0 : 1;
            flags[5] = flags[1] != 0 ? 0 : 1;
        } else {
            flags[0] = flags[4] != 0 ? 0 : 1;
            flags[1] = flags[5] != 0 ? 0 : 1;
        }
    }
}

bool MapCurve::MovePoint(int32_t index, int32_t x, int32_t y) {
    if (index < 0) return false;
    const int32_t count = m_points.GetCount();
    const auto sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
    // Any index past the end appends one point at the end, whatever its value, until the list
    // holds kMaxAppended.
    if (index >= count) {
        if (count >= kMaxAppended) return false;
        m_points.Add(new VLocation(sx, sy));
        return true;
    }
    // These styles have no right angles to keep, so the point moves alone.
    if (m_style == linestyle::kStraight || m_style == linestyle::kCurve) {
        m_points.At(index)->Set(sx, sy);
        return true;
    }
    if (index == 0 || index == count - 1) {
        // A moved end of a square line is routed afresh.
        m_points.At(index)->Set(sx, sy);
        // Dropping the bends leaves two points, which makes the next ComputePolyline route the
        // line again.
        SetStyle(linestyle::kSquare);
        return true;
    }
    int32_t flags[6] = {1, 1, 1, 1, 1, 1};
    GetMoveMasks(index, flags);
    VLocation* b = m_points.At(index);
    // Taken before the loop, because the loop moves B itself in its second pass.
    const int32_t dx = x - b->GetX(), dy = y - b->GetY();
    // Moves A, B and C by the same distance where their flags allow, which keeps the segments
    // upright or level. With A 10, 10, B 10, 50 and C 60, 50, all away from the ends, moving B to
    // 15, 55 gives A 15, 10 and C 60, 55.
    for (int32_t k = 0; k < 3; ++k) {
        VLocation* p = m_points.At(index - 1 + k);
        const int32_t nx = p->GetX() + (flags[2 * k] != 0 ? dx : 0);
        const int32_t ny = p->GetY() + (flags[2 * k + 1] != 0 ? dy : 0);
        p->Set(static_cast<int16_t>(nx), static_cast<int16_t>(ny));
    }
    return true;
}

// --------------------------------------------------------- polyline

void MapCurve::BuildPolyline(MapAnchor* origin, MapAnchor* target, int32_t depth, int32_t mode) {
    // Made with the storage the control points fill (one at the least, as
    // a list of points starts with).
    VPointArray work(std::max<int32_t>(1, m_points.GetCount()));
    // Works on a copy, because routing a square line replaces the control points while they are
    // being read.
    GetControlPoints(work);
    // ComputeCurve appends to the polyline, so the old one has to go first.
    m_polyline.Clear();
    ComputePolyline(work, origin, target, depth, mode);
}

void MapCurve::Update(MapAnchor* origin, MapAnchor* target, int32_t depth, int32_t mode) {
    BuildPolyline(origin, target, depth, mode);
    RebuildArrow();
}

void MapCurve::Refresh(int32_t depth, int32_t mode) {
    // Only square routing uses the end shapes, so other styles, or a line without a link, pass
    // null for both.
    const bool square = m_style != linestyle::kStraight && m_style != linestyle::kCurve;
    if (square && m_link != nullptr)
        Update(m_link->GetSourceShape(false), m_link->GetTargetShape(false), depth, mode);
    else
        Update(nullptr, nullptr, depth, mode);
}

void MapCurve::ComputePolyline(const VPointArray& work, MapAnchor* origin, MapAnchor* target,
                               int32_t depth, int32_t mode) {
    const int32_t count = work.GetCount();
    // A straight line is drawn through its control points as they are.
    if (m_style == linestyle::kStraight) {
        m_polyline = work;
        return;
    }
    if (m_style == linestyle::kCurve) {
        // The curve needs a neighbour beyond each segment; with fewer than three points it stays
        // straight.
        if (count < 3)
            m_polyline = work;
        else
            ComputeCurve(work, depth);
        return;
    }
    // Two points mean that no route exists yet; a mode other than 0 asks for a new one even when
    // bends are there.
    if (count >= 2 && (count == 2 || mode != 0)) {
        VPointArray route;
        RouteSquare(work, route, origin, target, mode);
        // The route becomes the control points, so its bends can be dragged, and with more than
        // two points a later call in mode 0 keeps it.
        SetControlPoints(route);
        if (m_link != nullptr) {
            // The link is given the bends without the two ends.
            VPointArray inner;
            GetInnerPoints(inner);
            m_link->StorePoints(inner);
        }
        m_polyline = route;
        return;
    }
    // A route once computed is drawn as it is.
    m_polyline = work;
}

// Joins the control points by cubic curves, one for each pair of neighbours. It needs at least
// three points, which ComputePolyline checks.
void MapCurve::ComputeCurve(const VPointArray& work, int32_t depth) {
    const int32_t n = work.GetCount();
    auto p = [&](int32_t k) { return PointOf(work, k); };
    // The handles at a point lie on opposite sides of it, so the curve passes without a kink. With
    // base 100 and neighbours 40 and 200, the handle towards 40 is at 60 and the one towards 200
    // at 140.
    auto quarter = [](int32_t base, int32_t plus, int32_t minus) {
        return base + (plus - minus) / 4;
    };
    // First segment: the incoming handle at P1 a quarter of the neighbour
    // chord, the outgoing handle at P0 a quarter of the way to it.
    {
        const pf::Point p0 = p(0), p1 = p(1), p2 = p(2);
        const pf::Point c1{quarter(p1.x, p0.x, p2.x), quarter(p1.y, p0.y, p2.y)};
        const pf::Point c0{(3 * p0.x + c1.x) / 4, (3 * p0.y + c1.y) / 4};
        AddBezier(m_polyline, p0, c0, c1, p1, depth);
    }
    // The segments with a neighbour on both sides; with three points there are none and the loop
    // does not run.
    for (int32_t i = 1; i <= n - 3; ++i) {
        const pf::Point a = p(i - 1), b = p(i), c = p(i + 1), d = p(i + 2);
        const pf::Point out{quarter(b.x, c.x, a.x), quarter(b.y, c.y, a.y)};
        const pf::Point in{quarter(c.x, b.x, d.x), quarter(c.y, b.y, d.y)};
        AddBezier(m_polyline, b, out, in, c, depth);
    }
    {
        // The last segment mirrors the first: the handle at the final point lies a quarter of the
        // way to the outgoing handle of the point before it.
        const pf::Point a = p(n - 3), b = p(n - 2), c = p(n - 1);
        const pf::Point out{quarter(b.x, c.x, a.x), quarter(b.y, c.y, a.y)};
        const pf::Point in{(3 * c.x + out.x) / 4, (3 * c.y + out.y) / 4};
        AddBezier(m_polyline, b, out, in, c, depth);
    }
}

// Appends the curve from a to d with handles b and c. A positive depth splits it in halves that
// many times; otherwise it is walked in steps set by its length. The start is appended first in
// both cases, so the point where two segments meet can appear twice.
void MapCurve::AddBezier(VPointArray& out, const pf::Point& a, const pf::Point& b,
                         const pf::Point& c, const pf::Point& d, int32_t depth) {
    out.Append(a.x, a.y);
    if (depth > 0) {
        struct Piece {
            int64_t x[4], y[4];
        };
        // Coordinates are scaled by 1024 so that the integer halvings keep fractions: the middle
        // of 5 and 6 is 5632, or 5.5, where plain integers would give 5.
        std::vector<Piece> pieces{Piece{
            {int64_t{a.x} * 1024, int64_t{b.x} * 1024, int64_t{c.x} * 1024, int64_t{d.x} * 1024},
            {int64_t{a.y} * 1024, int64_t{b.y} * 1024, int64_t{c.y} * 1024, int64_t{d.y} * 1024}}};
        // Each level doubles the pieces, so depth 3 gives 8 pieces and at most 24 points after the
        // start.
        for (int32_t level = 0; level < depth; ++level) {
            std::vector<Piece> halves;
            halves.reserve(pieces.size() * 2);
            for (const Piece& q : pieces) {
                Piece l{}, r{};
                for (int32_t axis = 0; axis < 2; ++axis) {
                    const int64_t* v = axis == 0 ? q.x : q.y;
                    int64_t* lv = axis == 0 ? l.x : l.y;
                    int64_t* rv = axis == 0 ? r.x : r.y;
                    // De Casteljau's halving: midpoints of midpoints lead to mid, which lies on
                    // the curve and becomes the end of the left piece and the start of the right.
                    const int64_t m01 = (v[0] + v[1]) / 2, m12 = (v[1] + v[2]) / 2,
                                  m23 = (v[2] + v[3]) / 2;
                    const int64_t m012 = (m01 + m12) / 2, m123 = (m12 + m23) / 2;
                    const int64_t mid = (m012 + m123) / 2;
                    lv[0] = v[0], lv[1] = m01, lv[2] = m012, lv[3] = mid;
                    rv[0] = mid, rv[1] = m123, rv[2] = m23, rv[3] = v[3];
                }
                halves.push_back(l);
                halves.push_back(r);
            }
            pieces.swap(halves);
        }
        for (const Piece& q : pieces) {
            // Starts at 1 because point 0 of a piece is the end of the one before. The handles are
            // appended as well as the ends; by this depth they lie close to the curve.
            for (int32_t k = 1; k < 4; ++k) {
                const int64_t x = q.x[k] / 1024, y = q.y[k] / 1024;
                // Skips a point that falls on the same whole coordinates as the one before it in
                // the piece.
                if (x == q.x[k - 1] / 1024 && y == q.y[k - 1] / 1024) continue;
                out.Append(static_cast<int32_t>(x), static_cast<int32_t>(y));
            }
        }
        return;
    }
    auto length = [](const pf::Point& p, const pf::Point& q) {
        return std::hypot(static_cast<double>(q.x - p.x), static_cast<double>(q.y - p.y));
    };
    // One step for every ten units along a, b, c and d: lengths of 40, 30 and 50 give 12 steps.
    // Below ten units in all, the start is the one point added.
    const auto n = static_cast<int32_t>((length(a, b) + length(b, c) + length(c, d)) / 10);
    if (n <= 0) return;
    // The cubic in powers of t, stepped by forward differences.
    const double h = 1.0 / n;
    double fx = a.x, fy = a.y;
    const double cx = 3.0 * (b.x - a.x), cy = 3.0 * (b.y - a.y);
    const double bx = 3.0 * (c.x - 2.0 * b.x + a.x), by = 3.0 * (c.y - 2.0 * b.y + a.y);
    const double ax = d.x - a.x + 3.0 * (b.x - c.x), ay = d.y - a.y + 3.0 * (b.y - c.y);
    // The first, second and third differences of the cubic at t = 0. The third is constant, so
    // each step of the loop needs additions alone.
    double dfx = ax * h * h * h + bx * h * h + cx * h;
    double dfy = ay * h * h * h + by * h * h + cy * h;
    double ddfx = 6.0 * ax * h * h * h + 2.0 * bx * h * h;
    double ddfy = 6.0 * ay * h * h * h + 2.0 * by * h * h;
    const double dddfx = 6.0 * ax * h * h * h, dddfy = 6.0 * ay * h * h * h;
    for (int32_t k = 0; k < n; ++k) {
        fx += dfx;
        fy += dfy;
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        // The running position stays a double and is cut to whole units just for the output, so
        // the cuts do not build up.
        out.Append(static_cast<int32_t>(fx), static_cast<int32_t>(fy));
    }
}

// ------------------------------------------------------------ arrow

bool MapCurve::IsConditional() const {
    // Without a link or a model the line counts as unconditional and gets the plain head.
    const WfLink* model = m_link != nullptr ? m_link->GetLinkModel() : nullptr;
    return model != nullptr && model->GetConditional() != 0;
}

void MapCurve::RebuildArrow() {
    m_arrow.Clear();
    const int32_t n = m_polyline.GetCount();
    // A line of fewer than two points has no base for a head.
    if (n < 2) return;
    const bool conditional = IsConditional();
    // Twice the h that BuildArrowHead uses, 8 or 15.
    const int64_t length = conditional ? 16 : 30;
    const int64_t l2 = length * length;
    const pf::Point tip = PointOf(m_polyline, n - 1);
    pf::Point base = PointOf(m_polyline, n - 2);
    // The last segment of a curve can be much shorter than the head and give a poor direction, so
    // the base is looked for further back. Other styles use the point before the tip.
    if (m_style == linestyle::kCurve) {
        // How far the squared distance of a point from the tip is from the wanted length squared;
        // no root is needed to compare.
        auto e = [&](const pf::Point& p) {
            const int64_t dx = p.x - tip.x, dy = p.y - tip.y;
            return std::llabs(l2 - (dx * dx + dy * dy));
        };
        // Starts at the largest value so that the first point cannot stop the walk.
        int64_t least = INT64_MAX;
        int64_t last = 0;
        int32_t stopped = 0;
        bool ranOut = true;
        // Walks back while the error shrinks and stops at the first point where it grows. For
        // length 30 and points 10, 20, 28 and 40 from the tip, the errors are 800, 500, 116 and
        // 700, and the last one ends the walk.
        for (int32_t k = n - 2; k >= 0; --k) {
            base = PointOf(m_polyline, k);
            last = e(base);
            stopped = k;
            if (last > least) {
                ranOut = false;
                break;
            }
            least = last;
        }
        if (ranOut) base = PointOf(m_polyline, 0);
        if (n > 2 && std::llabs(l2 - least) < std::llabs(l2 - last) && stopped + 1 < n)
            base = PointOf(m_polyline, stopped + 1);
    }
    BuildArrowHead(m_arrow, base, tip, conditional);
}

void MapCurve::BuildArrowHead(VPointArray& arrow, const pf::Point& base, const pf::Point& tip,
                              bool conditional) {
    arrow.Clear();
    // Two equal points give no direction and would make dist 0, a division by zero. The arrow
    // stays empty, and Paint and Erase skip it.
    if (base == tip) return;
    const double h = conditional ? 8.0 : 15.0;
    const double vx = tip.x - base.x, vy = tip.y - base.y;
    const double dist = std::sqrt(vx * vx + vy * vy);
    // The point h back from the tip on the line; the side corners lie 5 to either side of it.
    const double fx = tip.x - (h / dist) * vx, fy = tip.y - (h / dist) * vy;
    double theta = 0.0;
    // The angle is measured from the vertical. A height under 0.9 counts as level and takes a
    // quarter turn directly, which avoids dividing by a value near 0.
    if (std::fabs(tip.y - fy) >= 0.9)
        theta = std::atan((tip.x - fx) / (tip.y - fy));
    else if (tip.x - fx < 0)
        theta = -1.57079632675;
    else if (tip.x - fx > 0)
        theta = 1.57079632675;
    // For a level line from 0, 100 to 100, 100 and h 15, the centre is 85, 100, c is about 0 and s
    // is 5, so the side corners are 85, 105 and 85, 95.
    const double c = 5.0 * std::cos(theta), s = 5.0 * std::sin(theta);
    const int32_t corners = conditional ? 4 : 3;
    if (arrow.GetStorage() < corners) arrow.SetCount(corners);
    arrow.Append(tip.x, tip.y);
    arrow.Append(RoundHalfUp(fx - c), RoundHalfUp(fy + s));
    // The fourth corner lies 2h behind the tip and makes a diamond. It must stand between the side
    // corners, or the outline would cross itself.
    if (conditional)
        arrow.Append(RoundHalfUp(tip.x - (2 * h / dist) * vx),
                     RoundHalfUp(tip.y - (2 * h / dist) * vy));
    arrow.Append(RoundHalfUp(fx + c), RoundHalfUp(fy - s));
}

// ------------------------------------------------------------- hits

bool MapCurve::HitLine(int32_t x, int32_t y) const {
    const int32_t n = m_polyline.GetCount();
    for (int32_t k = 0; k + 1 < n; ++k) {
        const pf::Point p1 = PointOf(m_polyline, k), p2 = PointOf(m_polyline, k + 1);
        // A cheap test against the segment's box, widened by the band, spares most segments the
        // polygon test.
        if (x < std::min(p1.x, p2.x) - kBand || x >= std::max(p1.x, p2.x) + kBand) continue;
        if (y < std::min(p1.y, p2.y) - kBand || y >= std::max(p1.y, p2.y) + kBand) continue;
        // The band's offset must run across the segment, so its slant depends on the direction.
        // From 0, 0 to 100, 100 the offset is 10, -10 and the corners are 10, -10, then -10, 10,
        // then 90, 110 and 110, 90.
        const bool falling = (p1.x < p2.x && p1.y < p2.y) || (p1.x >= p2.x && p1.y >= p2.y);
        const pf::Point o{kBand, falling ? -kBand : kBand};
        const pf::Point band[4] = {{p1.x + o.x, p1.y + o.y},
                                   {p1.x - o.x, p1.y - o.y},
                                   {p2.x - o.x, p2.y - o.y},
                                   {p2.x + o.x, p2.y + o.y}};
        // Exactly the pixels the platform's region of the band holds, found
        // from the band's edges on the point's row: making the region of a
        // long link costs as much as its length.
        if (pf::Region::AlternatePolygonContains(band, 4, x, y)) return true;
    }
    return false;
}

int32_t MapCurve::HitControlPoint(int32_t* index, int32_t x, int32_t y) const {
    const int32_t count = m_points.GetCount();
    // The first match wins, so where handles overlap the lower index is found, and a lone point
    // counts as the origin.
    for (int32_t k = 0; k < count; ++k) {
        const VLocation* p = m_points.At(k);
        if (!InRect(SquareAt(p->GetX(), p->GetY(), kHitHandle), x, y)) continue;
        if (index != nullptr) *index = k;
        if (k == 0) return linkend::kOrigin;
        return k == count - 1 ? linkend::kTarget : linkend::kInner;
    }
    // Writes -1 so that the caller does not keep an old index after a miss.
    if (index != nullptr) *index = -1;
    return linkend::kNothing;
}

void MapCurve::GetExtent(pf::Point* min, pf::Point* max) const {
    // Widens the values the caller passes in, so they must be set beforehand, as GetBounds does.
    // The arrow head is not measured; the margins below are added to the polyline alone.
    for (int32_t k = 0; k < m_polyline.GetCount(); ++k) {
        const pf::Point p = PointOf(m_polyline, k);
        min->x = std::min(min->x, p.x);
        min->y = std::min(min->y, p.y);
        max->x = std::max(max->x, p.x);
        max->y = std::max(max->y, p.y);
    }
    // Half of an end handle, which reaches past the line when it is selected; the lower limits do
    // not go below 0 here.
    if (m_selected != 0) {
        min->x = std::max(min->x - 5, 0);
        min->y = std::max(min->y - 5, 0);
        max->x += 5;
        max->y += 5;
    }
    min->x = static_cast<int16_t>(min->x - 4);
    min->y = static_cast<int16_t>(min->y - 4);
    max->x = static_cast<int16_t>(max->x + 4);
    max->y = static_cast<int16_t>(max->y + 4);
}

void MapCurve::GetBounds(VRectangle* bounds) const {
    // Starts with the extremes reversed so that the first point replaces both. An unselected line
    // from x 100 to 200 ends up as 86 to 214: 4 from GetExtent and 10 here.
    pf::Point min{32767, 32767}, max{-32768, -32768};
    GetExtent(&min, &max);
    bounds->Set(0, min.x - 10, min.y - 10, max.x + 10, max.y + 10);
}

// ----------------------------------------------------------- drawing

void MapCurve::PaintHandle(MapPort* port, const VLocation& at, int32_t size) const {
    // Takes no colour of its own; Paint and Erase select a pen and brush on the port before
    // calling.
    if (m_handlesOn == 0) return;
    VRectangle square(SquareAt(at.GetX(), at.GetY(), size));
    port->FillRegion(&square, false);
}

void MapCurve::Paint(MapPort* port) {
    const int32_t count = m_points.GetCount();
    if (port == nullptr || !port->IsOpen() || count < 2) return;
    // Drawn before the pen is changed, so the line keeps the pen the caller selected, while
    // handles and head get a solid one in the link's colour.
    port->DrawPolyline(&m_polyline);
    const WfLink* model = m_link != nullptr ? m_link->GetLinkModel() : nullptr;
    const pf::ColorRef colour = MapColor(model != nullptr ? model->GetColour() : 15);
    VPen pen(0, pf::ps::kSolid, colour);
    VBrush brush(colour);
    // The new pen and brush are locals, so the old ones must be back on the port before returning,
    // or it would keep pointers to dead objects.
    VPen* oldPen = port->GetPen();
    VBrush* oldBrush = port->GetBrush();
    port->SetPen(&pen);
    port->SetBrush(&brush);
    if (m_selected != 0)
        for (int32_t k = 1; k < count - 1; ++k) PaintHandle(port, *m_points.At(k), kInnerHandle);
    // The origin's handle comes before the head and the target's after it, so the target handle
    // stays visible on top of the arrow.
    if (m_selected != 0) PaintHandle(port, *m_points.At(0), kEndHandle);
    if (m_arrow.GetCount() >= 3) port->DrawPolygon(&m_arrow);
    if (m_selected != 0) PaintHandle(port, *m_points.At(count - 1), kEndHandle);
    port->SetPen(oldPen);
    port->SetBrush(oldBrush);
}

void MapCurve::Draw(MapPort* port, bool withHandles) {
    if (port == nullptr || !port->IsOpen()) return;
    // Uses the pen and drawing mode already on the port, and leaves out the end handles and the
    // arrow.
    port->DrawPolyline(&m_polyline);
    if (!withHandles) return;
    for (int32_t k = 1; k < m_points.GetCount() - 1; ++k)
        PaintHandle(port, *m_points.At(k), kInnerHandle);
}

void MapCurve::Erase(MapPort* port, bool withHandles) {
    const int32_t count = m_points.GetCount();
    if (port == nullptr || !port->IsOpen() || count < 2) return;
    const WfLink* model = m_link != nullptr ? m_link->GetLinkModel() : nullptr;
    // The white pen takes the width of the link's line type, since a thinner one would leave the
    // edges of a thick line behind.
    const LineType& type = LineTypeOf(model != nullptr ? model->GetLineStyle() : 0);
    VPen pen(type.width, pf::ps::kSolid, 0xFFFFFF);
    VBrush brush(pf::ColorRef{0xFFFFFF});
    VPen* oldPen = port->GetPen();
    VBrush* oldBrush = port->GetBrush();
    port->SetPen(&pen);
    port->SetBrush(&brush);
    // White must overwrite what is there whatever mode was set before; the port is left in this
    // mode afterwards.
    port->SetDrawMode(pf::rop2::kCopyPen);
    port->DrawPolyline(&m_polyline);
    // The flag lets a caller remove handles that are still on screen although the line is no
    // longer marked as selected.
    const bool handles = m_selected != 0 || withHandles;
    if (handles) {
        for (int32_t k = 1; k < count - 1; ++k) PaintHandle(port, *m_points.At(k), kInnerHandle);
        PaintHandle(port, *m_points.At(0), kEndHandle);
        PaintHandle(port, *m_points.At(count - 1), kEndHandle);
    }
    if (m_arrow.GetCount() >= 3) port->DrawPolygon(&m_arrow);
    port->SetPen(oldPen);
    port->SetBrush(oldBrush);
}
