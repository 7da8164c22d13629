#pragma once
// The window of one group of a map: a child frame of the main frame (icon
// 291, titled "<document>:<group>") holding a tabbed view with the one page
// "Map", a map view of the document that shows the group's members. It
// shares the document's shape registry, undo manager and sheets with the
// document's tabbed view, and leaves the process commands to that view.
// `GroupWindows` is the shell's side of the shapes' windows of groups: the
// document's tabbed view owns one and hands it to its map views.
#include <string>
#include <vector>

#include "app/TabView.h"
#include "platform/MdiFrame.h"
#include "shapes/ShapeHost.h"

class CQuarvinView;
class MapGroup;
class MapView;
class WfGroup;

class GroupView : public CTabView {
public:
    GroupView(CQuarvinView* documentView, MapView* parentMap, MapGroup* group);
    ~GroupView() override;

    void OnInitialUpdate() override;
    // The tab view has nothing of its own to redraw on document changes.
    void OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) override;
    // Its own tab commands, then the document's process commands.
    bool OnCmdMsg(int id, pf::CmdUI* ui) override;

    CQuarvinView* GetDocumentView() const { return m_documentView; }
    MapView* GetParentMap() const { return m_parentMap; }
    MapGroup* GetGroupShape() const { return m_groupShape; }
    WfGroup* GetGroup() const { return m_group; }
    MapView* GetMapPage() const { return m_mapPage; }
    // The application's printer prints (and previews) this window's map.
    void SetPrinterMap();

private:
    CQuarvinView* m_documentView;
    MapView* m_parentMap;
    MapGroup* m_groupShape;
    WfGroup* m_group;
    MapView* m_mapPage = nullptr;
};

class GroupFrame : public pf::MdiChild {
public:
    static constexpr int kIcon = 291;

    GroupView* GetGroupView() const;
    // Always the map menu, whichever page the document shows.
    const pf::Menu* GetFrameMenu() const override;
    bool OpensMaximized() const override;
    void OnMDIActivate(bool active, pf::MdiChild* other) override;
    void OnActiveViewChanged() override;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override;
    // The document's title, ":" and the group's name.
    std::string GetFrameTitle() const override;
    // The undo history lets go of this window's shapes first.
    void OnDestroyingFrame() override;
};

class GroupWindows : public GroupWindowHost {
public:
    explicit GroupWindows(CQuarvinView* documentView) : m_documentView(documentView) {}

    bool OpenGroupWindow(ShapeView* parentView, MapGroup* group) override;
    void ActivateGroupWindow(ShapeView* windowView) override;
    void CloseGroupWindow(ShapeView* windowView) override;
    // The document's group windows, in the order they were opened.
    std::vector<GroupFrame*> GetFrames() const;
    // Closes every group window of the document, innermost first (the
    // document's frame is about to go).
    void CloseAll();

private:
    pf::MdiFrame* MainFrame() const;
    CQuarvinView* m_documentView;
};
