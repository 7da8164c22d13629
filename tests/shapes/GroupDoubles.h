#pragma once
// What the group shape's tests stand in for: a view that owns its shapes
// (as the document's registry does), lists them, answers the links at a node
// from the link models, deletes without asking and hands out a window host,
// an undo manager over a process and a resource cache; a link shape that
// counts what a collapsing group asks of it; the program's icons; a shell
// that opens group windows as map views of their own; the group sheet.
#include <memory>
#include <vector>

#include "MODEL/ModelServices.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLink.h"
#include "ShapeDoubles.h"
#include "app/common/GdiResourceCache.h"
#include "foundation/VOrdCollect.h"
#include "shapes/MapGroup.h"

namespace grouptest {

using shapetest::FakeView;
using shapetest::TestNode;

// The built-in icons 1..7 from the program's bitmaps.
class Icons : public BuiltInIcons {
public:
    Icons() {
        const int ids[7] = {218, 217, 396, 212, 214, 215, 216};
        for (int i = 0; i < 7; ++i) bitmaps[i] = std::make_unique<VBitMap>(pf::ResId(ids[i]));
    }
    VBitMap* GetBuiltInIcon(int32_t index) override {
        ++asked;
        return index >= 1 && index <= 7 ? bitmaps[index - 1].get() : nullptr;
    }
    std::unique_ptr<VBitMap> bitmaps[7];
    int asked = 0;
};

// The undo manager's way into the process.
class UndoOfProcess : public UndoProcess {
public:
    explicit UndoOfProcess(WfBusProcess* p) : process(p) {}
    void TakeBackComponent(WfStorableObject* c) override {
        if (auto* component = dynamic_cast<WfComponent*>(c)) process->ReinsertComponent(component);
    }
    void TakeOutComponent(WfStorableObject* c) override {
        if (auto* component = dynamic_cast<WfComponent*>(c)) process->RemoveComponent(component);
    }
    void SetNeedsCheck(int32_t) override {}
    WfBusProcess* process;
};

// A link shape that counts the group's requests.
class GroupLink : public shapetest::FakeLink {
public:
    GroupLink(ShapeView* view, WfComponent* model) : FakeLink(view, model) {}
    bool IsLinkShape() const override { return true; }
    void RerouteQuietly(MapPort*) override { ++reroutes; }
    void PlaceEndLabel(MapPort*, bool originEnd) override {
        ++(originEnd ? originLabels : targetLabels);
    }
    void ResetRoute() override { ++resets; }
    int reroutes = 0, originLabels = 0, targetLabels = 0, resets = 0;
};

class GroupView;

// The shell: a group window is a view of its own that attaches the group
// when it opens and detaches it when it closes.
class Shell : public GroupWindowHost {
public:
    bool OpenGroupWindow(ShapeView* parent, MapGroup* group) override;
    void ActivateGroupWindow(ShapeView* window) override { activated.push_back(window); }
    void CloseGroupWindow(ShapeView* window) override;
    std::vector<std::unique_ptr<GroupView>> windows;
    std::vector<ShapeView*> activated;
    int opened = 0, closed = 0;
    bool refuse = false;
};

class Sheets : public shapetest::FakeSheets {
public:
    bool RunGroupSheet(ShapeView*, MapGroup* group, bool withGeneral,
                       const std::vector<MapGroup*>& styled, int32_t startPage) override {
        ++groupRuns;
        lastGroup = group;
        lastGeneral = withGeneral;
        lastStyled = styled;
        lastStart = startPage;
        if (confirm && newIcon >= 0)
            for (MapGroup* g : styled) g->GetGroup()->SetIconIndex(static_cast<uint16_t>(newIcon));
        return confirm;
    }
    int groupRuns = 0;
    MapGroup* lastGroup = nullptr;
    bool lastGeneral = false;
    std::vector<MapGroup*> lastStyled;
    int32_t lastStart = -1;
    bool confirm = false;
    int newIcon = -1;
};

class GroupView : public FakeView {
public:
    GroupView(WfBusProcess* process, Shell* shell, GdiResourceCache* cache,
              GroupView* documentView = nullptr, int32_t w = 400, int32_t h = 300)
        : FakeView(w, h),
          m_process(process),
          m_shell(shell),
          m_cache(cache),
          m_undoProcess(process),
          m_undo(nullptr, &m_undoProcess),
          m_document(documentView) {
        if (documentView != nullptr) {
            // A window's view shares the document's registry and undo.
            registry.mapView = documentView;
        }
    }
    ~GroupView() override {
        if (m_document != nullptr) return;
        // The undo entry lets go of what it keeps first, then the registry
        // deletes every shape it holds.
        m_undo.Reset();
        std::vector<MapShape*> all = registry.shapes;
        for (MapShape* shape : all) delete shape;
    }

