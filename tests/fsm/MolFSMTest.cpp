// The state machine of a process component, built from the methods and
// events of an interface made from a hand-written descriptor.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fsm/MolFSM.h"
#include "fsm/MolInterface.h"

namespace {

// Checks how a component's state machine turns typed methods and events into act codes, and how
// its state, status and search queries answer. MakeInterface puts lists of Member into a
// descriptor, builds an interface over it and returns both in a Component; the tests then build a
// MolFSM on that interface and query it. Some answers need the act to be in the table, as FindAct
// does, while others, such as GetTargetState, follow from the code's template and also work for
// codes the table lacks. First and Next calls move a cursor kept in the machine, so their order
// matters. Lists are copied into vectors by Codes and Texts before they are compared.
struct Member {
    const char* name;
    int32_t type;
};

// An interface without a library over a descriptor of the test's own.
struct Component {
    // Declared before the interface, so it is destroyed after it and the address given to the
    // constructor stays valid for the interface's whole life.
    MoleculeDescriptor descriptor{};
    std::unique_ptr<MolInterface> molInterface;
    MolInterface* get() const { return molInterface.get(); }
};

// The names are borrowed, not copied: each entry keeps the caller's char pointer, so the strings
// behind the Member lists must live at least until this returns.
std::unique_ptr<Component> MakeInterface(const std::vector<Member>& methods,
                                         const std::vector<Member>& events) {
    std::vector<MoleculeMethodEntry> m, e;
    for (const Member& x : methods) m.push_back({x.name, x.type, 0, nullptr});
    for (const Member& x : events) e.push_back({x.name, x.type, 0, nullptr});
    // Stands in for an empty list, so that the descriptor's array pointers are never null, even
    // with a count of 0. It is static because the descriptor still points at it after the return.
    static const MoleculeMethodEntry kNone = {"", 0, 0, nullptr};
    // Kept on the heap so that the descriptor's address does not change when the result is handed
    // to the caller.
    auto c = std::make_unique<Component>();
    MoleculeDescriptor& d = c->descriptor;
    d.name = "Component";
    d.shortName = "Comp";
    d.title = "Component";
    d.text = "";
    d.methodCount = static_cast<uint16_t>(m.size());
    d.eventCount = static_cast<uint16_t>(e.size());
    // The member arrays are read during construction only.
    d.methods = m.empty() ? &kNone : m.data();
    d.events = e.empty() ? &kNone : e.data();
    c->molInterface = std::make_unique<MolInterface>(&d, "", nullptr, nullptr, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, 0, nullptr);
    // m and e die at the return. Pointing the arrays at kNone and zeroing the counts leaves no
    // pointer to freed entries in the descriptor that lives on.
    d.methods = d.events = &kNone;
    d.methodCount = d.eventCount = 0;
    return c;
}

// The length comes from the count alone, so a null list is fine as long as the count is 0, which
// is what GetActs gives for an empty component.
std::vector<int> Codes(const CodeList& list, uint16_t count) {
    std::vector<int> codes;
    for (uint16_t i = 0; i < count; ++i) codes.push_back(list[i]);
    return codes;
}

// Text lists carry no count and end at a null entry; a null list gives an empty vector.
std::vector<std::string> Texts(const TextList& list) {
    std::vector<std::string> texts;
    for (size_t i = 0; list && list[i] != nullptr; ++i) texts.push_back(list[i]);
    return texts;
}

// Has to be a macro: the argument is pasted into the lambda, where its n names the local count.
// The call fills n first and only then is the list copied, so each use must pass the count as n.
#define LIST(call)          \
    [&] {                   \
        uint16_t n = 0;     \
        CodeList l = call;  \
        return Codes(l, n); \
    }()

// Methods of every type 0..5 (two of type 1) and two events.
class MolFSMTest : public ::testing::Test {
protected:
    // The types are deliberately mixed, with Zero between Start and Restart and Four before Poll,
    // to show that numbering counts only members of the same type.
    void SetUp() override {
        m_interface = MakeInterface({{"Start", 1},
                                     {"Zero", 0},
                                     {"Restart", 1},
                                     {"Cancel", 2},
                                     {"Four", 4},
                                     {"Poll", 3},
                                     {"Five", 5}},
                                    {{"Done", 1}, {"Note", 2}});
        m_fsm = std::make_unique<MolFSM>(m_interface->get());
    }
    // Declared before m_fsm because members are destroyed in reverse order: the machine goes
    // first, and the interface whose raw pointer it was given outlives it.
    std::unique_ptr<Component> m_interface;
    std::unique_ptr<MolFSM> m_fsm;
};

TEST_F(MolFSMTest, ActsFollowTheTemplatesInMemberOrder) {
    // One act as the queries should report it. kind is 1 for a method and 2 for an event; a is
    // compared with IsActMarked, b to d with flags B to D, and e with both IsActFlagE and
    // IsActFlagE2.
    struct Row {
        int code;
        const char* text;
        int kind, a, b, c, d, e;
    };
    // A code is the template's base plus the position among members of that type. Restart is the
    // third method declared but the second of type 1, so it gets 40 + 1 = 41. The rows are also in
    // the order in which the machine walks its acts.
    const Row rows[] = {
        {40, "Start", 1, 0, 1, 1, 1, 1},  {41, "Restart", 1, 0, 1, 1, 1, 1},
        {60, "Cancel", 1, 1, 0, 0, 0, 1}, {80, "Poll", 1, 0, 0, 0, 0, 0},
        {100, "Done", 2, 0, 0, 0, 1, 0},  {120, "Note", 2, 0, 0, 0, 0, 0},
    };
    MolFSM& m = *m_fsm;
    EXPECT_STREQ(m.GetRuntimeClass()->ClassName(), "MolFSM");
    ASSERT_EQ(m.GetActCount(), 6);
    EXPECT_EQ(LIST(m.GetActs(n)), (std::vector<int>{40, 41, 60, 80, 100, 120}));
    // Codes and texts share one cursor.
    uint8_t act = m.FirstAct();
    for (const Row& r : rows) {
        EXPECT_EQ(act, r.code);
        act = m.NextAct();
    }
    // The sixth NextAct has run past the last act; 0 marks the end of the codes, as null does for
    // the texts below.
    EXPECT_EQ(act, 0);
    // Starting again with a First call puts the shared cursor back at the first act. The kinds 2
    // and 3 differ on purpose, since an act has the same text under each kind tried.
    const char* text = m.FirstActText(2);
    for (const Row& r : rows) {
        EXPECT_STREQ(text, r.text);
        text = m.NextActText(3);
    }
    EXPECT_EQ(text, nullptr);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        for (int kind : {0, 1, 2, 3, 7}) EXPECT_STREQ(m.GetActText(r.code, kind), r.text);
        EXPECT_EQ(m.FindAct(r.text, 3), r.code);
        EXPECT_EQ(m.IsActMarked(r.code), r.a);
        EXPECT_EQ(m.IsActFlagB(r.code), r.b);
        EXPECT_EQ(m.IsActFlagC(r.code), r.c);
        EXPECT_EQ(m.IsActFlagD(r.code), r.d);
        EXPECT_EQ(m.IsActFlagE(r.code), r.e);
        EXPECT_EQ(m.IsActFlagE2(r.code), r.e);
        // With a first argument of 0 a method's act maps to 0 and an event's to 1. With 1 the same
        // codes give kNoMomentKind.
        EXPECT_EQ(m.MapMoment(0, r.code), r.kind == 1 ? 0 : 1);
        EXPECT_EQ(m.MapMoment(1, r.code), MolFSM::kNoMomentKind);
    }

