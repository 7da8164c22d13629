/*
 * Lets a rendezvous on the map be edited through its property sheet and its context menu. Outside
 * a group both act on the selection, and both give up silently when a selected shape is not a
 * rendezvous. The sheet writes one trigger to every listed shape and marks the processes modified,
 * while the menu only reads the model to set its marks before the view tracks it.
 */
#include "shapes/MapRendezvous.h"

#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfRendezvous.h"
#include "foundation/UndoMgr.h"
#include "shapes/NodeMenu.h"

QUARVIN_IMPLEMENT_CLASS(MapRendezvous, MapPictureNode)
// Creatable from the name of its class record.
PF_REGISTER_CREATABLE(MapRendezvous, VObject)

namespace {
// One table serves all rendezvous shapes. As a local static it is built on first use, so it exists
// whenever a constructor passes it to the base.
MapPictureNode::KindPictures& Pictures() {
    static MapPictureNode::KindPictures pictures;
    return pictures;
}
}  // namespace

MapRendezvous::MapRendezvous() : MapPictureNode(Pictures()) {}

MapRendezvous::MapRendezvous(ShapeView* view, WfComponent* model)
    : MapPictureNode(view, model, Pictures(), kBitmap) {}

MapRendezvous::~MapRendezvous() = default;

const MapPictureNode::KindPictures& MapRendezvous::GetPictures() {
    return Pictures();
}

WfRendezvous* MapRendezvous::GetRendezvous() const {
    return dynamic_cast<WfRendezvous*>(m_model);
}

// Callers must have checked m_view and GetRendezvous() first, since neither pointer is tested
// here. One unsuitable shape empties the whole list, so the sheet never opens for part of a
// selection.
std::vector<MapRendezvous*> MapRendezvous::SheetList() {
    std::vector<MapRendezvous*> list;
    if (m_model->GetGroupId() != 0) {
        list.push_back(this);
        return list;
    }
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    for (MapShape* shape : selection) {
        auto* rendezvous = dynamic_cast<MapRendezvous*>(shape);
        if (rendezvous == nullptr || rendezvous->GetRendezvous() == nullptr) return {};
        list.push_back(rendezvous);
    }
    return list;
}

void MapRendezvous::ShowProperties(int32_t) {
    if (m_view == nullptr || m_view->GetSheets() == nullptr || GetRendezvous() == nullptr) return;
    const std::vector<MapRendezvous*> list = SheetList();
    if (list.empty()) return;
    // The sheet starts from this shape's mode, even when the others differ; after acceptance all
    // of them get the same value.
    int32_t trigger = GetRendezvous()->GetTriggerMode();
    if (!m_view->GetSheets()->RunRendezvousSheet(m_view, this, list, trigger)) return;
    // The trigger decides how the check and the generation join the
    // incoming paths: the map needs checking again, not only saving.
    for (MapRendezvous* shape : list) {
        shape->GetRendezvous()->SetTriggerMode(trigger);
        if (shape->GetModel()->GetProcess() != nullptr)
            shape->GetModel()->GetProcess()->SetModified(1, 1);
    }
    if (m_model->GetProcess() != nullptr) m_model->GetProcess()->SetModified(1, 1);
    if (m_view->GetUndoMgr() != nullptr) m_view->GetUndoMgr()->DiscardHistory();
}

void MapRendezvous::ShowContextMenu(int32_t x, int32_t y) {
    if (m_view == nullptr || GetRendezvous() == nullptr) return;
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    if (selection.empty()) return;
    for (MapShape* shape : selection)
        if (dynamic_cast<MapRendezvous*>(shape) == nullptr) return;
    const bool canDelete = m_view->CanDeleteSelection() != 0;
    pf::MenuItem popup;
    const bool loaded = nodemenu::LoadPopup(kMenu, popup);
    nodemenu::SetEnabled(popup, 57635, canDelete);
    nodemenu::SetEnabled(popup, 32810, canDelete);
    const bool any = GetRendezvous()->GetTriggerMode() == WfRendezvous::kTriggerAny;
    nodemenu::SetChecked(popup, 32933, any);
    nodemenu::SetChecked(popup, 32934, !any);
    static constexpr int32_t kFlow[3] = {33002, 33003, 33004};
    for (int32_t command : kFlow) nodemenu::SetChecked(popup, command, false);
    // Without an anchor the mode is -1 and none of the three commands is checked; mode 1 checks
    // 33003.
    const int16_t mode = GetAnchor() != nullptr ? GetAnchor()->GetReturnMode() : -1;
    if (mode >= 0 && mode <= 2) nodemenu::SetChecked(popup, kFlow[mode], true);
    ShapeMenu menu{kMenu, x, y, canDelete};
    // The menu only borrows the local popup, so the pointer is good no longer than this method
    // runs.
    menu.popup = loaded ? &popup : nullptr;
    m_view->TrackMenu(menu);
}
