/*
 * Shows a link as a line between two anchor shapes, with a label near each end and a stop picture
 * at its middle. The model stores only the bends, while the two end points are worked out from the
 * anchors' shapes; GetRoutePoints joins them and m_curve turns the result into the line drawn.
 * Each repaint joins them anew, so a moved node shows without its new place being written into the
 * link. A drag runs through BeginAnchorDrag, AnchorDragTo and EndAnchorDrag, and the two follow
 * flags decide between routing from one end and shifting all bends. Undo swaps the model's bends
 * with m_savedRoute.
 */
#include "shapes/MapLink.h"

#include <cmath>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "foundation/StorageSeq.h"
#include "foundation/UndoMgr.h"
#include "foundation/VBrush.h"
#include "platform/DC.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapPort.h"
#include "shapes/ShapeCast.h"

QUARVIN_IMPLEMENT_CLASS(MapLink, MapShape)

namespace {

// The stop marker's pictures, shared by all link shapes: made by the first,
// freed with the last.
struct SharedMarker {
    // Counts link shapes from constructor to destructor, with or without a view; the destructor
    // that brings it to 0 frees the pictures.
    int32_t alive = 0;
    // Set once a mask was really produced. DrawMarker reads the pictures only when this is true,
    // and while it is false the next link built with a view's port tries again.
    bool made = false;
    MapShape::MaskBitmaps pictures;
    int32_t width = 0;
    int32_t height = 0;
};

// A static inside the function is built at its first use, so it is ready for a link shape made at
// any moment of start-up.
SharedMarker& Marker() {
    static SharedMarker marker;
    return marker;
}

// Width and height come from the source bitmap and later centre the picture on the line. A failure
// to make the mask leaves made false, so the size alone never leads to drawing.
void MakeMarker(MapPort* port) {
    SharedMarker& marker = Marker();
    VBitMap source{pf::ResId(MapLink::kStopBitmap)};
    marker.pictures = MapShape::MakeMaskBitmaps(port, &source);
    source.GetSize(&marker.width, &marker.height);
    marker.made = marker.pictures.mask != nullptr;
}

pf::Point PointOf(const VPointArray& list, int32_t index) {
    pf::Point p{};
    list.GetPoint(index, &p.x, &p.y);
    return p;
}

// The side of a group's frame (0 top, 1 left, 2 bottom, 3 right) that
// faces the way a link leaves (0 up, 1 down, 2 right, 3 left).
constexpr uint8_t kGroupSideOf[4] = {0, 2, 3, 1};

}  // namespace

int32_t MapLink::LiveCount() {
    return Marker().alive;
}

bool MapLink::HasMarker() {
    return Marker().made;
}

// Without a view or model there are no labels, font or pictures to set up, but the shape still
// counts as alive, so its destructor can lower the count like that of the other constructor.
MapLink::MapLink() {
    m_curve.SetLink(this);
    ++Marker().alive;
    m_counted = true;
}

// The order of the steps matters: the font comes before the labels because MakeLabel hands m_font
// to new ones, the style before the bends because the curve routes in it, and the labels are
// placed last, once the route they lie along is known.
MapLink::MapLink(ShapeView* view, WfComponent* model, bool reroute) : MapShape(view, model) {
    m_curve.SetLink(this);
    if (Marker().alive == 0 || !Marker().made) {
        MapPort* port = view != nullptr ? view->GetPort() : nullptr;
        if (port != nullptr) {
            // Only a port opened here is closed again; one that was already open belongs to a
            // caller still drawing on it.
            const bool opened = !port->IsOpen() && port->Open();
            MakeMarker(port);
            if (opened) port->Close();
        }
    }
    ++Marker().alive;
    m_counted = true;

    WfLink* link = GetLinkModel();
    if (link == nullptr) return;

    // Fonts; the one before is set right after, so it is not noted.
    if (link->GetFontSize() != 0) {
        const MapFont font(link->GetFontFace().GetText(), link->GetFontSize(), link->GetBold() != 0,
                           link->GetItalic() != 0);
        UseFont(&font);
    } else if (view != nullptr && view->GetDefaultFont(ShapeView::kLinkLabelFont) != nullptr) {
        // Size 0 in the model means the link has no font of its own, so the view's default for
        // link labels applies. With neither, m_font may stay null, which MakeLabel checks for.
        UseFont(view->GetDefaultFont(ShapeView::kLinkLabelFont));
    }
    NotePreviousFont("Arial", 8);

    // Collects a bit for each label created here, as opposed to found in the process, so that
    // UpdateLabels can treat the new ones apart; two labels found leave it 0.
    int32_t newLabels = 0;
    m_originLabel = MakeLabel(true, newLabels);
    m_targetLabel = MakeLabel(false, newLabels);

    if (m_curve.GetStyle() != link->GetCurve()) m_curve.SetStyle(link->GetCurve());

    VOwnedCollect<VLocation>& points = link->GetPoints();
    if (points.GetCount() > 0) {
        // A first point of (-32768, -32768) is no bend but a mark that the points after it are
        // absolute. It is taken out at once, since GetRoutePoints would otherwise run the line
        // through it.
        const VLocation* first = points.At(0);
        if (first->GetX() == -32768 && first->GetY() == -32768) {
            points.Take(0);
        } else {
            // Offsets from the origin end, as maps of before the absolute form
            // keep them.
            pf::Point origin{};
            if (GetOriginPoint(&origin)) {
                // Turns the offsets into absolute places: with the origin end at (100, 50), a
                // stored (20, 0) becomes (120, 50). The result is also written to the model.
                OffsetPoints(origin.x, origin.y);
                VPointArray route;
                if (link->GetCurve() == linestyle::kSquare && GetRoutePoints(route) &&
                    !IsSquareRoute(route)) {
                    // The converted bends do not turn square at each corner, so the style is
                    // applied afresh to get new ones. Only the inner points go back to the model,
                    // as the ends are never stored there.
                    m_curve.SetStyle(linestyle::kSquare);
                    m_curve.Refresh(3, 0);
                    VPointArray inner;
                    m_curve.GetInnerPoints(inner);
                    StorePoints(inner);
                }
            }
        }
    }
    // The route and the labels' places ask for the same two end points.
    m_knownEnds.keeping = true;
    if (reroute) ResetRoute(0, 3);
    UpdateLabels(nullptr, kBothLabels, newLabels, newLabels, kBothLabels, newLabels);
    // The kept ends must be dropped here: nodes can move from now on, and a kept point would hold
    // the line at its old place.
    m_knownEnds = KnownEnds{};
}

