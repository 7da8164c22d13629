/*
 * Keeps a table of act pairs, each with its mark bits, and tests a protocol against it.
 * MarkTransitions fills the table, and CheckTransitions reads it in two passes: one over the
 * entries with mark 1, then a recursive walk over the states. Machine, template values and error
 * reports are reached through the owner. Start act and marks must be in place before the check,
 * and the state list and visited array live only while it runs.
 */
#include "fsm/StateTransition.h"

QUARVIN_IMPLEMENT_CLASS(ActToActTransition, VObject)
QUARVIN_IMPLEMENT_CLASS(StateTransition, VObject)

namespace {
// Marks 1 to 4 are bits 1 to 4 of the flags.
constexpr uint16_t kAnyMark = 0x1E;
// Flag 3 gives 1 << 3 = 0x08. Flag 0 would give a bit outside kAnyMark, so MarkTransitions tests
// the range before it calls this.
constexpr uint16_t MarkBit(int32_t flag) {
    return static_cast<uint16_t>(1u << flag);
}
// To the owner a null argument means that the error has fewer arguments, so a text that is missing
// goes out as an empty string.
const char* Text(const char* text) {
    return text != nullptr ? text : "";
}
}  // namespace

ActToActTransition::ActToActTransition(uint8_t incomingAct, uint8_t nextAct)
    : m_incomingAct(incomingAct), m_nextAct(nextAct) {}

StateTransition::StateTransition(TransitionOwner* owner) : m_owner(owner) {}

StateTransition::~StateTransition() = default;

void StateTransition::Clear() {
    m_entries.DeleteAll();
}

const ActToActTransition* StateTransition::GetEntry(int32_t index) const {
    return m_entries.At(index);
}

// The index is written only on a match, so the caller must look at the answer first.
int32_t StateTransition::FindEntry(uint8_t incomingAct, uint8_t nextAct, uint16_t& index) const {
    for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
        const ActToActTransition* e = GetEntry(i);
        if (e && e->m_incomingAct == incomingAct && e->m_nextAct == nextAct) {
            index = static_cast<uint16_t>(i);
            return 1;
        }
    }
    return 0;
}

// Pairs are not tested for duplicates here; MarkTransitions asks FindEntry first.
uint16_t StateTransition::AddEntry(uint8_t incomingAct, uint8_t nextAct) {
    m_entries.Add(new ActToActTransition(incomingAct, nextAct));
    return static_cast<uint16_t>(m_entries.GetCount() - 1);
}

void StateTransition::MarkTransitions(int32_t flag, int32_t on, int32_t mode, uint8_t code,
                                      uint8_t nextAct) {
    FSM* machine = m_owner ? m_owner->GetTransitionMachine() : nullptr;
    CodeList incoming;
    uint16_t count = 0;
    if (mode == 1) {
        // A list of one act lets both modes share the loop below. This mode needs no machine.
        incoming.reset(new uint8_t[1]{code});
        count = 1;
    } else if (mode == 0 && machine != nullptr) {
        incoming = machine->GetActsIntoState(code, count);
        if (!incoming) return;
    } else {
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t index = 0;
        if (!FindEntry(incoming[i], nextAct, index)) index = AddEntry(incoming[i], nextAct);
        if (flag < 1 || flag > 4) return;
        ActToActTransition* entry = m_entries.At(index);
        // Only the lowest bit of on counts, so 2 clears the mark and 3 sets it.
        if (on & 1) {
            entry->m_flags |= MarkBit(flag);
        } else {
            entry->m_flags &= static_cast<uint16_t>(~MarkBit(flag));
        }
    }
}

int StateTransition::StateIndexOf(uint8_t state) const {
    for (uint16_t i = 0; i < m_stateCount; ++i) {
        if (m_states[i] == state) return i;
    }
    return -1;
}

