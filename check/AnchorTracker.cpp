/*
 * Checks the paths of a workflow map by a recursive walk, with one tracker for an anchor. Visit
 * goes through the acts and states of the anchor's state machine in walk order, selects the
 * outgoing links that start at each and moves on to the trackers of their targets. At an ordinary
 * moment FollowLink opens a sub-path with this anchor as its parent; at a terminal one the path
 * either returns to the parent through AcceptReturn or is handed on by ContinuePath with the same
 * parent. Results come back in the LinkWalk record of each link, while the ComponentFlow records
 * gather the links that count. The parent has to be set before Visit, since it decides which links
 * are returns. PropagateReturnDependencies works from the events held in those flow records.
 */
#include "check/AnchorTracker.h"

#include "MODEL/LinkError.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "check/CheckRun.h"
#include "check/ComponentFlow.h"
#include "fsm/FSM.h"

QUARVIN_IMPLEMENT_CLASS(AnchorTracker, VObject)

AnchorTracker::AnchorTracker(CheckRun& run, WfAnchor* anchor) : m_run(run), m_anchor(anchor) {}

AnchorTracker::~AnchorTracker() = default;

// May be null for an anchor without an active machine. The methods below then fall back to fixed
// answers instead of failing.
FSM* AnchorTracker::Machine() const {
    return m_anchor->GetActiveMachine();
}

bool AnchorTracker::IsConditional() const {
    return m_anchor->GetType() == WfComponent::kConditional;
}

int32_t AnchorTracker::GetPrimaryFlag() const {
    auto* workflow = dynamic_cast<WfWorkflow*>(m_anchor);
    return workflow != nullptr ? workflow->IsPrimary() : 0;
}

// Gives an empty string when there is no machine or no text, so the result can go into an error
// message without a test.
VString AnchorTracker::MomentName(WfAnchor* anchor, bool isAct, uint8_t code) {
    FSM* machine = anchor != nullptr ? anchor->GetActiveMachine() : nullptr;
    const char* text = nullptr;
    if (machine != nullptr)
        text = isAct ? machine->GetActText(code, 3) : machine->GetStateText(code, 3);
    return VString(text != nullptr ? text : "");
}

// Reduces a moment to a state code: a state stands for itself and an act for the state it leads
// to. Without a machine an act yields 0.
uint8_t AnchorTracker::StateOf(WfAnchor* anchor, bool isAct, uint8_t code) {
    if (!isAct) return code;
    FSM* machine = anchor != nullptr ? anchor->GetActiveMachine() : nullptr;
    return machine != nullptr ? machine->GetTargetState(code) : 0;
}

// Keeps the error with the link instead of reporting it at once, as Report does.
void AnchorTracker::AddPending(WfLink* link, LinkError* error) {
    m_run.LinkOf(link).pending.Add(error);
}

void AnchorTracker::Report(LinkError* error) {
    m_run.ReportError(error);
}

void AnchorTracker::ResetStatus(RetLinkStatus& status) {
    status.Reset();
    status.SetOwner(m_anchor);
}

// Clears what an earlier visit left, because one tracker is entered again through other links. The
// parent and the no-return flag are left alone: the caller sets them just before Visit, and
// clearing them here would lose them.
void AnchorTracker::BeginVisit(uint8_t) {
    m_stopSeen = 0;
    m_stopValue = 0;
    m_run.SetUnreached(m_anchor, false);
    m_inVisit = 1;
    ResetStatus(m_momentStatus);
    ResetStatus(m_stateStatus);
    ResetStatus(m_returnStatus);
    m_returnFound = 0;
    m_pathFollowed = 0;
}

void AnchorTracker::EndVisit(uint8_t) {
    m_visited = 1;
    m_inVisit = 0;
}

