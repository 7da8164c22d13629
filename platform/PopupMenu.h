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
#include "platform/Message.h"
#include "platform/Resources.h"

namespace pf {

class Window;

// The command chosen, or 0 when the menu was dismissed. While the menu is
// open the owner hears of the item under the mouse or keyboard
// (wm::kMenuSelect) and of the menu closing; F1 on an item asks the owner's
// help (wm::kCommandHelp) before the menu closes without a choice.
int TrackPopupMenu(Window* owner, const MenuItem& popup, Point client);

// The flags of a menu selection message (wm::kMenuSelect, high word of
// wParam).
namespace menuselect {
constexpr unsigned kMenuBarBreak = 0x20;
constexpr unsigned kMenuBreak = 0x40;
constexpr unsigned kPopup = 0x10;
constexpr unsigned kSeparator = 0x800;
constexpr unsigned kClosed = 0xFFFF;
}  // namespace menuselect

// The command a menu selection message highlights: 0 when the menu closed,
// for an item id of 0, and for a popup, a separator or a menu break; else
// the item's id.
int HighlightedCommandOf(WParam wParam, LParam lParam);

// Sets the flag on every item of that command in the popup (submenus
// included); false when there is none.
bool SetPopupItemFlag(MenuItem& popup, int id, uint32_t flag, bool on);

namespace test {
// The next popups answer these commands in turn (0: dismissed).
void AnswerPopup(int command);
// The next popup is dismissed after the user highlighted the item of the
// command and pressed F1 (the owner hears of both, then of the close).
void HelpOnPopupItem(int command);
// The popups shown since the last clear, as they were shown.
const std::vector<MenuItem>& ShownPopups();
void ClearPopups();
}  // namespace test

}  // namespace pf
