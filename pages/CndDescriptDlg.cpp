/*
 * Shows and edits a conditional's description. The text is loaded when the dialog opens, copied
 * back into m_description on each change, and written to the conditional by ApplyChanges. The
 * dirty flag ties the methods together: an edit sets it, writing clears it, and it outlasts
 * switching to another page.
 */
#include "pages/CndDescriptDlg.h"

#include "MODEL/WfConditional.h"
#include "app/common/DialogHelpers.h"
#include "platform/DDX.h"
#include "platform/Message.h"

CndDescriptDlg::CndDescriptDlg(WfConditional* conditional)
    : pf::PropertyPage(kTemplateId), m_font(CreateDialogFont()), m_conditional(conditional) {}

CndDescriptDlg::~CndDescriptDlg() = default;

void CndDescriptDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Text(dx, kDescription, m_description);
}

bool CndDescriptDlg::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    m_field.SubclassDlgItem(kDescription, this);
    m_field.LimitText(kLimit);
    m_description = m_conditional != nullptr ? m_conditional->GetDescription().Str() : "";
    UpdateData(false);
    // Set after the text is in the control, so that change notices raised by filling it do not
    // mark the page dirty.
    m_initialised = true;
    return true;
}

bool CndDescriptDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    if (pf::LoWord(wParam) == kDescription && pf::HiWord(wParam) == pf::en::kChange) {
        // The template's own text arriving before the page is filled is no
        // edit of the designer's.
        if (!m_initialised) return true;
        m_dirty = true;
        SetModified(true);
        UpdateData(true);
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

void CndDescriptDlg::ApplyChanges() {
    // Clearing the flag after the write is what makes a second call harmless.
    if (!m_dirty || m_conditional == nullptr) return;
    m_conditional->SetDescription(m_description.c_str());
    m_dirty = false;
}

void CndDescriptDlg::OnOK() {
    UpdateData(true);
    ApplyChanges();
    m_dirty = false;
    SetModified(false);
    pf::PropertyPage::OnOK();
}

bool CndDescriptDlg::OnSetActive() {
    // OnKillActive clears the sheet's modified state, so an unwritten edit has to be reported
    // again on return.
    SetModified(m_dirty);
    return pf::PropertyPage::OnSetActive();
}

bool CndDescriptDlg::OnKillActive() {
    UpdateData(true);
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}
