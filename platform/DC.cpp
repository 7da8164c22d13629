// The device context over QPainter. Everything is drawn in device pixels with
// an identity painter transform: the context converts coordinates itself, so
// rounding, line ends and raster operations are exactly what callers expect,
// and XOR feedback drawn twice restores every pixel.
#include "platform/DC.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/Dib_qt.h"
#include "platform/Gdi_qt.h"
#include "platform/Printer.h"
#include "platform/Surface.h"
#include "platform/Surface_qt.h"
#include "platform/Text_qt.h"

namespace pf {

namespace {

struct GState {
    Pen pen{ps::kSolid, 0, 0};
    const Pen* penPtr = Pen::GetStock(Pen::kBlackPen);
    Brush brush{Rgb(255, 255, 255)};
    const Brush* brushPtr = Brush::GetStock(Brush::kWhiteBrush);
    std::shared_ptr<const FontImpl> font;
    const Font* fontPtr = Font::GetStock(Font::kSystemFont);
    Bitmap* bitmapPtr = nullptr;
    std::shared_ptr<BitmapImpl> bitmap;
    Point pos;
    int rop2 = rop2::kCopyPen;
    int bkMode = kOpaque;
    ColorRef bkColor = Rgb(255, 255, 255);
    ColorRef textColor = Rgb(0, 0, 0);
    int mapMode = mm::kText;
    Point wOrg, vOrg;
    Size wExt{1, 1}, vExt{1, 1};
    bool hasClip = false;
    QRegion clip;  // device units
};

// Division of 64-bit values rounded half away from zero.
int32_t RoundDiv(int64_t num, int64_t den) {
    if (den == 0) return 0;
    bool neg = (num < 0) != (den < 0);
    int64_t an = num < 0 ? -num : num;
    int64_t ad = den < 0 ? -den : den;
    int64_t q = (an + ad / 2) / ad;
    q = std::min<int64_t>(q, INT32_MAX);
    return static_cast<int32_t>(neg ? -q : q);
}

QSize ScreenSize() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen()) {
            QSize sz = s->size();
            if (sz.width() > 0 && sz.height() > 0) return sz;
        }
    }
    return QSize(1024, 768);
}

// An 8x8 hatch in the colour on a transparent ground.
QImage HatchImage(int hatch, ColorRef color) {
    QImage img(8, 8, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QRgb c = ToQRgb(color);
    for (int i = 0; i < 8; ++i) {
        switch (hatch) {
            case hs::kHorizontal:
                img.setPixel(i, 0, c);
                break;
            case hs::kVertical:
                img.setPixel(0, i, c);
                break;
            case hs::kFDiagonal:
                img.setPixel(i, i, c);
                break;
            case hs::kBDiagonal:
                img.setPixel(7 - i, i, c);
                break;
            case hs::kCross:
                img.setPixel(i, 0, c);
                img.setPixel(0, i, c);
                break;
            default:
                img.setPixel(i, i, c);
                img.setPixel(7 - i, i, c);
                break;
        }
    }
    return img;
}

uint32_t Rop3Apply(uint8_t table, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k) {
        if (((table >> k) & 1) == 0) continue;
        r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    }
    return r;
}

bool Rop3UsesSource(uint8_t t) {
    return ((t >> 2) & 0x33) != (t & 0x33);
}
bool Rop3UsesPattern(uint8_t t) {
    return ((t >> 4) & 0x0F) != (t & 0x0F);
}

// A drawing mode (1..16) less one is its truth table over pen and
// destination: bit (pen ? 2 : 0) | (destination ? 1 : 0).
uint32_t Rop2Apply(int mode, uint32_t p, uint32_t d) {
    int t = mode - 1;
    uint32_t r = 0;
    for (int k = 0; k < 4; ++k) {
        if (((t >> k) & 1) == 0) continue;
        r |= ((k & 2) ? p : ~p) & ((k & 1) ? d : ~d);
    }
    return r;
}

// On and off lengths, in pixels, of the styled one-pixel pens.
std::vector<int> DashPattern(int style) {
    switch (style) {
        case ps::kDash:
            return {18, 6};
        case ps::kDot:
            return {3, 3};
        case ps::kDashDot:
            return {9, 6, 3, 6};
        case ps::kDashDotDot:
            return {9, 3, 3, 3, 3, 3};
        default:
            return {};
    }
}

}  // namespace

struct DCImpl {
    DCKind kind = DCKind::kImage;
    Surface* surface = nullptr;
    QImage own;
    std::unique_ptr<Bitmap> defaultBitmap;
    std::unique_ptr<QPrinter> printer;
    QPainter printerPainter;
    bool inDoc = false;
    bool inPage = false;
    bool needNewPage = false;
    std::function<void()> useBegin, useEnd;
    int pages = 0;
    int resolution = 96;
    std::vector<MetaRecord> records;
    GState st;
    std::vector<GState> saved;

    QImage* Image() {
        switch (kind) {
            case DCKind::kWindow:
                return surface ? &SurfaceImage(*surface) : nullptr;
            case DCKind::kMemory:
                return st.bitmap ? &st.bitmap->image : nullptr;
            case DCKind::kImage:
                return &own;
            default:
                return nullptr;
        }
    }
    const QImage* Image() const { return const_cast<DCImpl*>(this)->Image(); }
    bool Monochrome() const {
        return kind == DCKind::kMemory && st.bitmap && st.bitmap->monochrome;
    }

    QSize DeviceSize() const {
        switch (kind) {
            case DCKind::kWindow:
            case DCKind::kImage: {
                const QImage* img = Image();
                return img ? img->size() : QSize();
            }
            case DCKind::kPrinter:
                return printer->pageLayout().paintRectPixels(resolution).size();
            default:
                return ScreenSize();
        }
    }

    void Record(MetaOp op, std::vector<int32_t> args, std::string text = {},
                std::vector<uint8_t> data = {}) {
        records.push_back(MetaRecord{op, std::move(args), std::move(text), std::move(data)});
    }
    bool Recording() const { return kind == DCKind::kMetafile; }

    // Viewport extent after the isotropic adjustment.
    Size EffVExt() const {
        Size v = st.vExt;
        if (st.mapMode != mm::kIsotropic || st.wExt.cx == 0 || st.wExt.cy == 0) return v;
        int64_t ax = std::llabs(v.cx), ay = std::llabs(v.cy);
        int64_t wx = std::llabs(st.wExt.cx), wy = std::llabs(st.wExt.cy);
        // Compare ax/wx with ay/wy; shrink the larger one.
        if (ax * wy > ay * wx) {
            int32_t nx = RoundDiv(ay * wx, wy);
            v.cx = v.cx < 0 ? -nx : nx;
        } else if (ax * wy < ay * wx) {
            int32_t ny = RoundDiv(ax * wy, wx);
            v.cy = v.cy < 0 ? -ny : ny;
        }
        return v;
    }
    bool Scaled() const { return st.mapMode == mm::kIsotropic || st.mapMode == mm::kAnisotropic; }

