// The printer's page layout (margins, bands, the page of no printer), the
// header and footer lines, the map's scale and pages at a print percent and
// fit to page, and a map printed to PDF on the PDF printer, read back with
// poppler's pdftotext and pdftoppm.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfConditional.h"
#include "MODEL/WfFreeText.h"
#include "MODEL/WfGroup.h"
#include "MODEL/WfRendezvous.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapShapeRegistry.h"
#include "mapview/MapView.h"
#include "platform/Button.h"
#include "platform/DC.h"
#include "platform/PrintDialog.h"
#include "platform/Printer.h"
#include "platform/Prompt.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"
#include "shapes/MapCurve.h"
#include "shapes/MapFont.h"
#include "shapes/MapGroup.h"
#include "shapes/MapShape.h"
#include "tests/support/PdfText.h"

namespace {

// Returns an absolute path so that the file names handed to the printer and to the poppler
// commands do not depend on the working directory. create_directories accepts a folder that
// already exists, so each test may call this as often as it likes.
std::string OutputFolder() {
    std::filesystem::create_directories("printing");
    return std::filesystem::absolute("printing").string();
}

// The caller owns the settings until it moves them into SetPrinterSettings. The resolution decides
// the pixel numbers the tests expect: at the default 600 one map unit is 600 / 96 = 6.25 pixels,
// at 96 it is exactly one.
std::unique_ptr<pf::PrinterSettings> PdfPrinter(const std::string& file, int dpi = 600) {
    auto settings = std::make_unique<pf::PrinterSettings>();
    settings->device = pf::kPdfPrinterName;
    settings->outputFile = file;
    settings->resolution = dpi;
    return settings;
}

std::string RunTool(const std::string& command) {
    return testpdf::RunTool(command);
}

// A map view of a process in a window of its own.
class PrintedMap {
public:
    // The workflow is looked up among the components the process already has after construction.
    // If none is a WfWorkflow, primary stays null, so a test that uses it asserts it first. With
    // several, the last one found wins.
    explicit PrintedMap(const char* name = "Orders") : process(nullptr, name, nullptr) {
        process.SetName(name);
        printer.SetView(&view);
        frame.CreateTopLevel("Map", pf::Rect{0, 0, 660, 500}, pf::ws::kVisible);
        for (int32_t i = 0; i < process.GetComponentCount(); ++i)
            if (auto* w = dynamic_cast<WfWorkflow*>(process.GetComponentAt(i))) primary = w;
    }
    // The destructor body runs before any member is destroyed, so the shapes are released while
    // the process, registry and printer still exist.
    ~PrintedMap() { view.ReleaseShapes(); }

    // Hands the new model to the process; the tests keep the returned pointer for lookups and
    // never delete it. Call this before Open to have the view make its shape; the tests find that
    // shape afterwards with FindShapeForObject. Positions are 16 bits wide, so x and y must stay
    // within 32767.
    WfConditional* AddConditional(const char* text, int16_t x, int16_t y) {
        auto* model = new WfConditional(text);
        process.AddNewComponent(model);
        model->SetPosition(x, y);
        return model;
    }
    // Call this once the model is filled. ASSERT_TRUE needs a function returning void and leaves
    // just this function when it fails: the calling test runs on with the failure recorded.
    void Open() {
        MapViewParts parts;
        parts.process = &process;
        parts.registry = &registry;
        parts.undo = &undo;
        parts.printer = &printer;
        view.SetParts(parts);
        ASSERT_TRUE(view.Create(&frame, 1, pf::Rect{0, 0, 640, 480}, pf::ws::kVisible));
        view.OnInitialUpdate();
    }
    pf::Rect Extent() {
        VRectangle extent;
        view.GetShapesExtent(&extent);
        return extent.GetRect();
    }

