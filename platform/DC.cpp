// The device context over QPainter. Everything is drawn in device pixels with
// an identity painter transform: the context converts coordinates itself, so
// rounding, line ends and raster operations are exactly what callers expect,
// and XOR feedback drawn twice restores every pixel.
//
// Here: creation, device capabilities, selection, mapping and printing. The
// drawing calls are in DCShapes, DCRegions, DCText and DCBlit.
#include "platform/DC.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cmath>

#include "platform/DC_qt.h"
#include "platform/Printer.h"
#include "platform/Text_qt.h"

namespace pf {

// ------------------------------------------------------------ creation

DC::DC(std::unique_ptr<DCImpl> impl) : m_impl(std::move(impl)) {
    // Each creation function ends in this constructor, so a context has the system font's Impl
    // before a caller selects a font.
    m_impl->st.font = Font::GetStock(Font::kSystemFont)->Impl();
}

DC::~DC() {
    // A document may still be open here. QPainter must end before the printer it paints on is
    // destroyed.
    if (m_impl->printerPainter.isActive()) m_impl->printerPainter.end();
}

std::unique_ptr<DC> DC::ForSurface(Surface& surface) {
    auto impl = std::make_unique<DCImpl>();
    impl->kind = DCKind::kWindow;
    // Only the address is kept, so the surface must outlive the context.
    impl->surface = &surface;
    return std::unique_ptr<DC>(new DC(std::move(impl)));
}

std::unique_ptr<DC> DC::CreateMemory() {
    auto impl = std::make_unique<DCImpl>();
    impl->kind = DCKind::kMemory;
    // A memory context starts with a one-pixel bitmap of its own. The first SelectBitmap returns
    // it, so a caller can select it back before destroying a larger bitmap.
    impl->defaultBitmap = std::make_unique<Bitmap>(1, 1, true);
    impl->st.bitmapPtr = impl->defaultBitmap.get();
    impl->st.bitmap = impl->defaultBitmap->Impl();
    return std::unique_ptr<DC>(new DC(std::move(impl)));
}

std::unique_ptr<DC> DC::CreateImage(int32_t width, int32_t height, ColorRef fill) {
    auto impl = std::make_unique<DCImpl>();
    impl->kind = DCKind::kImage;
    // Sizes outside the range are brought into it instead of failing: a width of 0 gives an image
    // one pixel wide, and 20000 gives 16384.
    width = std::clamp(width, 1, 16384);
    height = std::clamp(height, 1, 16384);
    impl->own = QImage(width, height, QImage::Format_RGB32);
    impl->own.fill(ToQRgb(fill));
    return std::unique_ptr<DC>(new DC(std::move(impl)));
}

std::unique_ptr<DC> DC::CreateMetafile() {
    auto impl = std::make_unique<DCImpl>();
    impl->kind = DCKind::kMetafile;
    return std::unique_ptr<DC>(new DC(std::move(impl)));
}

std::unique_ptr<DC> DC::CreatePrinter(const PrinterSettings& settings) {
    auto impl = std::make_unique<DCImpl>();
    impl->kind = DCKind::kPrinter;
    // The PDF printer needs an output path and takes its resolution from the settings. Other
    // devices are looked up by name and use the resolution the printer reports. Null comes back
    // for a missing path or an unknown device.
    if (IsPdfPrinter(settings.device)) {
        if (settings.outputFile.empty()) return nullptr;
        impl->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        impl->printer->setOutputFormat(QPrinter::PdfFormat);
        impl->printer->setOutputFileName(QString::fromStdString(settings.outputFile));
        // The clamped value goes to both the context and the printer, so GetDeviceCaps reports the
        // resolution that was asked of Qt. A setting of 0 becomes 72.
        impl->resolution = std::clamp(settings.resolution, 72, 1200);
        impl->printer->setResolution(impl->resolution);
    } else {
        QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(settings.device));
        if (info.isNull()) return nullptr;
        impl->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        impl->resolution = impl->printer->resolution();
        // GetDeviceCaps divides by this value, so it must stay above zero.
        if (impl->resolution <= 0) impl->resolution = 300;
    }
    // With full page off, the painter's origin is the corner of the printable area, not of the
    // sheet.
    impl->printer->setFullPage(false);
    // Colours print as the screen shows them.
    impl->printer->setColorMode(QPrinter::Color);
    // A number no size is known by prints on Letter.
    QPageSize::PageSizeId size = QPageSize::Letter;
    for (const PaperSize& paper : PaperSizes())
        if (paper.number == settings.paperSize) size = static_cast<QPageSize::PageSizeId>(paper.pageSizeId);
    impl->printer->setPageSize(QPageSize(size));
    impl->printer->setPageOrientation(settings.landscape ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
    // A setting of zero or fewer copies prints one.
    impl->printer->setCopyCount(std::max(1, settings.copies));
    return std::unique_ptr<DC>(new DC(std::move(impl)));
}

DCKind DC::Kind() const {
    return m_impl->kind;
}

int DC::GetDeviceCaps(int index) const {
    const DCImpl& d = *m_impl;
    QSize size = d.DeviceSize();
    // Contexts that are not printers report a fixed 96 dots per inch, whatever the real screen
    // has.
    int dpi = d.kind == DCKind::kPrinter ? d.resolution : 96;
    switch (index) {
        case caps::kTechnology:
            return d.kind == DCKind::kPrinter    ? caps::kRasPrinter
                   : d.kind == DCKind::kMetafile ? caps::kMetafile
                                                 : caps::kRasDisplay;
        case caps::kHorzRes:
            return size.width();
        case caps::kVertRes:
            return size.height();
        case caps::kHorzSize:
            // Pixels become millimetres at 25.4 to the inch, both factors scaled by ten to stay in
            // integers: 960 pixels at 96 dpi give 960 * 254 / 960 = 254 mm.
            return MulDiv(size.width(), 254, dpi * 10);
        case caps::kVertSize:
            return MulDiv(size.height(), 254, dpi * 10);
        case caps::kBitsPixel:
            return d.Monochrome() ? 1 : (d.kind == DCKind::kPrinter ? 24 : 32);
        case caps::kPlanes:
            return 1;
        case caps::kNumColors:
            return -1;
        case caps::kRasterCaps:
            return caps::kRcBitBlt | caps::kRcStretchBlt;
        case caps::kAspectX:
        case caps::kAspectY:
            return d.kind == DCKind::kPrinter ? dpi : 36;
        // The diagonal of the two equal aspect values, which is one of them times the square root
        // of two: 36 gives 50.9, so 51, and a 600 dpi printer gives 849.
        case caps::kAspectXY:
            return d.kind == DCKind::kPrinter ? static_cast<int>(std::lround(dpi * std::sqrt(2.0)))
                                              : 51;
        case caps::kLogPixelsX:
        case caps::kLogPixelsY:
            return dpi;
        case caps::kSizePalette:
            return 0;
        default:
            return 0;
    }
}

// ------------------------------------------------------------ selection

const Pen* DC::SelectPen(const Pen* pen) {
    // Null leaves the selection alone and returns null, as in the other Select functions.
    if (pen == nullptr) return nullptr;
    // Callers often select back a pointer they got earlier, and that pen may be gone by now. The
    // liveness check comes before the pen is read, and a stock pen takes its place.
    if (!Pen::IsLive(pen)) pen = Pen::GetStock(Pen::kBlackPen);
    const Pen* old = m_impl->st.penPtr;
    // The state holds a copy for drawing, while penPtr serves only to tell callers which object is
    // selected.
    m_impl->st.pen = *pen;
    m_impl->st.penPtr = pen;
    if (m_impl->Recording())
        m_impl->Record(MetaOp::kSelectPen,
                       {pen->Style(), pen->Width(), static_cast<int32_t>(pen->Color())});
    return old;
}

const Brush* DC::SelectBrush(const Brush* brush) {
    if (brush == nullptr) return nullptr;
    if (!Brush::IsLive(brush)) brush = Brush::GetStock(Brush::kWhiteBrush);
    const Brush* old = m_impl->st.brushPtr;
    m_impl->st.brush = *brush;
    m_impl->st.brushPtr = brush;
    // A metafile record must stand without the brush object, so a pattern brush is stored as eight
    // bytes, one per row. Other kinds leave the pattern empty.
    if (m_impl->Recording()) {
        std::vector<uint8_t> pattern;
        if (brush->GetKind() == Brush::kPattern && brush->PatternImage()) {
            const QImage& img = brush->PatternImage()->image;
            for (int y = 0; y < 8; ++y) {
                uint8_t row = 0;
                // The leftmost pixel is the highest bit, and a pixel counts as set when its red
                // value is 128 or more. A row with only its first and last pixels white gives 0x80
                // | 0x01 = 0x81. Pixels beyond a smaller image stay 0.
                for (int x = 0; x < 8; ++x)
                    if (x < img.width() && y < img.height() && qRed(img.pixel(x, y)) >= 128)
                        row |= static_cast<uint8_t>(0x80 >> x);
                pattern.push_back(row);
            }
        }
        m_impl->Record(MetaOp::kSelectBrush, BrushArgs(*brush), {}, std::move(pattern));
    }
    return old;
}

const Font* DC::SelectFont(const Font* font) {
    if (font == nullptr) return nullptr;
    if (!Font::IsLive(font)) font = Font::GetStock(Font::kSystemFont);
    const Font* old = m_impl->st.fontPtr;
    m_impl->st.font = font->Impl();
    m_impl->st.fontPtr = font;
    // The record carries the font's whole description as bytes, so playing it back does not depend
    // on this Font object.
    if (m_impl->Recording()) {
        std::vector<uint8_t> bytes(60);
        font->GetLogFont().ToBytes(bytes.data());
        m_impl->Record(MetaOp::kSelectFont, {}, {}, std::move(bytes));
    }
    return old;
}

Bitmap* DC::SelectBitmap(Bitmap* bitmap) {
    // Only memory contexts draw into a selectable bitmap; other kinds return null and change
    // nothing.
    if (bitmap == nullptr || m_impl->kind != DCKind::kMemory) return nullptr;
    Bitmap* old = m_impl->st.bitmapPtr;
    m_impl->st.bitmapPtr = bitmap;
    // The pointer and the Impl must change together: the pointer is what callers get back, and the
    // Impl holds the pixels.
    m_impl->st.bitmap = bitmap->Impl();
    return old;
}

const Pen* DC::GetCurrentPen() const {
    return m_impl->st.penPtr;
}
const Brush* DC::GetCurrentBrush() const {
    return m_impl->st.brushPtr;
}
const Font* DC::GetCurrentFont() const {
    return m_impl->st.fontPtr;
}
Bitmap* DC::GetCurrentBitmap() const {
    return m_impl->kind == DCKind::kMemory ? m_impl->st.bitmapPtr : nullptr;
}

int DC::SaveDC() {
    // The depth is bounded, and 0 reports the refusal. Success returns the new depth, so the first
    // save gives 1, a level RestoreDC accepts.
    if (m_impl->saved.size() >= 4096) return 0;
    m_impl->saved.push_back(m_impl->st);
    if (m_impl->Recording()) m_impl->Record(MetaOp::kSaveDC, {});
    return static_cast<int>(m_impl->saved.size());
}

bool DC::RestoreDC(int level) {
    auto& saved = m_impl->saved;
    int count = static_cast<int>(saved.size());
    // A negative level counts back from the newest save and a positive one names a depth. With
    // three saves, -1 gives 3 + (-1) + 1 = 3, the newest, and -3 gives 1. Level 0 is refused by
    // the test below.
    int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count) return false;
    // Everything comes back, the selected bitmap of a memory context too; its
    // pixels were kept alive with the saved state.
    GState restored = saved[static_cast<size_t>(target - 1)];
    // The restored level and those saved after it are dropped, so a level can be restored only
    // once. The state is copied out first because this destroys its entry.
    saved.resize(static_cast<size_t>(target - 1));
    m_impl->st = restored;
    // The level is recorded as it was given, so a relative one stays relative to the saves made
    // before it in the records.
    if (m_impl->Recording()) m_impl->Record(MetaOp::kRestoreDC, {level});
    return true;
}

