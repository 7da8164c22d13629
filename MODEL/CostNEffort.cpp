/*
 * Works out how long a workflow's loop takes, from the durations its designer gave and from the
 * times collected along the paths inside it. A CostNEffort record keeps collected times in slots,
 * one for each phase and one for each run of neighbouring phases, in two sets: in one the longer
 * of concurrent paths counts, in the other they add up. WfWorkflowCycleTimes drives the records:
 * reset, begin, merge the children, recalculate, then contribute the totals to the contribution
 * record. Compute turns slots and designer durations into four phase times, and Recalculate and
 * CheckStartTimes report where the two disagree.
 */
#include "MODEL/CostNEffort.h"

#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/LinkError.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"

QUARVIN_IMPLEMENT_CLASS(CostNEffort, VObject)

// Everything a computation needs of the owner: its designer durations and
// the process's switch (only for a workflow), the four phase states of its
// active machine with their entry and start acts and the act that ends the
// last one, and the working-day length of its process.
struct CostNEffort::Frame {
    bool owned = false;
    // Set for a workflow alone. While it is false the durations below count as not given.
    bool designer = false;
    // In phase order from 0. The third one has two readings: the Completion, which is phases 2 and
    // 3 together, when inputCompletion is on, and the Minimum Performance alone when it is off.
    CycleTime phase[4];
    bool inputCompletion = true;
    // A code of 0, here and in the arrays below, means that the machine lacks this phase or act.
    uint8_t state[4] = {};
    uint8_t entry[4] = {};
    uint8_t start[4] = {};
    uint8_t exit = 0;
    uint16_t hoursPerDay = 8;

    CycleTime Add(const CycleTime& a, const CycleTime& b) const { return a.Add(b, hoursPerDay); }
    CycleTime Sub(const CycleTime& a, const CycleTime& b) const {
        return a.Subtract(b, hoursPerDay);
    }
    // A loop started by the start act of the Negotiation skips phase 1; one
    // started by the entry act of the Minimum Performance skips 1 and 2.
    // A code of 0 starts at phase 1 whatever the machine answers.
    bool StartsInNegotiation(uint8_t code) const { return code != 0 && code == start[1]; }
    bool StartsInPerformance(uint8_t code) const {
        return code != 0 && !StartsInNegotiation(code) && code == entry[2];
    }
};

namespace {

using Frame = CostNEffort::Frame;

bool IsWorkflow(const WfAnchor* anchor) {
    return anchor != nullptr && anchor->IsKindOf(QUARVIN_CLASS(WfWorkflow));
}

// The input-completion switch of the workflow's process; a workflow that
// belongs to no process has the setting of every new process (on).
bool InputCompletion(const WfAnchor* anchor) {
    // Follows the anchor without a null check, so callers must pass a real one.
    const WfBusProcess* process = anchor->GetProcess();
    return process == nullptr || process->GetInputCompletion() != 0;
}

// Whether the process holds an error of severity 1 with an order value.
bool HasBlockingErrors(const WfBusProcess* process) {
    const VOrdCollect* errors = process != nullptr ? process->GetErrors() : nullptr;
    if (errors == nullptr) return false;
    for (int32_t i = 0; i < errors->GetCount(); ++i) {
        VObject* element = errors->At(i);
        if (element == nullptr || !element->IsKindOf(QUARVIN_CLASS(LinkError))) continue;
        const auto* error = static_cast<const LinkError*>(element);
        // Both conditions must hold. The messages added by AddWarning have other severities and so
        // do not stop a later computation.
        if (error->GetSeverity() == LinkError::kFatal && error->GetPathFlag() != 0) return true;
    }
    return false;
}

// The end time of the process's primary workflow; false without one.
bool PrimaryEndTime(const WfAnchor* anchor, CycleTime& time) {
    WfBusProcess* process = anchor->GetProcess();
    if (process == nullptr) return false;
    WfComponent* primary = process->FindComponent(process->GetPrimaryWorkflowId());
    // The id may belong to a component that is no anchor and has no end time. In each failing case
    // the caller's time is left untouched.
    if (primary == nullptr || !primary->IsKindOf(QUARVIN_CLASS(WfAnchor))) return false;
    static_cast<WfAnchor*>(primary)->GetEndTime(time);
    return true;
}

// The phase states of a machine in phase order (none are 0).
void PhaseStates(FSM* machine, uint8_t states[4]) {
    // Cleared first because the machine may have fewer than four principal states.
    for (int32_t i = 0; i < 4; ++i) states[i] = 0;
    if (machine == nullptr) return;
    uint16_t count = 0;
    CodeList list = machine->GetPrincipalStates(count);
    for (int32_t i = 0; i < 4 && i < count; ++i) states[i] = list[i];
}

// "%02d:%02d:%02d": days, hours, minutes.
VString FormatDuration(const CycleTime& time) {
    VString text;
    // 3 days, 4 hours and 5 minutes give "03:04:05". Two digits are the least width, so 120 days
    // print as three.
    text.Format("%02d:%02d:%02d", int{time.GetDays()}, int{time.GetHours()},
                int{time.GetMinutes()});
    return text;
}

}  // namespace

CostNEffort::CostNEffort(WfAnchor* owner) : m_owner(owner) {}

// Gives the copy slot arrays of its own. The start code and the spare record are not carried over.
CostNEffort::CostNEffort(const CostNEffort& other)
    : VObject(other),
      m_owner(other.m_owner),
      m_slots(CopySlots(other.m_slots)),
      m_summedSlots(CopySlots(other.m_summedSlots)),
      m_total(other.m_total),
      m_summedTotal(other.m_summedTotal) {
    for (int32_t i = 0; i < kSlotCount; ++i) m_slotFlags[i] = other.m_slotFlags[i];
}

CostNEffort::~CostNEffort() = default;

int32_t CostNEffort::Free() {
    delete this;
    return 1;
}

CostNEffort::Slots CostNEffort::NewSlots() {
    return Slots(new CycleTime[kSlotCount]);
}

CostNEffort::Slots CostNEffort::CopySlots(const Slots& slots) {
    // No array stays no array, since GetComputedTime and PhaseTimes treat "nothing collected"
    // differently from a set of zeros.
    if (!slots) return nullptr;
    Slots copy = NewSlots();
    for (int32_t i = 0; i < kSlotCount; ++i) copy[i] = slots[i];
    return copy;
}