    // Members are built in this order and destroyed in reverse, so the view goes first and the
    // process outlives the registry, the printer and the view that were given pointers to it or to
    // each other.
    pf::Window frame;
    WfBusProcess process;
    WfWorkflow* primary = nullptr;
    MapShapeRegistry registry{&process};
    UndoMgr undo{nullptr, nullptr};
    MapPrinter printer;
    MapView view;
};

TEST(MapPrinter, HalfInchMarginsOnA600DpiPrinterAre300Pixels) {
    MapPrinter printer;
    printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf"));
    // The capabilities have to be read before the margins are converted: inches become pixels
    // through the printer's dpi, here 0.5 * 600 = 300.
    ASSERT_EQ(printer.ReadPrinterCaps(0), 1);
    EXPECT_EQ(printer.GetDpiX(), 600);
    EXPECT_EQ(printer.GetDpiY(), 600);
    WfBusProcess process(nullptr, "Orders", nullptr);
    process.SetMarginValues(0.5f, 0.5f, 0.5f, 0.5f);
    printer.LoadPageSettings(&process);
    printer.ComputeMarginPixels();
    int32_t l = 0, r = 0, t = 0, b = 0;
    printer.GetMarginPixels(&l, &r, &t, &b);
    EXPECT_EQ(l, 300);
    EXPECT_EQ(r, 300);
    EXPECT_EQ(t, 300);
    EXPECT_EQ(b, 300);
    // The indexes of the process: 0 top, 1 left, 2 bottom, 3 right.
    process.SetMarginValues(1.0f, 0.25f, 2.0f, 0.75f);
    // A changed process reaches the printer only through LoadPageSettings, and ComputeMarginPixels
    // takes no process, so both calls are repeated, in this order.
    printer.LoadPageSettings(&process);
    printer.ComputeMarginPixels();
    // The out parameters run left, right, top, bottom, unlike the top, left, bottom, right order
    // of SetMarginValues.
    printer.GetMarginPixels(&l, &r, &t, &b);
    EXPECT_EQ(l, 150);
    EXPECT_EQ(r, 450);
    EXPECT_EQ(t, 600);
    EXPECT_EQ(b, 1200);
    EXPECT_FALSE(std::filesystem::exists(OutputFolder() + "/unused.pdf"))
        << "reading the capabilities prints nothing";
}

TEST(MapPrinter, APrintProposesTheFileBesideTheMapAndThePageLayoutLeavesTheProposal) {
    MapPrinter printer;
    printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf"));
    ASSERT_EQ(printer.ReadPrinterCaps(0), 1);
    WfBusProcess process(nullptr, "Orders", nullptr);
    process.SetName("Orders");
    process.GetPath().Assign((OutputFolder() + "/Orders.ztm").c_str());
    const pf::PrinterSettings* settings = printer.GetPrinterSettings();
    ASSERT_NE(settings, nullptr);
    // The layout is asked at every move of a shape: it reads no folder.
    int32_t w = 0, h = 0;
    printer.GetPrintableArea(&process, &w, &h, nullptr, nullptr, 0);
    EXPECT_EQ(settings->outputProposal, "");
    std::string proposed;
    // The proposal is captured inside the callback, while the print is under way, because
    // PrintWrapped puts the printer's earlier settings back when it ends. The expected 1 is the
    // value the callback returned.
    EXPECT_EQ(printer.PrintWrapped(&process,
                                   [&] {
                                       proposed = printer.GetPrinterSettings()->outputProposal;
                                       return 1;
                                   }),
              1);
    // Only the file name is searched for, so the test does not depend on how the folder in front
    // of it is written.
    EXPECT_NE(proposed.find("Orders.pdf"), std::string::npos) << proposed;
}

TEST(MapPrinter, WithoutAPrinterTheLetterPageAtTenDpi) {
    MapPrinter printer;
    EXPECT_EQ(printer.GetPrinterSettings(), nullptr);
    EXPECT_EQ(printer.ReadPrinterCaps(0), 0);
    WfBusProcess process(nullptr, "Orders", nullptr);
    int32_t w = 0, h = 0, dx = 0, dy = 0;
    EXPECT_EQ(printer.GetPrintableArea(&process, &w, &h, &dx, &dy, 1), 1);
    // Letter on its long side is 11 by 8.5 inches, 110 by 85 pixels at 10 dpi. Taking half an
    // inch, 5 pixels, off each side leaves 100 by 75, and the header and footer bands then come
    // off the height.
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 75 - printer.GetBandHeight());
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, 10);
    // No printer settings: the print stops with message 303.
    pf::PromptScript script;
    script.Answer(pf::dlgid::kOk);
    EXPECT_EQ(printer.PreparePrinter(), 0);
    ASSERT_EQ(script.Boxes().size(), 1u);
    EXPECT_EQ(script.Boxes()[0].request.text,
              "Windows cannot print due to a problem with the current printer setup.");
}

TEST(MapPrinter, HeaderAndFooterLines) {
    struct Case {
        const char* name;
        const char* headerText;
        const char* footerText;
        const char* path;
        int32_t page;
        const char* header;
        const char* footer;
    };
    // The header joins text and name with " - " only when both are present. The footer's separator
    // depends on its text alone: with "Confidential" and no path, the dash stays and two spaces
    // precede "Page 12". With neither, the line still begins with a space. Of the path only the
    // part after the last backslash appears.
    const Case cases[] = {
        {"Orders", "Weekly", "Confidential", "C:\\maps\\orders.ztm", 3, "Weekly - Orders",
         "Confidential - orders.ztm Page 3"},
        {"Orders", "", "", "C:\\maps\\orders.ztm", 3, "Orders", "orders.ztm Page 3"},
        {"", "Weekly", "Confidential", "", 12, "Weekly", "Confidential -  Page 12"},
        {"", "", "", "", 1, "", " Page 1"},
    };
    for (const Case& c : cases) {
        WfBusProcess process(nullptr, c.name, nullptr);
        process.SetName(c.name);
        process.GetHeaderText() = c.headerText;
        process.GetFooterText() = c.footerText;
        process.GetPath() = c.path;
        MapPrinter printer;
        // GetHeaderLine and GetFooterLine take no process, so the texts, name and path must all be
        // set before this call. The page number is the one part passed in later.
        printer.LoadPageSettings(&process);
        EXPECT_EQ(printer.GetHeaderLine(), c.header) << c.name << "/" << c.headerText;
        EXPECT_EQ(printer.GetFooterLine(c.page), c.footer) << c.footerText << "/" << c.path;
    }
}

