/*
 * Collects where the returns of one moment end and folds them into a single state that tells how
 * far they agree. Add and Merge both work out the new state first and then append to two parallel
 * vectors, so a code and its kind share an index. Whether a difference counts as
 * kDifferConditional or kDiffer follows from the owner's type at the time of the call, so the
 * owner has to be set before entries come in.
 */
#include "check/RetLinkStatus.h"

#include "MODEL/WfAnchor.h"
#include "MODEL/WfComponent.h"

QUARVIN_IMPLEMENT_CLASS(RetLinkStatus, VObject)

void RetLinkStatus::Reset() {
    m_owner = nullptr;
    m_state = kEmpty;
    m_codes.clear();
    m_kinds.clear();
}

void RetLinkStatus::CopyFrom(const RetLinkStatus& other) {
    if (&other == this) return;
    m_owner = other.m_owner;
    m_state = other.m_state;
    m_codes = other.m_codes;
    m_kinds = other.m_kinds;
}

bool RetLinkStatus::OwnerIsConditional() const {
    return m_owner != nullptr && m_owner->GetType() == WfComponent::kConditional;
}

// Only entry 0 is compared. Adding state 5 twice keeps kSame; adding act 5 next moves an
// unconditional owner's record to kDiffer, and later calls leave that state alone.
int32_t RetLinkStatus::Add(int32_t isState, uint8_t code) {
    const uint16_t kind = isState != 0 ? 1 : 0;
    if (m_state == kEmpty) {
        m_state = kSame;
    } else if (m_state == kSame && (m_codes[0] != code || m_kinds[0] != kind)) {
        m_state = OwnerIsConditional() ? kDifferConditional : kDiffer;
    }
    m_codes.push_back(code);
    m_kinds.push_back(kind);
    return m_state;
}

// The state is decided from both states before the entries are joined, since agreement is tested
// on entry 0 of each side. An empty other changes nothing, and kIrreconcilable is never left
// again.
int32_t RetLinkStatus::Merge(const RetLinkStatus& other, bool otherIsConditional) {
    const int32_t c = m_state;
    const int32_t b = other.m_state;
    const bool cond = OwnerIsConditional();
    int32_t next = c;
    if (b == kEmpty) {
        next = c;
    } else if (c == kIrreconcilable) {
        next = kIrreconcilable;
    } else if (c == kEmpty) {
        next = b;
    } else if (b == kIrreconcilable) {
        next = kIrreconcilable;
    } else if (c == kSame && b == kSame) {
        const bool agree = !m_codes.empty() && !other.m_codes.empty() &&
                           m_codes[0] == other.m_codes[0] && m_kinds[0] == other.m_kinds[0];
        next = agree ? kSame : (cond ? kDifferConditional : kDiffer);
    } else if (c == kDifferConditional && b == kDifferConditional) {
        next = cond ? kDifferConditional : kIrreconcilable;
    } else if (c == kDiffer && b == kDiffer) {
        next = cond ? kIrreconcilable : kDiffer;
    } else if ((c == kDifferConditional && b == kDiffer) ||
               (c == kDiffer && b == kDifferConditional)) {
        next = kIrreconcilable;
    } else if ((c == kSame && b == kDifferConditional) || (c == kDifferConditional && b == kSame)) {
        next = cond ? kDifferConditional : kIrreconcilable;
    } else {  // one is 1, the other 3
        // For example, kSame merged with an unconditional kDiffer gives kDiffer.
        next = otherIsConditional ? kIrreconcilable : kDiffer;
    }
    m_state = next;
    // Copy first: the other may be this record.
    const std::vector<uint16_t> codes = other.m_codes;
    const std::vector<uint16_t> kinds = other.m_kinds;
    m_codes.insert(m_codes.end(), codes.begin(), codes.end());
    m_kinds.insert(m_kinds.end(), kinds.begin(), kinds.end());
    return m_state;
}

bool RetLinkStatus::GetEntry(int32_t index, int32_t& isState, uint8_t& code) const {
    if (index < 0 || index >= GetCount()) return false;
    isState = m_kinds[static_cast<size_t>(index)];
    code = static_cast<uint8_t>(m_codes[static_cast<size_t>(index)]);
    return true;
}
