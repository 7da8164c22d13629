// Workflows: a new workflow's set-up from its process, the label texts of
// its participants, and its own consistency check with the wording of its
// findings.

#include <gtest/gtest.h>

#include <string>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BoundData.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/Participant.h"
#include "MODEL/WfPosition.h"
#include "MODEL/WfSource.h"
#include "MODEL/WfWorkflow.h"
#include "WfWorkflowTestProcess.h"
#include "MODEL/LinkError.h"
#include "fsm/WfFSM.h"

namespace {

using wftest::TestProcess;

// Everything here is read straight after construction, before any Adopt call, so it shows what the
// constructor alone sets up from the process it is given.
TEST(WfWorkflowTest, NewWorkflowTakesThePartsDefaultsFromItsProcess) {
    TestProcess process;
    WfWorkflow workflow(&process);

    EXPECT_EQ(workflow.GetType(), WfComponent::kWorkflow);
    // The three participants must start alike. "Anyone" is the role that TestProcess adds to its
    // table in its constructor, and the address comparison shows that each participant uses the
    // process's own table, not a copy.
    for (Participant* participant :
         {&workflow.GetCustomer(), &workflow.GetPerformer(), &workflow.GetObservers()}) {
        EXPECT_EQ(participant->GetAllowedRoles().JoinNames(), "Anyone");
        EXPECT_EQ(participant->GetMode(), Participant::kFromRole);
        EXPECT_EQ(participant->GetInitRole(), nullptr);
        EXPECT_EQ(participant->GetRoleTable(), &process.roles);
    }
    EXPECT_STREQ(workflow.GetConditions().GetText(), "Conditions of satisfaction");
    EXPECT_TRUE(workflow.GetNotes().IsEmpty());
    // All four phases start at colour 9 and pattern 0. OlderFilesTakeTheProcessesStyle expects
    // this same 9 again when a colour is replaced.
    for (int32_t phase = 0; phase < 4; ++phase) {
        EXPECT_EQ(workflow.GetPhaseColour(phase), 9);
        EXPECT_EQ(workflow.GetPhasePattern(phase), 0);
    }
    EXPECT_EQ(workflow.GetDisplayMode(), process.displayMode);
    EXPECT_EQ(workflow.GetIconKind(), 2);
    EXPECT_EQ(workflow.GetIconBackground(), 0);
    EXPECT_EQ(workflow.GetIconColour(), 0);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(workflow.GetLabelId(i), 0);
    EXPECT_EQ(workflow.IsPrimary(), 0);
    EXPECT_EQ(workflow.CanDelete(), 1);
    EXPECT_EQ(workflow.GetFrame(), 0);
    EXPECT_EQ(workflow.GetDataViewFlag(), 0);
    EXPECT_EQ(workflow.GetOptionValue(), 0);
    EXPECT_EQ(workflow.GetOwnerProcess(), &process);
    // The size of a workflow that is not the primary one.
    EXPECT_EQ(workflow.WfAnchor::GetWidth(), 120);
    // The qualified calls read the size held by the anchor and bypass the workflow's override,
    // which chooses a size by display mode. TestProcess answers 120 by 60 for a workflow that is
    // not primary and 160 by 80 for a primary one.
    EXPECT_EQ(workflow.WfAnchor::GetHeight(), 60);
    // Anchor flags 1, 2 and the follow-links bit.
    EXPECT_EQ(workflow.GetAnchorFlags(), 0x19);
    EXPECT_TRUE(workflow.FollowsLinks());
    // The template: the process's next number, based on its current one.
    EXPECT_EQ(workflow.GetTemplate().GetNumber(), 3);
    // The counter starts at 2 and is raised before it is returned, so the first number is 3. That
    // it still stands at 3 shows that construction takes exactly one number.
    EXPECT_EQ(process.templateCounter, 3);
    // The base is the process's template object itself, so later changes to that template reach
    // the workflow. SizeFollowsTheDisplayMode depends on this.
    EXPECT_EQ(workflow.GetTemplate().GetBaseTemplate(), &process.currentTemplate);
    ASSERT_NE(workflow.GetWorkflowMachine(), nullptr);
    EXPECT_EQ(workflow.GetProtocolByte(), WfFSM::kCurrentProtocol);
    EXPECT_EQ(workflow.GetProtocolType(), process.currentTemplate.GetType());
}

TEST(WfWorkflowTest, SixScriptListsInThreeFamilies) {
    TestProcess process;
    WfWorkflow workflow(&process);
    EXPECT_EQ(workflow.GetSysListCount(), 2);
    EXPECT_EQ(workflow.GetBSysListCount(), 1);
    EXPECT_EQ(workflow.GetProcListCount(), 3);
    ScriptList* lists[] = {workflow.GetSysList(0),  workflow.GetSysList(1),
                           workflow.GetBSysList(0), workflow.GetProcList(0),
                           workflow.GetProcList(1), workflow.GetProcList(2)};
    for (int32_t i = 0; i < 6; ++i) {
        ASSERT_NE(lists[i], nullptr) << i;
        // Each list is compared with those before it, so the one at index 3 is checked against 0,
        // 1 and 2. No two families may share a list.
        for (int32_t j = 0; j < i; ++j) EXPECT_NE(lists[i], lists[j]);
    }
    // An index equal to the count, or a negative one, must give null rather than a neighbouring
    // list.
    EXPECT_EQ(workflow.GetSysList(2), nullptr);
    EXPECT_EQ(workflow.GetBSysList(1), nullptr);
    EXPECT_EQ(workflow.GetProcList(3), nullptr);
    EXPECT_EQ(workflow.GetProcList(-1), nullptr);
    // The first of these lists has one entry for each act of the workflow's machine.
    EXPECT_EQ(workflow.GetProcListSize(0), workflow.GetMachine()->GetActCount());
    EXPECT_EQ(workflow.GetGeneralScripts(), &workflow.GetScriptText());
}

TEST(WfWorkflowTest, SizeFollowsTheDisplayMode) {
    TestProcess process;
    // With forcing switched off, the workflow's own display mode decides which size is used. It
    // has to be off first, because a forcing template overrides that mode.
    process.currentTemplate.SetForceStyle(0);
    WfWorkflow workflow(&process);
    ASSERT_EQ(workflow.GetDisplayMode(), WfWorkflow::kIcon);
    workflow.SetWidth(300);
    workflow.SetHeight(90);
    // In icon mode the setters write the icon's size and the getters read it back, while the
    // anchor's 120 by 60 stays untouched.
    EXPECT_EQ(workflow.GetWidth(), 300);
    EXPECT_EQ(workflow.GetHeight(), 90);
    EXPECT_EQ(workflow.WfAnchor::GetWidth(), 120);
    EXPECT_EQ(workflow.WfAnchor::GetHeight(), 60);
    // A base template that forces the phased style decides the size read.
    process.currentTemplate.SetForceStyle(1);
    process.currentTemplate.SetStyle(WfWorkflow::kPhased);
    // The workflow itself is still in icon mode, but the forced phased style makes the getter
    // return the anchor's 120 instead of the icon's 300. No stored size has changed.
    EXPECT_EQ(workflow.GetWidth(), 120);
    process.currentTemplate.SetForceStyle(0);
    workflow.SetDisplayMode(WfWorkflow::kPhased);
    // Now the workflow's own mode is phased, so 200 goes to the phased size. The icon width keeps
    // its 300, which shows that the two sizes are stored apart.
    workflow.SetWidth(200);
    EXPECT_EQ(workflow.GetWidth(), 200);
    EXPECT_EQ(workflow.GetIconWidth(), 300);
}

TEST(WfWorkflowTest, FiltersAndWorkingMachine) {
    TestProcess process;
    WfWorkflow workflow(&process);
    EXPECT_EQ(workflow.PassesFirstFilter(), 1);
    EXPECT_EQ(workflow.PassesSecondFilter(), 1);
    // One data item is enough to turn the first filter from 1 to 0.
    workflow.GetDataTable()->Add(new BoundData);
    EXPECT_EQ(workflow.PassesFirstFilter(), 0);
    // An enabled reminder in the follow-up does the same for the second filter.
    workflow.GetFollowUp().SetReminderEnabled(1);
    EXPECT_EQ(workflow.PassesSecondFilter(), 0);

    // Preparing creates a machine separate from the one GetMachine returns, and from then on the
    // active machine is the working one.
    EXPECT_EQ(workflow.PrepareWorkingMachine(), 1);
    ASSERT_NE(workflow.GetWorkingMachine(), nullptr);
    EXPECT_NE(workflow.GetWorkingMachine(), workflow.GetMachine());
    EXPECT_EQ(workflow.GetActiveMachine(), workflow.GetWorkingMachine());
}

// The label texts: a customer allowed two roles, in each assignment mode.
class LabelTextTest : public ::testing::Test {
protected:
    // The roles go into the table before the customer's text is set, so both names are already
    // there when it is read. Identifier 2 given to the other workflow is the one AddSource refers
    // to.
    void SetUp() override {
        process.roles.AddRole("Clerk", 2, "CLK", "");
        process.roles.AddRole("Manager", 3, "MGR", "");
        process.Adopt(&workflow, 1);
        process.Adopt(&other, 2);
        other.SetName("Second");
        other.SetShortName("W2");
        Participant& customer = workflow.GetCustomer();
        customer.GetAllowedRoles().SetFromText("Clerk, Manager");
    }
    // A source names a participant by workflow identifier and part. Identifier 2 leads to the
    // other workflow, so its labels begin with "W2" in short form and "Second" in long form.
    void AddSource(int32_t part) {
        auto* source = new WfSource;
        source->SetKind(WfSource::kOfWorkflow);
        source->SetPart(part);
        source->SetComponentId(2);
        source->BindToProcess(&process);
        workflow.GetCustomer().AddSource(source);
    }
    // A non-zero shortForm asks for short names such as "CLK", and zero for full names such as
    // "Clerk".
    std::string Text(int32_t detail, int32_t shortForm) {
        return workflow.GetCustomerText(detail, shortForm).Str();
    }

