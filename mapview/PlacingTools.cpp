/*
 * Turns a press on empty map into a new node, with one subclass for each kind of component.
 * FindShape drives the work: it looks for an existing shape, and failing that asks the subclass
 * for a model and a shape, hands them to the process and the view's registry, positions them and
 * records the undo. Ownership passes on in steps, so each failure must take back just what was
 * done before it. The text tool adds a second stage at button release, where its property sheet
 * can still cancel the placing.
 */
#include "mapview/PlacingTools.h"

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfExtFunction.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfSplitter.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/UndoMgr.h"
#include "fsm/MolInterface.h"
#include "mapview/MapView.h"
#include "platform/Prompt.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapIcon.h"
#include "shapes/MapLoop.h"
#include "shapes/MapShape.h"

PlacingTool::PlacingTool(MapView* view, int32_t cursorId) : MapTool(view) {
    if (view != nullptr) m_toolCursor = view->GetToolCursor(cursorId);
}

// Returns the shape under the point or a newly made one, and null when nothing can be placed.
// After a placing, the point is changed to the node's final centre.
MapShape* PlacingTool::FindShape(VLocation& point, int32_t part, const MapShape* skip,
                                 bool anchorsOnly) {
    (void)part, (void)skip, (void)anchorsOnly;
    if (m_view == nullptr) return nullptr;
    if (MapShape* hit =
            m_view->FindShapeAt(point.GetX(), point.GetY(), hit::kNear, nullptr, false)) {
        m_created = 0;
        return hit;
    }
    WfBusProcess* process = m_view->GetProcess();
    // Asked only after the search found nothing, so pressing an existing shape works even where
    // placing is refused.
    if (process == nullptr || !MayPlace()) return nullptr;
    std::unique_ptr<WfComponent> model = MakeModel();
    if (!model) return nullptr;
    WfComponent* raw = model.get();
    // A node that cannot be kept, or a text whose sheet is cancelled, leaves
    // the map as it was: marked changed only when it was before.
    m_modifiedBefore = process->IsModified();
    // On 0 the process has not taken the object, and the unique_ptr still deletes it on return.
    if (process->AddNewComponent(raw) == 0) {
        m_view->ReportNoIdentifier();
        return nullptr;
    }
    model.release();  // the process owns it now
    std::unique_ptr<MapShape> made = MakeShape(raw);
    if (!made) {
        // Taken out of the process before the delete, or the process would keep a pointer to a
        // dead object.
        process->RemoveComponent(raw);
        delete raw;
        RestoreModified(process);
        return nullptr;
    }
    MapShape* shape = made.get();
    m_view->AddShape(shape);
    // The shape is still owned by the local unique_ptr here; if the registry does not hold it, it
    // is taken off the view and deleted on return.
    if (m_view->GetRegistry() == nullptr || m_view->GetRegistry()->Find(raw) != shape) {
        // Without a registry to own it the shape cannot be kept.
        m_view->RemoveMapShape(shape, false);
        process->RemoveComponent(raw);
        delete raw;
        RestoreModified(process);
        return nullptr;
    }
    // Released only once the registry is known to hold the shape; earlier, the failure path would
    // leak it.
    made.release();  // the registry owns it now
    m_created = 1;
    // Model and shape each hold a position, so both are set before the shape is pushed inside the
    // map.
    raw->SetPosition(point.GetX(), point.GetY());
    shape->SetCachedPosition(point.GetX(), point.GetY());
    KeepInsideMap(shape);
    AfterPlacing(shape);
    // After placing, which may keep what the shape draws beside it on the
    // map as well: the press point holds the centre the shape has now.
    raw->GetPosition(point);
    // Recorded after all moves, with the node and its labels between one Begin and End, so that a
    // single undo removes them together.
    if (UndoMgr* undo = m_view->GetUndoMgr()) {
        undo->Begin(kCreateUndo);
        undo->Record(kCreateUndo, shape);
        std::vector<MapShape*> labels;
        shape->CollectDeferred(labels);
        for (MapShape* label : labels) undo->Record(kCreateUndo, label);
        undo->End(kCreateUndo);
    }
    shape->Invalidate(false, true);
    return shape;
}

// Only ever clears the flag: a map that was already modified before the press stays modified.
void PlacingTool::RestoreModified(WfBusProcess* process) const {
    if (process != nullptr && m_modifiedBefore == 0) process->SetModified(0, 0);
}

