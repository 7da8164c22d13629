// The form field attribute wizard, driven through its pages as a user does:
// the start page's choice, the base and participant pages' edits, the
// summary, and what Finish, Back and Cancel leave in the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormsViewFixture.h"
#include "MODEL/TemplateObject.h"
#include "dataforms/FormFieldWizard.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/ListBox.h"
#include "platform/TabCtrl.h"
#include "platform/TreeView.h"

namespace {

using formstest::Fixture;
using K = FormsTreeNode;
namespace wz = formswizard;

// The dialog's line texts, its hidden tree's texts (in tree order), a
// button click that must be possible.
std::vector<std::string> Lines(FormFieldAttrDlg& d) {
    // Each text carries the letter of the value in force before the field name, as in "E Customer"
    // or "R Amount", so comparing the whole vector checks order, values and which fields are shown
    // in one go.
    std::vector<std::string> lines;
    for (int i = 0; i < d.List()->GetCount(); ++i) lines.push_back(d.List()->GetText(i));
    return lines;
}
// Gives the first line whose whole text matches, or -1. The letter is part of the text, so a field
// has to be looked up by the value it shows at that moment: "R Amount" is no longer found once
// Must Fill has made it "M Amount".
int LineOf(FormFieldAttrDlg& d, const std::string& text) {
    for (int i = 0; i < d.List()->GetCount(); ++i)
        if (d.List()->GetText(i) == text) return i;
    return -1;
}
// Asks the dialog whether the field is defined at the place being edited, rather than looking at
// the drawn font. The item data of a line is taken as a pointer to its BDFieldAttrib and
// dereferenced, so the line must exist.
bool LineBold(FormFieldAttrDlg& d, int line) {
    return d.DefinesHere(*reinterpret_cast<BDFieldAttrib*>(d.List()->GetItemData(line)));
}
// Parents come before their children and the depth is lost, so a summary with a participant and
// one moment reads as a flat row such as "Billing", "Performer", "Performance". An empty tree
// gives an empty vector.
std::vector<std::string> TreeTexts(pf::TreeView& tree) {
    std::vector<std::string> texts;
    for (pf::TreeItem item = GetTreeRoot(tree); item != 0; item = GetTreeNextPreorder(tree, item))
        texts.push_back(tree.GetItemText(item));
    return texts;
}
// Uses EXPECT because the ASSERT macros of gtest leave the function without a value, which a
// function returning a reference cannot do. The id in the message tells which control was absent.
pf::Window& Control(pf::Dialog& d, int id) {
    pf::Window* w = pf::test::FindControl(d, id);
    EXPECT_NE(w, nullptr) << "no control " << id;
    return *w;
}
// A control that is not on the page counts as disabled, so a false result means "cannot be used"
// and not necessarily "is there and grayed".
bool Enabled(pf::Dialog& d, int id) {
    pf::Window* w = pf::test::FindControl(d, id);
    return w != nullptr && w->IsWindowEnabled();
}
// Checks that the button can be pressed before clicking it, so a Press is also a test that the
// page has the button enabled. A failed ASSERT leaves only this helper; the calling hook carries
// on with its next statement.
void Press(pf::Dialog& d, int id) {
    auto* button = dynamic_cast<pf::Button*>(pf::test::FindControl(d, id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsWindowEnabled()) << id;
    pf::test::Click(*button);
}
// The position in this array is compared with the wizard's choice constants, so the order Initial,
// Base, Workflow must stay in step with them. With no button checked the result is -1, which
// matches none of the expected choices.
int CheckedChoice(pf::Dialog& d) {
    const int ids[3] = {FormFieldWizardStartDlg::kInitialRadio, FormFieldWizardStartDlg::kBaseRadio,
                        FormFieldWizardStartDlg::kWorkflowRadio};
    for (int c = 0; c < 3; ++c)
        if (d.IsDlgButtonChecked(ids[c]) != 0) return c;
    return -1;
}
std::vector<std::string> MomentTexts(FormFieldWizardParticipantDlg& d) {
    std::vector<std::string> texts;
    for (int i = 0; i < d.Moments()->GetCount(); ++i) texts.push_back(d.Moments()->GetLBText(i));
    return texts;
}
// Only a whole entry matches, so a moment must be given by its full text as the combo box lists
// it.
int MomentLine(FormFieldWizardParticipantDlg& d, const std::string& text) {
    return d.Moments()->FindStringExact(-1, text);
}
// Passes the entry's item data back to the page, which decides whether that moment has anything
// defined for the current participant. The text must be one of the entries, as the line found is
// used unchecked.
bool MomentBold(FormFieldWizardParticipantDlg& d, const std::string& text) {
    return d.MomentDefined(d.Moments()->GetItemData(MomentLine(d, text)));
}
// Compares the data items by address, not by name, and takes the first match. Null means that the
// table has no spec for the item, which is a different case from a spec that exists but defines
// nothing; the tests below tell the two apart where it matters.
const BDFieldAttrib* SpecOf(FieldAttrTable& table, const BoundData* item) {
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table.GetSpec(i)->GetDataItem() == item) return table.GetSpec(i);
    return nullptr;
}

// The customer's act groups of the request protocol and its states.
const std::vector<std::string> kCustomerGroups = {"Initiate", "Request", "Declare Satisfaction",
                                                  "Agree to Counteroffer", "Decline Counteroffer"};
// The order counts: the participant page's list is compared entry by entry with "Base", the act
// groups and then these states.
const std::vector<std::string> kStates = {"Preparation",     "Negotiation",      "Performance",
                                          "Acceptance",      "Closed Satisfied", "Countered",
                                          "Closed Canceled", "Closed Declined",  "Closed Revoked"};

}  // namespace

