// Find and replace in the data view: names and values of the items, the
// shown table read from the list, the others from the model.
#include <algorithm>

#include "MODEL/BoundData.h"
#include "MODEL/WfBusProcess.h"
#include "dataforms/DataItemChecks.h"
#include "dataforms/DataView.h"
#include "foundation/TextCase.h"
#include "foundation/UndoMgr.h"
#include "foundation/VString.h"
#include "platform/Cursor.h"
#include "platform/Edit.h"
#include "platform/Prompt.h"

namespace {

// Returns a copy because the LoadedString is a temporary that is gone once this function returns.
std::string Text(int id) {
    return LoadedString(id).GetText();
}

}  // namespace

// Opens the dialog or brings it forward, and sets up two marks: m_lastMatch, where the next search
// resumes, and m_origin, where the whole search began and so where it must stop after wrapping
// round. An open dialog of the other kind is destroyed and rebuilt, because find-only is fixed
// when the dialog is created.
void DataView::OnFind(bool findOnly) {
    // A dialog parked here by kTerminate has left its own handler by now, so it can be deleted.
    m_closedDialog.reset();
    if (m_findDialog) {
        if (m_findDialog->IsFindOnly() == findOnly) {
            m_findDialog->SetFocus();
            return;
        }
        m_findDialog->DestroyWindow();
        m_findDialog.reset();
    }
    std::string text = m_find->findText;
    m_lastMatch.valid = false;
    int column = 0, row = 0;
    m_list.GetCurrentCell(column, row);
    DataTreeNode* node = GetSelectedNode();
    if (m_listFocus && (column == kColName || column == kColValue)) {
        // The cast yields null when the cell has no window or one that is not an edit control; the
        // dialog then starts with the previous find text.
        if (auto* editor = dynamic_cast<pf::Edit*>(m_list.GetCellWindow(column, row))) {
            int start = 0, end = 0;
            editor->GetSel(start, end);
            if (start != end) {
                text = editor->GetWindowText().substr(static_cast<size_t>(start),
                                                      static_cast<size_t>(end - start));
                // The selection counts as a match already found: with the find text unchanged, the
                // next search steps over it and a replace acts on it directly. In "order id" with
                // 6 to 8 selected, the text is "id" and the mark is 6..8.
                m_lastMatch = FindMark{node, column, row, start, end, text, true};
            }
        }
    }
    m_origin = FindMark{node,
                        column,
                        row,
                        m_lastMatch.valid ? m_lastMatch.start : 0,
                        m_lastMatch.valid ? m_lastMatch.end : 0,
                        text,
                        true};
    // Without a selection the search covers the table from its top, so the origin moves to the
    // first cell whatever cell is current.
    if (!m_lastMatch.valid) m_origin.column = 0, m_origin.row = 0;
    m_findDialog = std::make_unique<FindReplaceDlg>(findreplace::kDataView, false);
    // On failure the pointer is cleared, since a non-null m_findDialog is taken elsewhere to mean
    // an open dialog.
    if (!m_findDialog->Create(findOnly, text, this, this)) {
        m_findDialog.reset();
        return;
    }
    if (!findOnly)
        m_findDialog->SetDlgItemText(findreplace::kReplaceWith, m_find->replaceText.c_str());
    if (m_find->matchCase) m_findDialog->CheckDlgButton(findreplace::kMatchCase, 1);
    m_find->findOnly = findOnly;
}

void DataView::OnFindNext() {
    if (!m_findDialog) return;
    OnFindReplace(*m_findDialog, findreplace::Request::kFindNext);
}

// Entry point for the dialog's requests. Find next is handled here; both replace requests have
// their own methods, which repeat the same set-up of the marks before they search.
void DataView::OnFindReplace(FindReplaceDlg& dialog, findreplace::Request request) {
    switch (request) {
        case findreplace::Request::kTerminate:
            // With the origin invalid, the next request starts a fresh search instead of
            // continuing this one.
            m_origin.valid = false;
            // The dialog is still in its own handler: it is deleted later.
            if (m_findDialog.get() == &dialog) m_closedDialog = std::move(m_findDialog);
            return;
        case findreplace::Request::kReplace:
            ReplaceCurrent(dialog);
            return;
        case findreplace::Request::kReplaceAll:
            ReplaceAll(dialog);
            return;
        case findreplace::Request::kFindNext:
            break;
    }
    m_find->findText = dialog.GetFindString();
    m_find->matchCase = dialog.MatchCase();
    m_find->searchDown = true;
    if (m_find->findText.empty()) {
        pf::MessageBeep(0);
        return;
    }
    pf::WaitCursor wait;
    // A new find text, or a search that has already come full circle, restarts at the top of the
    // selected table. Otherwise the marks stay and the search goes on from the last match.
    if (!IsOriginText(m_find->findText, m_find->matchCase) || !m_origin.valid) {
        m_origin = FindMark{GetSelectedNode(), 0, 0, 0, 0, m_find->findText, true};
        m_lastMatch = m_origin;
        m_lastMatch.valid = false;
    }
    SearchTables(m_find->findText, m_find->matchCase, dialog.MatchWholeWord());
    dialog.SetCloseCaption();
}

