// The built-in two-state machine of anchors that are neither workflows nor
// process components.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fsm/FSM.h"

namespace {

// Asks the built-in state machine many small questions and compares the answers as text. The
// helpers turn codes, texts and lists into strings, so one table can hold lookups of different
// types, and a single machine serves all its rows. The other two tests use fresh machines to
// follow the First and Next walks, whose position is kept inside the machine, and to check lists
// that come back with flags or a terminator. They also show that firing an act does not move this
// machine.
std::vector<int> Codes(const CodeList& list, uint16_t count) {
    std::vector<int> result;
    // Stops at once on a null list whatever the count says. The elements are widened to int so
    // that they print as numbers.
    for (uint16_t i = 0; i < count && list; ++i) result.push_back(list[i]);
    return result;
}

// Building a std::string from a null pointer is undefined, so null gets a visible text of its own,
// which also keeps it apart from an empty text.
std::string Str(const char* text) {
    return text ? text : "(null)";
}

// One row of the table: a question, the answer it should give as text, and a name for the failure
// message.
struct Case {
    const char* what;
    // Returns text whatever the machine's own result type is; a row that has to prepare something,
    // such as starting a walk, does it inside.
    std::function<std::string(FSM&)> ask;
    std::string expected;
};

// Widening to long long makes a uint8_t code print as a number instead of a character.
std::string N(long long v) {
    return std::to_string(v);
}

// A moment as the status lookups answer it.
std::string Moment(uint8_t code, int32_t isState, uint16_t byName) {
    return "code " + N(code) + ", state " + N(isState) + ", by name " + N(byName);
}

// A code-list answer as "count: codes".
std::string List(std::function<CodeList(uint16_t&)> ask) {
    // An unlikely starting value: a lookup that left the count unwritten would show up as "77:".
    uint16_t count = 77;
    CodeList list = ask(count);
    std::string text = N(count) + ":";
    for (int c : Codes(list, count)) text += " " + N(c);
    // Tells a missing list from an empty one: "0: null" against a bare "0:".
    if (!list) text += " null";
    return text;
}

}  // namespace

