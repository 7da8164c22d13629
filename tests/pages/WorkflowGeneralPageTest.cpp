// The General page of the "Workflow Definition" sheet, driven through its
// fields: the name and short-name checks, the "Anyone" question, the
// template question, the protocol list, the participants' details, OK and
// Cancel.
#include <string>
#include <vector>

#include "MODEL/BPRole.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfLabel.h"
#include "MODEL/WfSource.h"
#include "WorkflowPagesFixture.h"
#include "fsm/FSM.h"
#include "pages/WorkflowGeneralPage.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"

namespace pagestest {
namespace {

// The empty subclass gives these tests a suite name of their own. GoogleTest builds a new fixture
// object for each TEST_F, so tests do not see each other's changes, while the cases looped over
// inside one test share one map.
class GeneralPageTest : public WorkflowPagesFixture {};

struct NameCase {
    int field;
    const char* text;
    const char* message;
};

// Each case changes one field and leaves the other as the fixture set it, so the refusal comes
// from that field. The clashes lean on the fixture: "Quote" and "Quote1" belong to the second
// workflow, "Manager" and "Mgr" to a role.
TEST_F(GeneralPageTest, RefusedNamesKeepThePageOpenWithTheirMessage) {
    const NameCase cases[] = {
        {WfGeneralDlg::kName, "", "Please enter a name."},
        {WfGeneralDlg::kName, "Quote",
         "Name already being used in another component.\nPlease use a different name."},
        {WfGeneralDlg::kName, "Manager",
         "Name already being used as a role name.\nPlease use a different name."},
        {WfGeneralDlg::kName, "Order, late",
         "Name contains illegal characters.\nPlease use a different name. "},
        {WfGeneralDlg::kShortName, "", "Please enter a short name."},
        {WfGeneralDlg::kShortName, "Quote1",
         "Short name already being used in another component.\nPlease use a different name."},
        {WfGeneralDlg::kShortName, "Mgr",
         "Short name already being used as a role name.\nPlease use a different name."},
        {WfGeneralDlg::kShortName, "1Order",
         "Short name contains illegal characters\nor does not start with a letter.\nPlease use a "
         "different name. "},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.text);
        const WorkflowSnapshot before = Snapshot();
        pf::PromptScript script;
        script.Answer(pf::IDOK);
        bool stayedOpen = false;
        OpenSheet(1, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<WfGeneralDlg>(sheet);
            ASSERT_TRUE(pf::test::SetText(Control(page, c.field), c.text));
            Press(sheet, pf::psbtn::kOk);
            // Read before Cancel is pressed, because Cancel ends the sheet as well and the result
            // would then say nothing about OK.
            stayedOpen = !sheet.HasEnded();
            Press(sheet, pf::psbtn::kCancel);
        });
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text, c.message);
        EXPECT_EQ(script.Boxes()[0].request.caption, "Error");
        EXPECT_EQ(Snapshot(), before);
    }
}

// The same names are typed twice, first ended by Cancel and then by OK. The cancelled run has to
// come first, while Order still has its old values to compare with.
TEST_F(GeneralPageTest, OkWritesTheNamesAndTheTextsAndCancelWritesNothing) {
    const WorkflowSnapshot before = Snapshot();
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfGeneralDlg>(sheet);
        pf::test::SetText(Control(page, WfGeneralDlg::kName), "Purchase");
        pf::test::SetText(Control(page, WfGeneralDlg::kShortName), "Buy");
        // The double answers with its own text, so the page holds changed notes when Cancel comes.
        // The snapshot includes the workflow's notes and would show them if they got through.
        pf::test::Click(Control(page, WfGeneralDlg::kNotes));
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(Snapshot(), before);

    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfGeneralDlg>(sheet);
        pf::test::SetText(Control(page, WfGeneralDlg::kName), "Purchase");
        pf::test::SetText(Control(page, WfGeneralDlg::kShortName), "Buy");
        pf::test::Click(Control(page, WfGeneralDlg::kConditions));
        Shot(sheet, "workflow-general.png");
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(order->GetName().Str(), "Purchase");
    EXPECT_EQ(order->GetShortName().Str(), "Buy");
    EXPECT_EQ(order->GetConditions().Str(), "Paid within 30 days");
    // The double keeps its records over both sheets: 1 comes from the Notes button in the
    // cancelled run, then 0 from the Conditions button in the accepted one.
    EXPECT_EQ(services_.selectors, (std::vector<int32_t>{1, 0}));
}

