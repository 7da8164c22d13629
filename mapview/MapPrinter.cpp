/*
 * Prints a business process map, and wraps the printing of other views in the same printer setup.
 * PrintMap passes this object to pf::RunPrintJob, which comes back through the hooks at the end of
 * the code. Preparing loads the margins and texts, splits the map into m_pages, runs the print
 * dialog, then splits again for the printer chosen. For each page PreparePageDC sets the mapping
 * and the content rectangles that PrintPage then draws with. The steps share the printer's
 * resolution, margin pixels, band heights and m_printScale, so settings must be loaded and margins
 * converted before pages are laid out.
 */
#include "mapview/MapPrinter.h"

#include <algorithm>
#include <cmath>

#include "MODEL/DosMapFileDI.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "foundation/VPathString.h"
#include "foundation/VReport.h"
#include "mapview/MapView.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/Prompt.h"
#include "platform/Region.h"
#include "shapes/MapCurve.h"
#include "shapes/MapFont.h"
#include "shapes/MapPort.h"
#include "shapes/MapShape.h"

namespace {

// The mapping mode in which one map unit is as wide as it is high.
constexpr int32_t kIsotropic = 7;

pf::Rect RectOf(const VRectangle& r) {
    return r.GetRect();
}

}  // namespace

// Tells the user how a print ended. A plain success is silent; a success is reported when a PDF
// file name was asked for, so that the user learns where the file went. A failure names the file
// for a PDF printer and the device for any other.
void ReportPrintOutcome(pf::Window* owner, const pf::PrinterSettings& used, bool printed) {
    const bool pdf = pf::IsPdfPrinter(used.device);
    if (printed && !(pdf && used.outputAsked)) return;
    VString text;
    if (printed) {
        text.Format(LoadedString(MapPrinter::kWrittenTo).GetText(), used.outputFile.c_str());
    } else if (pdf) {
        text.Format(LoadedString(MapPrinter::kFileNotWritten).GetText(), used.outputFile.c_str());
    } else {
        text.Format(LoadedString(MapPrinter::kPrinterNotOpened).GetText(), used.device.c_str());
    }
    if (owner == nullptr) owner = pf::GetMainWindow();
    VReport(pf::kMbOk | (printed ? pf::kMbIconInformation : pf::kMbIconExclamation), nullptr, owner,
            text.GetText());
}

// Results other than 1 and kPrinterNotOpened bring up no message.
void MapPrinter::ReportMapPrinted(pf::Window* owner, int32_t result) {
    if (!m_device) return;
    if (result == 1 || result == pf::kPrinterNotOpened)
        ReportPrintOutcome(owner, *m_device, result == 1);
    // A file name that was asked for belongs to one job. It is cleared after the report, which
    // still reads it, so that the next job does not inherit it.
    if (m_device->outputAsked) {
        m_device->outputFile.clear();
        m_device->outputAsked = false;
    }
}

MapPrinter::MapPrinter() {
    m_headerFont = std::make_unique<MapFont>("Arial", 10);
    m_footerFont = std::make_unique<MapFont>("Arial", 10);
    // With no printer set this fills in the kNoPrinter page size and resolution, so the layout
    // fields hold defined values from the start.
    ReadPrinterCaps(0);
    m_port = std::make_unique<MapPort>(static_cast<pf::Window*>(nullptr));
}

MapPrinter::~MapPrinter() {
    ReleaseFonts();
}

// Takes ownership of the settings; null leaves the object without a printer. Page size and
// resolution stay those of the last ReadPrinterCaps.
void MapPrinter::SetPrinterSettings(std::unique_ptr<pf::PrinterSettings> settings) {
    m_device = std::move(settings);
}

// Margins are in inches, as ComputeMarginPixels multiplies them by dots per inch. The defaults are
// kept apart so that LoadPageSettings can return to them when there is no process.
void MapPrinter::SetDefaultMargins(float left, float right, float top, float bottom) {
    m_defaultLeft = m_leftMargin = left;
    m_defaultRight = m_rightMargin = right;
    m_defaultTop = m_topMargin = top;
    m_defaultBottom = m_bottomMargin = bottom;
}

// ---------------------------------------------------------------- layout

