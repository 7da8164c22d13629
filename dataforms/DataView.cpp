/*
 * Shows the data items of a process and its workflows: a tree picks the table, and a list edits
 * its rows. A selection change runs through OnNotify to OnSelChanged, which has LeaveTable check
 * the old rows before ShowTable fills the list anew. List edits arrive through OnCommand at
 * OnCellChanged and OnCellMoved. The list and m_rowItems must stay in step, row for row, with a
 * blank row at the end whose item m_blankItem owns until an edit makes it real. A pending undo
 * entry is dropped before new edits or a change of table.
 */
#include "dataforms/DataView.h"

#include <algorithm>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "app/common/SplitterBar.h"
#include "dataforms/DataClipboard.h"
#include "dataforms/DataItemChecks.h"
#include "foundation/TextCase.h"
#include "foundation/UndoMgr.h"
#include "foundation/VString.h"
#include "platform/Brush.h"
#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Prompt.h"

namespace {

constexpr int kImageProcessWithData = 0;
constexpr int kImageProcess = 1;
constexpr int kImageWorkflow = 2;
constexpr int kImageWorkflowEmpty = 3;
constexpr int kButtonHeight = 22;
constexpr int kCaptionHeight = 16;
// The bar between the tree and the list: where it starts, how wide it is
// and how far it may be dragged.
constexpr int kSplitterLeft = 205;
constexpr int kSplitterWidth = 5;
constexpr int kSplitterMin = 150;
constexpr int kSplitterMax = 350;

std::string Text(int id) {
    return LoadedString(id).GetText();
}

std::string Joined(const BoundData* item) {
    return item->GetRoles().JoinNames();
}

// Identity items share the character length through the default case.
int16_t LengthOf(int32_t type) {
    switch (type) {
        case BoundData::kNumeric:
            return BoundData::kNumericLength;
        case BoundData::kDate:
            return BoundData::kDateLength;
        default:
            return BoundData::kCharacterLength;
    }
}

}  // namespace

DataView::DataView() = default;

DataView::~DataView() {
    if (m_findDialog) {
        m_findDialog->DestroyWindow();
        m_findDialog.reset();
    }
}

void DataView::OnDraw(pf::DC& dc) {
    pf::Brush background(pf::GetSysColor(pf::sys::kBtnFace));
    dc.FillRect(GetClientRect(), &background);
}

// ---------------------------------------------------------------- set-up

void DataView::OnInitialUpdate() {
    InitControls();
    RecalcLayout();
    pf::View::OnInitialUpdate();
}

// Reached from the first update, from sizing and from activation, whichever comes first with a
// window in place; later calls return at once. The ready flag is set last, so a layout or refresh
// asked for while the controls are being made does nothing.
void DataView::InitControls() {
    if (m_controlsReady || !IsWindow()) return;
    m_dataFormat = pf::clipboard::RegisterFormat(dataclip::kFormatName);
    const pf::Rect none{0, 0, 10, 10};
    m_tree.Create(pf::ws::kTabStop | pf::ws::kBorder, 0, 0, 200, 200, this, kTree, true);
    // The loading order gives the image indices 0 to 3 that the kImage constants stand for, so the
    // two must be changed together.
    for (int bitmap : {169, 295, 171, 324}) m_tree.AddImage(bitmap);
    m_caption.Create("", pf::ws::kChild | pf::ws::kVisible, none, this, kCaption);
    m_list.Create(pf::ws::kChild | pf::ws::kVisible | pf::ws::kTabStop | pf::ws::kBorder, none,
                  this, kList);
    const uint32_t buttonStyle = pf::ws::kChild | pf::ws::kVisible | pf::ws::kTabStop;
    m_newButton.Create("&New...", buttonStyle, none, this, kNewButton);
    m_deleteButton.Create("&Delete", buttonStyle, none, this, kDeleteButton);
    m_removeButton.Create("&Remove", buttonStyle, none, this, kRemoveButton);
    m_participantsButton.Create("&Participants...", buttonStyle, none, this, kParticipantsButton);
    // The grey bar of vertical look between the two halves.
    const pf::Rect client = GetClientRect();
    m_splitter = std::make_unique<SplitterBar>();
    m_splitter->Create(pf::ws::kChild | pf::ws::kVisible | splitter::kGrey3D |
                           splitter::kVerticalLook,
                       pf::Rect{kSplitterLeft, 0, kSplitterLeft + kSplitterWidth, client.bottom},
                       this, kSplitter);
    m_splitter->SetLimits(170, 0, 370, client.bottom);
    // The page font ("Helv", 8 points) on every control, as on the forms.
    m_font = CreateDialogFont();
    SetDialogFont(*this, m_font.get());
    m_list.SetColumnCount(5);
    m_list.SetListMode(0);
    m_list.SetColumn(kColName, Text(7100).c_str(), rdx::kKindText, 1, 1, 160, 1);
    m_list.SetColumn(kColType, Text(7104).c_str(), rdx::kKindText, 1, 1, 70, 1);
    m_list.SetColumn(kColIndexed, Text(7114).c_str(), rdx::kKindCheck, 2, 4, 50, 1);
    m_list.SetColumn(kColMultiple, Text(7112).c_str(), rdx::kKindCheck, 2, 4, 50, 1);
    m_list.SetColumn(kColValue, Text(7113).c_str(), rdx::kKindText, 1, 1, 100, 1);
    m_list.SetColumnTextLimit(kColName, static_cast<uint16_t>(dataitem::kNameLimit));
    m_list.SetColumnTextLimit(kColValue, static_cast<uint16_t>(dataitem::kTextLimit));
    // The order of the choices must follow the item types: the view reads a cell's choice plus 1
    // as the type, and writes the type minus 1.
    const std::string choices =
        Text(7107) + "\n" + Text(7108) + "\n" + Text(7109) + "\n" + Text(8401);
    m_list.SetColumnChoices(kColType, choices.c_str());
    m_controlsReady = true;
}

