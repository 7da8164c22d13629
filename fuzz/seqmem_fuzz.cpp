// The memory-block form of the item stream (clipboard payloads from any
// program): any bytes in a block, read from offset 0. A tree that reads must
// go back into a block of exactly its size and read again the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/StorageSeq.h"
#include "platform/Memory.h"

namespace {

std::string BlockBytes(pf::MemHandle block) {
    const auto* bytes = static_cast<const char*>(pf::MemLock(block));
    std::string out(bytes, pf::MemSize(block));
    pf::MemUnlock(block);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    pf::MemHandle block = pf::MemAlloc(size);
    if (block == nullptr) return 0;
    if (size > 0) std::memcpy(pf::MemLock(block), data, size), pf::MemUnlock(block);
    int32_t offset = 0;
    StorageSeq seq(block, offset, nullptr);
    pf::MemFree(block);
    if (seq.ReadResult() < 0) {
        if (seq.GetCount() != 0 || offset != 0) std::abort();
        return 0;
    }
    if (offset < 10 || static_cast<size_t>(offset) > size) std::abort();
    pf::MemHandle copy = seq.ToGlobal();
    if (copy == nullptr) std::abort();
    const std::string first = BlockBytes(copy);
    StorageSeq again(copy, nullptr);
    pf::MemFree(copy);
    if (again.ReadResult() < 0) std::abort();
    pf::MemHandle second = again.ToGlobal();
    if (second == nullptr) std::abort();
    if (BlockBytes(second) != first) std::abort();
    pf::MemFree(second);
    return 0;
}
