/*
 * Turns the view's mouse and key messages into selecting, dragging, resizing, rubber-band
 * selecting and opening menus or properties. A press sets m_pressPoint, m_hitShape and either
 * m_dragging or m_rubberBand; moves then run ConstrainMove and DragStep or RubberBandTo, and the
 * release runs EndDrag or EndRubberBand and clears the flags. m_lastPoint carries the previous
 * step between these calls, so StartDrag or StartRubberBand must run before any step. Client
 * points become map units through the port, which is opened and closed again within each message.
 * When a drag leaves the window, a timer replays the last move so that scrolling goes on.
 */
#include "mapview/MapTool.h"

#include <algorithm>
#include <cstdlib>

#include "MODEL/WfBusProcess.h"
#include "foundation/UndoMgr.h"
#include "foundation/UndoOperations.h"
#include "foundation/VPen.h"
#include "foundation/VRegion.h"
#include "mapview/LinkTool.h"
#include "mapview/MapView.h"
#include "platform/Cursor.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapLink.h"
#include "shapes/MapPort.h"
#include "shapes/MapShape.h"

namespace {

// Clamps instead of wrapping, since a VLocation is built from 16-bit values: 40000 becomes 32767,
// where a plain cast would give -25536 and throw the point to the other side of the map.
int16_t Short(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

int32_t Sign(int32_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// A null shape counts as no link, because dynamic_cast of null gives null.
bool IsLink(const MapShape* shape) {
    return dynamic_cast<const MapLink*>(shape) != nullptr;
}

}  // namespace

MapTool::MapTool(MapView* view)
    : m_view(view), m_scrollTimer(this, VObject::Operation(&MapTool::OnScrollTick)) {
    // Without a view the port and both cursors stay null; OpenPort then answers false, and the
    // handlers that check it leave before they use m_view.
    if (view != nullptr) {
        m_port = view->GetPort();
        m_toolCursor = view->GetArrowCursor();
        m_defaultCursor = view->GetArrowCursor();
    }
}

MapTool::~MapTool() = default;

// ---------------------------------------------------------------- helpers

bool MapTool::OpenPort() {
    if (m_view == nullptr || m_port == nullptr) return false;
    return m_view->OpenToolPort();
}

void MapTool::ClosePort() {
    if (m_port != nullptr) m_port->Close();
}

VLocation MapTool::ToMap(int32_t x, int32_t y) {
    if (m_port != nullptr) m_port->ToLogical(&x, &y);
    return VLocation(Short(x), Short(y));
}

// The changed list holds the shapes that lost the selection as well as the one that gained it.
// Their areas are only marked in the loop, and the single UpdateWindow at the end paints them
// together.
void MapTool::Select(MapShape* shape, bool extend) {
    std::vector<MapShape*> changed;
    m_view->SelectShape(shape, extend, changed);
    for (MapShape* s : changed) {
        VRectangle bounds;
        s->GetBounds(&bounds, true);
        m_view->InvalidateArea(bounds, false, true);
    }
    m_view->UpdateWindow();
}

// With several shapes selected a link is not dragged itself; the selected anchors pull their links
// along through DragLinks. A link selected alone is dragged like any other shape.
bool MapTool::Moves(MapShape* shape) const {
    return !IsLink(shape) || m_selected.size() == 1;
}

// Nothing moves yet: m_firstMovePending puts off BeginDrag and the erasing until the mouse really
// moves, so a plain click leaves the shapes alone. The selection can be empty here, for instance
// after a Shift press took the only selected shape out of it; then neither drag nor capture
// starts.
bool MapTool::BeginSelectionDrag() {
    m_view->GetSelection(m_selected);
    if (m_selected.empty()) return false;
    m_dragging = 1;
    m_firstMovePending = 1;
    StartDrag(m_pressPoint);
    m_view->SetCapture();
    m_singleSelection = m_selected.size() == 1 ? 1 : 0;
    return true;
}

void MapTool::SetToolCursor() {
    if (m_view != nullptr) m_view->SetCurrentCursor(m_toolCursor, true);
}

void MapTool::ApplyCursor() {
    if (m_view != nullptr) m_view->SetCurrentCursor(m_defaultCursor, false);
}

// ---------------------------------------------------------------- hit test

MapShape* MapTool::FindShape(VLocation& point, int32_t part, const MapShape* skip,
                             bool anchorsOnly) {
    if (m_view == nullptr) return nullptr;
    return m_view->FindShapeAt(point.GetX(), point.GetY(), part, skip, anchorsOnly);
}

// ---------------------------------------------------------------- press

bool MapTool::OnButtonDown(int32_t x, int32_t y, unsigned keys) {
    // A left press while the right button is held is swallowed before the flags below are reset,
    // so a drag begun with the right button keeps its state.
    if ((keys & pf::mk::kRButton) != 0) return true;
    if (!OpenPort()) return false;
    m_pressPoint = ToMap(x, y);
    m_dragging = m_resizing = m_rubberBand = m_autoScrolled = 0;
    m_shiftAtPress = (keys & pf::mk::kShift) != 0 ? 1 : 0;
    m_view->SetLastPressedShape(nullptr);
    // A placing tool may make its object here and move the point inside
    // the map.
    m_hitShape = FindShape(m_pressPoint, hit::kNear, nullptr, false);
    // The link tool beside this one is asked first.
    auto* overlay = dynamic_cast<LinkTool*>(m_view->GetOverlayTool());
    // The link tool gets a copy of the point, because FindShape takes it by reference and may move
    // it. Its answer replaces the first hit only when it found an anchor.
    if (overlay != nullptr) {
        VLocation at = m_pressPoint;
        if (MapShape* linkStart = overlay->FindShape(at, hit::kConnection, nullptr, true))
            m_hitShape = linkStart;
    }
    m_view->SetLastPressedShape(m_hitShape);
    if (m_hitShape != nullptr) {
        const int32_t part = m_hitShape->HitPart(m_pressPoint.GetX(), m_pressPoint.GetY());
        // StartLinkAt is asked only for a connection part. When it refuses, the press falls
        // through to the selection and drag below.
        if (part == hit::kConnection && StartLinkAt(m_hitShape, overlay)) {
            ClosePort();
            return true;
        }
        // A connection point or a link's end with no link tool to take it
        // is pressed like the body.
        if (part != hit::kBody && part != hit::kConnection) {
            ClosePort();
            return true;
        }
        // With Shift on a shape already selected this deselects it, and the drag then begins with
        // whatever else is still selected.
        Select(m_hitShape, m_shiftAtPress != 0);
        BeginSelectionDrag();
    } else {
        // Shift does not keep the selection when the band starts.
        Select(nullptr, false);
        // StartRubberBand is virtual: a derived tool that answers false gets no band and no mouse
        // capture.
        if (StartRubberBand(m_pressPoint)) {
            m_rubberBand = 1;
            m_view->SetCapture();
        }
    }
    ClosePort();
    return true;
}

// A press on a connection point: the link tool beside this one draws from
// it; a selected link's target end is re-connected by a tool of its own
// when there is none. True when the link tool took the press.
bool MapTool::StartLinkAt(MapShape* shape, LinkTool* overlay) {
    const bool isLink = dynamic_cast<MapLink*>(shape) != nullptr;
    if (overlay != nullptr) {
        // Zero from StartLink means it refused the start; the overlay is then not activated, and
        // the caller treats the press as one on the body.
        if (overlay->StartLink(shape, m_pressPoint) == 0) return false;
        m_view->ActivateOverlayTool();
        return true;
    }
    if (!isLink) return false;
    // The view owns the new tool, so it is handed over first and then fetched back as a plain
    // pointer. The static_cast holds because a LinkTool was installed just before. On refusal the
    // overlay is taken out again, so that later presses do not find a link tool beside this one.
    m_view->SetOverlayTool(std::make_unique<LinkTool>(m_view, LinkTool::kReconnecting));
    auto* tool = static_cast<LinkTool*>(m_view->GetOverlayTool());
    if (tool->StartLink(shape, m_pressPoint) == 0) {
        m_view->SetOverlayTool(nullptr);
        return false;
    }
    m_view->ActivateOverlayTool();
    return true;
}

// ---------------------------------------------------------------- move

bool MapTool::OnMouseMove(int32_t x, int32_t y, unsigned keys) {
    if (m_view == nullptr || m_port == nullptr) return false;
    if (!OpenPort()) return false;
    const pf::Rect client = m_view->GetClientRect();
    // How many pixels the pointer is past the window on each axis, with its direction, or 0
    // inside. With a client area from 0 to 800, x = -12 gives -12, x = 815 gives 15 and x = 400
    // gives 0.
    int32_t scrollX = x < client.left ? x - client.left : (x > client.right ? x - client.right : 0);
    int32_t scrollY = y < client.top ? y - client.top : (y > client.bottom ? y - client.bottom : 0);
    VLocation p = ToMap(x, y);
    bool result = false;
    // Each moving shape begins its drag at the press point, not at the present pointer, so the
    // distance covered before this first move counts too. A single shape that reports a handle
    // turns the whole drag into a resize. The pending flag stays set here, because DragStep still
    // needs it to erase the shapes once.
    if (m_dragging != 0 && m_firstMovePending != 0) {
        m_resizing = 0;
        for (MapShape* shape : m_selected) {
            if (!Moves(shape)) continue;
            int32_t handle = 0;
            shape->BeginDrag(m_pressPoint.GetX(), m_pressPoint.GetY(), 0, &handle);
            if (handle != 0) m_resizing = 1;
            if (auto* anchor = dynamic_cast<MapAnchor*>(shape)) anchor->BeginDragLinks(m_port);
        }
    }
    m_autoScrolled = 0;
    if (m_dragging != 0) {
        // A resize follows the pointer as it is, without ConstrainMove and without scrolling.
        if (m_resizing != 0) {
            result = DragStep(p, false);
        } else {
            // The view scrolls only if ConstrainMove left the point alone. Once the selection is
            // stopped at the map's edge the point differs, and the automatic scroll ends with it.
            const VLocation wanted = p;
            ConstrainMove(p);
            const bool unchanged = p.GetX() == wanted.GetX() && p.GetY() == wanted.GetY();
            if ((scrollX != 0 || scrollY != 0) && unchanged) {
                int32_t sx = pf::GetSystemMetrics(pf::sm::kCxHScroll);
                int32_t sy = pf::GetSystemMetrics(pf::sm::kCyVScroll);
                m_autoScrolled = 1;
                // The step is one scroll bar metric, doubled when the pointer is further out than
                // that: with a metric of 17, 10 pixels past the edge scroll by 17 and 30 pixels by
                // 34. Sign gives 0 for an axis still inside, so that axis does not scroll.
                if (std::abs(scrollX) > sx) sx *= 2;
                if (std::abs(scrollY) > sy) sy *= 2;
                scrollX = Sign(scrollX) * sx;
                scrollY = Sign(scrollY) * sy;
                p = VLocation(Short(p.GetX() + scrollX), Short(p.GetY() + scrollY));
                StartScrollTimer();
                // Kept for OnScrollTimer, which has no mouse message of its own to take the key
                // state from.
                m_savedKeys = keys;
                // One step is made before the scroll and one after it, both with hidden set. The
                // port is closed while the view scrolls and repaints, and must be open again for
                // the second step, which draws through it.
                DragStep(p, true);
                ClosePort();
                m_view->ScrollBy(scrollX, scrollY);
                m_view->UpdateWindow();
                OpenPort();
                result = DragStep(p, true);
            } else {
                result = DragStep(p, false);
            }
        }
    } else if ((keys & pf::mk::kLButton) != 0 && m_rubberBand != 0) {
        RubberBandTo(p);
    } else {
        ShowHoverCursor(p);
    }
    ClosePort();
    return result;
}

void MapTool::ShowHoverCursor(const VLocation& point) {
    // As a press would find the shape, the link tool first, but with the
    // plain hit test: a placing tool makes nothing here.
    auto* overlay = dynamic_cast<LinkTool*>(m_view->GetOverlayTool());
    MapShape* shape = nullptr;
    if (overlay != nullptr) {
        VLocation at = point;
        shape = overlay->FindShape(at, hit::kConnection, nullptr, true);
    }
    // Only when the link tool found no connection point does the view's own hit test decide.
    if (shape == nullptr)
        shape = m_view->FindShapeAt(point.GetX(), point.GetY(), hit::kNear, nullptr, false);
    if (shape == nullptr) {
        SetToolCursor();
        return;
    }
    const int32_t part = shape->HitPart(point.GetX(), point.GetY());
    if (part == hit::kBody) {
        ApplyCursor();
    } else if (part == hit::kConnection && overlay == nullptr) {
        ApplyCursor();
    } else if (part == hit::kConnection) {
        // A link may start here: the point's own cursor (a loop's phase),
        // the refusal where no link may attach, else the link tool's.
        auto* anchor = dynamic_cast<MapAnchor*>(shape);
        // Staying null means that neither special case applies, and the link tool's own cursor is
        // shown.
        const pf::Cursor* cursor = nullptr;
        if (anchor != nullptr) {
            uint8_t code = 0;
            pf::Point first{}, second{};
            if (anchor->FindConnectionPoint(point.GetX(), point.GetY(), true, &first, &second,
                                            &code, nullptr, nullptr) != 0) {
                cursor = anchor->GetPhaseCursor(code);
            } else if (anchor->LacksConnection(point.GetX(), point.GetY()) != 0) {
                cursor = m_view->GetToolCursor(LinkTool::kRefusedCursor);
            }
        }
        if (cursor != nullptr)
            m_view->SetCurrentCursor(cursor, true);
        else
            overlay->SetToolCursor();
    } else {
        SetToolCursor();
    }
}

VObject::Arg MapTool::OnScrollTick(Arg timer) {
    (void)timer;
    OnScrollTimer();
    return 1;
}

// The timer fires once per start, so scrolling lasts only while OnMouseMove starts it again. A
// tick that arrives after the release finds m_dragging at 0 and does nothing. The pointer is read
// in screen coordinates and must be converted, as OnMouseMove expects client ones.
void MapTool::OnScrollTimer() {
    if (m_view == nullptr || m_dragging == 0) return;
    pf::Point at = pf::GetCursorPos();
    m_view->ScreenToClient(at);
    OnMouseMove(at.x, at.y, m_savedKeys);
}

bool MapTool::StartDrag(const VLocation& point) {
    // The base from which ConstrainMove measures the first step.
    m_lastPoint = point;
    return true;
}

bool MapTool::DragStep(const VLocation& point, bool hidden) {
    // Only the first step erases the shapes where they stood. Clearing the flag also tells
    // OnButtonUp that something moved and the drag has to be finished.
    if (m_firstMovePending != 0) {
        m_firstMovePending = 0;
        for (MapShape* shape : m_selected) {
            if (!Moves(shape)) continue;
            if (auto* anchor = dynamic_cast<MapAnchor*>(shape))
                anchor->EraseWithLinks(m_port);
            else
                shape->Erase(m_port);
        }
    }
    for (MapShape* shape : m_selected)
        if (Moves(shape)) shape->DragTo(point.GetX(), point.GetY(), m_port, hidden);
    // Links come in a loop of their own, after all the shapes have moved, so a link between two
    // dragged nodes is not handled while one of them is still at its old place.
    for (MapShape* shape : m_selected)
        if (auto* anchor = dynamic_cast<MapAnchor*>(shape))
            anchor->DragLinks(m_port, point.GetX(), point.GetY());
    m_lastPoint = point;
    return true;
}

bool MapTool::ConstrainMove(VLocation& point) {
    VRectangle extent;
    m_view->GetMapExtent(&extent);
    const pf::Rect map = extent.GetRect();
    const int32_t width = map.Width(), height = map.Height();
    const int32_t dx = point.GetX() - m_lastPoint.GetX();
    const int32_t dy = point.GetY() - m_lastPoint.GetY();
    pf::Point min{32767, 32767}, max{-32768, -32768};
    // For a link dragged alone only the pointer is held inside the map, not the link's bounds:
    // both corners are set to the last point.
    if (m_selected.size() == 1 && IsLink(m_selected.front())) {
        min = max = pf::Point{m_lastPoint.GetX(), m_lastPoint.GetY()};
    } else {
        for (MapShape* shape : m_selected) {
            if (shape->IsGroupedIn(m_view) != 0) continue;
            VRectangle bounds;
            shape->GetBounds(&bounds, true);
            MapShape::ExtendExtent(bounds, &min, &max);
        }
    }
    int32_t x = point.GetX(), y = point.GetY();
    // Each axis gives back just the overhang. With the left edge at 10, the last x at 100 and the
    // new x at 80, dx is -20, the edge would land at -10, and x becomes 90, which brings the edge
    // to 0. Only the side being moved towards is tested, so a selection already outside can still
    // be dragged back.
    if (dx < 0 && min.x + dx < 0) x -= min.x + dx;
    if (dx > 0 && max.x + dx > width) x += width - (max.x + dx);
    if (dy < 0 && min.y + dy < 0) y -= min.y + dy;
    if (dy > 0 && max.y + dy > height) y += height - (max.y + dy);
    // Compares the squared length of the correction with that of the step, in 64 bits because the
    // square of a 16-bit difference can exceed 32 bits. A step of (-20, 0) against the left edge
    // is corrected by 20, and as 400 is not less than 400 the point stays. A step of (-20, 5)
    // gives 400 < 425, so the selection slides along the edge.
    const int64_t correction = int64_t{x - point.GetX()} * (x - point.GetX()) +
                               int64_t{y - point.GetY()} * (y - point.GetY());
    if (correction < int64_t{dx} * dx + int64_t{dy} * dy)
        point = VLocation(Short(std::clamp(x, 0, width)), Short(std::clamp(y, 0, height)));
    else
        point = m_lastPoint;
    return point.GetX() != m_lastPoint.GetX() || point.GetY() != m_lastPoint.GetY();
}

void MapTool::ClampToMap(VLocation& point) {
    VRectangle extent;
    m_view->GetMapExtent(&extent);
    const pf::Rect map = extent.GetRect();
    point = VLocation(Short(std::clamp<int32_t>(point.GetX(), 0, map.Width())),
                      Short(std::clamp<int32_t>(point.GetY(), 0, map.Height())));
}

// ---------------------------------------------------------------- release

bool MapTool::OnButtonUp(int32_t x, int32_t y, unsigned keys, bool revert) {
    (void)keys;
    bool result = false;
    if (m_view == nullptr) return false;
    // The release carries on whether or not the port opened, so the result is kept to decide about
    // closing it at the end.
    const bool open = OpenPort();
    const pf::Rect client = m_view->GetClientRect();
    // With the mouse captured the release may come from outside the window; it is brought back to
    // the nearest edge.
    x = std::clamp(x, client.left, client.right);
    y = std::clamp(y, client.top, client.bottom);
    if (m_dragging != 0) {
        x = std::max(x, 0);
        y = std::max(y, 0);
    }
    VLocation p = ToMap(x, y);
    if (m_dragging != 0) {
        m_dragging = 0;
        StopScrollTimer();
        // A flag still pending means no step ran: it was a plain click, so there is no drag to end
        // and the process is not marked as modified.
        if (m_firstMovePending == 0) {
            result = EndDrag(p);
            if (m_view->GetProcess() != nullptr) m_view->GetProcess()->SetModified(1, 0);
        }
        m_resizing = 0;
        m_firstMovePending = 0;
        // These are plain pointers to shapes the tool does not own, so none is kept past the drag.
        m_selected.clear();
        pf::Window::ReleaseCapture();
    } else if (m_rubberBand != 0) {
        // EndRubberBand is virtual: an override that answers false keeps the band and the capture
        // alive after this release.
        if (EndRubberBand(p)) {
            pf::Window::ReleaseCapture();
            m_rubberBand = 0;
        }
    }
    if (m_autoScrolled != 0) {
        m_view->Invalidate(true);
        m_autoScrolled = 0;
    }
    if (open) ClosePort();
    // The view may replace this tool: nothing of it is touched afterwards.
    if (revert) m_view->RevertToPointer();
    return result;
}

bool MapTool::EndDrag(VLocation& point) {
    ConstrainMove(point);
    bool resizingOrLink = false;
    if (m_selected.size() == 1) {
        MapShape* only = m_selected.front();
        resizingOrLink = m_resizing != 0 || IsLink(only);
    }
    // No undo entry is made for an object this tool created, nor for a single shape being resized
    // or a single link.
    const bool record = m_created == 0 && !resizingOrLink && !m_selected.empty();
    UndoMgr* undo = m_view->GetUndoMgr();
    if (record && undo != nullptr) undo->Begin(kMoveUndo);
    bool result = true;
    // A move changes no group's members: each frame fitted on the way finds
    // the outermost frame round it once, not by a walk up a nested chain
    // for every group of it.
    MapShape::SteadyPass pass;
    for (MapShape* shape : m_selected) {
        // Recorded before the shape's own EndDrag runs, and all within one Begin and End, so the
        // whole selection goes under a single move entry.
        if (record && undo != nullptr) undo->Record(kMoveUndo, shape);
        if (Moves(shape)) result = shape->EndDrag(point.GetX(), point.GetY(), m_port) != 0;
        if (auto* anchor = dynamic_cast<MapAnchor*>(shape)) anchor->EndDragLinks(m_port);
    }
    if (record && undo != nullptr) undo->End(kMoveUndo);
    return result;
}

// ---------------------------------------------------------------- rubber band

bool MapTool::StartRubberBand(const VLocation& point) {
    // The band starts with both corners on the press point and is therefore empty.
    m_lastPoint = point;
    return true;
}

void MapTool::DrawBand() {
    // An empty rectangle draws nothing, so the first step leaves no mark.
    if (m_pressPoint.GetX() == m_lastPoint.GetX() || m_pressPoint.GetY() == m_lastPoint.GetY())
        return;
    const VRectangle band(0, m_pressPoint.GetX(), m_pressPoint.GetY(), m_lastPoint.GetX(),
                          m_lastPoint.GetY());
    m_port->DrawFocusRect(band);
}

void MapTool::RubberBandTo(const VLocation& point) {
    VPen dotted(1, pf::ps::kDot, pf::Rgb(0, 0, 0));
    VPen* previous = m_port->GetPen();
    m_port->SetPen(&dotted);
    // In this mode drawing the same band twice restores the pixels, so the first DrawBand removes
    // the old band and the second shows the new one. m_lastPoint may change only between the two.
    // The former pen is set back before the local one goes out of scope.
    m_port->SetDrawMode(pf::rop2::kNotXorPen);
    DrawBand();
    m_lastPoint = point;
    DrawBand();
    m_port->SetDrawMode(pf::rop2::kCopyPen);
    m_port->SetPen(previous);
}

bool MapTool::EndRubberBand(const VLocation& point) {
    (void)point;
    pf::WaitCursor wait;
    m_port->SetDrawMode(pf::rop2::kNotXorPen);
    // Draws the last band once more to remove it. That is why m_lastPoint is used here and the
    // release point is ignored.
    DrawBand();
    m_port->SetDrawMode(pf::rop2::kCopyPen);
    // The band may have been pulled up or to the left, so its corners are put in order: a press at
    // (50, 40) and a last point at (10, 60) give 10, 40, 50, 60. GetShapesInRect then takes only
    // shapes lying wholly inside.
    const VRectangle band(0, std::min(m_pressPoint.GetX(), m_lastPoint.GetX()),
                          std::min(m_pressPoint.GetY(), m_lastPoint.GetY()),
                          std::max(m_pressPoint.GetX(), m_lastPoint.GetX()),
                          std::max(m_pressPoint.GetY(), m_lastPoint.GetY()));
    std::vector<MapShape*> inside;
    m_view->GetShapesInRect(band, inside);
    for (MapShape* shape : inside) {
        // SelectShape with extend set toggles, so a shape already selected would be deselected.
        // This is asked anew on each turn, as selecting one shape may have selected others.
        if (shape->IsSelected()) continue;
        std::vector<MapShape*> changed;
        m_view->SelectShape(shape, true, changed);
        for (MapShape* s : changed) {
            VRectangle bounds;
            s->GetBounds(&bounds, true);
            m_view->InvalidateArea(bounds, false, true);
        }
    }
    return true;
}

// ---------------------------------------------------------------- right button

bool MapTool::OnRightButtonDown(int32_t x, int32_t y, unsigned keys) {
    if ((keys & pf::mk::kLButton) != 0) return true;
    if (!OpenPort()) return false;
    m_pressPoint = ToMap(x, y);
    m_dragging = m_resizing = m_rubberBand = m_autoScrolled = 0;
    m_shiftAtPress = (keys & pf::mk::kShift) != 0 ? 1 : 0;
    m_view->SetLastRightPressedShape(nullptr);
    // Asks the view directly instead of the virtual FindShape, so a placing tool makes no object
    // on a right press.
    m_hitShape =
        m_view->FindShapeAt(m_pressPoint.GetX(), m_pressPoint.GetY(), hit::kNear, nullptr, false);
    m_view->SetLastRightPressedShape(m_hitShape);
    // On empty map the selection stays as it is and no band starts, unlike with the left button.
    if (m_hitShape != nullptr) {
        Select(m_hitShape, m_shiftAtPress != 0);
        BeginSelectionDrag();
    }
    ClosePort();
    return true;
}

bool MapTool::OnRightButtonUp(int32_t x, int32_t y, unsigned keys) {
    // Read before OnButtonUp, which clears m_dragging. Passing false for revert keeps the view
    // from replacing this tool, whose members are used again below.
    const bool wasDragging = m_dragging != 0;
    MapShape* hit = m_hitShape;
    const VLocation press = m_pressPoint;
    OnButtonUp(x, y, keys, false);
    if (!OpenPort()) return true;
    int32_t cx = x, cy = y;
    if (wasDragging) {
        cx = std::max(cx, 0);
        cy = std::max(cy, 0);
    }
    const VLocation p = ToMap(cx, cy);
    ClosePort();
    // Both axes must be under the limit: 7 map units away still opens a menu, 8 does not. A right
    // drag that ends close to where it began therefore opens one too. The menus get the client
    // coordinates as they came, not the map point.
    if (std::abs(p.GetX() - press.GetX()) < kClickSlack &&
        std::abs(p.GetY() - press.GetY()) < kClickSlack) {
        if (hit != nullptr) {
            hit->ShowContextMenu(x, y);
        } else {
            m_view->ShowMapContextMenu(x, y);
        }
    }
    return true;
}

// ---------------------------------------------------------------- double click, keys

bool MapTool::OnDoubleClick(int32_t x, int32_t y) {
    if (!OpenPort()) return false;
    const VLocation p = ToMap(x, y);
    // The port is needed only for the conversion and is closed before any properties are shown.
    ClosePort();
    MapShape* shape = m_view->FindShapeAt(p.GetX(), p.GetY(), hit::kNear, nullptr, false);
    // On empty map: the map's own definition.
    if (shape != nullptr)
        shape->ShowProperties(0);
    else
        m_view->ShowMapProperties();
    return true;
}

bool MapTool::OnEnter() {
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    if (selection.size() == 1) {
        selection.front()->ShowProperties(0);
        return true;
    }
    // Several selected shapes have no common properties to show, so Enter is refused; only an
    // empty selection leads to the map's own.
    if (!selection.empty()) return false;
    m_view->ShowMapProperties();
    return true;
}

bool MapTool::OnDelete() {
    return m_view->DeleteSelection(true, nullptr);
}

// ---------------------------------------------------------------- placing

void MapTool::KeepInsideMap(MapShape* shape) {
    if (shape == nullptr || shape->GetModel() == nullptr) return;
    VRectangle boundsRect;
    shape->GetBounds(&boundsRect, true);
    const pf::Rect bounds = boundsRect.GetRect();
    VLocation centre;
    shape->GetModel()->GetPosition(centre);
    VRectangle extent;
    m_view->GetMapExtent(&extent);
    const pf::Rect map = extent.GetRect();
    int32_t x = centre.GetX(), y = centre.GetY();
    // The position moves by the overhang plus 2: a left edge at -5 adds 7 and ends at 2, and a
    // right edge at 1010 on a map 1000 wide subtracts 12 and ends at 998. If a shape sticks out on
    // both sides, the left and top win. Bounds that are already inside are not moved, even when
    // they touch the edge.
    if (bounds.left < 0)
        x += 2 - bounds.left;
    else if (bounds.right > map.Width())
        x += map.Width() - bounds.right - 2;
    if (bounds.top < 0)
        y += 2 - bounds.top;
    else if (bounds.bottom > map.Height())
        y += map.Height() - bounds.bottom - 2;
    // The model and the shape's cached position are set together, so that the two agree.
    shape->GetModel()->SetPosition(Short(x), Short(y));
    shape->SetCachedPosition(x, y);
}
