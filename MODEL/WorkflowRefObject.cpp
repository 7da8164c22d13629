#include "MODEL/WorkflowRefObject.h"

#include <new>

#include "MODEL/InterfaceText.h"
#include "MODEL/ObjectListEnum.h"
#include "MODEL/WalkerCallbackObject.h"
#include "MODEL/WfWorkflow.h"

namespace {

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

WorkflowRefObject::WorkflowRefObject(WfWorkflow* workflow)
    : WorkflowRef{&kTable}, m_workflow(workflow) {}

int32_t WorkflowRefObject::QueryInterface(WorkflowRef* self, const WalkerIid* iid, void** out) {
    if (out == nullptr) return WALKER_E_NOINTERFACE;
    *out = nullptr;
    if (self == nullptr) return WALKER_E_NOINTERFACE;
    WfWorkflow* workflow = Self(self)->m_workflow;
    if (iface::SameIid(iid, iface::kWorkflow) || iface::SameIid(iid, iface::kUnknown)) {
        AddRef(self);
        *out = self;
        return WALKER_S_OK;
    }
    if (iface::SameIid(iid, iface::kCallback) && workflow != nullptr) {
        auto* callback = new (std::nothrow)
            WalkerCallbackObject(workflow, workflow->GetMachine(), &workflow->GetTemplate());
        if (callback == nullptr) return WALKER_E_NOINTERFACE;
        WalkerCallbackObject::AddRef(callback);
        *out = static_cast<WalkerCallback*>(callback);
        return WALKER_S_OK;
    }
    if (iface::SameIid(iid, iface::kObjectList) && workflow != nullptr) {
        auto* list = new (std::nothrow) ObjectListEnum(workflow->GetDataTable(), nullptr);
        if (list == nullptr) return WALKER_E_NOINTERFACE;
        ObjectListEnum::AddRef(list);
        *out = static_cast<WalkerEnum*>(list);
        return WALKER_S_OK;
    }
    return WALKER_E_NOINTERFACE;
}

uint32_t WorkflowRefObject::AddRef(WorkflowRef* self) {
    if (self == nullptr) return 0;
    return ++Self(self)->m_count;
}

uint32_t WorkflowRefObject::Release(WorkflowRef* self) {
    if (self == nullptr) return 0;
    WorkflowRefObject* object = Self(self);
    // A release without a reference (a library's fault) leaves the object
    // alone rather than deleting it twice.
    if (object->m_count == 0) return 0;
    if (--object->m_count > 0) return object->m_count;
    delete object;
    return 0;
}

int32_t WorkflowRefObject::GetName(WorkflowRef* self, char* buffer, uint32_t size) {
    WfWorkflow* workflow = self != nullptr ? Self(self)->m_workflow : nullptr;
    iface::CopyText(buffer, size, workflow != nullptr ? workflow->GetDisplayText(1) : "");
    return WALKER_S_OK;
}
