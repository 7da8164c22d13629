/*
 * Drives print jobs and previews through the same client hooks. RunPrintJob does it all in one
 * call, while PrintPreview splits it: Start prepares, RenderPage draws a page on request and End
 * finishes. One PrintInfo is handed to each hook, so what the client changes in it while preparing
 * decides the printer and range used afterwards. Once OnPreparePrinting has returned true,
 * OnEndPrinting follows once, also when the printer cannot be opened.
 */
#include "platform/PrintJob.h"

#include <QDir>
#include <QStandardPaths>
#include <algorithm>

#include "platform/DC.h"

namespace pf {

std::string DefaultPdfOutputFile() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty()) folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Quarvin.pdf")).toStdString();
}

std::unique_ptr<DC> CreatePrinterIC(const PrinterSettings& settings) {
    // The default name goes into a copy, so the caller's settings still show that no file was
    // chosen.
    PrinterSettings ic = settings;
    // The PDF printer writes its file only when a document starts, so the
    // default file name is safe here.
    if (ic.outputFile.empty()) ic.outputFile = DefaultPdfOutputFile();
    return DC::CreatePrinter(ic);
}

bool DoPreparePrinting(PrintInfo& info) {
    PrintDlgRecord& record = info.dialog;
    // A preview never shows the dialog, so the preview flag must be set before the client
    // prepares.
    if (info.runDialog && !info.preview) {
        if (!info.runDialog(record)) return false;
    }
    // The context is made only to learn whether the printer can be reached, and is dropped at
    // once.
    if (CreatePrinterIC(record.printer) == nullptr) return false;
    record.copies = std::max(record.copies, 1);
    return true;
}

int RunPrintJob(PrintJobClient& client, PrintInfo& info, const std::string& docName,
                const PrintAbortCheck& keepGoing, const PrintPageNotice& onPage) {
    info.preview = false;
    if (!client.OnPreparePrinting(info)) return 0;
    // Copied only after preparation, because the dialog shown there may have changed the printer.
    PrinterSettings settings = info.dialog.printer;
    if (settings.outputFile.empty()) settings.outputFile = DefaultPdfOutputFile();
    // Collated copies are printed here, one run of the range each; the
    // printer makes uncollated ones.
    const bool collate = (info.dialog.flags & pd::kCollate) != 0;
    // Three collated copies of pages 1 to 2 give three runs: 1, 2, 1, 2, 1, 2. The printer's own
    // count is then set to 1, or it would multiply the runs.
    const int runs = collate ? std::max(info.dialog.copies, 1) : 1;
    if (collate) settings.copies = 1;
    std::unique_ptr<DC> dc = DC::CreatePrinter(settings);
    if (dc == nullptr || dc->StartDoc(docName) <= 0) {
        client.OnEndPrinting(info);
        return kPrinterNotOpened;
    }
    const PrintDlgRecord& record = info.dialog;
    int first = record.minPage, last = record.maxPage;
    // The chosen pages are cut to the document's limits: 3 to 12 in a document of 1 to 10 prints 3
    // to 10.
    if ((record.flags & pd::kPageNums) != 0) {
        first = std::max(first, record.fromPage);
        last = std::min(last, record.toPage);
    }
    bool aborted = false;
    bool firstPage = true;
    for (int run = 0; run < runs && !aborted; ++run) {
        for (int page = first; page <= last; ++page) {
            if (keepGoing && !keepGoing()) {
                // The break leaves only the page loop; the flag stops the remaining runs.
                aborted = true;
                break;
            }
            if (onPage) onPage(page);
            // Skipped for the very first page of the document only. The flag lives outside the run
            // loop, so the first page of a later run does get its StartPage.
            if (!firstPage) dc->StartPage();
            firstPage = false;
            info.currentPage = page;
            client.OnPrepareDC(*dc, info);
            client.OnPrint(*dc, info);
            dc->EndPage();
        }
    }
    // Asked once more after the last page, so that a cancel during that page still discards the
    // document.
    if (!aborted && keepGoing && !keepGoing()) aborted = true;
    if (aborted)
        dc->AbortDoc();
    else
        dc->EndDoc();
    client.OnEndPrinting(info);
    return aborted ? -1 : 1;
}

PrintPreview::PrintPreview(PrintJobClient& client) : m_client(client) {}

// Ending here calls the client, which must therefore outlive the preview.
PrintPreview::~PrintPreview() {
    End();
}

bool PrintPreview::Start(PrintInfo info) {
    // A preview still running is ended with its own info before that info is replaced.
    End();
    m_info = std::move(info);
    m_info.preview = true;
    if (!m_client.OnPreparePrinting(m_info)) return false;
    std::unique_ptr<DC> ic = CreatePrinterIC(m_info.dialog.printer);
    if (ic == nullptr) {
        m_client.OnEndPrinting(m_info);
        return false;
    }
    // The page size is kept because the context is gone once Start returns.
    m_pageWidth = ic->GetDeviceCaps(caps::kHorzRes);
    m_pageHeight = ic->GetDeviceCaps(caps::kVertRes);
    // Set last, so after a failed start RenderPage answers null and End does nothing.
    m_started = true;
    return true;
}

std::unique_ptr<DC> PrintPreview::RenderPage(int page) {
    if (!m_started || page < m_info.dialog.minPage || page > m_info.dialog.maxPage) return nullptr;
    std::unique_ptr<DC> dc = DC::CreateImage(m_pageWidth, m_pageHeight);
    m_info.currentPage = page;
    m_client.OnPrepareDC(*dc, m_info);
    m_client.OnPrint(*dc, m_info);
    return dc;
}

void PrintPreview::End() {
    if (!m_started) return;
    // Cleared before the hook runs, so a nested or repeated End does not notify the client twice.
    m_started = false;
    m_client.OnEndPrinting(m_info);
}

}  // namespace pf
