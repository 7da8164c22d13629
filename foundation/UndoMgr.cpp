#include "foundation/UndoMgr.h"

#include <algorithm>
#include <vector>

#include "foundation/CastByType.h"
#include "foundation/SeqItem.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VRegion.h"
#include "foundation/VString.h"
#include "foundation/WfStorableObject.h"
#include "platform/ThreadOwned.h"

QUARVIN_IMPLEMENT_CLASS(UndoMgr, VObject)

namespace {

// A cast across the classes of a shape (from its undo side to its object
// side, and back), once for each of the thousands of shapes a large
// selection records: answered per class (see CastByType.h).
template <class To, class From>
To* CastAcross(From* from) {
    return pf::ThreadOwned<CastByType<To, From>>::Get()(from);
}

// The snapshot item's pointer field holds the shape as the VObject it also
// is; the 32-bit value stays 0, as a pointer never fits there.
VObject* ObjectOf(UndoShape* shape) {
    return CastAcross<VObject>(shape);
}

// The numbers of recordings: unique across managers, never 0 (no shape's
// mark before any recording).
uint64_t NewRecording() {
    static uint64_t last = 0;
    return ++last;
}

UndoShape* ShapeOf(SeqItem* item) {
    auto* longItem = dynamic_cast<LongItem*>(item);
    if (longItem == nullptr || longItem->GetType() != SeqItem::kLong) return nullptr;
    return CastAcross<UndoShape>(longItem->GetObject());
}

// Takes out of the sequence every item that points at the object; answers
// how many went.
int32_t RemoveItemsOf(StorageSeq* seq, const VObject* object) {
    if (seq == nullptr || object == nullptr) return 0;
    int32_t removed = 0;
    for (int32_t i = seq->GetCount() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<LongItem*>(seq->ItemAt(i));
        if (item != nullptr && item->GetType() == SeqItem::kLong && item->GetObject() == object) {
            item->SetObject(nullptr);
            seq->RemoveItemAt(i);
            ++removed;
        }
    }
    return removed;
}

}  // namespace

UndoMgr::UndoMgr(UndoViews* views, UndoProcess* process)
    : m_history(std::make_unique<StorageSeq>()), m_views(views), m_process(process) {}

UndoMgr::~UndoMgr() {
    DiscardHistory();
    m_pending.reset();
    m_history.reset();
}

int32_t UndoMgr::Free() {
    delete this;
    return 1;
}

StorageSeq* UndoMgr::Entry() const {
    if (m_history == nullptr || m_history->GetCount() == 0) return nullptr;
    auto* item = dynamic_cast<LongItem*>(m_history->ItemAt(0));
    return item != nullptr ? item->GetSequence() : nullptr;
}

int32_t UndoMgr::GetOperation() const {
    if (Entry() == nullptr) return 0;
    return m_history->ItemAt(0)->GetTag();
}

std::vector<UndoShape*> UndoMgr::GetRecordedShapes() const {
    std::vector<UndoShape*> shapes;
    StorageSeq* entry = Entry();
    if (entry == nullptr) return shapes;
    VOrdCollect items;
    entry->GetAllItems(items, undo::kSnapshotTag);
    for (int32_t i = 0; i < items.GetCount(); ++i) {
        if (UndoShape* shape = ShapeOf(static_cast<SeqItem*>(items.At(i)))) shapes.push_back(shape);
    }
    return shapes;
}

// ------------------------------------------------------------ recording

void UndoMgr::Begin(int32_t operation) {
    if (m_pending != nullptr) return;
    m_pending.reset(m_history->NewSequence());
    ClearPendingShapes();
    m_pendingOperation = operation;
}

void UndoMgr::Reserve(size_t) {
    // The shapes keep their marks themselves: nothing grows with them.
}

bool UndoMgr::OwnsMarks(UndoShape* shape) {
    UndoShape::UndoMarks& marks = shape->GetUndoMarks();
    if (marks.manager == nullptr) marks.manager = this;
    return marks.manager == this;
}

void UndoMgr::ClearPendingShapes() {
    m_pendingShapes.clear();
    m_pendingRecording = NewRecording();
}

void UndoMgr::ClearEntryShapes() {
    m_entryShapes.clear();
    m_entryRecording = NewRecording();
}

void UndoMgr::AddShape(UndoShape* shape) {
    VObject* object = ObjectOf(shape);
    if (object == nullptr || m_pending == nullptr) return;
    // A shape recorded twice in one operation is kept once: its undo steps
    // swap, so a second entry would take the first one back, and an entry
    // that frees its shapes must free each of them once.
    if (OwnsMarks(shape)) {
        UndoShape::UndoMarks& marks = shape->GetUndoMarks();
        if (marks.pending == m_pendingRecording) return;
        // Held by the entry through its pending mark: the entry keeps it.
        if (marks.pending == m_entryRecording) marks.entry = marks.pending;
        marks.pending = m_pendingRecording;
    } else if (!m_pendingShapes.insert(object)) {
        return;
    }
    auto* item = new LongItem(SeqItem::kLong, undo::kSnapshotTag, 0, m_pending->GetContext());
    item->SetObject(object);
    m_pending->AppendItem(item);
}

