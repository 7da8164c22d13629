#pragma once
// The shape of one link of a map: the line from the origin node to the
// target node, its arrow head, its two end labels and the stop marker at its
// middle. The model names its nodes by identifier and keeps only the bend
// points; the ends always come from the nodes' connection points, and the
// line is rebuilt from the model at every paint. The labels are shapes of
// their own in the registry; the link sets their texts and places them
// (MapLinkLabels.cpp).
//
// The model's bend points are map coordinates. A list read from maps made
// before the absolute form existed holds offsets from the origin end; the
// stored form starts with the marker point (-32768, -32768).
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/VPen.h"
#include "foundation/VPointArray.h"
#include "shapes/MapCurve.h"
#include "shapes/MapLinkLabel.h"
#include "shapes/MapShape.h"

class FSM;
class MapAnchor;
class StorageSeq;
class WfAnchor;
class WfLink;
class WfWorkflow;
namespace pf {
class Cursor;
}

// The protocol label of a moment name: tried as an act, a state, a status,
// a relation and a schedule of the machine, in that order; the text of the
// wanted kind of the first that knows it, else empty.
VString LookupProtocolName(FSM* machine, const char* name, int32_t givenKind, int32_t wantedKind);

class MapLink : public MapShape, public AttachedLink, public LabelLink {
    QUARVIN_DECLARE_CLASS(MapLink)

public:
    // The picture of the stop marker.
    static constexpr int32_t kStopBitmap = 312;
    // The origin label of a link that leaves a conditional on its else branch.
    static constexpr int32_t kElseText = 7140;
    // Label mask bits.
    static constexpr int32_t kOriginLabel = 1;
    static constexpr int32_t kTargetLabel = 2;
    static constexpr int32_t kBothLabels = 0xFF;

    MapLink();
    MapLink(ShapeView* view, WfComponent* model, bool reroute = true);
    ~MapLink() override;

    // ------------------------------------------------ MapShape
    int32_t ComputeBounds(VRectangle* rect) override;
    void SetView(ShapeView* view) override;
    void SetSelected(bool selected, bool propagate) override;
    void CollectDeferred(std::vector<MapShape*>& list) override;
    void UndoMove() override;
    void UndoResize() override;
    // Swaps the link's model with the snapshot taken before the relink
    // (MapLinkEditing.cpp); nothing without a snapshot.
    void UndoRelink() override;
    int32_t IsVisible() override;
    void ShowProperties(int32_t page) override;
    void ShowContextMenu(int32_t x, int32_t y) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t part) override;
    int32_t Intersects(const VRectangle& rect) override;
    int32_t HitPart(int32_t x, int32_t y) override;
    int32_t Draw(MapPort* port, const VRectangle* clip) override;
    int32_t Paint(MapPort* port) override;
    int32_t Erase(MapPort* port) override;
    bool IsLinkShape() const override { return true; }
    void RestoreLineStyle() override;
    // Dragging a handle: an end (reconnected where it is dropped) or an
    // inner point (MapLinkEditing.cpp).
    int32_t BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) override;
    int32_t DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) override;
    int32_t EndDrag(int32_t x, int32_t y, MapPort* port) override;

    // ------------------------------------------------ AttachedLink, LabelLink
    MapShape* GetLinkShape() override { return this; }
    void BeginEndDrag(MapPort* port, bool originEnd) override;
    void DragEnd(MapPort* port, int32_t x, int32_t y, bool originEnd) override;
    void EndEndDrag(MapPort* port, bool originEnd) override;
    // What loops and groups ask of the links at them.
    void RerouteQuietly(MapPort* port) override;
    void PlaceEndLabel(MapPort* port, bool originEnd) override;
    void ResetRoute() override { ResetRoute(0, 3); }
    void ReattachEnd(MapPort* /*port*/, bool originEnd) override { SnapEndToPhase(originEnd); }
    void Reroute() override;
    const VPen* GetLinePen() override;
    MapShape* GetNodeAtEndOf(const MapLinkLabel* label) override;

    // ------------------------------------------------ the link's own
    WfLink* GetLinkModel() const;
    MapCurve& GetCurve() { return m_curve; }
    MapLinkLabel* GetOriginLabel() const { return m_originLabel; }
    MapLinkLabel* GetTargetLabel() const { return m_targetLabel; }

    // The node shape of an end: with real the node itself, else what stands
    // for it (the nearest enclosing group that is not hidden when the node
    // is hidden or its group has a window of its own).
    MapAnchor* GetSourceShape(bool real);
    MapAnchor* GetTargetShape(bool real);
    bool GetOriginPoint(pf::Point* point);
    bool GetTargetPoint(pf::Point* point);
    // Origin end, the model's bend points, target end.
    bool GetRoutePoints(VPointArray& points);
    bool StorePoints(const VPointArray& points);
    void SaveRoute(VPointArray& points);
    void ResetRoute(int32_t mode, int32_t depth);
    // The rebuild of every paint: as ResetRoute (mode 0), and a square
    // line whose bends miss its ends square is routed again from there.
    void ResetRouteToPaint(int32_t depth);
    void OffsetPoints(int32_t dx, int32_t dy);
    static bool IsSquareRoute(const VPointArray& points);
    // The point half way along the line.
    void GetMidpoint(int32_t* x, int32_t* y);
    void DrawMarker(MapPort* port);
    void EraseMarker(MapPort* port);
    // Where the line, its handles and its arrow are drawn.
    pf::Rect CurveArea() const;

    int32_t BeginAnchorDrag(MapPort* port, bool origin);
    int32_t AnchorDragTo(MapPort* port, bool origin, bool noOutline);
    int32_t EndAnchorDrag(MapPort* port, bool origin);

    // Sets the model's line style, routes again and records the style's undo.
    void SetLineStyle(int32_t style);
    // The end follows its node's phase after the loop's phases changed.
    void SnapEndToPhase(bool origin);

    // ---- relinking: an end (linkend::kOrigin or kTarget) connected at the
    // anchor's connection point nearest the point; the origin only moves
    // between the points of its own anchor. 0 for a refusal, which changes
    // nothing; 1 with undo 5640 recorded when something changed.
    int32_t ConnectEnd(int32_t endCode, int32_t x, int32_t y, MapAnchor* anchor);
    // The link model as it stands, kept for the undo of a relink.
    void SnapshotModel();
    bool HasRelinkSnapshot() const { return m_relinkSnapshot != nullptr; }
    int32_t GetDraggedPoint() const { return m_draggedPoint; }

    // ------------------------------------------------ labels
    void UpdateLabels(MapPort* port, int32_t textMask, int32_t placeMask, int32_t fitMask,
                      int32_t invalidateMask) override;
    static bool GetCustomName(WfWorkflow* workflow, const char* name, VString& text);
    void PlaceLabel(MapAnchor* anchor, MapLinkLabel* label, pf::Point point, int32_t endCode);

    // ---- the link's property sheet: the page it opens on next (0 General,
    // 1 Act Data, 2 Styles), recorded by each page when it is shown
    int32_t GetStartPage() const { return m_startPage; }
    void SetStartPage(int32_t page) { m_startPage = page; }

    // The number of link shapes alive, and whether the marker pictures exist.
    static int32_t LiveCount();
    static bool HasMarker();

