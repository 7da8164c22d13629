/*
 * Draws a text rectangle on the map, finds hits in it, moves or resizes it with the mouse and
 * applies the answers of its sheet. The model holds the text, the size and the position, which is
 * the centre of the rectangle. BeginDrag stores the press point and the starting geometry, and
 * DragTo and EndDrag work out each new geometry from those, so it must run first. The starting
 * geometry stays behind after a resize, where UndoResize picks it up.
 */
#include "shapes/MapFreeText.h"

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfLabel.h"
#include "foundation/UndoMgr.h"
#include "foundation/VString.h"
#include "platform/DC.h"
#include "platform/Pen.h"
#include "shapes/MapPort.h"
#include "shapes/ShapeCast.h"

QUARVIN_IMPLEMENT_CLASS(MapFreeText, MapShape)

namespace {
constexpr int32_t kNoTextString = 5500;
}

MapFreeText::MapFreeText() {
    m_previousFont = std::make_unique<MapFont>("Arial", 10);
}

// The model must not be null, as its font size is read at once. Size 0 means it has no font of its
// own; only the free text type then takes the view's default.
MapFreeText::MapFreeText(ShapeView* view, WfComponent* model) : MapShape(view, model) {
    if (model->GetFontSize() != 0) {
        // The model's own font; underline and strike-out are not taken.
        m_font = std::make_unique<MapFont>(model->GetFontFace().GetText(), model->GetFontSize(),
                                           model->GetBold() != 0, model->GetItalic() != 0);
        MapFreeText::SetFont(m_font.get());
    } else if (model->GetType() == WfComponent::kFreeText && view != nullptr) {
        MapFreeText::SetFont(view->GetDefaultFont(ShapeView::kTextFont));
    }
}

MapFreeText::~MapFreeText() = default;

WfFreeText* MapFreeText::GetText() const {
    return ShapeCast<WfFreeText>(m_model);
}

int32_t MapFreeText::ComputeBounds(VRectangle* rect) {
    VLocation at;
    m_model->GetPosition(at);
    rect->Set(1, at.GetX(), at.GetY(), m_model->GetWidth(), m_model->GetHeight());
    return 1;
}

// A shown value of 0 or a hidden model always wins. With bit 0x8000 set, the process's display
// option decides: 1 is visible whatever the option says, 0x8001 only while text objects are shown.
// Without a process the bit has no effect.
int32_t MapFreeText::IsVisible() {
    const int16_t shown = m_model->GetShown();
    if (static_cast<uint16_t>(shown) == 0 || m_model->IsHidden()) return 0;
    if ((static_cast<uint16_t>(shown) & 0x8000) != 0 && m_model->GetProcess() != nullptr)
        return m_model->GetProcess()->GetDisplayOptions().ShowTextObjects != 0 ? 1 : 0;
    return 1;
}

// ---------------------------------------------------------------- drawing

int32_t MapFreeText::Draw(MapPort* port, const VRectangle*) {
    // While a drag is under way only the tracking outline stands for the text. Paint itself makes
    // neither check.
    if (IsVisible() == 0 || m_dragging != 0) return 0;
    return Paint(port);
}

int32_t MapFreeText::Paint(MapPort* port) {
    VRectangle rect;
    GetBounds(&rect, true);
    DrawFrame(port, rect);
    DrawText(port, rect);
    DrawHandles(port);
    return 1;
}

int32_t MapFreeText::DrawText(MapPort* port, const VRectangle& rect) {
    if (port == nullptr || port->GetDC() == nullptr) return 0;
    pf::DC* dc = port->GetDC();
    WfFreeText* model = GetText();
    std::string text = m_model->GetName().GetText();
    const pf::Font* font = PlatformFont();
    // Without a platform font the text uses whatever font the context already has, and nothing is
    // put back afterwards.
    const pf::Font* oldFont = font != nullptr ? dc->SelectFont(font) : nullptr;
    pf::ColorRef oldColor;
    if (text.empty()) {
        oldColor = dc->SetTextColor(kPlaceholderColor);
        text = LoadedString(kNoTextString).GetText();
    } else {
        oldColor = dc->SetTextColor(0x000000);
    }
    // Without this flag an ampersand in the text would be taken as a mnemonic prefix and underline
    // the next character.
    uint32_t flags = pf::dt::kNoPrefix;
    const int32_t alignment = model != nullptr ? model->GetAlignment() : WfFreeText::kLeft;
    if (alignment == WfFreeText::kRight)
        flags |= pf::dt::kRight;
    else if (alignment == WfFreeText::kCentered)
        flags |= pf::dt::kCenter;
    // Word wrap comes first because vertical centring works only on a single line; a label is
    // centred vertically only when it does not wrap.
    if (model != nullptr && model->GetWordWrap() != 0)
        flags |= pf::dt::kWordBreak;
    else if (dynamic_cast<WfLabel*>(m_model) != nullptr)
        flags |= pf::dt::kSingleLine | pf::dt::kVCenter;
    const int oldMode = dc->SetBkMode(pf::kTransparent);
    DrawFormattedText(port, text.c_str(), rect, flags);
    dc->SetBkMode(oldMode);
    if (oldFont != nullptr) dc->SelectFont(oldFont);
    dc->SetTextColor(oldColor);
    return 1;
}

