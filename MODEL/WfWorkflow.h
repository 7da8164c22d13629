#pragma once
// The central element of a map: one loop of four phases (preparation,
// negotiation, performance, acceptance) between a customer and a performer,
// watched by observers, of request or offer type. Its protocol lives in its
// state machine, a WfFSM, which the anchor base holds. Around the loop the
// workflow keeps its three participants, its template with the protocol's
// customisations, its own data items and form field specifications, its
// specified and computed phase durations, its follow-ups, its scripts, its
// conditions of satisfaction and notes, and its drawing style (a phased loop
// or an icon). Exactly one workflow of a process is its primary workflow.
//
// Script lists, six in three families (the index of a list in its family is
// the kind of its codes: 0 acts, 1 states, 2 schedules):
//   first family ("_Sys_" procedures): acts, states;
//   second family ("_BSys_" procedures): acts;
//   third family (the designer's procedures): acts, states, schedules.
// The generation of BASIC empties and refills the first two.

#include <cstdint>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BoundData.h"
#include "MODEL/CycleTime.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/FollowUp.h"
#include "MODEL/Participant.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfTemplate.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"
#include "MODEL/ScriptList.h"

class RoleTable;
class ScriptChecks;
class WfFSM;
class WfTranslation;

// What a workflow asks of the process it belongs to, beyond what its
// participants, template and field specifications ask. The business process
// provides it.
class WorkflowProcess {
public:
    virtual ~WorkflowProcess() = default;
    // The display mode of new workflows (0 phased loop, 1 icon).
    virtual int32_t GetDefaultDisplayMode() = 0;
    // The size of a new primary workflow, or of any other new workflow.
    virtual void GetDefaultWorkflowSize(int32_t primary, int16_t& width, int16_t& height) = 0;
    // The format version of the file the process was read from (784 for a
    // new process).
    virtual int32_t GetFileFormatVersion() = 0;
    virtual RoleTable* GetRoleTable() = 0;
    // The default template of new workflows.
    virtual WfTemplate* GetCurrentTemplate() = 0;
    // Adds (without emptying the collection, never twice) the workflows
    // that follow or precede the anchor; true when the collection is not
    // empty.
    virtual bool GetAdjacentWorkflows(WfAnchor* anchor, VOrdCollect& workflows) = 0;
    // The script-engine context of the name checks, or null.
    virtual ScriptChecks* GetScriptInterface() = 0;
};

class WfWorkflow : public WfAnchor, public ParticipantHolder, public FieldSpecWorkflow {
    QUARVIN_DECLARE_CLASS(WfWorkflow)

public:
    static constexpr int32_t kLabelCount = 5;
    static constexpr int32_t kPhaseCount = 4;
    static constexpr int32_t kPhaseColour = 9;
    static constexpr int32_t kIconKind = 2;
    // Display modes.
    static constexpr int32_t kPhased = 0;
    static constexpr int32_t kIcon = 1;
    // The anchor flags of a workflow: 1, 2 and the follow-links bit.
    static constexpr uint8_t kAnchorFlags = 0x19;
    // Files of format versions below this one kept no workflow style of
    // their own.
    static constexpr int32_t kStyledVersion = 259;
    // String ids.
    static constexpr int32_t kConditionsId = 11210;
    static constexpr int32_t kQueuedId = 7137;

    // Every part at its default, then InitFromProcess.
    explicit WfWorkflow(WfBusProcess* process);
    WfWorkflow(const char* name, WfBusProcess* process);
    WfWorkflow(const WfWorkflow&) = delete;
    WfWorkflow& operator=(const WfWorkflow&) = delete;
    // Deletes the data items, the protocol changes and the field
    // specifications; the anchor releases the state machine.
    ~WfWorkflow() override;

    int32_t Free() override;

    // Sets the workflow up from its process: a new request machine, the
    // process's defaults, the participants bound to its roles with
    // "Anyone", the template numbered by and based on the process's.
    void InitFromProcess(WfBusProcess* process);

    // ---- overrides of the component and anchor bases

    // The workflow record 1005 (MODEL/WfWorkflowRecord.cpp), with the
    // anchor's record inside it.
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // The cycle-time family: the workflow's bodies are in
    // WfWorkflowCycleTimes (MODEL/CostNEffort.cpp).
    void ResetCycleTimes() override;
    void BeginCycleTimes(uint8_t startCode, WfAnchor* parent) override;
    void RecalculateCycleTimes(uint8_t startCode) override;
    void ContributeCycleTime(uint8_t startCode) override;
    void GetPhaseStartTime(CycleTime& time, uint8_t startCode, int32_t isAct,
                           uint8_t code) override;
    void GetPhaseEndTime(CycleTime& time, uint8_t startCode, int32_t isAct, uint8_t code) override;
    void RefreshLoopPhaseTimes() override;
    void MergeChildCycleTimes(CostNEffort* child) override;
    int32_t GetLoopTotal(CycleTime& time, uint8_t startCode) override;
    int32_t GetCycleTime(CycleTime& time);
    int32_t ComputePhaseTimes(CycleTime times[4], int32_t flags[4]);
    void GetPhaseTimeSum(CycleTime& time);
    void SetCycleTimes(const WfCycleTime& times);
    uint8_t EarlierPhaseAct(uint8_t a, uint8_t b);
    uint16_t CountFlaggedOutgoingLinks();

