// Printing in the running program as a user meets it: the printer chosen
// at start, File Print to the PDF printer asking for the file and saying
// where it went, a red link printed red, a file that cannot be written
// said in a message, Print Setup, a change of the system's printers, and
// Print Preview's picture.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AppFixture.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "app/PrintPreviewDlg.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapView.h"
#include "platform/CmdTarget.h"
#include "platform/ComboBox.h"
#include "platform/DC.h"
#include "platform/Dialog.h"
#include "platform/PrintDialog.h"
#include "platform/PrintSetupDialog.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "shapes/MapAnchor.h"
#include "tests/mapview/JoinAnchors.h"
#include "tests/support/PdfText.h"

namespace {

constexpr int kFilePrint = 57607;
constexpr int kRed = 4;  // the colour table's pure red

// Adds to the running program what the printing tests share: a small map with a red link, a count
// of the red pixels in a printed PDF, and an answer to the print dialog.
class PrintCommandsTest : public apptest::AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        Start();
    }
    // The menu is brought up to date first, so the state read is that of the present moment and
    // not of an earlier update.
    bool Enabled(int command) {
        Main().UpdateMenuItems();
        return Main().GetMenuItemState(command).enabled;
    }
    // The node joins the process and gets its position before its shape is made. The returned
    // pointer is for joining links; the caller does not delete it.
    WfConditional* AddConditional(const char* text, int16_t x, int16_t y) {
        auto* model = new WfConditional(text);
        Process().AddNewComponent(model);
        model->SetPosition(x, y);
        Tabs().GetMapPage()->CreateShapesFor({model});
        return model;
    }
    // A link of the colour from the right side of one node to the left
    // side of the other, as the link tool leaves it.
    WfLink* Join(WfAnchor* from, WfAnchor* to, int32_t colour) {
        // Null is passed on when no link came about, and RedLinkMap turns that into a failure.
        WfLink* link = JoinAnchors(Process(), *Tabs().GetMapPage(), from, to);
        if (link != nullptr) link->SetColour(colour);
        return link;
    }
    // Two decisions joined by a red link, far apart.
    void RedLinkMap() {
        Process().SetName("Orders");
        // The nodes share a height and lie 500 units apart (100 to 600), so the link between them
        // is long enough to be counted in pixels.
        WfConditional* left = AddConditional("Paid?", 100, 300);
        WfConditional* right = AddConditional("Shipped?", 600, 300);
        // An ASSERT in a helper returns from the helper only; the failure is recorded and the
        // calling test goes on.
        ASSERT_NE(Join(left, right, kRed), nullptr);
    }
    // How many pixels of the PNG pages of the PDF are clearly red.
    int RedPixels(const std::string& pdf) {
        // pdftoppm adds a page number and .png to this stem, one picture for each page. At 50 dots
        // an inch a Letter page on its side is 550 by 425 pixels. The quotes in the command keep a
        // name such as "Orders map.pdf" in one piece.
        const std::string stem = m_dir + "/page";
        testpdf::RunTool("pdftoppm -r 50 -png '" + pdf + "' '" + stem + "' 2>/dev/null");
        int red = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir)) {
            const std::string name = entry.path().filename().string();
            // rfind from position 0 can match only at the start, so this asks whether the name
            // begins with "page". The .ppm files written by this very loop land in the same folder
            // and are passed over by their extension.
            if (name.rfind("page", 0) != 0 || entry.path().extension() != ".png") continue;
            const std::string ppm = entry.path().string() + ".ppm";
            // Depth 8 gives one byte for each colour value, which is what CountRed reads.
            testpdf::RunTool("convert '" + entry.path().string() + "' -depth 8 '" + ppm + "'");
            red += CountRed(ppm);
        }
        return red;
    }
    // Reads a binary PPM: the text header, then three bytes a pixel. A file that is missing or of
    // another kind gives 0, so it shows up as a missing red line in the test.
    static int CountRed(const std::string& ppm) {
        std::ifstream in(ppm, std::ios::binary);
        std::string magic;
        int w = 0, h = 0, max = 0;
        in >> magic >> w >> h >> max;
        // A single white-space byte stands between the header and the pixels, and >> leaves it
        // unread. Without this every triple would start one byte early and the colours would be
        // mixed up.
        in.get();
        if (magic != "P6" || w <= 0 || h <= 0) return 0;
        // The cast comes first so that the product is worked out in size_t. A 550 by 425 picture
        // takes 701250 bytes. The buffer starts as zeros, so pixels lost to a short read count as
        // black.
        std::vector<unsigned char> rgb(static_cast<size_t>(w) * h * 3);
        in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        int red = 0;
        // Full red (255, 0, 0) counts, while a line's edge blended half with white, about (255,
        // 128, 128), does not, since 128 is not below 110.
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (rgb[i] > 180 && rgb[i + 1] < 110 && rgb[i + 2] < 110) ++red;
        return red;
    }
    // Answers the print dialog with OK as it stands.
    static void PressOk() {
        pf::test::OnNextModal(
            [](pf::Dialog& d) { pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk)); });
    }
};

