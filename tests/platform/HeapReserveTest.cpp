#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include <cstdint>
#include <functional>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "TempFolder.h"
#include "platform/HeapReserve.h"
#include "platform/Sanitizer.h"

namespace {

constexpr bool kSanitized = pf::kAddressSanitizer;

long ThreadFaults() {
    struct rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Blocks of sizes from small to a few pages, each filled with bytes of its
// own, as an open allocates them.
struct Blocks {
    std::vector<std::uint8_t*> blocks;
    std::size_t bytes = 0;

    static std::size_t SizeOf(std::size_t i) { return 16 + (i * 97) % 3000; }
    static std::uint8_t ByteOf(std::size_t i, std::size_t at) {
        return static_cast<std::uint8_t>(i * 31 + at);
    }
    void Add(std::size_t total) {
        for (std::size_t made = 0; made < total;) {
            const std::size_t i = blocks.size();
            auto* b = static_cast<std::uint8_t*>(std::malloc(SizeOf(i)));
            ASSERT_NE(b, nullptr);
            for (std::size_t at = 0; at < SizeOf(i); ++at) b[at] = ByteOf(i, at);
            blocks.push_back(b);
            made += SizeOf(i);
        }
        bytes += total;
    }
    // The first block whose bytes are not those written, or -1.
    long FirstChanged() const {
        for (std::size_t i = 0; i < blocks.size(); ++i)
            for (std::size_t at = 0; at < SizeOf(i); ++at)
                if (blocks[i][at] != ByteOf(i, at)) return static_cast<long>(i);
        return -1;
    }
    ~Blocks() {
        for (auto* b : blocks) std::free(b);
    }
};

// The room's pages are made on one thread while another allocates and
// writes in the room: nothing written may change, and what is allocated
// once the pages are made must find them made.
TEST(HeapReserve, PagesMadeWhileTheRoomIsWrittenKeepWhatWasWrittenAndSpareTheLaterFaults) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("large.ztm", std::string(3u << 20, 'x'));
    pf::ReserveHeapFor(path);  // room for 12 MB

    Blocks during;
    std::thread pages([] { pf::MakeReservedPages(); });
    during.Add(3 << 20);
    pages.join();
    EXPECT_EQ(during.FirstChanged(), -1);

    Blocks after;
    const long before = ThreadFaults();
    after.Add(4 << 20);
    const long faults = ThreadFaults() - before;
    EXPECT_EQ(after.FirstChanged(), -1);
    EXPECT_EQ(during.FirstChanged(), -1);
    if (kSanitized) GTEST_SKIP() << "the sanitizer's allocator has no room set aside";
    // 4 MB is 1,024 pages; made already, they cost no fault (a few for
    // what lies outside the room, such as the list of blocks).
    EXPECT_LT(faults, 100) << "of " << (4 << 20) / sysconf(_SC_PAGESIZE) << " pages";
    pf::EndHeapReserve();
}

// What a forked child finds in the blocks: the share of their bytes that
// are zero, in percent, or 200 when every byte is `byte`.
int ChildFinds(const std::vector<std::uint8_t*>& blocks, std::size_t size, std::uint8_t byte) {
    const pid_t child = fork();
    if (child == 0) {
        std::size_t zero = 0, same = 0, all = 0;
        for (const std::uint8_t* block : blocks)
            for (std::size_t i = 0; i < size; ++i, ++all) {
                zero += block[i] == 0;
                same += block[i] == byte;
            }
        _exit(same == all ? 200 : static_cast<int>(zero * 100 / all));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A fork while the map is read (the session bus library's start of a bus)
// shares no page of the reader's room with the child: the reader's next
// writes there cost no fault, and the child finds zeros. Once the read is
// done, what it left there is a child's as any memory is.
TEST(HeapReserve, AForkWhileTheMapIsReadLeavesTheReadersRoomToTheReader) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("large.ztm", std::string(3u << 20, 'x'));
    pf::ReserveHeapFor(path);  // the reader's room: 12 MB
    // Blocks of the reader's heap, as the read allocates them: 2 MB.
    constexpr std::size_t kBlock = 64u << 10;
    constexpr std::size_t kBlocks = 32;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::uint8_t*> blocks;
    blocks.reserve(kBlocks);
    bool made = false, forked = false, done = false;
    long faults = -1;
    const bool given = pf::RunInReadersRoom([&] {
        std::vector<std::uint8_t*> mine;
        for (std::size_t i = 0; i < kBlocks; ++i) {
            auto* b = static_cast<std::uint8_t*>(std::malloc(kBlock));
            std::memset(b, 0x5A, kBlock);
            mine.push_back(b);
        }
        std::unique_lock<std::mutex> lock(mutex);
        // Into the list of this test's thread: a list made here lies in the
        // room too, where the child finds zeros.
        blocks.assign(mine.begin(), mine.end());
        made = true;
        changed.notify_all();
        changed.wait(lock, [&] { return forked; });
        const long before = ThreadFaults();
        for (std::uint8_t* b : mine) std::memset(b, 0xA5, kBlock);
        faults = ThreadFaults() - before;
        done = true;
        changed.notify_all();
    });
    if (!given) GTEST_SKIP() << "no reader's room (the sanitizer's allocator keeps its own heap)";
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return made; });
        // All but what shares a page with the room's edges.
        EXPECT_GE(ChildFinds(blocks, kBlock, 0x5A), 90);
        forked = true;
        changed.notify_all();
        changed.wait(lock, [&] { return done; });
    }
    // 2 MB is 512 pages, each of which would fault again had the child
    // shared them.
    EXPECT_LT(faults, 50) << "of " << kBlock * kBlocks / sysconf(_SC_PAGESIZE) << " pages";
    // The reader gives its room back to children just after its task.
    int found = -1;
    for (int i = 0; i < 200 && found != 200; ++i) {
        found = ChildFinds(blocks, kBlock, 0xA5);
        if (found != 200) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(found, 200);
    for (std::uint8_t* b : blocks) std::free(b);
    pf::EndHeapReserve();
}

// Runs the task in the reader's room and waits until it is done; false
// where there is no reader's room.
bool RunInReadersRoomAndWait(const std::function<void()>& task) {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    const bool given = pf::RunInReadersRoom([&] {
        task();
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        changed.notify_all();
    });
    if (!given) return false;
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return done; });
    return true;
}

