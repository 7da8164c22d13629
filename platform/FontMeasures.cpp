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
    QHash<int, int> cellSizes;  // cell -> pixel size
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
    const std::shared_ptr<KeptFont> kept = KeptFor(base);
    auto at = kept->cellSizes.constFind(cell);
    int size = at != kept->cellSizes.constEnd() ? *at : 0;
    if (size == 0) {
        QFont trial = base;
        trial.setPixelSize(cell);
        const FontMeasures m = MeasuresOf(trial);
        const int found = m.ascent + m.descent;
        size = found > 0 ? std::max(1, (cell * cell + found / 2) / found) : cell;
        if (kept->cellSizes.size() >= kMostTexts) kept->cellSizes.clear();
        kept->cellSizes.insert(cell, size);
    }
    QFont f = base;
    f.setPixelSize(size);
    return f;
}

}  // namespace pf
