// The pages' printing in the running program: the report's Application
// Data section is written by the Data page.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "AppFixture.h"
#include "MODEL/BoundData.h"
#include "MODEL/WfBusProcess.h"
#include "app/MainFrame.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinDoc.h"
#include "app/QuarvinView.h"
#include "app/common/ReportPrintDialog.h"
#include "mapview/MapPrinter.h"
#include "platform/CmdTarget.h"
#include "platform/Dialog.h"
#include "platform/FileSystem.h"
#include "platform/Printer.h"
#include "platform/TestDriver.h"
#include "platform/View.h"
#include "tests/support/PdfText.h"

namespace {

// The test searches forward from a heading, so it depends on the order in which the text comes
// out; the reading mode is fixed here for that reason.
std::string PdfText(const std::string& pdf) {
    return testpdf::PdfText(pdf, testpdf::Reading::kRaw);
}

class PagesPrintTest : public apptest::AppFixture {
protected:
    // The base set-up runs first and Start() second, so the test body finds the program already
    // running.
    void SetUp() override {
        AppFixture::SetUp();
        Start();
    }
};

TEST_F(PagesPrintTest, TheReportsApplicationDataIsTheDataPagesSection) {
    WfBusProcess& process = Process();
    process.SetName("Orders");
    auto* item = new BoundData;
    item->SetName("Customer");
    item->SetType(BoundData::kCharacter);
    item->SetInitialValue("Cust A");
    // The new id is one above the last one used, and the counter then moves to the same value:
    // with a last id of 7 the item gets 8 and the counter becomes 8. Moving the counter first
    // would give the item 9.
    item->SetId(static_cast<int16_t>(process.GetLastDataItemId() + 1));
    process.SetLastDataItemId(static_cast<uint16_t>(process.GetLastDataItemId() + 1));
    item->GetRoles().Attach(process.GetRoleTable());
    process.GetDataItems()->Add(item);
    const std::string pdf = m_dir + "/report-data.pdf";
    auto settings = std::make_unique<pf::PrinterSettings>();
    settings->outputFile = pdf;
    settings->resolution = 150;
    MapPrinter* printer = m_app->GetPrinter();
    // The move leaves `settings` null, so its fields are filled in before this line.
    printer->SetPrinterSettings(std::move(settings));
    printer->ReadPrinterCaps(0);
    // The maps lay their pages out on the printer, as after Print Setup.
    Tabs().GetDocument()->UpdateAllViews(nullptr, CQuarvinApp::kHintPrinterChanged);
    // The hook is set before the command because the dialog is modal and ExecuteCommand returns
    // only once it has been answered.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kApplicationData));
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    EXPECT_TRUE(Main().ExecuteCommand(CQuarvinView::kPrintReport));
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = PdfText(pdf);
    // The name and the value are looked for from this heading on, so the same words earlier in the
    // report do not count.
    const size_t global = text.find("Global Data:");
    ASSERT_NE(global, std::string::npos) << text;
    EXPECT_NE(text.find("Customer", global), std::string::npos) << text;
    EXPECT_NE(text.find("Cust A", global), std::string::npos) << text;
}

}  // namespace
