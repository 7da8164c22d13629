#pragma once
// The map editing view of one map level: the page "Map" of a document's
// tabbed view, or the one page of a group window. It keeps the shapes shown
// at its level (the document's registry owns them), draws them over the
// map's page grid in a fixed order, zooms in twenty steps, scrolls, and
// answers what the shapes, tools and commands ask of it: hit tests, the
// selection, the links at a node and invalidation in map units.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "foundation/FlatHash.h"
#include "foundation/VBrush.h"
#include "foundation/VRegion.h"
#include "mapview/ShapeGrid.h"
#include "platform/ScrollView.h"
#include "shapes/MapFont.h"
#include "shapes/MapPort.h"
#include "shapes/ShapeHost.h"
#include "MODEL/DosMapFileDI.h"
#include "MODEL/GeneralSettings.h"

class GdiResourceCache;
class MapMetafile;
class MapPrinter;
class VOrdCollect;
class MapTool;
class CToolBox;
class MolInterface;
namespace pf {
class Cursor;
class TextsMeasuredAhead;
struct Menu;
struct MenuItem;
}
class MapShape;
class MapShapeRegistry;
class WfBusProcess;
class WfComponent;

// Told when a document's map view is set up and when it goes, so that the
// limit of open maps can be kept. Group windows are not counted.
class MapViewCount {
public:
    virtual ~MapViewCount() = default;
    virtual void MapViewOpened() = 0;
    virtual void MapViewClosed() = 0;
};

// The application's process components, as the component tools and their
// commands ask for them, and the saving of the options (Keep Tools). The
// application implements it.
class ToolComponents {
public:
    virtual ~ToolComponents() = default;
    virtual int32_t GetComponentCount() = 0;
    // Null when the index is out of range.
    virtual MolInterface* GetComponentAt(int32_t index) = 0;
    virtual void SaveOptions() = 0;

    // For the tool box's "Other..." command (40100): the index of the
    // component chosen among all of them in "Select Process Component" over
    // the parent, or -1 when none was chosen.
    virtual int32_t ChooseComponent(pf::Window* parent) {
        (void)parent;
        return -1;
    }
    // The menu the frame shows over a map page (the application's copy of
    // it), which the view gives the component commands; null: the view
    // inserts none.
    virtual pf::Menu* GetMapMenu() { return nullptr; }
    // Writes every setting of the application (the tool box's side after
    // a drop).
    virtual void SaveAllSettings() {}
};

// What the owner of the view hands it before its initial update.
struct MapViewParts {
    WfBusProcess* process = nullptr;
    MapShapeRegistry* registry = nullptr;
    UndoMgr* undo = nullptr;
    // The application's printer; null: the view lays its pages out on a
    // printer of its own.
    MapPrinter* printer = nullptr;
    // The count of document map views; null for a group window.
    MapViewCount* count = nullptr;
    ShapeSheets* sheets = nullptr;
    // The group whose own window the view is; 0 for the document's map.
    uint16_t groupWindowId = 0;
    // The application's shared drawing objects; null: each shape keeps its
    // own.
    GdiResourceCache* resources = nullptr;
    // The font choice of the Font command; null: the command does nothing.
    class MapFontChooser* fontChooser = nullptr;
    // For the tools: the application's components and options; null: no
    // component tools, and Keep Tools is not saved.
    ToolComponents* components = nullptr;
    // Group windows: the shell's windows of groups; null: Expand to Window
    // does nothing.
    GroupWindowHost* groupWindows = nullptr;
    // The tabbed view the page stands in, for the map's own properties;
    // null: Properties with nothing to show does nothing.
    class MapPageHost* pageHost = nullptr;
    // The display options: the sheet, the "Select Option" dialog and the
    // recalculation's status text (MapViewOptions.h); null: the sheet and
    // More Options do nothing.
    class MapOptionsHost* options = nullptr;
};

// What the map page asks of the tabbed view it stands in.
class MapPageHost {
public:
    virtual ~MapPageHost() = default;
    // The business process definition sheet at the page last shown.
    virtual void ShowMapProperties() = 0;
};

// The font choice the Font command runs (the application's font dialog):
// true for OK, with the chosen font in the given one.
class MapFontChooser {
public:
    virtual ~MapFontChooser() = default;
    virtual bool ChooseFont(MapFont& font, int32_t minPoints, int32_t maxPoints) = 0;
};

