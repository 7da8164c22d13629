/*
 * Lets the user draw a new link from an anchor, or move the target end of an existing link.
 * StartLink sets m_line to the tool's own curve or to the link's curve and takes the capture.
 * Moves then re-route the line, clicks add or remove bend points, and a release or click on an
 * acceptable anchor goes to CreateLink or Reconnect. A null m_line means that no drawing is on.
 * m_lineShown records whether the line is on the screen, and the line must be toggled off before
 * its points change.
 */
#include "mapview/LinkTool.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "foundation/UndoMgr.h"
#include "foundation/VPen.h"
#include "foundation/VPointArray.h"
#include "mapview/MapView.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapCurve.h"
#include "shapes/MapGroup.h"
#include "shapes/MapLink.h"
#include "shapes/MapPort.h"

namespace {

// Clamps before narrowing: 40000 becomes 32767, where a bare cast would wrap to -25536.
int16_t Short(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

int32_t Sign(int32_t v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Groups are refused as link ends even when the cast to MapAnchor succeeds.
bool IsGroup(const MapShape* shape) {
    return dynamic_cast<const MapGroup*>(shape) != nullptr;
}

bool SameLocation(const VLocation& a, const VLocation& b) {
    return a.GetX() == b.GetX() && a.GetY() == b.GetY();
}

}  // namespace

LinkTool::LinkTool(MapView* view, int32_t mode) : MapTool(view), m_mode(mode) {
    if (view != nullptr) m_toolCursor = view->GetToolCursor(kLinkCursor);
}

LinkTool::~LinkTool() = default;

// The fixed end of the line: the link's source while re-connecting, otherwise the anchor where the
// drawing began.
MapAnchor* LinkTool::StartShape() {
    if (m_link != nullptr) return m_link->GetSourceShape(false);
    return m_start;
}

// ---------------------------------------------------------------- hit test

MapShape* LinkTool::FindShape(VLocation& point, int32_t part, const MapShape* skip,
                              bool anchorsOnly) {
    if (m_view == nullptr) return nullptr;
    MapShape* first = nullptr;
    for (MapShape* shape : m_view->GetShapes()) {
        // A selected link is tested even when it is the shape to skip or when only anchors are
        // wanted.
        const bool selectedLink = shape->IsSelected() && dynamic_cast<MapLink*>(shape) != nullptr;
        const bool counts =
            selectedLink ||
            (shape != skip && (!anchorsOnly || dynamic_cast<MapAnchor*>(shape) != nullptr));
        if (!counts || shape->HitTest(point.GetX(), point.GetY(), part) == 0) continue;
        // A selected shape that is hit wins at once, even over an unselected one met earlier;
        // otherwise the first hit in list order is the answer.
        if (shape->IsSelected()) return shape;
        if (first == nullptr) first = shape;
    }
    return first;
}

// Compares outermost groups, so nesting depth does not matter. If a lies in group 5, itself inside
// group 9, and b lies directly in 9, ga climbs from 5 to 9, gb stays at 9, and they match. A shape
// without a group never matches.
int32_t LinkTool::InSameGroup(MapShape* a, MapShape* b) {
    if (a == nullptr || b == nullptr || m_view == nullptr) return 0;
    ShapeRegistry* registry = m_view->GetRegistry();
    if (registry == nullptr) return 0;
    auto groupOf = [registry](MapShape* shape) -> MapShape* {
        const uint16_t id = shape->GetModel() != nullptr ? shape->GetModel()->GetGroupId() : 0;
        return id != 0 ? registry->FindById(id) : nullptr;
    };
    MapShape* ga = groupOf(a);
    MapShape* gb = groupOf(b);
    if (ga == nullptr || gb == nullptr) return 0;
    // The outermost groups; the walk is bounded in case of a damaged chain.
    for (int k = 0; k < 256; ++k) {
        MapShape* up = groupOf(ga);
        if (up == nullptr || up == ga) break;
        ga = up;
    }
    for (int k = 0; k < 256; ++k) {
        MapShape* up = groupOf(gb);
        if (up == nullptr || up == gb) break;
        gb = up;
    }
    if (ga != gb) return 0;
    // Sharing the group is not enough: both shapes must also be in the view that shows the group.
    return a->GetView() == ga->GetView() && b->GetView() == ga->GetView() ? 1 : 0;
}

// startAccepts decides about the start anchor itself. A click passes true, so that ClickPoint can
// see the return to the start; a release passes false, so letting go of the button over the start
// does not end the drawing.
bool LinkTool::Accepts(MapShape* shape, const VLocation& point, bool startAccepts) {
    auto* anchor = dynamic_cast<MapAnchor*>(shape);
    if (anchor == nullptr || IsGroup(anchor)) return false;
    MapAnchor* start = StartShape();
    if (anchor == start) {
        if (!startAccepts) return false;
    } else if (InSameGroup(start, anchor) != 0) {
        return false;
    }
    pf::Point first{}, second{};
    return anchor->FindConnectionPoint(point.GetX(), point.GetY(), false, &first, &second, nullptr,
                                       nullptr, nullptr) != 0;
}

// ---------------------------------------------------------------- the line

void LinkTool::ToggleLine() {
    // The inverted XOR mode makes a second drawing of the same points restore the screen, so one
    // method both shows and hides the line. If the points changed between the two calls, the old
    // line would stay behind.
    if (m_line == nullptr || m_port == nullptr || !m_port->IsOpen()) return;
    VPen pen(1, pf::ps::kSolid, pf::Rgb(0, 0, 0));
    // The port gets a pen that lives on this stack frame, so its former pen must be back before
    // the method returns.
    VPen* kept = m_port->GetPen();
    m_port->SetPen(&pen);
    m_port->SetDrawMode(pf::rop2::kNotXorPen);
    m_line->Draw(m_port, false);
    m_port->SetDrawMode(pf::rop2::kCopyPen);
    m_port->SetPen(kept);
    m_lineShown = !m_lineShown;
}

// The last point is the moving end. A null end routes the line freely to that point instead of to
// an anchor.
void LinkTool::MoveAndRoute(const VLocation& point, MapAnchor* end) {
    m_line->MovePoint(m_line->GetPointCount() - 1, point.GetX(), point.GetY());
    m_line->BuildPolyline(StartShape(), end, 3, 0);
}

void LinkTool::DropOwnLine() {
    // m_line may point into the curve about to be freed, so it is cleared first. A re-connected
    // link's own curve is left alone, and m_line with it, until EndDrawing.
    if (m_ownLine != nullptr && m_line == m_ownLine.get()) m_line = nullptr;
    m_ownLine.reset();
    m_lineShown = false;
}

// Without m_line the mouse and escape handlers return at their first test. The call to the view
// comes last, after the tool's own state is settled.
void LinkTool::EndDrawing() {
    m_line = nullptr;
    m_dragging = 0;
    if (m_mode == kReconnecting)
        m_view->SetOverlayTool(nullptr);
    else
        m_view->EndLinkDrawing();
}

// ---------------------------------------------------------------- start

int32_t LinkTool::StartLink(MapShape* shape, const VLocation& point) {
    if (m_view == nullptr || shape == nullptr) return 0;
    if (auto* link = dynamic_cast<MapLink*>(shape)) {
        m_link = link;
        m_start = nullptr;
        // Re-connecting edits the link's own curve directly, so the snapshot and the old bounds
        // are taken here, before a move can change it.
        m_line = &link->GetCurve();
        link->SetSelected(false, true);
        link->SnapshotModel();
        link->GetBounds(&m_oldBounds, true);
    } else {
        auto* anchor = dynamic_cast<MapAnchor*>(shape);
        if (anchor == nullptr || IsGroup(anchor)) return 0;
        pf::Point first{}, second{};
        uint8_t code = 0;
        if (anchor->FindConnectionPoint(point.GetX(), point.GetY(), true, &first, &second, &code,
                                        nullptr, nullptr) == 0)
            return 0;
        m_link = nullptr;
        m_start = anchor;
        // A new link has no shape until it is dropped, so the tool owns the curve meanwhile.
        m_ownLine = std::make_unique<MapCurve>();
        m_line = m_ownLine.get();
        m_line->SetStyle(m_view->GetNewLinkStyle());
        const pf::Cursor* phase = anchor->GetPhaseCursor(code);
        m_toolCursor = phase != nullptr ? phase : m_view->GetToolCursor(kLinkCursor);
        // The origin and the moving end, both at the point.
        m_line->MovePoint(0, second.x, second.y);
        m_line->MovePoint(1, second.x, second.y);
        m_line->Update(anchor, nullptr, 3, 0);
        SetToolCursor();
    }
    m_movingEnd = linkend::kTarget;
    m_lineShown = false;
    m_view->SetCapture();
    // Nothing has been drawn by ToggleLine yet. The first move therefore erases the line with
    // Erase, and later moves toggle it off.
    m_firstMovePending = 1;
    // The scroll timer replays moves only while a drag is on.
    m_dragging = 1;
    return 1;
}

// ---------------------------------------------------------------- move

bool LinkTool::OnMouseMove(int32_t x, int32_t y, unsigned keys) {
    if (m_line == nullptr || m_view == nullptr || m_port == nullptr) return false;
    if (!OpenPort()) return false;
    const pf::Rect client = m_view->GetClientRect();
    // How far the pointer is outside the client area, 0 when inside: with a right edge of 400, x =
    // 415 gives 15, and x = -5 with a left edge of 0 gives -5.
    int32_t dx = x < client.left ? x - client.left : (x > client.right ? x - client.right : 0);
    int32_t dy = y < client.top ? y - client.top : (y > client.bottom ? y - client.bottom : 0);
    VLocation p = ToMap(x, y);
    VLocation q = p;
    ClampToMap(q);
    MapAnchor* start = StartShape();
    // The view scrolls only while the pointer's place is still on the map. Once clamping changes
    // it, the map's edge is reached and there is nothing further to show.
    if ((dx != 0 || dy != 0) && SameLocation(p, q)) {
        int32_t sx = pf::GetSystemMetrics(pf::sm::kCxHScroll);
        int32_t sy = pf::GetSystemMetrics(pf::sm::kCyVScroll);
        // The step is one scroll bar's size, doubled when the pointer is farther out than that:
        // with a metric of 17, dx = -40 scrolls by -34 and dx = 10 by 17.
        if (std::abs(dx) > sx) sx *= 2;
        if (std::abs(dy) > sy) sy *= 2;
        dx = Sign(dx) * sx;
        dy = Sign(dy) * sy;
        p = VLocation(Short(p.GetX() + dx), Short(p.GetY() + dy));
        StartScrollTimer();
        m_savedKeys = keys;
        // The line must leave the screen before the scroll moves the pixels, because toggling it
        // afterwards would no longer meet the old drawing.
        if (m_firstMovePending != 0) {
            m_firstMovePending = 0;
            if (m_link != nullptr && m_link->GetTargetLabel() != nullptr)
                m_link->GetTargetLabel()->Erase(m_port);
            m_line->Erase(m_port, false);
        } else if (m_lineShown) {
            ToggleLine();
        }
        ClosePort();
        m_view->ScrollBy(dx, dy);
        m_view->UpdateWindow();
        OpenPort();
        // What lies under the pointer is looked up only below, so the line is routed without an
        // anchor for now.
        MoveAndRoute(q, nullptr);
        ToggleLine();
    }

    // What lies under the pointer: the cursor, and the end the line routes to.
    const pf::Cursor* cursor = nullptr;
    MapAnchor* end = nullptr;
    auto* under = dynamic_cast<MapAnchor*>(
        m_view->FindShapeAt(p.GetX(), p.GetY(), hit::kConnection, start, true));
    if (under != nullptr && under != start && !IsGroup(under)) {
        pf::Point first{}, second{};
        uint8_t code = 0;
        // A refused anchor changes only the cursor; end stays null and the line keeps following
        // the pointer.
        if (InSameGroup(start, under) != 0) {
            cursor = m_view->GetToolCursor(kRefusedCursor);
        } else if (under->FindConnectionPoint(p.GetX(), p.GetY(), false, &first, &second, &code,
                                              nullptr, nullptr) != 0) {
            cursor = under->GetPhaseCursor(code);
            // Only an anchor that offers a connection point here becomes the end the line routes
            // to.
            end = under;
        } else if (under->LacksConnection(p.GetX(), p.GetY()) != 0) {
            cursor = m_view->GetToolCursor(kRefusedCursor);
        }
    }

    // After a scroll in this same call the flag is already clear, so the line drawn there is
    // toggled off instead.
    if (m_firstMovePending != 0) {
        m_firstMovePending = 0;
        if (m_link != nullptr) {
            if (m_link->GetTargetLabel() != nullptr) m_link->GetTargetLabel()->Erase(m_port);
            m_link->EraseMarker(m_port);
        }
        m_line->Erase(m_port, false);
    } else if (m_lineShown) {
        ToggleLine();
    }
    // The line follows q, the clamped point, so its end stays on the map even when p does not.
    MoveAndRoute(q, end);
    ToggleLine();
    m_view->SetCurrentCursor(cursor != nullptr ? cursor : m_view->GetToolCursor(kLinkCursor), true);
    ClosePort();
    return true;
}

// ---------------------------------------------------------------- release, click

bool LinkTool::OnButtonUp(int32_t x, int32_t y, unsigned, bool) {
    if (m_line == nullptr || m_view == nullptr) return true;
    if (!OpenPort()) return true;
    const VLocation p = ToMap(x, y);
    MapShape* under = m_view->FindShapeAt(p.GetX(), p.GetY(), hit::kConnection, StartShape(), true);
    if (!Accepts(under, p, false)) {
        // The drawing goes on: further points can be clicked.
        ClosePort();
        return true;
    }
    // Accepts has already checked that the shape is an anchor, which makes the static cast valid.
    auto* target = static_cast<MapAnchor*>(under);
    // The XOR line goes while its mode and points still match the drawing; only then is the port
    // set back to copying for the real link.
    if (m_lineShown) ToggleLine();
    m_port->SetDrawMode(pf::rop2::kCopyPen);
    if (m_link != nullptr)
        Reconnect(target, p);
    else
        CreateLink(target, p);
    // The bounds are read before DropOwnLine frees the curve. From here the drawing ends whatever
    // CreateLink or Reconnect answered, unlike a click, where a failed CreateLink lets it go on.
    VRectangle bounds;
    m_line->GetBounds(&bounds);
    m_view->InvalidateArea(bounds, false, true);
    target->Invalidate(false, true);
    m_firstMovePending = 0;
    pf::Window::ReleaseCapture();
    DropOwnLine();
    ClosePort();
    EndDrawing();
    return true;
}

bool LinkTool::OnButtonDown(int32_t x, int32_t y, unsigned) {
    if (m_line == nullptr || m_view == nullptr) return true;
    if (!OpenPort()) return true;
    const VLocation p = ToMap(x, y);
    // The release passes the start shape in the place of this null; here a click on the start has
    // to reach ClickPoint, which abandons a new link on it.
    MapShape* under = m_view->FindShapeAt(p.GetX(), p.GetY(), hit::kConnection, nullptr, true);
    // An answer of 1 keeps the drawing and the capture; 0 ends both below.
    if (ClickPoint(under, p) == 1) {
        ClosePort();
        return true;
    }
    m_firstMovePending = 0;
    m_port->SetDrawMode(pf::rop2::kCopyPen);
    pf::Window::ReleaseCapture();
    if (m_line != nullptr) {
        VRectangle bounds;
        m_line->GetBounds(&bounds);
        m_view->InvalidateArea(bounds, false, true);
    }
    if (under != nullptr) under->Invalidate(false, true);
    DropOwnLine();
    ClosePort();
    EndDrawing();
    return true;
}

// Answers 0 when the drawing is over, by a link made, an end re-connected or a new link abandoned,
// and 1 when it goes on. The caller must have the port open and cleans up after 0.
int32_t LinkTool::ClickPoint(MapShape* hit, const VLocation& point) {
    if (Accepts(hit, point, true)) {
        auto* target = static_cast<MapAnchor*>(hit);
        if (target == StartShape()) {
            // A re-connection is not abandoned by clicking its source; the click is ignored.
            if (m_link != nullptr) return 1;
            // Back on the start: the link is abandoned.
            if (m_lineShown) ToggleLine();
            return 0;
        }
        if (m_lineShown) ToggleLine();
        m_port->SetDrawMode(pf::rop2::kCopyPen);
        const bool made =
            m_link != nullptr ? Reconnect(target, point) != 0 : CreateLink(target, point);
        return made ? 0 : 1;
    }
    // A bend point: taken away when clicked again, else added at the end.
    m_firstMovePending = 0;
    int32_t index = -1;
    const int32_t code = m_line->HitControlPoint(&index, point.GetX(), point.GetY());
    if (code == linkend::kInner) {
        if (m_lineShown) ToggleLine();
        m_line->DeletePoint(index);
        m_line->BuildPolyline(StartShape(), nullptr, 3, 0);
        ToggleLine();
    } else if ((code == linkend::kOrigin || code == linkend::kTarget) &&
               m_line->GetStyle() != linestyle::kSquare) {
        VLocation at = point;
        ClampToMap(at);
        if (m_lineShown) ToggleLine();
        // The index one past the last appends a point. With 3 points, index 3 adds a fourth, which
        // becomes the moving end, and the former end at index 2 stays as a bend.
        m_line->MovePoint(m_line->GetPointCount(), at.GetX(), at.GetY());
        m_line->BuildPolyline(StartShape(), nullptr, 3, 0);
        ToggleLine();
    }
    return 1;
}

// Each press takes back one bend point. When only the origin and the moving end are left, or the
// style is square, a new link is given up, while a re-connection continues.
bool LinkTool::OnEscape() {
    if (m_line == nullptr || m_view == nullptr) return true;
    if (!OpenPort()) return true;
    const int32_t n = m_line->GetPointCount();
    if (n > 2 && m_line->GetStyle() != linestyle::kSquare) {
        // The last bend point goes; the moving end stays where it is.
        if (m_lineShown) ToggleLine();
        // With 4 points, index 2 is deleted and the moving end slides from index 3 to 2.
        m_line->DeletePoint(n - 2);
        m_line->BuildPolyline(StartShape(), nullptr, 3, 0);
        ToggleLine();
        ClosePort();
        return true;
    }
    if (m_link == nullptr) {
        if (m_lineShown) ToggleLine();
        m_port->SetDrawMode(pf::rop2::kCopyPen);
        m_dragging = 0;
        pf::Window::ReleaseCapture();
        DropOwnLine();
        if (m_start != nullptr) {
            m_start->Invalidate(false, true);
            // The labels are laid out with the port, so it is closed only afterwards.
            m_start->LayoutLabels(m_port, 0, 0, 0, -1);
        }
        ClosePort();
        EndDrawing();
        return true;
    }
    // Re-connecting goes on until the end is dropped on an anchor.
    ClosePort();
    return true;
}

// ---------------------------------------------------------------- the link

bool LinkTool::CreateLink(MapAnchor* target, const VLocation& point) {
    MapAnchor* start = m_start;
    if (start == nullptr || target == nullptr || m_view == nullptr) return false;
    VLocation origin;
    m_line->GetPoint(0, &origin);
    if (InSameGroup(start, target) != 0) return false;
    // Both ends stay in unique_ptrs until Connect succeeds, so each early return frees them.
    std::unique_ptr<WfPosition> originEnd = start->MakeLinkEnd(origin.GetX(), origin.GetY(), true);
    std::unique_ptr<WfPosition> targetEnd = target->MakeLinkEnd(point.GetX(), point.GetY(), false);
    WfAnchor* originModel = start->GetAnchor();
    WfAnchor* targetModel = target->GetAnchor();
    WfBusProcess* process = m_view->GetProcess();
    if (!originEnd || !targetEnd || originModel == nullptr || targetModel == nullptr ||
        process == nullptr)
        return false;

    auto* link = new WfLink(process);
    // Until this succeeds the link belongs to this method and a plain delete is enough. Afterwards
    // a failure must take it out of the process before deleting it.
    if (process->AddNewComponent(link) == 0) {
        delete link;
        m_view->ReportNoIdentifier();
        return false;
    }
    // The process owns the link now.
    if (m_view->IsNewLinkException()) {
        link->SetColour(WfLink::kExceptionColour);
        link->SetLineStyle(WfLink::kExceptionLineStyle);
    }
    link->SetCurve(static_cast<int16_t>(m_line->GetStyle()));
    // The ends are only lent here; they are released below once the connection stands, since
    // freeing them then would pull them from under the model.
    if (link->Connect(originModel, originEnd.get(), targetModel, targetEnd.get(), -1, 1) == 0) {
        process->RemoveComponent(link);
        delete link;
        return false;
    }
    // The model holds the ends now.
    originEnd.release();
    targetEnd.release();
    link->SetShown(1);

    auto made = std::make_unique<MapLink>(m_view, link, false);
    MapLink* shape = made.get();
    m_view->AddShape(shape);
    if (m_view->GetRegistry() == nullptr || m_view->GetRegistry()->Find(link) != shape) {
        // Without a registry to own it the shape cannot be kept.
        m_view->RemoveMapShape(shape, false);
        // The shape was built on the link, so it is destroyed before the link is.
        made.reset();
        process->RemoveComponent(link);
        delete link;
        return false;
    }
    made.release();  // the registry owns it now
    if (shape->IsVisible() == 0) shape->SetSelected(false, false);
    shape->InvalidateSize();
    VPointArray inner;
    // Only the bend points are copied from the drawn line; the two ends come from the connection.
    // The route is reset after they are stored, so that it takes them in.
    m_line->GetInnerPoints(inner);
    shape->StorePoints(inner);
    shape->ResetRoute(0, 3);
    shape->UpdateLabels(m_port, -1, -1, -1, -1);
    shape->Invalidate(false, true);

    if (UndoMgr* undo = m_view->GetUndoMgr()) {
        undo->Begin(kUndoCreate);
        undo->Record(kUndoCreate, shape);
        // The labels are recorded between the same Begin and End as the link, so the creation is
        // recorded as a whole.
        std::vector<MapShape*> labels;
        shape->CollectDeferred(labels);
        for (MapShape* label : labels) undo->Record(kUndoCreate, label);
        undo->End(kUndoCreate);
    }
    Select(shape, false);
    return true;
}

// Answers 1 even when ConnectEnd refuses, so ClickPoint reports the drawing as over in both cases.
// The port must be open on entry and is open again on return, because the callers close it.
int32_t LinkTool::Reconnect(MapAnchor* target, const VLocation& point) {
    MapLink* link = m_link;
    // The points as they stood, for a refusal.
    VPointArray kept;
    link->SaveRoute(kept);
    const int32_t result = link->ConnectEnd(linkend::kTarget, point.GetX(), point.GetY(), target);
    if (result != 0) {
        VPointArray inner;
        m_line->GetInnerPoints(inner);
        link->StorePoints(inner);
    } else {
        // A refused re-connection leaves the link as it was.
        link->StorePoints(kept);
    }
    link->ResetRoute(0, 3);
    ClosePort();
    Select(link, false);
    if (result != 0) {
        // The link may have left its old place, so the area it covered at the start of the drag is
        // repainted too.
        m_view->InvalidateArea(m_oldBounds, false, true);
        link->UpdateLabels(m_port, 2, 2, 2, -1);
    }
    OpenPort();
    link->Invalidate(false, true);
    return 1;
}
