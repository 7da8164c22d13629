#pragma once
// The shape of a splitter: bitmap 242, a yellow square with an arrow that
// forks in two. A link end meets it along a 6-unit segment per side; the
// return-to-parent mark is drawn on screen. A splitter has no sheet.
#include <cstdint>

#include "shapes/MapPictureNode.h"

class MapSplitter : public MapPictureNode {
    QUARVIN_DECLARE_CLASS(MapSplitter)

public:
    static constexpr int32_t kBitmap = 242;
    static constexpr int32_t kMenu = 125;

    MapSplitter();
    MapSplitter(ShapeView* view, WfComponent* model);
    ~MapSplitter() override;

    void ShowProperties(int32_t) override {}
    void ShowContextMenu(int32_t x, int32_t y) override;

    static const KindPictures& GetPictures();
};
