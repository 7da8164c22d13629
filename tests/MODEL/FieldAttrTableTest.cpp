/*
 * Pins down how a field specification packs its settings into 16-bit cells, how Resolve falls back
 * from an entry to the scope's cell and on to the default, and how specifications live in a table
 * and in stored records. The record tests store, then load, then bind: until Bind has run, a
 * loaded specification knows its data item, workflow and role only by stored names and
 * identifiers. Records of the old form are loaded under a LoadVersionScope, and their act and
 * state bytes are checked against the state machine's own answers. Test doubles play the process
 * and its workflows.
 */
#include <gtest/gtest.h>

#include <string>

#include "FieldSpecDoubles.h"
#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/SpecName.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "tests/support/StoreHelpers.h"

namespace {

using testdoubles::FieldSpecProcessDouble;
using testdoubles::WorkflowDouble;

// The kind is part of an entry's key beside code and scope, so an act group and a state with the
// same code number do not share an entry.
constexpr int32_t kGroupKind = BDFieldAttrib::kActGroupKind;
constexpr int32_t kStateKind = BDFieldAttrib::kStateKind;

// The table owns what it holds; each test's table is emptied at the end.
struct OwnedTable : FieldAttrTable {
    // A table that merely shares the elements of another must not be of this type, or both would
    // release them.
    ~OwnedTable() override { RemoveAll(); }
};

// An empty list gives an item of size 0, for which data() may be null; it serves as a record whose
// bytes are all missing.
void PutBinary(StorageSeq& seq, int32_t tag, std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> v(bytes);
    seq.AppendItem(
        new BinItem(SeqItem::kBinary, tag, v.data(), static_cast<uint32_t>(v.size()), nullptr));
}

// The code takes bits 0 to 7, the kind bit 8, the value bits 9 and 10, the scope starts at bit 11
// and the defined mark is bit 14. The first call therefore gives 0x85 + 0x100 + 0x600 + 0x1000 +
// 0x4000 = 0x5785.
TEST(BDFieldAttribTest, CellWordLayout) {
    EXPECT_EQ(fieldcell::Make(0x85, 1, 3, 2, 1), 0x85 | 0x100 | (3 << 9) | (2 << 11) | (1 << 14));
    uint16_t cell = fieldcell::Make(0x12, 0, 2, 3, 1);
    EXPECT_EQ(fieldcell::Code(cell), 0x12);
    EXPECT_EQ(fieldcell::Kind(cell), 0);
    EXPECT_EQ(fieldcell::Value(cell), 2);
    EXPECT_EQ(fieldcell::Scope(cell), 3);
    EXPECT_EQ(fieldcell::Defined(cell), 1);

    BDFieldAttrib spec;
    // A new specification's cells hold just their own scope number, with value and mark 0: cell 3
    // is 3 << 11 = 0x1800. Cell 0 is the default, the others belong to customer, performer and
    // observers.
    EXPECT_EQ(spec.GetCell(0), 0x0000);
    EXPECT_EQ(spec.GetCell(1), 0x0800);
    EXPECT_EQ(spec.GetCell(2), 0x1000);
    EXPECT_EQ(spec.GetCell(3), 0x1800);
    spec.SetScope2Attr(3);
    EXPECT_EQ(spec.GetCell(2), 0x1000 | (3 << 9));  // the mark is left alone
}

// Resolve takes the first marked level: the entry of code, kind and scope, then the scope's cell,
// then cell 0. A value found below the level asked for is reported as inherited. Code 0 asks the
// cells alone.
TEST(BDFieldAttribTest, ResolveInheritance) {
    const uint8_t group = 0x83, state = 0x04;
    BDFieldAttrib spec;
    spec.SetDefaultAttr(1);
    spec.SetCellDefined(0, 1);
    spec.SetScope1Attr(3);
    spec.SetCellDefined(1, 1);
    // The value 2 differs from the customer cell's 3 and the default's 1, so the result shows
    // which level answered.
    spec.SetCodeAttr(group, kGroupKind, 1, 2);  // customer, defined below
    spec.SetCodeDefined(group, kGroupKind, 1, 1);
    spec.SetCodeAttr(state, kStateKind, 2, 0);  // performer, left inherited

    struct Case {
        uint8_t code;
        int32_t kind, scope, value, inherited, undefined;
    } cases[] = {
        {0, 0, 0, 1, 0, 0},               // the default cell
        {0, 0, 1, 3, 0, 0},               // the customer's cell
        {0, 0, 2, 1, 1, 0},               // no performer cell: the default, inherited
        {group, kGroupKind, 1, 2, 0, 0},  // a defined entry
        {group, kStateKind, 1, 3, 1, 0},  // same code, other kind: the cell
        {state, kStateKind, 2, 1, 1, 0},  // undefined entry: down to the default
        {state, kStateKind, 3, 1, 1, 0},  // observers fall to the default too
        {0x55, kStateKind, 1, 3, 1, 0},   // no entry: the scope's cell
        {0, 0, 5, 0, 0, 0},               // no such scope
    };
    // Both outputs start at -1, which no case expects, so a path through Resolve that leaves one
    // unwritten fails here.
    for (const Case& k : cases) {
        int32_t inherited = -1, undefined = -1;
        int32_t value = spec.Resolve(k.code, k.kind, k.scope, inherited, undefined);
        SCOPED_TRACE(testing::Message() << "code " << int(k.code) << " scope " << k.scope);
        EXPECT_EQ(value, k.value);
        EXPECT_EQ(inherited, k.inherited);
        EXPECT_EQ(undefined, k.undefined);
    }

    // With no marked default the fall-back can end without a value: scope 2 and the default itself
    // give 0 with undefined at 1. The 0 alone is not enough to go by, since the unknown scope
    // above also gives 0, but with undefined at 0.
    BDFieldAttrib fresh;
    fresh.SetScope1Attr(3);
    fresh.SetCellDefined(1, 1);
    int32_t inherited = 0, undefined = 0;
    EXPECT_EQ(fresh.Resolve(0, 0, 1, inherited, undefined), 3);
    EXPECT_EQ(fresh.Resolve(0, 0, 2, inherited, undefined), 0);
    EXPECT_EQ(undefined, 1);
    EXPECT_EQ(fresh.Resolve(0, 0, 0, inherited, undefined), 0);
    EXPECT_EQ(undefined, 1);
}

TEST(BDFieldAttribTest, EntriesDefinedAndCompacted) {
    BDFieldAttrib spec;
    // The value is stored in a new entry without a mark. Resolve passes over such an entry, finds
    // no marked cell either and reports undefined, although a 3 is stored.
    spec.SetCodeAttr(0x81, kGroupKind, 1, 3);
    EXPECT_EQ(spec.GetCodeDefined(0x81, kGroupKind, 1), 0);
    int32_t inherited = 0, undefined = 0;
    EXPECT_EQ(spec.Resolve(0x81, kGroupKind, 1, inherited, undefined), 0);
    EXPECT_EQ(undefined, 1);

    spec.SetCodeDefined(0x81, kGroupKind, 1, 1);
    spec.SetCodeAttr(0x82, kGroupKind, 2, 1);
    spec.SetCodeDefined(0x82, kGroupKind, 2, 1);
    spec.SetCodeAttr(0x83, kGroupKind, 2, 2);
    ASSERT_EQ(spec.GetEntryCount(), 3);
    // Setting a value again clears the mark: the caller defines it anew.
    spec.SetCodeAttr(0x82, kGroupKind, 2, 2);
    EXPECT_EQ(spec.GetCodeDefined(0x82, kGroupKind, 2), 0);
    EXPECT_EQ(spec.GetEntryCount(), 3);

    // Entries are kept by their mark, not their value: 0x82 and 0x83 both hold 2 unmarked and go,
    // 0x81 stays. Compact answers whether nothing is left, so one remaining entry makes it false.
    EXPECT_FALSE(spec.Compact());
    ASSERT_EQ(spec.GetEntryCount(), 1);
    EXPECT_EQ(fieldcell::Code(spec.GetEntries()[0]), 0x81);

    spec.SetCodeAttr(0x81, kGroupKind, 1, 0);
    spec.SetCodeDefined(0x81, kGroupKind, 1, 0);
    EXPECT_TRUE(spec.Compact());
    EXPECT_EQ(spec.GetEntryCount(), 0);

    // Cells follow another rule than entries, whose unmarked values were dropped above.
    BDFieldAttrib valueOnly;
    valueOnly.SetScope3Attr(2);  // a value without its mark still counts
    EXPECT_FALSE(valueOnly.Compact());
}

// AddOrReplace looks for a specification of the same field, answering 1 when it found one and 0
// when it appended. The place in the table must survive a replacement.
TEST(FieldAttrTableTest, AddOrReplaceKeepsThePosition) {
    FieldSpecProcessDouble process;
    BoundData* a = process.AddItem("Amount", 1);
    BoundData* b = process.AddItem("Budget", 2);
    OwnedTable table;
    auto* first = new BDFieldAttrib(&table);
    first->SetDataItem(a, nullptr);
    auto* second = new BDFieldAttrib(&table);
    second->SetDataItem(b, nullptr);
    EXPECT_EQ(table.AddOrReplace(first), 0);
    EXPECT_EQ(table.AddOrReplace(second), 0);

    // This one names the same data item as the first, so it takes index 0 and the second stays at
    // index 1.
    auto* replacement = new BDFieldAttrib(&table);
    replacement->SetDataItem(a, nullptr);
    replacement->SetDefaultAttr(2);
    EXPECT_EQ(table.AddOrReplace(replacement), 1);
    ASSERT_EQ(table.GetCount(), 2);
    EXPECT_EQ(table.GetSpec(0), replacement);
    EXPECT_EQ(table.GetSpec(1), second);
    EXPECT_EQ(table.AddOrReplace(replacement), 1);  // itself again: kept
    EXPECT_EQ(table.GetSpec(0), replacement);

    // A role's specification is another field.
    BPRole* role = process.AddRole("Clerk", 2, "CLK");
    auto* forRole = new BDFieldAttrib(&table);
    forRole->SetRole(role);
    EXPECT_EQ(table.AddOrReplace(forRole), 0);
    EXPECT_TRUE(table.UsesRole(role));
    // The two removals select by what a specification refers to: the role's goes first, then the
    // one of "Budget", which leaves only the replacement for "Amount".
    table.RemoveRoleEntries(role);
    EXPECT_FALSE(table.UsesRole(role));
    table.RemoveSpecsOfDataItem(b);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetSpec(0), replacement);
}

