#include "platform/ThreadPlace.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace {

cpu_set_t AllowedNow() {
    cpu_set_t set;
    CPU_ZERO(&set);
    EXPECT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    return set;
}

// Runs `body` on a thread of its own, so that what it does to its own
// placement stays with it.
template <typename Body>
void OnAThreadOfItsOwn(Body body) {
    std::thread thread(body);
    thread.join();
}

}  // namespace

TEST(ThreadPlace, AThreadThatLeavesAProcessorRunsOnlyOnTheOthersItMay) {
    const cpu_set_t allowed = AllowedNow();
    if (CPU_COUNT(&allowed) < 2) GTEST_SKIP() << "one processor only";
    OnAThreadOfItsOwn([] {
        const cpu_set_t before = AllowedNow();
        const int here = pf::CurrentProcessor();
        ASSERT_GE(here, 0);
        ASSERT_TRUE(CPU_ISSET(here, &before));
        pf::LeaveProcessor(here);
        const cpu_set_t after = AllowedNow();
        EXPECT_FALSE(CPU_ISSET(here, &after));
        EXPECT_EQ(CPU_COUNT(&after), CPU_COUNT(&before) - 1);
        // It has moved already, not only at its next wait.
        EXPECT_NE(pf::CurrentProcessor(), here);
    });
}

TEST(ThreadPlace, AThreadWithNowhereElseToGoOrNoProcessorNamedStaysAsItWas) {
    OnAThreadOfItsOwn([] {
        const int here = pf::CurrentProcessor();
        ASSERT_GE(here, 0);
        // Unknown processor and one the thread may not run on anyway.
        const cpu_set_t before = AllowedNow();
        pf::LeaveProcessor(-1);
        pf::LeaveProcessor(CPU_SETSIZE);
        cpu_set_t after = AllowedNow();
        EXPECT_TRUE(CPU_EQUAL(&before, &after));
        // The only processor it may run on.
        cpu_set_t only;
        CPU_ZERO(&only);
        CPU_SET(here, &only);
        ASSERT_EQ(sched_setaffinity(0, sizeof only, &only), 0);
        pf::LeaveProcessor(here);
        after = AllowedNow();
        EXPECT_TRUE(CPU_EQUAL(&only, &after));
        EXPECT_EQ(pf::CurrentProcessor(), here);
    });
}
