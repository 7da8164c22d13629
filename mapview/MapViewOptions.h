#pragma once
// What the map view's display options ask of the floors above: the
// "Display Options" sheet with its three pages, the "Select Option" dialog
// of More Options, and the status text while the process recalculates.
// The application implements it and hands it in with MapViewParts::options.
#include <cstdint>

class MapView;

class MapOptionsHost {
public:
    virtual ~MapOptionsHost() = default;
    // Runs the sheet for the view, starting on the page (0 General, 1
    // Default Fonts, 2 Workflow Defaults). After OK the host marks the
    // process modified and applies every page that was shown, in order;
    // Cancel applies nothing.
    virtual void RunOptionsSheet(MapView& view, int32_t page) = 0;
    // "Select Option" for the view: the index chosen, or -1 for Cancel.
    virtual int32_t SelectOptionSet(MapView& view) = 0;
    // The main frame's "Recalculating..." while on, its usual text after.
    virtual void ShowRecalculating(bool on) = 0;
};
