#include "MODEL/WalkerCallbackObject.h"

#include <memory>
#include <new>

#include "MODEL/FsmEnumerators.h"
#include "MODEL/InterfaceText.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WorkflowRefObject.h"
#include "fsm/FSM.h"

namespace {

const WalkerCallbackTable kTable = {
    WalkerCallbackObject::QueryInterface, WalkerCallbackObject::AddRef,
    WalkerCallbackObject::Release,        WalkerCallbackObject::ResetWalk,
    WalkerCallbackObject::TakeAct,        WalkerCallbackObject::GetCurrentStateLabel,
};

WalkerCallbackObject* Self(WalkerCallback* self) {
    return static_cast<WalkerCallbackObject*>(self);
}

// Labels are text kind 3.
constexpr int32_t kLabel = 3;

}  // namespace

WalkerCallbackObject::WalkerCallbackObject(WfAnchor* anchor, FSM* machine, WfTemplate* pattern)
    : WalkerCallback{&kTable}, m_anchor(anchor), m_machine(machine), m_template(pattern) {}

int32_t WalkerCallbackObject::QueryInterface(WalkerCallback* self, const WalkerIid* iid,
                                             void** out) {
    if (out == nullptr) return WALKER_E_NOINTERFACE;
    *out = nullptr;
    if (self == nullptr) return WALKER_E_NOINTERFACE;
    WalkerCallbackObject* object = Self(self);
    auto* workflow = dynamic_cast<WfWorkflow*>(object->m_anchor);
    if (iface::SameIid(iid, iface::kCallback) || iface::SameIid(iid, iface::kUnknown)) {
        AddRef(self);
        *out = self;
        return WALKER_S_OK;
    }
    if (iface::SameIid(iid, iface::kWorkflow)) {
        // Only a workflow has a workflow interface.
        if (workflow == nullptr) return WALKER_E_NOINTERFACE;
        auto* ref = new (std::nothrow) WorkflowRefObject(workflow);
        if (ref == nullptr) return WALKER_E_NOINTERFACE;
        WorkflowRefObject::AddRef(ref);
        *out = static_cast<WorkflowRef*>(ref);
        return WALKER_S_OK;
    }
    if (iface::SameIid(iid, iface::kCodeEnum) || iface::SameIid(iid, iface::kStateEnum)) {
        if (object->m_machine == nullptr) return WALKER_E_NOINTERFACE;
        FsmEnum* list =
            iface::SameIid(iid, iface::kCodeEnum)
                ? FsmEnum::NewCurrentActs(object->m_machine, workflow, object->m_template)
                : FsmEnum::NewStates(object->m_machine, workflow, object->m_template);
        if (list == nullptr) return WALKER_E_NOINTERFACE;
        FsmEnum::AddRef(list);
        *out = static_cast<WalkerEnum*>(list);
        return WALKER_S_OK;
    }
    return WALKER_E_NOINTERFACE;
}

uint32_t WalkerCallbackObject::AddRef(WalkerCallback* self) {
    if (self == nullptr) return 0;
    return ++Self(self)->m_count;
}

uint32_t WalkerCallbackObject::Release(WalkerCallback* self) {
    if (self == nullptr) return 0;
    WalkerCallbackObject* object = Self(self);
    if (object->m_count == 0) return 0;
    if (--object->m_count > 0) return object->m_count;
    delete object;
    return 0;
}

int32_t WalkerCallbackObject::ResetWalk(WalkerCallback* self) {
    if (self != nullptr && Self(self)->m_machine != nullptr) Self(self)->m_machine->Reset();
    return WALKER_S_OK;
}

int32_t WalkerCallbackObject::TakeAct(WalkerCallback* self, WalkerTextSource* source) {
    if (self == nullptr || source == nullptr || source->table == nullptr ||
        source->table->GetText == nullptr)
        return WALKER_S_OK;
    FSM* machine = Self(self)->m_machine;
    if (machine == nullptr) return WALKER_S_OK;
    auto buffer = std::make_unique<char[]>(kLabelRoom);
    buffer[0] = '\0';
    source->table->GetText(source, buffer.get(), kLabelRoom - 1);
    // The library's text need not end inside the buffer.
    buffer[kLabelRoom - 1] = '\0';
    const uint8_t act = machine->FindAct(buffer.get(), kLabel);
    // A label that no act has leaves the walk where it is.
    if (act != 0) machine->Fire(act);
    return WALKER_S_OK;
}

int32_t WalkerCallbackObject::GetCurrentStateLabel(WalkerCallback* self, char* buffer,
                                                   uint32_t size) {
    FSM* machine = self != nullptr ? Self(self)->m_machine : nullptr;
    const char* label = nullptr;
    if (machine != nullptr) {
        const uint8_t state = machine->GetCurrentState();
        if (state != 0) label = machine->GetStateText(state, kLabel);
    }
    iface::CopyText(buffer, size, label);
    return WALKER_S_OK;
}
