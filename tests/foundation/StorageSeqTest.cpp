#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "StorageSeqTestTree.h"
#include "foundation/KelFile.h"
#include "foundation/StorageSeq.h"
#include "foundation/VContainer.h"
#include "platform/File.h"
#include "platform/Memory.h"

namespace {

using seqtest::Bytes;

// The map-file root of the worked example: signature, version, file kind and
// one nested sequence.
std::unique_ptr<StorageSeq> ExampleRoot() {
    auto root = std::make_unique<StorageSeq>();
    root->SetId(1302);
    root->PutText("ZTSKEL", 32010);
    root->PutShort(784, 32000);
    root->PutShort(1, 32020);
    root->PutSeq(root->NewSequence(), 1004);
    return root;
}

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int32_t ReadStored(StorageSeq& seq, const std::string& bytes, bool extension = true) {
    return seq.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0,
                         extension);
}

TEST(StorageSeq, MapFileRootIsWrittenByteForByte) {
    auto root = ExampleRoot();
    const std::string expected =
        Bytes({0x16, 0x05, 54,   0,    0, 0, 4, 0, 0, 0,                                  // header
               0xED, 0x03, 0x0A, 0x7D, 0, 0, 6, 0, 0, 0, 'Z',  'T',  'S', 'K', 'E', 'L',  // 32010
               0xE9, 0x03, 0x00, 0x7D, 0, 0, 2, 0, 0, 0, 0x10, 0x03,                      // 32000
               0xE9, 0x03, 0x14, 0x7D, 0, 0, 2, 0, 0, 0, 1,    0,                         // 32020
               0xEE, 0x03, 0xEC, 0x03, 0, 0, 4, 0, 0, 0, 64,   0,    0,   0,  // 1004 -> 64
               0xEC, 0x03, 0,    0,    0, 0, 0, 0, 0, 0});                    // nested at 64
    std::string bytes;
    EXPECT_EQ(root->WriteBytes(bytes), 74);
    EXPECT_EQ(bytes, expected);

    // Through a file at offset 0: the same bytes, and the answer is the end.
    const auto path = seqtest::TempPath("seq_example.ztm");
    {
        pf::BinaryFile file;
        ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::WriteReplace));
        EXPECT_EQ(root->WriteTo(file, 0), 74);
    }
    EXPECT_EQ(ReadWhole(path), expected);

    // Writing changed nothing in memory: the 1006 item still holds its sequence.
    auto* link = static_cast<LongItem*>(root->ItemAt(3));
    ASSERT_NE(link->GetSequence(), nullptr);
    EXPECT_EQ(link->GetSequence()->GetId(), 1004);
    EXPECT_EQ(link->GetLong(), 0);

    pf::BinaryFile file;
    ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::ReadShared));
    StorageSeq back(file, 0, nullptr);
    EXPECT_EQ(back.ReadResult(), 1);
    seqtest::ExpectSameTree(*root, back, "root");
    file.Close();
    std::filesystem::remove(path);
}

TEST(StorageSeq, NestedSequencesFollowDepthFirst) {
    StorageSeq parent;
    parent.SetId(1);
    StorageSeq* a = parent.NewSequence();
    StorageSeq* a1 = a->NewSequence();
    a1->PutLong(11, 1);
    a->PutSeq(a1, 21);
    parent.PutSeq(a, 20);
    StorageSeq* b = parent.NewSequence();
    b->PutLong(22, 1);
    parent.PutSeq(b, 30);
    std::string bytes;
    ASSERT_GT(parent.WriteBytes(bytes), 0);
    // parent: 10 + 2*14 = 38 -> A at 38: 10 + 14 = 24 -> A1 at 62: 10 + 14 = 24
    // -> B at 86.
    EXPECT_EQ(pf::GetU32(bytes.data() + 10 + 10), 38u);
    EXPECT_EQ(pf::GetU32(bytes.data() + 10 + 14 + 10), 86u);
    EXPECT_EQ(pf::GetI16(bytes.data() + 38), 20);
    EXPECT_EQ(pf::GetU32(bytes.data() + 38 + 10 + 10), 62u);
    EXPECT_EQ(pf::GetI16(bytes.data() + 62), 21);
    EXPECT_EQ(pf::GetI16(bytes.data() + 86), 30);
    EXPECT_EQ(bytes.size(), 86u + 24u);
}

TEST(StorageSeq, GettersFindByTagAndConvert) {
    StorageSeq seq;
    seq.PutLong(70000, 5);
    seq.PutText("a longer text", 6);
    VContainer bytes(0, 1);
    for (int i = 0; i < 3; ++i) {
        uint8_t b = static_cast<uint8_t>('x' + i);
        bytes.Set(i, &b);
    }
    seq.PutBinary(bytes, 7);

    int16_t s = 99;
    EXPECT_EQ(seq.GetShort(s, 404), 0);
    EXPECT_EQ(s, 99);
    EXPECT_EQ(seq.GetShort(s, 5), 1);
    EXPECT_EQ(s, 4464);
    int32_t low = 0x7FFF0000;
    EXPECT_EQ(seq.GetShortLow(low, 5), 1);
    EXPECT_EQ(low, 0x7FFF1170);
    char buffer[7];
    EXPECT_EQ(seq.GetText(buffer, 6, sizeof buffer), 1);
    EXPECT_STREQ(buffer, "a long");
    VString text("kept");
    EXPECT_EQ(seq.GetString(text, 5), 1);  // a number has no text
    EXPECT_STREQ(text.GetText(), "");
    // The container grows to hold the bytes and keeps what lies beyond them.
    VContainer into(5, 1);
    uint8_t five = 5;
    into.Set(4, &five);
    EXPECT_EQ(seq.GetBinary(into, 7), 1);
    ASSERT_EQ(into.GetCount(), 5);
    EXPECT_EQ(into.GetData()[0], 'x');
    EXPECT_EQ(into.GetData()[2], 'z');
    EXPECT_EQ(into.GetData()[4], 5);
    // A container of wider elements takes only whole elements.
    VContainer wide(0, 2);
    EXPECT_EQ(seq.GetBinary(wide, 7), 1);
    EXPECT_EQ(wide.GetCount(), 1);
    EXPECT_EQ(seq.GetSeq(5), nullptr);
}

TEST(StorageSeq, FindItemWrapsAndKeepsTheCursorOnTheHit) {
    StorageSeq seq;
    seq.PutLong(10, 1);
    seq.PutLong(20, 2);
    seq.PutLong(30, 3);
    seq.PutLong(31, 3);
    ASSERT_EQ(seq.FindItem(3)->GetLong(), 30);
    EXPECT_EQ(seq.GetCursor(), 2);
    EXPECT_EQ(seq.FindItem(3)->GetLong(), 30);  // the same item again
    EXPECT_EQ(seq.FindItem(1)->GetLong(), 10);  // wraps to the start
    EXPECT_EQ(seq.GetCursor(), 0);
    EXPECT_EQ(seq.FindItem(9), nullptr);
    EXPECT_EQ(seq.GetCursor(), 0);
}

