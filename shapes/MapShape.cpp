/*
 * Supplies the shared behaviour of map shapes: bounds, groups, selection, dragging and fonts.
 * GetBounds is the hub: it measures through ComputeBounds when no size is cached, answers from the
 * cache otherwise, and can have the enclosing group refit itself. Setters and invalidators tell
 * the registry of cache changes. A drag runs BeginDrag, DragTo, EndDrag; the start place it leaves
 * behind is what UndoMove swaps with. Positions and fonts are written to the model, so a shape
 * needs a model before those calls. Static pass numbers let group walks recognise members they
 * have already set.
 */
#include "shapes/MapShape.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "MODEL/WfComponent.h"
#include "foundation/VBrush.h"
#include "platform/Bitmap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "shapes/MapLabel.h"
#include "shapes/MapPort.h"

QUARVIN_IMPLEMENT_CLASS(MapShape, VObject)

namespace {

// The model stores the index, so the order of the entries is fixed. Red is the low byte: index 1,
// 0xFF0000, is blue and index 4, 0x0000FF, is red.
constexpr pf::ColorRef kColorTable[16] = {
    0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
    0x7F7F7F, 0x7F0000, 0x007F00, 0x7F7F00, 0x00007F, 0x7F007F, 0x007F7F, 0x000000,
};
constexpr int32_t kHatchTable[6] = {pf::hs::kHorizontal, pf::hs::kVertical, pf::hs::kFDiagonal,
                                    pf::hs::kBDiagonal,  pf::hs::kCross,    pf::hs::kDiagCross};

// Carries over exactly six properties: face, size and the four style flags. The copy is
// independent of the source, which may be changed or freed afterwards.
std::unique_ptr<MapFont> CopyOf(const VFont& font) {
    return std::make_unique<MapFont>(font.GetFaceName().c_str(), font.GetSize(), font.IsBold(),
                                     font.IsItalic(), font.IsUnderline(), font.IsStrikeOut());
}

}  // namespace

// An index outside 0..15 gives the last entry, black, so -1 and 16 both draw black instead of
// reading past the table.
pf::ColorRef MapColor(int32_t index) {
    return index >= 0 && index < 16 ? kColorTable[index] : kColorTable[15];
}

// Stored numbers start at 1 and table places at 0: 1 takes place 0, horizontal, and 6 takes place
// 5, the diagonal cross.
int32_t MapHatch(int32_t number) {
    return number >= 1 && number <= 6 ? kHatchTable[number - 1] : -1;
}

MapShape::MapShape() = default;

// Only remembers the view and takes its registry; listing the shape with a view through AddShape
// happens in SetView.
MapShape::MapShape(ShapeView* view, WfComponent* model) : m_view(view), m_model(model) {
    if (view != nullptr) m_registry = view->GetRegistry();
    // What is made in a group's own window belongs to that group.
    if (view != nullptr && model != nullptr) {
        const uint16_t group = view->GetGroupWindowId();
        if (group != 0) model->SetGroupId(group);
    }
}

MapShape::~MapShape() {
    // No undo entry may keep pointing at a shape that is gone.
    ShapeView* view = m_view;
    // A shape already taken off its view can still be named in undo entries, so the undo manager
    // is then reached through the registry's map view.
    if (view == nullptr && m_registry != nullptr) view = m_registry->GetMapView();
    if (view != nullptr && view->GetUndoMgr() != nullptr) view->GetUndoMgr()->ForgetShape(this);
    if (m_registry != nullptr) m_registry->Remove(this);
}

// The shape must have been made with new, and the caller must not touch it after this call.
int32_t MapShape::Free() {
    delete this;
    return 1;
}

// ---------------------------------------------------------------- bounds

int32_t MapShape::GetBounds(VRectangle* rect, bool updateGroup) {
    if (rect == nullptr) return 0;
    int32_t answer = 1;
    if (m_sizeValid == 0) {
        // A failed measurement, answer 0, leaves the cache unset, so the next call measures again.
        answer = ComputeBounds(rect);
        if (answer != 0) CacheFromRect(*rect);
    } else if (m_positionValid != 0) {
        rect->Set(1, m_cachedX, m_cachedY, m_cachedWidth, m_cachedHeight);
    } else {
        // Size known but place not: only the centre is read from the model and cached, which
        // spares a full measurement.
        VLocation at;
        m_model->GetPosition(at);
        rect->Set(1, at.GetX(), at.GetY(), m_cachedWidth, m_cachedHeight);
        SetCachedPosition(at.GetX(), at.GetY());
    }
    // Caching a new size raises the dirty flag, so a fresh measurement with updateGroup set refits
    // the group within the same call. With updateGroup false the flag stays up for a later caller.
    if (updateGroup && m_groupBoundsDirty != 0) {
        if (m_registry != nullptr && m_model != nullptr && m_model->GetGroupId() != 0) {
            MapShape* group = m_registry->FindById(m_model->GetGroupId());
            if (group != nullptr && group != this) group->RecomputeGroupBounds();
        }
        // Cleared also when the shape has no group, since there is then nothing to refit.
        m_groupBoundsDirty = 0;
    }
    return answer;
}

