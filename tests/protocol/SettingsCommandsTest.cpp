// The protocol page's commands driven as a user drives them: the clipboard
// of settings through the real clipboard with its undo, the template combo
// and Edit..., the exception-state commands and the context menu.
#include <string>
#include <vector>

#include "ProtocolFixture.h"
#include "app/common/SelectObjectDlg.h"
#include "platform/Clipboard.h"
#include "platform/ComboBox.h"
#include "platform/ListBox.h"
#include "platform/Message.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "protocol/SettingsClipboard.h"

namespace {

constexpr int kState = TemplateObject::kStateEntry;
constexpr int kActGroup = TemplateObject::kActGroupEntry;
// Button ids inside the Protocol Paste dialog, written as plain numbers here. AnswerPaste looks
// the control up by id, so they have to agree with the ids the dialog gives its buttons.
constexpr int kPasteNames = 1005;
constexpr int kPasteProtocol = 1009;

// Order is the source of the copies and claim the usual target, and SetUp gives them different
// local settings so that each test can tell a pasted entry from a kept one. Commands reach the
// page through OnCmdMsg; results are read back from the workflows' template entries, from the grid
// and tree, from the operation held in undo, and from the calls that host recorded.
class SettingsCommandsTest : public ProtocolFixture {
protected:
    // The base SetUp runs first because it supplies the model and order used below. The page is
    // not opened here: each test calls Open itself, so it can still change entries or templates
    // before the page first reads them.
    void SetUp() override {
        ProtocolFixture::SetUp();
        claim = AddWorkflow("Claim", WfTemplate::kRequest, &model->GetRequestTemplate());
        // Comments are offered, so an exception state has an act group.
        order->GetMachine()->SetOption(kCommentsOption, 1);
        claim->GetMachine()->SetOption(kCommentsOption, 1);
        // Order's own settings: a name, a disabled act group without a
        // name, an exception state with a named act group.
        WfTemplate& local = order->GetTemplate();
        // The arguments run code, kind, scope. Scope 0 is the workflow's ordinary entry; a state
        // code as scope places the entry inside that exception state.
        local.SetEntryText(VString("Ask"), kRequest, kActGroup, 0);
        // The first argument is the slot and the second its value. Slot 3 on an act group means
        // disabled, so 1 switches Agree off. The entry gets no name, which later shows that a
        // names paste skips it.
        local.SetEntryValue(3, 1, kAgree, kActGroup, 0);
        local.SetEntryValue(2, 1, kNegotiation, kState, 0);
        // Slot 2 is set on both sides of an exception state: on the state entry itself, and on
        // each act group that belongs to it, in the scope of that state. The tests on removing and
        // deleting expect the two to go together.
        local.SetEntryValue(2, 1, kCustomerComment, kActGroup, kNegotiation);
        local.SetEntryText(VString("Remark"), kCustomerComment, kActGroup, kNegotiation);
        // Claim's own: a name the paste must keep, Automatic on a state.
        claim->GetTemplate().SetEntryText(VString("Consent"), kAgree, kActGroup, 0);
        // Slot 1 on a state is Automatic. A names paste must leave it at 1, and undoing a protocol
        // paste must bring it back.
        claim->GetTemplate().SetEntryValue(1, 1, kPreparation, kState, 0);
    }
    // A null CmdUI makes OnCmdMsg carry the command out. State passes a CmdUI with the same id
    // instead, which asks for the enabling and caption without running anything.
    void Command(int id) { view->OnCmdMsg(id, nullptr); }
    pf::CmdUI State(int id) {
        pf::CmdUI ui(id);
        view->OnCmdMsg(id, &ui);
        return ui;
    }
    // Gives the workflow's own name and not an inherited one: slot 0 must be 1 for the entry's
    // text to count. A missing entry and an entry without a name both read as an empty string. A
    // scoped lookup passes 1 and the state code to FindExactEntry, an unscoped one 0xFFFF and 0.
    static std::string Text(WfWorkflow* workflow, int kind, uint8_t code, uint8_t scope = 0) {
        const TemplateObject* entry =
            workflow->GetTemplate().FindExactEntry(scope != 0 ? 1 : 0xFFFF, scope, kind, code);
        return entry != nullptr && entry->GetValue(0) == 1 ? entry->GetText().GetText() : "";
    }
    // Returns -1 when there is no entry, so that a missing entry and a flag cleared to 0 stay
    // distinct. RemoveOnTheOnlyActGroupEndsTheExceptionState relies on this when it expects 0.
    static int32_t Value(WfWorkflow* workflow, int index, int kind, uint8_t code,
                         uint8_t scope = 0) {
        const TemplateObject* entry =
            workflow->GetTemplate().FindExactEntry(scope != 0 ? 1 : 0xFFFF, scope, kind, code);
        return entry != nullptr ? entry->GetValue(index) : -1;
    }
    // The next Protocol Paste dialog answers with that button.
    void AnswerPaste(int button) {
        // Must be armed before the command, since the modal dialog runs inside that call. The
        // button is captured by value because the hook fires after AnswerPaste has returned. A
        // failed ASSERT leaves the lambda but not the test, which is why some tests also check
        // PendingModalHooks.
        pf::test::OnNextModal([button](pf::Dialog& dialog) {
            EXPECT_EQ(dialog.GetWindowText(), "Protocol Paste");
            ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(dialog, button)));
        });
    }
    std::string UndoText() { return State(SettingsView::kCmdUndo).Text(); }

    WfWorkflow* claim = nullptr;
};

