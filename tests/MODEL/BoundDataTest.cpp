// Data items: the record, binding the stored role names to a table, and the
// table's lookups.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "SourceProcessDouble.h"
#include "tests/support/StoreHelpers.h"

namespace {

using Items = std::vector<std::pair<int32_t, int16_t>>;

// Follows a data item through its whole path: set up, stored as a tagged sequence, turned into
// bytes and back, loaded, and bound to a role table. Loading and binding are separate steps, since
// a record holds role names while a bound item holds pointers into the shared RoleTable. Load
// therefore only keeps the names, and BindRoles must follow before the item's roles can be used.
// The tests share one role table from the fixture, and compare role pointers against it to show
// that no role is duplicated.
class BoundDataTest : public testing::Test {
protected:
    // The tests rely on the positions this gives: 0 is Anyone, which the table has from the start,
    // 1 is Sales and 2 is Support. The ids 2 and 3 are separate from the positions.
    void SetUp() override {
        ASSERT_EQ(table.AddRole("Sales", 2, "SL", ""), 1);
        ASSERT_EQ(table.AddRole("Support", 3, "SUP", ""), 1);
    }
    // Runs after the test body's local items are destroyed, so none of their role sets still
    // points at a role when the table drops its roles.
    void TearDown() override { table.DeleteAll(); }