int32_t MapFreeText::DrawFrame(MapPort* port, const VRectangle& rect) {
    if (port == nullptr || port->GetDC() == nullptr) return 0;
    // The focus rectangle replaces the border of a selected text. DrawTracking relies on this
    // branch to get its outline.
    if (m_selected != 0 && IsGroupedIn(nullptr) == 0) {
        port->DrawFocusRect(rect);
    } else if (GetText() != nullptr && GetText()->GetBorder() != 0) {
        pf::DC* dc = port->GetDC();
        const pf::Pen pen(pf::ps::kSolid, 0, 0x000000);
        const pf::Pen* oldPen = dc->SelectPen(&pen);
        // Rectangle also fills its inside, so the null brush is needed to leave the map behind the
        // text visible.
        const pf::Brush* oldBrush = dc->SelectBrush(pf::Brush::GetStock(pf::Brush::kNullBrush));
        const pf::Rect r = rect.GetRect();
        dc->Rectangle(r.left, r.top, r.right, r.bottom);
        // The old brush and pen go back before the local pen is destroyed, since a pen must not be
        // deleted while selected.
        dc->SelectBrush(oldBrush);
        dc->SelectPen(oldPen);
    }
    return 1;
}

// The order must match kSigns in BeginDrag, which pairs the signs with the handles by index. A
// rectangle starting at (100, 50) has its first handle from (100, 50) to (105, 55).
void MapFreeText::HandleRects(pf::Rect out[4]) {
    VRectangle rect;
    ComputeBounds(&rect);
    const pf::Rect r = rect.GetRect();
    const int32_t s = kHandleSize;
    out[0] = pf::Rect{r.left, r.top, r.left + s, r.top + s};
    out[1] = pf::Rect{r.left, r.bottom - s, r.left + s, r.bottom};
    out[2] = pf::Rect{r.right - s, r.top, r.right, r.top + s};
    out[3] = pf::Rect{r.right - s, r.bottom - s, r.right, r.bottom};
}

int32_t MapFreeText::DrawHandles(MapPort* port) {
    if (port == nullptr || port->GetDC() == nullptr) return 0;
    if (m_selected == 0 || IsGroupedIn(nullptr) != 0) return 1;
    pf::Rect handles[4];
    HandleRects(handles);
    const pf::Brush black(0x000000);
    for (const pf::Rect& handle : handles) port->GetDC()->FillRect(handle, &black);
    return 1;
}

// Pretends the text is selected so that DrawFrame draws the focus rectangle, then puts the real
// state back. A grouped text gets its border instead, if it has one.
int32_t MapFreeText::DrawTracking(MapPort* port) {
    VRectangle rect;
    ComputeBounds(&rect);
    const int32_t selected = m_selected;
    m_selected = 1;
    DrawFrame(port, rect);
    RestoreSelected(selected);
    return 1;
}

// -------------------------------------------------------------- hit test

int32_t MapFreeText::HitTest(int32_t x, int32_t y, int32_t) {
    if (IsVisible() == 0) return 0;
    VRectangle rect;
    ComputeBounds(&rect);
    return rect.Contains(x, y) ? 1 : 0;
}

int32_t MapFreeText::HitPart(int32_t x, int32_t y) {
    return HitTest(x, y, hit::kBody) != 0 ? hit::kBody : hit::kNone;
}

// ------------------------------------------------------- drag and resize

