/*
 * Extends a link with a target name, written and read right after the link's own fields.
 */
#include "MODEL/WfTargetLink.h"

#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(WfTargetLink, WfLink)

WfTargetLink::WfTargetLink() = default;

// When GetLinkProcess gives null, the link is added nowhere and gets no identifier here.
WfTargetLink::WfTargetLink(WfBusProcess* process) : WfLink(process) {
    if (LinkProcess* owner = GetLinkProcess()) owner->AddNewComponent(this);
}

WfTargetLink::~WfTargetLink() = default;

int32_t WfTargetLink::Free() {
    delete this;
    return 1;
}

void WfTargetLink::Store(StorageSeq* seq) {
    WfLink::Store(seq);
    seq->PutString(m_targetName, kTagTargetName);
}

int32_t WfTargetLink::Load(StorageSeq* seq) {
    WfLink::Load(seq);
    seq->GetString(m_targetName, kTagTargetName);
    return 1;
}
