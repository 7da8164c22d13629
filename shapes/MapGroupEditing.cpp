// What changes what a group holds and how it is shown: the group of the
// selection, ungrouping, collapsing and expanding in place, the group's own
// window, deleting the members, and what the undo of grouping asks.
#include <algorithm>
#include <unordered_set>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "foundation/UndoOperations.h"
#include "foundation/VOrdCollect.h"
#include "shapes/MapGroup.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapLabel.h"
#include "shapes/MapPort.h"

namespace {

// What ties a group shown in its own window to that window: the members are
// what the window's map view shows, except what a group shown there holds.
class GroupWindowMembers : public GroupWindowRecord {
public:
    int32_t CollectWindowMembers(VOrdCollect& elements) override {
        if (view == nullptr) return 0;
        std::vector<MapShape*> shapes;
        view->GetShapes(shapes);
        for (MapShape* shape : shapes)
            if (shape->GetModel() != nullptr && shape->IsGroupedIn(view) == 0)
                elements.Add(shape->GetModel());
        return static_cast<int32_t>(shapes.size());
    }

    ShapeView* view = nullptr;  // the window's map view, once it attached
};

GroupWindowMembers* WindowOf(WfGroup* group) {
    return dynamic_cast<GroupWindowMembers*>(group->GetGroupWindow());
}

// The members of the group that encloses this one follow what the group
// marks say now: ungrouping moves members up a level, undoing it back.
// The group going out is left out.
void RefitEnclosingGroup(uint16_t groupId, WfBusProcess* process, const WfComponent* leaving) {
    if (groupId == 0 || process == nullptr) return;
    auto* outer = dynamic_cast<WfGroup*>(process->FindComponent(groupId));
    if (outer == nullptr) return;
    VOrdCollect all;
    for (int32_t i = 0; i < process->GetComponents().GetCount(); ++i)
        if (process->GetComponents().At(i) != leaving) all.Add(process->GetComponents().At(i));
    outer->SetMembersFromList(all);
}

}  // namespace

// ------------------------------------------------------------ grouping

MapGroup::MapGroup(ShapeView* view, WfComponent* model, const std::vector<MapShape*>& selection)
    : MapAnchor(view, model), m_group(dynamic_cast<WfGroup*>(model)) {
    if (m_group == nullptr) return;
    CollectMembersFromSelection(selection);
    m_sizeValid = 0;
    m_groupBoundsDirty = 1;
    ReleaseDisplayBitmap();
    VRectangle bounds;
    GetBounds(&bounds, false);
    int32_t cx = 0, cy = 0;
    bounds.GetBounds(1, &cx, &cy, nullptr, nullptr);
    MoveModelTo(cx, cy);
    InitGroup();
    // A frame round members at the map's edge (or round their labels) would
    // be cut there: it is moved onto the map with its members at once.
    KeepInMap();
    if (m_view != nullptr && m_view->GetUndoMgr() != nullptr)
        m_view->GetUndoMgr()->Record(undo::kGroup, this);
}

void MapGroup::CollectMembersFromSelection(const std::vector<MapShape*>& selection) {
    m_members.clear();
    std::unordered_set<MapShape*> chosen;
    chosen.reserve(10);
    auto add = [&](MapShape* shape) {
        if (chosen.insert(shape).second) m_members.push_back(shape);
    };
    for (MapShape* shape : selection) {
        if (shape == this || shape->IsGroupedIn(nullptr) != 0 || shape->IsLinkShape() ||
            dynamic_cast<MapLabel*>(shape) != nullptr)
            continue;
        add(shape);
    }
    // A link between two chosen objects (or objects inside chosen groups)
    // goes into the group with them.
    auto endChosen = [&](uint16_t id) {
        MapShape* anchor = m_registry != nullptr ? m_registry->FindById(id) : nullptr;
        if (anchor == nullptr) return false;
        if (chosen.count(anchor) != 0) return true;
        std::vector<MapShape*> groups;
        anchor->GetEnclosingGroups(&groups);
        return std::any_of(groups.begin(), groups.end(),
                           [&](MapShape* group) { return chosen.count(group) != 0; });
    };
    std::vector<MapShape*> shapes;
    if (m_view != nullptr) m_view->GetShapes(shapes);
    for (MapShape* shape : shapes) {
        auto* link = dynamic_cast<WfLink*>(shape->GetModel());
        if (!shape->IsLinkShape() || link == nullptr || shape->IsGroupedIn(nullptr) != 0) continue;
        if (endChosen(link->GetFromId()) && endChosen(link->GetToId())) add(shape);
    }
    // The labels of the members come along.
    for (size_t i = m_members.size(); i-- > 0;) {
        std::vector<MapShape*> labels;
        m_members[i]->CollectDeferred(labels);
        for (MapShape* label : labels)
            if (label != nullptr) add(label);
    }
    VOrdCollect models;
    for (MapShape* member : m_members) models.Add(member->GetModel());
    m_group->SetMembers(models);
}

