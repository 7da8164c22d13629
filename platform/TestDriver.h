#pragma once
// Acting on windows as a user does, for tests: typing, clicking, choosing an
// entry, pressing a key, moving the focus. Each action is delivered as the
// screen's input would be (key and mouse events to the control that has the
// focus or lies under the pointer), so the program sees the same
// notifications, in the same order, as with a real user.
//
// Modal dialogs and property sheets: a test queues a hook (OnNextModal)
// before the call that opens one; when the modal loop starts, the hook runs
// inside it with the dialog, acts there (set fields, switch pages, press OK,
// Apply or Cancel) and ends it. Hooks run in order, one per modal loop, so a
// hook may open a nested sheet that the next hook answers. A modal loop
// without a hook ends at once with -1 and is recorded (Unexpected).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Message.h"

namespace pf {

class Dialog;
class Window;
class ListBox;
class ComboBox;
class TreeView;
class TabCtrl;
class ListCtrl;
class UpDown;
class PropertySheet;
class MdiFrame;

namespace test {

using ModalHook = std::function<void(Dialog& dialog)>;

// Queues a hook for the next modal loop.
void OnNextModal(ModalHook hook);
size_t PendingModalHooks();
void ClearModalHooks();
// Modal loops that found no hook, or whose hook left them open: one line each.
const std::vector<std::string>& Unexpected();
void ClearUnexpected();
// Used by the dialogs: runs the next hook; false when there is none.
bool RunModalHook(Dialog& dialog);
// Used by the dialogs: records a modal loop that nobody could answer.
void RecordNoHook(Dialog& dialog);
// The modal dialogs running now, innermost last.
const std::vector<Dialog*>& ModalStack();

// Gives the control the focus as a click or Tab would (its top-level window
// becomes the active one).
bool SetFocus(Window& control);
// Presses a key (vk:: code) at the focused control; `modifiers` are mk::kShift,
// mk::kControl, and kAlt below.
constexpr unsigned kAlt = 0x100;
bool PressKey(unsigned key, unsigned modifiers = 0);
// Types the text at the focused control, character by character.
bool Type(std::string_view cp1252);
// The same for any text (UTF-8), one key for each character: for characters
// the code page lacks, and combining marks typed after their letter.
bool TypeUnicode(std::string_view utf8);
// Pastes the text (UTF-8) into the focused control as the user's Ctrl+V
// does, through the system clipboard.
bool PasteUnicode(std::string_view utf8);
// What the edit fields told the user about characters they refused (UTF-8),
// oldest first.
const std::vector<std::string>& RefusedCharacterNotices();
void ClearRefusedCharacterNotices();
// Focuses the field, selects all its text and types the new text.
bool SetText(Window& field, std::string_view cp1252);
// Clicks the window at a client point (the centre when none is given).
bool Click(Window& window);
bool ClickAt(Window& window, Point client, unsigned mouseKeys = 0, bool right = false);
bool DoubleClickAt(Window& window, Point client);
// Mouse messages through the screen's path: press, moves, release.
bool MouseDown(Window& window, Point client, bool right = false, unsigned mouseKeys = 0);
bool MouseMove(Window& window, Point client, unsigned mouseKeys = mk::kLButton);
bool MouseUp(Window& window, Point client, bool right = false, unsigned mouseKeys = 0);
// Turns the mouse wheel over a client point, as the screen reports it to
// the widget under the point: `delta` in kWheelDelta steps per notch,
// positive away from the user (up); sideways (a tilted wheel) positive to
// the right. mk::kShift and mk::kControl are held when given.
bool Wheel(Window& window, Point client, int delta, unsigned mouseKeys = 0,
           bool sideways = false);

// Chooses an entry by clicking it (list box) or picking it from the list
// (combo box); false when there is no such entry.
bool ChooseEntry(ListBox& list, int index);
bool DoubleClickEntry(ListBox& list, int index);
bool ChooseEntry(ComboBox& combo, int index);
bool ChooseEntry(ComboBox& combo, std::string_view text);
// Clicks a tree item (selecting it as the mouse does).
bool ClickItem(TreeView& tree, std::uintptr_t item, bool right = false, bool twice = false);
// Drags a tree item by the mouse far enough to start a drag.
bool DragItem(TreeView& tree, std::uintptr_t item);
// Clicks a row of a list view.
bool ClickRow(ListCtrl& list, int index, bool right = false, bool twice = false);
// Clicks a tab.
bool ClickTab(TabCtrl& tabs, int index);
// Clicks the upper (delta > 0) or lower arrow.
bool ClickArrow(UpDown& upDown, int delta);

// Menus of a main frame as the mouse uses them: opens the menu bar's popup
// that holds the command and highlights its item (the frame hears the
// menu-select message); closes every open menu of the bar. False when the
// frame's menu has no such item.
bool HoverMenuItem(MdiFrame& frame, int id);
bool CloseMenus(MdiFrame& frame);

// Finds a control by id anywhere inside a window (pages included).
Window* FindControl(Window& root, int id);
// The window that has the focus now.
Window* Focus();

// Renders a window (and its children) into a PNG file; false on failure.
bool SaveImage(Window& window, const std::string& path);
// Renders a window (and its children) as SaveImage does; its pixels, row by
// row from the top, each 0x00BBGGRR (as Rgb makes them). False on failure.
bool RenderPixels(Window& window, std::vector<ColorRef>& pixels, int& width, int& height);
// Renders a main window's menu bar with every one of its menus open below
// it, side by side, into a PNG file; false when the window has no menus.
bool SaveMenusImage(Window& mainWindow, const std::string& path);

}  // namespace test
}  // namespace pf
