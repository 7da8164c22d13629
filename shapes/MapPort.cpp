/*
 * Keeps a logical window and a device viewport for a drawing context, and draws bitmaps, polygons,
 * loop quarters and focus rectangles through them. The setters store origin and extent in two
 * rectangles and pass them on to an open context; SetMapping sends the stored values again or
 * resets the context to plain pixels. Drawing without an open context does nothing, and pens and
 * brushes swapped for a drawing are put back after it. Filled icons and device-independent copies
 * sit in two pairs of maps: a short content key is tried first, the full pixels second.
 */
#include "shapes/MapPort.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/Dib.h"
#include "shapes/MapShape.h"

QUARVIN_IMPLEMENT_CLASS(MapPort, VPort)

namespace {

// Origin in left and top, extent in right and bottom.
struct OriginExtent {
    int32_t x, y, cx, cy;
};

// The right and bottom taken here are sizes, so a rectangle read this way must not be treated as
// corners; QuarterOf and the drawing calls do use real corners.
OriginExtent Read(const VRectangle& r) {
    pf::Rect e = r.GetRect();
    return {e.left, e.top, e.right, e.bottom};
}

void Write(VRectangle& r, const OriginExtent& v) {
    r.Set(0, v.x, v.y, v.cx, v.cy);
}

// Centre, size and edges of a rectangle as the loop outline uses them;
// halves round toward zero.
struct Quarter {
    int32_t cx, cy, w, h, l, t, r, b;
};

// The edges are rebuilt from the centre so that both halves are equal, which can leave an odd size
// one unit short: left 10 and right 21 give w 11, cx 15, l 10 and r 20.
Quarter QuarterOf(const VRectangle& rect) {
    pf::Rect e = rect.GetRect();
    Quarter q{};
    q.w = e.right - e.left;
    q.h = e.bottom - e.top;
    q.cx = e.left + q.w / 2;
    q.cy = e.top + q.h / 2;
    q.l = q.cx - q.w / 2;
    q.t = q.cy - q.h / 2;
    q.r = q.cx + q.w / 2;
    q.b = q.cy + q.h / 2;
    return q;
}

}  // namespace

MapPort::MapPort(pf::Window* window) : VPort(window) {}

MapPort::MapPort(pf::DC* dc) : VPort(dc) {}

// The icons handed out by FilledIcon are destroyed with the maps here, so their pointers must not
// be used after the port is gone.
MapPort::~MapPort() = default;

VBitMap* MapPort::FilledIcon(VBitMap* source, int32_t colorIndex, int32_t hatchIndex) {
    if (source == nullptr || source->GetBitmap() == nullptr) return nullptr;
    // Filed by what the filling depends on: the picture's pixels, not the
    // object holding them (every workflow may hold its own copy).
    const pf::Bitmap& bitmap = *source->GetBitmap();
    // Depth plays no part in a filling, so the monochrome field is fixed at false for these keys.
    const SeenKey seen{bitmap.ContentKey(), false, colorIndex, hatchIndex};
    if (auto hit = m_filledSeen.find(seen); hit != m_filledSeen.end()) return hit->second;
    FilledKey key{bitmap.Width(), bitmap.Height(), colorIndex, hatchIndex, bitmap.GetPixels()};
    // A null result of MakeFilledBitmap is stored like an icon, so a failed filling is not tried
    // again for the same pixels, colour and hatch.
    auto it = m_filledIcons.find(key);
    if (it == m_filledIcons.end())
        it = m_filledIcons
                 .emplace(std::move(key),
                          MapShape::MakeFilledBitmap(this, source, colorIndex, hatchIndex))
                 .first;
    // The limit holds for the shortcut alone; past it the icon is still found by its pixels. The
    // raw pointer stays good because the icon is owned by m_filledIcons, from which nothing is
    // erased while the port lives.
    if (m_filledSeen.size() < kMostDibCopies) m_filledSeen.emplace(seen, it->second.get());
    return it->second.get();
}

// The port must have been made with new, and the caller may not touch it after this call.
int32_t MapPort::Free() {
    delete this;
    return 1;
}

