#pragma once
// The shape of a workflow: the loop of four phases (preparation,
// negotiation, performance, acceptance) between customer and performer,
// drawn either phased (four quadrants of an ellipse, each a phase picture in
// the phase's colour or hatch) or iconic (a raised frame round the
// workflow's icon on the icon's own colour or hatch). Links attach at five
// connection points, one per status of the workflow. Around it stand five
// labels (conditions, title, customer, performer, observers), shapes of the
// view in their own right that the loop creates, fits and places.
//
// The loop keeps no geometry of its own: centre and size come from the
// workflow every time. MapLoop.cpp holds the drawing, the geometry and the
// connection points; MapLoopLabels.cpp the labels and the cycle-time texts;
// MapLoopEditing.cpp moving, resizing, the display mode, the sheet, the
// protocol change and the context menu.
#include <cstdint>
#include <memory>
#include <string>

#include "shapes/MapAnchor.h"
#include "shapes/MapLoopLabel.h"

class CPicture;
class CycleTime;
class FSM;
class VBitMap;
class WfFSM;
class WfWorkflow;

class MapLoop : public MapAnchor, public LabelLoop {
    QUARVIN_DECLARE_CLASS(MapLoop)

public:
    // The labels in label order: bit 1 << index of every label mask.
    enum LabelIndex { kConditions, kTitle, kCustomer, kPerformer, kObservers, kLabelCount };
    static constexpr int32_t kAllLabels = -1;
    // Half the gap between the quadrants.
    static constexpr int32_t kHalfGap = 3;
    static constexpr int32_t kHandleSize = 7;
    static constexpr int32_t kMinimumWidth = 80;
    static constexpr int32_t kMaximumWidth = 800;
    // The gap between the loop and its labels.
    static constexpr int32_t kLabelGap = 5;
    // A phase whose cycle-time flag is this has nothing to show.
    static constexpr int32_t kNoPhaseTime = 0x4000;
    // The code of a connection point whose status has no states.
    static constexpr uint8_t kNoCode = 0xFF;
    // Undo operations and texts.
    static constexpr int32_t kUndoResize = 5635;
    static constexpr int32_t kUndoDelete = 5600;
    static constexpr int32_t kSheetCaption = 178;
    static constexpr int32_t kAskLoseNames = 7138;
    static constexpr int32_t kTranslateError = 7136;
    // The "Workflow" popup menu and its commands.
    static constexpr int32_t kMenuId = 253;
    // Hints to the document's views.
    static constexpr int32_t kHintProperties = 2;
    static constexpr int32_t kHintProtocol = 6;

    MapLoop();
    MapLoop(ShapeView* view, WfComponent* model);
    ~MapLoop() override;

