#pragma once
// The small window shown while a view prints: what is printed, on which
// printer and port, and the page being sent, with a Cancel button. The
// abort procedure lets the window's messages run between pages and stops the
// job once Cancel was pressed; one application-wide abort flag joins them.
#include <cstdint>
#include <string>

#include "foundation/TTY.h"
#include "platform/Dialog.h"

// 0 while printing may go on, 1 after Cancel. Cleared by each new
// PrintAbortDlg.
int32_t PrintAbortFlag();

// The abort procedure, asked between the printer's pages: while printing
// may go on, the waiting messages are handled (so a Cancel click is seen).
// True to go on, false once the job was cancelled.
bool PrintAbortProc();

class PrintAbortDlg : public pf::Dialog, public PrintProgress {
public:
    static constexpr int kTemplateId = 270;
    static constexpr int kDocument = 1167;
    static constexpr int kPrinter = 1168;
    static constexpr int kPort = 1169;
    static constexpr int kPage = 1170;
    // " Page %d" and "on %s".
    static constexpr int kPageFormat = 8011;
    static constexpr int kPortFormat = 233;

    // Clears the abort flag and makes the modeless window over the parent.
    // The owner keeps the object and ends it by destroying the window.
    PrintAbortDlg(pf::Window* parent, const std::string& document, const std::string& printer,
                  const std::string& port);

    void SetPage(int32_t page) override;
    const std::string& GetPageText() const { return m_pageText; }
    const std::string& GetPortText() const { return m_portText; }

    bool OnInitDialog() override;
    void DoDataExchange(pf::DataExchange* dx) override;
    void OnCancel() override;

private:
    std::string m_documentText;
    std::string m_pageText;
    std::string m_portText;
    std::string m_printerText;
};
