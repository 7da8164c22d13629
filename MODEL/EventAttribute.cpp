/*
 * Finds entries by event code and stores their cost records so that those equal to a shared
 * default are held once. SetCost decides whether a new record becomes the default, is dropped in
 * favour of it, or is copied into the entry. GetCost reads in the matching order, the entry's own
 * record first, so an entry without one follows the default from the moment it is set.
 */
#include "MODEL/EventAttribute.h"

#include "MODEL/CostNEffort.h"

QUARVIN_IMPLEMENT_CLASS(EventAttribute, VObject)
QUARVIN_IMPLEMENT_CLASS(EventAttribList, VOrdCollect)

// ------------------------------------------------------------ EventAttribute

EventAttribute::EventAttribute(int16_t kind, uint16_t eventCode)
    : m_kind(kind), m_eventCode(eventCode) {}

EventAttribute::~EventAttribute() = default;

int32_t EventAttribute::Free() {
    delete this;
    return 1;
}

void EventAttribute::SetCost(CostNEffort* cost) {
    // Resetting the smart pointer to the record it already holds would delete that record and
    // leave the entry pointing at freed memory.
    if (cost == m_cost.get()) return;
    m_cost.reset(cost);
}

// ------------------------------------------------------------ EventAttribList

EventAttribList::EventAttribList(ComponentEvent* owner) : m_owner(owner) {}

EventAttribList::~EventAttribList() = default;

int32_t EventAttribList::Free() {
    delete this;
    return 1;
}

EventAttribute* EventAttribList::Find(uint16_t eventCode) const {
    for (int32_t i = 0; i < GetCount(); ++i) {
        VObject* element = At(i);
        if (element == nullptr || !element->IsKindOf(QUARVIN_CLASS(EventAttribute))) continue;
        auto* entry = static_cast<EventAttribute*>(element);
        if (entry->GetEventCode() == eventCode) return entry;
    }
    return nullptr;
}

int16_t EventAttribList::GetKind(uint16_t eventCode) const {
    const EventAttribute* entry = Find(eventCode);
    return entry != nullptr ? entry->GetKind() : 0;
}

CostNEffort* EventAttribList::GetCost(uint16_t eventCode) const {
    const EventAttribute* entry = Find(eventCode);
    if (entry == nullptr) return nullptr;
    return entry->GetCost() != nullptr ? entry->GetCost() : m_defaultCost.get();
}

int32_t EventAttribList::SetCost(uint16_t eventCode, const CostNEffort* cost) {
    EventAttribute* entry = Find(eventCode);
    if (entry == nullptr) return 0;
    // A null record stores no default, yet the result is still 1 because the entry exists.
    if (m_defaultCost == nullptr) {
        if (cost != nullptr) m_defaultCost = std::make_unique<CostNEffort>(*cost);
        entry->SetCost(nullptr);
        return 1;
    }
    // The default stays as first set: giving A, B and A to three entries leaves A as the default
    // and one copy of B.
    if (cost == nullptr || cost->Equals(*m_defaultCost)) {
        entry->SetCost(nullptr);
    } else {
        entry->SetCost(new CostNEffort(*cost));
    }
    return 1;
}
