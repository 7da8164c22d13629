#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "platform/File.h"

namespace {

using pf::BinaryFile;
using pf::TextFile;

TEST(BinaryFile, ShortReadIsSeenAndPositionsAreAbsolute) {
    pftest::TempFolder dir;
    const std::string path = dir.File("a.bin");
    {
        // The writer lives in its own block so that it is gone before the file is opened again for
        // exclusive reading.
        BinaryFile f;
        ASSERT_TRUE(f.Open(path, BinaryFile::Mode::WriteReplace));
        EXPECT_EQ(f.Write("0123456789", 10), 10u);
        EXPECT_EQ(f.Tell(), 10);
        // Seek counts from the start of the file, not from where the last write ended. Writing two
        // bytes at 2 replaces "23" and leaves the size at 10.
        EXPECT_TRUE(f.Seek(2));
        EXPECT_EQ(f.Write("ab", 2), 2u);
        EXPECT_EQ(f.Size(), 10);
    }
    BinaryFile f;
    ASSERT_TRUE(f.Open(path, BinaryFile::Mode::ReadExclusive));
    char buffer[16] = {};
    EXPECT_EQ(f.Read(buffer, sizeof buffer), 10u);  // asked 16, only 10 there
    EXPECT_EQ(std::string(buffer, 10), "01ab456789");
    // At the end a read returns 0. From position 8 a request for 4 gets the 2 that remain, so
    // callers must compare the count with what they asked for.
    EXPECT_EQ(f.Read(buffer, 1), 0u);
    EXPECT_TRUE(f.Seek(8));
    EXPECT_EQ(f.Read(buffer, 4), 2u);
    EXPECT_FALSE(f.Seek(-1));
    // A write on a file opened for reading moves nothing.
    EXPECT_EQ(f.Write("x", 1), 0u);
}

TEST(BinaryFile, OpeningFailuresAndLocks) {
    pftest::TempFolder dir;
    BinaryFile f;
    EXPECT_FALSE(f.Open(dir.File("missing"), BinaryFile::Mode::ReadExclusive));
    EXPECT_FALSE(f.Open(dir.Path(), BinaryFile::Mode::ReadShared));  // a folder
    EXPECT_FALSE(f.IsOpen());
    // A file that failed to open has no position, and -1 cannot be mistaken for one.
    EXPECT_EQ(f.Tell(), -1);

    const std::string path = dir.Write("map.ztm", "old content");
    // All four belong to one process and must still shut each other out. Locks kept per process,
    // as classic POSIX record locks are, would let them all in.
    BinaryFile shared1, shared2, exclusive, writer;
    ASSERT_TRUE(shared1.Open(path, BinaryFile::Mode::ReadShared));
    EXPECT_TRUE(shared2.Open(path, BinaryFile::Mode::ReadShared));
    EXPECT_FALSE(exclusive.Open(path, BinaryFile::Mode::ReadExclusive));
    // A writer refused by the lock must not have emptied the file.
    EXPECT_FALSE(writer.Open(path, BinaryFile::Mode::WriteReplace));
    EXPECT_EQ(pftest::TempFolder::Read(path), "old content");
    // Both shared readers have to go before the exclusive open can succeed; one left open would be
    // enough to refuse it.
    shared1.Close();
    shared2.Close();
    ASSERT_TRUE(exclusive.Open(path, BinaryFile::Mode::ReadExclusive));
    EXPECT_FALSE(shared1.Open(path, BinaryFile::Mode::ReadShared));
    exclusive.Close();
    ASSERT_TRUE(writer.Open(path, BinaryFile::Mode::WriteReplace));
    // The old content goes only once the writer has its lock, so a successful open starts from an
    // empty file.
    EXPECT_EQ(writer.Size(), 0);  // replaced
}

// A new file is made only under a name no file has; a file without a name
// is seen by no one until it is given one, which no file may have either.
TEST(BinaryFile, NewFilesNeverTakeAnExistingName) {
    pftest::TempFolder dir;
    const std::string kept = dir.Write("plan.wrk", "the user's");
    BinaryFile f;
    // CreateNew fails on a taken name and leaves the bytes under it alone, unlike WriteReplace.
    EXPECT_FALSE(f.Open(kept, BinaryFile::Mode::CreateNew));
    EXPECT_EQ(pftest::TempFolder::Read(kept), "the user's");
    ASSERT_TRUE(f.Open(dir.File("new.wrk"), BinaryFile::Mode::CreateNew));
    EXPECT_EQ(f.Write("x", 1), 1u);
    f.Close();
    EXPECT_EQ(pftest::TempFolder::Read(dir.File("new.wrk")), "x");

    BinaryFile unnamed;
    // The path given here is the folder the file will live in, not a file name. Where the file
    // system cannot do this the rest is skipped, but the CreateNew checks above have already run.
    if (!unnamed.Open(dir.Path(), BinaryFile::Mode::CreateUnnamed))
        GTEST_SKIP() << "this file system makes no files without a name";
    EXPECT_EQ(unnamed.Write("abc", 3), 3u);
    EXPECT_TRUE(unnamed.Sync());
    // A refused name costs nothing: the file stays open with its three bytes and can be given
    // another name, as the next link shows.
    EXPECT_FALSE(unnamed.LinkAs(kept));
    EXPECT_EQ(pftest::TempFolder::Read(kept), "the user's");
    EXPECT_TRUE(unnamed.LinkAs(dir.File("named.wrk")));
    unnamed.Close();
    EXPECT_EQ(pftest::TempFolder::Read(dir.File("named.wrk")), "abc");
}

TEST(BinaryFile, LittleEndianFields) {
    unsigned char b[8];
    pf::PutU16(b, 0x1234);
    // Compared byte by byte, so the stored order is fixed as low byte first and does not follow
    // the machine.
    EXPECT_EQ(std::memcmp(b, "\x34\x12", 2), 0);
    EXPECT_EQ(pf::GetI16(b), 0x1234);
    pf::PutI16(b, -2);
    // The same two bytes FE FF read as 65534 unsigned and as -2 signed.
    EXPECT_EQ(pf::GetU16(b), 0xFFFE);
    EXPECT_EQ(pf::GetI16(b), -2);
    pf::PutI32(b, -1000000);
    // -1000000 is 0xFFF0BDC0, stored from its low end as C0 BD F0 FF. All four bytes differ, so
    // any swap would be seen.
    EXPECT_EQ(std::memcmp(b, "\xC0\xBD\xF0\xFF", 4), 0);
    EXPECT_EQ(pf::GetI32(b), -1000000);
    EXPECT_EQ(pf::GetU32(b), 0xFFF0BDC0u);
    pf::PutF32(b, 1.5f);
    // 1.5 is 0x3FC00000 as a 32-bit float. It and -2.5 below are exact in binary, so comparing
    // them with plain equality holds.
    EXPECT_EQ(std::memcmp(b, "\x00\x00\xC0\x3F", 4), 0);
    EXPECT_EQ(pf::GetF32(b), 1.5f);
    pf::PutF64(b, -2.5);
    EXPECT_EQ(std::memcmp(b, "\x00\x00\x00\x00\x00\x00\x04\xC0", 8), 0);
    EXPECT_EQ(pf::GetF64(b), -2.5);
}

TEST(TextFile, LinesArriveInPiecesAndCrLfReadsAsLf) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("t.txt", "Sequence 1302\r\n    String 7 = abcdefgh\nlast");
    TextFile f;
    ASSERT_TRUE(f.Open(path, TextFile::Mode::Read));
    std::string line;
    ASSERT_TRUE(f.ReadLine(line, 254));
    EXPECT_EQ(line, "Sequence 1302\n");
    // Tell has to count bytes of the file, not characters handed out: the line came back as 14
    // characters but took 13 + 2 = 15 bytes. Otherwise the Seek further down would land inside the
    // line ending.
    const std::int64_t mark = f.Tell();
    EXPECT_EQ(mark, 15);  // the byte position, CR included
    std::string pieces;
    int count = 0;
    // A piece that ends in a newline closes its line; one that does not is continued by the next
    // read, or is the end of the file. Joined together, the pieces lose and repeat nothing.
    while (f.ReadLine(line, 8)) {
        EXPECT_LE(line.size(), 8u);
        pieces += line;
        ++count;
    }
    EXPECT_EQ(pieces, "    String 7 = abcdefgh\nlast");
    EXPECT_EQ(count, 4);  // three pieces of 8 (the last ends the line), then "last"
    EXPECT_TRUE(f.AtEnd());
    // Seeking back also has to clear the end-of-file state that the loop ran into, or the next
    // read would fail.
    ASSERT_TRUE(f.Seek(mark));
    ASSERT_TRUE(f.ReadLine(line, 254));
    EXPECT_EQ(line, "    String 7 = abcdefgh\n");
    ASSERT_TRUE(f.Rewind());
    ASSERT_TRUE(f.ReadLine(line, 5));
    EXPECT_EQ(line, "Seque");
    // With a limit of 0 no character can be handed over, so the read fails although text remains.
    // Success with an empty line would keep a reading loop going for ever.
    EXPECT_FALSE(f.ReadLine(line, 0));
}

