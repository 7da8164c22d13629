#pragma once
// The shell's side of the map's display options: the "Display Options"
// sheet over the three pages, "Select Option" for More Options, the
// "Recalculating..." status text, and the map's font choice through the
// platform's font dialog.
#include "mapview/MapView.h"
#include "mapview/MapViewOptions.h"

class CMainFrame;

class OptionsSheetHost : public MapOptionsHost {
public:
    // The main frame is the sheets' parent and shows the status text; null
    // for none.
    explicit OptionsSheetHost(CMainFrame* frame) : m_frame(frame) {}

    void RunOptionsSheet(MapView& view, int32_t page) override;
    int32_t SelectOptionSet(MapView& view) override;
    void ShowRecalculating(bool on) override;

private:
    CMainFrame* m_frame;
};

// The Font command's choice: the font dialog on the font, sizes limited.
class AppFontChooser : public MapFontChooser {
public:
    explicit AppFontChooser(pf::Window* parent) : m_parent(parent) {}
    bool ChooseFont(MapFont& font, int32_t minPoints, int32_t maxPoints) override;

private:
    pf::Window* m_parent;
};
