#pragma once
// The enumerator of data items or roles handed to outside libraries
// (`ObjectListEnum`, elements `ComponentRef`): a workflow's or a process's
// data items, or a process's roles. It reads a table it does not own; the
// total is the table's count when the enumerator is made, and it never
// reads past the table's end as it is now.

#include <cstdint>

#include "MODEL/InterfaceText.h"

class BoundData;
class BoundDataTable;
class BPRole;
class RoleTable;

class ObjectListEnum : public iface::Enumerator<ObjectListEnum> {
public:
    // Over a data-item table, or over a role table (items null): exactly one
    // of the two. A role list answers the list's id, not the role-list id
    // it was asked by.
    ObjectListEnum(BoundDataTable* items, RoleTable* roles, iface::Life life = {});

private:
    friend struct iface::Access;
    friend class iface::Enumerator<ObjectListEnum>;
    ~ObjectListEnum() = default;
    const IfaceIid& OwnId() const { return iface::kObjectList; }
    uint32_t End() const;
    void* Make(uint32_t index) const;
    // The number of elements the table holds now.
    int32_t CurrentCount() const;

    BoundDataTable* m_items;  // not owned
    RoleTable* m_roles;       // not owned
    iface::Life m_life;
};

// One data item or one role: exactly one of the two is set.
class ComponentRef : public IfaceComponentRef {
public:
    explicit ComponentRef(BoundData* item, iface::Life life = {});
    explicit ComponentRef(BPRole* role, iface::Life life = {});
    ComponentRef(const ComponentRef&) = delete;
    ComponentRef& operator=(const ComponentRef&) = delete;

    static int32_t QueryInterface(IfaceComponentRef* self, const IfaceIid* iid, void** out);
    static uint32_t AddRef(IfaceComponentRef* self);
    static uint32_t Release(IfaceComponentRef* self);
    // The data item's name, or the role's short name.
    static int32_t GetName(IfaceComponentRef* self, char* buffer, uint32_t size);
    // The data item's type, or 4 (Identity) for a role.
    static int32_t GetType(IfaceComponentRef* self, int32_t* type);

private:
    friend struct iface::Access;
    ~ComponentRef() = default;

    BoundData* m_item = nullptr;  // not owned
    BPRole* m_role = nullptr;     // not owned
    iface::Life m_life;
    uint32_t m_count = 0;
};