// ---------------------------------------------------------------- start page

TEST(FormsWizard, StartPageChoosesByThePlaceShown) {
    // The preselected choice depends on the node selected and on whether the Base table has
    // fields. At the root a filled Base table leads to the workflow choice and an empty one to the
    // Base choice, since the Base has to be specified first. Each row gets its own Fixture, so
    // emptying the table in one row does not reach the next.
    struct Row {
        const char* name;
        int32_t kind;
        bool orders;  // the place is one of Orders
        int32_t participant;
        bool emptyBase;
        int expectedChoice;
        const char* expectedWorkflow;  // the selected line; "" none
        bool listEnabled;
    };
    const Row rows[] = {
        {"the Initial form", K::kInitial, false, 0, false, wz::kInitialChoice, "Orders", false},
        {"a participant of Orders", K::kParticipant, true, 2, false, wz::kWorkflowChoice, "Orders",
         true},
        {"the root with a Base table", K::kRoot, false, 0, false, wz::kWorkflowChoice, "Orders",
         true},
        {"the root without a Base table", K::kRoot, false, 0, true, wz::kBaseChoice, "Orders",
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        // Has to come before the wizard command, because the choice checked in the hook follows
        // from the state of this table when the start page opens.
        if (row.emptyBase) f.process.GetBaseForm().RemoveAll();
        f.Command(FormsView::kCmdViewAll);
        f.Select(row.kind, row.orders ? f.orders : nullptr, row.participant);
        bool shown = false;
        // The command below does not return until the dialog has ended, so whatever is to happen
        // in the dialog must be queued beforehand. The flag shows that the hook really ran;
        // without it a wizard that opened no page would pass with none of these checks made.
        pf::test::OnNextModal([&](pf::Dialog& d) {
            shown = true;
            EXPECT_EQ(d.GetTemplateId(), FormFieldWizardStartDlg::kTemplate);
            EXPECT_EQ(CheckedChoice(d), row.expectedChoice);
            auto* list = dynamic_cast<pf::ListBox*>(&Control(d, FormFieldWizardStartDlg::kList));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->GetCount(), 2);
            // A workflow is selected even where the list is disabled, so that switching to the
            // workflow choice finds a line ready.
            EXPECT_EQ(list->GetText(list->GetCurSel()), row.expectedWorkflow);
            EXPECT_EQ(list->IsWindowEnabled(), row.listEnabled);
            EXPECT_EQ(Enabled(d, FormFieldWizardStartDlg::kListLabel), row.listEnabled);
            EXPECT_FALSE(Enabled(d, wz::kBackButton));
            EXPECT_FALSE(Enabled(d, wz::kFinishButton));
            EXPECT_TRUE(Enabled(d, wz::kNextButton));
            // Cancel ends the wizard at its first page, so one hook per row is enough.
            Press(d, pf::dlgid::kCancel);
        });
        f.Command(FormsView::kCmdWizard);
        EXPECT_TRUE(shown);
        EXPECT_TRUE(pf::test::Unexpected().empty());
        // Starts the next row with an empty record, so a failure is reported under the row that
        // caused it.
        pf::test::ClearUnexpected();
    }
}

// Runs the start page alone, without the view. The null workflow stands for a place that belongs
// to none.
TEST(FormsWizard, AProcessWithoutWorkflowsIsNotOfferedTheWorkflowChoice) {
    pf::Window frame;
    frame.CreateTopLevel("Fields", pf::Rect{0, 0, 300, 200}, pf::ws::kVisible);
    WfBusProcess process;
    BoundData* item = formstest::AddItem(process.GetDataItems(), process, "Customer");
    // The Base table gets a field so that the usual rule would pick the workflow choice. Falling
    // back to the Base choice is then due to the absence of workflows and not to an empty table.
    formstest::AddSpec(process.GetBaseForm(), item, nullptr, 0, BDFieldAttrib::kEditable);
    FormFieldWizardStartDlg start(&frame, &process, nullptr, false);
    bool shown = false;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        shown = true;
        // A Base table would choose a workflow's table; there is none.
        EXPECT_EQ(CheckedChoice(d), wz::kBaseChoice);
        EXPECT_FALSE(Enabled(d, FormFieldWizardStartDlg::kWorkflowRadio));
        EXPECT_FALSE(Enabled(d, FormFieldWizardStartDlg::kList));
        EXPECT_TRUE(Enabled(d, wz::kNextButton));
        Press(d, wz::kNextButton);
    });
    // DoModal returns the wizard code of the button that ended the page. The choice and the
    // workflow are read from the dialog object afterwards, so it has to outlive its window.
    EXPECT_EQ(start.DoModal(), wz::kNext);
    EXPECT_TRUE(shown);
    EXPECT_EQ(start.GetChoice(), wz::kBaseChoice);
    EXPECT_EQ(start.GetWorkflow(), nullptr);
    process.GetBaseForm().RemoveAll();
    frame.DestroyWindow();
}

