#pragma once
// The up-down control: two arrows that step a position within a range. A
// step first asks the parent (udn::kDeltaPos with the position and the
// step; the parent may change the step, or answer non-zero to refuse it),
// then moves the position, shows it in the buddy field when
// uds::kSetBuddyInt is set and reports wm::kVScroll (wm::kHScroll for
// uds::kHorz) to the parent.
#include "platform/Window.h"

namespace pf {

class UpDown : public Window {
public:
    bool Create(uint32_t style, const Rect& rect, Window* parent, int id);

    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);  // answers the previous position
    int GetPos() const;
    Window* SetBuddy(Window* buddy);
    Window* GetBuddy() const;
    // One step as a click on the upper (delta > 0) or lower arrow does.
    void Step(int delta);
};

}  // namespace pf
