// The protocol page driven as a user drives it: the tree of a request and
// an offer workflow, the list of each node, edits that reach the local
// template only where they differ from what it reads, and edits that
// survive every document hint.
#include <string>
#include <vector>

#include "MODEL/DllModule.h"
#include "ProtocolFixture.h"
#include "platform/ComboBox.h"
#include "platform/Message.h"
#include "platform/Resources.h"
#include "tests/support/StoreHelpers.h"

namespace {

// Cell edits stay in the page until something makes it commit: selecting another node, a hint
// other than 0, or an activation. The tests therefore change cells through the fixture's page
// helpers, force one of these and then read the workflow's own template. Checks made before that
// step show that nothing is stored too early. Tests that take a workflow out of the process keep
// its object alive while the page is brought up to date.
constexpr int kState = TemplateObject::kStateEntry;
constexpr int kActGroup = TemplateObject::kActGroupEntry;

// Both helpers only look: one asks the workflow's own template, the other walks the tree control,
// so they can be called while edits are still pending.
class SettingsViewTest : public ProtocolFixture {
protected:
    // The first argument of the lookup depends on the scope: Entry(order, kState, kNegotiation)
    // asks for (0xFFFF, 0, kState, kNegotiation), while a scope other than 0 asks with 1. Null
    // means the workflow stores nothing of its own there, even where it inherits a value. The kind
    // comes before the code here; GetEntryValue takes the code first.
    const TemplateObject* Entry(WfWorkflow* workflow, int kind, uint8_t code, uint8_t scope = 0) {
        return workflow->GetTemplate().FindExactEntry(scope != 0 ? 1 : 0xFFFF, scope, kind, code);
    }
    // Collects the direct children in sibling order, not their descendants. An item without
    // children gives an empty list.
    std::vector<std::string> Children(pf::TreeItem item) {
        std::vector<std::string> texts;
        for (pf::TreeItem child = Tree().GetChildItem(item); child != 0;
             child = Tree().GetNextSiblingItem(child))
            texts.push_back(Tree().GetItemText(child));
        return texts;
    }
};

TEST_F(SettingsViewTest, TheTreeShowsEachWorkflowWithActsAndStatesAndTheLastIsSelected) {
    Open();
    const pf::TreeItem root = GetTreeRoot(Tree());
    EXPECT_EQ(Tree().GetItemText(root), "Business Process");
    EXPECT_EQ(Children(root), (std::vector<std::string>{"Order", "Quote"}));
    for (WfWorkflow* workflow : {order, quote}) {
        SCOPED_TRACE(workflow == order ? "Order" : "Quote");
        const pf::TreeItem item = view->FindNode(workflow, ProtocolTreeNode::kWorkflow, 0);
        EXPECT_EQ(Children(item), (std::vector<std::string>{"Acts", "States"}));
    }
    // Stops the test here on null, as the next two checks dereference the node.
    ASSERT_NE(view->GetSelectedNode(), nullptr);
    EXPECT_EQ(view->GetSelectedNode()->workflow, quote);
    EXPECT_EQ(view->GetSelectedNode()->kind, ProtocolTreeNode::kWorkflow);
}

TEST_F(SettingsViewTest, AWorkflowNodeListsItsStatesThenItsOfferedActGroups) {
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    EXPECT_EQ(pf::test::FindControl(*view, SettingsView::kNameLabel)->GetWindowText(), "Order");
    // 9 states, then the act groups that offer an act: Initiate, Request,
    // Agree, Report Completion, Declare Satisfaction, Agree to
    // Counteroffer, Decline Counteroffer.
    ASSERT_EQ(Rows(), kStateRows + 7);
    // The rows follow the state codes, starting with kPreparation in row 0. Later tests use this
    // to pair row n with kPreparation + n.
    EXPECT_EQ(Cell(0, 0), "Preparation");
    EXPECT_EQ(view->GetList().GetRowData(0), kPreparation);
    EXPECT_EQ(Cell(0, kStateRows), "Initiate");
    EXPECT_EQ(Cell(0, kStateRows + 1), "Request");
    // A state row carries its plain code, an act group row its code in the upper 16 bits: a code
    // of 3 would give 3 << 16 = 196608. This keeps the two kinds apart in one list.
    EXPECT_EQ(view->GetList().GetRowData(kStateRows + 1), static_cast<uint32_t>(kRequest) << 16);
    EXPECT_EQ(RowOf("Cancel"), -1) << "no act of Cancel is offered";
    // The states' Enabled cells are greyed: a click changes nothing.
    ClickCell(SettingsView::kCheckColumn, 1);
    EXPECT_FALSE(Checked(1));
    // Act groups are enabled unless a template disables them.
    EXPECT_TRUE(Checked(kStateRows + 1));
    // Checked with flag 0 is the default: the act group is enabled although the local template
    // holds no value for it.
    EXPECT_EQ(Flag(SettingsView::kCheckColumn, kStateRows + 1), 0);
}

TEST_F(SettingsViewTest, EachNodeKindHasItsCaptionsAndNameLabel) {
    Open();
    struct Case {
        const char* what;
        int kind;
        const char* label;
        int rows;
    };
    // The row counts add up: the workflow node shows the state rows and the 7 act groups that the
    // other two nodes show separately.
    const Case cases[] = {
        {"States", ProtocolTreeNode::kStates, "Quote - States", kStateRows},
        {"Acts", ProtocolTreeNode::kActs, "Quote - Acts", 7},
        {"workflow", ProtocolTreeNode::kWorkflow, "Quote", kStateRows + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(quote, c.kind);
        EXPECT_EQ(pf::test::FindControl(*view, SettingsView::kNameLabel)->GetWindowText(), c.label);
        EXPECT_EQ(Rows(), c.rows);
    }
    // The root: nothing to edit and no template to write into.
    ASSERT_TRUE(pf::test::ClickItem(Tree(), GetTreeRoot(Tree())));
    EXPECT_EQ(Rows(), 0);
    // The root belongs to no workflow, so both getters give null; code that uses them must allow
    // for that while the root is selected.
    EXPECT_EQ(view->GetCurrentWorkflow(), nullptr);
    EXPECT_EQ(view->GetCurrentTemplate(), nullptr);
    EXPECT_FALSE(view->GetTemplateCombo()->IsWindowEnabled());
    EXPECT_FALSE(Control(SettingsView::kEditButton).IsWindowEnabled());
    EXPECT_FALSE(Control(SettingsView::kWizardButton).IsWindowEnabled());
    EXPECT_EQ(pf::test::FindControl(*view, SettingsView::kNameLabel)->GetWindowText(), "");
}

TEST_F(SettingsViewTest, TheTemplateComboListsNoneAndTheTemplatesOfTheWorkflowsType) {
    Open();
    pf::ComboBox& combo = *view->GetTemplateCombo();
    Select(quote, ProtocolTreeNode::kWorkflow);
    // The combo is filled again for the selected workflow's type, so "None" plus one matching
    // template makes 2 here and 2 again for the request workflow.
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetLBText(0), "None");
    EXPECT_EQ(combo.GetLBText(1), "Quick Offer");
    EXPECT_EQ(combo.GetCurSel(), 1);
    // Edit follows the combo: enabled with a named template chosen, disabled with "None" at index
    // 0.
    EXPECT_TRUE(Control(SettingsView::kEditButton).IsWindowEnabled());

    // The States node is chosen on purpose: the combo follows the workflow that owns the node,
    // whatever the node's kind.
    Select(order, ProtocolTreeNode::kStates);
    ASSERT_EQ(combo.GetCount(), 2);
    EXPECT_EQ(combo.GetLBText(1), "Quick Request");
    EXPECT_EQ(combo.GetCurSel(), 0) << "the request workflow follows the built-in template";
    EXPECT_FALSE(Control(SettingsView::kEditButton).IsWindowEnabled());
}

TEST_F(SettingsViewTest, AnInheritedNameShowsWithoutTheLocalFlag) {
    Open();
    Select(quote, ProtocolTreeNode::kStates);
    // The cell's text is the name in effect, wherever it comes from; the flag tells separately
    // whether the local template sets it.
    EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, 0), "Drafting");
    EXPECT_EQ(Flag(SettingsView::kSubstituteColumn, 0), 0);
}

