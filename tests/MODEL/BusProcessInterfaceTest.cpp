// The interface objects over the open processes that loaded libraries read
// (the process, its data items, roles and workflows, the form fields of a
// moment, the program and the list of open processes), the program's
// exported entry points reached from a library loaded at run time, and the
// forms generator on a process.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/BusProcessInterface.h"
#include "MODEL/DllModule.h"
#include "MODEL/ExportedInterfaces.h"
#include "MODEL/FieldAttribEnum.h"
#include "MODEL/FsmEnumerators.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfWorkflow.h"
#include "extlib/formsgen/FormsGen.h"
#include "foundation/VOrdCollect.h"
#include "fsm/FSM.h"
#include "platform/FileSystem.h"
#include "platform/Library.h"

namespace {

// Uses the interface objects the way a loaded library does, through the function table each object
// carries. An object is asked for others with QueryInterface, enumerators deliver elements with
// Next, and every reference gained has to be given back with Release. The count that Release
// returns is checked throughout, so the order of the releases is part of the tests. One group of
// tests works directly on a process built by a fixture; the other sets up a model with two open
// processes and also reaches it from a library loaded at run time. Objects may outlive their
// process and must then answer with nothing instead of reading it.
constexpr IfaceIid kUnknown = IFACE_IID_IUNKNOWN;
constexpr IfaceIid kBusProcess = IFACE_IID_BUS_PROCESS;
constexpr IfaceIid kObjectList = IFACE_IID_OBJECT_LIST;
constexpr IfaceIid kRoleList = IFACE_IID_ROLE_LIST;
constexpr IfaceIid kWorkflowEnum = IFACE_IID_WORKFLOW_ENUM;
constexpr IfaceIid kComponentRef = IFACE_IID_COMPONENT_REF;
constexpr IfaceIid kFieldEnum = IFACE_IID_FIELD_ENUM;
constexpr IfaceIid kFieldItem = IFACE_IID_FIELD_ITEM;
constexpr IfaceIid kMain = IFACE_IID_MAIN;
constexpr IfaceIid kProcessEnum = IFACE_IID_PROCESS_ENUM;
constexpr IfaceIid kReserved = IFACE_IID_OF(0xE);

template <class Face>
uint32_t ReleaseOf(Face* object) {
    // Gives the count that remains. A 0 means that was the last reference, and the object must not
    // be used again.
    return object->table->Release(object);
}

// What QueryInterface answers, and the object when it answered one.
template <class Face>
int32_t Ask(Face* object, const IfaceIid& iid, void** out) {
    *out = reinterpret_cast<void*>(1);  // must be cleared
    // On success the caller owns one more reference to the object in out and has to release it.
    return object->table->QueryInterface(object, &iid, out);
}

// The names an enumerator of data items or roles hands out, one by one.
std::vector<std::string> Names(IfaceEnum* list) {
    std::vector<std::string> names;
    for (;;) {
        // Both are reset on each round, so a Next that fails to write its results ends the loop
        // instead of repeating the previous element.
        void* element = nullptr;
        uint32_t fetched = 0;
        list->table->Next(list, 1, &element, &fetched);
        if (fetched != 1) break;
        auto* ref = static_cast<IfaceComponentRef*>(element);
        char buffer[64];
        // No type used here is -1, so a GetType that writes nothing shows up in the text as ":-1".
        int32_t type = -1;
        ref->table->GetName(ref, buffer, sizeof buffer);
        ref->table->GetType(ref, &type);
        names.push_back(std::string(buffer) + ":" + std::to_string(type));
        // Next hands the element over with a single reference, which is this caller's; anything
        // but 0 means that somebody else still counts it.
        EXPECT_EQ(ReleaseOf(ref), 0u);
    }
    return names;
}

// A process with two data items, a role and two workflows.
struct ProcessFixture : ::testing::Test {
    // Positions matter to the tests: item 0 is Customer of type 1, item 1 is Amount of type 2. The
    // process made without a model brings no workflow of its own, so the list holds just the two
    // added here.
    ProcessFixture() {
        process.SetName("Orders");
        for (const auto& [name, type] : {std::pair{"Customer", 1}, std::pair{"Amount", 2}}) {
            auto* item = new BoundData();
            item->SetName(name);
            item->SetType(type);
            process.GetDataItems()->Add(item);
        }
        // The full and the short name differ on purpose, so that a list of roles shows which of
        // the two it uses.
        process.GetRoleTable()->AddRole(std::string("Head of sales"), 1, std::string("Head"),
                                        std::string(""));
        for (const char* name : {"Order", "Delivery"}) {
            auto* workflow = new WfWorkflow(&process);
            process.AddNewComponent(workflow);
            workflow->SetName(name);
            workflows.push_back(workflow);
        }
    }
    BoundData* Item(int index) { return process.GetDataItems()->GetAt(index); }
    // A field specification of the item with the default cell's value set.
    BDFieldAttrib* Spec(FieldAttrTable& table, BoundData* item, int32_t value, bool defined) {
        auto* spec = new BDFieldAttrib(&table);
        spec->SetDataItem(item, nullptr);
        spec->SetDefaultAttr(value);
        // Value and defined mark are separate: a cell may carry a value and still count as not
        // set, which the tests of undefined fields need.
        spec->SetCellDefined(0, defined ? 1 : 0);
        table.Add(spec);
        return spec;
    }