int32_t MapPrinter::ReadPrinterCaps(int32_t unused) {
    (void)unused;
    // The fallback values go in first, so both early returns leave a complete set and no mixture
    // with an earlier printer's numbers.
    m_printerFound = 0;
    m_pageWidth = kNoPrinterWidth;
    m_pageHeight = kNoPrinterHeight;
    m_dpiX = kNoPrinterDpi;
    m_dpiY = kNoPrinterDpi;
    if (!m_device) return 0;
    m_deviceName = m_device->device.c_str();
    m_outputName = m_device->outputFile.c_str();
    m_capsContext.reset();
    std::unique_ptr<pf::DC> ic = pf::CreatePrinterIC(*m_device);
    if (!ic) return 0;
    m_printerFound = 1;
    m_pageWidth = ic->GetDeviceCaps(pf::caps::kHorzRes);
    m_pageHeight = ic->GetDeviceCaps(pf::caps::kVertRes);
    m_dpiX = ic->GetDeviceCaps(pf::caps::kLogPixelsX);
    m_dpiY = ic->GetDeviceCaps(pf::caps::kLogPixelsY);
    // The page layout that follows (the open's first) measures its bands on
    // a context of this printer: it takes this one instead of making the
    // printer again.
    m_capsContext = std::move(ic);
    // The settings are kept beside the context so that TakeCapsContext can tell whether it still
    // fits the current printer.
    m_capsContextFor = *m_device;
    return 1;
}

// Hands out the kept context at most once. The member is emptied before the comparison, so a
// context that no longer matches is destroyed here and the caller has to make a new one.
std::unique_ptr<pf::DC> MapPrinter::TakeCapsContext() {
    std::unique_ptr<pf::DC> ic = std::move(m_capsContext);
    const pf::PrinterSettings& made = m_capsContextFor;
    // What the printer's context is made from; the file proposed and
    // whether it was asked for do not reach it.
    if (ic && m_device && made.device == m_device->device &&
        made.outputFile == m_device->outputFile && made.landscape == m_device->landscape &&
        made.copies == m_device->copies && made.resolution == m_device->resolution &&
        made.paperSize == m_device->paperSize)
        return ic;
    return nullptr;
}

// Copies what printing needs from the process. Without a process the margins return to the
// defaults, while the border, header and footer fields keep their values.
int32_t MapPrinter::LoadPageSettings(const WfBusProcess* process, bool proposeOutput) {
    m_process = process;
    if (process == nullptr) {
        m_leftMargin = m_defaultLeft;
        m_rightMargin = m_defaultRight;
        m_topMargin = m_defaultTop;
        m_bottomMargin = m_defaultBottom;
        return 1;
    }
    // The process numbers its margins 0 top, 1 left, 2 bottom and 3 right, which is not the order
    // of the fields here.
    m_leftMargin = process->GetMargin(1);
    m_rightMargin = process->GetMargin(3);
    m_topMargin = process->GetMargin(0);
    m_bottomMargin = process->GetMargin(2);
    m_borderOn = process->GetBorder();
    m_footerOn = process->GetFooter();
    m_headerOn = process->GetHeader();
    // The process hands its texts out for editing only; printing reads them.
    auto* editable = const_cast<WfBusProcess*>(process);
    m_headerText = editable->GetHeaderText().GetText();
    m_footerText = editable->GetFooterText().GetText();
    m_documentPath = editable->GetPath().GetText();
    m_processName = process->GetName().GetText();
    // The PDF printer proposes a file beside the map, named after it.
    if (m_device && proposeOutput) {
        WfAppModel* model = editable->GetAppModel();
        m_device->outputProposal = model != nullptr
                                       ? model->GetMapFile().DefaultPath(process, "pdf")
                                       : DosMapFileDI::DefaultName(process, "pdf");
    }
    return 1;
}

// Sets up the port's font, then checks for a printer. The old font is released first because the
// port holds a plain pointer to it. Answers 0, after telling the user, when no printer is set.
int32_t MapPrinter::PreparePrinter() {
    ReleaseFonts();
    m_printFont = std::make_unique<MapFont>("Arial", 8, true);
    m_port->SetFont(m_printFont.get());
    if (m_device) return 1;
    const std::string text = LoadedString(kNoPrinterSetupMessage).GetText();
    VReport(pf::kMbOk | pf::kMbIconExclamation, nullptr, nullptr, text.c_str());
    return 0;
}

// The order matters: the port is closed and lets go of the font before the font is destroyed,
// otherwise it would be left pointing at freed memory.
void MapPrinter::ReleaseFonts() {
    if (m_port && m_port->IsOpen()) m_port->Close();
    if (m_port) m_port->SetFont(nullptr);
    m_printFont.reset();
}

void MapPrinter::ComputeMarginPixels() {
    m_leftPixels = static_cast<int32_t>(m_leftMargin * static_cast<float>(m_dpiX));
    m_rightPixels = static_cast<int32_t>(m_rightMargin * static_cast<float>(m_dpiX));
    m_topPixels = static_cast<int32_t>(m_topMargin * static_cast<float>(m_dpiY));
    m_bottomPixels = static_cast<int32_t>(m_bottomMargin * static_cast<float>(m_dpiY));
}

int32_t MapPrinter::ScaleFont(MapFont* font) {
    if (font == nullptr) return 0;
    ScaleFont(static_cast<VFont*>(font));
    return 1;
}

