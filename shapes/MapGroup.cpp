/*
 * Shows a group of shapes as an icon box or as a frame fitted round its members, and keeps its
 * title, icon and selection in step with the model. The model's state picks the path: an expanded
 * group takes its size from its members in ComputeBounds, which writes it back to the model, while
 * other states use the size the icon gave. UpdateFrame refits a frame and then those enclosing it,
 * and may shift the outermost back into the map. Drawing, hit testing and title layout read
 * position and size from the model, so bounds have to be computed before they show a changed
 * frame.
 */
#include "shapes/MapGroup.h"

#include <algorithm>
#include <unordered_set>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfPosition.h"
#include "app/common/GdiResourceCache.h"
#include "foundation/VOrdCollect.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Pen.h"
#include "shapes/MapCurve.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapPictureNode.h"
#include "shapes/MapPort.h"

QUARVIN_IMPLEMENT_CLASS(MapGroup, MapAnchor)

namespace {

// While collapsed or in its window the model answers the icon's size, while
// expanded the frame's; some reads and writes need the other one.
class HeldCollapsed {
public:
    // Both members are initialised before the body runs, so the state saved is the caller's and
    // not the forced one.
    explicit HeldCollapsed(WfGroup* group) : m_group(group), m_state(group->GetState()) {
        m_group->SetState(WfGroup::kCollapsed);
    }
    ~HeldCollapsed() { m_group->SetState(m_state); }
    // A copy would put the state back a second time, perhaps over a change made in between.
    HeldCollapsed(const HeldCollapsed&) = delete;
    HeldCollapsed& operator=(const HeldCollapsed&) = delete;

private:
    WfGroup* m_group;
    int32_t m_state;
};

// Widens min and max to take in r. Callers start from the inverted pair 32767 and -32768, so the
// first rectangle replaces both; if min.x is still above max.x afterwards, nothing was joined.
void Join(pf::Point& min, pf::Point& max, const pf::Rect& r) {
    min.x = std::min(min.x, r.left);
    min.y = std::min(min.y, r.top);
    max.x = std::max(max.x, r.right);
    max.y = std::max(max.y, r.bottom);
}

}  // namespace

MapGroup::MapGroup() = default;

// A model of another kind leaves m_group null and skips the set-up. InitGroup reads m_view and
// m_model, so it can run only once the MapAnchor part is built.
MapGroup::MapGroup(ShapeView* view, WfComponent* model)
    : MapAnchor(view, model), m_group(dynamic_cast<WfGroup*>(model)) {
    if (m_group != nullptr) InitGroup();
}

MapGroup::~MapGroup() {
    ReleaseDisplayBitmap();
    FreeIcon();
    // The title stays with the registry; it must not ask a shape that is
    // gone whether it is seen.
    if (m_registry != nullptr && m_group != nullptr) {
        // The title is looked up by its id instead of through m_title, because the label shape may
        // have been removed before this one. The owner check leaves a label alone that has since
        // been given to another shape.
        auto* title =
            dynamic_cast<MapGroupLabel*>(m_registry->FindById(m_group->GetTitleLabelId()));
        if (title != nullptr && title->GetOwner() == this) title->SetOwner(nullptr);
    }
}

// ------------------------------------------------------------ set-up

void MapGroup::InitGroup() {
    // The order below matters: loading the icon sets the collapsed size that places the title of a
    // collapsed group, and the font must exist before it is handed to a new title.
    m_windowView = nullptr;
    m_title = nullptr;
    ReleaseDisplayBitmap();
    FreeIcon();
    LoadCollapsedBitmap();

    // A font size of 0 means the model names no font of its own, and the view's names font is
    // copied instead. With neither, m_font is not touched.
    if (m_model->GetFontSize() != 0) {
        m_font =
            std::make_unique<MapFont>(m_model->GetFontFace().Str().c_str(), m_model->GetFontSize(),
                                      m_model->GetBold(), m_model->GetItalic(), 0, 0);
    } else if (m_view != nullptr && m_view->GetDefaultFont(ShapeView::kNamesFont) != nullptr) {
        const MapFont* names = m_view->GetDefaultFont(ShapeView::kNamesFont);
        m_font = std::make_unique<MapFont>(names->GetFaceName().c_str(), names->GetSize(),
                                           names->IsBold(), names->IsItalic(), names->IsUnderline(),
                                           names->IsStrikeOut());
    }

    WfBusProcess* process = m_model->GetProcess();
    // Without a process there is nowhere to keep a label, so m_title stays null; the methods that
    // use the title check for that.
    if (process == nullptr) return;
    bool made = false;
    // Id 0 means no title was made yet. An id that finds no model is treated the same way, and the
    // new label's id then replaces it.
    WfComponent* titleModel = m_group->GetTitleLabelId() != 0
                                  ? process->FindComponent(m_group->GetTitleLabelId())
                                  : nullptr;
    if (titleModel != nullptr) {
        if (m_registry != nullptr)
            m_title = dynamic_cast<MapGroupLabel*>(m_registry->Find(titleModel));
    } else if (m_view != nullptr) {
        // The process is given the label model and the view the label shape; neither is deleted
        // here. The group's title id is read from the label only after the process has taken it.
        auto* label = new WfLabel("", WfComponent::kGroupLabel);
        label->SetOwnerId(m_model->GetId());
        process->AddNewComponent(label);
        m_group->SetTitleLabelId(label->GetId());
        m_title = new MapGroupLabel(m_view, label);
        m_view->AddShape(m_title);
        m_title->SetOwner(this);
        if (m_font != nullptr) m_title->SetFont(m_font.get());
        const int16_t option = static_cast<int16_t>(process->GetDisplayOptions().ShowTitle);
        label->SetShown(option);
        // A title that is not seen must not stay selected. Propagation is off, so the group's own
        // selection is not touched.
        if (option == 0 || m_title->IsVisible() == 0) m_title->SetSelected(false, false);
        m_title->InvalidateSize();
        made = true;
    }
    if (m_title == nullptr) return;
    m_title->SetOwner(this);
    // Only a new title is written, fitted and placed here; one that came with the map keeps its
    // stored text and place.
    if (made) LayoutLabels(nullptr, 1, 1, 1, 1);
}