// Reads the owner afresh on each call, so a frame is a snapshot: a change to the durations or the
// machine shows in the next one. Methods that need several answers take one frame and pass it on.
CostNEffort::Frame CostNEffort::ReadOwner() const {
    Frame frame;
    frame.hoursPerDay = CycleTime::HoursPerDay(0);
    if (m_owner == nullptr) return frame;
    frame.owned = true;
    frame.hoursPerDay = m_owner->GetHoursPerDay();
    if (IsWorkflow(m_owner)) {
        WfCycleTime& specified = static_cast<WfWorkflow*>(m_owner)->GetSpecifiedTimes();
        frame.designer = true;
        // The workflow counts its phases from 1, the frame from 0.
        for (int32_t i = 0; i < 4; ++i) frame.phase[i] = *specified.GetPhase(i + 1);
        frame.inputCompletion = InputCompletion(m_owner);
    }
    // The computation uses the active machine, whereas the phase names in messages come from
    // GetMachine.
    FSM* machine = m_owner->GetActiveMachine();
    PhaseStates(machine, frame.state);
    if (machine != nullptr) {
        for (int32_t i = 0; i < 4; ++i) {
            if (frame.state[i] == 0) continue;
            frame.entry[i] = machine->GetStateFirstAct(frame.state[i]);
            frame.start[i] = machine->GetStateScriptActA(frame.state[i]);
        }
        if (frame.state[3] != 0) frame.exit = machine->GetStateAutoAct(frame.state[3]);
    }
    return frame;
}

// ------------------------------------------------------------ designer side

int32_t CostNEffort::IsPhaseSpecified(const Frame& frame, int32_t index) const {
    if (!frame.designer) return 0;
    auto flag = [&](int32_t phase) { return frame.phase[phase].GetSpecified() != 0 ? 1 : 0; };
    switch (index) {
        case 0:
            return flag(0);
        case 1:
            return flag(1);
        case 2:
            // The designer's third duration answers for slot 4 when it is a Completion and for
            // slot 2 otherwise, so these two are never both specified. Slots 5 and 6 have no
            // designer duration of their own.
            return frame.inputCompletion ? 0 : flag(2);
        case 3:
            return flag(3);
        case 4:
            return frame.inputCompletion ? flag(2) : 0;
        default:
            return 0;
    }
}

int32_t CostNEffort::IsPhaseSpecified(int32_t index) const {
    return IsPhaseSpecified(ReadOwner(), index);
}

void CostNEffort::FillSpecified(const Frame& frame, CycleTime* slots) const {
    for (int32_t i = 0; i < kSlotCount; ++i) slots[i] = CycleTime();
    if (!frame.designer) return;
    // A copied duration keeps its specified flag.
    auto take = [&](int32_t phase) {
        // A duration not marked as specified counts as zero, whatever value it still holds.
        return frame.phase[phase].GetSpecified() != 0 ? frame.phase[phase] : CycleTime();
    };
    slots[0] = take(0);
    slots[1] = take(1);
    slots[3] = take(3);
    // With input completion on, a third duration of 5 days goes into slot 4 and slot 2 stays zero;
    // Compute then derives phase 3 from it.
    slots[frame.inputCompletion ? 4 : 2] = take(2);
}

// Overwrites the whole first set of slots, collected times included. The summed set is left alone
// unless there is no owner.
void CostNEffort::LoadSpecified() {
    if (m_owner == nullptr) {
        m_slots.reset();
        m_summedSlots.reset();
        return;
    }
    if (!m_slots) m_slots = NewSlots();
    FillSpecified(ReadOwner(), m_slots.get());
}

// ------------------------------------------------------------ slots

uint8_t CostNEffort::SlotIndex(int32_t startKind, uint8_t startCode, int32_t endKind,
                               uint8_t endCode) const {
    if (m_owner == nullptr) return kNoSlot;
    const Frame frame = ReadOwner();
    struct Row {
        int32_t point;
        int32_t kind;
        uint8_t code;
    };
    // The five boundary points of the loop: point 1 is the start of phase 1, point 5 the end of
    // phase 4. An act and a state can mark the same point, which is why most points have more than
    // one row.
    const Row rows[] = {
        {1, kAct, frame.entry[0]},   {1, kState, frame.state[0]}, {2, kAct, frame.entry[1]},
        {2, kAct, frame.start[1]},   {2, kState, frame.state[1]}, {3, kAct, frame.entry[2]},
        {3, kState, frame.state[2]}, {4, kAct, frame.entry[3]},   {4, kState, frame.state[3]},
        {5, kAct, frame.exit},
    };
    // A kind is an act when it is not 0, as the callers pass it.
    const int32_t wantStart = startKind != 0 ? kAct : kState;
    const int32_t wantEnd = endKind != 0 ? kAct : kState;
    int32_t t = 0;
    int32_t u = 0;
    for (const Row& row : rows) {
        // A boundary the machine does not have (code 0) is no boundary.
        if (row.code == 0) continue;
        // The first matching row wins, so a code that marks two boundaries counts as the earlier
        // one.
        if (t == 0 && row.kind == wantStart && row.code == startCode) t = row.point;
        if (u == 0 && row.kind == wantEnd && row.code == endCode) u = row.point;
        if (t != 0 && u != 0) break;
    }
    if (t == 0 || u == 0) return kNoSlot;
    // The pair of points picks the slot. From the state of phase 2 (point 2) to the entry act of
    // phase 4 (point 4) gives slot 4. The upper limits also take an end at or before the start,
    // which then counts for the phase that begins there. A path from point 1 beyond point 2 has no
    // slot.
    if (t == 1 && u <= 2) return 0;
    if (t == 2 && u <= 3) return 1;
    if (t == 2 && u == 4) return 4;
    if (t == 2 && u == 5) return 6;
    if (t == 3 && u <= 4) return 2;
    if (t == 3 && u == 5) return 5;
    if (t == 4 && u <= 5) return 3;
    return kNoSlot;
}

