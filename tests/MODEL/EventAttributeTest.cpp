// Event attributes: look-ups by event code and the sharing of one default
// cost record among the entries of a list.

#include <gtest/gtest.h>

#include "MODEL/CostNEffort.h"
#include "MODEL/EventAttribute.h"

namespace {

// A record that differs from a fresh one by its total.
CostNEffort WithTotal(uint16_t days) {
    CostNEffort cost(nullptr);
    cost.SetTotal(CycleTime(days));
    return cost;
}

TEST(EventAttribList, FindsTheFirstEntryOfACode) {
    EventAttribList list(nullptr);
    auto* first = new EventAttribute(3, 7);
    list.Add(first);
    list.Add(new EventAttribute(5, 7));
    list.Add(new EventAttribute(9, 0xFFFF));
    EXPECT_EQ(list.Find(7), first);
    EXPECT_EQ(list.GetKind(7), 3);
    EXPECT_EQ(list.GetKind(0xFFFF), 9);
    EXPECT_EQ(list.Find(8), nullptr);
    EXPECT_EQ(list.GetKind(8), 0);
}

TEST(EventAttribList, TheFirstRecordBecomesTheSharedDefault) {
    EventAttribList list(nullptr);
    list.Add(new EventAttribute(1, 10));
    list.Add(new EventAttribute(1, 11));
    list.Add(new EventAttribute(1, 12));

    const CostNEffort a = WithTotal(2);
    const CostNEffort same = WithTotal(2);
    const CostNEffort other = WithTotal(5);

    EXPECT_EQ(list.SetCost(10, &a), 1);
    ASSERT_NE(list.GetDefaultCost(), nullptr);
    EXPECT_NE(list.GetDefaultCost(), &a);  // a copy, the caller keeps its own
    EXPECT_EQ(list.SetCost(11, &same), 1);
    EXPECT_EQ(list.Find(10)->GetCost(), nullptr);
    EXPECT_EQ(list.Find(11)->GetCost(), nullptr);
    EXPECT_EQ(list.GetCost(10), list.GetDefaultCost());
    EXPECT_EQ(list.GetCost(11), list.GetDefaultCost());

    // A record that differs is copied into its entry only.
    EXPECT_EQ(list.SetCost(12, &other), 1);
    CostNEffort* own = list.Find(12)->GetCost();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, &other);
    EXPECT_TRUE(own->GetTotal().Equals(CycleTime(5)));
    EXPECT_EQ(list.GetCost(12), own);
    EXPECT_TRUE(list.GetDefaultCost()->GetTotal().Equals(CycleTime(2)));

    // Setting the default's equal again, or none, drops the entry's copy.
    EXPECT_EQ(list.SetCost(12, &same), 1);
    EXPECT_EQ(list.Find(12)->GetCost(), nullptr);
    EXPECT_EQ(list.SetCost(12, &other), 1);
    EXPECT_EQ(list.SetCost(12, nullptr), 1);
    EXPECT_EQ(list.GetCost(12), list.GetDefaultCost());
}

TEST(EventAttribList, AnUnknownCodeChangesNothing) {
    EventAttribList list(nullptr);
    list.Add(new EventAttribute(1, 10));
    const CostNEffort a = WithTotal(2);
    EXPECT_EQ(list.SetCost(99, &a), 0);
    EXPECT_EQ(list.GetDefaultCost(), nullptr);
    ASSERT_EQ(list.SetCost(10, &a), 1);
    // No entry of the code: none, even though a default exists.
    EXPECT_EQ(list.GetCost(99), nullptr);
    // With no default yet, setting none leaves the list without one.
    EventAttribList empty(nullptr);
    empty.Add(new EventAttribute(0, 1));
    EXPECT_EQ(empty.SetCost(1, nullptr), 1);
    EXPECT_EQ(empty.GetDefaultCost(), nullptr);
    EXPECT_EQ(empty.GetCost(1), nullptr);
}

}  // namespace
