#pragma once
// One entry of the list of protocol changes a workflow computes when its
// state machine is replaced: the element that holds an act, state or status
// code, the code before and after the change, and how the change is to be
// handled. The list is computed and applied by the workflow; this entry only
// carries the values and decides its handling. Never stored.
//
// Handling: 0 nothing changes (same code); 1 the new code replaces the old
// one; 3 the same for a status entry (qualifier 0xFFFF); 2 there is no
// usable new code (none, or it is already taken where the old one stands).

#include <cstdint>

#include "foundation/VObject.h"

class WfWorkflow;

class WfTranslation : public VObject {
    QUARVIN_DECLARE_CLASS(WfTranslation)

public:
    static constexpr int32_t kStatusQualifier = 0xFFFF;

    WfTranslation(WfWorkflow* workflow, int32_t elementKind, uint8_t oldCode, int32_t qualifier,
                  uint8_t newCode, int32_t conflict, VObject* element, VObject* owner,
                  int32_t listSelector);
    WfTranslation(const WfTranslation&) = default;
    WfTranslation& operator=(const WfTranslation&) = default;
    ~WfTranslation() override;

    int32_t Free() override;

    // True when old code, new code, qualifier, element kind, handling,
    // workflow and owner are equal.
    bool IsSame(const WfTranslation* other) const;

    WfWorkflow* GetWorkflow() const { return m_workflow; }
    uint8_t GetOldCode() const { return m_oldCode; }
    uint8_t GetNewCode() const { return m_newCode; }
    int32_t GetQualifier() const { return m_qualifier; }
    int32_t GetElementKind() const { return m_elementKind; }
    VObject* GetOwner() const { return m_owner; }
    int32_t GetListSelector() const { return m_listSelector; }
    int32_t GetConflict() const { return m_conflict; }
    VObject* GetElement() const { return m_element; }
    int32_t GetHandling() const { return m_handling; }

private:
    WfWorkflow* m_workflow;  // not owned
    uint8_t m_oldCode;
    uint8_t m_newCode;
    int32_t m_qualifier;
    int32_t m_elementKind;
    VObject* m_owner;  // not owned
    int32_t m_listSelector;
    int32_t m_conflict;
    VObject* m_element;  // not owned
    int32_t m_handling;
};
