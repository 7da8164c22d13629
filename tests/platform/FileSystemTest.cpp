/*
 * Checks the path and folder functions against real files, folders and a pipe made in a temporary
 * folder, so the answers come from the file system itself. Names are given in the model's code
 * page and compared with what lies on the disk in UTF-8. The tests share no files, but the one on
 * the current, program and settings folders changes state of the whole process, and the one on
 * environment variables sets a variable of its own. Both put things back before they end, since
 * later tests run in the same process.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "TempFolder.h"
#include "platform/FileSystem.h"

namespace {

// What a name stands for, asked without opening it; a name past the
// folder's limit is told as too long, counted in the file system's bytes.
TEST(FileSystem, TheKindOfAPathAndTheLengthOfItsName) {
    pftest::TempFolder dir;
    const std::string fifo = dir.File("pipe.ztm");
    // The pipe has no writer, so a check that opened it for reading in the ordinary way would wait
    // here for good.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Filling this table also makes plan.ztm, with "x" in it; the link checks at the end of the
    // test need that file.
    const struct {
        std::string path;
        pf::PathKind kind;
    } kinds[] = {
        {dir.Write("plan.ztm", "x"), pf::PathKind::File},
        {dir.Path(), pf::PathKind::Folder},
        {fifo, pf::PathKind::Pipe},
        {"/dev/null", pf::PathKind::Device},
        {dir.File("missing.ztm"), pf::PathKind::Missing},
    };
    for (const auto& k : kinds) EXPECT_EQ(pf::KindOf(k.path), k.kind) << k.path;

    EXPECT_EQ(pf::NameLimit(dir.File("plan.ztm")), 255u);
    EXPECT_FALSE(pf::NameTooLong(dir.File(std::string(255, 'p'))));
    EXPECT_TRUE(pf::NameTooLong(dir.File(std::string(256, 'p'))));
    // 128 accented letters are 256 bytes on the disk.
    EXPECT_TRUE(pf::NameTooLong(dir.File(std::string(128, '\xE9'))));
    // One letter fewer is 127 * 2 = 254 bytes, which fits under 255. A count in the model's
    // characters would have passed both names.
    EXPECT_FALSE(pf::NameTooLong(dir.File(std::string(127, '\xE9'))));

    // A second name of a file, never over another.
    const std::string second = dir.File("second.ztm");
    // After the link both names lead to the same content. The second call must fail, because its
    // target name is now taken.
    EXPECT_TRUE(pf::LinkFile(dir.File("plan.ztm"), second));
    EXPECT_EQ(pftest::TempFolder::Read(second), "x");
    EXPECT_FALSE(pf::LinkFile(dir.File("plan.ztm"), second));
}

TEST(FileSystem, KindsAccessDeleteAndRename) {
    pftest::TempFolder dir;
    const std::string file = dir.Write("plan.ztm", "x");
    const std::string readOnly = dir.Write("locked.ztm", "y");
    ::chmod(readOnly.c_str(), 0444);

    EXPECT_TRUE(pf::PathExists(file));
    EXPECT_TRUE(pf::PathExists(dir.Path()));
    EXPECT_FALSE(pf::PathExists(dir.File("none")));
    EXPECT_TRUE(pf::IsRegularFile(file));
    EXPECT_FALSE(pf::IsDirectory(file));
    EXPECT_TRUE(pf::IsDirectory(dir.Path()));
    EXPECT_FALSE(pf::IsRegularFile(dir.Path()));
    EXPECT_TRUE(pf::IsWritable(file));
    // The system lets the superuser write to a file of mode 0444, so simply asking it for write
    // access would give the wrong answer there; the mode has to count.
    EXPECT_FALSE(pf::IsWritable(readOnly));  // also when running as the superuser
    EXPECT_FALSE(pf::IsWritable(dir.File("none")));

    // Renaming onto an existing file replaces it.
    const std::string work = dir.Write("plan.wrk", "new");
    // The order is that of a careful save: write the work file, bring it to the disk, then rename
    // it over the old one. Renamed first, a crash could leave the name on a file whose bytes never
    // arrived.
    EXPECT_TRUE(pf::SyncFile(work));
    EXPECT_FALSE(pf::SyncFile(dir.File("none")));
    EXPECT_TRUE(pf::RenameFile(work, file));
    EXPECT_EQ(pftest::TempFolder::Read(file), "new");
    EXPECT_FALSE(pf::PathExists(work));
    // The work name went away with the first rename, so there is nothing left to move.
    EXPECT_FALSE(pf::RenameFile(work, file));

    EXPECT_TRUE(pf::DeleteFile(file));
    EXPECT_FALSE(pf::DeleteFile(file));
    EXPECT_FALSE(pf::DeleteFile(dir.Path()));  // folders are not deleted
}

TEST(FileSystem, NonAsciiNamesGoThroughTheCodePage) {
    pftest::TempFolder dir;
    // "Übersicht.ztm" on disk is UTF-8; the model spells it in Windows-1252.
    dir.Write(
        "\xC3\x9C"
        "bersicht.ztm",
        "z");
    // The literal is split after \xDC because b and e are hex digits too and would be read as part
    // of the escape.
    const std::string modelPath = dir.Path() +
                                  "/\xDC"
                                  "bersicht.ztm";
    EXPECT_TRUE(pf::IsRegularFile(modelPath));
    EXPECT_EQ(pf::FindFiles(dir.Path(), "*.ZTM"), std::vector<std::string>{"\xDC"
                                                                           "bersicht.ztm"});
}

TEST(FileSystem, WildcardsIgnoreCase) {
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    };
    // In "abcbc" the star first meets a "bc" that is not at the end, so it has to give that up and
    // stretch to the second one. The last row has many stars and no c to find: a matcher that
    // tries every split would take very long over it.
    const Case cases[] = {
        {"chem.wfx", "*.WFX", true},
        {"CHEM.WFX", "*.wfx", true},
        {"chem.wix", "*.WFX", false},
        {"a.wfx.bak", "*.WFX", false},
        {".wfx", "*.wfx", true},
        {"ab", "a?", true},
        {"a", "a?", false},
        {"abcbc", "a*bc", true},
        {"abcbd", "a*bc", false},
        {"x", "*", true},
        {"", "*", true},
        {"", "?", false},
        {"aaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*c", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pf::MatchesWildcard(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
    }
}

TEST(FileSystem, FindFilesListsMatchingRegularFilesSorted) {
    pftest::TempFolder dir;
    // Written out of order so that the sorting shows. The folder d.wfx fits the pattern too, but
    // must stay out of the list.
    dir.Write("b.WFX", "");
    dir.Write("a.wfx", "");
    dir.Write("c.wix", "");
    std::filesystem::create_directory(dir.File("d.wfx"));
    EXPECT_EQ(pf::FindFiles(dir.Path(), "*.WFX"), (std::vector<std::string>{"a.wfx", "b.WFX"}));
    EXPECT_TRUE(pf::FindFiles(dir.File("missing"), "*").empty());
}

TEST(FileSystem, CurrentProgramAndSettingsFolders) {
    pftest::TempFolder dir;
    const std::string before = pf::CurrentDirectory();
    ASSERT_TRUE(pf::SetCurrentDirectory(dir.Path()));
    // The system reports the current folder with symbolic links resolved, so the temporary path is
    // resolved as well before the two are compared.
    EXPECT_EQ(pf::CurrentDirectory(), std::filesystem::canonical(dir.Path()).string());
    EXPECT_FALSE(pf::SetCurrentDirectory(dir.File("missing")));
    ASSERT_TRUE(pf::SetCurrentDirectory(before));

    const std::string program = pf::ProgramFolder();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.back(), '/');
    EXPECT_TRUE(pf::IsDirectory(program));
    // The folder is given without a slash at its end and comes back with one, so callers can
    // append a file name directly.
    pf::SetProgramFolder(dir.Path());
    EXPECT_EQ(pf::ProgramFolder(), dir.Path() + "/");
    pf::SetProgramFolder("");
    EXPECT_EQ(pf::ProgramFolder(), program);

    const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the setenv below may make the pointer from getenv invalid.
    const std::string savedXdg = oldXdg ? oldXdg : "";
    ::setenv("XDG_CONFIG_HOME", dir.File("cfg").c_str(), 1);
    EXPECT_EQ(pf::SettingsFolder(), dir.File("cfg") + "/quarvin/");
    // Asking for the settings folder only builds its name. EnsureSettingsFolder makes it, together
    // with the parent cfg, which does not exist yet either.
    EXPECT_FALSE(pf::IsDirectory(pf::SettingsFolder()));
    EXPECT_TRUE(pf::EnsureSettingsFolder());
    EXPECT_TRUE(pf::IsDirectory(pf::SettingsFolder()));
    ::unsetenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    if (home != nullptr) {
        // Without XDG_CONFIG_HOME the folder falls back to .config under the home folder.
        EXPECT_EQ(pf::SettingsFolder(), std::string(home) + "/.config/quarvin/");
    }
    if (oldXdg != nullptr) ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
}

TEST(FileSystem, EnvironmentVariables) {
    ::setenv("QUARVIN_PF_TEST", "/opt/q/", 1);
    EXPECT_EQ(pf::GetEnvironmentVariable("QUARVIN_PF_TEST"), std::optional<std::string>("/opt/q/"));
    ::unsetenv("QUARVIN_PF_TEST");
    // An unset variable gives no value at all, which a caller can tell from one that is set but
    // empty.
    EXPECT_FALSE(pf::GetEnvironmentVariable("QUARVIN_PF_TEST").has_value());
    EXPECT_FALSE(pf::GetEnvironmentVariable("").has_value());
}

}  // namespace
