/*
 * Carries a splitter drag from press to release: the press captures the mouse and draws a tracking
 * line, each move redraws it, and the release erases it, moves the bar and notifies the parent.
 * Mouse points and m_trackPosition count from the bar's own corner, whereas the limits and the
 * final rectangle are in parent coordinates; BarInParent links the two. The drag direction comes
 * from kHorizontal, but the cursor and the painting read kVerticalLook, so a style needs exactly
 * one of these bits for them to agree.
 */
#include "app/common/SplitterBar.h"

#include <algorithm>
#include <memory>

#include "platform/Brush.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Pen.h"
#include "platform/TrackOverlay.h"

using namespace splitter;

SplitterBar::SplitterBar() = default;
SplitterBar::~SplitterBar() = default;

bool SplitterBar::Create(uint32_t style, const pf::Rect& rect, pf::Window* parent, int id) {
    if (!pf::Window::Create(parent, id, rect, style | pf::ws::kChild)) return false;
    m_style = style;
    m_upDown = pf::Cursor::Load(pf::ResId(kCursorUpDown));
    m_leftRight = pf::Cursor::Load(pf::ResId(kCursorLeftRight));
    // Needs the style and both cursors in place; running it here makes CursorShown right before
    // the mouse first arrives.
    OnSetCursor(this, 0, 0);
    return true;
}

void SplitterBar::SetLimits(int left, int top, int right, int bottom) {
    m_limitLeft = left;
    m_limitTop = top;
    m_limitRight = right;
    m_limitBottom = bottom;
}

void SplitterBar::GetLimits(pf::Rect& limits) const {
    limits = pf::Rect{m_limitLeft, m_limitTop, m_limitRight, m_limitBottom};
}

// One limited side is enough for true, yet Hold clamps only when both limits along the drag axis
// are set.
bool SplitterBar::HasLimits() const {
    return !(m_limitLeft == kNoLimit && m_limitTop == kNoLimit && m_limitRight == kNoLimit &&
             m_limitBottom == kNoLimit);
}

pf::LResult SplitterBar::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    if (message == pf::wm::kCommand) {
        switch (pf::LoWord(wParam)) {
            case kSetStyle:
                m_style = static_cast<uint32_t>(lParam);
                OnSetCursor(this, 0, 0);
                Invalidate(true);
                return 1;
            case kGetRect:
                if (auto* r = reinterpret_cast<pf::Rect*>(lParam)) *r = BarInParent();
                return 1;
            case kGetLimits:
                // With a null pointer nothing is written, but the caller still learns whether
                // limits exist.
                if (auto* r = reinterpret_cast<pf::Rect*>(lParam)) GetLimits(*r);
                return HasLimits() ? 1 : 0;
            default:
                break;
        }
    }
    return pf::Window::WindowProc(message, wParam, lParam);
}

bool SplitterBar::OnSetCursor(pf::Window*, unsigned, unsigned) {
    if (m_style & kTriangle) {
        m_cursor = 0;
        pf::SetWindowCursor(*this, pf::StdCursor::kArrow);
    } else if (m_style & kVerticalLook) {
        // m_cursor reports the resource number even when that cursor did not load and the system's
        // sizing cursor stands in.
        m_cursor = kCursorLeftRight;
        if (m_leftRight)
            pf::SetWindowCursor(*this, *m_leftRight);
        else
            pf::SetWindowCursor(*this, pf::StdCursor::kSizeWE);
    } else {
        m_cursor = kCursorUpDown;
        if (m_upDown)
            pf::SetWindowCursor(*this, *m_upDown);
        else
            pf::SetWindowCursor(*this, pf::StdCursor::kSizeNS);
    }
    return true;
}

void SplitterBar::OnPaint() {
    std::unique_ptr<pf::DC> dc = pf::DC::ForSurface(GetSurface());
    if (!dc) return;
    const pf::Rect r = GetClientRect();
    const int w = r.right, h = r.bottom;
    if (m_style & kTriangle) {
        pf::Brush window(pf::GetSysColor(pf::sys::kWindow));
        dc->FillRect(r, &window);
        // The apex depends on the width alone: a bar 12 wide has its tip at (6, 6), whatever its
        // height.
        const pf::Point corners[3] = {{0, 0}, {w, 0}, {w / 2, w / 2}};
        dc->SelectBrush(pf::Brush::GetStock(pf::Brush::kBlackBrush));
        dc->SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
        dc->Polygon(corners, 3);
        return;
    }
    const bool vertical = (m_style & kVerticalLook) != 0;
    if (m_style & kBlack) {
        dc->FillRect(r, pf::Brush::GetStock(pf::Brush::kBlackBrush));
    } else if (m_style & kGrey3D) {
        dc->FillRect(r, pf::Brush::GetStock(pf::Brush::kLtGrayBrush));
        pf::Pen grey(pf::ps::kSolid, 1, 0x7F7F7F);
        dc->SelectPen(pf::Pen::GetStock(pf::Pen::kWhitePen));
        if (vertical) {
            dc->MoveTo(0, 0);
            dc->LineTo(0, h);
            dc->SelectPen(&grey);
            dc->MoveTo(w - 1, 0);
            dc->LineTo(w - 1, h);
        } else {
            dc->MoveTo(0, 0);
            dc->LineTo(w, 0);
            dc->SelectPen(&grey);
            dc->MoveTo(0, h - 1);
            dc->LineTo(w, h - 1);
        }
    } else {
        dc->FillRect(r, pf::Brush::GetStock(pf::Brush::kWhiteBrush));
    }
    // Drawn last and on the same outermost pixels as the white and grey 3D lines, so the black
    // lines replace those when both bits are set.
    if (m_style & kEdgeLines) {
        dc->SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
        if (vertical) {
            dc->MoveTo(0, 0);
            dc->LineTo(0, h);
            dc->MoveTo(w - 1, 0);
            dc->LineTo(w - 1, h);
        } else {
            dc->MoveTo(0, 0);
            dc->LineTo(w, 0);
            dc->MoveTo(0, h - 1);
            dc->LineTo(w, h - 1);
        }
    }
}

