// The consistency walk over small maps: what each kind of fault in the
// paths of a map gives, and that a clean map gives nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MODEL/CycleTime.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfTemplate.h"
#include "check/AnchorTracker.h"
#include "check/CheckRun.h"
#include "check/ComponentFlow.h"
#include "fsm/FSM.h"
#include "tests/check/WalkFixture.h"

namespace {

// For maps that may raise several findings, where a test cares about the presence or absence of
// one code and not about the whole list.
bool Has(const std::vector<int32_t>& codes, int32_t code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// The other tests lean on moment names like these, so a name that stops resolving should show up
// here and not as a puzzling finding in some walk. An ACT_ name must read as an act and an ST_
// name as a state.
TEST(ConsistencyWalk, MomentNamesOfTheFixtureAreKnownToTheMachines) {
    WalkMap map;
    WfWorkflow* child = map.Workflow("Child", "Ch");
    WfLink* link = map.Link(map.primary, kRequest, child, kInitiate);
    EXPECT_TRUE(link->FromIsAct());
    EXPECT_NE(link->GetFromCode(), 0);
    EXPECT_TRUE(link->ToIsAct());
    EXPECT_NE(link->GetToCode(), 0);
    WfLink* state = map.Link(child, kSatisfied, map.primary, kPerformance);
    EXPECT_FALSE(state->FromIsAct());
    EXPECT_NE(state->GetFromCode(), 0);
    EXPECT_FALSE(state->ToIsAct());
}

// The baseline for the rest: a run that is not cancelled returns 0, and the primary counts as
// reached although no link leads to it.
TEST(ConsistencyWalk, PrimaryWorkflowAloneGivesNothing) {
    WalkMap map;
    CheckRun run(map.process, *map.primary);
    EXPECT_EQ(map.Walk(run), 0);
    EXPECT_TRUE(map.Codes().empty());
    EXPECT_FALSE(run.IsUnreached(map.primary));
}

// The link has no stop flag, so the child owes its parent no return and the missing way back is no
// fault. The same map with a stop of 1 gives error 32 further down.
TEST(ConsistencyWalk, ChildStartedAndLeftAloneIsClean) {
    WalkMap map;
    WfWorkflow* child = map.Workflow("Child", "Ch");
    WfLink* link = map.Link(map.primary, kRequest, child, kInitiate);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    // The streamed front() is evaluated only when the expectation fails, and then the list has at
    // least one code.
    EXPECT_TRUE(map.Codes().empty()) << map.Codes().front();
    EXPECT_TRUE(run.LinkOf(link).traversed);
    // The flow records: a sub-path of the primary's path 1 into the child's
    // path 1.
    ComponentFlow* flow = run.FlowOf(map.primary);
    ASSERT_EQ(flow->subPathStarts.GetCount(), 1);
    EXPECT_EQ(flow->subPathStarts.At(0)->GetOwner()->link, link);
    EXPECT_EQ(flow->subPathStarts.At(0)->GetKind(1), 1);
    ComponentFlow* childFlow = run.FlowOf(child);
    // One link is recorded from both sides: as a sub-path start in the flow it leaves and as an
    // incoming event in the flow it enters. The event's owner points back to the entered flow.
    ASSERT_EQ(childFlow->incomingEvents.GetCount(), 1);
    EXPECT_EQ(childFlow->incomingCount, 1);
    EXPECT_EQ(childFlow->incomingEvents.At(0)->GetOwner()->targetFlow, childFlow);
    EXPECT_EQ(run.TrackerOf(child)->GetParent(), map.primary);
}

// An unlinked workflow is only a warning with a code of its own, 6. Unlinked nodes of the other
// kinds get the fatal 7, as a later test shows.
TEST(ConsistencyWalk, IsolatedWorkflowIsAWarning) {
    WalkMap map;
    map.Workflow("Lonely", "Lon");
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    ASSERT_EQ(map.Codes(), std::vector<int32_t>{6});
    const LinkError* error = map.Find(6);
    EXPECT_EQ(error->GetSeverity(), LinkError::kWarning);
    EXPECT_EQ(WalkMap::Arguments(error), std::vector<std::string>{"Lonely"});
}

// The two workflows are linked to each other but not to the primary, so no path gets to either.
// The finding names both ends, and its third argument tells which end it is about.
TEST(ConsistencyWalk, LinkBetweenUnreachedAnchorsNamesTheSource) {
    WalkMap map;
    WfWorkflow* a = map.Workflow("Alpha", "Al");
    WfWorkflow* b = map.Workflow("Beta", "Be");
    map.Link(a, kRequest, b, kInitiate);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    const LinkError* error = map.Find(44);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->GetSeverity(), LinkError::kFatal);
    EXPECT_EQ(WalkMap::Arguments(error), (std::vector<std::string>{"Alpha", "Beta", "source"}));
}

// The exact list matters here: After is never reached, yet it brings no finding of its own,
// because error 5 ends the check before any path is followed.
TEST(ConsistencyWalk, LinkOutOfTheSatisfiedStateOfThePrimaryGivesErrorFiveAlone) {
    WalkMap map;
    WfWorkflow* after = map.Workflow("After", "Aft");
    map.Link(map.primary, kSatisfied, after, kInitiate);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    ASSERT_EQ(map.Codes(), std::vector<int32_t>{5});
    EXPECT_EQ(WalkMap::Arguments(map.Find(5)), std::vector<std::string>{"Primary"});
    // Nothing was walked.
    EXPECT_TRUE(run.IsUnreached(after));
}

// Both links leave the same act and enter the same starting moment. The one added first is
// followed; the second is refused and stays untraversed, and the finding is placed on the child,
// not on the link.
TEST(ConsistencyWalk, ChildInitiatedTwiceGivesFifteen) {
    WalkMap map;
    WfWorkflow* child = map.Workflow("Child", "Ch");
    map.Link(map.primary, kRequest, child, kInitiate);
    WfLink* second = map.Link(map.primary, kRequest, child, kInitiate);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    const LinkError* error = map.Find(15);
    ASSERT_NE(error, nullptr) << ::testing::PrintToString(map.Codes());
    EXPECT_EQ(error->GetObject(), child);
    EXPECT_EQ(WalkMap::Arguments(error), std::vector<std::string>{"Child"});
    EXPECT_FALSE(run.LinkOf(second).traversed);
}

// The path leaves the primary at its Request act, which puts the primary in Negotiation, and the
// stop flag makes it wait there. A return to Performance would skip a state, so the finding goes
// on the returning link.
TEST(ConsistencyWalk, StateReturnToTheWrongStateGivesThirtySix) {
    WalkMap map;
    WfWorkflow* child = map.Workflow("Child", "Ch");
    map.Link(map.primary, kRequest, child, kInitiate, 1);
    WfLink* back = map.Link(child, kSatisfied, map.primary, kPerformance);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    const LinkError* error = map.Find(36);
    ASSERT_NE(error, nullptr) << ::testing::PrintToString(map.Codes());
    EXPECT_EQ(error->GetObject(), back);
    EXPECT_EQ(WalkMap::Arguments(error),
              std::vector<std::string>{"Workflow Primary is in Negotiation state. A state based "
                                       "return Link must point back to the Negotiation state."});
}

// The counterpart of the test above: the map is the same except that the return points to
// Negotiation, the state the primary waits in. Both links are then traversed.
TEST(ConsistencyWalk, ReturnToTheStateThePathStartedInIsAccepted) {
    WalkMap map;
    WfWorkflow* child = map.Workflow("Child", "Ch");
    WfLink* out = map.Link(map.primary, kRequest, child, kInitiate, 1);
    WfLink* back = map.Link(child, kSatisfied, map.primary, "ST_REQ_NEGOTIATION");
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    EXPECT_TRUE(map.Codes().empty()) << ::testing::PrintToString(map.Codes());
    EXPECT_TRUE(run.LinkOf(out).traversed);
    EXPECT_TRUE(run.LinkOf(back).traversed);
    ComponentFlow* childFlow = run.FlowOf(child);
    // The return is recorded in the flow of the workflow it leaves, the child, and not in that of
    // the primary it goes back to.
    ASSERT_EQ(childFlow->returnEvents.GetCount(), 1);
    EXPECT_EQ(childFlow->returnEvents.At(0)->GetOwner()->link, back);
}

// Two independent faults of one node, each to be reported exactly once: more than one link in
// gives 1, no link out gives 2. The counts leave the order of the findings open.
TEST(ConsistencyWalk, ConditionalWithTwoIncomingAndNoOutgoingGivesOneAndTwo) {
    WalkMap map;
    auto* conditional = map.Add(new WfConditional("Cond"), "Cond");
    map.Link(map.primary, kRequest, conditional, kIn);
    map.Link(map.primary, kAgree, conditional, kIn);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    const std::vector<int32_t> codes = map.Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 1), 1) << ::testing::PrintToString(codes);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), 2), 1);
    // Finding 1 names the moment and the workflow that the first link in comes from, so Request is
    // expected and not Agree.
    EXPECT_EQ(WalkMap::Arguments(map.Find(1)), (std::vector<std::string>{"Request", "Primary"}));
    EXPECT_EQ(map.Find(2)->GetObject(), conditional);
}

