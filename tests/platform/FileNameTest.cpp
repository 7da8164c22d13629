// File names the code page cannot spell: the model keeps them with name
// escapes, and every way a name comes in (the command line, the folder
// listing, a file dialog, the settings file) leads back to the same file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempFolder.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/RecentFileList.h"
#include "platform/Text.h"
#include "platform/Text_qt.h"
#include "platform/WinApp.h"

namespace {

struct NameCase {
    const char* native;  // the file system's bytes
    const char* model;   // the model's spelling
};

const std::vector<NameCase>& NameCases() {
    static const std::vector<NameCase> cases = {
        {"plan.ztm", "plan.ztm"},
        {"Caf\xC3\xA9.ztm", "Caf\xE9.ztm"},
        {"\xE2\x82\xAC-plan.ztm", "\x80-plan.ztm"},
        {"plan-\xD7\xA9.ztm",
         "plan-\x81"
         "5E9;.ztm"},  // Hebrew shin
        {"\xCE\xA9mega.ztm",
         "\x81"
         "3A9;mega.ztm"},  // Greek Omega
        {"\xF0\x9F\x98\x80.ztm",
         "\x81"
         "1F600;.ztm"},  // an emoji
        {"raw\xFF.ztm",
         "raw\x81"
         "xFF;.ztm"},  // no UTF-8
        {"two\nlines.ztm",
         "two\x81"
         "A;lines.ztm"},  // one settings line
        // A name holding the escape's own lead and what looks like an escape.
        {"x\xC2\x81"
         "5E9;.ztm",
         "x\x81"
         "81;5E9;.ztm"},
    };
    return cases;
}

TEST(FileName, EveryNameHasOneModelSpellingThatLeadsBackToIt) {
    for (const NameCase& c : NameCases()) {
        EXPECT_EQ(pf::FromNativePath(c.native), c.model) << c.native;
        EXPECT_EQ(pf::ToNativePath(c.model), c.native) << c.native;
        // Qt's file names (the file dialogs) agree with the file system for
        // every name in UTF-8; Qt has no form for a name that is none.
        if (std::string(c.native).find('\xFF') == std::string::npos) {
            EXPECT_EQ(pf::FromQPath(pf::ToQPath(c.model)), c.model) << c.native;
        }
    }
    // Shown on the screen (titles, menus, messages), an escape is the
    // character itself.
    EXPECT_EQ(pf::ToQString("plan-\x81"
                            "5E9;.ztm"),
              QString::fromUtf8("plan-\u05E9.ztm"));
    EXPECT_EQ(pf::ToQString("\x81"
                            "1F600;"),
              QString::fromUtf8("\U0001F600"));
    // A lead byte with no escape after it is the byte it always was.
    for (const char* bare : {"\x81", "\x81;",
                             "\x81"
                             "5E9",
                             "\x81"
                             "1234567;",
                             "\x81"
                             "D800;",
                             // Only what the file system's names need is
                             // escaped: never a folder separator, a zero
                             // byte, a letter the code page has, or a byte
                             // that is UTF-8 on its own.
                             "\x81"
                             "2F;",
                             "\x81"
                             "0;",
                             "\x81"
                             "E9;",
                             "\x81"
                             "x41;"}) {
        EXPECT_EQ(pf::ToQString(bare), pf::ToQStringRaw(bare)) << bare + 1;
        EXPECT_EQ(pf::ToNativePath(bare), pf::Cp1252ToUtf8(bare)) << bare + 1;
    }
}

TEST(FileName, NamesOutsideTheCodePageAreListedAndOpenThroughTheirListedName) {
    pftest::TempFolder dir;
    dir.Write("plan-\xD7\xA9.ztm", "shin");
    dir.Write("\xCE\xA9mega.ztm", "omega");
    dir.Write("Caf\xC3\xA9.ztm", "cafe");
    const std::vector<std::string> listed = pf::FindFiles(dir.Path(), "*.ZTM");
    ASSERT_EQ(listed.size(), 3u);
    for (const std::string& name : listed) {
        const std::string path = dir.Path() + "/" + name;
        EXPECT_TRUE(pf::IsRegularFile(path)) << name;
        pf::BinaryFile file;
        ASSERT_TRUE(file.Open(path, pf::BinaryFile::Mode::ReadShared)) << name;
        EXPECT_GT(file.Size(), 0) << name;
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(),
                        "plan-\x81"
                        "5E9;.ztm"),
              listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(),
                        "\x81"
                        "3A9;mega.ztm"),
              listed.end());
}

TEST(FileName, TheCommandLineNamesTheFileOnTheDisk) {
    pftest::TempFolder dir;
    const std::string native = dir.Write("plan-\xD7\xA9 \xCE\xA9mega.ztm", "z");
    std::string arg = native;
    char program[] = "quarvin";
    char* argv[] = {program, arg.data(), nullptr};
    const std::string line = pf::WinApp::CommandLineOf(2, argv);
    EXPECT_EQ(line, pf::FromNativePath(native));
    EXPECT_TRUE(pf::IsRegularFile(line));
    // "Caf\xC3\xA9" on the command line is the model's "Caf\xE9".
    std::string cafe = "Caf\xC3\xA9.ztm";
    char* argv2[] = {program, cafe.data(), nullptr};
    EXPECT_EQ(pf::WinApp::CommandLineOf(2, argv2), "Caf\xE9.ztm");
}

TEST(FileName, TheRecentFileListKeepsEveryNameInTheSettingsFile) {
    pftest::TempFolder dir;
    const std::string settings = dir.File("quarvin.ini");
    std::vector<std::string> paths;
    for (const NameCase& c : NameCases()) paths.push_back(pf::FromNativePath(dir.File(c.native)));
    pf::RecentFileList written("Recent File List", "File%d", static_cast<int>(paths.size()), 40);
    written.Assign(paths);
    ASSERT_TRUE(written.WriteList(settings));
    pf::RecentFileList read("Recent File List", "File%d", static_cast<int>(paths.size()), 40);
    read.ReadList(settings);
    EXPECT_EQ(read.Paths(), paths);
    // The menu shows the names as the file system has them.
    const QString shown = pf::ToQString(read.GetDisplayName(3));
    EXPECT_TRUE(shown.endsWith(QString::fromUtf8("plan-\u05E9.ztm"))) << shown.toStdString();
}

}  // namespace
