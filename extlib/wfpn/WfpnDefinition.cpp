// The operations of WfpnDefinition: set-up, options, codes, transitions and
// the questions on acts, states, statuses and the walk, over the tables of
// WfpnTables.cpp.

#include "wfpn/WfpnDefinition.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "wfpn/WfpnTables.h"

namespace wfpn {
namespace {

using namespace option;

// The Classic protocol does not depend on the options: it always has these
// (in request terms).
constexpr uint32_t kClassicOptions = kProgressReports | kComments | kCustomerCancelAnytime |
                                     kNegotiation | kCustomerReview | kPerformerRevokes |
                                     kPerformerDeclines;

// The offer's act for a request act index, and the offer's options for
// request options.
int ActMirror(int act) {
    // Only the two restarts trade places, so applying the mirror twice gives the first index back.
    // Rebuild and StateAct rely on it to read tables written in request terms for an offer.
    if (act == kActCustomerRestart) return kActPerformerRestart;
    if (act == kActPerformerRestart) return kActCustomerRestart;
    return act;
}
uint32_t OptionMirror(uint32_t mask) {
    static const std::pair<uint32_t, uint32_t> kSwaps[] = {
        {kPerformerDeclines, kCustomerDeclinesOffer},
        {kCustomerChangesConditions, kPerformerChangesConditions},
        {kCustomerRestart, kPerformerRestart},
    };
    // Both bits of a pair are cleared in the result and then set crosswise from the untouched
    // mask, never from the half-changed result. A mask with only kPerformerDeclines comes out with
    // only kCustomerDeclinesOffer; a mask with both bits of a pair keeps both. Bits outside the
    // pairs pass through.
    uint32_t result = mask;
    for (const auto& [a, b] : kSwaps) {
        result &= ~(a | b);
        if (mask & a) result |= b;
        if (mask & b) result |= a;
    }
    return result;
}

// Codes.
constexpr uint8_t kActBase[2] = {0x01, 0x41};
// Element 0 is the request's base and element 1 the offer's, and a code is base plus index: state
// index 3 is 0x24 in a request and 0x64 in an offer. No base is 0, which leaves 0 free to mean
// "none".
constexpr uint8_t kStateBase[2] = {0x21, 0x61};
constexpr uint8_t kGroupBase[2] = {0x81, 0xA1};
// Statuses and schedules have a single base, so their codes do not depend on the type, unlike
// acts, states and act groups.
constexpr uint8_t kStatusBase = 0xF1;
constexpr uint8_t kScheduleBase = 0xC1;
constexpr uint8_t kRelation = 1;

// Anything that is not kRequest counts as an offer, the same reading as in the constructor and
// SetType.
int TypeIndex(int32_t type) {
    return type == kRequest ? 0 : 1;
}

// The sum is made in int, so base + count cannot wrap at 256. Code 0x43 against base 0x41 gives
// index 2; 0x40 lies below that base and gives -1, which callers must test before they index a
// table.
int IndexIn(uint8_t code, uint8_t base, int count) {
    if (code < base || code >= base + count) return -1;
    return code - base;
}

// Folds only a to z and ignores the locale; other bytes, accented letters among them, must match
// exactly.
char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// The loop ends at the shorter text's end, and the last comparison then holds only if both ended
// together: "act" and "ACT" are the same, "act" and "acts" are not.
bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        if (Upper(*a) != Upper(*b)) return false;
    }
    return *a == *b;
}

// Whether an element's texts of kind 1..3 match the text under kind.
bool Matches(const char* const texts[3], const char* text, int kind) {
    // Kind 0 tries the three texts in turn. Texts 1 and 2 are compared without regard to case,
    // text 3 exactly. A missing text in the table is passed over, and a null search text matches
    // nothing.
    if (text == nullptr || kind < 0 || kind > 3) return false;
    if ((kind == 0 || kind == 1) && texts[0] && SameIgnoringCase(texts[0], text)) return true;
    if ((kind == 0 || kind == 2) && texts[1] && SameIgnoringCase(texts[1], text)) return true;
    if ((kind == 0 || kind == 3) && texts[2] && std::strcmp(texts[2], text) == 0) return true;
    return false;
}

// Kind 0 means "any text" when searching, but names no single text to hand out, so here it gives
// null. The callers' arrays are local and hold pointers only; it is the pointer that is returned,
// so the strings themselves must outlive the call.
const char* TextOfKind(const char* const texts[3], int kind) {
    if (kind < 1 || kind > 3) return nullptr;
    return texts[kind - 1];
}

bool Contains(const std::vector<uint8_t>& list, uint8_t code) {
    return std::find(list.begin(), list.end(), code) != list.end();
}

// The option that is inert for a type: the other type's way of declining.
uint32_t OtherTypesOption(bool offer) {
    return offer ? kPerformerDeclines : kCustomerDeclinesOffer;
}

// One bit per act group, bit i for group index i. The shift needs kActCount to stay below 32; a
// longer act table would need a wider type here and in m_groupsOn.
constexpr uint32_t kAllGroups = (1u << kActCount) - 1;

}  // namespace

// ---------------------------------------------------------------- set-up

