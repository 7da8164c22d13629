/*
 * Files what a walk meets at one anchor into lists by purpose, where an entry is one event with
 * its pairs of caller path and own path. The adders keyed by a link, and the one for rendezvous
 * starts, read both path numbers from the trackers at the moment of the call, so they have to run
 * while the owner's visit count and entered-from anchor still describe the visit being recorded.
 * Link events come from the run, while events for anchor pairs are made here and kept by the flow.
 * The rendezvous dependencies are read back as the owner's successors.
 */
#include "check/ComponentFlow.h"

#include "MODEL/WfAnchor.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "check/AnchorTracker.h"
#include "check/CheckRun.h"

QUARVIN_IMPLEMENT_CLASS(ComponentEvent, VObject)
QUARVIN_IMPLEMENT_CLASS(ComponentFlow, VObject)

ComponentEvent::ComponentEvent(CheckRun* run, WfLink* l, int32_t isImplicit)
    : link(l), implicit(isImplicit) {
    // Without a link or a run both ends stay null, so readers of an event test its target before
    // following it.
    if (link == nullptr || run == nullptr) return;
    source = run->FromOf(link);
    target = run->ToOf(link);
    sourceFlow = source != nullptr ? run->FlowOf(source) : nullptr;
    targetFlow = target != nullptr ? run->FlowOf(target) : nullptr;
}

ComponentEvent::ComponentEvent(CheckRun* run, WfAnchor* first, WfAnchor* second, WfLink* l)
    : link(l), source(first), target(second) {
    if (run == nullptr) return;
    sourceFlow = first != nullptr ? run->FlowOf(first) : nullptr;
    targetFlow = second != nullptr ? run->FlowOf(second) : nullptr;
}

bool HoldsPath(const EventAttribList& entry, uint16_t ownPath) {
    return entry.GetKind(ownPath) != 0;
}

ComponentFlow::ComponentFlow(CheckRun* run, WfAnchor* o) : owner(o), m_run(run) {}

ComponentFlow::~ComponentFlow() = default;

// An owner on its second visit, entered from an anchor on its third, gives caller 3 and own 2. The
// primary flag forces caller 1, and an owner with no entered-from anchor gets caller 0.
void ComponentFlow::CurrentPaths(uint16_t& callerPath, uint16_t& ownPath) const {
    AnchorTracker* own = m_run->TrackerOf(owner);
    ownPath = own->GetVisitCount();
    callerPath = 1;
    if (own->GetPrimaryFlag() != 0) return;
    WfAnchor* from = own->GetEnteredFrom();
    callerPath = from != nullptr ? m_run->TrackerOf(from)->GetVisitCount() : 0;
}

// A link met again adds an attribute to its entry: met on visits 1 and 2 from caller path 1, it
// ends as one entry with the pairs (1, 1) and (1, 2). FindIncoming depends on this, as it stops at
// the first entry of a link.
void ComponentFlow::AddByLink(VOwnedCollect<EventAttribList>& list, WfLink* link) {
    uint16_t caller = 0, own = 0;
    CurrentPaths(caller, own);
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        EventAttribList* entry = list.At(i);
        if (entry->GetOwner() != nullptr && entry->GetOwner()->link == link) {
            entry->Add(new EventAttribute(static_cast<int16_t>(caller), own));
            return;
        }
    }
    ComponentEvent* event = m_run->EventOf(link);
    auto* entry = new EventAttribList(event);
    entry->Add(new EventAttribute(static_cast<int16_t>(caller), own));
    list.Add(entry);
}

void ComponentFlow::AddIncoming(WfLink* link) {
    ++incomingCount;
    AddByLink(incomingEvents, link);
}
void ComponentFlow::AddReturn(WfLink* link) {
    AddByLink(returnEvents, link);
}
void ComponentFlow::AddContinuation(WfLink* link) {
    AddByLink(continuations, link);
}
void ComponentFlow::AddSubPathStart(WfLink* link) {
    AddByLink(subPathStarts, link);
}
void ComponentFlow::AddUncounted(WfLink* link) {
    AddByLink(uncountedLinks, link);
}

// The match is on the target's flow record, which stands for the anchor because the run keeps one
// flow for it. The link is settled when the entry is first made; later calls add an attribute and
// leave the event as it was.
void ComponentFlow::AddByAnchor(VOwnedCollect<EventAttribList>& list, WfAnchor* rendezvous,
                                uint16_t caller, uint16_t own) {
    ComponentFlow* target = m_run->FlowOf(rendezvous);
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        EventAttribList* entry = list.At(i);
        if (entry->GetOwner() != nullptr && entry->GetOwner()->targetFlow == target) {
            entry->Add(new EventAttribute(static_cast<int16_t>(caller), own));
            return;
        }
    }
    // The link is the owner's current one when the rendezvous names the
    // owner as its parent.
    WfLink* link = nullptr;
    if (m_run->TrackerOf(rendezvous)->GetParent() == owner)
        link = m_run->TrackerOf(owner)->GetCurrentLink();
    auto* event = new ComponentEvent(m_run, owner, rendezvous, link);
    m_pairEvents.Add(event);
    auto* entry = new EventAttribList(event);
    entry->Add(new EventAttribute(static_cast<int16_t>(caller), own));
    list.Add(entry);
}

void ComponentFlow::AddRendezvousStart(WfAnchor* rendezvous) {
    uint16_t caller = 0, own = 0;
    CurrentPaths(caller, own);
    AddByAnchor(rendezvousStarts, rendezvous, caller, own);
}

void ComponentFlow::AddRendezvousDependency(WfAnchor* rendezvous, uint16_t ownPath,
                                            uint16_t callerPath) {
    // The own path comes first here but the caller path comes first in AddByAnchor; both have the
    // same type, so a swap would compile.
    AddByAnchor(rendezvousDeps, rendezvous, callerPath, ownPath);
}

void ComponentFlow::AddParentDependency(WfAnchor* parent, uint16_t callerPath, uint16_t ownPath) {
    auto* event = new ComponentEvent(m_run, owner, parent, nullptr);
    m_pairEvents.Add(event);
    auto* entry = new EventAttribList(event);
    entry->Add(new EventAttribute(static_cast<int16_t>(callerPath), ownPath));
    parentDeps.Add(entry);
}

// The waiting rendezvous is the target of its event, since AddByAnchor puts the owner first in the
// pair. Targets are appended without looking for duplicates in the list.
int32_t ComponentFlow::CollectSuccessors(VOrdCollect& list) const {
    if (rendezvousDeps.IsEmpty()) return 0;
    const int32_t before = list.GetCount();
    for (int32_t i = 0; i < rendezvousDeps.GetCount(); ++i) {
        const ComponentEvent* event = rendezvousDeps.At(i)->GetOwner();
        if (event != nullptr && event->target != nullptr) list.Add(event->target);
    }
    return list.GetCount() > before ? 1 : 0;
}
