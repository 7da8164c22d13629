#pragma once
// One name of one node of the forms view: the "Resource" or "Application
// Class" name (or a name of the spare list) of the process's "Base" or
// "Initial" node, of a workflow, of one of its participants, or of an act
// group or state below a participant. The key of a name is (workflow,
// selector, scope, code, kind); "Base" is (null, 0, 0, 0, 0) and "Initial"
// (null, 1, 0, 0, 0).
//
// Record: 8103 text, 8104 workflow id, 8109 workflow name, 8110 workflow
// identifier text, 8105 selector, 8106 scope, 8107 code, 8108 kind.

#include <cstdint>

#include "MODEL/BDFieldAttrib.h"
#include "foundation/WfStorableObject.h"
#include "foundation/VString.h"

class SpecName : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(SpecName)

public:
    static constexpr int32_t kTagText = 8103;
    static constexpr int32_t kTagWorkflowId = 8104;
    static constexpr int32_t kTagWorkflowName = 8109;
    static constexpr int32_t kTagWorkflowIdent = 8110;
    static constexpr int32_t kTagSelector = 8105;
    static constexpr int32_t kTagScope = 8106;
    static constexpr int32_t kTagCode = 8107;
    static constexpr int32_t kTagKind = 8108;

    // Empty text, no workflow, every number 0.
    SpecName() = default;
    SpecName(const VString& text, FieldSpecWorkflow* workflow, int32_t selector, int32_t scope,
             int32_t code, int32_t kind);
    SpecName(const SpecName&) = default;
    SpecName& operator=(const SpecName&) = default;
    ~SpecName() override;

    int32_t Free() override;
    // Refreshes the stored workflow fields from the workflow, then writes.
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;
    // Finds the workflow again from the stored fields; a name of no
    // workflow succeeds at once. False when the workflow is gone.
    bool Bind(FieldSpecProcess* process, FieldSpecWorkflow* own = nullptr);

    bool HasKey(const FieldSpecWorkflow* workflow, int32_t selector, int32_t scope, int32_t code,
                int32_t kind) const {
        return m_workflow == workflow && m_selector == selector && m_scope == scope &&
               m_code == code && m_kind == kind;
    }

    const VString& GetText() const { return m_text; }
    void SetText(const VString& text) { m_text = text; }
    FieldSpecWorkflow* GetWorkflow() const { return m_workflow; }
    int32_t GetSelector() const { return m_selector; }
    int32_t GetScope() const { return m_scope; }
    int32_t GetCode() const { return m_code; }
    int32_t GetKind() const { return m_kind; }
    int16_t GetStoredWorkflowId() const { return m_storedWorkflowId; }
    // As BDFieldAttrib::RenumberStoredWorkflow.
    void RenumberStoredWorkflow(int16_t id) {
        m_storedWorkflowId = id;
        m_storedWorkflowName.Clear();
        m_storedWorkflowIdent.Clear();
    }
    const VString& GetStoredWorkflowName() const { return m_storedWorkflowName; }
    const VString& GetStoredWorkflowIdent() const { return m_storedWorkflowIdent; }

private:
    VString m_text;
    FieldSpecWorkflow* m_workflow = nullptr;  // not owned
    int32_t m_scope = 0;
    int32_t m_code = 0;
    int32_t m_kind = 0;
    int32_t m_selector = 0;
    int16_t m_storedWorkflowId = 0;
    VString m_storedWorkflowName;
    VString m_storedWorkflowIdent;
};

// The helpers that bind stored workflow references, shared by the names and
// the specifications.
namespace fieldspec {
// The workflow's identifier, display text and identifier text as records
// keep them; 0 and empty for no workflow.
void DescribeWorkflow(FieldSpecWorkflow* workflow, int16_t& id, VString& name, VString& ident);
// The workflow of the identifier; else, when the trimmed name and identifier
// text are both not empty, the first workflow whose trimmed display text and
// identifier text equal them. Null when none. `own`, the workflow whose
// table is being bound, answers for its own identifier even before the
// process lists it (a pasted workflow binds while it is being added).
FieldSpecWorkflow* FindWorkflow(FieldSpecProcess* process, int16_t id, const VString& name,
                                const VString& ident, FieldSpecWorkflow* own = nullptr);
}  // namespace fieldspec