// Fills two parallel lists, codes and kinds, where kind 1 is a state and 0 an act. Without a
// machine they describe state 0 followed by act 0. TestMoment then calls only the act terminal, so
// links from the state open sub-paths and links from the act continue or return.
void AnchorTracker::GetMoments(uint8_t startCode) {
    m_momentCodes.clear();
    m_momentKinds.clear();
    FSM* machine = Machine();
    if (machine == nullptr) {
        m_momentCodes = {0, 0};
        m_momentKinds = {1, 0};
        return;
    }
    CodeList codes;
    FlagList isState;
    uint16_t count = 0;
    machine->GetWalkSequence(startCode, codes, isState, count);
    for (uint16_t i = 0; i < count; ++i) {
        m_momentCodes.push_back(codes[i]);
        m_momentKinds.push_back(isState[i] != 0 ? 1 : 0);
    }
}

// A hook run before the moments are listed. Visit ignores its result.
int32_t AnchorTracker::PrepareVisit(uint8_t) {
    return 0;
}

// Tells whether a moment is terminal. An act is judged by the state it leads to, so an act that
// enters a terminal state is terminal as well. With no machine, acts are terminal and states are
// not.
bool AnchorTracker::TestMoment(bool isAct, uint8_t code) {
    FSM* machine = Machine();
    if (machine == nullptr) return isAct;
    const uint8_t state = isAct ? machine->GetTargetState(code) : code;
    return machine->IsStateFlagE(state) != 0;
}

// Both the kind and the code must match, because an act and a state can carry the same number. The
// links keep the order of the outgoing list, which decides the first one tried as a return.
void AnchorTracker::SelectLinks(uint8_t code, bool isAct) {
    m_selected.clear();
    for (WfLink* link : m_run.OutgoingOf(m_anchor))
        if (m_run.LinkOf(link).fromIsAct == isAct && m_run.LinkOf(link).fromCode == code)
            m_selected.push_back(link);
}

// AcceptReturn asks this of the parent's tracker. The 0 here refuses the link, so returns are
// accepted only by a tracker that overrides this with a nonzero answer.
int32_t AnchorTracker::CheckReturnLink(WfLink*) {
    return 0;
}

// Supplies a link back to the parent for an anchor whose return is not drawn. The landing point is
// derived from the link the parent is following at this moment, so this works only while the
// parent's Visit is still in progress.
void AnchorTracker::SelectImplicitReturn(const char* startName) {
    if (m_parent == nullptr || m_anchor->GetReturnMode() == WfAnchor::kNoReturn) return;
    AnchorTracker* parent = m_run.TrackerOf(m_parent);
    WfLink* current = parent->GetCurrentLink();
    FSM* machine = m_parent->GetActiveMachine();
    if (current == nullptr || machine == nullptr) return;
    // If the parent's current link left from an act that leads to state 4, the state here is 4.
    // The return then ends at state 4 itself under kReturnEnable, and otherwise at the act
    // GetStateAutoAct names for state 4.
    const uint8_t state =
        StateOf(m_parent, m_run.LinkOf(current).fromIsAct, m_run.LinkOf(current).fromCode);
    const char* endName = nullptr;
    if (m_anchor->GetReturnMode() == WfAnchor::kReturnEnable)
        endName = machine->GetStateText(state, 1);
    else
        endName = machine->GetActText(machine->GetStateAutoAct(state), 1);
    if (endName == nullptr || *endName == '\0') return;

    ComponentFlow* flow = m_run.FlowOf(m_anchor);
    WfLink* link = nullptr;
    // Looks for a link made by an earlier visit, by target and end name, so that repeated visits
    // do not pile up copies of the same return.
    for (int32_t i = 0; i < flow->implicitReturnLinks.GetCount(); ++i) {
        WfLink* made = flow->implicitReturnLinks.At(i);
        if (made->GetToId() == m_parent->GetId() && made->GetToEndName().Str() == endName) {
            link = made;
            break;
        }
    }
    if (link == nullptr) {
        // Not a component of the process: it lives in the flow record. Its
        // ends are named like a drawn link's, which would tell the process
        // that its map changed; the map has not.
        WfBusProcess* process = m_anchor->GetProcess();
        // Read before the new link's ends are named and put back afterwards, so the process keeps
        // the value it had, whether set or not.
        const int32_t needsCheck = process != nullptr ? process->NeedsCheck() : 0;
        link = new WfLink(process);
        link->SetFromId(m_anchor->GetId());
        link->SetToId(m_parent->GetId());
        link->SetFromEndName(startName);
        link->SetToEndName(endName);
        if (process != nullptr) process->SetNeedsCheck(needsCheck);
        flow->implicitReturnLinks.Add(link);
        m_run.EventOf(link, 1);
    }
    // Goes to the front, so FindReturnLink tries it before the drawn links.
    m_selected.insert(m_selected.begin(), link);
}

