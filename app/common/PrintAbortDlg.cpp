/*
 * Shows the progress of a print job and lets the user cancel it. OnCancel sets a flag shared by
 * the whole application, and PrintAbortProc reads it between pages and answers whether the job
 * goes on.
 */
#include "app/common/PrintAbortDlg.h"

#include "foundation/VString.h"
#include "platform/Application.h"
#include "platform/DDX.h"

namespace {

// The job's abort flag: the window sets it, the abort procedure reads it.
int32_t g_abortFlag = 0;

std::string Formatted(int id, int32_t number) {
    VString text;
    text.Format(LoadedString(id).GetText(), static_cast<int>(number));
    return text.GetText();
}

}  // namespace

int32_t PrintAbortFlag() {
    return g_abortFlag;
}

bool PrintAbortProc() {
    // Handling the messages may run OnCancel, so the flag is read again afterwards and a click
    // stops the job at once.
    if (g_abortFlag == 0) pf::PumpEvents();
    return g_abortFlag == 0;
}

PrintAbortDlg::PrintAbortDlg(pf::Window* parent, const std::string& document,
                             const std::string& printer, const std::string& port)
    : m_documentText(document), m_pageText(Formatted(kPageFormat, 1)), m_printerText(printer) {
    VString text;
    text.Format(LoadedString(kPortFormat).GetText(), port.c_str());
    m_portText = text.GetText();
    // Cleared before the window exists, so that a Cancel from an earlier job cannot stop this one.
    g_abortFlag = 0;
    Create(kTemplateId, parent);
}

bool PrintAbortDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    CenterWindow();
    return true;
}

void PrintAbortDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::Dialog::DoDataExchange(dx);
    pf::DDX_Text(dx, kDocument, m_documentText);
    pf::DDX_Text(dx, kPage, m_pageText);
    pf::DDX_Text(dx, kPort, m_portText);
    pf::DDX_Text(dx, kPrinter, m_printerText);
}

void PrintAbortDlg::SetPage(int32_t page) {
    m_pageText = Formatted(kPageFormat, page);
    // Without a window only the member changes.
    if (IsWindow()) UpdateData(false);
}

void PrintAbortDlg::OnCancel() {
    g_abortFlag = 1;
    EndDialog(pf::dlgid::kCancel);
}