// Goes through two pages with the second hook queued from inside the first. That is early enough,
// because the base page opens only after the start page has ended and its hook has returned.
TEST(FormsWizard, DoubleClickOnAWorkflowIsNextAndCancelChangesNothing) {
    Fixture f;
    f.Select(K::kBase);
    // What the wizard's start does before any page (the Base place's names
    // are stored and its fields reach the other tables).
    f.view.SaveNodeNames(f.view.GetCurrentNode());
    // Counted after the names are stored, since that step may already add fields to the workflow's
    // table. Counted earlier, the comparison at the end could blame the wizard for them.
    const int32_t ordersCount = f.orders->GetFieldSpecs().GetCount();
    bool based = false;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto* list = dynamic_cast<pf::ListBox*>(&Control(d, FormFieldWizardStartDlg::kList));
        ASSERT_NE(list, nullptr);
        // Entry 1 is Billing. The double click both selects it and moves on, so no Next is pressed
        // here.
        pf::test::DoubleClickEntry(*list, 1);
        pf::test::OnNextModal([&](pf::Dialog& base) {
            based = true;
            auto& page = dynamic_cast<FormFieldWizardBaseDlg&>(base);
            EXPECT_EQ(page.GetChoice(), wz::kWorkflowChoice);
            EXPECT_EQ(page.GetDlgItemText(FormFieldWizardBaseDlg::kWorkflowName), "Billing");
            EXPECT_EQ(page.GetWindowText(), "Workflow Base Form Field Attribute Specification");
            // Billing defines nothing: the Base fields, inherited.
            EXPECT_EQ(Lines(page), (std::vector<std::string>{"E Customer", "R Amount"}));
            // Not bold, because Billing has no value of its own here and shows the one from the
            // Base table. Pressing Editable below gives Amount its own value, and that line turns
            // bold.
            EXPECT_FALSE(LineBold(page, 0));
            pf::test::ChooseEntry(*page.List(), 1);
            Press(page, FormFieldAttrDlg::kEditable);
            EXPECT_EQ(page.List()->GetText(1), "E Amount");
            EXPECT_TRUE(LineBold(page, 1));
            // The edit was made in the wizard's own table and is dropped here, which is why
            // Billing's table is still expected to be empty after the command.
            Press(page, pf::dlgid::kCancel);
        });
    });
    f.Command(FormsView::kCmdWizard);
    EXPECT_TRUE(based);
    EXPECT_TRUE(f.billing->GetFieldSpecs().IsEmpty());
    EXPECT_EQ(f.orders->GetFieldSpecs().GetCount(), ordersCount);
    EXPECT_EQ(f.process.GetBaseForm().GetCount(), 2);
    EXPECT_EQ(f.view.GetCurrentNode()->kind, K::kBase) << "the tree stays as it was";
    EXPECT_TRUE(pf::test::Unexpected().empty());
}

// ---------------------------------------------------------------- base page

TEST(FormsWizard, FinishOnTheBusinessProcessBaseReplacesItAndPropagates) {
    Fixture f;
    // Clears the flag after the Fixture has built the process, so that finding it set at the end
    // shows that Finish set it.
    f.process.SetModified(0, 0);
    f.Select(K::kRoot);
    // This item has no spec in any table, so the page offers it in the tree of hidden fields and
    // not in the list.
    BoundData* extra = formstest::AddItem(f.process.GetDataItems(), f.process, "Extra");
    pf::test::OnNextModal([&](pf::Dialog& d) {
        // The root with a filled Base table preselects the workflow choice, so the Base has to be
        // chosen by hand. That also disables the workflow list.
        pf::test::Click(Control(d, FormFieldWizardStartDlg::kBaseRadio));
        EXPECT_FALSE(Enabled(d, FormFieldWizardStartDlg::kList));
        pf::test::OnNextModal([&](pf::Dialog& base) {
            auto& page = dynamic_cast<FormFieldWizardBaseDlg&>(base);
            EXPECT_EQ(page.GetWindowText(), "Default Form Field Specification");
            EXPECT_EQ(page.GetDlgItemText(FormFieldWizardBaseDlg::kText2),
                      "Select 'Finish\" when done.");
            EXPECT_EQ(page.GetDlgItemText(FormFieldWizardBaseDlg::kText3), "");
            // The Base table has no participants or summary to go on to, so this path ends here
            // with Finish. The page for a workflow has Next enabled instead.
            EXPECT_FALSE(Enabled(page, wz::kNextButton));
            EXPECT_FALSE(Control(page, FormFieldWizardBaseDlg::kWorkflowName).IsWindowVisible());
            ASSERT_TRUE(pf::test::SaveImage(page, "forms_wizard_base_default.png"));
            pf::test::ChooseEntry(*page.List(), 0);
            // The other tables inherit from this one, and it has nothing above it to inherit from
            // itself.
            EXPECT_FALSE(Enabled(page, FormFieldAttrDlg::kInherited));
            // Show "Extra" (the process group's only hidden field).
            pf::TreeItem item = GetTreeRoot(*page.Tree());
            // Walks the tree until the text matches or the items run out. The item is then 0 and
            // the assertion below stops the hook before anything is clicked.
            while (item != 0 && page.Tree()->GetItemText(item) != "Extra")
                item = GetTreeNextPreorder(*page.Tree(), item);
            ASSERT_NE(item, 0u);
            pf::test::ClickItem(*page.Tree(), item);
            Press(page, FormFieldAttrDlg::kShow);
            // A field that is shown joins the end of the list and starts as Editable.
            EXPECT_EQ(Lines(page).back(), "E Extra");
            Press(page, wz::kFinishButton);
        });
        Press(d, wz::kNextButton);
    });
    f.Command(FormsView::kCmdWizard);
    // The two fields of the Fixture's Base form and the one just shown.
    EXPECT_EQ(f.process.GetBaseForm().GetCount(), 3);
    ASSERT_NE(SpecOf(f.process.GetBaseForm(), extra), nullptr);
    // Every other table gains the new field, inheriting its default.
    for (FieldAttrTable* table :
         {&f.orders->GetFieldSpecs(), &f.billing->GetFieldSpecs(), &f.process.GetInitialForm()}) {
        const BDFieldAttrib* spec = SpecOf(*table, extra);
        ASSERT_NE(spec, nullptr);
        // Cell 0 holds a table's default value. The spec is there but its cell is not defined, so
        // the field takes its value from the Base table and later changes there still reach it.
        EXPECT_EQ(fieldcell::Defined(spec->GetCell(0)), 0);
    }
    EXPECT_NE(f.process.IsModified(), 0);
    // The wizard began at the root, so the view has moved to the node of the table that was
    // written.
    EXPECT_EQ(f.view.GetCurrentNode()->kind, K::kBase);
    EXPECT_FALSE(f.Enabled(FormsView::kCmdUndo)) << "the wizard leaves nothing to undo";
}

