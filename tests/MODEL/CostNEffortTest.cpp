// The recalculation of a workflow's cycle times: slots found from the phase
// boundaries of its protocol, the designer's durations laid over what the
// check collected, the longer paths placed into open phases, the warnings,
// the phase times and the times to reach a phase, and the loop values.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "MODEL/CostNEffort.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/LinkError.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"

namespace {

constexpr int32_t kAct = CostNEffort::kAct;
constexpr int32_t kState = CostNEffort::kState;

CycleTime T(uint16_t d, uint16_t h = 0, uint16_t m = 0) {
    CycleTime t;
    t.Set(d, h, m);
    return t;
}

// A designer duration: specified.
CycleTime S(uint16_t d, uint16_t h = 0, uint16_t m = 0) {
    CycleTime t = T(d, h, m);
    t.SetSpecified(1);
    return t;
}

std::string Text(const CycleTime& t) {
    return std::to_string(t.GetDays()) + ":" + std::to_string(t.GetHours()) + ":" +
           std::to_string(t.GetMinutes());
}

// The phase boundaries of a request workflow's protocol, read from its
// machine: the four phase states, the acts that enter them, the act that
// starts a loop in the Negotiation and the one that ends the Acceptance.
struct Boundaries {
    uint8_t state[4] = {};
    uint8_t entry[4] = {};
    uint8_t startNegotiation = 0;
    uint8_t exit = 0;

    explicit Boundaries(FSM& machine) {
        uint16_t count = 0;
        CodeList states = machine.GetPrincipalStates(count);
        EXPECT_GE(count, 4);
        for (int32_t i = 0; i < 4 && i < count; ++i) {
            state[i] = states[i];
            entry[i] = machine.GetStateFirstAct(state[i]);
        }
        startNegotiation = machine.GetStateScriptActA(state[1]);
        exit = machine.GetStateAutoAct(state[3]);
    }

    // The two acts that bound a slot.
    void SlotActs(int32_t slot, uint8_t& from, uint8_t& to) const {
        const uint8_t ends[7][2] = {
            {entry[0], entry[1]}, {entry[1], entry[2]}, {entry[2], entry[3]}, {entry[3], exit},
            {entry[1], entry[3]}, {entry[2], exit},     {entry[1], exit},
        };
        from = ends[slot][0];
        to = ends[slot][1];
    }
};

// A process with one workflow (the process owns it).
struct Loop {
    WfBusProcess process;
    WfWorkflow* workflow;
    std::unique_ptr<Boundaries> bounds;

    explicit Loop(bool inputCompletion) {
        process.SetInputCompletion(inputCompletion ? 1 : 0);
        workflow = new WfWorkflow(&process);
        process.AddNewComponent(workflow);
        bounds = std::make_unique<Boundaries>(*workflow->GetMachine());
    }

    void Specify(const CycleTime& p1, const CycleTime& p2, const CycleTime& p3,
                 const CycleTime& p4) {
        workflow->GetSpecifiedTimes().Set(p1, p2, p3, p4);
    }

    // What a component running over the slot hands its workflow, through
    // the same merging the walk uses; unflagged, only the value arrives.
    void Collect(CostNEffort& own, int32_t slot, const CycleTime& duration, bool flagged = true) {
        CostNEffort child(workflow);
        uint8_t from = 0;
        uint8_t to = 0;
        bounds->SlotActs(slot, from, to);
        child.SetSlotFlag(kAct, from, kAct, to, 1);
        ASSERT_EQ(child.GetSlotFlag(slot), 1) << "slot " << slot;
        child.AddToFlaggedSlots(duration, duration);
        own.MergeSlots(child, CostNEffort::Merge::kLonger);
        own.MergeSummedSlots(child, CostNEffort::Merge::kAdd);
        if (flagged) own.MergeFlags(child);
    }

