/*
 * Keeps a set of map components together as a group that can be collapsed, expanded or shown in
 * its own window. Membership is held twice: as sorted identifiers, which are what gets stored, and
 * as a list of pointers that UpdateMembers brings into line with them or with the open window.
 * Methods that walk the pointers therefore call UpdateMembers first. Collapsing raises a hidden
 * depth on the members and expanding lowers it by the same steps, while moves made in between are
 * summed up and applied to the members on expansion. Nested walks carry a set of visited groups,
 * so groups that contain each other cannot recurse forever.
 */
#include "MODEL/WfGroup.h"

#include <algorithm>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(WfGroup, WfAnchor)
// Creatable from the name of its class record.
PF_REGISTER_CREATABLE(WfGroup, VObject)

namespace {

// The frame is computed by the group's shape from its members, so a group
// starts (and is read back) without a size of its own.
void ClearFrame(WfAnchor& group) {
    // The calls name WfAnchor because the group's own SetWidth and SetHeight may write the icon
    // size instead of the frame.
    group.WfAnchor::SetWidth(0);
    group.WfAnchor::SetHeight(0);
}

// Adds in 32 bits and narrows the sum to the 16 bits SetPosition takes.
int16_t Moved(int32_t coordinate, int32_t offset) {
    return static_cast<int16_t>(coordinate + offset);
}

}  // namespace

WfGroup::WfGroup() {
    ClearFrame(*this);
}

WfGroup::WfGroup(const char* name) : WfAnchor(name, kGroup) {
    ClearFrame(*this);
}

WfGroup::~WfGroup() {
    DeleteWindow();
}

int32_t WfGroup::Free() {
    delete this;
    return 1;
}

void WfGroup::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    // While the group is in its own window, the window's contents may differ from the identifiers.
    // Refreshing first makes the stored list match what is shown.
    UpdateMembers();
    if (!m_iconFile.IsEmpty() && GetProcess() != nullptr) GetProcess()->AddIconFile(m_iconFile);
    seq->SetId(kSeqId);
    WfAnchor::Store(seq);
    seq->PutShort(m_titleLabelId, kTagTitleLabel);
    seq->PutShort(m_state, kTagState);
    seq->PutShort(m_borderColour, kTagBorderColour);
    seq->PutShort(m_borderStyle, kTagBorderStyle);
    seq->PutShort(m_iconColour, kTagIconColour);
    seq->PutShort(m_iconBackground, kTagIconBackground);
    seq->PutShort(m_iconWidth, kTagIconWidth);
    seq->PutShort(m_iconHeight, kTagIconHeight);
    seq->PutString(m_description, kTagDescription);
    seq->PutShort(m_iconIndex, kTagIconIndex);
    seq->PutString(m_iconFile, kTagIconFile);
    StorageSeq* ids = seq->NewSequence();
    for (uint16_t id : m_memberIds) ids->PutShort(id, kTagMember);
    seq->PutSeq(ids, kTagMembers);
}

int32_t WfGroup::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    WfAnchor::Load(seq);
    // Discards whatever frame size the base class has just read.
    ClearFrame(*this);
    // Items are signed 16-bit values. This reader restores the unsigned value, so a stored -1
    // becomes 65535, while readS32 keeps the sign. With either one, a missing item leaves the
    // field unchanged.
    auto readU16 = [seq](uint16_t& field, int32_t tag) {
        int16_t value = 0;
        if (seq->GetShort(value, tag) == 1) field = static_cast<uint16_t>(value);
    };
    auto readS32 = [seq](int32_t& field, int32_t tag) {
        int16_t value = 0;
        if (seq->GetShort(value, tag) == 1) field = value;
    };
    readU16(m_titleLabelId, kTagTitleLabel);
    readS32(m_state, kTagState);
    readS32(m_borderColour, kTagBorderColour);
    readS32(m_borderStyle, kTagBorderStyle);
    readU16(m_iconColour, kTagIconColour);
    readU16(m_iconBackground, kTagIconBackground);
    readU16(m_iconWidth, kTagIconWidth);
    readU16(m_iconHeight, kTagIconHeight);
    seq->GetString(m_description, kTagDescription);
    readU16(m_iconIndex, kTagIconIndex);
    seq->GetString(m_iconFile, kTagIconFile);

    // Without this, loading into a group that already has members would append to the old
    // identifiers.
    ForgetMembers();
    if (StorageSeq* ids = seq->GetSeq(kTagMembers)) {
        for (int32_t i = 0; i < ids->GetCount(); ++i) {
            SeqItem* item = ids->ItemAt(i);
            if (item == nullptr || item->GetTag() != kTagMember) continue;
            m_memberIds.push_back(static_cast<uint16_t>(item->GetShort()));
        }
    }
    // Files may hold the identifiers in any order; lookups need them sorted.
    SortIds();
    // Without a process identifiers cannot be resolved; they are kept, and a later UpdateMembers
    // finds the components.
    if (GetProcess() != nullptr) UpdateMembers();
    return 1;
}