TEST_F(PrintCommandsTest, APrinterIsChosenAtStartInLandscapeAndPreviewIsThere) {
    const pf::PrinterSettings* chosen = m_app->GetPrinter()->GetPrinterSettings();
    ASSERT_NE(chosen, nullptr) << "no printer chosen at start";
    EXPECT_EQ(chosen->device, pf::DefaultPrinterName());
    EXPECT_TRUE(chosen->landscape);
    EXPECT_EQ(chosen->paperSize, pf::paper::kLetter);
    EXPECT_TRUE(chosen->outputFile.empty()) << "no file chosen before the first print";
    EXPECT_TRUE(Enabled(CQuarvinView::kPrintPreview));
    EXPECT_TRUE(Enabled(CQuarvinApp::kPrintSetup));
}

TEST_F(PrintCommandsTest, FilePrintAsksForTheFileBesideTheMapAndSaysWhereItWent) {
    // The file question and the closing message expected below are those of the PDF printer, so
    // the test is skipped where the default is another one.
    if (pf::DefaultPrinterName() != pf::kPdfPrinterName) GTEST_SKIP() << "a system printer";
    RedLinkMap();
    const std::string pdf = m_dir + "/Orders map.pdf";
    pf::PromptScript script;
    // The script holds both answers before the command runs: the path for the file dialog, then OK
    // for the message box that follows the print.
    script.AnswerFile(pdf).Answer(pf::IDOK);
    PressOk();
    ASSERT_TRUE(Main().ExecuteCommand(kFilePrint));
    // This is an ASSERT because the next line takes the first record, which must exist.
    ASSERT_EQ(script.FileDialogs().size(), 1u) << "the PDF printer asks for its file";
    const pf::FileDialogRequest& asked = script.FileDialogs()[0].request;
    EXPECT_TRUE(asked.save);
    EXPECT_EQ(asked.title, "Print to File");
    EXPECT_EQ(asked.defaultExtension, "pdf");
    // A map never saved proposes its process's name.
    EXPECT_EQ(asked.initialName, "Orders.pdf");
    EXPECT_NE(asked.initialFolder, pf::ProgramFolder());
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "The printout was written to " + pdf + ".");
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string text = testpdf::PdfText(pdf);
    // The header names the process; the map's workflow prints its name.
    EXPECT_NE(text.find("Orders"), std::string::npos) << text;
    EXPECT_NE(text.find("Primary Workflow"), std::string::npos) << text;
    EXPECT_GT(RedPixels(pdf), 20) << "the red link prints red";

    // The next print asks again: the file was that print's.
    EXPECT_TRUE(m_app->GetPrinter()->GetPrinterSettings()->outputFile.empty());
    // Forgets the first print's records, so the counts below belong to the second print alone.
    script.ClearRecords();
    script.CancelFile();
    pf::test::OnNextModal([](pf::Dialog& d) {
        // Cancel in the file dialog keeps the print dialog open.
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
        // The click comes back after the file dialog was cancelled. The print dialog must still be
        // there then, and the Cancel that follows is what ends it.
        EXPECT_TRUE(d.IsWindow());
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel));
    });
    ASSERT_TRUE(Main().ExecuteCommand(kFilePrint));
    // One new request shows that the second print did not simply reuse the first one's path.
    EXPECT_EQ(script.FileDialogs().size(), 1u);
    EXPECT_TRUE(script.Boxes().empty()) << "a cancelled print says nothing";
}