// Deletes the icon only if it was loaded from a file for this group; built-in icons are borrowed
// from the process. Clearing pointer and flag makes a repeated call harmless.
void MapGroup::FreeIcon() {
    if (m_ownsIcon != 0) delete m_icon;
    m_icon = nullptr;
    m_ownsIcon = 0;
}

// Picks the icon: 1 to 7 name a built-in one, 0 together with a file name loads that file, and
// everything else falls through to the default. An index of 9, for instance, leaves m_icon null
// until the fallback below.
void MapGroup::LoadCollapsedBitmap() {
    // Clearing m_icon first lets the later null test tell whether an icon was found. The display
    // bitmap was made from the old icon and has to go with it.
    FreeIcon();
    ReleaseDisplayBitmap();
    WfBusProcess* process = m_model->GetProcess();
    const int32_t kind = m_group->GetIconIndex();
    if (kind >= 1 && kind <= 7) {
        if (process != nullptr) m_icon = process->GetBuiltInIcon(kind);
    } else if (kind == 0 && !m_group->GetIconFile().IsEmpty() && process != nullptr) {
        m_icon = process->LoadIconBitmap(m_group->GetIconFile());
        // A failed load leaves the flag at 0, so the built-in icon taken in its place is never
        // deleted by FreeIcon.
        m_ownsIcon = m_icon != nullptr ? 1 : 0;
    }
    // An icon that cannot be had is drawn as the default one; the model
    // keeps what it names, so a map opened without its icon files does not
    // lose them at the next save.
    if (m_icon == nullptr && process != nullptr) m_icon = process->GetBuiltInIcon(kDefaultIcon);
    // The built-in icons are all 32 by 32.
    int32_t w = 32, h = 32;
    // With no icon at all the 32 by 32 default stands, so the box still gets a usable size.
    if (m_icon != nullptr) m_icon->GetSize(&w, &h);
    SetCollapsedSize(w + kBoxMargin, h + kBoxMargin);
}

void MapGroup::SetCollapsedSize(int32_t width, int32_t height) {
    m_collapsedWidth = width;
    m_collapsedHeight = height;
    // Held collapsed so that the icon's size lands in the model's collapsed size and an open frame
    // keeps its own.
    HeldCollapsed held(m_group);
    m_group->SetWidth(static_cast<int16_t>(width));
    InvalidateSize();
    m_group->SetHeight(static_cast<int16_t>(height));
    InvalidateSize();
}

UndoShape* MapGroup::GetTitleLabel() const {
    return m_title;
}

// ------------------------------------------------------------ members

void MapGroup::GetMemberShapes(std::vector<MapShape*>& shapes, int32_t nested) {
    // Appends to shapes without emptying it first. Members with no registered shape are left out,
    // so the result can be shorter than the model's own count.
    if (m_group == nullptr || m_registry == nullptr) return;
    VOrdCollect models;
    m_group->CollectMembers(&models, nested);
    for (int32_t i = 0; i < models.GetCount(); ++i) {
        auto* model = dynamic_cast<WfComponent*>(models.At(i));
        MapShape* shape = model != nullptr ? m_registry->Find(model) : nullptr;
        if (shape != nullptr && shape != this) shapes.push_back(shape);
    }
}

// Fills m_members with the direct members only; the pointers are borrowed from the registry. The
// list is emptied before the registry check, so without a registry no old pointers remain.
void MapGroup::RebuildMemberList() {
    m_members.clear();
    if (m_registry == nullptr) return;
    VOrdCollect models;
    m_group->CollectMembers(&models, 0);
    for (int32_t i = 0; i < models.GetCount(); ++i) {
        auto* model = dynamic_cast<WfComponent*>(models.At(i));
        MapShape* shape = model != nullptr ? m_registry->Find(model) : nullptr;
        if (shape == nullptr || shape == this) continue;
        m_members.push_back(shape);
        auto* inner = dynamic_cast<MapGroup*>(shape);
        // Inner groups that are not collapsed get their lists rebuilt too, down through all such
        // levels.
        if (inner != nullptr && inner->m_group->GetState() != WfGroup::kCollapsed)
            inner->RebuildMemberList();
    }
}

// Rebuilds the list only when it no longer matches the model. The count catches members added or
// removed; the id check catches a swap, where one left and another came and the count stayed at,
// say, 3. A member without a registered shape keeps the counts apart, so the list is then rebuilt
// on each call.
void MapGroup::RefreshMembers() {
    const int32_t count = m_group->CollectMembers(nullptr, 0);
    bool stale = count != static_cast<int32_t>(m_members.size());
    for (size_t i = 0; !stale && i < m_members.size(); ++i) {
        WfComponent* model = m_members[i]->GetModel();
        stale = model == nullptr || !m_group->ContainsId(model->GetId(), 1);
    }
    if (!stale) return;
    RebuildMemberList();
    SetMembersView(m_view);
}