// With a machine, the link must arrive at an act that IsActFlagB marks; arriving at a state is
// refused. An anchor without a machine takes any link.
int32_t AnchorTracker::AcceptsLink(WfLink* link, uint8_t endCode, size_t) {
    FSM* machine = Machine();
    if (machine == nullptr) return 1;
    return m_run.LinkOf(link).toIsAct && machine->IsActFlagB(endCode) != 0 ? 1 : 0;
}

int32_t AnchorTracker::OnLinkFollowed(WfLink*) {
    return 1;
}

// Returns 1 if a return link or a continued path gave this visit a result, otherwise 0. Callers
// store that in the link's reached field. The anchor's own entry stays on the visit stack
// afterwards; FollowLink and ContinuePath remove it where the path failed.
int32_t AnchorTracker::Visit(uint8_t startCode) {
    BeginVisit(startCode);
    ++m_visitCount;
    m_run.PushVisit(m_anchor->GetId(), 1);

    const std::vector<WfLink*>& outgoing = m_run.OutgoingOf(m_anchor);
    // With no links and no return mode there is nothing to follow, so the visit ends without a
    // result. An anchor with a return mode goes on, since its return may be supplied during
    // selection.
    if (outgoing.empty() && m_anchor->GetReturnMode() == WfAnchor::kNoReturn) {
        EndVisit(startCode);
        return 0;
    }
    PrepareVisit(startCode);
    GetMoments(startCode);

    // Starts as true so that the first moment does not open a group of alternatives: no state has
    // come before it.
    bool previousWasAct = true;
    bool stateMarkerPushed = false;
    bool terminalMarker = false;
    m_returnFound = 0;
    WfLink* returnLink = nullptr;
    WfLink* resultLink = nullptr;
    WfLink* stateReturnLink = nullptr;

    for (size_t m = 0; m < m_momentCodes.size(); ++m) {
        const uint8_t c = m_momentCodes[m];
        const bool isState = m_momentKinds[m] == 1;
        // Alternatives: the acts listed after one state form a group on the
        // visit stack, so an anchor entered in one of them is not taken for
        // a loop by the next.
        if (previousWasAct || isState) {
            // For the sequence state, act, act, state: the first act pushes a marker, the second
            // sets its values to 0 to start the next alternative, and the closing state sets them
            // to 1 and removes it.
            if (stateMarkerPushed && previousWasAct) {
                if (!isState) {
                    m_run.SetMarkerValues(0);
                } else {
                    m_run.SetMarkerValues(1);
                    m_run.RemoveTopMarker();
                    stateMarkerPushed = false;
                }
            }
        } else {
            if (!stateMarkerPushed) m_run.PushVisit(0, 0);
            stateMarkerPushed = true;
            // Saves the result of the state just handled for the acts that follow. It has to
            // happen before m_momentStatus is reset further down.
            m_stateStatus.CopyFrom(m_momentStatus);
        }
        // Terminal states are alternatives to each other too. The first one pushes a marker and
        // later ones reset it; it is taken off after the loop.
        if (isState && TestMoment(false, c)) {
            if (!terminalMarker) {
                m_run.PushVisit(0, 0);
                terminalMarker = true;
            } else {
                m_run.SetMarkerValues(0);
            }
        }
        m_momentCode = c;
        m_isAct = !isState;
        if (isState) {
            ResetStatus(m_stateStatus);
            // The stop value is compared only between a state and its own acts, so a new state
            // starts afresh.
            m_stopSeen = 0;
        }
        SelectLinks(c, m_isAct);
        FSM* machine = Machine();
        m_exceptionMoment = 0;
        if (machine != nullptr)
            m_exceptionMoment =
                (m_isAct ? machine->IsActMarked(c) : machine->IsStateMarked(c)) != 0;
        ResetStatus(m_momentStatus);
        const bool terminal = TestMoment(m_isAct, c);
        if (!m_exceptionMoment && !terminal) {
            CheckStopFlags(m_isAct);
            // Targets read this flag through GetStopFlag while the links of this moment are
            // followed. The first link can speak for the rest, as CheckStopFlags has just reported
            // any disagreement.
            if (!m_selected.empty()) m_stopFlag = m_selected.front()->GetStop();
        }
        // The return is looked for before any link is followed, because finding one keeps the
        // other links from being continued. An act does not search again if a state had a return
        // already. Conditional anchors are left out here: they judge each link in the loop below.
        if (terminal && !IsConditional()) {
            if (isState) {
                returnLink = FindReturnLink();
                m_returnFound = returnLink != nullptr;
                stateReturnLink = returnLink;
            } else if (stateReturnLink == nullptr) {
                returnLink = FindReturnLink();
                m_returnFound = returnLink != nullptr;
            }
        }

        // The list may grow while it is walked (not here, but by a
        // subclass's selection), so walk a copy.
        const std::vector<WfLink*> selected = m_selected;
        for (WfLink* link : selected) {
            LinkWalk& walk = m_run.LinkOf(link);
            m_currentLink = link;
            walk.reached = 0;
            m_linkEndCode = m_run.LinkOf(link).toCode;
            // Set again for each link, because following a link may clear it, either in FollowLink
            // or through SetCountIntoFlow from the target's ContinuePath.
            m_countIntoFlow = 1;
            WfAnchor* target = walk.to;
            size_t savedDepth = 0;
            if (TestMoment(m_run.LinkOf(link).fromIsAct, m_run.LinkOf(link).fromCode)) {
                // Remembers on the link whether the parent was waiting for this path.
                // PropagateReturnDependencies later skips links where it was not.
                if (m_parent != nullptr)
                    walk.inheritedStop = m_run.TrackerOf(m_parent)->GetStopFlag();
                const bool toParent = target != nullptr && target == m_parent;
                bool mayGoOn = true;
                // Once a return is found, a non-conditional anchor goes on only along links that
                // end at an act and have targetException set.
                if (!IsConditional())
                    mayGoOn = (m_run.LinkOf(link).targetException && m_run.LinkOf(link).toIsAct) ||
                              !m_returnFound;
                if (!toParent && mayGoOn && target != nullptr) {
                    AnchorTracker* next = m_run.TrackerOf(target);
                    next->SetEnteredFrom(m_anchor);
                    next->SetNoReturnExpected(m_noReturnExpected || m_exceptionMoment ? 1 : 0);
                    next->ContinuePath(link, m_linkEndCode, savedDepth);
                    if (walk.reached) {
                        m_pathFollowed = 1;
                        // A path that leaves from an exception moment is walked, but does not
                        // count as this visit's result.
                        if (!m_exceptionMoment) resultLink = link;
                        if (m_countIntoFlow) {
                            m_returnStatus.Merge(walk.status,
                                                 target->GetType() == WfComponent::kConditional);
                            m_run.FlowOf(m_anchor)->AddContinuation(link);
                            m_run.FlowOf(target)->AddIncoming(link);
                        } else {
                            m_run.FlowOf(m_anchor)->AddUncounted(link);
                        }
                    }
                } else if (toParent) {
                    // FindReturnLink has already accepted the return of a non-conditional anchor,
                    // so only that very link is recorded. A conditional anchor may record several,
                    // and the last one accepted is kept.
                    if (!IsConditional()) {
                        if (link == returnLink) {
                            m_returnFound = 1;
                            m_run.FlowOf(m_anchor)->AddReturn(link);
                        }
                    } else if (AcceptReturn(link)) {
                        m_returnFound = 1;
                        m_run.FlowOf(m_anchor)->AddReturn(link);
                        returnLink = link;
                    }
                }
                if (returnLink != nullptr && m_returnFound && !m_exceptionMoment)
                    resultLink = returnLink;
            } else {
                FollowLink(link, m_linkEndCode, savedDepth);
                m_momentStatus.Merge(
                    walk.status,
                    target != nullptr && target->GetType() == WfComponent::kConditional);
            }
            // A link that led nowhere must not leave return codes behind for a later merge.
            if (!m_returnFound && !walk.reached) walk.status.Reset();
            OnLinkFollowed(link);
        }
        // Runs after the loop, when the reached and traversed marks of this moment's links are
        // final.
        if (terminal && m_returnFound && !IsConditional() && !m_exceptionMoment &&
            returnLink != nullptr)
            CheckRedundantLinks(returnLink);
        if (!m_selected.empty()) CheckAfterMoment();
        previousWasAct = m_isAct;
    }
    // Closes the groups still open when the sequence ends, as the next state would have done.
    if (stateMarkerPushed) {
        m_run.SetMarkerValues(1);
        m_run.RemoveTopMarker();
    }
    if (terminalMarker) {
        m_run.SetMarkerValues(1);
        m_run.RemoveTopMarker();
    }
    m_momentCodes.clear();
    m_momentKinds.clear();
    // Nothing is being followed any more. SelectImplicitReturn gives up on a null link instead of
    // using an old one.
    m_currentLink = nullptr;
    EndVisit(startCode);
    return resultLink != nullptr ? 1 : 0;
}

