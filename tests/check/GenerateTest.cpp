// Generate over walked maps: the texts the flow emitters and the anchors
// write, the procedures they become, and the compile of the whole generated
// source with the script library in our engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "MODEL/Participant.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfSource.h"
#include "check/ConsistencyWalk.h"
#include "tests/check/GenerateFixture.h"

namespace {

// Binary mode keeps the "\r\n" of the file as it is, since the generated text is compared byte for
// byte. A file that cannot be opened gives an empty string, so the caller has to test for that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The map of the first example: the primary workflow Wf1 requests from Wf2,
// and Wf2's satisfaction returns into Wf1's act Report Completion.
struct TwoWorkflows : WalkMap {
    WfWorkflow* child = nullptr;
    WfLink* start = nullptr;
    WfLink* back = nullptr;
    TwoWorkflows() {
        // The short names are the identifiers of the generated code: procedure names such as
        // Wf1_Sys_C_REQUEST begin with them, and the expected texts spell them out.
        primary->SetShortName("Wf1");
        child = Workflow("Child", "Wf2");
        start = Link(primary, kRequest, child, kInitiate);
        // The return goes into an act of the workflow that made the request, so the primary
        // workflow has both a start and a completion to write.
        back = Link(child, kSatisfied, primary, "ACT_REQ_P_REP_COMP");
    }
};

TEST(Generate, TwoWorkflowsGetStartReportAndCompletion) {
    TwoWorkflows map;
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    EXPECT_TRUE(map.Codes().empty()) << ::testing::PrintToString(map.Codes());
    // In SysScript list 0 looks the moment up among the acts and list 1 among the states. The act
    // of requesting starts Wf2, and only when Wf1 is on path 1.
    EXPECT_EQ(SysScript(map.primary, 0, kRequest),
              "sub Wf1_Sys_C_REQUEST()\r\n"
              "if Wf1.ParentPath = 1 then\r\n"
              " if StartComp (Wf2, Wf1, Wf1, 0, 0, 0, 1, \"Initiate\", 0, AD) = 1 then\r\n"
              "end if\r\n"
              "end if\r\n"
              "\r\nend sub\r\n\r\n");
    // The completion waits in the state the starting act leads to.
    EXPECT_EQ(SysScript(map.primary, 1, "ST_REQ_NEGOTIATION"),
              "sub Wf1_Sys_NEGOTIATION()\r\n"
              "if Wf1.ParentPath = 1 then\r\n"
              " CompletionOfSubPath Wf2, Wf1, 1, 1, \"Report Completion\", 0, AD\r\n"
              "end if\r\n"
              "\r\nend sub\r\n\r\n");
    // The return link is written at its starting end: reaching this state reports to Wf1, under
    // the guard of the child's own path.
    EXPECT_EQ(SysScript(map.child, 1, kSatisfied),
              "sub Wf2_Sys_CLOSED_SATISFIED()\r\n"
              "if Wf2.ParentPath = 1 then\r\n"
              "ReportParent Wf2, Wf1, 1, 1, 0\r\n"
              "end if\r\n"
              "\r\nend sub\r\n\r\n");
    // The primary workflow's closing states tell the process it is over.
    EXPECT_EQ(SysScript(map.primary, 1, kSatisfied),
              "sub Wf1_Sys_CLOSED_SATISFIED()\r\nBPStateName = \"BPS_COMPLETED\"\r\n"
              "\r\nend sub\r\n\r\n");
    // No link leaves this state, so it has no code. SysScript gives "" both for a missing script
    // and for an empty one.
    EXPECT_EQ(SysScript(map.child, 1, "ST_REQ_CLOSED_CANCELED"), "");
}

TEST(Generate, AGenerationReplacesTheCodeOfTheOneBefore) {
    TwoWorkflows map;
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    // A copy of the text, taken before the second run writes the scripts anew.
    const std::string first = GeneratedSource(map.process);
    CheckRun again(map.process, *map.primary);
    ASSERT_EQ(Generate(map, again), 0);
    // Code appended to the earlier scripts would make the second source longer; equal texts show
    // that the old ones were cleared first.
    EXPECT_EQ(GeneratedSource(map.process), first);
}

TEST(Generate, AFatalFindingWritesNoCode) {
    TwoWorkflows map;
    map.Workflow("Lonely", "Lon");      // a warning only
    map.Add(new WfSplitter("S"), "S");  // unreached: fatal
    CheckRun run(map.process, *map.primary);
    // The answer is 0 although nothing was written: it says that the run was not cancelled, not
    // that there is code. Whether the map had fatal findings has to be read from the findings.
    EXPECT_EQ(Generate(map, run), 0);
    EXPECT_EQ(GeneratedSource(map.process), "");
}

TEST(Generate, ActivityDataOfTheStartingLinkFillsTheRecordFirst) {
    struct Row {
        const char* completeBy;
        const char* body;
        const char* expected;
    } rows[] = {
        {"", "", " if StartComp (Wf2, Wf1, Wf1, 0, 0, 0, 1, \"Initiate\", 1, AD) = 1 then\r\n"},
        {"Now + 2", "\"Please\"",
         "AD.CompleteBy = Now + 2\r\nAD.Body = \"Please\"\r\n"
         " if StartComp (Wf2, Wf1, Wf1, 0, 0, 0, 1, \"Initiate\", 1, AD) = 1 then\r\n"},
    };
    // Each row gets a map of its own, so the link's data of one row cannot reach the next.
    for (const Row& row : rows) {
        TwoWorkflows map;
        // The flag alone turns the argument before AD from 0, as in the first test, to 1, even
        // when both fields are empty. Only filled fields add an assignment to AD.
        map.start->SetActData(1);
        map.start->GetNoviceCompleteBy().Assign(row.completeBy);
        map.start->GetBody().Assign(row.body);
        CheckRun run(map.process, *map.primary);
        ASSERT_EQ(Generate(map, run), 0);
        const std::string script = SysScript(map.primary, 0, kRequest);
        // The search text begins with the path's guard, so the assignments must follow it directly
        // and stand before the start that passes AD on.
        EXPECT_NE(script.find(std::string("if Wf1.ParentPath = 1 then\r\n") + row.expected),
                  std::string::npos)
            << row.completeBy << "\n"
            << script;
    }
}

TEST(Generate, ASubPathLinkWithAConditionWrapsTheWholeStart) {
    TwoWorkflows map;
    map.start->SetConditional(1);
    map.start->SetCondition("Wf1.ChildPath = 0");
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    // The order matters: the path is tested first, then the link's condition, and the start stands
    // inside both.
    EXPECT_NE(
        SysScript(map.primary, 0, kRequest)
            .find("if Wf1.ParentPath = 1 then\r\nif Wf1.ChildPath = 0 then\r\n if StartComp "),
        std::string::npos);
}

TEST(Generate, ParticipantsFromSourcesBecomeTheBusinessScriptsOfTheStateActs) {
    // Sources by the participant of the primary workflow they name (1
    // customer, 2 performer, 3 observers).
    struct Row {
        // One source is assigned as it is. Several are nested from the right, since Concat takes
        // two values: parts 1, 2, 3 become Concat(customer, Concat(performer, observers)).
        std::vector<int32_t> parts;
        const char* expected;
    } rows[] = {
        {{2}, "Wf2.Customer = Wf1.Performer\r\n"},
        {{1, 2, 3},
         "Wf2.Customer = Concat(Wf1.Customer, Concat(Wf1.Performer, Wf1.Observers))\r\n"},
    };
    for (const Row& row : rows) {
        TwoWorkflows map;
        Participant& customer = map.child->GetCustomer();
        // The sources added below are what the generated assignment is built from, so the
        // participant is switched to this mode first.
        customer.SetMode(Participant::kFromSources);
        for (int32_t part : row.parts) {
            auto* source = new WfSource();
            source->SetKind(WfSource::kOfWorkflow);
            source->SetComponentId(map.primary->GetId());
            source->SetPart(part);
            // The source names its workflow by id only; binding it to the process ties that id to
            // the map it belongs to.
            source->BindToProcess(&map.process);
            customer.AddSource(source);
        }
        CheckRun run(map.process, *map.primary);
        ASSERT_EQ(Generate(map, run), 0);
        ScriptList* business = map.child->GetBSysList(0);
        ASSERT_NE(business, nullptr);
        // Guards the read below: an empty list has no first script to compare.
        ASSERT_FALSE(business->IsEmpty()) << row.expected;
        auto position = business->GetStartPosition();
        uint8_t code = 0;
        // The call also fills in the code of the moment the script belongs to. The expected
        // procedure name is made from that code, so the test does not fix which act it is.
        VString* script = business->GetNextScript(position, code);
        VString name;
        MakeBSysProcName(*map.child, 0, code, name);
        EXPECT_EQ(script->Str(),
                  "sub " + name.Str() + "()\r\n" + row.expected + "\r\nend sub\r\n\r\n");
    }
}

TEST(Generate, TheKeepInProgressFlagLeavesOutTheProcessStatusLines) {
    TwoWorkflows map;
    map.process.SetKeepInProgress(1);
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    // In the first test this state holds nothing but the BPStateName line, so with the flag set no
    // procedure is left at all.
    EXPECT_EQ(SysScript(map.primary, 1, kSatisfied), "");
}

// ---- the map of every node kind

TEST(Generate, EveryNodeKindMatchesTheExpectedSource) {
    FullMap map;
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    // No findings at all, so the difference below cannot come from a map that the check rejected.
    EXPECT_TRUE(map.Codes().empty()) << ::testing::PrintToString(map.Codes());
    const std::string source = GeneratedSource(map.process);
    const std::string expected = ReadFile(QUARVIN_TEST_DATA "/full_map.bas");
    // A difference leaves the new text beside the expected one, to be read
    // against it.
    if (source != expected) std::ofstream(QUARVIN_TEST_DATA "/full_map.bas.new") << source;
    // Stands after the writing on purpose: if the expected file is missing or empty, the new text
    // has already been left beside it when the test stops here.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(source, expected);
}

TEST(Generate, EveryNodeKindCompilesWithTheLibrary) {
    FullMap map;
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    const std::string source = GeneratedSource(map.process);
    // An empty source would compile without a message, and the next expectation would then prove
    // nothing.
    ASSERT_FALSE(source.empty());
    // CompileGenerated returns the messages one to a line, so the empty text means that the engine
    // accepted the whole source together with the library.
    EXPECT_EQ(CompileGenerated(map.process, source), "");
}

TEST(Generate, AFaultInTheGeneratedSourceIsReportedByTheCompile) {
    // The compile of the test above is a real one: a broken call is found.
    FullMap map;
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    // StartComp is called without its arguments, after otherwise good code, so the messages can
    // come only from the added procedure.
    const std::string source =
        GeneratedSource(map.process) + "sub Broken()\r\nStartComp\r\nend sub\r\n";
    EXPECT_NE(CompileGenerated(map.process, source), "");
}

TEST(Generate, TheRendezvousWaitingForAllGetsItsDependencyProcedures) {
    FullMap map;
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    // Build sets the rendezvous to wait for all. The first text counts a dependency up, the second
    // counts down by a given number, and both leave early when the rendezvous is not open.
    EXPECT_EQ(map.rendezvous->GetFirstGeneratedText().Str(),
              "sub IncRend_Rende1 (SomeElder as ZantiroComponent, Parent as Workflow, "
              "EldersPath as Integer)\r\n"
              "if Rende1.IsOpen = 0 then\r\n    Exit Sub\r\nEnd If\r\n"
              "IncRendezDep SomeElder, Rende1\r\n"
              "End Sub\r\n");
    EXPECT_EQ(map.rendezvous->GetSecondGeneratedText().Str(),
              "sub DecRend_Rende1 (SomeElder as ZantiroComponent, Parent as Workflow, "
              "EldersPath as Integer, NoOfDeps as Integer)\r\n"
              "if Rende1.IsOpen = 0 then\r\n    Exit Sub\r\nEnd If\r\n"
              "DecRendezDepBy SomeElder, Rende1, NoOfDeps\r\n"
              "End Sub\r\n");
    // Both arrivals report; the wait for all is written once for the path.
    EXPECT_NE(SysScript(map.left, 1, kSatisfied).find("ReportToRendezvous Rende1, Wf3, 1\r\n"),
              std::string::npos);
    EXPECT_NE(SysScript(map.right, 1, kSatisfied).find("ReportToRendezvous Rende1, Wf4, 1\r\n"),
              std::string::npos);
    // GeneratedText joins the two dependency procedures with the scripts of all the rendezvous'
    // lists, so the count covers everything written for it.
    const std::string underway = GeneratedText(map.rendezvous);
    size_t count = 0;
    // Counts the occurrences, each search starting one character after the last hit. Two workflows
    // arrive on the same path, but the wait must be written once, not once for each arrival.
    for (size_t at = underway.find("AllDependencyOverNow"); at != std::string::npos;
         at = underway.find("AllDependencyOverNow", at + 1))
        ++count;
    EXPECT_EQ(count, 1u);
}

TEST(Generate, TheRendezvousWaitingForAnyTriggersOnEveryArrival) {
    FullMap map;
    // Replaces the mode chosen by Build; it has to be set before the run, which writes different
    // code for each mode.
    map.rendezvous->SetTriggerMode(WfRendezvous::kTriggerAny);
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    const std::string block =
        "if TriggerAllPaths(Rende1, 1) <> 0 then\r\n Rende1.Act \"Out\"\r\n\r\nend if\r\n";
    // The same block is expected at both arrivals, as either one may be the first to come and has
    // to trigger the way out by itself.
    EXPECT_NE(SysScript(map.left, 1, kSatisfied).find(block), std::string::npos)
        << SysScript(map.left, 1, kSatisfied);
    EXPECT_NE(SysScript(map.right, 1, kSatisfied).find(block), std::string::npos);
    // With this mode nothing waits for the other arrival, so the test for the end of all
    // dependencies may not appear anywhere in the source.
    EXPECT_EQ(GeneratedSource(map.process).find("AllDependencyOverNow"), std::string::npos);
    EXPECT_EQ(CompileGenerated(map.process, GeneratedSource(map.process)), "");
}

TEST(Generate, TheSplitterIsOneProcedureCalledWithThePath) {
    FullMap map;
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    const std::string body = map.splitter->GetScript().Str();
    // A backward search limited to position 0 finds the text only at the very start, so nothing
    // may stand before the procedure's head.
    EXPECT_EQ(body.rfind("sub Split1_TriggerAllPaths(PathId as Integer)\r\n", 0), 0u) << body;
    EXPECT_NE(body.find("if PathId = 1 then\r\n if StartComp (Wf3, Wf1, Wf1, "), std::string::npos);
    // Both ways out belong to path 1 and each has its own block with the same test, so one call
    // with 1 starts Wf3 and Wf4.
    EXPECT_NE(body.find("if PathId = 1 then\r\n if StartComp (Wf4, Wf1, Wf1, "), std::string::npos);
    // The splitter counts nothing of its own: it is no object of the code.
    EXPECT_EQ(body.find("Split1,"), std::string::npos);
    // The ending has 13 characters: 2 for the first line break, 7 for "end sub" and 4 for the last
    // two breaks.
    EXPECT_EQ(body.substr(body.size() - 13), "\r\nend sub\r\n\r\n");
    // The caller's start of it is the one line of the call.
    EXPECT_NE(
        SysScript(map.primary, 0, kAgree).find("\"In\"\r\nSplit1_TriggerAllPaths 1\r\nend if"),
        std::string::npos);
}

TEST(Generate, TheConditionalsBranchesBecomeOneIfChain) {
    FullMap map;
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    // The branches are looked for in the act of the node before the conditional: the code stands
    // in the rendezvous' Out, and Rende1 is the component named in both calls.
    const std::string out = SysScript(map.rendezvous, 0, kOut);
    // The branch with a condition opens the chain, and the link marked with SetElse becomes its
    // else, which here reports back to Wf1.
    EXPECT_NE(out.find("if Wf1.Waiting = 0 then\r\n  if StartComp (Wf5, Wf1, Rende1, 0, 1, 0, 1, "
                       "\"Initiate\", 0, AD) = 1 then\r\nend if\r\n"
                       "else\r\n ReportParent Rende1, Wf1, 1, 2, 0\r\nend if\r\n"),
              std::string::npos)
        << out;
}

TEST(Generate, TheDeclarationsOfRendezvousAndSplittersStandWithoutTheirCode) {
    WalkMap map;
    auto* splitter = map.Add(new WfSplitter("S"), "S");
    splitter->SetShortName("Sp");
    auto* rendezvous = map.Add(new WfRendezvous("R"), "R");
    rendezvous->SetShortName("Re");
    VString out;
    // The answer counts the declarations: one for the splitter and two for the rendezvous. No run
    // is needed before it, since only the short names go into the lines.
    EXPECT_EQ(GenDeclarations(map.process, out), 3);
    EXPECT_EQ(out.Str(),
              "Declare sub Sp_TriggerAllPaths(PathId as Integer)\r\n"
              "Declare Sub IncRend_Re (SomeElder as ZantiroComponent, Parent as Workflow, "
              "EldersPath as Integer)\r\n"
              "Declare Sub DecRend_Re (SomeElder as ZantiroComponent, Parent as Workflow, "
              "EldersPath as Integer, NoOfDeps as Integer)\r\n");
}

// ---- the anchors' operations on their own

TEST(GenerateOperations, MomentCodeIsGuardedByThePathOnePerCall) {
    WalkMap map;
    CheckRun run(map.process, *map.primary);
    Generation generation(run);
    const uint8_t act = map.primary->GetMachine()->FindAct(kRequest, 1);
    // Empty code answers 0 and does not even create a script, so a workflow's act without code
    // stays without an entry.
    EXPECT_EQ(generation.AppendMomentCode(map.primary, true, act, 0, VString()), 0);
    EXPECT_EQ(map.primary->GetSysScript(0, act), nullptr);
    EXPECT_EQ(generation.AppendMomentCode(map.primary, true, act, 0, VString("a\r\n")), 1);
    // Path 0, used just before, means no guard; any other path wraps the piece in its own test.
    // The next call has the same path and still gets a second test, as blocks are not merged.
    EXPECT_EQ(generation.AppendMomentCode(map.primary, true, act, 2, VString("b\r\n")), 1);
    EXPECT_EQ(generation.AppendMomentCode(map.primary, true, act, 2, VString("c\r\n")), 1);
    EXPECT_EQ(map.primary->GetSysScript(0, act)->Str(),
              "a\r\nif PWf.ParentPath = 2 then\r\nb\r\nend if\r\n"
              "if PWf.ParentPath = 2 then\r\nc\r\nend if\r\n");
}

TEST(GenerateOperations, ProceduresOfEmptyScriptsAreNotMade) {
    WalkMap map;
    CheckRun run(map.process, *map.primary);
    Generation generation(run);
    const uint8_t act = map.primary->GetMachine()->FindAct(kRequest, 1);
    map.primary->SetSysScript(0, act, "");
    // The answer is 1 although there was nothing to wrap; the script stays empty instead of
    // becoming a procedure without a body.
    EXPECT_EQ(generation.EmitProcedures(map.primary), 1);
    EXPECT_EQ(map.primary->GetSysScript(0, act)->Str(), "");
}

TEST(GenerateOperations, ASplitterNeverFollowedHasNoProcedure) {
    WalkMap map;
    auto* splitter = map.Add(new WfSplitter("S"), "S");
    CheckRun run(map.process, *map.primary);
    Generation generation(run);
    // Nothing has been appended after the clearing, so the procedure must come out empty rather
    // than as a head and an end alone.
    generation.ClearScripts(splitter);
    generation.EmitProcedures(splitter);
    EXPECT_EQ(splitter->GetScript().Str(), "");
    // Two paths give two blocks in the order they were written.
    generation.AppendMomentCode(splitter, true, 0, 1, VString("x\r\n"));
    // For a splitter the flag and the code of the moment leave no trace in the text; only the path
    // counts. Unlike a workflow's act, the splitter gets a block for empty code too.
    generation.AppendMomentCode(splitter, false, 5, 2, VString());
    generation.EmitProcedures(splitter);
    // The splitter has no short name set here, so the expected head takes the name from the
    // function that makes it.
    EXPECT_EQ(splitter->GetScript().Str(),
              "sub " + SplitterProcName(splitter).Str() +
                  "(PathId as Integer)\r\nif PathId = 1 then\r\nx\r\nend if\r\n"
                  "if PathId = 2 then\r\nend if\r\n\r\nend sub\r\n\r\n");
}

TEST(GenerateOperations, ARendezvousWithoutDependentsHasOnlyItsGuardAndOwnLine) {
    WalkMap map;
    auto* rendezvous = map.Add(new WfRendezvous("R"), "R");
    rendezvous->SetShortName("Re");
    CheckRun run(map.process, *map.primary);
    Generation generation(run);
    // Called directly, without a run or links, so only the fixed lines are left: the head, the
    // guard on IsOpen and the rendezvous' own count.
    generation.GenerateDependencyProcs(rendezvous);
    EXPECT_EQ(rendezvous->GetFirstGeneratedText().Str(),
              "sub IncRend_Re (SomeElder as ZantiroComponent, Parent as Workflow, EldersPath as "
              "Integer)\r\nif Re.IsOpen = 0 then\r\n    Exit Sub\r\nEnd If\r\n"
              "IncRendezDep SomeElder, Re\r\nEnd Sub\r\n");
    // Clearing also empties the dependency text, which lies outside the system lists.
    generation.ClearScripts(rendezvous);
    EXPECT_EQ(rendezvous->GetFirstGeneratedText().Str(), "");
}

TEST(GenerateOperations, FormsAreFilledInOrderWithoutPrintf) {
    // The rows fix the rules: %s and %d both take the next text, %% gives one percent sign, a
    // missing value gives nothing, and a sign with an unknown letter or none stays as it is.
    // Values are not searched again, so "%d%s" comes out whole.
    struct Row {
        const char* form;
        std::vector<std::string> values;
        const char* expected;
    } rows[] = {
        {"%s %s, %d", {"a", "b", "3"}, "a b, 3"},
        {"100%% %s", {"x"}, "100% x"},
        {"%s and %s", {"only"}, "only and "},
        {"%s", {"%d%s"}, "%d%s"},
        {"%x %", {}, "%x %"},
    };
    for (const Row& row : rows) {
        std::string out;
        // The values are passed as a braced list written out in the code, so each length needs its
        // own call. A row must have none, one or three values, because the last case reads the
        // first three.
        switch (row.values.size()) {
            case 0:
                out = FillForm(row.form, {});
                break;
            case 1:
                out = FillForm(row.form, {row.values[0]});
                break;
            default:
                out = FillForm(row.form, {row.values[0], row.values[1], row.values[2]});
        }
        EXPECT_EQ(out, row.expected) << row.form;
    }
}

}  // namespace