// Selecting the Initial node makes the start page preselect the right choice, so the hook only
// checks it and presses Next.
TEST(FormsWizard, InitialFormFromItsNodeWritesTheInitialTable) {
    Fixture f;
    f.Command(FormsView::kCmdViewAll);
    f.Select(K::kInitial);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        EXPECT_EQ(CheckedChoice(d), wz::kInitialChoice);
        pf::test::OnNextModal([&](pf::Dialog& base) {
            auto& page = dynamic_cast<FormFieldWizardBaseDlg&>(base);
            EXPECT_EQ(page.GetWindowText(), "Initial Form Field Specification");
            // With a start position of 0, rfind can match only at the beginning, so this is a test
            // for a prefix. The rest of the text is left open.
            EXPECT_EQ(
                page.GetDlgItemText(FormFieldWizardBaseDlg::kText1)
                    .rfind("Select the Form Field Attributes for the Business Process Initial", 0),
                0u);
            EXPECT_FALSE(Enabled(page, wz::kNextButton));
            pf::test::ChooseEntry(*page.List(), 0);
            Press(page, FormFieldAttrDlg::kMustFill);
            Press(page, wz::kFinishButton);
        });
        Press(d, wz::kNextButton);
    });
    f.Command(FormsView::kCmdWizard);
    const BDFieldAttrib* spec = SpecOf(f.process.GetInitialForm(), f.customer);
    ASSERT_NE(spec, nullptr);
    // The cell must be marked as defined as well as hold the value; without the mark the field
    // would count as inherited.
    EXPECT_EQ(fieldcell::Defined(spec->GetCell(0)), 1);
    EXPECT_EQ(fieldcell::Value(spec->GetCell(0)), BDFieldAttrib::kMustFill);
    // Amount keeps inheriting.
    const BDFieldAttrib* amount = SpecOf(f.process.GetInitialForm(), f.amount);
    // A field inherits both when the table has no spec for it and when the spec leaves its cell
    // undefined, so either outcome is accepted.
    EXPECT_TRUE(amount == nullptr || fieldcell::Defined(amount->GetCell(0)) == 0);
    EXPECT_EQ(f.view.GetCurrentNode()->kind, K::kInitial);
}

// ---------------------------------------------------------------- a whole run

namespace {

// Returns the value of one moment's entry, or -1 if that entry is not defined or there is no spec.
// Asking GetCodeDefined first matters, because Resolve could otherwise give a value that comes
// from a more general place. The last two arguments are needed for the call and their results are
// not used.
int32_t EntryValue(const BDFieldAttrib* spec, uint8_t code, int32_t act, int32_t participant) {
    if (spec == nullptr || spec->GetCodeDefined(code, act, participant) == 0) return -1;
    int32_t inherited = 0, undefined = 0;
    return spec->Resolve(code, act, participant, inherited, undefined);
}
// The same rule for the cells that apply outside any moment: cell 0 is the workflow's default, 1
// the Customer, 2 the Performer and 3 the Observers. An undefined cell gives -1, so an inherited
// value is not mistaken for one that was written.
int32_t CellValue(const BDFieldAttrib* spec, int32_t participant) {
    if (spec == nullptr || fieldcell::Defined(spec->GetCell(participant)) == 0) return -1;
    return fieldcell::Value(spec->GetCell(participant));
}
void ChooseMoment(FormFieldWizardParticipantDlg& d, const std::string& text) {
    ASSERT_TRUE(pf::test::ChooseEntry(*d.Moments(), text)) << text;
}
void ChooseLine(FormFieldAttrDlg& d, const std::string& text) {
    // The text must carry the letter shown at present. If no line matches, the assertion stops
    // before -1 is used as a selection.
    const int line = LineOf(d, text);
    ASSERT_GE(line, 0) << text;
    pf::test::ChooseEntry(*d.List(), line);
}

// A moment is named by its code together with an act flag: the tests ask for Request with act 1,
// as an act group, and for Performance with act 0, as a state.
constexpr uint8_t kRequest = 131;
constexpr uint8_t kPerformance = 35;

}  // namespace

