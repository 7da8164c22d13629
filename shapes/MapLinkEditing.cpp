// The interactive side of a link: dragging its handles (the two ends and
// the bend points), connecting an end anew with its undo, the link's
// property sheet and its popup menu.
#include <memory>
#include <vector>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/StorageSeq.h"
#include "foundation/UndoMgr.h"
#include "foundation/UndoOperations.h"
#include "foundation/VRegion.h"
#include "platform/Gdi.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapLink.h"
#include "shapes/MapPort.h"
#include "shapes/NodeMenu.h"

namespace {

// The cursors of a link's end: the link cursor, and the one over an anchor
// that offers no connection point there.
constexpr int32_t kLinkCursor = 141;
constexpr int32_t kRefusedCursor = 270;
// The link's popup menu "LINK" and the items whose states it sets.
constexpr int32_t kLinkMenu = 219;
constexpr int32_t kCut = 57635;
constexpr int32_t kDelete = 32810;
constexpr int32_t kToSquare = 32900;
constexpr int32_t kToStraight = 32901;
constexpr int32_t kToCurve = 32902;
constexpr int32_t kOriginLabelItem = 32903;
constexpr int32_t kTargetLabelItem = 32904;
constexpr int32_t kGeneralItem = 32906;
constexpr int32_t kStylesItem = 32905;

// A null model counts as no join. ShowContextMenu asks this of a link's target node only; for the
// origin node it names its own two types, because a link that leaves a conditional may still have
// its origin label switched.
bool IsJoinKind(const WfComponent* model) {
    if (model == nullptr) return false;
    const int32_t type = model->GetType();
    return type == WfComponent::kConditional || type == WfComponent::kRendezvous ||
           type == WfComponent::kSplitter;
}

// A null anchor or one that is no workflow gives false, because the cast then yields null.
bool IsIconicWorkflow(WfAnchor* anchor) {
    auto* workflow = dynamic_cast<WfWorkflow*>(anchor);
    return workflow != nullptr && workflow->GetDisplayMode() == 1;
}

}  // namespace

// ----------------------------------------------------------- handle drags

int32_t MapLink::BeginDrag(int32_t x, int32_t y, int32_t, int32_t* handle) {
    if (handle != nullptr) *handle = 0;
    // Stays 1 until the first DragTo, which is how EndDrag tells a click on a handle from a real
    // drag.
    m_dragFresh = 1;
    m_savedCursor = m_view != nullptr ? m_view->GetCursorResource(kLinkCursor) : nullptr;
    int32_t index = -1;
    // On a miss the dragged point becomes -1, and DragTo and EndDrag then move nothing.
    if (m_curve.HitControlPoint(&index, x, y) == linkend::kNothing) {
        m_draggedPoint = -1;
        return 0;
    }
    m_draggedPoint = index;
    SaveRoute(m_savedRoute);
    // The area before the drag; EndDrag invalidates it so that the place the line has left is
    // painted again.
    GetBounds(&m_startBounds, true);
    MapPort* port = m_view != nullptr ? m_view->GetPort() : nullptr;
    const int32_t last = m_curve.GetPointCount() - 1;
    if (index == 0) {
        MapAnchor* origin = GetSourceShape(false);
        // The snapshot must be taken here, while the model still has its old connection: EndDrag
        // may connect the end anew, and UndoRelink goes back to what was stored. An inner point
        // cannot change a connection, so it takes none.
        if (origin == nullptr || !origin->IsSelected()) {
            if (m_originLabel != nullptr && port != nullptr) m_originLabel->Erase(port);
            SnapshotModel();
        }
    } else if (index == last) {
        MapAnchor* target = GetTargetShape(false);
        if (target == nullptr || !target->IsSelected()) {
            if (m_targetLabel != nullptr && port != nullptr) m_targetLabel->Erase(port);
            SnapshotModel();
        }
    }
    return 1;
}