void DataView::OnSize(unsigned type, int cx, int cy) {
    pf::View::OnSize(type, cx, cy);
    InitControls();
    RecalcLayout();
}

// The bar's present position is the starting point, not kSplitterLeft, so a dragged bar stays
// where it was left when the window is resized. Everything else is placed from its left edge and
// width.
void DataView::RecalcLayout() {
    if (!m_controlsReady) return;
    const pf::Rect client = GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // The bar keeps its place and width and takes the client's height.
    pf::Rect bar = m_splitter->GetWindowRect();
    ScreenToClient(bar);
    const int barWidth = std::max(1, bar.right - bar.left);
    m_splitter->SetLimits(kSplitterMin, 0, kSplitterMax, height);
    m_splitter->MoveWindow(pf::Rect{bar.left, 0, bar.left + barWidth, height}, true);
    const int split = bar.left;
    const int listLeft = split + barWidth;
    m_caption.MoveWindow(pf::Rect{listLeft + 1, 0, width, kCaptionHeight});
    const int listTop = kCaptionHeight + 6;
    // With a client height of 300 the list starts at 22 and is 300 - 19 - 22 - 7 = 252 high. The
    // buttons then start at 278 and end at 300, flush with the bottom. The minimum of 20 keeps the
    // height positive in a very low window.
    const int listHeight = std::max(height - (kCaptionHeight + 3) - kButtonHeight - 7, 20);
    m_list.GetWindow()->MoveWindow(pf::Rect{listLeft, listTop, width, listTop + listHeight});
    const int listWidth = width - listLeft;
    // Each button takes half the width to the right of the bar, but no more than 80.
    const int half = std::min(listWidth / 2, 80);
    const int buttonsTop = listTop + listHeight + 4;
    m_removeButton.MoveWindow(
        pf::Rect{listLeft, buttonsTop, listLeft + half, buttonsTop + kButtonHeight});
    m_participantsButton.MoveWindow(
        pf::Rect{listLeft + half, buttonsTop, listLeft + 2 * half, buttonsTop + kButtonHeight});
    const int treeHeight = std::max(height - kButtonHeight - 2, 20);
    m_tree.MoveWindow(pf::Rect{0, 0, split - 1, treeHeight});
    const int treeHalf = (split - 1) / 2;
    m_newButton.MoveWindow(pf::Rect{0, treeHeight + 2, treeHalf, treeHeight + 2 + kButtonHeight});
    m_deleteButton.MoveWindow(
        pf::Rect{treeHalf, treeHeight + 2, 2 * treeHalf, treeHeight + 2 + kButtonHeight});
}

// ---------------------------------------------------------------- nodes

WfWorkflow* DataView::NodeWorkflow(const DataTreeNode* node) const {
    return node != nullptr ? node->workflow : nullptr;
}

std::string DataView::NodeCaption(const DataTreeNode* node) const {
    if (node == nullptr || node->workflow == nullptr) return Text(133);
    VString name;
    node->workflow->GetDisplayName(name, 1);
    return name.GetText();
}

// A node without a workflow stands for the process itself, so it leads to the process's own table.
// Null comes back for no node or no process, and callers test for it.
BoundDataTable* DataView::GetNodeTable(const DataTreeNode* node) const {
    if (node == nullptr || m_process == nullptr) return nullptr;
    if (node->workflow != nullptr) return node->workflow->GetDataTable();
    return m_process->GetDataItems();
}

DataTreeNode* DataView::GetSelectedNode() const {
    const pf::TreeItem item = m_tree.GetSelectedItem();
    if (item == 0) return nullptr;
    for (DataTreeNode* node : m_nodes)
        if (node->item == item) return node;
    return nullptr;
}

// A null workflow finds the process's node.
DataTreeNode* DataView::FindNode(const WfWorkflow* workflow) const {
    for (DataTreeNode* node : m_nodes)
        if (node->workflow == workflow) return node;
    return nullptr;
}

