// The trackers of workflows, conditionals, process components, rendezvous
// and splitters.

#include "MODEL/LinkError.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "check/AnchorTracker.h"
#include "check/CheckRun.h"
#include "check/ComponentFlow.h"
#include "fsm/FSM.h"

QUARVIN_IMPLEMENT_CLASS(WorkflowTracker, AnchorTracker)
QUARVIN_IMPLEMENT_CLASS(CondTracker, AnchorTracker)
QUARVIN_IMPLEMENT_CLASS(ProcCompTracker, AnchorTracker)
QUARVIN_IMPLEMENT_CLASS(RendTracker, AnchorTracker)
QUARVIN_IMPLEMENT_CLASS(SplitTracker, AnchorTracker)

namespace {

// The callers in these trackers hand the new finding straight on, either to be reported at once or
// to be held pending on a link, and do not delete it.
LinkError* NewError(int32_t code, WfComponent* object, int32_t severity, int32_t pathFlag) {
    return new LinkError(code, object, severity, pathFlag);
}

// Without an active machine every link may start the anchor, even one that ends at a state. With a
// machine the link has to end at an act, and the machine has to flag that act. The callers use a
// negative answer to choose which finding to give, so a change here also changes the error codes
// that users see.
bool CanStart(WfAnchor* anchor, WfLink* link, uint8_t endCode) {
    FSM* machine = anchor->GetActiveMachine();
    if (machine == nullptr) return true;
    return link->ToIsAct() && machine->IsActFlagB(endCode) != 0;
}

}  // namespace

// ------------------------------------------------------------ workflows

WorkflowTracker::WorkflowTracker(CheckRun& run, WfAnchor* anchor)
    : AnchorTracker(run, anchor), m_transitions(std::make_unique<StateTransition>(this)) {
    // The table is marked afresh at the start of every visit (BeginVisit),
    // before anything reads it.
    m_transitions->SetStartAct(StartActOf(anchor));
}

WorkflowTracker::~WorkflowTracker() = default;

// The transition table is cleared and seeded again for each visit, after the base class has begun
// it. Marks that CheckReturnLink adds during the visit therefore never mix with those of an
// earlier one.
void WorkflowTracker::BeginVisit(uint8_t startCode) {
    AnchorTracker::BeginVisit(startCode);
    MarkTemplateTransitions(startCode);
}

// The check has to come at the end, when the template's marks and those of the accepted return
// links are both in the table. The two counts are only filled because the call wants them; they
// are dropped here.
void WorkflowTracker::EndVisit(uint8_t startCode) {
    AnchorTracker::EndVisit(startCode);
    uint16_t automatic = 0, other = 0;
    m_transitions->CheckTransitions(automatic, other);
}

// Seeds the table with the transitions that the template itself accounts for, so that they count
// as taken although no link triggers them. A flagged state contributes its next automatic act, and
// a flagged act group contributes its acts in that state. Without a machine the table stays empty
// apart from the start act.
void WorkflowTracker::MarkTemplateTransitions(uint8_t startAct) {
    m_transitions->Clear();
    m_transitions->SetStartAct(startAct);
    FSM* machine = Machine();
    if (machine == nullptr) return;
    uint16_t count = 0;
    CodeList states = machine->GetStates(count);
    // A state is represented by the first act that leads into it: if acts 4 and 7 both lead there,
    // the mark is made from 4. A state that no act leads into gives 0.
    auto firstInto = [machine](uint8_t state) -> uint8_t {
        uint16_t n = 0;
        CodeList into = machine->GetActsIntoState(state, n);
        return n > 0 ? into[0] : 0;
    };
    for (uint16_t i = 0; i < count; ++i) {
        if (GetStateValue(states[i]))
            m_transitions->MarkTransitions(0, 1, 1, firstInto(states[i]),
                                           machine->GetNextAutoAct(states[i]));
    }
    // The flag is kept per act group and state, while marks are made per act. If acts 3 and 5
    // belong to one flagged group, both are marked for that state.
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t n = 0;
        CodeList acts = machine->GetActsOfState(states[i], n);
        for (uint16_t a = 0; a < n; ++a) {
            if (GetActValue(machine->GetGroupOfAct(acts[a]), states[i]))
                m_transitions->MarkTransitions(0, 1, 1, firstInto(states[i]), acts[a]);
        }
    }
}

FSM* WorkflowTracker::GetTransitionMachine() {
    return Machine();
}

