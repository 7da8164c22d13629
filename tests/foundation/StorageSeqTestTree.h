/*
 * Builds a fixed storage tree and checks two trees against each other, so a test can write the
 * tree out, read it back and see what changed. BuildEveryTypeTree fills the root and three levels
 * below it through FillEveryType, with a different salt for each. ExpectSameTree walks both trees
 * by index and recurses into nested sequences, so item order matters as well as content.
 */
#pragma once
// A tree with every item type nested three deep, and a deep comparison of
// two trees, shared by the tests of the three stream forms.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "foundation/StorageSeq.h"
#include "foundation/VContainer.h"

namespace seqtest {

// A path in the temporary folder that no other test process uses.
inline std::filesystem::path TempPath(const std::string& name) {
    // Within one process the same name gives the same path, so tests that must not share a file
    // need different names.
    return std::filesystem::temp_directory_path() /
           ("quarvin_" + std::to_string(::getpid()) + "_" + name);
}

inline std::string Bytes(std::initializer_list<int> bytes) {
    std::string out;
    for (int b : bytes) out += static_cast<char>(b);
    return out;
}

// Adds one item of every type, with values at the edges of what the text
// form must keep exact.
inline void FillEveryType(StorageSeq& seq, int salt) {
    seq.PutChar('q', 1);
    seq.PutChar('\n', 2);
    seq.PutChar('\0', 3);
    seq.PutChar('\'', 4);
    seq.PutChar(static_cast<char>(0xE9), 5);
    seq.PutShort(-32768, 10);
    // The salt makes the levels differ here, in the long and in the binary block, so a mixed-up
    // level shows as a wrong value.
    seq.PutShort(784 + salt, 11);
    seq.PutLong(std::numeric_limits<int32_t>::min(), 20);
    seq.PutLong(70000 * (salt + 1), 21);
    seq.PutFloat(0.1f, 30);
    seq.PutFloat(-3.9f, 31);
    seq.PutFloat(std::numeric_limits<float>::denorm_min(), 32);
    seq.PutDouble(3.14159265, 40);
    // Equal to 0.0 under ==, so only the bitwise comparison notices a lost sign.
    seq.PutDouble(-0.0, 41);
    seq.PutDouble(1e300, 42);
    seq.PutDouble(0.1 + 0.2, 43);
    seq.PutText("", 50);
    seq.PutText("ZTSKEL", 51);
    seq.PutText("  leading blanks", 52);
    seq.PutText("= starts with an equals sign", 53);
    seq.PutText("two\nlines without a final break", 54);
    seq.PutText("Sub Main\r\n  x = 1\r\nEnd Sub\r\n", 55);
    seq.PutText("ends in a carriage return\r", 56);
    seq.PutText("trailing blanks   ", 57);
    seq.PutText("\n", 58);
    // 5004 characters; the marker at the end shows whether a long text was cut.
    seq.PutString(VString(std::string(5000, 'x').append("|end").c_str()), 59);
    VContainer empty(0, 1);
    seq.PutBinary(empty, 60);
    VContainer block(0, 1);
    for (int i = 0; i < 40; ++i) {
        // Wraps at 256: with salt 0, i = 7 gives 259, stored as 3.
        uint8_t b = static_cast<uint8_t>(i * 37 + salt);
        block.Set(i, &b);
    }
    seq.PutBinary(block, 61);
}

// Root 1302 > A (4100) > B (4200) > C (4300), each level with every type,
// and a second nested sequence beside A.
inline StorageSeq* BuildEveryTypeTree() {
    // The caller owns the returned root and must delete it.
    auto* root = new StorageSeq();
    root->SetId(1302);
    FillEveryType(*root, 0);
    StorageSeq* a = root->NewSequence();
    FillEveryType(*a, 1);
    StorageSeq* b = a->NewSequence();
    FillEveryType(*b, 2);
    StorageSeq* c = b->NewSequence();
    FillEveryType(*c, 3);
    // Attached from the innermost outward, so each level is complete before its parent takes it.
    b->PutSeq(c, 4300);
    a->PutSeq(b, 4200);
    root->PutSeq(a, 4100);
    StorageSeq* side = root->NewSequence();
    side->PutLong(5, 1);
    root->PutSeq(side, 4101);
    root->PutSeq(root->NewSequence(), 4102);  // empty
    // Shows that a reader returns to the root level once the nested sequences have closed.
    root->PutText("after the nested ones", 70);
    return root;
}

inline bool SameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}
inline bool SameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline void ExpectSameTree(StorageSeq& expected, StorageSeq& actual, const std::string& where) {
    ASSERT_EQ(expected.GetId(), actual.GetId()) << where;
    // Must hold before the loop, which uses the expected count to index both trees.
    ASSERT_EQ(expected.GetCount(), actual.GetCount()) << where;
    for (int32_t i = 0; i < expected.GetCount(); ++i) {
        SeqItem* e = expected.ItemAt(i);
        SeqItem* a = actual.ItemAt(i);
        const std::string at =
            where + " item " + std::to_string(i) + " tag " + std::to_string(e->GetTag());
        // A fatal check, because the getters and the cast below rely on both items having the same
        // type.
        ASSERT_EQ(e->GetType(), a->GetType()) << at;
        EXPECT_EQ(e->GetTag(), a->GetTag()) << at;
        EXPECT_EQ(e->GetLength(), a->GetLength()) << at;
        switch (e->GetType()) {
            case SeqItem::kFloat:
                EXPECT_TRUE(SameBits(e->GetFloat(), a->GetFloat())) << at;
                break;
            case SeqItem::kDouble:
                EXPECT_TRUE(SameBits(e->GetDouble(), a->GetDouble())) << at;
                break;
            case SeqItem::kString:
            case SeqItem::kBinary:
                EXPECT_EQ(std::string(e->GetString() ? e->GetString() : "", e->GetLength()),
                          std::string(a->GetString() ? a->GetString() : "", a->GetLength()))
                    << at;
                break;
            case SeqItem::kSequence: {
                StorageSeq* en = static_cast<LongItem*>(e)->GetSequence();
                StorageSeq* an = static_cast<LongItem*>(a)->GetSequence();
                ASSERT_NE(en, nullptr) << at;
                ASSERT_NE(an, nullptr) << at;
                // The path grows with depth, as in "text item 28 tag 4100 > item 0 tag 1". A fatal
                // failure inside ends only that nested call; this loop carries on.
                ExpectSameTree(*en, *an, at + " >");
                break;
            }
            default:
                EXPECT_EQ(e->GetLong(), a->GetLong()) << at;
                break;
        }
    }
}

}  // namespace seqtest
