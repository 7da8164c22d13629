// The form field view driven through its tree, list, edits and buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FormsViewFixture.h"
#include "MODEL/SpecName.h"
#include "dataforms/FormsClipboard.h"
#include "platform/Clipboard.h"
#include "platform/Prompt.h"

using formstest::Fixture;
using K = FormsTreeNode;

namespace {

// Gives the value without regard to the mark, so a test that must tell an own definition from an
// inherited one checks CellMark as well.
int32_t CellValue(const BDFieldAttrib* spec, int32_t scope) {
    return fieldcell::Value(spec->GetCell(scope));
}
// 1 where the place defines the cell itself, 0 where it leaves the value to the places above it.
int32_t CellMark(const BDFieldAttrib* spec, int32_t scope) {
    return fieldcell::Defined(spec->GetCell(scope));
}
// Matches by item pointer, not by name, and gives null when the table has no specification of the
// item. The result points into the table, so the tests look it up again after a command that
// changes the table.
const BDFieldAttrib* SpecOf(FieldAttrTable& table, const BoundData* item) {
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table.GetSpec(i)->GetDataItem() == item) return table.GetSpec(i);
    return nullptr;
}

}  // namespace

// A new view starts in this mode. Orders is listed for OrderNo's cell 0 and its Performer for
// Customer's cell 2; participant 1 defines no cell and has no node.
TEST(FormsView, DefinedOnlyShowsOnlyPlacesWithSpecifications) {
    Fixture f;
    EXPECT_EQ(f.view.GetMode(), FormsView::Mode::kDefinedOnly);
    EXPECT_TRUE(f.Has(K::kBase));
    EXPECT_FALSE(f.Has(K::kInitial)) << "the Initial table is empty";
    EXPECT_TRUE(f.Has(K::kWorkflow, f.orders));
    EXPECT_TRUE(f.Has(K::kParticipant, f.orders, 2)) << "Performer defines a cell";
    EXPECT_FALSE(f.Has(K::kParticipant, f.orders, 1));
    EXPECT_FALSE(f.Has(K::kWorkflow, f.billing)) << "Billing has no table";
    int image = 0, selected = 0;
    f.view.Tree().GetItemImage(f.view.FindNode(K::kRoot, nullptr, 0, 0, 0), image, selected);
    EXPECT_EQ(image, FormsView::kImageFolder);
}

// Grey marks a place that defines nothing, such as Initial or Billing, while the Performer of
// Orders keeps the normal picture because it defines Customer. Going back to Defined Only must
// take the grey places out of the tree again.
TEST(FormsView, AllModeShowsEveryPlaceWithGreyPictures) {
    Fixture f;
    f.Command(FormsView::kCmdViewAll);
    ASSERT_TRUE(f.Has(K::kInitial));
    int image = 0, selected = 0;
    f.view.Tree().GetItemImage(f.view.FindNode(K::kInitial, nullptr, 0, 0, 0), image, selected);
    EXPECT_EQ(image, FormsView::kImagePageGrey);
    for (int p = 1; p <= 3; ++p) EXPECT_TRUE(f.Has(K::kParticipant, f.billing, p)) << p;
    f.view.Tree().GetItemImage(f.view.FindNode(K::kWorkflow, f.billing, 0, 0, 0), image, selected);
    EXPECT_EQ(image, FormsView::kImageLoopGrey);
    f.view.Tree().GetItemImage(f.view.FindNode(K::kParticipant, f.orders, 2, 0, 0), image,
                               selected);
    EXPECT_EQ(image, FormsView::kImagePerson);
    f.Command(FormsView::kCmdViewDefinedOnly);
    EXPECT_FALSE(f.Has(K::kInitial));
    EXPECT_FALSE(f.Has(K::kWorkflow, f.billing));
}

// One row per node: what its list shows and which rows are bold.
TEST(FormsView, FieldListResolvesValuesAndBoldsOnlyOwnDefinitions) {
    struct Case {
        const char* name;
        int32_t kind;
        bool orders;
        int32_t participant;
        std::vector<std::pair<std::string, std::string>> rows;  // text, value
        std::vector<bool> bold;
    };
    // At the Performer each row resolves by a different step: OrderNo has no cell 2 and falls back
    // to cell 0, Must Fill; Customer has its own cell 2, Read Only, and is the one bold row;
    // Amount is undefined in Orders and falls back to the Base table, Read Only.
    const std::vector<Case> cases = {
        {"base",
         K::kBase,
         false,
         0,
         {{"Customer", "Editable"}, {"Amount", "Read Only"}},
         {true, true}},
        // Leaving the Base node hands its fields to the workflow's table
        // (Amount, undefined there).
        {"orders",
         K::kWorkflow,
         true,
         0,
         {{"Orders.OrderNo", "Must Fill"}, {"Customer", "Editable"}, {"Amount", "Read Only"}},
         {true, false, false}},
        {"performer",
         K::kParticipant,
         true,
         2,
         {{"Orders.OrderNo", "Must Fill"}, {"Customer", "Read Only"}, {"Amount", "Read Only"}},
         {false, true, false}},
    };
    // One fixture serves all cases, so their order counts: Base comes first, and leaving it is
    // what gives Orders its third row. A test that goes straight to Orders sees two rows, as the
    // copy test does.
    Fixture f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.Select(c.kind, c.orders ? f.orders : nullptr, c.participant);
        ASSERT_EQ(f.view.RowCount(), static_cast<int>(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            // Rows are looked up by text, so the order in the list is left open; the bold flag is
            // then read from the row that was found.
            const int row = f.RowOf(c.rows[i].first);
            ASSERT_GE(row, 0) << c.rows[i].first;
            EXPECT_EQ(f.ValueOf(c.rows[i].first), c.rows[i].second);
            EXPECT_EQ(f.view.RowIsBold(row), c.bold[i]) << c.rows[i].first;
        }
    }
}