struct AnyoneCase {
    const char* typed;
    int answer;  // 0: no question expected
    const char* shown;
    const char* roles;
};

// The cases run in turn on the same workflow, and each OK leaves its customer behind. The last one
// leaves "Manager, Anyone_Desk", on which the check of the default role after the loop depends, so
// a case that ends as "Anyone" must not be put last.
TEST_F(GeneralPageTest, AnyoneWithOtherRolesAsksWhetherToKeepItAlone) {
    const AnyoneCase cases[] = {
        {"Anyone, Manager", pf::IDNO, "Manager", "Manager"},
        {"Manager, Anyone", pf::IDNO, "Manager", "Manager"},
        {"Anyone, Manager", pf::IDYES, "Anyone", "Anyone"},
        {"Manager, Clerk", 0, "Manager, Clerk", "Manager, Clerk"},
        // "Anyone" inside a longer role name is no "Anyone".
        {"Anyone_Desk, Manager", 0, "Anyone_Desk, Manager", "Anyone_Desk, Manager"},
        {"Manager, Anyone_Desk", 0, "Manager, Anyone_Desk", "Manager, Anyone_Desk"},
    };
    RoleTable* roles = process->GetRoleTable();
    roles->AddRole(std::string("Anyone_Desk"), roles->NextId(), std::string("Desk"), std::string());
    for (const AnyoneCase& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + std::to_string(c.answer));
        pf::PromptScript script;
        if (c.answer != 0) script.Answer(c.answer);
        std::string shown;
        OpenSheet(1, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<WfGeneralDlg>(sheet);
            pf::test::SetText(Control(page, WfGeneralDlg::kCustomer), c.typed);
            // The focus moves to another field before the text is read, so the question has been
            // answered by then: "Anyone, Manager" with No already reads "Manager" here, before OK.
            pf::test::SetFocus(Control(page, WfGeneralDlg::kName));
            shown = page.GetDlgItemText(WfGeneralDlg::kCustomer);
            Press(sheet, pf::psbtn::kOk);
        });
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(order->GetCustomer().GetAllowedRoles().JoinNames(), c.roles);
        // One box over the whole run also shows that OK does not ask again about a field already
        // settled.
        ASSERT_EQ(script.Boxes().size(), c.answer != 0 ? 1u : 0u);
        if (c.answer != 0) {
            EXPECT_EQ(script.Boxes()[0].request.text,
                      "The role Anyone overrides all other roles.\nDo you want to keep it as the "
                      "only role?");
            EXPECT_EQ(script.Boxes()[0].request.caption, "Warning");
        }
    }
    // A mode-1 participant whose list starts with "Anyone" has no default
    // role; one that starts with a role has that one.
    EXPECT_EQ(order->GetCustomer().GetInitRole()->GetName(), "Manager");
}

// No has to run first: it leaves the workflow on its old template, so the second sheet opens on
// "None" again. After Yes the list would open on "Quick Request" and the first check inside the
// sheet would fail.
TEST_F(GeneralPageTest, TheTemplateQuestionDecidesWhetherTheTemplateChanges) {
    for (int answer : {pf::IDNO, pf::IDYES}) {
        SCOPED_TRACE(answer);
        pf::PromptScript script;
        script.Answer(answer);
        std::string shown;
        OpenSheet(1, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<WfGeneralDlg>(sheet);
            auto& list = dynamic_cast<pf::ComboBox&>(Control(page, WfGeneralDlg::kTemplate));
            EXPECT_EQ(list.GetLBText(list.GetCurSel()), "None");
            ASSERT_TRUE(pf::test::ChooseEntry(list, "Quick Request"));
            shown = list.GetLBText(list.GetCurSel());
            Press(sheet, pf::psbtn::kOk);
        });
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text,
                  "Changing the base template may change previous local workflow protocol "
                  "settings. Continue?");
        // After No the list shows the page's template again.
        EXPECT_EQ(shown, answer == pf::IDYES ? "Quick Request" : "None");
        // "None" in the list does not mean a null pointer in the workflow: it stands for the
        // model's request template, which the fixture gave Order as its base.
        EXPECT_EQ(order->GetTemplate().GetBaseTemplate(),
                  answer == pf::IDYES ? quickRequest : &model->GetRequestTemplate());
    }
}