// Changes the font's size in place, so callers that reuse the font save the size and set it back.
// At a scale of 600 / 96 = 6.25, size 10 becomes 62. The floor of 1 keeps a small scale from
// producing size 0.
void MapPrinter::ScaleFont(VFont* font) {
    if (font == nullptr) return;
    const auto size = static_cast<int32_t>(static_cast<float>(font->GetSize()) * m_printScale);
    font->SetSize(std::max(size, 1));
}

// The dash appears only between two non-empty parts: "Draft" and "Orders" give "Draft - Orders",
// and either one alone stands without it.
std::string MapPrinter::GetHeaderLine() const {
    std::string line = m_headerText.GetText();
    if (!line.empty() && !m_processName.IsEmpty()) line += " - ";
    line += m_processName.GetText();
    return line;
}

// The dash depends on the footer text alone, since the page number follows in any case. Nothing is
// put between the file name and the number, so any gap there has to come from the page format
// string.
std::string MapPrinter::GetFooterLine(int32_t page) const {
    std::string line = m_footerText.GetText();
    if (!line.empty()) line += " - ";
    VPathString path(m_documentPath.GetText());
    VString name;
    if (path.GetFileName(name)) line += name.GetText();
    VString number;
    number.Format(LoadedString(kPageFormat).GetText(), page);
    line += number.GetText();
    return line;
}

// Band height is the line's height in the scaled font plus one line of spacing; 0 when the band is
// off or the text has no height. m_printScale must be set beforehand.
int32_t MapPrinter::MeasureBand(pf::DC& dc, bool on, MapFont* font, const std::string& line) {
    if (!on || font == nullptr) return 0;
    const int32_t size = font->GetSize();
    ScaleFont(font);
    const pf::Font* previous = dc.SelectFont(font->GetPlatformFont());
    int32_t h = dc.GetTextExtent(line).cy;
    dc.SelectFont(previous);
    // The same font object is scaled again for each measurement and each page, so leaving it
    // enlarged would multiply the size every time.
    font->SetSize(size);
    if (h != 0) {
        pf::TextMetrics metrics;
        // Read after the previous font is selected again, so the spacing is a line of the
        // context's own font. A text 93 high with metrics of 16 and 0 gives a band of 109.
        dc.GetTextMetrics(metrics);
        h += metrics.height + metrics.externalLeading;
    }
    return h;
}

int32_t MapPrinter::MeasureHeader(pf::DC& dc) {
    return MeasureBand(dc, m_headerOn != 0, m_headerFont.get(), GetHeaderLine());
}

int32_t MapPrinter::MeasureFooter(pf::DC& dc) {
    // Measured with a two-digit page number.
    return MeasureBand(dc, m_footerOn != 0, m_footerFont.get(), GetFooterLine(99));
}

// Answers the printable area in pixels and the resolution; each result pointer may be null.
// Margins are recomputed on every call, but the bands are measured again only when the layout is
// stale or the caller forces it.
int32_t MapPrinter::GetPrintableArea(const WfBusProcess* process, int32_t* width, int32_t* height,
                                     int32_t* dpiX, int32_t* dpiY, int32_t force) {
    // Measuring must not change the file name proposed for PDF output, hence false.
    LoadPageSettings(process, false);
    ComputeMarginPixels();
    if (m_layoutStale != 0 || force != 0) {
        m_layoutStale = 0;
        // The bands are measured as the map printing measures them.
        m_headerHeight = 0;
        // Without a printer or a context for it both heights stay 0, so the bands take no room.
        m_bandHeight = 0;
        if (m_device) {
            std::unique_ptr<pf::DC> ic = TakeCapsContext();
            if (!ic) ic = pf::CreatePrinterIC(*m_device);
            if (ic) {
                int32_t sx = 0, sy = 0;
                ScreenDpi(&sx, &sy);
                // ScreenDpi answers a positive value, so this cannot divide by zero. The scale has
                // to be set before MeasureHeader, which enlarges the font by it.
                m_printScale = static_cast<float>(m_dpiY) / static_cast<float>(sy);
                m_headerHeight = MeasureHeader(*ic);
                m_bandHeight = m_headerHeight + MeasureFooter(*ic);
            }
        }
    }
    if (width != nullptr) *width = PrintableWidth();
    if (height != nullptr) *height = ContentHeight();
    if (dpiX != nullptr) *dpiX = m_dpiX;
    if (dpiY != nullptr) *dpiY = m_dpiY;
    return 1;
}

