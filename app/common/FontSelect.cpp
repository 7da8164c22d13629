/*
 * Turns a font into a request for the platform's font dialog and puts the confirmed choice back
 * into a font. SelectFont joins the two steps for a font that exists, and the font is written to
 * only after OK.
 */
#include "app/common/FontSelect.h"

#include "foundation/VFont.h"

pf::FontDialogRequest MakeFontRequest(const VFont* start, pf::Window* parent, int32_t minPoints,
                                      int32_t maxPoints, int32_t currentPoints) {
    pf::FontDialogRequest request;
    request.owner = parent;
    request.trueTypeOnly = true;
    if (start != nullptr && start->GetPlatformFont() != nullptr) {
        request.hasInitial = true;
        request.initial = start->GetLogFont();
    }
    // The limits go in as a pair: with 0 and 72 neither is set and the request keeps its own
    // defaults.
    if (minPoints != 0 && maxPoints != 0) {
        request.minPoints = minPoints;
        request.maxPoints = maxPoints;
    }
    request.pointSize = currentPoints;
    return request;
}

void TakeFontChoice(VFont& font, const pf::FontDialogResult& result) {
    font.SetFace(result.font.Face().c_str());
    // Integer division drops the fraction, so 105 tenths (10.5 points) become 10.
    font.SetSize(result.pointSizeTenths / 10);
    // Only the plain bold weight counts as bold: the stored fonts know
    // regular and bold, and a heavier weight is kept as regular.
    font.SetBold(result.font.weight == 700);
    font.SetItalic(result.font.italic != 0);
    font.SetUnderline(result.font.underline != 0);
    font.SetStrikeOut(result.font.strikeOut != 0);
    font.SetCharSet(result.font.charSet);
}

bool SelectFont(VFont& font, pf::Window* parent, int32_t minPoints, int32_t maxPoints,
                int32_t currentPoints) {
    const pf::FontDialogResult result =
        pf::ShowFontDialog(MakeFontRequest(&font, parent, minPoints, maxPoints, currentPoints));
    if (!result.ok) return false;
    TakeFontChoice(font, result);
    return true;
}