bool MapPort::SetMapping(bool on) {
    if (!IsOpen()) return false;
    bool keep = m_keepDeviceMapping != 0;
    // Extents before origins: in the isotropic mode the extents adjust each
    // other, and the origins are taken in the adjusted units.
    if (on) {
        OriginExtent w = Read(*m_windowRect), v = Read(*m_viewportRect);
        // The mode comes first because it decides how the context takes the extents and origins
        // that follow.
        if (!keep) m_openDC->SetMapMode(m_mappingMode);
        m_openDC->SetWindowExt(w.cx, w.cy);
        m_openDC->SetWindowOrg(w.x, w.y);
        if (!keep) {
            m_openDC->SetViewportExt(v.cx, v.cy);
            m_openDC->SetViewportOrg(v.x, v.y);
        }
    } else {
        if (!keep) m_openDC->SetMapMode(pf::mm::kText);
        m_openDC->SetWindowExt(1, 1);
        m_openDC->SetWindowOrg(0, 0);
        if (!keep) {
            m_openDC->SetViewportExt(1, 1);
            m_openDC->SetViewportOrg(0, 0);
        }
    }
    // ScaleToDevice goes by this flag, so it is changed before the font is set again under the new
    // mapping.
    m_mapping = on ? 1 : 0;
    SetFont(m_font);
    return true;
}

// The factor is window over viewport: with a window extent of 200 and a viewport extent of 100, a
// width of 30 becomes 60. The product is formed in double, so large sizes do not overflow, and
// either pointer may be null.
bool MapPort::ScaleToDevice(int32_t* width, int32_t* height) {
    if (m_mapping != 1) return true;
    OriginExtent w = Read(*m_windowRect), v = Read(*m_viewportRect);
    // A viewport extent of 0 would divide by zero; the sizes stay as given.
    if (width && v.cx != 0)
        *width = static_cast<int32_t>(std::trunc(static_cast<double>(*width) * w.cx / v.cx));
    if (height && v.cy != 0)
        *height = static_cast<int32_t>(std::trunc(static_cast<double>(*height) * w.cy / v.cy));
    return true;
}

// On a closed port the value is dropped, not stored. With keep device mapping set it is stored but
// the context is left alone.
void MapPort::SetViewportOrigin(int32_t x, int32_t y) {
    if (!IsOpen()) return;
    OriginExtent v = Read(*m_viewportRect);
    Write(*m_viewportRect, {x, y, v.cx, v.cy});
    if (!m_keepDeviceMapping) m_openDC->SetViewportOrg(x, y);
}

void MapPort::SetViewportExtent(int32_t cx, int32_t cy) {
    if (!IsOpen()) return;
    OriginExtent v = Read(*m_viewportRect);
    Write(*m_viewportRect, {v.x, v.y, cx, cy});
    if (!m_keepDeviceMapping) m_openDC->SetViewportExt(cx, cy);
}

void MapPort::GetViewportExtent(int32_t* cx, int32_t* cy) const {
    OriginExtent v = Read(*m_viewportRect);
    if (cx) *cx = v.cx;
    if (cy) *cy = v.cy;
}

void MapPort::GetViewportOrigin(int32_t* x, int32_t* y) const {
    OriginExtent v = Read(*m_viewportRect);
    if (x) *x = v.x;
    if (y) *y = v.y;
}

// Unlike the viewport, the window is passed to the context even when the device mapping is kept,
// as in SetMapping.
void MapPort::SetWindowOrigin(int32_t x, int32_t y) {
    if (!IsOpen()) return;
    OriginExtent w = Read(*m_windowRect);
    Write(*m_windowRect, {x, y, w.cx, w.cy});
    m_openDC->SetWindowOrg(x, y);
}

void MapPort::GetWindowOrigin(int32_t* x, int32_t* y) const {
    OriginExtent w = Read(*m_windowRect);
    if (x) *x = w.x;
    if (y) *y = w.y;
}

// This one stores the extent on a closed port too; the next SetMapping(true) on an open context
// applies it.
void MapPort::SetWindowExtent(int32_t cx, int32_t cy) {
    OriginExtent w = Read(*m_windowRect);
    Write(*m_windowRect, {w.x, w.y, cx, cy});
    if (IsOpen()) m_openDC->SetWindowExt(cx, cy);
}

void MapPort::GetWindowExtent(int32_t* cx, int32_t* cy) const {
    OriginExtent w = Read(*m_windowRect);
    if (cx) *cx = w.cx;
    if (cy) *cy = w.cy;
}

