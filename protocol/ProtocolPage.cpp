/*
 * Edits a template's protocol through a tree and a grid: the node selected decides which states or
 * act groups the grid lists. m_current ties the grid's rows to their node, and WriteBack stores
 * those rows in the template under that node's scope. So the rows are written before the node or
 * the protocol changes, and FillList then reloads them from the template. BuildTree brings the
 * exception nodes in line with the template's entries and leaves the other items alone. The
 * machine used throughout belongs to the template, and m_protocol keeps the variant chosen.
 */
#include "protocol/ProtocolPage.h"

#include <algorithm>
#include <cstring>

#include "MODEL/TemplateObject.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "app/common/CTreeView.h"
#include "app/common/DialogHelpers.h"
#include "extlib/rdx/RdxGrid.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"
#include "platform/ComboBox.h"
#include "platform/Font.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "protocol/ExceptionPages.h"
#include "protocol/ProtocolWizard.h"

namespace {

constexpr int32_t kDisplayForm = 3;
// These three select which value of an entry GetEntryValue and SetEntryValue work on. kInherit
// goes into another parameter, so its equal number 2 is no clash with kExceptionValue.
constexpr int32_t kAutomatic = 1;
constexpr int32_t kExceptionValue = 2;
constexpr int32_t kDisabled = 3;
constexpr int32_t kInherit = 2;
constexpr int32_t kState = TemplateObject::kStateEntry;
constexpr int32_t kActGroup = TemplateObject::kActGroupEntry;
// Limits typing in the substitute column and sizes the buffer in WriteBack; the two must stay
// equal or long names would be cut when written.
constexpr int kNameLimit = 128;

constexpr int kTreeFrame = 1138;
constexpr int kListFrame = 1139;
// The image numbers below are positions in this array: 3 picks 171. Reordering it changes the
// pictures in the tree.
constexpr int kTreeBitmaps[] = {169, 170, 313, 171};
constexpr int kPlainImage = 0;
constexpr int kExceptionImage = 3;

constexpr int kStrEnabled = 198;
constexpr int kStrActName = 199;
constexpr int kStrStateName = 196;
constexpr int kStrSubstitute = 197;
constexpr int kStrAutomatic = 268;
constexpr int kStrActStateName = 273;
constexpr int kStrStates = 271;
constexpr int kStrActs = 272;
constexpr int kStrExceptionCaption = 289;

const char* TextOf(const VString* text) {
    return text != nullptr ? text->GetText() : "";
}

// Row data packs a state code into bits 0 to 7 and an act group into bits 16 to 23. Group 5 is
// stored as 0x50000; a state row yields 0 here and so never matches a real group.
bool HasGroupRow(CRListBox& list, uint8_t group) {
    const int rows = static_cast<int>(list.GetRowCount() & 0xFFFF);
    for (int row = 0; row < rows; ++row)
        if (((list.GetRowData(row) >> 16) & 0xFF) == group) return true;
    return false;
}

// The dialog template holds placeholder frames where the tree and the grid go. Their screen
// rectangle is converted to the page's client coordinates, as child windows need; without a frame
// a 100 by 100 corner is used.
pf::Rect PlaceOf(pf::Window& page, int id) {
    pf::Window* frame = page.GetDlgItem(id);
    if (frame == nullptr) return pf::Rect{0, 0, 100, 100};
    pf::Rect rect = frame->GetWindowRect();
    page.ScreenToClient(rect);
    return rect;
}

}  // namespace

// m_protocol is initialized from m_machine, which works because m_machine is declared earlier in
// the class. Keep that order when moving members.
ProtocolPage::ProtocolPage(pf::Window* parent, WfBusProcess* process, WfTemplate* pattern,
                           WalkerDll* walker)
    : pf::PropertyPage(kTemplateId),
      m_parent(parent),
      m_process(process),
      m_template(pattern),
      m_machine(pattern != nullptr ? &pattern->GetStateMachine() : nullptr),
      m_walker(walker),
      m_protocol(m_machine != nullptr ? m_machine->GetProtocol() : 0),
      m_font(CreateDialogFont()) {}

ProtocolPage::~ProtocolPage() {
    // The tree goes with the page's window; its nodes with the page.
    m_current = nullptr;
}

