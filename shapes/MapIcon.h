#pragma once
// The shape of a process component node: a small framed box showing the
// component's icon on its background colour or hatch, with the component's
// title label below it. A library's node (embedded) shows the library's
// bitmap and is edited by the library; a described node (external function)
// shows a built-in icon or an icon file and has the "%s Properties" sheet.
// Links attach to the midpoints of the box's sides, along 6-unit segments.
//
// The icon composed on its background is shared through the application's
// drawing-object cache, one use per shape; printing composes a fresh one.
#include <cstdint>
#include <memory>
#include <string>

#include "shapes/MapAnchor.h"

class GdiResourceCache;
class MapIconLabel;
class WfMolecule;

class MapIcon : public MapAnchor {
    QUARVIN_DECLARE_CLASS(MapIcon)

public:
    // The built-in component icons 1..7.
    static constexpr int32_t kBuiltInBitmaps[7] = {218, 217, 396, 212, 214, 215, 216};
    static constexpr int32_t kLibraryMenu = 126;
    static constexpr int32_t kDescribedMenu = 231;
    // The first of the library's commands put into the menu, and how many.
    static constexpr int32_t kFirstComponentCommand = 33031;
    static constexpr int32_t kMostComponentCommands = 9;

    MapIcon();
    // The icon number follows the node: 2 for a library's node, 0 otherwise.
    MapIcon(ShapeView* view, WfComponent* model);
    MapIcon(ShapeView* view, WfComponent* model, int16_t iconNumber);
    ~MapIcon() override;

    int32_t ComputeBounds(VRectangle* rect) override;
    int32_t DrawTracking(MapPort* port) override;
    void CollectDeferred(std::vector<MapShape*>& list) override;
    // An icon is never resized or relinked: nothing to take back.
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

    // Chooses the icon (the library's bitmap, a built-in icon or an icon
    // file) and sizes the node to it, 10 beyond the icon each way. Also
    // after the Styles page changed the icon.
    void LoadIconBitmap();
    // The box; with selectionOnly just the selection mark.
    void DrawIcon(MapPort* port, bool selectionOnly);

    WfMolecule* GetNode() const { return m_node; }
    MapIconLabel* GetTitle() const { return m_title; }
    int16_t GetIconNumber() const { return m_iconNumber; }
    VBitMap* GetIconBitmap() const { return m_iconBitmap; }
    bool OwnsIconBitmap() const { return m_ownedIcon != nullptr; }
    // The composed bitmap in use on screen; null until first drawn.
    VBitMap* GetDisplayBitmap() const { return m_display; }
    int32_t GetSheetPage() const { return m_sheetPage; }
    // For the pages of the "%s Properties" sheet: each records itself as
    // the page to open on next time when it becomes active.
    void SetSheetPage(int32_t page) { m_sheetPage = page; }
    // The icon kind drawn (1 when the node's icon could not be had) and the
    // name of the key of the composed bitmap: the library bitmap's handle
    // as "<<handle>>", or the icon file.
    int16_t GetDrawnKind() const { return m_drawnKind; }
    const std::string& GetKeyName() const { return m_keyName; }

private:
    void MakeTitle();
    // Finds or composes the screen's composed bitmap and counts one use.
    void CacheDisplayBitmap(MapPort* port);
    void ReleaseDisplayBitmap();
    void DrawBox(MapPort* port, const pf::Rect& box);

    MapIconLabel* m_title = nullptr;  // not owned
    int16_t m_iconNumber = 0;
    WfMolecule* m_node = nullptr;
    VBitMap* m_iconBitmap = nullptr;  // m_ownedIcon's, or a built-in one
    std::unique_ptr<VBitMap> m_ownedIcon;
    VBitMap* m_display = nullptr;  // in m_cache, or m_ownDisplay's
    GdiResourceCache* m_cache = nullptr;
    std::unique_ptr<VBitMap> m_ownDisplay;  // without a cache
    int32_t m_sheetPage = 0;
    int16_t m_drawnKind = 1;
    std::string m_keyName;
};
