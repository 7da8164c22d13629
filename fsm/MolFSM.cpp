/*
 * Gives a process component its state machine: fixed tables hold the states, statuses, act
 * templates and transitions, and the constructor lays the component's methods and events over the
 * templates as act codes. A question about an act either finds its entry in m_acts, for name and
 * flags, or rounds its code down to the template code and searches the transitions. Questions
 * about a state start from the fixed tables and turn a template code into real acts where an act
 * is wanted. Each First and Next family moves one cursor per table, shared by its text and code
 * forms, so two walks over one table cannot be interleaved.
 */
#include "fsm/MolFSM.h"

#include <cstring>
#include <string>

#include "foundation/TextCase.h"
#include "fsm/MolInterface.h"
#include "platform/Resources.h"

QUARVIN_IMPLEMENT_CLASS(MolFSM, FSM)

namespace {

using Entry = MolFSM::MolActEntry;

// The act templates, one per (kind, type), with their flags A to E.
const Entry kTemplates[] = {
    {MolFSM::kStartMethods, MolFSM::kMethodKind, 1, 0, 1, 1, 1, 1, nullptr},
    {MolFSM::kCancelMethods, MolFSM::kMethodKind, 2, 1, 0, 0, 0, 1, nullptr},
    {MolFSM::kOtherMethods, MolFSM::kMethodKind, 3, 0, 0, 0, 0, 0, nullptr},
    {MolFSM::kDoneEvents, MolFSM::kEventKind, 1, 0, 0, 0, 1, 0, nullptr},
    {MolFSM::kOtherEvents, MolFSM::kEventKind, 2, 0, 0, 0, 0, 0, nullptr},
    {MolFSM::kMoreEvents, MolFSM::kEventKind, 3, 0, 0, 0, 0, 0, nullptr},
};

// One state of the machine. The label stays empty until LoadLabelsOnce fills it from labelId.
// firstAct and autoAct hold a template code, or 0 for none, because the real act codes depend on
// the members of the component at hand; FirstActOf makes the step from one to the other.
struct StateEntry {
    uint8_t code;
    uint8_t status;
    char name[32];
    char label[32];
    char defaultLabel[32];
    int32_t labelId;
    uint8_t firstAct;  // a template code
    uint8_t autoAct;   // a template code
    int32_t flags[5];  // A to E
};

// One status. The fields name, label and defaultLabel must be called the same as in StateEntry,
// since TextOfKind serves both tables.
struct StatusEntry {
    uint8_t code;
    char name[32];
    char label[32];
    char defaultLabel[32];
    int32_t labelId;
};

// One allowed step. State 1 stands only on the from side and has no StateEntry, so lookups by
// state treat it as unknown although acts can start there.
struct Transition {
    uint8_t from;
    uint8_t act;  // a template code
    uint8_t to;
};

// Positions in StateEntry::flags and in the array built by EntryFlag; all of them have to keep the
// same order.
enum { kA = 0, kB = 1, kC = 2, kD = 3, kE = 4 };

// Only the label fields change, once, when the first machine is built.
StateEntry g_states[] = {
    {FSM::kUnderway,
     FSM::kStatusUnderway,
     "UNDERWAY",
     "",
     "Underway",
     MolFSM::kUnderwayLabelId,
     MolFSM::kStartMethods,
     MolFSM::kDoneEvents,
     {0, 1, 1, 0, 0}},
    {FSM::kClosed,
     FSM::kStatusClosed,
     "CLOSED",
     "",
     "Closed",
     MolFSM::kClosedLabelId,
     MolFSM::kDoneEvents,
     0,
     {0, 1, 0, 1, 1}},
    {MolFSM::kCanceled,
     FSM::kStatusClosed,
     "CANCELED",
     "",
     "Canceled",
     MolFSM::kCanceledLabelId,
     0,
     0,
     {1, 0, 0, 0, 1}},
};

// States 3 and 4 both point at the closed status, which is why two rows are enough for three
// states.
StatusEntry g_statuses[] = {
    {FSM::kStatusUnderway, "UNDERWAY", "", "Underway", MolFSM::kUnderwayLabelId},
    {FSM::kStatusClosed, "CLOSED", "", "Closed", MolFSM::kClosedLabelId},
};

// A type-1 method starts the component and restarts it from any state; a
// type-2 method cancels it while it is under way; a type-1 event closes it
// while it is under way; the other templates leave the state as it is and
// are not possible before the start.
const Transition g_transitions[] = {
    {1, 40, 2},  {2, 40, 2},  {2, 60, 4}, {2, 80, 2},  {2, 100, 3},
    {2, 120, 2}, {2, 140, 2}, {3, 40, 2}, {3, 80, 3},  {3, 140, 3},
    {3, 120, 3}, {4, 40, 2},  {4, 80, 4}, {4, 140, 4}, {4, 120, 4},
};

// Taken from the table, so the First and Next walks follow by themselves when a row is added.
constexpr uint16_t kStateCount = sizeof(g_states) / sizeof(g_states[0]);
constexpr uint16_t kStatusCount = sizeof(g_statuses) / sizeof(g_statuses[0]);

// Cuts the text to the 31 bytes that leave room for the terminator: a text of 40 bytes keeps its
// first 31 and field[31] becomes the zero.
void CopyLabel(char (&field)[32], int32_t id) {
    std::string text = pf::LoadString(id);
    size_t n = text.size() < sizeof(field) - 1 ? text.size() : sizeof(field) - 1;
    std::memcpy(field, text.data(), n);
    field[n] = '\0';
}

// Fills the labels shared by all machines. The first state's label doubles as the mark that this
// has been done, so a first string that loads empty makes the next machine load them again.
void LoadLabelsOnce() {
    if (g_states[0].label[0] != '\0') return;
    for (StateEntry& s : g_states) CopyLabel(s.label, s.labelId);
    for (StatusEntry& s : g_statuses) CopyLabel(s.label, s.labelId);
}

// Picks one of the three texts of a state or status: 1 the internal name, 2 the default label, 3
// the loaded label. Any other kind gives null. The pointer leads into the static table and must
// not be freed.
template <class T>
const char* TextOfKind(const T& e, int32_t kind) {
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

// Null for a code without a row. That includes state 1, so callers have to handle null even for a
// state the transitions know.
const StateEntry* FindStateEntry(uint8_t state) {
    for (const StateEntry& s : g_states) {
        if (s.code == state) return &s;
    }
    return nullptr;
}

const StatusEntry* FindStatusEntry(uint8_t status) {
    for (const StatusEntry& s : g_statuses) {
        if (s.code == status) return &s;
    }
    return nullptr;
}

// The caller chooses the answer for a state without a row: state 1, for instance, counts as marked
// (1) but not as final (0).
int32_t StateFlag(uint8_t state, int flag, int32_t unknown) {
    const StateEntry* s = FindStateEntry(state);
    return s != nullptr ? (s->flags[flag] != 0 ? 1 : 0) : unknown;
}

// Lists the five flags in the order of kA to kE so that they can be picked by index, and reduces
// any non-zero value to 1.
int32_t EntryFlag(const Entry& e, int flag) {
    const int32_t flags[5] = {e.flagA, e.flagB, e.flagC, e.flagD, e.flagE};
    return flags[flag] != 0 ? 1 : 0;
}

// Stores the pointers only, so the texts must outlive the list. One extra slot holds the null that
// ends it; without texts the list is just that null, not a null list.
TextList MakeTextList(const std::vector<const char*>& texts) {
    TextList list(new const char*[texts.size() + 1]);
    for (size_t i = 0; i < texts.size(); ++i) list[i] = texts[i];
    list[texts.size()] = nullptr;
    return list;
}

}  // namespace

// Loads the shared labels, then gives each usable member its code in one pass. The table is not
// changed afterwards, so the interface's member lists must be complete before the machine is
// built.
MolFSM::MolFSM(MolInterface* molInterface) : m_interface(molInterface) {
    LoadLabelsOnce();
    if (m_interface != nullptr) {
        // One running counter per (kind, type); index 0 is unused.
        int placed[3][4] = {};
        // Copies the template of the member's kind and type, then sets the code and the member in
        // the copy, so the flags come along unchanged. A member that matches no template falls
        // through without an entry.
        auto place = [&](MolMember* member, uint8_t kind) {
            const int32_t type = member->GetType();
            for (const Entry& t : kTemplates) {
                if (t.kind != kind || t.type != type) continue;
                // A template matched, so the type is 1 to 3 and the index stays inside placed.
                // Types 0, 4 and 5 do not get this far.
                int& n = placed[kind][type];
                // The 21st type-1 method would get 40 + 20 = 60, which is a cancel code.
                if (n >= kMembersPerTemplate) return;
                Entry entry = t;
                // The first type-1 event gets 100 and the third 100 + 2 = 102. That the first
                // member carries the bare template code matters: the flag lookups made with a
                // transition's template code find their entry through it.
                entry.code = static_cast<uint8_t>(t.code + n++);
                entry.member = member;
                m_acts.push_back(entry);
                return;
            }
        };
        // Methods go in before events, so when a method and an event share a name, FindAct answers
        // with the method.
        for (int32_t i = 0; i < m_interface->GetMethodCount(); ++i) {
            if (MolMethod* method = m_interface->GetMethod(i)) place(method, kMethodKind);
        }
        for (int32_t i = 0; i < m_interface->GetEventCount(); ++i) {
            if (MolEvent* event = m_interface->GetEvent(i)) place(event, kEventKind);
        }
    }
    m_actCursor = 0;
    m_stateCursor = 0;
    m_statusCursor = 0;
}

MolFSM::~MolFSM() = default;

// Code 0 means no act throughout the machine. The pointer stays good as long as the machine, since
// m_acts is filled only in the constructor.
const MolFSM::MolActEntry* MolFSM::FindEntry(uint8_t act) const {
    if (act == 0) return nullptr;
    for (const MolActEntry& entry : m_acts) {
        if (entry.code == act) return &entry;
    }
    return nullptr;
}

// Hands out the member's own text, so the pointer is good only while that member lives and keeps
// its name.
const char* MolFSM::TextOf(const MolActEntry& entry) {
    return entry.member != nullptr ? entry.member->GetName().GetText() : "";
}

// Adds to the list without clearing it or looking for duplicates. A caller that can meet the same
// template twice has to filter, as GetActsIntoState does.
void MolFSM::AppendActsOf(uint8_t templateCode, std::vector<uint8_t>& acts) const {
    for (const MolActEntry& entry : m_acts) {
        if (TemplateOf(entry.code) == templateCode) acts.push_back(entry.code);
    }
}

// Turns a template code from the state table into an act of this component. A template code of 0
// and a template without members both end in 0.
template <class Test>
uint8_t MolFSM::FirstActOf(uint8_t templateCode, Test test) const {
    if (templateCode == 0) return 0;
    for (const MolActEntry& entry : m_acts) {
        if (TemplateOf(entry.code) == templateCode && test(entry)) return entry.code;
    }
    return 0;
}

// ---------------------------------------------------------------- statuses

uint16_t MolFSM::GetStatusCount() {
    return kStatusCount;
}

const char* MolFSM::FirstStatusText(int32_t kind) {
    m_statusCursor = 0;
    return NextStatusText(kind);
}

// An unknown kind also gives null, yet the cursor moves on; null marks the end of the walk only
// for kinds 1 to 3.
const char* MolFSM::NextStatusText(int32_t kind) {
    if (m_statusCursor >= kStatusCount) return nullptr;
    return TextOfKind(g_statuses[m_statusCursor++], kind);
}

uint8_t MolFSM::FirstStatus() {
    m_statusCursor = 0;
    return NextStatus();
}

uint8_t MolFSM::NextStatus() {
    if (m_statusCursor >= kStatusCount) return 0;
    return g_statuses[m_statusCursor++].code;
}

const char* MolFSM::GetStatusText(uint8_t status, int32_t kind) {
    const StatusEntry* s = FindStatusEntry(status);
    return s != nullptr ? TextOfKind(*s, kind) : nullptr;
}

// States 3 and 4 both give kStatusClosed; state 1 has no row and gives 0.
uint8_t MolFSM::GetStatusOfState(uint8_t state) {
    const StateEntry* s = FindStateEntry(state);
    return s != nullptr ? s->status : 0;
}

// Ignores the kind and tries all three texts of a row. Case counts: "CLOSED" and "Closed" match
// the fixed texts, "closed" matches only if the loaded label reads that way.
uint8_t MolFSM::FindStatus(const char* text, int32_t) {
    if (text == nullptr) return 0;
    for (const StatusEntry& s : g_statuses) {
        if (std::strcmp(s.name, text) == 0 || std::strcmp(s.defaultLabel, text) == 0 ||
            std::strcmp(s.label, text) == 0) {
            return s.code;
        }
    }
    return 0;
}

// Act and status words belong to the machine's fixed vocabulary: only A-Z
// fold, as the definition matches them itself.
uint8_t MolFSM::FindStatusOfAct(uint8_t act) {
    const char* text = GetActText(act, 1);
    if (text == nullptr) return 0;
    uint16_t count = 0;
    CodeList statuses = GetStatuses(count);
    for (uint16_t i = 0; i < count; ++i) {
        TextList members = GetStatusMemberTexts(statuses[i], 1);
        for (size_t j = 0; members && members[j] != nullptr; ++j) {
            if (EqualNoCase(members[j], text, CaseRule::kAscii)) return statuses[i];
        }
    }
    return 0;
}

// The member texts are the names of the type-1 methods and are the same for either status, so a
// match is answered with the first status in the list and any other act with 0.
uint8_t MolFSM::FindStatusOfActAlt(uint8_t act) {
    const char* text = GetActText(act, 1);
    if (text == nullptr) return 0;
    uint16_t count = 0;
    CodeList statuses = GetStatuses(count);
    for (uint16_t i = 0; i < count; ++i) {
        TextList members = GetStatusMemberTextsAlt(statuses[i], 1);
        for (size_t j = 0; members && members[j] != nullptr; ++j) {
            if (EqualNoCase(members[j], text, CaseRule::kAscii)) return statuses[i];
        }
    }
    return 0;
}

// This and the next three phases share one status, because the machine knows only under way and
// closed.
uint8_t MolFSM::GetPreparationStatus() {
    return kStatusUnderway;
}
uint8_t MolFSM::GetNegotiationStatus() {
    return kStatusUnderway;
}
uint8_t MolFSM::GetPerformanceStatus() {
    return kStatusUnderway;
}
uint8_t MolFSM::GetAcceptanceStatus() {
    return kStatusUnderway;
}
uint8_t MolFSM::GetClosedStatus() {
    return kStatusClosed;
}

// Listed by hand: a row added to g_statuses has to be added here too.
CodeList MolFSM::GetStatuses(uint16_t& count) {
    return MakeCodeList(std::vector<uint8_t>{kStatusUnderway, kStatusClosed}, count);
}

// For kStatusClosed this gives states 3 and 4; for an unknown status the list is empty and count
// should be read before the list.
CodeList MolFSM::GetStatesOfStatus(uint8_t status, uint16_t& count) {
    std::vector<uint8_t> states;
    for (const StateEntry& s : g_states) {
        if (s.status == status) states.push_back(s.code);
    }
    return MakeCodeList(states, count);
}

// At a link's origin a component stands at its completion event, at the
// target at its starting method, whatever the status.
void MolFSM::GetStatusEndMoment(uint8_t, uint16_t& byName, uint8_t& code, int32_t& isState) {
    // 100 if the component has a type-1 event, else 0. The code names an act, hence isState is 0.
    code = FirstActOf(kDoneEvents, [](const MolActEntry&) { return true; });
    isState = 0;
    byName = 0;
}

void MolFSM::GetStatusStartMoment(uint8_t, uint16_t& byName, uint8_t& code, int32_t& isState) {
    // 40 if the component has a type-1 method, else 0.
    code = FirstActOf(kStartMethods, [](const MolActEntry&) { return true; });
    isState = 0;
    byName = 0;
}

// ---------------------------------------------------------------- acts

uint16_t MolFSM::GetActCount() {
    return static_cast<uint16_t>(m_acts.size());
}

const char* MolFSM::FirstActText(int32_t kind) {
    m_actCursor = 0;
    return NextActText(kind);
}

// The kind plays no part, since an act has only its member's name as text.
const char* MolFSM::NextActText(int32_t) {
    if (m_actCursor >= m_acts.size()) return nullptr;
    return TextOf(m_acts[m_actCursor++]);
}

uint8_t MolFSM::FirstAct() {
    m_actCursor = 0;
    return NextAct();
}

uint8_t MolFSM::NextAct() {
    if (m_actCursor >= m_acts.size()) return 0;
    return m_acts[m_actCursor++].code;
}

// Null means that no such act exists; an act whose member has an empty name gives an empty text
// instead.
const char* MolFSM::GetActText(uint8_t act, int32_t) {
    const MolActEntry* entry = FindEntry(act);
    return entry != nullptr ? TextOf(*entry) : nullptr;
}

uint8_t MolFSM::FindAct(const char* text, int32_t) {
    if (text == nullptr) return 0;
    for (const MolActEntry& entry : m_acts) {
        if (std::strcmp(TextOf(entry), text) == 0) return entry.code;
    }
    return 0;
}

CodeList MolFSM::GetActs(uint16_t& count) {
    std::vector<uint8_t> codes;
    for (const MolActEntry& entry : m_acts) codes.push_back(entry.code);
    return MakeCodeList(codes, count);
}

// Unlike GetActsOfState, this also lists acts that leave the state as it is. The order is that of
// the transition table, then that of the act table within a template.
CodeList MolFSM::GetPlainActsOfState(uint8_t state, uint16_t& count) {
    std::vector<uint8_t> acts;
    for (const Transition& t : g_transitions) {
        // t.act is a template code, so the flag is read from the template's first member. A
        // template without members answers 1 and is passed over, which loses nothing because it
        // has no acts to add.
        if (t.from == state && IsActMarked(t.act) == 0) AppendActsOf(t.act, acts);
    }
    return MakeCodeList(acts, count);
}

// Only template 60 has flag A and its one transition starts at state 2, so other states get an
// empty list.
CodeList MolFSM::GetMarkedActsOfState(uint8_t state, uint16_t& count) {
    std::vector<uint8_t> acts;
    for (const Transition& t : g_transitions) {
        // A template without members passes this test too, but AppendActsOf then adds nothing.
        if (t.from == state && IsActMarked(t.act) != 0) AppendActsOf(t.act, acts);
    }
    return MakeCodeList(acts, count);
}

// Only acts that change the state: from 2 the type-2 methods and type-1 events, from 1, 3 and 4
// the type-1 methods. A restart while under way goes from 2 to 2 and is left out.
CodeList MolFSM::GetActsOfState(uint8_t state, uint16_t& count) {
    std::vector<uint8_t> acts;
    for (const Transition& t : g_transitions) {
        if (t.from == state && t.to != state) AppendActsOf(t.act, acts);
    }
    return MakeCodeList(acts, count);
}

CodeList MolFSM::GetActsIntoState(uint8_t state, uint16_t& count) {
    std::vector<uint8_t> acts;
    for (const Transition& t : g_transitions) {
        // Staying in a state does not count as entering it, and flag E must be set on the
        // template's first member. So state 2 gets the type-1 methods and state 4 the type-2
        // methods.
        if (t.to != state || t.from == state || IsActFlagE(t.act) == 0) continue;
        std::vector<uint8_t> ofTemplate;
        AppendActsOf(t.act, ofTemplate);
        for (uint8_t act : ofTemplate) {
            bool listed = false;
            // Template 40 leads into state 2 from 1, 3 and 4, so its acts come up three times and
            // are kept once.
            for (uint8_t a : acts) listed = listed || a == act;
            if (!listed) acts.push_back(act);
        }
    }
    return MakeCodeList(acts, count);
}

TextList MolFSM::GetMarkedActTexts(int32_t kind) {
    std::vector<const char*> texts;
    for (const MolActEntry& entry : m_acts) {
        if (entry.flagA != 0) texts.push_back(GetActText(entry.code, kind));
    }
    return MakeTextList(texts);
}

// The member texts of a status: for the transitions from state 2 the event
// acts of their templates, for the transitions into state 2 (alt) the
// method acts, each only when it belongs to the protocol (flag E).
TextList MolFSM::MemberTexts(bool alt, int32_t kind) {
    std::vector<const char*> texts;
    for (const Transition& t : g_transitions) {
        if (alt ? t.to != kUnderway : t.from != kUnderway) continue;
        for (const MolActEntry& entry : m_acts) {
            // The transition names a template; each act of that template is then tested on its own
            // for kind and flag.
            if (TemplateOf(entry.code) != t.act) continue;
            if (entry.kind != (alt ? kMethodKind : kEventKind)) continue;
            if (IsActFlagE2(entry.code) == 0) continue;
            const char* text = GetActText(entry.code, kind);
            if (text == nullptr) continue;
            bool listed = false;
            // Compared by text, not by code, since several transitions carry the same template and
            // two members may share a name.
            for (const char* s : texts) listed = listed || std::strcmp(s, text) == 0;
            if (!listed) texts.push_back(text);
        }
    }
    return MakeTextList(texts);
}

TextList MolFSM::GetStatusMemberTexts(uint8_t, int32_t kind) {
    return MemberTexts(false, kind);
}

TextList MolFSM::GetStatusMemberTextsAlt(uint8_t, int32_t kind) {
    return MemberTexts(true, kind);
}

// State 2 gives the first type-1 method, state 3 the first type-1 event; state 4 names no template
// and gives 0.
uint8_t MolFSM::GetStateFirstAct(uint8_t state) {
    const StateEntry* s = FindStateEntry(state);
    if (s == nullptr) return 0;
    return FirstActOf(s->firstAct, [](const MolActEntry&) { return true; });
}

// Only state 2 names a template here, so the answer is the first type-1 event while under way and
// 0 otherwise.
uint8_t MolFSM::GetStateAutoAct(uint8_t state) {
    const StateEntry* s = FindStateEntry(state);
    if (s == nullptr) return 0;
    return FirstActOf(s->autoAct, [](const MolActEntry&) { return true; });
}

// Needs flag C on the state as well as on the act. State 2 alone has it, and there the first
// type-1 method qualifies.
uint8_t MolFSM::GetStateScriptActA(uint8_t state) {
    const StateEntry* s = FindStateEntry(state);
    if (s == nullptr || s->flags[kC] == 0) return 0;
    return FirstActOf(s->firstAct, [](const MolActEntry& e) { return e.flagC != 0; });
}

// Tests flag C on the state but flag D on the act. Template 40 carries both act flags, so with
// these tables the answer equals that of GetStateScriptActA.
uint8_t MolFSM::GetStateScriptActB(uint8_t state) {
    const StateEntry* s = FindStateEntry(state);
    if (s == nullptr || s->flags[kC] == 0) return 0;
    return FirstActOf(s->firstAct, [](const MolActEntry& e) { return e.flagD != 0; });
}

uint8_t MolFSM::GetNextAutoAct(uint8_t state) {
    return GetStateAutoAct(state);
}

// ---------------------------------------------------------------- states

uint16_t MolFSM::GetStateCount() {
    return kStateCount;
}

const char* MolFSM::FirstStateText(int32_t kind) {
    m_stateCursor = 0;
    return NextStateText(kind);
}

const char* MolFSM::NextStateText(int32_t kind) {
    if (m_stateCursor >= kStateCount) return nullptr;
    return TextOfKind(g_states[m_stateCursor++], kind);
}

uint8_t MolFSM::FirstState() {
    m_stateCursor = 0;
    return NextState();
}

uint8_t MolFSM::NextState() {
    if (m_stateCursor >= kStateCount) return 0;
    return g_states[m_stateCursor++].code;
}

const char* MolFSM::GetStateText(uint8_t state, int32_t kind) {
    const StateEntry* s = FindStateEntry(state);
    return s != nullptr ? TextOfKind(*s, kind) : nullptr;
}

uint8_t MolFSM::FindState(const char* text, int32_t kind) {
    if (text == nullptr) return 0;
    for (const StateEntry& s : g_states) {
        if ((kind == 1 || kind == 0) && std::strcmp(s.name, text) == 0) return s.code;
        if ((kind == 2 || kind == 0) && std::strcmp(s.defaultLabel, text) == 0) return s.code;
    }
    // Loaded labels come last, so a label that happens to equal the fixed name of another state
    // cannot win over it.
    for (const StateEntry& s : g_states) {
        if (std::strcmp(s.label, text) == 0) return s.code;
    }
    return 0;
}

CodeList MolFSM::GetStates(uint16_t& count) {
    std::vector<uint8_t> states;
    for (const StateEntry& s : g_states) states.push_back(s.code);
    return MakeCodeList(states, count);
}

// Act 41 belongs to template 40 and gives 1, 2, 3 and 4; state 1 is included although GetStates
// does not list it.
CodeList MolFSM::GetStatesOfAct(uint8_t act, uint16_t& count) {
    std::vector<uint8_t> states;
    const uint8_t templateCode = TemplateOf(act);
    for (const Transition& t : g_transitions) {
        if (t.act == templateCode) states.push_back(t.from);
    }
    return MakeCodeList(states, count);
}

// The first transition of the template decides. For 40, 60 and 100 the target is the same from any
// state (2, 4 and 3), but for 80, 120 and 140, which leave the state alone, the answer is 2, from
// the row that starts at state 2.
uint8_t MolFSM::GetTargetState(uint8_t act) {
    const uint8_t templateCode = TemplateOf(act);
    for (const Transition& t : g_transitions) {
        if (t.act == templateCode) return t.to;
    }
    return 0;
}

// Flag B is set for states 2 and 3, so the canceled state is not listed.
CodeList MolFSM::GetPrincipalStates(uint16_t& count) {
    std::vector<uint8_t> states;
    for (const StateEntry& s : g_states) {
        if (s.flags[kB] != 0) states.push_back(s.code);
    }
    return MakeCodeList(states, count);
}

// ---------------------------------------------------------------- flags and tests

int32_t MolFSM::IsActMarked(uint8_t act) {
    // An act missing from the table counts as marked, so it is not taken for a plain one.
    const MolActEntry* e = FindEntry(act);
    return e != nullptr ? EntryFlag(*e, kA) : 1;
}

int32_t MolFSM::IsStateMarked(uint8_t state) {
    return StateFlag(state, kA, 1);
}

// Act 41 is allowed in state 1 through the row {1, 40, 2}; act 60 is refused in state 3 because
// its only row starts at state 2.
int32_t MolFSM::IsActAllowed(uint8_t state, uint8_t act) {
    const uint8_t templateCode = TemplateOf(act);
    for (const Transition& t : g_transitions) {
        if (t.from == state && t.act == templateCode) return 1;
    }
    return 0;
}

int32_t MolFSM::ActLeadsToFinal(uint8_t act) {
    if (IsActFlagE(act) == 0) return 0;
    const uint8_t templateCode = TemplateOf(act);
    for (const Transition& t : g_transitions) {
        if (t.act == templateCode && IsFinalState(t.to) != 0) return 1;
    }
    return 0;
}

// Flag D is set for state 3 alone; the canceled state 4 answers 0, although it shares the closed
// status.
int32_t MolFSM::IsFinalState(uint8_t state) {
    return StateFlag(state, kD, 0);
}

int32_t MolFSM::IsActFlagB(uint8_t act) {
    const MolActEntry* e = FindEntry(act);
    return e != nullptr ? EntryFlag(*e, kB) : 0;
}

int32_t MolFSM::IsActFlagC(uint8_t act) {
    const MolActEntry* e = FindEntry(act);
    return e != nullptr ? EntryFlag(*e, kC) : 0;
}

int32_t MolFSM::IsActFlagD(uint8_t act) {
    const MolActEntry* e = FindEntry(act);
    return e != nullptr ? EntryFlag(*e, kD) : 0;
}

int32_t MolFSM::IsStateFlagE(uint8_t state) {
    return StateFlag(state, kE, 0);
}

int32_t MolFSM::IsActFlagE(uint8_t act) {
    const MolActEntry* e = FindEntry(act);
    return e != nullptr ? EntryFlag(*e, kE) : 0;
}

int32_t MolFSM::IsActFlagE2(uint8_t act) {
    return IsActFlagE(act) != 0 && act != 20 ? 1 : 0;
}

// ---------------------------------------------------------------- the walk

uint16_t MolFSM::CheckMoment(uint8_t, int32_t, uint8_t) {
    return 0;
}

// Lists each state followed by the acts that lead into it; the act argument is not used. With two
// type-1 methods and one type-2 method the codes are 2, 40, 41, 3, 4, 60 and the flags 1, 0, 0, 1,
// 1, 0.
void MolFSM::GetWalkSequence(uint8_t, CodeList& codes, FlagList& isState, uint16_t& count) {
    // Every act leads into a state at most once in the list, so the arrays
    // hold at most the acts plus the three states.
    std::vector<uint8_t> c;
    std::vector<int32_t> f;
    for (const StateEntry& s : g_states) {
        c.push_back(s.code);
        f.push_back(1);
        uint16_t n = 0;
        CodeList into = GetActsIntoState(s.code, n);
        for (uint16_t i = 0; i < n; ++i) {
            bool listed = false;
            // States and acts share one array, so the flag is compared too: only an earlier act
            // counts as a duplicate, not a state with the same number.
            for (size_t j = 0; j < c.size(); ++j) listed = listed || (f[j] == 0 && c[j] == into[i]);
            if (listed) continue;
            c.push_back(into[i]);
            f.push_back(0);
        }
    }
    count = static_cast<uint16_t>(c.size());
    // Neither array has an end mark; count is the length of both.
    codes.reset(new uint8_t[c.size()]);
    isState.reset(new int32_t[c.size()]);
    for (size_t i = 0; i < c.size(); ++i) {
        codes[i] = c[i];
        isState[i] = f[i];
    }
}

uint8_t MolFSM::MapMoment(uint8_t code, uint8_t second) {
    if (code != 0) return kNoMomentKind;
    // Looks for the exact act code, so an act that is not in the table gives kNoMomentKind even
    // when its template exists.
    const MolActEntry* e = FindEntry(second);
    if (e == nullptr) return kNoMomentKind;
    return e->kind == kMethodKind ? 0 : 1;
}
