// The Scripts page in the running program: the tabbed view hands it the
// document's process, and its tree shows the new map's scripts.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "MODEL/WfBusProcess.h"
#include "app/MainFrame.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "platform/FileSystem.h"
#include "platform/View.h"
#include "script/views/ScriptView.h"

namespace {

class ScriptsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-scripts-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
        m_app = std::make_unique<CQuarvinApp>();
        ASSERT_TRUE(m_app->InitInstance());
    }
    void TearDown() override {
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
    CQuarvinView& Tabs() {
        auto* main = dynamic_cast<CMainFrame*>(m_app->GetMainWnd());
        pf::View* page = main->MDIGetActive()->GetActiveView();
        auto* tabs = dynamic_cast<CQuarvinView*>(page->GetParent());
        return tabs != nullptr ? *tabs : *dynamic_cast<CQuarvinView*>(page);
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
};

TEST_F(ScriptsPageTest, TheNewMapsScriptsAreInTheTree) {
    ScriptView* scripts = Tabs().GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    auto* doc = dynamic_cast<CQuarvinDoc*>(Tabs().GetDocument());
    ASSERT_NE(doc, nullptr);
    ScriptTreeItem* load = scripts->FindNode(ScriptTreeItem::kLoad, nullptr, -1);
    ASSERT_NE(load, nullptr);
    // The page shows the document's own process.
    EXPECT_EQ(scripts->NodeText(load), doc->GetProcess()->GetLoadProcedure().GetText());
    EXPECT_NE(scripts->FindNode(ScriptTreeItem::kProcess, nullptr, -1), nullptr);
}

}  // namespace
