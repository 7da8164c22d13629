#pragma once
// The font choice over a place that holds a map font, which may be empty:
// constructing it runs the font dialog; on OK the place holds the chosen
// font (a new "Arial" 16-point font first when it was empty) and `chosen`
// is 1. On Cancel nothing changes.
#include <cstdint>
#include <memory>

#include "foundation/VObject.h"
#include "shapes/MapFont.h"

namespace pf {
class Window;
}

class LFontSelect : public VObject {
    QUARVIN_DECLARE_CLASS(LFontSelect)

public:
    LFontSelect(std::unique_ptr<MapFont>& slot, pf::Window* parent, int16_t minSize,
                int16_t maxSize, int16_t currentSize);

    int32_t Free() override;

    int32_t chosen = 0;
};
