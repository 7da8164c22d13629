#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "TempFolder.h"
#include "platform/File.h"
#include "platform/FilePreload.h"

namespace {

using pf::BinaryFile;

// Bytes of a map-sized file (over a page block's paged size), the same
// length for every seed and different for each.
std::string Bytes(char seed) {
    std::string bytes(3u << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(seed + i * 7);
    return bytes;
}

// Lets a tick of the clock the file times are kept with pass: a file
// written in the tick its read-ahead starts in may be written while it is
// read, and is not handed over.
void Settled() {
    usleep(20000);
}

std::string Taken(const std::string& path, bool* taken) {
    BinaryFile file;
    // The preload holds no lock: the reader still opens the file alone.
    EXPECT_TRUE(file.Open(path, BinaryFile::Mode::ReadExclusive)) << path;
    pf::PageBlock bytes;
    size_t size = 0;
    *taken = pf::TakePreloaded(file, bytes, size);
    return *taken ? std::string(reinterpret_cast<const char*>(bytes.Data()), size) : std::string();
}

TEST(FilePreload, TheFileReadIsHandedOverOnceAndOnlyAsItIsNow) {
    pftest::TempFolder dir;
    const std::string before = Bytes('a');
    const std::string after = Bytes('b');
    enum class Then { Nothing, RewrittenInPlace, ReplacedByRename, AnotherFileOpened };
    // The preload may have read the file before or after the change: what it
    // hands over is always what the opened file holds then, and only an
    // unchanged file is sure to be handed over.
    const struct {
        Then then;
        bool handedForSure;
    } cases[] = {
        {Then::Nothing, true},
        {Then::RewrittenInPlace, false},
        {Then::ReplacedByRename, false},
        {Then::AnotherFileOpened, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.then));
        const std::string path = dir.Write("plan.ztm", before);
        const std::string other = dir.Write("other.ztm", before);
        Settled();
        pf::PreloadFile(path);
        std::string opened = path;
        switch (c.then) {
            case Then::Nothing:
                break;
            case Then::RewrittenInPlace: {
                // Let the file's times move on a file system that keeps them coarsely.
                usleep(20000);
                BinaryFile w;
                ASSERT_TRUE(w.Open(path, BinaryFile::Mode::WriteReplace));
                ASSERT_EQ(w.Write(after.data(), after.size()), after.size());
                break;
            }
            case Then::ReplacedByRename:
                ASSERT_EQ(::rename(dir.Write("new.ztm", after).c_str(), path.c_str()), 0);
                break;
            case Then::AnotherFileOpened:
                opened = other;
                break;
        }
        bool taken = false;
        const std::string bytes = Taken(opened, &taken);
        if (c.handedForSure) EXPECT_TRUE(taken);
        if (c.then == Then::AnotherFileOpened) EXPECT_FALSE(taken);
        if (taken) EXPECT_TRUE(bytes == pftest::TempFolder::Read(opened));
        // Either way the preload is over.
        Taken(path, &taken);
        EXPECT_FALSE(taken);
    }
}

// A file written while it was read (its times inside the read, here set
// to a moment after the read began) is not handed over: the bytes may mix
// two versions. The same file, its times before the read, is.
TEST(FilePreload, AFileWrittenWhileItIsReadIsNotHandedOver) {
    pftest::TempFolder dir;
    const std::string bytes = Bytes('c');
    for (const bool writtenWithin : {false, true}) {
        SCOPED_TRACE(writtenWithin);
        const std::string path = dir.Write("plan.ztm", bytes);
        if (writtenWithin) {
            // The times a write during the read would leave: after its start.
            struct timespec times[2];
            ::clock_gettime(CLOCK_REALTIME, &times[0]);
            times[0].tv_sec += 2;
            times[1] = times[0];
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        }
        Settled();
        pf::PreloadFile(path);
        bool taken = false;
        const std::string got = Taken(path, &taken);
        EXPECT_EQ(taken, !writtenWithin);
        if (taken) EXPECT_TRUE(got == bytes);
    }
}

TEST(FilePreload, NothingIsPreloadedForWhatIsNoFile) {
    pftest::TempFolder dir;
    const std::string path = dir.Write("plan.ztm", "abc");
    // A pipe with no writer: neither the read-ahead nor the take waits for
    // one (the take would hang the program's start for good).
    const std::string fifo = dir.File("pipe.ztm");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& named :
         {std::string(), dir.File("missing.ztm"), dir.Path(), fifo, std::string("/dev/zero")}) {
        const auto start = std::chrono::steady_clock::now();
        pf::PreloadFile(named);
        bool taken = true;
        Taken(path, &taken);
        EXPECT_FALSE(taken) << named;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << named;
    }
    // Nor does the program's own open of the pipe.
    pf::BinaryFile file;
    EXPECT_FALSE(file.Open(fifo, BinaryFile::Mode::ReadShared));
    EXPECT_FALSE(file.Open(fifo, BinaryFile::Mode::WriteReplace));
    // A second preload drops the first one's bytes, and so does the drop.
    pf::PreloadFile(path);
    pf::PreloadFile(dir.File("missing.ztm"));
    bool taken = true;
    Taken(path, &taken);
    EXPECT_FALSE(taken);
    pf::PreloadFile(path);
    pf::DropPreloadedFile();
    Taken(path, &taken);
    EXPECT_FALSE(taken);
}

}  // namespace