    QPoint ToDev(int32_t x, int32_t y) const {
        int64_t dx = static_cast<int64_t>(x) - st.wOrg.x;
        int64_t dy = static_cast<int64_t>(y) - st.wOrg.y;
        if (Scaled() && st.wExt.cx != 0 && st.wExt.cy != 0) {
            Size v = EffVExt();
            dx = RoundDiv(dx * v.cx, st.wExt.cx);
            dy = RoundDiv(dy * v.cy, st.wExt.cy);
        }
        return QPoint(static_cast<int>(dx + st.vOrg.x), static_cast<int>(dy + st.vOrg.y));
    }
    Point ToLog(int32_t x, int32_t y) const {
        int64_t dx = static_cast<int64_t>(x) - st.vOrg.x;
        int64_t dy = static_cast<int64_t>(y) - st.vOrg.y;
        if (Scaled()) {
            Size v = EffVExt();
            if (v.cx != 0) dx = RoundDiv(dx * st.wExt.cx, v.cx);
            if (v.cy != 0) dy = RoundDiv(dy * st.wExt.cy, v.cy);
        }
        return Point{static_cast<int32_t>(dx + st.wOrg.x), static_cast<int32_t>(dy + st.wOrg.y)};
    }
    // Lengths, always positive.
    int32_t LenToDevX(int32_t len) const {
        if (!Scaled() || st.wExt.cx == 0) return std::abs(len);
        return std::abs(RoundDiv(static_cast<int64_t>(len) * EffVExt().cx, st.wExt.cx));
    }
    int32_t LenToDevY(int32_t len) const {
        if (!Scaled() || st.wExt.cy == 0) return std::abs(len);
        return std::abs(RoundDiv(static_cast<int64_t>(len) * EffVExt().cy, st.wExt.cy));
    }
    int32_t LenToLogX(int32_t len) const {
        Size v = EffVExt();
        if (!Scaled() || v.cx == 0) return std::abs(len);
        return std::abs(RoundDiv(static_cast<int64_t>(len) * st.wExt.cx, v.cx));
    }
    int32_t LenToLogY(int32_t len) const {
        Size v = EffVExt();
        if (!Scaled() || v.cy == 0) return std::abs(len);
        return std::abs(RoundDiv(static_cast<int64_t>(len) * st.wExt.cy, v.cy));
    }
    // A logical rectangle as device pixels [left, right) x [top, bottom).
    QRect DevRect(int32_t l, int32_t t, int32_t r, int32_t b) const {
        QPoint a = ToDev(l, t), c = ToDev(r, b);
        int x0 = std::min(a.x(), c.x()), x1 = std::max(a.x(), c.x());
        int y0 = std::min(a.y(), c.y()), y1 = std::max(a.y(), c.y());
        return QRect(x0, y0, x1 - x0, y1 - y0);
    }
    QRegion DevRegion(const Region& region) const {
        const QRegion& r = region.Impl().region;
        if (!Scaled()) return r.translated(st.vOrg.x - st.wOrg.x, st.vOrg.y - st.wOrg.y);
        QRegion out;
        for (const QRect& q : r)
            out += DevRect(q.left(), q.top(), q.left() + q.width(), q.top() + q.height());
        return out;
    }

    QFont DevFont() const {
        const FontImpl& f = st.font ? *st.font : *Font::GetStock(Font::kSystemFont)->Impl();
        int32_t h = f.record.height;
        int32_t dh = h == 0 ? 0 : LenToDevY(h);
        if (h != 0 && dh == 0) dh = 1;
        return DeviceFont(f, h < 0 ? -dh : dh);
    }

    // Pen in device pixels; false for a null pen.
    bool MakePen(QPen& out, ColorRef color) const {
        const Pen& p = st.pen;
        if (p.Style() == ps::kNull) return false;
        int w = p.Width() == 0 ? 1 : std::max(1, LenToDevX(p.Width()));
        QPen q(ToQColor(color));
        if (w <= 1) {
            q.setWidth(1);
            q.setCosmetic(true);
            q.setCapStyle(Qt::FlatCap);
            q.setJoinStyle(Qt::MiterJoin);
            switch (p.Style()) {
                case ps::kDash:
                    q.setDashPattern({18, 6});
                    break;
                case ps::kDot:
                    q.setDashPattern({3, 3});
                    break;
                case ps::kDashDot:
                    q.setDashPattern({9, 6, 3, 6});
                    break;
                case ps::kDashDotDot:
                    q.setDashPattern({9, 3, 3, 3, 3, 3});
                    break;
                default:
                    break;
            }
        } else {
            q.setWidth(w);
            q.setCapStyle(Qt::RoundCap);
            q.setJoinStyle(Qt::RoundJoin);
        }
        return true;
    }

    // Colour and composition for the drawing mode; false when nothing is
    // to be drawn.
    bool RopColor(ColorRef& color, QPainter::CompositionMode& mode) const {
        mode = QPainter::CompositionMode_SourceOver;
        switch (st.rop2) {
            case rop2::kBlack:
                color = 0;
                return true;
            case rop2::kWhite:
                color = 0xFFFFFF;
                return true;
            case rop2::kNop:
                return false;
            case rop2::kNotMergePen:
                mode = QPainter::RasterOp_NotSourceAndNotDestination;
                return true;
            case rop2::kMaskNotPen:
                mode = QPainter::RasterOp_NotSourceAndDestination;
                return true;
            case rop2::kNotCopyPen:
                mode = QPainter::RasterOp_NotSource;
                return true;
            case rop2::kMaskPenNot:
                mode = QPainter::RasterOp_SourceAndNotDestination;
                return true;
            case rop2::kNot:
                mode = QPainter::RasterOp_NotDestination;
                return true;
            case rop2::kXorPen:
                mode = QPainter::RasterOp_SourceXorDestination;
                return true;
            case rop2::kNotMaskPen:
                mode = QPainter::RasterOp_NotSourceOrNotDestination;
                return true;
            case rop2::kMaskPen:
                mode = QPainter::RasterOp_SourceAndDestination;
                return true;
            case rop2::kNotXorPen:
                mode = QPainter::RasterOp_NotSourceXorDestination;
                return true;
            case rop2::kMergeNotPen:
                mode = QPainter::RasterOp_NotSourceOrDestination;
                return true;
            case rop2::kMergePenNot:
                mode = QPainter::RasterOp_SourceOrNotDestination;
                return true;
            case rop2::kMergePen:
                mode = QPainter::RasterOp_SourceOrDestination;
                return true;
            default:
                return true;
        }
    }

    // The Qt brush for a brush; NoBrush for a hollow one.
    QBrush MakeBrush(const Brush& b, ColorRef color) const {
        switch (b.GetKind()) {
            case Brush::kSolid:
                return QBrush(ToQColor(color));
            case Brush::kHatched:
                return QBrush(HatchImage(b.Hatch(), color));
            case Brush::kPattern: {
                if (!b.PatternImage()) return QBrush();
                QImage img = b.PatternImage()->image;
                if (b.PatternImage()->monochrome) {
                    QRgb fg = ToQRgb(st.textColor), bg = ToQRgb(st.bkColor);
                    for (int y = 0; y < img.height(); ++y)
                        for (int x = 0; x < img.width(); ++x)
                            img.setPixel(x, y, qRed(img.pixel(x, y)) >= 128 ? bg : fg);
                }
                return QBrush(img);
            }
            default:
                return QBrush();
        }
    }
};

