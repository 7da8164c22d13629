#pragma once
// The pointer tool, and the base of every map editing tool: it selects
// shapes (Shift toggles), moves the selection by dragging (kept inside the
// map, scrolling the view while the pointer is past its edge), lets a shape
// be resized by its corner handle, selects by rubber band, opens properties
// on a double click and the shape's popup menu on a short right click, and
// keeps the cursor in step with what lies under the pointer. Placing tools
// override only the hit test of a press (to make their object where nothing
// is hit) and the cursor.
//
// The view hands every mouse and key message to its current tool, in client
// coordinates; the tool converts them to map units through the view's port.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/VLocation.h"
#include "foundation/VObject.h"
#include "foundation/VTimer.h"

class LinkTool;
class MapPort;
class MapShape;
class MapView;
namespace pf {
class Cursor;
}

class MapTool : public VObject {
public:
    // The undo code of a move and the period of the automatic scroll.
    static constexpr int32_t kMoveUndo = 5620;
    static constexpr unsigned kScrollPeriodMs = 100;
    // A right press and release closer than this (map units, either axis)
    // is a click that opens a popup menu.
    static constexpr int32_t kClickSlack = 8;

    explicit MapTool(MapView* view);
    ~MapTool() override;
    MapTool(const MapTool&) = delete;
    MapTool& operator=(const MapTool&) = delete;

    // The hit test of a press at a point in map units: the pointer tool's is
    // the view's. Placing tools make their object where nothing is hit.
    virtual MapShape* FindShape(VLocation& point, int32_t part, const MapShape* skip,
                                bool anchorsOnly);
    virtual bool OnDoubleClick(int32_t x, int32_t y);
    virtual bool OnButtonDown(int32_t x, int32_t y, unsigned keys);
    // True when a drag step ran.
    virtual bool OnMouseMove(int32_t x, int32_t y, unsigned keys);
    virtual bool OnButtonUp(int32_t x, int32_t y, unsigned keys, bool revert);
    virtual bool OnRightButtonDown(int32_t x, int32_t y, unsigned keys);
    virtual bool OnRightButtonUp(int32_t x, int32_t y, unsigned keys);
    virtual bool StartDrag(const VLocation& point);
    virtual bool DragStep(const VLocation& point, bool hidden);
    virtual bool EndDrag(VLocation& point);
    // Keeps the dragged selection inside the map; true when the point now
    // differs from the last one.
    virtual bool ConstrainMove(VLocation& point);
    virtual void ClampToMap(VLocation& point);
    // Moves a new shape at least 2 units inside the map.
    virtual void KeepInsideMap(MapShape* shape);
    virtual bool StartRubberBand(const VLocation& point);
    virtual void RubberBandTo(const VLocation& point);
    virtual bool EndRubberBand(const VLocation& point);
    virtual bool OnEnter();
    virtual bool OnInsert() { return true; }
    virtual bool OnDelete();
    virtual bool OnEscape() { return true; }

    // The tool's cursor becomes the view's and is shown at once.
    void SetToolCursor();
    // The arrow becomes the view's cursor, shown at the next cursor message.
    void ApplyCursor();
    // The scroll timer fired: the last move is replayed at the pointer's
    // place.
    void OnScrollTimer();
    const VTimer& GetScrollTimer() const { return m_scrollTimer; }

    const pf::Cursor* GetToolCursor() const { return m_toolCursor; }
    MapShape* GetHitShape() const { return m_hitShape; }
    bool IsDragging() const { return m_dragging != 0; }
    bool IsRubberBand() const { return m_rubberBand != 0; }
    bool IsResizing() const { return m_resizing != 0; }
    bool Created() const { return m_created != 0; }
    const VLocation& GetPressPoint() const { return m_pressPoint; }

protected:
    // The automatic scroll while a drag is past the window's edge: one shot
    // of kScrollPeriodMs, started again by the move it replays while the
    // pointer stays out.
    void StartScrollTimer() { m_scrollTimer.StartOnce(kScrollPeriodMs); }
    void StopScrollTimer() { m_scrollTimer.Stop(); }
    // The client point in map units; the port is open.
    VLocation ToMap(int32_t x, int32_t y);
    bool OpenPort();
    void ClosePort();
    // Selects (Shift: toggles) the shape and redraws what changed.
    void Select(MapShape* shape, bool extend);
    // The selection becomes the dragged shapes; true when a drag began.
    bool BeginSelectionDrag();
    // The shapes a drag moves: links only when alone.
    bool Moves(MapShape* shape) const;
    void DrawBand();
    bool StartLinkAt(MapShape* shape, LinkTool* overlay);
    // The cursor over the point while no button drags: where a link may
    // start (with the link tool beside this one), a shape's body, or the
    // tool's own cursor over free space.
    void ShowHoverCursor(const VLocation& point);

    int32_t m_shiftAtPress = 0;
    int32_t m_singleSelection = 0;
    int32_t m_dragging = 0;
    int32_t m_autoScrolled = 0;
    int32_t m_rubberBand = 0;
    int32_t m_firstMovePending = 0;
    int32_t m_created = 0;
    int32_t m_resizing = 0;
    unsigned m_savedKeys = 0;
    MapPort* m_port = nullptr;
    MapView* m_view = nullptr;
    const pf::Cursor* m_toolCursor = nullptr;
    const pf::Cursor* m_defaultCursor = nullptr;
    MapShape* m_hitShape = nullptr;
    VLocation m_pressPoint;
    VLocation m_lastPoint;
    std::vector<MapShape*> m_selected;

private:
    Arg OnScrollTick(Arg timer);

    VTimer m_scrollTimer;
};
