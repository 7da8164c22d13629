/*
 * A progress bar control whose state lives in the Qt widget behind the window: range and position
 * are the bar's own, the step is kept beside them. Each call looks the widget up anew, so before
 * Create it has nothing to act on and answers 0 or does nothing.
 */
#include "platform/Progress.h"

#include <QProgressBar>

#include "platform/Controls_qt.h"

namespace pf {
namespace {

class ProgressWidget : public Hosted<QProgressBar> {
public:
    // QProgressBar starts below its minimum, so the value is set to make the first position 0.
    explicit ProgressWidget(QWidget* parent) : Hosted<QProgressBar>(parent) {
        setRange(0, 100);
        setValue(0);
        setTextVisible(false);
        setFocusPolicy(Qt::NoFocus);
    }
    int m_step = 10;
};

// Null for a window with no host or with a host of another kind.
ProgressWidget* W(const Window* w) {
    return w->Host() != nullptr ? dynamic_cast<ProgressWidget*>(w->Host()) : nullptr;
}

}  // namespace

HostBase* NewProgressWidget(uint32_t style, QWidget* parent) {
    auto* w = new ProgressWidget(parent);
    w->m_style = style;
    return w;
}

bool ProgressCtrl::Create(uint32_t style, const Rect& rect, Window* parent, int id) {
    return CreateControl("msctls_progress32", this, style, rect, parent, id);
}

void ProgressCtrl::SetRange(int lower, int upper) {
    // Swapped ends are put in order, as Qt would shrink a reversed range to one value.
    if (ProgressWidget* w = W(this)) w->setRange(std::min(lower, upper), std::max(lower, upper));
}

void ProgressCtrl::GetRange(int& lower, int& upper) const {
    ProgressWidget* w = W(this);
    lower = w != nullptr ? w->minimum() : 0;
    upper = w != nullptr ? w->maximum() : 0;
}

int ProgressCtrl::SetPos(int pos) {
    ProgressWidget* w = W(this);
    if (w == nullptr) return 0;
    const int old = w->value();
    w->setValue(std::clamp(pos, w->minimum(), w->maximum()));
    return old;
}

int ProgressCtrl::GetPos() const {
    ProgressWidget* w = W(this);
    return w != nullptr ? w->value() : 0;
}

int ProgressCtrl::OffsetPos(int delta) {
    // Stops at the ends, unlike StepIt: 95 plus 10 gives 100 and answers 95.
    return SetPos(GetPos() + delta);
}

int ProgressCtrl::SetStep(int step) {
    ProgressWidget* w = W(this);
    if (w == nullptr) return 0;
    const int old = w->m_step;
    w->m_step = step;
    return old;
}

int ProgressCtrl::StepIt() {
    ProgressWidget* w = W(this);
    if (w == nullptr) return 0;
    const int old = w->value();
    // With range 0..100 and step 10, 95 gives 105, which wraps to 5.
    int next = old + w->m_step;
    // The bar starts again from the bottom once it passes the top.
    if (next > w->maximum()) next = w->minimum() + (next - w->maximum());
    w->setValue(std::clamp(next, w->minimum(), w->maximum()));
    return old;
}

}  // namespace pf
