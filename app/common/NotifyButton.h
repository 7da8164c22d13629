#pragma once
// A button that tells its parent when it gains or loses the keyboard focus
// (wm::kCommand with its id and bn::kSetFocus or bn::kKillFocus), so a page
// can show what belongs to the focused button before any click.
#include "platform/Button.h"

class NotifyButton : public pf::Button {
public:
    NotifyButton();
    ~NotifyButton() override;

protected:
    void OnSetFocus(pf::Window* oldWindow) override;
    void OnKillFocus(pf::Window* newWindow) override;

private:
    void Tell(unsigned code);
};