// Both branches have the same parent but leave it at different acts, Request and Agree, so they
// cannot meet as one path. That is 9 and not 8, which stands for branches with different parents.
TEST(ConsistencyWalk, RendezvousFedFromDifferentStatesGivesNine) {
    WalkMap map;
    WfWorkflow* first = map.Workflow("First", "Fi");
    WfWorkflow* second = map.Workflow("Second", "Se");
    auto* meeting = map.Add(new WfRendezvous("Meet"), "Meet");
    map.Link(map.primary, kRequest, first, kInitiate);
    map.Link(map.primary, kAgree, second, kInitiate);
    map.Link(first, kSatisfied, meeting, kIn);
    map.Link(second, kSatisfied, meeting, kIn);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    const std::vector<int32_t> codes = map.Codes();
    EXPECT_TRUE(Has(codes, 9)) << ::testing::PrintToString(codes);
    EXPECT_FALSE(Has(codes, 8));
    // The arguments are the branch that does not fit, the moment it started from, the common
    // parent, and the moment the other branch started from.
    EXPECT_EQ(WalkMap::Arguments(map.Find(9)),
              (std::vector<std::string>{"Second", "Agree", "Primary", "Request"}));
}

// The same map as above with one change: both branches leave the primary at Request. This shows
// that 9 depends on the moment of departure and not on the number of branches.
TEST(ConsistencyWalk, RendezvousFedFromOneMomentIsClean) {
    WalkMap map;
    WfWorkflow* first = map.Workflow("First", "Fi");
    WfWorkflow* second = map.Workflow("Second", "Se");
    auto* meeting = map.Add(new WfRendezvous("Meet"), "Meet");
    map.Link(map.primary, kRequest, first, kInitiate);
    map.Link(map.primary, kRequest, second, kInitiate);
    map.Link(first, kSatisfied, meeting, kIn);
    map.Link(second, kSatisfied, meeting, kIn);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    const std::vector<int32_t> codes = map.Codes();
    EXPECT_FALSE(Has(codes, 8)) << ::testing::PrintToString(codes);
    EXPECT_FALSE(Has(codes, 9));
    // The rendezvous lies on a sub-path of the primary.
    EXPECT_EQ(run.FlowOf(map.primary)->rendezvousStarts.GetCount(), 1);
}

