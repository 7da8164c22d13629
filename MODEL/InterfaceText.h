#pragma once
// What every interface object handed to an outside library shares: the
// comparison of interface identifiers and the copy of a text into the
// caller's buffer.

#include <cstdint>
#include <cstring>

#include "extlib/walker/WalkerAbi.h"

namespace iface {

inline constexpr WalkerIid kUnknown = WALKER_IID_IUNKNOWN;
inline constexpr WalkerIid kComponentRef = WALKER_IID_COMPONENT_REF;
inline constexpr WalkerIid kObjectList = WALKER_IID_OBJECT_LIST;
inline constexpr WalkerIid kCallback = WALKER_IID_CALLBACK;
inline constexpr WalkerIid kCodeRef = WALKER_IID_CODE_REF;
inline constexpr WalkerIid kCodeEnum = WALKER_IID_CODE_ENUM;
inline constexpr WalkerIid kWorkflow = WALKER_IID_WORKFLOW;
inline constexpr WalkerIid kStateRef = WALKER_IID_STATE_REF;
inline constexpr WalkerIid kStateEnum = WALKER_IID_STATE_ENUM;

// Identifiers are compared as 16 bytes; a null identifier matches none.
inline bool SameIid(const WalkerIid* a, const WalkerIid& b) {
    return a != nullptr && std::memcmp(a, &b, sizeof b) == 0;
}

// The size is read as 16 bits. At most size - 1 characters are copied, the
// rest of the buffer is filled with zeros as a bounded string copy does, and
// the last byte is always 0; a size of 0 (or no buffer) writes nothing. A
// null text copies as the empty text.
inline void CopyText(char* buffer, uint32_t size, const char* text) {
    const uint16_t room = static_cast<uint16_t>(size);
    if (buffer == nullptr || room == 0) return;
    if (text == nullptr) text = "";
    std::strncpy(buffer, text, room - 1u);
    buffer[room - 1u] = '\0';
}

}  // namespace iface
