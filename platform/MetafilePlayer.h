#pragma once
// Windows metafiles read and played record by record onto a device context.
//
// A metafile is an 18-byte header (type, header size in words, version, file
// size in words, object count, largest record, a zero) followed by records:
// a 32-bit size in 16-bit words (the size field and the function included),
// a 16-bit function number and the parameters, most of them 16-bit values
// written in reverse order (y before x, bottom before top). The placeable
// form puts 22 bytes in front: the key 0x9AC6CDD7, a handle word, the
// bounding box (four signed 16-bit values), the units per inch, a reserved
// 32-bit word and a checksum word.
//
// Reading checks the header and every record's size against the bytes given
// and every parameter list against what its function needs, before anything
// is drawn: a damaged or truncated metafile is refused whole, so a picture is
// either drawn complete or not at all.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Pen.h"

namespace pf {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr size_t kPlaceableHeaderBytes = 22;

// Record function numbers.
namespace metarec {
constexpr uint16_t kEof = 0x0000;
constexpr uint16_t kSaveDC = 0x001E;
constexpr uint16_t kSetBkMode = 0x0102;
constexpr uint16_t kSetMapMode = 0x0103;
constexpr uint16_t kSetRop2 = 0x0104;
constexpr uint16_t kSetPolyFillMode = 0x0106;
constexpr uint16_t kSetStretchBltMode = 0x0107;
constexpr uint16_t kRestoreDC = 0x0127;
constexpr uint16_t kSelectObject = 0x012D;
constexpr uint16_t kSetTextAlign = 0x012E;
constexpr uint16_t kDeleteObject = 0x01F0;
constexpr uint16_t kCreatePalette = 0x00F7;
constexpr uint16_t kCreatePatternBrush = 0x01F9;
constexpr uint16_t kDibCreatePatternBrush = 0x0142;
constexpr uint16_t kSetBkColor = 0x0201;
constexpr uint16_t kSetTextColor = 0x0209;
constexpr uint16_t kSetWindowOrg = 0x020B;
constexpr uint16_t kSetWindowExt = 0x020C;
constexpr uint16_t kSetViewportOrg = 0x020D;
constexpr uint16_t kSetViewportExt = 0x020E;
constexpr uint16_t kLineTo = 0x0213;
constexpr uint16_t kMoveTo = 0x0214;
constexpr uint16_t kCreatePenIndirect = 0x02FA;
constexpr uint16_t kCreateFontIndirect = 0x02FB;
constexpr uint16_t kCreateBrushIndirect = 0x02FC;
constexpr uint16_t kPolygon = 0x0324;
constexpr uint16_t kPolyline = 0x0325;
constexpr uint16_t kExcludeClipRect = 0x0415;
constexpr uint16_t kIntersectClipRect = 0x0416;
constexpr uint16_t kEllipse = 0x0418;
constexpr uint16_t kRectangle = 0x041B;
constexpr uint16_t kSetPixel = 0x041F;
constexpr uint16_t kTextOut = 0x0521;
constexpr uint16_t kPolyPolygon = 0x0538;
constexpr uint16_t kCreateRegion = 0x06FF;
constexpr uint16_t kArc = 0x0817;
constexpr uint16_t kPie = 0x081A;
constexpr uint16_t kStretchDib = 0x0F43;
}  // namespace metarec

struct PlaceableHeader {
    uint32_t key = kPlaceableKey;
    uint16_t handle = 0;
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t unitsPerInch = 0;
    uint32_t reserved = 0;
    uint16_t checksum = 0;

    // The exclusive or of the ten words before the checksum.
    uint16_t ComputeChecksum() const;
    // The 22 bytes, little-endian.
    std::vector<uint8_t> ToBytes() const;
};

struct MetaFileRecord {
    uint16_t function = 0;
    std::vector<uint8_t> params;  // the parameter bytes after the function word

    // The n-th 16-bit parameter (0 when it lies outside; reading has checked
    // the lengths each function needs).
    int16_t Word(size_t n) const;
    uint16_t UWord(size_t n) const { return static_cast<uint16_t>(Word(n)); }
    uint32_t DWord(size_t n) const;  // two words from word n, low word first
};

enum class MetafileError {
    kNone,
    kShortHeader,     // fewer bytes than the header
    kBadHeader,       // type, header size or version not a metafile's
    kTruncated,       // the header's file size or a record runs past the bytes given
    kBadRecordSize,   // a record shorter than its size and function
    kBadParameters,   // a record's parameters do not fit its function
    kBadObjectIndex,  // a selection or deletion of an object index beyond the table
    kNoEnd,           // no end record
};

const char* MetafileErrorText(MetafileError error);

class WindowsMetafile {
public:
    // The plain form (the bits after a placeable header, or a whole plain
    // file). Null when the bytes are not a sound metafile.
    static std::unique_ptr<WindowsMetafile> FromBits(const uint8_t* data, size_t size,
                                                     MetafileError* error = nullptr);
    // Either form: with the placeable key the 22 header bytes are taken
    // apart and the rest read as the plain form.
    static std::unique_ptr<WindowsMetafile> FromFile(const uint8_t* data, size_t size,
                                                     MetafileError* error = nullptr);
    // A metafile built from records (the end record is added); for writers
    // and tests.
    WindowsMetafile(std::vector<MetaFileRecord> records, uint16_t objectCount);