// Follows one names paste through undo and redo. Order's Request name arrives, its nameless Agree
// entry leaves Consent alone, and claim's Automatic flag stays at 1. Undo is a toggle: the first
// takes the names back, the second puts them in again.
TEST_F(SettingsCommandsTest, PasteNamesTakesTheNamedEntriesAndUndoAlternates) {
    Open();
    Select(order, ProtocolTreeNode::kActs);
    ASSERT_TRUE(State(SettingsView::kCmdCopy).IsEnabled());
    Command(SettingsView::kCmdCopy);
    // Looks for the format under the name the settings clipboard registers. It is an ASSERT
    // because the rest of the test has nothing to paste without it.
    ASSERT_TRUE(
        pf::clipboard::IsFormatAvailable(pf::clipboard::RegisterFormat(settingsclip::kFormatName)));

    Select(claim, ProtocolTreeNode::kWorkflow);
    ASSERT_TRUE(State(SettingsView::kCmdPaste).IsEnabled());
    AnswerPaste(kPasteNames);
    Command(SettingsView::kCmdPaste);
    // Zero pending hooks proves that the dialog really came up and used the scripted answer.
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_EQ(Text(claim, kActGroup, kRequest), "Ask");
    EXPECT_EQ(Text(claim, kActGroup, kAgree), "Consent") << "an empty name is not pasted";
    EXPECT_EQ(Value(claim, 1, kState, kPreparation), 1);
    // Reads the cell in the grid and not the template, so it also proves that the page was
    // refreshed after the paste.
    EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, RowOf("Request")), "Ask");
    EXPECT_EQ(UndoText(), "Undo Last Names Paste");

    Command(SettingsView::kCmdUndo);
    EXPECT_EQ(Text(claim, kActGroup, kRequest), "");
    EXPECT_EQ(Text(claim, kActGroup, kAgree), "Consent");
    EXPECT_EQ(Value(claim, 1, kState, kPreparation), 1) << "Automatic comes back too";
    EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, RowOf("Request")), "");
    // After an undo the caption changes, because the next use would redo. The whole string is
    // compared, with the ampersand of the mnemonic and the shortcut after the tab.
    EXPECT_EQ(UndoText(), "&Undo Undo\tCtrl+Z");

    Command(SettingsView::kCmdUndo);
    EXPECT_EQ(Text(claim, kActGroup, kRequest), "Ask") << "a second Undo redoes";
    EXPECT_EQ(UndoText(), "Undo Last Names Paste");
}