bool ProtocolPage::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    // Without a template no tree or grid is created; the methods that use them test for the
    // missing tree, node or template.
    if (m_template == nullptr) return true;
    SetDlgItemText(kTemplateName, m_template->GetName().Str());
    WfTemplate* base = m_template->GetBaseTemplate();
    SetDlgItemText(kBaseName, base != nullptr ? base->GetName().Str() : std::string());

    const pf::Rect treePlace = PlaceOf(*this, kTreeFrame);
    m_tree = std::make_unique<CTreeView>();
    if (!m_tree->Create(pf::ws::kBorder | pf::ws::kTabStop | pf::tvs::kHasButtons |
                            pf::tvs::kHasLines | pf::tvs::kLinesAtRoot | pf::tvs::kShowSelAlways,
                        treePlace.left, treePlace.top, treePlace.Width(), treePlace.Height(), this,
                        kTree, false)) {
        // Dropping the object matters: the other methods take a non-null m_tree to mean a working
        // window.
        m_tree.reset();
        return true;
    }
    m_tree->InitImageList();
    for (int bitmap : kTreeBitmaps) m_tree->AddImage(bitmap);

    m_list.Create(pf::ws::kChild | pf::ws::kVisible | pf::ws::kBorder | pf::ws::kTabStop,
                  PlaceOf(*this, kListFrame), this, kList);
    if (m_list.GetWindow() != nullptr) m_list.GetWindow()->SetFont(m_font.get());
    m_list.SetListMode(0);
    m_list.SetColumnCount(3);
    m_list.SetColumn(kNameColumn, pf::LoadString(kStrActName).c_str(), 64, 1, 4, 90, 1);
    m_list.SetColumn(kCheckColumn, pf::LoadString(kStrEnabled).c_str(), 16, 2, 1, 30, 1);
    // The first two captions change with the node shown: each column is
    // widened once to the widest of them, so that none is cut and the columns
    // stay put.
    for (int id : {kStrActStateName, kStrStateName, kStrActName})
        m_list.SetColumnCaption(kNameColumn, pf::LoadString(id).c_str());
    for (int id : {kStrAutomatic, kStrEnabled})
        m_list.SetColumnCaption(kCheckColumn, pf::LoadString(id).c_str());
    FitListColumns();
    m_list.SetColumnTextLimit(kSubstituteColumn, kNameLimit);
    FillProtocolCombo();
    UpdateExceptionButton();
    // No node is selected yet. FillList enables the button once an exception state is.
    if (pf::Window* del = GetDlgItem(kDelete)) del->EnableWindow(false);
    BuildTree();
    return true;
}

void ProtocolPage::FillProtocolCombo() {
    auto* combo = GetDlgItemAs<pf::ComboBox>(kProtocol);
    if (combo == nullptr || m_machine == nullptr) return;
    while (combo->GetCount() > 0) combo->DeleteString(0);
    // Stays -1, which leaves the combo without a selection, when the machine does not list
    // m_protocol.
    int selection = -1;
    uint16_t count = 0;
    CodeList protocols = m_machine->GetProtocols(count);
    for (uint16_t i = 0; i < count; ++i) {
        const char* name = m_machine->GetProtocolText(protocols[i], kDisplayForm);
        const int index = combo->AddString(name != nullptr ? name : "");
        // The code travels with the item, since the index AddString returns need not equal i.
        // OnProtocolChanged reads it back from there.
        combo->SetItemData(index, protocols[i]);
        if (protocols[i] == m_protocol) selection = index;
    }
    combo->SetCurSel(selection);
}

// After OnKillActive the tree is empty and is built anew. When it is still filled, BuildTree finds
// the existing items and adds no second set.
bool ProtocolPage::OnSetActive() {
    pf::PropertyPage::OnSetActive();
    BuildTree();
    return true;
}

bool ProtocolPage::OnKillActive() {
    WriteBack();
    // Nothing is written through a node after this: the current one goes
    // first, then the items, then their nodes.
    m_current = nullptr;
    m_list.DeleteAllRows();
    if (m_machine != nullptr) m_machine->SetProtocol(m_protocol);
    // Deleting items can raise a selection change, which lands in OnNotify. With m_current null,
    // WriteBack returns at once there.
    if (m_tree) m_tree->DeleteAllItems();
    // Also clears m_current again, in case a selection change during the deletion has set it to a
    // node about to be freed.
    FreeNodes();
    return true;
}

// ------------------------------------------------------------ tree

