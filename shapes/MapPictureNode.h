#pragma once
// The base of the node shapes drawn as a fixed picture: the conditional, the
// rendezvous and the splitter. The picture, a 28 by 28 bitmap on a light grey
// ground, is drawn transparently at the model's frame; links attach to the
// midpoints of the frame's four sides; the shape is moved, never resized.
//
// Each kind keeps one set of pictures (mask, picture on black, picture on
// white) for all its shapes: made by the first shape of the kind, freed with
// the last.
#include <cstdint>

#include "shapes/MapAnchor.h"

class MapPictureNode : public MapAnchor {
    QUARVIN_DECLARE_CLASS(MapPictureNode)

public:
    // What every shape of one kind shares.
    struct KindPictures {
        int32_t alive = 0;
        bool made = false;
        int32_t width = 0;  // of the loaded bitmap
        int32_t height = 0;
        MaskBitmaps bitmaps;
    };

    ~MapPictureNode() override;

    int32_t ComputeBounds(VRectangle* rect) override;
    int32_t DrawTracking(MapPort* port) override;
    // A picture node is never resized or relinked: nothing to take back.
    void UndoResize() override {}
    void UndoRelink() override {}
    int32_t HitTest(int32_t x, int32_t y, int32_t part) override;
    int32_t HitPart(int32_t x, int32_t y) override;
    int32_t Draw(MapPort* port, const VRectangle* clip) override;
    int32_t Paint(MapPort* port) override;
    int32_t BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) override;
    int32_t DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) override;
    int32_t EndDrag(int32_t x, int32_t y, MapPort* port) override;
    int32_t FindConnectionPoint(int32_t x, int32_t y, bool isOrigin, pf::Point* point,
                                pf::Point* second, uint8_t* code, uint8_t* index,
                                int32_t* direction) override;
    int32_t GetConnectionPoint(const WfPosition* end, pf::Point* point, pf::Point* second,
                               int32_t* direction) override;

    // The side of the frame whose midpoint is nearest: index (0 top, 1 left,
    // 2 bottom, 3 right) and direction (0 up, 1 down, 2 right, 3 left). The
    // left side is taken first; top and right replace it only when strictly
    // nearer, bottom when nearer or as near; a midpoint at the point ends
    // the search.
    static void NearestSide(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t x, int32_t y,
                            uint8_t* index, int32_t* direction);
    // The 6-unit segment of a side, clockwise round the node; false for an
    // index outside 0..3.
    static bool SideSegment(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t index,
                            pf::Point* first, pf::Point* second, int32_t* direction);

protected:
    // Made by name: no view or model; counted with the kind.
    explicit MapPictureNode(KindPictures& kind);
    // Makes the kind's pictures from the bitmap resource when no shape of
    // the kind has them, and sizes the model to the bitmap.
    MapPictureNode(ShapeView* view, WfComponent* model, KindPictures& kind, int32_t bitmapId);
    // The return-to-parent mark is drawn on screen (not by the conditional).
    virtual bool DrawsReturnMark() const { return true; }
    // One point per side (the conditional) instead of a segment.
    virtual bool HasPointEnds() const { return false; }
    // The selection mark: a focus rectangle 4 beyond the frame.
    void DrawSelectionMark(MapPort* port);
    // The model's frame: centre, width and height.
    pf::Rect Frame() const;

private:
    KindPictures* m_kind = nullptr;
};
