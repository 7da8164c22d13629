#pragma once
// A claim on a file held while it is open in the program, so that a second
// window or a second run of the program on the same file is told it is in
// use instead of saving over the other's work. The claim is a kernel lock
// on the file itself (an open-file-description lock): it goes with the
// descriptor, so a program that is killed leaves no stale claim behind, and
// two descriptors of one process exclude each other as two programs do.
// It is advisory: reading and writing the file are not hindered, and it is
// independent of the short locks BinaryFile takes while a file is read.
//
// The claim also remembers what the file was when it was taken
// (FileIdentity), so that a save can tell the file replaced or written by
// someone else since.

#include <string_view>

#include "platform/FileIdentity.h"

namespace pf {

class FileLock {
public:
    enum class Claim {
        Held,    // this lock holds the file
        InUse,   // another opener holds it
        Failed,  // no regular file there, or it cannot be opened
    };

    FileLock() = default;
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Claims the file at the path (its symbolic links followed); a claim held
    // before is given up first. A file that may not be written is claimed
    // for reading only: others can still claim it that way, but not for
    // writing. InUse leaves the identity of the file taken all the same.
    Claim Take(std::string_view path);
    void Release();
    bool IsHeld() const { return m_held; }
    // Takes the identity of the claimed file again, as it is now (a save of
    // this program's own that failed may have touched its times).
    void Refresh();

    // The file as it was when the claim was taken (all zero after Failed).
    const FileIdentity& Identity() const { return m_identity; }
    // True when the path names the file of the claim, unchanged since the
    // claim was taken (same device and inode, size and times).
    bool PathUnchanged(std::string_view path) const;
    // True when the path names the file of the claim, written since or not.
    bool IsSameFile(std::string_view path) const;

    // True when someone other than `mine` (null: anyone) holds a claim on
    // the file at the path; false for a path without a regular file.
    static bool ClaimedElsewhere(std::string_view path, const FileLock* mine);

private:
    int m_fd = -1;
    bool m_held = false;
    FileIdentity m_identity;
};

}  // namespace pf