TEST_F(PrintCommandsTest, AFileThatCannotBeWrittenIsSaidNeverSilent) {
    if (pf::DefaultPrinterName() != pf::kPdfPrinterName) GTEST_SKIP() << "a system printer";
    RedLinkMap();
    // The folder in this path is never created, so opening the file for writing has to fail
    // although the file dialog accepted the name.
    const std::string pdf = m_dir + "/no such folder/map.pdf";
    pf::PromptScript script;
    script.AnswerFile(pdf).Answer(pf::IDOK);
    PressOk();
    ASSERT_TRUE(Main().ExecuteCommand(kFilePrint));
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text,
              "The file " + pdf + " could not be written. Nothing was printed.");
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintCommandsTest, PrintReportWritesTheChosenFile) {
    if (pf::DefaultPrinterName() != pf::kPdfPrinterName) GTEST_SKIP() << "a system printer";
    Process().SetName("Orders");
    const std::string pdf = m_dir + "/report.pdf";
    pf::PromptScript script;
    script.AnswerFile(pdf).Answer(pf::IDOK);
    PressOk();
    ASSERT_TRUE(Main().ExecuteCommand(CQuarvinView::kPrintReport));
    ASSERT_EQ(script.FileDialogs().size(), 1u);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "The printout was written to " + pdf + ".");
    const std::string text = testpdf::PdfText(pdf);
    EXPECT_NE(text.find("Orders"), std::string::npos) << text;
    // The map's orientation is back after the upright report.
    EXPECT_TRUE(m_app->GetPrinter()->GetPrinterSettings()->landscape);
    EXPECT_TRUE(m_app->GetPrinter()->GetPrinterSettings()->outputFile.empty());
}

TEST_F(PrintCommandsTest, TheFieldsPagePrintsThroughTheApplicationPrinter) {
    if (pf::DefaultPrinterName() != pf::kPdfPrinterName) GTEST_SKIP() << "a system printer";
    Process().SetName("Orders");
    // File Print is the same command as for the map; the tab chosen beforehand is what makes it
    // print the fields.
    Tabs().SelectTab(CQuarvinView::kFieldsTab);
    const std::string pdf = m_dir + "/fields.pdf";
    pf::PromptScript script;
    script.AnswerFile(pdf).Answer(pf::IDOK);
    // Filled in by the hook; a title that is still empty afterwards would mean that no print
    // dialog came up.
    std::string dialogTitle;
    pf::test::OnNextModal([&](pf::Dialog& d) {
        dialogTitle = d.GetWindowText();
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    ASSERT_TRUE(Main().ExecuteCommand(kFilePrint));
    EXPECT_FALSE(dialogTitle.empty());
    ASSERT_EQ(script.FileDialogs().size(), 1u) << "the application printer's PDF file is asked";
    EXPECT_EQ(script.FileDialogs()[0].request.initialName, "Orders.pdf");
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text, "The printout was written to " + pdf + ".");
    EXPECT_TRUE(std::filesystem::exists(pdf));
    // The application's printer is as it was.
    EXPECT_TRUE(m_app->GetPrinter()->GetPrinterSettings()->landscape);
}

TEST_F(PrintCommandsTest, PrintSetupChoosesThePaperAndOrientationOfEveryMap) {
    pf::test::OnNextModal([](pf::Dialog& d) {
        auto* papers = d.GetDlgItemAs<pf::ComboBox>(pf::PrintSetupDialog::kPaperList);
        ASSERT_NE(papers, nullptr);
        // An ASSERT that fails in here leaves the hook before OK is clicked, so the setup is not
        // accepted with the wrong paper.
        ASSERT_TRUE(pf::test::ChooseEntry(*papers, "A4"));
        pf::test::Click(*d.GetDlgItem(pf::PrintSetupDialog::kPortrait));
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    // Taken before the command, while the page is still Letter on its side, about 279 mm across.
    // Upright A4 is 210 mm, so the width has to shrink.
    const int32_t landscapeWidth = m_app->GetPrinter()->GetPageWidth();
    ASSERT_TRUE(Main().ExecuteCommand(CQuarvinApp::kPrintSetup));
    const pf::PrinterSettings* chosen = m_app->GetPrinter()->GetPrinterSettings();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->paperSize, pf::paper::kA4);
    EXPECT_FALSE(chosen->landscape);
    EXPECT_LT(m_app->GetPrinter()->GetPageWidth(), landscapeWidth) << "upright A4 is narrower";
    EXPECT_EQ(m_app->GetPrinterSetupFlag(), 1);
    // The user's choice outlives a change of the system's printers.
    EXPECT_FALSE(m_app->OnPrintersChanged());
    EXPECT_FALSE(m_app->GetPrinter()->GetPrinterSettings()->landscape);

    // Cancel changes nothing.
    pf::test::OnNextModal([](pf::Dialog& d) {
        // The click changes the dialog's choice only; with Cancel after it the printer must stay
        // upright.
        pf::test::Click(*d.GetDlgItem(pf::PrintSetupDialog::kLandscape));
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel));
    });
    ASSERT_TRUE(Main().ExecuteCommand(CQuarvinApp::kPrintSetup));
    EXPECT_FALSE(m_app->GetPrinter()->GetPrinterSettings()->landscape);
}