// Fills the dialog from the current page count and takes the user's choices back. When the dialog
// does not go through it answers 0 before any member is changed.
int32_t MapPrinter::RunPrintDialog(pf::PrintInfo& info) {
    pf::PrintDlgRecord& record = info.dialog;
    record.flags |= pf::pd::kNoSelection | pf::pd::kHidePrintToFile;
    record.copies = 1;
    record.minPage = 1;
    record.fromPage = 1;
    if (m_pageCount == 0) {
        record.maxPage = 0;
        record.toPage = 1;
    } else {
        record.maxPage = record.toPage = m_pageCount;
    }
    if (m_device) record.printer = *m_device;
    if (!pf::DoPreparePrinting(info)) return 0;
    m_firstPage = record.fromPage;
    m_lastPage = record.toPage;
    record.minPage = m_firstPage;
    record.maxPage = m_lastPage;
    // The printer chosen in the dialog stays the application's printer.
    m_device = std::make_unique<pf::PrinterSettings>(record.printer);
    m_deviceName = record.printer.device.c_str();
    m_outputName = record.printer.outputFile.c_str();
    // Without the page-range flag the whole map is wanted; PreparePrinting then moves the last
    // page to the new count, since the chosen printer may need more or fewer pages.
    m_allPages = (record.flags & pf::pd::kPageNums) == 0 ? 1 : 0;
    // The page size and resolution still describe the printer from before the dialog, so they are
    // read again for the chosen one.
    ReadPrinterCaps(0);
    // For 3 uncollated copies the device settings carry 3 and m_copies becomes 1; for 3 collated
    // copies m_copies is 3. Leaving 3 in both places would multiply the copies.
    if ((record.flags & pf::pd::kCollate) == 0) {
        // The printer makes uncollated copies itself.
        m_device->copies = std::max(record.copies, 1);
        record.printer.copies = m_device->copies;
        record.copies = 1;
    }
    m_copies = record.copies;
    return 1;
}

// Draws the header and footer bands in device pixels, so the port's mapping must be off.
void MapPrinter::DrawPageFrame(int32_t page, int32_t headerHeight, int32_t footerHeight) {
    pf::DC* dc = m_port->GetDC();
    if (dc == nullptr) return;
    // A negative header height asks for the measured bands. m_bandHeight is the sum of both, so
    // 200 with a header of 110 leaves 90 for the footer.
    if (headerHeight < 0) {
        headerHeight = m_headerHeight;
        footerHeight = m_bandHeight - m_headerHeight;
    }
    // Transparent, so that the text does not paint its own background box over the grey band.
    const int oldMode = dc->SetBkMode(pf::kTransparent);
    pf::Brush grey(kBandGrey);
    const int32_t left = m_leftPixels, top = m_topPixels;
    const int32_t right = m_pageWidth - m_rightPixels, bottom = m_pageHeight - m_bottomPixels;
    const int32_t printable = PrintableWidth();
    auto drawBand = [&](bool on, MapFont* font, const std::string& line, int32_t bandTop,
                        int32_t bandBottom, int32_t bandHeight, bool centredFromBottom) {
        if (!on || font == nullptr) return;
        if (m_borderOn != 0) {
            const pf::Brush* oldBrush = dc->SelectBrush(&grey);
            // The null pen leaves the grey band without an outline.
            const pf::Pen* oldPen = dc->SelectPen(pf::Pen::GetStock(pf::Pen::kNullPen));
            dc->Rectangle(left, bandTop, right, bandBottom);
            dc->SelectBrush(oldBrush);
            dc->SelectPen(oldPen);
        }
        const int32_t size = font->GetSize();
        ScaleFont(font);
        // The platform font is built while the size is enlarged, which lets the shared font get
        // its size back at once. It must stay alive until the previous font is selected again
        // below.
        pf::Font made(font->GetLogFont());
        font->SetSize(size);
        const pf::Font* previous = dc->SelectFont(&made);
        const pf::Size text = dc->GetTextExtent(line);
        // Centred between the margins: with a left margin of 450, a printable width of 4500 and a
        // text 1500 wide, the text starts at 1950.
        const int32_t x = left + (printable - text.cx) / 2;
        // Both forms centre the text but place an odd pixel differently. In a band of 101 with
        // text 50 high, the header has 25 above and 26 below, the footer 26 above and 25 below.
        const int32_t y = centredFromBottom ? bandBottom - text.cy - (bandHeight - text.cy) / 2
                                            : bandTop + (bandHeight - text.cy) / 2;
        dc->TextOut(x, y, line);
        dc->SelectFont(previous);
    };
    drawBand(m_headerOn != 0, m_headerFont.get(), GetHeaderLine(), top, top + headerHeight,
             headerHeight, false);
    drawBand(m_footerOn != 0, m_footerFont.get(), GetFooterLine(page), bottom - footerHeight,
             bottom, footerHeight, true);
    dc->SetBkMode(oldMode);
}

void MapPrinter::SaveDeviceSettings() {
    m_savedDevice.reset();
    m_deviceSaved = true;
    if (m_device) m_savedDevice = std::make_unique<pf::PrinterSettings>(*m_device);
}

// Puts back the settings from before the print, if there were any. The capabilities are read again
// because the print may have left those of a changed device behind.
void MapPrinter::RestoreDeviceSettings() {
    if (m_deviceSaved && m_savedDevice) m_device = std::move(m_savedDevice);
    m_savedDevice.reset();
    m_deviceSaved = false;
    ReadPrinterCaps(0);
}