// Billing has no specification of its own, so its node exists in All mode only and both rows are
// borrowed from the Base table. They are shown regular, and the resource name cannot be edited
// until the place defines something.
TEST(FormsView, EmptyTableNodeShowsBaseFieldsInherited) {
    Fixture f;
    f.Command(FormsView::kCmdViewAll);
    f.Select(K::kWorkflow, f.billing);
    EXPECT_EQ(f.view.TitleText(), "Billing");
    ASSERT_EQ(f.view.RowCount(), 2);
    EXPECT_EQ(f.ValueOf("Customer"), "Editable");
    EXPECT_EQ(f.ValueOf("Amount"), "Read Only");
    EXPECT_FALSE(f.view.RowIsBold(0));
    EXPECT_FALSE(f.view.ResourceEdit().IsWindowEnabled()) << "nothing defined here";
}

// The list leaves out fields whose value resolves to Hide, so hiding one of the two Base fields
// leaves one row. The specification itself stays in the table, which the undo tests rely on.
TEST(FormsView, HiddenFieldHasNoRow) {
    Fixture f;
    f.Select(K::kBase);
    f.ClickRow("Amount");
    f.Press(FormsView::kHideButton);
    EXPECT_EQ(f.RowOf("Amount"), -1);
    EXPECT_EQ(f.view.RowCount(), 1);
}

// Amount starts as an inherited Read Only. The button writes Editable into cell 0 of a new
// specification in Billing's table, and Customer comes along with its cell undefined, so it goes
// on following the Base form instead of being frozen at today's value.
TEST(FormsView, EditableAtEmptyNodePutsSpecsIntoItsTableAndPropagates) {
    Fixture f;
    f.Command(FormsView::kCmdViewAll);
    f.Select(K::kWorkflow, f.billing);
    f.ClickRow("Amount");
    f.Press(FormsView::kEditableButton);
    FieldAttrTable& table = f.billing->GetFieldSpecs();
    const BDFieldAttrib* amount = SpecOf(table, f.amount);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(CellValue(amount, 0), BDFieldAttrib::kEditable);
    EXPECT_EQ(CellMark(amount, 0), 1);
    const BDFieldAttrib* customer = SpecOf(table, f.customer);
    ASSERT_NE(customer, nullptr) << "the Base field the table lacked was added";
    EXPECT_EQ(CellMark(customer, 0), 0);
    // The node's flag has to follow the table at once, since the place now holds a definition.
    EXPECT_EQ(f.view.GetCurrentNode()->nothingDefined, 0);
    EXPECT_TRUE(f.view.RowIsBold(f.RowOf("Amount")));
    EXPECT_EQ(f.view.FieldList().GetItemState(f.RowOf("Amount"), pf::lvis::kSelected),
              pf::lvis::kSelected)
        << "the row is selected again";
    // The Initial table got the Base fields too.
    EXPECT_NE(SpecOf(f.process.GetInitialForm(), f.customer), nullptr);
}

// An undo exchanges the table's state with the stored copy, so the same command serves as redo:
// Editable becomes Must Fill, the first undo gives Editable, the second Must Fill again.
TEST(FormsView, UndoSwapsTheCopiesAndASecondUndoRedoes) {
    Fixture f;
    f.Select(K::kBase);
    f.ClickRow("Customer");
    f.Press(FormsView::kMustFillButton);
    EXPECT_EQ(f.ValueOf("Customer"), "Must Fill");
    pf::CmdUI ui(FormsView::kCmdUndo);
    // This call asks for the state alone; were it to run the command too, the undo below would be
    // the second one and show Must Fill.
    f.view.OnCmdMsg(FormsView::kCmdUndo, &ui);
    EXPECT_TRUE(ui.IsEnabled());
    f.Command(FormsView::kCmdUndo);
    EXPECT_EQ(f.ValueOf("Customer"), "Editable");
    f.Command(FormsView::kCmdUndo);
    EXPECT_EQ(f.ValueOf("Customer"), "Must Fill");
    // Another node: the copies go and Undo is disabled.
    f.Select(K::kWorkflow, f.orders);
    // The copies belong to the node they were taken at. Dropping them on a change of node keeps
    // Undo from writing one place's values while another is shown.
    EXPECT_EQ(f.view.UndoCopyCount(), 0);
    EXPECT_FALSE(f.Enabled(FormsView::kCmdUndo));
}

// All three commands take the field out of the list in the same way: they set its cell to Hide and
// keep the specification. Undo therefore has a cell to restore, and Amount comes back as Read
// Only.
TEST(FormsView, HideAndCutAndClearAreUndone) {
    for (int command : {FormsView::kCmdHide, FormsView::kCmdCut, FormsView::kCmdClear}) {
        SCOPED_TRACE(command);
        // A new fixture for each command, so that one command's hidden field or undo copies do not
        // carry over to the next.
        Fixture f;
        f.Select(K::kBase);
        f.ClickRow("Amount");
        f.Command(command);
        EXPECT_EQ(f.RowOf("Amount"), -1);
        const BDFieldAttrib* amount = SpecOf(f.process.GetBaseForm(), f.amount);
        ASSERT_NE(amount, nullptr) << "hidden, not removed";
        EXPECT_EQ(CellValue(amount, 0), BDFieldAttrib::kHide);
        f.Command(FormsView::kCmdUndo);
        EXPECT_EQ(f.ValueOf("Amount"), "Read Only");
    }
}

// Customer's cell 2 is the only one it defines in Orders, so clearing it makes the Performer
// follow the places above. The button is enabled here because a participant has such places,
// unlike the Base node.
TEST(FormsView, InheritedAtParticipantClearsOnlyItsCell) {
    Fixture f;
    f.Select(K::kParticipant, f.orders, 2);
    f.ClickRow("Customer");
    EXPECT_TRUE(f.view.Button(FormsView::kInheritedButton).IsWindowEnabled());
    f.Press(FormsView::kInheritedButton);
    const BDFieldAttrib* customer = SpecOf(f.orders->GetFieldSpecs(), f.customer);
    // The field specification defined nothing else and was purged, or keeps an
    // undefined cell.
    if (customer != nullptr) {
        EXPECT_EQ(CellMark(customer, 2), 0);
    }
    // The workflow's own view of Customer must be what it was before, since the change concerned
    // cell 2 and not cell 0.
    f.Select(K::kWorkflow, f.orders);
    EXPECT_EQ(f.ValueOf("Customer"), "Editable") << "inherited from the Base table";
}