// Opens a sub-path with this anchor as the parent. If the anchor follows no links, there is no
// target or the target refuses the link, it returns 0 and leaves reached at the 0 that Visit set.
int32_t AnchorTracker::FollowLink(WfLink* link, uint8_t endCode, size_t& savedDepth) {
    if (!m_anchor->FollowsLinks()) return 0;
    LinkWalk& walk = m_run.LinkOf(link);
    WfAnchor* target = walk.to;
    if (target == nullptr) return 0;
    AnchorTracker* child = m_run.TrackerOf(target);
    if (!child->AcceptsLink(link, endCode, savedDepth)) return 0;
    // Has to precede the child's Visit, which compares link targets with its parent to recognise a
    // return.
    child->SetParent(m_anchor);
    child->SetEnteredFrom(m_anchor);
    savedDepth = m_run.StackDepth();
    if (m_exceptionMoment) {
        // A path started at an exception moment needs no return.
        if (m_run.IsUnreached(target)) {
            child->Visit(endCode);
            m_run.TruncateStack(savedDepth);
        } else {
            m_countIntoFlow = 0;
        }
        walk.reached = 1;
    } else {
        walk.reached = child->Visit(endCode);
    }
    // With the stop flag set and a child that returns 0, the entry is popped and the link stays
    // unreached. With the flag clear, the same 0 is turned into reached, because nobody waits for
    // the sub-path to return.
    if (!walk.reached && m_stopFlag) m_run.PopVisit();
    if (!m_stopFlag) walk.reached = 1;
    walk.status.CopyFrom(child->GetReturnStatus());
    if (walk.reached) {
        walk.traversed = 1;
        if (m_countIntoFlow) {
            m_run.FlowOf(m_anchor)->AddSubPathStart(link);
            m_run.FlowOf(target)->AddIncoming(link);
        } else {
            m_run.FlowOf(m_anchor)->AddUncounted(m_currentLink);
        }
    }
    // Visit resets reached but not traversed, so a link that succeeded on an earlier visit gets no
    // error when a later one fails.
    if (m_stopFlag && !walk.traversed) {
        AddPending(link, (new LinkError(32, link, LinkError::kFatal, 1))
                             ->AddArgument(NameOf(m_anchor).GetText()));
    }
    return walk.reached;
}