// An anchor that is not a WfWorkflow has no template to ask, so the answer is false and no mark is
// made for it. GetActValue follows the same rule.
bool WorkflowTracker::GetStateValue(uint8_t state) {
    auto* workflow = dynamic_cast<WfWorkflow*>(m_anchor);
    return workflow != nullptr && workflow->GetTemplate().IsStateFlagSet(1, state);
}

bool WorkflowTracker::GetActValue(uint8_t group, uint8_t state) {
    auto* workflow = dynamic_cast<WfWorkflow*>(m_anchor);
    return workflow != nullptr && workflow->GetTemplate().IsActGroupFlagSet(3, group, state);
}

// Only an automatic transition that is already taken is fatal; the other codes are warnings and
// leave the map usable. A null text is left out rather than added as an empty argument, so the
// finding can carry none, one or two arguments.
void WorkflowTracker::ReportTransitionError(int32_t code, const char* first, const char* second) {
    const int32_t severity =
        code == StateTransition::kErrorAutomaticTaken ? LinkError::kFatal : LinkError::kWarning;
    auto* error = new LinkError(code, m_anchor, severity, 0);
    if (first != nullptr) error->AddArgument(first);
    if (second != nullptr) error->AddArgument(second);
    Report(error);
}

// Takes the first act of the first principal state and ignores further principal states. The
// answer is 0 when there is no machine or no principal state, and the constructor passes that 0 on
// as the start act.
uint8_t WorkflowTracker::StartActOf(WfAnchor* workflow) {
    FSM* machine = workflow->GetActiveMachine();
    if (machine == nullptr) return 0;
    uint16_t count = 0;
    CodeList keys = machine->GetPrincipalStates(count);
    return count > 0 ? machine->GetStateFirstAct(keys[0]) : 0;
}

// The implicit return is added after the ordinary links, and only at a final state. Process
// components and rendezvous differ here: they get theirs at the act that leads to the final state.
void WorkflowTracker::SelectLinks(uint8_t code, bool isAct) {
    AnchorTracker::SelectLinks(code, isAct);
    FSM* machine = Machine();
    if (isAct || machine == nullptr || machine->IsFinalState(code) == 0) return;
    SelectImplicitReturn(machine->GetStateText(code, 1));
}

// Looks for outgoing links that can't be reached when the visit begins at startCode. Links already
// traversed by an earlier visit are passed over, since they have proved useful. The findings are
// held pending on the link instead of being reported at once, and the result is the number of
// links found, not the number of findings.
int32_t WorkflowTracker::PrepareVisit(uint8_t startCode) {
    FSM* machine = Machine();
    if (machine == nullptr) return 0;
    int32_t found = 0;
    for (WfLink* link : m_run.OutgoingOf(m_anchor)) {
        if (m_run.LinkOf(link).traversed) continue;
        const bool isAct = m_run.LinkOf(link).fromIsAct;
        // The machine wants 1 for a state and 0 for an act, the reverse of fromIsAct. An answer of
        // 0 means that the link raises no objection.
        const uint16_t answer =
            machine->CheckMoment(startCode, isAct ? 0 : 1, m_run.LinkOf(link).fromCode);
        if (answer == 0) continue;
        ++found;
        AddPending(
            link,
            NewError(39, link, LinkError::kFatal, 0)
                ->AddArgument(NameOf(m_anchor).GetText())
                ->AddArgument(MomentName(m_anchor, true, startCode).GetText())
                ->AddArgument(MomentName(m_anchor, isAct, m_run.LinkOf(link).fromCode).GetText()));
        // An answer of 2 gives the link a second finding on top of error 39, one that names the
        // act the link could be based on instead. That act is the automatic act of the first
        // principal state, or code 0 if there is none.
        if (answer != 2) continue;
        // The activation act: the workflow is always activated.
        uint16_t count = 0;
        CodeList keys = machine->GetPrincipalStates(count);
        const uint8_t automatic = count > 0 ? machine->GetStateAutoAct(keys[0]) : 0;
        VString text;
        if (GetPrimaryFlag() != 0) {
            text.Format(
                "This outgoing Link is redundant because the Primary Workflow is always "
                "activated. The link can be based on %s act.",
                MomentName(m_anchor, true, automatic).GetText());
        } else {
            text.Format(
                "This outgoing Link is redundant because %s is activated. The link can be "
                "based on %s act.",
                NameOf(m_anchor).GetText(), MomentName(m_anchor, true, automatic).GetText());
        }
        AddPending(link, NewError(25, link, LinkError::kFatal, 0)->AddArgument(text.GetText()));
    }
    return found;
}

