/*
 * Builds a small process in memory, shows it in a real data view and drives that view through
 * simulated clicks and keys. The fixture fills the model first, then creates the windows and
 * connects the view to the process, the undo manager and a host that counts refusals. Tests then
 * go through the tree and the list as a user would, or change the model directly and select
 * another node to reload the list. Taking it down runs the other way, with the view cut off from
 * the undo side before its window goes.
 */
#pragma once
// A data view on a process with two workflows, shown in a window of its own,
// and the user's ways of acting on it: clicking tree items and cells, typing
// into cells, choosing a type.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/DataView.h"
#include "extlib/rdx/RdxGrid.h"
#include "foundation/UndoMgr.h"
#include "platform/ComboBox.h"
#include "platform/Edit.h"
#include "platform/Message.h"
#include "platform/TestDriver.h"

namespace datatest {

// The document's side of the undo manager: the data view is told when its
// entry is dropped.
class Views : public UndoViews {
public:
    DataView* view = nullptr;
    UndoMapView* GetUndoMapView() override { return nullptr; }
    void DiscardDataUndo(int32_t operation) override {
        // The pointer is null until the fixture has made its undo manager and again once it is
        // being taken down, so a discard at those times does nothing.
        if (view != nullptr) view->DiscardUndoData(operation);
    }
    void EmptyFormsUndo() override {}
    void EmptySettingsUndo() override {}
};

class Host : public DataViewHost {
public:
    // Counts how often the view refused to let the user leave the page, so that a test can expect
    // 0 after valid input.
    int tabRefusals = 0;
    int saveRefusals = 0;
    void RefuseTabSwitch() override { ++tabRefusals; }
    void RefuseSave() override { ++saveRefusals; }
};

inline BoundData* AddItem(BoundDataTable* table, WfBusProcess& process, const char* name,
                          int32_t type, const char* value) {
    auto* item = new BoundData;
    item->SetName(name);
    item->SetType(type);
    item->SetInitialValue(value);
    // The next id of the process, whichever table the item goes into: with a last id of 2 the item
    // gets 3. The counter has to move along, or the next item would get the same id.
    item->SetId(static_cast<int16_t>(process.GetLastDataItemId() + 1));
    process.SetLastDataItemId(static_cast<uint16_t>(process.GetLastDataItemId() + 1));
    // The item's roles need the process's role table before the Anyone role can be put in.
    item->GetRoles().Attach(process.GetRoleTable());
    if (type == BoundData::kIdentity) item->EnsureAnyoneRole();
    table->Add(item);
    return item;
}

// Members are destroyed in reverse order, so the view goes first, before the host, the undo
// manager and the process it points to. Keep it last when adding members.
struct Fixture {
    pf::Window frame;
    WfBusProcess process;
    WfWorkflow* orders = nullptr;   // has data
    WfWorkflow* billing = nullptr;  // has none
    Views views;
    std::unique_ptr<UndoMgr> undo;
    Host host;
    DataView view;

    // With fill set to false both workflows are still there, but no table has an item.
    explicit Fixture(bool fill = true) {
        orders = new WfWorkflow(&process);
        orders->SetName("Orders");
        orders->SetShortName("Orders");
        process.AddNewComponent(orders);
        billing = new WfWorkflow(&process);
        billing->SetName("Billing");
        billing->SetShortName("Billing");
        process.AddNewComponent(billing);
        if (fill) {
            AddItem(process.GetDataItems(), process, "Customer", BoundData::kCharacter, "Cust A");
            AddItem(process.GetDataItems(), process, "Amount", BoundData::kNumeric, "0");
            AddItem(orders->GetDataTable(), process, "OrderNo", BoundData::kNumeric, "1");
        }
        undo = std::make_unique<UndoMgr>(&views, nullptr);
        views.view = &view;
        frame.CreateTopLevel("Data", pf::Rect{0, 0, 760, 420}, pf::ws::kVisible);
        view.Create(&frame, 1, pf::Rect{0, 0, 760, 420}, pf::ws::kChild | pf::ws::kVisible);
        // Process, undo manager and host are handed over before OnInitialUpdate, so that the first
        // filling of the page finds them.
        view.SetBusinessProcess(&process);
        view.SetUndoManager(undo.get());
        view.SetHost(&host);
        view.OnInitialUpdate();
        view.OnActivateView(true, &view, nullptr);
    }
    ~Fixture() {
        // The undo manager outlives the view, so anything it discards at its own end must not
        // reach a view that is gone.
        views.view = nullptr;
        view.DestroyWindow();
        frame.DestroyWindow();
    }
    // A copy would hold pointers to the view, process and host of the first fixture.
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    rdx::RdxGrid& Grid() { return *static_cast<rdx::RdxGrid*>(view.List().GetWindow()); }

    // A null workflow selects the process's own node. The tree must already show the node, as an
    // item handle of 0 fails the test.
    void SelectNode(const WfWorkflow* workflow) {
        DataTreeNode* node = view.FindNode(workflow);
        ASSERT_NE(node, nullptr);
        ASSERT_NE(node->item, 0u);
        pf::test::ClickItem(view.Tree(), node->item);
    }
    void ClickCell(int column, int row) {
        // Clicks the middle of the cell, away from its borders.
        const pf::Rect r = Grid().CellRect(column, row);
        pf::test::ClickAt(Grid(), pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    // Clicks the cell, types the text into its editor and presses Enter.
    void TypeInto(int column, int row, const std::string& text) {
        ClickCell(column, row);
        // One click does not have to open the editor; if the cell has none afterwards, a second
        // click on it asks for one.
        if (view.List().GetCellWindow(column, row) == nullptr) ClickCell(column, row);
        auto* editor = dynamic_cast<pf::Edit*>(view.List().GetCellWindow(column, row));
        ASSERT_NE(editor, nullptr) << "no editor in cell " << column << "," << row;
        pf::test::SetText(*editor, text);
        pf::test::PressKey(pf::vk::kReturn);
    }
    // The entry is the position in the type list, counted from 0, so 1 is Numeric and 3 is
    // Identity.
    void ChooseType(int row, int entry) {
        ClickCell(DataView::kColType, row);
        auto* combo =
            dynamic_cast<pf::ComboBox*>(view.List().GetCellWindow(DataView::kColType, row));
        ASSERT_NE(combo, nullptr);
        pf::test::ChooseEntry(*combo, entry);
    }
    // The text as the list shows it, which can be ahead of the item's stored value while an edit
    // is pending.
    std::string Cell(int column, int row) { return view.List().GetCellText(column, row); }
};

}  // namespace datatest
