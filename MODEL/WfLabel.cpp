#include "MODEL/WfLabel.h"

#include <string>

#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(WfLabel, WfFreeText)

WfLabel::WfLabel() {
    SetLabelDefaults();
}

WfLabel::WfLabel(const char* text, int32_t type) : WfFreeText(text, type) {
    SetLabelDefaults();
}

WfLabel::~WfLabel() = default;

void WfLabel::SetLabelDefaults() {
    SetBorder(0);
    SetWordWrap(0);
    SetAlignment(kCentered);
}

int32_t WfLabel::Free() {
    delete this;
    return 1;
}

void WfLabel::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    WfFreeText::Store(seq);
    seq->SetId(kLabelSeqId);
    seq->PutShort(m_ownerId, kTagOwner);
    seq->PutShort(m_autoPlaced, kTagAutoPlaced);
}

int32_t WfLabel::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    WfFreeText::Load(seq);
    int16_t value = 0;
    m_ownerId = seq->GetShort(value, kTagOwner) ? static_cast<uint16_t>(value) : 0;
    m_autoPlaced = seq->GetShort(value, kTagAutoPlaced) ? value : 1;
    // The shapes draw a label with a space of room at each end. Growing the
    // width only when a space is added keeps a label that was saved padded
    // from widening on every load.
    std::string name = GetName().Str();
    if (!name.empty()) {
        std::string padded = name;
        if (padded.front() != ' ') padded.insert(padded.begin(), ' ');
        if (padded.back() != ' ') padded.push_back(' ');
        if (padded != name) {
            SetName(padded.c_str());
            SetWidth(static_cast<int16_t>(GetWidth() + kPaddingWidth));
        }
    }
    return 1;
}
