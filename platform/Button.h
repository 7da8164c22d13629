#pragma once
// Buttons: push buttons (one of them the dialog's default), check boxes with
// two or three states, radio buttons (automatic ones form groups in creation
// order, from a control with ws::kGroup to the next), group boxes and
// owner-drawn buttons. A click reports bn::kClicked to the parent; with
// bs::kNotify the button also reports bn::kSetFocus and bn::kKillFocus.
#include <string>
#include <string_view>

#include "platform/Bitmap.h"
#include "platform/Window.h"

namespace pf {

class Button : public Window {
public:
    bool Create(std::string_view caption, uint32_t style, const Rect& rect, Window* parent, int id);

    int GetCheck();  // bst::kUnchecked, kChecked, kIndeterminate
    void SetCheck(int state);
    unsigned GetState();  // check state | bst::kPushed | bst::kFocus
    void SetState(bool pushed);
    unsigned GetButtonStyle() const;  // the bs:: type and flags
    // Changes the type (a check box between two and three states, a push
    // button to the default one and back) at run time.
    void SetButtonStyle(unsigned style, bool redraw = true);
    // Presses the button as a click does (the check rules, then bn::kClicked).
    void Click();

    // Owner-drawn buttons: draws the button (the parent did not).
    virtual void DrawItem(DrawItemInfo* info);

    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;
};

// An owner-drawn button showing pictures: up, pressed and disabled.
class BitmapButton : public Button {
public:
    // Takes over the template's owner-drawn button `id` and loads the
    // bitmaps named by its caption followed by "U", "D" and "X" (pressed and
    // disabled fall back to the up picture). False when there is no such
    // control or no up picture.
    bool AutoLoad(int id, Window* parent);
    void SetBitmaps(const Bitmap& up, const Bitmap& down = Bitmap(),
                    const Bitmap& disabled = Bitmap());
    // Sizes the button to its up picture.
    void SizeToContent();

    void DrawItem(DrawItemInfo* info) override;

private:
    Bitmap m_up;
    Bitmap m_down;
    Bitmap m_disabled;
};

}  // namespace pf