// Carries a path on to the next anchor without opening a sub-path. Whether it has to return
// depends on the stop flag of the parent, not of the anchor it came from.
void AnchorTracker::ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) {
    LinkWalk& walk = m_run.LinkOf(link);
    WfAnchor* start = walk.from;
    AnchorTracker* source = start != nullptr ? m_run.TrackerOf(start) : nullptr;
    // Such a link ends the path at its target act. Nothing is visited, and the source is told to
    // list the link as uncounted.
    if (m_run.LinkOf(link).targetException && m_run.LinkOf(link).toIsAct) {
        if (source != nullptr) source->SetCountIntoFlow(0);
        walk.reached = 1;
        return;
    }
    // The parent is inherited, not the source itself. If A opens a sub-path at B and B continues
    // to C, the parent of C is A, so C may return to A.
    m_parent = source != nullptr ? source->GetParent() : nullptr;
    m_noReturnExpected =
        source != nullptr && (source->GetNoReturnExpected() || source->IsExceptionMoment()) ? 1 : 0;
    savedDepth = m_run.StackDepth();
    walk.reached = Visit(endCode);
    AnchorTracker* parent = m_parent != nullptr ? m_run.TrackerOf(m_parent) : nullptr;
    if (!walk.reached && parent != nullptr && parent->GetStopFlag()) m_run.PopVisit();
    if (parent == nullptr || !parent->GetStopFlag()) {
        walk.reached = 1;
    } else if (!walk.reached) {
        // The parent waits and the path did not come back. That is fatal, unless the path began at
        // an exception moment: then it is a warning and the link still counts as reached.
        const int32_t severity = m_noReturnExpected ? LinkError::kWarning : LinkError::kFatal;
        AddPending(link,
                   (new LinkError(32, link, severity, 1))->AddArgument(NameOf(m_parent).GetText()));
        if (m_noReturnExpected) walk.reached = 1;
    }
    // Return codes are passed back only where the parent expects a return.
    if (parent != nullptr && !parent->IsExceptionMoment() && !m_noReturnExpected)
        walk.status.CopyFrom(m_returnStatus);
    if (walk.reached) walk.traversed = 1;
}

