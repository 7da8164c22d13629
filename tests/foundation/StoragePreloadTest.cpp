// A map named when the program starts is read whole on a thread of its own;
// the tree read from the open file is the same as without that, and a file
// written again since is read as it is now.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "StorageSeqTestTree.h"
#include "foundation/StorageSeq.h"
#include "platform/File.h"
#include "platform/FilePreload.h"

namespace {

void WriteTree(const std::filesystem::path& path, int salt) {
    StorageSeq root;
    root.SetId(1001);
    seqtest::FillEveryType(root, salt);
    pf::BinaryFile file;
    ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::WriteReplace));
    ASSERT_GT(root.WriteTo(file, 0), 0);
}

TEST(StoragePreload, ATreeIsReadFromThePreloadedBytesOnlyWhileTheFileIsTheSame) {
    const auto path = seqtest::TempPath("preloaded.ztm");
    const auto later = seqtest::TempPath("preloaded-later.ztm");
    WriteTree(path, 0);
    WriteTree(later, 1);
    StorageSeq expected;
    expected.SetId(1001);
    seqtest::FillEveryType(expected, 0);
    {
        pf::PreloadFile(path.string());
        pf::BinaryFile file;
        ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::ReadExclusive));
        StorageSeq read(file, 0, nullptr);
        EXPECT_EQ(read.ReadResult(), 1);
        seqtest::ExpectSameTree(expected, read, "root");
    }
    // Replaced after the preload: the new file's tree.
    pf::PreloadFile(path.string());
    std::filesystem::rename(later, path);
    StorageSeq replaced;
    replaced.SetId(1001);
    seqtest::FillEveryType(replaced, 1);
    {
        pf::BinaryFile file;
        ASSERT_TRUE(file.Open(path.string(), pf::BinaryFile::Mode::ReadExclusive));
        StorageSeq read(file, 0, nullptr);
        EXPECT_EQ(read.ReadResult(), 1);
        seqtest::ExpectSameTree(replaced, read, "root");
    }
    std::filesystem::remove(path);
}

}  // namespace
