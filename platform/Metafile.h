#pragma once
// What a recording context saw: one record per call, in logical units, with
// the objects written out by value, so the metafile writers can turn the list
// into files without asking anything else.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pf {

enum class MetaOp : uint16_t {
    kSelectPen,       // style, width, colour
    kSelectBrush,     // kind, colour, hatch; data: 8x8 pattern, one byte per row
    kSelectFont,      // data: the 60-byte font record
    kSetTextColor,    // colour
    kSetBkColor,      // colour
    kSetBkMode,       // mode
    kSetRop2,         // mode
    kSetMapMode,      // mode
    kSetWindowOrg,    // x, y
    kSetWindowExt,    // cx, cy
    kSetViewportOrg,  // x, y
    kSetViewportExt,  // cx, cy
    kSaveDC,
    kRestoreDC,          // index
    kMoveTo,             // x, y
    kLineTo,             // x, y
    kPolyline,           // x0, y0, x1, y1, ...
    kPolygon,            // x0, y0, x1, y1, ...
    kRectangle,          // left, top, right, bottom
    kEllipse,            // left, top, right, bottom
    kArc,                // left, top, right, bottom, xStart, yStart, xEnd, yEnd
    kPie,                // as kArc
    kFillRect,           // left, top, right, bottom, brush kind, colour, hatch
    kFrameRect,          // as kFillRect
    kInvertRect,         // left, top, right, bottom
    kPatBlt,             // x, y, width, height, rop
    kFillRgn,            // brush kind, colour, hatch, then rectangles (4 values each)
    kPaintRgn,           // rectangles
    kFrameRgn,           // brush kind, colour, hatch, width, height, rectangles
    kInvertRgn,          // rectangles
    kSelectClipRgn,      // rectangles (none: no clip), device units
    kIntersectClipRect,  // left, top, right, bottom
    kExcludeClipRect,    // left, top, right, bottom
    kTextOut,            // x, y; text
    kDrawText,           // left, top, right, bottom, format; text
    kStretchDIBits,      // x, y, w, h, xSrc, ySrc, wSrc, hSrc, rop; data: packed DIB
    kSetPixel,           // x, y, colour
};

// A record's bytes, read-only once recorded and shared by the records that
// hold the same ones: a map's picture draws the same icon thousands of
// times, and each drawing's record holds the icon's pixels.
class MetaBytes {
public:
    using value_type = uint8_t;
    using const_iterator = std::vector<uint8_t>::const_iterator;
    using iterator = const_iterator;

    MetaBytes() = default;
    MetaBytes(std::vector<uint8_t> bytes)  // NOLINT: implicit, as the bytes were given before
        : m_bytes(bytes.empty() ? nullptr
                                : std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}
    explicit MetaBytes(std::shared_ptr<const std::vector<uint8_t>> shared)
        : m_bytes(std::move(shared)) {}

    const uint8_t* data() const { return Bytes().data(); }
    size_t size() const { return Bytes().size(); }
    bool empty() const { return Bytes().empty(); }
    const_iterator begin() const { return Bytes().begin(); }
    const_iterator end() const { return Bytes().end(); }
    bool operator==(const MetaBytes& other) const { return Bytes() == other.Bytes(); }
    bool operator==(const std::vector<uint8_t>& other) const { return Bytes() == other; }

private:
    const std::vector<uint8_t>& Bytes() const {
        static const std::vector<uint8_t> kNone;
        return m_bytes ? *m_bytes : kNone;
    }
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
};

struct MetaRecord {
    MetaOp op;
    std::vector<int32_t> args;
    std::string text;  // Windows-1252
    MetaBytes data;
};

}  // namespace pf
