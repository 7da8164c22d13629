#pragma once
// What every interface object handed to an outside library shares: the
// comparison of interface identifiers, the copy of a text into the caller's
// buffer, the reference count, and the life of the process an object reads.

#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "platform/InterfaceAbi.h"

namespace iface {

inline constexpr IfaceIid kUnknown = IFACE_IID_IUNKNOWN;
inline constexpr IfaceIid kComponentRef = IFACE_IID_COMPONENT_REF;
inline constexpr IfaceIid kObjectList = IFACE_IID_OBJECT_LIST;
inline constexpr IfaceIid kCallback = IFACE_IID_CALLBACK;
inline constexpr IfaceIid kCodeRef = IFACE_IID_CODE_REF;
inline constexpr IfaceIid kCodeEnum = IFACE_IID_CODE_ENUM;
inline constexpr IfaceIid kWorkflow = IFACE_IID_WORKFLOW;
inline constexpr IfaceIid kStateRef = IFACE_IID_STATE_REF;
inline constexpr IfaceIid kStateEnum = IFACE_IID_STATE_ENUM;
inline constexpr IfaceIid kWorkflowEnum = IFACE_IID_WORKFLOW_ENUM;
inline constexpr IfaceIid kBusProcess = IFACE_IID_BUS_PROCESS;
inline constexpr IfaceIid kMain = IFACE_IID_MAIN;
inline constexpr IfaceIid kProcessEnum = IFACE_IID_PROCESS_ENUM;
inline constexpr IfaceIid kFieldEnum = IFACE_IID_FIELD_ENUM;
inline constexpr IfaceIid kFieldItem = IFACE_IID_FIELD_ITEM;
inline constexpr IfaceIid kRoleList = IFACE_IID_ROLE_LIST;

// Identifiers are compared as 16 bytes; a null identifier matches none.
inline bool SameIid(const IfaceIid* a, const IfaceIid& b) {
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

// Whether the process an object reads is still open. An object made over a
// process carries the process's life token; once the document is closed the
// token has expired and the object answers empty texts, ends its
// enumerations and makes no more objects. An object made for one call
// (the walker's) carries no token and is always alive.
class Life {
public:
    Life() = default;
    explicit Life(std::weak_ptr<const void> token) : m_token(std::move(token)), m_tracked(true) {}
    bool Alive() const { return !m_tracked || !m_token.expired(); }

private:
    std::weak_ptr<const void> m_token;
    bool m_tracked = false;
};

// The reference count every object keeps: 0 at construction, raised by
// whoever hands the object out; the last Release deletes it. A Release
// without a reference (a library's fault) leaves the object alone rather
// than deleting it twice. The object classes befriend Access so that it
// may reach their count and private destructor.
struct Access {
    template <class Object, class Face>
    static uint32_t AddRef(Face* self) {
        return self != nullptr ? ++static_cast<Object*>(self)->m_count : 0;
    }
    template <class Object, class Face>
    static uint32_t Release(Face* self) {
        if (self == nullptr) return 0;
        Object* object = static_cast<Object*>(self);
        if (object->m_count == 0) return 0;
        if (--object->m_count > 0) return object->m_count;
        delete object;
        return 0;
    }
    // QueryInterface for the object's own id and IUnknown: the object
    // itself, with a reference more. Sets *out to null first; false (and
    // nothing else done) for any other id.
    template <class Object, class Face>
    static bool QuerySelf(Face* self, const IfaceIid* iid, const IfaceIid& own, void** out) {
        if (out == nullptr) return false;
        *out = nullptr;
        if (self == nullptr || (!SameIid(iid, own) && !SameIid(iid, kUnknown))) return false;
        AddRef<Object>(self);
        *out = self;
        return true;
    }
};

// Hands out a new object made for QueryInterface or Next: its first
// reference, and the answer. Null (a failed allocation) gives
// E_NOINTERFACE.
template <class Face>
int32_t HandOut(Face* object, void** out) {
    if (object == nullptr) return IFACE_E_NOINTERFACE;
    object->table->AddRef(object);
    *out = object;
    return IFACE_S_OK;
}

// The rules every enumerator follows. Next hands out up to `count`
// elements from the cursor, each made by `make(index)` (a new object with no
// reference yet, or null when memory cannot be had) and given its first
// reference; it stops at `end` (the total taken at creation, or less when
// the source has shrunk since) with S_FALSE, and when an element cannot be
// made, with its slot null and S_FALSE too. The count delivered goes
// through `fetched` when there is one.
template <class Make>
int32_t NextElements(uint32_t& cursor, uint32_t end, uint32_t count, void** array,
                     uint32_t* fetched, Make make) {
    uint32_t delivered = 0;
    int32_t result = IFACE_S_OK;
    if (array == nullptr && count > 0) {
        result = IFACE_S_FALSE;
    } else {
        while (delivered < count) {
            if (cursor >= end) {
                result = IFACE_S_FALSE;
                break;
            }
            void* element = make(cursor++);
            array[delivered] = element;
            if (element == nullptr) {
                result = IFACE_S_FALSE;
                break;
            }
            // Each element begins with its table, whose second slot is AddRef.
            auto* unknown = static_cast<IfaceUnknown*>(element);
            unknown->table->AddRef(unknown);
            ++delivered;
        }
    }
    if (fetched != nullptr) *fetched = delivered;
    return result;
}

// Skip: past the total the cursor stays at the total and the answer is
// S_FALSE; landing exactly on it is S_OK. Unsigned, without overflow.
inline int32_t SkipElements(uint32_t& cursor, uint32_t total, uint32_t count) {
    const uint64_t next = static_cast<uint64_t>(cursor) + count;
    if (next > total) {
        cursor = total;
        return IFACE_S_FALSE;
    }
    cursor = static_cast<uint32_t>(next);
    return IFACE_S_OK;
}

// The base of every enumerator: the table, the count, the cursor and the
// rules of Next, Skip and Reset, over what the enumerator lists. Derived
// answers OwnId() (the id it answers besides IUnknown), End() (where Next
// stops now: the total taken at creation, less when the source shrank, 0
// once the process is closed) and Make(index) (a new element with no
// reference yet, or null), and befriends Access.
template <class Derived>
class Enumerator : public IfaceEnum {
public:
    Enumerator(const Enumerator&) = delete;
    Enumerator& operator=(const Enumerator&) = delete;

    uint32_t GetTotal() const { return m_total; }
    uint32_t GetCount() const { return m_count; }

    static int32_t QueryInterface(IfaceEnum* self, const IfaceIid* iid, void** out) {
        const IfaceIid& own = self != nullptr ? Of(self)->OwnId() : kUnknown;
        return Access::QuerySelf<Derived>(self, iid, own, out) ? IFACE_S_OK : IFACE_E_NOINTERFACE;
    }
    static uint32_t AddRef(IfaceEnum* self) { return Access::AddRef<Derived>(self); }
    static uint32_t Release(IfaceEnum* self) { return Access::Release<Derived>(self); }
    static int32_t Next(IfaceEnum* self, uint32_t count, void** array, uint32_t* fetched) {
        if (self == nullptr) {
            if (fetched != nullptr) *fetched = 0;
            return IFACE_S_FALSE;
        }
        Derived* object = Of(self);
        return NextElements(object->m_cursor, object->End(), count, array, fetched,
                            [object](uint32_t at) { return object->Make(at); });
    }
    static int32_t Skip(IfaceEnum* self, uint32_t count) {
        return self != nullptr ? SkipElements(Of(self)->m_cursor, Of(self)->m_total, count)
                               : IFACE_S_FALSE;
    }
    static int32_t Reset(IfaceEnum* self) {
        if (self != nullptr) Of(self)->m_cursor = 0;
        return IFACE_S_OK;
    }

protected:
    explicit Enumerator(uint32_t total) : IfaceEnum{&kTable}, m_total(total) {}
    ~Enumerator() = default;
    void SetTotal(uint32_t total) { m_total = total; }

    uint32_t m_count = 0;
    uint32_t m_total;
    uint32_t m_cursor = 0;

private:
    static Derived* Of(IfaceEnum* self) { return static_cast<Derived*>(self); }
    static constexpr IfaceEnumTable kTable = {QueryInterface, AddRef, Release, Next, Skip, Reset};
};

}  // namespace iface
