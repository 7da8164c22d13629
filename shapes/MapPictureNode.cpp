/*
 * Draws a map node as a fixed picture and works out where links attach to its four sides. The
 * bitmaps and their size sit in a KindPictures that nodes of one kind share and count through
 * alive: a constructor loads them and the last destructor drops them. The constructor also sets
 * the model's size to the picture's, and from then on frame, bounds, hit tests and connection
 * points are computed from the model's centre and size. Dragging is passed on to the move methods.
 */
#include "shapes/MapPictureNode.h"

#include "MODEL/WfComponent.h"
#include "MODEL/WfPosition.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "shapes/MapPort.h"

QUARVIN_IMPLEMENT_CLASS(MapPictureNode, MapAnchor)

MapPictureNode::MapPictureNode(KindPictures& kind) : m_kind(&kind) {
    // Nothing is loaded here, but the node is counted all the same, because the destructor takes
    // one off for each node.
    ++kind.alive;
}

MapPictureNode::MapPictureNode(ShapeView* view, WfComponent* model, KindPictures& kind,
                               int32_t bitmapId)
    : MapAnchor(view, model), m_kind(&kind) {
    // The made flag is tested as well as the count, because nodes may be alive without bitmaps:
    // built by the constructor above, or at a time when no port was at hand. The next node then
    // tries again.
    if (kind.alive == 0 || !kind.made) {
        VBitMap loaded{pf::ResId(bitmapId)};
        loaded.GetSize(&kind.width, &kind.height);
        MapPort* port = view != nullptr ? view->GetPort() : nullptr;
        if (port != nullptr && loaded.HasBitmap()) {
            const bool opened = !port->IsOpen() && port->Open();
            kind.bitmaps = MakeMaskBitmaps(port, &loaded);
            // All three are required, as Draw uses them without testing each.
            kind.made = kind.bitmaps.mask != nullptr && kind.bitmaps.onBlack != nullptr &&
                        kind.bitmaps.onWhite != nullptr;
            if (opened) port->Close();
        }
    }
    // Every model is sized to the picture, not only the first of its kind:
    // the mask and the picture are copied frame-sized, and a larger frame
    // would read past them and move the connection points off the picture.
    if (model != nullptr && kind.width > 0 && kind.height > 0) {
        model->SetWidth(static_cast<int16_t>(kind.width));
        InvalidateSize();
        model->SetHeight(static_cast<int16_t>(kind.height));
        InvalidateSize();
    }
    // Counted last, since the load test above needs the number of nodes before this one.
    ++kind.alive;
}

MapPictureNode::~MapPictureNode() {
    // The last node drops the shared bitmaps, and clearing made has the next node load them
    // afresh. The kind must outlive its nodes, which hold only a pointer to it.
    if (m_kind != nullptr && --m_kind->alive <= 0) {
        m_kind->alive = 0;
        m_kind->bitmaps = MaskBitmaps{};
        m_kind->made = false;
    }
}

pf::Rect MapPictureNode::Frame() const {
    VLocation at;
    m_model->GetPosition(at);
    return VRectangle(1, at.GetX(), at.GetY(), m_model->GetWidth(), m_model->GetHeight()).GetRect();
}

int32_t MapPictureNode::ComputeBounds(VRectangle* rect) {
    VLocation at;
    m_model->GetPosition(at);
    // Five more on each side than the picture, so the selection mark, which stands four outside,
    // falls within the bounds: a width of 32 gives 42 against 40.
    rect->Set(1, at.GetX(), at.GetY(), m_model->GetWidth() + 10, m_model->GetHeight() + 10);
    return 1;
}

// ---------------------------------------------------------------- drawing

