/*
 * Runs the printouts that pages make line by line, outside the map's own printing. The print
 * dialog fills a choice and hands the printer to MapPrinter; a PagePrintJob then opens the
 * document and holds the page's edges in printer pixels. PageTextWriter copies those edges when it
 * is made and moves a text position down the page, breaking pages on the job's context.
 * JobPagePrinter gives the same kind of page to a writer that works through the PagePrinter
 * interface. PrintWithProgress wraps a whole print in the progress window.
 */
#include "mapview/MapPrinterPages.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "MODEL/WfBusProcess.h"
#include "app/common/PrintAbortDlg.h"
#include "app/common/ReportPrintDialog.h"
#include "foundation/VFont.h"
#include "foundation/VPort.h"
#include "foundation/VString.h"
#include "mapview/MapPrinter.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/Window.h"

// ---------------------------------------------------------------- the dialog

bool RunPagePrintDialog(MapPrinter& printer, const char* templateName, int32_t mode,
                        int32_t allOnly, PagePrintChoice& choice, pf::Window* owner) {
    const pf::PrinterSettings* current = printer.GetPrinterSettings();
    if (current == nullptr) return false;
    ReportPrintDialog dialog(templateName, mode, allOnly, *current,
                             owner != nullptr ? owner : pf::GetMainWindow());
    pf::PrintDlgRecord& record = dialog.GetRecord();
    record.fromPage = record.toPage = record.minPage = record.maxPage = 1;
    record.copies = 1;
    // The pages print upright; the map's orientation comes back when the
    // printer's settings are put back after the print.
    record.printer.landscape = false;
    if (dialog.DoModal() != pf::dlgid::kOk) return false;
    choice.printer = record.printer;
    // Set again after the dialog, so the choice stays upright whatever orientation the record
    // comes back with.
    choice.printer.landscape = false;
    choice.copies = std::max(record.copies, 1);
    choice.allItems = dialog.allItems;
    choice.allScripts = dialog.allScripts;
    // Every copy is printed by the page itself, so the printer makes one.
    auto chosen = std::make_unique<pf::PrinterSettings>(choice.printer);
    chosen->copies = 1;
    // The settings go in first, so that the capabilities read next are those of the printer just
    // chosen.
    printer.SetPrinterSettings(std::move(chosen));
    printer.ReadPrinterCaps(1);
    return true;
}

// ---------------------------------------------------------------- the job

PagePrintJob::PagePrintJob(const pf::PrinterSettings& settings, const std::string& document)
    : m_settings(settings), m_dc(pf::DC::CreatePrinter(settings)) {
    // GetDC dereferences the context, so a caller must check IsOpen before using it. The flag is
    // set ahead of SetMargins, which does nothing on a job that is not open.
    m_open = m_dc != nullptr && m_dc->StartDoc(document) > 0;
    if (m_open)
        SetMargins(0, 0, 0, 0);
    else
        ReportPrintOutcome(nullptr, m_settings, false);
}

PagePrintJob::~PagePrintJob() {
    // A job left open (an early return) is not half printed.
    if (m_open && !m_finished) m_dc->AbortDoc();
}

// Must run before a PageTextWriter is made on the job, because the writer keeps its own copy of
// the edges.
void PagePrintJob::SetMargins(int left, int right, int top, int bottom) {
    if (!m_open) return;
    const int dpi = std::max(m_dc->GetDeviceCaps(pf::caps::kLogPixelsX), 1);
    const int width = m_dc->GetDeviceCaps(pf::caps::kHorzRes);
    const int height = m_dc->GetDeviceCaps(pf::caps::kVertRes);
    // At 600 dpi on a page 5100 pixels wide, margins of 50 give a left edge of 300 and a right
    // edge of 4800.
    m_left = left * dpi / 100;
    m_right = std::max(width - right * dpi / 100, m_left);
    m_top = top * dpi / 100;
    m_bottom = std::max(height - bottom * dpi / 100, m_top + 1);
}

// Copy 0 uses the job's first page. A PageTextWriter is not told of the new page, so each copy
// needs a writer made after this call to start at the top.
void PagePrintJob::StartCopy(int copy) {
    if (!m_open || copy == 0) return;
    m_dc->EndPage();
    m_dc->StartPage();
}

void PagePrintJob::Finish(bool aborted) {
    if (!m_open || m_finished) return;
    // Marks the job as ended, so a second call does nothing and the destructor does not abort a
    // completed document.
    m_finished = true;
    m_dc->EndPage();
    if (aborted) {
        m_dc->AbortDoc();
    } else {
        m_dc->EndDoc();
        ReportPrintOutcome(nullptr, m_settings, true);
    }
}

// ---------------------------------------------------------------- the writer

PageTextWriter::PageTextWriter(PagePrintJob& job, PrintGoOn goOn)
    : m_dc(job.GetDC()),
      m_goOn(std::move(goOn)),
      m_left(job.Left()),
      m_right(job.Right()),
      m_top(job.Top()),
      m_bottom(job.Bottom()),
      m_y(job.Top()) {
    pf::LogFont record;
    // Ten points in device pixels: at 600 dpi this is -83. The negative sign asks for character
    // height rather than cell height.
    record.height = -m_dc.GetDeviceCaps(pf::caps::kLogPixelsY) * 10 / 72;
    std::strncpy(record.faceName, "Arial", sizeof record.faceName - 1);
    m_regular = std::make_unique<pf::Font>(record);
    record.weight = 700;
    m_bold = std::make_unique<pf::Font>(record);
    m_dc.SelectFont(m_regular.get());
    m_lineHeight = m_dc.GetTextExtent("Wy").cy + 2;
}

PageTextWriter::~PageTextWriter() {
    // The fonts are destroyed after this body, so neither may still be selected in the context,
    // which outlives the writer.
    m_dc.SelectFont(nullptr);
}

