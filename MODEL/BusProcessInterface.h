#pragma once
// The interface object over one business process that outside libraries
// (the forms generator) receive: a table of operations first, with
// QueryInterface, AddRef and Release as its first three entries, then the
// process's own operations. The object counts its references and deletes
// itself when the last one goes.

#include <cstdint>

class WfBusProcess;

// A 16-byte interface id, compared byte for byte.
struct InterfaceId {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

bool operator==(const InterfaceId& a, const InterfaceId& b);

namespace iid {
// {00000000-0000-0000-C000-000000000046}
inline constexpr InterfaceId kUnknown{0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// {CBE96887-65F8-11CF-834C-0020AFF49191}
inline constexpr InterfaceId kBusProcess{
    0xCBE96887, 0x65F8, 0x11CF, {0x83, 0x4C, 0x00, 0x20, 0xAF, 0xF4, 0x91, 0x91}};
}  // namespace iid

inline constexpr int32_t kSOk = 0;
inline constexpr int32_t kSFalse = 1;
inline constexpr int32_t kENoInterface = static_cast<int32_t>(0x80004002u);

// The table order is the interface's: no virtual destructor, so the table
// holds exactly these entries in this order.
class IBusProcess {
public:
    virtual int32_t QueryInterface(const InterfaceId* id, void** out) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    // The process name into the buffer (cut to size - 1 bytes, always
    // terminated when size > 0).
    virtual int32_t GetName(char* buffer, int32_t size) = 0;

protected:
    ~IBusProcess() = default;
};

// A new object over the process with no reference yet; the caller adds the
// first. Null for a null process.
IBusProcess* NewBusProcessInterface(WfBusProcess* process);
