#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <array>
#include <utility>

#include "platform/FontMeasures_qt.h"

namespace pf {

struct KeptFont {
    QFont font;
    FontMeasures measures;
    QHash<QString, int> widths;
    // The advances of single characters: the first 256 in a table (-1 not
    // measured yet), the rest by character.
    std::array<int, 256> latinWidths;
    QHash<char16_t, int> otherWidths;
};

namespace {

// Bounds, so that a long session of ever new texts or zoom steps does not
// keep growing: past them the measures are found again.
constexpr qsizetype kMostFonts = 512;
constexpr qsizetype kMostTexts = 16384;

// Shared with the measured fonts that hold them, so that letting the kept
// fonts go leaves a measured font in use whole.
std::shared_ptr<KeptFont> KeptFor(const QFont& font) {
    static QHash<QFont, std::shared_ptr<KeptFont>> fonts;
    auto at = fonts.find(font);
    if (at != fonts.end()) return *at;
    if (fonts.size() >= kMostFonts) fonts.clear();
    auto kept = std::make_shared<KeptFont>();
    kept->font = font;
    const QFontMetrics fm(font);
    kept->measures.ascent = fm.ascent();
    kept->measures.descent = fm.descent();
    kept->measures.leading = fm.leading();
    kept->measures.maxWidth = fm.maxWidth();
    kept->measures.averageCharWidth = fm.averageCharWidth();
    kept->measures.lineWidth = static_cast<int>(fm.lineWidth());
    kept->latinWidths.fill(-1);
    fonts.insert(font, kept);
    return kept;
}

// The pixel sizes found for cells, by base font and cell. Apart from the
// kept measures because a base font is never drawn at its own size: keeping
// its measures would load a font only to find them. Like the kept measures,
// the main thread's alone.
QHash<QFont, QHash<int, int>>& KnownCellSizes() {
    static QHash<QFont, QHash<int, int>> known;
    return known;
}

int KnownCellSize(const QFont& base, int cell) {
    const QHash<QFont, QHash<int, int>>& known = KnownCellSizes();
    auto font = known.constFind(base);
    if (font == known.constEnd()) return 0;
    return font->value(cell, 0);
}

void KeepCellSize(const QFont& base, int cell, int size) {
    QHash<QFont, QHash<int, int>>& known = KnownCellSizes();
    if (known.size() >= kMostFonts) known.clear();
    QHash<int, int>& cells = known[base];
    if (cells.size() >= kMostTexts) cells.clear();
    cells.insert(cell, size);
}

// The pixel size that makes a cell of that many pixels, from the font's
// ascent and descent at the pixel size of the cell.
int SizeForCell(int cell, int ascent, int descent) {
    const int found = ascent + descent;
    return found > 0 ? std::max(1, (cell * cell + found / 2) / found) : cell;
}

QFont AtPixelSize(const QFont& base, int size) {
    QFont f = base;
    f.setPixelSize(size);
    return f;
}

}  // namespace

MeasuredFont::MeasuredFont(const QFont& font) : m_kept(KeptFor(font)) {}

const QFont& MeasuredFont::Font() const {
    return m_kept->font;
}

const FontMeasures& MeasuredFont::Measures() const {
    return m_kept->measures;
}

int MeasuredFont::TextWidth(const QString& text) const {
    if (text.isEmpty()) return 0;
    KeptFont& kept = *m_kept;
    auto at = kept.widths.constFind(text);
    if (at != kept.widths.constEnd()) return *at;
    if (kept.widths.size() >= kMostTexts) kept.widths.clear();
    const int width = QFontMetrics(kept.font).horizontalAdvance(text);
    kept.widths.insert(text, width);
    return width;
}

int MeasuredFont::CharWidth(QChar c) const {
    KeptFont& kept = *m_kept;
    const char16_t code = c.unicode();
    if (code < kept.latinWidths.size()) {
        int& width = kept.latinWidths[code];
        if (width < 0) width = QFontMetrics(kept.font).horizontalAdvance(c);
        return width;
    }
    auto at = kept.otherWidths.constFind(code);
    if (at != kept.otherWidths.constEnd()) return *at;
    if (kept.otherWidths.size() >= kMostTexts) kept.otherWidths.clear();
    const int width = QFontMetrics(kept.font).horizontalAdvance(c);
    kept.otherWidths.insert(code, width);
    return width;
}

FontMeasures MeasuresOf(const QFont& font) {
    return KeptFor(font)->measures;
}

int TextWidthIn(const QFont& font, const QString& text) {
    if (text.isEmpty()) return 0;
    return MeasuredFont(font).TextWidth(text);
}

QFont FontForCell(const QFont& base, int cell) {
    int size = KnownCellSize(base, cell);
    if (size == 0) {
        const FontMeasures m = MeasuresOf(AtPixelSize(base, cell));
        size = SizeForCell(cell, m.ascent, m.descent);
        KeepCellSize(base, cell, size);
    }
    return AtPixelSize(base, size);
}

}  // namespace pf
