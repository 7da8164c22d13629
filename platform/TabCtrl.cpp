/*
 * Runs a tab strip on a QTabBar and turns its change signal into notifications for the parent. The
 * TabCtrl methods reach the widget through W and raise its quiet counter around changes made by
 * the program, so that only other changes are reported. Without a widget they answer -1, 0, false
 * or an empty value.
 */
#include "platform/TabCtrl.h"

#include <QTabBar>

#include "platform/Controls_qt.h"
#include "platform/Text_qt.h"

namespace pf {
namespace {

class TabWidget : public Hosted<QTabBar> {
public:
    explicit TabWidget(QWidget* parent) : Hosted<QTabBar>(parent) {
        setFocusPolicy(Qt::TabFocus);
        setDrawBase(true);
        setExpanding(false);
        connect(this, &QTabBar::currentChanged, this, [this](int now) { Changed(now); });
    }
    // Qt has already switched when this runs, so a refusal means switching back. Going from tab 0
    // to tab 2 with a nonzero answer sets tab 0 again and sends no kSelChange.
    void Changed(int now) {
        // Quiet changes are still recorded, because a later refusal returns to this tab.
        if (m_quiet > 0) {
            m_last = now;
            return;
        }
        NotifyHeader h;
        if (NotifyParentHeader(h, tcn::kSelChanging) != 0) {
            // Without this the switch back would enter Changed again and ask the parent a second
            // time.
            ++m_quiet;
            setCurrentIndex(m_last);
            --m_quiet;
            return;
        }
        m_last = now;
        NotifyHeader h2;
        NotifyParentHeader(h2, tcn::kSelChange);
    }
    LResult DefProc(unsigned message, WParam wParam, LParam lParam) override {
        // Claims the arrow keys, so that dialog navigation leaves them to the tabs.
        if (message == wm::kGetDlgCode) return dlgc::kWantArrows;
        if (message == wm::kSetFocus || message == wm::kKillFocus) {
            HostBase::DefProc(message, wParam, lParam);
            NotifyHeader h;
            NotifyParentHeader(h, message == wm::kSetFocus ? nm::kSetFocus : nm::kKillFocus);
            return 0;
        }
        return HostBase::DefProc(message, wParam, lParam);
    }
    // A counter rather than a flag, so quiet sections can nest.
    int m_quiet = 0;
    int m_last = -1;
    // Invalid until SetItemSize is called; tabs then keep Qt's own size even with the fixed-width
    // style.
    QSize m_fixed;

protected:
    QSize tabSizeHint(int index) const override {
        if ((m_style & tcs::kFixedWidth) && m_fixed.isValid()) return m_fixed;
        return QTabBar::tabSizeHint(index);
    }
};

TabWidget* W(const Window* w) {
    return w->Host() != nullptr ? dynamic_cast<TabWidget*>(w->Host()) : nullptr;
}

}  // namespace

HostBase* NewTabCtrlWidget(uint32_t style, QWidget* parent) {
    auto* w = new TabWidget(parent);
    w->m_style = style;
    return w;
}

bool TabCtrl::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
    return CreateControl("SysTabControl32", this, style, rect, parent, id);
}

int TabCtrl::InsertItem(int index, std::string_view text) {
    TabWidget* t = W(this);
    if (t == nullptr || index < 0) return -1;
    ++t->m_quiet;
    // An index past the end appends: 9 with two tabs gives 2. The first tab becomes current at
    // once, which is why the insertion is quiet.
    const int at = t->insertTab(std::min(index, t->count()), PlainCaption(std::string(text)));
    --t->m_quiet;
    return at;
}

bool TabCtrl::DeleteItem(int index) {
    TabWidget* t = W(this);
    if (t == nullptr || index < 0 || index >= t->count()) return false;
    ++t->m_quiet;
    // Removing the current tab makes Qt select another, which the parent must not take for a
    // user's choice.
    t->removeTab(index);
    --t->m_quiet;
    return true;
}

bool TabCtrl::DeleteAllItems() {
    TabWidget* t = W(this);
    if (t == nullptr) return false;
    ++t->m_quiet;
    while (t->count() > 0) t->removeTab(0);
    --t->m_quiet;
    return true;
}

int TabCtrl::GetItemCount() const {
    TabWidget* t = W(this);
    return t != nullptr ? t->count() : 0;
}

std::string TabCtrl::GetItemText(int index) const {
    TabWidget* t = W(this);
    if (t == nullptr || index < 0 || index >= t->count()) return {};
    return FromQString(t->tabText(index));
}

bool TabCtrl::SetItemText(int index, std::string_view text) {
    TabWidget* t = W(this);
    if (t == nullptr || index < 0 || index >= t->count()) return false;
    t->setTabText(index, PlainCaption(std::string(text)));
    return true;
}

int TabCtrl::GetCurSel() const {
    TabWidget* t = W(this);
    return t != nullptr ? t->currentIndex() : -1;
}

int TabCtrl::SetCurSel(int index) {
    TabWidget* t = W(this);
    if (t == nullptr || index < 0 || index >= t->count()) return -1;
    // The answer is -1 too when no tab was current.
    const int old = t->currentIndex();
    ++t->m_quiet;
    t->setCurrentIndex(index);
    --t->m_quiet;
    return old;
}

bool TabCtrl::GetItemRect(int index, Rect& rect) const {
    TabWidget* t = W(this);
    if (t == nullptr || index < 0 || index >= t->count()) return false;
    const QRect r = t->tabRect(index);
    // QRect's right and bottom lie inside the rectangle, Rect's just outside: a tab at 0 of width
    // 60 has right() 59 and gives 60.
    rect = Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return true;
}

Size TabCtrl::SetItemSize(Size size) {
    TabWidget* t = W(this);
    if (t == nullptr) return {};
    const QSize old = t->m_fixed.isValid() ? t->m_fixed : QSize(0, 0);
    t->m_fixed = QSize(size.cx, size.cy);
    t->update();
    return Size{old.width(), old.height()};
}

void TabCtrl::AdjustRect(bool larger, Rect& rect) const {
    TabWidget* t = W(this);
    // With a band of 20, the window rectangle (0, 0, 200, 100) becomes the display area (2, 20,
    // 198, 98), and `larger` turns it back. 20 also stands in when there is no widget.
    const int band = t != nullptr ? t->sizeHint().height() : 20;
    if (larger) {
        rect.top -= band;
        rect.left -= 2;
        rect.right += 2;
        rect.bottom += 2;
    } else {
        rect.top += band;
        rect.left += 2;
        rect.right -= 2;
        rect.bottom -= 2;
    }
}

}  // namespace pf
