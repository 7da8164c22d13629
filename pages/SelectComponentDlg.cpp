/*
 * Offers the application's process components in a list and returns the chosen index through a
 * reference set to -1 at construction. OnInitDialog fills the list and ties each row to its
 * component's index. OnOK, also reached by a double click, turns the selected row back into that
 * index.
 */
#include "pages/SelectComponentDlg.h"

#include "app/common/DialogHelpers.h"
#include "fsm/MolInterface.h"
#include "platform/ListBox.h"

SelectComponentDlg::SelectComponentDlg(pf::Window* parent,
                                       const std::vector<MolInterface*>& interfaces,
                                       int32_t& result)
    : pf::Dialog(kTemplateId, parent),
      m_font(CreateDialogFont()),
      m_interfaces(interfaces),
      m_result(result) {
    m_result = -1;
}

SelectComponentDlg::~SelectComponentDlg() = default;

std::string SelectComponentDlg::FirstLine(const std::string& title) {
    // For "\r\nOrder\r\nform", from stops at 2 and end is 7, giving "Order"; a title of line
    // breaks alone gives an empty string.
    size_t from = 0;
    while (from < title.size() && (title[from] == '\r' || title[from] == '\n')) ++from;
    const size_t end = title.find_first_of("\r\n", from);
    return title.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

bool SelectComponentDlg::OnInitDialog() {
    const bool answer = pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    auto* list = GetDlgItemAs<pf::ListBox>(kList);
    if (list == nullptr) return answer;
    for (size_t i = 0; i < m_interfaces.size(); ++i) {
        const MolInterface* component = m_interfaces[i];
        const int at =
            list->AddString(FirstLine(component != nullptr ? component->GetTitle().Str() : ""));
        // OnOK returns this index, not the row's position. A null component gets an empty row and
        // keeps its index.
        list->SetItemData(at, static_cast<std::uintptr_t>(i));
    }
    // With ten components or fewer nothing is preselected, and OK without a choice leaves the
    // result at -1.
    if (list->GetCount() > kFirstWithoutButton) list->SetCurSel(kFirstWithoutButton);
    return answer;
}

void SelectComponentDlg::OnOK() {
    if (auto* list = GetDlgItemAs<pf::ListBox>(kList)) {
        const int selected = list->GetCurSel();
        if (selected >= 0) m_result = static_cast<int32_t>(list->GetItemData(selected));
    }
    EndDialog(pf::dlgid::kOk);
}

bool SelectComponentDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    if (pf::LoWord(wParam) == kList && pf::HiWord(wParam) == pf::lbn::kDblClk) {
        OnOK();
        return true;
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}
