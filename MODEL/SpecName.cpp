/*
 * Stores a forms view name together with a description of its workflow, and finds that workflow
 * again after reading. A pointer can't be written to a record, so Store saves the identifier and
 * two texts that DescribeWorkflow takes from the workflow's anchor. Load brings back only these
 * stored fields; Bind then turns them into a pointer through FindWorkflow. Bind has to come before
 * the next Store, which overwrites the stored fields from the pointer, with 0 and empty texts if
 * it is null.
 */
#include "MODEL/SpecName.h"

#include <string_view>

#include "MODEL/BPRole.h"
#include "MODEL/WfAnchor.h"
#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(SpecName, WfStorableObject)

namespace fieldspec {

void DescribeWorkflow(FieldSpecWorkflow* workflow, int16_t& id, VString& name, VString& ident) {
    id = 0;
    name.Clear();
    ident.Clear();
    WfAnchor* anchor = workflow != nullptr ? workflow->GetSpecAnchor() : nullptr;
    if (anchor == nullptr) return;
    // Records keep the identifier as a signed 16-bit number: 40000 becomes -25536 here, and the
    // casts to uint16_t in FindWorkflow turn it back into 40000.
    id = static_cast<int16_t>(anchor->GetId());
    const char* text = anchor->GetDisplayText(1);
    name.Assign(text != nullptr ? text : "");
    ident = anchor->GetShortName();
}

FieldSpecWorkflow* FindWorkflow(FieldSpecProcess* process, int16_t id, const VString& name,
                                const VString& ident, FieldSpecWorkflow* own) {
    if (process == nullptr) return nullptr;
    if (own != nullptr && own->GetSpecAnchor() != nullptr &&
        own->GetSpecAnchor()->GetId() == static_cast<uint16_t>(id))
        return own;
    if (FieldSpecWorkflow* byId = process->FindSpecWorkflow(static_cast<uint16_t>(id))) return byId;
    std::string_view wantName = rolenames::TrimBlanks(name.Str());
    std::string_view wantIdent = rolenames::TrimBlanks(ident.Str());
    // Both texts must be present, since one alone could pick the wrong workflow. After
    // RenumberStoredWorkflow, which clears them, only the identifier can match.
    if (wantName.empty() || wantIdent.empty()) return nullptr;
    int32_t count = process->GetSpecWorkflowCount();
    for (int32_t i = 0; i < count; ++i) {
        FieldSpecWorkflow* workflow = process->GetSpecWorkflowAt(i);
        WfAnchor* anchor = workflow != nullptr ? workflow->GetSpecAnchor() : nullptr;
        if (anchor == nullptr) continue;
        const char* text = anchor->GetDisplayText(1);
        if (rolenames::TrimBlanks(text != nullptr ? text : "") == wantName &&
            rolenames::TrimBlanks(anchor->GetShortName().Str()) == wantIdent)
            return workflow;
    }
    return nullptr;
}

}  // namespace fieldspec

// The numbers arrive in key order, selector first, while the members are initialised in their
// declared order, selector last. All four are int32_t, so the compiler would not notice a swap.
SpecName::SpecName(const VString& text, FieldSpecWorkflow* workflow, int32_t selector,
                   int32_t scope, int32_t code, int32_t kind)
    : m_text(text),
      m_workflow(workflow),
      m_scope(scope),
      m_code(code),
      m_kind(kind),
      m_selector(selector) {}

SpecName::~SpecName() = default;

int32_t SpecName::Free() {
    delete this;
    return 1;
}

void SpecName::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    fieldspec::DescribeWorkflow(m_workflow, m_storedWorkflowId, m_storedWorkflowName,
                                m_storedWorkflowIdent);
    seq->PutString(m_text, kTagText);
    seq->PutShort(m_storedWorkflowId, kTagWorkflowId);
    seq->PutString(m_storedWorkflowName, kTagWorkflowName);
    seq->PutString(m_storedWorkflowIdent, kTagWorkflowIdent);
    seq->PutShort(m_selector, kTagSelector);
    seq->PutShort(m_scope, kTagScope);
    seq->PutShort(m_code, kTagCode);
    seq->PutShort(m_kind, kTagKind);
}

int32_t SpecName::Load(StorageSeq* seq) {
    if (seq == nullptr) return -1;
    seq->GetString(m_text, kTagText);
    seq->GetShort(m_storedWorkflowId, kTagWorkflowId);
    seq->GetString(m_storedWorkflowName, kTagWorkflowName);
    seq->GetString(m_storedWorkflowIdent, kTagWorkflowIdent);
    int16_t value = 0;
    // Going through uint16_t keeps values above 32767 positive: a stored 65535 is read as -1 and
    // becomes 65535 again. When GetShort answers 0, the member keeps the value it had.
    if (seq->GetShort(value, kTagSelector) != 0) m_selector = static_cast<uint16_t>(value);
    if (seq->GetShort(value, kTagScope) != 0) m_scope = static_cast<uint16_t>(value);
    if (seq->GetShort(value, kTagCode) != 0) m_code = static_cast<uint16_t>(value);
    if (seq->GetShort(value, kTagKind) != 0) m_kind = static_cast<uint16_t>(value);
    return 1;
}

bool SpecName::Bind(FieldSpecProcess* process, FieldSpecWorkflow* own) {
    // Identifier 0 stands for no workflow; the pointer is left as it was.
    if (m_storedWorkflowId == 0) return true;
    m_workflow = fieldspec::FindWorkflow(process, m_storedWorkflowId, m_storedWorkflowName,
                                         m_storedWorkflowIdent, own);
    return m_workflow != nullptr;
}