int32_t MapLink::DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) {
    // From here the drag works on the curve alone; the model is first changed by EndDrag.
    if (m_draggedPoint < 0 || m_view == nullptr) return 1;
    MapAnchor* origin = GetSourceShape(false);
    MapAnchor* target = GetTargetShape(false);
    pf::Point p{x, y};
    const pf::Cursor* choice = nullptr;
    const int32_t last = m_curve.GetPointCount() - 1;
    const bool originEnd = m_draggedPoint == 0;
    // Point 0 is the origin end and the last point the target end: with five points, 0 and 4 look
    // for an anchor under the pointer, while 1 to 3 simply follow it.
    if (originEnd || m_draggedPoint == last) {
        auto* under =
            dynamic_cast<MapAnchor*>(m_view->FindShapeUnder(x, y, hit::kConnection, this, true));
        if (under != nullptr) {
            pf::Point first{}, second{};
            uint8_t code = 0;
            if (under->FindConnectionPoint(x, y, originEnd, &first, &second, &code, nullptr,
                                           nullptr) != 0) {
                // The end jumps to the connection point found instead of staying at the pointer.
                // The search fills two points: the origin end takes the second, the target end the
                // first.
                p = originEnd ? second : first;
                choice = under->GetPhaseCursor(code);
            } else {
                choice = m_view->GetCursorResource(kRefusedCursor);
                // With no connection point here the anchor is dropped, so the line is built with
                // no node at this end and p stays at the pointer.
                under = nullptr;
            }
        }
        (originEnd ? origin : target) = under;
    }
    // Clipped to the map's extent.
    VRegion* keptClip = nullptr;
    // Without an open port the curve is still moved and rebuilt; just the drawing is left out.
    const bool open = port != nullptr && port->IsOpen();
    if (open) {
        keptClip = port->GetClipRegion();
        VRectangle extent;
        m_view->GetMapExtent(&extent);
        port->SetClipRegion(&extent);
    }
    if (m_dragFresh != 0) {
        m_dragFresh = 0;
        m_dragging = 1;
        // The painted line has to be erased before MovePoint, while the curve still holds the
        // shape that is on the screen.
        if (open) m_curve.Erase(port, false);
        m_curve.MovePoint(m_draggedPoint, p.x, p.y);
        m_curve.BuildPolyline(origin, target, 3, 0);
        if (open) {
            // In this mode drawing the same line twice restores the pixels beneath it, so the next
            // call can remove this outline by drawing it again.
            port->SetDrawMode(pf::rop2::kNotXorPen);
            m_curve.Draw(port, true);
        }
    } else {
        if (open) {
            port->SetDrawMode(pf::rop2::kNotXorPen);
            // Removes the outline of the previous call. It must come before MovePoint: once the
            // point has moved, the curve no longer matches what is on the screen and the old
            // outline would remain.
            m_curve.Draw(port, true);
        }
        m_curve.MovePoint(m_draggedPoint, p.x, p.y);
        m_curve.BuildPolyline(origin, target, 3, 0);
        if (open && !noOutline) m_curve.Draw(port, true);
    }
    if (open) {
        // The port gets back its normal draw mode and its former clip region, or later painting
        // would be combined with the background and cut to the map's extent.
        port->SetDrawMode(pf::rop2::kCopyPen);
        port->SetClipRegion(keptClip);
    }
    m_view->SetDragCursor(choice != nullptr ? choice : m_savedCursor);
    return 1;
}