// The first specification has one entry with neither value nor mark, the second a marked performer
// cell, so only the second survives the purge.
TEST(FieldAttrTableTest, PurgeAndIsEmpty) {
    OwnedTable table;
    auto* inheritedOnly = new BDFieldAttrib(&table);
    inheritedOnly->SetCodeAttr(0x81, kGroupKind, 1, 0);
    inheritedOnly->SetCodeDefined(0x81, kGroupKind, 1, 0);
    auto* defines = new BDFieldAttrib(&table);
    defines->SetScope2Attr(1);
    defines->SetCellDefined(2, 1);
    table.Add(inheritedOnly);
    table.Add(defines);
    EXPECT_FALSE(table.IsEmpty());
    table.PurgeUndefined();
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetSpec(0), defines);
    // The table still holds a specification, yet counts as empty because nothing is set in it.
    // Value and mark are both cleared, as Compact treats a value without its mark as content.
    defines->SetCellDefined(2, 0);
    defines->SetScope2Attr(0);
    EXPECT_TRUE(table.IsEmpty());
}

// A name is keyed by workflow, selector, scope, code and kind. The look-up gives up the code first
// and the scope next: code 0x83 finds "customer.res" in scope 1, but in scope 2, where no name is
// set, it goes on to "wf2.res".
TEST(FieldAttrTableTest, NodeNamesInherit) {
    FieldSpecProcessDouble process;
    WorkflowDouble* wf = process.AddWorkflow("Order", "ORD", 5);
    OwnedTable table;
    table.SetResourceName(VString("wf.res"), wf, 0, 0, 0, 0);
    table.SetResourceName(VString("customer.res"), wf, 0, 1, 0, 0);
    table.SetResourceName(VString("group.res"), wf, 0, 1, 0x82, 1);
    table.SetResourceName(VString("base.res"), nullptr, 0, 0, 0, 0);
    table.SetResourceName(VString("wf2.res"), wf, 0, 0, 0, 0);  // replaces the text
    // Five calls leave four names, because the first and the last have the same key.
    EXPECT_EQ(table.GetResourceNames().GetCount(), 4);

    struct Case {
        FieldSpecWorkflow* workflow;
        int32_t selector, scope, code, kind;
        const char* text;
        int32_t inherited;
    } cases[] = {
        {wf, 0, 1, 0x82, 1, "group.res", 0},
        {wf, 0, 1, 0x83, 1, "customer.res", 1},  // act group without a name
        {wf, 0, 2, 0x83, 1, "wf2.res", 1},       // performer has no name either
        {wf, 0, 2, 0, 0, "wf2.res", 1},
        {nullptr, 0, 0, 0, 0, "base.res", 0},
        {nullptr, 1, 0, 0, 0, nullptr, 1},  // "Initial" never inherits
    };
    // The inherited flag is 1 in the last case although no text was found, so a caller has to test
    // the pointer before relying on the flag.
    for (const Case& k : cases) {
        int32_t inherited = -1;
        const VString* text =
            table.GetResourceName(k.workflow, k.selector, k.scope, k.code, k.kind, inherited);
        SCOPED_TRACE(testing::Message() << "scope " << k.scope << " code " << k.code);
        EXPECT_EQ(inherited, k.inherited);
        if (k.text == nullptr) {
            EXPECT_EQ(text, nullptr);
        } else {
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->Str(), k.text);
        }
    }
    // Class names are kept apart from resource names: this key has a resource name and still gives
    // no class name.
    int32_t inherited = 0;
    EXPECT_EQ(table.GetAppClassName(wf, 0, 0, 0, 0, inherited), nullptr);
}