// ------------------------------------------------------------- frame

VRectangle MapGroup::FrameRect() {
    // The model's position is the centre of the frame, not its corner: LayoutLabels adds half the
    // height to it to reach the lower edge.
    VLocation at;
    m_model->GetPosition(at);
    return VRectangle(1, at.GetX(), at.GetY(), m_model->GetWidth(), m_model->GetHeight());
}

// Returns 1 when the bounds are final and 0 when they are provisional, because a member has no
// shape yet or could not give final bounds itself. For an expanded group this also writes the size
// and centre back to the model.
int32_t MapGroup::ComputeBounds(VRectangle* rect) {
    int32_t answer = 1;
    pf::Point min{32767, 32767}, max{-32768, -32768};
    VLocation at;
    m_model->GetPosition(at);
    const int32_t state = m_group->GetState();
    if (state != WfGroup::kExpanded) {
        Join(min, max,
             VRectangle(1, at.GetX(), at.GetY(), m_model->GetWidth(), m_model->GetHeight())
                 .GetRect());
    } else {
        RefreshMembers();
        // Fewer shapes than member models means the frame would come out too small, so the answer
        // must not count as final.
        if (static_cast<int32_t>(m_members.size()) < m_group->CollectMembers(nullptr, 0))
            answer = 0;
        for (MapShape* member : m_members) {
            // Members that are not seen do not stretch the frame.
            if (member->IsVisible() == 0) continue;
            VRectangle bounds;
            if (member->GetBounds(&bounds, false) == 0) answer = 0;
            Join(min, max, bounds.GetRect());
        }
        // No visible member was joined. The frame then takes the icon's size round the present
        // position, which needs the model held collapsed for the read.
        if (min.x > max.x) {
            HeldCollapsed held(m_group);
            Join(min, max,
                 VRectangle(1, at.GetX(), at.GetY(), m_model->GetWidth(), m_model->GetHeight())
                     .GetRect());
        }
    }
    rect->Set(0, min.x, min.y, max.x, max.y);
    if (state == WfGroup::kExpanded) {
        // Negative insets enlarge. Members spanning 100 to 200 give a frame from 96 to 204, so the
        // model gets width 108 and centre 150; the further 5 below make the reported bounds 91 to
        // 209.
        rect->Inset(-4, -4);
        int32_t cx, cy, w, h;
        rect->GetBounds(1, &cx, &cy, &w, &h);
        m_group->SetWidth(static_cast<int16_t>(w));
        // The base version is named on purpose: the override would also drop the icon's display
        // bitmap, which does not depend on the frame's size.
        MapShape::InvalidateSize();
        m_group->SetHeight(static_cast<int16_t>(h));
        MapShape::InvalidateSize();
        // Straight into the position: the frame following its members is
        // no move of the group.
        m_group->WfAnchor::SetPosition(static_cast<int16_t>(cx), static_cast<int16_t>(cy));
    }
    // Leaves room for the focus rectangle, which DrawGroup puts 4 units outside the frame.
    rect->Inset(-5, -5);
    if (m_title != nullptr) {
        // The new bounds are cached before the title is placed, so a request for them during the
        // layout can be met from the cache. The title is only moved and repainted; its text and
        // size stay.
        CacheFromRect(*rect);
        LayoutLabels(nullptr, 0, 1, 0, -1);
    }
    return answer;
}

// Returns null when this group is itself the outermost one in the view, so callers that need a
// group put in this.
MapGroup* MapGroup::OutermostGroupInView() {
    const uint32_t pass = CurrentSteadyPass();
    if (pass == 0 || m_registry == nullptr) return WalkToOutermostInView();
    // In a steady pass every group of a chain asks, and each would walk
    // to the top: the answer is kept for the pass by every group the walk
    // passes, and a walk that meets a kept answer ends there.
    if (m_topPass == pass) return m_top != this ? m_top : nullptr;
    std::vector<MapGroup*> path{this};
    std::unordered_set<const MapShape*> onPath{this};
    MapGroup* top = this;
    for (MapGroup* at = this;;) {
        const uint16_t id = at->m_model->GetGroupId();
        MapShape* next = id != 0 ? m_registry->FindById(id) : nullptr;
        auto* group = next != nullptr && next->GetModel() != nullptr ? dynamic_cast<MapGroup*>(next)
                                                                     : nullptr;
        // The chain ends at a missing shape, one that is not a group, or a group in another view,
        // the same rule as in WalkToOutermostInView.
        if (group == nullptr || group->GetView() != m_view) {
            top = at;
            break;
        }
        if (group->m_topPass == pass) {
            // The kept value is the top group itself, even for the top group; only the return
            // statements turn this into null.
            top = group->m_top;
            break;
        }
        // Groups of a damaged map that enclose each other: no answer is
        // kept, the walk answers as outside a pass.
        if (!onPath.insert(group).second) return WalkToOutermostInView();
        path.push_back(group);
        at = group;
    }
    // With A inside B inside C, asking A stores C in all three. B then answers C without walking,
    // and C answers null.
    for (MapGroup* group : path) {
        group->m_topPass = pass;
        group->m_top = top;
    }
    return top != this ? top : nullptr;
}

