#pragma once
// The state machine of a workflow: it answers every question of FSM by
// asking its own object of the process-definition library (extlib/wfpn),
// which holds the workflow's protocol: type (1 request, 2 offer), protocol
// byte (0x80 Standard; 0x40 the Classic protocol of maps older than format
// 0x300), options and act-group switches. WfFSM keeps only that object, the
// variant and the walk state of FSM, and stores the library's option pairs.
//
// Record (Store/Load): sequence 6100 holding one nested sequence 6101 per
// option pair, each with the 32-bit items 6102 (key) and 6103 (value). The
// workflow stores type and protocol byte itself.
//
// The map keeps acts and states as 16-bit codes of fixed name tables
// (1000..1053 and 1100..1108 for a request, 1200..1253 and 1300..1308 for an
// offer); the code-table operations translate between those codes, the
// tables' indexes and the library's codes.

#include <cstdint>

#include "fsm/FSM.h"
#include "wfpn/WfpnDefinition.h"

class WfFSM : public FSM {
    QUARVIN_DECLARE_CLASS(WfFSM)

public:
    static constexpr int32_t kRecordTag = 6100;
    static constexpr int32_t kPairTag = 6101;
    static constexpr int32_t kKeyTag = 6102;
    static constexpr int32_t kValueTag = 6103;
    static constexpr uint8_t kCurrentProtocol = 0x80;
    static constexpr uint8_t kOldProtocol = 0x40;
    // The act group whose switch the protocol's comparisons and copies
    // single out.
    static constexpr const char* kReportCompletionGroup = "P_Rep_Comp";

    WfFSM(int32_t type, uint8_t protocol);
    // A new library object of the other's type and protocol, the other's
    // variant and option pairs; the walk is reset.
    WfFSM(const WfFSM& other);
    WfFSM& operator=(const WfFSM&) = delete;
    ~WfFSM() override;

    // Replaces this machine's protocol by the other's (option pairs, type,
    // protocol byte, variant) and resets the walk. "P_Rep_Comp" is switched
    // off first, so it ends as the other's pairs leave it.
    void CopyFrom(const WfFSM& other);
    // Switches on every option that is on in the other, switches
    // "P_Rep_Comp" off when it is off there, and takes the other's current
    // state.
    void AssignOptions(const WfFSM& other);
    // 1 when type, protocol byte, every option and "P_Rep_Comp" are the same.
    int32_t Equals(const WfFSM& other) const;
    int32_t Differs(const WfFSM& other) const { return Equals(other) ? 0 : 1; }

    // The library object (for tests and for the library's own tables).
    const wfpn::WfpnDefinition& Definition() const { return m_def; }

    StorageSeq* Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    void SetType(int32_t type) override;
    void SetProtocol(uint8_t protocol) override;
    void SetVariant(int32_t variant) override;
    int32_t GetType() override;
    uint8_t GetProtocol() override;
    int32_t GetVariant() override;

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

    uint16_t GetActCount() override;
    const char* FirstActText(int32_t kind) override;
    const char* NextActText(int32_t kind) override;
    uint8_t FirstAct() override;
    uint8_t NextAct() override;
    uint8_t GetStartAct() override;
    uint8_t GetSystemAct2() override;
    uint8_t GetSystemAct3(int32_t which) override;
    uint8_t GetSystemAct4() override;
    uint8_t GetSystemAct5() override;
    uint8_t GetSystemAct6() override;
    uint8_t GetSystemAct7(int32_t which) override;
    const char* GetActText(uint8_t act, int32_t kind) override;
    uint8_t FindAct(const char* text, int32_t kind) override;
    CodeList GetActs(uint16_t& count) override;
    CodeList GetPlainActsOfState(uint8_t state, uint16_t& count) override;
    CodeList GetMarkedActsOfState(uint8_t state, uint16_t& count) override;
    CodeList GetActsOfState(uint8_t state, uint16_t& count) override;
    CodeList GetActsIntoState(uint8_t state, uint16_t& count) override;
    CodeList GetActsOfKind(int32_t kind, uint16_t& count) override;
    TextList GetMarkedActTexts(int32_t kind) override;
    TextList GetStatusMemberTexts(uint8_t status, int32_t kind) override;
    TextList GetStatusMemberTextsAlt(uint8_t status, int32_t kind) override;
    uint8_t GetStateFirstAct(uint8_t state) override;
    uint8_t GetStateAutoAct(uint8_t state) override;
    uint8_t GetStateScriptActA(uint8_t state) override;
    uint8_t GetStateScriptActB(uint8_t state) override;
    uint8_t GetStateAttribute(uint8_t state) override;
    uint8_t GetNextAutoAct(uint8_t state) override;
    int32_t GetActCategory(uint8_t act) override;

