// The font common dialog under its test script: answers in order, every
// request recorded, and the problems a test must not pass over reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FontDialog.h"

namespace {

// Plays scripted answers through ShowFontDialog and checks the results, the recorded requests and
// the reported problems. A script is in force from its construction to the end of its scope.
// Collect is handed to a script as its reporter and gathers the messages here. Since this list
// outlives the tests, those that read it clear it first.
std::vector<std::string> g_problems;
void Collect(const std::string& message) {
    g_problems.push_back(message);
}

TEST(FontDialog, TheScriptAnswersInOrderAndRecordsEachRequest) {
    pf::FontDialogScript script;
    // Sizes in answers are tenths of a point, so 105 is 10.5 points, while the request's sizes are
    // whole points.
    script.Answer("Times New Roman", 105, 700, true).Cancel();
    pf::FontDialogRequest request;
    request.hasInitial = true;
    request.initial.SetFace("Arial");
    request.initial.charSet = 161;
    request.minPoints = 4;
    request.maxPoints = 72;
    request.pointSize = 10;
    const pf::FontDialogResult first = pf::ShowFontDialog(request);
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.font.Face(), "Times New Roman");
    EXPECT_EQ(first.pointSizeTenths, 105);
    EXPECT_EQ(first.font.weight, 700);
    EXPECT_EQ(first.font.italic, 1);
    EXPECT_FALSE(pf::ShowFontDialog(request).ok) << "the second answer cancels";
    ASSERT_EQ(script.Requests().size(), 2u);
    EXPECT_EQ(script.Requests()[0].request.initial.Face(), "Arial");
    EXPECT_EQ(script.Requests()[0].request.minPoints, 4);
    EXPECT_EQ(script.Requests()[0].request.maxPoints, 72);
    EXPECT_EQ(script.Requests()[0].request.pointSize, 10);
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

TEST(FontDialog, ProblemsAreReportedAndAnsweredWithCancel) {
    struct Case {
        const char* what;
        int32_t tenths;  // 0: no answer queued
        bool ok;
    };
    // The limits 4 and 72 are inclusive: 40 and 720 tenths pass, while 35 (3.5 points) and 725
    // (72.5) are reported and come back as a cancel.
    const Case cases[] = {
        {"no answer queued", 0, false},          {"a size below the limits", 35, false},
        {"a size above the limits", 725, false}, {"the smallest size", 40, true},
        {"the largest size", 720, true},
    };
    for (const Case& c : cases) {
        g_problems.clear();
        {
            pf::FontDialogScript script(Collect);
            if (c.tenths != 0) script.Answer("Arial", c.tenths);
            pf::FontDialogRequest request;
            request.minPoints = 4;
            request.maxPoints = 72;
            EXPECT_EQ(pf::ShowFontDialog(request).ok, c.ok) << c.what;
        }
        // Read after the script's scope has ended, so that problems reported by its destructor
        // count too.
        EXPECT_EQ(g_problems.empty(), c.ok) << c.what;
    }
}

TEST(FontDialog, AnAnswerLeftUnusedIsReportedAndScriptsNest) {
    g_problems.clear();
    {
        pf::FontDialogScript outer(Collect);
        outer.Answer("Arial", 120);
        {
            pf::FontDialogScript inner(Collect);
            inner.Answer("Courier New", 90);
            EXPECT_EQ(pf::ShowFontDialog({}).font.Face(), "Courier New");
        }
        EXPECT_EQ(pf::ShowFontDialog({}).font.Face(), "Arial");
        // Queued but never asked for, so it is the one problem reported when outer goes out of
        // scope; inner used up its answer and adds none.
        outer.Answer("Arial", 80);
    }
    ASSERT_EQ(g_problems.size(), 1u);
    EXPECT_NE(g_problems[0].find("left unused"), std::string::npos);
}

}  // namespace