int32_t MapPictureNode::Draw(MapPort* port, const VRectangle*) {
    if (IsVisible() == 0 || m_dragging != 0) return 0;
    if (port == nullptr || port->GetDC() == nullptr) return 0;
    const pf::Rect frame = Frame();
    const int32_t w = frame.Width(), h = frame.Height();
    if (m_kind != nullptr && m_kind->made) {
        const MaskBitmaps& pictures = m_kind->bitmaps;
        // On paper and in metafiles the picture on white goes out in one copy, without being
        // combined with the ground.
        if (port->IsPrinting() || port->IsMetafile()) {
            port->DrawBitmapAsDIB(pictures.onWhite->GetBitmap(), frame.left, frame.top);
        } else {
            pf::DC* dc = port->GetDC();
            const pf::ColorRef oldBack = dc->SetBkColor(0xFFFFFF);
            const pf::Brush* oldBrush = dc->SelectBrush(pf::Brush::GetStock(pf::Brush::kNullBrush));
            // The mask clears the picture's place and keeps the ground; the
            // picture on black then adds its colours there.
            dc->DrawBitmap(frame.left, frame.top, w, h, *pictures.mask->GetBitmap(), 0, 0, w, h,
                           pf::rop3::kSrcAnd);
            // Where the mask is white the ground survives the AND and is then ORed with 0; where
            // it is black the AND leaves 0 and the OR brings in the picture's colour. In the other
            // order the mask would blacken the picture.
            dc->DrawBitmap(frame.left, frame.top, w, h, *pictures.onBlack->GetBitmap(), 0, 0, w, h,
                           pf::rop3::kSrcPaint);
            dc->SelectBrush(oldBrush);
            dc->SetBkColor(oldBack);
        }
    }
    // The flow mark belongs to the picture wherever it is drawn: a printed
    // or exported map shows where the flow returns as the screen does.
    if (DrawsReturnMark()) DrawReturnMark(port);
    DrawSelectionMark(port);
    return 1;
}

void MapPictureNode::DrawSelectionMark(MapPort* port) {
    if (port == nullptr || port->GetDC() == nullptr) return;
    if (m_selected == 0 || IsGroupedIn(m_view) != 0) return;
    VLocation at;
    m_model->GetPosition(at);
    port->DrawFocusRect(
        VRectangle(1, at.GetX(), at.GetY(), m_model->GetWidth() + 8, m_model->GetHeight() + 8));
}

int32_t MapPictureNode::DrawTracking(MapPort* port) {
    DrawSelectionMark(port);
    return 1;
}

int32_t MapPictureNode::Paint(MapPort* port) {
    return DrawTracking(port);
}

// -------------------------------------------------------------- hit test

int32_t MapPictureNode::HitTest(int32_t x, int32_t y, int32_t part) {
    if (IsVisible() == 0) return 0;
    VLocation at;
    m_model->GetPosition(at);
    switch (part) {
        // Accepts the area of the selection mark, four units outside the picture, where kBody
        // takes the picture alone.
        case hit::kNear:
            return VRectangle(1, at.GetX(), at.GetY(), m_model->GetWidth() + 8,
                              m_model->GetHeight() + 8)
                           .Contains(x, y)
                       ? 1
                       : 0;
        case hit::kBody:
            return Frame().Contains(x, y) ? 1 : 0;
        case hit::kConnection:
            return HitConnectionPoint(x, y, -1);
        default:
            return 0;
    }
}

int32_t MapPictureNode::HitPart(int32_t x, int32_t y) {
    // Connection points lie at the picture's edge, so they are asked first; the body test would
    // otherwise claim those inside the frame.
    if (HitTest(x, y, hit::kConnection) != 0) return hit::kConnection;
    if (HitTest(x, y, hit::kBody) != 0) return hit::kBody;
    return hit::kNone;
}

// ----------------------------------------------------------------- drag

int32_t MapPictureNode::BeginDrag(int32_t x, int32_t y, int32_t, int32_t* handle) {
    BeginMove(x, y, 0, nullptr);
    if (handle != nullptr) *handle = 0;
    return 1;
}

int32_t MapPictureNode::DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) {
    MoveTo(x, y, port, noOutline, nullptr);
    return 1;
}

int32_t MapPictureNode::EndDrag(int32_t x, int32_t y, MapPort* port) {
    EndMove(x, y, port, nullptr);
    return 1;
}

// ------------------------------------------------------ connection points