MapLink::~MapLink() {
    // Comes first because ReleaseLabels still needs the model and the registry to look the labels
    // up.
    ReleaseLabels();
    // The count drops only for a shape that was added to it. At zero the shared pictures are
    // released and made is cleared, so the next link makes them again.
    if (m_counted && --Marker().alive <= 0) {
        Marker().alive = 0;
        Marker().pictures = MaskBitmaps{};
        Marker().made = false;
    }
}

void MapLink::ReleaseLabels() {
    // The labels stay with the registry; they must not keep asking a link
    // that is gone.
    for (MapLinkLabel* label : {m_originLabel, m_targetLabel}) {
        if (label == nullptr || m_registry == nullptr) continue;
        const WfLink* link = GetLinkModel();
        if (link == nullptr) continue;
        // The stored pointer may name a label that is already gone, so the registry is asked by
        // the label's id and the pointer is only compared. It is followed just when the registry
        // still knows that same object, and its owner is cleared only if that is this link.
        MapShape* known = m_registry->FindById(label == m_originLabel ? link->GetFromLabelId()
                                                                      : link->GetToLabelId());
        if (known == label && label->GetLink() == this) label->SetOwner(nullptr);
    }
}

WfLink* MapLink::GetLinkModel() const {
    return ShapeCast<WfLink>(m_model);
}

// Finds the label by the id kept in the link, or makes model and shape when the process has no
// such component. Returns null without a process, when no id is left, or when a component exists
// but no label shape is registered for it; callers must allow for null.
MapLinkLabel* MapLink::MakeLabel(bool origin, int32_t& newBits) {
    WfLink* link = GetLinkModel();
    WfBusProcess* process = link->GetProcess();
    const uint16_t id = origin ? link->GetFromLabelId() : link->GetToLabelId();
    WfComponent* found = process != nullptr && id != 0 ? process->FindComponent(id) : nullptr;
    MapLinkLabel* label = nullptr;
    if (found == nullptr) {
        if (process == nullptr) return nullptr;
        auto* model = new WfLabel("", WfComponent::kLinkLabel);
        // Announced before the model enters the process, because the shape for it is made by hand
        // further down.
        if (m_view != nullptr) m_view->ExpectShapeFor(model);
        model->SetOwnerId(link->GetId());
        // A result of 0 means the process did not take the model, so it is still owned here and
        // has to be deleted.
        if (process->AddNewComponent(model) == 0) {
            // No identifier left: the link goes without this label (the
            // view tells the user).
            delete model;
            return nullptr;
        }
        // The id exists only after the component was added, so the link can refer to its label no
        // earlier than this.
        if (origin)
            link->SetFromLabelId(model->GetId());
        else
            link->SetToLabelId(model->GetId());
        label = new MapLinkLabel(m_view, model);
        if (m_view != nullptr) m_view->AddShape(label);
        // The new label is fitted once its text is set (UpdateLabels).
        if (m_font != nullptr) label->SetFontUnfitted(m_font.get());
        const uint16_t option = process->GetDisplayOptions().ShowLinkLabels;
        // A new label starts with the process's option as its shown word; a label found in the
        // process keeps its own.
        model->SetShown(static_cast<int16_t>(option));
        label->SetOwner(this);
        if (option == 0 || label->IsVisible() == 0) label->SetSelected(false, false);
        label->InvalidateSize();
        newBits |= origin ? kOriginLabel : kTargetLabel;
    } else if (m_registry != nullptr) {
        // Null when the component has no shape in the registry or one of another type; no bit is
        // set in newBits, since nothing was created.
        label = dynamic_cast<MapLinkLabel*>(m_registry->Find(found));
    }
    if (label != nullptr) label->SetOwner(this);
    return label;
}

// ------------------------------------------------------------ the ends

WfAnchor* MapLink::RealAnchor(bool origin) {
    const int k = origin ? 0 : 1;
    // Tests a flag of its own and not the pointer, because a missing anchor is a result worth
    // keeping too: a null would otherwise be looked up again on each request.
    if (m_knownEnds.anchorKnown[k]) return m_knownEnds.anchor[k];
    WfLink* link = GetLinkModel();
    WfAnchor* anchor = link == nullptr ? nullptr
                       : origin        ? link->GetFromAnchor(1)
                                       : link->GetToAnchor(1);
    if (m_knownEnds.keeping) {
        m_knownEnds.anchorKnown[k] = true;
        m_knownEnds.anchor[k] = anchor;
    }
    return anchor;
}

