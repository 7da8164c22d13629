#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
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

}  // namespace
