// The Protocol page of the template editor, driven through its tree, list
// and buttons on a template of the fixture process.
#include <gtest/gtest.h>

#include <string>

#include "app/common/CTreeView.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "protocol/ProtocolPage.h"
#include "protocol/ProtocolWizard.h"
#include "protocol/TemplateEditors.h"
#include "tests/protocol/ProtocolFixture.h"

namespace {

constexpr int32_t kException = 2;
constexpr int32_t kDisabled = 3;

}  // namespace

// Edits the template "Quick Request" through the real sheet and then checks the entries left in
// it. What the page shows is tested inside the action given to RunPage, what it wrote is tested
// after RunPage returns.
class ProtocolPageTest : public ProtocolFixture {
protected:
    void SetUp() override {
        // Has to come first, since the process and the model used below exist only afterwards. The
        // frame made here is released by the base class's TearDown.
        ProtocolFixture::SetUp();
        frame = std::make_unique<pf::Window>();
        ASSERT_TRUE(frame->CreateTopLevel("Map", pf::Rect{0, 0, 700, 500}, pf::ws::kVisible));
        pattern = process->GetTemplates().At(1);  // "Quick Request"
        // The fixture leaves this template without a base, so the request template is set here to
        // supply the states and acts that the page lists.
        pattern->SetBaseTemplate(&model->GetRequestTemplate());
        // Comments must be on at the start: the wizard test relies on All No having something to
        // turn off.
        pattern->GetStateMachine().SetOption(kCommentsOption, 1);
    }

    // The editor sheet on the template: its Protocol page gets the actions,
    // then OK.
    void RunPage(const std::function<void(ProtocolPage&, pf::PropertySheet&)>& act,
                 const char* picture = nullptr) {
        pf::PropertySheet sheet(266, frame.get());
        ProtocolPage page(frame.get(), process.get(), pattern);
        TemplateStylePage style(frame.get(), process.get(), pattern);
        sheet.AddPage(&page);
        sheet.AddPage(&style);
        // The handler is registered before DoModal, because DoModal does not return until the
        // sheet is closed. A failed ASSERT inside the action leaves only the action, so OK is
        // still pressed and the sheet still ends.
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& shown = dynamic_cast<pf::PropertySheet&>(dialog);
            act(page, shown);
            if (picture != nullptr) {
                EXPECT_TRUE(pf::test::SaveImage(shown, picture));
            }
            shown.PressButton(pf::psbtn::kOk);
        });
        sheet.DoModal();
    }
    // The state is needed only for exception nodes, where it tells one from another; the fixed
    // nodes are found with 0.
    static void SelectNode(ProtocolPage& page, int kind, uint8_t state = 0) {
        const pf::TreeItem item = page.FindNode(kind, state);
        ASSERT_NE(item, 0u) << kind;
        ASSERT_TRUE(pf::test::ClickItem(*page.GetTree(), item));
    }
    static int Rows(ProtocolPage& page) {
        return static_cast<int>(page.GetList().GetRowCount() & 0xFFFF);
    }
    static int RowOf(ProtocolPage& page, const std::string& name) {
        for (int row = 0; row < Rows(page); ++row)
            if (page.GetList().GetCellText(ProtocolPage::kNameColumn, row) == name) return row;
        return -1;
    }
    // Walks the whole tree from the root, which is counted too: a root with Acts and States gives
    // 3.
    static int Count(CTreeView& tree) {
        int count = 0;
        for (pf::TreeItem item = GetTreeRoot(tree); item != 0;
             item = GetTreeNextPreorder(tree, item))
            ++count;
        return count;
    }
    // Reads a value only if the template itself holds an entry for exactly this code, kind and
    // scope. A value found in another place gives -1, which keeps "not written here" apart from a
    // written 0.
    static int32_t Exact(WfTemplate& t, int index, uint8_t code, int kind, uint8_t scope) {
        int32_t where = 0;
        const int32_t value = t.GetEntryValue(index, code, kind, scope, 0, where);
        return where == WfTemplate::kFoundExact ? value : -1;
    }

    WfTemplate* pattern = nullptr;
};

TEST_F(ProtocolPageTest, ATemplateWithoutExceptionStatesShowsThreeNodes) {
    RunPage([&](ProtocolPage& page, pf::PropertySheet&) {
        CTreeView& tree = *page.GetTree();
        EXPECT_EQ(Count(tree), 3);
        const pf::TreeItem root = GetTreeRoot(tree);
        EXPECT_EQ(tree.GetItemText(root), "Quick Request");
        const pf::TreeItem first = tree.GetChildItem(root);
        EXPECT_EQ(tree.GetItemText(first), "Acts");
        EXPECT_EQ(tree.GetItemText(tree.GetNextSiblingItem(first)), "States");
        // The root, Acts and States are no exception states, so there is nothing for Delete to
        // remove.
        EXPECT_FALSE(pf::test::FindControl(page, ProtocolPage::kDelete)->IsWindowEnabled());
    });
}