TEST(FieldAttrTableTest, RecordRoundTripBindsByNames) {
    FieldSpecProcessDouble before;
    WorkflowDouble* wf = before.AddWorkflow("Order", "ORD", 5);
    BoundData* wfItem = wf->AddItem("Quantity", 30);
    BoundData* item = before.AddItem("Amount", 7);
    BPRole* role = before.AddRole("Clerk", 2, "CLK");
    // The identity carries the role's short name as its name; its identifier 44 is what the role's
    // stored record is expected to hold below.
    auto* identity = new BoundData();
    identity->SetName("CLK");
    identity->SetId(44);
    before.identities.Add(identity);

    OwnedTable table;
    table.SetProcess(&before);
    // The three specifications share the same entry and differ in the customer cell, whose value
    // is the position in the table plus one. The loop after binding relies on that to tell them
    // apart.
    auto add = [&table](BoundData* data, FieldSpecWorkflow* workflow, BPRole* r, int32_t value) {
        auto* spec = new BDFieldAttrib(&table);
        spec->SetDataItem(data, workflow);
        spec->SetRole(r);
        spec->SetScope1Attr(value);
        spec->SetCellDefined(1, 1);
        spec->SetCodeAttr(0x81, kGroupKind, 2, 3);
        spec->SetCodeDefined(0x81, kGroupKind, 2, 1);
        table.Add(spec);
    };
    add(item, nullptr, nullptr, 1);
    add(wfItem, wf, nullptr, 2);
    add(nullptr, nullptr, role, 3);
    table.SetResourceName(VString("order.res"), wf, 0, 0, 0, 0);
    table.SetAppClassName(VString("Base class"), nullptr, 0, 0, 0, 0);

    StorageSeq seq;
    table.Store(&seq);
    ASSERT_NE(seq.GetSeq(FieldAttrTable::kTagSpareList), nullptr);  // always written
    VOrdCollect records;
    ASSERT_EQ(seq.GetAll(records, FieldAttrTable::kTagSpec), 3);
    int16_t identityId = 0;
    // The records come out in the order the specifications were added, so index 2 is the role's.
    static_cast<StorageSeq*>(records.At(2))->GetShort(identityId, BDFieldAttrib::kTagRoleIdentity);
    EXPECT_EQ(identityId, 44);

    // The map is read into a process whose identifiers differ.
    FieldSpecProcessDouble after;
    // The workflow moves from identifier 5 to 9, "Quantity" from 30 to 31 and "Amount" from 7 to
    // 8. Identifier 2, once the clerk's, now belongs to another role, so binding by number would
    // pick the wrong one. The blanks around "Quantity" must not prevent the match.
    WorkflowDouble* wf2 = after.AddWorkflow("Order", "ORD", 9);
    BoundData* wfItem2 = wf2->AddItem("  Quantity ", 31);
    BoundData* item2 = after.AddItem("Amount", 8);
    after.AddRole("Other", 2, "OTH");
    BPRole* role2 = after.AddRole("Clerk", 3, "CLK");

    OwnedTable loaded;
    loaded.Load(&seq);
    ASSERT_EQ(loaded.GetCount(), 3);
    loaded.Bind(&after);
    ASSERT_EQ(loaded.GetCount(), 3);
    EXPECT_EQ(loaded.GetSpec(0)->GetDataItem(), item2);
    EXPECT_EQ(loaded.GetSpec(0)->GetWorkflow(), nullptr);
    EXPECT_EQ(loaded.GetSpec(1)->GetDataItem(), wfItem2);
    EXPECT_EQ(loaded.GetSpec(1)->GetWorkflow(), wf2);
    EXPECT_EQ(loaded.GetSpec(2)->GetRole(), role2);
    EXPECT_EQ(loaded.GetSpec(2)->GetStoredDataItemId(), 0);
    for (int32_t i = 0; i < 3; ++i) {
        int32_t inherited = 0, undefined = 0;
        EXPECT_EQ(loaded.GetSpec(i)->Resolve(0x81, kGroupKind, 2, inherited, undefined), 3);
        EXPECT_EQ(loaded.GetSpec(i)->Resolve(0, 0, 1, inherited, undefined), i + 1);
    }
    int32_t inherited = 0;
    ASSERT_NE(loaded.GetResourceName(wf2, 0, 0, 0, 0, inherited), nullptr);
    EXPECT_NE(loaded.GetAppClassName(nullptr, 0, 0, 0, 0, inherited), nullptr);

    // Loaded again where the role has another short name, the workflow is
    // gone and the data item renamed: all three are dropped, with the name
    // of the lost workflow.
    FieldSpecProcessDouble changed;
    // Agreeing numbers do not save a specification: 7 is the stored identifier but the name
    // differs, and the clerk agrees in name and identifier but not in short name.
    changed.AddItem("Total", 7);
    changed.AddRole("Clerk", 2, "CL");
    OwnedTable dropped;
    dropped.Load(&seq);
    dropped.Bind(nullptr);  // nothing to bind to: nothing is dropped
    EXPECT_EQ(dropped.GetCount(), 3);
    dropped.Bind(&changed);
    EXPECT_EQ(dropped.GetCount(), 0);
    // "order.res" was set for the lost workflow and goes with it, while "Base class" belongs to no
    // workflow and stays.
    EXPECT_EQ(dropped.GetResourceNames().GetCount(), 0);
    EXPECT_EQ(dropped.GetAppClassNames().GetCount(), 1);
}

