#pragma once
// What the shapes ask of the floors above them: the map view that shows a
// shape, the document's shape registry, the links attached to a node, and
// the property sheets of the texts. The map view and its registry implement
// these; the document hands them to its shapes through the view.
//
// Rectangles are in map units throughout; the view converts to pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/UndoMgr.h"
#include "foundation/VString.h"

class GdiResourceCache;
class GroupWindowHost;
class MapAnchor;
class MapFont;
class MapGroup;
class MapLoop;
class MapFreeText;
class MapLabel;
class MapLink;
class MapPort;
class MapShape;
class ShapeRegistry;
class ShapeSheets;
class UndoMgr;
class VBrush;
class VRectangle;
class WfComponent;
class WfFreeText;
class WfGroup;
class WorkflowSheet;
class WfLabel;
class WfFSM;
class WfWorkflow;

namespace pf {
class Cursor;
}

// For the node shapes: their sheets, the drawing-object cache and the
// prepared popups.
class MapIcon;
class MapRendezvous;
class WfConditional;
namespace pf {
struct MenuItem;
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

    // For a group collapsing or expanding, whose members' links now end at
    // its frame or at the members again. Both change only what the map
    // shows: no undo is recorded and the process is not marked modified.
    // The route made afresh in the link's current line style, then reset to
    // the default.
    virtual void RerouteQuietly(MapPort* /*port*/) {}
    // The end label of that end placed anew and redrawn.
    virtual void PlaceEndLabel(MapPort* /*port*/, bool /*originEnd*/) {}
    // The route reset to the default after the link's ends moved.
    virtual void ResetRoute() {}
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
    // Node menus: the popup as the shape prepared it (its commands checked
    // and inserted), shown in place of the loaded one; null for the loaded
    // popup. Valid during TrackMenu only.
    const pf::MenuItem* popup = nullptr;

    // The group menu (123 "GROUP").
    bool canExpand = false;          // "&Expand"
    bool canCollapse = false;        // "C&ollapse"
    bool canExpandToWindow = false;  // "Expand To &Window"
    bool canShowGeneral = false;     // "&General..."
    int32_t titleState = -1;         // "S&how Title": -1 grayed, 0 unchecked, 1 checked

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
    // A shape for the model is to be added soon: the view may start reading
    // what adding it reads, so that the wait for memory overlaps the making
    // of the shape. Changes nothing.
    virtual void ExpectShapeFor(const WfComponent* /*model*/) {}
    // Takes the shape out of the view, and out of the registry when asked.
    virtual void RemoveMapShape(MapShape* shape, bool fromRegistry) = 0;
    // The selected and visible shapes; non-zero when there are any.
    virtual int32_t GetSelection(std::vector<MapShape*>& shapes) = 0;
    // How many shapes GetSelection would give, counted no further than
    // `upTo`: a shape that asks whether it is selected alone does not have
    // the whole selection of a large map built for it.
    virtual size_t CountSelection(size_t upTo) {
        std::vector<MapShape*> shapes;
        GetSelection(shapes);
        return std::min(shapes.size(), upTo);
    }
    // A shape of the view has just been selected (or keeps its selection
    // through a change it undoes). The map view keeps a short list of the
    // shapes it was told of, so that asking for the selection does not walk
    // every shape of a large map.
    virtual void NoteSelected(MapShape* shape) { (void)shape; }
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

    // What the group shape asks of its view. Every shape the view shows, in
    // drawing order.
    virtual void GetShapes(std::vector<MapShape*>& shapes) { shapes.clear(); }
    // The shape the pointer tool last pressed, or null.
    virtual MapShape* GetLastPressedShape() { return nullptr; }
    // The shell's windows of groups; null where a view has none (a printout,
    // a picture).
    virtual GroupWindowHost* GetGroupWindowHost() { return nullptr; }
    // The application's shared cache of drawing objects, where the
    // component icons and groups keep their composed bitmaps; null makes
    // each shape keep its own.
    virtual GdiResourceCache* GetResourceCache() { return nullptr; }

    // ---- for the editing of a link's handles: the shape under a point (as
    // the view's hit test: the first selected one, else the first), the
    // tools' cursors by resource id (null when none is loaded), the cursor
    // shown while dragging, and the current tool's own cursor again.
    virtual MapShape* FindShapeUnder(int32_t /*x*/, int32_t /*y*/, int32_t /*part*/,
                                     const MapShape* /*skip*/, bool /*anchorsOnly*/) {
        return nullptr;
    }
    virtual const pf::Cursor* GetCursorResource(int32_t /*id*/) { return nullptr; }
    virtual void SetDragCursor(const pf::Cursor* /*cursor*/) {}
    virtual void ApplyToolCursor() {}
};

// The window a group is shown in on its own: a frame of the shell (a child
// of the main frame with icon 291) holding a map view of the document. The
// shell implements it and the map view hands it to the shapes.
class GroupWindowHost {
public:
    virtual ~GroupWindowHost() = default;
    // Makes the window for the group; its map view calls
    // MapGroup::AttachToGroupView when it is initialised. False when no
    // window could be made.
    virtual bool OpenGroupWindow(ShapeView* parentView, MapGroup* group) = 0;
    // Brings the window of that map view to the front.
    virtual void ActivateGroupWindow(ShapeView* windowView) = 0;
    // Closes the window of that map view; the view calls
    // MapGroup::DetachFromGroupView as it goes.
    virtual void CloseGroupWindow(ShapeView* windowView) = 0;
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

