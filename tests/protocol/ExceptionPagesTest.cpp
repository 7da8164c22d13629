// Exception states: the Add Exception States page opened from the protocol
// page's Exception... button and on a template alone, and the Acts By State
// page, driven through their lists.
#include <string>
#include <vector>

#include "ProtocolFixture.h"
#include "platform/Button.h"
#include "platform/ListBox.h"
#include "platform/Message.h"
#include "platform/PropertySheet.h"
#include "protocol/ExceptionPages.h"

namespace {

// The two entry kinds these tests read. A state's mark is looked up under scope 0, while an act
// group's entry is looked up under the code of the state it is offered in, so one exception takes
// a pair of entries.
constexpr int kState = TemplateObject::kStateEntry;
constexpr int kActGroup = TemplateObject::kActGroupEntry;

// The page tests run in three steps: register a hook with OnNextModal, run the sheet, then read
// the template back through Value. The hook works the lists while the sheet is open, and the
// template is compared after the sheet has closed. An ASSERT inside a helper or a hook returns
// only from that function, so the test body goes on after it.
class ExceptionPagesTest : public ProtocolFixture {
protected:
    // Compares whole texts, so "Comment" does not find "Customer Comment" and gives -1. Of two
    // equal texts the first wins.
    static int IndexOf(pf::ListBox& list, const std::string& text) {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetText(i) == text) return i;
        return -1;
    }
    // Keeps the list's order, so comparing the result with an expected vector checks the order of
    // the entries as well as their texts.
    static std::vector<std::string> Texts(pf::ListBox& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i) texts.push_back(list.GetText(i));
        return texts;
    }
    // A click with Ctrl held adds an entry to an extended selection.
    static void AddToSelection(pf::ListBox& list, int index) {
        // The click goes to the middle of the entry's rectangle: an entry from 0 to 100 across and
        // 16 to 32 down is hit at 50, 24. The rectangle must be fetched first, since the point is
        // computed from it.
        pf::Rect r;
        ASSERT_NE(list.GetItemRect(index, r), pf::kLbErr);
        ASSERT_TRUE(pf::test::ClickAt(
            list, pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, pf::mk::kControl));
    }
    static void PressOk(pf::Dialog& sheet) {
        ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(sheet, pf::dlgid::kOk)));
    }
    // Gives a value only when the lookup reports an exact find; with any other outcome the result
    // is -1, whatever value came back. An expected -1 therefore says that the template has no
    // entry of its own for this code, kind and scope, which differs from an entry holding 0.
    static int32_t Value(WfTemplate& pattern, int index, uint8_t code, int kind, uint8_t scope) {
        int32_t where = 0;
        const int32_t value = pattern.GetEntryValue(index, code, kind, scope, 0, where);
        return where == WfTemplate::kFoundExact ? value : -1;
    }
};

