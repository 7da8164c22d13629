#pragma once
// A plain window that shows part of a larger drawing, with scroll bars: the
// drawing's total size, a page and a line step (in pixels, the text mapping
// mode), the position of the top-left corner shown, and the scroll
// messages (wm::kHScroll / wm::kVScroll with sb:: codes) that the bars send
// to the view and that a view may send itself for its keys. Scrolling
// repaints the client area; OnPrepareDC moves a DC's origin so the program
// draws in drawing coordinates.
#include "platform/Window.h"

namespace pf {

class ScrollView : public Window {
public:
    bool Create(Window* parent, int id, const Rect& rect, uint32_t style);

    // `page` and `line` of 0 take a tenth of the total and a tenth of the
    // page. Only the text mapping mode (mm::kText) is known; false for others.
    bool SetScrollSizes(int mapMode, Size total, Size page = {}, Size line = {});
    Size GetTotalSize() const { return m_total; }
    Size GetPageSize() const { return m_page; }
    Size GetLineSize() const { return m_line; }
    Point GetScrollPosition() const { return m_pos; }
    // Moves to the position (kept within the drawing).
    void ScrollToPosition(Point position);
    // Origin of the DC at the scroll position.
    void OnPrepareDC(DC* dc) const;
    // The largest position on each axis (0 when the drawing fits).
    Point GetMaxPosition() const;

protected:
    virtual void OnHScroll(unsigned code, int position);
    virtual void OnVScroll(unsigned code, int position);
    // Scrolls by the amount (clipped); answers whether anything moved.
    virtual bool OnScrollBy(Size delta, bool doScroll = true);
    void OnSize(unsigned type, int cx, int cy) override;

public:
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

private:
    void UpdateBars();
    int Step(unsigned code, int position, int current, int line, int page, int max) const;
    Size m_total;
    Size m_page;
    Size m_line;
    Point m_pos;
    bool m_sized = false;
};

}  // namespace pf
