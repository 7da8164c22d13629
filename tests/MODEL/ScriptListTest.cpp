// Script lists: one-byte keys, iteration, and the stored record.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "MODEL/ScriptList.h"
#include "tests/support/StoreHelpers.h"

namespace {

// The list as "code=text" entries in iteration order.
std::string Entries(const ScriptList& list) {
    std::string out;
    ScriptList::Position position = list.GetStartPosition();
    // One-byte codes allow at most 256 entries, so 300 steps are enough for any list, and a walk
    // that never ends fails the comparison instead of hanging the test.
    int guard = 0;
    while (position != 0 && guard++ < 300) {
        uint8_t code = 0;
        VString* text = list.GetNextScript(position, code);
        if (text == nullptr) break;
        if (!out.empty()) out += " ";
        out += std::to_string(code) + "=" + text->Str();
    }
    return out;
}

TEST(ScriptList, CodesAreOneByte) {
    ScriptList list;
    list.SetScript(44, "forty-four");
    ASSERT_NE(list.GetScript(300), nullptr);  // 300 masked to 44
    EXPECT_EQ(list.GetScript(300)->Str(), "forty-four");
    // Setting masks the code as reading does: 300 is 256 + 44, so this replaces the entry under 44
    // and the count stays 1.
    list.SetScript(300, "replaced");
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetScript(44)->Str(), "replaced");
    EXPECT_EQ(list.GetScript(45), nullptr);
}

TEST(ScriptList, SetReplacesInPlaceAndRemoveAnswers) {
    ScriptList list;
    list.SetScript(5, "a");
    VString* stored = list.GetScript(5);
    list.SetScript(5, "b");
    EXPECT_EQ(list.GetScript(5), stored);  // the same text object, assigned
    EXPECT_EQ(stored->Str(), "b");
    list.SetScript(6, "");
    ASSERT_NE(list.GetScript(6), nullptr);  // an empty text is kept until stored
    EXPECT_EQ(list.GetScript(6)->Str(), "");
    // A null text still makes an entry, which is why three entries are counted below.
    list.SetScript(7, nullptr);
    ASSERT_NE(list.GetScript(7), nullptr);

    EXPECT_EQ(list.RemoveScript(99), 0);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list.RemoveScript(6), 1);
    EXPECT_EQ(list.GetScript(6), nullptr);
    list.RemoveAllScripts();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetStartPosition(), 0);
}

TEST(ScriptList, Iteration) {
    ScriptList list;
    EXPECT_EQ(list.GetStartPosition(), 0);
    list.SetScript(200, "z");
    list.SetScript(0, "zero");
    list.SetScript(17, "q");
    list.SetScript(255, "last");
    // The walk goes by code, not by the order of setting. Code 0 is an ordinary key, so the
    // position that names it must differ from the 0 that means the end.
    EXPECT_EQ(Entries(list), "0=zero 17=q 200=z 255=last");

    // A null position answers null and leaves the code alone.
    ScriptList::Position none = 0;
    uint8_t code = 123;
    EXPECT_EQ(list.GetNextScript(none, code), nullptr);
    EXPECT_EQ(code, 123);

    // Removing the entry a position names moves the walk to the next one.
    ScriptList::Position position = list.GetStartPosition();
    // GetNextScript returns the entry the position names and moves the position on, so after this
    // call it names 17, the entry removed next.
    list.GetNextScript(position, code);  // 0
    list.RemoveScript(17);
    VString* text = list.GetNextScript(position, code);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(code, 200);
}

TEST(ScriptList, RecordDropsEmptyTextsAndRoundTrips) {
    ScriptList list;
    list.SetScript(3, "Sub A()\r\nEnd Sub");
    list.SetScript(9, "");
    list.SetScript(255, "x");
    StorageSeq seq;
    list.Store(&seq);
    // Three scripts were set, but the one under 9 is empty and is not written.
    ASSERT_EQ(seq.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        SeqItem* item = seq.ItemAt(i);
        EXPECT_EQ(item->GetTag(), 4513);
        EXPECT_EQ(item->GetType(), SeqItem::kSequence);
    }
    StorageSeq* first = seq.GetSeq(4513);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->GetCount(), 2);
    EXPECT_EQ(first->ItemAt(0)->GetTag(), 4511);
    EXPECT_EQ(first->ItemAt(0)->GetType(), SeqItem::kShort);
    EXPECT_EQ(first->ItemAt(1)->GetTag(), 4512);
    EXPECT_EQ(first->ItemAt(1)->GetType(), SeqItem::kString);

    // Through the stored bytes and back.
    StorageSeq read;
    // An assertion that fails inside the helper only leaves the helper; this wrapper ends the test
    // too, before a half-filled record is loaded.
    ASSERT_NO_FATAL_FAILURE(ThroughBytes(seq, read));
    ScriptList back;
    back.Load(&read);
    EXPECT_EQ(Entries(back), "3=Sub A()\r\nEnd Sub 255=x");

    ScriptList onlyEmpty;
    onlyEmpty.SetScript(1, "");
    StorageSeq nothing;
    onlyEmpty.Store(&nothing);
    EXPECT_EQ(nothing.GetCount(), 0);
    ScriptList loaded;
    loaded.Load(&nothing);
    EXPECT_TRUE(loaded.IsEmpty());
}

TEST(ScriptList, LoadAddsAndReplaces) {
    StorageSeq seq;
    // The code is written as given, without masking, so that a value above 255 reaches Load.
    auto add = [&](int32_t code, const char* text) {
        StorageSeq* nested = seq.NewSequence();
        nested->PutShort(code, 4511);
        nested->PutText(text, 4512);
        seq.PutSeq(nested, 4513);
    };
    add(5, "new five");
    add(0x105, "later five");  // only the low byte counts; the later entry wins
    add(8, "eight");
    seq.PutShort(1, 4513);  // a plain value under the tag is no script

    ScriptList list;
    list.SetScript(5, "old five");
    list.SetScript(2, "two");
    list.Load(&seq);
    // Load does not clear the list first, so 2 stays. Entry 5 goes from "old five" to "new five"
    // and then to "later five", because 0x105 is 256 + 5.
    EXPECT_EQ(Entries(list), "2=two 5=later five 8=eight");
}

}  // namespace