TEST_F(ExceptionPagesTest, ExceptionMarksTwoStatesAndTheTreeShowsTwoExceptionNodes) {
    // Turned on before the view opens. With this option the comment act groups are offered; the
    // test that leaves it alone finds the button disabled and both lists empty.
    order->GetMachine()->SetOption(kCommentsOption, 1);
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    pf::Window& button = Control(SettingsView::kExceptionButton);
    ASSERT_TRUE(button.IsWindowEnabled());

    std::vector<std::string> offered;
    // Registered before the click, because the click runs the sheet and comes back only after it
    // has closed. For the same reason the hook may capture locals by reference.
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        // The cast to a reference throws if some other kind of dialog opens. The page below is
        // cast as a pointer, so a wrong page gives null and is caught by the assertion.
        auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
        EXPECT_EQ(sheet.GetWindowText(), "Exception");
        auto* page = dynamic_cast<AddStateByAct*>(sheet.GetPage(0));
        ASSERT_NE(page, nullptr);
        pf::ListBox& groups = *page->GetActGroupList();
        offered = Texts(groups);
        // The act group is chosen before the states are looked up, since the page stores each
        // chosen state together with this group.
        ASSERT_TRUE(pf::test::ChooseEntry(groups, IndexOf(groups, "Customer Comment")));
        EXPECT_EQ(page->GetDlgItemText(ExceptionPage::kSelected), "Customer Comment");
        EXPECT_EQ(page->GetDlgItemText(ExceptionPage::kName), "Order");
        pf::ListBox& states = *page->GetStateList();
        ASSERT_TRUE(pf::test::ChooseEntry(states, IndexOf(states, "Negotiation")));
        AddToSelection(states, IndexOf(states, "Acceptance"));
        EXPECT_EQ(states.GetSelCount(), 2);
        EXPECT_TRUE(pf::test::SaveImage(sheet, "add-exception-states.png"));
        PressOk(sheet);
    });
    ASSERT_TRUE(pf::test::Click(button));
    // Zero pending hooks shows that the sheet really opened; otherwise the expectations inside the
    // hook would have been skipped silently.
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_EQ(offered, (std::vector<std::string>{"Customer Comment", "Performer Comment"}));

    WfTemplate& local = order->GetTemplate();
    // Each chosen state must leave three traces: its mark in scope 0, the act group's entry in the
    // state's own scope, and a node in the tree.
    for (uint8_t state : {kNegotiation, kAcceptance}) {
        SCOPED_TRACE(static_cast<int>(state));
        EXPECT_EQ(Value(local, 2, state, kState, 0), 1);
        EXPECT_EQ(Value(local, 2, kCustomerComment, kActGroup, state), 1);
        EXPECT_NE(view->FindNode(order, ProtocolTreeNode::kExceptionState, state), 0u);
    }
    // A state left unselected gets no entry at all, so -1 is expected here and not 0.
    EXPECT_EQ(Value(local, 2, kPreparation, kState, 0), -1);
    EXPECT_EQ(Value(local, 2, kNegotiation + 4, kState, 0), -1) << "Countered was not chosen";
    const pf::TreeItem acts = view->FindNode(order, ProtocolTreeNode::kActs, 0);
    std::vector<std::string> children;
    // The exception nodes hang below the Acts node. The walk follows the siblings until the handle
    // is 0 and so collects the children in tree order.
    for (pf::TreeItem c = Tree().GetChildItem(acts); c != 0; c = Tree().GetNextSiblingItem(c)) {
        children.push_back(Tree().GetItemText(c));
        // Starting from -1 makes the check fail if the call leaves the two numbers unset.
        int image = -1, selected = -1;
        Tree().GetItemImage(c, image, selected);
        EXPECT_EQ(image, 3);
        EXPECT_EQ(selected, 3);
    }
    EXPECT_EQ(children, (std::vector<std::string>{"Negotiation", "Acceptance"}));

    // The exception state's node lists the act group available there.
    Select(order, ProtocolTreeNode::kExceptionState, kNegotiation);
    EXPECT_EQ(pf::test::FindControl(*view, SettingsView::kNameLabel)->GetWindowText(),
              "Order @ Negotiation");
    ASSERT_EQ(Rows(), 1);
    EXPECT_EQ(Cell(0, 0), "Customer Comment");
    EXPECT_TRUE(Control(SettingsView::kDeleteButton).IsWindowEnabled());
    EXPECT_TRUE(Control(SettingsView::kRemoveButton).IsWindowEnabled());
    // A name typed there is the act group's name in that state only.
    TypeName(0, "Remark");
    // A typed name stays pending until the selection moves on. Going to another node commits it,
    // so the entry can be looked up only after this line.
    Select(order, ProtocolTreeNode::kActs);
    // The name must be found under the Negotiation scope and must be missing from scope 0, where
    // it would not be tied to one state.
    EXPECT_NE(local.FindExactEntry(1, kNegotiation, kActGroup, kCustomerComment), nullptr);
    EXPECT_EQ(local.FindExactEntry(0xFFFF, 0, kActGroup, kCustomerComment), nullptr);

    // Clearing the mark removes the node at the next refresh.
    local.SetEntryValue(2, 0, kNegotiation, kState, 0);
    // The entry was set to 0, not taken out, and the tree follows only when it is refreshed.
    // Acceptance still has its mark, so its node has to survive the same refresh.
    view->RefreshWorkflowItems(order);
    EXPECT_EQ(view->FindNode(order, ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
    EXPECT_NE(view->FindNode(order, ProtocolTreeNode::kExceptionState, kAcceptance), 0u);
}

TEST_F(ExceptionPagesTest, ARemovedExceptionNodeIsNeverWrittenThrough) {
    order->GetMachine()->SetOption(kCommentsOption, 1);
    WfTemplate& local = order->GetTemplate();
    // Sets up by hand the pair of entries the page would write. SetEntryValue takes the value as
    // its second argument, before the code, whereas GetEntryValue goes straight from index to
    // code.
    local.SetEntryValue(2, 1, kNegotiation, kState, 0);
    local.SetEntryValue(2, 1, kCustomerComment, kActGroup, kNegotiation);
    Open();
    Select(order, ProtocolTreeNode::kExceptionState, kNegotiation);
    TypeName(0, "Remark");
    // The mark goes while the node is shown with an edit pending.
    local.SetEntryValue(2, 0, kNegotiation, kState, 0);
    view->RefreshWorkflowItems(order);
    EXPECT_EQ(view->FindNode(order, ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
    // The edit gets two chances to be written after its node has gone: this explicit commit, and
    // the change of selection that follows.
    view->OnUpdate(nullptr, SettingsView::kHintCommit, nullptr);
    Select(order, ProtocolTreeNode::kStates);
    // The act group's name in the state's scope would have been the edit's
    // only place; it never lands in the general scope.
    EXPECT_EQ(local.FindExactEntry(0xFFFF, 0, kActGroup, kCustomerComment), nullptr);
}

TEST_F(ExceptionPagesTest, WithoutCandidatesExceptionIsDisabledAndThePageOffersNothing) {
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    EXPECT_FALSE(Control(SettingsView::kExceptionButton).IsWindowEnabled());

    pf::PropertySheet sheet("Exception", frame.get());
    // For a workflow the page gets the workflow and a null template; on a template alone it is the
    // other way round.
    AddStateByAct page(&sheet, order, nullptr, order->GetMachine());
    sheet.AddPage(&page);
    // Counted before the sheet runs, so that OK with nothing to choose can be shown to add no
    // entry.
    const int entries = order->GetTemplate().GetEntries().GetCount();
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        EXPECT_EQ(page.GetActGroupList()->GetCount(), 0);
        EXPECT_EQ(page.GetStateList()->GetCount(), 0);
        PressOk(dialog);
    });
    EXPECT_EQ(sheet.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(order->GetTemplate().GetEntries().GetCount(), entries);
}

TEST_F(ExceptionPagesTest, OnATemplateThePageSaysTemplateAndWritesIntoIt) {
    WfFSM& machine = quickOffer->GetStateMachine();
    machine.SetOption(kCommentsOption, 1);
    pf::Window owner;
    ASSERT_TRUE(owner.CreateTopLevel("Owner", pf::Rect{0, 0, 300, 200}, pf::ws::kVisible));
    pf::PropertySheet sheet("Exception", &owner);
    AddStateByAct page(&sheet, nullptr, quickOffer, &machine);
    sheet.AddPage(&page);
    pf::test::OnNextModal([&](pf::Dialog&) {
        EXPECT_EQ(page.GetDlgItemText(ExceptionPage::kNameCaption), "Template:");
        EXPECT_EQ(page.GetDlgItemText(ExceptionPage::kName), "Quick Offer");
        // No act group is chosen by the hook, yet the state list already has entries, because the
        // page starts with a group selected.
        pf::ListBox& states = *page.GetStateList();
        // A double click on a state takes it and ends the sheet with OK.
        ASSERT_TRUE(pf::test::DoubleClickEntry(states, 1));
    });
    EXPECT_EQ(sheet.DoModal(), pf::dlgid::kOk);
    // The first act group offered in several states is the customer's comment.
    uint16_t count = 0;
    const uint8_t comment = machine.FindActGroup("Customer Comment", 3);
    // The double click took row 1, which must be states[1] in the machine's own order. The count
    // is asserted first because index 1 needs at least two states.
    CodeList states = machine.GetStatesOfActGroup(comment, count);
    ASSERT_GE(count, 2);
    EXPECT_EQ(Value(*quickOffer, 2, states[1], kState, 0), 1);
    EXPECT_EQ(Value(*quickOffer, 2, comment, kActGroup, states[1]), 1);
    EXPECT_EQ(Value(*quickOffer, 2, states[0], kState, 0), -1);
    // The workflow's local template must stay untouched when the page was made for a template.
    EXPECT_EQ(Value(order->GetTemplate(), 2, states[1], kState, 0), -1);
}

TEST_F(ExceptionPagesTest, ActsByStateAddsActGroupsAndKeepsThoseTheStateHad) {
    FSM& machine = *order->GetMachine();
    machine.SetOption(kCommentsOption, 1);
    WfTemplate& local = order->GetTemplate();
    // Negotiation starts as an exception that already has Agree, so the test can tell adding a
    // group from replacing the groups that were there.
    local.SetEntryValue(2, 1, kNegotiation, kState, 0);
    local.SetEntryValue(2, 1, kAgree, kActGroup, kNegotiation);
    pf::Window owner;
    ASSERT_TRUE(owner.CreateTopLevel("Owner", pf::Rect{0, 0, 300, 200}, pf::ws::kVisible));
    pf::PropertySheet sheet("Exception", &owner);
    AddActsByState page(&sheet, order, nullptr, &machine);
    sheet.AddPage(&page);
    std::vector<std::string> available;
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        pf::ListBox& states = *page.GetStateList();
        EXPECT_EQ(states.GetCount(), kStateRows);
        ASSERT_TRUE(pf::test::ChooseEntry(states, IndexOf(states, "Negotiation")));
        EXPECT_EQ(page.GetDlgItemText(ExceptionPage::kSelected), "Negotiation");
        // Read after the state has been chosen, since the groups offered belong to that state;
        // Agree is among them.
        pf::ListBox& groups = *page.GetActGroupList();
        available = Texts(groups);
        ASSERT_TRUE(pf::test::ChooseEntry(groups, IndexOf(groups, "Customer Comment")));
        EXPECT_TRUE(pf::test::SaveImage(dialog, "acts-by-state.png"));
        PressOk(dialog);
    });
    EXPECT_EQ(sheet.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(available,
              (std::vector<std::string>{"Agree", "Customer Comment", "Performer Comment"}));
    EXPECT_EQ(Value(local, 2, kCustomerComment, kActGroup, kNegotiation), 1);
    // Agree was not clicked in the hook, so its value of 1 shows that OK kept the group set up
    // beforehand.
    EXPECT_EQ(Value(local, 2, kAgree, kActGroup, kNegotiation), 1);
    EXPECT_EQ(Value(local, 2, kNegotiation, kState, 0), 1);
}

TEST_F(ExceptionPagesTest, ActsByStateMadeWithoutItsPointersRefusesToOpen) {
    pf::Window owner;
    ASSERT_TRUE(owner.CreateTopLevel("Owner", pf::Rect{0, 0, 300, 200}, pf::ws::kVisible));
    pf::PropertySheet sheet("Acts", &owner);
    AddActsByState page;
    EXPECT_FALSE(page.IsReady());
    sheet.AddPage(&page);
    bool shown = false;
    // This hook is expected not to run. If the sheet did open, the hook would record that and
    // press OK, so DoModal could still return.
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        shown = true;
        PressOk(dialog);
    });
    EXPECT_EQ(sheet.DoModal(), pf::dlgid::kCancel);
    EXPECT_FALSE(shown);
    // The hook was never used up. Left in place, it would be taken by the next modal dialog to
    // open.
    pf::test::ClearModalHooks();
    EXPECT_TRUE(pf::test::Unexpected().empty());
}

}  // namespace
