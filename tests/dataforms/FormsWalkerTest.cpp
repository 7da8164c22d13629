// The Test command of the Fields page, with the program's walker library
// (its dialog ends at once: nobody answers it in the library's own copy of
// the window layer).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "MODEL/AppOptions.h"
#include "MODEL/DllModule.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/FormsView.h"
#include "fsm/WfFSM.h"
#include "platform/TestDriver.h"

namespace {

struct WalkerFixture : ::testing::Test {
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-forms-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("QUARVIN", (dir + "/").c_str(), 1);
        model = std::make_unique<WfAppModel>(options);
        process = std::make_unique<WfBusProcess>(nullptr, model.get());
        workflow = new WfWorkflow(process.get());
        process->AddNewComponent(workflow);
        workflow->SetName("Orders");
        workflow->SetShortName("Orders");
        frame.CreateTopLevel("Fields", pf::Rect{0, 0, 760, 420}, pf::ws::kVisible);
        view = std::make_unique<FormsView>();
        view->Create(&frame, 1, pf::Rect{0, 0, 760, 420}, pf::ws::kChild | pf::ws::kVisible);
        view->SetBusinessProcess(process.get());
        view->OnInitialUpdate();
        view->OnActivateView(true, view.get(), nullptr);
    }
    void TearDown() override {
        if (view != nullptr) view->DestroyWindow();
        view.reset();
        frame.DestroyWindow();
        process.reset();
        model.reset();
        unsetenv("QUARVIN");
        std::filesystem::remove_all(dir);
    }

    std::string dir;
    AppOptions options;
    std::unique_ptr<WfAppModel> model;
    std::unique_ptr<WfBusProcess> process;
    WfWorkflow* workflow = nullptr;  // the process's
    pf::Window frame;
    std::unique_ptr<FormsView> view;
};

}  // namespace

TEST_F(WalkerFixture, TestWalksTheWorkflowsMachineAtAWorkflowsPlaces) {
    ASSERT_NE(model->GetWalker(), nullptr);
    ASSERT_TRUE(model->GetWalker()->IsLoaded()) << model->GetWalker()->GetPath();
    ASSERT_TRUE(view->WalkerAvailable());
    pf::Button& test = view->Button(FormsView::kTestButton);
    EXPECT_TRUE(test.IsWindowVisible());
    view->OnCmdMsg(FormsView::kCmdViewAll, nullptr);
    // At the root there is no workflow to walk.
    const pf::TreeItem root = view->FindNode(FormsTreeNode::kRoot, nullptr, 0, 0, 0);
    pf::test::ClickItem(view->Tree(), root);
    EXPECT_FALSE(test.IsWindowEnabled());
    pf::CmdUI atRoot(FormsView::kCmdTest);
    view->OnCmdMsg(FormsView::kCmdTest, &atRoot);
    EXPECT_FALSE(atRoot.IsEnabled());
    // At the workflow's Performer.
    const pf::TreeItem performer = view->FindNode(FormsTreeNode::kParticipant, workflow, 2, 0, 0);
    ASSERT_NE(performer, 0u);
    pf::test::ClickItem(view->Tree(), performer);
    ASSERT_TRUE(test.IsWindowEnabled());
    ASSERT_TRUE(pf::test::SaveImage(frame, "forms_view_test_button.png"));
    // A walk in which no act is taken leaves the workflow's machine where
    // it stood.
    workflow->GetMachine()->Reset();
    const uint8_t before = workflow->GetMachine()->GetCurrentState();
    pf::test::Click(test);
    EXPECT_EQ(workflow->GetMachine()->GetCurrentState(), before);
    EXPECT_TRUE(pf::test::Unexpected().empty());
}