// CopyFrom makes new specifications that point to the target as their table. AppendCopies adds one
// more, but the number of resource names stays at 1.
TEST(FieldAttrTableTest, CopiesShareOrDuplicate) {
    OwnedTable source;
    source.Add(new BDFieldAttrib(&source));
    source.SetResourceName(VString("r"), nullptr, 0, 0, 0, 0);
    OwnedTable target;
    target.CopyFrom(source);
    ASSERT_EQ(target.GetCount(), 1);
    EXPECT_NE(target.GetSpec(0), source.GetSpec(0));
    EXPECT_EQ(target.GetSpec(0)->GetTable(), &target);
    EXPECT_EQ(target.GetResourceNames().GetCount(), 1);
    target.AppendCopies(source);
    EXPECT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.GetResourceNames().GetCount(), 1);

    // The plain base type matters here: an OwnedTable would call RemoveAll on elements that the
    // source still owns.
    FieldAttrTable shared(source);  // the same elements: not deleted twice
    EXPECT_EQ(shared.GetSpec(0), source.GetSpec(0));
}

class OldRecordTest : public ::testing::Test {
protected:
    // The owner has to be set before a record is loaded, since old act and state bytes are
    // converted only for a table with an owner workflow.
    void SetUp() override {
        owner = process.AddWorkflow("Old", "OLD", 1);
        table.SetOwnerWorkflow(owner);
        machine = owner->GetMachine();
    }
    // The version applies to this Load alone and ends on return. The table takes the specification
    // over and releases it at the end of the test.
    BDFieldAttrib* LoadOld(StorageSeq& seq) {
        LoadVersionScope version(0x200);
        auto* spec = new BDFieldAttrib(&table);
        spec->Load(&seq);
        table.Add(spec);
        return spec;
    }
    // Members are destroyed in reverse order, so the table goes first, while the process and
    // workflow its specifications may point to still exist.
    FieldSpecProcessDouble process;
    WorkflowDouble* owner = nullptr;
    FSM* machine = nullptr;
    OwnedTable table;
};