    // Declared first, so that the items' role sets go before it.
    RoleTable table;
};

TEST_F(BoundDataTest, IdentityRecordRoundTripBindsTheSameRoles) {
    BoundData item;
    item.SetName("Approver");
    item.SetType(BoundData::kIdentity);
    item.SetLength(BoundData::kIdentityLength);
    item.SetId(17);
    item.SetIndexed(1);
    item.SetMultiple(1);
    item.GetRoles().Attach(&table);
    // The order of the text is kept, not the table's order: Support comes first here although it
    // stands behind Sales in the table.
    ASSERT_EQ(item.GetRoles().SetFromText("Support, Sales"), 1);
    item.SetInitRole(table.GetAt(2));

    StorageSeq seq;
    item.Store(&seq);
    // Tags are spelled as numbers and in the order of writing. A renumbered constant or a moved
    // item fails here, even where the round trip below would still succeed because both directions
    // changed alike.
    EXPECT_EQ(doubles::ItemsOf(seq), (Items{{4150, SeqItem::kString},
                                            {4151, SeqItem::kShort},
                                            {4152, SeqItem::kShort},
                                            {4153, SeqItem::kString},
                                            {4154, SeqItem::kShort},
                                            {7005, SeqItem::kShort},
                                            {7001, SeqItem::kShort},
                                            {7004, SeqItem::kString},
                                            {7003, SeqItem::kSequence}}));
    EXPECT_EQ(doubles::TextsOf(*seq.GetSeq(7003), 7002),
              (std::vector<std::string>{"Support", "Sales"}));

    auto back = ThroughBytes(seq);
    BoundData loaded;
    loaded.Load(back.get());
    EXPECT_EQ(loaded.GetRoles().GetCount(), 0);  // Load itself binds nothing
    // The initial role is available as a name before binding; GetInitRole can only answer once a
    // table is known.
    EXPECT_EQ(loaded.GetStoredRoleName(), "Support");
    // With false, a name the table lacks is skipped instead of being added. Both names exist here,
    // so both are bound.
    loaded.BindRoles(&table, false);
    EXPECT_EQ(loaded.GetName().Str(), "Approver");
    EXPECT_EQ(loaded.GetType(), BoundData::kIdentity);
    EXPECT_EQ(loaded.GetLength(), 254);
    EXPECT_EQ(loaded.GetId(), 17);
    EXPECT_EQ(loaded.GetIndexed(), 1);
    EXPECT_EQ(loaded.GetMultiple(), 1);
    ASSERT_EQ(loaded.GetRoles().GetCount(), 2);
    // The same pointers as in the table, in the stored order: Support from position 2, then Sales
    // from position 1.
    EXPECT_EQ(loaded.GetRoles().GetAt(0), table.GetAt(2));
    EXPECT_EQ(loaded.GetRoles().GetAt(1), table.GetAt(1));
    EXPECT_EQ(loaded.GetInitRole(), table.GetAt(2));
    EXPECT_EQ(loaded.GetRoles().GetTable(), &table);
}

TEST_F(BoundDataTest, ItemsWithoutRolesWriteNoInitRoleAndAnEmptyList) {
    BoundData character;
    character.SetName("Comment");
    character.SetType(BoundData::kCharacter);
    character.SetInitialValue("none");
    StorageSeq seq;
    character.Store(&seq);
    // The two are treated differently: a missing initial role leaves its tag out, while the role
    // list is written even when it is empty.
    EXPECT_EQ(seq.FindItem(BoundData::kTagInitRole), nullptr);
    ASSERT_NE(seq.GetSeq(BoundData::kTagRoles), nullptr);
    EXPECT_EQ(seq.GetSeq(BoundData::kTagRoles)->GetCount(), 0);

    BoundData loaded;
    // The sequence read back is a temporary that is gone after this statement, so the values
    // checked below must be held by the item itself.
    loaded.Load(ThroughBytes(seq).get());
    EXPECT_FALSE(loaded.HasStoredRoleName());
    EXPECT_EQ(loaded.GetInitialValue().Str(), "none");
    loaded.BindRoles(&table, true);
    EXPECT_EQ(loaded.GetInitRole(), nullptr);
    EXPECT_EQ(loaded.GetRoles().GetCount(), 0);
    // Binding attaches the role set to the table even when there is no name to look up.
    EXPECT_EQ(loaded.GetRoles().GetTable(), &table);
}

TEST_F(BoundDataTest, LongRoleNamesAreKeptWholeAndUnknownOnesDependOnTheOwner) {
    std::string longName(100, 'r');
    ASSERT_EQ(table.AddRole(longName.c_str(), 4, "LR", ""), 1);
    // The record is built by hand, since an item bound to the table could not store a role the
    // table lacks. It lists a known name of 100 characters, an unknown one and an empty one.
    StorageSeq seq;
    seq.PutShort(BoundData::kIdentity, BoundData::kTagType);
    seq.PutCString(longName, BoundData::kTagInitRole);
    StorageSeq* roles = seq.NewSequence();
    roles->PutCString(longName, BoundData::kTagRoleName);
    roles->PutCString("Auditor", BoundData::kTagRoleName);
    roles->PutCString("", BoundData::kTagRoleName);
    seq.PutSeq(roles, BoundData::kTagRoles);

    // The process's own items skip a name the table lacks.
    BoundData processItem;
    processItem.Load(&seq);
    processItem.BindRoles(&table, false);
    // The four are Anyone, Sales, Support and the long name; nothing was added for Auditor.
    EXPECT_EQ(table.GetCount(), 4);
    EXPECT_EQ(processItem.GetRoles().JoinNames(), longName);
    EXPECT_EQ(processItem.GetInitRole(), table.GetAt(3));

    // A workflow's items create it with the next id.
    BoundData workflowItem;
    // The same sequence serves a second load, so loading must leave it unchanged.
    workflowItem.Load(&seq);
    workflowItem.BindRoles(&table, true);
    // Only Auditor is added. The empty name creates no role, otherwise the count would be 6.
    ASSERT_EQ(table.GetCount(), 5);
    EXPECT_EQ(table.GetAt(4)->GetName(), "Auditor");
    EXPECT_EQ(table.GetAt(4)->GetShortName(), "Auditor");
    // The highest id added so far is 4, for the long name, so the new role gets 5. Its full name
    // doubles as its short name.
    EXPECT_EQ(table.GetAt(4)->GetId(), 5);
    EXPECT_EQ(workflowItem.GetRoles().JoinNames(), longName + ", Auditor");
}

TEST_F(BoundDataTest, OnlyAnIdentityItemBindsItsRoleNames) {
    StorageSeq seq;
    seq.PutShort(BoundData::kDate, BoundData::kTagType);
    seq.PutCString("Sales", BoundData::kTagInitRole);
    StorageSeq* roles = seq.NewSequence();
    roles->PutCString("Sales", BoundData::kTagRoleName);
    seq.PutSeq(roles, BoundData::kTagRoles);
    BoundData item;
    item.Load(&seq);
    // Even with creation allowed and a name the table knows, the type decides: a date item drops
    // both the list and the initial role.
    item.BindRoles(&table, true);
    EXPECT_EQ(item.GetRoles().GetCount(), 0);
    EXPECT_EQ(item.GetInitRole(), nullptr);
}

TEST_F(BoundDataTest, EnsureAnyoneRoleOnlyFillsAnEmptyIdentityItem) {
    BoundData identity;
    identity.SetType(BoundData::kIdentity);
    identity.GetRoles().Attach(&table);
    // Needs the attached table, which is where the role Anyone is found.
    identity.EnsureAnyoneRole();
    EXPECT_EQ(identity.GetRoles().JoinNames(), "Anyone");

    BoundData numeric;
    numeric.SetType(BoundData::kNumeric);
    numeric.GetRoles().Attach(&table);
    numeric.EnsureAnyoneRole();
    EXPECT_EQ(numeric.GetRoles().GetCount(), 0);

    BoundData held;
    held.SetType(BoundData::kIdentity);
    held.GetRoles().Attach(&table);
    ASSERT_EQ(held.GetRoles().SetFromText("Sales"), 1);
    // The set already holds Sales, so Anyone is not added next to it.
    held.EnsureAnyoneRole();
    EXPECT_EQ(held.GetRoles().JoinNames(), "Sales");
}

TEST_F(BoundDataTest, CopyToTakesRolesOnlyFromAnIdentityItem) {
    BoundData target;
    target.SetType(BoundData::kIdentity);
    target.SetMultiple(1);
    target.GetRoles().Attach(&table);
    ASSERT_EQ(target.GetRoles().SetFromText("Support"), 1);

    BoundData date;
    date.SetName("Due");
    date.SetType(BoundData::kDate);
    date.SetLength(BoundData::kDateLength);
    date.SetId(4);
    date.SetInitialValue("today");
    // The target starts as an identity item with values of its own, which shows what a copy from
    // another type overwrites and what it leaves alone.
    date.CopyTo(&target);
    EXPECT_EQ(target.GetType(), BoundData::kDate);
    EXPECT_EQ(target.GetName().Str(), "Due");
    EXPECT_EQ(target.GetLength(), 50);
    EXPECT_EQ(target.GetInitialValue().Str(), "today");
    // The date item never had this flag set, yet the target keeps its 1; its roles stay as well,
    // although the target is now a date item.
    EXPECT_EQ(target.GetMultiple(), 1);
    EXPECT_EQ(target.GetRoles().JoinNames(), "Support");

    BoundData identity;
    identity.SetType(BoundData::kIdentity);
    identity.GetRoles().Attach(&table);
    ASSERT_EQ(identity.GetRoles().SetFromText("Sales, Anyone"), 1);
    identity.SetInitRole(table.GetAt(1));
    BoundData fresh;  // unbound: the copy binds it to the same table
    identity.CopyTo(&fresh);
    EXPECT_EQ(fresh.GetRoles().GetTable(), &table);
    EXPECT_EQ(fresh.GetRoles().JoinNames(), "Sales, Anyone");
    // The copy shares the role object with its source; the role stays the table's.
    EXPECT_EQ(fresh.GetInitRole(), table.GetAt(1));
    EXPECT_EQ(fresh.GetMultiple(), 0);
}

TEST_F(BoundDataTest, ATableOfEveryTypeRoundTripsAsItsOwnerListsIt) {
    struct Row {
        const char* name;
        int32_t type;
        int16_t length;
        const char* initial;
        int16_t id;
    };
    // The lengths are spelled out rather than taken from the constants. The negative id checks
    // that the sign survives the 16-bit field.
    const Row rows[] = {
        {"Comment", BoundData::kCharacter, 254, "none", 1},
        {"Amount", BoundData::kNumeric, 40, "0", 2},
        {"Due", BoundData::kDate, 50, "", 3},
        {"Approver", BoundData::kIdentity, 254, "", -2},
    };
    BoundDataTable items;
    for (const Row& row : rows) {
        auto* item = new BoundData();
        item->SetName(row.name);
        item->SetType(row.type);
        item->SetLength(row.length);
        item->SetInitialValue(row.initial);
        item->SetId(row.id);
        item->GetRoles().Attach(&table);
        items.Add(item);
    }
    ASSERT_EQ(items.GetAt(3)->GetRoles().SetFromText("Sales"), 1);
    items.GetAt(3)->SetMultiple(1);

    // One 2035 sequence per item under the owner's list tag.
    StorageSeq record;
    StorageSeq* list = record.NewSequence();
    for (int32_t i = 0; i < items.GetCount(); ++i)
        list->PutObject(items.GetAt(i), BoundData::kTagItem);
    record.PutSeq(list, 4730);
    auto back = ThroughBytes(record);

    BoundDataTable loaded;
    VOrdCollect records;
    // GetAll gathers the entries under the item tag in their stored order, which the comparison by
    // index with the rows below depends on.
    back->GetSeq(4730)->GetAll(records, BoundData::kTagItem);
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        auto* item = new BoundData();
        // An object put into a sequence comes back as a nested sequence, hence the cast.
        item->Load(static_cast<StorageSeq*>(records.At(i)));
        item->BindRoles(&table, true);
        loaded.Add(item);
    }
    ASSERT_EQ(loaded.GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        const BoundData* item = loaded.GetAt(i);
        EXPECT_EQ(item->GetName().Str(), rows[i].name);
        EXPECT_EQ(item->GetType(), rows[i].type);
        EXPECT_EQ(item->GetLength(), rows[i].length);
        EXPECT_EQ(item->GetInitialValue().Str(), rows[i].initial);
        EXPECT_EQ(item->GetId(), rows[i].id);
    }
    EXPECT_EQ(loaded.FindById(-2), loaded.GetAt(3));
    EXPECT_EQ(loaded.GetAt(3)->GetRoles().JoinNames(), "Sales");
    EXPECT_EQ(loaded.GetAt(3)->GetMultiple(), 1);
    EXPECT_EQ(loaded.GetAt(0)->GetRoles().GetCount(), 0);
    // Binding was allowed to create roles, but Sales was already known, so the table still has its
    // three.
    EXPECT_EQ(table.GetCount(), 3);
    // Deletes the items made with new while the role table they are attached to still exists.
    items.DeleteAll();
    loaded.DeleteAll();
}

TEST_F(BoundDataTest, TableFindsByNameIgnoringCaseWhileCompareCountsIt) {
    doubles::Process process;
    // The names differ only in case, so a search that ignores case matches both and has to settle
    // for the first one in the table.
    BoundData* first = process.AddData(process.data, "Amount", BoundData::kNumeric, 3);
    BoundData* second = process.AddData(process.data, "amount", BoundData::kNumeric, 8);
    EXPECT_EQ(process.data.FindByName("AMOUNT"), first);
    // Only case is ignored: a trailing blank makes it another name.
    EXPECT_EQ(process.data.FindByName("Amount "), nullptr);
    EXPECT_EQ(process.data.FindById(8), second);
    EXPECT_EQ(process.data.FindById(9), nullptr);
    EXPECT_NE(first->Compare(second), 0);
    // Compare is case-sensitive and puts capitals first: 'A' is 65 and 'a' is 97, so the result is
    // negative.
    EXPECT_LT(first->Compare(second), 0);
    EXPECT_EQ(first->Compare(first), 0);
}

}  // namespace
