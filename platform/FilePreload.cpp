#include "platform/FilePreload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/FileIdentity.h"
#include "platform/Text_qt.h"

namespace pf {

namespace {

// The longest the program's first open waits for the reading: a disk that
// slow is read by the open itself, and a read that hangs never holds up
// the program.
constexpr std::chrono::seconds kLongestWait{10};

bool Before(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// What one reading leaves, shared by its thread and the program's thread,
// so that a reading given up on can still end on its own and free it.
struct Reading {
    std::mutex mutex;
    std::condition_variable ended;
    bool over = false;  // the thread has left
    bool done = false;  // all bytes read, from a file unchanged while read
    PageBlock bytes;
    std::size_t size = 0;
    FileIdentity identity;
};

// On the thread: touches nothing but the reading.
void ReadFile(const std::string& native, Reading& reading) {
    PageBlock block;
    std::size_t have = 0;
    FileIdentity identity;
    bool whole = false;
    // The file's kind is looked at before it is opened, and the open never
    // waits: a pipe would wait for a writer, a device may never end.
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        // The file times are kept with the coarse clock; a time not before
        // this moment may be a write while the file is read.
        struct timespec start {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
        int fd;
        do {
            fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
                static_cast<std::uint64_t>(st.st_size) <=
                    std::numeric_limits<std::uint32_t>::max()) {
                identity = IdentityOf(st);
                const auto want = static_cast<std::size_t>(st.st_size);
                try {
                    block = PageBlock(want);
                    while (have < want) {
                        const ssize_t n = ::read(fd, block.Data() + have, want - have);
                        if (n < 0 && errno == EINTR) continue;
                        if (n <= 0) break;
                        have += static_cast<std::size_t>(n);
                    }
                    // The bytes are one version of the file only when it is
                    // the same before and after the read and was not written
                    // while it was read (a write within one tick of the
                    // clock leaves the times as they were).
                    struct stat after {};
                    whole = have == want && ::fstat(fd, &after) == 0 &&
                            Unchanged(IdentityOf(after), identity) &&
                            Before(identity.modified, start) && Before(identity.changed, start);
                } catch (const std::bad_alloc&) {
                    // No room: the reader reads the file itself.
                }
            }
            ::close(fd);
        }
    }
    const std::lock_guard<std::mutex> lock(reading.mutex);
    if (whole) {
        reading.bytes = std::move(block);
        reading.size = have;
        reading.identity = identity;
        reading.done = true;
    }
    reading.over = true;
    reading.ended.notify_all();
}

// The one preload: the reading under way, if any.
class Preload {
public:
    ~Preload() { Drop(); }

    void Start(const std::string& native) {
        Drop();
        m_reading = std::make_shared<Reading>();
        std::shared_ptr<Reading> reading = m_reading;
        try {
            // Detached: the program never joins a reading that may not end;
            // the reading lives as long as either side holds it.
            std::thread([native, reading] { ReadFile(native, *reading); }).detach();
        } catch (const std::system_error&) {
            m_reading.reset();  // no thread: the reader reads the file itself
        }
    }

    bool Take(int fd, PageBlock& bytes, std::size_t& size) {
        std::shared_ptr<Reading> reading = std::move(m_reading);
        if (!reading) return false;
        std::unique_lock<std::mutex> lock(reading->mutex);
        if (!reading->ended.wait_for(lock, kLongestWait, [&] { return reading->over; }))
            return false;
        struct stat st {};
        if (!reading->done || fd < 0 || ::fstat(fd, &st) != 0 ||
            !Unchanged(IdentityOf(st), reading->identity))
            return false;
        bytes = std::move(reading->bytes);
        size = reading->size;
        return true;
    }

    bool UnderWay() const {
        if (!m_reading) return false;
        const std::lock_guard<std::mutex> lock(m_reading->mutex);
        return !m_reading->over;
    }

    void Drop() {
        // A reading under way frees its bytes itself when it ends.
        if (!m_reading) return;
        {
            const std::lock_guard<std::mutex> lock(m_reading->mutex);
            m_reading->bytes = PageBlock();
            m_reading->done = false;
        }
        m_reading.reset();
    }

private:
    std::shared_ptr<Reading> m_reading;
};

Preload& ThePreload() {
    static Preload preload;
    return preload;
}

std::mutex& PreloadMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

bool IdentityOfPath(const std::string& path, FileIdentity& identity) {
    const std::string native = ToNativePath(path);
    struct stat st {};
    if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    identity = IdentityOf(st);
    return true;
}

struct timespec FileClockNow() {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}

bool WrittenBefore(const FileIdentity& identity, const struct timespec& moment) {
    return Before(identity.modified, moment) && Before(identity.changed, moment);
}

void PreloadFile(const std::string& path) {
    if (path.empty()) return;
    const std::string native = ToNativePath(path);
    if (native.empty()) return;
    const std::lock_guard<std::mutex> lock(PreloadMutex());
    ThePreload().Start(native);
}

bool TakePreloaded(const BinaryFile& file, PageBlock& bytes, std::size_t& size) {
    const std::lock_guard<std::mutex> lock(PreloadMutex());
    return ThePreload().Take(file.Descriptor(), bytes, size);
}

bool PreloadUnderWay() {
    const std::lock_guard<std::mutex> lock(PreloadMutex());
    return ThePreload().UnderWay();
}

void DropPreloadedFile() {
    const std::lock_guard<std::mutex> lock(PreloadMutex());
    ThePreload().Drop();
}

}  // namespace pf
