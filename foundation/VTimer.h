#pragma once
// Calls a member operation of an owner object after a period in
// milliseconds, periodically or once, on the platform's window-less timers.
// Ticks that come while the operation runs, or while the timer is paused,
// are ignored.
#include <cstdint>

#include "foundation/VObject.h"

class VTimer : public VObject {
    QUARVIN_DECLARE_CLASS(VTimer)

public:
    // The target operation takes the timer (as an Arg) as its one argument.
    using TargetOp = VObject::Operation1;

    VTimer();
    VTimer(VObject* target, TargetOp operation);
    ~VTimer() override;
    VTimer(const VTimer&) = delete;
    VTimer& operator=(const VTimer&) = delete;

    int32_t Free() override;

    void SetTarget(VObject* target, TargetOp operation);
    // Stops a running timer, stores the period and starts a platform timer;
    // false when the platform gives none.
    bool Start(uint32_t periodMs);
    // Once from now on (also for later Start and Restart calls).
    bool StartOnce(uint32_t periodMs);
    // Start with the stored period; false when none was ever stored.
    bool Restart();
    void Stop();
    void Pause();
    bool Resume();
    bool IsActive() const { return m_running && !m_busy; }
    bool IsRunning() const { return m_running; }
    uint32_t GetTimerId() const { return m_id; }

    // The platform's timer procedure.
    static void Dispatch(uint32_t timerId);

private:
    uint32_t m_id = 0;
    VObject* m_target = nullptr;
    TargetOp m_operation = nullptr;
    uint32_t m_period = 0;
    bool m_oneShot = false;
    bool m_running = false;
    bool m_busy = false;
    bool m_hasPeriod = false;
};
