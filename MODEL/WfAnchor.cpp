/*
 * Gives an anchor its state machine, script lists, cycle times and links to other anchors.
 * Questions about acts, states and schedules go to m_machine and get 0 or null when there is none.
 * The script lists, script generation and loop times have neutral answers here, such as a count of
 * 0 or a null list, and the code that collects, clears or renames scripts works solely through
 * those counts and lists. The cycle-time methods share the start, duration and end times and
 * m_contribution, which has to exist before a duration can be contributed.
 */
#include "MODEL/WfAnchor.h"

#include <algorithm>

#include "MODEL/CostNEffort.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "MODEL/ProcedureScan.h"
#include "MODEL/ScriptList.h"
#include "foundation/TextCase.h"

QUARVIN_IMPLEMENT_CLASS(WfAnchor, WfComponent)

WfAnchor::WfAnchor() : m_machine(std::make_unique<FSM>()) {}

// Both constructors give the anchor a machine. It can become null later through
// SetMachine(nullptr), which is why the queries below test it.
WfAnchor::WfAnchor(const char* name, int32_t type)
    : WfComponent(name, type), m_machine(std::make_unique<FSM>()) {}

WfAnchor::~WfAnchor() {
    // In this order, not the members' reverse one.
    m_machine.reset();
    // Each reset leaves its pointer null, so the members' own destruction afterwards has nothing
    // more to delete.
    m_workingMachine.reset();
    m_ownRecord.reset();
    m_contribution.reset();
}

int32_t WfAnchor::Free() {
    delete this;
    return 1;
}

void WfAnchor::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    // The base part goes first, and Load reads it first too. Apart from it four items are written;
    // the machines, cycle times and cost records are not among them.
    WfComponent::Store(seq);
    seq->PutShort(m_width, kTagWidth);
    seq->PutShort(m_height, kTagHeight);
    seq->PutString(m_shortName, kTagShortName);
    seq->PutShort(m_returnMode, kTagReturnMode);
}

void WfAnchor::SetShortName(const char* name) {
    m_shortName.Assign(name);
    // An anchor outside a process has nobody to tell. Inside one the process is told even when the
    // new name equals the old one.
    if (GetProcess() != nullptr) GetProcess()->NamesChanged();
}

int32_t WfAnchor::Load(StorageSeq* seq) {
    // Null answers 1, the same as a completed load, so the result does not tell the two apart.
    if (seq == nullptr) return 1;
    WfComponent::Load(seq);
    seq->GetShort(m_width, kTagWidth);
    seq->GetShort(m_height, kTagHeight);
    // The process hears of a new name only if the record really held one, since GetString must
    // answer 1 first.
    if (seq->GetString(m_shortName, kTagShortName) == 1 && GetProcess() != nullptr)
        GetProcess()->NamesChanged();
    seq->GetShort(m_returnMode, kTagReturnMode);
    return 1;
}

// An anchor counts as an exception as soon as one link into it or out of it does. Without a
// process there are no links to ask, so the answer is 0.
int32_t WfAnchor::IsException() {
    WfBusProcess* process = GetProcess();
    if (process == nullptr) return 0;
    auto anyException = [](const VOrdCollect& links) {
        for (int32_t i = 0; i < links.GetCount(); ++i) {
            auto* link = static_cast<WfComponent*>(links.At(i));
            if (link != nullptr && link->IsException()) return true;
        }
        return false;
    };
    VOrdCollect links;
    process->GetIncomingLinks(this, links);
    if (anyException(links)) return 1;
    // The collection is used again without being cleared here. Should incoming links still be in
    // it, they have already answered no, so they cannot change the result.
    process->GetOutgoingLinks(this, links);
    return anyException(links) ? 1 : 0;
}

void WfAnchor::SetWidth(int16_t width) {
    m_width = width;
}

int16_t WfAnchor::GetWidth() {
    return m_width;
}

void WfAnchor::SetHeight(int16_t height) {
    m_height = height;
}

int16_t WfAnchor::GetHeight() {
    return m_height;
}

