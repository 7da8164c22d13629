#pragma once
// The picture between the two act lists of a link's General page: a line
// from the selected origin row to the selected target row with an arrow
// head, kept level with the lists' rows as they scroll.
#include <cstdint>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Window.h"

// It paints itself, so it is a plain child window rather than a label.
class LinkPreviewStatic : public pf::Window {
public:
    // One line: its rows in the two lists, colour and where its arrow head
    // is (0 at the target end, else at the origin end).
    struct Line {
        int32_t originRow = 0;
        int32_t targetRow = 0;
        pf::ColorRef colour = 0;
        int32_t arrowAtOrigin = 0;
    };

    int32_t AddLine(int32_t originRow, int32_t targetRow, pf::ColorRef colour, int32_t arrow);
    int32_t SetLine(int32_t index, int32_t originRow, int32_t targetRow, pf::ColorRef colour,
                    int32_t arrow);
    // 0 when there is no line at the index.
    int32_t GetLine(int32_t index, int32_t* originRow, int32_t* targetRow, pf::ColorRef* colour,
                    int32_t* arrow) const;
    int32_t RemoveLine(int32_t index);
    int32_t GetLineCount() const { return static_cast<int32_t>(m_lines.size()); }

    // The offset of a list's rows from the preview's top, from the list's
    // height: 0 for 0, else the client height minus it (never below 0).
    void SetOriginOffset(int32_t listHeight);
    void SetTargetOffset(int32_t listHeight);
    int32_t GetOriginOffset() const { return m_originOffset; }
    int32_t GetTargetOffset() const { return m_targetOffset; }
    // The first visible rows of the two lists, set by the page.
    int32_t m_originTop = 0;
    int32_t m_targetTop = 0;

    // Where a line runs: its two ends' y in client pixels for a row height
    // (the height of "A").
    void LineYs(const Line& line, int32_t rowHeight, int32_t* y1, int32_t* y2) const;
    // Whether painting selects the clip polygon that keeps the line below a
    // shortened list.
    bool ClipsRows() const;

    void Repaint();
    void OnPaint() override;

private:
    int32_t OffsetFor(int32_t listHeight) const;

    int32_t m_originOffset = -1;
    int32_t m_targetOffset = -1;
    std::vector<Line> m_lines;
};
