#pragma once
// The process-definition library: the protocols of request and offer
// workflows. One WfpnDefinition object holds the protocol of one workflow
// state machine (its type, protocol byte, variant, options and act-group
// switches) and answers every question about it: statuses, acts, states, act
// groups, schedules, relations, options, protocols, the transitions and the
// walk. The protocols themselves are tabled in README.md.
//
// Codes are bytes, 0 meaning none. Texts come in three kinds: 1 the internal
// name, 2 the default label, 3 the label; a lookup by text with kind 0 tries
// all three. Internal names and default labels are identifiers and match
// without regard to case; labels match exactly. Texts answered stay owned by
// the library and live as long as the program.
//
// The object is plain C++ and depends on nothing else of the system.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace wfpn {

// Workflow types. Any type other than kRequest is an offer.
constexpr int32_t kRequest = 1;
constexpr int32_t kOffer = 2;

// Protocol bytes: the current protocol, and the protocol of workflows made
// before format 0x300.
constexpr uint8_t kStandard = 0x80;
constexpr uint8_t kClassic = 0x40;

// Who takes an act (the act category).
constexpr int32_t kCustomer = 1;
constexpr int32_t kPerformer = 2;
constexpr int32_t kObservers = 3;
constexpr int32_t kSystem = 4;

// The options: single bits of a 32-bit mask.
namespace option {
constexpr uint32_t kProgressReports = 0x4;
constexpr uint32_t kComments = 0x8;
constexpr uint32_t kCustomerCancelAnytime = 0x10;
constexpr uint32_t kNegotiation = 0x20;
constexpr uint32_t kCustomerDeclinesOffer = 0x100;
constexpr uint32_t kCustomerCancelInNegotiation = 0x200;
constexpr uint32_t kCustomerCancelInPerformance = 0x400;
constexpr uint32_t kCustomerEarlySatisfaction = 0x800;
constexpr uint32_t kCustomerReview = 0x1000;
constexpr uint32_t kCustomerChangesConditions = 0x2000;
constexpr uint32_t kCustomerRestart = 0x8000;
constexpr uint32_t kCustomerAcknowledges = 0x10000;
constexpr uint32_t kCustomerReconsideration = 0x20000;
constexpr uint32_t kPerformerRevokes = 0x100000;
constexpr uint32_t kPerformerDeclines = 0x200000;
constexpr uint32_t kPerformerChangesConditions = 0x400000;
constexpr uint32_t kPerformerEarlyCompletion = 0x800000;
constexpr uint32_t kPerformerRestart = 0x2000000;
constexpr uint32_t kPerformerAcknowledgesCancel = 0x4000000;
constexpr uint32_t kPerformerAcknowledgesSatisfaction = 0x8000000;
constexpr uint32_t kPerformerReconsideration = 0x10000000;
// Every option of either type.
constexpr uint32_t kAll =
    kProgressReports | kComments | kCustomerCancelAnytime | kNegotiation | kCustomerDeclinesOffer |
    kCustomerCancelInNegotiation | kCustomerCancelInPerformance | kCustomerEarlySatisfaction |
    kCustomerReview | kCustomerChangesConditions | kCustomerRestart | kCustomerAcknowledges |
    kCustomerReconsideration | kPerformerRevokes | kPerformerDeclines |
    kPerformerChangesConditions | kPerformerEarlyCompletion | kPerformerRestart |
    kPerformerAcknowledgesCancel | kPerformerAcknowledgesSatisfaction | kPerformerReconsideration;
}  // namespace option

// Keys of the option pairs (see GetOptionPairs).
constexpr int32_t kPairOption = 1;    // value: the mask of an option that is on
constexpr int32_t kPairGroupOn = 2;   // value: the index of an act group that is on
constexpr int32_t kPairGroupOff = 3;  // value: the index of an act group that is off

