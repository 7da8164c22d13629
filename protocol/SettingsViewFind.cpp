// Find and replace on the protocol page: the substitution names of the
// shown list, then (by the scope) of the other nodes of the workflow or of
// every workflow. A match becomes the list's current cell.
#include <algorithm>
#include <string>
#include <vector>

#include "MODEL/TemplateObject.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/TextCase.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"
#include "platform/Cursor.h"
#include "platform/Edit.h"
#include "platform/Prompt.h"
#include "protocol/SettingsView.h"

namespace {

constexpr int kState = TemplateObject::kStateEntry;
constexpr int kActGroup = TemplateObject::kActGroupEntry;
// Passed as the lookup mode to GetEntryText and GetEntryValue. kException has the same number but
// another job: it is the entry code SearchNode asks GetEntryValue about.
constexpr int kInherit = 2;
constexpr int kException = 2;
// A name cell holds at most this many characters for a search.
constexpr size_t kSearchLimit = 127;

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// The first occurrence at or after `from`, or npos.
size_t FindIn(std::string_view text, std::string_view find, bool matchCase, size_t from = 0) {
    // A match must lie wholly inside the first 127 characters: a three-letter word at position 124
    // is found, at 125 it is not. Only the view is shortened, so positions still count from the
    // start of the caller's string.
    if (text.size() > kSearchLimit) text = text.substr(0, kSearchLimit);
    // std::string::find would report an empty text as found at `from`, which would make each name
    // a match.
    if (find.empty()) return std::string::npos;
    if (matchCase) return text.find(find, from);
    // Callers apply this position to the unfolded text, so folding has to leave each character at
    // its place.
    return FoldCase(text).find(FoldCase(find), from);
}

// A null list means nothing is skipped, which is how a plain find runs.
bool Contains(const std::vector<SettingsView::EntryKey>* keys, const SettingsView::EntryKey& key) {
    return keys != nullptr && std::find(keys->begin(), keys->end(), key) != keys->end();
}

}  // namespace

SettingsView::EntryKey SettingsView::KeyOfRow(int row) const {
    // The selected node's state code is part of the key, so the same act group under two exception
    // states counts as two entries. SearchNode builds keys of its own for nodes not on display;
    // ReplaceAll compares the two kinds, so they have to be formed alike.
    const uint8_t scope = m_selectedNode != nullptr ? m_selectedNode->stateCode : 0;
    return EntryKey{m_workflow, const_cast<CRListBox&>(m_list).GetRowData(row), scope};
}

// ------------------------------------------------------------ the dialog

void SettingsView::OnFindCommand(bool findOnly) {
    // A dialog closed earlier was only parked here by OnFindReplace. By now its handler has
    // returned and it can be deleted.
    m_closedDialog.reset();
    m_includeInherited = findOnly ? 1 : 0;
    if (m_findDialog) {
        // An open dialog of the wanted kind is brought forward with its fields as they are. One of
        // the other kind is destroyed and a new one is built below.
        if (m_findDialog->IsFindOnly() == findOnly) {
            m_findDialog->ShowWindow(pf::sw::kShow);
            m_findDialog->SetFocus();
            return;
        }
        m_findDialog->DestroyWindow();
        m_findDialog.reset();
    }
    // The selected part of the name being edited, else the last text.
    std::string offered = m_find->findText;
    if (auto* edit = dynamic_cast<pf::Edit*>(NameEditor())) {
        int start = 0, end = 0;
        edit->GetSel(start, end);
        // An empty selection keeps the last search text. With "abcdef" and a selection from 2 to
        // 5, "cde" is offered.
        if (end > start) {
            const std::string shown = edit->GetWindowText();
            if (static_cast<size_t>(end) <= shown.size())
                offered =
                    shown.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        }
    }
    // Replace at "States" or "Acts" searches the shown protocol only.
    const bool restricted = !findOnly && m_selectedNode != nullptr &&
                            (m_selectedNode->kind == ProtocolTreeNode::kStates ||
                             m_selectedNode->kind == ProtocolTreeNode::kActs);
    auto dialog = std::make_unique<FindReplaceDlg>(findreplace::kSettingsView, restricted);
    // On failure the local pointer deletes the dialog and m_findDialog stays empty, so the next
    // command tries afresh.
    if (!dialog->Create(findOnly, offered, this, this)) return;
    if (!findOnly) dialog->SetDlgItemText(findreplace::kReplaceWith, m_find->replaceText.c_str());
    if (m_find->matchCase) dialog->CheckDlgButton(findreplace::kMatchCase, 1);
    m_find->findOnly = findOnly;
    m_findDialog = std::move(dialog);
}

