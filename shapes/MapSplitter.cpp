/*
 * Gives the splitter node its bitmap and its context menu, with one picture store shared by all
 * instances and a menu shown only when a single shape is selected.
 */
#include "shapes/MapSplitter.h"

#include <vector>

#include "shapes/NodeMenu.h"

QUARVIN_IMPLEMENT_CLASS(MapSplitter, MapPictureNode)
// Creatable from the name of its class record.
PF_REGISTER_CREATABLE(MapSplitter, VObject)

namespace {
MapPictureNode::KindPictures& Pictures() {
    // Made on first use, so it exists whenever a constructor passes it to the base.
    static MapPictureNode::KindPictures pictures;
    return pictures;
}
}  // namespace

MapSplitter::MapSplitter() : MapPictureNode(Pictures()) {}

MapSplitter::MapSplitter(ShapeView* view, WfComponent* model)
    : MapPictureNode(view, model, Pictures(), kBitmap) {}

MapSplitter::~MapSplitter() = default;

const MapPictureNode::KindPictures& MapSplitter::GetPictures() {
    return Pictures();
}

void MapSplitter::ShowContextMenu(int32_t x, int32_t y) {
    if (m_view == nullptr) return;
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    if (selection.size() != 1) return;
    const bool canDelete = m_view->CanDeleteSelection() != 0;
    pf::MenuItem popup;
    const bool loaded = nodemenu::LoadPopup(kMenu, popup);
    nodemenu::SetEnabled(popup, 57635, canDelete);
    nodemenu::SetEnabled(popup, 32810, canDelete);
    ShapeMenu menu{kMenu, x, y, canDelete};
    // The menu only points at the local popup, which must outlive the TrackMenu call.
    menu.popup = loaded ? &popup : nullptr;
    m_view->TrackMenu(menu);
}
