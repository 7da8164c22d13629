// Find and replace in the Scripts tab: the shared modeless dialog, searching
// across the tree's scripts, Replace and Replace All.
#include <string>
#include <vector>

#include "MODEL/WfBusProcess.h"
#include "foundation/TextCase.h"
#include "foundation/VString.h"
#include "platform/Cursor.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "script/views/ScriptView.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// Both modes compare whole views, so a candidate must be cut to the length of the find text before
// it is passed in.
bool SameText(std::string_view a, std::string_view b, bool matchCase) {
    return matchCase ? a == b : EqualNoCase(a, b);
}

// Every match of the find text replaced in one pass from the start: the
// search goes on after each replacement, so a replace text that holds the
// find text is never replaced again.
std::string ReplaceEvery(const std::string& text, const std::string& find,
                         const std::string& replace, bool matchCase, int& count) {
    std::string out;
    // The count is cleared before the early return, so the caller reads 0 for an empty find text,
    // which would otherwise match at every position without moving on.
    count = 0;
    if (find.empty()) return text;
    size_t at = 0;
    while (at < text.size()) {
        // Near the end fewer characters remain than the find text has; they fail this test and are
        // copied one by one.
        if (at + find.size() <= text.size() &&
            SameText(std::string_view(text).substr(at, find.size()), find, matchCase)) {
            out += replace;
            at += find.size();
            ++count;
        } else {
            out.push_back(text[at]);
            ++at;
        }
    }
    return out;
}

}  // namespace

// Returns the offset of the first match at or after the selection start, or -1 for no match or an
// empty find text. The offsets index text directly, so the selection must belong to that same
// text. Passing 0, 0 searches from the top.
int ScriptView::SearchText(const std::string& text, const std::string& find, int selStart,
                           int selEnd, bool matchCase) const {
    const auto n = static_cast<int>(find.size());
    if (n == 0) return -1;
    int start = selStart;
    // A selection that is itself a match is stepped over by one character, or the same hit would
    // be returned forever. The step is one and not n, so overlapping hits are found: in "aaaa"
    // with "aa" selected at 0, the next hit is at 1. Any other selection is searched from its own
    // start, so selecting "ab" in "abc" still finds "abc" there.
    if (selEnd > selStart && selEnd - selStart == n &&
        SameText(
            std::string_view(text).substr(static_cast<size_t>(selStart), static_cast<size_t>(n)),
            find, matchCase))
        start = selStart + 1;
    const auto size = static_cast<int>(text.size());
    if (start < 0) start = 0;
    if (start + n - 1 >= size) return -1;
    for (int position = start; position + n <= size; ++position)
        if (SameText(std::string_view(text).substr(static_cast<size_t>(position),
                                                   static_cast<size_t>(n)),
                     find, matchCase))
            return position;
    return -1;
}

// The result is always true, which lets FindNext and its tryNode select a hit and report success
// in one return. The offsets refer to the text now in the editor, so the right node has to be
// shown first.
bool ScriptView::SelectMatch(int start, int length) {
    m_editor.SetSel(start, start + length);
    m_editor.ScrollCaret();
    m_editor.SetFocus();
    m_findNextOn = true;
    return true;
}

void ScriptView::NotFound(const std::string& find) {
    std::string message = Text(7223);
    // Only the first %s is filled in; a message text without one is shown as it stands.
    const size_t at = message.find("%s");
    if (at != std::string::npos) message.replace(at, 2, find);
    pf::MessageBox(this, message, Text(m_find->findOnly ? 7220 : 7221),
                   pf::kMbOk | pf::kMbIconExclamation);
}