class MapView : public pf::ScrollView, public ShapeView, public MapPictureSource {
public:
    // Zoom: level 10 shows the map at 100 percent, one step is a tenth.
    static constexpr uint16_t kMinZoom = 1;
    static constexpr uint16_t kMaxZoom = 20;
    static constexpr uint16_t kOriginalZoom = 10;
    static constexpr int kZoomIn = 32797;
    static constexpr int kZoomOut = 32798;
    static constexpr int kOriginalSize = 32799;
    // The map never reaches past this in either direction.
    static constexpr int32_t kMapLimit = 16383;
    static constexpr int32_t kLineStep = 32;
    // How far past its bounds a shape may be hit or draw its marks.
    static constexpr int32_t kGridMargin = 16;
    static constexpr pf::ColorRef kOutsideGrey = 0xC0C0C0;
    static constexpr pf::ColorRef kPageBreakColor = 0x6E6E6E;
    // Update hints the view acts on.
    static constexpr pf::LParam kHintCommitEdits = 16;
    static constexpr pf::LParam kHintPageSettings = 128;
    // The model object handed with the hint is selected and scrolled into
    // view (Go to Object of the error list).
    static constexpr pf::LParam kHintShowObject = 256;

    MapView();
    ~MapView() override;

    void SetParts(const MapViewParts& parts);
    // The view lets go of its shapes, the registry and the undo history
    // before its owner deletes them.
    void ReleaseShapes();

