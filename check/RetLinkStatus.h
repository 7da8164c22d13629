#pragma once
// Where the paths started at one moment of an anchor come back to. Each
// accepted return link adds the moment it ends at in the parent (a state, or
// an act to trigger); the record keeps a state telling whether all returns
// agree. The first entry is the reference the others are compared with.

#include <cstdint>
#include <vector>

#include "foundation/VObject.h"

class WfAnchor;

class RetLinkStatus : public VObject {
    QUARVIN_DECLARE_CLASS(RetLinkStatus)

public:
    // States of the record.
    static constexpr int32_t kEmpty = 0;
    static constexpr int32_t kSame = 1;
    static constexpr int32_t kDifferConditional = 2;
    static constexpr int32_t kDiffer = 3;
    static constexpr int32_t kIrreconcilable = 4;

    RetLinkStatus() = default;
    ~RetLinkStatus() override = default;

    void Reset();
    void CopyFrom(const RetLinkStatus& other);
    // Records one return: isState 1 for a state, 0 for an act to trigger.
    int32_t Add(int32_t isState, uint8_t code);
    // Takes in another record; the other's entries are appended in any case.
    int32_t Merge(const RetLinkStatus& other, bool otherIsConditional);
    // False beyond the entries.
    bool GetEntry(int32_t index, int32_t& isState, uint8_t& code) const;

    int32_t GetState() const { return m_state; }
    int32_t GetCount() const { return static_cast<int32_t>(m_codes.size()); }
    WfAnchor* GetOwner() const { return m_owner; }
    void SetOwner(WfAnchor* owner) { m_owner = owner; }

private:
    bool OwnerIsConditional() const;

    WfAnchor* m_owner = nullptr;  // not owned
    int32_t m_state = kEmpty;
    std::vector<uint16_t> m_codes;
    std::vector<uint16_t> m_kinds;
};