void MapGroup::ReleaseMembers() {
    // Kept for StoreMembers: the list itself follows the model, which now
    // has no members.
    RefreshMembers();
    m_releasedMembers = m_members;
    const uint16_t outer = m_model->GetGroupId();
    m_group->ReleaseMembers();
    RefitEnclosingGroup(outer, m_model->GetProcess(), m_model);
}

void MapGroup::StoreMembers() {
    if (m_members.empty()) m_members = m_releasedMembers;
    m_releasedMembers.clear();
    VOrdCollect models;
    for (MapShape* member : m_members) models.Add(member->GetModel());
    m_group->SetMembers(models);
    RefitEnclosingGroup(m_model->GetGroupId(), m_model->GetProcess(), nullptr);
    InvalidateSize();
    SetSelected(IsSelected(), true);
}

void MapGroup::Ungroup() {
    if (m_group->GetState() == WfGroup::kCollapsed || m_view == nullptr) return;
    ShapeView* view = m_view;
    VRectangle groupBounds, titleBounds;
    GetBounds(&groupBounds, false);
    if (m_title != nullptr) m_title->GetBounds(&titleBounds, false);
    ReleaseMembers();
    ShapeView* titleView = m_title != nullptr ? m_title->GetView() : nullptr;
    view->RemoveMapShape(this, true);
    if (m_title != nullptr) {
        if (titleView != nullptr)
            titleView->RemoveMapShape(m_title, true);
        else if (m_title->GetRegistry() != nullptr)
            m_title->GetRegistry()->Remove(m_title);
    }
    if (WfBusProcess* process = m_model->GetProcess()) {
        if (m_title != nullptr) process->RemoveComponent(m_title->GetModel());
        process->RemoveComponent(m_model);
    }
    if (UndoMgr* undo = view->GetUndoMgr()) {
        // The map view brackets the ungroup of several groups itself.
        const bool began = undo->GetPendingOperation() == 0;
        if (began) undo->Begin(undo::kUngroup);
        undo->Record(undo::kUngroup, this);
        if (began) undo->End(undo::kUngroup);
    }
    view->InvalidateArea(groupBounds, false, true);
    if (m_title != nullptr) view->InvalidateArea(titleBounds, false, true);
}

void MapGroup::DeleteMembers() {
    if (m_view == nullptr) return;
    RefreshMembers();
    // Links go with their anchors.
    const std::vector<MapShape*> members = m_members;
    for (MapShape* member : members)
        if (!member->IsLinkShape()) m_view->DeleteShape(member, false);
}

// ------------------------------------------------- collapse and expand

void MapGroup::Expand(int32_t nested) {
    if (m_group->GetState() == WfGroup::kCollapsed) SetExpanded(true, nested);
}

void MapGroup::Collapse(int32_t nested) {
    if (m_group->GetState() != WfGroup::kCollapsed) SetExpanded(false, nested);
}

