/*
 * Runs two small dialogs, one that takes a typed name and one that picks an entry from the view's
 * list of option sets. Both move their value between member and control through DoDataExchange,
 * out to the control at the end of OnInitDialog. The picker also keeps its OK button in step with
 * the selection.
 */
#include "app/OptionSetDialogs.h"

#include <vector>

#include "app/common/DialogHelpers.h"
#include "mapview/MapView.h"
#include "platform/DDX.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/Message.h"
#include "platform/Prompt.h"

NewSectionDlg::NewSectionDlg(pf::Window* parent, const std::string& proposed)
    : pf::Dialog(kTemplateId, parent), m_name(proposed), m_font(CreateDialogFont()) {}

NewSectionDlg::~NewSectionDlg() = default;

bool NewSectionDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    if (auto* edit = GetDlgItemAs<pf::Edit>(kName)) edit->LimitText(kMaxName);
    UpdateData(false);
    return true;
}

void NewSectionDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_Text(dx, kName, m_name);
}

SelOptionDlg::SelOptionDlg(MapView* view, pf::Window* parent)
    : pf::Dialog(kTemplateId, parent), m_font(CreateDialogFont()), m_view(view) {}

SelOptionDlg::~SelOptionDlg() = default;

bool SelOptionDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    std::vector<std::string> names;
    if (m_view != nullptr) m_view->GetOptionSetNames(names);
    auto* list = GetDlgItemAs<pf::ListBox>(kList);
    if (list != nullptr)
        for (const std::string& name : names) list->AddString(name);
    // The preset 9 stays when there are at least ten names; with five names, or none, it becomes
    // 0. This must precede EnableOk and UpdateData, which both use the index.
    if (m_selected >= static_cast<int>(names.size())) m_selected = 0;
    EnableOk();
    UpdateData(false);
    return true;
}

void SelOptionDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::DDX_LBIndex(dx, kList, m_selected);
}

void SelOptionDlg::EnableOk() {
    // The first entry is the set the map shows already.
    if (pf::Window* ok = GetDlgItem(pf::IDOK)) ok->EnableWindow(m_selected > 0);
}

bool SelOptionDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    if (pf::LoWord(wParam) == kList) {
        const unsigned code = pf::HiWord(wParam);
        if (code == pf::lbn::kSelChange) {
            // Fetches the new row first, since EnableOk judges m_selected and not the list.
            UpdateData(true);
            EnableOk();
            return true;
        }
        if (code == pf::lbn::kDblClk) {
            UpdateData(true);
            // A double click does not pass through the OK button, so the rule that bars entry 0 is
            // tested again here.
            if (m_selected <= 0) {
                pf::MessageBeep(pf::kMbOk);
            } else {
                OnOK();
            }
            return true;
        }
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}