// Compares under the case rule now in force: without match case, changing "Abc" to "abc" continues
// the running search, while with it the search restarts.
bool DataView::IsOriginText(const std::string& find, bool matchCase) const {
    return matchCase ? m_origin.text == find : EqualNoCase(m_origin.text, find);
}

void DataView::FindMessage(int textId, const std::string& find) {
    VString text;
    text.Format(Text(textId).c_str(), find.c_str());
    // The caption follows the mode stored by OnFind, so it does not depend on the dialog still
    // being open.
    const bool findOnly = m_find->findOnly;
    pf::MessageBox(this, text.GetText(), Text(findOnly ? 7220 : 7221),
                   pf::kMbOk | pf::kMbIconExclamation);
}

// Makes a hit the current cell and records it in m_lastMatch, from which the next search or
// replacement proceeds. The table of the node must already be selected, because column and row are
// applied to the list as it stands.
void DataView::ShowMatch(DataTreeNode* node, int column, int row, int32_t start, int32_t end,
                         const std::string& find) {
    m_list.GetWindow()->SetFocus();
    m_list.SetCurrentCell(column, row);
    m_curColumn = column;
    m_curRow = row;
    m_lastMatch = FindMark{node, column, row, start, end, find, true};
    if (auto* editor = dynamic_cast<pf::Edit*>(m_list.GetCellWindow(column, row)))
        editor->SetSel(start, end);
    RefreshControls();
}

// Returns 1 when a match is shown, 0 when there is none, and 2 when no node is selected or the
// current table could not be committed. The rest of the current table comes first, then the
// following tables in a ring, and last the origin's table again from its top.
int DataView::SearchTables(const std::string& find, bool matchCase, bool wholeWord) {
    DataTreeNode* current = GetSelectedNode();
    if (current == nullptr) return 2;
    const int scope = m_findDialog ? m_findDialog->GetScope() : findreplace::kCurrentTable;
    int result = SearchCurrentTable(find, matchCase, wholeWord, false);
    if (scope != findreplace::kAllTables) return result;
    if (result == 1) return 1;
    const int32_t count = m_nodes.GetCount();
    const int32_t at = m_nodes.IndexOf(current);
    bool reachedOrigin = false;
    result = 0;
    for (int32_t step = 1; step <= count; ++step) {
        // The modulo wraps the walk: with 3 nodes and the current one at index 1, the order is 2,
        // 0, 1.
        DataTreeNode* node = m_nodes.At((at + step) % count);
        // Tested before the check for hidden tables, so that the ring ends at the origin; its
        // table is left to the wrap pass below, which can compare positions with the origin.
        if (node == m_origin.node) {
            reachedOrigin = true;
            break;
        }
        // Tables the tree does not show are not searched.
        if (node->item == 0) continue;
        result = SearchOtherTable(node, find, matchCase, wholeWord);
        if (result != 0) break;
    }
    if (reachedOrigin) {
        if (m_origin.node != GetSelectedNode()) {
            // Edits in the shown table have to be stored before another one is selected; if that
            // fails the selection stays and the search ends with 2.
            if (!CommitCurrentTable()) {
                result = 2;
            } else {
                m_tree.SelectItem(m_origin.node->item);
            }
        }
        if (result != 2) result = SearchCurrentTable(find, matchCase, wholeWord, true);
    }
    if (result == 2) {
        FindMessage(7222, find);
        m_origin.valid = false;
        m_list.GetWindow()->SetFocus();
    }
    return result;
}