const ProtocolTreeNode* ProtocolPage::NodeOf(pf::TreeItem item) const {
    // The item data is only compared with the nodes the page owns and is never dereferenced before
    // a match. An item with no data or with a pointer to a freed node therefore gives null.
    if (!m_tree || item == 0) return nullptr;
    const auto* node = reinterpret_cast<const ProtocolTreeNode*>(m_tree->GetItemData(item));
    for (const auto& owned : m_nodes)
        if (owned.get() == node) return node;
    return nullptr;
}

// The state code counts only for exception states, since they alone can occur several times; for
// the other kinds it is ignored.
pf::TreeItem ProtocolPage::FindNode(int kind, uint8_t stateCode) const {
    if (!m_tree) return 0;
    for (pf::TreeItem item = GetTreeRoot(*m_tree); item != 0;
         item = GetTreeNextPreorder(*m_tree, item)) {
        const ProtocolTreeNode* node = NodeOf(item);
        if (node != nullptr && node->kind == kind &&
            (kind != ProtocolTreeNode::kExceptionState || node->stateCode == stateCode))
            return item;
    }
    return 0;
}

pf::TreeItem ProtocolPage::AddNode(pf::TreeItem parent, const char* text, int image, int kind,
                                   uint8_t state) {
    auto node = std::make_unique<ProtocolTreeNode>();
    node->kind = kind;
    node->stateCode = state;
    const pf::TreeItem item = m_tree->InsertItem(parent, pf::kTviLast, text, image, false);
    // The node is still owned by the local pointer here, so a failed insert frees it and m_nodes
    // never holds a node without an item.
    if (item == 0) return 0;
    node->item = item;
    // The raw pointer stays valid when m_nodes grows: the vector moves its unique_ptrs, not the
    // nodes they own.
    m_tree->SetItemData(item, reinterpret_cast<std::intptr_t>(node.get()));
    m_nodes.push_back(std::move(node));
    return item;
}

void ProtocolPage::RemoveNode(pf::TreeItem item) {
    const ProtocolTreeNode* node = NodeOf(item);
    if (node == nullptr) return;
    if (node == m_current) {
        // The rows shown were that state's: they are dropped, not written.
        m_current = nullptr;
        m_list.DeleteAllRows();
    }
    // The item goes before its node. If the deletion moves the selection, OnNotify runs inside
    // this call and may already fill the grid for the newly selected node.
    m_tree->DeleteItem(item);
    m_nodes.erase(std::remove_if(m_nodes.begin(), m_nodes.end(),
                                 [node](const auto& owned) { return owned.get() == node; }),
                  m_nodes.end());
}

// Call it only once the tree items are gone, because their item data points at these nodes.
void ProtocolPage::FreeNodes() {
    m_current = nullptr;
    m_nodes.clear();
}

// Adds what is missing and removes exception states that no longer apply, instead of starting
// over. The user's selection and m_current survive unless their own node is removed, so it can be
// called after every change.
void ProtocolPage::BuildTree() {
    if (!m_tree || m_template == nullptr || m_machine == nullptr) return;
    pf::TreeItem root = FindNode(ProtocolTreeNode::kWorkflow);
    if (root == 0)
        root = AddNode(pf::kTviRoot, m_template->GetName().GetText(), kPlainImage,
                       ProtocolTreeNode::kWorkflow, 0);
    pf::TreeItem acts = FindNode(ProtocolTreeNode::kActs);
    if (acts == 0) {
        acts = AddNode(root, pf::LoadString(kStrActs).c_str(), kPlainImage, ProtocolTreeNode::kActs,
                       0);
        m_tree->EnsureVisible(acts);
    }
    if (FindNode(ProtocolTreeNode::kStates) == 0) {
        const pf::TreeItem states = AddNode(root, pf::LoadString(kStrStates).c_str(), kPlainImage,
                                            ProtocolTreeNode::kStates, 0);
        m_tree->EnsureVisible(states);
    }
    uint16_t count = 0;
    CodeList states = m_machine->GetStates(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t code = states[i];
        int32_t where = 0;
        // A state gets a node under the acts while its exception value is 1, whether set in this
        // template or inherited.
        const bool set =
            m_template->GetEntryValue(kExceptionValue, code, kState, 0, kInherit, where) == 1;
        // Comparing the wanted state with the existing item leaves two cases to act on: set
        // without an item adds one, an item no longer set is removed.
        const pf::TreeItem item = FindNode(ProtocolTreeNode::kExceptionState, code);
        if (set && item == 0) {
            const pf::TreeItem added =
                AddNode(acts, m_machine->GetStateText(code, kDisplayForm), kExceptionImage,
                        ProtocolTreeNode::kExceptionState, code);
            if (added != 0) m_tree->EnsureVisible(added);
        } else if (!set && item != 0) {
            RemoveNode(item);
        }
    }
}

