// Printing the form field specifications to PDF, read back with pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "FormsViewFixture.h"
#include "platform/Prompt.h"
#include "tests/support/PdfText.h"

using formstest::Fixture;
using K = FormsTreeNode;

namespace {

// Prints the form field specifications to PDF files and searches the text read back from them.
// PrintSpecs is called directly or reached through the Print command and its dialog; its result
// tells the outcomes apart: 1 for printed, 0 for stopped, -1 for a printer that would not open. To
// prepares options with a fresh output file, so text found later comes from the present run. The
// report tests print a section between two marker lines through Report. Titles are compared by the
// column they start in, which is how the nesting of places shows in the text.
std::string PdfText(const std::string& pdf) {
    return testpdf::PdfText(pdf, testpdf::Reading::kLayout);
}

// Keeps the one line of pdfinfo that holds the key. The shell reports the status of the last
// command in the pipe, so a key that grep does not find gives an empty string, which then fails
// the caller's parsing.
std::string PdfInfo(const std::string& path, const std::string& key) {
    const std::string out = path + ".info";
    const std::string command = "pdfinfo '" + path + "' | grep '" + key + "' > '" + out + "'";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(out);
    std::string line;
    std::getline(in, line);
    return line;
}

FormsPrintOptions To(const std::string& path) {
    FormsPrintOptions options;
    options.outputFile = path;
    // A file left by an earlier run could otherwise satisfy the checks, or spoil the test that
    // expects no file at all.
    std::remove(path.c_str());
    return options;
}

}  // namespace

TEST(FormsPrint, TheCurrentPlacePrintsItsVisibleFieldsWithInheritedValues) {
    Fixture f;
    // Set on the process's base form only, so finding it on the page printed for Orders proves
    // that the name was inherited.
    f.process.GetBaseForm().SetResourceName(VString("BaseRes"), nullptr, 0, 0, 0, 0);
    f.Select(K::kWorkflow, f.orders);
    const std::string path = "forms_current.pdf";
    ASSERT_EQ(f.view.PrintSpecs(To(path)), 1);
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("Orders"), std::string::npos) << text;
    EXPECT_NE(text.find("BaseRes"), std::string::npos) << "the process-level name stands in";
    EXPECT_NE(text.find("Orders.OrderNo"), std::string::npos) << text;
    EXPECT_NE(text.find("Must Fill"), std::string::npos) << text;
    EXPECT_NE(text.find("Customer"), std::string::npos) << text;
    EXPECT_NE(text.find("Editable"), std::string::npos) << "inherited from the Base table";
    // Values are inherited from the Base, but its own block must not be printed when only the
    // current place was asked for.
    EXPECT_EQ(text.find("Business Process - Base"), std::string::npos);
}

TEST(FormsPrint, AllSpecificationsSkipsEmptyPlacesAndPrintsEveryCopyInTheOrientation) {
    Fixture f;
    f.Command(FormsView::kCmdViewAll);  // Initial and Billing shown, their tables empty
    FormsPrintOptions options = To("forms_all.pdf");
    options.allSpecifications = true;
    options.copies = 2;
    options.landscape = true;
    ASSERT_EQ(f.view.PrintSpecs(options), 1);
    const std::string text = PdfText(options.outputFile);
    EXPECT_NE(text.find("Business Process - Base"), std::string::npos) << text;
    EXPECT_EQ(text.find("Business Process - Initial"), std::string::npos) << "nothing defined";
    EXPECT_EQ(text.find("Billing"), std::string::npos) << text;
    EXPECT_NE(text.find("Orders - Performer"), std::string::npos) << text;
    // Levels: a participant's title stands further in than the Base's.
    auto indent = [&](const std::string& title) {
        // The column is the distance from the character after the preceding line break: a title at
        // 40 with the break at 33 stands in column 40 - 34 = 6. Without a break before it, the
        // title is on the first line and its position is the column.
        const size_t at = text.find(title);
        const size_t start = text.rfind('\n', at);
        return at - (start == std::string::npos ? 0 : start + 1);
    };
    // The line break in "Orders\n" picks the workflow's title, which ends its line, and passes
    // over "Orders - Performer" and "Orders.OrderNo".
    EXPECT_GT(indent("Orders - Performer"), indent("Orders\n"));
    EXPECT_GT(indent("Orders\n"), indent("Business Process - Base"));
    size_t copies = 0;
    for (size_t at = text.find("Business Process - Base"); at != std::string::npos;
         at = text.find("Business Process - Base", at + 1))
        ++copies;
    EXPECT_EQ(copies, 2u) << "both copies printed";
    const std::string size = PdfInfo(options.outputFile, "Page size:");
    double w = 0, h = 0;
    // pdfinfo gives width before height, so a landscape page has the larger number first.
    ASSERT_EQ(std::sscanf(size.c_str(), "Page size: %lf x %lf", &w, &h), 2) << size;
    EXPECT_GT(w, h) << "landscape kept";
}

