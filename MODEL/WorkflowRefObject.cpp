/*
 * Answers an outside library's calls on one workflow through a table of static functions, each of
 * which turns the interface pointer back into the object. Before the workflow is used, the
 * object's life is checked, since the workflow is not owned and may be gone. Objects handed out
 * for other interfaces get the same life.
 */
#include "MODEL/WorkflowRefObject.h"

#include <new>

#include "MODEL/ObjectListEnum.h"
#include "MODEL/WalkerCallbackObject.h"
#include "MODEL/WfWorkflow.h"

namespace {

// Filled by position, so the order must be that of the fields of WorkflowRefTable.
const WorkflowRefTable kTable = {
    WorkflowRefObject::QueryInterface,
    WorkflowRefObject::AddRef,
    WorkflowRefObject::Release,
    WorkflowRefObject::GetName,
};

WorkflowRefObject* Self(WorkflowRef* self) {
    return static_cast<WorkflowRefObject*>(self);
}

}  // namespace

WorkflowRefObject::WorkflowRefObject(WfWorkflow* workflow, iface::Life life)
    : WorkflowRef{&kTable}, m_workflow(workflow), m_life(std::move(life)) {}

int32_t WorkflowRefObject::QueryInterface(WorkflowRef* self, const IfaceIid* iid, void** out) {
    // The object's own interfaces come first, ahead of the life test below.
    if (iface::Access::QuerySelf<WorkflowRefObject>(self, iid, iface::kWorkflow, out))
        return IFACE_S_OK;
    if (out == nullptr || self == nullptr) return IFACE_E_NOINTERFACE;
    const WorkflowRefObject* object = Self(self);
    WfWorkflow* workflow = object->m_workflow;
    if (workflow == nullptr || !object->m_life.Alive()) return IFACE_E_NOINTERFACE;
    if (iface::SameIid(iid, iface::kCallback)) {
        WalkerCallback* callback = new (std::nothrow) WalkerCallbackObject(
            workflow, workflow->GetMachine(), &workflow->GetTemplate(), object->m_life);
        return iface::HandOut(callback, out);
    }
    if (iface::SameIid(iid, iface::kObjectList)) {
        IfaceEnum* list =
            new (std::nothrow) ObjectListEnum(workflow->GetDataTable(), nullptr, object->m_life);
        return iface::HandOut(list, out);
    }
    return IFACE_E_NOINTERFACE;
}

uint32_t WorkflowRefObject::AddRef(WorkflowRef* self) {
    return iface::Access::AddRef<WorkflowRefObject>(self);
}

uint32_t WorkflowRefObject::Release(WorkflowRef* self) {
    return iface::Access::Release<WorkflowRefObject>(self);
}

int32_t WorkflowRefObject::GetName(WorkflowRef* self, char* buffer, uint32_t size) {
    const WorkflowRefObject* object = self != nullptr ? Self(self) : nullptr;
    // After the document is closed the name is empty, but the answer is still success.
    WfWorkflow* workflow =
        object != nullptr && object->m_life.Alive() ? object->m_workflow : nullptr;
    iface::CopyText(buffer, size, workflow != nullptr ? workflow->GetDisplayText(1) : "");
    return IFACE_S_OK;
}
