#pragma once
// A block of annotation text placed anywhere on a map (type 3). Its text is
// the component's name and its font the component's font; it has a size, an
// alignment, a border and word wrap.

#include <cstdint>

#include "MODEL/WfComponent.h"

class WfFreeText : public WfComponent {
    QUARVIN_DECLARE_CLASS(WfFreeText)

public:
    // Alignments, as the Styles page offers them.
    static constexpr int32_t kLeft = 0;
    static constexpr int32_t kRight = 1;
    static constexpr int32_t kCentered = 2;

    // Record tags.
    static constexpr int32_t kTagWidth = 3405;
    static constexpr int32_t kTagHeight = 3410;
    static constexpr int32_t kTagBorder = 3445;
    static constexpr int32_t kTagAlignment = 3450;
    static constexpr int32_t kTagWordWrap = 3455;

    // Type 9999 and "Undefined" until loaded; 120 by 80.
    WfFreeText();
    // A new text of that kind (the text tool makes type 3); 80 by 80.
    WfFreeText(const char* text, int32_t type);
    ~WfFreeText() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    void SetWidth(int16_t width) override;
    int16_t GetWidth() override;
    void SetHeight(int16_t height) override;
    int16_t GetHeight() override;

    int32_t GetBorder() const { return m_border; }
    void SetBorder(int32_t border) { m_border = border; }
    int32_t GetWordWrap() const { return m_wordWrap; }
    void SetWordWrap(int32_t wrap) { m_wordWrap = wrap; }
    int32_t GetAlignment() const { return m_alignment; }
    void SetAlignment(int32_t alignment) { m_alignment = alignment; }

private:
    int32_t m_border = 0;
    int16_t m_width;
    int16_t m_height = 80;
    int32_t m_wordWrap = 1;
    int32_t m_alignment = kLeft;
};
