#pragma once
// The form fields of one moment of a workflow handed to outside libraries
// (the forms generator): `FieldAttribEnum`, elements `FieldAttribItem`, each
// a field (its data item or role, a `ComponentRef`) with the attribute it
// has in that moment. A moment is a state (scope 0, the state's code,
// direction 0) or an act group (scope the group's party, the group's code,
// direction 1). The list is made once, when the enumerator is made: the
// workflow's own specifications, or the process's base form when the
// workflow defines none; hidden fields are not listed.

#include <cstdint>
#include <vector>

#include "MODEL/InterfaceText.h"

class BDFieldAttrib;
class ComponentRef;
class WfWorkflow;

class FieldAttribItem : public IfaceFieldItem {
public:
    // Takes over one reference of the field (the caller's first).
    FieldAttribItem(ComponentRef* field, int16_t attribute);
    FieldAttribItem(const FieldAttribItem&) = delete;
    FieldAttribItem& operator=(const FieldAttribItem&) = delete;

    int16_t GetAttributeValue() const { return m_attribute; }
    uint32_t GetCount() const { return m_count; }

    static int32_t QueryInterface(IfaceFieldItem* self, const IfaceIid* iid, void** out);
    static uint32_t AddRef(IfaceFieldItem* self);
    static uint32_t Release(IfaceFieldItem* self);
    static int32_t GetName(IfaceFieldItem* self, char* buffer, uint32_t size);
    static int32_t GetType(IfaceFieldItem* self, int32_t* type);
    static int32_t GetAttribute(IfaceFieldItem* self, int16_t* attribute);
    static int32_t GetFieldName(IfaceFieldItem* self, char* buffer, uint32_t size);

private:
    friend struct iface::Access;
    ~FieldAttribItem();

    ComponentRef* m_field;  // one reference held
    int16_t m_attribute;
    uint32_t m_count = 0;
};

class FieldAttribEnum : public iface::Enumerator<FieldAttribEnum> {
public:
    static constexpr int32_t kStateDirection = 0;
    static constexpr int32_t kActDirection = 1;

    // The fields of the moment, or null when memory cannot be had.
    static FieldAttribEnum* New(WfWorkflow* workflow, uint8_t code, int32_t direction,
                                int32_t scope, iface::Life life);

    // The attribute a specification gives the moment: its own, or, where it
    // leaves the moment undefined, the default cell of the first
    // specification of the same field in the base form (0 when there is
    // none). `used` is the specification that gave it.
    static int32_t AttributeOf(const BDFieldAttrib* spec, const BDFieldAttrib* const* baseForm,
                               int32_t baseCount, uint8_t code, int32_t direction,
                               int32_t scope, const BDFieldAttrib*& used);

private:
    friend struct iface::Access;
    friend class iface::Enumerator<FieldAttribEnum>;
    explicit FieldAttribEnum(iface::Life life);
    ~FieldAttribEnum();
    const IfaceIid& OwnId() const { return iface::kFieldEnum; }
    uint32_t End() const { return m_life.Alive() ? GetTotal() : 0; }
    // The list's own items, handed out with a reference more.
    void* Make(uint32_t index) const { return static_cast<IfaceFieldItem*>(m_items[index]); }

    std::vector<FieldAttribItem*> m_items;  // one reference held on each
    iface::Life m_life;
};
