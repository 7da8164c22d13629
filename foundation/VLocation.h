#pragma once
// A point of the map's plane: two 16-bit signed values.
#include <cstdint>

#include "foundation/VObject.h"

class VLocation : public VObject {
    QUARVIN_DECLARE_CLASS(VLocation)

public:
    VLocation() = default;
    VLocation(int16_t x, int16_t y) : m_x(x), m_y(y) {}

    int16_t GetX() const { return m_x; }
    int16_t GetY() const { return m_y; }
    void Set(int16_t x, int16_t y) {
        m_x = x;
        m_y = y;
    }

private:
    int16_t m_x = 0;
    int16_t m_y = 0;
};