// Copying from an exception state node takes more than names. Claim starts with no settings of its
// own for Negotiation, so the remark would have no exception state to stand in unless the slot 2
// flags of the state and of the act group came too.
TEST_F(SettingsCommandsTest, AnExceptionStateCopiedBringsItsMembershipAndEnabling) {
    Open();
    Select(order, ProtocolTreeNode::kExceptionState, kNegotiation);
    Command(SettingsView::kCmdCopy);
    // The target is the acts node, not an exception state node: claim has no such node until the
    // paste creates it.
    Select(claim, ProtocolTreeNode::kActs);
    AnswerPaste(kPasteNames);
    Command(SettingsView::kCmdPaste);
    EXPECT_EQ(Value(claim, 2, kState, kNegotiation), 1) << "the state becomes an exception state";
    EXPECT_EQ(Value(claim, 2, kActGroup, kCustomerComment, kNegotiation), 1);
    EXPECT_EQ(Text(claim, kActGroup, kCustomerComment, kNegotiation), "Remark");
    // FindNode gives 0 when the tree has no such node, so a nonzero result shows that the tree was
    // rebuilt with the new exception state.
    EXPECT_NE(view->FindNode(claim, ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
}

TEST_F(SettingsCommandsTest, ARequestsSettingsPasteOnAnOfferAsNamesWithoutAsking) {
    Open();
    Select(order, ProtocolTreeNode::kActs);
    Command(SettingsView::kCmdCopy);
    // Quote is an offer while the copied block comes from a request, so a change of protocol is
    // not offered and the names go in directly. No modal hook is armed; a dialog would turn up in
    // Unexpected.
    Select(quote, ProtocolTreeNode::kWorkflow);
    Command(SettingsView::kCmdPaste);
    EXPECT_TRUE(pf::test::Unexpected().empty()) << "no dialog was shown";
    EXPECT_EQ(Text(quote, kActGroup, kRequest), "Ask");
    EXPECT_TRUE(host.applied.empty());
    EXPECT_EQ(undo.GetOperation(), SettingsView::kOpPasteNames);
}

TEST_F(SettingsCommandsTest, CancelAndADeclinedProtocolLeaveEverythingAsItWas) {
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    Command(SettingsView::kCmdCopy);
    Select(claim, ProtocolTreeNode::kWorkflow);
    // Taken with claim already selected, so that the comparison after Cancel is made at the same
    // node.
    const std::string before = UndoText();

    AnswerPaste(pf::dlgid::kCancel);
    Command(SettingsView::kCmdPaste);
    EXPECT_EQ(Text(claim, kActGroup, kRequest), "");
    EXPECT_EQ(undo.GetOperation(), 0);
    EXPECT_EQ(UndoText(), before);

    // The user says No to the change of protocol: the local settings stay.
    host.answer = 0;
    AnswerPaste(kPasteProtocol);
    Command(SettingsView::kCmdPaste);
    // The host records the call even when it answers 0. A count of exactly 1 therefore shows two
    // things: the declined paste did ask, and the cancelled one before it did not.
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(Text(claim, kActGroup, kAgree), "Consent");
    EXPECT_EQ(Text(claim, kActGroup, kRequest), "");
    EXPECT_EQ(undo.GetOperation(), 0) << "nothing to undo";
}

TEST_F(SettingsCommandsTest, PasteProtocolReplacesTheEntriesAndKeepsItsUndoOverTheMapsOwn) {
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    Command(SettingsView::kCmdCopy);
    Select(claim, ProtocolTreeNode::kWorkflow);
    // A link removed by the change records its own undo meanwhile.
    host.duringApply = [&] { undo.RecordFormsEdit(5659); };
    // The duringApply hook runs while the host applies the protocol, so another operation lands in
    // the same undo manager in the middle of this paste.
    AnswerPaste(kPasteProtocol);
    Command(SettingsView::kCmdPaste);
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0].workflow, claim);
    // Holds only if the paste's own record is the one left when the command ends. If the edit
    // recorded during the apply stayed on top, Undo would not bring claim's old settings back.
    EXPECT_EQ(undo.GetOperation(), SettingsView::kOpPasteProtocol);
    EXPECT_EQ(Text(claim, kActGroup, kRequest), "Ask");
    // This is the difference from a names paste. Order's Agree entry has no name, and here that
    // emptiness replaces Consent instead of being skipped.
    EXPECT_EQ(Text(claim, kActGroup, kAgree), "") << "every local entry is replaced";
    EXPECT_EQ(Value(claim, 3, kActGroup, kAgree), 1) << "act enabling travels with the paste";
    EXPECT_EQ(Value(claim, 2, kActGroup, kCustomerComment, kNegotiation), 1)
        << "the exception memberships come along";
    EXPECT_EQ(Value(claim, 2, kState, kNegotiation), 1);

    // Undo applies a protocol too, as the count of 2 below shows, so the hook has to be off or it
    // would record a forms edit in the middle of the undo.
    host.duringApply = nullptr;
    // Undo from another workflow's node still restores the one pasted on.
    Select(order, ProtocolTreeNode::kWorkflow);
    ASSERT_TRUE(State(SettingsView::kCmdUndo).IsEnabled());
    Command(SettingsView::kCmdUndo);
    // One call came from the paste and one from the undo, which has to go through the host again
    // to return to the earlier protocol.
    EXPECT_EQ(host.applied.size(), 2u) << "the old protocol is applied again";
    EXPECT_EQ(Text(claim, kActGroup, kAgree), "Consent");
    EXPECT_EQ(Text(claim, kActGroup, kRequest), "");
    EXPECT_EQ(Value(claim, 1, kState, kPreparation), 1);
    EXPECT_EQ(Text(order, kActGroup, kRequest), "Ask") << "the shown workflow is untouched";
}