// First was started by the primary, but Grandchild was started by Second, so the two paths into
// the rendezvous have different parents. The arguments give the branch that does not fit, its
// parent, and the parent expected from the other branch.
TEST(ConsistencyWalk, RendezvousFedFromDifferentParentsGivesEight) {
    WalkMap map;
    WfWorkflow* first = map.Workflow("First", "Fi");
    WfWorkflow* second = map.Workflow("Second", "Se");
    WfWorkflow* grandchild = map.Workflow("Grandchild", "Gc");
    auto* meeting = map.Add(new WfRendezvous("Meet"), "Meet");
    map.Link(map.primary, kRequest, first, kInitiate);
    map.Link(map.primary, kRequest, second, kInitiate);
    map.Link(second, kRequest, grandchild, kInitiate);
    map.Link(first, kSatisfied, meeting, kIn);
    map.Link(grandchild, kSatisfied, meeting, kIn);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    const LinkError* error = map.Find(8);
    ASSERT_NE(error, nullptr) << ::testing::PrintToString(map.Codes());
    EXPECT_EQ(WalkMap::Arguments(error),
              (std::vector<std::string>{"Grandchild", "Second", "Primary"}));
}

// The path runs from the primary through the splitter to Branch and back into the same splitter.
// The finding sits on the link that closes the loop and names the node this link comes from.
TEST(ConsistencyWalk, SplitterLoopGivesFortyEight) {
    WalkMap map;
    auto* splitter = map.Add(new WfSplitter("Split"), "Split");
    WfWorkflow* branch = map.Workflow("Branch", "Br");
    map.Link(map.primary, kRequest, splitter, kIn);
    map.Link(splitter, kOut, branch, kInitiate);
    WfLink* loop = map.Link(branch, kSatisfied, splitter, kIn);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    const LinkError* error = map.Find(48);
    ASSERT_NE(error, nullptr) << ::testing::PrintToString(map.Codes());
    EXPECT_EQ(error->GetObject(), loop);
    EXPECT_EQ(WalkMap::Arguments(error), std::vector<std::string>{"Branch"});
}

