/*
 * Opens a row of pictures as a popup window and reports the chosen one to the owner as a command.
 * Track sizes the popup from ItemRects, and the popup paints and hit-tests with the same
 * rectangles, so the three agree. The popup draws by calling back into the menu, which therefore
 * must stay in place while the row is open. The sources behind the items are borrowed pointers and
 * must outlive their use here.
 */
#include "app/common/BarOptions.h"

#include "platform/Brush.h"
#include "platform/Dib.h"
#include "platform/Gdi.h"
#include "platform/Pen.h"
#include "platform/Resources.h"

namespace {

constexpr pf::ColorRef kFaceGrey = 0xC0C0C0;
constexpr int kCheckerboard = 220;

// Needs at least one point, since the first is read untested. Callers end lines one pixel further
// on, for example at y - 1, because a GDI line leaves out its last pixel.
void Polyline(pf::DC& dc, std::initializer_list<pf::Point> points) {
    auto at = points.begin();
    dc.MoveTo(at->x, at->y);
    for (++at; at != points.end(); ++at) dc.LineTo(at->x, at->y);
}

}  // namespace

// A missing, empty or unreadable resource gives an empty bitmap, so callers test IsNull instead of
// handling an error.
pf::Bitmap LoadBitmapResource(int id) {
    const pf::DataResource* r = pf::FindImage(pf::ImageKind::Bitmap, pf::ResId(id));
    if (r == nullptr || r->bytes.empty()) return pf::Bitmap();
    pf::Dib dib;
    if (pf::ReadBitmapFile(reinterpret_cast<const uint8_t*>(r->bytes.data()), r->bytes.size(),
                           dib) != pf::DibError::kNone)
        return pf::Bitmap();
    return pf::DibToBitmap(dib);
}

// The edges are drawn after the picture and lie over its border. For a 20 by 20 face at (0, 0)
// white runs along row 0 and column 0, and grey along rows and columns 18 and 17.
void DrawRaisedFace(pf::DC& dc, int32_t x, int32_t y, int32_t w, int32_t h,
                    const pf::Bitmap& face) {
    const pf::Pen grey(pf::ps::kSolid, 1, 0x808080);
    dc.FillRect(pf::Rect{x, y, x + w - 1, y + h - 1}, pf::Brush::GetStock(pf::Brush::kLtGrayBrush));
    if (!face.IsNull())
        dc.DrawBitmap(x, y, w - 1, h - 1, face, 0, 0, w - 1, h - 1, pf::rop3::kSrcCopy);
    const pf::Pen* old = dc.SelectPen(pf::Pen::GetStock(pf::Pen::kWhitePen));
    Polyline(dc, {{x, y + h - 2}, {x, y}, {x + w - 1, y}});
    dc.SelectPen(&grey);
    Polyline(dc, {{x, y + h - 2}, {x + w - 2, y + h - 2}, {x + w - 2, y - 1}});
    Polyline(dc, {{x + 1, y + h - 3}, {x + w - 3, y + h - 3}, {x + w - 3, y}});
    // The grey pen is a local that the DC knows by pointer, so it must be deselected before this
    // scope ends.
    dc.SelectPen(old);
}

