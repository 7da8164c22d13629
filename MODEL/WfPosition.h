#pragma once
// Where one end of a link attaches to its anchor: the side of the anchor's
// shape, whether it is the origin end, and which connection point of the
// anchor's state machine the end uses.

#include <cstdint>

#include "foundation/VObject.h"

class WfPosition : public VObject {
    QUARVIN_DECLARE_CLASS(WfPosition)

public:
    WfPosition() = default;
    WfPosition(uint8_t side, uint8_t originFlag, uint8_t connectionIndex)
        : m_side(side), m_originFlag(originFlag), m_connectionIndex(connectionIndex) {}

    int32_t Free() override;
    // True for another position with the same three fields.
    bool IsEqual(const VObject* other) const override;

    // Sides of a node: 0 top, 1 bottom, 2 right, 3 left (at a group 0 top,
    // 1 left, 2 bottom, 3 right).
    uint8_t GetSide() const { return m_side; }
    void SetSide(uint8_t side) { m_side = side; }
    uint8_t GetOriginFlag() const { return m_originFlag; }
    void SetOriginFlag(uint8_t flag) { m_originFlag = flag; }
    // 0 for anchors with a single connection point.
    uint8_t GetConnectionIndex() const { return m_connectionIndex; }
    void SetConnectionIndex(uint8_t index) { m_connectionIndex = index; }

private:
    uint8_t m_side = 0;
    uint8_t m_originFlag = 0;
    uint8_t m_connectionIndex = 0;
};
