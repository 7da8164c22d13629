#pragma once
// The base of every drawable object of a map: one shape presents one model
// object in one map view. The shape never owns its model and keeps no
// geometry of its own: centre, size, the shown word, the group and the font
// live in the model, and the shape only caches what it reads there. The way
// back from a model object to its shape is a look-up in the registry.
//
// The base keeps the bounds cache, group membership, selection, the XOR drag,
// invalidation, the shape's fonts, the undo of moves and font changes, and
// the drawing helpers the kinds share: text that also works on metafiles,
// bitmaps with a coloured ground, and bitmaps with a transparency mask.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/UndoMgr.h"
#include "foundation/VBitMap.h"
#include "foundation/VLocation.h"
#include "foundation/VObject.h"
#include "foundation/VRegion.h"
#include "shapes/MapFont.h"
#include "shapes/ShapeHost.h"

class MapPort;
class WfComponent;

// Parts of a shape a point can hit.
namespace hit {
constexpr int32_t kNone = 0;
constexpr int32_t kNear = 1;  // the rectangle grown by 8 in width and height
constexpr int32_t kBody = 3;
constexpr int32_t kConnection = 4;  // connection point or line end
}  // namespace hit

// The sixteen map colours (0x00BBGGRR) by the index the model stores.
pf::ColorRef MapColor(int32_t index);
// The hatch style (hs::) of a stored hatch number 1..6; -1 for 0 (solid)
// and for numbers outside the table.
int32_t MapHatch(int32_t number);

class MapShape : public VObject, public UndoShape {
    QUARVIN_DECLARE_CLASS(MapShape)

public:
    MapShape();
    MapShape(ShapeView* view, WfComponent* model);
    ~MapShape() override;
    MapShape(const MapShape&) = delete;
    MapShape& operator=(const MapShape&) = delete;

    int32_t Free() override;

