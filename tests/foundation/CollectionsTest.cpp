/*
 * Checks the object collections through their public calls: the growing pointer list, the untyped
 * buffer of equal-sized elements, the stack, the integer-keyed dictionary and the table that pairs
 * items with attached objects. The pointer collections hold bare addresses, so most elements are
 * locals that must outlive the calls using them. Where deletion matters, the elements count or log
 * their own destruction into a variable of the test, which shows what was deleted, how often and
 * in what order. Several tests build on the state their earlier lines left, so the order of the
 * calls is part of the expected values.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/ListTable.h"
#include "foundation/VContainer.h"
#include "foundation/VDictionary.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VStack.h"
#include "foundation/VString.h"

namespace {

// Counts destructions so tests can see who deletes what.
class VTracked : public VObject {
public:
    // The counter is borrowed and is written in the destructor, so it must outlive the object.
    explicit VTracked(int* deaths) : m_deaths(deaths) {}
    ~VTracked() override { ++*m_deaths; }
    int* m_deaths;
};

// Joins the texts in list order, with "-" for a null place. The static_cast is unchecked, so call
// it only on lists whose elements are VString or null.
std::string Texts(const VOrdCollect& list) {
    std::string out;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        auto* s = static_cast<VString*>(list.At(i));
        out += s != nullptr ? s->Str() : std::string("-");
    }
    return out;
}

TEST(VOrdCollect, GrowsByEightAtLeastHalfAgainOrToTheRequestedSize) {
    VOrdCollect list;
    EXPECT_EQ(list.GetCapacity(), 0);
    VObject o;
    list.Add(&o);
    EXPECT_EQ(list.GetCapacity(), 8);
    // These make nine elements. Half of 8 is only 4, so the minimum step of 8 applies and the
    // capacity becomes 16.
    for (int i = 0; i < 8; ++i) list.Add(&o);
    EXPECT_EQ(list.GetCount(), 9);
    EXPECT_EQ(list.GetCapacity(), 16);
    // Inserting far past the end grows to that size and fills with nulls.
    list.InsertAt(40, &o);
    EXPECT_EQ(list.GetCount(), 41);
    EXPECT_EQ(list.GetCapacity(), 41);
    EXPECT_EQ(list.At(20), nullptr);
    EXPECT_EQ(list.At(40), &o);
    // Insert before an index moves the later elements up.
    VObject first;
    // The list is full at 41, so this insert must grow it: 41 + 20 = 61, half being rounded down.
    // The element at 40 moves to 41.
    list.InsertAt(0, &first);
    EXPECT_EQ(list.At(0), &first);
    EXPECT_EQ(list.At(41), &o);
    EXPECT_EQ(list.GetCapacity(), 61);  // 41 and half again
}

// Growing by half keeps the copying proportional to the final size. The capacities run 8, 16, 24,
// 36, 54, 81 and so on, passing 200,000 at about the 26th growth, so the limit of 40 leaves some
// slack.
TEST(VOrdCollect, ALongRunOfAppendsGrowsTheArrayRarely) {
    VOrdCollect list;
    VObject o;
    int32_t growths = 0;
    int32_t capacity = list.GetCapacity();
    for (int i = 0; i < 200000; ++i) {
        list.Add(&o);
        if (list.GetCapacity() != capacity) {
            ++growths;
            capacity = list.GetCapacity();
        }
    }
    // Eight slots at a time would be 25,000 copies of a growing array.
    EXPECT_LT(growths, 40);
}

TEST(VOrdCollect, OutOfRangeAccessHasADefinedAnswer) {
    VOrdCollect list;
    VObject a, b;
    list.Add(&a);
    EXPECT_EQ(list.At(-1), nullptr);
    EXPECT_EQ(list.At(1), nullptr);
    // SetAt never extends the list, not even at the index equal to the count, where InsertAt
    // would. Null here means nothing was stored, so the caller still has the object in hand.
    EXPECT_EQ(list.SetAt(1, &b), nullptr);
    EXPECT_EQ(list.SetAt(-3, &b), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.RemoveAt(5), nullptr);
    EXPECT_EQ(list.InsertAt(-1, &b), nullptr);
    EXPECT_EQ(list.GetCount(), 1);
    // A successful SetAt hands back the element it displaced, the caller's chance to delete it, as
    // the list does not.
    EXPECT_EQ(list.SetAt(0, &b), &a);
    EXPECT_EQ(list.At(0), &b);
}

TEST(VOrdCollect, IdentitySearchesAgainstEqualitySearches) {
    VString first("abc"), second("abc"), probe("abc"), other("x");
    VOrdCollect list;
    list.Add(&other);
    list.Add(&first);
    list.Add(&second);
    // The probe has the same text as two elements but is a different object, so the identity
    // search misses it and the equality search gives the first match, index 1.
    EXPECT_EQ(list.IndexOf(&probe), -1);
    EXPECT_EQ(list.IndexOfEqual(&probe), 1);
    EXPECT_EQ(list.IndexOf(&second), 2);
    EXPECT_EQ(list.Find(&probe), nullptr);
    EXPECT_EQ(list.FindEqual(&probe), &first);
    // Plain objects are equal only to themselves.
    VObject plain;
    EXPECT_EQ(list.IndexOfEqual(&plain), -1);

    EXPECT_EQ(list.Remove(&probe), nullptr);  // absent: nothing changes
    EXPECT_EQ(list.GetCount(), 3);
    // Remove and Replace go by identity: an equal text is not enough to be taken out or replaced.
    // Replace returns the old element, or null when it was not there.
    EXPECT_EQ(list.Replace(&probe, &other), nullptr);
    EXPECT_EQ(list.Replace(&first, &probe), &first);
    EXPECT_EQ(list.At(1), &probe);
    EXPECT_EQ(list.Remove(&other), &other);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.At(0), &probe);
}

TEST(VOrdCollect, SortsBothWays) {
    const char* words[] = {"pear", "apple", "fig",  "kiwi",  "banana", "cherry",
                           "date", "grape", "lime", "mango", "olive"};
    // The vector is complete before any address is taken. Adding to it later could move the
    // strings and leave the list with dangling pointers.
    std::vector<VString> texts(std::begin(words), std::end(words));
    VOrdCollect list;
    for (VString& t : texts) list.Add(&t);
    list.Sort(1);
    EXPECT_EQ(Texts(list), "applebananacherrydatefiggrapekiwilimemangoolivepear");
    list.Sort(0);
    EXPECT_EQ(Texts(list), "pearolivemangolimekiwigrapefigdatecherrybananaapple");
    list.Add(nullptr);
    list.Sort(7);  // any non-zero flag is ascending; null counts as smallest
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_EQ(static_cast<VString*>(list.At(1))->Str(), "apple");
}

// A compare that says "greater" both ways breaks the ordering std::sort requires, which would be
// undefined behaviour. The list's sort must therefore stay within its bounds whatever Compare
// answers.
TEST(VOrdCollect, SortSurvivesAnInconsistentCompare) {
    // The root's Compare answers 1 for any two distinct objects in either
    // order; the sort must still finish with every element kept.
    std::vector<VObject> objects(50);
    VOrdCollect list;
    for (VObject& o : objects) list.Add(&o);
    list.Sort(1);
    list.Sort(0);
    ASSERT_EQ(list.GetCount(), 50);
    // IndexOf goes by identity, so 50 distinct objects found in a list of 50 means none was lost
    // or doubled.
    for (VObject& o : objects) EXPECT_GE(list.IndexOf(&o), 0);
}

TEST(VOrdCollect, DeletingIsTheOwnersChoice) {
    int deaths = 0;
    auto* a = new VTracked(&deaths);
    auto* b = new VTracked(&deaths);
    {
        VOrdCollect list;
        list.Add(a);
        list.Add(b);
        // Both lists end with this block. If a list deleted its elements on destruction, a and b
        // would be deleted twice.
        VOrdCollect copy(list);  // shares the pointers
        EXPECT_EQ(copy.At(1), b);
    }
    EXPECT_EQ(deaths, 0);  // destroyed without DeleteAll: the elements live

    VOrdCollect owner;
    owner.Add(a);
    owner.Add(nullptr);
    owner.Add(b);
    owner.Add(a);  // the same element twice is deleted once
    // The null is skipped and a, listed twice, dies once, so the count is 2 and not 3.
    owner.DeleteAll();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(owner.GetCount(), 0);
    owner.Add(nullptr);
    EXPECT_EQ(owner.GetCapacity(), 8);  // growth step unchanged
}

TEST(VOrdCollect, ReserveMakesRoomAndKeepsTheElements) {
    VString a("a"), b("b");
    VOrdCollect list;
    list.Add(&a);
    list.Add(&b);
    list.Reserve(1000);
    EXPECT_GE(list.GetCapacity(), 1000);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.At(0), &a);
    EXPECT_EQ(list.At(1), &b);
    list.Reserve(3);  // never smaller
    EXPECT_GE(list.GetCapacity(), 1000);
    // Null is an element like any other for the count: 2 + 998 = 1000, which fits the reserved
    // room exactly.
    for (int i = 0; i < 998; ++i) list.Add(nullptr);
    EXPECT_EQ(list.GetCount(), 1000);
    EXPECT_EQ(list.At(1), &b);
}

// Records the order of destructions.
class VNumbered : public VObject {
public:
    // The log is borrowed and must outlive the object, since the destructor appends to it.
    VNumbered(int number, std::vector<int>* log) : m_number(number), m_log(log) {}
    ~VNumbered() override { m_log->push_back(m_number); }
    int m_number;
    std::vector<int>* m_log;
};

TEST(VOrdCollect, DeleteAllDeletesEachElementOnceInOrderOfFirstPlace) {
    // Short and long collections (a long one takes another way to find the
    // repeats), with repeats before and after, null places, and an element
    // whose destructor looks at the collection.
    for (const int size : {3, 16, 17, 40, 1000}) {
        std::vector<int> log;
        std::vector<VNumbered*> objects;
        for (int i = 0; i < size; ++i) objects.push_back(new VNumbered(i, &log));
        VOrdCollect list;
        for (int i = 0; i < size; ++i) {
            list.Add(objects[static_cast<size_t>(i)]);
            if (i % 3 == 0) list.Add(nullptr);
            // Every fifth element comes back later, some twice.
            if (i >= 5 && i % 5 == 0) list.Add(objects[static_cast<size_t>(i - 5)]);
            // At i = 10 both 5 and 0 are added again, and 0 already came back at i = 5, so it
            // stands in three places.
            if (i >= 10 && i % 10 == 0) list.Add(objects[static_cast<size_t>(i - 10)]);
        }
        list.InsertAt(0, objects.back());  // the last one first
        list.DeleteAll();
        EXPECT_EQ(list.GetCount(), 0);
        // The last object now stands first and dies first, and its later place is passed over. The
        // rest follow by first place: size 3 gives the list 2, 0, null, 1, 2 and the log 2, 0, 1.
        std::vector<int> expected;
        expected.push_back(size - 1);
        for (int i = 0; i < size - 1; ++i) expected.push_back(i);
        EXPECT_EQ(log, expected) << size;
    }
}

TEST(VContainer, CountChangesKeepThePrefixAndZeroTheRest) {
    VContainer c(3, 4);
    uint32_t values[3] = {0x11111111, 0x22222222, 0x33333333};
    EXPECT_EQ(c.SetRange(0, values, 3), 3);
    c.SetCount(5);
    ASSERT_EQ(c.GetCount(), 5);
    uint32_t got[5];
    // The buffer has room for five values only, so asking for nine relies on GetRange stopping at
    // the count.
    EXPECT_EQ(c.GetRange(0, got, 9), 5);
    EXPECT_EQ(got[2], 0x33333333u);
    EXPECT_EQ(got[3], 0u);
    EXPECT_EQ(got[4], 0u);
    EXPECT_EQ(c.GetRange(5, got, 1), 0);  // at the count: nothing
    EXPECT_FALSE(c.Get(5, got));
    c.SetCount(0);
    EXPECT_EQ(c.GetData(), nullptr);
    EXPECT_EQ(c.GetCount(), 0);
    EXPECT_EQ(c.GetElementSize(), 4);
    // Set grows to the index written.
    EXPECT_EQ(c.Set(2, &values[1]), 1);
    EXPECT_EQ(c.GetCount(), 3);
    EXPECT_TRUE(c.Get(2, got));
    EXPECT_EQ(got[0], 0x22222222u);
    VContainer none;
    EXPECT_EQ(none.Set(0, values), 0);  // no element size, no buffer
}

TEST(VContainer, GrowthAndCopies) {
    VContainer one(1);
    EXPECT_EQ(one.GetCount(), 1);
    // The step depends on the count: 1 gains 10, while 10 gains half of itself, 5.
    one.Grow();
    EXPECT_EQ(one.GetCount(), 11);
    VContainer ten(10, 1);
    ten.Grow();
    EXPECT_EQ(ten.GetCount(), 15);

    VContainer bytes(0, 1);
    EXPECT_EQ(bytes.SetRange(0, "abcdef", 6), 6);
    VContainer out(1);
    // Ten elements are asked for, but only four remain from index 2 of six. The target is made
    // with a count of 1 and grows to take them.
    EXPECT_EQ(bytes.CopyOut(2, &out, 10), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out.GetData()), 4), "cdef");
    VContainer into(2, 1);
    EXPECT_EQ(into.CopyIn(1, &bytes, 99), 6);  // bounded by the source's count
    EXPECT_EQ(into.GetCount(), 7);
    // The first byte is the zero the container started with. The length is given because a string
    // built from the literal alone would stop at that zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(into.GetData()), 7), std::string("\0abcdef", 7));
    // Different element sizes are never mixed.
    VContainer wide(2, 8);
    EXPECT_EQ(bytes.CopyOut(0, &wide, 6), 0);
    EXPECT_EQ(wide.CopyIn(0, &bytes, 6), 0);

    VContainer same;
    // The copy takes over the element size as well, as the target has none of its own. It gets its
    // own buffer: were it shared, the write below would change both and they would still be the
    // same.
    EXPECT_TRUE(same.CopyFrom(&bytes));
    EXPECT_TRUE(same.IsSame(&bytes));
    same.GetData()[0] = 'z';
    EXPECT_FALSE(same.IsSame(&bytes));
    VString text("abcdef");
    EXPECT_FALSE(same.CopyFrom(&text));
    EXPECT_FALSE(same.IsSame(&text));
    VContainer empty1, empty2;
    EXPECT_TRUE(empty1.IsSame(&empty2));
    EXPECT_FALSE(empty1.IsSame(&bytes));
}

TEST(VStack, PeekCountsFromTheTop) {
    VString a("a"), b("b"), c("c");
    VStack stack;
    EXPECT_EQ(stack.Top(), nullptr);
    EXPECT_EQ(stack.Pop(), nullptr);
    stack.Push(&a);
    stack.Push(&b);
    stack.Push(&c);
    EXPECT_EQ(stack.Top(), &c);
    EXPECT_EQ(stack.Bottom(), &a);
    EXPECT_EQ(stack.Peek(0), &c);
    EXPECT_EQ(stack.Peek(2), &a);
    EXPECT_EQ(stack.Peek(3), nullptr);  // the stack's size
    EXPECT_EQ(stack.Peek(-1), nullptr);
    // Depth 1 is the middle element. Taking it leaves c on top and moves a from depth 2 to depth
    // 1.
    EXPECT_EQ(stack.PopAt(1), &b);
    EXPECT_EQ(stack.GetCount(), 2);
    EXPECT_EQ(stack.Peek(1), &a);
    EXPECT_EQ(stack.PopAt(2), nullptr);
    VStack copy;
    // Assign copies the pointers, so popping from the copy leaves the original with its two
    // elements.
    copy.Assign(stack);
    EXPECT_EQ(copy.Pop(), &c);
    EXPECT_EQ(copy.Pop(), &a);
    EXPECT_EQ(stack.GetCount(), 2);

    int deaths = 0;
    VStack owner;
    owner.Push(new VTracked(&deaths));
    owner.Push(nullptr);
    owner.Push(new VTracked(&deaths));
    owner.DeleteAll();
    EXPECT_EQ(deaths, 2);
    EXPECT_TRUE(owner.IsEmpty());
}

TEST(VDictionary, KeysFallIntoBucketsBySixteens) {
    EXPECT_EQ(VDictionary::BucketOf(0), 0u);
    EXPECT_EQ(VDictionary::BucketOf(15), 0u);
    EXPECT_EQ(VDictionary::BucketOf(16), 1u);
    EXPECT_EQ(VDictionary::BucketOf(16 * 17), 0u);
    // The key is divided by 16, then taken modulo 17: 16 * 18 + 3 = 291 gives 18, and 18 % 17 = 1.
    EXPECT_EQ(VDictionary::BucketOf(16 * 18 + 3), 1u);
    EXPECT_EQ(VDictionary::BucketOf(0xFFFFFFFFu), (0xFFFFFFFFu >> 4) % 17);

    VDictionary map;
    int values[40];
    // 40 keys share bucket 1 (16, 16+272, ...) with others elsewhere:
    // more than the node blocks of 10 hold.
    for (uint32_t i = 0; i < 40; ++i) map.SetAt(16 + 272 * i, &values[i]);
    map.SetAt(5, &values[0]);
    EXPECT_EQ(map.GetCount(), 41);
    EXPECT_EQ(map.KeysInBucket(1).size(), 40u);
    EXPECT_EQ(map.KeysInBucket(1).front(), 16u + 272 * 39);  // newest first
    EXPECT_EQ(map.KeysInBucket(0), std::vector<uint32_t>{5});
    EXPECT_EQ(map.Lookup(16 + 272 * 7), &values[7]);
    // 17 falls into the same bucket as 16, so this fails only if the whole key is compared along
    // the chain.
    EXPECT_EQ(map.Lookup(17), nullptr);
    EXPECT_FALSE(map.Contains(17));
    EXPECT_EQ(map.RemoveKey(16 + 272 * 7), &values[7]);
    EXPECT_EQ(map.RemoveKey(16 + 272 * 7), nullptr);
    EXPECT_FALSE(map.Contains(16 + 272 * 7));
    EXPECT_EQ(map.GetCount(), 40);
    map.SetAt(5, &values[1]);  // replaces
    EXPECT_EQ(map.Lookup(5), &values[1]);
    EXPECT_EQ(map.GetCount(), 40);

    std::vector<uint32_t> walk;
    // The walk goes by bucket and not by time of insertion: 5 was added after the 40 others and
    // still comes first.
    map.ForEachEntry([&](uint32_t key, void*) { walk.push_back(key); });
    ASSERT_EQ(walk.size(), 40u);
    EXPECT_EQ(walk.front(), 5u);  // bucket 0 comes first
}

TEST(ListTable, EntriesOwnTheirAttachedObjects) {
    int deaths = 0;
    VString item0("i0"), item1("i1");
    {
        ListTable table;
        VOrdCollect items;
        items.Add(&item0);
        items.Add(&item1);
        table.Build(items);
        // This third entry has an object but no item. That is why CollectComplete below finds only
        // entry 1, while CollectObjects finds two objects.
        table.AddValue(new VTracked(&deaths));
        ASSERT_EQ(table.GetCount(), 3);
        EXPECT_EQ(table.EntryAt(1)->GetItem(), &item1);
        EXPECT_EQ(table.EntryAt(1)->GetIndex(), 1);

        auto* attached = new VTracked(&deaths);
        EXPECT_EQ(table.SetObject(1, attached), attached);
        // Null tells the caller that ownership did not pass. Here entry 1 already owns the object,
        // and a second owner would delete it again.
        EXPECT_EQ(table.SetObject(9, attached), nullptr);  // no entry: not taken

        VOrdCollect complete;
        EXPECT_TRUE(table.CollectComplete(complete));
        ASSERT_EQ(complete.GetCount(), 1);
        EXPECT_EQ(complete.At(0), table.EntryAt(1));
        VOrdCollect objects;
        EXPECT_TRUE(table.CollectObjects(objects));
        EXPECT_EQ(objects.GetCount(), 2);

        int16_t index = -5;
        // The result is 1 both for an item that was found and for something not found. Only the
        // index tells them apart, so it is preset to -5, which a failed search leaves alone.
        EXPECT_EQ(table.Locate(&item0, index), 1);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(table.Locate(attached, index), 0);  // deleted and cleared
        EXPECT_EQ(index, 1);
        EXPECT_EQ(deaths, 1);
        index = -5;
        EXPECT_EQ(table.Locate(attached, index), 1);  // gone now
        EXPECT_EQ(index, -5);
        // Entry 1 was already emptied by Locate, so there is nothing to clear and the answer is 1.
        // Entry 2 still has its object, which is deleted with the answer 0.
        EXPECT_EQ(table.ClearObject(1), 1);
        EXPECT_EQ(table.ClearObject(2), 0);
        EXPECT_EQ(deaths, 2);
        table.AddValue(new VTracked(&deaths));
    }
    // Two objects died earlier and the last one added dies with the table. The items are locals
    // outside the block, so the table must not delete them.
    EXPECT_EQ(deaths, 3);  // the table deleted its entries and their objects
    ListElement record;
    EXPECT_EQ(record.m_first + record.m_second + record.m_third, 0);
}

}  // namespace