int32_t MapLink::EndDrag(int32_t x, int32_t y, MapPort* port) {
    m_dragging = 0;
    const int32_t index = m_draggedPoint;
    m_draggedPoint = -1;
    // A press without any DragTo ends here: no undo is recorded and no point stored. The labels
    // are still invalidated, because BeginDrag may have erased one.
    if (m_dragFresh != 0 || index < 0 || m_view == nullptr) {
        m_dragFresh = 0;
        UpdateLabels(port, 0, 0, 0, kBothLabels);
        if (m_view != nullptr) m_view->ApplyToolCursor();
        return 1;
    }
    const bool open = port != nullptr && port->IsOpen();
    if (open) {
        port->SetDrawMode(pf::rop2::kNotXorPen);
        // Draws the last outline once more to remove it, before anything below changes the curve.
        m_curve.Draw(port, true);
        port->SetDrawMode(pf::rop2::kCopyPen);
    }
    InvalidateRect(m_startBounds, false, true);
    // Comes ahead of ConnectEnd, so when a drop changes the connection, the resize is recorded
    // first and the relink second.
    if (UndoMgr* undo = m_view->GetUndoMgr()) undo->Record(undo::kLinkResize, this);

    // A label mask: 1 after the origin end was connected, 2 after the target end, 0 otherwise.
    // UpdateLabels gets it for text, placing and fitting, so just the reconnected end's label is
    // redone, while both are invalidated.
    int32_t reconnected = 0;
    const int32_t last = m_curve.GetPointCount() - 1;
    if (index == 0 || index == last) {
        const bool originEnd = index == 0;
        // The link itself is not what the end is dropped on.
        const bool wasSelected = m_selected != 0;
        m_selected = 0;
        auto* anchor =
            dynamic_cast<MapAnchor*>(m_view->FindShapeUnder(x, y, hit::kConnection, this, false));
        RestoreSelected(wasSelected ? 1 : 0);
        if (anchor != nullptr && anchor->LacksConnection(x, y) != 0) anchor = nullptr;
        if (anchor != nullptr &&
            ConnectEnd(originEnd ? linkend::kOrigin : linkend::kTarget, x, y, anchor) != 0)
            reconnected = originEnd ? kOriginLabel : kTargetLabel;
        // Dropped elsewhere or refused, the end springs back to its point.
        pf::Point end{};
        // After a successful connect the same step puts the end on its new connection point,
        // because the point is asked for again and not taken from the drop.
        if (originEnd ? GetOriginPoint(&end) : GetTargetPoint(&end))
            m_curve.MovePoint(originEnd ? 0 : m_curve.GetPointCount() - 1, end.x, end.y);
        m_curve.SetStyle(m_curve.GetStyle());
        m_curve.Refresh(3, 0);
    }
    VPointArray inner;
    m_curve.GetInnerPoints(inner);
    // The bends must be in the model before ResetRoute, which builds the line from the model; in
    // the other order the dragged bend would be lost. The ends are left out, since they come from
    // the nodes.
    StorePoints(inner);
    ResetRoute(0, 3);
    InvalidateSize();
    VRectangle now;
    GetBounds(&now, true);
    InvalidateRect(now, false, true);
    UpdateLabels(port, reconnected, reconnected, reconnected, kBothLabels);
    m_view->ApplyToolCursor();
    return 1;
}

// ----------------------------------------------------------- relinking

void MapLink::SnapshotModel() {
    WfLink* link = GetLinkModel();
    if (link == nullptr) return;
    // Filled completely before it replaces the previous snapshot; the link keeps one at a time.
    auto snapshot = std::make_unique<StorageSeq>();
    link->Store(snapshot.get());
    m_relinkSnapshot = std::move(snapshot);
}

