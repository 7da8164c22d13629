#pragma once
// Shapes and owners of the map view's tests: shapes that write into a log
// when they are drawn, of a node kind, a link kind and a group kind, and an
// owner that counts the document's map views.
#include <memory>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfFreeText.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "shapes/MapShape.h"

namespace viewtest {

// A shape of a fixed rectangle that notes its name when drawn.
class LoggingShape : public MapShape {
public:
    LoggingShape(ShapeView* view, WfComponent* model, std::string name, pf::Rect rect,
                 std::vector<std::string>* log)
        : MapShape(view, model), m_name(std::move(name)), m_rect(rect), m_log(log) {}
    int32_t ComputeBounds(VRectangle* rect) override {
        rect->Set(0, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
        return 1;
    }
    int32_t HitTest(int32_t x, int32_t y, int32_t) override { return m_rect.Contains(x, y); }
    int32_t Draw(MapPort*, const VRectangle*) override {
        if (m_log != nullptr) m_log->push_back(m_name);
        return 1;
    }
    void UndoResize() override {}
    void UndoRelink() override {}
    void ShowProperties(int32_t) override {}
    void ShowContextMenu(int32_t, int32_t) override {}
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    pf::Rect m_rect;
    std::vector<std::string>* m_log;
};

class LoggingLink : public LoggingShape, public AttachedLink {
public:
    using LoggingShape::LoggingShape;
    bool IsLinkShape() const override { return true; }
    MapShape* GetLinkShape() override { return this; }
    void BeginEndDrag(MapPort*, bool) override {}
    void DragEnd(MapPort*, int32_t, int32_t, bool) override {}
    void EndEndDrag(MapPort*, bool) override {}
};

// A group that draws its title after itself.
class LoggingGroup : public LoggingShape {
public:
    using LoggingShape::LoggingShape;
    void CollectDeferred(std::vector<MapShape*>& list) override {
        if (title != nullptr) list.push_back(title);
    }
    MapShape* title = nullptr;
};

class Counter : public MapViewCount {
public:
    void MapViewOpened() override { ++open; }
    void MapViewClosed() override { --open; }
    int open = 0;
};

class ViewsOfDocument : public UndoViews {
public:
    UndoMapView* GetUndoMapView() override { return view; }
    void DiscardDataUndo(int32_t) override {}
    void EmptyFormsUndo() override {}
    void EmptySettingsUndo() override {}
    UndoMapView* view = nullptr;
};

}  // namespace viewtest