// Searches the list in up to two passes, row by row with the name before the value. The first runs
// from the last match to the end, the second from the top and reports when it reaches the origin.
// For the current table alone both run in one call; across all tables the second waits until
// SearchTables passes wrapPass.
int DataView::SearchCurrentTable(const std::string& find, bool matchCase, bool wholeWord,
                                 bool wrapPass) {
    DataTreeNode* node = GetSelectedNode();
    if (node == nullptr) {
        pf::MessageBeep(0);
        return 0;
    }
    const int rows = RowCount();
    // The last row of the list is left out of every search, so a list of one row has nothing to
    // look through. With 5 rows, rows 0 to 3 are searched.
    if (rows <= 1) {
        if (wrapPass) {
            FindMessage(7223, find);
            m_origin.valid = false;
        }
        return 0;
    }
    const int scope = m_findDialog ? m_findDialog->GetScope() : findreplace::kCurrentTable;
    auto cellMatch = [&](int column, int row, int32_t& start, int32_t& end, bool stepOver) {
        const std::string text = m_list.GetCellText(column, row);
        if (text.empty()) return false;
        return dataitem::MatchText(text, find, matchCase, wholeWord, stepOver, start, end);
    };
    if (!wrapPass) {
        const bool resume = m_lastMatch.valid && m_lastMatch.node == node;
        const int startRow = resume ? m_lastMatch.row : 0;
        const int startColumn = resume ? m_lastMatch.column : kColName;
        for (int row = startRow; row < rows - 1; ++row) {
            for (int column : {kColName, kColValue}) {
                // Cells of the start row before the last match were already searched: resuming in
                // the value column skips that row's name.
                if (row == startRow && column < startColumn) continue;
                // The old offsets apply to the resumed cell alone; every later cell is searched
                // from 0.
                const bool first = resume && row == startRow && column == startColumn;
                int32_t start = first ? m_lastMatch.start : 0;
                int32_t end = first ? m_lastMatch.end : 0;
                if (cellMatch(column, row, start, end, first && IsOriginText(find, matchCase))) {
                    ShowMatch(node, column, row, start, end, find);
                    return 1;
                }
            }
        }
        // Across all tables, 0 sends SearchTables on to the next table before this one is searched
        // from the top again.
        if (scope != findreplace::kCurrentTable) return 0;
    }
    for (int row = 0; row < rows - 1; ++row) {
        for (int column : {kColName, kColValue}) {
            int32_t start = 0, end = 0;
            if (!cellMatch(column, row, start, end, false)) continue;
            // Orders positions by row, then column, then start. The test includes the origin
            // itself: with the origin at row 2, name, start 4, a match there at 4 is past it and
            // one at 1 is not. An origin in the first cell at 0 puts every match of this pass past
            // it.
            const bool pastOrigin =
                m_origin.row < row || (m_origin.row == row && m_origin.column < column) ||
                (m_origin.row == row && m_origin.column == column && m_origin.start <= start);
            ShowMatch(node, column, row, start, end, find);
            // The match is still shown and 1 returned, but the origin becomes invalid. ReplaceAll
            // relies on that to stop after a full round, and the next find starts afresh.
            if (pastOrigin && m_origin.valid) {
                FindMessage(7223, find);
                m_origin.valid = false;
            }
            return 1;
        }
    }
    FindMessage(7223, find);
    m_origin.valid = false;
    return 0;
}

// Searches a table that is not in the list through its model items, and selects it only once
// something matches. The row index and offsets found in the model are then used in the list, so
// both must hold the same rows and texts in the same order.
int DataView::SearchOtherTable(DataTreeNode* node, const std::string& find, bool matchCase,
                               bool wholeWord) {
    BoundDataTable* table = GetNodeTable(node);
    if (table == nullptr) return 0;
    for (int32_t row = 0; row < table->GetCount(); ++row) {
        BoundData* item = table->At(row);
        int32_t start = 0, end = 0;
        int column = -1;
        if (dataitem::MatchText(item->GetName().GetText(), find, matchCase, wholeWord, false, start,
                                end)) {
            column = kColName;
        } else {
            // An Identity item is searched by its joined role names, other types by their initial
            // value.
            const std::string value = item->GetType() == BoundData::kIdentity
                                          ? item->GetRoles().JoinNames()
                                          : std::string(item->GetInitialValue().GetText());
            start = end = 0;
            if (dataitem::MatchText(value, find, matchCase, wholeWord, false, start, end))
                column = kColValue;
        }
        if (column < 0) continue;
        // Committing waits until there is a match, so tables without one cause neither a commit
        // nor a change of selection.
        if (!CommitCurrentTable()) return 2;
        m_tree.SelectItem(node->item);
        ShowMatch(node, column, row, start, end, find);
        return 1;
    }
    return 0;
}

