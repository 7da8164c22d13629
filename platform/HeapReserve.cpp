#include "platform/HeapReserve.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Sanitizer.h"
#include "platform/Text_qt.h"

#ifndef MADV_WIPEONFORK
#define MADV_WIPEONFORK 18  // Linux 4.14; older kernels refuse it and share the pages
#define MADV_KEEPONFORK 19
#endif
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14; older kernels refuse it and fault as before
#endif

namespace pf {

namespace {

// The address sanitizer's allocator keeps a heap of its own.
constexpr bool kReserve = !kAddressSanitizer;

// Each piece is below the allocator's least size for serving a request by a
// mapping of its own, so that every piece comes from the heap.
constexpr std::size_t kPiece = 120 * 1024;
constexpr std::size_t kLeastFile = 1024 * 1024;
// The most set aside (the room of a 64 MB map): a larger file is seldom a
// map, and memory made for a file that is none would be made for nothing.
constexpr std::size_t kMost = 256u * 1024 * 1024;
// Pages made per step (64 pages of 4 KiB).
constexpr std::uintptr_t kPopulateStep = 256 * 1024;
// The open of a map holds about this many heap bytes per byte of its file
// when the map is first painted.
constexpr std::size_t kPerFileByte = 4;
// The read of such a map into its process on the reader's thread holds
// about this many bytes of that thread's heap per byte of the file at its
// most.
constexpr std::size_t kReaderPerFileByte = 4;

struct Reserve {
    std::mutex mutex;
    std::condition_variable changed;
    void* fence = nullptr;  // the block that holds the room below it
    bool ended = false;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> pages;  // page-aligned runs
    // The main room (whose runs are pages) is freed under a lock of its
    // own, which each step of making its pages takes: the reserve's lock,
    // taken again at once after each step, kept the reader and the main
    // thread waiting for the whole making.
    std::mutex mainRoom;
    bool mainFreed = false;
    // The reader's thread: started, its room's runs among the pages, its
    // task (given once).
    bool readerStarted = false;
    bool readerReserved = false;
    // The reader's room (whose runs are readerPages) is freed under a lock
    // of its own, which each step of making its pages takes: its pages are
    // made on a thread of their own while the main room's are made on
    // another, and neither waits for the other's steps.
    std::mutex readerRoom;
    bool readerFreed = false;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> readerPages;
    bool taskGiven = false;
    std::function<void()> task;
};

// The reader's room as its own thread makes its pages while its task waits
// (MakeReadersPagesWhile): the page runs and where the making goes on. The
// reader's alone, and its steps take no lock: the room stays while the
// task runs.
struct ReadersRoom {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> runs;
    std::size_t nextRun = 0;
    std::uintptr_t nextAt = 0;
};
thread_local ReadersRoom* t_readersRoom = nullptr;

Reserve& TheReserve() {
    static Reserve* reserve = new Reserve;  // alive for the side threads at exit
    return *reserve;
}

// Takes `want` bytes of the calling thread's heap in pieces and frees them
// below a block that stays (the fence), so that the allocator keeps the room
// for what the thread allocates next; answers the page runs of the room.
// On the main heap only the pieces below the break count (a piece the
// allocator mapped on its own goes back to the system when freed); a
// thread's own heap is one mapping, which it keeps.
std::vector<std::pair<std::uintptr_t, std::uintptr_t>> TakeRoom(std::size_t want, void*& fence,
                                                                bool mainHeap) {
    std::vector<void*> pieces;
    pieces.reserve(want / kPiece + 1);
    for (std::size_t have = 0; have < want; have += kPiece) {
        void* piece = std::malloc(kPiece);
        if (piece == nullptr) break;
        pieces.push_back(piece);
    }
    fence = std::malloc(kPiece);
    const auto end = mainHeap ? reinterpret_cast<std::uintptr_t>(::sbrk(0))
                              : std::numeric_limits<std::uintptr_t>::max();
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    std::vector<std::uintptr_t> starts;
    starts.reserve(pieces.size());
    for (void* p : pieces) starts.push_back(reinterpret_cast<std::uintptr_t>(p));
    std::sort(starts.begin(), starts.end());
    // Those that lie together make one run of pages.
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> runs;
    for (const std::uintptr_t b : starts) {
        if (b + kPiece > end) continue;
        if (!runs.empty() && b - runs.back().second < 64) {
            runs.back().second = b + kPiece;
        } else {
            runs.emplace_back(b, b + kPiece);
        }
    }
    for (void* p : pieces) std::free(p);
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> pages;
    for (const auto& [b, e] : runs) {
        const std::uintptr_t first = (b + page - 1) / page * page;
        const std::uintptr_t last = e / page * page;
        if (last > first) pages.emplace_back(first, last);
    }
    return pages;
}

// Whether a child process made by a fork gets the room's pages: while the
// map is read, a fork (the session bus library's start of a bus, where
// there is none) would otherwise share every page of the room written so
// far with the child, and the reader's next write to each would fault
// again. A child that the program makes only ever runs another program,
// and never reads the room; it gets zeros there meanwhile.
void SetKeptByChildren(const std::vector<std::pair<std::uintptr_t, std::uintptr_t>>& runs,
                       bool kept) {
    for (const auto& [first, last] : runs)
        (void)::madvise(reinterpret_cast<void*>(first), last - first,
                        kept ? MADV_KEEPONFORK : MADV_WIPEONFORK);
}

// The reader's thread: sets its room aside, then waits for its one task
// (or for the reserve's end) and frees the room after it.
void Reader(std::size_t want) {
    Reserve& reserve = TheReserve();
    void* fence = nullptr;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> pages = TakeRoom(want, fence, false);
    // The reader's own list: MakeReservedPages takes the reserve's.
    const std::vector<std::pair<std::uintptr_t, std::uintptr_t>> runs = pages;
    SetKeptByChildren(runs, false);
    std::function<void()> task;
    {
        std::unique_lock<std::mutex> lock(reserve.mutex);
        reserve.readerPages = std::move(pages);
        reserve.readerReserved = true;
        reserve.changed.notify_all();
        reserve.changed.wait(lock, [&] { return reserve.task != nullptr || reserve.ended; });
        task = std::move(reserve.task);
        reserve.task = nullptr;
    }
    if (task) {
        ReadersRoom room{runs};
        t_readersRoom = &room;
        task();
        t_readersRoom = nullptr;
    }
    // What the read made there outlives the reader (the map's process).
    SetKeptByChildren(runs, true);
    {
        const std::lock_guard<std::mutex> lock(reserve.mutex);
        reserve.readerPages.clear();
    }
    // Not while its pages are being made (MakeRuns).
    const std::lock_guard<std::mutex> lock(reserve.readerRoom);
    reserve.readerFreed = true;
    std::free(fence);
}

// Makes the pages from `first` to `last` as a write to each would, leaving
// what is written there as it is. On x86-64 each is written by a locked OR
// of nothing, which no other thread's write to the same byte can get lost
// in: a page fault of the program's own holds only the part of the
// process's memory map the page lies in. Elsewhere the system is asked to
// make them, which holds the whole map for the call, so that the main
// thread's changes of that map (the heap's growth, a mapped picture, a
// library loaded) wait for it.
bool MakePages(std::uintptr_t first, std::uintptr_t last) {
#if defined(__x86_64__)
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    for (std::uintptr_t at = first; at < last; at += page)
        asm volatile("lock orb $0, (%0)" : : "r"(at) : "memory");
    return true;
#else
    return ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE) == 0;
#endif
}

// Makes the pages of a room's runs (only faults them in: what another
// thread wrote there meanwhile stays). A step at a time, under the room's
// lock: a room stays until its block is freed, and that waits for the step.
// A freed room may go: where the system never overcommits, the allocator
// takes the freed top of a thread's heap out of use altogether, and a write
// there would fault.
void MakeRuns(const std::vector<std::pair<std::uintptr_t, std::uintptr_t>>& runs, std::mutex& room,
              const bool& freed) {
    for (const auto& [first, last] : runs) {
        for (std::uintptr_t at = first; at < last; at += kPopulateStep) {
            const std::lock_guard<std::mutex> lock(room);
            if (freed || !MakePages(at, std::min(last, at + kPopulateStep)))
                return;  // the room is gone, or a kernel that cannot make them
        }
    }
}

// A thread of its own, from the start: makes the pages of the reader's room
// ahead of the reader, which fills it from its start on while it reads the
// map's container and then its records. Its pages are made before the
// session bus's try may fork the program, which is why the reader's room is
// not shared with a child (SetKeptByChildren).
void ReadersRoomMaker() {
    Reserve& reserve = TheReserve();
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> runs;
    {
        std::unique_lock<std::mutex> lock(reserve.mutex);
        reserve.changed.wait(lock, [&] { return reserve.readerReserved || reserve.ended; });
        runs.swap(reserve.readerPages);
    }
    MakeRuns(runs, reserve.readerRoom, reserve.readerFreed);
}

}  // namespace

