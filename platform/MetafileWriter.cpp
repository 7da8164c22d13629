/*
 * Turns a recorded list of drawing calls into a Windows metafile, and such a metafile into the
 * bytes of an enhanced one. The calls pass in order through a converter that follows the pen,
 * brush, font and saved states, because records name objects by slot number alone. The enhanced
 * conversion walks the finished records, hands out slots by the same lowest-free rule and widens
 * the reversed 16-bit parameters to 32-bit values in call order. Sizes, offsets and totals that
 * are not known while writing are reserved as zeros and patched afterwards. The placeable header
 * and the writing in pieces stand apart from this path.
 */
#include "platform/MetafileWriter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/Font.h"
#include "platform/Text.h"

namespace pf::metawrite {
namespace {

// Values beyond the signed 16-bit range stick at its ends instead of wrapping: 40000 becomes
// 32767, where a plain cast would give -25536 and throw the point to the other side of the
// picture.
int16_t Clamp16(int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

MetaFileRecord Record(uint16_t function) {
    MetaFileRecord r;
    r.function = function;
    return r;
}

// Appends one signed parameter, low byte first, after clamping it. Halves of colours and raster
// operations go through PutRaw16 instead, since a half such as 0xFFFF would be clamped here to
// 0x7FFF.
void Put16(MetaFileRecord& r, int32_t v) {
    const auto u = static_cast<uint16_t>(Clamp16(v));
    r.params.push_back(static_cast<uint8_t>(u));
    r.params.push_back(static_cast<uint8_t>(u >> 8));
}

void PutRaw16(MetaFileRecord& r, uint16_t u) {
    r.params.push_back(static_cast<uint8_t>(u));
    r.params.push_back(static_cast<uint8_t>(u >> 8));
}

// The low word goes first, which is the order MetaFileRecord::DWord reads back.
void Put32(MetaFileRecord& r, uint32_t v) {
    PutRaw16(r, static_cast<uint16_t>(v));
    PutRaw16(r, static_cast<uint16_t>(v >> 16));
}

// Several 16-bit parameters in the order the record stores them: the
// reverse of the call's (y before x, bottom before top).
MetaFileRecord Reversed(uint16_t function, std::initializer_list<int32_t> callOrder) {
    MetaFileRecord r = Record(function);
    std::vector<int32_t> v(callOrder);
    for (auto it = v.rbegin(); it != v.rend(); ++it) Put16(r, *it);
    return r;
}

// The point count comes first and the points follow in x, y order, not reversed as in the other
// drawing records. The limit of 16000 keeps the count well inside what Put16 can store, further
// points are dropped, and so is an odd value left at the end.
MetaFileRecord Points(uint16_t function, const std::vector<int32_t>& xy) {
    MetaFileRecord r = Record(function);
    const size_t count = std::min<size_t>(xy.size() / 2, 16000);
    Put16(r, static_cast<int32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        Put16(r, xy[2 * i]);
        Put16(r, xy[2 * i + 1]);
    }
    return r;
}

// Stores the byte count, the bytes, a zero when the count is odd, then y and x. The padding keeps
// y on a word boundary: "abc" fills word 0 with 3 and words 1 and 2 with the letters and the zero,
// so y is word 3 and x word 4. EnhancedBytes finds them by the same sum. Text past 8000 bytes is
// cut.
MetaFileRecord Text(int32_t x, int32_t y, const std::string& text) {
    MetaFileRecord r = Record(metarec::kTextOut);
    const std::string t = text.substr(0, 8000);
    Put16(r, static_cast<int32_t>(t.size()));
    for (char c : t) r.params.push_back(static_cast<uint8_t>(c));
    if (t.size() % 2 != 0) r.params.push_back(0);
    Put16(r, y);
    Put16(r, x);
    return r;
}

// The defaults describe the same solid white brush that the converter's constructor creates, so a
// fill before the first brush selection agrees with the selected object.
struct BrushSpec {
    int32_t kind = 0;
    ColorRef color = 0xFFFFFF;
    int32_t hatch = 0;
};

// Turns the recorder's calls into records, keeping the object table: each
// selection makes its object in the lowest free slot and selects it; an
// object goes (a deletion record) once neither the current state nor a
// saved one holds it.
class Converter {
public:
    // The measuring context is a one-by-one image because it is asked for text sizes and not drawn
    // on. The default pen takes slot 0 and the default brush slot 1, so even an empty list of
    // calls gives four records and a table of two objects.
    Converter() : m_measure(DC::CreateImage(1, 1)) {
        // The context's defaults, as objects of the picture: a black pen and
        // a white brush.
        m_state.pen = Add(metabuild::CreatePen(ps::kSolid, 0, 0));
        m_out.push_back(Select(m_state.pen));
        m_state.brush = Add(metabuild::CreateBrush(0, 0xFFFFFF, 0));
        m_out.push_back(Select(m_state.brush));
    }

    void Convert(const MetaRecord& in) {
        const std::vector<int32_t>& a = in.args;
        // Arguments missing from a short list read as 0, so the cases below can index without
        // checking the length.
        auto arg = [&](size_t i) { return i < a.size() ? a[i] : 0; };
        switch (in.op) {
            case MetaOp::kSelectPen:
                // The new pen is created while the old one is still held, so it gets another slot.
                // With pen 0 and brush 1 the new pen becomes 2, is selected, and 0 is deleted; the
                // pen after that takes slot 0 again.
                Replace(m_state.pen,
                        Add(metabuild::CreatePen(arg(0), arg(1), static_cast<ColorRef>(arg(2)))));
                break;
            case MetaOp::kSelectBrush:
                // The description is kept beside the slot because kPatBlt and kPaintRgn fill with
                // the current brush and need its kind and colour, which a slot number does not
                // give.
                m_state.brushSpec = SpecOf(a, 0);
                Replace(m_state.brush, Add(BrushRecord(m_state.brushSpec)));
                break;
            case MetaOp::kSelectFont: {
                LogFont lf;
                // Font data that cannot be read leaves the former font in force, both in the
                // records and for measuring.
                if (!lf.FromBytes(in.data.data(), in.data.size())) break;
                m_state.font = lf;
                m_state.hasFont = true;
                Replace(m_state.fontSlot, Add(FontRecord(lf)));
                break;
            }
            case MetaOp::kSetTextColor:
            case MetaOp::kSetBkColor: {
                MetaFileRecord r = Record(in.op == MetaOp::kSetTextColor ? metarec::kSetTextColor
                                                                         : metarec::kSetBkColor);
                // The top byte is cleared so that only the three colour bytes reach the record.
                Put32(r, static_cast<uint32_t>(arg(0)) & 0xFFFFFF);
                m_out.push_back(r);
                break;
            }
            case MetaOp::kSetBkMode:
                m_out.push_back(Reversed(metarec::kSetBkMode, {arg(0)}));
                break;
            case MetaOp::kSetRop2:
                m_out.push_back(Reversed(metarec::kSetRop2, {arg(0)}));
                break;
            case MetaOp::kSetMapMode:
                m_out.push_back(Reversed(metarec::kSetMapMode, {arg(0)}));
                break;
            case MetaOp::kSetWindowOrg:
                m_out.push_back(Reversed(metarec::kSetWindowOrg, {arg(0), arg(1)}));
                break;
            case MetaOp::kSetWindowExt:
                m_out.push_back(Reversed(metarec::kSetWindowExt, {arg(0), arg(1)}));
                break;
            case MetaOp::kSetViewportOrg:
                m_out.push_back(Reversed(metarec::kSetViewportOrg, {arg(0), arg(1)}));
                break;
            case MetaOp::kSetViewportExt:
                m_out.push_back(Reversed(metarec::kSetViewportExt, {arg(0), arg(1)}));
                break;
            case MetaOp::kSaveDC:
                m_out.push_back(Record(metarec::kSaveDC));
                // The copy keeps the slots of the saved pen, brush and font held, so they are not
                // deleted while a later restore can still bring them back.
                m_saved.push_back(m_state);
                break;
            case MetaOp::kRestoreDC: {
                // A negative level counts back from the last save, a positive
                // one names a save; a level with no save fails on the
                // screen too and is left out.
                const int32_t level = arg(0);
                const auto depth = static_cast<int64_t>(m_saved.size());
                // The index of the saved state to return to. With three saves, level -1 gives 2,
                // the last one, and level 1 gives 0, the first, which is then written as 0 - 3 =
                // -3.
                const int64_t keep = level < 0 ? depth + level : static_cast<int64_t>(level) - 1;
                if (level == 0 || keep < 0 || keep >= depth) break;
                // Written relative to the current state (-1 the last save),
                // whatever the call gave: the enhanced form allows nothing
                // else, and readers of the Windows form take it best too.
                m_out.push_back(
                    Reversed(metarec::kRestoreDC, {static_cast<int32_t>(keep - depth)}));
                m_state = m_saved[static_cast<size_t>(keep)];
                // Restoring a save also drops the ones made after it. The deletions follow the
                // restore record, because until it is played the objects being dropped may still
                // be selected.
                m_saved.resize(static_cast<size_t>(keep));
                FreeUnused();
                break;
            }
            case MetaOp::kMoveTo:
                m_out.push_back(Reversed(metarec::kMoveTo, {arg(0), arg(1)}));
                break;
            case MetaOp::kLineTo:
                m_out.push_back(Reversed(metarec::kLineTo, {arg(0), arg(1)}));
                break;
            case MetaOp::kPolyline:
                OpenLine(a);
                break;
            case MetaOp::kPolygon:
                m_out.push_back(Points(metarec::kPolygon, a));
                break;
            case MetaOp::kRectangle:
                m_out.push_back(Reversed(metarec::kRectangle, {arg(0), arg(1), arg(2), arg(3)}));
                break;
            case MetaOp::kEllipse:
                m_out.push_back(Reversed(metarec::kEllipse, {arg(0), arg(1), arg(2), arg(3)}));
                break;
            case MetaOp::kArc:
            case MetaOp::kPie:
                m_out.push_back(
                    Reversed(in.op == MetaOp::kArc ? metarec::kArc : metarec::kPie,
                             {arg(0), arg(1), arg(2), arg(3), arg(4), arg(5), arg(6), arg(7)}));
                break;
            case MetaOp::kFillRect:
                // The rectangle takes the first four arguments and the brush description the three
                // after it.
                FillRects(SpecOf(a, 4), {Rect{arg(0), arg(1), arg(2), arg(3)}});
                break;
            case MetaOp::kFrameRect: {
                const Rect r{arg(0), arg(1), arg(2), arg(3)};
                FillRects(SpecOf(a, 4), FrameOf(r, 1, 1));
                break;
            }
            case MetaOp::kPatBlt: {
                // The third and fourth arguments are a width and a height and are turned into
                // right and bottom edges here.
                const Rect r{arg(0), arg(1), arg(0) + arg(2), arg(1) + arg(3)};
                FillRects(m_state.brushSpec, {r});
                break;
            }
            case MetaOp::kFillRgn:
                // For the region calls the brush description comes first and the rectangles follow
                // it: from argument 3 here, and from argument 5 for kFrameRgn, whose arguments 3
                // and 4 are the frame's width and height.
                FillRects(SpecOf(a, 0), RectsFrom(a, 3));
                break;
            case MetaOp::kPaintRgn:
                FillRects(m_state.brushSpec, RectsFrom(a, 0));
                break;
            case MetaOp::kFrameRgn: {
                std::vector<Rect> strips;
                for (const Rect& r : RectsFrom(a, 5))
                    for (const Rect& s : FrameOf(r, arg(3), arg(4))) strips.push_back(s);
                FillRects(SpecOf(a, 0), strips);
                break;
            }
            case MetaOp::kIntersectClipRect:
                m_out.push_back(
                    Reversed(metarec::kIntersectClipRect, {arg(0), arg(1), arg(2), arg(3)}));
                break;
            case MetaOp::kExcludeClipRect:
                m_out.push_back(
                    Reversed(metarec::kExcludeClipRect, {arg(0), arg(1), arg(2), arg(3)}));
                break;
            case MetaOp::kTextOut:
                m_out.push_back(Text(arg(0), arg(1), in.text));
                break;
            case MetaOp::kDrawText:
                DrawText(Rect{arg(0), arg(1), arg(2), arg(3)}, static_cast<uint32_t>(arg(4)),
                         in.text);
                break;
            case MetaOp::kStretchDIBits: {
                // The fixed part is 22 bytes: the raster operation in two words, a zero word, the
                // source height, width, y and x, then the destination height, width, y and x. The
                // bitmap follows at byte 22, where EnhancedBytes looks for it, so the two must
                // change together.
                MetaFileRecord r = Record(metarec::kStretchDib);
                Put32(r, static_cast<uint32_t>(arg(8)));
                for (int32_t v :
                     {0, arg(7), arg(6), arg(5), arg(4), arg(3), arg(2), arg(1), arg(0)})
                    Put16(r, v);
                r.params.insert(r.params.end(), in.data.begin(), in.data.end());
                m_out.push_back(r);
                break;
            }
            case MetaOp::kSetPixel: {
                // The colour comes before the position here, so y is word 2 and x word 3.
                MetaFileRecord r = Record(metarec::kSetPixel);
                Put32(r, static_cast<uint32_t>(arg(2)) & 0xFFFFFF);
                Put16(r, arg(1));
                Put16(r, arg(0));
                m_out.push_back(r);
                break;
            }
            case MetaOp::kInvertRect:
            case MetaOp::kInvertRgn:
            case MetaOp::kSelectClipRgn:
                break;  // device clipping and inversions have no place in a picture
        }
    }

    // Called last, since it moves the records out. The slot list does not shrink when objects are
    // deleted, so its size is the largest table the picture needs at one time, which is what a
    // player must allocate.
    std::unique_ptr<WindowsMetafile> Finish() {
        return std::make_unique<WindowsMetafile>(std::move(m_out),
                                                 static_cast<uint16_t>(m_slots.size()));
    }

private:
    // What a save keeps and a restore brings back. A slot of -1 means no object of that kind has
    // been made yet, which for the font lasts until the first font selection.
    struct State {
        int pen = -1;
        int brush = -1;
        int fontSlot = -1;
        BrushSpec brushSpec;
        LogFont font;
        bool hasFont = false;
    };

    // Reads kind, colour and hatch from three arguments in a row. When fewer than three are left,
    // the solid white default is returned.
    static BrushSpec SpecOf(const std::vector<int32_t>& a, size_t at) {
        BrushSpec s;
        if (a.size() >= at + 3) {
            s.kind = a[at];
            s.color = static_cast<ColorRef>(a[at + 1]) & 0xFFFFFF;
            s.hatch = a[at + 2];
        }
        return s;
    }

    static MetaFileRecord BrushRecord(const BrushSpec& s) {
        // A pattern brush is written as its colour: the picture keeps the
        // fill, not the dots.
        const int style = s.kind == Brush::kHollow ? 1 : s.kind == Brush::kHatched ? 2 : 0;
        return metabuild::CreateBrush(style, s.color, s.hatch);
    }

    // Writes 50 bytes: five words of sizes, angles and weight, eight single bytes, and a face name
    // of 32 bytes whose last is zero. EnhancedBytes picks the parts out at bytes 0, 10 and 18, so
    // this order is fixed.
    static MetaFileRecord FontRecord(const LogFont& lf) {
        MetaFileRecord r = Record(metarec::kCreateFontIndirect);
        for (int32_t v : {lf.height, lf.width, lf.escapement, lf.orientation, lf.weight})
            Put16(r, v);
        for (uint8_t b : {lf.italic, lf.underline, lf.strikeOut, lf.charSet, lf.outPrecision,
                          lf.clipPrecision, lf.quality, lf.pitchAndFamily})
            r.params.push_back(b);
        for (size_t i = 0; i < 32; ++i)
            r.params.push_back(i < 31 ? static_cast<uint8_t>(lf.faceName[i]) : 0);
        return r;
    }

    // Takes four values for each rectangle and ignores a remainder of fewer than four. Eleven
    // values read from index 3 give two rectangles, at 3 to 6 and 7 to 10.
    static std::vector<Rect> RectsFrom(const std::vector<int32_t>& a, size_t at) {
        std::vector<Rect> rects;
        for (size_t i = at; i + 3 < a.size(); i += 4)
            rects.push_back(Rect{a[i], a[i + 1], a[i + 2], a[i + 3]});
        return rects;
    }

    // Splits a frame into four strips that do not overlap: top and bottom over the full width, the
    // sides between them. For {0, 0, 10, 8} and a thickness of 1, the left side is {0, 1, 1, 7}. A
    // thickness below 1 counts as 1, and a rectangle with no room for an inside is returned whole.
    static std::vector<Rect> FrameOf(const Rect& r, int32_t w, int32_t h) {
        w = std::max(1, w);
        h = std::max(1, h);
        if (r.right - r.left <= 2 * w || r.bottom - r.top <= 2 * h) return {r};
        return {Rect{r.left, r.top, r.right, r.top + h},
                Rect{r.left, r.bottom - h, r.right, r.bottom},
                Rect{r.left, r.top + h, r.left + w, r.bottom - h},
                Rect{r.right - w, r.top + h, r.right, r.bottom - h}};
    }

    MetaFileRecord Select(int slot) { return Reversed(metarec::kSelectObject, {slot}); }

    // An open line as a move to its first point and a line to each further
    // one. The format's polyline record draws the same, but readers that
    // turn it into a shape of their own fill that shape (libwmf's SVG output
    // gives a polyline no "fill:none", so a bent link became a filled
    // wedge); single line records are never filled.
    void OpenLine(const std::vector<int32_t>& xy) {
        const size_t count = std::min<size_t>(xy.size() / 2, 16000);
        // A single point has no line to draw, and the test also protects the reading of the first
        // pair below.
        if (count < 2) return;
        m_out.push_back(Reversed(metarec::kMoveTo, {xy[0], xy[1]}));
        for (size_t i = 1; i < count; ++i)
            m_out.push_back(Reversed(metarec::kLineTo, {xy[2 * i], xy[2 * i + 1]}));
    }

    // Creating records carry no slot number: the player puts the object into its lowest free slot.
    // This search has to make the same choice, and the creating and deleting records must go out
    // in the order in which the slots are marked, or later selections would name the wrong object.
    int Add(const MetaFileRecord& create) {
        int slot = 0;
        while (slot < static_cast<int>(m_slots.size()) && m_slots[static_cast<size_t>(slot)])
            ++slot;
        if (slot == static_cast<int>(m_slots.size())) m_slots.push_back(false);
        m_slots[static_cast<size_t>(slot)] = true;
        m_out.push_back(create);
        return slot;
    }

    // The order matters: the state gets the new slot first so that the old one no longer counts as
    // held, and the selection is written before the deletion so that the object deleted is no
    // longer the selected one.
    void Replace(int& current, int slot) {
        current = slot;
        m_out.push_back(Select(slot));
        FreeUnused();
    }

    // A slot can be held by a saved state alone, for example after a save followed by the
    // selection of another pen.
    bool Held(int slot) const {
        auto holds = [slot](const State& s) {
            return s.pen == slot || s.brush == slot || s.fontSlot == slot;
        };
        if (holds(m_state)) return true;
        return std::any_of(m_saved.begin(), m_saved.end(), holds);
    }

    // A deleted slot stays in the list as free, so the numbers of the others do not move and the
    // next creation can take it.
    void FreeUnused() {
        for (size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i] && !Held(static_cast<int>(i))) {
                m_out.push_back(Reversed(metarec::kDeleteObject, {static_cast<int32_t>(i)}));
                m_slots[i] = false;
            }
        }
    }