pf::Rect SplitterBar::BarInParent() const {
    pf::Rect r = GetWindowRect();
    if (pf::Window* parent = GetParent()) parent->ScreenToClient(r);
    return r;
}

// Clamps in parent coordinates but takes and returns a position counted from the bar's corner.
// With the bar's top at 100 and limits 50 to 300, position 250 becomes 350, is cut to 300 and
// returns as 200. If either limit of the axis is missing, the position passes unchanged.
int SplitterBar::Hold(int position) const {
    const pf::Rect r = BarInParent();
    const int lower = Horizontal() ? m_limitTop : m_limitLeft;
    const int upper = Horizontal() ? m_limitBottom : m_limitRight;
    if (lower == kNoLimit || upper == kNoLimit) return position;
    const int origin = Horizontal() ? r.top : r.left;
    return std::min(upper, std::max(lower, position + origin)) - origin;
}

pf::Rect SplitterBar::TrackLine() const {
    pf::Window* parent = GetParent();
    const pf::Rect client = parent != nullptr ? parent->GetClientRect() : pf::Rect{};
    const pf::Rect r = BarInParent();
    pf::Rect line;
    if (Horizontal()) {
        const int y = r.top + client.top + m_trackPosition;
        line = pf::Rect{client.left, y, client.right, y + 2};
        if (HasLimits()) {
            // Across the drag axis each limit counts by itself and shortens one end of the line.
            if (m_limitLeft != kNoLimit) line.left = std::max(line.left, m_limitLeft);
            if (m_limitRight != kNoLimit) line.right = std::min(line.right, m_limitRight);
        }
    } else {
        const int x = client.left + r.left + m_trackPosition;
        line = pf::Rect{x, client.top, x + 2, client.bottom};
        if (HasLimits()) {
            if (m_limitTop != kNoLimit) line.top = std::max(line.top, m_limitTop);
            if (m_limitBottom != kNoLimit) line.bottom = std::min(line.bottom, m_limitBottom);
        }
    }
    return line;
}

// Inverting the same rectangle twice restores the pixels, so one call draws the line and the next
// erases it. This holds only while m_trackPosition and the bar's place stay the same between the
// two calls.
void SplitterBar::InvertLine() {
    if (pf::Window* parent = GetParent()) pf::InvertTrackRect(*parent, TrackLine());
}

void SplitterBar::OnLButtonDown(unsigned, pf::Point point) {
    SetCapture();
    const pf::Rect c = GetClientRect();
    int centre = 0;
    if (Horizontal()) {
        // The line is 2 pixels thick, hence the 2. On a bar 6 high the centre is 2; grabbed at y
        // 5, the offset is -3, and adding it to later mouse positions keeps the line from jumping.
        centre = (c.bottom - 2) / 2;
        m_grabOffset = centre - point.y;
    } else {
        centre = (c.right - 2) / 2;
        m_grabOffset = centre - point.x;
    }
    m_trackPosition = Hold(centre);
    InvertLine();
}

void SplitterBar::OnMouseMove(unsigned, pf::Point point) {
    if (GetCapture() != this) return;
    InvertLine();
    m_trackPosition = Hold((Horizontal() ? point.y : point.x) + m_grabOffset);
    InvertLine();
}

void SplitterBar::OnLButtonUp(unsigned, pf::Point point) {
    if (GetCapture() != this) return;
    // Must come before MoveWindow: TrackLine works from the bar's present place, so after the move
    // it would invert another rectangle and leave the old line on the screen.
    InvertLine();
    pf::Window* parent = GetParent();
    const pf::Rect client = parent != nullptr ? parent->GetClientRect() : pf::Rect{};
    const pf::Rect r = BarInParent();
    const int width = r.right - r.left, height = r.bottom - r.top;
    bool cancelled = false;
    pf::Rect to = r;
    if (Horizontal()) {
        // Turns the line's place back into the bar's top. For a bar 6 high at 100, offset -3 and
        // release at y 45, this gives -3 + 100 + 45 - 3 + 1 = 140, which puts the bar's centre
        // where the line was, at 142.
        int top = m_grabOffset + r.top + point.y - height / 2 + 1;
        if (HasLimits() && m_limitTop != kNoLimit && m_limitBottom != kNoLimit)
            top = std::min(m_limitBottom, std::max(m_limitTop, top));
        // The limits bound the bar's top edge, while this test takes in its whole height; a bar
        // that would stick out of the parent stays where it was.
        cancelled = top < client.top || top + height > client.bottom;
        to = pf::Rect{r.left, top, r.right, top + height};
    } else {
        int left = point.x + m_grabOffset + r.left - width / 2 + 1;
        if (HasLimits() && m_limitLeft != kNoLimit && m_limitRight != kNoLimit)
            left = std::min(m_limitRight, std::max(m_limitLeft, left));
        cancelled = left < client.left || left + width > client.right;
        to = pf::Rect{left, r.top, left + width, r.bottom};
    }
    ReleaseCapture();
    if (!cancelled) MoveWindow(to, true);
    // The parent hears of every release, a cancelled move too, and lays out
    // its panes from where the bar is.
    if (parent != nullptr)
        parent->SendMessage(pf::wm::kCommand,
                            pf::MakeWParam(static_cast<unsigned>(GetDlgCtrlID()), kMoved),
                            reinterpret_cast<pf::LParam>(this));
}
