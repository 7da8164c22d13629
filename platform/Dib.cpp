/*
 * Converts device-independent bitmaps between their byte layouts, a checked in-memory Dib and
 * Qt-backed Bitmap objects. On the way in, the three Read functions share ReadInfo, which checks
 * the header and colour table, and then ReadRows, which relies on those checked dimensions to copy
 * the pixel rows. On the way out, PackedBytes and FileBytes both build on HeaderBytes. DibToBitmap
 * and BitmapToDib translate pixels through 32-bit Qt scan lines, using the colour table at 8 bits
 * per pixel and below. Readers fill a local Dib and move it to the caller only on success, so a
 * failed read leaves the caller's object as it was.
 */
#include "platform/Dib.h"

#include <algorithm>
#include <cstring>

#include "platform/Dib_qt.h"
#include "platform/Gdi_qt.h"

namespace pf {

namespace {

constexpr int32_t kMaxSide = 32767;
// Needed besides kMaxSide: two sides of 32767 would pass on their own yet give over a thousand
// million pixels. At 32 bits per pixel this limit keeps the rows within 256 MB.
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Assembled byte by byte, low byte first, so neither the alignment of the data nor the byte order
// of the machine matters. The widening before each shift keeps a high top byte out of a signed
// int's sign bit.
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}

// Bytes in one row, padded up to a multiple of four. Five pixels at 24 bits are 120 bits: (120 +
// 31) / 32 gives 4 words, so 16 bytes, of which 15 hold pixels.
uint64_t StrideOf(int32_t width, int bitCount) {
    return ((static_cast<uint64_t>(width) * static_cast<uint64_t>(bitCount) + 31) / 32) * 4;
}

// Reads and checks the info header and colour table; `tableEnd` receives the
// offset just past the colour table.
DibError ReadInfo(const uint8_t* data, size_t size, Dib& out, size_t& tableEnd) {
    if (data == nullptr || size < 4) return DibError::kShortHeader;
    uint32_t hsize = Get32(data);
    if (hsize < 40) return DibError::kBadHeaderSize;
    // Together with the minimum of 40 above, this makes the fixed offsets read below (the last
    // ends at byte 40) lie inside the data.
    if (hsize > size) return DibError::kShortHeader;
    BitmapInfoHeader h;
    h.size = hsize;
    h.width = static_cast<int32_t>(Get32(data + 4));
    h.height = static_cast<int32_t>(Get32(data + 8));
    h.planes = Get16(data + 12);
    h.bitCount = Get16(data + 14);
    h.compression = Get32(data + 16);
    h.sizeImage = Get32(data + 20);
    h.xPelsPerMeter = static_cast<int32_t>(Get32(data + 24));
    h.yPelsPerMeter = static_cast<int32_t>(Get32(data + 28));
    h.clrUsed = Get32(data + 32);
    h.clrImportant = Get32(data + 36);
    // A negative height is accepted: it marks rows stored top to bottom. Width has no such meaning
    // and must be positive.
    if (h.width <= 0 || h.width > kMaxSide || h.height == 0 || h.height < -kMaxSide ||
        h.height > kMaxSide)
        return DibError::kBadDimensions;
    int64_t rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
    if (static_cast<int64_t>(h.width) * rows > kMaxPixels) return DibError::kBadDimensions;
    if (h.planes != 1) return DibError::kBadPlanes;
    if (h.bitCount != 1 && h.bitCount != 4 && h.bitCount != 8 && h.bitCount != 24 &&
        h.bitCount != 32)
        return DibError::kBadBitCount;
    if (h.compression != 0) return DibError::kBadCompression;
    // Up to 8 bits per pixel a clrUsed of 0 stands for the full table, so 16 entries at 4 bits. At
    // 24 and 32 bits the table is optional; it is still counted, because packed pixel rows start
    // after it.
    uint64_t colors = 0;
    if (h.bitCount <= 8) {
        uint64_t most = 1u << h.bitCount;
        if (h.clrUsed > most) return DibError::kBadColorCount;
        colors = h.clrUsed != 0 ? h.clrUsed : most;
    } else {
        if (h.clrUsed > 256) return DibError::kBadColorCount;
        colors = h.clrUsed;
    }
    uint64_t end = static_cast<uint64_t>(hsize) + colors * 4;
    if (end > size) return DibError::kShortColorTable;
    // Nothing is written to `out` before this point, so the checks above can return without
    // leaving it half filled.
    out.header = h;
    // Header bytes past the first 40 are kept uninterpreted so that HeaderBytes can write them
    // back; a 108-byte header leaves 68 here.
    out.headerExtra.assign(data + 40, data + hsize);
    out.colors.resize(static_cast<size_t>(colors));
    for (size_t i = 0; i < out.colors.size(); ++i) {
        const uint8_t* q = data + hsize + i * 4;
        out.colors[i] = RgbQuad{q[0], q[1], q[2], q[3]};
    }
    tableEnd = static_cast<size_t>(end);
    return DibError::kNone;
}

// Copies exactly the rows that the header calls for; surplus bytes are ignored and the header's
// sizeImage is not consulted. ReadInfo must have filled `out.header` first.
DibError ReadRows(const uint8_t* bits, size_t size, Dib& out) {
    uint64_t need =
        StrideOf(out.header.width, out.header.bitCount) * static_cast<uint64_t>(out.Height());
    if (bits == nullptr && need > 0) return DibError::kShortBits;
    if (need > size) return DibError::kShortBits;
    out.bits.assign(bits, bits + need);
    return DibError::kNone;
}

QRgb PaletteColor(const Dib& dib, uint32_t index) {
    // A short table is legal, so a pixel may name a missing entry: with 3 colours at 4 bits, index
    // 9 comes out black instead of reading past the table.
    if (index >= dib.colors.size()) return qRgb(0, 0, 0);
    const RgbQuad& q = dib.colors[index];
    return qRgb(q.red, q.green, q.blue);
}

// Tables for BitmapToDib, with 2, 16 or 256 entries, the counts ReadInfo assumes when clrUsed is
// 0. Other depths get an empty table. At 1 bit, black must stay first and white second, since
// BitmapToDib sets the bit for bright pixels without searching the table.
std::vector<RgbQuad> FixedPalette(int bitCount) {
    std::vector<RgbQuad> pal;
    if (bitCount == 1) {
        pal = {RgbQuad{0, 0, 0, 0}, RgbQuad{255, 255, 255, 0}};
    } else if (bitCount == 4) {
        static const uint8_t k16[16][3] = {
            {0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        // The rows above are red, green, blue, while the quad starts with blue, hence the reversed
        // indices.
        for (auto& c : k16) pal.push_back(RgbQuad{c[2], c[1], c[0], 0});
    } else if (bitCount == 8) {
        // A 6 x 6 x 6 cube in steps of 51 takes the first 216 entries, with a colour at r * 36 + g
        // * 6 + b.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    pal.push_back(RgbQuad{static_cast<uint8_t>(b * 51),
                                          static_cast<uint8_t>(g * 51),
                                          static_cast<uint8_t>(r * 51), 0});
        // The remaining 40 entries are greys from 6 (255 / 41) to 248 (40 * 255 / 41); black and
        // white are already in the cube.
        for (int i = 0; i < 40; ++i) {
            auto v = static_cast<uint8_t>((i + 1) * 255 / 41);
            pal.push_back(RgbQuad{v, v, v, 0});
        }
    }
    return pal;
}

// Linear search by squared distance in RGB. The strict comparison lets the lowest index win a tie:
// against the 16-colour table, (64, 0, 0) is 4096 from both black and dark red, and gets 0, black.
uint32_t Nearest(const std::vector<RgbQuad>& pal, QRgb c) {
    uint32_t best = 0;
    int bestD = INT32_MAX;
    for (size_t i = 0; i < pal.size(); ++i) {
        int dr = pal[i].red - qRed(c), dg = pal[i].green - qGreen(c), db = pal[i].blue - qBlue(c);
        int d = dr * dr + dg * dg + db * db;
        if (d < bestD) {
            bestD = d;
            best = static_cast<uint32_t>(i);
        }
    }
    return best;
}

}  // namespace