void DrawSunkenFace(pf::DC& dc, int32_t x, int32_t y, int32_t w, int32_t h,
                    const pf::Bitmap& face) {
    const pf::Bitmap pattern = LoadBitmapResource(kCheckerboard);
    const pf::Brush dither = pattern.IsNull() ? pf::Brush(kFaceGrey) : pf::Brush::Pattern(pattern);
    dc.FillRect(pf::Rect{x, y, x + w - 1, y + h - 1}, &dither);
    // The picture is inset by one pixel, so a size of 2 or less would leave no room for the
    // composed bitmap.
    if (!face.IsNull() && w > 2 && h > 2) {
        // The face over the dithered ground: where the face is light grey
        // the ground shows (ground AND mask, OR face), elsewhere the face.
        pf::Bitmap composed(w - 2, h - 2, false);
        for (int32_t py = 0; py < h - 2; ++py) {
            for (int32_t px = 0; px < w - 2; ++px) {
                // Pixels beyond the picture count as light grey, so the ground shows there as
                // well.
                const pf::ColorRef f =
                    px < face.Width() && py < face.Height() ? face.GetPixel(px, py) : kFaceGrey;
                // The pattern is read by position in the DC, not in the face, to line up with the
                // brush fill around it: with x 10 the first pixel takes column (10 + 1) % 8 = 3.
                // This presumes x and y are not negative.
                const pf::ColorRef ground =
                    pattern.IsNull() ? kFaceGrey
                                     : pattern.GetPixel((x + 1 + px) % 8, (y + 1 + py) % 8);
                // On light grey, a white ground pixel stays 0xFFFFFF and a black one becomes
                // 0xC0C0C0; other face colours replace the ground.
                composed.SetPixel(px, py, f == kFaceGrey ? (ground | f) : f);
            }
        }
        dc.DrawBitmap(x + 1, y + 1, w - 2, h - 2, composed, 0, 0, w - 2, h - 2, pf::rop3::kSrcCopy);
    }
    const pf::Pen grey(pf::ps::kSolid, 1, 0x808080);
    const pf::Pen* old = dc.SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
    Polyline(dc, {{x, y + h - 2}, {x + w - 2, y + h - 2}, {x + w - 2, y - 1}});
    dc.SelectPen(&grey);
    Polyline(dc, {{x, y + h - 2}, {x, y}, {x + w - 1, y}});
    Polyline(dc, {{x + 1, y + h - 2}, {x + 1, y + 1}, {x + w - 1, y + 1}});
    dc.SelectPen(old);
}

// The open row: paints the items through the menu's drawing, highlights
// the one under the pointer and answers a click.
class CBarOptions::Popup : public pf::Window {
public:
    Popup(CBarOptions& menu, pf::Window* owner) : m_menu(menu), m_owner(owner) {}
    // The id of the item under the pointer, not its position; 0 means none.
    int highlighted = 0;

protected:
    void OnPaint() override {
        std::unique_ptr<pf::DC> dc = pf::DC::ForSurface(GetSurface());
        if (!dc) return;
        const std::vector<pf::Rect> rects = m_menu.ItemRects();
        for (size_t i = 0; i < rects.size(); ++i) {
            pf::DrawItemInfo info;
            info.ctlType = 1;  // a menu
            info.itemId = m_menu.m_items[i].id;
            info.itemAction = pf::oda::kDrawEntire;
            info.itemState = info.itemId == highlighted ? pf::ods::kSelected : 0;
            info.dc = dc.get();
            info.rcItem = rects[i];
            info.itemData = reinterpret_cast<std::uintptr_t>(m_menu.m_items[i].data);
            m_menu.DrawItem(&info);
        }
    }
    void OnMouseMove(unsigned, pf::Point point) override {
        const int at = ItemAt(point);
        if (at != highlighted) {
            highlighted = at;
            Invalidate(false);
            UpdateWindow();
        }
    }
    void OnLButtonUp(unsigned, pf::Point point) override {
        const int id = ItemAt(point);
        // The owner is copied first because its command handler may call Track, which frees this
        // object. No member may be used after SendMessage.
        pf::Window* owner = m_owner;
        // The row goes first: the command may open another.
        m_menu.Close();
        // Id 0 means the click missed the items: the row closes without a command.
        if (id != 0 && owner != nullptr) owner->SendMessage(pf::wm::kCommand, id, 0);
    }

private:
    int ItemAt(pf::Point point) {
        const std::vector<pf::Rect> rects = m_menu.ItemRects();
        for (size_t i = 0; i < rects.size(); ++i)
            if (rects[i].Contains(point.x, point.y)) return m_menu.m_items[i].id;
        return 0;
    }
    CBarOptions& m_menu;
    pf::Window* m_owner;
};

CBarOptions::CBarOptions() = default;
CBarOptions::~CBarOptions() {
    Close();
    m_popup.reset();
}
// Only the items move. An open row refers to its own menu object, so it stays with the other one.
CBarOptions::CBarOptions(CBarOptions&& other) noexcept : m_items(std::move(other.m_items)) {}
CBarOptions& CBarOptions::operator=(CBarOptions&& other) noexcept {
    Close();
    m_popup.reset();
    m_items = std::move(other.m_items);
    return *this;
}

