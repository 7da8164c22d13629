// The anchor base: its record, the return mode, the questions it forwards to
// its state machine, the script-list family and its cycle times.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MODEL/CostNEffort.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfPosition.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "MODEL/ScriptList.h"
#include "tests/support/StoreHelpers.h"

namespace {

// Drives a WfAnchor together with the real FSM, ScriptList, CostNEffort and WfBusProcess classes,
// so a change in one of those can fail here too. Questions about acts and states run from the
// anchor to its machine, and questions about scripts run through virtual list getters that
// ListHolder overrides. Cycle times run from start and duration to end, with the day length taken
// from the process. S turns a time into unpadded text such as "1:6:0", so a failed comparison
// shows the parts.
std::string S(const CycleTime& t) {
    return std::to_string(t.GetDays()) + ":" + std::to_string(t.GetHours()) + ":" +
           std::to_string(t.GetMinutes());
}

CycleTime T(uint16_t d, uint16_t h, uint16_t m) {
    CycleTime t;
    t.Set(d, h, m);
    return t;
}

// A fresh anchor already has a machine of its own and can be asked questions at once. The working
// machine starts out null, and the active machine then falls back to the own one. The contribution
// record stays null until a cycle time call makes it.
TEST(WfAnchor, NewAnchor) {
    WfAnchor a("Split", 12);
    EXPECT_EQ(a.GetWidth(), 100);
    EXPECT_EQ(a.GetHeight(), 40);
    EXPECT_EQ(a.GetReturnMode(), 0);
    EXPECT_EQ(a.GetAnchorFlags(), 0);
    EXPECT_FALSE(a.FollowsLinks());
    EXPECT_TRUE(a.GetShortName().IsEmpty());
    ASSERT_NE(a.GetMachine(), nullptr);
    EXPECT_EQ(a.GetWorkingMachine(), nullptr);
    EXPECT_EQ(a.GetActiveMachine(), a.GetMachine());
    EXPECT_EQ(a.GetOwnRecord(), nullptr);
    EXPECT_EQ(a.GetContributionRecord(), nullptr);
    WfAnchor unloaded;
    EXPECT_EQ(unloaded.GetType(), 9999);
    EXPECT_EQ(unloaded.GetWidth(), 100);
    EXPECT_NE(unloaded.GetMachine(), nullptr);
}

TEST(WfAnchor, RecordFollowsTheComponentsAndRoundTrips) {
    WfAnchor a("Meet", 11);
    a.SetId(12);
    a.SetPosition(5, 6);
    // A negative width and a height above 255 show that the sizes travel as signed 16-bit values,
    // neither clamped nor cut to a byte.
    a.SetWidth(-7);
    a.SetHeight(300);
    a.SetShortName("Rende000012");
    ASSERT_EQ(a.SetReturnMode(2), 1);
    StorageSeq seq;
    a.Store(&seq);
    // Items 0 to 13 belong to the component base and end at tag 3440; the anchor appends its four
    // behind them, so the loop below starts at 14.
    ASSERT_EQ(seq.GetCount(), 14 + 4);
    EXPECT_EQ(seq.ItemAt(0)->GetTag(), 3200);
    EXPECT_EQ(seq.ItemAt(13)->GetTag(), 3440);
    const std::vector<std::pair<int32_t, int16_t>> own = {{3500, SeqItem::kShort},
                                                          {3505, SeqItem::kShort},
                                                          {3520, SeqItem::kString},
                                                          {3525, SeqItem::kShort}};
    for (size_t i = 0; i < own.size(); ++i) {
        SeqItem* item = seq.ItemAt(14 + static_cast<int32_t>(i));
        EXPECT_EQ(item->GetTag(), own[i].first);
        EXPECT_EQ(item->GetType(), own[i].second);
    }

    StorageSeq read;
    // A fatal failure inside a helper ends only the helper; the wrapper stops the test as well,
    // before Load reads a sequence that was not filled.
    ASSERT_NO_FATAL_FAILURE(ThroughBytes(seq, read));
    WfAnchor back;
    back.Load(&read);
    EXPECT_EQ(back.GetType(), 11);
    EXPECT_EQ(back.GetId(), 12);
    EXPECT_EQ(back.GetName().Str(), "Meet");
    EXPECT_EQ(back.GetX(), 5);
    EXPECT_EQ(back.GetWidth(), -7);
    EXPECT_EQ(back.GetHeight(), 300);
    EXPECT_EQ(back.GetShortName().Str(), "Rende000012");
    EXPECT_EQ(back.GetReturnMode(), 2);

    // Absent anchor tags leave the fields as they are.
    WfAnchor kept("k", 2);
    kept.SetWidth(80);
    kept.SetShortName("Cond1");
    kept.SetReturnMode(1);
    StorageSeq bare;
    // Tag 3505 carries the height, so 41 arrives while width, short name and return mode keep the
    // values set above.
    bare.PutShort(41, 3505);
    kept.Load(&bare);
    EXPECT_EQ(kept.GetWidth(), 80);
    EXPECT_EQ(kept.GetHeight(), 41);
    EXPECT_EQ(kept.GetShortName().Str(), "Cond1");
    EXPECT_EQ(kept.GetReturnMode(), 1);
}

TEST(WfAnchor, ReturnModeAcceptsOnlyZeroToTwo) {
    WfAnchor a("a", 0);
    // The order matters, because a refused mode has to leave the last accepted one in place: after
    // 1, both -1 and 3 keep 1; after 2, the 16-bit extremes keep 2; the closing 0 shows the mode
    // can go back.
    const std::vector<std::pair<int16_t, int32_t>> cases = {{1, 1},     {-1, 0},     {3, 0}, {2, 1},
                                                            {32767, 0}, {-32768, 0}, {0, 1}};
    int16_t expected = 0;
    for (auto [mode, answer] : cases) {
        EXPECT_EQ(a.SetReturnMode(mode), answer) << mode;
        if (answer == 1) expected = mode;
        EXPECT_EQ(a.GetReturnMode(), expected) << mode;
    }
}

// A name of spaces alone is blank, while a tab counts as a character. An empty name takes the
// default and so is not blank, but a short name has no default, so there empty is blank.
TEST(WfAnchor, BlankNames) {
    WfAnchor spaces("   ", 0);
    EXPECT_TRUE(spaces.IsNameBlank());
    WfAnchor empty("", 0);
    EXPECT_FALSE(empty.IsNameBlank());  // the default name "Workflow" shows
    WfAnchor tab("\t", 0);
    EXPECT_FALSE(tab.IsNameBlank());
    EXPECT_TRUE(empty.IsShortNameBlank());
    empty.SetShortName("  ");
    EXPECT_TRUE(empty.IsShortNameBlank());
    empty.SetShortName(" W ");
    EXPECT_FALSE(empty.IsShortNameBlank());
}

TEST(WfAnchor, TheBuiltInMachineAnswersThroughTheAnchor) {
    WfAnchor a("node", 2);
    FSM* m = a.GetMachine();
    WfPosition position(0, 1, 0);
    VString name;
    int16_t kind = 0;
    a.GetOriginMoment(name, kind, position);
    EXPECT_EQ(name.Str(), "S_OUT");
    EXPECT_EQ(kind, WfAnchor::kMomentAct);
    // The kind goes in as a wish and comes out as the answer, so the exception kind is set first
    // to prove that the call overwrites it.
    kind = WfAnchor::kMomentExceptionAct;  // asking for an exception moment
    a.GetTargetMoment(name, kind, WfPosition(1, 0, 3));
    EXPECT_EQ(name.Str(), "S_IN");
    EXPECT_EQ(kind, WfAnchor::kMomentAct);  // the built-in machine has none

    EXPECT_EQ(a.GetCodeCount(WfAnchor::kActs), 2);
    EXPECT_EQ(a.GetCodeCount(WfAnchor::kStates), 2);
    EXPECT_EQ(a.GetCodeCount(WfAnchor::kSchedules), 0);
    EXPECT_EQ(a.GetCodeCount(3), 0);
    EXPECT_EQ(a.GetCodeCount(-1), 0);

    // A refused kind answers 0 and leaves the caller's text alone, unlike GetOriginMoment, which
    // empties the name when there is no machine.
    VString text("untouched");
    EXPECT_EQ(a.GetCodeText(3, FSM::kActIn, text), 0);
    EXPECT_EQ(text.Str(), "untouched");
    EXPECT_EQ(a.GetCodeText(WfAnchor::kActs, FSM::kActIn, text), 1);
    // The long text is the machine's form 3 and the short text its form 2; the anchor has to pass
    // on these same numbers.
    EXPECT_EQ(text.Str(), m->GetActText(FSM::kActIn, 3));
    EXPECT_EQ(a.GetCodeShortText(WfAnchor::kStates, FSM::kClosed, text), 1);
    EXPECT_EQ(text.Str(), m->GetStateText(FSM::kClosed, 2));

    uint16_t found = 0;
    EXPECT_EQ(a.FindCode(found, "S_OUT", 1), FSM::kActOut);
    EXPECT_EQ(found, WfAnchor::kActs);
    EXPECT_EQ(a.FindCode(found, "CLOSED", 1), FSM::kClosed);
    EXPECT_EQ(found, WfAnchor::kStates);
    // found still holds kStates from the call before, so kNoKind here proves that a failed search
    // resets it.
    EXPECT_EQ(a.FindCode(found, "no such moment", 1), 0);
    EXPECT_EQ(found, WfAnchor::kNoKind);

    // The forwarding family, against the machine's own answers.
    for (uint8_t code : {uint8_t{0}, uint8_t{1}, FSM::kUnderway, FSM::kClosed, FSM::kActIn,
                         FSM::kActOut, uint8_t{99}}) {
        EXPECT_EQ(a.IsExceptionAct(code), m->IsActMarked(code));
        EXPECT_EQ(a.IsExceptionState(code), m->IsStateMarked(code));
        EXPECT_EQ(a.IsTerminalAct(code), m->ActLeadsToFinal(code));
        EXPECT_EQ(a.IsTerminalState(code), m->IsFinalState(code));
        EXPECT_EQ(a.IsTerminalMoment(1, code), m->IsFinalMoment(1, code));
        EXPECT_EQ(a.IsEnteringAct(code), m->IsActFlagB(code));
        EXPECT_EQ(a.IsTriggerableAct(code), m->IsActFlagC(code));
        EXPECT_EQ(a.IsReceivingAct(code), m->IsActFlagD(code));
        EXPECT_EQ(a.IsClosingState(code), m->IsStateFlagE(code));
        EXPECT_EQ(a.IsOfferedAct(code), m->IsActFlagE(code));
        EXPECT_EQ(a.IsLinkableAct(code), m->IsActFlagE2(code));
        EXPECT_EQ(a.IsActValidInState(FSM::kUnderway, code), m->IsActAllowed(FSM::kUnderway, code));
    }
    // The comparisons above would also pass if anchor and machine both answered 0, so a few
    // answers are checked by value.
    EXPECT_EQ(a.IsEnteringAct(FSM::kActIn), 1);
    EXPECT_EQ(a.IsEnteringAct(FSM::kActOut), 0);
    EXPECT_EQ(a.IsTerminalState(FSM::kClosed), 1);
    EXPECT_EQ(a.IsExceptionMoment("S_IN", 1), 0);
    EXPECT_STREQ(a.GetStateText(FSM::kUnderway, 1), "UNDERWAY");
    TextList names = a.GetOriginActNames(0, 1);
    ASSERT_TRUE(names);
    EXPECT_STREQ(names[0], "S_OUT");
    EXPECT_EQ(names[1], nullptr);
    names = a.GetTargetActNames(0, 1);
    EXPECT_STREQ(names[0], "S_IN");

    // The working machine serves the walk; the forwarding family keeps
    // asking the anchor's own machine.
    auto* working = new FSM;
    a.SetWorkingMachine(working);
    EXPECT_EQ(a.GetActiveMachine(), working);
    // Preparing answers 0 here and lets go of the working machine, so the active machine is the
    // anchor's own again.
    EXPECT_EQ(a.PrepareWorkingMachine(), 0);
    EXPECT_EQ(a.GetWorkingMachine(), nullptr);
    EXPECT_EQ(a.GetActiveMachine(), a.GetMachine());

    // Without a machine every question answers 0 or none.
    a.SetMachine(nullptr);
    EXPECT_EQ(a.IsEnteringAct(FSM::kActIn), 0);
    EXPECT_EQ(a.IsExceptionMoment("x", 1), 0);
    EXPECT_EQ(a.GetCodeCount(WfAnchor::kActs), 0);
    EXPECT_FALSE(a.GetOriginActNames(0, 1));
    EXPECT_EQ(a.GetStateText(FSM::kUnderway, 1), nullptr);
    EXPECT_EQ(a.FindCode(found, "S_IN", 1), 0);
    EXPECT_EQ(found, WfAnchor::kNoKind);
    name.Assign("old");
    a.GetOriginMoment(name, kind, position);
    EXPECT_TRUE(name.IsEmpty());
}

// An anchor that holds lists, as workflows and components do: two system
// lists, one business list, three user lists.
class ListHolder : public WfAnchor {
public:
    ListHolder() : WfAnchor("holder", 0) {}
    int32_t GetSysListCount() override { return 2; }
    int32_t GetBSysListCount() override { return 1; }
    int32_t GetProcListCount() override { return 3; }
    ScriptList* GetSysList(int32_t i) override { return i >= 0 && i < 2 ? &sys[i] : nullptr; }
    ScriptList* GetBSysList(int32_t i) override { return i == 0 ? &bsys : nullptr; }
    ScriptList* GetProcList(int32_t i) override { return i >= 0 && i < 3 ? &proc[i] : nullptr; }

