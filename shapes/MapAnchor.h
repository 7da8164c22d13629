#pragma once
// The base of the node shapes, the shapes of model objects that links attach
// to: the workflow loop, groups, conditionals, rendezvous, splitters and
// process components. It adds the links that move, erase and undo with the
// node, connection points where link ends attach, the making of link ends,
// the return-to-parent mark and the data indicator in the node's corners.
//
// The three data-indicator marks are shared by all node shapes: made by the
// first node shape, freed with the last.
#include <cstdint>
#include <memory>
#include <vector>

#include "shapes/MapShape.h"

class GdiResourceCache;
class MapLabel;
class WfAnchor;
class WfPosition;

namespace pf {
class Cursor;
}

class MapAnchor : public MapShape {
    QUARVIN_DECLARE_CLASS(MapAnchor)

public:
    // The data-indicator marks: 0 missing information, 1 data tables,
    // 2 follow-ups; from the bitmaps 348, 347 and 346.
    static constexpr int32_t kMarkBitmaps[3] = {348, 347, 346};
    // The return-to-parent marks of modes 1 and 2.
    static constexpr int32_t kReturnBitmaps[2] = {332, 333};

    MapAnchor();
    MapAnchor(ShapeView* view, WfComponent* model);
    ~MapAnchor() override;

    int32_t ComputeBounds(VRectangle* rect) override;
    void UndoMove() override;
    int32_t BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) override;
    int32_t DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) override;
    int32_t EndDrag(int32_t x, int32_t y, MapPort* port) override;

    // side: 0 top, 1 bottom, 2 right, 3 left; negative tests all four.
    virtual int32_t HitConnectionPoint(int32_t x, int32_t y, int32_t side);
    // A new link end at the connection point nearest the point (the caller
    // owns it), or null.
    virtual std::unique_ptr<WfPosition> MakeLinkEnd(int32_t x, int32_t y, bool isOrigin);
    virtual int32_t FindConnectionPoint(int32_t x, int32_t y, bool isOrigin, pf::Point* point,
                                        pf::Point* second, uint8_t* code, uint8_t* index,
                                        int32_t* direction) = 0;
    virtual int32_t GetConnectionPoint(const WfPosition* end, pf::Point* point, pf::Point* second,
                                       int32_t* direction) = 0;
    // The direction FindConnectionPoint reports for the point (-1 where it
    // reports none), whether or not a link may end there.
    virtual int32_t SideNearest(int32_t x, int32_t y, bool isOrigin) {
        int32_t direction = -1;
        FindConnectionPoint(x, y, isOrigin, nullptr, nullptr, nullptr, nullptr, &direction);
        return direction;
    }
    virtual const pf::Cursor* GetPhaseCursor(uint8_t code);
    virtual uint8_t GetPhaseOfCode(uint8_t code);
    virtual uint8_t GetCodeOfPhase(int32_t index);
    virtual int32_t LacksConnection(int32_t x, int32_t y);
    virtual void SetReturnMode(int16_t mode);
    virtual void DrawReturnMark(MapPort* port);
    // Anchors other than workflows hold no data tables and no follow-ups,
    // and lack no information.
    virtual int32_t LacksDataTables();
    virtual int32_t LacksFollowUps();
    virtual int32_t FindMissingInfo(VString* text, int32_t flag);
    virtual void DrawDataIndicator(MapPort* port);
    virtual void LayoutLabels(MapPort* port, int32_t textMask, int32_t positionMask,
                              int32_t fitMask, int32_t invalidateMask);

    void BeginDragLinks(MapPort* port);
    void DragLinks(MapPort* port, int32_t x, int32_t y);
    void EndDragLinks(MapPort* port);
    void EraseWithLinks(MapPort* port);

    WfAnchor* GetAnchor() const;
    // The number of node shapes alive, and whether the shared marks exist.
    static int32_t LiveCount();
    static bool HasMarks();
    // The mark of that index (0..2) as mask, picture on black, on white.
    static const MaskBitmaps* GetMark(int32_t index);

protected:
    void RefillLinks();

    // A node's move by the pointer, its title label (or none) moving along:
    // the model follows the pointer and the outline is drawn NOT-XOR. They
    // are the steps of the node kinds' BeginDrag, DragTo and EndDrag;
    // EndMove answers false when the pointer never moved.
    void BeginMove(int32_t x, int32_t y, int32_t unused, MapLabel* title);
    void MoveTo(int32_t x, int32_t y, MapPort* port, bool noOutline, MapLabel* title);
    bool EndMove(int32_t x, int32_t y, MapPort* port, MapLabel* title);

    // The resize state the node kinds fill while a corner is dragged.
    int32_t m_startWidth = 0;
    int32_t m_startHeight = 0;
    int32_t m_spare = 0;
    int32_t m_verticalSign = 0;
    int32_t m_horizontalSign = 0;
    int32_t m_resizing = 0;
    std::vector<AttachedLink*> m_outgoing;
    std::vector<AttachedLink*> m_incoming;

private:
    void DrawMark(MapPort* port, const MaskBitmaps& mark, const pf::Rect& at);
};