    // Members whose type has no template are not acts.
    for (const char* name : {"Zero", "Four", "Five"}) EXPECT_EQ(m.FindAct(name, 1), 0) << name;
    EXPECT_EQ(m.FindAct("start", 1), 0);  // case counts
    // 42 lies in the range of template 40, but only 40 and 41 are in the table, so these queries
    // treat it as unknown. Their defaults differ: an unknown act counts as marked, yet has flag E
    // clear.
    EXPECT_EQ(m.GetActText(42, 1), nullptr);
    EXPECT_EQ(m.IsActMarked(42), 1);
    EXPECT_EQ(m.IsActFlagE(42), 0);
    EXPECT_EQ(m.MapMoment(0, 42), MolFSM::kNoMomentKind);
    EXPECT_EQ(Texts(m.GetMarkedActTexts(1)), (std::vector<std::string>{"Cancel"}));
    // The interface's own machine is built the same way.
    ASSERT_NE(m_interface->get()->GetFSM(), nullptr);
    EXPECT_EQ(m_interface->get()->GetFSM()->FindAct("Note", 1), 120);
}

TEST_F(MolFSMTest, TargetStatesAndAllowedActsGoByTemplateCode) {
    struct Target {
        int act, state;
    };
    // Codes the table does not hold still name their template.
    for (Target t : {Target{40, 2},
                     {41, 2},
                     {61, 4},
                     {60, 4},
                     {85, 2},
                     {101, 3},
                     {120, 2},
                     {140, 2},
                     {0, 0},
                     {20, 0},
                     {21, 0},
                     {160, 0},
                     {255, 0}}) {
        // Templates are 20 codes wide, so 61 falls in 60..79 and gives 4, and 101 falls in
        // 100..119 and gives 3. Template 140 answers although this component has no act there;
        // codes below 40 or from 160 up give 0.
        EXPECT_EQ(m_fsm->GetTargetState(t.act), t.state) << t.act;
    }
    struct Allowed {
        int state, act, allowed;
    };
    // Whether an act is allowed depends on the state together with the template: 145 passes in
    // state 2 through template 140, while 100 is allowed in 2 but refused in 1, 3 and 4. States 0
    // and 5 have no transitions, so even 40 is refused.
    for (Allowed a : {Allowed{1, 40, 1},
                      {1, 60, 0},
                      {1, 80, 0},
                      {1, 100, 0},
                      {2, 40, 1},
                      {2, 61, 1},
                      {2, 100, 1},
                      {2, 145, 1},
                      {3, 40, 1},
                      {3, 60, 0},
                      {3, 100, 0},
                      {3, 120, 1},
                      {4, 40, 1},
                      {4, 60, 0},
                      {4, 100, 0},
                      {4, 80, 1},
                      {5, 40, 0},
                      {0, 40, 0}}) {
        EXPECT_EQ(m_fsm->IsActAllowed(a.state, a.act), a.allowed) << a.state << "/" << a.act;
    }
    // The reverse question to IsActAllowed, again by template: 41 answers for 40. State 1 appears
    // here as an origin although GetStates does not list it.
    EXPECT_EQ(LIST(m_fsm->GetStatesOfAct(41, n)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(LIST(m_fsm->GetStatesOfAct(120, n)), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(LIST(m_fsm->GetStatesOfAct(100, n)), (std::vector<int>{2}));
    EXPECT_TRUE(LIST(m_fsm->GetStatesOfAct(20, n)).empty());
}

TEST_F(MolFSMTest, ActsOfAndIntoStates) {
    MolFSM& m = *m_fsm;
    // plain and marked split the acts allowed in a state by IsActMarked, leaving holds those that
    // change the state, and into those that arrive from another one.
    struct Row {
        int state;
        std::vector<int> plain, marked, leaving, into;
    };
    const Row rows[] = {
        // From 2: templates 40, 60 (marked), 80, 100, 120, 140 in transition order.
        {2, {40, 41, 80, 100, 120}, {60}, {60, 100}, {40, 41}},
        // From 3: 40, 80, 140, 120; only 40 leaves the state.
        {3, {40, 41, 80, 120}, {}, {40, 41}, {}},
        {4, {40, 41, 80, 120}, {}, {40, 41}, {60}},
        {1, {40, 41}, {}, {40, 41}, {}},
        {9, {}, {}, {}, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.state);
        EXPECT_EQ(LIST(m.GetPlainActsOfState(r.state, n)), r.plain);
        EXPECT_EQ(LIST(m.GetMarkedActsOfState(r.state, n)), r.marked);
        // In state 2, only 60 (to 4) and 100 (to 3) leave; 40, 41, 80 and 120 are allowed there
        // but keep the state at 2.
        EXPECT_EQ(LIST(m.GetActsOfState(r.state, n)), r.leaving);
        // Not the plain inverse of GetTargetState: template 100 has target 3, yet the list for
        // state 3 is empty.
        EXPECT_EQ(LIST(m.GetActsIntoState(r.state, n)), r.into);
    }

    // First, automatic and script acts of the states, by template code.
    EXPECT_EQ(m.GetStateFirstAct(2), 40);
    // The first act is one that arrives at the state, not one available in it: 100 has target 3
    // but is not allowed in 3.
    EXPECT_EQ(m.GetStateFirstAct(3), 100);
    EXPECT_EQ(m.GetStateFirstAct(4), 0);
    EXPECT_EQ(m.GetStateAutoAct(2), 100);
    EXPECT_EQ(m.GetNextAutoAct(2), 100);
    EXPECT_EQ(m.GetStateAutoAct(3), 0);
    // The script act follows the first act when that has flag C. For state 2 that is 40, whose
    // flag C is set.
    EXPECT_EQ(m.GetStateScriptActA(2), 40);
    EXPECT_EQ(m.GetStateScriptActB(2), 40);
    EXPECT_EQ(m.GetStateScriptActA(3), 0);  // no flag C
    EXPECT_EQ(LIST(m.GetAutoActs(n)), (std::vector<int>{100}));

    // The walk: each state, then the acts that lead into it.
    CodeList codes;
    FlagList flags;
    uint16_t count = 0;
    // codes and flags are parallel arrays, with count covering states and acts together. A flag of
    // 1 means the code is a state, 0 an act leading into the state before it: 2 is followed by 40
    // and 41, 3 by none, 4 by 60, which makes 3 + 3 = 6 entries.
    m.GetWalkSequence(77, codes, flags, count);
    ASSERT_EQ(count, 6);
    const int wantCodes[] = {2, 40, 41, 3, 4, 60};
    const int wantFlags[] = {1, 0, 0, 1, 1, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(codes[i], wantCodes[i]) << i;
        EXPECT_EQ(flags[i], wantFlags[i]) << i;
    }
}

TEST_F(MolFSMTest, StatesStatusesAndTheirSearch) {
    MolFSM& m = *m_fsm;
    EXPECT_EQ(m.GetStateCount(), 3);
    EXPECT_EQ(LIST(m.GetStates(n)), (std::vector<int>{2, 3, 4}));
    // State 4, the marked one, is left out here.
    EXPECT_EQ(LIST(m.GetPrincipalStates(n)), (std::vector<int>{2, 3}));
    EXPECT_EQ(m.FirstState(), 2);
    EXPECT_EQ(m.NextState(), 3);
    EXPECT_EQ(m.NextState(), 4);
    // Asking again after the end keeps answering 0; the cursor does not wrap round to the first
    // state.
    EXPECT_EQ(m.NextState(), 0);
    EXPECT_EQ(m.NextState(), 0);
    // An unknown kind answers null but still advances.
    EXPECT_STREQ(m.FirstStateText(1), "UNDERWAY");
    // This call consumed state 3, so the next text belongs to state 4. Null can therefore mean an
    // unknown kind as well as the end of the walk.
    EXPECT_EQ(m.NextStateText(9), nullptr);
    EXPECT_STREQ(m.NextStateText(2), "Canceled");
    EXPECT_EQ(m.NextStateText(1), nullptr);

    struct StateRow {
        int code, status;
        const char* name;
        const char* label;
        int marked, final, flagE;
    };
    // Two states share status 0xFC but differ otherwise: 3 is final and not marked, 4 is marked
    // and not final. Flag E is set for both.
    for (StateRow s : {StateRow{2, 0xFB, "UNDERWAY", "Underway", 0, 0, 0},
                       {3, 0xFC, "CLOSED", "Closed", 0, 1, 1},
                       {4, 0xFC, "CANCELED", "Canceled", 1, 0, 1}}) {
        SCOPED_TRACE(s.code);
        EXPECT_EQ(m.GetStatusOfState(s.code), s.status);
        EXPECT_STREQ(m.GetStateText(s.code, 1), s.name);
        EXPECT_STREQ(m.GetStateText(s.code, 2), s.label);
        EXPECT_STREQ(m.GetStateText(s.code, 3), s.label);  // from the string table
        EXPECT_EQ(m.GetStateText(s.code, 4), nullptr);
        EXPECT_EQ(m.IsStateMarked(s.code), s.marked);
        EXPECT_EQ(m.IsFinalState(s.code), s.final);
        EXPECT_EQ(m.IsFinalMoment(1, s.code), s.final);
        EXPECT_EQ(m.IsStateFlagE(s.code), s.flagE);
    }
    // State 1 is an origin of transitions but not in the state table, so it has no status or text
    // and, like an unknown act, counts as marked.
    EXPECT_EQ(m.GetStatusOfState(1), 0);
    EXPECT_EQ(m.GetStateText(1, 1), nullptr);
    EXPECT_EQ(m.IsStateMarked(1), 1);
    EXPECT_EQ(m.IsFinalState(9), 0);

    struct Find {
        const char* text;
        int kind, state;
    };
    // Kind 1 finds a name ("UNDERWAY") as well as a label ("Canceled"), while kinds 2 and 3 find
    // the label and refuse the name. Case counts, so "closed" finds nothing.
    for (Find f : {Find{"Underway", 2, 2},
                   {"UNDERWAY", 1, 2},
                   {"UNDERWAY", 2, 0},
                   {"UNDERWAY", 3, 0},
                   {"Underway", 3, 2},
                   {"Canceled", 1, 4},
                   {"CANCELED", 0, 4},
                   {"closed", 2, 0},
                   {"", 1, 0}}) {
        EXPECT_EQ(m.FindState(f.text, f.kind), f.state) << f.text << " " << f.kind;
    }
    EXPECT_EQ(m.FindState(nullptr, 1), 0);
    // A text no act or state has counts as marked.
    EXPECT_EQ(m.IsMarkedText("Cancel", 1), 1);
    EXPECT_EQ(m.IsMarkedText("Start", 1), 0);
    EXPECT_EQ(m.IsMarkedText("UNDERWAY", 1), 0);
    EXPECT_EQ(m.IsMarkedText("nothing", 1), 1);

    // Three states make two statuses, since 3 and 4 both belong to 0xFC.
    EXPECT_EQ(m.GetStatusCount(), 2);
    EXPECT_EQ(LIST(m.GetStatuses(n)), (std::vector<int>{0xFB, 0xFC}));
    EXPECT_EQ(LIST(m.GetStatesOfStatus(0xFB, n)), (std::vector<int>{2}));
    EXPECT_EQ(LIST(m.GetStatesOfStatus(0xFC, n)), (std::vector<int>{3, 4}));
    EXPECT_EQ(m.FirstStatus(), 0xFB);
    EXPECT_EQ(m.NextStatus(), 0xFC);
    EXPECT_EQ(m.NextStatus(), 0);
    // As with states, a kind that has no text still moves the cursor on, so the next call names
    // the second status.
    EXPECT_EQ(m.FirstStatusText(0), nullptr);
    EXPECT_STREQ(m.NextStatusText(1), "CLOSED");
    EXPECT_STREQ(m.GetStatusText(0xFC, 3), "Closed");
    EXPECT_EQ(m.GetStatusText(0xFD, 1), nullptr);
    // Whatever the kind, names and labels are all tried.
    EXPECT_EQ(m.FindStatus("Closed", 1), 0xFC);
    EXPECT_EQ(m.FindStatus("UNDERWAY", 3), 0xFB);
    // "Canceled" labels state 4, which belongs to 0xFC, but the status itself goes by the texts of
    // state 3, so a status search does not find it.
    EXPECT_EQ(m.FindStatus("Canceled", 0), 0);
    EXPECT_EQ(m.GetPreparationStatus(), 0xFB);
    EXPECT_EQ(m.GetAcceptanceStatus(), 0xFB);
    EXPECT_EQ(m.GetClosedStatus(), 0xFC);
}

TEST_F(MolFSMTest, StatusMomentsAndMemberTexts) {
    MolFSM& m = *m_fsm;
    // The outputs start with values other than the expected ones, so a call that left them
    // untouched would fail.
    uint16_t byName = 1;
    uint8_t code = 0;
    int32_t isState = 1;
    m.GetStatusEndMoment(0xFC, byName, code, isState);
    EXPECT_EQ(code, 100);
    EXPECT_EQ(byName, 0);
    EXPECT_EQ(isState, 0);
    byName = 1;
    m.GetStatusStartMoment(0xFB, byName, code, isState);
    EXPECT_EQ(code, 40);
    EXPECT_EQ(byName, 0);

    // No event template belongs to the protocol (flag E), so no status has
    // member texts at a link's origin; at the target the type-1 methods do.
    EXPECT_TRUE(Texts(m.GetStatusMemberTexts(0xFB, 1)).empty());
    EXPECT_EQ(Texts(m.GetStatusMemberTextsAlt(0xFC, 3)),
              (std::vector<std::string>{"Start", "Restart"}));
    EXPECT_EQ(m.FindStatusOfAct(100), 0);
    // 41 belongs to template 40, whose target is state 2 with status 0xFB. Unlike GetTargetState,
    // this needs the act to be in the table: 42 gives 0 below.
    EXPECT_EQ(m.FindStatusOfActAlt(41), 0xFB);
    EXPECT_EQ(m.FindStatusOfActAlt(60), 0);
    EXPECT_EQ(m.FindStatusOfActAlt(42), 0);
    EXPECT_EQ(m.FindStatusOfActTextAlt("Restart", 1), 0xFB);
    // Start leads to state 2, which is not final. Done does have the final state 3 as its target,
    // so there it is flag E that decides.
    EXPECT_EQ(m.ActLeadsToFinal(40), 0);
    EXPECT_EQ(m.ActLeadsToFinal(100), 0);  // no flag E
    EXPECT_EQ(m.CheckMoment(40, 0, 100), 0);
}

TEST(MolFSMEdgeTest, EmptyComponentAndNullInterface) {
    auto empty = MakeInterface({}, {});
    // The cast gives both list elements the same type; a bare nullptr beside a pointer would stop
    // the list's type from being deduced.
    for (MolInterface* iface : {empty->get(), static_cast<MolInterface*>(nullptr)}) {
        MolFSM m(iface);
        EXPECT_EQ(m.GetActCount(), 0);
        EXPECT_EQ(m.FirstAct(), 0);
        EXPECT_EQ(m.FirstActText(1), nullptr);
        uint16_t n = 5;
        EXPECT_EQ(m.GetActs(n), nullptr);
        EXPECT_EQ(n, 0);
        uint16_t byName = 1;
        uint8_t code = 9;
        int32_t isState = 1;
        m.GetStatusEndMoment(0xFB, byName, code, isState);
        EXPECT_EQ(code, 0);
        code = 9;
        m.GetStatusStartMoment(0xFB, byName, code, isState);
        EXPECT_EQ(code, 0);
        EXPECT_EQ(m.GetStateFirstAct(2), 0);
        // Targets and states come from the fixed templates, so they are there without any member.
        // The walk below likewise holds the three states 2, 3 and 4 and no acts.
        EXPECT_EQ(m.GetTargetState(101), 3);
        CodeList codes;
        FlagList flags;
        uint16_t count = 0;
        m.GetWalkSequence(0, codes, flags, count);
        ASSERT_EQ(count, 3);
        EXPECT_EQ(codes[2], 4);
        EXPECT_EQ(flags[2], 1);
    }
}

TEST(MolFSMEdgeTest, ATypeHoldsTwentyMembers) {
    std::vector<std::string> names;
    for (int i = 0; i < 22; ++i) names.push_back("M" + std::to_string(i));
    std::vector<Member> methods;
    // Runs only after names is complete: growing that vector moves its strings, which could leave
    // earlier c_str pointers dangling.
    for (const std::string& name : names) methods.push_back({name.c_str(), 1});
    methods.push_back({"Cancel", 2});
    auto iface = MakeInterface(methods, {{"Done", 1}});
    MolFSM m(iface->get());
    // The 21st and 22nd type-1 methods would take 60 and 61, the codes of
    // the cancelling template.
    EXPECT_EQ(m.GetActCount(), 22);
    // M19 is the twentieth method of type 1 and takes the last code of its template, 40 + 19 = 59.
    // With Cancel and Done that makes 20 + 1 + 1 = 22 acts.
    EXPECT_EQ(m.FindAct("M19", 1), 59);
    EXPECT_EQ(m.FindAct("M20", 1), 0);
    EXPECT_EQ(m.FindAct("M21", 1), 0);
    EXPECT_EQ(m.FindAct("Cancel", 1), 60);
    // 60 still means Cancel alone, so it keeps its target 4 and its place among the marked acts.
    EXPECT_EQ(m.GetTargetState(60), 4);
    EXPECT_EQ(LIST(m.GetMarkedActsOfState(2, n)), (std::vector<int>{60}));
}

}  // namespace
