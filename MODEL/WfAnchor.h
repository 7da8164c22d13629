#pragma once
// The base of every map element that links attach to: workflows,
// conditionals, groups, rendezvous, splitters and process components. It
// adds to the component a size, a short name, a return-to-parent mode and
// above all a state machine: the acts and states of the element, which the
// ends of links name. Every question about the element's moments goes
// through the anchor and on to its machine; a node without a protocol of its
// own keeps the built-in two-state machine.
//
// The anchor also keeps what the consistency check and the recalculation of
// cycle times need of it between two edits: a working copy of the machine,
// its three times (duration, start, end) and its two cost-and-effort
// records; none of it is stored.
//
// The script lists of an element come in three families, each list keyed by
// the code of an act, a state or a schedule (the index of a list within its
// family is the kind of its codes): the first family's scripts become the
// generated procedures named with "_Sys_", the second's those named with
// "_BSys_", the third holds the procedures the designer writes whole. The
// base holds none; the classes that hold lists answer the count, size and
// list operations.

#include <cstdint>
#include <memory>
#include <vector>

#include "MODEL/CycleTime.h"
#include "MODEL/WfComponent.h"
#include "fsm/FSM.h"

class BasicProcess;

class CostNEffort;
class ScriptList;
class StorageSeq;
class VOrdCollect;
class WfLink;
class WfPosition;

class WfAnchor : public WfComponent {
    QUARVIN_DECLARE_CLASS(WfAnchor)

public:
    // Tags of the record (after the component's).
    static constexpr int32_t kTagWidth = 3500;
    static constexpr int32_t kTagHeight = 3505;
    static constexpr int32_t kTagShortName = 3520;
    static constexpr int32_t kTagReturnMode = 3525;

    static constexpr int16_t kDefaultWidth = 100;
    static constexpr int16_t kDefaultHeight = 40;

    // Kinds of codes: acts, states, schedules; the kind FindCode answers
    // when no moment matches.
    static constexpr int32_t kActs = 0;
    static constexpr int32_t kStates = 1;
    static constexpr int32_t kSchedules = 2;
    static constexpr uint16_t kNoKind = 0xFFFF;
    // Kinds of a link-end moment: an act, a state, an exception act.
    static constexpr int16_t kMomentAct = 0;
    static constexpr int16_t kMomentState = 1;
    static constexpr int16_t kMomentExceptionAct = 2;

    // Return modes: stay, return and advance the parent, return and enable
    // the parent's continuation.
    static constexpr int16_t kNoReturn = 0;
    static constexpr int16_t kReturnAdvance = 1;
    static constexpr int16_t kReturnEnable = 2;

    // The follow-links bit of the anchor flags.
    static constexpr uint8_t kFollowLinksFlag = 0x10;

    // The built-in machine and a size of 100 by 40.
    WfAnchor();
    WfAnchor(const char* name, int32_t type);
    ~WfAnchor() override;

    int32_t Free() override;

    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // 1 when any incoming link (asked first) or any outgoing link of the
    // anchor is an exception link.
    int32_t IsException() override;

    void SetWidth(int16_t width) override;
    int16_t GetWidth() override;
    void SetHeight(int16_t height) override;
    int16_t GetHeight() override;

    // ---- the element's moments

    // Whether the moment of that text is an exception act or state.
    virtual int32_t IsExceptionMoment(const char* name, int32_t style);
    // The process's element filter; every anchor passes here.
    virtual int32_t PassesFirstFilter();
    virtual int32_t PassesSecondFilter();
    // Drops the working machine; answers 1 when a fresh copy was made for
    // the walk (workflows), 0 here.
    virtual int32_t PrepareWorkingMachine();
    // The moment at the position's connection point at the origin (target)
    // of a link: its style-1 text, and the kind kMomentState for a state,
    // else kMomentAct, or kMomentExceptionAct when an exception act was
    // asked for and found. The kind is also read: kMomentExceptionAct on
    // entry asks for an exception moment of that connection point.
    virtual void GetOriginMoment(VString& name, int16_t& kind, const WfPosition& position);
    virtual void GetTargetMoment(VString& name, int16_t& kind, const WfPosition& position);

