// The data view driven as a user drives it: the tree of tables, the blank
// row, type changes, leaving a table, the commands with their undo.
#include <gtest/gtest.h>

#include "DataViewFixture.h"
#include "app/common/SelectObjectDlg.h"
#include "dataforms/NewDataDlg.h"
#include "platform/ListBox.h"
#include "platform/Prompt.h"

using datatest::Fixture;

namespace {

// Plays a user's work in the data view and compares the view with the model behind it. The tests
// read the list through the fixture and the view's rows, and the process or a workflow directly
// for what was really stored. Prompts and modal dialogs are answered by scripts or hooks set up
// before the action that opens them, since the action does not return until they are closed. Image
// gives a tree item's picture number, by which the tests tell workflows with a table from those
// without one.
int Image(CTreeView& tree, pf::TreeItem item) {
    int image = -1, selected = -1;
    tree.GetItemImage(item, image, selected);
    return image;
}

TEST(DataView, TreeShowsTheProcessAndTheWorkflowsOfTheViewMode) {
    Fixture f;
    const pf::TreeItem root = f.view.Tree().GetRootItem();
    ASSERT_NE(root, 0u);
    EXPECT_EQ(f.view.Tree().GetItemText(root), "Business Process");
    EXPECT_EQ(Image(f.view.Tree(), root), 0) << "a workflow has data";
    // Defined Only: only Orders, which has a table.
    ASSERT_NE(f.view.FindNode(f.orders)->item, 0u);
    // A workflow hidden by the view mode still has its node; an item of 0 says that the node is
    // not in the tree.
    EXPECT_EQ(f.view.FindNode(f.billing)->item, 0u);
    EXPECT_EQ(Image(f.view.Tree(), f.view.FindNode(f.orders)->item), 2);
    EXPECT_TRUE(f.view.NewButton().IsWindowEnabled()) << "Billing has no table";
    f.view.OnViewAll();
    ASSERT_NE(f.view.FindNode(f.billing)->item, 0u);
    // Picture 3 marks a workflow without a table, where Orders with its table has 2.
    EXPECT_EQ(Image(f.view.Tree(), f.view.FindNode(f.billing)->item), 3);
    EXPECT_EQ(f.view.Tree().GetNextSiblingItem(f.view.FindNode(f.orders)->item),
              f.view.FindNode(f.billing)->item)
        << "workflows in the process's order";
}

TEST(DataView, NewWorkflowsAreFoundWhereverTheyStand) {
    Fixture f;
    // A workflow put before the known ones in the component order.
    auto* early = new WfWorkflow(&f.process);
    early->SetName("Early");
    f.process.AddNewComponent(early);
    // Taken out and put back at index 0, so that the unknown workflow comes before those the view
    // already has nodes for. A view that looked for new ones only at the end would miss it.
    f.process.GetComponents().RemoveAt(f.process.GetComponents().IndexOf(early));
    f.process.GetComponents().InsertAt(0, early);
    // Without a data item the workflow would stay out of the tree, as the view is still in Defined
    // Only.
    datatest::AddItem(early->GetDataTable(), f.process, "E1", BoundData::kCharacter, "");
    // Activating the view is what makes it look at the process's components again.
    f.view.OnActivateView(true, &f.view, nullptr);
    ASSERT_NE(f.view.FindNode(early), nullptr);
    EXPECT_NE(f.view.FindNode(early)->item, 0u);
}

TEST(DataView, TypingIntoTheBlankRowAppendsAnItemAndANewBlankRowWithTheNextId) {
    Fixture f(false);
    f.view.OnViewAll();
    f.SelectNode(f.billing);
    EXPECT_EQ(f.view.CaptionText(), "Billing");
    // Billing has no items yet, so its single row is the blank one.
    ASSERT_EQ(f.view.RowCount(), 1);
    // Read before typing: the blank row already has an id, and the item that grows out of it must
    // keep that id.
    const int16_t blankId = f.view.RowItem(0)->GetId();
    f.TypeInto(DataView::kColName, 0, "Invoice");
    ASSERT_EQ(f.view.RowCount(), 2);
    ASSERT_EQ(f.billing->GetDataTable()->GetCount(), 1);
    EXPECT_EQ(f.billing->GetDataTable()->At(0)->GetId(), blankId);
    EXPECT_STREQ(f.billing->GetDataTable()->At(0)->GetName().GetText(), "Invoice");
    EXPECT_EQ(f.view.RowItem(1)->GetId(), blankId + 1) << "the new blank row takes the next id";
    // The first item turns Billing's picture from "no table" into "has a table" without the tree
    // being asked to refresh.
    EXPECT_EQ(Image(f.view.Tree(), f.view.FindNode(f.billing)->item), 2);
    EXPECT_EQ(Image(f.view.Tree(), f.view.Tree().GetRootItem()), 0);
}

struct TypeCase {
    // The zero-based place in the type list. The item's own type number is one higher, so entry 2
    // gives type 3.
    int entry;
    const char* value;
    unsigned multipleState;
};

TEST(DataView, ATypeChangeWritesTheTypesDefault) {
    // All changes are made to the same row, one after another, so each default has to replace the
    // one written before it. The last case goes back to entry 0 and must leave the value empty
    // again.
    const TypeCase cases[] = {{2, "00000000000000N", rdx::kStateGreyed},
                              {1, "0", rdx::kStateGreyed},
                              {3, "Anyone", rdx::kStateEditable},
                              {0, "", rdx::kStateGreyed}};
    Fixture f;
    f.SelectNode(nullptr);
    for (const TypeCase& c : cases) {
        f.ChooseType(0, c.entry);
        EXPECT_EQ(f.Cell(DataView::kColValue, 0), c.value) << "entry " << c.entry;
        EXPECT_EQ(f.view.RowItem(0)->GetType(), c.entry + 1) << "entry " << c.entry;
        EXPECT_EQ(f.view.RowItem(0)->GetMultiple(), 0);
    }
}

TEST(DataView, LeavingATableDropsBlankCharacterRowsAndAnInvalidRowKeepsTheTab) {
    Fixture f;
    f.SelectNode(nullptr);
    ASSERT_EQ(f.view.RowCount(), 3);
    // The Customer row emptied: it goes when the page is hidden.
    f.view.List().SetCellText(DataView::kColName, 0, "  ");
    // The name now holds only blanks and the value nothing, which together make a Character row
    // count as blank.
    f.view.List().SetCellText(DataView::kColValue, 0, "");
    f.TypeInto(DataView::kColValue, 1, "12");
    // Hiding the page is one way of leaving the table: it writes the rows to the model, or
    // refuses.
    f.view.OnUpdate(nullptr, DataView::kHintPageHidden, nullptr);
    EXPECT_EQ(f.host.tabRefusals, 0);
    ASSERT_EQ(f.process.GetDataItems()->GetCount(), 1);
    EXPECT_STREQ(f.process.GetDataItems()->At(0)->GetName().GetText(), "Amount");
    EXPECT_STREQ(f.process.GetDataItems()->At(0)->GetInitialValue().GetText(), "12");
    // A Numeric row without a name is not dropped: its name is refused.
    f.view.List().SetCellText(DataView::kColName, 0, "");
    // Amount moved up to row 0 when the Customer row was dropped.
    f.TypeInto(DataView::kColValue, 0, "5");
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    f.view.OnUpdate(nullptr, DataView::kHintPageHidden, nullptr);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "Empty names not allowed");
    // One invalid row holds back both steps: the user stays on the tab, and a save that may be
    // under way is stopped.
    EXPECT_EQ(f.host.tabRefusals, 1);
    EXPECT_EQ(f.host.saveRefusals, 1);
}

