// Cut, Copy and Paste of map objects through the clipboard: the objects in
// their stored form under the map's private format, and a picture of them
// beside it for other programs.
#include "mapview/MapClipboard.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_set>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WfWorkflowRecord.h"
#include "foundation/StorageSeq.h"
#include "foundation/UndoMgr.h"
#include "foundation/UndoOperations.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VReport.h"
#include "foundation/VString.h"
#include "foundation/CastByType.h"
#include "mapview/MapEditingCommands.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/Memory.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/Window.h"
#include "shapes/MapAnchor.h"
#include "shapes/MapGroup.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapLabel.h"
#include "shapes/MapLink.h"
#include "shapes/MapShape.h"

using namespace mapcmd;

namespace mapclip {
// Nulls are left out of the count above as well as of the loop below: the writer is told the
// number of records before the first one comes, so both must skip the same entries. A record that
// cannot be added ends the work with an empty string, which WriteClipboard takes as having no
// block to give.
std::string EncodeObjects(const std::vector<WfComponent*>& objects, int32_t inputCompletion) {
    // Each record is written into the block as soon as it is made and freed
    // then: a copy of a large map never holds all its records as items.
    const auto records = static_cast<int32_t>(std::count_if(
        objects.begin(), objects.end(), [](WfComponent* object) { return object != nullptr; }));
    StorageSeq tail;
    tail.PutShort(inputCompletion, kTagInputCompletion);
    StorageSeqRecordWriter block(records, tail);
    CastByType<WfEmbedded, WfComponent> asEmbedded;
    CastByType<WfWorkflow, WfComponent> asWorkflow;
    for (WfComponent* object : objects) {
        if (object == nullptr) continue;
        // An embedded component stores itself for the clipboard; the
        // sequence it prepares beside its record is not part of the block.
        auto* embedded = asEmbedded(object);
        // The objects belong to the live map, so the save kind they had is kept and put back after
        // storing. It is put back before the record is added, so the early return on a failed Add
        // leaves no component at kind 1.
        const int32_t kind = embedded != nullptr ? embedded->GetSaveKind() : 0;
        if (embedded != nullptr) embedded->SetSaveKind(1);
        // The record takes its values as their stored bytes: no item objects.
        std::unique_ptr<StorageSeq> record = block.NewRecord();
        // A workflow is stored through WfWorkflowRecord, not through its own Store; the test must
        // come before the general case, which would accept a workflow too.
        if (auto* workflow = asWorkflow(object)) {
            WfWorkflowRecord::Store(*workflow, record.get());
        } else {
            object->Store(record.get());
        }
        if (embedded != nullptr) embedded->SetSaveKind(kind);
        if (!block.Add(*record)) return {};
    }
    return block.Finish();
}

// Works in two stages: the root is checked before an object is made, then the records are loaded
// and what the load left untaken is counted. Both failures report "damaged" and hand back no
// objects. The two completion pointers may be null.
bool DecodeObjects(std::string_view bytes, WfBusProcess& process, VOrdCollect& objects,
                   int16_t* inputCompletion, bool* hasInputCompletion, std::string& problem) {
    problem.clear();
    if (hasInputCompletion != nullptr) *hasInputCompletion = false;
    StorageSeq root;
    // The empty test stands first, so ReadBytes is not asked to read a block of no bytes. Of the
    // root's own items just the input-completion tag is excused from the untaken count, because it
    // is read at the end of this function and not by the process.
    if (bytes.empty() ||
        root.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false) <
            0 ||
        root.GetSkippedItemCount() != 0 || root.GetId() != 0 ||
        WfBusProcess::CountUntakenItems(&root, {kTagInputCompletion}) != 0) {
        problem = "damaged";
        return false;
    }
    LoadVersionScope version(StorageSeq::kCurrentVersion);
    // The load runs on the open map's process, so its current operation and name counter are saved
    // and put back. This happens before the damage test, so a refused block leaves both as they
    // were, too.
    const int32_t operation = process.GetCurrentOperation();
    const uint16_t counter = process.GetComponentNameCounter();
    process.SetCurrentOperation(WfBusProcess::kOperationPaste);
    // Must be set up before LoadComponents, as its count is to cover the items met during that
    // load.
    UntakenItemsScope untaken;
    process.LoadComponents(objects, &root);
    process.EndLoadSave();
    process.SetCurrentOperation(operation);
    process.SetComponentNameCounter(counter);
    // A record lost further down (a data item of a workflow, say) is as
    // much damage as one at the top: nothing of the block is pasted.
    if (untaken.Count() != 0) {
        // The objects are freed first and the list emptied after, so the caller is not left with
        // pointers to freed objects. Null places are passed over.
        for (int32_t i = 0; i < objects.GetCount(); ++i)
            if (VObject* object = objects.At(i)) object->Free();
        objects.RemoveAll();
        problem = "damaged";
        return false;
    }
    // When the root has no such item, the caller's value stays untouched and the flag stays false;
    // ReadClipboard tells the two cases apart by the flag.
    int16_t completion = 0;
    if (root.GetShort(completion, kTagInputCompletion) > 0) {
        if (inputCompletion != nullptr) *inputCompletion = completion;
        if (hasInputCompletion != nullptr) *hasInputCompletion = true;
    }
    return true;
}

}  // namespace mapclip