    // The workflow's own name, also when a default is asked for: an unnamed
    // workflow stays blank. Answers 1.
    int32_t GetDisplayName(VString& out, int32_t withDefault) override;
    // The primary workflow cannot be deleted.
    int32_t CanDelete() override;
    // The workflow's own consistency check; findings are handed to the
    // process only with the generating flag. 1 when the name, the sources'
    // roles or a missing part was reported.
    int16_t Check(int32_t first, int32_t generating) override;
    // The scripts of a map below format 0x300, in the older script form
    // (MODEL/WfWorkflowTranslate.cpp): each stored system and designer's
    // moment script is translated and wrapped as its moment's procedure.
    // Answers how many could not be translated; they keep their text.
    int32_t TranslateScripts();
    // One condition in the older form: 1 when translated (or empty), the
    // out text then holding it; 0 with the text unchanged in out.
    int32_t TranslateText(const char* text, VString& out);
    WfBusProcess* SetProcess(WfBusProcess* process) override;
    // In icon mode the icon size, else the anchor's; a base template that
    // forces its style decides the size read.
    void SetWidth(int16_t width) override;
    int16_t GetWidth() override;
    void SetHeight(int16_t height) override;
    int16_t GetHeight() override;
    // True when the workflow has no data items of its own.
    int32_t PassesFirstFilter() override;
    // True when none of the four follow-ups is switched on.
    int32_t PassesSecondFilter() override;
    // A fresh copy of the machine with every option on; answers 1.
    int32_t PrepareWorkingMachine() override;
    // The primary workflow shown as an icon links at its performance
    // state and at the act that starts it.
    void GetOriginMoment(VString& name, int16_t& kind, const WfPosition& position) override;
    void GetTargetMoment(VString& name, int16_t& kind, const WfPosition& position) override;
    int32_t NoForcedParentScript(uint8_t state) override;
    int32_t GetSysListCount() override;
    int32_t GetBSysListCount() override;
    int32_t GetProcListCount() override;
    int32_t GetSysListSize(int32_t index) override;
    int32_t GetBSysListSize(int32_t index) override;
    int32_t GetProcListSize(int32_t index) override;
    ScriptList* GetSysList(int32_t index) override;
    ScriptList* GetBSysList(int32_t index) override;
    ScriptList* GetProcList(int32_t index) override;
    VString* GetGeneralScripts() override;
    int32_t TracksChildPaths() override;
    int32_t StopsDependencyWalk() override;

    // ---- participants and data items (ParticipantHolder)

    Participant* GetParticipant(int32_t part) override;
    BoundDataTable* GetDataTable() override { return &m_dataItems; }

    // ---- field specifications (FieldSpecWorkflow)

    WfAnchor* GetSpecAnchor() override { return this; }
    BoundDataTable* GetSpecDataItems() override { return &m_dataItems; }
    WfTemplate* GetSpecTemplate() override { return &m_template; }

    // Empties the field specifications and copies the table's into them.
    void SetFieldSpecs(const FieldAttrTable& table);
    // An entry refers to a data item with the same identifier.
    bool HasFieldSpecFor(const BoundData* item) const;
    // An entry refers to that very data item.
    bool FieldSpecsUseDataItem(const BoundData* item) const;
    void RemoveFieldSpecsOfDataItem(const BoundData* item);
    // HasFieldSpecFor here, else on each workflow that follows or precedes
    // this one.
    bool HasFieldSpecForInFlow(const BoundData* item);
    // RemoveFieldSpecsOfDataItem on each workflow that follows or precedes
    // this one.
    void RemoveFieldSpecsOfDataItemInFlow(const BoundData* item);
    // True when the data item the holder names (by its name, letter case
    // aside, as data items are named) is one of this workflow's own.
    bool HasDataItem(const BoundData* holder) const;

    // ---- protocol

    // Sets the template's type and the machine's (1 request, 2 offer).
    void SetProtocolType(int32_t type);
    // 1 request, else 2 offer.
    int32_t GetProtocolType() const;
    void SetProtocolByte(uint8_t value);
    uint8_t GetProtocolByte() const;
    // The machine as a workflow machine, or null.
    WfFSM* GetWorkflowMachine() const;

    // ---- label texts of the loop: detail 0..3, short form 1 for short
    // role names, else full names.

