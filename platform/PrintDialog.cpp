/*
 * Moves a print record into the dialog's controls and, on OK, the user's choices back into the
 * same record. The record is held by reference, so it must outlive the dialog. OnInitDialog fills
 * the controls, EnableRange keeps the page boxes in step with the range buttons while the dialog
 * is open, and OnOK reads everything back before it ends the dialog. Lists, and controls that are
 * hidden or disabled, are checked for null first, so a caller's template may leave them out.
 */
#include "platform/PrintDialog.h"

#include <algorithm>

#include "platform/Button.h"
#include "platform/ComboBox.h"
#include "platform/Message.h"
#include "platform/Prompt.h"

namespace pf {

namespace {

// The save dialog of the PDF printer's file.
constexpr int kOutputTitle = 8014;  // "Print to File"
constexpr int kPdfFilesName = 8015;  // "PDF Files (*.pdf)"
constexpr int kAllFilesName = 61442;

// The base class is built from this reference, so an unknown id yields an empty template rather
// than a null pointer. The static lives to the end of the program, which keeps the reference valid
// for the dialog.
const DialogTemplate& TemplateFor(const ResId& id) {
    static const DialogTemplate none;
    const DialogTemplate* found = FindDialog(id);
    return found != nullptr ? *found : none;
}

}  // namespace

PrintDialog::PrintDialog(PrintDlgRecord& record, const ResId& templateId, Window* parent)
    : Dialog(TemplateFor(templateId), parent), m_record(record) {}

bool PrintDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    if (auto* list = GetDlgItemAs<ComboBox>(kPrinterList)) {
        for (const std::string& name : PrinterNames()) list->AddString(name);
        // A printer that is no longer listed falls back to entry 0, the PDF printer, because
        // PrinterNames puts it first.
        if (list->SelectString(-1, m_record.printer.device) < 0) list->SetCurSel(0);
    }
    if (auto* quality = GetDlgItemAs<ComboBox>(kQuality)) {
        // The list only shows the record's resolution; OnOK does not read it back.
        quality->AddString(std::to_string(m_record.printer.resolution) + " dpi");
        quality->SetCurSel(0);
    }
    SetDlgItemInt(kCopies, std::max(m_record.copies, 1));
    CheckDlgButton(kCollate, (m_record.flags & pd::kCollate) != 0 ? 1 : 0);
    CheckDlgButton(kPrintToFile, (m_record.flags & pd::kPrintToFile) != 0 ? 1 : 0);
    if ((m_record.flags & pd::kHidePrintToFile) != 0)
        if (Window* w = GetDlgItem(kPrintToFile)) w->ShowWindow(sw::kHide);
    if ((m_record.flags & pd::kNoSelection) != 0)
        if (Window* w = GetDlgItem(kRangeSelection)) w->EnableWindow(false);
    // The labels are disabled along with the boxes. EnableRange returns early under this flag, so
    // nothing here enables them again.
    if ((m_record.flags & pd::kNoPageNums) != 0)
        for (int id : {kRangePages, kFromLabel, kToLabel, kFrom, kTo})
            if (Window* w = GetDlgItem(id)) w->EnableWindow(false);
    // The printer's own settings dialog belongs to the system's printers;
    // the printers here are chosen by name.
    if (Window* w = GetDlgItem(kSetup)) w->EnableWindow(false);
    SetDlgItemInt(kFrom, m_record.fromPage);
    SetDlgItemInt(kTo, m_record.toPage);
    // Page numbers win when both range flags are set, and neither flag means all pages. The call
    // relies on the three button ids being consecutive, 1056 to 1058.
    CheckRadioButton(kRangeAll, kRangePages,
                     (m_record.flags & pd::kPageNums) != 0    ? kRangePages
                     : (m_record.flags & pd::kSelection) != 0 ? kRangeSelection
                                                              : kRangeAll);
    // Must follow CheckRadioButton, since it reads the state of the pages button.
    EnableRange();
    return true;
}

void PrintDialog::EnableRange() {
    if ((m_record.flags & pd::kNoPageNums) != 0) return;
    const bool pages = IsDlgButtonChecked(kRangePages) != 0;
    // The page boxes accept input only while the pages button is checked.
    for (int id : {kFrom, kTo})
        if (Window* w = GetDlgItem(id)) w->EnableWindow(pages);
}

