#pragma once
// The cost-and-effort record of one consistency check: twelve slot
// durations of a workflow's phases and runs of phases, into which the
// components started during a phase put their durations, and the workflow's
// recalculation over them. Never stored; every check builds the records
// anew.
//
// Slots: 0..3 phases 1..4 (Preparation, Negotiation, Minimum Performance,
// Acceptance), 4 phases 2 and 3 (the Completion), 5 phases 3 and 4, 6 phases
// 2 to 4; 7..11 are never selected and stay zero. There is no slot for
// phases 1 and 2 together. `slots` combine concurrent contributions by the
// longer, `summedSlots` add them up.
//
// The owner is the workflow whose phases the slots describe. Its designer
// durations, the process's input-completion switch (on: the third designer
// duration is the Completion, off: the Minimum Performance) and the phase
// states of its state machine drive every computation; the phase boundaries
// are asked of the owner's active machine at every lookup, the phase names
// and the act-to-state conversion of its own machine. A record whose owner
// is not a workflow has no designer durations.

#include <cstdint>
#include <memory>

#include "MODEL/CycleTime.h"
#include "foundation/VObject.h"

class FSM;
class VString;
class WfAnchor;
class WfCycleTime;
class WfWorkflow;

class CostNEffort : public VObject {
    QUARVIN_DECLARE_CLASS(CostNEffort)

public:
    static constexpr int32_t kSlotCount = 12;
    static constexpr uint8_t kNoSlot = 255;
    // Kinds of a boundary point.
    static constexpr int32_t kState = 0;
    static constexpr int32_t kAct = 1;
    // Phase flags handed out with phase times.
    static constexpr int32_t kComputed = 0;
    static constexpr int32_t kSpecified = 1;
    static constexpr int32_t kNotApplicable = 0x4000;  // the loop starts later
    // Codes of the warnings the recalculation raises.
    static constexpr int32_t kShorterCode = 30;
    static constexpr int32_t kLongerCode = 40;
    static constexpr int32_t kLatePhaseCode = 43;
    static constexpr int32_t kNegotiationCode = 45;
    // String id of the word that joins the last two phase names.
    static constexpr int32_t kAndId = 22113;

    // How another record's slot values combine with this one's: the longer,
    // added, or taken where this record's phase is specified.
    enum class Merge { kLonger, kAdd, kSpecified };
    enum class Deviation { kDeviation, kNegotiationCheck };

    // A record of that owner (none for one not yet attached): no slot
    // arrays, all flags 0, zero totals.
    explicit CostNEffort(WfAnchor* owner);
    CostNEffort(const CostNEffort& other);
    CostNEffort& operator=(const CostNEffort&) = delete;
    ~CostNEffort() override;

    int32_t Free() override;

    // The workflow whose phases the slots describe (not owned).
    WfAnchor* GetOwner() const { return m_owner; }
    void SetOwner(WfAnchor* owner) { m_owner = owner; }

    // `slots` := the owner's designer durations by slot (0 phase 1, 1 phase
    // 2, 3 phase 4; the third in 2 or 4 by the input-completion switch),
    // each only when specified. Without an owner both arrays are dropped.
    void LoadSpecified();
    // Whether the designer specified what the slot index 0..4 covers; 0 for
    // any other index and without an owner.
    int32_t IsPhaseSpecified(int32_t index) const;
    // The slot between two boundary points (kind kAct or kState, and a
    // code), or kNoSlot.
    uint8_t SlotIndex(int32_t startKind, uint8_t startCode, int32_t endKind, uint8_t endCode) const;
    // Marks the slot between the two points; nothing for kNoSlot.
    void SetSlotFlag(int32_t startKind, uint8_t startCode, int32_t endKind, uint8_t endCode,
                     int32_t value);

