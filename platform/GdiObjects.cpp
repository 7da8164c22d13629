// Pens, brushes, fonts, bitmaps, regions and the small helpers they share.
#include <QPolygon>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>

#include "platform/Brush.h"
#include "platform/FontMeasures_qt.h"
#include "platform/Gdi_qt.h"
#include "platform/Pen.h"

namespace pf {

// The result is built in a local first, so out may be the same object as a or b. Rectangles that
// only touch do not intersect, because right and bottom are excluded: 0..10 and 10..20 across give
// left 10 and right 10, which IsEmpty takes as empty.
bool IntersectRect(Rect& out, const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    if (r.IsEmpty()) {
        out = Rect{};
        return false;
    }
    out = r;
    return true;
}

// An empty rectangle is left out and not merged, otherwise its stray coordinates would stretch the
// result. With one empty operand the other is copied as it stands; out may alias either operand.
bool UnionRect(Rect& out, const Rect& a, const Rect& b) {
    if (a.IsEmpty() && b.IsEmpty()) {
        out = Rect{};
        return false;
    }
    if (a.IsEmpty()) {
        out = b;
    } else if (b.IsEmpty()) {
        out = a;
    } else {
        out = Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom)};
    }
    return true;
}

// Besides a zero divisor, a quotient above INT32_MAX in size also gives -1, so -1 alone does not
// tell a failure from a true result of -1.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0) return -1;
    int64_t p = static_cast<int64_t>(a) * b;
    int64_t q = c;
    // The sign is taken off before dividing and put back at the end, since adding half the divisor
    // rounds away from zero only for positive numbers. For -7 * 1 / 2 the magnitudes give (7 + 1)
    // / 2 = 4, and the answer is -4.
    bool negative = (p < 0) != (q < 0);
    int64_t ap = p < 0 ? -p : p;
    int64_t aq = q < 0 ? -q : q;
    int64_t r = (ap + aq / 2) / aq;
    if (r > INT32_MAX) return -1;
    return static_cast<int32_t>(negative ? -r : r);
}

ColorRef GetSysColor(int index) {
    // The rows stand in the order of the sys indexes, so a new index needs its row at the same
    // place. A row missing at the end would be zero-filled and read as black.
    static const ColorRef kScheme[sys::kCount] = {
        Rgb(192, 192, 192),  // scroll bar
        Rgb(0, 128, 128),    // desktop
        Rgb(0, 0, 128),      // active caption
        Rgb(128, 128, 128),  // inactive caption
        Rgb(192, 192, 192),  // menu
        Rgb(255, 255, 255),  // window
        Rgb(0, 0, 0),        // window frame
        Rgb(0, 0, 0),        // menu text
        Rgb(0, 0, 0),        // window text
        Rgb(255, 255, 255),  // caption text
        Rgb(192, 192, 192),  // active border
        Rgb(192, 192, 192),  // inactive border
        Rgb(128, 128, 128),  // application workspace
        Rgb(0, 0, 128),      // highlight
        Rgb(255, 255, 255),  // highlight text
        Rgb(192, 192, 192),  // button face
        Rgb(128, 128, 128),  // button shadow
        Rgb(128, 128, 128),  // grey text
        Rgb(0, 0, 0),        // button text
        Rgb(192, 192, 192),  // inactive caption text
        Rgb(255, 255, 255),  // button highlight
    };
    if (index < 0 || index >= sys::kCount) return 0;
    return kScheme[index];
}

// Reads each row as 32-bit QRgb values, so the image must be in a 32-bit format. The brightness
// weights sum to 100 and the cut is at 128: pure green gives 255 * 59 / 100 = 150 and turns white,
// pure red gives 76 and turns black. Bitmap::SetPixel and SetPixels repeat this rule and must stay
// in step with it.
void ThresholdMonochrome(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QRgb c = line[x];
            int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
            line[x] = lum >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
}

// ---------------------------------------------------------------- live objects