// Nothing lies above the Base form to take a value from, so both the button and the command are
// off. Editable stays enabled for the same selected row, which shows that the row is not the
// cause.
TEST(FormsView, InheritedIsNotOfferedAtTheBaseNode) {
    Fixture f;
    f.Select(K::kBase);
    f.ClickRow("Customer");
    EXPECT_FALSE(f.view.Button(FormsView::kInheritedButton).IsWindowEnabled());
    EXPECT_FALSE(f.Enabled(FormsView::kCmdInherited));
    EXPECT_TRUE(f.Enabled(FormsView::kCmdEditable));
}

// No node is selected by the test, so the view is still at the root. The root groups the places
// and has no fields of its own: commands that need a row or a table are off, while Find can start
// from here.
TEST(FormsView, CommandStatesAtTheRoot) {
    Fixture f;
    EXPECT_EQ(f.view.GetCurrentNode()->kind, K::kRoot);
    EXPECT_FALSE(f.Enabled(FormsView::kCmdModify));
    EXPECT_FALSE(f.Enabled(FormsView::kCmdDelete));
    EXPECT_FALSE(f.Enabled(FormsView::kCmdSelectAll));
    EXPECT_FALSE(f.Enabled(FormsView::kCmdPaste));
    EXPECT_FALSE(f.Enabled(FormsView::kCmdCopy));
    EXPECT_TRUE(f.Enabled(FormsView::kCmdFind));
}

// Names resolve like cells, from the participant up to the workflow, and bold again means defined
// at this place. The test goes through a name of the workflow's own, the same name seen from the
// Performer, one typed there, and its removal.
TEST(FormsView, NamesBoldWhenDefinedHereAndInheritedClearsTheOwnName) {
    Fixture f;
    FieldAttrTable& base = f.process.GetBaseForm();
    base.SetResourceName(VString("BaseRes"), nullptr, 0, 0, 0, 0);
    FieldAttrTable& own = f.orders->GetFieldSpecs();
    own.SetResourceName(VString("OrderRes"), f.orders, 0, 0, 0, 0);
    f.Select(K::kWorkflow, f.orders);
    EXPECT_EQ(f.view.ResourceEdit().GetWindowText(), "OrderRes");
    EXPECT_TRUE(f.view.ResourceShownBold());
    // The Performer has no name of its own: the workflow's, regular.
    f.Select(K::kParticipant, f.orders, 2);
    EXPECT_EQ(f.view.ResourceEdit().GetWindowText(), "OrderRes");
    EXPECT_FALSE(f.view.ResourceShownBold());
    // Typing a name makes it the node's own.
    pf::test::SetText(f.view.ResourceEdit(), "PerfRes");
    EXPECT_TRUE(f.view.ResourceShownBold());
    // The node is left before the table is read, so the check does not depend on the moment at
    // which the typed text is stored.
    f.Select(K::kWorkflow, f.orders);
    // Set by GetResourceName: 0 when the name belongs to the place asked about, 1 when it was
    // taken from a place above.
    int32_t inherited = 0;
    const VString* name = own.GetResourceName(f.orders, 0, 2, 0, 0, inherited);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(std::string(name->GetText()), "PerfRes");
    EXPECT_EQ(inherited, 0);
    // Inherited on the name: the own name goes and the workflow's shows.
    f.Select(K::kParticipant, f.orders, 2);
    // The Inherited button serves field rows as well as names. The focus is put into the edit
    // before the press so that the button acts on the resource name.
    pf::test::SetFocus(f.view.ResourceEdit());
    f.Press(FormsView::kInheritedButton);
    EXPECT_EQ(f.view.ResourceEdit().GetWindowText(), "OrderRes");
    EXPECT_FALSE(f.view.ResourceShownBold());
    name = own.GetResourceName(f.orders, 0, 2, 0, 0, inherited);
    EXPECT_EQ(inherited, 1) << "no empty name of its own is kept";
}

// The selection goes out in two forms: plain text with a tab between name and value and a line end
// after each row, and a block in the view's own format that can be decoded into specifications
// again.
TEST(FormsView, CopyPutsSpecsAndTextOnTheClipboard) {
    Fixture f;
    f.Select(K::kWorkflow, f.orders);
    f.Command(FormsView::kCmdSelectAll);
    f.Command(FormsView::kCmdCopy);
    // Each successful Open is matched by a Close before the block is decoded, so the clipboard is
    // not held while the checks run.
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    std::string text, block;
    EXPECT_TRUE(pf::clipboard::GetData(pf::clipboard::kText, text));
    EXPECT_TRUE(pf::clipboard::GetData(f.view.SpecsFormat(), block));
    pf::clipboard::Close();
    // Two rows, not three: Base was not visited here, so Amount has not been handed to Orders.
    EXPECT_EQ(text, "Orders.OrderNo\tMust Fill\r\nCustomer\tEditable\r\n");
    std::vector<std::unique_ptr<BDFieldAttrib>> specs;
    std::string problem;
    ASSERT_TRUE(formsclip::DecodeSpecs(block, specs, problem)) << problem;
    ASSERT_EQ(specs.size(), 2u);
    // Entry 1 is Customer, whose cell 0 is undefined in Orders. The copy carries the value the
    // list showed and marks it as defined, so a paste elsewhere gives what the user saw.
    EXPECT_EQ(CellValue(specs[1].get(), 0), BDFieldAttrib::kEditable)
        << "the value inherited from the Base table is copied";
    EXPECT_EQ(CellMark(specs[1].get(), 0), 1);
}

