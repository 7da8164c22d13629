#pragma once
// The application's one printer object. It keeps the printer chosen in the
// application (the settings the print dialogs change), reads its
// capabilities, turns the page settings of the printed process (margins,
// header, footer, border) into a page layout in printer pixels, measures and
// draws the header and footer bands of a page, and prints the map of a map
// view: it cuts the map into pages, chooses the scale (a print percent or
// fit to page) and draws each page. Every view prints through it; the
// printed-text writer reaches it as its page printer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/TTY.h"
#include "foundation/VRegion.h"
#include "foundation/VString.h"
#include "platform/PrintJob.h"
#include "platform/Printer.h"

class MapFont;
class MapPort;
class MapView;
class VFont;
class WfBusProcess;

namespace pf {
class DC;
class Window;
}  // namespace pf

class MapPrinter;

// Tells the user how a print on the printer went: where the PDF printer's
// file went when the print dialog asked for it (printed), or that the
// printer or its file could not be opened (not printed). Nothing for a
// print to a printer, or to a file nobody was asked for.
void ReportPrintOutcome(pf::Window* owner, const pf::PrinterSettings& used, bool printed);

// A page of a document that prints itself through the application's
// printer (the data, form fields, protocol and scripts pages): its print
// dialog and its printout.
class PrintedPage {
public:
    // The page's print dialog: true on OK, the choices kept by the page.
    virtual bool PrintSetup(MapPrinter& printer) = 0;
    // Prints what the dialog chose.
    virtual int32_t Print(MapPrinter& printer) = 0;

protected:
    ~PrintedPage() = default;
};

class MapPrinter : public PagePrinter, public pf::PrintJobClient {
public:
    // Without a printer: a landscape letter page of 11 by 8.5 inches at 10
    // pixels per inch, so the map's page size stays defined.
    static constexpr int32_t kNoPrinterWidth = 110;
    static constexpr int32_t kNoPrinterHeight = 85;
    static constexpr int32_t kNoPrinterDpi = 10;
    // The grey of the header and footer bands when the border is on.
    static constexpr pf::ColorRef kBandGrey = 0xF4F4F4;
    // A page is printed only when the map reaches further into it than this
    // from its top and left edges (printer pixels).
    static constexpr int32_t kPageSkip = 15;
    // The message when the printer settings are missing.
    static constexpr int kNoPrinterSetupMessage = 303;
    // " Page %d".
    static constexpr int kPageFormat = 8011;
    // "The printout was written to %s.", "The printer %s could not be
    // opened. Nothing was printed.", "The file %s could not be written.
    // Nothing was printed."
    static constexpr int kWrittenTo = 8012;
    static constexpr int kPrinterNotOpened = 8013;
    static constexpr int kFileNotWritten = 8016;

    // The origin of one printed page in printer pixels of the whole map
    // drawn at the print scale. Kept in 32 bits: a large map at a high
    // percent on a high-resolution printer reaches far beyond 32767.
    struct Page {
        int32_t x = 0;
        int32_t y = 0;
    };

    // The printer starts as the default printer (the PDF printer when the
    // system has none); the margins are the application's page-setup
    // defaults.
    MapPrinter();
    ~MapPrinter() override;
    MapPrinter(const MapPrinter&) = delete;
    MapPrinter& operator=(const MapPrinter&) = delete;

    // ------------------------------------------------ the chosen printer
    // Null when the application has no printer settings.
    const pf::PrinterSettings* GetPrinterSettings() const { return m_device.get(); }
    void SetPrinterSettings(std::unique_ptr<pf::PrinterSettings> settings);
    // The application's page-setup defaults (inches) for the margins of a
    // printer made later, and now.
    void SetDefaultMargins(float left, float right, float top, float bottom);