// Brings the nodes in line with the process's components, but creates no tree items: RefreshTree
// does that afterwards from the nodes. The process's node is added first and so stands before the
// workflows, which RefreshTree relies on.
void DataView::SyncTreeNodes() {
    if (m_process == nullptr) return;
    if (m_root == 0 && FindNode(nullptr) == nullptr) m_nodes.Add(new DataTreeNode(nullptr, true));
    // Workflows that left the process leave the tree.
    for (int32_t i = m_nodes.GetCount() - 1; i >= 0; --i) {
        DataTreeNode* node = m_nodes.At(i);
        if (node->workflow == nullptr) continue;
        bool present = false;
        for (int32_t c = 0; c < m_process->GetComponentCount(); ++c)
            if (m_process->GetComponentAt(c) == node->workflow) present = true;
        if (present) {
            if (node->item != 0) m_tree.SetItemText(node->item, NodeCaption(node));
            continue;
        }
        // The rows point at items of the workflow that has gone, and m_currentNode at the node
        // about to be deleted. Both are let go before the delete below.
        if (node == m_currentNode) {
            DeleteAllListRows();
            m_currentNode = nullptr;
        }
        if (node == m_undoNode) DiscardPendingUndo();
        if (node->item != 0) {
            // Deleting a tree item can move the selection. The flag makes OnNotify swallow that
            // notice, so no table is left or shown while the nodes are being changed.
            m_suppressSelection = true;
            m_tree.DeleteItem(node->item);
            m_suppressSelection = false;
        }
        delete m_nodes.RemoveAt(i);
    }
    // New workflows wherever they stand in the component order: a workflow
    // added before a known one must not be missed.
    for (int32_t c = 0; c < m_process->GetComponentCount(); ++c) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(c));
        if (workflow == nullptr || FindNode(workflow) != nullptr) continue;
        m_nodes.Add(new DataTreeNode(workflow, workflow->GetDataTable()->GetCount() > 0));
    }
}

// Makes the tree match the nodes in one pass. The variable last holds the item shown most
// recently, and a new item goes in behind it. If workflows A and C are shown and B between them
// gains a table, B is inserted after A. Hidden nodes do not move last.
void DataView::RefreshTree() {
    if (m_process == nullptr || !m_controlsReady) return;
    bool anyData = false;
    bool anyWithout = false;
    pf::TreeItem last = 0;
    for (DataTreeNode* node : m_nodes) {
        if (node->workflow == nullptr) {
            if (m_root == 0) {
                m_root = m_tree.pf::TreeView::InsertItem(Text(133), kImageProcess, kImageProcess,
                                                         pf::kTviRoot, pf::kTviLast, 0);
                node->item = m_root;
            }
            last = m_root;
            continue;
        }
        if (m_root == 0) continue;
        const bool shown = node->hasTable || m_mode == Mode::kAll;
        // Counted before the hidden nodes are passed over, so that the New button is enabled for a
        // workflow without a table even when the tree does not show it.
        if (node->hasTable)
            anyData = true;
        else
            anyWithout = true;
        if (!shown) {
            if (node->item != 0) {
                // Asked before the deletion, after which the tree no longer knows that this item
                // was selected. The root is then selected with notices allowed again, so that
                // OnSelChanged runs.
                const bool wasSelected = m_tree.GetSelectedItem() == node->item;
                m_suppressSelection = true;
                m_tree.DeleteItem(node->item);
                m_suppressSelection = false;
                node->item = 0;
                if (wasSelected) {
                    // The process's table takes the list's place.
                    m_tree.SelectItem(m_root);
                }
            }
            continue;
        }
        const int image = node->hasTable ? kImageWorkflow : kImageWorkflowEmpty;
        if (node->item != 0) {
            m_tree.SetItemImage(node->item, image, image);
        } else {
            node->item = m_tree.pf::TreeView::InsertItem(NodeCaption(node), image, image, m_root,
                                                         last == m_root ? pf::kTviFirst : last, 0);
        }
        last = node->item;
    }
    if (m_root != 0) {
        const int rootImage = anyData ? kImageProcessWithData : kImageProcess;
        m_tree.SetItemImage(m_root, rootImage, rootImage);
    }
    m_newButton.EnableWindow(anyWithout);
}

// ---------------------------------------------------------------- rows

int DataView::RowCount() {
    return static_cast<int>(m_rowItems.size());
}

BoundData* DataView::RowItem(int row) const {
    if (row < 0 || row >= static_cast<int>(m_rowItems.size())) return nullptr;
    return m_rowItems[static_cast<size_t>(row)];
}

// The item goes into m_rowItems at the same index as the list's row, because RowItem finds it by
// that index. The row only borrows the pointer.
void DataView::InsertListRow(int row, BoundData* item) {
    m_list.InsertRow(row);
    // Cells are editable; the Multiple cell follows the row's type.
    for (int column : {kColName, kColType, kColIndexed, kColValue})
        m_list.SetCellState(column, row, rdx::kStateEditable);
    m_list.SetCellState(kColMultiple, row, rdx::kStateGreyed);
    m_rowItems.insert(m_rowItems.begin() + row, item);
}

// Takes the row away but leaves its item alive. Whoever calls this decides whether the item is
// deleted or kept for an undo.
void DataView::DeleteListRow(int row) {
    if (row < 0 || row >= RowCount()) return;
    m_list.DeleteRow(row);
    m_rowItems.erase(m_rowItems.begin() + row);
}

// The blank item is freed last, once no row points at it. The other items belong to their tables
// and are left alone.
void DataView::DeleteAllListRows() {
    m_list.DeleteAllRows();
    m_rowItems.clear();
    m_blankItem.reset();
}

void DataView::FillRow(BoundData* item, int row) {
    m_list.SetCellText(kColName, row, item->GetName().GetText());
    m_list.SetCellCheck(kColIndexed, row, item->GetIndexed() != 0);
    // Types 1 to 4 become choices 0 to 3. The clamp keeps a type outside that range from choosing
    // an entry that does not exist.
    m_list.SetCellChoice(kColType, row, std::clamp(item->GetType(), 1, 4) - 1);
    if (item->GetType() == BoundData::kIdentity) {
        m_list.SetCellState(kColMultiple, row, rdx::kStateEditable);
        m_list.SetCellCheck(kColMultiple, row, item->GetMultiple() != 0);
        std::string roles = Joined(item);
        if (roles.empty()) roles = Text(11200);
        m_list.SetCellText(kColValue, row, roles.c_str());
    } else {
        m_list.SetCellState(kColMultiple, row, rdx::kStateGreyed);
        m_list.SetCellCheck(kColMultiple, row, false);
        m_list.SetCellText(kColValue, row, item->GetInitialValue().GetText());
    }
    m_rowItems[static_cast<size_t>(row)] = item;
}

