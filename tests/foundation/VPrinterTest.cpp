// Printer, report and yes/no boxes, with the prompt service answering.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/VPrinter.h"
#include "foundation/VReport.h"
#include "foundation/VYesNo.h"
#include "platform/Profile.h"
#include "platform/Prompt.h"

namespace {

// Checks message boxes by queuing button presses in a pf::PromptScript, calling the class under
// test and reading back the recorded requests; Fail is the callback a script gets for turning its
// complaints into test failures. The printer test instead installs a profile reader that names a
// PDF file as the default device, prints two pages and counts them in the finished file. The path
// in g_pdfPath must be set before that reader is asked, and the file is read after the printer
// object is gone.
void Fail(const std::string& message) {
    ADD_FAILURE() << message;
}

TEST(VReport, ErrorAndWarningTakeTheirTextsFromTheStringTable) {
    pf::PromptScript script(&Fail);
    script.Answer(pf::IDOK).Answer(pf::IDOK).Answer(pf::IDOK);
    VReport::ReportError(nullptr, 7002);
    VReport::ReportWarning(nullptr, 8020);
    VReport::ReportText(nullptr, "plain");
    // Stops the test here on a wrong count, because the lines below index the three boxes
    // directly.
    ASSERT_EQ(script.Boxes().size(), 3u);
    EXPECT_EQ(script.Boxes()[0].request.caption, "Error");
    EXPECT_EQ(script.Boxes()[0].request.text, "Error");
    EXPECT_EQ(script.Boxes()[0].request.icon, pf::BoxIcon::Stop);
    EXPECT_EQ(script.Boxes()[0].request.buttons, pf::BoxButtons::Ok);
    EXPECT_EQ(script.Boxes()[1].request.caption, "Warning");
    EXPECT_EQ(script.Boxes()[1].request.icon, pf::BoxIcon::Exclamation);
    EXPECT_EQ(script.Boxes()[2].request.text, "plain");
}

TEST(VYesNo, DefaultButtonsAndAnswers) {
    struct Case {
        bool withCancel;
        int32_t defaultAnswer;
        int pressed;
        // Position of the preselected button, counted from 1. With Cancel present, default 0 gives
        // button 3; default 2 gives button 2; 5 matches no answer and falls back to button 1.
        int defaultButton;
        // Yes answers 1, No 2 and Cancel 0, whatever the default was: default 5 with No pressed
        // still gives 2.
        int32_t answer;
        pf::BoxButtons buttons;
    } cases[] = {
        {true, 0, pf::IDCANCEL, 3, 0, pf::BoxButtons::YesNoCancel},
        {false, 2, pf::IDNO, 2, 2, pf::BoxButtons::YesNo},
        {false, 1, pf::IDYES, 1, 1, pf::BoxButtons::YesNo},
        {true, 5, pf::IDNO, 1, 2, pf::BoxButtons::YesNoCancel},
        // Default 0 without Cancel: No, not a third button that is not there.
        {false, 0, pf::IDNO, 2, 2, pf::BoxButtons::YesNo},
    };
    for (const Case& c : cases) {
        // A new script for each case keeps Boxes() down to that case's single box, so index 0 is
        // the right one.
        pf::PromptScript script(&Fail);
        script.Answer(c.pressed);
        int32_t answer = VYesNo::AskQuestion(c.withCancel, c.defaultAnswer, "Caption", nullptr,
                                             "Delete %s?", "it");
        EXPECT_EQ(answer, c.answer);
        ASSERT_EQ(script.Boxes().size(), 1u);
        const auto& box = script.Boxes()[0].request;
        EXPECT_EQ(box.defaultButton, c.defaultButton) << c.defaultAnswer;
        EXPECT_EQ(box.buttons, c.buttons);
        EXPECT_EQ(box.icon, pf::BoxIcon::Question);
        EXPECT_EQ(box.text, "Delete it?");
        EXPECT_EQ(box.caption, "Caption");
    }
    // A long question is not cut short.
    std::string path(500, 'x');
    pf::PromptScript script(&Fail);
    script.Answer(pf::IDYES);
    EXPECT_EQ(VYesNo::AskWarning(false, 1, "W", nullptr, "Save %s now?", path.c_str()), 1);
    EXPECT_EQ(script.Boxes()[0].request.text, "Save " + path + " now?");
    EXPECT_EQ(script.Boxes()[0].request.icon, pf::BoxIcon::Exclamation);
    // Without an answer variable no box is shown.
    VYesNo quiet(0, false, nullptr, "never", "", nullptr);
    EXPECT_EQ(script.Boxes().size(), 1u);
}

TEST(VPrinter, DeviceValueSplitsWithOrWithoutBlanks) {
    std::string d1, m1, p1, d2, m2, p2;
    VPrinter::SplitDeviceValue("Office Laser,winspool,LPT1:", d1, m1, p1);
    VPrinter::SplitDeviceValue("Office Laser,   winspool,  LPT1:", d2, m2, p2);
    EXPECT_EQ(d1, "Office Laser");
    EXPECT_EQ(m1, "winspool");
    EXPECT_EQ(p1, "LPT1:");
    EXPECT_EQ(d1, d2);
    EXPECT_EQ(m1, m2);
    EXPECT_EQ(p1, p2);
    // m1 and p1 still hold "winspool" and "LPT1:" from the first call, so finding them empty shows
    // that missing fields are cleared rather than left alone.
    VPrinter::SplitDeviceValue("OnlyName", d1, m1, p1);
    EXPECT_EQ(d1, "OnlyName");
    EXPECT_TRUE(m1.empty());
    EXPECT_TRUE(p1.empty());
}

// Carries the output path to TestDevice, whose signature has no room for extra data.
std::string g_pdfPath;
bool TestDevice(std::string_view key, std::string& value) {
    if (key != "Device") return false;
    // Splits into "PDF", "pdf" and the path; the third field, a port name on a real printer, is
    // here the file that gets written.
    value = "PDF, pdf, " + g_pdfPath;
    return true;
}
bool NoDevice(std::string_view, std::string&) {
    return false;
}

TEST(VPrinter, NestedDocumentsStartAndEndOneDocument) {
    g_pdfPath = testing::TempDir() + "quarvin_vprinter.pdf";
    // Removes a leftover from an earlier run, so the pages counted below can only come from this
    // one.
    std::remove(g_pdfPath.c_str());
    pf::RegisterPrinterProfileReader();
    pf::SetSystemProfileReader("windows", &TestDevice);
    {
        VPrinter printer("Report", false);
        ASSERT_NE(printer.GetDC(), nullptr);
        int32_t w = 0, h = 0;
        printer.GetPageSize(&w, &h);
        EXPECT_GT(w, 0);
        EXPECT_GT(h, w);
        ASSERT_NE(printer.BeginDoc(), nullptr);
        // The second call just raises the nesting to 2. The inner EndDoc then leaves the document
        // open, and the outer one brings the nesting back to 0.
        ASSERT_NE(printer.BeginDoc(), nullptr);
        EXPECT_EQ(printer.GetNesting(), 2);
        printer.GetDC()->TextOut(10, 10, "page one");
        printer.NewFrame();
        printer.GetDC()->TextOut(10, 10, "page two");
        printer.NewFrame();
        printer.EndDoc();
        EXPECT_EQ(printer.GetDC()->PagesPrinted(), 2);
        printer.EndDoc();
        EXPECT_EQ(printer.GetNesting(), 0);
        printer.EndDoc();  // one too many: nothing
    }
    // The block above has ended, so the printer's destructor has run before the file is opened.
    std::ifstream in(g_pdfPath, std::ios::binary);
    std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int pages = 0;
    // "/Type /Page" is also the start of "/Type /Pages", the page tree node. Comparing 12
    // characters leaves that node out, so two pages plus their tree count as 2, not 3.
    for (size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1))
        pages += pdf.compare(at, 12, "/Type /Pages") != 0;
    EXPECT_EQ(pages, 2);
    std::remove(g_pdfPath.c_str());

    pf::SetSystemProfileReader("windows", &NoDevice);
    VPrinter none;
    EXPECT_EQ(none.GetDC(), nullptr);
    EXPECT_FALSE(none.AttachDefaultPrinter());
    EXPECT_EQ(none.BeginDoc(), nullptr);
    EXPECT_EQ(none.GetNesting(), 0);
    // Starts at 1 so that the 0 expected below proves GetPageSize writes its result even without a
    // device.
    int32_t w = 1, h = 1;
    none.GetPageSize(&w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(std::string(none.GetDocName().GetText()), VPrinter::kDefaultDocName);
    // Takes NoDevice out again so that it does not stay installed for later tests.
    pf::SetSystemProfileReader("windows", nullptr);
}

}  // namespace
