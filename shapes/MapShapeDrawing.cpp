// The drawing helpers of the map shape: text that also works on metafiles,
// bitmaps with a coloured ground, and bitmaps with a transparency mask.
#include <algorithm>

#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "shapes/MapPort.h"
#include "shapes/MapShape.h"

namespace {

// A pixel whose low 24 bits equal this value counts as ground in both bitmap makers, wherever it
// lies in the picture.
constexpr pf::ColorRef kGround = 0xC0C0C0;

int32_t XFor(uint32_t flags, int32_t left, int32_t w, int32_t width) {
    if (flags & pf::dt::kCenter) return left + w / 2 - width / 2;
    if (flags & pf::dt::kRight) return left + w - width;
    return left;
}

// The longest start of the text no wider than the width, at least one
// character, so that a word longer than the frame still moves on.
size_t FitCount(pf::DC* measure, const std::string& text, int32_t width) {
    size_t count = 1;
    // Each step measures the prefix one character longer than the one accepted so far, so the
    // count stops at the last prefix that still fits.
    while (count < text.size() && measure->GetTextExtent(text.substr(0, count + 1)).cx <= width)
        ++count;
    return count;
}

}  // namespace

// Splits the text into lines and gives each its position, drawing nothing, so the measuring
// context can differ from the one drawn on. Text that fits the width as a whole becomes one line;
// wider text is wrapped if word break is set, else split only at its returns.
std::vector<MapShape::PlacedLine> MapShape::LayoutText(pf::DC* measure, const std::string& text,
                                                       const VRectangle& rect, uint32_t flags) {
    std::vector<PlacedLine> lines;
    if (measure == nullptr || text.empty()) return lines;
    const pf::Size extent = measure->GetTextExtent(text);
    pf::TextMetrics tm;
    measure->GetTextMetrics(tm);
    const int32_t tw = extent.cx;
    // At least 1, because the frame height is divided by it below.
    const int32_t th = std::max<int32_t>(tm.height, 1);
    int32_t left, top, w, h;
    rect.GetBounds(2, &left, &top, &w, &h);
    if (tw <= w) {
        int32_t cx, cy;
        rect.GetBounds(1, &cx, &cy, nullptr, nullptr);
        PlacedLine line;
        if (flags & pf::dt::kCenter)
            line.x = cx - tw / 2;
        else if (flags & pf::dt::kRight)
            line.x = cx + w / 2 - tw;
        else
            line.x = cx - w / 2;
        // Without vertical centring the line starts at the top edge, half the height above the
        // centre.
        line.y = (flags & pf::dt::kVCenter) ? cy - th / 2 : cy - h / 2;
        line.text = text;
        lines.push_back(line);
        return lines;
    }
    const bool vcentre = (flags & pf::dt::kVCenter) != 0;
    if (flags & pf::dt::kWordBreak) {
        // An estimate of the lines needed from the total width: 250 in a frame of 100 gives 3. If
        // fewer whole lines fit, one more than fits is allowed, so height 30 with lines of 20
        // gives 2. Centring uses this estimate, not the final number of lines.
        int32_t n = tw / std::max(w, 1) + 1;
        int32_t y = top;
        if (h / th < n)
            n = h / th + 1;
        else if (vcentre)
            y = top + (h - th * n) / 2;
        // Characters per line by the average width, kept at 1 or more so that a narrow frame still
        // takes text off the rest.
        const size_t c = static_cast<size_t>(std::max(w / std::max(tm.aveCharWidth, 1), 1));
        std::string rest = text;
        for (int32_t i = 0; i < n && !rest.empty(); ++i) {
            std::string piece;
            if (rest.size() > c) {
                // A return within the first c characters ends the line before any space is
                // considered. Otherwise the last space at or before index c does: with c = 10,
                // "one two three" gives "one two" and leaves "three".
                const size_t cr = rest.find('\r');
                const size_t space = rest.rfind(' ', c);
                if (cr != std::string::npos && cr < c) {
                    piece = rest.substr(0, cr);
                    // The return and the character after it are skipped together. The size check
                    // covers a return at the very end, where substr would throw.
                    rest = cr + 2 <= rest.size() ? rest.substr(cr + 2) : std::string();
                } else if (space != std::string::npos) {
                    piece = rest.substr(0, space);
                    rest = rest.substr(space + 1);
                } else {
                    // No space to break at: the line ends at the frame's width.
                    const size_t count = FitCount(measure, rest, w);
                    piece = rest.substr(0, count);
                    rest = rest.substr(count);
                }
            } else {
                const size_t cr = rest.find('\r');
                if (cr != std::string::npos) {
                    piece = rest.substr(0, cr);
                    rest = cr + 2 <= rest.size() ? rest.substr(cr + 2) : std::string();
                    // A return in the short remainder adds a line to the estimate, so the text
                    // after it is not cut off. The loop still ends, as each pass shortens the
                    // rest.
                    ++n;
                } else {
                    piece = rest;
                    rest.clear();
                }
            }
            // The average width only chose the break; alignment needs the measured width of the
            // piece.
            const int32_t width = measure->GetTextExtent(piece).cx;
            lines.push_back(PlacedLine{XFor(flags, left, w, width), y, piece});
            y += th;
        }
        return lines;
    }
    std::vector<std::string> pieces;
    size_t start = 0;
    int32_t returns = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            pieces.push_back(text.substr(start, i - start));
            ++returns;
            start = i + 2;
            // The loop's own increment then brings i to start, the first character after the
            // skipped pair.
            i = start - 1;
        }
    }
    // When the text ends in a bare return, start lies one past the size, and substr would throw
    // without this test.
    if (start < text.size()) pieces.push_back(text.substr(start));
    // A closing line feed opens no further line: "a\r\nb" counts 2 and "a\r\n" counts 1. Unlike
    // the wrapped case, lines beyond the whole ones that fit are dropped, so a frame lower than
    // one line gets none.
    int32_t n = returns + (text.back() != '\n' ? 1 : 0);
    int32_t y = top;
    if (h / th < n)
        n = h / th;
    else if (vcentre)
        y = top + (h - th * n) / 2;
    // The count can exceed the pieces, as for "a\r", which counts 2 but has one piece, so both
    // limits are needed.
    for (int32_t i = 0; i < n && i < static_cast<int32_t>(pieces.size()); ++i) {
        const int32_t width = measure->GetTextExtent(pieces[static_cast<size_t>(i)]).cx;
        lines.push_back(PlacedLine{XFor(flags, left, w, width), y, pieces[static_cast<size_t>(i)]});
        y += th;
    }
    return lines;
}

