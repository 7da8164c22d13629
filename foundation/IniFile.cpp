/*
 * Forms one settings path at construction and hands it to the platform's profile functions for
 * reads and writes. The object holds no values and no open file, only the name and the path, so a
 * different folder needs a new object. The VString form of WriteString goes through the const
 * char* one.
 */
#include "foundation/IniFile.h"

#include <optional>
#include <string>

#include "platform/FileSystem.h"
#include "platform/Profile.h"

QUARVIN_IMPLEMENT_CLASS(IniFile, VObject)

IniFile::IniFile(const char* fileName, const char* variableName) : m_fileName(fileName) {
    std::optional<std::string> folder;
    if (variableName != nullptr && *variableName != '\0')
        folder = pf::GetEnvironmentVariable(variableName);
    // An empty value names no folder: a separator added to it would move the
    // file to the root of the file system.
    if (folder && !folder->empty()) {
        m_path.Assign(folder->c_str());
        char last = folder->back();
        // Either separator counts as an ending: "/cfg" with "ZTS.INI" gives "/cfg/ZTS.INI", while
        // "/cfg/" gets nothing added.
        if (last != '/' && last != '\\') m_path.Append("/");
        m_path.Append(m_fileName);
    } else {
        m_path.Assign(m_fileName);
    }
}

IniFile::~IniFile() = default;

int32_t IniFile::GetString(const char* section, const char* key, VString& out) const {
    out.Clear();
    if (section == nullptr || key == nullptr) return 0;
    std::string value = pf::GetProfileString(section, key, "", m_path.Str());
    out.Assign(value.c_str());
    // The default passed above is empty, so a missing key and an empty value look the same here.
    return out.IsEmpty() ? 0 : 1;
}

bool IniFile::WriteString(const char* section, const char* key, const VString& value) const {
    return WriteString(section, key, value.GetText());
}

bool IniFile::WriteString(const char* section, const char* key, const char* value) const {
    if (section == nullptr || key == nullptr) return false;
    return pf::WriteProfileString(section, key, value != nullptr ? value : "", m_path.Str());
}

bool IniFile::WriteStrings(const char* section,
                           const std::vector<std::pair<std::string, std::string>>& values) const {
    if (section == nullptr) return false;
    return pf::WriteProfileStrings(section, values, m_path.Str());
}
