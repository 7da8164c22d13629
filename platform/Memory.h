#pragma once
// Moveable memory blocks: the unit in which byte images travel to the
// clipboard, across the component-library boundary and between the item
// stream's memory form and its readers. A block is known by its handle; its
// bytes are reached only between Lock and Unlock, because a block may move
// when it is resized.
#include <cstddef>

namespace pf {

struct MemoryBlock;  // opaque
// A block's handle: an opaque pointer-sized value. Never store it in a
// 32-bit field.
using MemHandle = MemoryBlock*;

// The largest block the layer hands out; larger requests are refused as
// damaged input rather than tried.
inline constexpr std::size_t kMaxMemoryBlockSize = std::size_t{1} << 30;

// A new block of `size` zero bytes (size 0 is allowed), or null when the size
// is too large or the memory cannot be had.
MemHandle MemAlloc(std::size_t size);

// Resizes a block, keeping its content up to the smaller size; bytes added
// are zero. Answers the handle (the same one: the handle stays valid, the
// bytes may move), or null when the block is unknown, locked, or the size
// cannot be had; the block is then unchanged.
MemHandle MemReAlloc(MemHandle block, std::size_t size);

// The block's bytes, valid until the matching Unlock; null for an unknown
// block. Locks nest.
void* MemLock(MemHandle block);
// Ends one Lock; false when the block is unknown or was not locked.
bool MemUnlock(MemHandle block);
// The number of Locks not yet ended (0 for an unknown block).
int MemLockCount(MemHandle block);

// The block's size in bytes (0 for an unknown block).
std::size_t MemSize(MemHandle block);

// Frees the block; true when it was a live block. Freeing null or an unknown
// handle does nothing.
bool MemFree(MemHandle block);

// True while `block` is a live block handed out by MemAlloc.
bool MemIsBlock(MemHandle block);

}  // namespace pf
