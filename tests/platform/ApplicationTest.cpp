/*
 * Checks that initialising the application a second time leaves it existing and events can be
 * pumped.
 */
#include <gtest/gtest.h>

#include "platform/Application.h"

TEST(Application, ExistsOnceInitialised) {
    EXPECT_TRUE(pf::ApplicationExists());
    int argc = 0;
    pf::InitApplication(argc, nullptr);  // a second call changes nothing
    EXPECT_TRUE(pf::ApplicationExists());
    pf::PumpEvents();
}
