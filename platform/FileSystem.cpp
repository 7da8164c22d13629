/*
 * Answers questions about paths and changes files by name through the system's own file calls.
 * Paths arrive in the model's bytes and pass through ToNativePath before a system call sees them;
 * names read back from the system return through FromNativePath. Tests such as PathExists, KindOf
 * and IsRegularFile share StatPath, which follows symbolic links, so they describe a link's
 * target, and only at the moment of the call. Failures come back as plain results (false, -1, an
 * empty list or a fallback folder). The only state kept between calls is the program folder
 * override, which ProgramFolder consults before asking the system.
 */
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <QDir>
#include <QStandardPaths>

#include "platform/Text.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

std::string g_programFolder;  // set by SetProgramFolder; empty = the executable's

// An empty native path is refused before the system is asked. `st` is meaningful only after true.
bool StatPath(std::string_view path, struct stat& st) {
    const std::string native = ToNativePath(path);
    return !native.empty() && ::stat(native.c_str(), &st) == 0;
}

// An empty folder becomes "/", so callers that mean the current folder must pass "." instead.
std::string WithSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder.push_back('/');
    return folder;
}

// Folds the ASCII letters only, whatever the locale; other bytes compare exactly.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Creates every missing folder of `native` (UTF-8).
bool MakeFolders(const std::string& native) {
    // `part` grows into each prefix in turn: "/a/b" makes "/a", then "/a/b". The empty prefix
    // before a leading slash is skipped. Folders made here are open to their owner alone.
    std::string part;
    for (std::size_t i = 0; i <= native.size(); ++i) {
        if (i == native.size() || native[i] == '/') {
            if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
        if (i < native.size()) part.push_back(native[i]);
    }
    // mkdir also reports EEXIST when a plain file has the name, so only this last look proves that
    // a folder is there.
    struct stat st {};
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool PathExists(std::string_view path) {
    struct stat st {};
    return StatPath(path, st);
}

bool IsWritable(std::string_view path) {
    // A file without any write permission bit counts as read-only even for a
    // user whom the system would let write it anyway (the superuser).
    struct stat st {};
    if (!StatPath(path, st) || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    return ::access(ToNativePath(path).c_str(), W_OK) == 0;
}

// A link whose target is gone counts as Missing, and so does a path that cannot be examined for
// lack of permission.
PathKind KindOf(std::string_view path) {
    struct stat st {};
    if (!StatPath(path, st)) return PathKind::Missing;
    if (S_ISREG(st.st_mode)) return PathKind::File;
    if (S_ISDIR(st.st_mode)) return PathKind::Folder;
    if (S_ISFIFO(st.st_mode)) return PathKind::Pipe;
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return PathKind::Device;
    if (S_ISSOCK(st.st_mode)) return PathKind::Socket;
    return PathKind::Other;
}

// Makes a hard link. It fails when the new name is taken, so unlike RenameFile it cannot replace a
// file.
bool LinkFile(std::string_view existing, std::string_view newName) {
    const std::string from = ToNativePath(existing);
    const std::string to = ToNativePath(newName);
    return !from.empty() && !to.empty() && ::link(from.c_str(), to.c_str()) == 0;
}

// Nanoseconds since the epoch: 2 s and 5 ns give 2000000005. Whole seconds are widened to 64 bits
// before the multiplication.
std::int64_t ModifiedTime(std::string_view path) {
    struct stat st {};
    if (!StatPath(path, st)) return -1;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

std::size_t NativeLength(std::string_view name) {
    return ToNativePath(name).size();
}

std::size_t NameLimit(std::string_view path) {
    std::string native = ToNativePath(path);
    const std::size_t slash = native.find_last_of('/');
    // The limit belongs to the file system of the containing folder: "a.txt" asks about ".", and
    // "/a.txt" leaves an empty folder part, which must become "/".
    std::string folder = slash == std::string::npos ? "." : native.substr(0, slash);
    if (folder.empty()) folder = "/";
    errno = 0;
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    // pathconf answers -1 on failure or when there is no fixed limit; both fall back to NAME_MAX.
    return limit > 0 ? static_cast<std::size_t>(limit) : std::size_t{NAME_MAX};
}

bool NameTooLong(std::string_view path) {
    const std::string native = ToNativePath(path);
    const std::size_t slash = native.find_last_of('/');
    // Counts UTF-8 bytes of the last component, not model characters: an accented letter is one
    // byte in the model but two here. A length equal to the limit still fits.
    const std::size_t length =
        slash == std::string::npos ? native.size() : native.size() - slash - 1;
    return length > NameLimit(path);
}

bool IsFolderWritable(std::string_view folder) {
    struct stat st {};
    if (!StatPath(folder, st) || !S_ISDIR(st.st_mode)) return false;
    // Adding an entry to a folder needs search permission as well as write permission.
    return ::access(ToNativePath(folder).c_str(), W_OK | X_OK) == 0;
}

// Follows links in the last component only. A link to a file that does not exist yet still yields
// the target's name, because the failed lstat ends the walk.
std::string ResolveLinks(std::string_view path) {
    std::string native = ToNativePath(path);
    // A chain longer than the system allows is a loop: the path stays.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return FromNativePath(native);
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(native.c_str(), target.data(), target.size());
        // readlink cuts a long target silently, so a completely filled buffer is treated as
        // possibly truncated.
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return FromNativePath(native);
        target.resize(static_cast<std::size_t>(n));
        // A relative target counts from the link's own folder: "/a/b" pointing to "c" becomes
        // "/a/c".
        if (target.front() != '/') {
            const auto slash = native.rfind('/');
            target = (slash == std::string::npos ? std::string() : native.substr(0, slash + 1)) +
                     target;
        }
        native = target;
    }
    return std::string(path);
}

bool LiesInFolder(std::string_view path, std::string_view folder) {
    // realpath removes links and ".." from both paths, which lets them be compared as text; it
    // allocates the result, so it is released with free.
    const auto real = [](std::string_view p) {
        std::string out;
        const std::string native = ToNativePath(p);
        if (native.empty()) return out;
        if (char* resolved = ::realpath(native.c_str(), nullptr)) {
            out = resolved;
            std::free(resolved);
        }
        return out;
    };
    const std::string file = real(path);
    const std::string place = real(folder);
    if (file.empty() || place.empty()) return false;
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // Only the text before the last slash is compared, so "/a/b/f" lies in "/a/b" but not in "/a".
    const auto slash = file.rfind('/');
    return slash != std::string::npos && file.compare(0, slash, place) == 0 &&
           (slash == place.size() || (place == "/" && slash == 0));
}

bool CopyPermissions(std::string_view from, std::string_view to) {
    struct stat st {};
    if (!StatPath(from, st)) return false;
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits.
    return ::chmod(ToNativePath(to).c_str(), st.st_mode & 07777) == 0;
}

bool IsDirectory(std::string_view path) {
    struct stat st {};
    return StatPath(path, st) && S_ISDIR(st.st_mode);
}

bool IsRegularFile(std::string_view path) {
    struct stat st {};
    return StatPath(path, st) && S_ISREG(st.st_mode);
}

// Removes the name itself: for a symbolic link the target stays.
bool DeleteFile(std::string_view path) {
    const std::string native = ToNativePath(path);
    return !native.empty() && ::unlink(native.c_str()) == 0;
}

// An existing file under the new name is replaced in one step; a move to another file system
// fails.
bool RenameFile(std::string_view from, std::string_view to) {
    const std::string a = ToNativePath(from);
    const std::string b = ToNativePath(to);
    return !a.empty() && !b.empty() && std::rename(a.c_str(), b.c_str()) == 0;
}

bool SyncFile(std::string_view path) {
    const std::string native = ToNativePath(path);
    if (native.empty()) return false;
    // Reading access is enough, since fsync flushes the file's data whichever descriptor wrote it.
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

std::string UserFilesFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir(documents).exists()) return documents.toStdString();
    return QDir::homePath().toStdString();
}

std::string CurrentDirectory() {
    std::string buffer(PATH_MAX, '\0');
    if (::getcwd(buffer.data(), buffer.size()) == nullptr) return {};
    // Cuts the buffer at getcwd's terminator; otherwise the path would carry its zero padding.
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return FromNativePath(buffer);
}

bool SetCurrentDirectory(std::string_view path) {
    const std::string native = ToNativePath(path);
    return !native.empty() && ::chdir(native.c_str()) == 0;
}

std::string ProgramFolder() {
    if (!g_programFolder.empty()) return g_programFolder;
    std::string buffer(PATH_MAX, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "./";
    // readlink writes no terminator, so its count sets the length.
    buffer.resize(static_cast<std::size_t>(n));
    const auto slash = buffer.rfind('/');
    if (slash == std::string::npos) return "./";
    // The slash stays, as in a folder set by SetProgramFolder, so a file name can be appended
    // directly.
    buffer.resize(slash + 1);
    return FromNativePath(buffer);
}

void SetProgramFolder(std::string_view folder) {
    // An empty folder clears the override and brings back the executable's own folder.
    g_programFolder = folder.empty() ? std::string() : WithSlash(std::string(folder));
}

std::string SettingsFolder() {
    std::string base;
    // A relative value is ignored, since it would move with the current directory. With only HOME
    // set to "/home/u" the result is "/home/u/.config/quarvin/".
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = WithSlash(home) + ".config";
    } else {
        base = "/tmp";
    }
    return FromNativePath(WithSlash(base) + "quarvin/");
}

bool EnsureSettingsFolder() {
    std::string native = ToNativePath(SettingsFolder());
    native.pop_back();  // the trailing '/'
    return MakeFolders(native);
}

std::optional<std::string> GetEnvironmentVariable(std::string_view name) {
    const std::string n(name);
    // No variable's name can contain '='. A variable set to nothing is still found, unlike an
    // unset one.
    if (n.empty() || n.find('=') != std::string::npos) return std::nullopt;
    const char* value = std::getenv(n.c_str());
    if (value == nullptr) return std::nullopt;
    return FromNativePath(value);
}

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    // Iterative matching with one back-up point for the last '*': linear in
    // practice and never recursive, whatever the pattern.
    std::size_t n = 0, p = 0;
    std::size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n, ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // After a mismatch the last '*' swallows one more character and matching resumes
            // behind it. With "abcbd" and "a*bd", the first "b" fails at "c", the star grows to
            // "bc", and "bd" then matches.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Pattern left over means the name was too short, as "ab" is for "abc".
    return p == pattern.size();
}

// An unreadable folder gives the same empty list as one without matches.
std::vector<std::string> FindFiles(std::string_view folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::string native = ToNativePath(folder);
    if (native.empty()) native = ".";
    DIR* dir = ::opendir(native.c_str());
    if (dir == nullptr) return names;
    const std::string prefix = WithSlash(native);
    while (const dirent* entry = ::readdir(dir)) {
        // A name the code page cannot spell comes with its escapes, so it
        // opens again through the model path.
        const std::string name = FromNativePath(entry->d_name);
        if (name == "." || name == ".." || !MatchesWildcard(name, pattern)) continue;
        struct stat st {};
        // Uses the entry's raw bytes, already in native form, behind the folder, because readdir
        // gives bare names. Links to regular files are listed too.
        if (::stat((prefix + entry->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        names.push_back(name);
    }
    ::closedir(dir);
    // readdir promises no order; sorting by bytes makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace pf