int32_t MapFreeText::BeginDrag(int32_t x, int32_t y, int32_t, int32_t* handle) {
    // Stays set until the first DragTo, which is how EndDrag tells a plain click from a drag.
    m_dragFresh = 1;
    m_pressPoint.Set(static_cast<int16_t>(x), static_cast<int16_t>(y));
    m_model->GetPosition(m_startPosition);
    m_startWidth = m_model->GetWidth();
    m_startHeight = m_model->GetHeight();
    GetBounds(&m_startBounds, true);
    m_resizing = 0;
    if (handle != nullptr) *handle = 0;
    // Dragged with others, the text moves and is never resized.
    if (m_view != nullptr && m_view->CountSelection(2) > 1) return 1;
    // A sign tells whether moving right or down enlarges the text at that corner. At a left handle
    // the sign is -1, so dx = 10 turns a width of 80 into 70.
    static constexpr int32_t kSigns[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    pf::Rect handles[4];
    HandleRects(handles);
    for (int32_t i = 0; i < 4; ++i) {
        if (!handles[i].Contains(x, y)) continue;
        m_horizontalSign = kSigns[i][0];
        m_verticalSign = kSigns[i][1];
        m_resizing = 1;
        if (handle != nullptr) *handle = 1;
        break;
    }
    return 1;
}

// Corrects the deltas rather than the size, so that size and centre still agree. With a width of
// 40 and sign -1, dx = 35 would leave 5; dx becomes (10 - 40) * -1 = 30, which leaves 10.
void MapFreeText::ClampResize(int32_t* dx, int32_t* dy) {
    if (m_horizontalSign * *dx + m_startWidth < kMinimumSize)
        *dx = (kMinimumSize - m_startWidth) * m_horizontalSign;
    if (m_verticalSign * *dy + m_startHeight < kMinimumSize)
        *dy = (kMinimumSize - m_startHeight) * m_verticalSign;
    if (m_view == nullptr) return;
    VRectangle extent;
    m_view->GetMapExtent(&extent);
    int32_t ox, oy, width, height;
    extent.GetBounds(2, &ox, &oy, &width, &height);
    // The rectangle these deltas would give, computed as in ApplyResize. The dragged edge moves by
    // the full delta, so adding the overshoot brings it back to the map's edge: a left of -6 on a
    // map starting at 0 adds 6 to dx.
    const int32_t w = m_horizontalSign * *dx + m_startWidth;
    const int32_t h = m_verticalSign * *dy + m_startHeight;
    const int32_t left = m_startPosition.GetX() + *dx / 2 - w / 2;
    const int32_t top = m_startPosition.GetY() + *dy / 2 - h / 2;
    if (left < ox) *dx += ox - left;
    if (top < oy) *dy += oy - top;
    if (ox + width < left + w) *dx += ox + width - left - w;
    if (oy + height < top + h) *dy += oy + height - top - h;
}

// The centre moves by half the delta while the size changes by all of it, which holds the opposite
// edge still. Centre 100, width 40, sign 1 and dx = 10 give width 50 and centre 105: the left edge
// stays at 80.
void MapFreeText::ApplyResize(int32_t dx, int32_t dy) {
    ClampResize(&dx, &dy);
    const int32_t w = m_horizontalSign * dx + m_startWidth;
    const int32_t h = m_verticalSign * dy + m_startHeight;
    m_model->SetWidth(static_cast<int16_t>(w));
    m_model->SetHeight(static_cast<int16_t>(h));
    // The cached size must follow the model, or later bounds would still use the old one.
    SetCachedSize(w, h);
    MoveModelTo(m_startPosition.GetX() + dx / 2, m_startPosition.GetY() + dy / 2);
}

int32_t MapFreeText::DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) {
    if (m_dragFresh != 0) {
        m_dragFresh = 0;
        m_dragging = 1;
    } else if (port != nullptr) {
        // Drawing the outline a second time in XOR removes it, so this must happen before the
        // model moves. The first call has no earlier outline to remove.
        XorTracking(port);
    }
    // Measured from the press point, not from the previous call, so clamping and halving do not
    // add up over a long drag.
    const int32_t dx = x - m_pressPoint.GetX(), dy = y - m_pressPoint.GetY();
    if (m_resizing != 0)
        ApplyResize(dx, dy);
    else
        MoveModelTo(m_startPosition.GetX() + dx, m_startPosition.GetY() + dy);
    if (port != nullptr) {
        if (!noOutline) {
            XorTracking(port);
        }
        port->SetDrawMode(pf::rop2::kCopyPen);
    }
    return 1;
}

int32_t MapFreeText::EndDrag(int32_t x, int32_t y, MapPort* port) {
    m_dragging = 0;
    // No DragTo came in between, so the model is unchanged: nothing to erase, record or repaint.
    if (m_dragFresh != 0) return 1;
    if (port != nullptr) {
        XorTracking(port);
    }
    const int32_t dx = x - m_pressPoint.GetX(), dy = y - m_pressPoint.GetY();
    if (m_resizing != 0) {
        ApplyResize(dx, dy);
        // Recorded after the new size is in the model; the old one is still in the start fields. A
        // plain move is not recorded here.
        if (m_view != nullptr && m_view->GetUndoMgr() != nullptr)
            m_view->GetUndoMgr()->Record(undo::kResize, this);
    } else {
        MoveModelTo(m_startPosition.GetX() + dx, m_startPosition.GetY() + dy);
    }
    if (port != nullptr) port->SetDrawMode(pf::rop2::kCopyPen);
    if (IsVisible() != 0) {
        // Both the old and the new place need repainting. The dragging flag is already cleared, so
        // Draw paints the text again.
        InvalidateRect(m_startBounds, false, true);
        Invalidate(false, true);
    }
    return 1;
}