// ------------------------------------------------------------ list

void ProtocolPage::FitListColumns() {
    pf::Window* list = m_list.GetWindow();
    if (list == nullptr) return;
    // Names of acts and states longer than the column in this font widen it
    // (never back): none is cut, and the columns keep their places.
    m_list.FitColumnToCells(kNameColumn);
    // Takes what the first two columns leave: 400 wide with columns of 150 and 60 gives 190. The
    // floor of 10 also keeps a negative rest from wrapping into a huge width in the uint16_t cast.
    const int rest = list->GetClientRect().Width() - m_list.GetColumnWidth(kNameColumn) -
                     m_list.GetColumnWidth(kCheckColumn);
    m_list.SetColumn(kSubstituteColumn, pf::LoadString(kStrSubstitute).c_str(), 64, 1, 1,
                     static_cast<uint16_t>(std::max(10, rest)), 1);
}

// Rebuilds the grid from the template, so edits not yet written are lost. Callers run WriteBack
// first, except where the rows shown are meant to be dropped. Without a current node the grid is
// left empty.
void ProtocolPage::FillList() {
    m_list.DeleteAllRows();
    if (m_current == nullptr || m_template == nullptr || m_machine == nullptr) return;
    const auto captions = [this](int first, int second) {
        m_list.SetColumnCaption(kNameColumn, pf::LoadString(first).c_str());
        m_list.SetColumnCaption(kCheckColumn, pf::LoadString(second).c_str());
    };
    bool deletable = false;
    switch (m_current->kind) {
        case ProtocolTreeNode::kWorkflow:
            captions(kStrActStateName, kStrEnabled);
            // The states come first, and their number is the first free row for the act groups: 6
            // states fill rows 0 to 5 and the groups start at 6.
            FillActGroupRows(FillStateRows(false), 0, false);
            break;
        case ProtocolTreeNode::kStates:
            captions(kStrStateName, kStrAutomatic);
            FillStateRows(true);
            break;
        case ProtocolTreeNode::kActs:
            captions(kStrActName, kStrEnabled);
            FillActGroupRows(0, 0, false);
            break;
        case ProtocolTreeNode::kExceptionState:
            captions(kStrActName, kStrEnabled);
            // The state code serves as scope, so the values read here are those that hold for the
            // act groups in this state.
            FillActGroupRows(0, m_current->stateCode, true);
            deletable = true;
            break;
        default:
            return;
    }
    // Must follow the filling, because the name column is measured from its cells.
    FitListColumns();
    if (pf::Window* list = m_list.GetWindow()) list->EnableWindow(true);
    if (pf::Window* del = GetDlgItem(kDelete)) del->EnableWindow(deletable);
    UpdateExceptionButton();
}

// Lists every state of the machine from row 0 and returns their number. With automatic false, or
// for a final state, the box is cleared and greyed while the substitute name stays editable.
int ProtocolPage::FillStateRows(bool automatic) {
    uint16_t count = 0;
    CodeList states = m_machine->GetStates(count);
    for (int row = 0; row < count; ++row) {
        const uint8_t code = states[row];
        m_list.SetCellText(kNameColumn, row, m_machine->GetStateText(code, kDisplayForm));
        int32_t where = 0;
        if (automatic && !m_machine->IsFinalState(code)) {
            const bool set =
                m_template->GetEntryValue(kAutomatic, code, kState, 0, kInherit, where) == 1;
            m_list.SetCellState(kCheckColumn, row, rdx::kStateEditable);
            m_list.SetCellCheck(kCheckColumn, row, set);
            // An automatic state takes no substitute name, so its cell is greyed. OnListNotify
            // repeats this rule when the box is clicked.
            m_list.SetCellState(kSubstituteColumn, row,
                                set ? rdx::kStateGreyed : rdx::kStateEditable);
            // The flag is 1 for a value found in the exact entry asked for and 0 for one found
            // elsewhere. It must be taken now, since the text lookup below overwrites where.
            m_list.SetCellFlag(kCheckColumn, row, where == WfTemplate::kFoundExact ? 1 : 0);
        } else {
            m_list.SetCellCheck(kCheckColumn, row, false);
            m_list.SetCellState(kCheckColumn, row, rdx::kStateGreyed);
            m_list.SetCellState(kSubstituteColumn, row, rdx::kStateEditable);
        }
        const VString* name = m_template->GetEntryText(code, kState, 0, kInherit, where);
        m_list.SetCellText(kSubstituteColumn, row, TextOf(name));
        m_list.SetCellFlag(kSubstituteColumn, row, where == WfTemplate::kFoundExact ? 1 : 0);
        // Only the low byte is used, which is how WriteBack and OnListNotify tell state rows from
        // group rows.
        m_list.SetRowData(row, code);
    }
    return count;
}

