/*
 * Gives a diamond node its property sheet and popup menu; the other behaviour comes from
 * MapPictureNode. Both constructors hand over the one static picture set, so every diamond shares
 * it.
 */
#include "shapes/MapDiamond.h"

#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "foundation/UndoMgr.h"
#include "shapes/NodeMenu.h"

QUARVIN_IMPLEMENT_CLASS(MapDiamond, MapPictureNode)

namespace {
MapPictureNode::KindPictures& Pictures() {
    static MapPictureNode::KindPictures pictures;
    return pictures;
}
}  // namespace

MapDiamond::MapDiamond() : MapPictureNode(Pictures()) {}

MapDiamond::MapDiamond(ShapeView* view, WfComponent* model)
    : MapPictureNode(view, model, Pictures(), kBitmap) {}

MapDiamond::~MapDiamond() = default;

const MapPictureNode::KindPictures& MapDiamond::GetPictures() {
    return Pictures();
}

WfConditional* MapDiamond::GetConditional() const {
    return dynamic_cast<WfConditional*>(m_model);
}

void MapDiamond::ShowProperties(int32_t page) {
    // Pages are passed from 1 and stored from 0: page 3 stores 2, while 0 reopens the stored page.
    // It is stored even if no sheet can open.
    if (page != 0) m_sheetPage = page - 1;
    if (m_view == nullptr || m_view->GetSheets() == nullptr || GetConditional() == nullptr) return;
    // A false answer leaves the modified mark, the undo history and the drawing untouched.
    if (!m_view->GetSheets()->RunConditionalSheet(m_view, GetConditional(), m_sheetPage)) return;
    if (m_model->GetProcess() != nullptr) m_model->GetProcess()->SetModified(1, 0);
    if (m_view->GetUndoMgr() != nullptr) m_view->GetUndoMgr()->DiscardHistory();
    Invalidate(false, true);
}

void MapDiamond::ShowContextMenu(int32_t x, int32_t y) {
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
    // The menu points at a local, so the pointer is valid only until this method returns.
    menu.popup = loaded ? &popup : nullptr;
    m_view->TrackMenu(menu);
}
