/*
 * Builds a small process with two workflows and three data items, opens a live view on it and
 * offers helpers that act as a user would. The constructor fills the model first, then makes the
 * windows, hands the view its process and undo manager, and activates it last, so that the first
 * tree already finds the specifications. The helpers click nodes, rows and buttons or send
 * commands, and read the results back from the controls.
 */
#pragma once
// A form field view on a process with a request workflow "Orders" (its own
// specifications) and a workflow "Billing" (none), shown in a window of its
// own, and the user's ways of acting on it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BoundData.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/FormsView.h"
#include "foundation/UndoMgr.h"
#include "platform/Message.h"
#include "platform/TestDriver.h"

namespace formstest {

// The document's side of the undo manager: the view's copies go with the
// entry.
class Views : public UndoViews {
public:
    // Null until the constructor sets it and again during teardown; EmptyFormsUndo then does
    // nothing.
    FormsView* view = nullptr;
    UndoMapView* GetUndoMapView() override { return nullptr; }
    void DiscardDataUndo(int32_t) override {}
    void EmptyFormsUndo() override {
        if (view != nullptr) view->EmptyUndoCopies();
    }
    void EmptySettingsUndo() override {}
};

// The id comes from the process's counter even when the table belongs to a workflow, so ids differ
// across tables: Customer, Amount and OrderNo get last + 1, + 2 and + 3. The counter moves after
// the id is taken; the other way round the id would run one ahead of it.
inline BoundData* AddItem(BoundDataTable* table, WfBusProcess& process, const char* name) {
    auto* item = new BoundData;
    item->SetName(name);
    item->SetType(BoundData::kCharacter);
    item->SetId(static_cast<int16_t>(process.GetLastDataItemId() + 1));
    process.SetLastDataItemId(static_cast<uint16_t>(process.GetLastDataItemId() + 1));
    item->GetRoles().Attach(process.GetRoleTable());
    table->Add(item);
    return item;
}

// A specification of the item in the table with the cell of `scope`
// defined as `value`.
inline BDFieldAttrib* AddSpec(FieldAttrTable& table, BoundData* item, WfWorkflow* workflow,
                              int32_t scope, int32_t value) {
    // A process item passes a null workflow even when the table is a workflow's, as Customer does
    // in Orders. The closing 1 marks the cell as defined.
    auto* spec = new BDFieldAttrib(&table);
    spec->SetDataItem(item, workflow);
    spec->SetCell(scope, fieldcell::Make(0, 0, value, scope, 1));
    table.Add(spec);
    return spec;
}

struct Fixture {
    pf::Window frame;
    WfBusProcess process;
    WfWorkflow* orders = nullptr;
    WfWorkflow* billing = nullptr;
    BoundData* customer = nullptr;  // process items
    BoundData* amount = nullptr;
    BoundData* orderNo = nullptr;  // of Orders
    Views views;
    std::unique_ptr<UndoMgr> undo;
    FormsView view;

    // initialUpdate false: the page is made as the tabbed view makes it,
    // which gives its pages no initial update.
    explicit Fixture(bool initialUpdate = true) {
        orders = new WfWorkflow(&process);
        process.AddNewComponent(orders);
        orders->SetName("Orders");
        orders->SetShortName("Orders");
        billing = new WfWorkflow(&process);
        process.AddNewComponent(billing);
        billing->SetName("Billing");
        billing->SetShortName("Billing");
        customer = AddItem(process.GetDataItems(), process, "Customer");
        amount = AddItem(process.GetDataItems(), process, "Amount");
        orderNo = AddItem(orders->GetDataTable(), process, "OrderNo");
        FieldAttrTable& base = process.GetBaseForm();
        AddSpec(base, customer, nullptr, 0, BDFieldAttrib::kEditable);
        AddSpec(base, amount, nullptr, 0, BDFieldAttrib::kReadOnly);
        FieldAttrTable& own = orders->GetFieldSpecs();
        AddSpec(own, orderNo, orders, 0, BDFieldAttrib::kMustFill);
        // Cell 2 is the Performer's. Customer's cell 0 stays undefined in this table, so the
        // Orders node shows the Base value Editable while the Performer shows Read Only.
        AddSpec(own, customer, nullptr, 2, BDFieldAttrib::kReadOnly);
        undo = std::make_unique<UndoMgr>(&views, nullptr);
        views.view = &view;
        frame.CreateTopLevel("Fields", pf::Rect{0, 0, 760, 420}, pf::ws::kVisible);
        view.Create(&frame, 1, pf::Rect{0, 0, 760, 420}, pf::ws::kChild | pf::ws::kVisible);
        view.SetBusinessProcess(&process);
        view.SetUndoManager(undo.get());
        if (initialUpdate) view.OnInitialUpdate();
        view.OnActivateView(true, &view, nullptr);
    }
    ~Fixture() {
        // Cut first, so that a discard of form undo during the rest of the teardown does not reach
        // the closing view. The child window then goes before its frame, and the process tables
        // are emptied while the process still exists.
        views.view = nullptr;
        view.DestroyWindow();
        frame.DestroyWindow();
        process.GetBaseForm().RemoveAll();
        process.GetInitialForm().RemoveAll();
    }
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    void Select(int32_t kind, const WfWorkflow* workflow = nullptr, int32_t participant = 0,
                int32_t code = 0, int32_t act = 0) {
        // A failed ASSERT returns from this helper alone; the calling test runs on.
        const pf::TreeItem item = view.FindNode(kind, workflow, participant, code, act);
        ASSERT_NE(item, 0u) << "no node of kind " << kind;
        pf::test::ClickItem(view.Tree(), item);
        ASSERT_EQ(view.GetCurrentNode()->item, item);
    }
    bool Has(int32_t kind, const WfWorkflow* workflow = nullptr, int32_t participant = 0) {
        return view.FindNode(kind, workflow, participant, 0, 0) != 0;
    }
    int RowOf(const std::string& text) {
        for (int row = 0; row < view.RowCount(); ++row)
            if (view.FieldList().GetItemText(row, 0) == text) return row;
        return -1;
    }
    std::string ValueOf(const std::string& text) {
        const int row = RowOf(text);
        return row < 0 ? std::string("(none)") : view.FieldList().GetItemText(row, 1);
    }
    void ClickRow(const std::string& text, bool add = false) {
        const int row = RowOf(text);
        ASSERT_GE(row, 0) << text;
        if (add)
            view.FieldList().SetItemState(row, pf::lvis::kSelected, pf::lvis::kSelected);
        else
            pf::test::ClickRow(view.FieldList(), row);
    }
    void Command(int id) { view.OnCmdMsg(id, nullptr); }
    // Passing a CmdUI asks for the command's state without running it; a null one, as in Command,
    // runs it.
    bool Enabled(int id) {
        pf::CmdUI ui(id);
        view.OnCmdMsg(id, &ui);
        return ui.IsEnabled();
    }
    void Press(int buttonId) { pf::test::Click(view.Button(buttonId)); }
};

}  // namespace formstest