void MapPictureNode::NearestSide(int32_t cx, int32_t cy, int32_t w, int32_t h, int32_t x, int32_t y,
                                 uint8_t* index, int32_t* direction) {
    struct Side {
        int32_t x, y;
        uint8_t index;
        int32_t direction;
    };
    // Tried in the order left, top, right, bottom, while index numbers the sides 0 top, 1 left, 2
    // bottom, 3 right. The directions must match kDirections in SideSegment.
    const Side sides[4] = {{cx - w / 2, cy, 1, 3},
                           {cx, cy - h / 2, 0, 0},
                           {cx + w / 2, cy, 3, 2},
                           {cx, cy + h / 2, 2, 1}};
    // Squared distances compared as unsigned sums, as links have always
    // been attached.
    auto distance = [&](const Side& s) {
        // Unsigned wrapping still squares a negative offset correctly: -3 becomes 4294967293,
        // whose square modulo 2^32 is 9.
        const uint32_t dx = static_cast<uint32_t>(x - s.x), dy = static_cast<uint32_t>(y - s.y);
        return dx * dx + dy * dy;
    };
    int32_t best = 0;
    uint32_t bestDistance = distance(sides[0]);
    for (int32_t i = 1; i < 4 && bestDistance != 0; ++i) {
        const uint32_t d = distance(sides[i]);
        // On a tie the earlier side stays, except that the bottom wins over it. From the centre of
        // a 40 by 40 picture all four distances are 400, so the result is index 2 with direction
        // 1.
        if (d < bestDistance || (i == 3 && d == bestDistance)) {
            best = i;
            bestDistance = d;
        }
    }
    if (index != nullptr) *index = sides[best].index;
    if (direction != nullptr) *direction = sides[best].direction;
}

bool MapPictureNode::SideSegment(int32_t x, int32_t y, int32_t w, int32_t h, int32_t index,
                                 pf::Point* first, pf::Point* second, int32_t* direction) {
    static constexpr int32_t kDirections[4] = {0, 3, 1, 2};
    pf::Point a, b;
    switch (index) {
        case 0:
            // The segments are six units long, centred on their side, and run clockwise round the
            // picture from first to second.
            a = {x - 3, y - h / 2};
            b = {x + 3, y - h / 2};
            break;
        case 1:
            a = {x - w / 2, y + 3};
            b = {x - w / 2, y - 3};
            break;
        case 2:
            a = {x + 3, y + h / 2};
            b = {x - 3, y + h / 2};
            break;
        case 3:
            a = {x + w / 2, y - 3};
            b = {x + w / 2, y + 3};
            break;
        default:
            return false;
    }
    if (first != nullptr) *first = a;
    if (second != nullptr) *second = b;
    if (direction != nullptr) *direction = kDirections[index];
    return true;
}

int32_t MapPictureNode::FindConnectionPoint(int32_t x, int32_t y, bool, pf::Point* point,
                                            pf::Point* second, uint8_t* code, uint8_t* index,
                                            int32_t* direction) {
    VLocation at;
    m_model->GetPosition(at);
    uint8_t side = 0;
    NearestSide(at.GetX(), at.GetY(), m_model->GetWidth(), m_model->GetHeight(), x, y, &side,
                direction);
    if (code != nullptr) *code = 0;
    if (index != nullptr) *index = side;
    // The coordinates come from GetConnectionPoint, so an end picked here and the same side looked
    // up later give the same point. The direction is already filled in by NearestSide.
    const WfPosition end(side, 0, 0);
    return GetConnectionPoint(&end, point, second, nullptr);
}

int32_t MapPictureNode::GetConnectionPoint(const WfPosition* end, pf::Point* point,
                                           pf::Point* second, int32_t* direction) {
    if (end == nullptr) return 0;
    VLocation at;
    m_model->GetPosition(at);
    const int32_t x = at.GetX(), y = at.GetY();
    const int32_t w = m_model->GetWidth(), h = m_model->GetHeight();
    const int32_t index = end->GetSide();
    if (!HasPointEnds()) return SideSegment(x, y, w, h, index, point, second, direction) ? 1 : 0;
    pf::Point p;
    int32_t leaves = 0;
    switch (index) {
        case 0:
            // With point ends both outputs get this one point. For a 32 by 32 picture centred at
            // (100, 100) the points are top (99, 84), left (84, 99), bottom (99, 114) and right
            // (114, 99).
            p = {x - 1, y - h / 2};
            leaves = 0;
            break;
        case 1:
            p = {x - w / 2, y - 1};
            leaves = 3;
            break;
        case 2:
            p = {x - 1, y + h / 2 - 2};
            leaves = 1;
            break;
        case 3:
            p = {x + w / 2 - 2, y - 1};
            leaves = 2;
            break;
        default:
            return 0;
    }
    if (point != nullptr) *point = p;
    if (second != nullptr) *second = p;
    if (direction != nullptr) *direction = leaves;
    return 1;
}