void SettingsView::OnFindNextCommand() {
    // Repeats the last search without a dialog: text and case come from m_find, while the scope is
    // the one left by the last dialog request.
    m_includeInherited = 1;
    if (!SearchProtocols(m_find->findText, m_find->matchCase))
        ReportSearchFinished(m_find->findText);
}

void SettingsView::OnFindReplace(FindReplaceDlg& dialog, findreplace::Request request) {
    // Pending edits are committed before the request is handled, as SearchNode reads names from
    // the template and not from the list.
    CommitEdits(0);
    m_searchScope = dialog.GetScope();
    // A find-only dialog leaves the value 1 set by OnFindCommand.
    if (!dialog.IsFindOnly()) m_includeInherited = dialog.GetIncludeInherited();
    switch (request) {
        case findreplace::Request::kTerminate:
            // The dialog is still in its own handler: it is deleted later.
            if (m_findDialog.get() == &dialog) m_closedDialog = std::move(m_findDialog);
            return;
        case findreplace::Request::kFindNext:
            dialog.SetCloseCaption();
            FindNext(dialog.GetFindString(), dialog.MatchCase());
            return;
        case findreplace::Request::kReplace:
            ReplaceCurrent(dialog.GetFindString(), dialog.GetReplaceString(), dialog.MatchCase());
            dialog.SetCloseCaption();
            return;
        case findreplace::Request::kReplaceAll:
            ReplaceAll(dialog.GetFindString(), dialog.GetReplaceString(), dialog.MatchCase());
            dialog.SetCloseCaption();
            return;
    }
}

void SettingsView::ReportSearchFinished(const std::string& text) {
    // The text is put in by hand, not through a format call, so a percent sign in it is shown as
    // typed. A message without "%s" is shown unchanged.
    std::string message = Text(7223);
    const size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, text);
    pf::MessageBox(this, message, Text(m_find->findOnly ? 7220 : 7221),
                   pf::kMbOk | pf::kMbIconExclamation);
}

// ------------------------------------------------------------ searching

int SettingsView::SearchShownRows(int from, int to, const std::string& text, bool matchCase,
                                  const std::vector<EntryKey>* skip) {
    // `to` itself is not searched, so equal bounds give an empty range and -1.
    for (int row = from; row < to; ++row) {
        if (Contains(skip, KeyOfRow(row))) continue;
        if (FindIn(m_list.GetCellText(kSubstituteColumn, row), text, matchCase) !=
            std::string::npos)
            return row;
    }
    return -1;
}

int SettingsView::SearchNode(const ProtocolTreeNode& node, const std::string& text, bool matchCase,
                             const std::vector<EntryKey>* skip) {
    // Works out the row a match would have if this node were shown, without touching the list. The
    // order and the filters here must therefore agree with how the list is filled, or the wrong
    // cell becomes current.
    WfWorkflow* workflow = node.workflow;
    FSM* machine = workflow != nullptr ? workflow->GetMachine() : nullptr;
    if (machine == nullptr) return -1;
    WfTemplate& local = workflow->GetTemplate();
    int row = 0;
    // A name the local template does not set itself is searched only when
    // inherited names are.
    auto matches = [&](const VString* name, int32_t where, uint32_t value, uint8_t scope) {
        const bool own = where == WfTemplate::kFoundExact || where == WfTemplate::kFoundGeneral;
        if (name == nullptr || (!own && !m_includeInherited)) return false;
        if (Contains(skip, EntryKey{workflow, value, scope})) return false;
        return FindIn(name->GetText(), text, matchCase) != std::string::npos;
    };
    int32_t where = 0;
    // States come first and act groups follow in the same numbering. With three states and the
    // selectable groups 4, 4, 7, the states are rows 0 to 2, group 4 is row 3 and group 7 is row
    // 4.
    if (node.kind == ProtocolTreeNode::kWorkflow || node.kind == ProtocolTreeNode::kStates) {
        uint16_t count = 0;
        CodeList states = machine->GetStates(count);
        for (uint16_t i = 0; i < count; ++i, ++row) {
            const VString* name = local.GetEntryText(states[i], kState, 0, kInherit, where);
            if (matches(name, where, states[i], 0)) return row;
        }
    }
    if (node.kind == ProtocolTreeNode::kStates) return -1;
    const uint8_t scope = node.kind == ProtocolTreeNode::kExceptionState ? node.stateCode : 0;
    std::vector<uint8_t> seen;
    // Group 0 ends the chain.
    for (uint8_t group = machine->FirstActGroup(); group != 0; group = machine->NextActGroup()) {
        // The list shows a group once, at its first place.
        if (!machine->HasSelectableAct(group) ||
            std::find(seen.begin(), seen.end(), group) != seen.end())
            continue;
        // Under an exception state only groups whose exception value is exactly 1 count. The
        // others take no row number.
        if (scope != 0 &&
            local.GetEntryValue(kException, group, kActGroup, scope, kInherit, where) != 1)
            continue;
        seen.push_back(group);
        const VString* name = local.GetEntryText(group, kActGroup, scope, kInherit, where);
        // The group sits above the low 16 bits of the key value: group 5 gives 0x50000. KeyOfRow
        // takes its value from the row data, which needs the same form for `skip` to work.
        if (matches(name, where, static_cast<uint32_t>(group) << 16, scope)) return row;
        ++row;
    }
    return -1;
}