// ------------------------------------------------------------ moments

int32_t WfAnchor::IsExceptionMoment(const char* name, int32_t style) {
    return m_machine ? m_machine->IsMarkedText(name, style) : 0;
}

int32_t WfAnchor::PassesFirstFilter() {
    return 1;
}

int32_t WfAnchor::PassesSecondFilter() {
    return 1;
}

int32_t WfAnchor::PrepareWorkingMachine() {
    // Drops any earlier working machine, so GetActiveMachine falls back to m_machine.
    SetWorkingMachine(nullptr);
    return 0;
}

// Shared by GetOriginMoment and GetTargetMoment. The kind works both ways: on entry
// kMomentExceptionAct asks for an exception act, on return it tells what was found.
void WfAnchor::MomentAt(bool origin, VString& name, int16_t& kind, const WfPosition& position) {
    // Cleared before the machine test, so without a machine the caller gets an empty name and its
    // kind unchanged.
    name.Assign("");
    if (m_machine == nullptr) return;
    uint16_t byName = kind == kMomentExceptionAct ? 1 : 0;
    uint8_t code = 0;
    int32_t isState = 0;
    const uint8_t connection = position.GetConnectionIndex();
    if (origin) {
        m_machine->GetStatusEndMoment(connection, byName, code, isState);
    } else {
        m_machine->GetStatusStartMoment(connection, byName, code, isState);
    }
    if (isState == 1) {
        name.Assign(m_machine->GetStateText(code, 1));
        kind = kMomentState;
    } else {
        name.Assign(m_machine->GetActText(code, 1));
        // A state is reported as kMomentState even if an exception act was asked for; the
        // exception kind is given back for acts only.
        kind = byName == 1 ? kMomentExceptionAct : kMomentAct;
    }
}

void WfAnchor::GetOriginMoment(VString& name, int16_t& kind, const WfPosition& position) {
    MomentAt(true, name, kind, position);
}

void WfAnchor::GetTargetMoment(VString& name, int16_t& kind, const WfPosition& position) {
    MomentAt(false, name, kind, position);
}

TextList WfAnchor::GetOriginActNames(uint8_t connection, int32_t style) {
    return m_machine ? m_machine->GetStatusMemberTexts(connection, style) : nullptr;
}

TextList WfAnchor::GetTargetActNames(uint8_t connection, int32_t style) {
    return m_machine ? m_machine->GetStatusMemberTextsAlt(connection, style) : nullptr;
}

const char* WfAnchor::GetStateText(uint8_t state, int32_t style) {
    return m_machine ? m_machine->GetStateText(state, style) : nullptr;
}

int32_t WfAnchor::IsExceptionAct(uint8_t act) {
    return m_machine ? m_machine->IsActMarked(act) : 0;
}

int32_t WfAnchor::IsExceptionState(uint8_t state) {
    return m_machine ? m_machine->IsStateMarked(state) : 0;
}

int32_t WfAnchor::IsActValidInState(uint8_t state, uint8_t act) {
    return m_machine ? m_machine->IsActAllowed(state, act) : 0;
}

int32_t WfAnchor::IsTerminalAct(uint8_t act) {
    return m_machine ? m_machine->ActLeadsToFinal(act) : 0;
}

int32_t WfAnchor::IsTerminalState(uint8_t state) {
    return m_machine ? m_machine->IsFinalState(state) : 0;
}

int32_t WfAnchor::IsTerminalMoment(int32_t isState, uint8_t code) {
    return m_machine ? m_machine->IsFinalMoment(isState, code) : 0;
}

// This query and those down to IsLinkableAct each turn a question into one flag of the machine: B
// entering, C triggerable, D receiving, E offered and E2 linkable for acts, E closing for states.
// The flag readers for acts are called alike, so the compiler would not notice E and E2 being
// swapped.
int32_t WfAnchor::IsEnteringAct(uint8_t act) {
    return m_machine ? m_machine->IsActFlagB(act) : 0;
}

int32_t WfAnchor::IsTriggerableAct(uint8_t act) {
    return m_machine ? m_machine->IsActFlagC(act) : 0;
}

