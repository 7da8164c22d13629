// The Data page's Print command through its print dialog and the
// application's printer, the abort check between lines, and the page's
// section of the printed process report; read back with pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "DataViewFixture.h"
#include "app/common/ReportPrintDialog.h"
#include "foundation/TTY.h"
#include "mapview/MapPrinter.h"
#include "platform/DC.h"
#include "platform/PrintDialog.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "tests/support/PdfText.h"

using datatest::Fixture;

namespace {

// The layout reading keeps text at its place across the page, which the column comparison in the
// report test counts on.
std::string PdfText(const std::string& pdf) {
    return testpdf::PdfText(pdf, testpdf::Reading::kLayout);
}

// "Pages:" and "Page size:" of pdfinfo.
std::string PdfInfo(const std::string& path, const std::string& field) {
    // The shell reports the exit status of grep, the last command of the pipe, so a file that
    // pdfinfo cannot read and a field it does not list both end in the empty string. The path
    // stands in single quotes and must not contain one itself. The output file stays behind next
    // to the PDF.
    const std::string out = path + ".info";
    const std::string command = "pdfinfo '" + path + "' | grep '^" + field + "' > '" + out + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
}

// Skips the six characters of "Pages:" and lets atoi pass over the blanks, so "Pages:   2" gives
// 2. Without a line the result is -1, which no expected page count matches.
int Pages(const std::string& path) {
    const std::string line = PdfInfo(path, "Pages:");
    return line.empty() ? -1 : std::atoi(line.substr(6).c_str());
}

// Splits a line such as "Page size: 595 x 842 pts" into two words, the width, the "x" and the
// height; 595 < 842 makes it upright. With no line the width stays 0 and the answer is false, so a
// missing PDF does not pass as portrait.
bool Portrait(const std::string& path) {
    std::istringstream in(PdfInfo(path, "Page size:"));
    std::string page, size, x;
    double width = 0, height = 0;
    in >> page >> size >> width >> x >> height;
    return width > 0 && width < height;
}

// The application's printer: the PDF printer, landscape as the map has it.
void Choose(MapPrinter& printer, const std::string& path) {
    auto settings = std::make_unique<pf::PrinterSettings>();
    settings->outputFile = path;
    settings->landscape = true;
    settings->resolution = 150;
    // The printer takes over the settings here; from now on they are reached through
    // GetPrinterSettings, as the tests do to see what a print left behind.
    printer.SetPrinterSettings(std::move(settings));
    printer.ReadPrinterCaps(1);
}

TEST(DataPrintCommand, TheDialogChoosesAllTablesAndCopiesAndTheMapKeepsItsOrientation) {
    Fixture f;
    f.SelectNode(f.orders);
    const std::string path = std::filesystem::absolute("data-command.pdf").string();
    // A PDF left by an earlier run would satisfy the exists check below even if nothing were
    // printed now.
    std::remove(path.c_str());
    MapPrinter printer;
    Choose(printer, path);
    f.view.SetPrinter(&printer);
    bool shown = false;
    // The handler must be in place before the command is sent, because the dialog is modal and is
    // answered while OnCmdMsg is still running.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        // Recorded outside the handler: if no dialog came up, none of the expectations in here
        // would run, and only the flag would show it.
        shown = d.GetWindowText() == "Print Data";
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kCurrentItem), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kAllItems), 0);
        EXPECT_EQ(d.GetDlgItem(ReportPrintDialog::kAllItems)->GetWindowText(), "&All Tables");
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kAllItems));
        pf::test::SetText(*d.GetDlgItem(pf::PrintDialog::kCopies), "2");
        EXPECT_TRUE(pf::test::SaveImage(d, "print-data-command.png"));
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    f.view.OnCmdMsg(DataView::kCmdPrint, nullptr);
    EXPECT_TRUE(shown);
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("Business Process"), std::string::npos) << text;
    EXPECT_NE(text.find("Cust A"), std::string::npos) << text;
    EXPECT_NE(text.find("OrderNo"), std::string::npos) << text;
    // Billing has no data items, so even a print of all tables leaves out its heading.
    EXPECT_EQ(text.find("Billing"), std::string::npos) << "a table without items: " << text;
    // The process table and the Orders table share one page, so a set is one page and two copies
    // make two.
    EXPECT_EQ(Pages(path), 2) << "two copies, each a whole set";
    EXPECT_TRUE(Portrait(path)) << "the tables print upright";
    ASSERT_NE(printer.GetPrinterSettings(), nullptr);
    // The print turned the page upright for the tables, but these settings belong to the map too
    // and must be landscape again, as Choose set them.
    EXPECT_TRUE(printer.GetPrinterSettings()->landscape) << "the map's orientation is back";
    // The two copies chosen in the dialog hold for that print and do not stay in the printer's
    // settings.
    EXPECT_EQ(printer.GetPrinterSettings()->copies, 1);
    // The choice of all tables, in contrast, is kept in the view's print options.
    EXPECT_TRUE(f.view.GetPrintOptions().allTables);
}