    WfBusProcess process;
    // Plain pointers for easy access; the workflows are components of the process and are not
    // deleted here.
    std::vector<WfWorkflow*> workflows;
};

using BusProcessInterface = ProcessFixture;

TEST_F(BusProcessInterface, QueryTable) {
    IBusProcess* object = NewBusProcessInterface(&process);
    ASSERT_NE(object, nullptr);
    // A new object starts with a count of 0, so the caller has to take the first reference before
    // using it.
    EXPECT_EQ(object->table->AddRef(object), 1u);
    void* out = nullptr;
    // Both ids must give the same pointer, and each successful question adds a reference: 1
    // becomes 3, which the two releases below take back to 1.
    for (const IfaceIid& own : {kBusProcess, kUnknown}) {
        EXPECT_EQ(Ask(object, own, &out), IFACE_S_OK);
        EXPECT_EQ(out, object);
    }
    EXPECT_EQ(ReleaseOf(object), 2u);
    EXPECT_EQ(ReleaseOf(object), 1u);

    // The data items, the roles (listed by short name, as Identity) and the
    // top-level workflows.
    ASSERT_EQ(Ask(object, kObjectList, &out), IFACE_S_OK);
    auto* items = static_cast<IfaceEnum*>(out);
    EXPECT_EQ(Names(items), (std::vector<std::string>{"Customer:1", "Amount:2"}));
    EXPECT_EQ(ReleaseOf(items), 0u);
    ASSERT_EQ(Ask(object, kRoleList, &out), IFACE_S_OK);
    auto* roles = static_cast<IfaceEnum*>(out);
    void* again = nullptr;
    // The role list answers as a list, not by the id it was asked with.
    EXPECT_EQ(Ask(roles, kObjectList, &again), IFACE_S_OK);
    EXPECT_EQ(again, roles);
    EXPECT_EQ(ReleaseOf(roles), 1u);
    EXPECT_EQ(Ask(roles, kRoleList, &again), IFACE_E_NOINTERFACE);
    EXPECT_EQ(again, nullptr);
    // Anyone is in every new role table here, in front of the role the fixture added. "Head"
    // rather than "Head of sales" shows the short name.
    EXPECT_EQ(Names(roles), (std::vector<std::string>{"Anyone:4", "Head:4"}));
    EXPECT_EQ(ReleaseOf(roles), 0u);
    ASSERT_EQ(Ask(object, kWorkflowEnum, &out), IFACE_S_OK);
    auto* list = static_cast<IfaceEnum*>(out);
    std::vector<std::string> names;
    void* element = nullptr;
    uint32_t fetched = 0;
    // The comma operator calls Next first and then tests only the count, so the loop ends on the
    // first call that delivers nothing.
    while (list->table->Next(list, 1, &element, &fetched), fetched == 1) {
        auto* workflow = static_cast<WorkflowRef*>(element);
        char buffer[64];
        workflow->table->GetName(workflow, buffer, sizeof buffer);
        names.emplace_back(buffer);
        EXPECT_EQ(ReleaseOf(workflow), 0u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Order", "Delivery"}));
    EXPECT_EQ(ReleaseOf(list), 0u);

    for (const IfaceIid& other : {kReserved, kFieldEnum, kMain}) {
        EXPECT_EQ(Ask(object, other, &out), IFACE_E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    out = reinterpret_cast<void*>(1);
    // Called directly because Ask takes the id by reference and cannot pass null. The out pointer
    // must be cleared here too.
    EXPECT_EQ(object->table->QueryInterface(object, nullptr, &out), IFACE_E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // Reaching 0 shows that the refused questions left no reference behind.
    EXPECT_EQ(ReleaseOf(object), 0u);
    // Without a process no object is made at all, so callers must check for null.
    EXPECT_EQ(NewBusProcessInterface(nullptr), nullptr);
}

TEST_F(BusProcessInterface, GetNameCutsToTheBufferAndTerminates) {
    IBusProcess* object = NewBusProcessInterface(&process);
    object->table->AddRef(object);
    // The size counts the terminator: "Orders" needs 7, a size of 6 leaves "Order", and a size of
    // 1 has room for the terminator alone.
    struct Row {
        uint32_t size;
        const char* expected;
    };
    // The size is read as 16 bits: 0x10004 is 4.
    for (const Row& row : {Row{64, "Orders"}, Row{7, "Orders"}, Row{6, "Order"}, Row{4, "Ord"},
                           Row{1, ""}, Row{0x10004, "Ord"}}) {
        char buffer[64];
        // Filled with 'x' so that a missing terminator makes the text longer than expected.
        std::fill(std::begin(buffer), std::end(buffer), 'x');
        EXPECT_EQ(object->table->GetName(object, buffer, row.size), IFACE_S_OK) << row.size;
        EXPECT_STREQ(buffer, row.expected) << row.size;
    }
    char none[1] = {'x'};
    // With size 0 there is no room even for the terminator, so nothing may be written, and the
    // call still succeeds.
    EXPECT_EQ(object->table->GetName(object, none, 0), IFACE_S_OK);
    EXPECT_EQ(none[0], 'x');  // untouched
    ReleaseOf(object);
}

TEST_F(BusProcessInterface, NextSkipAndResetFollowOneRule) {
    IBusProcess* object = NewBusProcessInterface(&process);
    object->table->AddRef(object);
    void* out = nullptr;
    ASSERT_EQ(Ask(object, kObjectList, &out), IFACE_S_OK);
    auto* list = static_cast<IfaceEnum*>(out);
    void* slots[4] = {};
    // A value no call can deliver, so a count that was not written is noticed.
    uint32_t fetched = 99;
    // Next(0) delivers nothing and is complete.
    EXPECT_EQ(list->table->Next(list, 0, slots, &fetched), IFACE_S_OK);
    EXPECT_EQ(fetched, 0u);
    // Asking for more than is left delivers what is left.
    EXPECT_EQ(list->table->Next(list, 4, slots, &fetched), IFACE_S_FALSE);
    EXPECT_EQ(fetched, 2u);
    // Only the first two of the four slots were filled; the others hold no reference to release.
    for (int i = 0; i < 2; ++i) ReleaseOf(static_cast<IfaceComponentRef*>(slots[i]));
    // The count pointer may be null. The list is at its end here, so no element is delivered that
    // would need a release.
    EXPECT_EQ(list->table->Next(list, 1, slots, nullptr), IFACE_S_FALSE);  // no count wanted
    struct Row {
        const char* what;
        bool reset;
        uint32_t skip;
        int32_t answer;
        uint32_t leftAfter;  // elements Next still delivers
    };
    // The list has two elements. Skipping exactly 2 succeeds although nothing is left, while 3 and
    // the largest 32-bit count both report the shortage and stop at the end.
    for (const Row& row : {Row{"exactly to the end", true, 2, IFACE_S_OK, 0},
                           Row{"past the end", true, 3, IFACE_S_FALSE, 0},
                           Row{"a huge count", true, 0xFFFFFFFFu, IFACE_S_FALSE, 0},
                           Row{"one", true, 1, IFACE_S_OK, 1},
                           Row{"none", true, 0, IFACE_S_OK, 2}}) {
        // Each row reads the list to its end to count what is left, so the next row has to start
        // over.
        if (row.reset) {
            EXPECT_EQ(list->table->Reset(list), IFACE_S_OK);
        }
        EXPECT_EQ(list->table->Skip(list, row.skip), row.answer) << row.what;
        fetched = 99;
        list->table->Next(list, 4, slots, &fetched);
        EXPECT_EQ(fetched, row.leftAfter) << row.what;
        for (uint32_t i = 0; i < fetched; ++i) ReleaseOf(static_cast<IfaceComponentRef*>(slots[i]));
    }
    // The table shrinks while the list is held: it ends at the table's end.
    list->table->Reset(list);
    // RemoveAt only takes the item out of the table; deleting it falls to the caller.
    delete process.GetDataItems()->RemoveAt(1);
    EXPECT_EQ(list->table->Next(list, 4, slots, &fetched), IFACE_S_FALSE);
    // The list reads the table at each call and keeps no copy of it, so after the reset it finds
    // only Customer.
    EXPECT_EQ(fetched, 1u);
    ReleaseOf(static_cast<IfaceComponentRef*>(slots[0]));
    EXPECT_EQ(ReleaseOf(list), 0u);
    ReleaseOf(object);
}

TEST_F(BusProcessInterface, ObjectsOfAClosedProcessGoQuiet) {
    // Held by pointer so that the process can be destroyed in the middle of the test while
    // interface objects on it are still held.
    auto closing = std::make_unique<WfBusProcess>();
    closing->SetName("Closing");
    auto* workflow = new WfWorkflow("Order", closing.get());
    closing->AddNewComponent(workflow);
    IBusProcess* object = NewBusProcessInterface(closing.get());
    object->table->AddRef(object);
    void* out = nullptr;
    ASSERT_EQ(Ask(object, kWorkflowEnum, &out), IFACE_S_OK);
    auto* list = static_cast<IfaceEnum*>(out);
    void* element = nullptr;
    uint32_t fetched = 0;
    ASSERT_EQ(list->table->Next(list, 1, &element, &fetched), IFACE_S_OK);
    auto* ref = static_cast<WorkflowRef*>(element);

    closing.reset();  // the document is closed; the library still holds all three

    // Starts with text so that GetName has to write an empty string, and not merely leave the
    // buffer alone.
    char buffer[16] = "xxxx";
    object->table->GetName(object, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    ref->table->GetName(ref, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    // These lists would have to read the process, so they are refused once it is gone.
    for (const IfaceIid& iid : {kObjectList, kWorkflowEnum}) {
        EXPECT_EQ(Ask(object, iid, &out), IFACE_E_NOINTERFACE);
    }
    const IfaceIid callback = IFACE_IID_CALLBACK;
    EXPECT_EQ(Ask(ref, callback, &out), IFACE_E_NOINTERFACE);
    // Going back to the start must not bring the workflows back: the enumerator has to notice that
    // its process is gone, not only that it reached an end.
    list->table->Reset(list);
    EXPECT_EQ(list->table->Next(list, 1, &element, &fetched), IFACE_S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // Its own id it still answers, and it can be let go.
    EXPECT_EQ(Ask(object, kBusProcess, &out), IFACE_S_OK);
    // The count is 2 here, the first reference and the one from the question just above.
    EXPECT_EQ(ReleaseOf(object), 1u);
    EXPECT_EQ(ReleaseOf(object), 0u);
    EXPECT_EQ(ReleaseOf(ref), 0u);
    EXPECT_EQ(ReleaseOf(list), 0u);
}

// ---------------------------------------------------------- form fields

struct Field {
    std::string name;
    int16_t attribute;
    // Lets whole lists of fields be compared at once, by name and attribute in order.
    bool operator==(const Field&) const = default;
};

// Reads from the current position to the end, so a caller that wants to read the list again has to
// reset it first.
std::vector<Field> FieldsOf(IfaceEnum* list) {
    std::vector<Field> fields;
    void* element = nullptr;
    uint32_t fetched = 0;
    while (list->table->Next(list, 1, &element, &fetched), fetched == 1) {
        auto* item = static_cast<IfaceFieldItem*>(element);
        char name[64];
        int16_t attribute = -1;
        item->table->GetFieldName(item, name, sizeof name);
        item->table->GetAttribute(item, &attribute);
        fields.push_back({name, attribute});
        // Unlike the data items and roles, field items are kept by their list, so 1 and not 0
        // remains after this release.
        EXPECT_EQ(ReleaseOf(item), 1u);  // the list holds it still
    }
    return fields;
}

using FieldAttribInterface = ProcessFixture;

TEST_F(FieldAttribInterface, AWorkflowWithoutSpecificationsListsTheBaseForm) {
    // The base form: the customer editable, the amount hidden.
    Spec(process.GetBaseForm(), Item(0), BDFieldAttrib::kEditable, true);
    // Hidden is a defined value and not a missing one, yet the field is left out of the list
    // altogether.
    Spec(process.GetBaseForm(), Item(1), BDFieldAttrib::kHide, true);
    const uint8_t state = workflows[0]->GetMachine()->GetCurrentState();
    // The workflow's own table of specifications is empty, which is what sends the list to the
    // base form.
    FieldAttribEnum* list = FieldAttribEnum::New(workflows[0], state,
                                                 FieldAttribEnum::kStateDirection, 0, {});
    ASSERT_NE(list, nullptr);
    // As with the other objects, a new list counts 0 references until this call.
    FieldAttribEnum::AddRef(list);
    EXPECT_EQ(FieldsOf(list), (std::vector<Field>{{"Customer", 2}}));  // hidden: not listed
    EXPECT_EQ(FieldAttribEnum::Release(list), 0u);
}

TEST_F(FieldAttribInterface, AnUndefinedFieldTakesTheBaseFormsDefaultCell) {
    // The workflow's own table defines the customer as must-fill and leaves
    // the amount undefined; the base form's amount cell is read only but not
    // marked as set: it is taken all the same.
    FieldAttrTable& own = workflows[0]->GetFieldSpecs();
    Spec(own, Item(0), BDFieldAttrib::kMustFill, true);
    Spec(own, Item(1), 0, false);
    Spec(process.GetBaseForm(), Item(1), BDFieldAttrib::kReadOnly, false);
    // Guards the setup: with an empty table of its own the workflow would take the whole base
    // form, and the test would pass through the wrong path.
    ASSERT_FALSE(own.IsEmpty());
    FieldAttribEnum* list =
        FieldAttribEnum::New(workflows[0], 1, FieldAttribEnum::kStateDirection, 0, {});
    FieldAttribEnum::AddRef(list);
    // Customer keeps the workflow's own value 3, and Amount gets 1 from the base form's cell
    // although that cell is marked as not defined.
    EXPECT_EQ(FieldsOf(list), (std::vector<Field>{{"Customer", 3}, {"Amount", 1}}));

    // An item hands out its own field, not a copy, and the list its items.
    list->table->Reset(list);
    void* element = nullptr;
    uint32_t fetched = 0;
    ASSERT_EQ(list->table->Next(list, 1, &element, &fetched), IFACE_S_OK);
    auto* item = static_cast<IfaceFieldItem*>(element);
    void* first = nullptr;
    void* second = nullptr;
    ASSERT_EQ(Ask(item, kComponentRef, &first), IFACE_S_OK);
    ASSERT_EQ(Ask(item, kComponentRef, &second), IFACE_S_OK);
    // Equal pointers show that the item keeps one field object and hands it out again, with one
    // more reference for each question.
    EXPECT_EQ(first, second);
    void* self = nullptr;
    EXPECT_EQ(Ask(item, kFieldItem, &self), IFACE_S_OK);
    EXPECT_EQ(self, item);
    // The item had three references: the list's, the one from Next and the one from asking for
    // itself. This leaves two, so the item is still valid below.
    ReleaseOf(item);
    auto* field = static_cast<IfaceComponentRef*>(first);
    int32_t type = 0;
    field->table->GetType(field, &type);
    EXPECT_EQ(type, 1);
    // The field counts three: one held by the item and one for each of the two questions. After
    // both are returned the item's own remains.
    EXPECT_EQ(ReleaseOf(field), 2u);  // one more for the second question, one of the item
    EXPECT_EQ(ReleaseOf(field), 1u);
    EXPECT_EQ(ReleaseOf(item), 1u);
    EXPECT_EQ(FieldAttribEnum::Release(list), 0u);
}

TEST_F(FieldAttribInterface, AnActAndAStateAnswerTheirFields) {
    Spec(process.GetBaseForm(), Item(0), BDFieldAttrib::kReadOnly, true);
    WfWorkflow* workflow = workflows[0];
    FSM* machine = workflow->GetMachine();
    uint16_t count = 0;
    // The number of states comes back through the reference argument; it has to be checked before
    // the first state is used.
    CodeList states = machine->GetStates(count);
    ASSERT_GT(count, 0);
    // Made directly instead of through an enumerator, so it starts without a reference and needs
    // the AddRef that follows.
    auto* state = new FsmStateRef(states[0], workflow, machine, &workflow->GetTemplate());
    FsmStateRef::AddRef(state);
    void* out = nullptr;
    ASSERT_EQ(Ask(static_cast<IfaceStateRef*>(state), kFieldEnum, &out), IFACE_S_OK);
    // Only Customer has a specification. Amount has none in either table and does not appear.
    EXPECT_EQ(FieldsOf(static_cast<IfaceEnum*>(out)), (std::vector<Field>{{"Customer", 1}}));
    ReleaseOf(static_cast<IfaceEnum*>(out));
    const IfaceIid actsId = IFACE_IID_CODE_ENUM;
    ASSERT_EQ(Ask(static_cast<IfaceStateRef*>(state), actsId, &out), IFACE_S_OK);
    auto* acts = static_cast<IfaceEnum*>(out);
    void* element = nullptr;
    uint32_t fetched = 0;
    // The test needs a first state that at least one act leaves; the message names this condition
    // if the machine ever changes.
    ASSERT_EQ(acts->table->Next(acts, 1, &element, &fetched), IFACE_S_OK) << "acts leave the state";
    auto* act = static_cast<IfaceCodeRef*>(element);
    ASSERT_EQ(Ask(act, kFieldEnum, &out), IFACE_S_OK);
    EXPECT_EQ(FieldsOf(static_cast<IfaceEnum*>(out)), (std::vector<Field>{{"Customer", 1}}));
    ReleaseOf(static_cast<IfaceEnum*>(out));
    ReleaseOf(act);
    ReleaseOf(acts);
    // The enumerators and the act are released before this, and 0 shows that none of them kept a
    // reference to the state.
    EXPECT_EQ(FsmStateRef::Release(state), 0u);
}

// ------------------------------------------------- the exported entry points

class ExportedEntryPoints : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be a writable array, because mkdtemp replaces the X characters with the name it
        // created.
        char pattern[] = "/tmp/quarvin-exports-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Points the program at the private folder before the model and the exports are made;
        // TearDown removes the variable again.
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        m_model = std::make_unique<WfAppModel>(m_options);
        m_exports = std::make_unique<InterfaceExports>(m_model.get());
        for (const char* name : {"Orders", "Claims"}) {
            // The pointer returned here becomes the test's to delete: it goes into m_processes
            // below, so that Orders is at 0 and Claims at 1.
            WfBusProcess* process = m_model->NewProcess(nullptr);
            process->SetName(name);
            // A new process has its primary workflow.
            std::unique_ptr<VOrdCollect> workflows = process->GetWorkflows();
            // The next line renames the workflow at position 0, so there has to be one.
            ASSERT_EQ(workflows->GetCount(), 1);
            static_cast<WfWorkflow*>(workflows->At(0))->SetName("Order");
            auto* item = new BoundData();
            item->SetName("Customer");
            item->SetType(1);
            process->GetDataItems()->Add(item);
            auto* spec = new BDFieldAttrib(&process->GetBaseForm());
            spec->SetDataItem(item, nullptr);
            spec->SetDefaultAttr(BDFieldAttrib::kEditable);
            spec->SetCellDefined(0, 1);
            process->GetBaseForm().Add(spec);
            m_processes.emplace_back(process);
        }
        // Loaded last, when the model, the exports and both processes are in place. A failed load
        // leaves a null handle, which the tests that need the library check themselves.
        m_library = pf::LoadLibraryFile(MOLECULE_TEST_PROGRAM "EXPORTS.DLL");
    }
    // Takes things down in reverse: the library first, so that none of its code can call in any
    // more, then the processes, and the exports before the model they were given. The null test
    // matters because this also runs after a SetUp that stopped early.
    void TearDown() override {
        if (m_library != nullptr) pf::FreeLibraryFile(m_library);
        // The model must forget a process before it is destroyed. A test may already have removed
        // one from the model, so this call can meet a process that is no longer listed.
        for (auto& process : m_processes) m_model->RemoveProcess(process.get());
        m_processes.clear();
        m_exports.reset();
        m_model.reset();
        unsetenv("QUARVIN");
        // Taking an error code keeps a failed clean-up from throwing out of TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // Finds an entry by name and gives it the function type the caller states. Nothing compares
    // that type with the library's real one, so each use has to spell the signature exactly.
    template <class Function>
    Function Entry(const char* name) {
        return pf::FindLibraryEntry<Function>(m_library, name);
    }

    AppOptions m_options;
    std::string m_dir;
    std::unique_ptr<WfAppModel> m_model;
    std::unique_ptr<InterfaceExports> m_exports;
    // Owns the processes; removing one from the model does not delete it.
    std::vector<std::unique_ptr<WfBusProcess>> m_processes;
    pf::LibraryHandle m_library = nullptr;
};

TEST_F(ExportedEntryPoints, ALoadedLibraryWalksEveryProcessAndReleasesAll) {
    ASSERT_NE(m_library, nullptr) << "the tests' library that calls the entry points";
    auto walk = Entry<int (*)(char*, int)>("WalkAllProcesses");
    ASSERT_NE(walk, nullptr);
    char report[4096];
    // The library returns the number of objects that did not reach 0 on their last release, so 0
    // means a balanced walk.
    EXPECT_EQ(walk(report, sizeof report), 0) << "objects still counted after their last Release";
    const std::string text = report;
    // rfind with start 0 can only match at the beginning, so this tests a prefix: Orders is
    // reported first, and Claims follows after a semicolon.
    EXPECT_EQ(text.rfind("process Orders workflow Order [", 0), 0u) << text;
    EXPECT_NE(text.find(";process Claims workflow Order ["), std::string::npos) << text;
    // Every moment lists the customer, editable.
    EXPECT_NE(text.find(" Customer=2"), std::string::npos) << text;
    EXPECT_NE(text.find(" <"), std::string::npos) << "acts of a state: " << text;
}

TEST_F(ExportedEntryPoints, GetBusProcessFindsTheNodeOfAKnownRecordOnly) {
    EXPECT_EQ(GetBusProcess(nullptr), nullptr);
    // A zeroed record that belongs to no node. It must be turned down like a null pointer.
    MolInst stranger{};
    EXPECT_EQ(GetBusProcess(&stranger), nullptr);
    WfBusProcess* process = m_processes[1].get();
    auto* node = new WfEmbedded(process, nullptr);
    // From here the node is a component of the process, and the test does not delete it.
    process->AddNewComponent(node);
    IBusProcess* object = GetBusProcess(&node->GetRecord());
    ASSERT_NE(object, nullptr);
    char name[16];
    object->table->GetName(object, name, sizeof name);
    EXPECT_STREQ(name, "Claims");
    // Unlike NewBusProcessInterface, which starts at 0, this entry point returns the object with a
    // reference, so a caller that added its own would have to release twice.
    EXPECT_EQ(ReleaseOf(object), 0u);  // handed out with one reference
    // A node without a process has none to answer.
    WfEmbedded loose(nullptr, nullptr);
    EXPECT_EQ(GetBusProcess(&loose.GetRecord()), nullptr);
}

TEST_F(ExportedEntryPoints, TheListOfOpenProcessesNeverReadsPastItsEnd) {
    IQuarvin* main = GetMainInterface();
    ASSERT_NE(main, nullptr);
    void* out = nullptr;
    // Adds a reference to the one the entry point gave; the release that follows returns it.
    EXPECT_EQ(Ask(main, kMain, &out), IFACE_S_OK);
    ReleaseOf(main);
    ASSERT_EQ(Ask(main, kProcessEnum, &out), IFACE_S_OK);
    auto* list = static_cast<IfaceEnum*>(out);
    EXPECT_EQ(main->table->Reserved(main, 1, 2, 3, 4), IFACE_S_OK);
    // The list must live on without the main object it was obtained from.
    EXPECT_EQ(ReleaseOf(main), 0u);
    // A document closes while the library holds the list.
    m_model->RemoveProcess(m_processes[1].get());
    void* slots[2] = {};
    uint32_t fetched = 0;
    // Two were open when the list was made, but just one is left to deliver, so asking for two
    // reports a shortage.
    EXPECT_EQ(list->table->Next(list, 2, slots, &fetched), IFACE_S_FALSE);
    EXPECT_EQ(fetched, 1u);
    ReleaseOf(static_cast<IBusProcess*>(slots[0]));
    EXPECT_EQ(ReleaseOf(list), 0u);
}

TEST_F(ExportedEntryPoints, AProcessKeptByALibraryOutlivesItsDocumentSafely) {
    ASSERT_NE(m_library, nullptr);
    // The library now holds its own reference to the interface object and keeps it across the
    // calls below.
    ASSERT_EQ(Entry<int (*)()>("KeepFirstProcess")(), 1);
    char name[16];
    Entry<void (*)(char*, int)>("KeptProcessName")(name, sizeof name);
    EXPECT_STREQ(name, "Orders");
    // Removing and erasing are both needed: the first takes the process out of the model, the
    // second destroys it. Afterwards m_processes holds only Claims.
    m_model->RemoveProcess(m_processes[0].get());
    m_processes.erase(m_processes.begin());  // the document is gone
    Entry<void (*)(char*, int)>("KeptProcessName")(name, sizeof name);
    // The kept object is still valid but has no process behind it, so the name comes back empty.
    EXPECT_STREQ(name, "");
    // The library had the only reference left, and releasing it works after the process is gone.
    EXPECT_EQ(Entry<unsigned (*)()>("ReleaseKeptProcess")(), 0u);
}

// ----------------------------------------------------- the forms generator

TEST_F(ExportedEntryPoints, TheFormsGeneratorWritesOneFormPerWorkflow) {
    WfBusProcess* process = m_processes[0].get();
    auto* second = new WfWorkflow(process);
    process->AddNewComponent(second);
    // Each slash and dot becomes an underscore in the file name: "/../" has four such characters,
    // hence the four underscores in "Order____x.frm".
    second->SetName("Order/../x");  // not a path
    const std::string folder = m_dir + "/forms/";
    std::filesystem::create_directories(folder);
    IBusProcess* object = NewBusProcessInterface(process);
    object->table->AddRef(object);
    // Gives the number of forms written: the process's first workflow and the one added here.
    EXPECT_EQ(formsgen::WriteForms(object, folder), 2);
    // Shows that the generator returned every reference it took while walking the process.
    EXPECT_EQ(ReleaseOf(object), 0u);

    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before comparing; '.' sorts
    // before '_'.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"Order.frm", "Order____x.frm"}));
    std::ifstream in(folder + "Order.frm");
    std::stringstream text;
    text << in.rdbuf();
    const std::string form = text.str();
    EXPECT_EQ(form.rfind("form \"Order\" of \"Orders\"\n", 0), 0u) << form;
    EXPECT_NE(form.find("\nmoment state \""), std::string::npos) << form;
    EXPECT_NE(form.find("\nmoment act \""), std::string::npos) << form;
    EXPECT_NE(form.find("  field \"Customer\" type 1 editable\n"), std::string::npos) << form;
}

TEST(FormFileName, MakesSafeUniqueNames) {
    struct Row {
        const char* name;
        const char* expected;
    };
    // Carried from row to row: FormFileName records what it hands out, so the order of the rows
    // counts.
    std::vector<std::string> taken;
    // The second "Order" gets a number, and both the empty and the blank name fall back to
    // "Workflow". The six characters of "../../" give six underscores. The accented letter gives
    // two, one for each of its bytes in UTF-8.
    for (const Row& row : {Row{"Order", "Order.frm"}, Row{"Order", "Order (2).frm"},
                           Row{"../../etc/passwd", "______etc_passwd.frm"}, Row{"", "Workflow.frm"},
                           Row{"  ", "Workflow (2).frm"}, Row{"Ré", "R__.frm"}}) {
        EXPECT_EQ(formsgen::FormFileName(row.name, taken), row.expected) << row.name;
    }
}

TEST_F(ExportedEntryPoints, GenerateRunsTheRealGeneratorInTheGivenFolder) {
    // The program folder is changed only while the generator object is constructed, and reset
    // before the first check that could end the test.
    pf::SetProgramFolder(MOLECULE_SAMPLE_PROGRAM);  // the program's own FORMSGEN.DLL
    FormsGenDll generator;
    pf::SetProgramFolder("");
    // Taken before the call to show that Generate leaves the working directory as it found it.
    const std::string before = pf::CurrentDirectory();
    // Given without a closing slash, unlike the folder passed to WriteForms above; the form must
    // still land inside it.
    const std::string folder = m_dir + "/objects";
    std::filesystem::create_directories(folder);
    EXPECT_EQ(generator.Generate(nullptr, m_processes[0].get(), folder), 1);
    EXPECT_TRUE(std::filesystem::exists(folder + "/Order.frm"));
    EXPECT_EQ(pf::CurrentDirectory(), before);
}

}  // namespace
