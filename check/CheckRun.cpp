/*
 * Runs the consistency check over one process map and turns what it finds into error records. Run
 * builds fresh records per anchor and link, indexes the links, lets the primary workflow's tracker
 * walk the map, and then judges each component by the marks that walk left behind. Cycle times
 * come last, followed by generation when it is asked for. The trackers reach their shared state,
 * the link records and the visit stack, through this object, so the records have to be built
 * before the walk and the judging has to come after it.
 */
#include "check/CheckRun.h"

#include "MODEL/CycleTime.h"
#include "MODEL/LinkError.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "check/AnchorTracker.h"
#include "check/Generation.h"
#include "fsm/FSM.h"

// A null component gives an empty name, so a link with a missing end can still be named in an
// error text.
VString NameOf(WfComponent* component) {
    VString name;
    if (component != nullptr) component->GetDisplayName(name, 1);
    return name;
}

// Both model objects are held by reference and must outlive the run.
CheckRun::CheckRun(WfBusProcess& process, WfWorkflow& primary)
    : m_process(process), m_primary(primary) {}

// Defined here rather than in the header because AnchorTracker is only forward-declared there, and
// unique_ptr needs the complete class to delete a tracker.
CheckRun::~CheckRun() {
    // The trackers and flows refer to each other's anchors only; the link
    // events go last, after every entry that names them.
    m_anchors.clear();
    m_links.clear();
}

// Inserts a default entry for an anchor not seen before: no tracker, no flow, unreached, no links.
// The returned reference stays valid while other entries are added, since unordered_map does not
// move its elements, but clearing m_anchors at the start of a run ends it.
CheckRun::AnchorWalk& CheckRun::WalkOf(WfAnchor* anchor) {
    return m_anchors[anchor];
}

// The tracker is made once and kept for the run, so what one visit stores in it is there for the
// next. The class is chosen by GetType; a kind not listed gets the base tracker. A new tracker
// class needs its own case here.
AnchorTracker* CheckRun::TrackerOf(WfAnchor* anchor) {
    AnchorWalk& walk = WalkOf(anchor);
    if (!walk.tracker) {
        switch (anchor->GetType()) {
            case WfComponent::kWorkflow:
                walk.tracker = std::make_unique<WorkflowTracker>(*this, anchor);
                break;
            case WfComponent::kConditional:
                walk.tracker = std::make_unique<CondTracker>(*this, anchor);
                break;
            case WfComponent::kExtFunction:
            case WfComponent::kEmbedded:
                walk.tracker = std::make_unique<ProcCompTracker>(*this, anchor);
                break;
            case WfComponent::kRendezvous:
                walk.tracker = std::make_unique<RendTracker>(*this, anchor);
                break;
            case WfComponent::kSplitter:
                walk.tracker = std::make_unique<SplitTracker>(*this, anchor);
                break;
            default:
                walk.tracker = std::make_unique<AnchorTracker>(*this, anchor);
                break;
        }
    }
    return walk.tracker.get();
}

ComponentFlow* CheckRun::FlowOf(WfAnchor* anchor) {
    AnchorWalk& walk = WalkOf(anchor);
    if (!walk.flow) walk.flow = std::make_unique<ComponentFlow>(this, anchor);
    return walk.flow.get();
}

// The ends and moments are copied from the model on the first request and not read again, so a
// change to the link during a run would go unnoticed. The record sits behind a pointer, which
// keeps references to it valid while the map grows.
LinkWalk& CheckRun::LinkOf(WfLink* link) {
    std::unique_ptr<LinkWalk>& walk = m_links[link];
    if (!walk) {
        walk = std::make_unique<LinkWalk>();
        walk->from = link->GetFromAnchor(1);
        walk->to = link->GetToAnchor(1);
        // The moments of the ends are looked up by their texts; the walk
        // asks for them often.
        walk->fromIsAct = link->FromIsAct();
        walk->toIsAct = link->ToIsAct();
        walk->fromCode = link->GetFromCode();
        walk->toCode = link->GetToCode();
        walk->targetException = link->IsTargetException();
    }
    return *walk;
}

