#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/VOwnedCollect.h"

namespace {

// Counts destructions so tests can see who deletes what.
class VCounted : public VObject {
public:
    VCounted(int* deaths, int value) : m_deaths(deaths), m_value(value) {}
    ~VCounted() override { ++*m_deaths; }
    int32_t Compare(const VObject* other) const override {
        return m_value - static_cast<const VCounted*>(other)->m_value;
    }
    int* m_deaths;
    int m_value;
};

// A holder may name an element type it has only declared.
class Later;
struct HoldsLater {
    VOwnedCollect<Later> list;
};
class Later : public VObject {};

static_assert(!std::is_copy_constructible_v<VOwnedCollect<VCounted>>);
static_assert(!std::is_copy_assignable_v<VOwnedCollect<VCounted>>);
static_assert(std::is_nothrow_move_constructible_v<VOwnedCollect<VCounted>>);
static_assert(std::is_same_v<decltype(std::declval<VOwnedCollect<VCounted>&>().At(0)), VCounted*>);

TEST(VOwnedCollect, DestroyingDeletesEachElementOnce) {
    int deaths = 0;
    {
        VOwnedCollect<VCounted> list;
        VCounted* twice = list.Add(new VCounted(&deaths, 1));
        list.Add(std::make_unique<VCounted>(&deaths, 2));
        list.Add(twice);            // the same element in two places
        list.InsertAt(5, nullptr);  // a gap of nulls
        EXPECT_EQ(list.GetCount(), 6);
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 2);

    HoldsLater holder;
    holder.list.Add(new Later);  // deleted with the holder
}

TEST(VOwnedCollect, TakingOrRemovingHandsTheElementOver) {
    int deaths = 0;
    std::unique_ptr<VCounted> taken;
    VCounted* removed = nullptr;
    {
        VOwnedCollect<VCounted> list;
        for (int i = 0; i < 4; ++i) list.Add(new VCounted(&deaths, i));
        taken = list.Take(1);
        removed = list.RemoveAt(0);
        EXPECT_EQ(list.Take(7), nullptr);
        EXPECT_EQ(list.RemoveAt(-1), nullptr);
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.At(0)->m_value, 2);
    }
    EXPECT_EQ(deaths, 2);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->m_value, 1);
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->m_value, 0);
    delete removed;
    taken.reset();
    EXPECT_EQ(deaths, 4);
}

TEST(VOwnedCollect, MovingCarriesTheOwnership) {
    int deaths = 0;
    {
        VOwnedCollect<VCounted> first;
        first.Add(new VCounted(&deaths, 1));
        first.Add(new VCounted(&deaths, 2));
        VOwnedCollect<VCounted> second(std::move(first));
        EXPECT_EQ(first.GetCount(), 0);
        ASSERT_EQ(second.GetCount(), 2);

        VOwnedCollect<VCounted> third;
        third.Add(new VCounted(&deaths, 3));
        third = std::move(second);  // the element it held goes
        EXPECT_EQ(deaths, 1);
        ASSERT_EQ(third.GetCount(), 2);
        EXPECT_EQ(third.At(1)->m_value, 2);
        VOwnedCollect<VCounted>& same = third;
        third = std::move(same);  // moving onto itself keeps everything
        EXPECT_EQ(third.GetCount(), 2);
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 3);
}

TEST(VOwnedCollect, TypedAccessIterationAndThePlainInterface) {
    int deaths = 0;
    VOwnedCollect<VCounted> list;
    for (int value : {3, 1, 2}) list.Add(new VCounted(&deaths, value));

    // Code that takes a plain collection works on it, and what it adds is
    // owned like the rest.
    VOrdCollect& plain = list;
    plain.Add(new VCounted(&deaths, 0));
    plain.Sort(1);
    EXPECT_EQ(plain.IndexOf(list.At(3)), 3);

    std::vector<int> seen;
    for (VCounted* element : list) seen.push_back(element->m_value);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(list[2]->m_value, 2);
    EXPECT_EQ(list.GetAt(1)->m_value, 1);
    EXPECT_EQ(list.At(4), nullptr);

    // Emptying at another time is DeleteAll; nothing is left to delete twice.
    list.DeleteAll();
    EXPECT_EQ(deaths, 4);
    EXPECT_TRUE(list.begin() == list.end());
}

}  // namespace
