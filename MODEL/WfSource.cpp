/*
 * Turns a stored reference, made of a kind, a part and two identifiers, into the live object it
 * names, a display text or a set of roles. Resolve does the lookup and the text and role methods
 * build on it, with ResolvePropertyRef as the extra step for component properties. Lookups go
 * through m_process, which is not part of the record, so a loaded source needs BindToProcess
 * first; until then it resolves to null and its computed text is empty. Objects found are not
 * cached.
 */
#include "MODEL/WfSource.h"

#include "MODEL/BoundData.h"
#include "MODEL/Participant.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfComponent.h"
#include "foundation/StorageSeq.h"
#include "platform/Resources.h"

namespace {

// Titles of a workflow's three participants.
constexpr int kCustomerString = 205;
constexpr int kPerformerString = 206;
constexpr int kObserversString = 217;

// The type is tested before the cast, so a component of another type gives null even if it
// implements ParticipantHolder.
ParticipantHolder* AsWorkflow(WfComponent* component) {
    if (component == nullptr || component->GetType() != WfComponent::kWorkflow) return nullptr;
    return dynamic_cast<ParticipantHolder*>(component);
}

PropertyHolder* AsEmbedded(WfComponent* component) {
    if (component == nullptr || component->GetType() != WfComponent::kEmbedded) return nullptr;
    return dynamic_cast<PropertyHolder*>(component);
}

// The short name of the anchor that owns the target.
std::string ShortNameOf(VObject* owner) {
    auto* anchor = dynamic_cast<WfAnchor*>(owner);
    return anchor ? std::string(anchor->GetShortName().Str()) : std::string();
}

std::string DisplayTextOf(VObject* owner) {
    auto* component = dynamic_cast<WfComponent*>(owner);
    const char* text = component ? component->GetDisplayText(1) : nullptr;
    return text ? std::string(text) : std::string();
}

}  // namespace

QUARVIN_IMPLEMENT_CLASS(WfSource, WfStorableObject)

WfSource::WfSource() = default;

WfSource::WfSource(const WfSource* other) {
    if (other == nullptr) return;
    m_componentId = other->m_componentId;
    m_itemId = other->m_itemId;
    m_kind = other->m_kind;
    m_part = other->m_part;
    m_process = other->m_process;
    // The text is worked out afresh through the other source's process, not copied from its
    // m_text, so it is empty when the other source does not resolve.
    m_text = other->ComputeText(0);
}

WfSource::~WfSource() = default;

int32_t WfSource::Free() {
    delete this;
    return 1;
}

void WfSource::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->PutString(m_text, kTagText);
    seq->PutShort(m_part, kTagPart);
    seq->PutShort(m_kind, kTagKind);
    seq->PutShort(m_componentId, kTagComponent);
    seq->PutShort(m_itemId, kTagItem);
}

int32_t WfSource::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    seq->GetString(m_text, kTagText);
    seq->GetShortLow(m_part, kTagPart);
    seq->GetShortLow(m_kind, kTagKind);
    int16_t value = 0;
    // Identifiers are read as signed shorts and cast back: 40000 comes in as -25536 and the cast
    // restores 40000. When the read fails, the field keeps its value.
    if (seq->GetShort(value, kTagComponent)) m_componentId = static_cast<uint16_t>(value);
    if (seq->GetShort(value, kTagItem)) m_itemId = static_cast<uint16_t>(value);
    return 1;
}

VObject* WfSource::Resolve(VObject*& owner) const {
    owner = nullptr;
    if (m_process == nullptr) return nullptr;
    VObject* target = nullptr;
    VObject* holder = nullptr;
    if (m_kind == kOfProcess && m_part == kDataItem) {
        BoundDataTable* items = m_process->GetDataItems();
        target = items ? items->FindById(static_cast<int16_t>(m_itemId)) : nullptr;
        // The process itself is the owner; it is one of the model's objects.
        holder = dynamic_cast<VObject*>(m_process);
    } else if (m_kind == kOfWorkflow) {
        WfComponent* component = m_process->FindComponent(m_componentId);
        if (ParticipantHolder* workflow = AsWorkflow(component)) {
            if (m_part == kDataItem) {
                BoundDataTable* items = workflow->GetDataTable();
                target = items ? items->FindById(static_cast<int16_t>(m_itemId)) : nullptr;
            } else if (m_part >= Participant::kCustomer && m_part <= Participant::kObservers) {
                target = workflow->GetParticipant(m_part);
            }
            holder = component;
        }
    } else if (m_kind == kOfComponent && m_part == kDataItem) {
        WfComponent* component = m_process->FindComponent(m_componentId);
        if (PropertyHolder* embedded = AsEmbedded(component)) {
            target = embedded->GetProperty(m_itemId);
            holder = component;
        }
    }
    // The holder may be set although the lookup inside it failed, so owner is filled in only
    // together with a target.
    if (target != nullptr) owner = holder;
    return target;
}

