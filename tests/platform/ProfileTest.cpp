#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"
#include "tests/support/Growth.h"

namespace {

// Points the settings folder at a temporary folder for one test.
class SettingsHome {
public:
    SettingsHome() {
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) m_old = old, m_had = true;
        ::setenv("XDG_CONFIG_HOME", m_dir.Path().c_str(), 1);
    }
    ~SettingsHome() {
        if (m_had) {
            ::setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        } else {
            ::unsetenv("XDG_CONFIG_HOME");
        }
    }
    const pftest::TempFolder& Dir() const { return m_dir; }

private:
    pftest::TempFolder m_dir;
    std::string m_old;
    bool m_had = false;
};

const std::string kLong(300, 'v');

std::string SampleFile() {
    return "; settings of the editor\n"
           "orphan=before any section\n"
           "[General]\n"
           "  Name =  Plan A  \t\n"
           "Empty=\n"
           "Long=" +
           kLong +
           "\n"
           "not a key line\n"
           "=no key\n"
           "\n"
           "[Recent File List]\n"
           "File1=/maps/a.ztm\n"
           "File1=/maps/duplicate.ztm\n";
}

TEST(Profile, ReadsTrimmedCaseInsensitiveWholeValues) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("ZTS.INI", SampleFile());
    struct Case {
        const char* section;
        const char* key;
        std::string expected;
    };
    const Case cases[] = {
        {"General", "Name", "Plan A"},  // blanks and tabs around it removed
        {"GENERAL", "name", "Plan A"},  // letter case ignored
        {" general ", " NAME ", "Plan A"},
        {"General", "Empty", ""},    // present and empty: not the default
        {"General", "Long", kLong},  // 300 characters, whole
        {"General", "Missing", "<default>"},
        {"Nowhere", "Name", "<default>"},
        {"General", "orphan", "<default>"},  // keys before the first section count nowhere
        {"General", "not a key line", "<default>"},
        {"recent file list", "file1", "/maps/a.ztm"},  // the first of two wins
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::GetProfileString(c.section, c.key, "<default>", path), c.expected)
            << c.section << "/" << c.key;
    }
    EXPECT_EQ(pf::GetProfileString("General", "Name", "d", dir.File("missing.ini")), "d");
    EXPECT_EQ(pf::GetProfileString("General", "Name", "d", dir.Path()), "d");  // a folder
}

TEST(Profile, IntegersFromDecimalText) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("w.wix",
                                       "[General]\nIconNum=-3\nMajor=12abc\nWord=abc\n"
                                       "Empty=\nHuge=99999999999999\nNeg=-99999999999999\n");
    EXPECT_EQ(pf::GetProfileInt("General", "IconNum", 5, path), -3);
    EXPECT_EQ(pf::GetProfileInt("General", "Major", 5, path), 12);
    EXPECT_EQ(pf::GetProfileInt("General", "Word", 5, path), 0);
    EXPECT_EQ(pf::GetProfileInt("General", "Empty", 5, path), 5);
    EXPECT_EQ(pf::GetProfileInt("General", "Missing", -1, path), -1);
    EXPECT_EQ(pf::GetProfileInt("General", "Huge", 0, path), 2147483647);
    EXPECT_EQ(pf::GetProfileInt("General", "Neg", 0, path), -2147483647 - 1);
}

TEST(Profile, WritingKeepsEveryOtherLineInItsOrder) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("ZTS.INI", SampleFile());
    ASSERT_TRUE(pf::WriteProfileString("general", "NAME", "Plan B", path));  // replaced in place
    ASSERT_TRUE(pf::WriteProfileString("General", "Added", "1", path));      // end of section
    ASSERT_TRUE(pf::WriteProfileString("Toolbar", "Visible", "yes", path));  // new section
    const std::string expected =
        "; settings of the editor\n"
        "orphan=before any section\n"
        "[General]\n"
        "Name=Plan B\n"
        "Empty=\n"
        "Long=" +
        kLong +
        "\n"
        "not a key line\n"
        "=no key\n"
        "Added=1\n"
        "\n"
        "[Recent File List]\n"
        "File1=/maps/a.ztm\n"
        "File1=/maps/duplicate.ztm\n"
        "\n"
        "[Toolbar]\n"
        "Visible=yes\n";
    EXPECT_EQ(pftest::TempFolder::Read(path), expected);
    EXPECT_EQ(pf::GetProfileString("General", "Name", "", path), "Plan B");

    ASSERT_TRUE(pf::DeleteProfileKey("General", "added", path));
    ASSERT_TRUE(pf::DeleteProfileSection("toolbar", path));
    EXPECT_EQ(pf::GetProfileString("Toolbar", "Visible", "gone", path), "gone");
    EXPECT_EQ(pf::GetProfileString("General", "Added", "gone", path), "gone");
    EXPECT_TRUE(pf::DeleteProfileSection("Never there", path));
}