int32_t WfAnchor::IsReceivingAct(uint8_t act) {
    return m_machine ? m_machine->IsActFlagD(act) : 0;
}

int32_t WfAnchor::IsClosingState(uint8_t state) {
    return m_machine ? m_machine->IsStateFlagE(state) : 0;
}

int32_t WfAnchor::IsOfferedAct(uint8_t act) {
    return m_machine ? m_machine->IsActFlagE(act) : 0;
}

int32_t WfAnchor::IsLinkableAct(uint8_t act) {
    return m_machine ? m_machine->IsActFlagE2(act) : 0;
}

TextList WfAnchor::GetExceptionActNames(int32_t style) {
    return m_machine ? m_machine->GetMarkedActTexts(style) : nullptr;
}

int32_t WfAnchor::GetCodeCount(int32_t kind) {
    if (m_machine == nullptr) return 0;
    switch (kind) {
        case kActs:
            return m_machine->GetActCount();
        case kStates:
            return m_machine->GetStateCount();
        case kSchedules:
            return m_machine->GetScheduleCount();
        default:
            return 0;
    }
}

namespace {

// The text of a code of a kind in a style; false for another kind.
bool CodeText(FSM* machine, int32_t kind, uint8_t code, int32_t style, VString& text) {
    // The kinds are treated as one closed range. A kind added inside it without a lookup below
    // would return true with no text found.
    if (kind < WfAnchor::kActs || kind > WfAnchor::kSchedules) return false;
    const char* found = nullptr;
    if (machine != nullptr) {
        if (kind == WfAnchor::kActs) found = machine->GetActText(code, style);
        if (kind == WfAnchor::kStates) found = machine->GetStateText(code, style);
        if (kind == WfAnchor::kSchedules) found = machine->GetScheduleText(code, style);
    }
    // Without a machine, or for a code without a text, this assigns null and the answer is still
    // true. Callers must look at the text as well, as NormaliseScriptNames does.
    text.Assign(found);
    return true;
}

}  // namespace

int32_t WfAnchor::GetCodeText(int32_t kind, uint8_t code, VString& text) {
    return CodeText(m_machine.get(), kind, code, 3, text) ? 1 : 0;
}

// Style 2 instead of the 3 used by GetCodeText. NormaliseScriptNames builds procedure names from
// this text.
int32_t WfAnchor::GetCodeShortText(int32_t kind, uint8_t code, VString& text) {
    return CodeText(m_machine.get(), kind, code, 2, text) ? 1 : 0;
}

// The value of kind on entry is not read; it reports where the text was found. Acts are searched
// first, then states, then schedules, so a text shared by an act and a state comes back as the
// act.
uint8_t WfAnchor::FindCode(uint16_t& kind, const char* text, int32_t style) {
    if (m_machine != nullptr) {
        if (uint8_t act = m_machine->FindAct(text, style)) {
            kind = kActs;
            return act;
        }
        if (uint8_t state = m_machine->FindState(text, style)) {
            kind = kStates;
            return state;
        }
        if (uint8_t schedule = m_machine->FindSchedule(text, style)) {
            kind = kSchedules;
            return schedule;
        }
    }
    // Also set on failure, so the caller's earlier kind does not survive next to code 0.
    kind = kNoKind;
    return 0;
}

// ------------------------------------------------------------ generation

int32_t WfAnchor::GenStartComp(VString&, WfAnchor*, int32_t, int32_t, int32_t, uint8_t, WfLink*) {
    // As in the generation methods that follow, the text argument is left untouched, so the
    // caller's text keeps what it held.
    return 0;
}

int32_t WfAnchor::GenStartCompByBrother(VString&, WfAnchor*, WfAnchor*, int32_t, int32_t, int32_t,
                                        uint8_t, WfLink*) {
    return 0;
}

int32_t WfAnchor::GenTriggerAct(VString&, uint8_t, WfLink*) {
    return 0;
}