// Judges the returns of the moment just walked, from the narrowest clash to the widest: first the
// returns of the moment among themselves, then those of an act against those of the state it
// belongs to. Each moment gets at most one finding. Nothing is judged when the moment test already
// answers for it or when the stop flag is not set.
void WorkflowTracker::CheckAfterMoment() {
    if (m_parent != nullptr && TestMoment(m_isAct, m_momentCode)) return;
    if (!m_stopFlag) return;
    int32_t combined = m_momentStatus.GetState();
    // The merge is done on a copy because Merge appends entries, and m_momentStatus must keep only
    // its own. The copy also takes over the owner, which decides how a difference is classed. With
    // an unconditional owner, an act returning to act 5 and its state returning to state 2 are
    // each kSame, but combined they become kDiffer.
    if (m_isAct && m_momentStatus.GetState() != RetLinkStatus::kIrreconcilable) {
        RetLinkStatus copy;
        copy.CopyFrom(m_momentStatus);
        combined = copy.Merge(m_stateStatus, false);
    }
    const VString moment = MomentName(m_anchor, m_isAct, m_momentCode);
    const VString state = MomentName(m_anchor, false, StateOf(m_anchor, m_isAct, m_momentCode));
    const VString name = NameOf(m_anchor);
    const int32_t own = m_momentStatus.GetState();
    if (own == RetLinkStatus::kIrreconcilable) {
        Report(NewError(12, m_anchor, LinkError::kFatal, 1)
                   ->AddArgument(moment.GetText())
                   ->AddArgument(name.GetText()));
        return;
    }
    if (own == RetLinkStatus::kDiffer) {
        Report(NewError(11, m_anchor, LinkError::kFatal, 1)
                   ->AddArgument(moment.GetText())
                   ->AddArgument(state.GetText())
                   ->AddArgument(state.GetText()));
        return;
    }
    // This can be true only for an act. For a state, combined equals the moment's own status, and
    // both of the values tested here have already led to a return above.
    const bool split =
        combined == RetLinkStatus::kDiffer || combined == RetLinkStatus::kIrreconcilable;
    // The returns of the state all agree here, so its entry 0 can describe them all in the
    // message. In the other branch they differ by condition and no single return could be named,
    // so the more general error 12 is given.
    if (split && m_stateStatus.GetState() == RetLinkStatus::kSame) {
        int32_t isState = 0;
        uint8_t code = 0;
        m_stateStatus.GetEntry(0, isState, code);
        VString description;
        if (isState != 0)
            description.Format("return to the '%s' state",
                               MomentName(m_anchor, false, code).GetText());
        else
            description.Format("trigger the '%s' act", MomentName(m_anchor, true, code).GetText());
        Report(NewError(17, m_anchor, LinkError::kFatal, 1)
                   ->AddArgument(moment.GetText())
                   ->AddArgument(description.GetText()));
    } else if (split && m_stateStatus.GetState() == RetLinkStatus::kDifferConditional) {
        Report(NewError(12, m_anchor, LinkError::kFatal, 1)
                   ->AddArgument(moment.GetText())
                   ->AddArgument(name.GetText()));
    }
}

// Answers 1 when the link may bring the child's path back to this workflow. A return to an act
// needs the act to be allowed in the current state, while a return to a state has to name exactly
// that state. A refusal gives error 36 unless the link was already traversed; then it answers 0
// without a finding.
int32_t WorkflowTracker::CheckReturnLink(WfLink* link) {
    // The state this workflow is in while the child's path runs.
    uint8_t current = StateOf(m_anchor, m_isAct, m_momentCode);
    // The link being followed tells more exactly than the visited moment where the child's path
    // left this workflow, so its origin takes precedence when there is one.
    if (m_currentLink != nullptr)
        current = StateOf(m_anchor, m_run.LinkOf(m_currentLink).fromIsAct,
                          m_run.LinkOf(m_currentLink).fromCode);
    FSM* machine = Machine();
    const uint8_t end = m_run.LinkOf(link).toCode;
    const LinkWalk& walk = m_run.LinkOf(link);
    VString text;
    if (m_run.LinkOf(link).toIsAct) {
        // Without a machine there is nothing to test the act against, so the return is accepted
        // and no transition is marked.
        if (machine == nullptr) return 1;
        if (machine->IsActAllowed(current, end) != 0) {
            // The act the return triggers follows the path's start: the act
            // the current link left, or every act into the state it left.
            const bool fromAct = m_currentLink != nullptr && m_run.LinkOf(m_currentLink).fromIsAct;
            const uint8_t from =
                m_currentLink != nullptr ? m_run.LinkOf(m_currentLink).fromCode : current;
            m_transitions->MarkTransitions(m_stopFlag ? 1 : 2, 1, fromAct ? 1 : 0, from, end);
            return 1;
        }
        if (walk.traversed) return 0;
        text.Format("Workflow %s is in %s state. Act %s is not valid in this state.",
                    NameOf(m_anchor).GetText(), MomentName(m_anchor, false, current).GetText(),
                    MomentName(m_anchor, true, end).GetText());
    } else {
        if (end == current) return 1;
        if (walk.traversed) return 0;
        const VString state = MomentName(m_anchor, false, current);
        text.Format(
            "Workflow %s is in %s state. A state based return Link must point back to the "
            "%s state.",
            NameOf(m_anchor).GetText(), state.GetText(), state.GetText());
    }
    AddPending(link, NewError(36, link, LinkError::kFatal, 1)->AddArgument(text.GetText()));
    return 0;
}