// Amount is copied from cell 0 of the Base form and pasted at participant 3, so Read Only must
// arrive in cell 3: the target place picks the cell, not the source. Undo then hides the field
// there instead of removing the specification.
TEST(FormsView, PasteAtParticipantWritesItsCellAndUndoHidesANewSpec) {
    Fixture f;
    f.Select(K::kBase);
    f.ClickRow("Amount");
    f.Command(FormsView::kCmdCopy);
    // Participant 3 of Orders defines nothing, so it has no node to select until All mode is on.
    f.Command(FormsView::kCmdViewAll);
    f.Select(K::kParticipant, f.orders, 3);
    ASSERT_TRUE(f.Enabled(FormsView::kCmdPaste));
    f.Command(FormsView::kCmdPaste);
    const BDFieldAttrib* amount = SpecOf(f.orders->GetFieldSpecs(), f.amount);
    ASSERT_NE(amount, nullptr);
    EXPECT_EQ(CellValue(amount, 3), BDFieldAttrib::kReadOnly);
    EXPECT_EQ(CellMark(amount, 3), 1);
    EXPECT_EQ(CellMark(amount, 1), 0) << "the Customer cell is untouched";
    EXPECT_TRUE(f.view.RowIsBold(f.RowOf("Amount")));
    f.Command(FormsView::kCmdUndo);
    // Looked up afresh, so that the check does not rest on the earlier pointer outliving the undo.
    amount = SpecOf(f.orders->GetFieldSpecs(), f.amount);
    ASSERT_NE(amount, nullptr) << "Undo leaves the new specification in place";
    EXPECT_EQ(CellValue(amount, 3), BDFieldAttrib::kHide);
}

// Here the target already defines the field. The pasted Editable replaces Read Only in the
// Performer's cell, the first undo brings Read Only back and the second puts Editable in again,
// the same exchange as after a button press.
TEST(FormsView, PasteOfAFieldTheNodeSpecifiesChangesItsCellAndUndoes) {
    Fixture f;
    f.Select(K::kBase);
    f.ClickRow("Customer");
    f.Command(FormsView::kCmdCopy);  // Editable
    f.Select(K::kParticipant, f.orders, 2);
    f.Command(FormsView::kCmdPaste);
    EXPECT_EQ(f.ValueOf("Customer"), "Editable");
    f.Command(FormsView::kCmdUndo);
    EXPECT_EQ(f.ValueOf("Customer"), "Read Only");
    f.Command(FormsView::kCmdUndo);
    EXPECT_EQ(f.ValueOf("Customer"), "Editable");
}

TEST(FormsView, DamagedBlockIsRefusedWithAMessage) {
    Fixture f;
    ASSERT_TRUE(pf::clipboard::Open(nullptr));
    pf::clipboard::Empty();
    // The length is given because the block is raw bytes: one for the escape, which ends before
    // the g as that is no hex digit, and seven for the letters, 8 in all.
    pf::clipboard::SetData(f.view.SpecsFormat(), std::string("\x07garbage", 8));
    pf::clipboard::Close();
    f.Select(K::kBase);
    // Cleared after the node is selected, so that a later modified state could come from the paste
    // alone.
    f.process.SetModified(0, 0);
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    f.Command(FormsView::kCmdPaste);
    // The one box is the refusal. The paste must stop before it touches the process: no modified
    // mark, and still the two specifications of Base.
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.caption, "Error");
    EXPECT_FALSE(f.process.IsModified());
    EXPECT_EQ(f.process.GetBaseForm().GetCount(), 2);
}

// Base has no places below it, so a plain question is asked instead of the dialog with a choice.
// No keeps both specifications; Yes removes both, and with them the node; one undo restores the
// two together.
TEST(FormsView, DeleteAsksAndCanBeUndone) {
    Fixture f;
    f.Select(K::kBase);
    ASSERT_TRUE(f.view.Button(FormsView::kDeleteButton).IsWindowEnabled());
    {
        // The inner blocks limit each script to one press, so the answer No cannot serve the
        // second question.
        pf::PromptScript script;
        script.Answer(pf::IDNO);
        f.Press(FormsView::kDeleteButton);
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text, "Delete the selected specification?");
    }
    EXPECT_EQ(f.process.GetBaseForm().GetCount(), 2);
    {
        pf::PromptScript script;
        script.Answer(pf::IDYES);
        f.Press(FormsView::kDeleteButton);
    }
    EXPECT_TRUE(f.process.GetBaseForm().IsEmpty());
    EXPECT_FALSE(f.Has(K::kBase)) << "Defined Only: the empty Base node goes";
    ASSERT_TRUE(f.Enabled(FormsView::kCmdUndo)) << "Delete records its undo";
    f.Command(FormsView::kCmdUndo);
    EXPECT_EQ(f.process.GetBaseForm().GetCount(), 2);
    EXPECT_TRUE(f.Has(K::kBase));
}

// The process changes while the view is inactive, and the next activation brings the tree into
// line. The branch must go as a whole, with the Performer node under it.
TEST(FormsView, RemovedWorkflowLosesItsBranchOnActivation) {
    Fixture f;
    ASSERT_TRUE(f.Has(K::kWorkflow, f.orders));
    f.view.OnActivateView(false, nullptr, &f.view);
    f.process.RemoveComponent(f.orders);
    f.view.OnActivateView(true, &f.view, nullptr);
    EXPECT_FALSE(f.Has(K::kWorkflow, f.orders));
    EXPECT_FALSE(f.Has(K::kParticipant, f.orders, 2));
    // The removed workflow is freed by the test, and last, because the checks above still search
    // the tree by its pointer.
    f.orders->Free();
}

// Checks that the window can be drawn and the picture written, not what the picture shows. The
// relative name puts it into the working directory.
TEST(FormsView, RendersToPng) {
    Fixture f;
    f.Select(K::kParticipant, f.orders, 2);
    f.ClickRow("Customer");
    const std::string path = std::string("forms_view.png");
    ASSERT_TRUE(pf::test::SaveImage(f.frame, path));
}

// ---------------------------------------------------------------- the dialog

#include "dataforms/FormFieldAttrDlg.h"
#include "platform/Button.h"
#include "platform/ListBox.h"

