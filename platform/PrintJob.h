#pragma once
// The print job driver: what a view needs to print its pages through the
// printer of Printer.h. The driver asks the view to prepare (it runs the
// print dialog there and names the pages), starts the document, and for each
// page of the chosen range lets the view set up the context, then draw the
// page; at the end (or when the job is abandoned) it tells the view. Print
// preview runs the same hooks and draws each page into an image of the
// printer's page size.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Printer.h"

namespace pf {

class DC;

// Flags of the print dialog record.
namespace pd {
constexpr uint32_t kAllPages = 0x0;
constexpr uint32_t kSelection = 0x1;
constexpr uint32_t kPageNums = 0x2;
constexpr uint32_t kNoSelection = 0x4;
constexpr uint32_t kNoPageNums = 0x8;
constexpr uint32_t kCollate = 0x10;
constexpr uint32_t kPrintToFile = 0x20;
constexpr uint32_t kUseDevModeCopies = 0x40000;
constexpr uint32_t kHidePrintToFile = 0x100000;
}  // namespace pd

// What the print dialog shows and answers: its flags, the page range and
// its limits, the copies and the chosen printer.
struct PrintDlgRecord {
    uint32_t flags = 0;
    int fromPage = 1;
    int toPage = 1;
    int minPage = 1;
    int maxPage = 1;
    int copies = 1;
    PrinterSettings printer;
};

// One print job or preview, as the view's hooks see it.
struct PrintInfo {
    PrintDlgRecord dialog;
    bool preview = false;
    // The page being set up or drawn, counted from 1.
    int currentPage = 1;
    // The view's hook that shows the print dialog and answers it; the
    // driver's DoPreparePrinting calls it (a test hands in its own).
    std::function<bool(PrintDlgRecord&)> runDialog;
};

// The hooks a printing view implements.
class PrintJobClient {
public:
    virtual ~PrintJobClient() = default;
    // False abandons the job (no printer, dialog cancelled).
    virtual bool OnPreparePrinting(PrintInfo& info) = 0;
    virtual void OnPrepareDC(DC& dc, PrintInfo& info) = 0;
    virtual void OnPrint(DC& dc, PrintInfo& info) = 0;
    virtual void OnEndPrinting(PrintInfo& info) = 0;
};

// The context to read a printer's capabilities with; nothing is printed on
// it. The PDF printer without a file gets its default file. Null when the
// printer is unknown.
std::unique_ptr<DC> CreatePrinterIC(const PrinterSettings& settings);

// The file the PDF printer writes when none was chosen: "Quarvin.pdf" in the
// user's documents folder.
std::string DefaultPdfOutputFile();

// The framework's print preparation, called by the view from its
// OnPreparePrinting: the dialog (info.runDialog; without one the record is
// taken as it is), then the printer must be reachable. False when the
// dialog was cancelled or no context could be made.
bool DoPreparePrinting(PrintInfo& info);

// Asked before each page; false stops the job (the abort procedure).
using PrintAbortCheck = std::function<bool()>;
// Told the number of each page before it is printed.
using PrintPageNotice = std::function<void(int page)>;

// RunPrintJob's answer when the printer (or the PDF printer's file) could
// not be opened: nothing was printed.
constexpr int kPrinterNotOpened = -2;

// Runs a print job with the hooks (collated copies as one run of the range
// per copy; the printer makes uncollated ones): 1 printed, 0 abandoned in
// preparation, -1 when the job was aborted (the document is then
// discarded), kPrinterNotOpened when the printer or its file could not be
// opened.
int RunPrintJob(PrintJobClient& client, PrintInfo& info, const std::string& docName,
                const PrintAbortCheck& keepGoing = {}, const PrintPageNotice& onPage = {});

// Print preview: the pages drawn into images as the printer would print
// them.
class PrintPreview {
public:
    explicit PrintPreview(PrintJobClient& client);
    ~PrintPreview();
    PrintPreview(const PrintPreview&) = delete;
    PrintPreview& operator=(const PrintPreview&) = delete;

    // Prepares the preview (info.preview is set); false when the client
    // abandoned it.
    bool Start(PrintInfo info);
    // The pages the preview can show (the dialog record's range).
    int FirstPage() const { return m_info.dialog.minPage; }
    int LastPage() const { return m_info.dialog.maxPage; }
    // The page drawn into an image of the printer's page size in its
    // pixels; null outside the range or before Start.
    std::unique_ptr<DC> RenderPage(int page);
    // Ends the preview (the client's OnEndPrinting); the destructor ends it
    // too.
    void End();

private:
    PrintJobClient& m_client;
    PrintInfo m_info;
    bool m_started = false;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
};

}  // namespace pf
