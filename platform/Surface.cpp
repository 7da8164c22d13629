/*
 * Keeps a window's picture in a QImage and passes each changed area to one callback. Resize and
 * Fill replace or repaint the image first and then call Invalidated, which clips against the
 * current size.
 */
#include "platform/Surface.h"

#include <QPainter>
#include <algorithm>

#include "platform/Gdi_qt.h"
#include "platform/Surface_qt.h"

namespace pf {

// Either side at 0 or below gives a null image, so a surface asked for as 100 by 0 reports 0 by 0.
static QImage MakeImage(int32_t w, int32_t h) {
    w = std::clamp(w, 0, 32767);
    h = std::clamp(h, 0, 32767);
    if (w == 0 || h == 0) return QImage();
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(ToQRgb(GetSysColor(sys::kWindow)));
    return img;
}

Surface::Surface(int32_t width, int32_t height) : m_impl(std::make_unique<SurfaceImpl>()) {
    m_impl->image = MakeImage(width, height);
}

Surface::~Surface() = default;

int32_t Surface::Width() const {
    return m_impl->image.width();
}
int32_t Surface::Height() const {
    return m_impl->image.height();
}

void Surface::Resize(int32_t width, int32_t height) {
    if (width == Width() && height == Height()) return;
    QImage img = MakeImage(width, height);
    // A painter can't work on a null image, so there is a copy only when both exist.
    if (!img.isNull() && !m_impl->image.isNull()) {
        QPainter p(&img);
        p.drawImage(0, 0, m_impl->image);
    }
    m_impl->image = img;
    Invalidated(Rect{0, 0, Width(), Height()});
}

void Surface::Fill(ColorRef color) {
    if (m_impl->image.isNull()) return;
    m_impl->image.fill(ToQRgb(color));
    Invalidated(Rect{0, 0, Width(), Height()});
}

ColorRef Surface::GetPixel(int32_t x, int32_t y) const {
    // A null image has width 0, so every point ends here.
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0xFFFFFFFF;
    return FromQRgb(m_impl->image.pixel(x, y));
}

void Surface::SetInvalidateCallback(InvalidateCallback callback) {
    m_impl->onInvalidate = std::move(callback);
}

void Surface::Invalidated(const Rect& changed) {
    Rect r;
    // An area wholly outside is dropped without a callback.
    if (!IntersectRect(r, changed, Rect{0, 0, Width(), Height()})) return;
    if (m_impl->onInvalidate) m_impl->onInvalidate(r);
}

}  // namespace pf