// Runs a print between saving and restoring the printer settings, so that changes made for one
// print do not outlast it. Answers 0 without saving anything when there is no printer, and 0 for
// an empty function.
int32_t MapPrinter::PrintWrapped(const WfBusProcess* process,
                                 const std::function<int32_t()>& print) {
    if (LoadPageSettings(process) == 0 || PreparePrinter() == 0) return 0;
    SaveDeviceSettings();
    const int32_t result = print ? print() : 0;
    RestoreDeviceSettings();
    return result;
}

namespace {

// A setup that answers false ends the print with 0 and the page is not drawn; the device settings
// are restored either way.
int32_t PrintThePage(MapPrinter& printer, const WfBusProcess* process, PrintedPage& page) {
    return printer.PrintWrapped(process, [&]() -> int32_t {
        return page.PrintSetup(printer) ? page.Print(printer) : 0;
    });
}

}  // namespace

// The four view prints take the same path and differ only in the page object they are given.
int32_t MapPrinter::PrintDataView(const WfBusProcess* process, PrintedPage& page) {
    return PrintThePage(*this, process, page);
}

int32_t MapPrinter::PrintFormsView(const WfBusProcess* process, PrintedPage& page) {
    return PrintThePage(*this, process, page);
}

int32_t MapPrinter::PrintSettingsView(const WfBusProcess* process, PrintedPage& page) {
    return PrintThePage(*this, process, page);
}

int32_t MapPrinter::PrintScriptView(const WfBusProcess* process, PrintedPage& page) {
    return PrintThePage(*this, process, page);
}

// ---------------------------------------------------------------- map

void MapPrinter::ScreenDpi(int32_t* sx, int32_t* sy) const {
    *sx = 96;
    *sy = 96;
    if (m_view != nullptr) m_view->GetScreenDpi(sx, sy);
    // Callers divide by these values, so a view that reports zero or less is treated as 96 dpi.
    if (*sx <= 0) *sx = 96;
    if (*sy <= 0) *sy = 96;
}

// A zoom of 0 means that the map is fitted onto one page. Without a process the map prints at 100.
int32_t MapPrinter::PrintPercent() const {
    return m_process != nullptr ? m_process->GetPrintZoom() : 100;
}

// Finds how many times the map, in screen inches, exceeds the page's content in printer inches,
// and takes the worse direction so that both fit. A map of 1920 by 960 units at 96 dpi is 20 by 10
// inches; on content of 8 by 10 inches the ratio is 2.5.
void MapPrinter::GetFitExtent(const VRectangle& grown, int32_t* cx, int32_t* cy) const {
    int32_t sx = 0, sy = 0;
    ScreenDpi(&sx, &sy);
    const pf::Rect r = RectOf(grown);
    const float w = static_cast<float>(r.Width()), h = static_cast<float>(r.Height());
    const float pw = static_cast<float>(std::max(PrintableWidth(), 1));
    const float ph = static_cast<float>(std::max(ContentHeight(), 1));
    const float px = static_cast<float>(m_dpiX), py = static_cast<float>(m_dpiY);
    float g = std::max((w / static_cast<float>(sx)) / (pw / px),
                       (h / static_cast<float>(sy)) / (ph / py));
    // An area with neither a positive width nor a positive height gives no usable ratio; 1 keeps
    // the window extent positive.
    if (!(g > 0.0f)) g = 1.0f;
    FitExtent(g, sx, sy, cx, cy);
}

void MapPrinter::FitExtent(float g, int32_t sx, int32_t sy, int32_t* cx, int32_t* cy) {
    // When shrinking, one more unit makes up for the dropped fraction, so the map does not run
    // past the page: 96 at a ratio of 2.3 is 220.8 and becomes 221, not 220. A ratio of 1 or less
    // gets no addition.
    const float add = g > 1.0f ? 1.0f : 0.0f;
    *cx = static_cast<int32_t>(static_cast<float>(sx) * g + add);
    *cy = static_cast<int32_t>(static_cast<float>(sy) * g + add);
}

// Window units per inch of paper for a zoom. At 96 dpi, 50 percent gives 192 units, so the map
// prints at half size, and 200 percent gives 48. The percentage must not be 0; callers handle that
// case as a fit.
void MapPrinter::GetWindowExtentFor(int32_t percent, int32_t sx, int32_t sy, int32_t* cx,
                                    int32_t* cy) {
    *cx = sx * 100 / percent;
    *cy = sy * 100 / percent;
}

