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
#include "platform/PopupMenu.h"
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

// The right button released on the Scripts page shows its popup menu: the
// Assistant's pages offered while it does not show, and a chosen page
// opens it there.
TEST_F(ScriptsPageTest, ThePagesPopupMenuOpensTheAssistantOnTheChosenPage) {
    CQuarvinView& tabs = Tabs();
    tabs.SelectTab(CQuarvinView::kScriptsTab);
    ScriptView* scripts = tabs.GetScriptsPage();
    ASSERT_NE(scripts, nullptr);
    pf::test::ClearPopups();
    pf::test::AnswerPopup(32996);  // Properties...
    scripts->SendMessage(pf::wm::kRButtonUp, 0, pf::MakePointLParam(5, 5));
    ASSERT_EQ(pf::test::ShownPopups().size(), 1u);
    const pf::MenuItem& shown = pf::test::ShownPopups()[0];
    auto grayed = [&](int id) {
        for (const pf::MenuItem& item : shown.items)
            if (item.id == id) return (item.flags & pf::kMenuGrayed) != 0;
        ADD_FAILURE() << "no item " << id;
        return true;
    };
    EXPECT_FALSE(grayed(32996)) << "the Assistant's pages while it does not show";
    EXPECT_FALSE(grayed(32840)) << "New is always there";
    EXPECT_FALSE(grayed(32994)) << "Cancel";
    ASSERT_TRUE(tabs.GetScriptAssistant().IsVisible());
    EXPECT_EQ(tabs.GetScriptAssistant().GetFrame()->GetActiveIndex(), AssistantFrame::kProperties);
    // While it shows, its pages are not offered.
    pf::test::AnswerPopup(32994);
    scripts->SendMessage(pf::wm::kRButtonUp, 0, pf::MakePointLParam(5, 5));
    ASSERT_EQ(pf::test::ShownPopups().size(), 2u);
    for (const pf::MenuItem& item : pf::test::ShownPopups()[1].items)
        if (item.id == 32997) {
            EXPECT_NE(item.flags & pf::kMenuGrayed, 0u);
        }
}

}  // namespace