int32_t MapLink::ConnectEnd(int32_t endCode, int32_t x, int32_t y, MapAnchor* anchor) {
    WfLink* link = GetLinkModel();
    if (link == nullptr || anchor == nullptr || anchor->GetAnchor() == nullptr) return 0;
    WfAnchor* a0 = link->GetFromAnchor(1);
    WfAnchor* a1 = link->GetToAnchor(1);
    WfPosition* e0 = link->GetFromPosition();
    WfPosition* e1 = link->GetToPosition();
    WfAnchor* given = anchor->GetAnchor();
    UndoMgr* undo = m_view != nullptr ? m_view->GetUndoMgr() : nullptr;
    const bool origin = endCode == linkend::kOrigin;
    if (!origin && endCode != linkend::kTarget) return 0;
    // The origin end moves between the points of its own anchor only.
    if (origin && given != a0) return 0;

    // The new position belongs to p until the release before Connect, so each earlier return frees
    // it and leaves the link's own positions in place.
    std::unique_ptr<WfPosition> p = anchor->MakeLinkEnd(x, y, origin);
    if (p == nullptr) return 0;
    WfAnchor* own = origin ? a0 : a1;
    WfPosition* kept = origin ? e0 : e1;
    if (given == own && kept != nullptr) {
        if (IsIconicWorkflow(own)) {
            // An iconic workflow keeps the moment: only the point changes.
            if (undo != nullptr) undo->Record(undo::kRelink, this);
            // The kept position takes over the side alone; p is discarded on return.
            kept->SetSide(p->GetSide());
            return 1;
        }
        // Dropped on the point it already has: this counts as success, but nothing changes and no
        // undo is recorded.
        if (p->IsEqual(kept)) return 1;
    }
    // Example: the target end of a link from A to B dropped on A gives A for both ends and is
    // refused; dropped on C it gives A and C.
    WfAnchor* newOrigin = a0;
    WfAnchor* newTarget = a1;
    if (!origin && given != a1) {
        // The old target must be looked up now, while the model still names it; after Connect the
        // new one would be found.
        if (MapAnchor* old = GetTargetShape(false)) old->Invalidate(false, true);
        newTarget = given;
    }
    // No link from an anchor to itself.
    if (newOrigin == nullptr || newTarget == nullptr || newOrigin == newTarget) return 0;
    // Connect needs a position for both ends, so the end that is not being moved must already have
    // one.
    if ((origin ? e1 : e0) == nullptr) return 0;
    if (!origin && given != a1 && given->GetType() == WfComponent::kConditional &&
        link->GetConditional() != 0) {
        // A link into a conditional carries no condition.
        link->SetCondition("");
        link->SetConditional(0);
        InvalidateSize();
    }
    // Recorded after the checks above, so an end they refuse leaves no undo entry.
    if (undo != nullptr) undo->Record(undo::kRelink, this);
    // The model takes the positions over; the kept end is handed back as it is.
    WfPosition* made = p.release();
    // Example: moving the target from B to C passes A with its old position e0, and C with the new
    // one.
    return link->Connect(newOrigin, origin ? made : e0, newTarget, origin ? e1 : made, endCode, 0);
}

void MapLink::UndoRelink() {
    WfLink* current = GetLinkModel();
    // Without a snapshot there is nothing to swap: the link stays as it is.
    if (current == nullptr || m_relinkSnapshot == nullptr) return;
    WfBusProcess* process = current->GetProcess();
    if (process == nullptr) return;
    // The restored link is fully loaded before the current one is touched; until it is released
    // for AddComponent, it is owned here.
    auto restored = std::make_unique<WfLink>(process);
    {
        // The snapshot is in today's form, whatever file was read last.
        LoadVersionScope version(StorageSeq::kCurrentVersion);
        restored->Load(m_relinkSnapshot.get());
    }
    // The stored form begins with the marker point.
    VOwnedCollect<VLocation>& points = restored->GetPoints();
    // Taken out so that the list holds bend points alone: (-32768, -32768), (10, 20) becomes (10,
    // 20). An empty list is left as it is.
    if (points.GetCount() > 0 && points.At(0)->GetX() == -32768 && points.At(0)->GetY() == -32768)
        points.Take(0);
    // Stores the current model over the snapshot just loaded, so the next call swaps back again.
    // It must come after Load, which reads the old snapshot, and before the current model is
    // deleted.
    SnapshotModel();

    VRectangle before;
    GetBounds(&before, true);
    InvalidateRect(before, false, true);
    // The current model leaves before the restored one comes in under the
    // same identifier, so no two components ever share it.
    const uint16_t id = current->GetId();
    // The shape leaves the view before its model is deleted and returns once m_model points to the
    // restored one. In between, m_model is stale and must not be used.
    if (m_view != nullptr) m_view->RemoveMapShape(this, true);
    process->RemoveComponent(current);
    delete current;
    WfLink* model = restored.release();
    process->AddComponent(model, id);
    m_model = model;
    if (m_view != nullptr) m_view->AddShape(this);

    ResetRoute(0, 3);
    InvalidateSize();
    VRectangle after;
    GetBounds(&after, true);
    InvalidateRect(after, false, true);
    // Either end may differ in the restored model, so both labels get new text, place and size.
    UpdateLabels(nullptr, kBothLabels, kBothLabels, kBothLabels, kBothLabels);
}

