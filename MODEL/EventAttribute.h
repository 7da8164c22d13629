#pragma once
// What the consistency check's walk keeps per event of a component: a
// 16-bit kind and the cost-and-effort record measured for the event. The
// entries of one list share one default record, so that only entries whose
// record differs from it keep a copy of their own.

#include <cstdint>
#include <memory>

#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"

class ComponentEvent;
class CostNEffort;

class EventAttribute : public VObject {
    QUARVIN_DECLARE_CLASS(EventAttribute)

public:
    // No record of its own: the entry reads its list's default.
    EventAttribute(int16_t kind, uint16_t eventCode);
    EventAttribute(const EventAttribute&) = delete;
    EventAttribute& operator=(const EventAttribute&) = delete;
    ~EventAttribute() override;

    int32_t Free() override;

    int16_t GetKind() const { return m_kind; }
    void SetKind(int16_t kind) { m_kind = kind; }
    uint16_t GetEventCode() const { return m_eventCode; }
    // The entry's own record, or null.
    CostNEffort* GetCost() const { return m_cost.get(); }
    // Deletes the current record and takes the given one (or none) over.
    void SetCost(CostNEffort* cost);

private:
    int16_t m_kind;
    uint16_t m_eventCode;
    std::unique_ptr<CostNEffort> m_cost;
};

class EventAttribList : public VOwnedCollect<EventAttribute> {
    QUARVIN_DECLARE_CLASS(EventAttribList)

public:
    // The walk's record of the event the list describes; never looked into.
    explicit EventAttribList(ComponentEvent* owner);
    EventAttribList(const EventAttribList&) = delete;
    EventAttribList& operator=(const EventAttribList&) = delete;
    // Deletes every entry and the default record.
    ~EventAttribList() override;

    int32_t Free() override;

    ComponentEvent* GetOwner() const { return m_owner; }
    CostNEffort* GetDefaultCost() const { return m_defaultCost.get(); }

    // The first entry of that event code, or null.
    EventAttribute* Find(uint16_t eventCode) const;
    // The kind of the entry of that code, 0 when there is none.
    int16_t GetKind(uint16_t eventCode) const;
    // The entry's own record, else the list's default; null when no entry
    // has the code.
    CostNEffort* GetCost(uint16_t eventCode) const;
    // Gives the entry of that code a record: the first record set on the
    // list becomes its default (copied), a record equal to the default makes
    // the entry share it, any other is copied into the entry. The given
    // record stays the caller's. 0 (nothing changed) when no entry has the
    // code, else 1.
    int32_t SetCost(uint16_t eventCode, const CostNEffort* cost);

private:
    ComponentEvent* m_owner;  // not owned
    std::unique_ptr<CostNEffort> m_defaultCost;
};