// While the group is collapsed or hidden its members stay where they are, and the distance is
// added up for Expand. A move from (100, 100) to (130, 90) and then to (150, 90) leaves 50 and -10
// pending. The difference must be taken before the base class overwrites the old position.
void WfGroup::SetPosition(int16_t x, int16_t y) {
    if (m_state == kCollapsed || IsHidden()) {
        m_pendingX += x - GetX();
        m_pendingY += y - GetY();
    }
    WfAnchor::SetPosition(x, y);
}

void WfGroup::GetPosition(VLocation& point) const {
    WfAnchor::GetPosition(point);
}

int32_t WfGroup::GetX() const {
    return WfAnchor::GetX();
}

int32_t WfGroup::GetY() const {
    return WfAnchor::GetY();
}

void WfGroup::SetWidth(int16_t width) {
    // The same fork is used by all four size methods: the frame size belongs to the base class,
    // while in the other case the icon size is read and written, so neither overwrites the other.
    if (IsExpandedFrame()) {
        WfAnchor::SetWidth(width);
    } else {
        m_iconWidth = static_cast<uint16_t>(width);
    }
}

int16_t WfGroup::GetWidth() {
    return IsExpandedFrame() ? WfAnchor::GetWidth() : static_cast<int16_t>(m_iconWidth);
}

void WfGroup::SetHeight(int16_t height) {
    if (IsExpandedFrame()) {
        WfAnchor::SetHeight(height);
    } else {
        m_iconHeight = static_cast<uint16_t>(height);
    }
}

int16_t WfGroup::GetHeight() {
    return IsExpandedFrame() ? WfAnchor::GetHeight() : static_cast<int16_t>(m_iconHeight);
}

void WfGroup::ForgetMembers() {
    m_members.RemoveAll();
    m_memberIds.clear();
}

void WfGroup::SortIds() {
    std::sort(m_memberIds.begin(), m_memberIds.end());
}

void WfGroup::DeleteWindow() {
    m_window.reset();
}

// Replaces both forms of the membership and marks each member with this group's identifier. The
// pointers keep the order of the source while the identifiers are sorted, so a later UpdateMembers
// may rebuild the pointer list in identifier order.
void WfGroup::SetMembers(const VOrdCollect& elements) {
    // The source may be this group's own member list.
    VOrdCollect copy(elements);
    ForgetMembers();
    for (int32_t i = 0; i < copy.GetCount(); ++i) {
        auto* member = dynamic_cast<WfComponent*>(copy.At(i));
        if (member == nullptr) continue;
        member->SetGroupId(GetId());
        m_members.Add(member);
        m_memberIds.push_back(member->GetId());
    }
    SortIds();
}

// Picks out the elements that already carry this group's identifier, leaving out the group itself
// so that it cannot become its own member.
void WfGroup::SetMembersFromList(const VOrdCollect& elements) {
    VOrdCollect mine;
    for (int32_t i = 0; i < elements.GetCount(); ++i) {
        auto* element = dynamic_cast<WfComponent*>(elements.At(i));
        if (element != nullptr && element != this && element->GetGroupId() == GetId())
            mine.Add(element);
    }
    SetMembers(mine);
}