void CostNEffort::SetSlotFlag(int32_t startKind, uint8_t startCode, int32_t endKind,
                              uint8_t endCode, int32_t value) {
    const uint8_t slot = SlotIndex(startKind, startCode, endKind, endCode);
    // A path that fits no slot leaves the flags as they are.
    if (slot == kNoSlot) return;
    m_slotFlags[slot] = value;
}

CycleTime CostNEffort::GetSlot(int32_t index) const {
    // A missing array or an index out of range reads as zero time, so callers need not test for
    // either.
    if (!m_slots || index < 0 || index >= kSlotCount) return CycleTime();
    return m_slots[index];
}

CycleTime CostNEffort::GetSummedSlot(int32_t index) const {
    if (!m_summedSlots || index < 0 || index >= kSlotCount) return CycleTime();
    return m_summedSlots[index];
}

int32_t CostNEffort::GetSlotFlag(int32_t index) const {
    if (index < 0 || index >= kSlotCount) return 0;
    return m_slotFlags[index];
}

// ------------------------------------------------------------ computing

void CostNEffort::Compute(uint8_t startCode, CycleTime& total, const CycleTime* input,
                          CycleTime* work, int32_t* phaseFlags) const {
    Compute(ReadOwner(), startCode, total, input, work, phaseFlags);
}

// Settles the four phase times and their sum. It starts from the collected slots, lets the
// designer's durations override them, clears the phases the start code skips, and then stretches
// open phases until the sum reaches the longest path, as far as the designer's durations allow.
void CostNEffort::Compute(const Frame& frame, uint8_t startCode, CycleTime& total,
                          const CycleTime* input, CycleTime* work, int32_t* phaseFlags) const {
    CycleTime scratch[kSlotCount];
    CycleTime* w = work != nullptr ? work : scratch;
    // Works on a copy, so the record's slots are not changed. Without input just the designer's
    // durations count.
    for (int32_t i = 0; i < kSlotCount; ++i) w[i] = input != nullptr ? input[i] : CycleTime();
    int32_t localFlags[4];
    int32_t* f = phaseFlags != nullptr ? phaseFlags : localFlags;
    auto spec = [&](int32_t i) { return IsPhaseSpecified(frame, i) != 0; };
    for (int32_t i = 0; i < 4; ++i) f[i] = spec(i) ? kSpecified : kComputed;
    // True when phase 3 may not be stretched, because its time was given or is derived from the
    // Completion.
    bool p3fixed = spec(2);

    CycleTime sp[kSlotCount];
    FillSpecified(frame, sp);
    if (frame.owned) {
        if (spec(0)) w[0] = sp[0];
        if (spec(1)) {
            w[1] = sp[1];
        } else if (spec(4) && w[1].IsGreaterThan(sp[4])) {
            // The Negotiation is part of the Completion and cannot outlast it: 5 collected days
            // under a Completion of 4 become 4.
            w[1] = sp[4];
        }
        if (spec(2)) {
            w[2] = sp[2];
        } else if (spec(4)) {
            // A Negotiation longer than the Completion leaves no Minimum
            // Performance: the difference stops at zero.
            if (spec(1)) {
                // Phase 3 is what the Negotiation leaves of the Completion, so 5 days less 2 give
                // 3.
                w[2] = frame.Sub(sp[4], sp[1]);
            } else {
                w[2] = sp[4].IsGreaterThan(w[1]) ? frame.Sub(sp[4], w[1]) : CycleTime();
            }
            // Marked as specified although slot 2 has no duration of its own, because the
            // Completion now fixes it.
            f[2] = kSpecified;
            p3fixed = true;
        }
        if (spec(3)) w[3] = sp[3];
    }

    if (frame.StartsInNegotiation(startCode)) {
        // Must come after the designer's durations were put in, or they would bring a skipped
        // phase back.
        w[0] = CycleTime();
        f[0] = kNotApplicable;
    } else if (frame.StartsInPerformance(startCode)) {
        // Slots 4 and 6 go as well, since their paths begin in the skipped phase 2. Slot 5 begins
        // in phase 3 and stays.
        w[0] = w[1] = w[4] = w[6] = CycleTime();
        f[0] = f[1] = kNotApplicable;
    }

    // The four ways through the loop: phase by phase, over the Completion,
    // over phases 3 and 4 together, over phases 2 to 4 together.
    const CycleTime t = frame.Add(frame.Add(frame.Add(w[0], w[1]), w[2]), w[3]);
    // Slot 4 still holds the collected time here; the designer's Completion replaces it at the
    // very end.
    const CycleTime u = frame.Add(frame.Add(w[0], w[4]), w[3]);
    const CycleTime v = frame.Add(frame.Add(w[0], w[1]), w[5]);
    const CycleTime x = frame.Add(w[0], w[6]);
    CycleTime m = t;
    for (const CycleTime* path : {&u, &v, &x}) {
        // Just a strictly longer path replaces the phase sum, so on a tie nothing is stretched.
        if (path->IsGreaterThan(m)) m = *path;
    }

    if (m.IsGreaterThan(t)) {
        // The longer path's excess goes into a phase the designer left open.
        const CycleTime d = frame.Sub(m, t);
        if (!p3fixed) {
            // An open phase 3 takes the whole excess. Phases of 1, 2, 0 and 1 days with 5 days in
            // slot 4 give a sum of 4 and a path of 7, so phase 3 becomes 3 and the total 7.
            w[2] = frame.Add(w[2], d);
        } else if (u.Equals(m) && !spec(1)) {
            w[1] = frame.Add(w[1], d);
            // The stretched Negotiation may not push phases 2 and 3 beyond a given Completion.
            // With a Completion of 5, a Negotiation of 2 and 8 days in slot 4, the excess of 3
            // makes the Negotiation 5; 5 and 3 exceed 5, so it goes back to 2.
            if (spec(4) && frame.Add(w[1], w[2]).IsGreaterThan(sp[4])) {
                w[1] = sp[4].IsGreaterThan(w[2]) ? frame.Sub(sp[4], w[2]) : frame.Sub(w[1], d);
            }
        } else if (v.Equals(m) && !spec(3)) {
            // The longest path runs over phases 3 and 4, and phase 3 is fixed, so phase 4 takes
            // the excess.
            w[3] = frame.Add(w[3], d);
        } else if (x.Equals(m)) {
            // The part of the excess still to be placed: the Negotiation gets it first, phase 4
            // what is left.
            CycleTime e = d;
            if (!spec(1)) {
                const CycleTime both = frame.Add(w[1], w[2]);
                if (spec(4) && frame.Add(both, d).IsGreaterThan(sp[4])) {
                    // First the room left under the Completion, then, two lines on, the remainder.
                    // With a Completion of 5, a Negotiation of 2, phase 4 at 1 day and 9 days in
                    // slot 6, the excess is 3 and the room 0, so phase 4 becomes 4 and the total
                    // 9.
                    e = frame.Sub(sp[4], both);
                    w[1] = frame.Add(w[1], e);
                    e = frame.Sub(d, e);
                } else {
                    w[1] = frame.Add(w[1], d);
                    e = CycleTime();
                }
            }
            // When the designer fixed phase 4 too, the remainder is not placed and the total stays
            // below the longest path. Recalculate can then report the difference.
            if (!e.IsZero() && !spec(3)) w[3] = frame.Add(w[3], e);
        }
    }

    // Added up again from the final phases, so the total equals their sum even where a stretch was
    // cut short.
    total = frame.Add(frame.Add(frame.Add(w[0], w[1]), w[2]), w[3]);
    // Set last because the path over slot 4 needed the collected value. Recalculate reads this one
    // as the Completion's limit.
    w[4] = spec(4) ? sp[4] : frame.Add(w[1], w[2]);
}