// All three nodes share code 7 and differ only in the first argument, the name of their kind. The
// expected names stand in the order in which the nodes were added, so reordering the Add calls
// breaks the comparison.
TEST(ConsistencyWalk, UnreachedNodesAreFatalAndNamedByKind) {
    WalkMap map;
    map.Add(new WfConditional("C"), "C");
    map.Add(new WfSplitter("S"), "S");
    map.Add(new WfRendezvous("R"), "R");
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    std::vector<std::string> kinds;
    const VOwnedCollect<LinkError>* errors = map.process.GetErrors();
    for (int32_t i = 0; i < errors->GetCount(); ++i) {
        EXPECT_EQ(errors->At(i)->GetCode(), 7);
        EXPECT_EQ(errors->At(i)->GetSeverity(), LinkError::kFatal);
        kinds.push_back(errors->At(i)->GetArgument(0)->Str());
    }
    EXPECT_EQ(kinds, (std::vector<std::string>{"Conditional Link", "Splitter", "Rendezvous"}));
}

// Progress as the run reports it, and a cancel at a chosen call.
class RecordingProgress : public CheckProgress {
public:
    // The chosen call is counted from 1. The default of -1 never matches, so such a run is not
    // cancelled.
    explicit RecordingProgress(int cancelAt = -1) : m_cancelAt(cancelAt) {}
    void SetProgress(int32_t value, int32_t) override { values.push_back(value); }
    // Asks for a cancel on that single call and answers 0 again afterwards. A run that ignored the
    // answer would therefore go on to 100 and fail the tests below.
    int32_t PumpMessages() override { return ++m_pumps == m_cancelAt ? 1 : 0; }
    int Pumps() const { return m_pumps; }
    std::vector<int32_t> values;

private:
    int m_cancelAt;
    int m_pumps = 0;
};

// The run reports 10, 20 and 30 for its opening stages, then values below 90 while it goes through
// the components, and 100 at the end. Four values are the least this can give, and the assertion
// on the size guards the indexing that follows.
TEST(ConsistencyWalk, ProgressRunsFromTenToAHundredWhenChecking) {
    WalkMap map;
    map.Workflow("Other", "Ot");
    CheckRun run(map.process, *map.primary);
    RecordingProgress progress;
    EXPECT_EQ(run.Run(1, 0, &progress), 0);
    ASSERT_GE(progress.values.size(), 4u);
    EXPECT_EQ(progress.values[0], 10);
    EXPECT_EQ(progress.values[1], 20);
    EXPECT_EQ(progress.values[2], 30);
    EXPECT_EQ(progress.values.back(), 100);
    // The bound i + 1 leaves out the last value, the closing 100, which is above the limit.
    for (size_t i = 3; i + 1 < progress.values.size(); ++i) EXPECT_LT(progress.values[i], 90);
}

// A cancelled run returns 1, and the bar must stop short of the full 100.
TEST(ConsistencyWalk, CancelDuringTheComponentsStopsTheRun) {
    WalkMap map;
    map.Workflow("Other", "Ot");
    CheckRun run(map.process, *map.primary);
    RecordingProgress progress(3);  // the first test inside the component loop
    EXPECT_EQ(run.Run(1, 0, &progress), 1);
    EXPECT_NE(progress.values.back(), 100);
}