// The format is registered on the first call and the number kept for later ones. Writing, reading
// and the enabling of Paste go through here, so they agree on the format.
unsigned MapView::ClipboardFormat() {
    static const unsigned format = pf::clipboard::RegisterFormat(mapclip::kFormatName);
    return format;
}

namespace {

// The top bit (0x8000) of a key's state tells that it is down; the low bit is the toggle state, so
// testing the whole value for non-zero would be wrong.
bool MouseButtonDown() {
    return (pf::GetKeyState(pf::vk::kLButton) & 0x8000) != 0 ||
           (pf::GetKeyState(pf::vk::kRButton) & 0x8000) != 0;
}

// The shape standing for an end of a link: its outermost group when the
// node lies in one.
MapShape* EndShape(MapShape* node) {
    // A null end stays null, and CopySelection then counts it as not selected.
    if (node == nullptr) return nullptr;
    // With a node in group B, itself inside group A, the answer is A: that is the shape looked up
    // in the selection for a link that ends deep inside a group. A grouped node for which no
    // outermost group is found stands for itself.
    if (node->GetModel() != nullptr && node->GetModel()->IsGrouped())
        if (MapShape* outer = node->GetOutermostGroup()) return outer;
    return node;
}

}  // namespace

void MapView::OnEditCut() {
    CopySelection(true);
}

void MapView::OnEditCopy() {
    CopySelection(false);
}

// Returns whether the map block was given to the clipboard; the text beside it does not count. The
// block is encoded before the clipboard is opened, so other programs are not kept out of it
// meanwhile.
bool MapView::WriteClipboard(const std::vector<WfComponent*>& objects) {
    std::string block =
        mapclip::EncodeObjects(objects, m_process != nullptr ? m_process->GetInputCompletion() : 1);
    if (!pf::clipboard::Open(this)) return false;
    bool set = false;
    if (!block.empty()) {
        // Emptying comes before the first format is set, since it would throw away what was
        // already there. With an empty block the clipboard is left as it was found.
        pf::clipboard::Empty();
        set = pf::clipboard::GiveData(ClipboardFormat(), std::move(block));
        // Other programs get the names of what was copied as text.
        std::string names;
        // Labels and unnamed objects are left out, and a line end follows each name: objects named
        // "Order" and "Ship" with a link label between them give "Order\r\nShip\r\n".
        for (WfComponent* object : objects) {
            if (object == nullptr || object->GetName().GetLength() == 0) continue;
            const int32_t type = object->GetType();
            if (type == WfComponent::kLinkLabel || type == WfComponent::kLoopLabel ||
                type == WfComponent::kGroupLabel || type == WfComponent::kComponentLabel)
                continue;
            names += object->GetName().GetText();
            names += "\r\n";
        }
        if (!names.empty()) pf::clipboard::SetData(pf::clipboard::kText, names);
    }
    pf::clipboard::Close();
    return set;
}

