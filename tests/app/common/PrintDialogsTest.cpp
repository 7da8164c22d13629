// The print progress window and its abort flag, and the print dialogs with
// the extra choices of the report and the views, driven through their
// controls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/common/PrintAbortDlg.h"
#include "app/common/ReportPrintDialog.h"
#include "platform/Button.h"
#include "platform/PrintJob.h"
#include "platform/TestDriver.h"

namespace {

// A printer whose output file is already chosen, so OK on the PDF printer
// asks for no file: these tests look at the dialog's own choices.
pf::PrinterSettings Printer() {
    pf::PrinterSettings printer;
    printer.outputFile = "choices.pdf";
    return printer;
}

// The abort flag is read through free functions and belongs to no single window. Creating a dialog
// clears it, Cancel sets it to 1, and PrintAbortProc answers true, meaning go on, as long as it is
// 0.
TEST(PrintAbortDlg, PageTextsAndTheAbortFlag) {
    pf::Window owner;
    owner.CreateTopLevel("Owner", pf::Rect{0, 0, 400, 300}, pf::ws::kVisible);
    {
        PrintAbortDlg dialog(&owner, "orders.ztm", "PDF", "/tmp/orders.pdf");
        ASSERT_TRUE(dialog.IsWindow());
        EXPECT_EQ(PrintAbortFlag(), 0);
        // The text is complete as soon as the dialog is constructed, before any SetPage; it begins
        // with a space.
        EXPECT_EQ(dialog.GetPageText(), " Page 1");
        EXPECT_EQ(dialog.GetDlgItemText(PrintAbortDlg::kPage), " Page 1");
        EXPECT_EQ(dialog.GetDlgItemText(PrintAbortDlg::kPort), "on /tmp/orders.pdf");
        EXPECT_EQ(dialog.GetDlgItemText(PrintAbortDlg::kDocument), "orders.ztm");
        EXPECT_EQ(dialog.GetDlgItemText(PrintAbortDlg::kPrinter), "PDF");
        dialog.SetPage(3);
        EXPECT_EQ(dialog.GetDlgItemText(PrintAbortDlg::kPage), " Page 3");
        EXPECT_TRUE(pf::test::SaveImage(dialog, "print-progress.png"));
        EXPECT_TRUE(PrintAbortProc());
        pf::test::Click(*dialog.GetDlgItem(pf::dlgid::kCancel));
        EXPECT_EQ(PrintAbortFlag(), 1);
        EXPECT_FALSE(PrintAbortProc()) << "stays stopped";
        // Asking again gives the same answer, so reading the flag does not reset it.
        EXPECT_FALSE(PrintAbortProc());
        dialog.DestroyWindow();
    }
    // The next print starts with the flag cleared.
    PrintAbortDlg next(&owner, "orders.ztm", "PDF", "/tmp/orders.pdf");
    EXPECT_EQ(PrintAbortFlag(), 0);
    EXPECT_TRUE(PrintAbortProc());
    next.DestroyWindow();
}

// A job of three pages whose Cancel is pressed during the first page stops
// before the second; the next job prints all three.
class ThreePages : public pf::PrintJobClient {
public:
    // Gives the job its range of pages 1 to 3; returning true lets it go ahead.
    bool OnPreparePrinting(pf::PrintInfo& info) override {
        info.dialog.minPage = 1;
        info.dialog.maxPage = 3;
        return true;
    }
    void OnPrepareDC(pf::DC&, pf::PrintInfo&) override {}
    void OnPrint(pf::DC&, pf::PrintInfo& info) override {
        // Counted before the click, so the page on which Cancel is pressed is included and an
        // aborted job ends with 1.
        ++printed;
        // The click only sets the flag. This page still runs to its end, and the job stops when
        // PrintAbortProc is next asked.
        if (cancelOnFirst && info.currentPage == 1 && dialog != nullptr)
            pf::test::Click(*dialog->GetDlgItem(pf::dlgid::kCancel));
    }
    void OnEndPrinting(pf::PrintInfo&) override {}
    int printed = 0;
    bool cancelOnFirst = false;
    // Not owned; while it is null no click is made.
    PrintAbortDlg* dialog = nullptr;
};

TEST(PrintAbortDlg, CancelStopsTheJobAndTheNextJobPrints) {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("quarvin-abort-test-" + std::to_string(getpid()) + ".pdf"))
                                 .string();
    // The cancelled run comes first, so the second run also proves that a flag left at 1 is
    // cleared by the new dialog.
    for (const bool cancel : {true, false}) {
        PrintAbortDlg dialog(nullptr, "orders.ztm", "PDF", file);
        ThreePages pages;
        pages.cancelOnFirst = cancel;
        pages.dialog = &dialog;
        pf::PrintInfo info;
        info.dialog.printer.outputFile = file;
        info.dialog.printer.resolution = 72;
        // The job asks PrintAbortProc whether to continue and reports each page through the
        // lambda, which writes it into the window. The result is -1 for a stopped job and 1 for a
        // finished one.
        const int result = pf::RunPrintJob(pages, info, "orders", PrintAbortProc,
                                           [&](int page) { dialog.SetPage(page); });
        EXPECT_EQ(result, cancel ? -1 : 1);
        EXPECT_EQ(pages.printed, cancel ? 1 : 3);
        // After the abort the window still shows page 1, so page 2 was never announced.
        EXPECT_EQ(dialog.GetPageText(), cancel ? " Page 1" : " Page 3");
        dialog.DestroyWindow();
    }
    std::filesystem::remove(file);
}

