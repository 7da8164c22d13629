/*
 * Takes a path apart and joins it again as text, with either kind of slash and an optional drive
 * letter, and leaves questions about the disk to pf. The helpers at the top find positions in the
 * text; the getters cut there and write the piece into an out string. GetDirectory and MakePath
 * are assembled from the smaller getters, and Matches compares their results. GetDirPart and
 * GetDirectory also ask the disk whether the path is a directory, so the same text can give
 * different answers as the disk changes.
 */
#include "foundation/VPathString.h"

#include <string>
#include <string_view>
#include <vector>

#include "foundation/TextCase.h"
#include "platform/FileSystem.h"

QUARVIN_IMPLEMENT_CLASS(VPathString, VString)

namespace {

constexpr size_t kNone = std::string::npos;

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Length of a leading drive ("C:"), 0 when there is none.
size_t DriveLength(std::string_view path) {
    // The length test comes first, so an empty or one-character path is never indexed.
    return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':' ? 2 : 0;
}

size_t LastSeparator(std::string_view path) {
    return path.find_last_of("\\/");
}

// Position of the character after which the file name starts: the last
// separator, or the drive's colon; kNone when the whole path is the name.
size_t NameBoundary(std::string_view path) {
    size_t sep = LastSeparator(path);
    if (sep != kNone) return sep;
    // Index 1 is the colon, so "C:a.txt" gives the name "a.txt".
    return DriveLength(path) != 0 ? 1 : kNone;
}

// Position of the dot that starts the extension, or kNone. Scanning back
// from the end, a separator or the drive's colon before any dot means there
// is none; a dot that is the path's first character, or follows another dot,
// starts none either (".profile", "dir\..").
size_t ExtensionDot(std::string_view path) {
    size_t drive = DriveLength(path);
    // The test happens before the decrement, so i runs from the last character down to 0 and an
    // empty path skips the loop.
    for (size_t i = path.size(); i-- > 0;) {
        char c = path[i];
        if (VPathString::IsSeparator(c) || (drive != 0 && i == 1)) return kNone;
        if (c == '.') return (i == 0 || path[i - 1] == '.') ? kNone : i;
    }
    return kNone;
}

// The separator to put between a directory and a name: the kind the text
// already uses, else '\' after a drive, else the kind the source path uses,
// else the native one.
char SeparatorFor(std::string_view text, std::string_view source) {
    size_t sep = LastSeparator(text);
    if (sep != kNone) return text[sep];
    if (DriveLength(text) != 0) return '\\';
    sep = LastSeparator(source);
    if (sep != kNone) return source[sep];
    return '/';
}

}  // namespace

VPathString::VPathString(const char* text) : VString(text) {}

VPathString::VPathString(const std::string& text) : VString(text) {}

VPathString::VPathString(const VString& text) : VString(text.GetText()) {}

VPathString& VPathString::operator=(const char* text) {
    Assign(text);
    return *this;
}

VPathString::~VPathString() = default;

int32_t VPathString::Free() {
    // The object must have been created with new and must not be used after this call.
    delete this;
    return 1;
}

bool VPathString::GetDrive(VString& out) const {
    std::string_view path = Str();
    if (DriveLength(path) == 0) return false;
    out.Assign(std::string(path.substr(0, 2)).c_str());
    return true;
}

bool VPathString::GetDirPart(VString& out) const {
    std::string_view path = Str();
    if (path.empty()) return false;
    std::string rest(path.substr(DriveLength(path)));
    // An existing directory is its own directory part: the whole text after the drive is answered,
    // last component included.
    if (pf::IsDirectory(path)) {
        out.Assign(rest.c_str());
        return true;
    }
    size_t sep = LastSeparator(rest);
    if (sep == kNone) return false;
    // A separator in first place is the root and is kept: "C:\a.txt" gives "\", while "C:\a\b.txt"
    // gives "\a".
    if (sep == 0)
        out.Assign(rest.substr(0, 1).c_str());
    else
        out.Assign(rest.substr(0, sep).c_str());
    return true;
}