// Decides first whether the selection can be pasted again. If so, the objects and a picture go to
// the clipboard; if not, the user is asked and just the picture goes. A cut then deletes the same
// list of shapes.
void MapView::CopySelection(bool cut) {
    pf::WaitCursor wait;
    // DeleteSelection refuses while a mouse button is down. Testing it here, before the clipboard
    // is touched, keeps a cut from replacing the clipboard and then deleting nothing.
    if (cut && MouseButtonDown()) {
        pf::MessageBeep(0xFFFFFFFFu);
        return;
    }
    std::vector<MapShape*> selection;
    if (GetSelection(selection) == 0) return;
    // Pasteable means at least one shape that is no label, and both ends of each selected link
    // selected with it. A link from A to B chosen with A alone fails; a selection of labels alone
    // fails too.
    bool pasteable = false;
    const std::unordered_set<const MapShape*> inSelection(selection.begin(), selection.end());
    CastByType<MapLabel, MapShape> asLabel;
    CastByType<MapLink, MapShape> asLink;
    CastByType<MapGroup, MapShape> asGroup;
    for (MapShape* shape : selection) {
        if (asLabel(shape) == nullptr) pasteable = true;
        if (auto* link = asLink(shape)) {
            MapShape* from = EndShape(link->GetSourceShape(true));
            MapShape* to = EndShape(link->GetTargetShape(true));
            auto selected = [&](MapShape* s) { return s != nullptr && inSelection.count(s) != 0; };
            if (!selected(from) || !selected(to)) {
                pasteable = false;
                // The walk must stop here: a later shape that is no label would set the flag to
                // true again.
                break;
            }
        }
    }
    if (pasteable) {
        std::vector<WfComponent*> objects;
        auto add = [&](MapShape* shape) {
            if (shape != nullptr && shape->GetModel() != nullptr)
                objects.push_back(shape->GetModel());
        };
        for (MapShape* shape : selection) {
            // Grouped shapes are skipped because their group adds them below, and labels because
            // their owners add them. A label selected without its owner is therefore not copied.
            if (shape->IsGroupedIn(this) != 0 || asLabel(shape) != nullptr) continue;
            add(shape);
            std::vector<MapShape*> deferred;
            shape->CollectDeferred(deferred);
            for (MapShape* label : deferred) add(label);
            if (auto* group = asGroup(shape)) {
                std::vector<MapShape*> members;
                group->GetMemberShapes(members, 1);
                for (MapShape* member : members) {
                    add(member);
                    std::vector<MapShape*> labels;
                    member->CollectDeferred(labels);
                    for (MapShape* label : labels) add(label);
                }
                if (group->GetLabel() != nullptr) add(group->GetLabel());
            }
        }
        // Each object once, where it came first: a sorted list of where
        // each stands finds the repeats without a set's thousands of nodes.
        {
            std::vector<std::pair<WfComponent*, size_t>> order(objects.size());
            for (size_t i = 0; i < objects.size(); ++i) order[i] = {objects[i], i};
            std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
                // std::less orders unrelated pointers reliably, which a plain < need not do. Equal
                // pointers are then ordered by place, so the first of a run is the earliest: for
                // A, B, A with A below B the order is (A,0), (A,2), (B,1), place 2 is marked and
                // A, B remain.
                if (a.first != b.first) return std::less<WfComponent*>()(a.first, b.first);
                return a.second < b.second;
            });
            std::vector<bool> repeat(objects.size(), false);
            for (size_t i = 1; i < order.size(); ++i)
                if (order[i].first == order[i - 1].first) repeat[order[i].second] = true;
            // Closes the gaps in place; kept never passes i, so no entry is overwritten before it
            // has been read.
            size_t kept = 0;
            for (size_t i = 0; i < objects.size(); ++i)
                if (!repeat[i]) objects[kept++] = objects[i];
            objects.resize(kept);
        }
        // Emptied ahead of WriteClipboard, which leaves the clipboard alone when encoding fails:
        // an earlier copy could then be pasted as if it were this one.
        if (pf::clipboard::Open(this)) {
            pf::clipboard::Empty();
            pf::clipboard::Close();
        }
        WriteClipboard(objects);
        // The picture has to follow WriteClipboard, whose Empty would remove it.
        CopyPicture(selection);
        if (cut) {
            // While this is set, DeleteSelection and DeleteShape record their undo step as a cut
            // instead of a delete. It must be back at 0 before the next plain delete.
            m_cutting = 1;
            DeleteSelection(false, &selection);
            m_cutting = 0;
            if (m_process != nullptr) m_process->SetModified(1, 0);
        }
        return;
    }
    const int answer = pf::MessageBox(this, LoadedString(kStrNotPasteable).GetText(),
                                      LoadedString(kStrWarningCaption).GetText(),
                                      pf::kMbOkCancel | pf::kMbIconExclamation);
    if (answer != pf::dlgid::kOk) return;
    // Drops an earlier map block, so that Paste does not bring in objects that have nothing to do
    // with the picture now copied.
    if (pf::clipboard::Open(this)) {
        pf::clipboard::Empty();
        pf::clipboard::Close();
    }
    CopyPicture(selection);
    if (cut) {
        m_cutting = 1;
        DeleteSelection(false, &selection);
        m_cutting = 0;
    }
}