WfpnDefinition::WfpnDefinition(int32_t type, uint8_t protocol, int32_t /*revision*/)
    : m_type(type == kRequest ? kRequest : kOffer),
      m_protocol(protocol == kClassic ? kClassic : kStandard) {
    // A new definition has its act groups on and its options off. GetOptionPairs describes the
    // settings as differences from this state, so a change of these defaults changes what a list
    // of pairs means.
    ResetActGroups(1);
    ResetOptions(0);
}

void WfpnDefinition::ResetActGroups(int32_t on) {
    m_groupsOn = on ? kAllGroups : 0;
    MarkChanged();
}

void WfpnDefinition::ResetOptions(int32_t on) {
    m_options = on ? option::kAll : 0;
    MarkChanged();
}

// Options and group switches stay as they are, but codes handed out before the change belong to
// the other type's ranges and are no longer recognised; ConvertAct, ConvertState and
// ConvertActGroup carry them over.
void WfpnDefinition::SetType(int32_t type) {
    m_type = type == kRequest ? kRequest : kOffer;
    MarkChanged();
}

void WfpnDefinition::SetProtocol(uint8_t protocol) {
    // An unknown protocol leaves the present one in force, whereas the constructor turns it into
    // kStandard.
    if (protocol != kStandard && protocol != kClassic) return;
    m_protocol = protocol;
    MarkChanged();
}

// ---------------------------------------------------------------- option pairs

std::vector<OptionPair> WfpnDefinition::GetOptionPairs() const {
    // Says only what differs from a new definition: options that are on and groups that are off.
    // Fed one by one to AddOptionPair on a new definition, the pairs bring back these settings.
    std::vector<OptionPair> pairs;
    for (const OptionInfo& info : kOptionTable) {
        if (m_options & info.mask) pairs.push_back({kPairOption, static_cast<int32_t>(info.mask)});
    }
    for (int i = 0; i < kActCount; ++i) {
        bool on = (m_groupsOn >> i) & 1u;
        if (!on) pairs.push_back({kPairGroupOff, i});
        // A series of pair changes begins by switching this group off, so its
        // being on must be said.
        if (on && i == kReportCompletionGroup) pairs.push_back({kPairGroupOn, i});
    }
    return pairs;
}

// Pairs add to the present settings. There is no key that switches an option off, so a full
// replacement has to start with ResetOptions and ResetActGroups.
void WfpnDefinition::AddOptionPair(int32_t key, int32_t value) {
    switch (key) {
        case kPairOption:
            for (const OptionInfo& info : kOptionTable) {
                // The value must equal one table entry's mask; a value that matches no entry
                // switches nothing on.
                if (static_cast<uint32_t>(value) == info.mask) m_options |= info.mask;
            }
            break;
        case kPairGroupOn:
            if (value >= 0 && value < kActCount) m_groupsOn |= 1u << value;
            break;
        case kPairGroupOff:
            if (value >= 0 && value < kActCount) m_groupsOn &= ~(1u << value);
            break;
        default:
            break;
    }
    MarkChanged();
}

// Has the effect of passing the other's GetOptionPairs through AddOptionPair, without building the
// list. Options are united and switched-off groups are carried over.
void WfpnDefinition::AddOptionPairsOf(const WfpnDefinition& other) {
    // Read first: the other may be this definition.
    const uint32_t options = other.m_options;
    const uint32_t groupsOn = other.m_groupsOn;
    for (const OptionInfo& info : kOptionTable) {
        if (options & info.mask) m_options |= info.mask;
    }
    for (int i = 0; i < kActCount; ++i) {
        const bool on = (groupsOn >> i) & 1u;
        if (!on) m_groupsOn &= ~(1u << i);
        // For the other groups "on" is not carried over: a group that is off here and on in the
        // other stays off. Only the report-completion group can be switched on this way, matching
        // the pair GetOptionPairs writes for it.
        if (on && i == kReportCompletionGroup) m_groupsOn |= 1u << i;
    }
    MarkChanged();
}

// The transitions are rebuilt when next asked for, not here: a machine
// copied from its template and then read from a file takes its settings
// twice before anyone asks.
void WfpnDefinition::EndOptionPairs() {
    MarkChanged();
}

// ---------------------------------------------------------------- options

const char* WfpnDefinition::GetOptionText(uint32_t opt, int kind) const {
    for (size_t i = 0; i < kOptionCount; ++i) {
        // The option must be one exact table mask. The one that is inert for this type is treated
        // as unknown, so the answer for it is null.
        if (kOptionTable[i].mask != opt || opt == OtherTypesOption(IsOffer())) continue;
        const char* texts[3];
        OptionTexts(i, texts);
        return TextOfKind(texts, kind);
    }
    return nullptr;
}

// The first match in table order wins, and 0 means not found. IsOptionOn answers false for 0, so
// an unfound option can be passed straight on to it.
uint32_t WfpnDefinition::FindOption(const char* text, int kind) const {
    for (size_t i = 0; i < kOptionCount; ++i) {
        if (kOptionTable[i].mask == OtherTypesOption(IsOffer())) continue;
        const char* texts[3];
        OptionTexts(i, texts);
        if (Matches(texts, text, kind)) return kOptionTable[i].mask;
    }
    return 0;
}