// 5600, 5605, 5610, 5615, 5620, 5630 and 5648 add the shape only while that
// operation is the pending one (the caller brackets it). 5635, 5640, 5645,
// 5646 and 5647 are an operation of their own; inside another pending
// operation the shape goes into that one, which stays pending. Other codes
// are ignored.
void UndoMgr::Record(int32_t operation, UndoShape* shape) {
    if (shape == nullptr) return;
    switch (undo::KindOf(operation)) {
        case undo::Kind::kBracketed:
            if (m_pending != nullptr && m_pendingOperation == operation) AddShape(shape);
            break;
        case undo::Kind::kWhole: {
            const bool began = m_pending == nullptr;
            Begin(operation);
            AddShape(shape);
            if (began) End(operation);
            break;
        }
        default:
            break;
    }
}

void UndoMgr::End(int32_t operation) {
    if (m_pending == nullptr) return;
    std::unique_ptr<StorageSeq> snapshot = std::move(m_pending);
    const uint64_t recording = m_pendingRecording;
    FlatSet<const VObject*> shapes = std::move(m_pendingShapes);
    ClearPendingShapes();
    m_pendingOperation = 0;
    if (snapshot->GetCount() > 0)
        Commit(std::move(snapshot), operation, recording, std::move(shapes));
}

void UndoMgr::Commit(std::unique_ptr<StorageSeq> snapshot, int32_t operation, uint64_t recording,
                     FlatSet<const VObject*> shapes) {
    DiscardHistory();
    m_history->PutSeq(snapshot.release(), operation);
    // The shapes marked as the pending operation's are the entry's now.
    m_entryRecording = recording != 0 ? recording : NewRecording();
    m_entryShapes = std::move(shapes);
    m_canUndo = 1;
    m_undone = 0;
}

void UndoMgr::RecordMarker(int32_t operation, int32_t marker) {
    const bool began = m_pending == nullptr;
    Begin(operation);
    m_pending->PutLong(marker, undo::kSnapshotTag);
    if (began) End(operation);
}

void UndoMgr::RecordDataEdit(int32_t operation) {
    // Only inside the operation the data view began: a data edit outside a
    // command does not replace the entry of another page.
    if (undo::KindOf(operation) != undo::Kind::kDataEdit || m_pending == nullptr) return;
    m_pending->PutLong(undo::kDataMarker, undo::kSnapshotTag);
    End(operation);
}

void UndoMgr::RecordFormsEdit(int32_t operation) {
    if (undo::KindOf(operation) != undo::Kind::kFormsEdit) return;
    if (m_views != nullptr) m_views->EmptyFormsUndo();
    RecordMarker(operation, undo::kFormsOrSettingsMarker);
}

void UndoMgr::BeginSettingsUndo(int32_t operation) {
    // The settings view takes its snapshot just before this call, so the
    // snapshot is left as it is: emptying it would leave Undo nothing to
    // restore.
    if (undo::KindOf(operation) != undo::Kind::kSettingsPaste) return;
    DiscardHistory();
    std::unique_ptr<StorageSeq> snapshot(m_history->NewSequence());
    snapshot->PutLong(undo::kFormsOrSettingsMarker, undo::kSnapshotTag);
    Commit(std::move(snapshot), operation);
}

// ------------------------------------------------------------ dropping

