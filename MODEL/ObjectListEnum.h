#pragma once
// The enumerator of a workflow's data items handed to outside libraries
// (`ObjectListEnum`, elements `ComponentRef`), over a data-item table it
// does not own; the total is the table's count when the enumerator is made.
// Reference-counted: 0 at construction, deleted by the last Release.

#include <cstdint>

#include "extlib/walker/WalkerAbi.h"

class BoundData;
class BoundDataTable;
class RoleTable;

class ObjectListEnum : public WalkerEnum {
public:
    // Over a data-item table (the role table is for the process's role
    // list; a role list is not built here yet, so it must be null).
    ObjectListEnum(BoundDataTable* items, RoleTable* roles);
    ObjectListEnum(const ObjectListEnum&) = delete;
    ObjectListEnum& operator=(const ObjectListEnum&) = delete;

    uint32_t GetTotal() const { return m_total; }
    uint32_t GetCount() const { return m_count; }

    static int32_t QueryInterface(WalkerEnum* self, const WalkerIid* iid, void** out);
    static uint32_t AddRef(WalkerEnum* self);
    static uint32_t Release(WalkerEnum* self);
    static int32_t Next(WalkerEnum* self, uint32_t count, void** array, uint32_t* fetched);
    static int32_t Skip(WalkerEnum* self, uint32_t count);
    static int32_t Reset(WalkerEnum* self);

private:
    ~ObjectListEnum() = default;

    BoundDataTable* m_items;  // not owned
    RoleTable* m_roles;       // not owned
    uint32_t m_count = 0;
    uint32_t m_total = 0;
    uint32_t m_cursor = 0;
};

// One data item.
class ComponentRef : public WalkerComponentRef {
public:
    explicit ComponentRef(BoundData* item);
    ComponentRef(const ComponentRef&) = delete;
    ComponentRef& operator=(const ComponentRef&) = delete;

    static int32_t QueryInterface(WalkerComponentRef* self, const WalkerIid* iid, void** out);
    static uint32_t AddRef(WalkerComponentRef* self);
    static uint32_t Release(WalkerComponentRef* self);
    static int32_t GetName(WalkerComponentRef* self, char* buffer, uint32_t size);
    static int32_t GetType(WalkerComponentRef* self, int32_t* type);

private:
    ~ComponentRef() = default;

    BoundData* m_item;  // not owned
    uint32_t m_count = 0;
};
