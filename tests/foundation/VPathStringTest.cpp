/*
 * Checks how a path string is split, rebuilt and resolved, for both backslash paths with drives
 * and native slash paths. The table-driven tests need only text, while the fixture tests create a
 * scratch folder and ask about real files, access rights and the current directory. The current
 * directory belongs to the whole process, so the fixture saves it before a test and puts it back
 * afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/VPathString.h"

namespace {

struct PathParts {
    const char* path;
    const char* drive;      // null: GetDrive answers false
    const char* dirPart;    // null: GetDirPart answers false
    const char* directory;  // GetDirectory
    const char* fileName;   // null: GetFileName answers false
    const char* baseName;
    const char* extension;  // null: GetExtension answers false (out empty)
};

// Folds the answer and the text into one string, so a single comparison checks both. A part that
// is absent then differs from one that is present but empty, such as the extension of "file.".
std::string Part(bool ok, const VString& s) {
    return ok ? s.Str() : std::string("<false>");
}
std::string Want(const char* s) {
    return s != nullptr ? s : "<false>";
}

TEST(VPathString, SplitsPathsIntoParts) {
    // The base name ends at the first dot and the extension starts after the last, so "a.b.c"
    // gives "a" and "c". A leading dot starts no extension, and dots in directory names do not
    // count. A colon marks a drive only behind a single letter, so "odd:name.txt" has none.
    const PathParts cases[] = {
        // Windows-style paths, as older map files store them.
        {"C:\\maps\\plan.ztm", "C:", "\\maps", "C:\\maps", "plan.ztm", "plan", "ztm"},
        {"C:\\maps.old\\plan", "C:", "\\maps.old", "C:\\maps.old", "plan", "plan", nullptr},
        {"C:\\plan.ztm", "C:", "\\", "C:\\", "plan.ztm", "plan", "ztm"},
        {"C:plan.ztm", "C:", nullptr, "C:", "plan.ztm", "plan", "ztm"},
        {"plan.ztm", nullptr, nullptr, "", "plan.ztm", "plan", "ztm"},
        {"a.b.c", nullptr, nullptr, "", "a.b.c", "a", "c"},
        {".profile", nullptr, nullptr, "", ".profile", "", nullptr},
        {"dir\\..", nullptr, "dir", "dir", "..", "", nullptr},
        {"a.x\\file", nullptr, "a.x", "a.x", "file", "file", nullptr},
        {"file.", nullptr, nullptr, "", "file.", "file", ""},
        {"\\\\server\\share\\x.y", nullptr, "\\\\server\\share", "\\\\server\\share", "x.y", "x",
         "y"},
        // Native paths.
        {"/home/ann/maps/plan.ztm", nullptr, "/home/ann/maps", "/home/ann/maps", "plan.ztm", "plan",
         "ztm"},
        {"/plan.ztm", nullptr, "/", "/", "plan.ztm", "plan", "ztm"},
        {"maps/Plan.Final.ZTM", nullptr, "maps", "maps", "Plan.Final.ZTM", "Plan", "ZTM"},
        {"/no/such/dir/", nullptr, "/no/such/dir", "/no/such/dir", "", "", nullptr},
        {"/no/such/odd:name.txt", nullptr, "/no/such", "/no/such", "odd:name.txt", "odd:name",
         "txt"},
        {"", nullptr, nullptr, "", nullptr, nullptr, nullptr},
    };
    // GetDirPart and GetDirectory also look at the disk, because an existing directory is its own
    // directory part. A row whose path happened to exist as a directory on the test machine would
    // therefore answer differently.
    for (const PathParts& c : cases) {
        VPathString p(c.path);
        VString out("unchanged");
        SCOPED_TRACE(c.path);
        // Each output starts with a known text, which shows whether a getter that answers false
        // has written to it. Drive and directory part must leave it alone.
        VString drive("unchanged");
        EXPECT_EQ(Part(p.GetDrive(drive), drive), Want(c.drive));
        if (c.drive == nullptr) {
            EXPECT_EQ(drive.Str(), "unchanged");
        }
        VString dir("unchanged");
        EXPECT_EQ(Part(p.GetDirPart(dir), dir), Want(c.dirPart));
        if (c.dirPart == nullptr) {
            EXPECT_EQ(dir.Str(), "unchanged");
        }
        // GetDirectory answers true for every row, even without any directory, and then gives an
        // empty text. Otherwise it joins drive and directory part: "C:" and "\maps" become
        // "C:\maps", and "C:plan.ztm" gives just "C:".
        EXPECT_TRUE(p.GetDirectory(out));
        EXPECT_EQ(out.Str(), c.directory);
        VString name("unchanged");
        EXPECT_EQ(Part(p.GetFileName(name), name), Want(c.fileName));
        VString base("unchanged");
        EXPECT_EQ(Part(p.GetBaseName(base), base), Want(c.baseName));
        VString ext("unchanged");
        EXPECT_EQ(Part(p.GetExtension(ext), ext), Want(c.extension));
        // Unlike the drive and directory getters, GetExtension clears its output when it answers
        // false.
        if (c.extension == nullptr) {
            EXPECT_EQ(ext.Str(), "");
        }
    }
}

TEST(VPathString, SetExtensionReplacesOrRemoves) {
    // Only the last extension is touched, so "a.b.c" with null becomes "a.b". Both null and an
    // empty text take the dot away too. ".profile" has no extension to replace, so the new one is
    // appended.
    struct {
        const char* path;
        const char* extension;
        const char* expected;
    } cases[] = {
        {"C:\\maps\\plan.ztm", "wrk", "C:\\maps\\plan.wrk"},
        {"plan", "wrk", "plan.wrk"},
        {"a.b.c", nullptr, "a.b"},
        {"C:\\maps.old\\plan", "bak", "C:\\maps.old\\plan.bak"},
        {".profile", "x", ".profile.x"},
        {"/home/ann/Plan.ZTM", "bak", "/home/ann/Plan.bak"},
        {"file.", "", "file"},
    };
    for (const auto& c : cases) {
        VPathString p(c.path);
        p.SetExtension(c.extension);
        EXPECT_EQ(p.Str(), c.expected) << c.path;
    }
}

TEST(VPathString, MakePathComposesFromThisPathOrGivenParts) {
    // The arguments after the output are drive, directory and file name. For each of them -1 takes
    // the part from this path, null leaves it out and a text replaces it.
    VPathString win("C:\\maps\\plan.ztm");
    VString out;
    win.MakePath(out, -1, -1, "other.ztm");
    EXPECT_EQ(out.Str(), "C:\\maps\\other.ztm");
    win.MakePath(out, -1, "\\archive", -1);
    EXPECT_EQ(out.Str(), "C:\\archive\\plan.ztm");
    // The drive may be given without its colon, which is added.
    win.MakePath(out, "D", "\\x\\", -1);  // no second separator
    EXPECT_EQ(out.Str(), "D:\\x\\plan.ztm");
    win.MakePath(out, nullptr, nullptr, -1);
    EXPECT_EQ(out.Str(), "plan.ztm");
    win.MakePath(out, -1, -1, nullptr);  // no name wanted: no separator
    EXPECT_EQ(out.Str(), "C:\\maps");
    VPathString root("C:\\plan.ztm");
    // The directory part of a file in the root is the separator itself, so none is added before
    // the name.
    root.MakePath(out, -1, -1, "a.b");
    EXPECT_EQ(out.Str(), "C:\\a.b");

    VPathString native("/home/ann/maps/plan.ztm");
    native.MakePath(out, -1, -1, VString("plan.wrk"));
    EXPECT_EQ(out.Str(), "/home/ann/maps/plan.wrk");
    // The parts are joined with a slash here, where the Windows-style path above got a backslash.
    native.MakePath(out, -1, "/tmp", -1);
    EXPECT_EQ(out.Str(), "/tmp/plan.ztm");
    VPathString bare("plan.ztm");
    bare.MakePath(out, -1, -1, "x.ztm");
    EXPECT_EQ(out.Str(), "x.ztm");
    // The output may be the path itself.
    native.MakePath(native, -1, -1, "other");
    // The directory has to be read before the output is overwritten, or "/home/ann/maps" would be
    // lost.
    EXPECT_EQ(native.Str(), "/home/ann/maps/other");
}

TEST(VPathString, ComponentsMatchesAndDriveRoots) {
    VPathString p("C:\\a\\b");
    // The drive is component 0, and a leading slash uses up index 0 in the same way, so "usr" is
    // 1. An index out of range, negative ones included, gives an empty text.
    EXPECT_EQ(p.GetComponent(0).Str(), "C:");
    EXPECT_EQ(p.GetComponent(1).Str(), "a");
    EXPECT_EQ(p.GetComponent(2).Str(), "b");
    EXPECT_EQ(p.GetComponent(3).Str(), "");
    EXPECT_EQ(p.GetComponent(-1).Str(), "");
    EXPECT_EQ(VPathString("/usr/lib").GetComponent(1).Str(), "usr");

    VPathString wix("/opt/quarvin/WFX/Chem.WIX");
    // Only the file name is matched, not its directory, and case is ignored. Base name and
    // extension are compared separately, and a part the pattern lacks accepts anything.
    EXPECT_TRUE(wix.Matches(VPathString("*.wix")));
    EXPECT_TRUE(wix.Matches(VPathString("chem.*")));
    EXPECT_TRUE(wix.Matches(VPathString("CHEM")));  // no extension in the pattern
    EXPECT_TRUE(wix.Matches(VPathString("")));
    EXPECT_FALSE(wix.Matches(VPathString("*.wfx")));
    EXPECT_FALSE(wix.Matches(VPathString("bio.wix")));

    // A drive root needs the letter, the colon and one separator of either kind, with nothing
    // after it. "C:" alone does not name the root.
    EXPECT_TRUE(VPathString::IsRootOfDrive("C:\\"));
    EXPECT_TRUE(VPathString::IsRootOfDrive("d:/"));
    EXPECT_FALSE(VPathString::IsRootOfDrive("C:"));
    EXPECT_FALSE(VPathString::IsRootOfDrive("C:\\x"));
    EXPECT_FALSE(VPathString::IsRootOfDrive("/"));
    EXPECT_FALSE(VPathString::IsRootOfDrive(nullptr));
}

// A scratch folder for the file-system questions.
class VPathStringFiles : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quarvin-path-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_cwd = std::filesystem::current_path();
    }
    void TearDown() override {
        // Leaving the scratch folder comes first; otherwise the process would be standing in a
        // deleted directory and the next current_path call would fail.
        std::filesystem::current_path(m_cwd);
        // Only one test creates ro.txt, so the error for a missing file is swallowed through
        // m_ignored.
        std::filesystem::permissions(m_dir + "/ro.txt", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, m_ignored);
        std::filesystem::remove_all(m_dir, m_ignored);
    }
    std::string Touch(const std::string& name) {
        std::string path = m_dir + "/" + name;
        // The temporary stream is closed at the end of this statement, so the file is on disk
        // before the path is returned. A subfolder in the name must already exist.
        std::ofstream(path) << "x";
        return path;
    }
    std::string m_dir;
    std::filesystem::path m_cwd;
    std::error_code m_ignored;
};

TEST_F(VPathStringFiles, AnswersAboutFilesAndDirectories) {
    VPathString file(Touch("Plan.ztm"));
    VPathString dir(m_dir);
    VPathString missing(m_dir + "/none.ztm");
    EXPECT_TRUE(file.Exists());
    EXPECT_TRUE(file.IsFile());
    EXPECT_FALSE(file.IsDirectory());
    EXPECT_TRUE(dir.IsDirectory());
    EXPECT_FALSE(dir.IsFile());
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.IsFile());
    // The modes are numbered as for access(): 0 asks for existence, 4 for reading, 2 for writing
    // and 6 for both.
    EXPECT_FALSE(missing.CheckAccess(0));
    EXPECT_FALSE(missing.CheckAccess(4));

    // An asterisk is never a directory, even when one of that name exists.
    std::filesystem::create_directory(m_dir + "/st*r");
    VPathString star(m_dir + "/st*r");
    EXPECT_TRUE(star.Exists());
    EXPECT_FALSE(star.IsDirectory());
    EXPECT_FALSE(star.IsFile());

    // An existing directory is its own directory part.
    VString out;
    EXPECT_TRUE(dir.GetDirPart(out));
    EXPECT_EQ(out.Str(), m_dir);
    EXPECT_TRUE(dir.GetDirectory(out));
    EXPECT_EQ(out.Str(), m_dir);
    EXPECT_TRUE(file.GetDirectory(out));
    EXPECT_EQ(out.Str(), m_dir);

    VPathString readOnly(Touch("ro.txt"));
    // Without further options this replaces the whole mode, which is what takes the owner's write
    // permission away.
    std::filesystem::permissions(
        readOnly.Str(), std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_TRUE(readOnly.CheckAccess(0));
    EXPECT_TRUE(readOnly.CheckAccess(4));
    // access() grants root writing whatever the mode bits say, so this check would fail for root
    // if the answer rested on access() alone.
    EXPECT_FALSE(readOnly.CheckAccess(2));  // read-only even for the superuser
    EXPECT_TRUE(file.CheckAccess(2));
    EXPECT_TRUE(file.CheckAccess(6));

    EXPECT_TRUE(file.Remove());
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.Remove());
}

TEST_F(VPathStringFiles, CurrentDirectoryKeepsItsCase) {
    std::string mixed = m_dir + "/Mixed Case";
    std::filesystem::create_directory(mixed);
    VPathString inside(Touch("Mixed Case/Map.ztm"));
    // For a file, the directory that holds it becomes current.
    EXPECT_TRUE(inside.MakeCurrent());
    VPathString cwd;
    cwd.SetToCurrentDirectory();
    // The system reports the current directory with symbolic links resolved, so the expected path
    // is made canonical before comparing.
    EXPECT_EQ(std::filesystem::path(cwd.Str()), std::filesystem::canonical(mixed));

    VPathString dir(m_dir);
    EXPECT_TRUE(dir.MakeCurrent());  // a directory is made current itself
    cwd.SetToCurrentDirectory();
    EXPECT_EQ(std::filesystem::path(cwd.Str()), std::filesystem::canonical(m_dir));
    EXPECT_TRUE(VPathString("Q:\\nowhere\\x.ztm").MakeCurrent());  // always true
}

TEST(VPathString, MovesIntoTheParentDirectory) {
    // The file name stays and the last directory goes. A drive without a root stays relative, so
    // "C:old\plan.ztm" becomes "C:plan.ztm". Where no directory is left to drop, the path must
    // come back untouched.
    struct {
        const char* path;
        const char* expected;  // null: false, unchanged
    } cases[] = {
        {"/maps/old/plan.ztm", "/maps/plan.ztm"},
        {"C:\\maps\\old\\plan.ztm", "C:\\maps\\plan.ztm"},
        {"C:\\maps\\plan.ztm", "C:\\plan.ztm"},
        {"old/plan.ztm", "plan.ztm"},
        {"C:old\\plan.ztm", "C:plan.ztm"},
        {"/plan.ztm", nullptr},
        {"C:\\plan.ztm", nullptr},
        {"plan.ztm", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        VPathString p(c.path);
        EXPECT_EQ(p.MoveToParent(), c.expected != nullptr) << c.path;
        EXPECT_EQ(p.Str(), c.expected != nullptr ? c.expected : c.path);
    }
}

TEST_F(VPathStringFiles, ResolvesRelativePathsAgainstTheCurrentDirectory) {
    std::filesystem::create_directories(m_dir + "/Work/Sub");
    std::filesystem::current_path(m_dir + "/Work/Sub");
    // Read back from the system instead of built from m_dir, so the expected texts stay right when
    // the temporary folder is reached through a symbolic link.
    std::string cwd = std::filesystem::current_path().string();
    std::string work = std::filesystem::path(cwd).parent_path().string();
    // Single dots and doubled separators vanish, backslashes become slashes, and each ".." drops
    // one directory: from Work/Sub, "../Other/./x.ztm" ends in Work/Other/x.ztm.
    struct {
        const char* path;
        std::string expected;
    } cases[] = {
        {"Plan.ztm", cwd + "/Plan.ztm"},
        {"./a//b\\Plan.ztm", cwd + "/a/b/Plan.ztm"},
        {"../Other/./x.ztm", work + "/Other/x.ztm"},
        {"..\\..\\..\\..\\..\\..\\..\\..\\..\\x", "/x"},  // never above the root
    };
    for (const auto& c : cases) {
        VPathString p(c.path);
        EXPECT_TRUE(p.MakeAbsolute()) << c.path;
        EXPECT_EQ(p.Str(), c.expected) << c.path;
    }
    // A path that starts with a separator or a drive, or is empty, is not resolved: the answer is
    // false and the text stays.
    for (const char* unchanged : {"/abs/x.ztm", "\\abs\\x.ztm", "C:x.ztm", ""}) {
        VPathString p(unchanged);
        EXPECT_FALSE(p.MakeAbsolute()) << unchanged;
        EXPECT_EQ(p.Str(), unchanged);
    }
}

}  // namespace