// Sorts the targets by type. Only workflows get the checks below; a conditional is checked for
// being busy, and other types go straight to the base class. For workflows the order of the tests
// matters, because a target can meet several of them and the first one decides the finding.
int32_t WorkflowTracker::FollowLink(WfLink* link, uint8_t endCode, size_t& savedDepth) {
    LinkWalk& walk = m_run.LinkOf(link);
    WfAnchor* target = walk.to;
    if (target == nullptr) return 0;
    if (target->GetType() == WfComponent::kConditional) {
        AnchorTracker* cond = m_run.TrackerOf(target);
        // Set before the walk goes on, because the conditional's BeginVisit reads the current link
        // of this anchor to name the moment in its findings.
        cond->SetEnteredFrom(m_anchor);
        if (cond->IsInVisit() || m_run.IsActiveOnStack(target)) return 0;
        return AnchorTracker::FollowLink(link, endCode, savedDepth);
    }
    if (target->GetType() != WfComponent::kWorkflow)
        return AnchorTracker::FollowLink(link, endCode, savedDepth);

    AnchorTracker* child = m_run.TrackerOf(target);
    if (m_run.LinkOf(link).targetException) {
        if (m_run.LinkOf(link).toIsAct) {
            // An exception target counts as reached without being visited. The link is therefore
            // noted as uncounted in this anchor's flow, and the flow count is switched off for it.
            walk.reached = 1;
            m_countIntoFlow = 0;
            m_run.FlowOf(m_anchor)->AddUncounted(link);
        } else {
            Report(
                NewError(29, link, LinkError::kWarning, 1)->AddArgument(NameOf(target).GetText()));
        }
    } else if (target == m_parent) {
        AddPending(
            link,
            NewError(33, link, LinkError::kFatal, 1)->AddArgument(NameOf(m_anchor).GetText()));
    } else if (child->IsInVisit()) {
        AddPending(link, NewError(34, link, LinkError::kFatal, 1)
                             ->AddArgument(NameOf(m_anchor).GetText())
                             ->AddArgument(NameOf(target).GetText()));
    } else if (m_run.IsActiveOnStack(target)) {
        // A target still on the stack can't be started a second time. If the link could otherwise
        // start it, the finding is laid on the target as error 15; if not, on the link as error
        // 34.
        if (CanStart(target, link, endCode))
            AddPending(
                link,
                NewError(15, target, LinkError::kFatal, 1)->AddArgument(NameOf(target).GetText()));
        else
            AddPending(link, NewError(34, link, LinkError::kFatal, 1)
                                 ->AddArgument(NameOf(m_anchor).GetText())
                                 ->AddArgument(NameOf(target).GetText()));
    } else if (CanStart(target, link, endCode)) {
        AnchorTracker::FollowLink(link, endCode, savedDepth);
    } else {
        AddPending(link,
                   NewError(35, link, LinkError::kFatal, 1)->AddArgument(NameOf(target).GetText()));
    }
    // The result is taken from walk.reached, which the base walk and the exception case fill in,
    // so the return value of the base call is not needed. Once set, traversed keeps later visits
    // from blaming the link.
    if (walk.reached) walk.traversed = 1;
    return walk.reached;
}

void WorkflowTracker::ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) {
    ContinueIntoComponent(*this, m_run, link, endCode, savedDepth);
}

