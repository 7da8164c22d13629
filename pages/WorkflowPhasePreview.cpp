/*
 * Keeps a style and a highlight flag for each phase and paints the loop from them. The setters
 * only change this state and invalidate the button; the drawing itself happens in DrawItem, which
 * reads the colours through ColourOf.
 */
#include "pages/WorkflowPhasePreview.h"

#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Pen.h"

uint32_t PhasePreview::ColourOf(int32_t index) {
    static constexpr uint32_t kColours[16] = {
        pf::Rgb(192, 192, 192), pf::Rgb(0, 0, 255),   pf::Rgb(0, 255, 0),   pf::Rgb(0, 255, 255),
        pf::Rgb(255, 0, 0),     pf::Rgb(255, 0, 255), pf::Rgb(255, 255, 0), pf::Rgb(255, 255, 255),
        pf::Rgb(127, 127, 127), pf::Rgb(0, 0, 127),   pf::Rgb(0, 127, 0),   pf::Rgb(0, 127, 127),
        pf::Rgb(127, 0, 0),     pf::Rgb(127, 0, 127), pf::Rgb(127, 127, 0), pf::Rgb(0, 0, 0)};
    // An index outside the table gets entry 9, dark blue, which is also the colour the phases
    // start with: ColourOf(16) gives Rgb(0, 0, 127).
    return index >= 0 && index < 16 ? kColours[index] : kColours[9];
}

void PhasePreview::SetPhaseStyle(int32_t phase, int16_t pattern, int32_t colour) {
    if (phase >= 0 && phase < 4) {
        m_pattern[phase] = pattern;
        // The colour is stored unchecked, so GetColour returns 20 for 20, while drawing falls back
        // to entry 9.
        m_colour[phase] = colour;
    }
    Invalidate();
}

void PhasePreview::HighlightPhase(int16_t phase) {
    // Clearing first makes each call replace the last highlight; -1 or 5 then matches no branch
    // and leaves none.
    for (bool& on : m_highlight) on = false;
    if (phase == 4) {
        m_highlight[1] = m_highlight[2] = true;
    } else if (phase >= 0 && phase < 4) {
        m_highlight[phase] = true;
    }
    Invalidate();
}

void PhasePreview::DrawItem(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr) return;
    pf::DC& dc = *info->dc;
    const pf::Rect r = info->rcItem;
    const pf::Brush face(pf::GetSysColor(pf::sys::kBtnFace));
    // Wipes the previous picture, since a quarter no longer highlighted is drawn as a bare arc.
    dc.FillRect(r, &face);
    // A 46 by 46 rectangle at the origin gives edges 2 and 42 and centre 22, so preparation runs
    // from (22, 2) to (2, 22).
    const int32_t left = r.left + 2, top = r.top + 2, right = r.right - 4, bottom = r.bottom - 4;
    const int32_t cx = (left + right) / 2, cy = (top + bottom) / 2;
    // Preparation at the top left, then clockwise: negotiation at the top
    // right, performance at the bottom right, acceptance at the bottom left
    // (each arc runs counter-clockwise from its start to its end point).
    const int32_t ends[4][4] = {
        {cx, top, left, cy}, {right, cy, cx, top}, {cx, bottom, right, cy}, {left, cy, cx, bottom}};
    const pf::Brush highlight(pf::Rgb(0, 0, 255));
    for (int32_t phase = 0; phase < 4; ++phase) {
        const pf::Pen pen(pf::ps::kSolid, 2, ColourOf(m_colour[phase]));
        const pf::Pen* oldPen = dc.SelectPen(&pen);
        const int32_t* e = ends[phase];
        if (m_highlight[phase]) {
            const pf::Brush* oldBrush = dc.SelectBrush(&highlight);
            dc.Pie(left, top, right, bottom, e[0], e[1], e[2], e[3]);
            dc.SelectBrush(oldBrush);
        } else {
            dc.Arc(left, top, right, bottom, e[0], e[1], e[2], e[3]);
        }
        // The old pen goes back before this pen is destroyed at the end of the pass, so the DC
        // never holds a dead one.
        dc.SelectPen(oldPen);
    }
}