// Each participant has two bits, the customer the lowest: 0x09 is binary 1001, so the customer
// gets 01 = 1 and the performer 10 = 2. The observers get nothing and stay undefined.
TEST_F(OldRecordTest, ParticipantsByteGivesTheCells) {
    StorageSeq seq;
    seq.PutShort(12, BDFieldAttrib::kTagDataItemId);
    PutBinary(seq, BDFieldAttrib::kTagDefaultCell, {0x09});
    BDFieldAttrib* spec = LoadOld(seq);
    EXPECT_EQ(spec->IsOldRecord(), 1);
    EXPECT_EQ(spec->GetStoredDataItemId(), 12);
    int32_t inherited = 0, undefined = 0;
    EXPECT_EQ(spec->Resolve(0, 0, 1, inherited, undefined), 1);
    EXPECT_EQ(undefined, 0);
    EXPECT_EQ(spec->Resolve(0, 0, 2, inherited, undefined), 2);
    EXPECT_EQ(undefined, 0);
    EXPECT_EQ(spec->Resolve(0, 0, 3, inherited, undefined), 0);
    EXPECT_EQ(undefined, 1);

    // Bound by identifier: the data item of a workflow.
    BoundData* item = owner->AddItem("Legacy", 12);
    // The old record holds just the identifier 12. Binding finds the item inside the workflow and
    // fills in the workflow and its stored name too.
    EXPECT_TRUE(spec->BindToProcess(&process));
    EXPECT_EQ(spec->GetDataItem(), item);
    EXPECT_EQ(spec->GetWorkflow(), owner);
    EXPECT_EQ(spec->GetStoredWorkflowName().Str(), "Old");
}

