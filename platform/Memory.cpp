#include "platform/Memory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_set>

namespace pf {

struct MemoryBlock {
    unsigned char* bytes = nullptr;
    std::size_t size = 0;
    int locks = 0;
};

namespace {

// Live blocks, so that a stale or foreign handle is answered as unknown
// instead of being followed. Blocks cross into component libraries, hence the
// lock although the application itself has one thread.
std::mutex g_mutex;
std::unordered_set<MemoryBlock*>& LiveBlocks() {
    static auto* blocks = new std::unordered_set<MemoryBlock*>();
    return *blocks;
}

bool IsLive(MemoryBlock* block) {
    return block != nullptr && LiveBlocks().count(block) != 0;
}

}  // namespace

MemHandle MemAlloc(std::size_t size) {
    if (size > kMaxMemoryBlockSize) return nullptr;
    auto* block = new (std::nothrow) MemoryBlock;
    if (block == nullptr) return nullptr;
    // At least one byte, so that a block of size 0 still has an address.
    block->bytes = static_cast<unsigned char*>(std::calloc(size == 0 ? 1 : size, 1));
    if (block->bytes == nullptr) {
        delete block;
        return nullptr;
    }
    block->size = size;
    std::lock_guard<std::mutex> guard(g_mutex);
    try {
        LiveBlocks().insert(block);
    } catch (const std::bad_alloc&) {
        std::free(block->bytes);
        delete block;
        return nullptr;
    }
    return block;
}

MemHandle MemReAlloc(MemHandle block, std::size_t size) {
    std::lock_guard<std::mutex> guard(g_mutex);
    // A locked block must not move: someone holds a pointer into it.
    if (!IsLive(block) || block->locks > 0 || size > kMaxMemoryBlockSize) return nullptr;
    void* bytes = std::realloc(block->bytes, size == 0 ? 1 : size);
    if (bytes == nullptr) return nullptr;
    block->bytes = static_cast<unsigned char*>(bytes);
    if (size > block->size) std::memset(block->bytes + block->size, 0, size - block->size);
    block->size = size;
    return block;
}

void* MemLock(MemHandle block) {
    std::lock_guard<std::mutex> guard(g_mutex);
    if (!IsLive(block)) return nullptr;
    ++block->locks;
    return block->bytes;
}

bool MemUnlock(MemHandle block) {
    std::lock_guard<std::mutex> guard(g_mutex);
    if (!IsLive(block) || block->locks == 0) return false;
    --block->locks;
    return true;
}

int MemLockCount(MemHandle block) {
    std::lock_guard<std::mutex> guard(g_mutex);
    return IsLive(block) ? block->locks : 0;
}

std::size_t MemSize(MemHandle block) {
    std::lock_guard<std::mutex> guard(g_mutex);
    return IsLive(block) ? block->size : 0;
}

bool MemFree(MemHandle block) {
    std::lock_guard<std::mutex> guard(g_mutex);
    if (!IsLive(block)) return false;
    LiveBlocks().erase(block);
    std::free(block->bytes);
    delete block;
    return true;
}

bool MemIsBlock(MemHandle block) {
    std::lock_guard<std::mutex> guard(g_mutex);
    return IsLive(block);
}

}  // namespace pf
