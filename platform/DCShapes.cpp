// The device context's lines, shapes and brush fills, with the pixel-by-pixel
// drawing of one-pixel lines and of hatches under a drawing mode.
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/DC.h"
#include "platform/DC_qt.h"

namespace pf {

namespace {

// Works on 32 bits at once. Each set table bit k adds the positions where pattern, source and
// destination have the values that k spells out. For 0x88, bits 3 and 7 are set: (~p & s & d) | (p
// & s & d), which is s & d. The top byte is combined too, so callers mask it and put in an opaque
// one.
uint32_t Rop3Apply(uint8_t table, uint32_t p, uint32_t s, uint32_t d) {
    uint32_t r = 0;
    for (int k = 0; k < 8; ++k) {
        if (((table >> k) & 1) == 0) continue;
        r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    }
    return r;
}

// A drawing mode (1..16) less one is its truth table over pen and
// destination: bit (pen ? 2 : 0) | (destination ? 1 : 0).
uint32_t Rop2Apply(int mode, uint32_t p, uint32_t d) {
    // Mode 13, copy, gives t = 12 with bits 2 and 3 set: (p & ~d) | (p & d), which is p. Mode 7
    // gives t = 6 with bits 1 and 2 set, which is p XOR d.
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
    // Even entries are drawn and odd ones are gaps, so a list must have an even length for the
    // pattern to repeat properly. The entries of kDash add up to a period of 24 pixels.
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
            // An empty list makes the period 0, which PixelPolyline takes as a line without gaps.
            return {};
    }
}

// Used to widen the touched area, since a pen's width reaches outside the geometry it follows.
QRect Inflate(const QRect& r, int by) {
    return r.adjusted(-by, -by, by, by);
}

// True when the pen draws one-pixel lines on an image target: those are
// drawn pixel by pixel, each segment without its end point, so a joint is
// touched once and XOR outlines erase exactly.
bool UsePixelLines(const DCImpl& d) {
    if (d.kind == DCKind::kPrinter || d.kind == DCKind::kMetafile) return false;
    if (d.st.pen.Style() == ps::kNull || d.st.rop2 == rop2::kNop) return false;
    // The width is judged after mapping, so a pen several logical units wide also takes the pixel
    // path when it scales down to one pixel. Its callers ask before they open a Painting and then
    // choose one way or the other for the outline.
    return d.st.pen.Width() == 0 || d.LenToDevX(d.st.pen.Width()) <= 1;
}

// Takes device points and writes straight into the image. For each segment it works out which
// steps of the line can fall inside the clipped image, jumps to the first of them, walks to the
// last, and counts the rest for the dash pattern. The final point is not drawn, so a caller that
// closes a shape must repeat its first point. At the end the surface is told the bounds of what
// was written.
void PixelPolyline(DCImpl& d, const std::vector<QPoint>& pts) {
    QImage* img = d.Image();
    if (img == nullptr || img->isNull() || pts.size() < 2) return;
    QRegion area(img->rect());
    if (d.st.hasClip) area &= d.st.clip;
    if (area.isEmpty()) return;
    QRect areaBox = area.boundingRect();
    // With a single rectangle the box is the area itself, so the costlier region test in plot can
    // be skipped.
    bool simple = area.rectCount() == 1;
    const uint32_t pen = ToQRgb(d.st.pen.Color());
    const uint32_t bk = ToQRgb(d.st.bkColor);
    // In opaque mode the gaps of a styled pen are drawn too, in the background colour and under
    // the same drawing mode.
    const bool opaque = d.st.bkMode == kOpaque;
    const int mode = d.st.rop2;
    const std::vector<int> dashes = DashPattern(d.st.pen.Style());
    int period = 0;
    for (int v : dashes) period += v;
    // One counter serves the whole polyline, so dashes run on around a corner instead of starting
    // again at each point.
    int64_t step = 0;
    // What is written, kept as edges, and the image's rows, asked for at the
    // first pixel written: a line crosses thousands of pixels, and a
    // rectangle joined or a row asked for at each costs more than the pixel.
    int left = 0, top = 0, right = -1, bottom = -1;
    uchar* bits = nullptr;
    qsizetype stride = 0;
    auto plot = [&](int x, int y) {
        // Every pixel of the walk counts for the pattern, seen or not; the
        // pattern is looked up only for one that can be seen.
        const int64_t at = step++;
        if (!areaBox.contains(x, y)) return;
        bool on = true;
        if (period > 0) {
            int pos = static_cast<int>(at % period);
            // Finds the entry that holds this position by taking off the lengths before it. With
            // {9, 6, 3, 6}, step 40 is position 16; minus 9 and 6 leaves 1, which lies in entry 2,
            // so the pixel is on.
            for (size_t i = 0; i < dashes.size(); ++i) {
                if (pos < dashes[i]) {
                    on = (i % 2) == 0;
                    break;
                }
                pos -= dashes[i];
            }
        }
        if (!on && !opaque) return;
        if (!simple && !area.contains(QPoint(x, y))) return;
        if (bits == nullptr) {
            // bits() may have to copy image data that is shared, so it is not asked for when
            // nothing gets written.
            bits = img->bits();
            stride = img->bytesPerLine();
        }
        auto* line = reinterpret_cast<QRgb*>(bits + static_cast<qsizetype>(y) * stride);
        // The modes that invert would also clear the top byte, so it is dropped from the result
        // and set to opaque again.
        line[x] = 0xFF000000u | (Rop2Apply(mode, on ? pen : bk, line[x]) & 0x00FFFFFF);
        // The bounds start reversed, which marks that no pixel has been written yet.
        if (right < left) {
            left = right = x;
            top = bottom = y;
        } else {
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    };
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        // 64-bit values, because the difference of two 32-bit coordinates, and the products formed
        // from it below, can exceed 32 bits.
        int64_t x0 = pts[i].x(), y0 = pts[i].y(), x1 = pts[i + 1].x(), y1 = pts[i + 1].y();
        // dy is kept negative, so one error value can serve both axes. From (0,0) to (5,2) dx is
        // 5, dy is -2 and the error starts at 3.
        int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
        int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int64_t err = dx + dy;
        // A very long segment is first cut to the image (with a margin), so
        // the walk stays short; its pixels inside are the same within one.
        if (dx - dy > 4 * 65536) {
            QRectF box = QRectF(img->rect()).adjusted(-2, -2, 2, 2);
            // t0 and t1 are the fractions of the segment where it enters and leaves the box; each
            // border can only narrow them.
            double t0 = 0, t1 = 1;
            double fx = static_cast<double>(x1 - x0), fy = static_cast<double>(y1 - y0);
            // p is the movement towards a border and q the distance left to it. Negative p enters
            // and raises t0, positive p leaves and lowers t1, and zero runs parallel, which is
            // accepted when the line is on the inner side. Going from x -1000 to 999000 with the
            // left border at -2, r is -998 / -1000000, so t0 becomes 0.000998, and that is x = -2.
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
            // The part cut off before the entry still counts for the dashes, one step per pixel of
            // the longer axis.
            step += static_cast<int64_t>(t0 * std::max(std::abs(fx), std::abs(fy)));
            x0 = nx0;
            y0 = ny0;
            x1 = nx1;
            y1 = ny1;
            // The walk runs between the new ends, so lengths, directions and starting error must
            // be taken from them again.
            dx = std::llabs(x1 - x0);
            dy = -std::llabs(y1 - y0);
            sx = x0 < x1 ? 1 : -1;
            sy = y0 < y1 ? 1 : -1;
            err = dx + dy;
        }
        // The walk takes one step along the longer way at every pixel, and
        // after n steps along it has taken (2n * shorter + longer) div
        // (2 * longer) along the other: the steps before that way reaches the
        // picture and after it has left it are only counted (a line into a
        // large map's window starts far outside it), the pixels between are
        // walked as ever.
        const int64_t total = std::max(dx, -dy);
        // Two equal points have no pixel but the excluded end. Leaving here also keeps the
        // divisions below away from zero.
        if (total == 0) continue;
        const bool xMajor = dx >= -dy;
        const int64_t along = xMajor ? x0 : y0;
        const int64_t way = xMajor ? sx : sy;
        const int64_t lo = xMajor ? areaBox.left() : areaBox.top();
        const int64_t hi = xMajor ? areaBox.right() : areaBox.bottom();
        // Steps to skip before the longer axis reaches the area. Starting at -50, going up, with
        // the area at 0 to 99, first is 50 and the last step inside is 149.
        const int64_t first = std::clamp<int64_t>(way > 0 ? lo - along : along - hi, 0, total);
        // The limit total - 1 is what leaves out the end point.
        const int64_t last = std::min<int64_t>(way > 0 ? hi - along : along - lo, total - 1);
        if (last < first) {
            // The segment misses the area along its longer axis, yet its full length is counted so
            // that the dashes after it stay in place.
            step += total;
            continue;
        }
        // The steps taken along the shorter axis by then, with halves rounded up. For dx 10, dy -4
        // and first 3, ny is (24 + 10) / 20 = 1, where a walk from the start would be too.
        const int64_t nx = xMajor ? first : (2 * dx * first - dy) / (-2 * dy);
        const int64_t ny = xMajor ? (-2 * dy * first + dx) / (2 * dx) : first;
        x0 += sx * nx;
        y0 += sy * ny;
        // A step in x adds dy to the error and a step in y adds dx, so its value follows from the
        // two counts without walking. In the same example it is 10 - 4 - 12 + 10 = 4. The terms
        // must match the loop below exactly, or the line would bend where it enters the area.
        err = dx + dy + nx * dy + ny * dx;
        step += first;
        for (int64_t n = first; n <= last; ++n) {
            plot(static_cast<int>(x0), static_cast<int>(y0));
            // Doubling avoids a fraction. Both tests use this value from before either step, so
            // one round can move on both axes, which gives a diagonal step.
            int64_t e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
        // Together with first and the walked pixels this adds up to total. With total 200 and last
        // 149, 50 steps are added.
        step += total - (last + 1);
    }
    if (d.Monochrome()) ThresholdMonochrome(*img);
    // Rect excludes its right and bottom edges, hence the added 1. If no pixel was written,
    // nothing is reported.
    if (d.surface != nullptr && right >= left)
        d.surface->Invalidated(Rect{left, top, right + 1, bottom + 1});
}

// x and y alternate, so three points give six numbers, and the number of points is half the
// length.
std::vector<int32_t> Flatten(const Point* pts, int n) {
    std::vector<int32_t> v;
    v.reserve(static_cast<size_t>(n) * 2);
    for (int i = 0; i < n; ++i) {
        v.push_back(pts[i].x);
        v.push_back(pts[i].y);
    }
    return v;
}

}  // namespace

// ------------------------------------------------------------ lines and shapes

Point DC::MoveTo(int32_t x, int32_t y) {
    Point old = m_impl->st.pos;
    // The position is kept in logical units and converted when a line is drawn, so a change of
    // mapping in between affects the starting point. It is also kept while recording, so
    // GetCurrentPosition answers the same way there.
    m_impl->st.pos = Point{x, y};
    if (m_impl->Recording()) m_impl->Record(MetaOp::kMoveTo, {x, y});
    return old;
}

Point DC::GetCurrentPosition() const {
    return m_impl->st.pos;
}

bool DC::LineTo(int32_t x, int32_t y) {
    Point from = m_impl->st.pos;
    // The position moves before anything is drawn, so it changes even when the line cannot be
    // painted or the pen draws nothing.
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
    // RopColor may change the colour and chooses the composition mode. When either call says there
    // is nothing to draw, that is still success. The same pattern recurs in the other pen drawing
    // here.
    if (!m_impl->RopColor(color, mode) || !m_impl->MakePen(pen, color)) return true;
    QPoint a = m_impl->ToDev(pts[0].x, pts[0].y), b = m_impl->ToDev(pts[1].x, pts[1].y);
    pt.P().setCompositionMode(mode);
    pt.P().setPen(pen);
    // The gaps of a styled pen take the background colour in opaque mode; a solid pen has none.
    if (m_impl->st.bkMode == kOpaque && m_impl->st.pen.Style() != ps::kSolid) {
        pt.P().setBackgroundMode(Qt::OpaqueMode);
        pt.P().setBackground(ToQColor(m_impl->st.bkColor));
    }
    pt.P().drawLine(a, b);
    // The two points may be in either order, so the rectangle is normalized, then widened for the
    // pen and one pixel around it.
    pt.Touched(Inflate(QRect(a, b).normalized(), pen.width() + 1));
    return true;
}

bool DC::Polyline(const Point* points, int count) {
    // Fewer than two points make no line. The current position is neither read nor moved here.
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

// The region is taken by value because it is narrowed here to the image and the clip.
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
                // The 8x8 hatch is anchored at the image's origin, not the shape's, so
                // neighbouring fills join up and a repeated fill meets the same pixels. Column 19
                // uses hatch column 3. Opaque pixels of the hatch are its lines.
                bool on = qAlpha(hatch.pixel(x & 7, y & 7)) != 0;
                if (!on && !opaque) continue;
                row[x] = 0xFF000000u | (Rop2Apply(d.st.rop2, on ? line : gap, row[x]) & 0x00FFFFFF);
            }
        }
    }
    if (d.Monochrome()) ThresholdMonochrome(*img);
}