ColorRef DC::SetTextColor(ColorRef color) {
    ColorRef old = m_impl->st.textColor;
    // Only the low 24 bits are kept, in the state and in the record alike, so GetTextColor may
    // differ from the value passed in if its top byte was set.
    m_impl->st.textColor = color & 0xFFFFFF;
    if (m_impl->Recording())
        m_impl->Record(MetaOp::kSetTextColor, {static_cast<int32_t>(color & 0xFFFFFF)});
    return old;
}
ColorRef DC::GetTextColor() const {
    return m_impl->st.textColor;
}
ColorRef DC::SetBkColor(ColorRef color) {
    ColorRef old = m_impl->st.bkColor;
    m_impl->st.bkColor = color & 0xFFFFFF;
    if (m_impl->Recording())
        m_impl->Record(MetaOp::kSetBkColor, {static_cast<int32_t>(color & 0xFFFFFF)});
    return old;
}
ColorRef DC::GetBkColor() const {
    return m_impl->st.bkColor;
}
int DC::SetStretchBltMode(int mode) {
    const int old = m_impl->st.stretchMode;
    m_impl->st.stretchMode = mode;
    return old;
}

int DC::SetBkMode(int mode) {
    // An unknown mode changes nothing and returns 0 in place of the previous mode; SetROP2 and
    // SetMapMode refuse in the same way.
    if (mode != kOpaque && mode != kTransparent) return 0;
    int old = m_impl->st.bkMode;
    m_impl->st.bkMode = mode;
    if (m_impl->Recording()) m_impl->Record(MetaOp::kSetBkMode, {mode});
    return old;
}
int DC::GetBkMode() const {
    return m_impl->st.bkMode;
}
int DC::SetROP2(int mode) {
    if (mode < rop2::kBlack || mode > rop2::kWhite) return 0;
    int old = m_impl->st.rop2;
    m_impl->st.rop2 = mode;
    if (m_impl->Recording()) m_impl->Record(MetaOp::kSetRop2, {mode});
    return old;
}
int DC::GetROP2() const {
    return m_impl->st.rop2;
}

