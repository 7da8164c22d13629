// The pages' Print commands through the application's printer: the page's
// dialog, then its printout, the printer put back afterwards; and the
// shared page printer's job, writer and abort check.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "MODEL/WfBusProcess.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapPrinterPages.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"

namespace {

// Only builds settings and creates no file. The process id in the name keeps test runs going on
// side by side out of each other's output in the shared temporary folder.
std::unique_ptr<pf::PrinterSettings> Pdf(const std::string& file, bool landscape) {
    auto settings = std::make_unique<pf::PrinterSettings>();
    settings->outputFile =
        (std::filesystem::temp_directory_path() / (std::to_string(getpid()) + "-" + file)).string();
    settings->landscape = landscape;
    settings->resolution = 100;
    return settings;
}

// A page that records its calls; its dialog chooses another printer.
class RecordingPage : public PrintedPage {
public:
    bool PrintSetup(MapPrinter& printer) override {
        ++setups;
        // Choosing replaces the printer's settings with portrait ones under another file name, so
        // the test can tell them from the landscape ones it started with. A cancelled dialog
        // leaves the settings alone.
        if (ok) printer.SetPrinterSettings(Pdf("page-chosen.pdf", false));
        return ok;
    }
    int32_t Print(MapPrinter& printer) override {
        ++prints;
        // The file name is copied while the printout runs, because the settings in force now are
        // replaced again before the entry returns. Settings must be present here.
        printedOn = printer.GetPrinterSettings()->outputFile;
        return answer;
    }
    bool ok = true;
    int32_t answer = 1;
    int setups = 0;
    int prints = 0;
    std::string printedOn;
};

using Entry = int32_t (MapPrinter::*)(const WfBusProcess*, PrintedPage&);

TEST(PagePrint, EveryEntryRunsTheDialogThenThePrintoutAndPutsThePrinterBack) {
    const struct {
        const char* name;
        Entry entry;
    } entries[] = {
        {"data", &MapPrinter::PrintDataView},
        {"forms", &MapPrinter::PrintFormsView},
        {"settings", &MapPrinter::PrintSettingsView},
        {"scripts", &MapPrinter::PrintScriptView},
    };
    WfBusProcess process(nullptr, "Orders", nullptr);
    for (const auto& e : entries) {
        for (const bool ok : {true, false}) {
            // A fresh printer for each pass, so settings left by one entry cannot pass for those
            // another entry put back.
            MapPrinter printer;
            printer.SetPrinterSettings(Pdf("page-map.pdf", true));
            RecordingPage page;
            page.ok = ok;
            // Differs from the page's default of 1 and from the 0 of a cancelled dialog, so a
            // result of -1 can only be the page's own answer handed through.
            page.answer = -1;
            EXPECT_EQ((printer.*e.entry)(&process, page), ok ? -1 : 0) << e.name;
            EXPECT_EQ(page.setups, 1) << e.name;
            EXPECT_EQ(page.prints, ok ? 1 : 0) << e.name << " Cancel prints nothing";
            if (ok) {
                EXPECT_NE(page.printedOn.find("page-chosen.pdf"), std::string::npos);
            }
            ASSERT_NE(printer.GetPrinterSettings(), nullptr);
            // Checked after Cancel as well as after a printout; orientation and file name both
            // differ from the chosen printer's, so either one shows settings that were not put
            // back.
            EXPECT_TRUE(printer.GetPrinterSettings()->landscape) << e.name;
            EXPECT_NE(printer.GetPrinterSettings()->outputFile.find("page-map.pdf"),
                      std::string::npos)
                << e.name;
        }
    }
    // Without printer settings no dialog is shown (message 303).
    MapPrinter printer;
    printer.SetPrinterSettings(nullptr);
    RecordingPage page;
    pf::PromptScript script;
    script.Answer(pf::IDOK);
    EXPECT_EQ(printer.PrintDataView(&process, page), 0);
    EXPECT_EQ(page.setups, 0);
    EXPECT_EQ(script.Boxes().size(), 1u);
}

TEST(PagePrint, TheJobRefusesAnUnknownPrinterAndTheWriterStopsWhenAsked) {
    pf::PrinterSettings refused;
    refused.device = "No Such Printer Anywhere";
    {
        // Refused, and the user is told so.
        pf::PromptScript script;
        script.Answer(pf::IDOK);
        PagePrintJob none(refused, "");
        EXPECT_FALSE(none.IsOpen());
        ASSERT_EQ(script.Boxes().size(), 1u);
        EXPECT_EQ(script.Boxes()[0].request.text,
                  "The printer No Such Printer Anywhere could not be opened. Nothing was printed.");
    }

    const auto settings = Pdf("page-writer.pdf", false);
    // Removes a leftover file, so the checks for its absence below speak for this run alone.
    std::filesystem::remove(settings->outputFile);
    {
        PagePrintJob job(*settings, "");
        ASSERT_TRUE(job.IsOpen());
        job.SetMargins(50, 50, 50, 50);
        EXPECT_EQ(job.Left(), 50);
        EXPECT_GT(job.Right(), job.Left());
        int asked = 0;
        // The callback returns true to go on: calls one and two give 1 < 3 and 2 < 3, the third
        // gives 3 < 3 and stops the writer. The fourth Stopped() answers without asking, so the
        // count stays at 3.
        PageTextWriter writer(job, [&] { return ++asked < 3; });
        EXPECT_FALSE(writer.Stopped());
        EXPECT_FALSE(writer.Stopped());
        EXPECT_TRUE(writer.Stopped());
        EXPECT_TRUE(writer.Stopped()) << "stays stopped";
        EXPECT_EQ(asked, 3);
        writer.Write("stopped");
        writer.NewLine();
        // Even a Finish that reports success leaves no file once the writer has stopped.
        job.Finish(true);
    }
    EXPECT_FALSE(std::filesystem::exists(settings->outputFile)) << "an aborted job is dropped";
    {
        // A job left without Finish is dropped as well.
        PagePrintJob job(*settings, "");
        ASSERT_TRUE(job.IsOpen());
        // No callback is given here, so only the missing Finish can be the reason that no file
        // remains when the block ends.
        PageTextWriter writer(job);
        writer.Write("left open");
    }
    EXPECT_FALSE(std::filesystem::exists(settings->outputFile));
}

}  // namespace