TEST(MapPrinter, BandsAreMeasuredOnlyWhenOnAndFontsNeverBelowOnePoint) {
    MapPrinter printer;
    printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf"));
    printer.ReadPrinterCaps(0);
    WfBusProcess process(nullptr, "Orders", nullptr);
    process.GetHeaderText() = "Weekly";
    auto ic = pf::CreatePrinterIC(*printer.GetPrinterSettings());
    ASSERT_NE(ic, nullptr);
    process.SetHeader(0);
    process.SetFooter(1);
    int32_t w = 0, h = 0;
    // MeasureHeader and MeasureFooter see the process's switches only through the printer, so a
    // layout is run after the switches are set and before anything is measured.
    printer.GetPrintableArea(&process, &w, &h, nullptr, nullptr, 1);
    EXPECT_EQ(printer.MeasureHeader(*ic), 0);
    EXPECT_EQ(printer.GetHeaderHeight(), 0);
    const int32_t footer = printer.MeasureFooter(*ic);
    EXPECT_GT(footer, 0);
    EXPECT_EQ(printer.GetBandHeight(), footer);
    process.SetHeader(1);
    printer.GetPrintableArea(&process, &w, &h, nullptr, nullptr, 1);
    EXPECT_GT(printer.GetHeaderHeight(), 0);
    // The footer is still on and unchanged, so turning the header on adds exactly its height to
    // the bands.
    EXPECT_EQ(printer.GetBandHeight(), printer.GetHeaderHeight() + footer);
    // 600 / 96: a 10-point font prints at 62 points, a 1-point one at 6.
    MapFont ten("Arial", 10);
    EXPECT_EQ(printer.ScaleFont(&ten), 1);
    EXPECT_EQ(ten.GetSize(), 62);
    // A null font is answered with 0, where a scaled one gives 1.
    EXPECT_EQ(printer.ScaleFont(static_cast<MapFont*>(nullptr)), 0);
    MapPrinter plain;  // print scale 1.0 until a layout is made
    MapFont one("Arial", 1);
    plain.ScaleFont(&one);
    EXPECT_EQ(one.GetSize(), 1);
}

// The first page layout after the printer's capabilities are read measures
// its bands on the context that read them (unless the settings changed in
// between); its page is the one a printer made for the layout gives, over
// papers, orientations, resolutions and bands.
TEST(MapPrinter, TheLayoutAfterTheCapabilitiesIsTheOneAFreshPrinterGives) {
    struct Case {
        const char* name;
        int readAt;    // resolution when the capabilities are read
        int layoutAt;  // resolution when the page is laid out
        bool landscape;
        int paper;
        bool header;
        bool footer;
    };
    const Case cases[] = {
        {"letter landscape at 300", 300, 300, true, pf::paper::kLetter, true, true},
        {"A4 portrait at 600", 600, 600, false, pf::paper::kA4, true, true},
        {"legal, footer only", 300, 300, true, pf::paper::kLegal, false, true},
        {"no bands", 1200, 1200, false, pf::paper::kA5, false, false},
        {"300 read, laid out at 600", 300, 600, true, pf::paper::kLetter, true, true},
        {"600 read, laid out at 72", 600, 72, false, pf::paper::kA3, true, false},
    };
    const std::string file = OutputFolder() + "/unused.pdf";
    auto settings = [&](int dpi, const Case& c) {
        auto s = PdfPrinter(file, dpi);
        s->landscape = c.landscape;
        s->paperSize = c.paper;
        return s;
    };
    struct Layout {
        int32_t w = 0, h = 0, dx = 0, dy = 0, header = 0, bands = 0;
        // The defaulted comparison covers all six numbers, so a difference in size, dpi or either
        // band height fails the case.
        bool operator==(const Layout&) const = default;
    };
    // Header and band heights are read after GetPrintableArea because that call is what measures
    // them.
    auto layOut = [](MapPrinter& printer, const WfBusProcess& process) {
        Layout l;
        printer.GetPrintableArea(&process, &l.w, &l.h, &l.dx, &l.dy, 1);
        l.header = printer.GetHeaderHeight();
        l.bands = printer.GetBandHeight();
        return l;
    };
    for (const Case& c : cases) {
        WfBusProcess process(nullptr, "Orders", nullptr);
        process.SetName("Orders");
        process.GetHeaderText() = "Weekly";
        process.GetFooterText() = "Confidential";
        process.SetHeader(c.header ? 1 : 0);
        process.SetFooter(c.footer ? 1 : 0);
        MapPrinter first;
        first.SetPrinterSettings(settings(c.readAt, c));
        ASSERT_EQ(first.ReadPrinterCaps(0), 1) << c.name;
        // The settings are replaced without reading the capabilities again. In the cases with two
        // resolutions this changes the printer between reading and layout; in the others it
        // installs equal settings.
        first.SetPrinterSettings(settings(c.layoutAt, c));
        const Layout taken = layOut(first, process);
        // Laid out again: nothing is left of the context the capabilities
        // read, so the printer is made for the layout.
        const Layout made = layOut(first, process);
        EXPECT_EQ(taken, made) << c.name;
        // Bands take up height exactly when at least one of them is switched on; the "no bands"
        // case must come out at 0.
        EXPECT_EQ(made.bands > 0, c.header || c.footer) << c.name;
        // The dpi belongs to the last ReadPrinterCaps, not to the settings now installed: read at
        // 300 and laid out at 600, the layout still reports 300.
        EXPECT_EQ(made.dy, c.readAt) << c.name;
    }
}