    // Forwarded to the anchor's own machine (not the working machine); 0 or
    // none without a machine. The name lists are null-ended; the caller
    // frees the array, not the texts.
    virtual TextList GetOriginActNames(uint8_t connection, int32_t style);
    virtual TextList GetTargetActNames(uint8_t connection, int32_t style);
    virtual const char* GetStateText(uint8_t state, int32_t style);
    virtual int32_t IsExceptionAct(uint8_t act);
    virtual int32_t IsExceptionState(uint8_t state);
    virtual int32_t IsActValidInState(uint8_t state, uint8_t act);
    virtual int32_t IsTerminalAct(uint8_t act);
    virtual int32_t IsTerminalState(uint8_t state);
    virtual int32_t IsTerminalMoment(int32_t isState, uint8_t code);
    virtual int32_t IsEnteringAct(uint8_t act);
    virtual int32_t IsTriggerableAct(uint8_t act);
    virtual int32_t IsReceivingAct(uint8_t act);
    virtual int32_t IsClosingState(uint8_t state);
    virtual int32_t IsOfferedAct(uint8_t act);
    virtual int32_t IsLinkableAct(uint8_t act);
    virtual TextList GetExceptionActNames(int32_t style);

    // Number of acts, states or schedules (by kind) of the machine; 0 for
    // another kind.
    virtual int32_t GetCodeCount(int32_t kind);
    // The label (style 3) of a code of that kind; 1, or 0 for another kind
    // with the text untouched.
    virtual int32_t GetCodeText(int32_t kind, uint8_t code, VString& text);
    // The code of an act, else a state, else a schedule of that text in that
    // style, with its kind; 0 and kNoKind when none matches.
    virtual uint8_t FindCode(uint16_t& kind, const char* text, int32_t style);

    // ---- generation of the element's procedures: nothing to write for a
    // plain anchor; workflows, components, rendezvous and splitters write.

    virtual int32_t GenStartComp(VString& text, WfAnchor* parent, int32_t stateBased, int32_t wait,
                                 int32_t path, uint8_t endCode, WfLink* link);
    virtual int32_t GenStartCompByBrother(VString& text, WfAnchor* initiator, WfAnchor* parent,
                                          int32_t stateBased, int32_t wait, int32_t path,
                                          uint8_t endCode, WfLink* link);
    virtual int32_t GenTriggerAct(VString& text, uint8_t act, WfLink* link);
    virtual int32_t GenSubPathCompletion(VString& text, WfAnchor* child, int32_t parentPath,
                                         int32_t childPath, uint8_t act, WfLink* link);
    virtual int32_t GenReportParent(VString& text, WfAnchor* parent, int32_t path,
                                    int32_t newChildPath, int32_t force);
    virtual void ClearScripts();
    virtual void GenParticipants(VString& text);
    // Whether reaching the state reports to the parent without a forced
    // script (workflows).
    virtual int32_t NoForcedParentScript(uint8_t state);

    // ---- script lists

    // Numbers of lists of the three families.
    virtual int32_t GetSysListCount();
    virtual int32_t GetBSysListCount();
    virtual int32_t GetProcListCount();
    // Empties the text, then appends every script of every list of the
    // family, list by list and in each list's own order; true when the
    // result is not empty.
    virtual bool CollectSysScripts(VString& text);
    virtual bool CollectBSysScripts(VString& text);
    virtual bool CollectProcScripts(VString& text);
    // Number of codes a list of that index may hold.
    virtual int32_t GetSysListSize(int32_t index);
    virtual int32_t GetBSysListSize(int32_t index);
    virtual int32_t GetProcListSize(int32_t index);
    // The list of that index, or null.
    virtual ScriptList* GetSysList(int32_t index);
    virtual ScriptList* GetBSysList(int32_t index);
    virtual ScriptList* GetProcList(int32_t index);
    // The script of a code in a list, or null when the list or the script
    // is missing.
    virtual VString* GetSysScript(int32_t index, uint8_t code);
    virtual VString* GetBSysScript(int32_t index, uint8_t code);
    virtual VString* GetProcScript(int32_t index, uint8_t code);
    // Stores the script in the list when the list exists.
    virtual void SetSysScript(int32_t index, uint8_t code, const char* text);
    virtual void SetBSysScript(int32_t index, uint8_t code, const char* text);
    virtual void SetProcScript(int32_t index, uint8_t code, const char* text);
    // The default label (style 2) of a code; as GetCodeText.
    virtual int32_t GetCodeShortText(int32_t kind, uint8_t code, VString& text);

    // ---- after the short name changed, after loading and after a paste:
    // the leading procedure of each user moment script renamed
    // "<prefix>_<moment>" (the prefix is the short name when none is given),
    // what stands before the header (comment lines) and after it kept. A
    // script whose first procedure is a Function or takes parameters is left
    // as it is, since a new plain header would break it; 0 when such a
    // script, or a script without a procedure, was met (listed in `kept` as
    // list * 256 + code when asked), else 1. The procedures are found with
    // the host's scan (the process's when none is given).
    int32_t NormaliseScriptNames(const char* prefix = nullptr,
                                 std::vector<int32_t>* kept = nullptr,
                                 BasicProcess* host = nullptr);
    // The scripts that belong to no moment, or null.
    virtual VString* GetGeneralScripts();
    // Deletes every script of the third family; answers the number of its
    // lists.
    virtual int32_t ClearProcScripts();

