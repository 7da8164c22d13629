// The shell's wiring of the "Participant Selection" sheet: the workflow
// pages' services offer it on a participant, and the tabbed view runs it for
// the data page's Participants on an Identity item.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "MODEL/BoundData.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfBusProcess.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "app/WorkflowServices.h"
#include "pages/ParticipantPages.h"
#include "platform/FileSystem.h"
#include "platform/ListBox.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"

namespace {

// Starts the whole program on a temporary folder of its own and finds the tabbed view and the
// process that the tests work on.
class ParticipantSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the real name over the X's in place, so the pattern is a writable array
        // and is copied to m_dir only after the call.
        char pattern[] = "/tmp/quarvin-partsheet-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        // The variable and the program folder are set before the application is built and
        // initialised, so the start already runs with them.
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
        m_app = std::make_unique<CQuarvinApp>();
        m_app->SetCommandLine("");
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_FALSE(m_app->GetDocuments().empty());
        auto* doc = static_cast<CQuarvinDoc*>(m_app->GetDocuments().front());
        // A document can have several views; the cast picks out the tabbed one and gives null for
        // the others.
        for (pf::View* v : doc->GetViews())
            if (auto* t = dynamic_cast<CQuarvinView*>(v)) tabs = t;
        ASSERT_NE(tabs, nullptr);
        process = doc->GetProcess();
        RoleTable* table = process->GetRoleTable();
        // The hook looks this role up by its exact name, so it is in the table before either test
        // opens a sheet.
        table->AddRole(std::string("Clerk"), table->NextId(), std::string("Clk"), std::string());
    }
    // This also runs when an ASSERT in SetUp stopped half-way, hence the test of m_app. Hooks go
    // first, since one left over refers to a caption string whose test has ended.
    void TearDown() override {
        pf::test::ClearModalHooks();
        if (m_app) {
            m_app->ExitInstance();
            m_app.reset();
        }
        pf::SetMainWindow(nullptr);
        unsetenv("QUARVIN");
        pf::SetProgramFolder("");
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be removed does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // The next Participant Selection sheet grants "Clerk" and answers OK;
    // `caption` gets the first title row.
    static void GrantClerkOnNextSheet(std::string& caption) {
        // The caption is held by reference and filled in when the sheet opens, so the caller's
        // string has to live until then. An ASSERT in here leaves only the hook, not the test.
        pf::test::OnNextModal([&caption](pf::Dialog& dialog) {
            auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
            auto* page = dynamic_cast<ParticipantSelDlg*>(sheet.GetActivePage());
            ASSERT_NE(page, nullptr);
            caption = page->GetDlgItemText(ParticipantSelDlg::kTitle1) + " " +
                      page->GetDlgItemText(ParticipantSelDlg::kText1);
            auto* roles =
                dynamic_cast<pf::ListBox*>(pf::test::FindControl(*page, ParticipantSelDlg::kRoles));
            ASSERT_NE(roles, nullptr);
            // The role is chosen before Grant is clicked, and the grant comes before OK, which
            // ends the sheet.
            pf::test::ChooseEntry(*roles, roles->FindStringExact(-1, "Clerk"));
            pf::test::Click(*pf::test::FindControl(*page, ParticipantSelDlg::kGrant));
            sheet.PressButton(pf::psbtn::kOk);
        });
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
    // Both are borrowed from the open document; the fixture never deletes them, and they are not
    // to be used after TearDown lets the application go.
    CQuarvinView* tabs = nullptr;
    WfBusProcess* process = nullptr;
};

TEST_F(ParticipantSheetTest, TheWorkflowServicesRunTheSheetOnAParticipant) {
    ShellWorkflowServices services(nullptr);
    EXPECT_TRUE(services.Offers(WorkflowPageServices::kParticipantSheet));
    Participant participant;
    participant.BindRoleTable(process->GetRoleTable());
    participant.EnsureAnyone();
    std::string caption;
    GrantClerkOnNextSheet(caption);
    EXPECT_TRUE(
        services.RunParticipantSheet(nullptr, process, &participant, 0, "Order", "Customer"));
    // No hook left means that the sheet really opened and used it up.
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_EQ(caption, "Workflow: Order");
    // The list is expected to be Clerk alone, so nothing from EnsureAnyone may remain beside the
    // granted role.
    EXPECT_EQ(participant.GetAllowedRoles().JoinNames(), "Clerk");
}

TEST_F(ParticipantSheetTest, TheTabbedViewRunsTheSheetOnAnIdentityItem) {
    auto* item = new BoundData();
    item->SetName("Approver");
    item->SetType(BoundData::kIdentity);
    // The item gets the process's role table before EnsureAnyoneRole is called on its roles.
    item->GetRoles().Attach(process->GetRoleTable());
    item->EnsureAnyoneRole();
    process->GetDataItems()->Add(item);
    std::string caption;
    GrantClerkOnNextSheet(caption);
    EXPECT_TRUE(tabs->RunParticipantSheet(process, item, ""));
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_EQ(caption, "Identity: Approver");
    EXPECT_EQ(item->GetRoles().JoinNames(), "Clerk");
    // Besides the role list, the item's initial role has to follow the grant, compared here with
    // the table's own entry for Clerk.
    EXPECT_EQ(item->GetInitRole(), process->GetRoleTable()->FindByName("Clerk"));
}

}  // namespace