TEST(StorageSeq, CollectingAndWalking) {
    StorageSeq seq;
    StorageSeq* nested[3];
    for (int i = 0; i < 3; ++i) {
        nested[i] = seq.NewSequence();
        nested[i]->PutLong(i, 1);
        seq.PutSeq(nested[i], 2035);
        seq.PutLong(i, 9);
    }
    VOrdCollect all;
    all.Add(nullptr);  // earlier elements count too
    EXPECT_EQ(seq.GetAll(all, 2035), 4);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(all.At(i + 1), nested[i]);
    // A plain value under such a tag holds no object and adds nothing.
    StorageSeq mixed;
    mixed.PutLong(77, 2035);
    mixed.PutSeq(mixed.NewSequence(), 2035);
    VOrdCollect some;
    EXPECT_EQ(mixed.GetAll(some, 2035), 1);
    EXPECT_EQ(some.At(0), static_cast<LongItem*>(mixed.ItemAt(1))->GetSequence());
    VOrdCollect items;
    EXPECT_EQ(seq.GetAllItems(items, 9), 3);
    EXPECT_EQ(static_cast<SeqItem*>(items.At(2))->GetLong(), 2);

    EXPECT_EQ(seq.First()->GetTag(), 2035);
    EXPECT_EQ(seq.Next()->GetTag(), 9);
    EXPECT_EQ(seq.GetCursor(), 1);
    EXPECT_EQ(seq.Prev()->GetTag(), 2035);
    EXPECT_EQ(seq.Prev(), nullptr);
    EXPECT_EQ(seq.GetCursor(), 0);
    EXPECT_EQ(seq.ItemAt(5)->GetTag(), 9);
    EXPECT_EQ(seq.Next(), nullptr);  // at the end: the cursor stays
    EXPECT_EQ(seq.GetCursor(), 5);
    EXPECT_EQ(seq.ItemAt(6), nullptr);
    EXPECT_EQ(seq.GetCursor(), 5);
    EXPECT_EQ(seq.Last(), seq.ItemAt(5));

    EXPECT_EQ(seq.RemoveItemAt(0), 1);  // destroys nested[0] with its item
    EXPECT_EQ(seq.RemoveItemAt(17), 0);
    EXPECT_EQ(seq.RemoveItem(seq.ItemAt(0)), 1);
    EXPECT_EQ(seq.GetCount(), 4);
    EXPECT_EQ(seq.GetSeq(2035), nested[1]);
}

TEST(StorageSeq, MovedItemsAndNestedSequencesTakeTheNewContext) {
    KelFile container("unused.ztm", KelFile::kWrite);
    StorageSeq target(&container);
    auto* other = new StorageSeq();
    other->PutLong(1, 1);
    StorageSeq* nested = other->NewSequence();
    StorageSeq* deeper = nested->NewSequence();
    nested->PutSeq(deeper, 3);
    other->PutSeq(nested, 2);
    target.PutLong(0, 0);
    EXPECT_EQ(target.MoveItemsFrom(other), 1);  // and destroys `other`
    ASSERT_EQ(target.GetCount(), 3);
    EXPECT_EQ(target.ItemAt(1)->GetContext(), &container);
    EXPECT_EQ(target.GetSeq(2)->GetContext(), &container);
    EXPECT_EQ(deeper->GetContext(), &container);

    target.SetContext(nullptr);
    EXPECT_EQ(deeper->GetContext(), nullptr);
    EXPECT_EQ(target.ItemAt(2)->GetContext(), nullptr);
}

TEST(StorageSeq, UnknownItemTypesAreSkippedByTheirLength) {
    // Three items; the second has type 2000 and a 3-byte payload.
    const std::string bytes =
        Bytes({0x01, 0x00, 37, 0,    0,    0, 3, 0,    0,    0, 0xEA, 0x03, 1, 0, 0, 0, 4,
               0,    0,    0,  1,    0,    0, 0, 0xD0, 0x07, 2, 0,    0,    0, 3, 0, 0, 0,
               9,    9,    9,  0xEA, 0x03, 3, 0, 0,    0,    4, 0,    0,    0, 3, 0, 0, 0});
    StorageSeq seq;
    EXPECT_EQ(ReadStored(seq, bytes), static_cast<int32_t>(bytes.size()));
    ASSERT_EQ(seq.GetCount(), 2);
    int32_t v = 0;
    EXPECT_EQ(seq.GetLong(v, 3), 1);
    EXPECT_EQ(v, 3);
}

TEST(StorageSeq, DamagedStreamsFailAndLeaveNothing) {
    auto tree = std::unique_ptr<StorageSeq>(seqtest::BuildEveryTypeTree());
    std::string good;
    ASSERT_GT(tree->WriteBytes(good), 0);
    // Every byte of the stored form is needed: each shorter prefix fails.
    for (size_t n = 0; n < good.size(); n += (n < 200 ? 1 : 97)) {
        StorageSeq seq;
        seq.PutLong(1, 1);
        EXPECT_EQ(ReadStored(seq, good.substr(0, n)), -1) << n;
        EXPECT_EQ(seq.GetCount(), 0) << n;
    }

    auto root = ExampleRoot();
    std::string example;
    root->WriteBytes(example);
    struct Case {
        const char* what;
        size_t at;
        std::string bytes;
    };
    const Case cases[] = {
        {"absurd item count", 6, Bytes({0xFF, 0xFF, 0xFF, 0xFF})},
        {"item length past the end", 16, Bytes({0x00, 0x00, 0x01, 0x00})},
        {"nested offset past the end", 60, Bytes({0x00, 0x10, 0x00, 0x00})},
        {"nested offset back at the root", 60, Bytes({0, 0, 0, 0})},
        {"nested offset inside the parent's items", 60, Bytes({24, 0, 0, 0})},
    };
    for (const Case& c : cases) {
        std::string bad = example;
        bad.replace(c.at, c.bytes.size(), c.bytes);
        StorageSeq seq;
        EXPECT_EQ(ReadStored(seq, bad), -1) << c.what;
        EXPECT_EQ(seq.GetCount(), 0) << c.what;
    }

    // Two items that name one nested sequence: the second would read bytes
    // already read.
    StorageSeq two;
    two.PutSeq(two.NewSequence(), 1);
    two.PutSeq(two.NewSequence(), 2);
    std::string shared;
    two.WriteBytes(shared);
    std::string first(shared.substr(20, 4));
    shared.replace(34, 4, first);
    StorageSeq seq;
    EXPECT_EQ(ReadStored(seq, shared), -1);
}

// A chain of nested sequences `depth` deep, built as stored bytes.
std::string Chain(int depth) {
    std::string out;
    for (int level = 0; level < depth; ++level) {
        const uint32_t next = static_cast<uint32_t>(out.size() + 24);
        out += Bytes({1, 0, 14, 0, 0, 0, 1, 0, 0, 0, 0xEE, 0x03, 1, 0, 0, 0, 4, 0, 0, 0});
        out += Bytes({static_cast<int>(next & 0xFF), static_cast<int>((next >> 8) & 0xFF),
                      static_cast<int>((next >> 16) & 0xFF), 0});
    }
    out += Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    return out;
}

TEST(StorageSeq, NestingDepthIsBounded) {
    StorageSeq seq;
    EXPECT_EQ(ReadStored(seq, Chain(StorageSeq::kMaxNesting)), 24);
    StorageSeq deeper;
    EXPECT_EQ(ReadStored(deeper, Chain(StorageSeq::kMaxNesting + 1)), -1);
    EXPECT_EQ(deeper.GetCount(), 0);
}

TEST(StorageSeq, MemoryBlockIsByteExact) {
    StorageSeq seq;
    seq.SetId(1302);
    seq.PutText("abc", 7);
    pf::MemHandle block = seq.ToGlobal();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(pf::MemSize(block), 23u);
    const auto* bytes = static_cast<const char*>(pf::MemLock(block));
    EXPECT_EQ(std::string(bytes, 23),
              Bytes({0x16, 0x05, 0x0D, 0, 0,    0, 0x01, 0, 0,    0,    0xED, 0x03,
                     0x07, 0,    0,    0, 0x03, 0, 0,    0, 0x61, 0x62, 0x63}));
    pf::MemUnlock(block);

    int32_t cursor = 0;
    StorageSeq back(block, cursor, nullptr);
    EXPECT_EQ(back.ReadResult(), 1);
    EXPECT_EQ(cursor, 23);
    seqtest::ExpectSameTree(seq, back, "block");
    pf::MemFree(block);

    // A nested sequence right after the root's item block, at that offset.
    auto root = ExampleRoot();
    block = root->ToGlobal();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(pf::MemSize(block), 74u);
    bytes = static_cast<const char*>(pf::MemLock(block));
    EXPECT_EQ(pf::GetU32(bytes + 60), 64u);
    EXPECT_EQ(pf::GetI16(bytes + 64), 1004);
    pf::MemUnlock(block);
    pf::MemFree(block);
}