MapGroup* MapGroup::WalkToOutermostInView() {
    MapGroup* outermost = nullptr;
    // The walk stops at the first enclosing group shown elsewhere.
    ForEachEnclosingGroup([&](MapShape* shape) {
        auto* group = dynamic_cast<MapGroup*>(shape);
        if (group == nullptr || group->GetView() != m_view) return false;
        // The walk goes outwards, so the last group accepted is the outermost.
        outermost = group;
        return true;
    });
    return outermost;
}

void MapGroup::UpdateFrame() {
    if (IsVisible() == 0 || m_view == nullptr || m_fittingFrames) return;
    // Turns away calls that come back here while bounds are computed or members moved. It is
    // cleared only at the end, so a return added in between would block later fits.
    m_fittingFrames = true;
    MapGroup* outermost = OutermostGroupInView();
    if (outermost == nullptr) outermost = this;
    // Gathers the outermost frame's bounds before and after the fit, so the repainted area covers
    // both where it was and where it is now.
    pf::Point min{32767, 32767}, max{-32768, -32768};
    VRectangle bounds;
    outermost->GetBounds(&bounds, false);
    Join(min, max, bounds.GetRect());
    // This frame is fitted again, then each enclosing one while the frame
    // inside it came out different: a frame whose member kept its bounds
    // comes out as it was. Fitting every enclosing frame each time made the
    // first drawing of deeply nested groups grow with the square of the
    // depth. Every group from here to the outermost is a group's shape of
    // this view; the walk up goes only as far as the fitting does (the
    // outermost is found once in a steady pass).
    auto fit = [](MapGroup* level) {
        // Fits one level and tells whether its enclosing frame has to be fitted as well. Bounds
        // unknown before, or still provisional after, count as changed; only two valid and equal
        // rectangles end the walk.
        const bool known = level->m_sizeValid != 0;
        VRectangle was;
        if (known) level->GetBounds(&was, false);
        level->InvalidateSize();
        VRectangle now;
        level->GetBounds(&now, false);
        return !(known && level->m_sizeValid != 0 && was.GetRect() == now.GetRect());
    };
    if (fit(this) && outermost != this) {
        ForEachEnclosingGroup([&](MapShape* shape) {
            auto* level = dynamic_cast<MapGroup*>(shape);
            if (level == nullptr) return false;
            // Returning false stops the walk, so fitting ends at the first unchanged frame or once
            // the outermost has been done.
            return fit(level) && level != outermost;
        });
    }
    // Only the outermost is pushed back into the map, since it carries everything inside it. Its
    // bounds are read again afterwards because the push may have moved it.
    outermost->KeepInMap();
    outermost->GetBounds(&bounds, false);
    Join(min, max, bounds.GetRect());
    m_view->InvalidateArea(VRectangle(0, min.x, min.y, max.x, max.y), false, true);
    m_fittingFrames = false;
}

// Moves an open outermost frame back into the map together with its contents, and returns whether
// it moved. A group inside a shown one is left alone, as it goes with the group around it.
bool MapGroup::KeepInMap() {
    if (m_group->GetState() == WfGroup::kCollapsed || IsInShownGroup() || m_view == nullptr)
        return false;
    VRectangle bounds, extent;
    GetBounds(&bounds, false);
    m_view->GetMapExtent(&extent);
    int32_t mapWidth = 0, mapHeight = 0;
    extent.GetBounds(2, nullptr, nullptr, &mapWidth, &mapHeight);
    const pf::Rect b = bounds.GetRect();
    // A frame larger than the map keeps its top left corner in: pulled back
    // from the far edge no further than the near edge allows, so the next
    // fit does not push it back again (each fit moved the frame with all it
    // holds from one edge to the other).
    int32_t dx = 0, dy = 0;
    // A left edge at -10 gives dx 12 and lands on 2. In a map 1000 wide, a frame from 900 to 1030
    // moves by -32, to end at 998; one from 5 to 1030 moves only by -3, so its left edge stops at
    // 2. When both edges are out, the near one wins.
    if (b.left < 0)
        dx = 2 - b.left;
    else if (mapWidth < b.right)
        dx = -std::max(0, std::min(b.right - mapWidth + 2, b.left - 2));
    if (b.top < 0)
        dy = 2 - b.top;
    else if (mapHeight < b.bottom)
        dy = -std::max(0, std::min(b.bottom - mapHeight + 2, b.top - 2));
    if (dx == 0 && dy == 0) return false;
    // The member list leaves out this group, so its own position is moved separately. The size is
    // then invalidated to have the frame fitted to the moved members.
    OffsetMembers(dx, dy);
    VLocation at;
    m_model->GetPosition(at);
    MoveModelTo(at.GetX() + dx, at.GetY() + dy);
    InvalidateSize();
    return true;
}