// Translates a pen mode into the block transfer with the same effect on source and destination; a
// mode not listed copies the source. With the two XOR modes, drawing the same bitmap twice
// restores the pixels.
uint32_t MapPort::RasterOpFor(int32_t drawMode) {
    switch (drawMode) {
        case pf::rop2::kNotCopyPen:
            return pf::rop3::kNotSrcCopy;
        case pf::rop2::kXorPen:
            return pf::rop3::kSrcInvert;
        case pf::rop2::kMaskPen:
            return pf::rop3::kSrcAnd;
        case pf::rop2::kNotXorPen:
            return pf::rop3::kNotXorSrc;
        case pf::rop2::kMergeNotPen:
            return pf::rop3::kMergePaint;
        case pf::rop2::kMergePen:
            return pf::rop3::kSrcPaint;
        default:
            return pf::rop3::kSrcCopy;
    }
}

void MapPort::DrawBitmapPart(VBitMap* bitmap, const VRectangle& source,
                             const VRectangle& destination) {
    if (!IsOpen() || bitmap == nullptr) return;
    int32_t sx, sy, sw, sh, dx, dy, dw, dh;
    source.GetBounds(2, &sx, &sy, &sw, &sh);
    destination.GetBounds(2, &dx, &dy, &dw, &dh);
    // A memory context obtained here has to be released after the transfer; when none is given
    // there is nothing to release.
    pf::DC* memory = bitmap->GetMemoryDC();
    if (memory == nullptr) return;
    m_openDC->StretchBlt(dx, dy, dw, dh, memory, sx, sy, sw, sh, RasterOpFor(m_drawMode));
    bitmap->ReleaseMemoryDC();
}

void MapPort::DrawBitmap(VBitMap* bitmap, const VRectangle& destination) {
    if (!IsOpen() || bitmap == nullptr) return;
    int32_t x, y, w, h, bw, bh;
    destination.GetBounds(2, &x, &y, &w, &h);
    bitmap->GetSize(&bw, &bh);
    // The printer path ignores the destination's size and the drawing mode, since DrawBitmapAsDIB
    // copies the bits plainly. It leaves before a memory context is taken, so it has none to
    // release.
    if (m_openDC->IsPrinting()) {
        DrawBitmapAsDIB(bitmap->GetBitmap(), x, y);
        return;
    }
    pf::DC* memory = bitmap->GetMemoryDC();
    if (memory == nullptr) return;
    m_openDC->StretchBlt(x, y, w, h, memory, 0, 0, bw, bh, RasterOpFor(m_drawMode));
    bitmap->ReleaseMemoryDC();
}

// A null array draws nothing but still gives 1, because the result tells only whether the context
// is open.
int32_t MapPort::DrawPolygon(const VPointArray* points) {
    if (!IsOpen()) return 0;
    if (points != nullptr) m_openDC->Polygon(points->Points(), points->GetCount());
    return 1;
}

