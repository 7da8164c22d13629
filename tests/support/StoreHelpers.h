#pragma once
// Helpers of the tests of stored records: a trip through the binary form of
// the item stream, and the format version being read.
//
// Header-only: they use foundation's item stream, which the support library
// does not link (it stands on platform only); every test that includes this
// links foundation already.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/StorageSeq.h"

// Writes the tree in its binary form and reads the bytes back into `read`,
// as a map file carries a record. Stops at the first step that fails; wrap
// the call in ASSERT_NO_FATAL_FAILURE to stop the test there too.
inline void ThroughBytes(StorageSeq& seq, StorageSeq& read) {
    std::string bytes;
    ASSERT_GT(seq.WriteBytes(bytes), 0);
    ASSERT_GT(
        read.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false), 0);
}

// The same into a new tree.
inline std::unique_ptr<StorageSeq> ThroughBytes(StorageSeq& seq) {
    std::string bytes;
    EXPECT_GT(seq.WriteBytes(bytes), 0);
    auto back = std::make_unique<StorageSeq>();
    EXPECT_GT(
        back->ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false), 0);
    return back;
}

// LoadVersionScope (foundation/StorageSeq.h) sets the version being read
// for a test.