namespace {
// Addresses of the pens, brushes and fonts that exist now. The set is allocated once and not
// freed: the stock pens and brushes are static objects whose destructors still erase themselves
// here at program exit, when a static set might already be gone.
std::unordered_set<const void*>& Live() {
    static auto* live = new std::unordered_set<const void*>();
    return *live;
}
}  // namespace

// ---------------------------------------------------------------- pens

Pen::Pen(int style, int width, ColorRef color)
    : m_style(style), m_width(width < 0 ? 0 : width), m_color(color & 0x00FFFFFF) {
    Live().insert(this);
}
// A copy has its own address and so must register itself; the destructor erases only that address.
// A constructor that skipped this would make IsLive deny an existing pen.
Pen::Pen(const Pen& other)
    : m_style(other.m_style), m_width(other.m_width), m_color(other.m_color) {
    Live().insert(this);
}
Pen::~Pen() {
    Live().erase(this);
}
// Compares the address only and does not read through the pointer, so it can be asked about a pen
// that has already been destroyed.
bool Pen::IsLive(const Pen* pen) {
    return pen != nullptr && Live().count(pen) != 0;
}

// The stock pens are built on the first call and shared by all callers, which must not delete
// them. A value other than white or null gets the black pen.
const Pen* Pen::GetStock(Stock which) {
    static const Pen kBlack(ps::kSolid, 0, Rgb(0, 0, 0));
    static const Pen kWhite(ps::kSolid, 0, Rgb(255, 255, 255));
    static const Pen kNull(ps::kNull, 0, 0);
    switch (which) {
        case kWhitePen:
            return &kWhite;
        case kNullPen:
            return &kNull;
        default:
            return &kBlack;
    }
}

// ---------------------------------------------------------------- brushes

Brush::Brush(ColorRef color) : m_kind(kSolid), m_color(color & 0x00FFFFFF) {
    Live().insert(this);
}
// The pattern image is shared with the other brush, not copied; only the registration is the
// copy's own.
Brush::Brush(const Brush& other)
    : m_kind(other.m_kind),
      m_color(other.m_color),
      m_hatch(other.m_hatch),
      m_pattern(other.m_pattern) {
    Live().insert(this);
}
Brush::~Brush() {
    Live().erase(this);
}
bool Brush::IsLive(const Brush* brush) {
    return brush != nullptr && Live().count(brush) != 0;
}

Brush Brush::Hatched(int hatch, ColorRef color) {
    Brush b(color);
    b.m_kind = kHatched;
    // The hatch is forced into the range of the hs codes, horizontal (0) to diagonal cross (5): 9
    // becomes 5 and -1 becomes 0.
    b.m_hatch = std::clamp(hatch, 0, 5);
    return b;
}

Brush Brush::Hollow() {
    Brush b(0);
    b.m_kind = kHollow;
    return b;
}

// Takes its own copy of the pixels, so later changes to the bitmap do not reach the brush. A null
// bitmap gives a hollow brush.
Brush Brush::Pattern(const Bitmap& bitmap) {
    if (bitmap.IsNull()) return Hollow();
    auto impl = std::make_shared<BitmapImpl>();
    // Only the top left 8 by 8 pixels make the pattern. Where the bitmap is smaller, QImage::copy
    // fills the rest with black and does not repeat the picture.
    impl->image = bitmap.Impl()->image.copy(0, 0, 8, 8);
    impl->monochrome = bitmap.IsMonochrome();
    Brush b(0);
    b.m_kind = kPattern;
    b.m_pattern = impl;
    return b;
}

