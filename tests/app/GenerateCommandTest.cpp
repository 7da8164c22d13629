// Generate in the running program, with the program's own walk and script
// engine: the tabbed view's command writes an object file whose process
// carries the generated procedures, and the file opens again with them.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "MODEL/DosMapFileDI.h"
#include "MODEL/LinkError.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/MainFrame.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "foundation/KelFile.h"
#include "platform/Application.h"
#include "platform/FileSystem.h"
#include "platform/Prompt.h"
#include "platform/View.h"
#include "tests/check/GenerateFixture.h"

namespace {

class GenerateCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/quarvin-generate-XXXXXX";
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
    CMainFrame& Main() { return *dynamic_cast<CMainFrame*>(m_app->GetMainWnd()); }
    WfBusProcess& Process() {
        pf::View* page = Main().MDIGetActive()->GetActiveView();
        return *dynamic_cast<CQuarvinDoc*>(page->GetDocument())->GetProcess();
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
};

TEST_F(GenerateCommandTest, TheObjectFileCarriesTheGeneratedProceduresAndOpensAgain) {
    WfBusProcess& process = Process();
    process.SetName("Orders");
    process.GetLoadProcedure().Clear();
    process.GetUnloadProcedure().Clear();
    auto* primary =
        dynamic_cast<WfWorkflow*>(process.FindComponent(process.GetPrimaryWorkflowId()));
    ASSERT_NE(primary, nullptr);
    EveryKind map;
    map.Build(process, primary);

    const std::string target = m_dir + "/orders.zto";
    {
        pf::PromptScript script;
        script.AnswerFile(target);
        EXPECT_TRUE(Main().ExecuteCommand(CQuarvinView::kGenerate));
        EXPECT_EQ(script.FileDialogs().size(), 1u);
        for (const auto& box : script.Boxes()) ADD_FAILURE() << box.request.text;
    }
    const VOwnedCollect<LinkError>* errors = process.GetErrors();
    for (int32_t i = 0; errors != nullptr && i < errors->GetCount(); ++i)
        ADD_FAILURE() << errors->At(i)->GetCode() << " " << errors->At(i)->GetText().Str();
    ASSERT_TRUE(pf::PathExists(target));

    std::ifstream in(QUARVIN_CHECK_DATA "/full_map.bas", std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(GeneratedSource(process), expected.str());

    // Every generated procedure is in the file as it was written.
    std::ifstream file(target, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string text = expected.str();
    int procedures = 0;
    for (size_t at = 0; at < text.size();) {
        // A procedure ends at the first "end sub" line (either case).
        size_t end = std::min(text.find("\r\nend sub\r\n", at), text.find("End Sub\r\n", at));
        ASSERT_NE(end, std::string::npos);
        end = text.find("\r\n", end + 2) + 2;
        if (text.compare(end, 2, "\r\n") == 0) end += 2;
        const std::string procedure = text.substr(at, end - at);
        EXPECT_NE(bytes.str().find(procedure), std::string::npos) << procedure;
        ++procedures;
        at = end;
    }
    EXPECT_GE(procedures, 20);

    // The object file opens again as a map. The generated lists of the
    // workflows and rendezvous are written for the readers of object files
    // and not read back (the next Generate makes them anew); the splitter's
    // procedure is its one script and comes back with it.
    WfBusProcess back;
    ASSERT_EQ(m_app->GetModel()->GetMapFile().Read(nullptr, &back, target.c_str(), KelFile::kRead),
              DosMapFileDI::kRead);
    auto* splitter = dynamic_cast<WfSplitter*>(back.FindComponent(map.splitter->GetId()));
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(splitter->GetScript().Str(), map.splitter->GetScript().Str());
}

}  // namespace