TEST(DataView, SwitchingTablesWithADuplicateNameReturnsToTheShownTable) {
    Fixture f;
    f.SelectNode(nullptr);
    // Differs from "Customer" in row 0 by case alone, so names are compared without regard to
    // case.
    f.view.List().SetCellText(DataView::kColName, 1, "customer");
    f.TypeInto(DataView::kColValue, 1, "3");
    pf::PromptScript script;
    script.Answer(pf::IDNO);  // the lower of the two is to change
    f.SelectNode(f.orders);
    EXPECT_EQ(script.Boxes().size(), 1u);
    // The switch to Orders is undone in the tree as well, so that the selected node and the table
    // on show still match.
    EXPECT_EQ(f.view.GetSelectedNode(), f.view.FindNode(nullptr));
    int column = -1, row = -1;
    f.view.List().GetCurrentCell(column, row);
    EXPECT_EQ(column, DataView::kColName);
    // Row 1 is the lower of the two equal names, and the cursor waits in its name cell for the
    // correction.
    EXPECT_EQ(row, 1);
}

TEST(DataView, DeleteTheProcessTableThenUndoAndRedo) {
    Fixture f;
    f.SelectNode(nullptr);
    pf::PromptScript script;
    script.Answer(pf::IDYES);
    f.view.DeleteButton().Click();
    // Only the blank row is left in the list, while the model still holds both items.
    EXPECT_EQ(f.view.RowCount(), 1);
    EXPECT_EQ(f.process.GetDataItems()->GetCount(), 2)
        << "the items stay while undo can bring them back";
    VString text;
    f.undo->GetUndoText(text);
    // The full text includes the key after the tab, as a menu bar shows it.
    EXPECT_STREQ(text.GetText(), "&Undo Delete\tCtrl+Z");
    f.view.OnUndo();
    ASSERT_EQ(f.view.RowCount(), 3);
    EXPECT_EQ(f.Cell(DataView::kColName, 0), "Customer");
    EXPECT_EQ(f.Cell(DataView::kColName, 1), "Amount");
    f.view.OnUndo();  // redo
    EXPECT_EQ(f.view.RowCount(), 1);
    // A further command drops the entry: the items leave the model.
    f.view.OnViewAll();
    f.view.OnViewDefinedOnly();
    // Dropping the undo entry is what finally takes the items out of the process: the count was 2
    // after the delete and is 0 below.
    f.undo->Reset();
    EXPECT_FALSE(f.view.IsUndoPending());
    EXPECT_EQ(f.process.GetDataItems()->GetCount(), 0);
}