// Runs the same map twice. The first run goes to its end and counts how often it looks for events;
// the second is cancelled at exactly the last of these looks. This relies on both runs looking
// equally often.
TEST(ConsistencyWalk, ALargeMapsComponentsMoveTheBarStepByStepAndACancelLateInThemStops) {
    WalkMap map;
    std::vector<std::string> names;
    for (int i = 0; i < 400; ++i) names.push_back("W" + std::to_string(i));
    for (const std::string& name : names) map.Workflow(name.c_str(), name.c_str());
    int pumps = 0;
    {
        // The block ends the first run's life before the second is made; only the count of pumps
        // is carried out of it.
        CheckRun run(map.process, *map.primary);
        RecordingProgress progress;
        EXPECT_EQ(run.Run(1, 0, &progress), 0);
        // Through the components (30 up to 90) the bar takes each step
        // once, in order, many components to a step.
        std::vector<int32_t> steps;
        for (int32_t v : progress.values)
            if (v >= 30 && v < 90) steps.push_back(v);
        // Must stop the test on failure, since begin() + 1 and back() below need at least one
        // step.
        ASSERT_FALSE(steps.empty());
        EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
        // The search starts at the second value because 30 may come twice, once as the end of the
        // opening stages and once as the first step of the components. So 30, 30, 31, 32 passes,
        // while 30, 31, 31 fails.
        EXPECT_EQ(std::adjacent_find(steps.begin() + 1, steps.end()), steps.end());
        EXPECT_GE(steps.back(), 85);
        EXPECT_EQ(progress.values.back(), 100);
        pumps = progress.Pumps();
        // With 401 workflows in the map, fewer than 200 looks show that the run does not stop for
        // events at each component.
        EXPECT_LT(pumps, 200);
    }
    // A cancel at the last look at the events still ends the run.
    CheckRun run(map.process, *map.primary);
    RecordingProgress progress(pumps);
    EXPECT_EQ(run.Run(1, 0, &progress), 1);
    EXPECT_NE(progress.values.back(), 100);
}

}  // namespace

namespace {

// No return link is drawn, but the child's return mode asks for one, so the walk makes it. The
// link lives in the child's flow record and is used there like a drawn one, without becoming part
// of the map.
TEST(ConsistencyWalk, ChildReturningByItsModeGetsOneImplicitReturnLink) {
    WalkMap map;
    WfWorkflow* child = map.Workflow("Child", "Ch");
    child->SetReturnMode(WfAnchor::kReturnEnable);
    WfLink* out = map.Link(map.primary, kRequest, child, kInitiate, 1);
    // Cleared after the map is built, so that a value other than 0 at the end can come only from
    // the check itself.
    map.process.SetNeedsCheck(0);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    EXPECT_TRUE(map.Codes().empty()) << ::testing::PrintToString(map.Codes());
    EXPECT_TRUE(run.LinkOf(out).traversed);
    // Making the link does not count as a change of the map.
    EXPECT_EQ(map.process.NeedsCheck(), 0);
    ComponentFlow* flow = run.FlowOf(child);
    ASSERT_EQ(flow->implicitReturnLinks.GetCount(), 1);
    WfLink* implicit = flow->implicitReturnLinks.At(0);
    EXPECT_EQ(implicit->GetToId(), map.primary->GetId());
    // The made link points to the state the primary waits in after Request, the same one that a
    // drawn return has to name.
    EXPECT_EQ(implicit->GetToEndName().Str(), "ST_REQ_NEGOTIATION");
    ASSERT_EQ(flow->returnEvents.GetCount(), 1);
    EXPECT_EQ(flow->returnEvents.At(0)->GetOwner()->link, implicit);
    // The flag tells this return from a drawn one; apart from it, the record has the usual shape.
    EXPECT_EQ(flow->returnEvents.At(0)->GetOwner()->implicit, 1);
    // Not a component of the map.
    EXPECT_EQ(map.process.GetComponents().IndexOf(implicit), -1);
}

// Differs from the test before it only in that the child has no return mode set. With neither a
// drawn nor an implicit return, the waiting primary is never answered.
TEST(ConsistencyWalk, StoppedPathWithoutReturnWaitsOnItsLink) {
    WalkMap map;
    WfWorkflow* child = map.Workflow("Child", "Ch");
    map.Link(map.primary, kRequest, child, kInitiate, 1);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    // The path with the stop flag never comes back: error 32 on the link,
    // naming the parent.
    const LinkError* error = map.Find(32);
    ASSERT_NE(error, nullptr) << ::testing::PrintToString(map.Codes());
    EXPECT_EQ(WalkMap::Arguments(error), std::vector<std::string>{"Primary"});
}

}  // namespace

