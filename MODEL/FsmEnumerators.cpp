#include "MODEL/FsmEnumerators.h"

#include <cstring>
#include <new>

#include "MODEL/InterfaceText.h"
#include "MODEL/WfTemplate.h"
#include "fsm/FSM.h"

namespace {

constexpr int32_t kLabel = 3;

const WalkerEnumTable kEnumTable = {
    FsmEnum::QueryInterface, FsmEnum::AddRef, FsmEnum::Release,
    FsmEnum::Next,           FsmEnum::Skip,   FsmEnum::Reset,
};

const WalkerCodeRefTable kCodeTable = {
    FsmCodeRef::QueryInterface, FsmCodeRef::AddRef,
    FsmCodeRef::Release,        FsmCodeRef::GetName,
    FsmCodeRef::GetLabel,       FsmCodeRef::GetKind,
    FsmCodeRef::IsStateAct,     FsmCodeRef::GetTargetStateName,
};

const WalkerStateRefTable kStateTable = {
    FsmStateRef::QueryInterface, FsmStateRef::AddRef,   FsmStateRef::Release,
    FsmStateRef::GetName,        FsmStateRef::GetLabel,
};

FsmEnum* EnumOf(WalkerEnum* self) {
    return static_cast<FsmEnum*>(self);
}
FsmCodeRef* CodeOf(WalkerCodeRef* self) {
    return static_cast<FsmCodeRef*>(self);
}
FsmStateRef* StateOf(WalkerStateRef* self) {
    return static_cast<FsmStateRef*>(self);
}

}  // namespace

// ------------------------------------------------------------ enumerators

FsmEnum::FsmEnum(bool states, FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                 std::unique_ptr<uint8_t[]> codes, uint32_t total)
    : WalkerEnum{&kEnumTable},
      m_states(states),
      m_machine(machine),
      m_workflow(workflow),
      m_template(pattern),
      m_total(codes != nullptr ? total : 0),
      m_codes(std::move(codes)) {}

FsmEnum::~FsmEnum() = default;

FsmEnum* FsmEnum::NewCurrentActs(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern) {
    if (machine == nullptr) return nullptr;
    // The acts of each party in turn: customer, performer, observers.
    CodeList lists[3];
    uint16_t counts[3] = {0, 0, 0};
    uint32_t total = 0;
    for (int kind = 0; kind < 3; ++kind) {
        lists[kind] = machine->GetCurrentChoices(static_cast<uint8_t>(kind + 1), counts[kind]);
        if (lists[kind] == nullptr) counts[kind] = 0;
        total += counts[kind];
    }
    std::unique_ptr<uint8_t[]> codes(total > 0 ? new (std::nothrow) uint8_t[total] : nullptr);
    if (total > 0 && codes == nullptr) return nullptr;
    uint32_t at = 0;
    for (int kind = 0; kind < 3; ++kind) {
        if (counts[kind] == 0) continue;
        std::memcpy(codes.get() + at, lists[kind].get(), counts[kind]);
        at += counts[kind];
    }
    return new (std::nothrow) FsmCodeEnum(machine, workflow, pattern, std::move(codes), total);
}

FsmEnum* FsmEnum::NewStates(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern) {
    if (machine == nullptr) return nullptr;
    uint16_t count = 0;
    CodeList states = machine->GetStates(count);
    return new (std::nothrow) FsmListEnum(machine, workflow, pattern, std::move(states), count);
}

void* FsmEnum::MakeElement(uint8_t code) const {
    if (m_states) {
        auto* state = new (std::nothrow) FsmStateRef(code, m_workflow, m_machine, m_template);
        return state != nullptr ? static_cast<WalkerStateRef*>(state) : nullptr;
    }
    auto* act = new (std::nothrow) FsmCodeRef(code, m_machine, m_workflow, m_template);
    return act != nullptr ? static_cast<WalkerCodeRef*>(act) : nullptr;
}

int32_t FsmEnum::QueryInterface(WalkerEnum* self, const WalkerIid* iid, void** out) {
    if (out == nullptr) return WALKER_E_NOINTERFACE;
    *out = nullptr;
    if (self == nullptr) return WALKER_E_NOINTERFACE;
    const WalkerIid& own = EnumOf(self)->m_states ? iface::kStateEnum : iface::kCodeEnum;
    if (!iface::SameIid(iid, own) && !iface::SameIid(iid, iface::kUnknown))
        return WALKER_E_NOINTERFACE;
    AddRef(self);
    *out = self;
    return WALKER_S_OK;
}