namespace {

// One drawing call's painter: on an image target a painter of its own, on
// a printer the document's painter with its state saved around the call.
class Painting {
public:
    explicit Painting(DCImpl& d) : m_d(d) {
        if (d.kind == DCKind::kMetafile) return;
        if (d.kind == DCKind::kPrinter) {
            if (!d.printerPainter.isActive()) return;
            if (d.needNewPage) {
                d.printer->newPage();
                d.needNewPage = false;
                d.inPage = true;
            }
            m_p = &d.printerPainter;
            m_p->save();
        } else {
            QImage* img = d.Image();
            if (img == nullptr || img->isNull()) return;
            if (!m_local.begin(img)) return;
            m_p = &m_local;
        }
        m_p->setRenderHint(QPainter::Antialiasing, false);
        m_p->setRenderHint(QPainter::TextAntialiasing, !d.Monochrome());
        m_p->setBrushOrigin(0, 0);
        if (d.st.hasClip) m_p->setClipRegion(d.st.clip);
    }
    ~Painting() {
        if (m_p == nullptr) return;
        if (m_p == &m_d.printerPainter) {
            m_p->restore();
            return;
        }
        m_local.end();
        if (m_d.Monochrome()) ThresholdMonochrome(m_d.st.bitmap->image);
        if (m_d.surface != nullptr && !m_dirty.isEmpty()) {
            QRect r = m_dirty;
            if (m_d.st.hasClip) r &= m_d.st.clip.boundingRect();
            m_d.surface->Invalidated(
                Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
        }
    }
    bool Ok() const { return m_p != nullptr; }
    QPainter& P() { return *m_p; }
    void Touched(const QRect& r) { m_dirty |= r; }

private:
    DCImpl& m_d;
    QPainter m_local;
    QPainter* m_p = nullptr;
    QRect m_dirty;
};

QRect Inflate(const QRect& r, int by) {
    return r.adjusted(-by, -by, by, by);
}

// True when the pen draws one-pixel lines on an image target: those are
// drawn pixel by pixel, each segment without its end point, so a joint is
// touched once and XOR outlines erase exactly.
bool UsePixelLines(const DCImpl& d) {
    if (d.kind == DCKind::kPrinter || d.kind == DCKind::kMetafile) return false;
    if (d.st.pen.Style() == ps::kNull || d.st.rop2 == rop2::kNop) return false;
    return d.st.pen.Width() == 0 || d.LenToDevX(d.st.pen.Width()) <= 1;
}

void PixelPolyline(DCImpl& d, const std::vector<QPoint>& pts) {
    QImage* img = d.Image();
    if (img == nullptr || img->isNull() || pts.size() < 2) return;
    QRegion area(img->rect());
    if (d.st.hasClip) area &= d.st.clip;
    if (area.isEmpty()) return;
    QRect areaBox = area.boundingRect();
    bool simple = area.rectCount() == 1;
    const uint32_t pen = ToQRgb(d.st.pen.Color());
    const uint32_t bk = ToQRgb(d.st.bkColor);
    const bool opaque = d.st.bkMode == kOpaque;
    const int mode = d.st.rop2;
    const std::vector<int> dashes = DashPattern(d.st.pen.Style());
    int period = 0;
    for (int v : dashes) period += v;
    int64_t step = 0;
    QRect touched;
    auto plot = [&](int x, int y) {
        bool on = true;
        if (period > 0) {
            int pos = static_cast<int>(step % period);
            for (size_t i = 0; i < dashes.size(); ++i) {
                if (pos < dashes[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                pos -= dashes[i];
            }
        }
        ++step;
        if (!on && !opaque) return;
        if (!areaBox.contains(x, y)) return;
        if (!simple && !area.contains(QPoint(x, y))) return;
        auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
        line[x] = 0xFF000000u | (Rop2Apply(mode, on ? pen : bk, line[x]) & 0x00FFFFFF);
        touched |= QRect(x, y, 1, 1);
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        int64_t x0 = pts[i].x(), y0 = pts[i].y(), x1 = pts[i + 1].x(), y1 = pts[i + 1].y();
        int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
        int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int64_t err = dx + dy;
        // A very long segment is first cut to the image (with a margin), so
        // the walk stays short; its pixels inside are the same within one.
        if (dx - dy > 4 * 65536) {
            QRectF box = QRectF(img->rect()).adjusted(-2, -2, 2, 2);
            double t0 = 0, t1 = 1;
            double fx = static_cast<double>(x1 - x0), fy = static_cast<double>(y1 - y0);
            auto clip = [&](double p, double q) {
                if (p == 0) return q >= 0;
                double r = q / p;
                if (p < 0) {
                    if (r > t1) return false;
                    t0 = std::max(t0, r);
                } else {
                    if (r < t0) return false;
                    t1 = std::min(t1, r);
                }
                return true;
            };
            if (!clip(-fx, x0 - box.left()) || !clip(fx, box.right() - x0) ||
                !clip(-fy, y0 - box.top()) || !clip(fy, box.bottom() - y0))
                continue;
            int64_t nx0 = std::llround(static_cast<double>(x0) + t0 * fx);
            int64_t ny0 = std::llround(static_cast<double>(y0) + t0 * fy);
            int64_t nx1 = std::llround(static_cast<double>(x0) + t1 * fx);
            int64_t ny1 = std::llround(static_cast<double>(y0) + t1 * fy);
            step += static_cast<int64_t>(t0 * std::max(std::abs(fx), std::abs(fy)));
            x0 = nx0;
            y0 = ny0;
            x1 = nx1;
            y1 = ny1;
            dx = std::llabs(x1 - x0);
            dy = -std::llabs(y1 - y0);
            sx = x0 < x1 ? 1 : -1;
            sy = y0 < y1 ? 1 : -1;
            err = dx + dy;
        }
        while (x0 != x1 || y0 != y1) {
            plot(static_cast<int>(x0), static_cast<int>(y0));
            int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    if (d.Monochrome()) ThresholdMonochrome(*img);
    if (d.surface != nullptr && !touched.isEmpty())
        d.surface->Invalidated(Rect{touched.left(), touched.top(), touched.left() + touched.width(),
                                    touched.top() + touched.height()});
}

std::vector<int32_t> Flatten(const Point* pts, int n) {
    std::vector<int32_t> v;
    v.reserve(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        v.push_back(pts[i].x);
        v.push_back(pts[i].y);
    }
    return v;
}

std::vector<int32_t> BrushArgs(const Brush& b) {
    return {static_cast<int32_t>(b.GetKind()), static_cast<int32_t>(b.Color()), b.Hatch()};
}

void AppendRects(std::vector<int32_t>& v, const Region& r) {
    for (const Rect& q : r.Rects()) {
        v.push_back(q.left);
        v.push_back(q.top);
        v.push_back(q.right);
        v.push_back(q.bottom);
    }
}

}  // namespace

// ------------------------------------------------------------ creation

DC::DC(std::unique_ptr<DCImpl> impl) : m_impl(std::move(impl)) {
    m_impl->st.font = Font::GetStock(Font::kSystemFont)->Impl();
}

DC::~DC() {
    if (m_impl->printerPainter.isActive()) m_impl->printerPainter.end();
}

std::unique_ptr<DC> DC::ForSurface(Surface& surface) {
    auto impl = std::make_unique<DCImpl>();
    impl->kind = DCKind::kWindow;
    impl->surface = &surface;
    return std::unique_ptr<DC>(new DC(std::move(impl)));
}

std::unique_ptr<DC> DC::CreateMemory() {
    auto impl = std::make_unique<DCImpl>();
    impl->kind = DCKind::kMemory;
    impl->defaultBitmap = std::make_unique<Bitmap>(1, 1, true);
    impl->st.bitmapPtr = impl->defaultBitmap.get();
    impl->st.bitmap = impl->defaultBitmap->Impl();
    return std::unique_ptr<DC>(new DC(std::move(impl)));
}

std::unique_ptr<DC> DC::CreateImage(int32_t width, int32_t height, ColorRef fill) {
    auto impl = std::make_unique<DCImpl>();
    impl->kind = DCKind::kImage;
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
    bool pdf = settings.device.empty() ||
               QString::fromStdString(settings.device)
                       .compare(QLatin1String(kPdfPrinterName), Qt::CaseInsensitive) == 0;
    if (pdf) {
        if (settings.outputFile.empty()) return nullptr;
        impl->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        impl->printer->setOutputFormat(QPrinter::PdfFormat);
        impl->printer->setOutputFileName(QString::fromStdString(settings.outputFile));
        impl->resolution = std::clamp(settings.resolution, 72, 1200);
        impl->printer->setResolution(impl->resolution);
    } else {
        QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromStdString(settings.device));
        if (info.isNull()) return nullptr;
        impl->printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        impl->resolution = impl->printer->resolution();
        if (impl->resolution <= 0) impl->resolution = 300;
    }
    impl->printer->setFullPage(false);
    impl->printer->setPageOrientation(settings.landscape ? QPageLayout::Landscape
                                                         : QPageLayout::Portrait);
    impl->printer->setCopyCount(std::max(1, settings.copies));
    return std::unique_ptr<DC>(new DC(std::move(impl)));
}

DCKind DC::Kind() const {
    return m_impl->kind;
}

int DC::GetDeviceCaps(int index) const {
    const DCImpl& d = *m_impl;
    QSize size = d.DeviceSize();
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
    if (pen == nullptr) return nullptr;
    if (!Pen::IsLive(pen)) pen = Pen::GetStock(Pen::kBlackPen);
    const Pen* old = m_impl->st.penPtr;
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
    if (m_impl->Recording()) {
        std::vector<uint8_t> pattern;
        if (brush->GetKind() == Brush::kPattern && brush->PatternImage()) {
            const QImage& img = brush->PatternImage()->image;
            for (int y = 0; y < 8; ++y) {
                uint8_t row = 0;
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
    if (m_impl->Recording()) {
        std::vector<uint8_t> bytes(60);
        font->GetLogFont().ToBytes(bytes.data());
        m_impl->Record(MetaOp::kSelectFont, {}, {}, std::move(bytes));
    }
    return old;
}

Bitmap* DC::SelectBitmap(Bitmap* bitmap) {
    if (bitmap == nullptr || m_impl->kind != DCKind::kMemory) return nullptr;
    Bitmap* old = m_impl->st.bitmapPtr;
    m_impl->st.bitmapPtr = bitmap;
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
    if (m_impl->saved.size() >= 4096) return 0;
    m_impl->saved.push_back(m_impl->st);
    if (m_impl->Recording()) m_impl->Record(MetaOp::kSaveDC, {});
    return static_cast<int>(m_impl->saved.size());
}

bool DC::RestoreDC(int level) {
    auto& saved = m_impl->saved;
    int count = static_cast<int>(saved.size());
    int target = level < 0 ? count + level + 1 : level;
    if (target < 1 || target > count) return false;
    // Everything comes back, the selected bitmap of a memory context too; its
    // pixels were kept alive with the saved state.
    GState restored = saved[static_cast<size_t>(target - 1)];
    saved.resize(static_cast<size_t>(target - 1));
    m_impl->st = restored;
    if (m_impl->Recording()) m_impl->Record(MetaOp::kRestoreDC, {level});
    return true;
}

ColorRef DC::SetTextColor(ColorRef color) {
    ColorRef old = m_impl->st.textColor;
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
int DC::SetBkMode(int mode) {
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
    Point p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    LPtoDP(p, 2);
    rect = Rect{p[0].x, p[0].y, p[1].x, p[1].y};
}
void DC::DPtoLP(Rect& rect) const {
    Point p[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
    DPtoLP(p, 2);
    rect = Rect{p[0].x, p[0].y, p[1].x, p[1].y};
}

// ------------------------------------------------------------ lines and shapes

Point DC::MoveTo(int32_t x, int32_t y) {
    Point old = m_impl->st.pos;
    m_impl->st.pos = Point{x, y};
    if (m_impl->Recording()) m_impl->Record(MetaOp::kMoveTo, {x, y});
    return old;
}

Point DC::GetCurrentPosition() const {
    return m_impl->st.pos;
}

bool DC::LineTo(int32_t x, int32_t y) {
    Point from = m_impl->st.pos;
    m_impl->st.pos = Point{x, y};
    if (m_impl->Recording()) {
        m_impl->Record(MetaOp::kLineTo, {x, y});
        return true;
    }
    Point pts[2] = {from, {x, y}};
    if (UsePixelLines(*m_impl)) {
        PixelPolyline(*m_impl, {m_impl->ToDev(from.x, from.y), m_impl->ToDev(x, y)});
        return true;
    }
    Painting pt(*m_impl);
    if (!pt.Ok()) return false;
    ColorRef color = m_impl->st.pen.Color();
    QPainter::CompositionMode mode;
    QPen pen;
    if (!m_impl->RopColor(color, mode) || !m_impl->MakePen(pen, color)) return true;
    QPoint a = m_impl->ToDev(pts[0].x, pts[0].y), b = m_impl->ToDev(pts[1].x, pts[1].y);
    pt.P().setCompositionMode(mode);
    pt.P().setPen(pen);
    if (m_impl->st.bkMode == kOpaque && m_impl->st.pen.Style() != ps::kSolid) {
        pt.P().setBackgroundMode(Qt::OpaqueMode);
        pt.P().setBackground(ToQColor(m_impl->st.bkColor));
    }
    pt.P().drawLine(a, b);
    pt.Touched(Inflate(QRect(a, b).normalized(), pen.width() + 1));
    return true;
}

bool DC::Polyline(const Point* points, int count) {
    if (points == nullptr || count < 2) return false;
    if (m_impl->Recording()) {
        m_impl->Record(MetaOp::kPolyline, Flatten(points, count));
        return true;
    }
    if (UsePixelLines(*m_impl)) {
        std::vector<QPoint> dev;
        for (int i = 0; i < count; ++i) dev.push_back(m_impl->ToDev(points[i].x, points[i].y));
        PixelPolyline(*m_impl, dev);
        return true;
    }
    Painting pt(*m_impl);
    if (!pt.Ok()) return false;
    ColorRef color = m_impl->st.pen.Color();
    QPainter::CompositionMode mode;
    QPen pen;
    if (!m_impl->RopColor(color, mode) || !m_impl->MakePen(pen, color)) return true;
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << m_impl->ToDev(points[i].x, points[i].y);
    pt.P().setCompositionMode(mode);
    pt.P().setPen(pen);
    if (m_impl->st.bkMode == kOpaque && m_impl->st.pen.Style() != ps::kSolid) {
        pt.P().setBackgroundMode(Qt::OpaqueMode);
        pt.P().setBackground(ToQColor(m_impl->st.bkColor));
    }
    pt.P().drawPolyline(poly);
    pt.Touched(Inflate(poly.boundingRect(), pen.width() + 1));
    return true;
}

namespace {

// Fills the path with the brush, then strokes it with the pen, under the
// drawing mode. `inner` is the path filled when a pen outlines the shape, so
// that the outline's pixels are touched once (XOR outlines erase exactly).
// A hatched brush under a drawing mode other than copy: its lines and (when
// opaque) its gaps are each combined with the pixels by the mode, so
// hatched XOR feedback drawn twice erases itself too.
bool HatchNeedsPixels(const DCImpl& d, const Brush& brush) {
    return brush.GetKind() == Brush::kHatched && d.st.rop2 != rop2::kCopyPen &&
           d.kind != DCKind::kPrinter && d.kind != DCKind::kMetafile;
}

void PixelHatch(DCImpl& d, QRegion area, const Brush& brush) {
    QImage* img = d.Image();
    if (img == nullptr || img->isNull()) return;
    area &= QRegion(img->rect());
    if (d.st.hasClip) area &= d.st.clip;
    if (area.isEmpty()) return;
    QImage hatch = HatchImage(brush.Hatch(), 0);
    const uint32_t line = ToQRgb(brush.Color()), gap = ToQRgb(d.st.bkColor);
    const bool opaque = d.st.bkMode == kOpaque;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(img->scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                bool on = qAlpha(hatch.pixel(x & 7, y & 7)) != 0;
                if (!on && !opaque) continue;
                row[x] = 0xFF000000u | (Rop2Apply(d.st.rop2, on ? line : gap, row[x]) & 0x00FFFFFF);
            }
        }
    }
    if (d.Monochrome()) ThresholdMonochrome(*img);
}

void FillAndStroke(DCImpl& d, Painting& pt, const QPainterPath& fill, const QPainterPath& inner,
                   const std::function<void(QPainter&)>& stroke, const QRect& bounds) {
    QPainter& p = pt.P();
    QPen pen;
    ColorRef penColor = d.st.pen.Color();
    QPainter::CompositionMode penMode;
    bool drawPen = d.RopColor(penColor, penMode) && d.MakePen(pen, penColor);
    if (d.st.brush.GetKind() != Brush::kHollow) {
        ColorRef brushColor = d.st.brush.Color();
        QPainter::CompositionMode mode;
        if (d.RopColor(brushColor, mode)) {
            const QPainterPath& area = drawPen && pen.width() <= 1 ? inner : fill;
            if (HatchNeedsPixels(d, d.st.brush)) {
                PixelHatch(d, QRegion(area.toFillPolygon().toPolygon(), Qt::OddEvenFill),
                           d.st.brush);
            } else if (d.st.brush.GetKind() == Brush::kHatched) {
                // The hatch's gaps show the background colour when opaque.
                if (d.st.bkMode == kOpaque) {
                    p.setCompositionMode(mode);
                    p.fillPath(area, ToQColor(d.st.bkColor));
                }
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            } else {
                p.setCompositionMode(mode);
            }
            if (!HatchNeedsPixels(d, d.st.brush))
                p.fillPath(area, d.MakeBrush(d.st.brush, brushColor));
        }
    }
    if (drawPen) {
        p.setCompositionMode(penMode);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        if (d.st.bkMode == kOpaque && d.st.pen.Style() != ps::kSolid) {
            p.setBackgroundMode(Qt::OpaqueMode);
            p.setBackground(ToQColor(d.st.bkColor));
        }
        stroke(p);
    }
    pt.Touched(Inflate(bounds, pen.width() + 1));
}

}  // namespace

bool DC::Polygon(const Point* points, int count) {
    if (points == nullptr || count < 2) return false;
    if (m_impl->Recording()) {
        m_impl->Record(MetaOp::kPolygon, Flatten(points, count));
        return true;
    }
    QPolygon poly;
    for (int i = 0; i < count; ++i) poly << m_impl->ToDev(points[i].x, points[i].y);
    QPainterPath path;
    path.addPolygon(QPolygonF(poly));
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    bool pixel = UsePixelLines(*m_impl);
    {
        Painting pt(*m_impl);
        if (!pt.Ok()) return false;
        FillAndStroke(
            *m_impl, pt, path, path,
            [&](QPainter& p) {
                if (!pixel) p.drawPolygon(poly, Qt::OddEvenFill);
            },
            poly.boundingRect());
    }
    if (pixel) {
        std::vector<QPoint> outline(poly.begin(), poly.end());
        if (outline.front() != outline.back()) outline.push_back(outline.front());
        PixelPolyline(*m_impl, outline);
    }
    return true;
}

bool DC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_impl->Recording()) {
        m_impl->Record(MetaOp::kRectangle, {left, top, right, bottom});
        return true;
    }
    QRect r = m_impl->DevRect(left, top, right, bottom);
    if (r.isEmpty()) return true;
    QPainterPath fill, inner;
    fill.addRect(r);
    inner.addRect(r.adjusted(1, 1, -1, -1));
    bool pixel = UsePixelLines(*m_impl);
    {
        Painting pt(*m_impl);
        if (!pt.Ok()) return false;
        FillAndStroke(
            *m_impl, pt, fill, inner,
            [&](QPainter& p) {
                if (!pixel) p.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
            },
            r);
    }
    if (pixel) {
        int x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width() - 1,
            y1 = r.top() + r.height() - 1;
        if (x0 == x1 || y0 == y1) {
            // A line-thin rectangle: each pixel once.
            PixelPolyline(*m_impl, {QPoint(x0, y0),
                                    QPoint(x1 + (x0 == x1 ? 0 : 1), y1 + (y0 == y1 ? 0 : 1))});
            if (x0 == x1 && y0 == y1) PixelPolyline(*m_impl, {QPoint(x0, y0), QPoint(x0 + 1, y0)});
        } else {
            PixelPolyline(*m_impl, {QPoint(x0, y0), QPoint(x1, y0), QPoint(x1, y1), QPoint(x0, y1),
                                    QPoint(x0, y0)});
        }
    }
    return true;
}

bool DC::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_impl->Recording()) {
        m_impl->Record(MetaOp::kEllipse, {left, top, right, bottom});
        return true;
    }
    Painting pt(*m_impl);
    if (!pt.Ok()) return false;
    QRect r = m_impl->DevRect(left, top, right, bottom);
    if (r.isEmpty()) return true;
    QRectF outline(r.x(), r.y(), r.width() - 1, r.height() - 1);
    QPainterPath fill;
    fill.addEllipse(QRectF(r));
    FillAndStroke(
        *m_impl, pt, fill, fill, [&](QPainter& p) { p.drawEllipse(outline); }, r);
    return true;
}

namespace {

// The parametric angle (degrees, counter-clockwise on screen) at which the
// radial from the ellipse's centre through the point meets the ellipse.
double RadialAngle(const QRectF& box, double x, double y) {
    double cx = box.center().x(), cy = box.center().y();
    double a = box.width() / 2, b = box.height() / 2;
    if (a <= 0 || b <= 0) return 0;
    double t = std::atan2(-(y - cy) / b, (x - cx) / a) * 180.0 / M_PI;
    return t;
}

}  // namespace

static bool ArcOrPie(DCImpl& d, bool pie, int32_t l, int32_t t, int32_t r, int32_t b, int32_t xs,
                     int32_t ys, int32_t xe, int32_t ye) {
    if (d.Recording()) {
        d.Record(pie ? MetaOp::kPie : MetaOp::kArc, {l, t, r, b, xs, ys, xe, ye});
        return true;
    }
    Painting pt(d);
    if (!pt.Ok()) return false;
    QRect dr = d.DevRect(l, t, r, b);
    if (dr.isEmpty()) return true;
    QRectF box(dr.x(), dr.y(), dr.width() - 1, dr.height() - 1);
    QPoint s = d.ToDev(xs, ys), e = d.ToDev(xe, ye);
    double a0 = RadialAngle(box, s.x(), s.y());
    double a1 = RadialAngle(box, e.x(), e.y());
    double span = a1 - a0;
    while (span <= 0) span += 360.0;
    QPainterPath path;
    if (pie) {
        path.moveTo(box.center());
        path.arcTo(box, a0, span);
        path.closeSubpath();
        FillAndStroke(
            d, pt, path, path, [&](QPainter& p) { p.drawPath(path); }, dr);
    } else {
        path.arcMoveTo(box, a0);
        path.arcTo(box, a0, span);
        QPen pen;
        ColorRef color = d.st.pen.Color();
        QPainter::CompositionMode mode;
        if (d.RopColor(color, mode) && d.MakePen(pen, color)) {
            pt.P().setCompositionMode(mode);
            pt.P().setPen(pen);
            pt.P().setBrush(Qt::NoBrush);
            pt.P().drawPath(path);
        }
        pt.Touched(Inflate(dr, 2));
    }
    return true;
}

bool DC::Arc(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
             int32_t yStart, int32_t xEnd, int32_t yEnd) {
    return ArcOrPie(*m_impl, false, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

bool DC::Pie(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t xStart,
             int32_t yStart, int32_t xEnd, int32_t yEnd) {
    return ArcOrPie(*m_impl, true, left, top, right, bottom, xStart, yStart, xEnd, yEnd);
}

// ------------------------------------------------------------ brush fills

namespace {

// Fills a device region with a brush under the drawing mode; hatches get
// their background when the mode is opaque.
void FillDeviceRegion(DCImpl& d, Painting& pt, const QRegion& area, const Brush& brush) {
    if (brush.GetKind() == Brush::kHollow || area.isEmpty()) return;
    ColorRef color = brush.Color();
    QPainter::CompositionMode mode;
    if (!d.RopColor(color, mode)) return;
    if (HatchNeedsPixels(d, brush)) {
        PixelHatch(d, area, brush);
        pt.Touched(area.boundingRect());
        return;
    }
    QPainter& p = pt.P();
    p.save();
    p.setClipRegion(area, d.st.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    QRect box = area.boundingRect();
    if (brush.GetKind() == Brush::kHatched) {
        if (d.st.bkMode == kOpaque) {
            p.setCompositionMode(mode);
            p.fillRect(box, ToQColor(d.st.bkColor));
        }
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        p.setCompositionMode(mode);
    }
    p.fillRect(box, d.MakeBrush(brush, color));
    p.restore();
    pt.Touched(box);
}

QRegion FrameOf(const QRegion& r, int w, int h) {
    QRegion inner = r;
    inner &= r.translated(w, 0);
    inner &= r.translated(-w, 0);
    inner &= r.translated(0, h);
    inner &= r.translated(0, -h);
    return r.subtracted(inner);
}

// Applies a ROP3 to the pixels of a device rectangle of an image target.
void Rop3Rect(DCImpl& d, const QRect& rect, uint32_t rop, const QImage* source,
              const QImage* pattern) {
    QImage* img = d.Image();
    if (img == nullptr || img->isNull()) return;
    uint8_t table = static_cast<uint8_t>((rop >> 16) & 0xFF);
    QRegion area(rect.intersected(img->rect()));
    if (d.st.hasClip) area &= d.st.clip;
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                int sx = x - rect.left(), sy = y - rect.top();
                uint32_t s = source ? source->pixel(sx, sy) : 0;
                uint32_t p = pattern ? pattern->pixel(sx, sy) : 0;
                line[x] = 0xFF000000u | (Rop3Apply(table, p, s, line[x]) & 0x00FFFFFF);
            }
        }
    }
    if (d.Monochrome()) ThresholdMonochrome(*img);
    if (d.surface != nullptr)
        d.surface->Invalidated(
            Rect{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
}

QImage PatternImage(DCImpl& d, const QRect& rect) {
    QImage img(rect.size(), QImage::Format_RGB32);
    img.fill(ToQRgb(d.st.bkMode == kOpaque || d.st.brush.GetKind() != Brush::kHatched ? d.st.bkColor
                                                                                      : 0));
    if (d.st.brush.GetKind() == Brush::kHollow) return img;
    QPainter p(&img);
    p.setBrushOrigin(-rect.left(), -rect.top());
    p.fillRect(img.rect(), d.MakeBrush(d.st.brush, d.st.brush.Color()));
    return img;
}

}  // namespace

void DC::FillRect(const Rect& rect, const Brush* brush) {
    const Brush& b = brush ? *brush : m_impl->st.brush;
    if (m_impl->Recording()) {
        std::vector<int32_t> a{rect.left, rect.top, rect.right, rect.bottom};
        for (int32_t v : BrushArgs(b)) a.push_back(v);
        m_impl->Record(MetaOp::kFillRect, a);
        return;
    }
    Painting pt(*m_impl);
    if (!pt.Ok()) return;
    // Brush fills of rectangles are plain copies, whatever the drawing mode.
    int rop = m_impl->st.rop2;
    m_impl->st.rop2 = rop2::kCopyPen;
    FillDeviceRegion(*m_impl, pt,
                     QRegion(m_impl->DevRect(rect.left, rect.top, rect.right, rect.bottom)), b);
    m_impl->st.rop2 = rop;
}

void DC::FrameRect(const Rect& rect, const Brush* brush) {
    const Brush& b = brush ? *brush : m_impl->st.brush;
    if (m_impl->Recording()) {
        std::vector<int32_t> a{rect.left, rect.top, rect.right, rect.bottom};
        for (int32_t v : BrushArgs(b)) a.push_back(v);
        m_impl->Record(MetaOp::kFrameRect, a);
        return;
    }
    Painting pt(*m_impl);
    if (!pt.Ok()) return;
    QRect r = m_impl->DevRect(rect.left, rect.top, rect.right, rect.bottom);
    int rop = m_impl->st.rop2;
    m_impl->st.rop2 = rop2::kCopyPen;
    FillDeviceRegion(*m_impl, pt, FrameOf(QRegion(r), 1, 1), b);
    m_impl->st.rop2 = rop;
}

void DC::InvertRect(const Rect& rect) {
    if (m_impl->Recording()) {
        m_impl->Record(MetaOp::kInvertRect, {rect.left, rect.top, rect.right, rect.bottom});
        return;
    }
    QRect r = m_impl->DevRect(rect.left, rect.top, rect.right, rect.bottom);
    Rop3Rect(*m_impl, r, rop3::kDstInvert, nullptr, nullptr);
}

void DC::DrawFocusRect(const Rect& rect) {
    QImage* img = m_impl->Image();
    if (img == nullptr || img->isNull()) return;
    QRect r = m_impl->DevRect(rect.left, rect.top, rect.right, rect.bottom);
    if (r.isEmpty()) return;
    auto flip = [&](int x, int y) {
        if (!img->rect().contains(x, y)) return;
        if (m_impl->st.hasClip && !m_impl->st.clip.contains(QPoint(x, y))) return;
        if (((x + y) & 1) != 0) return;
        img->setPixel(x, y, img->pixel(x, y) ^ 0x00FFFFFF);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        flip(x, r.top());
        if (r.bottom() != r.top()) flip(x, r.bottom());
    }
    for (int y = r.top() + 1; y < r.bottom(); ++y) {
        flip(r.left(), y);
        if (r.right() != r.left()) flip(r.right(), y);
    }
    if (m_impl->surface)
        m_impl->surface->Invalidated(
            Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
}

bool DC::PatBlt(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t rop) {
    if (m_impl->Recording()) {
        m_impl->Record(MetaOp::kPatBlt, {x, y, width, height, static_cast<int32_t>(rop)});
        return true;
    }
    QRect r = m_impl->DevRect(x, y, x + width, y + height);
    if (r.isEmpty()) return true;
    if (m_impl->kind == DCKind::kPrinter) {
        Painting pt(*m_impl);
        if (!pt.Ok()) return false;
        if (rop == rop3::kPatCopy)
            FillDeviceRegion(*m_impl, pt, QRegion(r), m_impl->st.brush);
        else if (rop == rop3::kBlackness)
            pt.P().fillRect(r, Qt::black);
        else if (rop == rop3::kWhiteness)
            pt.P().fillRect(r, Qt::white);
        return true;
    }
    QImage pattern = PatternImage(*m_impl, r);
    Rop3Rect(*m_impl, r, rop, nullptr, &pattern);
    return true;
}

ColorRef DC::GetPixel(int32_t x, int32_t y) const {
    const QImage* img = m_impl->Image();
    QPoint p = m_impl->ToDev(x, y);
    if (img == nullptr || !img->rect().contains(p)) return 0xFFFFFFFF;
    return FromQRgb(img->pixel(p));
}

ColorRef DC::SetPixel(int32_t x, int32_t y, ColorRef color) {
    if (m_impl->Recording()) {
        m_impl->Record(MetaOp::kSetPixel, {x, y, static_cast<int32_t>(color)});
        return color;
    }
    QImage* img = m_impl->Image();
    QPoint p = m_impl->ToDev(x, y);
    if (img == nullptr || !img->rect().contains(p)) return 0xFFFFFFFF;
    if (m_impl->st.hasClip && !m_impl->st.clip.contains(p)) return 0xFFFFFFFF;
    img->setPixel(p, ToQRgb(color));
    if (m_impl->Monochrome()) ThresholdMonochrome(*img);
    if (m_impl->surface) m_impl->surface->Invalidated(Rect{p.x(), p.y(), p.x() + 1, p.y() + 1});
    return FromQRgb(img->pixel(p));
}

// ------------------------------------------------------------ regions

bool DC::FillRgn(const Region& region, const Brush* brush) {
    const Brush& b = brush ? *brush : m_impl->st.brush;
    if (m_impl->Recording()) {
        std::vector<int32_t> a = BrushArgs(b);
        AppendRects(a, region);
        m_impl->Record(MetaOp::kFillRgn, a);
        return true;
    }
    Painting pt(*m_impl);
    if (!pt.Ok()) return false;
    FillDeviceRegion(*m_impl, pt, m_impl->DevRegion(region), b);
    return true;
}

bool DC::PaintRgn(const Region& region) {
    if (m_impl->Recording()) {
        std::vector<int32_t> a;
        AppendRects(a, region);
        m_impl->Record(MetaOp::kPaintRgn, a);
        return true;
    }
    Painting pt(*m_impl);
    if (!pt.Ok()) return false;
    FillDeviceRegion(*m_impl, pt, m_impl->DevRegion(region), m_impl->st.brush);
    return true;
}

bool DC::FrameRgn(const Region& region, const Brush* brush, int32_t width, int32_t height) {
    const Brush& b = brush ? *brush : m_impl->st.brush;
    if (m_impl->Recording()) {
        std::vector<int32_t> a = BrushArgs(b);
        a.push_back(width);
        a.push_back(height);
        AppendRects(a, region);
        m_impl->Record(MetaOp::kFrameRgn, a);
        return true;
    }
    Painting pt(*m_impl);
    if (!pt.Ok()) return false;
    int w = std::max(1, m_impl->LenToDevX(width));
    int h = std::max(1, m_impl->LenToDevY(height));
    FillDeviceRegion(*m_impl, pt, FrameOf(m_impl->DevRegion(region), w, h), b);
    return true;
}

bool DC::InvertRgn(const Region& region) {
    if (m_impl->Recording()) {
        std::vector<int32_t> a;
        AppendRects(a, region);
        m_impl->Record(MetaOp::kInvertRgn, a);
        return true;
    }
    for (const QRect& r : m_impl->DevRegion(region))
        Rop3Rect(*m_impl, r, rop3::kDstInvert, nullptr, nullptr);
    return true;
}

// ------------------------------------------------------------ clipping

namespace {
int KindOfClip(const DCImpl& d) {
    if (!d.st.hasClip) return rgn::kSimpleRegion;
    if (d.st.clip.isEmpty()) return rgn::kNullRegion;
    return d.st.clip.rectCount() == 1 ? rgn::kSimpleRegion : rgn::kComplexRegion;
}
}  // namespace

int DC::SelectClipRgn(const Region* region) {
    if (m_impl->Recording()) {
        std::vector<int32_t> a;
        if (region) AppendRects(a, *region);
        m_impl->Record(MetaOp::kSelectClipRgn, a);
    }
    if (region == nullptr) {
        m_impl->st.hasClip = false;
        m_impl->st.clip = QRegion();
    } else {
        m_impl->st.hasClip = true;
        m_impl->st.clip = region->Impl().region;
    }
    return KindOfClip(*m_impl);
}

int DC::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_impl->Recording()) m_impl->Record(MetaOp::kIntersectClipRect, {left, top, right, bottom});
    QRegion r(m_impl->DevRect(left, top, right, bottom));
    if (m_impl->st.hasClip) {
        m_impl->st.clip &= r;
    } else {
        QSize s = m_impl->DeviceSize();
        m_impl->st.clip = r & QRegion(0, 0, std::max(s.width(), 0), std::max(s.height(), 0));
        if (m_impl->kind == DCKind::kMetafile) m_impl->st.clip = r;
        m_impl->st.hasClip = true;
    }
    return KindOfClip(*m_impl);
}

int DC::ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_impl->Recording()) m_impl->Record(MetaOp::kExcludeClipRect, {left, top, right, bottom});
    QRegion r(m_impl->DevRect(left, top, right, bottom));
    if (!m_impl->st.hasClip) {
        QSize s = m_impl->DeviceSize();
        m_impl->st.clip = QRegion(0, 0, std::max(s.width(), 0), std::max(s.height(), 0));
        m_impl->st.hasClip = true;
    }
    m_impl->st.clip -= r;
    return KindOfClip(*m_impl);
}

int DC::GetClipBox(Rect& box) const {
    QRect r;
    if (m_impl->st.hasClip) {
        r = m_impl->st.clip.boundingRect();
    } else {
        QSize s = m_impl->DeviceSize();
        r = QRect(0, 0, s.width(), s.height());
    }
    if (r.isEmpty()) {
        box = Rect{};
    } else {
        box = Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        DPtoLP(box);
        if (box.left > box.right) std::swap(box.left, box.right);
        if (box.top > box.bottom) std::swap(box.top, box.bottom);
    }
    return KindOfClip(*m_impl);
}

bool DC::RectVisible(const Rect& rect) const {
    QRect r = m_impl->DevRect(rect.left, rect.top, rect.right, rect.bottom);
    if (m_impl->st.hasClip) return m_impl->st.clip.intersects(r);
    QSize s = m_impl->DeviceSize();
    return QRect(0, 0, s.width(), s.height()).intersects(r);
}

bool DC::PtVisible(int32_t x, int32_t y) const {
    QPoint p = m_impl->ToDev(x, y);
    if (m_impl->st.hasClip) return m_impl->st.clip.contains(p);
    QSize s = m_impl->DeviceSize();
    return QRect(0, 0, s.width(), s.height()).contains(p);
}

// ------------------------------------------------------------ text

namespace {

struct TextLine {
    QString text;
    int underline = -1;  // index of the character to underline
};

// Removes the "&" prefixes of a line, noting the underlined character.
TextLine StripPrefix(const QString& s, bool noPrefix) {
    TextLine line;
    if (noPrefix) {
        line.text = s;
        return line;
    }
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('&') && i + 1 < s.size()) {
            ++i;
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
std::vector<TextLine> Wrap(const TextLine& line, const QFontMetrics& fm, int width) {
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
            w += fm.horizontalAdvance(s[i]);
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
        if (line.underline >= start && line.underline < end)
            piece.underline = line.underline - start;
        out.push_back(piece);
        start = end;
        while (start < s.size() && s[start] == QLatin1Char(' ')) ++start;
    }
    if (out.empty()) out.push_back(TextLine{});
    return out;
}

}  // namespace

int DC::DrawText(std::string_view text, Rect& rect, uint32_t format) {
    format &= 0xFFFF;
    if (text.empty()) return 0;
    DCImpl& d = *m_impl;
    if (d.Recording() && (format & dt::kCalcRect) == 0) {
        d.Record(MetaOp::kDrawText,
                 {rect.left, rect.top, rect.right, rect.bottom, static_cast<int32_t>(format)},
                 std::string(text));
    }
    QString s = ToQString(text);
    QFont font = d.DevFont();
    QFontMetrics fm(font);
    QRect dr = d.DevRect(rect.left, rect.top, rect.right, rect.bottom);
    bool single = (format & dt::kSingleLine) != 0;
    bool noPrefix = (format & dt::kNoPrefix) != 0;
    if ((format & dt::kExpandTabs) != 0) s.replace(QLatin1Char('\t'), QString(8, QLatin1Char(' ')));
    std::vector<TextLine> lines;
    if (single) {
        QString one = s;
        one.remove(QLatin1Char('\r'));
        one.replace(QLatin1Char('\n'), QLatin1Char(' '));
        lines.push_back(StripPrefix(one, noPrefix));
    } else {
        QString all = s;
        all.remove(QLatin1Char('\r'));
        for (const QString& part : all.split(QLatin1Char('\n'))) {
            TextLine line = StripPrefix(part, noPrefix);
            if ((format & dt::kWordBreak) != 0) {
                for (auto& w : Wrap(line, fm, std::max(1, dr.width()))) lines.push_back(w);
            } else {
                lines.push_back(line);
            }
        }
    }
    int lineH = fm.ascent() + fm.descent();
    int maxW = 0;
    for (auto& l : lines) maxW = std::max(maxW, static_cast<int>(fm.horizontalAdvance(l.text)));
    int total = lineH * static_cast<int>(lines.size());
    if ((format & dt::kCalcRect) != 0) {
        Point corner = d.ToLog(dr.left() + maxW, dr.top() + total);
        Point origin = d.ToLog(dr.left(), dr.top());
        if (single || (format & dt::kWordBreak) == 0 || maxW > dr.width())
            rect.right = rect.left + (corner.x - origin.x);
        rect.bottom = rect.top + (corner.y - origin.y);
        return d.LenToLogY(total);
    }
    if (d.Recording()) return d.LenToLogY(total);
    int y = dr.top();
    if (single && (format & dt::kVCenter) != 0)
        y = dr.top() + (dr.height() - lineH) / 2;
    else if (single && (format & dt::kBottom) != 0)
        y = dr.top() + dr.height() - lineH;
    Painting pt(d);
    if (!pt.Ok()) return 0;
    QPainter& p = pt.P();
    if ((format & dt::kNoClip) == 0)
        p.setClipRect(dr, d.st.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    p.setFont(font);
    p.setPen(ToQColor(d.st.textColor));
    for (auto& l : lines) {
        int w = fm.horizontalAdvance(l.text);
        int x = dr.left();
        if ((format & dt::kCenter) != 0)
            x = dr.left() + (dr.width() - w) / 2;
        else if ((format & dt::kRight) != 0)
            x = dr.left() + dr.width() - w;
        if (d.st.bkMode == kOpaque) p.fillRect(QRect(x, y, w, lineH), ToQColor(d.st.bkColor));
        p.drawText(QPoint(x, y + fm.ascent()), l.text);
        if (l.underline >= 0 && l.underline < l.text.size()) {
            int ux = x + fm.horizontalAdvance(l.text.left(l.underline));
            int uw = fm.horizontalAdvance(l.text.mid(l.underline, 1));
            p.fillRect(
                QRect(ux, y + fm.ascent() + 1, uw, std::max(1, static_cast<int>(fm.lineWidth()))),
                ToQColor(d.st.textColor));
        }
        y += lineH;
    }
    pt.Touched(dr.united(QRect(dr.left(), y - total, maxW, total)));
    return d.LenToLogY(total);
}

bool DC::TextOut(int32_t x, int32_t y, std::string_view text) {
    DCImpl& d = *m_impl;
    if (d.Recording()) {
        d.Record(MetaOp::kTextOut, {x, y}, std::string(text));
        return true;
    }
    if (text.empty()) return true;
    Painting pt(d);
    if (!pt.Ok()) return false;
    QString s = ToQString(text);
    QFont font = d.DevFont();
    QFontMetrics fm(font);
    QPoint at = d.ToDev(x, y);
    QPainter& p = pt.P();
    int w = fm.horizontalAdvance(s);
    int h = fm.ascent() + fm.descent();
    if (d.st.bkMode == kOpaque) p.fillRect(QRect(at.x(), at.y(), w, h), ToQColor(d.st.bkColor));
    p.setFont(font);
    p.setPen(ToQColor(d.st.textColor));
    p.drawText(QPoint(at.x(), at.y() + fm.ascent()), s);
    pt.Touched(QRect(at.x(), at.y(), w, h));
    return true;
}

Size DC::GetTextExtent(std::string_view text) const {
    QFontMetrics fm(m_impl->DevFont());
    int w = text.empty() ? 0 : fm.horizontalAdvance(ToQString(text));
    int h = fm.ascent() + fm.descent();
    return Size{m_impl->LenToLogX(w), m_impl->LenToLogY(h)};
}

bool DC::GetTextMetrics(TextMetrics& tm) const {
    QFont font = m_impl->DevFont();
    QFontMetrics fm(font);
    const DCImpl& d = *m_impl;
    tm.ascent = d.LenToLogY(fm.ascent());
    tm.descent = d.LenToLogY(fm.descent());
    tm.height = d.LenToLogY(fm.ascent() + fm.descent());
    tm.internalLeading = d.LenToLogY(std::max(0, fm.ascent() + fm.descent() - font.pixelSize()));
    tm.externalLeading = d.LenToLogY(std::max(0, fm.leading()));
    tm.aveCharWidth = d.LenToLogX(fm.averageCharWidth());
    tm.maxCharWidth = d.LenToLogX(fm.maxWidth());
    tm.weight = d.st.font ? d.st.font->record.weight : 400;
    return true;
}

// ------------------------------------------------------------ block transfers

namespace {

// The source pixels converted to the destination's kind: colour to
// monochrome by the source's background colour, monochrome to colour by the
// destination's text and background colours.
QImage ConvertForDest(const QImage& src, bool srcMono, ColorRef srcBk, const DCImpl& dst) {
    QImage out = src.convertToFormat(QImage::Format_RGB32);
    bool dstMono = dst.Monochrome();
    if (srcMono && !dstMono) {
        QRgb fg = ToQRgb(dst.st.textColor), bg = ToQRgb(dst.st.bkColor);
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x) line[x] = qRed(line[x]) >= 128 ? bg : fg;
        }
    } else if (!srcMono && dstMono) {
        QRgb key = ToQRgb(srcBk) & 0x00FFFFFF;
        for (int y = 0; y < out.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < out.width(); ++x)
                line[x] = (line[x] & 0x00FFFFFF) == key ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        }
    }
    return out;
}

bool BlitImage(DCImpl& d, int32_t x, int32_t y, int32_t w, int32_t h, const QImage* srcImage,
               bool srcMono, ColorRef srcBk, QRect srcArea, bool srcFlipX, bool srcFlipY,
               uint32_t rop) {
    uint8_t table = static_cast<uint8_t>((rop >> 16) & 0xFF);
    QRect dr = d.DevRect(x, y, x + w, y + h);
    if (dr.isEmpty()) return true;
    bool flipX = (w < 0) != srcFlipX;
    bool flipY = (h < 0) != srcFlipY;
    QImage src;
    if (Rop3UsesSource(table)) {
        if (srcImage == nullptr || srcImage->isNull()) return false;
        QRect sr = srcArea;
        if (sr.isEmpty()) return true;
        // Pixels outside the source read as its background (white).
        QImage part(sr.size(), QImage::Format_RGB32);
        part.fill(qRgb(255, 255, 255));
        {
            QPainter p(&part);
            p.drawImage(QPoint(0, 0), *srcImage, sr);
        }
        if (part.size() != dr.size())
            part = part.scaled(dr.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (flipX || flipY) part = part.mirrored(flipX, flipY);
        src = ConvertForDest(part, srcMono, srcBk, d);
    }
    if (d.kind == DCKind::kMetafile) {
        QImage pic = src.isNull() ? QImage(dr.size(), QImage::Format_RGB32) : src;
        if (src.isNull()) pic.fill(ToQRgb(d.st.brush.Color()));
        d.Record(MetaOp::kStretchDIBits,
                 {x, y, w, h, 0, 0, pic.width(), pic.height(), static_cast<int32_t>(rop)}, {},
                 PackedDib24FromImage(pic));
        return true;
    }
    if (d.kind == DCKind::kPrinter) {
        // A printer page cannot read back its pixels: the two halves of a
        // transparent draw are drawn as what they mean.
        Painting pt(d);
        if (!pt.Ok()) return false;
        if (src.isNull()) {
            if (rop == rop3::kPatCopy) FillDeviceRegion(d, pt, QRegion(dr), d.st.brush);
            return true;
        }
        QImage pic = src.convertToFormat(QImage::Format_ARGB32);
        if (rop == rop3::kNotSrcCopy) pic.invertPixels(QImage::InvertRgb);
        if (rop == rop3::kSrcAnd || rop == rop3::kSrcPaint) {
            QRgb clear = rop == rop3::kSrcAnd ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            for (int yy = 0; yy < pic.height(); ++yy)
                for (int xx = 0; xx < pic.width(); ++xx)
                    if ((pic.pixel(xx, yy) | 0xFF000000) == clear) pic.setPixel(xx, yy, 0);
        }
        pt.P().drawImage(dr.topLeft(), pic);
        return true;
    }
    QImage pattern;
    if (Rop3UsesPattern(table)) pattern = PatternImage(d, dr);
    Rop3Rect(d, dr, rop, src.isNull() ? nullptr : &src, pattern.isNull() ? nullptr : &pattern);
    return true;
}

}  // namespace

bool DC::BitBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DC* source, int32_t xSrc,
                int32_t ySrc, uint32_t rop) {
    return StretchBlt(x, y, width, height, source, xSrc, ySrc, width, height, rop);
}

