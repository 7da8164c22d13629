// The item checks: the text rules alone, and the checks of a row as the
// view runs them when the user leaves a cell.
#include <gtest/gtest.h>

#include "DataViewFixture.h"
#include "MODEL/Participant.h"
#include "MODEL/WfSource.h"
#include "dataforms/DataItemChecks.h"
#include "platform/Prompt.h"

using datatest::Fixture;

namespace {

// A message of 0 means that the name is accepted; otherwise it is the id of the message to show.
struct NameCase {
    const char* name;
    int32_t message;
};

// The limit lies between 30 and 31 characters. Digits and the underscore are allowed inside a name
// but not as its first character, so "Order_1" passes while "1Order" and "_Order" do not.
TEST(DataItemChecks, NameRules) {
    const NameCase cases[] = {
        {"abcdefghijklmnopqrstuvwxyz1234", 0},  // 30 characters
        {"abcdefghijklmnopqrstuvwxyz12345", dataitem::kNameTooLong},
        {"", dataitem::kNameEmpty},
        {"Order-No", dataitem::kNameIllegal},
        {"Order No", dataitem::kNameIllegal},
        {"1Order", dataitem::kNameIllegal},
        {"_Order", dataitem::kNameIllegal},
        {"Order_1", 0},
    };
    for (const NameCase& c : cases) EXPECT_EQ(dataitem::CheckNameText(c.name), c.message) << c.name;
}

struct DateCase {
    const char* value;
    bool valid;
};

TEST(DataItemChecks, DateRules) {
    // A value is 14 digits, year to second, and one capital letter. 29 February passes in 2000, a
    // leap year, but not in 1999. 1 January 1922 is accepted, the day before is not, and 2059 is
    // too late. With O the date is all nines but the time is still checked, so 235959 passes and
    // 240000 fails. With N the digits must all be zero.
    const DateCase cases[] = {
        {"19991231235959A", true},  {"20000229000000A", true},   {"19990229000000A", false},
        {"19990230000000A", false}, {"19990431000000A", false},  {"19211231000000A", false},
        {"19220101000000A", true},  {"20590101000000A", false},  {"19990101240000A", false},
        {"19990101236000A", false}, {"99999999235959O", true},   {"99999999240000O", false},
        {"00000000000000N", true},  {"00000000000001N", false},  {"19991231235959a", false},
        {"1999123123595A", false},  {"19991231235959AA", false}, {"1999123123595xA", false},
    };
    for (const DateCase& c : cases) EXPECT_EQ(dataitem::IsValidDate(c.value), c.valid) << c.value;
}

struct MatchCase {
    const char* text;
    const char* find;
    bool wholeWord;
    bool found;
};

// A whole word may not touch a letter or an underscore on either side, so "ab" is not found in
// "cab" or "ab_1". A blank, a hyphen or the end of the text does bound it.
TEST(DataItemChecks, WholeWordMatches) {
    const MatchCase cases[] = {{"x ab-y", "ab", true, true}, {"ab", "ab", true, true},
                               {"abc", "ab", true, false},   {"cab", "ab", true, false},
                               {"ab_1", "ab", true, false},  {"abc", "ab", false, true},
                               {"AB", "ab", false, true}};
    for (const MatchCase& c : cases) {
        int32_t start = 0, end = 0;
        // The first false makes the search ignore case, which is why "AB" is found by "ab".
        EXPECT_EQ(dataitem::MatchText(c.text, c.find, false, c.wholeWord, false, start, end),
                  c.found)
            << c.text;
    }
}

// The position of the last match travels between the calls in start and end. The next search
// begins one character after the last start, not at its end: in "aaa" the matches for "aa" begin
// at 0 and 1, and a third call finds none.
TEST(DataItemChecks, OverlappingAndRepeatedMatchesAreFoundOneAfterTheOther) {
    int32_t start = 0, end = 0;
    ASSERT_TRUE(dataitem::MatchText("aaa", "aa", false, false, true, start, end));
    EXPECT_EQ(start, 0);
    // This call goes in with start 0, just like the first one, yet must find the next match. A
    // caller therefore has to hand back both start and end as it got them.
    ASSERT_TRUE(dataitem::MatchText("aaa", "aa", false, false, true, start, end));
    EXPECT_EQ(start, 1);
    EXPECT_FALSE(dataitem::MatchText("aaa", "aa", false, false, true, start, end));
    // Both values go back to 0 to begin a new search. Otherwise it would go on from the last match
    // in the other text.
    start = end = 0;
    ASSERT_TRUE(dataitem::MatchText("abcab", "ab", true, false, true, start, end));
    EXPECT_EQ(start, 0);
    ASSERT_TRUE(dataitem::MatchText("abcab", "ab", true, false, true, start, end));
    EXPECT_EQ(start, 3);
}

struct CutCase {
    const char* list;
    const char* name;
    const char* left;
};

// FindListEntry compares whole entries and ignores case. In "Clerks, Clerk" it passes over the
// first entry and finds the one at position 8. CutListEntry takes one separator along with the
// entry, so "A, Clerk, B" becomes "A, B" and a lone entry leaves an empty list.
TEST(DataItemChecks, AnUnknownRoleLeavesTheListAsAWholeEntry) {
    const CutCase cases[] = {{"Clerk, Manager", "Clerk", "Manager"},
                             {"Manager, Clerk", "Clerk", "Manager"},
                             // The name also stands inside another entry: that one stays.
                             {"Clerks, Clerk", "Clerk", "Clerks"},
                             {"Clerk", "Clerk", ""},
                             {"A, Clerk, B", "clerk", "A, B"}};
    for (const CutCase& c : cases) {
        size_t start = 0, end = 0;
        ASSERT_TRUE(dataitem::FindListEntry(c.list, c.name, start, end)) << c.list;
        EXPECT_EQ(dataitem::CutListEntry(c.list, start, end), c.left) << c.list;
    }
}

// ---------------------------------------------------------------- in the view

// Types the name into the blank row of the shown table and leaves the cell.
void NewRowNamed(Fixture& f, const std::string& name) {
    // The row is worked out before typing, because naming the blank row adds another one below it.
    // With two items the name goes into row 2 and the click into row 3. That click leaves the
    // named row, which starts the checks, and Escape then closes the type list it opens.
    const int row = f.view.RowCount() - 1;
    f.TypeInto(DataView::kColName, row, name);
    f.ClickCell(DataView::kColType, row + 1);
    pf::test::PressKey(pf::vk::kEscape);
}

TEST(DataItemChecks, AComponentsShortNameClashesOnlyInTheProcessTable) {
    Fixture f;
    f.SelectNode(nullptr);
    {
        // The inner block ends this script before the next one is set up further down.
        pf::PromptScript script;
        script.Answer(pf::IDOK);
        NewRowNamed(f, "orders");
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text, "This name duplicates component name");
    }
    // A new fixture is used because the clashing name still stands in the first one.
    Fixture g;
    g.SelectNode(g.orders);
    pf::PromptScript script;
    NewRowNamed(g, "orders");
    // No answer is scripted, since a workflow's own table accepts the name without a question.
    EXPECT_TRUE(script.Boxes().empty());
    EXPECT_STREQ(g.orders->GetDataTable()->At(1)->GetName().GetText(), "orders");
}