    // ------------------------------------------------ page layout
    // 1 when a printer was reached; 0 keeps the page of no printer.
    int32_t ReadPrinterCaps(int32_t unused);
    // The margins, switches and texts of the process; answers 1. With
    // proposeOutput, also the file a printer that writes files proposes
    // (beside the map): a print does that before its dialog; the page
    // layout, asked for at every move of a shape, does not look at the
    // file system.
    int32_t LoadPageSettings(const WfBusProcess* process, bool proposeOutput = true);
    // The print font made on the port; 0 (and message 303) when the
    // application has no printer settings.
    int32_t PreparePrinter();
    void ReleaseFonts();
    void ComputeMarginPixels() override;
    // Size times the print scale, at least 1; 0 without a font.
    int32_t ScaleFont(MapFont* font);
    // The header line: the header text, " - " and the process name.
    std::string GetHeaderLine() const;
    // The footer line: the footer text, " - ", the file name of the
    // document and " Page %d".
    std::string GetFooterLine(int32_t page) const;
    // Band heights measured on the context; 0 when the band is off.
    int32_t MeasureHeader(pf::DC& dc);
    int32_t MeasureFooter(pf::DC& dc);
    // The content area of one page in printer pixels (page less margins and
    // bands) and the printer's resolution; answers 1. The process's page
    // settings are read every time: one printer serves every open map.
    int32_t GetPrintableArea(const WfBusProcess* process, int32_t* width, int32_t* height,
                             int32_t* dpiX, int32_t* dpiY, int32_t force);
    // The print dialog over the record: 0 when cancelled. `run` shows it
    // (the view hands in the dialog); without one the record is taken.
    int32_t RunPrintDialog(pf::PrintInfo& info);
    // The border bands, header and footer lines of one page on the port's
    // context, in printer pixels; negative heights take the measured ones.
    void DrawPageFrame(int32_t page, int32_t headerHeight, int32_t footerHeight) override;
    // Keeps and puts back the chosen printer around the print of a view
    // whose own print dialog may choose another.
    void SaveDeviceSettings();
    void RestoreDeviceSettings();
    // A view's print through its own dialog and printing, with the page
    // settings of the process and the printer restored afterwards.
    int32_t PrintWrapped(const WfBusProcess* process, const std::function<int32_t()>& print);
    // ---- the pages' Print commands: the page settings of the process, the
    // page's print dialog and, on OK, its printout; the chosen printer (and
    // with it the map's orientation) is put back afterwards. 0 without a
    // printer or on Cancel, else the printout's answer.
    int32_t PrintDataView(const WfBusProcess* process, PrintedPage& page);
    int32_t PrintFormsView(const WfBusProcess* process, PrintedPage& page);
    int32_t PrintSettingsView(const WfBusProcess* process, PrintedPage& page);
    int32_t PrintScriptView(const WfBusProcess* process, PrintedPage& page);

    // ------------------------------------------------ map printing
    // Fills the list with the pages of the view's map; 0 without a printer.
    int32_t Paginate(std::vector<Page>& pages);
    // The port's mapping for the print scale.
    void ComputeMapScale();
    // The window extent of fit to page for the map's grown extent.
    void GetFitExtent(const VRectangle& grown, int32_t* cx, int32_t* cy) const;
    // The window extent of fit to page for the fit factor g at a screen
    // resolution: a map larger than the page shrinks, a smaller one grows.
    static void FitExtent(float g, int32_t sx, int32_t sy, int32_t* cx, int32_t* cy);
    // The window extent at a print percent: at 100 one inch of the screen
    // map prints as one inch.
    static void GetWindowExtentFor(int32_t percent, int32_t sx, int32_t sy, int32_t* cx,
                                   int32_t* cy);
    int32_t PreparePrinting(MapView* view, pf::PrintInfo& info);
    void PreparePageDC(pf::DC& dc, pf::PrintInfo& info);
    void PrintPage(pf::DC& dc, pf::PrintInfo& info);
    int32_t DrawMapPage(const VRectangle& part);
    void EndPrinting();
    // Prints the view's map: the dialog (`runDialog`, or the record as it
    // is), the pages, and the abort check and page notice between pages.
    // 1 printed, 0 abandoned, -1 refused or aborted.
    int32_t PrintMap(MapView* view, pf::PrintInfo info, const pf::PrintAbortCheck& keepGoing = {},
                     const pf::PrintPageNotice& onPage = {});

    // ------------------------------------------------ the print job's hooks
    bool OnPreparePrinting(pf::PrintInfo& info) override;
    void OnPrepareDC(pf::DC& dc, pf::PrintInfo& info) override;
    void OnPrint(pf::DC& dc, pf::PrintInfo& info) override;
    void OnEndPrinting(pf::PrintInfo& info) override;
    // The view printed or previewed next.
    void SetView(MapView* view) { m_view = view; }
    // After the map's File Print (the answer of PrintMap): the user is told
    // where the file went or that nothing was printed, and a file the
    // print dialog asked for is not taken again by the next print.
    void ReportMapPrinted(pf::Window* owner, int32_t result);

