#pragma once
// For the link tool's tests: a map view that keeps a copy of every popup its
// shapes prepare, and sheets that record the link sheets asked for.
#include <vector>

#include "ToolDoubles.h"
#include "platform/Resources.h"

namespace linktooltest {

class PopupView : public tooltest::MenuView {
public:
    void TrackMenu(const ShapeMenu& menu) override {
        tooltest::MenuView::TrackMenu(menu);
        popups.push_back(menu.popup != nullptr ? *menu.popup : pf::MenuItem{});
    }
    std::vector<pf::MenuItem> popups;
};

class LinkSheets : public tooltest::AnsweringSheets {
public:
    int RunLinkSheet(ShapeView*, MapLink* shape, int32_t startPage) override {
        runs.push_back({shape, startPage});
        return 0;
    }
    struct Run {
        MapLink* shape;
        int32_t startPage;
    };
    std::vector<Run> runs;
};

}  // namespace linktooltest