// Fills the list with the top left corner of each page, in device pixels of the scaled map, and
// answers the count. The list is cleared first, so a missing view, printer or context leaves it
// empty.
int32_t MapPrinter::Paginate(std::vector<Page>& pages) {
    pages.clear();
    if (m_view == nullptr) return 0;
    VRectangle area;
    m_view->GetShapesExtent(&area);
    if (!m_device) return 0;
    std::unique_ptr<pf::DC> ic = pf::CreatePrinterIC(*m_device);
    if (!ic) return 0;
    int32_t sx = 0, sy = 0;
    ScreenDpi(&sx, &sy);
    const int32_t px = std::max(m_dpiX, 1), py = std::max(m_dpiY, 1);
    // Set before the bands are measured, because their fonts are enlarged by it.
    m_printScale = static_cast<float>(py) / static_cast<float>(sy);
    m_headerHeight = MeasureHeader(*ic);
    m_bandHeight = m_headerHeight + MeasureFooter(*ic);
    const int32_t percent = PrintPercent();
    int32_t wx = sx, wy = sy;
    pf::Rect map = RectOf(area);
    if (percent != 0) {
        GetWindowExtentFor(percent, sx, sy, &wx, &wy);
    } else {
        // A fitted map gets 16 units of room on every side. ComputeMapScale grows it by the same
        // amount.
        map = pf::Rect{map.left - 16, map.top - 16, map.right + 16, map.bottom + 16};
        GetFitExtent(VRectangle(map), &wx, &wy);
    }
    wx = std::max(wx, 1);
    wy = std::max(wy, 1);
    // One map unit as wide as it is high: the smaller of the two scales.
    const double scale = std::min(static_cast<double>(px) / wx, static_cast<double>(py) / wy);
    auto toDevice = [scale](int32_t v) {
        return static_cast<int32_t>(std::lround(static_cast<double>(v) * scale));
    };
    const pf::Rect printed{toDevice(map.left), toDevice(map.top), toDevice(map.right),
                           toDevice(map.bottom)};
    const int32_t pw = std::max(PrintableWidth(), 1), ph = std::max(ContentHeight(), 1);
    if (percent != 0) {
        // The grid of pages that covers the printed map.
        const int32_t columns = std::max(0, (printed.right + pw - 1) / pw);
        // Rounded up to whole pages: a map ending at 10000 on pages of 4500 needs 3. The grid
        // starts at the map's origin and not at its first shape, so some of its pages may be
        // empty.
        const int32_t rows = std::max(0, (printed.bottom + ph - 1) / ph);
        for (int32_t r = 0; r < rows; ++r) {
            for (int32_t c = 0; c < columns; ++c) {
                const int32_t x = c * pw, y = r * ph;
                // The inset affects this test alone: a map that reaches no more than kPageSkip
                // pixels into a page does not get that page. The stored corner is without the
                // inset.
                const pf::Rect page{x + kPageSkip, y + kPageSkip, x + pw, y + ph};
                const bool meets = page.left < printed.right && printed.left < page.right &&
                                   page.top < printed.bottom && printed.top < page.bottom;
                // Pages are stored row by row, left to right, and that order is their numbering:
                // page n is entry n - 1.
                if (meets) pages.push_back(Page{x, y});
            }
        }
    } else {
        pages.push_back(Page{printed.left, printed.top});
    }
    m_pageCount = static_cast<int32_t>(pages.size());
    return m_pageCount;
}

// Gives the port the scale that Paginate worked with. The viewport is one printer inch and the
// window the map units that fill it, so 600 against 96 prints 6.25 pixels per unit at 100 percent.
void MapPrinter::ComputeMapScale() {
    int32_t sx = 0, sy = 0;
    ScreenDpi(&sx, &sy);
    m_port->SetMappingMode(kIsotropic);
    m_port->SetViewportOrigin(0, 0);
    m_port->SetWindowOrigin(0, 0);
    m_port->SetViewportExtent(m_dpiX, m_dpiY);
    int32_t wx = sx, wy = sy;
    const int32_t percent = PrintPercent();
    if (percent != 0) {
        GetWindowExtentFor(percent, sx, sy, &wx, &wy);
    } else if (m_view != nullptr) {
        VRectangle area;
        m_view->GetShapesExtent(&area);
        const pf::Rect map = RectOf(area);
        // The same growth as in Paginate; a different one would change the scale and the stored
        // page corners would no longer match it.
        GetFitExtent(
            VRectangle(pf::Rect{map.left - 16, map.top - 16, map.right + 16, map.bottom + 16}), &wx,
            &wy);
    }
    m_port->SetWindowExtent(std::max(wx, 1), std::max(wy, 1));
    m_printScale = static_cast<float>(m_dpiY) / static_cast<float>(sy);
}

