/*
 * Runs the font dialog inside the constructor and applies the answer to the caller's font.
 */
#include "mapview/LFontSelect.h"

#include "app/common/FontSelect.h"

QUARVIN_IMPLEMENT_CLASS(LFontSelect, VObject)

LFontSelect::LFontSelect(std::unique_ptr<MapFont>& slot, pf::Window* parent, int16_t minSize,
                         int16_t maxSize, int16_t currentSize) {
    const pf::FontDialogResult result =
        pf::ShowFontDialog(MakeFontRequest(slot.get(), parent, minSize, maxSize, currentSize));
    if (!result.ok) return;
    if (!slot) slot = std::make_unique<MapFont>("Arial", 16);
    TakeFontChoice(*slot, result);
    chosen = 1;
}

// Deletes the object itself, so it must come from new.
int32_t LFontSelect::Free() {
    delete this;
    return 1;
}
