/*
 * Compares two link-end positions by value, field by field once the class is checked, and lets a
 * position delete itself, so Free suits heap objects only.
 */
#include "MODEL/WfPosition.h"

QUARVIN_IMPLEMENT_CLASS(WfPosition, VObject)

int32_t WfPosition::Free() {
    delete this;
    return 1;
}

bool WfPosition::IsEqual(const VObject* other) const {
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(WfPosition))) return false;
    const auto* position = static_cast<const WfPosition*>(other);
    return m_side == position->m_side && m_originFlag == position->m_originFlag &&
           m_connectionIndex == position->m_connectionIndex;
}