// With real false the model's answer for 0 is tried first, and the link's own anchor serves when
// that one has no shape in this registry. With real true both tries ask for the same anchor. Null
// when neither has a shape or the shape is no MapAnchor.
MapAnchor* MapLink::EndShape(bool origin, bool real) {
    WfLink* link = GetLinkModel();
    if (link == nullptr || m_registry == nullptr) return nullptr;
    WfAnchor* anchor = real     ? RealAnchor(origin)
                       : origin ? link->GetFromAnchor(0)
                                : link->GetToAnchor(0);
    MapShape* shape = anchor != nullptr ? m_registry->Find(anchor) : nullptr;
    if (shape == nullptr) {
        WfAnchor* itself = RealAnchor(origin);
        shape = itself != nullptr ? m_registry->Find(itself) : nullptr;
    }
    return ShapeCast<MapAnchor>(shape);
}

MapAnchor* MapLink::GetSourceShape(bool real) {
    return EndShape(true, real);
}

MapAnchor* MapLink::GetTargetShape(bool real) {
    return EndShape(false, real);
}

// Answers from m_knownEnds while the constructor has keeping set, otherwise works the point out
// each time. Failures are not kept, and on false the caller's point may not be used.
bool MapLink::GetEndPoint(bool origin, pf::Point* point) {
    const int k = origin ? 0 : 1;
    if (m_knownEnds.known[k]) {
        *point = m_knownEnds.at[k];
        return true;
    }
    if (!FindEndPoint(origin, point)) return false;
    if (m_knownEnds.keeping) {
        m_knownEnds.known[k] = true;
        m_knownEnds.at[k] = *point;
    }
    return true;
}

// Fails unless the end has a position, an anchor and a registered shape for that anchor; a link
// lacking one of these at either end has no route at all.
bool MapLink::FindEndPoint(bool origin, pf::Point* point) {
    WfLink* link = GetLinkModel();
    if (link == nullptr || m_registry == nullptr) return false;
    WfPosition* position = origin ? link->GetFromPosition() : link->GetToPosition();
    WfAnchor* anchor = RealAnchor(origin);
    if (position == nullptr || anchor == nullptr) return false;
    auto* shape = ShapeCast<MapAnchor>(m_registry->Find(anchor));
    if (shape == nullptr) return false;
    pf::Point first{}, second{};
    // Starts outside 0 to 3, so if no direction is given GetGroupFramePoint refuses it and the
    // connection point stands.
    int32_t direction = -1;
    // Yields two points for one position: the line leaves its origin from the second and reaches
    // its target at the first. SnapEndToPhase chooses the same way, and the two must agree.
    shape->GetConnectionPoint(position, &first, &second, &direction);
    *point = origin ? second : first;
    // An anchor that is hidden or shown in another view cannot carry the line here, so the end
    // moves to the frame of an enclosing group. If no group fits, the point found above is left as
    // it is.
    if (anchor->IsHidden() || shape->GetView() != m_view)
        GetGroupFramePoint(anchor, origin, direction, point);
    return true;
}

// Goes through the enclosing groups in the order they are collected and stops at the first that is
// not hidden and not shown in another view. A group without a registered shape is accepted.
bool MapLink::GetGroupFramePoint(WfAnchor* anchor, bool origin, int32_t direction,
                                 pf::Point* point) {
    if (direction < 0 || direction > 3) return false;
    VOrdCollect groups;
    anchor->CollectEnclosingGroups(&groups);
    bool placed = false;
    for (int32_t k = 0; k < groups.GetCount() && !placed; ++k) {
        auto* group = static_cast<WfGroup*>(groups.At(k));
        if (group->IsHidden()) continue;
        MapShape* shape = m_registry != nullptr ? m_registry->Find(group) : nullptr;
        if (shape != nullptr && shape->GetView() != m_view) continue;
        // The leaving direction picks the frame side through kGroupSideOf: direction 1 (down)
        // gives side 2 (bottom), direction 3 (left) gives side 1 (left). The second field tells an
        // outgoing end (1) from an incoming one (0).
        const WfPosition side(kGroupSideOf[direction], origin ? 1 : 0, 0);
        VLocation first, second;
        int32_t faces = 0;
        if (group->GetSidePoints(side, first, second, &faces)) {
            const VLocation& at = origin ? second : first;
            *point = pf::Point{at.GetX(), at.GetY()};
        }
        // Set even if the group gave no side points: the search ends at this group and the point
        // keeps its earlier value.
        placed = true;
    }
    groups.RemoveAll();
    return placed;
}

bool MapLink::GetOriginPoint(pf::Point* point) {
    return GetEndPoint(true, point);
}

bool MapLink::GetTargetPoint(pf::Point* point) {
    return GetEndPoint(false, point);
}

// Fills the list with the origin, the stored bends and the target, so bend k of the model is entry
// k + 1 here and a link without bends gives two entries. If an end cannot be found it returns
// false with the list empty.
bool MapLink::GetRoutePoints(VPointArray& points) {
    points.Clear();
    pf::Point origin{}, target{};
    if (!GetOriginPoint(&origin) || !GetTargetPoint(&target)) return false;
    // The storage the appends would grow to, one point at a time, made at
    // once.
    const int32_t count = GetLinkModel()->GetPoints().GetCount() + 2;
    if (points.GetStorage() < count) points.SetCount(count);
    points.Append(origin.x, origin.y);
    for (const VLocation* p : GetLinkModel()->GetPoints()) points.Append(p->GetX(), p->GetY());
    points.Append(target.x, target.y);
    return true;
}

