// The data view's commands: Delete, Remove, Undo, the view modes, the tree
// branches, Copy, Cut and Paste.
#include <algorithm>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/SelectObjectDlg.h"
#include "dataforms/DataClipboard.h"
#include "dataforms/DataItemChecks.h"
#include "dataforms/DataView.h"
#include "dataforms/NewDataDlg.h"
#include "foundation/UndoMgr.h"
#include "foundation/VString.h"
#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/Edit.h"
#include "platform/Prompt.h"

namespace {

// Decides which commands of the data view are available and carries them out on the selected
// table. OnCmdMsg serves both menu state and execution, then hands over to one handler per
// command. Operations that can be undone describe themselves in shared fields: m_undoScope is 0
// for text in a cell, 1 for rows and 2 for a whole table, with the text or items held beside it.
// OnUndo replays that record in either direction, and DiscardUndoData gives it up and deletes
// items. A new operation therefore has to drop the pending undo before it overwrites the record.
bool IsTextColumn(int column) {
    return column == DataView::kColName || column == DataView::kColValue;
}

}  // namespace

// With a ui object the call only reports state; without one it executes. Both go through run with
// the same condition, so a command cannot execute while its menu item would be disabled. False is
// returned only for ids the view does not handle.
bool DataView::OnCmdMsg(int id, pf::CmdUI* ui) {
    const int rows = RowCount();
    int column = 0, row = 0;
    if (m_controlsReady) m_list.GetCurrentCell(column, row);
    // Also decides for Cut, and follows the three forms of both commands. Without list focus the
    // whole table is meant, so one row besides the blank one is enough. With focus, the blank row
    // is excluded, and a text column needs a selection in its editor, while other columns stand
    // for the whole row.
    auto copyEnabled = [&]() {
        if (GetSelectedNode() == nullptr || rows <= 1) return false;
        if (!m_listFocus) return true;
        if (row == rows - 1) return false;
        if (!IsTextColumn(column)) return true;
        auto* editor = dynamic_cast<pf::Edit*>(m_list.GetCellWindow(column, row));
        if (editor == nullptr) return false;
        int start = 0, end = 0;
        editor->GetSel(start, end);
        return start != end;
    };
    auto run = [&](bool enabled, auto action) {
        if (ui != nullptr) {
            ui->Enable(enabled);
        } else if (enabled) {
            action();
        }
        return true;
    };
    switch (id) {
        case kCmdNew:
            return run(m_newButton.IsWindowEnabled(), [&] { OnNew(); });
        case kCmdDelete:
            return run(m_deleteButton.IsWindowEnabled(), [&] { OnDelete(); });
        case kCmdRemove:
            return run(m_removeButton.IsWindowEnabled(), [&] { OnRemove(); });
        case kCmdUndo: {
            VString text;
            const bool can = m_undo != nullptr && m_undo->GetUndoText(text) != 0;
            if (ui != nullptr && m_undo != nullptr) ui->SetText(text.GetText());
            return run(can, [&] { OnUndo(); });
        }
        case kCmdViewAll:
            if (ui != nullptr) ui->SetCheck(m_mode == Mode::kAll ? 1 : 0);
            return run(true, [&] { OnViewAll(); });
        case kCmdViewDefinedOnly:
            if (ui != nullptr) ui->SetCheck(m_mode == Mode::kDefinedOnly ? 1 : 0);
            return run(true, [&] { OnViewDefinedOnly(); });
        case kCmdExpandBranch:
        case kCmdCollapseBranch: {
            const pf::TreeItem item = m_tree.GetSelectedItem();
            const pf::TreeItem child = item != 0 ? m_tree.GetChildItem(item) : 0;
            // A branch is open exactly when the next visible item after the parent is its first
            // child. If it is closed, the next visible item is a sibling or something further
            // down, so Expand is offered instead of Collapse.
            const bool expanded =
                child != 0 && m_tree.GetNextItem(item, pf::tvgn::kNextVisible) == child;
            const bool enabled = child != 0 && (id == kCmdExpandBranch ? !expanded : expanded);
            return run(enabled, [&] {
                m_tree.Expand(item, id == kCmdExpandBranch ? pf::tve::kExpand : pf::tve::kCollapse);
            });
        }
        case kCmdExpandAll:
            return run(m_root != 0, [&] {
                for (pf::TreeItem it = GetTreeRoot(m_tree); it != 0;
                     it = GetTreeNextPreorder(m_tree, it))
                    if (m_tree.GetChildItem(it) != 0) m_tree.Expand(it, pf::tve::kExpand);
            });
        case kCmdSelectObject:
            return run(true, [&] { OnSelectObject(); });
        case kCmdProperties:
            return run(true, [&] { OnProperties(); });
        case kCmdParticipants:
            return run(m_participantsButton.IsWindowEnabled(), [&] { OnParticipants(); });
        case kCmdCopy:
            return run(copyEnabled(), [&] { OnCopy(); });
        case kCmdCut:
            return run(copyEnabled(), [&] { OnCut(); });
        case kCmdPaste: {
            // Plain text is required even for items, because CopyItems puts both formats on the
            // clipboard together. Items can be pasted from any column, plain text only into Name
            // or Value.
            const bool enabled =
                pf::clipboard::IsFormatAvailable(pf::clipboard::kText) &&
                GetSelectedNode() != nullptr &&
                (pf::clipboard::IsFormatAvailable(m_dataFormat) || IsTextColumn(column));
            return run(enabled, [&] { OnPaste(); });
        }
        case kCmdPrint:
            return run(GetSelectedNode() != nullptr, [&] { OnPrint(); });
        case kCmdFind:
            return run(true, [&] { OnFind(true); });
        case kCmdReplace:
            return run(true, [&] { OnFind(false); });
        case kCmdFindNext:
            return run(m_findDialog != nullptr, [&] { OnFindNext(); });
        default:
            return false;
    }
}

