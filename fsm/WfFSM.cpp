/*
 * Answers a workflow's questions about its state machine by asking a definition object and turning
 * the vectors it returns into counted lists, null-ended text lists and First/Next enumerations.
 * Beside the definition it keeps a variant, one cursor for each kind of enumeration, and the
 * current state of a walk. Reset puts the walk at the state after the start act, and Fire moves it
 * from there. Changes to options are closed with EndOptionPairs or EndOptionSwitches before the
 * method returns. Name lookups for acts and states go through small memos that all machines share.
 */
#include "fsm/WfFSM.h"

#include <array>
#include <string>
#include <vector>

#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "foundation/VOrdCollect.h"
#include "wfpn/WfpnDefinition.h"

QUARVIN_IMPLEMENT_CLASS(WfFSM, FSM)

namespace {

// The code of the report-completion act group in a definition. The library
// finds a group by its texts, comparing them with every group's, and every
// copy and load of a machine asks for this one (a large map asks tens of
// thousands of times); the answer depends on the definition's type alone
// (the library's tables do not change, and a definition has one of two
// types), so it is searched once per type.
uint8_t ReportCompletionGroup(const wfpn::WfpnDefinition& def) {
    struct Found {
        int32_t type;
        uint8_t group;
    };
    // Shared by all machines. It gains one entry for each type asked about, so the linear search
    // stays short. The answer is kept whatever it is, so a search that finds nothing is not
    // repeated either.
    static std::vector<Found> found;
    const int32_t type = def.GetType();
    for (const Found& f : found) {
        if (f.type == type) return f.group;
    }
    const uint8_t group = def.FindActGroup(WfFSM::kReportCompletionGroup, 0);
    found.push_back({type, group});
    return group;
}

// Codes found by name. A link names the act or state at each of its ends,
// and reading a map resolves those names in every linked workflow's
// machine: the same few names, each a search through the library's texts.
// The answer depends on the type, the kind and the text alone, so the last
// few answers are kept. (The program runs in one thread.)
class NameMemo {
public:
    // Answers a kept code when type, kind and text all agree, and otherwise runs the search and
    // keeps its result. Texts are compared exactly, so two spellings that differ in case take two
    // entries.
    template <class Find>
    uint8_t Get(int32_t type, int32_t kind, const char* text, Find&& find) {
        // A std::string can be neither compared with nor built from a null pointer, so such a
        // question goes straight to the search and is not kept.
        if (text == nullptr) return find();
        for (const Entry& entry : m_entries) {
            if (entry.used && entry.type == type && entry.kind == kind && entry.text == text) {
                return entry.code;
            }
        }
        const uint8_t code = find();
        // The entry holds its own copy of the text, so the caller's buffer may change or go away
        // afterwards.
        m_entries[m_next] = Entry{true, type, kind, text, code};
        // The slots are filled in a ring: after slot 7 comes (7 + 1) % 8 = 0, so the ninth new
        // name replaces the first. A hit does not move its entry, so a name in steady use is
        // replaced in its turn as well.
        m_next = (m_next + 1) % m_entries.size();
        return code;
    }

private:
    struct Entry {
        // Tells a filled slot from a fresh one. Without it, an empty text asked with type 0 and
        // kind 0 would match a fresh slot and get code 0 without a search.
        bool used = false;
        int32_t type = 0;
        int32_t kind = 0;
        std::string text;
        uint8_t code = 0;
    };
    std::array<Entry, 8> m_entries;
    size_t m_next = 0;
};

// The next element of a list enumeration: the element at the cursor, which
// advances; 0 at the end, where the cursor stays.
template <class T>
T Step(const std::vector<T>& list, uint16_t& cursor) {
    // For the list 3, 5 and a cursor at 0, four calls answer 3, 5, 0 and 0. Since 0 marks the end,
    // an element with the value 0 would look like the end to the caller.
    if (cursor >= list.size()) return 0;
    return list[cursor++];
}

// The array has one slot more than there are texts, for the null that ends it, so an empty input
// still gives a list whose first element can be read. Only the pointers are copied. A null among
// the texts would cut the list short, so callers leave such texts out.
TextList MakeTextList(const std::vector<const char*>& texts) {
    TextList list(new const char*[texts.size() + 1]);
    for (size_t i = 0; i < texts.size(); ++i) list[i] = texts[i];
    list[texts.size()] = nullptr;
    return list;
}

}  // namespace

// ---------------------------------------------------------------- life

void WfFSM::ResetDefinition() {
    m_def.ResetActGroups(1);
    m_def.ResetOptions(0);
}

WfFSM::WfFSM(int32_t type, uint8_t protocol) : m_def(type, protocol, 1) {
    ResetDefinition();
    m_variant = 1;
    // The walk stays at 0 until Reset.
}