int32_t WfAnchor::GenSubPathCompletion(VString&, WfAnchor*, int32_t, int32_t, uint8_t, WfLink*) {
    return 0;
}

int32_t WfAnchor::GenReportParent(VString&, WfAnchor*, int32_t, int32_t, int32_t) {
    return 0;
}

void WfAnchor::ClearScripts() {}

void WfAnchor::GenParticipants(VString&) {}

int32_t WfAnchor::NoForcedParentScript(uint8_t) {
    return 0;
}

// ------------------------------------------------------------ script lists

int32_t WfAnchor::GetSysListCount() {
    return 0;
}

int32_t WfAnchor::GetBSysListCount() {
    return 0;
}

int32_t WfAnchor::GetProcListCount() {
    // With a count of 0, ClearProcScripts returns 0 and NormaliseScriptNames returns 1 without
    // looking at a list.
    return 0;
}

bool WfAnchor::CollectScripts(int32_t count, ScriptList* (WfAnchor::*list)(int32_t),
                              VString& text) {
    // Whatever the caller had in text is lost. The scripts are then joined without a separator, by
    // list index and within a list in the order of GetNextScript: lists holding "a", "b" and then
    // "c" give "abc".
    text.Assign("");
    for (int32_t i = 0; i < count; ++i) {
        ScriptList* scripts = (this->*list)(i);
        if (scripts == nullptr) continue;
        ScriptList::Position position = scripts->GetStartPosition();
        while (position != 0) {
            uint8_t code = 0;
            // A null script adds nothing but does not end the walk; only position 0 does.
            // GetNextScript has to be called on every pass, because it moves the position on.
            if (VString* script = scripts->GetNextScript(position, code)) text.Append(*script);
        }
    }
    return !text.IsEmpty();
}

bool WfAnchor::CollectSysScripts(VString& text) {
    return CollectScripts(GetSysListCount(), &WfAnchor::GetSysList, text);
}

bool WfAnchor::CollectBSysScripts(VString& text) {
    return CollectScripts(GetBSysListCount(), &WfAnchor::GetBSysList, text);
}

bool WfAnchor::CollectProcScripts(VString& text) {
    return CollectScripts(GetProcListCount(), &WfAnchor::GetProcList, text);
}

int32_t WfAnchor::GetSysListSize(int32_t) {
    return 0;
}

int32_t WfAnchor::GetBSysListSize(int32_t) {
    return 0;
}

int32_t WfAnchor::GetProcListSize(int32_t) {
    return 0;
}

ScriptList* WfAnchor::GetSysList(int32_t) {
    return nullptr;
}

ScriptList* WfAnchor::GetBSysList(int32_t) {
    return nullptr;
}

ScriptList* WfAnchor::GetProcList(int32_t) {
    return nullptr;
}

// Null when there is no list at this index; otherwise the list decides the answer.
VString* WfAnchor::GetSysScript(int32_t index, uint8_t code) {
    ScriptList* list = GetSysList(index);
    return list ? list->GetScript(code) : nullptr;
}

VString* WfAnchor::GetBSysScript(int32_t index, uint8_t code) {
    ScriptList* list = GetBSysList(index);
    return list ? list->GetScript(code) : nullptr;
}

VString* WfAnchor::GetProcScript(int32_t index, uint8_t code) {
    ScriptList* list = GetProcList(index);
    return list ? list->GetScript(code) : nullptr;
}

void WfAnchor::SetSysScript(int32_t index, uint8_t code, const char* text) {
    // Without a list at this index the call does nothing and reports nothing.
    if (ScriptList* list = GetSysList(index)) list->SetScript(code, text);
}

void WfAnchor::SetBSysScript(int32_t index, uint8_t code, const char* text) {
    if (ScriptList* list = GetBSysList(index)) list->SetScript(code, text);
}

void WfAnchor::SetProcScript(int32_t index, uint8_t code, const char* text) {
    if (ScriptList* list = GetProcList(index)) list->SetScript(code, text);
}

VString* WfAnchor::GetGeneralScripts() {
    return nullptr;
}