TEST_F(OldRecordTest, ActAndStateBytesBecomeEntries) {
    // Find an act index whose group belongs to one side, and check what the
    // conversion makes of it against the machine's own answers.
    StorageSeq seq;
    std::vector<uint8_t> acts(16, 0);
    for (auto& b : acts) b = 0xC0 | (2 << 2) | 1;  // customer 1, performer 2
    seq.AppendItem(
        new BinItem(SeqItem::kBinary, BDFieldAttrib::kTagOldActs, acts.data(), 16, nullptr));
    // Bytes are placed by state index. Index 0 is zero and makes no entry; index 1 is 0x4E, whose
    // low bits give customer 2 and performer 3, hence two entries.
    PutBinary(seq, BDFieldAttrib::kTagOldStates, {0x00, 0x40 | (3 << 2) | 2});
    BDFieldAttrib* spec = LoadOld(seq);

    int32_t expected = 0;
    for (uint16_t i = 0; i < 16; ++i) {
        uint8_t group = machine->GetGroupOfAct(machine->GetActId(i));
        // Acts of these groups are not counted, so the total at the end also fails if the
        // conversion makes entries for them. The total further relies on no two counted acts
        // sharing a group.
        if (machine->HasSelectableAct(group) != 0) continue;
        int32_t side = machine->GetActGroupCategory(group);
        if (side == 1) {
            EXPECT_EQ(spec->GetCodeDefined(group, kGroupKind, 1), 1) << i;
            ++expected;
        } else if (side == 2) {
            EXPECT_EQ(spec->GetCodeDefined(group, kGroupKind, 2), 1) << i;
            ++expected;
        }
    }
    // Entries are keyed by the machine's state code, not by the index used in the record, so the
    // index is translated first.
    uint8_t state = machine->GetStateId(1);
    int32_t inherited = 0, undefined = 0;
    EXPECT_EQ(spec->Resolve(state, kStateKind, 1, inherited, undefined), 2);
    EXPECT_EQ(spec->Resolve(state, kStateKind, 2, inherited, undefined), 3);
    EXPECT_EQ(spec->GetEntryCount(), expected + 2);
}