// Shared by workflows and process components, whose ContinuePath only forwards to it. The target
// is entered in just one case: it is no exception, is neither in visit nor on the stack, can be
// started by this link, and the source has a parent. In the other cases the link gets a finding,
// or is passed over if it was traversed before.
void ContinueIntoComponent(AnchorTracker& target, CheckRun& run, WfLink* link, uint8_t endCode,
                           size_t& savedDepth) {
    LinkWalk& walk = run.LinkOf(link);
    WfAnchor* self = target.GetAnchor();
    WfAnchor* start = walk.from;
    AnchorTracker* source = start != nullptr ? run.TrackerOf(start) : nullptr;
    // Names only for the findings (a map's walk makes few).
    struct LazyName {
        WfComponent* component;
        VString text;
        bool made = false;
        const char* GetText() {
            if (!made) text = NameOf(component), made = true;
            return text.GetText();
        }
    } startName{start, VString(), false}, ownName{self, VString(), false};
    if (run.LinkOf(link).targetException) {
        if (run.LinkOf(link).toIsAct) {
            // Besides keeping the link out of the flow, this makes the status copy at the end of
            // the function be skipped, as an exception target was not walked and has no returns to
            // hand over.
            if (source != nullptr) source->SetCountIntoFlow(0);
            walk.reached = 1;
        } else {
            run.ReportError(
                NewError(29, link, LinkError::kWarning, 1)->AddArgument(ownName.GetText()));
        }
    } else if (target.IsInVisit()) {
        walk.reached = 0;
        if (!walk.traversed)
            walk.pending.Add(NewError(34, link, LinkError::kFatal, 1)
                                 ->AddArgument(startName.GetText())
                                 ->AddArgument(ownName.GetText()));
    } else if (!run.IsActiveOnStack(self)) {
        if (CanStart(self, link, endCode)) {
            if (source != nullptr && source->GetParent() != nullptr) {
                // The qualified call is needed: the target's own ContinuePath leads straight back
                // into this function and would recurse without end.
                target.AnchorTracker::ContinuePath(link, endCode, savedDepth);
            } else {
                run.ReportError(
                    NewError(52, self, LinkError::kFatal, 1)->AddArgument(ownName.GetText()));
                walk.reached = 0;
            }
        } else if (!walk.traversed) {
            walk.pending.Add(
                NewError(35, link, LinkError::kFatal, 1)->AddArgument(ownName.GetText()));
        }
    } else if (!walk.traversed) {
        if (CanStart(self, link, endCode))
            walk.pending.Add(
                NewError(15, self, LinkError::kFatal, 1)->AddArgument(ownName.GetText()));
        else
            walk.pending.Add(NewError(34, link, LinkError::kFatal, 1)
                                 ->AddArgument(startName.GetText())
                                 ->AddArgument(ownName.GetText()));
    }
    // Hands the target's returns to the link, replacing what it held. A target that expects no
    // return, or a source that doesn't count into the flow, leaves the link's status as it is.
    if (source != nullptr && source->GetCountIntoFlow() && !target.GetNoReturnExpected())
        walk.status.CopyFrom(target.GetReturnStatus());
    if (walk.reached) walk.traversed = 1;
}

// ------------------------------------------------------------ conditionals

void CondTracker::BeginVisit(uint8_t startCode) {
    // Asked before the base class begins the visit, so that it tells about earlier visits. The
    // findings below concern the layout of the map, which is the same on each visit, so they are
    // given on the first one only.
    const bool first = m_run.IsUnreached(m_anchor);
    AnchorTracker::BeginVisit(startCode);
    // Has to stay ahead of the early return, because EndVisit removes a marker after every visit,
    // not just the first.
    m_run.PushVisit(0, 0);
    if (!first) return;
    WfAnchor* from = m_enteredFrom;
    VString moment;
    if (from != nullptr) {
        WfLink* link = m_run.TrackerOf(from)->GetCurrentLink();
        if (link != nullptr)
            moment = MomentName(from, m_run.LinkOf(link).fromIsAct, m_run.LinkOf(link).fromCode);
    }
    const VString fromName = NameOf(from);
    auto report = [&](int32_t code) {
        Report(NewError(code, m_anchor, LinkError::kFatal, 0)
                   ->AddArgument(moment.GetText())
                   ->AddArgument(fromName.GetText()));
    };
    // The three tests are independent and can all report. Errors 1 and 2 come at most once, for
    // several incoming links or no outgoing one, while error 3 is repeated for each outgoing link
    // that leads to another conditional.
    if (m_run.IncomingCountOf(m_anchor) > 1) report(1);
    const std::vector<WfLink*>& outgoing = m_run.OutgoingOf(m_anchor);
    if (outgoing.empty()) report(2);
    for (WfLink* link : outgoing) {
        WfAnchor* to = m_run.ToOf(link);
        if (to != nullptr && to->GetType() == WfComponent::kConditional) report(3);
    }
}