// Null means there is no process, no block in this format, or a damaged one; the user is told of
// the last case here, so the caller can return silently. The source's input completion is kept in
// the view for OnEditPaste to compare.
std::unique_ptr<VOrdCollect> MapView::ReadClipboard() {
    std::string bytes;
    if (m_process == nullptr || !pf::clipboard::GetData(ClipboardFormat(), bytes)) return nullptr;
    auto objects = std::make_unique<VOrdCollect>();
    std::string problem;
    int16_t completion = m_sourceInputCompletion;
    bool hasCompletion = false;
    if (!mapclip::DecodeObjects(bytes, *m_process, *objects, &completion, &hasCompletion,
                                problem)) {
        VReport::ReportTextWithCaption(LoadedString(kStrWarningCaption).GetText(), this,
                                       LoadedString(kStrDamagedBlock).GetText());
        return nullptr;
    }
    // A block without the setting is taken as made under this map's own,
    // so nothing is converted on a guess.
    m_sourceInputCompletion =
        hasCompletion ? completion : static_cast<int16_t>(m_process->GetInputCompletion());
    return objects;
}

// Moves the shapes together, so their places relative to one another hold: the top left corner of
// their joint bounds goes to the point, then the shift is cut back to keep them on the map.
void MapView::PositionPasted(const std::vector<MapShape*>& shapes, pf::Point point) {
    if (shapes.empty()) return;
    pf::Rect u{};
    bool any = false;
    for (MapShape* shape : shapes) {
        VRectangle bounds;
        shape->GetBounds(&bounds, true);
        const pf::Rect b = bounds.GetRect();
        if (!any) {
            u = b;
            any = true;
        } else {
            u = pf::Rect{std::min(u.left, b.left), std::min(u.top, b.top),
                         std::max(u.right, b.right), std::max(u.bottom, b.bottom)};
        }
    }
    VRectangle extent;
    GetMapExtent(&extent);
    const pf::Rect map = extent.GetRect();
    const int32_t width = map.right - map.left, height = map.bottom - map.top;
    int32_t dx = point.x - u.left;
    int32_t dy = point.y - u.top;
    // With a map 1000 wide, bounds from 300 to 500 and a target x of 900, dx is 600 and the right
    // edge would be at 1100, so dx becomes 500. Were the right edge at 1500, dx would be -500 and
    // the left edge at -200; dx then becomes -300, putting the left edge at 0 and letting the
    // right one hang over.
    if (u.right + dx > width) {
        dx = width - u.right;
        if (u.left + dx < 0) dx = -u.left;
    }
    if (u.bottom + dy > height) {
        dy = height - u.bottom;
        if (u.top + dy < 0) dy = -u.top;
    }
    for (MapShape* shape : shapes) {
        WfComponent* model = shape->GetModel();
        // Shapes without a model, or whose model is hidden, keep the position they were stored
        // with.
        if (model == nullptr || model->IsHidden()) continue;
        // A link is moved by its points instead of by a position, so it must leave the loop before
        // the position code.
        if (auto* link = dynamic_cast<MapLink*>(shape)) {
            link->OffsetPoints(dx, dy);
            continue;
        }
        VLocation at;
        model->GetPosition(at);
        const auto x = static_cast<int16_t>(at.GetX() + dx);
        const auto y = static_cast<int16_t>(at.GetY() + dy);
        // The model's position and the shape's cached copy are set together, or the two would
        // disagree about where the shape stands.
        model->SetPosition(x, y);
        shape->SetCachedPosition(x, y);
    }
}

