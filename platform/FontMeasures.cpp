#include <QFontMetrics>
#include <QHash>
#include <algorithm>
#include <array>
#include <utility>

#include "platform/FontMeasures_qt.h"
#include "platform/ThreadPlace.h"

namespace pf {

struct KeptFont {
    QFont font;
    FontMeasures measures;
    QHash<QString, int> widths;
    // The advances of single characters: the first 256 in a table (-1 not
    // measured yet), the rest by character.
    std::array<int, 256> latinWidths;
    QHash<char16_t, int> otherWidths;
    // Widths being found on a thread of their own, or null.
    const WidthsAhead* ahead = nullptr;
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
    int width = 0;
    if (kept.ahead == nullptr || !kept.ahead->Found(text, &width))
        width = QFontMetrics(kept.font).horizontalAdvance(text);
    kept.widths.insert(text, width);
    return width;
}

std::unique_ptr<WidthsAhead> WidthsAhead::Start(const MeasuredFont& measured, QFont own,
                                                std::vector<QString> texts) {
    KeptFont& kept = *measured.m_kept;
    // One at a time per font; a copy of the kept font itself would have the
    // two threads share it.
    if (kept.ahead != nullptr || own.isCopyOf(kept.font) || !(own == kept.font)) return nullptr;
    std::unique_ptr<WidthsAhead> ahead(new WidthsAhead);
    auto work = std::make_unique<Work>();
    work->font.emplace(std::move(own));
    for (QString& text : texts) {
        if (text.isEmpty() || kept.widths.contains(text) || ahead->m_index.contains(text)) continue;
        ahead->m_index.insert(text, work->texts.size());
        // The thread's own copy: none of its text is shared with this one.
        work->texts.emplace_back(text.constData(), text.size());
    }
    if (work->texts.empty()) return nullptr;
    work->widths = std::make_unique<int[]>(work->texts.size());
    try {
        ahead->m_thread = std::thread([w = work.get(), maker = CurrentProcessor()] {
            LeaveProcessor(maker);
            {
                const QFontMetrics fm(*w->font);
                for (size_t i = 0; i < w->texts.size(); ++i) {
                    if (w->stop.load(std::memory_order_relaxed)) break;
                    w->widths[i] = fm.horizontalAdvance(w->texts[i]);
                    w->done.store(i + 1, std::memory_order_release);
                }
            }
            // The font goes here, with what the engine loaded for it on this
            // thread (the toolkit keeps that per thread).
            w->font.reset();
        });
    } catch (const std::system_error&) {
        return nullptr;
    }
    ahead->m_work = std::move(work);
    ahead->m_kept = measured.m_kept;
    kept.ahead = ahead.get();
    return ahead;
}

WidthsAhead::~WidthsAhead() {
    if (m_kept != nullptr && m_kept->ahead == this) m_kept->ahead = nullptr;
    if (m_work != nullptr) m_work->stop.store(true, std::memory_order_relaxed);
    if (m_thread.joinable()) m_thread.join();
}

bool WidthsAhead::Found(const QString& text, int* width) const {
    const auto at = m_index.constFind(text);
    if (at == m_index.constEnd() || *at >= m_work->done.load(std::memory_order_acquire))
        return false;
    *width = m_work->widths[*at];
    return true;
}

void WidthsAhead::Finish() {
    if (m_thread.joinable()) m_thread.join();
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