// The values are set to 1 while this conditional's marker is still there, and only then is the
// marker taken off. In the other order they would no longer include it.
void CondTracker::EndVisit(uint8_t startCode) {
    AnchorTracker::EndVisit(startCode);
    m_run.SetMarkerValues(1);
    m_run.RemoveTopMarker();
}

int32_t CondTracker::OnLinkFollowed(WfLink*) {
    m_run.SetMarkerValues(0);
    return 1;
}

// A finding needs three things together: the parent's stop flag, returns that can't be reconciled,
// and more than one selected link, since a single branch can't contradict another. The status is
// reset whether or not anything was reported, so the next moment starts without these returns.
void CondTracker::CheckAfterMoment() {
    AnchorTracker* parent = m_parent != nullptr ? m_run.TrackerOf(m_parent) : nullptr;
    if (parent != nullptr && parent->GetStopFlag() &&
        m_returnStatus.GetState() == RetLinkStatus::kIrreconcilable && m_selected.size() > 1) {
        WfLink* link = parent->GetCurrentLink();
        VString moment;
        if (link != nullptr)
            moment =
                MomentName(m_parent, m_run.LinkOf(link).fromIsAct, m_run.LinkOf(link).fromCode);
        Report(NewError(12, m_anchor, LinkError::kFatal, 1)
                   ->AddArgument(moment.GetText())
                   ->AddArgument(NameOf(m_parent).GetText()));
    }
    ResetStatus(m_returnStatus);
}

void CondTracker::ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) {
    LinkWalk& walk = m_run.LinkOf(link);
    // Comes before the base call for the same reason as in FollowLink: BeginVisit uses it to name
    // the moment that led here.
    m_enteredFrom = walk.from;
    if (m_inVisit) {
        walk.reached = 0;
        if (!walk.traversed)
            Report(NewError(1, m_anchor, LinkError::kFatal, 0)
                       ->AddArgument(MomentName(walk.from, m_run.LinkOf(link).fromIsAct,
                                                m_run.LinkOf(link).fromCode)
                                         .GetText())
                       ->AddArgument(NameOf(m_anchor).GetText()));
    } else if (!m_run.IsActiveOnStack(m_anchor)) {
        AnchorTracker::ContinuePath(link, endCode, savedDepth);
    }
    if (walk.reached) {
        walk.traversed = 1;
        if (!m_noReturnExpected) walk.status.CopyFrom(m_returnStatus);
    }
}

// ------------------------------------------------------------ process components

void ProcCompTracker::SelectLinks(uint8_t code, bool isAct) {
    AnchorTracker::SelectLinks(code, isAct);
    FSM* machine = Machine();
    // The return belongs to the completing act, not to the final state, so a state or an act that
    // leads elsewhere adds nothing beyond the base selection.
    if (!isAct || machine == nullptr || machine->ActLeadsToFinal(code) == 0) return;
    SelectImplicitReturn(machine->GetActText(code, 1));
}

void ProcCompTracker::ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) {
    ContinueIntoComponent(*this, m_run, link, endCode, savedDepth);
}

// Accepts only through the base class, for an act link that can start a component which is neither
// in visit nor on the stack. Every other way ends at the bottom, where reached is cleared and 0
// returned.
int32_t ProcCompTracker::AcceptsLink(WfLink* link, uint8_t endCode, size_t savedDepth) {
    LinkWalk& walk = m_run.LinkOf(link);
    const VString name = NameOf(m_anchor);
    int32_t answer = 0;
    if (m_inVisit) {
        if (!walk.traversed)
            AddPending(link, NewError(34, link, LinkError::kFatal, 1)
                                 ->AddArgument(NameOf(walk.from).GetText())
                                 ->AddArgument(name.GetText()));
    } else if (m_run.LinkOf(link).toIsAct) {
        const bool canStart = CanStart(m_anchor, link, endCode);
        if (canStart && !m_run.IsActiveOnStack(m_anchor)) {
            answer = AnchorTracker::AcceptsLink(link, endCode, savedDepth);
            walk.reached = answer;
            return answer;
        }
        // If the component could be started and control still gets here, it must be active on the
        // stack, so error 15 fits. Error 35 is left for acts that can't start it.
        if (canStart)
            Report(NewError(15, m_anchor, LinkError::kFatal, 1)->AddArgument(name.GetText()));
        else if (!walk.traversed)
            AddPending(link, NewError(35, link, LinkError::kFatal, 1)->AddArgument(name.GetText()));
    } else {
        Report(NewError(29, link, LinkError::kWarning, 0)->AddArgument(name.GetText()));
    }
    walk.reached = 0;
    return 0;
}