int32_t MapPort::DrawQuadrantArc(const VRectangle& rect, int32_t quadrant) {
    if (!IsOpen()) return 0;
    Quarter q = QuarterOf(rect);
    // The arc runs counterclockwise from s to e, the platform's default. Both points only give
    // directions from the centre and need not lie on the ellipse; the offsets of 2 and 3 leave the
    // gaps. For a rectangle 0, 0, 40, 40, quadrant 0 runs from (18, 0) to (0, 17).
    pf::Point s, e;
    switch (quadrant) {
        case 0:
            s = {q.cx - 2, q.cy - q.h / 2};
            e = {q.cx - q.w / 2, q.cy - 3};
            break;
        case 1:
            s = {q.cx + q.w / 2, q.cy - 2};
            e = {q.cx + 3, q.cy - q.h / 2};
            break;
        case 2:
            s = {q.cx + 2, q.cy + q.h / 2};
            e = {q.cx + q.w / 2, q.cy + 3};
            break;
        case 3:
            s = {q.cx - q.w / 2, q.cy + 2};
            e = {q.cx - 3, q.cy + q.h / 2};
            break;
        default:
            return 1;
    }
    pf::Rect b = rect.GetRect();
    m_openDC->Arc(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
    return 1;
}

int32_t MapPort::DrawQuadrantArrow(const VRectangle& rect, int32_t quadrant, int32_t arrow,
                                   int32_t highlight) {
    VPointArray head(3);
    if (!IsOpen()) return 0;
    // The caller's rectangle is not touched: the inset of a highlight is
    // made on a copy.
    VRectangle r(rect.GetRect());
    if (highlight) r.Inset(5, 5);
    Quarter q = QuarterOf(r);
    // Offsets of the head's corners from the arc's start, where {0, 0} is the tip. kA serves the
    // starts at top and bottom, kB those at the right and left; the signs chosen per quadrant turn
    // them round the loop.
    static constexpr pf::Point kA[3] = {{6, -3}, {0, 0}, {6, 4}};
    static constexpr pf::Point kB[3] = {{0, 0}, {-2, 7}, {5, 5}};
    pf::Point s, e;
    switch (quadrant) {
        case 0:
            s = {highlight ? q.cx - 1 : q.cx, q.t};
            e = {q.l, q.cy};
            break;
        case 1:
            s = {q.r, q.cy};
            e = {q.cx, q.t};
            break;
        case 2:
            s = {q.cx, q.b};
            e = {q.r, q.cy};
            break;
        case 3:
            s = {q.l, q.cy};
            e = {q.cx, q.b};
            break;
        default:
            return 1;
    }
    if (arrow) {
        // The heads point clockwise, against the direction in which the arc is drawn. In quadrant
        // 0 a start of (20, 0) gives the corners (14, -3), (20, 0) and (14, 4): the tip points
        // right.
        for (int i = 0; i < 3; ++i) {
            pf::Point p;
            switch (quadrant) {
                case 0:
                    p = {s.x - kA[i].x, s.y + kA[i].y};
                    break;
                case 1:
                    p = {s.x - kB[i].x, s.y - kB[i].y};
                    break;
                case 2:
                    p = {s.x + kA[i].x, s.y - kA[i].y};
                    break;
                default:
                    p = {s.x + kB[i].x, s.y + kB[i].y};
                    break;
            }
            head.Append(p.x, p.y);
        }
    }
    pf::Rect b = r.GetRect();
    if (highlight) {
        // The null pen leaves the pie without an outline, so only the filled wedge shows.
        pf::Pen nullPen(pf::ps::kNull, 1, 0);
        pf::Brush fill(pf::GetSysColor(pf::sys::kHighlight));
        const pf::Pen* oldPen = m_openDC->SelectPen(&nullPen);
        const pf::Brush* oldBrush = m_openDC->SelectBrush(&fill);
        m_openDC->SetTextColor(pf::Rgb(0, 0, 0));
        m_openDC->SetBkColor(pf::Rgb(255, 255, 255));
        m_openDC->Pie(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        // The old pen and brush go back before the local ones are destroyed at the end of the
        // block; a context must not be left holding a deleted object.
        m_openDC->SelectPen(oldPen);
        m_openDC->SelectBrush(oldBrush);
        return 1;
    }
    m_openDC->Arc(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
    // The head takes its colour from the current pen, so without a visible pen it is left out. A
    // solid pen of width 1 keeps its outline firm even where the arc's pen is dashed or wide.
    if (arrow && m_pen != nullptr && m_pen->GetStyle() != pf::ps::kNull) {
        VPen* oldPen = m_pen;
        VBrush* oldBrush = m_brush;
        auto pen = std::make_unique<VPen>(1, pf::ps::kSolid, m_pen->GetColor());
        auto brush = std::make_unique<VBrush>(m_pen->GetColor());
        SetPen(pen.get());
        SetBrush(brush.get());
        DrawPolygon(&head);
        // Restored before the two temporaries are freed, so that the port does not keep pointers
        // to them.
        SetPen(oldPen);
        SetBrush(oldBrush);
    }
    return 1;
}

bool MapPort::Shows(const pf::Rect& area) const {
    if (m_openDC == nullptr) return false;
    if (IsPrinting() || IsMetafile()) return true;
    pf::Rect clip;
    if (m_openDC->GetClipBox(clip) == pf::rgn::kNullRegion) return false;
    pf::Rect a = area;
    // The clip box arrives in logical units like the area; in device units the margin below means
    // pixels, whatever the scaling.
    m_openDC->LPtoDP(clip);
    m_openDC->LPtoDP(a);
    // Pens wider than a pixel and the rounding of the mapping reach a little
    // past the area.
    constexpr int32_t kMargin = 4;
    // The mapping may flip an axis, hence the smaller and larger of each pair.
    const int32_t left = std::min(a.left, a.right) - kMargin;
    const int32_t right = std::max(a.left, a.right) + kMargin;
    const int32_t top = std::min(a.top, a.bottom) - kMargin;
    const int32_t bottom = std::max(a.top, a.bottom) + kMargin;
    // A clipping region may reach past the surface (the map's extent is
    // set as one): nothing is drawn outside the surface either.
    const int32_t width = m_openDC->GetDeviceCaps(pf::caps::kHorzRes);
    const int32_t height = m_openDC->GetDeviceCaps(pf::caps::kVertRes);
    const int32_t clipRight = std::min(std::max(clip.left, clip.right), width);
    const int32_t clipBottom = std::min(std::max(clip.top, clip.bottom), height);
    const int32_t clipLeft = std::max(std::min(clip.left, clip.right), 0);
    const int32_t clipTop = std::max(std::min(clip.top, clip.bottom), 0);
    // Touching edges do not count as overlap: with a clip ending at 100, an area starting at 103
    // is widened to 99 and shows, while one starting at 104 becomes 100 and does not.
    return left < clipRight && clipLeft < right && top < clipBottom && clipTop < bottom;
}

bool MapPort::DrawFocusRect(const VRectangle& rect) {
    if (!IsOpen()) return false;
    pf::Rect d = rect.GetRect();
    // The corners must be converted while the scaling is still on; after SetMapping(false) the
    // map's units are lost to the context.
    ToDevice(&d.left, &d.top);
    ToDevice(&d.right, &d.bottom);
    // Corners given in either order give the same rectangle.
    pf::Rect box{std::min(d.left, d.right), std::min(d.top, d.bottom), std::max(d.left, d.right),
                 std::max(d.top, d.bottom)};
    SetMapping(false);
    // One pixel inside the box on each side: device corners (50, 40) and (10, 20) give 11, 21, 49,
    // 39.
    pf::Rect inner{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1};
    // The XOR pattern depends on the context's colours, so fixed black on white lets a second call
    // erase the first; the caller's colours are put back afterwards.
    pf::ColorRef text = m_openDC->SetTextColor(pf::Rgb(0, 0, 0));
    pf::ColorRef back = m_openDC->SetBkColor(pf::Rgb(255, 255, 255));
    m_openDC->DrawFocusRect(inner);
    m_openDC->SetTextColor(text);
    m_openDC->SetBkColor(back);
    SetMapping(true);
    return true;
}

int32_t MapPort::DrawBitmapAsDIB(const pf::Bitmap* bitmap, int32_t x, int32_t y) {
    if (!IsOpen()) return 0;
    // A missing bitmap draws nothing, as the platform's calls would fail.
    if (bitmap == nullptr || bitmap->IsNull()) return 1;
    // Through the device-independent form, as a printer or a metafile takes
    // it: the copy shows exactly what the stored bits hold.
    // The copy depends on nothing but the depth, the size and the pixels.
    const SeenKey seenKey{bitmap->ContentKey(), bitmap->IsMonochrome(), 0, 0};
    const pf::Bitmap* seen = nullptr;
    if (auto hit = m_dibSeen.find(seenKey); hit != m_dibSeen.end()) seen = hit->second;
    // Declared outside the block because bits refers to it when the copy is not kept.
    pf::Bitmap made;
    if (seen == nullptr) {
        DibKey key{bitmap->IsMonochrome(), bitmap->Width(), bitmap->Height(), bitmap->GetPixels()};
        auto found = m_dibCopies.find(key);
        if (found == m_dibCopies.end()) {
            made = pf::DibToBitmap(pf::BitmapToDib(*bitmap));
            // Once 256 copies are held, a new bitmap stays in made for this one drawing, and found
            // remains at the end, so no shortcut is filed for it.
            if (m_dibCopies.size() < kMostDibCopies)
                found = m_dibCopies.emplace(std::move(key), made).first;
        }
        if (found != m_dibCopies.end()) {
            // Map entries do not move when others are added, and none are erased, so this address
            // stays valid in m_dibSeen.
            seen = &found->second;
            // As many numbers as copies: a picture of many changing bitmaps
            // files no more.
            if (m_dibSeen.size() < kMostDibCopies) m_dibSeen.emplace(seenKey, seen);
        }
    }
    const pf::Bitmap& bits = seen != nullptr ? *seen : made;
    int32_t w = bits.Width(), h = bits.Height();
    m_openDC->DrawBitmap(x, y, w, h, bits, 0, 0, w, h, pf::rop3::kSrcCopy);
    return 1;
}

// 0 means a closed port here, or whatever the context itself reports.
int32_t MapPort::EndPage() {
    return IsOpen() ? m_openDC->EndPage() : 0;
}

int32_t MapPort::EndDoc() {
    return IsOpen() ? m_openDC->EndDoc() : 0;
}