void WfGroup::UpdateMembers() {
    if (m_state == kInOwnWindow && m_window != nullptr) {
        VOrdCollect shown;
        // An open window decides the membership, and SetMembers then rewrites the identifiers too.
        // A window that reports no members is ignored, and the identifiers are used instead.
        if (m_window->CollectWindowMembers(shown) > 0) {
            SetMembers(shown);
            return;
        }
    }
    WfBusProcess* process = GetProcess();
    if (process == nullptr) return;
    // Mostly nothing changed since the last time (this runs on every
    // question about the members): the list is rebuilt only when it would
    // come out different.
    int32_t found = 0;
    bool same = true;
    // Identifiers without a component are passed over but stay in m_memberIds. With 3, 5 and 9
    // stored and 5 not found, a list holding the components 3 and 9 still counts as unchanged.
    for (uint16_t id : m_memberIds) {
        WfComponent* member = process->FindComponent(id);
        if (member == nullptr) continue;
        if (found >= m_members.GetCount() || m_members.At(found) != member) {
            same = false;
            break;
        }
        ++found;
    }
    // The count catches surplus entries at the end of the list, which the loop cannot notice.
    if (same && found == m_members.GetCount()) return;
    m_members.RemoveAll();
    for (uint16_t id : m_memberIds) {
        if (WfComponent* member = process->FindComponent(id)) m_members.Add(member);
    }
}

// Dissolves the group by handing its members to the group it lies in itself. A collapsed group is
// left alone, so its members do not lose the group while they are still hidden by it.
void WfGroup::ReleaseMembers() {
    if (m_state == kCollapsed) return;
    UpdateMembers();
    for (int32_t i = 0; i < m_members.GetCount(); ++i) {
        if (auto* member = dynamic_cast<WfComponent*>(m_members.At(i)))
            member->SetGroupId(GetGroupId());
    }
    ForgetMembers();
}

// Answers true only the first time a group is seen in one walk; insert reports whether the entry
// was new.
bool WfGroup::FirstVisit(Visited& visited, const WfGroup* group) {
    return visited.insert(group).second;
}

int32_t WfGroup::CollectMembers(VOrdCollect* elements, int32_t nested) {
    if (nested == 0) {
        // The direct members only: asked on every selection and frame fit,
        // so without the copy and the walk's record the nested walk needs.
        // The list holds components only (found by identifier, or taken
        // as components by SetMembers).
        UpdateMembers();
        if (elements == nullptr) return m_members.GetCount();
        for (int32_t i = 0; i < m_members.GetCount(); ++i) elements->Add(m_members.At(i));
        return m_members.GetCount();
    }
    // The starting group is entered at once, so a nested group that leads back to it does not walk
    // it again.
    Visited visited{this};
    return CollectMembers(elements, nested, visited);
}

int32_t WfGroup::CollectMembers(VOrdCollect* elements, int32_t nested, Visited& visited) {
    UpdateMembers();
    int32_t count = 0;
    // Copied: a member group brings its own list up to date below.
    VOrdCollect members(m_members);
    for (int32_t i = 0; i < members.GetCount(); ++i) {
        auto* member = dynamic_cast<WfComponent*>(members.At(i));
        if (member == nullptr) continue;
        // The member is added and counted before the visited test, so a group reached by two ways
        // appears twice, but its contents only once.
        if (elements != nullptr) elements->Add(member);
        ++count;
        if (nested != 0) {
            if (auto* group = dynamic_cast<WfGroup*>(member);
                group != nullptr && FirstVisit(visited, group))
                count += group->CollectMembers(elements, nested, visited);
        }
    }
    return count;
}

// Works on the sorted identifiers alone and does not refresh the members. The direct test comes
// first, so the visited set is built only when a nested search is needed.
bool WfGroup::ContainsId(uint16_t id, int32_t nested) {
    if (std::binary_search(m_memberIds.begin(), m_memberIds.end(), id)) return true;
    if (nested == 0) return false;
    Visited visited{this};
    return ContainsId(id, nested, visited);
}

