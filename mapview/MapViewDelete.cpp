// Deleting the selection, as far as the pointer tool's Delete key needs it:
// the selected shapes (without the members shown inside a group of this
// view and without labels) go with their labels as one undo step. The map
// editing commands give it its questions and the links and data that go
// with a node.
#include <algorithm>

#include "MODEL/WfBusProcess.h"
#include "foundation/UndoMgr.h"
#include "foundation/UndoOperations.h"
#include "mapview/MapView.h"
#include "platform/Cursor.h"
#include "platform/Prompt.h"
#include "platform/Window.h"
#include "shapes/MapLabel.h"
#include "shapes/MapShape.h"

bool MapView::DeleteSelection(bool ask, const std::vector<MapShape*>* list) {
    (void)ask;
    if ((pf::GetKeyState(pf::vk::kLButton) & 0x8000) != 0 ||
        (pf::GetKeyState(pf::vk::kRButton) & 0x8000) != 0) {
        pf::MessageBeep(0xFFFFFFFF);
        return false;
    }
    std::vector<MapShape*> work;
    if (list != nullptr)
        work = *list;
    else
        GetSelection(work);
    if (work.empty()) return true;
    pf::WaitCursor wait;
    work.erase(std::remove_if(work.begin(), work.end(),
                              [this](MapShape* shape) {
                                  return shape->IsGroupedIn(this) != 0 ||
                                         dynamic_cast<MapLabel*>(shape) != nullptr;
                              }),
               work.end());
    if (work.empty() || m_process == nullptr) return true;
    if (m_undo != nullptr) m_undo->Begin(undo::kDelete);
    for (MapShape* shape : work) {
        std::vector<MapShape*> labels;
        shape->CollectDeferred(labels);
        std::vector<MapShape*> going{shape};
        going.insert(going.end(), labels.begin(), labels.end());
        for (MapShape* each : going) {
            VRectangle bounds;
            each->GetBounds(&bounds, true);
            InvalidateArea(bounds, false, true);
            if (m_undo != nullptr) m_undo->Record(undo::kDelete, each);
            RemoveShape(each, true);
            if (each->GetModel() != nullptr) m_process->RemoveComponent(each->GetModel());
        }
    }
    if (m_undo != nullptr) m_undo->End(undo::kDelete);
    m_process->SetModified(1, 1);
    return true;
}