std::unique_ptr<BoundData> DataView::NewBlankItem() {
    auto item = std::make_unique<BoundData>();
    // Ids are 16 bits: the next one that no item of the process holds, so a
    // long life of blank rows never wraps into a duplicate.
    uint16_t id = m_process->GetLastDataItemId();
    for (int tries = 0; tries < 0x10000; ++tries) {
        // After 65535 the id wraps to 0, which is skipped, so the search goes on at 1. Ids above
        // 32767 turn negative in the cast, 40000 into -25536 for one, but the lookups and SetId
        // use the same cast and so agree.
        id = static_cast<uint16_t>(id + 1);
        if (id == 0) continue;
        bool used = m_process->GetDataItems()->FindById(static_cast<int16_t>(id)) != nullptr;
        for (int32_t c = 0; !used && c < m_process->GetComponentCount(); ++c)
            if (auto* wf = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(c)))
                used = wf->GetDataTable()->FindById(static_cast<int16_t>(id)) != nullptr;
        if (!used) break;
    }
    // The blank item is in no table yet, so the lookups above cannot see its id. Recording it here
    // makes the next search start behind it.
    m_process->SetLastDataItemId(id);
    item->SetId(static_cast<int16_t>(id));
    item->SetType(BoundData::kCharacter);
    item->SetLength(BoundData::kCharacterLength);
    item->GetRoles().Attach(m_process->GetRoleTable());
    return item;
}

// The assignment frees whatever m_blankItem still holds. An earlier blank item must have been
// released to a table or have lost its row by now, or that row would point at a deleted item.
void DataView::AppendBlankRow(int row) {
    m_blankItem = NewBlankItem();
    InsertListRow(row, m_blankItem.get());
    m_list.SetCellText(kColName, row, "");
    m_list.SetCellChoice(kColType, row, 0);
    m_list.SetCellCheck(kColIndexed, row, false);
    m_list.SetCellState(kColMultiple, row, rdx::kStateGreyed);
    m_list.SetCellText(kColValue, row, "");
}

// Carries a row's cells over to its item without asking or refusing anything: names are cut to the
// limit, and unusable roles fall back to string 11200. LeaveTable uses it when no check is wanted.
void DataView::ApplyRowToItem(BoundData* item, int row) {
    std::string name = m_list.GetCellText(kColName, row);
    if (name.size() > dataitem::kNameLimit) name.resize(dataitem::kNameLimit);
    item->SetName(name.c_str());
    const int32_t type = m_list.GetCellChoice(kColType, row) + 1;
    item->SetType(type);
    item->SetLength(LengthOf(type));
    item->SetIndexed(m_list.IsCellChecked(kColIndexed, row) ? 1 : 0);
    item->SetMultiple(type == BoundData::kIdentity && m_list.IsCellChecked(kColMultiple, row) ? 1
                                                                                              : 0);
    std::string text = dataitem::Trimmed(m_list.GetCellText(kColValue, row));
    if (type != BoundData::kIdentity) {
        item->SetInitialValue(text.c_str());
        // Roles and the initial role belong to identities, so a row of another type must not keep
        // those of an earlier type.
        item->GetRoles().RemoveAll();
        item->SetInitRole(nullptr);
        return;
    }
    item->SetInitialValue("");
    const std::string anyone = Text(11200);
    if (text.empty()) {
        text = anyone;
        m_list.SetCellText(kColValue, row, text.c_str());
    }
    if (text == anyone) {
        item->GetRoles().RemoveAll();
        item->EnsureAnyoneRole();
        item->SetInitRole(nullptr);
        return;
    }
    // A role set that is already filled wins over the cell's text. OnCellChanged empties the set
    // when the value of an identity is edited, so typed text does reach the parsing below.
    if (item->GetRoles().GetCount() != 0) return;
    RoleTable* table = m_process->GetRoleTable();
    std::vector<int32_t> indices;
    std::string error;
    if (table->ParseRoleList(text.c_str(), indices, error) != 0)
        for (int32_t index : indices)
            if (index >= 0) item->GetRoles().AddRole(table->GetAt(index));
    // No role came out of the text, so the item is opened to the same role as an empty cell would
    // give.
    if (item->GetRoles().GetCount() == 0) {
        m_list.SetCellText(kColValue, row, anyone.c_str());
        item->EnsureAnyoneRole();
        item->SetInitRole(nullptr);
        return;
    }
    // The cell is rewritten from the roles taken, so that it shows what the item holds and not
    // what was typed. The first of them becomes the initial role.
    m_list.SetCellText(kColValue, row, Joined(item).c_str());
    item->SetInitRole(item->GetRoles().GetAt(0));
}

