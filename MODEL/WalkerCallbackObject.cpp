/*
 * Serves calls that arrive through a table of static functions, which turn the plain
 * WalkerCallback pointer back into the object and work on its state machine. The walk operations
 * get the machine through LiveMachine; once m_life is no longer alive they find none, change
 * nothing and still answer IFACE_S_OK. QueryInterface answers with the object itself or builds a
 * new object for the workflow, the acts or the states, handing m_life on to it.
 */
#include "MODEL/WalkerCallbackObject.h"

#include <memory>
#include <new>

#include "MODEL/FsmEnumerators.h"
#include "MODEL/WfWorkflow.h"
#include "MODEL/WorkflowRefObject.h"
#include "fsm/FSM.h"

namespace {

// The entries are positional, so their order must match the members of WalkerCallbackTable.
const WalkerCallbackTable kTable = {
    WalkerCallbackObject::QueryInterface, WalkerCallbackObject::AddRef,
    WalkerCallbackObject::Release,        WalkerCallbackObject::ResetWalk,
    WalkerCallbackObject::TakeAct,        WalkerCallbackObject::GetCurrentStateLabel,
};

// The cast is not checked at run time: self must point to a WalkerCallbackObject.
WalkerCallbackObject* Self(WalkerCallback* self) {
    return static_cast<WalkerCallbackObject*>(self);
}

// Labels are text kind 3.
constexpr int32_t kLabel = 3;

}  // namespace

WalkerCallbackObject::WalkerCallbackObject(WfAnchor* anchor, FSM* machine, WfTemplate* pattern,
                                           iface::Life life)
    : WalkerCallback{&kTable},
      m_anchor(anchor),
      m_machine(machine),
      m_template(pattern),
      m_life(std::move(life)) {}

int32_t WalkerCallbackObject::QueryInterface(WalkerCallback* self, const IfaceIid* iid,
                                             void** out) {
    // The object's own interface is tried before the life check below, which guards just the
    // objects built here.
    if (iface::Access::QuerySelf<WalkerCallbackObject>(self, iid, iface::kCallback, out))
        return IFACE_S_OK;
    if (out == nullptr || self == nullptr) return IFACE_E_NOINTERFACE;
    WalkerCallbackObject* object = Self(self);
    if (!object->m_life.Alive()) return IFACE_E_NOINTERFACE;
    // Null when the anchor is no workflow. The enumerators are still built then, with a null
    // workflow.
    auto* workflow = dynamic_cast<WfWorkflow*>(object->m_anchor);
    if (iface::SameIid(iid, iface::kWorkflow)) {
        // Only a workflow has a workflow interface.
        if (workflow == nullptr) return IFACE_E_NOINTERFACE;
        // A failed allocation gives null instead of throwing, so HandOut may receive null.
        WorkflowRef* ref = new (std::nothrow) WorkflowRefObject(workflow, object->m_life);
        return iface::HandOut(ref, out);
    }
    if (iface::SameIid(iid, iface::kCodeEnum) || iface::SameIid(iid, iface::kStateEnum)) {
        if (object->m_machine == nullptr) return IFACE_E_NOINTERFACE;
        IfaceEnum* list = iface::SameIid(iid, iface::kCodeEnum)
                              ? FsmEnum::NewCurrentActs(object->m_machine, workflow,
                                                        object->m_template, object->m_life)
                              : FsmEnum::NewStates(object->m_machine, workflow,
                                                   object->m_template, object->m_life);
        return iface::HandOut(list, out);
    }
    return IFACE_E_NOINTERFACE;
}

uint32_t WalkerCallbackObject::AddRef(WalkerCallback* self) {
    return iface::Access::AddRef<WalkerCallbackObject>(self);
}

uint32_t WalkerCallbackObject::Release(WalkerCallback* self) {
    return iface::Access::Release<WalkerCallbackObject>(self);
}

int32_t WalkerCallbackObject::ResetWalk(WalkerCallback* self) {
    FSM* machine = self != nullptr ? Self(self)->LiveMachine() : nullptr;
    if (machine != nullptr) machine->Reset();
    return IFACE_S_OK;
}

int32_t WalkerCallbackObject::TakeAct(WalkerCallback* self, WalkerTextSource* source) {
    // The tests run from the pointer to its table to the function, as each one reads through the
    // one before.
    if (self == nullptr || source == nullptr || source->table == nullptr ||
        source->table->GetText == nullptr)
        return IFACE_S_OK;
    FSM* machine = Self(self)->LiveMachine();
    if (machine == nullptr) return IFACE_S_OK;
    auto buffer = std::make_unique<char[]>(kLabelRoom);
    buffer[0] = '\0';
    // The library is told 255, which keeps the last of the 256 bytes for the terminator.
    source->table->GetText(source, buffer.get(), kLabelRoom - 1);
    // The library's text need not end inside the buffer.
    buffer[kLabelRoom - 1] = '\0';
    const uint8_t act = machine->FindAct(buffer.get(), kLabel);
    // A label that no act has leaves the walk where it is.
    if (act != 0) machine->Fire(act);
    return IFACE_S_OK;
}

int32_t WalkerCallbackObject::GetCurrentStateLabel(WalkerCallback* self, char* buffer,
                                                   uint32_t size) {
    FSM* machine = self != nullptr ? Self(self)->LiveMachine() : nullptr;
    const char* label = nullptr;
    if (machine != nullptr) {
        const uint8_t state = machine->GetCurrentState();
        // State 0 is not looked up; the label stays null, just as it does without a machine.
        if (state != 0) label = machine->GetStateText(state, kLabel);
    }
    iface::CopyText(buffer, size, label);
    return IFACE_S_OK;
}