    // The phases of a loop started by startCode over twelve input slots
    // (none: zeros): the designer's durations laid over them, longer
    // concurrent paths placed into phases that are not specified. Writes the
    // total, and, when given, the twelve work slots and four phase flags.
    void Compute(uint8_t startCode, CycleTime& total, const CycleTime* input,
                 CycleTime* work = nullptr, int32_t* phaseFlags = nullptr) const;
    // Compute over `slots` (zero without them); answers 1.
    int32_t GetComputedTime(uint8_t startCode, CycleTime& time) const;
    // Compute over `summedSlots`; GetComputedTime without them.
    int32_t GetSummedTime(uint8_t startCode, CycleTime& time) const;
    // The four phase times and their flags; answers 1.
    int32_t GetPhaseTimes(uint8_t startCode, CycleTime times[4], int32_t flags[4]) const;
    // The designer's four phase times and flags. Loads `slots` first, so it
    // is asked of a scratch record. Answers 1.
    int32_t GetSpecifiedPhaseTimes(CycleTime times[4], int32_t flags[4]);

    // Compares the specified with the collected durations of every slot
    // that something runs in and hands a warning per disagreement to the
    // owner; answers the number of warnings.
    int32_t Recalculate(uint8_t startCode);
    // One warning (codes 30 and 40 by the direction, or 45 for the
    // Negotiation check); nothing when the two durations are equal. Answers
    // 1 when a warning was handed on.
    int32_t ReportDeviation(int32_t slot, const CycleTime& specified, const CycleTime& computed,
                            Deviation kind);
    // Warns (43) when a phase of the owner ends after the primary workflow;
    // 1 when a warning was added, else 0.
    int32_t CheckStartTimes();
    // The time at which the owner reaches the state (or the state of the
    // act): its start, or its end with atEnd; the owner's start time for a
    // code of no phase state. Answers the duration written.
    CycleTime& GetTimeToAct(CycleTime& time, uint8_t startCode, int32_t isAct, uint8_t code,
                            int32_t atEnd) const;

    // Merging another record in: nothing when the other has no such array;
    // the array is made zero when absent. kSpecified takes the other's value
    // for the slots IsPhaseSpecified names.
    void MergeSlots(const CostNEffort& other, Merge mode);
    // kAdd or kLonger over the summed slots.
    void MergeSummedSlots(const CostNEffort& other, Merge mode);
    // For every slot the other has flagged: 1 when the other's flag is 1,
    // else the other's flag unless this one is already 1.
    void MergeFlags(const CostNEffort& other);
    // Every slot whose flag is set gains a in `slots` and b in
    // `summedSlots` (the arrays are made zero when absent).
    void AddToFlaggedSlots(const CycleTime& a, const CycleTime& b);
    void AddTotalsOf(const CostNEffort& other);

    // Both totals zero, both arrays dropped, all flags 0; the owner stays.
    void Reset();
    // Reset, and no owner.
    void ResetAndDetach();

    CycleTime GetTotal() const { return m_total; }
    CycleTime GetSummedTotal() const { return m_summedTotal; }
    void SetTotal(const CycleTime& total) { m_total = total; }
    void SetSummedTotal(const CycleTime& total) { m_summedTotal = total; }

    // The names of the slot's phases in the machine's label form, joined by
    // ", " and, before the last, " and "; empty for a slot of no phases. A
    // new text that the caller owns.
    static std::unique_ptr<VString> PhaseListText(FSM* machine, int32_t slot);

    // Same owner, equal slots (an absent array matches all-zero slots),
    // equal flags and totals. IsEqual stays identity.
    bool Equals(const CostNEffort& other) const;

    bool HasSlots() const { return m_slots != nullptr; }
    bool HasSummedSlots() const { return m_summedSlots != nullptr; }
    // Slot values (zero where there is no array, or outside 0..11).
    CycleTime GetSlot(int32_t index) const;
    CycleTime GetSummedSlot(int32_t index) const;
    int32_t GetSlotFlag(int32_t index) const;

    // A workflow's own record also carries the workflow's start code (the
    // act by which its loop was started in this check, 0 for the first
    // phase) and, from BeginCycleTimes to ContributeCycleTime, the spare
    // record holding its designer durations.
    uint8_t GetStartCode() const { return m_startCode; }
    void SetStartCode(uint8_t code) { m_startCode = code; }
    CostNEffort* GetSpare() const { return m_spare.get(); }
    // Takes the record over (the previous one is deleted); null drops it.
    void SetSpare(CostNEffort* spare) { m_spare.reset(spare); }

