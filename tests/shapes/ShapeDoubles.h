/*
 * Stands in for the surroundings a map shape works with, so a test can drive a shape and then read
 * plain public fields. FakeView holds the image, port, registry, undo manager and sheets as
 * members and hands out pointers to them. Its constructor links the registry back to the view, and
 * shapes enter both lists through AddShape. TestNode and FakeLink are shapes whose callbacks
 * mostly count calls or do nothing. The lists hold bare pointers and delete nothing, so whoever
 * creates a shape must keep it alive while it is listed.
 */
#pragma once
// A map view, registry and property sheets for the shapes' tests: the view
// draws into an image of its own (one pixel per map unit), records what it
// is asked to invalidate and which menus it shows, and the sheets answer
// what the test put in.
#include <algorithm>
#include <memory>
#include <vector>

#include "MODEL/WfComponent.h"
#include "foundation/UndoMgr.h"
#include "foundation/VBrush.h"
#include "foundation/VRegion.h"
#include "platform/DC.h"
#include "shapes/MapFont.h"
#include "shapes/MapPort.h"
#include "shapes/MapShape.h"
#include "shapes/ShapeHost.h"

namespace shapetest {

class FakeRegistry : public ShapeRegistry {
public:
    MapShape* Find(const WfComponent* model) override {
        for (MapShape* s : shapes)
            if (s->GetModel() == model) return s;
        return nullptr;
    }
    MapShape* FindById(uint16_t id) override {
        // Shapes without a model are skipped here, since their id could not be read; Find compares
        // only pointers and needs no such check.
        for (MapShape* s : shapes)
            if (s->GetModel() != nullptr && s->GetModel()->GetId() == id) return s;
        return nullptr;
    }
    // The counter goes up even when the shape was not listed, so it tells how often removal was
    // asked for, not how many entries went.
    void Remove(MapShape* shape) override {
        shapes.erase(std::remove(shapes.begin(), shapes.end(), shape), shapes.end());
        ++removed;
    }
    void BoundsChanged(MapShape*) override { ++boundsChanges; }
    ShapeView* GetMapView() override { return mapView; }

    std::vector<MapShape*> shapes;
    ShapeView* mapView = nullptr;
    int removed = 0;
    int boundsChanges = 0;
};

class FakeSheets : public ShapeSheets {
public:
    // Copies four fields of the prepared answer and leaves the rest of out as the caller set it.
    // The texts and styles are filled in even when confirmed is false, so a caller must look at
    // that flag itself.
    void RunTextSheet(ShapeView*, WfFreeText*, MapFreeText*, int32_t startPage,
                      TextSheetAnswer& out) override {
        ++textRuns;
        lastStartPage = startPage;
        out.confirmed = answer.confirmed;
        out.textChanged = answer.textChanged;
        out.text = answer.text;
        out.styles = answer.styles;
    }
    // The styles are overwritten also when the sheet answers false, which lets a test check that a
    // cancelled sheet changes nothing.
    bool RunLabelSheet(ShapeView*, WfLabel*, MapLabel*, TextStyles& styles) override {
        ++labelRuns;
        styles = labelStyles;
        return labelConfirmed;
    }

    TextSheetAnswer answer;
    TextStyles labelStyles;
    bool labelConfirmed = false;
    int textRuns = 0;
    int labelRuns = 0;
    // Stays -1 until a text sheet has run, which tells "never run" from a start page of 0.
    int32_t lastStartPage = -1;
};

class FakeView : public ShapeView {
public:
    // The port is built from dc.get(), and members are initialised in the order of their
    // declaration, so dc has to stay declared before port.
    explicit FakeView(int32_t width = 400, int32_t height = 300)
        : dc(pf::DC::CreateImage(width, height)), port(dc.get()), undo(nullptr, nullptr) {
        registry.mapView = this;
        port.Open();
    }
    // The destructor body runs before any member is destroyed, so the port is closed while its
    // image still exists.
    ~FakeView() override { port.Close(); }

    // UndoMapView
    int32_t InvalidateShapeSizes(bool) override { return 1; }
    // A shape that is no MapShape becomes null in the cast; null matches no listed shape, but with
    // fromRegistry set it still raises the registry's removed count.
    int32_t RemoveShape(UndoShape* shape, bool fromRegistry) override {
        RemoveMapShape(dynamic_cast<MapShape*>(shape), fromRegistry);
        return 1;
    }
    void InvalidateArea(const VRectangle& area, bool, bool) override {
        invalidated.push_back(area.GetRect());
    }
    void UpdateWindow() override {}