    // Rectangles filled with a brush of their own and no outline; the pen
    // and brush before are selected again afterwards.
    void FillRects(const BrushSpec& spec, const std::vector<Rect>& rects) {
        // A hollow brush without an outline would leave no mark, so no records are written for it.
        if (rects.empty() || spec.kind == Brush::kHollow) return;
        const State before = m_state;
        // The objects before stay while the fill's own are selected.
        m_saved.push_back(before);
        // The current brush description is left as it was: spec may refer to that very member, and
        // later calls still need the brush the caller selected. With pen 0 and brush 1 in use, the
        // fill gets brush 2 and null pen 3, and both are deleted once 1 and 0 are selected again.
        Replace(m_state.brush, Add(BrushRecord(spec)));
        Replace(m_state.pen, Add(metabuild::CreatePen(ps::kNull, 0, 0)));
        for (const Rect& r : rects)
            m_out.push_back(Reversed(metarec::kRectangle, {r.left, r.top, r.right, r.bottom}));
        m_saved.pop_back();
        m_state.brush = before.brush;
        m_state.pen = before.pen;
        m_out.push_back(Select(m_state.brush));
        m_out.push_back(Select(m_state.pen));
        FreeUnused();
    }

    // The formatted text as the lines the context would draw, each its own
    // text record at its place in the rectangle.
    void DrawText(const Rect& rect, uint32_t format, const std::string& text) {
        std::unique_ptr<Font> font;
        if (m_state.hasFont) {
            font = std::make_unique<Font>(m_state.font);
            m_measure->SelectFont(font.get());
        }
        // Drops the prefix mark and keeps the character after it, so a doubled mark gives one and
        // a mark at the end vanishes: "Save && E&xit&" becomes "Save & Exit".
        auto strip = [&](const std::string& s) {
            if ((format & dt::kNoPrefix) != 0) return s;
            std::string out;
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] == '&' && i + 1 < s.size())
                    ++i;
                else if (s[i] == '&')
                    continue;
                out.push_back(s[i]);
            }
            return out;
        };
        std::vector<std::string> lines;
        std::string all = text;
        if ((format & dt::kExpandTabs) != 0) {
            std::string expanded;
            // A tab becomes eight spaces wherever it stands; the text is not aligned to tab stops.
            for (char c : all) expanded += c == '\t' ? std::string(8, ' ') : std::string(1, c);
            all = expanded;
        }
        if ((format & dt::kSingleLine) != 0) {
            std::string one;
            // Line ends are folded into the one line: "a\r\nb" becomes "a b".
            for (char c : all)
                if (c != '\r') one.push_back(c == '\n' ? ' ' : c);
            lines.push_back(strip(one));
        } else {
            size_t start = 0;
            // The comparison includes the end of the text, so a final line break gives one more
            // empty line and an empty text gives one empty line. Setting start to end + 1
            // afterwards ends the loop.
            while (start <= all.size()) {
                size_t end = all.find('\n', start);
                if (end == std::string::npos) end = all.size();
                std::string line = all.substr(start, end - start);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                line = strip(line);
                if ((format & dt::kWordBreak) != 0) {
                    Wrap(line, rect.right - rect.left, lines);
                } else {
                    lines.push_back(line);
                }
                start = end + 1;
            }
        }
        TextMetrics tm;
        m_measure->GetTextMetrics(tm);
        // At least 1, so that the lines still move down if the metrics give no height.
        const int32_t lineHeight = std::max(1, tm.height);
        const int32_t total = lineHeight * static_cast<int32_t>(lines.size());
        int32_t y = rect.top;
        if ((format & dt::kSingleLine) != 0) {
            if ((format & dt::kVCenter) != 0) y = rect.top + (rect.bottom - rect.top - total) / 2;
            if ((format & dt::kBottom) != 0) y = rect.bottom - total;
        }
        for (const std::string& line : lines) {
            // An empty line writes no record but still moves y down by a line.
            if (!line.empty()) {
                const int32_t width = m_measure->GetTextExtent(line).cx;
                int32_t x = rect.left;
                if ((format & dt::kCenter) != 0)
                    x = rect.left + (rect.right - rect.left - width) / 2;
                if ((format & dt::kRight) != 0) x = rect.right - width;
                m_out.push_back(Text(x, y, line));
            }
            y += lineHeight;
        }
    }

    // Breaks one line at spaces so that each part fits the width, measuring a part again with
    // every character added. An empty line is passed on as it is, because it still takes up height
    // in DrawText.
    void Wrap(const std::string& line, int32_t width, std::vector<std::string>& lines) {
        size_t start = 0;
        if (line.empty()) {
            lines.push_back(line);
            return;
        }
        while (start < line.size()) {
            size_t end = start;
            size_t lastBreak = std::string::npos;
            while (end < line.size()) {
                // The space is noted before the width is tested, so a space that itself crosses
                // the edge still counts as a break. With characters one unit wide and a width of
                // 9, "hello big world" stops at the space at index 9 and gives "hello big" and
                // "world".
                if (line[end] == ' ') lastBreak = end;
                if (m_measure->GetTextExtent(line.substr(start, end + 1 - start)).cx > width) break;
                ++end;
            }
            if (end < line.size()) {
                if (lastBreak != std::string::npos && lastBreak > start) {
                    end = lastBreak;
                } else {
                    // One long word runs on to its end.
                    while (end < line.size() && line[end] != ' ') ++end;
                }
            }
            lines.push_back(line.substr(start, end - start));
            // The spaces at the break belong to neither line, so the next one begins with a word.
            start = end;
            while (start < line.size() && line[start] == ' ') ++start;
        }
    }

    std::unique_ptr<DC> m_measure;
    // In playing order; the slot numbers in the records make sense in this order alone.
    std::vector<MetaFileRecord> m_out;
    // True where the slot is taken.
    std::vector<bool> m_slots;
    State m_state;
    // The saves in force, innermost last. FillRects adds one of its own for a while to keep
    // objects held.
    std::vector<State> m_saved;
};