TEST_F(SettingsViewTest, AutomaticAppliesToStatesThatAreNotFinal) {
    Open();
    Select(order, ProtocolTreeNode::kStates);
    // The row is looked up by its text, and the assertion stops a missing row's -1 from being used
    // as a row number.
    const int closed = RowOf("Closed Satisfied");
    ASSERT_GE(closed, 0);
    ClickCell(SettingsView::kCheckColumn, closed);
    EXPECT_FALSE(Checked(closed)) << "a final state's Automatic cell is greyed";

    // Row 1 is the state kNegotiation, which is not final, so the same click that did nothing
    // above takes effect here.
    ClickCell(SettingsView::kCheckColumn, 1);
    EXPECT_TRUE(Checked(1));
    // Its name is greyed at once: an editor no longer opens there.
    ClickCell(SettingsView::kSubstituteColumn, 1);
    // A second click on the same cell, so that the check below covers a repeated click as well as
    // a first one.
    ClickCell(SettingsView::kSubstituteColumn, 1);
    EXPECT_EQ(view->GetList().GetCellWindow(SettingsView::kSubstituteColumn, 1), nullptr);
    EXPECT_EQ(Entry(order, kState, kNegotiation), nullptr) << "nothing stored before leaving";

    // Leaving the States node commits the pending toggle.
    Select(order, ProtocolTreeNode::kActs);
    const TemplateObject* entry = Entry(order, kState, kNegotiation);
    ASSERT_NE(entry, nullptr);
    int32_t where = 0;
    // For a state, setting 1 is Automatic, and 1 means on. The call reports through its last
    // argument where the value was found; this test needs just the value.
    EXPECT_EQ(order->GetTemplate().GetEntryValue(1, kNegotiation, kState, 0, 2, where), 1);
    // The click on the greyed cell must not leave an entry behind either.
    EXPECT_EQ(Entry(order, kState, kClosedSatisfied), nullptr);
}

