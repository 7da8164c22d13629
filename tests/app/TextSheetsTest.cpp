// The shell's wiring of the text, group and conditional pages: the map
// page's shapes reach "Annotated Text", "Group Properties" and the
// conditional's sheet with its Description page through the view's sheets.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "mapview/MapView.h"
#include "pages/CndDescriptDlg.h"
#include "pages/GroupPages.h"
#include "pages/TextPages.h"
#include "platform/FileSystem.h"
#include "platform/PropertySheet.h"
#include "platform/TestDriver.h"
#include "shapes/MapShape.h"

namespace {

// Each test boots the whole application on a fresh temporary directory, puts one new model
// component on the map and opens that shape's property sheet. SetUp has to succeed first, because
// it fills the tabs, map and process pointers that the helpers use without a check. Placed turns a
// model into a selected shape; Expect then opens its sheet, reads it from inside a modal hook and
// cancels it. TearDown takes back the process-wide settings so they do not reach the next test.
class TextSheetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the six X's in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/quarvin-textsheets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        setenv("QUARVIN", (m_dir + "/").c_str(), 1);
        pf::SetProgramFolder(QUARVIN_TEST_PROGRAM);
        m_app = std::make_unique<CQuarvinApp>();
        m_app->SetCommandLine("");
        ASSERT_TRUE(m_app->InitInstance());
        ASSERT_FALSE(m_app->GetDocuments().empty());
        auto* doc = static_cast<CQuarvinDoc*>(m_app->GetDocuments().front());
        for (pf::View* v : doc->GetViews())
            if (auto* t = dynamic_cast<CQuarvinView*>(v)) tabs = t;
        ASSERT_NE(tabs, nullptr);
        map = tabs->GetMapPage();
        ASSERT_NE(map, nullptr);
        process = doc->GetProcess();
    }
    void TearDown() override {
        // Hooks go first: one left by a failed Expect holds references to locals that no longer
        // exist.
        pf::test::ClearModalHooks();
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
    // The model's shape on the map, selected alone.
    MapShape* Placed(WfComponent* model, int16_t x, int16_t y) {
        process->AddNewComponent(model);
        model->SetPosition(x, y);
        model->SetWidth(100);
        model->SetHeight(40);
        EXPECT_TRUE(map->CreateShapesFor({model}));
        MapShape* shape = tabs->FindShape(model);
        EXPECT_NE(shape, nullptr);
        std::vector<MapShape*> changed;
        // A null shape is passed over here so that the caller's own ASSERT_NE can end the test.
        if (shape != nullptr) map->SelectShape(shape, false, changed);
        return shape;
    }
    // Opens the shape's sheet and tells its caption, its page count and
    // whether page `index` is of that kind.
    template <typename Page>
    void Expect(MapShape* shape, const char* caption, int pages, int index) {
        std::string shown;
        int count = 0;
        bool kind = false;
        // The hook only copies what it sees into locals, and the comparisons wait until the sheet
        // is closed. A mismatch therefore cannot leave a modal sheet open.
        pf::test::OnNextModal([&](pf::Dialog& dialog) {
            auto& sheet = dynamic_cast<pf::PropertySheet&>(dialog);
            shown = sheet.GetWindowText();
            count = sheet.GetPageCount();
            kind = dynamic_cast<Page*>(sheet.GetPage(index)) != nullptr;
            sheet.PressButton(pf::psbtn::kCancel);
        });
        shape->ShowProperties(0);
        // A hook still pending means no modal dialog opened, in which case the values below are
        // just their defaults.
        EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
        EXPECT_EQ(shown, caption);
        EXPECT_EQ(count, pages);
        EXPECT_TRUE(kind) << caption;
    }

    std::string m_dir;
    std::unique_ptr<CQuarvinApp> m_app;
    CQuarvinView* tabs = nullptr;
    MapView* map = nullptr;
    WfBusProcess* process = nullptr;
};

TEST_F(TextSheetsTest, AnAnnotatedTextOpensItsSheet) {
    MapShape* shape = Placed(new WfFreeText("Note", WfComponent::kFreeText), 200, 150);
    ASSERT_NE(shape, nullptr);
    // Page indexes start at zero, so index 1 of 2 pages is the last page.
    Expect<ATStylesDlg>(shape, "Annotated Text", 2, 1);
}

TEST_F(TextSheetsTest, AConditionalsSheetEndsWithItsDescription) {
    MapShape* shape = Placed(new WfConditional("Approved?"), 250, 180);
    ASSERT_NE(shape, nullptr);
    Expect<CndDescriptDlg>(shape, "Conditional Link Definition", 2, 1);
}

TEST_F(TextSheetsTest, AGroupOpensItsSheet) {
    auto* model = new WfGroup("Purchasing");
    model->SetName("Purchasing");
    MapShape* shape = Placed(model, 300, 200);
    ASSERT_NE(shape, nullptr);
    Expect<GroupStylesPP>(shape, "Group Properties", 2, 1);
}

}  // namespace
