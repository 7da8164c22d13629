#pragma once
// The running program for the shell's tests: the application started with
// a settings folder of its own (QUARVIN) and the program folder of the
// build, stopped and cleaned up after each test.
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
#include "platform/View.h"

namespace apptest {

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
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

    // Starts the program (again) with the command line.
    CQuarvinApp& Start(const std::string& commandLine = "") {
        if (m_app) m_app->ExitInstance();
        m_app = std::make_unique<CQuarvinApp>();
        m_app->SetCommandLine(commandLine);
        EXPECT_TRUE(m_app->InitInstance());
        return *m_app;
    }
    CMainFrame& Main() { return *dynamic_cast<CMainFrame*>(m_app->GetMainWnd()); }
    // The tabbed view of the active map.
    CQuarvinView& Tabs() {
        pf::View* page = Main().MDIGetActive()->GetActiveView();
        auto* tabs = dynamic_cast<CQuarvinView*>(page->GetParent());
        return tabs != nullptr ? *tabs : *dynamic_cast<CQuarvinView*>(page);
    }
    WfBusProcess& Process() {
        return *dynamic_cast<CQuarvinDoc*>(Tabs().GetDocument())->GetProcess();
    }
    CQuarvinDoc* FirstDoc() const {
        return m_app->GetDocuments().empty()
                   ? nullptr
                   : static_cast<CQuarvinDoc*>(m_app->GetDocuments().front());
    }
    static CQuarvinView* TabsOf(CQuarvinDoc* doc) {
        for (pf::View* v : doc->GetViews())
            if (auto* tabs = dynamic_cast<CQuarvinView*>(v)) return tabs;
        return nullptr;
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
};

}  // namespace apptest
