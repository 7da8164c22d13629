/*
 * Keeps a fixed number of named byte buffers and answers file-style calls on them. Open or Create
 * finds a slot by name or takes a free one, and its index then serves Seek, Read and Write, which
 * share the slot's one position. Close only withdraws the handle: name and bytes stay until
 * Delete, so a file can be written, closed and opened again for reading.
 */
#include "script/MemFileTable.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "foundation/TextCase.h"

// A negative count would turn into a huge size_t, so it becomes an empty table instead, in which
// Create finds no slot.
MemFileTable::MemFileTable(int32_t count) : m_slots(static_cast<size_t>(count > 0 ? count : 0)) {}

int32_t MemFileTable::Find(const char* name) const {
    if (name == nullptr || *name == '\0') return -1;
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].used && EqualNoCase(m_slots[i].name, name, CaseRule::kAscii))
            return static_cast<int32_t>(i);
    return -1;
}

MemFileTable::Slot* MemFileTable::OpenSlot(int32_t handle) {
    if (handle < 0 || handle >= GetCount()) return nullptr;
    Slot& slot = m_slots[static_cast<size_t>(handle)];
    // Comparing the stored handle as well rejects a closed file, whose handle is -1 although its
    // slot is still in use.
    return slot.used && slot.handle == handle ? &slot : nullptr;
}

void MemFileTable::Empty(Slot& slot, int32_t capacity) {
    slot.buffer.assign(static_cast<size_t>(capacity), '\0');
    slot.size = 0;
    slot.position = 0;
}

int32_t MemFileTable::Open(const char* name, uint32_t flags) {
    if (name == nullptr || *name == '\0') return -1;
    const int32_t at = Find(name);
    if (at < 0) {
        if ((flags & (kCreate | kTruncate)) == 0) return -1;
        return Create(name, flags, kInitialCapacity);
    }
    Slot& slot = m_slots[static_cast<size_t>(at)];
    slot.handle = at;
    slot.position = 0;
    slot.flags = flags;
    // Without either flag the bytes stay and only the position is rewound, which is how a written
    // file is read back.
    if ((flags & (kCreate | kTruncate)) != 0) Empty(slot, kInitialCapacity);
    return at;
}

int32_t MemFileTable::Create(const char* name, uint32_t flags, int32_t size) {
    if (name == nullptr || *name == '\0') return -1;
    const int32_t at = Find(name);
    if (at >= 0) {
        if ((flags & kTruncate) == 0 || size < 0) return -1;
        Slot& slot = m_slots[static_cast<size_t>(at)];
        slot.handle = at;
        slot.flags = flags;
        Empty(slot, size);
        return at;
    }
    for (size_t i = 0; i < m_slots.size(); ++i) {
        Slot& slot = m_slots[i];
        if (slot.used) continue;
        slot.used = true;
        slot.name = name;
        slot.handle = static_cast<int32_t>(i);
        slot.flags = flags;
        // The size asked for is a hint for an existing file only.
        Empty(slot, kInitialCapacity);
        return slot.handle;
    }
    return -1;
}

int32_t MemFileTable::Close(int32_t handle) {
    Slot* slot = OpenSlot(handle);
    if (slot == nullptr) return -1;
    slot->handle = -1;
    return 0;
}

int32_t MemFileTable::Seek(int32_t handle, int32_t offset, int32_t origin) {
    Slot* slot = OpenSlot(handle);
    if (slot == nullptr || origin < 0 || origin > 2) return -1;
    const int64_t base = origin == 0 ? 0 : origin == 1 ? slot->position : slot->size;
    // Summed in 64 bits so that a large offset cannot overflow before the range check. A target
    // past the end is accepted: at size 10, offset 5 from origin 2 gives 15, where Read answers 0.
    const int64_t target = base + offset;
    if (target < 0 || target > INT32_MAX) return -1;
    slot->position = static_cast<int32_t>(target);
    return slot->position;
}

int32_t MemFileTable::Read(int32_t handle, void* buffer, int32_t length) {
    Slot* slot = OpenSlot(handle);
    if (slot == nullptr || length < 0 || buffer == nullptr) return -1;
    if (length == 0 || slot->position >= slot->size) return 0;
    const int32_t count = std::min(length, slot->size - slot->position);
    std::memcpy(buffer, slot->buffer.data() + slot->position, static_cast<size_t>(count));
    slot->position += count;
    return count;
}

int32_t MemFileTable::Write(int32_t handle, const void* data, int32_t length) {
    Slot* slot = OpenSlot(handle);
    if (slot == nullptr || length < 0 || data == nullptr) return -1;
    if (length == 0) return 0;
    const int64_t end = int64_t{slot->position} + length;
    // Leaves one step of headroom, so that the rounded capacity below still fits an int32_t.
    if (end > INT32_MAX - kInitialCapacity) return -1;
    // An end equal to the capacity needs no growth. With a buffer of 256, an end of 300 gives (300
    // / 256 + 1) * 256 = 512.
    if (end > static_cast<int64_t>(slot->buffer.size())) {
        // The next multiple of 256 strictly above the end.
        const int64_t capacity = (end / kInitialCapacity + 1) * kInitialCapacity;
        // New room is zeroed, so a write after a seek past the end leaves no
        // stale bytes in the gap.
        slot->buffer.resize(static_cast<size_t>(capacity), '\0');
    }
    std::memcpy(slot->buffer.data() + slot->position, data, static_cast<size_t>(length));
    slot->position = static_cast<int32_t>(end);
    // The size only grows here, so overwriting the middle of a file does not shorten it.
    if (slot->position > slot->size) slot->size = slot->position;
    return length;
}

int32_t MemFileTable::Exists(const char* name) const {
    return Find(name) >= 0 ? 1 : 0;
}

int32_t MemFileTable::Delete(const char* name) {
    const int32_t at = Find(name);
    if (at < 0) return -1;
    // Works on an open file too; its handle is then refused until the slot is taken again.
    m_slots[static_cast<size_t>(at)] = Slot();
    return 0;
}

int32_t MemFileTable::GetCapacity(int32_t handle) const {
    if (handle < 0 || handle >= GetCount() || !m_slots[static_cast<size_t>(handle)].used) return -1;
    return static_cast<int32_t>(m_slots[static_cast<size_t>(handle)].buffer.size());
}

int32_t MemFileTable::GetSize(int32_t handle) const {
    if (handle < 0 || handle >= GetCount() || !m_slots[static_cast<size_t>(handle)].used) return -1;
    return m_slots[static_cast<size_t>(handle)].size;
}