TEST(StorageSeq, MemoryBlockGrowsForSequencesLargerThanItsRoom) {
    // One sequence far larger than the first block and its margin, and many
    // small nested ones after it.
    StorageSeq seq;
    seq.PutString(VString(std::string(100000, 's').c_str()), 1);
    for (int i = 0; i < 2000; ++i) {
        StorageSeq* nested = seq.NewSequence();
        nested->PutLong(i, 2);
        seq.PutSeq(nested, 3);
    }
    std::string expected;
    const int32_t size = seq.WriteBytes(expected);
    pf::MemHandle block = seq.ToGlobal();
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(pf::MemSize(block), static_cast<size_t>(size));
    const auto* bytes = static_cast<const char*>(pf::MemLock(block));
    EXPECT_TRUE(std::string(bytes, size) == expected);
    pf::MemUnlock(block);
    StorageSeq back(block, nullptr);
    EXPECT_EQ(back.ReadResult(), 1);
    seqtest::ExpectSameTree(seq, back, "grown");
    pf::MemFree(block);

    // Nothing to read in a block that is not one.
    StorageSeq none(static_cast<pf::MemHandle>(nullptr), nullptr);
    EXPECT_EQ(none.ReadResult(), -1);
}

TEST(StorageSeq, EveryTypeNestedThreeDeepSurvivesFileAndBlock) {
    auto tree = std::unique_ptr<StorageSeq>(seqtest::BuildEveryTypeTree());
    const auto path = seqtest::TempPath("seq_roundtrip.ztm");
    int32_t end = 0;
    {
        pf::BinaryFile file;
        ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::WriteReplace));
        end = tree->WriteTo(file, 0);
        ASSERT_GT(end, 0);
    }
    pf::BinaryFile file;
    ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::ReadShared));
    EXPECT_EQ(file.Size(), end);
    StorageSeq fromFile(file, 0, nullptr);
    ASSERT_EQ(fromFile.ReadResult(), 1);
    seqtest::ExpectSameTree(*tree, fromFile, "file");
    file.Close();
    std::filesystem::remove(path);

    pf::MemHandle block = tree->ToGlobal();
    ASSERT_NE(block, nullptr);
    StorageSeq fromBlock(block, nullptr);
    ASSERT_EQ(fromBlock.ReadResult(), 1);
    seqtest::ExpectSameTree(*tree, fromBlock, "block");
    pf::MemFree(block);
}

}  // namespace

namespace {

// A stored object as the model's classes are: Store sets its sequence's id.
struct Stored : VObject {
    int32_t value = 0;
    int32_t loads = 0;
    void Store(StorageSeq* seq) {
        seq->SetId(1035);
        seq->PutLong(value, 1);
    }
    void Load(StorageSeq* seq) {
        ++loads;
        seq->GetLong(value, 1);
    }
};

TEST(StorageSeq, StoredObjectsGoIntoNestedSequences) {
    StorageSeq seq;
    Stored a, b;
    a.value = 7;
    b.value = 8;
    EXPECT_EQ(seq.PutObject(&a, 4120), 1);  // the tag replaces the id Store set
    VOrdCollect list;
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(seq.PutObjects<Stored>(list), 1);
    ASSERT_EQ(seq.GetCount(), 3);
    EXPECT_EQ(seq.GetSeq(4120)->GetId(), 4120);
    EXPECT_EQ(seq.ItemAt(2)->GetTag(), 1035);
    Stored back;
    EXPECT_EQ(seq.GetObject(&back, 4120), 1);
    EXPECT_EQ(back.value, 7);
    EXPECT_EQ(seq.GetObject(&back, 999), 0);
    EXPECT_EQ(back.loads, 1);
}

TEST(StorageSeq, ExtensionBitMeansNothingInAMemoryBlock) {
    // The same bytes: in a file image the item has extension bytes; in a
    // block the type word is no known type and the item is passed over.
    const std::string bytes = Bytes(
        {0x01, 0x00, 14, 0, 0, 0, 1, 0, 0, 0, 0xEA, 0x83, 5, 0, 0, 0, 4, 0, 0, 0, 1, 2, 3, 4});
    StorageSeq block;
    EXPECT_EQ(ReadStored(block, bytes, false), 24);
    EXPECT_EQ(block.GetCount(), 0);
    StorageSeq file;
    // In the file image the count byte 4 skips "0 0 0 1" and the length
    // would run past the end.
    EXPECT_EQ(ReadStored(file, bytes, true), -1);
}

}  // namespace

namespace {

TEST(StorageSeq, ANestedSequenceCanBeTakenOutWhole) {
    auto root = std::make_unique<StorageSeq>();
    StorageSeq* kept = root->NewSequence();
    kept->PutLong(5, 1);
    root->PutSeq(kept, 1004);
    auto* item = static_cast<LongItem*>(root->FindItem(1004));
    item->SetObject(nullptr);
    EXPECT_EQ(root->RemoveItem(item), 1);
    root.reset();
    int32_t v = 0;
    EXPECT_EQ(kept->GetLong(v, 1), 1);  // still alive after its old parent went
    EXPECT_EQ(v, 5);
    delete kept;
}

}  // namespace