// Builds a fresh definition from the other's type and protocol and then takes over its options.
// The copy's walk begins at the start; it does not continue where the other machine stands.
WfFSM::WfFSM(const WfFSM& other)
    : FSM(), m_def(other.m_def.GetType(), other.m_def.GetProtocol(), 1) {
    ResetDefinition();
    m_variant = other.m_variant;
    // The library keeps the variant too, so that GetVariant of the copy
    // answers what the original answers.
    m_def.SetVariant(other.m_def.GetVariant());
    // The order matters and is the same in CopyFrom and Load: switch off first, then add the
    // pairs, then end them. Switching off later would undo what the pairs had set.
    m_def.SwitchOptionOff(0xFFFFFFFF);
    m_def.AddOptionPairsOf(other.m_def);
    m_def.EndOptionPairs();
    Reset();
}

WfFSM::~WfFSM() = default;

void WfFSM::CopyFrom(const WfFSM& other) {
    // Taken before anything changes here: the other may be this machine.
    const wfpn::WfpnDefinition source = other.m_def;
    m_def.SwitchOptionOff(0xFFFFFFFF);
    m_def.SetActGroupEnabled(ReportCompletionGroup(m_def), 0);
    m_def.AddOptionPairsOf(source);
    // Type, protocol and variant can still be read from the other machine when it is this one,
    // because the steps above set only options and the act group.
    m_def.SetType(other.m_def.GetType());
    m_def.SetProtocol(other.m_def.GetProtocol());
    SetVariant(other.m_def.GetVariant());
    m_def.EndOptionPairs();
    // Comes last because the start act and the state after it are asked of the definition, which
    // must have its new type and protocol by then.
    Reset();
}

// Merges and does not replace: options that are on in the other are switched on here, and none is
// switched off. If this machine has option A on and the other has B, both are on afterwards. In
// the same way the report-completion group can only become disabled here, not enabled.
void WfFSM::AssignOptions(const WfFSM& other) {
    for (uint32_t option : other.m_def.GetOptions()) {
        if (other.m_def.IsOptionOn(option)) m_def.SwitchOptionOn(option);
    }
    // Each machine names the group by its own code.
    uint8_t otherGroup = ReportCompletionGroup(other.m_def);
    if (!other.m_def.IsActGroupEnabled(otherGroup)) {
        m_def.SetActGroupEnabled(ReportCompletionGroup(m_def), 0);
    }
    m_def.EndOptionSwitches();
    // The position of the walk is taken over as well, unlike in CopyFrom, which starts the walk
    // anew.
    m_currentState = other.m_currentState;
}

// Compares what defines the machine: type, protocol, options and the report-completion group.
// Variant and current state are left out, so two machines at different points of their walks can
// be equal.
int32_t WfFSM::Equals(const WfFSM& other) const {
    if (m_def.GetType() != other.m_def.GetType()) return 0;
    if (m_def.GetProtocol() != other.m_def.GetProtocol()) return 0;
    // This machine's list of options serves for both, since type and protocol are known to agree
    // at this point.
    for (uint32_t option : m_def.GetOptions()) {
        if (m_def.IsOptionOn(option) != other.m_def.IsOptionOn(option)) return 0;
    }
    // One code is enough for both machines because their types are equal.
    uint8_t group = ReportCompletionGroup(m_def);
    return m_def.IsActGroupEnabled(group) == other.m_def.IsActGroupEnabled(group) ? 1 : 0;
}

// ---------------------------------------------------------------- record

StorageSeq* WfFSM::Store(StorageSeq* seq) {
    if (seq == nullptr) return nullptr;
    // Each pair becomes a nested sequence of its own. Type, protocol and variant are not written,
    // so whoever reads the record must get them from elsewhere.
    for (const wfpn::OptionPair& pair : m_def.GetOptionPairs()) {
        StorageSeq* nested = seq->NewSequence();
        nested->PutLong(pair.key, kKeyTag);
        nested->PutLong(pair.value, kValueTag);
        seq->PutSeq(nested, kPairTag);
    }
    seq->SetId(kRecordTag);
    return seq;
}

// Answers -1 without a sequence and 1 otherwise, even when the sequence holds no pair or
// incomplete ones.
int32_t WfFSM::Load(StorageSeq* seq) {
    if (seq == nullptr) return -1;
    VOrdCollect pairs;
    seq->GetAll(pairs, kPairTag);
    m_def.SwitchOptionOff(0xFFFFFFFF);
    // The group's code depends on the type, so the machine must have its type before it is loaded.
    m_def.SetActGroupEnabled(ReportCompletionGroup(m_def), 0);
    for (int32_t i = 0; i < pairs.GetCount(); ++i) {
        auto* pair = static_cast<StorageSeq*>(pairs.At(i));
        if (pair == nullptr) continue;
        int32_t key = 0, value = 0;
        // A pair that lacks its key or its value says nothing; it is skipped.
        if (pair->GetLong(key, kKeyTag) == 0 || pair->GetLong(value, kValueTag) == 0) continue;
        m_def.AddOptionPair(key, value);
    }
    // The walk is not restarted here; the current state keeps its value until Reset or Fire is
    // called.
    m_def.EndOptionPairs();
    return 1;
}

// ---------------------------------------------------------------- header

