#pragma once
// What the shapes ask of the floors above them: the map view that shows a
// shape, the document's shape registry, the links attached to a node, and
// the property sheets of the texts. The map view and its registry implement
// these; the document hands them to its shapes through the view.
//
// Rectangles are in map units throughout; the view converts to pixels.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/UndoMgr.h"
#include "foundation/VString.h"

class GdiResourceCache;
class MapAnchor;
class MapFont;
class MapLoop;
class MapFreeText;
class MapLabel;
class MapPort;
class MapShape;
class ShapeRegistry;
class ShapeSheets;
class UndoMgr;
class VBrush;
class VRectangle;
class WfComponent;
class WfFreeText;
class WorkflowSheet;
class WfLabel;
class WfFSM;
class WfWorkflow;

namespace pf {
class Cursor;
}

// One end of a link shape attached to a node: the steps in which the end
// follows a node being dragged, and the route taken back on undo.
class AttachedLink {
public:
    virtual ~AttachedLink() = default;
    virtual MapShape* GetLinkShape() = 0;
    // originEnd: the link starts at the node (else it ends there).
    virtual void BeginEndDrag(MapPort* port, bool originEnd) = 0;
    virtual void DragEnd(MapPort* port, int32_t x, int32_t y, bool originEnd) = 0;
    virtual void EndEndDrag(MapPort* port, bool originEnd) = 0;

    // ---- what a workflow loop asks of its links (a link without labels or
    // routes of its own has nothing to do)
    // Texts, places, sizes and invalidation of the link's labels by masks:
    // bit 1 the origin label, bit 2 the target label; null port: the view's.
    virtual void UpdateLabels(MapPort* port, int32_t textMask, int32_t positionMask,
                              int32_t fitMask, int32_t invalidateMask) {}
    // The end at the node moves to the node's connection point of the
    // link's act or state.
    virtual void ReattachEnd(MapPort* port, bool originEnd) {}
    // The route is made anew from the link's own line style.
    virtual void Reroute() {}
};

// The popup menus of the shapes, shown by the view at a point of its client
// area; the view handles their commands.
struct ShapeMenu {
    int32_t menuId = 0;      // 121 "TEXT", 255 "LABEL"
    int32_t x = 0, y = 0;    // client coordinates of the view
    bool canDelete = false;  // "Cu&t" and "&Delete" enabled

    // ---- the items of menus whose states the shape sets (253 "Workflow")
    struct Item {
        int32_t command = 0;
        bool enabled = false;
        bool checked = false;
    };
    std::vector<Item> items{};
};

// The map view of one map level, as its shapes see it. It is also the view
// the undo manager puts shapes back into.
class ShapeView : public UndoMapView {
public:
    // The six default fonts of the view.
    enum FontKind {
        kNamesFont,
        kTextFont,
        kConditionsFont,
        kRolesFont,
        kLinkLabelFont,
        kCycleFont
    };

    // Registers the shape and adds it to the view's shapes (once).
    virtual void AddShape(MapShape* shape) = 0;
    // Takes the shape out of the view, and out of the registry when asked.
    virtual void RemoveMapShape(MapShape* shape, bool fromRegistry) = 0;
    // The selected and visible shapes; non-zero when there are any.
    virtual int32_t GetSelection(std::vector<MapShape*>& shapes) = 0;
    virtual int32_t CanDeleteSelection() = 0;
    // The map's extent from the origin: left, top, width, height (mode 2).
    virtual void GetMapExtent(VRectangle* extent) = 0;
    virtual MapPort* GetPort() = 0;
    virtual VBrush* GetBackgroundBrush() = 0;
    virtual MapFont* GetDefaultFont(FontKind kind) = 0;
    virtual ShapeRegistry* GetRegistry() = 0;
    virtual UndoMgr* GetUndoMgr() = 0;
    // The id of the group whose own window the view is; 0 for a map level.
    virtual uint16_t GetGroupWindowId() = 0;
    // Empties the list and fills it with the links that start (end) at the
    // node.
    virtual void GetLinksFrom(MapAnchor* node, std::vector<AttachedLink*>& links) = 0;
    virtual void GetLinksTo(MapAnchor* node, std::vector<AttachedLink*>& links) = 0;
    virtual void TrackMenu(const ShapeMenu& menu) = 0;
    virtual ShapeSheets* GetSheets() = 0;