void ProtocolPage::FillActGroupRows(int firstRow, uint8_t scope, bool exceptionOnly) {
    int row = firstRow;
    // NextActGroup takes no argument, so the machine itself remembers the position. Do not start
    // another walk over the act groups inside this loop.
    for (uint8_t group = m_machine->FirstActGroup(); group != 0;
         group = m_machine->NextActGroup()) {
        // A group the walk yields again is not listed twice, and a group without a selectable act
        // is left out.
        if (HasGroupRow(m_list, group) || !m_machine->HasSelectableAct(group)) continue;
        int32_t where = 0;
        if (exceptionOnly && m_template->GetEntryValue(kExceptionValue, group, kActGroup, scope,
                                                       kInherit, where) != 1)
            continue;
        m_list.SetCellText(kNameColumn, row, m_machine->GetActGroupText(group, kDisplayForm));
        // The template stores "disabled" while the box shows "enabled", so the value is inverted
        // for the check mark. This lookup also replaces the where left by the exception test
        // above.
        const bool disabled =
            m_template->GetEntryValue(kDisabled, group, kActGroup, scope, kInherit, where) == 1;
        m_list.SetCellState(kCheckColumn, row, rdx::kStateEditable);
        m_list.SetCellCheck(kCheckColumn, row, !disabled);
        m_list.SetCellState(kSubstituteColumn, row,
                            disabled ? rdx::kStateGreyed : rdx::kStateEditable);
        m_list.SetCellFlag(kCheckColumn, row, where == WfTemplate::kFoundExact ? 1 : 0);
        const VString* name = m_template->GetEntryText(group, kActGroup, scope, kInherit, where);
        m_list.SetCellText(kSubstituteColumn, row, TextOf(name));
        m_list.SetCellFlag(kSubstituteColumn, row, where == WfTemplate::kFoundExact ? 1 : 0);
        m_list.SetRowData(row, static_cast<uint32_t>(group) << 16);
        // Advances only for groups listed, so skipped ones leave no gap.
        ++row;
    }
}

// Stores only what differs from the value currently in effect. A row the user left alone thus
// keeps inheriting instead of becoming an entry of its own. The cell flags play no part in this.
void ProtocolPage::WriteBack() {
    if (m_current == nullptr || m_template == nullptr) return;
    WfTemplate& pattern = *m_template;
    const bool templateNode = m_current->kind == ProtocolTreeNode::kWorkflow;
    // Rows of an exception state are written under its code; those of the other nodes under scope
    // 0, the general entries.
    const uint8_t scope =
        m_current->kind == ProtocolTreeNode::kExceptionState ? m_current->stateCode : 0;
    const int rows = static_cast<int>(m_list.GetRowCount() & 0xFFFF);
    for (int row = 0; row < rows; ++row) {
        const uint32_t value = m_list.GetRowData(row);
        // One byte more than the limit for the terminator, and cleared for each row so that no
        // text carries over from the row before.
        char buffer[kNameLimit + 1] = {};
        m_list.GetCellText(kSubstituteColumn, row, buffer, sizeof buffer);
        const bool checked = m_list.IsCellChecked(kCheckColumn, row);
        int32_t where = 0;
        // A nonzero low byte marks a state row. On the workflow node the name is written but the
        // box is not: it is shown cleared there, and storing it would switch Automatic off.
        if (const uint8_t state = value & 0xFF; state != 0) {
            if (std::strcmp(buffer,
                            TextOf(pattern.GetEntryText(state, kState, 0, kInherit, where))) != 0)
                pattern.SetEntryText(VString(buffer), state, kState, 0);
            // Final states take no Automatic; their box is greyed.
            if (!templateNode && m_machine != nullptr && !m_machine->IsFinalState(state) &&
                (checked ? 1 : 0) !=
                    pattern.GetEntryValue(kAutomatic, state, kState, 0, kInherit, where))
                pattern.SetEntryValue(kAutomatic, checked ? 1 : 0, state, kState, 0);
        } else if (const uint8_t group = (value >> 16) & 0xFF; group != 0) {
            if (std::strcmp(buffer, TextOf(pattern.GetEntryText(group, kActGroup, scope, kInherit,
                                                                where))) != 0)
                pattern.SetEntryText(VString(buffer), group, kActGroup, scope);
            const bool disabled =
                pattern.GetEntryValue(kDisabled, group, kActGroup, scope, kInherit, where) == 1;
            // Both sides mean "disabled". Stored 1 with the box now checked gives true != false,
            // so 0 is written; stored 0 with a checked box gives false != false and nothing is
            // written.
            if (disabled != !checked)
                pattern.SetEntryValue(kDisabled, checked ? 0 : 1, group, kActGroup, scope);
        }
    }
}