// ---------------------------------------------------------------- New

void DataView::OnNew() {
    DiscardPendingUndo();
    // Only workflows without a table are offered; the process always has its own.
    std::vector<DataTreeNode*> candidates;
    for (DataTreeNode* node : m_nodes)
        if (node->workflow != nullptr && !node->hasTable) candidates.push_back(node);
    NewDataDlg page(candidates);
    pf::PropertySheet sheet(7117, this);
    sheet.AddPage(&page);
    if (sheet.DoModal() != pf::IDOK) return;
    if (WfWorkflow* chosen = page.GetChosenWorkflow()) {
        // A workflow hidden until now has no tree item, so the tree is rebuilt before the node's
        // item is looked up and selected.
        RefreshTree();
        if (DataTreeNode* node = FindNode(chosen))
            if (node->item != 0) m_tree.SelectItem(node->item);
    }
    m_origin.valid = false;
}

// ---------------------------------------------------------------- Select Object

void DataView::OnSelectObject() {
    // Each entry carries its node pointer, and the dialog hands the chosen one back through
    // GetResult, hence the cast there. The process node is not listed.
    std::vector<SelectableObject> entries;
    for (DataTreeNode* node : m_nodes) {
        if (node->workflow == nullptr) continue;
        entries.push_back(SelectableObject{node->workflow->GetName().GetText(), node, 1});
    }
    DataTreeNode* selected = GetSelectedNode();
    DataSelectObjectDlg dialog(this, entries, selected);
    if (dialog.DoModal() != pf::IDOK) return;
    auto* chosen = static_cast<DataTreeNode*>(dialog.GetResult());
    if (chosen != nullptr && chosen != selected) {
        // A workflow hidden in Defined Only gets its table and its item.
        if (chosen->item == 0) {
            chosen->hasTable = true;
            RefreshTree();
        }
        if (chosen->item != 0) m_tree.SelectItem(chosen->item);
    }
    m_origin.valid = false;
}

// ---------------------------------------------------------------- Delete, Remove

