/*
 * Writes the script code of a checked map and stores it in the script lists of the map's anchors.
 * Run first clears the old scripts and propagates dependencies, then walks the map from the
 * primary anchor, and last wraps the collected pieces into named subs. EmitEventCalls and
 * EmitBranches call each other along the links; the Gen methods turn one step into text, and
 * AppendMomentCode files text under the act or state where it is due. m_childPaths numbers the
 * returns into each parent, and m_generatedPath notes the path a rendezvous was last written for.
 */
#include "check/Generation.h"

#include "MODEL/GeneratedNames.h"
#include "MODEL/LinkError.h"
#include "MODEL/Participant.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSource.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "check/AnchorTracker.h"
#include "check/CheckRun.h"
#include "check/ComponentFlow.h"
#include "fsm/FSM.h"

namespace {

// String ids of the generated code's words and forms.
constexpr int32_t kTriggerAllPaths = 22301;
constexpr int32_t kAllDependencyOverNow = 22325;
constexpr int32_t kDecParentDepBy = 22326;
constexpr int32_t kChildPathStarted = 22327;
constexpr int32_t kStartComp = 22330;
constexpr int32_t kReportToRendezvous = 22331;
constexpr int32_t kIncParentDep = 22342;
constexpr int32_t kIncRendProc = 22346;
constexpr int32_t kDecRendProc = 22347;
constexpr int32_t kIncRendBody = 22348;
constexpr int32_t kDecRendBody = 22349;
constexpr int32_t kIncParentBody = 22350;
constexpr int32_t kDecParentBody = 22351;
constexpr int32_t kIncWaitingBody = 22352;
constexpr int32_t kDecWaitingBody = 22353;
constexpr int32_t kUpdateParentStatus = 22432;
constexpr int32_t kUpdateRendezStatus = 22433;
constexpr int32_t kActiveChildren = 23003;
constexpr int32_t kParentPath = 23004;
constexpr int32_t kAct = 23023;
constexpr int32_t kCustomer = 205;
constexpr int32_t kPerformer = 206;
constexpr int32_t kObservers = 217;
constexpr int32_t kBPStateName = 25310;
constexpr int32_t kCompleted = 11020;
constexpr int32_t kCompleteBy = 22442;
constexpr int32_t kRespondBy = 22443;
constexpr int32_t kBody = 22444;
constexpr int32_t kScriptsCaption = 26304;

std::string S(int32_t id) {
    return LoadedString(id).Str();
}
std::string N(int64_t value) {
    return std::to_string(value);
}
std::string Short(WfAnchor* anchor) {
    return anchor != nullptr ? anchor->GetShortName().Str() : std::string();
}
std::string Text(const char* text) {
    return text != nullptr ? text : "";
}

WfWorkflow* AsWorkflow(WfAnchor* a) {
    return dynamic_cast<WfWorkflow*>(a);
}
WfMolecule* AsMolecule(WfAnchor* a) {
    return dynamic_cast<WfMolecule*>(a);
}
WfRendezvous* AsRendezvous(WfAnchor* a) {
    return dynamic_cast<WfRendezvous*>(a);
}
WfSplitter* AsSplitter(WfAnchor* a) {
    return dynamic_cast<WfSplitter*>(a);
}

// The activity-data lines of a link, and whether it carries activity data.
std::string ActivityData(WfLink* link, int32_t& bAD) {
    bAD = 0;
    std::string lines;
    if (link == nullptr || link->GetActData() == 0) return lines;
    // The flag becomes 1 as soon as the link asks for activity data, even when all three
    // expressions are empty and no line results.
    bAD = 1;
    const bool expert = link->GetExpertMode() != 0;
    const std::string completeBy =
        (expert ? link->GetExpertCompleteBy() : link->GetNoviceCompleteBy()).Str();
    const std::string respondBy =
        (expert ? link->GetExpertRespondBy() : link->GetNoviceRespondBy()).Str();
    const std::string body = link->GetBody().Str();
    // "AD.CompleteBy", "AD.RespondBy", "AD.Body": the record's fields are
    // the expressions' captions without their blanks.
    auto field = [](int32_t id) {
        std::string name = S(id);
        std::string out;
        for (char c : name)
            if (c != ' ') out += c;
        return out;
    };
    if (!completeBy.empty()) lines += "AD." + field(kCompleteBy) + " = " + completeBy + "\r\n";
    if (!respondBy.empty()) lines += "AD." + field(kRespondBy) + " = " + respondBy + "\r\n";
    if (!body.empty()) lines += "AD." + field(kBody) + " = " + body + "\r\n";
    return lines;
}

// The member list of a process component's code: 0 a method, 1 an event,
// 0xFFFF neither (the act templates of methods are 40, 60, 80, of events
// 100, 120, 140).
uint16_t MemberList(uint8_t code) {
    // Integer division rounds the code down to its template: 47 gives 40, a method; 139 gives 120,
    // an event; 39 gives 20, which is neither.
    const int32_t base = code / 20 * 20;
    if (base == 40 || base == 60 || base == 80) return 0;
    if (base == 100 || base == 120 || base == 140) return 1;
    return 0xFFFF;
}

}  // namespace

