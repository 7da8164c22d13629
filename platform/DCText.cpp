// The device context's text: DrawText with its format flags, TextOut and the
// text measures.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <array>
#include <vector>

#include "platform/DC.h"
#include "platform/DC_qt.h"
#include "platform/FontMeasures_qt.h"
#include "platform/Text_qt.h"

namespace pf {

// ------------------------------------------------------------ text

namespace {

// One output line as drawn. StripPrefix makes it from a source line, Wrap may cut it into pieces,
// and DC::DrawText measures and paints the result.
struct TextLine {
    QString text;
    // Counts in text after the prefixes are gone, not in the caller's string; -1 means none.
    int underline = -1;  // index of the character to underline
};

// Removes the "&" prefixes of a line, noting the underlined character.
TextLine StripPrefix(const QString& s, bool noPrefix) {
    TextLine line;
    if (noPrefix) {
        line.text = s;
        return line;
    }
    // "&&" leaves one literal "&", a lone "&" at the end is dropped, and when several characters
    // are marked the last one wins.
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
            // The size before the append is the index the marked character is about to get: "Save
            // &As" gives "Save As" with underline 5.
            if (s[i] != QLatin1Char('&')) line.underline = static_cast<int>(line.text.size());
        } else if (s[i] == QLatin1Char('&')) {
            continue;
        }
        line.text += s[i];
    }
    return line;
}

// Breaks a line at spaces so each piece fits the width; a word wider than
// the width stands on a line of its own.
std::vector<TextLine> Wrap(const TextLine& line, const MeasuredFont& measured, int width) {
    // Greedy fill: with characters 10 wide and a width of 50, "abc def gh" becomes "abc", "def",
    // "gh", since "abc de" already takes 60.
    std::vector<TextLine> out;
    const QString& s = line.text;
    int start = 0;
    while (start < s.size()) {
        int lastBreak = -1;
        int i = start;
        int end = static_cast<int>(s.size());
        // Widths add up character by character (no kerning), so a long text
        // is measured once.
        int w = 0;
        for (; i < s.size(); ++i) {
            if (s[i] == QLatin1Char(' ')) lastBreak = i;
            w += measured.CharWidth(s[i]);
            // The first character of a piece is accepted whatever its width, so end always lands
            // past start and the outer loop advances.
            if (w > width && i > start) {
                if (s[i] == QLatin1Char(' ')) {
                    end = i;
                } else if (lastBreak > start) {
                    end = lastBreak;
                } else {
                    // One long word: it runs on to its end.
                    int j = i;
                    while (j < s.size() && s[j] != QLatin1Char(' ')) ++j;
                    end = j;
                }
                break;
            }
        }
        if (i >= s.size()) end = static_cast<int>(s.size());
        TextLine piece;
        piece.text = s.mid(start, end - start);
        // The mark goes to the piece that holds it, recounted from that piece's start; on a space
        // dropped at a break it is lost.
        if (line.underline >= start && line.underline < end)
            piece.underline = line.underline - start;
        out.push_back(piece);
        start = end;
        while (start < s.size() && s[start] == QLatin1Char(' ')) ++start;
    }
    // An empty line still takes up a line's height, so "a\n\nb" is three lines tall.
    if (out.empty()) out.push_back(TextLine{});
    return out;
}

}  // namespace

// Looks through a ring of eight entries shared by every context and makes the font only on a miss.
// The result is a copy, so it stays valid when its slot is reused.
DevFontKeep RecentDevFont(const std::shared_ptr<const FontImpl>& font, int32_t height) {
    static std::array<DevFontKeep, 8> recent;
    static size_t next = 0;
    // Slots not filled yet have no measures and are passed over. Fonts match by address, not by
    // their contents.
    for (const DevFontKeep& known : recent)
        if (known.measured && known.font == font && known.height == height) return known;
    DevFontKeep made;
    made.font = font;
    made.height = height;
    made.device = DeviceFont(*font, height);
    made.measured.emplace(made.device);
    recent[next] = made;
    // After the eighth slot the index returns to 0, so the ninth font made replaces the oldest,
    // however recently that one was used.
    next = (next + 1) % recent.size();
    return made;
}

