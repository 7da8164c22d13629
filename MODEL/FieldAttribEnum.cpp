/*
 * Builds a fixed list of a workflow's visible fields and hands it out through function tables and
 * reference counts. New picks the source table, asks AttributeOf for each specification's value
 * and wraps each field that is not hidden in an item. The references form a chain: the list holds
 * one on each item, and each item holds one on its field. An item that a caller still holds
 * therefore keeps its field after the list is gone.
 */
#include "MODEL/FieldAttribEnum.h"

#include <new>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/ObjectListEnum.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"

namespace {

const IfaceFieldItemTable kItemTable = {
    FieldAttribItem::QueryInterface, FieldAttribItem::AddRef,  FieldAttribItem::Release,
    FieldAttribItem::GetName,        FieldAttribItem::GetType, FieldAttribItem::GetAttribute,
    FieldAttribItem::GetFieldName,
};

FieldAttribItem* ItemOf(IfaceFieldItem* self) {
    return static_cast<FieldAttribItem*>(self);
}

// Compares the objects by address, and all three have to agree, null included. The same data item
// under another workflow is a different field.
bool SameField(const BDFieldAttrib* a, const BDFieldAttrib* b) {
    return a->GetDataItem() == b->GetDataItem() && a->GetWorkflow() == b->GetWorkflow() &&
           a->GetRole() == b->GetRole();
}

}  // namespace

// ------------------------------------------------------------------ items

FieldAttribItem::FieldAttribItem(ComponentRef* field, int16_t attribute)
    : IfaceFieldItem{&kItemTable}, m_field(field), m_attribute(attribute) {}

FieldAttribItem::~FieldAttribItem() {
    ComponentRef::Release(m_field);
}

int32_t FieldAttribItem::QueryInterface(IfaceFieldItem* self, const IfaceIid* iid, void** out) {
    if (iface::Access::QuerySelf<FieldAttribItem>(self, iid, iface::kFieldItem, out))
        return IFACE_S_OK;
    if (out == nullptr || self == nullptr) return IFACE_E_NOINTERFACE;
    // The field itself, not a copy of it.
    if (iface::SameIid(iid, iface::kComponentRef) && ItemOf(self)->m_field != nullptr) {
        // This reference is the caller's, to be released separately from the one the item keeps.
        ComponentRef::AddRef(ItemOf(self)->m_field);
        *out = static_cast<IfaceComponentRef*>(ItemOf(self)->m_field);
        return IFACE_S_OK;
    }
    return IFACE_E_NOINTERFACE;
}

uint32_t FieldAttribItem::AddRef(IfaceFieldItem* self) {
    return iface::Access::AddRef<FieldAttribItem>(self);
}

uint32_t FieldAttribItem::Release(IfaceFieldItem* self) {
    return iface::Access::Release<FieldAttribItem>(self);
}

int32_t FieldAttribItem::GetName(IfaceFieldItem* self, char* buffer, uint32_t size) {
    // A null item is passed on as a null field, so ComponentRef settles the result for both cases.
    return ComponentRef::GetName(self != nullptr ? ItemOf(self)->m_field : nullptr, buffer, size);
}

int32_t FieldAttribItem::GetType(IfaceFieldItem* self, int32_t* type) {
    return ComponentRef::GetType(self != nullptr ? ItemOf(self)->m_field : nullptr, type);
}

int32_t FieldAttribItem::GetAttribute(IfaceFieldItem* self, int16_t* attribute) {
    // The call succeeds even for null arguments: a null item reports 0, and a null target is just
    // not written.
    if (attribute != nullptr) *attribute = self != nullptr ? ItemOf(self)->m_attribute : 0;
    return IFACE_S_OK;
}

int32_t FieldAttribItem::GetFieldName(IfaceFieldItem* self, char* buffer, uint32_t size) {
    return GetName(self, buffer, size);
}

// ------------------------------------------------------------ enumerator

