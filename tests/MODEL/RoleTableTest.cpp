// The role table: the built-in role, the lookups and their case rules, the
// clash search, role-list parsing, removal and the table's record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/RoleSet.h"
#include "MODEL/RoleTable.h"
#include "SourceProcessDouble.h"
#include "tests/support/StoreHelpers.h"

namespace {

// A table the test owns, with its roles deleted at the end.
struct Table : RoleTable {
    // Locals go in reverse order, so a RoleSet declared after the table in a test dies first,
    // while the table and the roles it points at still exist. Keep that order when adding tests.
    ~Table() override { DeleteAll(); }

    // The return value of FindIndex is dropped. The index starts at -1 and has to be -1 after a
    // miss, so the -1 rows in the lookup cases also check what a failed search leaves behind.
    int32_t Index(const char* text) const {
        int32_t index = -1;
        FindIndex(text, index);
        return index;
    }
};

// Anyone (0), Sales/SL (1), Support/SUP (2).
void AddTwo(RoleTable& table) {
    // An ASSERT in a helper only leaves the helper, and the calling test goes on. The ids follow
    // the built-in role's 1, so each role sits at its id minus one: Sales has id 2 and index 1.
    ASSERT_EQ(table.AddRole("Sales", 2, "SL", "sells"), 1);
    ASSERT_EQ(table.AddRole("Support", 3, "SUP", ""), 1);
}

TEST(RoleTableTest, NewTableHoldsAnyoneAndTheNextRoleGetsTwo) {
    Table table;
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0)->GetName(), "Anyone");
    EXPECT_EQ(table.GetAt(0)->GetShortName(), "Anyone");
    EXPECT_EQ(table.GetAt(0)->GetDescription(), "");
    EXPECT_EQ(table.GetAt(0)->GetId(), 1);
    EXPECT_EQ(table.GetLastId(), 1);
    // What the Roles page does for a new role.
    auto* role = new BPRole("Role2", table.GetLastId() + 1, "", "");
    // From here the table owns the role: it hands back the same pointer below and deletes it with
    // the others at the end, so the test must not delete it.
    ASSERT_EQ(table.Add(role), 1);
    EXPECT_EQ(table.GetLastId(), 2);
    // An empty short name given as a C string ends up as the name itself.
    EXPECT_EQ(role->GetShortName(), "Role2");
    EXPECT_EQ(table.GetAt(1), role);
    // Both ends are checked: with two roles, index 2 is one past the last, and a negative index
    // also answers null instead of reading outside the list.
    EXPECT_EQ(table.GetAt(2), nullptr);
    EXPECT_EQ(table.GetAt(-1), nullptr);
}