    ShapeRegistry* GetRegistry() override {
        return m_document != nullptr ? m_document->GetRegistry() : &registry;
    }
    UndoMgr* GetUndoMgr() override {
        return m_document != nullptr ? m_document->GetUndoMgr() : &m_undo;
    }
    ShapeSheets* GetSheets() override { return &groupSheets; }
    void AddShape(MapShape* shape) override {
        if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) shapes.push_back(shape);
        auto& owned = static_cast<shapetest::FakeRegistry*>(GetRegistry())->shapes;
        if (std::find(owned.begin(), owned.end(), shape) == owned.end()) owned.push_back(shape);
    }
    void RemoveMapShape(MapShape* shape, bool fromRegistry) override {
        shapes.erase(std::remove(shapes.begin(), shapes.end(), shape), shapes.end());
        if (fromRegistry) GetRegistry()->Remove(shape);
    }
    void GetShapes(std::vector<MapShape*>& out) override { out = shapes; }
    int32_t DeleteShape(MapShape* shape, bool /*ask*/) override {
        deleted.push_back(shape->GetModel()->GetId());
        RemoveMapShape(shape, true);
        WfComponent* model = shape->GetModel();
        delete shape;
        m_process->RemoveComponent(model);
        delete model;
        return 1;
    }
    MapShape* GetLastPressedShape() override { return lastPressed; }
    GroupWindowHost* GetGroupWindowHost() override { return m_shell; }
    GdiResourceCache* GetResourceCache() override { return m_cache; }
    uint16_t GetGroupWindowId() override { return groupWindow; }

    // The links of the view whose model starts (ends) at the node; for a
    // group, at any member inside it, unless the link is a member itself.
    void GetLinksFrom(MapAnchor* node, std::vector<AttachedLink*>& links) override {
        Links(node, true, links);
    }
    void GetLinksTo(MapAnchor* node, std::vector<AttachedLink*>& links) override {
        Links(node, false, links);
    }

    // A shape made on the heap and put into the view.
    template <class Shape>
    Shape* Make(WfComponent* model) {
        auto* shape = new Shape(this, model);
        AddShape(shape);
        return shape;
    }

    Sheets groupSheets;
    MapShape* lastPressed = nullptr;
    std::vector<uint16_t> deleted;
    int linkQuestions = 0;

private:
    void Links(MapAnchor* node, bool from, std::vector<AttachedLink*>& links) {
        ++linkQuestions;
        links.clear();
        auto* group = dynamic_cast<WfGroup*>(node->GetModel());
        auto& all = static_cast<shapetest::FakeRegistry*>(GetRegistry())->shapes;
        for (MapShape* shape : all) {
            auto* link = dynamic_cast<WfLink*>(shape->GetModel());
            auto* attached = dynamic_cast<AttachedLink*>(shape);
            if (link == nullptr || attached == nullptr) continue;
            const uint16_t end = from ? link->GetFromId() : link->GetToId();
            bool at = end == node->GetModel()->GetId();
            if (group != nullptr)
                at = group->ContainsId(end, 1) && !group->ContainsId(link->GetId(), 1);
            if (at) links.push_back(attached);
        }
    }

    WfBusProcess* m_process;
    Shell* m_shell;
    GdiResourceCache* m_cache;
    UndoOfProcess m_undoProcess;
    UndoMgr m_undo;
    GroupView* m_document;
};

inline bool Shell::OpenGroupWindow(ShapeView* parent, MapGroup* group) {
    ++opened;
    if (refuse) return false;
    auto* document = static_cast<GroupView*>(parent);
    windows.push_back(
        std::make_unique<GroupView>(group->GetModel()->GetProcess(), this, nullptr, document));
    windows.back()->groupWindow = group->GetModel()->GetId();
    group->AttachToGroupView(windows.back().get());
    return true;
}

inline void Shell::CloseGroupWindow(ShapeView* window) {
    ++closed;
    for (auto it = windows.begin(); it != windows.end(); ++it) {
        if (it->get() != window) continue;
        std::unique_ptr<GroupView> closing = std::move(*it);
        windows.erase(it);
        // The window's map view detaches its group as it goes.
        auto* group =
            dynamic_cast<MapGroup*>(closing->GetRegistry()->FindById(closing->groupWindow));
        if (group != nullptr) group->DetachFromGroupView(closing.get());
        return;
    }
}

}  // namespace grouptest

namespace grouptest {

// A member that can be seen in a picture: a filled box of its model's size.
class DrawnNode : public TestNode {
public:
    DrawnNode(ShapeView* view, WfComponent* model) : TestNode(view, model) {}
    int32_t Draw(MapPort* port, const VRectangle*) override {
        if (IsVisible() == 0 || port == nullptr || port->GetDC() == nullptr) return 1;
        VRectangle r;
        GetBounds(&r, false);
        const pf::Brush fill(0xC08040);
        port->GetDC()->FillRect(r.GetRect(), &fill);
        return 1;
    }
};

}  // namespace grouptest