const char* DibErrorText(DibError error) {
    switch (error) {
        case DibError::kNone:
            return "no error";
        case DibError::kShortHeader:
            return "the bitmap header is longer than the data";
        case DibError::kBadHeaderSize:
            return "the bitmap header size is below 40 bytes";
        case DibError::kBadDimensions:
            return "the bitmap width or height is zero, negative or too large";
        case DibError::kBadPlanes:
            return "the bitmap does not have one plane";
        case DibError::kBadBitCount:
            return "the bitmap has an unsupported number of bits per pixel";
        case DibError::kBadCompression:
            return "the bitmap is compressed";
        case DibError::kBadColorCount:
            return "the bitmap's colour count is too large";
        case DibError::kShortColorTable:
            return "the bitmap's colour table is longer than the data";
        case DibError::kShortBits:
            return "the bitmap's pixel rows are longer than the data";
        case DibError::kBadFileType:
            return "the file is not a bitmap file";
        case DibError::kBadOffset:
            return "the bitmap file's pixel offset is outside the file";
    }
    return "unknown bitmap error";
}

size_t Dib::Stride() const {
    return static_cast<size_t>(StrideOf(header.width, header.bitCount));
}

std::vector<uint8_t> Dib::HeaderBytes() const {
    std::vector<uint8_t> v;
    v.reserve(40 + headerExtra.size() + colors.size() * 4);
    // The size is computed from what is really written, not taken from header.size, so the colour
    // table lands where ReadInfo looks for it.
    Put32(v, static_cast<uint32_t>(40 + headerExtra.size()));
    Put32(v, static_cast<uint32_t>(header.width));
    Put32(v, static_cast<uint32_t>(header.height));
    Put16(v, header.planes);
    Put16(v, header.bitCount);
    Put32(v, header.compression);
    Put32(v, header.sizeImage);
    Put32(v, static_cast<uint32_t>(header.xPelsPerMeter));
    Put32(v, static_cast<uint32_t>(header.yPelsPerMeter));
    // Written as stored, so `colors` must hold the number of entries this field implies; otherwise
    // a reader of the packed form would look for the rows at the wrong place.
    Put32(v, header.clrUsed);
    Put32(v, header.clrImportant);
    v.insert(v.end(), headerExtra.begin(), headerExtra.end());
    for (const RgbQuad& q : colors) {
        v.push_back(q.blue);
        v.push_back(q.green);
        v.push_back(q.red);
        v.push_back(q.reserved);
    }
    return v;
}

