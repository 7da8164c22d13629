/*
 * Gives a window or view a scrolled client area: two Qt scroll bars along its edges, and a
 * position in the drawing that shifts what is painted. A user's move of a bar becomes a scroll
 * message to the window itself, which WindowProc hands to OnHScroll or OnVScroll; Step turns the
 * code into a target position. Those handlers, the wheel and ScrollToPosition all end in
 * OnScrollBy, which clips, stores m_pos, sets the bars to match and repaints. Sizes must be given
 * through SetScrollSizes before bars can appear, and UpdateBars decides anew at each resize which
 * ones are needed.
 */
#include "platform/ScrollView.h"

#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "platform/DC.h"
#include "platform/Window_qt.h"

namespace pf {
namespace {

constexpr int kBar = 16;  // the system's scroll bar size

// A plain window with two scroll bars at its edges; the client area is what
// the bars leave.
class ScrollWidget : public PlainWidget {
public:
    ScrollWidget() : PlainWidget(nullptr) {
        for (int i = 0; i < 2; ++i) {
            auto* bar = new QScrollBar(i == 0 ? Qt::Horizontal : Qt::Vertical, this);
            // Hidden explicitly, so that showing the parent does not show the bars too; UpdateBars
            // alone turns them on.
            bar->hide();
            bar->setFocusPolicy(Qt::NoFocus);
            m_bars[i] = bar;
            // Qt emits actionTriggered before the valueChanged it leads to, so the kind of move is
            // already noted when Report runs.
            QObject::connect(bar, &QScrollBar::actionTriggered, this,
                             [this, i](int action) { m_action[i] = action; });
            QObject::connect(bar, &QScrollBar::valueChanged, this, [this, i](int value) {
                // Changes made by the view itself raise m_quiet; without this test they would come
                // back as scroll messages.
                if (m_quiet > 0) return;
                Report(i, value);
            });
        }
    }
    // isVisibleTo(this) rather than isVisible: it tells whether a bar would show with this widget,
    // so the size is right even while the window is still hidden.
    QSize ClientSize() const override {
        return QSize(std::max(0, width() - (m_bars[1]->isVisibleTo(this) ? kBar : 0)),
                     std::max(0, height() - (m_bars[0]->isVisibleTo(this) ? kBar : 0)));
    }
    void Place() {
        const QSize c = ClientSize();
        m_bars[0]->setGeometry(0, c.height(), c.width(), kBar);
        m_bars[1]->setGeometry(c.width(), 0, kBar, c.height());
    }
    // Translates a bar's move into the scroll message of its axis. The "down" codes also mean
    // right and the "up" codes left. A move with no step, page or end action, such as dragging,
    // goes out as kThumbTrack, the one code sent here for which Step uses the value.
    void Report(int i, int value) {
        unsigned code = sb::kThumbTrack;
        switch (m_action[i]) {
            case QAbstractSlider::SliderSingleStepAdd:
                code = sb::kLineDown;
                break;
            case QAbstractSlider::SliderSingleStepSub:
                code = sb::kLineUp;
                break;
            case QAbstractSlider::SliderPageStepAdd:
                code = sb::kPageDown;
                break;
            case QAbstractSlider::SliderPageStepSub:
                code = sb::kPageUp;
                break;
            case QAbstractSlider::SliderToMinimum:
                code = sb::kTop;
                break;
            case QAbstractSlider::SliderToMaximum:
                code = sb::kBottom;
                break;
            default:
                break;
        }
        // Cleared so that a later change without an action of its own is not taken for a repeat of
        // this one.
        m_action[i] = QAbstractSlider::SliderNoAction;
        Send(i == 0 ? wm::kHScroll : wm::kVScroll, MakeWParam(code, static_cast<unsigned>(value)),
             0);
    }
    QScrollBar* m_bars[2];
    int m_action[2] = {0, 0};
    // A counter, not a flag, so quiet sections may nest.
    int m_quiet = 0;

protected:
    void resizeEvent(QResizeEvent* e) override {
        Place();
        PlainWidget::resizeEvent(e);
    }
    void paintEvent(QPaintEvent* e) override {
        PlainWidget::paintEvent(e);
        // The square where the two bars meet belongs to neither.
        if (m_bars[0]->isVisibleTo(this) && m_bars[1]->isVisibleTo(this)) {
            const QSize c = ClientSize();
            QPainter painter(this);
            painter.fillRect(QRect(c.width(), c.height(), kBar, kBar), palette().button());
        }
    }
};

// Null while the window has no host, or a host of another kind; callers must test for it.
ScrollWidget* W(const Window* w) {
    return w->Host() != nullptr ? dynamic_cast<ScrollWidget*>(w->Host()) : nullptr;
}

}  // namespace

template <class Base>
bool BasicScrollView<Base>::Create(Window* parent, int id, const Rect& rect, uint32_t style) {
    return Base::Create(parent, id, rect, style);
}

template <class Base>
HostBase* BasicScrollView<Base>::NewPlainHost() {
    auto* host = new ScrollWidget();
    // As every view, a scroll view takes the focus when clicked.
    if constexpr (std::is_base_of_v<View, Base>) host->setFocusPolicy(Qt::ClickFocus);
    return host;
}

template <class Base>
bool BasicScrollView<Base>::SetScrollSizes(int mapMode, Size total, Size page, Size line) {
    if (mapMode != mm::kText || total.cx < 0 || total.cy < 0) return false;
    m_total = total;
    // Missing steps are derived: a total width of 1000 gives a page of 100 and a line of 10. A
    // total below 10 gives a page of 0, which the users of m_page raise to 1.
    m_page = Size{page.cx > 0 ? page.cx : total.cx / 10, page.cy > 0 ? page.cy : total.cy / 10};
    m_line = Size{line.cx > 0 ? line.cx : std::max(1, m_page.cx / 10),
                  line.cy > 0 ? line.cy : std::max(1, m_page.cy / 10)};
    m_sized = true;
    UpdateBars();
    // The old position may lie beyond the new maximum; scrolling to it again clips it.
    ScrollToPosition(m_pos);
    return true;
}

template <class Base>
Point BasicScrollView<Base>::GetMaxPosition() const {
    const Rect c = this->GetClientRect();
    return Point{std::max(0, m_total.cx - c.Width()), std::max(0, m_total.cy - c.Height())};
}

template <class Base>
bool BasicScrollView<Base>::HasHorizontalBar() const {
    const ScrollWidget* w = W(this);
    return w != nullptr && w->m_bars[0]->isVisibleTo(w);
}

template <class Base>
bool BasicScrollView<Base>::HasVerticalBar() const {
    const ScrollWidget* w = W(this);
    return w != nullptr && w->m_bars[1]->isVisibleTo(w);
}

template <class Base>
void BasicScrollView<Base>::UpdateBars() {
    ScrollWidget* w = W(this);
    if (w == nullptr || !m_sized) return;
    // A bar is shown when the drawing is wider (taller) than the window;
    // showing one narrows the room for the other.
    const int fullW = w->width(), fullH = w->height();
    bool h = m_total.cx > fullW, v = m_total.cy > fullH;
    // Example: a 190 by 150 drawing in a 200 by 100 window needs the vertical bar at first sight
    // only. That bar leaves 184 pixels of width, so the next line turns on the horizontal one as
    // well.
    if (h && !v) v = m_total.cy > fullH - kBar;
    if (v && !h) h = m_total.cx > fullW - kBar;
    // Must be worked out before setVisible below overwrites the old state.
    const bool changed = h != w->m_bars[0]->isVisibleTo(w) || v != w->m_bars[1]->isVisibleTo(w);
    // setRange may clip a bar's value and so emit valueChanged, which must not reach the view as a
    // user's scroll.
    ++w->m_quiet;
    w->m_bars[0]->setVisible(h);
    w->m_bars[1]->setVisible(v);
    w->Place();
    const Point max = GetMaxPosition();
    w->m_bars[0]->setRange(0, max.x);
    w->m_bars[1]->setRange(0, max.y);
    w->m_bars[0]->setPageStep(std::max(1, m_page.cx));
    w->m_bars[1]->setPageStep(std::max(1, m_page.cy));
    w->m_bars[0]->setSingleStep(std::max(1, m_line.cx));
    w->m_bars[1]->setSingleStep(std::max(1, m_line.cy));
    --w->m_quiet;
    // A bar that comes or goes changes the client area: the view hears of
    // its new size, as of any other.
    if (changed && !m_resizing) {
        // The size message can lead back here through OnSize; the flag keeps that inner call from
        // sending another.
        m_resizing = true;
        const Rect c = this->GetClientRect();
        this->SendMessage(wm::kSize, 0, MakePointLParam(c.Width(), c.Height()));
        m_resizing = false;
    }
}

template <class Base>
void BasicScrollView<Base>::ScrollToPosition(Point position) {
    const Point max = GetMaxPosition();
    const Point clipped{std::clamp(position.x, 0, max.x), std::clamp(position.y, 0, max.y)};
    OnScrollBy(Size{clipped.x - m_pos.x, clipped.y - m_pos.y}, true);
}

// Answers whether the position changes, or with doScroll false whether it would. Both axes are
// clipped to 0..maximum, so callers may pass deltas that overshoot: at 240 with a maximum of 250,
// a delta of 100 moves by 10.
template <class Base>
bool BasicScrollView<Base>::OnScrollBy(Size delta, bool doScroll) {
    const Point max = GetMaxPosition();
    const Point next{std::clamp(m_pos.x + delta.cx, 0, max.x),
                     std::clamp(m_pos.y + delta.cy, 0, max.y)};
    if (next == m_pos) {
        // Keep the bars where the view is (a bar may have moved past it).
        if (ScrollWidget* w = W(this)) {
            ++w->m_quiet;
            w->m_bars[0]->setValue(m_pos.x);
            w->m_bars[1]->setValue(m_pos.y);
            --w->m_quiet;
        }
        return false;
    }
    if (!doScroll) return true;
    m_pos = next;
    if (ScrollWidget* w = W(this)) {
        ++w->m_quiet;
        w->m_bars[0]->setValue(m_pos.x);
        w->m_bars[1]->setValue(m_pos.y);
        --w->m_quiet;
    }
    this->Invalidate();
    return true;
}

template <class Base>
void BasicScrollView<Base>::OnPrepareDC(DC* dc) const {
    // The negative origin brings the drawing's point m_pos to the client's top left corner: at
    // position 120, a line drawn at y 150 appears at 30.
    if (dc != nullptr) dc->SetViewportOrg(-m_pos.x, -m_pos.y);
}

// The result may lie outside the range, since OnScrollBy clips it. An unknown code answers the
// current position, which makes the delta zero.
template <class Base>
int BasicScrollView<Base>::Step(unsigned code, int position, int current, int line, int page, int max) const {
    switch (code) {
        case sb::kLineUp:
            return current - line;
        case sb::kLineDown:
            return current + line;
        case sb::kPageUp:
            return current - page;
        case sb::kPageDown:
            return current + page;
        case sb::kTop:
            return 0;
        case sb::kBottom:
            return max;
        case sb::kThumbTrack:
        case sb::kThumbPosition:
            return position;
        default:
            return current;
    }
}

template <class Base>
void BasicScrollView<Base>::OnHScroll(unsigned code, int position) {
    const int x = Step(code, position, m_pos.x, m_line.cx, m_page.cx, GetMaxPosition().x);
    OnScrollBy(Size{x - m_pos.x, 0}, true);
}

template <class Base>
void BasicScrollView<Base>::OnVScroll(unsigned code, int position) {
    const int y = Step(code, position, m_pos.y, m_line.cy, m_page.cy, GetMaxPosition().y);
    OnScrollBy(Size{0, y - m_pos.y}, true);
}

template <class Base>
bool BasicScrollView<Base>::OnMouseWheel(unsigned flags, int delta, Point screen) {
    (void)screen;
    // Shift turns the wheel sideways; a drawing that is only too wide
    // scrolls sideways too.
    const bool sideways = (flags & mk::kShift) != 0 || (!HasVerticalBar() && HasHorizontalBar());
    // With Control held, Wheel is not called at all, so the turn adds nothing to m_wheelRest and
    // goes to the default handling.
    if ((flags & mk::kControl) == 0 && Wheel(sideways, delta)) return true;
    this->Default();
    return false;
}

template <class Base>
bool BasicScrollView<Base>::OnMouseHWheel(unsigned flags, int delta, Point screen) {
    (void)flags;
    (void)screen;
    // Tilting right scrolls right: the opposite sign of a wheel turned up.
    if (Wheel(true, -delta)) return true;
    this->Default();
    return false;
}

// Answers false only when the axis has no bar, leaving the message to the default handling. A turn
// too small to move, or one at the end of the drawing, still counts as handled.
template <class Base>
bool BasicScrollView<Base>::Wheel(bool horizontal, int delta) {
    if (horizontal ? !HasHorizontalBar() : !HasVerticalBar()) return false;
    const int axis = horizontal ? 0 : 1;
    const int line = horizontal ? m_line.cx : m_line.cy;
    const int page = std::max(1, horizontal ? m_page.cx : m_page.cy);
    // A fine wheel reports parts of a notch: they add up until they make a
    // pixel's worth.
    m_wheelRest[axis] += delta;
    // Widened to 64 bits before multiplying, so a large line size cannot overflow the product.
    const int64_t pixels =
        static_cast<int64_t>(m_wheelRest[axis]) * kWheelLines * std::max(1, line) / kWheelDelta;
    if (pixels == 0) return true;
    m_wheelRest[axis] = 0;
    // Turning the wheel up (positive) scrolls towards the top.
    const int step = static_cast<int>(std::clamp<int64_t>(-pixels, -page, page));
    OnScrollBy(horizontal ? Size{step, 0} : Size{0, step}, true);
    return true;
}

template <class Base>
void BasicScrollView<Base>::OnSize(unsigned type, int cx, int cy) {
    // Bars come first, because the maximum that clips the position depends on the room they leave.
    // When the window grows and the maximum falls from 300 to 250, a view at 300 moves back to
    // 250.
    UpdateBars();
    ScrollToPosition(m_pos);
    Base::OnSize(type, cx, cy);
}

template <class Base>
LResult BasicScrollView<Base>::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    // A zero lParam marks the window's own bars, as Report sends it; other scroll messages go on
    // to the base class.
    if (message == wm::kHScroll && lParam == 0) {
        OnHScroll(LoWord(wParam), HiWord(wParam));
        return 0;
    }
    if (message == wm::kVScroll && lParam == 0) {
        OnVScroll(LoWord(wParam), HiWord(wParam));
        return 0;
    }
    return Base::WindowProc(message, wParam, lParam);
}

// The template's bodies are in this .cpp file, so each base class in use needs its instantiation
// here, or linking fails.
template class BasicScrollView<Window>;
template class BasicScrollView<View>;

}  // namespace pf
