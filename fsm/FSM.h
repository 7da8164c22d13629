#pragma once
// The state machine that every anchor of a process map owns. One interface,
// three forms: FSM itself is the built-in two-state machine of every anchor
// that is neither a workflow nor a process component; WfFSM (WfFSM.h) is a
// workflow's, over the process-definition library; MolFSM is a process
// component's. Callers never know which form they hold.
//
// Vocabulary:
// - A code is a byte; 0 means none. Acts, states, statuses, act groups,
//   schedules, protocols and relations each have their own code space;
//   options are 32-bit codes (-1: every option).
// - A moment is an act or a state.
// - Text kinds: 1 internal name, 2 default label, 3 label. The Find
//   operations also take 0, which matches any of the three.
// - A code list is a new array for the caller, its length in the count (the
//   count is always set; an empty result is null with count 0). A text list
//   is a null-ended array of texts that stay owned by the state machine; only
//   the array is the caller's.
// - Texts answered belong to the state machine and stay valid while it lives.

#include <cstdint>
#include <memory>

#include "foundation/VObject.h"

class StorageSeq;

using CodeList = std::unique_ptr<uint8_t[]>;
using TextList = std::unique_ptr<const char*[]>;
using OptionList = std::unique_ptr<int32_t[]>;
using FlagList = std::unique_ptr<int32_t[]>;

class FSM : public VObject {
    QUARVIN_DECLARE_CLASS(FSM)

public:
    // Codes of the built-in machine.
    static constexpr uint8_t kActIn = 21;      // "S_IN"
    static constexpr uint8_t kActOut = 22;     // "S_OUT"
    static constexpr uint8_t kStartState = 1;  // occurs only in the transitions
    static constexpr uint8_t kUnderway = 2;
    static constexpr uint8_t kClosed = 3;
    static constexpr uint8_t kStatusUnderway = 0xFB;
    static constexpr uint8_t kStatusClosed = 0xFC;
    // String ids of the built-in labels.
    static constexpr int32_t kUnderwayLabelId = 11000;
    static constexpr int32_t kClosedLabelId = 11001;
    static constexpr int32_t kInLabelId = 11010;
    static constexpr int32_t kOutLabelId = 11011;

    FSM();
    FSM(const FSM&) = delete;
    FSM& operator=(const FSM&) = delete;
    ~FSM() override;

    int32_t Free() override;

    // The record of the machine. The built-in machine writes and reads
    // nothing; Store answers the sequence.
    virtual StorageSeq* Store(StorageSeq* seq);
    virtual int32_t Load(StorageSeq* seq);

    // Protocol header.
    virtual void SetType(int32_t type);
    virtual void SetProtocol(uint8_t protocol);
    virtual void SetVariant(int32_t variant);
    virtual int32_t GetType();  // 1 request protocol, anything else offer
    virtual uint8_t GetProtocol();
    virtual int32_t GetVariant();

    // Statuses.
    virtual uint16_t GetStatusCount();
    virtual const char* FirstStatusText(int32_t kind);
    virtual const char* NextStatusText(int32_t kind);
    virtual uint8_t FirstStatus();
    virtual uint8_t NextStatus();
    virtual const char* GetStatusText(uint8_t status, int32_t kind);
    virtual uint8_t GetStatusOfState(uint8_t state);
    virtual uint8_t FindStatus(const char* text, int32_t kind);
    virtual uint8_t FindStatusOfAct(uint8_t act);
    virtual uint8_t FindStatusOfActText(const char* text, int32_t kind);
    virtual uint8_t FindStatusOfActAlt(uint8_t act);
    virtual uint8_t FindStatusOfActTextAlt(const char* text, int32_t kind);
    virtual uint8_t GetPreparationStatus();
    virtual uint8_t GetNegotiationStatus();
    virtual uint8_t GetPerformanceStatus();
    virtual uint8_t GetAcceptanceStatus();
    virtual uint8_t GetClosedStatus();
    virtual CodeList GetStatuses(uint16_t& count);
    virtual CodeList GetStatesOfStatus(uint8_t status, uint16_t& count);
    // The moment at a status's connection point at the origin (end) or the
    // target (start) of a link. byName is an input (1: prefer a marked
    // moment found by name among the status's member texts) and an output.
    virtual void GetStatusEndMoment(uint8_t status, uint16_t& byName, uint8_t& code,
                                    int32_t& isState);
    virtual void GetStatusStartMoment(uint8_t status, uint16_t& byName, uint8_t& code,
                                      int32_t& isState);