// Sizes of the name tables; a table index is the position of an element in
// its table, the same for both types.
constexpr int kActCount = 20;
constexpr int kStateCount = 9;
constexpr int kStatusCount = 5;
constexpr int kScheduleCount = 4;
// The act group whose switch decides where a rejected piece of work goes when
// it was reported complete before agreement (its default label).
constexpr int kReportCompletionGroup = 5;

struct OptionPair {
    int32_t key = 0;
    int32_t value = 0;
};

struct Transition {
    uint8_t from = 0;  // 0: the start, before the workflow exists
    uint8_t act = 0;
    uint8_t to = 0;  // 0: the state does not change
};

class WfpnDefinition {
public:
    // A protocol of the type and protocol byte (an unknown byte gives the
    // Standard protocol). The revision is the library's interface revision;
    // 1 is the only one.
    WfpnDefinition(int32_t type, uint8_t protocol, int32_t revision = 1);
    WfpnDefinition(const WfpnDefinition&) = default;
    WfpnDefinition& operator=(const WfpnDefinition&) = default;

    // Set-up after construction. ResetActGroups(1) switches every act group
    // on, (0) every group off. ResetOptions(0) switches every option off,
    // (non-zero) every option on.
    void ResetActGroups(int32_t on);
    void ResetOptions(int32_t on);