void WfFSM::SetType(int32_t type) {
    // Neither this nor SetProtocol restarts the walk. CopyFrom calls Reset after both, so that the
    // current state fits the new definition.
    m_def.SetType(type);
}
void WfFSM::SetProtocol(uint8_t protocol) {
    m_def.SetProtocol(protocol);
}
void WfFSM::SetVariant(int32_t variant) {
    // The variant is kept in two places, and this method sets both. GetVariant answers the
    // definition's.
    m_def.SetVariant(variant);
    m_variant = variant;
}
int32_t WfFSM::GetType() {
    return m_def.GetType();
}
uint8_t WfFSM::GetProtocol() {
    return m_def.GetProtocol();
}
int32_t WfFSM::GetVariant() {
    return m_def.GetVariant();
}

// ---------------------------------------------------------------- statuses

uint16_t WfFSM::GetStatusCount() {
    return static_cast<uint16_t>(m_def.GetStatuses().size());
}

// Moves the same cursor as FirstStatus, so enumerations by text and by code can be mixed but not
// nested. The other First and Next pairs in this class are built alike.
const char* WfFSM::FirstStatusText(int32_t kind) {
    uint8_t s = FirstStatus();
    return s == 0 ? nullptr : GetStatusText(s, kind);
}

const char* WfFSM::NextStatusText(int32_t kind) {
    uint8_t s = NextStatus();
    return s == 0 ? nullptr : GetStatusText(s, kind);
}

uint8_t WfFSM::FirstStatus() {
    // The machine has a single cursor for statuses, so starting a second enumeration inside a
    // running one sends the first back to the beginning.
    m_statusCursor = 0;
    return NextStatus();
}

uint8_t WfFSM::NextStatus() {
    return Step(m_def.GetStatuses(), m_statusCursor);
}

const char* WfFSM::GetStatusText(uint8_t status, int32_t kind) {
    return m_def.GetStatusText(status, kind);
}

uint8_t WfFSM::GetStatusOfState(uint8_t state) {
    return m_def.GetStatusOfState(state);
}

uint8_t WfFSM::FindStatus(const char* text, int32_t kind) {
    return m_def.FindStatus(text, kind);
}

// Act and status words belong to the machine's fixed vocabulary: only A-Z
// fold, as the definition matches them itself.
uint8_t WfFSM::FindStatusOfAct(uint8_t act) {
    // The members of a status are compared by their texts of kind 1, not by code, and they include
    // states as well as acts. A state with the same text as the act therefore matches too. The
    // first status in the definition's order wins.
    const char* text = GetActText(act, 1);
    if (text == nullptr) return 0;
    for (uint8_t status : m_def.GetStatuses()) {
        TextList members = GetStatusMemberTexts(status, 1);
        for (size_t i = 0; members[i] != nullptr; ++i) {
            if (EqualNoCase(members[i], text, CaseRule::kAscii)) return status;
        }
    }
    return 0;
}

uint8_t WfFSM::FindStatusOfActAlt(uint8_t act) {
    const char* text = GetActText(act, 1);
    if (text == nullptr) return 0;
    for (uint8_t status : m_def.GetStatuses()) {
        // GetStatusMemberTextsAlt passes on to GetStatusMemberTexts in this class, so this search
        // and FindStatusOfAct give the same answer here.
        TextList members = GetStatusMemberTextsAlt(status, 1);
        for (size_t i = 0; members[i] != nullptr; ++i) {
            if (EqualNoCase(members[i], text, CaseRule::kAscii)) return status;
        }
    }
    return 0;
}

uint8_t WfFSM::StatusElement(size_t index) {
    // A library with fewer statuses than the phases answers none for the
    // missing ones.
    std::vector<uint8_t> statuses = m_def.GetStatuses();
    return index < statuses.size() ? statuses[index] : 0;
}

uint8_t WfFSM::GetPreparationStatus() {
    // The five phases are known by their position in the definition's status list, from 0 for
    // preparation to 4 for closed, so they depend on the order of that list.
    return StatusElement(0);
}
uint8_t WfFSM::GetNegotiationStatus() {
    return StatusElement(1);
}
uint8_t WfFSM::GetPerformanceStatus() {
    return StatusElement(2);
}
uint8_t WfFSM::GetAcceptanceStatus() {
    return StatusElement(3);
}
uint8_t WfFSM::GetClosedStatus() {
    return StatusElement(4);
}

CodeList WfFSM::GetStatuses(uint16_t& count) {
    return MakeCodeList(m_def.GetStatuses(), count);
}

CodeList WfFSM::GetStatesOfStatus(uint8_t status, uint16_t& count) {
    return MakeCodeList(m_def.GetStatesOfStatus(status), count);
}