void DataView::ClearAllRowsForDelete(DataTreeNode* node) {
    (void)node;
    // Runs from the bottom up so that the remaining row numbers stay valid, and starts above the
    // blank row, which survives. With four rows it deletes 2, 1 and 0.
    for (int row = RowCount() - 2; row >= 0; --row) DeleteListRow(row);
}

// Empties the selected table as one undoable step. The items are only held, not destroyed: they
// stay in the table until DiscardUndoData drops them. A workflow also loses its hasTable mark,
// while the process node keeps its place and just shows an empty list.
void DataView::OnDelete() {
    pf::WaitCursor wait;
    DataTreeNode* node = GetSelectedNode();
    if (node == nullptr) return;
    if ((AnyRowInUse() ? Ask(7213, 7115) : Ask(7115)) != pf::IDYES) return;
    // This has to come before the undo fields are set, since DiscardUndoData reads the old scope,
    // node and items to know what to delete.
    DiscardPendingUndo();
    if (m_undo != nullptr) m_undo->Reset();
    m_undoPending = false;
    m_undoScope = 2;
    m_undoNode = node;
    BeginUndo(kOpDelete);
    // The blank row stays when the list remains in view after the delete, which is so for the
    // process's table and in the mode that shows all workflows.
    m_keepBlankRow = node->workflow == nullptr || m_mode == Mode::kAll;
    LeaveTable(node, false);
    m_keepBlankRow = false;
    m_heldItems.clear();
    if (BoundDataTable* table = GetNodeTable(node))
        for (BoundData* item : *table) m_heldItems.push_back(item);
    if (node->workflow == nullptr) {
        ClearAllRowsForDelete(node);
    } else {
        node->hasTable = false;
        // In this mode the node stays in the tree without a table, so its rows must be cleared by
        // hand.
        if (m_mode == Mode::kAll) ClearAllRowsForDelete(node);
        RefreshTree();
    }
    m_rowsChanged = true;
    SetModified();
    RefreshControls();
    m_origin.valid = false;
}

// Removes the current row but keeps its item in the table for Undo. The blank row cannot be
// removed.
void DataView::OnRemove() {
    pf::WaitCursor wait;
    DataTreeNode* node = GetSelectedNode();
    int column = 0, row = 0;
    m_list.GetCurrentCell(column, row);
    BoundData* item = RowItem(row);
    if (node == nullptr || item == nullptr || row >= RowCount() - 1) return;
    if ((IsInUse(item) ? Ask(7225, 7022) : Ask(7022)) != pf::IDYES) return;
    DiscardPendingUndo();
    // Brings the latest cell edits into the item, because Undo refills the row from the item
    // alone.
    ApplyRowToItem(item, row);
    m_undoScope = 1;
    m_heldItems = {item};
    m_heldRow = row;
    m_undoNode = node;
    BeginUndo(kOpRemove);
    DeleteListRow(row);
    m_list.GetCurrentCell(column, row);
    // Steps off the blank row when the last item was removed. With three items and the blank row,
    // removing row 2 leaves the blank row at 2, so the current cell moves to row 1.
    if (row == RowCount() - 1 && RowCount() > 1) {
        m_list.GetWindow()->SetFocus();
        m_list.SetCurrentCell(column, row - 1);
        m_curRow = row - 1;
    }
    m_rowsChanged = true;
    SetModified();
    RefreshControls();
    m_origin.valid = false;
}

// ---------------------------------------------------------------- Undo

