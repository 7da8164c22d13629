// Timers of the object layer in the event loop.
#include <gtest/gtest.h>

#include <chrono>

#include "foundation/VTimer.h"
#include "platform/Application.h"

namespace {

void PumpFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) pf::PumpEvents();
}

class Counter : public VObject {
public:
    int ticks = 0;
    VTimer* last = nullptr;
    bool restartOnce = false;
    Arg OnTick(Arg timer) {
        ++ticks;
        last = reinterpret_cast<VTimer*>(timer);
        if (restartOnce) {
            restartOnce = false;
            last->Restart();
        }
        return 0;
    }
};

TEST(VTimer, OneShotCallsItsTargetExactlyOnce) {
    Counter c;
    VTimer t(&c, VObject::Operation(&Counter::OnTick));
    ASSERT_TRUE(t.StartOnce(20));
    PumpFor(120);
    EXPECT_EQ(c.ticks, 1);
    EXPECT_EQ(c.last, &t);
    EXPECT_FALSE(t.IsRunning());
    // The target may start it again; it stays a one-shot timer.
    c.restartOnce = true;
    ASSERT_TRUE(t.Restart());
    PumpFor(120);
    EXPECT_EQ(c.ticks, 3);
}

TEST(VTimer, APausedTimerCallsNothingUntilResumed) {
    Counter c;
    VTimer t(&c, VObject::Operation(&Counter::OnTick));
    ASSERT_TRUE(t.Start(5));
    t.Pause();
    EXPECT_FALSE(t.IsActive());
    PumpFor(60);
    EXPECT_EQ(c.ticks, 0);
    EXPECT_TRUE(t.Resume());
    EXPECT_TRUE(t.IsActive());
    PumpFor(60);
    EXPECT_GE(c.ticks, 2);
    t.Stop();
    int after = c.ticks;
    PumpFor(30);
    EXPECT_EQ(c.ticks, after);
}

TEST(VTimer, RestartStartAgainAndATimerWithoutTarget) {
    VTimer never;
    EXPECT_FALSE(never.Restart());
    // A timer without a target ignores its ticks instead of calling nothing.
    ASSERT_TRUE(never.Start(5));
    PumpFor(30);
    never.Stop();

    Counter c;
    VTimer t(&c, VObject::Operation(&Counter::OnTick));
    ASSERT_TRUE(t.Start(1000));
    uint32_t first = t.GetTimerId();
    ASSERT_TRUE(t.Start(1000));
    EXPECT_NE(t.GetTimerId(), first);
    VTimer::Dispatch(first);  // the old id no longer reaches the timer
    EXPECT_EQ(c.ticks, 0);
    VTimer::Dispatch(t.GetTimerId());
    EXPECT_EQ(c.ticks, 1);
}

}  // namespace