int32_t CostNEffort::GetComputedTime(uint8_t startCode, CycleTime& time) const {
    if (!m_slots) {
        time = CycleTime();
        return 1;
    }
    Compute(startCode, time, m_slots.get());
    return 1;
}

int32_t CostNEffort::GetSummedTime(uint8_t startCode, CycleTime& time) const {
    // Without a summed set the plain slots stand in, so both totals are then equal.
    if (!m_summedSlots) return GetComputedTime(startCode, time);
    Compute(startCode, time, m_summedSlots.get());
    return 1;
}

void CostNEffort::PhaseTimes(const Frame& frame, uint8_t startCode, CycleTime times[4],
                             int32_t flags[4]) const {
    if (m_slots) {
        CycleTime work[kSlotCount];
        CycleTime total;
        Compute(frame, startCode, total, m_slots.get(), work, flags);
        for (int32_t i = 0; i < 4; ++i) times[i] = work[i];
        return;
    }
    auto spec = [&](int32_t i) { return IsPhaseSpecified(frame, i); };
    // Without slots the times are all zero, while the flags still tell which phases the designer
    // gave.
    for (int32_t i = 0; i < 4; ++i) times[i] = CycleTime();
    flags[0] = spec(0);
    flags[1] = spec(1);
    // Phase 3 counts as given when the Completion and the Negotiation both are, since their
    // difference fixes it.
    flags[2] = frame.inputCompletion && spec(4) && spec(1) ? kSpecified : spec(2);
    flags[3] = spec(3);
    if (frame.StartsInNegotiation(startCode)) {
        flags[0] = kNotApplicable;
    } else if (frame.StartsInPerformance(startCode)) {
        flags[0] = flags[1] = kNotApplicable;
    }
}

int32_t CostNEffort::GetPhaseTimes(uint8_t startCode, CycleTime times[4], int32_t flags[4]) const {
    PhaseTimes(ReadOwner(), startCode, times, flags);
    return 1;
}

int32_t CostNEffort::GetSpecifiedPhaseTimes(CycleTime times[4], int32_t flags[4]) {
    // This replaces the record's collected slots. Callers that need those must use a separate
    // record, as ComputePhaseTimes does.
    LoadSpecified();
    const Frame frame = ReadOwner();
    auto spec = [&](int32_t i) { return IsPhaseSpecified(frame, i); };
    for (int32_t i = 0; i < 4; ++i) flags[i] = spec(i);
    if (!m_slots) {
        for (int32_t i = 0; i < 4; ++i) times[i] = CycleTime();
        return 1;
    }
    times[0] = m_slots[0];
    times[1] = m_slots[1];
    times[3] = m_slots[3];
    if (!frame.inputCompletion) {
        times[2] = m_slots[2];
    } else {
        // A Completion of 5 days and a Negotiation of 2 leave 3; a Negotiation as long as the
        // Completion or longer leaves zero.
        times[2] =
            m_slots[4].IsGreaterThan(m_slots[1]) ? frame.Sub(m_slots[4], m_slots[1]) : CycleTime();
        flags[2] = spec(4) && spec(1) ? kSpecified : spec(2);
    }
    return 1;
}

// ------------------------------------------------------------ warnings

