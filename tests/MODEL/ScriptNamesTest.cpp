// The first procedure of a designer's moment script is named after the
// anchor's short name and the moment.
#include <gtest/gtest.h>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "fsm/FSM.h"

namespace {

struct Scripts {
    WfBusProcess process;
    WfWorkflow* workflow = nullptr;
    uint8_t act = 0;
    Scripts() {
        workflow = new WfWorkflow("Orders", &process);
        workflow->SetShortName("Ord");
        process.AddNewComponent(workflow);
        // The script is kept per act, so the act is looked up once and used both to set the script
        // and to read it back.
        act = workflow->GetMachine()->FindAct("ACT_REQ_C_REQUEST", 1);
    }
    // A missing script reads as an empty text, so a test fails on the comparison instead of
    // following a null pointer.
    std::string Script() {
        VString* text = workflow->GetProcScript(0, act);
        return text != nullptr ? text->Str() : std::string();
    }
};

TEST(NormaliseScriptNames, TheHeaderIsRenamedAndWhatSurroundsItStays) {
    struct Row {
        const char* before;
        const char* prefix;
        const char* after;
    } rows[] = {
        {"Sub Old()\r\nx = 1\r\nEnd Sub\r\n", nullptr,
         "Sub Ord_C_REQUEST()\r\nx = 1\r\nEnd Sub\r\n"},
        {"' why\r\n' and how\r\nsub Old ()\r\nEnd Sub\r\n", nullptr,
         "' why\r\n' and how\r\nSub Ord_C_REQUEST()\r\nEnd Sub\r\n"},
        {"Sub A()\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\n", "New",
         "Sub New_C_REQUEST()\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\n"},
    };
    for (const Row& row : rows) {
        Scripts s;
        s.workflow->SetProcScript(0, s.act, row.before);
        // A null prefix means the workflow's short name, here "Ord"; "New" replaces it. The header
        // is rewritten whole, so "sub Old ()" becomes "Sub Ord_C_REQUEST()", and a second
        // procedure keeps its name.
        EXPECT_EQ(s.workflow->NormaliseScriptNames(row.prefix), 1) << row.before;
        EXPECT_EQ(s.Script(), row.after) << row.before;
    }
}

TEST(NormaliseScriptNames, AScriptWithoutProcedureStaysAndIsAnswered) {
    Scripts s;
    s.workflow->SetProcScript(0, s.act, "' only a remark\r\n");
    EXPECT_EQ(s.workflow->NormaliseScriptNames(nullptr), 0);
    EXPECT_EQ(s.Script(), "' only a remark\r\n");
}

TEST(NormaliseScriptNames, APastedWorkflowFollowsItsNewShortName) {
    Scripts s;
    s.workflow->SetProcScript(0, s.act, "Sub Whatever()\r\nEnd Sub\r\n");
    s.workflow->NormaliseScriptNames(nullptr);
    s.workflow->SetShortName("Ord2");
    // The header already reads Ord_C_REQUEST here. The second run must replace that name, not add
    // to it.
    s.workflow->NormaliseScriptNames(nullptr);
    EXPECT_EQ(s.Script(), "Sub Ord2_C_REQUEST()\r\nEnd Sub\r\n");
}

}  // namespace

namespace {

TEST(NormaliseScriptNames, APastedWorkflowsScriptsTakeTheNameItGets) {
    WfBusProcess process;
    auto* primary = new WfWorkflow("Primary Workflow", &process);
    primary->SetShortName("PWf");
    primary->SetPrimary(1);
    process.AddNewComponent(primary);
    // A copy of the primary workflow as a clipboard block gives it.
    auto* copy = new WfWorkflow("Primary Workflow", nullptr);
    // The short name is the same as the primary workflow's, which forces the paste to choose
    // another one.
    copy->SetShortName("PWf");
    copy->SetId(1);
    const uint8_t act = copy->GetMachine()->FindAct("ACT_REQ_C_REQUEST", 1);
    copy->SetProcScript(0, act, "' kept\r\nSub PWf_C_REQUEST()\r\nEnd Sub\r\n");
    VOrdCollect pasted;
    pasted.Add(copy);
    process.PasteComponents(pasted);
    // Without a new short name the script would match below even if nothing had been renamed, so
    // the test stops here in that case.
    ASSERT_NE(copy->GetShortName().Str(), "PWf");
    EXPECT_EQ(copy->GetProcScript(0, act)->Str(),
              "' kept\r\nSub " + copy->GetShortName().Str() + "_C_REQUEST()\r\nEnd Sub\r\n");
}

}  // namespace
