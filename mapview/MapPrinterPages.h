#pragma once
// The one page printer of the pages' own printouts (the data tables, the
// form field specifications, the scripts): the print job on the chosen
// printer with the page less its margins, the text writer of lines, bold,
// tab stops, rules and page breaks over it, and the page the printed-text
// writer draws on when a page prints through that writer. The abort check
// is asked between lines, so a Cancel in the progress window stops at the
// next line.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/TTY.h"
#include "platform/Printer.h"

class MapPrinter;
class VFont;
class VPort;
class WfBusProcess;

namespace pf {
class DC;
class Font;
class Window;
}  // namespace pf

// What a page's print dialog chose.
struct PagePrintChoice {
    pf::PrinterSettings printer;  // the printer chosen, upright
    int copies = 1;               // each printed by the page, in sets
    int32_t allItems = 0;         // "All Tables", "All Protocols"
    int32_t allScripts = 0;       // "All Scripts"
};

// A page's print dialog (the template and mode of ReportPrintDialog) over
// the application's printer, upright, one copy asked. On OK the printer
// takes the choice (until the page's print puts the printer back) and the
// answer is true; Cancel leaves the printer as it was. Without printer
// settings no dialog is shown.
bool RunPagePrintDialog(MapPrinter& printer, const char* templateName, int32_t mode,
                        int32_t allOnly, PagePrintChoice& choice, pf::Window* owner = nullptr);

// True while the print may go on.
using PrintGoOn = std::function<bool()>;

// The margins the process sets (hundredths of an inch) replace the given
// ones; a margin the process leaves at 0 keeps its given value.
void TakeProcessMargins(WfBusProcess* process, int& top, int& left, int& bottom, int& right);

// Runs a page's print while the progress window shows its document and
// printer over the disabled main window; a Cancel there is what
// PrintAbortProc answers from then on. The main window is enabled and
// focused again afterwards.
void PrintWithProgress(WfBusProcess* process, const std::string& device,
                       const std::string& outputFile, const std::function<void()>& print);

// One document on the chosen printer. The printer refuses when its context
// cannot be made or the document does not start; nothing is printed then,
// and the user is told. A finished print to a file the print dialog asked
// for tells the user where it went.
class PagePrintJob {
public:
    PagePrintJob(const pf::PrinterSettings& settings, const std::string& document);
    ~PagePrintJob();
    PagePrintJob(const PagePrintJob&) = delete;
    PagePrintJob& operator=(const PagePrintJob&) = delete;

    bool IsOpen() const { return m_open; }
    pf::DC& GetDC() { return *m_dc; }
    // The page in printer pixels less margins given in hundredths of an
    // inch (a margin wider than the page leaves an empty line's room).
    void SetMargins(int left, int right, int top, int bottom);
    int Left() const { return m_left; }
    int Right() const { return m_right; }
    int Top() const { return m_top; }
    int Bottom() const { return m_bottom; }
    // A copy after the first starts on a fresh page.
    void StartCopy(int copy);
    // Ends the last page and the document; an aborted one is dropped.
    void Finish(bool aborted);

private:
    pf::PrinterSettings m_settings;
    std::unique_ptr<pf::DC> m_dc;
    bool m_open = false;
    bool m_finished = false;
    int m_left = 0, m_right = 0, m_top = 0, m_bottom = 1;
};

// Text lines on the job's pages in Arial 10, regular or bold.
class PageTextWriter {
public:
    explicit PageTextWriter(PagePrintJob& job, PrintGoOn goOn = {});
    ~PageTextWriter();
    PageTextWriter(const PageTextWriter&) = delete;
    PageTextWriter& operator=(const PageTextWriter&) = delete;

    int Printable() const { return m_right - m_left; }
    int Width(const std::string& text) const;
    // The width of n capital letters "W".
    int WWidth(int n) const;
    void Bold(bool bold);
    // Moves right to x (a line already past it stays where it is).
    void MoveTo(int x);
    // The next multiple of the stop after the present position (a line's
    // start moves to the first stop).
    void TabNext(int stop);
    void Write(const std::string& text);
    void NewLine();
    // A grey line across the printable width, then a new line.
    void Rule();
    void NewPage();
    // True once the abort check said stop; asked at every line.
    bool Stopped();

private:
    pf::DC& m_dc;
    PrintGoOn m_goOn;
    bool m_stopped = false;
    int m_left, m_right, m_top, m_bottom;
    int m_y;
    int m_x = 0;
    int m_lineHeight = 0;
    std::unique_ptr<pf::Font> m_regular;
    std::unique_ptr<pf::Font> m_bold;
};

// The page of the printed-text writer for a page's own print: the job's
// page less the process's margins (half an inch where none is set), with
// no header, footer or frame. Font sizes are for the 96 dpi screen.
class JobPagePrinter : public PagePrinter {
public:
    JobPagePrinter(VPort* port, pf::DC& dc, const WfBusProcess* process);
    VPort* GetPort() override { return m_port; }
    void GetMarginPixels(int32_t* left, int32_t* right, int32_t* top,
                         int32_t* bottom) const override;
    void GetPageSizePixels(int32_t* width, int32_t* height) const override;
    void ScaleFont(VFont* font) override;
    int32_t PrintHeader(pf::DC*) override { return 0; }
    int32_t PrintFooter(pf::DC*) override { return 0; }
    void DrawPageFrame(int32_t, int32_t, int32_t) override {}
    void ComputeMarginPixels() override;

private:
    VPort* m_port;
    pf::DC& m_dc;
    const WfBusProcess* m_process;
    int32_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
};