// ------------------------------------------------------------ enhanced

class EmfOut {
public:
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U16(uint16_t v) {
        m_bytes.push_back(static_cast<uint8_t>(v));
        m_bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    size_t Size() const { return m_bytes.size(); }
    // Starts a record; End writes its size and pads it to four bytes.
    size_t Begin(uint32_t type) {
        const size_t at = m_bytes.size();
        U32(type);
        U32(0);
        ++m_records;
        return at;
    }
    // The padding comes before the size is taken, so the size includes it. Because every record
    // ends on a multiple of four, the next one starts on one.
    void End(size_t at) {
        while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
        PutAt(at + 4, static_cast<uint32_t>(m_bytes.size() - at));
    }
    // Overwrites four bytes that are already there; it does not make the buffer longer.
    void PutAt(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            m_bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
    }
    void Raw(const uint8_t* data, size_t size) { m_bytes.insert(m_bytes.end(), data, data + size); }
    std::vector<uint8_t>& Bytes() { return m_bytes; }
    uint32_t Records() const { return m_records; }

private:
    std::vector<uint8_t> m_bytes;
    uint32_t m_records = 0;
};

// The size of a packed DIB's header and colour table.
size_t DibHeaderSize(const uint8_t* dib, size_t size) {
    // Data too short for the header fields read below counts as header altogether, which leaves no
    // pixel bytes.
    if (size < 40) return size;
    const uint32_t headerSize = GetU32(dib);
    const uint16_t bits = GetU16(dib + 14);
    uint32_t colors = GetU32(dib + 32);
    // A colour count of 0 stands for the full table at up to 8 bits a pixel: 8 bits give 256
    // entries, so 40 + 256 * 4 = 1064 bytes. Deeper images have no table unless a count is given.
    // The result is capped at the size, so the caller can subtract it.
    if (colors == 0 && bits <= 8) colors = 1u << bits;
    const size_t total = static_cast<size_t>(headerSize) + static_cast<size_t>(colors) * 4;
    return std::min(total, size);
}

}  // namespace