// Lists the options that apply to the type, whether they are on or off; IsOptionOn tells which are
// on.
std::vector<uint32_t> WfpnDefinition::GetOptions() const {
    std::vector<uint32_t> result;
    for (const OptionInfo& info : kOptionTable) {
        if (info.mask != OtherTypesOption(IsOffer())) result.push_back(info.mask);
    }
    return result;
}

void WfpnDefinition::SwitchOptionOn(uint32_t opt) {
    // Several options may be switched in one call, and bits outside kAll are dropped, so they
    // never reach m_options.
    m_options |= opt & option::kAll;
    MarkChanged();
}

void WfpnDefinition::SwitchOptionOff(uint32_t opt) {
    m_options &= ~(opt & option::kAll);
    MarkChanged();
}

// With several bits given, every one must be on: asking for two options of which one is on answers
// false. Zero and unknown bits also give false. This reads the stored options, which the Classic
// protocol does not use; EffectiveOptions gives those in force.
bool WfpnDefinition::IsOptionOn(uint32_t opt) const {
    return opt != 0 && (opt & option::kAll) == opt && (m_options & opt) == opt;
}

void WfpnDefinition::EndOptionSwitches() {
    MarkChanged();
}

// ---------------------------------------------------------------- protocols

const char* WfpnDefinition::GetProtocolText(uint8_t protocol, int kind) const {
    for (const ProtocolInfo& info : kProtocolTable) {
        if (info.code == protocol) return TextOfKind(info.texts, kind);
    }
    return nullptr;
}

uint8_t WfpnDefinition::FindProtocol(const char* text, int kind) const {
    for (const ProtocolInfo& info : kProtocolTable) {
        if (Matches(info.texts, text, kind)) return info.code;
    }
    return 0;
}

std::vector<uint8_t> WfpnDefinition::GetProtocols() const {
    return {kStandard, kClassic};
}

// ---------------------------------------------------------------- codes

uint8_t WfpnDefinition::ActCode(int32_t type, int index) {
    // An index out of range becomes 0, the "none" code, so lookups can pass a doubtful index on.
    // Index 4 gives 0x05 for a request and 0x45 for an offer.
    if (index < 0 || index >= kActCount) return 0;
    return static_cast<uint8_t>(kActBase[TypeIndex(type)] + index);
}
uint8_t WfpnDefinition::StateCode(int32_t type, int index) {
    if (index < 0 || index >= kStateCount) return 0;
    return static_cast<uint8_t>(kStateBase[TypeIndex(type)] + index);
}
uint8_t WfpnDefinition::ActGroupCode(int32_t type, int index) {
    if (index < 0 || index >= kActCount) return 0;
    return static_cast<uint8_t>(kGroupBase[TypeIndex(type)] + index);
}

// Codes are read against this definition's type only: 0x45 is index 4 in an offer and -1 in a
// request.
int WfpnDefinition::ActIndex(uint8_t act) const {
    return IndexIn(act, kActBase[TypeIndex(m_type)], kActCount);
}
int WfpnDefinition::StateIndex(uint8_t state) const {
    return IndexIn(state, kStateBase[TypeIndex(m_type)], kStateCount);
}
int WfpnDefinition::ActGroupIndex(uint8_t group) const {
    return IndexIn(group, kGroupBase[TypeIndex(m_type)], kActCount);
}
uint8_t WfpnDefinition::ActAt(int index) const {
    return ActCode(m_type, index);
}
uint8_t WfpnDefinition::StateAt(int index) const {
    return StateCode(m_type, index);
}
uint8_t WfpnDefinition::ActGroupAt(int index) const {
    return ActGroupCode(m_type, index);
}
uint8_t WfpnDefinition::StatusAt(int index) const {
    return index >= 0 && index < kStatusCount ? static_cast<uint8_t>(kStatusBase + index) : 0;
}
uint8_t WfpnDefinition::ScheduleAt(int index) const {
    return index >= 0 && index < kScheduleCount ? static_cast<uint8_t>(kScheduleBase + index) : 0;
}

// ---------------------------------------------------------------- transitions

uint32_t WfpnDefinition::EffectiveOptions() const {
    // Classic puts its fixed set in place of the stored options, which stay untouched and count
    // again once the protocol is set back. The fixed set is in request terms and so must be
    // mirrored for an offer, where kPerformerDeclines becomes kCustomerDeclinesOffer.
    if (m_protocol == kClassic) return IsOffer() ? OptionMirror(kClassicOptions) : kClassicOptions;
    return m_options;
}

namespace {

// The settings a set of tables is made of.
struct TablesKey {
    bool offer;
    uint8_t protocol;
    uint32_t options;  // the effective options
    bool groupOn;      // the report-completion switch
    // Compares every field. Whatever Rebuild reads to choose or shape a transition must be a field
    // here, or definitions with different settings would share one set of tables.
    bool operator==(const TablesKey&) const = default;
};

}  // namespace

