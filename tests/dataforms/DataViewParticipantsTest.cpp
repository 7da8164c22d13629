// The data page's Participants command: the host's Participant Selection
// sheet on the current Identity row, and what its OK brings back into the
// list and the process.
#include <gtest/gtest.h>

#include <string>

#include "DataViewFixture.h"
#include "MODEL/RoleTable.h"
#include "platform/TestDriver.h"

namespace datatest {
namespace {

// Answers the sheet as the user would: OK gives the item the roles.
class SheetHost : public Host {
public:
    // Records what the view passed in, then acts by `roles`. Empty text plays Cancel: the item is
    // left alone and false comes back. Otherwise the roles are put into the item before true is
    // returned, so they are there when the view shows the row again.
    bool RunParticipantSheet(WfBusProcess* process, BoundData* item,
                             const std::string& sourceText) override {
        ++calls;
        askedItem = item;
        askedSource = sourceText;
        askedProcess = process;
        if (roles.empty()) return false;
        item->GetRoles().SetFromText(roles.c_str());
        return true;
    }
    int calls = 0;
    BoundData* askedItem = nullptr;
    WfBusProcess* askedProcess = nullptr;
    std::string askedSource;
    std::string roles;
};

TEST(DataViewParticipantsTest, TheSheetEditsTheCurrentIdentityRow) {
    struct Row {
        const char* what;
        // A function instead of a pointer, because the workflows exist only once the row's fixture
        // has been built. Null stands for the process's own table.
        const WfWorkflow* (*node)(Fixture&);
        const char* source;
        const char* answer;  // "" cancels
        const char* shown;
    };
    const Row rows[] = {
        {"a process item, OK", [](Fixture&) -> const WfWorkflow* { return nullptr; }, "", "Clerk",
         "Clerk"},
        {"a workflow item, OK", [](Fixture& f) -> const WfWorkflow* { return f.orders; }, "Orders",
         "Clerk", "Clerk"},
        {"a process item, Cancel", [](Fixture&) -> const WfWorkflow* { return nullptr; }, "", "",
         "Anyone"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Fixture f;
        RoleTable* table = f.process.GetRoleTable();
        // The role is added before the sheet runs, so that the name in the answer belongs to a
        // role of this process.
        table->AddRole(std::string("Clerk"), table->NextId(), std::string("Clk"), std::string());
        const WfWorkflow* workflow = r.node(f);
        BoundDataTable* items =
            workflow != nullptr ? f.orders->GetDataTable() : f.process.GetDataItems();
        // Appended last, which is why its row is the item count less one further down.
        BoundData* approver = AddItem(items, f.process, "Approver", BoundData::kIdentity, "");
        SheetHost host;
        host.roles = r.answer;
        f.view.SetHost(&host);
        // The tables are shown anew when the tree's selection moves.
        f.SelectNode(workflow == nullptr ? f.orders : nullptr);
        f.SelectNode(workflow);
        const int row = items->GetCount() - 1;
        f.ClickCell(DataView::kColName, row);
        // Building the table may have marked the process as modified; clearing the mark here ties
        // the later check to the sheet's OK.
        f.process.SetModified(0, 0);
        ASSERT_TRUE(f.view.ParticipantsButton().IsWindowEnabled());
        pf::test::Click(f.view.ParticipantsButton());
        EXPECT_EQ(host.calls, 1);
        EXPECT_EQ(host.askedItem, approver);
        EXPECT_EQ(host.askedProcess, &f.process);
        EXPECT_EQ(host.askedSource, r.source);
        EXPECT_EQ(f.Cell(DataView::kColValue, row), r.shown);
        // Only the rows answered with OK check the mark.
        if (*r.answer != 0) {
            EXPECT_EQ(f.process.IsModified(), 1);
        }
        EXPECT_EQ(approver->GetRoles().JoinNames(), r.shown);
        // The local host is destroyed before the fixture, being declared after it, so the view is
        // given back the fixture's host first.
        f.view.SetHost(&f.host);
    }
}

}  // namespace
}  // namespace datatest
