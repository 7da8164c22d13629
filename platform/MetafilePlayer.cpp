// Reading Windows metafiles and playing their records onto a device context.
#include "platform/MetafilePlayer.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/Dib.h"
#include "platform/File.h"
#include "platform/Font.h"

namespace pf {

namespace {

// Reads metafile bytes into a list of records, writes such a list back out, and plays it onto a
// device context. FromFile takes off an optional placeable header and hands the rest to FromBits,
// which checks each record and rehearses the object table before it returns a picture.
// PlayMetafile then feeds the records in order to a MetafilePlayer, whose Play indexes the
// parameters on the strength of those checks. Reader and player both number objects through
// ObjectSlots, so their indexes agree. PlayEnhMetafile wraps the same path, fitting the picture's
// frame to a rectangle, and metabuild makes records in the same layout.
constexpr size_t kHeaderBytes = 18;
// A block transfer larger than this many device pixels is not drawn: it
// would only be a damaged picture asking for gigabytes.
constexpr int64_t kMaxBlitPixels = 64LL * 1024 * 1024;

// The functions that take a slot in the object table. The list must match the cases of Play that
// add an object: were one left out here, the reader's table would fall out of step with the
// player's, and later selections would be checked against the wrong slots.
bool IsCreating(uint16_t f) {
    switch (f) {
        case metarec::kCreatePenIndirect:
        case metarec::kCreateBrushIndirect:
        case metarec::kCreateFontIndirect:
        case metarec::kCreatePalette:
        case metarec::kCreatePatternBrush:
        case metarec::kDibCreatePatternBrush:
        case metarec::kCreateRegion:
            return true;
        default:
            return false;
    }
}

// Whether the parameters (n bytes) hold what the function reads.
bool ParametersFit(const MetaFileRecord& r) {
    size_t words = r.params.size() / 2;
    auto need = [&](size_t w) { return words >= w; };
    switch (r.function) {
        case metarec::kSaveDC:
            return true;
        case metarec::kSetBkMode:
        case metarec::kSetMapMode:
        case metarec::kSetRop2:
        case metarec::kSetPolyFillMode:
        case metarec::kSetStretchBltMode:
        case metarec::kRestoreDC:
        case metarec::kSelectObject:
        case metarec::kSetTextAlign:
        case metarec::kDeleteObject:
            return need(1);
        case metarec::kSetBkColor:
        case metarec::kSetTextColor:
        case metarec::kSetWindowOrg:
        case metarec::kSetWindowExt:
        case metarec::kSetViewportOrg:
        case metarec::kSetViewportExt:
        case metarec::kLineTo:
        case metarec::kMoveTo:
            return need(2);
        case metarec::kCreatePenIndirect:
            return need(5);
        case metarec::kCreateBrushIndirect:
            return need(4);
        case metarec::kCreateFontIndirect:
            return need(9);
        case metarec::kPolygon:
        case metarec::kPolyline: {
            if (!need(1)) return false;
            int16_t count = r.Word(0);
            // The count is signed and is tested for a negative value because PointsAt later sizes
            // a vector from it. A polygon of 3 points needs 1 + 2 * 3 = 7 words.
            return count >= 0 && need(1 + 2 * static_cast<size_t>(count));
        }
        case metarec::kPolyPolygon: {
            if (!need(1)) return false;
            int16_t polys = r.Word(0);
            // The table of counts must itself fit before the loop reads it, as Word gives 0 for a
            // word past the end and a short table would pass for empty polygons.
            if (polys < 0 || !need(1 + static_cast<size_t>(polys))) return false;
            size_t points = 0;
            for (int i = 0; i < polys; ++i) {
                int16_t c = r.Word(1 + i);
                if (c < 0) return false;
                points += static_cast<size_t>(c);
            }
            // One word for the number of polygons, one count for each, then two words a point:
            // polygons of 3 and 4 points need 1 + 2 + 14 = 17 words.
            return need(1 + static_cast<size_t>(polys) + 2 * points);
        }
        case metarec::kExcludeClipRect:
        case metarec::kIntersectClipRect:
        case metarec::kEllipse:
        case metarec::kRectangle:
        case metarec::kSetPixel:
            return need(4);
        case metarec::kTextOut: {
            if (!need(1)) return false;
            int16_t len = r.Word(0);
            // The text is padded to whole words and followed by y and x. Five characters need 1 +
            // 3 + 2 = 6 words.
            return len >= 0 && need(1 + (static_cast<size_t>(len) + 1) / 2 + 2);
        }
        case metarec::kArc:
        case metarec::kPie:
            return need(8);
        case metarec::kStretchDib:
            // These 11 words come before the packed DIB. Play subtracts their 22 bytes from the
            // parameter size, which would wrap round if fewer were let through; the DIB itself is
            // judged only when it is played.
            return need(11);
        default:
            return true;  // not played; its size was checked
    }
}

}  // namespace

const char* MetafileErrorText(MetafileError error) {
    switch (error) {
        case MetafileError::kNone:
            return "no error";
        case MetafileError::kShortHeader:
            return "the picture is shorter than its header";
        case MetafileError::kBadHeader:
            return "the picture's header is not a metafile's";
        case MetafileError::kTruncated:
            return "the picture is truncated";
        case MetafileError::kBadRecordSize:
            return "a record of the picture has a bad size";
        case MetafileError::kBadParameters:
            return "a record of the picture has bad parameters";
        case MetafileError::kBadObjectIndex:
            return "a record of the picture names an object that does not exist";
        case MetafileError::kNoEnd:
            return "the picture has no end record";
    }
    return "unknown error";
}

// ---------------------------------------------------------------- records

int16_t MetaFileRecord::Word(size_t n) const {
    // A word past the end reads as 0. With 4 bytes of parameters, word 1 is still read and word 2
    // gives 0. Code that goes through params.data() directly has no such guard and leans on
    // ParametersFit.
    if (2 * n + 2 > params.size()) return 0;
    return static_cast<int16_t>(GetU16(params.data() + 2 * n));
}

uint32_t MetaFileRecord::DWord(size_t n) const {
    // The low word comes first, so the words 0x5678, 0x1234 give 0x12345678. The builders split
    // colours in the same order.
    return static_cast<uint32_t>(UWord(n)) | (static_cast<uint32_t>(UWord(n + 1)) << 16);
}

uint16_t PlaceableHeader::ComputeChecksum() const {
    std::vector<uint8_t> b = ToBytes();
    uint16_t sum = 0;
    // The exclusive or of the ten words before the checksum field, which starts at byte 20. The
    // stored checksum therefore has no effect on the result.
    for (size_t i = 0; i < 20; i += 2) sum ^= GetU16(b.data() + i);
    return sum;
}

std::vector<uint8_t> PlaceableHeader::ToBytes() const {
    // Written field by field at fixed offsets, little end first, rather than copied from the
    // struct, whose padding could differ from the file's layout. FromFile reads the same offsets,
    // so the two must change together.
    std::vector<uint8_t> b(kPlaceableHeaderBytes);
    PutU32(b.data(), key);
    PutU16(b.data() + 4, handle);
    PutI16(b.data() + 6, left);
    PutI16(b.data() + 8, top);
    PutI16(b.data() + 10, right);
    PutI16(b.data() + 12, bottom);
    PutU16(b.data() + 14, unitsPerInch);
    PutU32(b.data() + 16, reserved);
    PutU16(b.data() + 20, checksum);
    return b;
}

// ---------------------------------------------------------------- reading

WindowsMetafile::WindowsMetafile(std::vector<MetaFileRecord> records, uint16_t objectCount)
    : m_records(std::move(records)), m_objects(objectCount) {
    // Bits appends an end record of its own. One left inside the list would make FromBits stop
    // there when the bytes are read back, losing the records behind it.
    std::erase_if(m_records, [](const MetaFileRecord& r) { return r.function == metarec::kEof; });
}

// Returns a picture only if the whole list passes; at the first bad record the result is null and
// the reason goes to error, which may be null. Record parameters are copied out of data, so the
// buffer need not outlive the call.
std::unique_ptr<WindowsMetafile> WindowsMetafile::FromBits(const uint8_t* data, size_t size,
                                                           MetafileError* error) {
    auto fail = [&](MetafileError e) {
        if (error) *error = e;
        return std::unique_ptr<WindowsMetafile>();
    };
    if (error) *error = MetafileError::kNone;
    if (data == nullptr || size < kHeaderBytes) return fail(MetafileError::kShortHeader);
    uint16_t type = GetU16(data);
    uint16_t headerWords = GetU16(data + 2);
    uint16_t version = GetU16(data + 4);
    uint32_t fileWords = GetU32(data + 6);
    uint16_t objects = GetU16(data + 10);
    if ((type != 1 && type != 2) || headerWords != 9 || (version != 0x0100 && version != 0x0300))
        return fail(MetafileError::kBadHeader);
    // Doubled in 64 bits, since 0x80000000 words would wrap to 0 bytes in 32 bits and pass the
    // test.
    if (static_cast<uint64_t>(fileWords) * 2 > size) return fail(MetafileError::kTruncated);
    // The header's size is what the metafile holds; bytes after it are not
    // the picture's.
    size_t end = fileWords != 0 ? static_cast<size_t>(fileWords) * 2 : size;
    // A stated size of 1 to 8 words is smaller than the header itself. Without this test the loop
    // would not run and the picture would be reported as having no end record instead.
    if (end < kHeaderBytes) return fail(MetafileError::kBadHeader);

    std::unique_ptr<WindowsMetafile> mf(new WindowsMetafile());
    mf->m_objects = objects;
    // The object table as playing will fill it, so that a selection of an
    // empty slot or a table overflow is found before anything is drawn.
    std::vector<bool> used(objects, false);
    ObjectSlots slots(objects);
    size_t pos = kHeaderBytes;
    bool ended = false;
    while (pos < end) {
        // A record starts with a 4-byte size and a 2-byte function. The loop keeps pos below end,
        // so the subtraction cannot wrap.
        if (end - pos < 6) return fail(MetafileError::kTruncated);
        uint32_t words = GetU32(data + pos);
        // The size counts its own two words and the function's, so 3 is the smallest that makes
        // sense. A size of 0 would also leave pos where it is and the loop would never finish.
        if (words < 3) return fail(MetafileError::kBadRecordSize);
        if (static_cast<uint64_t>(words) * 2 > end - pos) return fail(MetafileError::kTruncated);
        MetaFileRecord r;
        r.function = GetU16(data + pos + 4);
        r.params.assign(data + pos + 6, data + pos + static_cast<size_t>(words) * 2);
        pos += static_cast<size_t>(words) * 2;
        // The end record is not stored, and whatever lies between it and the stated end is
        // ignored.
        if (r.function == metarec::kEof) {
            ended = true;
            break;
        }
        if (!ParametersFit(r)) return fail(MetafileError::kBadParameters);
        if (IsCreating(r.function)) {
            // Creation records carry no index: the object goes to the lowest free slot, and later
            // records name it by that number. A full table gives -1 and the picture is refused.
            const int slot = slots.Take();
            if (slot < 0) return fail(MetafileError::kBadObjectIndex);
            used[static_cast<size_t>(slot)] = true;
        } else if (r.function == metarec::kSelectObject || r.function == metarec::kDeleteObject) {
            uint16_t index = r.UWord(0);
            if (index >= used.size() || !used[index]) return fail(MetafileError::kBadObjectIndex);
            if (r.function == metarec::kDeleteObject) {
                used[index] = false;
                slots.Free(index);
            }
        }
        mf->m_records.push_back(std::move(r));
    }
    // Records that run exactly to the end without an end record are refused too, even though each
    // of them was good.
    if (!ended) return fail(MetafileError::kNoEnd);
    return mf;
}

std::unique_ptr<WindowsMetafile> WindowsMetafile::FromFile(const uint8_t* data, size_t size,
                                                           MetafileError* error) {
    // The key tells the two forms apart: with it, a placeable header comes before the metafile;
    // without it, the bytes go to FromBits as they are. The header is kept with the picture so
    // that FileBytes can write it back.
    if (data != nullptr && size >= 4 && GetU32(data) == kPlaceableKey) {
        if (size < kPlaceableHeaderBytes) {
            if (error) *error = MetafileError::kShortHeader;
            return nullptr;
        }
        PlaceableHeader h;
        h.handle = GetU16(data + 4);
        h.left = GetI16(data + 6);
        h.top = GetI16(data + 8);
        h.right = GetI16(data + 10);
        h.bottom = GetI16(data + 12);
        h.unitsPerInch = GetU16(data + 14);
        h.reserved = GetU32(data + 16);
        h.checksum = GetU16(data + 20);
        auto mf = FromBits(data + kPlaceableHeaderBytes, size - kPlaceableHeaderBytes, error);
        if (mf) mf->m_placeable = h;
        return mf;
    }
    return FromBits(data, size, error);
}

std::vector<uint8_t> WindowsMetafile::Bits() const {
    std::vector<uint8_t> out(kHeaderBytes);
    // Starts at 3 because the end record, added after the loop, is three words long.
    uint32_t largest = 3;
    for (const MetaFileRecord& r : m_records) {
        // An odd byte count is rounded up to a whole word, and the zero fill of resize supplies
        // the pad. Five bytes of parameters make a record of 3 + 3 = 6 words.
        uint32_t words = 3 + static_cast<uint32_t>((r.params.size() + 1) / 2);
        largest = std::max(largest, words);
        size_t at = out.size();
        out.resize(at + words * 2, 0);
        PutU32(out.data() + at, words);
        PutU16(out.data() + at + 4, r.function);
        std::copy(r.params.begin(), r.params.end(), out.begin() + static_cast<ptrdiff_t>(at + 6));
    }
    size_t at = out.size();
    out.resize(at + 6, 0);
    // Only the size is written; the function word keeps the zero from resize, which is the end
    // record's number in the format.
    PutU32(out.data() + at, 3);
    // The header is filled in last because the total size and the largest record are known only
    // now. Type and version are written as constants, since FromBits does not keep the ones it
    // read.
    PutU16(out.data() + 0, 1);
    PutU16(out.data() + 2, 9);
    PutU16(out.data() + 4, 0x0300);
    PutU32(out.data() + 6, static_cast<uint32_t>(out.size() / 2));
    PutU16(out.data() + 10, m_objects);
    PutU32(out.data() + 12, largest);
    PutU16(out.data() + 16, 0);
    return out;
}

std::vector<uint8_t> WindowsMetafile::FileBytes() const {
    std::vector<uint8_t> bits = Bits();
    if (!m_placeable) return bits;
    std::vector<uint8_t> out = m_placeable->ToBytes();
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// Finds the frame that PlayEnhMetafile maps to its rectangle. The first window origin and first
// extent in the list decide it; without an extent record, the box around the polygons, polylines,
// rectangles, ellipses, arcs and pies does.
std::unique_ptr<EnhancedMetafile> EnhancedMetafile::FromWindowsMetafile(
    const WindowsMetafile& metafile) {
    std::unique_ptr<EnhancedMetafile> e(new EnhancedMetafile(metafile));
    bool org = false, ext = false;
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
    auto take = [&](int32_t x, int32_t y) {
        minX = std::min(minX, x);
        minY = std::min(minY, y);
        maxX = std::max(maxX, x);
        maxY = std::max(maxY, y);
    };
    for (const MetaFileRecord& r : metafile.Records()) {
        switch (r.function) {
            case metarec::kSetWindowOrg:
                // The words are stored last argument first, so y is word 0 and x is word 1. Later
                // origin records move the window while playing but do not change the frame.
                if (!org) e->m_origin = Point{r.Word(1), r.Word(0)};
                org = true;
                break;
            case metarec::kSetWindowExt:
                if (!ext) e->m_extent = Size{r.Word(1), r.Word(0)};
                ext = true;
                break;
            case metarec::kPolygon:
            case metarec::kPolyline:
                // Points are the exception to the reversed order: x comes before y.
                for (int i = 0; i < r.Word(0); ++i) take(r.Word(1 + 2 * i), r.Word(2 + 2 * i));
                break;
            case metarec::kRectangle:
            case metarec::kEllipse:
            case metarec::kArc:
            case metarec::kPie: {
                // Arcs and pies store their end and start points in words 0 to 3, which pushes the
                // box to words 4 to 7.
                size_t b = r.function == metarec::kArc || r.function == metarec::kPie ? 4 : 0;
                take(r.Word(b + 3), r.Word(b + 2));
                take(r.Word(b + 1), r.Word(b + 0));
                break;
            }
            default:
                break;
        }
    }
    // The limits start out crossed, so maxX >= minX holds only if at least one point was taken. An
    // origin record seen earlier is replaced as well, because the box needs its own corner: x from
    // 10 to 50 gives origin 10 and extent 40.
    if (!ext && maxX >= minX) {
        // No window records: the frame is what the picture draws.
        e->m_origin = Point{minX, minY};
        e->m_extent = Size{std::max(1, maxX - minX), std::max(1, maxY - minY)};
    }
    // An extent of 0 can come straight from a window record. Mapping divides by the extent, so it
    // is raised to 1.
    if (e->m_extent.cx == 0) e->m_extent.cx = 1;
    if (e->m_extent.cy == 0) e->m_extent.cy = 1;
    return e;
}

// ---------------------------------------------------------------- playing

struct MetafilePlayer::Object {
    // The kind says which one of the pointers is set. With kOther none is: the object only holds
    // its slot, and selecting it does nothing.
    enum Kind { kPen, kBrush, kFont, kOther } kind = kOther;
    std::unique_ptr<Pen> pen;
    std::unique_ptr<Brush> brush;
    std::unique_ptr<Font> font;
};

// Gives the lowest free slot, or -1 when the table is full. After slots 0, 1 and 2 are taken and 2
// and 0 are freed, the next calls give 0, 2 and then 3.
int ObjectSlots::Take() {
    if (!m_freed.empty()) {
        // Every freed slot lies below the first never used: the heap's top
        // is the lowest free slot.
        std::pop_heap(m_freed.begin(), m_freed.end(), std::greater<>());
        const size_t slot = m_freed.back();
        m_freed.pop_back();
        return static_cast<int>(slot);
    }
    if (m_nextUnused >= m_count) return -1;
    return static_cast<int>(m_nextUnused++);
}

void ObjectSlots::Free(size_t slot) {
    // A slot that was never handed out is ignored. Freeing the same slot twice would queue it
    // twice and give it to two objects, so callers first check that it is occupied, as FromBits
    // and Play do.
    if (slot >= m_nextUnused) return;
    m_freed.push_back(slot);
    std::push_heap(m_freed.begin(), m_freed.end(), std::greater<>());
}

MetafilePlayer::MetafilePlayer(DC& dc, uint16_t objectCount)
    : m_dc(dc), m_table(objectCount), m_slots(objectCount) {}

// Defined here because Object is complete only in this file, and the table's unique_ptr needs the
// full type to delete it.
MetafilePlayer::~MetafilePlayer() = default;

int MetafilePlayer::AddObject(std::unique_ptr<Object> object) {
    const int slot = m_slots.Take();
    // Table and slot list are made with the same count, so a slot from Take is a valid index. When
    // the table is full, the object is destroyed on return and the caller gets -1.
    if (slot >= 0) m_table[static_cast<size_t>(slot)] = std::move(object);
    return slot;
}

int MetafilePlayer::AddPen(const Pen& pen) {
    auto o = std::make_unique<Object>();
    o->kind = Object::kPen;
    o->pen = std::make_unique<Pen>(pen);
    return AddObject(std::move(o));
}

int MetafilePlayer::AddBrush(const Brush& brush) {
    auto o = std::make_unique<Object>();
    o->kind = Object::kBrush;
    o->brush = std::make_unique<Brush>(brush);
    return AddObject(std::move(o));
}

namespace {

std::vector<Point> PointsAt(const MetaFileRecord& r, size_t firstWord, int count) {
    // The count must not be negative, or the cast would ask for an enormous vector; ParametersFit
    // has turned such records away.
    std::vector<Point> pts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        pts[static_cast<size_t>(i)] = Point{r.Word(firstWord + 2 * static_cast<size_t>(i)),
                                            r.Word(firstWord + 2 * static_cast<size_t>(i) + 1)};
    return pts;
}

Brush BrushOf(uint16_t style, ColorRef color, uint16_t hatch) {
    switch (style) {
        case 0:
            return Brush(color);
        case 2:
            // A hatch beyond the last known one is drawn as the diagonal cross. Styles other than
            // 0 and 2 end up hollow, so shapes using them keep their outline but get no fill.
            return Brush::Hatched(hatch <= hs::kDiagCross ? hatch : hs::kDiagCross, color);
        default:
            return Brush::Hollow();
    }
}

}  // namespace

// False means that playing should stop: a restore that failed, a full object table or an empty
// slot. A record that merely draws nothing, such as a polygon of one point, still returns true.
// Most parameters are stored last argument first, hence the falling word numbers in the calls.
bool MetafilePlayer::Play(const MetaFileRecord& r) {
    DC& dc = m_dc;
    auto w = [&](size_t n) { return static_cast<int32_t>(r.Word(n)); };
    switch (r.function) {
        case metarec::kSaveDC:
            dc.SaveDC();
            return true;
        case metarec::kRestoreDC:
            return dc.RestoreDC(w(0));
        case metarec::kSetBkMode:
            dc.SetBkMode(w(0));
            return true;
        case metarec::kSetMapMode:
            dc.SetMapMode(w(0));
            return true;
        case metarec::kSetRop2:
            dc.SetROP2(w(0));
            return true;
        case metarec::kSetBkColor:
            // The top byte of the stored value is not part of the red, green and blue values, so
            // it is masked off here and for the other colours.
            dc.SetBkColor(r.DWord(0) & 0xFFFFFF);
            return true;
        case metarec::kSetTextColor:
            dc.SetTextColor(r.DWord(0) & 0xFFFFFF);
            return true;
        case metarec::kSetWindowOrg:
            dc.SetWindowOrg(w(1), w(0));
            return true;
        case metarec::kSetWindowExt:
            dc.SetWindowExt(w(1), w(0));
            return true;
        case metarec::kSetViewportOrg:
            dc.SetViewportOrg(w(1), w(0));
            return true;
        case metarec::kSetViewportExt:
            dc.SetViewportExt(w(1), w(0));
            return true;
        case metarec::kMoveTo:
            dc.MoveTo(w(1), w(0));
            return true;
        case metarec::kLineTo:
            dc.LineTo(w(1), w(0));
            return true;
        case metarec::kPolygon:
        case metarec::kPolyline: {
            std::vector<Point> pts = PointsAt(r, 1, w(0));
            if (pts.size() < 2) return true;
            if (r.function == metarec::kPolygon)
                dc.Polygon(pts.data(), static_cast<int>(pts.size()));
            else
                dc.Polyline(pts.data(), static_cast<int>(pts.size()));
            return true;
        }
        case metarec::kPolyPolygon: {
            // The points start behind the table of counts. For polygons of 3 and 4 points the
            // first starts at word 3 and the second at 3 + 6 = 9.
            size_t at = 1 + static_cast<size_t>(w(0));
            for (int i = 0; i < w(0); ++i) {
                int count = w(1 + static_cast<size_t>(i));
                std::vector<Point> pts = PointsAt(r, at, count);
                if (pts.size() >= 2) dc.Polygon(pts.data(), count);
                // Moves on even when a polygon had too few points to draw; otherwise the ones
                // after it would read the wrong words.
                at += 2 * static_cast<size_t>(count);
            }
            return true;
        }
        case metarec::kRectangle:
            dc.Rectangle(w(3), w(2), w(1), w(0));
            return true;
        case metarec::kEllipse:
            dc.Ellipse(w(3), w(2), w(1), w(0));
            return true;
        case metarec::kArc:
        case metarec::kPie:
            // Words 7 to 4 are the box, 3 and 2 the start point, 1 and 0 the end point.
            if (r.function == metarec::kArc)
                dc.Arc(w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0));
            else
                dc.Pie(w(7), w(6), w(5), w(4), w(3), w(2), w(1), w(0));
            return true;
        case metarec::kIntersectClipRect:
            dc.IntersectClipRect(w(3), w(2), w(1), w(0));
            return true;
        case metarec::kExcludeClipRect:
            dc.ExcludeClipRect(w(3), w(2), w(1), w(0));
            return true;
        case metarec::kSetPixel:
            dc.SetPixel(w(3), w(2), r.DWord(0) & 0xFFFFFF);
            return true;
        case metarec::kTextOut: {
            size_t len = static_cast<size_t>(w(0));
            // The characters start at byte 2, after the length, and have no terminator, so the
            // string is built with its length.
            std::string text(reinterpret_cast<const char*>(r.params.data() + 2), len);
            size_t after = 1 + (len + 1) / 2;
            dc.TextOut(w(after + 1), w(after), text);
            return true;
        }
        case metarec::kStretchDib: {
            uint32_t rop = r.DWord(0);
            Dib dib;
            if (ReadPackedDib(r.params.data() + 22, r.params.size() - 22, dib) != DibError::kNone)
                return true;  // nothing to draw, as the platform would
            Rect dest{w(10), w(9), w(10) + w(8), w(9) + w(7)};
            // The limit concerns device pixels, so a copy is converted; dest stays in logical
            // units for the drawing call.
            Rect dev = dest;
            dc.LPtoDP(dev);
            // Mirrored pictures give negative sizes, hence abs, and the product is taken in 64
            // bits as 70000 by 70000 would overflow 32. A transfer of 8192 by 8192 is exactly the
            // limit and is still drawn.
            int64_t pixels = static_cast<int64_t>(std::abs(dev.Width())) * std::abs(dev.Height());
            if (pixels > kMaxBlitPixels) return true;
            Bitmap bmp = DibToBitmap(dib);
            dc.DrawBitmap(dest.left, dest.top, w(8), w(7), bmp, w(6), w(5), w(4), w(3), rop);
            return true;
        }
        case metarec::kCreatePenIndirect: {
            // The style sits in the low byte; higher bits are dropped, and a value past
            // kInsideFrame becomes a solid pen.
            int style = r.UWord(0) & 0xFF;
            if (style > ps::kInsideFrame) style = ps::kSolid;
            // The width is stored as a point, of which only x in word 1 counts. Word 2 is skipped,
            // so the colour starts at word 3.
            return AddPen(Pen(style, std::max<int>(0, w(1)), r.DWord(3) & 0xFFFFFF)) >= 0;
        }
        case metarec::kCreateBrushIndirect:
            return AddBrush(BrushOf(r.UWord(0), r.DWord(1) & 0xFFFFFF, r.UWord(3))) >= 0;
        case metarec::kCreateFontIndirect: {
            LogFont lf;
            lf.height = w(0);
            lf.width = w(1);
            lf.escapement = w(2);
            lf.orientation = w(3);
            lf.weight = w(4);
            // Five words of metrics take up 10 bytes, then eight single-byte fields reach byte 17.
            // That is why ParametersFit asks for 9 words.
            const uint8_t* b = r.params.data() + 10;
            lf.italic = b[0];
            lf.underline = b[1];
            lf.strikeOut = b[2];
            lf.charSet = b[3];
            lf.outPrecision = b[4];
            lf.clipPrecision = b[5];
            lf.quality = b[6];
            lf.pitchAndFamily = b[7];
            std::string face;
            // The face name ends at a zero byte, at the end of the parameters or after 31
            // characters, whichever comes first, so a name without a terminator is fine.
            for (size_t i = 18; i < r.params.size() && i < 18 + 31 && r.params[i] != 0; ++i)
                face.push_back(static_cast<char>(r.params[i]));
            lf.SetFace(face);
            auto o = std::make_unique<Object>();
            o->kind = Object::kFont;
            o->font = std::make_unique<Font>(lf);
            return AddObject(std::move(o)) >= 0;
        }
        case metarec::kCreatePalette:
        case metarec::kCreatePatternBrush:
        case metarec::kDibCreatePatternBrush:
        case metarec::kCreateRegion: {
            // Kept so the object indexes stay right; pattern brushes draw
            // hollow, palettes and regions change nothing here.
            auto o = std::make_unique<Object>();
            if (r.function != metarec::kCreatePalette && r.function != metarec::kCreateRegion) {
                o->kind = Object::kBrush;
                o->brush = std::make_unique<Brush>(Brush::Hollow());
            }
            return AddObject(std::move(o)) >= 0;
        }
        case metarec::kSelectObject: {
            uint16_t index = r.UWord(0);
            // Checked again although FromBits has rehearsed the table, as records can also be
            // built in memory and never pass through it.
            if (index >= m_table.size() || !m_table[index]) return false;
            Object& o = *m_table[index];
            if (o.kind == Object::kPen) dc.SelectPen(o.pen.get());
            if (o.kind == Object::kBrush) dc.SelectBrush(o.brush.get());
            if (o.kind == Object::kFont) dc.SelectFont(o.font.get());
            return true;
        }
        case metarec::kDeleteObject: {
            uint16_t index = r.UWord(0);
            if (index >= m_table.size() || !m_table[index]) return false;
            m_table[index].reset();
            // Gives the number back so that the next creation can reuse it; without this, later
            // objects would land in other slots than the picture expects.
            m_slots.Free(index);
            return true;
        }
        default:
            return true;  // records that change nothing we draw
    }
}

// A hook replaces Play for each record: nothing is drawn unless the hook calls the player itself,
// and returning false stops the run. The object table starts empty each time, but changes to the
// device context stay after the call, as nothing is saved here.
bool PlayMetafile(DC& dc, const WindowsMetafile& metafile, const MetaRecordHook& hook) {
    MetafilePlayer player(dc, metafile.ObjectCount());
    for (const MetaFileRecord& r : metafile.Records()) {
        bool ok = hook ? hook(player, r) : player.Play(r);
        if (!ok) return false;
    }
    return true;
}

bool PlayEnhMetafile(DC& dc, const EnhancedMetafile& metafile, const Rect& rect,
                     const MetaRecordHook& hook) {
    Rect dev = rect;
    // Must come before the mapping is changed, because the rectangle is in the caller's logical
    // units.
    dc.LPtoDP(dev);
    int level = dc.SaveDC();
    // The mode comes first because it is the one that lets both axes scale freely. With a frame
    // 1000 units wide and a rectangle 200 pixels wide, x 500 from the frame's left lands 100
    // pixels from the rectangle's left.
    dc.SetMapMode(mm::kAnisotropic);
    dc.SetWindowExt(metafile.FrameExtent().cx, metafile.FrameExtent().cy);
    dc.SetWindowOrg(metafile.FrameOrigin().x, metafile.FrameOrigin().y);
    dc.SetViewportExt(dev.Width() != 0 ? dev.Width() : 1, dev.Height() != 0 ? dev.Height() : 1);
    dc.SetViewportOrg(dev.left, dev.top);
    // Window records still go through, so the picture can move its own window inside the fixed
    // viewport. The three skipped kinds never reach the caller's hook either.
    MetaRecordHook inner = [&](MetafilePlayer& player, const MetaFileRecord& r) {
        switch (r.function) {
            case metarec::kSetMapMode:
            case metarec::kSetViewportOrg:
            case metarec::kSetViewportExt:
                return true;  // the rectangle holds the viewport
            default:
                return hook ? hook(player, r) : player.Play(r);
        }
    };
    bool ok = PlayMetafile(dc, metafile.Metafile(), inner);
    // Runs after a failed play too. It names the level saved above, so saves the picture made and
    // did not restore are not mistaken for it.
    dc.RestoreDC(level);
    return ok;
}

// ---------------------------------------------------------------- building

namespace metabuild {

// The words are given in file order, so for most records the last argument comes first. Values are
// cut to 16 bits: -1 is stored as 0xFFFF, and Word reads it back as -1.
MetaFileRecord Words(uint16_t function, std::initializer_list<int> words) {
    MetaFileRecord r;
    r.function = function;
    r.params.resize(words.size() * 2);
    size_t i = 0;
    for (int v : words) PutU16(r.params.data() + 2 * i++, static_cast<uint16_t>(v));
    return r;
}

MetaFileRecord CreatePen(int style, int width, ColorRef color) {
    // The colour is split low word first, to match DWord(3) in Play: 0xFF8040 becomes 0x8040 and
    // 0x00FF.
    return Words(metarec::kCreatePenIndirect, {style, width, 0, static_cast<int>(color & 0xFFFF),
                                               static_cast<int>(color >> 16)});
}

MetaFileRecord CreateBrush(int style, ColorRef color, int hatch) {
    return Words(metarec::kCreateBrushIndirect,
                 {style, static_cast<int>(color & 0xFFFF), static_cast<int>(color >> 16), hatch});
}

MetaFileRecord Polygon(const std::vector<Point>& points) {
    MetaFileRecord r;
    r.function = metarec::kPolygon;
    r.params.resize(2 + points.size() * 4);
    // The count is read back as a signed word, so a polygon can hold at most 32767 points; a
    // larger count comes back negative and fails ParametersFit. Coordinates must fit 16 bits as
    // well.
    PutU16(r.params.data(), static_cast<uint16_t>(points.size()));
    for (size_t i = 0; i < points.size(); ++i) {
        PutI16(r.params.data() + 2 + 4 * i, static_cast<int16_t>(points[i].x));
        PutI16(r.params.data() + 4 + 4 * i, static_cast<int16_t>(points[i].y));
    }
    return r;
}

}  // namespace metabuild

}  // namespace pf