// An unlisted value gets the hollow brush here, while Pen::GetStock falls back to black.
const Brush* Brush::GetStock(Stock which) {
    static const Brush kWhite(Rgb(255, 255, 255));
    static const Brush kLtGray(Rgb(192, 192, 192));
    static const Brush kGray(Rgb(128, 128, 128));
    static const Brush kDkGray(Rgb(64, 64, 64));
    static const Brush kBlack(Rgb(0, 0, 0));
    static const Brush kNull = Brush::Hollow();
    switch (which) {
        case kWhiteBrush:
            return &kWhite;
        case kLtGrayBrush:
            return &kLtGray;
        case kGrayBrush:
            return &kGray;
        case kDkGrayBrush:
            return &kDkGray;
        case kBlackBrush:
            return &kBlack;
        default:
            return &kNull;
    }
}

// ---------------------------------------------------------------- fonts

std::string LogFont::Face() const {
    size_t n = strnlen(faceName, sizeof faceName - 1);
    return std::string(faceName, n);
}

// Clearing the whole field first leaves no remains of a longer earlier name and guarantees the
// closing zero. Names are cut at 31 bytes, counted in bytes and not in characters.
void LogFont::SetFace(const std::string& face) {
    std::memset(faceName, 0, sizeof faceName);
    std::memcpy(faceName, face.data(), std::min<size_t>(face.size(), sizeof faceName - 1));
}

// Writes the bytes one by one, lowest first, so the stored form does not depend on the machine's
// byte order: 700 (0x2BC) becomes BC 02 00 00.
static void PutLe32(uint8_t* p, int32_t v) {
    auto u = static_cast<uint32_t>(v);
    p[0] = u & 0xFF;
    p[1] = (u >> 8) & 0xFF;
    p[2] = (u >> 16) & 0xFF;
    p[3] = (u >> 24) & 0xFF;
}
// The top byte is widened to unsigned before the shift, since moving it as an int would run into
// the sign bit. F0 FF FF FF reads back as -16.
static int32_t GetLe32(const uint8_t* p) {
    return static_cast<int32_t>(p[0] | (p[1] << 8) | (p[2] << 16) |
                                (static_cast<uint32_t>(p[3]) << 24));
}

// The layout is fixed: five 32-bit numbers in bytes 0 to 19, eight single bytes in 20 to 27, and
// the 32-byte face name in 28 to 59. FromBytes reads the same offsets, so the two must change
// together.
void LogFont::ToBytes(uint8_t out[60]) const {
    PutLe32(out, height);
    PutLe32(out + 4, width);
    PutLe32(out + 8, escapement);
    PutLe32(out + 12, orientation);
    PutLe32(out + 16, weight);
    out[20] = italic;
    out[21] = underline;
    out[22] = strikeOut;
    out[23] = charSet;
    out[24] = outPrecision;
    out[25] = clipPrecision;
    out[26] = quality;
    out[27] = pitchAndFamily;
    std::memcpy(out + 28, faceName, 32);
    out[59] = 0;
}

bool LogFont::FromBytes(const uint8_t* bytes, size_t size) {
    // The size is checked before a field is touched, so a refused record leaves this one
    // unchanged. Bytes beyond the first 60 are ignored.
    if (bytes == nullptr || size < 60) return false;
    height = GetLe32(bytes);
    width = GetLe32(bytes + 4);
    escapement = GetLe32(bytes + 8);
    orientation = GetLe32(bytes + 12);
    weight = GetLe32(bytes + 16);
    italic = bytes[20];
    underline = bytes[21];
    strikeOut = bytes[22];
    charSet = bytes[23];
    outPrecision = bytes[24];
    clipPrecision = bytes[25];
    quality = bytes[26];
    pitchAndFamily = bytes[27];
    std::memcpy(faceName, bytes + 28, 32);
    faceName[31] = 0;
    return true;
}

// The whole name has to match, apart from the case of its letters; a name not listed falls to the
// sans face. "Fixedsys" therefore gives the mono face and "System" the sans one, which is what the
// two stock fonts rely on.
std::string Font::MapFace(const std::string& face) {
    std::string lower;
    for (char c : face) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "times new roman" || lower == "roman" || lower == "times" ||
        lower == "liberation serif")
        return "Liberation Serif";
    if (lower == "courier new" || lower == "fixedsys" || lower == "courier" ||
        lower == "liberation mono")
        return "Liberation Mono";
    return "Liberation Sans";
}