// Gets the map ready for a job and answers 0 when there is no view or printer, or the dialog does
// not go through.
int32_t MapPrinter::PreparePrinting(MapView* view, pf::PrintInfo& info) {
    if (view == nullptr) return 0;
    m_view = view;
    if (LoadPageSettings(view->GetProcess()) == 0 || PreparePrinter() == 0) return 0;
    // Selected shapes would print with their marks. EndPrinting does not select them again.
    for (MapShape* shape : view->GetShapes()) shape->SetSelected(false, true);
    // ShowHandles is shared by all curves, so its value is kept and put back by EndPrinting, or
    // below when the dialog does not go through.
    m_savedShowHandles = MapCurve::ShowHandles;
    MapCurve::ShowHandles = 0;
    m_prepared = true;
    // This count stands when Paginate returns early for want of a printer context; otherwise
    // Paginate replaces it.
    m_pageCount = view->GetPageCount();
    ComputeMarginPixels();
    // This first layout gives the dialog its page range.
    Paginate(m_pages);
    if (RunPrintDialog(info) == 0) {
        MapCurve::ShowHandles = m_savedShowHandles;
        m_prepared = false;
        m_pages.clear();
        return 0;
    }
    // Printer, paper or resolution may have changed in the dialog, so margins and pages are worked
    // out anew.
    ComputeMarginPixels();
    Paginate(m_pages);
    if (m_allPages != 0) {
        m_lastPage = m_pageCount;
        // A preview starts with an open upper limit; PrintPage sets it to the real last page once
        // a page is drawn.
        info.dialog.maxPage = info.preview ? 0xFFFF : m_pageCount;
    }
    if (m_firstPage <= 0) m_firstPage = 1;
    // The range was chosen against the first layout. If pages 2 to 9 were asked for and the map
    // now has 6, pages 2 to 6 are printed.
    if (m_lastPage > m_pageCount) m_lastPage = m_pageCount;
    if (m_copies == 0) m_copies = 1;
    return 1;
}

// Sets the port's mapping for one page and keeps the rectangles PrintPage needs. Must run before
// PrintPage for the same page.
void MapPrinter::PreparePageDC(pf::DC& dc, pf::PrintInfo& info) {
    // Page numbers start at 1; zero or less is taken as the first page, and a number past the last
    // is ignored.
    const size_t index = static_cast<size_t>(std::max(info.currentPage - 1, 0));
    if (m_pages.empty() || index >= m_pages.size()) return;
    if (!m_port->IsOpen()) m_port->OpenOn(&dc);
    ComputeMarginPixels();
    ComputeMapScale();
    const Page& page = m_pages[index];
    m_port->SetMapping(false);
    const int32_t pw = PrintableWidth(), ph = ContentHeight();
    m_contentSize.Set(2, 0, 0, pw, ph);
    m_pageArea.Set(2, m_leftPixels, m_topPixels, pw, m_pageHeight - m_topPixels - m_bottomPixels);
    m_contentArea.Set(2, m_leftPixels, m_topPixels + m_headerHeight, pw, ph);
    m_port->SetViewportOrigin(0, 0);
    m_port->SetMapping(true);
    int32_t vx = 1, vy = 1, wx = 1, wy = 1;
    m_port->GetViewportExtent(&vx, &vy);
    m_port->GetWindowExtent(&wx, &wy);
    const float rx = static_cast<float>(wx) / static_cast<float>(std::max(vx, 1));
    const float ry = static_cast<float>(wy) / static_cast<float>(std::max(vy, 1));
    // The stored corner is in device pixels while the window origin is in map units. With extents
    // of 96 and 600, a corner at 4500 becomes 720 units.
    m_port->SetWindowOrigin(static_cast<int32_t>(static_cast<float>(page.x) * rx),
                            static_cast<int32_t>(static_cast<float>(page.y) * ry));
    m_port->SetMapping(true);
    // Converted while the viewport origin is still 0, so the rectangle is the part of the map that
    // falls on this page. Moving the origin first would shift it by the margin and the header.
    m_port->RectToLogical(&m_contentSize);
    // Now the map is moved to its place on the paper, inside the left margin and below the header.
    m_port->SetViewportOrigin(m_leftPixels, m_topPixels + m_headerHeight);
    m_port->Close();
}

void MapPrinter::PrintPage(pf::DC& dc, pf::PrintInfo& info) {
    VRectangle content(m_contentArea.GetRect());
    const size_t index = static_cast<size_t>(std::max(info.currentPage - 1, 0));
    if (m_pages.empty() || index >= m_pages.size()) return;
    if (!m_port->IsOpen()) m_port->OpenOn(&dc);
    m_port->SetMapping(false);
    const pf::Rect c = content.GetRect();
    auto frameContent = [&] {
        if (m_borderOn == 0) return;
        // The null brush keeps the border from painting over the map, as it is drawn again after
        // the shapes.
        const pf::Brush* old = dc.SelectBrush(pf::Brush::GetStock(pf::Brush::kNullBrush));
        const pf::Pen* oldPen = dc.SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
        dc.Rectangle(c.left, c.top, c.right, c.bottom);
        dc.SelectPen(oldPen);
        dc.SelectBrush(old);
    };
    if (info.preview) {
        info.dialog.maxPage = m_lastPage;
        frameContent();
        DrawPageFrame(info.currentPage, -1, -1);
    }
    // Shapes that cross a page edge would otherwise run into the margins and bands. The clip is in
    // device pixels, hence built from the unmapped content rectangle.
    const pf::Region clip = pf::Region::FromRect(c.left, c.top, c.right, c.bottom);
    dc.SelectClipRgn(&clip);
    m_port->SetMapping(true);
    DrawMapPage(m_contentSize);
    m_port->SetMapping(false);
    // The bands lie outside the content area, so the clip has to go before they are drawn.
    dc.SelectClipRgn(nullptr);
    frameContent();
    DrawPageFrame(info.currentPage, -1, -1);
    m_port->Close();
}