// ------------------------------------------------------------ rendezvous

void RendTracker::EndVisit(uint8_t startCode) {
    AnchorTracker::EndVisit(startCode);
    if (m_parent != nullptr) m_run.FlowOf(m_parent)->AddRendezvousStart(m_anchor);
}

void RendTracker::SelectLinks(uint8_t code, bool isAct) {
    // As a process component: the implicit return at its completing act.
    AnchorTracker::SelectLinks(code, isAct);
    FSM* machine = Machine();
    if (!isAct || machine == nullptr || machine->ActLeadsToFinal(code) == 0) return;
    SelectImplicitReturn(machine->GetActText(code, 1));
}

// A rendezvous may be reached by several paths. The first arrival starts it and records the parent
// and the moment it came from. Later arrivals while it is on the stack are joined without a new
// walk, provided they come from the same parent in the same state. An arrival from inside its own
// visit is refused.
void RendTracker::ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) {
    LinkWalk& walk = m_run.LinkOf(link);
    WfAnchor* start = walk.from;
    AnchorTracker* source = start != nullptr ? m_run.TrackerOf(start) : nullptr;
    WfAnchor* parent = source != nullptr ? source->GetParent() : nullptr;
    if (m_inVisit) {
        walk.reached = 0;
        if (!walk.traversed)
            AddPending(
                link,
                NewError(47, link, LinkError::kFatal, 1)->AddArgument(NameOf(start).GetText()));
    } else if (m_run.IsActiveOnStack(m_anchor)) {
        bool error = false;
        // Two missing parents do not count as the same one; that case falls to error 8.
        if (parent == m_firstParent && parent != nullptr) {
            WfLink* current = m_run.TrackerOf(parent)->GetCurrentLink();
            const bool isAct = current != nullptr && m_run.LinkOf(current).fromIsAct;
            const uint8_t code = current != nullptr ? m_run.LinkOf(current).fromCode : 0;
            // States are compared, not moments: if the first arrival left the parent at act 4 and
            // this one at act 6, both are accepted as long as StateOf gives the same state for the
            // two.
            if (StateOf(parent, isAct, code) !=
                StateOf(parent, m_firstStartIsAct, m_firstStartCode)) {
                Report(NewError(9, link, LinkError::kFatal, 1)
                           ->AddArgument(NameOf(start).GetText())
                           ->AddArgument(MomentName(parent, isAct, code).GetText())
                           ->AddArgument(NameOf(parent).GetText())
                           ->AddArgument(
                               MomentName(parent, m_firstStartIsAct, m_firstStartCode).GetText()));
                error = true;
            }
        } else {
            Report(NewError(8, link, LinkError::kFatal, 1)
                       ->AddArgument(NameOf(start).GetText())
                       ->AddArgument(NameOf(parent).GetText())
                       ->AddArgument(NameOf(m_firstParent).GetText()));
            error = true;
        }
        walk.reached = error ? 0 : 1;
    } else {
        // Recorded before the walk goes on, because arrivals during the time the rendezvous is on
        // the stack are measured against these three fields.
        m_firstParent = parent;
        if (parent != nullptr) {
            WfLink* current = m_run.TrackerOf(parent)->GetCurrentLink();
            m_firstStartIsAct = current != nullptr && m_run.LinkOf(current).fromIsAct;
            m_firstStartCode = current != nullptr ? m_run.LinkOf(current).fromCode : 0;
            AnchorTracker::ContinuePath(link, endCode, savedDepth);
            if (walk.reached && !m_noReturnExpected) walk.status.CopyFrom(m_returnStatus);
        } else {
            Report(NewError(52, m_anchor, LinkError::kFatal, 1)
                       ->AddArgument(NameOf(m_anchor).GetText()));
            walk.reached = 0;
        }
    }
    if (walk.reached) walk.traversed = 1;
}