// Looks first in the editor's text from the selection on. In the current-script scope it then
// wraps once; in the wider scopes it moves on to other nodes of the tree. False means the round is
// over, and the callers decide whether to tell the user.
bool ScriptView::FindNext(const std::string& text, bool down, bool matchCase) {
    FillIfPending();
    (void)down;  // the Scripts tab searches forward in every case
    if (text.empty()) return false;
    pf::WaitCursor wait;
    const std::string shown = m_editor.GetWindowText();
    int selStart = 0;
    int selEnd = 0;
    m_editor.GetSel(selStart, selEnd);
    // Where this round of searching began: the search wraps to the start
    // of the text once, up to there.
    if (!m_findOrigin.valid || m_findOrigin.node != m_currentNode ||
        !SameText(m_findOrigin.text, text, matchCase)) {
        // A round restarts when the node or the find text changes. With matchCase off, going from
        // "Foo" to "foo" continues the same round.
        m_findOrigin = FindOrigin{m_currentNode, selStart, false, text, true};
    }
    const int position = SearchText(shown, text, selStart, selEnd, matchCase);
    // After the wrap, a hit at or past the origin was already offered. With "a b a b" and the
    // caret at 4, searching "a" gives 4, then wraps to 0, and the third call meets 4 again and
    // ends the round.
    if (position >= 0 && !(m_findOrigin.wrapped && position >= m_findOrigin.position))
        return SelectMatch(position, static_cast<int>(text.size()));
    if (m_scope == findreplace::kCurrentScript) {
        if (!m_findOrigin.wrapped) {
            m_findOrigin.wrapped = true;
            const int again = SearchText(shown, text, 0, 0, matchCase);
            if (again >= 0 && again < m_findOrigin.position)
                return SelectMatch(again, static_cast<int>(text.size()));
        }
        // Dropping the origin makes the next call begin a new round from the selection of that
        // moment.
        m_findOrigin.valid = false;
        return false;
    }
    // The other scripts of the object, or all scripts: first those after
    // the current node, then from the top of the tree.
    const WfAnchor* owner = m_currentNode != nullptr ? m_currentNode->owner : nullptr;
    // The object scope compares owners, so with no current node it accepts nodes whose owner is
    // null. The widest scope also leaves out the process and procedures nodes.
    auto eligible = [&](const ScriptTreeItem* node) {
        if (node == nullptr) return false;
        if (node->kind == ScriptTreeItem::kWorkflow || node->kind == ScriptTreeItem::kComponent)
            return false;
        if (m_scope == findreplace::kCurrentObject) return node->owner == owner;
        return node->kind != ScriptTreeItem::kProcess && node->kind != ScriptTreeItem::kProcedures;
    };
    auto tryNode = [&](ScriptTreeItem* node) {
        // Joined kinds are never entered from another node; their text is searched only while such
        // a node is the current one.
        if (!eligible(node) || IsJoinedKind(node->kind)) return false;
        const int at = SearchText(NodeText(node), text, 0, 0, matchCase);
        if (at < 0) return false;
        // The node is selected before the match because SelectMatch acts on the editor. The round
        // then restarts at this hit, unwrapped, in the new node.
        SelectNode(node);
        m_findOrigin = FindOrigin{node, at, false, text, true};
        return SelectMatch(at, static_cast<int>(text.size()));
    };
    if (m_currentNode != nullptr && m_currentNode->item != 0) {
        for (pf::TreeItem item = GetTreeNextPreorder(m_tree, m_currentNode->item); item != 0;
             item = GetTreeNextPreorder(m_tree, item))
            if (tryNode(NodeOf(item))) return true;
    }
    // This pass reaches the nodes before the current one and then the current node itself from its
    // top, so a match above the caret is found last. Both loops return right after a successful
    // tryNode and do not use item once the selection has changed.
    for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
         item = GetTreeNextPreorder(m_tree, item))
        if (tryNode(NodeOf(item))) return true;
    m_findOrigin.valid = false;
    return false;
}

void ScriptView::OnFind(bool findOnly) {
    FillIfPending();
    // A dialog parked by the terminate request is released here, outside its own handler.
    m_closedDialog.reset();
    if (m_findDialog) {
        // A dialog already open in the same mode is only brought back, keeping what was typed in
        // it; the other mode needs a new window.
        if (m_findDialog->IsFindOnly() == findOnly) {
            m_findDialog->ShowWindow(pf::sw::kShow);
            m_findDialog->SetFocus();
            return;
        }
        m_findDialog->DestroyWindow();
        m_findDialog.reset();
    }
    std::string offered = m_find->findText;
    int start = 0;
    int end = 0;
    m_editor.GetSel(start, end);
    // A selection in the editor takes precedence over the last find text.
    if (start != end)
        offered = m_editor.GetWindowText().substr(static_cast<size_t>(start),
                                                  static_cast<size_t>(end - start));
    const int kind = m_currentNode != nullptr ? m_currentNode->kind : ScriptTreeItem::kProcess;
    const bool restricted = !findOnly && IsJoinedKind(kind);
    auto dialog = std::make_unique<FindReplaceDlg>(findreplace::kScriptView, restricted);
    // On failure the local pointer deletes the dialog, and the stored options, scope and origin
    // stay as they were.
    if (!dialog->Create(findOnly, offered, this, this)) return;
    if (!findOnly) dialog->SetDlgItemText(findreplace::kReplaceWith, m_find->replaceText.c_str());
    if (m_find->matchCase) dialog->CheckDlgButton(findreplace::kMatchCase, 1);
    m_find->findOnly = findOnly;
    m_scope = findreplace::kCurrentScript;
    m_findOrigin.valid = false;
    m_findDialog = std::move(dialog);
}

// Repeats the last search from the stored options, so it needs no open dialog. The scope is the
// one last read from a dialog or set by OnFind.
void ScriptView::OnFindNextCommand() {
    FillIfPending();
    if (!FindNext(m_find->findText, true, m_find->matchCase)) NotFound(m_find->findText);
}