int32_t WfAnchor::ClearProcScripts() {
    const int32_t count = GetProcListCount();
    for (int32_t i = 0; i < count; ++i) {
        if (ScriptList* list = GetProcList(i)) list->RemoveAllScripts();
    }
    // The number of lists, null ones included, not the number of scripts removed. The lists
    // themselves stay in place.
    return count;
}

int32_t WfAnchor::TracksChildPaths() {
    return 0;
}

int32_t WfAnchor::StopsDependencyWalk() {
    // With 0, CollectDependents passes through this anchor to its targets instead of collecting
    // it.
    return 0;
}

// ------------------------------------------------------------ cycle times

void WfAnchor::ResetCycleTimes() {
    m_duration.Clear();
    m_startTime.Clear();
    m_endTime.Clear();
    // Deletes the own record, as the anchor owns it.
    SetOwnRecord(nullptr);
    m_contribution.reset();
    // A new record is put in place at once, because ContributeCycleTime does nothing without one.
    m_contribution = std::make_unique<CostNEffort>(nullptr);
}

void WfAnchor::BeginCycleTimes(uint8_t, WfAnchor* parent) {
    // The recalculation resets every anchor first; one that was not still
    // gets a record rather than nothing to write into.
    if (m_contribution == nullptr) m_contribution = std::make_unique<CostNEffort>(nullptr);
    m_contribution->ResetAndDetach();
    m_contribution->SetOwner(parent);
}

void WfAnchor::RecalculateCycleTimes(uint8_t) {}

void WfAnchor::ContributeCycleTime(uint8_t) {
    if (m_contribution == nullptr) return;
    m_contribution->AddToFlaggedSlots(m_duration, CycleTime(0));
}

void WfAnchor::GetStartTime(CycleTime& time) {
    time = m_startTime;
}

void WfAnchor::SetStartTime(const CycleTime& time) {
    // The end time is not worked out again here. After a new start GetEndTime still gives the old
    // end until SetDuration is called.
    m_startTime = time;
}

void WfAnchor::GetDuration(CycleTime& time) {
    time = m_duration;
}

void WfAnchor::GetEndTime(CycleTime& time) {
    time = m_endTime;
}

int32_t WfAnchor::SetDuration(const CycleTime& time) {
    m_duration = time;
    // Counts from the start time as it stands now, so the start has to be set before the duration.
    m_endTime = m_startTime.Add(m_duration, GetHoursPerDay());
    return 1;
}

void WfAnchor::GetPhaseStartTime(CycleTime& time, uint8_t, int32_t, uint8_t) {
    // The phase arguments are ignored: whichever phase is asked for, the start of the whole anchor
    // is the answer. GetPhaseEndTime does the same with the end.
    time = m_startTime;
}

void WfAnchor::GetPhaseEndTime(CycleTime& time, uint8_t, int32_t, uint8_t) {
    time = m_endTime;
}

void WfAnchor::RefreshLoopPhaseTimes() {}

void WfAnchor::MergeChildCycleTimes(CostNEffort*) {}

int32_t WfAnchor::GetLoopTotal(CycleTime& time, uint8_t) {
    time = CycleTime(0);
    return 1;
}

void WfAnchor::MergeContribution(CostNEffort* target, CostNEffort* child) {
    if (target == nullptr || child == nullptr) return;
    // The two groups of slots follow different rules: these are merged with kLonger, the summed
    // ones below with kAdd.
    target->MergeSlots(*child, CostNEffort::Merge::kLonger);
    target->MergeSummedSlots(*child, CostNEffort::Merge::kAdd);
    target->MergeFlags(*child);
}

// Differs from MergeContribution in two ways: the summed slots are merged with kLonger too, and
// the flags are not merged.
int32_t WfAnchor::MergeContributionLonger(CostNEffort* target, CostNEffort* child) {
    if (target != nullptr && child != nullptr) {
        target->MergeSlots(*child, CostNEffort::Merge::kLonger);
        target->MergeSummedSlots(*child, CostNEffort::Merge::kLonger);
    }
    // The answer is 2 even when a null argument meant that nothing was merged.
    return 2;
}