void UndoMgr::DiscardHistory() {
    StorageSeq* entry = Entry();
    if (entry != nullptr) {
        const int32_t operation = GetOperation();
        const bool undone = m_undone != 0;
        // What is out of the map while the entry stands as it is now: only
        // the entry keeps those shapes and their model objects alive.
        std::vector<UndoShape*> outOfMap;
        FlatSet<const UndoShape*> listed;
        auto addOnce = [&](UndoShape* shape) {
            if (shape != nullptr && listed.insert(shape)) outOfMap.push_back(shape);
        };
        const bool shapesOut =
            ((operation == undo::kDelete || operation == undo::kCut) && !undone) ||
            ((operation == undo::kPaste || operation == undo::kCreate) && undone);
        const bool groupsOut =
            (operation == undo::kUngroup && !undone) || (operation == undo::kGroup && undone);
        // The shapes are looked up only when some may go with the entry (a
        // move of thousands leaves every one in the map).
        const std::vector<UndoShape*> shapes =
            shapesOut || groupsOut ? GetRecordedShapes() : std::vector<UndoShape*>();
        if (shapesOut) {
            for (UndoShape* shape : shapes) addOnce(shape);
        }
        // An ungroup took its groups and their title labels out, and so does
        // the undo of a group: they go with the entry as a delete's shapes do.
        auto addGroup = [&](UndoShape* shape) {
            if (UndoGroupShape* group = shape->AsGroupShape()) {
                addOnce(shape);
                addOnce(group->GetTitleLabel());
            }
        };
        if (operation == undo::kUngroup && !undone) {
            for (UndoShape* shape : shapes) addGroup(shape);
        }
        if (operation == undo::kGroup && undone && !shapes.empty()) addGroup(shapes.front());
        if (!outOfMap.empty()) {
            // The items let go of them first, so a shape that tells the
            // manager of its destruction finds nothing left to forget.
            for (int32_t i = 0; i < entry->GetCount(); ++i) {
                if (auto* item = dynamic_cast<LongItem*>(entry->ItemAt(i));
                    item != nullptr && item->GetType() == SeqItem::kLong) {
                    item->SetObject(nullptr);
                }
            }
            ClearEntryShapes();
            for (UndoShape* shape : outOfMap) {
                WfStorableObject* component = shape->GetUndoComponent();
                delete shape;
                delete component;
            }
        }
        const bool dataStands = operation == undo::kDataDelete || operation == undo::kDataCut ||
                                operation == undo::kDataRemove;
        if (m_views != nullptr &&
            ((dataStands && !undone) || (operation == undo::kDataPaste && undone))) {
            m_views->DiscardDataUndo(operation);
        }
        m_history->RemoveItemAt(0);
    }
    ClearEntryShapes();
    m_undone = 0;
}

void UndoMgr::Reset() {
    DiscardHistory();
    m_canUndo = 0;
    m_pendingOperation = 0;
    m_pending.reset();
    ClearPendingShapes();
}

void UndoMgr::ResetFormsUndo() {
    if (m_views != nullptr) m_views->EmptyFormsUndo();
    Reset();
}

void UndoMgr::ResetSettingsUndo() {
    if (m_views != nullptr) m_views->EmptySettingsUndo();
    Reset();
}

void UndoMgr::ForgetShape(UndoShape* shape) {
    VObject* object = ObjectOf(shape);
    if (object == nullptr) return;
    // Only an operation that recorded the shape has items to look through:
    // the shapes a large map frees one by one mostly were never recorded.
    bool inEntry = false;
    UndoShape::UndoMarks& marks = shape->GetUndoMarks();
    // A shape no manager keeps marks for was never recorded.
    if (marks.manager == nullptr) return;
    if (marks.manager == this) {
        if (marks.pending == m_pendingRecording) {
            marks.pending = 0;
            if (m_pending != nullptr) RemoveItemsOf(m_pending.get(), object);
        }
        inEntry = marks.pending == m_entryRecording || marks.entry == m_entryRecording;
        if (marks.pending == m_entryRecording) marks.pending = 0;
        if (marks.entry == m_entryRecording) marks.entry = 0;
    } else {
        if (m_pendingShapes.erase(object) > 0) RemoveItemsOf(m_pending.get(), object);
        inEntry = m_entryShapes.erase(object) > 0;
    }
    if (!inEntry) return;
    StorageSeq* entry = Entry();
    if (RemoveItemsOf(entry, object) > 0 && entry->GetCount() == 0) {
        // Nothing is left for Undo to act on and nothing to free with it.
        m_history->RemoveItemAt(0);
        ClearEntryShapes();
        m_undone = 0;
    }
}

// ------------------------------------------------------------ undo

int32_t UndoMgr::ToggleUndone() {
    const int32_t operation = GetOperation();
    m_undone = m_undone != 0 ? 0 : 1;
    return operation;
}

int32_t UndoMgr::ToggleSettingsUndo() {
    return ToggleUndone();
}

int32_t UndoMgr::GetUndoText(VString& text) const {
    const int32_t operation = GetOperation();
    if (operation == 0) {
        text.LoadString(undo::kNothingText);
        return 0;
    }
    text.LoadString(m_undone != 0 ? undo::kRedoText : undo::TextIdOf(operation));
    return 1;
}

UndoMapView* UndoMgr::ViewOf(UndoShape* shape) const {
    UndoMapView* view = shape->GetUndoView();
    if (view == nullptr && m_views != nullptr) view = m_views->GetUndoMapView();
    return view;
}

void UndoMgr::PutBack(UndoShape* shape) {
    if (shape == nullptr) return;
    if (m_process != nullptr) m_process->TakeBackComponent(shape->GetUndoComponent());
    shape->SetUndoView(ViewOf(shape));
    shape->InvalidateSize();
    shape->Invalidate(false, false);
}