// ------------------------------------------------------------ mapping

int DC::SetMapMode(int mode) {
    if (mode != mm::kText && mode != mm::kIsotropic && mode != mm::kAnisotropic) return 0;
    int old = m_impl->st.mapMode;
    m_impl->st.mapMode = mode;
    // Text mode has one logical unit to the pixel, so extents left from a scaled mode are reset.
    // The origins stay, and a later switch to a scaled mode starts from 1:1.
    if (mode == mm::kText) {
        m_impl->st.wExt = Size{1, 1};
        m_impl->st.vExt = Size{1, 1};
    }
    if (m_impl->Recording()) m_impl->Record(MetaOp::kSetMapMode, {mode});
    return old;
}
int DC::GetMapMode() const {
    return m_impl->st.mapMode;
}

Point DC::SetWindowOrg(int32_t x, int32_t y) {
    Point old = m_impl->st.wOrg;
    m_impl->st.wOrg = Point{x, y};
    if (m_impl->Recording()) m_impl->Record(MetaOp::kSetWindowOrg, {x, y});
    return old;
}
Size DC::SetWindowExt(int32_t cx, int32_t cy) {
    Size old = m_impl->st.wExt;
    // Extents count only in a scaled mode, so SetMapMode must come first. Zero is refused because
    // the mapping divides by the extents. A refused call also returns the current extent, so the
    // result does not show whether it took effect.
    if (!m_impl->Scaled() || cx == 0 || cy == 0) return old;
    m_impl->st.wExt = Size{cx, cy};
    if (m_impl->Recording()) m_impl->Record(MetaOp::kSetWindowExt, {cx, cy});
    return old;
}
Point DC::SetViewportOrg(int32_t x, int32_t y) {
    Point old = m_impl->st.vOrg;
    m_impl->st.vOrg = Point{x, y};
    if (m_impl->Recording()) m_impl->Record(MetaOp::kSetViewportOrg, {x, y});
    return old;
}
Size DC::SetViewportExt(int32_t cx, int32_t cy) {
    // The previous value is the effective extent, the same one GetViewportExt reports, and not
    // simply the one stored by the last call.
    Size old = m_impl->EffVExt();
    if (!m_impl->Scaled() || cx == 0 || cy == 0) return old;
    m_impl->st.vExt = Size{cx, cy};
    if (m_impl->Recording()) m_impl->Record(MetaOp::kSetViewportExt, {cx, cy});
    return old;
}
Point DC::GetWindowOrg() const {
    return m_impl->st.wOrg;
}
Size DC::GetWindowExt() const {
    return m_impl->st.wExt;
}
Point DC::GetViewportOrg() const {
    return m_impl->st.vOrg;
}
Size DC::GetViewportExt() const {
    return m_impl->EffVExt();
}

