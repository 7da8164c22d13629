#pragma once
// For the tools' tests: a map view that records the popup menus its shapes
// ask for, and text sheets that answer OK with a text or Cancel.
#include <string>
#include <vector>

#include "mapview/MapView.h"
#include "shapes/ShapeHost.h"

namespace tooltest {

class MenuView : public MapView {
public:
    void TrackMenu(const ShapeMenu& menu) override { menus.push_back(menu.menuId); }
    std::vector<int32_t> menus;
};

class AnsweringSheets : public ShapeSheets {
public:
    void RunTextSheet(ShapeView*, WfFreeText*, MapFreeText*, int32_t,
                      TextSheetAnswer& answer) override {
        ++textSheets;
        answer.confirmed = confirm;
        answer.textChanged = confirm && !text.empty();
        answer.text = text.c_str();
    }
    bool RunLabelSheet(ShapeView*, WfLabel*, MapLabel*, TextStyles&) override { return false; }

    bool confirm = true;
    std::string text;
    int textSheets = 0;
};

}  // namespace tooltest
