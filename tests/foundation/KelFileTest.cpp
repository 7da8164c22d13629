#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "StorageSeqTestTree.h"
#include "foundation/KelFile.h"
#include "foundation/StorageSeq.h"

namespace {

namespace fs = std::filesystem;
using seqtest::Bytes;

class KelFileTest : public testing::Test {
protected:
    void SetUp() override {
        m_dir = seqtest::TempPath(
            "kelfile_" +
            std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_savedVersion = StorageSeq::LoadVersion;
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        StorageSeq::LoadVersion = m_savedVersion;
    }

    std::string PathOf(const char* name) const { return (m_dir / name).string(); }
    void Put(const char* name, const std::string& bytes) const {
        std::ofstream(m_dir / name, std::ios::binary) << bytes;
    }
    std::string Get(const char* name) const {
        std::ifstream in(m_dir / name, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    bool Has(const char* name) const { return fs::exists(m_dir / name); }
    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Writes a map file with one long under tag 1 through a container; the
    // answer of Commit.
    int32_t Save(const char* name, int32_t value) const {
        KelFile file(PathOf(name).c_str(), KelFile::kWrite);
        if (file.Open(0) != 1) return -9;
        StorageSeq* root = file.GetSequence();
        root->PutLong(value, 1);
        const int32_t end = file.Write();
        file.Close();
        return file.Commit(end >= 0 ? 1 : 0);
    }

    int32_t Load(const char* name) const {
        KelFile file(PathOf(name).c_str(), KelFile::kRead);
        if (file.Open(0) != 1) return -9;
        StorageSeq* root = file.GetSequence();
        int32_t value = -8;
        if (root != nullptr) root->GetLong(value, 1);
        return value;
    }

    fs::path m_dir;
    int16_t m_savedVersion = 0;
};

TEST_F(KelFileTest, WritingGoesThroughTheWorkFileAndLeavesOnlyTheTarget) {
    KelFile file(PathOf("plan.ztm").c_str(), KelFile::kWrite);
    ASSERT_EQ(file.Open(0), 1);
    StorageSeq* root = file.GetSequence();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetContext(), &file);
    root->PutShort(1, 32020);
    StorageSeq* process = root->NewSequence();
    EXPECT_EQ(process->GetContext(), &file);
    root->PutSeq(process, 1004);
    EXPECT_EQ(file.Write(), 74);
    file.Close();
    // Until the commit the work file has no name: a save cut short before
    // the rename leaves nothing beside the target.
    EXPECT_TRUE(file.GetWorkPath().IsEmpty());
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(file.Commit(1), 1);
    EXPECT_EQ(Names(), std::vector<std::string>{"plan.ztm"});
    const std::string bytes = Get("plan.ztm");
    ASSERT_EQ(bytes.size(), 74u);
    EXPECT_EQ(bytes.substr(0, 10), Bytes({0x16, 0x05, 54, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(bytes.substr(10, 16),
              Bytes({0xED, 0x03, 0x0A, 0x7D, 0, 0, 6, 0, 0, 0, 'Z', 'T', 'S', 'K', 'E', 'L'}));

    // Read back: the version of the file goes to the loaders.
    StorageSeq::LoadVersion = 1;
    KelFile reader(PathOf("plan.ztm").c_str(), KelFile::kRead);
    ASSERT_EQ(reader.Open(0), 1);
    EXPECT_EQ(reader.GetTextFlag(), 0);
    EXPECT_EQ(reader.GetExtension(), 0);
    StorageSeq* back = reader.GetSequence();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetContext(), &reader);
    EXPECT_EQ(StorageSeq::LoadVersion, 784);
    ASSERT_NE(back->GetSeq(1004), nullptr);
    EXPECT_EQ(back->GetSeq(1004)->GetContext(), &reader);
}

// Files the user keeps beside the map under the names a save might take
// (the old fixed work and backup names, of a map and of its object file)
// are left as they are, and the saved map is the one written.
TEST_F(KelFileTest, FilesBesideTheTargetAreNeverOverwrittenOrDeleted) {
    struct Case {
        const char* target;
        std::vector<const char*> beside;
    };
    const Case cases[] = {
        {"plan.ztm", {"plan.bak"}},
        {"plan.ztm", {"plan.wrk"}},
        {"plan.zto", {"plan.wrk", "plan.bak", "plan.ztm"}},
        {"plan", {"plan.wrk", "plan.bak"}},
    };
    for (const Case& c : cases) {
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        for (const char* name : c.beside) Put(name, std::string("the user's ") + name);
        ASSERT_EQ(Save(c.target, 1), 1) << c.target;
        ASSERT_EQ(Save(c.target, 2), 1) << c.target;
        EXPECT_EQ(Load(c.target), 2) << c.target;
        for (const char* name : c.beside)
            EXPECT_EQ(Get(name), std::string("the user's ") + name) << c.target << ": " << name;
        EXPECT_EQ(Names().size(), c.beside.size() + 1) << c.target;
    }
}

// A save killed while it writes, or once all is written and closed just
// before the commit, leaves nothing beside the map: no work file for the
// next one to stumble on, and the map as it was.
TEST_F(KelFileTest, ASaveKilledBeforeItsCommitLeavesNothing) {
    ASSERT_EQ(Save("plan.ztm", 1), 1);
    const std::string old = Get("plan.ztm");
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KelFile file(PathOf("plan.ztm").c_str(), KelFile::kWrite);
            if (file.Open(0) == 1) {
                file.GetSequence()->PutLong(3, 1);
                file.Write();
                if (closed) file.Close();
            }
            ::kill(::getpid(), SIGKILL);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(Get("plan.ztm"), old);
        EXPECT_EQ(Names(), std::vector<std::string>{"plan.ztm"});
    }
    ASSERT_EQ(Save("plan.ztm", 2), 1);
    EXPECT_EQ(Load("plan.ztm"), 2);
    EXPECT_EQ(Names(), std::vector<std::string>{"plan.ztm"});
}

TEST_F(KelFileTest, FailedWritesAndFailedCommitsKeepTheOldFile) {
    ASSERT_EQ(Save("plan.ztm", 1), 1);
    const std::string old = Get("plan.ztm");

    // Commit(0) after a failed write: the work file goes, the target stays.
    {
        KelFile file(PathOf("plan.ztm").c_str(), KelFile::kWrite);
        ASSERT_EQ(file.Open(0), 1);
        file.GetSequence()->PutLong(2, 1);
        file.Write();
        file.Close();
        EXPECT_EQ(file.Commit(0), 0);
    }
    EXPECT_EQ(Names(), std::vector<std::string>{"plan.ztm"});
    EXPECT_EQ(Get("plan.ztm"), old);

    // The work file cannot be named beside the target (its folder has gone
    // since the work file was opened): the commit fails and leaves nothing.
    {
        fs::create_directory(m_dir / "gone");
        KelFile file(PathOf("gone/plan.ztm").c_str(), KelFile::kWrite);
        ASSERT_EQ(file.Open(0), 1);
        file.GetSequence();
        ASSERT_GE(file.Write(), 0);
        file.Close();
        fs::remove(m_dir / "gone");
        EXPECT_EQ(file.Commit(1), 0);
        EXPECT_EQ(file.Commit(0), 0);
    }
    EXPECT_EQ(Get("plan.ztm"), old);
    EXPECT_EQ(Names(), std::vector<std::string>{"plan.ztm"});

    // A target that is a folder cannot be replaced: failure, the work file
    // kept for Commit(0), which removes it.
    fs::create_directory(m_dir / "folder.ztm");
    {
        KelFile file(PathOf("folder.ztm").c_str(), KelFile::kWrite);
        ASSERT_EQ(file.Open(0), 1);
        file.GetSequence();
        ASSERT_GE(file.Write(), 0);
        file.Close();
        EXPECT_EQ(file.Commit(1), 0);
        // Neither the work file nor a backup is left under a name.
        EXPECT_EQ(Names(), (std::vector<std::string>{"folder.ztm", "plan.ztm"}));
        EXPECT_EQ(file.Commit(0), 0);
    }
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.ztm"));
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.ztm", "plan.ztm"}));

    // A container dropped without a commit takes its work file with it.
    {
        KelFile file(PathOf("plan.ztm").c_str(), KelFile::kWrite);
        ASSERT_EQ(file.Open(0), 1);
        file.GetSequence();
        ASSERT_GE(file.Write(), 0);
        file.Close();
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"folder.ztm", "plan.ztm"}));

    // No work file can be created in a missing folder: the open fails.
    KelFile nowhere(PathOf("missing/plan.ztm").c_str(), KelFile::kWrite);
    EXPECT_EQ(nowhere.Open(0), 0);
    EXPECT_EQ(nowhere.GetError(), 1);
    EXPECT_EQ(nowhere.GetSequence(), nullptr);
}

// A long map name still saves: the work and backup names are cut to the
// folder's limit on a name (255 bytes here), counted in the file system's
// bytes (an accented letter takes two), and a second save finds its way.
TEST_F(KelFileTest, ALongMapNameSavesAndItsWorkNameKeepsTheLimit) {
    struct Case {
        std::string base;  // before ".ztm"
    };
    const Case cases[] = {
        {std::string(240, 'p')},
        {std::string(245, 'p')},
        {std::string(251, 'p')},
        {std::string(122, '\xE9')},  // 244 bytes on the disk
        {std::string(100, 'p') + std::string(70, '\xE9') + "q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base.size());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        const std::string name = c.base + ".ztm";
        ASSERT_EQ(Save(name.c_str(), 1), 1);
        ASSERT_EQ(Save(name.c_str(), 2), 1);
        EXPECT_EQ(Load(name.c_str()), 2);
        EXPECT_EQ(Names().size(), 1u);
        // What a save under that name would leave is found under it again.
        const std::string target = PathOf(name.c_str());
        const KelFile::Leftovers none = KelFile::FindLeftovers(target.c_str());
        EXPECT_TRUE(none.work.empty() && none.backups.empty());
    }
}

// What a save killed in its last moments leaves (a work file, a backup)
// is found by its names alone, and only under the names this container
// gives to the saves of that very map.
TEST_F(KelFileTest, LeftoversOfAnUnfinishedSaveAreFoundAndOnlyThey) {
    ASSERT_EQ(Save("plan.ztm", 1), 1);
    ASSERT_EQ(Save("newer.ztm", 2), 1);
    const std::string newer = Get("newer.ztm");
    fs::remove(m_dir / "newer.ztm");
    struct Case {
        const char* name;
        bool work, backup;
    };
    const Case cases[] = {
        {"plan.ztm.k3xq9a.wrk", true, false},
        {"plan.ztm.00aa11.bak", false, true},
        {"plan.wrk", false, false},  // the user's own
        {"plan.bak", false, false},
        {"plan.ztm.wrk", false, false},
        {"plan.ztm.K3XQ9A.wrk", false, false},
        {"plan.ztm.k3xq9.wrk", false, false},
        {"plan.ztm.k3xq9ab.wrk", false, false},
        {"plan.ztm.k3-q9a.wrk", false, false},
        {"plan.zta.k3xq9a.wrk", false, false},  // another map's
        {"xplan.ztm.k3xq9a.wrk", false, false},
        {"plan.ztm.k3xq9a.wrk.old", false, false},
    };
    for (const Case& c : cases) Put(c.name, "x");
    const KelFile::Leftovers left = KelFile::FindLeftovers(PathOf("plan.ztm").c_str());
    for (const Case& c : cases) {
        const std::string path = PathOf(c.name);
        EXPECT_EQ(std::count(left.work.begin(), left.work.end(), path), c.work ? 1 : 0) << c.name;
        EXPECT_EQ(std::count(left.backups.begin(), left.backups.end(), path), c.backup ? 1 : 0)
            << c.name;
    }

    // The newer work file is offered only when it is newer than the map and
    // reads whole.
    const std::string work = PathOf("plan.ztm.k3xq9a.wrk");
    const auto setAge = [](const std::string& path, int secondsAgo) {
        fs::last_write_time(path,
                            fs::file_time_type::clock::now() - std::chrono::seconds(secondsAgo));
    };
    setAge(PathOf("plan.ztm"), 100);
    EXPECT_EQ(KelFile::NewerWholeWork(left, PathOf("plan.ztm").c_str()), "") << "not a map";
    Put("plan.ztm.k3xq9a.wrk", newer.substr(0, newer.size() - 3));
    EXPECT_EQ(KelFile::NewerWholeWork(left, PathOf("plan.ztm").c_str()), "") << "cut short";
    Put("plan.ztm.k3xq9a.wrk", newer);
    EXPECT_EQ(KelFile::NewerWholeWork(left, PathOf("plan.ztm").c_str()), work);
    setAge(work, 200);
    EXPECT_EQ(KelFile::NewerWholeWork(left, PathOf("plan.ztm").c_str()), "") << "older";

    // Removing them takes nothing else.
    KelFile::RemoveLeftovers(left);
    for (const Case& c : cases) EXPECT_EQ(Has(c.name), !c.work && !c.backup) << c.name;
    EXPECT_EQ(Load("plan.ztm"), 1);
}

TEST_F(KelFileTest, BinaryRecogniserAndTheExtensionFlag) {
    // Root id with bit 15: a count byte (1) and one byte to skip follow it.
    Put("ext.ztm", Bytes({0x16, 0x85, 1,    0xCC, 12, 0, 0, 0, 1, 0, 0,    0,   0xE9,
                          0x83, 0x00, 0x7D, 0,    0,  0, 2, 0, 0, 0, 0xFF, 0x02}));
    KelFile file(PathOf("ext.ztm").c_str(), KelFile::kRead);
    ASSERT_EQ(file.Open(0), 1);
    EXPECT_EQ(file.GetExtension(), 1);
    StorageSeq* root = file.GetSequence();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetId(), 1302);
    EXPECT_EQ(StorageSeq::LoadVersion, 767);

    Put("plain.ztm", Bytes({0x16, 0x05, 0, 0, 0, 0, 0, 0, 0, 0}));
    KelFile plain(PathOf("plain.ztm").c_str(), KelFile::kRead);
    ASSERT_EQ(plain.Open(0), 1);
    EXPECT_EQ(plain.GetExtension(), 0);
    ASSERT_NE(plain.GetSequence(), nullptr);
    EXPECT_EQ(StorageSeq::LoadVersion, 784);  // no version tag: current

    // A damaged binary file is recognised but gives no root.
    Put("cut.ztm", Bytes({0x16, 0x05, 14, 0, 0, 0, 1, 0, 0, 0, 0xEA, 0x03}));
    KelFile cut(PathOf("cut.ztm").c_str(), KelFile::kRead);
    ASSERT_EQ(cut.Open(0), 1);
    EXPECT_EQ(cut.GetSequence(), nullptr);

    KelFile missing(PathOf("none.ztm").c_str(), KelFile::kRead);
    EXPECT_EQ(missing.Open(0), 0);
    EXPECT_EQ(missing.GetError(), 1);
}

TEST_F(KelFileTest, TextRecogniserAndWrongIds) {
    Put("text.ztm",
        "\r\n   \r\n   SEQUENCE 1302\r\n    Short 32000 = 767\r\n    Long 1 = 42\r\nEnd "
        "Sequence\r\n");
    KelFile text(PathOf("text.ztm").c_str(), KelFile::kRead);
    ASSERT_EQ(text.Open(0), 1);
    EXPECT_EQ(text.GetTextFlag(), 1);
    StorageSeq* root = text.GetSequence();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetId(), 1302);
    EXPECT_EQ(StorageSeq::LoadVersion, 767);
    int32_t v = 0;
    EXPECT_EQ(root->GetLong(v, 1), 1);
    EXPECT_EQ(v, 42);