std::unique_ptr<MapShape> PlacingTool::MakeShape(WfComponent* model) {
    return m_view->CreateShape(model);
}

// ---------------------------------------------------------------- the kinds

std::unique_ptr<WfComponent> IconTool::MakeModel() {
    // Without a component list, or without a component at the index, null is returned and
    // FindShape places nothing.
    ToolComponents* components = m_view->GetToolComponents();
    MolInterface* component = components != nullptr ? components->GetComponentAt(m_index) : nullptr;
    if (component == nullptr) return nullptr;
    if (component->GetLibrary() != nullptr)
        return std::make_unique<WfEmbedded>(m_view->GetProcess(), component);
    return std::make_unique<WfExtFunction>(m_view->GetProcess(), component);
}

std::unique_ptr<MapShape> IconTool::MakeShape(WfComponent* model) {
    // The icon follows the kind MakeModel has just chosen: 2 for an embedded node, otherwise 0.
    const int16_t icon = model->GetType() == WfComponent::kEmbedded ? 2 : 0;
    return std::make_unique<MapIcon>(m_view, model, icon);
}

void IconTool::AfterPlacing(MapShape* shape) {
    if (auto* anchor = dynamic_cast<MapAnchor*>(shape))
        anchor->LayoutLabels(nullptr, -1, -1, 0, -1);
}

std::unique_ptr<WfComponent> LoopTool::MakeModel() {
    return std::make_unique<WfWorkflow>(m_view->GetProcess());
}

void LoopTool::AfterPlacing(MapShape* shape) {
    // The labels are laid out first, since the step after it keeps the title and participants on
    // the map as well.
    if (auto* anchor = dynamic_cast<MapAnchor*>(shape)) anchor->LayoutLabels(nullptr, 0, -1, 0, -1);
    // Its bounds are inside the map; its title and participants too.
    if (auto* loop = dynamic_cast<MapLoop*>(shape)) loop->KeepInMap(nullptr);
}

std::unique_ptr<WfComponent> DiamondTool::MakeModel() {
    return std::make_unique<WfConditional>("");
}

std::unique_ptr<WfComponent> RendezvousTool::MakeModel() {
    return std::make_unique<WfRendezvous>("");
}

std::unique_ptr<WfComponent> SplitterTool::MakeModel() {
    return std::make_unique<WfSplitter>("");
}

std::unique_ptr<WfComponent> TextTool::MakeModel() {
    return std::make_unique<WfFreeText>("", WfComponent::kFreeText);
}

bool TextTool::MayPlace() {
    // Cleared before the decision, so a refused press leaves no earlier text for OnButtonUp to act
    // on.
    m_createdText = 0;
    m_newText = nullptr;
    if (m_view->GetProcess()->GetDisplayOptions().ShowTextObjects == 0) {
        pf::MessageBeep(pf::kMbIconExclamation);
        return false;
    }
    return true;
}

void TextTool::AfterPlacing(MapShape* shape) {
    shape->GetModel()->SetShown(1);
    if (shape->IsVisible() == 0) shape->SetSelected(false, true);
    shape->InvalidateSize();
    // Tells OnButtonUp that this press made a text, whose sheet is still to be shown.
    m_createdText = 1;
    m_newText = shape;
}

bool TextTool::OnButtonUp(int32_t x, int32_t y, unsigned keys, bool revert) {
    (void)revert;
    // The base is told not to revert; this method does so itself at the end, once the sheet has
    // closed.
    const bool result = MapTool::OnButtonUp(x, y, keys, false);
    auto* text = dynamic_cast<MapFreeText*>(m_newText);
    if (m_createdText != 0 && text != nullptr) {
        // Cleared before the sheet opens, so another release cannot handle the same text twice.
        m_createdText = 0;
        m_newText = nullptr;
        if (text->ShowPropertySheet(true) == 0) {
            // Cancelled: the text goes as it came, by its creation's undo,
            // and no undo entry is left.
            if (UndoMgr* undo = m_view->GetUndoMgr()) {
                undo->Undo();
                undo->DiscardHistory();
            }
            // Uses the flag FindShape saved during the press that made this text.
            RestoreModified(m_view->GetProcess());
        }
    }
    // Reached whether the sheet was accepted, cancelled or never opened.
    m_view->RevertToPointer();
    return result;
}