// Fills the list from the node's table and puts the cursor on the blank row: with three items in
// rows 0 to 2, that is row 3. The old rows are dropped without being written back, so unsaved
// edits must have gone through LeaveTable before. The change flag is cleared last, as the filled
// rows count as unedited.
void DataView::ShowTable(DataTreeNode* node) {
    pf::WaitCursor wait;
    DeleteAllListRows();
    m_shownWorkflow = NodeWorkflow(node);
    m_captionText = NodeCaption(node);
    m_caption.SetWindowText(m_captionText);
    BoundDataTable* table = GetNodeTable(node);
    int row = 0;
    if (table != nullptr) {
        for (BoundData* item : *table) {
            InsertListRow(row, item);
            FillRow(item, row);
            ++row;
        }
    }
    AppendBlankRow(row);
    m_list.GetWindow()->SetFocus();
    m_list.SetCurrentCell(kColName, row);
    m_curRow = row;
    m_curColumn = kColName;
    m_currentNode = node;
    RefreshControls();
    m_rowsChanged = false;
}

// The field specs let go of the item while it still exists, then the table does, and then it is
// deleted. The list's row must be gone before this call, or m_rowItems would keep a dead pointer.
void DataView::RemoveModelItem(DataTreeNode* node, BoundData* item) {
    m_process->RemoveFieldSpecsOfDataItem(item);
    if (BoundDataTable* table = GetNodeTable(node)) {
        const int32_t index = table->IndexOf(item);
        if (index >= 0) table->RemoveAt(index);
    }
    delete item;
}

// Finishes the rows of a table before it is left or saved. Empty rows go first, then the rest are
// either validated or written to their items as they stand. False means that a row failed
// validation and the table should stay on show; empty rows removed by then stay removed.
bool DataView::LeaveTable(DataTreeNode* node, bool check) {
    if (node == nullptr || m_process == nullptr) return true;
    pf::WaitCursor wait;
    const int blank = RowCount() - 1;
    // Starts above the blank row and goes upwards, so that a deletion does not shift the rows
    // still to be visited.
    for (int row = blank - 1; row >= 0; --row) {
        // A row counts as empty when its type is the first choice, Character, and both name and
        // value are blank. A row of another type stays even without a name and goes on to
        // validation.
        if (m_list.GetCellChoice(kColType, row) != 0) continue;
        if (!dataitem::Trimmed(m_list.GetCellText(kColName, row)).empty() ||
            !dataitem::Trimmed(m_list.GetCellText(kColValue, row)).empty())
            continue;
        BoundData* item = RowItem(row);
        DeleteListRow(row);
        // A row taken back by an undo entry stays the entry's to delete.
        const bool held =
            std::find(m_heldItems.begin(), m_heldItems.end(), item) != m_heldItems.end();
        if (item != nullptr && item != m_blankItem.get() && !held) RemoveModelItem(node, item);
        m_rowsChanged = true;
        SetModified();
    }
    if (m_rowsChanged) {
        const int last = RowCount() - 1;
        if (check) {
            std::vector<std::string> names;
            // The names are read once, after the empty rows have gone, so that each position in
            // the vector equals its row.
            for (int row = 0; row < last; ++row) names.push_back(m_list.GetCellText(kColName, row));
            for (int row = 0; row < last; ++row)
                if (!ValidateRow(row, node->workflow == nullptr, &names)) return false;
            // Cleared after every row has passed. A failure returns earlier with the flag still
            // set, so the next attempt validates again.
            m_rowsChanged = false;
        } else {
            for (int row = 0; row < last; ++row)
                if (BoundData* item = RowItem(row)) ApplyRowToItem(item, row);
        }
    }
    if (!m_keepBlankRow && RowCount() > 0 && m_blankItem &&
        m_rowItems.back() == m_blankItem.get()) {
        // The row stays in the list, but its pointer is cleared before the item is freed, so
        // RowItem answers null for it from then on.
        m_rowItems.back() = nullptr;
        m_blankItem.reset();
    }
    return true;
}

bool DataView::CommitCurrentTable() {
    // The table stays on show after a commit, so its blank row must keep its item for further
    // typing. Both ways out set the flag back; otherwise leaving the table later would keep the
    // item too.
    m_keepBlankRow = true;
    DiscardPendingUndo();
    if (DataTreeNode* node = GetSelectedNode()) {
        if (!LeaveTable(node, true)) {
            m_keepBlankRow = false;
            return false;
        }
        m_currentNode = node;
    }
    m_keepBlankRow = false;
    return true;
}

void DataView::RefreshControls() {
    if (!m_controlsReady) return;
    const int rows = RowCount();
    DataTreeNode* node = GetSelectedNode();
    int column = 0, row = 0;
    m_list.GetCurrentCell(column, row);
    const int entry = row >= 0 && row < rows ? m_list.GetCellChoice(kColType, row) : 0;
    // Choices are the type minus 1, so 1 is numeric with 40 characters, 2 a date with 15, and the
    // rest get 254. The limit applies to the whole column and is therefore set anew for the
    // current row.
    m_list.SetColumnTextLimit(kColValue, entry == 1   ? dataitem::kNumericLimit
                                         : entry == 2 ? dataitem::kDateCellLimit
                                                      : dataitem::kTextLimit);
    // More than one row means at least one real item beside the blank row.
    if (rows > 1) {
        m_deleteButton.EnableWindow(true);
        m_participantsButton.EnableWindow(entry == 3);
        m_removeButton.EnableWindow(row != rows - 1);
        // In this mode the tree shows workflows without a table as well, so having one is derived
        // from the rows: the first item sets the flag, and the branch below clears it when the
        // last has gone. The tree is rebuilt on a change alone.
        if (node != nullptr && node->workflow != nullptr && m_mode == Mode::kAll &&
            !node->hasTable) {
            node->hasTable = true;
            RefreshTree();
        }
    } else {
        m_removeButton.EnableWindow(false);
        m_participantsButton.EnableWindow(false);
        if (node == nullptr || node->workflow == nullptr) {
            m_deleteButton.EnableWindow(false);
        } else if (m_mode == Mode::kAll) {
            m_deleteButton.EnableWindow(false);
            if (node->hasTable) {
                node->hasTable = false;
                RefreshTree();
            }
        } else {
            // In the other mode a workflow's table may stand empty, and Delete stays available to
            // remove it.
            m_deleteButton.EnableWindow(true);
        }
    }
}