// Keeps a tidied record beside a base QFont without a size. The record's height is not applied
// here; DeviceFont sets the pixel size when the font is used.
Font::Font(const LogFont& record) {
    auto impl = std::make_shared<FontImpl>();
    impl->record = record;
    impl->record.faceName[31] = 0;
    // A weight of zero or below counts as normal, 400. The tidied weight is what GetLogFont
    // returns, while the limit of 100 to 900 below applies to the QFont only: a record of 1000
    // still reports 1000 but is drawn at 900.
    if (impl->record.weight <= 0) impl->record.weight = 400;
    impl->record.italic = record.italic ? 1 : 0;
    impl->record.underline = record.underline ? 1 : 0;
    impl->record.strikeOut = record.strikeOut ? 1 : 0;
    QFont f(QString::fromStdString(MapFace(impl->record.Face())));
    // Keeps Qt from taking missing characters out of other fonts, whose widths and heights would
    // differ from the chosen face.
    f.setStyleStrategy(QFont::NoFontMerging);
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    f.setWeight(static_cast<QFont::Weight>(std::clamp<int>(impl->record.weight, 100, 900)));
    f.setItalic(impl->record.italic != 0);
    f.setUnderline(impl->record.underline != 0);
    f.setStrikeOut(impl->record.strikeOut != 0);
    impl->base = f;
    m_impl = impl;
    Live().insert(this);
}

Font::~Font() {
    Live().erase(this);
}
bool Font::IsLive(const Font* font) {
    return font != nullptr && Live().count(font) != 0;
}

LogFont Font::GetLogFont() const {
    return m_impl->record;
}

std::string Font::DrawingFace() const {
    return m_impl->base.family().toStdString();
}

// Stock fonts are allocated once and not destroyed, so the pointers hold until the process ends. A
// value other than the fixed font gets the system font.
const Font* Font::GetStock(Stock which) {
    static const Font* kSystem = [] {
        LogFont lf;
        lf.height = 16;
        lf.weight = 700;
        lf.pitchAndFamily = 0x22;  // variable pitch, swiss
        lf.SetFace("System");
        return new Font(lf);
    }();
    static const Font* kFixed = [] {
        LogFont lf;
        lf.height = 15;
        lf.weight = 400;
        lf.pitchAndFamily = 0x31;  // fixed pitch, modern
        lf.SetFace("Fixedsys");
        return new Font(lf);
    }();
    return which == kSystemFixedFont ? kFixed : kSystem;
}

// The sign of the height chooses its meaning. A negative one is the character size itself: -16
// sets 16 pixels. A positive one is ascent plus descent: for 16, if the font measures 15 + 4 = 19
// at 16 pixels, FontForCell picks (256 + 9) / 19 = 13. Zero becomes a character size of 12, and
// sizes stop at 4000.
QFont DeviceFont(const FontImpl& font, int pixelHeight) {
    QFont f = font.base;
    int h = std::abs(pixelHeight);
    if (h == 0) h = 12;
    if (h > 4000) h = 4000;
    // A positive height is the whole cell: find the character size that
    // gives that cell.
    if (pixelHeight > 0) return FontForCell(f, h);
    f.setPixelSize(h);
    return f;
}

// ---------------------------------------------------------------- bitmaps

Bitmap::Bitmap() : m_impl(std::make_shared<BitmapImpl>()) {}

// A size that is not positive, above 32767 on a side or above 64 Mi pixels in total leaves the
// image null, and the other methods check for that. 8192 by 8192 is exactly at the limit and still
// allowed.
Bitmap::Bitmap(int32_t width, int32_t height, bool monochrome)
    : m_impl(std::make_shared<BitmapImpl>()) {
    m_impl->monochrome = monochrome;
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 ||
        static_cast<int64_t>(width) * height > 64LL * 1024 * 1024)
        return;
    m_impl->image = QImage(width, height, QImage::Format_RGB32);
    // New monochrome bitmaps start white and colour ones black. Both hold 32-bit pixels;
    // monochrome is only a flag that limits the values written.
    m_impl->image.fill(monochrome ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
}

