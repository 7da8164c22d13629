#pragma once
// Popup (context) menus: a menu resource's popup shown at a point of a
// window, answering the command chosen. Items keep their grayed and checked
// flags as the caller set them; grayed items cannot be chosen.
//
// Tests answer popups through a queue of their own (pf::test below); a
// popup with no queued answer on a platform without a screen is answered
// with no choice, since no user can exist there.
#include <vector>

#include "platform/Gdi.h"
#include "platform/Resources.h"

namespace pf {

class Window;

// The command chosen, or 0 when the menu was dismissed.
int TrackPopupMenu(Window* owner, const MenuItem& popup, Point client);

// Sets the flag on every item of that command in the popup (submenus
// included); false when there is none.
bool SetPopupItemFlag(MenuItem& popup, int id, uint32_t flag, bool on);

namespace test {
// The next popups answer these commands in turn (0: dismissed).
void AnswerPopup(int command);
// The popups shown since the last clear, as they were shown.
const std::vector<MenuItem>& ShownPopups();
void ClearPopups();
}  // namespace test

}  // namespace pf
