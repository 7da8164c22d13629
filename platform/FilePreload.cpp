#include "platform/FilePreload.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "platform/FileIdentity.h"
#include "platform/Text_qt.h"

namespace pf {

namespace {

// The one preload: its thread, and what the thread leaves (the bytes, and
// the file's identity when it began, all read) for TakePreloaded.
class Preload {
public:
    ~Preload() { Drop(); }

    void Start(const std::string& native) {
        Drop();
        m_thread = std::thread([this, native] { Read(native); });
    }

    bool Take(int fd, PageBlock& bytes, std::size_t& size) {
        if (m_thread.joinable()) m_thread.join();
        const bool had = m_done;
        m_done = false;
        PageBlock kept = std::move(m_bytes);
        struct stat st {};
        if (!had || fd < 0 || ::fstat(fd, &st) != 0 || !Unchanged(IdentityOf(st), m_identity))
            return false;
        bytes = std::move(kept);
        size = m_size;
        return true;
    }

    void Drop() {
        if (m_thread.joinable()) m_thread.join();
        m_done = false;
        m_bytes = PageBlock();
    }

private:
    // On the thread: touches nothing the program's thread uses until it is
    // joined.
    void Read(const std::string& native) {
        int fd;
        do {
            fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) return;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 &&
            static_cast<std::uint64_t>(st.st_size) <= std::numeric_limits<std::uint32_t>::max()) {
            const auto want = static_cast<std::size_t>(st.st_size);
            try {
                PageBlock block(want);
                std::size_t have = 0;
                while (have < want) {
                    const ssize_t n = ::read(fd, block.Data() + have, want - have);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;
                    have += static_cast<std::size_t>(n);
                }
                if (have == want) {
                    m_bytes = std::move(block);
                    m_size = have;
                    m_identity = IdentityOf(st);
                    m_done = true;
                }
            } catch (const std::bad_alloc&) {
                // No room: the reader reads the file itself.
            }
        }
        ::close(fd);
    }

    std::thread m_thread;
    bool m_done = false;
    PageBlock m_bytes;
    std::size_t m_size = 0;
    FileIdentity m_identity;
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

void DropPreloadedFile() {
    const std::lock_guard<std::mutex> lock(PreloadMutex());
    ThePreload().Drop();
}

}  // namespace pf