// Const, yet it replaces m_tables and clears m_dirty, because the tables are only derived from the
// settings. It looks for a set with the same key, and failing that builds one from kRules and
// stores it for others.
void WfpnDefinition::Rebuild() const {
    const bool offer = IsOffer();
    const uint32_t options = EffectiveOptions();
    // The only group switch that shapes the transitions. Definitions that differ in other groups
    // alone have equal keys and share their tables.
    const bool groupOn = (m_groupsOn >> kReportCompletionGroup) & 1u;
    const TablesKey key{offer, m_protocol, options, groupOn};

    // The sets made last, for the whole program (a set, once made, is only
    // read, so a set made on one thread serves a definition on any other).
    // A few entries hold every setting a map's workflows use; an entry
    // pushed out lives on in the definitions that hold it. Kept in one place
    // under a lock, not per thread: a thread's first use of a store of its
    // own that has a destructor waits for the loader's lock, which a library
    // loaded on another thread meanwhile holds for milliseconds (the map's
    // reader stopped so at its first workflow while the window was made).
    struct Entry {
        TablesKey key;
        // Null marks a slot not yet filled; its default key must not be taken for a real one,
        // hence the null test before the comparison.
        std::shared_ptr<const Tables> tables;
    };
    struct Made {
        std::mutex lock;
        std::array<Entry, 16> entries{};
        // The slot to be overwritten next. Slots are filled in a ring, so the oldest set goes
        // first however often it is used: the seventeenth set made lands in slot 0.
        size_t next = 0;
    };
    // Never destroyed: a thread that still reads a map at the exit uses it.
    static Made& made = *new Made;
    {
        // The lock covers the search only, and the tables are built with it released. Two threads
        // may therefore build the same set at once; both then store it, which costs a slot but
        // gives equal contents.
        const std::lock_guard<std::mutex> hold(made.lock);
        for (const Entry& entry : made.entries) {
            if (entry.tables != nullptr && entry.key == key) {
                m_tables = entry.tables;
                m_dirty = false;
                return;
            }
        }
    }

    auto tables = std::make_shared<Tables>();
    const uint8_t protocolBit = m_protocol == kClassic ? kCls : kStd;
    // Decides which of two sets of special rules applies: kRenegotiate rules when this holds,
    // kRedo rules otherwise, never both. The Classic set lacks kPerformerEarlyCompletion, so there
    // it is always false. Neither option tested is swapped by OptionMirror, so one test serves
    // both types.
    const bool renegotiate = (options & option::kPerformerEarlyCompletion) &&
                             (options & option::kNegotiation) && !groupOn;
    tables->transitions.reserve(kRules.size());
    for (const Rule& rule : kRules) {
        if (!(rule.protocols & protocolBit)) continue;
        // Rules are written in request terms while the effective options are in the definition's
        // own, so the rule's condition is mirrored for an offer before the two are compared.
        uint32_t anyOf = offer ? OptionMirror(rule.anyOf) : rule.anyOf;
        // An empty condition makes the rule unconditional; otherwise a single option in common is
        // enough.
        if (anyOf != 0 && (options & anyOf) == 0) continue;
        if (rule.special == kRedo && renegotiate) continue;
        if (rule.special == kRenegotiate && !renegotiate) continue;
        Transition t;
        // 0 as the origin stands for a workflow that does not exist yet, and 0 as the target for
        // an act that keeps the state. Readers of the transitions must tell the two apart by the
        // field.
        t.from = rule.from == kStart ? 0 : StateAt(rule.from);
        t.act = ActAt(offer ? ActMirror(rule.act) : rule.act);
        t.to = rule.to == kStay ? 0 : StateAt(rule.to);
        tables->transitions.push_back(t);
    }
    // The first transition of an act fixes its target, so the order of kRules matters. An act
    // whose first transition keeps the state has target 0, even if a later one leads elsewhere.
    for (const Transition& t : tables->transitions) {
        if (tables->actTaken[t.act]) continue;
        tables->actTaken[t.act] = true;
        tables->actTarget[t.act] = t.to;
    }
    {
        const std::lock_guard<std::mutex> hold(made.lock);
        // The set is complete before it is put where other threads can find it, and must not be
        // written to afterwards. The entry takes its own share, so the move below still has one to
        // give to this definition.
        made.entries[made.next] = Entry{key, tables};
        made.next = (made.next + 1) % made.entries.size();
    }
    m_tables = std::move(tables);
    m_dirty = false;
}

// The reference points into the tables in use now. Do not hold it across a change of settings,
// after which a rebuild may let go of that set.
const std::vector<Transition>& WfpnDefinition::GetTransitions() const {
    return Current().transitions;
}

// ---------------------------------------------------------------- acts

const char* WfpnDefinition::GetActText(uint8_t act, int kind) const {
    // Answers for any act of the type, also one that the present settings leave out; IsAct tells
    // whether it can be taken.
    int i = ActIndex(act);
    if (i < 0) return nullptr;
    const char* texts[3];
    ActTexts(TypeIndex(m_type), i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindAct(const char* text, int kind) const {
    for (int i = 0; i < kActCount; ++i) {
        const char* texts[3];
        ActTexts(TypeIndex(m_type), i, texts);
        if (Matches(texts, text, kind)) return ActAt(i);
    }
    return 0;
}

// Acts with at least one transition under the present settings, in index order. Other lists are
// filtered from this one and keep its order.
std::vector<uint8_t> WfpnDefinition::GetActs() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kActCount; ++i) {
        if (IsAct(ActAt(i))) result.push_back(ActAt(i));
    }
    return result;
}

