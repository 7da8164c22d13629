#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/Text_qt.h"

namespace pf {

namespace {

// Opens a regular file for a claim without ever waiting: a pipe or a device
// under the name is refused before it is opened.
int OpenForClaim(const std::string& native, bool& writable) {
    struct stat st {};
    if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    int fd;
    writable = true;
    do {
        fd = ::open(native.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM || errno == ETXTBSY)) {
        writable = false;
        do {
            fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        } while (fd < 0 && errno == EINTR);
    }
    if (fd < 0) return -1;
    // The name may have changed hands between the look and the open.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

struct flock WholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;  // to the end, however the file grows
    lock.l_pid = 0;  // an open-file-description lock asks for 0
    return lock;
}

bool SameInode(const FileIdentity& a, const struct stat& st) {
    return a.device == st.st_dev && a.inode == st.st_ino;
}

}  // namespace

FileLock::~FileLock() {
    Release();
}

void FileLock::Release() {
    if (m_fd >= 0) ::close(m_fd);  // the lock goes with the descriptor
    m_fd = -1;
    m_held = false;
    m_identity = FileIdentity();
}

void FileLock::Refresh() {
    struct stat st {};
    if (m_fd >= 0 && ::fstat(m_fd, &st) == 0) m_identity = IdentityOf(st);
}

FileLock::Claim FileLock::Take(std::string_view path) {
    Release();
    bool writable = false;
    const int fd = OpenForClaim(ToNativePath(path), writable);
    if (fd < 0) return Claim::Failed;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Claim::Failed;
    }
    m_identity = IdentityOf(st);
    struct flock lock = WholeFile(writable ? F_WRLCK : F_RDLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EAGAIN || error == EACCES) return Claim::InUse;
        // A file system without such locks cannot tell: the file is taken as
        // free, as it was before claims existed.
        m_fd = -1;
        m_held = false;
        return error == EINVAL || error == ENOLCK || error == EOPNOTSUPP ? Claim::Held
                                                                         : Claim::Failed;
    }
    m_fd = fd;
    m_held = true;
    return Claim::Held;
}

bool FileLock::PathUnchanged(std::string_view path) const {
    struct stat st {};
    const std::string native = ToNativePath(path);
    if (native.empty() || ::stat(native.c_str(), &st) != 0) return false;
    return Unchanged(IdentityOf(st), m_identity);
}

bool FileLock::IsSameFile(std::string_view path) const {
    struct stat st {};
    const std::string native = ToNativePath(path);
    if (native.empty() || ::stat(native.c_str(), &st) != 0) return false;
    return m_identity.inode != 0 && SameInode(m_identity, st);
}

bool FileLock::ClaimedElsewhere(std::string_view path, const FileLock* mine) {
    const std::string native = ToNativePath(path);
    struct stat st {};
    if (native.empty() || ::stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Asked through the claim's own descriptor, the kernel leaves the
    // claim itself out and answers for everyone else.
    if (mine != nullptr && mine->m_held && SameInode(mine->m_identity, st)) {
        struct flock probe = WholeFile(F_WRLCK);
        if (::fcntl(mine->m_fd, F_OFD_GETLK, &probe) != 0) return false;
        return probe.l_type != F_UNLCK;
    }
    int fd;
    do {
        fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    struct flock probe = WholeFile(F_WRLCK);
    const bool claimed = ::fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
    ::close(fd);
    return claimed;
}

}  // namespace pf
