/*
 * Edits one of the page's long texts in a working copy, m_text, and stores it in the owner's
 * VString only on OK. The kind given at construction decides the caption and whether text is
 * loaded or stored at all. RunNotesDialog adds the help context and reports whether the dialog
 * closed with OK.
 */
#include "pages/WfNotesDlg.h"

#include "app/common/DialogHelpers.h"
#include "platform/DDX.h"
#include "platform/Help.h"
#include "platform/Message.h"
#include "platform/Resources.h"

WfNotesDlg::WfNotesDlg(pf::Window* parent, int32_t kind, VString& text)
    : pf::Dialog(kTemplateId, parent),
      m_ownerText(text),
      m_font(CreateDialogFont()),
      m_kind(kind) {}

WfNotesDlg::~WfNotesDlg() = default;

void WfNotesDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::Dialog::DoDataExchange(dx);
    pf::DDX_Text(dx, kText, m_text);
}

bool WfNotesDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    if (pf::Window* field = GetDlgItem(kText)) field->SetFont(m_font.get(), true);
    // Another kind is no text of the page: caption and text stay empty.
    if (m_kind == 0 || m_kind == 1) {
        SetWindowText(pf::LoadString(m_kind == 0 ? kConditionsCaption : kNotesCaption));
        m_text = m_ownerText.Str();
    }
    // The base class ran while m_text was still empty, so the text loaded above needs this
    // transfer to reach the field.
    UpdateData(false);
    return true;
}

void WfNotesDlg::OnOK() {
    // A failed transfer keeps the dialog open and the owner's text unchanged.
    if (!UpdateData(true)) return;
    if (m_kind == 0 || m_kind == 1) m_ownerText.Assign(m_text.c_str());
    EndDialog(pf::dlgid::kOk);
}

bool WfNotesDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    if (pf::LoWord(wParam) == kHelp && pf::HiWord(wParam) == pf::bn::kClicked) {
        pf::WinHelpContext(this, pf::HelpContextOfResource(m_helpId));
        return true;
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}

bool RunNotesDialog(pf::Window* parent, int32_t kind, VString& text) {
    WfNotesDlg dialog(parent, kind, text);
    if (kind == 1) dialog.SetHelpId(WfNotesDlg::kNotesHelp);
    return dialog.DoModal() == pf::dlgid::kOk;
}