// A link at the loop that records the port and the re-attachments.
class PortLink : public looptest::RecordingLink {
public:
    using RecordingLink::RecordingLink;
    // The port is noted before the call goes on to RecordingLink, whose own records are still
    // needed: the test also reads `reattached` and `reroutes`.
    void ReattachEnd(MapPort* port, bool originEnd) override {
        ports.push_back(port);
        RecordingLink::ReattachEnd(port, originEnd);
    }
    void UpdateLabels(MapPort* port, int32_t text, int32_t position, int32_t fit,
                      int32_t invalidate) override {
        ports.push_back(port);
        RecordingLink::UpdateLabels(port, text, position, fit, invalidate);
    }
    std::vector<MapPort*> ports;
};

// The same change is made to a phased and to a non-phased template. Both must re-route the link
// once, but only the phased one re-attaches an end, so `reattached` holds 1 entry and then 0.
TEST_F(GeneralPageTest, ANewTemplateReRoutesTheLinksInTheViewsPortAtThePhasesWhenPhased) {
    struct Case {
        const char* name;
        int32_t style;  // of the chosen template
        size_t reattached;
    };
    for (const Case& c : {Case{"phased", WfWorkflow::kPhased, 1}, Case{"iconic", 1, 0}}) {
        SCOPED_TRACE(c.name);
        // The first pass leaves Quick Request as the base. Without this reset the second pass
        // would choose the template already set, and there would be no change to test.
        order->GetTemplate().SetBaseTemplate(&model->GetRequestTemplate());
        quickRequest->SetStyle(c.style);
        WfLabel outModel("", WfComponent::kLoopLabel);
        PortLink out(&view, &outModel);
        view.from = {&out};
        pf::PromptScript script;
        script.Answer(pf::IDYES);
        OpenSheet(1, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<WfGeneralDlg>(sheet);
            auto& list = dynamic_cast<pf::ComboBox&>(Control(page, WfGeneralDlg::kTemplate));
            ASSERT_TRUE(pf::test::ChooseEntry(list, "Quick Request"));
            Press(sheet, pf::psbtn::kOk);
        });
        // The link is a local of this pass, so the view must forget its address before the link is
        // destroyed. This also has to come before the ASSERT below, which can leave the test
        // early.
        view.from.clear();
        EXPECT_EQ(order->GetTemplate().GetBaseTemplate(), quickRequest);
        EXPECT_EQ(out.reattached.size(), c.reattached);
        EXPECT_EQ(out.reroutes, 1);
        // An empty list would let the loop below pass without checking a port. In the iconic case
        // no end is re-attached, so the ports have to come from UpdateLabels.
        ASSERT_FALSE(out.ports.empty());
        for (MapPort* port : out.ports) EXPECT_EQ(port, &view.port);
    }
}

// Going to offer and back does not restore the earlier choice. Quick Request is a request
// template, so it leaves the list under offer; it returns with request, but "None" stays selected
// and OK writes the model's request template.
TEST_F(GeneralPageTest, OfferAndBackResetTheTemplateAndRefillTheList) {
    order->GetTemplate().SetBaseTemplate(quickRequest);
    std::vector<std::string> lists;
    WfTemplate* afterOffer = nullptr;
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfGeneralDlg>(sheet);
        auto& list = dynamic_cast<pf::ComboBox&>(Control(page, WfGeneralDlg::kTemplate));
        // Writes the list as one string, each entry followed by a semicolon and the selected one
        // in brackets, as in "None;Quick Request;[None]". With nothing selected the index is
        // negative and the brackets stay empty.
        const auto texts = [&] {
            std::string all;
            for (int i = 0; i < list.GetCount(); ++i) all += list.GetLBText(i) + ";";
            return all + "[" + (list.GetCurSel() >= 0 ? list.GetLBText(list.GetCurSel()) : "") +
                   "]";
        };
        lists.push_back(texts());
        pf::test::Click(Control(page, WfGeneralDlg::kOffer));
        lists.push_back(texts());
        afterOffer = page.GetTemplate();
        EXPECT_EQ(page.GetStateMachine()->GetType(), 2);
        pf::test::Click(Control(page, WfGeneralDlg::kRequest));
        lists.push_back(texts());
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(lists, (std::vector<std::string>{"None;Quick Request;[Quick Request]", "None;[None]",
                                               "None;Quick Request;[None]"}));
    EXPECT_EQ(afterOffer, &model->GetOfferTemplate());
    EXPECT_EQ(order->GetTemplate().GetBaseTemplate(), &model->GetRequestTemplate());
}

