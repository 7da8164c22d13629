#include "platform/File.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/Text_qt.h"

namespace pf {

// ---------------------------------------------------------------- page block

namespace {

#if defined(__has_feature)
#define QUARVIN_PF_ASAN __has_feature(address_sanitizer)
#else
#define QUARVIN_PF_ASAN 0
#endif
#if defined(__SANITIZE_ADDRESS__) || QUARVIN_PF_ASAN
// AddressSanitizer guards heap allocations against overruns but not raw mappings, so its builds
// take blocks of any size from the heap.
constexpr bool kHeapOnly = true;
#else
constexpr bool kHeapOnly = false;
#endif

// The size of a huge page where the system has them (x86-64, most arm64
// systems); on others the block is only aligned more than it needs.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Rounds up to a multiple of step: with step 4, 5 gives 8 and 8 stays 8. The sum n + step - 1 must
// not overflow.
std::size_t RoundUp(std::size_t n, std::size_t step) {
    return (n + step - 1) / step * step;
}

}  // namespace

PageBlock::PageBlock(std::size_t size) : m_size(size) {
    if (size == 0) return;
    if (!kHeapOnly && size >= kPagedFrom && size < SIZE_MAX - 2 * kHugePage) {
        // Mapped with a huge page of slack, so that the block can start on a
        // huge-page boundary; the slack goes back at once but for one page
        // past the block's end (see below).
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        const std::size_t length = RoundUp(size, kHugePage);
        void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped != MAP_FAILED) {
            auto* first = static_cast<std::uint8_t*>(mapped);
            auto* start = reinterpret_cast<std::uint8_t*>(
                RoundUp(reinterpret_cast<std::uintptr_t>(first), kHugePage));
            const std::size_t kept = length + page;
            if (start > first) munmap(first, static_cast<std::size_t>(start - first));
            std::uint8_t* end = first + length + kHugePage;
            if (end > start + kept)
                munmap(start + kept, static_cast<std::size_t>(end - (start + kept)));
            // Only a hint: without huge pages the block works the same.
            madvise(start, kept, MADV_HUGEPAGE);
            // The pages are made here, by the program's own writes, and not
            // by the read that fills the block: the system makes a page that
            // a read's copy meets while holding the map of the whole
            // process's memory, and a huge page takes milliseconds to clear,
            // so that every other thread's change of that map (a library
            // loaded, a heap grown) waits for it. A page the program writes
            // itself holds only this block's part of the map, once the first
            // page of the block has been made: so the first made is the page
            // past its end, which no huge page holds and which is quickly
            // cleared.
            volatile std::uint8_t* at = start;
            at[length] = 0;
            for (std::size_t i = 0; i < size; i += page) at[i] = 0;
            m_data = start;
            m_mapped = kept;
            return;
        }
    }
    m_data = new std::uint8_t[size];
}

// The source is emptied so that only one object frees the memory.
PageBlock::PageBlock(PageBlock&& other) noexcept
    : m_data(other.m_data), m_size(other.m_size), m_mapped(other.m_mapped) {
    other.m_data = nullptr;
    other.m_size = 0;
    other.m_mapped = 0;
}

PageBlock& PageBlock::operator=(PageBlock&& other) noexcept {
    // Without this test, assigning a block to itself would free its own data.
    if (this != &other) {
        Release();
        m_data = other.m_data;
        m_size = other.m_size;
        m_mapped = other.m_mapped;
        other.m_data = nullptr;
        other.m_size = 0;
        other.m_mapped = 0;
    }
    return *this;
}

PageBlock::~PageBlock() {
    Release();
}