// The implicit flag counts only when the event is made; a later call with another value returns
// the existing event unchanged.
ComponentEvent* CheckRun::EventOf(WfLink* link, int32_t implicit) {
    LinkWalk& walk = LinkOf(link);
    if (!walk.event) walk.event = std::make_unique<ComponentEvent>(this, link, implicit);
    return walk.event.get();
}

// Filled by IndexLinks; before that the list is empty. The caller gets the stored vector itself,
// not a copy.
const std::vector<WfLink*>& CheckRun::OutgoingOf(WfAnchor* anchor) {
    return WalkOf(anchor).outgoing;
}

int32_t CheckRun::IncomingCountOf(WfAnchor* anchor) {
    return WalkOf(anchor).incoming;
}

bool CheckRun::IsUnreached(WfAnchor* anchor) {
    return WalkOf(anchor).unreached;
}

void CheckRun::SetUnreached(WfAnchor* anchor, bool unreached) {
    WalkOf(anchor).unreached = unreached;
}

void CheckRun::PopVisit() {
    if (!m_stack.empty()) m_stack.pop_back();
}

// Takes out only the marker nearest the top and leaves the entries above it in place, so they join
// the group below. Without a marker nothing changes.
void CheckRun::RemoveTopMarker() {
    for (size_t i = m_stack.size(); i-- > 0;) {
        if (m_stack[i].id == 0) {
            m_stack.erase(m_stack.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Sets the value on the entries above the nearest marker and leaves that marker and everything
// below alone. With ids 5, 0, 7, 9 from bottom to top, 9 and 7 change and 5 keeps its value.
// Without a marker the whole stack is set.
void CheckRun::SetMarkerValues(int32_t value) {
    for (size_t i = m_stack.size(); i-- > 0;) {
        if (m_stack[i].id == 0) return;
        m_stack[i].active = value;
    }
}

// An anchor can be on the stack more than once; the entry nearest the top decides, even if a lower
// one is active. An anchor that is not on the stack counts as inactive.
bool CheckRun::IsActiveOnStack(const WfAnchor* anchor) const {
    const uint16_t id = anchor->GetId();
    for (size_t i = m_stack.size(); i-- > 0;)
        if (m_stack[i].id == id) return m_stack[i].active == 1;
    return false;
}

// Only shrinks. The check on the size matters because resize would otherwise fill the stack with
// entries of id 0, which read as markers.
void CheckRun::TruncateStack(size_t depth) {
    if (m_stack.size() > depth) m_stack.resize(depth);
}

// The object is noted before the record goes to the process's list. CheckComponents uses the set
// to avoid a general finding on a link that already has a specific one. The object may be null, as
// for the projected cycle time.
void CheckRun::ReportError(LinkError* error) {
    m_objectsWithErrors.insert(error->GetObject());
    m_process.AddError(error);
}

// A negative pathFlag matches fatal errors of either kind; otherwise the flag must be equal. The
// whole list is searched, including errors kept from before the run when Run was told not to clear
// them.
bool CheckRun::HasFatalError(int32_t pathFlag) const {
    const VOwnedCollect<LinkError>* errors = m_process.GetErrors();
    if (errors == nullptr) return false;
    for (int32_t i = 0; i < errors->GetCount(); ++i) {
        const LinkError* e = errors->At(i);
        if (e->GetSeverity() == LinkError::kFatal && (pathFlag < 0 || e->GetPathFlag() == pathFlag))
            return true;
    }
    return false;
}

// Appends and counts without resetting, so it must run once after m_anchors is cleared; a second
// pass would double the lists and the counts.
void CheckRun::IndexLinks() {
    // One pass over the components gives every anchor its outgoing links
    // (a conditional its branches, in branch order) and its count of
    // incoming links, so that no visit walks the whole map.
    VOwnedCollect<WfComponent>& components = m_process.GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i) {
        auto* link = dynamic_cast<WfLink*>(components.At(i));
        if (link == nullptr || link->GetType() != WfComponent::kLink) continue;
        LinkWalk& walk = LinkOf(link);
        // Links out of a conditional are left out here because the second loop adds them from its
        // branch list; taking them in both places would list them twice.
        if (walk.from != nullptr && walk.from->GetType() != WfComponent::kConditional)
            WalkOf(walk.from).outgoing.push_back(link);
        if (walk.to != nullptr) ++WalkOf(walk.to).incoming;
    }
    for (int32_t i = 0; i < components.GetCount(); ++i) {
        auto* conditional = dynamic_cast<WfConditional*>(components.At(i));
        if (conditional == nullptr) continue;
        std::vector<WfLink*>& outgoing = WalkOf(conditional).outgoing;
        VOrdCollect& branches = conditional->GetBranches();
        for (int32_t b = 0; b < branches.GetCount(); ++b)
            if (auto* link = dynamic_cast<WfLink*>(branches.At(b))) outgoing.push_back(link);
    }
}

// Cancelling returns 1 at once, and the errors reported up to then stay in the process's list.
// Without a progress display the check cannot be cancelled here.
int32_t CheckRun::Run(int32_t clearErrors, int32_t generating, CheckProgress* progress) {
    auto cancelled = [progress]() { return progress != nullptr && progress->PumpMessages() != 0; };
    auto show = [progress](int32_t value, int32_t caption) {
        if (progress != nullptr) progress->SetProgress(value, caption);
    };
    show(10, kStartingCaption);
    if (clearErrors) m_process.ClearErrors();
    // A run walks afresh: nothing of a run before is taken over.
    m_anchors.clear();
    m_links.clear();
    m_objectsWithErrors.clear();

    // Every anchor a fresh flow record and a working copy of its machine;
    // every link untraversed, unreached, without pending findings.
    VOwnedCollect<WfComponent>& components = m_process.GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i) {
        if (auto* anchor = dynamic_cast<WfAnchor*>(components.At(i))) {
            anchor->PrepareWorkingMachine();
            // Every anchor starts as unreached, so an anchor the walk never comes to is reported
            // later without further bookkeeping.
            WalkOf(anchor).unreached = true;
            FlowOf(anchor);
        }
    }
    IndexLinks();
    m_stack.clear();

    const uint8_t startCode = WorkflowTracker::StartActOf(&m_primary);
    // Name clashes are added to the process directly and not through ReportError. The loop below
    // therefore copies the objects of all errors already in the list, including those kept when
    // clearErrors is 0, into the set.
    m_process.CheckAllNameClashes();
    if (const VOwnedCollect<LinkError>* errors = m_process.GetErrors())
        for (int32_t i = 0; i < errors->GetCount(); ++i)
            m_objectsWithErrors.insert(errors->At(i)->GetObject());

    // With such links neither the walk nor the component checks run, so the anchors still marked
    // unreached do not each bring an error of their own.
    if (m_primary.CountFlaggedOutgoingLinks() > 0) {
        // Links out of the moments where the business process is over: the
        // walk would start nowhere sensible.
        ReportError((new LinkError(5, &m_primary, LinkError::kFatal, 0))
                        ->AddArgument(NameOf(&m_primary).GetText()));
    } else {
        if (cancelled()) return 1;
        show(20, kInitializingCaption);
        TrackerOf(&m_primary)->Visit(startCode);
        if (cancelled()) return 1;
        show(30, kCheckingCaption);
        bool stop = false;
        // Must follow the walk: it reads the traversed and unreached marks and the pending
        // findings the walk left.
        CheckComponents(generating, progress, stop);
        if (stop) return 1;
    }
    if (cancelled()) return 1;
    show(generating ? 70 : 100, kCalculatingCaption);
    // Times only follow paths the walk found sound.
    if (!HasFatalError(1)) RunCycleTimes();
    CheckProjectedCycleTime();
    if (generating) return Generation(*this).Run(progress);
    return 0;
}

// All anchors are reset first so that no time from an earlier calculation is mixed in. Collecting
// then comes before propagating, both starting at the primary workflow, with a zero time to begin
// with.
void CheckRun::RunCycleTimes() {
    VOwnedCollect<WfComponent>& components = m_process.GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i)
        if (auto* anchor = dynamic_cast<WfAnchor*>(components.At(i))) anchor->ResetCycleTimes();
    ComponentFlow* flow = FlowOf(&m_primary);
    flow->CollectCycleTimes(nullptr, nullptr, 1);
    flow->PropagateCycleTime(nullptr, nullptr, 1, CycleTime());
}

void CheckRun::CheckProjectedCycleTime() {
    CycleTime computed;
    // Without a computed time there is nothing to compare, and no warning is given.
    if (m_primary.GetCycleTime(computed) == 0) return;
    uint16_t d = 0, h = 0, m = 0, pd = 0, ph = 0, pm = 0;
    computed.Get(d, h, m);
    m_process.GetProjectedCycleTime().Get(pd, ph, pm);
    // Compared field by field, as the designer entered them.
    const bool longer = d > pd || (d == pd && h > ph) || (d == pd && h == ph && m > pm);
    if (!longer) return;
    // The warning belongs to the process as a whole, so it names no object. A computed 2 days 5
    // hours against a projected 2 days 4 hours gets here; equal times do not.
    ReportError((new LinkError(58, nullptr, LinkError::kWarning, 0))
                    ->AddArgument(LoadedString(kProjectedExceededText).GetText()));
}

void CheckRun::CheckComponents(int32_t generating, CheckProgress* progress, bool& cancelled) {
    VOwnedCollect<WfComponent>& components = m_process.GetComponents();
    const int32_t n = components.GetCount();
    // The bar starts at 30 and stays below 60 when generating, or below 90 otherwise, which leaves
    // room for the 70 or 100 shown next. With 40000 components and a span of 60, component 20000
    // gives 30 + 30 = 60.
    const int32_t span = generating ? 30 : 60;
    // The bar moves at most `span` steps: the events (and a Cancel) are
    // looked at when it moves, not once for each of a large map's tens of
    // thousands of components, which took a fifth of the check.
    int32_t shown = -1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t value = 30 + static_cast<int32_t>(static_cast<double>(span) / n * i);
        if (progress != nullptr && value != shown) {
            if (progress->PumpMessages() != 0) {
                cancelled = true;
                return;
            }
            progress->SetProgress(value, 0);
            shown = value;
        }
        WfComponent* component = components.At(i);
        if (component->GetType() == WfComponent::kLink) {
            auto* link = dynamic_cast<WfLink*>(component);
            if (link == nullptr) continue;
            LinkWalk& walk = LinkOf(link);
            // An untraversed link gets at most one finding here, the most specific first: a
            // pending one, then an unreached end, then the general error. A missing end does not
            // count as unreached.
            if (!walk.traversed) {
                const bool fromUnreached = walk.from != nullptr && IsUnreached(walk.from);
                const bool toUnreached = walk.to != nullptr && IsUnreached(walk.to);
                if (!walk.pending.IsEmpty()) {
                    // Only the first pending finding is reported. It is taken out of the list
                    // before DeleteAll below destroys the rest.
                    ReportError(walk.pending.RemoveAt(0));
                } else if (fromUnreached || toUnreached) {
                    // When both ends are unreached, the text names the source.
                    ReportError((new LinkError(44, link, LinkError::kFatal, 0))
                                    ->AddArgument(NameOf(walk.from).GetText())
                                    ->AddArgument(NameOf(walk.to).GetText())
                                    ->AddArgument(fromUnreached ? "source" : "destination"));
                } else if (m_objectsWithErrors.count(link) == 0) {
                    // Skipped when the link already has an error of its own, because this one
                    // would only say again that the link could not be followed.
                    ReportError((new LinkError(13, link, LinkError::kFatal, 1))
                                    ->AddArgument(NameOf(walk.from).GetText())
                                    ->AddArgument(NameOf(walk.to).GetText()));
                }
            }
            // Runs for traversed links too: their pending findings held only if the link stayed
            // untraversed, so they are dropped unreported.
            walk.pending.DeleteAll();
            continue;
        }
        auto* anchor = dynamic_cast<WfAnchor*>(component);
        if (anchor == nullptr) continue;
        const bool unreached = IsUnreached(anchor);
        switch (component->GetType()) {
            case WfComponent::kConditional:
            case WfComponent::kSplitter:
            case WfComponent::kRendezvous:
                if (unreached) {
                    const char* kind =
                        component->GetType() == WfComponent::kConditional ? "Conditional Link"
                        : component->GetType() == WfComponent::kSplitter  ? "Splitter"
                                                                          : "Rendezvous";
                    ReportError(
                        (new LinkError(7, anchor, LinkError::kFatal, 0))->AddArgument(kind));
                }
                break;
            case WfComponent::kExtFunction:
            case WfComponent::kEmbedded:
            case WfComponent::kWorkflow:
                if (unreached) {
                    // An unreached workflow gets this warning alone. The phase and script checks
                    // depend on how the workflow is entered, so they run only for reached ones.
                    ReportError((new LinkError(6, anchor, LinkError::kWarning, 0))
                                    ->AddArgument(NameOf(anchor).GetText()));
                } else if (auto* workflow = dynamic_cast<WfWorkflow*>(anchor)) {
                    CheckWorkflowPhases(workflow);
                    CheckWorkflowScripts(workflow);
                }
                break;
            default:
                break;
        }
    }
}

