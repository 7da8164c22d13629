#pragma once
// The files of a script check, held in memory. The engine reaches every file
// of a compile (the source it reads, anything it writes) through the host's
// file callbacks; the session answers them from this table, so a check never
// touches the disk. A handle is the index of the file's slot; names are
// compared without regard to letter case.

#include <cstdint>
#include <string>
#include <vector>

class MemFileTable {
public:
    static constexpr uint32_t kCreate = 0x100;
    static constexpr uint32_t kTruncate = 0x200;
    static constexpr int32_t kInitialCapacity = 256;

    explicit MemFileTable(int32_t count);

    int32_t Open(const char* name, uint32_t flags);
    int32_t Create(const char* name, uint32_t flags, int32_t size);
    int32_t Close(int32_t handle);
    int32_t Seek(int32_t handle, int32_t offset, int32_t origin);
    int32_t Read(int32_t handle, void* buffer, int32_t length);
    int32_t Write(int32_t handle, const void* data, int32_t length);
    int32_t Exists(const char* name) const;
    int32_t Delete(const char* name);

    int32_t GetCount() const { return static_cast<int32_t>(m_slots.size()); }
    // What tests look at: the capacity and size of an open or closed file.
    int32_t GetCapacity(int32_t handle) const;
    int32_t GetSize(int32_t handle) const;

private:
    struct Slot {
        bool used = false;
        std::string name;
        int32_t handle = -1;
        int32_t position = 0;
        std::vector<char> buffer;  // its size is the capacity
        int32_t size = 0;
        uint32_t flags = 0;
    };
    int32_t Find(const char* name) const;
    Slot* OpenSlot(int32_t handle);
    static void Empty(Slot& slot, int32_t capacity);

    std::vector<Slot> m_slots;
};