namespace {

// Each line starts with a letter for the value, M, R or E for Must Fill, Read Only or Editable,
// then a space and the field's name. Hidden fields are not in this list but in the tree.
std::vector<std::string> Lines(FormFieldAttrDlg& d) {
    std::vector<std::string> lines;
    for (int i = 0; i < d.List()->GetCount(); ++i) lines.push_back(d.List()->GetText(i));
    return lines;
}
// Walks the tree in preorder, so a group's name comes directly before the names of its fields and
// one flat vector shows both the groups and what stands in them.
std::vector<std::string> HiddenTexts(FormFieldAttrDlg& d) {
    std::vector<std::string> texts;
    pf::TreeView& tree = *d.Tree();
    for (pf::TreeItem item = GetTreeRoot(tree); item != 0; item = GetTreeNextPreorder(tree, item))
        texts.push_back(tree.GetItemText(item));
    return texts;
}
// Asserts that the button is enabled before clicking, so that a disabled one is reported here
// instead of turning up later as a missing effect. As in the fixture, a failed assertion leaves
// just this helper.
void ClickButton(pf::Dialog& d, int id) {
    auto* button = dynamic_cast<pf::Button*>(pf::test::FindControl(d, id));
    ASSERT_NE(button, nullptr) << id;
    ASSERT_TRUE(button->IsWindowEnabled()) << id;
    pf::test::Click(*button);
}

}  // namespace

TEST(FormFieldAttrDlg, PartitionsFieldsAndEditsAtAParticipant) {
    Fixture f;
    f.process.GetRoleTable()->AddRole("Clerk", 901, "Clerk", "");
    f.process.GetRoleTable()->AddRole("Anyone", 902, "Anyone", "");
    f.Select(K::kParticipant, f.orders, 2);
    // The checks inside the callback count for nothing if the dialog does not open, so the flag is
    // tested after the command.
    bool ran = false;
    // Installed before the command, because the command does not return until the dialog closes.
    pf::test::OnNextModal([&](pf::Dialog& base) {
        ran = true;
        auto& d = dynamic_cast<FormFieldAttrDlg&>(base);
        EXPECT_EQ(d.GetDlgItemText(FormFieldAttrDlg::kTitle), "Orders - Performer");
        EXPECT_EQ(Lines(d), (std::vector<std::string>{"M Orders.OrderNo", "R Customer"}));
        // Amount is in no table of Orders: hidden, in the process's group;
        // the role "Anyone" is never offered.
        EXPECT_EQ(HiddenTexts(d),
                  (std::vector<std::string>{"Roles", "Clerk", "Business Process", "Amount"}));
        EXPECT_TRUE(d.InheritanceAvailable());
        ASSERT_TRUE(pf::test::SaveImage(d, "forms_attr_dialog.png"));
        // Show on the process group moves its field and removes the group.
        pf::test::ClickItem(*d.Tree(), d.Tree()->GetNextSiblingItem(GetTreeRoot(*d.Tree())));
        // The tree's first root is Roles and its next sibling the process group. Showing that
        // group turns Amount from hidden to Editable and appends it to the list; the group, now
        // without fields, goes.
        ClickButton(d, FormFieldAttrDlg::kShow);
        EXPECT_EQ(HiddenTexts(d), (std::vector<std::string>{"Roles", "Clerk"}));
        EXPECT_EQ(Lines(d).back(), "E Amount");
        // Editable on the first line: bold "E ".
        pf::test::ChooseEntry(*d.List(), 0);
        ClickButton(d, FormFieldAttrDlg::kEditable);
        EXPECT_EQ(Lines(d)[0], "E Orders.OrderNo");
        // A list entry's item data is the pointer to its specification. After Editable the
        // Performer's cell itself is defined, no longer the workflow's Must Fill seen from below.
        EXPECT_TRUE(d.DefinesHere(*reinterpret_cast<BDFieldAttrib*>(d.List()->GetItemData(0))));
        // Hide of the role's... the Customer line goes to a new group.
        pf::test::ChooseEntry(*d.List(), 1);
        ClickButton(d, FormFieldAttrDlg::kHide);
        EXPECT_EQ(HiddenTexts(d),
                  (std::vector<std::string>{"Roles", "Clerk", "Business Process", "Customer"}));
        // OK writes three changes to the Performer's place: OrderNo Editable, Customer hidden and
        // Amount Editable.
        ClickButton(d, pf::dlgid::kOk);
    });
    f.Command(FormsView::kCmdModify);
    ASSERT_TRUE(ran);
    EXPECT_EQ(f.view.GetCurrentNode()->kind, K::kWorkflow) << "the workflow's node is selected";
    // OrderNo now has Must Fill in cell 0 and Editable in cell 2, so the two nodes differ; the
    // workflow's value shows that the edit went into the participant's cell alone.
    EXPECT_EQ(f.ValueOf("Orders.OrderNo"), "Must Fill") << "the workflow's own value";
    f.Select(K::kParticipant, f.orders, 2);
    EXPECT_EQ(f.ValueOf("Orders.OrderNo"), "Editable");
    EXPECT_TRUE(f.view.RowIsBold(f.RowOf("Orders.OrderNo")));
    EXPECT_EQ(f.RowOf("Customer"), -1) << "hidden for the Performer";
    EXPECT_EQ(f.ValueOf("Amount"), "Editable");
}

// A row is chosen before Inherited is checked, so the missing selection cannot be what disables
// it. Hide All then empties the dialog's list, and the values seen after Cancel show that the
// table was not written while the dialog was open.
TEST(FormFieldAttrDlg, BaseFormNeverOffersInheritedAndCancelChangesNothing) {
    Fixture f;
    f.Select(K::kBase);
    pf::test::OnNextModal([&](pf::Dialog& base) {
        auto& d = dynamic_cast<FormFieldAttrDlg&>(base);
        EXPECT_FALSE(d.InheritanceAvailable());
        pf::test::ChooseEntry(*d.List(), 0);
        EXPECT_FALSE(pf::test::FindControl(d, FormFieldAttrDlg::kInherited)->IsWindowEnabled());
        ClickButton(d, FormFieldAttrDlg::kHideAll);
        EXPECT_EQ(d.List()->GetCount(), 0);
        ClickButton(d, pf::dlgid::kCancel);
    });
    f.Command(FormsView::kCmdModify);
    EXPECT_EQ(f.ValueOf("Customer"), "Editable");
    EXPECT_EQ(f.ValueOf("Amount"), "Read Only");
}