void MapShape::DrawSingleLineText(MapPort* port, const char* text, const VRectangle& rect,
                                  uint32_t flags) {
    DrawFormattedText(port, text, rect, flags | pf::dt::kSingleLine);
}

void MapShape::DrawFormattedText(MapPort* port, const char* text, const VRectangle& rect,
                                 uint32_t flags) {
    if (port == nullptr || port->GetDC() == nullptr || text == nullptr) return;
    pf::DC* dc = port->GetDC();
    if (!dc->IsMetafile()) {
        port->DrawTextInRect(text, &rect, flags);
        return;
    }
    // A recording cannot measure: a screen context with the same font does.
    std::unique_ptr<pf::DC> screen = pf::DC::CreateMemory();
    // The font must be selected before the layout, since every width and the line height are
    // measured with it.
    screen->SelectFont(dc->GetCurrentFont());
    uint32_t layoutFlags = flags;
    if (flags & pf::dt::kSingleLine) layoutFlags &= ~pf::dt::kWordBreak;
    std::vector<PlacedLine> lines = LayoutText(screen.get(), text, rect, layoutFlags);
    // Clearing word break does not stop the split at returns, so only the first line is kept here.
    if ((flags & pf::dt::kSingleLine) && lines.size() > 1) lines.resize(1);
    for (const PlacedLine& line : lines) dc->TextOut(line.x, line.y, line.text);
}

// --------------------------------------------------------------- bitmaps

