#pragma once
// A plain window that shows part of a larger drawing, with scroll bars: the
// drawing's total size, a page and a line step (in pixels, the text mapping
// mode), the position of the top-left corner shown, and the scroll
// messages (wm::kHScroll / wm::kVScroll with sb:: codes) that the bars send
// to the view and that a view may send itself for its keys. The mouse
// wheel scrolls three lines a notch (at most a page): vertically, or
// horizontally with Shift held, for a sideways wheel, or when the drawing
// is only too wide. A bar shows only while the drawing is larger than the
// window in its direction. Scrolling repaints the client area; OnPrepareDC
// moves a DC's origin so the program draws in drawing coordinates.
//
// ScrollView is a view (a page of a frame, which takes the focus when
// clicked); ScrollWindow is a plain window, for controls that scroll what
// they draw. Either is made by Create (the window's own Create makes the
// bars as well).
#include "platform/View.h"

namespace pf {

template <class Base>
class BasicScrollView : public Base {
public:
    // Lines the wheel scrolls for one notch.
    static constexpr int kWheelLines = 3;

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
    // Whether the bar of that direction shows (the drawing does not fit).
    bool HasHorizontalBar() const;
    bool HasVerticalBar() const;

protected:
    virtual void OnHScroll(unsigned code, int position);
    virtual void OnVScroll(unsigned code, int position);
    // Scrolls by the amount (clipped); answers whether anything moved.
    virtual bool OnScrollBy(Size delta, bool doScroll = true);
    void OnSize(unsigned type, int cx, int cy) override;
    bool OnMouseWheel(unsigned flags, int delta, Point screen) override;
    bool OnMouseHWheel(unsigned flags, int delta, Point screen) override;
    HostBase* NewPlainHost() override;

public:
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

private:
    void UpdateBars();
    int Step(unsigned code, int position, int current, int line, int page, int max) const;
    // Scrolls by the wheel's delta (positive: up, or left); true when the
    // wheel was used here.
    bool Wheel(bool horizontal, int delta);
    int m_wheelRest[2] = {0, 0};
    Size m_total;
    Size m_page;
    Size m_line;
    Point m_pos;
    bool m_sized = false;
    bool m_resizing = false;  // telling the view of the bars' new room
};

// Made for these two only (ScrollView.cpp).
extern template class BasicScrollView<Window>;
extern template class BasicScrollView<View>;

using ScrollWindow = BasicScrollView<Window>;

class ScrollView : public BasicScrollView<View> {};

}  // namespace pf
