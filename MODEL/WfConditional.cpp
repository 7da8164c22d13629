/*
 * Keeps the outgoing links of a conditional in a branch order of their own and carries that order
 * through storing, loading and pasting. A record yields only link identifiers, which wait in a
 * pending list until the process can supply the links. GetBranches first resolves what is pending
 * and then matches the order against the links the process has now, so the order is current only
 * after that call. Check bypasses the order and reads the outgoing links from the process
 * directly.
 */
#include "MODEL/WfConditional.h"

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/LinkError.h"
#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(WfConditional, WfAnchor)

namespace {

// Both constructors share this. The setters are named with their class, so they run without
// virtual dispatch while the object is still being built.
void SetUp(WfAnchor& conditional) {
    conditional.WfAnchor::SetWidth(WfConditional::kSize);
    conditional.WfAnchor::SetHeight(WfConditional::kSize);
    conditional.SetAnchorFlags(WfConditional::kFlags);
}

}  // namespace

WfConditional::WfConditional() {
    SetUp(*this);
}

WfConditional::WfConditional(const char* name) : WfAnchor(name, kConditional) {
    SetUp(*this);
}

WfConditional::~WfConditional() = default;

int32_t WfConditional::Free() {
    delete this;
    return 1;
}

void WfConditional::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->SetId(kSeqId);
    WfAnchor::Store(seq);
    seq->PutString(m_description, kTagDescription);
    StorageSeq* branches = seq->NewSequence();
    if (GetProcess() != nullptr) {
        // Links deleted since the branches were last asked for must not be
        // written (nor reached).
        VOrdCollect& order = GetBranches();
        for (int32_t i = 0; i < order.GetCount(); ++i) {
            if (const auto* link = static_cast<const WfLink*>(order.At(i)))
                branches->PutShort(link->GetId(), kTagBranch);
        }
    } else {
        // Not yet part of a process: the order read is still pending.
        for (uint16_t id : m_pendingIds) branches->PutShort(id, kTagBranch);
    }
    seq->PutSeq(branches, kTagBranches);
}

int32_t WfConditional::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    WfAnchor::Load(seq);
    seq->GetString(m_description, kTagDescription);
    // Loading replaces the pending order; without this a second load would append to the first.
    m_pendingIds.clear();
    if (StorageSeq* branches = seq->GetSeq(kTagBranches)) {
        for (int32_t i = 0; i < branches->GetCount(); ++i) {
            SeqItem* item = branches->ItemAt(i);
            if (item != nullptr && item->GetTag() == kTagBranch)
                m_pendingIds.push_back(static_cast<uint16_t>(item->GetShort()));
        }
    }
    return 1;
}

WfBusProcess* WfConditional::SetProcess(WfBusProcess* process) {
    WfAnchor::SetProcess(process);
    if (process == nullptr || m_pendingIds.empty()) return process;
    // A paste adopts the conditional before its links: then the order waits
    // until the branches are first asked for.
    for (uint16_t id : m_pendingIds) {
        // One missing link postpones the whole list. Resolving clears all identifiers, so with 7
        // and 9 pending and 9 not yet in the process, resolving now would lose 9 for good.
        if (id != 0 && dynamic_cast<WfLink*>(process->FindComponent(id)) == nullptr) return process;
    }
    ResolvePendingBranches();
    return process;
}

// Identifiers whose link cannot be found are dropped along with the rest, so a call should come
// only when the links are expected to be there. A link already in the order is not added twice.
void WfConditional::ResolvePendingBranches() {
    WfBusProcess* process = GetProcess();
    if (process == nullptr || m_pendingIds.empty()) return;
    for (uint16_t id : m_pendingIds) {
        // 0 stands for a branch that a paste could not keep.
        if (id == 0) continue;
        auto* link = dynamic_cast<WfLink*>(process->FindComponent(id));
        if (link != nullptr && m_branches.IndexOf(link) < 0) m_branches.Add(link);
    }
    m_pendingIds.clear();
    // An else branch alone is no alternative to anything.
    if (m_branches.GetCount() == 1) {
        auto* only = static_cast<WfLink*>(m_branches.At(0));
        if (only->GetElse() != 0) {
            // The branch becomes an ordinary one with an empty condition, which Check reports
            // until a condition is entered.
            only->SetElse(0);
            only->SetCondition("");
        }
    }
}

// Answers the member itself, not a copy. Without a process no outgoing links are found and the
// order is emptied, which is why Store writes the pending identifiers in that case.
VOrdCollect& WfConditional::GetBranches() {
    ResolvePendingBranches();
    VOrdCollect outgoing;
    if (WfBusProcess* process = GetProcess()) process->GetOutgoingLinks(this, outgoing);
    // Runs backwards, so a removal does not shift the places still to be visited.
    for (int32_t i = m_branches.GetCount() - 1; i >= 0; --i) {
        if (outgoing.IndexOf(m_branches.At(i)) < 0) m_branches.RemoveAt(i);
    }
    for (int32_t i = 0; i < outgoing.GetCount(); ++i) {
        auto* link = static_cast<WfLink*>(outgoing.At(i));
        if (m_branches.IndexOf(link) >= 0) continue;
        const int32_t count = m_branches.GetCount();
        auto* last = count > 0 ? static_cast<WfLink*>(m_branches.At(count - 1)) : nullptr;
        // Keeps the else branch last and single: the newcomer gives up its own else mark and goes
        // in front. An order of A and else branch E becomes A, N, E when N arrives.
        if (last != nullptr && last->GetElse() != 0) {
            link->SetElse(0);
            m_branches.InsertAt(count - 1, link);
        } else {
            m_branches.Add(link);
        }
    }
    return m_branches;
}

WfLink* WfConditional::GetIncomingLink() {
    WfBusProcess* process = GetProcess();
    if (process == nullptr) return nullptr;
    VOrdCollect incoming;
    if (!process->GetIncomingLinks(this, incoming)) return nullptr;
    return static_cast<WfLink*>(incoming.At(0));
}

// Without a script engine only missing conditions are found. The else branch is skipped in both
// tests, since it needs no condition.
int16_t WfConditional::Check(int32_t, int32_t) {
    WfBusProcess* process = GetProcess();
    if (process == nullptr) return 0;
    ScriptChecks* engine = process->GetCheckInterface();
    VOrdCollect outgoing;
    process->GetOutgoingLinks(this, outgoing);
    for (int32_t i = 0; i < outgoing.GetCount(); ++i) {
        auto* link = static_cast<WfLink*>(outgoing.At(i));
        if (link->GetElse() != 0) continue;
        if (link->GetCondition().IsEmpty()) {
            AddError(new LinkError(kMissingConditionError, link, LinkError::kFatal, 0));
            continue;
        }
        if (engine == nullptr) continue;
        VString message;
        // Fatal is the starting value handed to the engine. Whether there is a finding depends on
        // the message alone: an empty one means the condition passed.
        int32_t severity = LinkError::kFatal;
        engine->CheckCondition(link->GetCondition().GetText(), message, severity, 0);
        if (!message.IsEmpty()) {
            auto* error = new LinkError(kConditionError, link, severity, 0);
            error->AddArgument(message.GetText());
            AddError(error);
        }
    }
    return 0;
}
