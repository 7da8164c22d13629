#include "MODEL/ObjectListEnum.h"

#include <algorithm>
#include <new>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"

namespace {

const IfaceEnumTable kListTable = {
    ObjectListEnum::QueryInterface, ObjectListEnum::AddRef, ObjectListEnum::Release,
    ObjectListEnum::Next,           ObjectListEnum::Skip,   ObjectListEnum::Reset,
};

const IfaceComponentRefTable kRefTable = {
    ComponentRef::QueryInterface, ComponentRef::AddRef,  ComponentRef::Release,
    ComponentRef::GetName,        ComponentRef::GetType,
};

ObjectListEnum* ListOf(IfaceEnum* self) {
    return static_cast<ObjectListEnum*>(self);
}
ComponentRef* RefOf(IfaceComponentRef* self) {
    return static_cast<ComponentRef*>(self);
}

// The type a role is listed with: Identity.
constexpr int32_t kIdentityType = 4;

}  // namespace

ObjectListEnum::ObjectListEnum(BoundDataTable* items, RoleTable* roles, iface::Life life)
    : IfaceEnum{&kListTable},
      m_items(items),
      m_roles(items == nullptr ? roles : nullptr),
      m_life(std::move(life)) {
    const int32_t count = CurrentCount();
    if (count > 0) m_total = static_cast<uint32_t>(count);
}

int32_t ObjectListEnum::CurrentCount() const {
    if (!m_life.Alive()) return 0;
    if (m_items != nullptr) return m_items->GetCount();
    if (m_roles != nullptr) return m_roles->GetCount();
    return 0;
}

int32_t ObjectListEnum::QueryInterface(IfaceEnum* self, const IfaceIid* iid, void** out) {
    return iface::Access::QuerySelf<ObjectListEnum>(self, iid, iface::kObjectList, out)
               ? IFACE_S_OK
               : IFACE_E_NOINTERFACE;
}

uint32_t ObjectListEnum::AddRef(IfaceEnum* self) {
    return iface::Access::AddRef<ObjectListEnum>(self);
}

uint32_t ObjectListEnum::Release(IfaceEnum* self) {
    return iface::Access::Release<ObjectListEnum>(self);
}

int32_t ObjectListEnum::Next(IfaceEnum* self, uint32_t count, void** array, uint32_t* fetched) {
    if (self == nullptr) {
        if (fetched != nullptr) *fetched = 0;
        return IFACE_S_FALSE;
    }
    ObjectListEnum* object = ListOf(self);
    // The table may have shrunk since the total was taken.
    const auto now = static_cast<uint32_t>(std::max(object->CurrentCount(), 0));
    return iface::NextElements(
        object->m_cursor, std::min(object->m_total, now), count, array, fetched,
        [object](uint32_t at) -> void* {
            const auto index = static_cast<int32_t>(at);
            ComponentRef* ref =
                object->m_items != nullptr
                    ? new (std::nothrow) ComponentRef(object->m_items->GetAt(index), object->m_life)
                    : new (std::nothrow) ComponentRef(object->m_roles->GetAt(index), object->m_life);
            return ref != nullptr ? static_cast<IfaceComponentRef*>(ref) : nullptr;
        });
}

int32_t ObjectListEnum::Skip(IfaceEnum* self, uint32_t count) {
    return self != nullptr ? iface::SkipElements(ListOf(self)->m_cursor, ListOf(self)->m_total, count)
                           : IFACE_S_FALSE;
}

int32_t ObjectListEnum::Reset(IfaceEnum* self) {
    if (self != nullptr) ListOf(self)->m_cursor = 0;
    return IFACE_S_OK;
}

ComponentRef::ComponentRef(BoundData* item, iface::Life life)
    : IfaceComponentRef{&kRefTable}, m_item(item), m_life(std::move(life)) {}

ComponentRef::ComponentRef(BPRole* role, iface::Life life)
    : IfaceComponentRef{&kRefTable}, m_role(role), m_life(std::move(life)) {}

int32_t ComponentRef::QueryInterface(IfaceComponentRef* self, const IfaceIid* iid, void** out) {
    return iface::Access::QuerySelf<ComponentRef>(self, iid, iface::kComponentRef, out)
               ? IFACE_S_OK
               : IFACE_E_NOINTERFACE;
}

uint32_t ComponentRef::AddRef(IfaceComponentRef* self) {
    return iface::Access::AddRef<ComponentRef>(self);
}

uint32_t ComponentRef::Release(IfaceComponentRef* self) {
    return iface::Access::Release<ComponentRef>(self);
}

int32_t ComponentRef::GetName(IfaceComponentRef* self, char* buffer, uint32_t size) {
    const ComponentRef* object = self != nullptr ? RefOf(self) : nullptr;
    const char* text = "";
    if (object != nullptr && object->m_life.Alive()) {
        if (object->m_item != nullptr) text = object->m_item->GetName().GetText();
        else if (object->m_role != nullptr) text = object->m_role->GetShortName().c_str();
    }
    iface::CopyText(buffer, size, text);
    return IFACE_S_OK;
}

int32_t ComponentRef::GetType(IfaceComponentRef* self, int32_t* type) {
    const ComponentRef* object = self != nullptr ? RefOf(self) : nullptr;
    int32_t answer = 0;
    if (object != nullptr && object->m_life.Alive()) {
        if (object->m_item != nullptr) answer = static_cast<uint16_t>(object->m_item->GetType());
        else if (object->m_role != nullptr) answer = kIdentityType;
    }
    if (type != nullptr) *type = answer;
    return IFACE_S_OK;
}