TEST(TextFile, WriteThenReadBack) {
    pftest::TempFolder dir;
    const std::string path = dir.File("w.txt");
    TextFile f;
    ASSERT_TRUE(f.Open(path, TextFile::Mode::ReadWrite));
    EXPECT_TRUE(f.Write("Sequence"));
    EXPECT_TRUE(f.Printf(" %d\n%s %s\n", 1302, "End", "Sequence"));
    // "Sequence" is 8 bytes, " 1302" with its newline 6, and "End Sequence" with its newline 13:
    // 27 in all.
    EXPECT_EQ(f.Tell(), 27);
    // Writing left the position at the end, so reading has to go back to the start first.
    ASSERT_TRUE(f.Rewind());
    std::string line;
    ASSERT_TRUE(f.ReadLine(line, 254));
    EXPECT_EQ(line, "Sequence 1302\n");
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(pftest::TempFolder::Read(path), "Sequence 1302\nEnd Sequence\n");
    // Opening for writing makes a missing file but not a missing folder; opening for reading makes
    // neither.
    EXPECT_FALSE(f.Open(dir.File("none/x.txt"), TextFile::Mode::Write));
    EXPECT_FALSE(f.Open(dir.File("missing.txt"), TextFile::Mode::Read));
}

}  // namespace