TEST_F(SettingsCommandsTest, AtTheRootPasteAndUndoAreOff) {
    Open();
    Select(order, ProtocolTreeNode::kActs);
    Command(SettingsView::kCmdCopy);
    Select(claim, ProtocolTreeNode::kWorkflow);
    // A paste is made first so that there is something to undo and the clipboard is filled. The
    // greyed commands below are then due to the root and not to empty state.
    AnswerPaste(kPasteNames);
    Command(SettingsView::kCmdPaste);
    ASSERT_TRUE(pf::test::ClickItem(Tree(), GetTreeRoot(Tree())));
    EXPECT_FALSE(State(SettingsView::kCmdPaste).IsEnabled());
    EXPECT_FALSE(State(SettingsView::kCmdUndo).IsEnabled());
    EXPECT_FALSE(State(SettingsView::kCmdCopy).IsEnabled());
}

TEST_F(SettingsCommandsTest, PropertiesOpensTheCurrentWorkflowsSheetBelowTheRoot) {
    Open();
    ASSERT_TRUE(pf::test::ClickItem(Tree(), GetTreeRoot(Tree())));
    EXPECT_FALSE(State(SettingsView::kCmdProperties).IsEnabled());
    // The States node is chosen on purpose: the sheet that opens is that of the workflow the node
    // belongs to.
    Select(claim, ProtocolTreeNode::kStates);
    EXPECT_TRUE(State(SettingsView::kCmdProperties).IsEnabled());
    Command(SettingsView::kCmdProperties);
    ASSERT_EQ(host.propertiesShown.size(), 1u);
    EXPECT_EQ(host.propertiesShown[0], claim);
}

TEST_F(SettingsCommandsTest, ADamagedBlockOnTheClipboardChangesNothing) {
    Open();
    Select(claim, ProtocolTreeNode::kWorkflow);
    ASSERT_TRUE(pf::clipboard::Open(frame.get()));
    pf::clipboard::Empty();
    // The block is stored under the settings' own format name, so Paste finds its format present
    // and has to judge the contents. It must report an error and leave both the entries and the
    // undo record as they were.
    pf::clipboard::SetData(pf::clipboard::RegisterFormat(settingsclip::kFormatName),
                           "not the settings of any protocol");
    pf::clipboard::Close();
    // The answer has to be scripted before the command, because the error box is modal and is
    // answered inside the call.
    pf::PromptScript prompts;
    prompts.Answer(pf::IDOK);
    Command(SettingsView::kCmdPaste);
    ASSERT_EQ(prompts.Boxes().size(), 1u);
    EXPECT_EQ(prompts.Boxes()[0].request.caption, "Error");
    EXPECT_EQ(Text(claim, kActGroup, kAgree), "Consent");
    EXPECT_EQ(undo.GetOperation(), 0);
}

