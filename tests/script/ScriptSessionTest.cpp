// The engine session of a script context: its in-memory files, the object
// types it registers, the check of act and state names, the messages of a
// compile and their lines, and the probes of names and expressions.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "MODEL/BoundData.h"
#include "MODEL/LinkError.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "extlib/krl/Krl.h"
#include "fsm/FSM.h"
#include "script/BasicInterface.h"
#include "script/MemFileTable.h"
#include "script/ScriptSession.h"

namespace {

// ------------------------------------------------------------ memory files

TEST(MemFileTable, CapacityGrowsToTheNextMultipleAboveTheEnd) {
    struct Case {
        const char* name;
        // The writes follow one another without a seek, so their lengths add up to the end of the
        // file.
        std::vector<int32_t> writes;
        int32_t capacity;
    };
    // A write that fits leaves the capacity alone, so 256 bytes stay at 256. Otherwise it becomes
    // (end / 256 + 1) * 256: an end at 300 or 257 gives 512, and an end at 512 gives 768, a full
    // block more than needed.
    const Case cases[] = {
        {"300 bytes", {300}, 512},
        {"exactly 256", {256}, 256},
        {"256 then one", {256, 1}, 512},
        {"an end at 512", {512}, 768},
    };
    for (const Case& c : cases) {
        MemFileTable files(20);
        const int32_t file = files.Open("a.krl", MemFileTable::kCreate);
        ASSERT_EQ(file, 0) << c.name;
        EXPECT_EQ(files.GetCapacity(file), 256) << c.name;
        for (int32_t length : c.writes) {
            const std::string bytes(static_cast<size_t>(length), 'x');
            EXPECT_EQ(files.Write(file, bytes.data(), length), length) << c.name;
        }
        EXPECT_EQ(files.GetCapacity(file), c.capacity) << c.name;
    }
}

TEST(MemFileTable, SeekReadAndWriteInsideAFile) {
    MemFileTable files(20);
    const int32_t file = files.Open("a", MemFileTable::kCreate | MemFileTable::kTruncate);
    const std::string hundred(100, 'a');
    ASSERT_EQ(files.Write(file, hundred.data(), 100), 100);
    // The last argument is the origin: 0 is the start, 1 the current position, 2 the end. A target
    // before the start or an unknown origin answers -1 and does not move the position.
    EXPECT_EQ(files.Seek(file, -1, 0), -1);
    EXPECT_EQ(files.Seek(file, 0, 1), 100);  // the position stayed
    EXPECT_EQ(files.Seek(file, 0, 3), -1);
    EXPECT_EQ(files.Seek(file, 20, 0), 20);
    EXPECT_EQ(files.Write(file, "0123456789", 10), 10);
    // Overwriting bytes 20 to 29 neither cuts nor lengthens the file.
    EXPECT_EQ(files.GetSize(file), 100);
    char buffer[200] = {};
    // A position past the end is allowed. Reading there gives 0 bytes, not the -1 of a failure.
    EXPECT_EQ(files.Seek(file, 150, 0), 150);
    EXPECT_EQ(files.Read(file, buffer, 10), 0);
    EXPECT_EQ(files.Seek(file, 18, 0), 18);
    EXPECT_EQ(files.Read(file, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "aa01");
    // A write after a seek past the end leaves zeros in the gap.
    EXPECT_EQ(files.Seek(file, 10, 2), 110);
    EXPECT_EQ(files.Write(file, "z", 1), 1);
    EXPECT_EQ(files.Seek(file, 100, 0), 100);
    // The 20 bytes asked for are cut to the 11 present: zeros at 100 to 109 and the z at 110.
    EXPECT_EQ(files.Read(file, buffer, 20), 11);
    EXPECT_EQ(std::string(buffer, 11), std::string(10, '\0') + "z");
    EXPECT_EQ(files.Close(file), 0);
    // A file can be closed once. After that, operations on its number answer -1.
    EXPECT_EQ(files.Close(file), -1);
    EXPECT_EQ(files.Read(file, buffer, 1), -1);
}

TEST(MemFileTable, TwentySlotsNamesIgnoreCase) {
    MemFileTable files(20);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(files.Create(("f" + std::to_string(i)).c_str(), 0, 10), i);
    // All 20 slots are in use, so neither way of creating a file succeeds.
    EXPECT_EQ(files.Create("one more", 0, 10), -1);
    EXPECT_EQ(files.Open("one more", MemFileTable::kCreate), -1);
    EXPECT_EQ(files.Delete("F7"), 0);
    EXPECT_EQ(files.Exists("f7"), 0);
    // A new file takes the slot that Delete has freed, so the number 7 now stands for another
    // file. A number kept from before a Delete must not be used again.
    EXPECT_EQ(files.Create("one more", 0, 10), 7);
    EXPECT_EQ(files.Exists("ONE MORE"), 1);
    EXPECT_EQ(files.Open("One More", 0), 7);
    EXPECT_EQ(files.Create("one more", 0, 10), -1);  // exists, no truncate
    // An empty or null name is refused even with kCreate.
    EXPECT_EQ(files.Open("", MemFileTable::kCreate), -1);
    EXPECT_EQ(files.Open(nullptr, MemFileTable::kCreate), -1);
    EXPECT_EQ(files.Open("absent", 0), -1);
    EXPECT_EQ(files.Delete("absent"), -1);
}

TEST(ScriptErrors, EntriesByIndex) {
    ScriptErrors errors;
    errors.Add(30, 4, -2100, "bad");
    ASSERT_NE(errors.GetAt(0), nullptr);
    EXPECT_EQ(errors.GetAt(0)->text.Str(), "bad");
    // An index outside the list answers null on either side, so a caller can ask for an entry
    // without checking the count.
    EXPECT_EQ(errors.GetAt(1), nullptr);
    EXPECT_EQ(errors.GetAt(-1), nullptr);
    errors.Clear();
    EXPECT_EQ(errors.GetCount(), 0);
}

TEST(CountLines, LineEndsOfEveryKind) {
    EXPECT_EQ(CountLines(nullptr), 0);
    EXPECT_EQ(CountLines(""), 0);
    EXPECT_EQ(CountLines("a"), 1);
    EXPECT_EQ(CountLines("a\r\nb"), 2);
    // CR LF counts as one line end, and text after the last line end is a line as well. A line end
    // that closes the text opens no further line, so this one has 3 and not 4.
    EXPECT_EQ(CountLines("a\rb\nc\r\n"), 3);
}

// ----------------------------------------------------------------- types

// A machine of the tests whose one act is "Approve" and one state "Approved".
class ApprovalMachine : public FSM {
public:
    // Zero is the answer for an unknown name. The comparison is exact, so "Approved" or "approve"
    // is not this act.
    uint8_t FindAct(const char* text, int32_t) override {
        return std::strcmp(text, "Approve") == 0 ? 21 : 0;
    }
    uint8_t FindActGroup(const char*, int32_t) override { return 0; }
    uint8_t FindState(const char* text, int32_t) override {
        return std::strcmp(text, "Approved") == 0 ? 3 : 0;
    }
};

BoundData* Item(const char* name, int32_t type) {
    auto* item = new BoundData;
    item->SetName(name);
    item->SetType(type);
    return item;
}

// A process with three data items, one role and the workflow Order, on a real engine. The
// constructor fills it completely, so a context made afterwards finds all of this. The engine is
// declared first because the process keeps a pointer to it.
struct Process {
    BasicScriptEngine engine;
    WfBusProcess process;
    WfWorkflow* order = nullptr;
    Process() {
        ModelServices services;
        services.scripts = &engine;
        process.SetServices(services);
        process.GetLoadProcedure().Clear();
        process.GetUnloadProcedure().Clear();
        process.GetDataItems()->Add(Item("Customer1", BoundData::kCharacter));
        process.GetDataItems()->Add(Item("Amount", BoundData::kNumeric));
        process.GetDataItems()->Add(Item("Due", BoundData::kDate));
        process.GetRoleTable()->AddRole("Manager", process.GetRoleTable()->NextId(), "Mgr", "");
        order = new WfWorkflow(&process);
        process.AddNewComponent(order);
        order->SetShortName("Order");
        // Gives Order a machine that knows just one act and one state, so the tests can tell its
        // names from those of the request and offer machines.
        order->SetMachine(new ApprovalMachine);
    }
    // Makes a check context for library 0 and a generation context for 1. The last argument asks
    // for the full context with the component types. The context works on this process's host, so
    // it must not outlive the Process.
    std::unique_ptr<BasicInterface> Context(int32_t library) {
        return std::make_unique<BasicInterface>(process.GetScriptHost(), library, nullptr, nullptr,
                                                1);
    }
};

// Lists the messages that the session holds from its last compile, one per line, mostly to explain
// a failed expectation.
std::string Messages(BasicInterface& context) {
    std::string all;
    ScriptErrors* errors = context.GetSession()->GetErrors();
    for (int32_t i = 0; i < errors->GetCount(); ++i)
        all += std::to_string(errors->GetAt(i)->code) + " " + errors->GetAt(i)->text.Str() + "\n";
    return all;
}

TEST(ScriptSession, TheProcessTypeHoldsItsDataItemsThenItsRoles) {
    Process p;
    auto context = p.Context(0);
    ScriptSession* session = context->GetSession();
    ASSERT_EQ(session->GetOpenStatus(), 0);
    const auto& members = session->GetProcessTypeMembers();
    ASSERT_EQ(members.size(), 4u);
    const char* names[] = {"Customer1", "Amount", "Due", "Manager"};
    // A character item becomes a string, a numeric item a numeric and a date a double. A role gets
    // the identity type, whose handle is known only to the session that registered it and so is
    // asked for here.
    const uint32_t types[] = {krl::kString, krl::kNumeric, krl::kDouble,
                              session->GetTypeHandle(scripttypes::kIdentity)};
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(members[k].name, names[k]);
        // The upper 16 bits of the record hold the member's number, which starts at 2000:
        // Customer1 has 2000 and Manager, the fourth, 2003.
        EXPECT_EQ(members[k].record >> 16, 2000 + k);
        EXPECT_EQ(members[k].type, types[k]) << names[k];
        EXPECT_TRUE(members[k].hasPut) << names[k];
    }
    // Reached without naming the process, each with its type.
    EXPECT_EQ(context->CompileText("Sub T()\r\nCustomer1 = \"x\"\r\nAmount = 2\r\n"
                                   "Manager = Id(\"Role:Clerk\")\r\nEnd Sub\r\n"),
              0)
        << Messages(*context);
    // A role takes an identity only. The string is refused, while the result of Id was accepted
    // above.
    EXPECT_GT(context->CompileText("Sub T()\r\nManager = \"x\"\r\nEnd Sub\r\n"), 0);
}

TEST(ScriptSession, EveryComponentGetsAGlobalOfItsType) {
    Process p;
    auto context = p.Context(0);
    EXPECT_NE(context->GetContextSections().Str().find("Global Order as New Order_TYPE\r\n"),
              std::string::npos);
    // Section 0 holds the globals of the components, one line each, and Order is the only
    // component.
    EXPECT_EQ(context->GetSectionLines(0), 1);
    // Without the full context no component type is registered.
    BasicInterface bare(p.process.GetScriptHost(), 0, nullptr, "", 0);
    // The final 0 of the constructor leaves out the globals and the members of the process type,
    // though the host is the same.
    EXPECT_EQ(bare.GetSectionLines(0), 0);
    EXPECT_TRUE(bare.GetSession()->GetProcessTypeMembers().empty());
}

TEST(ScriptSession, StateAndActNamesOfCallsAreChecked) {
    Process p;
    auto context = p.Context(0);
    struct Case {
        const char* call;
        const char* message;  // null: compiles cleanly
    };
    // Acts and states are kept apart: "Approve" is valid for Act and refused for IsInState,
    // "Approved" the other way round. The function form does not go by Order's own machine: it
    // accepts "Performance", a state ApprovalMachine does not know.
    const Case cases[] = {
        {"n = Order.IsInState(\"Approved\")", nullptr},
        {"n = Order.IsInState(\"Approve\")", "Expecting a valid 'State'"},
        {"n = Order.IsNotInState(\"Approved\")", nullptr},
        {"Order.Act \"Approve\"", nullptr},
        {"Order.Act \"Approved\"", "Expecting a valid 'Act'"},
        // Through a plain workflow variable: the request and offer machines.
        {"n = w.IsInState(\"Performance\")", nullptr},
        {"n = w.IsInState(\"Approved\")", "Expecting a valid 'State'"},
        {"n = IsInState(Order, \"Performance\")", nullptr},
        {"n = IsInState(Order, \"Request\")", "Expecting a valid 'State'"},
    };
    for (const Case& c : cases) {
        // Declares n and w in each case, so that the name in the call is the one thing that can
        // fail.
        const std::string text =
            std::string("Sub T()\r\nDim n As Integer\r\nDim w As Workflow\r\n") + c.call +
            "\r\nEnd Sub\r\n";
        const int32_t result = context->CompileText(text.c_str());
        if (c.message == nullptr) {
            EXPECT_EQ(result, 0) << c.call << "\n" << Messages(*context);
        } else {
            // Exactly one entry is expected, so a wrong name must not bring further messages with
            // it.
            EXPECT_EQ(result, 1) << c.call << "\n" << Messages(*context);
            EXPECT_NE(Messages(*context).find(c.message), std::string::npos) << c.call;
        }
    }
}

TEST(ScriptSession, RegistrationFlagsFollowTheLibrary) {
    Process p;
    auto check = p.Context(0);
    auto generation = p.Context(1);
    const char* put = "Sub T()\r\nOrder.Waiting = 1\r\nEnd Sub\r\n";
    const char* get = "Sub T()\r\nDim n As Integer\r\nn = Order.Waiting\r\nEnd Sub\r\n";
    const char* start = "Sub T()\r\nOrder.Start \"Request\"\r\nEnd Sub\r\n";
    // In the check context Waiting can be read but not assigned, and Start is not accepted. The
    // generation context accepts all three texts, so a script can pass there and fail in the
    // check.
    EXPECT_EQ(check->CompileText(get), 0) << Messages(*check);
    EXPECT_GT(check->CompileText(put), 0);
    EXPECT_GT(check->CompileText(start), 0);
    EXPECT_EQ(generation->CompileText(get), 0) << Messages(*generation);
    EXPECT_EQ(generation->CompileText(put), 0) << Messages(*generation);
    EXPECT_EQ(generation->CompileText(start), 0) << Messages(*generation);
    // The library context holds the library.
    EXPECT_GT(generation->GetSectionLines(6), 0);
    // The constants in section 1 are longer too, and section 6 exists in the generation context
    // only.
    EXPECT_GT(generation->GetSectionLines(1), check->GetSectionLines(1));
    EXPECT_EQ(check->GetSectionLines(6), 0);
}

// --------------------------------------------------------------- messages

TEST(ScriptSession, AnEmptySourceIsNotCompiled) {
    BasicInterface context(nullptr, 0, nullptr, "", 0);
    // The constant sections alone are not empty; a context without them is
    // what an empty source needs, so compile through a session of its own.
    ScriptSession session(nullptr, 0, nullptr, 0);
    // An empty text answers 0, the same as a clean compile, so the result does not tell whether
    // anything was compiled.
    EXPECT_EQ(session.Compile(""), 0);
    EXPECT_EQ(context.CompileText("Sub T()\r\nEnd Sub\r\n"), 0);
    EXPECT_EQ(context.GetSession()->GetErrors()->GetCount(), 0);
}

TEST(ScriptSession, AnErrorIsReportedOnTheLineOfItsProcedure) {
    Process p;
    BasicInterface context(p.process.GetScriptHost(), 0, nullptr, "", 0);
    // The constants are line 0; the text starts on line 1.
    ASSERT_EQ(context.GetSectionLines(1), 1);
    std::string text;
    for (int i = 1; i < 40; ++i) text += "' filler\r\n";
    text += "Sub Probe()\r\nDim n As Integer\r\nn = undeclared\r\nEnd Sub\r\n";
    EXPECT_EQ(context.CompileText(text.c_str()), 1) << Messages(context);
    VOrdCollect records;
    EXPECT_EQ(context.CollectErrors(&records, nullptr, nullptr, 0), 1);
    ASSERT_EQ(records.GetCount(), 1);
    const auto* error = static_cast<const LinkError*>(records.At(0));
    // The session keeps the line of the whole source, while the record counts from the procedure's
    // Sub: 42 - 40 + 1 = 3.
    EXPECT_EQ(context.GetSession()->GetErrors()->GetAt(0)->line, 42);
    EXPECT_EQ(error->GetLine(), 3);
    EXPECT_EQ(error->GetScriptName().Str(), "Probe");
    // The argument is a finished message that repeats the converted line and the procedure's name
    // before the engine's text, so it must agree with GetLine and GetScriptName.
    EXPECT_EQ(error->GetArgument(0)->Str(),
              "Fatal Error On Line 3,  Probe:There is either no DIM statement for variable "
              "undeclared, or undeclared is a read only property");
    records.DeleteAll();
}

TEST(ScriptSession, SectionsAreCountedInTheOrderOfTheSource) {
    Process p;
    auto context = p.Context(0);
    // Line 0: the constants (section 1); line 1: the component global.
    int32_t first = -1;
    // Answers the section that holds a source line and sets first to the line where that section
    // begins. Section numbers are not positions: section 1 comes first in the source and section 0
    // after it.
    EXPECT_EQ(context->SectionOfLine(0, first), 1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(context->SectionOfLine(1, first), 0);
    EXPECT_EQ(first, 1);
    // A negative line belongs to no section. Entries without a place in the source, such as a
    // missing procedure, carry -1.
    EXPECT_EQ(context->SectionOfLine(-1, first), BasicInterface::kNoSection);
}

TEST(ScriptSession, TwoInvalidOperandsGiveOneInvalidBooleanLine) {
    BasicInterface context(nullptr, 0, nullptr, "", 0);
    VString message;
    int32_t severity = -1;
    // Both operands are strings, so the engine reports each of them. The message for the user
    // still has the sentence once.
    EXPECT_EQ(context.CheckCondition("\"a\" Or \"b\"", message, severity, 0), 0);
    EXPECT_EQ(severity, 1);
    EXPECT_EQ(message.Str(), "Invalid Boolean Expression!\r\n") << Messages(context);
    int32_t booleans = 0;
    // The entries of the session are left as the engine gave them. Only the text made by
    // CheckCondition drops the repetition.
    ScriptErrors* errors = context.GetSession()->GetErrors();
    for (int32_t i = 0; i < errors->GetCount(); ++i)
        if (errors->GetAt(i)->code == krl::kCodeInvalidBooleanOperand) ++booleans;
    EXPECT_EQ(booleans, 2) << Messages(context);
    VOrdCollect records;
    // With 1 as the last argument both entries are counted here, so the number equals that of the
    // session.
    EXPECT_EQ(context.CollectErrors(&records, nullptr, nullptr, 1), errors->GetCount());
    records.DeleteAll();
}

TEST(ScriptSession, AMissingProcedureIsAnInformation) {
    BasicInterface context(nullptr, 0, nullptr, "", 0);
    EXPECT_EQ(context.CompileText("Sub T()\r\nNowhere 1\r\nEnd Sub\r\n"), 1);
    const ScriptError* entry = context.GetSession()->GetErrors()->GetAt(0);
    ASSERT_NE(entry, nullptr);
    // Kind 1 marks the information. It still counts in the result of CompileText, so a nonzero
    // result need not mean an error.
    EXPECT_EQ(entry->kind, 1);
    EXPECT_EQ(entry->code, 1);
    // The missing procedure is not tied to a line, hence -1.
    EXPECT_EQ(entry->line, -1);
    EXPECT_EQ(entry->text.Str(), "Missing procedure: Nowhere");
}

TEST(ScriptSession, ASourceThatCannotBeWrittenIsAFatalRecord) {
    BasicInterface context(nullptr, 0, nullptr, "", 0);
    MemFileTable* files = context.GetSession()->GetFiles();
    // Occupies every slot of the session's file table, so that the compile finds none for its
    // source file.
    for (int i = 0; i < ScriptSession::kFileSlots; ++i)
        ASSERT_GE(files->Create(("held" + std::to_string(i)).c_str(), 0, 0), 0);
    EXPECT_EQ(context.CompileText("Sub T()\r\nEnd Sub\r\n"), ScriptSession::kSourceNotCreated);
    VOrdCollect records;
    // The engine never saw the source, yet there is a record, so a caller that only collects
    // errors still learns of the failure.
    EXPECT_EQ(context.CollectErrors(&records, nullptr, nullptr, 1), 1);
    ASSERT_EQ(records.GetCount(), 1);
    EXPECT_EQ(static_cast<LinkError*>(records.At(0))->GetSeverity(), LinkError::kFatal);
    // Empties the collection before it is used again for the second compile.
    records.DeleteAll();
    // One free slot is enough, as the compile needs it only while it runs.
    files->Delete("held0");
    EXPECT_EQ(context.CompileText("Sub T()\r\nEnd Sub\r\n"), 0);
    // The failure is not carried over: a successful compile starts with an empty list.
    EXPECT_EQ(context.CollectErrors(&records, nullptr, nullptr, 1), 0);
    // The source file is gone after the compile; its slot is free again.
    EXPECT_EQ(files->Exists("ztsource.krl"), 0);
}

// A compile started from inside another compile of the same engine: the
// engine refuses the association and the session compiles nothing.
struct NestedCompile {
    // Static because the engine is given a plain function and no object. A test sets the session
    // and empties both vectors before the compile, and takes the pointer back afterwards.
    static ScriptSession* session;
    static std::vector<int32_t> answers;
    static std::vector<int32_t> sourceFiles;
    // Called by the engine while the outer compile is running, which is the moment to try a second
    // one. It notes the answer and whether a source file was left behind.
    static int16_t OnError(krl::CallContext&, int16_t, int16_t, int16_t, int32_t, const char*) {
        answers.push_back(session->Compile("Sub Inner()\r\nEnd Sub\r\n"));
        sourceFiles.push_back(session->GetFiles()->Exists("ztsource.krl"));
        return 0;
    }
};
ScriptSession* NestedCompile::session = nullptr;
std::vector<int32_t> NestedCompile::answers;
std::vector<int32_t> NestedCompile::sourceFiles;

TEST(ScriptSession, ARefusedAssociationAnswersOneAndCompilesNothing) {
    BasicInterface context(nullptr, 0, nullptr, "", 0);
    ScriptSession* session = context.GetSession();
    ASSERT_NE(session, nullptr);
    ASSERT_NE(session->GetEngine(), nullptr);
    NestedCompile::session = session;
    NestedCompile::answers.clear();
    NestedCompile::sourceFiles.clear();
    // Goes straight to the engine, so the session is not itself in a compile when the callback
    // uses it. The undeclared variable is there to bring about the call.
    session->GetEngine()->CompileText("Sub Outer()\r\nn = undeclared\r\nEnd Sub\r\n",
                                      &NestedCompile::OnError, nullptr);
    // Without a single call of OnError the two loops below would pass without checking anything.
    ASSERT_FALSE(NestedCompile::answers.empty());
    for (int32_t answer : NestedCompile::answers) EXPECT_EQ(answer, ScriptSession::kNotAssociated);
    for (int32_t exists : NestedCompile::sourceFiles) EXPECT_EQ(exists, 0) << "nothing written";
    // Once the running compile is over the association is made again.
    EXPECT_EQ(session->Compile("Sub T()\r\nEnd Sub\r\n"), 0);
    // Errors are reported again too, so the refusal has left the session's own error handling in
    // order.
    EXPECT_GE(session->Compile("Sub T()\r\nn = undeclared\r\nEnd Sub\r\n"), 1);
    // The context and its session end with this test, and the static pointer would outlive them.
    NestedCompile::session = nullptr;
}

// ----------------------------------------------------------------- probes

TEST(ScriptSession, ProbesOfNamesAndExpressions) {
    BasicInterface context(nullptr, 0, nullptr, "", 0);
    struct Case {
        const char* name;
        int32_t variable, procedure;
    };
    // Zero is a usable name. A reserved word or a name with a space answers 1, and a name already
    // taken, such as the property Archive or the method Echo, answers 2.
    const Case cases[] = {
        {"Total", 0, 0}, {"Archive", 2, 2}, {"two words", 1, 1}, {"dim", 1, 1}, {"Echo", 2, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(context.CheckVariableName(c.name), c.variable) << c.name;
        EXPECT_EQ(context.CheckProcedureName(c.name), c.procedure) << c.name;
    }
    EXPECT_EQ(context.CheckNumericExpression("1 + 2 * 3"), 0);
    // A valid expression of the wrong type and an incomplete one give the same answer, 3, so the
    // result does not tell them apart.
    EXPECT_EQ(context.CheckNumericExpression("\"text\""), 3);
    EXPECT_EQ(context.CheckNumericExpression("1 +"), 3);
    // Needs no session and ignores case. The second argument is the number of a type, and a member
    // counts only for the type asked about: ParentPath belongs to 10 but not to 3.
    EXPECT_EQ(ScriptSession::IsMemberOf("archive", 2), 1);
    EXPECT_EQ(ScriptSession::IsMemberOf("Waiting", 3), 1);
    EXPECT_EQ(ScriptSession::IsMemberOf("ParentPath", 10), 1);
    EXPECT_EQ(ScriptSession::IsMemberOf("ParentPath", 3), 0);
    EXPECT_EQ(ScriptSession::IsMemberOf("Archive", 7), 0);
}

TEST(ScriptSession, LibraryTextsComeFromTheResources) {
    // Both start with a text, so the test shows that the old content is replaced, even by an empty
    // one.
    VString constants("x");
    VString empty("x");
    BasicInterface::LoadConstantSections(&constants, &empty);
    EXPECT_EQ(constants.Str(), "Global Const ZTS_ERROR = 32767\r\n");
    EXPECT_EQ(empty.Str(), "");
    // Either target may be null, and the call then has nothing to fill.
    BasicInterface::LoadConstantSections(nullptr, nullptr);
}

TEST(CollectDeclareLibraries, NamesOnceEach) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::string> libraries;
    };
    // Names are compared without case and the first spelling stays. A literal left open yields no
    // library, but the scan goes on with the next line. An underscore at the start of a line turns
    // the rest of it into a continuation, so that Declare is not seen.
    const Case cases[] = {
        {"one", "Declare Function F Lib \"user32\" (a As Integer) As Long\r\n", {"user32"}},
        {"duplicates aside", "Declare Sub A Lib \"k\"\r\n  declare Sub B Lib \"K\"\r\n", {"k"}},
        {"not a declare", "Dim s As String\r\ns = \"x\"\r\n", {}},
        {"continued", "Declare Sub A _\r\n Lib \"one\"\nDeclare Sub B Lib \"two\"", {"one", "two"}},
        {"open on its line", "Declare Sub A Lib \"one\r\nDeclare Sub B Lib \"two\"\r\n", {"two"}},
        {"open at the end", "Declare Sub A Lib \"one\"\r\nDeclare Sub B Lib \"two", {"one"}},
        {"line of underscore", "_Declare Sub A Lib \"x\"\r\n", {}},
        {"no library", "Declare Sub Local(n As Integer)\r\n", {}},
    };
    for (const Case& c : cases) {
        VOrdCollect names;
        CollectDeclareLibraries(c.text, names);
        std::vector<std::string> got;
        for (int32_t i = 0; i < names.GetCount(); ++i)
            got.push_back(static_cast<VString*>(names.At(i))->Str());
        EXPECT_EQ(got, c.libraries) << c.name;
        // The names are VString objects left to the caller, who deletes them after copying.
        names.DeleteAll();
    }
}

}  // namespace

