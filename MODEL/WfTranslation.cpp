/*
 * Decides once, in the constructor, how a code change is to be handled, and lets two such entries
 * be compared. The objects it points to are not owned.
 */
#include "MODEL/WfTranslation.h"

QUARVIN_IMPLEMENT_CLASS(WfTranslation, VObject)

WfTranslation::WfTranslation(WfWorkflow* workflow, int32_t elementKind, uint8_t oldCode,
                             int32_t qualifier, uint8_t newCode, int32_t conflict, VObject* element,
                             VObject* owner, int32_t listSelector)
    : m_workflow(workflow),
      m_oldCode(oldCode),
      m_newCode(newCode),
      m_qualifier(qualifier),
      m_elementKind(elementKind),
      m_owner(owner),
      m_listSelector(listSelector),
      m_conflict(conflict),
      m_element(element) {
    // Equality is tested first, so an unchanged code gives 0 even with a conflict. Without a
    // conflict, 5 to 7 gives 1, or 3 for a status; 5 to 0 gives 2.
    if (oldCode == newCode)
        m_handling = 0;
    else if (conflict == 0 && newCode != 0)
        m_handling = qualifier == kStatusQualifier ? 3 : 1;
    else
        m_handling = 2;
}

WfTranslation::~WfTranslation() = default;

int32_t WfTranslation::Free() {
    delete this;
    return 1;
}

bool WfTranslation::IsSame(const WfTranslation* other) const {
    // Conflict, list selector and element are not compared.
    return other != nullptr && m_oldCode == other->m_oldCode && m_newCode == other->m_newCode &&
           m_qualifier == other->m_qualifier && m_elementKind == other->m_elementKind &&
           m_handling == other->m_handling && m_workflow == other->m_workflow &&
           m_owner == other->m_owner;
}
