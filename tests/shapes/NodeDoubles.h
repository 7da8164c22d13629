#pragma once
// For the tests of the node shapes (conditional, rendezvous, splitter,
// component icon): a view whose sheets answer what the test put in and
// record what they were asked, that keeps a copy of every popup it is asked
// to show, and that has a drawing-object cache; the program's built-in
// icons; and a printer context for drawing on paper.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/ModelServices.h"
#include "ShapeDoubles.h"
#include "app/common/GdiResourceCache.h"
#include "foundation/VBitMap.h"
#include "platform/Printer.h"
#include "platform/Resources.h"
#include "shapes/MapIcon.h"
#include "shapes/MapRendezvous.h"

namespace nodetest {

class NodeSheets : public shapetest::FakeSheets {
public:
    bool RunConditionalSheet(ShapeView*, WfConditional* model, int32_t startPage) override {
        ++conditionalRuns;
        conditional = model;
        lastStartPage = startPage;
        return confirm;
    }
    bool RunRendezvousSheet(ShapeView*, MapRendezvous* shape,
                            const std::vector<MapRendezvous*>& list, int32_t& trigger) override {
        ++rendezvousRuns;
        rendezvousShape = shape;
        rendezvousList = list;
        startTrigger = trigger;
        if (confirm) trigger = chosenTrigger;
        return confirm;
    }
    bool RunComponentSheet(ShapeView*, MapIcon* shape, const VString& text,
                           int32_t startPage) override {
        ++componentRuns;
        icon = shape;
        caption = text.GetText();
        lastStartPage = startPage;
        return confirm;
    }

    bool confirm = false;
    int32_t chosenTrigger = 0;
    int conditionalRuns = 0, rendezvousRuns = 0, componentRuns = 0;
    WfConditional* conditional = nullptr;
    MapRendezvous* rendezvousShape = nullptr;
    std::vector<MapRendezvous*> rendezvousList;
    int32_t startTrigger = -1;
    MapIcon* icon = nullptr;
    std::string caption;
};

class NodeView : public shapetest::FakeView {
public:
    explicit NodeView(int32_t width = 400, int32_t height = 300) : FakeView(width, height) {}
    ~NodeView() override {
        // The labels the icons made belong to the view.
        for (MapShape* label : ownedLabels) delete label;
    }

    ShapeSheets* GetSheets() override { return &nodeSheets; }
    GdiResourceCache* GetResourceCache() override { return useCache ? &cache : nullptr; }
    void TrackMenu(const ShapeMenu& menu) override {
        FakeView::TrackMenu(menu);
        popups.push_back(menu.popup != nullptr ? *menu.popup : pf::MenuItem{});
    }
    void AddShape(MapShape* shape) override {
        FakeView::AddShape(shape);
        // An icon's title label is made by the icon and owned here.
        if (shape->GetModel() != nullptr &&
            shape->GetModel()->GetType() == WfComponent::kComponentLabel &&
            std::find(ownedLabels.begin(), ownedLabels.end(), shape) == ownedLabels.end())
            ownedLabels.push_back(shape);
    }
    // The shapes of the view's selection are these alone.
    void Select(std::initializer_list<MapShape*> selected) {
        for (MapShape* s : shapes) s->SetSelected(false, false);
        for (MapShape* s : selected) s->SetSelected(true, false);
    }

    // Declared before the view's shapes go: the cache outlives every icon.
    GdiResourceCache cache;
    bool useCache = true;
    NodeSheets nodeSheets;
    std::vector<pf::MenuItem> popups;
    std::vector<MapShape*> ownedLabels;
};

// The program's built-in icons 1..7, from their bitmap resources.
class ResourceIcons : public BuiltInIcons {
public:
    ResourceIcons() {
        for (int32_t i = 0; i < 7; ++i)
            icons[i] = std::make_unique<VBitMap>(pf::ResId(MapIcon::kBuiltInBitmaps[i]));
    }
    VBitMap* GetBuiltInIcon(int32_t index) override {
        ++asked;
        return index >= 1 && index <= 7 ? icons[index - 1].get() : nullptr;
    }
    std::unique_ptr<VBitMap> icons[7];
    int asked = 0;
};

// A printer context writing into a PDF file that goes with it.
struct PaperPort {
    PaperPort() {
        path = testing::TempDir() + "quarvin_nodes_" + std::to_string(++Serial()) + ".pdf";
        pf::PrinterSettings settings;
        settings.outputFile = path;
        settings.resolution = 72;
        dc = pf::DC::CreatePrinter(settings);
        if (dc != nullptr && dc->StartDoc("Map") > 0) {
            port = std::make_unique<MapPort>(dc.get());
            port->Open();
        }
    }
    ~PaperPort() {
        if (port != nullptr) {
            port->EndPage();
            port->EndDoc();
            port.reset();
        }
        dc.reset();
        std::remove(path.c_str());
    }
    static int& Serial() {
        static int serial = 0;
        return serial;
    }
    std::string path;
    std::unique_ptr<pf::DC> dc;
    std::unique_ptr<MapPort> port;
};

}  // namespace nodetest
