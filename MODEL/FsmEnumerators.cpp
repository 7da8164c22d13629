/*
 * Turns the byte codes of a state machine into reference-counted objects that an outside library
 * can walk and question. A factory collects the codes into one array, the enumerator base moves a
 * cursor over it, and Make builds an act or state object for each code reached. QueryInterface
 * then leads on, from a state to its acts or form fields and from an act to its fields. The
 * objects share plain pointers to the machine, workflow and template, and the element objects test
 * a life token before reading through them.
 */
#include "MODEL/FsmEnumerators.h"

#include <cstring>
#include <new>

#include "MODEL/FieldAttribEnum.h"
#include "MODEL/WfTemplate.h"
#include "fsm/FSM.h"

namespace {

// The same selector is used to read a state's text and to find a state by text, so a name handed
// out by FsmStateRef::GetName can be passed back to GetLabel or IsStateAct.
constexpr int32_t kLabel = 3;

// The entries are matched to the table's slots by position. The reference-counting code calls
// AddRef through the second slot whatever the element's type, so the order must not change.
const IfaceCodeRefTable kCodeTable = {
    FsmCodeRef::QueryInterface, FsmCodeRef::AddRef,
    FsmCodeRef::Release,        FsmCodeRef::GetName,
    FsmCodeRef::GetLabel,       FsmCodeRef::GetKind,
    FsmCodeRef::IsStateAct,     FsmCodeRef::GetTargetStateName,
};

const IfaceStateRefTable kStateTable = {
    FsmStateRef::QueryInterface, FsmStateRef::AddRef,   FsmStateRef::Release,
    FsmStateRef::GetName,        FsmStateRef::GetLabel,
};

// The downcast holds because only the FsmCodeRef constructor installs kCodeTable. Callers test
// self for null first.
FsmCodeRef* CodeOf(IfaceCodeRef* self) {
    return static_cast<FsmCodeRef*>(self);
}
FsmStateRef* StateOf(IfaceStateRef* self) {
    return static_cast<FsmStateRef*>(self);
}

}  // namespace

// ------------------------------------------------------------ enumerators

FsmEnum::FsmEnum(bool states, FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                 std::unique_ptr<uint8_t[]> codes, uint32_t total, iface::Life life)
    : Enumerator(codes != nullptr ? total : 0),
      m_states(states),
      m_machine(machine),
      m_workflow(workflow),
      m_template(pattern),
      m_life(std::move(life)),
      m_codes(std::move(codes)) {}

FsmEnum::~FsmEnum() = default;

// Asks the machine for each kind in turn and joins the answers. A state with no open acts gives an
// empty enumerator, while null means there was no machine or an allocation failed.
FsmEnum* FsmEnum::NewCurrentActs(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                                 iface::Life life) {
    if (machine == nullptr) return nullptr;
    // The acts of each party in turn: customer, performer, observers.
    CodeList lists[3];
    uint16_t counts[3] = {0, 0, 0};
    uint32_t total = 0;
    for (int kind = 0; kind < 3; ++kind) {
        lists[kind] = machine->GetCurrentChoices(static_cast<uint8_t>(kind + 1), counts[kind]);
        // A missing list counts as empty whatever count came with it, which keeps the total right
        // and stops the copy below from reading through null.
        if (lists[kind] == nullptr) counts[kind] = 0;
        total += counts[kind];
    }
    // Nothing is allocated for a total of 0, so a null array is a failure only when the total is
    // positive.
    std::unique_ptr<uint8_t[]> codes(total > 0 ? new (std::nothrow) uint8_t[total] : nullptr);
    if (total > 0 && codes == nullptr) return nullptr;
    // With counts 2, 0 and 3 the array has 5 bytes: the first list goes to offset 0, the second is
    // passed over and the third starts at offset 2.
    uint32_t at = 0;
    for (int kind = 0; kind < 3; ++kind) {
        if (counts[kind] == 0) continue;
        std::memcpy(codes.get() + at, lists[kind].get(), counts[kind]);
        at += counts[kind];
    }
    return new (std::nothrow)
        FsmCodeEnum(machine, workflow, pattern, std::move(codes), total, std::move(life));
}

FsmEnum* FsmEnum::NewStates(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                            iface::Life life) {
    if (machine == nullptr) return nullptr;
    uint16_t count = 0;
    // If the machine returns no array, the FsmEnum constructor sets the total to 0 whatever the
    // count says, so the caller gets an empty enumerator.
    CodeList states = machine->GetStates(count);
    return new (std::nothrow)
        FsmListEnum(machine, workflow, pattern, std::move(states), count, std::move(life));
}

