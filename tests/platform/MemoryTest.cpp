/*
 * Checks the handle-based memory blocks: allocating, locking to get a pointer, resizing and
 * freeing. A handle stays the same over a resize while the address behind it may change, so the
 * tests unlock before resizing and lock again before they look at the content. Requests that
 * cannot be met answer null, zero or false and leave an existing block as it was.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Memory.h"

namespace {

static_assert(sizeof(pf::MemHandle) == sizeof(void*), "a handle is pointer-sized");

TEST(Memory, BlockGrowsAndShrinksKeepingContentNewBytesZero) {
    pf::MemHandle h = pf::MemAlloc(32535);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(pf::MemSize(h), 32535u);
    auto* p = static_cast<unsigned char*>(pf::MemLock(h));
    ASSERT_NE(p, nullptr);
    for (std::size_t i = 0; i < 32535; ++i) ASSERT_EQ(p[i], 0) << i;  // zero-filled
    // Marks at both ends, bytes 0, 1 and 32534, show after the growth whether the old content came
    // along up to its last byte.
    std::memcpy(p, "\x16\x05", 2);
    p[32534] = 0x7F;
    EXPECT_TRUE(pf::MemUnlock(h));

    ASSERT_EQ(pf::MemReAlloc(h, 2 * 32535), h);
    p = static_cast<unsigned char*>(pf::MemLock(h));
    EXPECT_EQ(std::memcmp(p, "\x16\x05", 2), 0);
    EXPECT_EQ(p[32534], 0x7F);
    for (std::size_t i = 32535; i < 2 * 32535; ++i) ASSERT_EQ(p[i], 0) << i;
    pf::MemUnlock(h);

    ASSERT_EQ(pf::MemReAlloc(h, 23), h);  // trimmed to the bytes used
    EXPECT_EQ(pf::MemSize(h), 23u);
    p = static_cast<unsigned char*>(pf::MemLock(h));
    EXPECT_EQ(std::memcmp(p, "\x16\x05", 2), 0);
    pf::MemUnlock(h);
    ASSERT_EQ(pf::MemReAlloc(h, 40), h);  // growing again zeroes the new part
    p = static_cast<unsigned char*>(pf::MemLock(h));
    for (std::size_t i = 23; i < 40; ++i) EXPECT_EQ(p[i], 0) << i;
    pf::MemUnlock(h);
    EXPECT_TRUE(pf::MemFree(h));
}

TEST(Memory, LocksNestAndALockedBlockDoesNotMove) {
    pf::MemHandle h = pf::MemAlloc(16);
    ASSERT_NE(h, nullptr);
    void* first = pf::MemLock(h);
    EXPECT_EQ(pf::MemLock(h), first);
    EXPECT_EQ(pf::MemLockCount(h), 2);
    // Resizing would leave the holder of `first` pointing at freed memory.
    EXPECT_EQ(pf::MemReAlloc(h, 1 << 20), nullptr);
    EXPECT_EQ(pf::MemSize(h), 16u);
    // Two locks take two unlocks; with the count back at 0, the resize refused above goes through.
    EXPECT_TRUE(pf::MemUnlock(h));
    EXPECT_TRUE(pf::MemUnlock(h));
    EXPECT_FALSE(pf::MemUnlock(h));  // not locked any more
    EXPECT_EQ(pf::MemReAlloc(h, 1 << 20), h);
    pf::MemFree(h);
}

TEST(Memory, BadRequestsAnswerNullNeverCrash) {
    EXPECT_EQ(pf::MemAlloc(pf::kMaxMemoryBlockSize + 1), nullptr);
    EXPECT_EQ(pf::MemAlloc(static_cast<std::size_t>(-1)), nullptr);
    // A block of no bytes is still a block: its handle is not null, and locking it gives a pointer
    // that is not null either.
    pf::MemHandle h = pf::MemAlloc(0);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(pf::MemSize(h), 0u);
    EXPECT_NE(pf::MemLock(h), nullptr);
    pf::MemUnlock(h);
    // A failed resize must leave the handle valid, or the caller could neither use nor free the
    // block.
    EXPECT_EQ(pf::MemReAlloc(h, static_cast<std::size_t>(-1)), nullptr);
    EXPECT_TRUE(pf::MemIsBlock(h));
    EXPECT_TRUE(pf::MemFree(h));
    // A freed handle is unknown from now on.
    EXPECT_FALSE(pf::MemIsBlock(h));
    EXPECT_FALSE(pf::MemFree(h));
    EXPECT_EQ(pf::MemLock(h), nullptr);
    EXPECT_EQ(pf::MemReAlloc(h, 8), nullptr);
    EXPECT_EQ(pf::MemSize(h), 0u);
    EXPECT_FALSE(pf::MemFree(nullptr));
}

}  // namespace