void DC::LPtoDP(Point* points, int count) const {
    // The null test sits in the loop condition, so a null array or a count of zero or less does
    // nothing.
    for (int i = 0; points != nullptr && i < count; ++i) {
        QPoint q = m_impl->ToDev(points[i].x, points[i].y);
        points[i] = Point{q.x(), q.y()};
    }
}
void DC::DPtoLP(Point* points, int count) const {
    for (int i = 0; points != nullptr && i < count; ++i)
        points[i] = m_impl->ToLog(points[i].x, points[i].y);
}
void DC::LPtoDP(Rect& rect) const {
    // Only two opposite corners are converted and the result is not reordered: if an axis is
    // flipped by extents of opposite sign, left can exceed right or top exceed bottom.
    Point p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    LPtoDP(p, 2);
    rect = Rect{p[0].x, p[0].y, p[1].x, p[1].y};
}
void DC::DPtoLP(Rect& rect) const {
    Point p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    DPtoLP(p, 2);
    rect = Rect{p[0].x, p[0].y, p[1].x, p[1].y};
}

// ------------------------------------------------------------ printing

int DC::StartDoc(const std::string& name) {
    DCImpl& d = *m_impl;
    if (d.kind != DCKind::kPrinter || d.inDoc) return -1;
    d.printer->setDocName(ToQString(name));
    // The document counts as open only once the painter has started, so after a failure here
    // StartDoc can be tried again.
    if (!d.printerPainter.begin(d.printer.get())) return -1;
    d.inDoc = true;
    // Starting the painter already opens the first page, so the first StartPage must not ask for
    // another.
    d.inPage = true;
    d.needNewPage = false;
    d.pages = 0;
    return 1;
}