// Any command from a range button refreshes the page boxes, whatever the notification code in the
// high word; all other commands go to the base class.
bool PrintDialog::OnCommand(WParam wParam, LParam lParam) {
    const int id = LoWord(wParam);
    if (id == kRangeAll || id == kRangeSelection || id == kRangePages) {
        EnableRange();
        return true;
    }
    return Dialog::OnCommand(wParam, lParam);
}

void PrintDialog::OnOK() {
    if (auto* list = GetDlgItemAs<ComboBox>(kPrinterList)) {
        const int index = list->GetCurSel();
        // With nothing selected the index is negative and the record keeps its printer.
        if (index >= 0) {
            const std::string device = list->GetLBText(index);
            if (device != m_record.printer.device) {
                m_record.printer.device = device;
                // Only the PDF printer writes a file of its own.
                if (device != kPdfPrinterName) m_record.printer.outputFile.clear();
            }
        }
    }
    // The PDF printer writes a file: the user names it, starting from the
    // document's own folder and name. A file chosen once is not taken
    // again silently for the next print.
    if (IsPdfPrinter(m_record.printer.device) && m_record.printer.outputFile.empty()) {
        // Returning before EndDialog is what keeps the dialog open. Copies, flags and the page
        // range are read only after this point.
        if (!AskOutputFile(m_record.printer, this)) return;
    }
    bool ok = false;
    const int copies = GetDlgItemInt(kCopies, &ok, false);
    // An entry of 0 becomes 1, 5000 becomes 999, and text that is no number becomes 1.
    m_record.copies = ok ? std::clamp(copies, 1, 999) : 1;
    // Only the four bits the user answers are cleared, so the caller's options survive. For
    // example 0x16 (kNoSelection, kPageNums, kCollate) becomes 0x04 before the checked buttons add
    // their bits.
    m_record.flags &= ~(pd::kCollate | pd::kPrintToFile | pd::kPageNums | pd::kSelection);
    if (IsDlgButtonChecked(kCollate) != 0) m_record.flags |= pd::kCollate;
    if (IsDlgButtonChecked(kPrintToFile) != 0) m_record.flags |= pd::kPrintToFile;
    if (IsDlgButtonChecked(kRangeSelection) != 0) m_record.flags |= pd::kSelection;
    if (IsDlgButtonChecked(kRangePages) != 0) {
        m_record.flags |= pd::kPageNums;
        bool fromOk = false, toOk = false;
        int from = GetDlgItemInt(kFrom, &fromOk, false);
        int to = GetDlgItemInt(kTo, &toOk, false);
        const int low = std::max(m_record.minPage, 1);
        // Keeping high at or above low matters because std::clamp is undefined when its bounds are
        // reversed.
        const int high = std::max(m_record.maxPage, low);
        from = fromOk ? std::clamp(from, low, high) : low;
        // The lower bound is the first page just read, so the range cannot run backwards: with
        // limits 1 to 10, an entry of 8 to 3 becomes 8 to 8. An unreadable box takes the limit on
        // its side.
        to = toOk ? std::clamp(to, from, high) : high;
        m_record.fromPage = from;
        m_record.toPage = to;
    }
    EndDialog(dlgid::kOk);
}

// Static, so it also works without an open print dialog. The settings change only when a path was
// really chosen.
bool PrintDialog::AskOutputFile(PrinterSettings& printer, Window* owner) {
    FileDialogRequest request;
    request.owner = owner;
    request.save = true;
    request.title = LoadString(kOutputTitle);
    // The filter is made of pairs, a shown name and its pattern, each ended by a bar.
    request.filter = LoadString(kPdfFilesName) + "|*.pdf|" + LoadString(kAllFilesName) + "|*.*|";
    request.defaultExtension = "pdf";
    request.overwritePrompt = true;
    request.pathMustExist = true;
    request.hideReadOnly = true;
    const std::string& proposal = printer.outputProposal;
    const size_t slash = proposal.find_last_of('/');
    // A proposal of "/home/user/plan.pdf" gives the folder "/home/user" and the name "plan.pdf";
    // without a slash the whole text is the name and no folder is set.
    if (slash != std::string::npos) {
        request.initialFolder = proposal.substr(0, slash);
        request.initialName = proposal.substr(slash + 1);
    } else {
        request.initialName = proposal;
    }
    const FileDialogResult chosen = ShowFileDialog(request);
    if (!chosen.ok || chosen.path.empty()) return false;
    printer.outputFile = chosen.path;
    printer.outputAsked = true;
    return true;
}

}  // namespace pf