// Moves the models of members at all nesting levels by the same distance, along with their labels.
// This group's own position is left to the caller.
void MapGroup::OffsetMembers(int32_t dx, int32_t dy) {
    std::vector<MapShape*> members;
    GetMemberShapes(members, 1);
    // The labels of the members move with them. A group made with the
    // Group command holds them as members; one of a map made elsewhere may
    // hold only the nodes, whose names would stay behind (a frame pushed
    // back into the map left the icons far from their names, or out of
    // sight). Each shape moves once.
    std::unordered_set<MapShape*> moving(members.begin(), members.end());
    // Collected apart, because appending to members inside the loop over it would invalidate the
    // loop's iterators.
    std::vector<MapShape*> labels;
    for (MapShape* member : members) {
        WfComponent* model = member->GetModel();
        // Hidden members are not moved, and their labels are not looked for either.
        if (model == nullptr || model->IsHidden()) continue;
        std::vector<MapShape*> deferred;
        member->CollectDeferred(deferred);
        for (MapShape* label : deferred)
            if (label != nullptr && moving.insert(label).second) labels.push_back(label);
    }
    members.insert(members.end(), labels.begin(), labels.end());
    for (MapShape* member : members) {
        WfComponent* model = member->GetModel();
        if (model == nullptr || model->IsHidden()) continue;
        // A link is moved through its points instead of a single position, so its cached bounds
        // are dropped. The other shapes keep their size and need only the cached position brought
        // level with the model.
        if (auto* link = dynamic_cast<WfLink*>(model)) {
            link->OffsetPoints(static_cast<int16_t>(dx), static_cast<int16_t>(dy));
            member->InvalidateSize();
            continue;
        }
        const int32_t x = model->GetX() + dx, y = model->GetY() + dy;
        model->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
        member->SetCachedPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
}

void MapGroup::InvalidateSize() {
    MapShape::InvalidateSize();
    // The next drawing of the icon box fetches or makes the bitmap again through
    // CacheDisplayBitmap.
    ReleaseDisplayBitmap();
}

// ----------------------------------------------------------- drawing

int32_t MapGroup::Draw(MapPort* port, const VRectangle*) {
    // A group being dragged is left out here; DrawTracking shows it in the meantime.
    if (IsVisible() == 0 || IsDragging()) return 1;
    DrawGroup(port, false);
    return 1;
}

int32_t MapGroup::DrawTracking(MapPort* port) {
    DrawGroup(port, true);
    return 1;
}

int32_t MapGroup::Paint(MapPort* port) {
    return DrawTracking(port);
}

// Draws the icon box or the frame according to the state, then the focus rectangle. With
// trackingOnly just the focus rectangle can appear, and only for a selected group that is not
// inside a shown one.
void MapGroup::DrawGroup(MapPort* port, bool trackingOnly) {
    if (port == nullptr || port->GetDC() == nullptr) return;
    pf::DC* dc = port->GetDC();
    const int32_t state = m_group->GetState();
    if (!trackingOnly && state != WfGroup::kExpanded) DrawIconBox(port);
    if (!trackingOnly && state == WfGroup::kExpanded) {
        // The frame's pen is a line type of the map's links.
        const LineType& kind = LineTypeOf(m_group->GetBorderStyle());
        const pf::Pen pen(kind.penStyle, kind.width, MapColor(m_group->GetBorderColour()));
        const pf::Pen* oldPen = dc->SelectPen(&pen);
        // The null brush keeps the rectangle from being filled over the members, and the
        // transparent mode leaves the gaps of a broken line showing what lies beneath.
        const pf::Brush* oldBrush = dc->SelectBrush(pf::Brush::GetStock(pf::Brush::kNullBrush));
        const int oldMode = dc->SetBkMode(pf::kTransparent);
        const pf::Rect r = FrameRect().GetRect();
        dc->Rectangle(r.left, r.top, r.right, r.bottom);
        dc->SetBkMode(oldMode);
        dc->SelectBrush(oldBrush);
        // The old pen has to be selected again before the local pen is destroyed at the end of
        // this block.
        dc->SelectPen(oldPen);
    }
    if (IsSelected() && !IsInShownGroup()) {
        VLocation at;
        m_model->GetPosition(at);
        // Adding 8 to width and height puts the rectangle 4 units outside on each side.
        port->DrawFocusRect(
            VRectangle(1, at.GetX(), at.GetY(), m_model->GetWidth() + 8, m_model->GetHeight() + 8));
    }
}

void MapGroup::DrawIconBox(MapPort* port) {
    pf::DC* dc = port->GetDC();
    VLocation at;
    m_model->GetPosition(at);
    const int32_t w = m_model->GetWidth(), h = m_model->GetHeight();
    const pf::Rect r = VRectangle(1, at.GetX(), at.GetY(), w, h).GetRect();

    const pf::Pen* oldPen = dc->SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
    const pf::Brush* oldBrush = dc->SelectBrush(pf::Brush::GetStock(pf::Brush::kNullBrush));
    dc->Rectangle(r.left, r.top, r.right, r.bottom);
    // The raised edge one unit inside: light on the top and left, shadow on
    // the bottom and right.
    const pf::Pen light(pf::ps::kSolid, 1, 0xFFFFFF);
    const pf::Pen shadow(pf::ps::kSolid, 1, 0x7F7F7F);
    // The right and bottom of a rectangle are exclusive, so for a box from 0 to 36 the outline
    // lies on 0 and 35 and this edge on 1 and 34.
    const int32_t left = r.left + 1, top = r.top + 1, right = r.right - 2, bottom = r.bottom - 2;
    dc->SelectPen(&light);
    dc->MoveTo(left, bottom);
    dc->LineTo(left, top);
    dc->LineTo(right, top);
    dc->SelectPen(&shadow);
    dc->MoveTo(right, top);
    dc->LineTo(right, bottom);
    // A line stops short of its end point, so it is drawn to left - 1 to include the corner at
    // left.
    dc->LineTo(left - 1, bottom);
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);

    if (port->IsPrinting() || port->IsMetafile()) {
        // Printers and metafiles get a bitmap of their own each time.
        std::unique_ptr<VBitMap> filled =
            MakeFilledBitmap(port, m_icon, m_group->GetIconBackground(), m_group->GetIconColour());
        if (filled != nullptr && filled->GetBitmap() != nullptr)
            port->DrawBitmapAsDIB(filled->GetBitmap(), r.left + 2, r.top + 2);
        return;
    }
    VBitMap* display = CacheDisplayBitmap(port);
    // The icon starts 2 units in from the corner and is 4 smaller than the box each way, which
    // keeps it clear of the outline and the raised edge.
    if (display != nullptr)
        port->DrawBitmap(display, VRectangle(2, r.left + 2, r.top + 2, w - 4, h - 4));
}