// name picks the dialog template, mode its kind of choices, and allOnly set to 1 leaves just the
// "all" choice open. Mode 3 serves two templates, which differ in name and allOnly.
struct TemplateCase {
    const char* name;
    int32_t mode;
    int32_t allOnly;
    const char* caption;
};

TEST(ReportPrintDialog, NoPrintRangeInAnyTemplate) {
    const TemplateCase cases[] = {
        {"ZTSPRINTREPORTDLG", 0, 0, "Print Report"},
        {"ZTSPRINTSCRIPTDLG", 1, 0, "Print Script"},
        {"ZTSPRINTDATADLG", 2, 0, "Print Data"},
        {"ZTSPRINTSETDLG", 3, 1, "Print Protocol"},
        {"ZTSPRINTSPECDLG", 3, 0, "Print Form Field Specification"},
    };
    for (const TemplateCase& c : cases) {
        ReportPrintDialog dialog(c.name, c.mode, c.allOnly, Printer());
        // The flags are the same for all five cases, whatever the mode or allOnly, and are already
        // set before the dialog opens.
        EXPECT_EQ(dialog.GetRecord().flags, 0x0014000Cu);
        // Captures the case by reference, which holds because DoModal runs the lambda within the
        // same turn of the loop.
        pf::test::OnNextModal([&](pf::Dialog& d) {
            EXPECT_EQ(d.GetWindowText(), c.caption);
            // The templates keep these controls and the dialog merely hides them, so GetDlgItem
            // must still find each one.
            for (int id : {1152, 1153, 1089, 1090, 1072, 1056, 1057, 1058})
                EXPECT_FALSE(d.GetDlgItem(id)->IsWindowVisible()) << c.name << " " << id;
            EXPECT_FALSE(d.GetDlgItem(pf::PrintDialog::kPrintToFile)->IsWindowVisible());
            EXPECT_TRUE(pf::test::SaveImage(d, std::string("print-") + c.name + ".png"));
            pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel));
        });
        EXPECT_EQ(dialog.DoModal(), pf::dlgid::kCancel) << c.name;
    }
}

TEST(ReportPrintDialog, TheReportStartsWithTheSummaryAndLinksNeedComponents) {
    ReportPrintDialog dialog("ZTSPRINTREPORTDLG", ReportPrintDialog::kReport, 0, Printer());
    // The defaults are in place after construction; the lambda then checks that the controls show
    // the same.
    EXPECT_EQ(dialog.summary, 1);
    EXPECT_EQ(dialog.components + dialog.links + dialog.roles + dialog.policyDocument, 0);
    pf::test::OnNextModal([](pf::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kSummary), 1);
        // Walks the ids from kPolicy to kRoles, so these constants must stay consecutive and
        // kSummary, which is checked, must stay outside them.
        for (int id = ReportPrintDialog::kPolicy; id <= ReportPrintDialog::kRoles; ++id)
            EXPECT_EQ(d.IsDlgButtonChecked(id), 0) << id;
        // The dependency works both ways: checking Links also checks Components, and clearing
        // Components below clears Links.
        EXPECT_TRUE(pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kLinks)));
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kLinks), 1);
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kComponents), 1);
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kComponents));
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kLinks), 0);
        // Both boxes are clear at this point. Links turns itself and Components on again, Roles
        // goes on and Summary goes off, which is the state that OK hands to the members.
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kLinks));
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kRoles));
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kSummary));
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    ASSERT_EQ(dialog.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(dialog.summary, 0);
    EXPECT_EQ(dialog.links, 1);
    EXPECT_EQ(dialog.components, 1);
    EXPECT_EQ(dialog.roles, 1);
    // Scripts was never clicked and keeps its starting value.
    EXPECT_EQ(dialog.scripts, 0);
}

TEST(ReportPrintDialog, CurrentOrAllChoices) {
    // All only: "All Protocols" checked, "Current Protocol" disabled, and
    // all items reads 1 without a click.
    ReportPrintDialog settings("ZTSPRINTSETDLG", ReportPrintDialog::kSettingsOrSpecs, 1, Printer());
    pf::test::OnNextModal([](pf::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kAllItems), 1);
        EXPECT_FALSE(d.GetDlgItem(ReportPrintDialog::kCurrentItem)->IsWindowEnabled());
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    ASSERT_EQ(settings.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(settings.allItems, 1);

    // With allOnly at 0 the dialog opens on the current item, so "all" takes a click here.
    ReportPrintDialog data("ZTSPRINTDATADLG", ReportPrintDialog::kDataTables, 0, Printer());
    pf::test::OnNextModal([](pf::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kCurrentItem), 1);
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kAllItems));
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    ASSERT_EQ(data.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(data.allItems, 1);

    // Scripts have their own pair of controls and their own result, allScripts, in place of
    // allItems.
    ReportPrintDialog scripts("ZTSPRINTSCRIPTDLG", ReportPrintDialog::kScripts, 0, Printer());
    pf::test::OnNextModal([](pf::Dialog& d) {
        EXPECT_EQ(d.IsDlgButtonChecked(ReportPrintDialog::kSelectedScript), 1);
        pf::test::Click(*d.GetDlgItem(ReportPrintDialog::kAllScripts));
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    ASSERT_EQ(scripts.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(scripts.allScripts, 1);
}

}  // namespace