int32_t CostNEffort::Recalculate(uint8_t startCode) {
    const Frame frame = ReadOwner();
    CycleTime collected[kSlotCount];
    if (m_slots) {
        for (int32_t i = 0; i < kSlotCount; ++i) collected[i] = m_slots[i];
    }
    CycleTime w[kSlotCount];
    int32_t f[4];
    CycleTime total;
    Compute(frame, startCode, total, collected, w, f);
    auto spec = [&](int32_t i) { return IsPhaseSpecified(frame, i) != 0; };

    int32_t warnings = 0;
    for (int32_t i = 0; i <= 6; ++i) {
        // A slot without a flag received no path, so there is nothing to compare.
        if (m_slotFlags[i] == 0) continue;
        CycleTime r;
        switch (i) {
            case 4:
                // Slots 4 to 6 are compared with the sum of their phases rather than with the work
                // array, whose slots 5 and 6 still hold the collected times.
                r = frame.Add(w[1], w[2]);
                break;
            case 5:
                r = frame.Add(w[2], w[3]);
                break;
            case 6:
                r = frame.Add(frame.Add(w[1], w[2]), w[3]);
                break;
            default:
                r = w[i];
                break;
        }
        const CycleTime& c = collected[i];
        bool warn = false;
        if (r.IsLessThan(c)) {
            switch (i) {
                case 4:
                    // The result falls short of the collected time. That is reported just when a
                    // designer duration touches the phases concerned; the Completion touches both
                    // phase 2 and phase 3.
                    warn = spec(1) || spec(2) || spec(4);
                    break;
                case 5:
                    warn = spec(3) || spec(2) || spec(4);
                    break;
                case 6:
                    warn = spec(3) || spec(1) || spec(2) || spec(4);
                    break;
                case 1:
                case 2:
                    warn = spec(i) || spec(4);
                    break;
                default:
                    warn = spec(i);
                    break;
            }
        } else if (r.IsGreaterThan(c)) {
            bool a;
            bool b;
            if (frame.inputCompletion) {
                a = spec(4);
                // The result exceeds the collected time. Phase 3 derives from the Completion, so
                // it counts as fixed when the Negotiation is known as well, either from the
                // designer or from a path that flagged slot 1.
                b = spec(4) && (spec(1) || m_slotFlags[1] != 0);
            } else {
                b = spec(2);
                // Without a Completion, phases 2 and 3 together are fixed when each of them was
                // given.
                a = spec(2) && spec(1);
            }
            switch (i) {
                case 4:
                    warn = a;
                    break;
                case 5:
                    warn = spec(3) && b;
                    break;
                case 6:
                    // A span counts as too long by design just when each of its phases is fixed;
                    // one open phase means the designer set no length for the span.
                    warn = spec(3) && spec(1) && b;
                    break;
                case 2:
                    warn = b;
                    break;
                default:
                    warn = spec(i);
                    break;
            }
        }
        if (warn) warnings += ReportDeviation(i, r, c, Deviation::kDeviation);
    }
    // Compute cuts the Negotiation down to the Completion, so the collected value has to be tested
    // here. With 5 days collected against a Completion of 4, the message names both figures.
    if (spec(4) && collected[1].IsGreaterThan(w[4])) {
        warnings += ReportDeviation(1, w[4], collected[1], Deviation::kNegotiationCheck);
    }
    return warnings;
}

void CostNEffort::AddWarning(int32_t code, int32_t severity, const VString* phases,
                             const CycleTime& first, const CycleTime& second) {
    LinkError* error = new LinkError(code, m_owner, severity, 1);
    // The arguments are taken in order: the phase names when there are any, then the two
    // durations. Changing the order would put the figures in the wrong places of the message.
    if (phases != nullptr) error->AddArgument(phases->GetText());
    error->AddArgument(FormatDuration(first).GetText());
    error->AddArgument(FormatDuration(second).GetText());
    // The owner is used without a check; both callers return early when there is none.
    m_owner->AddError(error);
}

int32_t CostNEffort::ReportDeviation(int32_t slot, const CycleTime& specified,
                                     const CycleTime& computed, Deviation kind) {
    // Equal times are no deviation, and without an owner there is nobody to take the message.
    if (m_owner == nullptr || specified.Equals(computed)) return 0;
    if (kind == Deviation::kNegotiationCheck) {
        AddWarning(kNegotiationCode, LinkError::kWarning, nullptr, computed, specified);
        return 1;
    }
    std::unique_ptr<VString> phases = PhaseListText(m_owner->GetMachine(), slot);
    if (specified.IsLessThan(computed)) {
        // A time shorter than the work collected for it is a warning; a longer one is information.
        // Both count as one in the result.
        AddWarning(kShorterCode, LinkError::kWarning, phases.get(), computed, specified);
    } else {
        AddWarning(kLongerCode, LinkError::kInformation, phases.get(), computed, specified);
    }
    return 1;
}

// Finds the phase in which this workflow runs past the end of the process's primary workflow, and
// reports it at most once.
int32_t CostNEffort::CheckStartTimes() {
    if (m_owner == nullptr) return 0;
    CycleTime start;
    CycleTime end;
    CycleTime over;
    m_owner->GetStartTime(start);
    m_owner->GetEndTime(end);
    if (!IsWorkflow(m_owner) || !PrimaryEndTime(m_owner, over)) return 0;
    // A workflow that starts after that end has no phase that crosses it, and one that finishes in
    // time needs no message.
    if (start.IsGreaterThan(over) || !end.IsGreaterThan(over)) return 0;
    CycleTime times[4];
    int32_t flags[4];
    auto* workflow = static_cast<WfWorkflow*>(m_owner);
    // A result of 0 means that just the designer's durations were available, which is no basis for
    // a report.
    if (WfWorkflowCycleTimes::ComputePhaseTimes(*workflow, times, flags) == 0) return 0;
    const Frame frame = ReadOwner();
    CycleTime sp[kSlotCount];
    FillSpecified(frame, sp);

    CycleTime x = start;
    int32_t late = 0;
    for (int32_t k = 1; k <= 4; ++k) {
        if (flags[k - 1] == kNotApplicable) continue;
        // Runs through the phase ends. With a start at day 2, phases of 3, 4, 2 and 1 days and a
        // limit of day 10, the ends are 5, 9 and 11, so phase 3 is the late one.
        x = frame.Add(x, times[k - 1]);
        if (x.IsGreaterThan(over)) {
            late = k;
            break;
        }
    }
    if (late == 0) return 0;
    CycleTime designed;
    switch (late) {
        case 1:
            designed = sp[0];
            break;
        case 2:
            designed = sp[1];
            break;
        case 3:
            // With input completion on, slot 2 is zero by construction, so phase 3 comes from the
            // Completion less the Negotiation.
            designed = frame.inputCompletion ? frame.Sub(sp[4], sp[1]) : sp[2];
            break;
        default:
            designed = sp[3];
            break;
    }
    // Reports the late phase just when the designer's duration covers its computed time; a phase
    // without a duration but with computed time ends here.
    if (designed.IsLessThan(times[late - 1])) return 0;
    std::unique_ptr<VString> phases = PhaseListText(m_owner->GetMachine(), late - 1);
    AddWarning(kLatePhaseCode, LinkError::kWarning, phases.get(), x, over);
    return 1;
}