TEST(MapPrinter, WindowExtentsAtAPercentAndFitToPage) {
    struct Case {
        int32_t percent;
        int32_t extent;
    };
    // The extent is 96 * 100 / percent: 50 % gives 192 and 400 % gives 24. A smaller window extent
    // over the same viewport means fewer map units per inch of paper, so the map prints larger.
    for (const Case c : {Case{100, 96}, Case{50, 192}, Case{200, 48}, Case{400, 24}}) {
        int32_t cx = 0, cy = 0;
        MapPrinter::GetWindowExtentFor(c.percent, 96, 96, &cx, &cy);
        EXPECT_EQ(cx, c.extent) << c.percent;
        EXPECT_EQ(cy, c.extent) << c.percent;
    }
    struct Fit {
        float g;
        int32_t extent;
    };
    // Here the factor works the other way round from a percent: a larger one widens the window and
    // shrinks the map. The results are close to 96 times the factor but not always equal to it:
    // 1.5 gives 145 rather than 144 and 2.0 gives 193 rather than 192, while 0.5 and 1.0 give 48
    // and 96.
    for (const Fit f : {Fit{1.5f, 145}, Fit{0.5f, 48}, Fit{1.0f, 96}, Fit{2.0f, 193}}) {
        int32_t cx = 0, cy = 0;
        MapPrinter::FitExtent(f.g, 96, 96, &cx, &cy);
        EXPECT_EQ(cx, f.extent) << f.g;
        EXPECT_EQ(cy, f.extent) << f.g;
    }
}

TEST(MapPrinter, AtOneHundredPercentAMapUnitIsSixAndAQuarterPixels) {
    PrintedMap map;
    map.printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf"));
    map.printer.ReadPrinterCaps(0);
    map.AddConditional("Big order?", 300, 90);
    map.Open();
    std::vector<MapPrinter::Page> pages;
    map.process.SetPrintZoom(100);
    map.printer.LoadPageSettings(&map.process);
    map.printer.ComputeMarginPixels();
    EXPECT_EQ(map.printer.Paginate(pages), 1);
    EXPECT_FLOAT_EQ(map.printer.GetPrintScale(), 6.25f);
    pf::Window host;
    // An image context is enough here: the test reads back the extents set for the page and does
    // not look at the pixels drawn.
    auto dc = pf::DC::CreateImage(100, 100);
    pf::PrintInfo info;
    info.dialog.minPage = info.dialog.maxPage = 1;
    // The pages have to be prepared before PreparePageDC can set up one of them; GetPages then
    // shows the list the printer keeps itself, apart from the local vector filled above.
    map.printer.PreparePrinting(&map.view, info);
    ASSERT_EQ(map.printer.GetPages().size(), 1u);
    map.printer.PreparePageDC(*dc, info);
    int32_t vx = 0, vy = 0, wx = 0, wy = 0;
    map.printer.GetMapPort()->GetViewportExtent(&vx, &vy);
    map.printer.GetMapPort()->GetWindowExtent(&wx, &wy);
    // Viewport over window is 600 / 96 = 6.25, the same scale that Paginate reported.
    EXPECT_EQ(vx, 600);
    EXPECT_EQ(wx, 96);
    map.printer.EndPrinting();
}

// The pages a map of one conditional prints at 100 %, with the conditional's
// right edge this many printer pixels past the first column.
int32_t PagesWithRightEdgePast(int32_t pixelsPast) {
    PrintedMap probe;
    probe.printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf", 96));
    probe.printer.ReadPrinterCaps(0);
    WfConditional* edge = probe.AddConditional("Edge", 100, 100);
    probe.Open();
    VRectangle bounds;
    probe.view.FindShapeForObject(edge, false)->GetBounds(&bounds, true);
    int32_t pw = 0, ph = 0;
    probe.printer.GetPrintableArea(&probe.process, &pw, &ph, nullptr, nullptr, 1);
    // At 96 dpi one map unit is one printer pixel; the conditional lies
    // right of every other shape.
    PrintedMap map;
    map.printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf", 96));
    map.printer.ReadPrinterCaps(0);
    const int32_t shift = pw + pixelsPast - bounds.GetRect().right;
    map.AddConditional("Edge", static_cast<int16_t>(100 + shift), 100);
    map.Open();
    // Confirms that the shift landed where intended before the page count is trusted. EXPECT is
    // used because this function returns a value, and gtest's ASSERT macros compile only in
    // functions returning void.
    EXPECT_EQ(map.Extent().right, pw + pixelsPast);
    std::vector<MapPrinter::Page> pages;
    map.printer.LoadPageSettings(&map.process);
    map.printer.ComputeMarginPixels();
    return map.printer.Paginate(pages);
}

TEST(MapPrinter, APageTheMapReachesOnlyWithinFifteenPixelsIsSkipped) {
    // The limit is inclusive: an overhang of 15 pixels still gives one page, and 16 starts a
    // second column.
    EXPECT_EQ(PagesWithRightEdgePast(0), 1);
    EXPECT_EQ(PagesWithRightEdgePast(15), 1);
    EXPECT_EQ(PagesWithRightEdgePast(16), 2);
    EXPECT_EQ(PagesWithRightEdgePast(200), 2);
}

