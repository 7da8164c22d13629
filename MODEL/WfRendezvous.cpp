/*
 * Puts a join point's trigger mode, two script lists and generated texts on top of the anchor's
 * record, and hands the lists out by index so that code working on anchors can reach them.
 */
#include "MODEL/WfRendezvous.h"

#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(WfRendezvous, WfAnchor)
// Creatable from the name of its class record.
PF_REGISTER_CREATABLE(WfRendezvous, VObject)

WfRendezvous::WfRendezvous() {
    WfAnchor::SetWidth(kSize);
    WfAnchor::SetHeight(kSize);
}

WfRendezvous::WfRendezvous(const char* name) : WfAnchor(name, kRendezvous) {
    WfAnchor::SetWidth(kSize);
    WfAnchor::SetHeight(kSize);
}

WfRendezvous::~WfRendezvous() = default;

int32_t WfRendezvous::Free() {
    delete this;
    return 1;
}

void WfRendezvous::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->SetId(kSeqId);
    WfAnchor::Store(seq);
    seq->PutShort(m_triggerMode, kTagTriggerMode);
    seq->PutObject(&m_firstScripts, kTagFirstScripts);
    seq->PutObject(&m_secondScripts, kTagSecondScripts);
    if (!m_firstText.IsEmpty() || !m_secondText.IsEmpty()) {
        // Append works on a copy, so m_firstText stays as it was; texts "A" and "B" are stored as
        // "AB", with no mark between them.
        VString joined(m_firstText);
        joined.Append(m_secondText);
        seq->PutString(joined, kTagGeneratedText);
    }
}

int32_t WfRendezvous::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    WfAnchor::Load(seq);
    // Records older than the trigger mode joined on any incoming link.
    int16_t mode = kTriggerAny;
    // A record without this tag leaves mode at kTriggerAny, which then replaces the kTriggerAll a
    // new object starts with.
    seq->GetShort(mode, kTagTriggerMode);
    m_triggerMode = mode;
    return 1;
}

int32_t WfRendezvous::GetSysListCount() {
    return 2;
}

int32_t WfRendezvous::GetSysListSize(int32_t index) {
    return GetCodeCount(index);
}

// The pointers lead to members, so they last only as long as this object; an index other than 0 or
// 1 gives null.
ScriptList* WfRendezvous::GetSysList(int32_t index) {
    if (index == 0) return &m_firstScripts;
    if (index == 1) return &m_secondScripts;
    return nullptr;
}

int32_t WfRendezvous::TracksChildPaths() {
    return 1;
}

int32_t WfRendezvous::StopsDependencyWalk() {
    return 1;
}