bool WfGroup::ContainsId(uint16_t id, int32_t nested, Visited& visited) {
    if (std::binary_search(m_memberIds.begin(), m_memberIds.end(), id)) return true;
    if (nested == 0 || GetProcess() == nullptr) return false;
    for (uint16_t memberId : m_memberIds) {
        auto* group = dynamic_cast<WfGroup*>(GetProcess()->FindComponent(memberId));
        if (group != nullptr && FirstVisit(visited, group) &&
            group->ContainsId(id, nested, visited))
            return true;
    }
    return false;
}

bool WfGroup::ContainsPrimaryWorkflow(int32_t nested) {
    Visited visited{this};
    return ContainsPrimaryWorkflow(nested, visited);
}

// With nested at 0 only workflows that are direct members count; member groups are passed over.
bool WfGroup::ContainsPrimaryWorkflow(int32_t nested, Visited& visited) {
    UpdateMembers();
    VOrdCollect members(m_members);
    for (int32_t i = 0; i < members.GetCount(); ++i) {
        VObject* member = members.At(i);
        if (auto* workflow = dynamic_cast<WfWorkflow*>(member)) {
            if (workflow->IsPrimary()) return true;
        } else if (auto* group = dynamic_cast<WfGroup*>(member)) {
            if (nested != 0 && FirstVisit(visited, group) &&
                group->ContainsPrimaryWorkflow(nested, visited))
                return true;
        }
    }
    return false;
}

// Raises the hidden depth by level + 1, one for each group being closed around the member. If the
// outer group holds an expanded group with an element in it, a nested collapse gives the inner
// group depth 1 and the element depth 2. Expanding only the outer group later leaves 0 and 1, so
// the element stays hidden by the inner group.
void WfGroup::CollapseMember(WfComponent* member, int32_t level, int32_t nested, Visited& visited) {
    member->SetHiddenDepth(static_cast<uint16_t>(member->GetHiddenDepth() + level + 1));
    auto* group = dynamic_cast<WfGroup*>(member);
    if (group == nullptr || !FirstVisit(visited, group)) return;
    group->UpdateMembers();
    VOrdCollect inner(group->m_members);
    // Only a group in the expanded state is closed along with the outer one. Its state changes
    // after the loop, once its members have been handled.
    const bool collapseToo = group->m_state == kExpanded && nested != 0;
    for (int32_t i = 0; i < inner.GetCount(); ++i) {
        auto* element = dynamic_cast<WfComponent*>(inner.At(i));
        if (element != nullptr && element != group)
            CollapseMember(element, collapseToo ? level + 1 : level, nested, visited);
    }
    if (collapseToo) {
        group->m_state = kCollapsed;
        group->DeleteWindow();
        group->m_pendingX = 0;
        group->m_pendingY = 0;
    }
}

void WfGroup::Collapse(int32_t nested) {
    if (m_state == kCollapsed) return;
    // Must come before the window is deleted, because in the own-window state the window supplies
    // the members.
    UpdateMembers();
    VOrdCollect members(m_members);
    Visited visited{this};
    for (int32_t i = 0; i < members.GetCount(); ++i) {
        auto* member = dynamic_cast<WfComponent*>(members.At(i));
        if (member != nullptr && member != this) CollapseMember(member, 0, nested, visited);
    }
    m_state = kCollapsed;
    DeleteWindow();
    // Pending moves are counted from the moment of collapse, when members and group still stand in
    // their proper places.
    m_pendingX = 0;
    m_pendingY = 0;
}