    // ------------------------------------------------ the framework's
    void OnInitialUpdate() override;
    void OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) override;
    void OnDraw(pf::DC& dc) override;
    // Another view taking over drops the one-level undo history.
    void OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) override;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override;
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

    // ------------------------------------------------ shapes
    void AddShape(MapShape* shape) override;
    void ExpectShapeFor(const WfComponent* model) override;
    void RemoveMapShape(MapShape* shape, bool fromRegistry) override;
    int32_t RemoveShape(UndoShape* shape, bool fromRegistry) override;
    // With the flag through the registry, else this level's shapes only.
    MapShape* FindShapeForObject(const WfComponent* model, bool throughRegistry);
    std::unique_ptr<MapShape> CreateShape(WfComponent* model);
    // True when any shape was made. Each new shape is redrawn.
    bool CreateShapesFor(const std::vector<WfComponent*>& models);
    // The shapes of every component of the process, as the initial update
    // makes them; the caller redraws the whole view (no shape is redrawn on
    // its own).
    bool CreateShapesForProcess();
    // Tells the user, once, that the process refused new objects for want of
    // identifiers.
    void ReportIdsRanOut();
    // Tells the user that a new object was refused: every identifier of the
    // map is handed out.
    void ReportNoIdentifier();
    const std::vector<MapShape*>& GetShapes() const { return Shapes(); }
    // A run of removals (a delete of several shapes, or of a group with all
    // it holds): a shape that leaves the list leaves a hole in its place,
    // and the holes are closed in one pass at the end of the run, keeping
    // the order of the rest. Else each removal from near the front (a
    // group's members go innermost first) shifts the whole list after it.
    // Runs may nest; the list anyone reads is the list without holes.
    void BeginRemovals() { ++m_removalRuns; }
    void EndRemovals();
    // The registry passes on that a shape's bounds may have changed: it is
    // placed in the view's grid again before the next drawing or hit test.
    void NoteBoundsChanged(MapShape* shape);
    // Whether the grid of where the shapes lie is made: the first hit test
    // makes it, the drawings before it walk the list.
    bool IsGridBuilt() const { return m_gridBuilt; }

    // ------------------------------------------------ selection, hit test
    int32_t GetSelection(std::vector<MapShape*>& shapes) override;
    size_t CountSelection(size_t upTo) override;
    void NoteSelected(MapShape* shape) override;
    // Selects (extend: toggles) the shape, or deselects all for null; the
    // changed list names every shape whose selection changed.
    bool SelectShape(MapShape* shape, bool extend, std::vector<MapShape*>& changed);
    void SetAllSelected(bool select);
    int32_t CanDeleteSelection() override;
    // Whether those selected shapes may be deleted (CanDeleteSelection's
    // answer for the selection they are).
    int32_t CanDeleteShapes(const std::vector<MapShape*>& selection);
    // Whether an object of the type is a label (a label alone is never
    // deleted).
    static bool IsLabelType(int32_t type);
    // The first shape hit at the point (map units), a selected one before
    // any other.
    MapShape* FindShapeAt(int32_t x, int32_t y, int32_t part, const MapShape* skip,
                          bool anchorsOnly);
    bool GetShapesInRect(const VRectangle& rect, std::vector<MapShape*>& shapes);
    bool GetShapesExtent(VRectangle* extent);

    // ------------------------------------------------ links
    void GetLinksFrom(MapAnchor* node, std::vector<AttachedLink*>& links) override;
    void GetLinksTo(MapAnchor* node, std::vector<AttachedLink*>& links) override;
    bool GetLinksOf(MapShape* shape, bool outgoing, std::vector<AttachedLink*>& links);

    // ------------------------------------------------ geometry and zoom
    void GetPageSize(int32_t* width, int32_t* height);
    void GetPageGrid(int32_t* columns, int32_t* rows, int32_t* pageWidth, int32_t* pageHeight);
    void GetMapExtent(VRectangle* extent) override;
    void ApplyZoom();
    void UpdateScrollSizes();
    void RefreshPageLayout();
    void OnZoomIn();
    void OnZoomOut();
    void OnOriginalSize();
    // Scrolls the shape (or the group that hides it) to the middle of the
    // view, as far as the map allows, and selects it alone. Answers 0.
    int32_t SelectAndScrollTo(MapShape* shape);
    uint16_t GetZoomLevel() const { return m_zoom; }
    int32_t GetPageCount() const { return m_pageCount; }

    // ------------------------------------------------ scrolling (pixels)
    // The scroll view's position, total size and scroll sizes; the line
    // is kLineStep both ways.
    pf::Size GetScrollPageSize() const { return pf::ScrollView::GetPageSize(); }
    // Moves by the amount, kept within the drawing; true when it moved.
    bool ScrollBy(int32_t dx, int32_t dy);

    // ------------------------------------------------ drawing
    // The level drawn onto the context at the view's zoom and scroll
    // position: background, page breaks, then the shapes in their order.
    void DrawLevel(pf::DC& dc);
    void DrawBackground(MapPort* port, const VRectangle& client);
    void DrawPageBreaks(MapPort* port);

    // ------------------------------------------------ what the shapes ask
    void InvalidateArea(const VRectangle& area, bool updateNow, bool erase) override;
    int32_t InvalidateShapeSizes(bool loopsOnly) override;
    void UpdateWindow() override { pf::ScrollView::UpdateWindow(); }
    MapPort* GetPort() override { return m_port.get(); }
    VBrush* GetBackgroundBrush() override { return &m_background; }
    MapFont* GetDefaultFont(FontKind kind) override;
    ShapeRegistry* GetRegistry() override;
    UndoMgr* GetUndoMgr() override { return m_undo; }
    uint16_t GetGroupWindowId() override { return m_groupWindowId; }
    // Group windows: the shell's, as handed in the parts.
    GroupWindowHost* GetGroupWindowHost() override { return m_groupWindows; }
    // The map's own properties: the tabbed view's definition sheet.
    void ShowMapProperties();
    void TrackMenu(const ShapeMenu& menu) override;
    ShapeSheets* GetSheets() override { return m_sheets; }
    // What loops, icons and groups ask of their view.
    void GetShapes(std::vector<MapShape*>& shapes) override { shapes = Shapes(); }
    GdiResourceCache* GetResourceCache() override { return m_resources; }
    void UpdateAllViews(int32_t hint) override;
    WfBusProcess* GetProcess() const { return m_process; }

    // ------------------------------------------------ printing
    // The screen resolution the map is laid out at, in pixels per inch.
    void GetScreenDpi(int32_t* x, int32_t* y) const {
        *x = m_dpiX;
        *y = m_dpiY;
    }
    // The printer the view lays its pages out on and prints through.
    MapPrinter* GetPrinter() { return Printer(); }
    static constexpr int kFilePrint = 57607;
    // File Print: the print dialog, then the map's pages with the progress
    // window and its Cancel. 1 printed, 0 abandoned, -1 refused or stopped.
    int32_t OnFilePrint();
    // The printing commands; false for any other.
    bool OnPrintCommand(int id, pf::CmdUI* ui);
    // ------------------------------------------------ editing commands, the
    // map clipboard, picture export and the shapes' popup commands
    // (MapEditing.cpp, MapClipboard.cpp, MapExport.cpp, MapShapeCommands.cpp)
    // The commands of the Edit and Map menus and of the shapes' popups;
    // false for an id that is none of them.
    bool OnEditingCommand(int id, pf::CmdUI* ui);
    // The given shapes (null: the selection); false when the user cancelled.
    bool DeleteSelection(bool ask, const std::vector<MapShape*>* list);
    // One shape with its model object, labels and links; 0 when the user
    // cancelled or the shape is a label.
    int32_t DeleteShape(MapShape* shape, bool ask) override;
    void OnEditDelete();
    void OnEditUndo();
    void OnSelectAll();
    void OnSelectObject();
    void OnGroup();
    void OnUngroup();
    void OnCollapse();
    void OnExpand();
    void OnCollapseAll();
    void OnExpandAll();
    void OnExpandToWindow();
    void OnFont();
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void CopySelection(bool cut);
    bool WriteClipboard(const std::vector<WfComponent*>& objects);
    void CopyPicture(const std::vector<MapShape*>& shapes);
    // The objects of the clipboard's block, or null; a damaged block is
    // reported and gives null.
    std::unique_ptr<VOrdCollect> ReadClipboard();
    void PositionPasted(const std::vector<MapShape*>& shapes, pf::Point point);
    // Every shape of the view recorded into a new metafile; the bounds are
    // the union of the shapes' bounds. With toFile, the enhanced form for
    // the file; else a memory metafile.
    std::unique_ptr<MapMetafile> ExportMetafile(const char* fileName, VRectangle* bounds,
                                                bool toFile);
    int32_t WriteMapPicture(const char* path, bool enhanced) override;
    void OnExportMap();
    bool ShowSelectionProperties(int32_t page, bool usePressed);
    void SetLinkStyle(int32_t style);
    void ToggleLinkLabel(bool origin);
    void HideLabels();
    void SetFlowMode(int32_t mode);
    void SetJoinMode(int32_t mode);
    void ShowIconTitles(int32_t state);
    void ShowGroupTitles(int32_t state);
    void SetLoopLabels(int32_t mask, int32_t state);
    void ExpandPressedGroup();
    void CollapsePressedGroup();
    int32_t GetGroupStates(const std::vector<MapShape*>& shapes);
    // A shape's popup with the states it asks for, tracked at its point;
    // the command chosen runs on the view.
    void TrackShapeMenu(const ShapeMenu& menu);
    int32_t IsCutting() const { return m_cutting; }
    int16_t GetSourceInputCompletion() const { return m_sourceInputCompletion; }
    // The clipboard format of the map objects ("KelFileMemoryBlock").
    static unsigned ClipboardFormat();
    // ------------------------------------------------ the tools
    // The tool commands ("&Tools" menu and tool box) and Keep Tools.
    static constexpr int kPointerTool = 32800;
    static constexpr int kWorkflowTool = 32801;
    static constexpr int kConditionalTool = 32802;
    static constexpr int kSplitterTool = 32803;
    static constexpr int kRendezvousTool = 32804;
    static constexpr int kTextTool = 32807;
    static constexpr int kKeepTools = 32819;
    // The component tools 40000 + index, index 0..9.
    static constexpr int kFirstComponentTool = 40000;
    static constexpr int kComponentTools = 10;
    // "Other...": any component, chosen in a dialog; its tool is under
    // 40000 + index for the first ten and under this command for the rest.
    static constexpr int kOtherComponentTool = 40100;
    // The text of the "Other..." command.
    static constexpr int kOtherText = 281;
    ToolComponents* GetToolComponents() const { return m_components; }
    // Makes the tool current for the command (checked); false for none.
    bool SetCurrentTool(std::unique_ptr<MapTool> tool, int command);
    MapTool* GetCurrentTool() const { return m_tool.get(); }
    int GetToolCommand() const { return m_toolCommand; }
    // After a release: a fresh pointer unless Keep Tools is on.
    void RevertToPointer();
    // The view's cursor; shown now when asked, else at the next cursor
    // message.
    void SetCurrentCursor(const pf::Cursor* cursor, bool showNow);
    const pf::Cursor* GetCurrentCursor() const { return m_currentCursor; }
    const pf::Cursor* GetArrowCursor();
    // The cursor resource of that id, loaded once; the arrow when there is
    // no such resource.
    const pf::Cursor* GetToolCursor(int id);
    const pf::Cursor* GetLoopCursor(int32_t index) override;
    MapShape* GetLastPressedShape() override { return m_lastPressed; }
    void SetLastPressedShape(MapShape* shape) { m_lastPressed = shape; }
    MapShape* GetLastRightPressedShape() const { return m_lastRightPressed; }
    void SetLastRightPressedShape(MapShape* shape) { m_lastRightPressed = shape; }
    // The port opened with the view's zoom and scroll position.
    bool OpenToolPort();
    // The tool box beside the map page: made by the view's owner as a child
    // of its tabbed view at the page origin, with the built-in tools, on the
    // side of the "ToolBoxPos" option. False when no window could be made.
    bool CreateToolBox(pf::Window* tabView, pf::Point pageOrigin);
    // The component commands in the map menu's "&Tools" popup, before Keep
    // Tools: 40000 + i with the first line of the i-th component's
    // description (the first ten), "Other..." (40100) when there are more,
    // and a separator when none of them was there. A command already there
    // is not inserted again (a second map view finds them).
    void InsertComponentCommands();
    // All settings written through the application (a drop of the tool
    // box); nothing without the application's components.
    void SaveAllSettings();
    CToolBox* GetToolBox() const { return m_toolBox.get(); }

    // ---- the link tool: kept beside the current tool as an overlay while a
    // link command is on, and the tool the mouse and keys go to only while
    // a link is being drawn or an end is being re-connected.
    // Normal and exception links; the line styles of each (square,
    // straight, curve).
    static constexpr int kNormalLink = 33044;
    static constexpr int kExceptionLink = 33045;
    static constexpr int kNormalLinkStyles[3] = {32882, 32883, 32885};
    static constexpr int kExceptionLinkStyles[3] = {32886, 32887, 32888};
    // Null drops the overlay (the saved tool takes the mouse again).
    void SetOverlayTool(std::unique_ptr<MapTool> tool);
    MapTool* GetOverlayTool() const { return m_overlay.get(); }
    bool IsOverlayActive() const { return m_overlay != nullptr && m_overlayActive; }
    // The overlay takes the mouse and keys; the saved tool again.
    void ActivateOverlayTool();
    void RestoreTool();
    // A drawn link has ended: the saved tool again, and unless Keep Tools
    // is on the pointer alone. Deletes the overlay tool that calls it.
    void EndLinkDrawing();
    // The line style (0 square, 1 straight, 2 curve) and the kind of the
    // links the link commands draw.
    int32_t GetNewLinkStyle() const { return m_newLinkStyle; }
    bool IsNewLinkException() const { return m_newLinkException; }
    // The line style last chosen for normal and for exception links.
    int32_t GetNormalLinkStyle() const { return m_normalLinkStyle; }
    int32_t GetExceptionLinkStyle() const { return m_exceptionLinkStyle; }
    MapShape* FindShapeUnder(int32_t x, int32_t y, int32_t part, const MapShape* skip,
                             bool anchorsOnly) override;
    const pf::Cursor* GetCursorResource(int32_t id) override;
    void SetDragCursor(const pf::Cursor* cursor) override;
    void ApplyToolCursor() override;
    // ------------------------------------------------ view fonts, display
    // options and option sets (MapViewOptions.cpp)
    static constexpr int kDisplayOptions = 32792;
    static constexpr int kDefaultFonts = 32969;
    static constexpr int kWorkflowDefaults = 32968;
    static constexpr int kFirstOptionSet = 32975;  // "&1" .. "&9": 32975 .. 32983
    static constexpr int kMoreOptions = 32984;
    static constexpr int kRecalculate = 32853;
    // The six font setters: nothing for null; otherwise the view takes the
    // font over (the previous one of the kind is deleted unless it is the
    // same object), the process stores it as its default font of the kind
    // and is marked modified.
    void SetComponentNameFont(MapFont* font);
    void SetAnnotationFont(MapFont* font);
    void SetConditionFont(MapFont* font);
    void SetWorkflowRoleFont(MapFont* font);
    void SetLinkLabelFont(MapFont* font);
    void SetCycleTimeFont(MapFont* font);
    // The "Display Options" sheet on the page (0 General, 1 Default Fonts,
    // 2 Workflow Defaults).
    void ShowOptionsSheet(int32_t page);
    // The process already holds the new values; the old ones come by value.
    void ApplyDisplayOptions(GeneralSettings oldSet, bool applyToExisting);
    void ApplyDefaultFonts();
    void ApplyWorkflowDefaults(bool applySize, bool applyStyle);
    // The set names in the order of the General page's list: the map's
    // current set first, "Current Map Default" when the map has its own
    // set, then the model's names.
    void GetOptionSetNames(std::vector<std::string>& names);
    void ApplyOptionSet(int32_t index);
    void OnMoreOptions();
    // Rebuilds the "O&ptions" submenu: "&1  name" .. "&9  name", a tenth
    // item "Mo&re Options..." beyond nine names, the first item checked.
    void UpdateOptionsMenu(pf::MenuItem& submenu);
    // The map's own menus (MapViewMenus.cpp): the popup of the empty map at
    // a client point, as the pointer tool's right-button release opens it,
    // and the main menu's "O&ptions" submenu, rebuilt whenever its item
    // 32975 is updated.
    void ShowMapContextMenu(int32_t x, int32_t y);
    void UpdateMainOptionsMenu();
    static constexpr int kMapPopupMenu = 254;
    static constexpr size_t kPopupOptionsPosition = 15;
    static constexpr size_t kViewMenuPosition = 2;
    static constexpr size_t kViewOptionsPosition = 4;
    void OnRecalculate();
    // The commands above; false for any other.
    bool OnOptionsCommand(int id, pf::CmdUI* ui);

