// Main of every test executable: the application object exists before the
// first test, on Qt's offscreen platform unless the caller chose another, and
// a message box or file dialog that no test answered fails the test that
// showed it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Application.h"
#include "platform/Prompt.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    testing::InitGoogleTest(&argc, argv);
    pf::InitApplication(argc, argv);
    pf::PromptScript::SetDefaultFailureReporter(
        [](const std::string& problem) { ADD_FAILURE() << problem; });
    const int result = RUN_ALL_TESTS();
    // Nothing the start began on the side outlives the tests.
    pf::FinishStartWork();
    return result;
}