namespace {

using pf::PageBlock;

#if defined(__has_feature)
// Only some compilers know __has_feature, and others could not parse the call inside an #if. Going
// through this macro keeps the test below valid for both; GCC announces the sanitizer by
// __SANITIZE_ADDRESS__ instead.
#define FILETEST_ASAN __has_feature(address_sanitizer)
#else
#define FILETEST_ASAN 0
#endif
#if defined(__SANITIZE_ADDRESS__) || FILETEST_ASAN
// With the address sanitizer on, no block is expected to be paged, whatever its size.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(PageBlock, EverySizeIsWritableToItsLastByte) {
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    // The sizes lie on both sides of the paging limit and of whole pages. The last, 3 * 2 MiB + 7,
    // ends a few bytes into a new page, where a size rounded down would fail on the final byte.
    const std::size_t sizes[] = {1,
                                 4095,
                                 PageBlock::kPagedFrom - 1,
                                 PageBlock::kPagedFrom,
                                 PageBlock::kPagedFrom + 1,
                                 kHuge,
                                 3 * kHuge + 7};
    for (const std::size_t size : sizes) {
        SCOPED_TRACE(size);
        PageBlock block(size);
        ASSERT_NE(block.Data(), nullptr);
        EXPECT_EQ(block.Size(), size);
        const bool paged = !kSanitized && size >= PageBlock::kPagedFrom;
        EXPECT_EQ(block.IsPaged(), paged);
        // Huge pages back only a block that starts on their boundary.
        if (paged) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.Data()) % kHuge, 0u);
        }
        std::uint8_t* data = block.Data();
        // The value follows from the index, so it does no harm when the places coincide: with size
        // 1 all three are byte 0 and get the same 1.
        for (const std::size_t at : {std::size_t{0}, size / 2, size - 1})
            data[at] = static_cast<std::uint8_t>(at * 7 + 1);
        for (const std::size_t at : {std::size_t{0}, size / 2, size - 1})
            EXPECT_EQ(data[at], static_cast<std::uint8_t>(at * 7 + 1));
    }
    const PageBlock empty(0);
    EXPECT_EQ(empty.Data(), nullptr);
    EXPECT_EQ(empty.Size(), 0u);
}