// A replacement in the value cell of an Identity row is an edit of the
// role list: the roles are taken from the cell's text again when the row
// is next stored or checked, as after typing.
void DataView::ForgetRolesOfEditedCell(int column, int row) {
    if (column != kColValue || m_list.GetCellChoice(kColType, row) != 3) return;
    if (BoundData* item = RowItem(row)) {
        item->GetRoles().RemoveAll();
        item->SetInitRole(nullptr);
    }
}

// Replaces the last match and moves on to the next. When there is no usable match in the selected
// table, or the find text is new, the request just finds one, so the user sees it before a second
// press changes it.
void DataView::ReplaceCurrent(FindReplaceDlg& dialog) {
    m_find->findText = dialog.GetFindString();
    m_find->replaceText = dialog.GetReplaceString();
    m_find->matchCase = dialog.MatchCase();
    m_find->searchDown = true;
    // An empty replacement is refused as well, so this cannot be used to delete text.
    if (m_find->findText.empty() || m_find->replaceText.empty()) {
        pf::MessageBeep(0);
        return;
    }
    pf::WaitCursor wait;
    const bool wholeWord = dialog.MatchWholeWord();
    if (!IsOriginText(m_find->findText, m_find->matchCase) || !m_origin.valid) {
        m_origin = FindMark{GetSelectedNode(), 0, 0, 0, 0, m_find->findText, true};
        m_lastMatch = m_origin;
        m_lastMatch.valid = false;
        SearchTables(m_find->findText, m_find->matchCase, wholeWord);
        return;
    }
    if (!m_lastMatch.valid || m_lastMatch.node != GetSelectedNode()) {
        SearchTables(m_find->findText, m_find->matchCase, wholeWord);
        return;
    }
    const std::string cell = m_list.GetCellText(m_lastMatch.column, m_lastMatch.row);
    if (cell.empty()) {
        pf::MessageBeep(0);
        return;
    }
    // The offsets must still fit the cell's text, as substr throws when its start lies past the
    // end. Replacing "cat" at 4..7 in "the cat sat" with "horse" gives "the horse sat".
    const std::string replaced = cell.substr(0, static_cast<size_t>(m_lastMatch.start)) +
                                 m_find->replaceText +
                                 cell.substr(static_cast<size_t>(m_lastMatch.end));
    m_list.SetCellText(m_lastMatch.column, m_lastMatch.row, replaced.c_str());
    ForgetRolesOfEditedCell(m_lastMatch.column, m_lastMatch.row);
    m_list.GetWindow()->SetFocus();
    m_list.SetCurrentCell(m_lastMatch.column, m_lastMatch.row);
    m_curColumn = m_lastMatch.column;
    m_curRow = m_lastMatch.row;
    if (auto* editor = dynamic_cast<pf::Edit*>(m_list.GetCellWindow(m_curColumn, m_curRow)))
        editor->SetSel(m_lastMatch.start,
                       m_lastMatch.start + static_cast<int>(m_find->replaceText.size()));
    RefreshControls();
    // The mark moves behind the inserted text, so the next search does not begin inside it. In the
    // example above it becomes 9..9.
    m_lastMatch.start += static_cast<int32_t>(m_find->replaceText.size());
    m_lastMatch.end = m_lastMatch.start;
    // The change is recorded before the search below, which may commit this table and select
    // another.
    m_rowsChanged = true;
    SetModified();
    // A pending undo is dropped when it is held for the cell just replaced; one held for another
    // cell stays.
    if (m_undoPending && m_heldColumn == m_curColumn && m_heldRow == m_curRow) DiscardPendingUndo();
    dialog.SetCloseCaption();
    SearchTables(m_find->findText, m_find->matchCase, wholeWord);
}