// Places the items from left to right: two items 24 wide cover x 0 to 24 and 24 to 48. The result
// has one rectangle per item in the same order, which painting and hit testing rely on.
std::vector<pf::Rect> CBarOptions::ItemRects() {
    std::vector<pf::Rect> rects;
    int32_t x = 0;
    for (const Item& item : m_items) {
        pf::MeasureItemInfo info;
        info.itemId = item.id;
        info.itemData = reinterpret_cast<std::uintptr_t>(item.data);
        MeasureItem(&info);
        // Every item after the first starts a column: one row.
        rects.push_back(pf::Rect{x, 0, x + info.itemWidth, info.itemHeight});
        x += info.itemWidth;
    }
    return rects;
}

// Returns while the row is still open; the choice arrives later as a command to the owner. An
// empty menu gives false.
bool CBarOptions::Track(pf::Window* owner, pf::Point screen) {
    Close();
    m_popup.reset();
    const std::vector<pf::Rect> rects = ItemRects();
    if (rects.empty()) return false;
    m_popup = std::make_unique<Popup>(*this, owner);
    // The last right edge is the sum of the widths, so three items 24 wide give 72. The height is
    // the last item's own, which suits items of equal height.
    const pf::Rect area{screen.x, screen.y, screen.x + rects.back().right,
                        screen.y + rects.back().bottom};
    if (!m_popup->CreateTopLevel("", area, pf::ws::kPopup | pf::ws::kVisible, owner)) {
        m_popup.reset();
        return false;
    }
    m_popup->Invalidate(false);
    m_popup->UpdateWindow();
    return true;
}

pf::Window* CBarOptions::GetPopupWindow() {
    // After Close the object can remain without a window, so the pointer alone does not show that
    // the row is open.
    return m_popup && m_popup->IsWindow() ? m_popup.get() : nullptr;
}

void CBarOptions::Close() {
    // The window goes now; the object, which may be handling the click
    // that closes it, goes with the next row or the menu.
    if (m_popup && m_popup->IsWindow()) m_popup->DestroyWindow();
}

// Ids count from 1: DrawItem subtracts one to get the alternative, and 0 is taken for a miss.
void CBarOptions::AppendItem(int id, uint32_t flags, BarOptionsSource* data) {
    m_items.push_back(Item{id, flags, data});
}

void CBarOptions::MeasureItem(pf::MeasureItemInfo* info) {
    if (info == nullptr) return;
    auto* source = reinterpret_cast<BarOptionsSource*>(info->itemData);
    if (source == nullptr) return;
    const pf::Size size = source->GetBitmapSize();
    info->itemWidth = size.cx;
    info->itemHeight = size.cy;
}

void CBarOptions::DrawItem(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr) return;
    auto* source = reinterpret_cast<BarOptionsSource*>(info->itemData);
    if (source == nullptr) return;
    const int index = info->itemId - 1;
    const pf::Bitmap* face = source->GetAlternativeFace(index);
    const pf::Bitmap* pressed = source->GetAlternativePressedFace(index);
    if (face == nullptr) return;
    const pf::Size size = source->GetBitmapSize();
    const int32_t x = info->rcItem.left, y = info->rcItem.top;
    pf::DC& dc = *info->dc;
    const bool selected = (info->itemState & pf::ods::kSelected) != 0;
    // With a pressed picture of its own, the item shows either picture at its natural size and
    // without drawn edges.
    if (pressed != nullptr && !pressed->IsNull()) {
        const pf::Bitmap& picture = selected ? *pressed : *face;
        dc.DrawBitmap(x, y, picture.Width(), picture.Height(), picture, 0, 0, picture.Width(),
                      picture.Height(), pf::rop3::kSrcCopy);
        return;
    }
    if (selected)
        DrawSunkenFace(dc, x, y, size.cx, size.cy, *face);
    else
        DrawRaisedFace(dc, x, y, size.cx, size.cy, *face);
}
