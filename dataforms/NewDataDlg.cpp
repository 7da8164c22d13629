/*
 * Lists the workflows that still lack a data table and, on OK, marks the selected ones as having
 * one. The list rows lead back to the candidate nodes through their item data, which
 * FillWorkflowList writes and OnOK reads. The nodes are held by plain pointer and changed in
 * place, so they must outlive the page.
 */
#include "dataforms/NewDataDlg.h"

#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "dataforms/DataView.h"
#include "platform/Font.h"
#include "platform/ListBox.h"

NewDataDlg::NewDataDlg(std::vector<DataTreeNode*> candidates)
    : pf::PropertyPage(kTemplate), m_candidates(std::move(candidates)) {}

bool NewDataDlg::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    m_chosen = FillWorkflowList();
    return true;
}

WfWorkflow* NewDataDlg::FillWorkflowList() {
    auto* list = GetDlgItemAs<pf::ListBox>(kWorkflowList);
    if (list == nullptr) return nullptr;
    list->ResetContent();
    WfWorkflow* first = nullptr;
    for (size_t i = 0; i < m_candidates.size(); ++i) {
        DataTreeNode* node = m_candidates[i];
        if (node->workflow == nullptr || node->hasTable) continue;
        const int index = list->AddString(node->workflow->GetName().GetText());
        // Skipped candidates make row and index differ: if candidate 1 has a table, rows for 0 and
        // 2 must still carry 0 and 2.
        list->SetItemData(index, i);
        if (first == nullptr) first = node->workflow;
    }
    if (list->GetCount() > 0) list->SetSel(0, true);
    return first;
}

void NewDataDlg::OnOK() {
    auto* list = GetDlgItemAs<pf::ListBox>(kWorkflowList);
    m_chosen = nullptr;
    if (list == nullptr) return;
    // Read before the next line clears the selection.
    const std::vector<int> selected = list->GetSelItems();
    list->SetSel(-1, false);
    // Walked backwards so that m_chosen ends on the topmost selected row; with nothing selected it
    // stays null.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const std::uintptr_t at = list->GetItemData(*it);
        if (at >= m_candidates.size()) continue;
        DataTreeNode* node = m_candidates[at];
        node->hasTable = true;
        m_chosen = node->workflow;
    }
}