TEST(MapPrinter, PagesRunRowByRowAndFitPrintsOnePage) {
    PrintedMap map;
    map.printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf", 96));
    map.printer.ReadPrinterCaps(0);
    map.AddConditional("Far", 1400, 1400);
    map.Open();
    int32_t pw = 0, ph = 0;
    map.printer.GetPrintableArea(&map.process, &pw, &ph, nullptr, nullptr, 1);
    std::vector<MapPrinter::Page> pages;
    map.process.SetPrintZoom(100);
    // Paginate takes no process, so a new print zoom counts only after the settings are loaded
    // again. The same holds for the change to 0 below.
    map.printer.LoadPageSettings(&map.process);
    const int32_t count = map.printer.Paginate(pages);
    ASSERT_GE(count, 2);
    // Origins must grow in y, or stay in the same row and grow in x. Each one must also be a whole
    // multiple of the printable width and height, so pages neither overlap nor leave a strip
    // between them.
    for (size_t i = 1; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].y > pages[i - 1].y ||
                    (pages[i].y == pages[i - 1].y && pages[i].x > pages[i - 1].x))
            << i;
        EXPECT_EQ(pages[i].x % pw, 0);
        EXPECT_EQ(pages[i].y % ph, 0);
    }
    // A print zoom of 0 selects fit to page, which brings the map that took several pages above
    // down to one.
    map.process.SetPrintZoom(0);
    map.printer.LoadPageSettings(&map.process);
    EXPECT_EQ(map.printer.Paginate(pages), 1);
    // A small map grows until its wider direction fills the page.
    PrintedMap small;
    small.printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf", 96));
    small.printer.ReadPrinterCaps(0);
    small.Open();
    small.process.SetPrintZoom(0);
    small.printer.LoadPageSettings(&small.process);
    EXPECT_EQ(small.printer.Paginate(pages), 1);
}

TEST(MapPrinter, LargeMapsAtHighPercentsKeepTheirPageOrigins) {
    // 16383 map units at 400 % on a 600-dpi printer: far beyond 16 bits.
    PrintedMap map;
    map.printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/unused.pdf", 600));
    map.printer.ReadPrinterCaps(0);
    // At 25 pixels for each map unit, x = 3000 already lies 75000 pixels to the right, more than
    // twice what a signed 16-bit number holds.
    map.AddConditional("Far", 3000, 100);
    map.Open();
    map.process.SetPrintZoom(400);
    map.printer.LoadPageSettings(&map.process);
    map.printer.ComputeMarginPixels();
    std::vector<MapPrinter::Page> pages;
    ASSERT_GE(map.printer.Paginate(pages), 1);
    const pf::Rect extent = map.Extent();
    // The conditional is the map's right end; its column starts past 16 bits.
    const int32_t pw = map.printer.GetPageWidth() - 600;
    const int32_t right = extent.right * 25;  // 600 / 96 at 400 %
    EXPECT_GT(pages.back().x, 32767);
    // Rounds the last occupied pixel down to a column start. With a column of 6000 and a right
    // edge at 77000, 76999 / 6000 is 12 and the origin 72000. The - 1 keeps an edge lying exactly
    // on a boundary in the column before it.
    EXPECT_EQ(pages.back().x, (right - 1) / pw * pw);
}

TEST(MapPrinter, PrintingClearsTheSelectionAndHidesHandlesUntilItEnds) {
    PrintedMap map;
    map.printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/selection.pdf"));
    map.printer.ReadPrinterCaps(0);
    WfConditional* model = map.AddConditional("Big order?", 300, 90);
    map.Open();
    std::vector<MapShape*> changed;
    map.view.SelectShape(map.view.FindShapeForObject(model, false), false, changed);
    std::vector<MapShape*> selection;
    ASSERT_EQ(map.view.GetSelection(selection), 1);
    // The handles must be showing beforehand, or finding them hidden during the print would prove
    // nothing.
    ASSERT_EQ(MapCurve::ShowHandles, 1);
    pf::PrintInfo info;
    // Starts at -1, a value the switch is not expected to have, so the test also fails if the
    // dialog hook is never run.
    int32_t handlesWhilePrinting = -1;
    // The hook takes the place of the print dialog and runs in the middle of PrintMap, so it can
    // observe the state during a print. Returning false cancels, and PrintMap then answers 0
    // instead of the 1 of a finished print.
    info.runDialog = [&](pf::PrintDlgRecord&) {
        handlesWhilePrinting = MapCurve::ShowHandles;
        return false;  // cancelled
    };
    EXPECT_EQ(map.printer.PrintMap(&map.view, info), 0);
    EXPECT_EQ(handlesWhilePrinting, 0);
    EXPECT_EQ(MapCurve::ShowHandles, 1);
    selection.clear();
    EXPECT_EQ(map.view.GetSelection(selection), 0) << "the selection stays cleared";
    EXPECT_FALSE(std::filesystem::exists(OutputFolder() + "/selection.pdf"));
}