TEST_F(SettingsViewTest, CommitEditsStoresOnlyWhatChanged) {
    Open();
    Select(quote, ProtocolTreeNode::kStates);
    // The inherited name typed again, and a new name on another state.
    TypeName(0, "Drafting");
    TypeName(1, "Haggling");
    // Both typed names are judged at this one commit, each against what the template reads at that
    // moment.
    Select(quote, ProtocolTreeNode::kActs);
    // "Drafting" equals the inherited name, so no entry is made and the state goes on following
    // its template.
    EXPECT_EQ(Entry(quote, kState, kOfferPreparation), nullptr);
    // This pointer is used again after the name is cleared, which relies on the entry staying in
    // place rather than being removed.
    const TemplateObject* haggling = Entry(quote, kState, kOfferPreparation + 1);
    ASSERT_NE(haggling, nullptr);
    EXPECT_EQ(haggling->GetText().Str(), "Haggling");
    // Two names were typed but one differed, and the host is asked to refresh its labels once.
    EXPECT_EQ(host.labelRefreshes, 1);
    // Nothing else was written: one entry for one change.
    EXPECT_EQ(quote->GetTemplate().GetEntries().GetCount(), 1);

    // The new name shows as set here; cleared, it is not set any more and
    // the inherited (empty) name shows again.
    Select(quote, ProtocolTreeNode::kStates);
    EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, 1), "Haggling");
    EXPECT_EQ(Flag(SettingsView::kSubstituteColumn, 1), 1);
    TypeName(1, "");
    Select(quote, ProtocolTreeNode::kActs);
    // Clearing keeps the entry and leaves 2 in its value 0. The list below then treats the name as
    // not set: empty text and flag 0.
    EXPECT_EQ(haggling->GetValue(0), 2);
    Select(quote, ProtocolTreeNode::kStates);
    EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, 1), "");
    EXPECT_EQ(Flag(SettingsView::kSubstituteColumn, 1), 0);
}

TEST_F(SettingsViewTest, EnabledStoresDisabledAndBackAsAValueOfItsOwn) {
    Open();
    Select(order, ProtocolTreeNode::kActs);
    // The row number is kept and used after coming back to this node; that holds because toggling
    // Enabled does not remove or move a row.
    const int agree = RowOf("Agree");
    ASSERT_GE(agree, 0);
    ClickCell(SettingsView::kCheckColumn, agree);
    EXPECT_FALSE(Checked(agree));
    Select(order, ProtocolTreeNode::kStates);
    int32_t where = 0;
    // For an act group, setting 3 holds the opposite of the check mark: unchecked is stored as 1,
    // checked as 0.
    EXPECT_EQ(order->GetTemplate().GetEntryValue(3, kAgree, kActGroup, 0, 2, where), 1);

    Select(order, ProtocolTreeNode::kActs);
    EXPECT_FALSE(Checked(agree));
    EXPECT_EQ(Flag(SettingsView::kCheckColumn, agree), 1);
    ClickCell(SettingsView::kCheckColumn, agree);
    Select(order, ProtocolTreeNode::kStates);
    // A 0 alone would not tell "enabled again" from "never set", hence the look at `where` on the
    // next line.
    EXPECT_EQ(order->GetTemplate().GetEntryValue(3, kAgree, kActGroup, 0, 2, where), 0);
    EXPECT_EQ(where, WfTemplate::kFoundExact) << "enabled again is stored, not left unset";
    Select(order, ProtocolTreeNode::kActs);
    EXPECT_TRUE(Checked(agree));
    // With this the three cases can be told apart: checked with flag 0 is the default, unchecked
    // with flag 1 is disabled here, checked with flag 1 is enabled here.
    EXPECT_EQ(Flag(SettingsView::kCheckColumn, agree), 1);
}