TEST_F(ProtocolPageTest, AFinalStateIsNeverAutomaticAndEqualRowsWriteNothing) {
    // Taken before the page opens, to be compared with the count after OK.
    const int entries = pattern->GetEntries().GetCount();
    RunPage(
        [&](ProtocolPage& page, pf::PropertySheet&) {
            SelectNode(page, ProtocolTreeNode::kStates);
            EXPECT_EQ(Rows(page), kStateRows);
            const int closed = RowOf(page, "Closed Satisfied");
            ASSERT_GE(closed, 0);
            EXPECT_FALSE(page.GetList().IsCellChecked(ProtocolPage::kCheckColumn, closed));
            // Moving through the nodes makes the page leave each set of rows once. As no cell was
            // changed, none of these moves may add an entry.
            SelectNode(page, ProtocolTreeNode::kActs);
            SelectNode(page, ProtocolTreeNode::kWorkflow);
        },
        "template_protocol_page.png");
    EXPECT_EQ(pattern->GetEntries().GetCount(), entries);
}

TEST_F(ProtocolPageTest, DeleteRemovesTheExceptionStateAndItsScopedEntries) {
    // Marks state 34 as an exception, then gives act group 143 two entries scoped to it. Delete
    // has to clear the mark as well as the scoped entries.
    pattern->SetEntryValue(kException, 1, kNegotiation, TemplateObject::kStateEntry, 0);
    pattern->SetEntryValue(kException, 1, kCustomerComment, TemplateObject::kActGroupEntry,
                           kNegotiation);
    pattern->SetEntryValue(kDisabled, 1, kCustomerComment, TemplateObject::kActGroupEntry,
                           kNegotiation);
    RunPage([&](ProtocolPage& page, pf::PropertySheet&) {
        // The three fixed nodes and one for the marked state.
        EXPECT_EQ(Count(*page.GetTree()), 4);
        SelectNode(page, ProtocolTreeNode::kExceptionState, kNegotiation);
        // Customer Comment is the one act group with an exception entry in this scope.
        EXPECT_EQ(Rows(page), 1);
        pf::Window* del = pf::test::FindControl(page, ProtocolPage::kDelete);
        ASSERT_TRUE(del->IsWindowEnabled());
        ASSERT_TRUE(pf::test::Click(*del));
        EXPECT_EQ(page.FindNode(ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
        EXPECT_EQ(Count(*page.GetTree()), 3);
        // The selection moved on to a node that is still there; the rows
        // shown are that node's.
        const pf::TreeItem selected = page.GetTree()->GetSelectedItem();
        // No selection at all is accepted too; what must not remain is a selected node that was
        // just removed.
        EXPECT_TRUE(selected == 0 || selected == page.FindNode(ProtocolTreeNode::kActs) ||
                    selected == page.FindNode(ProtocolTreeNode::kStates) ||
                    selected == page.FindNode(ProtocolTreeNode::kWorkflow));
    });
    // With -1 the scoped entry must be gone altogether, a value of 0 would not pass.
    EXPECT_EQ(
        Exact(*pattern, kDisabled, kCustomerComment, TemplateObject::kActGroupEntry, kNegotiation),
        -1);
    // Looser than the check above: the mark may be gone or be 0, as long as it is no longer 1.
    EXPECT_NE(Exact(*pattern, kException, kNegotiation, TemplateObject::kStateEntry, 0), 1);
}

// After the Wizard, a state left with no exception act group loses its mark
// and its node.
TEST_F(ProtocolPageTest, TheWizardClearsEmptyExceptionStates) {
    pattern->SetEntryValue(kException, 1, kNegotiation, TemplateObject::kStateEntry, 0);
    pattern->SetEntryValue(kException, 1, kCustomerComment, TemplateObject::kActGroupEntry,
                           kNegotiation);
    RunPage([&](ProtocolPage& page, pf::PropertySheet&) {
        ASSERT_NE(page.FindNode(ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
        // All No turns comments off: the one exception act group offers nothing.
        pf::test::OnNextModal([&](pf::Dialog& wizard) {
            ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(wizard, ProtocolWizardDlg::kAllNo)));
            ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(wizard, pf::IDOK)));
        });
        // The handler for the wizard is registered while the sheet is already open, so it is the
        // wizard that gets it. The click comes back after the wizard has closed, and the tree can
        // be checked at once.
        ASSERT_TRUE(pf::test::Click(*pf::test::FindControl(page, ProtocolPage::kWizard)));
        EXPECT_EQ(page.FindNode(ProtocolTreeNode::kExceptionState, kNegotiation), 0u);
    });
    EXPECT_EQ(pattern->GetStateMachine().IsOptionSet(kCommentsOption), 0);
    // Here the entry stays with its mark cleared: 0 is asked for, and a removed entry would give
    // -1.
    EXPECT_EQ(Exact(*pattern, kException, kNegotiation, TemplateObject::kStateEntry, 0), 0);
}

TEST_F(ProtocolPageTest, ClearingEnabledOfAnActGroupIsWrittenWhenTheSelectionMoves) {
    RunPage([&](ProtocolPage& page, pf::PropertySheet&) {
        SelectNode(page, ProtocolTreeNode::kActs);
        const int row = RowOf(page, "Customer Comment");
        ASSERT_GE(row, 0);
        EXPECT_TRUE(page.GetList().IsCellChecked(ProtocolPage::kCheckColumn, row));
        // Changes the cell only; the template is written when the next line selects another node.
        page.GetList().SetCellCheck(ProtocolPage::kCheckColumn, row, false);
        SelectNode(page, ProtocolTreeNode::kStates);
    });
    // The column shows "enabled" while the entry stores "disabled", so an unchecked box is written
    // as 1. Scope 0 is the general one, as the row was changed under Acts.
    EXPECT_EQ(Exact(*pattern, kDisabled, kCustomerComment, TemplateObject::kActGroupEntry, 0), 1);
}