// Swaps the model's geometry with the stored one, so a second call redoes the resize. After a
// change from width 40 to 50, the first call sets 40 and stores 50, the next sets 50 again.
void MapFreeText::UndoResize() {
    const int32_t w0 = m_model->GetWidth(), h0 = m_model->GetHeight();
    // Copied first because GetPosition below overwrites the field with the current position.
    const VLocation start = m_startPosition;
    VRectangle before;
    GetBounds(&before, true);
    m_model->GetPosition(m_startPosition);
    m_model->SetWidth(static_cast<int16_t>(m_startWidth));
    m_model->SetHeight(static_cast<int16_t>(m_startHeight));
    SetCachedSize(m_startWidth, m_startHeight);
    MoveModelTo(start.GetX(), start.GetY());
    InvalidateRect(before, false, true);
    Invalidate(false, true);
    m_startWidth = w0;
    m_startHeight = h0;
}

// ------------------------------------------------------------------ fonts

int32_t MapFreeText::SetFont(const MapFont* font) {
    const int32_t answer = MapShape::SetFont(font);
    InvalidateSize();
    return answer;
}

void MapFreeText::UndoFontChange() {
    MapShape::UndoFontChange();
    Invalidate(false, true);
}

// ---------------------------------------------------- sheet and menu

void MapFreeText::ApplyStyles(const TextStyles& styles) {
    if (!styles.changed || GetText() == nullptr) return;
    GetText()->SetAlignment(styles.alignment);
    GetText()->SetBorder(styles.border);
    GetText()->SetWordWrap(styles.wordWrap);
    if (styles.font != nullptr) SetFont(styles.font);
}

void MapFreeText::ShowProperties(int32_t page) {
    if (m_view == nullptr || m_view->GetSheets() == nullptr || GetText() == nullptr) return;
    // A grouped text skips the selection check; any other must be the one selected shape.
    if (m_model->GetGroupId() == 0) {
        std::vector<MapShape*> selection;
        m_view->GetSelection(selection);
        if (selection.size() != 1 || selection[0] != this) return;
    }
    // Pages are passed from 1 and stored from 0; 0 keeps the stored page.
    if (page != 0) m_propertyPage = page - 1;
    TextSheetAnswer answer;
    m_view->GetSheets()->RunTextSheet(m_view, GetText(), this, m_propertyPage, answer);
    // Cancelling changes neither model nor undo history, yet the shape is still repainted below.
    if (answer.confirmed) {
        if (answer.textChanged) m_model->SetName(answer.text.GetText());
        ApplyStyles(answer.styles);
        if (m_model->GetProcess() != nullptr) m_model->GetProcess()->SetModified(1, 0);
        if (m_view->GetUndoMgr() != nullptr) m_view->GetUndoMgr()->DiscardHistory();
    }
    Invalidate(false, true);
}

// For a new text, 0 also comes back when the view, its sheets or the text model is missing, so the
// caller cannot tell that from a cancel. An existing text gets 1 in each case.
int32_t MapFreeText::ShowPropertySheet(bool forNewText) {
    if (m_view == nullptr || m_view->GetSheets() == nullptr || GetText() == nullptr)
        return forNewText ? 0 : 1;
    TextSheetAnswer answer;
    m_view->GetSheets()->RunTextSheet(m_view, GetText(), this, 0, answer);
    if (!answer.confirmed) return forNewText ? 0 : 1;
    if (answer.textChanged) m_model->SetName(answer.text.GetText());
    ApplyStyles(answer.styles);
    if (m_model->GetProcess() != nullptr) m_model->GetProcess()->SetModified(1, 0);
    // The undo history survives the first edit of a new text and is dropped only for an existing
    // one.
    if (!forNewText && m_view->GetUndoMgr() != nullptr) m_view->GetUndoMgr()->DiscardHistory();
    Invalidate(false, true);
    return 1;
}

void MapFreeText::ShowContextMenu(int32_t x, int32_t y) {
    if (m_view == nullptr) return;
    std::vector<MapShape*> selection;
    m_view->GetSelection(selection);
    // The menu is for a single shape, so with several selected, or none, nothing appears.
    if (selection.size() != 1) return;
    m_view->TrackMenu(ShapeMenu{121, x, y, m_view->CanDeleteSelection() != 0});
}