TEST_F(SettingsViewTest, PendingEditsSurviveEveryHint) {
    struct Case {
        int hint;
        const char* what;
    };
    const Case cases[] = {
        {6, "protocol changed"},      {15, "template list changed"}, {1, "a low bit"},
        {16, "commit before a save"}, {64, "page hidden"},           {0, "a plain update"},
    };
    // Each case opens a new page and clears the local template at its end, so no case can pass on
    // what another one stored.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        Select(order, ProtocolTreeNode::kStates);
        // The hint is part of the name, such as "Name 6" for hint 6, so an entry left over from
        // another case could not match.
        const std::string name = "Name " + std::to_string(c.hint);
        TypeName(2, name);
        view->OnUpdate(nullptr, c.hint, nullptr);
        // The other hints have to store the edit by themselves, without a change of node. Hint 0
        // does not commit, so that case leaves the node before the entry is read.
        if (c.hint == 0) {
            // A plain update only redraws: the edit is still in the list.
            EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, 2), name);
            Select(order, ProtocolTreeNode::kActs);
        }
        // Row 2 is the state kPreparation + 2, as the rows follow the state codes.
        const TemplateObject* entry = Entry(order, kState, kPreparation + 2);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->GetText().Str(), name);
        // Empties the workflow's own settings for the next case.
        order->GetTemplate().RemoveScopeEntries(0, 0);
        // The view is a child window of the frame, so it goes first.
        view.reset();
        frame.reset();
    }
}

TEST_F(SettingsViewTest, ADeletedWorkflowLeavesAndANewOneComesAtTheNextActivation) {
    Open();
    Select(quote, ProtocolTreeNode::kStates);
    // Leaves an edit pending on the workflow about to go, so the activation has to cope with an
    // edit whose workflow is no longer in the process.
    TypeName(0, "Pending");
    // The map drops the workflow "Quote" and adds "Repair".
    auto& components = process->GetComponents();
    // Take passes the ownership to `gone`. The object stays alive to the end of the test, so the
    // page's pointers to it remain valid during the activation and the comparisons with `quote`
    // still make sense.
    std::unique_ptr<WfComponent> gone = components.Take(components.IndexOf(quote));
    ASSERT_EQ(gone.get(), quote);
    WfWorkflow* repair = AddWorkflow("Repair", WfTemplate::kRequest, &model->GetRequestTemplate());
    view->OnActivateView(true, view.get(), nullptr);
    // FindNode answers 0 for a node the tree does not hold.
    EXPECT_EQ(view->FindNode(quote, ProtocolTreeNode::kWorkflow, 0), 0u);
    EXPECT_EQ(Children(GetTreeRoot(Tree())), (std::vector<std::string>{"Order", "Repair"}));
    EXPECT_NE(view->FindNode(repair, ProtocolTreeNode::kStates, 0), 0u);
    // The shown node belonged to "Quote", so the page has to move to something else.
    EXPECT_NE(view->GetCurrentWorkflow(), quote);
    // `gone` destroys the workflow when the test ends, so the fixture must not keep its address.
    quote = nullptr;
}