void ReserveHeapFor(const std::string& path) {
    if (!kReserve || path.empty()) return;
    Reserve& reserve = TheReserve();
    const std::lock_guard<std::mutex> lock(reserve.mutex);
    if (reserve.fence != nullptr || reserve.ended) return;
    const std::string native = ToNativePath(path);
    struct stat st {};
    if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size < static_cast<off_t>(kLeastFile))
        return;
    const auto size = static_cast<std::size_t>(st.st_size);
    reserve.pages = TakeRoom(std::min(kMost, size * kPerFileByte), reserve.fence, true);
    try {
        std::thread(Reader, std::min(kMost, size * kReaderPerFileByte)).detach();
        reserve.readerStarted = true;
    } catch (const std::system_error&) {
        // No thread: the reading is done on a thread of its own, without
        // room set aside.
        return;
    }
    try {
        std::thread(ReadersRoomMaker).detach();
    } catch (const std::system_error&) {
        // No thread: MakeReservedPages makes them, later.
    }
}

bool RunInReadersRoom(std::function<void()> task) {
    if (!kReserve || !task) return false;
    Reserve& reserve = TheReserve();
    const std::lock_guard<std::mutex> lock(reserve.mutex);
    if (!reserve.readerStarted || reserve.taskGiven || reserve.ended) return false;
    reserve.taskGiven = true;
    reserve.task = std::move(task);
    reserve.changed.notify_all();
    return true;
}

