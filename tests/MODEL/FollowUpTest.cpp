// Follow-ups: the record item by item, a round trip of every field, and the
// defaults that an older record without the later tags keeps.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MODEL/FollowUp.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "tests/support/StoreHelpers.h"

namespace {

// Takes days, hours and minutes in that order, so T(1, 2, 3) is one day, two hours and three
// minutes.
CycleTime T(uint16_t d, uint16_t h, uint16_t m) {
    CycleTime t;
    t.Set(d, h, m);
    return t;
}

TEST(FollowUp, StoresFourteenItemsInTheirOrder) {
    FollowUp followUp;
    StorageSeq seq;
    followUp.Store(&seq);
    // Each pair is a tag and its item type. 4400 to 4410 hold the late completion entry as delay,
    // times and switch, 4415 to 4425 the late response, 4430 and 4435 the reminder. The rhythms
    // have tags of their own further on, such as 4440 for late completion.
    const std::vector<std::pair<int32_t, int16_t>> expected = {
        {4400, SeqItem::kSequence}, {4405, SeqItem::kShort},    {4410, SeqItem::kShort},
        {4415, SeqItem::kSequence}, {4420, SeqItem::kShort},    {4425, SeqItem::kShort},
        {4430, SeqItem::kSequence}, {4435, SeqItem::kShort},    {4440, SeqItem::kShort},
        {4445, SeqItem::kShort},    {4450, SeqItem::kSequence}, {4455, SeqItem::kShort},
        {4460, SeqItem::kShort},    {4465, SeqItem::kShort},
    };
    // Must stop the test on a mismatch, because the loop uses the record's count to index the
    // expected list.
    ASSERT_EQ(seq.GetCount(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < seq.GetCount(); ++i) {
        SeqItem* item = seq.ItemAt(i);
        EXPECT_EQ(item->GetTag(), expected[i].first) << i;
        EXPECT_EQ(item->GetType(), expected[i].second) << i;
    }
    // A delay is a cycle-time record under its own tag as sequence id.
    StorageSeq* delay = seq.GetSeq(4430);
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->GetId(), 4430);
    EXPECT_NE(delay->FindItem(CycleTime::kTagDays), nullptr);
}

TEST(FollowUp, EveryFieldSurvivesTheRecord) {
    FollowUp written;
    // Delay, times and rhythm differ between the three entries, so a value stored or loaded under
    // another entry's tag shows up as a mismatch.
    written.LateCompletion() = {T(1, 2, 3), 5, 1, FollowUp::kHourly};
    written.LateResponse() = {T(0, 4, 0), 7, 0, FollowUp::kWeekly};
    written.CustomerResponse() = {T(3, 0, 30), 1, 1, FollowUp::kMonthly};
    written.ReminderDelay() = T(0, 1, 15);
    written.SetReminderEnabled(1);

    StorageSeq seq;
    written.Store(&seq);
    auto back = ThroughBytes(seq);
    FollowUp read;
    read.Load(back.get());

    // Uses EXPECT throughout, so one run reports all the fields that differ and not just the
    // first.
    auto same = [](const FollowUp::Entry& a, const FollowUp::Entry& b) {
        EXPECT_TRUE(a.delay.Equals(b.delay));
        EXPECT_EQ(a.delay.GetSpecified(), b.delay.GetSpecified());
        EXPECT_EQ(a.times, b.times);
        EXPECT_EQ(a.enabled, b.enabled);
        EXPECT_EQ(a.repeat, b.repeat);
    };
    same(read.LateCompletion(), written.LateCompletion());
    same(read.LateResponse(), written.LateResponse());
    same(read.CustomerResponse(), written.CustomerResponse());
    EXPECT_TRUE(read.ReminderDelay().Equals(written.ReminderDelay()));
    EXPECT_EQ(read.GetReminderEnabled(), 1);

    // The copy holds the same settings.
    FollowUp copy(written);
    same(copy.CustomerResponse(), written.CustomerResponse());
}

TEST(FollowUp, AnOlderRecordKeepsTheDefaultsOfTheLaterTags) {
    // Only the tags 4400 to 4435, as the first files held them.
    StorageSeq seq;
    CycleTime delay = T(2, 0, 0);
    seq.PutObject(&delay, 4400);
    seq.PutShort(3, 4405);
    seq.PutShort(1, 4410);
    seq.PutObject(&delay, 4415);
    seq.PutShort(4, 4420);
    // Minus one is 0xFFFF in sixteen bits; a reader that widened it without the sign would return
    // 65535.
    seq.PutShort(-1, 4425);
    seq.PutObject(&delay, 4430);
    seq.PutShort(1, 4435);

    FollowUp read;
    read.Load(&seq);
    EXPECT_EQ(read.LateCompletion().times, 3);
    EXPECT_EQ(read.LateCompletion().enabled, 1);
    EXPECT_EQ(read.LateCompletion().repeat, FollowUp::kOnce);
    EXPECT_EQ(read.LateResponse().repeat, FollowUp::kOnce);
    // A switch is sign-extended from its 16 bits.
    EXPECT_EQ(read.LateResponse().enabled, -1);
    // No item from 4450 on is in the record, so these are the values the constructor set: two
    // times, switched off, once, with no delay.
    EXPECT_EQ(read.CustomerResponse().times, 2);
    EXPECT_EQ(read.CustomerResponse().enabled, 0);
    EXPECT_EQ(read.CustomerResponse().repeat, FollowUp::kOnce);
    EXPECT_TRUE(read.CustomerResponse().delay.IsZero());
    EXPECT_EQ(read.GetReminderEnabled(), 1);
    EXPECT_TRUE(read.ReminderDelay().Equals(T(2, 0, 0)));
}

TEST(FollowUp, ARhythmReplacesOnlyTheLowHalfOfItsField) {
    FollowUp read;
    // The upper half is 1 and the lower half 4. Loading the daily rhythm, which is 1, overwrites
    // the 4 and leaves 0x00010001; assigning the whole field would lose the upper half.
    read.LateCompletion().repeat = 0x00010004;
    StorageSeq seq;
    // A record with a single item is enough, since Load leaves a field alone when its tag is
    // absent.
    seq.PutShort(FollowUp::kDaily, 4440);
    read.Load(&seq);
    EXPECT_EQ(read.LateCompletion().repeat, 0x00010001);
}

}  // namespace