// Replaces the model's bends by the given ones. The list must hold inner points only, since an end
// passed in would come back as an extra bend in GetRoutePoints. Coordinates are stored in 16 bits,
// so they have to lie between -32768 and 32767.
bool MapLink::StorePoints(const VPointArray& points) {
    WfLink* link = GetLinkModel();
    if (link == nullptr) return false;
    VOwnedCollect<VLocation>& stored = link->GetPoints();
    stored.DeleteAll();
    for (int32_t k = 0; k < points.GetCount(); ++k) {
        const pf::Point p = PointOf(points, k);
        stored.Add(new VLocation(static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)));
    }
    return true;
}

// Copies the bends without the ends, the form StorePoints takes back. It needs neither anchors nor
// shapes, so it works even when GetRoutePoints fails.
void MapLink::SaveRoute(VPointArray& points) {
    points.Clear();
    if (WfLink* link = GetLinkModel())
        for (const VLocation* p : link->GetPoints()) points.Append(p->GetX(), p->GetY());
}

// Loads the present ends and bends into the curve and refreshes it. The mode tells which end
// moved: 1 the origin, 2 the target, 0 neither or both. When an end cannot be found the curve
// keeps its last route.
void MapLink::ResetRoute(int32_t mode, int32_t depth) {
    // Made with the storage the route fills (its ends and stored bends).
    WfLink* link = GetLinkModel();
    VPointArray points(link != nullptr ? link->GetPoints().GetCount() + 2 : 1);
    if (!GetRoutePoints(points)) return;
    m_curve.SetControlPoints(points);
    m_curve.Refresh(depth, mode);
}

void MapLink::ResetRouteToPaint(int32_t depth) {
    VPointArray points;
    if (!GetRoutePoints(points)) return;
    m_curve.SetControlPoints(points);
    // A square line whose stored bends no longer meet its ends square (the
    // bends were made for a point beside the connection point that the end
    // takes, such as where the link tool was released) is routed again from
    // the end that broke, as after that end moved, instead of being drawn
    // with a slanted leg. Only when painting: an undo puts nodes and routes
    // back one by one, and a route is judged once all of them are back.
    int32_t mode = 0;
    const int32_t n = points.GetCount();
    // With two points there is no stored bend to judge, and straight and curved lines may slant.
    if (n > 2 && m_curve.GetStyle() != linestyle::kStraight &&
        m_curve.GetStyle() != linestyle::kCurve) {
        auto square = [&](int32_t k) {
            const pf::Point a = PointOf(points, k), b = PointOf(points, k + 1);
            // Exactly one coordinate may differ. Two equal points fail as well, so a leg of no
            // length counts as broken.
            return (a.x == b.x) != (a.y == b.y);
        };
        bool inner = true;
        // Looks at the legs between bends only, leaving out the first and the last; with four
        // points that is the single leg from 1 to 2.
        for (int32_t k = 1; k + 2 < n; ++k) inner = inner && square(k);
        const bool first = square(0), last = square(n - 2);
        // If a middle leg slants or both end legs do, no single end can be named as the one that
        // moved, so the style is set anew and mode stays 0. For (0,0), (50,0), (50,40), (90,45)
        // only the last leg slants, which gives mode 2.
        if (!inner || (!first && !last))
            m_curve.SetStyle(0);
        else if (!first)
            mode = 1;
        else if (!last)
            mode = 2;
    }
    m_curve.Refresh(depth, mode);
}

// Moves the bends and leaves the ends alone, because GetRoutePoints already reads those at the
// nodes' present places. The shifted bends go into the model, so a caller must pass only the
// distance not yet applied; the same step passed twice moves them twice.
void MapLink::OffsetPoints(int32_t dx, int32_t dy) {
    VPointArray route;
    if (!GetRoutePoints(route)) return;
    VPointArray inner;
    for (int32_t k = 1; k + 1 < route.GetCount(); ++k) {
        const pf::Point p = PointOf(route, k);
        route.SetPoint(k, p.x + dx, p.y + dy);
        inner.Append(p.x + dx, p.y + dy);
    }
    m_curve.SetControlPoints(route);
    m_curve.Refresh(3, 0);
    StorePoints(inner);
}

// True when each leg runs along one axis and each bend turns. (0,0), (10,0), (10,20) passes, while
// (0,0), (10,0), (20,0) fails because the middle point is no corner. A line without bends is not
// counted as square.
bool MapLink::IsSquareRoute(const VPointArray& points) {
    const int32_t n = points.GetCount();
    if (n <= 2) return false;
    auto oneAxis = [](const pf::Point& a, const pf::Point& b) {
        return (a.x == b.x) != (a.y == b.y);
    };
    if (!oneAxis(PointOf(points, 0), PointOf(points, 1))) return false;
    for (int32_t k = 2; k < n; ++k) {
        const pf::Point a = PointOf(points, k - 2), b = PointOf(points, k - 1),
                        c = PointOf(points, k);
        if (!oneAxis(b, c) || a.x == c.x || a.y == c.y) return false;
    }
    return true;
}

// ----------------------------------------------------------- the shape

pf::Rect MapLink::CurveArea() const {
    // The curve's bounds (as MapCurve::GetBounds makes them) hold its
    // handles and its widest pen.
    pf::Point min{32767, 32767}, max{-32768, -32768};
    m_curve.GetExtent(&min, &max);
    return pf::Rect{min.x - 10, min.y - 10, max.x + 10, max.y + 10};
}

int32_t MapLink::ComputeBounds(VRectangle* rect) {
    m_curve.GetBounds(rect);
    return 0;
}

