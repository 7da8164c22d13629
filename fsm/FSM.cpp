/*
 * Answers questions about a small built-in state machine with two acts, two states and two
 * statuses. The answers come from static tables shared by all instances: lookups go by code or
 * text, and the questions about which act leads where scan the transition table. An instance holds
 * only its variant, a current state and three cursors, one each for acts, states and statuses. A
 * First call rewinds its cursor and the matching Next calls move it on, so two walks over the same
 * table in one object disturb each other. Schedules, protocols and options have empty answers
 * here.
 */
#include "fsm/FSM.h"

#include <cstring>
#include <string>
#include <vector>

#include "foundation/TextCase.h"
#include "platform/Resources.h"

QUARVIN_IMPLEMENT_CLASS(FSM, VObject)

namespace {

// The built-in machine: four static tables shared by every FSM, ended by an
// entry with code 0. Only the label fields change, filled once from the
// string table at the first construction.

struct FsmSignalEntry {
    // The code identifies the entry and ends a scan when it is 0. A text can be asked for in three
    // forms: the fixed name, the built-in default label, and the label read from the string table.
    uint8_t code;
    char name[32];
    char label[32];
    char defaultLabel[32];
    int32_t labelId;
    int32_t flags[5];  // A to E
};

struct FsmStateEntry {
    // The state's code; the status beside it is the coarser grouping that GetStatusOfState and
    // GetStatesOfStatus work with.
    uint8_t code;
    uint8_t status;
    char name[32];
    char label[32];
    char defaultLabel[32];
    int32_t labelId;
    uint8_t acts[4];   // first act, automatic act, unused, unused
    int32_t flags[5];  // A to E
};

struct FsmStatusEntry {
    uint8_t code;
    char name[32];
    char label[32];
    char defaultLabel[32];
    int32_t labelId;
};

struct FsmTransition {
    uint8_t from;
    uint8_t act;
    uint8_t to;
};

// Indexes into the flags arrays. The same letter is read separately for acts and states: D in a
// state entry marks a final state, while D in a signal entry is only reported by IsActFlagD.
enum { kA = 0, kB = 1, kC = 2, kD = 3, kE = 4 };

// Neither act has flag A, so both count as plain, and both have flag E, which GetActsIntoState
// requires. A new act must go before the zero entry, and the literal counts and code lists further
// down must be extended with it.
FsmSignalEntry g_signals[] = {
    {FSM::kActIn, "S_IN", "", "In", FSM::kInLabelId, {0, 1, 1, 1, 1}},
    {FSM::kActOut, "S_OUT", "", "Out", FSM::kOutLabelId, {0, 0, 0, 0, 1}},
    {0, "", "", "", 0, {0, 0, 0, 0, 0}},
};

// Each state has a status of its own. Both carry flag B and so are principal states; only
// kUnderway has C, which opens the script acts, and only kClosed has D, which makes it final.
FsmStateEntry g_states[] = {
    {FSM::kUnderway,
     FSM::kStatusUnderway,
     "UNDERWAY",
     "",
     "Underway",
     FSM::kUnderwayLabelId,
     {FSM::kActIn, FSM::kActOut, 0, 0},
     {0, 1, 1, 0, 0}},
    {FSM::kClosed,
     FSM::kStatusClosed,
     "CLOSED",
     "",
     "Closed",
     FSM::kClosedLabelId,
     {FSM::kActOut, 0, 0, 0},
     {0, 1, 0, 1, 1}},
    {0, 0, "", "", "", 0, {0, 0, 0, 0}, {0, 0, 0, 0, 0}},
};

FsmStatusEntry g_statuses[] = {
    {FSM::kStatusUnderway, "UNDERWAY", "", "Underway", FSM::kUnderwayLabelId},
    {FSM::kStatusClosed, "CLOSED", "", "Closed", FSM::kClosedLabelId},
    {0, "", "", "", 0},
};

// Every scan looks at exactly these four transitions.
const FsmTransition g_transitions[4] = {
    {FSM::kStartState, FSM::kActIn, FSM::kUnderway},
    {FSM::kUnderway, FSM::kActIn, FSM::kUnderway},
    {FSM::kUnderway, FSM::kActOut, FSM::kClosed},
    {FSM::kClosed, FSM::kActIn, FSM::kUnderway},
};

const char kRelationText[] = "FSM";

// Cuts the text to 31 characters so that the terminator always fits: a 40-character text gives n =
// 31 and the zero goes to field[31].
void CopyLabel(char (&field)[32], int32_t id) {
    std::string text = pf::LoadString(id);
    size_t n = text.size() < sizeof(field) - 1 ? text.size() : sizeof(field) - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

void LoadLabelsOnce() {
    // The first signal's label stands for all six: once it holds text, later constructions skip
    // the loading. If the string table has no text for that id, the next construction loads again.
    if (g_signals[0].label[0] != '\0') return;
    // The loops run over the two real entries of each table and leave the end entry alone.
    for (int i = 0; i < 2; ++i) CopyLabel(g_signals[i].label, g_signals[i].labelId);
    for (int i = 0; i < 2; ++i) CopyLabel(g_states[i].label, g_states[i].labelId);
    for (int i = 0; i < 2; ++i) CopyLabel(g_statuses[i].label, g_statuses[i].labelId);
}

// Picks the text form: 1 is the name, 2 the default label, 3 the string-table label. Another kind
// gives null, so callers that compare the result must check the kind first. The pointer leads into
// the shared table and must not be freed.
template <class Entry>
const char* TextOf(const Entry& e, int32_t kind) {
    switch (kind) {
        case 1:
            return e.name;
        case 2:
            return e.defaultLabel;
        case 3:
            return e.label;
        default:
            return nullptr;
    }
}

// The exact, case-sensitive search of FindAct and FindState.
template <class Entry>
uint8_t FindIn(const Entry* table, const char* text, int32_t kind) {
    // A null text finds nothing and never reaches strcmp.
    if (text == nullptr) return 0;
    for (const Entry* e = table; e->code != 0; ++e) {
        // Kind 0 tries all three forms of one entry before moving to the next, so table order
        // decides between entries. Searching the signals for "S_OUT" with kind 1 or 0 answers
        // kActOut; with kind 2 it is compared with "In" and "Out" and gives 0.
        if ((kind == 1 || kind == 0) && std::strcmp(e->name, text) == 0) return e->code;
        if ((kind == 2 || kind == 0) && std::strcmp(e->defaultLabel, text) == 0) return e->code;
        if ((kind == 3 || kind == 0) && std::strcmp(e->label, text) == 0) return e->code;
    }
    return 0;
}

template <class Entry>
const Entry* EntryOf(const Entry* table, uint8_t code) {
    // Code 0 marks the table's end and never names an entry.
    if (code == 0) return nullptr;
    for (const Entry* e = table; e->code != 0; ++e) {
        if (e->code == code) return e;
    }
    return nullptr;
}

// Next of an enumeration: the entry at the cursor, which advances unless the
// end was reached.
template <class Entry>
const Entry* Step(const Entry* table, uint16_t& cursor) {
    const Entry& e = table[cursor];
    // At the end the cursor stays where it is, so further calls keep answering null until a First
    // call rewinds it.
    if (e.code == 0) return nullptr;
    ++cursor;
    return &e;
}

const FsmSignalEntry* Signal(uint8_t act) {
    return EntryOf(g_signals, act);
}
const FsmStateEntry* StateEntry(uint8_t state) {
    return EntryOf(g_states, state);
}

// Builds a null-terminated list around one text. If the text itself is null, the list reads as
// empty. Only the array is new; the text stays in its table.
TextList SingleText(const char* text) {
    TextList list(new const char*[2]);
    list[0] = text;
    list[1] = nullptr;
    return list;
}

}  // namespace

FSM::FSM() {
    m_variant = 1;
    // The tables must have their labels before a caller asks for texts of kind 3.
    LoadLabelsOnce();
    m_actCursor = 0;
    m_stateCursor = 0;
    m_statusCursor = 0;
    // Not virtual here: a derived form resets its own walk when it is ready.
    m_currentState = 0;
}

FSM::~FSM() = default;

int32_t FSM::Free() {
    delete this;
    return 1;
}

StorageSeq* FSM::Store(StorageSeq* seq) {
    return seq;
}
int32_t FSM::Load(StorageSeq*) {
    return 1;
}

// ---------------------------------------------------------------- header

void FSM::SetType(int32_t) {}
void FSM::SetProtocol(uint8_t) {}
void FSM::SetVariant(int32_t variant) {
    m_variant = variant;
}
int32_t FSM::GetType() {
    return 0;
}
uint8_t FSM::GetProtocol() {
    return 0;
}
int32_t FSM::GetVariant() {
    return m_variant;
}

// ---------------------------------------------------------------- statuses

uint16_t FSM::GetStatusCount() {
    // A literal that has to agree with the entries of g_statuses before the end entry; GetActCount
    // and GetStateCount depend on their tables in the same way.
    return 2;
}

const char* FSM::FirstStatusText(int32_t kind) {
    m_statusCursor = 0;
    return NextStatusText(kind);
}

// Shares its cursor with NextStatus, so mixing the two skips entries. With an unknown kind the
// cursor still advances and the answer is null, which then does not mean the end.
const char* FSM::NextStatusText(int32_t kind) {
    const FsmStatusEntry* e = Step(g_statuses, m_statusCursor);
    return e ? TextOf(*e, kind) : nullptr;
}

uint8_t FSM::FirstStatus() {
    m_statusCursor = 0;
    return NextStatus();
}

uint8_t FSM::NextStatus() {
    const FsmStatusEntry* e = Step(g_statuses, m_statusCursor);
    return e ? e->code : 0;
}

const char* FSM::GetStatusText(uint8_t status, int32_t kind) {
    const FsmStatusEntry* e = EntryOf(g_statuses, status);
    return e ? TextOf(*e, kind) : nullptr;
}

uint8_t FSM::GetStatusOfState(uint8_t state) {
    const FsmStateEntry* e = StateEntry(state);
    return e ? e->status : 0;
}

uint8_t FSM::FindStatus(const char* text, int32_t kind) {
    // Unlike FindAct and FindState, this search has no kind 0. The range check also keeps TextOf
    // from handing a null to strcmp.
    if (text == nullptr || kind < 1 || kind > 3) return 0;
    for (const FsmStatusEntry* e = g_statuses; e->code != 0; ++e) {
        if (std::strcmp(TextOf(*e, kind), text) == 0) return e->code;
    }
    return 0;
}

uint8_t FSM::FindStatusOfAct(uint8_t) {
    return kStatusUnderway;
}

// Goes from text to act to status. A text that names no act gives 0, although FindStatusOfAct
// itself answers kStatusUnderway for whatever code it gets.
uint8_t FSM::FindStatusOfActText(const char* text, int32_t kind) {
    uint8_t act = FindAct(text, kind);
    return act == 0 ? 0 : FindStatusOfAct(act);
}

uint8_t FSM::FindStatusOfActAlt(uint8_t) {
    return kStatusUnderway;
}

uint8_t FSM::FindStatusOfActTextAlt(const char* text, int32_t kind) {
    uint8_t act = FindAct(text, kind);
    return act == 0 ? 0 : FindStatusOfActAlt(act);
}

// The four phases from preparation to acceptance all fall into the one status kStatusUnderway;
// only closing has a status of its own.
uint8_t FSM::GetPreparationStatus() {
    return kStatusUnderway;
}
uint8_t FSM::GetNegotiationStatus() {
    return kStatusUnderway;
}
uint8_t FSM::GetPerformanceStatus() {
    return kStatusUnderway;
}
uint8_t FSM::GetAcceptanceStatus() {
    return kStatusUnderway;
}
uint8_t FSM::GetClosedStatus() {
    return kStatusClosed;
}

CodeList FSM::GetStatuses(uint16_t& count) {
    return MakeCodeList(std::vector<uint8_t>{kStatusUnderway, kStatusClosed}, count);
}

// Collects states in table order: kStatusClosed gives just kClosed, and an unknown status gives no
// states.
CodeList FSM::GetStatesOfStatus(uint8_t status, uint16_t& count) {
    std::vector<uint8_t> states;
    for (const FsmStateEntry* e = g_states; e->code != 0; ++e) {
        if (e->status == status) states.push_back(e->code);
    }
    return MakeCodeList(states, count);
}

// A moment is a code plus isState, which tells whether the code is an act (0) or a state, since
// the two are looked up in different tables. Here each status ends with the act kActOut and starts
// with kActIn, whichever status is asked about.
void FSM::GetStatusEndMoment(uint8_t, uint16_t& byName, uint8_t& code, int32_t& isState) {
    code = kActOut;
    isState = 0;
    byName = 0;
}

void FSM::GetStatusStartMoment(uint8_t, uint16_t& byName, uint8_t& code, int32_t& isState) {
    code = kActIn;
    isState = 0;
    byName = 0;
}

// ---------------------------------------------------------------- acts

uint16_t FSM::GetActCount() {
    return 2;
}

const char* FSM::FirstActText(int32_t kind) {
    m_actCursor = 0;
    return NextActText(kind);
}

const char* FSM::NextActText(int32_t kind) {
    const FsmSignalEntry* e = Step(g_signals, m_actCursor);
    return e ? TextOf(*e, kind) : nullptr;
}

uint8_t FSM::FirstAct() {
    m_actCursor = 0;
    return NextAct();
}

uint8_t FSM::NextAct() {
    const FsmSignalEntry* e = Step(g_signals, m_actCursor);
    return e ? e->code : 0;
}

uint8_t FSM::GetStartAct() {
    return 0;
}
uint8_t FSM::GetSystemAct2() {
    return 0;
}
uint8_t FSM::GetSystemAct3(int32_t) {
    return 0;
}
uint8_t FSM::GetSystemAct4() {
    return 0;
}
uint8_t FSM::GetSystemAct5() {
    return 0;
}
uint8_t FSM::GetSystemAct6() {
    return 0;
}
uint8_t FSM::GetSystemAct7(int32_t) {
    return 0;
}

const char* FSM::GetActText(uint8_t act, int32_t kind) {
    const FsmSignalEntry* e = Signal(act);
    return e ? TextOf(*e, kind) : nullptr;
}

uint8_t FSM::FindAct(const char* text, int32_t kind) {
    return FindIn(g_signals, text, kind);
}

CodeList FSM::GetActs(uint16_t& count) {
    return MakeCodeList(std::vector<uint8_t>{kActIn, kActOut}, count);
}

namespace {
// The act of each transition from the state that passes the test, in
// transition order.
template <class Test>
std::vector<uint8_t> ActsFrom(uint8_t state, Test test) {
    std::vector<uint8_t> acts;
    for (const FsmTransition& t : g_transitions) {
        // Transitions are matched by their from state, so kUnderway yields kActIn and then
        // kActOut, while kClosed yields only kActIn. An act would be listed twice if two
        // transitions from one state used it.
        if (t.from == state && test(t.act)) acts.push_back(t.act);
    }
    return acts;
}
// Reduces a flag to 0 or 1 and lets the caller choose the answer for a code that has no entry.
// Questions about A pass 1, so unknown acts count as marked; the other flags pass 0.
int32_t Flag(uint8_t act, int flag, int32_t unknown) {
    const FsmSignalEntry* e = Signal(act);
    return e ? (e->flags[flag] != 0 ? 1 : 0) : unknown;
}
int32_t StateFlag(uint8_t state, int flag, int32_t unknown) {
    const FsmStateEntry* e = StateEntry(state);
    return e ? (e->flags[flag] != 0 ? 1 : 0) : unknown;
}
}  // namespace

CodeList FSM::GetPlainActsOfState(uint8_t state, uint16_t& count) {
    // Takes the acts without flag A, and GetMarkedActsOfState takes the rest, so together they
    // cover GetActsOfState. With the present table this list holds everything and the marked one
    // is empty.
    return MakeCodeList(ActsFrom(state, [](uint8_t a) { return Flag(a, kA, 1) == 0; }), count);
}

CodeList FSM::GetMarkedActsOfState(uint8_t state, uint16_t& count) {
    return MakeCodeList(ActsFrom(state, [](uint8_t a) { return Flag(a, kA, 1) != 0; }), count);
}

CodeList FSM::GetActsOfState(uint8_t state, uint16_t& count) {
    return MakeCodeList(ActsFrom(state, [](uint8_t) { return true; }), count);
}

CodeList FSM::GetActsIntoState(uint8_t state, uint16_t& count) {
    std::vector<uint8_t> acts;
    for (const FsmTransition& t : g_transitions) {
        // Skips transitions that stay in the same state and acts without flag E. For kUnderway the
        // start transition adds kActIn, the loop from kUnderway to itself is skipped, and the one
        // from kClosed brings kActIn again, which the check below drops. The result is kActIn
        // alone.
        if (t.to != state || t.from == state || Flag(t.act, kE, 0) == 0) continue;
        bool taken = false;
        for (uint8_t a : acts) taken = taken || a == t.act;
        if (!taken) acts.push_back(t.act);
    }
    return MakeCodeList(acts, count);
}

CodeList FSM::GetActsOfKind(int32_t kind, uint16_t& count) {
    if (kind == 1) return GetActs(count);
    // No list is built on this path, so the count has to be zeroed by hand.
    count = 0;
    return nullptr;
}

TextList FSM::GetMarkedActTexts(int32_t kind) {
    std::vector<const char*> texts;
    for (const FsmSignalEntry* e = g_signals; e->code != 0; ++e) {
        if (e->flags[kA] != 0) texts.push_back(TextOf(*e, kind));
    }
    // One place more than the texts, for the closing null. No built-in act has flag A, so the list
    // holds only that null.
    TextList list(new const char*[texts.size() + 1]);
    for (size_t i = 0; i < texts.size(); ++i) list[i] = texts[i];
    list[texts.size()] = nullptr;
    return list;
}

// Ignores the status and lists the text of kActOut, the act that GetStatusEndMoment reports; the
// Alt form does the same with kActIn, the start act.
TextList FSM::GetStatusMemberTexts(uint8_t, int32_t kind) {
    return SingleText(GetActText(kActOut, kind));
}

TextList FSM::GetStatusMemberTextsAlt(uint8_t, int32_t kind) {
    return SingleText(GetActText(kActIn, kind));
}

uint8_t FSM::GetStateFirstAct(uint8_t state) {
    const FsmStateEntry* e = StateEntry(state);
    return e ? e->acts[0] : 0;
}

uint8_t FSM::GetStateAutoAct(uint8_t state) {
    const FsmStateEntry* e = StateEntry(state);
    return e ? e->acts[1] : 0;
}

CodeList FSM::GetAutoActs(uint16_t& count) {
    // The states need a count of their own, because count belongs to the acts that are returned.
    uint16_t principalCount = 0;
    CodeList principal = GetPrincipalStates(principalCount);
    count = 0;
    if (!principal) return nullptr;
    std::vector<uint8_t> acts;
    for (uint16_t i = 0; i < principalCount; ++i) {
        // Both states are principal, but only kUnderway has an automatic act, so the result is
        // kActOut alone.
        uint8_t act = GetStateAutoAct(principal[i]);
        if (act != 0) acts.push_back(act);
    }
    return MakeCodeList(acts, count);
}

uint8_t FSM::GetStateScriptActA(uint8_t state) {
    // Flag C decides whether the first act is offered: kUnderway gives kActIn, while kClosed lacks
    // the flag and gives 0 although it has a first act.
    return StateFlag(state, kC, 0) ? GetStateFirstAct(state) : 0;
}

uint8_t FSM::GetStateScriptActB(uint8_t state) {
    return StateFlag(state, kC, 0) ? GetStateFirstAct(state) : 0;
}

uint8_t FSM::GetStateAttribute(uint8_t) {
    return 0;
}
uint8_t FSM::GetNextAutoAct(uint8_t state) {
    return GetStateAutoAct(state);
}
int32_t FSM::GetActCategory(uint8_t) {
    return 4;
}

// ---------------------------------------------------------------- act groups

uint16_t FSM::GetActGroupCount() {
    // Each act forms a group of its own with the same code, so the group operations pass straight
    // on to the act operations. They also share the act cursor: a walk over groups disturbs a
    // running walk over acts.
    return GetActCount();
}
const char* FSM::FirstActGroupText(int32_t kind) {
    return FirstActText(kind);
}
const char* FSM::NextActGroupText(int32_t kind) {
    return NextActText(kind);
}
uint8_t FSM::FirstActGroup() {
    return FirstAct();
}
uint8_t FSM::NextActGroup() {
    return NextAct();
}
const char* FSM::GetActGroupText(uint8_t group, int32_t kind) {
    return GetActText(group, kind);
}
uint8_t FSM::FindActGroup(const char* text, int32_t kind) {
    return FindAct(text, kind);
}

CodeList FSM::GetActsOfGroup(uint8_t group, uint16_t& count) {
    // The code is not looked up, so an unknown group comes back as its own single member.
    return MakeCodeList(std::vector<uint8_t>{group}, count);
}

uint8_t FSM::GetGroupOfAct(uint8_t act) {
    return act;
}

CodeList FSM::GetActGroupsOfState(uint8_t state, uint16_t& count) {
    return GetActsOfState(state, count);
}

int32_t FSM::GetActGroupCategory(uint8_t group) {
    return GetActCategory(group);
}
int32_t FSM::SetActGroupEnabled(uint8_t, int32_t) {
    return 1;
}
int32_t FSM::IsActGroupEnabled(uint8_t) {
    return 1;
}

// ---------------------------------------------------------------- states

uint16_t FSM::GetStateCount() {
    return 2;
}

const char* FSM::FirstStateText(int32_t kind) {
    m_stateCursor = 0;
    return NextStateText(kind);
}

const char* FSM::NextStateText(int32_t kind) {
    const FsmStateEntry* e = Step(g_states, m_stateCursor);
    return e ? TextOf(*e, kind) : nullptr;
}

uint8_t FSM::FirstState() {
    m_stateCursor = 0;
    return NextState();
}

uint8_t FSM::NextState() {
    const FsmStateEntry* e = Step(g_states, m_stateCursor);
    return e ? e->code : 0;
}

const char* FSM::GetStateText(uint8_t state, int32_t kind) {
    const FsmStateEntry* e = StateEntry(state);
    return e ? TextOf(*e, kind) : nullptr;
}

uint8_t FSM::FindState(const char* text, int32_t kind) {
    return FindIn(g_states, text, kind);
}

CodeList FSM::GetStates(uint16_t& count) {
    return MakeCodeList(std::vector<uint8_t>{kUnderway, kClosed}, count);
}

// Lists the states an act can start from, in transition order. For kActIn these are kStartState,
// kUnderway and kClosed, so the answer can contain the start state, which has no entry in g_states
// and is missing from GetStates.
CodeList FSM::GetStatesOfAct(uint8_t act, uint16_t& count) {
    std::vector<uint8_t> states;
    for (const FsmTransition& t : g_transitions) {
        if (t.act == act) states.push_back(t.from);
    }
    return MakeCodeList(states, count);
}

CodeList FSM::GetStatesOfActGroup(uint8_t group, uint16_t& count) {
    return GetStatesOfAct(group, count);
}

// Needs no starting state because each act leads to the same state from everywhere: kActIn to
// kUnderway, kActOut to kClosed. The first match would no longer be enough if a new transition
// broke that.
uint8_t FSM::GetTargetState(uint8_t act) {
    for (const FsmTransition& t : g_transitions) {
        if (t.act == act) return t.to;
    }
    return 0;
}

CodeList FSM::GetPrincipalStates(uint16_t& count) {
    std::vector<uint8_t> states;
    for (const FsmStateEntry* e = g_states; e->code != 0; ++e) {
        // Flag B marks a principal state; GetAutoActs builds on this list.
        if (e->flags[kB] != 0) states.push_back(e->code);
    }
    return MakeCodeList(states, count);
}

// ---------------------------------------------------------------- relations

CodeList FSM::GetRelatedStates(int32_t kind, uint16_t& count) {
    if (kind == 1) return GetStates(count);
    count = 0;
    return nullptr;
}

uint16_t FSM::GetRelationCount(int32_t) {
    return 1;
}
// There is a single relation, with code 1 and text "FSM", and it exists only under key 0. The Next
// operations therefore end the walk at once and need no cursor.
const char* FSM::FirstRelationText(int32_t key, int32_t) {
    return key == 0 ? kRelationText : nullptr;
}
const char* FSM::NextRelationText(int32_t, int32_t) {
    return nullptr;
}
uint8_t FSM::FirstRelation(int32_t key) {
    return key == 0 ? 1 : 0;
}
uint8_t FSM::NextRelation(int32_t) {
    return 0;
}

const char* FSM::GetRelationText(uint8_t relation, int32_t kind) {
    return relation == 1 && kind >= 1 && kind <= 3 ? kRelationText : nullptr;
}

uint8_t FSM::FindRelation(const char* text, int32_t) {
    // Ignores ASCII case, unlike the act and state searches: "fsm" finds relation 1, while "s_in"
    // finds no act.
    return text != nullptr && EqualNoCase(text, kRelationText, CaseRule::kAscii) ? 1 : 0;
}

CodeList FSM::GetRelations(int32_t key, uint16_t& count) {
    if (key == 0) return MakeCodeList(std::vector<uint8_t>{1}, count);
    count = 0;
    return nullptr;
}

uint8_t FSM::GetRelationTotal() {
    return 1;
}
uint8_t FSM::RelationTestA(uint8_t) {
    return 1;
}
uint8_t FSM::RelationTestB(uint8_t) {
    return 1;
}

// ---------------------------------------------------------------- schedules

uint16_t FSM::GetScheduleCount() {
    // There are no schedules, so counts and codes are 0 and texts and lists are null. A loop that
    // starts with a First call ends immediately. Protocols and options follow the same pattern.
    return 0;
}
const char* FSM::FirstScheduleText(int32_t) {
    return nullptr;
}
const char* FSM::NextScheduleText(int32_t) {
    return nullptr;
}
uint8_t FSM::FirstSchedule() {
    return 0;
}
uint8_t FSM::NextSchedule() {
    return 0;
}
const char* FSM::GetScheduleText(uint8_t, int32_t) {
    return nullptr;
}
uint8_t FSM::FindSchedule(const char*, int32_t) {
    return 0;
}
CodeList FSM::GetSchedules(uint16_t& count) {
    count = 0;
    return nullptr;
}

// ---------------------------------------------------------------- protocols

uint16_t FSM::GetProtocolCount() {
    return 0;
}
uint8_t FSM::FirstProtocol() {
    return 0;
}
uint8_t FSM::NextProtocol() {
    return 0;
}
uint8_t FSM::FindProtocol(const char*, int32_t) {
    return 0;
}
const char* FSM::GetProtocolText(uint8_t, int32_t) {
    return nullptr;
}
CodeList FSM::GetProtocols(uint16_t& count) {
    count = 0;
    return nullptr;
}

// ---------------------------------------------------------------- options

uint16_t FSM::GetOptionCount() {
    return 0;
}
const char* FSM::FirstOptionText(int32_t) {
    return nullptr;
}
const char* FSM::NextOptionText(int32_t) {
    return nullptr;
}
int32_t FSM::FirstOption() {
    return 0;
}
int32_t FSM::NextOption() {
    return 0;
}
int32_t FSM::FindOption(const char*, int32_t) {
    return 0;
}
const char* FSM::GetOptionText(int32_t, int32_t) {
    return nullptr;
}
OptionList FSM::GetOptions(uint16_t& count) {
    count = 0;
    return nullptr;
}
void FSM::SetOption(int32_t, int32_t) {}
// Each option reads as set, and SetOption has no effect on that.
int32_t FSM::IsOptionSet(int32_t) {
    return 1;
}

// ---------------------------------------------------------------- conversion

uint8_t FSM::ConvertCode1(FSM&, uint8_t code) {
    return code;
}
uint8_t FSM::ConvertCode2(FSM&, uint8_t code) {
    return code;
}
uint8_t FSM::ConvertCode3(FSM&, uint8_t code) {
    return code;
}
uint8_t FSM::ConvertCode4(FSM&, uint8_t code) {
    return code;
}

// ---------------------------------------------------------------- code tables

uint8_t FSM::GetActId(uint16_t) {
    return 0;
}
uint16_t FSM::GetActIndex(uint8_t) {
    return 0;
}
uint8_t FSM::GetActGroupId(uint16_t) {
    return 0;
}
uint16_t FSM::GetActGroupIndex(uint8_t) {
    return 0;
}
uint8_t FSM::GetStateId(uint16_t) {
    return 0;
}
uint16_t FSM::GetStateIndex(uint8_t) {
    return 0;
}
uint8_t FSM::GetScheduleId(uint16_t) {
    return 0;
}
uint16_t FSM::GetScheduleIndex(uint8_t) {
    return 0;
}
uint16_t FSM::GetCodeIndex(uint16_t, int32_t& kind) {
    kind = 0;
    return 0;
}
uint8_t FSM::GetIdOfCode(uint16_t, int32_t& kind) {
    kind = 0;
    return 0;
}
uint16_t FSM::GetCodeOfId(uint8_t, int32_t) {
    return 0;
}
uint8_t FSM::GetStatusAt(int32_t) {
    return 0;
}
uint8_t FSM::GetStatusIndex(uint8_t) {
    return 0;
}

// ---------------------------------------------------------------- flags and tests

int32_t FSM::IsMarkedText(const char* text, int32_t kind) {
    // Acts are searched before states, so a text that fits both is judged as an act. "S_IN" with
    // kind 1 finds kActIn, whose flag A is 0, and answers 0. A null text finds neither and counts
    // as marked.
    if (uint8_t act = FindAct(text, kind)) return IsActMarked(act);
    if (uint8_t state = FindState(text, kind)) return IsStateMarked(state);
    // A text that names no moment of the built-in machine counts as marked.
    return 1;
}

int32_t FSM::IsActMarked(uint8_t act) {
    return Flag(act, kA, 1);
}
int32_t FSM::IsStateMarked(uint8_t state) {
    return StateFlag(state, kA, 1);
}

// Only the transition table decides: kActOut is allowed in kUnderway but not in kClosed, where
// kActIn is the only way on.
int32_t FSM::IsActAllowed(uint8_t state, uint8_t act) {
    for (const FsmTransition& t : g_transitions) {
        if (t.from == state && t.act == act) return 1;
    }
    return 0;
}

int32_t FSM::ActLeadsToFinal(uint8_t act) {
    for (const FsmTransition& t : g_transitions) {
        // Follows the act to its target and tests flag D there: kActOut reaches kClosed and gives
        // 1, kActIn reaches only kUnderway and gives 0.
        if (t.act == act && IsFinalState(t.to)) return 1;
    }
    return 0;
}

int32_t FSM::IsFinalState(uint8_t state) {
    return StateFlag(state, kD, 0);
}

// The code alone is ambiguous, so isState selects the table: 0 asks about an act's targets,
// anything else about the state itself.
int32_t FSM::IsFinalMoment(int32_t isState, uint8_t code) {
    return isState == 0 ? ActLeadsToFinal(code) : IsFinalState(code);
}

int32_t FSM::IsActFlagB(uint8_t act) {
    return Flag(act, kB, 0);
}
int32_t FSM::IsActFlagC(uint8_t act) {
    return Flag(act, kC, 0);
}
int32_t FSM::IsActFlagD(uint8_t act) {
    return Flag(act, kD, 0);
}
int32_t FSM::IsStateFlagE(uint8_t state) {
    return StateFlag(state, kE, 0);
}
int32_t FSM::IsActFlagE(uint8_t act) {
    return Flag(act, kE, 0);
}
int32_t FSM::IsActFlagE2(uint8_t act) {
    return Flag(act, kE, 0);
}
int32_t FSM::IsActSelectable(uint8_t) {
    return 0;
}
int32_t FSM::HasSelectableAct(uint8_t) {
    return 0;
}
int32_t FSM::TestCodeA(uint8_t) {
    return 0;
}
// Tests only for a non-zero code and does not look in the table, so unknown codes pass as well.
// TestCodeB and IsStableState work the same way.
int32_t FSM::IsActCode(uint8_t code) {
    return code != 0 ? 1 : 0;
}
int32_t FSM::TestCodeB(uint8_t code) {
    return code != 0 ? 1 : 0;
}
int32_t FSM::IsStableState(uint8_t state) {
    return state != 0 ? 1 : 0;
}
int32_t FSM::TestCodeC(uint8_t code) {
    return code == 1 ? 1 : 0;
}

// ---------------------------------------------------------------- the walk

uint16_t FSM::CheckMoment(uint8_t, int32_t, uint8_t) {
    return 0;
}

// Fills two parallel arrays, where isState[i] tells how to read codes[i]. The built-in tables give
// kUnderway, kActIn, kClosed, kActOut with the flags 1, 0, 1, 0 and a count of 4. The first
// argument has no influence.
void FSM::GetWalkSequence(uint8_t, CodeList& codes, FlagList& isState, uint16_t& count) {
    // Every state followed by the acts that lead into it, each act once.
    std::vector<uint8_t> c;
    std::vector<int32_t> f;
    for (const FsmStateEntry* e = g_states; e->code != 0; ++e) {
        c.push_back(e->code);
        f.push_back(1);
        uint16_t n = 0;
        CodeList into = GetActsIntoState(e->code, n);
        for (uint16_t i = 0; i < n; ++i) {
            bool listed = false;
            // Compares with listed acts only (f[j] == 0), because a state may have the same number
            // as an act and would otherwise hide it.
            for (size_t j = 0; j < c.size(); ++j) listed = listed || (f[j] == 0 && c[j] == into[i]);
            if (listed) continue;
            c.push_back(into[i]);
            f.push_back(0);
        }
    }
    count = static_cast<uint16_t>(c.size());
    // Replaces whatever the caller's lists held before.
    codes.reset(new uint8_t[c.size()]);
    isState.reset(new int32_t[c.size()]);
    for (size_t i = 0; i < c.size(); ++i) {
        codes[i] = c[i];
        isState[i] = f[i];
    }
}

void FSM::GetSystemActs(CodeList& codes, FlagList& isState, uint16_t& count) {
    // Empties both lists as well as the count, so no earlier result stays behind with a count of
    // 0.
    codes.reset();
    isState.reset();
    count = 0;
}

uint8_t FSM::MapMoment(uint8_t code, uint8_t) {
    return code;
}
void FSM::Reset() {
    m_currentState = 0;
}

CodeList FSM::GetCurrentChoices(uint8_t, uint16_t& count) {
    count = 0;
    return nullptr;
}

uint8_t FSM::GetCurrentState() {
    return m_currentState;
}
// Ignores the act and applies no transition; it reports the current state, which the constructor
// and Reset set to 0.
uint8_t FSM::Fire(uint8_t) {
    return m_currentState;
}
