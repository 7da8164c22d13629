#pragma once
// The protocol transition table that a workflow's tracker keeps during a
// consistency check: which act may follow which act in the workflow's
// protocol, as the map's links and the protocol settings decide it. From it
// the check reports automatic acts that an incoming link takes as well, and,
// walking the protocol from its start, states in which no act, no normal act
// or not the automatic act can be taken.
//
// The table sits below the process model, so it reaches its workflow through
// the TransitionOwner interface, which the workflow's tracker implements:
// the workflow's state machine, the two questions of its template, and the
// reporting of consistency errors.

#include <cstdint>

#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "fsm/FSM.h"

class TransitionOwner {
public:
    virtual ~TransitionOwner() = default;
    // The workflow's state machine.
    virtual FSM* GetTransitionMachine() = 0;
    // The template's value test of kind 1 for a state (the state takes its
    // automatic act).
    virtual bool GetStateValue(uint8_t state) = 0;
    // The template's value test of kind 3 for an act group in a state.
    virtual bool GetActValue(uint8_t group, uint8_t state) = 0;
    // A consistency error of the workflow with its arguments (null when the
    // error has fewer); error 10 has severity 1, errors 21 to 23 severity 0.
    virtual void ReportTransitionError(int32_t code, const char* first, const char* second) = 0;
};

class ActToActTransition : public VObject {
    QUARVIN_DECLARE_CLASS(ActToActTransition)

public:
    ActToActTransition(uint8_t incomingAct, uint8_t nextAct);

    uint8_t m_incomingAct;
    uint8_t m_nextAct;
    uint16_t m_flags = 0;  // bits 1 to 4: the four marks
};

class StateTransition : public VObject {
    QUARVIN_DECLARE_CLASS(StateTransition)

public:
    // Error codes reported through the owner.
    static constexpr int32_t kErrorAutomaticTaken = 10;
    static constexpr int32_t kErrorNoAct = 21;
    static constexpr int32_t kErrorNoNormalAct = 22;
    static constexpr int32_t kErrorNoAutomaticAct = 23;

    explicit StateTransition(TransitionOwner* owner);
    StateTransition(const StateTransition&) = delete;
    StateTransition& operator=(const StateTransition&) = delete;
    ~StateTransition() override;

    void Clear();
    void SetStartAct(uint8_t act) { m_startAct = act; }
    uint8_t GetStartAct() const { return m_startAct; }

    // 1 and the index of the first entry with both acts; 0 when none.
    int32_t FindEntry(uint8_t incomingAct, uint8_t nextAct, uint16_t& index) const;
    // A new entry with all flags clear; answers its index.
    uint16_t AddEntry(uint8_t incomingAct, uint8_t nextAct);
    // Mode 1: the incoming act is the code itself; mode 0: every act into
    // the state given as the code. For each, the entry (incoming, next) is
    // found or made and mark 1..4 set (on 1) or cleared (on 0). A flag
    // number outside 1..4 makes the first entry only and sets no mark.
    void MarkTransitions(int32_t flag, int32_t on, int32_t mode, uint8_t code, uint8_t nextAct);
    // Reports error 10 for every marked entry whose next act is the
    // automatic act its state takes, then walks the protocol from the start
    // act's target; answers 1 when error 10 was reported. countB is always 0.
    int32_t CheckTransitions(uint16_t& countA, uint16_t& countB);

    int32_t GetCount() const { return m_entries.GetCount(); }
    const ActToActTransition* GetEntry(int32_t index) const;

private:
    void WalkState(uint8_t state);
    int StateIndexOf(uint8_t state) const;

    TransitionOwner* m_owner;  // not owned
    uint8_t m_startAct = 0;
    VOwnedCollect<ActToActTransition> m_entries;  // in order
    // During a check only.
    uint16_t m_stateCount = 0;
    CodeList m_states;
    std::unique_ptr<int32_t[]> m_visited;
};
