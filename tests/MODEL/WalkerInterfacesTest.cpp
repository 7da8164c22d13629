// The interface objects the walker library speaks to: the workflow's
// (WorkflowRef), the callback that moves the walk (WalkerCallback) and the
// enumerators of acts and states; and the walk through the real walker
// library of the program folder.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "MODEL/BoundData.h"
#include "MODEL/DllModule.h"
#include "MODEL/WalkerCallbackObject.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WorkflowRefObject.h"
#include "WfWorkflowTestProcess.h"
#include "extlib/walker/WalkerAbi.h"
#include "fsm/FSM.h"
#include "platform/FileSystem.h"
#include "platform/Library.h"
#include "platform/TestDriver.h"

namespace {

using wftest::TestProcess;

constexpr IfaceIid kUnknown = IFACE_IID_IUNKNOWN;
constexpr IfaceIid kCallback = IFACE_IID_CALLBACK;
constexpr IfaceIid kWorkflow = IFACE_IID_WORKFLOW;
constexpr IfaceIid kCodeEnum = IFACE_IID_CODE_ENUM;
constexpr IfaceIid kStateEnum = IFACE_IID_STATE_ENUM;
constexpr IfaceIid kObjectList = IFACE_IID_OBJECT_LIST;
constexpr IfaceIid kOther = IFACE_IID_OF(0xE);  // reserved: nobody answers it

// A text source of the test: it writes its text as the walker would, with
// no terminator when the text fills the room.
struct Source : WalkerTextSource {
    std::string text;
    uint32_t maxSeen = 0;
};
const WalkerTextSourceTable kSourceTable = {
    [](WalkerTextSource*, const IfaceIid*, void** out) -> int32_t {
        *out = nullptr;
        return IFACE_E_NOINTERFACE;
    },
    [](WalkerTextSource*) -> uint32_t { return 1; },
    [](WalkerTextSource*) -> uint32_t { return 1; },
    [](WalkerTextSource* self, char* buffer, uint32_t maxLength) -> int32_t {
        auto* source = static_cast<Source*>(self);
        source->maxSeen = maxLength;
        std::memset(buffer, 'z', maxLength + 1);  // the room the program says it has
        std::memcpy(buffer, source->text.data(), std::min<size_t>(source->text.size(), maxLength));
        if (source->text.size() < maxLength) buffer[source->text.size()] = '\0';
        return 0;
    },
};

std::string StateLabel(WalkerCallback* walk) {
    char buffer[256];
    walk->table->GetCurrentStateLabel(walk, buffer, sizeof buffer);
    return buffer;
}

// The labels an enumerator of acts or states hands out, one by one.
std::vector<std::string> Names(IfaceEnum* list, bool states) {
    std::vector<std::string> names;
    for (;;) {
        void* element = nullptr;
        uint32_t fetched = 0;
        list->table->Next(list, 1, &element, &fetched);
        if (fetched != 1) break;
        char buffer[256] = {};
        if (states) {
            auto* state = static_cast<IfaceStateRef*>(element);
            state->table->GetName(state, buffer, sizeof buffer);
            EXPECT_EQ(state->table->Release(state), 0u);
        } else {
            auto* act = static_cast<IfaceCodeRef*>(element);
            act->table->GetName(act, buffer, sizeof buffer);
            EXPECT_EQ(act->table->Release(act), 0u);
        }
        names.emplace_back(buffer);
    }
    return names;
}

struct WalkerInterfacesTest : ::testing::Test {
    WalkerInterfacesTest() : workflow(&process) {
        workflow.SetName("Purchase");  // eight characters
        workflow.GetMachine()->Reset();
    }
    TestProcess process;
    WfWorkflow workflow;
};

TEST_F(WalkerInterfacesTest, WorkflowRefQueryTable) {
    auto* ref = new WorkflowRefObject(&workflow);
    WorkflowRef* self = ref;
    EXPECT_EQ(ref->GetCount(), 0u);
    ASSERT_EQ(WorkflowRefObject::AddRef(self), 1u);

    struct Row {
        const char* name;
        IfaceIid iid;
        int32_t status;
    };
    for (const Row& row :
         {Row{"own id", kWorkflow, 0}, Row{"IUnknown", kUnknown, 0}, Row{"callback", kCallback, 0},
          Row{"data items", kObjectList, 0}, Row{"unknown id", kOther, IFACE_E_NOINTERFACE},
          Row{"acts (not the workflow's)", kCodeEnum, IFACE_E_NOINTERFACE}}) {
        SCOPED_TRACE(row.name);
        void* out = reinterpret_cast<void*>(1);
        const uint32_t before = ref->GetCount();
        EXPECT_EQ(self->table->QueryInterface(self, &row.iid, &out), row.status);
        if (row.status != 0) {
            EXPECT_EQ(out, nullptr);
            EXPECT_EQ(ref->GetCount(), before);
            continue;
        }
        ASSERT_NE(out, nullptr);
        auto* answer = static_cast<IfaceUnknown*>(out);
        if (out == static_cast<void*>(self)) {
            EXPECT_EQ(ref->GetCount(), before + 1);
        } else {
            EXPECT_EQ(ref->GetCount(), before);
        }
        // Every answer carries one reference for the asker.
        EXPECT_EQ(answer->table->Release(answer), out == static_cast<void*>(self) ? before : 0u);
    }
    EXPECT_EQ(WorkflowRefObject::Release(self),
              0u);  // deleted here (the sanitizer sees a leak otherwise)
}

TEST_F(WalkerInterfacesTest, GetNameCutsToTheBufferAndEndsWithZero) {
    auto* ref = new WorkflowRefObject(&workflow);
    WorkflowRefObject::AddRef(ref);
    struct Row {
        uint32_t size;
        std::string expected;
    };
    for (const Row& row : {Row{5, "Purc"}, Row{9, "Purchase"}, Row{64, "Purchase"}, Row{1, ""},
                           Row{0x10005, "Purc"}}) {
        SCOPED_TRACE(row.size);
        char buffer[80];
        std::memset(buffer, '#', sizeof buffer);
        EXPECT_EQ(ref->table->GetName(ref, buffer, row.size), 0);
        EXPECT_EQ(std::string(buffer), row.expected);
    }
    char untouched[4] = {'#', '#', '#', '#'};
    ref->table->GetName(ref, untouched, 0);
    EXPECT_EQ(std::string(untouched, 4), "####");
    WorkflowRefObject::Release(ref);
}

TEST_F(WalkerInterfacesTest, CallbackQueryTable) {
    auto* walk =
        new WalkerCallbackObject(&workflow, workflow.GetMachine(), &workflow.GetTemplate());
    WalkerCallback* self = walk;
    ASSERT_EQ(WalkerCallbackObject::AddRef(self), 1u);
    void* out = nullptr;
    // IUnknown answers the callback itself with its count raised.
    ASSERT_EQ(self->table->QueryInterface(self, &kUnknown, &out), 0);
    EXPECT_EQ(out, static_cast<void*>(self));
    EXPECT_EQ(walk->GetCount(), 2u);
    EXPECT_EQ(self->table->Release(self), 1u);
    ASSERT_EQ(self->table->QueryInterface(self, &kCallback, &out), 0);
    EXPECT_EQ(out, static_cast<void*>(self));
    EXPECT_EQ(self->table->Release(self), 1u);
    // An unknown id: E_NOINTERFACE, null, the count as it was.
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(self->table->QueryInterface(self, &kOther, &out), static_cast<int32_t>(0x80004002u));
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(walk->GetCount(), 1u);
    // The workflow's interface over the callback's anchor.
    ASSERT_EQ(self->table->QueryInterface(self, &kWorkflow, &out), 0);
    auto* ref = static_cast<WorkflowRef*>(out);
    char name[16];
    ref->table->GetName(ref, name, sizeof name);
    EXPECT_STREQ(name, "Purchase");
    EXPECT_EQ(ref->table->Release(ref), 0u);
    WalkerCallbackObject::Release(self);
}

TEST_F(WalkerInterfacesTest, EnumeratorsListTheStatesAndTheActsOpenNow) {
    FSM* machine = workflow.GetMachine();
    auto* walk = new WalkerCallbackObject(&workflow, machine, &workflow.GetTemplate());
    WalkerCallbackObject::AddRef(walk);
    void* out = nullptr;
    ASSERT_EQ(walk->table->QueryInterface(walk, &kStateEnum, &out), 0);
    auto* states = static_cast<IfaceEnum*>(out);
    std::vector<std::string> expectedStates;
    uint16_t count = 0;
    CodeList codes = machine->GetStates(count);
    for (uint16_t i = 0; i < count; ++i)
        expectedStates.emplace_back(machine->GetStateText(codes[i], 3));
    ASSERT_FALSE(expectedStates.empty());
    EXPECT_EQ(Names(states, true), expectedStates);
    // Skip past the end stops at the end; Reset starts again.
    states->table->Reset(states);
    EXPECT_EQ(states->table->Skip(states, count), 0);
    EXPECT_EQ(states->table->Skip(states, 1), 1);
    states->table->Reset(states);
    EXPECT_EQ(Names(states, true).size(), expectedStates.size());
    EXPECT_EQ(states->table->Release(states), 0u);

    ASSERT_EQ(walk->table->QueryInterface(walk, &kCodeEnum, &out), 0);
    auto* acts = static_cast<IfaceEnum*>(out);
    std::vector<std::string> expectedActs;
    for (uint8_t party = 1; party <= 3; ++party) {
        uint16_t n = 0;
        CodeList open = machine->GetCurrentChoices(party, n);
        for (uint16_t i = 0; i < n; ++i) expectedActs.emplace_back(machine->GetActText(open[i], 3));
    }
    ASSERT_FALSE(expectedActs.empty());
    EXPECT_EQ(Names(acts, false), expectedActs);
    EXPECT_EQ(acts->table->Release(acts), 0u);
    WalkerCallbackObject::Release(walk);
}

TEST_F(WalkerInterfacesTest, TakeActMovesTheStateAndResetWalkGoesBack) {
    FSM* machine = workflow.GetMachine();
    auto* walk = new WalkerCallbackObject(&workflow, machine, &workflow.GetTemplate());
    WalkerCallbackObject::AddRef(walk);
    const std::string start = StateLabel(walk);
    ASSERT_FALSE(start.empty());
    const uint8_t startState = machine->GetCurrentState();

    uint16_t n = 0;
    CodeList open = machine->GetCurrentChoices(1, n);
    ASSERT_GT(n, 0);
    const uint8_t act = open[0];
    Source source;
    source.table = &kSourceTable;
    source.text = machine->GetActText(act, 3);
    EXPECT_EQ(walk->table->TakeAct(walk, &source), 0);
    EXPECT_EQ(source.maxSeen, 255u);
    EXPECT_NE(machine->GetCurrentState(), startState);
    EXPECT_EQ(StateLabel(walk), machine->GetStateText(machine->GetCurrentState(), 3));

    // A label no act has leaves the walk where it is; so does one that
    // fills the whole room without a terminator.
    const uint8_t now = machine->GetCurrentState();
    source.text = "No such act";
    walk->table->TakeAct(walk, &source);
    EXPECT_EQ(machine->GetCurrentState(), now);
    source.text = std::string(400, 'q');
    walk->table->TakeAct(walk, &source);
    EXPECT_EQ(machine->GetCurrentState(), now);

    EXPECT_EQ(walk->table->ResetWalk(walk), 0);
    EXPECT_EQ(machine->GetCurrentState(), startState);
    EXPECT_EQ(StateLabel(walk), start);
    WalkerCallbackObject::Release(walk);
}

TEST_F(WalkerInterfacesTest, CurrentStateLabelLengths) {
    auto* walk = new WalkerCallbackObject(&workflow, workflow.GetMachine(), nullptr);
    WalkerCallbackObject::AddRef(walk);
    const std::string label = StateLabel(walk);
    ASSERT_GT(label.size(), 3u);
    char buffer[8];
    std::memset(buffer, '#', sizeof buffer);
    walk->table->GetCurrentStateLabel(walk, buffer, 1);
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[1], '#');
    walk->table->GetCurrentStateLabel(walk, buffer, 4);
    EXPECT_EQ(std::string(buffer), label.substr(0, 3));
    // Length 0 writes nothing at all.
    std::memset(buffer, '#', sizeof buffer);
    walk->table->GetCurrentStateLabel(walk, buffer, 0);
    EXPECT_EQ(std::string(buffer, 8), "########");
    WalkerCallbackObject::Release(walk);