namespace {

// An observer for runs without a window: it keeps every value reported and can answer cancelled at
// one chosen call. Its count of calls lets one run tell the next where its last test is.
class Progress : public CheckProgress {
public:
    explicit Progress(int cancelAt = -1) : m_cancelAt(cancelAt) {}
    void SetProgress(int32_t value, int32_t) override { values.push_back(value); }
    // The count goes up before the comparison, so the first call is number 1 and the default of -1
    // is not met. Only the chosen call answers 1; the calls after it answer 0 again.
    int32_t PumpMessages() override { return ++m_pumps == m_cancelAt ? 1 : 0; }
    std::vector<int32_t> values;
    int pumps() const { return m_pumps; }

private:
    int m_cancelAt;
    int m_pumps = 0;
};

TEST(GenerateStep, TheWalkInGeneratingModeAnswersDoneAndTheProgressRunsTo90) {
    TwoWorkflows map;
    ConsistencyWalk walk;
    // The walk is driven directly, without a CheckRun. Its last argument asks for generation, and
    // the script found afterwards shows that it wrote code as well as checking the map.
    EXPECT_EQ(walk.Walk(map.process, *map.primary, 1), 0);
    EXPECT_NE(SysScript(map.child, 1, kSatisfied), "");

    CheckRun run(map.process, *map.primary);
    Progress progress;
    EXPECT_EQ(run.Run(1, 1, &progress), 0);
    ASSERT_FALSE(progress.values.empty());
    const auto at70 = std::find(progress.values.begin(), progress.values.end(), 70);
    ASSERT_NE(at70, progress.values.end());
    // The search starts at the 70, so an 80 reported earlier would not count.
    const auto at80 = std::find(at70, progress.values.end(), 80);
    ASSERT_NE(at80, progress.values.end());
    // From the first 70 to the end every value must lie from 70 to 89; 90 itself is not reported
    // during the run. Values before that point are not checked.
    for (auto it = at70; it != progress.values.end(); ++it) {
        EXPECT_GE(*it, 70);
        EXPECT_LT(*it, 90);
    }
}

TEST(GenerateStep, ACancelDuringGenerationAnswersCancelled) {
    TwoWorkflows map;
    // Count the tests of a whole run, then cancel at the last one (inside
    // the generation's second pass).
    int pumps = 0;
    {
        CheckRun run(map.process, *map.primary);
        Progress counting;
        // With the default argument nothing is cancelled, so the count covers every test of a
        // complete run.
        ASSERT_EQ(run.Run(1, 1, &counting), 0);
        pumps = counting.pumps();
    }
    CheckRun run(map.process, *map.primary);
    // The second run has to ask as often as the first for this to work: had it fewer tests, the
    // chosen call would not come and the run would answer 0.
    Progress progress(pumps);
    EXPECT_EQ(run.Run(1, 1, &progress), 1);
}

}  // namespace