// Shares the given data and does not copy it. A null pointer is replaced by an empty one, because
// the other methods use m_impl without a check.
Bitmap::Bitmap(std::shared_ptr<BitmapImpl> impl) : m_impl(std::move(impl)) {
    if (!m_impl) m_impl = std::make_shared<BitmapImpl>();
}

Bitmap::~Bitmap() = default;
Bitmap::Bitmap(const Bitmap& other) : m_impl(std::make_shared<BitmapImpl>(*other.m_impl)) {}
// Assigns into the existing data and keeps the pointer, so whoever shares this bitmap's data sees
// the new content too.
Bitmap& Bitmap::operator=(const Bitmap& other) {
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

bool Bitmap::IsNull() const {
    return m_impl->image.isNull();
}
int32_t Bitmap::Width() const {
    return m_impl->image.width();
}
int32_t Bitmap::Height() const {
    return m_impl->image.height();
}
bool Bitmap::IsMonochrome() const {
    return m_impl->monochrome;
}
// QImage gives a new key when its pixels are changed, and copies share a key until one of them is
// written to. Zero stands for a null bitmap.
int64_t Bitmap::ContentKey() const {
    return IsNull() ? 0 : m_impl->image.cacheKey();
}
int Bitmap::BitsPixel() const {
    return IsNull() ? 0 : (m_impl->monochrome ? 1 : 32);
}
int Bitmap::Planes() const {
    return IsNull() ? 0 : 1;
}
// Rows are rounded up to whole 16-bit words: a monochrome width of 17 gives (17 + 15) / 16 = 2
// words, so 4 bytes. This follows from the reported depth and is not the row length of the image
// in memory, which has 32 bits a pixel.
int32_t Bitmap::WidthBytes() const {
    if (IsNull()) return 0;
    return ((Width() * BitsPixel() + 15) / 16) * 2;
}

ColorRef Bitmap::GetPixel(int32_t x, int32_t y) const {
    // The answer outside the bitmap has its high byte set, so it differs from every 0x00BBGGRR
    // colour.
    if (IsNull() || x < 0 || y < 0 || x >= Width() || y >= Height()) return 0xFFFFFFFF;
    return FromQRgb(m_impl->image.pixel(x, y));
}

void Bitmap::SetPixel(int32_t x, int32_t y, ColorRef color) {
    if (IsNull() || x < 0 || y < 0 || x >= Width() || y >= Height()) return;
    QRgb c = ToQRgb(color);
    if (m_impl->monochrome) {
        int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
        c = lum >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
    }
    m_impl->image.setPixel(x, y, c);
}

// Colours come row by row from the top, without padding between rows, so pixel (x, y) is at y *
// width + x. SetPixels expects the same order.
std::vector<ColorRef> Bitmap::GetPixels() const {
    std::vector<ColorRef> colors;
    if (IsNull()) return colors;
    const QImage& image = m_impl->image;
    const int w = image.width(), h = image.height();
    colors.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    ColorRef* out = colors.data();
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) *out++ = FromQRgb(row[x]);
    }
    return colors;
}

void Bitmap::SetPixels(const std::vector<ColorRef>& colors) {
    if (IsNull()) return;
    QImage& image = m_impl->image;
    const int w = image.width(), h = image.height();
    // A list of the wrong length is ignored as a whole, so the loops below need no bounds check on
    // it.
    if (colors.size() != static_cast<size_t>(w) * static_cast<size_t>(h)) return;
    const bool monochrome = m_impl->monochrome;
    const ColorRef* in = colors.data();
    for (int y = 0; y < h; ++y) {
        // scanLine first separates the image from copies that share its pixels, so those keep
        // their old content.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb c = ToQRgb(*in++);
            if (monochrome) {
                const int lum = (qRed(c) * 30 + qGreen(c) * 59 + qBlue(c) * 11) / 100;
                c = lum >= 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            }
            row[x] = c;
        }
    }
}

