// The cycle-time pass over the flow records of a run: which component is
// told its start, asked for its duration and costs, and handed its start
// time, in the order the paths of the walk give. The arithmetic is the
// model's (the anchors' cycle-time operations and `CostNEffort`).

#include "MODEL/CostNEffort.h"
#include "MODEL/CycleTime.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfLink.h"
#include "check/CheckRun.h"
#include "check/ComponentFlow.h"
#include "fsm/FSM.h"

namespace {

// Deeper paths than this are not followed (a damaged record could loop).
constexpr int kMaxDepth = 4096;

int32_t Kind(bool isAct) {
    return isAct ? CostNEffort::kAct : CostNEffort::kState;
}

}  // namespace

// The act stays 0 when the owner has no active machine or the machine has no key state; the count
// is tested before the first key is read.
uint8_t ComponentFlow::PrimaryStartAct() const {
    FSM* machine = owner->GetActiveMachine();
    if (machine == nullptr) return 0;
    uint16_t count = 0;
    CodeList keys = machine->GetPrincipalStates(count);
    return count > 0 ? machine->GetStateScriptActA(keys[0]) : 0;
}

// Turns the caller's path number into the owner's. With the pairs (1, 1) and (2, 3) on the link's
// entry, parent path 2 gives path 3.
EventAttribList* ComponentFlow::FindIncoming(WfLink* link, uint16_t parentPath,
                                             uint16_t& path) const {
    path = link == nullptr ? 1 : 0;
    if (link == nullptr) return nullptr;
    for (int32_t i = 0; i < incomingEvents.GetCount(); ++i) {
        EventAttribList* entry = incomingEvents.At(i);
        if (entry->GetOwner() == nullptr || entry->GetOwner()->link != link) continue;
        for (int32_t a = 0; a < entry->GetCount(); ++a) {
            const EventAttribute* attribute = entry->At(a);
            // Caller paths are narrowed to int16_t when stored; the cast back lets 40000, held as
            // -25536, still match.
            if (static_cast<uint16_t>(attribute->GetKind()) == parentPath) {
                path = attribute->GetEventCode();
                return entry;
            }
        }
        // AddByLink keeps one entry for a link, so a later entry cannot match either.
        return nullptr;
    }
    return nullptr;
}

// Works from the leaves up. The path found first picks the entries that belong to this visit and
// goes down as the parent path of the next calls. Sub-paths are merged before the owner's loop
// total is taken; continuations and returns follow, and the owner contributes last, so that the
// record stored at the end has them all behind it.
void ComponentFlow::CollectCycleTimes(WfLink* link, WfAnchor* parent, uint16_t parentPath,
                                      int depth) {
    // Continuations raise the depth just as sub-paths do, so a long chain counts against the limit
    // as well as deep nesting.
    if (depth > kMaxDepth) return;
    uint16_t p = 0;
    EventAttribList* incoming = FindIncoming(link, parentPath, p);
    const uint8_t c = link != nullptr ? m_run->LinkOf(link).toCode : PrimaryStartAct();
    owner->BeginCycleTimes(c, parent);

    for (int32_t i = 0; i < subPathStarts.GetCount(); ++i) {
        EventAttribList* entry = subPathStarts.At(i);
        const ComponentEvent* event = entry->GetOwner();
        if (!HoldsPath(*entry, p) || event == nullptr || event->target == nullptr) continue;
        event->target->RefreshLoopPhaseTimes();
        // Set for the length of the recursion: a return event further down reads it from this flow
        // to learn which link opened the sub-path. With no link set, that return is skipped.
        currentLink = event->link;
        m_run->FlowOf(event->target)->CollectCycleTimes(event->link, owner, p, depth + 1);
        owner->MergeChildCycleTimes(event->target->GetContributionRecord());
        currentLink = nullptr;
    }

    CycleTime duration;
    owner->GetLoopTotal(duration, c);
    owner->SetDuration(duration);
    owner->RecalculateCycleTimes(c);

    for (int32_t i = 0; i < continuations.GetCount(); ++i) {
        EventAttribList* entry = continuations.At(i);
        const ComponentEvent* event = entry->GetOwner();
        if (!HoldsPath(*entry, p) || event == nullptr || event->target == nullptr) continue;
        event->target->RefreshLoopPhaseTimes();
        // A continuation runs on at the same level and keeps this call's parent, whereas a
        // sub-path gets the owner as its parent.
        m_run->FlowOf(event->target)->CollectCycleTimes(event->link, parent, p, depth + 1);
        owner->MergeContribution(owner->GetContributionRecord(),
                                 event->target->GetContributionRecord());
    }

    for (int32_t i = 0; i < returnEvents.GetCount(); ++i) {
        EventAttribList* entry = returnEvents.At(i);
        const ComponentEvent* event = entry->GetOwner();
        if (!HoldsPath(*entry, p) || event == nullptr || event->link == nullptr ||
            event->target == nullptr)
            continue;
        // The parent's sub-path link being worked on: the returned path
        // fills the slot from where it left the parent to where it comes
        // back.
        WfLink* started = m_run->FlowOf(event->target)->currentLink;
        CostNEffort* working = owner->GetContributionRecord();
        if (started == nullptr || working == nullptr) continue;
        const LinkWalk& from = m_run->LinkOf(started);
        const LinkWalk& back = m_run->LinkOf(event->link);
        // If the sub-path left by act 2 and the return link arrives at state 4, the slot from act
        // 2 to state 4 is flagged. The flag goes into the returning owner's record, which the
        // callers merge into theirs once this call is back.
        working->SetSlotFlag(Kind(from.fromIsAct), from.fromCode, Kind(back.toIsAct), back.toCode,
                             1);
    }

    owner->ContributeCycleTime(c);
    // PropagateCycleTime fetches this record by the same path number, so the collecting pass has
    // to come first. The call without a link has no entry, and its record is read from the owner
    // instead.
    if (incoming != nullptr) incoming->SetCost(p, owner->GetOwnRecord());
}