// More than a test: on success it marks the link as reached and traversed, records where the
// return lands and sets m_returnFound. Only a terminal link that leads to the parent can pass.
bool AnchorTracker::AcceptReturn(WfLink* link) {
    LinkWalk& walk = m_run.LinkOf(link);
    if (!TestMoment(m_run.LinkOf(link).fromIsAct, m_run.LinkOf(link).fromCode) ||
        walk.to == nullptr || walk.to != m_parent)
        return false;
    if (!m_run.TrackerOf(m_parent)->CheckReturnLink(link)) {
        walk.reached = 0;
        return false;
    }
    // The first argument tells the kind: a return to act 5 is added as (0, 5), one to state 5 as
    // (1, 5). Paths from exception moments add nothing.
    if (!m_exceptionMoment && !m_noReturnExpected)
        m_returnStatus.Add(m_run.LinkOf(link).toIsAct ? 0 : 1, m_run.LinkOf(link).toCode);
    walk.traversed = 1;
    walk.reached = 1;
    m_returnFound = 1;
    return true;
}

// Stops at the first link accepted, so the marks of AcceptReturn are set for one link and the rest
// stay open to CheckRedundantLinks.
WfLink* AnchorTracker::FindReturnLink() {
    const std::vector<WfLink*> selected = m_selected;
    for (WfLink* link : selected)
        if (AcceptReturn(link)) return link;
    return nullptr;
}

void AnchorTracker::CheckRedundantLinks(WfLink* returnLink) {
    // A return from an act competes only with the links of that act. A return from a state
    // competes with the anchor's whole outgoing list, including links that start at acts.
    const std::vector<WfLink*>& links =
        m_run.LinkOf(returnLink).fromIsAct ? m_selected : m_run.OutgoingOf(m_anchor);
    for (WfLink* other : links) {
        if (other == returnLink) continue;
        LinkWalk& walk = m_run.LinkOf(other);
        // Links that are not terminal, were used or have targetException set are no rivals of the
        // return.
        if (!TestMoment(m_run.LinkOf(other).fromIsAct, m_run.LinkOf(other).fromCode) ||
            walk.reached || walk.traversed || m_run.LinkOf(other).targetException)
            continue;
        AddPending(other, (new LinkError(38, other, LinkError::kFatal, 0))
                              ->AddArgument(NameOf(m_anchor).GetText()));
    }
}