// Returns the bitmap for the screen, which stays owned by this shape or by the cache and must not
// be deleted by the caller. It is kept in m_display until ReleaseDisplayBitmap, so later drawings
// return at once.
VBitMap* MapGroup::CacheDisplayBitmap(MapPort* port) {
    if (m_display != nullptr) return m_display;
    if (m_icon == nullptr) return nullptr;
    ShapeView* view =
        m_view != nullptr ? m_view : (m_registry ? m_registry->GetMapView() : nullptr);
    GdiResourceCache* cache = view != nullptr ? view->GetResourceCache() : nullptr;
    const auto kind = static_cast<int16_t>(m_group->GetIconIndex());
    const char* file = m_group->GetIconFile().Str().c_str();
    const auto ground = static_cast<int16_t>(m_group->GetIconBackground());
    const auto hatch = static_cast<int16_t>(m_group->GetIconColour());
    // Without a cache the shape keeps the bitmap itself in m_ownDisplay. m_cache stays null, which
    // tells ReleaseDisplayBitmap that there is no reference to give back.
    if (cache == nullptr) {
        m_ownDisplay = MakeFilledBitmap(port, m_icon, ground, hatch);
        m_display = m_ownDisplay.get();
        return m_display;
    }
    // Groups with the same icon, file, background and hatch share one cached bitmap.
    VObject* found = cache->Find(kind, file, ground, hatch);
    if (found == nullptr) {
        std::unique_ptr<VBitMap> made = MakeFilledBitmap(port, m_icon, ground, hatch);
        if (made == nullptr) return nullptr;
        found = cache->Add(kind, file, ground, hatch, made.release());
    }
    auto* bitmap = dynamic_cast<VBitMap*>(found);
    // m_display and m_cache are set only once the reference is held; set earlier, a failed AddRef
    // would later be matched by a Release that was never earned.
    if (bitmap == nullptr || !cache->AddRef(found)) return nullptr;
    m_display = bitmap;
    m_cache = cache;
    return m_display;
}

// Gives back the cache's reference or frees the shape's own bitmap, whichever is held. Both
// pointers are cleared, so a second call does nothing.
void MapGroup::ReleaseDisplayBitmap() {
    if (m_cache != nullptr && m_display != nullptr) m_cache->Release(m_display);
    m_cache = nullptr;
    m_display = nullptr;
    m_ownDisplay.reset();
}

// -------------------------------------------------------- hit testing

int32_t MapGroup::HitTest(int32_t x, int32_t y, int32_t) {
    if (IsVisible() == 0) return 0;
    const pf::Rect frame = FrameRect().GetRect();
    // A negative grow shrinks the rectangle. For an open frame from 100 to 200 the outer test
    // takes 95 to 204 and the inner one 106 to 193, so halfway down its side x hits from 95 to 105
    // and from 194 to 204.
    auto inside = [x, y](const pf::Rect& r, int32_t grow) {
        return x >= r.left - grow && x < r.right + grow && y >= r.top - grow && y < r.bottom + grow;
    };
    if (m_group->GetState() != WfGroup::kExpanded) return inside(frame, 0) ? 1 : 0;
    // Only a band round an open frame: clicks inside reach the members.
    return inside(frame, 5) && !inside(frame, -6) ? 1 : 0;
}

int32_t MapGroup::HitPart(int32_t x, int32_t y) {
    return HitTest(x, y, hit::kBody) != 0 ? hit::kBody : hit::kNone;
}

int32_t MapGroup::FindConnectionPoint(int32_t x, int32_t y, bool, pf::Point* point,
                                      pf::Point* second, uint8_t* code, uint8_t* index,
                                      int32_t* direction) {
    // Fills in the points of the side nearest to x, y and reports that side through index. The
    // return value is 0 even then, as GetConnectionPoint returns 0 on each of its paths.
    VLocation at;
    m_model->GetPosition(at);
    uint8_t side = 0;
    MapPictureNode::NearestSide(at.GetX(), at.GetY(), m_model->GetWidth(), m_model->GetHeight(), x,
                                y, &side, direction);
    if (code != nullptr) *code = 0;
    if (index != nullptr) *index = side;
    const WfPosition end(side, 0, 0);
    // NearestSide has already set the direction, so none is asked for here.
    return GetConnectionPoint(&end, point, second, nullptr);
}

int32_t MapGroup::GetConnectionPoint(const WfPosition* end, pf::Point* point, pf::Point* second,
                                     int32_t* direction) {
    if (end == nullptr) return 0;
    VLocation first, last;
    // If the model has no points for this end, point and second keep what the caller put in them.
    if (!m_group->GetSidePoints(*end, first, last, direction)) return 0;
    if (point != nullptr) *point = pf::Point{first.GetX(), first.GetY()};
    if (second != nullptr) *second = pf::Point{last.GetX(), last.GetY()};
    // Links never end at a group of their own accord: a hidden end's point
    // comes from the group model.
    return 0;
}