protected:
    void OnKeyDown(unsigned key, unsigned repeat, unsigned flags) override;
    void OnSize(unsigned type, int cx, int cy) override;
    // The window goes before the view object may: the map stops counting
    // as open then.
    void OnDestroy() override;
    // The mouse and the keys go to the current tool.
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnLButtonUp(unsigned flags, pf::Point point) override;
    void OnLButtonDblClk(unsigned flags, pf::Point point) override;
    void OnRButtonDown(unsigned flags, pf::Point point) override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;
    void OnMouseMove(unsigned flags, pf::Point point) override;
    bool OnSetCursor(pf::Window* window, unsigned hitTest, unsigned message) override;

private:
    // The tool command's answer to the menu, or its effect.
    bool OnToolCommand(int id, pf::CmdUI* ui);
    // The link commands: a pointer current and a new link tool beside it.
    bool OnLinkCommand(int id, pf::CmdUI* ui);
    void OnToolKey(unsigned key);
    void PrepareMapping(MapPort* port) const;
    // The grid is kept while the view has a registry (which tells of every
    // change of bounds); without one, every shape is looked at.
    bool UsesGrid() const { return m_registry != nullptr; }
    // Where the shape (alive: its place is read) stands in the list, which
    // is in the order of the shapes' places, so it is found by its place;
    // the list's end when it is not listed here.
    std::vector<MapShape*>::iterator ListedAt(const MapShape* shape);
    // Start reading, without changing anything, the shape itself, and what
    // its removal reads in the view's, the registry's and the process's
    // tables: a removal of thousands asks for those of the shapes a few
    // steps ahead, so that their waits for memory overlap.
    // Three steps, each reading only what the one before asked for: the
    // shape; its model and the tables found by their addresses; the tables
    // found by what the model holds.
    static void PrefetchShape(const MapShape* shape);
    // Starts reading what measuring the shape reads of it first.
    static void PrefetchMeasured(const MapShape* shape);
    void PrefetchRemoval(const MapShape* shape);
    void PrefetchByModel(const MapShape* shape);
    bool IsListed(const MapShape* shape) { return ListedAt(shape) != m_list.end(); }
    // The list of shapes, its holes closed first: every reader but ListedAt
    // and RemoveMapShape reads it so, and sees the list as if each removal
    // had closed its place at once.
    const std::vector<MapShape*>& Shapes() const {
        if (m_holes != 0) CloseHoles();
        return m_list;
    }
    void CloseHoles() const;
    // The groups of the level, those gone in a run of removals dropped.
    const std::vector<MapShape*>& Groups() const {
        if (m_holes != 0) CloseHoles();
        return m_groups;
    }
    // A hole keeps the place of the shape that left, so that the list is
    // still searched by places: it is the place, tagged in its lowest bit
    // (never set in a shape's address), and is never read as a shape.
    static MapShape* HoleFor(uint64_t order) {
        return reinterpret_cast<MapShape*>(static_cast<uintptr_t>((order << 1) | 1));
    }
    static bool IsHole(const MapShape* slot) {
        return (reinterpret_cast<uintptr_t>(slot) & 1) != 0;
    }
    static uint64_t OrderOfSlot(const MapShape* slot);
    void RefreshGrid();
    bool MakeShapes(const std::vector<WfComponent*>& models, bool invalidateEach);
    // Starts measuring the titles the initial update's loops will fit.
    std::unique_ptr<pf::TextsMeasuredAhead> MeasureTitlesAhead();
    // The shape entered in the grid where its bounds (with the margin) lie.
    void PlaceInGrid(MapShape* shape, uint64_t order);
    // The shape's bounds with the margin, as the grid holds them.
    static pf::Rect ReachOf(MapShape* shape);
    // The bounds with the reach of near hits and marks past them.
    static pf::Rect Widened(pf::Rect bounds);
    // The shapes ShapesNear would answer for the area (with the groups)
    // before the grid is built, found by a walk over the list that leaves
    // the grid unbuilt (the drawings before the first hit test); a drawing
    // of the area walked last, while no shape has come or gone, looks again
    // only at the shapes that told of new bounds since.
    void ShapesByWalk(const pf::Rect& area, std::vector<MapShape*>& shapes);
    // This level's shapes that may meet the area, in list order, with
    // every group of the level.
    void ShapesNear(const pf::Rect& area, bool withGroups, std::vector<MapShape*>& shapes);
    void SetMapScrollSizes(pf::Size total, pf::Size page);
    void InitFonts();
    MapPrinter* Printer();

    uint16_t m_zoom = kOriginalZoom;
    int32_t m_windowExtent = 1;
    int32_t m_viewportExtent = 1;
    int32_t m_dpiX = 96;
    int32_t m_dpiY = 96;
    int32_t m_pageCount = 0;
    int32_t m_resizeTracking = 1;
    int32_t m_initialised = 0;
    VBrush m_background{pf::Rgb(255, 255, 255)};
    std::array<std::unique_ptr<MapFont>, 6> m_fonts;
    std::unique_ptr<MapPort> m_port;
    WfBusProcess* m_process = nullptr;
    UndoMgr* m_undo = nullptr;
    MapShapeRegistry* m_registry = nullptr;
    MapPrinter* m_printer = nullptr;
    std::unique_ptr<MapPrinter> m_ownPrinter;
    MapViewCount* m_count = nullptr;
    bool m_counted = false;
    bool m_idsReported = false;
    bool m_idsReportPending = false;  // told at the first drawing on the screen
    // Every shape of the process is being made (the initial update): the
    // whole view is redrawn after, so no area is invalidated one by one.
    bool m_makingAll = false;
    // While a selection is deleted, the areas its shapes leave are gathered
    // into one rectangle, invalidated once at the end: the window system
    // adds each area to the update region it keeps, at a cost growing with
    // the areas it holds.
    bool m_gathering = false;
    bool m_gatheredAny = false;
    bool m_gatheredErase = false;
    pf::Rect m_gathered{};
    ShapeSheets* m_sheets = nullptr;
    uint16_t m_groupWindowId = 0;
    GroupWindowHost* m_groupWindows = nullptr;
    MapPageHost* m_pageHost = nullptr;
    GdiResourceCache* m_resources = nullptr;
    // The shapes of this level in creation order (not owned), and the model
    // object to shape map of this level, kept in step with the list.
    // Inside a run of removals it holds holes where shapes left (see
    // BeginRemovals); read through Shapes(), which closes them.
    mutable std::vector<MapShape*> m_list;
    mutable size_t m_holes = 0;
    int m_removalRuns = 0;
    // The groups that left in a run of removals: they leave m_groups when
    // the holes are closed. Only compared as addresses: a shape is added
    // only after the holes are closed, so none of them is listed again
    // meanwhile.
    mutable std::vector<const MapShape*> m_groupsGone;
    // Where ListedAt last found a shape (a hint only; past the end: the end).
    size_t m_listedNear = SIZE_MAX;
    FlatMap<const WfComponent*, MapShape*> m_objectMap;
    // The grid of where the listed shapes lie, each entered under its place
    // in the list (a count growing as shapes are added). The grid is built
    // by the first drawing or hit test, every shape at once; from then on
    // the shapes whose bounds may have changed are placed again before the
    // next one. Then the groups.
    uint64_t m_nextOrder = 0;
    ShapeGrid m_grid;
    bool m_gridBuilt = false;
    std::vector<MapShape*> m_stale;
    // Shapes taken off the list while m_stale was long: they leave m_stale
    // in one pass before it is next read, or before one of them is noted
    // again (what was noted before a shape went is dropped, what is noted
    // after stays), so that many shapes taken out one by one (an undo of a
    // paste, each measured as it goes) do not each search it.
    std::unordered_set<const MapShape*> m_staleGone;
    void DropGoneFromStale();
    // Counts the shapes taken off the list, so that a build of the grid
    // sees one leave while it measures.
    uint64_t m_removals = 0;
    // A walk standing in for the grid is measuring: the shapes whose
    // bounds change are noted as stale meanwhile, and while its answer is
    // kept.
    bool m_walking = false;
    // The walk's answer: the area, the list as walked and whether each
    // shape meets the area; kept (valid) while the list is as walked (its
    // count of shapes added and of removals).
    struct WalkAnswer {
        bool valid = false;
        pf::Rect area;
        std::vector<MapShape*> listed;
        std::vector<char> meets;
        uint64_t nextOrder = 0;
        uint64_t removals = 0;
    };
    WalkAnswer m_walkAnswer;
    // The bounds the making of every shape hands to the first walk. Each
    // shape made, or telling of new bounds, is looked at again once the
    // model it came with is made (its memory is still near then): when its
    // bounds are answered from its cache, they are kept at its place in the
    // list. The walk takes a kept answer for its own measuring, which would
    // find the same and change nothing; a later change told of drops it.
    // Kept only while the list is as it was made; the first walk or grid
    // build ends it.
    struct HandedBounds {
        pf::Rect bounds;
        bool known = false;
    };
    struct Handover {
        bool collecting = false;
        bool live = false;
        uint64_t firstOrder = 0;
        uint64_t nextOrder = 0;
        uint64_t removals = 0;
        std::vector<size_t> touched;  // places in the list
        std::vector<HandedBounds> entries;
    };
    Handover m_handed;
    void StartHandover();
    void TakeTouched();
    void EndHandover(bool keep);
    // The kept bounds of every listed shape, or null when they no longer
    // stand for the list.
    const std::vector<HandedBounds>* HandedFor(size_t count) const;
    mutable std::vector<MapShape*> m_groups;
    // The listed shapes of primary workflows (one on a sound map), kept as
    // shapes come and go: whether the selection may be deleted asks them.
    std::vector<MapShape*> m_primaries;
    // The listed shapes that may be selected: every shape of the list that
    // is selected is here (told by the shape, or seen selected as it was
    // added), with some that no longer are, in any order and maybe twice.
    // The command states of every idle pass ask for the selection many
    // times; the list is tidied then instead of walking every shape.
    // Each with its model, so that one that left the list is known by the
    // model map without looking at the shape (it may be gone).
    struct MaySelect {
        const WfComponent* model = nullptr;
        MapShape* shape = nullptr;
    };
    std::vector<MaySelect> m_maySelect;
    // The count of removals the list was last tidied at, and its answer.
    uint64_t m_maySelectRemovals = 0;
    std::vector<MapShape*> m_selectedShapes;
    // The listed shapes that are selected, in list order, each once; the
    // list of those that may be is that from now on.
    const std::vector<MapShape*>& SelectedShapes();
    // The command states of one update pass (pf::CmdUI::Pass) come from one
    // look at the selection, which answers every command that asks about
    // it. The idle pass after every input asks for every item of the menus
    // and bars, and the selection of a large map has tens of thousands of
    // shapes: the look stops as soon as no answer can change, which on a
    // large selection is after its first few shapes (see LookAtSelection).
    struct SelectionStates {
        size_t count = 0;            // the selected and visible shapes, up to 2
        MapShape* first = nullptr;   // the first of them in list order
        bool canDelete = false;      // CanDeleteShapes's answer
        bool fontCandidate = false;  // a text, or a loop not shown as an icon
        bool groupable = false;      // a shape that is neither label nor link
        bool ungroupable = false;    // Ungroup's state
        int32_t groupStates = 0;     // GetGroupStates's answer
        bool hasProperties = false;  // Properties' state
    };
    SelectionStates LookAtSelection();
    uint64_t m_statePass = 0;
    bool m_passLooked = false;
    SelectionStates m_passStates;
    // Drops the shapes that left the list since the last tidying.
    void DropLeftShapes();
    // The editing commands' state: Cut's deletion under way, the input
    // completion of the map the last pasted block came from, the font
    // choice.
    int32_t m_cutting = 0;
    int16_t m_sourceInputCompletion = 0;
    MapFontChooser* m_fontChooser = nullptr;
    // The tools: the current one, its command, the view's cursor, the
    // cursors loaded for the tools, the shapes last pressed.
    std::unique_ptr<MapTool> m_tool;
    int m_toolCommand = kPointerTool;
    const pf::Cursor* m_currentCursor = nullptr;
    std::unique_ptr<pf::Cursor> m_arrow;
    std::unordered_map<int, std::unique_ptr<pf::Cursor>> m_cursors;
    MapShape* m_lastPressed = nullptr;
    MapShape* m_lastRightPressed = nullptr;
    std::unique_ptr<CToolBox> m_toolBox;
    ToolComponents* m_components = nullptr;
    // The link tool beside the current one, whether it has the mouse, and
    // what the link commands chose.
    std::unique_ptr<MapTool> m_overlay;
    bool m_overlayActive = false;
    int32_t m_newLinkStyle = 0;
    bool m_newLinkException = false;
    // The line style last chosen for each kind of link (0 square, 1
    // straight, 2 curve): a link button takes up the style of its own kind.
    int32_t m_normalLinkStyle = 0;
    int32_t m_exceptionLinkStyle = 0;
    // The tool the mouse and keys go to.
    MapTool* InputTool() const { return IsOverlayActive() ? m_overlay.get() : m_tool.get(); }
    // The display options' sheet and dialogs.
    class MapOptionsHost* m_options = nullptr;
    void SetFontOfKind(int kind, MapFont* font);
};
