#pragma once
// The font of the map: shapes, printed pages and many dialogs keep their
// fonts as MapFont objects. A font of size s has the platform height
// -(s * 4 / 3).
#include <cstdint>

#include "foundation/VFont.h"

class MapFont : public VFont {
    QUARVIN_DECLARE_CLASS(MapFont)

public:
    // The stock font of kind 0.
    MapFont();
    explicit MapFont(int32_t stockKind);
    // Face "Arial" when null.
    MapFont(const char* face, int32_t size, bool bold = false, bool italic = false,
            bool underline = false, bool strikeOut = false);

    int32_t Free() override;

    // Gives the other font this one's face, size and style.
    void CopyTo(VFont* other) const;
    // Equal size and style, and faces equal ignoring letter case.
    bool IsEqual(const VObject* other) const override;
};
