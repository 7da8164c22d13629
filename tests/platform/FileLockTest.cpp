// The claim a window holds on the map it shows: a second claimer is told,
// a claim dies with its program, and the claim tells the file it took from
// one written or replaced since.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "TempFolder.h"
#include "platform/File.h"
#include "platform/FileLock.h"

namespace {

using pf::FileLock;
using Claim = pf::FileLock::Claim;

TEST(FileLock, ASecondClaimerIsToldUntilTheFirstLetsGo) {
    pftest::TempFolder dir;
    const std::string map = dir.Write("plan.ztm", "map");
    FileLock first;
    ASSERT_EQ(first.Take(map), Claim::Held);
    EXPECT_TRUE(first.IsHeld());
    // Another claim of the same process counts as another window.
    FileLock second;
    EXPECT_EQ(second.Take(map), Claim::InUse);
    EXPECT_FALSE(second.IsHeld());
    EXPECT_TRUE(FileLock::ClaimedElsewhere(map, nullptr));
    EXPECT_TRUE(FileLock::ClaimedElsewhere(map, &second));
    EXPECT_FALSE(FileLock::ClaimedElsewhere(map, &first));  // its own claim is no other's
    // The claim does not stop reading, nor the short locks of a read.
    pf::BinaryFile reader;
    EXPECT_TRUE(reader.Open(map, pf::BinaryFile::Mode::ReadExclusive));
    reader.Close();

    first.Release();
    EXPECT_FALSE(FileLock::ClaimedElsewhere(map, nullptr));
    EXPECT_EQ(second.Take(map), Claim::Held);
}

TEST(FileLock, AClaimGoesWithItsProgramEvenWhenKilled) {
    pftest::TempFolder dir;
    const std::string map = dir.Write("plan.ztm", "map");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FileLock held;
        const char c = held.Take(map) == Claim::Held ? 'y' : 'n';
        (void)::write(ready[1], &c, 1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    FileLock mine;
    EXPECT_EQ(mine.Take(map), Claim::InUse);
    ::kill(child, SIGKILL);
    ASSERT_EQ(::waitpid(child, nullptr, 0), child);
    EXPECT_EQ(mine.Take(map), Claim::Held);
    ::close(ready[0]);
    ::close(ready[1]);
}

TEST(FileLock, TheClaimTellsTheFileItTookFromOneChangedSince) {
    pftest::TempFolder dir;
    enum class Then { Nothing, WrittenInPlace, ReplacedByRename, Removed };
    const struct {
        Then then;
        bool unchanged, same;
    } cases[] = {
        {Then::Nothing, true, true},
        {Then::WrittenInPlace, false, true},
        {Then::ReplacedByRename, false, false},
        {Then::Removed, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.then));
        const std::string map = dir.Write("plan.ztm", "map one");
        FileLock claim;
        ASSERT_EQ(claim.Take(map), Claim::Held);
        usleep(20000);  // the file's times move on a coarse clock
        switch (c.then) {
            case Then::Nothing:
                break;
            case Then::WrittenInPlace:
                dir.Write("plan.ztm", "map two");
                break;
            case Then::ReplacedByRename:
                ASSERT_EQ(::rename(dir.Write("new.ztm", "map one").c_str(), map.c_str()), 0);
                break;
            case Then::Removed:
                ASSERT_EQ(::remove(map.c_str()), 0);
                break;
        }
        EXPECT_EQ(claim.PathUnchanged(map), c.unchanged);
        EXPECT_EQ(claim.IsSameFile(map), c.same);
    }
}

TEST(FileLock, OnlyARegularFileIsClaimedAndNothingWaits) {
    pftest::TempFolder dir;
    const std::string fifo = dir.File("pipe.ztm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path :
         {dir.File("missing.ztm"), dir.Path(), fifo, std::string("/dev/null")}) {
        FileLock claim;
        EXPECT_EQ(claim.Take(path), Claim::Failed) << path;
        EXPECT_FALSE(FileLock::ClaimedElsewhere(path, nullptr)) << path;
    }
    // A file that may not be written is claimed all the same (for reading).
    const std::string readOnly = dir.Write("ro.ztm", "map");
    ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
    FileLock claim;
    EXPECT_EQ(claim.Take(readOnly), Claim::Held);
}

}  // namespace