// "AMOUNT" clashes with "Amount" in row 1, so case does not count. Yes puts the user on that row,
// No on the new row 2.
TEST(DataItemChecks, DuplicateNamesYesGoesToTheUpperRowNoToTheLower) {
    for (int answer : {pf::IDYES, pf::IDNO}) {
        Fixture f;
        f.SelectNode(nullptr);
        pf::PromptScript script;
        script.Answer(answer);
        NewRowNamed(f, "AMOUNT");
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text,
                  "Duplicate names not allowed. Do you want to modify the first of them?");
        int column = -1, row = -1;
        f.view.List().GetCurrentCell(column, row);
        EXPECT_EQ(column, DataView::kColName);
        EXPECT_EQ(row, answer == pf::IDYES ? 1 : 2) << "answer " << answer;
    }
}

// A blank inside a name is illegal, so the trimming has to come before the name check. Both the
// cell and the item must receive the trimmed name.
TEST(DataItemChecks, ANameWithSurroundingBlanksIsStoredTrimmed) {
    Fixture f;
    f.SelectNode(nullptr);
    NewRowNamed(f, "  Region  ");
    EXPECT_EQ(f.Cell(DataView::kColName, 2), "Region");
    EXPECT_STREQ(f.process.GetDataItems()->At(2)->GetName().GetText(), "Region");
}

TEST(DataItemChecks, AnyoneBesideAnotherRoleYesKeepsAnyoneNoKeepsTheOther) {
    for (int answer : {pf::IDYES, pf::IDNO}) {
        Fixture f;
        // The role must be in the table, or the check would also ask about an unknown role and the
        // single scripted answer would not be enough.
        f.process.GetRoleTable()->AddRole("Clerk", f.process.GetRoleTable()->NextId(), "Clerk", "");
        f.SelectNode(nullptr);
        // Choices in the Type column count from 0, and 3 is Identity.
        f.ChooseType(0, 3);
        f.view.List().SetCellText(DataView::kColValue, 0, "Anyone, Clerk");
        pf::PromptScript script;
        script.Answer(answer);
        EXPECT_TRUE(f.view.CheckIdentityRoles(0));
        EXPECT_EQ(f.Cell(DataView::kColValue, 0), answer == pf::IDYES ? "Anyone" : "Clerk");
    }
}