    // What a record reads of its owner, gathered once per operation.
    struct Frame;

private:
    friend class WfWorkflowCycleTimes;
    using Slots = std::unique_ptr<CycleTime[]>;
    static Slots NewSlots();
    static Slots CopySlots(const Slots& slots);

    Frame ReadOwner() const;
    int32_t IsPhaseSpecified(const Frame& frame, int32_t index) const;
    void FillSpecified(const Frame& frame, CycleTime* slots) const;
    void Compute(const Frame& frame, uint8_t startCode, CycleTime& total, const CycleTime* input,
                 CycleTime* work, int32_t* phaseFlags) const;
    void PhaseTimes(const Frame& frame, uint8_t startCode, CycleTime times[4],
                    int32_t flags[4]) const;
    void AddWarning(int32_t code, int32_t severity, const VString* phases, const CycleTime& first,
                    const CycleTime& second);

    WfAnchor* m_owner;  // not owned
    Slots m_slots;
    Slots m_summedSlots;
    int32_t m_slotFlags[kSlotCount] = {};
    CycleTime m_total;
    CycleTime m_summedTotal;
    uint8_t m_startCode = 0;
    std::unique_ptr<CostNEffort> m_spare;
};

// The workflow's side of the recalculation: the bodies of WfWorkflow's
// cycle-time operations, each taking the workflow. The workflow's overrides
// of the anchor's cycle-time family forward to them.
class WfWorkflowCycleTimes {
public:
    // The anchor's reset, then a new own record of the workflow; start
    // code 0.
    static void ResetCycleTimes(WfWorkflow& workflow);
    // Adopts the start code, makes the spare record of the designer
    // durations, empties the own record and attaches the contribution
    // record to the parent.
    static void BeginCycleTimes(WfWorkflow& workflow, uint8_t code, WfAnchor* parent);
    // Recalculates the own record (the warnings go to the process), lays
    // the designer durations over it and forms both totals.
    static void RecalculateCycleTimes(WfWorkflow& workflow, uint8_t code);
    // The own totals go into the parent's flagged slots; the spare record
    // is dropped.
    static void ContributeCycleTime(WfWorkflow& workflow);
    // The time the workflow reaches the state (or the act's state), at its
    // start or its end; a zero duration without an own record.
    static void GetPhaseStartTime(WfWorkflow& workflow, CycleTime& time, uint8_t startCode,
                                  int32_t isAct, uint8_t code);
    static void GetPhaseEndTime(WfWorkflow& workflow, CycleTime& time, uint8_t startCode,
                                int32_t isAct, uint8_t code);
    // P1..P4 := the designer durations (P3 less P2 with the input-completion
    // switch on); K1..K4 := zero.
    static void RefreshLoopPhaseTimes(WfWorkflow& workflow);
    static void MergeChildCycleTimes(WfWorkflow& workflow, const CostNEffort* child);
    // The longest way through the loop of the phase and combination
    // durations, for a loop started by startCode; answers 1.
    static int32_t GetLoopTotal(WfWorkflow& workflow, CycleTime& time, uint8_t startCode);
    // The own total, or without an own record the designer's phases 1, 3
    // and 4 (and 2 with the switch off); answers 1.
    static int32_t GetCycleTime(WfWorkflow& workflow, CycleTime& time);
    // The computed phase times with the specified ones laid over them (1),
    // or the specified ones while the process has a blocking error or there
    // is no own record (0).
    static int32_t ComputePhaseTimes(WfWorkflow& workflow, CycleTime times[4], int32_t flags[4]);
    // RefreshLoopPhaseTimes, then P1 + P2 + P3 + P4.
    static void GetPhaseTimeSum(WfWorkflow& workflow, CycleTime& time);
    // Copies the four durations with their flags; a change of a duration
    // sets the process's needs-check flag.
    static void SetCycleTimes(WfWorkflow& workflow, const WfCycleTime& times);
    // The earlier of two start codes in the loop.
    static uint8_t EarlierPhaseAct(WfWorkflow& workflow, uint8_t a, uint8_t b);
    // Links leaving the workflow at a closing moment of its own machine.
    static uint16_t CountFlaggedOutgoingLinks(WfWorkflow& workflow);
};