// Queues six hooks at once, one for each page in the order in which the wizard opens them. Each
// hook ends its page with the button that leads to the next. The names collected in pages are
// compared at the end, so a page left out or opened in another order is noticed.
TEST(FormsWizard, AScriptedRunWritesTheWorkflowTable) {
    Fixture f;
    f.Select(K::kRoot);
    std::vector<std::string> pages;
    // Kept only to compare addresses when the page is opened a second time.
    FormFieldWizardParticipantDlg* participantPage = nullptr;
    // The start page: Billing's table.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pages.push_back("start");
        auto* list = dynamic_cast<pf::ListBox*>(&Control(d, FormFieldWizardStartDlg::kList));
        ASSERT_NE(list, nullptr);
        pf::test::ChooseEntry(*list, 1);
        ASSERT_TRUE(pf::test::SaveImage(d, "forms_wizard_start.png"));
        Press(d, wz::kNextButton);
    });
    // The base page: Amount Must Fill for the whole workflow.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pages.push_back("base");
        auto& page = dynamic_cast<FormFieldWizardBaseDlg&>(d);
        // Amount is Read Only by the Base table. Must Fill gives it a value in Billing's default
        // cell, which the participant page then starts from.
        ChooseLine(page, "R Amount");
        Press(page, FormFieldAttrDlg::kMustFill);
        EXPECT_EQ(Lines(page), (std::vector<std::string>{"E Customer", "M Amount"}));
        EXPECT_FALSE(LineBold(page, 0));
        EXPECT_TRUE(LineBold(page, 1));
        ASSERT_TRUE(pf::test::SaveImage(page, "forms_wizard_base.png"));
        Press(page, wz::kNextButton);
    });
    // The participant page: the Customer reads Customer only, edits Amount
    // at the Request act group; the Performer must fill Customer during
    // Performance.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pages.push_back("participant");
        auto& page = dynamic_cast<FormFieldWizardParticipantDlg&>(d);
        participantPage = &page;
        EXPECT_EQ(page.GetDlgItemText(FormFieldWizardParticipantDlg::kWorkflowName), "Billing");
        ASSERT_EQ(page.Tabs()->GetItemCount(), 3);
        EXPECT_EQ(page.Tabs()->GetItemText(2), "Observers");
        EXPECT_EQ(page.Tabs()->GetCurSel(), 0);
        // Fifteen entries are expected: "Base", the five act groups of the Customer and the nine
        // states.
        std::vector<std::string> customerMoments = {"Base"};
        customerMoments.insert(customerMoments.end(), kCustomerGroups.begin(),
                               kCustomerGroups.end());
        customerMoments.insert(customerMoments.end(), kStates.begin(), kStates.end());
        EXPECT_EQ(MomentTexts(page), customerMoments);
        EXPECT_EQ(page.Moments()->GetCurSel(), 0);
        EXPECT_EQ(Lines(page), (std::vector<std::string>{"E Customer", "M Amount"}));
        EXPECT_FALSE(LineBold(page, 1)) << "defined for the workflow, not the Customer";
        EXPECT_FALSE(MomentBold(page, "Base"));
        ChooseLine(page, "E Customer");
        // The moment is still "Base", so this goes to the Customer's own cell and holds at each
        // moment that has no value of its own. The table written at the end has it in cell 1.
        Press(page, FormFieldAttrDlg::kReadOnly);
        EXPECT_EQ(page.List()->GetText(0), "R Customer");
        EXPECT_TRUE(LineBold(page, 0));
        EXPECT_TRUE(MomentBold(page, "Base"));
        ChooseMoment(page, "Request");
        EXPECT_EQ(page.GetMomentCode(), kRequest);
        EXPECT_EQ(page.GetActFlag(), 1);
        // Neither field is defined for Request, so each value comes from the nearest more general
        // place: R for Customer from the participant's cell, M for Amount from the workflow's
        // default.
        EXPECT_EQ(Lines(page), (std::vector<std::string>{"R Customer", "M Amount"}));
        EXPECT_FALSE(LineBold(page, 0)) << "the Customer's value, not the moment's";
        ChooseLine(page, "M Amount");
        // Writes only the entry for Request and the Customer. Amount stays Must Fill at the other
        // moments, so Request turns bold in the list and Initiate does not.
        Press(page, FormFieldAttrDlg::kEditable);
        EXPECT_EQ(page.List()->GetText(1), "E Amount");
        EXPECT_TRUE(LineBold(page, 1));
        EXPECT_TRUE(MomentBold(page, "Request"));
        EXPECT_FALSE(MomentBold(page, "Initiate"));
        ASSERT_TRUE(pf::test::SaveImage(page, "forms_wizard_participant.png"));
        // The Performer tab: its own "Base" moment and its act groups.
        pf::test::ClickTab(*page.Tabs(), 1);
        // Changing the tab also sets the moment back to "Base"; the Request chosen for the
        // Customer is not carried over to the Performer.
        EXPECT_EQ(page.GetParticipant(), 2);
        EXPECT_EQ(page.GetMomentCode(), 0);
        EXPECT_EQ(page.Moments()->GetCurSel(), 0);
        const std::vector<std::string> moments = MomentTexts(page);
        ASSERT_GE(moments.size(), 3u);
        EXPECT_EQ(moments[1], "Agree");
        EXPECT_EQ(moments[2], "Report Completion");
        EXPECT_EQ(moments[3], kStates[0]);
        EXPECT_EQ(Lines(page), (std::vector<std::string>{"E Customer", "M Amount"}))
            << "the Customer's Read Only is not the Performer's";
        EXPECT_FALSE(LineBold(page, 0));
        ChooseMoment(page, "Performance");
        ChooseLine(page, "E Customer");
        // Goes to the entry for Performance, not to the Performer's cell, and so "Base" must stay
        // plain while "Performance" becomes bold.
        Press(page, FormFieldAttrDlg::kMustFill);
        EXPECT_TRUE(MomentBold(page, "Performance"));
        EXPECT_FALSE(MomentBold(page, "Base"));
        Press(page, wz::kNextButton);
    });
    // The summary: where participants and moments were specified.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pages.push_back("summary");
        auto& page = dynamic_cast<FormFieldWizardSummaryDlg&>(d);
        // In preorder this is Billing with two participants below it, each with one moment. The
        // default set for Amount gets no line of its own, and the Customer's Read Only shows only
        // through the Customer's line.
        EXPECT_EQ(TreeTexts(*page.Tree()),
                  (std::vector<std::string>{"Billing", "Performer", "Performance", "Customer",
                                            "Request"}));
        EXPECT_FALSE(Enabled(page, wz::kNextButton));
        ASSERT_TRUE(pf::test::SaveImage(page, "forms_wizard_summary.png"));
        Press(page, wz::kBackButton);
    });
    // Back on the participant page: the tab and moment as they were left.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pages.push_back("participant again");
        auto& page = dynamic_cast<FormFieldWizardParticipantDlg&>(d);
        // Back from the summary returns to the page object that was left, with its tab, moment and
        // edits. Back from the participant page to the base page is different: going on from there
        // builds a new participant page.
        EXPECT_EQ(&page, participantPage) << "the same page, not a new one";
        EXPECT_EQ(page.Tabs()->GetCurSel(), 1);
        EXPECT_EQ(page.Moments()->GetLBText(page.Moments()->GetCurSel()), "Performance");
        EXPECT_EQ(page.List()->GetText(0), "M Customer");
        EXPECT_TRUE(LineBold(page, 0));
        Press(page, wz::kNextButton);
    });
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pages.push_back("summary again");
        Press(d, wz::kFinishButton);
    });
    f.Command(FormsView::kCmdWizard);
    EXPECT_EQ(pages, (std::vector<std::string>{"start", "base", "participant", "summary",
                                               "participant again", "summary again"}));
    EXPECT_TRUE(pf::test::Unexpected().empty());
    FieldAttrTable& table = f.billing->GetFieldSpecs();
    const BDFieldAttrib* customer = SpecOf(table, f.customer);
    const BDFieldAttrib* amount = SpecOf(table, f.amount);
    ASSERT_NE(customer, nullptr);
    ASSERT_NE(amount, nullptr);
    // The three Customer cells show that each edit went to its own place: only the participant's
    // cell 1 is defined, while the workflow's default and the Performer's cell stay untouched.
    EXPECT_EQ(CellValue(customer, 0), -1) << "still the Base table's";
    EXPECT_EQ(CellValue(customer, 1), BDFieldAttrib::kReadOnly);
    EXPECT_EQ(CellValue(customer, 2), -1);
    EXPECT_EQ(EntryValue(customer, kPerformance, 0, 2), BDFieldAttrib::kMustFill);
    EXPECT_EQ(CellValue(amount, 0), BDFieldAttrib::kMustFill);
    EXPECT_EQ(EntryValue(amount, kRequest, 1, 1), BDFieldAttrib::kEditable);
    // The Customer's edit at Request must not turn up in the entry of the Performer for the same
    // moment.
    EXPECT_EQ(EntryValue(amount, kRequest, 1, 2), -1);
    ASSERT_NE(f.view.GetCurrentNode(), nullptr);
    // Though started from the root, the wizard leaves the view at the workflow it wrote.
    EXPECT_TRUE(f.view.GetCurrentNode()->Is(K::kWorkflow, f.billing, 0, 0, 0));
    EXPECT_NE(f.process.IsModified(), 0);
    // The view shows what was written.
    f.Select(K::kParticipant, f.billing, 1);
    EXPECT_EQ(f.ValueOf("Customer"), "Read Only");
}