    // Header.
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type);
    uint8_t GetProtocol() const { return m_protocol; }
    // Only the Standard and Classic bytes are taken; any other is ignored.
    void SetProtocol(uint8_t protocol);
    // A setting kept for the caller; it does not change the protocol.
    int32_t GetVariant() const { return m_variant; }
    void SetVariant(int32_t variant) { m_variant = variant; }

    // Option pairs: the settings in a form the caller may store: one pair per
    // option that is on, one per act group that is off, and one for the
    // report-completion group when it is on (a series of changes switches that
    // group off first). A series of changes begins with SwitchOptionOff(-1),
    // adds pairs and ends with EndOptionPairs. Pairs with an unknown key or
    // value are ignored.
    std::vector<OptionPair> GetOptionPairs() const;
    void AddOptionPair(int32_t key, int32_t value);
    // Adds every pair of the other's GetOptionPairs, as AddOptionPair would
    // one by one, without making the list (a map's open copies machines by
    // the thousand). The other may be this definition.
    void AddOptionPairsOf(const WfpnDefinition& other);
    void EndOptionPairs();

    // Options. An unknown option code is ignored; -1 means every option.
    const char* GetOptionText(uint32_t option, int kind) const;
    uint32_t FindOption(const char* text, int kind) const;
    std::vector<uint32_t> GetOptions() const;  // the options of this type
    void SwitchOptionOn(uint32_t option);
    void SwitchOptionOff(uint32_t option);
    bool IsOptionOn(uint32_t option) const;
    void EndOptionSwitches();

    // Protocols.
    const char* GetProtocolText(uint8_t protocol, int kind) const;
    uint8_t FindProtocol(const char* text, int kind) const;
    std::vector<uint8_t> GetProtocols() const;

    // Acts. The act table holds every act of the type; an act belongs to the
    // protocol when the current settings give it a transition.
    const char* GetActText(uint8_t act, int kind) const;
    uint8_t FindAct(const char* text, int kind) const;
    std::vector<uint8_t> GetActs() const;  // the acts of the protocol
    uint8_t GetTargetState(uint8_t act) const;
    int32_t GetActCategory(uint8_t act) const;
    uint8_t GetGroupOfAct(uint8_t act) const;
    bool IsAct(uint8_t code) const;  // an act of the protocol
    bool IsActAllowed(uint8_t act, uint8_t state) const;
    bool IsActMarked(uint8_t act) const;     // an exception act
    bool IsActEntering(uint8_t act) const;   // begins a phase
    bool IsActStarting(uint8_t act) const;   // a participant's act that starts the workflow
    bool IsActReceiving(uint8_t act) const;  // a participant's act of the protocol
    bool IsActLinkable(uint8_t act) const;   // an act of the protocol
    std::vector<uint8_t> GetMarkedActs() const;

    // Special acts.
    uint8_t GetStartAct() const;            // enters the start state
    uint8_t GetCompletionAct() const;       // the performer reports completion
    uint8_t GetSystemAct(int32_t n) const;  // 1 activate, 2 reactivate, 3 reinitiate
    uint8_t GetSatisfactionAct() const;     // closes the loop
    uint8_t GetCancelAct() const;
    uint8_t GetRevokeAct() const;
    uint8_t GetCommentAct(int32_t category) const;  // the comment of customer or performer

    // Per-state acts.
    uint8_t GetScriptActA(uint8_t state) const;
    uint8_t GetScriptActB(uint8_t state) const;
    uint8_t GetFirstAct(uint8_t state) const;
    uint8_t GetAutoAct(uint8_t state) const;
    uint8_t GetStateAttribute(uint8_t state) const;

    // States (every protocol has all nine).
    const char* GetStateText(uint8_t state, int kind) const;
    uint8_t FindState(const char* text, int kind) const;
    std::vector<uint8_t> GetStates() const;
    uint8_t GetPrincipalState(uint8_t status) const;
    bool IsStableState(uint8_t state) const;
    bool IsState(uint8_t code) const;
    bool IsClosedState(uint8_t state) const;
    bool IsFinalState(uint8_t state) const;
    bool IsStateMarked(uint8_t state) const;
    bool IsSchedule(uint8_t code) const;

    // Statuses: exactly five, preparation, negotiation, performance,
    // acceptance and closed, in that order.
    const char* GetStatusText(uint8_t status, int kind) const;
    uint8_t FindStatus(const char* text, int kind) const;
    uint8_t GetStatusOfState(uint8_t state) const;
    std::vector<uint8_t> GetStatuses() const;
    std::vector<uint8_t> GetStatesOfStatus(uint8_t status) const;
    std::vector<uint8_t> GetActsOfStatus(uint8_t status) const;
    // The moment at a status's connection point at the end (1) or the start
    // (0) of a link: an act, or when none the state of GetStatusState.
    uint8_t GetStatusMoment(uint8_t status, int32_t end) const;
    uint8_t GetStatusState(uint8_t status, int32_t end) const;

    // Lists.
    std::vector<uint8_t> GetStatesOfAct(uint8_t act) const;
    std::vector<uint8_t> GetStatesOfActGroup(uint8_t group) const;
    std::vector<uint8_t> GetActsOfState(uint8_t state) const;
    std::vector<uint8_t> GetActsIntoState(uint8_t state) const;
    std::vector<uint8_t> GetPlainActsOfState(uint8_t state) const;
    std::vector<uint8_t> GetMarkedActsOfState(uint8_t state) const;
    std::vector<uint8_t> GetActsOfGroup(uint8_t group) const;
    std::vector<uint8_t> GetActsOfKind(int32_t kind) const;  // kind 1: every act
    std::vector<uint8_t> GetActGroupsOfState(uint8_t state) const;
    std::vector<uint8_t> GetRelatedStates(int32_t kind) const;  // kind 1: every state

    // Act groups: one per act, with the act's table index.
    const char* GetActGroupText(uint8_t group, int kind) const;
    uint8_t FindActGroup(const char* text, int kind) const;
    std::vector<uint8_t> GetActGroups() const;
    bool IsActGroup(uint8_t code) const;
    void SetActGroupEnabled(uint8_t group, int32_t on);
    bool IsActGroupEnabled(uint8_t group) const;

    // Relations: one relation, code 1, under key 0.
    uint8_t GetRelationTotal() const { return 1; }
    bool RelationTestA(uint8_t code) const { return code == 1; }
    bool RelationTestB(uint8_t code) const { return code == 1; }
    const char* GetRelationText(uint8_t code, int kind) const;
    uint8_t FindRelation(const char* text, int kind) const;
    std::vector<uint8_t> GetRelations(int32_t key) const;

    // Schedules (the same for both types).
    const char* GetScheduleText(uint8_t schedule, int kind) const;
    uint8_t FindSchedule(const char* text, int kind) const;
    std::vector<uint8_t> GetSchedules() const;

    // The walk. NextState answers the state after the act in the state: the
    // act's target when the act is allowed there (the state itself for an act
    // that does not change it), else the state unchanged.
    uint8_t NextState(uint8_t state, uint8_t act) const;
    // The acts of a category (kCustomer ... kObservers) open in the state.
    std::vector<uint8_t> GetChoices(uint8_t state, int32_t category) const;
    // Whether the state can still be reached from the state `from` (itself
    // included), and whether the act can still happen: taken in a state
    // reachable from `from`, or a participant's act that enters `from`.
    bool IsStateReachable(uint8_t from, uint8_t state) const;
    bool IsActPossible(uint8_t from, uint8_t act) const;
    // The walk's list from the state `from`: each state that can still be
    // reached, in table order (flag 1), followed by the acts into it that
    // can still happen (flag 0). What IsStateReachable and IsActPossible
    // answer of each, found with one search.
    void GetWalkList(uint8_t from, std::vector<uint8_t>& codes,
                     std::vector<int32_t>& isState) const;

    // Conversion: the code here of the element that has the code in the
    // protocol of the other type and protocol byte; 0 when there is none.
    uint8_t ConvertAct(int32_t type, uint8_t protocol, uint8_t act) const;
    uint8_t ConvertState(int32_t type, uint8_t protocol, uint8_t state) const;
    uint8_t ConvertSchedule(int32_t type, uint8_t protocol, uint8_t schedule) const;
    uint8_t ConvertActGroup(int32_t type, uint8_t protocol, uint8_t group) const;

    // The transitions of the current settings, in table order.
    const std::vector<Transition>& GetTransitions() const;

    // Table index of a code of this type; -1 when the code is not one.
    int ActIndex(uint8_t act) const;
    int StateIndex(uint8_t state) const;
    int ActGroupIndex(uint8_t group) const;
    // Codes of this type at a table index; 0 outside the table.
    uint8_t ActAt(int index) const;
    uint8_t StateAt(int index) const;
    uint8_t ActGroupAt(int index) const;
    uint8_t StatusAt(int index) const;
    uint8_t ScheduleAt(int index) const;

    // Codes of a type (1 request, else offer) at a table index.
    static uint8_t ActCode(int32_t type, int index);
    static uint8_t StateCode(int32_t type, int index);
    static uint8_t ActGroupCode(int32_t type, int index);