// 0 has two meanings here: the act is not in use, or its first transition keeps the state.
uint8_t WfpnDefinition::GetTargetState(uint8_t act) const {
    return Current().actTarget[act];
}

int32_t WfpnDefinition::GetActCategory(uint8_t act) const {
    int i = ActIndex(act);
    return i < 0 ? 0 : kActCategories[TypeIndex(m_type)][i];
}

uint8_t WfpnDefinition::GetGroupOfAct(uint8_t act) const {
    int i = ActIndex(act);
    // An act and its group share their index, so request act 0x05 belongs to group 0x85.
    return i < 0 ? 0 : ActGroupAt(i);
}

// Depends on the settings: an act of the right range without a transition is not an act here.
// IsState, by contrast, looks at the range alone.
bool WfpnDefinition::IsAct(uint8_t code) const {
    if (code == 0) return false;
    return Current().actTaken[code];
}

// State 0 asks whether the act can begin a workflow.
bool WfpnDefinition::IsActAllowed(uint8_t act, uint8_t state) const {
    if (act == 0) return false;
    for (const Transition& t : GetTransitions()) {
        if (t.act == act && t.from == state) return true;
    }
    return false;
}

bool WfpnDefinition::IsActMarked(uint8_t act) const {
    int i = ActIndex(act);
    if (i < 0) return false;
    // The restarts are indexed the other way round in the offer tables, but
    // both are exception acts, so the mark needs no mirroring.
    return kActMarked[i];
}

bool WfpnDefinition::IsActEntering(uint8_t act) const {
    if (!IsAct(act)) return false;
    // An entering act is the first act of some status's principal state, and it must also be in
    // use under the present settings.
    for (int s : kPrincipalStates) {
        if (GetFirstAct(StateAt(s)) == act) return true;
    }
    return false;
}

bool WfpnDefinition::IsActStarting(uint8_t act) const {
    return GetActCategory(act) != kSystem && IsActAllowed(act, 0);
}

bool WfpnDefinition::IsActReceiving(uint8_t act) const {
    int32_t category = GetActCategory(act);
    return (category == kCustomer || category == kPerformer) && IsAct(act);
}

bool WfpnDefinition::IsActLinkable(uint8_t act) const {
    return IsAct(act);
}

std::vector<uint8_t> WfpnDefinition::GetMarkedActs() const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActs()) {
        if (IsActMarked(act)) result.push_back(act);
    }
    return result;
}

// This and the named acts below are given by index alone, without asking whether the settings
// leave them in use; check with IsAct where that matters.
uint8_t WfpnDefinition::GetStartAct() const {
    return ActAt(kInitiate);
}
uint8_t WfpnDefinition::GetCompletionAct() const {
    return ActAt(kReportCompletion);
}
uint8_t WfpnDefinition::GetSystemAct(int32_t n) const {
    switch (n) {
        case 1:
            return ActAt(kActivate);
        case 2:
            return ActAt(kReactivate);
        case 3:
            return ActAt(kReinitiate);
        default:
            return 0;
    }
}
uint8_t WfpnDefinition::GetSatisfactionAct() const {
    return ActAt(kDeclareSatisfaction);
}
uint8_t WfpnDefinition::GetCancelAct() const {
    return ActAt(kCancel);
}
uint8_t WfpnDefinition::GetRevokeAct() const {
    return ActAt(kRevoke);
}
uint8_t WfpnDefinition::GetCommentAct(int32_t category) const {
    if (category == kCustomer) return ActAt(kCustomerComment);
    if (category == kPerformer) return ActAt(kPerformerComment);
    return 0;
}

namespace {
// The member pointer picks the column of kStates, so the four questions below share one lookup.
// The act there is in request terms and is mirrored for an offer. An unknown state and kNone both
// give 0.
uint8_t StateAct(const WfpnDefinition& def, uint8_t state, int8_t StateInfo::*field) {
    int i = def.StateIndex(state);
    if (i < 0) return 0;
    int8_t act = kStates[i].*field;
    if (act == kNone) return 0;
    return def.ActAt(def.GetType() == kRequest ? act : ActMirror(act));
}
}  // namespace

uint8_t WfpnDefinition::GetScriptActA(uint8_t state) const {
    return StateAct(*this, state, &StateInfo::scriptActA);
}
uint8_t WfpnDefinition::GetScriptActB(uint8_t state) const {
    return StateAct(*this, state, &StateInfo::scriptActB);
}
uint8_t WfpnDefinition::GetFirstAct(uint8_t state) const {
    return StateAct(*this, state, &StateInfo::firstAct);
}
uint8_t WfpnDefinition::GetAutoAct(uint8_t state) const {
    return StateAct(*this, state, &StateInfo::autoAct);
}
uint8_t WfpnDefinition::GetStateAttribute(uint8_t state) const {
    return GetAutoAct(state);
}

