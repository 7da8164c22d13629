/*
 * Stores toolbar positions through the profile functions and applies them again later. Saving
 * numbers each section by the bar's place in the vector, while loading finds the bar by the id
 * stored in the section, so the order of the bars may differ between the two. Both build section
 * names with the same helpers and take the summary's count as the range of sections to visit.
 */
#include "platform/BarState.h"

#include "platform/Profile.h"
#include "platform/ToolBar.h"

namespace pf {

namespace {

std::string BarSection(std::string_view name, size_t index) {
    return std::string(name) + "-Bar" + std::to_string(index);
}

std::string SummarySection(std::string_view name) {
    return std::string(name) + "-Summary";
}

bool WriteInt(const std::string& section, const char* key, int value, const std::string& file) {
    return WriteProfileString(section, key, std::to_string(value), file);
}

}  // namespace

bool SaveBarState(const std::vector<ToolBar*>& bars, std::string_view name,
                  const std::string& settingsFile) {
    bool ok = true;
    // Sections of bars a former layout had beyond these go first.
    const int before = GetProfileInt(SummarySection(name), "Bars", 0, settingsFile);
    // With 5 bars stored before and 3 now, sections 3 and 4 are deleted. The limit of 1000 bounds
    // the loop when the stored count is damaged.
    for (int i = static_cast<int>(bars.size()); i < before && i < 1000; ++i) {
        DeleteProfileSection(BarSection(name, static_cast<size_t>(i)), settingsFile);
    }
    for (size_t i = 0; i < bars.size(); ++i) {
        const ToolBar* bar = bars[i];
        // A null entry still uses up its index, so later bars keep the section number of their
        // place.
        if (bar == nullptr) continue;
        const std::string section = BarSection(name, i);
        const Point p = bar->GetFloatPoint();
        // The write stands left of && so that it runs even after an earlier one failed; ok then
        // stays false.
        ok = WriteInt(section, "BarID", bar->GetId(), settingsFile) && ok;
        ok = WriteInt(section, "Visible", bar->IsVisible() ? 1 : 0, settingsFile) && ok;
        ok = WriteInt(section, "Floating", bar->IsFloating() ? 1 : 0, settingsFile) && ok;
        ok = WriteInt(section, "Side", static_cast<int>(bar->GetDockSide()), settingsFile) && ok;
        ok = WriteInt(section, "XPos", p.x, settingsFile) && ok;
        ok = WriteInt(section, "YPos", p.y, settingsFile) && ok;
    }
    ok = WriteInt(SummarySection(name), "Bars", static_cast<int>(bars.size()), settingsFile) && ok;
    return ok;
}

int LoadBarState(const std::vector<ToolBar*>& bars, std::string_view name,
                 const std::string& settingsFile, std::vector<bool>* placedBars) {
    const int count = GetProfileInt(SummarySection(name), "Bars", 0, settingsFile);
    int placed = 0;
    if (placedBars != nullptr) placedBars->assign(bars.size(), false);
    // A damaged count reads no further than the bars there can be.
    for (int i = 0; i < count && i < 1000; ++i) {
        const std::string section = BarSection(name, static_cast<size_t>(i));
        const int id = GetProfileInt(section, "BarID", -1, settingsFile);
        ToolBar* bar = nullptr;
        size_t at = 0;
        // The search runs to the end, so of several bars with the same id the last one is taken.
        for (size_t k = 0; k < bars.size(); ++k) {
            if (bars[k] != nullptr && bars[k]->GetId() == id) {
                bar = bars[k];
                at = k;
            }
        }
        if (bar == nullptr) continue;
        if (placedBars != nullptr) (*placedBars)[at] = true;
        const int side = GetProfileInt(section, "Side", 0, settingsFile);
        if (GetProfileInt(section, "Floating", 0, settingsFile) != 0) {
            bar->Float(Point{GetProfileInt(section, "XPos", 0, settingsFile),
                             GetProfileInt(section, "YPos", 0, settingsFile)});
        } else {
            // The range is checked before the cast: a stored side of 7 docks the bar at the top.
            bar->Dock(side >= 0 && side <= 3 ? static_cast<DockSide>(side) : DockSide::kTop);
        }
        bar->Show(GetProfileInt(section, "Visible", 1, settingsFile) != 0);
        ++placed;
    }
    return placed;
}

}  // namespace pf
