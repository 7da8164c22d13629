#pragma once
// The state machine of a process component. Its methods and events become
// acts; three states (2 UNDERWAY, 3 CLOSED, 4 CANCELED), two statuses
// (0xFB, 0xFC) and fifteen transitions are the same for every component.
//
// Each method and event has a type 1..3. Six act templates, one per (method
// or event, type), carry the flags of their acts:
//
//   methods of type 1, 2, 3: 40, 60, 80
//   events  of type 1, 2, 3: 100, 120, 140
//
// A member becomes an act whose code is its template's code plus the number
// of members of the same kind and type placed before it; members of any
// other type get no act. The template code of an act is its code divided by
// 20, times 20; the transitions are written in template codes, so every act
// of a template moves the machine alike. A type holds at most 20 members:
// further members of that type get no act either, since their codes would
// fall into the next template's range and move the machine wrongly.
//
// The act table is built once, at construction, from the interface's
// members as they are then; a node that takes another interface builds a new
// machine. The members must outlive the machine (the interface owns both).

#include <cstdint>
#include <vector>

#include "fsm/FSM.h"

class MolInterface;
class MolMember;

class MolFSM : public FSM {
    QUARVIN_DECLARE_CLASS(MolFSM)

public:
    static constexpr uint8_t kMethodKind = 1;
    static constexpr uint8_t kEventKind = 2;
    static constexpr int kMembersPerTemplate = 20;

    // Template codes.
    static constexpr uint8_t kStartMethods = 40;   // type-1 methods: start, restart
    static constexpr uint8_t kCancelMethods = 60;  // type-2 methods: cancel
    static constexpr uint8_t kOtherMethods = 80;   // type-3 methods
    static constexpr uint8_t kDoneEvents = 100;    // type-1 events: close
    static constexpr uint8_t kOtherEvents = 120;   // type-2 events
    static constexpr uint8_t kMoreEvents = 140;    // type-3 events
    static constexpr uint8_t kCanceled = 4;
    // String ids of the labels of the states and statuses.
    static constexpr int32_t kUnderwayLabelId = 65001;
    static constexpr int32_t kClosedLabelId = 65002;
    static constexpr int32_t kCanceledLabelId = 65003;

    // One act, and the shape of the templates.
    struct MolActEntry {
        uint8_t code = 0;
        uint8_t kind = 0;   // 1 method, 2 event
        uint16_t type = 0;  // the member's type
        int32_t flagA = 0, flagB = 0, flagC = 0, flagD = 0, flagE = 0;
        MolMember* member = nullptr;  // the MolMethod or MolEvent; null in a template
    };

    // Builds the act table from the interface's methods and events (null:
    // no acts).
    explicit MolFSM(MolInterface* molInterface);
    ~MolFSM() override;

    MolInterface* GetInterface() const { return m_interface; }
    // The act table, in table order, without its end entry.
    const std::vector<MolActEntry>& Acts() const { return m_acts; }
    // The template code of an act code (code / 20 * 20).
    static uint8_t TemplateOf(uint8_t act) { return static_cast<uint8_t>(act / 20 * 20); }

    // Statuses.
    uint16_t GetStatusCount() override;
    const char* FirstStatusText(int32_t kind) override;
    const char* NextStatusText(int32_t kind) override;
    uint8_t FirstStatus() override;
    uint8_t NextStatus() override;
    const char* GetStatusText(uint8_t status, int32_t kind) override;
    uint8_t GetStatusOfState(uint8_t state) override;
    uint8_t FindStatus(const char* text, int32_t kind) override;
    uint8_t FindStatusOfAct(uint8_t act) override;
    uint8_t FindStatusOfActAlt(uint8_t act) override;
    uint8_t GetPreparationStatus() override;
    uint8_t GetNegotiationStatus() override;
    uint8_t GetPerformanceStatus() override;
    uint8_t GetAcceptanceStatus() override;
    uint8_t GetClosedStatus() override;
    CodeList GetStatuses(uint16_t& count) override;
    CodeList GetStatesOfStatus(uint8_t status, uint16_t& count) override;
    void GetStatusEndMoment(uint8_t status, uint16_t& byName, uint8_t& code,
                            int32_t& isState) override;
    void GetStatusStartMoment(uint8_t status, uint16_t& byName, uint8_t& code,
                              int32_t& isState) override;