// ----------------------------------------------------------- sheet and menu

void MapLink::ShowProperties(int32_t page) {
    if (m_view == nullptr || m_view->GetSheets() == nullptr) return;
    m_view->GetSheets()->RunLinkSheet(m_view, this, page);
}

void MapLink::ShowContextMenu(int32_t x, int32_t y) {
    if (m_view == nullptr) return;
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    if (selection.empty()) return;
    // A label item is offered if every link examined allows it: one link of an unsuitable kind, or
    // two that differ in whether the label is shown, disables it for the whole selection.
    bool originAllowed = true, targetAllowed = true;
    const MapLink* previous = nullptr;
    for (MapShape* shape : selection) {
        if (dynamic_cast<MapLinkLabel*>(shape) != nullptr) continue;
        auto* other = dynamic_cast<MapLink*>(shape);
        // Anything but links and their labels: no menu.
        if (other == nullptr) return;
        WfLink* link = other->GetLinkModel();
        if (link == nullptr) continue;
        WfAnchor* from = link->GetFromAnchor(1);
        WfAnchor* to = link->GetToAnchor(1);
        if (from != nullptr && (from->GetType() == WfComponent::kRendezvous ||
                                from->GetType() == WfComponent::kSplitter))
            originAllowed = false;
        if (IsJoinKind(to)) targetAllowed = false;
        // Comparing each link with the one before is enough to find a difference: shown values 1,
        // 1, 0 fail at the third. A missing label counts as 0.
        if (previous != nullptr) {
            auto shownOf = [](MapLinkLabel* label) {
                return label != nullptr ? label->GetModel()->GetShown() : int16_t{0};
            };
            if (shownOf(other->m_originLabel) != shownOf(previous->m_originLabel))
                originAllowed = false;
            if (shownOf(other->m_targetLabel) != shownOf(previous->m_targetLabel))
                targetAllowed = false;
        }
        previous = other;
    }
    const bool canDelete = m_view->CanDeleteSelection() != 0;
    pf::MenuItem popup;
    const bool loaded = nodemenu::LoadPopup(kLinkMenu, popup);
    nodemenu::SetEnabled(popup, kCut, canDelete);
    nodemenu::SetEnabled(popup, kDelete, canDelete);
    for (int32_t item : {kToSquare, kToStraight, kToCurve, kOriginLabelItem, kTargetLabelItem})
        nodemenu::SetChecked(popup, item, false);
    auto labelItem = [&popup](int32_t item, bool allowed, MapLinkLabel* label) {
        nodemenu::SetEnabled(popup, item, allowed);
        // An item that is not allowed stays unchecked, because the marks were cleared above.
        if (allowed)
            nodemenu::SetChecked(popup, item,
                                 label != nullptr && label->GetModel()->GetShown() != 0);
    };
    labelItem(kOriginLabelItem, originAllowed, m_originLabel);
    labelItem(kTargetLabelItem, targetAllowed, m_targetLabel);
    // Labels count here too: a link selected together with one of its labels makes two, so no
    // style is checked and the General and Styles items are disabled.
    const bool one = selection.size() == 1;
    if (one) {
        // Any style other than straight or curve is shown as square.
        const int32_t style = m_curve.GetStyle();
        nodemenu::SetChecked(popup,
                             style == linestyle::kStraight ? kToStraight
                             : style == linestyle::kCurve  ? kToCurve
                                                           : kToSquare,
                             true);
    }
    nodemenu::SetEnabled(popup, kGeneralItem, one);
    nodemenu::SetEnabled(popup, kStylesItem, one);
    ShapeMenu menu{kLinkMenu, x, y, canDelete};
    // If the popup could not be loaded, the view gets null in its place, along with the menu's
    // number and position.
    menu.popup = loaded ? &popup : nullptr;
    m_view->TrackMenu(menu);
}
