/*
 * Ties a window to the document it shows: an update invalidates the window, and the paint that
 * follows wraps the surface in a DC and hands it to OnDraw. A click activates the view's frame, if
 * another one is active, before the usual handling.
 */
#include "platform/View.h"

#include <QWidget>

#include "platform/DC.h"
#include "platform/Document.h"
#include "platform/MdiFrame.h"
#include "platform/Window_qt.h"

namespace pf {

View::View() = default;

View::~View() {
    // OnDestroy does this too, so the document drops the view whichever goes first, its window or
    // the object.
    if (m_document != nullptr) m_document->RemoveView(this);
}

void View::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View* sender, LParam hint, void* hintObject) {
    (void)sender;
    (void)hint;
    (void)hintObject;
    Invalidate();
}

void View::OnActivateView(bool activate, View* activated, View* deactivated) {
    (void)activated;
    (void)deactivated;
    if (activate) SetFocus();
}

HostBase* View::NewPlainHost() {
    HostBase* host = Window::NewPlainHost();
    // Click focus keeps the view out of the Tab order.
    host->Widget()->setFocusPolicy(Qt::ClickFocus);
    return host;
}

void View::OnDraw(DC& dc) {
    (void)dc;
}

void View::OnPaint() {
    std::unique_ptr<DC> dc = DC::ForSurface(GetSurface());
    if (dc) OnDraw(*dc);
}

void View::OnDestroy() {
    if (m_document != nullptr) m_document->RemoveView(this);
    Window::OnDestroy();
}

void View::OnLButtonDown(unsigned flags, Point point) {
    // A click into a view of another frame activates that frame first.
    if (m_frame != nullptr && m_frame->GetMDIFrame() != nullptr &&
        m_frame->GetMDIFrame()->MDIGetActive() != m_frame) {
        m_frame->MDIActivate();
    }
    Window::OnLButtonDown(flags, point);
}

}  // namespace pf