void MapLink::SetView(ShapeView* view) {
    MapShape::SetView(view);
    // The ends depend on the view: an anchor shown elsewhere is replaced by a group's frame in
    // FindEndPoint. So the route is made again after the base class has set m_view.
    if (m_view != nullptr) ResetRoute(0, 3);
}

void MapLink::SetSelected(bool selected, bool propagate) {
    // The curve has its own selected flag for its handles, which Paint can switch off for a
    // grouped link while m_selected stays set.
    m_curve.SetSelected(selected);
    MapShape::SetSelected(selected, propagate);
}

void MapLink::CollectDeferred(std::vector<MapShape*>& list) {
    if (m_originLabel != nullptr) list.push_back(m_originLabel);
    if (m_targetLabel != nullptr) list.push_back(m_targetLabel);
}

void MapLink::UndoMove() {
    UndoResize();
}

// Exchanges the present bends with the saved ones, so a second call restores what the first undid.
// The area is invalidated before and after the change, since the old line must be cleared as well
// as the new one drawn.
void MapLink::UndoResize() {
    VPointArray kept;
    SaveRoute(kept);
    Invalidate(false, true);
    StorePoints(m_savedRoute);
    ResetRoute(0, 3);
    InvalidateSize();
    Invalidate(false, true);
    m_savedRoute = kept;
    GetBounds(&m_startBounds, false);
}

// A shown word of 0 hides the link and one with bit 0x8000 follows the process's options; another
// value shows it. So 0x8001 with both link options at 0 is hidden, while 1 is visible.
int32_t MapLink::IsVisible() {
    const auto shown = static_cast<uint16_t>(m_model->GetShown());
    if (shown == 0 || m_model->IsHidden()) return 0;
    if ((shown & 0x8000) != 0) {
        WfBusProcess* process = m_model->GetProcess();
        if (process == nullptr) return 1;
        const DisplayOptions& options = process->GetDisplayOptions();
        // Whether the link is an exception is asked of its ends' machines
        // by name: only when the two kinds are shown differently.
        if (options.ShowExceptionLinks == options.ShowNormalLinks) return options.ShowNormalLinks;
        return m_model->IsException() != 0 ? options.ShowExceptionLinks : options.ShowNormalLinks;
    }
    return 1;
}

int32_t MapLink::HitTest(int32_t x, int32_t y, int32_t part) {
    if (IsVisible() == 0) return 0;
    // Asking for kBody skips the line itself and leaves only the handles, which count only while
    // the link is selected.
    if (part != hit::kBody && m_curve.HitLine(x, y)) return 1;
    if (m_selected != 0 && m_curve.HitControlPoint(nullptr, x, y) != linkend::kNothing) return 1;
    return 0;
}

// Returns 1 only if the whole line lies inside the rectangle, not when it merely crosses it.
// Testing the points is enough, as a straight piece between two points inside a rectangle stays
// inside.
int32_t MapLink::Intersects(const VRectangle& rect) {
    const VPointArray& line = m_curve.GetPolyline();
    // Needed because the loop below would find no point outside and report an empty line as
    // contained.
    if (line.GetCount() == 0) return 0;
    for (int32_t k = 0; k < line.GetCount(); ++k) {
        const pf::Point p = PointOf(line, k);
        if (!rect.Contains(p.x, p.y)) return 0;
    }
    return 1;
}

int32_t MapLink::HitPart(int32_t x, int32_t y) {
    // Tested before HitTest, which accepts handles too and would report the target's handle as
    // plain body. The origin's handle does count as body, and a grouped link offers no connection
    // handle.
    if (IsGroupedIn(m_view) == 0 && m_selected != 0 &&
        m_curve.HitControlPoint(nullptr, x, y) == linkend::kTarget)
        return hit::kConnection;
    if (HitTest(x, y, hit::kNear) != 0) return hit::kBody;
    return hit::kNone;
}

int32_t MapLink::Draw(MapPort* port, const VRectangle*) {
    // During a drag the line exists only as the inverted outline of AnchorDragTo; painting it
    // normally as well would spoil the next erasing of that outline.
    if (IsVisible() == 0 || m_dragging != 0) return 0;
    return Paint(port);
}

const VPen* MapLink::GetLinePen() {
    const WfLink* link = GetLinkModel();
    if (link == nullptr) return nullptr;
    const LineType& type = LineTypeOf(link->GetLineStyle());
    const pf::ColorRef colour = MapColor(link->GetColour());
    // The pen is kept between calls and replaced when width, style or colour in the model has
    // changed. A returned pointer is therefore good only until the next call.
    if (m_linePen == nullptr || m_linePen->GetWidth() != type.width ||
        m_linePen->GetStyle() != type.penStyle || m_linePen->GetColor() != colour)
        m_linePen = std::make_unique<VPen>(type.width, type.penStyle, colour);
    return m_linePen.get();
}

MapShape* MapLink::GetNodeAtEndOf(const MapLinkLabel* label) {
    if (label == nullptr) return nullptr;
    if (label == m_originLabel) return GetSourceShape(false);
    if (label == m_targetLabel) return GetTargetShape(false);
    return nullptr;
}