    // Acts.
    virtual uint16_t GetActCount();
    virtual const char* FirstActText(int32_t kind);
    virtual const char* NextActText(int32_t kind);
    virtual uint8_t FirstAct();
    virtual uint8_t NextAct();
    virtual uint8_t GetStartAct();
    virtual uint8_t GetSystemAct2();
    virtual uint8_t GetSystemAct3(int32_t which);
    virtual uint8_t GetSystemAct4();
    virtual uint8_t GetSystemAct5();
    virtual uint8_t GetSystemAct6();
    virtual uint8_t GetSystemAct7(int32_t which);
    virtual const char* GetActText(uint8_t act, int32_t kind);
    virtual uint8_t FindAct(const char* text, int32_t kind);
    virtual CodeList GetActs(uint16_t& count);
    virtual CodeList GetPlainActsOfState(uint8_t state, uint16_t& count);
    virtual CodeList GetMarkedActsOfState(uint8_t state, uint16_t& count);
    virtual CodeList GetActsOfState(uint8_t state, uint16_t& count);
    virtual CodeList GetActsIntoState(uint8_t state, uint16_t& count);
    virtual CodeList GetActsOfKind(int32_t kind, uint16_t& count);
    virtual TextList GetMarkedActTexts(int32_t kind);
    virtual TextList GetStatusMemberTexts(uint8_t status, int32_t kind);
    virtual TextList GetStatusMemberTextsAlt(uint8_t status, int32_t kind);
    virtual uint8_t GetStateFirstAct(uint8_t state);
    virtual uint8_t GetStateAutoAct(uint8_t state);
    virtual CodeList GetAutoActs(uint16_t& count);
    virtual uint8_t GetStateScriptActA(uint8_t state);
    virtual uint8_t GetStateScriptActB(uint8_t state);
    virtual uint8_t GetStateAttribute(uint8_t state);
    virtual uint8_t GetNextAutoAct(uint8_t state);
    virtual int32_t GetActCategory(uint8_t act);

    // Act groups.
    virtual uint16_t GetActGroupCount();
    virtual const char* FirstActGroupText(int32_t kind);
    virtual const char* NextActGroupText(int32_t kind);
    virtual uint8_t FirstActGroup();
    virtual uint8_t NextActGroup();
    virtual const char* GetActGroupText(uint8_t group, int32_t kind);
    virtual uint8_t FindActGroup(const char* text, int32_t kind);
    virtual CodeList GetActsOfGroup(uint8_t group, uint16_t& count);
    virtual uint8_t GetGroupOfAct(uint8_t act);
    virtual CodeList GetActGroupsOfState(uint8_t state, uint16_t& count);
    virtual int32_t GetActGroupCategory(uint8_t group);
    virtual int32_t SetActGroupEnabled(uint8_t group, int32_t on);
    virtual int32_t IsActGroupEnabled(uint8_t group);

    // States.
    virtual uint16_t GetStateCount();
    virtual const char* FirstStateText(int32_t kind);
    virtual const char* NextStateText(int32_t kind);
    virtual uint8_t FirstState();
    virtual uint8_t NextState();
    virtual const char* GetStateText(uint8_t state, int32_t kind);
    virtual uint8_t FindState(const char* text, int32_t kind);
    virtual CodeList GetStates(uint16_t& count);
    virtual CodeList GetStatesOfAct(uint8_t act, uint16_t& count);
    virtual CodeList GetStatesOfActGroup(uint8_t group, uint16_t& count);
    virtual uint8_t GetTargetState(uint8_t act);
    virtual CodeList GetPrincipalStates(uint16_t& count);

    // Relations.
    virtual CodeList GetRelatedStates(int32_t kind, uint16_t& count);
    virtual uint16_t GetRelationCount(int32_t key);
    virtual const char* FirstRelationText(int32_t key, int32_t kind);
    virtual const char* NextRelationText(int32_t key, int32_t kind);
    virtual uint8_t FirstRelation(int32_t key);
    virtual uint8_t NextRelation(int32_t key);
    virtual const char* GetRelationText(uint8_t relation, int32_t kind);
    virtual uint8_t FindRelation(const char* text, int32_t kind);
    virtual CodeList GetRelations(int32_t key, uint16_t& count);
    virtual uint8_t GetRelationTotal();
    virtual uint8_t RelationTestA(uint8_t relation);
    virtual uint8_t RelationTestB(uint8_t relation);

    // Schedules.
    virtual uint16_t GetScheduleCount();
    virtual const char* FirstScheduleText(int32_t kind);
    virtual const char* NextScheduleText(int32_t kind);
    virtual uint8_t FirstSchedule();
    virtual uint8_t NextSchedule();
    virtual const char* GetScheduleText(uint8_t schedule, int32_t kind);
    virtual uint8_t FindSchedule(const char* text, int32_t kind);
    virtual CodeList GetSchedules(uint16_t& count);

    // Protocols.
    virtual uint16_t GetProtocolCount();
    virtual uint8_t FirstProtocol();
    virtual uint8_t NextProtocol();
    virtual uint8_t FindProtocol(const char* text, int32_t kind);
    virtual const char* GetProtocolText(uint8_t protocol, int32_t kind);
    virtual CodeList GetProtocols(uint16_t& count);