void DataView::OnUndo() {
    // Undo and redo share this command: the flag read before ToggleUndone says whether this call
    // takes the operation back or repeats it. The scope then selects between cell text, rows and
    // the whole table.
    if (m_undo == nullptr) return;
    m_rowsChanged = true;
    SetModified();
    pf::WaitCursor wait;
    const bool redo = m_undo->IsUndone() != 0;
    const int32_t operation = m_undo->ToggleUndone();
    // The undo manager's entry is not one of this view's, so there is nothing to restore in the
    // list.
    if (!m_undoPending) {
        RefreshControls();
        return;
    }
    auto setHeldCell = [&](const std::string& text) {
        m_list.SetCellText(m_heldColumn, m_heldRow, text.c_str());
        m_list.GetWindow()->SetFocus();
        m_list.SetCurrentCell(m_heldColumn, m_heldRow);
    };
    auto deleteHeldRow = [&]() {
        DeleteListRow(m_heldRow);
        int column = 0, row = 0;
        m_list.GetCurrentCell(column, row);
        if (row == RowCount() - 1 && RowCount() > 1) {
            m_list.GetWindow()->SetFocus();
            m_list.SetCurrentCell(column, row - 1);
        }
    };
    const std::string cell = m_list.GetCellText(m_heldColumn, m_heldRow);
    // Used for cell text only. The held position is limited to the present length, because the
    // cell may have become shorter and substr throws for a position past the end.
    const size_t start = std::min<size_t>(static_cast<size_t>(m_selStart), cell.size());
    if (operation == kOpDelete || operation == kOpCut || operation == kOpRemove) {
        if (m_undoScope == 0) {
            if (!redo) {
                // If "cd" was cut from "abcdef" at position 2, the cell holds "abef", and joining
                // "ab", "cd" and "ef" restores it. Redo takes the same number of characters out
                // again.
                setHeldCell(cell.substr(0, start) + m_heldText + cell.substr(start));
            } else {
                const size_t cut = std::min(m_heldText.size(), cell.size() - start);
                setHeldCell(cell.substr(0, start) + cell.substr(start + cut));
            }
        } else if (m_undoScope == 1) {
            if (!redo) {
                InsertListRow(m_heldRow, m_heldItems.front());
                FillRow(m_heldItems.front(), m_heldRow);
                m_list.GetWindow()->SetFocus();
                int column = 0, row = 0;
                m_list.GetCurrentCell(column, row);
                m_list.SetCurrentCell(column, m_heldRow);
                m_curRow = m_heldRow;
            } else {
                deleteHeldRow();
            }
        } else if (m_undoNode != nullptr) {
            if (!redo) {
                // Has to be read before RefreshTree, which can change the selection once the node
                // regains its table.
                const bool shown = GetSelectedNode() == m_undoNode;
                if (m_undoNode->workflow != nullptr) {
                    m_undoNode->hasTable = true;
                    RefreshTree();
                }
                if (shown || m_undoNode->workflow == nullptr) {
                    int row = 0;
                    for (BoundData* item : m_heldItems) {
                        InsertListRow(row, item);
                        FillRow(item, row);
                        ++row;
                    }
                } else {
                    // Selecting the node brings its table into view, so no rows are inserted here.
                    // The flag marks this selection change as part of the undo.
                    m_undoInProgress = true;
                    m_tree.SelectItem(m_undoNode->item);
                    m_undoInProgress = false;
                }
            } else {
                const bool shown = GetSelectedNode() == m_undoNode;
                if (m_undoNode->workflow != nullptr) {
                    m_undoNode->hasTable = false;
                    m_undoInProgress = true;
                    RefreshTree();
                    m_undoInProgress = false;
                }
                // Rows are cleared only if the node was shown before and is still selected. When
                // the refresh has taken it out of the tree, the list belongs to another table. The
                // blank row is spared by the count test.
                if (shown && GetSelectedNode() == m_undoNode)
                    for (size_t i = 0; i < m_heldItems.size() && RowCount() > 1; ++i)
                        DeleteListRow(0);
            }
        }
    } else if (operation == kOpPaste) {
        if (m_undoScope == 0) {
            if (!redo) {
                if (!cell.empty()) {
                    const size_t cut = std::min(m_heldText.size(), cell.size() - start);
                    setHeldCell(cell.substr(0, start) + cell.substr(start + cut));
                }
            } else {
                setHeldCell(cell.substr(0, start) + m_heldText + cell.substr(start));
            }
        } else {
            if (!redo) {
                // The same row number is used each time because the rows below move up. For two
                // items pasted at row 3, row 3 is deleted twice; redo inserts them at 3 and 4.
                for (size_t i = 0; i < m_heldItems.size(); ++i) DeleteListRow(m_heldRow);
            } else {
                for (size_t i = 0; i < m_heldItems.size(); ++i) {
                    InsertListRow(m_heldRow + static_cast<int>(i), m_heldItems[i]);
                    FillRow(m_heldItems[i], m_heldRow + static_cast<int>(i));
                }
            }
        }
    }
    m_list.GetCurrentCell(m_curColumn, m_curRow);
    RefreshControls();
    m_origin.valid = false;
}