// The shared path of the closed shapes. `stroke` draws the outline with the prepared painter; for
// one-pixel lines Polygon and Rectangle pass one that does nothing and draw the outline themselves
// afterwards. `bounds` is the shape in device pixels, used to report what was touched.
void FillAndStroke(DCImpl& d, Painting& pt, const QPainterPath& fill, const QPainterPath& inner,
                   const std::function<void(QPainter&)>& stroke, const QRect& bounds) {
    QPainter& p = pt.P();
    QPen pen;
    ColorRef penColor = d.st.pen.Color();
    QPainter::CompositionMode penMode;
    // Settled before filling, because the area to fill depends on whether an outline follows.
    bool drawPen = d.RopColor(penColor, penMode) && d.MakePen(pen, penColor);
    if (d.st.brush.GetKind() != Brush::kHollow) {
        ColorRef brushColor = d.st.brush.Color();
        QPainter::CompositionMode mode;
        if (d.RopColor(brushColor, mode)) {
            // Under a one-pixel pen the inner path leaves the outline's pixels to the pen. A wider
            // pen, or none, gets the full shape, so no strip stays unfilled at the edge.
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
                // The gaps have had their colour by now or are meant to stay, so the hatch lines
                // are laid over them.
                p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            } else {
                p.setCompositionMode(mode);
            }
            // PixelHatch has already combined both lines and gaps; painting again would apply the
            // brush twice.
            if (!HatchNeedsPixels(d, d.st.brush))
                p.fillPath(area, d.MakeBrush(d.st.brush, brushColor));
        }
    }
    if (drawPen) {
        p.setCompositionMode(penMode);
        p.setPen(pen);
        // The stroke callbacks call drawPolygon, drawRect and the like, which would fill the shape
        // again if the painter had a brush.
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
    // Two points are accepted: they enclose nothing but still give an outline.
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
        // The block closes the painting before PixelPolyline writes to the same image directly.
        // Rectangle does the same.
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
        // Each segment leaves out its end point, so a closed ring of points A, B, C, A draws every
        // corner once. A ring that is already closed is left as it is.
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
    // One pixel smaller on each side: a 10x6 rectangle is filled over 8x4, and the ring around it
    // belongs to the outline. At a width or height of 2 nothing is left to fill.
    inner.addRect(r.adjusted(1, 1, -1, -1));
    bool pixel = UsePixelLines(*m_impl);
    {
        Painting pt(*m_impl);
        if (!pt.Ok()) return false;
        FillAndStroke(
            *m_impl, pt, fill, inner,
            [&](QPainter& p) {
                // QPainter strokes along the far edge as well, so a one-pixel outline covers one
                // column and row more than the size given; hence the -1.
                if (!pixel) p.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
            },
            r);
    }
    if (pixel) {
        // x1 and y1 are the last column and row inside the shape.
        int x0 = r.left(), y0 = r.top(), x1 = r.left() + r.width() - 1,
            y1 = r.top() + r.height() - 1;
        // Going round a thin rectangle would pass over its pixels there and back, and XOR would
        // erase them. One line is drawn instead, made one longer because its end is left out: for
        // a 1x5 shape at (3,0), from (3,0) to (3,5), which covers rows 0 to 4.
        if (x0 == x1 || y0 == y1) {
            // A line-thin rectangle: each pixel once.
            PixelPolyline(*m_impl, {QPoint(x0, y0),
                                    QPoint(x1 + (x0 == x1 ? 0 : 1), y1 + (y0 == y1 ? 0 : 1))});
            // For a single pixel the line above has no length, so a separate one of length one
            // draws it.
            if (x0 == x1 && y0 == y1) PixelPolyline(*m_impl, {QPoint(x0, y0), QPoint(x0 + 1, y0)});
        } else {
            // The ring touches each pixel once: for 10x6 the sides give 9 + 5 + 9 + 5 = 28 pixels.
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
    // The stroke runs through pixel centres, so its box is one smaller in order to stay within the
    // rectangle; the fill uses the full one.
    QRectF outline(r.x(), r.y(), r.width() - 1, r.height() - 1);
    QPainterPath fill;
    fill.addEllipse(QRectF(r));
    // The painter draws this outline even for a one-pixel pen, so the same path serves as the full
    // and the inner fill.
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
    // A box one pixel wide or high has no half axis here, and the division below would fail.
    if (a <= 0 || b <= 0) return 0;
    // Dividing by the half axes turns the ellipse into a circle, and the minus sign is there
    // because y grows downwards on screen. In a box of 100x50 at the origin, the point (50,0)
    // gives atan2(1, 0), which is 90 degrees, straight up.
    double t = std::atan2(-(y - cy) / b, (x - cx) / a) * 180.0 / M_PI;
    return t;
}

}  // namespace

// The two points only give directions from the centre and need not lie on the ellipse. A pie is
// filled and outlined by FillAndStroke; an arc is just stroked.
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
    // Brought above 0 so that the sweep runs counter-clockwise: from 90 to 0 degrees is -90, which
    // becomes 270. Two equal angles give 360, the whole ellipse.
    double span = a1 - a0;
    while (span <= 0) span += 360.0;
    QPainterPath path;
    if (pie) {
        // Starting at the centre makes arcTo add the first radial, and closing the path adds the
        // second.
        path.moveTo(box.center());
        path.arcTo(box, a0, span);
        path.closeSubpath();
        FillAndStroke(
            d, pt, path, path, [&](QPainter& p) { p.drawPath(path); }, dr);
    } else {
        // A path starts at (0,0), so without this move a line from there to the arc would be
        // drawn.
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

// The four helpers below are declared in DC_qt.h: regions and block transfers
// fill through them as well.

// Fills a device region with a brush under the drawing mode; hatches get
// their background when the mode is opaque.
void FillDeviceRegion(DCImpl& d, Painting& pt, const QRegion& area, const Brush& brush) {
    // The region is in device pixels. A hollow brush or an empty region leaves the target
    // untouched and reports nothing.
    if (brush.GetKind() == Brush::kHollow || area.isEmpty()) return;
    ColorRef color = brush.Color();
    QPainter::CompositionMode mode;
    if (!d.RopColor(color, mode)) return;
    // This case writes to the image without the painter, so it reports the area itself and leaves
    // before the painter is set up.
    if (HatchNeedsPixels(d, brush)) {
        PixelHatch(d, area, brush);
        pt.Touched(area.boundingRect());
        return;
    }
    QPainter& p = pt.P();
    // The clip and composition mode set below must not leak into what the caller paints next.
    p.save();
    // The clip gives the fill its shape, so the bounding box can be painted in one call. When a
    // clip is selected, the region is intersected with it so as not to paint outside.
    p.setClipRegion(area, d.st.hasClip ? Qt::IntersectClip : Qt::ReplaceClip);
    QRect box = area.boundingRect();
    if (brush.GetKind() == Brush::kHatched) {
        if (d.st.bkMode == kOpaque) {
            p.setCompositionMode(mode);
            p.fillRect(box, ToQColor(d.st.bkColor));
        }
        // The hatch is laid over its background, so its gaps keep what was painted or what was
        // there.
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        p.setCompositionMode(mode);
    }
    p.fillRect(box, d.MakeBrush(brush, color));
    p.restore();
    pt.Touched(box);
}

// A pixel is inside when the pixels w to its left and right and h above and below it also belong
// to the region; the rest is the frame. A 10x10 square with w = h = 1 has 8x8 inside and a frame
// of 36 pixels. A shape too narrow for the widths becomes frame entirely.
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
    // Cutting to the image first is what makes the direct access to scan lines below valid.
    QRegion area(rect.intersected(img->rect()));
    if (d.st.hasClip) area &= d.st.clip;
    // A source or pattern the size of the rectangle, of 32-bit pixels that
    // read back as they are stored, is read a line at a time, and the
    // common codes are their own bit operations: the same bits as the
    // truth table's, without a call per pixel.
    const auto direct = [&rect](const QImage* image) {
        return image != nullptr && image->size() == rect.size() &&
               (image->format() == QImage::Format_RGB32 ||
                image->format() == QImage::Format_ARGB32);
    };
    const bool fast =
        (source == nullptr || direct(source)) && (pattern == nullptr || direct(pattern));
    for (const QRect& r : area) {
        for (int y = r.top(); y <= r.bottom(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(img->scanLine(y));
            // Source and pattern are aligned with the full rectangle, not with the clipped piece
            // r. When the rectangle starts at column -5, image column 0 reads source column 5.
            const int sy = y - rect.top();
            if (fast) {
                const QRgb* sl =
                    source ? reinterpret_cast<const QRgb*>(source->constScanLine(sy)) : nullptr;
                const QRgb* pl =
                    pattern ? reinterpret_cast<const QRgb*>(pattern->constScanLine(sy)) : nullptr;
                const int from = r.left(), to = r.right(), shift = rect.left();
                const auto each = [&](auto op) {
                    for (int x = from; x <= to; ++x) {
                        // A missing operand reads as 0 here and in the slower loop below, so both
                        // give the same result.
                        const uint32_t s = sl ? sl[x - shift] : 0;
                        const uint32_t p = pl ? pl[x - shift] : 0;
                        line[x] =
                            0xFF000000u | (op(p, s, static_cast<uint32_t>(line[x])) & 0x00FFFFFF);
                    }
                };
                switch (table) {
                    case 0xCC:
                        each([](uint32_t, uint32_t s, uint32_t) { return s; });
                        break;
                    case 0x88:
                        each([](uint32_t, uint32_t s, uint32_t dd) { return s & dd; });
                        break;
                    case 0xEE:
                        each([](uint32_t, uint32_t s, uint32_t dd) { return s | dd; });
                        break;
                    case 0x66:
                        each([](uint32_t, uint32_t s, uint32_t dd) { return s ^ dd; });
                        break;
                    case 0x33:
                        each([](uint32_t, uint32_t s, uint32_t) { return ~s; });
                        break;
                    case 0x22:
                        each([](uint32_t, uint32_t s, uint32_t dd) { return ~s & dd; });
                        break;
                    case 0xBB:
                        each([](uint32_t, uint32_t s, uint32_t dd) { return ~s | dd; });
                        break;
                    case 0xF0:
                        each([](uint32_t p, uint32_t, uint32_t) { return p; });
                        break;
                    // The remaining codes go through the truth table, still reading whole lines. A
                    // new shortcut must give the same bits as Rop3Apply for its table.
                    default:
                        each([table](uint32_t p, uint32_t s, uint32_t dd) {
                            return Rop3Apply(table, p, s, dd);
                        });
                        break;
                }
                continue;
            }
            // For other formats or sizes pixel() is used, which converts each pixel to a QRgb at a
            // higher cost.
            for (int x = r.left(); x <= r.right(); ++x) {
                int sx = x - rect.left();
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
    // Gaps of a hatch read as 0 in transparent mode and as the background colour otherwise. A
    // hollow brush gives plain background colour.
    img.fill(ToQRgb(d.st.bkMode == kOpaque || d.st.brush.GetKind() != Brush::kHatched ? d.st.bkColor
                                                                                      : 0));
    if (d.st.brush.GetKind() == Brush::kHollow) return img;
    QPainter p(&img);
    // The origin is moved back by the rectangle's position so that the pattern is anchored to the
    // device, as PixelHatch does it. For a rectangle at column 13, pixel 0 lies 13 columns into
    // the pattern.
    p.setBrushOrigin(-rect.left(), -rect.top());
    p.fillRect(img.rect(), d.MakeBrush(d.st.brush, d.st.brush.Color()));
    return img;
}

void DC::FillRect(const Rect& rect, const Brush* brush) {
    const Brush& b = brush ? *brush : m_impl->st.brush;
    if (m_impl->Recording()) {
        // The rectangle comes first and the brush's arguments follow it.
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
    // The mode was changed in the context's own state, so a return added between the two
    // assignments would leave it at copy for later drawing.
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
    // The frame is one device pixel wide at any scale, unlike FrameRgn, whose widths are mapped.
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
    // Without an image there is nothing to invert, and the call is not recorded either.
    if (img == nullptr || img->isNull()) return;
    QRect r = m_impl->DevRect(rect.left, rect.top, rect.right, rect.bottom);
    if (r.isEmpty()) return;
    auto flip = [&](int x, int y) {
        if (!img->rect().contains(x, y)) return;
        if (m_impl->st.hasClip && !m_impl->st.clip.contains(QPoint(x, y))) return;
        // The dots depend on the absolute position: where x + y is even. A second call therefore
        // meets the same pixels, and the pattern carries on around the corners.
        if (((x + y) & 1) != 0) return;
        img->setPixel(x, y, img->pixel(x, y) ^ 0x00FFFFFF);
    };
    for (int x = r.left(); x <= r.right(); ++x) {
        flip(x, r.top());
        // When the top and bottom rows are the same, a second flip would undo the first. The
        // columns below are guarded in the same way.
        if (r.bottom() != r.top()) flip(x, r.bottom());
    }
    // Starts and ends one row in, because the corners were flipped with the rows.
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
        // These three codes do not depend on what is already on the page, so they can be painted
        // without reading it.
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
    // The clip plays no part in reading; only the image's bounds do.
    if (img == nullptr || !img->rect().contains(p)) return 0xFFFFFFFF;
    return FromQRgb(img->pixel(p));
}

ColorRef DC::SetPixel(int32_t x, int32_t y, ColorRef color) {
    if (m_impl->Recording()) {
        m_impl->Record(MetaOp::kSetPixel, {x, y, static_cast<int32_t>(color)});
        // A recording has no pixel to read back, so the colour asked for is answered.
        return color;
    }
    QImage* img = m_impl->Image();
    QPoint p = m_impl->ToDev(x, y);
    if (img == nullptr || !img->rect().contains(p)) return 0xFFFFFFFF;
    // A clipped pixel stays as it was and answers the same value as one outside the image.
    if (m_impl->st.hasClip && !m_impl->st.clip.contains(p)) return 0xFFFFFFFF;
    img->setPixel(p, ToQRgb(color));
    if (m_impl->Monochrome()) ThresholdMonochrome(*img);
    if (m_impl->surface) m_impl->surface->Invalidated(Rect{p.x(), p.y(), p.x() + 1, p.y() + 1});
    // Read back from the image, so the answer is the colour stored, which on a monochrome target
    // can differ from the one asked for.
    return FromQRgb(img->pixel(p));
}

}  // namespace pf