    // The process must stay declared first: both workflows are constructed with its address, and
    // members are destroyed in reverse order, so it also outlives them.
    TestProcess process;
    WfWorkflow workflow{&process};
    WfWorkflow other{&process};
};

TEST_F(LabelTextTest, RolesAtEveryDetailFromARole) {
    // A participant taken from a role has nothing to add to its role names, so every detail gives
    // the same text, including 4 and -1, which lie outside the other values tried.
    for (int32_t detail : {0, 1, 2, 3, 4, -1}) {
        EXPECT_EQ(Text(detail, 1), "CLK, MGR") << detail;
        EXPECT_EQ(Text(detail, 0), "Clerk, Manager") << detail;
    }
}

TEST_F(LabelTextTest, QueuedParticipant) {
    workflow.GetCustomer().SetMode(Participant::kFromQueue);
    // Detail 2 gives only the assignment, detail 3 the roles followed by the assignment, and
    // detail 1 only the roles. The queue mark follows the roles without a space, unlike the
    // bracketed source list in the next test.
    EXPECT_EQ(Text(2, 1), "[Queued]");
    EXPECT_EQ(Text(2, 0), "[Queued]");
    EXPECT_EQ(Text(3, 1), "CLK, MGR[Queued]");
    EXPECT_EQ(Text(3, 0), "Clerk, Manager[Queued]");
    EXPECT_EQ(Text(1, 0), "Clerk, Manager");
}

TEST_F(LabelTextTest, ParticipantFromOtherSources) {
    workflow.GetCustomer().SetMode(Participant::kFromSources);
    // The frame is "(= " before the sources and " )" after them. With no sources the two meet,
    // which leaves two blanks between the equals sign and the bracket.
    EXPECT_EQ(Text(2, 1), "(=  )");
    AddSource(Participant::kCustomer);
    AddSource(Participant::kPerformer);
    // Sources appear in the order they were added, joined by " + ", and each reads as workflow
    // name, dot, part.
    EXPECT_EQ(Text(2, 1), "(= W2.Customer + W2.Performer )");
    EXPECT_EQ(Text(3, 1), "CLK, MGR (= W2.Customer + W2.Performer )");
    EXPECT_EQ(Text(3, 0), "Clerk, Manager (= Second.Customer + Second.Performer )");
    EXPECT_EQ(Text(0, 1), "CLK, MGR");
    // The performer and the observers follow the same rule.
    workflow.GetObservers().SetMode(Participant::kFromQueue);
    EXPECT_EQ(workflow.GetObserversText(2, 0).Str(), "[Queued]");
    // The performer was never given another mode, so even detail 3 shows its default role with
    // nothing after it.
    EXPECT_EQ(workflow.GetPerformerText(3, 0).Str(), "Anyone");
}

TEST(WfWorkflowTest, UnnamedWorkflowStaysBlankAndIsReported) {
    TestProcess process;
    WfWorkflow workflow(&process);
    process.Adopt(&workflow, 1);
    // Making the workflow primary is what turns CanDelete from 1 to 0.
    workflow.SetPrimary(1);
    EXPECT_EQ(workflow.CanDelete(), 0);
    EXPECT_STREQ(workflow.GetDisplayText(1), "");
    // The starting "x" proves that the call overwrites the text with an empty one, although it
    // still answers 1.
    VString name("x");
    EXPECT_EQ(workflow.GetDisplayName(name, 1), 1);
    EXPECT_STREQ(name.GetText(), "");

    // Texts are built without the generating flag, but nothing is reported.
    EXPECT_EQ(workflow.Check(0, 0), 1);
    EXPECT_EQ(process.ErrorCount(), 0);
    // The second argument decides whether findings are put in the process's list. The answer is 1
    // either way. Only the name is missing, because the default roles and conditions are in place,
    // so exactly one error is expected.
    EXPECT_EQ(workflow.Check(0, 1), 1);
    ASSERT_EQ(process.ErrorCount(), 1);
    LinkError* error = process.ErrorAt(0);
    EXPECT_EQ(error->GetCode(), 26);
    EXPECT_EQ(error->GetSeverity(), LinkError::kFatal);
    EXPECT_EQ(error->GetObject(), &workflow);
    EXPECT_EQ(error->GetPathFlag(), 0);
    EXPECT_EQ(process.ArgumentOf(0, 0),
              "There is no name specified for this workflow. Use Option 'Go to object' and "
              "specify a unique name.");
}

TEST(WfWorkflowTest, ForeignSourceRolesNameTheParticipantsConcerned) {
    TestProcess process;
    process.roles.AddRole("Clerk", 2, "CLK", "");
    WfWorkflow workflow("First", &process), other("Second", &process);
    process.Adopt(&workflow, 1);
    process.Adopt(&other, 2);
    other.GetPerformer().GetAllowedRoles().SetFromText("Clerk");
    // The performer is left out on purpose, so the finding can show that it names only the
    // participants that take their person from the other workflow.
    for (Participant* participant : {&workflow.GetCustomer(), &workflow.GetObservers()}) {
        participant->SetMode(Participant::kFromSources);
        auto* source = new WfSource;
        source->SetKind(WfSource::kOfWorkflow);
        source->SetPart(Participant::kPerformer);
        source->SetComponentId(2);
        source->BindToProcess(&process);
        participant->AddSource(source);
    }
    EXPECT_EQ(workflow.Check(0, 1), 1);
    // Two participants with the same problem give one finding, and its argument joins their names
    // before the workflow's name.
    ASSERT_EQ(process.ErrorCount(), 1);
    EXPECT_EQ(process.ErrorAt(0)->GetCode(), 53);
    EXPECT_EQ(process.ErrorAt(0)->GetSeverity(), LinkError::kWarning);
    EXPECT_EQ(process.ArgumentOf(0, 0), "Customer and Observers of First");
}

// A true flag means that the test empties this part, not that the part is present. The text and
// severity are what the single finding must then carry.
struct MissingCase {
    bool customer, performer, conditions;
    const char* text;
    int32_t severity;
};

TEST(WfWorkflowTest, MissingPartsAreJoinedIntoOneFinding) {
    // The parts keep a fixed order, with commas between them and "and" before the last. One part
    // takes "is" and several take "are", so the conditions alone read "is" despite the plural.
    // Severity is 1 as soon as a role is missing and 0 when only the conditions are.
    const MissingCase cases[] = {
        {true, false, true,
         "The Customer's role and the Conditions of Satisfaction are not specified.", 1},
        {false, false, true, "The Conditions of Satisfaction is not specified.", 0},
        {true, true, true,
         "The Customer's role, the Performer's role and the Conditions of Satisfaction are not "
         "specified.",
         1},
        {true, true, false, "The Customer's role and the Performer's role are not specified.", 1},
        {false, true, false, "The Performer's role is not specified.", 1},
    };
    for (const MissingCase& c : cases) {
        // A fresh process for each case starts with no errors, so the count of one belongs to this
        // case alone.
        TestProcess process;
        // The workflow needs a name here, since an unnamed one would add its own finding to the
        // count.
        WfWorkflow workflow("W", &process);
        process.Adopt(&workflow, 1);
        // This removes the default "Anyone". A participant left alone keeps that role and so does
        // not count as missing.
        if (c.customer) workflow.GetCustomer().GetAllowedRoles().RemoveAll();
        if (c.performer) workflow.GetPerformer().GetAllowedRoles().RemoveAll();
        if (c.conditions) workflow.GetConditions().Clear();
        EXPECT_EQ(workflow.Check(0, 1), 1) << c.text;
        ASSERT_EQ(process.ErrorCount(), 1) << c.text;
        EXPECT_EQ(process.ErrorAt(0)->GetCode(), 19);
        EXPECT_EQ(process.ErrorAt(0)->GetSeverity(), c.severity) << c.text;
        EXPECT_EQ(process.ArgumentOf(0, 0), c.text);
    }
}

TEST(WfWorkflowTest, ReservedDataNamesAreReportedWithoutChangingTheAnswer) {
    TestProcess process;
    // TestScripts compares these words exactly, so "Dim" is reported and "Amount" passes.
    process.scripts.reserved = {"Dim"};
    WfWorkflow workflow("W", &process);
    process.Adopt(&workflow, 1);
    for (const char* name : {"Amount", "Dim"}) {
        auto* item = new BoundData;
        item->SetName(name);
        workflow.GetDataTable()->Add(item);
    }
    // The answer is 0 although a fatal finding is listed, whereas missing parts give 1. A caller
    // therefore cannot conclude from 0 that the list is empty.
    EXPECT_EQ(workflow.Check(0, 1), 0);
    ASSERT_EQ(process.ErrorCount(), 1);
    EXPECT_EQ(process.ErrorAt(0)->GetCode(), 54);
    EXPECT_EQ(process.ErrorAt(0)->GetSeverity(), LinkError::kFatal);
    EXPECT_EQ(process.ArgumentOf(0, 0), "Dim of W");
}

TEST(WfWorkflowTest, OlderFilesTakeTheProcessesStyle) {
    TestProcess process;
    WfWorkflow workflow("W", &process);
    workflow.SetPhaseColour(2, 4);
    workflow.SetDisplayMode(WfWorkflow::kPhased);
    workflow.SetPrimary(1);
    // The version and the workflow's settings must be in place before Adopt, because Adopt hands
    // over the process, and the style is replaced during that step.
    process.formatVersion = 258;
    process.Adopt(&workflow, 1);
    EXPECT_EQ(workflow.GetPhaseColour(2), 9);
    EXPECT_EQ(workflow.GetDisplayMode(), process.displayMode);
    // The size is taken again as well. The workflow is primary by now, so it gets 160 by 80
    // instead of the 120 by 60 it was built with.
    EXPECT_EQ(workflow.WfAnchor::GetWidth(), 160);
    EXPECT_EQ(workflow.WfAnchor::GetHeight(), 80);

    WfWorkflow current("V", &process);
    current.SetPhaseColour(2, 4);
    // 259 is the first version whose own style is kept: colour 4 survives here, while at 258 it
    // was replaced by 9.
    process.formatVersion = 259;
    process.Adopt(&current, 2);
    EXPECT_EQ(current.GetPhaseColour(2), 4);
}

TEST(WfWorkflowTest, FieldSpecificationsOfDataItemsAlongTheFlow) {
    TestProcess process;
    WfWorkflow first("A", &process), second("B", &process);
    process.Adopt(&first, 1);
    process.Adopt(&second, 2);
    // The process gives this list as the neighbours of whichever workflow asks, so the flow calls
    // on the first workflow reach the second.
    process.adjacent = {&second};
    // Two items share identifier 5 but are different objects, which separates matching by
    // identifier from matching by object.
    BoundData item, sameId, other;
    item.SetId(5);
    sameId.SetId(5);
    other.SetId(6);
    auto* spec = new BDFieldAttrib(&second.GetFieldSpecs());
    spec->SetDataItem(&item, &second);
    second.GetFieldSpecs().Add(spec);

    // HasFieldSpecFor compares identifiers, so the second object with 5 matches.
    // FieldSpecsUseDataItem wants the very object the specification was given, so the same item
    // fails there.
    EXPECT_TRUE(second.HasFieldSpecFor(&sameId));
    EXPECT_FALSE(second.HasFieldSpecFor(&other));
    EXPECT_TRUE(second.FieldSpecsUseDataItem(&item));
    EXPECT_FALSE(second.FieldSpecsUseDataItem(&sameId));
    EXPECT_FALSE(first.HasFieldSpecFor(&item));
    EXPECT_TRUE(first.HasFieldSpecForInFlow(&item));

    // A copy of the table becomes the workflow's own.
    first.SetFieldSpecs(second.GetFieldSpecs());
    ASSERT_EQ(first.GetFieldSpecs().GetCount(), 1);
    // The copy holds new specification objects, and its owner is the receiving workflow rather
    // than the one it was copied from.
    EXPECT_NE(first.GetFieldSpecs().GetSpec(0), spec);
    EXPECT_EQ(first.GetFieldSpecs().GetOwnerWorkflow(), &first);

    // The flow version clears the neighbour's table and leaves the caller's own specification
    // alone, so the second count drops to 0 while the first stays at 1. The plain version then
    // clears the caller's.
    first.RemoveFieldSpecsOfDataItemInFlow(&item);
    EXPECT_EQ(second.GetFieldSpecs().GetCount(), 0);
    EXPECT_EQ(first.GetFieldSpecs().GetCount(), 1);
    first.RemoveFieldSpecsOfDataItem(&item);
    EXPECT_EQ(first.GetFieldSpecs().GetCount(), 0);
}

TEST(WfWorkflowTest, HasDataItemByTheNameTheHolderGives) {
    TestProcess process;
    WfWorkflow workflow("A", &process);
    auto* own = new BoundData;
    own->SetName("Amount");
    workflow.GetDataTable()->Add(own);
    BoundData sameName, otherName;
    sameName.SetName("AMOUNT");
    otherName.SetName("Total");
    // An item counts as present when its name matches without regard to case, even if it is
    // another object: "AMOUNT" finds "Amount". Null gives false.
    EXPECT_TRUE(workflow.HasDataItem(own));
    EXPECT_TRUE(workflow.HasDataItem(&sameName));
    EXPECT_FALSE(workflow.HasDataItem(&otherName));
    EXPECT_FALSE(workflow.HasDataItem(nullptr));
}

TEST(WfWorkflowTest, PrimaryIconLinksAtItsPerformanceAndItsStart) {
    TestProcess process;
    WfWorkflow workflow("P", &process);
    ASSERT_EQ(workflow.GetDisplayMode(), WfWorkflow::kIcon);
    FSM* machine = workflow.GetMachine();
    const WfPosition position(0, 1, 0);
    VString plain, name;
    int16_t plainKind = 0, kind = 0;
    // The qualified call gives the anchor's general answer, which a workflow that is not primary
    // must return unchanged.
    workflow.WfAnchor::GetOriginMoment(plain, plainKind, position);
    workflow.GetOriginMoment(name, kind, position);
    EXPECT_STREQ(name.GetText(), plain.GetText());  // not the primary one

    workflow.SetPrimary(1);
    workflow.GetOriginMoment(name, kind, position);
    uint16_t count = 0;
    CodeList states = machine->GetStatesOfStatus(machine->GetPerformanceStatus(), count);
    // The first state is read by index below, so the test has to stop here if the list is empty.
    ASSERT_GT(count, 0);
    EXPECT_STREQ(name.GetText(), machine->GetStateText(states[0], 1));
    EXPECT_EQ(kind, WfAnchor::kMomentState);
    // On a primary icon the origin is the first state of the performance status and the target is
    // the start act, so the reported kind changes from state to act as well.
    workflow.GetTargetMoment(name, kind, position);
    EXPECT_STREQ(name.GetText(), machine->GetActText(machine->GetStartAct(), 1));
    EXPECT_EQ(kind, WfAnchor::kMomentAct);
}

}  // namespace
