#pragma once
// The link tool: draws a new link from a connection point of one anchor to
// one of another, with bend points clicked on the way (mode 0), or moves the
// target end of a selected link to another anchor (mode 1). The view keeps
// it beside its current tool and hands it the mouse only while a line is
// being drawn. The line follows the pointer as a rubber line drawn with the
// inverting pen, so drawing it twice removes it; refusal shows only in the
// cursor.
#include <cstdint>
#include <memory>

#include "foundation/VRegion.h"
#include "mapview/MapTool.h"

class MapAnchor;
class MapCurve;
class MapLink;

class LinkTool : public MapTool {
public:
    static constexpr int32_t kDrawing = 0;
    static constexpr int32_t kReconnecting = 1;
    // The link cursor, and the one over an anchor that refuses the end.
    static constexpr int32_t kLinkCursor = 141;
    static constexpr int32_t kRefusedCursor = 270;
    // The one undo step of a new link ("&Undo Create").
    static constexpr int32_t kUndoCreate = 5615;

    LinkTool(MapView* view, int32_t mode);
    ~LinkTool() override;

    // The shape a press starts from: a selected link first, else the first
    // shape (an anchor only when asked) hit with the part, other than skip.
    MapShape* FindShape(VLocation& point, int32_t part, const MapShape* skip,
                        bool anchorsOnly) override;
    // Begins drawing from an anchor's connection point, or re-connecting a
    // link's target end; 0 when nothing begins.
    int32_t StartLink(MapShape* shape, const VLocation& point);

    bool OnButtonDown(int32_t x, int32_t y, unsigned keys) override;
    bool OnMouseMove(int32_t x, int32_t y, unsigned keys) override;
    bool OnButtonUp(int32_t x, int32_t y, unsigned keys, bool revert) override;
    bool OnEscape() override;
    bool OnDoubleClick(int32_t, int32_t) override { return true; }
    bool OnRightButtonDown(int32_t, int32_t, unsigned) override { return true; }
    bool OnRightButtonUp(int32_t, int32_t, unsigned) override { return true; }
    bool OnDelete() override { return true; }
    bool OnEnter() override { return true; }

    // A click while drawing: 1 to go on drawing, 0 when the drawing ended.
    int32_t ClickPoint(MapShape* hit, const VLocation& point);
    // Makes the link to the target anchor; false when none was made.
    virtual bool CreateLink(MapAnchor* target, const VLocation& point);
    // Moves the link's target end to the anchor; always 1.
    virtual int32_t Reconnect(MapAnchor* target, const VLocation& point);
    // 1 when both lie in the same outermost group and are shown in that
    // group's view.
    int32_t InSameGroup(MapShape* a, MapShape* b);
    // Whether the anchor takes the moving end at the point (the start
    // anchor too when asked).
    bool Accepts(MapShape* shape, const VLocation& point, bool startAccepts);

    int32_t GetMode() const { return m_mode; }
    bool IsDrawingLine() const { return m_line != nullptr; }
    MapCurve* GetLine() const { return m_line; }
    MapAnchor* GetStartAnchor() const { return m_start; }

private:
    MapAnchor* StartShape();
    // The rubber line drawn once more with the inverting pen.
    void ToggleLine();
    void MoveAndRoute(const VLocation& point, MapAnchor* end);
    void DropOwnLine();
    // Hands control back to the view; nothing of the tool is used after.
    void EndDrawing();

    int32_t m_mode;
    int32_t m_movingEnd = -3;
    std::unique_ptr<MapCurve> m_ownLine;
    MapCurve* m_line = nullptr;
    MapLink* m_link = nullptr;
    MapAnchor* m_start = nullptr;
    VRectangle m_oldBounds;
    bool m_lineShown = false;
};