int32_t MapLink::Paint(MapPort* port) {
    if (port == nullptr || !port->IsOpen()) return 0;
    ResetRouteToPaint(port->IsPrinting() ? 0 : 3);
    const WfLink* link = GetLinkModel();
    const pf::ColorRef colour = MapColor(link->GetColour());
    const LineType& type = LineTypeOf(link->GetLineStyle());
    VPen pen(type.width, type.penStyle, colour);
    VBrush brush(colour);
    // The new pen and brush live in this function, so the port must get its former ones back
    // before the return.
    VPen* keptPen = port->GetPen();
    VBrush* keptBrush = port->GetBrush();
    port->SetPen(&pen);
    port->SetBrush(&brush);
    m_curve.SetHandlesOn(MapCurve::ShowHandles);
    // Links inside a group shown in this view never show handles.
    if (IsGroupedIn(m_view) != 0) m_curve.SetSelected(false);
    m_curve.Paint(port);
    port->SetPen(keptPen);
    port->SetBrush(keptBrush);
    // Drawn after the line so that the stop picture lies on top of it.
    DrawMarker(port);
    return 1;
}

int32_t MapLink::Erase(MapPort* port) {
    if (IsVisible() == 0 || port == nullptr || !port->IsOpen()) return 1;
    // Most links of a large selection lie outside the window: nothing of
    // theirs to erase, and no clipping to set up for it.
    const auto shows = [port](MapShape* label) {
        return label != nullptr && port->Shows(label->TrackingArea());
    };
    const WfLink* model = GetLinkModel();
    // A link with a stop picture is not skipped here, since finding that picture's place takes a
    // walk along the line; EraseMarker makes its own test.
    if (!port->Shows(CurveArea()) && !shows(m_originLabel) && !shows(m_targetLabel) &&
        (model == nullptr || model->GetStop() == 0))
        return 1;
    VRegion* keptClip = port->GetClipRegion();
    VRectangle extent;
    if (m_view != nullptr) {
        m_view->GetMapExtent(&extent);
        // The port is given the address of a local rectangle, which is why the former clip region
        // is put back before leaving.
        port->SetClipRegion(&extent);
    }
    if (port->Shows(CurveArea())) m_curve.Erase(port, false);
    if (m_originLabel != nullptr) m_originLabel->Erase(port);
    if (m_targetLabel != nullptr) m_targetLabel->Erase(port);
    EraseMarker(port);
    if (m_view != nullptr) port->SetClipRegion(keptClip);
    return 1;
}

// --------------------------------------------------------- stop marker

void MapLink::GetMidpoint(int32_t* x, int32_t* y) {
    // Measures along the line as drawn, not between control points, and interpolates at half its
    // length. For (0,0), (10,0), (10,40) the running lengths are 0, 10, 50 and half is 25, so the
    // point lies 15 of 40 along the second piece, at (10, 15).
    const VPointArray& line = m_curve.GetPolyline();
    const int32_t n = line.GetCount();
    *x = 0;
    *y = 0;
    if (n == 0) return;
    std::vector<int64_t> lengths(static_cast<size_t>(n), 0);
    for (int32_t k = 1; k < n; ++k) {
        const pf::Point a = PointOf(line, k - 1), b = PointOf(line, k);
        const double dx = b.x - a.x, dy = b.y - a.y;
        lengths[k] = lengths[k - 1] + static_cast<int64_t>(std::sqrt(dx * dx + dy * dy));
    }
    const int64_t half = lengths[n - 1] / 2;
    int32_t k = 0;
    while (k < n - 1 && lengths[k] < half) ++k;
    // A line shorter than 2 has no piece to interpolate on: its first point.
    if (k == 0) {
        const pf::Point first = PointOf(line, 0);
        *x = first.x;
        *y = first.y;
        return;
    }
    // The divisor cannot be 0: k is the first entry that reaches half, so the entry before it is
    // smaller.
    const double t = static_cast<double>(half - lengths[k - 1]) /
                     static_cast<double>(lengths[k] - lengths[k - 1]);
    const pf::Point a = PointOf(line, k - 1), b = PointOf(line, k);
    *x = static_cast<int32_t>((1 - t) * a.x + t * b.x);
    *y = static_cast<int32_t>((1 - t) * a.y + t * b.y);
}

void MapLink::DrawMarker(MapPort* port) {
    const WfLink* link = GetLinkModel();
    if (link == nullptr || link->GetStop() == 0 || port == nullptr || port->GetDC() == nullptr)
        return;
    const SharedMarker& marker = Marker();
    if (!marker.made || marker.pictures.mask->GetBitmap() == nullptr) return;
    int32_t mx = 0, my = 0;
    GetMidpoint(&mx, &my);
    const int32_t left = mx - marker.width / 2, top = my - marker.height / 2;
    pf::DC* dc = port->GetDC();
    // Printers and metafiles get one opaque picture on white, which does not depend on combining
    // with what is already drawn there.
    if (port->IsPrinting() || port->IsMetafile()) {
        port->DrawBitmapAsDIB(marker.pictures.onWhite->GetBitmap(), left, top);
        return;
    }
    const int level = dc->SaveDC();
    const int32_t w = marker.width, h = marker.height;
    // The mask is combined by AND to blacken the picture's shape and keep the ground around it;
    // the picture on black is then added by OR, where its black surround changes nothing. The two
    // calls must stay in this order.
    dc->DrawBitmap(left, top, w, h, *marker.pictures.mask->GetBitmap(), 0, 0, w, h,
                   pf::rop3::kSrcAnd);
    dc->DrawBitmap(left, top, w, h, *marker.pictures.onBlack->GetBitmap(), 0, 0, w, h,
                   pf::rop3::kSrcPaint);
    dc->RestoreDC(level);
}