// Finds the act or state at which a status starts or ends. On entry byName 1 asks for a search by
// member text. It is still 1 on return if that search gave the answer and 0 otherwise. isState
// tells whether the code is a state's or an act's.
void WfFSM::StatusMoment(uint8_t status, int32_t end, uint16_t& byName, uint8_t& code,
                         int32_t& isState) {
    auto members = [&] {
        return end ? GetStatusMemberTexts(status, 1) : GetStatusMemberTextsAlt(status, 1);
    };
    // The moment of a member text: its state, else its act.
    auto fromText = [&](const char* text) {
        // The state is tried first, so a text that names both a state and an act gives the state.
        if (uint8_t state = m_def.FindState(text, 1)) {
            code = state;
            isState = 1;
        } else {
            isState = 0;
            code = m_def.FindAct(text, 1);
        }
    };
    if (byName == 1) {
        TextList texts = members();
        // The first marked member wins, and since acts are listed before states, a marked act is
        // met before a marked state.
        for (size_t i = 0; texts[i] != nullptr; ++i) {
            if (IsMarkedText(texts[i], 1)) {
                fromText(texts[i]);
                return;
            }
        }
    }
    byName = 0;
    isState = 0;
    code = m_def.GetStatusMoment(status, end);
    // A moment that is no act is not used as it stands; the definition is asked again for the
    // state of the status.
    if (!m_def.IsAct(code)) {
        isState = 1;
        code = m_def.GetStatusState(status, end);
    }
    // Last resort when the definition gives no code: the first member with a text, which is an act
    // if the status has one with a text and a state if not. Reading the first element is valid for
    // an empty list too, since it is then the ending null.
    if (code == 0) {
        TextList texts = members();
        if (texts[0] != nullptr) fromText(texts[0]);
    }
}

void WfFSM::GetStatusEndMoment(uint8_t status, uint16_t& byName, uint8_t& code, int32_t& isState) {
    StatusMoment(status, 1, byName, code, isState);
}

void WfFSM::GetStatusStartMoment(uint8_t status, uint16_t& byName, uint8_t& code,
                                 int32_t& isState) {
    StatusMoment(status, 0, byName, code, isState);
}

// ---------------------------------------------------------------- acts

uint16_t WfFSM::GetActCount() {
    return static_cast<uint16_t>(m_def.GetActs().size());
}

const char* WfFSM::FirstActText(int32_t kind) {
    uint8_t a = FirstAct();
    return a == 0 ? nullptr : GetActText(a, kind);
}

const char* WfFSM::NextActText(int32_t kind) {
    uint8_t a = NextAct();
    return a == 0 ? nullptr : GetActText(a, kind);
}

uint8_t WfFSM::FirstAct() {
    m_actCursor = 0;
    return NextAct();
}

uint8_t WfFSM::NextAct() {
    return Step(m_def.GetActs(), m_actCursor);
}

uint8_t WfFSM::GetStartAct() {
    return m_def.GetStartAct();
}
uint8_t WfFSM::GetSystemAct2() {
    return m_def.GetCompletionAct();
}
uint8_t WfFSM::GetSystemAct3(int32_t which) {
    return m_def.GetSystemAct(which);
}
uint8_t WfFSM::GetSystemAct4() {
    return m_def.GetSatisfactionAct();
}
uint8_t WfFSM::GetSystemAct5() {
    return m_def.GetCancelAct();
}
uint8_t WfFSM::GetSystemAct6() {
    return m_def.GetRevokeAct();
}
uint8_t WfFSM::GetSystemAct7(int32_t which) {
    return m_def.GetCommentAct(which);
}

const char* WfFSM::GetActText(uint8_t act, int32_t kind) {
    return m_def.GetActText(act, kind);
}
uint8_t WfFSM::FindAct(const char* text, int32_t kind) {
    // One memo serves all machines, which is why the type is part of its key. It is separate from
    // the memo in FindState, so an act and a state with the same text do not get each other's
    // codes.
    static NameMemo acts;
    return acts.Get(m_def.GetType(), kind, text, [&] { return m_def.FindAct(text, kind); });
}

CodeList WfFSM::GetActs(uint16_t& count) {
    return MakeCodeList(m_def.GetActs(), count);
}

CodeList WfFSM::GetPlainActsOfState(uint8_t state, uint16_t& count) {
    return MakeCodeList(m_def.GetPlainActsOfState(state), count);
}

CodeList WfFSM::GetMarkedActsOfState(uint8_t state, uint16_t& count) {
    return MakeCodeList(m_def.GetMarkedActsOfState(state), count);
}

CodeList WfFSM::GetActsOfState(uint8_t state, uint16_t& count) {
    return MakeCodeList(m_def.GetActsOfState(state), count);
}

CodeList WfFSM::GetActsIntoState(uint8_t state, uint16_t& count) {
    return MakeCodeList(m_def.GetActsIntoState(state), count);
}

CodeList WfFSM::GetActsOfKind(int32_t kind, uint16_t& count) {
    return MakeCodeList(m_def.GetActsOfKind(kind), count);
}

TextList WfFSM::GetMarkedActTexts(int32_t kind) {
    std::vector<const char*> texts;
    for (uint8_t act : m_def.GetMarkedActs()) {
        // Acts without a text of this kind are left out, since a null would end the list early.
        // The list can therefore be shorter than the number of marked acts.
        if (const char* text = m_def.GetActText(act, kind)) texts.push_back(text);
    }
    return MakeTextList(texts);
}

