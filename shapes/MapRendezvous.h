#pragma once
// The shape of a rendezvous: bitmap 240, a red disc with arrows meeting in
// its middle. A link end meets it along a 6-unit segment per side; the
// return-to-parent mark is drawn on screen. Its sheet, "Rendezvous
// Properties", edits the trigger of every selected rendezvous at once.
#include <cstdint>

#include "shapes/MapPictureNode.h"

class WfRendezvous;

class MapRendezvous : public MapPictureNode {
    QUARVIN_DECLARE_CLASS(MapRendezvous)

public:
    static constexpr int32_t kBitmap = 240;
    static constexpr int32_t kMenu = 122;

    MapRendezvous();
    MapRendezvous(ShapeView* view, WfComponent* model);
    ~MapRendezvous() override;

    void ShowProperties(int32_t page) override;
    void ShowContextMenu(int32_t x, int32_t y) override;

    WfRendezvous* GetRendezvous() const;
    static const KindPictures& GetPictures();

    // The page its sheet opens on next (0 General, 1 Flow), the one shown
    // last; kept while the map is open, not stored.
    int32_t GetStartPage() const { return m_startPage; }
    void SetStartPage(int32_t page) { m_startPage = page; }

private:
    int32_t m_startPage = 0;

    // The rendezvous a sheet or menu is for: this one alone inside a group,
    // else the selection; empty when a selected shape is no rendezvous.
    std::vector<MapRendezvous*> SheetList();
};
