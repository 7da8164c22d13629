#pragma once
// The shape of a group: a named set of map objects shown three ways.
// Expanded, a frame (dotted dark green by default) round its members, which
// stay on the map; collapsed, an icon (a bitmap on its ground in a framed
// box) with the title below, the members out of every view; in a window of
// its own, the members in that window's map view while the group keeps its
// icon here. The shape keeps the member shapes (direct members only), its
// title label and its icon; what must survive a save lives in the model.
//
// MapGroupEditing.cpp holds what changes what a group holds and how it is
// shown: grouping the selection, ungrouping, collapsing and expanding, the
// group's own window and the undo of grouping.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/UndoMgr.h"
#include "shapes/MapAnchor.h"

class MapGroupLabel;
class WfGroup;

class MapGroup : public MapAnchor, public UndoGroupShape {
    QUARVIN_DECLARE_CLASS(MapGroup)

public:
    // The built-in icon of a new group and the one drawn when an icon
    // cannot be had.
    static constexpr int32_t kDefaultIcon = 3;
    // The icon box is the bitmap plus this in each direction.
    static constexpr int32_t kBoxMargin = 10;

    MapGroup();
    // The shape of an existing group (a map read, a paste, an undo).
    MapGroup(ShapeView* view, WfComponent* model);
    // The "Group" command: the group of the selected shapes. The caller has
    // made the model and added it to the process. Records the undo step.
    MapGroup(ShapeView* view, WfComponent* model, const std::vector<MapShape*>& selection);
    ~MapGroup() override;

    // ------------------------------------------------ shape operations
    int32_t ComputeBounds(VRectangle* rect) override;
    int32_t DrawTracking(MapPort* port) override;
    void SetSelected(bool selected, bool propagate) override;
    void CollectDeferred(std::vector<MapShape*>& list) override;
    void UndoResize() override {}
    void UndoRelink() override {}
    void ShowProperties(int32_t page) override;
    void ShowContextMenu(int32_t x, int32_t y) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t part) override;
    int32_t HitPart(int32_t x, int32_t y) override;
    int32_t Draw(MapPort* port, const VRectangle* clip) override;
    int32_t Paint(MapPort* port) override;
    int32_t BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) override;
    int32_t DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) override;
    int32_t EndDrag(int32_t x, int32_t y, MapPort* port) override;
    void InvalidateSize() override;
    int32_t FindConnectionPoint(int32_t x, int32_t y, bool isOrigin, pf::Point* point,
                                pf::Point* second, uint8_t* code, uint8_t* index,
                                int32_t* direction) override;
    int32_t GetConnectionPoint(const WfPosition* end, pf::Point* point, pf::Point* second,
                               int32_t* direction) override;
    void LayoutLabels(MapPort* port, int32_t textMask, int32_t positionMask, int32_t fitMask,
                      int32_t invalidateMask) override;
    void RecomputeGroupBounds() override { UpdateFrame(); }

    // ------------------------------------------------ the group itself
    // Icon, font and title label; run by both constructors.
    void InitGroup();
    // The icon bitmap of the model's icon kind or file, and the collapsed
    // size from it. Run again when the Styles page changed the icon.
    void LoadCollapsedBitmap();
    // Appends the member shapes (with nested, those of member groups too).
    void GetMemberShapes(std::vector<MapShape*>& shapes, int32_t nested);
    // The member list brought up to date with the model's members.
    void RefreshMembers();
    void RebuildMemberList();
    // The enclosing frames fitted again after a member changed.
    void UpdateFrame();
    // An expanded frame past the map's edge is pushed back in with its
    // members; true when it moved.
    bool KeepInMap();
    void OffsetMembers(int32_t dx, int32_t dy);

    // ------------------------------------------------ editing
    void Ungroup();
    void Expand(int32_t nested);
    void Collapse(int32_t nested);
    void ExpandToWindow();
    void AttachToGroupView(ShapeView* windowView);
    void DetachFromGroupView(ShapeView* windowView);
    void DeleteMembers();
    // UndoGroupShape
    void ReleaseMembers() override;
    void StoreMembers() override;
    UndoShape* GetTitleLabel() const override;
    UndoGroupShape* AsGroupShape() override { return this; }

    WfGroup* GetGroup() const { return m_group; }
    MapGroupLabel* GetLabel() const { return m_title; }
    ShapeView* GetWindowView() const { return m_windowView; }
    const std::vector<MapShape*>& GetMembers() const { return m_members; }
    VBitMap* GetIconBitmap() const { return m_icon; }
    int32_t GetCollapsedWidth() const { return m_collapsedWidth; }
    int32_t GetCollapsedHeight() const { return m_collapsedHeight; }
    // True while a group shown in this shape's view encloses it.
    bool IsInShownGroup() { return IsGroupedIn(nullptr) != 0; }
    // For the sheet's pages: the page where the group's sheet reopens.
    int32_t GetSheetPage() const { return m_sheetPage; }
    void SetSheetPage(int32_t page) { m_sheetPage = page; }

private:
    void DrawGroup(MapPort* port, bool trackingOnly);
    void DrawIconBox(MapPort* port);
    VBitMap* CacheDisplayBitmap(MapPort* port);
    void ReleaseDisplayBitmap();
    void FreeIcon();
    void SetCollapsedSize(int32_t width, int32_t height);
    // The frame (model centre, current size) as a rectangle.
    VRectangle FrameRect();
    MapGroup* OutermostGroupInView();
    MapGroup* WalkToOutermostInView();
    void SetMembersView(ShapeView* view);
    void SetExpanded(bool expand, int32_t nested);
    void RefreshAfterExpand();
    void RerouteLinks(pf::Point* min, pf::Point* max, MapPort* port);
    void CollectMembersFromSelection(const std::vector<MapShape*>& selection);
    // The selection as the sheet and the menu see it: true when the General
    // page is shown; the groups that remain.
    bool FilterSelection(bool dropGroupedInView, std::vector<MapGroup*>& groups);
    // The union of the visible shapes of a view; false when there are none.
    static bool VisibleExtent(ShapeView* view, pf::Point* min, pf::Point* max);

    VBitMap* m_icon = nullptr;  // owned when m_ownsIcon
    WfGroup* m_group = nullptr;
    VBitMap* m_display = nullptr;           // the cache's entry, or m_ownDisplay
    std::unique_ptr<VBitMap> m_ownDisplay;  // without a cache
    int32_t m_sheetPage = 0;
    ShapeView* m_windowView = nullptr;         // the map view of the group's window
    MapGroupLabel* m_title = nullptr;          // not owned: the registry's
    std::vector<MapShape*> m_members;          // not owned
    std::vector<MapShape*> m_releasedMembers;  // while grouping is undone
    int32_t m_collapsedWidth = 0;
    int32_t m_collapsedHeight = 0;
    int32_t m_ownsIcon = 0;
    GdiResourceCache* m_cache = nullptr;  // where m_display came from
    // The steady pass in which this group's walk set it and everything
    // inside it to m_wholeValue (see MapShape::SteadyPass).
    uint32_t m_wholePass = 0;
    bool m_wholeValue = false;
    // The outermost group of this view round this one or this one, as found
    // in the steady pass m_topPass.
    uint32_t m_topPass = 0;
    MapGroup* m_top = nullptr;
    // Fitting the frames makes the titles ask for it again.
    bool m_fittingFrames = false;
};