// The list counts as shown only when it is both visible and enabled. Its label changes too: the
// ampersand marks the "l" as access key, and without the list the label carries no key.
TEST_F(GeneralPageTest, TheProtocolListShowsOnlyWithTheOlderProtocolsAllowed) {
    for (int32_t allowed : {0, 1}) {
        SCOPED_TRACE(allowed);
        process->SetVersion1Protocols(allowed);
        bool listShown = true;
        std::string label;
        OpenSheet(1, [&](pf::PropertySheet& sheet) {
            auto& page = PageOf<WfGeneralDlg>(sheet);
            pf::Window& list = Control(page, WfGeneralDlg::kProtocol);
            listShown = list.IsWindowVisible() && list.IsWindowEnabled();
            label = page.GetDlgItemText(WfGeneralDlg::kProtocolLabel);
            if (allowed == 0) Shot(sheet, "workflow-general-no-protocols.png");
            Press(sheet, pf::psbtn::kCancel);
        });
        EXPECT_EQ(listShown, allowed != 0);
        EXPECT_EQ(label, allowed != 0 ? "Protoco&l:" : "Protocol:");
    }
}

TEST_F(GeneralPageTest, TheDetailsOfAParticipantFromOtherSourcesShowWhileItHasTheFocus) {
    Participant& performer = order->GetPerformer();
    performer.GetAllowedRoles().SetFromText("Clerk");
    performer.SetMode(Participant::kFromSources);
    // The source is handed to the performer and not deleted here. It names the customer of Quote
    // by part and component id, and is bound to the process that holds Quote.
    auto* source = new WfSource();
    source->SetKind(1), source->SetPart(Participant::kCustomer),
        source->SetComponentId(quote->GetId());
    source->BindToProcess(process.get());
    performer.AddSource(source);
    performer.SetAvailableOn(quote->GetId());
    performer.SetNotes("Only in the morning");
    std::string details, title;
    bool shown = false, hiddenAfter = false;
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfGeneralDlg>(sheet);
        pf::test::SetFocus(Control(page, WfGeneralDlg::kPerformer));
        details = page.GetDlgItemText(WfGeneralDlg::kDetails);
        title = page.GetDlgItemText(WfGeneralDlg::kDetailsTitle);
        shown = Control(page, WfGeneralDlg::kDetailsLabel).IsWindowVisible();
        Shot(sheet, "workflow-general-details.png");
        pf::test::SetFocus(Control(page, WfGeneralDlg::kName));
        hiddenAfter = !Control(page, WfGeneralDlg::kDetailsLabel).IsWindowVisible();
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(hiddenAfter);
    EXPECT_EQ(title, "Performer");
    // The source is written with the short name of its workflow, "Quote1.Customer", while the
    // availability uses the full name, "Quote". CR LF parts the lines, with none after the last.
    EXPECT_EQ(details,
              "Role Access: Clerk\r\nInitialize From: Quote1.Customer\r\nAvailable on object "
              "Quote\r\nComments: Only in the morning");
}

// The double notes the offer flag and returns false, so the two clicks leave 0 for request and
// then 1 for offer. The switch was made on the page only, and after Cancel the workflow is still a
// request.
TEST_F(GeneralPageTest, TheWizardWorksOnThePageMachineWithTheTypeShown) {
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfGeneralDlg>(sheet);
        pf::test::Click(Control(page, WfGeneralDlg::kWizard));
        pf::test::Click(Control(page, WfGeneralDlg::kOffer));
        pf::test::Click(Control(page, WfGeneralDlg::kWizard));
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(services_.wizardOffers, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(order->GetProtocolType(), WfTemplate::kRequest);
}

TEST_F(GeneralPageTest, WithoutServicesTheirButtonsStayDisabled) {
    WorkflowSheets bare(nullptr, nullptr);
    view.sheets = &bare;
    std::vector<bool> enabled;
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfGeneralDlg>(sheet);
        for (int id : {WfGeneralDlg::kWizard, WfGeneralDlg::kConditions, WfGeneralDlg::kNotes,
                       WfGeneralDlg::kCustomerButton})
            enabled.push_back(Control(page, id).IsWindowEnabled());
        Press(sheet, pf::psbtn::kCancel);
    });
    // `bare` ends with this test body, while TearDown still uses the view, so the view gets the
    // fixture's sheets back first.
    view.sheets = sheets.get();
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false}));
}