// A second map open beside the first: its own process and page.
TEST_F(SettingsCommandsTest, SettingsCopiedInOneMapPasteInAnother) {
    Open();
    Select(order, ProtocolTreeNode::kActs);
    Command(SettingsView::kCmdCopy);

    // The second process shares the model, so lease reads through the same request template as the
    // first map's requests, but it has its own host, undo manager and frame.
    WfBusProcess other(nullptr, model.get());
    auto* lease = new WfWorkflow(&other);
    other.AddNewComponent(lease);
    lease->SetName("Lease");
    lease->SetProtocolType(WfTemplate::kRequest);
    lease->GetTemplate().SetBaseTemplate(&model->GetRequestTemplate());
    HostDouble otherHost;
    otherHost.process = &other;
    UndoMgr otherUndo{nullptr, nullptr};
    pf::Window otherFrame;
    ASSERT_TRUE(otherFrame.CreateTopLevel("Other", pf::Rect{0, 0, 760, 430}, pf::ws::kVisible));
    {
        SettingsView page;
        ASSERT_TRUE(page.Create(&otherFrame, pf::View::kFirstPaneId, pf::Rect{0, 0, 760, 430},
                                pf::ws::kChild | pf::ws::kVisible));
        // The owners go in before the initial update. The page then finds its way to lease without
        // any Select, which the next ASSERT checks.
        page.SetOwners(&otherHost, &otherUndo);
        page.OnInitialUpdate();
        ASSERT_EQ(page.GetCurrentWorkflow(), lease);
        AnswerPaste(kPasteNames);
        // Called on the page directly, because the Command helper sends to the view of the first
        // map.
        page.OnCmdMsg(SettingsView::kCmdPaste, nullptr);
        EXPECT_EQ(Text(lease, kActGroup, kRequest), "Ask");
        EXPECT_EQ(otherUndo.GetOperation(), SettingsView::kOpPasteNames);
        EXPECT_EQ(undo.GetOperation(), 0) << "the first map's undo is its own";
    }
}

TEST_F(SettingsCommandsTest, EachCopyTakesTheNextTemplateNumber) {
    Open();
    Select(order, ProtocolTreeNode::kActs);
    Command(SettingsView::kCmdCopy);
    const int16_t after = process->NextTemplateNumber();
    Command(SettingsView::kCmdCopy);
    // Asking for a number uses it up as well. If after is 7, the second copy takes 8 and this call
    // returns 9, which is after + 2.
    EXPECT_EQ(process->NextTemplateNumber(), after + 2);
}

// ------------------------------------------------------------ template combo

TEST_F(SettingsCommandsTest, TheComboAsksOnlyWhenLeavingATemplateAndKeepsTheBaseOnNo) {
    Open();
    Select(quote, ProtocolTreeNode::kWorkflow);
    pf::ComboBox& combo = *view->GetTemplateCombo();
    // Entry 0 of the combo is "None" and entry 1 is the template quote starts from. Each block
    // below has its own PromptScript, so its boxes are counted from zero.
    ASSERT_EQ(combo.GetCurSel(), 1) << "Quick Offer";
    {
        pf::PromptScript prompts;
        prompts.Answer(pf::IDNO);
        ASSERT_TRUE(pf::test::ChooseEntry(combo, 0));
        ASSERT_EQ(prompts.Boxes().size(), 1u);
        EXPECT_EQ(prompts.Boxes()[0].request.caption, "Warning");
        // The combo had already moved to entry 0 when the question came up, so on No the page must
        // set it back to agree with the unchanged base. The host is not asked at all in this case.
        EXPECT_EQ(combo.GetCurSel(), 1);
        EXPECT_EQ(quote->GetTemplate().GetBaseTemplate(), quickOffer);
        EXPECT_TRUE(host.applied.empty());
    }
    {
        // Yes, and the map declines the protocol: the base stays.
        pf::PromptScript prompts;
        prompts.Answer(pf::IDYES);
        host.answer = 0;
        ASSERT_TRUE(pf::test::ChooseEntry(combo, 0));
        EXPECT_EQ(host.applied.size(), 1u);
        EXPECT_EQ(combo.GetCurSel(), 1);
        EXPECT_EQ(quote->GetTemplate().GetBaseTemplate(), quickOffer);
    }
    {
        pf::PromptScript prompts;
        prompts.Answer(pf::IDYES);
        host.answer = 1;
        ASSERT_TRUE(pf::test::ChooseEntry(combo, 0));
        // "None" does not mean a null base: the workflow then reads straight from the model's
        // offer template, and there is nothing for Edit to open.
        EXPECT_EQ(quote->GetTemplate().GetBaseTemplate(), &model->GetOfferTemplate());
        EXPECT_FALSE(Control(SettingsView::kEditButton).IsWindowEnabled());
        // The name shown here came through the quick offer template, so it goes when that template
        // is left.
        EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, RowOf("Offer Preparation")), "");
    }
    {
        // From "None" nothing is asked; a name typed first is kept.
        pf::PromptScript prompts;
        // The low byte of a row's data is the state code. It is read before the name is typed so
        // that the entry can be looked up by code after the base has changed.
        const uint8_t first = view->GetList().GetRowData(0) & 0xFF;
        TypeName(0, "Start");
        ASSERT_TRUE(pf::test::ChooseEntry(combo, 1));
        EXPECT_TRUE(prompts.Boxes().empty());
        EXPECT_EQ(quote->GetTemplate().GetBaseTemplate(), quickOffer);
        EXPECT_EQ(Text(quote, kState, first), "Start");
    }
}