void MapLink::EraseMarker(MapPort* port) {
    const WfLink* link = GetLinkModel();
    if (link == nullptr || link->GetStop() == 0 || port == nullptr || port->GetDC() == nullptr ||
        m_view == nullptr)
        return;
    int32_t mx = 0, my = 0;
    GetMidpoint(&mx, &my);
    const SharedMarker& marker = Marker();
    // Must cover what DrawMarker drew, so the left and top use the same halving and the full size
    // is added to them. With a width of 15 this runs from mx - 7 to mx + 8, where mx + 7 would
    // leave a column behind.
    const pf::Rect r{mx - marker.width / 2, my - marker.height / 2,
                     mx - marker.width / 2 + marker.width, my - marker.height / 2 + marker.height};
    if (!port->Shows(r)) return;
    VBrush* ground = m_view->GetBackgroundBrush();
    port->GetDC()->FillRect(r, ground != nullptr ? ground->GetPlatformBrush() : nullptr);
}

// ------------------------------------------------- following the nodes

pf::Point MapLink::AnchorCentre(bool origin) {
    // Reads the place from the model of the shape that stands for the end, or gives (0, 0) without
    // one. The drag code mostly uses differences between two readings, so each reading has to come
    // from here.
    MapAnchor* shape = origin ? GetSourceShape(false) : GetTargetShape(false);
    if (shape == nullptr || shape->GetModel() == nullptr) return pf::Point{};
    VLocation at;
    shape->GetModel()->GetPosition(at);
    return pf::Point{at.GetX(), at.GetY()};
}

void MapLink::BeginEndDrag(MapPort* port, bool originEnd) {
    BeginAnchorDrag(port, originEnd);
}

// The pointer's coordinates are not used: the end's new place is read from the node, which must
// have been moved before this call.
void MapLink::DragEnd(MapPort* port, int32_t, int32_t, bool originEnd) {
    AnchorDragTo(port, originEnd, false);
}

void MapLink::EndEndDrag(MapPort* port, bool originEnd) {
    EndAnchorDrag(port, originEnd);
}

// Called once for each end that will move, before the first AnchorDragTo. The second call for the
// other end makes both flags set, and the drag then shifts the line instead of routing it. The
// route saved here is what UndoMove brings back.
int32_t MapLink::BeginAnchorDrag(MapPort*, bool origin) {
    m_dragFresh = 1;
    SaveRoute(m_savedRoute);
    GetBounds(&m_startBounds, true);
    MapLinkLabel* label = origin ? m_originLabel : m_targetLabel;
    if (origin)
        m_originFollows = 1;
    else
        m_targetFollows = 1;
    const pf::Point centre = AnchorCentre(origin);
    if (label != nullptr) label->BeginOwnerDrag(centre.x, centre.y, 0);
    // The reference is needed only when both ends follow, and always takes the origin's centre,
    // the one AnchorDragTo compares with.
    m_followReference =
        m_originFollows != 0 && m_targetFollows != 0 ? AnchorCentre(true) : pf::Point{};
    return 1;
}

int32_t MapLink::AnchorDragTo(MapPort* port, bool origin, bool noOutline) {
    if (IsGroupedIn(m_view) != 0) {
        // A whole group moves: the line moves with it.
        const pf::Point centre = AnchorCentre(true);
        // Only the step since the last call is applied, as OffsetPoints changes the model each
        // time. If the centre went from (100, 100) to (110, 95), the bends move by (10, -5) and
        // the new centre becomes the reference.
        OffsetPoints(centre.x - m_followReference.x, centre.y - m_followReference.y);
        m_followReference = centre;
        if (m_dragFresh != 0) {
            m_dragFresh = 0;
            m_dragging = 1;
        }
        return 1;
    }
    MapLinkLabel* label = origin ? m_originLabel : m_targetLabel;
    if (label != nullptr) {
        const pf::Point centre = AnchorCentre(origin);
        label->OwnerDragTo(centre.x, centre.y, port, noOutline);
    }
    const bool both = m_originFollows != 0 && m_targetFollows != 0;
    // The call for the origin end moves a line whose both ends follow.
    if (both && !origin) return 1;

    VRegion* keptClip = port != nullptr ? port->GetClipRegion() : nullptr;
    VRectangle extent;
    const bool clipped = port != nullptr && port->IsOpen() && m_view != nullptr;
    if (clipped) {
        m_view->GetMapExtent(&extent);
        port->SetClipRegion(&extent);
    }
    const bool visible = IsVisible() != 0 && port != nullptr && port->IsOpen();
    // The first step has no outline to remove and only stops normal painting. Later steps draw the
    // old outline again, which inverts it away, and must do so before the route changes, or the
    // pixels of the old line would remain.
    if (m_dragFresh != 0) {
        m_dragFresh = 0;
        m_dragging = 1;
    } else if (visible) {
        port->SetDrawMode(pf::rop2::kNotXorPen);
        if (port->Shows(CurveArea())) m_curve.Draw(port, true);
    }
    // With one end following, the route is made again from that end; with both, the bends keep
    // their shape and are shifted.
    const int32_t mode = both ? 0 : (m_originFollows != 0 ? 1 : 2);
    if (mode != 0) {
        ResetRoute(mode, 3);
    } else {
        const pf::Point centre = AnchorCentre(true);
        OffsetPoints(centre.x - m_followReference.x, centre.y - m_followReference.y);
        m_followReference = centre;
    }
    if (!noOutline && visible) {
        port->SetDrawMode(pf::rop2::kNotXorPen);
        if (port->Shows(CurveArea())) m_curve.Draw(port, true);
    }
    if (clipped) port->SetClipRegion(keptClip);
    // Puts back the normal mode, or later drawing on this port would go on inverting.
    if (port != nullptr) port->SetDrawMode(pf::rop2::kCopyPen);
    return 1;
}