// Draws the shapes in two passes, links in the second, so that links lie on top of the shapes they
// join. The port's mapping must be on, since bounds are in map units.
int32_t MapPrinter::DrawMapPage(const VRectangle& part) {
    if (m_view == nullptr) return 1;
    pf::DC* dc = m_port->GetDC();
    if (dc == nullptr) return 1;
    VRectangle drawn(part.GetRect());
    for (int pass = 0; pass < 2; ++pass) {
        for (MapShape* shape : m_view->GetShapes()) {
            if (shape->IsLinkShape() != (pass == 1)) continue;
            VRectangle bounds;
            shape->GetBounds(&bounds, true);
            // Shapes wholly outside the clip are skipped, which spares drawing the whole map for
            // every page.
            if (dc->RectVisible(bounds.GetRect())) shape->Draw(m_port.get(), &drawn);
        }
    }
    return 1;
}

void MapPrinter::EndPrinting() {
    // Only a prepared job has a saved value to put back; when the dialog did not go through,
    // PreparePrinting has already restored it.
    if (m_prepared) MapCurve::ShowHandles = m_savedShowHandles;
    m_prepared = false;
    m_pages.clear();
    if (m_port->IsOpen()) m_port->Close();
    if (m_view != nullptr && m_view->IsWindow()) {
        m_view->Invalidate(true);
        m_view->UpdateWindow();
    }
}

// Takes its own copy of the print info, so the job's changes do not reach the caller's. The view
// is stored because the preparing hook receives none. Without a process the job's name is empty.
int32_t MapPrinter::PrintMap(MapView* view, pf::PrintInfo info,
                             const pf::PrintAbortCheck& keepGoing,
                             const pf::PrintPageNotice& onPage) {
    if (view == nullptr) return 0;
    m_view = view;
    const WfBusProcess* process = view->GetProcess();
    const std::string name = process != nullptr ? process->GetName().GetText() : std::string();
    return pf::RunPrintJob(*this, info, name, keepGoing, onPage);
}

// ---------------------------------------------------------------- job hooks

bool MapPrinter::OnPreparePrinting(pf::PrintInfo& info) {
    return PreparePrinting(m_view, info) != 0;
}

void MapPrinter::OnPrepareDC(pf::DC& dc, pf::PrintInfo& info) {
    PreparePageDC(dc, info);
}

void MapPrinter::OnPrint(pf::DC& dc, pf::PrintInfo& info) {
    PrintPage(dc, info);
}

void MapPrinter::OnEndPrinting(pf::PrintInfo& info) {
    (void)info;
    EndPrinting();
}

// ---------------------------------------------------------------- text writer

VPort* MapPrinter::GetPort() {
    return m_port.get();
}

// Answers the pixels of the last ComputeMarginPixels; null pointers are skipped.
void MapPrinter::GetMarginPixels(int32_t* left, int32_t* right, int32_t* top,
                                 int32_t* bottom) const {
    if (left != nullptr) *left = m_leftPixels;
    if (right != nullptr) *right = m_rightPixels;
    if (top != nullptr) *top = m_topPixels;
    if (bottom != nullptr) *bottom = m_bottomPixels;
}

void MapPrinter::GetPageSizePixels(int32_t* width, int32_t* height) const {
    if (width != nullptr) *width = m_pageWidth;
    if (height != nullptr) *height = m_pageHeight;
}

// Draws nothing: it answers the height the header takes at the current m_printScale, or 0 without
// a context.
int32_t MapPrinter::PrintHeader(pf::DC* dc) {
    return dc != nullptr ? MeasureHeader(*dc) : 0;
}

int32_t MapPrinter::PrintFooter(pf::DC* dc) {
    return dc != nullptr ? MeasureFooter(*dc) : 0;
}

// Moves the port to another context. It is closed first, since it may still be open on the
// previous one; null just closes it.
void MapPrinter::AttachDC(pf::DC* dc) {
    if (m_port->IsOpen()) m_port->Close();
    if (dc != nullptr) m_port->OpenOn(dc);
}
