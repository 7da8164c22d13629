#pragma once
// The small picture of the workflow loop on the workflow style and cycle
// time pages: an ellipse of four quarter arcs, one per phase (preparation,
// negotiation, performance, acceptance) in the phase's colour of the colour
// picker, an arrowhead at the end of each arc, and a highlighted phase
// drawn as a filled quarter. It takes over the page's owner-drawn button.
#include <cstdint>

#include "platform/Button.h"

class StylePreviewButton : public pf::Button {
public:
    // Every phase in colour 9 (blue), values 0.
    StylePreviewButton();
    StylePreviewButton(const int16_t values[4], const int32_t colours[4]);

    // Phase 0..3 stores the value and the colour index; other phase
    // numbers store nothing. Redraws at once either way.
    void SetPhaseStyle(int32_t phase, int16_t value, int32_t colour);
    // 0..3 that phase, 4 negotiation and performance together, negative
    // none. Redraws at once.
    void HighlightPhase(int16_t phase);

    bool IsHighlighted(int32_t phase) const {
        return phase >= 0 && phase < 4 && m_highlight[phase] != 0;
    }
    int32_t GetColour(int32_t phase) const {
        return phase >= 0 && phase < 4 ? m_colour[phase] : -1;
    }
    int16_t GetValue(int32_t phase) const { return phase >= 0 && phase < 4 ? m_value[phase] : 0; }

    void DrawItem(pf::DrawItemInfo* info) override;

private:
    void RedrawNow();

    int16_t m_value[4] = {0, 0, 0, 0};
    int32_t m_colour[4] = {9, 9, 9, 9};
    int32_t m_highlight[4] = {0, 0, 0, 0};
};
