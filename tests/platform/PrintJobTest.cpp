// The print job driver: the hooks in order over the chosen page range, the
// abort check between pages, print preview into images, and the print
// dialog driven through its controls.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "PrintDoubles.h"
#include "TempFolder.h"
#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/DC.h"
#include "platform/PrintDialog.h"
#include "platform/Prompt.h"
#include "platform/PrintJob.h"
#include "platform/TestDriver.h"
#include "tests/support/PdfText.h"

namespace {

// Jobs run against PagesClient, whose recorded calls are compared with the hooks expected for a
// page range, while the PDF in a temporary folder shows what was drawn or that nothing was kept.
// PdfJob supplies the starting settings, with the output file already named so that no file has to
// be asked for, and PdfText reads a finished file back. The preview takes the same client through
// Start, RenderPage and End. The dialog test queues a callback that works the controls while
// DoModal runs, then reads the results from the record it handed to the dialog.
pf::PrintInfo PdfJob(const std::string& file) {
    pf::PrintInfo info;
    info.dialog.printer.device = pf::kPdfPrinterName;
    info.dialog.printer.outputFile = file;
    info.dialog.printer.resolution = 96;
    return info;
}

std::string PdfText(const std::string& pdf) {
    return testpdf::PdfText(pdf, testpdf::Reading::kDefault);
}

TEST(PrintJob, HooksRunForEveryPageOfTheRange) {
    pftest::TempFolder folder;
    struct Case {
        uint32_t flags;
        int from, to;
        std::vector<std::string> calls;
    };
    // With flags 0 the from and to fields are ignored: the first case holds 1 to 1 and still
    // prints all three pages. With kPageNums the range is cut at the client's last page, so 3 to 9
    // prints page 3 alone.
    const Case cases[] = {
        {0, 1, 1, {"prepare", "dc 1", "page 1", "dc 2", "page 2", "dc 3", "page 3", "end"}},
        {pf::pd::kPageNums, 2, 3, {"prepare", "dc 2", "page 2", "dc 3", "page 3", "end"}},
        {pf::pd::kPageNums, 3, 9, {"prepare", "dc 3", "page 3", "end"}},
        // Two collated copies: the range twice.
        {pf::pd::kPageNums | pf::pd::kCollate,
         2,
         3,
         {"prepare", "dc 2", "page 2", "dc 3", "page 3", "dc 2", "page 2", "dc 3", "page 3",
          "end"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = folder.File("job" + std::to_string(++n) + ".pdf");
        pftest::PagesClient client(3);
        pf::PrintInfo info = PdfJob(file);
        info.dialog.flags = c.flags;
        info.dialog.fromPage = c.from;
        info.dialog.toPage = c.to;
        // Two copies are asked for in each case, but the hooks repeat only where kCollate is set;
        // without it each page runs through them once.
        info.dialog.copies = 2;
        EXPECT_EQ(pf::RunPrintJob(client, info, "Sheets"), 1) << n;
        EXPECT_EQ(client.calls, c.calls) << n;
        const std::string text = PdfText(file);
        // Only the first page of the range is looked for: sheet 1 when flags is 0, otherwise
        // c.from, which is 3 in the third case. The call list above already settles the number and
        // order of the pages.
        EXPECT_NE(text.find("Sheet number " + std::to_string(c.flags ? c.from : 1)),
                  std::string::npos)
            << text;
    }
}

TEST(PrintJob, AbandonedInPreparationOrStoppedByTheAbortCheck) {
    pftest::TempFolder folder;
    // The false argument makes OnPreparePrinting return before it reaches DoPreparePrinting. The
    // job then ends with 0 after that single hook, without an "end" call.
    pftest::PagesClient refusing(3, false);
    pf::PrintInfo info = PdfJob(folder.File("none.pdf"));
    EXPECT_EQ(pf::RunPrintJob(refusing, info, "Sheets"), 0);
    EXPECT_EQ(refusing.calls, std::vector<std::string>{"prepare"});
    EXPECT_FALSE(std::filesystem::exists(folder.File("none.pdf")));

    // The dialog's Cancel abandons the job too.
    pftest::PagesClient cancelled(3);
    pf::PrintInfo asked = PdfJob(folder.File("cancelled.pdf"));
    // This function answers in place of the print dialog, and its false gives the same result, 0,
    // as a client that refuses.
    asked.runDialog = [](pf::PrintDlgRecord&) { return false; };
    EXPECT_EQ(pf::RunPrintJob(cancelled, asked, "Sheets"), 0);

    pftest::PagesClient client(3);
    pf::PrintInfo job = PdfJob(folder.File("stopped.pdf"));
    // The abort check says yes twice and no on its third call, so of three pages the callback has
    // named 1 and 2 when the job stops. The result is then -1, which tells a stopped job from one
    // abandoned in preparation.
    int asks = 0;
    std::vector<int> pages;
    EXPECT_EQ(pf::RunPrintJob(
                  client, job, "Sheets", [&] { return ++asks <= 2; },
                  [&](int page) { pages.push_back(page); }),
              -1);
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    // OnEndPrinting runs for a stopped job too, so a client can rely on it for cleaning up once
    // printing has begun.
    EXPECT_EQ(client.calls.back(), "end");
    EXPECT_FALSE(std::filesystem::exists(folder.File("stopped.pdf")));
}

TEST(PrintJob, PreviewDrawsPagesIntoImagesOfThePrintersPage) {
    pftest::PagesClient client(2);
    pf::PrintPreview preview(client);
    // No output file is named, since the preview draws into images; the context made from these
    // printer settings below does not need one either.
    pf::PrintInfo info = PdfJob("");
    ASSERT_TRUE(preview.Start(info));
    auto ic = pf::CreatePrinterIC(info.dialog.printer);
    ASSERT_NE(ic, nullptr);
    auto page = preview.RenderPage(2);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetDeviceCaps(pf::caps::kHorzRes), ic->GetDeviceCaps(pf::caps::kHorzRes));
    EXPECT_EQ(page->GetDeviceCaps(pf::caps::kVertRes), ic->GetDeviceCaps(pf::caps::kVertRes));
    // The client set maxPage to 2, so page 3 gives null and reaches no hook. Page 1 is absent from
    // the list below as well, because pages are drawn only when asked for.
    EXPECT_EQ(preview.RenderPage(3), nullptr);
    preview.End();
    EXPECT_EQ(client.calls, (std::vector<std::string>{"prepare", "dc 2", "page 2", "end"}));
}

TEST(PrintDialog, TheRangeCopiesAndPrinterComeBackFromTheControls) {
    pf::PrintDlgRecord record;
    // The two flags disable the selection range and hide the print-to-file box. kPageNums is left
    // out, so the from field starts disabled although the record already holds a range.
    record.flags = pf::pd::kNoSelection | pf::pd::kHidePrintToFile;
    record.minPage = 1;
    record.maxPage = 5;
    record.fromPage = 1;
    record.toPage = 5;
    // The file dialog gets this path in two parts: /maps as its folder and Orders.pdf as its name.
    record.printer.outputProposal = "/maps/Orders.pdf";
    pf::PrintDialog dialog(record);
    // The PDF printer's file is asked on OK, from the proposal.
    pf::PromptScript script;
    script.AnswerFile("/tmp/chosen.pdf");
    pf::test::OnNextModal([](pf::Dialog& d) {
        EXPECT_FALSE(d.GetDlgItem(pf::PrintDialog::kRangeSelection)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(pf::PrintDialog::kPrintToFile)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(pf::PrintDialog::kFrom)->IsWindowEnabled());
        auto* printers = d.GetDlgItemAs<pf::ComboBox>(pf::PrintDialog::kPrinterList);
        ASSERT_NE(printers, nullptr);
        EXPECT_EQ(printers->GetLBText(printers->GetCurSel()), pf::kPdfPrinterName);
        // The from field takes input only once the page range is chosen, so this click comes
        // before the typing.
        pf::test::Click(*d.GetDlgItem(pf::PrintDialog::kRangePages));
        EXPECT_TRUE(d.GetDlgItem(pf::PrintDialog::kFrom)->IsWindowEnabled());
        pf::test::SetText(*d.GetDlgItem(pf::PrintDialog::kFrom), "2");
        pf::test::SetText(*d.GetDlgItem(pf::PrintDialog::kTo), "9");
        pf::test::SetText(*d.GetDlgItem(pf::PrintDialog::kCopies), "3");
        pf::test::Click(*d.GetDlgItem(pf::PrintDialog::kCollate));
        EXPECT_TRUE(pf::test::SaveImage(d, "print-dialog.png"));
        // OK brings up the file question that the script answers, then closes the dialog so that
        // DoModal can return.
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    EXPECT_EQ(dialog.DoModal(), pf::dlgid::kOk);
    EXPECT_EQ(record.flags & pf::pd::kPageNums, pf::pd::kPageNums);
    EXPECT_EQ(record.fromPage, 2);
    EXPECT_EQ(record.toPage, 5) << "kept within the pages";
    EXPECT_EQ(record.copies, 3);
    EXPECT_NE(record.flags & pf::pd::kCollate, 0u);
    ASSERT_EQ(script.FileDialogs().size(), 1u);
    const pf::FileDialogRequest& asked = script.FileDialogs()[0].request;
    EXPECT_TRUE(asked.save);
    EXPECT_TRUE(asked.overwritePrompt);
    EXPECT_EQ(asked.initialFolder, "/maps");
    EXPECT_EQ(asked.initialName, "Orders.pdf");
    EXPECT_EQ(record.printer.outputFile, "/tmp/chosen.pdf");
    EXPECT_TRUE(record.printer.outputAsked);
}

}  // namespace
