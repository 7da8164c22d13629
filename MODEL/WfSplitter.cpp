/*
 * Adds one generated script to the anchor, saved after the anchor's record and read back with it.
 */
#include "MODEL/WfSplitter.h"

#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(WfSplitter, WfAnchor)
// Creatable from the name of its class record.
PF_REGISTER_CREATABLE(WfSplitter, VObject)

WfSplitter::WfSplitter() {
    WfAnchor::SetWidth(kSize);
    WfAnchor::SetHeight(kSize);
}

WfSplitter::WfSplitter(const char* name) : WfAnchor(name, kSplitter) {
    WfAnchor::SetWidth(kSize);
    WfAnchor::SetHeight(kSize);
}

WfSplitter::~WfSplitter() = default;

int32_t WfSplitter::Free() {
    delete this;
    return 1;
}

void WfSplitter::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->SetId(kSeqId);
    WfAnchor::Store(seq);
    seq->PutString(m_script, kTagScript);
}

int32_t WfSplitter::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    WfAnchor::Load(seq);
    seq->GetString(m_script, kTagScript);
    return 1;
}

// The pointer leads to the member itself, so writing through it changes what Store saves.
VString* WfSplitter::GetSysScript(int32_t, uint8_t) {
    return &m_script;
}

// Both arguments are ignored: a text set for list 0 is replaced by one set later for list 1.
void WfSplitter::SetSysScript(int32_t, uint8_t, const char* text) {
    m_script.Assign(text);
}
