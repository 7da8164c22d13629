/*
 * Gives node shapes their common behaviour: hit testing of four connection points, marks in the
 * lower corners, and moving a node together with its title and attached links. A move runs through
 * BeginMove, MoveTo and EndMove, which share the press point, the start position and the
 * m_dragFresh and m_dragging flags. The links follow in parallel: BeginDragLinks fills m_outgoing
 * and m_incoming, and DragLinks and EndDragLinks walk those same lists, so it has to run before
 * them. The indicator bitmaps sit in one static record, counted by the constructors and the
 * destructor.
 */
#include "shapes/MapAnchor.h"

#include <algorithm>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfPosition.h"
#include "platform/DC.h"
#include "shapes/MapLabel.h"
#include "shapes/MapPort.h"
#include "shapes/ShapeCast.h"

QUARVIN_IMPLEMENT_CLASS(MapAnchor, MapShape)

namespace {

// Shared by every node shape: made by the first, freed with the last.
struct SharedMarks {
    int32_t alive = 0;
    // Can be false while alive is above 0: the default constructor counts a shape without making
    // marks, and a view may yield no port.
    bool made = false;
    MapShape::MaskBitmaps marks[3];
};

SharedMarks& Shared() {
    // A function-local static is built at its first use, so it does not depend on the order in
    // which other statics start.
    static SharedMarks shared;
    return shared;
}

// Fills the marks in the order of kMarkBitmaps; DrawDataIndicator picks them by that index.
void MakeMarks(MapPort* port) {
    SharedMarks& shared = Shared();
    for (int32_t i = 0; i < 3; ++i) {
        VBitMap source{pf::ResId(MapAnchor::kMarkBitmaps[i])};
        shared.marks[i] = MapShape::MakeMaskBitmaps(port, &source);
    }
    shared.made = true;
}

void FreeMarks() {
    SharedMarks& shared = Shared();
    for (auto& mark : shared.marks) mark = MapShape::MaskBitmaps{};
    // With the flag cleared GetMark answers null, and the next shape built with a view makes the
    // marks again.
    shared.made = false;
}

}  // namespace

MapAnchor::MapAnchor() {
    m_acceptsLinks = 1;
    ++Shared().alive;
}

MapAnchor::MapAnchor(ShapeView* view, WfComponent* model) : MapShape(view, model) {
    m_acceptsLinks = 1;
    // The count alone is not enough: if a default-constructed shape came first, alive is 1 but
    // nothing is made, and this shape still has to make the marks.
    if (Shared().alive == 0 || !Shared().made) {
        MapPort* port = view != nullptr ? view->GetPort() : nullptr;
        if (port != nullptr) {
            // True only when this call opened the port, so a port the caller already had open
            // stays open afterwards.
            const bool opened = !port->IsOpen() && port->Open();
            MakeMarks(port);
            if (opened) port->Close();
        }
    }
    ++Shared().alive;
}

MapAnchor::~MapAnchor() {
    if (--Shared().alive <= 0) {
        Shared().alive = 0;
        FreeMarks();
    }
}

int32_t MapAnchor::LiveCount() {
    return Shared().alive;
}

bool MapAnchor::HasMarks() {
    return Shared().made;
}

// Answers null for an index outside 0 to 2, which DrawDataIndicator uses by passing -1 for "no
// mark". The pointer leads into the shared record, whose marks are emptied when the last shape
// goes.
const MapShape::MaskBitmaps* MapAnchor::GetMark(int32_t index) {
    if (!Shared().made || index < 0 || index > 2) return nullptr;
    return &Shared().marks[index];
}

WfAnchor* MapAnchor::GetAnchor() const {
    return ShapeCast<WfAnchor>(m_model);
}

int32_t MapAnchor::ComputeBounds(VRectangle* rect) {
    VLocation at;
    m_model->GetPosition(at);
    // Passes a position and a size; HitConnectionPoint takes the same position as the node's
    // centre.
    rect->Set(1, at.GetX(), at.GetY(), m_model->GetWidth(), m_model->GetHeight());
    return 1;
}