// Adds the phase times to the workflow's start until it reaches the asked phase. For a start at
// day 1 and phases of 2 and 3 days, phase 3 begins at day 6; with atEnd set its own time is added
// too.
CycleTime& CostNEffort::GetTimeToAct(CycleTime& time, uint8_t startCode, int32_t isAct,
                                     uint8_t code, int32_t atEnd) const {
    if (m_owner == nullptr) {
        time = CycleTime();
        return time;
    }
    FSM* own = m_owner->GetMachine();
    // An act is replaced by the state it leads to, so the search below deals with states alone.
    if (isAct != 0) code = own != nullptr ? own->GetTargetState(code) : 0;
    CycleTime start;
    m_owner->GetStartTime(start);
    const Frame frame = ReadOwner();
    // Also the answer for a code that belongs to none of the four phases.
    time = start;
    if (code == 0) return time;
    CycleTime times[4];
    int32_t flags[4];
    bool computed = false;
    CycleTime t = start;
    for (int32_t k = 0; k < 4; ++k) {
        if (code == frame.state[k] && atEnd == 0) {
            time = t;
            return time;
        }
        if (!computed) {
            // Put off until needed: the beginning of phase 1 is the start time itself.
            PhaseTimes(frame, startCode, times, flags);
            computed = true;
        }
        t = frame.Add(t, times[k]);
        if (code == frame.state[k] && atEnd != 0) {
            time = t;
            return time;
        }
    }
    return time;
}

// ------------------------------------------------------------ merging

void CostNEffort::MergeSlots(const CostNEffort& other, Merge mode) {
    if (!other.m_slots) return;
    if (!m_slots) m_slots = NewSlots();
    if (mode == Merge::kSpecified) {
        const Frame frame = ReadOwner();
        for (int32_t i = 0; i < kSlotCount; ++i) {
            if (IsPhaseSpecified(frame, i) == 1) m_slots[i] = other.m_slots[i];
        }
        return;
    }
    // Concurrent paths do not add up in the slots: the longer one counts.
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (m_slots[i].IsLessThan(other.m_slots[i])) m_slots[i] = other.m_slots[i];
    }
}

// Two concurrent paths of 3 and 5 days give 8 with kAdd, where MergeSlots would keep 5. The other
// modes keep the longer one here too.
void CostNEffort::MergeSummedSlots(const CostNEffort& other, Merge mode) {
    if (!other.m_summedSlots) return;
    if (!m_summedSlots) m_summedSlots = NewSlots();
    const uint16_t length = ReadOwner().hoursPerDay;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (mode == Merge::kAdd) {
            m_summedSlots[i] = m_summedSlots[i].Add(other.m_summedSlots[i], length);
        } else if (m_summedSlots[i].IsLessThan(other.m_summedSlots[i])) {
            m_summedSlots[i] = other.m_summedSlots[i];
        }
    }
}

void CostNEffort::MergeFlags(const CostNEffort& other) {
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const int32_t theirs = other.m_slotFlags[i];
        if (theirs == 0) continue;
        // A flag of 1 outranks other values: once set it stays, and an incoming 1 replaces
        // anything. A zero from the other record changes nothing.
        if (theirs == 1 || m_slotFlags[i] != 1) m_slotFlags[i] = theirs;
    }
}

void CostNEffort::AddToFlaggedSlots(const CycleTime& a, const CycleTime& b) {
    const uint16_t length = ReadOwner().hoursPerDay;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (m_slotFlags[i] == 0) continue;
        // The arrays are made on the first flagged slot, so a record without flags still counts as
        // having collected nothing.
        if (!m_slots) m_slots = NewSlots();
        if (!m_summedSlots) m_summedSlots = NewSlots();
        m_slots[i] = m_slots[i].Add(a, length);
        m_summedSlots[i] = m_summedSlots[i].Add(b, length);
    }
}

void CostNEffort::AddTotalsOf(const CostNEffort& other) {
    AddToFlaggedSlots(other.m_total, other.m_summedTotal);
}

// Returns the record to its empty state but keeps the owner and the spare record.
void CostNEffort::Reset() {
    m_startCode = 0;
    m_total.Clear();
    m_summedTotal.Clear();
    m_slots.reset();
    m_summedSlots.reset();
    for (int32_t& flag : m_slotFlags) flag = 0;
}

void CostNEffort::ResetAndDetach() {
    Reset();
    m_owner = nullptr;
}

// ------------------------------------------------------------ texts and equality

std::unique_ptr<VString> CostNEffort::PhaseListText(FSM* machine, int32_t slot) {
    // One row for each slot, listing its phases from 0; -1 ends a row. Slot 5, for example, covers
    // phases 3 and 4.
    static constexpr int32_t kPhases[7][3] = {
        {0, -1, -1}, {1, -1, -1}, {2, -1, -1}, {3, -1, -1}, {1, 2, -1}, {2, 3, -1}, {1, 2, 3},
    };
    auto text = std::make_unique<VString>();
    // Gives an empty text rather than null, so callers may use the result directly.
    if (machine == nullptr || slot < 0 || slot > 6) return text;
    uint8_t states[4];
    PhaseStates(machine, states);
    int32_t count = 0;
    while (count < 3 && kPhases[slot][count] >= 0) ++count;
    VString word;
    word.LoadString(kAndId);
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) {
            // The joining word stands before the last name and commas between the others, in the
            // manner of "A, B and C". Two names get the word alone.
            if (i == count - 1) {
                text->Append(" ");
                text->Append(word);
                text->Append(" ");
            } else {
                text->Append(", ");
            }
        }
        const char* name = machine->GetStateText(states[kPhases[slot][i]], 3);
        text->Append(name != nullptr ? name : "");
    }
    return text;
}

bool CostNEffort::Equals(const CostNEffort& other) const {
    if (m_owner != other.m_owner) return false;
    auto sameSlots = [](const Slots& a, const Slots& b) {
        // A missing array equals one full of zeros, so a record whose slots were made but never
        // filled still equals a fresh one.
        for (int32_t i = 0; i < kSlotCount; ++i) {
            if (a && b) {
                if (!a[i].Equals(b[i])) return false;
            } else if (a) {
                if (!a[i].IsZero()) return false;
            } else if (b) {
                if (!b[i].IsZero()) return false;
            }
        }
        return true;
    };
    if (!sameSlots(m_slots, other.m_slots)) return false;
    if (!sameSlots(m_summedSlots, other.m_summedSlots)) return false;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        if (m_slotFlags[i] != other.m_slotFlags[i]) return false;
    }
    return m_total.Equals(other.m_total) && m_summedTotal.Equals(other.m_summedTotal);
}

// ------------------------------------------------------------ the workflow's side