bool SettingsView::SearchProtocols(const std::string& text, bool matchCase) {
    return SearchStep(text, matchCase, nullptr);
}

bool SettingsView::SearchStep(const std::string& text, bool matchCase,
                              const std::vector<EntryKey>* skip) {
    pf::WaitCursor wait;
    int column = -1, current = -1;
    m_list.GetCurrentCell(column, current);
    const int rows = static_cast<int>(m_list.GetRowCount() & 0xFFFF);
    // With no current cell the row is -1 and the search starts at 0. Otherwise it starts below the
    // current row, so repeated calls move on.
    const int start = std::max(0, current + 1);
    int found = SearchShownRows(start, rows, text, matchCase, skip);
    // The shown protocol alone wraps round to its first row.
    if (found < 0 && m_searchScope == findreplace::kCurrentScript)
        found = SearchShownRows(0, std::min(start, rows), text, matchCase, skip);
    if (found < 0 && m_searchScope != findreplace::kCurrentScript && m_workflow != nullptr &&
        m_tree && m_selectedNode != nullptr) {
        // Both values are taken before SelectItem below can change the selection.
        WfWorkflow* workflow = m_selectedNode->workflow;
        const pf::TreeItem selected = m_selectedNode->item;
        auto visits = [&](const ProtocolTreeNode* node) {
            if (node == nullptr || node->workflow == nullptr) return false;
            // Here the "States" and "Acts" nodes of the same workflow are visited too.
            if (m_searchScope == findreplace::kCurrentObject) return node->workflow == workflow;
            // All protocols: workflows and exception states, not the
            // "States" and "Acts" that repeat a workflow's rows.
            return node->kind != ProtocolTreeNode::kStates && node->kind != ProtocolTreeNode::kActs;
        };
        // After the selected item to the end, then from the top through
        // every item, the selected one included.
        std::vector<pf::TreeItem> order;
        bool after = false;
        for (pf::TreeItem item = GetTreeRoot(*m_tree); item != 0;
             item = GetTreeNextPreorder(*m_tree, item)) {
            if (after) order.push_back(item);
            if (item == selected) after = true;
        }
        // The second pass repeats the items after the selected one, which had no match the first
        // time. It is needed for those before it and for the selected node's rows above the
        // current cell.
        for (pf::TreeItem item = GetTreeRoot(*m_tree); item != 0;
             item = GetTreeNextPreorder(*m_tree, item))
            order.push_back(item);
        for (pf::TreeItem item : order) {
            const ProtocolTreeNode* node = NodeOf(item);
            if (!visits(node)) continue;
            const int row = SearchNode(*node, text, matchCase, skip);
            if (row < 0) continue;
            // The row counts within the found node's list, so that node must be selected before
            // SetCurrentCell uses the row.
            if (item != selected) m_tree->SelectItem(item);
            found = row;
            break;
        }
    }
    if (found < 0) return false;
    if (pf::Window* list = m_list.GetWindow()) list->SetFocus();
    m_list.SetCurrentCell(kSubstituteColumn, found);
    m_findNextEnabled = 1;
    return true;
}

bool SettingsView::FindNext(const std::string& text, bool matchCase) {
    // Stored before the search, so that OnFindNextCommand can repeat it even after a miss.
    m_find->findText = text;
    m_find->matchCase = matchCase;
    m_find->searchDown = true;
    if (SearchProtocols(text, matchCase)) return true;
    ReportSearchFinished(text);
    return false;
}