TEST(DataPrintCommand, TheCurrentTableOnlyAndCancelPrintsNothing) {
    Fixture f;
    f.SelectNode(f.orders);
    const std::string path = std::filesystem::absolute("data-current.pdf").string();
    MapPrinter printer;
    f.view.SetPrinter(&printer);
    // Cancel goes first, so the file still there after the loop is the one printed with OK and can
    // be read below.
    for (const bool ok : {false, true}) {
        std::remove(path.c_str());
        // Fresh settings in both rounds, so the second does not depend on what the first left in
        // the printer.
        Choose(printer, path);
        pf::test::OnNextModal([&](pf::Dialog& d) {
            pf::test::Click(*d.GetDlgItem(ok ? pf::dlgid::kOk : pf::dlgid::kCancel));
        });
        f.view.OnCmdMsg(DataView::kCmdPrint, nullptr);
        EXPECT_EQ(std::filesystem::exists(path), ok) << (ok ? "OK" : "Cancel");
        EXPECT_TRUE(printer.GetPrinterSettings()->landscape);
    }
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("OrderNo"), std::string::npos) << text;
    // "Cust A" is a value in the process's own table, while the tree stands on Orders.
    EXPECT_EQ(text.find("Cust A"), std::string::npos) << "only the shown table: " << text;
}

TEST(DataPrint, TheAbortCheckStopsBetweenLinesAndDropsTheDocument) {
    Fixture f;
    f.SelectNode(nullptr);
    DataPrintOptions options;
    options.outputFile = std::filesystem::absolute("data-aborted.pdf").string();
    options.allTables = true;
    std::remove(options.outputFile.c_str());
    int asked = 0;
    // The first question gives 1 < 2 and printing goes on; the second gives 2 < 2, which is false,
    // and stops it.
    options.goOn = [&] { return ++asked < 2; };
    // Stopping on request is not reported as an error: the result is 1, the same as for the
    // finished print below.
    EXPECT_EQ(f.view.PrintTables(options), 1);
    EXPECT_EQ(asked, 2) << "not asked again once stopped";
    EXPECT_FALSE(std::filesystem::exists(options.outputFile));

    // Never stopped: every row asks, and the document is there.
    asked = 0;
    options.goOn = [&] { return ++asked > 0; };
    EXPECT_EQ(f.view.PrintTables(options), 1);
    // The fixture holds three items, two of the process and one of Orders, and there is at least
    // one question for each.
    EXPECT_GE(asked, 3);
    EXPECT_TRUE(std::filesystem::exists(options.outputFile));
}

TEST(DataReportSection, TheProcessAndWorkflowTablesUnderTheirReportHeadings) {
    Fixture f;
    f.SelectNode(f.orders);
    // The shown table prints as the list shows it, edits not yet stored too.
    f.TypeInto(DataView::kColValue, 0, "77");
    const std::string path = std::filesystem::absolute("data-report.pdf").string();
    std::remove(path.c_str());
    MapPrinter printer;
    Choose(printer, path);
    {
        // A copy is turned upright for the report, so the printer's own settings stay landscape.
        pf::PrinterSettings job = *printer.GetPrinterSettings();
        job.landscape = false;
        std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(job);
        ASSERT_NE(dc, nullptr);
        ASSERT_GT(dc->StartDoc("Report"), 0);
        // The printer gets a bare pointer to a device context that dies with this block. It is
        // attached before the margins are computed and the writer is made, and detached again
        // before the block ends.
        printer.AttachDC(dc.get());
        printer.ComputeMarginPixels();
        TTY writer(&printer, nullptr);
        // Without a workflow the last argument decides: 1 prints the process's tables under
        // "Global Data:", while 0 prints nothing, as the call further down shows.
        f.view.PrintReportSection(printer, nullptr, writer, 1);
        f.view.PrintReportSection(printer, f.orders, writer, 0);
        // A workflow without items, or no workflow at all: nothing.
        const int32_t y = writer.GetY();
        f.view.PrintReportSection(printer, f.billing, writer, 0);
        f.view.PrintReportSection(printer, nullptr, writer, 0);
        // An unmoved writing position shows that not even a heading or a blank line was put out.
        EXPECT_EQ(writer.GetY(), y);
        writer.EndPage(true);
        printer.AttachDC(nullptr);
        dc->EndDoc();
    }
    const std::string text = PdfText(path);
    const size_t global = text.find("Global Data:");
    const size_t customer = text.find("Customer");
    const size_t workflow = text.find("Workflow Data:");
    const size_t order = text.find("OrderNo");
    ASSERT_NE(global, std::string::npos) << text;
    ASSERT_NE(workflow, std::string::npos) << text;
    EXPECT_LT(global, customer);
    EXPECT_LT(customer, workflow);
    EXPECT_LT(workflow, order);
    // The values stand under their heading, as on the page's own print.
    const size_t heading = text.find("Initial Value / Role Access");
    ASSERT_NE(heading, std::string::npos) << text;
    const size_t value = text.find("Cust A");
    ASSERT_NE(value, std::string::npos) << text;
    // Counts the characters since the last line break: with a break at 40, position 52 is in
    // column 11. On the first line rfind gives npos, and adding 1 wraps it to 0, so the column is
    // the position itself.
    const auto column = [&](size_t at) { return at - (text.rfind('\n', at) + 1); };
    EXPECT_EQ(column(heading), column(value)) << text;
    EXPECT_NE(text.find("77"), std::string::npos) << "the list's text: " << text;
    // "Business Process" heads the process's table in the page's own print; the report puts
    // "Global Data:" there instead.
    EXPECT_EQ(text.find("Business Process"), std::string::npos) << "report headings only";
    EXPECT_EQ(text.find("Orders"), std::string::npos) << text;
}

}  // namespace
