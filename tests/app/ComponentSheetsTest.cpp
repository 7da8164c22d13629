// The shell's wiring of the component pages: the map page's shapes reach
// the rendezvous's sheet through the view's sheets, and the tool box's
// "Other..." runs "Select Process Component" with the application's
// components.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "MODEL/WfBusProcess.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "mapview/MapView.h"
#include "pages/RendezvousPage.h"
#include "pages/SelectComponentDlg.h"
#include "platform/FileSystem.h"
#include "platform/ListBox.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "shapes/MapRendezvous.h"

namespace {

// Each test runs a whole application on a temporary directory of its own and borrows the map page
// of the first open document. The test body runs only if every assertion in SetUp held.
class ComponentSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/quarvin-compsheets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
        m_app = std::make_unique<CQuarvinApp>();
        m_app->SetCommandLine("");
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_FALSE(m_app->GetDocuments().empty());
        auto* doc = static_cast<CQuarvinDoc*>(m_app->GetDocuments().front());
        // Only the tabbed view knows the map page; other views of the document fail the cast and
        // are skipped. If none matches, map stays null and the assertion below ends the test.
        for (pf::View* v : doc->GetViews())
            if (auto* tabs = dynamic_cast<CQuarvinView*>(v)) map = tabs->GetMapPage();
        ASSERT_NE(map, nullptr);
        process = doc->GetProcess();
    }
    void TearDown() override {
        // Hooks hold references to locals of the test body, so one left over from a failed test
        // must not run later.
        pf::test::ClearModalHooks();
        // TearDown also runs after a failed SetUp, when there may be no application yet.
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        pf::SetMainWindow(nullptr);
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
    MapView* map = nullptr;
    WfBusProcess* process = nullptr;
};

TEST_F(ComponentSheetsTest, ARendezvousOnTheMapOpensItsSheet) {
    map->OnCmdMsg(MapView::kRendezvousTool, nullptr);
    ASSERT_TRUE(pf::test::ClickAt(*map, pf::Point{300, 200}));
    auto* shape = dynamic_cast<MapRendezvous*>(map->GetLastPressedShape());
    ASSERT_NE(shape, nullptr);
    std::string caption;
    bool general = false;
    // The hook is set first because ShowProperties is modal: the hook has to read the sheet and
    // cancel it before the call can return.
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
        caption = sheet.GetWindowText();
        general = dynamic_cast<RndzvsStylesPP*>(sheet.GetActivePage()) != nullptr;
        sheet.PressButton(pf::psbtn::kCancel);
    });
    shape->ShowProperties(0);
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_EQ(caption, "Rendezvous Properties");
    EXPECT_TRUE(general);
}

TEST_F(ComponentSheetsTest, OtherListsTheApplicationsComponents) {
    // No list can have -1 entries, so a missing list differs from an empty one.
    int entries = -1;
    pf::test::OnNextModal([&](pf::Dialog& dialog) {
        EXPECT_NE(dynamic_cast<SelectComponentDlg*>(&dialog), nullptr);
        if (auto* list = dynamic_cast<pf::ListBox*>(
                pf::test::FindControl(dialog, SelectComponentDlg::kList)))
            entries = list->GetCount();
        dialog.EndDialog(pf::dlgid::kCancel);
    });
    // Cancelling the dialog must leave the tool that was chosen before.
    const int before = map->GetToolCommand();
    EXPECT_TRUE(map->OnCmdMsg(MapView::kOtherComponentTool, nullptr));
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_EQ(entries, m_app->GetComponentCount());
    EXPECT_EQ(map->GetToolCommand(), before);
}

}  // namespace