    // Acts. The text of an act is its member's name, whatever the kind.
    uint16_t GetActCount() override;
    const char* FirstActText(int32_t kind) override;
    const char* NextActText(int32_t kind) override;
    uint8_t FirstAct() override;
    uint8_t NextAct() override;
    const char* GetActText(uint8_t act, int32_t kind) override;
    // The first act in table order whose text equals the text exactly.
    uint8_t FindAct(const char* text, int32_t kind) override;
    CodeList GetActs(uint16_t& count) override;
    CodeList GetPlainActsOfState(uint8_t state, uint16_t& count) override;
    CodeList GetMarkedActsOfState(uint8_t state, uint16_t& count) override;
    CodeList GetActsOfState(uint8_t state, uint16_t& count) override;
    CodeList GetActsIntoState(uint8_t state, uint16_t& count) override;
    TextList GetMarkedActTexts(int32_t kind) override;
    TextList GetStatusMemberTexts(uint8_t status, int32_t kind) override;
    TextList GetStatusMemberTextsAlt(uint8_t status, int32_t kind) override;
    uint8_t GetStateFirstAct(uint8_t state) override;
    uint8_t GetStateAutoAct(uint8_t state) override;
    uint8_t GetStateScriptActA(uint8_t state) override;
    uint8_t GetStateScriptActB(uint8_t state) override;
    uint8_t GetNextAutoAct(uint8_t state) override;

    // States.
    uint16_t GetStateCount() override;
    const char* FirstStateText(int32_t kind) override;
    const char* NextStateText(int32_t kind) override;
    uint8_t FirstState() override;
    uint8_t NextState() override;
    const char* GetStateText(uint8_t state, int32_t kind) override;
    // Kind 1 the internal name, 2 the default label, 0 either; then, for
    // any kind, the label.
    uint8_t FindState(const char* text, int32_t kind) override;
    CodeList GetStates(uint16_t& count) override;
    CodeList GetStatesOfAct(uint8_t act, uint16_t& count) override;
    uint8_t GetTargetState(uint8_t act) override;
    CodeList GetPrincipalStates(uint16_t& count) override;

    // Flags and tests. The transition questions (GetStatesOfAct,
    // GetTargetState, IsActAllowed) work on the template code of the given
    // code, whether or not the table holds that act.
    int32_t IsActMarked(uint8_t act) override;
    int32_t IsStateMarked(uint8_t state) override;
    int32_t IsActAllowed(uint8_t state, uint8_t act) override;
    int32_t ActLeadsToFinal(uint8_t act) override;
    int32_t IsFinalState(uint8_t state) override;
    int32_t IsActFlagB(uint8_t act) override;
    int32_t IsActFlagC(uint8_t act) override;
    int32_t IsActFlagD(uint8_t act) override;
    int32_t IsStateFlagE(uint8_t state) override;
    int32_t IsActFlagE(uint8_t act) override;
    int32_t IsActFlagE2(uint8_t act) override;

    // The walk.
    uint16_t CheckMoment(uint8_t act, int32_t mode, uint8_t moment) override;
    void GetWalkSequence(uint8_t act, CodeList& codes, FlagList& isState, uint16_t& count) override;
    // With a first argument of 0: 0 when the second is a method act, 1 when
    // it is an event act; else 0xFF (no kind; the answer is a byte).
    uint8_t MapMoment(uint8_t code, uint8_t second) override;

    static constexpr uint8_t kNoMomentKind = 0xFF;

private:
    const MolActEntry* FindEntry(uint8_t act) const;
    static const char* TextOf(const MolActEntry& entry);
    // The acts of a template, in table order.
    void AppendActsOf(uint8_t templateCode, std::vector<uint8_t>& acts) const;
    // The first act of a template that passes the test; 0 when none.
    template <class Test>
    uint8_t FirstActOf(uint8_t templateCode, Test test) const;
    TextList MemberTexts(bool alt, int32_t kind);

    MolInterface* m_interface;  // not owned
    std::vector<MolActEntry> m_acts;
};