namespace {

// A sequence of items whose stored lengths differ from their objects' (a
// long of 2 bytes, a short of 6, an empty char), a text and a binary item
// with a zero byte inside, and a nested sequence.
std::string OddItems() {
    std::string out = Bytes({0x01, 0x00, 98, 0, 0, 0, 7, 0, 0, 0});  // id 1, 98 bytes, 7 items
    out += Bytes({0xEA, 0x03, 1, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12});
    out += Bytes({0xE9, 0x03, 2, 0, 0, 0, 6, 0, 0, 0, 0xFE, 0xFF, 3, 4, 5, 6});
    out += Bytes({0xED, 0x03, 3, 0, 0, 0, 5, 0, 0, 0, 'a', 'b', 0, 'c', 'd'});
    out += Bytes({0xE8, 0x03, 4, 0, 0, 0, 0, 0, 0, 0});
    out += Bytes({0xEC, 0x03, 5, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF0, 0xBF});
    out += Bytes({0xEF, 0x03, 6, 0, 0, 0, 3, 0, 0, 0, 'x', 0, 'y'});
    out += Bytes({0xEE, 0x03, 7, 0, 0, 0, 4, 0, 0, 0, 108, 0, 0, 0});  // nested, at 108
    out += Bytes({0x07, 0x00, 12, 0, 0, 0, 1, 0, 0, 0});
    out += Bytes({0xEB, 0x03, 8, 0, 0, 0, 2, 0, 0, 0, 0x10, 0x27});
    return out;
}

// What every getter answers for a tag, in one text.
std::string Answers(StorageSeq& seq, int32_t tag) {
    char c = '?';
    int16_t s = -1;
    int32_t low = 0x7FFF0000, l = -1;
    float f = -1;
    double d = -1;
    char buffer[4] = "???";
    VString string("?");
    std::string text = "?";
    VContainer block(0, 2);
    const uint8_t filler[6] = {9, 9, 9, 9, 9, 9};
    block.SetRange(0, filler, 3);
    std::string out;
    out += std::to_string(seq.GetChar(c, tag)) + ":" + std::to_string(int(c)) + " ";
    out += std::to_string(seq.GetShort(s, tag)) + ":" + std::to_string(s) + " ";
    out += std::to_string(seq.GetShortLow(low, tag)) + ":" + std::to_string(low) + " ";
    out += std::to_string(seq.GetLong(l, tag)) + ":" + std::to_string(l) + " ";
    out += std::to_string(seq.GetFloat(f, tag)) + ":" + std::to_string(f) + " ";
    out += std::to_string(seq.GetDouble(d, tag)) + ":" + std::to_string(d) + " ";
    out += std::to_string(seq.GetText(buffer, tag, sizeof buffer)) + ":" + buffer + " ";
    out += std::to_string(seq.GetString(string, tag)) + ":" + string.Str() + " ";
    out += std::to_string(seq.GetCString(text, tag)) + ":" + text + " ";
    out += std::to_string(seq.GetBinary(block, tag)) + ":" +
           std::string(reinterpret_cast<const char*>(block.GetData()), block.GetByteSize()) + " ";
    StorageSeq* nested = seq.GetSeq(tag);
    out += nested != nullptr ? "seq " + std::to_string(nested->GetId()) : "no seq";
    VOrdCollect all;
    out += " all " + std::to_string(seq.GetAll(all, tag));
    out += " cursor " + std::to_string(seq.GetCursor());
    return out;
}

TEST(StorageSeq, AReadSequenceAnswersAsItsItemObjectsDo) {
    const std::string bytes = OddItems();
    // One read as it stands, one whose item objects are made at once.
    StorageSeq kept, objects;
    ASSERT_EQ(ReadStored(kept, bytes), 108);
    ASSERT_EQ(ReadStored(objects, bytes), 108);
    ASSERT_NE(objects.ItemAt(0), nullptr);
    objects.ItemAt(0);
    ASSERT_EQ(kept.GetCount(), 7);
    EXPECT_EQ(kept.GetRunningSize(), objects.GetRunningSize());
    // Each tag in turn, then the same tags backward (the search wraps), and
    // one that is absent.
    for (int32_t tag : {1, 2, 3, 4, 5, 6, 7, 6, 3, 1, 99}) {
        EXPECT_EQ(Answers(kept, tag), Answers(objects, tag)) << "tag " << tag;
    }
    EXPECT_EQ(kept.DumpText(), objects.DumpText());
    std::string keptBytes, objectBytes;
    EXPECT_EQ(kept.WriteBytes(keptBytes), objects.WriteBytes(objectBytes));
    EXPECT_TRUE(keptBytes == objectBytes);
    // Asking for the items as objects gives the same objects.
    seqtest::ExpectSameTree(objects, kept, "made later");
}

TEST(StorageSeq, TextsWithAndWithoutTheirZeroByteReadAsTheirObjectsDo) {
    // A text that ends with a zero byte, an empty one, bytes with none, and
    // last of all (at the very end of the stored bytes) a text without a
    // zero byte, as this system writes them: no getter reads past it.
    std::string bytes = Bytes({0x01, 0x00, 50, 0, 0, 0, 4, 0, 0, 0});
    bytes += Bytes({0xED, 0x03, 1, 0, 0, 0, 5, 0, 0, 0, 'n', 'a', 'm', 'e', 0});
    bytes += Bytes({0xED, 0x03, 2, 0, 0, 0, 0, 0, 0, 0});
    bytes += Bytes({0xEF, 0x03, 3, 0, 0, 0, 2, 0, 0, 0, 'p', 'q'});
    bytes += Bytes({0xED, 0x03, 4, 0, 0, 0, 3, 0, 0, 0, 'a', 'b', 'c'});
    StorageSeq kept, objects;
    ASSERT_GT(ReadStored(kept, bytes), 0);
    ASSERT_GT(ReadStored(objects, bytes), 0);
    ASSERT_NE(objects.ItemAt(0), nullptr);
    const char* expected[] = {"name", "", "pq", "abc"};
    for (int32_t tag = 1; tag <= 4; ++tag) {
        EXPECT_EQ(Answers(kept, tag), Answers(objects, tag)) << "tag " << tag;
        VString text("?");
        EXPECT_EQ(kept.GetString(text, tag), 1);
        EXPECT_EQ(text.Str(), expected[tag - 1]) << "tag " << tag;
    }
}

TEST(StorageSeq, AChangedReadSequenceWorksAsOneBuiltInMemory) {
    auto built = ExampleRoot();
    std::string bytes;
    ASSERT_GT(built->WriteBytes(bytes), 0);
    StorageSeq read;
    ASSERT_GT(ReadStored(read, bytes), 0);
    StorageSeq* nested = read.GetSeq(1004);
    ASSERT_NE(nested, nullptr);

    // The same changes on both: an item added, one removed, a text changed
    // through its item, a nested sequence filled.
    for (StorageSeq* seq : {built.get(), &read}) {
        EXPECT_EQ(seq->PutLong(9, 500), 1);
        EXPECT_EQ(seq->RemoveItem(seq->FindItem(32020)), 1);
        seq->FindItem(32010)->SetString("CHANGED");
        seq->GetSeq(1004)->PutText("inside", 1);
    }
    EXPECT_EQ(read.GetSeq(1004), nested);  // the nested sequence is the one read
    seqtest::ExpectSameTree(*built, read, "changed");
    std::string expected, actual;
    built->WriteBytes(expected);
    read.WriteBytes(actual);
    EXPECT_TRUE(expected == actual);

    // Taken out of a read tree, a nested sequence outlives the tree.
    StorageSeq again;
    ASSERT_GT(ReadStored(again, bytes), 0);
    auto* item = static_cast<LongItem*>(again.FindItem(1004));
    StorageSeq* kept = item->GetSequence();
    item->SetObject(nullptr);
    EXPECT_EQ(again.RemoveItem(item), 1);
    again.ReadBytes(nullptr, 0, 0, true);  // empties the tree
    EXPECT_EQ(again.GetCount(), 0);
    EXPECT_EQ(kept->GetId(), 1004);
    EXPECT_EQ(kept->GetCount(), 0);
    delete kept;
}

TEST(StorageSeq, AReadTreeTakesANewContextThroughout) {
    auto tree = std::unique_ptr<StorageSeq>(seqtest::BuildEveryTypeTree());
    std::string bytes;
    ASSERT_GT(tree->WriteBytes(bytes), 0);
    StorageSeq read;
    ASSERT_GT(ReadStored(read, bytes), 0);
    auto* context = reinterpret_cast<KelFile*>(&read);  // any address will do
    read.SetContext(context);
    StorageSeq* deepest = read.GetSeq(4100)->GetSeq(4200)->GetSeq(4300);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(deepest->GetContext(), context);
    EXPECT_EQ(deepest->ItemAt(0)->GetContext(), context);
    EXPECT_EQ(read.ItemAt(0)->GetContext(), context);
}

}  // namespace

namespace {

// The stored form of one sequence (id 1) of plain items, each a type, a tag
// and its payload bytes.
struct RawItem {
    int16_t type;
    int32_t tag;
    std::string payload;
};

std::string RawSequence(const std::vector<RawItem>& items) {
    std::string block;
    for (const RawItem& item : items) {
        char header[10];
        pf::PutI16(header, item.type);
        pf::PutI32(header + 2, item.tag);
        pf::PutU32(header + 6, static_cast<uint32_t>(item.payload.size()));
        block.append(header, sizeof header);
        block += item.payload;
    }
    char header[10];
    pf::PutI16(header, 1);
    pf::PutU32(header + 2, static_cast<uint32_t>(block.size()));
    pf::PutU32(header + 6, static_cast<uint32_t>(items.size()));
    return std::string(header, sizeof header) + block;
}

std::string Le32(uint32_t bits) {
    char out[4];
    pf::PutU32(out, bits);
    return std::string(out, 4);
}

std::string Le64(uint64_t bits) {
    char out[8];
    pf::PutU64(out, bits);
    return std::string(out, 8);
}

template <class T>
uint64_t BitsOf(T value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof value);
    return bits;
}

}  // namespace