// ------------------------------------------------------ connection points

int32_t MapAnchor::HitConnectionPoint(int32_t x, int32_t y, int32_t side) {
    if (side > 3) return 0;
    const int32_t w = m_model->GetWidth(), h = m_model->GetHeight();
    // The hit circle is a quarter of the smaller dimension, at most 15 (225 is 15 squared). A 40
    // by 80 node gets radius 10; a 100 by 100 node gets 25, whose square 625 is cut to 225.
    const int32_t radius = std::min(w / 4, h / 4);
    const int32_t r2 = std::min(radius * radius, 225);
    VLocation at;
    m_model->GetPosition(at);
    const int32_t cx = at.GetX(), cy = at.GetY();
    // The order must match the side numbers, because the loop compares its index with side.
    const pf::Point points[4] = {
        {cx, cy - h / 2}, {cx, cy + h / 2}, {cx + w / 2, cy}, {cx - w / 2, cy}};
    for (int32_t i = 0; i < 4; ++i) {
        if (side >= 0 && i != side) continue;
        const int32_t dx = x - points[i].x, dy = y - points[i].y;
        if (dx * dx + dy * dy <= r2) return 1;
    }
    return 0;
}

// The node kind's FindConnectionPoint decides whether an end fits here; the outputs not needed are
// passed as null.
std::unique_ptr<WfPosition> MapAnchor::MakeLinkEnd(int32_t x, int32_t y, bool isOrigin) {
    uint8_t code = 0, index = 0;
    if (FindConnectionPoint(x, y, isOrigin, nullptr, nullptr, &code, &index, nullptr) == 0)
        return nullptr;
    // The record keeps the connection index, the end flag and the code.
    return std::make_unique<WfPosition>(index, isOrigin ? 1 : 0, code);
}

const pf::Cursor* MapAnchor::GetPhaseCursor(uint8_t) {
    return nullptr;
}

uint8_t MapAnchor::GetPhaseOfCode(uint8_t) {
    return 255;
}

uint8_t MapAnchor::GetCodeOfPhase(int32_t) {
    return 0;
}

int32_t MapAnchor::LacksConnection(int32_t, int32_t) {
    return 0;
}

void MapAnchor::SetReturnMode(int16_t mode) {
    if (GetAnchor() != nullptr) GetAnchor()->SetReturnMode(mode);
}

// Together with the next two defaults this keeps DrawDataIndicator from choosing a mark, unless a
// node kind overrides them.
int32_t MapAnchor::LacksDataTables() {
    return 1;
}

int32_t MapAnchor::LacksFollowUps() {
    return 1;
}

int32_t MapAnchor::FindMissingInfo(VString*, int32_t) {
    return 0;
}

void MapAnchor::LayoutLabels(MapPort*, int32_t, int32_t, int32_t, int32_t) {}

// ------------------------------------------------------------- marks

void MapAnchor::DrawReturnMark(MapPort* port) {
    WfAnchor* anchor = GetAnchor();
    if (anchor == nullptr || port == nullptr || port->GetDC() == nullptr) return;
    const int16_t mode = anchor->GetReturnMode();
    // Other modes have no bitmap; the test also keeps mode - 1 within the two entries of
    // kReturnBitmaps.
    if (mode != 1 && mode != 2) return;
    VBitMap mark{pf::ResId(kReturnBitmaps[mode - 1])};
    int32_t w = 0, h = 0;
    mark.GetSize(&w, &h);
    if (w <= 0 || h <= 0) return;
    VRectangle bounds;
    GetBounds(&bounds, false);
    const pf::Rect b = bounds.GetRect();
    // Lower right corner, one unit inside the bounds: with right 200, bottom 100 and a 16 by 16
    // mark it starts at 183, 83.
    port->DrawBitmap(&mark, VRectangle(2, b.right - w - 1, b.bottom - h - 1, w, h));
}

