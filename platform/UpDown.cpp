/*
 * Hosts the up-down control in a Qt widget that holds the range, position and buddy; the UpDown
 * methods find that widget through W and answer zero or null, or do nothing, when it is absent. An
 * arrow press and UpDown::Step both end in the widget's Step, which asks the parent, moves the
 * position, writes the buddy text and then sends the scroll message. SetPos and SetRange change
 * the position directly, without asking or telling the parent.
 */
#include "platform/UpDown.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <string>

#include "platform/Controls_qt.h"

namespace pf {
namespace {

constexpr int kScrollThumbPosition = 4;

class UpDownWidget : public Hosted<QWidget> {
public:
    explicit UpDownWidget(QWidget* parent) : Hosted<QWidget>(parent) {
        // A press on an arrow leaves the keyboard focus where it was, for instance in the buddy
        // field.
        setFocusPolicy(Qt::NoFocus);
    }
    int Clamp(int pos) const {
        // The range may run downwards, as the default 100 to 0 does, and std::clamp needs its
        // bounds in order.
        const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
        return std::clamp(pos, lo, hi);
    }
    void Step(int delta) {
        NotifyUpDown n;
        n.iPos = m_pos;
        // With the range running downwards the upper arrow lowers the value.
        n.iDelta = m_upper < m_lower ? -delta : delta;
        if (NotifyParentHeader(n.hdr, udn::kDeltaPos) != 0) return;
        // The step is read back after the parent has answered, since the parent may have altered
        // it. From 5 in the range 100 to 0, an upper press offers -1 and gives 4.
        int next = m_pos + n.iDelta;
        const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
        // Passing one end wraps to the other: in 0 to 100, 101 becomes 0 and -1 becomes 100.
        // Without wrapping the clamp holds the value at the end, and an unchanged position sends
        // no scroll message.
        if (m_style & uds::kWrap) {
            if (next > hi) next = lo;
            if (next < lo) next = hi;
        }
        next = std::clamp(next, lo, hi);
        if (next == m_pos) return;
        m_pos = next;
        ShowInBuddy();
        if (HostBase* p = ParentHost()) {
            // Just the low 16 bits of the position travel here, so -1 arrives as 65535; GetPos
            // gives the full value.
            p->Send((m_style & uds::kHorz) ? wm::kHScroll : wm::kVScroll,
                    MakeWParam(kScrollThumbPosition, static_cast<unsigned>(m_pos) & 0xFFFF),
                    reinterpret_cast<LParam>(Owner()));
        }
    }
    void ShowInBuddy() {
        if (!(m_style & uds::kSetBuddyInt) || m_buddy == nullptr) return;
        m_buddy->SetWindowText(std::to_string(m_pos));
    }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        if (message == wm::kLButtonDown && m_qtDepth > 0) {
            const int y = YOfLParam(lParam), x = XOfLParam(lParam);
            // The split matches paintEvent: at width 17, x from 8 up is the right half, which
            // steps by 1.
            const bool first = (m_style & uds::kHorz) ? x >= width() / 2 : y < height() / 2;
            Step(first ? 1 : -1);
            return 0;
        }
        return HostBase::DefProc(message, wParam, lParam);
    }

    int m_lower = 100;
    int m_upper = 0;
    int m_pos = 0;
    Window* m_buddy = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QStyleOption opt;
        opt.initFrom(this);
        const bool horz = (m_style & uds::kHorz) != 0;
        QRect a = horz ? QRect(width() / 2, 0, width() - width() / 2, height())
                       : QRect(0, 0, width(), height() / 2);
        QRect b = horz ? QRect(0, 0, width() / 2, height())
                       : QRect(0, height() / 2, width(), height() - height() / 2);
        for (int i = 0; i < 2; ++i) {
            QStyleOptionButton button;
            button.initFrom(this);
            button.rect = i == 0 ? a : b;
            style()->drawControl(QStyle::CE_PushButtonBevel, &button, &p, this);
            QStyleOption arrow = opt;
            arrow.rect = button.rect.adjusted(2, 2, -2, -2);
            style()->drawPrimitive(
                i == 0 ? (horz ? QStyle::PE_IndicatorArrowRight : QStyle::PE_IndicatorArrowUp)
                       : (horz ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowDown),
                &arrow, &p, this);
        }
    }
};

UpDownWidget* W(const Window* w) {
    return w->Host() != nullptr ? dynamic_cast<UpDownWidget*>(w->Host()) : nullptr;
}

}  // namespace

HostBase* NewUpDownWidget(uint32_t style, QWidget* parent) {
    auto* w = new UpDownWidget(parent);
    w->m_style = style;
    // An automatic buddy is the control made just before this one.
    if ((style & uds::kAutoBuddy) && parent != nullptr) {
        // The new widget may already be in its parent's list, so the search from the back skips
        // it.
        const std::vector<HostBase*> siblings = ChildHosts(parent);
        for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
            if (*it != w) {
                w->m_buddy = (*it)->Owner();
                break;
            }
        }
    }
    return w;
}

bool UpDown::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
    return CreateControl("msctls_updown32", this, style, rect, parent, id);
}

void UpDown::SetRange(int lower, int upper) {
    UpDownWidget* w = W(this);
    if (w == nullptr) return;
    w->m_lower = lower;
    w->m_upper = upper;
    w->m_pos = w->Clamp(w->m_pos);
}

void UpDown::GetRange(int& lower, int& upper) const {
    UpDownWidget* w = W(this);
    lower = w != nullptr ? w->m_lower : 0;
    upper = w != nullptr ? w->m_upper : 0;
}

int UpDown::SetPos(int pos) {
    UpDownWidget* w = W(this);
    if (w == nullptr) return 0;
    const int old = w->m_pos;
    w->m_pos = w->Clamp(pos);
    w->ShowInBuddy();
    return old;
}

int UpDown::GetPos() const {
    UpDownWidget* w = W(this);
    return w != nullptr ? w->m_pos : 0;
}

Window* UpDown::SetBuddy(Window* buddy) {
    UpDownWidget* w = W(this);
    if (w == nullptr) return nullptr;
    Window* old = w->m_buddy;
    w->m_buddy = buddy;
    return old;
}

Window* UpDown::GetBuddy() const {
    UpDownWidget* w = W(this);
    return w != nullptr ? w->m_buddy : nullptr;
}

void UpDown::Step(int delta) {
    UpDownWidget* w = W(this);
    // A disabled control ignores steps, though SetPos still moves it.
    if (w != nullptr && w->isEnabled()) w->Step(delta);
}

}  // namespace pf