// The index is not checked here: Next calls this only below End(), which never exceeds the number
// of codes. Each element takes its own copy of the life token and so can outlive the enumerator.
void* FsmEnum::Make(uint32_t index) const {
    const uint8_t code = m_codes[index];
    if (m_states) {
        auto* state =
            new (std::nothrow) FsmStateRef(code, m_workflow, m_machine, m_template, m_life);
        // The cast to the interface type must come before the conversion to void*, because
        // NextElements casts that pointer straight to IfaceUnknown and calls through its table.
        return state != nullptr ? static_cast<IfaceStateRef*>(state) : nullptr;
    }
    auto* act = new (std::nothrow) FsmCodeRef(code, m_machine, m_workflow, m_template, m_life);
    return act != nullptr ? static_cast<IfaceCodeRef*>(act) : nullptr;
}

// ------------------------------------------------------------------- acts

FsmCodeRef::FsmCodeRef(uint8_t act, FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                       iface::Life life)
    : IfaceCodeRef{&kCodeTable},
      m_act(act),
      m_machine(machine),
      m_workflow(workflow),
      m_template(pattern),
      m_life(std::move(life)) {}

int32_t FsmCodeRef::QueryInterface(IfaceCodeRef* self, const IfaceIid* iid, void** out) {
    // QuerySelf also clears *out, so the failing returns below leave the caller with null. The own
    // id and IUnknown are still answered after the process has closed.
    if (iface::Access::QuerySelf<FsmCodeRef>(self, iid, iface::kCodeRef, out)) return IFACE_S_OK;
    if (out == nullptr || self == nullptr) return IFACE_E_NOINTERFACE;
    FsmCodeRef* object = CodeOf(self);
    FSM* machine = object->LiveMachine();
    if (iface::SameIid(iid, iface::kFieldEnum) && machine != nullptr &&
        object->m_workflow != nullptr) {
        // The fields of the act's group, seen by the group's party.
        const uint8_t group = machine->GetGroupOfAct(object->m_act);
        // The act is first mapped to its group, because the fields are listed by group code, and
        // the group's category goes along to name the party.
        IfaceEnum* fields = FieldAttribEnum::New(object->m_workflow, group,
                                                 FieldAttribEnum::kActDirection,
                                                 machine->GetActGroupCategory(group),
                                                 object->m_life);
        return iface::HandOut(fields, out);
    }
    return IFACE_E_NOINTERFACE;
}

uint32_t FsmCodeRef::AddRef(IfaceCodeRef* self) {
    return iface::Access::AddRef<FsmCodeRef>(self);
}

uint32_t FsmCodeRef::Release(IfaceCodeRef* self) {
    return iface::Access::Release<FsmCodeRef>(self);
}

// The answer is IFACE_S_OK even for a null self or a closed process; the caller sees those cases
// as an empty text.
int32_t FsmCodeRef::GetName(IfaceCodeRef* self, char* buffer, uint32_t size) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    FSM* machine = object != nullptr ? object->LiveMachine() : nullptr;
    const char* text = machine != nullptr ? machine->GetActText(object->m_act, kLabel) : nullptr;
    iface::CopyText(buffer, size, text);
    return IFACE_S_OK;
}

int32_t FsmCodeRef::GetLabel(IfaceCodeRef* self, char* buffer, uint32_t size,
                             const char* stateName) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    const VString* text = nullptr;
    FSM* machine = object != nullptr ? object->LiveMachine() : nullptr;
    if (machine != nullptr && object->m_template != nullptr) {
        // Without a state name the template is asked with state 0, the value that IsStateAct takes
        // as no state found.
        const uint8_t state = stateName != nullptr ? machine->FindState(stateName, kLabel) : 0;
        const uint8_t group = machine->GetGroupOfAct(object->m_act);
        text = object->m_template->GetActGroupText(group, state);
    }
    // The text is only borrowed from the template, so it is copied into the caller's buffer at
    // once.
    iface::CopyText(buffer, size, text != nullptr ? text->GetText() : "");
    return IFACE_S_OK;
}

int32_t FsmCodeRef::GetKind(IfaceCodeRef* self, int32_t* kind) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    FSM* machine = object != nullptr ? object->LiveMachine() : nullptr;
    // A kind of 0 is also what a closed process gives, and a null pointer is simply not written.
    if (kind != nullptr) *kind = machine != nullptr ? machine->GetActCategory(object->m_act) : 0;
    return IFACE_S_OK;
}

