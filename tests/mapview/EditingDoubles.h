#pragma once
// A document's map in a window of its own for the editing tests: the
// process, the registry, the undo manager over the process and the view,
// with helpers that place components and join them as the tools do.
#include <memory>
#include <string>
#include <vector>

#include "JoinAnchors.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "ViewDoubles.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "mapview/ProcessUndo.h"
#include "platform/Message.h"
#include "platform/Window.h"
#include "shapes/MapAnchor.h"

namespace edittest {

// The view is a map view, or one of its own a test puts in its place.
template <class View>
struct OpenMapOf {
    explicit OpenMapOf(const char* name, int x = 0, int width = 640, int height = 520)
        : process(nullptr, name, nullptr) {
        frame.CreateTopLevel(name, pf::Rect{x, 0, x + width, height}, pf::ws::kVisible);
        views.view = &view;
        // Only what a test puts on the map; the primary workflow stays.
    }
    ~OpenMapOf() {
        undo.Reset();
        view.ReleaseShapes();
    }
    void Open(MapFontChooser* chooser = nullptr) {
        MapViewParts parts;
        parts.process = &process;
        parts.registry = &registry;
        parts.undo = &undo;
        parts.fontChooser = chooser;
        view.SetParts(parts);
        view.Create(&frame, 1, viewRect, pf::ws::kVisible);
        view.OnInitialUpdate();
    }
    template <class Model>
    Model* Place(Model* model, int16_t x, int16_t y) {
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        return model;
    }
    MapShape* ShapeOf(const WfComponent* model) { return view.FindShapeForObject(model, false); }
    // A link from the first anchor's shape to the second's, made as the
    // link tool makes one.
    WfLink* Join(WfAnchor* from, WfAnchor* to) { return JoinAnchors(process, view, from, to); }
    // A command as the menu sends it.
    void Command(int id) { view.OnCmdMsg(id, nullptr); }
    bool Enabled(int id) {
        pf::CmdUI ui(id);
        view.OnCmdMsg(id, &ui);
        return ui.IsEnabled();
    }
    void Select(std::initializer_list<const WfComponent*> models) {
        view.SetAllSelected(false);
        for (const WfComponent* model : models)
            if (MapShape* shape = ShapeOf(model)) shape->SetSelected(true, true);
    }

    // The view's window in the frame, set before Open.
    pf::Rect viewRect{0, 0, 620, 500};
    pf::Window frame;
    WfBusProcess process;
    MapShapeRegistry registry{&process};
    viewtest::ViewsOfDocument views;
    ProcessUndo processUndo{&process};
    UndoMgr undo{&views, &processUndo};
    View view;
};
using OpenMap = OpenMapOf<MapView>;

// A free text of 100 by 40 placed on the map.
inline WfFreeText* AddText(OpenMap& map, const char* text, int16_t x, int16_t y) {
    auto* model = map.Place(new WfFreeText(text, WfComponent::kFreeText), x, y);
    model->SetWidth(100);
    model->SetHeight(40);
    return model;
}

// The font dialog answering with a font of its own.
class ChosenFont : public MapFontChooser {
public:
    bool ChooseFont(MapFont& font, int32_t minPoints, int32_t maxPoints) override {
        asked = true;
        limits = {minPoints, maxPoints};
        if (!ok) return false;
        MapFont("Courier New", 14, true).CopyTo(&font);
        return true;
    }
    bool ok = true;
    bool asked = false;
    std::pair<int32_t, int32_t> limits{0, 0};
};

}  // namespace edittest