TEST(DataView, RemoveTheLastRowMovesUpAndUndoPutsItBack) {
    Fixture f;
    f.SelectNode(nullptr);
    f.ClickCell(DataView::kColType, 1);
    pf::test::PressKey(pf::vk::kEscape);
    pf::PromptScript script;
    script.Answer(pf::IDYES);
    f.view.RemoveButton().Click();
    ASSERT_EQ(f.view.RowCount(), 2);
    int column = -1, row = -1;
    f.view.List().GetCurrentCell(column, row);
    // Row 1 was the last item above the blank row. Once it is gone that place belongs to the blank
    // row, so the cursor goes to the item above.
    EXPECT_EQ(row, 0);
    f.view.OnUndo();
    ASSERT_EQ(f.view.RowCount(), 3);
    EXPECT_EQ(f.Cell(DataView::kColName, 1), "Amount");
}

}  // namespace

namespace {

TEST(DataView, NewGivesTheSelectedWorkflowsATableAndShowsTheFirst) {
    Fixture f;
    ASSERT_EQ(f.view.FindNode(f.billing)->item, 0u);
    // The hook is set before the click because the sheet is modal: the click comes back only when
    // the sheet has closed. A failed ASSERT inside the hook leaves just the hook, not the test.
    pf::test::OnNextModal([](pf::Dialog& sheet) {
        auto* list =
            dynamic_cast<pf::ListBox*>(pf::test::FindControl(sheet, NewDataDlg::kWorkflowList));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1) << "only the workflow without a table";
        EXPECT_EQ(list->GetText(0), "Billing");
        auto* ok = dynamic_cast<pf::Button*>(pf::test::FindControl(sheet, pf::dlgid::kOk));
        ASSERT_NE(ok, nullptr);
        // No entry is chosen first: a plain OK is expected to give the one listed workflow its
        // table.
        ok->Click();
    });
    f.view.NewButton().Click();
    ASSERT_NE(f.view.FindNode(f.billing)->item, 0u);
    EXPECT_EQ(f.view.GetSelectedNode(), f.view.FindNode(f.billing));
    EXPECT_FALSE(f.view.NewButton().IsWindowEnabled()) << "every workflow has a table now";
}

TEST(DataView, SelectObjectShowsAWorkflowHiddenInDefinedOnly) {
    Fixture f;
    pf::test::OnNextModal([](pf::Dialog& dialog) {
        auto* list =
            dynamic_cast<pf::ListBox*>(pf::test::FindControl(dialog, SelectObjectDlg::kList));
        ASSERT_NE(list, nullptr);
        // The entry is looked up by its text, since its place in the list is not what this test is
        // about; -1 remains if it is missing.
        int billing = -1;
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetText(i) == "Billing") billing = i;
        ASSERT_GE(billing, 0);
        pf::test::ChooseEntry(*list, billing);
        auto* ok = dynamic_cast<pf::Button*>(pf::test::FindControl(dialog, pf::dlgid::kOk));
        ASSERT_NE(ok, nullptr);
        ok->Click();
    });
    f.view.OnCmdMsg(DataView::kCmdSelectObject, nullptr);
    // A hook still pending would mean that the dialog never opened and none of the checks inside
    // the hook ran.
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_TRUE(pf::test::Unexpected().empty());
    // Billing was hidden before, so choosing it has to bring it into the tree before it can be
    // selected.
    ASSERT_NE(f.view.FindNode(f.billing)->item, 0u);
    EXPECT_EQ(f.view.GetSelectedNode(), f.view.FindNode(f.billing));
}

}  // namespace
