#pragma once
// The interface object through which an outside library sees one workflow
// of a process (`WorkflowRef` of extlib/walker/WalkerAbi.h): its name, the
// walk of its protocol (a new callback object) and its own data items (a new
// list enumerator). Reference-counted: it starts at 0, whoever hands it out
// adds the first reference, and the last Release deletes it. It points to
// the workflow without owning it; made over an open process it carries the
// process's life and goes quiet once the document is closed.

#include <cstdint>

#include "MODEL/InterfaceText.h"

class WfWorkflow;

class WorkflowRefObject : public WorkflowRef {
public:
    explicit WorkflowRefObject(WfWorkflow* workflow, iface::Life life = {});
    WorkflowRefObject(const WorkflowRefObject&) = delete;
    WorkflowRefObject& operator=(const WorkflowRefObject&) = delete;

    WfWorkflow* GetWorkflow() const { return m_workflow; }
    uint32_t GetCount() const { return m_count; }

    // The table's operations.
    static int32_t QueryInterface(WorkflowRef* self, const IfaceIid* iid, void** out);
    static uint32_t AddRef(WorkflowRef* self);
    static uint32_t Release(WorkflowRef* self);
    static int32_t GetName(WorkflowRef* self, char* buffer, uint32_t size);

private:
    friend struct iface::Access;
    ~WorkflowRefObject() = default;

    WfWorkflow* m_workflow;  // not owned
    iface::Life m_life;
    uint32_t m_count = 0;
};
