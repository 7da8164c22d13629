// Process > Print Report in the running program: always enabled; the
// report of the document's process goes through the print dialog to the
// application's printer, with the scripts section written by the Scripts
// page, and the printer's settings of before are back afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>

#include "AppFixture.h"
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

std::string PdfText(const std::string& pdf) {
    return testpdf::PdfText(pdf, testpdf::Reading::kRaw);
}

class ReportCommandTest : public apptest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Start();
    }
};

TEST_F(ReportCommandTest, PrintReportPrintsTheProcessWithItsScripts) {
    pf::CmdUI ui(CQuarvinView::kPrintReport);
    EXPECT_TRUE(Tabs().OnCmdMsg(CQuarvinView::kPrintReport, &ui));
    EXPECT_TRUE(ui.IsEnabled());

    WfBusProcess& process = Process();
    process.SetName("Orders");
    process.GetDeclarations().Assign("Dim Total As Integer");
    const std::string pdf = m_dir + "/report.pdf";
    auto settings = std::make_unique<pf::PrinterSettings>();
    settings->device = pf::kPdfPrinterName;
    settings->outputFile = pdf;
    settings->resolution = 150;
    settings->landscape = true;
    MapPrinter* printer = m_app->GetPrinter();
    printer->SetPrinterSettings(std::move(settings));
    printer->ReadPrinterCaps(0);
    bool shown = false;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        shown = d.GetWindowText() == "Print Report";
        // On its text: the box is wider than its label.
        EXPECT_TRUE(pf::test::ClickAt(*d.GetDlgItem(ReportPrintDialog::kScriptsBox), {6, 6}));
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kScriptsBox), 1);
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kComponents));
        // The protocol and form field sections are written by their pages.
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kProtocol));
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kFormFields));
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kProtocol), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kFormFields), 1);
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    EXPECT_TRUE(Main().ExecuteCommand(CQuarvinView::kPrintReport));
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Main().IsWindowEnabled()) << "enabled again after printing";
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = PdfText(pdf);
    EXPECT_NE(text.find("Business Process\nName: Orders"), std::string::npos) << text;
    EXPECT_NE(text.find("Dim Total As Integer"), std::string::npos) << text;
    // The workflow's section: its heading, then its name (a page's header
    // may stand between the two).
    const size_t heading = text.find("Workflow\n");
    ASSERT_NE(heading, std::string::npos) << text;
    EXPECT_NE(text.find("Name: Primary", heading), std::string::npos) << text;
    EXPECT_NE(text.find("Protocol:"), std::string::npos) << text;
    EXPECT_NE(text.find("Act Name"), std::string::npos) << text;
    EXPECT_NE(text.find("Field Specifications:"), std::string::npos) << text;
    // The protocol's tables as laid out on the page: each row on its line
    // with its flag in the second column, the headings on one line, the
    // state rows one after the other, nothing in another column's place.
    std::filesystem::copy_file(pdf, "report-protocol.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string layout = testpdf::PdfText(pdf, testpdf::Reading::kLayout);
    for (const char* row :
         {"Act Name +Enabled +Substitution Name", "State Name +Automatic +Substitution Name",
          "\n *Report Completion +Yes *\n",
          // A name too long for its column wraps inside it.
          "\n *Agree to( Counteroffer)? +Yes *\n( *Counteroffer *\n)?",
          "\n *Preparation +No *\n *Negotiation +No *\n *Performance +No *\n"})
        EXPECT_TRUE(std::regex_search(layout, std::regex(row))) << row << "\n" << layout;
    ASSERT_NE(printer->GetPrinterSettings(), nullptr);
    EXPECT_TRUE(printer->GetPrinterSettings()->landscape);
}

}  // namespace