void UndoMgr::TakeOut(UndoShape* shape) {
    if (shape == nullptr) return;
    VRectangle bounds;
    shape->GetBounds(&bounds, true);
    UndoMapView* view = ViewOf(shape);
    if (view != nullptr) view->RemoveShape(shape, true);
    if (m_process != nullptr) m_process->TakeOutComponent(shape->GetUndoComponent());
    if (view != nullptr) view->InvalidateArea(bounds, false, true);
}

void UndoMgr::PutBackGroup(UndoShape* group) {
    UndoGroupShape* asGroup = group->AsGroupShape();
    if (asGroup == nullptr) return;
    PutBack(group);
    PutBack(asGroup->GetTitleLabel());
    asGroup->StoreMembers();
}

void UndoMgr::TakeOutGroup(UndoShape* group) {
    UndoGroupShape* asGroup = group->AsGroupShape();
    if (asGroup == nullptr) return;
    asGroup->ReleaseMembers();
    TakeOut(group);
    TakeOut(asGroup->GetTitleLabel());
}

int32_t UndoMgr::Undo() {
    if (Entry() == nullptr) {
        m_undone = m_undone != 0 ? 0 : 1;
        return 1;
    }
    const int32_t operation = GetOperation();
    const bool redo = m_undone != 0;
    UndoMapView* mapView = m_views != nullptr ? m_views->GetUndoMapView() : nullptr;
    if (operation != undo::kMove && mapView != nullptr) mapView->InvalidateShapeSizes(true);
    const std::vector<UndoShape*> shapes = GetRecordedShapes();
    UndoShape* first = shapes.empty() ? nullptr : shapes.front();

    // Nodes go back before the links that join them, and links leave first.
    auto putBackAll = [&] {
        for (UndoShape* shape : shapes)
            if (!shape->IsLinkShape()) PutBack(shape);
        for (UndoShape* shape : shapes)
            if (shape->IsLinkShape()) PutBack(shape);
    };
    // Last recorded first: what a paste added lies at the end of the view's
    // and the process's lists in the order it was recorded, and each goes
    // from the end, without shifting what follows.
    auto takeOutAll = [&](bool lastFirst) {
        if (m_process != nullptr) m_process->BeginRemovals();
        for (bool links : {true, false}) {
            for (size_t i = 0; i < shapes.size(); ++i) {
                UndoShape* shape = shapes[lastFirst ? shapes.size() - 1 - i : i];
                if (shape->IsLinkShape() == links) TakeOut(shape);
            }
        }
        if (m_process != nullptr) m_process->EndRemovals();
    };

    switch (operation) {
        case undo::kDelete:
        case undo::kCut:
            // A delete recorded its shapes from the end of the lists.
            redo ? takeOutAll(false) : putBackAll();
            break;
        case undo::kPaste:
            if (redo) {
                putBackAll();
                if (m_process != nullptr)
                    for (UndoShape* shape : shapes)
                        m_process->PutBackPastedAdditions(shape->GetUndoComponent());
            } else {
                if (m_process != nullptr)
                    for (UndoShape* shape : shapes)
                        m_process->TakeOutPastedAdditions(shape->GetUndoComponent());
                takeOutAll(true);
            }
            break;
        case undo::kCreate:
            redo ? putBackAll() : takeOutAll(true);
            break;
        case undo::kMove:
            for (UndoShape* shape : shapes) shape->UndoMove();
            break;
        case undo::kFontChange:
            for (UndoShape* shape : shapes) shape->UndoFontChange();
            break;
        case undo::kResize:
        case undo::kLinkResize:
            if (first != nullptr) first->UndoResize();
            break;
        case undo::kRelink:
            if (first != nullptr) first->UndoRelink();
            break;
        case undo::kLinkStyle:
            if (first != nullptr && first->IsLinkShape()) first->RestoreLineStyle();
            break;
        case undo::kGroup:
            if (first != nullptr) redo ? PutBackGroup(first) : TakeOutGroup(first);
            break;
        case undo::kUngroup:
            for (UndoShape* shape : shapes) redo ? TakeOutGroup(shape) : PutBackGroup(shape);
            break;
        default:
            break;
    }
    if (operation >= undo::kMove && operation <= undo::kUngroup && mapView != nullptr) {
        mapView->UpdateWindow();
    }
    switch (operation) {
        case undo::kDelete:
        case undo::kCut:
        case undo::kPaste:
        case undo::kCreate:
        case undo::kMove:
        case undo::kRelink:
            if (m_process != nullptr) m_process->SetNeedsCheck(1);
            break;
        default:
            break;
    }
    m_undone = redo ? 0 : 1;
    return 1;
}