TEST(MapPrinter, TheDialogsPrinterStaysChosenButAWrappedPrintPutsItBack) {
    MapPrinter printer;
    printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/first.pdf", 600));
    printer.ReadPrinterCaps(0);
    WfBusProcess process(nullptr, "Orders", nullptr);
    // The callback switches to another printer and reads its capabilities. Afterwards both the
    // settings and the dpi must be the first printer's again, since old settings with a dpi of 300
    // would give wrong page sizes.
    const int32_t result = printer.PrintWrapped(&process, [&] {
        printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/other.pdf", 300));
        printer.ReadPrinterCaps(0);
        EXPECT_EQ(printer.GetDpiX(), 300);
        return 1;
    });
    EXPECT_EQ(result, 1);
    ASSERT_NE(printer.GetPrinterSettings(), nullptr);
    EXPECT_EQ(printer.GetPrinterSettings()->outputFile, OutputFolder() + "/first.pdf");
    EXPECT_EQ(printer.GetDpiX(), 600);

    // The map's own print dialog: the printer chosen there stays.
    PrintedMap map;
    map.printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/first.pdf", 600));
    map.printer.ReadPrinterCaps(0);
    map.Open();
    pf::PrintInfo info;
    // This hook stands for a user who picks another file and resolution and confirms. The flags
    // are masked first, so other flags in the record do not matter to the comparison.
    info.runDialog = [&](pf::PrintDlgRecord& record) {
        EXPECT_EQ(record.flags & (pf::pd::kNoSelection | pf::pd::kHidePrintToFile),
                  pf::pd::kNoSelection | pf::pd::kHidePrintToFile);
        EXPECT_EQ(record.fromPage, 1);
        record.printer.outputFile = OutputFolder() + "/chosen.pdf";
        record.printer.resolution = 300;
        record.copies = 2;
        return true;
    };
    EXPECT_EQ(map.printer.PrintMap(&map.view, info), 1);
    EXPECT_EQ(map.printer.GetPrinterSettings()->outputFile, OutputFolder() + "/chosen.pdf");
    // The dpi follows the resolution chosen in the dialog, so the layout of this print is made for
    // the new printer.
    EXPECT_EQ(map.printer.GetDpiX(), 300);
    // Uncollated copies are the printer's to make.
    EXPECT_EQ(map.printer.GetPrinterSettings()->copies, 2);
    // The two copies are passed on in the printer settings, and the map's own count stays 1. Were
    // both 2, the copies would multiply to four.
    EXPECT_EQ(map.printer.GetCopies(), 1);
    EXPECT_TRUE(std::filesystem::exists(OutputFolder() + "/chosen.pdf"));
}

