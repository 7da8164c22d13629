/*
 * Draws tracking rectangles on a transparent child widget laid over the window, which holds the
 * list of those now shown. InvertTrackRect adds a rectangle or, if the same one is already there,
 * removes it. The widget is made for the first rectangle and dropped with the last, so TrackRects
 * finds no overlay when nothing is shown.
 */
#include "platform/TrackOverlay.h"

#include <QPainter>
#include <QWidget>

#include "platform/Window_qt.h"

namespace pf {
namespace {

// A transparent child above every other child of the window; it takes no
// input and goes when it shows nothing.
class TrackOverlayWidget : public QWidget {
public:
    explicit TrackOverlayWidget(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("quarvin-track-overlay"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(parent->rect());
        raise();
        show();
    }
    std::vector<Rect> rects;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (const Rect& r : rects)
            p.fillRect(QRect(r.left, r.top, r.right - r.left, r.bottom - r.top),
                       QColor(64, 64, 64));
    }
};

TrackOverlayWidget* OverlayOf(const Window& window) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr) return nullptr;
    return w->findChild<TrackOverlayWidget*>(QStringLiteral("quarvin-track-overlay"),
                                             Qt::FindDirectChildrenOnly);
}

}  // namespace

void InvertTrackRect(Window& window, const Rect& rect) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr || rect.right <= rect.left || rect.bottom <= rect.top) return;
    TrackOverlayWidget* overlay = OverlayOf(window);
    if (overlay == nullptr) overlay = new TrackOverlayWidget(w);
    auto& rects = overlay->rects;
    bool removed = false;
    for (auto it = rects.begin(); it != rects.end(); ++it) {
        // Only a rectangle with the same four edges is taken away; one that merely overlaps is
        // added as another.
        if (it->left == rect.left && it->top == rect.top && it->right == rect.right &&
            it->bottom == rect.bottom) {
            rects.erase(it);
            removed = true;
            break;
        }
    }
    if (!removed) rects.push_back(rect);
    if (rects.empty()) {
        overlay->deleteLater();
        overlay->hide();
        // The widget stays a child until the event loop deletes it. Without its name OverlayOf no
        // longer finds it, so a rectangle drawn before then gets a new overlay.
        overlay->setObjectName(QString());
        return;
    }
    // The window may have changed its size or gained children since the last call.
    overlay->setGeometry(w->rect());
    overlay->raise();
    overlay->update();
}

std::vector<Rect> TrackRects(const Window& window) {
    TrackOverlayWidget* overlay = OverlayOf(window);
    return overlay != nullptr ? overlay->rects : std::vector<Rect>{};
}

}  // namespace pf
