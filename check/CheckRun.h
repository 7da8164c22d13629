#pragma once
// One run of the consistency walk over a process map: the trackers of the
// anchors, the walk state of every link (traversed, reached, pending
// findings, return status), the flow and event records generation reads,
// and the visit stack all trackers of the run share.
//
// All of it lives in the run, not in the model: the model knows only the
// `CheckWalk` it calls, so the walk's calls go downward into the model and
// never the other way. A run is made per check; its records stay readable
// until the run is destroyed.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "check/ComponentFlow.h"
#include "check/RetLinkStatus.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"

class AnchorTracker;
class LinkError;
class WfAnchor;
class WfBusProcess;
class WfComponent;
class WfLink;
class WfWorkflow;

// What the run asks of its progress display.
class CheckProgress {
public:
    virtual ~CheckProgress() = default;
    // Value 0..100 and the string id of the step's caption (0 keeps it).
    virtual void SetProgress(int32_t value, int32_t captionId) = 0;
    // Lets the display react; non-zero once the designer cancelled.
    virtual int32_t PumpMessages() = 0;
};

// The walk state of one link in a run.
struct LinkWalk {
    WfAnchor* from = nullptr;
    WfAnchor* to = nullptr;
    bool fromIsAct = false;
    bool toIsAct = false;
    uint8_t fromCode = 0;
    uint8_t toCode = 0;
    bool targetException = false;
    int32_t traversed = 0;
    int32_t reached = 0;
    int32_t inheritedStop = 0;
    // Findings that hold only if the link stays untraversed.
    VOwnedCollect<LinkError> pending;
    RetLinkStatus status;
    std::unique_ptr<ComponentEvent> event;
};

// One entry of the visit stack: an anchor's identifier (0 for a marker
// that opens a group of alternatives) and whether its path is active.
struct VisitInfo {
    uint16_t id = 0;
    int32_t active = 0;
};

class CheckRun {
public:
    // String ids of the progress captions.
    static constexpr int32_t kStartingCaption = 26300;
    static constexpr int32_t kInitializingCaption = 26301;
    static constexpr int32_t kCheckingCaption = 26302;
    static constexpr int32_t kCalculatingCaption = 26303;
    static constexpr int32_t kScriptsCaption = 26304;
    // "cycle time", the value named by the phase check.
    static constexpr int32_t kCycleTimeText = 22136;
    // The argument of the projected-cycle-time warning.
    static constexpr int32_t kProjectedExceededText = 22448;

    CheckRun(WfBusProcess& process, WfWorkflow& primary);
    CheckRun(const CheckRun&) = delete;
    CheckRun& operator=(const CheckRun&) = delete;
    ~CheckRun();

    // The check; 1 when the designer cancelled it, else 0. The progress
    // display may be null.
    int32_t Run(int32_t clearErrors, int32_t generating, CheckProgress* progress);

    WfBusProcess& GetProcess() const { return m_process; }
    WfWorkflow& GetPrimary() const { return m_primary; }

    // Made on first request, by the anchor's kind.
    AnchorTracker* TrackerOf(WfAnchor* anchor);
    ComponentFlow* FlowOf(WfAnchor* anchor);
    // The link's event record, made on first request (implicit: for a
    // return link the walk made).
    ComponentEvent* EventOf(WfLink* link, int32_t implicit = 0);
    LinkWalk& LinkOf(WfLink* link);
    WfAnchor* FromOf(WfLink* link) { return LinkOf(link).from; }
    WfAnchor* ToOf(WfLink* link) { return LinkOf(link).to; }
    // The process's links that start at the anchor, in component order.
    const std::vector<WfLink*>& OutgoingOf(WfAnchor* anchor);
    int32_t IncomingCountOf(WfAnchor* anchor);
    bool IsUnreached(WfAnchor* anchor);
    void SetUnreached(WfAnchor* anchor, bool unreached);

    // The visit stack.
    void PushVisit(uint16_t id, int32_t value) { m_stack.push_back({id, value}); }
    void PopVisit();
    void RemoveTopMarker();
    void SetMarkerValues(int32_t value);
    bool IsActiveOnStack(const WfAnchor* anchor) const;
    void TruncateStack(size_t depth);
    size_t StackDepth() const { return m_stack.size(); }

    // Hands the record to the process's error list.
    void ReportError(LinkError* error);
    bool HasFatalError(int32_t pathFlag) const;

private:
    struct AnchorWalk {
        std::unique_ptr<AnchorTracker> tracker;
        std::unique_ptr<ComponentFlow> flow;
        bool unreached = true;
        std::vector<WfLink*> outgoing;
        int32_t incoming = 0;
    };
    AnchorWalk& WalkOf(WfAnchor* anchor);
    void IndexLinks();
    void CheckComponents(int32_t generating, CheckProgress* progress, bool& cancelled);
    void CheckWorkflowScripts(WfWorkflow* workflow);
    void CheckWorkflowPhases(WfWorkflow* workflow);
    void RunCycleTimes();
    void CheckProjectedCycleTime();

    WfBusProcess& m_process;
    WfWorkflow& m_primary;
    std::unordered_map<const WfAnchor*, AnchorWalk> m_anchors;
    std::unordered_map<const WfLink*, std::unique_ptr<LinkWalk>> m_links;
    std::vector<VisitInfo> m_stack;
    // The objects the error list holds a record about.
    std::unordered_set<const WfComponent*> m_objectsWithErrors;
};

// The display name of a component (with the kind's default name).
VString NameOf(WfComponent* component);