    // A machine that was never reset has no state: an empty label.
    FSM builtIn;
    auto* idle = new WalkerCallbackObject(nullptr, &builtIn, nullptr);
    WalkerCallbackObject::AddRef(idle);
    std::memset(buffer, '#', sizeof buffer);
    idle->table->GetCurrentStateLabel(idle, buffer, sizeof buffer);
    EXPECT_EQ(buffer[0], '\0');
    // Without a workflow anchor there is no workflow interface.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(idle->table->QueryInterface(idle, &kWorkflow, &out), IFACE_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    WalkerCallbackObject::Release(idle);
}

TEST_F(WalkerInterfacesTest, DataItemsOfTheWorkflow) {
    auto* item = new BoundData;
    item->SetName("Amount");
    item->SetType(2);
    workflow.GetDataTable()->Add(item);
    auto* ref = new WorkflowRefObject(&workflow);
    WorkflowRefObject::AddRef(ref);
    void* out = nullptr;
    ASSERT_EQ(ref->table->QueryInterface(ref, &kObjectList, &out), 0);
    auto* list = static_cast<IfaceEnum*>(out);
    void* elements[2] = {nullptr, nullptr};
    uint32_t fetched = 9;
    EXPECT_EQ(list->table->Next(list, 2, elements, &fetched), 1);  // S_FALSE: one was left
    ASSERT_EQ(fetched, 1u);
    auto* data = static_cast<IfaceComponentRef*>(elements[0]);
    char name[16];
    data->table->GetName(data, name, sizeof name);
    int32_t type = 0;
    data->table->GetType(data, &type);
    EXPECT_STREQ(name, "Amount");
    EXPECT_EQ(type, 2);
    EXPECT_EQ(data->table->Release(data), 0u);
    EXPECT_EQ(list->table->Release(list), 0u);
    WorkflowRefObject::Release(ref);
}

