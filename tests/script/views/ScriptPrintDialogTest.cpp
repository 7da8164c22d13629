// The Scripts page's Print command through its print dialog and the
// application's printer, read back with pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "ScriptViewFixture.h"
#include "app/common/ReportPrintDialog.h"
#include "mapview/MapPrinter.h"
#include "platform/PrintDialog.h"
#include "platform/Printer.h"
#include "platform/TestDriver.h"
#include "tests/support/PdfText.h"

using scripttest::Fixture;
using Kind = ScriptTreeItem;

namespace {

// Runs the Print command as a user does: the command opens a modal dialog, a handler installed
// beforehand makes the choice in it, and the view prints through the application's printer object.
// The outcome is judged by whether the PDF exists and which section titles its text holds. The
// cases share one view and one printer, so settings and output file are renewed for each.
std::string PdfText(const std::string& pdf) {
    return testpdf::PdfText(pdf, testpdf::Reading::kLayout);
}

TEST(ScriptPrintCommand, TheDialogsChoiceIsPrintedAndCancelPrintsNothing) {
    Fixture f;
    f.Click(f.Node(Kind::kAct, f.orders, f.firstAct));
    const std::string path = std::filesystem::absolute("script-command.pdf").string();
    MapPrinter printer;
    f.view.SetPrinter(&printer);
    struct Case {
        const char* name;
        bool all;
        int button;
    };
    const Case cases[] = {
        {"Cancel", false, pf::dlgid::kCancel},
        {"the selected script", false, pf::dlgid::kOk},
        {"all scripts", true, pf::dlgid::kOk},
    };
    for (const Case& c : cases) {
        // Existence of the file is the sign of printing, so one from the case before must go.
        std::remove(path.c_str());
        auto settings = std::make_unique<pf::PrinterSettings>();
        settings->outputFile = path;
        // Set so that the check after the command can show the printer's own settings survive it.
        settings->landscape = true;
        printer.SetPrinterSettings(std::move(settings));
        bool shown = false;
        // Must be installed first, since the dialog runs inside the command below.
        pf::test::OnNextModal([&](pf::Dialog& d) {
            shown = d.GetWindowText() == "Print Script";
            EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kSelectedScript), 1) << c.name;
            if (c.all) {
                pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kAllScripts));
                EXPECT_TRUE(pf::test::SaveImage(d, "print-script-command.png"));
            }
            pf::test::Click(*d.GetDlgItem(c.button));
        });
        f.view.OnCmdMsg(ScriptView::kCmdPrint, nullptr);
        EXPECT_TRUE(shown) << c.name;
        EXPECT_TRUE(printer.GetPrinterSettings()->landscape) << c.name;
        const bool printed = c.button == pf::dlgid::kOk;
        // Cancel has to leave no file at all, not even an empty one.
        ASSERT_EQ(std::filesystem::exists(path), printed) << c.name;
        if (!printed) continue;
        EXPECT_EQ(f.view.GetPrintOptions().allScripts, c.all) << c.name;
        const std::string text = PdfText(path);
        EXPECT_NE(text.find("ORDERS"), std::string::npos) << c.name << text;
        // This title appears exactly when all scripts were asked for; ORDERS is in both printouts,
        // as the act's title begins with it.
        EXPECT_EQ(text.find("DECLARATIONS") != std::string::npos, c.all) << c.name << text;
    }
}

}  // namespace
