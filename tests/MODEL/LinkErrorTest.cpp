// Consistency error records: the message of every code with its arguments,
// equality, and the order of a sorted list.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/LinkError.h"
#include "foundation/VOrdCollect.h"

// Checks error records built directly through their constructor, without a map or a consistency
// run. The expected texts are written out in two tables, one for messages with placeholders and
// one for rules, and small helpers fill in or count the placeholders so that each code can be
// checked in one loop. The other tests cover odd argument counts, a fresh record, equality and
// sorting. Components occur only as pointers to be stored and compared, so a declaration is enough
// and nothing here may look inside one.
class WfComponent;

namespace {

// One row of either table below. Both tables run from code 1 to 60 without a gap, and a code means
// the same subject in both, so a new code needs a row in each.
struct Text {
    int32_t code;
    // In the message table this may contain %s placeholders; the rule texts have none and are
    // compared as they stand.
    const char* text;
};

// The messages of the sixty codes as they stand in the string table.
const Text kMessages[] = {
    {1, "%s based Conditional Link from %s has more than one incoming link. Only one is allowed."},
    {2, "%s based Conditional Link from %s has no outgoing links. At least one must be present."},
    {3,
     "%s based Conditional Link from %s is connected to another Conditional Link. You may want to "
     "combine the conditions in a single Conditional Link."},
    {4, "This link is from a non-terminal moment %s of %s."},
    {5,
     "The Link(s) coming out of %s from Satisfied state are incorrect because the Business Process "
     "is over in that state."},
    {6, "'%s' is isolated. Either connect it to an existing path or remove it."},
    {7, "%s is isolated. Either connect it to an existing path or remove it."},
    {8,
     "The path of %s has been initiated by %s, whereas another incoming link's path is initiated "
     "by %s."},
    {9,
     "The path of %s has been initiated in moment %s of %s, whereas another incoming link's path "
     "has been initiated in moment %s."},
    {10, "%s is automatic and there is an incoming link to take the same act."},
    {11,
     "Outgoing links from %s must come back to %s or must trigger a common valid act in %s after "
     "return."},
    {12, "Ambiguous usage of conditional links at %s in %s."},
    {13,
     "The Link from %s to %s has not been reached in any of the possible paths. This may be caused "
     "by previous errors."},
    {14, "All Links from %s must have same STOP flag values."},
    {15,
     "%s is initiated more than once. Check all incoming links and remove the unnecessary ones."},
    {16, "Links from %s must have same STOP flag values as in state based links."},
    {17, "Links from %s must %s like other state based links do after return."},
    {18, "%s"},
    {19, "%s"},
    {20, "The condition for the Link is missing."},
    {21, "No act can be taken in %s state."},
    {22, "No normal act can be taken in %s state."},
    {23, "It is not possible to take %s in %s state."},
    {24, "%s"},
    {25, "%s"},
    {26,
     "There is no name specified for this workflow. Use Option 'Go to object' and specify a unique "
     "name."},
    {27, "%s is not a unique workflow name. All Workflows need to have a different name."},
    {28, "%s is not a unique short workflow name."},
    {29, "This Link should take an exception act in %s."},
    {30,
     "The computed cycle time for %s is %s and should be lesser than or equal to the specified "
     "cycle time of %s. Phase may be made computed."},
    {31,
     "The computed value for %s is %s, which exceeds the specified value by %s. Phase may be made "
     "computed."},
    {32, "The path started with this link must have a proper return link back to %s."},
    {33, "This Link must start from a terminal act or state of workflow '%s'."},
    {34, "Only exception Links are allowed in order to connect Workflow %s and Workflow %s."},
    {35, "%s is improperly initiated. It can only be started by Activate, Initiate or Agree."},
    {36, "%s"},
    {37, "%s"},
    {38, "This Link from %s is considered redundant. Check other links out of the terminal state."},
    {39,
     "Workflow %s is started by %s. %s based Link before the starting act must not be present."},
    {40,
     "The computed cycle time for %s is %s, which differs from the specified cycle time of %s. "
     "Phase may be made computed."},
    {41,
     "The computed value for %s is %s, which differs from the specified value of %s. Phase may be "
     "made computed."},
    {42, "%s specified for %s redundant because the Workflow starts in %s state."},
    {43,
     "The end of %s phase will take %s while the Business Process will be over in %s. Check also "
     "the cycle times for the primary workflow."},
    {44, "Link between %s and %s is redundant because the %s of this Link is isolated."},
    {45,
     "The computed cycle time for Negotiation is %s which is more than the specified cycle time %s "
     "for Completion."},
    {46,
     "The computed value for Negotiation is %s which is more than the specified value %s for "
     "Completion."},
    {47,
     "The incoming link from %s to the rendezvous is in the path initiated by the same "
     "rendezvous."},
    {48,
     "The incoming link from %s to the splitter is in the path initiated by the same splitter."},
    {49,
     "Remove the link out of %s or remove other incoming link(s) to the splitter. If you need "
     "multiple incoming links, try using separate splitter for each incoming link or check if "
     "Rendezvous is more suited."},
    {50, "There is no script specified for %s."},
    {51, "%s"},
    {52, "%s is linked to a final state of the primary workflow."},
    {53,
     "Some of the roles in the combined role list of the selected sources are not a part of the "
     "role list of the %s."},
    {54, "Application data name %s clashes with a reserved word in Zantiro Basic."},
    {55, "Component %s has the same name as another map or internal component."},
    {56, "Component %s has the same name as a another map or internal component."},
    {57, "The syntax of %s of the link %s invalid "},
    {58,
     "The computed cycle time of the Business Process exceeds the Projected cycle time specified "
     "in the Business Process Definition dialog."},
    {59,
     "There is more than one indexed data element with the name %s. They do not have the same data "
     "type."},
    {60, "The multi-valued Identity data element %s, is indexed."},
};

// The rules the codes check.
const Text kRules[] = {
    {1, "Conditional links can have only one incoming link."},
    {2, "Conditional links must have at least one outgoing link."},
    {3, "Two conditional links cannot be directly connected."},
    {4,
     "Incoming links to a rendezvous must be out of normal terminal acts or states of components"},
    {5,
     "Primary workflows cannot have outgoing links from the Satisfied state or from the act "
     "C:Declare Satisfaction."},
    {6, "Workflows and process components should not be isolated."},
    {7, "Conditional links, splitters and rendezvous must not be isolated."},
    {8,
     "Incoming links to a rendezvous must be from components which have the same parent workflow."},
    {9, "Incoming paths to a rendezvous must be started from the same state of a workflow."},
    {10,
     "If an act is automatic then there should not be any incoming link which also takes that act "
     "and is part of a path that has the stop flag on."},
    {11,
     "Paths started by multiple outgoing links from a common act or state must all return to a "
     "common state of the workflow or trigger a common act after returning to the workflow."},
    {12,
     "Paths started by multiple conditional links from a common act or state must all return to a "
     "common state or trigger a common act in all combinations of conditional paths."},
    {13, "Paths among components must be logically correct."},
    {14, "Workflow links based on the same moment must have the same stop flag setting."},
    {15, "A workflow or a process component can be initiated only once."},
    {16,
     "Workflow links of mixed types (state-based and act-based) from the same state must have the "
     "same stop flag setting."},
    {17,
     "Paths starting with outgoing links of mixed types (state-based and act-based) must return to "
     "a common workflow state or must trigger a common act after returning."},
    {18, "A business process must have a name."},
    {19, "Workflows must have a Customer, Performer and Conditions of Satisfaction."},
    {20, "A Conditional link must have a condition."},
    {21, "If no act can be taken in a state then it may cause deadlock."},
    {22, "At least one normal act should be allowed in each state."},
    {23, "If you disallow this act then the workflow may not be able to proceed to completion."},
    {24, "Script should be compiled with no errors/warnings."},
    {25, "There should not be any script or links based on the moments which will never happen."},
    {26, "A workflow or process component must have a name."},
    {27, "A workflow or process component must have a unique name."},
    {28, "A workflow or a process component must have a unique short name."},
    {29, "An exception link should trigger an act in the target workflow."},
    {30,
     "The duration of a subprocess that occurs during a phase should not exceed the specified "
     "cycle time of that phase."},
    {31,
     "The total cost of subprocesses that occurs during a phase should not exceed the specified "
     "value of that phase."},
    {32,
     "A path starting with stop flag on must come back to the parent workflow with a proper return "
     "link."},
    {33,
     "A link returning from a child component to a parent workflow must start only from a terminal "
     "act or state, e.g. Satisfied state, Closed/canceled state, C:Declare Satisfaction act."},
    {34,
     "Normal links between workflows and process components can establish a serial connection or a "
     "parent/child relationship. All other links among them must be exception links."},
    {35, "A workflow can only be started by Activate, Initiate or Agree acts."},
    {36,
     "A return link to a parent workflow must either return to the state from which the path "
     "originated or trigger an act that is valid in that state."},
    {37, "The condition specified should be a valid boolean expression in Zantiro Basic."},
    {38,
     "If there is a return link to a parent workflow from the normal terminal state or normal "
     "terminal act of a child component, no other normal links are allowed from that state."},
    {39,
     "Paths that are started from states or acts that are available prior to the starting state of "
     "the workflow are not allowed."},
    {40,
     "It is recommended that the cycle time of a phase should either be set as \"computed\" or "
     "specified as equal to the cycle time of the longest concurrent subprocess."},
    {41,
     "It is recommended that the value of a phase should either be set as \"computed\" or "
     "specified as equal to the total value of all the concurrent subprocesses."},
    {42, "Cycle times or values specified for phases prior to the starting serve no function."},
    {43,
     "All workflows and process components should be over within the cycle time of the primary "
     "workflow."},
    {44, "Links connecting isolated components may serve no function."},
    {45,
     "Computed cycle time for Negotiation should not exceed the specified cycle time for "
     "Completion."},
    {46, "Computed value for Negotiation should not exceed the specified value for Completion."},
    {47,
     "A rendezvous can not have an incoming link which is in the path initiated by the same "
     "rendezvous."},
    {48,
     "A splitter can not have an incoming link which is in the path initiated by the same "
     "splitter."},
    {49, "A splitter can not have multiple incoming links unless they are mutually exclusive."},
    {50, "An external process must have script."},
    {51, "The script specified for the external process should not have any compilation errors."},
    {52, "A component can not be started in any of the final states of the primary workflow."},
    {53,
     "The combined role list of the selected sources should be a subset of the role list of the "
     "workflow participant."},
    {54, "Reserved words in Zantiro Basic cannot be used as application data names."},
    {55, "Component names should not collide with others used in the map or used internally."},
    {56,
     "Component short names should not collide with others used in the map or used internally."},
    {57, "Act details specified for the links should be valid Zantiro Basic expressions"},
    {58, "Computed Cycle Time should not exceed the Projected Cycle Time."},
    {59, "Indexed data elements with the same name, must have the same data type."},
    {60, "Multi-valued Identity data elements cannot not be indexed."},
};

// The message with its placeholders filled by "<1>", "<2>", ... in order.
std::string Filled(const std::string& message) {
    std::string out;
    // Raised before it is used, so the first placeholder becomes <1>, which matches the numbering
    // of the arguments the test adds.
    int n = 0;
    for (size_t i = 0; i < message.size(); ++i) {
        // Comparing at the last character is allowed, because compare shortens the length to what
        // is left. A single percent sign at the end is therefore copied like any other character.
        if (message.compare(i, 2, "%s") == 0) {
            out += "<" + std::to_string(++n) + ">";
            // Steps over the s, and the loop's own increment then moves past the pair. For example
            // \"in %s state\" becomes \"in <1> state\"; without this step it would be \"in <1>s
            // state\".
            ++i;
        } else {
            out += message[i];
        }
    }
    return out;
}

// Tells the test how many arguments a message needs. The expected text comes from Filled, which
// has to recognise the same placeholders as this count.
size_t Placeholders(const std::string& message) {
    size_t n = 0;
    // The search goes on two characters after a hit, behind the whole placeholder, and ends when
    // find returns npos. Message 8 gives 3 and message 20 gives 0.
    for (size_t i = message.find("%s"); i != std::string::npos; i = message.find("%s", i + 2)) ++n;
    return n;
}

// Makes a distinct, non-null address for each n from 1 on, without an object behind it: Object(1)
// is 0x10 and Object(2) is 0x20. The result may be stored and compared but must not be
// dereferenced or deleted.
WfComponent* Object(uintptr_t n) {
    return reinterpret_cast<WfComponent*>(n * 16);
}

// Formats each message twice from the same record, first without arguments and then with one
// numbered argument per placeholder. Numbered arguments make a swapped or repeated one visible,
// which equal texts would hide.
TEST(LinkError, EveryCodeFormatsItsMessageWithItsArguments) {
    // Guards the table itself: a row dropped by mistake would otherwise just shorten the loop and
    // go unnoticed.
    ASSERT_EQ(std::size(kMessages), 60u);
    for (const Text& m : kMessages) {
        LinkError error(m.code, nullptr, LinkError::kFatal, 0);
        // Without arguments the message stands as stored.
        EXPECT_EQ(error.GetText().Str(), m.text) << "code " << m.code;
        const size_t count = Placeholders(m.text);
        // Counts from 1 to agree with Filled, so the first argument added is <1> and belongs to
        // the first placeholder.
        for (size_t i = 1; i <= count; ++i)
            error.AddArgument(("<" + std::to_string(i) + ">").c_str());
        // A message without placeholders, such as code 20, must ignore an argument it is given.
        // Filled returns such a message unchanged, so the same comparison below covers this case
        // too.
        if (count == 0) error.AddArgument("unused");
        EXPECT_EQ(error.GetText().Str(), Filled(m.text)) << "code " << m.code;
    }
    // The rule text is looked up by code alone and needs no record, so no arguments are involved.
    for (const Text& r : kRules) {
        EXPECT_EQ(LinkError::GetRuleText(r.code).Str(), r.text) << "code " << r.code;
    }
    // A code outside the table gives an empty text and not an error. The next two lines check the
    // same for zero and for a negative code.
    EXPECT_EQ(LinkError::GetRuleText(62).Str(), "");
    EXPECT_EQ(LinkError(0, nullptr, 1, 0).GetText().Str(), "");
    // The argument must not appear in the text when there is no message to put it into.
    // AddArgument returns the record itself, and the temporary lives until the end of the full
    // expression, so the chained call is valid.
    EXPECT_EQ(LinkError(-3, nullptr, 1, 0).AddArgument("x")->GetText().Str(), "");
}

// The number of arguments need not fit the message. Missing ones leave a gap in the text and
// surplus ones are passed over, so a caller gets a readable text in both cases.
TEST(LinkError, ArgumentsBeyondSixAndMissingOnes) {
    // Code 9 has four placeholders.
    LinkError few(9, nullptr, 1, 1);
    // The two arguments fill the first two placeholders in the order they were added. The third
    // and fourth become empty, which explains the \"of ,\" and the \"moment .\" in the expected
    // text. This differs from a record with no arguments at all, where the placeholders stay
    // visible.
    few.AddArgument("A")->AddArgument("B");
    EXPECT_EQ(few.GetText().Str(),
              "The path of A has been initiated in moment B of , whereas another incoming "
              "link's path has been initiated in moment .");

    // Code 18 is a whole message of its own; a seventh argument is not used,
    // and a placeholder or percent sign inside an argument stays as it is.
    LinkError whole(18, nullptr, 1, 0);
    // The argument must be inserted without being scanned again. A second pass would take its %s
    // for a placeholder with no argument left and remove it.
    whole.AddArgument("100% %s done");
    EXPECT_EQ(whole.GetText().Str(), "100% %s done");

    LinkError seven(3, nullptr, 1, 0);
    // All seven are kept and counted, although message 3 has two placeholders and shows only \"1\"
    // and \"2\". The count therefore says how many were added, not how many appear in the text.
    for (const char* a : {"1", "2", "3", "4", "5", "6", "7"}) seven.AddArgument(a);
    EXPECT_EQ(seven.GetArgumentCount(), 7);
    EXPECT_EQ(seven.GetText().Str(),
              "1 based Conditional Link from 2 is connected to another Conditional Link. You may "
              "want to combine the conditions in a single Conditional Link.");
    LinkError nullText(27, nullptr, 1, 0);
    // A null argument counts as an empty text, so the message begins with the space that followed
    // its placeholder.
    nullText.AddArgument(nullptr);
    EXPECT_EQ(nullText.GetText().Str(),
              " is not a unique workflow name. All Workflows need to have a different name.");
}

// Pins the state right after construction: the four constructor values come back through their
// getters, and the remaining fields hold their starting values.
TEST(LinkError, FreshRecord) {
    LinkError error(24, Object(1), LinkError::kWarning, 1);
    EXPECT_EQ(error.GetCode(), 24);
    // Compares the address only, which is why a made-up component will do.
    EXPECT_EQ(error.GetObject(), Object(1));
    // The severity for a warning is 0, the same number the sorting test relies on for its letter
    // W.
    EXPECT_EQ(error.GetSeverity(), 0);
    EXPECT_EQ(error.GetPathFlag(), 1);
    EXPECT_EQ(error.GetArgumentCount(), 0);
    // Asking for an argument that was never added returns null, so a caller can check the result
    // without asking for the count first.
    EXPECT_EQ(error.GetArgument(0), nullptr);
    // The section starts at 0xFFFF while the script key and the line start at 0. A check for zero
    // would therefore not recognise a section that has not been set.
    EXPECT_EQ(error.GetSection(), 0xFFFF);
    EXPECT_EQ(error.GetScriptKey(), 0);
    EXPECT_EQ(error.GetLine(), 0);
    EXPECT_TRUE(error.GetScriptName().IsEmpty());
    // Compares the characters of the name; a plain EXPECT_EQ on two C strings would compare their
    // addresses.
    EXPECT_STREQ(error.GetRuntimeClass()->ClassName(), "LinkError");
}

// Two records are equal when code, object and arguments agree. Each pair below that should differ
// does so in a single respect where possible, so a failing line points to the part of the
// comparison that broke.
TEST(LinkError, Equality) {
    LinkError a(13, Object(1), 1, 0);
    // Shares code and object with the first record but has another severity, path flag and, below,
    // another line. None of the three may matter while both records are without arguments.
    LinkError b(13, Object(1), 0, 1);
    b.SetLine(9);
    EXPECT_TRUE(a.IsEqual(&b));  // both without arguments: path flag, severity aside
    // Comparing with null must answer false and not follow the pointer.
    EXPECT_FALSE(a.IsEqual(nullptr));
    // Same code, different component: the addresses are 0x20 and 0x10. The same fault at two
    // places is two errors.
    LinkError other(13, Object(2), 1, 0);
    EXPECT_FALSE(a.IsEqual(&other));

    LinkError c(13, Object(1), 1, 0);
    LinkError d(13, Object(1), 1, 0);
    // This record is the reference for the cases with arguments. The next one repeats its code,
    // object, path flag and both texts and must be equal.
    c.AddArgument("x")->AddArgument("y");
    d.AddArgument("x")->AddArgument("y");
    EXPECT_TRUE(c.IsEqual(&d));
    LinkError e(13, Object(1), 1, 1);
    e.AddArgument("x")->AddArgument("y");
    EXPECT_FALSE(c.IsEqual(&e));  // with arguments the path flags must agree
    LinkError f(13, Object(1), 1, 0);
    // Holds just the first of the two arguments. A comparison that stopped at the shorter list
    // would wrongly call the records equal.
    f.AddArgument("x");
    EXPECT_FALSE(c.IsEqual(&f));
    EXPECT_FALSE(a.IsEqual(&c));  // one with, one without
    LinkError g(13, Object(1), 1, 0);
    // Differs only in the case of the second argument, which shows that the comparison respects
    // case and goes on past the first argument.
    g.AddArgument("x")->AddArgument("Y");
    EXPECT_FALSE(c.IsEqual(&g));
    // Differs from the first record in the code alone.
    LinkError h(14, Object(1), 1, 0);
    EXPECT_FALSE(a.IsEqual(&h));
}

// The records are added in mixed order, sorted, and then reduced to a short mark each, so the test
// fixes the order of ranks and path flags without naming single codes.
TEST(LinkError, SortedListOrder) {
    struct Spec {
        int32_t code, severity, pathFlag;
    };
    // In the order they are added; the expected order follows.
    const std::vector<Spec> specs = {
        {13, 1, 0}, {40, 2, 1}, {6, 0, 0},  {30, 0, 1}, {2, 1, 1},
        {1, 1, 0},  {13, 0, 1}, {42, 0, 0}, {25, 2, 0}, {7, 5, 0},
    };
    VOrdCollect list;
    // The list takes raw pointers, so the records stay allocated until DeleteAll at the end of the
    // test.
    for (const Spec& s : specs) list.Add(new LinkError(s.code, nullptr, s.severity, s.pathFlag));
    list.Sort(1);
    // Each record as its rank letter and path flag: F fatal (and any
    // unknown severity), W warning, I information, U unreached link.
    std::vector<std::string> order;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        auto* e = static_cast<LinkError*>(list.At(i));
        // The code has to be looked at before the severity. The two records with code 13 have
        // severities 1 and 0 and would otherwise be marked F and W. Severity 5, on the record with
        // code 7, matches no case and falls through to F.
        const char* rank = e->GetCode() == 13      ? "U"
                           : e->GetSeverity() == 2 ? "I"
                           : e->GetSeverity() == 0 ? "W"
                                                   : "F";
        order.push_back(rank + std::to_string(e->GetPathFlag()));
    }
    // Unreached links last even when fatal; within a rank path flag 0 first.
    const std::vector<std::string> expected = {"F0", "F0", "F1", "W0", "W0",
                                               "W1", "I0", "I1", "U0", "U1"};
    // Codes 1 and 7 give the two F0 and code 2 the F1; codes 6 and 42 give W0 and code 30 W1; code
    // 25 is I0 and code 40 I1. Records with the same mark may come in either order, since only the
    // marks are compared.
    EXPECT_EQ(order, expected);
    // Still reached when the comparison above fails, because EXPECT_EQ does not leave the test; an
    // ASSERT_EQ there would skip it and leak the ten records.
    list.DeleteAll();
}

}  // namespace