TEST(StorageSeq, AReadSequenceConvertsEveryValueExactlyAsItsItemsDo) {
    // Values at the edges of each conversion: reals beyond 32 bits, negative
    // fractions, infinities and not-a-numbers (a signalling one among them,
    // whose bits a real getter must hand on as they are), short and long
    // payloads, and the offset of a nested sequence read as a number.
    const std::vector<RawItem> items = {
        {SeqItem::kChar, 1, "\xE9"},
        {SeqItem::kChar, 2, ""},
        {SeqItem::kChar, 3, "\x7F\x01\x02"},
        {SeqItem::kShort, 4, "\x00\x80"},
        {SeqItem::kShort, 5, "\xFF"},
        {SeqItem::kShort, 6, std::string("\x34\x12\x99\x99", 4)},
        {SeqItem::kLong, 7, Le32(0x89ABCDEFu)},
        {SeqItem::kLong, 8, "\x01\x02"},
        {SeqItem::kLong, 9, Le32(70000) + "extra"},
        {SeqItem::kFloat, 10, Le32(BitsOf(3.0e9f))},
        {SeqItem::kFloat, 11, Le32(BitsOf(-2.75f))},
        {SeqItem::kFloat, 12, Le32(0x7F800001u)},  // signalling not-a-number
        {SeqItem::kFloat, 13, Le32(BitsOf(-std::numeric_limits<float>::infinity()))},
        {SeqItem::kFloat, 14, "\x00\x00"},
        {SeqItem::kFloat, 15, Le32(BitsOf(65537.9f))},
        {SeqItem::kDouble, 16, Le64(BitsOf(1e20))},
        {SeqItem::kDouble, 17, Le64(BitsOf(-4294967297.5))},
        {SeqItem::kDouble, 18, Le64(0x7FF0000000000001ull)},  // signalling not-a-number
        {SeqItem::kDouble, 19, Le64(BitsOf(std::numeric_limits<double>::denorm_min()))},
        {SeqItem::kDouble, 20, Le64(BitsOf(3.0e38)).substr(0, 5)},
        {SeqItem::kDouble, 21, Le64(BitsOf(1e300))},
        {SeqItem::kString, 22, "12"},
        {SeqItem::kBinary, 23, std::string("\x05\x00\x00\x00", 4)},
    };
    const std::string bytes = RawSequence(items);
    StorageSeq kept, objects;
    ASSERT_GT(ReadStored(kept, bytes), 0);
    ASSERT_GT(ReadStored(objects, bytes), 0);
    ASSERT_NE(objects.ItemAt(0), nullptr);  // the item objects are made
    for (const RawItem& item : items) {
        const int32_t tag = item.tag;
        SCOPED_TRACE("tag " + std::to_string(tag));
        char c1 = 0, c2 = 0;
        int16_t s1 = 0, s2 = 0;
        int32_t w1 = 0x5A5A0000, w2 = 0x5A5A0000, l1 = 0, l2 = 0;
        float f1 = 0, f2 = 0;
        double d1 = 0, d2 = 0;
        ASSERT_EQ(kept.GetChar(c1, tag), 1);
        ASSERT_EQ(objects.GetChar(c2, tag), 1);
        EXPECT_EQ(c1, c2);
        kept.GetShort(s1, tag);
        objects.GetShort(s2, tag);
        EXPECT_EQ(s1, s2);
        kept.GetShortLow(w1, tag);
        objects.GetShortLow(w2, tag);
        EXPECT_EQ(w1, w2);
        kept.GetLong(l1, tag);
        objects.GetLong(l2, tag);
        EXPECT_EQ(l1, l2);
        kept.GetFloat(f1, tag);
        objects.GetFloat(f2, tag);
        EXPECT_EQ(BitsOf(f1), BitsOf(f2));
        kept.GetDouble(d1, tag);
        objects.GetDouble(d2, tag);
        EXPECT_EQ(BitsOf(d1), BitsOf(d2));
    }
    // A few of them written out, so that both forms cannot be wrong alike.
    int16_t s = 0;
    kept.GetShort(s, 10);
    EXPECT_EQ(s, static_cast<int16_t>(static_cast<uint16_t>(3000000000u)));
    int32_t l = 0;
    kept.GetLong(l, 17);
    EXPECT_EQ(l, -1);  // -4294967297 modulo 2^32
    kept.GetLong(l, 8);
    EXPECT_EQ(l, 0x0201);
    kept.GetLong(l, 22);
    EXPECT_EQ(l, 0);  // a text is no number
    char c = 0;
    kept.GetChar(c, 6);
    EXPECT_EQ(c, 0x34);
}

namespace {

// Where FindItem's search lands, by the plain rule: the first item with the
// tag from the cursor on, else the first one from the start.
int32_t ExpectedHit(const std::vector<int32_t>& tags, int32_t cursor, int32_t tag) {
    const auto count = static_cast<int32_t>(tags.size());
    const int32_t start = std::clamp(cursor, 0, count);
    for (int32_t i = start; i < count; ++i)
        if (tags[static_cast<size_t>(i)] == tag) return i;
    for (int32_t i = 0; i < start; ++i)
        if (tags[static_cast<size_t>(i)] == tag) return i;
    return -1;
}

// Searches for tags in an order of their own (out of the stored order,
// repeated tags, absent ones) and checks each hit and the cursor against the
// plain rule; the value of item i is i.
void ExpectSearchesFollowTheRule(StorageSeq& seq, const std::vector<int32_t>& tags,
                                 const std::string& what) {
    uint32_t state = 12345;
    for (int round = 0; round < 400; ++round) {
        state = state * 1103515245u + 12345u;
        const auto tag = static_cast<int32_t>((state >> 16) % 24);  // tags 0..23, some absent
        const int32_t cursor = seq.GetCursor();
        const int32_t expected = ExpectedHit(tags, cursor, tag);
        int32_t value = -1;
        const int32_t found = seq.GetLong(value, tag);
        ASSERT_EQ(found, expected >= 0 ? 1 : 0) << what << " round " << round << " tag " << tag;
        if (expected >= 0) {
            ASSERT_EQ(value, expected) << what << " round " << round << " tag " << tag;
            ASSERT_EQ(seq.GetCursor(), expected) << what << " round " << round;
        } else {
            ASSERT_EQ(seq.GetCursor(), cursor) << what << " round " << round;
        }
    }
}

// A long sequence of longs, item i holding the value i under tags[i].
std::string LongSequence(const std::vector<int32_t>& tags) {
    StorageSeq built;
    for (size_t i = 0; i < tags.size(); ++i) built.PutLong(static_cast<int32_t>(i), tags[i]);
    std::string bytes;
    built.WriteBytes(bytes);
    return bytes;
}

}  // namespace

TEST(StorageSeq, SearchesOfALongReadSequenceFollowTheCursorRule) {
    // Forty items under eighteen tags, most of them held more than once.
    std::vector<int32_t> tags;
    for (int32_t i = 0; i < 40; ++i) tags.push_back((i * 7) % 18 + (i % 5 == 0 ? 2 : 0));
    StorageSeq read;
    ASSERT_GT(ReadStored(read, LongSequence(tags)), 0);
    ExpectSearchesFollowTheRule(read, tags, "read");

    // Items added and removed after the searches: the answers follow the
    // changed sequence.
    read.PutLong(static_cast<int32_t>(tags.size()), 23);
    tags.push_back(23);
    ExpectSearchesFollowTheRule(read, tags, "added");
    ASSERT_EQ(read.RemoveItemAt(0), 1);
    tags.erase(tags.begin());
    // Item i now holds i + 1: renumber the values to keep the check simple.
    for (int32_t i = 0; i < read.GetCount(); ++i) read.ItemAt(i)->SetLong(i);
    ExpectSearchesFollowTheRule(read, tags, "removed");

    // Every length about the steps a search takes: tags before, at and
    // after each step's end, found from every cursor.
    for (int32_t length = 1; length <= 13; ++length) {
        std::vector<int32_t> few;
        for (int32_t i = 0; i < length; ++i) few.push_back((i * 5) % 7 + (i % 4 == 3 ? 9 : 0));
        StorageSeq seq;
        ASSERT_GT(ReadStored(seq, LongSequence(few)), 0);
        ExpectSearchesFollowTheRule(seq, few, "length " + std::to_string(length));
    }

    // The same sequence object read again from other bytes answers by them.
    std::vector<int32_t> other;
    for (int32_t i = 0; i < 30; ++i) other.push_back((i * 5) % 11 + 10);
    ASSERT_GT(ReadStored(read, LongSequence(other)), 0);
    ExpectSearchesFollowTheRule(read, other, "read again");

    // Damaged bytes leave it empty: nothing is found any more.
    std::string damaged = LongSequence(tags);
    damaged.resize(damaged.size() - 3);
    EXPECT_EQ(ReadStored(read, damaged), -1);
    EXPECT_EQ(read.GetCount(), 0);
    int32_t value = -7;
    for (int32_t tag = 0; tag < 24; ++tag) EXPECT_EQ(read.GetLong(value, tag), 0);
    EXPECT_EQ(value, -7);
}