// ---------------------------------------------------------------- tree and list events

bool DataView::OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    auto* header = reinterpret_cast<pf::NotifyHeader*>(lParam);
    if (header != nullptr && static_cast<int>(wParam) == kTree) {
        if (header->code == pf::tvn::kSelChanged) {
            auto* change = reinterpret_cast<pf::NotifyTreeView*>(lParam);
            // Changes that the view makes itself under m_suppressSelection are answered but not
            // acted on.
            if (!m_suppressSelection && m_root != 0)
                OnSelChanged(change->itemOld.hItem, change->itemNew.hItem);
            *result = 0;
            return true;
        }
        if (header->code == pf::nm::kSetFocus) {
            m_listFocus = false;
            *result = 0;
            return true;
        }
    }
    return pf::View::OnNotify(wParam, lParam, result);
}

void DataView::SelectTreeItemQuietly(pf::TreeItem item) {
    m_suppressSelection = true;
    m_tree.SelectItem(item);
    m_suppressSelection = false;
}

// Moves the list from one table to another. The nodes are looked up by tree item, and
// m_currentNode stands in when the old item leads to none, since the list may still show that
// table with unchecked edits.
void DataView::OnSelChanged(pf::TreeItem oldItem, pf::TreeItem newItem) {
    DataTreeNode* oldNode = nullptr;
    DataTreeNode* newNode = nullptr;
    for (DataTreeNode* node : m_nodes) {
        if (node->item == oldItem && oldItem != 0) oldNode = node;
        if (node->item == newItem && newItem != 0) newNode = node;
    }
    // The item of a table the tree no longer shows: the table the list shows.
    if (oldNode == nullptr && oldItem != 0) oldNode = m_currentNode;
    if (oldNode == nullptr && newNode != nullptr && m_currentNode != nullptr &&
        m_currentNode != newNode)
        oldNode = m_currentNode;
    if (oldNode != nullptr && newNode != nullptr) {
        // The list already shows this table. Filling it again would throw away rows that are being
        // edited.
        if (oldNode->workflow == newNode->workflow && m_currentNode == newNode) return;
        // An undo that is running may change the selection itself, and its entry has to outlive
        // that.
        if (!m_undoInProgress) DiscardPendingUndo();
        // When a row fails the check, the old table stays in the list and m_currentNode does not
        // change.
        if (!LeaveTable(oldNode, true)) return;
        ShowTable(newNode);
    } else if (newNode != nullptr) {
        if (m_currentNode == nullptr || m_currentNode->workflow != newNode->workflow)
            ShowTable(newNode);
    } else if (oldNode != nullptr) {
        DiscardPendingUndo();
        LeaveTable(oldNode, true);
    }
}

bool DataView::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kList) {
        if (code == rdx::notify::kCellChanged) {
            OnCellChanged();
        } else if (code == rdx::notify::kCellEntered) {
            OnCellMoved();
        } else if (code == rdx::notify::kActivated) {
            // Together with the tree's focus notice in OnNotify, this records which half had the
            // focus last.
            m_listFocus = true;
        } else if (code == rdx::notify::kRightClick) {
            pf::Point point = pf::GetCursorPos();
            ScreenToClient(point);
            ShowContextMenu(point);
        }
        return true;
    }
    if (id == kSplitter && code == splitter::kMoved) {
        // The bar was dragged: the halves follow it at once.
        RecalcLayout();
        Invalidate(true);
        UpdateWindow();
        return true;
    }
    switch (id) {
        case kNewButton:
            OnNew();
            return true;
        case kDeleteButton:
            OnDelete();
            return true;
        case kRemoveButton:
            OnRemove();
            return true;
        case kParticipantsButton:
            OnParticipants();
            return true;
        default:
            return pf::View::OnCommand(wParam, lParam);
    }
}

// Resets a row for a new type: first the cells, then the item if the row has one. The item takes
// the type at once because OnCellChanged compares the cell with it, and would otherwise see a type
// change again at the next edit of that cell.
void DataView::SetTypeDefaults(int row, int32_t type) {
    BoundData* item = RowItem(row);
    switch (type) {
        case BoundData::kNumeric:
            m_list.SetCellText(kColValue, row, "0");
            break;
        case BoundData::kDate:
            m_list.SetCellText(kColValue, row, Text(7207).c_str());
            break;
        case BoundData::kIdentity:
            m_list.SetCellText(kColValue, row, Text(11200).c_str());
            break;
        default:
            m_list.SetCellText(kColValue, row, "");
            break;
    }
    m_list.SetCellState(kColMultiple, row,
                        type == BoundData::kIdentity ? rdx::kStateEditable : rdx::kStateGreyed);
    m_list.SetCellCheck(kColMultiple, row, false);
    if (item == nullptr) return;
    if (type == BoundData::kIdentity) item->SetInitialValue("");
    item->GetRoles().RemoveAll();
    item->SetInitRole(nullptr);
    item->SetMultiple(0);
    item->SetType(type);
}