// Only the name is edited, yet OK writes the performer as well, with a new source object. So the
// test checks each part the copying has to carry: mode, roles, source, availability and notes.
TEST_F(GeneralPageTest, OkGivesBackAParticipantFromOtherSourcesWhole) {
    Participant& performer = order->GetPerformer();
    performer.GetAllowedRoles().SetFromText("Clerk");
    performer.SetMode(Participant::kFromSources);
    auto* source = new WfSource();
    source->SetKind(1), source->SetPart(Participant::kObservers),
        source->SetComponentId(quote->GetId());
    source->BindToProcess(process.get());
    performer.AddSource(source);
    performer.SetAvailableOn(quote->GetId());
    performer.SetNotes("Only in the morning");
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        pf::test::SetText(Control(PageOf<WfGeneralDlg>(sheet), WfGeneralDlg::kName), "Purchase");
        Press(sheet, pf::psbtn::kOk);
    });
    EXPECT_EQ(order->GetName().Str(), "Purchase");
    EXPECT_EQ(performer.GetMode(), Participant::kFromSources);
    EXPECT_EQ(performer.GetAllowedRoles().JoinNames(), "Clerk");
    ASSERT_EQ(performer.GetSourceCount(), 1);
    // The old pointer serves as an address to compare and must not be read through, since its
    // object need not outlive OK.
    EXPECT_NE(performer.GetSourceAt(0), source);  // a copy came back
    EXPECT_EQ(performer.GetSourceAt(0)->GetText(0).Str(), "Quote1.Observers");
    EXPECT_EQ(performer.GetAvailableOn(), quote->GetId());
    EXPECT_EQ(performer.GetNotes().Str(), "Only in the morning");
}

// A non-empty `newRoles` makes the double act like a sheet closed with OK: it writes Manager into
// the participant it is given. The field shows that at once, but Cancel leaves the workflow's own
// observers alone.
TEST_F(GeneralPageTest, TheParticipantSheetWritesIntoThePageCopyOnly) {
    services_.newRoles = "Manager";
    const WorkflowSnapshot before = Snapshot();
    std::string shown;
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        auto& page = PageOf<WfGeneralDlg>(sheet);
        pf::test::Click(Control(page, WfGeneralDlg::kObserversButton));
        shown = page.GetDlgItemText(WfGeneralDlg::kObservers);
        Press(sheet, pf::psbtn::kCancel);
    });
    EXPECT_EQ(shown, "Manager");
    EXPECT_EQ(services_.titles, (std::vector<std::string>{"Observers|Order|1"}));
    EXPECT_EQ(Snapshot(), before);
}

// Three acts get scripts whose procedures all start with the old short name: a Sub without
// parameters, a Function, and a Sub with a parameter. Only the first is renamed.
TEST_F(GeneralPageTest, ANewShortNameRenamesThePlainMomentProceduresOnly) {
    FSM* machine = order->GetMachine();
    ASSERT_NE(machine, nullptr);
    uint16_t count = 0;
    CodeList acts = machine->GetActs(count);
    ASSERT_GE(count, 3);
    VString moments[3];
    for (int i = 0; i < 3; ++i) ASSERT_NE(order->GetCodeShortText(0, acts[i], moments[i]), 0);
    order->SetProcScript(0, acts[0], "' kept in front\r\nSub Order1_Old()\r\nx = 1\r\nEnd Sub\r\n");
    order->SetProcScript(0, acts[1], "Function Order1_F() As Integer\r\nEnd Function\r\n");
    order->SetProcScript(0, acts[2], "Sub Order1_P(n As Integer)\r\nEnd Sub\r\n");
    OpenSheet(1, [&](pf::PropertySheet& sheet) {
        pf::test::SetText(Control(PageOf<WfGeneralDlg>(sheet), WfGeneralDlg::kShortName), "Buy");
        Press(sheet, pf::psbtn::kOk);
    });
    ScriptList* list = order->GetProcList(0);
    ASSERT_NE(list, nullptr);
    // The whole procedure name is rebuilt, not just its front: Order1_Old becomes "Buy_" plus the
    // short text of the act, so "Old" is gone. The comment line above it and the body stay.
    EXPECT_EQ(list->GetScript(acts[0])->Str(),
              "' kept in front\r\nSub Buy_" + moments[0].Str() + "()\r\nx = 1\r\nEnd Sub\r\n");
    EXPECT_EQ(list->GetScript(acts[1])->Str(),
              "Function Order1_F() As Integer\r\nEnd Function\r\n");
    EXPECT_EQ(list->GetScript(acts[2])->Str(), "Sub Order1_P(n As Integer)\r\nEnd Sub\r\n");
}

}  // namespace
}  // namespace pagestest