TEST_F(SettingsCommandsTest, EditMovesTheTemplateToTheEndAndRepointsWhatReadsThroughIt) {
    auto& templates = process->GetTemplates();
    WfTemplate* quickRequest = templates.At(1);
    auto* derived = new WfTemplate(process.get());
    derived->SetName(VString("Derived"));
    derived->SetType(WfTemplate::kRequest);
    // Derived reads through the quick request, and order is pointed at it as well, so both kinds
    // of reference to the edited template are covered.
    derived->SetBaseTemplate(quickRequest);
    templates.Add(derived);
    order->GetTemplate().SetBaseTemplate(quickRequest);
    Open();
    Select(order, ProtocolTreeNode::kWorkflow);
    ASSERT_TRUE(Control(SettingsView::kEditButton).IsWindowEnabled());
    pf::PromptScript prompts;
    prompts.Answer(pf::IDYES);
    pf::test::OnNextModal([](pf::Dialog& sheet) {
        EXPECT_EQ(sheet.GetWindowText(), "Workflow Template Editor");
        ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(sheet, pf::dlgid::kOk)));
    });
    ASSERT_TRUE(pf::test::Click(Control(SettingsView::kEditButton)));
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    // Derived was added at index 2 behind the quick request at index 1. After the edit the old
    // object is gone, derived has moved down to 1 and the edited template stands at 2, so the
    // count is still 3. The pointer quickRequest must not be used from here on.
    ASSERT_EQ(templates.GetCount(), 3);
    WfTemplate* edited = templates.At(2);
    EXPECT_STREQ(edited->GetName().GetText(), "Quick Request");
    EXPECT_EQ(order->GetTemplate().GetBaseTemplate(), edited);
    EXPECT_EQ(derived->GetBaseTemplate(), edited) << "no template reads through the freed one";
    ASSERT_EQ(host.applied.size(), 1u);
    EXPECT_EQ(host.applied[0].flag, 1);
    // The item data of the combo is the template's address. It has to be filled again after an
    // edit, or the selected entry would refer to the freed object.
    EXPECT_EQ(view->GetTemplateCombo()->GetItemData(view->GetTemplateCombo()->GetCurSel()),
              reinterpret_cast<std::uintptr_t>(edited));
}

// ------------------------------------------------------------ exception states

