/*
 * Builds a small process with two workflows and two extra templates, then lets tests drive a
 * protocol page through clicks and keys and look at what came out. SetUp creates the model, the
 * process and the host double; a test that needs the page calls Open, and only after that may it
 * use Tree, Grid, Rows or the other helpers that go through the view. The host double stands
 * between page and map: it records what the page asks for and answers as the test has set it.
 * Model, process, host and undo manager are shared by all helpers of one test.
 */
#pragma once
// A map with a request workflow "Order" and an offer workflow "Quote", the
// offer template "Quick Offer" that renames a state, and the protocol page
// on a frame window, set up as the tabbed view sets it up.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MODEL/AppOptions.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfProtocolChanges.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "extlib/rdx/RdxGrid.h"
#include "foundation/UndoMgr.h"
#include "fsm/FSM.h"
#include "fsm/WfFSM.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"
#include "protocol/SettingsView.h"

// The tabbed view as the page sees it.
class HostDouble : public SettingsHost {
public:
    // Stays null until the end of the fixture's SetUp, so the page gets a process only once the
    // workflows are in it.
    WfBusProcess* process = nullptr;
    int labelRefreshes = 0;
    WfBusProcess* GetSettingsProcess() override { return process; }
    void RefreshLinkLabels(WfWorkflow*) override { ++labelRefreshes; }
    // The map's side of a protocol change: the workflow takes the machine
    // (as a loop does once the user agreed), or the user declines.
    struct Applied {
        WfWorkflow* workflow;
        int32_t type;
        uint8_t protocol;
        int32_t flag;
    };
    // Holds declined requests too, because an entry is pushed before the answer is looked at.
    std::vector<Applied> applied;
    // With 1 the change is carried out; with another value ApplyProtocol returns 0 and leaves the
    // machine as it was.
    int32_t answer = 1;
    // What the map does meanwhile (a link removed records its own undo).
    std::function<void()> duringApply;
    std::vector<WfWorkflow*> restyled;
    int32_t ApplyProtocol(WfWorkflow& workflow, int32_t type, uint8_t protocol, WfFSM& machine,
                          int32_t flag) override {
        applied.push_back(Applied{&workflow, type, protocol, flag});
        // Runs before the answer is checked, so its side effects happen even when the user
        // declines.
        if (duringApply) duringApply();
        if (answer != 1) return 0;
        // The machine must carry the new type and protocol before the changes are computed, since
        // the computation and the application both take this same machine.
        machine.SetType(type);
        machine.SetProtocol(protocol);
        ComputeProtocolChanges(workflow, machine, 1, 1, 1, 1, 1, 1);
        return ApplyProtocolChanges(workflow, machine, 1, 0);
    }
    std::vector<WfWorkflow*> propertiesShown;
    void ShowProperties(WfWorkflow* workflow) override { propertiesShown.push_back(workflow); }
    void RefreshWorkflowStyle(WfWorkflow& workflow, bool) override {
        restyled.push_back(&workflow);
    }
};

class ProtocolFixture : public ::testing::Test {
protected:
    // Codes of the two protocols (request, offer).
    static constexpr uint8_t kPreparation = 33;
    static constexpr uint8_t kNegotiation = 34;
    static constexpr uint8_t kAcceptance = 36;
    static constexpr uint8_t kClosedSatisfied = 37;
    static constexpr uint8_t kRequest = 131;
    static constexpr uint8_t kAgree = 132;
    static constexpr uint8_t kCustomerComment = 143;
    static constexpr uint8_t kOfferPreparation = 97;
    static constexpr int32_t kCommentsOption = 8;
    // Rows the list shows for the States node of a request, one per state.
    static constexpr int kStateRows = 9;

    void SetUp() override {
        char pattern[] = "/tmp/quarvin-protocol-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // Set before the model is built and taken away in TearDown, so the variable does not go on
        // naming a directory that has been removed.
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        model = std::make_unique<WfAppModel>(options);
        process = std::make_unique<WfBusProcess>(nullptr, model.get());
        order = AddWorkflow("Order", WfTemplate::kRequest, &model->GetRequestTemplate());
        quickOffer = new WfTemplate(process.get());
        quickOffer->SetName(VString("Quick Offer"));
        quickOffer->SetType(WfTemplate::kOffer);
        quickOffer->SetBaseTemplate(&model->GetOfferTemplate());
        // Gives state 97 its own name in this template, so a workflow based on it can be told from
        // one based directly on the offer template.
        quickOffer->SetEntryText(VString("Drafting"), kOfferPreparation,
                                 TemplateObject::kStateEntry, 0);
        process->GetTemplates().Add(quickOffer);
        auto* requestPattern = new WfTemplate(process.get());
        requestPattern->SetName(VString("Quick Request"));
        requestPattern->SetType(WfTemplate::kRequest);
        // The order of the two Add calls matters: ProtocolPageTest fetches this template by its
        // index, 1.
        process->GetTemplates().Add(requestPattern);
        quote = AddWorkflow("Quote", WfTemplate::kOffer, quickOffer);
        host.process = process.get();
    }

