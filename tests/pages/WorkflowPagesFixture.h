/*
 * Builds a small process in memory for each test and drives its modal sheets without a user.
 * OpenSheet queues a hook and then asks the loop for its properties, so the test's function runs
 * inside the modal call and has to end the sheet itself. Meanwhile the pages' requests reach the
 * recording double, which gives canned answers and keeps the arguments for later checks. A
 * snapshot flattens the workflow and its loop into two lists, so a single comparison tells whether
 * Cancel left them alone. SetUp and TearDown follow the pointers between the objects: what others
 * point to is made first and released last.
 */
#pragma once
// A map with the request workflow "Order" (short name "Order1") beside the
// workflow "Quote", the roles "Manager" (Mgr) and "Clerk", the request
// template "Quick Request", and the loop of "Order" in a view whose sheets
// are the pages' own. The services the pages ask of the application are
// answered by a recording double.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../shapes/LoopDoubles.h"
#include "MODEL/AppOptions.h"
#include "MODEL/FollowUp.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "extlib/rdx/RdxGrid.h"
#include "fsm/WfFSM.h"
#include "pages/WorkflowPageServices.h"
#include "pages/WorkflowSheet.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "shapes/MapFont.h"
#include "shapes/MapLoop.h"
#include "shapes/MapLoopLabel.h"

