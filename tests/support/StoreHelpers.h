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

// Sets the format version being read (StorageSeq::LoadVersion) for the life
// of the object and gives the earlier one back at its end, so that a test
// reading old records leaves the others at the version they expect. Made
// without a version it only gives the version back, for a test that sets it
// case by case.
class LoadVersionScope {
public:
    LoadVersionScope() : m_saved(StorageSeq::LoadVersion) {}
    explicit LoadVersionScope(int16_t version) : m_saved(StorageSeq::LoadVersion) {
        StorageSeq::LoadVersion = version;
    }
    ~LoadVersionScope() { StorageSeq::LoadVersion = m_saved; }
    LoadVersionScope(const LoadVersionScope&) = delete;
    LoadVersionScope& operator=(const LoadVersionScope&) = delete;

private:
    int16_t m_saved;
};
