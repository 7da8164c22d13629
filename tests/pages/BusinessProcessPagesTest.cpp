// The "Business Process Definition" sheet driven through its controls:
// the General page's template list, working hours, computed cycle time and
// what OK and Cancel write; the Policy Document's limit; the Input Model's
// questions and refusals; the page the sheet opens on next. Each page is
// rendered to a PNG.
#include <string>
#include <vector>

#include "MODEL/LinkError.h"
#include "MODEL/WfWorkflow.h"
#include "WorkflowPagesFixture.h"
#include "fsm/WfFSM.h"
#include "pages/BPGeneral.h"
#include "pages/BPPolicyInput.h"
#include "pages/BusinessProcessSheets.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"

namespace pagestest {
namespace {

// Drives the definition sheet the way a user would: Run queues a hook, opens the sheet modally,
// and the hook edits controls and presses OK or Cancel before control returns to the test. Checks
// made after Run therefore see what the sheet left in the process, the model and the
// application-wide options. Run presses no button itself, so each hook has to end the sheet.
// Within one test the remembered page index carries over from run to run, while tables of cases
// put the process back to a known state before each case.
class DefinitionSheetTest : public WorkflowPagesFixture {
protected:
    // Runs the sheet on `page` (1..3, 0 the remembered one) with `act`
    // inside it; answers whether it closed with OK.
    bool Run(int32_t page, std::function<void(pf::PropertySheet&)> act) {
        // Queued before the sheet opens, because the call below does not return until the sheet
        // has ended. Casting to a reference throws if the dialog that appears is not a property
        // sheet, so the hook never works on the wrong window.
        pf::test::OnNextModal(
            [act](pf::Dialog& dialog) { act(dynamic_cast<pf::PropertySheet&>(dialog)); });
        // The page argument counts from 1 while nextPage counts from 0: a run on page 2 closed
        // with OK leaves nextPage at 1. With page 0 the sheet opens on nextPage.
        const bool ok = RunDefinitionSheet(nullptr, process.get(), model.get(), nextPage, page);
        // A hook still pending means that no sheet opened and that the checks inside the hook
        // never ran. It would also fire on the next dialog.
        EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
        return ok;
    }
    // Reads the template list in display order. If the control is not a combo box the result is
    // empty, so the comparison in the test fails instead of a null pointer being used.
    static std::vector<std::string> Entries(pf::Window& page) {
        std::vector<std::string> texts;
        auto* list = dynamic_cast<pf::ComboBox*>(&Control(page, BPGeneral::kTemplate));
        for (int i = 0; list != nullptr && i < list->GetCount(); ++i)
            texts.push_back(list->GetLBText(i));
        return texts;
    }
    // Gives the empty string when nothing is selected, since a negative selection index must not
    // reach GetLBText.
    static std::string Selected(pf::Window& page) {
        auto* list = dynamic_cast<pf::ComboBox*>(&Control(page, BPGeneral::kTemplate));
        return list != nullptr && list->GetCurSel() >= 0 ? list->GetLBText(list->GetCurSel()) : "";
    }
    // Adds a template of the offer type, based on the model's own offer template. The new object
    // is handed to the process's template collection and the tests do not delete it.
    WfTemplate* AddOfferTemplate(const char* name) {
        auto* offer = new WfTemplate(process.get());
        offer->SetName(VString(name));
        offer->SetType(WfTemplate::kOffer);
        offer->SetBaseTemplate(&model->GetOfferTemplate());
        process->GetTemplates().Add(offer);
        return offer;
    }
    // Index from 0 of the page to open next; the sheet updates it when it closes.
    int nextPage = 0;
};

// The checked type filters the list: an offer template must not show up among the requests, nor
// the reverse. The current template is an offer, so the sheet opens with Offer checked and that
// template selected.
TEST_F(DefinitionSheetTest, TheTemplateListOffersNoneFirstForTheCheckedType) {
    WfTemplate* quickOffer = AddOfferTemplate("Quick Offer");
    process->SetCurrentTemplate(quickOffer);
    std::vector<std::string> offered, requested;
    std::string offerSelected, requestSelected;
    int offerChecked = 0;
    EXPECT_TRUE(Run(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<BPGeneral>(sheet);
        offerChecked = page.IsDlgButtonChecked(BPGeneral::kOffer);
        offered = Entries(page);
        offerSelected = Selected(page);
        Shot(sheet, "bp-general.png");
        // Clicking the other type refills the same combo box, so the list is read again here. The
        // selection falls back to "None" because the current template is an offer and has no entry
        // among the requests.
        pf::test::Click(Control(page, BPGeneral::kRequest));
        requested = Entries(page);
        requestSelected = Selected(page);
        Press(sheet, pf::psbtn::kOk);
    }));
    EXPECT_EQ(offerChecked, 1);
    EXPECT_EQ(offered, (std::vector<std::string>{"None", "Quick Offer"}));
    EXPECT_EQ(offerSelected, "Quick Offer");
    EXPECT_EQ(requested, (std::vector<std::string>{"None", "Quick Request"}));
    EXPECT_EQ(requestSelected, "None");
    // "None" of a request stands for the built-in request template.
    EXPECT_EQ(process->GetCurrentTemplate(), &model->GetRequestTemplate());
    // OK also stores the checked type in the application-wide options, not only in the process.
    EXPECT_EQ(options.WorkflowType, WfTemplate::kRequest);
}

// The chosen request template has no entry while the offers are listed, so its selection has to be
// found again when the requests come back. Cancel ends the run because only the list matters here.
TEST_F(DefinitionSheetTest, ARequestTemplateStaysChosenWhenTheListIsFilledAgain) {
    process->SetCurrentTemplate(quickRequest);
    AddOfferTemplate("Quick Offer");
    std::string selected;
    Run(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<BPGeneral>(sheet);
        pf::test::Click(Control(page, BPGeneral::kOffer));
        pf::test::Click(Control(page, BPGeneral::kRequest));
        selected = Selected(page);
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(selected, "Quick Request");
}

// One typed text and its outcome. A non-empty message also tells the test to expect a refusal, and
// to script an answer for its message box.
struct HoursCase {
    const char* typed;
    const char* message;  // empty: accepted
    // Hours in the process afterwards; for refused texts this is the 8 set before each case.
    int stored;
};

TEST_F(DefinitionSheetTest, WorkingHoursOutsideOneToTwentyFourKeepThePageOpen) {
    // Both ends of the range are accepted and their outer neighbours 0 and 25 are refused. Text
    // that is no number, the empty text included, gets a different message from a number out of
    // range.
    const HoursCase cases[] = {
        {"24", "", 24},
        {"1", "", 1},
        {"0", "Please enter an integer between 1 and 24.", 8},
        {"25", "Please enter an integer between 1 and 24.", 8},
        {"", "Please enter an integer.", 8},
        {"eight", "Please enter an integer.", 8},
    };
    for (const HoursCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Set again for each case; otherwise the 1 accepted in the second case would still be
        // stored when the refused ones are checked.
        process->SetHoursPerDay(8);
        pf::PromptScript script;
        const bool refused = c.message[0] != '\0';
        if (refused) script.Answer(pf::IDOK);
        bool open = false;
        Run(1, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<BPGeneral>(sheet);
            pf::test::SetText(Control(page, BPGeneral::kHoursPerDay), c.typed);
            Press(sheet, pf::psbtn::kOk);
            // After a refusal the sheet is still running, and it has to be cancelled or the modal
            // run would not return.
            open = !sheet.HasEnded();
            if (open) Press(sheet, pf::psbtn::kCancel);
        });
        EXPECT_EQ(open, refused);
        EXPECT_EQ(process->GetHoursPerDay(), c.stored);
        if (refused) {
            // Stops the test before the first box is indexed if none was shown.
            ASSERT_EQ(script.Boxes().size(), 1u);
            EXPECT_EQ(script.Boxes()[0].request.text, c.message);
        } else {
            EXPECT_TRUE(script.Boxes().empty());
        }
    }
}

// Three texts compete for one field: a pending check wins over errors, and errors win over the
// computed time. The first case has both a pending check and an error, and shows the recalculation
// text.
TEST_F(DefinitionSheetTest, TheComputedCycleTimeSaysWhenTheMapMustBeCheckedFirst) {
    order->SetPrimary(1);
    CycleTime phase(1);
    phase.Set(1, 2, 30);
    order->GetSpecifiedTimes().Set(phase, phase, phase, phase);
    // The expected text is built from the total that the model computes, so the test checks what
    // the page displays and not the arithmetic behind it.
    CycleTime total;
    order->GetCycleTime(total);
    const std::string computed = std::to_string(total.GetDays()) + " days " +
                                 std::to_string(total.GetHours()) + " hours " +
                                 std::to_string(total.GetMinutes()) + " mins";
    struct Case {
        int32_t needsCheck;
        bool errors;
        std::string shown;
    };
    const Case cases[] = {
        {1, true, "<Recalculation Required>"},
        {1, false, "<Recalculation Required>"},
        {0, true, "<Inconsistent Map>"},
        {0, false, computed},
    };
    // With a total of zero, a page that never read the computed time could still pass the last
    // case.
    ASSERT_NE(computed, "0 days 0 hours 0 mins");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // Errors stay in the process between cases; the one added for the third case would turn
        // the fourth into an inconsistent map.
        process->ClearErrors();
        if (c.errors) process->AddError(new LinkError(1, order, LinkError::kFatal, 1));
        // Set last, so that the flag has the case's value whatever the calls above did to it.
        process->SetNeedsCheck(c.needsCheck);
        std::string shown;
        Run(1, [&](pf::PropertySheet& sheet) {
            shown = PageOf<BPGeneral>(sheet).GetDlgItemText(BPGeneral::kComputedTime);
            Press(sheet, pf::psbtn::kCancel);
        });
        EXPECT_EQ(shown, c.shown);
    }
}