    // Takes things down against the order of their creation: the view before the frame it sits on,
    // the process before the model it was given. The directory goes last, and an error while
    // removing it does not fail the test.
    void TearDown() override {
        view.reset();
        frame.reset();
        process.reset();
        model.reset();
        unsetenv("QUARVIN");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // The new workflow is handed to the process and the pointer returned is for use only; tests
    // must not delete it.
    WfWorkflow* AddWorkflow(const char* name, int32_t type, WfTemplate* base) {
        auto* workflow = new WfWorkflow(process.get());
        process->AddNewComponent(workflow);
        workflow->SetName(name);
        workflow->SetProtocolType(type);
        workflow->GetTemplate().SetBaseTemplate(base);
        return workflow;
    }

    // The page on a frame, first displayed.
    void Open() {
        frame = std::make_unique<pf::Window>();
        ASSERT_TRUE(frame->CreateTopLevel("Protocol", pf::Rect{0, 0, 760, 430}, pf::ws::kVisible));
        view = std::make_unique<SettingsView>();
        ASSERT_TRUE(view->Create(frame.get(), pf::View::kFirstPaneId, pf::Rect{0, 0, 760, 430},
                                 pf::ws::kChild | pf::ws::kVisible));
        // The owners have to be set before the first update, because the page asks the host for
        // the process to show.
        view->SetOwners(&host, &undo);
        view->OnInitialUpdate();
        ASSERT_NE(view->GetTree(), nullptr);
    }

    CTreeView& Tree() { return *view->GetTree(); }
    rdx::RdxGrid& Grid() { return *dynamic_cast<rdx::RdxGrid*>(view->GetList().GetWindow()); }
    // Only the low 16 bits of the row count are kept as the number of rows.
    int Rows() { return static_cast<int>(view->GetList().GetRowCount() & 0xFFFF); }
    std::string Cell(int column, int row) { return view->GetList().GetCellText(column, row); }
    bool Checked(int row) { return view->GetList().IsCellChecked(SettingsView::kCheckColumn, row); }
    int Flag(int column, int row) { return view->GetList().GetCellFlag(column, row); }
    pf::Window& Control(int id) { return *pf::test::FindControl(*view, id); }

    void Select(WfWorkflow* workflow, int kind, uint8_t state = 0) {
        // FindNode answers 0 for a node that is not in the tree, so a missing node fails here and
        // not at the click.
        const pf::TreeItem item = view->FindNode(workflow, kind, state);
        ASSERT_NE(item, 0u);
        ASSERT_TRUE(pf::test::ClickItem(Tree(), item));
    }

    // Gives the first row with this name, or -1 when no row has it.
    int RowOf(const std::string& name) {
        for (int row = 0; row < Rows(); ++row)
            if (Cell(SettingsView::kNameColumn, row) == name) return row;
        return -1;
    }

    // Clicks a cell as the user does.
    void ClickCell(int column, int row) {
        // Aims at the middle of the cell: edges 40 and 100 give x = 70.
        const pf::Rect r = Grid().CellRect(column, row);
        ASSERT_TRUE(
            pf::test::ClickAt(Grid(), pf::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
    }
    // Types a substitution name into a row and takes it with Enter.
    void TypeName(int row, std::string_view text) {
        // The cell is clicked twice before its editor is asked for; without an open editor there
        // is no window to type into.
        ClickCell(SettingsView::kSubstituteColumn, row);
        ClickCell(SettingsView::kSubstituteColumn, row);
        pf::Window* editor = view->GetList().GetCellWindow(SettingsView::kSubstituteColumn, row);
        ASSERT_NE(editor, nullptr) << "no editor opened on row " << row;
        ASSERT_TRUE(pf::test::SetText(*editor, text));
        ASSERT_TRUE(pf::test::PressKey(pf::vk::kReturn));
    }

    std::string m_dir;
    AppOptions options;
    std::unique_ptr<WfAppModel> model;
    std::unique_ptr<WfBusProcess> process;
    WfWorkflow* order = nullptr;
    WfWorkflow* quote = nullptr;
    WfTemplate* quickOffer = nullptr;
    HostDouble host;
    UndoMgr undo{nullptr, nullptr};
    std::unique_ptr<pf::Window> frame;
    std::unique_ptr<SettingsView> view;
};