namespace {

TEST(GenerateStep, TheLibraryContextDeclaresTheProceduresOfRendezvousAndSplitters) {
    FullMap map;
    BasicScriptEngine engine;
    ModelServices services;
    services.scripts = &engine;
    // The services must be in place before a BasicInterface is made, since it receives the script
    // host of the process.
    map.process.SetServices(services);
    VString lines;
    EXPECT_EQ(GenDeclarations(map.process, lines), 3);
    {
        BasicInterface library(map.process.GetScriptHost(), 1, nullptr, nullptr, 1);
        // Section 4 holds the same three lines that GenDeclarations counted; the next expectation
        // finds their very text in the context.
        EXPECT_EQ(library.GetSectionLines(4), 3);
        EXPECT_NE(library.GetContextSections().Str().find(lines.Str()), std::string::npos);
        // A splitter's procedure called before it is defined compiles.
        EXPECT_EQ(
            library.CompileText("sub Caller()\r\nSplit1_TriggerAllPaths 1\r\nend sub\r\n"
                                "sub Split1_TriggerAllPaths(PathId as Integer)\r\nend sub\r\n"),
            0);
    }
    {
        // With 0 in place of 1 as the second argument the context leaves section 4 empty, although
        // the map is the same.
        BasicInterface check(map.process.GetScriptHost(), 0, nullptr, nullptr, 1);
        EXPECT_EQ(check.GetSectionLines(4), 0);
    }
    // The engine is declared after the map and so is destroyed first. Putting back empty services
    // keeps the process from holding a pointer to an engine that is gone.
    map.process.SetServices(ModelServices());
}

}  // namespace

