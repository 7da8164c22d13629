#pragma once
// The small picture of the loop on the Cycle Times and Styles pages: four
// quarter arcs, one per phase (preparation, negotiation, performance,
// acceptance) in the phase's colour, a highlighted phase drawn as a filled
// quarter. It takes over the template's owner-drawn button.
#include <cstdint>

#include "platform/Button.h"

class PhasePreview : public pf::Button {
public:
    // The colours of the style lists, by index 0..15.
    static uint32_t ColourOf(int32_t index);

    // Phase 0..3; other numbers change nothing. Redraws at once.
    void SetPhaseStyle(int32_t phase, int16_t pattern, int32_t colour);
    // 0..3 that phase, 4 negotiation and performance together, negative
    // none.
    void HighlightPhase(int16_t phase);
    bool IsHighlighted(int32_t phase) const {
        return phase >= 0 && phase < 4 && m_highlight[phase];
    }
    int32_t GetColour(int32_t phase) const {
        return phase >= 0 && phase < 4 ? m_colour[phase] : -1;
    }
    int16_t GetPattern(int32_t phase) const {
        return phase >= 0 && phase < 4 ? m_pattern[phase] : 0;
    }

    void DrawItem(pf::DrawItemInfo* info) override;

private:
    int16_t m_pattern[4] = {0, 0, 0, 0};
    int32_t m_colour[4] = {9, 9, 9, 9};
    bool m_highlight[4] = {false, false, false, false};
};
