#pragma once
// What tells a file from the same name replaced or written since: its
// device, inode, size, and modification and change times (every write
// moves the times; a replacement is another inode). For the platform's own
// files.

#include <sys/stat.h>

namespace pf {

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    struct timespec modified {};
    struct timespec changed {};
};

inline FileIdentity IdentityOf(const struct stat& st) {
    FileIdentity id;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
    return id;
}

// The same file as it was.
inline bool Unchanged(const FileIdentity& a, const FileIdentity& b) {
    auto same = [](const struct timespec& x, const struct timespec& y) {
        return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
    };
    return a.device == b.device && a.inode == b.inode && a.size == b.size &&
           same(a.modified, b.modified) && same(a.changed, b.changed);
}

}  // namespace pf