TEST_F(PrintCommandsTest, AChangeOfTheSystemsPrintersIsFollowedUntilPrintSetup) {
    // Someone's earlier choice in the dialogs: an upright page.
    auto upright =
        std::make_unique<pf::PrinterSettings>(*m_app->GetPrinter()->GetPrinterSettings());
    // The settings are handed out as const, so a change is made on a copy that then replaces them.
    // This goes past Print Setup, so it does not count as the user's choice and OnPrintersChanged
    // may put landscape back.
    upright->landscape = false;
    m_app->GetPrinter()->SetPrinterSettings(std::move(upright));
    EXPECT_TRUE(m_app->OnPrintersChanged());
    // Fetched anew, since the earlier settings were replaced and a pointer to them may no longer
    // hold.
    const pf::PrinterSettings* chosen = m_app->GetPrinter()->GetPrinterSettings();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->device, pf::DefaultPrinterName());
    EXPECT_TRUE(chosen->landscape) << "the default printer is landscape again";
    // Becoming active with the printers unchanged does nothing.
    auto again = std::make_unique<pf::PrinterSettings>(*chosen);
    // The upright page serves as a marker: had activation chosen the printer again, landscape
    // would be back.
    again->landscape = false;
    m_app->GetPrinter()->SetPrinterSettings(std::move(again));
    m_app->OnActivateApp(true);
    EXPECT_FALSE(m_app->GetPrinter()->GetPrinterSettings()->landscape);
}

TEST_F(PrintCommandsTest, PrintPreviewsPictureShowsTheLinkLine) {
    RedLinkMap();
    int red = 0;
    // The page is painted inside the hook because the preview dialog exists only while the command
    // runs; the count is carried out by reference.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        auto& preview = dynamic_cast<CPrintPreviewDlg&>(d);
        // 800 by 620 is close to the shape of a Letter page on its side: 1.29 against 11 to 8.5,
        // also 1.29.
        std::unique_ptr<pf::DC> dc = pf::DC::CreateImage(800, 620);
        preview.PaintPage(*dc, 800, 620);
        for (int y = 0; y < 620; ++y)
            for (int x = 0; x < 800; ++x) {
                const pf::ColorRef c = dc->GetPixel(x, y);
                // A ColorRef keeps red in the lowest byte, then green, then blue, so 0x0000FF is
                // full red.
                const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
                // Looser than CountRed, so that a thin line blended with white still counts: (255,
                // 200, 200) passes with a difference of 55. Grey such as (210, 210, 210) fails on
                // the difference, and a faint (255, 235, 235) on the limit of 220.
                if (r > 200 && g < 220 && b < 220 && r - g > 30) ++red;
            }
        // The folder and the file name are joined as adjacent string literals, so the macro has to
        // be a literal that ends in a slash.
        EXPECT_TRUE(pf::test::SaveImage(preview, QUARVIN_TEST_OUTPUT "print-preview-link.png"));
        // Closes the preview, which lets ExecuteCommand return to the test.
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kCancel));
    });
    ASSERT_TRUE(Main().ExecuteCommand(CQuarvinView::kPrintPreview));
    // The line runs some 150 pixels of the picture; the arrowhead alone
    // is a handful.
    EXPECT_GT(red, 60);
}

}  // namespace