    // Every error the process holds, as "code/severity|arg|arg...".
    std::vector<std::string> Errors() const {
        std::vector<std::string> out;
        const VOrdCollect* errors = process.GetErrors();
        for (int32_t i = 0; errors != nullptr && i < errors->GetCount(); ++i) {
            auto* error = static_cast<LinkError*>(errors->At(i));
            std::string line =
                std::to_string(error->GetCode()) + "/" + std::to_string(error->GetSeverity());
            for (int32_t a = 0; a < error->GetArgumentCount(); ++a) {
                line += "|" + std::string(error->GetArgument(a)->GetText());
            }
            EXPECT_EQ(error->GetObject(), workflow);
            EXPECT_EQ(error->GetPathFlag(), 1);
            out.push_back(line);
        }
        return out;
    }
};

TEST(CostNEffort, SlotsAreFoundFromThePhaseBoundaries) {
    Loop loop(true);
    const Boundaries& b = *loop.bounds;
    CostNEffort own(loop.workflow);
    struct Case {
        int32_t startKind;
        uint8_t start;
        int32_t endKind;
        uint8_t end;
        uint8_t slot;
    };
    const std::vector<Case> cases = {
        {kAct, b.entry[0], kAct, b.entry[1], 0},
        {kState, b.state[0], kState, b.state[1], 0},
        {kAct, b.entry[1], kAct, b.entry[2], 1},
        {kAct, b.startNegotiation, kState, b.state[2], 1},
        {kAct, b.entry[2], kAct, b.entry[3], 2},
        {kAct, b.entry[3], kAct, b.exit, 3},
        {kAct, b.entry[1], kAct, b.entry[3], 4},
        {kAct, b.entry[2], kAct, b.exit, 5},
        {kAct, b.entry[1], kAct, b.exit, 6},
        // Phase 4 to its own start is still phase 4; the first match wins.
        {kAct, b.entry[3], kState, b.state[3], 3},
        // From the start of phase 1 to beyond phase 2: no slot covers it.
        {kAct, b.entry[0], kAct, b.entry[2], CostNEffort::kNoSlot},
        // A state code asked as an act is no boundary.
        {kAct, b.state[0], kAct, b.entry[1], CostNEffort::kNoSlot},
        {kAct, 0xEE, kAct, b.exit, CostNEffort::kNoSlot},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(own.SlotIndex(c.startKind, c.start, c.endKind, c.end), c.slot)
            << int{c.start} << " -> " << int{c.end};
    }
    // Without an owner no slot is found, so no flag is set.
    CostNEffort detached(nullptr);
    EXPECT_EQ(detached.SlotIndex(kAct, b.entry[1], kAct, b.entry[2]), CostNEffort::kNoSlot);
    detached.SetSlotFlag(kAct, b.entry[1], kAct, b.entry[2], 1);
    for (int32_t i = 0; i < CostNEffort::kSlotCount; ++i) EXPECT_EQ(detached.GetSlotFlag(i), 0);
}

TEST(CostNEffort, TheSwitchDecidesWhatTheThirdDurationIs) {
    for (bool completion : {true, false}) {
        Loop loop(completion);
        loop.Specify(S(1), S(2), S(3), T(0));
        CostNEffort own(loop.workflow);
        EXPECT_EQ(own.IsPhaseSpecified(0), 1);
        EXPECT_EQ(own.IsPhaseSpecified(1), 1);
        EXPECT_EQ(own.IsPhaseSpecified(2), completion ? 0 : 1);
        EXPECT_EQ(own.IsPhaseSpecified(3), 0);
        EXPECT_EQ(own.IsPhaseSpecified(4), completion ? 1 : 0);
        EXPECT_EQ(own.IsPhaseSpecified(5), 0);
        own.LoadSpecified();
        EXPECT_EQ(Text(own.GetSlot(2)), completion ? "0:0:0" : "3:0:0");
        EXPECT_EQ(Text(own.GetSlot(4)), completion ? "3:0:0" : "0:0:0");
        EXPECT_EQ(own.GetSlot(0).GetSpecified(), 1);  // copies keep the flag
    }
}

// The recalculation cases: designer durations over collected slots, with
// the phase times, flags, total and warnings that result.
TEST(CostNEffort, RecalculationCases) {
    enum Start { kFromPhase1, kInNegotiation, kInPerformance };
    struct Slot {
        int32_t slot;
        CycleTime duration;
        bool flagged;
    };
    struct Case {
        const char* name;
        bool completion;
        CycleTime spec[4];
        std::vector<Slot> collected;
        Start start;
        const char* phases;
        std::vector<int32_t> flags;
        const char* total;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"minimum performance derived from the Completion, Negotiation over it",
         true,
         {T(0), S(1), S(3), T(0)},
         {{1, T(4), true}},
         kFromPhase1,
         "0:0:0 1:0:0 2:0:0 0:0:0",
         {0, 1, 1, 0},
         "3:0:0",
         {"30/0|Negotiation|04:00:00|01:00:00", "45/0|04:00:00|03:00:00"}},
        {"warning 45 writes days, hours and minutes in two digits each",
         true,
         {T(0), T(0), S(2, 4, 0), T(0)},
         {{1, T(2, 7, 5), true}},
         kFromPhase1,
         "0:0:0 2:4:0 0:0:0 0:0:0",
         {0, 0, 1, 0},
         "2:4:0",
         {"30/0|Negotiation|02:07:05|02:04:00", "45/0|02:07:05|02:04:00"}},
        {"a Negotiation longer than the Completion leaves no Minimum Performance",
         true,
         {T(0), S(4), S(3), T(0)},
         {{0, T(0), false}},
         kFromPhase1,
         "0:0:0 4:0:0 0:0:0 0:0:0",
         {0, 1, 1, 0},
         "4:0:0",
         {}},
        {"a Completion-only path longer than phases 2 and 3 goes to phase 3",
         true,
         {T(0), T(0), T(0), T(0)},
         {{1, T(1), true}, {2, T(1), true}, {4, T(3), true}},
         kFromPhase1,
         "0:0:0 1:0:0 2:0:0 0:0:0",
         {0, 0, 0, 0},
         "3:0:0",
         {}},
        {"phase 3 fixed, the longest path over 2 to 4: all to a computed Negotiation",
         false,
         {T(0), T(0), S(2), T(0)},
         {{6, T(5), true}},
         kFromPhase1,
         "0:0:0 3:0:0 2:0:0 0:0:0",
         {0, 0, 1, 0},
         "5:0:0",
         {}},
        {"the same with Negotiation specified: to a computed Acceptance",
         false,
         {T(0), S(1), S(2), T(0)},
         {{6, T(5), true}},
         kFromPhase1,
         "0:0:0 1:0:0 2:0:0 2:0:0",
         {0, 1, 1, 0},
         "5:0:0",
         {}},
        {"the same with Acceptance specified too: the difference is dropped",
         false,
         {T(0), S(1), S(2), S(1)},
         {{6, T(5), true}},
         kFromPhase1,
         "0:0:0 1:0:0 2:0:0 1:0:0",
         {0, 1, 1, 1},
         "4:0:0",
         {"30/0|Negotiation, Performance and Acceptance|05:00:00|04:00:00"}},
        {"a specified phase longer than collected is information 40",
         false,
         {S(2), T(0), T(0), T(0)},
         {{0, T(1), true}},
         kFromPhase1,
         "2:0:0 0:0:0 0:0:0 0:0:0",
         {1, 0, 0, 0},
         "2:0:0",
         {"40/2|Preparation|01:00:00|02:00:00"}},
        {"equal durations, and a slot nothing runs in, give no warning",
         false,
         {S(1), T(0), T(0), S(1)},
         {{0, T(1), true}, {3, T(4), false}},
         kFromPhase1,
         "1:0:0 0:0:0 0:0:0 1:0:0",
         {1, 0, 0, 1},
         "2:0:0",
         {}},
        {"a late start in Minimum Performance counts phases 3 and 4 only",
         false,
         {T(0), T(0), T(0), T(0)},
         {{0, T(1), true}, {1, T(1), true}, {2, T(2), true}, {3, T(1), true}},
         kInPerformance,
         "0:0:0 0:0:0 2:0:0 1:0:0",
         {0x4000, 0x4000, 0, 0},
         "3:0:0",
         {}},
        {"a start in Negotiation skips phase 1",
         false,
         {S(2), T(0), T(0), T(0)},
         {{1, T(1), true}},
         kInNegotiation,
         "0:0:0 1:0:0 0:0:0 0:0:0",
         {0x4000, 0, 0, 0},
         "1:0:0",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loop loop(c.completion);
        loop.Specify(c.spec[0], c.spec[1], c.spec[2], c.spec[3]);
        CostNEffort own(loop.workflow);
        for (const Slot& s : c.collected) loop.Collect(own, s.slot, s.duration, s.flagged);
        const uint8_t start = c.start == kInNegotiation   ? loop.bounds->startNegotiation
                              : c.start == kInPerformance ? loop.bounds->entry[2]
                                                          : 0;

        CycleTime times[4];
        int32_t flags[4];
        ASSERT_EQ(own.GetPhaseTimes(start, times, flags), 1);
        std::string phases;
        for (int32_t i = 0; i < 4; ++i) phases += (i ? " " : "") + Text(times[i]);
        EXPECT_EQ(phases, c.phases);
        EXPECT_EQ(std::vector<int32_t>(flags, flags + 4), c.flags);
        CycleTime total;
        own.GetComputedTime(start, total);
        EXPECT_EQ(Text(total), c.total);

        EXPECT_EQ(own.Recalculate(start), static_cast<int32_t>(c.warnings.size()));
        EXPECT_EQ(loop.Errors(), c.warnings);
    }
}

TEST(CostNEffort, PhaseListTextJoinsTheLastNameWithAnd) {
    Loop loop(true);
    FSM* machine = loop.workflow->GetMachine();
    const std::vector<std::pair<int32_t, std::string>> cases = {
        {0, "Preparation"},
        {3, "Acceptance"},
        {4, "Negotiation and Performance"},
        {5, "Performance and Acceptance"},
        {6, "Negotiation, Performance and Acceptance"},
        {7, ""},
        {-1, ""},
    };
    for (const auto& [slot, expected] : cases) {
        std::unique_ptr<VString> text = CostNEffort::PhaseListText(machine, slot);
        EXPECT_EQ(text->Str(), expected) << slot;
    }
}

TEST(CostNEffort, TimeToActWalksThePhasesFromTheStart) {
    Loop loop(false);
    const Boundaries& b = *loop.bounds;
    loop.workflow->SetStartTime(T(1));
    CostNEffort own(loop.workflow);
    loop.Collect(own, 0, T(1));
    loop.Collect(own, 1, T(1));
    loop.Collect(own, 2, T(2));
    loop.Collect(own, 3, T(1));
    struct Case {
        int32_t isAct;
        uint8_t code;
        int32_t atEnd;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {0, b.state[0], 0, "1:0:0"},
        {0, b.state[0], 1, "2:0:0"},
        {0, b.state[1], 0, "2:0:0"},
        {0, b.state[3], 1, "6:0:0"},
        // An act counts as the state it leads into.
        {1, b.entry[2], 0, "3:0:0"},
        {1, b.entry[2], 1, "5:0:0"},
        // A code of no phase state: the start time.
        {0, 0xEE, 1, "1:0:0"},
    };
    for (const Case& c : cases) {
        CycleTime time;
        EXPECT_EQ(Text(own.GetTimeToAct(time, 0, c.isAct, c.code, c.atEnd)), c.expected)
            << int{c.code} << " end " << c.atEnd;
    }
}

TEST(CostNEffort, ALatePhaseIsReportedAgainstThePrimaryWorkflow) {
    Loop loop(false);
    auto* primary = new WfWorkflow(&loop.process);
    loop.process.AddNewComponent(primary);
    loop.process.SetPrimaryWorkflowId(primary->GetId());
    primary->SetStartTime(T(0));
    primary->SetDuration(T(3));

    // Phases 1, 1, 2 and 1 days from day 1: phase 3 ends on day 5, after
    // the business process is over on day 3. The designer gave phase 3 its
    // 2 days, so the warning stands.
    loop.Specify(T(0), T(0), S(2), T(0));
    WfWorkflow& w = *loop.workflow;
    WfWorkflowCycleTimes::ResetCycleTimes(w);
    w.SetStartTime(T(1));
    w.SetDuration(T(5));
    CostNEffort& own = *w.GetOwnRecord();
    loop.Collect(own, 0, T(1));
    loop.Collect(own, 1, T(1));
    loop.Collect(own, 2, T(2));
    loop.Collect(own, 3, T(1));
    EXPECT_EQ(own.CheckStartTimes(), 1);
    EXPECT_EQ(loop.Errors(), std::vector<std::string>{"43/0|Performance|05:00:00|03:00:00"});

    // With phase 3 left computed the designer's value (none) is shorter than
    // the computed one: no warning.
    loop.process.ClearErrors();
    loop.Specify(T(0), T(0), T(0), T(0));
    EXPECT_EQ(own.CheckStartTimes(), 0);
    // A workflow that starts after the business process is over is not
    // checked either.
    loop.Specify(T(0), T(0), S(2), T(0));
    w.SetStartTime(T(4));
    w.SetDuration(T(5));
    EXPECT_EQ(own.CheckStartTimes(), 0);
    EXPECT_EQ(loop.process.GetErrors(), nullptr);
}

TEST(CostNEffort, MergingAndEquality) {
    Loop loop(false);
    loop.Specify(S(1), T(0), T(0), T(0));
    CostNEffort a(loop.workflow);
    CostNEffort b(loop.workflow);
    EXPECT_TRUE(a.Equals(b));
    // An absent array matches all-zero slots.
    b.LoadSpecified();
    EXPECT_FALSE(a.Equals(b));  // slot 0 holds the specified day
    CostNEffort zero(loop.workflow);
    zero.MergeSlots(a, CostNEffort::Merge::kLonger);  // nothing: a has no slots
    EXPECT_FALSE(zero.HasSlots());
    CostNEffort other(nullptr);
    EXPECT_FALSE(a.Equals(other));  // another owner

    // Specified merging takes only the slots the designer specified.
    CostNEffort collected(loop.workflow);
    loop.Collect(collected, 0, T(3));
    loop.Collect(collected, 1, T(2));
    collected.MergeSlots(b, CostNEffort::Merge::kSpecified);
    EXPECT_EQ(Text(collected.GetSlot(0)), "1:0:0");
    EXPECT_EQ(Text(collected.GetSlot(1)), "2:0:0");

    // Summed slots add, the slots take the longer; flags: 1 wins.
    CostNEffort target(loop.workflow);
    loop.Collect(target, 1, T(2));
    loop.Collect(target, 1, T(3));
    EXPECT_EQ(Text(target.GetSlot(1)), "3:0:0");
    EXPECT_EQ(Text(target.GetSummedSlot(1)), "5:0:0");
    CostNEffort copy(target);
    EXPECT_TRUE(copy.Equals(target));
    target.Reset();
    EXPECT_EQ(target.GetOwner(), loop.workflow);
    EXPECT_FALSE(target.HasSlots());
    target.ResetAndDetach();
    EXPECT_EQ(target.GetOwner(), nullptr);
}

TEST(WfWorkflowCycleTimes, StartCodesAndEarlierPhaseActs) {
    Loop loop(true);
    WfWorkflow& w = *loop.workflow;
    FSM* machine = w.GetMachine();
    const uint8_t e0 = machine->GetStateScriptActA(loop.bounds->state[0]);
    const uint8_t e1 = loop.bounds->startNegotiation;
    const uint8_t e2 = loop.bounds->entry[2];
    const uint8_t other = loop.bounds->exit;
    ASSERT_NE(e0, 0);
    ASSERT_NE(e1, 0);

    struct Case {
        uint8_t a;
        uint8_t b;
        uint8_t earlier;
    };
    for (const Case& c : std::vector<Case>{{e1, e1, e1},
                                           {0, e2, e2},
                                           {e2, 0, e2},
                                           {e2, e0, e0},
                                           {e1, e2, e1},
                                           {e2, e1, e1},
                                           {other, e2, other}}) {
        EXPECT_EQ(WfWorkflowCycleTimes::EarlierPhaseAct(w, c.a, c.b), c.earlier)
            << int{c.a} << " " << int{c.b};
    }

    // Adopting start codes along the walk.
    struct Step {
        uint8_t code;
        uint8_t adopted;
    };
    WfWorkflowCycleTimes::ResetCycleTimes(w);
    for (const Step& s : std::vector<Step>{{e2, e2}, {e1, e1}, {other, e1}, {e0, e0}, {e1, e0}}) {
        WfWorkflowCycleTimes::BeginCycleTimes(w, s.code, nullptr);
        EXPECT_EQ(w.GetOwnRecord()->GetStartCode(), s.adopted) << int{s.code};
        ASSERT_NE(w.GetOwnRecord()->GetSpare(), nullptr);
        WfWorkflowCycleTimes::ContributeCycleTime(w);
        EXPECT_EQ(w.GetOwnRecord()->GetSpare(), nullptr);
    }
}

TEST(WfWorkflowCycleTimes, LoopValuesAndTheCycleTime) {
    Loop loop(true);
    WfWorkflow& w = *loop.workflow;
    // Completion 5 days of which Negotiation 2: the Minimum Performance is 3.
    loop.Specify(S(1), S(2), S(5), S(1));
    WfWorkflowCycleTimes::RefreshLoopPhaseTimes(w);
    EXPECT_EQ(Text(*w.GetPhaseDuration(2)), "3:0:0");
    CycleTime time;
    WfWorkflowCycleTimes::GetPhaseTimeSum(w, time);
    EXPECT_EQ(Text(time), "7:0:0");
    EXPECT_EQ(WfWorkflowCycleTimes::GetLoopTotal(w, time, 0), 1);
    EXPECT_EQ(Text(time), "7:0:0");
    // A combination longer than its phases makes the longest way.
    *w.GetPhaseDuration(6) = T(6);  // K3: phases 3 and 4
    WfWorkflowCycleTimes::GetLoopTotal(w, time, 0);
    EXPECT_EQ(Text(time), "9:0:0");
    EXPECT_EQ(Text(*w.GetPhaseDuration(6)), "6:0:0");  // copies only
    WfWorkflowCycleTimes::GetLoopTotal(w, time, loop.bounds->entry[2]);
    EXPECT_EQ(Text(time), "6:0:0");

    // Before any check the designer's durations stand in: 1 + 5 + 1 with
    // the Completion as third duration.
    WfWorkflowCycleTimes::GetCycleTime(w, time);
    EXPECT_EQ(Text(time), "7:0:0");
    loop.process.SetInputCompletion(0);
    WfWorkflowCycleTimes::GetCycleTime(w, time);
    EXPECT_EQ(Text(time), "9:0:0");

    // Changing a duration asks for a new check; the same ones do not.
    loop.process.SetNeedsCheck(0);
    WfCycleTime same = w.GetSpecifiedTimes();
    WfWorkflowCycleTimes::SetCycleTimes(w, same);
    EXPECT_EQ(loop.process.NeedsCheck(), 0);
    WfCycleTime changed;
    changed.Set(S(1), S(2), S(4), S(1));
    WfWorkflowCycleTimes::SetCycleTimes(w, changed);
    EXPECT_EQ(loop.process.NeedsCheck(), 1);
    EXPECT_EQ(w.GetSpecifiedTimes().GetPhase(3)->GetSpecified(), 1);
}

TEST(WfWorkflowCycleTimes, AWholeRecalculation) {
    Loop loop(false);
    WfWorkflow& w = *loop.workflow;
    loop.Specify(T(0), S(1), T(0), T(0));
    WfWorkflowCycleTimes::ResetCycleTimes(w);
    WfWorkflowCycleTimes::BeginCycleTimes(w, 0, nullptr);
    // A component run in phase 3 for 2 days, one in phase 2 for 3 days.
    CostNEffort child(&w);
    uint8_t from = 0;
    uint8_t to = 0;
    loop.bounds->SlotActs(2, from, to);
    child.SetSlotFlag(kAct, from, kAct, to, 1);
    child.AddToFlaggedSlots(T(2), T(2));
    WfWorkflowCycleTimes::MergeChildCycleTimes(w, &child);
    loop.Collect(*w.GetOwnRecord(), 1, T(3));
    WfWorkflowCycleTimes::RecalculateCycleTimes(w, 0);
    // The Negotiation is specified at 1 day: its collected 3 days warn.
    EXPECT_EQ(loop.Errors(), std::vector<std::string>{"30/0|Negotiation|03:00:00|01:00:00"});
    CycleTime time;
    WfWorkflowCycleTimes::GetCycleTime(w, time);
    EXPECT_EQ(Text(time), "3:0:0");
    CycleTime times[4];
    int32_t flags[4];
    EXPECT_EQ(WfWorkflowCycleTimes::ComputePhaseTimes(w, times, flags), 1);
    EXPECT_EQ(Text(times[1]), "1:0:0");
    EXPECT_EQ(Text(times[2]), "2:0:0");
    // A blocking error: the designer's durations only, answer 0.
    loop.process.AddError(new LinkError(26, &w, LinkError::kFatal, 1));
    EXPECT_EQ(WfWorkflowCycleTimes::ComputePhaseTimes(w, times, flags), 0);
    EXPECT_EQ(Text(times[2]), "0:0:0");
    EXPECT_EQ(flags[1], 1);
}

TEST(WfWorkflowCycleTimes, LinksLeavingAtAClosingMomentAreCounted) {
    Loop loop(true);
    WfWorkflow& w = *loop.workflow;
    auto* other = new WfWorkflow(&loop.process);
    loop.process.AddNewComponent(other);
    auto link = [&](WfWorkflow& from, const char* moment) {
        auto* l = new WfLink(&loop.process);
        loop.process.AddNewComponent(l);
        l->SetFromId(from.GetId());
        l->SetToId(from.GetId() == w.GetId() ? other->GetId() : w.GetId());
        l->SetFromEndName(moment);
    };
    EXPECT_EQ(WfWorkflowCycleTimes::CountFlaggedOutgoingLinks(w), 0);
    link(w, "ST_REQ_CLOSED_SATISFIED");  // the closing state
    link(w, "ACT_REQ_C_DEC_SAT");        // an act into it
    link(w, "ACT_REQ_C_REQUEST");        // on into Negotiation
    link(w, "ST_REQ_NEGOTIATION");
    link(*other, "ST_REQ_CLOSED_SATISFIED");  // leaves the other workflow
    EXPECT_EQ(WfWorkflowCycleTimes::CountFlaggedOutgoingLinks(w), 2);
    EXPECT_EQ(WfWorkflowCycleTimes::CountFlaggedOutgoingLinks(*other), 1);
}

}  // namespace
