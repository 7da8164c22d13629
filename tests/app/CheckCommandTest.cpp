// Check Consistency in the running program, with the program's own walk:
// a clean map is reported consistent, a faulty one opens the error list,
// and Go to Object brings the map page forward with the object's shape.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MODEL/LinkError.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/MainFrame.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "check/ErrorListDlg.h"
#include "mapview/MapView.h"
#include "platform/Application.h"
#include "platform/Dialog.h"
#include "platform/FileSystem.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/View.h"
#include "shapes/MapShape.h"

namespace {

// A view without a display that listens to its document and keeps the object of each show-object
// hint. Other hints are ignored.
class ObjectHints : public pf::View {
public:
    void OnUpdate(pf::View*, pf::LParam hint, void* object) override {
        if (hint == CQuarvinView::kHintShowObject) objects.push_back(object);
    }
    std::vector<void*> objects;
};

class CheckCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this array, so it has to be a writable copy and not a
        // pointer to a literal.
        char pattern[] = "/tmp/quarvin-check-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // The settings folder and program folder must be set before the application starts below,
        // so that it runs on them from the beginning.
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
        m_app = std::make_unique<CQuarvinApp>();
        ASSERT_TRUE(m_app->InitInstance());
    }
    void TearDown() override {
        // The hint view belongs to the fixture, so it is detached while its document still exists,
        // before the program shuts down.
        if (m_hints.GetDocument() != nullptr) m_hints.GetDocument()->RemoveView(&m_hints);
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        pf::SetMainWindow(nullptr);
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        // With an error code passed in, a failed clean-up is ignored instead of throwing out of
        // TearDown.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    CMainFrame& Main() { return *dynamic_cast<CMainFrame*>(m_app->GetMainWnd()); }
    CQuarvinView& Tabs() {
        pf::View* page = Main().MDIGetActive()->GetActiveView();
        // The active view can be a page inside the tabbed view or the tabbed view itself, so the
        // parent is tried first.
        auto* tabs = dynamic_cast<CQuarvinView*>(page->GetParent());
        return tabs != nullptr ? *tabs : *dynamic_cast<CQuarvinView*>(page);
    }
    WfBusProcess& Process() {
        return *dynamic_cast<CQuarvinDoc*>(Tabs().GetDocument())->GetProcess();
    }
    // The new map as the check wants it: named, without procedures.
    WfWorkflow& Prepare() {
        WfBusProcess& process = Process();
        process.SetName("Orders");
        process.GetLoadProcedure().Clear();
        process.GetUnloadProcedure().Clear();
        auto* primary =
            dynamic_cast<WfWorkflow*>(process.FindComponent(process.GetPrimaryWorkflowId()));
        EXPECT_NE(primary, nullptr);
        return *primary;
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
    ObjectHints m_hints;
};

TEST_F(CheckCommandTest, ACleanNewMapIsConsistent) {
    Prepare();
    pf::PromptScript script;
    // The answer is queued before the command runs, because the message box appears inside
    // ExecuteCommand.
    script.Answer(pf::IDOK);
    EXPECT_TRUE(Main().ExecuteCommand(CQuarvinView::kCheckConsistency));
    const VOwnedCollect<LinkError>* errors = Process().GetErrors();
    // Any unexpected finding is printed with its code and text, so a failure says what was wrong
    // with the map. The list may be null.
    for (int32_t i = 0; errors != nullptr && i < errors->GetCount(); ++i)
        ADD_FAILURE() << errors->At(i)->GetCode() << " " << errors->At(i)->GetText().Str();
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "The business process map is consistent.");
}

TEST_F(CheckCommandTest, AFaultyMapOpensTheErrorListAndGoToObjectShowsTheObject) {
    Prepare();
    WfBusProcess& process = Process();
    // The new workflow has a name and its default parts but no links, which is what should make
    // the check call it isolated.
    auto* lonely = new WfWorkflow("Lonely", &process);
    lonely->SetShortName("Lon");
    process.AddNewComponent(lonely);
    MapView* map = Tabs().GetMapPage();
    ASSERT_NE(map, nullptr);
    map->CreateShapesFor({lonely});  // as the workflow tool places one
    Tabs().GetDocument()->AddView(&m_hints);
    // Starting on another tab gives the later check its meaning: the map tab can only be current
    // if Go to Object switched to it.
    Tabs().SelectTab(CQuarvinView::kDataTab);
    bool listed = false;
    // The handler is registered before the command, since the dialog runs within it. If no dialog
    // opens, the flag stays false and the test fails.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        listed = d.GetTemplateId() == ErrorListDlg::kConsistencyTemplate;
        EXPECT_NE(d.GetDlgItemText(ErrorListDlg::kDescription).find("'Lonely' is isolated"),
                  std::string::npos);
        pf::test::Click(*d.GetDlgItem(ErrorListDlg::kGoTo));
    });
    pf::PromptScript script;
    EXPECT_TRUE(Main().ExecuteCommand(CQuarvinView::kCheckConsistency));
    EXPECT_TRUE(listed);
    // No answer was queued and no box may appear: a faulty map shows the error list instead of the
    // message.
    EXPECT_TRUE(script.Boxes().empty());
    // Comparing whole lists proves that exactly one hint was sent and that it carried this
    // workflow.
    EXPECT_EQ(m_hints.objects, std::vector<void*>{lonely});
    EXPECT_EQ(Tabs().GetCurrentTab(), CQuarvinView::kMapTab);
    // The map page selected the workflow's shape, and it alone.
    std::vector<MapShape*> selection;
    map->GetSelection(selection);
    EXPECT_EQ(selection, std::vector<MapShape*>{map->FindShapeForObject(lonely, false)});
}

}  // namespace