TEST(Profile, CrLfFilesStayCrLfAndALastLineWithoutBreakIsKept) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("a.ini", "[S]\r\nA=1\r\nB=2");
    EXPECT_EQ(pf::GetProfileString("S", "B", "", path), "2");
    ASSERT_TRUE(pf::WriteProfileString("S", "C", "3", path));
    EXPECT_EQ(pftest::TempFolder::Read(path), "[S]\r\nA=1\r\nB=2\r\nC=3\r\n");
}

// A write that leaves every byte of the file as it was leaves the file
// itself alone (no new file renamed over it); any other write replaces it
// with exactly the bytes a full rewrite gives.
TEST(Profile, AWriteThatChangesNoByteLeavesTheFileAlone) {
    struct Case {
        const char* file;
        const char* key;
        const char* value;
        const char* after;
        bool replaced;
    };
    const Case cases[] = {
        {"[S]\nA=1\nB=2\n", "B", "2", "[S]\nA=1\nB=2\n", false},
        {"[S]\r\nA=1\r\nB=2\r\n", "A", "1", "[S]\r\nA=1\r\nB=2\r\n", false},
        // The key keeps its spelling, so another case of it changes nothing.
        {"[S]\nLastFiles=1\n", "lastfiles", "1", "[S]\nLastFiles=1\n", false},
        // Blanks round the equals sign go, so the line changes.
        {"[S]\nA = 1\n", "A", "1", "[S]\nA=1\n", true},
        // The last line gets its line end.
        {"[S]\nA=1", "A", "1", "[S]\nA=1\n", true},
        // The first line's end is the file's: the others are made like it.
        {"[S]\r\nA=1\nB=2\n", "A", "1", "[S]\r\nA=1\r\nB=2\r\n", true},
        {"[S]\nA=1\n", "A", "2", "[S]\nA=2\n", true},
        {"[S]\nA=1\n", "B", "1", "[S]\nA=1\nB=1\n", true},
        {"", "A", "1", "[S]\nA=1\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        pftest::TempFolder dir;
        const std::string path = dir.Write("ZTS.INI", c.file);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        ASSERT_TRUE(pf::WriteProfileString("S", c.key, c.value, path));
        EXPECT_EQ(pftest::TempFolder::Read(path), c.after);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, c.replaced);
        EXPECT_EQ(pf::GetProfileString("S", c.key, "", path), c.value);
    }
    // A file not there yet is made, though the write adds nothing to none.
    pftest::TempFolder dir;
    const std::string path = dir.File("new.ini");
    ASSERT_TRUE(pf::WriteProfileString("S", "A", "", path));
    EXPECT_EQ(pftest::TempFolder::Read(path), "[S]\nA=\n");
}

// Several keys written at once leave the file as the same writes one by one
// would, each refused pair left out as it would be refused alone, and the
// file is replaced at most once.
TEST(Profile, KeysWrittenAtOnceLeaveWhatWritingThemOneByOneLeaves) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Case {
        const char* file;
        Pairs values;
    };
    const Case cases[] = {
        {"[S]\nLastFiles=1\nLastFile1=/a\n",
         {{"LastFiles", "2"}, {"LastFile1", "/b"}, {"LastFile2", "/a"}}},
        {"[S]\r\nA=1\r\n\r\n[T]\r\nB=2", {{"C", "3"}, {"a", "4"}, {"C", "5"}}},
        {"", {{"A", "1"}, {"B", ""}}},
        {"; only a note", {{" A ", "  padded  "}}},
        {"[S]\nA=1\n", {{"A", "1"}}},
        {"[S]\nA=1\n", {{"B", "line\nbreak"}, {"C", "3"}, {"=D", "4"}, {"", "5"}, {"[E", "6"}}},
        {"[S]\nA=1\n", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        pftest::TempFolder dir;
        const std::string alone = dir.Write("alone.ini", c.file);
        const std::string together = dir.Write("together.ini", c.file);
        bool all = true;
        for (const auto& [key, value] : c.values)
            all &= pf::WriteProfileString("S", key, value, alone);
        struct stat before {};
        ASSERT_EQ(::stat(together.c_str(), &before), 0);
        EXPECT_EQ(pf::WriteProfileStrings("S", c.values, together), all);
        EXPECT_EQ(pftest::TempFolder::Read(together), pftest::TempFolder::Read(alone));
        struct stat after {};
        ASSERT_EQ(::stat(together.c_str(), &after), 0);
        const bool changed = pftest::TempFolder::Read(together) != c.file;
        EXPECT_EQ(after.st_ino != before.st_ino, changed);
    }
    EXPECT_FALSE(pf::WriteProfileStrings("Bad]", {{"A", "1"}}, "x.ini"));
    EXPECT_FALSE(pf::WriteProfileStrings("S", {{"A", "1"}}, "WIN.INI"));
}

