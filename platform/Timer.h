#pragma once
// Timers without a window, dispatched on the application's thread by its
// event loop (so they fire while the loop runs or events are pumped).
#include <cstdint>
#include <functional>
#include <memory>

namespace pf {

using TimerProc = std::function<void(uint32_t timerId)>;

// Starts a periodic timer; answers its id (never 0), or 0 when no timer can
// be made (no application object, no procedure).
uint32_t SetTimer(uint32_t periodMs, TimerProc proc);
// Stops the timer; false for an unknown id. Safe inside the timer's own
// procedure.
bool KillTimer(uint32_t timerId);

// A timer object that calls its function once or periodically.
class Timer {
public:
    explicit Timer(std::function<void()> onTick);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    bool Start(uint32_t periodMs, bool once);
    void Stop();
    bool IsActive() const;

private:
    std::function<void()> m_onTick;
    uint32_t m_id = 0;
    bool m_once = false;
};

}  // namespace pf
