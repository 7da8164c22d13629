#include "check/ErrorListDlg.h"

#include <string>

#include "MODEL/LinkError.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfComponent.h"
#include "MODEL/WfLink.h"
#include "app/common/RListBox.h"
#include "extlib/rdx/RdxGrid.h"

namespace {
constexpr int kBusinessProcessId = 26307;
constexpr int kLinkFromId = 26308;
constexpr int kErrorId = 26309;
constexpr int kWarningId = 26310;
constexpr int kInformationId = 26311;

// A caption without its mnemonic mark ("&Rule" shows "Rule").
std::string WithoutMnemonic(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
        out += text[i];
    }
    return out;
}
}  // namespace

ErrorListDlg::ErrorListDlg(pf::Window* parent, const VOwnedCollect<LinkError>* errors,
                           const char* title, int32_t mode)
    : pf::Dialog(mode == kScriptMode ? kScriptTemplate : kConsistencyTemplate, parent),
      m_errors(errors),
      m_mode(mode),
      m_list(std::make_unique<CRListBox>()) {
    if (title != nullptr && *title != '\0') m_title.Assign(title);
}

ErrorListDlg::~ErrorListDlg() = default;

VString ErrorListDlg::RowText(const LinkError& error, int32_t mode) {
    if (mode == kScriptMode) return error.GetScriptName();
    WfComponent* object = error.GetObject();
    if (object == nullptr) return LoadedString(kBusinessProcessId);
    VString text;
    if (auto* link = dynamic_cast<WfLink*>(object)) {
        WfAnchor* from = link->GetFromAnchor(1);
        VString name;
        if (from != nullptr)
            from->GetDisplayName(name, 1);
        else
            name = LoadedString(kErrorId);
        text.Format(LoadedString(kLinkFromId).GetText(), name.GetText());
        return text;
    }
    object->GetDisplayName(text, 1);
    return text;
}

VString ErrorListDlg::RowNumber(const LinkError& error, int32_t mode) {
    const int32_t number = mode == kScriptMode ? error.GetLine() : error.GetCode();
    VString text;
    if (number < 1)
        text.Assign(" ");
    else
        text.Format("%d", number);
    return text;
}

bool ErrorListDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    if (!m_title.IsEmpty()) SetWindowText(m_title.Str());
    if (!m_list->Attach(kList, this)) return true;

    // The header's text holds the three column captions, split at "/".
    const std::string header = GetDlgItemText(kHeader);
    std::string parts[3];
    size_t at = 0;
    for (int p = 0; p < 3; ++p) {
        const size_t slash = p < 2 ? header.find('/', at) : std::string::npos;
        parts[p] = header.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        if (slash == std::string::npos) {
            at = header.size();
        } else {
            at = slash + 1;
        }
    }
    const pf::Rect client = m_list->GetWindow()->GetClientRect();
    const int width = client.Width();
    m_list->SetColumnCount(3);
    m_list->SetColumn(kSeverityColumn, WithoutMnemonic(parts[0]).c_str(), rdx::kKindText, 1, 0, 66,
                      0);
    m_list->SetColumn(kNumberColumn, WithoutMnemonic(parts[1]).c_str(), rdx::kKindText, 3, 0, 36,
                      0);
    m_list->SetColumn(kTextColumn, WithoutMnemonic(parts[2]).c_str(), rdx::kKindText, 1, 0,
                      static_cast<uint16_t>(width > 150 ? width - 106 : 60), 0);
    m_list->SetListMode(1);
    const int count = m_errors != nullptr ? m_errors->GetCount() : 0;
    for (int row = 0; row < count; ++row) {
        const LinkError& error = *m_errors->At(row);
        const int severity = error.GetSeverity() == LinkError::kFatal     ? kErrorId
                             : error.GetSeverity() == LinkError::kWarning ? kWarningId
                                                                          : kInformationId;
        m_list->SetCellText(kSeverityColumn, row, LoadedString(severity).GetText());
        m_list->SetCellText(kNumberColumn, row, RowNumber(error, m_mode).GetText());
        m_list->SetCellText(kTextColumn, row, RowText(error, m_mode).GetText());
        m_list->SetRowData(row, static_cast<uint32_t>(row));
    }
    if (count > 0) m_list->SetCurrentCell(kTextColumn, 0);
    OnSelChange();
    return true;
}

void ErrorListDlg::OnSelChange() {
    int column = -1, row = -1;
    m_list->GetCurrentCell(column, row);
    const int count = m_errors != nullptr ? m_errors->GetCount() : 0;
    m_current = row >= 0 && row < count ? row : -1;
    if (m_current < 0) return;
    const LinkError& error = *m_errors->At(m_current);
    SetDlgItemText(kDescription, error.GetText().Str());
    if (m_mode != kScriptMode) SetDlgItemText(kRule, LinkError::GetRuleText(error.GetCode()).Str());
}

void ErrorListDlg::OnGoToObject() {
    m_selected = m_current >= 0 ? m_errors->At(m_current) : nullptr;
    EndDialog(pf::dlgid::kOk);
}

void ErrorListDlg::OnCloseButton() {
    m_selected = nullptr;
    EndDialog(0);
}

bool ErrorListDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kList) {
        if (code == rdx::notify::kCellEntered) OnSelChange();
        return true;
    }
    if (id == kGoTo) {
        OnGoToObject();
        return true;
    }
    if (id == kClose || id == pf::dlgid::kCancel) {
        OnCloseButton();
        return true;
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}

void ErrorObjectTarget::GoToError(LinkError* error) {
    if (error != nullptr) GoToObject(error->GetObject());
}

int ShowConsistencyErrors(pf::Window* parent, const VOwnedCollect<LinkError>* errors,
                          ErrorObjectTarget* target) {
    ErrorListDlg dialog(parent, errors, nullptr, 0);
    const int result = dialog.DoModal();
    if (result == pf::dlgid::kOk && target != nullptr && dialog.GetSelected() != nullptr)
        target->GoToError(dialog.GetSelected());
    return result;
}