namespace {

// The phase check: a child entered after its first phases that still has
// values for them.
struct PhaseCase {
    // A row gives the moment the child is entered at and which of its first two phases get a
    // duration. The arguments are those of the expected warning: what is set, the phases passed
    // over, and the phase of entry.
    const char* name;
    const char* enteredBy;
    bool first;
    bool second;
    std::vector<std::string> arguments;  // empty: no error 42
};

class PhaseCheck : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(PhaseCheck, NamesThePhasesBeforeTheStart) {
    const PhaseCase& c = GetParam();
    WalkMap map;
    WfWorkflow* child = map.Workflow("Child", "Ch");
    if (c.first) child->GetPhaseDuration(0)->Set(2, 0, 0);
    if (c.second) child->GetPhaseDuration(1)->Set(0, 3, 0);
    map.Link(map.primary, kRequest, child, c.enteredBy);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    const LinkError* error = map.Find(42);
    // Find gives null for these rows, so the test has to end here; the assertion below would fail
    // on it.
    if (c.arguments.empty()) {
        EXPECT_EQ(error, nullptr) << ::testing::PrintToString(WalkMap::Arguments(error));
        return;
    }
    ASSERT_NE(error, nullptr) << ::testing::PrintToString(map.Codes());
    EXPECT_EQ(error->GetSeverity(), LinkError::kWarning);
    EXPECT_EQ(WalkMap::Arguments(error), c.arguments);
}

// A phase is named only if it lies before the entry and has a value. Entering at Request passes
// over Preparation alone, so a value for Negotiation gives no warning there. Entering at Agree
// passes over both, and the text changes from "is" to "are" when both have values.
INSTANTIATE_TEST_SUITE_P(
    Table, PhaseCheck,
    ::testing::Values(PhaseCase{"StartedAtTheBeginning", kInitiate, true, true, {}},
                      PhaseCase{"EnteredInNegotiation",
                                kRequest,
                                true,
                                false,
                                {"Cycle time", "Preparation is", "Negotiation"}},
                      PhaseCase{
                          "EnteredInNegotiationWithoutPreparationValue", kRequest, false, true, {}},
                      PhaseCase{"EnteredInPerformanceBothSet",
                                kAgree,
                                true,
                                true,
                                {"Cycle time", "Preparation and Negotiation are", "Performance"}},
                      PhaseCase{"EnteredInPerformanceSecondSet",
                                kAgree,
                                false,
                                true,
                                {"Cycle time", "Negotiation is", "Performance"}}),
    [](const ::testing::TestParamInfo<PhaseCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Shuts each act of Negotiation out through the workflow's template and expects the walk to notice
// that the state can no longer be left by its automatic act. The warning names that act and the
// state.
TEST(ConsistencyWalk, StateWhoseActsTheTemplateDisallowsGetsATransitionWarning) {
    WalkMap map;
    FSM* machine = map.primary->GetMachine();
    const uint8_t negotiation = machine->FindState("ST_REQ_NEGOTIATION", 1);
    ASSERT_NE(negotiation, 0);
    uint16_t count = 0;
    CodeList acts = machine->GetActsOfState(negotiation, count);
    // The template works on groups of acts, not on single acts. Acts that share a group just
    // repeat the same setting.
    for (uint16_t i = 0; i < count; ++i)
        map.primary->GetTemplate().SetEntryValue(3, 1, machine->GetGroupOfAct(acts[i]),
                                                 TemplateObject::kActGroupEntry, negotiation);
    // A link so that the workflow is walked through its moments.
    WfWorkflow* child = map.Workflow("Child", "Ch");
    map.Link(map.primary, kRequest, child, kInitiate);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    // The automatic act of Negotiation can no longer be taken there.
    const LinkError* error = map.Find(23);
    ASSERT_NE(error, nullptr) << ::testing::PrintToString(map.Codes());
    EXPECT_EQ(error->GetSeverity(), LinkError::kWarning);
    EXPECT_EQ(error->GetObject(), map.primary);
    EXPECT_EQ(WalkMap::Arguments(error), (std::vector<std::string>{"Agree", "Negotiation"}));
}

}  // namespace

namespace {

// Sets one specified phase (1..4) of a workflow.
void SetSpecifiedPhase(WfWorkflow* workflow, int phase, uint16_t days, uint16_t hours,
                       uint16_t minutes) {
    CycleTime phases[4];
    // The four phases can only be written back together, so the present values are read first;
    // otherwise setting one phase would wipe the other three.
    workflow->GetSpecifiedTimes().Get(phases[0], phases[1], phases[2], phases[3]);
    // Phases are counted from 1 and the array from 0. A phase outside 1 to 4 would write past the
    // array.
    phases[phase - 1].Set(days, hours, minutes);
    phases[phase - 1].SetSpecified(1);
    workflow->GetSpecifiedTimes().Set(phases[0], phases[1], phases[2], phases[3]);
}

}  // namespace

namespace {

// The primary workflow's specified phases make its computed cycle time;
// the projected cycle time of the process is compared with it field by
// field.
struct ProjectedCase {
    const char* name;
    // Offsets against the computed time, raised by 10 so that an unsigned field can also express
    // "less": 9 in minutes means one minute below the computed value.
    uint16_t days, hours, minutes;
    bool warned;
};

class ProjectedCycleTime : public ::testing::TestWithParam<ProjectedCase> {};

// Needs two runs, because the projected time is set relative to a computed time that exists only
// after the first. The larger unit decides: one hour less and 30 minutes more still counts as
// shorter and gives the warning.
TEST_P(ProjectedCycleTime, WarnsOnlyWhenTheComputedTimeIsLonger) {
    const ProjectedCase& c = GetParam();
    WalkMap map;
    SetSpecifiedPhase(map.primary, 1, 2, 3, 30);
    CheckRun run(map.process, *map.primary);
    // The computed cycle time the check compares, after the pass.
    map.Walk(run);
    CycleTime computed;
    ASSERT_EQ(map.primary->GetCycleTime(computed), 1);
    uint16_t d = 0, h = 0, m = 0;
    computed.Get(d, h, m);
    // The projected time relative to the computed one.
    map.process.GetProjectedCycleTime().Set(static_cast<uint16_t>(d + c.days - 10),
                                            static_cast<uint16_t>(h + c.hours - 10),
                                            static_cast<uint16_t>(m + c.minutes - 10));
    // A fresh run over the same map, now with the projected time in place. Rows without a warning
    // also show that the first run left no 58 behind.
    CheckRun again(map.process, *map.primary);
    map.Walk(again);
    const LinkError* error = map.Find(58);
    EXPECT_EQ(error != nullptr, c.warned) << d << ":" << h << ":" << m;
    if (error != nullptr) {
        // The finding is about the process as a whole, so it points to no component.
        EXPECT_EQ(error->GetObject(), nullptr);
        EXPECT_EQ(error->GetSeverity(), LinkError::kWarning);
    }
}

// Offsets of 10 mean "equal".
INSTANTIATE_TEST_SUITE_P(
    Table, ProjectedCycleTime,
    ::testing::Values(ProjectedCase{"Equal", 10, 10, 10, false},
                      ProjectedCase{"OneMinuteShorter", 10, 10, 9, true},
                      ProjectedCase{"OneHourShorterMoreMinutes", 10, 9, 40, true},
                      ProjectedCase{"OneDayLongerFewerHours", 11, 0, 10, false}),
    [](const ::testing::TestParamInfo<ProjectedCase>& info) {
        return std::string(info.param.name);
    });

// The primary begins the process, so its start is zero and its end must equal its duration. The
// two days given to its first phase keep the duration from being zero, which would make the
// comparison empty.
TEST(CycleTimePass, PrimaryAloneEndsAfterItsComputedTime) {
    WalkMap map;
    SetSpecifiedPhase(map.primary, 1, 2, 0, 0);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    CycleTime start, duration, end;
    map.primary->GetStartTime(start);
    map.primary->GetDuration(duration);
    map.primary->GetEndTime(end);
    EXPECT_TRUE(start.IsZero());
    EXPECT_FALSE(duration.IsZero());
    EXPECT_TRUE(end.Equals(duration));
}

// Parent and child each get time in a different phase. What is tested is that the child's incoming
// event holds a cost record for path 1 and that the child's duration is not zero.
TEST(CycleTimePass, ChildStartsWhereItsParentLeavesAndStoresItsPathCost) {
    WalkMap map;
    SetSpecifiedPhase(map.primary, 1, 2, 0, 0);
    WfWorkflow* child = map.Workflow("Child", "Ch");
    SetSpecifiedPhase(child, 2, 1, 0, 0);
    map.Link(map.primary, kRequest, child, kInitiate);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    ComponentFlow* flow = run.FlowOf(child);
    ASSERT_EQ(flow->incomingEvents.GetCount(), 1);
    // The collecting pass left the child's record for its path 1.
    EXPECT_NE(flow->incomingEvents.At(0)->GetCost(1), nullptr);
    CycleTime duration;
    child->GetDuration(duration);
    EXPECT_FALSE(duration.IsZero());
}

}  // namespace

namespace {

// What generation will add to the flow records before it writes code.
TEST(FlowDependencies, AStoppedReturnMakesTheChildADependencyOfItsParent) {
    WalkMap map;
    WfWorkflow* child = map.Workflow("Child", "Ch");
    child->SetReturnMode(WfAnchor::kReturnEnable);
    map.Link(map.primary, kRequest, child, kInitiate, 1);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    run.TrackerOf(child)->PropagateReturnDependencies();
    ComponentFlow* flow = run.FlowOf(child);
    // One entry per accepted return of the path (the child's closing
    // states share the one implicit link); generation reads the first.
    const int32_t returns = flow->returnEvents.At(0)->GetCount();
    // The returns share one link and therefore one list in returnEvents, whose entries are counted
    // here; parentDeps has a list of its own for each of them.
    ASSERT_EQ(flow->parentDeps.GetCount(), returns);
    for (int32_t i = 0; i < returns; ++i) {
        const EventAttribList* entry = flow->parentDeps.At(i);
        EXPECT_EQ(entry->GetOwner()->target, map.primary);
        EXPECT_EQ(entry->GetKind(1), 1);  // caller path 1 of own path 1
    }
    // The primary's own flow is not touched.
    EXPECT_EQ(run.FlowOf(map.primary)->parentDeps.GetCount(), 0);
}

// Uses the clean rendezvous map from above, but requires that it gives no findings at all before
// the dependencies are looked at.
TEST(FlowDependencies, PathsIntoARendezvousWaitForIt) {
    WalkMap map;
    WfWorkflow* first = map.Workflow("First", "Fi");
    WfWorkflow* second = map.Workflow("Second", "Se");
    auto* meeting = map.Add(new WfRendezvous("Meet"), "Meet");
    map.Link(map.primary, kRequest, first, kInitiate);
    map.Link(map.primary, kRequest, second, kInitiate);
    map.Link(first, kSatisfied, meeting, kIn);
    map.Link(second, kSatisfied, meeting, kIn);
    CheckRun run(map.process, *map.primary);
    map.Walk(run);
    ASSERT_TRUE(map.Codes().empty()) << ::testing::PrintToString(map.Codes());
    // TrackerOf gives the general tracker, while the call below belongs to the one for a
    // rendezvous. The cast gives null if the node were tracked as another kind.
    auto* tracker = dynamic_cast<RendTracker*>(run.TrackerOf(meeting));
    ASSERT_NE(tracker, nullptr);
    tracker->PropagateRendezvousDependencies();
    for (WfWorkflow* w : {first, second}) {
        ComponentFlow* flow = run.FlowOf(w);
        ASSERT_EQ(flow->rendezvousDeps.GetCount(), 1) << NameOf(w).Str();
        EXPECT_EQ(flow->rendezvousDeps.At(0)->GetOwner()->target, meeting);
        // The dependency must also come out as a successor: each branch has the rendezvous, and
        // nothing else, to go on to.
        VOrdCollect successors;
        EXPECT_EQ(flow->CollectSuccessors(successors), 1);
        EXPECT_EQ(successors.At(0), meeting);
    }
    // The parent is where the paths began: it waits for nothing.
    EXPECT_EQ(run.FlowOf(map.primary)->rendezvousDeps.GetCount(), 0);
}

}  // namespace
