// The Protocol Wizard driven through its buttons: which questions apply to
// the answers read, and which answer sets which option of the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "MODEL/WfTemplate.h"
#include "foundation/StorageSeq.h"
#include "fsm/WfFSM.h"
#include "platform/Dialog.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"
#include "protocol/ProtocolWizard.h"

namespace {

using Form = ProtocolQuestionsForm;

// Every option bit the wizard sets.
constexpr int32_t kAllMasks[] = {0x4,       0x8,       0x10,      0x20,     0x100,    0x200,
                                 0x400,     0x800,     0x1000,    0x2000,   0x8000,   0x10000,
                                 0x20000,   0x100000,  0x200000,  0x400000, 0x800000, 0x2000000,
                                 0x4000000, 0x8000000, 0x10000000};

// Packs the options that are on into one number, so tests can compare them all at once: 0x20 and
// 0x400 on give 0x420. An option missing from kAllMasks is not seen here.
int32_t Options(FSM& machine) {
    int32_t on = 0;
    for (int32_t mask : kAllMasks)
        if (machine.IsOptionSet(mask) != 0) on |= mask;
    return on;
}

// Gives a test a known start, whatever options a new machine comes with.
void ClearOptions(FSM& machine) {
    for (int32_t mask : kAllMasks) machine.SetOption(mask, 0);
}

// Looks the group up by name in the machine at hand; 0 means that it was not found.
uint8_t RepeatCompletion(FSM& machine) {
    return machine.FindActGroup("P_REP_COMP", 2);
}

// Runs the wizard on a machine owned by the test. Clicks go through the shown dialog, while
// answers and availability are read from the form, and the machine is checked after Run returns.
class ProtocolWizardTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame = std::make_unique<pf::Window>();
        ASSERT_TRUE(frame->CreateTopLevel("Map", pf::Rect{0, 0, 900, 700}, pf::ws::kVisible));
    }
    void TearDown() override { frame.reset(); }

    // Opens the wizard on the machine, runs the actions on its form, ends it
    // with OK (or Cancel) and answers the modal result.
    int Run(WfFSM& machine, bool offer, const std::function<void(pf::Dialog&, Form&)>& act,
            bool ok = true, const char* picture = nullptr) {
        // Lives for this run only, so the machine is what carries the result out to the test. The
        // offer flag is passed beside the machine, and callers have to keep it in step with the
        // machine's type.
        WfTemplate pattern;
        ProtocolWizardDlg wizard(frame.get(), nullptr, &machine, &pattern, offer);
        // Must be registered before DoModal, which returns only when the handler has pressed OK or
        // Cancel. The form is fetched inside the handler, when the dialog is up.
        pf::test::OnNextModal([&](pf::Dialog& shown) {
            Form* form = wizard.GetForm();
            ASSERT_NE(form, nullptr);
            act(shown, *form);
            // Saved after the actions and before the closing click, so the picture shows the
            // answers given.
            if (picture != nullptr) {
                EXPECT_TRUE(pf::test::SaveImage(shown, picture));
            }
            ASSERT_TRUE(
                pf::test::Click(*pf::test::FindControl(shown, ok ? pf::IDOK : pf::IDCANCEL)));
        });
        return wizard.DoModal();
    }

    // Checks the control first, so that a wrong button number is reported with that number.
    static void Click(pf::Dialog& shown, int id) {
        pf::Window* control = pf::test::FindControl(shown, id);
        ASSERT_NE(control, nullptr) << id;
        ASSERT_TRUE(pf::test::Click(*control)) << id;
    }

    std::unique_ptr<pf::Window> frame;
};

}  // namespace