// Stricter than AnswersFromCache: a raised dirty flag answers false even for a shape in no group.
// The rectangle is built round the centre with halved sizes, so centre 100 and width 25 give 88 to
// 112.
bool MapShape::SteadyBounds(pf::Rect* bounds) const {
    // As GetBounds answers from the cache: a size and a place known, and no
    // group to refit round the shape.
    if (m_sizeValid == 0 || m_positionValid == 0 || m_groupBoundsDirty != 0) return false;
    if (bounds != nullptr)
        *bounds = pf::Rect{m_cachedX - (m_cachedWidth >> 1), m_cachedY - (m_cachedHeight >> 1),
                           m_cachedX + (m_cachedWidth >> 1), m_cachedY + (m_cachedHeight >> 1)};
    return true;
}

bool MapShape::AnswersFromCache() const {
    // As GetBounds goes: a size and a place known; a group to refit only
    // when the shape is a member found through a registry.
    if (m_sizeValid == 0 || m_positionValid == 0) return false;
    return m_groupBoundsDirty == 0 || m_registry == nullptr || m_model == nullptr ||
           m_model->GetGroupId() == 0;
}

int32_t MapShape::GetBoundsV(VRectangle* rect, bool updateGroup) {
    return GetBounds(rect, updateGroup);
}

// A new size raises the group's dirty flag, as the group's frame may have to change;
// SetCachedPosition leaves that flag as it is.
void MapShape::SetCachedSize(int32_t w, int32_t h) {
    m_cachedWidth = w;
    m_cachedHeight = h;
    m_sizeValid = 1;
    m_groupBoundsDirty = 1;
    if (m_registry != nullptr) m_registry->BoundsChanged(this);
}

void MapShape::SetCachedPosition(int32_t x, int32_t y) {
    m_cachedX = x;
    m_cachedY = y;
    m_positionValid = 1;
    if (m_registry != nullptr) m_registry->BoundsChanged(this);
}

void MapShape::SetCache(int32_t w, int32_t h, int32_t x, int32_t y) {
    SetCachedSize(w, h);
    SetCachedPosition(x, y);
}

void MapShape::CacheFromRect(const VRectangle& rect) {
    int32_t x, y, w, h;
    rect.GetBounds(1, &x, &y, &w, &h);
    SetCache(w, h, x, y);
}

void MapShape::CacheSizeFromRect(const VRectangle& rect) {
    int32_t w, h;
    rect.GetBounds(1, nullptr, nullptr, &w, &h);
    SetCachedSize(w, h);
}

void MapShape::CachePositionFromRect(const VRectangle& rect) {
    int32_t x, y;
    rect.GetBounds(1, &x, &y, nullptr, nullptr);
    SetCachedPosition(x, y);
}

// The position flag is left alone, but that does not keep the old place: GetBounds looks at the
// size first, and a successful measurement overwrites centre and size together.
void MapShape::InvalidateSize() {
    m_sizeValid = 0;
    m_groupBoundsDirty = 1;
    if (m_registry != nullptr) m_registry->BoundsChanged(this);
}

void MapShape::InvalidatePosition() {
    m_positionValid = 0;
    if (m_registry != nullptr) m_registry->BoundsChanged(this);
}