TEST(Profile, BareNameLivesInTheSettingsFolderCreatedOnWrite) {
    SettingsHome home;
    EXPECT_EQ(pf::ResolveProfilePath("ZTS.INI"), home.Dir().Path() + "/quarvin/ZTS.INI");
    EXPECT_EQ(pf::GetProfileString("Options", "Zoom", "none", "ZTS.INI"), "none");
    EXPECT_FALSE(pf::IsDirectory(pf::SettingsFolder()));
    ASSERT_TRUE(pf::WriteProfileString("Options", "Zoom", "  4  ", "ZTS.INI"));
    EXPECT_EQ(pftest::TempFolder::Read(home.Dir().Path() + "/quarvin/ZTS.INI"),
              "[Options]\nZoom=  4  \n");
    EXPECT_EQ(pf::GetProfileString("options", "zoom", "", "ZTS.INI"), "4");
    EXPECT_EQ(pf::GetProfileInt("Options", "Zoom", 0, "ZTS.INI"), 4);
}

TEST(Profile, AFileThatIsALinkStaysALink) {
    pftest::TempFolder dir;
    const std::string target = dir.Write("real.ini", "[S]\nA=1\n");
    const std::string link = dir.File("ZTS.INI");
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    ASSERT_TRUE(pf::WriteProfileString("S", "B", "2", link));
    EXPECT_EQ(pftest::TempFolder::Read(target), "[S]\nA=1\nB=2\n");
    struct stat st {};
    ASSERT_EQ(::lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(Profile, WritesThatWouldNotReadBackAreRefused) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("a.ini", "[S]\nA=1\n");
    EXPECT_FALSE(pf::WriteProfileString("S", "A", "two\n[Injected]", path));
    EXPECT_FALSE(pf::WriteProfileString("S", "A=B", "x", path));
    EXPECT_FALSE(pf::WriteProfileString("S]", "A", "x", path));
    EXPECT_FALSE(pf::WriteProfileString("", "A", "x", path));
    EXPECT_FALSE(pf::WriteProfileString("S", " ", "x", path));
    EXPECT_FALSE(pf::WriteProfileString("S", "[K", "x", path));
    EXPECT_FALSE(pf::WriteProfileString("S", "A", "x", dir.File("no/such/folder.ini")));
    EXPECT_EQ(pftest::TempFolder::Read(path), "[S]\nA=1\n");
}

TEST(Profile, DamagedLinesAreSkipped) {
    pftest::TempFolder dir;
    std::string bytes = "[Broken\nA=in broken\n[]\nB=in unnamed\n[Good]\n";
    bytes += std::string("C=with\0nul", 10) + "\n\xFF\xFE=odd\n";
    const std::string path = dir.Write("d.ini", bytes);
    // A header without ']' still opens its section.
    EXPECT_EQ(pf::GetProfileString("Broken", "A", "", path), "in broken");
    EXPECT_EQ(pf::GetProfileString("", "B", "", path), "in unnamed");
    EXPECT_EQ(pf::GetProfileString("Good", "C", "", path), std::string("with\0nul", 8));
    EXPECT_EQ(pf::GetProfileString("Good", "\xFF\xFE", "", path), "odd");
}

TEST(Profile, SystemProfileAnswersIntlAndRegisteredSections) {
    EXPECT_TRUE(pf::IsSystemProfile("win.ini"));
    EXPECT_FALSE(pf::IsSystemProfile("/etc/WIN.INI"));
    struct Case {
        const char* key;
        const char* value;
    };
    const Case cases[] = {{"sCurrency", "$"}, {"iCurrency", "0"}, {"iCurrDigits", "2"},
                          {"iNegCurr", "0"},  {"sThousand", ","}, {"sDecimal", "."},
                          {"iDigits", "2"},   {"iLzero", "1"}};
    for (const auto& c : cases) {
        EXPECT_EQ(pf::GetProfileString("intl", c.key, "?", "WIN.INI"), c.value) << c.key;
    }
    EXPECT_EQ(pf::GetProfileInt("INTL", "ICURRDIGITS", 9, "WIN.INI"), 2);
    EXPECT_EQ(pf::GetProfileString("intl", "sUnknown", "d", "WIN.INI"), "d");
    EXPECT_FALSE(pf::WriteProfileString("intl", "sCurrency", "EUR", "WIN.INI"));

    EXPECT_EQ(pf::GetProfileString("windows", "Device", "none", "WIN.INI"), "none");
    pf::SetSystemProfileReader("windows", [](std::string_view key, std::string& value) {
        if (key != "Device") return false;
        value = "PDF,pdf,file";
        return true;
    });
    EXPECT_EQ(pf::GetProfileString("Windows", "Device", "none", "WIN.INI"), "PDF,pdf,file");
    pf::SetSystemProfileReader("windows", nullptr);
    EXPECT_EQ(pf::GetProfileString("windows", "Device", "none", "WIN.INI"), "none");
}

}  // namespace