    // ------------------------------------------------ shape operations
    int32_t ComputeBounds(VRectangle* rect) override;
    int32_t DrawTracking(MapPort* port) override;
    void CollectDeferred(std::vector<MapShape*>& list) override;
    void UndoFontChange() override;
    void UndoResize() override;
    void UndoRelink() override {}
    void ShowProperties(int32_t page) override;
    void ShowContextMenu(int32_t x, int32_t y) override;
    int32_t GetBoundsV(VRectangle* rect, bool updateGroup) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t part) override;
    int32_t HitPart(int32_t x, int32_t y) override;
    int32_t Draw(MapPort* port, const VRectangle* clip) override;
    int32_t Paint(MapPort* port) override;
    int32_t BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) override;
    int32_t DragTo(int32_t x, int32_t y, MapPort* port, bool keepOutline) override;
    int32_t EndDrag(int32_t x, int32_t y, MapPort* port) override;
    void InvalidateSize() override;
    // Without the machine's statuses, which only decide whether a link may
    // end there: a link's label asks for the side alone, for every link an
    // open makes.
    int32_t SideNearest(int32_t x, int32_t y, bool isOrigin) override;
    int32_t FindConnectionPoint(int32_t x, int32_t y, bool isOrigin, pf::Point* point,
                                pf::Point* second, uint8_t* code, uint8_t* index,
                                int32_t* direction) override;
    int32_t GetConnectionPoint(const WfPosition* end, pf::Point* point, pf::Point* second,
                               int32_t* direction) override;
    const pf::Cursor* GetPhaseCursor(uint8_t code) override;
    uint8_t GetPhaseOfCode(uint8_t code) override;
    uint8_t GetCodeOfPhase(int32_t index) override;
    int32_t LacksConnection(int32_t x, int32_t y) override;
    void DrawReturnMark(MapPort* port) override;
    void DrawDataIndicator(MapPort* port) override;
    void LayoutLabels(MapPort* port, int32_t textMask, int32_t positionMask, int32_t fitMask,
                      int32_t invalidateMask) override;

    // ------------------------------------------------ what the labels ask
    MapAnchor* GetLoopShape() override { return this; }
    int32_t GetLabelPosition(const MapLoopLabel* label) override;

    // ------------------------------------------------ the loop's own
    // Rebuilds the own icon and the iconic size from the workflow.
    void InitFromModel();
    // The template's icon when the template imposes the iconic style, else
    // the own icon.
    VBitMap* GetIconBitmap();
    // Whether the iconic form is drawn (the template's imposed style, else
    // the display mode).
    bool ShowsIconicForm();
    int32_t GetBodyRect(VRectangle* rect);
    int32_t GetOuterRect(VRectangle* rect);
    int32_t DrawPhases(MapPort* port, bool trackingOnly);
    int32_t DrawIconic(MapPort* port, bool trackingOnly);
    int32_t DrawShadow(MapPort* port, int32_t flag);
    int32_t DrawResizeHandles(MapPort* port, const VRectangle* bounds);
    void AcquireScaledIcon(MapPort* port);
    void ReleaseScaledIcon();

    // Labels and cycle-time texts.
    int32_t ConditionsRect(VRectangle* rect, MapPort* port, const char* text);
    void SetLabelsShown(int32_t mask, int32_t mode);
    void UpdateLinkLabelTexts();
    void UpdateLinkLabelPositions(MapPort* port, int32_t resetEnds);
    int32_t MeasureText(MapPort* port, const char* text, int32_t* width, int32_t* charWidth,
                        int32_t* lineHeight);
    // Phases 1..4.
    int32_t PhaseTimeRect(int32_t phase, VRectangle* rect, MapPort* port, const char* text);
    int32_t TotalTimeRect(VRectangle* rect);
    int32_t DrawCycleTimes(MapPort* port);
    // The text of phase 1..4 and whether it is shown at all.
    bool PhaseTimeText(const CycleTime& time, int32_t flag, std::string* text) const;

    // Editing.
    int32_t ResizeTo(int32_t x, int32_t y, MapPort* port);
    int32_t ComputeResizeWidth(int32_t dx, int32_t dy, int32_t* width);
    void SetDisplayMode(int32_t mode);
    // Keeps the loop with everything it draws (its bounds, which hold the
    // cycle-time texts, and its shown labels) on the map: past the left or
    // top edge it moves right or down until that begins at 2, past the
    // map's width or height back until it ends 2 inside, its labels and the
    // routes of its links with it. Not for a loop inside a shown group (the
    // group's frame is kept as a whole). Answers whether it moved.
    bool KeepInMap(MapPort* port);
    int32_t ApplyProtocolChange(int32_t type, uint8_t protocol, WfFSM* machine);
    // Who applies a protocol change decides two things: whether a change
    // list without entries still tells the views (the Workflow Templates
    // dialog does, so every page shows the new template), and whether the
    // map's undo history goes at the end (the protocol settings page keeps
    // it: its change touched no shape of the map).
    enum class ChangeCaller { kSheet, kTemplates, kSettings };
    // The same, handing the template-edit flag (1 when an edited template
    // is applied) on to the workflow's application.
    int32_t ApplyProtocolChange(int32_t type, uint8_t protocol, WfFSM* machine,
                                int32_t templateEdit, ChangeCaller caller);

    WfWorkflow* GetWorkflow() const { return m_workflow; }
    MapLoopLabel* GetLabel(int32_t index) const;
    int32_t GetStartPage() const { return m_startPage; }
    // For the sheet's pages: the page the sheet opens on next time.
    void SetStartPage(int32_t page) { m_startPage = page; }
    VBitMap* GetOwnIcon() const { return m_ownIcon; }
    bool OwnsIcon() const { return m_ownIconOwned != 0; }
    // The coloured icon held in the shared cache, or null.
    VBitMap* GetScaledIcon() const { return m_scaledIcon; }
    int32_t GetStoredWidth() const { return m_startWidth; }

    // The loops alive, and the four shared phase pictures (1..4).
    static int32_t LiveCount();
    static CPicture* GetPhasePicture(int32_t phase);
    // The text of the workflow's title label, as the process's display
    // options have it.
    static void TitleText(WfWorkflow* workflow, VString* text);

private:
    // The connection point nearest a point: its index (0..4) and side.
    struct NearestPoint {
        uint8_t index;
        int32_t side;
    };
    NearestPoint NearestConnection(int32_t x, int32_t y);
    void FindOrCreateLabels();
    // UpdateLinkLabelPositions for the links RefillLinks found.
    void MoveLinkLabels(MapPort* port, int32_t resetEnds);
    // The labels of the mask, made a moment ago: texts, fits and places,
    // then each shown to the view once.
    void LayoutNewLabels(int32_t mask);
    void Centre(int32_t* cx, int32_t* cy) const;
    void LabelText(int32_t index, VString* text);
    // tellView false: the label is not drawn yet (LayoutNewLabels).
    void FitLabel(int32_t index, int32_t w, int32_t h, bool tellView = true);
    void PlaceLabel(int32_t index, int32_t cx, int32_t cy, int32_t w, int32_t h);
    FSM* Machine() const;
    GdiResourceCache* ResourceCache() const;
    bool CycleTimesShown() const;
    bool DrawsCycleOption(int32_t a, int32_t b) const;

    MapLoopLabel* m_labels[kLabelCount] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    WfWorkflow* m_workflow = nullptr;           // the model, typed; not owned
    VBitMap* m_ownIcon = nullptr;               // owned when m_ownIconOwned
    VBitMap* m_scaledIcon = nullptr;            // an entry of the shared cache
    GdiResourceCache* m_scaledCache = nullptr;  // the cache that entry counts us in
    int32_t m_ownIconOwned = 0;
    int32_t m_startPage = 0;
    int32_t m_lastWidth = 0;
    bool m_keepingInMap = false;  // KeepInMap under way: no second pass
};