    VString GetCustomerText(int32_t detail, int32_t shortForm);
    VString GetPerformerText(int32_t detail, int32_t shortForm);
    VString GetObserversText(int32_t detail, int32_t shortForm);
    static VString ParticipantText(Participant& participant, int32_t detail, int32_t shortForm);

    // ---- fields

    uint16_t GetLabelId(int32_t index) const;
    void SetLabelId(int32_t index, uint16_t id);
    int32_t IsPrimary() const { return m_primary; }
    void SetPrimary(int32_t primary) { m_primary = primary; }
    int32_t GetRoleClash() const { return m_roleClash; }
    void SetRoleClash(int32_t flag) { m_roleClash = flag; }
    VString& GetNotes() { return m_notes; }
    VString& GetConditions() { return m_conditions; }
    int32_t GetPhaseColour(int32_t phase) const;
    void SetPhaseColour(int32_t phase, int32_t colour);
    int16_t GetPhasePattern(int32_t phase) const;
    void SetPhasePattern(int32_t phase, int16_t pattern);
    int32_t GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int32_t mode) { m_displayMode = mode; }
    int32_t GetIconKind() const { return m_iconKind; }
    void SetIconKind(int32_t kind) { m_iconKind = kind; }
    VString& GetIconFile() { return m_iconFile; }
    int16_t GetIconBackground() const { return m_iconBackground; }
    void SetIconBackground(int16_t colour) { m_iconBackground = colour; }
    int16_t GetIconColour() const { return m_iconColour; }
    void SetIconColour(int16_t colour) { m_iconColour = colour; }
    uint16_t GetIconWidth() const { return m_iconWidth; }
    uint16_t GetIconHeight() const { return m_iconHeight; }
    WfCycleTime& GetSpecifiedTimes() { return m_specifiedTimes; }
    WfCycleTime& GetComputedTimes() { return m_computedTimes; }
    // Texts 1 to 4; null for another number.
    VString* GetText(int32_t number);
    int32_t GetFrame() const { return m_frame; }
    void SetFrame(int32_t frame) { m_frame = frame; }
    // Working durations 0..7 of the loop drawing and the recalculation;
    // null for another index.
    CycleTime* GetPhaseDuration(int32_t index);
    FollowUp& GetFollowUp() { return m_followUp; }
    int32_t GetOptionValue() const { return m_optionValue; }
    void SetOptionValue(int32_t value) { m_optionValue = value; }
    VString& GetScriptText() { return m_scriptText; }
    int32_t GetDataViewFlag() const { return m_dataViewFlag; }
    void SetDataViewFlag(int32_t flag) { m_dataViewFlag = flag; }
    Participant& GetCustomer() { return m_customer; }
    Participant& GetPerformer() { return m_performer; }
    Participant& GetObservers() { return m_observers; }
    WfBusProcess* GetOwnerProcess() const { return m_ownerProcess; }
    FieldAttrTable& GetFieldSpecs() { return m_fieldSpecs; }
    WfTemplate& GetTemplate() { return m_template; }
    // The protocol changes (WfTranslation), owned.
    VOwnedCollect<WfTranslation>& GetProtocolChanges() { return m_protocolChanges; }

private:
    // Hands the finding to the process when the check is generating.
    void Report(int32_t code, int32_t severity, const char* text, int32_t generating);

    uint16_t m_labelIds[kLabelCount] = {0, 0, 0, 0, 0};
    int32_t m_primary = 0;
    int32_t m_roleClash = 0;
    VString m_notes;
    VString m_conditions;
    int32_t m_phaseColours[kPhaseCount] = {kPhaseColour, kPhaseColour, kPhaseColour, kPhaseColour};
    int16_t m_phasePatterns[kPhaseCount] = {0, 0, 0, 0};
    int32_t m_displayMode = kPhased;
    int32_t m_iconKind = kIconKind;
    VString m_iconFile;
    int16_t m_iconBackground = 0;
    int16_t m_iconColour = 0;
    uint16_t m_iconWidth = 0;
    uint16_t m_iconHeight = 0;
    WfCycleTime m_specifiedTimes;
    WfCycleTime m_computedTimes;
    VString m_texts[4];
    int32_t m_frame = 0;
    CycleTime m_phaseDurations[8];
    FollowUp m_followUp;
    int32_t m_optionValue = 0;
    // First family acts, second family acts, first family states, third
    // family acts, states, schedules.
    ScriptList m_scripts[6];
    VString m_scriptText;
    int32_t m_dataViewFlag = 0;
    BoundDataTable m_dataItems;  // owns its items
    Participant m_customer;
    Participant m_performer;
    Participant m_observers;
    WfBusProcess* m_ownerProcess = nullptr;  // not owned
    FieldAttrTable m_fieldSpecs;
    WfTemplate m_template;
    VOwnedCollect<WfTranslation> m_protocolChanges;
};