// Ends the life of the items the operation held; scope 0 held only text, so nothing is deleted
// then. The scope, node and held items must still be those of the dropped operation when this is
// called.
void DataView::DiscardUndoData(int32_t operation) {
    m_undoPending = false;
    auto dropItem = [&](BoundData* item) {
        // Field specs and sources refer to the item, so they are removed while it still exists. It
        // then leaves its table and the row list, and is deleted last.
        m_process->RemoveFieldSpecsOfDataItem(item);
        m_process->RemoveSourcesOfDataItem(item, NodeWorkflow(m_undoNode));
        if (BoundDataTable* table = GetNodeTable(m_undoNode)) {
            const int32_t index = table->IndexOf(item);
            if (index >= 0) table->RemoveAt(index);
        }
        // A row still in the list (a table shown again) must not keep it.
        for (BoundData*& rowItem : m_rowItems)
            if (rowItem == item) rowItem = nullptr;
        delete item;
    };
    const bool stands = operation == kOpDelete || operation == kOpCut || operation == kOpRemove;
    if (m_process != nullptr && m_undoScope != 0 && (stands || operation == kOpPaste)) {
        if (stands && m_undoScope == 2) {
            if (BoundDataTable* table = GetNodeTable(m_undoNode)) {
                // Works on a copy of the table's pointers, since dropItem removes entries from the
                // table during the loop.
                std::vector<BoundData*> all(table->begin(), table->end());
                for (BoundData* item : all) dropItem(item);
            }
        } else {
            for (BoundData* item : m_heldItems) dropItem(item);
        }
    }
    m_heldItems.clear();
    m_heldText.clear();
}

// ---------------------------------------------------------------- roles

void DataView::OnProperties() {
    // With the list focused and Participants offered, Properties is the
    // Participants command.
    if (m_listFocus && m_participantsButton.IsWindowEnabled()) {
        OnParticipants();
        return;
    }
    // The process's sheet opens without further steps. For a workflow, the shown table must be
    // committed first, and a refused commit leaves the sheet closed.
    DataTreeNode* node = GetSelectedNode();
    if (node == nullptr || m_host == nullptr) return;
    if (node->workflow == nullptr) {
        m_host->ShowProperties(nullptr);
        return;
    }
    bool committed = false;
    {
        // The inner block ends the wait cursor before the sheet opens.
        pf::WaitCursor wait;
        committed = CommitCurrentTable();
    }
    if (committed) m_host->ShowProperties(node->workflow);
}

void DataView::RefreshRoleNames() {
    // Rewrites the Value cell of each Identity row from the item's roles; choice 3 is Identity,
    // and the blank row is skipped. A pending undo and the search origin may refer to text that
    // has just been replaced, so both are dropped if any row was rewritten.
    if (!m_controlsReady) return;
    bool found = false;
    for (int row = 0; row < RowCount() - 1; ++row) {
        BoundData* item = RowItem(row);
        if (item == nullptr || m_list.GetCellChoice(kColType, row) != 3) continue;
        m_list.SetCellText(kColValue, row, item->GetRoles().JoinNames().c_str());
        found = true;
    }
    if (found) {
        DiscardPendingUndo();
        m_origin.valid = false;
    }
}

void DataView::OnRolesChanged() {
    if (!m_controlsReady) return;
    // Each Identity row goes through the full role check, which can ask the user about entries the
    // role table no longer knows. The result is not used, so one refused row does not stop the
    // rest.
    for (int row = 0; row < RowCount() - 1; ++row)
        if (m_list.GetCellChoice(kColType, row) == 3) CheckIdentityRoles(row);
}