// A converter serves one picture, so each call starts again with an empty table and the default
// pen and brush.
std::unique_ptr<WindowsMetafile> ToWindowsMetafile(const std::vector<MetaRecord>& records) {
    Converter converter;
    for (const MetaRecord& r : records) converter.Convert(r);
    return converter.Finish();
}

PlaceableHeader MakePlaceableHeader(const Rect& area, uint16_t unitsPerInch) {
    PlaceableHeader h;
    h.left = Clamp16(area.left);
    h.top = Clamp16(area.top);
    h.right = Clamp16(area.right);
    h.bottom = Clamp16(area.bottom);
    h.unitsPerInch = unitsPerInch;
    // Computed last because it covers the fields set above; a later change to one of them needs a
    // new checksum.
    h.checksum = h.ComputeChecksum();
    return h;
}

// The sizes add up to the total. A total equal to one full piece gives that piece alone, with no
// empty one after it, while a total of 0 gives a single piece of 0.
std::vector<size_t> PieceSizes(size_t total) {
    std::vector<size_t> pieces;
    while (total > kPieceBytes) {
        pieces.push_back(kPieceBytes);
        total -= kPieceBytes;
    }
    pieces.push_back(total);
    return pieces;
}

bool WriteFileInPieces(const std::string& path, const std::vector<uint8_t>& bytes) {
    BinaryFile file;
    if (!file.Open(path, BinaryFile::Mode::WriteReplace)) return false;
    size_t at = 0;
    for (size_t piece : PieceSizes(bytes.size())) {
        // A piece written short counts as a failure and ends the writing at once. The empty piece
        // that an empty buffer yields is skipped.
        if (piece > 0 && file.Write(bytes.data() + at, piece) != piece) return false;
        at += piece;
    }
    file.Close();
    return true;
}