std::vector<uint8_t> Dib::PackedBytes() const {
    std::vector<uint8_t> v = HeaderBytes();
    v.insert(v.end(), bits.begin(), bits.end());
    return v;
}

// Puts the 14-byte file header in front of the packed layout. A 2 x 2 bitmap at 24 bits has 40
// header bytes and two 8-byte rows: the pixel offset is 54 and the file size 70.
std::vector<uint8_t> Dib::FileBytes() const {
    std::vector<uint8_t> head = HeaderBytes();
    std::vector<uint8_t> v;
    v.reserve(14 + head.size() + bits.size());
    v.push_back('B');
    v.push_back('M');
    Put32(v, static_cast<uint32_t>(14 + head.size() + bits.size()));
    Put16(v, 0);
    Put16(v, 0);
    Put32(v, static_cast<uint32_t>(14 + head.size()));
    v.insert(v.end(), head.begin(), head.end());
    v.insert(v.end(), bits.begin(), bits.end());
    return v;
}

// For a header and rows held in separate buffers: the rows are taken from the start of `bits`, so
// the end of the colour table is not needed.
DibError ReadDib(const uint8_t* header, size_t headerSize, const uint8_t* bits, size_t bitsSize,
                 Dib& out) {
    Dib dib;
    size_t tableEnd = 0;
    DibError e = ReadInfo(header, headerSize, dib, tableEnd);
    if (e != DibError::kNone) return e;
    e = ReadRows(bits, bitsSize, dib);
    if (e != DibError::kNone) return e;
    out = std::move(dib);
    return DibError::kNone;
}

DibError ReadPackedDib(const uint8_t* data, size_t size, Dib& out) {
    Dib dib;
    size_t tableEnd = 0;
    DibError e = ReadInfo(data, size, dib, tableEnd);
    if (e != DibError::kNone) return e;
    // ReadInfo has checked that tableEnd does not exceed `size`, so the subtraction cannot wrap.
    e = ReadRows(data + tableEnd, size - tableEnd, dib);
    if (e != DibError::kNone) return e;
    out = std::move(dib);
    return DibError::kNone;
}

DibError ReadBitmapFile(const uint8_t* data, size_t size, Dib& out) {
    if (data == nullptr || size < 14) return DibError::kShortHeader;
    if (data[0] != 'B' || data[1] != 'M') return DibError::kBadFileType;
    uint32_t offBits = Get32(data + 10);
    Dib dib;
    size_t tableEnd = 0;
    DibError e = ReadInfo(data + 14, size - 14, dib, tableEnd);
    if (e != DibError::kNone) return e;
    // A gap between table and rows is allowed, an overlap is not: with a 40-byte header and 256
    // colours the smallest offset is 14 + 1064 = 1078. The upper bound keeps the subtraction below
    // from wrapping.
    if (offBits < 14 + tableEnd || offBits > size) return DibError::kBadOffset;
    e = ReadRows(data + offBits, size - offBits, dib);
    if (e != DibError::kNone) return e;
    out = std::move(dib);
    return DibError::kNone;
}

