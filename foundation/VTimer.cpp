/*
 * Routes platform ticks to timer objects. Start enters the id it got from the platform in a shared
 * map, Dispatch looks the id up there and performs the operation on the target, and Stop takes the
 * entry out again. One busy flag serves both pausing and the guard against nested ticks. A shared
 * set of existing timers lets Dispatch cope with a target that deletes its timer.
 */
#include "foundation/VTimer.h"

#include <unordered_map>
#include <unordered_set>

#include "platform/Timer.h"

QUARVIN_IMPLEMENT_CLASS(VTimer, VObject)

namespace {

// Platform timer ids to the timers they belong to.
std::unordered_map<uint32_t, VTimer*>& TimerMap() {
    static auto* map = new std::unordered_map<uint32_t, VTimer*>();
    return *map;
}

// Timers that exist, so a target that deletes its timer is noticed.
std::unordered_set<const VTimer*>& LiveTimers() {
    static auto* live = new std::unordered_set<const VTimer*>();
    return *live;
}

}  // namespace

VTimer::VTimer() {
    LiveTimers().insert(this);
}

VTimer::VTimer(VObject* target, TargetOp operation) : m_target(target), m_operation(operation) {
    LiveTimers().insert(this);
}

VTimer::~VTimer() {
    Stop();
    LiveTimers().erase(this);
}

int32_t VTimer::Free() {
    delete this;
    return 1;
}

void VTimer::SetTarget(VObject* target, TargetOp operation) {
    m_target = target;
    m_operation = operation;
}

bool VTimer::Start(uint32_t periodMs) {
    LiveTimers().insert(this);
    if (m_running) Stop();
    m_period = periodMs;
    m_hasPeriod = true;
    uint32_t id = pf::SetTimer(periodMs, &VTimer::Dispatch);
    // On failure the old platform timer is already stopped, but the new period is stored, so
    // Restart can try again.
    if (id == 0) return false;
    m_id = id;
    TimerMap()[id] = this;
    m_running = true;
    m_busy = false;
    return true;
}

bool VTimer::StartOnce(uint32_t periodMs) {
    m_oneShot = true;
    return Start(periodMs);
}

bool VTimer::Restart() {
    if (!m_hasPeriod) return false;
    return Start(m_period);
}

void VTimer::Stop() {
    if (!m_running) return;
    m_running = false;
    pf::KillTimer(m_id);
    TimerMap().erase(m_id);
}

void VTimer::Pause() {
    m_busy = true;
}

bool VTimer::Resume() {
    m_busy = false;
    return true;
}

void VTimer::Dispatch(uint32_t timerId) {
    auto it = TimerMap().find(timerId);
    if (it == TimerMap().end()) return;
    VTimer* timer = it->second;
    // Tested before the one-shot stop, so a tick dropped here does not use up a one-shot timer.
    if (timer->m_busy) return;
    // Stopped before the call, so the operation itself may start the timer again.
    if (timer->m_oneShot) timer->Stop();
    // A timer given no target has nothing to call: the tick is dropped.
    if (timer->m_target == nullptr || timer->m_operation == nullptr) return;
    timer->m_busy = true;
    timer->m_target->Perform(timer->m_operation, reinterpret_cast<VObject::Arg>(timer));
    // Looks up the address only, without touching the timer, which may be gone by now.
    if (LiveTimers().count(timer) != 0) timer->m_busy = false;
}
