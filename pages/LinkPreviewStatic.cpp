/*
 * Keeps a list of coloured connector lines and draws them between two lists of rows. Changes made
 * through the line methods repaint the window at once, while the offsets and first visible rows
 * are only stored. OnPaint turns each line's rows into pixel heights through LineYs, using both
 * offsets and both top rows, so these have to be current before a repaint is asked for.
 */
#include "pages/LinkPreviewStatic.h"

#include <memory>

#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/Region.h"

int32_t LinkPreviewStatic::AddLine(int32_t originRow, int32_t targetRow, pf::ColorRef colour,
                                   int32_t arrow) {
    m_lines.push_back(Line{originRow, targetRow, colour, arrow});
    Repaint();
    return 1;
}

int32_t LinkPreviewStatic::SetLine(int32_t index, int32_t originRow, int32_t targetRow,
                                   pf::ColorRef colour, int32_t arrow) {
    if (index < 0 || index >= GetLineCount()) return 0;
    m_lines[static_cast<size_t>(index)] = Line{originRow, targetRow, colour, arrow};
    Repaint();
    return 1;
}

int32_t LinkPreviewStatic::GetLine(int32_t index, int32_t* originRow, int32_t* targetRow,
                                   pf::ColorRef* colour, int32_t* arrow) const {
    if (index < 0 || index >= GetLineCount()) return 0;
    const Line& line = m_lines[static_cast<size_t>(index)];
    if (originRow != nullptr) *originRow = line.originRow;
    if (targetRow != nullptr) *targetRow = line.targetRow;
    if (colour != nullptr) *colour = line.colour;
    if (arrow != nullptr) *arrow = line.arrowAtOrigin;
    return 1;
}

int32_t LinkPreviewStatic::RemoveLine(int32_t index) {
    if (index < 0 || index >= GetLineCount()) return 0;
    // Later lines move down by one, so an index a caller kept for one of them has to be reduced.
    m_lines.erase(m_lines.begin() + index);
    Repaint();
    return 1;
}

// With a client height of 120, a list of 100 gives 20, and a list of 150 gives -30, which is held
// at 0.
int32_t LinkPreviewStatic::OffsetFor(int32_t listHeight) const {
    if (listHeight == 0) return 0;
    const int32_t offset = GetClientRect().bottom - listHeight;
    return offset < 0 ? 0 : offset;
}

// Uses the client height at the time of the call and does not repaint, so a resize of the preview
// calls for a new offset and then a Repaint.
void LinkPreviewStatic::SetOriginOffset(int32_t listHeight) {
    m_originOffset = OffsetFor(listHeight);
}

void LinkPreviewStatic::SetTargetOffset(int32_t listHeight) {
    m_targetOffset = OffsetFor(listHeight);
}

// Gives the middle of each row. With d at 16, offset 20, row 3 and top row 1, the result is 20 + 2
// * 16 + 8 = 60. A row scrolled off above the top row gives a smaller or negative y.
void LinkPreviewStatic::LineYs(const Line& line, int32_t d, int32_t* y1, int32_t* y2) const {
    *y1 = m_originOffset + (line.originRow - m_originTop) * d + d / 2;
    *y2 = m_targetOffset + (line.targetRow - m_targetTop) * d + d / 2;
}

// Both offsets at -1 are lists of full height, level with the preview: there
// is nothing above them to keep clear.
bool LinkPreviewStatic::ClipsRows() const {
    // OffsetFor does not return -1, so one call of either setter turns clipping on.
    return m_originOffset != -1 || m_targetOffset != -1;
}

// Lines can be added before the window exists; they are then just stored until the first paint.
void LinkPreviewStatic::Repaint() {
    if (!IsWindow()) return;
    Invalidate(true);
    UpdateWindow();
}

void LinkPreviewStatic::OnPaint() {
    std::unique_ptr<pf::DC> dc = pf::DC::ForSurface(GetSurface());
    if (!dc) return;
    const pf::Rect client = GetClientRect();
    pf::Brush face(pf::GetSysColor(pf::sys::kBtnFace));
    dc->FillRect(client, &face);
    dc->IntersectClipRect(client.left, client.top, client.right, client.bottom);
    if (GetFont() != nullptr) dc->SelectFont(GetFont());
    const int32_t w = client.right, d = dc->GetTextExtent("A").cy, q = w / 4;
    for (const Line& line : m_lines) {
        pf::Pen pen(pf::ps::kSolid, 1, line.colour);
        pf::Brush brush(line.colour);
        const pf::Pen* oldPen = dc->SelectPen(&pen);
        const pf::Brush* oldBrush = dc->SelectBrush(&brush);
        int32_t y1 = 0, y2 = 0;
        LineYs(line, d, &y1, &y2);
        pf::Point head[3];
        if (line.arrowAtOrigin != 0) {
            head[0] = {0, y1};
            head[1] = {6, y1 - 3};
            head[2] = {6, y1 + 3};
        } else {
            head[0] = {w, y2};
            head[1] = {w - 6, y2 - 3};
            head[2] = {w - 6, y2 + 3};
        }
        // Saved inside the loop because selecting the region replaces the clip; RestoreDC brings
        // back the client clip for the next line.
        const int saved = dc->SaveDC();
        if (ClipsRows()) {
            const pf::Point corners[6] = {{client.left, client.top + m_originOffset},
                                          {client.left + q, client.top + m_originOffset},
                                          {client.right - q, client.top + m_targetOffset},
                                          {client.right, client.top + m_targetOffset},
                                          {client.right, client.bottom},
                                          {client.left, client.bottom}};
            pf::Region clip = pf::Region::FromPolygon(corners, 6);
            dc->SelectClipRgn(&clip);
        }
        dc->Polygon(head, 3);
        // For a width of 100 the line runs level to x 25, slants to x 75 and runs level to 100.
        const pf::Point route[4] = {{0, y1}, {q, y1}, {w - q, y2}, {w, y2}};
        dc->Polyline(route, 4);
        dc->RestoreDC(saved);
        // The pen and brush end with this pass of the loop, so the old ones must be selected again
        // first.
        dc->SelectPen(oldPen);
        dc->SelectBrush(oldBrush);
    }
}