// ---------------------------------------------------------------- view modes

void DataView::OnViewAll() {
    // The mode is set before the refresh, so that the tree is rebuilt for it. Expanding the root
    // then brings the workflows into view.
    m_mode = Mode::kAll;
    RefreshTree();
    if (m_root != 0) m_tree.Expand(m_root, pf::tve::kExpand);
}

void DataView::OnViewDefinedOnly() {
    DataTreeNode* node = GetSelectedNode();
    // A selected workflow without a table does not belong in the coming mode, so an undo that may
    // refer to it is dropped while the node is still selected.
    if (node != nullptr && node->workflow != nullptr && !node->hasTable) DiscardPendingUndo();
    m_mode = Mode::kDefinedOnly;
    RefreshTree();
    if (m_root != 0) m_tree.Expand(m_root, pf::tve::kExpand);
    RefreshControls();
    m_origin.valid = false;
}

// ---------------------------------------------------------------- clipboard

void DataView::CopyItems(const std::vector<const BoundData*>& items) {
    // Copies the items and encodes them before the clipboard is opened, so it is held only for the
    // transfer. The copies vector owns the duplicates, and list merely borrows them for the two
    // encoders. If opening fails or the block is empty, the clipboard keeps what it had.
    std::vector<std::unique_ptr<BoundData>> copies;
    std::vector<const BoundData*> list;
    for (const BoundData* item : items) {
        auto copy = std::make_unique<BoundData>();
        item->CopyTo(copy.get());
        list.push_back(copy.get());
        copies.push_back(std::move(copy));
    }
    const std::string block = dataclip::EncodeItems(list);
    std::string text = dataclip::ItemsText(list);
    if (!pf::clipboard::Open(this)) return;
    if (!block.empty()) {
        pf::clipboard::Empty();
        pf::clipboard::SetData(m_dataFormat, block);
        pf::clipboard::SetData(pf::clipboard::kText, text);
    }
    pf::clipboard::Close();
}

// The focus and column choose what is copied: without list focus the whole table, in a text column
// the editor's selection, otherwise the row's item.
void DataView::OnCopy() {
    pf::WaitCursor wait;
    DataTreeNode* node = GetSelectedNode();
    if (node == nullptr) return;
    DiscardPendingUndo();
    int column = 0, row = 0;
    m_list.GetCurrentCell(column, row);
    if (!m_listFocus) {
        m_keepBlankRow = true;
        LeaveTable(node, false);
        m_keepBlankRow = false;
        std::vector<const BoundData*> items;
        if (BoundDataTable* table = GetNodeTable(node))
            for (BoundData* item : *table) items.push_back(item);
        CopyItems(items);
    } else if (IsTextColumn(column)) {
        // The clipboard is emptied and closed again first, because the editor opens it itself when
        // it handles the copy message.
        if (!pf::clipboard::Open(this)) return;
        pf::clipboard::Empty();
        pf::clipboard::Close();
        if (pf::Window* editor = m_list.GetCellWindow(column, row))
            editor->SendMessage(pf::wm::kCopy, 0, 0);
    } else if (ValidateRow(row, node->workflow == nullptr, nullptr)) {
        // Reached only if the row passed validation, which has also brought its cells into the
        // item.
        if (BoundData* item = RowItem(row)) CopyItems({item});
    }
}