    // ------------------------------------------------ virtual operations
    virtual int32_t ComputeBounds(VRectangle* rect) = 0;
    // The outline shown while dragging; the caller has set NOT-XOR.
    virtual int32_t DrawTracking(MapPort* port);
    virtual void SetView(ShapeView* view);
    virtual void SetSelected(bool selected, bool propagate);
    // The shape's own labels, drawn, selected and recorded with it.
    virtual void CollectDeferred(std::vector<MapShape*>& list);
    void UndoMove() override;
    void UndoFontChange() override;
    void UndoResize() override = 0;
    void UndoRelink() override = 0;
    virtual int32_t IsVisible();
    virtual int32_t ToggleShown();
    virtual void ShowProperties(int32_t page) = 0;
    virtual void ShowContextMenu(int32_t x, int32_t y) = 0;
    virtual int32_t GetBoundsV(VRectangle* rect, bool updateGroup);
    virtual int32_t HitTest(int32_t x, int32_t y, int32_t part);
    virtual int32_t Intersects(const VRectangle& rect);
    virtual int32_t HitPart(int32_t x, int32_t y);
    virtual int32_t Draw(MapPort* port, const VRectangle* clip);
    virtual int32_t Paint(MapPort* port);
    virtual int32_t Erase(MapPort* port);
    // The drag outline drawn in XOR (twice takes it away), left out when it
    // lies wholly outside what the port shows: there it changes no pixel.
    void XorTracking(MapPort* port);
    // The area a drag outline or an erasure of the shape stays in.
    pf::Rect TrackingArea();
    virtual int32_t BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle);
    virtual int32_t DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline);
    virtual int32_t EndDrag(int32_t x, int32_t y, MapPort* port);
    // The shape's font, its own: one it shares with other labels (see
    // LabelMakingPass) is copied first, since the caller may change it.
    virtual MapFont* GetFont();
    virtual int32_t SetFont(const MapFont* font);
    virtual MapFont* GetPreviousFont();
    // Takes the font over.
    virtual void SetPreviousFont(MapFont* font) {
        m_previousFont.reset(font);
        m_previousRecord.reset();
    }
    void InvalidateSize() override;
    virtual void InvalidatePosition();
    // A group shape recomputes its frame from its members; the others have
    // nothing to do.
    virtual void RecomputeGroupBounds() {}

    // ------------------------------------------------ undo manager's view
    bool IsLinkShape() const override { return false; }
    WfStorableObject* GetUndoComponent() const override;
    UndoMapView* GetUndoView() const override { return m_view; }
    void SetUndoView(UndoMapView* view) override;
    void Invalidate(bool updateNow, bool erase) override;
    int32_t GetBounds(VRectangle* rect, bool updateGroup) override;
    // The bounds GetBounds would answer now, when that answer is its cache's
    // and asking would measure, note and refit nothing; false otherwise.
    // Only a change of the cache, which is told to the registry
    // (ShapeRegistry::BoundsChanged), can make the next answer differ.
    bool SteadyBounds(pf::Rect* bounds) const;
    // Whether GetBounds(rect, true) answers from the cache now, telling of
    // no change and refitting no group: its answer then stays the cache's
    // until a change is told to the registry.
    bool AnswersFromCache() const;
    void RestoreLineStyle() override {}

    // ------------------------------------------------ the rest
    void SetCachedSize(int32_t w, int32_t h);
    void SetCachedPosition(int32_t x, int32_t y);
    void SetCache(int32_t w, int32_t h, int32_t x, int32_t y);
    void CacheFromRect(const VRectangle& rect);
    void CacheSizeFromRect(const VRectangle& rect);
    void CachePositionFromRect(const VRectangle& rect);
    void InvalidateRect(const VRectangle& rect, bool updateNow, bool erase);
    // The port of the document's map view.
    MapPort* GetMapPort();
    int32_t IsGroupedIn(ShapeView* view);
    MapShape* GetOutermostGroup();
    int32_t GetEnclosingGroups(std::vector<MapShape*>* list);
    // Hands each enclosing group, innermost first, to visit until it
    // answers false (the walk GetEnclosingGroups lists).
    void ForEachEnclosingGroup(const std::function<bool(MapShape*)>& visit);
    static void ExtendExtent(const VRectangle& rect, pf::Point* min, pf::Point* max);

    // Text in a rectangle by the platform's text-drawing flags; on a
    // metafile, where text cannot be measured, measured on a screen context
    // and put out line by line.
    void DrawSingleLineText(MapPort* port, const char* text, const VRectangle& rect,
                            uint32_t flags);
    void DrawFormattedText(MapPort* port, const char* text, const VRectangle& rect, uint32_t flags);

    // One line of the metafile layout: put out at (x, y).
    struct PlacedLine {
        int32_t x = 0;
        int32_t y = 0;
        std::string text;
    };
    // The metafile layout of a text, measured on the given context.
    static std::vector<PlacedLine> LayoutText(pf::DC* measure, const std::string& text,
                                              const VRectangle& rect, uint32_t flags);

    // A bitmap 6 pixels wider and higher than the source whose 0xC0C0C0
    // pixels show the fill; null when the port or the source is missing or
    // an index is negative.
    static std::unique_ptr<VBitMap> MakeFilledBitmap(MapPort* port, VBitMap* source,
                                                     int32_t colorIndex, int32_t hatchIndex);
    struct MaskBitmaps {
        std::unique_ptr<VBitMap> mask;     // white on the ground, black elsewhere
        std::unique_ptr<VBitMap> onBlack;  // the picture, its ground black
        std::unique_ptr<VBitMap> onWhite;  // the picture, its ground white
    };
    static MaskBitmaps MakeMaskBitmaps(MapPort* port, VBitMap* source);

    // ------------------------------------------------ steady passes
    // Opened round a run in which what encloses what stays as it is: no
    // group's members or identifiers change, no shape leaves or joins the
    // map, and the selection changes only through SetSelected (Select All,
    // the placing and the selection of what was pasted). Within it a group
    // whose members were all set by its own walk, and not changed since, is
    // not walked again for the same state (selecting N nested groups one by
    // one walked every group inside each of them), and the outermost group
    // round a group is found once. Any other change to a walked shape, and
    // any shape changing its view, ends what the pass knew. Passes opened
    // inside one join it.
    class SteadyPass {
    public:
        SteadyPass();
        ~SteadyPass();
        SteadyPass(const SteadyPass&) = delete;
        SteadyPass& operator=(const SteadyPass&) = delete;

    private:
        bool m_opened = false;
    };
    // A group's walk has just set this member to the state.
    void NoteWalked(bool selected);

    // ------------------------------------------------ fields
    ShapeView* GetView() const { return m_view; }
    ShapeRegistry* GetRegistry() const { return m_registry; }
    WfComponent* GetModel() const { return m_model; }
    bool IsSelected() const { return m_selected != 0; }
    // The place the view listing the shape gave it (later shapes larger):
    // the view sorts what it keeps apart from its list by it.
    uint64_t GetListOrder() const { return m_listOrder; }
    void SetListOrder(uint64_t order) { m_listOrder = order; }
    // Where a table that lists the shape (the document's registry, a view's
    // grid of where shapes lie) keeps it, so that the table finds it without
    // a search or a table of places: the table names itself with the place.
    // Only the table named reads or writes the place; another table of the
    // same kind listing the shape meanwhile keeps that shape's place itself.
    struct TablePlace {
        const void* table = nullptr;
        uint32_t place = 0;
    };
    TablePlace& RegistryPlace() { return m_registryPlace; }
    const TablePlace& RegistryPlace() const { return m_registryPlace; }
    TablePlace& GridPlace() { return m_gridPlace; }
    const TablePlace& GridPlace() const { return m_gridPlace; }
    bool IsDragging() const { return m_dragging != 0; }
    bool AcceptsLinks() const { return m_acceptsLinks != 0; }
    const VLocation& GetStartPosition() const { return m_startPosition; }