// Inherited is tried with both outcomes: first the value from above is visible and the field stays
// in the list, then it is Hide and the field must change sides.
TEST(FormFieldAttrDlg, InheritedToHiddenPutsTheFieldIntoTheTree) {
    Fixture f;
    f.Select(K::kParticipant, f.orders, 2);
    pf::test::OnNextModal([&](pf::Dialog& base) {
        auto& d = dynamic_cast<FormFieldAttrDlg&>(base);
        // Orders.OrderNo: Must Fill in the default cell; the Performer cell
        // is undefined, so set it Editable and inherit again -> Must Fill.
        pf::test::ChooseEntry(*d.List(), 0);
        ClickButton(d, FormFieldAttrDlg::kEditable);
        ClickButton(d, FormFieldAttrDlg::kInherited);
        EXPECT_EQ(Lines(d)[0], "M Orders.OrderNo");
        // Cancel leaves the stored cells as they were, so the second half still finds Customer as
        // the Performer's own Read Only.
        ClickButton(d, pf::dlgid::kCancel);
    });
    f.Command(FormsView::kCmdModify);
    // A field whose inherited value is Hidden: Customer hidden in the Base
    // table, seen from the Orders Performer (its own Read Only).
    f.Select(K::kBase);
    f.ClickRow("Customer");
    f.Press(FormsView::kHideButton);
    f.Select(K::kParticipant, f.orders, 2);
    pf::test::OnNextModal([&](pf::Dialog& base) {
        auto& d = dynamic_cast<FormFieldAttrDlg&>(base);
        ASSERT_EQ(d.List()->GetText(1), "R Customer");
        pf::test::ChooseEntry(*d.List(), 1);
        // With cell 2 cleared, Customer falls back to cell 0 of Orders, which is undefined, and
        // from there to the Base form, where it was just hidden. The result is Hide, so the line
        // leaves the list.
        ClickButton(d, FormFieldAttrDlg::kInherited);
        for (const std::string& line : Lines(d))
            EXPECT_EQ(line.find("Customer"), std::string::npos)
                << "Customer now resolves to Hidden";
        const std::vector<std::string> hidden = HiddenTexts(d);
        EXPECT_NE(std::find(hidden.begin(), hidden.end(), "Customer"), hidden.end())
            << "and stands in the hidden tree at once";
        ClickButton(d, pf::dlgid::kCancel);
    });
    f.Command(FormsView::kCmdModify);
}

// ---------------------------------------------------------------- New

#include "app/common/SelectObjectDlg.h"
#include "dataforms/NewFormPP.h"

// Two windows follow each other: the sheet picks a place, then the field dialog edits it. Orders
// is still offered although it has specifications, while Base is left out. The flags prove that
// both callbacks ran.
TEST(NewFormPP, OffersOnlyUnspecifiedPlacesAndNewWritesTheChosenTable) {
    Fixture f;
    bool paged = false, edited = false;
    pf::test::OnNextModal([&](pf::Dialog& sheet) {
        paged = true;
        auto* forList =
            dynamic_cast<pf::ListBox*>(pf::test::FindControl(sheet, NewFormPP::kForList));
        ASSERT_NE(forList, nullptr);
        std::vector<std::string> entries;
        for (int i = 0; i < forList->GetCount(); ++i) entries.push_back(forList->GetText(i));
        EXPECT_EQ(entries,
                  (std::vector<std::string>{"Business Process - Initial", "Orders", "Billing"}))
            << "the Base form is specified already";
        auto* participants =
            dynamic_cast<pf::ListBox*>(pf::test::FindControl(sheet, NewFormPP::kParticipantList));
        auto* moments =
            dynamic_cast<pf::ListBox*>(pf::test::FindControl(sheet, NewFormPP::kMomentList));
        // Billing defines nothing: "All" first, and with it only "Base".
        pf::test::ChooseEntry(*forList, 2);
        // With Billing chosen, entry 0 stands for all participants and entry 1 is the Customer.
        // One entry leaves nothing to choose among the moments, so that list is disabled until a
        // participant is picked.
        ASSERT_EQ(participants->GetText(0), "All");
        EXPECT_EQ(moments->GetCount(), 1);
        EXPECT_FALSE(moments->IsWindowEnabled());
        // The Customer: Base, then the Customer's act groups and the states.
        pf::test::ChooseEntry(*participants, 1);
        EXPECT_TRUE(moments->IsWindowEnabled());
        ASSERT_GT(moments->GetCount(), 1);
        EXPECT_EQ(moments->GetText(0), "Base");
        ASSERT_TRUE(pf::test::SaveImage(sheet, "forms_new_page.png"));
        // Back to the Initial form.
        pf::test::ChooseEntry(*forList, 0);
        // The Initial form belongs to the process and not to a workflow, so it has no participants
        // to offer and the earlier choice must be cleared.
        EXPECT_FALSE(participants->IsWindowEnabled());
        EXPECT_EQ(participants->GetCount(), 0);
        // Registered inside the first callback and before OK is clicked, so that the field dialog
        // opened afterwards finds its callback waiting.
        pf::test::OnNextModal([&](pf::Dialog& base) {
            edited = true;
            auto& d = dynamic_cast<FormFieldAttrDlg&>(base);
            EXPECT_EQ(d.GetDlgItemText(FormFieldAttrDlg::kTitle), "Business Process - Initial");
            // The Base fields, inherited (regular).
            EXPECT_EQ(Lines(d), (std::vector<std::string>{"E Customer", "R Amount"}));
            pf::test::ChooseEntry(*d.List(), 1);
            // Entry 1 is Amount. It starts as Read Only from the Base form and becomes the Initial
            // form's own Must Fill.
            ClickButton(d, FormFieldAttrDlg::kMustFill);
            ClickButton(d, pf::dlgid::kOk);
        });
        auto* ok = dynamic_cast<pf::Button*>(pf::test::FindControl(sheet, pf::dlgid::kOk));
        ASSERT_NE(ok, nullptr);
        EXPECT_TRUE(ok->IsWindowEnabled());
        ok->Click();
    });
    f.Press(FormsView::kNewButton);
    ASSERT_TRUE(paged);
    ASSERT_TRUE(edited);
    // The outcome is checked in both places: the table has received the definition, and the view
    // has moved to the new node and shows Amount in bold.
    EXPECT_FALSE(f.process.GetInitialForm().IsEmpty());
    ASSERT_NE(f.view.GetCurrentNode(), nullptr);
    EXPECT_EQ(f.view.GetCurrentNode()->kind, K::kInitial);
    EXPECT_EQ(f.ValueOf("Amount"), "Must Fill");
    EXPECT_TRUE(f.view.RowIsBold(f.RowOf("Amount")));
}