void PageBlock::Release() noexcept {
    // The two kinds of memory can't be freed by each other's call. An empty block takes the else
    // branch, where deleting null does nothing.
    if (m_mapped != 0) {
        munmap(m_data, m_mapped);
    } else {
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
    m_mapped = 0;
}

// ---------------------------------------------------------------- binary file

BinaryFile::~BinaryFile() {
    Close();
}

bool BinaryFile::Open(std::string_view path, Mode mode) {
    Close();
    const std::string native = ToNativePath(path);
    if (native.empty()) return false;
    // Never waits in the open: a pipe under the name would wait for its
    // other end; only a regular file is kept below.
    int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    switch (mode) {
        case Mode::ReadExclusive:
        case Mode::ReadShared:
            flags |= O_RDONLY;
            break;
        // Not truncated on open: the file is emptied only once the lock is
        // held, so a file locked by someone else is left as it is.
        case Mode::WriteReplace:
            flags |= O_WRONLY | O_CREAT;
            break;
        case Mode::CreateNew:
            flags |= O_WRONLY | O_CREAT | O_EXCL;
            break;
        // Here the path names a directory; the file has no name until LinkAs gives it one, and
        // vanishes on close if it never gets one.
        case Mode::CreateUnnamed:
            flags |= O_RDWR | O_TMPFILE;
            break;
    }
    int fd;
    do {
        fd = ::open(native.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Readers in ReadShared mode can hold the file together; the other modes need it alone. The
    // lock is advisory and belongs to this open, so a second open in the same process conflicts
    // too. LOCK_NB makes a conflict fail at once instead of waiting.
    const int lock = mode == Mode::ReadShared ? LOCK_SH : LOCK_EX;
    if (::flock(fd, lock | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    if (mode == Mode::WriteReplace && ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    return true;
}

// Fails if the name already exists, since linkat never replaces a file, or if it lies on another
// file system.
bool BinaryFile::LinkAs(std::string_view path) {
    if (m_fd < 0) return false;
    const std::string native = ToNativePath(path);
    if (native.empty()) return false;
    // The descriptor's entry in /proc names the open file; following it
    // links the file itself, without the privilege an empty path needs.
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, native.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool BinaryFile::Sync() {
    return m_fd >= 0 && ::fsync(m_fd) == 0;
}

void BinaryFile::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);  // closing releases the lock
        m_fd = -1;
    }
}

// Gathers short reads until count is reached. With 60 bytes left and a count of 100, it reads 60,
// then gets 0 and returns 60. An error ends the loop the same way, so a short result doesn't tell
// the two apart.
std::size_t BinaryFile::Read(void* buffer, std::size_t count) {
    if (m_fd < 0 || buffer == nullptr) return 0;
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

std::size_t BinaryFile::Write(const void* buffer, std::size_t count) {
    if (m_fd < 0 || buffer == nullptr) return 0;
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::write(m_fd, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        // Stopping on 0 as well keeps the loop from spinning without progress; a result below
        // count means the write failed partway.
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

bool BinaryFile::Seek(std::int64_t position) {
    if (m_fd < 0 || position < 0) return false;
    return ::lseek(m_fd, static_cast<off_t>(position), SEEK_SET) == position;
}

std::int64_t BinaryFile::Tell() const {
    if (m_fd < 0) return -1;
    return ::lseek(m_fd, 0, SEEK_CUR);
}

std::int64_t BinaryFile::Size() const {
    if (m_fd < 0) return -1;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return -1;
    return st.st_size;
}

// ------------------------------------------------- little-endian field access

float GetF32(const void* p) {
    const std::uint32_t bits = GetU32(p);
    float v;
    // Copying the bytes keeps the bit pattern, 0x3F800000 becoming 1.0f, without breaking the
    // aliasing rules as a pointer cast would.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

double GetF64(const void* p) {
    const std::uint64_t bits = GetU64(p);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void PutF32(void* p, float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU32(p, bits);
}

void PutF64(void* p, double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    PutU64(p, bits);
}

// ---------------------------------------------------------------- text stream

TextFile::~TextFile() {
    Close();
}

bool TextFile::Open(std::string_view path, Mode mode) {
    Close();
    const std::string native = ToNativePath(path);
    if (native.empty()) return false;
    // Both writing modes empty an existing file, ReadWrite included. The "e" closes the descriptor
    // on exec.
    const char* how = mode == Mode::Read ? "rbe" : mode == Mode::ReadWrite ? "w+be" : "wbe";
    m_file = std::fopen(native.c_str(), how);
    if (m_file == nullptr) return false;
    struct stat st {};
    // Opening a directory for reading succeeds in fopen and would fail only at the first read.
    if (::fstat(fileno(m_file), &st) != 0 || S_ISDIR(st.st_mode)) {
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }
    return true;
}

bool TextFile::Close() {
    if (m_file == nullptr) return true;
    // Buffered text may be written only here, so a full disk can show up in this result. The
    // destructor drops it; callers who care must call Close themselves.
    const bool ok = std::fclose(m_file) == 0;
    m_file = nullptr;
    return ok;
}

// Keeps the line break, as a single '\n', and counts it in maxChars. With a limit of 3, "abc\r\n"
// yields "abc" and then "\n" on the next call. An empty line thus still returns true; false means
// nothing was read.
bool TextFile::ReadLine(std::string& out, std::size_t maxChars) {
    out.clear();
    if (m_file == nullptr || maxChars == 0) return false;
    while (out.size() < maxChars) {
        int c = std::getc(m_file);
        if (c == EOF) break;
        if (c == '\r') {
            const int next = std::getc(m_file);
            if (next == '\n') {
                c = '\n';
            } else if (next != EOF) {
                // A lone '\r' stays in the text as an ordinary character, and the one read after
                // it goes back for the next round.
                std::ungetc(next, m_file);
            }
        }
        out.push_back(static_cast<char>(c));
        if (c == '\n') break;
    }
    return !out.empty();
}

bool TextFile::Write(std::string_view text) {
    if (m_file == nullptr) return false;
    if (text.empty()) return true;
    return std::fwrite(text.data(), 1, text.size(), m_file) == text.size();
}

bool TextFile::Printf(const char* format, ...) {
    if (m_file == nullptr || format == nullptr) return false;
    va_list args;
    va_start(args, format);
    const int n = std::vfprintf(m_file, format, args);
    va_end(args);
    return n >= 0;
}

bool TextFile::Flush() {
    return m_file != nullptr && std::fflush(m_file) == 0;
}

std::int64_t TextFile::Tell() const {
    if (m_file == nullptr) return -1;
    return ::ftello(m_file);
}

bool TextFile::Seek(std::int64_t position) {
    if (m_file == nullptr || position < 0) return false;
    return ::fseeko(m_file, static_cast<off_t>(position), SEEK_SET) == 0;
}

// Peeks one character, because stdio sets its end flag only after a read has failed. A read error
// also counts as the end, and on a pipe the peek may wait for data.
bool TextFile::AtEnd() const {
    if (m_file == nullptr) return true;
    const int c = std::getc(m_file);
    if (c == EOF) return true;
    std::ungetc(c, m_file);
    return false;
}

}  // namespace pf