void ScriptView::OnFindReplace(FindReplaceDlg& dialog, findreplace::Request request) {
    FillIfPending();
    // The scope is taken again on each request, since the user can change it while the dialog
    // stays open.
    m_scope = dialog.GetScope();
    switch (request) {
        case findreplace::Request::kTerminate:
            // The dialog is still in its own handler: it is deleted later.
            if (m_findDialog.get() == &dialog) m_closedDialog = std::move(m_findDialog);
            return;
        case findreplace::Request::kFindNext:
            m_find->findText = dialog.GetFindString();
            m_find->matchCase = dialog.MatchCase();
            m_find->searchDown = true;
            dialog.SetCloseCaption();
            if (!FindNext(m_find->findText, true, m_find->matchCase)) NotFound(m_find->findText);
            return;
        case findreplace::Request::kReplace: {
            m_find->findText = dialog.GetFindString();
            m_find->replaceText = dialog.GetReplaceString();
            m_find->matchCase = dialog.MatchCase();
            m_find->searchDown = true;
            int start = 0;
            int end = 0;
            m_editor.GetSel(start, end);
            const std::string shown = m_editor.GetWindowText();
            // Replace changes text only when the selection is already a match; otherwise it just
            // finds the next one. From a plain caret, the first press selects a hit and the second
            // replaces it.
            const bool onMatch =
                end > start && static_cast<size_t>(end - start) == m_find->findText.size() &&
                SameText(std::string_view(shown).substr(static_cast<size_t>(start),
                                                        static_cast<size_t>(end - start)),
                         m_find->findText, m_find->matchCase);
            if (onMatch) {
                m_editor.ReplaceSel(m_find->replaceText, true);
                // The search goes on after the replacement.
                const int after = start + static_cast<int>(m_find->replaceText.size());
                m_editor.SetSel(after, after);
                // The result is ignored here: a replacement was made, so having no further match
                // is not reported.
                FindNext(m_find->findText, true, m_find->matchCase);
            } else if (!FindNext(m_find->findText, true, m_find->matchCase)) {
                NotFound(m_find->findText);
            }
            dialog.SetCloseCaption();
            return;
        }
        case findreplace::Request::kReplaceAll:
            ReplaceAll(dialog);
            dialog.SetCloseCaption();
            return;
    }
}

void ScriptView::ReplaceAll(FindReplaceDlg& dialog) {
    m_find->findText = dialog.GetFindString();
    m_find->replaceText = dialog.GetReplaceString();
    m_find->matchCase = dialog.MatchCase();
    m_find->searchDown = true;
    if (m_find->findText.empty() || m_currentNode == nullptr) return;
    // One pass over the scope, script by script: every script is replaced
    // in its own text and stored at its own place.
    std::vector<ScriptTreeItem*> scripts;
    ScriptTreeItem* start = m_currentNode;
    if (m_scope == findreplace::kCurrentScript) {
        scripts.push_back(start);
    } else {
        for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
             item = GetTreeNextPreorder(m_tree, item)) {
            ScriptTreeItem* node = NodeOf(item);
            // Joined nodes are left out of the wider scopes but accepted above when they are the
            // current script.
            if (node == nullptr || IsJoinedKind(node->kind)) continue;
            if (m_scope == findreplace::kCurrentObject && node->owner != start->owner) continue;
            scripts.push_back(node);
        }
    }
    // The nodes are found again by their addresses: storing may rebuild
    // parts of the tree.
    struct Address {
        int kind;
        WfAnchor* owner;
        int key;
    };
    std::vector<Address> addresses;
    addresses.reserve(scripts.size());
    for (ScriptTreeItem* node : scripts) addresses.push_back({node->kind, node->owner, node->key});
    const Address origin{start->kind, start->owner, start->key};
    int total = 0;
    for (const Address& address : addresses) {
        ScriptTreeItem* node = FindNode(address.kind, address.owner, address.key);
        // A node that no longer exists after an earlier store is skipped.
        if (node == nullptr) continue;
        // The current node is read from the editor, which can hold edits not yet stored.
        const std::string before =
            node == m_currentNode ? m_editor.GetWindowText() : NodeText(node);
        int count = 0;
        const std::string after =
            ReplaceEvery(before, m_find->findText, m_find->replaceText, m_find->matchCase, count);
        // Scripts without a match are neither selected nor marked as modified.
        if (count == 0) continue;
        total += count;
        SelectNode(node);
        m_editor.SetSel(0, -1);
        m_editor.ReplaceSel(after, true);
        m_textModified = true;
        // In the current-script scope the result stays in the editor as a pending change; in the
        // wider scopes it is stored before the loop selects another node.
        if (m_scope != findreplace::kCurrentScript) StoreNodeText(m_currentNode);
    }
    if (m_scope != findreplace::kCurrentScript) {
        // The loop may have ended on another script, so the starting node is looked up by its
        // address and shown again if it still exists.
        if (ScriptTreeItem* back = FindNode(origin.kind, origin.owner, origin.key))
            SelectNode(back);
    }
    if (total == 0) NotFound(m_find->findText);
}
