/*
 * Keeps distinct paths in memory, newest at index 0, and moves them to and from numbered keys of a
 * settings file. Add, Assign and ReadList each skip empty paths and repeats and hold to the size
 * set at construction. Position alone carries the order: entry i lives under the key that KeyOf
 * makes for i + 1. Changes made by Add, Remove or Assign reach the file only when WriteList runs.
 * Menu texts are shortened on request, and the stored paths stay whole.
 */
#include "platform/RecentFileList.h"

#include <algorithm>
#include <cstdio>

#include "platform/Profile.h"

namespace pf {

RecentFileList::RecentFileList(std::string section, std::string entryFormat, int size,
                               int displayLength)
    : m_section(std::move(section)),
      m_entryFormat(std::move(entryFormat)),
      m_size(std::max(1, size)),
      m_displayLength(displayLength) {}

void RecentFileList::Add(std::string_view path) {
    if (path.empty()) return;
    // Paths are file names of this system, where letter case tells files
    // apart, so only the same bytes count as the same file.
    auto it = std::find(m_paths.begin(), m_paths.end(), path);
    if (it != m_paths.end()) m_paths.erase(it);
    m_paths.insert(m_paths.begin(), std::string(path));
    if (static_cast<int>(m_paths.size()) > m_size) m_paths.resize(m_size);
}

void RecentFileList::Remove(int index) {
    if (index < 0 || index >= GetCount()) return;
    m_paths.erase(m_paths.begin() + index);
}

void RecentFileList::Assign(const std::vector<std::string>& paths) {
    m_paths.clear();
    for (const std::string& p : paths) {
        if (static_cast<int>(m_paths.size()) >= m_size) break;
        if (!p.empty() && std::find(m_paths.begin(), m_paths.end(), p) == m_paths.end()) {
            m_paths.push_back(p);
        }
    }
}

std::string RecentFileList::GetDisplayName(int index) const {
    if (index < 0 || index >= GetCount()) return {};
    return AbbreviatePath(m_paths[index], m_displayLength);
}

std::string RecentFileList::KeyOf(int index) const {
    char key[64];
    std::snprintf(key, sizeof key, m_entryFormat.c_str(), index + 1);
    return key;
}

void RecentFileList::ReadList(const std::string& settingsFile) {
    m_paths.clear();
    for (int i = 0; i < m_size; ++i) {
        // A gap in the numbering closes up: with only File1 and File3 present, the entries get
        // indexes 0 and 1, and the next WriteList puts them under File1 and File2.
        std::string path = GetProfileString(m_section, KeyOf(i), "", settingsFile);
        if (!path.empty() && std::find(m_paths.begin(), m_paths.end(), path) == m_paths.end()) {
            m_paths.push_back(path);
        }
    }
}

bool RecentFileList::WriteList(const std::string& settingsFile) const {
    bool ok = true;
    for (int i = 0; i < m_size; ++i) {
        if (i < GetCount()) {
            // The write stands before "&& ok" so that one failure does not stop the later entries
            // from being written.
            ok = WriteProfileString(m_section, KeyOf(i), m_paths[i], settingsFile) && ok;
        } else {
            DeleteProfileKey(m_section, KeyOf(i), settingsFile);
        }
    }
    return ok;
}

std::string AbbreviatePath(std::string_view path, int maxLength) {
    if (maxLength <= 0 || static_cast<int>(path.size()) <= maxLength) return std::string(path);
    const size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos) return std::string(path);
    const std::string_view name = path.substr(slash + 1);
    // The root or first folder stays, so the user sees where the file lives.
    size_t headEnd = path.find('/', path[0] == '/' ? 1 : 0);
    std::string_view head = path.substr(0, headEnd + 1);
    std::string_view rest = path.substr(headEnd + 1, slash - headEnd);  // ends with '/'
    // Folders leave rest from the front until the text fits. For "/home/user/docs/a.txt" and a
    // limit of 20, head is "/home/"; "/home/.../user/docs/a.txt" has 25 characters, so "user/"
    // goes, and "/home/.../docs/a.txt" fits exactly.
    while (!rest.empty()) {
        const std::string candidate =
            std::string(head) + ".../" + std::string(rest) + std::string(name);
        if (static_cast<int>(candidate.size()) <= maxLength) return candidate;
        const size_t next = rest.find('/');
        rest = next == std::string_view::npos ? std::string_view{} : rest.substr(next + 1);
    }
    std::string shortForm = std::string(head) + ".../" + std::string(name);
    if (static_cast<int>(shortForm.size()) <= maxLength) return shortForm;
    return std::string(name);
}

}  // namespace pf
