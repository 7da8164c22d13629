#pragma once
// The document's undo manager: one level of undo for the four pages of a
// document (map, application data, form fields, protocol settings). It keeps
// the last undoable operation as an item-stream snapshot under its operation
// code (foundation/UndoOperations.h), which is also the string id of the Undo menu
// text; a second Undo redoes. The map's undo is carried out here, through the
// interfaces below, which the map shapes, the map view, the tabbed view and
// the process implement; the other pages undo from data they keep
// themselves and use the manager for the code, the undone flag and the text.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/FlatHash.h"
#include "foundation/StorageSeq.h"
#include "foundation/UndoOperations.h"
#include "foundation/VObject.h"

class UndoGroupShape;
class UndoMapView;
class VRectangle;
class VString;
class WfStorableObject;

// What an undo entry asks of a map shape. The shape is also a VObject: the
// snapshot keeps it in the pointer field of its item.
class UndoShape {
public:
    virtual ~UndoShape() = default;

    // A shape of the class MapLink.
    virtual bool IsLinkShape() const = 0;
    // The group shape, or null for every other shape.
    virtual UndoGroupShape* AsGroupShape() { return nullptr; }
    // The shape's model object (not owned by the shape).
    virtual WfStorableObject* GetUndoComponent() const = 0;
    // The map view that shows the shape, or null.
    virtual UndoMapView* GetUndoView() const = 0;
    // Puts the shape into the view (and the document's shape registry).
    virtual void SetUndoView(UndoMapView* view) = 0;
    virtual void InvalidateSize() = 0;
    virtual void Invalidate(bool updateNow, bool erase) = 0;
    virtual int32_t GetBounds(VRectangle* bounds, bool updateGroup) = 0;
    // Each call swaps with the state saved before the change.
    virtual void UndoMove() = 0;
    virtual void UndoFontChange() = 0;
    virtual void UndoResize() = 0;
    virtual void UndoRelink() = 0;
    // Links only: the saved line style back, the link routed again.
    virtual void RestoreLineStyle() = 0;

    // Which recordings of an undo manager hold the shape (the manager's
    // own: the shape only keeps them for it). Recordings are numbered
    // uniquely across managers, so a number never matches one of another.
    struct UndoMarks {
        const void* manager = nullptr;  // the manager keeping the marks
        uint64_t pending = 0;           // the last pending operation that recorded it
        uint64_t entry = 0;             // an entry holding it that pending moved off
    };
    UndoMarks& GetUndoMarks() { return m_undoMarks; }

private:
    UndoMarks m_undoMarks;
};

// What the undo of a group and of an ungroup asks of the group shape.
class UndoGroupShape {
public:
    virtual ~UndoGroupShape() = default;
    virtual void ReleaseMembers() = 0;
    virtual void StoreMembers() = 0;
    // The group's title label, or null.
    virtual UndoShape* GetTitleLabel() const = 0;
};

// What the map's undo asks of the map view.
class UndoMapView {
public:
    virtual ~UndoMapView() = default;
    // Marks the size cache of every shape (only of the loops) invalid.
    virtual int32_t InvalidateShapeSizes(bool loopsOnly) = 0;
    virtual int32_t RemoveShape(UndoShape* shape, bool fromRegistry) = 0;
    // A rectangle in map units.
    virtual void InvalidateArea(const VRectangle& area, bool updateNow, bool erase) = 0;
    // Repaints what is invalid at once.
    virtual void UpdateWindow() = 0;
};

// What the manager reaches through the document's tabbed view.
class UndoViews {
public:
    virtual ~UndoViews() = default;
    // The document's map view, or null.
    virtual UndoMapView* GetUndoMapView() = 0;
    // The data view frees the rows it holds for the undo of the operation.
    virtual void DiscardDataUndo(int32_t operation) = 0;
    // The forms view's undo copies are deleted.
    virtual void EmptyFormsUndo() = 0;
    // The entries of the settings view's undo snapshot are deleted.
    virtual void EmptySettingsUndo() = 0;
};

// What the map's undo asks of the document's process.
class UndoProcess {
public:
    virtual ~UndoProcess() = default;
    // Takes back a component taken out before, as it is.
    virtual void TakeBackComponent(WfStorableObject* component) = 0;
    // Takes the component out without deleting it.
    virtual void TakeOutComponent(WfStorableObject* component) = 0;
    // Non-zero: a new consistency check is due.
    virtual void SetNeedsCheck(int32_t needsCheck) = 0;
    // The undo of a paste takes back what the paste added to the process
    // beside the component (the roles its workflow brought), before the
    // component goes; the redo adds it again once the component is back.
    virtual void TakeOutPastedAdditions(WfStorableObject*) {}
    virtual void PutBackPastedAdditions(WfStorableObject*) {}
    // Around the components a whole entry takes out: the process may take
    // them out of its list at once, at the end.
    virtual void BeginRemovals() {}
    virtual void EndRemovals() {}
};

