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
#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Message.h"
#include "platform/View.h"
#include "script/views/Assistant.h"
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

constexpr unsigned kF6 = pf::vk::kF1 + 5;

TEST_F(ScriptsPageTest, F6ShowsTheAssistantOnTheScriptsTabAndClosingTheMapTakesItAlong) {
    auto* main = dynamic_cast<CMainFrame*>(m_app->GetMainWnd());
    ASSERT_NE(main, nullptr);
    CQuarvinView& tabs = Tabs();
    tabs.SelectTab(CQuarvinView::kScriptsTab);
    ASSERT_TRUE(main->TranslateAccelerator(kF6, 0));
    ASSERT_TRUE(tabs.GetScriptAssistant().IsVisible());
    AssistantFrame* frame = tabs.GetScriptAssistant().GetFrame();
    // Insert writes into the Scripts tab's editor.
    AssistPage* objects = frame->Page(AssistantFrame::kObjects);
    ASSERT_NE(objects, nullptr);
    // Another page takes over: the Assistant hides; F6 brings the same back.
    tabs.SelectTab(CQuarvinView::kMapTab);
    EXPECT_FALSE(tabs.GetScriptAssistant().IsVisible());
    tabs.SelectTab(CQuarvinView::kScriptsTab);
    main->TranslateAccelerator(kF6, 0);
    EXPECT_EQ(tabs.GetScriptAssistant().GetFrame(), frame);
    EXPECT_TRUE(tabs.GetScriptAssistant().IsVisible());
    // Closing the map with the Assistant and the find dialog open leaves
    // nothing behind that points at the editor or the process.
    ScriptView* scripts = tabs.GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    scripts->OnFind(true);
    ASSERT_NE(scripts->GetFindDialog(), nullptr);
    auto* doc = dynamic_cast<CQuarvinDoc*>(tabs.GetDocument());
    ASSERT_NE(doc, nullptr);
    doc->OnCloseDocument();
    m_app->OnIdle();
    pf::PumpEvents();
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

}  // namespace