// ---------------------------------------------------------------- regions

static int KindOf(const QRegion& r) {
    if (r.isEmpty()) return rgn::kNullRegion;
    return r.rectCount() == 1 ? rgn::kSimpleRegion : rgn::kComplexRegion;
}

// Swapped edges are put in order, so corners may be given either way round. QRect takes a width
// and height, which keeps right and bottom outside: 10 to 30 becomes 20 wide.
static QRect ToQRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

Region::Region() : m_impl(std::make_unique<RegionImpl>()) {}
Region::~Region() = default;
Region::Region(const Region& other) : m_impl(std::make_unique<RegionImpl>(*other.m_impl)) {}
Region& Region::operator=(const Region& other) {
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

Region Region::FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Region r;
    r.m_impl->region = QRegion(ToQRect(left, top, right, bottom));
    return r;
}

Region Region::FromEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Region r;
    QRect box = ToQRect(left, top, right, bottom);
    if (!box.isEmpty()) r.m_impl->region = QRegion(box, QRegion::Ellipse);
    return r;
}

// The outline closes itself from the last point to the first. Fewer than three points enclose
// nothing and give an empty region.
Region Region::FromPolygon(const Point* points, int count, FillMode mode) {
    Region r;
    if (points == nullptr || count < 3) return r;
    QPolygon poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) poly << QPoint(points[i].x, points[i].y);
    r.m_impl->region = QRegion(poly, mode == kWinding ? Qt::WindingFill : Qt::OddEvenFill);
    return r;
}

// The result goes into a local first, so this region may also be a or b. Copy ignores b, and an
// unknown mode returns the error code with this region unchanged.
int Region::Combine(const Region& a, const Region& b, int mode) {
    const QRegion& ra = a.m_impl->region;
    const QRegion& rb = b.m_impl->region;
    QRegion out;
    switch (mode) {
        case rgn::kAnd:
            out = ra.intersected(rb);
            break;
        case rgn::kOr:
            out = ra.united(rb);
            break;
        case rgn::kXor:
            out = ra.xored(rb);
            break;
        case rgn::kDiff:
            out = ra.subtracted(rb);
            break;
        case rgn::kCopy:
            out = ra;
            break;
        default:
            return rgn::kError;
    }
    m_impl->region = out;
    return KindOf(out);
}

int Region::Offset(int32_t dx, int32_t dy) {
    m_impl->region.translate(dx, dy);
    return KindOf(m_impl->region);
}

bool Region::Contains(int32_t x, int32_t y) const {
    return m_impl->region.contains(QPoint(x, y));
}
bool Region::IsEmpty() const {
    return m_impl->region.isEmpty();
}

int Region::GetBox(Rect& box) const {
    QRect b = m_impl->region.boundingRect();
    // The far edges are computed as left + width and top + height because QRect::right() and
    // bottom() name the last pixel inside: for 10 to 30 right() gives 29, while Rect needs 30.
    // Rects converts the same way.
    box = m_impl->region.isEmpty()
              ? Rect{}
              : Rect{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    return KindOf(m_impl->region);
}

bool Region::operator==(const Region& other) const {
    return m_impl->region == other.m_impl->region;
}

std::vector<Rect> Region::Rects() const {
    std::vector<Rect> out;
    for (const QRect& r : m_impl->region)
        out.push_back(Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    return out;
}

}  // namespace pf

// The system's font configuration library keeps its caches until the process
// ends and never frees them, and so does the message-bus library Qt talks to
// on a real display; under the leak checker that would fail every program
// that measures text or starts on a desktop, so those blocks are not reported.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libdbus-1\n";
}
