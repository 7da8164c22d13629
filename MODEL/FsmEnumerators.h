#pragma once
// Enumerators of a protocol handed to outside libraries (the walker): the
// acts open in the current state (`FsmCodeEnum`, elements `FsmCodeRef`) and
// every state (`FsmListEnum`, elements `FsmStateRef`), all over one state
// machine, its workflow and its template, none of which they own. The
// enumerator owns its array of codes, taken when it is made. Every object
// is reference-counted: 0 at construction, deleted by the last Release. An
// act and a state also answer the form fields of their moment
// (FieldAttribEnum.h).

#include <cstdint>
#include <memory>

#include "MODEL/InterfaceText.h"

class FSM;
class WfTemplate;
class WfWorkflow;

// What the two enumerators share: the codes, the cursor and the rules of
// Next, Skip and Reset.
class FsmEnum : public iface::Enumerator<FsmEnum> {
public:
    // The acts of kind 1, 2 and 3 open in the machine's current state, in
    // that order (an FsmCodeEnum), or null when memory cannot be had.
    static FsmEnum* NewCurrentActs(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                                   iface::Life life = {});
    // Every state of the machine (an FsmListEnum), or null.
    static FsmEnum* NewStates(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                              iface::Life life = {});

protected:
    FsmEnum(bool states, FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
            std::unique_ptr<uint8_t[]> codes, uint32_t total, iface::Life life);
    virtual ~FsmEnum();

private:
    friend struct iface::Access;
    friend class iface::Enumerator<FsmEnum>;
    const IfaceIid& OwnId() const { return m_states ? iface::kStateEnum : iface::kCodeEnum; }
    uint32_t End() const { return m_life.Alive() ? GetTotal() : 0; }
    // A new element object for the code at the index (with no reference
    // yet), or null.
    void* Make(uint32_t index) const;

    bool m_states;
    FSM* m_machine;          // not owned
    WfWorkflow* m_workflow;  // not owned
    WfTemplate* m_template;  // not owned
    iface::Life m_life;
    std::unique_ptr<uint8_t[]> m_codes;
};

class FsmCodeEnum : public FsmEnum {
public:
    FsmCodeEnum(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                std::unique_ptr<uint8_t[]> codes, uint32_t total, iface::Life life = {})
        : FsmEnum(false, machine, workflow, pattern, std::move(codes), total, std::move(life)) {}
};

class FsmListEnum : public FsmEnum {
public:
    FsmListEnum(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                std::unique_ptr<uint8_t[]> codes, uint32_t total, iface::Life life = {})
        : FsmEnum(true, machine, workflow, pattern, std::move(codes), total, std::move(life)) {}
};

// One act.
class FsmCodeRef : public IfaceCodeRef {
public:
    FsmCodeRef(uint8_t act, FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
               iface::Life life = {});
    FsmCodeRef(const FsmCodeRef&) = delete;
    FsmCodeRef& operator=(const FsmCodeRef&) = delete;

    uint8_t GetAct() const { return m_act; }

    static int32_t QueryInterface(IfaceCodeRef* self, const IfaceIid* iid, void** out);
    static uint32_t AddRef(IfaceCodeRef* self);
    static uint32_t Release(IfaceCodeRef* self);
    static int32_t GetName(IfaceCodeRef* self, char* buffer, uint32_t size);
    static int32_t GetLabel(IfaceCodeRef* self, char* buffer, uint32_t size,
                            const char* stateName);
    static int32_t GetKind(IfaceCodeRef* self, int32_t* kind);
    static int32_t IsStateAct(IfaceCodeRef* self, const char* stateName);
    static int32_t GetTargetStateName(IfaceCodeRef* self, char* buffer, uint32_t size);

private:
    friend struct iface::Access;
    ~FsmCodeRef() = default;
    FSM* LiveMachine() const { return m_life.Alive() ? m_machine : nullptr; }

    uint8_t m_act;
    FSM* m_machine;
    WfWorkflow* m_workflow;
    WfTemplate* m_template;
    iface::Life m_life;
    uint32_t m_count = 0;
};

// One state.
class FsmStateRef : public IfaceStateRef {
public:
    FsmStateRef(uint8_t state, WfWorkflow* workflow, FSM* machine, WfTemplate* pattern,
                iface::Life life = {});
    FsmStateRef(const FsmStateRef&) = delete;
    FsmStateRef& operator=(const FsmStateRef&) = delete;

    uint8_t GetState() const { return m_state; }

    static int32_t QueryInterface(IfaceStateRef* self, const IfaceIid* iid, void** out);
    static uint32_t AddRef(IfaceStateRef* self);
    static uint32_t Release(IfaceStateRef* self);
    static int32_t GetName(IfaceStateRef* self, char* buffer, uint32_t size);
    static int32_t GetLabel(IfaceStateRef* self, char* buffer, uint32_t size);

private:
    friend struct iface::Access;
    ~FsmStateRef() = default;
    FSM* LiveMachine() const { return m_life.Alive() ? m_machine : nullptr; }

    uint8_t m_state;
    WfWorkflow* m_workflow;
    FSM* m_machine;
    WfTemplate* m_template;
    iface::Life m_life;
    uint32_t m_count = 0;
};
