// The device context's region drawing and clipping.
#include <algorithm>
#include <utility>

#include "platform/DC.h"
#include "platform/DC_qt.h"

namespace pf {

namespace {

// Four numbers per rectangle, so two rectangles add eight. The callers append them after their
// fixed arguments, and the list needs no count: whatever follows the fixed part is rectangles.
void AppendRects(std::vector<int32_t>& v, const Region& r) {
    for (const Rect& q : r.Rects()) {
        v.push_back(q.left);
        v.push_back(q.top);
        v.push_back(q.right);
        v.push_back(q.bottom);
    }
}

}  // namespace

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
    // The current drawing mode applies here, unlike in FillRect, which forces a plain copy.
    FillDeviceRegion(*m_impl, pt, m_impl->DevRegion(region), b);
    return true;
}

bool DC::PaintRgn(const Region& region) {
    if (m_impl->Recording()) {
        std::vector<int32_t> a;
        AppendRects(a, region);
        // No brush goes into this record, since the selected one does the painting.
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
    // A thin frame can scale down to 0 pixels, and FrameOf would then answer an empty region; the
    // minimum of 1 keeps it visible.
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
    // The rectangles of a QRegion do not overlap, so no pixel is inverted twice and a second call
    // restores the picture.
    for (const QRect& r : m_impl->DevRegion(region))
        Rop3Rect(*m_impl, r, rop3::kDstInvert, nullptr, nullptr);
    return true;
}

// ------------------------------------------------------------ clipping

namespace {
// Without a clip the whole device is visible, which is one rectangle and so a simple region. A
// clip that is set but empty is different: nothing can be drawn.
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
        // Recording does not return here: the state below is kept as well, so the answered kind
        // and later queries hold while recording.
        m_impl->Record(MetaOp::kSelectClipRgn, a);
    }
    if (region == nullptr) {
        m_impl->st.hasClip = false;
        m_impl->st.clip = QRegion();
    } else {
        m_impl->st.hasClip = true;
        // The context keeps its own QRegion value, so the caller may destroy the region
        // afterwards.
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
        // With no clip yet, the rectangle is cut to the device.
        m_impl->st.clip = r & QRegion(0, 0, std::max(s.width(), 0), std::max(s.height(), 0));
        // A recording keeps the rectangle whole instead of limiting it to a device size.
        if (m_impl->kind == DCKind::kMetafile) m_impl->st.clip = r;
        m_impl->st.hasClip = true;
    }
    return KindOfClip(*m_impl);
}

int DC::ExcludeClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (m_impl->Recording()) m_impl->Record(MetaOp::kExcludeClipRect, {left, top, right, bottom});
    QRegion r(m_impl->DevRect(left, top, right, bottom));
    // Excluding needs something to subtract from, so the whole device becomes the clip first. On a
    // 100x50 device, taking out (10,10)-(20,20) leaves four rectangles, a complex region.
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
        // An empty box is not converted, because the origins would turn it into a shifted one.
        box = Rect{};
    } else {
        // QRect's right() is the last column inside, so the edge is computed from the width: 100
        // columns from 0 give 100, not 99.
        box = Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        DPtoLP(box);
        // Extents of opposite sign reverse an axis, so the converted edges can come out swapped.
        if (box.left > box.right) std::swap(box.left, box.right);
        if (box.top > box.bottom) std::swap(box.top, box.bottom);
    }
    return KindOfClip(*m_impl);
}

bool DC::RectVisible(const Rect& rect) const {
    QRect r = m_impl->DevRect(rect.left, rect.top, rect.right, rect.bottom);
    // One shared pixel is enough, and the exact clip is tested rather than its bounding box.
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

}  // namespace pf