// Visits start, base, participant, base and a new participant page. The base page's values survive
// the way back, while what was done on the participant page is lost.
TEST(FormsWizard, BackToTheBasePageDropsTheParticipantEdits) {
    Fixture f;
    f.Select(K::kWorkflow, f.orders);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        EXPECT_EQ(CheckedChoice(d), wz::kWorkflowChoice);
        Press(d, wz::kNextButton);
    });
    FormFieldWizardBaseDlg* basePage = nullptr;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        basePage = &dynamic_cast<FormFieldWizardBaseDlg&>(d);
        Press(d, wz::kNextButton);
    });
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& page = dynamic_cast<FormFieldWizardParticipantDlg&>(d);
        // Empties the list for the Customer, an edit that is easy to recognize: had it been kept,
        // the second participant page would open with no lines instead of two.
        Press(page, FormFieldAttrDlg::kHideAll);
        EXPECT_EQ(page.List()->GetCount(), 0);
        Press(page, wz::kBackButton);
    });
    pf::test::OnNextModal([&](pf::Dialog& d) {
        EXPECT_EQ(&d, basePage) << "the base page keeps its own table";
        Press(d, wz::kNextButton);
    });
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& page = dynamic_cast<FormFieldWizardParticipantDlg&>(d);
        EXPECT_EQ(Lines(page), (std::vector<std::string>{"M Orders.OrderNo", "E Customer"}))
            << "a new page from the base page's table";
        EXPECT_EQ(page.GetParticipant(), 1);
        Press(page, pf::dlgid::kCancel);
    });
    f.Command(FormsView::kCmdWizard);
    EXPECT_TRUE(pf::test::Unexpected().empty());
    // No hook is left over, so all five pages were opened. A wizard that stopped early would
    // otherwise pass, its remaining checks never having run.
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    // Read from the workflow after the wizard has ended, so this checks the process's own table
    // and not the copy in the pages.
    f.Select(K::kParticipant, f.orders, 2);
    EXPECT_EQ(f.ValueOf("Customer"), "Read Only") << "Cancel wrote nothing";
}

