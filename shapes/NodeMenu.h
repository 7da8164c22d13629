#pragma once
// The popup menus of the node shapes, prepared before the view shows them:
// a copy of the menu resource's popup whose items the shape checks, grays
// and adds to. The copy is handed to the view in the ShapeMenu and goes with
// it, so what a shape adds never stays in the loaded menu.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Resources.h"

struct ShapeMenu;

namespace nodemenu {

// The first popup of the menu resource; false (and an empty popup) when the
// resource is missing or holds no popup.
bool LoadPopup(int32_t menuId, pf::MenuItem& popup);
// Checks or unchecks every item of the command, submenus included.
void SetChecked(pf::MenuItem& popup, int32_t command, bool checked);
// Enables or grays every item of the command, submenus included.
void SetEnabled(pf::MenuItem& popup, int32_t command, bool enabled);
// Whether the item of the command is checked (grayed); false when missing.
bool IsChecked(const pf::MenuItem& popup, int32_t command);
bool IsGrayed(const pf::MenuItem& popup, int32_t command);
// Inserts the non-empty texts, up to `most`, right after the popup's first
// separator as commands firstId, firstId + 1, ... in order; nothing when
// there is no separator or it is the last item. Answers how many went in.
int32_t InsertAfterFirstSeparator(pf::MenuItem& popup, const std::vector<std::string>& texts,
                                  int32_t firstId, int32_t most);
// The texts between the tab characters of a text, empty ones included.
std::vector<std::string> SplitAtTabs(const std::string& text);

}  // namespace nodemenu