namespace {

TEST(GenerateOperations, AComponentsCodeGoesByItsMemberListAndIsAlwaysGuarded) {
    WalkMap map;
    auto* component = new WfMolecule(nullptr, WfComponent::kEmbedded);
    map.process.AddNewComponent(component);
    component->SetShortName("Pc");
    CheckRun run(map.process, *map.primary);
    Generation generation(run);
    // The code alone decides the list: 40 and 87 belong to list 0, 100 and 141 to list 1, while 1
    // and 160 lie outside both.
    struct Row {
        uint8_t code;
        int32_t list;  // -1: no list
    } rows[] = {{40, 0}, {87, 0}, {100, 1}, {141, 1}, {1, -1}, {160, -1}};
    for (const Row& row : rows) {
        // One component serves all the rows, so the code of the row before has to go first.
        generation.ClearScripts(component);
        // The flag is false in every row, yet 40 and 87 land in list 0, so the flag does not
        // choose the list. The answer is 1 even for a code that has no list, so it does not prove
        // that something was stored.
        EXPECT_EQ(generation.AppendMomentCode(component, false, row.code, 0, VString("x\r\n")), 1);
        for (int32_t list = 0; list < 2; ++list) {
            VString* script = component->GetSysScript(list, row.code);
            if (list == row.list) {
                ASSERT_NE(script, nullptr) << int(row.code);
                // Path 0 is guarded here, whereas for a workflow the same path gives bare code.
                EXPECT_EQ(script->Str(), "if Pc.ParentPath = 0 then\r\nx\r\nend if\r\n");
            } else {
                EXPECT_TRUE(script == nullptr || script->IsEmpty()) << int(row.code) << " " << list;
            }
        }
    }
    // A component as the parent a path returns to forces the parent's
    // script; a workflow does not.
    EXPECT_EQ(generation.NoForcedParentScript(component, 2), 0);
    EXPECT_EQ(generation.NoForcedParentScript(map.primary, 2), 1);
}

}  // namespace