// Keeps the look of the current row in step while the user edits; the template itself is not
// touched before WriteBack.
void ProtocolPage::OnListNotify(unsigned code) {
    int column = -1;
    int row = -1;
    m_list.GetCurrentCell(column, row);
    if (row < 0) return;
    if (code == rdx::notify::kCellChanged) {
        if (m_list.GetCellFlag(column, row) == 0) m_list.SetCellFlag(column, row, 1);
        if (column == kCheckColumn) {
            const bool checked = m_list.IsCellChecked(kCheckColumn, row);
            const bool stateRow = (m_list.GetRowData(row) & 0xFF) != 0;
            // The box has opposite meanings: checked means automatic for a state, unchecked means
            // disabled for a group. Either one greys the substitute name, as the fill methods do.
            const bool greyed = stateRow ? checked : !checked;
            m_list.SetCellState(kSubstituteColumn, row,
                                greyed ? rdx::kStateGreyed : rdx::kStateEditable);
        }
    } else if (code == rdx::notify::kCellEntered || code == rdx::notify::kEditBegun) {
        // Entering the substitute cell is enough to mark it, even before its text changes.
        if (column == kSubstituteColumn && m_list.GetCellFlag(kSubstituteColumn, row) == 0)
            m_list.SetCellFlag(kSubstituteColumn, row, 1);
    }
}

// ------------------------------------------------------------ buttons

bool ProtocolPage::HasExceptionCandidates() const {
    if (m_machine == nullptr) return false;
    for (uint8_t group = m_machine->FirstActGroup(); group != 0;
         group = m_machine->NextActGroup()) {
        uint16_t count = 0;
        CodeList states = m_machine->GetStatesOfActGroup(group, count);
        // An exception sets an act group apart in one state from the others, so a group found in
        // fewer than two states is no candidate.
        if (count >= 2 && m_machine->HasSelectableAct(group)) return true;
    }
    return false;
}

void ProtocolPage::UpdateExceptionButton() {
    if (pf::Window* button = GetDlgItem(kException)) button->EnableWindow(HasExceptionCandidates());
}

void ProtocolPage::OnExceptionButton() {
    // The exception page works on the same template, and FillList below reloads the grid from it;
    // unwritten edits would be lost.
    WriteBack();
    pf::PropertySheet sheet(kStrExceptionCaption, this);
    AddStateByAct page(&sheet, nullptr, m_template, m_machine);
    sheet.AddPage(&page);
    // On any other result the tree and grid stay as they are, but the edits written above remain
    // in the template.
    if (sheet.DoModal() != pf::dlgid::kOk) return;
    BuildTree();
    FillList();
}

void ProtocolPage::OnDeleteButton() {
    if (m_current == nullptr || m_current->kind != ProtocolTreeNode::kExceptionState) return;
    // Copied first: BuildTree may free the current node. WriteBack is left out on purpose, since
    // writing the rows shown would put back entries of the scope being removed.
    const uint8_t state = m_current->stateCode;
    m_template->RemoveScopeEntries(state, 1);
    // Clearing the exception value is what makes BuildTree take the node out of the tree.
    m_template->SetEntryValue(kExceptionValue, 0, state, kState, 0);
    BuildTree();
    FillList();
}