// Follows the same three forms as Copy and records each one for Undo. BeginUndo comes at the end,
// once the scope and the held data describe the finished cut.
void DataView::OnCut() {
    pf::WaitCursor wait;
    DataTreeNode* node = GetSelectedNode();
    if (node == nullptr) return;
    DiscardPendingUndo();
    m_origin.valid = false;
    int column = 0, row = 0;
    m_list.GetCurrentCell(column, row);
    // Cut takes nothing away that it could not put on the clipboard.
    if (!pf::clipboard::Open(this)) {
        Error("The clipboard cannot be opened now: nothing was cut.");
        return;
    }
    pf::clipboard::Close();
    if (!m_listFocus) {
        if (AnyRowInUse() && Ask(7213, 7215) != pf::IDYES) return;
        m_keepBlankRow = m_mode == Mode::kAll || node->workflow == nullptr;
        LeaveTable(node, false);
        m_keepBlankRow = false;
        std::vector<const BoundData*> items;
        // The same pointers go into two lists: items feeds the clipboard, which gets copies, and
        // m_heldItems keeps the originals for Undo.
        m_heldItems.clear();
        if (BoundDataTable* table = GetNodeTable(node))
            for (BoundData* item : *table) {
                items.push_back(item);
                m_heldItems.push_back(item);
            }
        CopyItems(items);
        m_undoScope = 2;
        m_undoNode = node;
        if (node->workflow != nullptr) {
            node->hasTable = false;
            if (m_mode == Mode::kAll) ClearAllRowsForDelete(node);
            RefreshTree();
        } else {
            ClearAllRowsForDelete(node);
        }
    } else if (!IsTextColumn(column)) {
        BoundData* item = RowItem(row);
        if (item == nullptr || row >= RowCount() - 1) return;
        if (IsInUse(item) && Ask(7225, 7216) != pf::IDYES) return;
        // Needed before both the copy and the deletion, as the clipboard and a later Undo take
        // their values from the item and not from the cells.
        ApplyRowToItem(item, row);
        CopyItems({item});
        m_undoScope = 1;
        m_undoNode = node;
        m_heldRow = row;
        m_heldItems = {item};
        DeleteListRow(row);
        m_list.GetCurrentCell(column, row);
        if (row == RowCount() - 1 && RowCount() > 1) {
            m_list.GetWindow()->SetFocus();
            m_list.SetCurrentCell(column, row - 1);
            m_curRow = row - 1;
        }
    } else {
        if (pf::clipboard::Open(this)) {
            pf::clipboard::Empty();
            pf::clipboard::Close();
        }
        auto* editor = dynamic_cast<pf::Edit*>(m_list.GetCellWindow(column, row));
        if (editor == nullptr) return;
        // Text and selection are read before the cut message, which removes them from the editor.
        // With "abcdef" and the selection from 2 to 4, the held text is "cd".
        const std::string text = editor->GetWindowText();
        int start = 0, end = 0;
        editor->GetSel(start, end);
        editor->SendMessage(pf::wm::kCut, 0, 0);
        m_undoScope = 0;
        m_heldColumn = column;
        m_heldRow = row;
        m_selStart = start;
        m_selEnd = end;
        m_heldText = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    }
    m_rowsChanged = true;
    SetModified();
    BeginUndo(kOpCut);
    RefreshControls();
}

