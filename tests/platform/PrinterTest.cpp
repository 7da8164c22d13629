// Printing to the PDF printer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/DC.h"
#include "platform/Printer.h"

namespace {

// Printer contexts are taken through StartDoc, drawing, EndPage and EndDoc, and the PDF left on
// disk is read back as raw bytes to count its pages. A positive return means success and -1 a call
// made out of turn, which is how the tests check the order of calls. Others check which settings
// give no context and how the chosen paper changes the printable width. The count skips a match
// followed by "s", because "/Type /Pages" marks the page tree and not a page: one tree node with
// two pages gives 2.
int CountPageObjects(const std::string& pdf) {
    int pages = 0;
    const std::string key = "/Type /Page";
    for (size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1))
        if (at + key.size() >= pdf.size() || pdf[at + key.size()] != 's') ++pages;
    return pages;
}

TEST(Printer, TwoPagesToAPdfFile) {
    std::string path = testing::TempDir() + "quarvin_two_pages.pdf";
    // A file left by an earlier run could pass for this run's output, so it is removed first; it
    // does not matter if there is none.
    std::remove(path.c_str());
    pf::PrinterSettings settings;
    settings.outputFile = path;
    auto dc = pf::DC::CreatePrinter(settings);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(dc->IsPrinting());
    EXPECT_EQ(dc->GetDeviceCaps(pf::caps::kLogPixelsY), 300);
    EXPECT_EQ(dc->GetDeviceCaps(pf::caps::kTechnology), pf::caps::kRasPrinter);
    int width = dc->GetDeviceCaps(pf::caps::kHorzRes);
    // At 300 dots to the inch, 1500 dots are 5 inches, a floor that leaves room for the default
    // paper's margins.
    EXPECT_GT(width, 1500);
    EXPECT_EQ(dc->EndPage(), -1);  // no document yet
    ASSERT_GT(dc->StartDoc("Report"), 0);
    for (int page = 1; page <= 2; ++page) {
        ASSERT_GT(dc->StartPage(), 0);
        dc->TextOut(100, 100, page == 1 ? "first page" : "second page");
        dc->Rectangle(50, 50, width - 50, 400);
        ASSERT_GT(dc->EndPage(), 0);
    }
    ASSERT_GT(dc->EndDoc(), 0);
    EXPECT_EQ(dc->PagesPrinted(), 2);
    std::ifstream in(path, std::ios::binary);
    std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // file's first four bytes.
    EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
    EXPECT_EQ(CountPageObjects(pdf), 2);
    std::remove(path.c_str());
}

TEST(Printer, DrawingAfterEndPageOpensTheNextPageAndAbortLeavesNoFile) {
    std::string path = testing::TempDir() + "quarvin_next_page.pdf";
    pf::PrinterSettings settings;
    settings.outputFile = path;
    settings.landscape = true;
    auto dc = pf::DC::CreatePrinter(settings);
    ASSERT_NE(dc, nullptr);
    EXPECT_GT(dc->GetDeviceCaps(pf::caps::kHorzRes), dc->GetDeviceCaps(pf::caps::kVertRes));
    ASSERT_GT(dc->StartDoc("Scripts"), 0);
    // The refused second StartDoc leaves the open document as it was: both pages below still go
    // into it.
    EXPECT_EQ(dc->StartDoc("again"), -1);
    // StartPage is not called in this test, yet EndPage succeeds after this text. Called again
    // with nothing drawn in between, it returns -1.
    dc->TextOut(10, 10, "one");
    ASSERT_GT(dc->EndPage(), 0);
    EXPECT_EQ(dc->EndPage(), -1);  // no page open
    dc->TextOut(10, 10, "two");    // opens the second page
    ASSERT_GT(dc->EndPage(), 0);
    ASSERT_GT(dc->EndDoc(), 0);
    std::ifstream in(path, std::ios::binary);
    std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(CountPageObjects(pdf), 2);
    in.close();
    // The finished file has to go before the next job uses the same path, or the last check could
    // find it and say nothing about AbortDoc.
    std::remove(path.c_str());

    // The same context takes another document after EndDoc. AbortDoc needs no EndPage first, even
    // with text already drawn.
    ASSERT_GT(dc->StartDoc("Cancelled"), 0);
    dc->TextOut(10, 10, "never printed");
    ASSERT_GT(dc->AbortDoc(), 0);
    EXPECT_FALSE(std::ifstream(path).good());
}

TEST(Printer, UnknownPrinterAndPdfWithoutFileGiveNoContext) {
    pf::PrinterSettings settings;
    settings.device = "no such printer here";
    EXPECT_EQ(pf::DC::CreatePrinter(settings), nullptr);
    // Default settings work in the first test once a file is named; here outputFile is empty and
    // the result is null.
    EXPECT_EQ(pf::DC::CreatePrinter(pf::PrinterSettings{}), nullptr);
    EXPECT_FALSE(pf::DefaultPrinterName().empty());
    EXPECT_EQ(pf::PrinterNames().front(), pf::kPdfPrinterName);
}

// Every paper Print Setup lists prints on a page of its own size: upright,
// a page's printable width in millimetres is the paper's width less the
// margins, so the listed sizes give distinct widths where the papers differ.
TEST(Printer, EveryListedPaperPrintsOnItsOwnSize) {
    struct Case {
        const char* name;
        int widthMm;  // the paper's width
    };
    // Widths are rounded to whole millimetres: Letter's 8.5 inches are 215.9, given as 216.
    const Case cases[] = {{"Letter", 216}, {"Legal", 216}, {"Tabloid", 279}, {"Executive", 184},
                          {"A3", 297},     {"A4", 210},    {"A5", 148},      {"B5 (JIS)", 182},
                          {"Envelope DL", 110}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const pf::PaperSize* paper = nullptr;
        for (const pf::PaperSize& p : pf::PaperSizes())
            if (std::string(p.name) == c.name) paper = &p;
        ASSERT_NE(paper, nullptr) << "not listed";
        pf::PrinterSettings settings;
        settings.paperSize = paper->number;
        // No document is started, but the PDF printer gives no context without a file name.
        settings.outputFile = testing::TempDir() + "quarvin_paper.pdf";
        auto dc = pf::DC::CreatePrinter(settings);
        ASSERT_NE(dc, nullptr);
        const int width = dc->GetDeviceCaps(pf::caps::kHorzSize);
        EXPECT_LE(width, c.widthMm);
        // The 40 mm allow for both side margins. A4 must report 170 to 210, so a page still on A5,
        // at most 148, would fail.
        EXPECT_GE(width, c.widthMm - 40) << "printed on another paper";
    }
    // The numbers are distinct, so a stored choice names one paper.
    std::vector<int> numbers;
    for (const pf::PaperSize& p : pf::PaperSizes()) numbers.push_back(p.number);
    // adjacent_find compares neighbours only, so equal numbers must first be brought together: in
    // 1, 9, 1 the pair would go unseen.
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end());
}

}  // namespace