    uint16_t GetActGroupCount() override;
    const char* FirstActGroupText(int32_t kind) override;
    const char* NextActGroupText(int32_t kind) override;
    uint8_t FirstActGroup() override;
    uint8_t NextActGroup() override;
    const char* GetActGroupText(uint8_t group, int32_t kind) override;
    uint8_t FindActGroup(const char* text, int32_t kind) override;
    CodeList GetActsOfGroup(uint8_t group, uint16_t& count) override;
    uint8_t GetGroupOfAct(uint8_t act) override;
    CodeList GetActGroupsOfState(uint8_t state, uint16_t& count) override;
    int32_t GetActGroupCategory(uint8_t group) override;
    int32_t SetActGroupEnabled(uint8_t group, int32_t on) override;
    int32_t IsActGroupEnabled(uint8_t group) override;

    uint16_t GetStateCount() override;
    const char* FirstStateText(int32_t kind) override;
    const char* NextStateText(int32_t kind) override;
    uint8_t FirstState() override;
    uint8_t NextState() override;
    const char* GetStateText(uint8_t state, int32_t kind) override;
    uint8_t FindState(const char* text, int32_t kind) override;
    CodeList GetStates(uint16_t& count) override;
    CodeList GetStatesOfAct(uint8_t act, uint16_t& count) override;
    CodeList GetStatesOfActGroup(uint8_t group, uint16_t& count) override;
    uint8_t GetTargetState(uint8_t act) override;
    CodeList GetPrincipalStates(uint16_t& count) override;

    CodeList GetRelatedStates(int32_t kind, uint16_t& count) override;
    uint16_t GetRelationCount(int32_t key) override;
    const char* FirstRelationText(int32_t key, int32_t kind) override;
    const char* NextRelationText(int32_t key, int32_t kind) override;
    uint8_t FirstRelation(int32_t key) override;
    uint8_t NextRelation(int32_t key) override;
    const char* GetRelationText(uint8_t relation, int32_t kind) override;
    uint8_t FindRelation(const char* text, int32_t kind) override;
    CodeList GetRelations(int32_t key, uint16_t& count) override;
    uint8_t GetRelationTotal() override;
    uint8_t RelationTestA(uint8_t relation) override;
    uint8_t RelationTestB(uint8_t relation) override;

    uint16_t GetScheduleCount() override;
    const char* FirstScheduleText(int32_t kind) override;
    const char* NextScheduleText(int32_t kind) override;
    uint8_t FirstSchedule() override;
    uint8_t NextSchedule() override;
    const char* GetScheduleText(uint8_t schedule, int32_t kind) override;
    uint8_t FindSchedule(const char* text, int32_t kind) override;
    CodeList GetSchedules(uint16_t& count) override;

    uint16_t GetProtocolCount() override;
    uint8_t FirstProtocol() override;
    uint8_t NextProtocol() override;
    uint8_t FindProtocol(const char* text, int32_t kind) override;
    const char* GetProtocolText(uint8_t protocol, int32_t kind) override;
    CodeList GetProtocols(uint16_t& count) override;

