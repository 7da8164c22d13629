#pragma once
// The walkers of the consistency check: one tracker per anchor of a run,
// made by the run (check/CheckRun.h) as the class that suits the anchor's
// kind. The base walks an anchor's moments in the order its state machine
// lists them and follows the links that leave each moment: a link out of a
// moment that is not terminal starts a sub-path (the target becomes a child
// whose path must come back), a link out of a terminal moment continues the
// path (the target takes over the anchor's parent). The subclasses add the
// rules of workflows, conditionals, process components, rendezvous and
// splitters. Every finding becomes a `LinkError` in the process's error
// list, or waits in a link's pending list when it holds only if the link
// stays untraversed.

#include <cstdint>
#include <memory>
#include <vector>

#include "check/RetLinkStatus.h"
#include "foundation/VObject.h"
#include "foundation/VString.h"
#include "fsm/StateTransition.h"

class CheckRun;
class FSM;
class LinkError;
class WfAnchor;
class WfLink;

class AnchorTracker : public VObject {
    QUARVIN_DECLARE_CLASS(AnchorTracker)

public:
    AnchorTracker(CheckRun& run, WfAnchor* anchor);
    ~AnchorTracker() override;

    // Walks the anchor once from the moment; 1 when a link out of a
    // terminal moment was followed and reached, or a return to the parent
    // was found, outside exception moments.
    int32_t Visit(uint8_t startCode);

    virtual void BeginVisit(uint8_t startCode);
    virtual void EndVisit(uint8_t startCode);
    virtual void GetMoments(uint8_t startCode);
    virtual int32_t PrepareVisit(uint8_t startCode);
    virtual bool TestMoment(bool isAct, uint8_t code);
    virtual void SelectLinks(uint8_t code, bool isAct);
    virtual void CheckAfterMoment() {}
    virtual int32_t CheckReturnLink(WfLink* link);
    virtual int32_t FollowLink(WfLink* link, uint8_t endCode, size_t& savedDepth);
    virtual void ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth);
    virtual int32_t AcceptsLink(WfLink* link, uint8_t endCode, size_t savedDepth);
    virtual int32_t OnLinkFollowed(WfLink* link);

    WfAnchor* GetAnchor() const { return m_anchor; }
    WfAnchor* GetParent() const { return m_parent; }
    void SetParent(WfAnchor* parent) { m_parent = parent; }
    WfAnchor* GetEnteredFrom() const { return m_enteredFrom; }
    void SetEnteredFrom(WfAnchor* from) { m_enteredFrom = from; }
    uint16_t GetVisitCount() const { return m_visitCount; }
    WfLink* GetCurrentLink() const { return m_currentLink; }
    int32_t GetStopFlag() const { return m_stopFlag; }
    int32_t IsInVisit() const { return m_inVisit; }
    int32_t IsVisited() const { return m_visited; }
    int32_t IsExceptionMoment() const { return m_exceptionMoment; }
    int32_t GetNoReturnExpected() const { return m_noReturnExpected; }
    void SetNoReturnExpected(int32_t value) { m_noReturnExpected = value; }
    void SetCountIntoFlow(int32_t value) { m_countIntoFlow = value; }
    int32_t GetCountIntoFlow() const { return m_countIntoFlow; }
    const RetLinkStatus& GetReturnStatus() const { return m_returnStatus; }
    // The primary-workflow mark of a workflow anchor; 0 for other anchors.
    int32_t GetPrimaryFlag() const;

    // For generation: the anchor's stopped returns make every anchor on the
    // paths that led to it a dependency of the parent (parent dependencies
    // in their flow records).
    void PropagateReturnDependencies();

protected:
    FSM* Machine() const;
    bool IsConditional() const;
    // The display name of an act or a state of an anchor's machine.
    static VString MomentName(WfAnchor* anchor, bool isAct, uint8_t code);
    // The state a moment is, or leads to.
    static uint8_t StateOf(WfAnchor* anchor, bool isAct, uint8_t code);
    void AddPending(WfLink* link, LinkError* error);
    void Report(LinkError* error);
    bool AcceptReturn(WfLink* link);
    // The return link the walk makes back to the parent's current moment
    // when the anchor returns by its return mode without a drawn link; it
    // goes first among the selected links. startName is the internal name
    // of the moment it leaves.
    void SelectImplicitReturn(const char* startName);
    WfLink* FindReturnLink();
    void CheckRedundantLinks(WfLink* returnLink);
    int32_t CheckStopFlags(bool isAct);
    void ResetStatus(RetLinkStatus& status);
    void PropagateDependency(WfAnchor* anchor, WfAnchor* parent, uint16_t path, int depth);

    CheckRun& m_run;
    WfAnchor* m_anchor;  // not owned
    WfAnchor* m_enteredFrom = nullptr;
    std::vector<WfLink*> m_selected;
    int32_t m_inVisit = 0;
    int32_t m_visited = 0;
    int32_t m_returnFound = 0;
    int32_t m_pathFollowed = 0;
    RetLinkStatus m_momentStatus;
    RetLinkStatus m_stateStatus;
    RetLinkStatus m_returnStatus;
    int32_t m_stopSeen = 0;
    int32_t m_stopValue = 0;
    uint16_t m_visitCount = 0;
    std::vector<uint8_t> m_momentCodes;
    std::vector<int32_t> m_momentKinds;  // 1 state, 0 act
    uint8_t m_momentCode = 0;
    bool m_isAct = false;
    WfLink* m_currentLink = nullptr;
    uint8_t m_linkEndCode = 0;
    int32_t m_exceptionMoment = 0;
    WfAnchor* m_parent = nullptr;
    int32_t m_stopFlag = 0;
    int32_t m_noReturnExpected = 0;
    int32_t m_countIntoFlow = 0;
};