// Starts the backward walk at the sources of this rendezvous's incoming events. The kind of each
// attribute is the path number in the source, so one source can be visited for several paths.
void RendTracker::PropagateRendezvousDependencies() {
    ComponentFlow* flow = m_run.FlowOf(m_anchor);
    for (int32_t i = 0; i < flow->incomingEvents.GetCount(); ++i) {
        EventAttribList* entry = flow->incomingEvents.At(i);
        const ComponentEvent* event = entry->GetOwner();
        if (event == nullptr || event->source == nullptr) continue;
        for (int32_t a = 0; a < entry->GetCount(); ++a)
            PropagateRendezvous(event->source, static_cast<uint16_t>(entry->At(a)->GetKind()), 0);
    }
}

// Registers this rendezvous with the anchor for the given path and then follows the events that
// started that path. With path 3, an attribute with event code 3 and kind 1 leads on to path 1 of
// its source, while one with event code 2 is passed over. The walk ends at the parent; the depth
// limit stops it when events form a loop.
void RendTracker::PropagateRendezvous(WfAnchor* anchor, uint16_t path, int depth) {
    if (anchor == m_parent || depth > 4096) return;
    ComponentFlow* flow = m_run.FlowOf(anchor);
    flow->AddRendezvousDependency(m_anchor, path, ComponentFlow::kGenerationCaller);
    // Another rendezvous gets the dependency itself, but the walk does not go past it to the paths
    // that lead into it.
    if (anchor->GetType() == WfComponent::kRendezvous) return;
    for (int32_t i = 0; i < flow->incomingEvents.GetCount(); ++i) {
        EventAttribList* entry = flow->incomingEvents.At(i);
        const ComponentEvent* event = entry->GetOwner();
        WfAnchor* source = event != nullptr ? event->source : nullptr;
        if (source == nullptr || source == m_parent) continue;
        for (int32_t a = 0; a < entry->GetCount(); ++a) {
            const EventAttribute* attribute = entry->At(a);
            if (attribute->GetEventCode() == path)
                PropagateRendezvous(source, static_cast<uint16_t>(attribute->GetKind()), depth + 1);
        }
    }
}

// Refuses every link with a fatal finding, whatever the state of the rendezvous, and clears
// reached so that the link isn't taken as followed.
int32_t RendTracker::AcceptsLink(WfLink* link, uint8_t, size_t) {
    LinkWalk& walk = m_run.LinkOf(link);
    Report(NewError(4, link, LinkError::kFatal, 1)
               ->AddArgument(
                   MomentName(walk.from, m_run.LinkOf(link).fromIsAct, m_run.LinkOf(link).fromCode)
                       .GetText())
               ->AddArgument(NameOf(walk.from).GetText()));
    walk.reached = 0;
    return 0;
}

// ------------------------------------------------------------ splitters

void SplitTracker::ContinuePath(WfLink* link, uint8_t endCode, size_t& savedDepth) {
    LinkWalk& walk = m_run.LinkOf(link);
    // A splitter doesn't join paths as a rendezvous does: an arrival while it is on the stack is
    // error 49, even from the same parent. Error 48, for an arrival during its own visit, is held
    // pending and left out for a link that was traversed before.
    if (m_inVisit) {
        walk.reached = 0;
        if (!walk.traversed)
            AddPending(
                link,
                NewError(48, link, LinkError::kFatal, 1)->AddArgument(NameOf(walk.from).GetText()));
    } else if (m_run.IsActiveOnStack(m_anchor)) {
        walk.reached = 0;
        Report(NewError(49, link, LinkError::kFatal, 1)->AddArgument(NameOf(walk.from).GetText()));
    } else {
        AnchorTracker::ContinuePath(link, endCode, savedDepth);
    }
    if (walk.reached) {
        walk.traversed = 1;
        if (!m_noReturnExpected) walk.status.CopyFrom(m_returnStatus);
    }
}

// Makes the same two tests as ContinuePath but starts nothing. When it answers 1, walk.reached is
// left untouched.
int32_t SplitTracker::AcceptsLink(WfLink* link, uint8_t, size_t) {
    LinkWalk& walk = m_run.LinkOf(link);
    if (m_inVisit) {
        walk.reached = 0;
        if (!walk.traversed)
            AddPending(
                link,
                NewError(48, link, LinkError::kFatal, 1)->AddArgument(NameOf(walk.from).GetText()));
        return 0;
    }
    if (m_run.IsActiveOnStack(m_anchor)) {
        walk.reached = 0;
        Report(NewError(49, link, LinkError::kFatal, 1)->AddArgument(NameOf(walk.from).GetText()));
        return 0;
    }
    return 1;
}