TEST(RoleTableTest, LookupsIgnoreCaseAndBlanksSortAndSameRoleDoNot) {
    Table table;
    AddTwo(table);
    struct Case {
        const char* text;
        int32_t index;
    };
    // Spaces and tabs at the ends are dropped, but a line feed is not, so "Sales\n" misses. A
    // blank inside the text counts, and a part of a name such as "Sale" is no match. A text that
    // is empty or only blanks finds nothing.
    const Case cases[] = {
        {"Anyone", 0}, {"anyone", 0},    {"  ANYONE\t", 0}, {"sl", 1},
        {"SALES", 1},  {" support ", 2}, {"sup", 2},        {"Any one", -1},
        {"", -1},      {" \t ", -1},     {"Sales\n", -1},   {"Sale", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(table.Index(c.text), c.index) << '"' << c.text << '"';

    // FindByName: names only, exact but for case, then trimmed.
    EXPECT_EQ(table.FindByName("sales"), table.GetAt(1));
    EXPECT_EQ(table.FindByName("\tsales  "), table.GetAt(1));
    EXPECT_EQ(table.FindByName("SL"), nullptr);
    EXPECT_EQ(table.FindByNameExact("ANYONE"), table.GetAt(0));
    EXPECT_EQ(table.FindByNameExact(" Anyone"), nullptr);

    // Exact comparisons.
    BPRole lower("anyone", 1, "anyone", "");
    // Unlike the lookups, Compare and IsSameRole tell "anyone" from "Anyone", even with the same
    // id.
    EXPECT_NE(lower.Compare(table.GetAt(0)), 0);
    EXPECT_FALSE(lower.IsSameRole(table.GetAt(0)));
    // The name plays no part in IsSameRole: "Other" with id 1 and short name "Anyone" is the same
    // role as the built-in one. Equal names do not help when the id differs, as the role with id 9
    // shows.
    BPRole sameShort(std::string("Other"), 1, std::string("Anyone"), std::string());
    EXPECT_TRUE(sameShort.IsSameRole(table.GetAt(0)));
    BPRole otherId(std::string("Anyone"), 9, std::string("Anyone"), std::string());
    EXPECT_FALSE(otherId.IsSameRole(table.GetAt(0)));
    EXPECT_FALSE(table.GetAt(0)->IsSameRole(nullptr));
    EXPECT_LT(table.GetAt(0)->Compare(table.GetAt(1)), 0);

    // Renaming Sales: its own names do not count.
    int32_t index = -1;
    // This is the search a rename needs. "SL" belongs to Sales, which is left out, so nothing is
    // found and the index stays -1; "sup" belongs to another role and is reported at 2.
    EXPECT_FALSE(table.FindIndexExcept("SL", index, table.GetAt(1)));
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(table.FindIndexExcept("sup", index, table.GetAt(1)));
    EXPECT_EQ(index, 2);
}

// Names are Windows-1252: the accented capitals fold to their small letters,
// the signs do not.
TEST(RoleTableTest, AccentedNamesAreFoundInEitherCase) {
    Table table;
    // A hex escape swallows every hex digit after it. These names work because the next character
    // is m, u or a blank; a letter from a to f there would need a split literal.
    ASSERT_EQ(table.AddRole("\xC9mile", 2, "EM", ""), 1);
    ASSERT_EQ(table.AddRole("\x8Cuvre \xD7", 3, "OE", ""), 1);
    EXPECT_EQ(table.Index("\xE9mile"), 1);
    EXPECT_EQ(table.Index(" \xE9MILE "), 1);
    EXPECT_EQ(table.FindByName("\xE9mile"), table.GetAt(1));
    EXPECT_EQ(table.FindByNameExact("\xE9MILE"), table.GetAt(1));
    // The pair 0x8C and 0x9C lies 0x10 apart, while 0xC9 and 0xE9 lie 0x20 apart, so folding by
    // one fixed distance would miss one of them.
    EXPECT_EQ(table.Index("\x9CUVRE \xD7"), 2);
    // 0xD7 and 0xF7 are the multiplication and division signs. They lie 0x20 apart like many
    // letter pairs, so a fold that treated the whole range alike would wrongly find the role here.
    EXPECT_EQ(table.Index("\x9Cuvre \xF7"), -1);
}

TEST(RoleTableTest, ClashSearchRunsItsFourPassesInOrder) {
    Table table;
    ASSERT_EQ(table.AddRole("Alpha", 2, "Al", ""), 1);
    ASSERT_EQ(table.AddRole("Beta", 3, "Be", ""), 1);
    // The std::string form is used where a short name has to stay empty, since the C string form
    // would put the name in its place.
    ASSERT_EQ(table.AddRole(std::string("Gamma"), 4, std::string(), std::string()), 1);
    struct Case {
        const char* name;
        const char* shortName;
        int32_t clash;
    };
    // Each role could match in a later pass too; the first pass that
    // matches gives the answer.
    const Case cases[] = {
        {"beta", "AL", 1},   // short against short, before name against name
        {"al", "beta", 2},   // short against name, before name against short
        {"ALPHA", "x", 4},   // only name against name
        {"be", "y", 3},      // name against short
        {"Delta", "De", 0},  // no match
        {"", "", 0},         // empty texts never match
    };
    // The answer is the number of the pass, not a role's index. For "beta" with "AL", pass 1 meets
    // Alpha's short name and answers 1, although Beta's name would have given 4 later. For "al"
    // with "beta", pass 2 meets Beta's name before pass 3 can meet Alpha's short name.
    for (const Case& c : cases) {
        BPRole role{std::string(c.name), 9, std::string(c.shortName), std::string()};
        EXPECT_EQ(table.FindClash(&role), c.clash) << c.name << '/' << c.shortName;
    }
    // Gamma's empty short name does not meet another empty short name.
    BPRole noShort{std::string("Epsilon"), 9, std::string(), std::string()};
    EXPECT_EQ(table.FindClash(&noShort), 0);
    EXPECT_EQ(table.FindClash(nullptr), 0);

    // Add refuses a clash and leaves the role to the caller.
    BPRole clashing("alpha", 5, "", "");
    // The role is a local variable, so a table that kept it after refusing would delete an object
    // that was never allocated with new.
    EXPECT_EQ(table.Add(&clashing), 0);
    // A refused role does not use up its id: the last id stays at Gamma's 4, not 5.
    EXPECT_EQ(table.GetLastId(), 4);
    EXPECT_EQ(table.Add(nullptr), 0);
    // AddRole tests the name only and trims it.
    EXPECT_EQ(table.AddRole(" beta ", 6, "B2", ""), 0);
    EXPECT_EQ(table.AddRole(" Zeta\t", 6, "", ""), 1);
    EXPECT_EQ(table.GetAt(4)->GetName(), "Zeta");
    EXPECT_EQ(table.GetAt(4)->GetShortName(), "Zeta");
    // The last id comes from the added role's id, not from the number of roles: five roles are in
    // the table, and id 5 was skipped.
    EXPECT_EQ(table.GetLastId(), 6);
}

TEST(RoleTableTest, ParseRoleListTable) {
    Table table;
    AddTwo(table);
    struct Case {
        const char* text;
        int32_t answer;
        std::vector<int32_t> indices;
        const char* error;
    };
    // An accepted list ends with -1, and empty entries are passed over. A repeat counts by role,
    // not by spelling, so "Sales, SL" is refused because both mean index 1. A repeat leaves the
    // error empty, while an unknown name is returned trimmed. Parsing stops at the first problem:
    // with "Sales, Sales, Nobody" the repeat comes first, so Nobody is never reported.
    const Case cases[] = {
        {"Sales, Support", 1, {1, 2, -1}, ""},
        {"Sales,,Support", 1, {1, 2, -1}, ""},
        {" ,Sales, ,\t,SUP,", 1, {1, 2, -1}, ""},
        {"", 1, {-1}, ""},
        {"Anyone, Sales", 1, {0, 1, -1}, ""},
        {"Sales, sales", 0, {}, ""},
        {"Sales, SL", 0, {}, ""},
        {"anyone,Support,ANYONE", 0, {}, ""},
        {"Sales,  Nobody\t", 0, {}, "Nobody"},
        {"Nobody, Sales, Sales", 0, {}, "Nobody"},
        {"Sales, Sales, Nobody", 0, {}, ""},
    };
    for (const Case& c : cases) {
        // Both outputs start with leftovers, so the cases also prove that every call clears them,
        // whether it succeeds or fails.
        std::vector<int32_t> indices{99};
        std::string error = "stale";
        EXPECT_EQ(table.ParseRoleList(c.text, indices, error), c.answer) << c.text;
        EXPECT_EQ(indices, c.indices) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(RoleTableTest, RepeatsAreFoundAtAnyPositionOfALargeTable) {
    Table table;
    // With the built-in role at index 0, role i lands at index i - 1, and the table ends with 260
    // roles.
    for (int32_t i = 2; i <= 260; ++i) {
        std::string name = "Role" + std::to_string(i);
        ASSERT_EQ(table.AddRole(name.c_str(), i, "", ""), 1);
    }
    std::vector<int32_t> indices;
    std::string error;
    // The repeat is at index 229, is spelled in another case and has another role between its two
    // uses, so comparing neighbours or testing only low indices would miss it.
    EXPECT_EQ(table.ParseRoleList("Role230, Role250, role230", indices, error), 0);
    EXPECT_EQ(error, "");
    EXPECT_EQ(table.ParseRoleList("Role250, Role259, Role2", indices, error), 1);
    // Role259 gives index 258, which does not fit in one byte. The order is that of the text, not
    // of the table.
    EXPECT_EQ(indices, (std::vector<int32_t>{249, 258, 1, -1}));
}

TEST(RoleTableTest, RegisteredSetsMoveForwardWhenOneGoes) {
    Table table;
    RoleSet first(&table);
    // This one is on the heap so that it can go while the sets on both sides of it live on.
    auto* second = new RoleSet(&table);
    RoleSet third(&table);
    EXPECT_EQ(first.GetRegistration(), 1);
    EXPECT_EQ(second->GetRegistration(), 2);
    EXPECT_EQ(third.GetRegistration(), 3);
    delete second;
    EXPECT_EQ(table.GetRoleSetCount(), 2);
    // Registrations count from 1 and GetRoleSetAt from 0, so the third set now has registration 2
    // and is found at index 1. A set that kept its old number would no longer match its place.
    EXPECT_EQ(third.GetRegistration(), 2);
    EXPECT_EQ(table.GetRoleSetAt(1), &third);
    table.Unregister(7);  // past the count: nothing
    EXPECT_EQ(table.GetRoleSetCount(), 2);
}

TEST(RoleTableTest, UnbindingAllLetsEveryListGoAtOnce) {
    Table table;
    RoleSet first(&table);
    auto* second = new RoleSet(&table);
    ASSERT_EQ(second->AddRole(table.GetAt(0)), 1);
    // second holds a role at this point, so the checks below can tell letting go of the table from
    // emptying the list.
    table.UnbindAll();
    EXPECT_EQ(table.GetRoleSetCount(), 0);
    EXPECT_EQ(first.GetTable(), nullptr);
    EXPECT_EQ(second->GetRegistration(), -1);
    EXPECT_EQ(second->GetCount(), 1);  // the list keeps what it holds
    // A list let go of is no longer the table's: it goes without touching it,
    // and a new one registers from the start.
    delete second;
    RoleSet third(&table);
    EXPECT_EQ(third.GetRegistration(), 1);
    EXPECT_EQ(table.GetRoleSetAt(0), &third);
}

TEST(RoleTableTest, RemovingARoleEmptiesListsToAnyoneAndClearsItsUses) {
    doubles::Process process;
    RoleTable& table = process.roles;
    AddTwo(table);
    BPRole* sales = table.GetAt(1);
    doubles::Workflow* workflow = process.AddWorkflow("Orders", "Wf2", 2);
    Participant* customer = workflow->GetParticipant(Participant::kCustomer);
    Participant* performer = workflow->GetParticipant(Participant::kPerformer);
    Participant* observers = workflow->GetParticipant(Participant::kObservers);
    ASSERT_EQ(customer->GetAllowedRoles().SetFromText("Sales"), 1);
    customer->SetInitRole(sales);
    ASSERT_EQ(performer->GetAllowedRoles().SetFromText("Sales, Support"), 1);
    // The init roles are set under different modes, so the removal below has to clear them
    // whichever mode a participant is in.
    performer->SetMode(Participant::kFromSources);
    performer->SetInitRole(sales);
    observers->SetMode(Participant::kFromQueue);
    observers->SetInitRole(table.GetAt(2));
    BoundData* item = process.AddData(workflow->data, "Clerk", BoundData::kIdentity, 1);
    item->SetInitRole(sales);
    BoundData* processItem = process.AddData(process.data, "Boss", BoundData::kIdentity, 2);
    processItem->SetInitRole(sales);

    EXPECT_TRUE(table.IsRoleUsed(sales));
    EXPECT_TRUE(table.IsRoleUsed(table.GetAt(0)));  // the observers hold it
    BPRole unused("Unused", 9, "", "");
    EXPECT_FALSE(table.IsRoleUsed(&unused));
    // No list or init role holds this role. The process naming it through formRole is enough to
    // make it used.
    process.formRole = &unused;
    EXPECT_TRUE(table.IsRoleUsed(&unused));

    BPRole stranger("Sales", 2, "SL", "");  // equal names, not in the table
    // Removal goes by the object itself: equal names and an equal id are not enough.
    EXPECT_EQ(table.RemoveRole(&stranger), 0);
    EXPECT_EQ(table.RemoveRole(sales), 1);
    EXPECT_EQ(table.GetCount(), 2);
    // Sales was the customer's only allowed role, so the list falls back to Anyone rather than
    // staying empty. The performer still has Support and gets no fallback.
    EXPECT_EQ(customer->GetAllowedRoles().JoinNames(), "Anyone");
    EXPECT_EQ(performer->GetAllowedRoles().JoinNames(), "Support");
    // The deleted role leaves no reference behind, in any mode.
    EXPECT_EQ(customer->GetInitRole(), nullptr);
    EXPECT_EQ(performer->GetInitRole(), nullptr);
    // Support moved from index 2 to 1, and the observers still refer to it, since only references
    // to the deleted role are cleared.
    EXPECT_EQ(observers->GetInitRole(), table.GetAt(1));
    EXPECT_EQ(item->GetInitRole(), nullptr);
    EXPECT_EQ(processItem->GetInitRole(), nullptr);

    // The short name in any case is accepted here. Support was the last role in the performer's
    // list, so that list now falls back as well.
    EXPECT_EQ(table.RemoveRoleByName("sup"), 1);
    EXPECT_EQ(performer->GetAllowedRoles().JoinNames(), "Anyone");
    EXPECT_EQ(observers->GetInitRole(), nullptr);
    EXPECT_EQ(table.RemoveRoleByName("Nobody"), 0);
}

TEST(RoleTableTest, RemovingAnyoneItselfLeavesNoListPointingAtIt) {
    Table table;
    AddTwo(table);
    RoleSet set(&table);
    ASSERT_EQ(set.SetFromText("Anyone"), 1);
    RoleSet other(&table);
    ASSERT_EQ(other.SetFromText("Sales"), 1);
    EXPECT_EQ(table.RemoveRole(table.GetAt(0)), 1);
    // The fallback role is the one being removed, so the list has to end empty; putting Anyone
    // back would leave a pointer to a deleted role.
    EXPECT_EQ(set.GetCount(), 0);
    EXPECT_EQ(table.RemoveAtAndDelete(0), 1);  // Sales
    EXPECT_EQ(other.GetCount(), 0);
    // Only Support is left, at index 0, so index 1 is past the end and nothing is removed.
    EXPECT_EQ(table.RemoveAtAndDelete(1), 0);
    EXPECT_EQ(table.GetCount(), 1);
}

TEST(RoleTableTest, RoleRecordHoldsItsTagsInOrder) {
    BPRole role("Sales", 7, "SL", "sells things");
    StorageSeq seq;
    role.Store(&seq);
    using Items = std::vector<std::pair<int32_t, int16_t>>;
    // The order is part of the record and is not numeric: 4315 comes second, straight after 4311.
    EXPECT_EQ(doubles::ItemsOf(seq), (Items{{4311, SeqItem::kString},
                                            {4315, SeqItem::kString},
                                            {4312, SeqItem::kLong},
                                            {4313, SeqItem::kString},
                                            {4314, SeqItem::kString}}));
    // This text is built from the role's id, here 7.
    EXPECT_EQ(doubles::TextsOf(seq, 4314), std::vector<std::string>{"Field:Role_7_ID"});

    auto back = ThroughBytes(seq);
    BPRole loaded;
    loaded.Load(back.get());
    EXPECT_EQ(loaded.GetName(), "Sales");
    EXPECT_EQ(loaded.GetShortName(), "SL");
    EXPECT_EQ(loaded.GetDescription(), "sells things");
    EXPECT_EQ(loaded.GetId(), 7);

    // Absent tags keep the fields.
    StorageSeq empty;
    BPRole kept(std::string("Keep"), 3, std::string("K"), std::string("d"));
    kept.Load(&empty);
    EXPECT_EQ(kept.GetName(), "Keep");
    EXPECT_EQ(kept.GetId(), 3);
}

TEST(RoleTableTest, TableRoundTripKeepsRolesOrderAndLastId) {
    Table table;
    AddTwo(table);
    // 300 characters are more than a one-byte length can count.
    std::string longName(300, 'x');
    // The id jumps from 3 to 12, so a last id worked out from the number of roles would show up
    // after loading.
    ASSERT_EQ(table.AddRole(longName.c_str(), 12, "LONG", ""), 1);
    StorageSeq record;
    table.StoreRoles(&record);
    ASSERT_EQ(record.GetCount(), 1);
    StorageSeq* nested = record.GetSeq(RoleTable::kTagTable);
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->ItemAt(0)->GetTag(), RoleTable::kTagLastId);
    EXPECT_EQ(nested->ItemAt(0)->GetType(), SeqItem::kLong);

    auto back = ThroughBytes(record);
    Table loaded;
    RoleSet bound(&loaded);
    // The set points at the role the new table was created with. Loading replaces that role, so
    // the list must let go of it.
    ASSERT_EQ(bound.SetFromText("Anyone"), 1);
    loaded.LoadRoles(back.get());
    EXPECT_EQ(bound.GetCount(), 0);  // its old role is gone
    // Four roles, not five: the stored Anyone takes the place of the one the table started with.
    ASSERT_EQ(loaded.GetCount(), 4);
    EXPECT_EQ(loaded.GetLastId(), 12);
    const char* names[] = {"Anyone", "Sales", "Support"};
    const int32_t ids[] = {1, 2, 3};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.GetAt(i)->GetName(), names[i]);
        EXPECT_EQ(loaded.GetAt(i)->GetId(), ids[i]);
    }
    EXPECT_EQ(loaded.GetAt(1)->GetShortName(), "SL");
    EXPECT_EQ(loaded.GetAt(1)->GetDescription(), "sells");
    EXPECT_EQ(loaded.GetAt(3)->GetName(), longName);
}

TEST(RoleTableTest, LoadingAddsAnyoneOnlyWhenNoRoleIsNamedExactlySo) {
    // A table record with "ANYONE" and no "Anyone": the last id still grows,
    // the added role is refused, and the upper-case role stays alone.
    StorageSeq record;
    {
        StorageSeq* nested = record.NewSequence();
        nested->PutLong(5, RoleTable::kTagLastId);
        BPRole upper(std::string("ANYONE"), 4, std::string("ANY"), std::string());
        nested->PutObject(&upper, RoleTable::kTagRole);
        record.PutSeq(nested, RoleTable::kTagTable);
    }
    Table table;
    table.LoadRoles(&record);
    ASSERT_EQ(table.GetCount(), 1);
    EXPECT_EQ(table.GetAt(0)->GetName(), "ANYONE");
    // The record gives 5 as the last id. No role is named exactly "Anyone", so one is made with id
    // 6, and the add then refuses it because "ANYONE" clashes regardless of case.
    EXPECT_EQ(table.GetLastId(), 6);

    // No table record at all: "Anyone" with the next id.
    StorageSeq none;
    Table fresh;
    // Without a table record this last id is kept, so the role added by the load gets 9 and
    // replaces the one the table was created with.
    fresh.SetLastId(8);
    fresh.LoadRoles(&none);
    ASSERT_EQ(fresh.GetCount(), 1);
    EXPECT_EQ(fresh.GetAt(0)->GetName(), "Anyone");
    EXPECT_EQ(fresh.GetAt(0)->GetId(), 9);
    EXPECT_EQ(fresh.GetLastId(), 9);
}

}  // namespace