// The rows describe one small machine. Act 21 leads to state 2 and act 22 to state 3, the final
// one; state 1 is the start and has no text. Status 251 is the preparation and acceptance status,
// 252 the closed one. Text kinds select the form: for act 22, kind 1 is "S_OUT", kind 2 "Out" and
// kind 3 "S:Out".
TEST(BuiltInMachine, AnswersFromItsTables) {
    const std::vector<Case> cases = {
        // Finding by text: exact, case-sensitive, kind 0 = any text.
        {"FindAct In/0", [](FSM& m) { return N(m.FindAct("In", 0)); }, "21"},
        {"FindAct in/0", [](FSM& m) { return N(m.FindAct("in", 0)); }, "0"},
        {"FindAct S:Out/3", [](FSM& m) { return N(m.FindAct("S:Out", 3)); }, "22"},
        {"FindAct S_OUT/2", [](FSM& m) { return N(m.FindAct("S_OUT", 2)); }, "0"},
        {"FindAct S_OUT/1", [](FSM& m) { return N(m.FindAct("S_OUT", 1)); }, "22"},
        {"FindState Done/3", [](FSM& m) { return N(m.FindState("Done", 3)); }, "3"},
        {"FindStatus CLOSED/1", [](FSM& m) { return N(m.FindStatus("CLOSED", 1)); }, "252"},
        {"FindStatus CLOSED/0", [](FSM& m) { return N(m.FindStatus("CLOSED", 0)); }, "0"},
        {"FindRelation fsm/1", [](FSM& m) { return N(m.FindRelation("fsm", 1)); }, "1"},
        {"FindStatusOfActText Out/2", [](FSM& m) { return N(m.FindStatusOfActText("Out", 2)); },
         "251"},
        {"FindStatusOfActText none", [](FSM& m) { return N(m.FindStatusOfActText("x", 0)); }, "0"},
        // Texts.
        {"status label", [](FSM& m) { return Str(m.GetStatusText(0xFC, 3)); }, "Done"},
        {"label of act 21", [](FSM& m) { return Str(m.GetActText(21, 3)); }, "S:In"},
        {"label of act 22", [](FSM& m) { return Str(m.GetActText(22, 3)); }, "S:Out"},
        {"state default label", [](FSM& m) { return Str(m.GetStateText(3, 2)); }, "Closed"},
        {"start state has no text", [](FSM& m) { return Str(m.GetStateText(1, 1)); }, "(null)"},
        {"unknown act text", [](FSM& m) { return Str(m.GetActText(23, 1)); }, "(null)"},
        {"text of kind 4", [](FSM& m) { return Str(m.GetActText(21, 4)); }, "(null)"},
        // Statuses.
        {"statuses", [](FSM& m) { return List([&](uint16_t& c) { return m.GetStatuses(c); }); },
         "2: 251 252"},
        {"status of start state", [](FSM& m) { return N(m.GetStatusOfState(1)); }, "0"},
        {"preparation status", [](FSM& m) { return N(m.GetPreparationStatus()); }, "251"},
        {"acceptance status", [](FSM& m) { return N(m.GetAcceptanceStatus()); }, "251"},
        {"closed status", [](FSM& m) { return N(m.GetClosedStatus()); }, "252"},
        {"states of closed",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetStatesOfStatus(0xFC, c); }); },
         "1: 3"},
        {"end moment of status 251",
         [](FSM& m) {
             // The three outputs start at values other than the expected 0, 22 and 0, so the row
             // fails if the lookup leaves one of them unwritten.
             uint16_t byName = 1;
             uint8_t code = 0;
             int32_t isState = 9;
             m.GetStatusEndMoment(0xFB, byName, code, isState);
             return Moment(code, isState, byName);
         },
         "code 22, state 0, by name 0"},
        {"start moment of status 252",
         [](FSM& m) {
             // Seeded like the row before, since here too each output has to be written.
             uint16_t byName = 1;
             uint8_t code = 0;
             int32_t isState = 9;
             m.GetStatusStartMoment(0xFC, byName, code, isState);
             return Moment(code, isState, byName);
         },
         "code 21, state 0, by name 0"},
        // Relations: the start state is listed though it has no entry.
        {"states of act 21",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetStatesOfAct(21, c); }); },
         "3: 1 2 3"},
        {"states of act 22",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetStatesOfAct(22, c); }); }, "1: 2"},
        {"acts into 2, each once",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetActsIntoState(2, c); }); },
         "1: 21"},
        {"acts into start state",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetActsIntoState(1, c); }); },
         "0: null"},
        {"acts of state 2",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetPlainActsOfState(2, c); }); },
         "2: 21 22"},
        {"marked acts of state 2",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetMarkedActsOfState(2, c); }); },
         "0: null"},
        {"acts of kind 2",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetActsOfKind(2, c); }); },
         "0: null"},
        {"target of act 21", [](FSM& m) { return N(m.GetTargetState(21)); }, "2"},
        {"target of act 22", [](FSM& m) { return N(m.GetTargetState(22)); }, "3"},
        {"principal states",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetPrincipalStates(c); }); },
         "2: 2 3"},
        {"automatic acts",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetAutoActs(c); }); }, "1: 22"},
        {"next automatic act of state 2", [](FSM& m) { return N(m.GetNextAutoAct(2)); }, "22"},
        {"next automatic act of state 3", [](FSM& m) { return N(m.GetNextAutoAct(3)); }, "0"},
        {"script act A of state 2", [](FSM& m) { return N(m.GetStateScriptActA(2)); }, "21"},
        {"script act B of state 3", [](FSM& m) { return N(m.GetStateScriptActB(3)); }, "0"},
        {"groups are the acts",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetActsOfGroup(22, c); }); },
         "1: 22"},
        {"relations of key 0",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetRelations(0, c); }); }, "1: 1"},
        {"relations of key 3",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetRelations(3, c); }); }, "0: null"},
        {"related states of kind 2",
         [](FSM& m) { return List([&](uint16_t& c) { return m.GetRelatedStates(2, c); }); },
         "0: null"},
        // The walks: each "next" row starts its walk itself.
        {"first relation of key 0", [](FSM& m) { return N(m.FirstRelation(0)); }, "1"},
        {"next relation of key 0",
         [](FSM& m) {
             // NextRelation goes on from where FirstRelation stopped. Starting the walk here keeps
             // the row independent of its neighbours; key 0 has the single relation 1, so the next
             // one is 0.
             m.FirstRelation(0);
             return N(m.NextRelation(0));
         },
         "0"},
        {"first relation of key 1", [](FSM& m) { return N(m.FirstRelation(1)); }, "0"},
        {"first relation text", [](FSM& m) { return Str(m.FirstRelationText(0, 2)); }, "FSM"},
        {"next relation text",
         [](FSM& m) {
             // The text walk needs the same start, and ends with null where the code walk ends
             // with 0.
             m.FirstRelationText(0, 2);
             return Str(m.NextRelationText(0, 2));
         },
         "(null)"},
        // Flags and tests.
        {"act 21 marked", [](FSM& m) { return N(m.IsActMarked(21)); }, "0"},
        {"unknown act 99 marked", [](FSM& m) { return N(m.IsActMarked(99)); }, "1"},
        {"marked text of no moment", [](FSM& m) { return N(m.IsMarkedText("nothing", 0)); }, "1"},
        {"marked text of an act", [](FSM& m) { return N(m.IsMarkedText("In", 2)); }, "0"},
        {"act 21 allowed in state 1", [](FSM& m) { return N(m.IsActAllowed(1, 21)); }, "1"},
        {"act 22 allowed in state 2", [](FSM& m) { return N(m.IsActAllowed(2, 22)); }, "1"},
        {"act 22 allowed in state 3", [](FSM& m) { return N(m.IsActAllowed(3, 22)); }, "0"},
        {"act 22 leads to a final state", [](FSM& m) { return N(m.ActLeadsToFinal(22)); }, "1"},
        {"act 21 leads to a final state", [](FSM& m) { return N(m.ActLeadsToFinal(21)); }, "0"},
        {"state 3 final", [](FSM& m) { return N(m.IsFinalState(3)); }, "1"},
        {"moment act 22 final", [](FSM& m) { return N(m.IsFinalMoment(0, 22)); }, "1"},
        {"moment state 2 final", [](FSM& m) { return N(m.IsFinalMoment(1, 2)); }, "0"},
        {"flag B of act 21", [](FSM& m) { return N(m.IsActFlagB(21)); }, "1"},
        {"flag C of act 22", [](FSM& m) { return N(m.IsActFlagC(22)); }, "0"},
        {"flag D of act 21", [](FSM& m) { return N(m.IsActFlagD(21)); }, "1"},
        {"flag E2 of act 22", [](FSM& m) { return N(m.IsActFlagE2(22)); }, "1"},
        {"flag E of act 7", [](FSM& m) { return N(m.IsActFlagE(7)); }, "0"},
        {"closed flag of state 3", [](FSM& m) { return N(m.IsStateFlagE(3)); }, "1"},
        {"closed flag of state 2", [](FSM& m) { return N(m.IsStateFlagE(2)); }, "0"},
        {"5 is an act code", [](FSM& m) { return N(m.IsActCode(5)); }, "1"},
        {"0 is an act code", [](FSM& m) { return N(m.IsActCode(0)); }, "0"},
        {"test C of 1", [](FSM& m) { return N(m.TestCodeC(1)); }, "1"},
        {"test C of 2", [](FSM& m) { return N(m.TestCodeC(2)); }, "0"},
        {"state 0 stable", [](FSM& m) { return N(m.IsStableState(0)); }, "0"},
        {"test A of 5", [](FSM& m) { return N(m.TestCodeA(5)); }, "0"},
        {"category of act 21", [](FSM& m) { return N(m.GetActCategory(21)); }, "4"},
        {"act 21 selectable", [](FSM& m) { return N(m.IsActSelectable(21)); }, "0"},
        // The workflow-only parts answer nothing.
        {"schedule count", [](FSM& m) { return N(m.GetScheduleCount()); }, "0"},
        {"option count", [](FSM& m) { return N(m.GetOptionCount()); }, "0"},
        {"option 0x20 set", [](FSM& m) { return N(m.IsOptionSet(0x20)); }, "1"},
        {"first schedule text", [](FSM& m) { return Str(m.FirstScheduleText(1)); }, "(null)"},
        {"protocol count", [](FSM& m) { return N(m.GetProtocolCount()); }, "0"},
        {"code index of 1000",
         [](FSM& m) {
             // Starts at a value that is not the answer. This row looks at the returned index and
             // the next one at kind, because a row can return just one text.
             int32_t kind = 5;
             return N(m.GetCodeIndex(1000, kind));
         },
         "0"},
        {"kind the code index of 1000 answers",
         [](FSM& m) {
             int32_t kind = 5;
             // Called for its effect on kind, which must go from 5 to 0; the returned index is
             // covered by the row above.
             m.GetCodeIndex(1000, kind);
             return N(kind);
         },
         "0"},
        {"id of act 0", [](FSM& m) { return N(m.GetActId(0)); }, "0"},
        {"code of id 21", [](FSM& m) { return N(m.GetCodeOfId(21, 0)); }, "0"},
        {"status index of 251", [](FSM& m) { return N(m.GetStatusIndex(0xFB)); }, "0"},
        {"conversion", [](FSM& m) { return N(m.ConvertCode2(m, 77)); }, "77"},
    };
    // Shared by all rows, so a walk begun in one row leaves its position behind for the next.
    FSM machine;
    // Uses EXPECT so that one wrong answer does not hide the rows after it; the row's name is
    // printed with the failure.
    for (const Case& c : cases) EXPECT_EQ(c.ask(machine), c.expected) << c.what;
}

