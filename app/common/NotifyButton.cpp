/*
 * A button that reports gaining and losing the focus to its parent as a command; both handlers go
 * through Tell, which does nothing without a parent.
 */
#include "app/common/NotifyButton.h"

NotifyButton::NotifyButton() = default;
NotifyButton::~NotifyButton() = default;

void NotifyButton::OnSetFocus(pf::Window*) {
    // The default handling comes first, so the parent hears of the change afterwards.
    Default();
    Tell(pf::bn::kSetFocus);
}

void NotifyButton::OnKillFocus(pf::Window*) {
    Default();
    Tell(pf::bn::kKillFocus);
}

void NotifyButton::Tell(unsigned code) {
    // A button made with bs::kNotify reports its focus by itself already.
    if (GetStyle() & pf::bs::kNotify) return;
    pf::Window* parent = GetParent();
    if (parent == nullptr) return;
    parent->SendMessage(pf::wm::kCommand,
                        pf::MakeWParam(static_cast<unsigned>(GetDlgCtrlID()), code),
                        reinterpret_cast<pf::LParam>(this));
}