int DC::StartPage() {
    DCImpl& d = *m_impl;
    if (d.kind != DCKind::kPrinter || !d.inDoc) return -1;
    // The page break is made here and not in EndPage, so a document does not end in a blank sheet.
    // For two pages, newPage runs once, at the second StartPage.
    if (d.needNewPage && !d.printer->newPage()) return -1;
    d.needNewPage = false;
    d.inPage = true;
    return 1;
}

int DC::EndPage() {
    DCImpl& d = *m_impl;
    if (d.kind != DCKind::kPrinter || !d.inDoc || !d.inPage) return -1;
    d.inPage = false;
    d.needNewPage = true;
    // Pages are counted as they end, so one still open at EndDoc is not included. The count stays
    // readable after the document closes, until the next StartDoc resets it.
    ++d.pages;
    return 1;
}

int DC::EndDoc() {
    DCImpl& d = *m_impl;
    if (d.kind != DCKind::kPrinter || !d.inDoc) return -1;
    d.printerPainter.end();
    d.inDoc = false;
    d.inPage = false;
    d.needNewPage = false;
    return 1;
}

int DC::AbortDoc() {
    DCImpl& d = *m_impl;
    if (d.kind != DCKind::kPrinter || !d.inDoc) return -1;
    // The painter ends first because that finishes the PDF file, which can then be removed below.
    d.printerPainter.end();
    d.inDoc = false;
    d.inPage = false;
    d.needNewPage = false;
    if (d.printer->outputFormat() == QPrinter::PdfFormat)
        QFile::remove(d.printer->outputFileName());
    else
        d.printer->abort();
    return 1;
}

int DC::PagesPrinted() const {
    return m_impl->pages;
}

const std::vector<MetaRecord>& DC::Records() const {
    return m_impl->records;
}

void DC::ReserveRecords(size_t count) {
    // The count is the number of records about to be added, on top of those already held. It only
    // saves reallocation; recording works without it.
    if (m_impl->Recording()) m_impl->records.reserve(m_impl->records.size() + count);
}

void DC::SetUseHooks(std::function<void()> begin, std::function<void()> end) {
    m_impl->useBegin = std::move(begin);
    m_impl->useEnd = std::move(end);
}

void DC::BeginUse() {
    // Each call runs the hook again, with no nesting count, so the hooks themselves must cope with
    // nested use. An empty hook is skipped.
    if (m_impl->useBegin) m_impl->useBegin();
}

void DC::EndUse() {
    if (m_impl->useEnd) m_impl->useEnd();
}

}  // namespace pf
