/*
 * Exercises message boxes, beeps and file dialogs against a queue of scripted answers, so that no
 * test waits for a user. A test creates a PromptScript on the stack, queues answers in the order
 * the prompts will come, calls the pf functions and then reads back the recorded requests. The
 * innermost live script is the one in force, and answers still queued when it is destroyed count
 * as a problem. Problems go to a reporter: the default one installed here fails the running test,
 * while Collect stores the text in the shared g_reported.
 */
#include <gtest/gtest.h>

#include "platform/Prompt.h"
#include "platform/Prompt_qt.h"
#include "platform/Resources.h"

namespace {

// Every prompt problem of this test program fails the running test.
class PromptFailures : public testing::Environment {
public:
    // gtest calls this before the first test runs, so a script made without a reporter of its own
    // already has the failing one.
    void SetUp() override {
        pf::PromptScript::SetDefaultFailureReporter(
            [](const std::string& message) { ADD_FAILURE() << message; });
    }
};
// gtest takes ownership of the environment and deletes it; the variable exists so that the
// registration runs during static initialisation, before the tests start.
const auto* const kPromptFailures = testing::AddGlobalTestEnvironment(new PromptFailures);

// A reporter that collects, for the tests that provoke problems on purpose.
std::vector<std::string> g_reported;
// The list is shared by the whole program, so a test using this reporter clears it first, or its
// counts would include earlier messages.
void Collect(const std::string& message) {
    g_reported.push_back(message);
}

TEST(Prompt, YesNoQuestionAnsweredByTheScript) {
    pf::PromptScript script;
    script.Answer(pf::IDYES);
    const int answer = pf::MessageBox(
        nullptr, "Currency formatting for plan.ztm is different. Do you want to use it?", "Warning",
        pf::kMbYesNo | pf::kMbIconExclamation | pf::kMbDefButton2);
    EXPECT_EQ(answer, pf::IDYES);
    ASSERT_EQ(script.Boxes().size(), 1u);
    const auto& box = script.Boxes()[0];
    EXPECT_EQ(box.request.text,
              "Currency formatting for plan.ztm is different. Do you want to use it?");
    EXPECT_EQ(box.request.caption, "Warning");
    EXPECT_EQ(box.request.buttons, pf::BoxButtons::YesNo);
    EXPECT_EQ(box.request.icon, pf::BoxIcon::Exclamation);
    // kMbDefButton2 is decoded to a button number counted from 1, which makes No the default here.
    EXPECT_EQ(box.request.defaultButton, 2);
    EXPECT_EQ(box.request.owner, nullptr);
    EXPECT_TRUE(box.answered);
    EXPECT_EQ(script.Unanswered(), 0);
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

TEST(Prompt, AnswersAreUsedInOrderAndAnEmptyCaptionIsTheTitle) {
    pf::PromptScript script;
    // Answer returns the script, so calls can be chained. The queue is first in, first out: "one"
    // gets No, "two" Retry and "three" OK.
    script.Answer(pf::IDNO).Answer(pf::IDRETRY).Answer(pf::IDOK);
    EXPECT_EQ(pf::MessageBox(nullptr, "one", "Error", pf::kMbYesNoCancel), pf::IDNO);
    EXPECT_EQ(pf::MessageBox(nullptr, "two", "Error", pf::kMbRetryCancel | pf::kMbIconStop),
              pf::IDRETRY);
    EXPECT_EQ(pf::MessageBox(nullptr, "three", "", pf::kMbOk), pf::IDOK);
    ASSERT_EQ(script.Boxes().size(), 3u);
    EXPECT_EQ(script.Boxes()[1].request.icon, pf::BoxIcon::Stop);
    // The title is filled in before the request is recorded, so the record holds string 128 and
    // not the empty caption passed in.
    EXPECT_EQ(script.Boxes()[2].request.caption, pf::LoadString(128));
}

TEST(Prompt, UnexpectedBoxIsRecordedReportedAndCancelled) {
    g_reported.clear();
    {
        // The script lives in its own block because leftover answers are reported by its
        // destructor, and the last checks need that message.
        pf::PromptScript script(&Collect);
        EXPECT_EQ(pf::MessageBox(nullptr, "Save changes?", "Quarvin", pf::kMbYesNoCancel),
                  pf::IDCANCEL);
        // A box without an answer returns a value that fits its buttons: Cancel if there is one,
        // No for Yes/No, OK for a lone OK.
        EXPECT_EQ(pf::MessageBox(nullptr, "Delete?", "Warning", pf::kMbYesNo), pf::IDNO);
        EXPECT_EQ(pf::MessageBox(nullptr, "Failed.", "Error", pf::kMbOk), pf::IDOK);
        script.Answer(pf::IDYES);  // not a button of an OK/Cancel box
        EXPECT_EQ(pf::MessageBox(nullptr, "Go on?", "Error", pf::kMbOkCancel), pf::IDCANCEL);
        // Three boxes met an empty queue and one met an answer that did not fit, which makes 4.
        // Such boxes are still recorded.
        EXPECT_EQ(script.Unanswered(), 4);
        ASSERT_EQ(script.Boxes().size(), 4u);
        EXPECT_FALSE(script.Boxes()[0].answered);
        ASSERT_EQ(g_reported.size(), 4u);
        EXPECT_EQ(g_reported[0],
                  "unexpected Yes/No/Cancel box captioned \"Quarvin\": \"Save changes?\" "
                  "(no answer queued)");
        EXPECT_NE(g_reported[3].find("answer 6 is no button"), std::string::npos);
        script.Answer(pf::IDOK);  // left unused: reported when the script ends
    }
    ASSERT_EQ(g_reported.size(), 5u);
    // Only the OK is counted: the Yes that did not fit was used up by the box that rejected it.
    EXPECT_EQ(g_reported[4], "1 scripted answer(s) left unused");
}

TEST(Prompt, FileDialogRequestRecordedAndAnswered) {
    pf::PromptScript script;
    // File answers share one queue. The optional second argument is the filter index that the
    // result reports.
    script.AnswerFile("/maps/plan").CancelFile().AnswerFile("/maps/out.zto", 2);
    pf::FileDialogRequest open;
    open.title = "Open";
    open.filter = "Maps (*.ztm)|*.ztm|All Files (*.*)|*.*|";
    open.filterIndex = 1;
    open.defaultExtension = "ztm";
    open.initialFolder = "/maps";
    open.initialName = "plan.ztm";
    open.fileMustExist = true;
    open.hideReadOnly = true;
    const pf::FileDialogResult first = pf::ShowFileDialog(open);
    EXPECT_TRUE(first.ok);
    EXPECT_EQ(first.path, "/maps/plan.ztm");  // the default extension added
    EXPECT_EQ(first.filterIndex, 1);
    // The same request meets the queued CancelFile and comes back as not ok.
    EXPECT_FALSE(pf::ShowFileDialog(open).ok);
    pf::FileDialogRequest save = open;
    save.save = true;
    save.overwritePrompt = true;
    const pf::FileDialogResult third = pf::ShowFileDialog(save);
    EXPECT_EQ(third.path, "/maps/out.zto");  // has an extension already
    EXPECT_EQ(third.filterIndex, 2);

    ASSERT_EQ(script.FileDialogs().size(), 3u);
    const auto& r = script.FileDialogs()[0].request;
    EXPECT_EQ(r.title, "Open");
    EXPECT_EQ(r.filter, "Maps (*.ztm)|*.ztm|All Files (*.*)|*.*|");
    EXPECT_EQ(r.defaultExtension, "ztm");
    EXPECT_EQ(r.initialFolder, "/maps");
    EXPECT_EQ(r.initialName, "plan.ztm");
    EXPECT_TRUE(r.fileMustExist);
    EXPECT_FALSE(r.save);
    EXPECT_TRUE(script.FileDialogs()[2].request.save);
    EXPECT_TRUE(script.FileDialogs()[2].request.overwritePrompt);
}

TEST(Prompt, AnswerOfTheWrongKindIsAProblem) {
    g_reported.clear();
    {
        pf::PromptScript script(&Collect);
        // This queues a box answer although a file dialog comes next.
        script.Answer(pf::IDOK);
        pf::FileDialogRequest open;
        open.title = "Templates";
        EXPECT_FALSE(pf::ShowFileDialog(open).ok);
        EXPECT_EQ(pf::MessageBox(nullptr, "x", "y", pf::kMbOk), pf::IDOK);  // still queued
    }
    // The dialog left the OK in the queue and the box then took it, so nothing was left over and
    // the mismatch is the only message.
    ASSERT_EQ(g_reported.size(), 1u);
    EXPECT_EQ(g_reported[0],
              "unexpected open dialog titled \"Templates\" (a message box was expected)");
}

TEST(Prompt, BeepsAreRecordedAndScriptsNest) {
    pf::PromptScript outer;
    pf::MessageBeep(0xFFFFFFFF);
    {
        pf::PromptScript inner;
        inner.Answer(pf::IDOK);
        EXPECT_EQ(pf::PromptScript::Current(), &inner);
        pf::MessageBeep(pf::kMbIconExclamation);
        pf::MessageBox(nullptr, "inner", "c", pf::kMbOk);
        EXPECT_EQ(inner.Beeps(), std::vector<unsigned>{pf::kMbIconExclamation});
    }
    // Destroying the inner script puts the outer one back in force. The outer script saw only its
    // own beep, not the inner box or beep.
    EXPECT_EQ(pf::PromptScript::Current(), &outer);
    EXPECT_EQ(outer.Beeps(), std::vector<unsigned>{0xFFFFFFFF});
    EXPECT_TRUE(outer.Boxes().empty());
}

TEST(Prompt, WithoutAScriptAHeadlessScreenNeverWaits) {
    // Under the offscreen platform nobody could answer: the box is reported
    // and answered at once instead of blocking the test run.
    g_reported.clear();
    // The default reporter is global, so it is swapped for this test only.
    pf::PromptScript::SetDefaultFailureReporter(&Collect);
    EXPECT_EQ(pf::MessageBox(nullptr, "Really?", "Warning", pf::kMbYesNo), pf::IDNO);
    pf::FileDialogRequest open;
    open.title = "Open";
    EXPECT_FALSE(pf::ShowFileDialog(open).ok);
    // The failing reporter is restored before the ASSERT below, which would leave the test on
    // failure and let later tests collect their problems unseen.
    pf::PromptScript::SetDefaultFailureReporter(
        [](const std::string& message) { ADD_FAILURE() << message; });
    ASSERT_EQ(g_reported.size(), 2u);
    EXPECT_EQ(g_reported[0],
              "Yes/No box captioned \"Warning\": \"Really?\" shown with no PromptScript on a "
              "platform without a screen");
}

TEST(Prompt, TypeWordsAndFilters) {
    struct Case {
        unsigned type;
        pf::BoxButtons buttons;
        pf::BoxIcon icon;
        int def;
    };
    // The lowest hex digit selects the buttons, the next the icon and the third the default
    // button, counted from 0. For 0x243, 3 is Yes/No/Cancel, 4 is Information and 2 is the third
    // button.
    const Case cases[] = {
        {0x0, pf::BoxButtons::Ok, pf::BoxIcon::None, 1},
        {0x21, pf::BoxButtons::OkCancel, pf::BoxIcon::Question, 1},
        {0x112, pf::BoxButtons::AbortRetryIgnore, pf::BoxIcon::Stop, 2},
        {0x243, pf::BoxButtons::YesNoCancel, pf::BoxIcon::Information, 3},
        {0x34, pf::BoxButtons::YesNo, pf::BoxIcon::Exclamation, 1},
        {0x5, pf::BoxButtons::RetryCancel, pf::BoxIcon::None, 1},
    };
    for (const auto& c : cases) {
        const pf::MessageBoxRequest r = pf::DecodeMessageBoxType(c.type);
        EXPECT_EQ(r.buttons, c.buttons) << c.type;
        EXPECT_EQ(r.icon, c.icon) << c.type;
        EXPECT_EQ(r.defaultButton, c.def) << c.type;
    }
    EXPECT_EQ(pf::CancelAnswer(pf::BoxButtons::YesNo), pf::IDNO);
    EXPECT_EQ(pf::CancelAnswer(pf::BoxButtons::AbortRetryIgnore), pf::IDABORT);

    // Labels and patterns alternate between the bars. The last label has no pattern and is
    // dropped, leaving two pairs.
    const auto pairs = pf::ParseFileFilter("Maps|*.ztm;*.zta|All Files (*.*)|*.*|dangling");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));
    // The empty label after the double bar ends the list, so "ignored" never becomes a filter.
    const QStringList qt = pf::ToQtNameFilters("Maps|*.ztm;*.ZTA|All Files (*.*)|*.*||ignored|x|");
    ASSERT_EQ(qt.size(), 2);
    // Each pattern appears in its own case first and then in the other, so the filter also matches
    // where file names are case sensitive.
    EXPECT_EQ(qt[0], "Maps (*.ztm *.ZTM *.ZTA *.zta)");
    // The pattern *.* becomes *, since as a Qt wildcard it would miss names without a dot.
    EXPECT_EQ(qt[1], "All Files (*.*) (*)");
}

}  // namespace