// Pastes items when the clipboard has the view's own format and otherwise plain text into the
// current editor. Items are decoded completely before the first one is used, so a damaged block
// changes neither roles nor rows.
void DataView::OnPaste() {
    pf::WaitCursor wait;
    DataTreeNode* node = GetSelectedNode();
    if (node == nullptr || m_process == nullptr) return;
    const bool items = pf::clipboard::IsFormatAvailable(m_dataFormat);
    DiscardPendingUndo();
    m_origin.valid = false;
    if (m_mode == Mode::kAll && node->workflow != nullptr && !node->hasTable) {
        node->hasTable = true;
        RefreshTree();
    }
    int column = 0, row = 0;
    m_list.GetCurrentCell(column, row);
    if (!items) {
        m_list.GetWindow()->SetFocus();
        auto* editor = dynamic_cast<pf::Edit*>(m_list.GetCellWindow(column, row));
        if (editor == nullptr) return;
        const std::string before = editor->GetWindowText();
        int start = 0, end = 0;
        editor->GetSel(start, end);
        // Counts the characters outside the selection, which the paste leaves alone. For "abcdef"
        // with 2 to 4 selected this is 4; if the text is then "abXYZef", 7 minus 4 gives 3 pasted
        // characters, "XYZ". Measuring the result also covers an editor that accepts only part of
        // the text.
        const size_t kept = static_cast<size_t>(start) + (before.size() - static_cast<size_t>(end));
        editor->SendMessage(pf::wm::kPaste, 0, 0);
        m_rowsChanged = true;
        SetModified();
        const std::string after = editor->GetWindowText();
        const size_t pasted = after.size() > kept ? after.size() - kept : 0;
        editor->SetSel(start, start + static_cast<int>(pasted));
        m_undoScope = 0;
        m_heldColumn = column;
        m_heldRow = row;
        m_selStart = start;
        m_selEnd = start + static_cast<int32_t>(pasted);
        m_heldText = after.substr(static_cast<size_t>(start), pasted);
        BeginUndo(kOpPaste);
        RefreshControls();
        return;
    }
    std::string block;
    if (!pf::clipboard::GetData(m_dataFormat, block)) {
        RefreshControls();
        return;
    }
    std::vector<dataclip::ReadItem> read;
    std::string problem;
    if (!dataclip::DecodeItems(block, read, problem)) {
        Error(problem);
        RefreshControls();
        return;
    }
    RoleTable* roles = m_process->GetRoleTable();
    std::vector<BoundData*> pasted;
    for (dataclip::ReadItem& entry : read) {
        // A fresh id, never one an item of the process already holds.
        std::unique_ptr<BoundData> fresh = NewBlankItem();
        BoundData* item = entry.item.release();
        // The blank item serves only to obtain the id and is destroyed at the end of this round.
        // The pasted item is held by a plain pointer until the table takes it below.
        item->SetId(fresh->GetId());
        item->GetRoles().Attach(roles);
        if (item->GetType() == BoundData::kIdentity) {
            for (const std::string& name : entry.roleNames) {
                int32_t index = -1;
                if (!roles->FindIndex(name, index)) {
                    // A new role's names go through the checks of a role
                    // typed by hand; a name they refuse adds no role.
                    std::string trimmed = dataitem::Trimmed(name);
                    if (trimmed.empty() || trimmed.size() > 30 ||
                        dataitem::CheckNameText(trimmed) != 0)
                        continue;
                    const int32_t id = roles->NextId();
                    // The trimmed name serves as both long and short name. If the table refuses
                    // the role, the item is pasted without it.
                    if (roles->AddRole(trimmed.c_str(), id, trimmed.c_str(), "") == 0) continue;
                    roles->FindIndex(trimmed, index);
                }
                // Found by its name or, failing that, by its short name.
                if (index >= 0) item->GetRoles().AddRole(roles->GetAt(index));
            }
            if (entry.hasInitRole) {
                int32_t index = -1;
                if (roles->FindIndex(entry.initRoleName, index))
                    item->SetInitRole(roles->GetAt(index));
            }
            // An Identity item is not left without roles: when none of the names could be found or
            // added, it gets the "Anyone" role.
            if (item->GetRoles().GetCount() == 0) item->EnsureAnyoneRole();
        }
        pasted.push_back(item);
    }
    // The blank row's index is where the new rows begin. With three items the blank row is 3, so
    // two pasted items land in rows 3 and 4 and the blank row moves to 5.
    const int first = RowCount() - 1;
    BoundDataTable* table = GetNodeTable(node);
    for (size_t i = 0; i < pasted.size(); ++i) {
        InsertListRow(first + static_cast<int>(i), pasted[i]);
        FillRow(pasted[i], first + static_cast<int>(i));
        table->Add(pasted[i]);
    }
    if (node->workflow != nullptr && !pasted.empty() && !node->hasTable) {
        node->hasTable = true;
        RefreshTree();
    }
    m_list.GetWindow()->SetFocus();
    m_list.SetCurrentCell(kColName, first);
    m_curRow = first;
    m_curColumn = kColName;
    // Scope 1 covers any number of adjacent rows here: Undo needs just the first row and the held
    // items in their order.
    m_undoScope = 1;
    m_heldItems = pasted;
    m_undoNode = node;
    m_heldRow = first;
    m_rowsChanged = true;
    SetModified();
    BeginUndo(kOpPaste);
    RefreshControls();
}