// ------------------------------------------------------------ plain operations

bool WfAnchor::CollectDependents(VOrdCollect& collection) {
    const int32_t before = collection.GetCount();
    // The starting anchor counts as visited from the outset, so a chain of links that leads back
    // to it ends there and it is not collected as its own dependent.
    std::vector<WfAnchor*> visited{this};
    CollectDependents(collection, visited);
    // Compared with the count on entry, since the collection may already hold items from the
    // caller.
    return collection.GetCount() > before;
}

// Walks the outgoing links depth first, with one visited list shared by all levels. Example: A
// links to B and then to C, B links to C, and only C stops the walk. From A the walk passes
// through B, adds C, and on returning to A skips the second link to C, so C is collected once.
void WfAnchor::CollectDependents(VOrdCollect& collection, std::vector<WfAnchor*>& visited) {
    WfBusProcess* process = GetProcess();
    if (process == nullptr) return;
    VOrdCollect links;
    process->GetOutgoingLinks(this, links);
    for (int32_t i = 0; i < links.GetCount(); ++i) {
        // Not checked at run time, so the collection must hold links only.
        auto* link = static_cast<WfLink*>(links.At(i));
        WfAnchor* target = link != nullptr ? link->GetToAnchor(1) : nullptr;
        if (target == nullptr) continue;
        if (std::find(visited.begin(), visited.end(), target) != visited.end()) continue;
        // Has to come before the recursion. Otherwise two anchors that link to each other and do
        // not stop the walk would call each other without end.
        visited.push_back(target);
        // A stopping anchor is collected and its own links are not followed; any other is followed
        // but not collected.
        if (target->StopsDependencyWalk()) {
            collection.Add(target);
        } else {
            target->CollectDependents(collection, visited);
        }
    }
}

int32_t WfAnchor::SetReturnMode(int16_t mode) {
    // A mode outside the range from kNoReturn to kReturnEnable is refused with 0, and the old mode
    // stays.
    if (mode < kNoReturn || mode > kReturnEnable) return 0;
    m_returnMode = mode;
    return 1;
}

namespace {

bool IsBlank(const char* text) {
    if (text == nullptr) return true;
    for (; *text != '\0'; ++text) {
        // Only the space counts as blank, so a text holding a tab is not blank. Null and the empty
        // text are.
        if (*text != ' ') return false;
    }
    return true;
}

}  // namespace

bool WfAnchor::IsNameBlank() {
    return IsBlank(GetDisplayText(1));
}

bool WfAnchor::IsShortNameBlank() const {
    return IsBlank(m_shortName.GetText());
}

// The working machine takes precedence while there is one. The queries above read m_machine
// directly, so a working machine does not change their answers.
FSM* WfAnchor::GetActiveMachine() const {
    return m_workingMachine != nullptr ? m_workingMachine.get() : m_machine.get();
}

void WfAnchor::SetMachine(FSM* machine) {
    // The anchor takes ownership, and reset deletes the machine held before. Without this test,
    // passing the current machine again would delete it and leave m_machine pointing at freed
    // memory. SetWorkingMachine and SetOwnRecord have the same test for the same reason.
    if (machine == m_machine.get()) return;
    m_machine.reset(machine);
}

void WfAnchor::SetWorkingMachine(FSM* machine) {
    if (machine == m_workingMachine.get()) return;
    m_workingMachine.reset(machine);
}

void WfAnchor::SetOwnRecord(CostNEffort* record) {
    if (record == m_ownRecord.get()) return;
    m_ownRecord.reset(record);
}