// The order matters: the block is read, the process takes the objects in, shapes are made for
// them, and then they are placed and selected. Labels are placed with their owners, and the whole
// map step is one undo step.
void MapView::OnEditPaste() {
    if (m_process == nullptr || !pf::clipboard::IsFormatAvailable(ClipboardFormat())) return;
    pf::WaitCursor wait;
    const int32_t target = m_process->GetInputCompletion();
    std::unique_ptr<VOrdCollect> objects = ReadClipboard();
    if (!objects || objects->IsEmpty()) return;
    int32_t x = 0, y = 0;
    GetPort()->GetWindowOrigin(&x, &y);
    // Pasting aims at 100 units right of and below the window's origin: an origin of (250, 40)
    // gives (350, 140).
    const pf::Point point{static_cast<int16_t>(x + 100), static_cast<int16_t>(y + 100)};
    const int32_t merged = m_process->PasteComponents(*objects);
    // Compared as a whole value before the bits below are tested. The objects are still held by
    // this collection here, so they are freed before it is emptied.
    if (merged == WfBusProcess::kPasteNoRoom) {
        for (int32_t i = 0; i < objects->GetCount(); ++i)
            if (VObject* object = objects->At(i)) object->Free();
        objects->RemoveAll();
        ReportNoIdentifier();
        return;
    }
    if (merged != 0) {
        std::string text;
        // Both bits may be set in one paste; their texts are then joined into one message on two
        // lines.
        if ((merged & WfBusProcess::kPasteRenamed) != 0) text = LoadedString(kStrRenamed).GetText();
        if ((merged & WfBusProcess::kPasteDropped) != 0) {
            if (!text.empty()) text += "\n";
            text += LoadedString(kStrStraysDropped).GetText();
        }
        pf::MessageBox(this, text, LoadedString(kStrWarningCaption).GetText(), pf::kMbOk);
    }
    for (int32_t i = 0; i < objects->GetCount(); ++i)
        if (auto* object = dynamic_cast<WfComponent*>(objects->At(i)))
            object->SetProcess(m_process);
    std::vector<MapShape*> before;
    // Remembered before the selection is cleared, so that the areas of these shapes can be redrawn
    // without their selected look at the end.
    GetSelection(before);
    SetAllSelected(false);
    if (m_undo != nullptr) m_undo->Begin(undo::kPaste);
    std::vector<MapShape*> made;
    for (int32_t i = 0; i < objects->GetCount(); ++i) {
        auto* object = dynamic_cast<WfComponent*>(objects->At(i));
        // An object that already has a shape in the registry is passed over, such as a label whose
        // shape was made along with its owner's; a second shape for it would be a duplicate.
        if (object == nullptr || (m_registry != nullptr && m_registry->Find(object) != nullptr))
            continue;
        std::unique_ptr<MapShape> shape = CreateShape(object);
        if (!shape) continue;
        MapShape* raw = shape.get();
        AddShape(raw);
        // Whether the adding worked is read from the registry. If it did not, the shape is taken
        // out of the view, and the unique_ptr, which still owns it, deletes it on the way to the
        // next object.
        if (m_registry == nullptr || m_registry->Find(object) != raw) {
            RemoveMapShape(raw, false);
            continue;
        }
        shape.release();  // the registry owns it now
        made.push_back(raw);
        if (m_undo != nullptr) m_undo->Record(undo::kPaste, raw);
        // Phase times are refreshed just for workflows that come from a map with another
        // input-completion setting. A block without the setting was given this map's own, so it
        // does not get here.
        if (object->GetType() == WfComponent::kWorkflow && m_sourceInputCompletion != target)
            if (auto* workflow = dynamic_cast<WfWorkflow*>(object))
                workflow->RefreshLoopPhaseTimes();
    }
    // Labels made by their owners came with them: they move too.
    std::vector<MapShape*> moved = made;
    // Holds what is already in the list to be moved: a label entered twice would be shifted by
    // twice dx and dy.
    std::unordered_set<MapShape*> movedOnce(made.begin(), made.end());
    for (MapShape* shape : made) {
        std::vector<MapShape*> labels;
        shape->CollectDeferred(labels);
        for (MapShape* label : labels)
            if (movedOnce.insert(label).second) moved.push_back(label);
    }
    {
        // Nothing joins or leaves the map while the pasted shapes are placed
        // and selected: each frame of a pasted nested chain would look for
        // its outermost group, and each group walk all those inside it.
        MapShape::SteadyPass pass;
        PositionPasted(moved, point);
        // Hidden shapes, such as those inside a collapsed group, are not selected, so a command on
        // the selection meets the group and not its hidden members.
        for (MapShape* shape : made) shape->SetSelected(shape->IsVisible() != 0, false);
    }
    if (m_undo != nullptr) m_undo->End(undo::kPaste);
    m_process->SetModified(1, 0);
    {
        // Runs after the placing, so the bounds invalidated and the label layout are those of the
        // final positions.
        MapShape::SteadyPass pass;
        for (MapShape* shape : made) {
            VRectangle bounds;
            shape->GetBounds(&bounds, true);
            InvalidateArea(bounds, false, true);
            if (auto* anchor = dynamic_cast<MapAnchor*>(shape))
                anchor->LayoutLabels(GetPort(), 0xFF, 0xFF, 0xFF, 0xFF);
        }
        for (MapShape* shape : before) {
            VRectangle bounds;
            shape->GetBounds(&bounds, true);
            InvalidateArea(bounds, false, true);
        }
    }
    UpdateWindow();
}