// The page faults of this thread while it allocates 4 MB as a read does;
// every block keeps what was written in it.
long FaultsOfARead() {
    Blocks read;
    const long before = ThreadFaults();
    read.Add(4 << 20);
    const long faults = ThreadFaults() - before;
    EXPECT_EQ(read.FirstChanged(), -1);
    return faults;
}

// While the reader's task waits (for its file's bytes), it makes its room's
// pages, for as long as it is told to wait, going on where it stopped. Off
// the reader's thread nothing is made and nobody is asked. (What it
// allocates after finds the pages made, by it or by the room's own maker.)
TEST(HeapReserve, TheReaderMakesItsRoomsPagesWhileItWaitsAndOnlyThen) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("large.ztm", std::string(3u << 20, 'x'));
    pf::ReserveHeapFor(path);  // the reader's room: 12 MB
    int askedHere = 0;
    pf::MakeReadersPagesWhile([&] { return ++askedHere > 0; });
    EXPECT_EQ(askedHere, 0);
    int askedToStop = 0, askedAlways = 0, askedAfter = 0;
    long faults = -1;
    const bool given = RunInReadersRoomAndWait([&] {
        // Told at once that the wait is over: no step is made.
        pf::MakeReadersPagesWhile([&] {
            ++askedToStop;
            return false;
        });
        // Never told: the whole room, a step at a time.
        pf::MakeReadersPagesWhile([&] {
            ++askedAlways;
            return true;
        });
        // A later wait goes on after what was made: nothing is left.
        pf::MakeReadersPagesWhile([&] {
            ++askedAfter;
            return true;
        });
        faults = FaultsOfARead();
    });
    if (!given) GTEST_SKIP() << "no reader's room (the sanitizer's allocator keeps its own heap)";
    EXPECT_EQ(askedToStop, 1);
    // 12 MB in steps of 256 KB, less what the room's edges leave out.
    EXPECT_GT(askedAlways, 40);
    EXPECT_EQ(askedAfter, 0);
    EXPECT_LT(faults, 100) << "of " << (4 << 20) / sysconf(_SC_PAGESIZE) << " pages";
    pf::EndHeapReserve();
}

// The reader's room is made ahead of its task on a thread of its own, with
// nothing else asked for (no MakeReservedPages, no wait of the task's): what
// the task allocates finds the pages made.
TEST(HeapReserve, TheReadersRoomIsMadeAheadOfItsTaskByAThreadOfItsOwn) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("large.ztm", std::string(3u << 20, 'x'));
    pf::ReserveHeapFor(path);  // the reader's room: 12 MB
    // Made within milliseconds; the task comes much later.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    long faults = -1;
    if (!RunInReadersRoomAndWait([&] { faults = FaultsOfARead(); }))
        GTEST_SKIP() << "no reader's room (the sanitizer's allocator keeps its own heap)";
    EXPECT_LT(faults, 100) << "of " << (4 << 20) / sysconf(_SC_PAGESIZE) << " pages";
    pf::EndHeapReserve();
}

// While the main room's pages are made, the reserve answers at once: the
// reader's task is given, and the reserve asked again and again (as the
// main thread and the reader do), without waiting for the making to end.
TEST(HeapReserve, TheReserveAnswersWhileTheMainRoomsPagesAreMade) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("large.ztm", std::string(32u << 20, 'x'));
    pf::ReserveHeapFor(path);  // the main room: 128 MB, 32,768 pages
    std::atomic<bool> made{false};
    std::thread pages([&] {
        pf::MakeReservedPages();
        made = true;
    });
    // Well into the making (each step takes the room's lock).
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const bool madeBefore = made;
    const bool given = RunInReadersRoomAndWait([] {});
    // Each later ask finds the task given, under the reserve's lock.
    int asked = 0;
    for (; asked < 1000 && !made; ++asked) pf::RunInReadersRoom([] {});
    pages.join();
    pf::EndHeapReserve();
    if (!given) GTEST_SKIP() << "no reader's room (the sanitizer's allocator keeps its own heap)";
    if (madeBefore) GTEST_SKIP() << "the pages were made before the task was given";
    EXPECT_EQ(asked, 1000) << "asks answered before the pages were made";
}

}  // namespace
