#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <utility>

#include "platform/FontMeasures_qt.h"

namespace pf {
namespace {

struct Kept {
    FontMeasures measures;
    QHash<QString, int> widths;
    QHash<int, int> cellSizes;  // cell -> pixel size
};

// Bounds, so that a long session of ever new texts or zoom steps does not
// keep growing: past them the measures are found again.
constexpr qsizetype kMostFonts = 512;
constexpr qsizetype kMostTexts = 16384;

Kept& KeptFor(const QFont& font) {
    static QHash<QFont, Kept> fonts;
    auto at = fonts.find(font);
    if (at != fonts.end()) return *at;
    if (fonts.size() >= kMostFonts) fonts.clear();
    Kept kept;
    const QFontMetrics fm(font);
    kept.measures.ascent = fm.ascent();
    kept.measures.descent = fm.descent();
    kept.measures.leading = fm.leading();
    kept.measures.maxWidth = fm.maxWidth();
    kept.measures.averageCharWidth = fm.averageCharWidth();
    kept.measures.lineWidth = static_cast<int>(fm.lineWidth());
    return *fonts.insert(font, std::move(kept));
}

}  // namespace

FontMeasures MeasuresOf(const QFont& font) {
    return KeptFor(font).measures;
}

int TextWidthIn(const QFont& font, const QString& text) {
    if (text.isEmpty()) return 0;
    Kept& kept = KeptFor(font);
    auto at = kept.widths.find(text);
    if (at != kept.widths.end()) return *at;
    if (kept.widths.size() >= kMostTexts) kept.widths.clear();
    const int width = QFontMetrics(font).horizontalAdvance(text);
    kept.widths.insert(text, width);
    return width;
}

QFont FontForCell(const QFont& base, int cell) {
    const Kept& known = KeptFor(base);
    auto at = known.cellSizes.find(cell);
    int size = at != known.cellSizes.end() ? *at : 0;
    if (size == 0) {
        QFont trial = base;
        trial.setPixelSize(cell);
        // Measuring the trial font may add to the kept fonts: the base's
        // entry is looked up again after it.
        const FontMeasures m = MeasuresOf(trial);
        const int found = m.ascent + m.descent;
        size = found > 0 ? std::max(1, (cell * cell + found / 2) / found) : cell;
        Kept& kept = KeptFor(base);
        if (kept.cellSizes.size() >= kMostTexts) kept.cellSizes.clear();
        kept.cellSizes.insert(cell, size);
    }
    QFont f = base;
    f.setPixelSize(size);
    return f;
}

}  // namespace pf