// Lists the acts of the status first and its states after them; StatusMoment relies on this order.
// Codes of 0 and members without a text are skipped, so a position in the list does not match a
// position among the codes.
TextList WfFSM::GetStatusMemberTexts(uint8_t status, int32_t kind) {
    std::vector<const char*> texts;
    for (uint8_t act : m_def.GetActsOfStatus(status)) {
        if (const char* text = act ? m_def.GetActText(act, kind) : nullptr) texts.push_back(text);
    }
    for (uint8_t state : m_def.GetStatesOfStatus(status)) {
        if (const char* text = state ? m_def.GetStateText(state, kind) : nullptr) {
            texts.push_back(text);
        }
    }
    return MakeTextList(texts);
}

TextList WfFSM::GetStatusMemberTextsAlt(uint8_t status, int32_t kind) {
    return GetStatusMemberTexts(status, kind);
}

uint8_t WfFSM::GetStateFirstAct(uint8_t state) {
    return m_def.GetFirstAct(state);
}
uint8_t WfFSM::GetStateAutoAct(uint8_t state) {
    return m_def.GetAutoAct(state);
}
uint8_t WfFSM::GetStateScriptActA(uint8_t state) {
    return m_def.GetScriptActA(state);
}
uint8_t WfFSM::GetStateScriptActB(uint8_t state) {
    return m_def.GetScriptActB(state);
}
uint8_t WfFSM::GetStateAttribute(uint8_t state) {
    return m_def.GetStateAttribute(state);
}
uint8_t WfFSM::GetNextAutoAct(uint8_t state) {
    // The same answer as GetStateAutoAct. Fire takes 0 from here to mean that the state has no
    // automatic act.
    return m_def.GetAutoAct(state);
}
int32_t WfFSM::GetActCategory(uint8_t act) {
    return m_def.GetActCategory(act);
}

// ---------------------------------------------------------------- act groups

uint16_t WfFSM::GetActGroupCount() {
    return static_cast<uint16_t>(m_def.GetActGroups().size());
}

const char* WfFSM::FirstActGroupText(int32_t kind) {
    uint8_t g = FirstActGroup();
    return g == 0 ? nullptr : GetActGroupText(g, kind);
}

const char* WfFSM::NextActGroupText(int32_t kind) {
    uint8_t g = NextActGroup();
    return g == 0 ? nullptr : GetActGroupText(g, kind);
}

uint8_t WfFSM::FirstActGroup() {
    m_groupCursor = 0;
    return NextActGroup();
}

uint8_t WfFSM::NextActGroup() {
    return Step(m_def.GetActGroups(), m_groupCursor);
}

const char* WfFSM::GetActGroupText(uint8_t group, int32_t kind) {
    return m_def.GetActGroupText(group, kind);
}

uint8_t WfFSM::FindActGroup(const char* text, int32_t kind) {
    return m_def.FindActGroup(text, kind);
}

CodeList WfFSM::GetActsOfGroup(uint8_t group, uint16_t& count) {
    return MakeCodeList(m_def.GetActsOfGroup(group), count);
}

uint8_t WfFSM::GetGroupOfAct(uint8_t act) {
    return m_def.GetGroupOfAct(act);
}

CodeList WfFSM::GetActGroupsOfState(uint8_t state, uint16_t& count) {
    return MakeCodeList(m_def.GetActGroupsOfState(state), count);
}

int32_t WfFSM::GetActGroupCategory(uint8_t group) {
    std::vector<uint8_t> acts = m_def.GetActsOfGroup(group);
    // The first act speaks for the whole group; the categories of the others are not looked at. A
    // group without acts answers 0.
    return acts.empty() ? 0 : GetActCategory(acts[0]);
}

int32_t WfFSM::SetActGroupEnabled(uint8_t group, int32_t on) {
    m_def.SetActGroupEnabled(group, on);
    return 1;
}

int32_t WfFSM::IsActGroupEnabled(uint8_t group) {
    return m_def.IsActGroupEnabled(group) ? 1 : 0;
}

// ---------------------------------------------------------------- states

uint16_t WfFSM::GetStateCount() {
    return static_cast<uint16_t>(m_def.GetStates().size());
}

const char* WfFSM::FirstStateText(int32_t kind) {
    uint8_t s = FirstState();
    return s == 0 ? nullptr : GetStateText(s, kind);
}

const char* WfFSM::NextStateText(int32_t kind) {
    uint8_t s = NextState();
    return s == 0 ? nullptr : GetStateText(s, kind);
}

uint8_t WfFSM::FirstState() {
    m_stateCursor = 0;
    return NextState();
}

uint8_t WfFSM::NextState() {
    return Step(m_def.GetStates(), m_stateCursor);
}

const char* WfFSM::GetStateText(uint8_t state, int32_t kind) {
    return m_def.GetStateText(state, kind);
}

uint8_t WfFSM::FindState(const char* text, int32_t kind) {
    static NameMemo states;
    return states.Get(m_def.GetType(), kind, text, [&] { return m_def.FindState(text, kind); });
}

CodeList WfFSM::GetStates(uint16_t& count) {
    return MakeCodeList(m_def.GetStates(), count);
}