    const std::vector<MetaFileRecord>& Records() const { return m_records; }
    uint16_t ObjectCount() const { return m_objects; }
    const std::optional<PlaceableHeader>& Placeable() const { return m_placeable; }
    void SetPlaceable(const PlaceableHeader& header) { m_placeable = header; }

    // The plain form's bytes (header, records, end record), and the
    // placeable file's (its header first) when there is a placeable header.
    std::vector<uint8_t> Bits() const;
    std::vector<uint8_t> FileBytes() const;

private:
    WindowsMetafile() = default;
    std::vector<MetaFileRecord> m_records;  // the end record not kept
    uint16_t m_objects = 0;
    std::optional<PlaceableHeader> m_placeable;
};

// The same picture in the form that is drawn into a rectangle: the records
// with the picture's own frame (from its window origin and extent records, or
// the bounds of what it draws when it has none).
class EnhancedMetafile {
public:
    static std::unique_ptr<EnhancedMetafile> FromWindowsMetafile(const WindowsMetafile& metafile);
    const WindowsMetafile& Metafile() const { return m_metafile; }
    // The frame in the picture's logical units; its extent may be negative
    // (y growing upwards).
    Point FrameOrigin() const { return m_origin; }
    Size FrameExtent() const { return m_extent; }

private:
    explicit EnhancedMetafile(const WindowsMetafile& metafile) : m_metafile(metafile) {}
    WindowsMetafile m_metafile;
    Point m_origin;
    Size m_extent{1, 1};
};

// The slots of an object table: the lowest free one is handed out, as a
// creating record takes it. The freed slots are kept in a min-heap beside
// the first slot never used, so each creation and deletion takes time in
// the logarithm of the table, not in its size.
class ObjectSlots {
public:
    explicit ObjectSlots(size_t count) : m_count(count) {}
    // The lowest free slot, now taken; -1 when none is free.
    int Take();
    // Frees a taken slot.
    void Free(size_t slot);

private:
    size_t m_count;
    size_t m_nextUnused = 0;
    std::vector<size_t> m_freed;  // a min-heap, every slot below m_nextUnused
};

// Plays records onto a context, with the metafile's object table. The
// objects are the player's own; the context copies what it selects, so
// nothing stays selected that the player frees.
class MetafilePlayer {
public:
    MetafilePlayer(DC& dc, uint16_t objectCount);
    ~MetafilePlayer();
    MetafilePlayer(const MetafilePlayer&) = delete;
    MetafilePlayer& operator=(const MetafilePlayer&) = delete;

    DC& Dc() { return m_dc; }
    // Plays one record; false when it could not be played (an empty object
    // slot selected, no room in the table).
    bool Play(const MetaFileRecord& record);
    // Puts an object into the lowest free slot, as a creating record does;
    // the slot's index, or -1 when the table is full.
    int AddPen(const Pen& pen);
    int AddBrush(const Brush& brush);

private:
    struct Object;
    int AddObject(std::unique_ptr<Object> object);
    DC& m_dc;
    std::vector<std::unique_ptr<Object>> m_table;
    ObjectSlots m_slots;
};

// Called for each record in turn; it plays the record (player.Play) or does
// something else in its place. Answering false stops the playing.
using MetaRecordHook = std::function<bool(MetafilePlayer& player, const MetaFileRecord& record)>;

// Plays every record in the context's current mapping; with a hook, the
// hook decides for each record. False when a record failed or the hook
// stopped.
bool PlayMetafile(DC& dc, const WindowsMetafile& metafile, const MetaRecordHook& hook = {});
// Plays the picture so that its frame fills the rectangle (logical units of
// the context); the context's state is the same afterwards. The picture's own
// mapping-mode and viewport records are not played: the rectangle decides.
bool PlayEnhMetafile(DC& dc, const EnhancedMetafile& metafile, const Rect& rect,
                     const MetaRecordHook& hook = {});

// Record builders for writers and the pictures' generator.
namespace metabuild {
MetaFileRecord Words(uint16_t function, std::initializer_list<int> words);
MetaFileRecord CreatePen(int style, int width, ColorRef color);
MetaFileRecord CreateBrush(int style, ColorRef color,
                           int hatch);  // style 0 solid, 1 null, 2 hatched
MetaFileRecord Polygon(const std::vector<Point>& points);
}  // namespace metabuild

}  // namespace pf
