#pragma once
// For the tools' tests: a map view that records the popup menus its shapes
// ask for, and text sheets that answer OK with a text or Cancel.
#include <memory>
#include <string>
#include <vector>

#include "MODEL/WfConditional.h"
#include "fsm/MolInterface.h"
#include "mapview/MapView.h"
#include "platform/Resources.h"
#include "shapes/ShapeHost.h"

namespace tooltest {

class MenuView : public MapView {
public:
    void TrackMenu(const ShapeMenu& menu) override { menus.push_back(menu.menuId); }
    std::vector<int32_t> menus;
};

// The tabbed view around the map, counting the map's definition sheets.
class CountingPageHost : public MapPageHost {
public:
    void ShowMapProperties() override { ++shown; }
    int shown = 0;
};

class AnsweringSheets : public ShapeSheets {
public:
    void RunTextSheet(ShapeView*, WfFreeText*, MapFreeText* shape, int32_t,
                      TextSheetAnswer& answer) override {
        ++textSheets;
        lastText = shape;
        answer.confirmed = confirm;
        answer.textChanged = confirm && !text.empty();
        answer.text = text.c_str();
    }
    bool RunLabelSheet(ShapeView*, WfLabel*, MapLabel*, TextStyles&) override { return false; }
    bool RunConditionalSheet(ShapeView*, WfConditional* model, int32_t) override {
        conditionals.push_back(model);
        return false;
    }

    bool confirm = true;
    std::string text;
    int textSheets = 0;
    MapFreeText* lastText = nullptr;
    std::vector<WfConditional*> conditionals;
};

// The application's components: interfaces made from descriptions.
class Components : public ToolComponents {
public:
    void Add(const char* name, const char* title) {
        list.push_back(std::make_unique<MolInterface>(
            MolInterface::NewDescriptionDescriptor(name, title, name), "", nullptr, nullptr,
            nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr, true));
    }
    int32_t GetComponentCount() override { return static_cast<int32_t>(list.size()); }
    MolInterface* GetComponentAt(int32_t index) override {
        return index >= 0 && index < GetComponentCount() ? list[index].get() : nullptr;
    }
    void SaveOptions() override { ++saves; }
    pf::Menu* GetMapMenu() override { return menu; }
    std::vector<std::unique_ptr<MolInterface>> list;
    pf::Menu* menu = nullptr;
    int saves = 0;
};

}  // namespace tooltest