int PageTextWriter::Width(const std::string& text) const {
    return m_dc.GetTextExtent(text).cx;
}

int PageTextWriter::WWidth(int n) const {
    return Width(std::string(static_cast<size_t>(std::max(n, 0)), 'W'));
}

void PageTextWriter::Bold(bool bold) {
    m_dc.SelectFont(bold ? m_bold.get() : m_regular.get());
}

void PageTextWriter::MoveTo(int x) {
    m_x = std::max(m_x, x);
}

void PageTextWriter::TabNext(int stop) {
    if (stop <= 0) return;
    // With a stop of 200, both 400 and 450 move to 600: a position already on a stop goes on to
    // the next one.
    m_x = (m_x / stop + 1) * stop;
}

void PageTextWriter::Write(const std::string& text) {
    if (m_y + m_lineHeight > m_bottom) NewPage();
    m_dc.TextOut(m_left + m_x, m_y, text);
    // Text is not wrapped at the right edge; a caller that needs it to fit compares Width with
    // Printable first.
    m_x += Width(text);
}

void PageTextWriter::NewLine() {
    m_y += m_lineHeight;
    m_x = 0;
    // Breaks as soon as another line would not fit. With a bottom of 6300 and lines of 100, a line
    // at 6200 still fits and one at 6201 does not.
    if (m_y + m_lineHeight > m_bottom) NewPage();
}

void PageTextWriter::Rule() {
    if (m_y + m_lineHeight > m_bottom) NewPage();
    pf::Pen grey(pf::ps::kSolid, 1, 0x808080);
    const pf::Pen* old = m_dc.SelectPen(&grey);
    m_dc.MoveTo(m_left, m_y + m_lineHeight / 2);
    m_dc.LineTo(m_right, m_y + m_lineHeight / 2);
    // The grey pen is local, so the old one goes back before it is destroyed.
    m_dc.SelectPen(old);
    NewLine();
}

void PageTextWriter::NewPage() {
    m_dc.EndPage();
    m_dc.StartPage();
    m_dc.SelectFont(m_regular.get());
    m_y = m_top;
    m_x = 0;
}

bool PageTextWriter::Stopped() {
    // The first refusal is kept and the check is not asked again. Writing does not stop by itself:
    // the caller asks between lines and ends the job as aborted.
    if (!m_stopped && m_goOn && !m_goOn()) m_stopped = true;
    return m_stopped;
}

// ---------------------------------------------------------------- the page

JobPagePrinter::JobPagePrinter(VPort* port, pf::DC& dc, const WfBusProcess* process)
    : m_port(port), m_dc(dc), m_process(process) {
    JobPagePrinter::ComputeMarginPixels();
}

void JobPagePrinter::GetMarginPixels(int32_t* left, int32_t* right, int32_t* top,
                                     int32_t* bottom) const {
    *left = m_left;
    *right = m_right;
    *top = m_top;
    *bottom = m_bottom;
}

void JobPagePrinter::GetPageSizePixels(int32_t* width, int32_t* height) const {
    *width = m_dc.GetDeviceCaps(pf::caps::kHorzRes);
    *height = m_dc.GetDeviceCaps(pf::caps::kVertRes);
}

void JobPagePrinter::ScaleFont(VFont* font) {
    const int dpi = m_dc.GetDeviceCaps(pf::caps::kLogPixelsY);
    // Changes the font in place, so call it once per font: at 600 dpi size 10 becomes 62, and a
    // second call would enlarge it again.
    if (font != nullptr && dpi > 96) font->SetSize(std::max(1, font->GetSize() * dpi / 96));
}

void JobPagePrinter::ComputeMarginPixels() {
    const int dpiX = m_dc.GetDeviceCaps(pf::caps::kLogPixelsX);
    const int dpiY = m_dc.GetDeviceCaps(pf::caps::kLogPixelsY);
    auto margin = [this](int index) {
        const float inches = m_process != nullptr ? m_process->GetMargin(index) : 0.0f;
        return inches > 0.0f ? inches : 0.5f;
    };
    m_top = static_cast<int32_t>(margin(0) * static_cast<float>(dpiY));
    m_left = static_cast<int32_t>(margin(1) * static_cast<float>(dpiX));
    m_bottom = static_cast<int32_t>(margin(2) * static_cast<float>(dpiY));
    m_right = static_cast<int32_t>(margin(3) * static_cast<float>(dpiX));
}

void TakeProcessMargins(WfBusProcess* process, int& top, int& left, int& bottom, int& right) {
    if (process == nullptr) return;
    // Same order as GetMargin's indexes: top, left, bottom, right. Adding 0.5 rounds to the
    // nearest hundredth.
    int* margins[] = {&top, &left, &bottom, &right};
    for (int i = 0; i < 4; ++i)
        if (const float inches = process->GetMargin(i); inches > 0.0f)
            *margins[i] = static_cast<int>(inches * 100.0f + 0.5f);
}

void PrintWithProgress(WfBusProcess* process, const std::string& device,
                       const std::string& outputFile, const std::function<void()>& print) {
    VString document;
    if (process != nullptr) process->GetPath().GetFileName(document);
    pf::Window* main = pf::GetMainWindow();
    const std::string port = outputFile.empty() ? device : outputFile;
    auto progress = std::make_unique<PrintAbortDlg>(main, document.Str(), device, port);
    if (main != nullptr) main->EnableWindow(false);
    print();
    if (main != nullptr) {
        // Enabled before the progress window goes, since Windows could otherwise activate another
        // application's window when it closes.
        main->EnableWindow(true);
        main->BringWindowToTop();
    }
    progress->DestroyWindow();
    progress.reset();
    if (main != nullptr) main->SetFocus();
}