TEST(StorageSeq, ListGettersAnswerAlikeInBothFormsAndLeaveTheCursor) {
    // Mixed items under one tag (and others between them), including a text
    // with a zero byte, a real and a nested sequence.
    StorageSeq built;
    built.PutLong(7, 5);
    built.PutText("first", 5);
    built.PutShort(-2, 6);
    built.PutShort(-2, 5);
    built.PutFloat(2.9f, 5);
    built.PutSeq(built.NewSequence(), 5);
    built.PutCString(std::string("a\0b", 3), 5);
    built.PutText("other tag", 6);
    built.PutText("", 5);
    std::string bytes;
    ASSERT_GT(built.WriteBytes(bytes), 0);
    StorageSeq kept, objects;
    ASSERT_GT(ReadStored(kept, bytes), 0);
    ASSERT_GT(ReadStored(objects, bytes), 0);
    ASSERT_NE(objects.ItemAt(0), nullptr);  // the item objects are made
    std::vector<int32_t> answers[2];
    int form = 0;
    for (StorageSeq* seq : {&kept, &objects}) {
        int16_t ignored = 0;
        ASSERT_EQ(seq->GetShort(ignored, 6), 1);  // the cursor on item 2
        std::vector<int32_t>& values = answers[form++];
        values.push_back(99);  // what the list held stays
        EXPECT_EQ(seq->GetAllLongs(values, 5), 7);
        std::vector<std::string> texts;
        EXPECT_EQ(seq->GetAllTexts(texts, 5), 3);
        EXPECT_EQ(texts, (std::vector<std::string>{"first", "a", ""}));
        int16_t type = 0;
        int32_t tag = 0;
        EXPECT_TRUE(seq->GetTypeAndTag(5, type, tag));
        EXPECT_EQ(type, SeqItem::kSequence);
        EXPECT_EQ(tag, 5);
        EXPECT_FALSE(seq->GetTypeAndTag(9, type, tag));
        EXPECT_FALSE(seq->GetTypeAndTag(-1, type, tag));
        EXPECT_FALSE(seq->HoldsOnlySequencesUnder(5));
        EXPECT_EQ(seq->GetCursor(), 2);
    }
    EXPECT_EQ(answers[0], answers[1]);
    // Texts give 0, the real its whole part, the nested sequence its offset.
    ASSERT_EQ(answers[0].size(), 8u);
    EXPECT_EQ(answers[0][1], 7);
    EXPECT_EQ(answers[0][2], 0);
    EXPECT_EQ(answers[0][3], -2);
    EXPECT_EQ(answers[0][4], 2);
    EXPECT_EQ(answers[0][5], static_cast<int32_t>(bytes.size()) - 10);
    EXPECT_EQ(answers[0][7], 0);

    StorageSeq records;
    records.PutSeq(records.NewSequence(), 40);
    records.PutSeq(records.NewSequence(), 40);
    ASSERT_GT(records.WriteBytes(bytes), 0);
    StorageSeq read;
    ASSERT_GT(ReadStored(read, bytes), 0);
    EXPECT_TRUE(read.HoldsOnlySequencesUnder(40));
    EXPECT_FALSE(read.HoldsOnlySequencesUnder(41));
    EXPECT_TRUE(records.HoldsOnlySequencesUnder(40));
}

TEST(StorageSeq, ANestedSequenceTakenOutOfAReadTreeLivesOnAlone) {
    // The nested sequences of a read tree live in the room of its bytes; one
    // taken out keeps them alive, whatever is done with it after the tree is
    // gone, and goes by each of the ways a sequence is deleted.
    auto tree = std::unique_ptr<StorageSeq>(seqtest::BuildEveryTypeTree());
    std::string bytes;
    ASSERT_GT(tree->WriteBytes(bytes), 0);
    for (int way = 0; way < 3; ++way) {
        SCOPED_TRACE("way " + std::to_string(way));
        auto read = std::make_unique<StorageSeq>();
        ASSERT_GT(ReadStored(*read, bytes), 0);
        auto* item = static_cast<LongItem*>(read->FindItem(4100));
        ASSERT_NE(item, nullptr);
        StorageSeq* taken = item->GetSequence();
        StorageSeq* deeper = taken->GetSeq(4200);
        ASSERT_NE(deeper, nullptr);
        item->SetObject(nullptr);
        ASSERT_EQ(read->RemoveItem(item), 1);
        read.reset();  // the tree and its own nested sequences go

        seqtest::ExpectSameTree(*tree->GetSeq(4100), *taken, "taken out");
        EXPECT_EQ(taken->GetSeq(4200), deeper);
        int16_t value = 0;
        EXPECT_EQ(deeper->GetShort(value, 11), 1);
        EXPECT_EQ(value, 784 + 2);
        // Changed, and read again from other bytes: the room it lives in
        // stays while it does.
        EXPECT_EQ(taken->PutLong(5, 999), 1);
        ASSERT_GT(ReadStored(*taken, bytes), 0);
        EXPECT_EQ(taken->GetId(), 1302);
        ASSERT_NE(taken->GetSeq(4100), nullptr);
        // Bytes with no nested sequence, which would hold them: the ones it
        // was read from stay as long as it needs them.
        StorageSeq flat;
        flat.SetId(7);
        flat.PutShort(42, 1);
        flat.PutCString("flat text", 2);
        std::string flatBytes;
        ASSERT_GT(flat.WriteBytes(flatBytes), 0);
        ASSERT_GT(ReadStored(*taken, flatBytes), 0);
        value = 0;
        EXPECT_EQ(taken->GetShort(value, 1), 1);
        EXPECT_EQ(value, 42);
        std::string text;
        EXPECT_EQ(taken->GetCString(text, 2), 1);
        EXPECT_EQ(text, "flat text");
        std::string again;
        ASSERT_GT(taken->WriteBytes(again), 0);
        EXPECT_TRUE(again == flatBytes);
        if (way == 0) {
            delete taken;
        } else if (way == 1) {
            EXPECT_EQ(taken->Free(), 1);
        } else {
            std::unique_ptr<VObject> object(taken);
        }
    }
}