// The same edits are made twice. The cancelled run comes first because its checks need the process
// as it was before anything was written.
TEST_F(DefinitionSheetTest, OkWritesTheDefinitionAndMarksTheMapAndCancelWritesNothing) {
    process->SetName("Orders");
    // Clears the modified mark left by the set-up and by SetName, so that a mark found later comes
    // from the sheet.
    process->SetModified(0, 0);
    auto edit = [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<BPGeneral>(sheet);
        pf::test::SetText(Control(page, BPGeneral::kName), "Purchasing");
        pf::test::SetText(Control(page, BPGeneral::kAuthor), "Rosa Vance");
        pf::test::SetText(Control(page, BPGeneral::kSuite), "Back office suite long");
        // The text is split into its three numbers on OK: days 2, hours 3 and minutes 15.
        pf::test::SetText(Control(page, BPGeneral::kDuration), "2 days 3 hours 15 mins");
        pf::test::Click(Control(page, BPGeneral::kInProgress));
    };
    EXPECT_FALSE(Run(1, [&](pf::PropertySheet& sheet) {
        edit(sheet);
        Press(sheet, pf::psbtn::kCancel);
    }));
    EXPECT_EQ(process->GetName().Str(), "Orders");
    EXPECT_EQ(process->GetMapAuthor().Str(), "");
    EXPECT_EQ(process->GetProjectedCycleTime().GetDays(), 0);
    EXPECT_EQ(process->GetKeepInProgress(), 0);
    EXPECT_EQ(process->IsModified(), 0);

    EXPECT_TRUE(Run(1, [&](pf::PropertySheet& sheet) {
        edit(sheet);
        Press(sheet, pf::psbtn::kOk);
    }));
    EXPECT_EQ(process->GetName().Str(), "Purchasing");
    EXPECT_EQ(process->GetMapAuthor().Str(), "Rosa Vance");
    // The author is written to two places, the process and the model.
    EXPECT_EQ(model->MapAuthor.Str(), "Rosa Vance");
    // The suite field takes 16 characters.
    EXPECT_EQ(process->GetSuite().Str(), "Back office suit");
    const CycleTime& projected = process->GetProjectedCycleTime();
    EXPECT_EQ(projected.GetDays(), 2);
    EXPECT_EQ(projected.GetHours(), 3);
    EXPECT_EQ(projected.GetMinutes(), 15);
    EXPECT_EQ(process->GetKeepInProgress(), 1);
    EXPECT_EQ(process->IsModified(), 1);
}