// Walks acts, states and statuses past their last entry. The machine remembers the position
// between calls, so the order of the lines below matters.
TEST(BuiltInMachine, EnumerationPastTheEndStays) {
    FSM m;
    EXPECT_EQ(std::string(m.FirstActText(1)), "S_IN");
    EXPECT_EQ(std::string(m.NextActText(1)), "S_OUT");
    EXPECT_EQ(m.NextActText(1), nullptr);
    EXPECT_EQ(m.NextActText(1), nullptr);  // the cursor stayed at the end
    // Texts and codes are read through the same position: after the text walk has run out, the
    // code walk is at its end too.
    EXPECT_EQ(m.NextAct(), 0);
    // A kind that has no text still moves the cursor on.
    EXPECT_EQ(m.FirstActText(7), nullptr);
    // The failed text lookup had already put the position on act 21, so the next act is 22.
    EXPECT_EQ(m.NextAct(), 22);
    // Act groups share the act cursor.
    EXPECT_EQ(m.FirstActGroup(), 21);
    // FirstActGroup answered 21 and left the position there, so NextAct goes on to 22 instead of
    // starting over.
    EXPECT_EQ(m.NextAct(), 22);
    // The walk begins at state 2; the start state 1 is not part of it.
    EXPECT_EQ(m.FirstState(), 2);
    EXPECT_EQ(m.NextState(), 3);
    EXPECT_EQ(m.NextState(), 0);
    EXPECT_EQ(std::string(m.FirstStatusText(2)), "Underway");
    // The kind belongs to the call and not to the walk: the first text was asked for as kind 2,
    // this one as kind 3, and the walk still moves from status 251 to 252.
    EXPECT_EQ(std::string(m.NextStatusText(3)), "Done");
    EXPECT_EQ(m.NextStatusText(3), nullptr);
    // The text walk has used up the statuses, so asking for a code gives 0.
    EXPECT_EQ(m.NextStatus(), 0);
}