namespace {

// Writes `count` keys "<prefix><n>" into the file, each in its own change.
void WriteKeys(const std::string& path, const std::string& prefix, int count) {
    for (int i = 0; i < count; ++i)
        pf::WriteProfileString("Keys", prefix + std::to_string(i), "1", path);
}

}  // namespace

TEST(Profile, TwoProgramsWritingOneFileKeepEveryKey) {
    pftest::TempFolder dir;
    const std::string path = dir.File("shared.ini");
    constexpr int kEach = 150;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        WriteKeys(path, "child", kEach);
        ::_exit(0);
    }
    WriteKeys(path, "parent", kEach);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    int missing = 0;
    for (const char* prefix : {"child", "parent"})
        for (int i = 0; i < kEach; ++i)
            if (pf::GetProfileString("Keys", prefix + std::to_string(i), "", path) != "1")
                ++missing;
    EXPECT_EQ(missing, 0);
}

TEST(Profile, AFileChangedBehindTheReaderIsReadAgain) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("changed.ini", "[A]\nKey=old\n");
    EXPECT_EQ(pf::GetProfileString("A", "Key", "", path), "old");
    // Another program replaces the file with one of the same size.
    dir.Write("changed.ini", "[A]\nKey=new\n");
    EXPECT_EQ(pf::GetProfileString("A", "Key", "", path), "new");
    // And removes it.
    ::unlink(path.c_str());
    EXPECT_EQ(pf::GetProfileString("A", "Key", "gone", path), "gone");
}

TEST(Profile, LookupsInALargeFileDoNotParseItEachTime) {
    pftest::TempFolder dir;
    std::string text = "[Big]\n";
    for (int i = 0; i < 100000; ++i) text += "k" + std::to_string(i) + "=v\n";
    text += "[Last]\nKey=found\n";
    const std::string path = dir.Write("big.ini", text);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    ASSERT_EQ(pf::GetProfileString("Last", "Key", "", path), "found");
    const auto first = Clock::now() - start;
    const auto again = Clock::now();
    for (int i = 0; i < 200; ++i) ASSERT_EQ(pf::GetProfileString("Last", "Key", "", path), "found");
    const auto repeated = Clock::now() - again;
    // A parse per lookup would take about 200 times the first; the lookups
    // of a parsed file take far less.
    EXPECT_LT(repeated, first * 50);
}

