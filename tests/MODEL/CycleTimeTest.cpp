// Durations: the arithmetic at a working-day length, comparisons, the text
// form and the record with the carry of older files.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/CycleTime.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VString.h"
#include "tests/support/StoreHelpers.h"

namespace {

// Set takes the parts as they are, with no carry between them, so T(0, 9, 70) holds 9 hours and 70
// minutes and can stand for an unnormalised duration from a file.
CycleTime T(uint16_t d, uint16_t h, uint16_t m) {
    CycleTime t;
    t.Set(d, h, m);
    return t;
}

// Joins the raw parts, so a carry that was missed shows up as text: 0:8:10 differs from 1:0:10.
// The specified flag is not in the text and has to be checked apart.
std::string S(const CycleTime& t) {
    return std::to_string(t.GetDays()) + ":" + std::to_string(t.GetHours()) + ":" +
           std::to_string(t.GetMinutes());
}

TEST(CycleTime, ArithmeticAtEightHourDays) {
    const uint16_t L = 8;
    struct Case {
        const char* op;
        CycleTime a;
        CycleTime b;
        int32_t n;
        const char* expected;
    };
    // The results can be traced in minutes at 480 a day. 1:5:40 is 820 minutes; three times that
    // is 2460, five days of 480 and 60 left, so 5:1:0. 2:3:10 less 1:5:20 is 1150 - 800 = 350
    // minutes, 0:5:50. Factors and divisors of zero or below give zero.
    const std::vector<Case> cases = {
        {"+", T(0, 7, 50), T(0, 0, 20), 0, "1:0:10"},
        {"+", T(0, 5, 0), T(0, 5, 0), 0, "1:2:0"},
        {"+", T(1, 7, 59), T(2, 7, 59), 0, "4:7:58"},
        // Unnormalised operands from a file come out normalised.
        {"+", T(0, 9, 70), T(0, 0, 0), 0, "1:2:10"},
        {"-", T(1, 0, 0), T(0, 0, 30), 0, "0:7:30"},
        {"-", T(2, 3, 10), T(1, 5, 20), 0, "0:5:50"},
        {"-", T(3, 2, 1), T(3, 2, 1), 0, "0:0:0"},
        // A longer other stops at zero, also where a borrow at day 0 would
        // otherwise have been lost and given a positive result.
        {"-", T(0, 0, 10), T(0, 0, 30), 0, "0:0:0"},
        {"-", T(0, 2, 0), T(0, 5, 0), 0, "0:0:0"},
        {"-", T(1, 0, 0), T(2, 0, 0), 0, "0:0:0"},
        {"*", T(1, 5, 40), {}, 3, "5:1:0"},
        {"*", T(0, 0, 45), {}, 4, "0:3:0"},
        {"*", T(2, 1, 1), {}, 0, "0:0:0"},
        {"*", T(2, 1, 1), {}, -2, "0:0:0"},
        {"/", T(3, 0, 0), {}, 2, "1:4:0"},
        {"/", T(0, 1, 0), {}, 4, "0:0:15"},
        {"/", T(1, 1, 1), {}, 1, "1:1:1"},
        {"/", T(5, 3, 20), {}, 0, "0:0:0"},
        {"/", T(5, 3, 20), {}, -1, "0:0:0"},
    };
    for (const Case& c : cases) {
        CycleTime r;
        // The first character of op picks the operation; "/" falls to the default. Add and
        // Subtract read b, while Multiply and Divide read n; the operand not used is left as {} or
        // 0 in the table.
        switch (c.op[0]) {
            case '+':
                r = c.a.Add(c.b, L);
                break;
            case '-':
                r = c.a.Subtract(c.b, L);
                break;
            case '*':
                r = c.a.Multiply(c.n, L);
                break;
            default:
                r = c.a.Divide(c.n, L);
                break;
        }
        EXPECT_EQ(S(r), c.expected) << S(c.a) << " " << c.op << " " << S(c.b) << " n=" << c.n;
    }
}

TEST(CycleTime, TheLengthHandedInDecidesTheCarry) {
    // The same sum in a process of 8-hour days and one of 10-hour days.
    EXPECT_EQ(S(T(0, 6, 0).Add(T(0, 3, 0), 8)), "1:1:0");
    EXPECT_EQ(S(T(0, 6, 0).Add(T(0, 3, 0), 10)), "0:9:0");
    EXPECT_EQ(T(1, 2, 3).InMinutes(8), 8 * 60 + 2 * 60 + 3);
    EXPECT_EQ(T(1, 2, 3).InMinutes(10), 10 * 60 + 2 * 60 + 3);

    AppOptions& options = GetAppOptions();
    // The options object is shared by the whole test program, so the value is put back at the end.
    // The checks between are EXPECT, which go on after a failure, so the restoring line is still
    // reached.
    const int16_t saved = options.HoursPerDay;
    options.HoursPerDay = 6;
    EXPECT_EQ(CycleTime::HoursPerDay(0), 6);  // a process without a length of its own
    EXPECT_EQ(CycleTime::HoursPerDay(9), 9);
    options.HoursPerDay = 0;
    EXPECT_EQ(CycleTime::HoursPerDay(0), 1);  // never a division by zero
    options.HoursPerDay = saved;
}

TEST(CycleTime, ResultsAreComputedCopiesKeepTheFlag) {
    CycleTime a = T(1, 0, 0);
    a.SetSpecified(1);
    // Each of the four operations returns an unflagged result although a is flagged; copying a
    // carries the flag along. A change that built results by copying the left operand would fail
    // here.
    EXPECT_EQ(a.Add(T(0, 1, 0), 8).GetSpecified(), 0);
    EXPECT_EQ(a.Subtract(T(0, 1, 0), 8).GetSpecified(), 0);
    EXPECT_EQ(a.Multiply(2, 8).GetSpecified(), 0);
    EXPECT_EQ(a.Divide(2, 8).GetSpecified(), 0);
    EXPECT_EQ(CycleTime(a).GetSpecified(), 1);
    CycleTime b = T(4, 4, 4);
    b.Set(1, 1, 1);  // Set leaves the flag alone
    b.SetSpecified(1);
    b.Set(2, 2, 2);
    EXPECT_EQ(b.GetSpecified(), 1);
    b.Clear();
    EXPECT_TRUE(b.IsZero());
    EXPECT_EQ(b.GetSpecified(), 0);
}

TEST(CycleTime, ComparisonsAndMax) {
    // As stored, without normalising: 9 hours count as shorter than a day.
    EXPECT_TRUE(T(0, 9, 0).IsLessThan(T(1, 0, 0)));
    EXPECT_TRUE(T(1, 0, 1).IsGreaterThan(T(1, 0, 0)));
    EXPECT_FALSE(T(1, 0, 0).IsGreaterThan(T(1, 0, 0)));
    EXPECT_FALSE(T(1, 0, 0).IsLessThan(T(1, 0, 0)));

    CycleTime computed = T(2, 1, 0);
    CycleTime specified = T(2, 1, 0);
    specified.SetSpecified(1);
    EXPECT_TRUE(computed.Equals(specified));
    // Same parts but two objects: IsEqual takes a pointer and answers for identity, so code that
    // wants to compare durations has to call Equals, which also passes over the flag.
    EXPECT_FALSE(computed.IsEqual(&specified));                        // the object root's identity
    EXPECT_EQ(CycleTime::Max(computed, specified).GetSpecified(), 1);  // equal: the second
    EXPECT_EQ(CycleTime::Max(specified, computed).GetSpecified(), 0);
    EXPECT_EQ(S(CycleTime::Max(T(0, 1, 0), T(0, 0, 59))), "0:1:0");
}

TEST(CycleTime, TextFormAndDays) {
    VString text("old");
    T(0, 0, 0).Format(text);
    EXPECT_EQ(text.Str(), "0:0:0");
    T(2, 3, 5).Format(text);
    EXPECT_EQ(text.Str(), "2:3:5");
    T(65535, 100, 61).Format(text);
    EXPECT_EQ(text.Str(), "65535:100:61");
    // InDays counts calendar days of 24 hours, not working days: 1:4:0 gives about 1.167, where an
    // 8-hour day would give 1.5.
    EXPECT_NEAR(T(1, 4, 0).InDays(), 1.0 + 4.0 / 24.0, 1e-12);
}

TEST(CycleTime, RecordItemsAndRoundTrip) {
    CycleTime t = T(3, 7, 59);
    t.SetSpecified(1);
    StorageSeq seq;
    t.Store(&seq);
    ASSERT_EQ(seq.GetCount(), 4);
    const int32_t tags[] = {3800, 3805, 3810, 3815};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(seq.ItemAt(i)->GetTag(), tags[i]);
        EXPECT_EQ(seq.ItemAt(i)->GetType(), SeqItem::kShort);
    }
    CycleTime back;
    back.Load(&seq, 8);
    EXPECT_EQ(S(back), "3:7:59");
    EXPECT_EQ(back.GetSpecified(), 1);
}