protected:
    // The font before is MapFont(face, size) in the plain style, made when
    // first asked for.
    void NotePreviousFont(const char* face, int32_t size);
    // The model's centre and its move, cached.
    void MoveModelTo(int32_t x, int32_t y);
    // The shape's font made for the platform; null when it has none.
    const pf::Font* PlatformFont();
    // Puts back a selection state the shape took off for a moment (its view
    // hears of a selection put back).
    void RestoreSelected(int32_t selected);
    // The steady pass open now (0: none).
    static uint32_t CurrentSteadyPass() { return s_steadyPass; }
    // A request for a selection state: when it differs from what a walk of
    // the open pass set this shape to, nothing the walks know holds any more.
    void NoteSelectionRequest(bool selected);
    // The state is written some other way: the same, for any state.
    void NoteSelectionWrite();
    // SetFont without noting the font before it, for a shape that sets the
    // one before itself (a font copy the less).
    int32_t UseFont(const MapFont* font);
    // The copy of a font given to the shape that the shape keeps: a new one
    // here; a label made in a pass shares one with the labels before it.
    virtual std::shared_ptr<MapFont> CopyOfFont(const MapFont& font);

    int32_t m_sizeValid = 0;
    int32_t m_positionValid = 0;
    int32_t m_groupBoundsDirty = 0;
    int32_t m_cachedWidth = 0;
    int32_t m_cachedHeight = 0;
    int32_t m_cachedX = 0;
    int32_t m_cachedY = 0;
    int32_t m_dragFresh = 0;
    int32_t m_acceptsLinks = 0;
    int32_t m_selected = 0;
    int32_t m_dragging = 0;
    uint64_t m_listOrder = 0;
    TablePlace m_registryPlace;
    TablePlace m_gridPlace;
    ShapeView* m_view = nullptr;
    ShapeRegistry* m_registry = nullptr;
    WfComponent* m_model = nullptr;
    VLocation m_pressPoint;
    VLocation m_startPosition;
    VRectangle m_startBounds;
    // Shared only by labels made in one pass, whose fonts are equal; GetFont
    // makes it the shape's own.
    std::shared_ptr<MapFont> m_font;
    std::unique_ptr<MapFont> m_previousFont;

private:
    // Nothing a walk of the open pass knew holds any more.
    static void RenewSteadyPass();
    static uint32_t s_steadyPass;
    static uint32_t s_lastSteadyPass;
    uint32_t m_enclosingWalk = 0;  // the last walk up the groups that met this shape
    uint32_t m_walkPass = 0;       // the pass in which a group's walk set this shape
    bool m_walkValue = false;      // to this state

    // What the font before the last SetFont is made of: the font itself is
    // made when first asked for (every label of a map notes one, and few
    // are ever undone).
    struct FontRecord {
        std::string face;
        int32_t size = 0;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
    };
    void NotePreviousFont(const VFont* font);
    std::optional<FontRecord> m_previousRecord;
};