// ---------------------------------------------------------- selection

void MapGroup::SetSelected(bool selected, bool propagate) {
    // A propagated request is passed to the outermost group in the view, which then selects
    // everything below it. The second call has propagate off and so cannot climb again.
    if (propagate) {
        MapGroup* target = OutermostGroupInView();
        if (target == nullptr) target = this;
        target->SetSelected(selected, false);
        target->Invalidate(false, true);
        return;
    }
    const uint32_t pass = CurrentSteadyPass();
    // Within one steady pass, a repeat of a value already applied to the whole group is skipped;
    // otherwise each nested member asking would walk the full tree again.
    if (pass != 0 && m_wholePass == pass && m_wholeValue == selected && IsSelected() == selected)
        return;
    NoteSelectionRequest(selected);
    // The members of a collapsed group and of one in its own window are
    // not in this view.
    if (m_group->GetState() == WfGroup::kExpanded) {
        // The list is brought up to date first so that new members are not missed. An inner group
        // runs this same method and passes the value on to its own members.
        RefreshMembers();
        for (MapShape* member : m_members) {
            member->SetSelected(selected, false);
            member->NoteWalked(selected);
        }
    }
    m_selected = selected ? 1 : 0;
    if (selected && m_view != nullptr) m_view->NoteSelected(this);
    // Known whole only when nothing walked before in the pass changed on
    // the way (the members set before such a change are no longer known).
    if (pass != 0 && CurrentSteadyPass() == pass) {
        m_wholePass = pass;
        m_wholeValue = selected;
    }
}

void MapGroup::CollectDeferred(std::vector<MapShape*>& list) {
    // OffsetMembers gathers labels through this method, so an inner group's title travels with the
    // group.
    if (m_title != nullptr) list.push_back(m_title);
}

// --------------------------------------------------------------- drag

int32_t MapGroup::BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) {
    BeginMove(x, y, unused, m_title);
    if (handle != nullptr) *handle = 0;
    return 1;
}

int32_t MapGroup::DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) {
    // A collapsed group keeps the move for its members to follow when it
    // opens; an open frame moves only its centre.
    MoveTo(x, y, port, noOutline, m_title);
    return 1;
}

int32_t MapGroup::EndDrag(int32_t x, int32_t y, MapPort* port) {
    // When EndMove returns false, neither the refit nor the title's repaint is done.
    if (!EndMove(x, y, port, m_title)) return 1;
    // An open frame fits itself to its members again, its title below it.
    if (m_group->GetState() == WfGroup::kExpanded) {
        InvalidateSize();
        Invalidate(false, true);
    }
    // Only repaints the title. For an open frame its new place is set by ComputeBounds when the
    // bounds are next asked for.
    LayoutLabels(port, 0, 0, 0, -1);
    return 1;
}

// -------------------------------------------------------------- title

void MapGroup::LayoutLabels(MapPort* port, int32_t textMask, int32_t positionMask, int32_t fitMask,
                            int32_t invalidateMask) {
    // Each mask counts through its lowest bit, so 1 and -1 both mean yes and 0 means no. The steps
    // run in the order text, fit, position, because the size follows from the text and the
    // position from the label's height.
    if (m_title == nullptr) return;
    if (port == nullptr && m_view != nullptr) port = m_view->GetPort();
    if (port == nullptr) port = GetMapPort();
    // Only a port opened here is closed at the end; one that was already open stays open for its
    // user.
    const bool opened = port != nullptr && !port->IsOpen() && port->Open();
    const bool any = ((textMask | positionMask | fitMask | invalidateMask) & 1) != 0;
    // The title is invalidated before the changes and again after them, to repaint both its old
    // and its new area.
    if (any) m_title->Invalidate(false, true);
    if ((textMask & 1) != 0) {
        WfBusProcess* process = m_model->GetProcess();
        // Option 1 shows the anchor's short name if there is an anchor; other values, and the 2
        // used when there is no process, show the full name.
        const int32_t option = process != nullptr ? process->GetDisplayOptions().ShowTitle : 2;
        const VString& text = option == 1 && GetAnchor() != nullptr ? GetAnchor()->GetShortName()
                                                                    : m_model->GetName();
        m_title->SetLabelText(text.Str().c_str(), port);
    }
    if ((fitMask & 1) != 0) m_title->FitText(MapLabel::kNoLimit, MapLabel::kNoLimit, port);
    if ((positionMask & 1) != 0) {
        WfComponent* label = m_title->GetModel();
        VLocation at;
        m_model->GetPosition(at);
        const int32_t x = at.GetX();
        // With the group's centre at 100, height 40 and a label 16 high, this gives 100 + 20 + 8 +
        // 3 = 131 for the label's centre, so its top is 3 below the frame's lower edge at 120.
        const int32_t y = at.GetY() + m_model->GetHeight() / 2 + label->GetHeight() / 2 + 3;
        label->SetPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
        m_title->SetCachedPosition(static_cast<int16_t>(x), static_cast<int16_t>(y));
    }
    if (any) m_title->Invalidate(false, true);
    if (opened) port->Close();
}

// ------------------------------------------------------ sheet and menu

