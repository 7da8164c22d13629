#pragma once
// What one consistency walk records for generation and for the cycle-time
// pass: the flow record of every anchor (`ComponentFlow`) and the event
// record of every link (`ComponentEvent`).
//
// A path number names one visit of one anchor in a run (the anchor's first
// visit is its path 1). Each entry of a flow list is an `EventAttribList`
// about one event; its attributes hold two path numbers: the caller path
// (the kind of the attribute) and the own path (its event code). An entry
// holds a path when it has an attribute of that own path.
//
// The records belong to the run that made them (check/CheckRun.h): it keeps
// one flow per anchor and one event per link, and drops them all when it is
// destroyed.

#include <cstdint>

#include "MODEL/EventAttribute.h"
#include "foundation/VObject.h"
#include "foundation/VOwnedCollect.h"

class CheckRun;
class CycleTime;
class ComponentFlow;
class WfAnchor;
class WfLink;

class ComponentEvent : public VObject {
    QUARVIN_DECLARE_CLASS(ComponentEvent)

public:
    ComponentEvent() = default;
    // The event of a link: its two ends' flow records.
    ComponentEvent(CheckRun* run, WfLink* link, int32_t implicit);
    // An event about a pair of anchors, with or without a link.
    ComponentEvent(CheckRun* run, WfAnchor* first, WfAnchor* second, WfLink* link);

    WfLink* link = nullptr;               // not owned
    WfAnchor* source = nullptr;           // the link's start anchor, or the first of the pair
    WfAnchor* target = nullptr;           // the link's end anchor, or the second of the pair
    ComponentFlow* sourceFlow = nullptr;  // not owned
    ComponentFlow* targetFlow = nullptr;  // not owned
    int32_t implicit = 0;
};

class ComponentFlow : public VObject {
    QUARVIN_DECLARE_CLASS(ComponentFlow)

public:
    // The caller path a rendezvous dependency gets in the generation step.
    static constexpr uint16_t kGenerationCaller = 4095;

    ComponentFlow(CheckRun* run, WfAnchor* owner);
    ComponentFlow(const ComponentFlow&) = delete;
    ComponentFlow& operator=(const ComponentFlow&) = delete;
    ~ComponentFlow() override;

    void Reset() { incomingCount = 0; }

    // Keyed by the link: the entry of the link gets the attribute (the
    // owner's caller path and own path), or a new entry is made.
    void AddIncoming(WfLink* link);
    void AddReturn(WfLink* link);
    void AddContinuation(WfLink* link);
    void AddSubPathStart(WfLink* link);
    void AddUncounted(WfLink* link);
    // Keyed by the rendezvous.
    void AddRendezvousStart(WfAnchor* rendezvous);
    void AddRendezvousDependency(WfAnchor* rendezvous, uint16_t ownPath, uint16_t callerPath);
    // A new entry each time.
    void AddParentDependency(WfAnchor* parent, uint16_t callerPath, uint16_t ownPath);

    // Appends the rendezvous waiting for the owner; 1 when the list grew.
    int32_t CollectSuccessors(VOrdCollect& list) const;

    // The cycle-time pass (check/CycleTimePass.cpp): from the primary
    // workflow's flow without link and parent, with parent path 1; the
    // second pass from a zero start time.
    void CollectCycleTimes(WfLink* link, WfAnchor* parent, uint16_t parentPath, int depth = 0);
    void PropagateCycleTime(WfLink* link, WfAnchor* parent, uint16_t parentPath,
                            const CycleTime& start, int depth = 0);
    // The entry of the link by which the path of the parent path entered
    // the owner, with the owner's own path of it (1 and none without link,
    // 0 and none when no entry holds it).
    EventAttribList* FindIncoming(WfLink* link, uint16_t parentPath, uint16_t& path) const;

    // The caller path and own path a new attribute of the owner gets now.
    void CurrentPaths(uint16_t& callerPath, uint16_t& ownPath) const;

    WfAnchor* owner;  // not owned
    int32_t incomingCount = 0;
    VOwnedCollect<EventAttribList> incomingEvents;
    VOwnedCollect<EventAttribList> returnEvents;
    VOwnedCollect<EventAttribList> continuations;
    VOwnedCollect<EventAttribList> subPathStarts;
    VOwnedCollect<EventAttribList> uncountedLinks;
    VOwnedCollect<EventAttribList> rendezvousStarts;
    VOwnedCollect<EventAttribList> rendezvousDeps;
    VOwnedCollect<EventAttribList> parentDeps;
    // The implicit return links the walk made for the owner; they are not
    // components of the process.
    VOwnedCollect<WfLink> implicitReturnLinks;
    WfLink* currentLink = nullptr;  // the cycle-time pass's sub-path link

private:
    // The act the primary workflow's machine assigns to its first key state.
    uint8_t PrimaryStartAct() const;
    void AddByLink(VOwnedCollect<EventAttribList>& list, WfLink* link);
    void AddByAnchor(VOwnedCollect<EventAttribList>& list, WfAnchor* rendezvous, uint16_t caller,
                     uint16_t own);

    CheckRun* m_run;  // not owned
    // Events made for anchor pairs; the entries refer to them.
    VOwnedCollect<ComponentEvent> m_pairEvents;
};

// Whether an entry holds the path (an attribute with that own path).
bool HoldsPath(const EventAttribList& entry, uint16_t ownPath);