// Model and cache get the same value narrowed to 16 bits. Caching the wide value would let the two
// disagree: 40000 is stored as -25536, and the cache must say so too.
void MapShape::MoveModelTo(int32_t x, int32_t y) {
    m_model->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    SetCachedPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

// ---------------------------------------------------------- view, groups

WfStorableObject* MapShape::GetUndoComponent() const {
    return m_model;
}

// A view that is no ShapeView casts to null, and SetView then takes the shape off its present
// view.
void MapShape::SetUndoView(UndoMapView* view) {
    SetView(dynamic_cast<ShapeView*>(view));
}

void MapShape::SetView(ShapeView* view) {
    // Which groups enclose a shape in its view is known for a pass.
    if (view != m_view && s_steadyPass != 0) RenewSteadyPass();
    // The old view lets go before the new one lists the shape, and m_view changes last, so GetView
    // still names the old view during both calls.
    if (m_view != nullptr && m_view != view) m_view->RemoveMapShape(this, false);
    if (view != nullptr) {
        view->AddShape(this);
        // The cached centre is dropped so that it is read from the model again; a known size stays
        // in use.
        InvalidatePosition();
    }
    m_view = view;
}

void MapShape::Invalidate(bool updateNow, bool erase) {
    if (m_view == nullptr) return;
    VRectangle bounds;
    // Passing true also refits the enclosing group when its flag is up, so invalidating can do
    // more than mark an area.
    GetBounds(&bounds, true);
    m_view->InvalidateArea(bounds, updateNow, erase);
}

void MapShape::InvalidateRect(const VRectangle& rect, bool updateNow, bool erase) {
    if (m_view != nullptr) m_view->InvalidateArea(rect, updateNow, erase);
}

MapPort* MapShape::GetMapPort() {
    if (m_registry == nullptr || m_registry->GetMapView() == nullptr) return nullptr;
    return m_registry->GetMapView()->GetPort();
}

// A null view stands for the shape's own. Only the innermost group is looked at, and it counts
// only when it is shown in that same view.
int32_t MapShape::IsGroupedIn(ShapeView* view) {
    if (view == nullptr) view = m_view;
    if (m_model == nullptr || m_model->GetGroupId() == 0 || m_registry == nullptr) return 0;
    MapShape* group = m_registry->FindById(m_model->GetGroupId());
    return group != nullptr && view != nullptr && group->GetView() == view ? 1 : 0;
}

// A group inside no other group is its own answer; a shape that is neither a group nor in one gets
// null. The walk goes outward, so the last group visited is the outermost.
MapShape* MapShape::GetOutermostGroup() {
    MapShape* answer =
        m_model != nullptr && m_model->GetType() == WfComponent::kGroup ? this : nullptr;
    ForEachEnclosingGroup([&answer](MapShape* group) {
        answer = group;
        return true;
    });
    return answer;
}

int32_t MapShape::GetEnclosingGroups(std::vector<MapShape*>* list) {
    int32_t count = 0;
    ForEachEnclosingGroup([&](MapShape* group) {
        if (list != nullptr) list->push_back(group);
        ++count;
        return true;
    });
    return count;
}

// For groups A in B and B in A, a walk from A visits B, meets A again by its mark and stops, so
// visit sees B once and never A.
void MapShape::ForEachEnclosingGroup(const std::function<bool(MapShape*)>& visit) {
    if (m_registry == nullptr || m_model == nullptr) return;
    // A damaged map may hold a cycle of groups: the walk ends at the first
    // group met again. Each walk marks the shapes it meets with a number of
    // its own, so a chain of N groups takes N steps (a list of those met
    // made it N squared). A walk begun by a visit keeps a set instead.
    static uint32_t lastWalk = 0;
    // A walk started inside a visit would overwrite the marks the outer walk relies on, so only
    // the outer one may mark.
    static bool walking = false;
    const bool marking = !walking;
    std::unordered_set<const MapShape*> met;
    uint32_t walk = 0;
    // The walk starts at this shape's model, which the registry may know
    // by another shape.
    MapShape* registered = m_registry->Find(m_model);
    if (marking) {
        walking = true;
        // Skips 0 when the counter wraps, because 0 is the mark of a shape no walk has met.
        if (++lastWalk == 0) ++lastWalk;
        walk = lastWalk;
        m_enclosingWalk = walk;
        if (registered != nullptr) registered->m_enclosingWalk = walk;
    } else {
        met.insert(this);
        met.insert(registered);
    }
    uint16_t id = m_model->GetGroupId();
    while (id != 0) {
        MapShape* group = m_registry->FindById(id);
        if (group == nullptr || group->GetModel() == nullptr) break;
        if (marking) {
            if (group->m_enclosingWalk == walk) break;
            group->m_enclosingWalk = walk;
        } else if (!met.insert(group).second) {
            break;
        }
        if (!visit(group)) break;
        // Read after the visit, so the visit must leave the group and its model alive; a group
        // identifier changed by the visit is the one followed.
        id = group->GetModel()->GetGroupId();
    }
    if (marking) walking = false;
}

// Only widens the points, so the caller must give them starting values. With min->x 50, a
// rectangle starting at 30 moves it to 30 and one starting at 70 leaves it. Either pointer may be
// null.
void MapShape::ExtendExtent(const VRectangle& rect, pf::Point* min, pf::Point* max) {
    const pf::Rect r = rect.GetRect();
    if (min != nullptr) {
        min->x = std::min(min->x, r.left);
        min->y = std::min(min->y, r.top);
    }
    if (max != nullptr) {
        max->x = std::max(max->x, r.right);
        max->y = std::max(max->y, r.bottom);
    }
}

// ------------------------------------------------------------- selection

uint32_t MapShape::s_steadyPass = 0;
uint32_t MapShape::s_lastSteadyPass = 0;

// A pass opened inside another leaves m_opened false, so only the outermost object ends the pass.
MapShape::SteadyPass::SteadyPass() {
    if (s_steadyPass != 0) return;
    m_opened = true;
    RenewSteadyPass();
}

MapShape::SteadyPass::~SteadyPass() {
    if (m_opened) s_steadyPass = 0;
}

// A new number makes the marks on all shapes stale at once without visiting them: a shape marked
// in pass 4 no longer matches pass 5. The counter runs on between passes, so marks of an ended
// pass do not match a later one either.
void MapShape::RenewSteadyPass() {
    // Never 0, which is no pass.
    if (++s_lastSteadyPass == 0) ++s_lastSteadyPass;
    s_steadyPass = s_lastSteadyPass;
}

void MapShape::NoteWalked(bool selected) {
    if (s_steadyPass == 0) return;
    m_walkPass = s_steadyPass;
    m_walkValue = selected;
}

// Asking for the state the walk already set keeps the pass; only the opposite state ends what it
// knew.
void MapShape::NoteSelectionRequest(bool selected) {
    if (s_steadyPass != 0 && m_walkPass == s_steadyPass && m_walkValue != selected)
        RenewSteadyPass();
}

void MapShape::NoteSelectionWrite() {
    if (s_steadyPass != 0 && m_walkPass == s_steadyPass) RenewSteadyPass();
}

// A shape whose shown word is 0 cannot be selected: the request just clears its state.
void MapShape::SetSelected(bool selected, bool propagate) {
    NoteSelectionRequest(selected);
    if (static_cast<uint16_t>(m_model->GetShown()) == 0) {
        m_selected = 0;
        return;
    }
    if (propagate && m_model->GetGroupId() != 0 && m_registry != nullptr) {
        MapShape* group = m_registry->FindById(m_model->GetGroupId());
        // The request goes to the group only while the group's state differs. Once the group has
        // that state, the call falls through and sets this shape alone, which ends the hand-over.
        if (group != nullptr && group != this && group->IsSelected() != selected &&
            group->GetView() == m_view) {
            group->SetSelected(selected, propagate);
            return;
        }
    }
    m_selected = selected ? 1 : 0;
    if (selected && m_view != nullptr) m_view->NoteSelected(this);
}

// Unlike SetSelected, this looks neither at the shown word nor at the group: the state is put back
// as given.
void MapShape::RestoreSelected(int32_t selected) {
    NoteSelectionWrite();
    m_selected = selected != 0 ? 1 : 0;
    if (m_selected != 0 && m_view != nullptr) m_view->NoteSelected(this);
}

void MapShape::CollectDeferred(std::vector<MapShape*>&) {}

int32_t MapShape::IsVisible() {
    return static_cast<uint16_t>(m_model->GetShown()) != 0 && !m_model->IsHidden() ? 1 : 0;
}

int32_t MapShape::ToggleShown() {
    const int16_t shown = m_model->GetShown();
    // A negative shown word cannot be toggled, though IsVisible counts it as shown because it is
    // not 0.
    if (shown < 0) return 0;
    const int16_t value = shown == 0 ? 1 : 0;
    m_model->SetShown(value);
    NoteSelectionWrite();
    // Turning the word on is not enough to keep a selection: a model that is still hidden loses it
    // too.
    if (value == 0 || IsVisible() == 0) m_selected = 0;
    InvalidateSize();
    return 1;
}

// --------------------------------------------------------- hit, drawing

int32_t MapShape::HitTest(int32_t, int32_t, int32_t) {
    return 0;
}

// Shared edges count as meeting: 0 to 10 and 10 to 20 intersect. The group is not refitted, so
// testing does not set off a recomputation there.
int32_t MapShape::Intersects(const VRectangle& rect) {
    VRectangle bounds;
    GetBounds(&bounds, false);
    const pf::Rect a = bounds.GetRect(), b = rect.GetRect();
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom ? 1 : 0;
}

int32_t MapShape::HitPart(int32_t, int32_t) {
    return hit::kNone;
}

int32_t MapShape::DrawTracking(MapPort*) {
    return 0;
}

int32_t MapShape::Draw(MapPort*, const VRectangle*) {
    return 0;
}

int32_t MapShape::Paint(MapPort*) {
    return 0;
}

int32_t MapShape::Erase(MapPort* port) {
    if (IsVisible() == 0 || port == nullptr || port->GetDC() == nullptr || m_view == nullptr)
        return 1;
    VRectangle bounds;
    GetBounds(&bounds, false);
    if (!port->Shows(bounds.GetRect())) return 1;
    VBrush* ground = m_view->GetBackgroundBrush();
    port->GetDC()->FillRect(bounds.GetRect(),
                            ground != nullptr ? ground->GetPlatformBrush() : nullptr);
    return 1;
}

// ------------------------------------------------------------ XOR drag

pf::Rect MapShape::TrackingArea() {
    // The cached bounds as GetBounds gives them, without the region a
    // rectangle object builds: this is asked twice per dragged shape and move.
    pf::Rect r;
    if (m_sizeValid != 0 && m_positionValid != 0) {
        r = pf::Rect{m_cachedX - (m_cachedWidth >> 1), m_cachedY - (m_cachedHeight >> 1),
                     m_cachedX + (m_cachedWidth >> 1), m_cachedY + (m_cachedHeight >> 1)};
    } else {
        VRectangle bounds;
        GetBounds(&bounds, false);
        r = bounds.GetRect();
    }
    // The selection's handles and the outline's pen reach past the bounds.
    constexpr int32_t kReach = 12;
    // Centre 100 and width 40 give 80 to 120, widened here to 68 to 132.
    return pf::Rect{r.left - kReach, r.top - kReach, r.right + kReach, r.bottom + kReach};
}

void MapShape::XorTracking(MapPort* port) {
    if (port == nullptr) return;
    // The mode is set even when nothing is drawn and is not put back here; DragTo and EndDrag
    // restore the copy pen themselves.
    port->SetDrawMode(pf::rop2::kNotXorPen);
    if (port->Shows(TrackingArea())) DrawTracking(port);
}

int32_t MapShape::BeginDrag(int32_t x, int32_t y, int32_t, int32_t* handle) {
    // Fresh means no DragTo has run yet, so there is no earlier outline to take away and EndDrag
    // has no move to finish.
    m_dragFresh = 1;
    m_dragging = 1;
    m_pressPoint.Set(static_cast<int16_t>(x), static_cast<int16_t>(y));
    m_model->GetPosition(m_startPosition);
    GetBounds(&m_startBounds, true);
    if (handle != nullptr) *handle = 0;
    return 1;
}

int32_t MapShape::DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) {
    if (m_dragFresh != 0) {
        m_dragFresh = 0;
    } else if (port != nullptr) {
        // Takes the old outline away, which must come before the model moves: drawn from the new
        // place, it would not cover the old pixels.
        XorTracking(port);
    }
    // Counted from the start of the drag, not from the last step, so steps do not add up errors.
    // Start 200, press 150 and pointer 170 give 220.
    MoveModelTo(m_startPosition.GetX() + (x - m_pressPoint.GetX()),
                m_startPosition.GetY() + (y - m_pressPoint.GetY()));
    if (port != nullptr) {
        if (!noOutline) {
            XorTracking(port);
        }
        port->SetDrawMode(pf::rop2::kCopyPen);
    }
    return 1;
}