TEST(MapPrinter, AnAbortedPrintLeavesNoDocument) {
    PrintedMap map;
    const std::string file = OutputFolder() + "/aborted.pdf";
    std::filesystem::remove(file);
    map.printer.SetPrinterSettings(PdfPrinter(file, 96));
    map.printer.ReadPrinterCaps(0);
    // Far enough out to need several pages at 96 dpi, so that there is a second page to stop
    // before.
    map.AddConditional("Far", 1400, 1400);
    map.Open();
    std::vector<int> noticed;
    int asked = 0;
    // The first callback is asked whether to go on, the second is told the page. The first
    // question gets 1 < 2, true, and the next 2 < 2, false, so just page 1 is announced. PrintMap
    // answers -1 for an abort, apart from 0 for a cancelled dialog.
    const int result = map.printer.PrintMap(
        &map.view, pf::PrintInfo{}, [&] { return ++asked < 2; },
        [&](int page) { noticed.push_back(page); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(noticed, std::vector<int>{1});
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(MapCurve::ShowHandles, 1);
}

// The map of the fixture: a workflow, a conditional and a text, with a
// header and footer and the page border, printed at 100 % on a 600-dpi PDF
// printer.
TEST(MapPrinter, AMapPrintedToPdfShowsTheMapHeaderAndFooter) {
    PrintedMap map;
    const std::string pdf = OutputFolder() + "/orders-map.pdf";
    // Removes the result of an earlier run, which would otherwise satisfy the existence check
    // below.
    std::filesystem::remove(pdf);
    map.printer.SetPrinterSettings(PdfPrinter(pdf, 600));
    map.printer.ReadPrinterCaps(0);
    ASSERT_NE(map.primary, nullptr);
    map.primary->SetPosition(100, 80);
    map.AddConditional("Big order?", 320, 90);
    auto* text = new WfFreeText("Orders are checked by the clerk.", WfComponent::kFreeText);
    map.process.AddNewComponent(text);
    text->SetPosition(320, 240);
    text->SetWidth(160);
    text->SetHeight(60);
    text->SetBorder(1);
    map.process.GetHeaderText() = "Weekly";
    map.process.GetFooterText() = "Confidential";
    map.process.GetPath() = "C:\\maps\\orders.ztm";
    map.process.SetBorder(1);
    map.process.SetPrintZoom(100);
    map.Open();
    ASSERT_EQ(map.printer.PrintMap(&map.view, pf::PrintInfo{}), 1);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    // The final dash sends the text to standard output, where RunTool collects it; -layout keeps
    // words that stand on one line of the page together, as the header and footer searches need.
    const std::string words = RunTool("pdftotext -layout '" + pdf + "' -");
    EXPECT_NE(words.find("Weekly - Orders"), std::string::npos) << words;
    EXPECT_NE(words.find("Confidential - orders.ztm Page 1"), std::string::npos) << words;
    // The test sets this text nowhere: it comes from the workflow the process made, and shows that
    // the map itself was printed and not just its bands.
    EXPECT_NE(words.find("Primary Workflow"), std::string::npos) << words;
    const std::string png = OutputFolder() + "/orders-map-page1";
    // With -singlefile pdftoppm adds no page number to the name, only the extension, so the result
    // is found as png + ".png".
    RunTool("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + png + "'");
    EXPECT_TRUE(std::filesystem::exists(png + ".png"));
}

TEST(MapPrinter, PreviewDrawsTheBandsOfAPage) {
    PrintedMap map;
    map.printer.SetPrinterSettings(PdfPrinter(OutputFolder() + "/preview.pdf", 96));
    map.printer.ReadPrinterCaps(0);
    map.AddConditional("Big order?", 200, 90);
    map.process.GetHeaderText() = "Weekly";
    map.process.SetBorder(1);
    map.Open();
    map.printer.SetView(&map.view);
    pf::PrintPreview preview(map.printer);
    ASSERT_TRUE(preview.Start(pf::PrintInfo{}));
    // The number of pages is open until a page has been rendered; after page 1 it is 1, and asking
    // for page 2 gives null. The checks therefore depend on their order.
    EXPECT_EQ(preview.LastPage(), 0xFFFF) << "all pages in preview";
    std::unique_ptr<pf::DC> page = preview.RenderPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->SavePng(OutputFolder() + "/preview-page1.png"));
    // The grey header band inside the top margin.
    const int32_t y = 96 / 2 + map.printer.GetHeaderHeight() / 2;
    EXPECT_EQ(page->GetPixel(96 / 2 + 200, y) & 0xFFFFFF, MapPrinter::kBandGrey);
    EXPECT_EQ(preview.LastPage(), 1);
    EXPECT_EQ(preview.RenderPage(2), nullptr);
    preview.End();
    EXPECT_EQ(MapCurve::ShowHandles, 1);
    EXPECT_FALSE(std::filesystem::exists(OutputFolder() + "/preview.pdf"));
}

}  // namespace

namespace {

TEST(MapPrinter, FilePrintRunsThePrintDialogAndPrintsTheChosenPages) {
    PrintedMap map;
    const std::string pdf = OutputFolder() + "/file-print.pdf";
    std::filesystem::remove(pdf);
    map.printer.SetPrinterSettings(PdfPrinter(pdf, 96));
    map.printer.ReadPrinterCaps(0);
    map.AddConditional("Far", 1400, 1400);
    map.Open();
    int32_t pages = 0;
    // The hook must be registered before the command is sent, because the command opens the modal
    // dialog and does not return until it closes. The checks and clicks run inside that dialog.
    pf::test::OnNextModal([&](pf::Dialog& d) {
        // The map names its pages; print only the second.
        pages = std::atoi(d.GetDlgItemText(pf::PrintDialog::kTo).c_str());
        EXPECT_FALSE(d.GetDlgItem(pf::PrintDialog::kRangeSelection)->IsWindowEnabled());
        // The page range is selected before its two fields are filled in, and both get 2, so one
        // page in the middle of the job is printed.
        pf::test::Click(*d.GetDlgItem(pf::PrintDialog::kRangePages));
        pf::test::SetText(*d.GetDlgItem(pf::PrintDialog::kFrom), "2");
        pf::test::SetText(*d.GetDlgItem(pf::PrintDialog::kTo), "2");
        pf::test::Click(*d.GetDlgItem(pf::dlgid::kOk));
    });
    EXPECT_TRUE(map.view.OnCmdMsg(MapView::kFilePrint, nullptr));
    // No hook left over means that the dialog really opened and the checks inside it were run.
    EXPECT_EQ(pf::test::PendingModalHooks(), 0u);
    EXPECT_GE(pages, 2);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    const std::string words = RunTool("pdfinfo '" + pdf + "'");
    // Matches pdfinfo's padded column, and the newline keeps a count such as 10 from passing as 1.
    EXPECT_NE(words.find("Pages:           1\n"), std::string::npos) << words;
    // The single sheet keeps its number in the map: the footer says Page 2 although it is the
    // first page of the PDF.
    EXPECT_NE(RunTool("pdftotext '" + pdf + "' -").find("Page 2"), std::string::npos);
}

}  // namespace

namespace {

// A page of a PDF as pdftoppm rasterises it (binary PPM), pixel by pixel.
struct Raster {
    int width = 0, height = 0;
    // Three bytes a pixel, red, green and blue, row after row from the top. In a page 1000 wide,
    // the pixel at x = 10, y = 2 starts at (2 * 1000 + 10) * 3 = 6030.
    std::vector<unsigned char> rgb;
    // Does not check its arguments: x and y must lie within width and height, as they do in the
    // loops below.
    bool Is(int x, int y, bool (*pred)(int, int, int)) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return pred(rgb[i], rgb[i + 1], rgb[i + 2]);
    }
};
// Writes the page once as PPM, which is read back here, and once as PNG, which this code does not
// read. An unreadable result comes back as an empty Raster, so callers check the width before
// using the pixels.
Raster RasterOf(const std::string& pdf, const std::string& base, int dpi) {
    RunTool("pdftoppm -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" + pdf + "' '" + base +
            "'");
    RunTool("pdftoppm -png -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" + pdf + "' '" +
            base + "'");
    Raster r;
    std::ifstream in(base + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> r.width >> r.height >> maxValue;
    // Consumes the single whitespace byte between the header and the pixels. The >> operators stop
    // in front of it, and leaving it in would shift all the colours by one byte.
    in.get();
    if (magic != "P6" || r.width <= 0 || r.height <= 0) return {};
    r.rgb.resize(static_cast<size_t>(r.width) * r.height * 3);
    in.read(reinterpret_cast<char*>(r.rgb.data()), static_cast<std::streamsize>(r.rgb.size()));
    return r;
}

// Pixels smoothed towards white drop out: pure blue mixed half with white is about (127, 127,
// 255), and its red and green are over 110. The faint edges of a dot therefore count as gap.
bool BrightBlue(int r, int g, int b) {
    return b > 200 && r < 110 && g < 110;
}
// The upper bound on red keeps bright red out, the low green and blue keep out greys and browns.
bool DarkRed(int r, int g, int b) {
    return r > 90 && r < 170 && g < 50 && b < 50;
}

}  // namespace

// A group framed Dotted prints dotted, not as a solid line, and a
// rendezvous whose flow returns to its parent prints its mark.
TEST(MapPrinter, PenStylesAndTheFlowMarkPrintAsTheScreenShowsThem) {
    PrintedMap map;
    const std::string pdf = OutputFolder() + "/dotted-group.pdf";
    std::filesystem::remove(pdf);
    map.printer.SetPrinterSettings(PdfPrinter(pdf, 600));
    map.printer.ReadPrinterCaps(0);
    ASSERT_NE(map.primary, nullptr);
    map.primary->SetPosition(60, 60);
    WfConditional* member = map.AddConditional("Big order?", 260, 200);
    auto* rendezvous = new WfRendezvous("Meet");
    map.process.AddNewComponent(rendezvous);
    rendezvous->SetPosition(480, 200);
    rendezvous->SetReturnMode(1);
    map.process.SetPrintZoom(100);
    map.Open();
    // The group is made after Open because its shape takes the member's shape, which exists only
    // once the view is open. For the same reason it is added to the view by hand with AddShape.
    auto* groupModel = new WfGroup();
    map.process.AddNewComponent(groupModel);
    groupModel->SetPosition(260, 200);
    groupModel->SetBorderStyle(2);   // Dotted
    groupModel->SetBorderColour(1);  // blue
    map.view.AddShape(new MapGroup(
        &map.view, groupModel, std::vector<MapShape*>{map.view.FindShapeForObject(member, false)}));
    ASSERT_EQ(map.printer.PrintMap(&map.view, pf::PrintInfo{}), 1);
    // At 100 % a map unit is 1/96 inch, so at 150 dpi it covers about 1.56 pixels, which leaves
    // the dots of the frame and their gaps apart.
    const Raster page = RasterOf(pdf, OutputFolder() + "/dotted-group-page1", 150);
    ASSERT_GT(page.width, 0);
    // The frame's top edge: the row with the most blue; along it, the dots
    // and the gaps between them.
    int bestRow = -1, bestCount = 0;
    for (int y = 0; y < page.height; ++y) {
        int n = 0;
        for (int x = 0; x < page.width; ++x) n += page.Is(x, y, BrightBlue) ? 1 : 0;
        // The comma makes both assignments depend on the if. Because the comparison is strict, the
        // topmost of several equally blue rows is kept.
        if (n > bestCount) bestCount = n, bestRow = y;
    }
    ASSERT_GT(bestCount, 10) << "no group frame printed";
    int first = -1, last = -1, gaps = 0;
    for (int x = 0; x < page.width; ++x) {
        if (!page.Is(x, bestRow, BrightBlue)) continue;
        if (first < 0) first = x;
        // Counts a gap when at least one pixel that is not blue lies between two blue ones: with
        // blue at 10, 11, 14 and 15, the step from 11 to 14 is one gap.
        if (last >= 0 && x > last + 1) ++gaps;
        last = x;
    }
    // Asks for more than one gap in 20 pixels on average: a frame 300 pixels long needs at least
    // 16. A solid line has none and fails at any length.
    EXPECT_GT(gaps, (last - first) / 20) << "the Dotted frame printed as a solid line";
    // The mark's dark red, against the same map printed without it (the
    // rendezvous' own picture has a little of that red at its edge).
    const auto darkRed = [](const Raster& r) {
        int n = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) n += r.Is(x, y, DarkRed) ? 1 : 0;
        return n;
    };
    const int withMark = darkRed(page);
    // Only the model is changed; the same open view is printed again to a second file, so the two
    // pages differ in the mark alone and their dark red counts can be compared.
    rendezvous->SetReturnMode(0);
    const std::string plain = OutputFolder() + "/no-flow-mark.pdf";
    std::filesystem::remove(plain);
    map.printer.SetPrinterSettings(PdfPrinter(plain, 600));
    map.printer.ReadPrinterCaps(0);
    ASSERT_EQ(map.printer.PrintMap(&map.view, pf::PrintInfo{}), 1);
    const int withoutMark = darkRed(RasterOf(plain, OutputFolder() + "/no-flow-mark-page1", 150));
    // The 20 pixels of allowance keep a small difference in the smoothing of edges from passing
    // for the mark.
    EXPECT_GT(withMark, withoutMark + 20) << "the rendezvous' flow mark is not printed";
}
