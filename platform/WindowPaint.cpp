// Painting: the plain window's widget shows its surface, into which the
// program draws; invalidation, the paint message and scrolling.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QWindow>
#include <algorithm>

#include "platform/DC.h"
#include "platform/Surface.h"
#include "platform/Surface_qt.h"
#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace pf {

PlainWidget::PlainWidget(QWidget* parent) : Hosted<QWidget>(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Plain windows hear the pointer move with no button down too: views
    // show what lies under it by the cursor.
    setMouseTracking(true);
    m_surface = std::make_unique<Surface>(0, 0);
    m_surface->SetInvalidateCallback(
        [this](const Rect& r) { update(QRect(r.left, r.top, r.Width(), r.Height())); });
}

void PlainWidget::paintEvent(QPaintEvent* e) {
    EnsureSurfaceSize();
    if (m_paintPending) {
        m_paintPending = false;
        Send(wm::kPaint, 0, 0);
    }
    QPainter painter(this);
    const QRect area = e->rect() & QRect(QPoint(0, 0), ClientSize());
    painter.drawImage(area, SurfaceImage(*m_surface), area);
}

void PlainWidget::resizeEvent(QResizeEvent*) {
    // A window not on the screen gets its picture at the size it has when
    // it is first drawn or drawn into: a frame laid out before its main
    // window is shown would otherwise make one at the toolkit's default
    // size and make it again at its own.
    if (isVisible()) EnsureSurfaceSize();
    m_paintPending = true;
}

void PlainWidget::EnsureSurfaceSize() {
    const QSize size = ClientSize();
    if (m_surface->Width() != size.width() || m_surface->Height() != size.height())
        m_surface->Resize(size.width(), size.height());
}

void Window::Invalidate(bool erase) {
    InvalidateRect(nullptr, erase);
}

void Window::InvalidateRect(const Rect* rect, bool erase) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    h->m_paintPending = true;
    if (rect != nullptr)
        h->Widget()->update(QRect(rect->left, rect->top, rect->Width(), rect->Height()));
    else
        h->Widget()->update();
}

void Window::ShowOnScreenNow(int wait_ms) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    QWidget* top = h->Widget()->window();
    if (!top->isVisible()) return;
    QWindow* native = top->windowHandle();
    if (native == nullptr) return;
    // The window system shows a new window a round trip after it was asked
    // to; until then a paint reaches nothing. The exposure, once it comes,
    // is painted as it is handled: the window is painted again here only
    // where it was exposed before this wait or the wait ran out.
    QElapsedTimer waited;
    waited.start();
    bool paintedByExposure = false;
    while (!native->isExposed() && waited.elapsed() < wait_ms) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (native->isExposed()) {
            paintedByExposure = true;
            break;
        }
        QThread::usleep(500);
    }
    if (native->isExposed() && !paintedByExposure) top->repaint();
}

void Window::UpdateWindow() {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    // A window not shown is not painted: it paints when it is first shown,
    // at the size it has then (a page made before its frame is shown would
    // otherwise be drawn once for nothing).
    if (!h->Widget()->isVisible()) return;
    if (h->m_surface && h->m_paintPending) {
        const QSize size = h->ClientSize();
        if (h->m_surface->Width() != size.width() || h->m_surface->Height() != size.height())
            h->m_surface->Resize(size.width(), size.height());
        h->m_paintPending = false;
        h->Send(wm::kPaint, 0, 0);
    }
}

Surface& Window::GetSurface() {
    static Surface empty(0, 0);
    HostBase* h = m_impl->host;
    if (h == nullptr || !h->m_surface) return empty;
    const QSize size = h->ClientSize();
    if (h->m_surface->Width() != size.width() || h->m_surface->Height() != size.height())
        h->m_surface->Resize(size.width(), size.height());
    return *h->m_surface;
}

void Window::ScrollWindow(int dx, int dy) {
    HostBase* h = m_impl->host;
    if (h == nullptr || !h->m_surface || (dx == 0 && dy == 0)) return;
    QImage& image = SurfaceImage(GetSurface());
    const QImage before = image.copy();
    {
        QPainter painter(&image);
        painter.drawImage(dx, dy, before);
    }
    const int w = image.width(), hgt = image.height();
    h->Widget()->update();
    Rect strips[2];
    int n = 0;
    if (dx > 0) strips[n++] = Rect{0, 0, std::min(dx, w), hgt};
    if (dx < 0) strips[n++] = Rect{std::max(0, w + dx), 0, w, hgt};
    if (dy > 0) strips[n++] = Rect{0, 0, w, std::min(dy, hgt)};
    if (dy < 0) strips[n++] = Rect{0, std::max(0, hgt + dy), w, hgt};
    for (int i = 0; i < n; ++i) InvalidateRect(&strips[i], false);
}

std::unique_ptr<DC> Window::GetDC() {
    return DC::ForSurface(GetSurface());
}

}  // namespace pf