int32_t MapShape::EndDrag(int32_t x, int32_t y, MapPort* port) {
    m_dragging = 0;
    // A press and release without a DragTo leaves the model and the screen untouched.
    if (m_dragFresh != 0) return 1;
    if (port != nullptr) {
        XorTracking(port);
    }
    MoveModelTo(m_startPosition.GetX() + (x - m_pressPoint.GetX()),
                m_startPosition.GetY() + (y - m_pressPoint.GetY()));
    if (port != nullptr) port->SetDrawMode(pf::rop2::kCopyPen);
    Invalidate(false, true);
    // The place the shape left needs repainting as well as the new one; its bounds were kept by
    // BeginDrag.
    InvalidateRect(m_startBounds, false, true);
    return 1;
}

// Swaps the present place with the kept one, so a second call redoes the move: from 160 back to
// 100, then to 160 again.
void MapShape::UndoMove() {
    VLocation now;
    m_model->GetPosition(now);
    InvalidateSize();
    // Measured before the move, so m_startBounds now holds the area about to be left, which is
    // repainted below.
    GetBounds(&m_startBounds, true);
    MoveModelTo(m_startPosition.GetX(), m_startPosition.GetY());
    InvalidateRect(m_startBounds, false, true);
    Invalidate(false, true);
    m_startPosition = now;
}