namespace {

TEST(ScriptTypes, TablesHoldEveryMember) {
    int32_t properties = 0;
    int32_t methods = 0;
    // Each row raises one of the two counters. A row added to or taken from the tables has to be
    // matched by the totals below, 64 and 75.
    for (const scripttypes::Row& row : scripttypes::Rows()) (row.method ? methods : properties)++;
    EXPECT_EQ(properties, 64);
    EXPECT_EQ(methods, 75);
}

// Returns the first entry with this insert text, or null. The pointer leads into the list passed
// in: with a temporary list it may only be compared within the same statement, and a caller that
// reads the entry keeps the list in a variable.
const scripttypes::MemberEntry* Find(const std::vector<scripttypes::MemberEntry>& list,
                                     const std::string& insert) {
    for (const auto& entry : list)
        if (entry.insert == insert) return &entry;
    return nullptr;
}

TEST(ScriptTypes, MembersAsTheAssistantListsThem) {
    const auto methods = scripttypes::ListWorkflowMethods("Order");
    int32_t acts = 0;
    for (const auto& entry : methods) acts += entry.nameId == 23023 ? 1 : 0;
    EXPECT_EQ(acts, 1);  // the row listed, not the one of a check only
    const auto* act = Find(methods, "Order.Act");
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->display, "Sub Order.Act ActName As String [, ActDetails As ActData]");
    // The caret is an offset into the insert text. Here it is 9, the length of "Order.Act", so
    // typing goes on behind the name.
    EXPECT_EQ(act->caret, 9);
    const auto* inState = Find(methods, "Order.IsInState ()");
    ASSERT_NE(inState, nullptr);
    // With a parameter the caret goes between the parentheses: "Order.IsInState ()" has 18
    // characters, so it is 17. IsOpen takes none, and its caret stands behind the closing one.
    EXPECT_EQ(inState->caret, inState->insert.size() - 1);
    EXPECT_EQ(inState->display, "Function Order.IsInState(State As String) As Integer");
    const auto* isOpen = Find(methods, "Order.IsOpen ()");
    ASSERT_NE(isOpen, nullptr);
    EXPECT_EQ(isOpen->caret, isOpen->insert.size());

