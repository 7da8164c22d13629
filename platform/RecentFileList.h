#pragma once
// The recently used files of the File menu: the newest first, at most a
// fixed number, kept in the program's settings file under one section with
// numbered keys ("File1", "File2", ... by the entry format "File%d").
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class RecentFileList {
public:
    // entryFormat holds one "%d" (numbered from 1).
    RecentFileList(std::string section, std::string entryFormat, int size, int displayLength);

    // Puts the path first; an entry of the same path moves up instead of
    // appearing twice, and the oldest falls off the end.
    void Add(std::string_view path);
    void Remove(int index);
    // The list becomes these paths, in order (duplicates and those beyond
    // the size left out): for a program whose own list is kept elsewhere.
    void Assign(const std::vector<std::string>& paths);
    int GetSize() const { return m_size; }
    int GetCount() const { return static_cast<int>(m_paths.size()); }
    const std::string& operator[](int index) const { return m_paths[index]; }
    const std::vector<std::string>& Paths() const { return m_paths; }
    // The menu text of the entry: the file name and as much of its folder
    // as fits in the display length, with "..." for what is left out; a
    // file name that is itself too long is shown whole.
    std::string GetDisplayName(int index) const;

    // Reads and writes the list in the settings file (a bare name lies in the
    // settings folder). Missing and empty keys are skipped; writing deletes
    // the keys of entries the list no longer has.
    void ReadList(const std::string& settingsFile);
    bool WriteList(const std::string& settingsFile) const;

private:
    std::string KeyOf(int index) const;

    std::string m_section;
    std::string m_entryFormat;
    int m_size;
    int m_displayLength;
    std::vector<std::string> m_paths;
};

// The path shortened to at most maxLength characters for a menu: keeps the
// file name, drops folders from the front after the first one.
std::string AbbreviatePath(std::string_view path, int maxLength);

}  // namespace pf
