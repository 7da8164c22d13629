#pragma once
// What the shapes ask of the floors above them: the map view that shows a
// shape, the document's shape registry, the links attached to a node, and
// the property sheets of the texts. The map view and its registry implement
// these; the document hands them to its shapes through the view.
//
// Rectangles are in map units throughout; the view converts to pixels.
#include <cstdint>
#include <vector>

#include "foundation/UndoMgr.h"
#include "foundation/VString.h"

class MapAnchor;
class MapFont;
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
class WfLabel;

// For the node shapes: their sheets, the drawing-object cache and the
// prepared popups.
class GdiResourceCache;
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

    // Node shapes: the application's shared cache of drawing objects, where
    // the component icons keep their composed bitmaps; null draws without
    // one.
    virtual GdiResourceCache* GetResourceCache() { return nullptr; }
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
};