void MapGroup::SetExpanded(bool expand, int32_t nested) {
    VRectangle before;
    GetBounds(&before, false);
    SetSelected(false, false);
    if (expand) {
        m_group->Expand(nested);
        RebuildMemberList();
        SetMembersView(m_view);
        RefreshAfterExpand();
        KeepInMap();
    } else {
        // A member group in a window of its own goes back into its icon
        // first.
        RefreshMembers();
        const std::vector<MapShape*> members = m_members;
        for (MapShape* member : members) {
            auto* group = dynamic_cast<MapGroup*>(member);
            if (group != nullptr && group->m_group->GetState() == WfGroup::kInOwnWindow)
                group->Collapse(0);
        }
        if (m_group->GetState() == WfGroup::kInOwnWindow) {
            // Closing the window detaches the group, which collapses it.
            ShapeView* window = m_windowView;
            GroupWindowHost* host = m_view != nullptr ? m_view->GetGroupWindowHost() : nullptr;
            if (host != nullptr && window != nullptr) host->CloseGroupWindow(window);
            if (m_group->GetState() == WfGroup::kInOwnWindow) DetachFromGroupView(window);
        } else {
            m_group->Collapse(nested);
            SetMembersView(nullptr);
            InvalidateSize();
        }
    }
    SetSelected(true, false);
    InvalidateRect(before, false, true);
    Invalidate(false, true);
    MapPort* port = m_view != nullptr ? m_view->GetPort() : GetMapPort();
    const bool opened = port != nullptr && !port->IsOpen() && port->Open();
    LayoutLabels(port, 0, 1, 0, -1);
    pf::Point min{32767, 32767}, max{-32768, -32768};
    RerouteLinks(&min, &max, port);
    if (min.x <= max.x && m_view != nullptr)
        m_view->InvalidateArea(VRectangle(0, min.x, min.y, max.x, max.y), false, true);
    if (opened) port->Close();
}

void MapGroup::SetMembersView(ShapeView* view) {
    if (m_registry == nullptr) return;
    VOrdCollect models;
    m_group->CollectMembers(&models, 0);
    for (int32_t i = 0; i < models.GetCount(); ++i) {
        auto* model = dynamic_cast<WfComponent*>(models.At(i));
        MapShape* shape = model != nullptr ? m_registry->Find(model) : nullptr;
        if (shape == nullptr || shape == this) continue;
        shape->SetView(view);
        auto* group = dynamic_cast<MapGroup*>(shape);
        const bool inner = group != nullptr &&
                           (view == nullptr || group->m_group->GetState() != WfGroup::kCollapsed);
        if (inner && group->m_group->GetState() == WfGroup::kExpanded) {
            // Its members are deselected by the walk below: deselecting the
            // open group's members here too walked every nested group again
            // at every level.
            group->RefreshMembers();
            group->NoteSelectionWrite();
            group->m_wholePass = 0;
            group->m_selected = 0;
        } else {
            shape->SetSelected(false, false);
        }
        if (inner) group->SetMembersView(view);
    }
    if (view == nullptr) m_members.clear();
}

void MapGroup::RefreshAfterExpand() {
    InvalidateSize();
    std::vector<MapShape*> members;
    GetMemberShapes(members, 1);
    for (MapShape* member : members) {
        member->InvalidatePosition();
        if (auto* group = dynamic_cast<MapGroup*>(member)) group->InvalidateSize();
        if (member->IsLinkShape() && member->GetModel() != nullptr &&
            !member->GetModel()->IsHidden()) {
            if (auto* link = dynamic_cast<AttachedLink*>(member)) link->ResetRoute();
        }
    }
    VRectangle bounds;
    GetBounds(&bounds, false);
}

void MapGroup::RerouteLinks(pf::Point* min, pf::Point* max, MapPort* port) {
    if (m_view == nullptr) return;
    std::vector<AttachedLink*> leaving, entering;
    {
        // Asked as an icon: the links of every member, nested ones too.
        const int32_t state = m_group->GetState();
        m_group->SetState(WfGroup::kCollapsed);
        m_view->GetLinksFrom(this, leaving);
        m_view->GetLinksTo(this, entering);
        m_group->SetState(state);
    }
    // Only what the map shows changes: the links are routed again without
    // an undo step and without marking the map modified.
    auto reroute = [&](AttachedLink* link, bool originEnd) {
        MapShape* shape = link->GetLinkShape();
        if (shape == nullptr || shape->GetView() != m_view) return;
        shape->Erase(port);
        link->RerouteQuietly(port);
        link->PlaceEndLabel(port, originEnd);
        VRectangle bounds;
        shape->GetBounds(&bounds, false);
        ExtendExtent(bounds, min, max);
    };
    for (AttachedLink* link : leaving) reroute(link, true);
    for (AttachedLink* link : entering) reroute(link, false);
}