    // Whether the element tracks the paths it starts (workflows, rendezvous,
    // process components), and whether the walk of dependents stops at it.
    virtual int32_t TracksChildPaths();
    virtual int32_t StopsDependencyWalk();

    // ---- cycle times of the last recalculation

    // Zero times; drops both records and makes a new contribution record
    // without owner.
    virtual void ResetCycleTimes();
    // The contribution record is emptied and attached to the parent
    // workflow.
    virtual void BeginCycleTimes(uint8_t startCode, WfAnchor* parent);
    virtual void RecalculateCycleTimes(uint8_t startCode);
    // The element's duration goes into the parent's slots that it spans.
    virtual void ContributeCycleTime(uint8_t startCode);
    virtual void GetStartTime(CycleTime& time);
    // Sets the start only; the end stays as it was.
    virtual void SetStartTime(const CycleTime& time);
    virtual void GetDuration(CycleTime& time);
    virtual void GetEndTime(CycleTime& time);
    // Sets the duration and the end (start plus duration at the working-day
    // length of the element's process); answers 1.
    virtual int32_t SetDuration(const CycleTime& time);
    virtual void GetPhaseStartTime(CycleTime& time, uint8_t startCode, int32_t isAct, uint8_t code);
    virtual void GetPhaseEndTime(CycleTime& time, uint8_t startCode, int32_t isAct, uint8_t code);
    virtual void RefreshLoopPhaseTimes();
    virtual void MergeChildCycleTimes(CostNEffort* child);
    // A zero duration here; answers 1.
    virtual int32_t GetLoopTotal(CycleTime& time, uint8_t startCode);
    // Merges a child's contribution into the target record: the longer
    // slots, the summed slots added, the flags.
    virtual void MergeContribution(CostNEffort* target, CostNEffort* child);
    // Both slot kinds by the longer, flags untouched; answers 2.
    virtual int32_t MergeContributionLonger(CostNEffort* target, CostNEffort* child);

    // ---- plain operations

    // Appends the anchors that this anchor's paths depend on: following the
    // outgoing links, an anchor at which the walk stops is appended, any
    // other is walked through in turn. Each anchor is visited once, so a
    // cycle of links ends. True when the collection grew.
    bool CollectDependents(VOrdCollect& collection);

    // Accepts 0, 1 and 2 and answers 1; refuses any other mode with 0.
    int32_t SetReturnMode(int16_t mode);
    int16_t GetReturnMode() const { return m_returnMode; }
    const VString& GetShortName() const { return m_shortName; }
    // Tells the process, which keeps an index of its components' names.
    void SetShortName(const char* name);
    // True when the display text (with the default name) is empty or only
    // spaces.
    bool IsNameBlank();
    bool IsShortNameBlank() const;

    // The working machine during a walk, else the state machine.
    FSM* GetActiveMachine() const;
    FSM* GetMachine() const { return m_machine.get(); }
    FSM* GetWorkingMachine() const { return m_workingMachine.get(); }
    // Replaces the state machine (deleting the old one) by one the anchor
    // then owns.
    void SetMachine(FSM* machine);
    // Replaces the working machine likewise (null drops it).
    void SetWorkingMachine(FSM* machine);

    // The flags byte: a 2-bit value, a second 2-bit value and the
    // follow-links bit, set by the subclass constructors.
    uint8_t GetAnchorFlags() const { return m_flags; }
    void SetAnchorFlags(uint8_t flags) { m_flags = flags; }
    bool FollowsLinks() const { return (m_flags & kFollowLinksFlag) != 0; }

    CostNEffort* GetOwnRecord() const { return m_ownRecord.get(); }
    // Replaces the own record (workflows), deleting the old one.
    void SetOwnRecord(CostNEffort* record);
    CostNEffort* GetContributionRecord() const { return m_contribution.get(); }

private:
    void CollectDependents(VOrdCollect& collection, std::vector<WfAnchor*>& visited);
    void MomentAt(bool origin, VString& name, int16_t& kind, const WfPosition& position);
    bool CollectScripts(int32_t count, ScriptList* (WfAnchor::*list)(int32_t), VString& text);

    std::unique_ptr<FSM> m_machine;
    std::unique_ptr<FSM> m_workingMachine;
    uint8_t m_flags = 0;
    int16_t m_width = kDefaultWidth;
    int16_t m_height = kDefaultHeight;
    int16_t m_returnMode = kNoReturn;
    VString m_shortName;
    std::unique_ptr<CostNEffort> m_ownRecord;
    std::unique_ptr<CostNEffort> m_contribution;
    CycleTime m_duration;
    CycleTime m_startTime;
    CycleTime m_endTime;
};
