#pragma once
// The geometry of one link line: the control points the designer places
// (the origin end first, the target end last, bend points between), the
// polyline actually drawn from them in one of three line styles (square,
// straight, curve), the arrow head at the target end and the handles of a
// selected line. Square lines are routed orthogonally round the two nodes
// they join (LinkRouter.cpp). A link shape owns one curve and rebuilds it
// from its model; the link tool draws a free curve (one without a link).
//
// Coordinates are map units, y growing downwards.
#include <cstdint>

#include "foundation/VLocation.h"
#include "foundation/VObject.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VPointArray.h"
#include "foundation/VRegion.h"

class MapAnchor;
class MapLink;
class MapPort;

// The ends of a line, wherever an index is exchanged with the link and the
// tools.
namespace linkend {
constexpr int32_t kNothing = -1;
constexpr int32_t kOrigin = -2;
constexpr int32_t kTarget = -3;
constexpr int32_t kInner = -4;
}  // namespace linkend

// Line styles of a curve (the link model stores the same numbers).
namespace linestyle {
constexpr int32_t kSquare = 0;
constexpr int32_t kStraight = 1;
constexpr int32_t kCurve = 2;
}  // namespace linestyle

// Pen style and width of a link's line type 0..7, and the name the line-type
// picker shows (null for the types it does not offer by name).
struct LineType {
    int32_t penStyle;
    int32_t width;
    const char* name;
};
// An index outside 0..7 answers type 0.
const LineType& LineTypeOf(int32_t type);

class MapCurve : public VObject {
    QUARVIN_DECLARE_CLASS(MapCurve)

public:
    // Whether handles are painted at all; printing turns it off for the
    // length of a print job.
    static int32_t ShowHandles;

    // The longest list that appending can make.
    static constexpr int32_t kMaxAppended = 8;

    MapCurve();
    ~MapCurve() override;
    MapCurve(const MapCurve&) = delete;
    MapCurve& operator=(const MapCurve&) = delete;

    int32_t Free() override;

    // The owning link, or null for a free curve.
    void SetLink(MapLink* link) { m_link = link; }
    MapLink* GetLink() const { return m_link; }
    void SetHandlesOn(int32_t on) { m_handlesOn = on; }
    int32_t GetHandlesOn() const { return m_handlesOn; }
    void SetSelected(bool selected) { m_selected = selected ? 1 : 0; }
    bool IsSelected() const { return m_selected != 0; }
    int32_t GetStyle() const { return m_style; }

    // Square drops every bend point (the route is made again); the other
    // styles keep the points.
    void SetStyle(int32_t style);
    void SetControlPoints(const VPointArray& points);
    void GetControlPoints(VPointArray& points) const;
    void GetInnerPoints(VPointArray& points) const;
    void GetPolyline(VPointArray& points) const;
    const VPointArray& GetPolyline() const { return m_polyline; }
    const VPointArray& GetArrow() const { return m_arrow; }
    int32_t GetPointCount() const { return m_points.GetCount(); }
    bool GetPoint(int32_t index, VLocation* point) const;
    // The origin end is never deleted.
    bool DeletePoint(int32_t index);
    // At or beyond the count: appends (no list longer than 8 by appending).
    // A square line keeps its segments axis-parallel.
    bool MovePoint(int32_t index, int32_t x, int32_t y);
    int32_t IndexOfEnd(int32_t endCode) const;

    // depth: 3 on the screen, 0 on a printer. mode: 0 an ordinary rebuild,
    // 1 the origin end moved with its node, 2 the target end did.
    void BuildPolyline(MapAnchor* origin, MapAnchor* target, int32_t depth, int32_t mode);
    void Update(MapAnchor* origin, MapAnchor* target, int32_t depth, int32_t mode);
    // Update with the link's nodes for a square line of a link.
    void Refresh(int32_t depth, int32_t mode);

    bool HitLine(int32_t x, int32_t y) const;
    // The end code of the handle the point hits, its index out.
    int32_t HitControlPoint(int32_t* index, int32_t x, int32_t y) const;
    void GetExtent(pf::Point* min, pf::Point* max) const;
    void GetBounds(VRectangle* bounds) const;

    // The caller has selected the line's pen and brush.
    void Paint(MapPort* port);
    // The polyline (and the bend handles when asked) for tracking; the
    // caller sets the drawing mode.
    void Draw(MapPort* port, bool withHandles);
    // What Paint draws, in white.
    void Erase(MapPort* port, bool withHandles);

    // ---------------------------------------------- square routing
    // Exit direction vectors by direction 0 up, 1 down, 2 right, 3 left.
    static pf::Point DirectionVector(int32_t direction);
    // The route from the first to the last control point round the two
    // nodes (either may be null). Modes as for BuildPolyline: with 1 or 2
    // the route keeps as much of the control points as it can.
    static void RouteSquare(const VPointArray& control, VPointArray& route, MapAnchor* origin,
                            MapAnchor* target, int32_t mode);
    // The least change of the current list towards the fresh route that
    // makes a valid route, searched from the index; empty when none.
    static void KeepRoute(const int32_t exits[2], VPointArray& current, const VPointArray& fresh,
                          int32_t index, bool backwards, int32_t depth, VPointArray& best,
                          int32_t& bestDepth);
    // Read from the moved end (the target end when backwards).
    static bool IsValidRoute(const int32_t exits[2], const VPointArray& list, bool backwards);

    // One cubic segment, appended to the list: by halving (depth > 0) or by
    // length (depth 0).
    static void AddBezier(VPointArray& out, const pf::Point& a, const pf::Point& b,
                          const pf::Point& c, const pf::Point& d, int32_t depth);
    // The head between base and tip (empty when they are equal).
    static void BuildArrowHead(VPointArray& arrow, const pf::Point& base, const pf::Point& tip,
                               bool conditional);

private:
    void ComputePolyline(const VPointArray& work, MapAnchor* origin, MapAnchor* target,
                         int32_t depth, int32_t mode);
    void ComputeCurve(const VPointArray& work, int32_t depth);
    void RebuildArrow();
    void GetMoveMasks(int32_t a, int32_t flags[6]) const;
    bool IsConditional() const;
    void PaintHandle(MapPort* port, const VLocation& at, int32_t size) const;

    MapLink* m_link = nullptr;  // not owned
    int32_t m_handlesOn = 1;
    int32_t m_selected = 0;
    int32_t m_style = linestyle::kSquare;
    VPointArray m_polyline;
    VPointArray m_arrow;
    VOwnedCollect<VLocation> m_points;
};