void MakeReadersPagesWhile(const std::function<bool()>& waiting) {
    ReadersRoom* room = t_readersRoom;
    if (!kReserve || !waiting || room == nullptr) return;
    // Goes on where an earlier wait of the task stopped. The room stays
    // while the task runs: the reader frees it only after. A page that the
    // room's maker (or MakeReservedPages) made meanwhile is left as it is.
    for (; room->nextRun < room->runs.size(); ++room->nextRun, room->nextAt = 0) {
        const auto [first, last] = room->runs[room->nextRun];
        for (room->nextAt = std::max(room->nextAt, first); room->nextAt < last;
             room->nextAt += kPopulateStep) {
            if (!waiting() || !MakePages(room->nextAt, std::min(last, room->nextAt + kPopulateStep)))
                return;
        }
    }
}

void MakeReservedPages() {
    if (!kReserve) return;
    Reserve& reserve = TheReserve();
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> pages;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> readerPages;
    {
        std::unique_lock<std::mutex> lock(reserve.mutex);
        // The reader's room is set aside within a millisecond of the start.
        reserve.changed.wait(lock,
                             [&] { return !reserve.readerStarted || reserve.readerReserved; });
        pages.swap(reserve.pages);
        readerPages.swap(reserve.readerPages);
    }
    MakeRuns(pages, reserve.mainRoom, reserve.mainFreed);
    MakeRuns(readerPages, reserve.readerRoom, reserve.readerFreed);
}

void EndHeapReserve() {
    if (!kReserve) return;
    Reserve& reserve = TheReserve();
    void* fence = nullptr;
    {
        const std::lock_guard<std::mutex> lock(reserve.mutex);
        reserve.pages.clear();
        std::swap(fence, reserve.fence);
        reserve.ended = true;
        // A reader without a task leaves.
        reserve.changed.notify_all();
    }
    // Not while its pages are being made (MakeRuns).
    const std::lock_guard<std::mutex> lock(reserve.mainRoom);
    reserve.mainFreed = true;
    std::free(fence);
}

}  // namespace pf