bool SettingsView::CurrentCellMatches(const std::string& text, bool matchCase) {
    int column = -1, row = -1;
    m_list.GetCurrentCell(column, row);
    // A current cell in another column, or a row outside the list, is no match, so the callers
    // search for one first.
    if (column != kSubstituteColumn || row < 0 ||
        row >= static_cast<int>(m_list.GetRowCount() & 0xFFFF))
        return false;
    return FindIn(m_list.GetCellText(kSubstituteColumn, row), text, matchCase) != std::string::npos;
}

// ------------------------------------------------------------ replacing

void SettingsView::ReplaceCurrent(const std::string& text, const std::string& replacement,
                                  bool matchCase) {
    // The comparison minds case, so changing "abc" to "ABC" goes ahead even when the search
    // ignores case.
    if (text == replacement) return;
    m_find->findText = text;
    m_find->replaceText = replacement;
    m_find->matchCase = matchCase;
    m_find->searchDown = true;
    // The current cell must hold a match; else the next match becomes it.
    if (!CurrentCellMatches(text, matchCase) && !SearchProtocols(text, matchCase)) {
        ReportSearchFinished(text);
        return;
    }
    int column = -1, row = -1;
    // Read again, because the search may have moved the current cell or selected another node.
    m_list.GetCurrentCell(column, row);
    std::string cell = m_list.GetCellText(kSubstituteColumn, row);
    const size_t at = FindIn(cell, text, matchCase);
    if (at != std::string::npos) {
        // Only the first occurrence changes: replacing "Open" by "Close" turns "Open Open" into
        // "Close Open".
        cell.replace(at, text.size(), replacement);
        m_list.SetCellText(kSubstituteColumn, row, cell.c_str());
        m_list.SetCellFlag(kSubstituteColumn, row, 1);
        m_listEdited = 1;
        MarkModified();
    }
    // Moves on to the next match, from the row below. A miss is not reported here, since a
    // replacement may just have been made.
    SearchProtocols(text, matchCase);
}

void SettingsView::ReplaceAll(const std::string& text, const std::string& replacement,
                              bool matchCase) {
    if (text == replacement || text.empty()) return;
    m_find->findText = text;
    m_find->replaceText = replacement;
    m_find->matchCase = matchCase;
    m_find->searchDown = true;
    // One pass over the scope: every name is changed at most once, each of
    // its occurrences in the name as it was, so a replacement that holds
    // the find text is never found again.
    std::vector<EntryKey> done;
    // Starts at the current cell if it matches, else at the next match. With no match it ends
    // without a message.
    if (!CurrentCellMatches(text, matchCase) && !SearchStep(text, matchCase, &done)) return;
    for (;;) {
        int column = -1, row = -1;
        m_list.GetCurrentCell(column, row);
        const EntryKey key = KeyOfRow(row);
        // The pass ends once SearchStep finds no match outside `done`. This relies on SearchNode
        // recognising the keys KeyOfRow made.
        if (!Contains(&done, key)) {
            const std::string cell = m_list.GetCellText(kSubstituteColumn, row);
            std::string changed;
            size_t from = 0;
            // Searches the old name and builds the new one beside it. For "aXbX" with "X" replaced
            // by "XX", the matches at 1 and 3 give "aXXbXX"; the inserted letters are not
            // searched.
            for (size_t at = FindIn(cell, text, matchCase); at != std::string::npos;
                 at = FindIn(cell, text, matchCase, from)) {
                changed.append(cell, from, at - from);
                changed += replacement;
                from = at + text.size();
            }
            // Adds the rest after the last match, including what lies beyond the search limit, so
            // long names are not cut.
            changed.append(cell, std::min(from, cell.size()), std::string::npos);
            // Recorded even if the name comes out unchanged, as when only case was ignored and the
            // replacement equals the cell's text; otherwise the search would return to it.
            done.push_back(key);
            if (changed != cell) {
                m_list.SetCellText(kSubstituteColumn, row, changed.c_str());
                m_list.SetCellFlag(kSubstituteColumn, row, 1);
                m_listEdited = 1;
                // Committed before the next step, which may select another node and reads names
                // from the template.
                CommitEdits(0);
                MarkModified();
            }
        }
        if (!SearchStep(text, matchCase, &done)) break;
    }
}