namespace {

// Whether a procedure header can take a plain "Sub name()" header instead:
// a Sub without parameters.
bool IsPlainSubHeader(const std::string& header) {
    size_t at = header.find_first_not_of(" \t");
    if (at == std::string::npos) return false;
    // The first word ends at a blank, a bracket or a line end; when none follows, it runs to the
    // end of the header.
    size_t end = header.find_first_of(" \t(\r\n", at);
    const std::string first =
        header.substr(at, end == std::string::npos ? std::string::npos : end - at);
    // Only the first word is compared, ignoring case, so "SUB x()" passes while "Public Sub x()"
    // and a Function do not.
    if (!EqualNoCase(first, "Sub", CaseRule::kAscii)) return false;
    const size_t open = header.find('(');
    if (open == std::string::npos) return true;
    const size_t close = header.find(')', open);
    if (close == std::string::npos) return false;
    // The first character after the opening bracket that is no blank must be the closing one. In
    // "Sub a( )" the brackets are at 5 and 7 and the search from 6 finds 7, so it passes; in "Sub
    // a(x)" it finds the x.
    return header.find_first_not_of(" \t", open + 1) == close;
}

}  // namespace

// Gives the first procedure of each script the name prefix_moment, where its header is a plain
// Sub. Returns 1 when no script had to be left as it was, else 0, and lists those left in kept if
// the caller passed one.
int32_t WfAnchor::NormaliseScriptNames(const char* prefix, std::vector<int32_t>* kept,
                                       BasicProcess* host) {
    const int32_t lists = GetProcListCount();
    if (lists <= 0) return 1;
    if (host == nullptr && GetProcess() != nullptr) host = GetProcess()->GetScriptHost();
    // Only a null prefix falls back to the short name; an empty one is used as it is.
    const std::string name = prefix != nullptr ? std::string(prefix) : GetShortName().Str();
    int32_t result = 1;
    for (int32_t list = 0; list < lists; ++list) {
        ScriptList* scripts = GetProcList(list);
        if (scripts == nullptr) continue;
        // New texts are gathered here and stored after the walk, so the list is not changed while
        // position still runs through it.
        std::vector<std::pair<uint8_t, std::string>> renamed;
        ScriptList::Position position = scripts->GetStartPosition();
        while (position != 0) {
            uint8_t code = 0;
            VString* text = scripts->GetNextScript(position, code);
            // An empty script is skipped without counting as kept, so it does not turn the result
            // to 0.
            if (text == nullptr || text->IsEmpty()) continue;
            VOrdCollect found;
            const std::string& body = text->Str();
            FindProcedures(host, body.c_str(), found);
            // Only the first procedure found is considered; later ones in the same script keep
            // their names.
            auto* first = found.GetCount() > 0 ? dynamic_cast<SubInfo*>(found.At(0)) : nullptr;
            // The bounds are tested before the cut: a negative offset would become a huge size_t,
            // and substr throws when the start lies past the end.
            const bool plain =
                first != nullptr && first->offset >= 0 && first->headerLength > 0 &&
                static_cast<size_t>(first->offset + first->headerLength) <= body.size() &&
                IsPlainSubHeader(body.substr(static_cast<size_t>(first->offset),
                                             static_cast<size_t>(first->headerLength)));
            VString moment;
            // The list index doubles as the code kind. An index outside kActs to kSchedules makes
            // GetCodeShortText answer 0, and the script is kept.
            if (plain && GetCodeShortText(list, code, moment) != 0 && !moment.IsEmpty()) {
                // Example: prefix "Ord", moment "Req", offset 0 and a header length of 11 covering
                // "Sub Old()" and its line end. The new text is "Sub Ord_Req()", a line end, and
                // the body from position 11 on.
                renamed.emplace_back(
                    code,
                    body.substr(0, static_cast<size_t>(first->offset)) + "Sub " + name + "_" +
                        moment.Str() + "()\r\n" +
                        body.substr(static_cast<size_t>(first->offset + first->headerLength)));
            } else {
                result = 0;
                // List and code packed into one number: list 1 with code 5 gives 261. A code is at
                // most 255, so dividing by 256 gives back the list and the remainder the code.
                if (kept != nullptr) kept->push_back(list * 256 + code);
            }
            // Must stay after the last use of first, which points to an item of this collection.
            found.DeleteAll();
        }
        for (const auto& [code, text] : renamed) scripts->SetScript(code, text.c_str());
    }
    return result;
}