    // The wrong id is refused, unless forced, when it is opened as binary.
    Put("wrong.ztm", "Sequence 1300\nEnd Sequence\n");
    KelFile wrong(PathOf("wrong.ztm").c_str(), KelFile::kRead);
    EXPECT_EQ(wrong.Open(0), 0);
    EXPECT_EQ(wrong.GetError(), 1);
    KelFile forced(PathOf("wrong.ztm").c_str(), KelFile::kRead);
    EXPECT_EQ(forced.Open(1), 1);
    EXPECT_EQ(forced.GetTextFlag(), 0);
    EXPECT_FALSE(forced.IsBinaryFile());
    EXPECT_EQ(forced.GetSequence(), nullptr);

    Put("empty.ztm", "");
    KelFile empty(PathOf("empty.ztm").c_str(), KelFile::kRead);
    EXPECT_EQ(empty.Open(0), 0);
    Put("one.ztm", "\x16");
    KelFile one(PathOf("one.ztm").c_str(), KelFile::kRead);
    EXPECT_EQ(one.Open(0), 0);
}

TEST_F(KelFileTest, EveryTypeTreeSurvivesTheContainer) {
    auto tree = std::unique_ptr<StorageSeq>(seqtest::BuildEveryTypeTree());
    std::string bytes;
    ASSERT_GT(tree->WriteBytes(bytes), 0);
    {
        KelFile file(PathOf("tree.ztm").c_str(), KelFile::kWrite);
        ASSERT_EQ(file.Open(0), 1);
        StorageSeq* root = file.GetSequence();
        // A copy of the tree's items goes after the header.
        auto* copy = new StorageSeq();
        ASSERT_GT(
            copy->ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false),
            0);
        root->MoveItemsFrom(copy);
        ASSERT_GT(file.Write(), 0);
        file.Close();
        ASSERT_EQ(file.Commit(1), 1);
    }
    KelFile reader(PathOf("tree.ztm").c_str(), KelFile::kRead);
    ASSERT_EQ(reader.Open(0), 1);
    StorageSeq* root = reader.GetSequence();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetCount(), tree->GetCount() + 2);
    // Drop the header and compare the rest.
    root->RemoveItemAt(0);
    root->RemoveItemAt(0);
    root->SetId(tree->GetId());
    seqtest::ExpectSameTree(*tree, *root, "container");
}

}  // namespace