class WorkflowTracker : public AnchorTracker, public TransitionOwner {
    QUARVIN_DECLARE_CLASS(WorkflowTracker)

public:
    WorkflowTracker(CheckRun& run, WfAnchor* anchor);
    ~WorkflowTracker() override;

    void BeginVisit(uint8_t startCode) override;
    void EndVisit(uint8_t startCode) override;
    // The transitions the template and the returns allow, from the start.
    void MarkTemplateTransitions(uint8_t startAct);
    const StateTransition& GetTransitions() const { return *m_transitions; }

    FSM* GetTransitionMachine() override;
    bool GetStateValue(uint8_t state) override;
    bool GetActValue(uint8_t group, uint8_t state) override;
    void ReportTransitionError(int32_t code, const char* first, const char* second) override;

    void SelectLinks(uint8_t code, bool isAct) override;

    int32_t PrepareVisit(uint8_t startCode) override;
    void CheckAfterMoment() override;
    int32_t CheckReturnLink(WfLink* link) override;
    int32_t FollowLink(WfLink* link, uint8_t endCode, size_t& savedDepth) override;
    void ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) override;

    // The workflow's start act for the walk (the entry act of its first key
    // state).
    static uint8_t StartActOf(WfAnchor* workflow);

private:
    std::unique_ptr<StateTransition> m_transitions;
};

class CondTracker : public AnchorTracker {
    QUARVIN_DECLARE_CLASS(CondTracker)

public:
    using AnchorTracker::AnchorTracker;

    void BeginVisit(uint8_t startCode) override;
    void EndVisit(uint8_t startCode) override;
    int32_t PrepareVisit(uint8_t) override { return 0; }
    void CheckAfterMoment() override;
    int32_t CheckReturnLink(WfLink*) override { return 1; }
    int32_t FollowLink(WfLink*, uint8_t, size_t&) override { return 0; }
    void ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) override;
    int32_t OnLinkFollowed(WfLink* link) override;
};

class ProcCompTracker : public AnchorTracker {
    QUARVIN_DECLARE_CLASS(ProcCompTracker)

public:
    using AnchorTracker::AnchorTracker;

    void SelectLinks(uint8_t code, bool isAct) override;
    void ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) override;
    int32_t AcceptsLink(WfLink* link, uint8_t endCode, size_t savedDepth) override;
};

class RendTracker : public AnchorTracker {
    QUARVIN_DECLARE_CLASS(RendTracker)

public:
    using AnchorTracker::AnchorTracker;

    void EndVisit(uint8_t startCode) override;
    void SelectLinks(uint8_t code, bool isAct) override;
    void ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) override;
    int32_t AcceptsLink(WfLink* link, uint8_t endCode, size_t savedDepth) override;

    // For generation: every anchor on the paths into the rendezvous (up to
    // its parent) gets the rendezvous as a dependency in its flow record.
    void PropagateRendezvousDependencies();

private:
    void PropagateRendezvous(WfAnchor* anchor, uint16_t path, int depth);

    WfAnchor* m_firstParent = nullptr;
    uint8_t m_firstStartCode = 0;
    bool m_firstStartIsAct = false;
};

class SplitTracker : public AnchorTracker {
    QUARVIN_DECLARE_CLASS(SplitTracker)

public:
    using AnchorTracker::AnchorTracker;

    void ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) override;
    int32_t AcceptsLink(WfLink* link, uint8_t endCode, size_t savedDepth) override;
};

// The workflow's own check of entering into a workflow or a process
// component by continuation (shared by both trackers).
void ContinueIntoComponent(AnchorTracker& target, CheckRun& run, WfLink* link, uint8_t endCode,
                           size_t& savedDepth);