TEST_F(SettingsCommandsTest, RemoveOnTheOnlyActGroupEndsTheExceptionState) {
    Open();
    Select(order, ProtocolTreeNode::kExceptionState, kNegotiation);
    ASSERT_EQ(Rows(), 1);
    // Remove acts on the current row, so the single act group has to be clicked first.
    ClickCell(SettingsView::kNameColumn, 0);
    ASSERT_TRUE(pf::test::Click(Control(SettingsView::kRemoveButton)));
    // The entry stays with its flag at 0; a deleted entry would read as -1. With the last member
    // gone the state's own flag is cleared too, and its node leaves the tree.
    EXPECT_EQ(Value(order, 2, kActGroup, kCustomerComment, kNegotiation), 0);
    EXPECT_EQ(Value(order, 2, kState, kNegotiation), 0);
    EXPECT_EQ(view->FindNode(order, ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
}

TEST_F(SettingsCommandsTest, DeleteTakesTheExceptionStateWithItsEntries) {
    Open();
    Select(order, ProtocolTreeNode::kExceptionState, kNegotiation);
    ASSERT_TRUE(pf::test::Click(Control(SettingsView::kDeleteButton)));
    EXPECT_EQ(Value(order, 2, kState, kNegotiation), 0);
    // Delete goes further than Remove: the entry in the scope of the state is gone altogether, not
    // just cleared.
    EXPECT_EQ(order->GetTemplate().FindExactEntry(1, kNegotiation, kActGroup, kCustomerComment),
              nullptr);
    EXPECT_EQ(view->FindNode(order, ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
    // The selected node was the one deleted, so the page has to move the selection to a node that
    // still exists.
    EXPECT_NE(view->GetSelectedNode(), nullptr);
}

TEST_F(SettingsCommandsTest, TheContextMenuOffersInheritFromTheListOnly) {
    order->GetTemplate().SetEntryText(VString("Drafting"), kPreparation, kState, 0);
    Open();
    Select(order, ProtocolTreeNode::kStates);
    ASSERT_EQ(Cell(SettingsView::kSubstituteColumn, 0), "Drafting");
    pf::test::ClearPopups();
    // Inherit on a state row resets its name whatever the column.
    pf::test::AnswerPopup(SettingsView::kCmdInherit);
    // Aims at the middle of the check column instead of the name column, to show that Inherit acts
    // on the row. The last argument of ClickAt makes it the click that opens the context menu.
    const pf::Rect r = Grid().CellRect(SettingsView::kCheckColumn, 0);
    ASSERT_TRUE(pf::test::ClickAt(Grid(), pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2},
                                  0, true));
    ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
    auto flags = [](const pf::MenuItem& popup, int id) {
        for (const pf::MenuItem& item : popup.items)
            if (item.id == id) return item.flags;
        // All bits set, so an item that is not in the menu also has the greyed bit, and the check
        // that Inherit is enabled fails if Inherit is absent.
        return 0xFFFFFFFFu;
    };
    const pf::MenuItem& shown = pf::test::ShownPopups()[0];
    EXPECT_EQ(flags(shown, SettingsView::kCmdInherit) & pf::kMenuGrayed, 0u);
    EXPECT_NE(flags(shown, SettingsView::kCmdRemove) & pf::kMenuGrayed, 0u);
    EXPECT_NE(flags(shown, SettingsView::kCmdFindNext) & pf::kMenuGrayed, 0u);
    EXPECT_EQ(Text(order, kState, kPreparation), "");
    EXPECT_EQ(Cell(SettingsView::kSubstituteColumn, 0), "");

    // From the tree Inherit is greyed, and a greyed choice does nothing.
    pf::test::ClearPopups();
    pf::test::AnswerPopup(0);
    ASSERT_TRUE(
        pf::test::ClickItem(Tree(), view->FindNode(order, ProtocolTreeNode::kStates, 0), true));
    ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
    EXPECT_NE(flags(pf::test::ShownPopups()[0], SettingsView::kCmdInherit) & pf::kMenuGrayed, 0u);
}

TEST_F(SettingsCommandsTest, SelectObjectSelectsTheChosenWorkflow) {
    Open();
    Select(order, ProtocolTreeNode::kStates);
    std::vector<std::string> offered;
    // Captures by reference, which is fine because the hook runs inside the Command call below
    // while offered is still alive.
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        auto* list =
            dynamic_cast<pf::ListBox*>(pf::test::FindControl(dialog, SelectObjectDlg::kList));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->GetCount(); ++i) offered.push_back(list->GetText(i));
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetText(i) == "Claim") {
                ASSERT_TRUE(pf::test::ChooseEntry(*list, i));
            }
        ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(dialog, pf::dlgid::kOk)));
    });
    Command(SettingsView::kCmdSelectObject);
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    // Claim was added after the fixture had set up its own workflows and yet comes first, so the
    // list is in order of name and not of creation.
    EXPECT_EQ(offered, (std::vector<std::string>{"Claim", "Order", "Quote"}));
    ASSERT_NE(view->GetSelectedNode(), nullptr);
    EXPECT_EQ(view->GetSelectedNode()->workflow, claim);
    EXPECT_EQ(view->GetSelectedNode()->kind, ProtocolTreeNode::kWorkflow);
}

TEST_F(SettingsCommandsTest, TheHighlightedMenuItemGivesTheHelpContext) {
    Open();
    EXPECT_EQ(view->GetHelpContext(), SettingsView::kFormHelp);
    view->OnMenuSelect(SettingsView::kCmdWizard, 0);
    // A highlighted item gives 0x10000 plus its command id. An id of 0 with flags 0xFFFF is how
    // Windows reports that the menu has closed, and flag 0x10 marks a submenu, whose number is a
    // position and not a command.
    EXPECT_EQ(view->GetHelpContext(), 0x10000u + SettingsView::kCmdWizard);
    view->OnMenuSelect(0, 0xFFFF);
    EXPECT_EQ(view->GetHelpContext(), 0x2013Cu);
    view->OnMenuSelect(5, 0x10);
    EXPECT_EQ(view->GetHelpContext(), 0x2013Cu) << "a popup is not an item";
}

}  // namespace