TEST_F(ProtocolWizardTest, ARequestWithAllOptionsOffOpensWithTheListedQuestionsUnavailable) {
    WfFSM machine(WfTemplate::kRequest, WfTemplate::kCurrentProtocol);
    ClearOptions(machine);
    Run(
        machine, false,
        [&](pf::Dialog& shown, Form& form) {
            // Question 2 has named answers in place of Yes and No, so it is tested here and
            // skipped in the loop below.
            EXPECT_EQ(form.GetAnswer(2), Form::kNever);
            EXPECT_FALSE(form.IsNegotiationEnabled());
            EXPECT_FALSE(form.IsPerformanceEnabled());
            EXPECT_FALSE(form.IsNotAcceptedEnabled());
            // These depend on an answer that is off at the start: without negotiation questions 8
            // and 9 do not apply, for example, while 6 and 7 do.
            const std::vector<int> unavailable = {8, 9, 12, 15, 16, 17, 18, 19, 20};
            for (int q = 1; q <= Form::kQuestions; ++q) {
                SCOPED_TRACE(q);
                if (q == 2) continue;
                const bool off =
                    std::find(unavailable.begin(), unavailable.end(), q) != unavailable.end();
                EXPECT_EQ(form.IsAvailable(q), !off);
                // An answer of -1 means that the question does not apply, 0 means No. The two must
                // not be mixed up, since both leave the option off.
                EXPECT_EQ(form.GetAnswer(q), off ? -1 : 0);
                EXPECT_EQ(pf::test::FindControl(shown, Form::YesButton(q))->IsWindowEnabled(),
                          !off);
            }
        },
        false, "protocol_wizard_all_off.png");
}