// Every item of the tree is the one its node is found by, and nothing is
// found that the tree no longer holds, through marks and unmarks of
// exception states and workflows leaving and coming.
// The page as the tabbed view makes it: hidden, set up on its first
// showing, whatever updates came before; the tree then shows the process as
// it is at that time.
TEST_F(SettingsViewTest, TheTreeIsBuiltWhenThePageIsFirstShown) {
    struct Case {
        const char* what;
        bool byHint;  // the tab's hint, else the page shown by itself
    };
    for (const Case c : {Case{"the tab's hint", true}, Case{"shown", false}}) {
        SCOPED_TRACE(c.what);
        frame = std::make_unique<pf::Window>();
        ASSERT_TRUE(
            frame->CreateTopLevel("Protocol", pf::Rect{0, 0, 760, 430}, pf::ws::kVisible));
        view = std::make_unique<SettingsView>();
        // Created without kVisible, and hidden again below, so no showing takes place before the
        // test asks for it.
        ASSERT_TRUE(view->Create(frame.get(), pf::View::kFirstPaneId, pf::Rect{0, 0, 760, 430},
                                 pf::ws::kChild));
        view->ShowWindow(pf::sw::kHide);
        view->SetOwners(&host, &undo);
        // A second view that is never created as a window; it serves as the sender of a hint meant
        // for another page.
        SettingsView other;
        for (pf::LParam hint : {0, 6, 15, SettingsView::kHintCommit, SettingsView::kHintPageHidden})
            view->OnUpdate(nullptr, hint, nullptr);
        // The page shown is named by the last argument. With a different view there, this page
        // must not build its tree.
        view->OnUpdate(nullptr, SettingsView::kHintPageShown, &other);
        // Accepts both forms of "not built": no tree control yet, or a control without a root.
        EXPECT_TRUE(view->GetTree() == nullptr || GetTreeRoot(Tree()) == 0)
            << "built before the page was shown";
        EXPECT_EQ(view->GetSelectedNode(), nullptr);

        // Added after the early hints and before the showing, so finding "Repair" in the tree
        // proves that it was built from the process as it is now.
        WfWorkflow* repair =
            AddWorkflow("Repair", WfTemplate::kRequest, &model->GetRequestTemplate());
        if (c.byHint)
            view->OnUpdate(nullptr, SettingsView::kHintPageShown, view.get());
        else
            view->ShowWindow(pf::sw::kShow);
        ASSERT_NE(view->GetTree(), nullptr);
        const pf::TreeItem root = GetTreeRoot(Tree());
        ASSERT_NE(root, 0u);
        EXPECT_EQ(Children(root), (std::vector<std::string>{"Order", "Quote", "Repair"}));
        EXPECT_NE(view->FindNode(repair, ProtocolTreeNode::kStates, 0), 0u);
        ASSERT_NE(view->GetSelectedNode(), nullptr);
        // The last workflow is selected on building, which is now "Repair" and no longer "Quote".
        EXPECT_EQ(view->GetSelectedNode()->workflow, repair);
        // Later updates keep the tree as before.
        view->OnUpdate(nullptr, 6, nullptr);
        EXPECT_EQ(Children(root), (std::vector<std::string>{"Order", "Quote", "Repair"}));
        view.reset();
        frame.reset();
        auto& components = process->GetComponents();
        // Takes "Repair" out so that the second case starts with two workflows again. The view is
        // already gone when `gone` destroys it at the end of the pass.
        std::unique_ptr<WfComponent> gone = components.Take(components.IndexOf(repair));
    }
}

