// Role lists: filling from typed text, joining, the fallback to "Anyone",
// and the set operations the pages and checks use.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/RoleSet.h"
#include "MODEL/RoleTable.h"

namespace {

// Gives each test a fresh table of four roles, which the sets refer to by pointer.
class RoleSetTest : public testing::Test {
protected:
    void SetUp() override {
        // Anyone (0), Sales/SL (1), Support/SUP (2), Quality/QA (3).
        ASSERT_EQ(table.AddRole("Sales", 2, "SL", "sells"), 1);
        ASSERT_EQ(table.AddRole("Support", 3, "SUP", "helps"), 1);
        ASSERT_EQ(table.AddRole("Quality", 4, "QA", ""), 1);
    }
    // Sets local to a test body are already destroyed when this empties the table.
    void TearDown() override { table.DeleteAll(); }

    // Takes the position in the table, not the id: Role(1) is Sales, whose id is 2.
    BPRole* Role(int32_t index) { return table.GetAt(index); }

    RoleTable table;
};

TEST_F(RoleSetTest, SetFromTextTable) {
    struct Case {
        const char* text;
        int32_t answer;
        const char* names;
    };
    // Case, blanks and empty pieces between commas do not matter. One unknown or repeated name
    // refuses the whole text, so "Sales, Nobody" does not even keep Sales.
    const Case cases[] = {
        {"Sales, Support", 1, "Sales, Support"},
        {" support ,,\tSALES", 1, "Support, Sales"},
        {"", 1, ""},
        {"Anyone, Quality", 1, "Anyone, Quality"},
        {"Sales, Nobody", 0, ""},
        {"Sales, sales", 0, ""},
        // Known by its short name only: accepted, but adds nothing.
        {"SL, Quality", 1, "Quality"},
    };
    for (const Case& c : cases) {
        RoleSet set(&table);
        // Starting with Quality in the set shows that the text replaces the old content, and that
        // a refused text leaves the set empty.
        set.AddRole(Role(3));
        EXPECT_EQ(set.SetFromText(c.text), c.answer) << c.text;
        EXPECT_EQ(set.JoinNames(), c.names) << c.text;
    }
    RoleSet unbound;
    // Names cannot be looked up without a table, but an empty text has none to look up and is
    // accepted.
    EXPECT_EQ(unbound.SetFromText("Sales"), 0);
    EXPECT_EQ(unbound.SetFromText(""), 1);
}

TEST_F(RoleSetTest, JoiningKeepsOrderAndWholeTexts) {
    RoleSet set(&table);
    EXPECT_EQ(set.JoinNames(), "");
    EXPECT_EQ(set.JoinShortNames(), "");
    EXPECT_TRUE(set.GetIdList().empty());
    ASSERT_EQ(set.SetFromText("Support, Sales, Quality"), 1);
    EXPECT_EQ(set.JoinNames(), "Support, Sales, Quality");
    EXPECT_EQ(set.JoinShortNames(), "SUP, SL, QA");
    // Quality has no description, yet its separator is still written, so positions stay aligned
    // with the names.
    EXPECT_EQ(set.JoinDescriptions(), "helps, sells, ");
    // The ids end with -1 as a stop mark, whereas an empty set gives an empty list without the
    // mark.
    EXPECT_EQ(set.GetIdList(), (std::vector<int32_t>{3, 2, 4, -1}));

    // Lengths chosen so that a join through a small fixed buffer would cut the text.
    std::string longName(200, 'n');
    std::string longDescription(400, 'd');
    ASSERT_EQ(table.AddRole(longName.c_str(), 5, "LN", longDescription.c_str()), 1);
    RoleSet longSet(&table);
    ASSERT_EQ(longSet.AddRole(table.GetAt(4)), 1);
    ASSERT_EQ(longSet.AddRole(Role(1)), 1);
    EXPECT_EQ(longSet.JoinNames(), longName + ", Sales");
    EXPECT_EQ(longSet.JoinDescriptions(), longDescription + ", sells");
}

TEST_F(RoleSetTest, RemovalsFallBackToAnyone) {
    RoleSet set(&table);
    ASSERT_EQ(set.SetFromText("Sales, Support"), 1);
    // Matches Support by its short name, ignoring case and the blanks around it.
    EXPECT_EQ(set.RemoveByName(" sup "), 1);
    EXPECT_EQ(set.RemoveByName("Quality"), 0);
    // Only Sales is left, at index 0, so index 1 is out of range and nothing is removed.
    EXPECT_EQ(set.RemoveAt(1), nullptr);
    // The removed role is still returned, while the emptied set takes Anyone in its place.
    EXPECT_EQ(set.RemoveAt(0), Role(1));
    EXPECT_EQ(set.JoinNames(), "Anyone");

    ASSERT_EQ(set.SetFromText("Quality"), 1);
    EXPECT_EQ(set.Remove(Role(1)), 0);
    EXPECT_EQ(set.Remove(Role(3)), 1);
    EXPECT_EQ(set.JoinNames(), "Anyone");

    // The collection's own emptying has no fallback, nor has an empty text.
    set.RemoveAll();
    EXPECT_EQ(set.GetCount(), 0);
    ASSERT_EQ(set.SetFromText(""), 1);
    EXPECT_EQ(set.GetCount(), 0);
}

TEST_F(RoleSetTest, AddRoleNeedsABoundSetANewRoleAndANameTheTableKnows) {
    RoleSet unbound;
    EXPECT_EQ(unbound.AddRole(Role(1)), 0);

    RoleSet set(&table);
    EXPECT_EQ(set.AddRole(nullptr), 0);
    EXPECT_EQ(set.AddRole(Role(1)), 1);
    EXPECT_EQ(set.AddRole(Role(1)), 0);
    BPRole sameNames("SALES", 40, "x", "");  // Contains ignores case
    EXPECT_TRUE(set.Contains(&sameNames));
    // Membership goes by name, so a different object with the same name is a duplicate here.
    EXPECT_EQ(set.AddRole(&sameNames), 0);
    BPRole stranger("Stranger", 41, "ST", "");
    EXPECT_FALSE(set.Contains(&stranger));
    EXPECT_EQ(set.AddRole(&stranger), 0);
    EXPECT_EQ(set.GetCount(), 1);

    RoleSet other(&table);
    ASSERT_EQ(other.SetFromText("Support, Sales, Quality"), 1);
    // Sales is already present and is skipped. The others are appended in the order of `other`.
    set.AddAll(other);
    EXPECT_EQ(set.JoinNames(), "Sales, Support, Quality");
}

TEST_F(RoleSetTest, LookupsAndReplacementsInTheSet) {
    RoleSet set(&table);
    ASSERT_EQ(set.SetFromText("Support, Sales"), 1);
    int32_t index = -1;
    EXPECT_TRUE(set.FindIndex("\tsl ", index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(set.FindIndex("Quality", index));
    // A failed search resets the index, so no earlier hit is left behind in it.
    EXPECT_EQ(index, -1);
    EXPECT_EQ(set.NameAt(0), "Support");
    EXPECT_EQ(set.ShortNameAt(1), "SL");
    EXPECT_EQ(set.DescriptionAt(0), "helps");
    EXPECT_EQ(set.IdAt(1), 2);
    // Positions outside the set give an empty text, -1 or null instead of failing.
    EXPECT_EQ(set.NameAt(2), "");
    EXPECT_EQ(set.IdAt(-1), -1);
    EXPECT_EQ(set.GetAt(2), nullptr);

    // Position 0 changes from Support to Quality, and id 3 later puts Support in place of Sales at
    // position 1.
    EXPECT_EQ(set.SetAtByName("quality", 0), 1);
    EXPECT_EQ(set.SetAtByName("QA", 0), 0);  // found by short name, fetched by name
    EXPECT_EQ(set.SetAtByName("Nobody", 0), 0);
    EXPECT_EQ(set.SetAtById(3, 1), 1);
    EXPECT_EQ(set.SetAtById(99, 1), 0);
    EXPECT_EQ(set.SetAtById(3, 2), 0);
    EXPECT_EQ(set.JoinNames(), "Quality, Support");

    std::vector<int32_t> indices;
    std::string error;
    EXPECT_EQ(set.ParseToIndices("support, quality, SUP", indices, error), 1);
    // These are positions in the set, not in the table: Support is at 1 and Quality at 0. Repeats
    // are allowed here, and -1 ends the list.
    EXPECT_EQ(indices, (std::vector<int32_t>{1, 0, 1, -1}));
    EXPECT_EQ(set.ParseToIndices("Support, Sales ", indices, error), 0);
    // Sales is still in the table but was replaced in the set, so it is reported, without its
    // trailing blank.
    EXPECT_EQ(error, "Sales");
}

TEST_F(RoleSetTest, SubsetIsByIdentityAndNeverOfAnEmptySet) {
    RoleSet small(&table);
    RoleSet big(&table);
    ASSERT_EQ(big.SetFromText("Sales, Support"), 1);
    EXPECT_FALSE(small.IsSubsetOf(big));
    ASSERT_EQ(small.SetFromText("Support"), 1);
    EXPECT_TRUE(small.IsSubsetOf(big));
    EXPECT_FALSE(big.IsSubsetOf(small));
    // Unlike Contains, which goes by name, the subset test wants the very same object.
    BPRole copy(Role(2));  // same names, another object
    VOrdCollect lookalikes;
    lookalikes.Add(&copy);
    EXPECT_FALSE(small.IsSubsetOf(lookalikes));
}

TEST_F(RoleSetTest, CopiesAndAttachRegisterWithTheTable) {
    RoleSet set(&table);
    ASSERT_EQ(set.SetFromText("Sales"), 1);
    {
        RoleSet copy(set);
        EXPECT_EQ(copy.GetTable(), &table);
        // The copy registers itself as the table's second set, and its destruction at the end of
        // the block brings the count back to one.
        EXPECT_EQ(copy.GetRegistration(), 2);
        EXPECT_EQ(copy.GetAt(0), Role(1));
    }
    EXPECT_EQ(table.GetRoleSetCount(), 1);

    RoleSet late;
    EXPECT_EQ(late.GetRegistration(), -1);
    // Attaching to no table is accepted and leaves the set unbound, so a later Attach still works.
    late.Attach(nullptr);
    EXPECT_EQ(late.GetTable(), nullptr);
    late.Attach(&table);
    EXPECT_EQ(late.GetRegistration(), 2);
    RoleTable other;
    late.Attach(&other);  // already bound: stays
    EXPECT_EQ(late.GetTable(), &table);
    other.DeleteAll();
}

// A table that goes away must reset the sets still registered with it. Otherwise `set`, destroyed
// later, would hold a pointer to a deleted table.
TEST_F(RoleSetTest, ASetOutlivingItsTableIsUnbound) {
    auto* shortLived = new RoleTable();
    RoleSet set(shortLived);
    set.AddRole(shortLived->GetAt(0));
    shortLived->DeleteAll();
    delete shortLived;
    EXPECT_EQ(set.GetTable(), nullptr);
    EXPECT_EQ(set.GetRegistration(), -1);
    set.RemoveAll();
}

}  // namespace