// The single state byte 0x41 gives the customer 1 and the performer 0. A zero value makes no
// entry, so exactly one is expected.
TEST_F(OldRecordTest, ShortBinaryItemsReadMissingBytesAsZero) {
    StorageSeq seq;
    PutBinary(seq, BDFieldAttrib::kTagDefaultCell, {});
    PutBinary(seq, BDFieldAttrib::kTagOldActs, {0x00});
    PutBinary(seq, BDFieldAttrib::kTagOldStates, {0x40 | 1});  // state index 0 only
    seq.PutShort(3, 4241);                                     // not a cell in this form
    BDFieldAttrib* spec = LoadOld(seq);
    EXPECT_FALSE(spec->HasDefinedCell());
    ASSERT_EQ(spec->GetEntryCount(), 1);
    EXPECT_EQ(fieldcell::Code(spec->GetEntries()[0]), machine->GetStateId(0));

    // Without an owner workflow the act and state bytes are not looked at.
    OwnedTable processTable;
    // LoadOld's version scope has already ended, so this direct Load needs its own.
    LoadVersionScope version(0x200);
    auto* plain = new BDFieldAttrib(&processTable);
    plain->Load(&seq);
    processTable.Add(plain);
    EXPECT_EQ(plain->GetEntryCount(), 0);
}