// A paged block's pages are made when it is made, so that the read that
// fills it makes none, and every page it took (the one past its end among
// them) goes back to the system when it is freed.
TEST(PageBlock, ALargeBlocksPagesAreMadeWithItAndAllGoBackWithIt) {
    if (kSanitized) GTEST_SKIP() << "under the sanitizer every block is a heap block";
    constexpr std::size_t kHuge = std::size_t{2} << 20;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    for (const std::size_t size : {PageBlock::kPagedFrom, kHuge, 3 * kHuge + 7}) {
        SCOPED_TRACE(size);
        // Another thread of the process may map something of its own where a
        // freed block was, before it is looked at: a block whose pages did not
        // go back is still mapped at every try, another thread's map at one.
        std::size_t stillMapped = 0;
        for (int attempt = 0; attempt < 5; ++attempt) {
            std::uintptr_t from = 0;
            {
                PageBlock block(size);
                ASSERT_TRUE(block.IsPaged());
                from = reinterpret_cast<std::uintptr_t>(block.Data());
                const std::size_t pages = (size + page - 1) / page;
                std::vector<unsigned char> made(pages);
                ASSERT_EQ(mincore(block.Data(), pages * page, made.data()), 0);
                std::size_t missing = 0;
                for (const unsigned char m : made) missing += (m & 1) == 0 ? 1 : 0;
                EXPECT_EQ(missing, 0u) << "of " << pages << " pages";
            }
            // A page no longer mapped is refused with ENOMEM.
            const std::uintptr_t end = from + (size + kHuge - 1) / kHuge * kHuge + page;
            stillMapped = 0;
            unsigned char state = 0;
            for (std::uintptr_t at = from; at < end; at += page) {
                errno = 0;
                if (mincore(reinterpret_cast<void*>(at), page, &state) != -1 || errno != ENOMEM)
                    ++stillMapped;
            }
            if (stillMapped == 0) break;
        }
        EXPECT_EQ(stillMapped, 0u);
    }
}

TEST(PageBlock, MovingHandsTheBytesOverOnce) {
    // One small size and one above the paging limit, since the two kinds of memory are released in
    // different ways.
    for (const std::size_t size : {std::size_t{64}, 2 * PageBlock::kPagedFrom}) {
        SCOPED_TRACE(size);
        PageBlock first(size);
        first.Data()[size - 1] = 0x5A;
        std::uint8_t* bytes = first.Data();
        PageBlock second(std::move(first));
        // The source must end up empty; if it kept the pointer, both blocks would free the same
        // memory.
        EXPECT_EQ(first.Data(), nullptr);
        EXPECT_EQ(first.Size(), 0u);
        EXPECT_EQ(second.Data(), bytes);
        EXPECT_EQ(second.Data()[size - 1], 0x5A);
        // Assigning over a block frees the old bytes and takes the new.
        PageBlock third(size);
        third = std::move(second);
        EXPECT_EQ(third.Data(), bytes);
        EXPECT_EQ(second.Data(), nullptr);
        auto& same = third;
        // Moving a block onto itself must change nothing. An assignment that freed its old bytes
        // before taking the new ones would lose them here.
        third = std::move(same);
        EXPECT_EQ(third.Data(), bytes);
        EXPECT_EQ(third.Data()[size - 1], 0x5A);
    }
}

}  // namespace
