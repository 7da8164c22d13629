// Main of every test executable: the application object exists before the
// first test, on Qt's offscreen platform unless the caller chose another.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/Application.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    pf::InitApplication(argc, argv);
    return RUN_ALL_TESTS();
}
