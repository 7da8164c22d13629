// The sanitizer build's leak check, run while a thread holds its block of a
// library loaded after the start at the place where the check used to die:
// 16 bytes into a page, which only follows from how the heap was used before.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Sanitizer.h"

#if defined(QUARVIN_ADDRESS_SANITIZER)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

#if defined(QUARVIN_ADDRESS_SANITIZER)
using KeepFn = void* (*)(void*);

// The block of the library's one pointer is asked of the heap with the
// pointer's size when a thread first touches it.
constexpr std::size_t kBlockSize = sizeof(void*);
constexpr std::uintptr_t kPage = 4096;
constexpr std::uintptr_t kAtSixteen = 16;

// A heap object that only the calling thread's block points to, made and
// kept there by a call of its own: no copy of its address is left in a live
// frame, once WipeDeadFrames has run.
[[gnu::noinline]] std::vector<char>** KeepNewObject(KeepFn keep) {
    return static_cast<std::vector<char>**>(keep(new std::vector<char>(200, 'q')));
}

// Clears the stack below the caller's frame, where the frames of the calls
// it made lay, so that the leak check does not take an address left there
// for a pointer.
[[gnu::noinline]] void WipeDeadFrames() {
    volatile char frames[16384];
    for (std::size_t i = 0; i < sizeof frames; ++i) frames[i] = 0;
}

// A thread whose block of the library lies 16 bytes into a page, pointing to
// a heap object nothing else points to, until the holder ends.
class PlacedBlock {
public:
    explicit PlacedBlock(KeepFn keep) : m_thread([this, keep] { Run(keep); }) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_decided; });
    }
    ~PlacedBlock() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_end = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    PlacedBlock(const PlacedBlock&) = delete;
    PlacedBlock& operator=(const PlacedBlock&) = delete;

    bool Placed() const { return m_placed; }

private:
    void Run(KeepFn keep) {
        // The same thread's blocks of that size follow each other by one
        // step; asked for until the next one would be 16 bytes into a page.
        // (The object is of other sizes, and does not take that place.)
        std::vector<void*> before{std::malloc(kBlockSize), std::malloc(kBlockSize)};
        const std::intptr_t step = static_cast<char*>(before[1]) - static_cast<char*>(before[0]);
        while (before.size() < 2 * kPage &&
               (reinterpret_cast<std::uintptr_t>(before.back()) + step) % kPage != kAtSixteen)
            before.push_back(std::malloc(kBlockSize));
        std::vector<char>** block = KeepNewObject(keep);
        for (void* b : before) std::free(b);
        WipeDeadFrames();
        const bool placed = reinterpret_cast<std::uintptr_t>(block) % kPage == kAtSixteen;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_placed = placed;
            m_decided = true;
            m_changed.notify_all();
            if (placed) m_changed.wait(lock, [this] { return m_end; });
        }
        delete *block;
        keep(nullptr);
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_decided = false;
    bool m_placed = false;
    bool m_end = false;
    std::thread m_thread;
};

// In the death test's own process: exits 0 when the check ran and found
// nothing, else with what went wrong.
[[noreturn]] void CheckWhileABlockIsSixteenIntoAPage() {
    void* library = dlopen(QUARVIN_TEST_THREAD_BLOCK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) _exit(2);
    const auto keep = reinterpret_cast<KeepFn>(dlsym(library, "quarvin_test_keep"));
    if (keep == nullptr) _exit(2);
    for (int attempt = 0; attempt < 20; ++attempt) {
        PlacedBlock holder(keep);
        if (!holder.Placed()) continue;
        _exit(__lsan_do_recoverable_leak_check() == 0 ? 0 : 1);
    }
    _exit(3);  // the heap never gave the block that place
}
#endif

// The check reads every thread's block of such a library, wherever it lies,
// and does not die on it: the heap object that only the block points to is
// no leak. Exit 1: a leak found, or the check died (the process's message
// tells which); 2: the library did not load; 3: no block could be put there.
TEST(LeakCheck, AThreadsBlockOfALibraryLoadedLaterIsReadWhereverItLies) {
#if defined(QUARVIN_ADDRESS_SANITIZER)
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CheckWhileABlockIsSixteenIntoAPage(), testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "only the sanitizer build has the leak check";
#endif
}

}  // namespace