// Error 14 means that links of one moment disagree: stop values 1, 1, 0 fail at i = 2. Error 16
// means that an act disagrees with its state, such as 1 on the state and 0 on the act. Exception
// and terminal moments do not come here.
int32_t AnchorTracker::CheckStopFlags(bool isAct) {
    const VString name = MomentName(m_anchor, isAct, m_momentCode);
    for (size_t i = 1; i < m_selected.size(); ++i) {
        if (m_selected[i - 1]->GetStop() != m_selected[i]->GetStop()) {
            Report(
                (new LinkError(14, m_anchor, LinkError::kFatal, 1))->AddArgument(name.GetText()));
            return 1;
        }
    }
    if (m_selected.empty()) return 0;
    const int32_t first = m_selected.front()->GetStop();
    // A state leaves its value for the acts that follow. A state without links stores none, and
    // its acts are then not compared with it.
    if (!isAct) {
        m_stopSeen = 1;
        m_stopValue = first;
    } else if (m_stopSeen && m_stopValue != first) {
        Report((new LinkError(16, m_anchor, LinkError::kFatal, 1))->AddArgument(name.GetText()));
        return 1;
    }
    return 0;
}

namespace {
// Deeper chains than this are not followed (a damaged record could loop).
constexpr int kMaxDependencyDepth = 4096;
}  // namespace

// Starts from the return events of this anchor and traces each of their event codes back towards
// the parent that was returned to. Events with an incomplete owner are skipped.
void AnchorTracker::PropagateReturnDependencies() {
    ComponentFlow* flow = m_run.FlowOf(m_anchor);
    for (int32_t i = 0; i < flow->returnEvents.GetCount(); ++i) {
        EventAttribList* entry = flow->returnEvents.At(i);
        const ComponentEvent* event = entry->GetOwner();
        if (event == nullptr || event->link == nullptr || event->target == nullptr) continue;
        if (!m_run.LinkOf(event->link).inheritedStop) continue;
        for (int32_t a = 0; a < entry->GetCount(); ++a)
            PropagateDependency(m_anchor, event->target, entry->At(a)->GetEventCode(), 0);
    }
}

// Climbs against the direction of the links. An attribute with event code 7 and kind 3 matches
// path 7: the pair 3 and 7 is recorded, then the source anchor is searched for path 3. The climb
// ends at the parent, or where no attribute matches.
void AnchorTracker::PropagateDependency(WfAnchor* anchor, WfAnchor* parent, uint16_t path,
                                        int depth) {
    if (anchor == parent || depth > kMaxDependencyDepth) return;
    ComponentFlow* flow = m_run.FlowOf(anchor);
    // The entries are read by index: adding parent dependencies does not
    // touch the incoming list.
    for (int32_t i = 0; i < flow->incomingEvents.GetCount(); ++i) {
        EventAttribList* entry = flow->incomingEvents.At(i);
        const ComponentEvent* event = entry->GetOwner();
        WfAnchor* source = event != nullptr ? event->source : nullptr;
        for (int32_t a = 0; a < entry->GetCount(); ++a) {
            const EventAttribute* attribute = entry->At(a);
            if (attribute->GetEventCode() != path) continue;
            const auto caller = static_cast<uint16_t>(attribute->GetKind());
            flow->AddParentDependency(m_parent, caller, path);
            // A rendezvous records its own dependency, but the climb does not go beyond it.
            if (source != nullptr && source != m_parent &&
                anchor->GetType() != WfComponent::kRendezvous)
                PropagateDependency(source, parent, caller, depth + 1);
        }
    }
}