FieldAttribEnum::FieldAttribEnum(iface::Life life)
    : Enumerator(0), m_life(std::move(life)) {}

FieldAttribEnum::~FieldAttribEnum() {
    for (FieldAttribItem* item : m_items) FieldAttribItem::Release(item);
}

int32_t FieldAttribEnum::AttributeOf(const BDFieldAttrib* spec,
                                     const BDFieldAttrib* const* baseForm, int32_t baseCount,
                                     uint8_t code, int32_t direction, int32_t scope,
                                     const BDFieldAttrib*& used) {
    used = spec;
    int32_t inherited = 0;
    int32_t undefined = 0;
    const int32_t attribute = spec->Resolve(code, direction, scope, inherited, undefined);
    if (undefined == 0) return attribute;
    // Only the first match counts, and its default cell does not depend on the code, direction or
    // scope asked for. If two base specifications of the field give 1 and 2 there, the result is
    // 1.
    for (int32_t i = 0; i < baseCount; ++i) {
        const BDFieldAttrib* other = baseForm[i];
        if (other == nullptr || !SameField(other, spec)) continue;
        // The default cell's value, set or not.
        used = other;
        return fieldcell::Value(other->GetCell(0));
    }
    return 0;
}

FieldAttribEnum* FieldAttribEnum::New(WfWorkflow* workflow, uint8_t code, int32_t direction,
                                      int32_t scope, iface::Life life) {
    auto* list = new (std::nothrow) FieldAttribEnum(life);
    // Without a workflow, or once the life is over, the caller gets an empty list; null is kept
    // for failed memory.
    if (list == nullptr || workflow == nullptr || !life.Alive()) return list;
    WfBusProcess* process = workflow->GetProcess();
    FieldAttrTable* table = &workflow->GetFieldSpecs();
    FieldAttrTable* base = process != nullptr ? &process->GetBaseForm() : nullptr;
    // The table is swapped as a whole, not field by field: one workflow specification with content
    // is enough to keep fields found only in the base form off the list.
    if (table->IsEmpty() && base != nullptr) table = base;

    std::vector<const BDFieldAttrib*> baseSpecs;
    if (base != nullptr) {
        // Null places are copied too; AttributeOf skips them.
        for (int32_t i = 0; i < base->GetCount(); ++i) baseSpecs.push_back(base->GetSpec(i));
    }
    const auto count = static_cast<uint16_t>(table->GetCount());
    for (uint16_t i = 0; i < count; ++i) {
        const BDFieldAttrib* spec = table->GetSpec(i);
        if (spec == nullptr) continue;
        const BDFieldAttrib* used = spec;
        const int32_t attribute =
            AttributeOf(spec, baseSpecs.data(), static_cast<int32_t>(baseSpecs.size()), code,
                        direction, scope, used);
        // Hiding is judged after the fallback, so a field hidden by its base default is left out
        // as well.
        if (attribute == BDFieldAttrib::kHide) continue;
        // The role comes first, the data item only without one. When the value came from the base
        // form, SameField has ensured that both are the same as in the original specification.
        ComponentRef* field = used->GetRole() != nullptr
                                  ? new (std::nothrow) ComponentRef(used->GetRole(), life)
                                  : new (std::nothrow) ComponentRef(used->GetDataItem(), life);
        if (field == nullptr) continue;
        ComponentRef::AddRef(field);
        auto* item = new (std::nothrow) FieldAttribItem(field, static_cast<int16_t>(attribute));
        if (item == nullptr) {
            // No item exists to take over the field's reference, so it is given back here;
            // otherwise the field would never be freed.
            ComponentRef::Release(field);
            continue;
        }
        // An item starts with a count of 0; this is the list's own reference, which its destructor
        // releases.
        FieldAttribItem::AddRef(item);
        list->m_items.push_back(item);
    }
    // The total comes from the items, not the table: five specifications with two hidden give 3.
    list->SetTotal(static_cast<uint32_t>(list->m_items.size()));
    return list;
}