// One row per question: the clicks from All No, and the options the machine
// has after OK (besides those that All No leaves on: none).
TEST_F(ProtocolWizardTest, EachAnswerSetsItsOption) {
    // The clicks are button numbers pressed in order after All No; want is the full set of options
    // expected, not just the one under test.
    struct Case {
        const char* question;
        bool offer;
        std::vector<int> clicks;
        int32_t want;
    };
    // Questions that depend on others need their conditions clicked first: 16 and 17 follow 1306,
    // 18 and 19 follow Anytime, 20 follows 1335. Two questions can share an option: 6 sets
    // 0x400000 without negotiation, and 8 sets it with negotiation. For "2 Only, negotiating",
    // 1293 gives 0x20 and Only adds 0x200 and 0x400, so 0x620 is wanted; without 1293 only 0x400
    // is.
    const Case cases[] = {
        {"1 request", false, {1291}, 0x200000},
        {"1 offer", true, {1291}, 0x100},
        {"2 Anytime", false, {Form::kAnytimeButton}, 0x10},
        {"2 Only, no negotiation", false, {Form::kOnlyButton}, 0x400},
        {"2 Only, negotiating", false, {1293, Form::kOnlyButton}, 0x20 | 0x200 | 0x400},
        {"3", false, {1310}, 0x1000},
        {"4", false, {1293}, 0x20},
        {"5", false, {1306}, 0x100000},
        {"6", false, {1314}, 0x400000},
        {"7 request", false, {1323}, 0x2000},
        {"8", false, {1293, 1319}, 0x20 | 0x400000},
        {"9 request", false, {1293, 1331}, 0x20 | 0x2000},
        {"10", false, {1295}, 0x8},
        {"11", false, {1335}, 0x800},
        {"12, done again",
         false,
         {1293, 1310, 1348, Form::kDoneAgainButton},
         0x20 | 0x1000 | 0x800000},
        {"13", false, {1339}, 0x4},
        {"14", false, {1364}, 0x8000},
        {"15 offer", true, {1380}, 0x2000000},
        {"16", false, {1306, 1351}, 0x100000 | 0x20000},
        {"17", false, {1306, 1360}, 0x100000 | 0x10000},
        {"18", false, {Form::kAnytimeButton, 1355}, 0x10 | 0x10000000},
        {"19", false, {Form::kAnytimeButton, 1368}, 0x10 | 0x4000000},
        {"20", false, {1335, 1376}, 0x800 | 0x8000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        // A new machine for each row, so that no option is carried over from the row before.
        WfFSM machine(c.offer ? WfTemplate::kOffer : WfTemplate::kRequest,
                      WfTemplate::kCurrentProtocol);
        ClearOptions(machine);
        ASSERT_EQ(Run(machine, c.offer,
                      [&](pf::Dialog& shown, Form&) {
                          // All No comes first, because it would wipe out the answers clicked
                          // before it.
                          Click(shown, ProtocolWizardDlg::kAllNo);
                          for (int id : c.clicks) Click(shown, id);
                      }),
                  pf::IDOK);
        // Compares for equality, so an extra option fails the row just as a missing one does. A
        // failure prints the options in hex.
        EXPECT_EQ(Options(machine), c.want) << std::hex << Options(machine);
    }
}

TEST_F(ProtocolWizardTest, OnlyChecksNegotiationOnlyWhileNegotiating) {
    WfFSM machine(WfTemplate::kRequest, WfTemplate::kCurrentProtocol);
    ClearOptions(machine);
    Run(machine, false, [&](pf::Dialog& shown, Form& form) {
        // Negotiation is still off here, so Only may check performance but has to leave the
        // negotiation box unchecked and disabled.
        Click(shown, Form::kOnlyButton);
        EXPECT_EQ(form.GetPerformance(), 1);
        EXPECT_EQ(form.GetNegotiation(), 0);
        EXPECT_FALSE(form.IsNegotiationEnabled());
        // Leaves Only first, so that the second click on it is a real change and works out both
        // boxes anew.
        Click(shown, Form::kAnytimeButton);
        Click(shown, 1293);  // negotiation allowed
        Click(shown, Form::kOnlyButton);
        EXPECT_EQ(form.GetPerformance(), 1);
        EXPECT_EQ(form.GetNegotiation(), 1);
        EXPECT_TRUE(form.IsNegotiationEnabled());
    });
}

TEST_F(ProtocolWizardTest, OnlyQuestion12YesWithDoneAgainEnablesRepeatCompletion) {
    // The result is not an option bit but whether the act group for repeat completion is enabled,
    // which is why the table holds a bool and no mask.
    struct Case {
        const char* question;
        std::vector<int> clicks;
        bool enabled;
    };
    // In the third row 1347 turns question 12 back to No after "done again" was chosen; the
    // earlier choice must then have no effect.
    const Case cases[] = {
        {"Yes, done again", {1293, 1310, 1348, Form::kDoneAgainButton}, true},
        {"Yes, negotiate again", {1293, 1310, 1348, Form::kNegotiateAgainButton}, false},
        {"No, done again", {1293, 1310, 1348, Form::kDoneAgainButton, 1347}, false},
        {"unanswered", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        WfFSM machine(WfTemplate::kRequest, WfTemplate::kCurrentProtocol);
        ClearOptions(machine);
        const uint8_t group = RepeatCompletion(machine);
        ASSERT_NE(group, 0);
        // Starts from the opposite of what is expected: disabled for the first row, enabled for
        // the others. A wizard that left the group alone would fail each row.
        machine.SetActGroupEnabled(group, c.enabled ? 0 : 1);
        Run(machine, false, [&](pf::Dialog& shown, Form&) {
            Click(shown, ProtocolWizardDlg::kAllNo);
            for (int id : c.clicks) Click(shown, id);
        });
        EXPECT_EQ(machine.IsActGroupEnabled(group) != 0, c.enabled);

        // The answer outlives what the map does with it: the workflow takes
        // the wizard's machine by a copy, the map is saved and read again,
        // and the wizard opened once more shows the same answer.
        WfFSM adopted(WfTemplate::kRequest, WfTemplate::kCurrentProtocol);
        // Two steps that could lose the setting, a copy and then a store and load, are taken one
        // after the other, so the reread machine has been through both.
        adopted.CopyFrom(machine);
        StorageSeq record;
        adopted.Store(&record);
        WfFSM reread(WfTemplate::kRequest, WfTemplate::kCurrentProtocol);
        reread.Load(&record);
        // The group is looked up again in the reread machine and not assumed to have the code
        // found earlier.
        EXPECT_EQ(reread.IsActGroupEnabled(RepeatCompletion(reread)) != 0, c.enabled);
        // Only "done again" can be read back from an enabled group; the other rows leave it
        // disabled, which does not tell one answer from another.
        if (c.enabled) {
            Run(reread, false, [&](pf::Dialog&, Form& form) {
                EXPECT_EQ(form.GetNotAccepted(), Form::kDoneAgain);
            });
        }
    }
}

TEST_F(ProtocolWizardTest, AllYesLeavesWhatDoesNotApplyUnanswered) {
    struct Case {
        const char* question;
        bool offer;
        std::vector<int> unanswered;
        // Option of the question that belongs to the other kind of workflow; it must stay off even
        // after All Yes.
        int32_t off;
    };
    // All Yes also allows negotiation, so 8 and 9 take the place of 6 and 7. Question 15 is asked
    // for offers only and 9 for requests only, which gives each row its third number.
    const Case cases[] = {
        {"request", false, {6, 7, 15}, 0x2000000},
        {"offer", true, {6, 7, 9}, 0x200000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        WfFSM machine(c.offer ? WfTemplate::kOffer : WfTemplate::kRequest,
                      WfTemplate::kCurrentProtocol);
        ClearOptions(machine);
        Run(
            machine, c.offer,
            [&](pf::Dialog& shown, Form& form) {
                Click(shown, ProtocolWizardDlg::kAllYes);
                for (int q : c.unanswered) EXPECT_EQ(form.GetAnswer(q), -1) << q;
                // Of the answers to question 2, All Yes picks Anytime and not Only, hence the test
                // for 0x10 below.
                EXPECT_EQ(form.GetAnswer(2), Form::kAnytime);
                EXPECT_EQ(form.GetAnswer(12), 1);
            },
            true, c.offer ? "protocol_wizard_all_yes_offer.png" : nullptr);
        EXPECT_EQ(Options(machine) & c.off, 0);
        EXPECT_NE(Options(machine) & 0x20, 0);
        EXPECT_NE(Options(machine) & 0x10, 0);
    }
}

TEST_F(ProtocolWizardTest, CancelAfterAllYesLeavesTheMachine) {
    WfFSM machine(WfTemplate::kRequest, WfTemplate::kCurrentProtocol);
    ClearOptions(machine);
    // With one option on, the comparison at the end notices an option that was cleared as well as
    // one that was set.
    machine.SetOption(0x8, 1);
    const int32_t before = Options(machine);
    EXPECT_EQ(
        Run(
            machine, false,
            [&](pf::Dialog& shown, Form&) { Click(shown, ProtocolWizardDlg::kAllYes); }, false),
        pf::IDCANCEL);
    EXPECT_EQ(Options(machine), before);
}

// The options are left as the machine comes, since only the buttons matter here.
TEST_F(ProtocolWizardTest, WithoutTheWalkerTestIsNotOffered) {
    WfFSM machine(WfTemplate::kRequest, WfTemplate::kCurrentProtocol);
    Run(
        machine, false,
        [&](pf::Dialog& shown, Form&) {
            pf::Window* test = pf::test::FindControl(shown, ProtocolWizardDlg::kTest);
            ASSERT_NE(test, nullptr);
            EXPECT_FALSE(test->IsWindowVisible());
            EXPECT_FALSE(test->IsWindowEnabled());
            // The two buttons left sit between equal margins.
            pf::Rect yes =
                pf::test::FindControl(shown, ProtocolWizardDlg::kAllYes)->GetWindowRect();
            pf::Rect no = pf::test::FindControl(shown, ProtocolWizardDlg::kAllNo)->GetWindowRect();
            // Window rectangles are in screen coordinates and have to be turned into client ones
            // before they can be compared with the client width.
            shown.ScreenToClient(yes);
            shown.ScreenToClient(no);
            // Compares the space left of All Yes with the space right of All No. In a client area
            // 501 wide, a left edge of 150 and a right edge of 350 leave 150 and 151; such an odd
            // pixel is allowed.
            EXPECT_LE(std::abs(yes.left - (shown.GetClientRect().Width() - no.right)), 1);
        },
        false);
}