    uint16_t GetOptionCount() override;
    const char* FirstOptionText(int32_t kind) override;
    const char* NextOptionText(int32_t kind) override;
    int32_t FirstOption() override;
    int32_t NextOption() override;
    int32_t FindOption(const char* text, int32_t kind) override;
    const char* GetOptionText(int32_t option, int32_t kind) override;
    OptionList GetOptions(uint16_t& count) override;
    void SetOption(int32_t option, int32_t on) override;
    int32_t IsOptionSet(int32_t option) override;

    // Acts, states, schedules and act groups of the other machine's protocol.
    uint8_t ConvertCode1(FSM& other, uint8_t code) override;
    uint8_t ConvertCode2(FSM& other, uint8_t code) override;
    uint8_t ConvertCode3(FSM& other, uint8_t code) override;
    uint8_t ConvertCode4(FSM& other, uint8_t code) override;

    uint8_t GetActId(uint16_t index) override;
    uint16_t GetActIndex(uint8_t act) override;
    uint8_t GetActGroupId(uint16_t index) override;
    uint16_t GetActGroupIndex(uint8_t group) override;
    uint8_t GetStateId(uint16_t index) override;
    uint16_t GetStateIndex(uint8_t state) override;
    uint8_t GetScheduleId(uint16_t index) override;
    uint16_t GetScheduleIndex(uint8_t schedule) override;
    uint16_t GetCodeIndex(uint16_t mapCode, int32_t& kind) override;
    uint8_t GetIdOfCode(uint16_t mapCode, int32_t& kind) override;
    uint16_t GetCodeOfId(uint8_t code, int32_t kind) override;
    uint8_t GetStatusAt(int32_t index) override;
    uint8_t GetStatusIndex(uint8_t status) override;

    int32_t IsMarkedText(const char* text, int32_t kind) override;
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
    int32_t IsActSelectable(uint8_t act) override;
    int32_t HasSelectableAct(uint8_t group) override;
    int32_t TestCodeA(uint8_t code) override;
    int32_t IsActCode(uint8_t code) override;
    int32_t TestCodeB(uint8_t code) override;
    int32_t IsStableState(uint8_t state) override;
    int32_t TestCodeC(uint8_t code) override;

    uint16_t CheckMoment(uint8_t act, int32_t mode, uint8_t moment) override;
    void GetWalkSequence(uint8_t act, CodeList& codes, FlagList& isState, uint16_t& count) override;
    void GetSystemActs(CodeList& codes, FlagList& isState, uint16_t& count) override;
    void Reset() override;
    CodeList GetCurrentChoices(uint8_t act, uint16_t& count) override;
    uint8_t Fire(uint8_t act) override;

    // The fixed name tables and map codes, by type (1 request, else offer).
    static const char* ActName(int32_t type, uint16_t index);
    static const char* StateName(int32_t type, uint16_t index);
    static const char* ScheduleName(uint16_t index);
    static uint16_t ActMapCode(int32_t type, uint16_t index);
    static uint16_t StateMapCode(int32_t type, uint16_t index);
    static constexpr uint16_t kActNames = 20;
    static constexpr uint16_t kStateNames = 9;
    static constexpr uint16_t kScheduleNames = 4;

private:
    // Every act group on, every option off, as the library's set-up says.
    void ResetDefinition();
    void StatusMoment(uint8_t status, int32_t end, uint16_t& byName, uint8_t& code,
                      int32_t& isState);
    uint8_t StatusElement(size_t index);
    // The act-group name at an index: the act's name with "ACTGRP_".
    const char* ActGroupName(uint16_t index);

    // Held in the machine itself: a map has a few machines per workflow,
    // and the definition is a few words (its tables are shared).
    wfpn::WfpnDefinition m_def;
    uint16_t m_groupCursor = 0;
    uint16_t m_scheduleCursor = 0;
    uint16_t m_protocolCursor = 0;
    uint16_t m_optionCursor = 0;
    uint16_t m_relationCursor = 0;
};