CodeList WfFSM::GetStatesOfAct(uint8_t act, uint16_t& count) {
    return MakeCodeList(m_def.GetStatesOfAct(act), count);
}

CodeList WfFSM::GetStatesOfActGroup(uint8_t group, uint16_t& count) {
    return MakeCodeList(m_def.GetStatesOfActGroup(group), count);
}

uint8_t WfFSM::GetTargetState(uint8_t act) {
    return m_def.GetTargetState(act);
}

CodeList WfFSM::GetPrincipalStates(uint16_t& count) {
    std::vector<uint8_t> states;
    for (uint8_t status : m_def.GetStatuses()) {
        // A status without a principal state is left out, so the list can be shorter than the
        // status list and the two must not be matched by position.
        if (uint8_t p = m_def.GetPrincipalState(status)) states.push_back(p);
    }
    return MakeCodeList(states, count);
}

// ---------------------------------------------------------------- relations

CodeList WfFSM::GetRelatedStates(int32_t kind, uint16_t& count) {
    return MakeCodeList(m_def.GetRelatedStates(kind), count);
}

uint16_t WfFSM::GetRelationCount(int32_t key) {
    return static_cast<uint16_t>(m_def.GetRelations(key).size());
}

const char* WfFSM::FirstRelationText(int32_t key, int32_t kind) {
    uint8_t r = FirstRelation(key);
    return r == 0 ? nullptr : GetRelationText(r, kind);
}

const char* WfFSM::NextRelationText(int32_t key, int32_t kind) {
    uint8_t r = NextRelation(key);
    return r == 0 ? nullptr : GetRelationText(r, kind);
}

uint8_t WfFSM::FirstRelation(int32_t key) {
    m_relationCursor = 0;
    return NextRelation(key);
}

uint8_t WfFSM::NextRelation(int32_t key) {
    // All keys share one cursor, so the caller must pass the key given to FirstRelation on every
    // step. Another key would go on at the same position in a different list.
    return Step(m_def.GetRelations(key), m_relationCursor);
}

const char* WfFSM::GetRelationText(uint8_t relation, int32_t kind) {
    return m_def.GetRelationText(relation, kind);
}

uint8_t WfFSM::FindRelation(const char* text, int32_t kind) {
    return m_def.FindRelation(text, kind);
}

CodeList WfFSM::GetRelations(int32_t key, uint16_t& count) {
    return MakeCodeList(m_def.GetRelations(key), count);
}

uint8_t WfFSM::GetRelationTotal() {
    return m_def.GetRelationTotal();
}
uint8_t WfFSM::RelationTestA(uint8_t relation) {
    return m_def.RelationTestA(relation) ? 1 : 0;
}
uint8_t WfFSM::RelationTestB(uint8_t relation) {
    return m_def.RelationTestB(relation) ? 1 : 0;
}

// ---------------------------------------------------------------- schedules

uint16_t WfFSM::GetScheduleCount() {
    return static_cast<uint16_t>(m_def.GetSchedules().size());
}

const char* WfFSM::FirstScheduleText(int32_t kind) {
    uint8_t c = FirstSchedule();
    return c == 0 ? nullptr : GetScheduleText(c, kind);
}

const char* WfFSM::NextScheduleText(int32_t kind) {
    uint8_t c = NextSchedule();
    return c == 0 ? nullptr : GetScheduleText(c, kind);
}

uint8_t WfFSM::FirstSchedule() {
    m_scheduleCursor = 0;
    return NextSchedule();
}

uint8_t WfFSM::NextSchedule() {
    return Step(m_def.GetSchedules(), m_scheduleCursor);
}

const char* WfFSM::GetScheduleText(uint8_t schedule, int32_t kind) {
    return m_def.GetScheduleText(schedule, kind);
}

uint8_t WfFSM::FindSchedule(const char* text, int32_t kind) {
    return m_def.FindSchedule(text, kind);
}

CodeList WfFSM::GetSchedules(uint16_t& count) {
    return MakeCodeList(m_def.GetSchedules(), count);
}

// ---------------------------------------------------------------- protocols

uint16_t WfFSM::GetProtocolCount() {
    return static_cast<uint16_t>(m_def.GetProtocols().size());
}

uint8_t WfFSM::FirstProtocol() {
    m_protocolCursor = 0;
    return NextProtocol();
}

uint8_t WfFSM::NextProtocol() {
    // The list is asked for anew on each step and only the position is kept between calls.
    return Step(m_def.GetProtocols(), m_protocolCursor);
}

uint8_t WfFSM::FindProtocol(const char* text, int32_t kind) {
    return m_def.FindProtocol(text, kind);
}

const char* WfFSM::GetProtocolText(uint8_t protocol, int32_t kind) {
    return m_def.GetProtocolText(protocol, kind);
}

CodeList WfFSM::GetProtocols(uint16_t& count) {
    return MakeCodeList(m_def.GetProtocols(), count);
}

// ---------------------------------------------------------------- options

uint16_t WfFSM::GetOptionCount() {
    return static_cast<uint16_t>(m_def.GetOptions().size());
}

const char* WfFSM::FirstOptionText(int32_t kind) {
    int32_t o = FirstOption();
    return o == 0 ? nullptr : GetOptionText(o, kind);
}