bool VPathString::GetDirectory(VString& out) const {
    if (!Str().empty() && pf::IsDirectory(Str())) {
        out.Assign(GetText());
        return true;
    }
    VString drive, dir;
    // Both answers may be ignored because the strings start empty: a missing drive or directory
    // adds nothing. A bare file name therefore gives an empty directory and still answers true.
    GetDrive(drive);
    GetDirPart(dir);
    drive.Append(dir);
    out.Assign(drive.GetText());
    return true;
}

bool VPathString::GetFileName(VString& out) const {
    std::string_view path = Str();
    if (path.empty()) return false;
    size_t boundary = NameBoundary(path);
    std::string name(boundary == kNone ? path : path.substr(boundary + 1));
    out.Assign(name.c_str());
    return true;
}

bool VPathString::GetBaseName(VString& out) const {
    VString name;
    if (!GetFileName(name)) return false;
    // Cuts at the first dot, whereas GetExtension starts after the last: "a.tar.gz" has base "a"
    // and extension "gz". Without a dot the whole name is kept.
    std::string base = name.Str().substr(0, name.Str().find('.'));
    out.Assign(base.c_str());
    return true;
}

bool VPathString::GetExtension(VString& out) const {
    std::string_view path = Str();
    size_t dot = ExtensionDot(path);
    if (dot == kNone) {
        out.Clear();
        return false;
    }
    out.Assign(std::string(path.substr(dot + 1)).c_str());
    return true;
}

void VPathString::SetExtension(const char* extension) {
    std::string path = Str();
    size_t dot = ExtensionDot(path);
    // Erases from the dot to the end, so a null or empty extension simply removes the old one:
    // "b.txt" becomes "b".
    if (dot != kNone) path.erase(dot);
    if (extension != nullptr && *extension != '\0') {
        path += '.';
        path += extension;
    }
    Assign(path.c_str());
}

void VPathString::MakePath(VString& out, Part drive, Part directory, Part name) const {
    // Built in a local string and stored at the end, so out may be this very path without
    // disturbing the parts still to be read.
    VString result;
    if (drive.IsText()) {
        result.Append(drive.Text());
        // The colon is added here, so a drive given as text is the bare letter.
        result.Append(":");
    } else if (drive.IsFromPath()) {
        GetDrive(result);
    }
    if (directory.IsText()) {
        result.Append(directory.Text());
    } else if (directory.IsFromPath()) {
        VString dir;
        if (GetDirPart(dir)) result.Append(dir);
    }
    bool wantName = name.IsText() || name.IsFromPath();
    const std::string& text = result.Str();
    // A separator goes in only between existing text and a wanted name, so a name alone stays
    // relative and a directory ending in a slash gets no second one.
    if (wantName && !text.empty() && !IsSeparator(text.back())) {
        char sep[2] = {SeparatorFor(text, Str()), '\0'};
        result.Append(sep);
    }
    if (name.IsText()) {
        result.Append(name.Text());
    } else if (name.IsFromPath()) {
        VString fileName;
        if (GetFileName(fileName)) result.Append(fileName);
    }
    out.Assign(result.GetText());
}

bool VPathString::Exists() const {
    return pf::PathExists(Str());
}

bool VPathString::CheckAccess(int32_t mode) const {
    // Only the bit of value 2 counts: modes 2 and 6 ask for write access, modes 0 and 4 just for
    // existence.
    if ((mode & 2) != 0) return pf::IsWritable(Str());
    return pf::PathExists(Str());
}

bool VPathString::IsDirectory() const {
    // A path with an asterisk is answered false without asking the disk; IsFile does the same.
    if (Str().find('*') != kNone) return false;
    return pf::IsDirectory(Str());
}

bool VPathString::IsFile() const {
    if (Str().find('*') != kNone) return false;
    return pf::IsRegularFile(Str());
}

bool VPathString::MakeCurrent() const {
    VString dir;
    if (IsDirectory())
        dir.Assign(GetText());
    else
        GetDirectory(dir);
    // An empty directory, as from a bare file name, leaves the current directory alone. The answer
    // is true in either case.
    if (!dir.IsEmpty()) pf::SetCurrentDirectory(dir.Str());
    return true;
}

