// The process's scripts through the real script bridge: the engine's
// messages as error records, the three contexts and what they gather, data
// names and conditions checked by the engine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/BoundData.h"
#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfRendezvous.h"
#include "script/BasicInterface.h"

namespace {

// A process standing alone whose script engine is the bridge's.
struct EngineProcess {
    // Declared before the process, so it is constructed first and destroyed last: the services
    // given to the process hold a pointer to it.
    BasicScriptEngine engine;
    WfBusProcess process;
    EngineProcess() {
        ModelServices services;
        services.scripts = &engine;
        process.SetServices(services);
    }
};

// Gathers the first argument of the records with the given code, in list order. A null list gives
// an empty result, because a process without any record yet may answer null for its errors.
std::vector<std::string> Arguments(const VOrdCollect* errors, int32_t code) {
    std::vector<std::string> arguments;
    if (errors == nullptr) return arguments;
    for (int32_t i = 0; i < errors->GetCount(); ++i) {
        const auto* error = static_cast<const LinkError*>(errors->At(i));
        if (error->GetCode() == code && error->GetArgumentCount() > 0)
            arguments.push_back(error->GetArgument(0)->Str());
    }
    return arguments;
}

BoundData* Item(const char* name) {
    auto* item = new BoundData;
    item->SetName(name);
    item->SetType(BoundData::kNumeric);
    return item;
}

}  // namespace

TEST(ProcessScripts, ScriptCheckPutsEngineMessagesIntoTheChosenList) {
    EngineProcess engined;
    WfBusProcess& process = engined.process;
    process.GetLoadProcedure().Assign("Sub BP_Load()\r\nEnd Sub\r\n");
    process.GetUnloadProcedure().Assign("Sub BP_Unload()\r\nEnd Sub\r\n");
    process.GetProcedures()[0].Assign("Sub Calc()\r\n  Dim n As Integer\r\n  n = 1\r\nEnd Sub\r\n");
    // A first argument of 0 puts the messages into the list of GetScriptErrors. That list exists
    // after a check without errors, just empty, while the list of GetErrors stays null.
    EXPECT_EQ(process.CheckScripts(0, nullptr, nullptr), 0);
    ASSERT_NE(process.GetScriptErrors(), nullptr);
    EXPECT_EQ(process.GetScriptErrors()->GetCount(), 0);
    EXPECT_EQ(process.GetErrors(), nullptr);

    process.GetProcedures()[1].Assign(
        "Sub Broken()\r\n  Dim n As Integer\r\n  n = undeclared\r\nEnd Sub\r\n");
    // Both counts start at -1 so that the zeros expected below prove they were written.
    int32_t warnings = -1;
    int32_t informations = -1;
    // With 1 as the first argument the same kind of check fills the process's own list, the one
    // GetErrors returns.
    EXPECT_GE(process.CheckScripts(1, &warnings, &informations), 1);
    ASSERT_NE(process.GetErrors(), nullptr);
    ASSERT_GE(process.GetErrors()->GetCount(), 1);
    const auto* error = process.GetErrors()->At(0);
    EXPECT_EQ(error->GetCode(), 24);
    EXPECT_EQ(error->GetSeverity(), LinkError::kFatal);
    EXPECT_EQ(error->GetScriptName().Str(), "Broken");
    // Section 3 is that of the procedures, and the key beside it is the index into
    // GetProcedures(), counted from 0.
    EXPECT_EQ(error->GetSection(), 3);
    EXPECT_EQ(error->GetScriptKey(), 1);  // slot 2
    // Lines count from the procedure's own first line: Sub is 1, Dim is 2, the faulty assignment
    // is 3. The texts of the other procedures do not shift the number.
    EXPECT_EQ(error->GetLine(), 3);
    EXPECT_EQ(warnings, 0);
    EXPECT_EQ(informations, 0);
}

TEST(ProcessScripts, ContextsAreMadeOnceAndRebuiltOnRequest) {
    EngineProcess engined;
    WfBusProcess& process = engined.process;
    // The first request makes the context and later ones return the same object, as the comparison
    // of pointers shows.
    ScriptChecks* check = process.GetCheckInterface();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(process.GetCheckInterface(), check);
    EXPECT_NE(process.GetScriptInterface(), nullptr);
    EXPECT_NE(process.GetGenerationInterface(), nullptr);
    // The answers are 1 for a reserved word, 2 for a name that a member already has and 0 for a
    // free one. The second argument picks the members compared: with 1 those of the process, where
    // Body is free, with 0 those of a workflow, where Body is taken.
    EXPECT_EQ(check->CheckDataName("dim", 1), 1);
    EXPECT_EQ(check->CheckDataName("Archive", 1), 2);
    EXPECT_EQ(check->CheckDataName("Body", 1), 0);
    EXPECT_EQ(check->CheckDataName("Body", 0), 2);
    VString message;
    int32_t severity = -1;
    // Here 1 means a valid condition and 0 a faulty one, the reverse of the compile calls, where 0
    // is success. A fault also fills the message and the severity.
    EXPECT_EQ(check->CheckCondition("1 = 1", message, severity, 0), 1);
    EXPECT_EQ(check->CheckCondition("\"a\" = ", message, severity, 0), 0);
    EXPECT_EQ(severity, 1);
    EXPECT_FALSE(message.IsEmpty());
    // After a rebuild the context is asked for again instead of using the pointer in check, which
    // belongs to the context before it.
    process.RebuildCheckInterface();
    EXPECT_NE(process.GetCheckInterface(), nullptr);
}