// Warns when a workflow is entered past a phase that has a duration set. It relies on the incoming
// events the walk recorded in the flow.
void CheckRun::CheckWorkflowPhases(WfWorkflow* workflow) {
    FSM* machine = workflow->GetActiveMachine();
    if (machine == nullptr) return;
    // The earliest act by which any path enters the workflow.
    uint8_t earliest = 0;
    ComponentFlow* flow = FlowOf(workflow);
    for (int32_t i = 0; i < flow->incomingEvents.GetCount(); ++i) {
        const ComponentEvent* event = flow->incomingEvents.At(i)->GetOwner();
        if (event != nullptr && event->link != nullptr)
            earliest = workflow->EarlierPhaseAct(earliest, LinkOf(event->link).toCode);
    }
    // Zero means that no incoming event gave an act, so there is no entry to judge.
    if (earliest == 0) return;
    uint16_t count = 0;
    CodeList keys = machine->GetPrincipalStates(count);
    // The tests below read key states 0 to 2, so a machine with fewer has to stop here.
    if (count < 3) return;
    // Phases are counted from 0, as everywhere in the model: the phase of
    // key state 0 is phase 0.
    const CycleTime* first = workflow->GetPhaseDuration(0);
    const CycleTime* second = workflow->GetPhaseDuration(1);
    const bool firstSet = first != nullptr && !first->IsZero();
    const bool secondSet = second != nullptr && !second->IsZero();
    auto stateName = [machine](uint8_t state) {
        const char* text = machine->GetStateText(state, 3);
        return VString(text != nullptr ? text : "");
    };
    VString value = LoadedString(kCycleTimeText);
    // The text starts the sentence, so its first letter is raised: "cycle time" becomes "Cycle
    // time". Only the letters a to z are changed.
    if (!value.IsEmpty()) {
        std::string text = value.Str();
        if (text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
        value = VString(text);
    }
    const VString startsIn = stateName(machine->GetTargetState(earliest));
    VString phases;
    // Entering at key state 1 passes over phase 0, and entering at key state 2 passes over phases
    // 0 and 1. If both have durations in the second case, the text joins the two state names with
    // "and" and ends in "are"; if only phase 1 has one, it names key state 1 and ends in "is".
    if (earliest == machine->GetStateFirstAct(keys[1]) && firstSet) {
        phases = stateName(keys[0]);
        phases.Append(" is");
    } else if (earliest == machine->GetStateFirstAct(keys[2]) && (firstSet || secondSet)) {
        if (firstSet) phases = stateName(keys[0]);
        if (secondSet) {
            if (!phases.IsEmpty()) phases.Append(" and ");
            phases.Append(stateName(keys[1]));
        }
        phases.Append(firstSet && secondSet ? " are" : " is");
    } else {
        // An entry at any other act, or past phases without a duration, gives no warning.
        return;
    }
    ReportError((new LinkError(42, workflow, LinkError::kWarning, 0))
                    ->AddArgument(value.GetText())
                    ->AddArgument(phases.GetText())
                    ->AddArgument(startsIn.GetText()));
}

// Points out scripts tied to a moment that cannot come up from any act by which the workflow is
// entered, and names the entry acts from which it could.
void CheckRun::CheckWorkflowScripts(WfWorkflow* workflow) {
    FSM* machine = workflow->GetActiveMachine();
    if (machine == nullptr) return;
    // The acts after which the workflow's moments can happen: the start of
    // the walk for the primary workflow, the end acts of the links that
    // enter any other.
    std::vector<uint8_t> starts;
    if (workflow == &m_primary) {
        starts.push_back(WorkflowTracker::StartActOf(workflow));
    } else {
        ComponentFlow* flow = FlowOf(workflow);
        for (int32_t i = 0; i < flow->incomingEvents.GetCount(); ++i) {
            const ComponentEvent* event = flow->incomingEvents.At(i)->GetOwner();
            // Links that end at a state are left out, because CheckMoment is asked from a starting
            // act.
            if (event != nullptr && event->link != nullptr && LinkOf(event->link).toIsAct)
                starts.push_back(LinkOf(event->link).toCode);
        }
    }
    for (int32_t list = 0; list < 2; ++list) {
        ScriptList* scripts = workflow->GetProcList(list);
        if (scripts == nullptr) continue;
        // List 0 is keyed by acts and list 1 by states; the mode tells CheckMoment which of the
        // two the key is.
        const int32_t mode = list == 0 ? 0 : 1;
        auto position = scripts->GetStartPosition();
        while (position) {
            uint8_t key = 0;
            VString* script = scripts->GetNextScript(position, key);
            if (script == nullptr || script->IsEmpty()) continue;
            bool possible = false;
            for (uint8_t start : starts)
                if (machine->CheckMoment(start, mode, key) == 0) possible = true;
            // One suitable start is enough, even if the workflow can also be entered by acts from
            // which the moment cannot happen.
            if (possible) continue;
            // The entry acts after which the moment could happen.
            VString acts;
            uint16_t count = 0;
            CodeList states = machine->GetStates(count);
            for (uint16_t s = 0; s < count; ++s) {
                const uint8_t entry = machine->GetStateFirstAct(states[s]);
                // CheckMoment returns 0 when the moment can happen, so a non-zero result rules
                // this entry act out. States without a first act are passed over.
                if (entry == 0 || machine->CheckMoment(entry, mode, key) != 0) continue;
                if (!acts.IsEmpty()) acts.Append(" or ");
                const char* name = machine->GetActText(entry, 3);
                acts.Append(name != nullptr ? name : "");
            }
            // If no entry act leads to the moment, there is no act to suggest and the script is
            // left without a finding.
            if (acts.IsEmpty()) continue;
            const char* moment =
                list == 0 ? machine->GetActText(key, 3) : machine->GetStateText(key, 3);
            VString text;
            text.Format("The script for '%s' is meaningful only if the starting act is %s.",
                        moment != nullptr ? moment : "", acts.GetText());
            ReportError((new LinkError(25, workflow, LinkError::kInformation, 0))
                            ->AddArgument(text.GetText()));
        }
    }
}