// Copies the form and puts the next value in for each %s or %d, which are treated alike because
// numbers arrive as text: "%s = %d%%" with a and 5 gives a = 5%. A placeholder beyond the last
// value becomes nothing, and surplus values are ignored. Inserted values are not scanned again, so
// a % inside a condition or script survives.
std::string FillForm(const std::string& form, std::initializer_list<std::string> values) {
    std::string out;
    out.reserve(form.size() + 32);
    auto next = values.begin();
    for (size_t i = 0; i < form.size(); ++i) {
        const char c = form[i];
        if (c == '%' && i + 1 < form.size()) {
            const char kind = form[i + 1];
            if (kind == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (kind == 's' || kind == 'd') {
                if (next != values.end()) out += *next++;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Puts the text inside the link's condition; an empty condition leaves it alone. The form sets
// "end if" directly behind the text, so the text must end with a line break or the last statement
// and "end if" would share a line.
void WrapLinkCondition(WfLink* link, VString& text) {
    if (link == nullptr || link->GetCondition().IsEmpty()) return;
    text =
        VString(FillForm("if %s then\r\n%send if\r\n", {link->GetCondition().Str(), text.Str()}));
}

Generation::Generation(CheckRun& run) : m_run(run) {}

uint16_t Generation::GetChildPathCounter(WfAnchor* anchor) const {
    auto it = m_childPaths.find(anchor);
    return it != m_childPaths.end() ? it->second : 0;
}

// Answers 1 when cancelled and 0 otherwise, so 0 also covers a run skipped for a fatal error. In
// that case nothing has been cleared yet and the existing scripts remain. Without a progress
// object the run cannot be cancelled.
int32_t Generation::Run(CheckProgress* progress) {
    auto cancelled = [progress]() { return progress != nullptr && progress->PumpMessages() != 0; };
    auto show = [progress](int32_t value, int32_t caption) {
        if (progress != nullptr) progress->SetProgress(value, caption);
    };
    if (cancelled()) return 1;
    show(70, kScriptsCaption);
    // Code is only written for a map the walk found sound.
    if (m_run.HasFatalError(-1)) return 0;
    WfBusProcess& process = m_run.GetProcess();
    process.RebuildGenerationInterface();

    m_childPaths.clear();
    m_generatedPath.clear();
    VOwnedCollect<WfComponent>& components = process.GetComponents();
    const int32_t n = components.GetCount();
    // This loop has to finish for all components before any code is emitted. Emission appends to
    // scripts of anchors all over the map, so a later ClearScripts would wipe code already placed,
    // and it reads the flows' dependency lists, so propagation comes first.
    for (int32_t i = 0; i < n; ++i) {
        if (cancelled()) return 1;
        // Each of the two loops covers ten points of the bar: with 4 components the steps here are
        // 70, 72, 75 and 77. Caption 0 keeps the text already shown.
        show(70 + static_cast<int32_t>(10.0 / n * i), 0);
        auto* anchor = dynamic_cast<WfAnchor*>(components.At(i));
        if (anchor == nullptr) continue;
        ClearScripts(anchor);
        if (AsRendezvous(anchor) != nullptr)
            if (auto* tracker = dynamic_cast<RendTracker*>(m_run.TrackerOf(anchor)))
                tracker->PropagateRendezvousDependencies();
        if (!m_run.FlowOf(anchor)->returnEvents.IsEmpty())
            m_run.TrackerOf(anchor)->PropagateReturnDependencies();
    }

    // The primary anchor has no entering link, parent or initiator. Without a link no start call
    // is written and without a parent no return is, so start and end stay empty and are dropped.
    VString start, end;
    EmitEventCalls(m_run.FlowOf(&m_run.GetPrimary()), nullptr, nullptr, nullptr, 0, 1, 0, 0, start,
                   end);

    if (cancelled()) return 1;
    show(80, 0);
    process.RebuildGenerationInterface();
    // Wrapping waits for the end of the walk, because until then a step may still append to
    // another anchor's script, and such text would land behind "end sub".
    for (int32_t i = 0; i < n; ++i) {
        if (cancelled()) return 1;
        show(80 + static_cast<int32_t>(10.0 / n * i), 0);
        auto* anchor = dynamic_cast<WfAnchor*>(components.At(i));
        if (anchor == nullptr) continue;
        if (AsRendezvous(anchor) != nullptr) GenerateDependencyProcs(anchor);
        EmitProcedures(anchor);
    }
    return 0;
}

// ------------------------------------------------------------ the emitters

int32_t Generation::EmitEventCalls(ComponentFlow* flow, WfLink* entering, WfAnchor* parent,
                                   WfAnchor* initiator, int32_t byBrother, uint16_t parentPath,
                                   int32_t stateBased, int32_t wait, VString& start, VString& end) {
    // The caller gets start, the code that starts this anchor, and places it at the moment its
    // link leaves from. end gathers completion code for the parent and is handed on along the
    // continuations, so a whole chain of siblings writes into one text. Code for the anchor's own
    // moments is not returned but appended to its scripts right here.
    WfAnchor* a = flow->owner;
    FSM* machine = a->GetActiveMachine();
    // The path on which the anchor was entered. The flow's lists hold entries for different paths,
    // and HoldsPath picks those that belong to p.
    uint16_t p = 0;
    flow->FindIncoming(entering, parentPath, p);

    if (entering != nullptr) {
        const uint8_t c = m_run.LinkOf(entering).toCode;
        if (byBrother != 0)
            GenStartCompByBrother(a, start, initiator, parent, stateBased, wait, p, c, entering);
        else
            GenStartComp(a, start, parent, stateBased, wait, p, c, entering);
    }

    // Sub-paths started at the anchor's moments.
    for (int32_t i = 0; i < flow->subPathStarts.GetCount(); ++i) {
        EventAttribList* entry = flow->subPathStarts.At(i);
        if (!HoldsPath(*entry, p) || entry->GetOwner() == nullptr) continue;
        WfLink* link = entry->GetOwner()->link;
        WfAnchor* target = entry->GetOwner()->target;
        if (link == nullptr || target == nullptr) continue;
        const LinkWalk& walk = m_run.LinkOf(link);
        // Here the anchor itself is the parent: the target starts as its child, without an
        // initiator and with p as the parent path. Each sub-path gets its own texts because the
        // start and the completion go to different moments.
        VString startCode, endCode, prefix;
        ComponentFlow* targetFlow = m_run.FlowOf(target);
        if (dynamic_cast<WfConditional*>(target) != nullptr)
            EmitBranches(targetFlow, link, a, nullptr, 0, p, walk.fromIsAct ? 0 : 1,
                         walk.inheritedStop, startCode, endCode);
        else
            EmitEventCalls(targetFlow, link, a, nullptr, 0, p, walk.fromIsAct ? 0 : 1,
                           walk.inheritedStop, startCode, endCode);
        std::string text;
        // Rendezvous started by the same link have their lines before the child's start code and,
        // as both share one prefix, under the same link condition. The act named is the first one
        // with IsActFlagB, or an empty string when there is none.
        for (int32_t r = 0; r < flow->rendezvousStarts.GetCount(); ++r) {
            EventAttribList* rs = flow->rendezvousStarts.At(r);
            if (!HoldsPath(*rs, p) || rs->GetOwner() == nullptr || rs->GetOwner()->link != link)
                continue;
            WfAnchor* rendezvous = rs->GetOwner()->target;
            std::string act;
            if (FSM* rm = rendezvous != nullptr ? rendezvous->GetActiveMachine() : nullptr) {
                uint16_t count = 0;
                CodeList acts = rm->GetActs(count);
                for (uint16_t k = 0; k < count; ++k)
                    if (rm->IsActFlagB(acts[k])) {
                        act = Text(rm->GetActText(acts[k], 2));
                        break;
                    }
            }
            text += FillForm("%s %s, %s, \"%s\"\r\n",
                             {S(kChildPathStarted), Short(rendezvous), Short(a), act});
        }
        text += startCode.Str();
        prefix = VString(text);
        if (link->GetConditional() != 0) WrapLinkCondition(link, prefix);
        AppendMomentCode(a, walk.fromIsAct, walk.fromCode, p, prefix);
        // The completion code belongs to the state in which the anchor waits for the sub-path: the
        // target state of the act the link leaves from, or the state itself. Unlike the start code
        // it is not wrapped in the link's condition.
        const uint8_t waiting = walk.fromIsAct && machine != nullptr
                                    ? machine->GetTargetState(walk.fromCode)
                                    : walk.fromCode;
        AppendMomentCode(a, false, waiting, p, endCode);
    }

    auto* rendezvous = AsRendezvous(a);
    if (rendezvous != nullptr) {
        // Several links can lead to a rendezvous on the same path. Each needs its own start code,
        // written above, but the outgoing code must appear once, so a second visit ends here.
        auto it = m_generatedPath.find(a);
        if (it != m_generatedPath.end() && it->second == p) return 1;
    }

    // The closing acts of the anchor: where its path is over.
    auto closingActs = [&]() {
        std::vector<uint8_t> acts;
        if (machine == nullptr) return acts;
        uint16_t count = 0;
        CodeList list = machine->GetActs(count);
        for (uint16_t k = 0; k < count; ++k) {
            const uint8_t act = list[k];
            // A process component closes by an act that is itself terminal, another anchor by an
            // act that leads to a terminal state.
            const bool closing = AsMolecule(a) != nullptr
                                     ? a->IsTerminalAct(act) != 0
                                     : a->IsTerminalState(machine->GetTargetState(act)) != 0;
            if (closing) acts.push_back(act);
        }
        return acts;
    };

    // A splitter is no object of the generated code and never counted
    // itself in (its start is a call of its procedure): the paths it starts
    // count and report for themselves.
    std::string status;
    if (AsSplitter(a) == nullptr && parent != nullptr && parent->TracksChildPaths() != 0 &&
        !(rendezvous != nullptr && rendezvous->GetTriggerMode() == WfRendezvous::kTriggerAll)) {
        // A rendezvous takes off as many dependencies as its count of active children, another
        // anchor takes off one. The reset to 0 is added behind the decrement lines because those
        // still read the count.
        std::string deps = "1", reset, decrement;
        if (rendezvous != nullptr) {
            deps = FillForm("%s.%s", {Short(a), S(kActiveChildren)});
            reset = FillForm("%s.%s = 0\r\n", {Short(a), S(kActiveChildren)});
        }
        // The first matching entry is enough: GenIncParentDep counts the parent up at most once
        // for a path, so a second decrement would upset the balance. For W2 under W1 on path 3 the
        // arguments read W2, W1, 3, 1.
        for (int32_t i = 0; i < flow->parentDeps.GetCount(); ++i) {
            if (!HoldsPath(*flow->parentDeps.At(i), p)) continue;
            decrement = FillForm("%s %s, %s, %d, %s\r\n",
                                 {S(kDecParentDepBy), Short(a), Short(parent), N(p), deps});
            status += FillForm("%s %s, %s, %d, %d\r\n",
                               {S(kUpdateParentStatus), Short(a), Short(parent), N(p), "0"});
            break;
        }
        // No break here: GenIncRendezDeps writes one increment for each waiting rendezvous on the
        // path, and each needs its own decrement.
        for (int32_t i = 0; i < flow->rendezvousDeps.GetCount(); ++i) {
            EventAttribList* entry = flow->rendezvousDeps.At(i);
            if (!HoldsPath(*entry, p) || entry->GetOwner() == nullptr) continue;
            WfAnchor* waiting = entry->GetOwner()->target;
            auto* wr = AsRendezvous(waiting);
            decrement += FillForm("%s %s, %s, %d, %s\r\n", {DecRendName(waiting).Str(), Short(a),
                                                            Short(parent), N(p), deps});
            status += FillForm(
                "%s %s, %s, %d, %d\r\n",
                {S(kUpdateRendezStatus), Short(a), Short(waiting), N(p),
                 wr != nullptr && wr->GetTriggerMode() == WfRendezvous::kTriggerAll ? "1" : "0"});
        }
        decrement += reset;
        const VString code(decrement);
        for (uint8_t act : closingActs()) AppendMomentCode(a, true, act, p, code);
    }

    // From here on this anchor is named as the one that starts or reports what follows. A splitter
    // has no object to name, so it passes on the initiator it was entered with, which is null when
    // a parent started it directly; its targets then count as started by that parent.
    if (AsSplitter(a) == nullptr) {
        initiator = a;
    }

    for (int32_t i = 0; i < flow->continuations.GetCount(); ++i) {
        EventAttribList* entry = flow->continuations.At(i);
        if (!HoldsPath(*entry, p) || entry->GetOwner() == nullptr) continue;
        WfLink* link = entry->GetOwner()->link;
        WfAnchor* target = entry->GetOwner()->target;
        if (link == nullptr || target == nullptr) continue;
        const LinkWalk& walk = m_run.LinkOf(link);
        VString startCode;
        // The targets of a splitter really start at the moment the link into the splitter leaves
        // from, so they inherit its values. Other anchors take them from the outgoing link.
        int32_t sb = stateBased, wf = wait;
        if (AsSplitter(a) == nullptr) {
            sb = walk.fromIsAct ? 0 : 1;
            wf = walk.inheritedStop;
        }
        ComponentFlow* targetFlow = m_run.FlowOf(target);
        const int32_t brother = initiator != nullptr ? 1 : 0;
        if (dynamic_cast<WfConditional*>(target) != nullptr)
            EmitBranches(targetFlow, link, parent, initiator, brother, p, sb, wf, startCode, end);
        else
            EmitEventCalls(targetFlow, link, parent, initiator, brother, p, sb, wf, startCode, end);
        if (link->GetConditional() != 0) WrapLinkCondition(link, startCode);
        AppendMomentCode(a, walk.fromIsAct, walk.fromCode, p, startCode);
    }

    for (int32_t i = 0; i < flow->returnEvents.GetCount(); ++i) {
        EventAttribList* entry = flow->returnEvents.At(i);
        if (!HoldsPath(*entry, p) || entry->GetOwner() == nullptr || parent == nullptr) continue;
        WfLink* link = entry->GetOwner()->link;
        if (link == nullptr) continue;
        const LinkWalk& walk = m_run.LinkOf(link);
        FSM* pm = parent->GetActiveMachine();
        const uint8_t reached =
            walk.toIsAct && pm != nullptr ? pm->GetTargetState(walk.toCode) : walk.toCode;
        const int32_t force = NoForcedParentScript(parent, reached) == 0 ? 1 : 0;
        // ClearScripts set the counter to 0, so the first return into this parent is number 1, the
        // next 2. The report and the completion code must carry the same number, so it goes up
        // before both and not between them.
        uint16_t& counter = Counter(parent);
        ++counter;
        VString report;
        GenReportParent(initiator, report, walk.to, p, counter, force);
        if (link->GetConditional() != 0) WrapLinkCondition(link, report);
        AppendMomentCode(a, walk.fromIsAct, walk.fromCode, p, report);
        // A return to a state only reports. A return to an act also adds completion code to end,
        // which ends up in the state where the parent waits.
        if (walk.toIsAct) GenSubPathCompletion(parent, end, a, p, counter, walk.toCode, link);
    }

    for (int32_t i = 0; i < flow->uncountedLinks.GetCount(); ++i) {
        EventAttribList* entry = flow->uncountedLinks.At(i);
        if (!HoldsPath(*entry, p) || entry->GetOwner() == nullptr) continue;
        WfLink* link = entry->GetOwner()->link;
        if (link == nullptr) continue;
        const LinkWalk& walk = m_run.LinkOf(link);
        // These links trigger the target directly, without a return number or a report.
        VString trigger;
        GenTriggerAct(walk.to, trigger, walk.toCode, link);
        if (link->GetConditional() != 0) WrapLinkCondition(link, trigger);
        AppendMomentCode(a, walk.fromIsAct, walk.fromCode, p, trigger);
    }

    // Appended last, so in a shared moment the status lines follow the starts and reports, while
    // the decrements stand before them. Process components get them at their closing acts, other
    // anchors in their terminal states.
    if (!status.empty()) {
        const VString code(status);
        if (AsMolecule(a) != nullptr) {
            for (uint8_t act : closingActs()) AppendMomentCode(a, true, act, p, code);
        } else if (machine != nullptr) {
            uint16_t count = 0;
            CodeList states = machine->GetStates(count);
            for (uint16_t k = 0; k < count; ++k)
                if (a->IsTerminalState(states[k]) != 0)
                    AppendMomentCode(a, false, states[k], p, code);
        }
    }

    // Marked only after the start code is written: GenStartCompByBrother adds its waiting test
    // only while the path is unmarked.
    if (rendezvous != nullptr) m_generatedPath[a] = p;
    return 1;
}

int32_t Generation::EmitBranches(ComponentFlow* flow, WfLink* entering, WfAnchor* parent,
                                 WfAnchor* initiator, int32_t byBrother, uint16_t parentPath,
                                 int32_t stateBased, int32_t wait, VString& start, VString& end) {
    (void)stateBased;
    (void)wait;
    // Builds one chain from the conditional's branches in their stored order and hands it back in
    // start, since the code has to stand at the moment the entering link leaves from. Branches
    // with the conditions a and b and an else branch give "if a then", "elseif b then", "else" and
    // a closing "end if".
    WfAnchor* k = flow->owner;
    uint16_t p = 0;
    if (entering != nullptr) flow->FindIncoming(entering, parentPath, p);
    const LinkWalk* in = entering != nullptr ? &m_run.LinkOf(entering) : nullptr;
    auto* conditional = dynamic_cast<WfConditional*>(k);
    if (conditional == nullptr) return 1;
    bool first = true;
    std::string chain = start.Str();
    // An entry must match the path, the branch link and the test of the case at hand. The cases
    // are tried in order, so a branch held in several lists is written once, by the first case
    // that accepts it.
    auto findEntry = [&](VOwnedCollect<EventAttribList>& list, WfLink* branch,
                         auto accept) -> EventAttribList* {
        for (int32_t i = 0; i < list.GetCount(); ++i) {
            EventAttribList* entry = list.At(i);
            if (!HoldsPath(*entry, p) || entry->GetOwner() == nullptr ||
                entry->GetOwner()->link != branch)
                continue;
            if (!accept(entry)) continue;
            return entry;
        }
        return nullptr;
    };
    VOrdCollect& branches = conditional->GetBranches();
    for (int32_t b = 0; b < branches.GetCount(); ++b) {
        auto* branch = dynamic_cast<WfLink*>(branches.At(b));
        if (branch == nullptr) continue;
        const LinkWalk& walk = m_run.LinkOf(branch);
        VString code;
        bool handled = false;
        std::string after;  // the completion written after the branch line
        if (findEntry(flow->continuations, branch, [&](EventAttribList* e) {
                return dynamic_cast<WfConditional*>(e->GetOwner()->target) == nullptr;
            }) != nullptr) {
            // The conditional counts as part of the entering link: whether the start is state
            // based and whether it waits come from that link, not from the branch or the
            // parameters.
            EmitEventCalls(m_run.FlowOf(walk.to), branch, parent, initiator, byBrother, p,
                           in != nullptr && !in->fromIsAct ? 1 : 0,
                           in != nullptr ? in->inheritedStop : 0, code, end);
            handled = true;
        } else if (findEntry(flow->returnEvents, branch,
                             [&](EventAttribList*) { return byBrother != 0 || walk.toIsAct; }) !=
                       nullptr &&
                   parent != nullptr) {
            FSM* pm = parent->GetActiveMachine();
            const uint8_t reached =
                walk.toIsAct && pm != nullptr ? pm->GetTargetState(walk.toCode) : walk.toCode;
            const int32_t force = NoForcedParentScript(parent, reached) == 0 ? 1 : 0;
            uint16_t& counter = Counter(parent);
            ++counter;
            // After a sibling the report and the completion name that sibling. Otherwise there is
            // no child to name: the parent is told by ReportImmToParent, and the null child
            // selects the immediate form of the completion.
            if (byBrother != 0) {
                GenReportParent(initiator, code, walk.to, parentPath, counter, force);
                if (walk.toIsAct)
                    GenSubPathCompletion(parent, end, initiator, parentPath, counter, walk.toCode,
                                         branch);
            } else {
                code = VString(FillForm("%s %s, %d, %d\r\n", {"ReportImmToParent", Short(parent),
                                                              N(counter), N(force)}));
                GenSubPathCompletion(parent, end, nullptr, 0, counter, walk.toCode, branch);
            }
            handled = true;
        } else if (findEntry(flow->uncountedLinks, branch, [](EventAttribList*) { return true; }) !=
                   nullptr) {
            GenTriggerAct(walk.to, code, walk.toCode, branch);
            handled = true;
        }
        // A branch without code leaves no line and does not use up the opening "if".
        if (!handled) continue;
        if (branch->GetElse() != 0)
            chain += FillForm("%s\r\n %s", {"else", code.Str()});
        else
            chain += FillForm("%s %s then\r\n %s",
                              {first ? "if" : "elseif", branch->GetCondition().Str(), code.Str()});
        first = false;
    }
    if (!first) chain += "end if\r\n";
    start = VString(chain);
    return 1;
}

// ------------------------------------------------------------ the anchors

namespace {

// The start call of a workflow or process component, guarded so that the
// dependency counts only go up when the child really started.
std::string StartCall(const std::string& child, const std::string& parent,
                      const std::string& initiator, int32_t stateBased, int32_t byBrother,
                      int32_t wait, uint16_t path, const std::string& act, WfLink* link,
                      const std::string& deps) {
    // For W2 under W1 on path 2, started by an act of W1 with no wait and no activity data, the
    // arguments read W2, W1, W1, 0, 0, 0, 2, the act name in quotes, 0, AD. The activity-data
    // lines stand before the call because it receives the AD they fill.
    int32_t bAD = 0;
    const std::string ad = ActivityData(link, bAD);
    return FillForm(
        "%s if %s (%s, %s, %s, %d, %d, %d, %d, \"%s\", %d, %s) = 1 then\r\n%send if\r\n",
        {ad, S(kStartComp), child, parent, initiator, stateBased != 0 ? "1" : "0",
         byBrother != 0 ? "1" : "0", wait != 0 ? "1" : "0", N(path), act, N(bAD), "AD", deps});
}

std::string ActName(WfAnchor* anchor, uint8_t act, int32_t form) {
    FSM* machine = anchor->GetActiveMachine();
    return machine != nullptr ? Text(machine->GetActText(act, form)) : std::string();
}

// Concat(a, Concat(b, c)) of a participant's sources.
std::string ConcatRoles(Participant& participant) {
    // Sources a, b and c build "Concat(a, Concat(b, c", and the last loop adds the n - 1 brackets
    // still open. A single source stands without Concat; no source gives an empty text.
    const int32_t n = participant.GetSourceCount();
    std::string text;
    for (int32_t i = 0; i < n; ++i) {
        WfSource* source = participant.GetSourceAt(i);
        const std::string script = source != nullptr ? source->GetText(0).Str() : std::string();
        if (i + 1 < n)
            text += "Concat(" + script + ", ";
        else
            text += script;
    }
    for (int32_t i = 1; i < n; ++i) text += ")";
    return text;
}

std::string Participants(WfWorkflow* workflow) {
    std::string text;
    struct Part {
        Participant& participant;
        int32_t name;
    } parts[] = {{workflow->GetCustomer(), kCustomer},
                 {workflow->GetPerformer(), kPerformer},
                 {workflow->GetObservers(), kObservers}};
    for (Part& part : parts) {
        // Other modes get no assignment. When no participant qualifies the result is empty, and
        // ClearScripts then places nothing for them.
        if (part.participant.GetMode() != Participant::kFromSources) continue;
        text += FillForm("%s.%s = %s\r\n",
                         {Short(workflow), S(part.name), ConcatRoles(part.participant)});
    }
    return text;
}

void ClearList(ScriptList* list) {
    if (list != nullptr) list->RemoveAllScripts();
}

}  // namespace

// Appends at most one line, however many entries hold the path, and answers whether it did.
// EmitEventCalls writes the matching decrement.
int32_t Generation::GenIncParentDep(WfAnchor* anchor, VString& out, WfAnchor* parent,
                                    uint16_t path) {
    ComponentFlow* flow = m_run.FlowOf(anchor);
    for (int32_t i = 0; i < flow->parentDeps.GetCount(); ++i) {
        if (!HoldsPath(*flow->parentDeps.At(i), path)) continue;
        out.Append(
            FillForm("%s %s, %s, %d\r\n", {S(kIncParentDep), Short(anchor), Short(parent), N(path)})
                .c_str());
        return 1;
    }
    return 0;
}

// Appends one line for each rendezvous dependency that holds the path. The answer 1 only means
// that the flow has such dependencies at all, even if none holds this path.
int32_t Generation::GenIncRendezDeps(WfAnchor* anchor, VString& out, WfAnchor* parent,
                                     uint16_t path) {
    ComponentFlow* flow = m_run.FlowOf(anchor);
    if (flow->rendezvousDeps.IsEmpty()) return 0;
    for (int32_t i = 0; i < flow->rendezvousDeps.GetCount(); ++i) {
        EventAttribList* entry = flow->rendezvousDeps.At(i);
        if (!HoldsPath(*entry, path) || entry->GetOwner() == nullptr) continue;
        out.Append(FillForm("%s %s, %s, %d\r\n", {IncRendName(entry->GetOwner()->target).Str(),
                                                  Short(anchor), Short(parent), N(path)})
                       .c_str());
    }
    return 1;
}

// A start by the parent itself, which therefore stands in the call as both parent and initiator. A
// splitter becomes a plain call of its procedure and replaces what out held, while the other
// starts append. Anchors that are neither splitter, workflow nor process component answer 0.
int32_t Generation::GenStartComp(WfAnchor* anchor, VString& out, WfAnchor* parent,
                                 int32_t stateBased, int32_t wait, uint16_t path, uint8_t endCode,
                                 WfLink* link) {
    if (AsSplitter(anchor) != nullptr) {
        out = VString(FillForm("%s %d\r\n", {SplitterProcName(anchor).Str(), N(path)}));
        return 1;
    }
    if (AsWorkflow(anchor) == nullptr && AsMolecule(anchor) == nullptr) return 0;
    VString deps;
    GenIncParentDep(anchor, deps, parent, path);
    GenIncRendezDeps(anchor, deps, parent, path);
    out.Append(StartCall(Short(anchor), Short(parent), Short(parent), stateBased, 0, wait, path,
                         ActName(anchor, endCode, 3), link, deps.Str())
                   .c_str());
    return 1;
}

// A start by a preceding sibling. Initiator and parent have the same type and stand here in the
// opposite order to EmitEventCalls, so swapped arguments would compile and name the wrong objects.
int32_t Generation::GenStartCompByBrother(WfAnchor* anchor, VString& out, WfAnchor* initiator,
                                          WfAnchor* parent, int32_t stateBased, int32_t wait,
                                          uint16_t path, uint8_t endCode, WfLink* link) {
    if (AsSplitter(anchor) != nullptr) {
        out = VString(FillForm("%s %d\r\n", {SplitterProcName(anchor).Str(), N(path)}));
        return 1;
    }
    if (auto* rendezvous = AsRendezvous(anchor)) {
        FSM* machine = anchor->GetActiveMachine();
        uint8_t t = 0;
        if (machine != nullptr) {
            uint16_t count = 0;
            CodeList acts = machine->GetActs(count);
            // Takes the first terminal act with a code other than 0; t stays 0 when there is none.
            for (uint16_t k = 0; k < count && t == 0; ++k)
                if (anchor->IsTerminalAct(acts[k]) != 0) t = acts[k];
        }
        VString trigger;
        GenTriggerAct(anchor, trigger, t, link);
        // Outside trigger-all mode the sibling's own code makes the test and triggers the act. In
        // trigger-all mode the sibling only reports, and the test goes into a state script of the
        // rendezvous itself.
        if (rendezvous->GetTriggerMode() != WfRendezvous::kTriggerAll) {
            out.Append(FillForm("if %s(%s, %d) <> 0 then\r\n %s\r\nend if\r\n",
                                {S(kTriggerAllPaths), Short(anchor), N(path), trigger.Str()})
                           .c_str());
        } else {
            out.Append(FillForm("%s %s, %s, %d\r\n",
                                {S(kReportToRendezvous), Short(anchor), Short(initiator), N(path)})
                           .c_str());
            auto it = m_generatedPath.find(anchor);
            // Each sibling on this path writes its report, but the waiting test is wanted once.
            // EmitEventCalls marks the path after the first visit, so later ones skip this.
            if (it == m_generatedPath.end() || it->second != path) {
                const VString wait(
                    FillForm("if %s(%s, %d) <> 0 then\r\n %s\r\nend if\r\n",
                             {S(kAllDependencyOverNow), Short(anchor), N(path), trigger.Str()}));
                const uint8_t state = machine != nullptr ? machine->GetTargetState(endCode) : 0;
                AppendMomentCode(anchor, false, state, path, wait);
            }
        }
        return 1;
    }
    if (AsWorkflow(anchor) == nullptr && AsMolecule(anchor) == nullptr) return 0;
    VString deps;
    GenIncParentDep(anchor, deps, parent, path);
    GenIncRendezDeps(anchor, deps, parent, path);
    out.Append(StartCall(Short(anchor), Short(parent), Short(initiator), stateBased, 1, wait, path,
                         ActName(anchor, endCode, 3), link, deps.Str())
                   .c_str());
    return 1;
}

// An act of a process component is called as a member of its object; workflows and rendezvous take
// the act's name as a quoted argument, in text form 3 or 2. Other anchors append nothing and
// answer 0. AD is passed only when the link carries activity data.
int32_t Generation::GenTriggerAct(WfAnchor* anchor, VString& out, uint8_t act, WfLink* link) {
    int32_t bAD = 0;
    const std::string ad = ActivityData(link, bAD);
    if (AsMolecule(anchor) != nullptr) {
        const std::string member = ActName(anchor, act, 3);
        if (bAD != 0)
            out.Append(FillForm("%s %s.%s, %s\r\n", {ad, Short(anchor), member, "AD"}).c_str());
        else
            out.Append(FillForm("%s.%s\r\n", {Short(anchor), member}).c_str());
        return 1;
    }
    int32_t form = 0;
    if (AsWorkflow(anchor) != nullptr) form = 3;
    if (AsRendezvous(anchor) != nullptr) form = 2;
    if (form == 0) return 0;
    const std::string name = ActName(anchor, act, form);
    if (bAD != 0)
        out.Append(
            FillForm("%s %s.%s \"%s\", %s\r\n", {ad, Short(anchor), S(kAct), name, "AD"}).c_str());
    else
        out.Append(FillForm("%s.%s \"%s\"\r\n", {Short(anchor), S(kAct), name}).c_str());
    return 1;
}

// Writes the parent's side of a return; childPath is the number the child's report carries. A null
// child selects the immediate form, which leaves parentPath out. A rendezvous gets no code
// although the answer is 1; other anchors that are not workflows answer 0.
int32_t Generation::GenSubPathCompletion(WfAnchor* anchor, VString& out, WfAnchor* child,
                                         uint16_t parentPath, uint16_t childPath, uint8_t act,
                                         WfLink* link) {
    if (AsRendezvous(anchor) != nullptr) return 1;
    if (AsWorkflow(anchor) == nullptr) return 0;
    int32_t bAD = 0;
    const std::string ad = ActivityData(link, bAD);
    const std::string name = ActName(anchor, act, 3);
    if (child != nullptr)
        out.Append(FillForm("%s %s %s, %s, %d, %d, \"%s\", %d, %s\r\n",
                            {ad, "CompletionOfSubPath", Short(child), Short(anchor), N(parentPath),
                             N(childPath), name, N(bAD), "AD"})
                       .c_str());
    else
        out.Append(
            FillForm("%s %s %s, %d, \"%s\", %d, %s\r\n",
                     {ad, "ComplOfImmSubPath", Short(anchor), N(childPath), name, N(bAD), "AD"})
                .c_str());
    return 1;
}

// Writes the child's side of a return; newChildPath is the number GenSubPathCompletion uses on the
// parent's side. A rendezvous reports once in a row for a path, and its mark is the one
// EmitEventCalls tests. A null anchor, as after a splitter without initiator, writes nothing.
int32_t Generation::GenReportParent(WfAnchor* anchor, VString& out, WfAnchor* parent, uint16_t path,
                                    uint16_t newChildPath, int32_t force) {
    if (anchor == nullptr) return 0;
    if (AsRendezvous(anchor) != nullptr) {
        auto it = m_generatedPath.find(anchor);
        if (it != m_generatedPath.end() && it->second == path) return 0;
        m_generatedPath[anchor] = path;
    } else if (AsWorkflow(anchor) == nullptr && AsMolecule(anchor) == nullptr) {
        return 0;
    }
    out.Append(
        FillForm("%s %s, %s, %d, %d, %d\r\n", {"ReportParent", Short(anchor), Short(parent),
                                               N(path), N(newChildPath), force != 0 ? "1" : "0"})
            .c_str());
    return 1;
}

// The code plays no part: a workflow answers 1, which the callers turn into force 0; any other
// parent gets force 1.
int32_t Generation::NoForcedParentScript(WfAnchor* anchor, uint8_t) {
    return AsWorkflow(anchor) != nullptr ? 1 : 0;
}

// Prepares an anchor for emission: its return counter goes to 0, a rendezvous loses its path mark,
// and the lists are emptied. What a workflow gets here in advance stands ahead of generated code
// in the same script, because AppendMomentCode adds at the end.
void Generation::ClearScripts(WfAnchor* anchor) {
    Counter(anchor) = 0;
    if (auto* splitter = AsSplitter(anchor)) {
        splitter->SetSysScript(0, 0, "");
        return;
    }
    if (auto* rendezvous = AsRendezvous(anchor)) {
        ClearList(&rendezvous->GetFirstScripts());
        ClearList(&rendezvous->GetSecondScripts());
        rendezvous->GetFirstGeneratedText().Clear();
        rendezvous->GetSecondGeneratedText().Clear();
        m_generatedPath.erase(anchor);
        return;
    }
    auto* workflow = AsWorkflow(anchor);
    if (workflow == nullptr) {
        // Process components clear their own lists (an external function
        // also places its With block there).
        anchor->ClearScripts();
        return;
    }
    ClearList(workflow->GetSysList(0));
    ClearList(workflow->GetBSysList(0));
    ClearList(workflow->GetSysList(1));
    const std::string participants = Participants(workflow);
    const bool primary = workflow->IsPrimary() != 0;
    // Status lines are for the primary workflow alone, so another one without participant text has
    // nothing left to prepare.
    if (!primary && participants.empty()) return;
    const std::string completed = S(kBPStateName) + FillForm(" = \"%s\"\r\n", {S(kCompleted)});
    WfBusProcess* process = workflow->GetProcess();
    const bool statusLines = primary && (process == nullptr || process->GetKeepInProgress() == 0);
    FSM* machine = workflow->GetActiveMachine();
    if (machine == nullptr) return;
    uint16_t count = 0;
    CodeList states = machine->GetStates(count);
    for (uint16_t k = 0; k < count; ++k) {
        const uint8_t s = states[k];
        if (!participants.empty()) {
            // Act 0 means that the state has no such act. The assignments go to a BSys list, which
            // AppendMomentCode does not touch.
            if (uint8_t act = machine->GetStateScriptActA(s))
                workflow->SetBSysScript(0, act, participants.c_str());
            if (uint8_t act = machine->GetStateScriptActB(s))
                workflow->SetBSysScript(0, act, participants.c_str());
        }
        if (statusLines && workflow->IsTerminalState(s) != 0)
            workflow->SetSysScript(1, s, completed.c_str());
    }
}

// Adds code for one moment behind what its script already holds, inside a test for the path, so
// that one script can serve several paths. For workflow W2 on path 3 the block is an "if" line
// comparing its parent path with 3, then the text, then "end if". The text must bring its own
// final line break.
int32_t Generation::AppendMomentCode(WfAnchor* anchor, bool isAct, uint8_t code, uint16_t path,
                                     const VString& text) {
    if (auto* splitter = AsSplitter(anchor)) {
        // A splitter has one script for all its moments, so isAct and code are not used, and the
        // path is compared with the procedure's own argument. Empty text is not filtered out here
        // and still leaves an "if" block.
        std::string body = splitter->GetScript().Str();
        body += FillForm("if PathId = %d then\r\n%send if\r\n", {N(path), text.Str()});
        splitter->SetSysScript(0, 0, body.c_str());
        return 1;
    }
    if (text.IsEmpty()) return 0;
    // List 0 holds the acts and list 1 the states. For a process component the code alone decides,
    // methods in 0 and events in 1, and isAct is ignored.
    int32_t list = isAct ? 0 : 1;
    std::string head, tail;
    if (AsMolecule(anchor) != nullptr) {
        const uint16_t member = MemberList(code);
        if (member == 0xFFFF) return 1;  // no list of such a code
        list = member;
        head = FillForm("if %s.ParentPath = %d then\r\n", {Short(anchor), N(path)});
        tail = "end if\r\n";
    } else if (path != 0) {
        // On path 0 the code goes in without a test and runs whenever the moment comes. A process
        // component gets its test even for path 0.
        head = FillForm("if %s.%s = %d then\r\n", {Short(anchor), S(kParentPath), N(path)});
        tail = "end if\r\n";
    }
    ScriptList* scripts = anchor->GetSysList(list);
    if (scripts == nullptr) return 1;
    VString* script = scripts->GetScript(code);
    std::string joined = script != nullptr ? script->Str() : std::string();
    joined += head + text.Str() + tail;
    scripts->SetScript(code, joined.c_str());
    return 1;
}

// Turns the collected bodies into complete subs, in place. It may run only once for each emission,
// since a second pass would wrap a sub inside a sub. Empty scripts stay empty, so no empty sub
// appears.
int32_t Generation::EmitProcedures(WfAnchor* anchor) {
    if (auto* splitter = AsSplitter(anchor)) {
        const std::string body = splitter->GetScript().Str();
        if (!body.empty()) {
            // PathId is the name that the tests written by AppendMomentCode compare.
            const std::string text = "sub " + SplitterProcName(anchor).Str() +
                                     "(PathId as Integer)\r\n" + body + "\r\nend sub\r\n\r\n";
            splitter->SetSysScript(0, 0, text.c_str());
        }
        return 1;
    }
    const int32_t s = anchor->GetSysListCount();
    const int32_t b = anchor->GetBSysListCount();
    if (s + b == 0) return 0;
    const bool molecule = AsMolecule(anchor) != nullptr;
    // One index covers both kinds of list: with s = 2 and b = 1, i = 0 and 1 are the Sys lists and
    // i = 2 is BSys list 0.
    for (int32_t i = 0; i < s + b; ++i) {
        ScriptList* list = i < s ? anchor->GetSysList(i) : anchor->GetBSysList(i - s);
        if (list == nullptr) continue;
        auto position = list->GetStartPosition();
        while (position) {
            uint8_t code = 0;
            VString* script = list->GetNextScript(position, code);
            if (script == nullptr || script->IsEmpty()) continue;
            VString name;
            if (molecule) {
                // A component's codes are all acts of its machine, methods
                // and events alike.
                name = VString(Short(anchor) + "_Sys_" + ActName(anchor, code, 2));
            } else if (i < s) {
                MakeSysProcName(*anchor, 1, i, code, name);
            } else {
                MakeBSysProcName(*anchor, i - s, code, name);
            }
            *script =
                VString("sub " + name.Str() + "()\r\n" + script->Str() + "\r\nend sub\r\n\r\n");
        }
    }
    return 1;
}

// Builds the two procedures behind the counting lines: GenIncRendezDeps writes calls by
// IncRendName, EmitEventCalls by DecRendName. Both sides take the name from the same functions, so
// a renamed procedure must change there. Each list or parent line added to one body has its
// counterpart in the other, which keeps the counts in balance.
void Generation::GenerateDependencyProcs(WfAnchor* anchor) {
    auto* rendezvous = AsRendezvous(anchor);
    if (rendezvous == nullptr) return;
    const std::string guard =
        FillForm("if %s.IsOpen = 0 then\r\n    Exit Sub\r\nEnd If\r\n", {Short(anchor)});
    std::string inc = guard + FillForm(S(kIncRendBody), {Short(anchor)});
    std::string dec = guard + FillForm(S(kDecRendBody), {Short(anchor)});
    ComponentFlow* flow = m_run.FlowOf(anchor);
    // The rendezvous that wait for this one's path, in the order they were
    // recorded: each is counted up and down with it.
    VOrdCollect waiting;
    flow->CollectSuccessors(waiting);
    for (int32_t i = 0; i < waiting.GetCount(); ++i) {
        auto* successor = static_cast<WfAnchor*>(waiting.At(i));
        // The name filled in is that of the successor's own procedure, which in turn names its
        // successors, so a change can pass along a chain of rendezvous.
        dec += FillForm(S(kDecWaitingBody), {DecRendName(successor).Str()});
        inc += FillForm(S(kIncWaitingBody), {IncRendName(successor).Str()});
    }
    // No path is tested, as one pair of procedures serves the rendezvous on whatever path it runs.
    if (!flow->parentDeps.IsEmpty()) {
        dec += S(kDecParentBody);
        inc += S(kIncParentBody);
    }
    // The first text holds the increment, the second the decrement; ClearScripts empties both
    // before a new walk.
    rendezvous->GetFirstGeneratedText() =
        VString(FillForm(S(kIncRendProc), {IncRendName(anchor).Str(), inc}));
    rendezvous->GetSecondGeneratedText() =
        VString(FillForm(S(kDecRendProc), {DecRendName(anchor).Str(), dec}));
}
