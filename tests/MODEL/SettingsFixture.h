#pragma once
// A private settings folder per test: "QUARVIN" names it, so the model reads
// and writes its own ZTS.INI there, and the program folder is a fixed path so
// that resolved template paths are known in advance.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "platform/FileSystem.h"

class SettingsFixture : public ::testing::Test {
protected:
    static constexpr const char* kProgramFolder = "/opt/quarvin/";

    void SetUp() override {
        char pattern[] = "/tmp/quarvin-model-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(kProgramFolder);
    }
    void TearDown() override {
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string SettingsPath() const { return m_dir + "/ZTS.INI"; }

    void WriteSettings(const std::string& text) const {
        std::ofstream out(SettingsPath(), std::ios::binary | std::ios::trunc);
        out << text;
    }
    void CopyFixture(const char* name) const {
        std::filesystem::copy_file(std::string(QUARVIN_TEST_DATA) + "/" + name, SettingsPath(),
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The settings file as sections of keys (names as written, values
    // trimmed), so a comparison does not depend on the file's layout.
    using Section = std::map<std::string, std::string>;
    std::map<std::string, Section> ReadSettings() const {
        std::map<std::string, Section> sections;
        std::ifstream in(SettingsPath(), std::ios::binary);
        std::string line;
        std::string current;
        while (std::getline(in, line)) {
            std::string t = Trim(line);
            if (t.empty() || t[0] == ';') continue;
            if (t.front() == '[' && t.back() == ']') {
                current = t.substr(1, t.size() - 2);
                sections[current];
                continue;
            }
            size_t eq = t.find('=');
            if (eq == std::string::npos) continue;
            sections[current][Trim(t.substr(0, eq))] = Trim(t.substr(eq + 1));
        }
        return sections;
    }

    // Compares key by key, so a failure names the keys that differ.
    static void ExpectSection(const Section& actual, const Section& expected) {
        for (const auto& [key, value] : expected) {
            auto found = actual.find(key);
            if (found == actual.end()) {
                ADD_FAILURE() << "missing key " << key;
            } else {
                EXPECT_EQ(found->second, value) << "key " << key;
            }
        }
        for (const auto& [key, value] : actual) {
            if (expected.find(key) == expected.end()) {
                ADD_FAILURE() << "unexpected key " << key << "=" << value;
            }
        }
    }

    static std::string Trim(const std::string& s) {
        size_t b = s.find_first_not_of(" \t\r\n");
        if (b == std::string::npos) return "";
        size_t e = s.find_last_not_of(" \t\r\n");
        return s.substr(b, e - b + 1);
    }

    std::string m_dir;
};