TEST(FormsWizard, TheCustomersMomentsLeaveOutDisabledActGroups) {
    Fixture f;
    // Switches off the Request act group in Billing's template only. It is done before the wizard
    // starts, so the participant page already finds it off when it fills its list of moments.
    f.billing->GetTemplate().SetEntryValue(3, 1, kRequest, TemplateObject::kActGroupEntry, 0);
    f.Select(K::kRoot);
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pf::test::ChooseEntry(
            *dynamic_cast<pf::ListBox*>(&Control(d, FormFieldWizardStartDlg::kList)), 1);
        Press(d, wz::kNextButton);
    });
    // Nothing is edited on the base page; it is only passed through to reach the participants.
    pf::test::OnNextModal([&](pf::Dialog& d) { Press(d, wz::kNextButton); });
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& page = dynamic_cast<FormFieldWizardParticipantDlg&>(d);
        const std::vector<std::string> moments = MomentTexts(page);
        EXPECT_EQ(std::find(moments.begin(), moments.end(), "Request"), moments.end());
        // Initiate must still be there, which shows that one act group was left out and not the
        // whole list.
        EXPECT_NE(std::find(moments.begin(), moments.end(), "Initiate"), moments.end());
        Press(page, pf::dlgid::kCancel);
    });
    f.Command(FormsView::kCmdWizard);
}

// ---------------------------------------------------------------- summary

TEST(FormsWizard, SummaryTreeShowsOnlyWhereParticipantsAndMomentsAreSpecified) {
    struct Row {
        const char* name;
        int32_t participant;  // 0: only the default cell
        uint8_t code;         // 0: the participant's cell
        int32_t act;
        std::vector<std::string> tree;
    };
    const std::vector<Row> rows = {
        {"the workflow's cell only", 0, 0, 0, {"Billing"}},
        {"only a state for Observers", 3, kPerformance, 0, {"Billing", "Observers", "Performance"}},
        {"an act group of the Customer", 1, kRequest, 1, {"Billing", "Customer", "Request"}},
        {"the Performer's cell", 2, 0, 0, {"Billing", "Performer"}},
    };
    pf::Window frame;
    frame.CreateTopLevel("Fields", pf::Rect{0, 0, 300, 200}, pf::ws::kVisible);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        FieldAttrTable table;
        // The default cell is filled for each row. In the first row it is the only thing defined
        // and the tree must show nothing below the workflow.
        BDFieldAttrib* spec = formstest::AddSpec(table, f.amount, nullptr, 0, 2);
        if (row.participant != 0 && row.code == 0)
            spec->SetCell(row.participant, fieldcell::Make(0, 0, 1, row.participant, 1));
        if (row.code != 0) {
            // Value and defined mark are stored separately, and both calls are needed: an entry
            // without the mark counts as not specified. The participant's own cell stays undefined
            // here, yet the participant must appear as the parent of its moment.
            spec->SetCodeAttr(row.code, row.act, row.participant, 1);
            spec->SetCodeDefined(row.code, row.act, row.participant, 1);
        }
        FormFieldWizardSummaryDlg summary(&frame, &f.process, f.billing, table);
        // Emptied after the page is constructed and before it is shown, so the tree can be right
        // only if the page does not depend on the caller's table any more.
        table.RemoveAll();
        std::vector<std::string> texts;
        pf::test::OnNextModal([&](pf::Dialog& d) {
            texts = TreeTexts(*dynamic_cast<FormFieldWizardSummaryDlg&>(d).Tree());
            Press(d, pf::dlgid::kCancel);
        });
        EXPECT_EQ(summary.DoModal(), wz::kCancel);
        EXPECT_EQ(texts, row.tree);
    }
    frame.DestroyWindow();
}

// ---------------------------------------------------------------- right-button menu

#include "platform/PopupMenu.h"

namespace {

// Returns the ids in menu order and looks only at the top level of the popup. The expected lists
// must therefore follow the order of the menu as well.
std::vector<int> GrayedItems(const pf::MenuItem& popup) {
    std::vector<int> ids;
    for (const pf::MenuItem& item : popup.items)
        if (!item.separator && (item.flags & pf::kMenuGrayed) != 0) ids.push_back(item.id);
    return ids;
}

}  // namespace