// ---------------------------------------------------------------- fonts

int32_t MapShape::SetFont(const MapFont* font) {
    if (font == nullptr) return 0;
    if (m_font != nullptr) {
        // The old font must be noted before UseFont replaces it. A shape without its own font
        // notes the map view's default text font, so an undo has something to return to.
        NotePreviousFont(m_font.get());
    } else {
        ShapeView* mapView = m_registry != nullptr ? m_registry->GetMapView() : m_view;
        MapFont* fallback =
            mapView != nullptr ? mapView->GetDefaultFont(ShapeView::kTextFont) : nullptr;
        NotePreviousFont(fallback);
    }
    return UseFont(font);
}

int32_t MapShape::UseFont(const MapFont* font) {
    if (font == nullptr) return 0;
    // The shape's own font, changed in place after GetFont, may be passed back: it is not copied,
    // but the model is still updated below.
    if (font != m_font.get()) m_font = CopyOfFont(*font);
    if (m_font == nullptr) return 0;
    m_model->SetFont(m_font->GetFaceName().c_str(), static_cast<int16_t>(m_font->GetSize()),
                     m_font->IsBold(), m_font->IsItalic(), m_font->IsUnderline(),
                     m_font->IsStrikeOut());
    // Text in another font may take another size, so the cached one is dropped.
    InvalidateSize();
    return 1;
}