namespace pagestest {

class RecordingServices : public WorkflowPageServices {
public:
    bool RunProtocolWizard(pf::Window*, WfWorkflow*, WfFSM*, WfTemplate*, int32_t offer) override {
        wizardOffers.push_back(offer);
        return false;
    }
    bool RunParticipantSheet(pf::Window*, WfBusProcess*, Participant* participant, int32_t multiple,
                             const std::string& sourceText, const std::string& title) override {
        // Recorded before the early return, so a call that is then turned down still leaves its
        // entry. An empty `newRoles` stands for a sheet that was cancelled.
        titles.push_back(title + "|" + sourceText + "|" + std::to_string(multiple));
        if (newRoles.empty() || participant == nullptr) return false;
        participant->GetAllowedRoles().SetFromText(newRoles.c_str());
        return true;
    }
    bool EditNotes(pf::Window*, int32_t selector, VString& text) override {
        selectors.push_back(selector);
        text.Assign(notesText.c_str());
        return true;
    }
    bool ChooseFont(pf::Window*, MapFont&, int32_t minSize, int32_t maxSize) override {
        // Packs both limits into one number to compare: 6 and 72 would give 6072. The two can be
        // told apart as long as the larger limit stays below 1000.
        fontLimits.push_back(minSize * 1000 + maxSize);
        return false;
    }
    std::vector<int32_t> wizardOffers, selectors, fontLimits;
    std::vector<std::string> titles;
    std::string newRoles;
    std::string notesText = "Paid within 30 days";
};

// The view of the loop, with the pages' sheets.
class PagesView : public looptest::LoopView {
public:
    PagesView() : LoopView(600, 400) {}
    ShapeSheets* GetSheets() override { return sheets; }
    // Not owned. A test may point it at sheets of its own, but must put the fixture's back before
    // those go away.
    ShapeSheets* sheets = nullptr;
};

// Everything a Cancel must leave as it was, field by field.
struct WorkflowSnapshot {
    std::vector<std::string> texts;
    std::vector<int32_t> numbers;
    bool operator==(const WorkflowSnapshot&) const = default;
    static WorkflowSnapshot Of(WfWorkflow& w, MapLoop& loop) {
        WorkflowSnapshot s;
        s.texts = {w.GetName().Str(),
                   w.GetShortName().Str(),
                   w.GetCustomer().GetAllowedRoles().JoinNames(),
                   w.GetPerformer().GetAllowedRoles().JoinNames(),
                   w.GetObservers().GetAllowedRoles().JoinNames(),
                   w.GetConditions().Str(),
                   w.GetNotes().Str(),
                   w.GetIconFile().Str()};
        auto add = [&](int32_t v) { s.numbers.push_back(v); };
        add(w.GetProtocolType());
        add(w.GetProtocolByte());
        // The low 31 bits of the address serve as the template's identity and fit a non-negative
        // int32_t. The number has a meaning only within one run, for comparing two snapshots.
        add(static_cast<int32_t>(
            reinterpret_cast<std::uintptr_t>(w.GetTemplate().GetBaseTemplate()) & 0x7fffffff));
        // The times count their phases from 1 to 4, the colours and patterns further down from 0
        // to 3.
        for (int32_t phase = 1; phase <= 4; ++phase) {
            const CycleTime* t = w.GetSpecifiedTimes().GetPhase(phase);
            add(t->GetDays()), add(t->GetHours()), add(t->GetMinutes()), add(t->GetSpecified());
        }
        FollowUp& f = w.GetFollowUp();
        for (FollowUp::Entry* e : {&f.LateCompletion(), &f.LateResponse(), &f.CustomerResponse()}) {
            add(e->delay.GetDays()), add(e->delay.GetHours()), add(e->delay.GetMinutes());
            add(e->times), add(e->enabled), add(e->repeat);
        }
        add(f.ReminderDelay().GetDays()), add(f.ReminderDelay().GetHours());
        add(f.ReminderDelay().GetMinutes()), add(f.GetReminderEnabled());
        for (int32_t phase = 0; phase < 4; ++phase)
            add(w.GetPhaseColour(phase)), add(w.GetPhasePattern(phase));
        add(w.GetDisplayMode()), add(w.GetIconKind()), add(w.GetIconBackground());
        add(w.GetIconColour()), add(w.GetReturnMode());
        // A missing label is entered as -1 instead of being left out, so the list keeps its length
        // and a label that appears or vanishes shows as a difference.
        for (int32_t i = 0; i < MapLoop::kLabelCount; ++i)
            add(loop.GetLabel(i) != nullptr ? loop.GetLabel(i)->GetModel()->GetShown() : -1);
        return s;
    }
};

class WorkflowPagesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/quarvin-pages-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        ASSERT_TRUE(rdx::InitializeRDX());
        model = std::make_unique<WfAppModel>(options);
        process = std::make_unique<WfBusProcess>(nullptr, model.get());
        ModelServices services;
        services.icons = &icons;
        process->SetServices(services);
        RoleTable* roles = process->GetRoleTable();
        roles->AddRole(std::string("Manager"), roles->NextId(), std::string("Mgr"), std::string());
        roles->AddRole(std::string("Clerk"), roles->NextId(), std::string("Clk"), std::string());
        quickRequest = new WfTemplate(process.get());
        quickRequest->SetName(VString("Quick Request"));
        quickRequest->SetType(WfTemplate::kRequest);
        quickRequest->SetBaseTemplate(&model->GetRequestTemplate());
        process->GetTemplates().Add(quickRequest);
        quote = AddWorkflow("Quote", "Quote1", 100, 100);
        order = AddWorkflow("Order", "Order1", 300, 200);
        sheets = std::make_unique<WorkflowSheets>(nullptr, &services_);
        view.sheets = sheets.get();
        loop = std::make_unique<MapLoop>(&view, order);
        loop->SetView(&view);
    }

    void TearDown() override {
        // Hooks outlive the fixture object, so one left over from a failed test would otherwise
        // run in the next test's sheet.
        pf::test::ClearModalHooks();
        // GoogleTest calls TearDown even when an ASSERT in SetUp failed, so the loop may not exist
        // yet. If it does, the view must let go of it before it is destroyed.
        if (loop != nullptr) view.RemoveMapShape(loop.get(), true);
        loop.reset();
        view.DropLabels();
        // The process was built with a pointer to the model, so it has to go first.
        process.reset();
        model.reset();
        unsetenv("QUARVIN");
        // With an error code remove_all does not throw, so a directory that cannot be removed does
        // not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    // The process takes the new workflow in before its fields are set. The returned pointer is for
    // use only: TearDown releases the process and never deletes a workflow itself.
    WfWorkflow* AddWorkflow(const char* name, const char* shortName, int16_t x, int16_t y) {
        auto* workflow = new WfWorkflow(process.get());
        process->AddNewComponent(workflow);
        workflow->SetName(name);
        workflow->SetShortName(shortName);
        workflow->SetProtocolType(WfTemplate::kRequest);
        workflow->GetTemplate().SetBaseTemplate(&model->GetRequestTemplate());
        workflow->SetDisplayMode(WfWorkflow::kPhased);
        workflow->SetPosition(x, y);
        workflow->SetWidth(200);
        workflow->SetHeight(100);
        return workflow;
    }

    // Opens the loop's sheet on the page (1-based, 0 the last shown) and
    // runs `act` inside it; the act ends the sheet.
    void OpenSheet(int32_t page, std::function<void(pf::PropertySheet&)> act) {
        // The hook keeps its own copy of `act`. What the tests capture by reference stays valid,
        // because the hook runs during ShowProperties, before OpenSheet returns.
        pf::test::OnNextModal([act](pf::Dialog& dialog) {
            auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
            act(sheet);
        });
        loop->ShowProperties(page);
        // A hook still pending means that no sheet opened and `act` never ran, so the checks
        // inside it would have been skipped unnoticed.
        EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    }
    template <typename Page>
    static Page& PageOf(pf::PropertySheet& sheet) {
        Page* page = dynamic_cast<Page*>(sheet.GetActivePage());
        EXPECT_NE(page, nullptr);
        return *page;
    }
    static pf::Window& Control(pf::Window& page, int id) {
        pf::Window* control = pf::test::FindControl(page, id);
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    static void Press(pf::PropertySheet& sheet, int button) { sheet.PressButton(button); }
    static void Shot(pf::PropertySheet& sheet, const char* file) {
        EXPECT_TRUE(pf::test::SaveImage(sheet, file)) << file;
    }
    WorkflowSnapshot Snapshot() { return WorkflowSnapshot::Of(*order, *loop); }

    AppOptions options;
    std::unique_ptr<WfAppModel> model;
    std::unique_ptr<WfBusProcess> process;
    looptest::FakeIcons icons;
    // Declared before `sheets`, which holds its address: members are destroyed in reverse order,
    // so the double outlives the sheets.
    RecordingServices services_;
    std::unique_ptr<WorkflowSheets> sheets;
    PagesView view;
    // These three point to objects handed to the process and must not be used once TearDown has
    // reset it.
    WfWorkflow* order = nullptr;
    WfWorkflow* quote = nullptr;
    WfTemplate* quickRequest = nullptr;
    std::unique_ptr<MapLoop> loop;

private:
    std::string m_dir;
};

}  // namespace pagestest