// Resolve gives a property's description, which is not the data item itself, so this asks the
// PropertyHolder again for what the property refers to. The description is fetched first because
// null there marks an index out of range.
BoundData* WfSource::ResolvePropertyRef() const {
    if (m_process == nullptr || m_kind != kOfComponent || m_part != kDataItem) return nullptr;
    PropertyHolder* embedded = AsEmbedded(m_process->FindComponent(m_componentId));
    if (embedded == nullptr || embedded->GetProperty(m_itemId) == nullptr) return nullptr;
    return embedded->GetPropertyRef(m_itemId);
}

VString WfSource::ComputeText(int32_t style) const {
    VString text;
    if (style != 0 && style != 1) return text;
    VObject* owner = nullptr;
    VObject* target = Resolve(owner);
    if (target == nullptr || owner == nullptr) return text;
    std::string partName;
    // A process data item shows its name alone, without an owner prefix. The cast holds because
    // Resolve accepts only kDataItem for this kind.
    if (m_kind == kOfProcess) {
        text.Assign(static_cast<BoundData*>(target)->GetName());
        return text;
    }
    if (m_kind == kOfWorkflow) {
        switch (m_part) {
            case Participant::kCustomer:
                partName = pf::LoadString(kCustomerString);
                break;
            case Participant::kPerformer:
                partName = pf::LoadString(kPerformerString);
                break;
            case Participant::kObservers:
                partName = pf::LoadString(kObserversString);
                break;
            case kDataItem:
                partName = static_cast<BoundData*>(target)->GetName().Str();
                break;
            default:
                return text;
        }
    } else {
        BoundData* item = ResolvePropertyRef();
        if (item == nullptr) return text;
        partName = item->GetName().Str();
    }
    std::string ownerName = style == 0 ? ShortNameOf(owner) : DisplayTextOf(owner);
    // For the performer of a workflow with the short name Wf2, style 0 gives "Wf2." followed by
    // the performer title from the resources.
    text.Format("%s%s%s", ownerName.c_str(), ".", partName.c_str());
    return text;
}

// Overwrites m_text, which is also what Store writes, so the style asked for last decides the
// saved text, and a source that does not resolve clears it.
const VString& WfSource::GetText(int32_t style) {
    m_text = ComputeText(style);
    return m_text;
}

// The process is kept even when the answer is false, and null unbinds the source and answers true.
// A data item of a workflow or of the process must exist and be of type kIdentity; a participant
// part needs only its workflow, and a component source is accepted without a lookup.
bool WfSource::BindToProcess(SourceProcess* process) {
    m_process = process;
    if (process == nullptr) return true;
    if (m_kind == kOfWorkflow) {
        ParticipantHolder* workflow = AsWorkflow(process->FindComponent(m_componentId));
        if (workflow == nullptr) return false;
        if (m_part != kDataItem) return true;
        BoundDataTable* items = workflow->GetDataTable();
        BoundData* item = items ? items->FindById(static_cast<int16_t>(m_itemId)) : nullptr;
        return item != nullptr && item->GetType() == BoundData::kIdentity;
    }
    if (m_kind == kOfProcess) {
        BoundDataTable* items = process->GetDataItems();
        BoundData* item = items ? items->FindById(static_cast<int16_t>(m_itemId)) : nullptr;
        return item != nullptr && item->GetType() == BoundData::kIdentity;
    }
    return true;
}

const RoleSet* WfSource::GetRoleList() const {
    VObject* owner = nullptr;
    VObject* target = Resolve(owner);
    if (target == nullptr) return nullptr;
    // For a component the target is a property description, so it must not reach the BoundData
    // cast at the end; the roles come from the data item it refers to.
    if (m_kind == kOfComponent) {
        BoundData* item = ResolvePropertyRef();
        return item ? &item->GetRoles() : nullptr;
    }
    if (m_kind == kOfWorkflow && m_part != kDataItem)
        return &static_cast<Participant*>(target)->GetAllowedRoles();
    return &static_cast<BoundData*>(target)->GetRoles();
}