std::shared_ptr<MapFont> MapShape::CopyOfFont(const MapFont& font) {
    // The shapes made in one pass share equal fonts as their labels do
    // (GetFont makes a shared one the shape's own before handing it out).
    if (LabelMakingPass* pass = LabelMakingPass::Current()) return pass->FontLike(font);
    return CopyOf(font);
}

MapFont* MapShape::GetFont() {
    if (m_font != nullptr && m_font.use_count() > 1) m_font = CopyOf(*m_font);
    return m_font.get();
}

// The face must not be null, as a std::string is made from it. The style flags keep their default,
// false.
void MapShape::NotePreviousFont(const char* face, int32_t size) {
    m_previousFont.reset();
    FontRecord record;
    record.face = face;
    record.size = size;
    m_previousRecord = std::move(record);
}

void MapShape::NotePreviousFont(const VFont* font) {
    // Dropped along with the record, or GetPreviousFont would go on handing out the older font.
    m_previousFont.reset();
    m_previousRecord.reset();
    if (font == nullptr) return;
    FontRecord record;
    record.face = font->GetFaceName();
    record.size = font->GetSize();
    record.bold = font->IsBold();
    record.italic = font->IsItalic();
    record.underline = font->IsUnderline();
    record.strikeOut = font->IsStrikeOut();
    m_previousRecord = std::move(record);
}

// Null when nothing was noted. The shape keeps ownership, and the pointer holds only until another
// previous font is noted or set.
MapFont* MapShape::GetPreviousFont() {
    if (m_previousFont == nullptr && m_previousRecord) {
        const FontRecord& r = *m_previousRecord;
        m_previousFont = std::make_unique<MapFont>(r.face.c_str(), r.size, r.bold, r.italic,
                                                   r.underline, r.strikeOut);
        m_previousRecord.reset();
    }
    return m_previousFont.get();
}

void MapShape::UndoFontChange() {
    MapFont* previous = MapShape::GetPreviousFont();
    if (previous == nullptr) return;
    // SetFont notes the present font as the previous one, which frees the font behind this
    // pointer, so a copy is passed. That noting also makes a second undo bring the undone font
    // back.
    const std::unique_ptr<MapFont> copy = CopyOf(*previous);
    SetFont(copy.get());
}

const pf::Font* MapShape::PlatformFont() {
    return m_font != nullptr ? m_font->GetPlatformFont() : nullptr;
}