    // ---- for the workflow loop
    // The application's shared drawing objects; null when the view has none
    // (the loop then draws its coloured icon fresh each time).
    virtual GdiResourceCache* GetResourceCache() { return nullptr; }
    // The application's five connection-point cursors (144 to 148) by index
    // 0..4; null when none is loaded.
    virtual const pf::Cursor* GetLoopCursor(int32_t index) { return nullptr; }
    // Tells the document's views of a change (hint 2 properties, 6 protocol).
    virtual void UpdateAllViews(int32_t hint) {}
    // Deletes the shape with its labels as the view's delete does, without
    // asking; 0 when the view could not.
    virtual int32_t DeleteShape(MapShape* shape, bool ask) { return 0; }
    // The view's cycle-time display switch (1 on): whether the loops draw
    // their cycle-time texts.
    virtual int32_t GetCycleTimeDisplay() { return 1; }
};

// The document's owner of all shapes, finding the shape of a model object.
class ShapeRegistry {
public:
    virtual ~ShapeRegistry() = default;
    virtual MapShape* Find(const WfComponent* model) = 0;
    virtual MapShape* FindById(uint16_t id) = 0;
    // The shape is being destroyed.
    virtual void Remove(MapShape* shape) = 0;
    // The shape's bounds may have changed: where the registry keeps a
    // spatial index, the shape is looked at again before the next query.
    virtual void BoundsChanged(MapShape* shape) = 0;
    // The document's map view.
    virtual ShapeView* GetMapView() = 0;
};

// What the "Styles" page ("ATStylesDlg") hands back after OK.
struct TextStyles {
    bool changed = false;
    int32_t alignment = 0;
    int32_t border = 0;
    int32_t wordWrap = 0;
    bool hidden = false;
    MapFont* font = nullptr;  // owned by the page; valid until the next sheet
};

// What the "Annotated Text" sheet hands back.
struct TextSheetAnswer {
    bool confirmed = false;
    bool textChanged = false;  // the "General" page ("ATGeneralDlg")
    VString text;
    TextStyles styles;
};

// The property sheets of the texts, with the pages of the property-page
// floor, run modally over the main window.
class ShapeSheets {
public:
    virtual ~ShapeSheets() = default;
    // "Annotated Text" (string 162): "General" and "Styles", opening on the
    // page of that index.
    virtual void RunTextSheet(ShapeView* view, WfFreeText* model, MapFreeText* shape,
                              int32_t startPage, TextSheetAnswer& answer) = 0;
    // "Label Properties" (string 181): the one page "Styles". Answers
    // whether the sheet was confirmed.
    virtual bool RunLabelSheet(ShapeView* view, WfLabel* model, MapLabel* shape,
                               TextStyles& styles) = 0;

    // ---- the workflow loop's sheet and the protocol changes dialog
    // "Workflow Definition" (string 178) with its pages made for the loop,
    // the "Flow" page only when asked; null when there is no such sheet.
    virtual std::unique_ptr<WorkflowSheet> MakeWorkflowSheet(ShapeView* view, WfWorkflow* workflow,
                                                             MapLoop* loop, int32_t startPage,
                                                             bool withFlowPage) {
        return nullptr;
    }
    // The protocol changes dialog over the main window: true for OK.
    virtual bool RunProtocolChanges(ShapeView* view, MapLoop* loop, int32_t type,
                                    uint8_t protocol, int32_t translated, int32_t removed) {
        return false;
    }
};

// The "Workflow Definition" sheet of one loop, made by ShapeSheets.
class WorkflowSheet {
public:
    virtual ~WorkflowSheet() = default;
    // Runs it modally; true when the user left with OK.
    virtual bool Run() = 0;
    // What the "General" page holds after OK: the protocol type (2 offer,
    // 1 request), the protocol byte and its edited state machine (the
    // page's).
    virtual int32_t GetProtocolType() = 0;
    virtual uint8_t GetProtocol() = 0;
    virtual WfFSM* GetStateMachine() = 0;
    // Applies the pages in the order General, Cycle Times, Follow Ups,
    // Styles, Flow.
    virtual void ApplyChanges() = 0;
};