const char* WfFSM::NextOptionText(int32_t kind) {
    int32_t o = NextOption();
    return o == 0 ? nullptr : GetOptionText(o, kind);
}

int32_t WfFSM::FirstOption() {
    m_optionCursor = 0;
    return NextOption();
}

int32_t WfFSM::NextOption() {
    // Options are unsigned 32-bit values in the definition. One with the top bit set, such as
    // 0x80000000, comes out negative here, so callers must test for the end with == 0 and not with
    // <= 0.
    return static_cast<int32_t>(Step(m_def.GetOptions(), m_optionCursor));
}

int32_t WfFSM::FindOption(const char* text, int32_t kind) {
    return static_cast<int32_t>(m_def.FindOption(text, kind));
}

const char* WfFSM::GetOptionText(int32_t option, int32_t kind) {
    return m_def.GetOptionText(static_cast<uint32_t>(option), kind);
}

OptionList WfFSM::GetOptions(uint16_t& count) {
    std::vector<uint32_t> options = m_def.GetOptions();
    count = static_cast<uint16_t>(options.size());
    // With no options the answer is a null list and a count of 0, so the caller must go by the
    // count before reading.
    if (options.empty()) return nullptr;
    OptionList list(new int32_t[options.size()]);
    for (size_t i = 0; i < options.size(); ++i) list[i] = static_cast<int32_t>(options[i]);
    return list;
}

void WfFSM::SetOption(int32_t option, int32_t on) {
    if (on) {
        m_def.SwitchOptionOn(static_cast<uint32_t>(option));
    } else {
        m_def.SwitchOptionOff(static_cast<uint32_t>(option));
    }
    // Closes this single switch. AssignOptions makes all its switches first and closes them once.
    m_def.EndOptionSwitches();
}

int32_t WfFSM::IsOptionSet(int32_t option) {
    return m_def.IsOptionOn(static_cast<uint32_t>(option)) ? 1 : 0;
}

// ---------------------------------------------------------------- conversion

uint8_t WfFSM::ConvertCode1(FSM& other, uint8_t code) {
    // The other machine is asked only for its type and protocol, here and in the three conversions
    // below; its options and current state play no part.
    return m_def.ConvertAct(other.GetType(), other.GetProtocol(), code);
}
uint8_t WfFSM::ConvertCode2(FSM& other, uint8_t code) {
    return m_def.ConvertState(other.GetType(), other.GetProtocol(), code);
}
uint8_t WfFSM::ConvertCode3(FSM& other, uint8_t code) {
    return m_def.ConvertSchedule(other.GetType(), other.GetProtocol(), code);
}
uint8_t WfFSM::ConvertCode4(FSM& other, uint8_t code) {
    return m_def.ConvertActGroup(other.GetType(), other.GetProtocol(), code);
}

// ---------------------------------------------------------------- flags and tests

int32_t WfFSM::IsMarkedText(const char* text, int32_t kind) {
    // The act decides if the text names one: for a text shared by an unmarked act and a marked
    // state the answer is 0, and the state is not looked at.
    if (uint8_t act = m_def.FindAct(text, kind)) return IsActMarked(act);
    if (uint8_t state = m_def.FindState(text, kind)) return IsStateMarked(state);
    return 0;
}

int32_t WfFSM::IsActMarked(uint8_t act) {
    return m_def.IsActMarked(act) ? 1 : 0;
}
int32_t WfFSM::IsStateMarked(uint8_t state) {
    return m_def.IsStateMarked(state) ? 1 : 0;
}

int32_t WfFSM::IsActAllowed(uint8_t state, uint8_t act) {
    // The library takes the act first.
    return m_def.IsActAllowed(act, state) ? 1 : 0;
}

int32_t WfFSM::ActLeadsToFinal(uint8_t act) {
    // Goes by the state the act leads into, without regard to the current state of the walk.
    return IsFinalState(m_def.GetTargetState(act));
}
int32_t WfFSM::IsFinalState(uint8_t state) {
    return m_def.IsFinalState(state) ? 1 : 0;
}
int32_t WfFSM::IsActFlagB(uint8_t act) {
    return m_def.IsActEntering(act) ? 1 : 0;
}
int32_t WfFSM::IsActFlagC(uint8_t act) {
    return m_def.IsActStarting(act) ? 1 : 0;
}
int32_t WfFSM::IsActFlagD(uint8_t act) {
    return m_def.IsActReceiving(act) ? 1 : 0;
}
int32_t WfFSM::IsStateFlagE(uint8_t state) {
    return m_def.IsClosedState(state) ? 1 : 0;
}
int32_t WfFSM::IsActFlagE(uint8_t act) {
    return m_def.IsActLinkable(act) ? 1 : 0;
}
int32_t WfFSM::IsActFlagE2(uint8_t act) {
    return m_def.IsActLinkable(act) ? 1 : 0;
}

