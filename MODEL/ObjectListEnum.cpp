/*
 * Walks a table of data items or roles for outside callers and hands out each element as a small
 * reference object. The constructor fixes the total, End bounds the walk and Make wraps the
 * element at an index in a ComponentRef. The tables and elements are not owned; a copy of the life
 * token goes into every reference, and both classes ask it before they touch a pointer. Once it is
 * no longer alive, the count is 0 and references answer an empty name and type 0.
 */
#include "MODEL/ObjectListEnum.h"

#include <algorithm>
#include <new>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"

namespace {

// Filled by position, so the entries must keep the field order of IfaceComponentRefTable. All
// references share this one table.
const IfaceComponentRefTable kRefTable = {
    ComponentRef::QueryInterface, ComponentRef::AddRef,  ComponentRef::Release,
    ComponentRef::GetName,        ComponentRef::GetType,
};

ComponentRef* RefOf(IfaceComponentRef* self) {
    return static_cast<ComponentRef*>(self);
}

// The type a role is listed with: Identity.
constexpr int32_t kIdentityType = 4;

}  // namespace

// When an item table is given, the role table is dropped, so at most one of the two pointers is
// set and the later tests on m_items can choose between them.
ObjectListEnum::ObjectListEnum(BoundDataTable* items, RoleTable* roles, iface::Life life)
    : Enumerator(0),
      m_items(items),
      m_roles(items == nullptr ? roles : nullptr),
      m_life(std::move(life)) {
    const int32_t count = CurrentCount();
    if (count > 0) SetTotal(static_cast<uint32_t>(count));
}

int32_t ObjectListEnum::CurrentCount() const {
    if (!m_life.Alive()) return 0;
    if (m_items != nullptr) return m_items->GetCount();
    if (m_roles != nullptr) return m_roles->GetCount();
    return 0;
}

// With a total of 5 and 3 elements left the end is 3; with 8 elements now it stays 5. A negative
// count is raised to 0 before the cast, as -1 would otherwise turn into 4294967295.
uint32_t ObjectListEnum::End() const {
    // The table may have shrunk since the total was taken.
    return std::min(GetTotal(), static_cast<uint32_t>(std::max(CurrentCount(), 0)));
}

// The index must be below End(): with neither table set that is 0, so m_roles is not used while
// null.
void* ObjectListEnum::Make(uint32_t at) const {
    const auto index = static_cast<int32_t>(at);
    ComponentRef* ref = m_items != nullptr
                            ? new (std::nothrow) ComponentRef(m_items->GetAt(index), m_life)
                            : new (std::nothrow) ComponentRef(m_roles->GetAt(index), m_life);
    // The result travels as void*, which forgets its type, so it is first converted to the
    // interface base that callers will read it as. A failed allocation gives null.
    return ref != nullptr ? static_cast<IfaceComponentRef*>(ref) : nullptr;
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
        // The cast keeps the low 16 bits without a sign, so the answer lies between 0 and 65535.
        if (object->m_item != nullptr) answer = static_cast<uint16_t>(object->m_item->GetType());
        else if (object->m_role != nullptr) answer = kIdentityType;
    }
    if (type != nullptr) *type = answer;
    return IFACE_S_OK;
}