// Repeats replace and search until the search finds nothing more, comes back to the origin, cannot
// leave a table or hits text inserted here. Each SearchTables call moves m_lastMatch through
// ShowMatch, and the loop works on that mark.
void DataView::ReplaceAll(FindReplaceDlg& dialog) {
    m_find->findText = dialog.GetFindString();
    m_find->replaceText = dialog.GetReplaceString();
    m_find->matchCase = dialog.MatchCase();
    m_find->searchDown = true;
    if (m_find->findText.empty() || m_find->replaceText.empty()) {
        pf::MessageBeep(0);
        return;
    }
    pf::WaitCursor wait;
    const bool wholeWord = dialog.MatchWholeWord();
    if (!IsOriginText(m_find->findText, m_find->matchCase) || !m_origin.valid) {
        m_origin = FindMark{GetSelectedNode(), 0, 0, 0, 0, m_find->findText, true};
        m_lastMatch = m_origin;
        m_lastMatch.valid = false;
        if (SearchTables(m_find->findText, m_find->matchCase, wholeWord) != 1) return;
    } else if (!m_lastMatch.valid || m_lastMatch.node != GetSelectedNode()) {
        if (SearchTables(m_find->findText, m_find->matchCase, wholeWord) != 1) return;
    }
    // One pass through the scope: a match inside text this request put in
    // ends it, so a replacement that holds the find text cannot make the
    // loop come round again and again.
    struct Inserted {
        DataTreeNode* node;
        int column;
        int row;
        int32_t start;
        int32_t end;
    };
    std::vector<Inserted> inserted;
    // The change in length per replacement, used to correct offsets stored for the same cell. It
    // takes a match to be as long as the find text: "cat" to "horse" gives 2.
    const auto delta = static_cast<int32_t>(m_find->replaceText.size()) -
                       static_cast<int32_t>(m_find->findText.size());
    while (m_lastMatch.valid) {
        // Overlap of half-open ranges: with an insertion at 3..8, a match at 5..8 is inside, while
        // one at 8..11 merely touches it and is replaced.
        const bool inside = std::any_of(inserted.begin(), inserted.end(), [&](const Inserted& d) {
            return d.node == m_lastMatch.node && d.column == m_lastMatch.column &&
                   d.row == m_lastMatch.row && m_lastMatch.start < d.end &&
                   m_lastMatch.end > d.start;
        });
        if (inside) break;
        const std::string cell = m_list.GetCellText(m_lastMatch.column, m_lastMatch.row);
        if (cell.empty()) {
            pf::MessageBeep(0);
            return;
        }
        const std::string replaced = cell.substr(0, static_cast<size_t>(m_lastMatch.start)) +
                                     m_find->replaceText +
                                     cell.substr(static_cast<size_t>(m_lastMatch.end));
        m_list.SetCellText(m_lastMatch.column, m_lastMatch.row, replaced.c_str());
        ForgetRolesOfEditedCell(m_lastMatch.column, m_lastMatch.row);
        const int32_t at = m_lastMatch.start;
        // Earlier insertions at or behind this point move with the text: one at 6..11 becomes
        // 8..13 when "cat" at 0 turns into "horse". This comes before the new entry is added,
        // which already has its final offsets.
        for (Inserted& d : inserted)
            if (d.node == m_lastMatch.node && d.column == m_lastMatch.column &&
                d.row == m_lastMatch.row && d.start >= at)
                d.start += delta, d.end += delta;
        // The origin moves too when it lies behind the replacement in the same cell, or the wrap
        // test would compare against an outdated offset. A replacement exactly at the origin
        // leaves it in place.
        if (m_origin.node == m_lastMatch.node && m_origin.column == m_lastMatch.column &&
            m_origin.row == m_lastMatch.row && m_origin.start > at)
            m_origin.start += delta;
        inserted.push_back({m_lastMatch.node, m_lastMatch.column, m_lastMatch.row, at,
                            at + static_cast<int32_t>(m_find->replaceText.size())});
        m_lastMatch.start = at + static_cast<int32_t>(m_find->replaceText.size());
        m_lastMatch.end = m_lastMatch.start;
        m_rowsChanged = true;
        SetModified();
        if (m_undoPending && m_heldColumn == m_lastMatch.column && m_heldRow == m_lastMatch.row)
            DiscardPendingUndo();
        // An invalid origin means the search has come full circle, even when it returns 1 with a
        // match on show; that match is left unreplaced.
        if (SearchTables(m_find->findText, m_find->matchCase, wholeWord) != 1 || !m_origin.valid)
            break;
    }
    dialog.SetCloseCaption();
    m_list.GetWindow()->SetFocus();
    // The cursor ends in the last row, which the searches leave out, instead of on the last match.
    m_list.SetCurrentCell(kColName, RowCount() - 1);
    m_curColumn = kColName;
    m_curRow = RowCount() - 1;
}