    // ShapeView
    void AddShape(MapShape* shape) override {
        // Each list is checked on its own, so adding twice makes no duplicate, and a shape taken
        // only from the view's list comes back without a second registry entry.
        if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) shapes.push_back(shape);
        if (std::find(registry.shapes.begin(), registry.shapes.end(), shape) ==
            registry.shapes.end())
            registry.shapes.push_back(shape);
    }
    void RemoveMapShape(MapShape* shape, bool fromRegistry) override {
        shapes.erase(std::remove(shapes.begin(), shapes.end(), shape), shapes.end());
        if (fromRegistry) registry.Remove(shape);
    }
    // Answers in the order the shapes were added. A selected but hidden shape is left out, so one
    // such shape alone gives an empty list and 0.
    int32_t GetSelection(std::vector<MapShape*>& out) override {
        out.clear();
        for (MapShape* s : shapes)
            if (s->IsSelected() && s->IsVisible()) out.push_back(s);
        return out.empty() ? 0 : 1;
    }
    int32_t CanDeleteSelection() override { return canDelete; }
    void GetMapExtent(VRectangle* extent) override { extent->Set(2, 0, 0, mapWidth, mapHeight); }
    MapPort* GetPort() override { return &port; }
    VBrush* GetBackgroundBrush() override { return &background; }
    MapFont* GetDefaultFont(FontKind) override { return &textFont; }
    ShapeRegistry* GetRegistry() override { return &registry; }
    UndoMgr* GetUndoMgr() override { return &undo; }
    uint16_t GetGroupWindowId() override { return groupWindow; }
    // The node asked about is ignored: every anchor gets the same links, and whatever the caller's
    // vector held is replaced.
    void GetLinksFrom(MapAnchor*, std::vector<AttachedLink*>& links) override { links = from; }
    void GetLinksTo(MapAnchor*, std::vector<AttachedLink*>& links) override { links = to; }
    void TrackMenu(const ShapeMenu& menu) override { menus.push_back(menu); }
    ShapeSheets* GetSheets() override { return &sheets; }

    // The mask keeps the low 24 bits, so a test can compare with a plain colour value whatever the
    // top byte holds.
    pf::ColorRef Pixel(int32_t x, int32_t y) const { return dc->GetPixel(x, y) & 0xFFFFFF; }

    std::unique_ptr<pf::DC> dc;
    MapPort port;
    FakeRegistry registry;
    UndoMgr undo;
    FakeSheets sheets;
    VBrush background{pf::Rgb(255, 255, 255)};
    MapFont textFont{"Arial", 10};
    std::vector<MapShape*> shapes;
    std::vector<pf::Rect> invalidated;
    std::vector<ShapeMenu> menus;
    std::vector<AttachedLink*> from, to;
    int32_t canDelete = 1;
    int32_t mapWidth = 16383, mapHeight = 16383;
    uint16_t groupWindow = 0;
};

}  // namespace shapetest

#include "shapes/MapAnchor.h"

namespace shapetest {

// A node kind of the tests: four connection points at the side midpoints,
// counting the group-bounds requests it gets as a group.
class TestNode : public MapAnchor {
public:
    TestNode(ShapeView* view, WfComponent* model) : MapAnchor(view, model) {}
    // Tries sides 0 to 3 and stops at the first hit, so where two points overlap the lower side
    // wins. A hit on side 2 gives code 0 and index 2; the point arguments are never written.
    int32_t FindConnectionPoint(int32_t x, int32_t y, bool, pf::Point*, pf::Point*, uint8_t* code,
                                uint8_t* index, int32_t*) override {
        for (int32_t side = 0; side < 4; ++side) {
            if (HitConnectionPoint(x, y, side) == 0) continue;
            if (code != nullptr) *code = 0;
            if (index != nullptr) *index = static_cast<uint8_t>(side);
            return 1;
        }
        return 0;
    }
    int32_t GetConnectionPoint(const WfPosition*, pf::Point*, pf::Point*, int32_t*) override {
        return 0;
    }
    void UndoResize() override {}
    void UndoRelink() override {}
    void ShowProperties(int32_t) override {}
    void ShowContextMenu(int32_t, int32_t) override {}
    void RecomputeGroupBounds() override { ++groupRecomputes; }
    int32_t groupRecomputes = 0;
};

// A link shape of the tests: an attached end that counts what the node
// asks of it.
class FakeLink : public MapShape, public AttachedLink {
public:
    FakeLink(ShapeView* view, WfComponent* model) : MapShape(view, model) {}
    int32_t ComputeBounds(VRectangle* rect) override {
        rect->Set(2, 0, 0, 1, 1);
        return 1;
    }
    // Counts the calls that take a resize back, so a test can see that a node passed its undo on
    // to the link.
    void UndoResize() override { ++routesTakenBack; }
    void UndoRelink() override {}
    void ShowProperties(int32_t) override {}
    void ShowContextMenu(int32_t, int32_t) override {}
    MapShape* GetLinkShape() override { return this; }
    void BeginEndDrag(MapPort*, bool) override { ++begins; }
    void DragEnd(MapPort*, int32_t, int32_t, bool) override { ++drags; }
    void EndEndDrag(MapPort*, bool) override { ++ends; }
    int routesTakenBack = 0, begins = 0, drags = 0, ends = 0;
};

}  // namespace shapetest
