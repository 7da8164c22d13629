#pragma once
// The shape of a conditional: bitmap 311, an olive diamond with a question
// mark. A link end meets it at one point per side; it draws no
// return-to-parent mark. Its sheet is "Conditional Link Definition".
#include <cstdint>

#include "shapes/MapPictureNode.h"

class WfConditional;

class MapDiamond : public MapPictureNode {
    QUARVIN_DECLARE_CLASS(MapDiamond)

public:
    static constexpr int32_t kBitmap = 311;
    static constexpr int32_t kMenu = 124;

    MapDiamond();
    MapDiamond(ShapeView* view, WfComponent* model);
    ~MapDiamond() override;

    void ShowProperties(int32_t page) override;
    void ShowContextMenu(int32_t x, int32_t y) override;

    WfConditional* GetConditional() const;
    int32_t GetSheetPage() const { return m_sheetPage; }
    static const KindPictures& GetPictures();

protected:
    bool DrawsReturnMark() const override { return false; }
    bool HasPointEnds() const override { return true; }

private:
    int32_t m_sheetPage = 0;
};