int32_t WfFSM::IsActSelectable(uint8_t act) {
    // Two tests are needed: one shuts out the acts of the system category, the other shuts out
    // system act 1 whatever its category.
    if (m_def.GetActCategory(act) == wfpn::kSystem || act == m_def.GetSystemAct(1)) return 0;
    return 1;
}

int32_t WfFSM::HasSelectableAct(uint8_t group) {
    // One selectable act is enough, and a group without acts answers 0.
    for (uint8_t act : m_def.GetActsOfGroup(group)) {
        if (IsActSelectable(act)) return 1;
    }
    return 0;
}

int32_t WfFSM::TestCodeA(uint8_t code) {
    return m_def.IsSchedule(code) ? 1 : 0;
}
int32_t WfFSM::IsActCode(uint8_t code) {
    return m_def.IsAct(code) ? 1 : 0;
}
int32_t WfFSM::TestCodeB(uint8_t code) {
    return m_def.IsActGroup(code) ? 1 : 0;
}
int32_t WfFSM::IsStableState(uint8_t state) {
    return m_def.IsStableState(state) ? 1 : 0;
}
int32_t WfFSM::TestCodeC(uint8_t code) {
    return m_def.IsState(code) ? 1 : 0;
}

// ---------------------------------------------------------------- the walk

uint16_t WfFSM::CheckMoment(uint8_t act, int32_t mode, uint8_t moment) {
    // Judges the moment from the state that the act leads into. Mode 0 takes the moment as an act
    // and mode 1 as a state. The answer is 0 if it can still come and 1 if it cannot, with 2 in
    // place of 1 when the act in question is system act 1. In any other mode the answer is 0.
    uint8_t target = GetTargetState(act);
    if (mode == 0 && !m_def.IsActPossible(target, moment)) {
        return moment == m_def.GetSystemAct(1) ? 2 : 1;
    }
    if (mode == 1 && !m_def.IsStateReachable(target, moment)) return 1;
    return 0;
}

void WfFSM::GetWalkSequence(uint8_t act, CodeList& codes, FlagList& isState, uint16_t& count) {
    // Each act is listed under every state it leads into that can still be
    // reached, so the lists are gathered first and sized to what they hold.
    std::vector<uint8_t> c;
    std::vector<int32_t> f;
    m_def.GetWalkList(m_def.GetTargetState(act), c, f);
    // The count has 16 bits, so the lists are cut to fit it: of 70000 entries the first 65535 are
    // handed out. Without the cut, the count would wrap to 4464 and no longer match the arrays.
    size_t n = c.size() > 0xFFFF ? 0xFFFF : c.size();
    count = static_cast<uint16_t>(n);
    // Both lists are null when there is nothing to list. Otherwise they have the same length, and
    // isState[i] belongs to codes[i].
    codes.reset(n ? new uint8_t[n] : nullptr);
    isState.reset(n ? new int32_t[n] : nullptr);
    for (size_t i = 0; i < n; ++i) {
        codes[i] = c[i];
        isState[i] = f[i];
    }
}

void WfFSM::GetSystemActs(CodeList& codes, FlagList& isState, uint16_t& count) {
    // The order is fixed and the count is 4 whatever the definition answers, so callers can go by
    // position.
    const uint8_t acts[4] = {m_def.GetStartAct(), m_def.GetSystemAct(1), m_def.GetCompletionAct(),
                             m_def.GetSatisfactionAct()};
    count = 4;
    codes.reset(new uint8_t[4]);
    isState.reset(new int32_t[4]);
    for (int i = 0; i < 4; ++i) {
        codes[i] = acts[i];
        // All four codes are acts. The flags are filled in so that the result has the same form as
        // that of GetWalkSequence.
        isState[i] = 0;
    }
}

void WfFSM::Reset() {
    // State 0 stands for the point before the protocol begins, and the start act leads out of it.
    m_currentState = m_def.NextState(0, GetStartAct());
}

CodeList WfFSM::GetCurrentChoices(uint8_t act, uint16_t& count) {
    // Looks from the current state without moving the walk. Before the first Reset or Fire that
    // state is 0.
    return MakeCodeList(m_def.GetChoices(m_currentState, act), count);
}

// Takes the act from the current state, follows automatic acts, and answers the state where the
// walk comes to rest. If the act leads to unstable state 4, whose automatic act leads to stable
// state 6, the answer is 6 and the caller does not learn of 4.
uint8_t WfFSM::Fire(uint8_t act) {
    uint8_t state = m_def.NextState(m_currentState, act);
    // Automatic acts are followed while the state is not stable. A state
    // without an automatic act, or a round of automatic acts, ends the walk
    // instead of looping: no walk can take more steps than there are states.
    size_t steps = m_def.GetStates().size();
    // Stability is tested first, so a stable state ends the loop at once. With 12 states, at most
    // 12 automatic acts are followed, and the walk then rests where it is, even on a state that is
    // not stable.
    while (!IsStableState(state) && steps-- > 0) {
        uint8_t automatic = GetNextAutoAct(state);
        if (automatic == 0) break;
        state = m_def.NextState(state, automatic);
    }
    // Stored only when the walk has come to rest; until then the member still holds the state
    // before the act.
    m_currentState = state;
    return state;
}