bool DC::StretchBlt(int32_t x, int32_t y, int32_t width, int32_t height, const DC* source,
                    int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop) {
    const QImage* img = source ? source->m_impl->Image() : nullptr;
    bool mono = source && source->m_impl->Monochrome();
    ColorRef bk = source ? source->m_impl->st.bkColor : 0xFFFFFF;
    QRect area = source ? source->m_impl->DevRect(xSrc, ySrc, xSrc + wSrc, ySrc + hSrc) : QRect();
    return BlitImage(*m_impl, x, y, width, height, img, mono, bk, area, wSrc < 0, hSrc < 0, rop);
}

bool DC::DrawBitmap(int32_t x, int32_t y, int32_t width, int32_t height, const Bitmap& bitmap,
                    int32_t xSrc, int32_t ySrc, int32_t wSrc, int32_t hSrc, uint32_t rop) {
    if (bitmap.IsNull()) return false;
    QRect area = QRect(QPoint(std::min(xSrc, xSrc + wSrc), std::min(ySrc, ySrc + hSrc)),
                       QSize(std::abs(wSrc), std::abs(hSrc)));
    return BlitImage(*m_impl, x, y, width, height, &bitmap.Impl()->image, bitmap.IsMonochrome(),
                     0xFFFFFF, area, wSrc < 0, hSrc < 0, rop);
}

// ------------------------------------------------------------ printing

int DC::StartDoc(const std::string& name) {
    DCImpl& d = *m_impl;
    if (d.kind != DCKind::kPrinter || d.inDoc) return -1;
    d.printer->setDocName(ToQString(name));
    if (!d.printerPainter.begin(d.printer.get())) return -1;
    d.inDoc = true;
    d.inPage = true;
    d.needNewPage = false;
    d.pages = 0;
    return 1;
}

int DC::StartPage() {
    DCImpl& d = *m_impl;
    if (d.kind != DCKind::kPrinter || !d.inDoc) return -1;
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

void DC::SetUseHooks(std::function<void()> begin, std::function<void()> end) {
    m_impl->useBegin = std::move(begin);
    m_impl->useEnd = std::move(end);
}

void DC::BeginUse() {
    if (m_impl->useBegin) m_impl->useBegin();
}

void DC::EndUse() {
    if (m_impl->useEnd) m_impl->useEnd();
}

}  // namespace pf