// Undoes CollapseMember for one member and shifts it by the moves its group made meanwhile. The
// level grows in the same way as there, so each depth falls by what a matching collapse added.
void WfGroup::ExpandMember(WfComponent* member, int32_t level, int32_t nested, int32_t dx,
                           int32_t dy, Visited& visited) {
    auto* group = dynamic_cast<WfGroup*>(member);
    if (auto* link = dynamic_cast<WfLink*>(member)) {
        // A link is shifted through its points rather than by SetPosition.
        link->OffsetPoints(static_cast<int16_t>(dx), static_cast<int16_t>(dy));
    } else if (dx != 0 || dy != 0) {
        // A member group moved here must not count the move as its own:
        // its members are moved with it explicitly below.
        const int32_t ownX = group != nullptr ? group->m_pendingX : 0;
        const int32_t ownY = group != nullptr ? group->m_pendingY : 0;
        member->SetPosition(Moved(member->GetX(), dx), Moved(member->GetY(), dy));
        if (group != nullptr) {
            group->m_pendingX = ownX;
            group->m_pendingY = ownY;
        }
    }
    if (group != nullptr && FirstVisit(visited, group)) {
        group->UpdateMembers();
        VOrdCollect inner(group->m_members);
        const bool expandToo = group->m_state == kCollapsed && nested != 0;
        // A member group that opens now lets its members follow its own
        // moves as well; one that stays collapsed keeps them pending.
        const int32_t innerX = expandToo ? dx + group->m_pendingX : dx;
        const int32_t innerY = expandToo ? dy + group->m_pendingY : dy;
        for (int32_t i = 0; i < inner.GetCount(); ++i) {
            auto* element = dynamic_cast<WfComponent*>(inner.At(i));
            if (element != nullptr && element != group)
                ExpandMember(element, expandToo ? level + 1 : level, nested, innerX, innerY,
                             visited);
        }
        if (expandToo) {
            group->m_state = kExpanded;
            group->m_pendingX = 0;
            group->m_pendingY = 0;
        }
    }
    const int32_t depth = member->GetHiddenDepth();
    // The depth stops at 0, since the unsigned field would otherwise wrap round to a large number
    // and hide the member.
    member->SetHiddenDepth(depth < level + 1 ? 0 : static_cast<uint16_t>(depth - (level + 1)));
}

void WfGroup::Expand(int32_t nested) {
    if (m_state == kExpanded) return;
    UpdateMembers();
    VOrdCollect members(m_members);
    Visited visited{this};
    for (int32_t i = 0; i < members.GetCount(); ++i) {
        auto* member = dynamic_cast<WfComponent*>(members.At(i));
        if (member != nullptr && member != this)
            ExpandMember(member, 0, nested, m_pendingX, m_pendingY, visited);
    }
    m_state = m_window != nullptr ? kInOwnWindow : kExpanded;
    // The members have now taken over these moves; left in place, they would be applied a second
    // time at the next expansion.
    m_pendingX = 0;
    m_pendingY = 0;
}

// On success the group owns the record and deletes it with DeleteWindow. On an answer of 0 a
// window already exists, and the passed record stays with the caller.
int32_t WfGroup::SetGroupWindow(GroupWindowRecord* record) {
    if (m_window != nullptr) return 0;
    m_window.reset(record);
    m_state = kInOwnWindow;
    return 1;
}

// Gives two points on one side of the group, kSideSpread to either side of its middle, running
// clockwise: left to right along the top, downwards on the right. For a group at (100, 50) sized
// 40 by 20, side 0 lies at y 40 and side 1 at x 80. An unknown side answers false and leaves the
// outputs untouched.
bool WfGroup::GetSidePoints(const WfPosition& position, VLocation& first, VLocation& second,
                            int32_t* direction) {
    const int32_t x = GetX();
    const int32_t y = GetY();
    const int32_t halfWidth = GetWidth() / 2;
    const int32_t halfHeight = GetHeight() / 2;
    const int32_t top = y - halfHeight;
    const int32_t bottom = y + halfHeight;
    const int32_t left = x - halfWidth;
    const int32_t right = x + halfWidth;
    auto at = [](int32_t px, int32_t py) {
        return VLocation(static_cast<int16_t>(px), static_cast<int16_t>(py));
    };
    // The direction code is numbered differently from the side: sides 0, 1, 2 and 3 give 0, 3, 1
    // and 2.
    int32_t code = 0;
    switch (position.GetSide()) {
        case 0:
            first = at(x - kSideSpread, top);
            second = at(x + kSideSpread, top);
            code = 0;
            break;
        case 1:
            first = at(left, y + kSideSpread);
            second = at(left, y - kSideSpread);
            code = 3;
            break;
        case 2:
            first = at(x + kSideSpread, bottom);
            second = at(x - kSideSpread, bottom);
            code = 1;
            break;
        case 3:
            first = at(right, y - kSideSpread);
            second = at(right, y + kSideSpread);
            code = 2;
            break;
        default:
            return false;
    }
    if (direction != nullptr) *direction = code;
    return true;
}