TEST(ProcessScripts, ContextsGatherTheDeclarationsUnlessGivenATextOfTheirOwn) {
    EngineProcess engined;
    WfBusProcess& process = engined.process;
    // With the load and unload procedures empty, the procedure section counted below comes from
    // Add and Twice alone.
    process.GetLoadProcedure().Clear();
    process.GetUnloadProcedure().Clear();
    process.GetDeclarations().Assign("Dim total As Integer");
    process.GetProcedures()[0].Assign(
        "Sub Add(n As Integer)\r\n  total = total + n\r\nEnd Sub\r\n");
    process.GetProcedures()[1].Assign("Sub Twice()\r\n  Add 2\r\n  Add 2\r\nEnd Sub\r\n");

    auto* check = dynamic_cast<BasicInterface*>(process.RebuildCheckInterface());
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetSectionLines(2), 1);
    // A procedure enters the context as one declaring line, not with its body: Add and Twice give
    // 2 lines here, although their texts have 3 and 4.
    EXPECT_EQ(check->GetSectionLines(3), 2);
    EXPECT_EQ(process.CheckScripts(0, nullptr, nullptr), 0);
    EXPECT_EQ(process.CountScriptErrors(), 0);
    // A probe in the check context sees the declarations and procedures.
    // (The script check rebuilt the context.)
    check = dynamic_cast<BasicInterface*>(process.GetCheckEngine());
    ASSERT_NE(check, nullptr);
    // Twice is declared but its body is not in this source: the engine notes
    // it as a missing procedure, an information, not an error.
    EXPECT_EQ(check->CompileText("Sub Probe()\r\n  Twice\r\n  total = 1\r\nEnd Sub\r\n"), 1);
    VOrdCollect notes;
    int32_t informations = 0;
    // CompileText counted the note and returned 1, but CollectErrors returns 0 for it and reports
    // it through the separate count of informations.
    EXPECT_EQ(check->CollectErrors(&notes, nullptr, &informations, 1), 0);
    EXPECT_EQ(informations, 1);
    ASSERT_EQ(notes.GetCount(), 1);
    EXPECT_EQ(static_cast<LinkError*>(notes.At(0))->GetArgument(0)->Str(),
              "Missing procedure: Twice");
    // The records belong to the test and are deleted after their last use.
    notes.DeleteAll();

    // The name-check context is built over an empty text: none of them.
    auto* names = dynamic_cast<BasicInterface*>(process.RebuildScriptInterface());
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->GetSectionLines(2), 0);
    EXPECT_EQ(names->GetSectionLines(3), 0);
    // Nothing declares total in this context, so the assignment that was no error in the check
    // context fails here.
    EXPECT_GT(names->CompileText("Sub Probe()\r\n  total = 1\r\nEnd Sub\r\n"), 0);

    // An error in the declarations is placed there, without a procedure.
    process.GetDeclarations().Assign("Dim As\r\n");
    // Empties the list first, so that the record at index 0 below is one of the coming check.
    process.ClearScriptErrors();
    EXPECT_GE(process.CheckScripts(0, nullptr, nullptr), 1);
    ASSERT_GE(process.GetScriptErrors()->GetCount(), 1);
    const auto* error = process.GetScriptErrors()->At(0);
    EXPECT_EQ(error->GetSection(), 0);
    EXPECT_EQ(error->GetLine(), 1);
    EXPECT_EQ(error->GetScriptName().Str(), "Declaration");
}

TEST(ProcessScripts, DataItemsNamedLikeReservedWords) {
    EngineProcess checked;
    checked.process.SetName("Orders");
    checked.process.GetDataItems()->Add(Item("Dim"));
    checked.process.GetDataItems()->Add(Item("Archive"));
    checked.process.GetDataItems()->Add(Item("Total"));
    // The clashes are recorded in the error list but do not count in the result, which stays 0.
    EXPECT_EQ(checked.process.CheckProcess(), 0);
    // A reserved word and the name of a process member are reported under the same code, in the
    // order of the data items. Total clashes with neither and is left out.
    EXPECT_EQ(Arguments(checked.process.GetErrors(), 54),
              (std::vector<std::string>{"Dim", "Archive"}));
}

TEST(ProcessScripts, AFaultyConditionIsReportedWithTheEnginesMessage) {
    EngineProcess engined;
    WfBusProcess& process = engined.process;
    auto* conditional = new WfConditional("");
    process.AddNewComponent(conditional);
    auto* target = new WfRendezvous("Join");
    target->SetShortName("Join");
    process.AddNewComponent(target);
    auto* faulty = new WfLink();
    process.AddNewComponent(faulty);
    // The link names its two ends by id, so both components join the process before their ids are
    // read.
    faulty->SetFromId(conditional->GetId());
    faulty->SetToId(target->GetId());
    faulty->SetCondition("undeclared = 1");

    // The conditional checks the condition of the link that leaves it, and the record then points
    // to the link, not to the conditional.
    conditional->Check(0, 0);
    VOrdCollect* errors = process.GetErrors();
    ASSERT_NE(errors, nullptr);
    ASSERT_EQ(errors->GetCount(), 1);
    auto* error = static_cast<LinkError*>(errors->At(0));
    EXPECT_EQ(error->GetCode(), 37);
    EXPECT_EQ(error->GetObject(), faulty);
    ASSERT_EQ(error->GetArgumentCount(), 1);
    // Only the presence of a text is checked, since its wording is the engine's.
    EXPECT_FALSE(error->GetArgument(0)->IsEmpty());
}
