/*
 * Checks the single items of a storage sequence: how they convert numbers, which bytes they store,
 * and how they take damaged or unusual input. Items are written to a byte string through a write
 * cursor and read back through a read cursor or an open file, and the position afterwards shows
 * how much was consumed. The stored form is little-endian: a 2-byte type, a 4-byte tag, a 4-byte
 * length, then the data. The last test works on whole StorageSeq trees and compares their bytes
 * after items have been freed and made again, also across threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>

#include "StorageSeqTestTree.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "platform/File.h"

namespace {

using seqtest::Bytes;

// Sizes the buffer by ItemSize and expects WriteMem to fill it exactly, so each use also checks
// that the two agree.
std::string Stored(const SeqItem& item) {
    std::string out(item.ItemSize(), '\0');
    SeqWriteCursor cursor{reinterpret_cast<uint8_t*>(out.data()), out.size(), 0};
    EXPECT_EQ(item.WriteMem(cursor), 1);
    EXPECT_EQ(cursor.pos, out.size());
    return out;
}

// The cursor only points into the string, which must therefore be a named object that outlives it
// and stays unchanged while it is read.
SeqReadCursor CursorOn(const std::string& bytes, bool extension = false) {
    return SeqReadCursor{reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0,
                         extension};
}

TEST(SeqItem, ConversionTable) {
    // Every getter's answer is widened to double, which holds each 32-bit integer and float
    // exactly, so one comparison serves all rows.
    struct Case {
        const char* what;
        std::function<double()> got;
        double expected;
    };
    CharItem charFF(SeqItem::kChar, 1, static_cast<char>(0xFF), nullptr);
    FloatItem floatNeg(SeqItem::kFloat, 1, -3.9f, nullptr);
    DoubleItem double70000(SeqItem::kDouble, 1, 70000.0, nullptr);
    IntItem int1234(SeqItem::kShort, 1, 0x1234, nullptr);
    IntItem intNeg(SeqItem::kShort, 1, -2, nullptr);
    LongItem long70000(SeqItem::kLong, 1, 70000, nullptr);
    DoubleItem huge(SeqItem::kDouble, 1, 1e10, nullptr);
    DoubleItem notANumber(SeqItem::kDouble, 1, std::nan(""), nullptr);
    // Integers narrow by keeping the low bits: 70000 is 0x11170, whose low 16 bits 0x1170 are
    // 4464. Fractions are cut towards zero, and 1e10 less twice 2^32 leaves 1410065408.
    const Case cases[] = {
        {"char 0xFF as long", [&] { return charFF.GetLong(); }, -1},
        {"char 0xFF as double", [&] { return charFF.GetDouble(); }, -1.0},
        {"char 0xFF as short", [&] { return charFF.GetShort(); }, -1},
        {"float -3.9 as long", [&] { return floatNeg.GetLong(); }, -3},
        {"float -3.9 as char", [&] { return floatNeg.GetChar(); }, -3},
        {"double 70000 as short (low 16 bits)", [&] { return double70000.GetShort(); }, 4464},
        {"short 0x1234 as char (low 8 bits)", [&] { return int1234.GetChar(); }, 0x34},
        {"short -2 as long", [&] { return intNeg.GetLong(); }, -2},
        {"long 70000 as short", [&] { return long70000.GetShort(); }, 4464},
        {"long 70000 as char", [&] { return long70000.GetChar(); },
         static_cast<int8_t>(70000 & 0xFF)},
        {"double 1e10 as long (low 32 bits)", [&] { return huge.GetLong(); }, 1410065408},
        {"double NaN as long", [&] { return notANumber.GetLong(); }, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got(), c.expected) << c.what;

    // Setters narrow the same way.
    CharItem ch;
    // The low byte of 0x1FF is 0xFF, which reads as -1 because chars count as signed.
    ch.SetLong(0x1FF);
    EXPECT_EQ(ch.GetChar(), -1);
    ch.SetDouble(-3.9);
    EXPECT_EQ(ch.GetLong(), -3);
    ch.SetDouble(300.7);  // 300 = 0x12C: low byte 0x2C
    EXPECT_EQ(ch.GetLong(), 0x2C);
    IntItem sh;
    sh.SetLong(70000);
    EXPECT_EQ(sh.GetShort(), 4464);
    sh.SetChar(static_cast<char>(0xFF));  // sign-extended
    EXPECT_EQ(sh.GetShort(), -1);
    // A float of this size is a multiple of 2^43, so the low 16 bits are zero.
    sh.SetFloat(-1e20f);  // far outside the range: the integer's low bits, no fault
    EXPECT_EQ(sh.GetShort(), 0);
    LongItem lg;
    lg.SetShort(-5);
    EXPECT_EQ(lg.GetLong(), -5);
    lg.SetDouble(-2.5);
    EXPECT_EQ(lg.GetLong(), -2);
    FloatItem fl;
    fl.SetDouble(0.1);
    EXPECT_EQ(fl.GetFloat(), 0.1f);
    // 16777217 is 2^24 + 1, one bit more than a float's significand holds, and it rounds to the
    // even neighbour.
    fl.SetLong(16777217);  // not exact in a float
    EXPECT_EQ(fl.GetFloat(), 16777216.0f);
    DoubleItem db;
    db.SetFloat(0.1f);
    // Widening keeps the float's rounding error, so the expected value is the widened 0.1f and not
    // 0.1.
    EXPECT_EQ(db.GetDouble(), static_cast<double>(0.1f));

    // Texts and bytes answer no numbers and take none.
    StrItem text(SeqItem::kString, 1, "123", nullptr);
    // The text is neither replaced by the number nor parsed as one: "123" still answers 0.
    text.SetLong(5);
    EXPECT_EQ(text.GetLong(), 0);
    EXPECT_EQ(text.GetDouble(), 0.0);
    EXPECT_STREQ(text.GetString(), "123");
    EXPECT_EQ(long70000.GetString(), nullptr);
    text.SetString("abcdef");
    EXPECT_EQ(text.GetLength(), 6u);
}

TEST(SeqItem, StoredFormsAreByteExact) {
    EXPECT_EQ(Stored(StrItem(SeqItem::kString, 7, "abc", nullptr)),
              Bytes({0xED, 0x03, 7, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(Stored(StrItem(SeqItem::kString, 7, "", nullptr)),
              Bytes({0xED, 0x03, 7, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Stored(BinItem(SeqItem::kBinary, -1, VContainer(0, 1), nullptr)),
              Bytes({0xEF, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
    EXPECT_EQ(Stored(CharItem(SeqItem::kChar, 1, 'A', nullptr)),
              Bytes({0xE8, 0x03, 1, 0, 0, 0, 1, 0, 0, 0, 'A'}));
    EXPECT_EQ(Stored(IntItem(SeqItem::kShort, 32000, 784, nullptr)),
              Bytes({0xE9, 0x03, 0x00, 0x7D, 0, 0, 2, 0, 0, 0, 0x10, 0x03}));
    EXPECT_EQ(Stored(LongItem(SeqItem::kLong, 2, -2, nullptr)),
              Bytes({0xEA, 0x03, 2, 0, 0, 0, 4, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Stored(DoubleItem(SeqItem::kDouble, 3, 1.0, nullptr)),
              Bytes({0xEC, 0x03, 3, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
    EXPECT_EQ(Stored(FloatItem(SeqItem::kFloat, 3, 1.0f, nullptr)),
              Bytes({0xEB, 0x03, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0x80, 0x3F}));

    // Read back: the empty text, the empty block.
    std::string emptyText = Stored(StrItem(SeqItem::kString, 7, "", nullptr));
    SeqReadCursor cursor = CursorOn(emptyText);
    // Constructing from a cursor reads the item at once and moves the cursor past it; an empty
    // text takes just the 10 header bytes.
    StrItem readText(cursor, nullptr);
    EXPECT_STREQ(readText.GetString(), "");
    EXPECT_EQ(cursor.pos, 10u);
    std::string emptyBlock = Stored(BinItem(SeqItem::kBinary, 9, VContainer(0, 1), nullptr));
    cursor = CursorOn(emptyBlock);
    BinItem readBlock(cursor, nullptr);
    EXPECT_EQ(readBlock.GetLength(), 0u);
    EXPECT_EQ(readBlock.GetBlock().GetCount(), 0);
    EXPECT_EQ(readBlock.GetTag(), 9);
}

TEST(SeqItem, ExtensionBytesAreSkippedOnRead) {
    // Type word 0x83EA: bit 15 and 1002; tag 77; two extension bytes; length 4.
    const std::string bytes =
        Bytes({0xEA, 0x83, 77, 0, 0, 0, 2, 0xAA, 0xBB, 4, 0, 0, 0, 0x78, 0x56, 0x34, 0x12});
    // The flag tells the reader that a count byte and that many extra bytes may stand between tag
    // and length. GetType then answers 1002, without bit 15.
    SeqReadCursor cursor = CursorOn(bytes, true);
    LongItem item(cursor, nullptr);
    EXPECT_EQ(item.GetType(), SeqItem::kLong);
    EXPECT_EQ(item.GetTag(), 77);
    EXPECT_EQ(item.GetLong(), 0x12345678);
    EXPECT_EQ(cursor.pos, bytes.size());

    // The same through an open file.
    const auto path = seqtest::TempPath("seqitem_ext.bin");
    // The temporary stream is closed when this statement ends, so the file is complete before it
    // is opened for reading.
    std::ofstream(path, std::ios::binary) << bytes;
    pf::BinaryFile file;
    ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::ReadShared));
    LongItem fromFile(file, nullptr);
    EXPECT_EQ(fromFile.GetType(), SeqItem::kLong);
    EXPECT_EQ(fromFile.GetTag(), 77);
    EXPECT_EQ(fromFile.GetLong(), 0x12345678);
    EXPECT_EQ(file.Tell(), static_cast<int64_t>(bytes.size()));
    file.Close();
    std::filesystem::remove(path);
}

TEST(SeqItem, ShortOrOversizedInputFailsWithoutReadingPastIt) {
    const std::string whole = Stored(StrItem(SeqItem::kString, 5, "hello", nullptr));
    // Tries each cut from 0 to 14 of the 15 bytes, inside the header as well as the text. A failed
    // read must leave the cursor where it was.
    for (size_t n = 0; n < whole.size(); ++n) {
        const std::string cut = whole.substr(0, n);
        SeqReadCursor cursor = CursorOn(cut);
        StrItem item;
        EXPECT_EQ(item.ReadMem(cursor), -1) << n;
        EXPECT_EQ(cursor.pos, 0u) << n;
    }
    // A length far beyond the bytes there are: refused before anything is sized.
    const std::string lying = Bytes({0xEF, 0x03, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
    SeqReadCursor cursor = CursorOn(lying);
    BinItem block;
    EXPECT_EQ(block.ReadMem(cursor), -1);

    const auto path = seqtest::TempPath("seqitem_short.bin");
    std::ofstream(path, std::ios::binary) << lying;
    pf::BinaryFile file;
    ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::ReadShared));
    BinItem fromFile;
    EXPECT_EQ(fromFile.ReadFile(file), -1);
    file.Close();
    std::filesystem::remove(path);

    // Writing into too little room fails too.
    std::string room(12, '\0');
    // The item needs 15 bytes: its 10-byte header would fit into these 12, its five letters would
    // not.
    SeqWriteCursor out{reinterpret_cast<uint8_t*>(room.data()), room.size(), 0};
    EXPECT_EQ(StrItem(SeqItem::kString, 5, "hello", nullptr).WriteMem(out), -1);
}

TEST(SeqItem, FixedWidthItemsNeverTakeMoreThanTheirWidth) {
    // A long stored with 2 bytes reads them and counts the rest as zero; one
    // stored with 6 bytes reads 4 and passes over the others.
    const std::string narrow = Bytes({0xEA, 0x03, 1, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12});
    SeqReadCursor cursor = CursorOn(narrow);
    LongItem a(cursor, nullptr);
    EXPECT_EQ(a.GetLong(), 0x1234);
    // GetLength answers the width of a long, not the stored 2, while the cursor moves by the
    // stored length. Otherwise the next item would be read from the wrong place.
    EXPECT_EQ(a.GetLength(), 4u);
    EXPECT_EQ(cursor.pos, narrow.size());
    const std::string wide = Bytes({0xEA, 0x03, 1, 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 0, 9, 9});
    cursor = CursorOn(wide);
    LongItem b(cursor, nullptr);
    EXPECT_EQ(b.GetLong(), 1);
    EXPECT_EQ(cursor.pos, wide.size());
}

TEST(SeqItem, TextReadBackEndsAtAZeroByte) {
    // The stored length is 4, so the cursor passes the zero and the 'c' although the text ends
    // after "ab".
    const std::string bytes = Bytes({0xED, 0x03, 1, 0, 0, 0, 4, 0, 0, 0, 'a', 'b', 0, 'c'});
    SeqReadCursor cursor = CursorOn(bytes);
    StrItem item(cursor, nullptr);
    EXPECT_STREQ(item.GetString(), "ab");
    EXPECT_EQ(item.GetLength(), 2u);
    EXPECT_EQ(cursor.pos, bytes.size());
}

}  // namespace

// Freed items' room is made again for the next items (per thread and per
// size): items of every size made, freed and made again in a mixed order,
// and trees made on one thread and freed on another, still hold their own
// values: the same bytes as a tree that was never mixed.
TEST(SeqItem, ItemsMadeInTheRoomOfFreedOnesKeepTheirOwnValues) {
    // Fills a sequence with six kinds of item in turn, the texts varying in length and sometimes
    // empty. The values depend only on n and salt, so equal arguments must give equal bytes.
    auto build = [](StorageSeq& seq, int32_t n, int32_t salt) {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t tag = i + salt;
            switch (i % 6) {
                case 0:
                    seq.PutChar(static_cast<char>(i), tag);
                    break;
                case 1:
                    seq.PutShort(i * 7 + salt, tag);
                    break;
                case 2:
                    // With 12000 items the product stays near 1.2 billion, within an int32_t.
                    seq.PutLong(i * 100003 + salt, tag);
                    break;
                case 3:
                    seq.PutDouble(i * 0.5 + salt, tag);
                    break;
                case 4:
                    seq.PutCString(std::string(static_cast<size_t>(i % 40), 'a' + i % 26), tag);
                    break;
                default: {
                    StorageSeq* nested = seq.NewSequence();
                    nested->PutLong(i, 1);
                    nested->PutFloat(static_cast<float>(i), 2);
                    seq.PutSeq(nested, tag);
                }
            }
        }
    };
    auto bytesOf = [](StorageSeq& seq) {
        std::string out;
        EXPECT_GT(seq.WriteBytes(out), 0);
        return out;
    };
    constexpr int32_t kItems = 12000;  // beyond what is kept of one size
    StorageSeq reference;
    build(reference, kItems, 0);
    // Taken before the rounds below start freeing items, as the measure for all later trees.
    const std::string expected = bytesOf(reference);

    auto first = std::make_unique<StorageSeq>();
    build(*first, kItems, 0);
    // Room freed in one order, made again in another, beside live items.
    for (int32_t round = 0; round < 3; ++round) {
        auto churn = std::make_unique<StorageSeq>();
        build(*churn, kItems, 5 + round);
        // Going down from the end keeps the indexes still to be visited valid, since a removal
        // shifts only the items behind it. Every second item goes, so the freed places lie between
        // live ones.
        for (int32_t i = churn->GetCount() - 1; i >= 0; i -= 2) churn->RemoveItemAt(i);
        build(*churn, kItems / 2, 9);
    }
    // This tree stayed alive through all the rounds; a place handed out twice would show as
    // changed bytes.
    EXPECT_EQ(bytesOf(*first), expected);

    // A tree made on another thread and freed here, and one made here freed
    // there.
    std::unique_ptr<StorageSeq> made;
    std::thread maker([&] {
        made = std::make_unique<StorageSeq>();
        build(*made, kItems, 0);
    });
    // The join must come before the read of made, which the other thread assigns.
    maker.join();
    EXPECT_EQ(bytesOf(*made), expected);
    // Frees on a new thread the items that this one made; the reset of made below is the opposite
    // case.
    std::thread freer([&] { first.reset(); });
    freer.join();
    made.reset();
    // Built after both kinds of cross-thread freeing, to show that this thread still makes sound
    // items.
    StorageSeq again;
    build(again, kItems, 0);
    EXPECT_EQ(bytesOf(again), expected);
}
