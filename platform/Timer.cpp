/*
 * Runs procedures at intervals from Qt's event loop. SetTimer makes a QTimer and files it with its
 * procedure in a table under a number; KillTimer stops it and takes the entry out. The Timer class
 * sits on these two and holds the number, with 0 for a stopped timer.
 */
#include "platform/Timer.h"

#include <QCoreApplication>
#include <QTimer>
#include <map>

namespace pf {

namespace {

struct Entry {
    QTimer* timer = nullptr;
    std::shared_ptr<TimerProc> proc;
};

std::map<uint32_t, Entry>& Timers() {
    static std::map<uint32_t, Entry> timers;
    return timers;
}

uint32_t g_nextId = 1;

}  // namespace

uint32_t SetTimer(uint32_t periodMs, TimerProc proc) {
    if (!proc || QCoreApplication::instance() == nullptr) return 0;
    auto& timers = Timers();
    if (timers.size() >= 100000) return 0;
    while (g_nextId == 0 || timers.count(g_nextId) != 0) ++g_nextId;
    uint32_t id = g_nextId++;
    auto* t = new QTimer();
    t->setTimerType(Qt::PreciseTimer);
    t->setInterval(static_cast<int>(std::min<uint32_t>(periodMs, 0x7FFFFFFF)));
    auto shared = std::make_shared<TimerProc>(std::move(proc));
    // The tick carries the number, not the entry, so one that comes after KillTimer finds nothing
    // and returns.
    QObject::connect(t, &QTimer::timeout, [id]() {
        auto it = Timers().find(id);
        if (it == Timers().end()) return;
        // Keep the procedure alive while it runs: it may kill its own timer.
        std::shared_ptr<TimerProc> p = it->second.proc;
        (*p)(id);
    });
    timers[id] = Entry{t, shared};
    t->start();
    return id;
}

bool KillTimer(uint32_t timerId) {
    auto& timers = Timers();
    auto it = timers.find(timerId);
    if (it == timers.end()) return false;
    it->second.timer->stop();
    // KillTimer may run inside this timer's own signal, so the object is deleted later, once that
    // signal has returned.
    it->second.timer->deleteLater();
    timers.erase(it);
    return true;
}

Timer::Timer(std::function<void()> onTick) : m_onTick(std::move(onTick)) {}

Timer::~Timer() {
    Stop();
}

bool Timer::Start(uint32_t periodMs, bool once) {
    Stop();
    m_once = once;
    m_id = SetTimer(periodMs, [this](uint32_t) {
        // Stopping first lets m_onTick call Start again without the new timer being killed
        // afterwards.
        if (m_once) Stop();
        if (m_onTick) m_onTick();
    });
    return m_id != 0;
}

void Timer::Stop() {
    if (m_id != 0) KillTimer(m_id);
    m_id = 0;
}

bool Timer::IsActive() const {
    return m_id != 0;
}

}  // namespace pf