bool MapGroup::FilterSelection(bool dropGroupedInView, std::vector<MapGroup*>& groups) {
    // Puts the selected groups that are not inside another into groups, and returns whether the
    // selection stays within this group's outermost group. One selected shape outside it makes the
    // result false.
    groups.clear();
    std::vector<MapShape*> selection;
    if (m_view != nullptr) m_view->GetSelection(selection);
    MapShape* outermost = GetOutermostGroup();
    auto* outerModel =
        outermost != nullptr ? dynamic_cast<WfGroup*>(outermost->GetModel()) : m_group;
    bool general = true;
    // Walked from the back, so groups holds them in the reverse of the selection's order.
    for (auto it = selection.rbegin(); it != selection.rend(); ++it) {
        MapShape* shape = *it;
        if (shape != outermost && shape->GetModel() != nullptr &&
            !outerModel->ContainsId(shape->GetModel()->GetId(), 1))
            general = false;
        auto* group = dynamic_cast<MapGroup*>(shape);
        if (group == nullptr) continue;
        // The menu counts a group as grouped only when the enclosing one is shown, while the
        // property sheet goes by the model's group id alone.
        const bool grouped =
            dropGroupedInView ? group->IsInShownGroup() : group->GetModel()->GetGroupId() != 0;
        if (!grouped) groups.push_back(group);
    }
    return general;
}

void MapGroup::ShowProperties(int32_t page) {
    if (m_view == nullptr || m_view->GetSheets() == nullptr) return;
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    // A selected object that belongs to no group is no group matter.
    for (MapShape* shape : selection)
        if (dynamic_cast<MapGroup*>(shape) == nullptr && shape->GetModel() != nullptr &&
            shape->GetModel()->GetGroupId() == 0)
            return;
    std::vector<MapGroup*> groups;
    const bool general = FilterSelection(false, groups);
    int32_t start = 0;
    // A positive page counts from 1: page 3 opens index 2 and is remembered. Zero or less reopens
    // the remembered page, and a selection reaching outside the outermost group goes back to the
    // first.
    if (!general) {
        m_sheetPage = 0;
    } else if (page > 0) {
        start = page - 1;
        m_sheetPage = start;
    } else {
        start = m_sheetPage;
    }
    std::vector<MapGroup*> styled;
    // A selection within one outermost group styles this group alone; otherwise the sheet's
    // choices go to all the ungrouped groups selected.
    if (general)
        styled.push_back(this);
    else
        styled = groups;
    if (!m_view->GetSheets()->RunGroupSheet(m_view, this, general, styled, start)) return;
    for (MapGroup* group : styled) {
        // Invalidated on both sides of the reload, because a new icon may change the size of the
        // box.
        group->Invalidate(false, true);
        group->LoadCollapsedBitmap();
        group->LayoutLabels(nullptr, 1, 1, 1, 1);
        group->Invalidate(false, true);
    }
    if (general && std::find(styled.begin(), styled.end(), this) == styled.end())
        LayoutLabels(nullptr, 1, 1, 1, 1);
    if (m_model->GetProcess() != nullptr) m_model->GetProcess()->SetModified(1, 0);
    // The earlier undo steps are dropped once the sheet returns true, so undo cannot go back past
    // this point.
    if (m_view->GetUndoMgr() != nullptr) m_view->GetUndoMgr()->DiscardHistory();
}

void MapGroup::ShowContextMenu(int32_t x, int32_t y) {
    if (m_view == nullptr) return;
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    for (MapShape* shape : selection)
        if (dynamic_cast<MapGroup*>(shape) == nullptr && shape->GetModel() != nullptr &&
            shape->GetModel()->GetGroupId() == 0)
            return;
    std::vector<MapGroup*> groups;
    const bool general = FilterSelection(true, groups);
    ShapeMenu menu{123, x, y, m_view->CanDeleteSelection() != 0};
    // Both start false for an empty list, so neither expanding nor collapsing is set when no group
    // qualifies.
    bool allOpen = !groups.empty(), allCollapsed = !groups.empty();
    for (MapGroup* group : groups) {
        const bool collapsed = group->m_group->GetState() == WfGroup::kCollapsed;
        allOpen = allOpen && !collapsed;
        allCollapsed = allCollapsed && collapsed;
    }
    // Expand or collapse is set only when the groups agree, and then by this group's own state. A
    // group in its own window counts as open here.
    if (allOpen || allCollapsed) {
        const bool collapsed = m_group->GetState() == WfGroup::kCollapsed;
        menu.canExpand = collapsed;
        menu.canCollapse = !collapsed;
    }
    auto iconic = [](MapShape* shape) {
        auto* group = dynamic_cast<MapGroup*>(shape);
        return group != nullptr && group->m_group->GetState() != WfGroup::kExpanded;
    };
    // Offered for a single group shown as an icon, or when the shape last pressed is one. With no
    // such shape the cast gives null and the test is false.
    menu.canExpandToWindow = !groups.empty() && ((groups.size() == 1 && iconic(groups.front())) ||
                                                 iconic(m_view->GetLastPressedShape()));
    menu.canShowGeneral = general;
    // A title with no text leaves titleState as the menu was created with; otherwise it is 1 for a
    // visible title and 0 for a hidden one.
    if (m_title != nullptr && !m_title->GetModel()->GetName().IsEmpty())
        menu.titleState = m_title->IsVisible() != 0 ? 1 : 0;
    m_view->TrackMenu(menu);
}