namespace {

TEST(Generate, AConditionalRightAfterItsParentReportsAtOnce) {
    WalkMap map;
    map.primary->SetShortName("Wf1");
    auto* conditional = map.Add(new WfConditional("Choice"), "Choice");
    conditional->SetShortName("Cond1");
    WfWorkflow* other = map.Workflow("Other", "Wf2");
    // The conditional follows the request directly, with no workflow between, so its code must go
    // into the act of the primary workflow itself.
    map.Link(map.primary, kRequest, conditional, kIn);
    WfLink* back = map.Link(conditional, kOut, map.primary, "ACT_REQ_P_REP_COMP");
    back->SetCondition("Wf1.Waiting = 0");
    WfLink* start = map.Link(conditional, kOut, other, kInitiate);
    // This branch has no condition of its own; it is taken when the one before it fails.
    start->SetElse(1);
    CheckRun run(map.process, *map.primary);
    ASSERT_EQ(Generate(map, run), 0);
    EXPECT_TRUE(map.Codes().empty()) << ::testing::PrintToString(map.Codes());
    const std::string request = SysScript(map.primary, 0, kRequest);
    // The returning branch has no child that could report later, so it uses ReportImmToParent
    // inside the act, while the other branch starts Wf2 in the usual way.
    EXPECT_NE(request.find("if Wf1.ParentPath = 1 then\r\n"
                           "if Wf1.Waiting = 0 then\r\n ReportImmToParent Wf1, 1, 0\r\n"
                           "else\r\n  if StartComp (Wf2, Wf1, Wf1, 0, 0, 0, 1, \"Initiate\", 0, "
                           "AD) = 1 then\r\nend if\r\nend if\r\n"),
              std::string::npos)
        << request;
    // The completion still waits in the state after the request, but its call names only the
    // parent Wf1, where the completion after a child workflow names Wf2 and Wf1.
    EXPECT_NE(SysScript(map.primary, 1, "ST_REQ_NEGOTIATION")
                  .find(" ComplOfImmSubPath Wf1, 1, \"Report Completion\", 0, AD\r\n"),
              std::string::npos);
    // The procedures for an immediate report are not used by the larger map's expected texts
    // above, so this compile checks their calls against the library too.
    EXPECT_EQ(CompileGenerated(map.process, GeneratedSource(map.process)), "");
}

}  // namespace