int32_t StateTransition::CheckTransitions(uint16_t& countA, uint16_t& countB) {
    countA = 0;
    countB = 0;
    FSM* machine = m_owner ? m_owner->GetTransitionMachine() : nullptr;
    if (machine == nullptr) return 0;
    for (int32_t i = 0; i < m_entries.GetCount(); ++i) {
        const ActToActTransition* e = GetEntry(i);
        // Marks 2 to 4 play no part in this pass; they count in WalkState, which accepts any mark.
        if (e == nullptr || !(e->m_flags & MarkBit(1))) continue;
        uint8_t target = machine->GetTargetState(e->m_incomingAct);
        if (m_owner->GetStateValue(target) && machine->GetNextAutoAct(target) == e->m_nextAct) {
            m_owner->ReportTransitionError(kErrorAutomaticTaken,
                                           Text(machine->GetActText(e->m_nextAct, 3)), nullptr);
            ++countA;
        }
    }
    m_states = machine->GetStates(m_stateCount);
    // With a count of 0 StateIndexOf never reads the null list, and the walk ends at its first
    // state.
    if (!m_states) m_stateCount = 0;
    // The parentheses set the array to zero, which WalkState reads as not yet visited.
    m_visited.reset(m_stateCount ? new int32_t[m_stateCount]() : nullptr);
    WalkState(machine->GetTargetState(m_startAct));
    m_visited.reset();
    m_states.reset();
    m_stateCount = 0;
    // Errors found by the walk reach the owner only and do not change the answer.
    return countA != 0 ? 1 : 0;
}

void StateTransition::WalkState(uint8_t state) {
    // Each state is walked once, so cycles of the protocol end and the depth
    // stays below the number of states.
    int index = state == 0 ? -1 : StateIndexOf(state);
    if (index < 0 || m_visited[index]) return;
    // Set before the acts are followed, so that an act leading back to this state does not walk it
    // again.
    m_visited[index] = 1;
    FSM* machine = m_owner->GetTransitionMachine();
    if (machine->IsStateFlagE(state)) return;
    uint16_t count = 0;
    CodeList acts = machine->GetActsOfState(state, count);
    if (!acts) return;
    const uint8_t automaticAct = machine->GetNextAutoAct(state);
    int taken = 0, normal = 0, automatic = 0;
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t act = acts[i];
        const uint8_t target = machine->GetTargetState(act);
        int targetIndex = target == 0 ? -1 : StateIndexOf(target);
        const bool targetVisited = targetIndex >= 0 && m_visited[targetIndex];
        bool canTake = false;
        for (int32_t j = 0; j < m_entries.GetCount() && !canTake; ++j) {
            const ActToActTransition* e = GetEntry(j);
            // A marked entry opens the act in this state only if its incoming act leads here.
            canTake = e && e->m_nextAct == act && (e->m_flags & kAnyMark) &&
                      machine->GetTargetState(e->m_incomingAct) == state;
        }
        if (!canTake) {
            // Without such an entry, an act whose group has no value here can be taken; otherwise
            // only the automatic act can, and only where the state takes it.
            if (!m_owner->GetActValue(machine->GetGroupOfAct(act), state)) {
                canTake = true;
            } else {
                canTake = m_owner->GetStateValue(state) && automaticAct == act;
            }
        }
        if (!canTake) continue;
        ++taken;
        if (machine->IsActMarked(act) == 0) ++normal;
        if (automaticAct == act) ++automatic;
        if (!targetVisited) WalkState(target);
    }
    const char* label = Text(machine->GetStateText(state, 3));
    // A state gets one error at most. With two normal acts taken and neither automatic, the counts
    // are 2, 2 and 0, and only kErrorNoAutomaticAct is reported.
    if (taken == 0) {
        m_owner->ReportTransitionError(kErrorNoAct, label, nullptr);
    } else if (normal == 0) {
        m_owner->ReportTransitionError(kErrorNoNormalAct, label, nullptr);
    } else if (automatic == 0) {
        m_owner->ReportTransitionError(kErrorNoAutomaticAct,
                                       Text(machine->GetActText(automaticAct, 3)), label);
    }
}