// Reading every key of a file once takes time in proportion to the file:
// a lookup goes through the index made when the file was read, never along
// its lines.
TEST(Profile, ReadingEveryKeyOfALargeFileGrowsLinearly) {
    pftest::TempFolder dir;
    std::map<int, std::string> files;
    constexpr int kKeys = 10;  // per section
    auto timed = [&](int n) {
        auto& path = files[n];
        if (path.empty()) {
            std::string text;
            for (int s = 0; s < n / kKeys; ++s) {
                text += "[Section" + std::to_string(s) + "]\n";
                for (int k = 0; k < kKeys; ++k)
                    text += "Key" + std::to_string(k) + "=" + std::to_string(s) + "\n";
            }
            path = dir.Write("keys" + std::to_string(n) + ".ini", text);
            pf::GetProfileInt("Section0", "Key0", -1, path);  // parsed once, before timing
        }
        // The names are made before the clock starts.
        std::vector<std::pair<std::string, std::string>> names;
        for (int s = 0; s < n / kKeys; ++s)
            for (int k = 0; k < kKeys; ++k)
                names.emplace_back("SECTION" + std::to_string(s), "key" + std::to_string(k));
        return growth::Seconds([&] {
            for (size_t i = 0; i < names.size(); ++i)
                ASSERT_EQ(pf::GetProfileInt(names[i].first, names[i].second, -1, path),
                          static_cast<int>(i / kKeys));
        });
    };
    EXPECT_LT(growth::DoublingRatio(timed, 16000, 128000, growth::kLinear, 0.05), growth::kLinear);
}

// The index finds what the search of the lines found: names in any letter
// case and with blanks around them, the first header of a repeated section
// and the first of a repeated key, nothing before the first header.
TEST(Profile, LookupsFindTheFirstSectionAndKeyOfAName) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("dup.ini",
                                       "Early=0\n"
                                       "[Main]\n"
                                       "Key=first\n"
                                       "key=second\n"
                                       "  Spaced Key  =  spaced value  \n"
                                       "[Other]\n"
                                       "Key=other\n"
                                       "[MAIN]\n"
                                       "Key=third\n"
                                       "Late=late\n"
                                       "[\xC9t\xE9]\n"
                                       "\xC9l\xE8ve=accented\n");
    EXPECT_EQ(pf::GetProfileString("main", "KEY", "-", path), "first");
    EXPECT_EQ(pf::GetProfileString(" Main ", " Key ", "-", path), "first");
    EXPECT_EQ(pf::GetProfileString("Main", "spaced key", "-", path), "spaced value");
    EXPECT_EQ(pf::GetProfileString("Other", "Key", "-", path), "other");
    EXPECT_EQ(pf::GetProfileString("Main", "Late", "-", path), "-");
    EXPECT_EQ(pf::GetProfileString("", "Early", "-", path), "-");
    EXPECT_EQ(pf::GetProfileString("\xE9T\xC9", "\xE9L\xC8VE", "-", path), "accented");
    // A write changes the file; the next lookup sees the new value.
    ASSERT_TRUE(pf::WriteProfileString("Main", "Key", "changed", path));
    EXPECT_EQ(pf::GetProfileString("MAIN", "key", "-", path), "changed");
    EXPECT_EQ(pf::GetProfileString("Main", "key", "-", path), "changed");
}

// What can never be read as settings (a folder, a pipe, a file past the
// size limit) is moved aside at the first write, said once, and a new file
// keeps this session's settings; reading one never blocks.
TEST(Profile, AnUnusableFileInTheSettingsPlaceIsMovedAsideAndSaidOnce) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
        const char* why;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0); },
         "it is a folder, not a file"},
        {"a pipe", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); },
         "it is not a file"},
        {"a file past the limit",
         [](const std::string& path) {
             std::ofstream(path) << "[S]\nA=1\n";
             ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(pf::kMaxProfileFileSize + 1)),
                       0);
         },
         "it is larger than a settings file may be"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pftest::TempFolder dir;
        const std::string path = dir.File("ZTS.INI");
        c.make(path);
        // Read first, as the program does at start: answers the default at
        // once.
        EXPECT_EQ(pf::GetProfileString("S", "A", "none", path), "none");
        pf::PromptScript script;
        script.Answer(pf::IDOK);
        ASSERT_TRUE(pf::WriteProfileString("S", "B", "2", path));
        ASSERT_TRUE(pf::WriteProfileString("S", "C", "3", path));
        ASSERT_EQ(script.Boxes().size(), 1u);
        const std::string& text = script.Boxes()[0].request.text;
        EXPECT_NE(text.find(c.why), std::string::npos) << text;
        EXPECT_NE(text.find(path + ".bad"), std::string::npos) << text;
        EXPECT_EQ(pftest::TempFolder::Read(path), "[S]\nB=2\nC=3\n");
        struct stat st {};
        EXPECT_EQ(::lstat((path + ".bad").c_str(), &st), 0);
    }
}
