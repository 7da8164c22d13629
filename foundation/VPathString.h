#pragma once
// A string that holds a file path and answers its parts (drive, directory,
// file name, base name, extension) and a few questions to the file system.
//
// Paths here are native paths, separated by '/', but the part algorithms
// also take '\' as a separator and a leading drive (a letter and a colon),
// so paths stored in older map files ("C:\maps\plan.ztm") parse the same.
// A colon counts only as a drive's colon: on this system it may be part of a
// file name. The case of a path is kept as given.

#include <cstdint>

#include "foundation/VString.h"

class VPathString : public VString {
    QUARVIN_DECLARE_CLASS(VPathString)

public:
    // One part handed to MakePath: a text, "take it from this path", or
    // nothing (the part is left out). The value -1 means "from this path",
    // and a null text means nothing, so MakePath(out, -1, -1, "other.ztm")
    // reads as it is meant.
    class Part {
    public:
        Part(const char* text) : m_kind(text != nullptr ? kText : kOmit), m_text(text) {}
        Part(const VString& text) : m_kind(kText), m_text(text.GetText()) {}
        Part(int value) : m_kind(value == -1 ? kFromPath : kOmit) {}
        Part(std::nullptr_t) {}

        bool IsText() const { return m_kind == kText; }
        bool IsFromPath() const { return m_kind == kFromPath; }
        bool IsOmitted() const { return m_kind == kOmit; }
        const char* Text() const { return m_text; }

    private:
        enum Kind { kOmit, kText, kFromPath };
        Kind m_kind = kOmit;
        const char* m_text = nullptr;
    };

    VPathString() = default;
    VPathString(const char* text);         // NOLINT: implicit like VString
    VPathString(const std::string& text);  // NOLINT: implicit like VString
    VPathString(const VString& text);
    VPathString(const VPathString& other) = default;
    VPathString& operator=(const VPathString& other) = default;
    VPathString& operator=(const char* text);
    ~VPathString() override;

    int32_t Free() override;

    // The drive with its colon ("C:") when the path starts with one; false
    // and out unchanged otherwise.
    bool GetDrive(VString& out) const;
    // The directory without the drive: the whole rest when the path names an
    // existing directory, else the text before the last separator, or the
    // separator alone when that is the first character. False (out
    // unchanged) when the path is empty or has no separator.
    bool GetDirPart(VString& out) const;
    // The whole path when it names an existing directory, else the drive
    // followed by the directory part (either may be empty). Always true.
    bool GetDirectory(VString& out) const;
    // The part after the last separator or the drive's colon, or the whole
    // path. False (out unchanged) when the path is empty.
    bool GetFileName(VString& out) const;
    // The file name cut at its first dot. False when the path is empty.
    bool GetBaseName(VString& out) const;
    // The text after the dot that starts the extension, or the empty text.
    // True when there is an extension (also an empty one, as in "file.").
    bool GetExtension(VString& out) const;
    // Removes the extension with its dot, then appends a dot and the given
    // extension (none given, null or empty: the path stays without one).
    void SetExtension(const char* extension);

    // Composes a path from a drive (a letter; the colon is added), a
    // directory and a name, each a text, -1 (this path's own) or null (left
    // out). One separator goes between the directory and a wanted name. The
    // result replaces out's text.
    void MakePath(VString& out, Part drive, Part directory, Part name) const;

    // File-system questions.
    bool Exists() const;
    // Mode 0 asks for existence; a mode with the value 2 set also fails for a
    // read-only file; any other mode passes when the path exists.
    bool CheckAccess(int32_t mode) const;
    // False for a path with an asterisk or one whose status cannot be read.
    bool IsDirectory() const;
    bool IsFile() const;
    // Makes the path's directory the current one (the path itself when it
    // names a directory, else GetDirectory). Drive letters have no meaning
    // here, so no drive is switched. Always true.
    bool MakeCurrent() const;
    // The path becomes the current working directory, its case kept.
    void SetToCurrentDirectory();
    // Deletes the file; true on success.
    bool Remove() const;
    // Resolves a relative path against the current directory (case kept):
    // "." parts and doubled separators are dropped, ".." removes the last
    // directory built so far. A path that starts with a separator or a drive
    // is left as it is (drives have no current directory here). True when the
    // path was changed.
    bool MakeAbsolute();
    // Moves the path's last part into the parent of its directory:
    // /maps/old/plan.ztm becomes /maps/plan.ztm. False, path unchanged, when
    // the directory has no parent in the path (plan.ztm, /plan.ztm).
    bool MoveToParent();

    // The n-th separator-separated part, counted from 0: C:\a\b gives C:, a
    // and b. Empty when n is negative or beyond the last part.
    VString GetComponent(int32_t n) const;
    // Compares the base names, then the extensions, with a pattern path. A
    // part of the pattern that is missing or "*" matches anything; otherwise
    // the parts must be equal, ignoring letter case as the file names of
    // stored paths and patterns do.
    bool Matches(const VPathString& pattern) const;
    // True when the text is exactly a drive letter, a colon and a separator.
    static bool IsRootOfDrive(const char* text);

    static bool IsSeparator(char c) { return c == '\\' || c == '/'; }
};