private:
    bool GetEndPoint(bool origin, pf::Point* point);
    bool FindEndPoint(bool origin, pf::Point* point);
    // The node the link's end is attached to itself (not the group showing
    // it); null when there is none.
    WfAnchor* RealAnchor(bool origin);
    bool GetGroupFramePoint(WfAnchor* anchor, bool origin, int32_t direction, pf::Point* point);
    MapAnchor* EndShape(bool origin, bool real);
    MapLinkLabel* MakeLabel(bool origin, int32_t& newBits);
    void LabelText(bool origin, MapLinkLabel* label, MapPort* port, bool fit = true);
    // UpdateLabels; the labels of unseenMask were made a moment ago and not
    // drawn: the view is told of them once they are placed, if seen.
    void UpdateLabels(MapPort* port, int32_t textMask, int32_t placeMask, int32_t fitMask,
                      int32_t invalidateMask, int32_t unseenMask);
    bool IsEndInView(MapAnchor* shape) const;
    pf::Point AnchorCentre(bool origin);
    void ReleaseLabels();

    int32_t m_draggedPoint = -1;
    int32_t m_startPage = 0;
    pf::Point m_followReference{};
    VPointArray m_savedRoute;
    int32_t m_savedStyle = 0;
    MapCurve m_curve;
    MapLinkLabel* m_originLabel = nullptr;  // the registry's
    MapLinkLabel* m_targetLabel = nullptr;  // the registry's
    int32_t m_targetFollows = 0;
    int32_t m_originFollows = 0;
    std::unique_ptr<StorageSeq> m_relinkSnapshot;
    const pf::Cursor* m_savedCursor = nullptr;
    std::unique_ptr<VPen> m_linePen;
    bool m_counted = false;
    // While the constructor routes the link and places its labels, neither
    // end moves: each end's node and point are found once and then answered
    // from here.
    struct KnownEnds {
        bool keeping = false;
        bool known[2] = {false, false};
        pf::Point at[2]{};
        bool anchorKnown[2] = {false, false};
        WfAnchor* anchor[2] = {nullptr, nullptr};
    };
    KnownEnds m_knownEnds;
};