// An old initial specification comes down to one value, placed in the default cell. The byte of
// one particular act is looked at first, then the participants' byte; the answer is 1 if either
// gave a value and 0 if not.
TEST(BDFieldAttribTest, OldInitialSpecification) {
    FieldSpecProcessDouble process;
    WfFSM machine(1, 0x80);
    uint16_t index = machine.GetActIndex(machine.GetSystemAct3(1));
    // The index is used to write into a vector of 16 bytes, so the test must stop here if it lies
    // outside.
    ASSERT_LT(index, 16);

    std::vector<uint8_t> acts(16, 0);
    acts[index] = 0x40 | 3;
    StorageSeq withAct;
    withAct.PutShort(9, BDFieldAttrib::kTagDataItemId);
    withAct.AppendItem(
        new BinItem(SeqItem::kBinary, BDFieldAttrib::kTagOldActs, acts.data(), 16, nullptr));
    BDFieldAttrib fromAct;
    EXPECT_EQ(fromAct.LoadOldInitial(&withAct, VString("First"), &process), 1);
    EXPECT_EQ(process.temporaryWorkflows, 1);
    EXPECT_EQ(fromAct.GetStoredDataItemId(), 9);
    EXPECT_EQ(fieldcell::Value(fromAct.GetCell(0)), 3);
    EXPECT_EQ(fieldcell::Defined(fromAct.GetCell(0)), 1);

    StorageSeq withByte;  // the act's byte is missing: the participants' byte
    PutBinary(withByte, BDFieldAttrib::kTagDefaultCell, {0x02});
    BDFieldAttrib fromByte;
    EXPECT_EQ(fromByte.LoadOldInitial(&withByte, VString("First"), &process), 1);
    EXPECT_EQ(fieldcell::Value(fromByte.GetCell(0)), 2);

    StorageSeq nothing;
    // Only the two lowest bits count here: 0x0C holds 3 in the next pair but 0 in the lowest, so
    // no value is found.
    PutBinary(nothing, BDFieldAttrib::kTagDefaultCell, {0x0C});
    BDFieldAttrib none;
    EXPECT_EQ(none.LoadOldInitial(&nothing, VString("First"), &process), 0);
}

TEST(BDFieldAttribTest, CurrentRecordEntriesAndCounts) {
    StorageSeq seq;
    seq.PutLong(0, BDFieldAttrib::kTagRoleId);
    seq.PutShort(fieldcell::Make(0, 0, 2, 0, 1), BDFieldAttrib::kTagDefaultCell);
    // The stored count is an upper limit: 5 with two entries present loads two, and below 1 with
    // two present loads one.
    seq.PutShort(5, BDFieldAttrib::kTagEntryCount);  // more than there are
    seq.PutShort(fieldcell::Make(0x81, 1, 1, 1, 1), BDFieldAttrib::kTagEntry);
    seq.PutShort(fieldcell::Make(0x82, 1, 3, 2, 1), BDFieldAttrib::kTagEntry);
    BDFieldAttrib spec;
    spec.Load(&seq);
    EXPECT_EQ(spec.GetEntryCount(), 2);
    EXPECT_EQ(spec.GetCell(1), 0x0800);  // absent: as constructed
    int32_t inherited = 0, undefined = 0;
    EXPECT_EQ(spec.Resolve(0, 0, 0, inherited, undefined), 2);

    StorageSeq fewer;
    fewer.PutShort(1, BDFieldAttrib::kTagEntryCount);
    // 0x4181 is the mark 0x4000, kind 1 as 0x100 and code 0x81, with value and scope 0.
    fewer.PutShort(0x4181, BDFieldAttrib::kTagEntry);
    fewer.PutShort(0x4182, BDFieldAttrib::kTagEntry);
    BDFieldAttrib one;
    one.Load(&fewer);
    EXPECT_EQ(one.GetEntryCount(), 1);

    // A role identifier other than 0 makes this a role's specification, so the data item's
    // identifier and name in the same record are not taken over.
    StorageSeq roleRecord;
    roleRecord.PutShort(4, BDFieldAttrib::kTagDataItemId);
    roleRecord.PutString(VString("Amount"), BDFieldAttrib::kTagDataItemName);
    roleRecord.PutLong(3, BDFieldAttrib::kTagRoleId);
    BDFieldAttrib forRole;
    forRole.Load(&roleRecord);
    EXPECT_EQ(forRole.GetStoredDataItemId(), 0);
    EXPECT_TRUE(forRole.GetStoredDataItemName().IsEmpty());
}

}  // namespace
