// Window-less timers in the event loop.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/Application.h"
#include "platform/Timer.h"

namespace {

void PumpFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) pf::PumpEvents();
}

TEST(Timer, PeriodicTimerTicksUntilKilledAndOneShotTicksOnce) {
    int ticks = 0;
    uint32_t id = pf::SetTimer(5, [&](uint32_t) { ++ticks; });
    ASSERT_NE(id, 0u);
    PumpFor(60);
    // Sixty milliseconds have room for about twelve ticks of 5 ms; asking for two leaves slack for
    // a slow machine.
    EXPECT_GE(ticks, 2);
    EXPECT_TRUE(pf::KillTimer(id));
    EXPECT_FALSE(pf::KillTimer(id));
    int after = ticks;
    PumpFor(30);
    EXPECT_EQ(ticks, after);

    int once = 0;
    pf::Timer timer([&] { ++once; });
    ASSERT_TRUE(timer.Start(5, true));
    PumpFor(60);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(timer.IsActive());
}

TEST(Timer, AProcedureMayKillItsOwnTimer) {
    int ticks = 0;
    uint32_t id = 0;
    // The procedure captures id by reference and compares it with self, so the assignment must be
    // done before the first tick, which PumpFor brings.
    id = pf::SetTimer(2, [&](uint32_t self) {
        ++ticks;
        EXPECT_EQ(self, id);
        pf::KillTimer(self);
    });
    PumpFor(40);
    EXPECT_EQ(ticks, 1);
    // Without a procedure no timer is made, and the id is 0.
    EXPECT_EQ(pf::SetTimer(5, nullptr), 0u);
}

}  // namespace