// ---------------------------------------------------------------- find

#include "platform/Edit.h"

// The list has two rows, and both contain the letter: the first search selects row 0, Find Next
// row 1, and another goes round to row 0. A selected count of 1 shows that a hit replaces the
// selection.
TEST(FormsFind, TheDialogFindsRowsOfTheCurrentPlaceAndCyclesThroughThem) {
    Fixture f;
    f.Select(K::kWorkflow, f.orders);
    EXPECT_FALSE(f.Enabled(FormsView::kCmdFindNext)) << "nothing found yet";
    f.Command(FormsView::kCmdFind);
    // The find dialog stays open beside the view, so it is fetched after the command has returned
    // and not through a modal callback.
    FindReplaceDlg* dialog = f.view.GetFindDialog();
    ASSERT_NE(dialog, nullptr);
    auto* what = dynamic_cast<pf::Edit*>(pf::test::FindControl(*dialog, findreplace::kFindWhat));
    ASSERT_NE(what, nullptr);
    pf::test::SetText(*what, "o");  // Orders.OrderNo and Customer
    auto* next = dynamic_cast<pf::Button*>(pf::test::FindControl(*dialog, pf::dlgid::kOk));
    ASSERT_NE(next, nullptr);
    pf::test::Click(*next);
    EXPECT_EQ(f.view.FieldList().GetSelectedCount(), 1);
    EXPECT_EQ(f.view.FieldList().GetNextItem(-1, pf::lvni::kSelected), 0);
    EXPECT_TRUE(f.Enabled(FormsView::kCmdFindNext));
    f.Command(FormsView::kCmdFindNext);
    EXPECT_EQ(f.view.FieldList().GetNextItem(-1, pf::lvni::kSelected), 1);
    f.Command(FormsView::kCmdFindNext);
    EXPECT_EQ(f.view.FieldList().GetNextItem(-1, pf::lvni::kSelected), 0) << "round again";
    ASSERT_TRUE(pf::test::SaveImage(*dialog, "forms_find.png"));
    // No match: the finished message.
    pf::PromptScript script;
    // The answer is prepared before the click, since the message box opens within it.
    script.Answer(pf::IDOK);
    pf::test::SetText(*what, "zzz");
    pf::test::Click(*next);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Finished searching for 'zzz'.");
}

// Hiding sets the Performer's cell 2, while the Orders node still resolves Customer to Editable
// from Base. The field is therefore absent from one list of the workflow and present in another,
// which tells the two scopes apart.
TEST(FormsFind, AFieldHiddenHereIsFoundInAnotherPlaceOfTheWorkflow) {
    Fixture f;
    f.Select(K::kParticipant, f.orders, 2);
    f.ClickRow("Customer");
    f.Press(FormsView::kHideButton);
    ASSERT_EQ(f.RowOf("Customer"), -1);
    f.view.SetFindScope(findreplace::kCurrentSpec);
    EXPECT_EQ(f.view.SearchSpecs("Customer", false), 0) << "not in this list";
    f.view.SetFindScope(findreplace::kCurrentObject);
    // The search starts at the Performer and has to move the view to the place of the hit. The
    // checks below make sure that the row is selected there, and no other with it.
    EXPECT_EQ(f.view.SearchSpecs("Customer", false), 1);
    ASSERT_NE(f.view.GetCurrentNode(), nullptr);
    EXPECT_EQ(f.view.GetCurrentNode()->kind, K::kWorkflow) << "round to the workflow's node";
    const int row = f.view.FieldList().GetNextItem(-1, pf::lvni::kSelected);
    ASSERT_GE(row, 0);
    EXPECT_EQ(f.view.FieldList().GetItemText(row, 0), "Customer");
    EXPECT_EQ(f.view.FieldList().GetSelectedCount(), 1);
}

// The places are Base, Orders and its Performer, and the search starts at the last of them. Amount
// is not yet in the table of Orders, so the hit can come from Base only after going round to the
// start.
TEST(FormsFind, AllSpecsGoesOnFromTheLastPlaceToTheFirst) {
    Fixture f;
    f.Select(K::kParticipant, f.orders, 2);
    f.view.SetFindScope(findreplace::kAllSpecs);
    EXPECT_EQ(f.view.SearchSpecs("Amount", false), 1);
    EXPECT_EQ(f.view.GetCurrentNode()->kind, K::kBase);
}

// The last argument asks for matching letter case: "orderno" is found inside "Orders.OrderNo" when
// it is false and missed when it is true.
TEST(FormsFind, ContainsTextFollowsTheLetterCase) {
    EXPECT_TRUE(FormsView::ContainsText("Orders.OrderNo", "orderno", false));
    EXPECT_FALSE(FormsView::ContainsText("Orders.OrderNo", "orderno", true));
    EXPECT_FALSE(FormsView::ContainsText("Orders", "", false)) << "an empty text is never found";
}