// ------------------------------------------------------ the own window

bool MapGroup::VisibleExtent(ShapeView* view, pf::Point* min, pf::Point* max) {
    if (view == nullptr) return false;
    *min = pf::Point{32767, 32767};
    *max = pf::Point{-32768, -32768};
    std::vector<MapShape*> shapes;
    view->GetShapes(shapes);
    bool any = false;
    for (MapShape* shape : shapes) {
        if (shape->IsVisible() == 0) continue;
        VRectangle bounds;
        shape->GetBounds(&bounds, false);
        ExtendExtent(bounds, min, max);
        any = true;
    }
    return any;
}

void MapGroup::ExpandToWindow() {
    GroupWindowHost* host = m_view != nullptr ? m_view->GetGroupWindowHost() : nullptr;
    if (host == nullptr) return;
    switch (m_group->GetState()) {
        case WfGroup::kInOwnWindow:
            // One window per group: the one there is comes to the front.
            if (m_windowView != nullptr) host->ActivateGroupWindow(m_windowView);
            break;
        case WfGroup::kCollapsed: {
            auto record = std::make_unique<GroupWindowMembers>();
            if (m_group->SetGroupWindow(record.get()) == 0) return;
            record.release();
            if (!host->OpenGroupWindow(m_view, this) && m_windowView == nullptr) {
                // No window came: back into the icon, where the members wait.
                m_group->Expand(0);
                m_group->Collapse(0);
            }
            break;
        }
        default:
            break;
    }
}

void MapGroup::AttachToGroupView(ShapeView* windowView) {
    if (windowView == nullptr) return;
    m_windowView = windowView;
    if (GroupWindowMembers* record = WindowOf(m_group)) record->view = windowView;
    m_group->Expand(0);
    SetMembersView(windowView);
    RebuildMemberList();
    pf::Point min, max;
    if (VisibleExtent(windowView, &min, &max)) OffsetMembers(50 - min.x, 50 - min.y);
    std::vector<MapShape*> members;
    GetMemberShapes(members, 1);
    for (MapShape* member : members) member->InvalidateSize();
    Invalidate(false, true);
}

void MapGroup::DetachFromGroupView(ShapeView* windowView) {
    if (windowView == nullptr || windowView != m_windowView) return;
    std::vector<MapShape*> shapes;
    windowView->GetShapes(shapes);
    // Groups shown in windows of their own from this one close first.
    for (MapShape* shape : shapes) {
        auto* group = dynamic_cast<MapGroup*>(shape);
        if (group == nullptr || group == this ||
            group->m_group->GetState() != WfGroup::kInOwnWindow || group->m_windowView == nullptr ||
            group->m_windowView == windowView)
            continue;
        ShapeView* inner = group->m_windowView;
        GroupWindowHost* host = windowView->GetGroupWindowHost();
        if (host != nullptr) host->CloseGroupWindow(inner);
        if (group->m_windowView == inner) group->DetachFromGroupView(inner);
    }
    // What was made or deleted in the window changed the group.
    windowView->GetShapes(shapes);
    VOrdCollect models;
    for (MapShape* shape : shapes)
        if (shape != this && shape->GetModel() != nullptr && shape->IsGroupedIn(windowView) == 0)
            models.Add(shape->GetModel());
    m_group->SetMembers(models);
    pf::Point min, max;
    if (VisibleExtent(windowView, &min, &max)) {
        VLocation at;
        m_model->GetPosition(at);
        OffsetMembers(at.GetX() - (min.x + max.x) / 2, at.GetY() - (min.y + max.y) / 2);
    }
    m_group->Collapse(0);
    SetMembersView(nullptr);
    m_windowView = nullptr;
    InvalidateSize();
    Invalidate(false, true);
}