private:
    bool IsOffer() const { return m_type != kRequest; }
    uint32_t EffectiveOptions() const;
    void Rebuild() const;
    void MarkChanged() { m_dirty = true; }
    std::vector<uint8_t> Reach(uint8_t from) const;

    int32_t m_type;
    uint8_t m_protocol;
    int32_t m_variant = 1;
    uint32_t m_options = 0;   // the options that are on, of either type
    uint32_t m_groupsOn = 0;  // bit i: the act group of table index i is on

    // What the current settings make of the tables: the transitions and, of
    // each act code, whether a transition takes it and the target of its
    // first one. They depend on the type, the protocol byte, the effective
    // options and the report-completion switch alone, and a map's workflows
    // share a few such settings among thousands, so each set is built once
    // and shared, never changed: a copy of a definition shares its tables,
    // and a change of settings looks up (or builds) another set.
    struct Tables {
        std::vector<Transition> transitions;
        std::array<bool, 256> actTaken{};
        std::array<uint8_t, 256> actTarget{};
    };
    const Tables& Current() const {
        if (m_dirty) Rebuild();
        return *m_tables;
    }

    // Set after a change; the tables are looked up when next asked for.
    mutable bool m_dirty = true;
    mutable std::shared_ptr<const Tables> m_tables;
};

}  // namespace wfpn