// The name is typed on the first page and OK is pressed from the third. The edit must still be
// written, although its page is no longer the active one.
TEST_F(DefinitionSheetTest, OkAppliesAPageThatWasLeftAndNotOneThatWasNeverShown) {
    process->SetModified(0, 0);
    const std::string policy = process->GetPolicyDocument().Str();
    Run(1, [&](pf::PropertySheet& sheet) {
        pf::test::SetText(Control(PageOf<BPGeneral>(sheet), BPGeneral::kName), "Sales");
        // Indices count from 0 here, so this goes straight to the third page and the policy page
        // at index 1 is never shown.
        sheet.SetActivePage(2);
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(process->GetName().Str(), "Sales");
    // Compared with the text read before the run, so a write from the page that was never shown
    // would be noticed.
    EXPECT_EQ(process->GetPolicyDocument().Str(), policy);
    EXPECT_EQ(process->IsModified(), 1);
}

// Traces the remembered index through four runs: OK on the second page leaves 1, OK on the third
// leaves 2, and Cancel puts it back to 0. The last run then opens on the first page.
TEST_F(DefinitionSheetTest, TheSheetOpensOnThePageLastShownUnlessItWasCancelled) {
    Run(2, [&](pf::PropertySheet& sheet) { Press(sheet, pf::psbtn::kOk); });
    EXPECT_EQ(nextPage, 1);
    // No page has index -1, so the value shows if a hook did not run.
    int opened = -1;
    Run(0, [&](pf::PropertySheet& sheet) {
        opened = sheet.GetActiveIndex();
        sheet.SetActivePage(2);
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(nextPage, 2);
    Run(0, [&](pf::PropertySheet& sheet) {
        opened = sheet.GetActiveIndex();
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(opened, 2);
    // Cancel resets the index although the third page was the one in view.
    EXPECT_EQ(nextPage, 0);
    Run(0, [&](pf::PropertySheet& sheet) {
        opened = sheet.GetActiveIndex();
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(opened, 0);
}

// 2050 characters are set and the first 2048 are kept. The two different letters at the end show
// that the excess is cut from the tail.
TEST_F(DefinitionSheetTest, ThePolicyDocumentTakes2048Characters) {
    process->SetModified(0, 0);
    const std::string full(2048, 'p');
    Run(2, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<BPPolicy>(sheet);
        pf::test::SetText(Control(page, BPPolicy::kText), full + "qq");
        Shot(sheet, "bp-policy.png");
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(process->GetPolicyDocument().Str(), full);
    EXPECT_EQ(process->IsModified(), 1);
}

// One click on the Input Model page. The question is compared only when an answer is given, so
// cases without one leave it empty.
struct InputCase {
    const char* name;
    int32_t completion;  // the process's switch before
    int choose;          // control clicked
    int answer;          // 0: no question expected
    const char* question;
    int32_t after;   // the switch after
    int32_t option;  // the application-wide setting after
};

// A question appears only when the click would change the model in use. Answering No leaves both
// the process and the application-wide setting alone.
TEST_F(DefinitionSheetTest, SwitchingTheInputModelIsAskedFirst) {
    const char* toCompletion =
        "Changing the input mode setting will set Completion values from the values in Minimum "
        "Performance and Negotiation. The map will be recalculated with the current setting and "
        "those values will be used to make the addition. Continue?";
    const char* toMinimum =
        "Changing the input mode setting will set Minimum Performance values from the values in "
        "Completion and Negotiation. The map will be recalculated with the current setting and "
        "those values will be used to make the subtraction. Continue?";
    // In the two "already" cases nothing is asked and the process keeps its value, yet the setting
    // goes from 7 to the mode in use: OK writes it even without a switch.
    const InputCase cases[] = {
        {"to completion, yes", 0, BPInput::kCompletion, pf::IDYES, toCompletion, 1, 1},
        {"to completion, no", 0, BPInput::kCompletion, pf::IDNO, toCompletion, 0, 7},
        {"to minimum, yes", 1, BPInput::kMinimumPerformance, pf::IDYES, toMinimum, 0, 0},
        {"to minimum, no", 1, BPInput::kMinimumPerformance, pf::IDNO, toMinimum, 1, 7},
        {"already completion", 1, BPInput::kCompletion, 0, "", 1, 1},
        {"already minimum", 0, BPInput::kMinimumPerformance, 0, "", 0, 0},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.name);
        process->SetInputCompletion(c.completion);
        // The map has to count as checked and free of errors here, since a map with blocking
        // errors refuses the switch even after Yes.
        process->SetNeedsCheck(0);
        process->ClearErrors();
        // Neither mode has the value 7, so finding it afterwards proves that the setting was not
        // written.
        options.InputCompletion = 7;
        pf::PromptScript script;
        if (c.answer != 0) script.Answer(c.answer);
        Run(3, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<BPInput>(sheet);
            pf::test::Click(Control(page, c.choose));
            Press(sheet, pf::psbtn::kOk);
        });
        EXPECT_EQ(process->GetInputCompletion(), c.after);
        EXPECT_EQ(options.InputCompletion, c.option);
        if (c.answer != 0) {
            ASSERT_EQ(script.Boxes().size(), 1u);
            EXPECT_EQ(script.Boxes()[0].request.text, c.question);
            EXPECT_EQ(script.Boxes()[0].request.caption, "Warning");
            EXPECT_EQ(script.Boxes()[0].request.defaultButton, 2);
        } else {
            EXPECT_TRUE(script.Boxes().empty());
        }
    }
}

// Agreeing to the switch is not enough: the page asks first, then finds the map inconsistent and
// says so in a second box.
TEST_F(DefinitionSheetTest, AMapWithBlockingErrorsKeepsItsInputModel) {
    process->SetInputCompletion(0);
    process->SetNeedsCheck(0);
    process->AddError(new LinkError(1, order, LinkError::kFatal, 1));
    options.InputCompletion = 0;
    pf::PromptScript script;
    // Answers are used in the order given: Yes for the question, then OK for the refusal.
    script.Answer(pf::IDYES).Answer(pf::IDOK);
    Run(3, [&](pf::PropertySheet& sheet) {
        pf::test::Click(Control(PageOf<BPInput>(sheet), BPInput::kCompletion));
        Shot(sheet, "bp-input.png");
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(process->GetInputCompletion(), 0);
    EXPECT_EQ(options.InputCompletion, 0);
    // Two boxes must have appeared before the second can be read; it holds the refusal.
    ASSERT_EQ(script.Boxes().size(), 2u);
    EXPECT_EQ(script.Boxes()[1].request.text,
              "The map is inconsistent.  The input type has not been changed.");
    EXPECT_EQ(script.Boxes()[1].request.caption, "Error");
}

// Clearing the check box asks only if a workflow still uses the classic protocol. Yes upgrades
// that workflow, and No leaves both the permission and the protocol as they were.
TEST_F(DefinitionSheetTest, ClassicProtocolsAreUpgradedOnlyWhenTheUserAgrees) {
    struct Case {
        const char* name;
        bool classicUsed;
        int32_t allowedBefore;
        int answer;  // 0: no question expected
        int32_t allowedAfter;
        bool classicAfter;
    };
    // In the last case the permission starts at 0 and the click grants it. Nothing is asked then,
    // and the workflow keeps its classic protocol.
    const Case cases[] = {
        {"unchecked, yes", true, 1, pf::IDYES, 0, false},
        {"unchecked, no", true, 1, pf::IDNO, 1, true},
        {"unchecked, none classic", false, 1, 0, 0, false},
        {"checked again", true, 0, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WfFSM* machine = quote->GetWorkflowMachine();
        ASSERT_NE(machine, nullptr);
        // Set for each case, because the first one upgrades this same workflow and the second
        // needs it classic again.
        machine->SetProtocol(c.classicUsed ? WfTemplate::kOldProtocol
                                           : WfTemplate::kCurrentProtocol);
        process->SetVersion1Protocols(c.allowedBefore);
        pf::PromptScript script;
        if (c.answer != 0) script.Answer(c.answer);
        Run(3, [&](pf::PropertySheet& sheet) {
            // The click toggles the box, so the permission stored before the run decides whether
            // it is granted or withdrawn.
            pf::test::Click(Control(PageOf<BPInput>(sheet), BPInput::kAllowClassic));
            Press(sheet, pf::psbtn::kOk);
        });
        EXPECT_EQ(process->GetVersion1Protocols(), c.allowedAfter);
        EXPECT_EQ(machine->GetProtocol() == WfTemplate::kOldProtocol, c.classicAfter);
        if (c.answer != 0) {
            ASSERT_EQ(script.Boxes().size(), 1u);
            EXPECT_EQ(script.Boxes()[0].request.text,
                      "Some workflows are using Classic protocol and will need to be upgraded. "
                      "Continue?");
        } else {
            EXPECT_TRUE(script.Boxes().empty());
        }
    }
}

}  // namespace
}  // namespace pagestest
