#pragma once
// Access to the settings file: string values by section and key in the
// private-profile format. The path is formed once, at construction; each use
// builds its own IniFile, reads or writes, and lets it go.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "foundation/VObject.h"
#include "foundation/VString.h"

class IniFile : public VObject {
    QUARVIN_DECLARE_CLASS(IniFile)

public:
    // fileName is the settings file's name ("ZTS.INI"); variableName, when
    // given, names an environment variable ("QUARVIN") holding the folder of
    // the file. When that variable is set and not empty, the path is its
    // value, a separator when it does not already end in one, and the file
    // name. Otherwise it is the file name alone, which the settings layer
    // resolves in the user's settings folder.
    IniFile(const char* fileName, const char* variableName);
    ~IniFile() override;

    // Reads the value of the key, whole. Answers 1 and sets out when the
    // value is not empty; answers 0 and clears out when the key is missing or
    // its value is empty.
    int32_t GetString(const char* section, const char* key, VString& out) const;
    // Writes the text as the key's value, creating the section, the key or
    // the file as needed. False when it could not be written.
    bool WriteString(const char* section, const char* key, const VString& value) const;
    bool WriteString(const char* section, const char* key, const char* value) const;
    // Writes each key's value in order, with one write of the file: as
    // many WriteString calls would leave it. False when any could not be
    // written.
    bool WriteStrings(const char* section,
                      const std::vector<std::pair<std::string, std::string>>& values) const;

    const VString& GetFileName() const { return m_fileName; }
    // The text handed to the settings layer as the file.
    const VString& GetPath() const { return m_path; }

private:
    VString m_fileName;
    VString m_path;
};