TEST(DataItemChecks, AnUnknownRoleIsAddedWithTheNextIdOrCutFromTheList) {
    Fixture f;
    RoleTable* roles = f.process.GetRoleTable();
    roles->AddRole("Clerk", roles->NextId(), "Clerk", "");
    f.SelectNode(nullptr);
    f.ChooseType(0, 3);
    // This is read after "Clerk" was added, so it is the id the unknown role must get.
    const int32_t next = roles->NextId();
    f.view.List().SetCellText(DataView::kColValue, 0, "Clerk, Auditor");
    {
        pf::PromptScript script;
        script.Answer(pf::IDYES);
        EXPECT_TRUE(f.view.CheckIdentityRoles(0));
        ASSERT_NE(roles->FindByName("Auditor"), nullptr);
        EXPECT_EQ(roles->FindByName("Auditor")->GetId(), next);
        // The short name is made from the id: a role with id 7 is called "Role7".
        EXPECT_EQ(roles->FindByName("Auditor")->GetShortName(), "Role" + std::to_string(next));
        EXPECT_EQ(f.Cell(DataView::kColValue, 0), "Clerk, Auditor");
    }
    // The item's roles are cleared so that the second half does not start from those the first
    // half stored.
    f.view.RowItem(0)->GetRoles().RemoveAll();
    f.view.List().SetCellText(DataView::kColValue, 0, "Clerks, Clerk, Nobody");
    // "Clerks" becomes a known role before the check runs, leaving "Nobody" as the only name to
    // ask about.
    roles->AddRole("Clerks", roles->NextId(), "Clerks", "");
    pf::PromptScript script;
    script.Answer(pf::IDNO);
    EXPECT_TRUE(f.view.CheckIdentityRoles(0));
    EXPECT_EQ(f.Cell(DataView::kColValue, 0), "Clerks, Clerk");
}

TEST(DataItemChecks, ARoleNamedTwiceIsRefused) {
    Fixture f;
    f.process.GetRoleTable()->AddRole("Clerk", f.process.GetRoleTable()->NextId(), "Clk", "");
    f.SelectNode(nullptr);
    f.ChooseType(0, 3);
    // "Clk" is the short name of "Clerk". The two entries look different but lead to the same
    // role, so the check has to compare the roles found and not the texts.
    f.view.List().SetCellText(DataView::kColValue, 0, "Clerk, Clk");
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    EXPECT_FALSE(f.view.CheckIdentityRoles(0));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Duplicate roles not allowed");
}

// An indexed name has one type throughout the process. Yes accepts the type found in the other
// table, No gives up the mark and leaves the type alone.
TEST(DataItemChecks, MarkingIndexedTakesTheTypeOfTheIndexedItemElsewhere) {
    for (int answer : {pf::IDYES, pf::IDNO}) {
        Fixture f;
        f.orders->GetDataTable()->At(0)->SetIndexed(1);  // OrderNo, Numeric
        f.SelectNode(nullptr);
        NewRowNamed(f, "OrderNo");
        const int row = 2;
        // The script begins after the row has been named, so its one box belongs to the click on
        // Indexed.
        pf::PromptScript script;
        script.Answer(answer);
        f.ClickCell(DataView::kColIndexed, row);
        ASSERT_EQ(script.Boxes().size(), 1u);
        if (answer == pf::IDYES) {
            // Choice 1 is Numeric and choice 0 is Character. The change of type also replaces the
            // empty value with "0".
            EXPECT_EQ(f.view.List().GetCellChoice(DataView::kColType, row), 1);
            EXPECT_EQ(f.Cell(DataView::kColValue, row), "0");
            EXPECT_TRUE(f.view.List().IsCellChecked(DataView::kColIndexed, row));
        } else {
            EXPECT_FALSE(f.view.List().IsCellChecked(DataView::kColIndexed, row));
            EXPECT_EQ(f.view.List().GetCellChoice(DataView::kColType, row), 0);
        }
    }
}

TEST(DataItemChecks, AnInvalidDateIsRefusedWhenTheRowIsLeft) {
    Fixture f;
    f.SelectNode(nullptr);
    f.ChooseType(0, 2);
    // The value has the right length and letter, but 30 February does not exist.
    f.TypeInto(DataView::kColValue, 0, "19990230000000A");
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    f.ClickCell(DataView::kColName, 1);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Date's initial value has incorrect format.");
    int column = -1, row = -1;
    f.view.List().GetCurrentCell(column, row);
    // The refused row gets the focus back, on the value that has to be corrected, although the
    // click went to row 1.
    EXPECT_EQ(column, DataView::kColValue);
    EXPECT_EQ(row, 0);
}

}  // namespace