class UndoMgr : public VObject {
    QUARVIN_DECLARE_CLASS(UndoMgr)

public:
    // Neither is owned; either may be null (nothing of it is then asked).
    UndoMgr(UndoViews* views, UndoProcess* process);
    ~UndoMgr() override;
    UndoMgr(const UndoMgr&) = delete;
    UndoMgr& operator=(const UndoMgr&) = delete;

    int32_t Free() override;

    // Starts recording; ignored while an operation is pending, so that an
    // operation inside another one records into the outer one.
    void Begin(int32_t operation);
    // Room for about this many shapes in the pending operation: a large
    // selection recorded shape by shape does not grow it step by step.
    void Reserve(size_t shapes);
    // Adds the shape to the snapshot (see the .cpp for the codes).
    void Record(int32_t operation, UndoShape* shape);
    // Commits the pending operation under the given code when it recorded
    // something.
    void End(int32_t operation);

    // The data view's edits: a marker ending the pending operation.
    void RecordDataEdit(int32_t operation);
    // The forms view's edits: its undo copies deleted, then a marker entry.
    void RecordFormsEdit(int32_t operation);
    // The settings view's pastes: any history dropped, then a marker entry;
    // the view's snapshot, taken just before, stays.
    void BeginSettingsUndo(int32_t operation);

    // Undo or redo of the map entry; answers 1.
    int32_t Undo();
    // For the pages that undo themselves: the entry's code (0 without one),
    // and the undone flag flips.
    int32_t ToggleUndone();
    int32_t ToggleSettingsUndo();
    // The Undo menu text: 1 and the entry's text (or the redo text after an
    // undo), or 0 and the nothing-to-undo text.
    int32_t GetUndoText(VString& text) const;

    // Drops the entry, freeing what it alone keeps alive.
    void DiscardHistory();
    void Reset();
    void ResetFormsUndo();
    void ResetSettingsUndo();
    void NoOp() {}

    // A shape that is being destroyed: no item of the entry or of the
    // pending operation keeps pointing at it. An entry left empty is dropped.
    void ForgetShape(UndoShape* shape);

    // The entry's operation code, 0 without one.
    int32_t GetOperation() const;
    bool HasHistory() const { return GetOperation() != 0; }
    int32_t CanUndo() const { return m_canUndo; }
    int32_t IsUndone() const { return m_undone; }
    int32_t GetPendingOperation() const { return m_pendingOperation; }
    // The entry's snapshot, or null.
    const StorageSeq* GetSnapshot() const { return Entry(); }
    // The shapes of the entry's snapshot, in recording order.
    std::vector<UndoShape*> GetRecordedShapes() const;

private:
    StorageSeq* Entry() const;
    // The snapshot becomes the entry; shapes: the shapes its items point at.
    // recording: the number the shapes were recorded under (0: none).
    void Commit(std::unique_ptr<StorageSeq> snapshot, int32_t operation, uint64_t recording = 0,
                FlatSet<const VObject*> shapes = {});
    void RecordMarker(int32_t operation, int32_t marker);
    void AddShape(UndoShape* shape);
    UndoMapView* ViewOf(UndoShape* shape) const;
    void PutBack(UndoShape* shape);
    void TakeOut(UndoShape* shape);
    void PutBackGroup(UndoShape* group);
    void TakeOutGroup(UndoShape* group);

    std::unique_ptr<StorageSeq> m_history;
    std::unique_ptr<StorageSeq> m_pending;
    // The shapes the pending operation and the entry point at: a large
    // selection recorded shape by shape, or forgotten shape by shape as its
    // shapes are freed, never searches the items. Each shape keeps the
    // numbers of the recordings that hold it (UndoShape::UndoMarks), so
    // that no table as large as the selection is read for each; the sets
    // hold the shapes whose marks another manager keeps.
    // Before the first recording: a number no mark ever holds.
    uint64_t m_pendingRecording = ~uint64_t(0);
    uint64_t m_entryRecording = ~uint64_t(0);
    FlatSet<const VObject*> m_pendingShapes;
    FlatSet<const VObject*> m_entryShapes;
    // Whether the marks of the shape are this manager's (they become so
    // when no manager has them yet).
    bool OwnsMarks(UndoShape* shape);
    // The pending operation's shapes and the entry's become none.
    void ClearPendingShapes();
    void ClearEntryShapes();
    int32_t m_canUndo = 0;
    int32_t m_undone = 0;
    UndoViews* m_views = nullptr;
    UndoProcess* m_process = nullptr;
    int32_t m_pendingOperation = 0;
};
