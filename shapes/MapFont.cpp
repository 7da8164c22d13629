/*
 * Builds, copies and compares map fonts on top of VFont, which holds the face, size and style that
 * CopyTo and IsEqual read through its getters.
 */
#include "shapes/MapFont.h"

#include "foundation/TextCase.h"

QUARVIN_IMPLEMENT_CLASS(MapFont, VFont)

MapFont::MapFont() : VFont(0) {}

MapFont::MapFont(int32_t stockKind) : VFont(stockKind) {}

MapFont::MapFont(const char* face, int32_t size, bool bold, bool italic, bool underline,
                 bool strikeOut)
    : VFont(face != nullptr ? face : "Arial", size, bold, italic, underline, strikeOut) {}

// Destroys the object itself, so it must have come from new and must not be touched afterwards.
int32_t MapFont::Free() {
    delete this;
    return 1;
}

void MapFont::CopyTo(VFont* other) const {
    if (other == nullptr || other == this) return;
    other->SetFace(GetFaceName().c_str());
    other->SetSize(GetSize());
    other->SetBold(IsBold());
    other->SetItalic(IsItalic());
    other->SetStrikeOut(IsStrikeOut());
    other->SetUnderline(IsUnderline());
}

// Any VFont is accepted, so a MapFont can equal a plain VFont; the kind check must precede the
// static_cast.
bool MapFont::IsEqual(const VObject* other) const {
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(VFont))) return false;
    const auto* font = static_cast<const VFont*>(other);
    return GetSize() == font->GetSize() && IsBold() == font->IsBold() &&
           IsItalic() == font->IsItalic() && IsStrikeOut() == font->IsStrikeOut() &&
           IsUnderline() == font->IsUnderline() && EqualNoCase(GetFaceName(), font->GetFaceName());
}
