#include "MODEL/ObjectListEnum.h"

#include <new>

#include "MODEL/BoundData.h"
#include "MODEL/InterfaceText.h"

namespace {

const WalkerEnumTable kListTable = {
    ObjectListEnum::QueryInterface, ObjectListEnum::AddRef, ObjectListEnum::Release,
    ObjectListEnum::Next,           ObjectListEnum::Skip,   ObjectListEnum::Reset,
};

const WalkerComponentRefTable kRefTable = {
    ComponentRef::QueryInterface, ComponentRef::AddRef,  ComponentRef::Release,
    ComponentRef::GetName,        ComponentRef::GetType,
};

ObjectListEnum* ListOf(WalkerEnum* self) {
    return static_cast<ObjectListEnum*>(self);
}
ComponentRef* RefOf(WalkerComponentRef* self) {
    return static_cast<ComponentRef*>(self);
}

}  // namespace

ObjectListEnum::ObjectListEnum(BoundDataTable* items, RoleTable* roles)
    : WalkerEnum{&kListTable}, m_items(items), m_roles(roles) {
    if (m_items != nullptr && m_items->GetCount() > 0)
        m_total = static_cast<uint32_t>(m_items->GetCount());
}

int32_t ObjectListEnum::QueryInterface(WalkerEnum* self, const WalkerIid* iid, void** out) {
    if (out == nullptr) return WALKER_E_NOINTERFACE;
    *out = nullptr;
    if (self == nullptr ||
        (!iface::SameIid(iid, iface::kObjectList) && !iface::SameIid(iid, iface::kUnknown)))
        return WALKER_E_NOINTERFACE;
    AddRef(self);
    *out = self;
    return WALKER_S_OK;
}

uint32_t ObjectListEnum::AddRef(WalkerEnum* self) {
    return self != nullptr ? ++ListOf(self)->m_count : 0;
}

uint32_t ObjectListEnum::Release(WalkerEnum* self) {
    if (self == nullptr) return 0;
    ObjectListEnum* object = ListOf(self);
    if (object->m_count == 0) return 0;
    if (--object->m_count > 0) return object->m_count;
    delete object;
    return 0;
}

int32_t ObjectListEnum::Next(WalkerEnum* self, uint32_t count, void** array, uint32_t* fetched) {
    uint32_t delivered = 0;
    int32_t result = WALKER_S_OK;
    if (self == nullptr || (array == nullptr && count > 0)) {
        result = WALKER_S_FALSE;
    } else {
        ObjectListEnum* object = ListOf(self);
        while (delivered < count) {
            // The table may have shrunk since the total was taken.
            if (object->m_cursor >= object->m_total || object->m_items == nullptr ||
                static_cast<int32_t>(object->m_cursor) >= object->m_items->GetCount()) {
                result = WALKER_S_FALSE;
                break;
            }
            BoundData* item = object->m_items->GetAt(static_cast<int32_t>(object->m_cursor++));
            auto* ref = new (std::nothrow) ComponentRef(item);
            array[delivered] = ref != nullptr ? static_cast<WalkerComponentRef*>(ref) : nullptr;
            if (ref == nullptr) break;
            ComponentRef::AddRef(ref);
            ++delivered;
        }
    }
    if (fetched != nullptr) *fetched = delivered;
    return result;
}

int32_t ObjectListEnum::Skip(WalkerEnum* self, uint32_t count) {
    if (self == nullptr) return WALKER_S_FALSE;
    ObjectListEnum* object = ListOf(self);
    const uint64_t cursor = static_cast<uint64_t>(object->m_cursor) + count;
    if (cursor > object->m_total) {
        object->m_cursor = object->m_total;
        return WALKER_S_FALSE;
    }
    object->m_cursor = static_cast<uint32_t>(cursor);
    return WALKER_S_OK;
}

int32_t ObjectListEnum::Reset(WalkerEnum* self) {
    if (self != nullptr) ListOf(self)->m_cursor = 0;
    return WALKER_S_OK;
}

ComponentRef::ComponentRef(BoundData* item) : WalkerComponentRef{&kRefTable}, m_item(item) {}

int32_t ComponentRef::QueryInterface(WalkerComponentRef* self, const WalkerIid* iid, void** out) {
    if (out == nullptr) return WALKER_E_NOINTERFACE;
    *out = nullptr;
    if (self == nullptr ||
        (!iface::SameIid(iid, iface::kComponentRef) && !iface::SameIid(iid, iface::kUnknown)))
        return WALKER_E_NOINTERFACE;
    AddRef(self);
    *out = self;
    return WALKER_S_OK;
}

uint32_t ComponentRef::AddRef(WalkerComponentRef* self) {
    return self != nullptr ? ++RefOf(self)->m_count : 0;
}

uint32_t ComponentRef::Release(WalkerComponentRef* self) {
    if (self == nullptr) return 0;
    ComponentRef* object = RefOf(self);
    if (object->m_count == 0) return 0;
    if (--object->m_count > 0) return object->m_count;
    delete object;
    return 0;
}

int32_t ComponentRef::GetName(WalkerComponentRef* self, char* buffer, uint32_t size) {
    BoundData* item = self != nullptr ? RefOf(self)->m_item : nullptr;
    iface::CopyText(buffer, size, item != nullptr ? item->GetName().GetText() : "");
    return WALKER_S_OK;
}

int32_t ComponentRef::GetType(WalkerComponentRef* self, int32_t* type) {
    BoundData* item = self != nullptr ? RefOf(self)->m_item : nullptr;
    if (type != nullptr) *type = item != nullptr ? static_cast<uint16_t>(item->GetType()) : 0;
    return WALKER_S_OK;
}