// Returns the text's height in logical units, or 0 for an empty text or when no painter can be
// opened. With kCalcRect it only resizes rect and paints nothing.
int DC::DrawText(std::string_view text, Rect& rect, uint32_t format) {
    format &= 0xFFFF;
    if (text.empty()) return 0;
    DCImpl& d = *m_impl;
    // Measuring calls leave no record. The text is recorded raw, with its prefixes and tabs, next
    // to the logical rectangle.
    if (d.Recording() && (format & dt::kCalcRect) == 0) {
        d.Record(MetaOp::kDrawText,
                 {rect.left, rect.top, rect.right, rect.bottom, static_cast<int32_t>(format)},
                 std::string(text));
    }
    QString s = ToQString(text);
    const DevFontKeep& devFont = d.DevFontNow();
    const QFont& font = devFont.device;
    const MeasuredFont& measured = *devFont.measured;
    const FontMeasures& measures = measured.Measures();
    QRect dr = d.DevRect(rect.left, rect.top, rect.right, rect.bottom);
    bool single = (format & dt::kSingleLine) != 0;
    bool noPrefix = (format & dt::kNoPrefix) != 0;
    // A tab becomes eight spaces wherever it stands, not a move to the next tab stop; it is done
    // first so that measuring and wrapping count them.
    if ((format & dt::kExpandTabs) != 0) s.replace(QLatin1Char('\t'), QString(8, QLatin1Char(' ')));
    int lineH = measures.ascent + measures.descent;
    if ((format & dt::kCalcRect) != 0 && single && noPrefix && !s.contains(QLatin1Char('\r')) &&
        !s.contains(QLatin1Char('\n'))) {
        // One line that is its own text: measured as the lines below would
        // measure it, without making them (a label's fit, thousands at an
        // open).
        const int maxW = measured.TextWidth(s);
        Point corner = d.ToLog(dr.left() + maxW, dr.top() + lineH);
        Point origin = d.ToLog(dr.left(), dr.top());
        // The difference of two converted points keeps the axis direction, which LenToLogY drops.
        // With a y extent of 1 to -2, a 20 pixel line puts bottom 10 below top in value, while the
        // return is +10.
        rect.right = rect.left + (corner.x - origin.x);
        rect.bottom = rect.top + (corner.y - origin.y);
        return d.LenToLogY(lineH);
    }
    std::vector<TextLine> lines;
    if (single) {
        QString one = s;
        // "\r\n" turns into a single space here; a "\r" on its own just disappears.
        one.remove(QLatin1Char('\r'));
        one.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.push_back(StripPrefix(one, noPrefix));
    } else {
        QString all = s;
        all.remove(QLatin1Char('\r'));
        for (const QString& part : all.split(QLatin1Char('\n'))) {
            // Prefixes go before wrapping, so a "&" takes no width and each source line can have
            // its own underlined character.
            TextLine line = StripPrefix(part, noPrefix);
            if ((format & dt::kWordBreak) != 0) {
                // An empty rectangle wraps at width 1, which puts each word on its own line.
                for (auto& w : Wrap(line, measured, std::max(1, dr.width()))) lines.push_back(w);
            } else {
                lines.push_back(line);
            }
        }
    }
    int maxW = 0;
    for (auto& l : lines) maxW = std::max(maxW, measured.TextWidth(l.text));
    int total = lineH * static_cast<int>(lines.size());
    if ((format & dt::kCalcRect) != 0) {
        Point corner = d.ToLog(dr.left() + maxW, dr.top() + total);
        Point origin = d.ToLog(dr.left(), dr.top());
        // Word-broken text keeps the caller's right edge, unless a word too long to break needs
        // more room.
        if (single || (format & dt::kWordBreak) == 0 || maxW > dr.width())
            rect.right = rect.left + (corner.x - origin.x);
        rect.bottom = rect.top + (corner.y - origin.y);
        return d.LenToLogY(total);
    }
    // Must come before Painting, which never opens on a metafile and would turn the height into 0.
    if (d.Recording()) return d.LenToLogY(total);
    int y = dr.top();
    if (single && (format & dt::kVCenter) != 0)
        y = dr.top() + (dr.height() - lineH) / 2;
    else if (single && (format & dt::kBottom) != 0)
        y = dr.top() + dr.height() - lineH;
    Painting pt(d);
    if (!pt.Ok()) return 0;
    QPainter& p = pt.P();
    // A selected clip is already set on the painter, so the rectangle may only narrow it;
    // replacing it would let text out of that region.
    if ((format & dt::kNoClip) == 0)
        p.setClipRect(dr, d.st.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    p.setFont(font);
    p.setPen(ToQColor(d.st.textColor));
    for (auto& l : lines) {
        int w = measured.TextWidth(l.text);
        // Each line is aligned by its own width: 40 pixels centred in 100 start at 30. kCenter
        // wins over kRight.
        int x = dr.left();
        if ((format & dt::kCenter) != 0)
            x = dr.left() + (dr.width() - w) / 2;
        else if ((format & dt::kRight) != 0)
            x = dr.left() + dr.width() - w;
        if (d.st.bkMode == kOpaque) p.fillRect(QRect(x, y, w, lineH), ToQColor(d.st.bkColor));
        // QPainter places text by its baseline, hence the ascent added to the line's top.
        p.drawText(QPoint(x, y + measures.ascent), l.text);
        if (l.underline >= 0 && l.underline < l.text.size()) {
            const QFontMetrics fm(font);
            int ux = x + fm.horizontalAdvance(l.text.left(l.underline));
            int uw = fm.horizontalAdvance(l.text.mid(l.underline, 1));
            p.fillRect(QRect(ux, y + measures.ascent + 1, uw, std::max(1, measures.lineWidth)),
                       ToQColor(d.st.textColor));
        }
        y += lineH;
    }
    // The loop moved y down by total, so y - total is the first line's top again. The text box is
    // joined in because unclipped text can reach outside dr.
    pt.Touched(dr.united(QRect(dr.left(), y - total, maxW, total)));
    return d.LenToLogY(total);
}

bool DC::TextOut(int32_t x, int32_t y, std::string_view text) {
    DCImpl& d = *m_impl;
    // Checked before the empty test, so a recording keeps empty texts too.
    if (d.Recording()) {
        d.Record(MetaOp::kTextOut, {x, y}, std::string(text));
        return true;
    }
    if (text.empty()) return true;
    Painting pt(d);
    if (!pt.Ok()) return false;
    QString s = ToQString(text);
    const DevFontKeep& devFont = d.DevFontNow();
    const QFont& font = devFont.device;
    const FontMeasures& measures = devFont.measured->Measures();
    // The point is the top left corner of the text box, not the baseline. Prefixes, tabs and line
    // breaks get no treatment here.
    QPoint at = d.ToDev(x, y);
    QPainter& p = pt.P();
    int w = devFont.measured->TextWidth(s);
    int h = measures.ascent + measures.descent;
    if (d.st.bkMode == kOpaque) p.fillRect(QRect(at.x(), at.y(), w, h), ToQColor(d.st.bkColor));
    p.setFont(font);
    p.setPen(ToQColor(d.st.textColor));
    p.drawText(QPoint(at.x(), at.y() + measures.ascent), s);
    pt.Touched(QRect(at.x(), at.y(), w, h));
    return true;
}

Size DC::GetTextExtent(std::string_view text) const {
    const MeasuredFont& measured = m_impl->DevMeasured();
    const FontMeasures& measures = measured.Measures();
    // An empty text has no width but still reports a full line height.
    int w = text.empty() ? 0 : measured.TextWidth(ToQString(text));
    int h = measures.ascent + measures.descent;
    return Size{m_impl->LenToLogX(w), m_impl->LenToLogY(h)};
}

TextsMeasuredAhead::TextsMeasuredAhead(std::unique_ptr<WidthsAhead> ahead)
    : m_ahead(std::move(ahead)) {}

// Defined here because destroying the unique_ptr needs WidthsAhead as a complete type.
TextsMeasuredAhead::~TextsMeasuredAhead() = default;

void TextsMeasuredAhead::Finish() {
    if (m_ahead != nullptr) m_ahead->Finish();
}

// Null means that nothing was started, so a caller has to allow for it.
std::unique_ptr<TextsMeasuredAhead> DC::MeasureAhead(const std::vector<std::string>& texts) const {
    const DevFontKeep& devFont = m_impl->DevFontNow();
    // Made again as the context made its device font: an equal font of the
    // thread's own.
    QFont own = DeviceFont(*devFont.font, devFont.height);
    // A font still sharing its data with the base font is not separate enough to hand over, so
    // nothing is started.
    if (own.isCopyOf(devFont.font->base)) return nullptr;
    std::vector<QString> measured;
    measured.reserve(texts.size());
    // The texts are converted into strings of their own before the start, so the work does not
    // depend on the caller's vector.
    for (const std::string& text : texts) measured.push_back(ToQString(text));
    std::unique_ptr<WidthsAhead> ahead =
        WidthsAhead::Start(*devFont.measured, std::move(own), std::move(measured));
    if (ahead == nullptr) return nullptr;
    return std::make_unique<TextsMeasuredAhead>(std::move(ahead));
}

bool DC::GetTextMetrics(TextMetrics& tm) const {
    const DCImpl& d = *m_impl;
    const DevFontKeep& devFont = d.DevFontNow();
    const FontMeasures& fm = devFont.measured->Measures();
    tm.ascent = d.LenToLogY(fm.ascent);
    tm.descent = d.LenToLogY(fm.descent);
    // Converted from the sum, so it can differ from ascent plus descent: at two pixels a unit, 13
    // and 3 round to 7 and 2, but 16 gives 8.
    tm.height = d.LenToLogY(fm.ascent + fm.descent);
    const int cell = fm.ascent + fm.descent;
    // The part of the cell beyond the font's pixel size: a cell of 16 with a size of 13 leaves 3
    // pixels, converted afterwards.
    tm.internalLeading = d.LenToLogY(std::max(0, cell - devFont.device.pixelSize()));
    tm.externalLeading = d.LenToLogY(std::max(0, fm.leading));
    tm.aveCharWidth = d.LenToLogX(fm.averageCharWidth);
    tm.maxCharWidth = d.LenToLogX(fm.maxWidth);
    // With no font selected the measures come from the system font, and the weight is given as
    // 400.
    tm.weight = d.st.font ? d.st.font->record.weight : 400;
    return true;
}

}  // namespace pf
