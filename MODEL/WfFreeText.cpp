/*
 * Keeps the size, border, alignment and word wrap of an annotation text and saves them as 16-bit
 * items after the base component's own; Store and Load must use the same tags.
 */
#include "MODEL/WfFreeText.h"

#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(WfFreeText, WfComponent)

WfFreeText::WfFreeText() : m_width(120) {}

WfFreeText::WfFreeText(const char* text, int32_t type) : WfComponent(text, type), m_width(80) {}

WfFreeText::~WfFreeText() = default;

int32_t WfFreeText::Free() {
    delete this;
    return 1;
}

void WfFreeText::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    WfComponent::Store(seq);
    // Set after the base class has stored its part, so that this identifier is the one the record
    // ends up with.
    seq->SetId(kFreeTextSeqId);
    seq->PutShort(m_width, kTagWidth);
    seq->PutShort(m_height, kTagHeight);
    seq->PutShort(m_border, kTagBorder);
    seq->PutShort(m_alignment, kTagAlignment);
    seq->PutShort(m_wordWrap, kTagWordWrap);
}

int32_t WfFreeText::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    WfComponent::Load(seq);
    seq->GetShort(m_width, kTagWidth);
    seq->GetShort(m_height, kTagHeight);
    // The three flags travel in 16 bits and come back sign-extended.
    int16_t value = 0;
    // A flag whose item is missing from the record keeps the value it had before the load.
    if (seq->GetShort(value, kTagBorder)) m_border = value;
    if (seq->GetShort(value, kTagAlignment)) m_alignment = value;
    if (seq->GetShort(value, kTagWordWrap)) m_wordWrap = value;
    return 1;
}

void WfFreeText::SetWidth(int16_t width) {
    m_width = width;
}

int16_t WfFreeText::GetWidth() {
    return m_width;
}

void WfFreeText::SetHeight(int16_t height) {
    m_height = height;
}

int16_t WfFreeText::GetHeight() {
    return m_height;
}
