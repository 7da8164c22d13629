#pragma once
// The layout of a frame's toolbars in a settings file, from one run to the
// next: per bar its id, whether it is shown, whether it floats, its dock
// side and its floating point, in sections "<name>-Bar<n>"; the section
// "<name>-Summary" holds "Bars", the number of bars stored. Loading places
// every stored bar whose id the frame has; a section of another id, or one
// that is damaged, leaves its bar as it is.
#include <string>
#include <string_view>
#include <vector>

namespace pf {

class ToolBar;

// Writes the layout; false when the settings file could not be written.
bool SaveBarState(const std::vector<ToolBar*>& bars, std::string_view name,
                  const std::string& settingsFile);
// Reads the layout and applies it; answers the number of bars placed, and
// in `placed` (when given, one flag a bar) which of them were.
int LoadBarState(const std::vector<ToolBar*>& bars, std::string_view name,
                 const std::string& settingsFile, std::vector<bool>* placed = nullptr);

}  // namespace pf
