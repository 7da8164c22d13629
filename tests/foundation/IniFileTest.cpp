/*
 * Exercises IniFile through real files, checking both where a settings file ends up and what its
 * values read back as. The fixture points XDG_CONFIG_HOME and QUARVIN at a temporary folder, so
 * each test chooses the location by setting or leaving QUARVIN before it constructs an IniFile.
 * Values are written through one object and read through another, or checked in the raw file text.
 * GetString answers 1 for a value found and 0 for a missing one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/IniFile.h"

namespace {

// Each test gets its own settings folder (XDG_CONFIG_HOME) and folder for
// QUARVIN, with the variable unset at the start.
class IniFileTest : public testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-ini-XXXXXX";
        // mkdtemp writes the final name over the X's, so the pattern has to be a writable array
        // and not a string literal.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_config = m_root + "/config";
        m_apps = m_root + "/apps";
        // The config folder is left uncreated, so a first write to the settings folder has to
        // succeed without it.
        std::filesystem::create_directories(m_apps);
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        unsetenv("QUARVIN");
    }
    void TearDown() override {
        unsetenv("QUARVIN");
        unsetenv("XDG_CONFIG_HOME");
        // With an error code, remove_all reports a failure there instead of throwing out of the
        // teardown.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string m_root, m_config, m_apps;
};

TEST_F(IniFileTest, WithoutTheVariableTheFileLiesInTheSettingsFolder) {
    {
        IniFile ini("ZTS.INI", "QUARVIN");
        // GetPath answers the bare name here, although the file is written under config/quarvin.
        EXPECT_EQ(ini.GetPath().Str(), "ZTS.INI");
        EXPECT_TRUE(ini.WriteString("General", "MapPath", "/home/ann/Maps"));
    }
    EXPECT_NE(Read(m_config + "/quarvin/ZTS.INI").find("MapPath=/home/ann/Maps"),
              std::string::npos);
    IniFile again("ZTS.INI", "QUARVIN");
    VString value;
    EXPECT_EQ(again.GetString("General", "MapPath", value), 1);
    EXPECT_EQ(value.Str(), "/home/ann/Maps");

    // An empty variable is no folder (the file does not move to "/").
    setenv("QUARVIN", "", 1);
    EXPECT_EQ(IniFile("ZTS.INI", "QUARVIN").GetPath().Str(), "ZTS.INI");
    EXPECT_EQ(IniFile("ZTS.INI", nullptr).GetPath().Str(), "ZTS.INI");
}

TEST_F(IniFileTest, TheVariableNamesTheFolderWithOrWithoutItsSeparator) {
    setenv("QUARVIN", (m_apps + "/").c_str(), 1);
    IniFile withSeparator("ZTS.INI", "QUARVIN");
    EXPECT_EQ(withSeparator.GetPath().Str(), m_apps + "/ZTS.INI");
    EXPECT_TRUE(withSeparator.WriteString("Options", "Grid", "1"));

    // The value written through the path with the slash must be found without it, which proves
    // that both spellings reach one file.
    setenv("QUARVIN", m_apps.c_str(), 1);
    IniFile without("ZTS.INI", "QUARVIN");
    EXPECT_EQ(without.GetPath().Str(), m_apps + "/ZTS.INI");
    VString value;
    EXPECT_EQ(without.GetString("Options", "Grid", value), 1);
    EXPECT_EQ(value.Str(), "1");
    EXPECT_TRUE(std::filesystem::exists(m_apps + "/ZTS.INI"));
    EXPECT_FALSE(std::filesystem::exists(m_config + "/quarvin/ZTS.INI"));

    // A Windows-style value that already ends in its separator gets none.
    setenv("QUARVIN", "C:\\Apps\\", 1);
    EXPECT_EQ(IniFile("ZTS.INI", "QUARVIN").GetPath().Str(), "C:\\Apps\\ZTS.INI");
}

TEST_F(IniFileTest, EmptyAndMissingValuesReadAsMissing) {
    setenv("QUARVIN", m_apps.c_str(), 1);
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // IniFile reads it.
    std::ofstream(m_apps + "/ZTS.INI") << "[General]\nEmpty=\nBlank=   \nName=x\n";
    IniFile ini("ZTS.INI", "QUARVIN");
    // The old content shows that a failed read empties the output instead of leaving it alone.
    VString value("previous");
    EXPECT_EQ(ini.GetString("General", "Empty", value), 0);
    EXPECT_TRUE(value.IsEmpty());
    value = "previous";
    EXPECT_EQ(ini.GetString("General", "Blank", value), 0);
    EXPECT_TRUE(value.IsEmpty());
    value = "previous";
    EXPECT_EQ(ini.GetString("General", "Absent", value), 0);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(ini.GetString("Nowhere", "Name", value), 0);
    EXPECT_EQ(ini.GetString("general", "NAME", value), 1);  // names ignore case
    EXPECT_EQ(value.Str(), "x");

    IniFile noFile("NONE.INI", "QUARVIN");
    EXPECT_EQ(noFile.GetString("General", "Name", value), 0);
}

TEST_F(IniFileTest, LongValuesReadBackWhole) {
    std::string longValue;
    // Numbered pieces make a lost or repeated stretch visible: 35 of them give 305 characters, cut
    // to 300.
    for (int i = 0; longValue.size() < 300; ++i) longValue += "/folder" + std::to_string(i);
    longValue.resize(300);
    {
        IniFile ini("ZTS.INI", "QUARVIN");
        EXPECT_TRUE(ini.WriteString("General", "TemplateFile", VString(longValue)));
    }
    IniFile ini("ZTS.INI", "QUARVIN");
    VString value;
    EXPECT_EQ(ini.GetString("General", "TemplateFile", value), 1);
    EXPECT_EQ(value.GetLength(), 300);
    EXPECT_EQ(value.Str(), longValue);
}

}  // namespace
