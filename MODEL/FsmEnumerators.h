#pragma once
// Enumerators of a protocol handed to outside libraries (the walker): the
// acts open in the current state (`FsmCodeEnum`, elements `FsmCodeRef`) and
// every state (`FsmListEnum`, elements `FsmStateRef`), all over one state
// machine, its workflow and its template, none of which they own. The
// enumerator owns its array of codes, taken when it is made. Every object
// is reference-counted: 0 at construction, deleted by the last Release.

#include <cstdint>
#include <memory>

#include "extlib/walker/WalkerAbi.h"

class FSM;
class WfTemplate;
class WfWorkflow;

// What the two enumerators share: the codes, the cursor and the rules of
// Next, Skip and Reset.
class FsmEnum : public WalkerEnum {
public:
    // The acts of kind 1, 2 and 3 open in the machine's current state, in
    // that order (an FsmCodeEnum), or null when memory cannot be had.
    static FsmEnum* NewCurrentActs(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern);
    // Every state of the machine (an FsmListEnum), or null.
    static FsmEnum* NewStates(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern);

    FsmEnum(const FsmEnum&) = delete;
    FsmEnum& operator=(const FsmEnum&) = delete;

    uint32_t GetTotal() const { return m_total; }
    uint32_t GetCount() const { return m_count; }

    static int32_t QueryInterface(WalkerEnum* self, const WalkerIid* iid, void** out);
    static uint32_t AddRef(WalkerEnum* self);
    static uint32_t Release(WalkerEnum* self);
    static int32_t Next(WalkerEnum* self, uint32_t count, void** array, uint32_t* fetched);
    static int32_t Skip(WalkerEnum* self, uint32_t count);
    static int32_t Reset(WalkerEnum* self);

protected:
    FsmEnum(bool states, FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
            std::unique_ptr<uint8_t[]> codes, uint32_t total);
    virtual ~FsmEnum();

private:
    // A new element object for the code (with no reference yet), or null.
    void* MakeElement(uint8_t code) const;

    bool m_states;
    FSM* m_machine;          // not owned
    WfWorkflow* m_workflow;  // not owned
    WfTemplate* m_template;  // not owned
    uint32_t m_count = 0;
    uint32_t m_total;
    uint32_t m_cursor = 0;
    std::unique_ptr<uint8_t[]> m_codes;
};

class FsmCodeEnum : public FsmEnum {
public:
    FsmCodeEnum(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                std::unique_ptr<uint8_t[]> codes, uint32_t total)
        : FsmEnum(false, machine, workflow, pattern, std::move(codes), total) {}
};

class FsmListEnum : public FsmEnum {
public:
    FsmListEnum(FSM* machine, WfWorkflow* workflow, WfTemplate* pattern,
                std::unique_ptr<uint8_t[]> codes, uint32_t total)
        : FsmEnum(true, machine, workflow, pattern, std::move(codes), total) {}
};

// One act.
class FsmCodeRef : public WalkerCodeRef {
public:
    FsmCodeRef(uint8_t act, FSM* machine, WfWorkflow* workflow, WfTemplate* pattern);
    FsmCodeRef(const FsmCodeRef&) = delete;
    FsmCodeRef& operator=(const FsmCodeRef&) = delete;

    uint8_t GetAct() const { return m_act; }

    static int32_t QueryInterface(WalkerCodeRef* self, const WalkerIid* iid, void** out);
    static uint32_t AddRef(WalkerCodeRef* self);
    static uint32_t Release(WalkerCodeRef* self);
    static int32_t GetName(WalkerCodeRef* self, char* buffer, uint32_t size);
    static int32_t GetLabel(WalkerCodeRef* self, char* buffer, uint32_t size,
                            const char* stateName);
    static int32_t GetKind(WalkerCodeRef* self, int32_t* kind);
    static int32_t IsStateAct(WalkerCodeRef* self, const char* stateName);
    static int32_t GetTargetStateName(WalkerCodeRef* self, char* buffer, uint32_t size);

private:
    ~FsmCodeRef() = default;

    uint8_t m_act;
    FSM* m_machine;
    WfWorkflow* m_workflow;
    WfTemplate* m_template;
    uint32_t m_count = 0;
};

// One state.
class FsmStateRef : public WalkerStateRef {
public:
    FsmStateRef(uint8_t state, WfWorkflow* workflow, FSM* machine, WfTemplate* pattern);
    FsmStateRef(const FsmStateRef&) = delete;
    FsmStateRef& operator=(const FsmStateRef&) = delete;

    uint8_t GetState() const { return m_state; }

    static int32_t QueryInterface(WalkerStateRef* self, const WalkerIid* iid, void** out);
    static uint32_t AddRef(WalkerStateRef* self);
    static uint32_t Release(WalkerStateRef* self);
    static int32_t GetName(WalkerStateRef* self, char* buffer, uint32_t size);
    static int32_t GetLabel(WalkerStateRef* self, char* buffer, uint32_t size);

private:
    ~FsmStateRef() = default;

    uint8_t m_state;
    WfWorkflow* m_workflow;
    FSM* m_machine;
    WfTemplate* m_template;
    uint32_t m_count = 0;
};