// Answers 1 only when the named state's attribute equals this act's code. A missing name, an
// unknown state and a closed process all answer 0.
int32_t FsmCodeRef::IsStateAct(IfaceCodeRef* self, const char* stateName) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    FSM* machine = object != nullptr ? object->LiveMachine() : nullptr;
    if (machine == nullptr || stateName == nullptr) return 0;
    const uint8_t state = machine->FindState(stateName, kLabel);
    if (state == 0) return 0;
    return machine->GetStateAttribute(state) == object->m_act ? 1 : 0;
}

int32_t FsmCodeRef::GetTargetStateName(IfaceCodeRef* self, char* buffer, uint32_t size) {
    FsmCodeRef* object = self != nullptr ? CodeOf(self) : nullptr;
    const char* text = nullptr;
    FSM* machine = object != nullptr ? object->LiveMachine() : nullptr;
    if (machine != nullptr) {
        const uint8_t state = machine->GetTargetState(object->m_act);
        // A target of 0 means no state, so the text stays null and is copied as empty.
        if (state != 0) text = machine->GetStateText(state, kLabel);
    }
    iface::CopyText(buffer, size, text);
    return IFACE_S_OK;
}

// ----------------------------------------------------------------- states

FsmStateRef::FsmStateRef(uint8_t state, WfWorkflow* workflow, FSM* machine, WfTemplate* pattern,
                         iface::Life life)
    : IfaceStateRef{&kStateTable},
      m_state(state),
      m_workflow(workflow),
      m_machine(machine),
      m_template(pattern),
      m_life(std::move(life)) {}

int32_t FsmStateRef::QueryInterface(IfaceStateRef* self, const IfaceIid* iid, void** out) {
    if (iface::Access::QuerySelf<FsmStateRef>(self, iid, iface::kStateRef, out))
        return IFACE_S_OK;
    if (out == nullptr || self == nullptr) return IFACE_E_NOINTERFACE;
    FsmStateRef* object = StateOf(self);
    FSM* machine = object->LiveMachine();
    // This test covers both lists below, so a state without a live machine gives no fields either,
    // although that branch never uses the machine.
    if (machine == nullptr) return IFACE_E_NOINTERFACE;
    if (iface::SameIid(iid, iface::kCodeEnum)) {
        // The acts that leave the state.
        uint16_t count = 0;
        CodeList acts = machine->GetActsOfState(object->m_state, count);
        // Each query makes a new enumerator with its own array and a cursor at 0, so two walks
        // over the same state do not disturb each other.
        IfaceEnum* list = new (std::nothrow) FsmCodeEnum(
            machine, object->m_workflow, object->m_template, std::move(acts), count, object->m_life);
        return iface::HandOut(list, out);
    }
    if (iface::SameIid(iid, iface::kFieldEnum) && object->m_workflow != nullptr) {
        // The state code takes the place that an act's group code has in FsmCodeRef, with the
        // direction telling them apart; no category applies, so 0 is passed.
        IfaceEnum* fields =
            FieldAttribEnum::New(object->m_workflow, object->m_state,
                                 FieldAttribEnum::kStateDirection, 0, object->m_life);
        return iface::HandOut(fields, out);
    }
    return IFACE_E_NOINTERFACE;
}

uint32_t FsmStateRef::AddRef(IfaceStateRef* self) {
    return iface::Access::AddRef<FsmStateRef>(self);
}

uint32_t FsmStateRef::Release(IfaceStateRef* self) {
    return iface::Access::Release<FsmStateRef>(self);
}

int32_t FsmStateRef::GetName(IfaceStateRef* self, char* buffer, uint32_t size) {
    FsmStateRef* object = self != nullptr ? StateOf(self) : nullptr;
    FSM* machine = object != nullptr ? object->LiveMachine() : nullptr;
    const char* text = machine != nullptr ? machine->GetStateText(object->m_state, kLabel) : nullptr;
    iface::CopyText(buffer, size, text);
    return IFACE_S_OK;
}

int32_t FsmStateRef::GetLabel(IfaceStateRef* self, char* buffer, uint32_t size) {
    FsmStateRef* object = self != nullptr ? StateOf(self) : nullptr;
    // The label comes from the template alone, so the life token is tested directly instead of
    // through LiveMachine. It must be tested first, since the template pointer does not turn null
    // when the process closes.
    const VString* text =
        object != nullptr && object->m_life.Alive() && object->m_template != nullptr
            ? object->m_template->GetStateText(object->m_state)
            : nullptr;
    iface::CopyText(buffer, size, text != nullptr ? text->GetText() : "");
    return IFACE_S_OK;
}
