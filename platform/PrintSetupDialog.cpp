/*
 * Edits the printer, paper and orientation of settings it holds by reference, which must outlive
 * the dialog. OnInitDialog fills the controls from them and OnOK writes the choices back before it
 * ends the dialog.
 */
#include "platform/PrintSetupDialog.h"

#include "platform/Button.h"
#include "platform/ComboBox.h"

namespace pf {

namespace {

const DialogTemplate& SetupTemplate() {
    static const DialogTemplate none;
    const DialogTemplate* found = FindDialog(ResId(PrintSetupDialog::kTemplate));
    return found != nullptr ? *found : none;
}

}  // namespace

PrintSetupDialog::PrintSetupDialog(PrinterSettings& settings, Window* parent)
    : Dialog(SetupTemplate(), parent), m_settings(settings) {}

bool PrintSetupDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    if (auto* list = GetDlgItemAs<ComboBox>(kPrinterList)) {
        for (const std::string& name : PrinterNames()) list->AddString(name);
        if (list->SelectString(-1, m_settings.device) < 0) list->SetCurSel(0);
    }
    if (auto* papers = GetDlgItemAs<ComboBox>(kPaperList)) {
        // Paper that is not in the table shows as the first entry, Letter; number 9 selects A4 at
        // index 7.
        int chosen = 0;
        const std::vector<PaperSize>& sizes = PaperSizes();
        for (size_t i = 0; i < sizes.size(); ++i) {
            papers->AddString(sizes[i].name);
            if (sizes[i].number == m_settings.paperSize) chosen = static_cast<int>(i);
        }
        papers->SetCurSel(chosen);
    }
    CheckRadioButton(kPortrait, kLandscape, m_settings.landscape ? kLandscape : kPortrait);
    return true;
}

void PrintSetupDialog::OnOK() {
    if (auto* list = GetDlgItemAs<ComboBox>(kPrinterList)) {
        const int index = list->GetCurSel();
        // A negative index means no selection, and the printer stays as it was.
        if (index >= 0) {
            const std::string device = list->GetLBText(index);
            if (device != m_settings.device) {
                m_settings.device = device;
                // A file chosen for the former printer must not carry over to the new one.
                // Confirming the same printer keeps it.
                m_settings.outputFile.clear();
                m_settings.outputAsked = false;
            }
        }
    }
    if (auto* papers = GetDlgItemAs<ComboBox>(kPaperList)) {
        const int index = papers->GetCurSel();
        const std::vector<PaperSize>& sizes = PaperSizes();
        // The list position is used as the table index, so the list must keep the order in which
        // OnInitDialog added the names.
        if (index >= 0 && index < static_cast<int>(sizes.size()))
            m_settings.paperSize = sizes[static_cast<size_t>(index)].number;
    }
    m_settings.landscape = IsDlgButtonChecked(kLandscape) != 0;
    EndDialog(dlgid::kOk);
}

}  // namespace pf