uint32_t FsmEnum::AddRef(WalkerEnum* self) {
    return self != nullptr ? ++EnumOf(self)->m_count : 0;
}

uint32_t FsmEnum::Release(WalkerEnum* self) {
    if (self == nullptr) return 0;
    FsmEnum* object = EnumOf(self);
    // A release without a reference (a library's fault) leaves the object
    // alone rather than deleting it twice.
    if (object->m_count == 0) return 0;
    if (--object->m_count > 0) return object->m_count;
    delete object;
    return 0;
}

int32_t FsmEnum::Next(WalkerEnum* self, uint32_t count, void** array, uint32_t* fetched) {
    uint32_t delivered = 0;
    int32_t result = WALKER_S_OK;
    if (self == nullptr || (array == nullptr && count > 0)) {
        result = WALKER_S_FALSE;
    } else {
        FsmEnum* object = EnumOf(self);
        while (delivered < count) {
            if (object->m_cursor >= object->m_total) {
                result = WALKER_S_FALSE;
                break;
            }
            void* element = object->MakeElement(object->m_codes[object->m_cursor++]);
            array[delivered] = element;
            if (element == nullptr) break;
            // Each element begins with its table, whose second slot is AddRef.
            static_cast<WalkerUnknown*>(element)->table->AddRef(
                static_cast<WalkerUnknown*>(element));
            ++delivered;
        }
    }
    if (fetched != nullptr) *fetched = delivered;
    return result;
}

int32_t FsmEnum::Skip(WalkerEnum* self, uint32_t count) {
    if (self == nullptr) return WALKER_S_FALSE;
    FsmEnum* object = EnumOf(self);
    const uint64_t cursor = static_cast<uint64_t>(object->m_cursor) + count;
    if (cursor > object->m_total) {
        object->m_cursor = object->m_total;
        return WALKER_S_FALSE;
    }
    object->m_cursor = static_cast<uint32_t>(cursor);
    return WALKER_S_OK;
}

int32_t FsmEnum::Reset(WalkerEnum* self) {
    if (self != nullptr) EnumOf(self)->m_cursor = 0;
    return WALKER_S_OK;
}

// ------------------------------------------------------------------- acts

FsmCodeRef::FsmCodeRef(uint8_t act, FSM* machine, WfWorkflow* workflow, WfTemplate* pattern)
    : WalkerCodeRef{&kCodeTable},
      m_act(act),
      m_machine(machine),
      m_workflow(workflow),
      m_template(pattern) {}

int32_t FsmCodeRef::QueryInterface(WalkerCodeRef* self, const WalkerIid* iid, void** out) {
    if (out == nullptr) return WALKER_E_NOINTERFACE;
    *out = nullptr;
    if (self == nullptr ||
        (!iface::SameIid(iid, iface::kCodeRef) && !iface::SameIid(iid, iface::kUnknown)))
        return WALKER_E_NOINTERFACE;
    AddRef(self);
    *out = self;
    return WALKER_S_OK;
}

uint32_t FsmCodeRef::AddRef(WalkerCodeRef* self) {
    return self != nullptr ? ++CodeOf(self)->m_count : 0;
}

uint32_t FsmCodeRef::Release(WalkerCodeRef* self) {
    if (self == nullptr) return 0;
    FsmCodeRef* object = CodeOf(self);
    // A release without a reference (a library's fault) leaves the object
    // alone rather than deleting it twice.
    if (object->m_count == 0) return 0;
    if (--object->m_count > 0) return object->m_count;
    delete object;
    return 0;
}

int32_t FsmCodeRef::GetName(WalkerCodeRef* self, char* buffer, uint32_t size) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    const char* text = object != nullptr && object->m_machine != nullptr
                           ? object->m_machine->GetActText(object->m_act, kLabel)
                           : nullptr;
    iface::CopyText(buffer, size, text);
    return WALKER_S_OK;
}

int32_t FsmCodeRef::GetLabel(WalkerCodeRef* self, char* buffer, uint32_t size,
                             const char* stateName) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    const VString* text = nullptr;
    if (object != nullptr && object->m_machine != nullptr && object->m_template != nullptr) {
        const uint8_t state =
            stateName != nullptr ? object->m_machine->FindState(stateName, kLabel) : 0;
        const uint8_t group = object->m_machine->GetGroupOfAct(object->m_act);
        text = object->m_template->GetActGroupText(group, state);
    }
    iface::CopyText(buffer, size, text != nullptr ? text->GetText() : "");
    return WALKER_S_OK;
}