std::unique_ptr<VBitMap> MapShape::MakeFilledBitmap(MapPort* port, VBitMap* source,
                                                    int32_t colorIndex, int32_t hatchIndex) {
    if (port == nullptr || source == nullptr || source->GetBitmap() == nullptr || colorIndex < 0 ||
        hatchIndex < 0)
        return nullptr;
    const pf::Bitmap& src = *source->GetBitmap();
    const int32_t sw = src.Width(), sh = src.Height();
    // The picture sits 4 pixels in from the left and top, which leaves 2 at the right and bottom:
    // a 32 by 32 source gives 38 by 38.
    const int32_t w = sw + 6, h = sh + 6;
    // Canvas A: the source on the ground colour; mask M: white on the
    // ground, black on the picture; then A's ground made black. The pixels
    // are worked on as lists, read and written whole (a map's copy makes
    // one of these for every workflow).
    const std::vector<pf::ColorRef> pixels = src.GetPixels();
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<pf::ColorRef> canvas(count, 0);
    std::vector<uint8_t> mask(count, 1);
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            const int32_t sx = x - 4, sy = y - 4;
            pf::ColorRef c = kGround;
            if (sx >= 0 && sy >= 0 && sx < sw && sy < sh)
                c = pixels[static_cast<size_t>(sy) * static_cast<size_t>(sw) +
                           static_cast<size_t>(sx)];
            const bool ground = (c & 0xFFFFFF) == kGround;
            const size_t at =
                static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            mask[at] = ground ? 1 : 0;
            // Black where the mask is 1, so in the final OR a pixel comes either from the fill or
            // from the picture, without mixing the two.
            canvas[at] = ground ? 0 : c & 0xFFFFFF;
        }
    }
    // Fill F: the table colour, solid or with hatch lines over it.
    auto fill = std::make_unique<pf::Bitmap>(w, h, false);
    {
        std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
        // The bitmap is put back and the context destroyed at the end of this block, before the
        // fill's pixels are read.
        pf::Bitmap* previous = dc->SelectBitmap(fill.get());
        const pf::Rect all{0, 0, w, h};
        const pf::Brush solid(MapColor(colorIndex));
        dc->FillRect(all, &solid);
        const int32_t hatch = MapHatch(hatchIndex);
        // A negative hatch leaves the fill solid.
        if (hatch >= 0) {
            const pf::Brush lines = pf::Brush::Hatched(hatch, colorIndex < 8 ? 0x7F7F7F : kGround);
            dc->SetBkColor(MapColor(colorIndex));
            // Transparent mode keeps the solid colour showing between the hatch lines.
            dc->SetBkMode(pf::kTransparent);
            dc->FillRect(all, &lines);
        }
        dc->SelectBitmap(previous);
    }
    // F, then M with AND, then A with OR: the fill shows where the ground was.
    std::vector<pf::ColorRef> drawn = fill->GetPixels();
    // If the pixel list has another length, the plain fill is returned without the picture.
    if (drawn.size() == count) {
        for (size_t at = 0; at < count; ++at) {
            const pf::ColorRef f = mask[at] != 0 ? drawn[at] & 0xFFFFFF : 0;
            drawn[at] = f | canvas[at];
        }
        fill->SetPixels(drawn);
    }
    return std::make_unique<VBitMap>(std::move(fill));
}

// All three results have the source's size, and all stay null when there is no source bitmap or
// port. A black ground leaves a destination unchanged under OR, a white one under AND.
MapShape::MaskBitmaps MapShape::MakeMaskBitmaps(MapPort* port, VBitMap* source) {
    MaskBitmaps out;
    if (port == nullptr || source == nullptr || source->GetBitmap() == nullptr) return out;
    const pf::Bitmap& src = *source->GetBitmap();
    const int32_t w = src.Width(), h = src.Height();
    auto mask = std::make_unique<pf::Bitmap>(w, h, true);
    auto onBlack = std::make_unique<pf::Bitmap>(w, h, false);
    auto onWhite = std::make_unique<pf::Bitmap>(w, h, false);
    std::vector<pf::ColorRef> masked = src.GetPixels();
    std::vector<pf::ColorRef> black = masked, white = masked;
    for (size_t at = 0; at < masked.size(); ++at) {
        // The colour is taken before its slot is overwritten, because this list serves as both the
        // source and the mask.
        const pf::ColorRef c = masked[at] & 0xFFFFFF;
        const bool ground = c == kGround;
        masked[at] = ground ? 0xFFFFFF : 0;
        black[at] = ground ? 0 : c;
        white[at] = ground ? 0xFFFFFF : c;
    }
    mask->SetPixels(masked);
    onBlack->SetPixels(black);
    onWhite->SetPixels(white);
    out.mask = std::make_unique<VBitMap>(std::move(mask));
    out.onBlack = std::make_unique<VBitMap>(std::move(onBlack));
    out.onWhite = std::make_unique<VBitMap>(std::move(onWhite));
    return out;
}