TEST(StorageSeq, AReadTreeGoesWholeWhateverWasDoneToItsNestedSequences) {
    // A read tree whose nested sequences are all as read lets them go with
    // its room at once; one changed anywhere in the tree, or taken out of
    // it, must still be taken down (or live on) as before. Under the
    // sanitizer a tree let go whole too soon leaks the item objects made
    // inside it, or frees the room of a sequence still in use.
    auto tree = std::unique_ptr<StorageSeq>(seqtest::BuildEveryTypeTree());
    std::string bytes;
    ASSERT_GT(tree->WriteBytes(bytes), 0);
    StorageSeq& expectedDeep = *tree->GetSeq(4100)->GetSeq(4200);
    struct Case {
        const char* what;
        // Answers a sequence taken out of the tree, to outlive it, or null.
        StorageSeq* (*act)(StorageSeq& read);
    };
    const Case cases[] = {
        {"as read", [](StorageSeq&) -> StorageSeq* { return nullptr; }},
        {"an item object asked for two deep",
         [](StorageSeq& read) -> StorageSeq* {
             EXPECT_NE(read.GetSeq(4100)->GetSeq(4200)->FindItem(11), nullptr);
             return nullptr;
         }},
        {"a value added three deep",
         [](StorageSeq& read) -> StorageSeq* {
             EXPECT_EQ(read.GetSeq(4100)->GetSeq(4200)->GetSeq(4300)->PutLong(9, 999), 1);
             return nullptr;
         }},
        {"an item removed one deep",
         [](StorageSeq& read) -> StorageSeq* {
             EXPECT_EQ(read.GetSeq(4100)->RemoveItemAt(0), 1);
             return nullptr;
         }},
        {"a nested sequence read again from other bytes",
         [](StorageSeq& read) -> StorageSeq* {
             StorageSeq inner;
             inner.SetId(9);
             StorageSeq* deeper = inner.NewSequence();
             deeper->PutText("in the other bytes", 1);
             inner.PutSeq(deeper, 2);
             std::string other;
             EXPECT_GT(inner.WriteBytes(other), 0);
             EXPECT_GT(ReadStored(*read.GetSeq(4101), other), 0);
             return nullptr;
         }},
        {"the root's own item objects made",
         [](StorageSeq& read) -> StorageSeq* {
             EXPECT_NE(read.FindItem(70), nullptr);
             return nullptr;
         }},
        {"a nested sequence taken out of one that is still as read",
         [](StorageSeq& read) -> StorageSeq* {
             StorageSeq* parent = read.GetSeq(4100);
             auto* item = static_cast<LongItem*>(parent->FindItem(4200));
             if (item == nullptr) return nullptr;
             StorageSeq* taken = item->GetSequence();
             item->SetObject(nullptr);
             EXPECT_EQ(parent->RemoveItem(item), 1);
             return taken;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto read = std::make_unique<StorageSeq>();
        ASSERT_GT(ReadStored(*read, bytes), 0);
        StorageSeq* taken = c.act(*read);
        read.reset();
        if (taken == nullptr) continue;
        seqtest::ExpectSameTree(expectedDeep, *taken, "taken out");
        std::string again;
        ASSERT_GT(taken->WriteBytes(again), 0);
        std::string expected;
        ASSERT_GT(expectedDeep.WriteBytes(expected), 0);
        EXPECT_TRUE(again == expected);
        delete taken;
    }
}

TEST(StorageSeq, ItemsPassedOverLeaveTheTagsAndNestedSequencesRight) {
    // An unknown item first, so that every later item's place moves up by
    // one in the table; then a value, a nested sequence and a value.
    std::string bytes = RawSequence({{2000, 5, "abc"},
                                     {SeqItem::kLong, 1, Le32(11)},
                                     {SeqItem::kSequence, 7, Le32(65)},
                                     {SeqItem::kLong, 3, Le32(33)}});
    ASSERT_EQ(bytes.size(), 65u);
    std::string nested = RawSequence({{SeqItem::kLong, 9, Le32(42)}});
    pf::PutI16(nested.data(), 7);
    bytes += nested;
    StorageSeq seq;
    ASSERT_GT(ReadStored(seq, bytes), 0);
    EXPECT_EQ(seq.GetSkippedItemCount(), 1u);
    ASSERT_EQ(seq.GetCount(), 3);
    int32_t value = 0;
    EXPECT_EQ(seq.GetLong(value, 3), 1);
    EXPECT_EQ(value, 33);
    EXPECT_EQ(seq.GetLong(value, 1), 1);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(seq.GetLong(value, 5), 0);
    StorageSeq* inner = seq.GetSeq(7);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetId(), 7);
    EXPECT_EQ(inner->GetLong(value, 9), 1);
    EXPECT_EQ(value, 42);
    VOrdCollect all;
    EXPECT_EQ(seq.GetAll(all, 7), 1);
    EXPECT_EQ(all.At(0), inner);
}

namespace {

// A file larger than a page block's threshold: many records, each with a
// text and a binary payload, its last byte the last of the file.
std::unique_ptr<StorageSeq> LargeTree() {
    auto root = std::make_unique<StorageSeq>();
    root->SetId(1302);
    for (int i = 0; i < 1500; ++i) {
        StorageSeq* record = root->NewSequence();
        record->PutLong(i, 1);
        record->PutCString("record " + std::to_string(i), 2);
        VContainer payload(1);
        const std::string bytes(1000, static_cast<char>('a' + i % 26));
        payload.SetRange(0, bytes.data(), static_cast<int32_t>(bytes.size()));
        record->PutBinary(payload, 3);
        root->PutSeq(record, 10);
    }
    return root;
}

TEST(StorageSeq, AFileLargerThanAPageBlockReadsBackByteForByte) {
    auto tree = LargeTree();
    std::string written;
    ASSERT_GT(tree->WriteBytes(written), 0);
    ASSERT_GT(written.size(), pf::PageBlock::kPagedFrom);
    const auto path = seqtest::TempPath("seq_large.ztm");
    for (const size_t cut : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(cut);
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(written.data(), static_cast<std::streamsize>(written.size() - cut));
        }
        pf::BinaryFile file;
        ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::ReadShared));
        StorageSeq read(file, 0, nullptr);
        if (cut > 0) {
            // One byte short: the last payload reaches past the bytes read.
            EXPECT_EQ(read.ReadResult(), -1);
            EXPECT_EQ(read.GetCount(), 0);
            continue;
        }
        ASSERT_EQ(read.ReadResult(), 1);
        std::string again;
        ASSERT_GT(read.WriteBytes(again), 0);
        EXPECT_TRUE(again == written);
        VOrdCollect records;
        ASSERT_EQ(read.GetAll(records, 10), 1500);
        auto* last = static_cast<StorageSeq*>(records.At(1499));
        std::string text;
        EXPECT_EQ(last->GetCString(text, 2), 1);
        EXPECT_EQ(text, "record 1499");
    }
    std::filesystem::remove(path);
}

}  // namespace