void MapAnchor::DrawDataIndicator(MapPort* port) {
    if (port == nullptr || port->GetDC() == nullptr || m_model->GetProcess() == nullptr) return;
    const uint16_t option = m_model->GetProcess()->GetDisplayOptions().DataIndicator;
    // Stays -1 when no option applies, and GetMark then answers null.
    int32_t index = -1;
    if (option == 1 && FindMissingInfo(nullptr, 0) != 0)
        index = 0;
    else if (option == 2 && LacksDataTables() == 0)
        index = 1;
    else if (option == 3 && LacksFollowUps() == 0)
        index = 2;
    const MaskBitmaps* mark = GetMark(index);
    if (mark == nullptr || mark->mask == nullptr || mark->mask->GetBitmap() == nullptr) return;
    int32_t w = 0, h = 0;
    mark->mask->GetSize(&w, &h);
    VRectangle bounds;
    GetBounds(&bounds, false);
    const pf::Rect b = bounds.GetRect();
    // Lower left corner, so it does not start where the return mark does.
    DrawMark(port, *mark, pf::Rect{b.left, b.bottom - h - 1, b.left + w, b.bottom - 1});
}

// The caller has already checked the port, its DC and the mask.
void MapAnchor::DrawMark(MapPort* port, const MaskBitmaps& mark, const pf::Rect& at) {
    pf::DC* dc = port->GetDC();
    // Printers and metafiles get the picture on white in one plain copy, without the two raster
    // steps below.
    if (port->IsPrinting() || port->IsMetafile()) {
        port->DrawBitmapAsDIB(mark.onWhite->GetBitmap(), at.left, at.top);
        return;
    }
    const int level = dc->SaveDC();
    const int32_t w = at.Width(), h = at.Height();
    // The AND has to come first: it clears the picture's area through the mask, and the OR then
    // adds the picture, whose black surround leaves the background as it was. In the other order
    // the AND would wipe the picture.
    dc->DrawBitmap(at.left, at.top, w, h, *mark.mask->GetBitmap(), 0, 0, w, h, pf::rop3::kSrcAnd);
    dc->DrawBitmap(at.left, at.top, w, h, *mark.onBlack->GetBitmap(), 0, 0, w, h,
                   pf::rop3::kSrcPaint);
    dc->RestoreDC(level);
}

// -------------------------------------------------------------- links

void MapAnchor::RefillLinks() {
    // The lists hold plain pointers, so clearing them deletes no link.
    m_outgoing.clear();
    m_incoming.clear();
    if (m_view == nullptr) return;
    m_view->GetLinksFrom(this, m_outgoing);
    m_view->GetLinksTo(this, m_incoming);
}

void MapAnchor::BeginDragLinks(MapPort* port) {
    RefillLinks();
    // The flag names the end that moves: true for links leaving this node, false for those
    // arriving. Links whose shape belongs to another view are passed over.
    for (AttachedLink* link : m_outgoing)
        if (link->GetLinkShape()->GetView() == m_view) link->BeginEndDrag(port, true);
    for (AttachedLink* link : m_incoming)
        if (link->GetLinkShape()->GetView() == m_view) link->BeginEndDrag(port, false);
}

void MapAnchor::DragLinks(MapPort* port, int32_t x, int32_t y) {
    // The links filled in as the drag began: none comes or goes while the
    // pointer moves, and looking them up again at every move of a large
    // selection costs more than following them.
    for (AttachedLink* link : m_outgoing)
        if (link->GetLinkShape()->GetView() == m_view) link->DragEnd(port, x, y, true);
    for (AttachedLink* link : m_incoming)
        if (link->GetLinkShape()->GetView() == m_view) link->DragEnd(port, x, y, false);
}

void MapAnchor::EndDragLinks(MapPort* port) {
    // The links of BeginDragLinks, as in DragLinks.
    for (AttachedLink* link : m_outgoing)
        if (link->GetLinkShape()->GetView() == m_view) link->EndEndDrag(port, true);
    for (AttachedLink* link : m_incoming)
        if (link->GetLinkShape()->GetView() == m_view) link->EndEndDrag(port, false);
}