// The real walker library of the program folder. With nobody to answer its
// dialog in the library's own copy of the window layer, the dialog ends at
// once; what counts here is that the library is found, called with the two
// objects, and gives back every reference.
TEST_F(WalkerInterfacesTest, WalkCallsTheWalkerLibraryOfTheProgramFolder) {
    WalkerDll walker;
    ASSERT_TRUE(walker.IsLoaded()) << walker.GetPath();
    EXPECT_NE(walker.GetProcAddress("WalkFSM"), nullptr);
    const uint8_t before = workflow.GetMachine()->GetCurrentState();
    const int32_t result =
        walker.Walk(nullptr, &workflow, workflow.GetMachine(), &workflow.GetTemplate());
    EXPECT_NE(result, 0);
    EXPECT_EQ(workflow.GetMachine()->GetCurrentState(), before);
}

// A walker library of the tests' own (FakeWalker.c) in a program folder of
// their own: what Walk hands the entry, and what the entry does with it.
struct FakeWalkerTest : WalkerInterfacesTest {
    FakeWalkerTest() { pf::SetProgramFolder(MOLECULE_TEST_PROGRAM); }
    ~FakeWalkerTest() override { pf::SetProgramFolder(""); }
};

TEST_F(FakeWalkerTest, WalkHandsOverTheWorkflowAndTheCallback) {
    pf::LibraryHandle fake = pf::LoadLibraryFile(MOLECULE_TEST_PROGRAM "WALKER.DLL");
    ASSERT_NE(fake, nullptr) << pf::LastLibraryError();
    auto setAct = pf::FindLibraryEntry<void (*)(const char*)>(fake, "FakeWalkerSetAct");
    auto calls = pf::FindLibraryEntry<int (*)()>(fake, "FakeWalkerCalls");
    auto sawWorkflow = pf::FindLibraryEntry<int (*)()>(fake, "FakeWalkerSawWorkflow");
    auto text = pf::FindLibraryEntry<const char* (*)(int)>(fake, "FakeWalkerText");
    auto references = pf::FindLibraryEntry<int (*)()>(fake, "FakeWalkerReferences");
    ASSERT_TRUE(setAct && calls && sawWorkflow && text && references);

    FSM* machine = workflow.GetMachine();
    const std::string start = machine->GetStateText(machine->GetCurrentState(), 3);
    uint16_t n = 0;
    CodeList open = machine->GetCurrentChoices(1, n);
    ASSERT_GT(n, 0);
    setAct(machine->GetActText(open[0], 3));
    {
        WalkerDll walker;
        ASSERT_TRUE(walker.IsLoaded());
        const int before = calls();
        EXPECT_EQ(walker.Walk(nullptr, &workflow, machine, &workflow.GetTemplate()), 77);
        EXPECT_EQ(calls(), before + 1);
        EXPECT_EQ(sawWorkflow(), 1);
        EXPECT_STREQ(text(0), "Purchase");
        EXPECT_EQ(std::string(text(1)), start);
        EXPECT_EQ(std::string(text(2)), machine->GetStateText(machine->GetCurrentState(), 3));
        EXPECT_NE(std::string(text(2)), start);
        // The program holds one reference on the callback for the call.
        EXPECT_EQ(references(), 1);

        // Without an anchor: no workflow interface, the callback all the same.
        machine->Reset();
        EXPECT_EQ(walker.Walk(nullptr, nullptr, machine, nullptr), 77);
        EXPECT_EQ(calls(), before + 2);
        EXPECT_EQ(sawWorkflow(), 0);
        EXPECT_EQ(references(), 1);
    }
    pf::FreeLibraryFile(fake);
}

TEST_F(FakeWalkerTest, WithoutTheLibraryWalkAnswersZero) {
    pf::SetProgramFolder(MOLECULE_SAMPLE_PROGRAM "WFX/");
    WalkerDll walker;
    EXPECT_FALSE(walker.IsLoaded());
    const uint8_t state = workflow.GetMachine()->GetCurrentState();
    EXPECT_EQ(walker.Walk(nullptr, &workflow, workflow.GetMachine(), nullptr), 0);
    EXPECT_EQ(workflow.GetMachine()->GetCurrentState(), state);
}

}  // namespace