Bitmap DibToBitmap(const Dib& dib, bool monochrome) {
    int32_t w = dib.Width(), h = dib.Height();
    size_t stride = dib.Stride();
    // Checked again here because a Dib need not come from the readers. Empty or short data gives a
    // null Bitmap.
    if (w <= 0 || h <= 0 || dib.bits.size() < stride * static_cast<size_t>(h)) return Bitmap();
    auto impl = std::make_shared<BitmapImpl>();
    impl->monochrome = monochrome;
    impl->image = QImage(w, h, QImage::Format_RGB32);
    if (impl->image.isNull()) return Bitmap();
    bool bottomUp = dib.header.height > 0;
    int bpp = dib.header.bitCount;
    for (int32_t row = 0; row < h; ++row) {
        const uint8_t* src = dib.bits.data() + stride * static_cast<size_t>(row);
        int32_t y = bottomUp ? h - 1 - row : row;
        auto* line = reinterpret_cast<QRgb*>(impl->image.scanLine(y));
        for (int32_t x = 0; x < w; ++x) {
            QRgb c;
            switch (bpp) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 10 is byte 1, shifted right by 5.
                    c = PaletteColor(dib, (src[x >> 3] >> (7 - (x & 7))) & 1);
                    break;
                case 4:
                    // Even pixels sit in the high half of the byte, odd ones in the low half: x =
                    // 5 is the low half of byte 2.
                    c = PaletteColor(dib, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
                    break;
                case 8:
                    c = PaletteColor(dib, src[x]);
                    break;
                case 24:
                    c = qRgb(src[x * 3 + 2], src[x * 3 + 1], src[x * 3]);
                    break;
                default:
                    // The fourth byte of the pixel is not read; qRgb makes the colour opaque.
                    c = qRgb(src[x * 4 + 2], src[x * 4 + 1], src[x * 4]);
                    break;
            }
            line[x] = c;
        }
    }
    if (monochrome) ThresholdMonochrome(impl->image);
    return Bitmap(impl);
}

// A bitCount of 0 takes the bitmap's own depth, and an unsupported one such as 16 becomes 24. A
// null bitmap gives a default Dib.
Dib BitmapToDib(const Bitmap& bitmap, int bitCount) {
    Dib dib;
    if (bitmap.IsNull()) return dib;
    if (bitCount == 0) bitCount = bitmap.BitsPixel();
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
        bitCount = 24;
    const QImage& img = bitmap.Impl()->image;
    int32_t w = img.width(), h = img.height();
    dib.header.width = w;
    dib.header.height = h;
    dib.header.bitCount = static_cast<uint16_t>(bitCount);
    dib.colors = FixedPalette(bitCount);
    // Stride reads the width and bit count from the header, so both must be set before this.
    size_t stride = dib.Stride();
    dib.header.sizeImage = static_cast<uint32_t>(stride * static_cast<size_t>(h));
    // The zero fill matters: the 1-bit and 4-bit cases only OR bits in, and the row padding is
    // never written.
    dib.bits.assign(stride * static_cast<size_t>(h), 0);
    for (int32_t row = 0; row < h; ++row) {
        uint8_t* dst = dib.bits.data() + stride * static_cast<size_t>(row);
        // The positive height set above promises bottom-up rows, so the image is read from its
        // last line. The cast needs an image with 32-bit pixels.
        const auto* line = reinterpret_cast<const QRgb*>(img.constScanLine(h - 1 - row));
        for (int32_t x = 0; x < w; ++x) {
            QRgb c = line[x];
            switch (bitCount) {
                case 1:
                    // White from an average channel value of 128 up: grey 128 sums to 384 and sets
                    // the bit, grey 127 sums to 381 and stays black.
                    if (qRed(c) + qGreen(c) + qBlue(c) >= 384) dst[x >> 3] |= 0x80 >> (x & 7);
                    break;
                case 4: {
                    uint32_t i = Nearest(dib.colors, c);
                    // Two pixels share a byte: index 9 at x = 4 gives 0x90, then index 3 at x = 5
                    // makes it 0x93.
                    dst[x >> 1] |= static_cast<uint8_t>((x & 1) ? i : (i << 4));
                    break;
                }
                case 8:
                    dst[x] = static_cast<uint8_t>(Nearest(dib.colors, c));
                    break;
                case 24:
                    dst[x * 3] = static_cast<uint8_t>(qBlue(c));
                    dst[x * 3 + 1] = static_cast<uint8_t>(qGreen(c));
                    dst[x * 3 + 2] = static_cast<uint8_t>(qRed(c));
                    break;
                default:
                    dst[x * 4] = static_cast<uint8_t>(qBlue(c));
                    dst[x * 4 + 1] = static_cast<uint8_t>(qGreen(c));
                    dst[x * 4 + 2] = static_cast<uint8_t>(qRed(c));
                    break;
            }
        }
    }
    return dib;
}

std::vector<uint8_t> PackedDib24FromImage(const QImage& image) {
    auto impl = std::make_shared<BitmapImpl>();
    // The conversion is required because BitmapToDib reads the lines as 32-bit QRgb values,
    // whatever format the caller's image has.
    impl->image = image.convertToFormat(QImage::Format_RGB32);
    return BitmapToDib(Bitmap(impl), 24).PackedBytes();
}

}  // namespace pf