void DataView::TakeType(int row, int32_t type) {
    SetTypeDefaults(row, type);
    m_rowsChanged = true;
    SetModified();
    // SetTypeDefaults leaves the type cell alone, since OnCellChanged calls it when that cell has
    // already changed. Here the type comes from elsewhere, so the cell has to follow.
    m_list.SetCellChoice(kColType, row, type - 1);
}

// Handles one edited cell. The flag at the top turns away nested calls while this method writes
// cells itself, and each way out must clear it, or later edits would be ignored.
void DataView::OnCellChanged() {
    if (m_inCellChange) return;
    m_inCellChange = true;
    pf::WaitCursor wait;
    DiscardPendingUndo();
    m_origin.valid = false;
    m_rowsChanged = true;
    SetModified();
    int column = 0, row = 0;
    m_list.GetCurrentCell(column, row);
    DataTreeNode* node = GetSelectedNode();
    BoundData* item = RowItem(row);
    if (node == nullptr || item == nullptr) {
        m_inCellChange = false;
        return;
    }
    if (row == RowCount() - 1 && m_blankItem && item == m_blankItem.get()) {
        // The blank row becomes a real item, and a new blank row follows.
        BoundData* real = m_blankItem.release();
        // The table takes the item over. It had to be released from m_blankItem first, because
        // AppendBlankRow below assigns that pointer and would free an item the table now holds.
        GetNodeTable(node)->Add(real);
        real->SetType(m_list.GetCellChoice(kColType, row) + 1);
        std::string name = m_list.GetCellText(kColName, row);
        if (name.size() > dataitem::kNameLimit) name.resize(dataitem::kNameLimit);
        if (!name.empty()) real->SetName(name.c_str());
        AppendBlankRow(row + 1);
        if (node->workflow != nullptr && !node->hasTable) {
            node->hasTable = true;
            RefreshTree();
        }
    }
    switch (column) {
        case kColType: {
            const int32_t type = m_list.GetCellChoice(kColType, row) + 1;
            if (type == item->GetType()) break;
            // An identity may be in use as a source, which an item of another type cannot be.
            // Answering no puts the old choice back; answering yes removes those uses before the
            // type changes.
            if (item->GetType() == BoundData::kIdentity &&
                m_process->IsDataItemUsedAsSource(item, NodeWorkflow(node)) != 0) {
                if (Ask(7212, 7214) != pf::IDYES) {
                    m_list.SetCellChoice(kColType, row, BoundData::kIdentity - 1);
                    break;
                }
                m_process->RemoveSourcesOfDataItem(item, NodeWorkflow(node));
            }
            if (!CheckIndexedType(row, 1)) {
                // The item still has its former type here, because SetTypeDefaults has not run
                // yet, so the cell can be restored from it.
                m_list.SetCellChoice(kColType, row, std::clamp(item->GetType(), 1, 4) - 1);
                break;
            }
            SetTypeDefaults(row, type);
            break;
        }
        case kColIndexed:
            if (m_list.IsCellChecked(kColIndexed, row) && !CheckIndexedType(row, 2))
                m_list.SetCellCheck(kColIndexed, row, false);
            item->SetIndexed(m_list.IsCellChecked(kColIndexed, row) ? 1 : 0);
            break;
        case kColValue:
            if (m_list.GetCellChoice(kColType, row) == 3) {
                // The typed text replaces the role set. Emptying it lets ApplyRowToItem parse the
                // text, which it skips for a set that has roles.
                item->GetRoles().RemoveAll();
                item->SetInitRole(nullptr);
            }
            break;
        default:
            break;
    }
    m_inCellChange = false;
    RefreshControls();
}

void DataView::OnCellMoved() {
    if (m_inCellChange) return;
    int column = 0, row = 0;
    m_list.GetCurrentCell(column, row);
    const int prevRow = m_curRow;
    const int prevColumn = m_curColumn;
    const bool processTable = m_currentNode == nullptr || m_currentNode->workflow == nullptr;
    // The row just left is checked when the cursor goes to another row or leaves the name cell.
    // With three items the blank row is 3, and leaving it checks nothing, as it has no real item
    // yet.
    if (prevRow >= 0 && prevRow < RowCount() - 1 && (row != prevRow || prevColumn == kColName)) {
        pf::WaitCursor wait;
        // Putting the cursor back below can raise a new move notice. While the flag is set, both
        // cell handlers return at once.
        m_inCellChange = true;
        bool duplicate = false;
        int duplicateRow = 0;
        BoundData* item = RowItem(prevRow);
        if (!CheckItemName(prevRow, processTable, duplicate, duplicateRow, nullptr)) {
            m_list.SetCurrentCell(kColName, duplicate ? duplicateRow : prevRow);
        } else if (!CheckIndexedType(prevRow, 0)) {
            m_list.SetCurrentCell(kColName, prevRow);
        } else if (row != prevRow && item != nullptr) {
            const int32_t type = m_list.GetCellChoice(kColType, prevRow) + 1;
            item->SetType(type);
            item->SetIndexed(m_list.IsCellChecked(kColIndexed, prevRow) ? 1 : 0);
            if (type == BoundData::kIdentity)
                item->SetMultiple(m_list.IsCellChecked(kColMultiple, prevRow) ? 1 : 0);
            bool ok = true;
            if (type == BoundData::kCharacter) {
                item->SetLength(BoundData::kCharacterLength);
                item->SetInitialValue(m_list.GetCellText(kColValue, prevRow).c_str());
            } else if (type == BoundData::kNumeric) {
                ok = CheckNumericValue(prevRow);
            } else if (type == BoundData::kDate) {
                ok = CheckDateValue(prevRow);
            } else {
                ok = CheckIdentityRoles(prevRow);
            }
            if (!ok) m_list.SetCurrentCell(kColValue, prevRow);
        }
        m_inCellChange = false;
    }
    // Read again because a failed check may have moved the cursor back. The next move has to start
    // from where it really stands.
    m_list.GetCurrentCell(m_curColumn, m_curRow);
    if (m_curRow >= 0 && m_curRow < RowCount())
        m_list.SetCellState(kColMultiple, m_curRow,
                            m_list.GetCellChoice(kColType, m_curRow) == 3 ? rdx::kStateEditable
                                                                          : rdx::kStateGreyed);
    RefreshControls();
}

