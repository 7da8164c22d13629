// The script engine against the code the program generates and the probes
// the script bridge makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ScriptHost.h"
#include "krl/Krl.h"

namespace {

using krltest::Component;
using krltest::HostMessage;
using krltest::Item;
using krltest::Kind;
using krltest::Process;
using krltest::ScriptHost;

// The process shared by the tests: three workflows, a component and two rendezvous. It is built on
// the first call and lives until the program ends, so the pointers handed to the hosts stay valid;
// being const, it cannot be changed by one test for another.
const Process& Sample() {
    static const Process p = [] {
        Process p;
        p.dataItems = {{"Total", 131}, {"Reference", 4}, {"Archive", 131}, {"Approver", 0}};
        p.roles = {"Anyone", "Manager"};
        // The three workflows differ in name alone. Their acts and states share no word, which
        // lets a test pass a name from the wrong list, such as Agree where a state is expected.
        auto wf = [](std::string name) {
            Component c{std::move(name),
                        Kind::Workflow,
                        {{"Amount", 131}, {"Note", 4}, {"Due", 133}, {"Owner", 0}},
                        {},
                        {"Request", "Agree", "Decline", "Report"},
                        {"Initial", "Negotiation", "Performance", "Completed"}};
            return c;
        };
        p.components.push_back(wf("Wf0"));
        p.components.push_back(wf("Wf1"));
        p.components.push_back(wf("Wf2"));
        // Code carries a third value, true, which Level and Reviewer leave out;
        // RegistrationFlagsDecideWhatExists counts on an assignment to Comp1.Code being refused in
        // both contexts.
        p.components.push_back({"Comp1",
                                Kind::Component,
                                {{"Level", 131}, {"Code", 4, true}, {"Reviewer", 0}},
                                {"Review", "Send"},
                                {},
                                {}});
        p.components.push_back({"R1", Kind::Rendezvous, {}, {}, {"In", "Out"}, {"S_IN", "S_OUT"}});
        p.components.push_back({"R2", Kind::Rendezvous, {}, {}, {"In", "Out"}, {"S_IN", "S_OUT"}});
        return p;
    }();
    return p;
}

// Streamed into assertions, so it is built only when one fails, after the compile it explains.
// Missing procedures are listed apart because they produce no message of their own.
std::string Dump(const ScriptHost& h) {
    std::string s;
    for (const HostMessage& m : h.messages)
        s += std::to_string(m.line) + " [" + std::to_string(m.code) + "/" + std::to_string(m.kind) +
             "] " + m.text + "\n";
    for (const std::string& m : h.missing) s += "missing " + m + "\n";
    return s;
}

// A text without a space comes back whole: find gives npos and substr then runs to the end.
std::string FirstWord(const std::string& t) {
    return t.substr(0, t.find(' '));
}
// Without a space rfind gives npos, and npos + 1 wraps to 0, so the whole text comes back. A text
// ending in a space gives an empty word.
std::string LastWord(const std::string& t) {
    return t.substr(t.rfind(' ') + 1);
}

// --- What must compile cleanly ---------------------------------------------------

TEST(KrlGenerated, LibraryCompilesCleanlyInTheGenerationContext) {
    ScriptHost h(true, &Sample());
    // Stops the test here on failure, because a compile against types that did not register would
    // say nothing about the library.
    ASSERT_EQ(h.registerStatus, 0u);
    EXPECT_EQ(h.Compile(""), 0) << Dump(h);
    // The fifteen procedures are defined by the library text.
    std::vector<std::string> names;
    for (const auto& p : h.context.Procedures()) names.push_back(p.name);
    // The count and the fifteen searches below together pin the exact set: an extra procedure
    // fails the count, a renamed one fails its search.
    EXPECT_EQ(names.size(), 15u);
    for (const char* n :
         {"StartComp", "IncParentDep", "DecParentDepBy", "UpdateParentsChildPathStatus",
          "ReportParent", "ReportImmToParent", "CompletionOfSubPath", "ComplOfImmSubPath",
          "ReportToRendezvous", "ChildPathStarted", "IncRendezDep", "DecRendezDepBy",
          "UpdateRendezDepPathStatus", "AllDependencyOverNow", "TriggerAllPaths"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

TEST(KrlGenerated, EveryGeneratedFormCompilesCleanly) {
    ScriptHost h(true, &Sample());
    // The declarations join the host's context sections instead of the compiled text, and have to
    // be there before Compile runs.
    h.contextSections += krltest::ReadData("generated-declarations.bas");
    EXPECT_EQ(h.Compile(krltest::ReadData("generated.bas")), 0) << Dump(h);
}

// Three fixed forms of the generated code do not compile as written; the
// forms the generation writes instead compile, the written ones do not.
TEST(KrlGenerated, TheMendedFormsCompileAndTheWrittenOnesDoNot) {
    struct Case {
        const char* name;
        const char* written;
        const char* mended;
    };
    const Case cases[] = {
        // A component's methods take no arguments: the activity data is not
        // passed to a trigger of a component.
        {"component trigger with activity data", "Comp1.Review, AD\r\n", "Comp1.Review\r\n"},
        // A chain of branches whose only branch is the else branch is that
        // branch's body.
        {"else branch alone", "else\r\n ReportImmToParent Wf0, 3, 1\r\nend if\r\n",
         " ReportImmToParent Wf0, 3, 1\r\n"},
        // The library's parents are any component: a rendezvous reports to
        // its parent as a workflow does.
        {"parent of a rendezvous", "Dim W As Workflow\r\nSet W = R1\r\n",
         "ReportParent R1, R2, 1, 1, 0\r\nChildPathStarted R1, R2, \"In\"\r\n"},
    };
    // Both forms of a case run on one host, so the mended form can reach 0 only if the faults of
    // the written one are not carried over.
    for (const Case& c : cases) {
        ScriptHost h(true, &Sample());
        // Statements are refused outside a procedure, so both forms are wrapped in one; bare, the
        // mended forms would fail as well.
        const std::string head = "sub Wf1_Sys_Completed()\r\n";
        const std::string tail = "end sub\r\n";
        // Asks for some fault, not for a number: the lone else branch alone gives two, one for the
        // else and one for the end if.
        EXPECT_GT(h.Compile(head + c.written + tail), 0) << c.name;
        EXPECT_EQ(h.Compile(head + c.mended + tail), 0) << c.name << "\n" << Dump(h);
    }
}

TEST(KrlGenerated, SkeletonsOfTheNewPagesCompile) {
    // Calc is defined by three of these texts. They share a host, so a compile that kept the
    // procedures of the one before it would report a duplicate here. The last Calc also shows that
    // a function may leave out its type and assign no result.
    const char* skeletons[] = {
        "Sub Wf1_Agree()\r\n\r\nEnd Sub\r\n",
        "Sub Calc(a As Integer, b As String)\r\n\r\nEnd Sub\r\n",
        "Sub Init()\r\n\r\nEnd Sub\r\n",
        "Function Calc(a As Integer, b As String) As Double\r\n\r\nEnd Function\r\n",
        "Function Calc()\r\n\r\nEnd Function\r\n",
        "Sub jnk______jnk()\r\ndim QA530 as double\r\nQA530 = 1000.00\r\nend sub\r\n",
    };
    // The skeletons have to compile both with and without the library, as none of their names may
    // clash with what the library defines.
    for (bool library : {false, true}) {
        ScriptHost h(library, &Sample());
        for (const char* s : skeletons) EXPECT_EQ(h.Compile(s), 0) << s << Dump(h);
    }
}

TEST(KrlGenerated, ContextWithoutProcessKnowsTheFixedTypes) {
    // No process is passed, so Workflow with its IsOpen and Activate members has to come from the
    // types that do not depend on one.
    ScriptHost h(false);
    EXPECT_EQ(h.Compile("Dim w As Workflow\r\nSub A()\r\nIf w.IsOpen Then w.Activate\r\n"
                        "End Sub\r\n"),
              0)
        << Dump(h);
}

// Two forms the generator can write are not valid code; the engine says so
// rather than letting them through.
TEST(KrlGenerated, FaultyGeneratedFormsAreReported) {
    ScriptHost h(true, &Sample());
    // A component method takes no arguments: ", AD" after it passes one.
    h.Compile("sub Wf0_Sys_Agree()\r\nAD.Body = \"x\"\r\n Comp1.Review, AD\r\n\r\nend sub\r\n");
    // One message and no more: the surplus argument must not bring a second fault on the same
    // statement.
    ASSERT_EQ(h.messages.size(), 1u) << Dump(h);
    EXPECT_EQ(h.messages[0].code, krl::kCodeArgumentCount);
    // TextLine is subtracted because the reported line also counts what the host puts before the
    // text. The difference starts at 0 for the text's first line, so 2 is the third line, the
    // Comp1 call.
    EXPECT_EQ(h.messages[0].line - h.TextLine(), 2);
    // A branch chain whose only branch is the else branch.
    h.Compile("sub Wf0_Sys_Agree()\r\nelse\r\n Wf1.Act \"Agree\"\r\nend if\r\n\r\nend sub\r\n");
    // The else and the end if are each reported, while the act between them compiles. A message
    // kept from the compile before would make this three.
    ASSERT_EQ(h.messages.size(), 2u) << Dump(h);
    EXPECT_EQ(h.messages[0].text, "Else without If");
    EXPECT_EQ(h.messages[1].text, "End If without If");
}

TEST(KrlGenerated, RemarksAfterThenAndElse) {
    ScriptHost h(false, &Sample());
    // A remark right after Then counts as the end of the line, so the first If opens a block and
    // needs its End If, and the lone quote in the remark starts no string. The second If has a
    // statement after Then, so it is a one-line If whose else branch is empty.
    EXPECT_EQ(h.Compile("Sub A()\r\nIf Total > 1 Then Rem \"big\r\nEnd If\r\n"
                        "If Total Then Echo \"a\" Else Rem none\r\nEnd Sub\r\n"),
              0)
        << Dump(h);
}

// --- The probes of the script bridge ------------------------------------------------

TEST(KrlProbes, VariableAndProcedureNames) {
    // The library is needed here: StartComp is a taken name only where the library text defines
    // it.
    ScriptHost h(true, &Sample());
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {
        {"Counter", true},       {"Archive", true},  // a member of the process compiles
        {"first second", false}, {"dim", false},    {"Next", false},
        {"Wf1", false},        // a component object of the process
        {"StartComp", false},  // a library procedure
        {"CPS_Broken", false},   {"9lives", false}, {"a$b", false},
    };
    for (const Case& c : cases) {
        // Each name is tried as a variable and then as a procedure, and both must give the same
        // verdict. Comparing "compiled" with accepted covers both outcomes in one assertion,
        // whatever code a refusal carries.
        EXPECT_EQ(h.Compile("Dim " + std::string(c.name) + " as Workflow\r\n") == 0, c.accepted)
            << c.name << Dump(h);
        EXPECT_EQ(h.Compile("Sub " + std::string(c.name) + "()\r\nend sub\r\n") == 0, c.accepted)
            << c.name << Dump(h);
    }
}

TEST(KrlProbes, NumericExpression) {
    ScriptHost h(false, &Sample());
    // Refused expressions name the one code they must give. A wrong operand such as the text in
    // Wf1.Amount + "x" counts as a type mismatch, while an expression that breaks off, such as
    // Wf1.Amount +, counts as a syntax fault.
    struct Case {
        const char* expr;
        int code;  // 0 = compiles
    } cases[] = {
        {"1000.00", 0},
        {"Wf1.Amount * 2 + Total / 3 - (Wf1.Due - 1)", 0},
        {"-Wf1.Amount ^ 2 Mod 7 \\ 2", 0},
        {"\"abc\"", krl::kCodeTypeMismatch},
        {"Wf1.Note", krl::kCodeTypeMismatch},
        {"Wf1.Owner", krl::kCodeTypeMismatch},
        {"Wf1.Amount +", krl::kCodeSyntax},
        {"(Wf1.Amount", krl::kCodeSyntax},
        {"Wf1.Amount + \"x\"", krl::kCodeTypeMismatch},
    };
    for (const Case& c : cases) {
        // The expression is tested by assigning it to a double in a throwaway procedure, so a text
        // that is valid by itself still fails, as Wf1.Note does.
        int n = h.Compile(std::string("Sub jnk______jnk()\r\ndim QA530 as double\r\nQA530 = ") +
                          c.expr + "\r\nend sub\r\n");
        if (c.code == 0) {
            EXPECT_EQ(n, 0) << c.expr << Dump(h);
            continue;
        }
        // Exactly one message is expected: the faulty sum in Wf1.Amount + "x" must not bring a
        // second one for the assignment around it.
        ASSERT_EQ(h.messages.size(), 1u) << c.expr << Dump(h);
        EXPECT_EQ(h.messages[0].code, c.code) << c.expr;
        EXPECT_EQ(h.messages[0].kind, krl::kKindFatal);
        // The assignment is the third line of the probe, hence 2 counted from the text's first
        // line.
        EXPECT_EQ(h.messages[0].line - h.TextLine(), 2) << c.expr;
    }
}

TEST(KrlProbes, UndeclaredVariableEndsWithItsName) {
    ScriptHost h(false, &Sample());
    // A name that is not declared is a fault and not an implicit declaration, and the message has
    // to end with the name because it is read from there.
    h.Compile("Sub jnk______jnk()\r\ndim QA530 as double\r\nQA530 = Amont + 1\r\nend sub\r\n");
    ASSERT_EQ(h.messages.size(), 1u) << Dump(h);
    EXPECT_EQ(h.messages[0].code, krl::kCodeVariable);
    EXPECT_EQ(LastWord(h.messages[0].text), "Amont");
    // An unqualified property of the process without a put is read only.
    h.Compile("Sub A()\r\nBPDefName = \"x\"\r\nEnd Sub\r\n");
    ASSERT_EQ(h.messages.size(), 1u) << Dump(h);
    EXPECT_EQ(h.messages[0].code, krl::kCodeVariable);
    EXPECT_EQ(LastWord(h.messages[0].text), "BPDefName");
}

TEST(KrlProbes, Conditions) {
    ScriptHost h(false, &Sample());
    // Puts the condition into an empty block If and returns the result of the compile; the
    // messages are then read from the host, so they belong to the latest probe.
    auto probe = [&](const std::string& c) {
        return h.Compile("Sub jnk______jnk()\r\nif " + c + " then\r\nend if\r\nend sub\r\n");
    };
    // A number alone, as in (1) or Total, is a valid condition, and so is a comparison of two
    // workflow objects.
    for (const char* ok : {"Wf1.Amount > 5", "Wf1.Note = \"x\" Or Not Wf1.IsOpen",
                           "Wf1.IsInState(\"Completed\")", "Wf1 = Wf2", "(1)", "Total"})
        EXPECT_EQ(probe(ok), 0) << ok << Dump(h);

    // Note holds a text, which is refused as a condition although a comparison of it is accepted
    // above.
    probe("Wf1.Note");
    ASSERT_EQ(h.messages.size(), 1u) << Dump(h);
    EXPECT_EQ(h.messages[0].code, krl::kCodeInvalidCondition);
    EXPECT_EQ(h.messages[0].kind, krl::kKindFatal);
    EXPECT_EQ(h.messages[0].line - h.TextLine(), 1);

    // Under a boolean operator the fault moves from the whole condition to its operands. Both are
    // wrong, so there are two messages, and no third for the condition itself.
    probe("Wf1.Note and Wf1.Customer");
    ASSERT_EQ(h.messages.size(), 2u) << Dump(h);
    EXPECT_EQ(h.messages[0].code, krl::kCodeInvalidBooleanOperand);
    EXPECT_EQ(h.messages[1].code, krl::kCodeInvalidBooleanOperand);
}

// --- Members, registration flags and the argument check ------------------------------

TEST(KrlMembers, RegistrationFlagsDecideWhatExists) {
    // Both hosts hold the same process and differ only in the first argument, so a different
    // verdict on a statement comes from the kind of context.
    ScriptHost check(false, &Sample());
    ScriptHost generate(true, &Sample());
    // Reading and assigning are registered separately: x = Wf1.Waiting compiles in both contexts,
    // Wf1.Waiting = 1 only in the generation one. The member is left empty where both contexts
    // accept the statement, as it is then not read.
    struct Case {
        const char* statement;
        bool inCheck, inGeneration;
        const char* member;  // the -2478 text's first word
    } cases[] = {
        {"x = Wf1.Waiting", true, true, ""},
        {"Wf1.Waiting = 1", false, true, "Waiting"},
        {"Wf1.Start \"Request\"", false, true, "Start"},
        {"Comp1.Restart \"Request\", AD2", false, true, "Restart"},
        {"Wf1.CallCurStateSysScript", false, true, "CallCurStateSysScript"},
        {"x = Wf1.IsValidAct(\"Agree\")", false, true, "IsValidAct"},
        {"Wf1.Nonsense = 2", false, false, "Nonsense"},
        {"x = Wf1.ActiveChildren", false, true, "ActiveChildren"},
        {"Comp1.Code = \"a\"", false, false, "Code"},  // read-only component property
        {"x = Comp1.Level + Comp1.Review", true, true, ""},
        {"AD2.Speaker = Wf1.Customer", true, true, ""},
        {"R1.TriggerCount = 2", false, true, "TriggerCount"},
    };
    for (const Case& c : cases) {
        for (ScriptHost* h : {&check, &generate}) {
            bool expected = h == &check ? c.inCheck : c.inGeneration;
            // The procedure line and two declarations come before the statement, which puts it at
            // offset 3. AD2 is declared for all cases, though only some use it.
            int n =
                h->Compile(std::string("Sub A()\r\nDim x As Integer\r\nDim AD2 As ActData\r\n") +
                           c.statement + "\r\nEnd Sub\r\n");
            if (expected) {
                EXPECT_EQ(n, 0) << c.statement << Dump(*h);
                continue;
            }
            ASSERT_EQ(h->messages.size(), 1u) << c.statement << Dump(*h);
            const HostMessage& m = h->messages[0];
            EXPECT_EQ(m.code, krl::kCodeMember) << c.statement;
            // The message has to begin with the member's name and end with a type name. It must
            // not contain REV, which marks the operator messages tested in OperatorMembers.
            EXPECT_EQ(FirstWord(m.text), c.member) << m.text;
            EXPECT_NE(LastWord(m.text).find("_TYPE"), std::string::npos) << m.text;
            EXPECT_EQ(m.text.find("REV"), std::string::npos) << m.text;
            EXPECT_EQ(m.line - h->TextLine(), 3);
        }
    }
}

TEST(KrlMembers, OverloadsByArgumentCount) {
    ScriptHost h(false, &Sample());
    const char* prefix = "Sub A()\r\nDim d As ActData\r\n";
    // Act on an object takes the act and optional data; the free form takes the workflow as a
    // further argument after the act. Activate(Wf1) and Activate Wf1 are the same call.
    for (const char* ok :
         {"Wf1.Act \"Agree\"", "Wf1.Act \"Agree\", d", "Wf1.Activate", "Wf1.Activate d",
          "Act \"Agree\", Wf1", "Act \"Agree\", Wf1, d", "Activate Wf1", "Activate(Wf1)",
          "Call Wf1.Act(\"Agree\", d)", "Echo IdToStr(Concat(Wf1.Customer, Id(\"x\")))"})
        EXPECT_EQ(h.Compile(std::string(prefix) + ok + "\r\nEnd Sub\r\n"), 0) << ok << Dump(h);
    // These miss the accepted counts by one on either side: Wf1.Act takes one or two arguments,
    // Wf1.Activate none or one, and the free Act at least two.
    for (const char* bad :
         {"Wf1.Act", "Wf1.Act \"Agree\", d, d", "Act \"Agree\"", "Wf1.Activate d, d"}) {
        h.Compile(std::string(prefix) + bad + "\r\nEnd Sub\r\n");
        ASSERT_EQ(h.messages.size(), 1u) << bad << Dump(h);
        EXPECT_EQ(h.messages[0].code, krl::kCodeArgumentCount) << bad;
    }
    // One argument is a valid count for Act, so the fault is the type of the argument and not the
    // number of them.
    h.Compile(std::string(prefix) + "Wf1.Act Wf2\r\nEnd Sub\r\n");
    ASSERT_EQ(h.messages.size(), 1u) << Dump(h);
    EXPECT_EQ(h.messages[0].code, krl::kCodeTypeMismatch);
}

TEST(KrlMembers, OperatorMembers) {
    // Comparing and assigning objects depends on members of their type, so an operator the type
    // lacks gives the same code as an unknown member. REV in the text is what tells the two apart.
    ScriptHost h(false, &Sample());
    const char* prefix = "Sub A()\r\nDim i As Identity\r\nDim w As Workflow\r\n";
    for (const char* ok : {"If Wf1 = Wf2 Then Echo \"same\"", "If Wf1 <> w Then w = Wf1",
                           "i = Wf1.Customer", "Set w = Wf2"})
        EXPECT_EQ(h.Compile(std::string(prefix) + ok + "\r\nEnd Sub\r\n"), 0) << ok << Dump(h);
    // Identity has no ".EQ": the host turns a text with "REV" into its operator message.
    h.Compile(std::string(prefix) + "If i = Wf1.Customer Then Echo \"x\"\r\nEnd Sub\r\n");
    ASSERT_EQ(h.messages.size(), 1u) << Dump(h);
    EXPECT_EQ(h.messages[0].code, krl::kCodeMember);
    EXPECT_NE(h.messages[0].text.find("REV"), std::string::npos);
    // A process has no ".=": its object cannot be copied.
    h.Compile("Sub A()\r\nDim p As BusinessProcess\r\np = BP\r\nEnd Sub\r\n");
    ASSERT_EQ(h.messages.size(), 1u) << Dump(h);
    EXPECT_EQ(h.messages[0].code, krl::kCodeMember);
    EXPECT_NE(h.messages[0].text.find("REV"), std::string::npos);
}

TEST(KrlMembers, ArgumentCheckOfActsAndStates) {
    ScriptHost h(false, &Sample());
    // A literal is compared with the lists of the object's own type. Agree is an act of Wf1 but
    // not a state, so IsInState refuses it; Completed is a state and not an act, so Act refuses
    // it. In the free forms the object comes from the other argument.
    struct Case {
        const char* statement;
        const char* message;  // null: compiles
    } cases[] = {
        {"x = Wf1.IsInState(\"Completed\")", nullptr},
        {"x = Wf1.IsInState(\"Agree\")", "Expecting a valid 'State'"},
        {"x = IsNotInState(Wf1, \"Report\")", "Expecting a valid 'State'"},
        {"x = IsInState(Wf1, \"Performance\")", nullptr},
        {"Wf1.Act \"Agree\"", nullptr},
        {"Wf1.Act \"Completed\"", "Expecting a valid 'Act'"},
        {"Act \"Performance\", Wf1", "Expecting a valid 'Act'"},
        {"w.Act \"Request\"", nullptr},  // the plain Workflow: the request machine
        {"w.Act \"Nothing here\"", "Expecting a valid 'Act'"},
        {"x = w.IsInState(s)", nullptr},  // not a literal: not checked
        {"Activate Wf1", nullptr},
    };
    for (const Case& c : cases) {
        int n = h.Compile(std::string("Sub A()\r\nDim x As Integer\r\nDim s As String\r\n"
                                      "Dim w As Workflow\r\n") +
                          c.statement + "\r\nEnd Sub\r\n");
        if (c.message == nullptr) {
            EXPECT_EQ(n, 0) << c.statement << Dump(h);
            continue;
        }
        // The count and the types of the arguments are right in these cases, so the name check has
        // to be the sole message.
        ASSERT_EQ(h.messages.size(), 1u) << c.statement << Dump(h);
        EXPECT_EQ(h.messages[0].text, c.message);
        EXPECT_EQ(h.messages[0].kind, krl::kKindFatal);
        EXPECT_EQ(h.messages[0].code, krl::kCodeArgumentCheck);
        // Three declarations and the procedure line come before the statement, hence offset 4.
        EXPECT_EQ(h.messages[0].line - h.TextLine(), 4);
    }
}

TEST(KrlMembers, MissingProcedures) {
    ScriptHost h(false, &Sample());
    // Later is declared without a library and Nowhere is not declared at all, so both are missing;
    // Ext names a library and is not. Nowhere is called with two arguments and then with one,
    // which raises no fault as there is no definition to compare with.
    h.Compile(
        "Declare Sub Later(n As Integer)\r\nDeclare Function Ext Lib \"x.dll\" () As Long\r\n"
        "Sub A()\r\nLater 1\r\nNowhere 2, \"x\"\r\nIf Nowhere(3) = Ext() Then Later 2\r\n"
        "End Sub\r\n");
    EXPECT_TRUE(h.messages.empty()) << Dump(h);
    // Later and Nowhere are each called twice but listed once.
    EXPECT_EQ(h.missing, (std::vector<std::string>{"Later", "Nowhere"}));
}

}  // namespace