void ProtocolPage::OnWizardButton() {
    WriteBack();
    // The wizard needs the derived machine; with another kind the button only writes the rows
    // back.
    auto* machine = dynamic_cast<WfFSM*>(m_machine);
    if (machine == nullptr) return;
    ProtocolWizardDlg wizard(this, nullptr, machine, m_template,
                             m_template->GetType() == WfTemplate::kOffer, m_walker);
    if (wizard.DoModal() != pf::IDOK) return;
    // The wizard may have switched the machine to another protocol, so the page's copy and the
    // template follow it before anything is redrawn.
    m_protocol = m_machine->GetProtocol();
    m_template->SetProtocol(m_protocol);
    // A state left without an exception act group is no exception state.
    uint16_t count = 0;
    CodeList states = m_machine->GetStates(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t state = states[i];
        int32_t where = 0;
        if (m_template->GetEntryValue(kExceptionValue, state, kState, 0, kInherit, where) != 1)
            continue;
        // One selectable group with exception value 1 in this state's scope is enough to keep it.
        // With none the state's own value is cleared, and BuildTree below drops its node.
        bool kept = false;
        for (uint8_t group = m_machine->FirstActGroup(); group != 0 && !kept;
             group = m_machine->NextActGroup())
            kept = m_machine->HasSelectableAct(group) &&
                   m_template->GetEntryValue(kExceptionValue, group, kActGroup, state, kInherit,
                                             where) == 1;
        if (!kept) m_template->SetEntryValue(kExceptionValue, 0, state, kState, 0);
    }
    // Refilled before the tree and grid, so that the combo selects the protocol just taken over.
    FillProtocolCombo();
    BuildTree();
    FillList();
    UpdateExceptionButton();
}

void ProtocolPage::OnProtocolChanged() {
    auto* combo = GetDlgItemAs<pf::ComboBox>(kProtocol);
    if (combo == nullptr || combo->GetCurSel() < 0 || m_template == nullptr) return;
    // What the user typed belongs to the old protocol's rows: written first.
    WriteBack();
    // From here on the rows on screen are out of date: tree, grid and button are refreshed below
    // from the new protocol.
    m_protocol = static_cast<uint8_t>(combo->GetItemData(combo->GetCurSel()));
    m_template->SetProtocol(m_protocol);
    BuildTree();
    FillList();
    UpdateExceptionButton();
}

// The low word of wParam names the control and the high word the notification. Commands of the
// page's own controls count as handled even when their code is ignored; other ids go to the base
// class.
bool ProtocolPage::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kList:
            OnListNotify(code);
            return true;
        case kException:
            if (code == pf::bn::kClicked) OnExceptionButton();
            return true;
        case kDelete:
            if (code == pf::bn::kClicked) OnDeleteButton();
            return true;
        case kWizard:
            if (code == pf::bn::kClicked) OnWizardButton();
            return true;
        case kProtocol:
            if (code == pf::cbn::kSelChange) OnProtocolChanged();
            return true;
        default:
            return pf::PropertyPage::OnCommand(wParam, lParam);
    }
}

bool ProtocolPage::OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    const auto* header = reinterpret_cast<const pf::NotifyHeader*>(lParam);
    // Only after both the sender and the code match may lParam be read as a tree view structure.
    if (header != nullptr && header->idFrom == static_cast<std::uintptr_t>(kTree) &&
        header->code == pf::tvn::kSelChanged) {
        const auto* info = reinterpret_cast<const pf::NotifyTreeView*>(lParam);
        // Runs while m_current still names the old node; after the assignment below the old rows
        // would be stored under the new node's scope.
        WriteBack();
        // Puts the machine back on the page's protocol before its states and act groups are read
        // for the new rows.
        if (m_machine != nullptr) m_machine->SetProtocol(m_protocol);
        const ProtocolTreeNode* node = NodeOf(info->itemNew.hItem);
        // NodeOf returns a const pointer, but the node is the page's own and not const, so the
        // cast is valid. An unknown item gives null, and FillList then empties the grid.
        m_current = const_cast<ProtocolTreeNode*>(node);
        FillList();
        if (result != nullptr) *result = 0;
        return true;
    }
    return pf::PropertyPage::OnNotify(wParam, lParam, result);
}
