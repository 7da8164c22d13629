// Find in the form field view: the rows of the current place, then the
// specifications of the current workflow's places or of every place.
#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/DataItemChecks.h"
#include "dataforms/FormsView.h"
#include "foundation/VString.h"
#include "platform/Cursor.h"
#include "platform/Prompt.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

}  // namespace

// An empty find text matches nothing, so a blank search cannot stop at the first row. MatchText
// also hands back the position of the match, which is dropped because only the yes or no counts
// here.
bool FormsView::ContainsText(const std::string& text, const std::string& find, bool matchCase) {
    if (find.empty()) return false;
    int32_t start = 0, end = 0;
    return dataitem::MatchText(text, find, matchCase, false, false, start, end);
}

void FormsView::OpenFind() {
    // A dialog closed earlier was parked here by OnFindReplace, which could not delete it from
    // inside its own handler; it goes now.
    m_closedDialog.reset();
    if (m_findDialog) {
        m_findDialog->SetFocus();
        return;
    }
    std::string text = m_find->findText;
    // The first selected row's text is offered as the find text; with no selection it is the text
    // last searched for.
    const int first = m_list.GetNextItem(-1, pf::lvni::kSelected);
    if (first >= 0) text = m_list.GetItemText(first, 0);
    m_findDialog = std::make_unique<FindReplaceDlg>(findreplace::kFormFieldsView, false);
    if (!m_findDialog->Create(true, text, this, this)) {
        // Dropped on failure, since a pointer left set would make the next call only move the
        // focus to a dialog that was not created.
        m_findDialog.reset();
        return;
    }
    if (m_find->matchCase) m_findDialog->CheckDlgButton(findreplace::kMatchCase, 1);
    m_find->findOnly = true;
}

void FormsView::OnFindNextCommand() {
    // Zero also covers an empty find text and a missing current node, so those show the message
    // too.
    if (SearchSpecs(m_find->findText, m_find->matchCase) == 0) {
        VString message;
        message.Format(Text(7223).c_str(), m_find->findText.c_str());
        pf::MessageBox(this, message.GetText(), Text(7220), pf::kMbOk | pf::kMbIconExclamation);
    }
}

void FormsView::OnFindReplace(FindReplaceDlg& dialog, findreplace::Request request) {
    m_findScope = dialog.GetScope();
    if (request == findreplace::Request::kTerminate) {
        // The dialog is still in its own handler: it is deleted later.
        if (m_findDialog.get() == &dialog) m_closedDialog = std::move(m_findDialog);
        return;
    }
    if (request != findreplace::Request::kFindNext) return;
    // Kept in m_find rather than passed on, because OnFindNextCommand takes no dialog and reads
    // its search from there.
    m_find->findText = dialog.GetFindString();
    m_find->matchCase = dialog.MatchCase();
    m_find->searchDown = true;
    dialog.SetCloseCaption();
    OnFindNextCommand();
}

int32_t FormsView::SearchSpecs(const std::string& find, bool matchCase) {
    if (find.empty() || m_currentNode == nullptr) return 0;
    pf::WaitCursor wait;
    // Clears the selection of all rows, then selects the hit alone. A row of -1 means the hit has
    // no row in the list: nothing is selected, yet the search still counts as a success and
    // returns 1.
    auto select = [&](int row) {
        m_list.SetItemState(-1, 0, pf::lvis::kSelected);
        if (row >= 0) m_list.SetItemState(row, pf::lvis::kSelected, pf::lvis::kSelected);
        m_findNextEnabled = true;
        return 1;
    };
    const int first = m_list.GetNextItem(-1, pf::lvni::kSelected);
    // Starting below the first selected row lets a repeated search move on. With row 2 of 5
    // selected, rows 3 and 4 are tried first; in the current specification scope rows 0, 1 and 2
    // follow, the selected row last.
    const int start = first >= 0 ? first + 1 : 0;
    const int rows = m_list.GetItemCount();
    for (int row = start; row < rows; ++row)
        if (ContainsText(m_list.GetItemText(row, 0), find, matchCase)) return select(row);
    if (m_findScope == findreplace::kCurrentSpec) {
        for (int row = 0; row < start && row < rows; ++row)
            if (ContainsText(m_list.GetItemText(row, 0), find, matchCase)) return select(row);
        return 0;
    }
    const bool workflowOnly = m_findScope == findreplace::kCurrentObject;
    if (workflowOnly && m_currentWorkflow == nullptr) return 0;
    WfWorkflow* workflow = m_currentNode->workflow;
    // A place's specifications: all of its table, shown in its list or not.
    auto search = [&](pf::TreeItem item) -> int32_t {
        FormsTreeNode* node = NodeOfItem(item);
        if (node == nullptr || node->kind == FormsTreeNode::kRoot) return 0;
        if (workflowOnly && node->workflow != workflow) return 0;
        FieldAttrTable* table = NodeTable(*node);
        if (table == nullptr) return 0;
        for (int32_t i = 0; i < table->GetCount(); ++i) {
            BDFieldAttrib* spec = table->GetSpec(i);
            if (!ContainsText(FieldText(*spec), find, matchCase)) continue;
            // The place is selected before the rows are scanned, because the list has to show that
            // place by then. Rows are compared by specification pointer, so two fields with equal
            // text are not confused.
            m_tree.SelectItem(item);
            int match = -1;
            for (int row = 0; row < m_list.GetItemCount() && match < 0; ++row)
                if (RowSpec(row) == spec) match = row;
            return select(match);
        }
        return 0;
    };
    const pf::TreeItem here = m_currentNode->item;
    // Goes on after the current place in preorder, then from the root down to it. With places A,
    // B, C and B current the order is C, A, B. The current place comes last and with its whole
    // table, which reaches the rows above the starting row.
    for (pf::TreeItem item = GetTreeNextPreorder(m_tree, here); item != 0;
         item = GetTreeNextPreorder(m_tree, item))
        if (search(item) != 0) return 1;
    for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
         item = GetTreeNextPreorder(m_tree, item)) {
        if (search(item) != 0) return 1;
        if (item == here) break;
    }
    return 0;
}