int32_t FsmCodeRef::GetKind(WalkerCodeRef* self, int32_t* kind) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    if (kind != nullptr)
        *kind = object != nullptr && object->m_machine != nullptr
                    ? object->m_machine->GetActCategory(object->m_act)
                    : 0;
    return WALKER_S_OK;
}

int32_t FsmCodeRef::IsStateAct(WalkerCodeRef* self, const char* stateName) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    if (object == nullptr || object->m_machine == nullptr || stateName == nullptr) return 0;
    const uint8_t state = object->m_machine->FindState(stateName, kLabel);
    if (state == 0) return 0;
    return object->m_machine->GetStateAttribute(state) == object->m_act ? 1 : 0;
}

int32_t FsmCodeRef::GetTargetStateName(WalkerCodeRef* self, char* buffer, uint32_t size) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    const char* text = nullptr;
    if (object != nullptr && object->m_machine != nullptr) {
        const uint8_t state = object->m_machine->GetTargetState(object->m_act);
        if (state != 0) text = object->m_machine->GetStateText(state, kLabel);
    }
    iface::CopyText(buffer, size, text);
    return WALKER_S_OK;
}

// ----------------------------------------------------------------- states

FsmStateRef::FsmStateRef(uint8_t state, WfWorkflow* workflow, FSM* machine, WfTemplate* pattern)
    : WalkerStateRef{&kStateTable},
      m_state(state),
      m_workflow(workflow),
      m_machine(machine),
      m_template(pattern) {}

int32_t FsmStateRef::QueryInterface(WalkerStateRef* self, const WalkerIid* iid, void** out) {
    if (out == nullptr) return WALKER_E_NOINTERFACE;
    *out = nullptr;
    if (self == nullptr) return WALKER_E_NOINTERFACE;
    FsmStateRef* object = StateOf(self);
    if (iface::SameIid(iid, iface::kStateRef) || iface::SameIid(iid, iface::kUnknown)) {
        AddRef(self);
        *out = self;
        return WALKER_S_OK;
    }
    if (iface::SameIid(iid, iface::kCodeEnum) && object->m_machine != nullptr) {
        // The acts that leave the state.
        uint16_t count = 0;
        CodeList acts = object->m_machine->GetActsOfState(object->m_state, count);
        auto* list = new (std::nothrow) FsmCodeEnum(object->m_machine, object->m_workflow,
                                                    object->m_template, std::move(acts), count);
        if (list == nullptr) return WALKER_E_NOINTERFACE;
        FsmEnum::AddRef(list);
        *out = static_cast<WalkerEnum*>(list);
        return WALKER_S_OK;
    }
    return WALKER_E_NOINTERFACE;
}

uint32_t FsmStateRef::AddRef(WalkerStateRef* self) {
    return self != nullptr ? ++StateOf(self)->m_count : 0;
}

uint32_t FsmStateRef::Release(WalkerStateRef* self) {
    if (self == nullptr) return 0;
    FsmStateRef* object = StateOf(self);
    // A release without a reference (a library's fault) leaves the object
    // alone rather than deleting it twice.
    if (object->m_count == 0) return 0;
    if (--object->m_count > 0) return object->m_count;
    delete object;
    return 0;
}

int32_t FsmStateRef::GetName(WalkerStateRef* self, char* buffer, uint32_t size) {
    FsmStateRef* object = self != nullptr ? StateOf(self) : nullptr;
    const char* text = object != nullptr && object->m_machine != nullptr
                           ? object->m_machine->GetStateText(object->m_state, kLabel)
                           : nullptr;
    iface::CopyText(buffer, size, text);
    return WALKER_S_OK;
}

int32_t FsmStateRef::GetLabel(WalkerStateRef* self, char* buffer, uint32_t size) {
    FsmStateRef* object = self != nullptr ? StateOf(self) : nullptr;
    const VString* text = object != nullptr && object->m_template != nullptr
                              ? object->m_template->GetStateText(object->m_state)
                              : nullptr;
    iface::CopyText(buffer, size, text != nullptr ? text->GetText() : "");
    return WALKER_S_OK;
}