TEST_F(SettingsViewTest, EveryItemIsTheOneItsNodeIsFoundBy) {
    Open();
    // Walks the tree from the root, looks up each item's node and expects the very same item back.
    // A lookup that still pointed at a removed or replaced item would show here. Run after every
    // change, it catches lookups that are not kept in step with the tree.
    auto expectFoundAsHeld = [&](const char* step) {
        SCOPED_TRACE(step);
        int items = 0;
        for (pf::TreeItem item = GetTreeRoot(Tree()); item != 0;
             item = GetTreeNextPreorder(Tree(), item)) {
            // The item data is the address of the node, so a node must live as long as its item.
            const auto* node = reinterpret_cast<const ProtocolTreeNode*>(Tree().GetItemData(item));
            // Inside a lambda this leaves the lambda only; the test itself goes on with its next
            // step.
            ASSERT_NE(node, nullptr);
            // The root stands for no workflow, so it is counted but not looked up.
            if (node->kind != ProtocolTreeNode::kRoot) {
                EXPECT_EQ(view->FindNode(node->workflow, node->kind, node->stateCode), item);
            }
            ++items;
        }
        // Equal counts show that the walk reached everything the control holds.
        EXPECT_EQ(items, Tree().GetCount());
    };
    expectFoundAsHeld("built");
    WfTemplate& local = order->GetTemplate();
    // For a state, setting 2 with value 1 marks it as an exception state. It is written straight
    // into the template, so the page learns of it only through RefreshWorkflowItems below.
    for (uint8_t state : {kNegotiation, kAcceptance}) local.SetEntryValue(2, 1, state, kState, 0);
    view->RefreshWorkflowItems(order);
    EXPECT_NE(view->FindNode(order, ProtocolTreeNode::kExceptionState, kAcceptance), 0u);
    expectFoundAsHeld("two exception states");
    // Unmarks one of the two. The other must keep its node, which the lookup check then confirms.
    local.SetEntryValue(2, 0, kNegotiation, kState, 0);
    view->RefreshWorkflowItems(order);
    EXPECT_EQ(view->FindNode(order, ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
    expectFoundAsHeld("one unmarked");
    auto& components = process->GetComponents();
    std::unique_ptr<WfComponent> gone = components.Take(components.IndexOf(order));
    view->OnActivateView(true, view.get(), nullptr);
    for (int kind : {ProtocolTreeNode::kWorkflow, ProtocolTreeNode::kActs, ProtocolTreeNode::kStates})
        EXPECT_EQ(view->FindNode(order, kind, 0), 0u);
    // The exception state's node has to go with its workflow, not just the fixed nodes checked in
    // the loop.
    EXPECT_EQ(view->FindNode(order, ProtocolTreeNode::kExceptionState, kAcceptance), 0u);
    expectFoundAsHeld("a workflow gone");
    // Gives the ownership back to the process. The workflow's template kept its mark for
    // kAcceptance, so that node is expected again after the activation.
    components.Add(gone.release());
    view->OnActivateView(true, view.get(), nullptr);
    EXPECT_NE(view->FindNode(order, ProtocolTreeNode::kExceptionState, kAcceptance), 0u);
    expectFoundAsHeld("the workflow back");
}

}  // namespace

namespace {

TEST_F(SettingsViewTest, ThePageRendersToAPicture) {
    // The option and the template entries are set before Open, so the first build of the page
    // already shows them.
    order->GetMachine()->SetOption(kCommentsOption, 1);
    order->GetTemplate().SetEntryValue(2, 1, kNegotiation, kState, 0);
    // The last argument ties this entry to the state marked as an exception above instead of to
    // the workflow as a whole.
    order->GetTemplate().SetEntryValue(2, 1, kCustomerComment, kActGroup, kNegotiation);
    order->GetTemplate().SetEntryText(VString("Drafting"), kPreparation, kState, 0);
    Open();
    Select(order, ProtocolTreeNode::kStates);
    // This toggle and the name below are left uncommitted, so the picture shows pending edits as
    // well as stored settings.
    ClickCell(SettingsView::kCheckColumn, 3);
    TypeName(1, "Haggling");
    // Checks that the picture could be saved; its contents are not compared with anything.
    EXPECT_TRUE(pf::test::SaveImage(*frame, "protocol-view.png"));
}

}  // namespace

namespace {

class SettingsLayoutTest : public SettingsViewTest {
protected:
    // Gives a control's rectangle in the client coordinates of the form, so that edges of
    // different controls can be compared directly. A missing control is reported as a failure and
    // gives an empty rectangle, so the remaining checks still run.
    pf::Rect Place(int id) {
        pf::Window* control = pf::test::FindControl(*view, id);
        EXPECT_NE(control, nullptr) << id;
        if (control == nullptr) return {};
        pf::Rect rect = control->GetWindowRect();
        view->GetForm()->ScreenToClient(rect);
        return rect;
    }
    // Drags from the middle of the bar, so the distance moved by the mouse is the distance asked
    // of the bar. It returns nothing because the ASSERT macros need a void function.
    void DragSplitter(int dx) {
        pf::Window& bar = *pf::test::FindControl(*view, SettingsView::kSplitter);
        const pf::Point centre{bar.GetClientRect().Width() / 2, 100};
        ASSERT_TRUE(pf::test::MouseDown(bar, centre));
        ASSERT_TRUE(pf::test::MouseMove(bar, pf::Point{centre.x + dx, 100}));
        ASSERT_TRUE(pf::test::MouseUp(bar, pf::Point{centre.x + dx, 100}));
    }
};

TEST_F(SettingsLayoutTest, TheSplitterDividesTreeAndListAndTheButtonsFollowIt) {
    Open();
    // The button layout depends on whether the walker is loaded where the test runs, so the
    // expectations branch on it.
    const bool walker = model->GetWalker() != nullptr && model->GetWalker()->IsLoaded();
    const pf::Rect client = view->GetClientRect();
    struct Case {
        const char* what;
        int drag;
        int left;  // the bar's left edge afterwards
    };
    // The drags add up, as the page stays open through all cases: 235 + 60 = 295, then 295 + 300 =
    // 595 is held at 350, and 350 - 400 = -50 is held at 150. Changing the order changes the
    // expected values.
    const Case cases[] = {
        {"as made", 0, 235},
        {"dragged right", 60, 295},
        {"held at the right limit", 300, 350},
        {"held at the left limit", -400, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No mouse input at all in the first case, so it measures the layout as created.
        if (c.drag != 0) DragSplitter(c.drag);
        const pf::Rect bar = Place(SettingsView::kSplitter);
        EXPECT_EQ(bar.left, c.left);
        EXPECT_EQ(bar.Height(), client.Height());
        const pf::Rect tree = Place(SettingsView::kTree);
        EXPECT_EQ(tree.left, 0);
        // One unit stays free between tree and bar: with the bar at 235 the tree ends at 234. The
        // list has no such gap and starts at the bar's right edge.
        EXPECT_EQ(tree.right, bar.left - 1);
        const pf::Rect list = Place(SettingsView::kList);
        EXPECT_EQ(list.left, bar.right);
        EXPECT_EQ(list.right, client.right);
        const pf::Rect exception = Place(SettingsView::kExceptionButton);
        const pf::Rect erase = Place(SettingsView::kDeleteButton);
        EXPECT_EQ(exception.top, tree.bottom + 2);
        EXPECT_EQ(exception.right, erase.left);
        EXPECT_EQ(erase.right, bar.left - 1) << "the two share the tree's width";
        // With the protocol walker Wizard... and Test... share the width;
        // without it Wizard... takes the whole width and Test... is hidden.
        const pf::Rect wizard = Place(SettingsView::kWizardButton);
        EXPECT_EQ(wizard.top, exception.bottom);
        if (walker) {
            EXPECT_EQ(wizard.right, Place(SettingsView::kTestButton).left);
            EXPECT_EQ(Place(SettingsView::kTestButton).right, bar.left - 1);
        } else {
            // The tree side starts at 0, so its full width equals its right edge, such as 234 with
            // the bar at 235.
            EXPECT_EQ(wizard.Width(), bar.left - 1);
        }
        EXPECT_EQ(Place(SettingsView::kRemoveButton).left, bar.right);
        EXPECT_EQ(Place(SettingsView::kNameLabel).left, bar.right + 3);
    }
    EXPECT_EQ(pf::test::FindControl(*view, SettingsView::kTestButton)->IsWindowVisible(), walker);
}

}  // namespace

namespace {

// Passed to BeginSettingsUndo so that there is a history to lose.
constexpr int32_t kPasteSettings = 5667;

TEST_F(SettingsViewTest, ANameEditAndActivationDropTheSettingsUndo) {
    Open();
    Select(order, ProtocolTreeNode::kStates);
    undo.BeginSettingsUndo(kPasteSettings);
    ASSERT_TRUE(undo.HasHistory());
    // Toggling Automatic keeps it; a name edit drops it.
    ClickCell(SettingsView::kCheckColumn, 0);
    EXPECT_TRUE(undo.HasHistory());
    // The history goes as soon as the name is typed; no change of node is needed for it.
    TypeName(1, "Talks");
    EXPECT_FALSE(undo.HasHistory());

    // A new history is needed, since the name edit has just dropped the first one.
    undo.BeginSettingsUndo(kPasteSettings);
    view->OnActivateView(true, view.get(), nullptr);
    EXPECT_FALSE(undo.HasHistory());
}

TEST_F(SettingsViewTest, TheNameCellIsActiveWhileTheCurrentCellIsAName) {
    Open();
    Select(order, ProtocolTreeNode::kActs);
    ClickCell(SettingsView::kSubstituteColumn, 1);
    EXPECT_EQ(view->IsNameCellActive(), 1);
    // The name column is not the substitute column: a click there moves the current cell away and
    // the answer becomes 0.
    ClickCell(SettingsView::kNameColumn, 2);
    EXPECT_EQ(view->IsNameCellActive(), 0);
    ClickCell(SettingsView::kSubstituteColumn, 2);
    EXPECT_EQ(view->IsNameCellActive(), 1);
    // Changing the node refills the list, and the name cell that was current before must not count
    // any longer.
    Select(order, ProtocolTreeNode::kStates);
    EXPECT_EQ(view->IsNameCellActive(), 0);
}

}  // namespace

namespace {

TEST_F(SettingsViewTest, AnotherWorkflowLeavingKeepsTheEditsOfTheShownOne) {
    Open();
    Select(order, ProtocolTreeNode::kStates);
    TypeName(0, "Drafting");
    auto& components = process->GetComponents();
    std::unique_ptr<WfComponent> gone = components.Take(components.IndexOf(quote));
    // The object itself lives on in `gone` until the test ends; the fixture just gives up its
    // pointer.
    quote = nullptr;
    view->OnActivateView(true, view.get(), nullptr);
    // The activation finds the tree out of date because of "Quote", yet the selection has to stay
    // on "Order" and its pending name has to be stored, not lost.
    EXPECT_EQ(view->GetCurrentWorkflow(), order);
    const TemplateObject* entry =
        order->GetTemplate().FindExactEntry(0xFFFF, 0, kState, kPreparation);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetText().Str(), "Drafting");
}

}  // namespace

namespace {

TEST_F(SettingsViewTest, EveryChangeMarksTheProcessModifiedAndLookingDoesNot) {
    struct Case {
        const char* what;
        int kind;
        int column;  // the cell changed, -1 none
    };
    const Case cases[] = {
        {"only looking", ProtocolTreeNode::kActs, -1},
        {"Enabled toggled", ProtocolTreeNode::kActs, SettingsView::kCheckColumn},
        {"Automatic toggled", ProtocolTreeNode::kStates, SettingsView::kCheckColumn},
        {"a name typed", ProtocolTreeNode::kStates, SettingsView::kSubstituteColumn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        // Cleared after Open, so the test measures the edit and the commit, not the opening of the
        // page.
        process->SetModified(0, 0);
        Select(order, c.kind);
        if (c.column == SettingsView::kCheckColumn) ClickCell(c.column, 1);
        if (c.column == SettingsView::kSubstituteColumn) TypeName(1, "Talks");
        // Selecting the workflow node commits. In the first case there is nothing to commit, and
        // the process must stay unmodified.
        Select(order, ProtocolTreeNode::kWorkflow);
        EXPECT_EQ(process->IsModified(), c.column >= 0 ? 1 : 0);
        // The same workflow serves all cases, so its settings are removed; otherwise a name stored
        // by one case could turn the same edit into no change in another.
        order->GetTemplate().RemoveScopeEntries(0, 0);
        view.reset();
        frame.reset();
    }
}

}  // namespace

namespace {

TEST_F(SettingsViewTest, TheSettingsMadeOnThePageComeBackWithTheMap) {
    order->GetMachine()->SetOption(kCommentsOption, 1);
    // The mark gives the workflow an exception state node, which the test selects later; it has to
    // be set before Open builds the tree.
    order->GetTemplate().SetEntryValue(2, 1, kNegotiation, kState, 0);
    order->GetTemplate().SetEntryValue(2, 1, kCustomerComment, kActGroup, kNegotiation);
    Open();
    Select(order, ProtocolTreeNode::kActs);
    ClickCell(SettingsView::kCheckColumn, RowOf("Agree"));
    TypeName(RowOf("Request"), "Ask");
    // Selecting this node commits the two act edits. The third argument picks the state, as a
    // workflow can have several exception states.
    Select(order, ProtocolTreeNode::kExceptionState, kNegotiation);
    TypeName(0, "Remark");
    // "Remark" is still pending, as no other node is selected after it. Without this hint, Store
    // would write the process without it.
    view->OnUpdate(nullptr, SettingsView::kHintCommit, nullptr);

    StorageSeq record;
    process->Store(&record);
    // The loading below reads the sequence returned here, not `record` itself.
    std::unique_ptr<StorageSeq> read = ThroughBytes(record);
    auto loaded = std::make_unique<WfBusProcess>(nullptr, model.get());
    {
        // The braces keep this version in force for the one Load call.
        LoadVersionScope version(0x310);
        ASSERT_EQ(loaded->Load(read.get()), 1);
    }
    // The page goes before the process is replaced, because its tree nodes point to workflows of
    // the old process.
    view.reset();
    frame.reset();
    process = std::move(loaded);
    // The host holds a plain pointer to the process, so it has to be moved to the new one by hand.
    host.process = process.get();
    // `order` pointed into the old process as well; the first workflow loaded is its counterpart.
    order = static_cast<WfWorkflow*>(process->GetWorkflows()->At(0));
    Open();
    // The exception mark was set in the template before saving, so finding its node shows that the
    // mark was loaded too.
    ASSERT_NE(view->FindNode(order, ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
    Select(order, ProtocolTreeNode::kActs);
    EXPECT_FALSE(Checked(RowOf("Agree")));
    // The flag shows that the disabled state came back as a setting of the workflow itself, not as
    // an inherited value.
    EXPECT_EQ(Flag(SettingsView::kCheckColumn, RowOf("Agree")), 1);
    EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, RowOf("Request")), "Ask");
    Select(order, ProtocolTreeNode::kExceptionState, kNegotiation);
    // The one row is the comment act group given to this state at the start, so row 0 is where
    // "Remark" was typed.
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, 0), "Remark");
    EXPECT_EQ(Flag(SettingsView::kSubstituteColumn, 0), 1);
}

}  // namespace