    // The getters hand out addresses of these members, so the lists last exactly as long as the
    // holder does.
    ScriptList sys[2];
    ScriptList bsys;
    ScriptList proc[3];
};

TEST(WfAnchor, ScriptListFamilies) {
    WfAnchor plain("p", 12);
    // The old text has to be gone afterwards: collecting empties the target even when there is
    // nothing to collect.
    VString text("old");
    EXPECT_FALSE(plain.CollectSysScripts(text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(plain.GetSysList(0), nullptr);
    EXPECT_EQ(plain.GetSysScript(0, 21), nullptr);
    plain.SetProcScript(0, 21, "ignored");  // no list: nothing to store into
    EXPECT_EQ(plain.GetProcScript(0, 21), nullptr);
    EXPECT_EQ(plain.ClearProcScripts(), 0);
    EXPECT_EQ(plain.GetGeneralScripts(), nullptr);
    EXPECT_EQ(plain.GetSysListSize(0), 0);
    EXPECT_EQ(plain.TracksChildPaths(), 0);
    EXPECT_EQ(plain.StopsDependencyWalk(), 0);

    ListHolder h;
    // The scripts go in against the expected order, list 1 before list 0 and code 22 before 21, so
    // "A1A2B" comes from the walk by list and code, not from the order of the calls.
    h.SetSysScript(1, 3, "B");
    h.SetSysScript(0, 22, "A2");
    h.SetSysScript(0, 21, "A1");
    h.SetSysScript(2, 1, "no such list");
    h.SetBSysScript(0, 5, "Z");
    h.SetProcScript(2, 9, "P");
    EXPECT_TRUE(h.CollectSysScripts(text));
    EXPECT_EQ(text.Str(), "A1A2B");  // list by list, each in its own order
    EXPECT_TRUE(h.CollectBSysScripts(text));
    EXPECT_EQ(text.Str(), "Z");
    ASSERT_NE(h.GetSysScript(0, 22), nullptr);
    EXPECT_EQ(h.GetSysScript(0, 22)->Str(), "A2");
    EXPECT_EQ(h.GetSysScript(5, 22), nullptr);
    // Only one script was stored, yet the answer is 3: it counts the lists, not the scripts.
    EXPECT_EQ(h.ClearProcScripts(), 3);
    EXPECT_FALSE(h.CollectProcScripts(text));
    EXPECT_EQ(h.GetBSysScript(0, 5)->Str(), "Z");  // other families stay
}

TEST(WfAnchor, CycleTimesUseTheProcessDayLength) {
    WfBusProcess process(nullptr, nullptr);
    process.SetHoursPerDay(8);
    WfAnchor a("a", 11);
    a.SetProcess(&process);
    a.SetStartTime(T(1, 6, 0));
    CycleTime end;
    a.GetEndTime(end);
    EXPECT_EQ(S(end), "0:0:0");  // the start alone moves no end
    EXPECT_EQ(a.SetDuration(T(0, 3, 30)), 1);
    a.GetEndTime(end);
    // 1 day 6:00 plus 3:30 makes 1 day 9:30; with 8 hours to a day, 8 of those hours become
    // another day and 2:1:30 results.
    EXPECT_EQ(S(end), "2:1:30");
    process.SetHoursPerDay(10);
    // Setting the duration works out the end, so it is set again after the day length changes.
    // With 10 hours to a day 9:30 still fits, and the end is 1:9:30.
    a.SetDuration(T(0, 3, 30));
    a.GetEndTime(end);
    EXPECT_EQ(S(end), "1:9:30");
    CycleTime got;
    a.GetDuration(got);
    EXPECT_EQ(S(got), "0:3:30");
    a.GetPhaseStartTime(got, 0, 1, 21);
    EXPECT_EQ(S(got), "1:6:0");
    a.GetPhaseEndTime(got, 0, 1, 21);
    EXPECT_EQ(S(got), "1:9:30");
    got = T(9, 9, 9);
    EXPECT_EQ(a.GetLoopTotal(got, 0), 1);
    EXPECT_TRUE(got.IsZero());

    // The reset clears the three times and makes a contribution record, which has no owner until
    // BeginCycleTimes names the parent.
    a.ResetCycleTimes();
    a.GetStartTime(got);
    EXPECT_TRUE(got.IsZero());
    a.GetEndTime(got);
    EXPECT_TRUE(got.IsZero());
    a.GetDuration(got);
    EXPECT_TRUE(got.IsZero());
    CostNEffort* contribution = a.GetContributionRecord();
    ASSERT_NE(contribution, nullptr);
    EXPECT_EQ(contribution->GetOwner(), nullptr);
    EXPECT_EQ(a.GetOwnRecord(), nullptr);

    WfAnchor parent("parent", 0);
    a.BeginCycleTimes(0, &parent);
    EXPECT_EQ(a.GetContributionRecord()->GetOwner(), &parent);
    a.SetDuration(T(1, 0, 0));
    a.ContributeCycleTime(0);  // no slot of the parent is spanned yet
    EXPECT_FALSE(a.GetContributionRecord()->HasSlots());
    EXPECT_EQ(a.MergeContributionLonger(nullptr, nullptr), 2);

    // An anchor asked to begin without a reset still gets its record.
    WfAnchor fresh("f", 2);
    fresh.BeginCycleTimes(0, &parent);
    ASSERT_NE(fresh.GetContributionRecord(), nullptr);
    EXPECT_EQ(fresh.GetContributionRecord()->GetOwner(), &parent);
}

}  // namespace