TEST(FormsPrint, TheAbortFlagStopsBetweenLines) {
    Fixture f;
    f.Select(K::kBase);
    FormsPrintOptions options = To("forms_abort.pdf");
    int asked = 0;
    // Says no twice and yes from the third question on, so printing has begun when it is told to
    // stop.
    options.aborted = [&asked] { return ++asked > 2; };
    EXPECT_EQ(f.view.PrintSpecs(options), 0);
    EXPECT_GT(asked, 2);
}

TEST(FormsPrint, ARefusedPrinterIsReported) {
    Fixture f;
    f.Select(K::kBase);
    // Made without To, as an output file has no part in this case: the named device is to be
    // opened and fail.
    FormsPrintOptions options;
    options.device = "No Such Printer";
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    EXPECT_EQ(f.view.PrintSpecs(options), -1);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text,
              "The printer No Such Printer could not be opened. Nothing was printed.");
}

#include "app/common/ReportPrintDialog.h"
#include "platform/Edit.h"

// The Print command asks with the print dialog of the specifications: the
// current place, or all of them (only that at the root), and the copies.
TEST(FormsPrint, ThePrintCommandPrintsWhatItsDialogChose) {
    struct Row {
        const char* name;
        int32_t kind;
        bool chooseAll;
        const char* copies;
        // Where only all places can be printed, the choice of the current one is disabled and
        // "all" is already selected.
        bool expectAllOnly;
        int baseBlocks;    // "Business Process - Base" in the text
        int ordersBlocks;  // "Orders - Performer"
    };
    // Copies multiply the blocks: all places hold one Base and one Performer block, so two copies
    // give 2 and 2, and the single copy at the root gives 1 and 1.
    const Row rows[] = {
        {"the current place", K::kBase, false, "1", false, 1, 0},
        {"all places, twice", K::kBase, true, "2", false, 2, 2},
        {"the root offers only all", K::kRoot, false, "1", true, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fixture f;
        f.Select(row.kind);
        // The first and third rows share a file name; To deletes the file in between, so neither
        // row can read the other's output.
        const std::string path = std::string("forms_print_command_") + row.copies + ".pdf";
        // Only the output file is preset. Which places are printed and how many copies must come
        // from the dialog.
        f.view.SetPrintOptions(To(path));
        // Shows that the hook ran; without it, a command that opened no dialog would skip the
        // checks inside unnoticed.
        bool asked = false;
        pf::test::OnNextModal([&](pf::Dialog& d) {
            asked = true;
            EXPECT_EQ(d.GetWindowText(), "Print Form Field Specification");
            EXPECT_EQ(d.GetDlgItem(ReportPrintDialog::kCurrentItem)->IsWindowEnabled(),
                      !row.expectAllOnly);
            EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kAllItems),
                      row.expectAllOnly ? 1 : 0);
            if (row.chooseAll) pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kAllItems));
            auto* copies = dynamic_cast<pf::Edit*>(d.GetDlgItem(pf::PrintDialog::kCopies));
            ASSERT_NE(copies, nullptr);
            pf::test::SetText(*copies, row.copies);
            pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
        });
        f.Command(FormsView::kCmdPrint);
        ASSERT_TRUE(asked);
        const std::string text = PdfText(path);
        auto count = [&](const std::string& what) {
            int n = 0;
            for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count("Business Process - Base"), row.baseBlocks) << text;
        EXPECT_EQ(count("Orders - Performer"), row.ordersBlocks) << text;
    }
}

TEST(FormsPrint, CancelInThePrintDialogPrintsNothing) {
    Fixture f;
    f.Select(K::kBase);
    const std::string path = "forms_print_cancel.pdf";
    // To has removed any earlier file, so a file that can be opened at the end could only come
    // from this command.
    f.view.SetPrintOptions(To(path));
    pf::test::OnNextModal(
        [](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel)); });
    f.Command(FormsView::kCmdPrint);
    std::ifstream in(path);
    EXPECT_FALSE(in.good());
}