void WfWorkflowCycleTimes::ResetCycleTimes(WfWorkflow& workflow) {
    // Names the base class so that its own version runs, not one the workflow overrides.
    workflow.WfAnchor::ResetCycleTimes();
    // A new own record starts with start code 0.
    workflow.SetOwnRecord(new CostNEffort(&workflow));
}

void WfWorkflowCycleTimes::BeginCycleTimes(WfWorkflow& workflow, uint8_t code, WfAnchor* parent) {
    // The recalculation resets every anchor first; a workflow that was not
    // still gets the records it writes into.
    CostNEffort* own = workflow.GetOwnRecord();
    if (own == nullptr) {
        own = new CostNEffort(&workflow);
        workflow.SetOwnRecord(own);
    }
    // Read before the record is reset, while its start code is still there for the choice that
    // follows.
    const CostNEffort::Frame frame = own->ReadOwner();
    uint8_t startCode = own->GetStartCode();
    // Keeps the earliest start seen. A recorded start in phase 3 gives way to the new code, and
    // one in phase 2 gives way to the start act of phase 1. Otherwise the recorded code stays.
    if (startCode == 0) {
        startCode = code;
    } else if (startCode == frame.entry[2]) {
        startCode = code;
    } else if (startCode == frame.start[1] && code == frame.start[0]) {
        startCode = code;
    }
    auto* spare = new CostNEffort(&workflow);
    // Reset clears the start code, so the chosen one can be set only afterwards.
    own->Reset();
    own->SetStartCode(startCode);
    own->SetSpare(spare);
    workflow.WfAnchor::BeginCycleTimes(code, parent);
    // The spare record holds the designer's durations until RecalculateCycleTimes merges them into
    // the own record.
    spare->LoadSpecified();
}

void WfWorkflowCycleTimes::RecalculateCycleTimes(WfWorkflow& workflow, uint8_t code) {
    CostNEffort* own = workflow.GetOwnRecord();
    if (own == nullptr) return;
    // Must come before the merge. The merge writes the designer's durations over the collected
    // times, and the comparison would then find no deviation in those slots.
    own->Recalculate(code);
    if (const CostNEffort* spare = own->GetSpare()) {
        own->MergeSlots(*spare, CostNEffort::Merge::kSpecified);
        own->MergeSummedSlots(*spare, CostNEffort::Merge::kLonger);
    }
    CycleTime total;
    // Both totals are computed from the merged slots and kept in the record, where GetCycleTime
    // and ContributeCycleTime read them.
    own->GetComputedTime(code, total);
    own->SetTotal(total);
    own->GetSummedTime(code, total);
    own->SetSummedTotal(total);
}

void WfWorkflowCycleTimes::ContributeCycleTime(WfWorkflow& workflow) {
    CostNEffort* own = workflow.GetOwnRecord();
    CostNEffort* contribution = workflow.GetContributionRecord();
    if (own == nullptr) return;
    // Passes on the totals of the last recalculation, so that must have run first. They go just
    // into the slots flagged in the contribution record.
    if (contribution != nullptr) contribution->AddTotalsOf(*own);
    // The spare record has served its purpose and is dropped even when there is nothing to
    // contribute to.
    own->SetSpare(nullptr);
}

void WfWorkflowCycleTimes::GetPhaseStartTime(WfWorkflow& workflow, CycleTime& time,
                                             uint8_t startCode, int32_t isAct, uint8_t code) {
    const CostNEffort* own = workflow.GetOwnRecord();
    if (own == nullptr) {
        time = CycleTime();
        return;
    }
    // The last argument picks the beginning of the phase; GetPhaseEndTime passes 1 for its end.
    own->GetTimeToAct(time, startCode, isAct, code, 0);
}

void WfWorkflowCycleTimes::GetPhaseEndTime(WfWorkflow& workflow, CycleTime& time, uint8_t startCode,
                                           int32_t isAct, uint8_t code) {
    const CostNEffort* own = workflow.GetOwnRecord();
    if (own == nullptr) {
        time = CycleTime();
        return;
    }
    own->GetTimeToAct(time, startCode, isAct, code, 1);
}

void WfWorkflowCycleTimes::RefreshLoopPhaseTimes(WfWorkflow& workflow) {
    const WfCycleTime& specified = workflow.GetSpecifiedTimes();
    // Fills the first four of the workflow's eight durations, one for each phase.
    for (int32_t i = 0; i < 4; ++i) *workflow.GetPhaseDuration(i) = *specified.GetPhase(i + 1);
    if (InputCompletion(&workflow)) {
        // The Completion less the Negotiation; a longer Negotiation leaves
        // none.
        CycleTime* p3 = workflow.GetPhaseDuration(2);
        *p3 = p3->Subtract(*workflow.GetPhaseDuration(1), workflow.GetHoursPerDay());
    }
    // The other four belong to spans of several phases, as GetLoopTotal uses them; no designer
    // duration exists for those.
    for (int32_t i = 4; i < 8; ++i) *workflow.GetPhaseDuration(i) = CycleTime();
}

void WfWorkflowCycleTimes::MergeChildCycleTimes(WfWorkflow& workflow, const CostNEffort* child) {
    CostNEffort* own = workflow.GetOwnRecord();
    if (own == nullptr || child == nullptr) return;
    // The same child goes into both sets: as a rival path in the slots, as added work in the
    // summed slots. The flags follow so that Recalculate knows which slots to compare.
    own->MergeSlots(*child, CostNEffort::Merge::kLonger);
    own->MergeSummedSlots(*child, CostNEffort::Merge::kAdd);
    own->MergeFlags(*child);
}