    // Node shapes' sheets. Each page writes itself back on OK, as the pages
    // do; the shapes do what follows the sheet.
    // "Conditional Link Definition" (string 4081): "General" and
    // "Description", opening on the page of that index. Answers whether the
    // sheet was confirmed.
    virtual bool RunConditionalSheet(ShapeView* view, WfConditional* model, int32_t startPage) {
        (void)view, (void)model, (void)startPage;
        return false;
    }
    // "Rendezvous Properties" (string 228) for the rendezvous of the list:
    // "General" with the trigger, starting from the shape's, and "Flow" (the
    // return to parent, written back by the page) only for a list of one.
    // Answers whether the sheet was confirmed; trigger 0 any, 1 all.
    virtual bool RunRendezvousSheet(ShapeView* view, MapRendezvous* shape,
                                    const std::vector<MapRendezvous*>& list, int32_t& trigger) {
        (void)view, (void)shape, (void)list, (void)trigger;
        return false;
    }
    // "%s Properties" (string 322) of a component described by a file: the
    // caption as formatted, the pages "General", "Styles" and "Flow" opening
    // on the page of that index. Answers whether it was confirmed.
    virtual bool RunComponentSheet(ShapeView* view, MapIcon* shape, const VString& caption,
                                   int32_t startPage) {
        (void)view, (void)shape, (void)caption, (void)startPage;
        return false;
    }

    // "Group Properties" (string 264) over the main window: the "General"
    // page ("GroupGeneralPP") for the group when withGeneral is set, and the
    // "Styles" page ("GroupStylesPP") for the styled groups, opening on the
    // page of that index. The pages write to the models on OK; answers
    // whether the sheet was confirmed.
    virtual bool RunGroupSheet(ShapeView* /*view*/, MapGroup* /*group*/, bool /*withGeneral*/,
                               const std::vector<MapGroup*>& /*styled*/, int32_t /*startPage*/) {
        return false;
    }

    // ---- the workflow loop's sheet and the protocol changes dialog
    // "Workflow Definition" (string 178) with its pages made for the loop,
    // the "Flow" page only when asked; null when there is no such sheet.
    virtual std::unique_ptr<WorkflowSheet> MakeWorkflowSheet(ShapeView* view, WfWorkflow* workflow,
                                                             MapLoop* loop, int32_t startPage,
                                                             bool withFlowPage) {
        return nullptr;
    }
    // The protocol changes dialog over the main window: true for OK.
    virtual bool RunProtocolChanges(ShapeView* view, MapLoop* loop, int32_t type, uint8_t protocol,
                                    int32_t translated, int32_t removed) {
        return false;
    }

    // ---- the link's sheet ("Link Properties", "Origin Link Properties" or
    // "Target Link Properties" by the kinds of its ends): start page 0 opens
    // the page the shape remembers, n > 0 the page n - 1. The pages write
    // themselves back on OK. Answers the sheet's result (0 when not shown).
    virtual int RunLinkSheet(ShapeView* /*view*/, MapLink* /*shape*/, int32_t /*startPage*/) {
        return 0;
    }
};

// One link of a chain of sheets: it runs the sheets it overrides and hands
// every other to the next link (none: that sheet is not offered). The
// program's sheets are such a chain, one link per floor of pages.
class ChainedSheets : public ShapeSheets {
public:
    explicit ChainedSheets(ShapeSheets* next) : m_next(next) {}

    void RunTextSheet(ShapeView* view, WfFreeText* model, MapFreeText* shape, int32_t startPage,
                      TextSheetAnswer& answer) override {
        if (m_next != nullptr)
            m_next->RunTextSheet(view, model, shape, startPage, answer);
        else
            answer.confirmed = false;
    }
    bool RunLabelSheet(ShapeView* view, WfLabel* model, MapLabel* shape,
                       TextStyles& styles) override {
        return m_next != nullptr && m_next->RunLabelSheet(view, model, shape, styles);
    }
    bool RunConditionalSheet(ShapeView* view, WfConditional* model, int32_t startPage) override {
        return m_next != nullptr && m_next->RunConditionalSheet(view, model, startPage);
    }
    bool RunRendezvousSheet(ShapeView* view, MapRendezvous* shape,
                            const std::vector<MapRendezvous*>& list, int32_t& trigger) override {
        return m_next != nullptr && m_next->RunRendezvousSheet(view, shape, list, trigger);
    }
    bool RunComponentSheet(ShapeView* view, MapIcon* shape, const VString& caption,
                           int32_t startPage) override {
        return m_next != nullptr && m_next->RunComponentSheet(view, shape, caption, startPage);
    }
    bool RunGroupSheet(ShapeView* view, MapGroup* group, bool withGeneral,
                       const std::vector<MapGroup*>& styled, int32_t startPage) override {
        return m_next != nullptr &&
               m_next->RunGroupSheet(view, group, withGeneral, styled, startPage);
    }
    std::unique_ptr<WorkflowSheet> MakeWorkflowSheet(ShapeView* view, WfWorkflow* workflow,
                                                     MapLoop* loop, int32_t startPage,
                                                     bool withFlowPage) override {
        if (m_next == nullptr) return nullptr;
        return m_next->MakeWorkflowSheet(view, workflow, loop, startPage, withFlowPage);
    }
    bool RunProtocolChanges(ShapeView* view, MapLoop* loop, int32_t type, uint8_t protocol,
                            int32_t translated, int32_t removed) override {
        return m_next != nullptr &&
               m_next->RunProtocolChanges(view, loop, type, protocol, translated, removed);
    }
    int RunLinkSheet(ShapeView* view, MapLink* shape, int32_t startPage) override {
        return m_next != nullptr ? m_next->RunLinkSheet(view, shape, startPage) : 0;
    }

protected:
    ShapeSheets* Next() const { return m_next; }

private:
    ShapeSheets* m_next;  // not owned; may be null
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