    // ------------------------------------------------ the text writer's
    VPort* GetPort() override;
    void GetMarginPixels(int32_t* left, int32_t* right, int32_t* top,
                         int32_t* bottom) const override;
    void GetPageSizePixels(int32_t* width, int32_t* height) const override;
    void ScaleFont(VFont* font) override;
    int32_t PrintHeader(pf::DC* dc) override;
    int32_t PrintFooter(pf::DC* dc) override;
    // Opens the port on the printer context the writer prints on.
    void AttachDC(pf::DC* dc);

    // ------------------------------------------------ what tests read
    int32_t IsPrinterFound() const { return m_printerFound; }
    int32_t GetBandHeight() const { return m_bandHeight; }
    int32_t GetHeaderHeight() const { return m_headerHeight; }
    int32_t GetPageWidth() const { return m_pageWidth; }
    int32_t GetPageHeight() const { return m_pageHeight; }
    int32_t GetDpiX() const { return m_dpiX; }
    int32_t GetDpiY() const { return m_dpiY; }
    float GetPrintScale() const { return m_printScale; }
    int32_t GetPageCount() const { return m_pageCount; }
    int32_t GetFirstPage() const { return m_firstPage; }
    int32_t GetLastPage() const { return m_lastPage; }
    int32_t GetCopies() const { return m_copies; }
    int32_t IsAllPages() const { return m_allPages; }
    const std::vector<Page>& GetPages() const { return m_pages; }
    const VRectangle& GetContentArea() const { return m_contentArea; }
    const VRectangle& GetPageArea() const { return m_pageArea; }
    const VRectangle& GetContentSize() const { return m_contentSize; }
    MapPort* GetMapPort() { return m_port.get(); }

private:
    int32_t MeasureBand(pf::DC& dc, bool on, MapFont* font, const std::string& line);
    // The context ReadPrinterCaps made, once, while the printer settings
    // are still those it was made from; else null.
    std::unique_ptr<pf::DC> TakeCapsContext();
    // The screen resolution of the printed view (96 without one).
    void ScreenDpi(int32_t* sx, int32_t* sy) const;
    int32_t PrintPercent() const;
    int32_t PrintableWidth() const { return m_pageWidth - m_leftPixels - m_rightPixels; }
    int32_t ContentHeight() const {
        return m_pageHeight - m_topPixels - m_bottomPixels - m_bandHeight;
    }

    std::unique_ptr<MapPort> m_port;
    MapView* m_view = nullptr;
    const WfBusProcess* m_process = nullptr;
    std::unique_ptr<MapFont> m_printFont;
    std::unique_ptr<MapFont> m_headerFont;
    std::unique_ptr<MapFont> m_footerFont;
    VRectangle m_contentSize;
    VRectangle m_pageArea;
    VRectangle m_contentArea;
    std::vector<Page> m_pages;
    std::unique_ptr<pf::PrinterSettings> m_device;
    std::unique_ptr<pf::PrinterSettings> m_savedDevice;
    std::unique_ptr<pf::DC> m_capsContext;
    pf::PrinterSettings m_capsContextFor;
    bool m_deviceSaved = false;
    int32_t m_printerFound = 0;
    int32_t m_layoutStale = 1;
    int32_t m_leftPixels = 0, m_rightPixels = 0, m_topPixels = 0, m_bottomPixels = 0;
    int32_t m_pageWidth = 0, m_pageHeight = 0;
    int32_t m_headerHeight = 0;
    int32_t m_bandHeight = 0;
    float m_defaultLeft = 0.5f, m_defaultRight = 0.5f, m_defaultTop = 0.5f, m_defaultBottom = 0.5f;
    float m_leftMargin = 0.5f, m_rightMargin = 0.5f, m_topMargin = 0.5f, m_bottomMargin = 0.5f;
    float m_printScale = 1.0f;
    int32_t m_dpiY = 0, m_dpiX = 0;
    int32_t m_firstPage = 1, m_lastPage = 1;
    int32_t m_pageCount = 1;
    int32_t m_copies = 1;
    int32_t m_allPages = 1;
    int32_t m_borderOn = 0, m_footerOn = 1, m_headerOn = 1;
    int32_t m_savedShowHandles = 1;
    bool m_prepared = false;
    VString m_documentPath;
    VString m_processName;
    VString m_deviceName;
    VString m_outputName;
    VString m_headerText;
    VString m_footerText;
};