// Text lists end with a null entry, while code and flag lists come with a count.
TEST(BuiltInMachine, ListsAndTheWalk) {
    FSM m;
    TextList marked = m.GetMarkedActTexts(1);
    ASSERT_TRUE(marked);
    // With no marked acts the list still exists and holds just its terminator, unlike the code
    // lists above, where no marked acts means a null list and a count of 0.
    EXPECT_EQ(marked[0], nullptr);
    TextList members = m.GetStatusMemberTexts(0xFC, 1);
    // State 3 is the one state of status 252, and the member listed is act 22, which leads into
    // it.
    EXPECT_EQ(std::string(members[0]), "S_OUT");
    EXPECT_EQ(members[1], nullptr);
    members = m.GetStatusMemberTextsAlt(0xFB, 3);
    EXPECT_EQ(std::string(members[0]), "S:In");

    CodeList codes;
    FlagList flags;
    uint16_t count = 0;
    // Fills two parallel lists: a flag of 1 goes with a state and 0 with an act. The result reads
    // as pairs of a state and the act leading into it, 2 with 21 and then 3 with 22, and ends at
    // the act asked for.
    m.GetWalkSequence(22, codes, flags, count);
    // Must hold before the loop, which reads four entries from both lists.
    ASSERT_EQ(count, 4);
    const int expectedCodes[] = {2, 21, 3, 22}, expectedFlags[] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(codes[i], expectedCodes[i]);
        EXPECT_EQ(flags[i], expectedFlags[i]);
    }
    // The count gets a wrong value and both lists still hold the walk, so the checks below show
    // that GetSystemActs resets all three when there is nothing to list.
    count = 9;
    m.GetSystemActs(codes, flags, count);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(codes);
    EXPECT_FALSE(flags);

    // The built-in machine never moves.
    EXPECT_EQ(m.GetCurrentState(), 0);
    // Answers 0 even though act 22 is allowed in state 2: the current state is 0, and it stays 0
    // afterwards.
    EXPECT_EQ(m.Fire(22), 0);
    EXPECT_EQ(m.GetCurrentState(), 0);
    EXPECT_EQ(m.CheckMoment(21, 1, 3), 0);
    // The moment comes back unchanged.
    EXPECT_EQ(m.MapMoment(9, 4), 9);
    EXPECT_EQ(m.GetCurrentChoices(21, count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(m.GetVariant(), 1);
    m.SetVariant(7);
    EXPECT_EQ(m.GetVariant(), 7);
    // Has no effect on the type, unlike SetVariant above, whose value is kept and read back.
    m.SetType(2);
    EXPECT_EQ(m.GetType(), 0);
}