// Works from the top down on the records CollectCycleTimes left. A sub-path starts at the time its
// link is reached within the owner, a continuation at the owner's finish: a start of 1 day and a
// computed time of 2 days let the continuations start at 3 days.
void ComponentFlow::PropagateCycleTime(WfLink* link, WfAnchor* parent, uint16_t parentPath,
                                       const CycleTime& start, int depth) {
    if (depth > kMaxDepth) return;
    owner->SetStartTime(start);
    const uint16_t hoursPerDay = CycleTime::HoursPerDay(owner->GetHoursPerDay());
    uint16_t p = 0;
    EventAttribList* incoming = FindIncoming(link, parentPath, p);
    CostNEffort* record = nullptr;
    uint8_t c = 0;
    if (link == nullptr) {
        record = owner->GetOwnRecord();
        c = PrimaryStartAct();
        CycleTime computed;
        if (record != nullptr) record->GetComputedTime(c, computed);
        owner->SetDuration(start.Add(computed, hoursPerDay));
    } else {
        record = incoming != nullptr ? incoming->GetCost(p) : nullptr;
        c = m_run->LinkOf(link).toCode;
    }

    for (int32_t i = 0; i < subPathStarts.GetCount(); ++i) {
        EventAttribList* entry = subPathStarts.At(i);
        const ComponentEvent* event = entry->GetOwner();
        if (!HoldsPath(*entry, p) || event == nullptr || event->target == nullptr ||
            event->link == nullptr)
            continue;
        // The record is asked for the time from entry act c to the act or state the link leaves
        // by. Without a record the sub-path is handed a default CycleTime.
        CycleTime reached;
        if (record != nullptr) {
            const LinkWalk& walk = m_run->LinkOf(event->link);
            record->GetTimeToAct(reached, c, walk.fromIsAct ? 1 : 0, walk.fromCode, 0);
        }
        m_run->FlowOf(event->target)->PropagateCycleTime(event->link, owner, p, reached, depth + 1);
        currentLink = nullptr;
    }

    CycleTime finish;
    if (record != nullptr) {
        CycleTime duration;
        record->GetComputedTime(c, duration);
        owner->SetDuration(duration);
        finish = start.Add(duration, hoursPerDay);
        record->CheckStartTimes();
    } else {
        // With no record there is nothing to compute from, so the duration is a default CycleTime
        // and the finish is the owner's own end time, asked for after its start and duration are
        // set.
        owner->SetDuration(CycleTime());
        owner->GetEndTime(finish);
    }

    for (int32_t i = 0; i < continuations.GetCount(); ++i) {
        EventAttribList* entry = continuations.At(i);
        const ComponentEvent* event = entry->GetOwner();
        if (!HoldsPath(*entry, p) || event == nullptr || event->target == nullptr) continue;
        m_run->FlowOf(event->target)->PropagateCycleTime(event->link, parent, p, finish, depth + 1);
    }
}