// Called for each end that moved. The first call finishes the line and clears both flags; a second
// one ends its own label's drag and returns at the test of the flags.
int32_t MapLink::EndAnchorDrag(MapPort* port, bool origin) {
    m_dragging = 0;
    MapLinkLabel* label = origin ? m_originLabel : m_targetLabel;
    if (label != nullptr) {
        const pf::Point centre = AnchorCentre(origin);
        label->EndOwnerDrag(centre.x, centre.y, port);
    }
    if (m_originFollows == 0 && m_targetFollows == 0) return 1;
    // Still 1 when no AnchorDragTo came since the start: the line did not move, so there is
    // nothing to route or repaint.
    if (m_dragFresh == 0) {
        const bool both = m_originFollows != 0 && m_targetFollows != 0;
        const int32_t mode = both ? 0 : (m_originFollows != 0 ? 1 : 2);
        if (mode != 0) {
            ResetRoute(mode, 3);
        } else {
            const pf::Point centre = AnchorCentre(true);
            // Applies what the nodes moved since the last AnchorDragTo, which is (0, 0) if they
            // stayed where they were.
            OffsetPoints(centre.x - m_followReference.x, centre.y - m_followReference.y);
        }
        InvalidateSize();
        VRectangle now;
        GetBounds(&now, true);
        if (IsVisible() != 0) {
            // The starting area clears the line from before the drag and the second one shows it
            // in its new place.
            InvalidateRect(m_startBounds, false, true);
            InvalidateRect(now, false, true);
            UpdateLabels(port, 0, 0, 0, kBothLabels);
        }
    }
    m_originFollows = 0;
    m_targetFollows = 0;
    m_followReference = pf::Point{};
    return 1;
}

// --------------------------------------------------------- line style

void MapLink::SetLineStyle(int32_t style) {
    WfLink* link = GetLinkModel();
    if (link == nullptr) return;
    // Style, bends and bounds are taken before anything changes, because RestoreLineStyle needs
    // them as they were.
    m_savedStyle = m_curve.GetStyle();
    SaveRoute(m_savedRoute);
    GetBounds(&m_startBounds, true);
    link->SetCurve(static_cast<int16_t>(style));
    link->SetStyled(1);
    m_curve.SetStyle(style);
    m_curve.Refresh(3, 0);
    InvalidateSize();
    VRectangle now;
    GetBounds(&now, true);
    InvalidateRect(m_startBounds, false, true);
    InvalidateRect(now, false, true);
    if (m_view != nullptr && m_view->GetUndoMgr() != nullptr) {
        // Earlier steps are dropped first, so the style change is the one left to undo.
        m_view->GetUndoMgr()->DiscardHistory();
        m_view->GetUndoMgr()->Record(undo::kLinkStyle, this);
    }
    if (WfBusProcess* process = link->GetProcess()) process->SetModified(1, 0);
}

void MapLink::Reroute() {
    // The line style applied again makes the route afresh; twice, as the
    // second pass starts from the ends the first one settled.
    for (int pass = 0; pass < 2; ++pass) {
        SetLineStyle(m_curve.GetStyle());
        ResetRoute(0, 3);
    }
}

void MapLink::RerouteQuietly(MapPort* /*port*/) {
    // A group collapsing or expanding changes only what the map shows: the
    // route is made afresh in the line's own style without an undo step and
    // without marking the map modified.
    VRectangle before;
    GetBounds(&before, true);
    m_curve.SetStyle(m_curve.GetStyle());
    m_curve.Refresh(3, 0);
    ResetRoute(0, 3);
    InvalidateSize();
    VRectangle after;
    GetBounds(&after, true);
    InvalidateRect(before, false, true);
    InvalidateRect(after, false, true);
}

void MapLink::PlaceEndLabel(MapPort* port, bool originEnd) {
    UpdateLabels(port, 0, originEnd ? kOriginLabel : kTargetLabel, 0, kBothLabels);
}

// Swaps the style with m_savedStyle and, through UndoResize, the bends with m_savedRoute, so
// calling it again redoes the change.
void MapLink::RestoreLineStyle() {
    WfLink* link = GetLinkModel();
    if (link == nullptr) return;
    const int32_t kept = m_curve.GetStyle();
    link->SetCurve(static_cast<int16_t>(m_savedStyle));
    link->SetStyled(1);
    m_curve.SetStyle(m_savedStyle);
    // Comes after the style is set, since it refreshes the curve, which would otherwise route the
    // restored bends in the style being undone.
    UndoResize();
    m_savedStyle = kept;
}

void MapLink::SnapEndToPhase(bool origin) {
    WfLink* link = GetLinkModel();
    MapAnchor* shape = origin ? GetSourceShape(true) : GetTargetShape(true);
    WfPosition* position =
        link == nullptr ? nullptr : (origin ? link->GetFromPosition() : link->GetToPosition());
    if (shape == nullptr || position == nullptr) return;
    // The position keeps the connection point's index in its first field
    // and the moment's code in its last (as MakeLinkEnd makes it).
    const uint8_t phase = shape->GetPhaseOfCode(position->GetConnectionIndex());
    // 255 means the shape has no phase for this code; the position and the line then stay
    // unchanged.
    if (phase == 255) return;
    position->SetSide(phase);
    pf::Point first{}, second{};
    int32_t direction = 0;
    shape->GetConnectionPoint(position, &first, &second, &direction);
    const pf::Point at = origin ? second : first;
    // The ends are the curve's first and last control points. Only the curve is moved here; the
    // model keeps the new side in the position, from which later routes find the same point.
    m_curve.MovePoint(origin ? 0 : m_curve.GetPointCount() - 1, at.x, at.y);
}