// First compares which commands are grayed at three places. At the root no row can be selected, so
// the commands that act on rows are grayed; in the Base form only Inherited is, as that table has
// nothing to inherit from.
TEST(FormsViewMenu, OffersTheCommandsOfThePlaceAndRunsTheChosenOne) {
    struct Row {
        const char* name;
        int32_t kind;
        bool orders;
        const char* row;  // selected before the click; "" none
        std::vector<int> grayed;
    };
    const Row rows[] = {
        {"a row of Orders", K::kWorkflow, true, "Orders.OrderNo", {}},
        {"the root",
         K::kRoot,
         false,
         "",
         {FormsView::kCmdDelete, FormsView::kCmdModify, FormsView::kCmdEditable,
          FormsView::kCmdMustFill, FormsView::kCmdReadOnly, FormsView::kCmdInherited,
          FormsView::kCmdHide}},
        {"a row of the Base form", K::kBase, false, "Customer", {FormsView::kCmdInherited}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Select(row.kind, row.orders ? f.orders : nullptr);
        if (*row.row != '\0') f.ClickRow(row.row);
        // The popups shown are collected over the whole run, so the record is emptied to let the
        // count of one below refer to this click alone.
        pf::test::ClearPopups();
        // The answer has to be waiting before the right click, because the menu is opened and
        // answered within that click. Cancel lets the menu be examined without running a command.
        pf::test::AnswerPopup(FormsView::kCmdMenuCancel);
        if (*row.row != '\0')
            pf::test::ClickRow(f.view.FieldList(), f.RowOf(row.row), true);
        else  // below the rows
            pf::test::ClickAt(f.view.FieldList(), pf::Point{30, 60}, 0, true);
        // An ASSERT, since the next line reads element 0.
        ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
        EXPECT_EQ(GrayedItems(pf::test::ShownPopups()[0]), row.grayed);
    }
    // A command chosen runs on the selected rows.
    Fixture f;
    f.Select(K::kWorkflow, f.orders);
    f.ClickRow("Orders.OrderNo");
    // This time the answer is a command, and the new value shows that it ran on the selected row.
    // Unlike a finished wizard, such a change can be undone.
    pf::test::AnswerPopup(FormsView::kCmdReadOnly);
    pf::test::ClickRow(f.view.FieldList(), f.RowOf("Orders.OrderNo"), true);
    EXPECT_EQ(f.ValueOf("Orders.OrderNo"), "Read Only");
    EXPECT_TRUE(f.Enabled(FormsView::kCmdUndo));
    // Wizard... from the menu starts the wizard.
    bool started = false;
    // Both this hook and the menu's answer must be in place before the click below: the click
    // opens the menu, the chosen command starts the wizard, and its start page is cancelled, all
    // before the click returns.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        started = d.GetTemplateId() == FormFieldWizardStartDlg::kTemplate;
        Press(d, pf::dlgid::kCancel);
    });
    pf::test::AnswerPopup(FormsView::kCmdWizard);
    pf::test::ClickRow(f.view.FieldList(), 0, true);
    EXPECT_TRUE(started);
    pf::test::ClearPopups();
}

// ---------------------------------------------------------------- Properties

#include "FormsHostDouble.h"

// At a participant the view asks for the sheet of the workflow that the node belongs to, here
// Billing. At the Base form there is no workflow and the host is asked with null, which stands for
// the definition sheet.
TEST(FormsViewProperties, OpensTheWorkflowsSheetOrTheDefinitionSheet) {
    Fixture f;
    formstest::SheetHost host;
    f.view.SetHost(&host);
    f.Command(FormsView::kCmdViewAll);
    f.Select(K::kParticipant, f.billing, 3);
    EXPECT_TRUE(f.Enabled(FormsView::kCmdProperties));
    f.Command(FormsView::kCmdProperties);
    f.Select(K::kBase);
    f.Command(FormsView::kCmdProperties);
    EXPECT_EQ(host.asked, (std::vector<WfWorkflow*>{f.billing, nullptr}));
    // The host is declared after the Fixture and so is destroyed before it. Detaching it here
    // keeps the view from holding a pointer to a dead object while the Fixture is taken down.
    f.view.SetHost(nullptr);
}

// ---------------------------------------------------------------- line heights

#include "platform/DC.h"
#include "platform/Font.h"

// Measures the height of a bold X independently of the dialogs and expects exactly that height for
// the lines of both lists, which must have room for bold text even while no line is bold.
TEST(FormsWizard, ListAndMomentLinesAreAsHighAsABoldX) {
    std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
    pf::LogFont lf;
    // Eight points at 96 dots per inch: 8 * 96 / 72 is 10.67, rounded to 11, so the height is -11.
    // A negative height means the height of the characters and not of the whole cell.
    lf.height = -pf::MulDiv(8, 96, 72);
    lf.weight = 700;
    lf.SetFace("Helv");
    pf::Font bold(lf);
    // The font must be selected before the text is measured, or the extent would be that of the
    // default font.
    dc->SelectFont(&bold);
    const int x = dc->GetTextExtent("X").cy;
    // Keeps the comparisons below from being met by heights that are all zero.
    ASSERT_GT(x, 0);
    Fixture f;
    f.Select(K::kWorkflow, f.orders);
    pf::test::OnNextModal([&](pf::Dialog& d) { Press(d, wz::kNextButton); });
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& page = dynamic_cast<FormFieldWizardBaseDlg&>(d);
        ASSERT_GT(page.List()->GetCount(), 0);
        EXPECT_EQ(page.List()->GetItemHeight(0), x);
        Press(page, wz::kNextButton);
    });
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& page = dynamic_cast<FormFieldWizardParticipantDlg&>(d);
        EXPECT_EQ(page.Moments()->GetItemHeight(0), x);
        EXPECT_EQ(page.List()->GetItemHeight(0), x);
        Press(page, pf::dlgid::kCancel);
    });
    f.Command(FormsView::kCmdWizard);
}