TEST(CycleTime, LoadingRecordsOfEveryVersion) {
    // The loop changes StorageSeq::LoadVersion, which is static; a value left behind would alter
    // how later tests load their records.
    LoadVersionScope guard;
    struct Case {
        int16_t version;
        std::vector<std::pair<int32_t, int16_t>> items;
        const char* expected;
        int32_t specified;
    };
    // Below version 0x300 hours above the day length are carried: 20 hours at 8 give 2 days and 4
    // hours, and 1 day 9 hours gives 2:1, while exactly 8 stay. Without item 3815 the flag follows
    // the value, 1 for a non-zero duration and 0 for zero; a stored value such as 7 is read as 1.
    const std::vector<Case> cases = {
        {0x2FF, {{3800, 0}, {3805, 20}}, "2:4:0", 1},
        {0x2FF, {{3800, 1}, {3805, 8}}, "1:8:0", 1},  // equal to the length: kept
        {0x2FF, {{3800, 1}, {3805, 9}, {3810, 5}}, "2:1:5", 1},
        {0x300, {{3805, 20}}, "0:20:0", 1},  // current files are not carried
        {0x310, {{3805, 4}}, "0:4:0", 1},
        {0x310, {{3805, 4}, {3815, 0}}, "0:4:0", 0},
        {0x310, {{3805, 4}, {3815, 7}}, "0:4:0", 1},
        {0x310, {{3815, 1}}, "0:0:0", 1},
        {0x310, {}, "0:0:0", 0},
        // Stored as unsigned 16-bit parts.
        {0x310, {{3800, -1}, {3810, 70}}, "65535:0:70", 1},
    };
    for (const Case& c : cases) {
        StorageSeq::LoadVersion = c.version;
        StorageSeq seq;
        for (auto [tag, value] : c.items) seq.PutShort(value, tag);
        CycleTime t;
        t.Load(&seq, 8);
        EXPECT_EQ(S(t), c.expected) << "version " << c.version;
        EXPECT_EQ(t.GetSpecified(), c.specified) << c.expected;
    }
    // An absent part keeps what the object held.
    StorageSeq::LoadVersion = StorageSeq::kCurrentVersion;
    StorageSeq seq;
    seq.PutShort(2, 3810);
    // Filled before loading so that the parts without an item can be told from parts reset to
    // zero: days and hours stay 5 and 6, and item 3810 turns minutes 7 into 2.
    CycleTime t = T(5, 6, 7);
    t.Load(&seq, 8);
    EXPECT_EQ(S(t), "5:6:2");
}