// ---------------------------------------------------------------- states

const char* WfpnDefinition::GetStateText(uint8_t state, int kind) const {
    int i = StateIndex(state);
    if (i < 0) return nullptr;
    const char* texts[3];
    StateTexts(TypeIndex(m_type), i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindState(const char* text, int kind) const {
    for (int i = 0; i < kStateCount; ++i) {
        const char* texts[3];
        StateTexts(TypeIndex(m_type), i, texts);
        if (Matches(texts, text, kind)) return StateAt(i);
    }
    return 0;
}

std::vector<uint8_t> WfpnDefinition::GetStates() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kStateCount; ++i) result.push_back(StateAt(i));
    return result;
}

uint8_t WfpnDefinition::GetPrincipalState(uint8_t status) const {
    int i = IndexIn(status, kStatusBase, kStatusCount);
    // The table is indexed by status, so status 0xF3 takes entry 2. Its entry is a state index,
    // which StateAt turns into this type's code.
    return i < 0 ? 0 : StateAt(kPrincipalStates[i]);
}

bool WfpnDefinition::IsStableState(uint8_t state) const {
    // In the Classic protocol the workflow does not wait in preparation: its
    // request follows at once.
    return !(m_protocol == kClassic && StateIndex(state) == kPrep);
}

bool WfpnDefinition::IsState(uint8_t code) const {
    return StateIndex(code) >= 0;
}

bool WfpnDefinition::IsClosedState(uint8_t state) const {
    int i = StateIndex(state);
    return i >= 0 && kStates[i].closed;
}

// Final and closed are one and the same here, so a change to IsClosedState changes both answers.
bool WfpnDefinition::IsFinalState(uint8_t state) const {
    return IsClosedState(state);
}

bool WfpnDefinition::IsStateMarked(uint8_t state) const {
    int i = StateIndex(state);
    return i >= 0 && kStates[i].marked;
}

bool WfpnDefinition::IsSchedule(uint8_t code) const {
    return IndexIn(code, kScheduleBase, kScheduleCount) >= 0;
}

// ---------------------------------------------------------------- statuses

