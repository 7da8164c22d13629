#pragma once
// The inside of the device context, shared by the DC*.cpp files: the drawing
// state, the target and its coordinate conversion, and one call's painter.
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <tuple>

#include "platform/DC.h"
#include "platform/FontMeasures_qt.h"
#include "platform/Gdi_qt.h"
#include "platform/Surface.h"
#include "platform/Surface_qt.h"

namespace pf {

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
    int stretchMode = kStretchBlackOnWhite;
    ColorRef bkColor = Rgb(255, 255, 255);
    ColorRef textColor = Rgb(0, 0, 0);
    int mapMode = mm::kText;
    Point wOrg, vOrg;
    Size wExt{1, 1}, vExt{1, 1};
    bool hasClip = false;
    QRegion clip;  // device units
};

// Division of 64-bit values rounded half away from zero.
inline int32_t RoundDiv(int64_t num, int64_t den) {
    if (den == 0) return 0;
    bool neg = (num < 0) != (den < 0);
    int64_t an = num < 0 ? -num : num;
    int64_t ad = den < 0 ? -den : den;
    int64_t q = (an + ad / 2) / ad;
    q = std::min<int64_t>(q, INT32_MAX);
    return static_cast<int32_t>(neg ? -q : q);
}

inline QSize ScreenSize() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* s = app->primaryScreen()) {
            QSize sz = s->size();
            if (sz.width() > 0 && sz.height() > 0) return sz;
        }
    }
    return QSize(1024, 768);
}

// An 8x8 hatch in the colour on a transparent ground.
inline QImage HatchImage(int hatch, ColorRef color) {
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

// A font made for a device at a pixel height, with its kept measures.
struct DevFontKeep {
    std::shared_ptr<const FontImpl> font;  // held, so its address names it
    int32_t height = 0;
    QFont device;  // DeviceFont(*font, height)
    std::optional<MeasuredFont> measured;
};

// The device font of the font at the height, from the few made last by any
// context (DCText.cpp): a map's shapes each open a context of their own, and
// its few fonts come back in every one.
DevFontKeep RecentDevFont(const std::shared_ptr<const FontImpl>& font, int32_t height);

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
    // A recording's picture of the same bitmap part drawn again the same
    // way (a map's icons, thousands of times): the pixels it stores, made
    // once. The image's cache key names its contents and changes with them.
    struct BlitKey {
        qint64 image = 0;
        int sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
        bool flipX = false, flipY = false, srcMono = false, dstMono = false;
        ColorRef srcBk = 0, text = 0, back = 0;
        int stretchMode = 0;
        auto Tie() const {
            return std::tie(image, sx, sy, sw, sh, dw, dh, flipX, flipY, srcMono, dstMono, srcBk,
                            text, back, stretchMode);
        }
        bool operator<(const BlitKey& o) const { return Tie() < o.Tie(); }
    };
    struct BlitPicture {
        int width = 0, height = 0;
        MetaBytes packed;  // shared with each record of it
    };
    std::map<BlitKey, BlitPicture> blitPictures;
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

    void Record(MetaOp op, std::vector<int32_t> args, std::string text = {}, MetaBytes data = {}) {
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

    // The selected font made for the device at the current mapping, with its
    // kept measures. Found again only when the font or its device height
    // changes: a label's fit measures in the same font many times over.
    mutable DevFontKeep devFont;

    const DevFontKeep& DevFontNow() const {
        const std::shared_ptr<const FontImpl>& f =
            st.font ? st.font : Font::GetStock(Font::kSystemFont)->Impl();
        int32_t h = f->record.height;
        int32_t dh = h == 0 ? 0 : LenToDevY(h);
        if (h != 0 && dh == 0) dh = 1;
        const int32_t height = h < 0 ? -dh : dh;
        if (!devFont.measured || devFont.font != f || devFont.height != height)
            devFont = RecentDevFont(f, height);
        return devFont;
    }
    QFont DevFont() const { return DevFontNow().device; }
    const MeasuredFont& DevMeasured() const { return *DevFontNow().measured; }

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
            // On paper and in a metafile a one-unit pen comes out several
            // device pixels wide: its dashes are kept, as long as the lines
            // it draws, so a dotted border prints dotted as the screen shows
            // it rather than solid.
            if (kind == DCKind::kPrinter || kind == DCKind::kMetafile) {
                QList<qreal> pattern;
                switch (p.Style()) {
                    case ps::kDash:
                        pattern = {18, 6};
                        break;
                    case ps::kDot:
                        pattern = {3, 3};
                        break;
                    case ps::kDashDot:
                        pattern = {9, 6, 3, 6};
                        break;
                    case ps::kDashDotDot:
                        pattern = {9, 3, 3, 3, 3, 3};
                        break;
                    default:
                        break;
                }
                if (!pattern.isEmpty()) {
                    // The pattern counts in pen widths: one screen pixel of
                    // the one-unit pen is one width here.
                    q.setCapStyle(Qt::FlatCap);
                    q.setJoinStyle(Qt::MiterJoin);
                    q.setDashPattern(pattern);
                }
            }
        }
        out = q;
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

inline std::vector<int32_t> BrushArgs(const Brush& b) {
    return {static_cast<int32_t>(b.GetKind()), static_cast<int32_t>(b.Color()), b.Hatch()};
}

// The brush fills (DCShapes.cpp) that the regions and block transfers draw
// with too.
void FillDeviceRegion(DCImpl& d, Painting& pt, const QRegion& area, const Brush& brush);
QRegion FrameOf(const QRegion& r, int w, int h);
void Rop3Rect(DCImpl& d, const QRect& rect, uint32_t rop, const QImage* source,
              const QImage* pattern);
QImage PatternImage(DCImpl& d, const QRect& rect);

}  // namespace pf
