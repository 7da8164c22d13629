/*
 * Paints a loop of four coloured quarter arcs with arrowheads on an owner-drawn button. The
 * setters change the per-phase arrays and force a repaint, and DrawItem builds the whole picture
 * afresh from the colours and highlight flags. The values are only kept for callers and do not
 * affect the drawing. Colour indexes are stored unchecked, since ColorOf turns one out of range
 * into black.
 */
#include "app/common/StylePreviewButton.h"

#include "app/common/StylePickers.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Pen.h"

StylePreviewButton::StylePreviewButton() = default;

// Both arrays must hold at least four elements; they are copied, so the caller need not keep them.
StylePreviewButton::StylePreviewButton(const int16_t values[4], const int32_t colours[4]) {
    for (int i = 0; i < 4; ++i) {
        m_value[i] = values[i];
        m_colour[i] = colours[i];
    }
}

void StylePreviewButton::RedrawNow() {
    // Lets the setters be used before the button has a window; the stored state then shows at the
    // first paint.
    if (!IsWindow()) return;
    Invalidate();
    UpdateWindow();
}

void StylePreviewButton::SetPhaseStyle(int32_t phase, int16_t value, int32_t colour) {
    if (phase >= 0 && phase < 4) {
        m_value[phase] = value;
        m_colour[phase] = colour;
    }
    RedrawNow();
}

void StylePreviewButton::HighlightPhase(int16_t phase) {
    // All flags are cleared first, so highlights do not add up over calls, and a number outside 0
    // to 4 leaves none.
    for (int32_t& on : m_highlight) on = 0;
    if (phase == 4) {
        m_highlight[1] = m_highlight[2] = 1;
    } else if (phase >= 0 && phase < 4) {
        m_highlight[phase] = 1;
    }
    RedrawNow();
}

void StylePreviewButton::DrawItem(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr) return;
    pf::DC& dc = *info->dc;
    const pf::Rect r = info->rcItem;
    const pf::Brush face(pf::GetSysColor(pf::sys::kBtnFace));
    dc.FillRect(r, &face);
    const int32_t left = r.left + 2, top = r.top + 2, right = r.right - 4, bottom = r.bottom - 4;
    const int32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Preparation at the top left, then clockwise: negotiation at the top
    // right, performance at the bottom right, acceptance at the bottom left
    // (each arc runs counter-clockwise from its start to its end point).
    const int32_t ends[4][4] = {
        {cx, top, left, cy}, {right, cy, cx, top}, {cx, bottom, right, cy}, {left, cy, cx, bottom}};
    const pf::Pen bluePen(pf::ps::kSolid, 0, pf::Rgb(0, 0, 255));
    const pf::Brush blue(pf::Rgb(0, 0, 255));
    const pf::Pen* oldPen = dc.SelectPen(&bluePen);
    const pf::Brush* oldBrush = dc.SelectBrush(&blue);
    for (int32_t phase = 0; phase < 4; ++phase) {
        const pf::Pen pen(pf::ps::kSolid, 2, ColorComboBox::ColorOf(m_colour[phase]));
        dc.SelectPen(&pen);
        const int32_t* e = ends[phase];
        dc.Arc(left, top, right, bottom, e[0], e[1], e[2], e[3]);
        // The pie is filled with the blue brush but outlined by the phase's own pen.
        if (m_highlight[phase] != 0) dc.Pie(left, top, right, bottom, e[0], e[1], e[2], e[3]);
        // The phase's pen is about to be destroyed, so the DC must not keep it selected.
        dc.SelectPen(&bluePen);
    }
    // The arrowheads at the end of each arc, in its phase's colour.
    const int32_t x = left, y = top, w = right - left, h = bottom - top;
    struct Head {
        int32_t phase;
        pf::Point p[3];
    };
    // The loop is read clockwise while the arcs are drawn counter-clockwise, so each head sits at
    // its arc's start point. For a button of 100 by 60, the head of phase 0 has its tip at (47,
    // 2), just before the top centre (49, 2).
    const Head heads[4] = {
        {3, {{x, y + h / 2 + 2}, {x, y + h / 2 + 7}, {x + 4, y + h / 2 + 6}}},
        {1, {{x + w, y + h / 2 - 2}, {x + w, y + h / 2 - 7}, {x + w - 4, y + h / 2 - 6}}},
        {0, {{x + w / 2 - 6, y - 2}, {x + w / 2 - 2, y}, {x + w / 2 - 6, y + 3}}},
        {2, {{x + w / 2 + 6, y + h + 2}, {x + w / 2 + 2, y + h}, {x + w / 2 + 6, y + h - 3}}}};
    for (const Head& head : heads) {
        const pf::ColorRef colour = ColorComboBox::ColorOf(m_colour[head.phase]);
        const pf::Pen pen(pf::ps::kSolid, 0, colour);
        const pf::Brush fill(colour);
        dc.SelectPen(&pen);
        dc.SelectBrush(&fill);
        dc.Polygon(head.p, 3);
        dc.SelectPen(&bluePen);
        dc.SelectBrush(&blue);
    }
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}
