#pragma once
// The font choice of the pages and the map: the platform's font dialog run
// on one font, which takes the face, the size in whole points, bold, italic,
// underline, strike-out and the character set the designer confirmed.
#include <cstdint>

#include "platform/FontDialog.h"

class VFont;

// Runs the font dialog starting from the font (when it has a platform
// font), scalable screen faces only, sizes limited to minPoints..maxPoints
// when both are non-zero, currentPoints (non-zero) placed in the size
// field. On OK the font takes the chosen face, the size in tenths divided
// by 10 (remainder dropped), bold exactly for weight 700, italic,
// underline, strike-out and the character set; answers true. On Cancel the
// font is not touched and the answer is false.
bool SelectFont(VFont& font, pf::Window* parent, int32_t minPoints, int32_t maxPoints,
                int32_t currentPoints);

// The two halves of SelectFont, for a caller whose font may not exist yet:
// the request starting from `start` (null or without a platform font: no
// initial font), and the confirmed choice given to a font.
pf::FontDialogRequest MakeFontRequest(const VFont* start, pf::Window* parent, int32_t minPoints,
                                      int32_t maxPoints, int32_t currentPoints);
void TakeFontChoice(VFont& font, const pf::FontDialogResult& result);