namespace {

TEST(DataItemChecks, RenamedRolesReachTheIdentityRows) {
    Fixture f;
    RoleTable* roles = f.process.GetRoleTable();
    roles->AddRole("Clerk", roles->NextId(), "Clerk", "");
    BoundData* who =
        datatest::AddItem(f.process.GetDataItems(), f.process, "Who", BoundData::kIdentity, "");
    who->GetRoles().RemoveAll();
    who->GetRoles().AddRole(roles->FindByName("Clerk"));
    // Going to another node and back fills the table again, this time with the item added above.
    f.SelectNode(f.orders);
    f.SelectNode(nullptr);
    EXPECT_EQ(f.Cell(DataView::kColValue, 2), "Clerk");
    // The item refers to the role and not to its name, so it needs no change. Only the text in the
    // cell is out of date until RefreshRoleNames renews it.
    roles->FindByName("Clerk")->SetName("Senior Clerk");
    f.view.RefreshRoleNames();
    EXPECT_EQ(f.Cell(DataView::kColValue, 2), "Senior Clerk");
}

}  // namespace

namespace {

// One check has effects in two places: it stores the new role in the item, then looks for
// participants that draw their identity from this item and offers them the role too.
TEST(DataItemChecks, AnIdentitysNewRolesAreOfferedToTheParticipantsThatUseIt) {
    Fixture f;
    RoleTable* roles = f.process.GetRoleTable();
    roles->AddRole("Clerk", roles->NextId(), "Clerk", "");
    f.SelectNode(f.orders);
    f.ChooseType(0, 3);
    BoundData* item = f.view.RowItem(0);
    // The performer of Orders takes its identity from the item.
    Participant& performer = f.orders->GetPerformer();
    performer.SetMode(Participant::kFromSources);
    auto* source = new WfSource;
    source->SetPart(WfSource::kDataItem);
    source->SetKind(WfSource::kOfWorkflow);
    // The source names the workflow and the item by their ids. These must match the item in row 0,
    // or the check would find no participant to ask about.
    source->SetComponentId(static_cast<uint16_t>(f.orders->GetId()));
    source->SetItemId(static_cast<uint16_t>(item->GetId()));
    performer.AddSource(source);
    performer.GetAllowedRoles().RemoveAll();
    performer.GetAllowedRoles().AddRole(roles->FindByName("Anyone"));
    // This settles the starting point, so that the change at the end can only come from the check.
    ASSERT_EQ(performer.GetAllowedRoles().JoinNames(), "Anyone");
    // With no roles left in the item, "Clerk" counts as newly added and has to be offered.
    item->GetRoles().RemoveAll();
    f.view.List().SetCellText(DataView::kColValue, 0, "Clerk");
    pf::PromptScript script;
    script.Answer(pf::IDYES);
    EXPECT_TRUE(f.view.CheckIdentityRoles(0));
    ASSERT_EQ(script.Boxes().size(), 1u);
    // Only the part of the message that names the participant is compared.
    EXPECT_NE(script.Boxes()[0].request.text.find("source of Orders.Performer"), std::string::npos)
        << script.Boxes()[0].request.text;
    EXPECT_EQ(performer.GetAllowedRoles().JoinNames(), "Clerk") << "Anyone gives way";
}

}  // namespace

namespace {

struct NumericCase {
    const char* value;
    const char* message;  // empty: accepted
    const char* stored;
};

TEST(DataItemChecks, NumericValues) {
    // An empty value becomes "0" and surrounding blanks are dropped. The long value has 41 digits,
    // one over the limit. The last two begin with a valid number, so the check must read the whole
    // text and not stop after the first part.
    const NumericCase cases[] = {
        {"", "", "0"},
        {"  12 ", "", "12"},
        {"12345678901234567890123456789012345678901", "Numeric's length exceeds 40 characters.",
         ""},
        {"1\nEnd", "Numeric's initial value has incorrect format.", ""},
        {"1 : x = 2", "Numeric's initial value has incorrect format.", ""},
    };
    for (const NumericCase& c : cases) {
        Fixture f;
        f.SelectNode(nullptr);
        // Row 1 is "Amount", the numeric item of the fixture. The text is set directly, and the
        // check is then called by hand.
        f.view.List().SetCellText(DataView::kColValue, 1, c.value);
        pf::PromptScript script;
        // A box is scripted only where a message is expected.
        if (*c.message != '\0') script.Answer(pf::IDOK);
        const bool ok = f.view.CheckNumericValue(1);
        EXPECT_EQ(ok, *c.message == '\0') << c.value;
        if (ok) {
            // On success the check also writes the cleaned value into the item, not just into the
            // cell.
            EXPECT_STREQ(f.view.RowItem(1)->GetInitialValue().GetText(), c.stored) << c.value;
        } else {
            ASSERT_EQ(script.Boxes().size(), 1u) << c.value;
            EXPECT_EQ(script.Boxes()[0].request.text, c.message);
        }
    }
}

}  // namespace