std::vector<uint8_t> EnhancedBytes(const WindowsMetafile& metafile, const Rect& frame,
                                   const std::string& application, const std::string& picture) {
    EmfOut o;
    // The header; its totals are filled in at the end.
    const size_t header = o.Begin(emr::kHeader);
    for (int32_t v : {frame.left, frame.top, frame.right, frame.bottom}) o.I32(v);  // bounds
    // Turns 96-dpi pixels into hundredths of a millimetre: 96 pixels are one inch, 2540. The
    // product is made in 64 bits because it would pass the 32-bit range from about 845,000 pixels
    // on. Fractions are cut off, so 50 becomes 1322.
    auto hundredths = [](int32_t v) {
        return static_cast<int32_t>(static_cast<int64_t>(v) * 2540 / 96);
    };
    for (int32_t v : {frame.left, frame.top, frame.right, frame.bottom}) o.I32(hundredths(v));
    o.U32(emr::kSignature);
    o.U32(0x10000);  // version
    // Remembers where the totals begin: the byte count at this offset, the record count 4 bytes on
    // and the handle count 8 bytes on. They are known once the end record has been written.
    const size_t totals = o.Size();
    o.U32(0);  // bytes
    o.U32(0);  // records
    o.U16(0);  // handles
    o.U16(0);
    // The two names are each closed by a zero and a further zero ends the whole, and all of these
    // count in the length: "App" and "Pic" give 9. The step through unsigned char keeps bytes
    // above 127 from being sign-extended into wrong characters.
    std::u16string description;
    for (char c : application) description.push_back(static_cast<unsigned char>(c));
    description.push_back(0);
    for (char c : picture) description.push_back(static_cast<unsigned char>(c));
    description.push_back(0);
    description.push_back(0);
    o.U32(static_cast<uint32_t>(description.size()));
    const size_t descriptionOffset = o.Size();
    o.U32(0);
    o.U32(0);     // palette entries
    o.I32(1024);  // the reference device: a 96-dpi screen
    o.I32(768);
    // The screen's size in millimetres, matching its pixels at 96 dpi: 1024 / 96 * 25.4 is about
    // 271. The same size follows in micrometres at the end of the header.
    o.I32(271);
    o.I32(203);
    o.U32(0);  // pixel format
    o.U32(0);
    o.U32(0);  // no OpenGL
    o.I32(271000);
    o.I32(203000);
    // The offset counts from the start of the record. The fixed fields take 108 bytes, so the
    // description begins there.
    o.PutAt(descriptionOffset, static_cast<uint32_t>(o.Size() - header));
    for (char16_t c : description) o.U16(static_cast<uint16_t>(c));
    o.End(header);

    // Handles: the Windows slot n is enhanced handle n + 1 (0 is the
    // picture's own); the slots are taken as the Windows player takes them.
    std::vector<bool> slots;
    uint32_t handles = 1;
    int32_t saveDepth = 0;
    auto w = [](const MetaFileRecord& r, size_t n) { return static_cast<int32_t>(r.Word(n)); };
    // Must pick the slot that Converter::Add picked, since the selections carry Windows slot
    // numbers. The handle count is the highest handle plus one, as handle 0 is counted too: slot 0
    // gives handle 1 and a count of 2.
    auto newSlot = [&] {
        size_t slot = 0;
        while (slot < slots.size() && slots[slot]) ++slot;
        if (slot == slots.size()) slots.push_back(false);
        slots[slot] = true;
        handles = std::max(handles, static_cast<uint32_t>(slot) + 2);
        return static_cast<uint32_t>(slot) + 1;
    };
    for (const MetaFileRecord& r : metafile.Records()) {
        // Writes a record made of 32-bit values only. The callers pass them in call order, so
        // words that the Windows record stores reversed are read from the last to the first.
        auto simple = [&](uint32_t type, std::initializer_list<int32_t> values) {
            const size_t at = o.Begin(type);
            for (int32_t v : values) o.I32(v);
            o.End(at);
        };
        switch (r.function) {
            case metarec::kSaveDC:
                simple(33, {});
                ++saveDepth;
                break;
            case metarec::kRestoreDC: {
                // The enhanced record counts back from the current state and
                // must be negative; a Windows record naming a save by its
                // number is turned into that count.
                const int32_t level = w(r, 0);
                // With three saves, level 1 becomes 1 - 1 - 3 = -3 and the depth drops to 0. Level
                // 0 gives one more than the depth and is left out by the test below, like any
                // level that reaches past the saves.
                const int32_t relative = level < 0 ? level : level - 1 - saveDepth;
                if (relative >= 0 || -relative > saveDepth) break;
                simple(34, {relative});
                saveDepth += relative;
                break;
            }
            case metarec::kSetBkMode:
                simple(18, {w(r, 0)});
                break;
            case metarec::kSetMapMode:
                simple(17, {w(r, 0)});
                break;
            case metarec::kSetRop2:
                simple(20, {w(r, 0)});
                break;
            case metarec::kSetTextColor:
                // A colour is read as one 32-bit value with its low word first, not as two
                // reversed parameters.
                simple(24, {static_cast<int32_t>(r.DWord(0))});
                break;
            case metarec::kSetBkColor:
                simple(25, {static_cast<int32_t>(r.DWord(0))});
                break;
            case metarec::kSetWindowExt:
                simple(9, {w(r, 1), w(r, 0)});
                break;
            case metarec::kSetWindowOrg:
                simple(10, {w(r, 1), w(r, 0)});
                break;
            case metarec::kSetViewportExt:
                simple(11, {w(r, 1), w(r, 0)});
                break;
            case metarec::kSetViewportOrg:
                simple(12, {w(r, 1), w(r, 0)});
                break;
            case metarec::kMoveTo:
                simple(27, {w(r, 1), w(r, 0)});
                break;
            case metarec::kLineTo:
                simple(54, {w(r, 1), w(r, 0)});
                break;
            case metarec::kRectangle:
                simple(43, {w(r, 3), w(r, 2), w(r, 1), w(r, 0)});
                break;
            case metarec::kEllipse:
                simple(42, {w(r, 3), w(r, 2), w(r, 1), w(r, 0)});
                break;
            case metarec::kIntersectClipRect:
                simple(30, {w(r, 3), w(r, 2), w(r, 1), w(r, 0)});
                break;
            case metarec::kExcludeClipRect:
                simple(29, {w(r, 3), w(r, 2), w(r, 1), w(r, 0)});
                break;
            case metarec::kArc:
            case metarec::kPie:
                simple(r.function == metarec::kArc ? 45 : 47,
                       {w(r, 7), w(r, 6), w(r, 5), w(r, 4), w(r, 3), w(r, 2), w(r, 1), w(r, 0)});
                break;
            case metarec::kSetPixel:
                simple(15, {w(r, 3), w(r, 2), static_cast<int32_t>(r.DWord(0))});
                break;
            case metarec::kPolygon:
            case metarec::kPolyline: {
                const int32_t count = std::max(0, w(r, 0));
                // The bounds start inside out so that the first point replaces all four: (3, 4)
                // and (10, -2) give left 3, top -2, right 10 and bottom 4.
                int32_t l = 32767, t = 32767, rt = -32768, b = -32768;
                for (int32_t i = 0; i < count; ++i) {
                    const size_t k = 1 + 2 * static_cast<size_t>(i);
                    l = std::min(l, w(r, k));
                    rt = std::max(rt, w(r, k));
                    t = std::min(t, w(r, k + 1));
                    b = std::max(b, w(r, k + 1));
                }
                // These two types keep their points in 16 bits, so the words are copied on in the
                // order they have.
                const size_t at = o.Begin(r.function == metarec::kPolygon ? 86 : 87);
                for (int32_t v : {l, t, rt, b}) o.I32(v);
                o.U32(static_cast<uint32_t>(count));
                for (int32_t i = 0; i < 2 * count; ++i)
                    o.U16(static_cast<uint16_t>(w(r, 1 + static_cast<size_t>(i))));
                o.End(at);
                break;
            }
            case metarec::kCreatePenIndirect:
                // The pen's width is a pair of words, 1 and 2, of which the second is written as
                // 0; the colour therefore starts at word 3.
                simple(38, {static_cast<int32_t>(newSlot()), w(r, 0), w(r, 1), 0,
                            static_cast<int32_t>(r.DWord(3))});
                break;
            case metarec::kCreateBrushIndirect:
                // The brush has its style in word 0, the colour in words 1 and 2 and the hatch in
                // word 3.
                simple(39, {static_cast<int32_t>(newSlot()), w(r, 0),
                            static_cast<int32_t>(r.DWord(1)), w(r, 3)});
                break;
            case metarec::kCreateFontIndirect: {
                const size_t at = o.Begin(82);
                o.U32(newSlot());
                for (size_t k = 0; k < 5; ++k) o.I32(w(r, k));
                // The record must hold at least its first 18 bytes. A face name shorter than 32
                // bytes is filled up with zeros, and each of its bytes becomes one 16-bit
                // character.
                o.Raw(r.params.data() + 10, 8);
                for (size_t k = 0; k < 32; ++k)
                    o.U16(18 + k < r.params.size() ? r.params[18 + k] : 0);
                o.End(at);
                break;
            }
            case metarec::kSelectObject:
                simple(37, {w(r, 0) + 1});
                break;
            case metarec::kDeleteObject: {
                const auto slot = static_cast<size_t>(r.UWord(0));
                // Frees the slot for the next creation, which then gets the same handle, as it
                // would in the Windows player.
                if (slot < slots.size()) slots[slot] = false;
                simple(40, {static_cast<int32_t>(slot) + 1});
                break;
            }
            case metarec::kTextOut: {
                const auto len = static_cast<size_t>(std::max(0, w(r, 0)));
                const std::string text(reinterpret_cast<const char*>(r.params.data() + 2), len);
                // The first word after the text, with an odd length rounded up: 3 bytes give 1 + 2
                // = 3, so y is word 3 and x word 4.
                const size_t after = 1 + (len + 1) / 2;
                const int32_t x = w(r, after + 1), y = w(r, after);
                const std::string utf8 = Cp1252ToUtf8(text);
                // The code page's letters above 127 go through UTF-8.
                std::u16string wide;
                {
                    // Decodes the UTF-8 into 16-bit characters. Sequences of up to three bytes are
                    // enough, since the letters of this code page all lie below 0x10000. The euro
                    // sign, E2 82 AC, gives 0x2000 + 0x80 + 0x2C = 0x20AC.
                    size_t k = 0;
                    while (k < utf8.size()) {
                        const auto c0 = static_cast<unsigned char>(utf8[k]);
                        uint32_t cp = c0;
                        size_t n = 1;
                        if (c0 >= 0xE0 && k + 2 < utf8.size()) {
                            cp = ((c0 & 0x0F) << 12) | ((utf8[k + 1] & 0x3F) << 6) |
                                 (utf8[k + 2] & 0x3F);
                            n = 3;
                        } else if (c0 >= 0xC0 && k + 1 < utf8.size()) {
                            cp = ((c0 & 0x1F) << 6) | (utf8[k + 1] & 0x3F);
                            n = 2;
                        }
                        wide.push_back(static_cast<char16_t>(cp));
                        k += n;
                    }
                }
                const size_t at = o.Begin(84);
                for (int32_t v : {x, y, x, y}) o.I32(v);  // bounds (not computed)
                o.U32(1);                                 // compatible graphics mode
                const float one = 1.0f;
                uint32_t bits = 0;
                // The record stores the two scales as floats, while U32 takes integers, so the
                // bits of 1.0 are copied over unchanged.
                std::memcpy(&bits, &one, 4);
                o.U32(bits);
                o.U32(bits);
                o.I32(x);
                o.I32(y);
                o.U32(static_cast<uint32_t>(wide.size()));
                // The text and the spacing array lie behind the fixed fields, so both offsets are
                // reserved here and patched once their places are reached. The text starts at byte
                // 76 of the record.
                const size_t stringOffset = o.Size();
                o.U32(0);
                o.U32(0);  // options
                for (int32_t v : {0, 0, -1, -1}) o.I32(v);
                const size_t dxOffset = o.Size();
                o.U32(0);
                o.PutAt(stringOffset, static_cast<uint32_t>(o.Size() - at));
                for (char16_t c : wide) o.U16(static_cast<uint16_t>(c));
                // An odd number of characters is padded so that the 32-bit spacing values start on
                // a multiple of four: three characters from byte 76 end at 82, and the values
                // begin at 84.
                if (wide.size() % 2 != 0) o.U16(0);
                o.PutAt(dxOffset, static_cast<uint32_t>(o.Size() - at));
                // No widths are known here: readers space by the font.
                for (size_t k = 0; k < wide.size(); ++k) o.U32(0);
                o.End(at);
                break;
            }
            case metarec::kStretchDib: {
                // Without the 11 fixed words there is no bitmap to find, and the subtraction below
                // would wrap around.
                if (r.params.size() < 22) break;
                const uint8_t* dib = r.params.data() + 22;
                const size_t dibSize = r.params.size() - 22;
                const size_t headerSize = DibHeaderSize(dib, dibSize);
                const size_t at = o.Begin(81);
                const int32_t xd = w(r, 10), yd = w(r, 9), cxd = w(r, 8), cyd = w(r, 7);
                for (int32_t v : {xd, yd, xd + cxd, yd + cyd}) o.I32(v);
                for (int32_t v : {xd, yd, w(r, 6), w(r, 5), w(r, 4), w(r, 3)}) o.I32(v);
                // The bytes before the bitmap: type and size 8, bounds 16, destination and source
                // positions with the source size 24, two offsets with their sizes 16, colour use
                // and raster operation 8, destination size 8. That makes 80, so an 8-bit image
                // with a full table has its pixels at 80 + 1064 = 1144.
                const size_t fixed = 8 + 16 + 24 + 16 + 8 + 8;
                o.U32(static_cast<uint32_t>(fixed));
                o.U32(static_cast<uint32_t>(headerSize));
                o.U32(static_cast<uint32_t>(fixed + headerSize));
                o.U32(static_cast<uint32_t>(dibSize - headerSize));
                o.U32(0);  // colours in the table
                o.U32(r.DWord(0));
                o.I32(cxd);
                o.I32(cyd);
                // Header, table and pixels are copied in one go, which fits the two offsets
                // because the pixels directly follow the table.
                o.Raw(dib, dibSize);
                o.End(at);
                break;
            }
            default:
                // Functions with no case above write nothing into the enhanced form.
                break;
        }
    }
    // The end record is five 32-bit values, 20 bytes, and its last value repeats that size.
    const size_t eof = o.Begin(emr::kEof);
    o.U32(0);
    o.U32(16);
    o.U32(20);
    o.End(eof);
    // Patched after the end record is closed, so both totals include it as well as the header.
    o.PutAt(totals, static_cast<uint32_t>(o.Size()));
    o.PutAt(totals + 4, o.Records());
    std::vector<uint8_t>& bytes = o.Bytes();
    // The handle count has 16 bits in the header, so it is capped and written as two bytes; PutAt
    // would overwrite the two bytes after it.
    bytes[totals + 8] = static_cast<uint8_t>(std::min<uint32_t>(handles, 0xFFFF));
    bytes[totals + 9] = static_cast<uint8_t>(std::min<uint32_t>(handles, 0xFFFF) >> 8);
    return bytes;
}

}  // namespace pf::metawrite