int32_t WfWorkflowCycleTimes::GetLoopTotal(WfWorkflow& workflow, CycleTime& time,
                                           uint8_t startCode) {
    CycleTime p[4];
    CycleTime k[4];
    for (int32_t i = 0; i < 4; ++i) {
        p[i] = *workflow.GetPhaseDuration(i);
        // The spans, in order: phases 1 and 2, 2 and 3, 3 and 4, and 2 to 4.
        k[i] = *workflow.GetPhaseDuration(4 + i);
    }
    // A temporary record, needed just to read the owner's frame.
    const CostNEffort probe(&workflow);
    const CostNEffort::Frame frame = probe.ReadOwner();
    if (frame.StartsInNegotiation(startCode)) {
        p[0] = k[0] = CycleTime();
    } else if (frame.StartsInPerformance(startCode)) {
        // The spans that begin in a skipped phase go too; the one over phases 3 and 4 stays.
        p[0] = p[1] = k[0] = k[1] = k[3] = CycleTime();
    }
    auto add = [&](const CycleTime& a, const CycleTime& b) { return frame.Add(a, b); };
    auto longer = [](const CycleTime& a, const CycleTime& b) { return b.IsGreaterThan(a) ? b : a; };
    // No span may be shorter than the phases it covers. The widest one is raised last because it
    // builds on the two raised before it.
    k[0] = longer(k[0], add(p[0], p[1]));
    k[1] = longer(k[1], add(p[1], p[2]));
    k[2] = longer(k[2], add(p[2], p[3]));
    k[3] = longer(k[3], add(add(p[1], p[2]), p[3]));
    k[3] = longer(k[3], add(k[1], p[3]));
    k[3] = longer(k[3], add(p[1], k[2]));
    CycleTime total = add(add(add(p[0], p[1]), p[2]), p[3]);
    // The other ways to cover the loop with phases and spans; the longest gives the total. Phases
    // of 1, 2, 3 and 1 days sum to 7, but 6 days for phases 3 and 4 together make the loop 9.
    for (const CycleTime& way :
         {add(add(k[0], p[2]), p[3]), add(k[0], k[2]), add(add(p[0], k[1]), p[3]),
          add(add(p[0], p[1]), k[2]), add(p[0], k[3])}) {
        total = longer(total, way);
    }
    time = total;
    return 1;
}

int32_t WfWorkflowCycleTimes::GetCycleTime(WfWorkflow& workflow, CycleTime& time) {
    if (const CostNEffort* own = workflow.GetOwnRecord()) {
        time = own->GetTotal();
        return 1;
    }
    const WfCycleTime& specified = workflow.GetSpecifiedTimes();
    const uint16_t length = workflow.GetHoursPerDay();
    time = specified.GetPhase(1)
               ->Add(*specified.GetPhase(3), length)
               .Add(*specified.GetPhase(4), length);
    // The Completion already contains the Negotiation, so that is added just when the switch is
    // off. For 1, 2, 5 and 1 days the result is 7 with the switch on and 9 with it off.
    if (!InputCompletion(&workflow)) time = time.Add(*specified.GetPhase(2), length);
    return 1;
}

// Returns 1 for computed times and 0 when it falls back on the designer's durations alone, which
// happens without a record or while a severe error stands in the process.
int32_t WfWorkflowCycleTimes::ComputePhaseTimes(WfWorkflow& workflow, CycleTime times[4],
                                                int32_t flags[4]) {
    CostNEffort scratch(&workflow);
    const CostNEffort* own = workflow.GetOwnRecord();
    if (own == nullptr || HasBlockingErrors(workflow.GetProcess())) {
        scratch.GetSpecifiedPhaseTimes(times, flags);
        return 0;
    }
    own->GetPhaseTimes(own->GetStartCode(), times, flags);
    CycleTime specified[4];
    int32_t specifiedFlags[4];
    scratch.GetSpecifiedPhaseTimes(specified, specifiedFlags);
    for (int32_t i = 0; i < 4; ++i) {
        // A phase the designer gave shows that duration, even where the computation arrived at
        // another one. The flags stay those of the computation.
        if (specifiedFlags[i] == CostNEffort::kSpecified) times[i] = specified[i];
    }
    return 1;
}

void WfWorkflowCycleTimes::GetPhaseTimeSum(WfWorkflow& workflow, CycleTime& time) {
    // Rewrites the workflow's phase durations as a side effect, clearing its spans as well.
    RefreshLoopPhaseTimes(workflow);
    const uint16_t length = workflow.GetHoursPerDay();
    time = CycleTime();
    for (int32_t i = 0; i < 4; ++i) time = time.Add(*workflow.GetPhaseDuration(i), length);
}

void WfWorkflowCycleTimes::SetCycleTimes(WfWorkflow& workflow, const WfCycleTime& times) {
    WfCycleTime& current = workflow.GetSpecifiedTimes();
    bool changed = false;
    for (int32_t phase = 1; phase <= 4; ++phase) {
        // Compared before the assignment, while the old durations still exist. Just a real
        // difference asks for a new check of the process.
        if (!current.GetPhase(phase)->Equals(*times.GetPhase(phase))) changed = true;
    }
    if (changed && workflow.GetProcess() != nullptr) workflow.GetProcess()->SetNeedsCheck(1);
    current = times;
}

// Picks the act that starts the loop earlier, 0 standing for no act. The start act of phase 1
// beats that of phase 2; when neither is among the two, the first argument wins.
uint8_t WfWorkflowCycleTimes::EarlierPhaseAct(WfWorkflow& workflow, uint8_t a, uint8_t b) {
    const CostNEffort probe(&workflow);
    const CostNEffort::Frame frame = probe.ReadOwner();
    const uint8_t e0 = frame.start[0];
    const uint8_t e1 = frame.start[1];
    if (a == b) return a;
    if (a == 0) return b;
    if (b == 0) return a;
    if (e0 != 0 && (a == e0 || b == e0)) return e0;
    if (e1 != 0 && (a == e1 || b == e1)) return e1;
    return a;
}

uint16_t WfWorkflowCycleTimes::CountFlaggedOutgoingLinks(WfWorkflow& workflow) {
    WfBusProcess* process = workflow.GetProcess();
    FSM* own = workflow.GetMachine();
    if (process == nullptr || own == nullptr) return 0;
    VOrdCollect links;
    process->GetOutgoingLinks(&workflow, links);
    uint16_t count = 0;
    for (int32_t i = 0; i < links.GetCount(); ++i) {
        auto* link = static_cast<WfLink*>(links.At(i));
        if (link == nullptr) continue;
        // The machine asks whether the code is a state, the link tells whether it is an act, so
        // the answer is turned round.
        const int32_t isState = link->FromIsAct() ? 0 : 1;
        // Counting stops at 65535 instead of wrapping round to 0.
        if (own->IsFinalMoment(isState, link->GetFromCode()) != 0 && count < 0xFFFF) ++count;
    }
    return count;
}