// A block written one record at a time, each record freed once written, is
// the block of the same tree built whole: records of every shape (empty,
// nested three deep, holding an empty nested item, one larger than the
// sink's first growth), with and without plain items after them.
TEST(StorageSeq, ABlockWrittenARecordAtATimeIsTheBlockOfTheWholeTree) {
    auto makeRecord = [](int i) {
        auto record = std::make_unique<StorageSeq>();
        record->SetId(static_cast<int16_t>(1000 + i % 7 - (i % 3 == 0 ? 3000 : 0)));
        if (i % 5 == 1) return record;  // empty
        record->PutLong(i * 7919, 1);
        record->PutText(("name " + std::to_string(i)).c_str(), 2);
        if (i % 4 == 0) {
            StorageSeq* inner = record->NewSequence();
            inner->PutDouble(i / 3.0, 5);
            StorageSeq* deeper = inner->NewSequence();
            deeper->PutChar(static_cast<char>(i), 6);
            inner->PutSeq(deeper, 7);
            record->PutSeq(inner, 8);
        }
        if (i % 6 == 2) record->PutSeq(nullptr, 9);  // refused: no item
        if (i == 11) record->PutString(VString(std::string(70000, 'x').c_str()), 10);
        return record;
    };
    struct Case {
        const char* name;
        int records;
        int tailItems;
    };
    const Case cases[] = {{"no records, one tail item", 0, 1},
                          {"one record, no tail", 1, 0},
                          {"many records and a tail of three", 40, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StorageSeq whole;
        StorageSeq tail;
        for (int i = 0; i < c.records; ++i) {
            StorageSeq* record = makeRecord(i).release();
            whole.PutSeq(record, record->GetId());
        }
        for (int k = 0; k < c.tailItems; ++k) {
            whole.PutShort(3155 + k, 3155 + k);
            tail.PutShort(3155 + k, 3155 + k);
        }
        pf::MemHandle block = whole.ToGlobal();
        ASSERT_NE(block, nullptr);
        const std::string expected(static_cast<const char*>(pf::MemLock(block)),
                                   pf::MemSize(block));
        pf::MemUnlock(block);
        pf::MemFree(block);

        StorageSeqRecordWriter writer(c.records, tail);
        for (int i = 0; i < c.records; ++i) ASSERT_TRUE(writer.Add(*makeRecord(i)));
        const std::string written = writer.Finish();
        EXPECT_EQ(written.size(), expected.size());
        EXPECT_TRUE(written == expected);
    }
}

// Fewer or more records than announced, or a nested sequence among the
// plain items, give no block rather than a wrong one.
TEST(StorageSeq, ABlockWrittenARecordAtATimeWithTheWrongCountIsNoBlock) {
    StorageSeq tail;
    tail.PutShort(1, 3155);
    StorageSeq record;
    record.PutLong(5, 1);

    StorageSeqRecordWriter tooFew(2, tail);
    EXPECT_TRUE(tooFew.Add(record));
    EXPECT_TRUE(tooFew.Finish().empty());

    StorageSeqRecordWriter tooMany(1, tail);
    EXPECT_TRUE(tooMany.Add(record));
    EXPECT_FALSE(tooMany.Add(record));
    EXPECT_TRUE(tooMany.Finish().empty());

    StorageSeq nestedTail;
    nestedTail.PutSeq(nestedTail.NewSequence(), 4);
    StorageSeqRecordWriter nested(1, nestedTail);
    EXPECT_FALSE(nested.Add(record));
    EXPECT_TRUE(nested.Finish().empty());
}

// A record made for a block written a record at a time keeps its values as
// their stored bytes; whatever is added and asked of it, it must answer,
// list and write exactly as a sequence of item objects given the same calls
// does: every kind of value (texts cut at a zero byte, a long one, empty
// ones), nested drafts, nested sequences of items and read ones, and then
// each kind of question or change that turns it into items, mixed with
// more additions after that.
TEST(StorageSeq, ARecordBuiltAsBytesAnswersAndWritesAsOneBuiltAsItems) {
    std::string readBytes;
    {
        StorageSeq source;
        source.SetId(77);
        source.PutLong(-5, 1);
        source.PutText("read", 2);
        StorageSeq* inner = source.NewSequence();
        inner->PutShort(3, 4);
        source.PutSeq(inner, 3);
        ASSERT_GT(source.WriteBytes(readBytes), 0);
    }
    auto fill = [&](StorageSeq& seq) {
        seq.SetId(1234);
        seq.PutChar('\xF0', 1);
        seq.PutShort(0x12345, 2);  // the low 16 bits
        seq.PutLong(-7, 3);
        seq.PutFloat(1.5f, 4);
        seq.PutDouble(-2.25e300, 5);
        seq.PutText("plain", 6);
        seq.PutText(nullptr, 7);
        seq.PutText("", 8);
        seq.PutString(VString("a VString"), 9);
        seq.PutCString(std::string("cut\0here", 8), 10);
        seq.PutCString(std::string(70000, 'y'), 11);
        VContainer block(0, 1);
        const uint8_t raw[] = {0, 1, 0, 255};
        block.SetRange(0, raw, 4);
        seq.PutBinary(block, 12);
        seq.PutBinary(VContainer(0, 1), 13);
        StorageSeq* child = seq.NewSequence();
        child->PutLong(99, 1);
        StorageSeq* grandchild = child->NewSequence();
        grandchild->PutText("deep", 2);
        child->PutSeq(grandchild, 3);
        child->PutSeq(child->NewSequence(), 4);  // empty
        seq.PutSeq(child, 14);
        EXPECT_EQ(seq.PutSeq(nullptr, 15), 0);
        EXPECT_EQ(seq.PutSeq(&seq, 15), 0);
        auto plain = std::make_unique<StorageSeq>();
        plain->PutDouble(0.5, 1);
        seq.PutSeq(plain.release(), 16);
        auto read = std::make_unique<StorageSeq>();
        EXPECT_GT(read->ReadBytes(reinterpret_cast<const uint8_t*>(readBytes.data()),
                                  readBytes.size(), 0, false),
                  0);
        seq.PutSeq(read.release(), 17);
        seq.PutShort(1, 2);  // a tag again
    };
    // What is asked after the additions; each may turn a draft into items.
    struct Ask {
        const char* name;
        std::function<std::string(StorageSeq&)> run;
    };
    auto number = [](int64_t v) { return std::to_string(v) + ";"; };
    const Ask asks[] = {
        {"nothing", [](StorageSeq&) { return std::string(); }},
        {"the values by tag",
         [&](StorageSeq& s) {
             std::string out;
             char c = 0;
             int16_t h = 0;
             int32_t l = 0;
             float f = 0;
             double d = 0;
             std::string text;
             out += number(s.GetChar(c, 1)) + number(c);
             out += number(s.GetShort(h, 2)) + number(h);
             out += number(s.GetLong(l, 3)) + number(l);
             out += number(s.GetFloat(f, 4)) + std::to_string(f);
             out += number(s.GetDouble(d, 5)) + std::to_string(d);
             out += number(s.GetCString(text, 10)) + text;
             out += number(s.GetCString(text, 11)) + number(static_cast<int64_t>(text.size()));
             VContainer bytes(0, 1);
             out += number(s.GetBinary(bytes, 12)) + number(bytes.GetCount());
             out += number(s.GetShort(h, 2)) + number(h);  // the first, then the cursor
             return out;
         }},
        {"a nested sequence changed through GetSeq",
         [&](StorageSeq& s) {
             StorageSeq* child = s.GetSeq(14);
             if (child == nullptr) return std::string("none");
             child->PutLong(5, 9);
             int32_t v = 0;
             return number(child->GetLong(v, 1)) + number(v);
         }},
        {"the walks",
         [&](StorageSeq& s) {
             std::string out;
             for (SeqItem* item = s.First(); item != nullptr; item = s.Next())
                 out += number(item->GetType()) + number(item->GetTag());
             out += number(s.Last() != nullptr ? s.Last()->GetTag() : -1);
             return out;
         }},
        {"the lists",
         [&](StorageSeq& s) {
             VOrdCollect all;
             std::vector<int32_t> longs;
             std::vector<std::string> texts;
             int16_t type = 0;
             int32_t tag = 0;
             return number(s.GetAll(all, 14)) + number(s.GetAllLongs(longs, 3)) +
                    number(s.GetAllTexts(texts, 6)) + number(s.HoldsOnlySequencesUnder(14)) +
                    number(s.GetTypeAndTag(4, type, tag)) + number(type) + number(tag);
         }},
        {"a removal, then more values",
         [&](StorageSeq& s) {
             const int32_t removed = s.RemoveItemAt(2);
             s.PutLong(8, 30);
             StorageSeq* late = s.NewSequence();
             late->PutText("late", 1);
             s.PutSeq(late, 31);
             return number(removed) + number(s.GetCount());
         }},
        {"an item appended and items moved in",
         [&](StorageSeq& s) {
             s.AppendItem(new LongItem(SeqItem::kLong, 40, 4, nullptr));
             StorageSeq* other = s.NewSequence();
             other->PutShort(6, 41);
             other->PutSeq(other->NewSequence(), 42);
             return number(s.MoveItemsFrom(other)) + number(s.GetCount());
         }},
        {"the text form", [](StorageSeq& s) { return s.DumpText(); }},
        {"a new context",
         [&](StorageSeq& s) {
             s.SetContext(nullptr);
             return number(s.GetCount());
         }},
    };
    for (const Ask& ask : asks) {
        SCOPED_TRACE(ask.name);
        StorageSeq items;
        StorageSeq tail;
        StorageSeqRecordWriter writer(1, tail);
        std::unique_ptr<StorageSeq> draft = writer.NewRecord();
        fill(items);
        fill(*draft);
        EXPECT_EQ(draft->GetCount(), items.GetCount());
        EXPECT_EQ(draft->GetRunningSize(), items.GetRunningSize());
        EXPECT_EQ(ask.run(*draft), ask.run(items));
        EXPECT_EQ(draft->GetCount(), items.GetCount());
        EXPECT_EQ(draft->GetRunningSize(), items.GetRunningSize());
        std::string fromDraft, fromItems;
        ASSERT_GT(draft->WriteBytes(fromDraft), 0);
        ASSERT_GT(items.WriteBytes(fromItems), 0);
        EXPECT_TRUE(fromDraft == fromItems);
        EXPECT_EQ(draft->DumpText(), items.DumpText());

        // In a block, too.
        StorageSeq whole;
        auto copy = std::make_unique<StorageSeq>();
        ASSERT_GT(copy->ReadBytes(reinterpret_cast<const uint8_t*>(fromItems.data()),
                                  fromItems.size(), 0, false),
                  0);
        whole.PutSeq(copy.release(), items.GetId());
        std::string expected;
        ASSERT_GT(whole.WriteBytes(expected), 0);
        ASSERT_TRUE(writer.Add(*draft));
        EXPECT_TRUE(writer.Finish() == expected);
    }
}