namespace DeleteSpecDlgChoice {
// These values name the two runs of the test and are not control ids: kOnly clicks control 1232
// and kAll control 1231.
constexpr int kOnly = 0;
constexpr int kAll = 1;
}  // namespace DeleteSpecDlgChoice

// Orders has its Performer below it, so the question is a dialog with a choice instead of the Yes
// or No asked at Base. Each run uses a fresh fixture because the deletion changes the table.
TEST(FormsView, DeleteAtAPlaceWithPlacesBelowAsksWhatToDelete) {
    // "This Specification Only" at the workflow keeps the Performer's cell;
    // "and all below" empties the workflow's table.
    for (int choice : {DeleteSpecDlgChoice::kOnly, DeleteSpecDlgChoice::kAll}) {
        SCOPED_TRACE(choice);
        Fixture f;
        f.Select(K::kWorkflow, f.orders);
        pf::test::OnNextModal([&](pf::Dialog& d) {
            EXPECT_EQ(d.GetTemplateId(), 298);
            pf::test::Click(
                *pf::test::FindControl(d, choice == DeleteSpecDlgChoice::kOnly ? 1232 : 1231));
            pf::test::Click(*pf::test::FindControl(d, pf::dlgid::kOk));
        });
        f.Press(FormsView::kDeleteButton);
        FieldAttrTable& table = f.orders->GetFieldSpecs();
        if (choice == DeleteSpecDlgChoice::kOnly) {
            // Deleting at the workflow clears cell 0. OrderNo had no other cell and disappears;
            // Customer has its definition in cell 2 and survives with Read Only.
            const BDFieldAttrib* customer = SpecOf(table, f.customer);
            ASSERT_NE(customer, nullptr);
            EXPECT_EQ(CellValue(customer, 2), BDFieldAttrib::kReadOnly);
            EXPECT_EQ(SpecOf(table, f.orderNo), nullptr) << "its only definition went";
        } else {
            EXPECT_TRUE(table.IsEmpty());
        }
    }
}

// All mode comes first because Billing has no node otherwise, and the dialog offers the workflows
// found in the tree. Both are then listed, and the choice must land on Billing's workflow node.
TEST(FormsView, SelectObjectOffersTheTreesWorkflowsAndSelectsTheChosenOne) {
    Fixture f;
    f.Command(FormsView::kCmdViewAll);
    ASSERT_TRUE(f.Enabled(FormsView::kCmdSelectObject));
    bool ran = false;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        ran = true;
        auto* list = dynamic_cast<pf::ListBox*>(pf::test::FindControl(d, SelectObjectDlg::kList));
        ASSERT_NE(list, nullptr);
        // Found by its text, so the test does not depend on the order of the entries; -1 means
        // that it is missing.
        int billing = -1;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetText(i) == "Billing") billing = i;
        ASSERT_GE(billing, 0);
        EXPECT_EQ(list->GetCount(), 2);
        pf::test::ChooseEntry(*list, billing);
        pf::test::Click(*pf::test::FindControl(d, pf::dlgid::kOk));
    });
    f.Command(FormsView::kCmdSelectObject);
    ASSERT_TRUE(ran);
    ASSERT_NE(f.view.GetCurrentNode(), nullptr);
    EXPECT_EQ(f.view.GetCurrentNode()->workflow, f.billing);
    EXPECT_EQ(f.view.GetCurrentNode()->kind, K::kWorkflow);
}

// ---------------------------------------------------------------- first use

// The tabbed view makes its pages without an initial update: the first
// activation builds the tree, and a specification made with New... is listed.
TEST(FormsView, APageWithoutInitialUpdateListsItsPlacesAndANewSpecification) {
    // The tree checked next was built by the activation in the fixture's constructor. It has to
    // show the same places as a view that did get an initial update.
    Fixture f(false);
    EXPECT_NE(f.view.FindNode(K::kRoot, nullptr, 0, 0, 0), 0u);
    EXPECT_TRUE(f.Has(K::kBase));
    EXPECT_TRUE(f.Has(K::kWorkflow, f.orders));
    EXPECT_TRUE(f.Has(K::kParticipant, f.orders, 2));
    EXPECT_FALSE(f.Has(K::kWorkflow, f.billing)) << "Billing has no table yet";
    // New...: Billing, all participants, then Customer made Editable.
    pf::test::OnNextModal([&](pf::Dialog& sheet) {
        auto* forList =
            dynamic_cast<pf::ListBox*>(pf::test::FindControl(sheet, NewFormPP::kForList));
        ASSERT_NE(forList, nullptr);
        // Entry 2 is Billing. The participant list is left as it is, so the new specification is
        // for the workflow as a whole.
        pf::test::ChooseEntry(*forList, 2);
        ASSERT_EQ(forList->GetText(2), "Billing");
        pf::test::OnNextModal([&](pf::Dialog& base) {
            auto& d = dynamic_cast<FormFieldAttrDlg&>(base);
            // Entry 0 is Customer, shown with its Base value Editable. Pressing Editable does not
            // change that value but makes it Billing's own.
            pf::test::ChooseEntry(*d.List(), 0);
            ClickButton(d, FormFieldAttrDlg::kEditable);
            ClickButton(d, pf::dlgid::kOk);
        });
        auto* ok = dynamic_cast<pf::Button*>(pf::test::FindControl(sheet, pf::dlgid::kOk));
        ASSERT_NE(ok, nullptr);
        ok->Click();
    });
    f.Press(FormsView::kNewButton);
    // Once the table has a definition, Billing qualifies for the Defined Only tree; the view must
    // add its node and select it without another activation.
    ASSERT_FALSE(f.billing->GetFieldSpecs().IsEmpty());
    EXPECT_TRUE(f.Has(K::kWorkflow, f.billing)) << "the new specification's place is listed";
    ASSERT_NE(f.view.GetCurrentNode(), nullptr);
    EXPECT_EQ(f.view.GetCurrentNode()->workflow, f.billing);
}