void MapAnchor::EraseWithLinks(MapPort* port) {
    Erase(port);
    // A drag erases as it begins, when BeginDragLinks has just filled them in.
    if (m_dragging == 0 && m_dragFresh == 0) RefillLinks();
    for (AttachedLink* link : m_outgoing)
        if (link->GetLinkShape()->GetView() == m_view) link->GetLinkShape()->Erase(port);
    for (AttachedLink* link : m_incoming)
        if (link->GetLinkShape()->GetView() == m_view) link->GetLinkShape()->Erase(port);
}

// ------------------------------------------------------------- drag

int32_t MapAnchor::BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) {
    const int32_t answer = MapShape::BeginDrag(x, y, unused, handle);
    m_resizing = 0;
    return answer;
}

int32_t MapAnchor::DragTo(int32_t x, int32_t y, MapPort* port, bool) {
    // The outline flag of the caller is dropped; the base class always gets false.
    return MapShape::DragTo(x, y, port, false);
}

int32_t MapAnchor::EndDrag(int32_t x, int32_t y, MapPort* port) {
    return MapShape::EndDrag(x, y, port);
}

void MapAnchor::BeginMove(int32_t x, int32_t y, int32_t unused, MapLabel* title) {
    // Stays set until the first MoveTo, which is how EndMove tells a click from a move.
    m_dragFresh = 1;
    m_pressPoint.Set(static_cast<int16_t>(x), static_cast<int16_t>(y));
    m_model->GetPosition(m_startPosition);
    GetBounds(&m_startBounds, true);
    m_resizing = 0;
    if (title != nullptr) title->BeginOwnerDrag(x, y, unused);
}

void MapAnchor::MoveTo(int32_t x, int32_t y, MapPort* port, bool noOutline, MapLabel* title) {
    // At the first step no outline is on screen yet. Later steps draw the old outline a second
    // time to remove it, which must happen before the model moves.
    if (m_dragFresh != 0) {
        m_dragFresh = 0;
        m_dragging = 1;
        if (title != nullptr && title->IsOwnerDragging() && port != nullptr) title->Erase(port);
    } else if (port != nullptr) {
        XorTracking(port);
    }
    if (title != nullptr) title->OwnerDragTo(x, y, port, noOutline);
    // Measured from the press, not from the last step, so errors cannot add up: pressed at 100, 50
    // with the node at 300, 200, a pointer at 110, 45 puts it at 310, 195.
    MoveModelTo(m_startPosition.GetX() + (x - m_pressPoint.GetX()),
                m_startPosition.GetY() + (y - m_pressPoint.GetY()));
    if (port != nullptr) {
        if (!noOutline) {
            XorTracking(port);
        }
        port->SetDrawMode(pf::rop2::kCopyPen);
    }
}

bool MapAnchor::EndMove(int32_t x, int32_t y, MapPort* port, MapLabel* title) {
    m_dragging = 0;
    // The pointer never moved: the title's drag is still closed, but the model and the screen are
    // left alone.
    if (m_dragFresh != 0) {
        if (title != nullptr) title->EndOwnerDrag(x, y, port);
        return false;
    }
    if (port != nullptr) {
        XorTracking(port);
        port->SetDrawMode(pf::rop2::kCopyPen);
    }
    MoveModelTo(m_startPosition.GetX() + (x - m_pressPoint.GetX()),
                m_startPosition.GetY() + (y - m_pressPoint.GetY()));
    // Both the new place and the one the node left need repainting.
    Invalidate(false, true);
    InvalidateRect(m_startBounds, false, true);
    if (title != nullptr) title->EndOwnerDrag(x, y, port);
    return true;
}

void MapAnchor::UndoMove() {
    // The node goes back first, then its links; unlike the drag steps, this covers links of every
    // view the lists hold.
    MapShape::UndoMove();
    // Each attached link takes back the route it had before the move.
    RefillLinks();
    for (AttachedLink* link : m_outgoing) link->GetLinkShape()->UndoResize();
    for (AttachedLink* link : m_incoming) link->GetLinkShape()->UndoResize();
}