    const auto properties = scripttypes::ListProcessProperties();
    const auto* archive = Find(properties, "Archive");
    ASSERT_NE(archive, nullptr);
    // Members of the process are listed without a prefix and shown as globals, while those of a
    // workflow carry the name given to the list function.
    EXPECT_EQ(archive->display, "Global Archive As Integer");
    const auto* initiator = Find(properties, "InitiatorName");
    ASSERT_NE(initiator, nullptr);
    EXPECT_EQ(initiator->display, "Global InitiatorName As Identity");
    const auto workflow = scripttypes::ListWorkflowProperties("Order");
    ASSERT_NE(Find(workflow, "Order.Customer"), nullptr);
    EXPECT_EQ(Find(workflow, "Order.Customer")->display, "Order.Customer As Identity");
    // Members of the component that a check does not list stay out.
    EXPECT_EQ(Find(scripttypes::ListComponentMethods("C"), "C.Start"), nullptr);
    ASSERT_NE(Find(scripttypes::ListProcessMethods(), "Echo"), nullptr);
    // A process method can be left out of the list as well, so a missing entry does not prove that
    // the method is unknown.
    EXPECT_EQ(Find(scripttypes::ListProcessMethods(), "Trigger"), nullptr);
    ASSERT_NE(Find(scripttypes::ListProcessMethods(), "Id ()"), nullptr);
}

TEST(ScriptTypes, DataNamesClashWithTheMembersOfTheTypes) {
    BasicInterface context(nullptr, 0, nullptr, "", 0);
    struct Case {
        const char* name;
        int32_t process, workflow;
    };
    // A reserved word answers 1 whichever type is asked for. A member's name answers 2 only for
    // the type that has it, so Waiting is free as a data name of the process but not of a
    // workflow.
    const Case cases[] = {
        {"BPStopOnError", 2, 0}, {"Waiting", 0, 2}, {"ParentPath", 0, 2},
        {"Body", 0, 2},          {"dim", 1, 1},     {"Amount", 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(context.CheckDataName(c.name, 1), c.process) << c.name;
        EXPECT_EQ(context.CheckDataName(c.name, 0), c.workflow) << c.name;
    }
}

}  // namespace