void VPathString::SetToCurrentDirectory() {
    Assign(pf::CurrentDirectory().c_str());
}

bool VPathString::Remove() const {
    return !Str().empty() && pf::DeleteFile(Str());
}

bool VPathString::MakeAbsolute() {
    std::string_view path = Str();
    // An empty path, a leading separator or a drive, even in "C:a", leaves the text unchanged and
    // answers false.
    if (path.empty() || IsSeparator(path[0]) || DriveLength(path) != 0) return false;
    std::string cwd = pf::CurrentDirectory();
    if (cwd.empty()) return false;
    // Split the current directory and the path into parts, then join them.
    std::vector<std::string> parts;
    auto add = [&parts](std::string_view text, bool resolveDots) {
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find_first_of("\\/", start);
            if (end == kNone) end = text.size();
            std::string_view part = text.substr(start, end - start);
            if (part.empty() || (resolveDots && part == ".")) {
                // a doubled separator or "."
            } else if (resolveDots && part == "..") {
                // A ".." with nothing left to remove is dropped, so the result cannot climb above
                // the root.
                if (!parts.empty()) parts.pop_back();
            } else {
                parts.emplace_back(part);
            }
            start = end + 1;
        }
    };
    // Dots are resolved only in the path itself. With current directory "/home/u", the path
    // "../x/./y" becomes "/home/x/y".
    add(cwd, false);
    add(path, true);
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    if (result.empty()) result = "/";
    Assign(result.c_str());
    return true;
}

bool VPathString::MoveToParent() {
    std::string path = Str();
    size_t drive = DriveLength(path);
    size_t last = path.find_last_of("\\/");
    if (last == kNone || last < drive) return false;
    // The folder between these two separators is the one removed, and the last component stays:
    // "C:\a\b.txt" becomes "C:\b.txt". The test for last == drive comes first so that last - 1
    // cannot wrap below zero.
    size_t parent = last == drive ? kNone : path.find_last_of("\\/", last - 1);
    if (last == drive || (parent != kNone && parent < drive)) return false;
    // No separator before the directory: it is a relative folder whose parent
    // is the current one, so the name is left alone.
    std::string head = parent == kNone ? path.substr(0, drive) : path.substr(0, parent);
    // With no earlier separator the slash is skipped too, so "a/b" becomes "b" and not the rooted
    // "/b".
    std::string tail = path.substr(last + (parent == kNone ? 1 : 0));
    Assign((head + tail).c_str());
    return true;
}

VString VPathString::GetComponent(int32_t n) const {
    VString part;
    if (n < 0) return part;
    std::string_view path = Str();
    size_t start = 0;
    for (int32_t i = 0;; ++i) {
        size_t end = path.find_first_of("\\/", start);
        // Empty components count: "/usr/x" has "" at 0 and "usr" at 1. An index past the end also
        // gives an empty string, so the two cases look alike to the caller.
        if (i == n) {
            part.Assign(
                std::string(path.substr(start, end == kNone ? kNone : end - start)).c_str());
            return part;
        }
        if (end == kNone) return part;
        start = end + 1;
    }
}

bool VPathString::Matches(const VPathString& pattern) const {
    VString wantBase, base;
    // An empty or "*" base in the pattern accepts any name.
    if (pattern.GetBaseName(wantBase) && !wantBase.IsEmpty() && wantBase.Str() != "*") {
        GetBaseName(base);
        if (!EqualNoCase(base.Str(), wantBase.Str())) return false;
    }
    VString wantExt, ext;
    // A pattern without an extension puts no condition on it, but one ending in a dot, such as
    // "map.", has an empty extension that is compared like any other.
    if (pattern.GetExtension(wantExt) && wantExt.Str() != "*") {
        GetExtension(ext);
        if (!EqualNoCase(ext.Str(), wantExt.Str())) return false;
    }
    return true;
}

bool VPathString::IsRootOfDrive(const char* text) {
    if (text == nullptr) return false;
    std::string_view t(text);
    // True for "C:\" and "c:/", false for "C:" and "C:\a".
    return t.size() == 3 && DriveLength(t) == 2 && IsSeparator(t[2]);
}