    // Options.
    virtual uint16_t GetOptionCount();
    virtual const char* FirstOptionText(int32_t kind);
    virtual const char* NextOptionText(int32_t kind);
    virtual int32_t FirstOption();
    virtual int32_t NextOption();
    virtual int32_t FindOption(const char* text, int32_t kind);
    virtual const char* GetOptionText(int32_t option, int32_t kind);
    virtual OptionList GetOptions(uint16_t& count);
    virtual void SetOption(int32_t option, int32_t on);
    virtual int32_t IsOptionSet(int32_t option);

    // Conversion from another machine's protocol.
    virtual uint8_t ConvertCode1(FSM& other, uint8_t code);
    virtual uint8_t ConvertCode2(FSM& other, uint8_t code);
    virtual uint8_t ConvertCode3(FSM& other, uint8_t code);
    virtual uint8_t ConvertCode4(FSM& other, uint8_t code);

    // Code tables: the map's 16-bit act and state codes, the table indexes of
    // the fixed name tables and the machine's codes.
    virtual uint8_t GetActId(uint16_t index);
    virtual uint16_t GetActIndex(uint8_t act);
    virtual uint8_t GetActGroupId(uint16_t index);
    virtual uint16_t GetActGroupIndex(uint8_t group);
    virtual uint8_t GetStateId(uint16_t index);
    virtual uint16_t GetStateIndex(uint8_t state);
    virtual uint8_t GetScheduleId(uint16_t index);
    virtual uint16_t GetScheduleIndex(uint8_t schedule);
    virtual uint16_t GetCodeIndex(uint16_t mapCode, int32_t& kind);
    virtual uint8_t GetIdOfCode(uint16_t mapCode, int32_t& kind);
    virtual uint16_t GetCodeOfId(uint8_t code, int32_t kind);
    virtual uint8_t GetStatusAt(int32_t index);
    virtual uint8_t GetStatusIndex(uint8_t status);

    // Flags and tests.
    virtual int32_t IsMarkedText(const char* text, int32_t kind);
    virtual int32_t IsActMarked(uint8_t act);
    virtual int32_t IsStateMarked(uint8_t state);
    virtual int32_t IsActAllowed(uint8_t state, uint8_t act);
    virtual int32_t ActLeadsToFinal(uint8_t act);
    virtual int32_t IsFinalState(uint8_t state);
    virtual int32_t IsFinalMoment(int32_t isState, uint8_t code);
    virtual int32_t IsActFlagB(uint8_t act);
    virtual int32_t IsActFlagC(uint8_t act);
    virtual int32_t IsActFlagD(uint8_t act);
    virtual int32_t IsStateFlagE(uint8_t state);
    virtual int32_t IsActFlagE(uint8_t act);
    virtual int32_t IsActFlagE2(uint8_t act);
    virtual int32_t IsActSelectable(uint8_t act);
    virtual int32_t HasSelectableAct(uint8_t group);
    virtual int32_t TestCodeA(uint8_t code);
    virtual int32_t IsActCode(uint8_t code);
    virtual int32_t TestCodeB(uint8_t code);
    virtual int32_t IsStableState(uint8_t state);
    virtual int32_t TestCodeC(uint8_t code);

    // The walk. CheckMoment answers 0 when the moment (mode 0 an act, mode 1
    // a state) can still happen after the act, else 1 (2 for an act refused
    // that is the machine's activation act). GetWalkSequence lists the states
    // and acts that can still happen after the act, each state followed by
    // the acts that lead into it (flag 1 state, 0 act).
    virtual uint16_t CheckMoment(uint8_t act, int32_t mode, uint8_t moment);
    virtual void GetWalkSequence(uint8_t act, CodeList& codes, FlagList& isState, uint16_t& count);
    virtual void GetSystemActs(CodeList& codes, FlagList& isState, uint16_t& count);
    virtual uint8_t MapMoment(uint8_t code, uint8_t second);
    virtual void Reset();
    virtual CodeList GetCurrentChoices(uint8_t act, uint16_t& count);
    virtual uint8_t GetCurrentState();
    virtual uint8_t Fire(uint8_t act);

protected:
    // Copies a code list into a new array, null when empty.
    template <class Container>
    static CodeList MakeCodeList(const Container& codes, uint16_t& count);

    int32_t m_variant = 1;
    uint8_t m_currentState = 0;
    uint16_t m_actCursor = 0;
    uint16_t m_stateCursor = 0;
    uint16_t m_statusCursor = 0;
};

template <class Container>
CodeList FSM::MakeCodeList(const Container& codes, uint16_t& count) {
    size_t n = codes.size() > 0xFFFF ? 0xFFFF : codes.size();
    count = static_cast<uint16_t>(n);
    if (n == 0) return nullptr;
    CodeList list(new uint8_t[n]);
    size_t i = 0;
    for (auto code : codes) {
        if (i == n) break;
        list[i++] = static_cast<uint8_t>(code);
    }
    return list;
}