const char* WfpnDefinition::GetStatusText(uint8_t status, int kind) const {
    int i = IndexIn(status, kStatusBase, kStatusCount);
    if (i < 0) return nullptr;
    const char* texts[3];
    StatusTexts(i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindStatus(const char* text, int kind) const {
    for (int i = 0; i < kStatusCount; ++i) {
        const char* texts[3];
        StatusTexts(i, texts);
        if (Matches(texts, text, kind)) return StatusAt(i);
    }
    return 0;
}

uint8_t WfpnDefinition::GetStatusOfState(uint8_t state) const {
    int i = StateIndex(state);
    return i < 0 ? 0 : StatusAt(kStates[i].status);
}

std::vector<uint8_t> WfpnDefinition::GetStatuses() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kStatusCount; ++i) result.push_back(StatusAt(i));
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetStatesOfStatus(uint8_t status) const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kStateCount; ++i) {
        if (StatusAt(kStates[i].status) == status) result.push_back(StateAt(i));
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetActsOfStatus(uint8_t status) const {
    // An act stands at the status it leads into; an act that keeps the state
    // stands at every status in whose states it can be taken.
    std::vector<uint8_t> result;
    if (IndexIn(status, kStatusBase, kStatusCount) < 0) return result;
    for (uint8_t act : GetActs()) {
        bool member = false;
        // Looks at every transition of the act, not just the first as GetTargetState does, so an
        // act can stand at several statuses. Where a transition keeps the state, its origin
        // decides.
        for (const Transition& t : GetTransitions()) {
            if (t.act != act) continue;
            uint8_t where = t.to != 0 ? t.to : t.from;
            if (GetStatusOfState(where) == status) member = true;
        }
        if (member) result.push_back(act);
    }
    return result;
}

uint8_t WfpnDefinition::GetStatusMoment(uint8_t status, int32_t /*end*/) const {
    // Both ends of a link at a status point default to the act that begins
    // the status.
    return GetFirstAct(GetPrincipalState(status));
}

uint8_t WfpnDefinition::GetStatusState(uint8_t status, int32_t /*end*/) const {
    return GetPrincipalState(status);
}

// ---------------------------------------------------------------- lists

std::vector<uint8_t> WfpnDefinition::GetStatesOfAct(uint8_t act) const {
    std::vector<uint8_t> result;
    for (const Transition& t : GetTransitions()) {
        // The start is left out because 0 is no state, and a state with several transitions for
        // the act is listed once.
        if (t.act == act && t.from != 0 && !Contains(result, t.from)) result.push_back(t.from);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetStatesOfActGroup(uint8_t group) const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActsOfGroup(group)) {
        for (uint8_t s : GetStatesOfAct(act)) {
            if (!Contains(result, s)) result.push_back(s);
        }
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetActsOfState(uint8_t state) const {
    std::vector<uint8_t> result;
    // The start has no list: for 0 the answer is empty, and so is that of GetChoices, which builds
    // on this. Ask IsActStarting for the acts that begin a workflow.
    if (state == 0) return result;
    // Marking first and then walking GetActs gives each act once and in index order, whatever the
    // order of the rules.
    bool allowed[256] = {};
    for (const Transition& t : GetTransitions()) {
        if (t.from == state && t.act != 0) allowed[t.act] = true;
    }
    for (uint8_t act : GetActs()) {
        if (allowed[act]) result.push_back(act);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetActsIntoState(uint8_t state) const {
    std::vector<uint8_t> result;
    if (state == 0) return result;
    for (uint8_t act : GetActs()) {
        // Goes by the first transition's target, so an act that reaches this state only through a
        // later transition is not listed.
        if (GetTargetState(act) == state) result.push_back(act);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetPlainActsOfState(uint8_t state) const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActsOfState(state)) {
        if (!IsActMarked(act)) result.push_back(act);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetMarkedActsOfState(uint8_t state) const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActsOfState(state)) {
        if (IsActMarked(act)) result.push_back(act);
    }
    return result;
}

// A group holds the one act of its index. The list is empty for an unknown group and for an act
// that the settings leave out.
std::vector<uint8_t> WfpnDefinition::GetActsOfGroup(uint8_t group) const {
    int i = ActGroupIndex(group);
    if (i < 0 || !IsAct(ActAt(i))) return {};
    return {ActAt(i)};
}

std::vector<uint8_t> WfpnDefinition::GetActsOfKind(int32_t kind) const {
    if (kind != 1) return {};
    return GetActs();
}

std::vector<uint8_t> WfpnDefinition::GetActGroupsOfState(uint8_t state) const {
    std::vector<uint8_t> result;
    // Runs parallel to GetActsOfState: entry n is the group of act n.
    for (uint8_t act : GetActsOfState(state)) result.push_back(GetGroupOfAct(act));
    return result;
}

std::vector<uint8_t> WfpnDefinition::GetRelatedStates(int32_t kind) const {
    if (kind != 1) return {};
    return GetStates();
}

// ---------------------------------------------------------------- act groups

const char* WfpnDefinition::GetActGroupText(uint8_t group, int kind) const {
    int i = ActGroupIndex(group);
    if (i < 0) return nullptr;
    const char* texts[3];
    GroupTexts(TypeIndex(m_type), i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindActGroup(const char* text, int kind) const {
    for (int i = 0; i < kActCount; ++i) {
        const char* texts[3];
        GroupTexts(TypeIndex(m_type), i, texts);
        if (Matches(texts, text, kind)) return ActGroupAt(i);
    }
    return 0;
}

std::vector<uint8_t> WfpnDefinition::GetActGroups() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kActCount; ++i) result.push_back(ActGroupAt(i));
    return result;
}

bool WfpnDefinition::IsActGroup(uint8_t code) const {
    return ActGroupIndex(code) >= 0;
}

// An unknown code changes nothing. Of these switches only the report-completion one alters the
// transitions; the others are kept for IsActGroupEnabled and the option pairs.
void WfpnDefinition::SetActGroupEnabled(uint8_t group, int32_t on) {
    int i = ActGroupIndex(group);
    if (i < 0) return;
    if (on) {
        m_groupsOn |= 1u << i;
    } else {
        m_groupsOn &= ~(1u << i);
    }
    MarkChanged();
}

bool WfpnDefinition::IsActGroupEnabled(uint8_t group) const {
    int i = ActGroupIndex(group);
    return i >= 0 && ((m_groupsOn >> i) & 1u);
}

// ---------------------------------------------------------------- relations

const char* WfpnDefinition::GetRelationText(uint8_t code, int kind) const {
    return code == kRelation ? TextOfKind(kRelationTexts, kind) : nullptr;
}

uint8_t WfpnDefinition::FindRelation(const char* text, int kind) const {
    return Matches(kRelationTexts, text, kind) ? kRelation : 0;
}

std::vector<uint8_t> WfpnDefinition::GetRelations(int32_t key) const {
    if (key != 0) return {};
    return {kRelation};
}

// ---------------------------------------------------------------- schedules

const char* WfpnDefinition::GetScheduleText(uint8_t schedule, int kind) const {
    int i = IndexIn(schedule, kScheduleBase, kScheduleCount);
    if (i < 0) return nullptr;
    const char* texts[3];
    ScheduleTexts(i, texts);
    return TextOfKind(texts, kind);
}

uint8_t WfpnDefinition::FindSchedule(const char* text, int kind) const {
    for (int i = 0; i < kScheduleCount; ++i) {
        const char* texts[3];
        ScheduleTexts(i, texts);
        if (Matches(texts, text, kind)) return ScheduleAt(i);
    }
    return 0;
}

std::vector<uint8_t> WfpnDefinition::GetSchedules() const {
    std::vector<uint8_t> result;
    for (int i = 0; i < kScheduleCount; ++i) result.push_back(ScheduleAt(i));
    return result;
}

// ---------------------------------------------------------------- the walk

uint8_t WfpnDefinition::NextState(uint8_t state, uint8_t act) const {
    // An act not allowed in the state leaves it as it is, which looks the same as an act that
    // keeps the state; IsActAllowed tells them apart. The first fitting transition wins.
    for (const Transition& t : GetTransitions()) {
        if (t.act == act && t.from == state) return t.to != 0 ? t.to : state;
    }
    return state;
}

std::vector<uint8_t> WfpnDefinition::GetChoices(uint8_t state, int32_t category) const {
    std::vector<uint8_t> result;
    for (uint8_t act : GetActsOfState(state)) {
        if (GetActCategory(act) == category) result.push_back(act);
    }
    return result;
}

std::vector<uint8_t> WfpnDefinition::Reach(uint8_t from) const {
    // Breadth first over the transitions; the start (0) reaches itself only
    // when the walk begins there.
    std::vector<uint8_t> reached{from};
    // The list is both queue and result. It grows while it is read, so it is walked by index, as
    // iterators would not survive push_back. No code enters twice, so the loop ends even where
    // transitions form a circle.
    for (size_t next = 0; next < reached.size(); ++next) {
        for (const Transition& t : GetTransitions()) {
            if (t.from == reached[next] && t.to != 0 && !Contains(reached, t.to)) {
                reached.push_back(t.to);
            }
        }
    }
    return reached;
}

bool WfpnDefinition::IsStateReachable(uint8_t from, uint8_t state) const {
    if (state == 0 || !IsState(state)) return false;
    if (from != 0 && !IsState(from)) return false;
    // A state counts as reachable from itself, since Reach begins its list with the origin.
    return Contains(Reach(from), state);
}

bool WfpnDefinition::IsActPossible(uint8_t from, uint8_t act) const {
    if (!IsAct(act) || (from != 0 && !IsState(from))) return false;
    std::vector<uint8_t> reached = Reach(from);
    for (const Transition& t : GetTransitions()) {
        if (t.act == act && Contains(reached, t.from)) return true;
    }
    // The act that brought the workflow into the state happened with it; the
    // system's activation happens only to a workflow that does not exist yet.
    return from != 0 && GetTargetState(act) == from && GetActCategory(act) != kSystem;
}

// Fills two parallel lists: each reachable state, marked 1, followed by the possible acts that
// lead into it, marked 0. Both are emptied first, so an unknown origin gives empty lists.
void WfpnDefinition::GetWalkList(uint8_t from, std::vector<uint8_t>& codes,
                                 std::vector<int32_t>& isState) const {
    codes.clear();
    isState.clear();
    if (from != 0 && !IsState(from)) return;
    bool reached[256] = {};
    for (uint8_t state : Reach(from)) reached[state] = true;
    // An act's target is its first transition's; an act taken in a reached
    // state can still happen.
    bool taken[256] = {};
    uint8_t target[256] = {};
    bool seen[256] = {};
    for (const Transition& t : GetTransitions()) {
        if (!seen[t.act]) {
            seen[t.act] = true;
            target[t.act] = t.to;
        }
        // With a walk from the start, reached[0] is set, so acts that begin a workflow count as
        // taken too.
        if (reached[t.from]) taken[t.act] = true;
    }
    const std::vector<uint8_t> acts = GetActs();
    for (uint8_t state : GetStates()) {
        if (state == 0 || !reached[state] || !IsState(state)) continue;
        codes.push_back(state);
        isState.push_back(1);
        for (uint8_t act : acts) {
            // Acts that keep the state have target 0 and so appear under no state.
            if (target[act] != state) continue;
            // The same rule as IsActPossible, worked out from one pass over the transitions
            // instead of a new search for each act.
            const bool possible =
                taken[act] || (from != 0 && state == from && GetActCategory(act) != kSystem);
            if (!possible) continue;
            codes.push_back(act);
            isState.push_back(0);
        }
    }
}

// ---------------------------------------------------------------- conversion

uint8_t WfpnDefinition::ConvertAct(int32_t type, uint8_t /*protocol*/, uint8_t act) const {
    // The index is read in the given type's range and written in this definition's: request act
    // 0x05 becomes 0x45 in an offer. An act that the present settings leave out gives 0, so
    // settings must be in place before acts are converted.
    int i = IndexIn(act, kActBase[TypeIndex(type)], kActCount);
    if (i < 0) return 0;
    return IsAct(ActAt(i)) ? ActAt(i) : 0;
}

uint8_t WfpnDefinition::ConvertState(int32_t type, uint8_t /*protocol*/, uint8_t state) const {
    // Unlike acts, states are carried over by index alone, whatever the options.
    int i = IndexIn(state, kStateBase[TypeIndex(type)], kStateCount);
    return i < 0 ? 0 : StateAt(i);
}

uint8_t WfpnDefinition::ConvertSchedule(int32_t /*type*/, uint8_t /*protocol*/,
                                        uint8_t schedule) const {
    // Schedule codes are the same in both types, so a valid one is returned as it is.
    return IsSchedule(schedule) ? schedule : 0;
}

uint8_t WfpnDefinition::ConvertActGroup(int32_t type, uint8_t /*protocol*/, uint8_t group) const {
    int i = IndexIn(group, kGroupBase[TypeIndex(type)], kActCount);
    return i < 0 ? 0 : ActGroupAt(i);
}

}  // namespace wfpn