// ---------------------------------------------------------------- report

#include "ReportPrinterDouble.h"
#include "platform/Printer.h"

namespace {

// The form field section of the report between two lines of the report's
// own, printed to PDF and read back.
std::string Report(Fixture& f, WfWorkflow* workflow, bool processSection, const std::string& file) {
    pf::PrinterSettings settings;
    settings.outputFile = file;
    std::remove(file.c_str());
    std::unique_ptr<pf::DC> dc = pf::DC::CreatePrinter(settings);
    // The text returned on failure contains none of the expected words and appears in the caller's
    // failure message.
    if (!dc || dc->StartDoc("Report") <= 0) return "(no printer)";
    {
        // The port, the report printer and the writer live in this inner block, so they are gone
        // before EndDoc closes the document they write to.
        VPort port(dc.get());
        if (!port.Open()) return "(no port)";
        formstest::ReportPrinter printer(&port, *dc);
        TTY writer(&printer, nullptr);
        // The two marker lines let callers check that the section lands between the report's own
        // lines, in the order of writing.
        writer.Write("REPORT START", true);
        f.view.PrintReportSection(printer, workflow, writer, processSection);
        writer.Write("REPORT END", true);
        writer.NewPage(true);
    }
    // The document must be ended before the file is read back, as a PDF is not complete until
    // then.
    dc->EndDoc();
    return PdfText(file);
}

}  // namespace

TEST(FormsReport, TheProcessSectionPrintsBaseAndInitialUnderTheirOwnWords) {
    Fixture f;
    const std::string text = Report(f, nullptr, true, "forms_report_process.pdf");
    ASSERT_NE(text.find("Field Specifications:"), std::string::npos) << text;
    // The positions in the text stand for the order on paper: the heading comes after the report's
    // first line and the fields before its last.
    EXPECT_LT(text.find("REPORT START"), text.find("Field Specifications:"));
    EXPECT_NE(text.find("Base"), std::string::npos) << text;
    EXPECT_EQ(text.find("Business Process - Base"), std::string::npos) << "the report's title";
    EXPECT_NE(text.find("Amount"), std::string::npos) << text;
    EXPECT_NE(text.find("Read Only"), std::string::npos) << text;
    EXPECT_EQ(text.find("Orders"), std::string::npos) << "no workflow's places";
    EXPECT_LT(text.find("Amount"), text.find("REPORT END"));
}

TEST(FormsReport, AWorkflowsSectionPrintsItsPlacesWithTheMomentsTitle) {
    Fixture f;
    // A definition at the Customer's Request act group of Orders.
    BDFieldAttrib* spec = f.orders->GetFieldSpecs().GetSpec(0);
    spec->SetCodeAttr(131, 1, 1, BDFieldAttrib::kReadOnly);
    spec->SetCodeDefined(131, 1, 1, 1);
    // The definition was written straight into the model, so the tree is refreshed to give the new
    // act group its place before printing.
    f.view.RefreshTree();
    const std::string text = Report(f, f.orders, false, "forms_report_orders.pdf");
    EXPECT_NE(text.find("Field Specifications:"), std::string::npos) << text;
    EXPECT_NE(text.find("Orders.OrderNo"), std::string::npos) << text;
    EXPECT_NE(text.find("Customer @ Request"), std::string::npos) << text;
    EXPECT_NE(text.find("Performer"), std::string::npos) << text;
    EXPECT_EQ(text.find("Orders - Performer"), std::string::npos) << "the report's title";
    EXPECT_EQ(text.find("Business Process"), std::string::npos) << text;
    // The act group's place stands three levels in, deeper than the
    // Performer's.
    auto indent = [&](const std::string& title) {
        const size_t at = text.find(title);
        const size_t start = text.rfind('\n', at);
        return at - (start == std::string::npos ? 0 : start + 1);
    };
    // The line break again limits the match to a title that ends its line.
    EXPECT_GT(indent("Customer @ Request"), indent("Performer\n"));
    EXPECT_TRUE(Report(f, f.billing, false, "forms_report_billing.pdf").find("Billing") ==
                std::string::npos)
        << "Billing's table defines nothing";
}