// ---------------------------------------------------------------- hints and activation

void DataView::OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) {
    (void)sender;
    (void)hintObject;
    // The low four bits are dropped, so that hints 0x20 to 0x2F, for example, count as one code.
    const int code = static_cast<int>(hint) & ~0xF;
    if (code == kHintCommit || code == kHintPageHidden) {
        m_keepBlankRow = true;
        DiscardPendingUndo();
        if (DataTreeNode* node = GetSelectedNode()) {
            if (!LeaveTable(node, true)) {
                // The same hints serve leaving the page and saving, so on a failed check the host
                // is told to refuse both.
                if (m_host != nullptr) {
                    m_host->RefuseTabSwitch();
                    m_host->RefuseSave();
                }
                m_keepBlankRow = false;
                return;
            }
            m_currentNode = node;
        }
        m_keepBlankRow = false;
        UpdateWindow();
        return;
    }
    Invalidate(true);
}

void DataView::OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) {
    if (activate) {
        if (m_findDialog && m_findDialog->GetOwnerKind() != findreplace::kDataView) {
            m_findDialog->DestroyWindow();
            m_findDialog.reset();
        }
        // Coming from another view, the process may have gained or lost workflows. The controls
        // must exist before the tree is touched, and the nodes must be right before RefreshTree
        // draws from them.
        if (deactivated != this) {
            pf::WaitCursor wait;
            InitControls();
            SyncTreeNodes();
            RefreshTree();
            if (m_root != 0) m_tree.Expand(m_root, pf::tve::kExpand);
        }
    }
    pf::View::OnActivateView(activate, activated, deactivated);
}

// ---------------------------------------------------------------- messages and helpers

int DataView::Ask(int textId, int secondId) {
    std::string text = Text(textId);
    // The second text is joined on without a separator, so any blank between them has to be in the
    // strings.
    if (secondId != 0) text += Text(secondId);
    return pf::MessageBox(this, text, Text(7008), pf::kMbYesNo | pf::kMbIconQuestion);
}

void DataView::Error(int textId) {
    Error(Text(textId));
}

void DataView::Error(const std::string& text) {
    pf::MessageBox(this, text, Text(7002), pf::kMbOk | pf::kMbIconExclamation);
}

void DataView::SetModified() {
    if (m_process != nullptr) m_process->SetModified(1, 0);
}

bool DataView::IsInUse(BoundData* item) {
    if (item == nullptr || m_process == nullptr) return false;
    // The workflow is that of the selected node, so the item should come from the table selected
    // in the tree.
    return m_process->IsDataItemUsedAsSource(item, NodeWorkflow(GetSelectedNode())) != 0 ||
           m_process->IsDataItemUsedInFieldSpecs(item) != 0;
}

bool DataView::AnyRowInUse() {
    for (int row = 0; row < RowCount() - 1; ++row)
        if (IsInUse(RowItem(row))) return true;
    return false;
}

// Ends the pending undo entry and lets go of the items kept for it. The operation and its undone
// state are read before Reset, since they describe the entry that Reset ends.
void DataView::DiscardPendingUndo() {
    if (!m_undoPending) return;
    pf::WaitCursor wait;
    const int32_t operation = m_undo != nullptr ? m_undo->GetOperation() : 0;
    const bool undone = m_undo != nullptr && m_undo->IsUndone() != 0;
    if (m_undo != nullptr) m_undo->Reset();
    // The manager tells the view through the document's views interface;
    // without one (or for another page's entry) the view drops its data here.
    if (m_undoPending) {
        // The operation is passed on when its items are out of the table: a delete, cut or remove
        // that stands, or a paste that was undone. A cut that was undone passes 0, because its
        // items are back in the table.
        const bool stands =
            (operation == kOpDelete || operation == kOpCut || operation == kOpRemove) && !undone;
        DiscardUndoData(stands || (operation == kOpPaste && undone) ? operation : 0);
    }
    m_undoPending = false;
}

void DataView::BeginUndo(int32_t operation) {
    if (m_undo != nullptr) {
        m_undo->Begin(operation);
        m_undo->RecordDataEdit(operation);
    }
    // Set even without an undo manager, so that DiscardPendingUndo still drops the data kept for
    // this operation.
    m_undoPending = true;
}