TEST(WfCycleTime, FourNestedPhasesAndThePhase4Answer) {
    WfCycleTime phases;
    CycleTime p1 = T(1, 0, 0), p2 = T(0, 2, 0), p3 = T(0, 0, 3), p4 = T(4, 4, 4);
    p3.SetSpecified(1);
    phases.Set(p1, p2, p3, p4);
    EXPECT_FALSE(phases.IsZero());

    StorageSeq seq;
    phases.Store(&seq);
    ASSERT_EQ(seq.GetCount(), 4);
    const int32_t tags[] = {4500, 4505, 4510, 4515};
    for (int32_t i = 0; i < 4; ++i) {
        SeqItem* item = seq.ItemAt(i);
        EXPECT_EQ(item->GetTag(), tags[i]);
        EXPECT_EQ(item->GetType(), SeqItem::kSequence);
        ASSERT_NE(seq.GetSeq(tags[i]), nullptr);
        EXPECT_EQ(seq.GetSeq(tags[i])->GetId(), tags[i]);
    }

    WfCycleTime back;
    EXPECT_EQ(back.Load(&seq, 8), 1);
    CycleTime b1, b2, b3, b4;
    back.Get(b1, b2, b3, b4);
    EXPECT_EQ(S(b1) + " " + S(b2) + " " + S(b3) + " " + S(b4), "1:0:0 0:2:0 0:0:3 4:4:4");
    EXPECT_EQ(b3.GetSpecified(), 1);
    EXPECT_EQ(b2.GetSpecified(), 0);  // the stored flag wins over a non-zero value

    // Without phase 4 the load says so, and a missing phase stays as it was.
    StorageSeq partial;
    StorageSeq* one = partial.NewSequence();
    T(0, 1, 0).Store(one);
    partial.PutSeq(one, 4500);
    WfCycleTime kept;
    kept.Set(T(9, 0, 0), T(9, 0, 0), T(9, 0, 0), T(9, 0, 0));
    // The answer tells whether phase 4 was there. 0 does not mean that nothing was read: phase 1
    // has been replaced all the same.
    EXPECT_EQ(kept.Load(&partial, 8), 0);
    EXPECT_EQ(S(*kept.GetPhase(1)), "0:1:0");
    EXPECT_EQ(S(*kept.GetPhase(4)), "9:0:0");
    // Phases are numbered from 1 to 4, and a number past the last gives null.
    EXPECT_EQ(kept.GetPhase(5), nullptr);
    EXPECT_TRUE(WfCycleTime().IsZero());
}

}  // namespace
