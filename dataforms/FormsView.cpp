/*
 * Shows, as a tree, the places of a process where field attributes can be set, and for the
 * selected place its two names and the attribute of each field. RefreshTree compares the tables
 * with the existing nodes and adds, repaints or removes nodes. A change of selection first writes
 * pending name edits into the old table through SaveNodeNames, then ShowNode switches the current
 * node and table and refills the controls. That order matters, because both methods share
 * m_currentTable and the edited flags. Bold text marks a value defined at the shown place itself,
 * normal text an inherited one.
 */
#include "dataforms/FormsView.h"

#include <algorithm>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "dataforms/FormsClipboard.h"
#include "foundation/UndoMgr.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"
#include "platform/Brush.h"
#include "platform/Clipboard.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"

namespace {

constexpr int kButtonHeight = 22;
constexpr int kTitleHeight = 16;
constexpr int kNameLimit = 64;

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// Gives words for participants 1 to 3 only; another number, such as the 0 of a workflow node,
// gives an empty string.
std::string ParticipantWord(int32_t participant) {
    switch (participant) {
        case 1:
            return Text(205);
        case 2:
            return Text(206);
        case 3:
            return Text(217);
        default:
            return std::string();
    }
}

std::string DisplayName(WfWorkflow* workflow) {
    VString name;
    workflow->GetDisplayName(name, 1);
    return name.GetText();
}

// A copy of the table's specifications whose default cells are marked
// undefined (values kept): the Base fields as a place without a table of
// its own inherits them.
void FillInheritedCopy(FieldAttrTable& copy, const FieldAttrTable& base) {
    copy.RemoveAll();
    copy.AppendCopies(base);
    for (int32_t i = 0; i < copy.GetCount(); ++i) copy.GetSpec(i)->SetCellDefined(0, 0);
}

// Scope 0 is the default cell of a form or workflow, 1 to 3 are the participants. One field with a
// defined cell is enough, so a coloured picture in the tree says that something is set there, not
// that everything is.
bool DefinesCell(FieldAttrTable& table, int32_t scope) {
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (fieldcell::Defined(table.GetSpec(i)->GetCell(scope)) != 0) return true;
    return false;
}

// The same test for a moment. The code is read as an act group when actFlag is 1 and as a state
// when it is 0, so the flag has to travel with the code wherever a moment is named.
bool DefinesEntry(FieldAttrTable& table, int32_t code, int32_t actFlag, int32_t scope) {
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table.GetSpec(i)->GetCodeDefined(static_cast<uint8_t>(code), actFlag, scope) != 0)
            return true;
    return false;
}

}  // namespace

void FormsFieldList::DrawItem(pf::DrawItemInfo* info) {
    m_view.DrawFieldRow(info);
}

// The font height comes to 8 * 96 / 72 = 10.67, rounded to 11, and its negative sign asks for
// character height rather than cell height. The second font differs only in weight, since bold is
// how the view marks values defined at the shown place.
FormsView::FormsView() : m_scratch(std::make_unique<FieldAttrTable>()) {
    pf::LogFont lf;
    lf.height = -pf::MulDiv(8, 96, 72);
    lf.weight = 400;
    lf.SetFace("Helv");
    m_font = std::make_unique<pf::Font>(lf);
    lf.weight = 700;
    m_boldFont = std::make_unique<pf::Font>(lf);
}

FormsView::~FormsView() {
    // The dialog's window is destroyed before its object is released, and before the node records
    // and copies below are freed.
    if (m_findDialog) {
        m_findDialog->DestroyWindow();
        m_findDialog.reset();
    }
    m_scratch->RemoveAll();
    m_undoCopies.DeleteAll();
    m_nodes.DeleteAll();
}

void FormsView::OnDraw(pf::DC& dc) {
    pf::Brush background(pf::GetSysColor(pf::sys::kBtnFace));
    dc.FillRect(GetClientRect(), &background);
}

// An id without a case of its own gives the New button, so a wrong id passes without a report.
pf::Button& FormsView::Button(int id) {
    switch (id) {
        case kTestButton:
            return m_testButton;
        case kHideButton:
            return m_hideButton;
        case kInheritedButton:
            return m_inheritedButton;
        case kModifyButton:
            return m_modifyButton;
        case kReadOnlyButton:
            return m_readOnlyButton;
        case kMustFillButton:
            return m_mustFillButton;
        case kEditableButton:
            return m_editableButton;
        case kDeleteButton:
            return m_deleteButton;
        case kWizardButton:
            return m_wizardButton;
        default:
            return m_newButton;
    }
}

// ---------------------------------------------------------------- set-up

void FormsView::OnInitialUpdate() {
    InitControls();
    FindWalker();
    RecalcLayout();
    BuildTree();
    pf::View::OnInitialUpdate();
}

// The initial update, each resize and the first activation all call this. The first call that
// finds a window does the work and later ones return at once. RecalcLayout and BuildTree do
// nothing until m_controlsReady is set at the end.
void FormsView::InitControls() {
    if (m_controlsReady || !IsWindow()) return;
    m_specsFormat = pf::clipboard::RegisterFormat(formsclip::kFormatName);
    const pf::Rect none{0, 0, 10, 10};
    m_tree.Create(pf::ws::kTabStop | pf::ws::kBorder, 0, 0, 200, 200, this, kTree, true);
    for (int bitmap : {169, 295, 171, 324, 325, 326, 327, 328, 329, 330}) m_tree.AddImage(bitmap);
    const uint32_t child = pf::ws::kChild | pf::ws::kVisible;
    m_title.Create(Text(1182).empty() ? "" : "", child, none, this, kTitle);
    m_resourceLabel.Create("&Resource:", child, pf::Rect{0, 0, 60, 16}, this, kResourceLabel);
    m_appClassLabel.Create("&Application Class:", child, pf::Rect{0, 0, 100, 16}, this,
                           kAppClassLabel);
    m_resourceEdit.Create(child | pf::ws::kTabStop | pf::ws::kBorder | pf::es::kAutoHScroll,
                          pf::Rect{0, 0, 220, 16}, this, kResourceEdit);
    m_appClassEdit.Create(child | pf::ws::kTabStop | pf::ws::kBorder | pf::es::kAutoHScroll,
                          pf::Rect{0, 0, 220, 16}, this, kAppClassEdit);
    m_list.Create(child | pf::ws::kTabStop | pf::ws::kBorder | pf::lvs::kReport |
                      pf::lvs::kOwnerDrawFixed | pf::lvs::kShowSelAlways,
                  none, this, kList);
    const uint32_t buttonStyle = child | pf::ws::kTabStop;
    m_testButton.Create("&Test...", buttonStyle, none, this, kTestButton);
    m_hideButton.Create("&Hide", buttonStyle, none, this, kHideButton);
    m_inheritedButton.Create("&Inherited", buttonStyle, none, this, kInheritedButton);
    m_modifyButton.Create("&Modify...", buttonStyle, none, this, kModifyButton);
    m_readOnlyButton.Create("Read &Only", buttonStyle, none, this, kReadOnlyButton);
    m_mustFillButton.Create("Must &Fill", buttonStyle, none, this, kMustFillButton);
    m_editableButton.Create("E&ditable", buttonStyle, none, this, kEditableButton);
    m_deleteButton.Create("Delete", buttonStyle, none, this, kDeleteButton);
    m_wizardButton.Create("Wi&zard...", buttonStyle, none, this, kWizardButton);
    m_newButton.Create("&New...", buttonStyle, none, this, kNewButton);
    SetDialogFont(*this, m_font.get());
    const pf::Rect client = GetClientRect();
    m_splitter.Create(child, pf::Rect{235, 0, 240, client.bottom}, this, kSplitter);
    m_splitter.SetLimits(150, 0, 350, client.bottom);
    m_list.InsertColumn(0, Text(246), pf::lvcfmt::kLeft, 300);
    m_list.InsertColumn(1, Text(247), pf::lvcfmt::kLeft, 400);
    // These five act on selected rows, and the list has none yet; UpdateAttributeButtons turns
    // them on when a selection appears.
    for (pf::Button* b : {&m_editableButton, &m_mustFillButton, &m_readOnlyButton,
                          &m_inheritedButton, &m_hideButton})
        b->EnableWindow(false);
    m_resourceEdit.SetLimitText(kNameLimit);
    m_appClassEdit.SetLimitText(kNameLimit);
    // The protocol walker is an outside library; without it there is no
    // Test button.
    if (!m_walkerLoaded) {
        m_testButton.EnableWindow(false);
        m_testButton.ShowWindow(pf::sw::kHide);
    }
    m_controlsReady = true;
}

void FormsView::OnSize(unsigned type, int cx, int cy) {
    // A size message can arrive before the initial update, so the controls are made here if they
    // do not exist yet, and only then placed.
    pf::View::OnSize(type, cx, cy);
    InitControls();
    RecalcLayout();
}

// Every position follows from the splitter bar: the tree and its buttons lie to the left of it,
// the names, the list and the attribute buttons to the right. It has to run after each resize and
// each move of the bar, otherwise the panes no longer meet it.
void FormsView::RecalcLayout() {
    if (!m_controlsReady) return;
    const pf::Rect client = GetClientRect();
    const int height = client.bottom - client.top;
    const int h = kButtonHeight;
    const int t = kTitleHeight;
    m_splitter.SetLimits(150, 0, 350, height);
    pf::Rect bar = m_splitter.GetWindowRect();
    // The bar's rectangle comes in screen coordinates and MoveWindow takes client ones; without
    // the conversion the panes would shift by the window's place on the screen.
    ScreenToClient(bar);
    const int barLeft = bar.left;
    const int barWidth = std::max(bar.right - bar.left, 1);
    m_splitter.MoveWindow(pf::Rect{barLeft, 0, barLeft + barWidth, height});
    const int x = barLeft + barWidth;
    m_title.MoveWindow(pf::Rect{x + 1, 4, client.right, 4 + t});
    const int resourceWidth = 60;
    const int appClassWidth = 100;
    m_resourceLabel.MoveWindow(pf::Rect{x + 1, h + 4, x + 1 + resourceWidth, h + 4 + t});
    m_resourceEdit.MoveWindow(
        pf::Rect{x + resourceWidth + 12, h + 2, x + resourceWidth + 232, h + 2 + t});
    m_appClassLabel.MoveWindow(pf::Rect{x + 1, 2 * h + 4, x + 1 + appClassWidth, 2 * h + 4 + t});
    m_appClassEdit.MoveWindow(
        pf::Rect{x + appClassWidth + 12, 2 * h + 2, x + appClassWidth + 232, 2 * h + 2 + t});
    // The list starts below the title and the two name rows, at 2 * 22 + 16 + 6 = 66. With a
    // height of 400 it is 400 - 16 - 66 - 8 = 310 high and ends at 376, two pixels above the
    // button row that starts at 378. The minimum of 10 keeps a very low window from giving a
    // negative height.
    const int listTop = 2 * h + t + 6;
    const int listHeight = std::max(height - t - 3 * h - 8, 10);
    m_list.MoveWindow(pf::Rect{x, listTop, client.right, listTop + listHeight});
    const int r = std::min(client.right - x, 400);
    pf::Button* row[] = {&m_editableButton, &m_mustFillButton, &m_readOnlyButton,
                         &m_inheritedButton, &m_hideButton};
    // Multiplying before dividing spreads the rounding over the row: for r = 398 the left edges
    // are at 0, 79, 159, 238 and 318, each button 79 wide. Above 400 pixels the row stops growing.
    for (int k = 0; k < 5; ++k)
        row[k]->MoveWindow(pf::Rect{x + (k * r) / 5, height - h, x + (k * r) / 5 + r / 5, height});
    const int treeWidth = barLeft - 1;
    // Two button rows of 22 fit under the tree. With a height of 400 the tree takes 354, the first
    // row runs from 356 to 378 and the second from 378 to 400.
    const int treeHeight = std::max(height - 2 * h - 2, 10);
    m_tree.MoveWindow(pf::Rect{0, 0, treeWidth, treeHeight});
    const int y = treeHeight + 2;
    m_newButton.MoveWindow(pf::Rect{0, y, treeWidth / 3, y + h});
    m_modifyButton.MoveWindow(pf::Rect{treeWidth / 3, y, 2 * (treeWidth / 3), y + h});
    m_deleteButton.MoveWindow(pf::Rect{2 * treeWidth / 3, y, treeWidth, y + h});
    if (m_walkerLoaded) {
        m_wizardButton.MoveWindow(pf::Rect{0, y + h, treeWidth / 2, y + 2 * h});
        m_testButton.MoveWindow(pf::Rect{treeWidth / 2, y + h, treeWidth, y + 2 * h});
    } else {
        m_wizardButton.MoveWindow(pf::Rect{0, y + h, treeWidth, y + 2 * h});
    }
    pf::Rect listClient = m_list.GetClientRect();
    // The first column is created 300 wide, so the second gets what is left of the list, and 0
    // rather than a negative width when the list is narrower.
    m_list.SetColumnWidth(1, std::max(listClient.right - 300, 0));
}

// ---------------------------------------------------------------- nodes

FieldAttrTable& FormsView::BaseTable() const {
    return m_process->GetBaseForm();
}

FieldAttrTable& FormsView::InitialTable() const {
    return m_process->GetInitialForm();
}

// A workflow node and the participant and moment nodes below it all share the one table of their
// workflow; they differ only in the cells they look at. The root has no table, so callers have to
// be ready for null.
FieldAttrTable* FormsView::NodeTable(const FormsTreeNode& node) const {
    if (m_process == nullptr) return nullptr;
    switch (node.kind) {
        case FormsTreeNode::kBase:
            return &BaseTable();
        case FormsTreeNode::kInitial:
            return &InitialTable();
        case FormsTreeNode::kRoot:
            return nullptr;
        default:
            return node.workflow != nullptr ? &node.workflow->GetFieldSpecs() : nullptr;
    }
}

std::string FormsView::NodeTitle(const FormsTreeNode& node) const {
    switch (node.kind) {
        case FormsTreeNode::kBase:
            return Text(133) + " - " + Text(1146);
        case FormsTreeNode::kInitial:
            return Text(133) + " - " + Text(1147);
        case FormsTreeNode::kWorkflow:
            return DisplayName(node.workflow);
        case FormsTreeNode::kParticipant:
            return DisplayName(node.workflow) + " - " + ParticipantWord(node.participant);
        // Reads as workflow, participant and moment, in the form "Name - Participant @ State". A
        // workflow without a machine, or a code without a text, leaves the part after the @ empty.
        case FormsTreeNode::kMoment: {
            std::string title =
                DisplayName(node.workflow) + " - " + ParticipantWord(node.participant) + " @ ";
            if (WfFSM* fsm = node.workflow->GetWorkflowMachine()) {
                const char* name = node.actFlag != 0
                                       ? fsm->GetActGroupText(static_cast<uint8_t>(node.code), 3)
                                       : fsm->GetStateText(static_cast<uint8_t>(node.code), 3);
                if (name != nullptr) title += name;
            }
            return title;
        }
        default:
            return std::string();
    }
}

// A role's name stands alone. Otherwise the text is the anchor's short name, a dot and the data
// item's name, and either part is left out when the specification lacks it.
std::string FormsView::FieldText(const BDFieldAttrib& spec) {
    if (spec.GetRole() != nullptr) return spec.GetRole()->GetName();
    std::string text;
    if (spec.GetWorkflow() != nullptr && spec.GetWorkflow()->GetSpecAnchor() != nullptr) {
        text = spec.GetWorkflow()->GetSpecAnchor()->GetShortName().GetText();
        text += '.';
    }
    if (spec.GetDataItem() != nullptr) text += spec.GetDataItem()->GetName().GetText();
    return text;
}

// Resolves a field for one place and, if nothing in its own table applies, falls back to the
// default cell of the same field in Base. The result is 0 when Base lacks the field too.
// definedHere becomes true only when the value is neither inherited nor undefined, and a value
// fetched from Base therefore never counts as defined here.
int32_t FormsView::FieldValueAt(const BDFieldAttrib& spec, const FormsTreeNode& node,
                                bool* definedHere) const {
    int32_t inherited = 0, undefined = 0;
    int32_t value = spec.Resolve(static_cast<uint8_t>(node.code), node.actFlag, node.participant,
                                 inherited, undefined);
    if (definedHere != nullptr) *definedHere = inherited == 0 && undefined == 0;
    if (undefined != 0) {
        value = 0;
        if (m_process != nullptr) {
            FieldAttrTable& base = BaseTable();
            for (int32_t i = 0; i < base.GetCount(); ++i) {
                if (base.GetSpec(i)->IsSameField(&spec)) {
                    value = fieldcell::Value(base.GetSpec(i)->GetCell(0));
                    break;
                }
            }
        }
    }
    return value;
}

// The zero test matters because RemoveNode sets a node's item to 0 while its record still exists;
// without it a lookup of "no item" could return a record that is about to be deleted.
FormsTreeNode* FormsView::NodeOfItem(pf::TreeItem item) const {
    if (item == 0) return nullptr;
    for (FormsTreeNode* node : m_nodes)
        if (node->item == item) return node;
    return nullptr;
}

// Kind, workflow, participant, code and flag together identify a place, and this search is what
// lets a refresh reuse a node instead of adding a second one. Parts that a kind does not use are
// passed as 0.
pf::TreeItem FormsView::FindNode(int32_t kind, const WfWorkflow* workflow, int32_t participant,
                                 int32_t code, int32_t actFlag) const {
    for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
         item = GetTreeNextPreorder(m_tree, item)) {
        FormsTreeNode* node = NodeOfItem(item);
        if (node != nullptr && node->Is(kind, workflow, participant, code, actFlag)) return item;
    }
    return 0;
}

// m_nodes owns the record from here on. The item is stored only after the insertion returns, so a
// notification sent during it cannot find this node yet. An `after` of 0 means the end of the
// parent's children.
pf::TreeItem FormsView::AddNode(FormsTreeNode* node, pf::TreeItem parent, pf::TreeItem after,
                                const std::string& text, int image) {
    m_nodes.Add(node);
    node->item = m_tree.pf::TreeView::InsertItem(text, image, image, parent,
                                                 after != 0 ? after : pf::kTviLast, 0);
    return node->item;
}

void FormsView::RemoveNode(FormsTreeNode* node) {
    // The tree lets go of the item first (its selection may move and show
    // another node); the record goes afterwards. Callers remove the nodes
    // below an item before the item.
    const pf::TreeItem item = node->item;
    // Clearing the item first makes lookups during the deletion miss this node, while the record
    // stays valid for OnTreeSelChanged, which may still save name edits through m_currentNode.
    node->item = 0;
    if (item != 0) m_tree.DeleteItem(item);
    // If the deletion moved no selection, the current node would now point at a record about to be
    // freed, so it is taken from the tree again and may become null.
    if (node == m_currentNode) m_currentNode = NodeOfItem(m_tree.GetSelectedItem());
    const int32_t index = m_nodes.IndexOf(node);
    if (index >= 0) delete m_nodes.RemoveAt(index);
}

// Keeps the Base or Initial node in step with its table. A filled table always has a node, an
// empty one only in the mode that shows everything, and then a grey one. `insertAfter` moves on to
// the node just placed, so the next call puts its node behind it.
void FormsView::PlaceFormNode(int32_t kind, FieldAttrTable& table, pf::TreeItem& handle,
                              pf::TreeItem& insertAfter) {
    const bool empty = table.IsEmpty();
    if (!empty || m_mode == Mode::kAll) {
        const int image = empty ? kImagePageGrey : kImagePage;
        if (handle == 0) {
            auto* node = new FormsTreeNode(kind, nullptr, 0, 0, 0);
            node->nothingDefined = empty ? 1 : 0;
            handle = AddNode(node, m_rootItem, insertAfter != 0 ? insertAfter : pf::kTviFirst,
                             Text(kind == FormsTreeNode::kBase ? 1146 : 1147), image);
            m_tree.EnsureVisible(handle);
        } else {
            m_tree.SetItemImage(handle, image, image);
            NodeOfItem(handle)->nothingDefined = empty ? 1 : 0;
        }
        m_tree.SetItemImage(m_rootItem, kImageFolder, kImageFolder);
        insertAfter = handle;
    } else if (handle != 0) {
        FormsTreeNode* node = NodeOfItem(handle);
        // The stored handle is cleared before the node goes, so code that runs on a selection
        // change during the removal does not meet a dead item.
        handle = 0;
        if (node != nullptr) RemoveNode(node);
    }
}

// Runs once per view, since a root item already present ends it. It needs both the process and the
// controls, and whichever caller comes first with both builds the tree.
void FormsView::BuildTree() {
    if (m_process == nullptr || !m_controlsReady || m_rootItem != 0) return;
    auto* root = new FormsTreeNode(FormsTreeNode::kRoot, nullptr, 0, 0, 0);
    root->nothingDefined = 1;
    m_rootItem = AddNode(root, pf::kTviRoot, pf::kTviFirst, Text(133), kImageFolderGrey);
    RefreshTree();
    m_tree.SelectItem(m_rootItem);
    // Selecting the root need not send a change notification, for example when it is selected
    // already; then the root is shown directly.
    if (m_currentNode == nullptr) ShowNode(root);
}

// For a workflow without specifications of its own in the mode that shows everything. The local
// copy is enough because the nodes keep codes and flags, not pointers to specifications.
void FormsView::BuildWorkflowFromBase(WfWorkflow* workflow, pf::TreeItem& insertAfter) {
    FieldAttrTable copy;
    FillInheritedCopy(copy, BaseTable());
    BuildWorkflowTree(workflow, copy, insertAfter);
    copy.RemoveAll();
}

// Adds or repaints the nodes of one workflow from the given table, which is its own or a copy of
// Base. Participants are settled before moments, because a moment hangs below its participant's
// item. Nodes placed here lose their stale mark; those still marked afterwards are removed by
// DeleteStaleNodes.
void FormsView::BuildWorkflowTree(WfWorkflow* workflow, FieldAttrTable& table,
                                  pf::TreeItem& insertAfter) {
    WfFSM* fsm = workflow->GetWorkflowMachine();
    const bool d0 = DefinesCell(table, 0);
    pf::TreeItem wfItem = FindNode(FormsTreeNode::kWorkflow, workflow, 0, 0, 0);
    if (wfItem == 0) {
        auto* node = new FormsTreeNode(FormsTreeNode::kWorkflow, workflow, 0, 0, 0);
        wfItem = AddNode(node, m_rootItem, insertAfter, DisplayName(workflow),
                         d0 ? kImageLoop : kImageLoopGrey);
    } else {
        m_tree.SetItemImage(wfItem, d0 ? kImageLoop : kImageLoopGrey,
                            d0 ? kImageLoop : kImageLoopGrey);
    }
    NodeOfItem(wfItem)->nothingDefined = d0 ? 0 : 1;
    NodeOfItem(wfItem)->stale = 0;
    m_tree.SetItemImage(m_rootItem, kImageFolder, kImageFolder);

    std::vector<uint8_t> groups, states;
    // The machine's Next calls take no position, so it keeps the place itself. Collecting the
    // codes first lets the loops below repeat and nest without disturbing such a walk.
    if (fsm != nullptr) {
        for (uint8_t g = fsm->FirstActGroup(); g != 0; g = fsm->NextActGroup()) groups.push_back(g);
        for (uint8_t s = fsm->FirstState(); s != 0; s = fsm->NextState()) states.push_back(s);
    }
    // Index 0 is unused. An entry that stays 0 means the participant has no place in the tree, and
    // placeMoment then removes that participant's moment nodes.
    pf::TreeItem participantItems[4] = {0, 0, 0, 0};
    for (int32_t p = 1; p <= 3; ++p) {
        const bool dp = DefinesCell(table, p);
        bool below = false;
        // A participant without a defined cell still needs a node when one of its moments is
        // defined, or that moment would have no parent. An act group counts only for the
        // participant of its category, a state for all three.
        if (!dp && fsm != nullptr) {
            for (uint8_t g : groups)
                if (fsm->GetActGroupCategory(g) == p && DefinesEntry(table, g, 1, p)) below = true;
            for (uint8_t s : states)
                if (!below && DefinesEntry(table, s, 0, p)) below = true;
        }
        pf::TreeItem item = FindNode(FormsTreeNode::kParticipant, workflow, p, 0, 0);
        if (dp || below || m_mode == Mode::kAll) {
            const int image = dp ? kImagePerson : kImagePersonGrey;
            if (item == 0) {
                item = AddNode(new FormsTreeNode(FormsTreeNode::kParticipant, workflow, p, 0, 0),
                               wfItem, pf::kTviLast, ParticipantWord(p), image);
                m_tree.EnsureVisible(item);
            } else {
                m_tree.SetItemImage(item, image, image);
            }
            NodeOfItem(item)->nothingDefined = dp ? 0 : 1;
            NodeOfItem(item)->stale = 0;
            participantItems[p] = item;
        } else if (item != 0) {
            // Only marked here: its moment nodes still hang below it and are taken away by
            // placeMoment first.
            NodeOfItem(item)->stale = 1;
        }
    }
    // Adds, repaints or removes one moment node. A defined moment is shown in both cases; an
    // undefined one only in the mode that shows everything and only if the table has fields, and
    // then in grey.
    auto placeMoment = [&](uint8_t code, int32_t actFlag, int32_t p, const char* name) {
        const bool defined = DefinesEntry(table, code, actFlag, p);
        const bool shown = defined || (m_mode == Mode::kAll && table.GetCount() > 0);
        pf::TreeItem item = FindNode(FormsTreeNode::kMoment, workflow, p, code, actFlag);
        const int image = defined ? kImageMoment : kImageMomentGrey;
        if (shown && participantItems[p] != 0) {
            if (item == 0) {
                item =
                    AddNode(new FormsTreeNode(FormsTreeNode::kMoment, workflow, p, code, actFlag),
                            participantItems[p], pf::kTviLast, name != nullptr ? name : "", image);
            } else {
                m_tree.SetItemImage(item, image, image);
            }
            NodeOfItem(item)->nothingDefined = defined ? 0 : 1;
            NodeOfItem(item)->stale = 0;
        } else if (item != 0) {
            RemoveNode(NodeOfItem(item));
        }
    };
    if (fsm != nullptr) {
        for (uint8_t g : groups) {
            // Groups without a selectable act get no node, and neither do groups whose category is
            // not one of the participants 1 to 3. The range test also protects the index into
            // participantItems.
            if (fsm->HasSelectableAct(g) == 0) continue;
            const int32_t p = fsm->GetActGroupCategory(g);
            if (p < 1 || p > 3) continue;
            placeMoment(g, 1, p, fsm->GetActGroupText(g, 3));
        }
        for (uint8_t s : states)
            for (int32_t p = 1; p <= 3; ++p) placeMoment(s, 0, p, fsm->GetStateText(s, 3));
    }
    insertAfter = wfItem;
}

// Marks moment nodes whose act group or state has left the workflow's machine. BuildWorkflowTree
// walks only the codes that exist now and would not come across them. Code 0 belongs to workflow
// and participant nodes and is passed over; without a machine all moment nodes of the workflow are
// marked.
void FormsView::MarkStaleCodeNodes(WfWorkflow* workflow) {
    WfFSM* fsm = workflow->GetWorkflowMachine();
    for (FormsTreeNode* node : m_nodes) {
        if (node->workflow != workflow || node->code == 0) continue;
        bool present = false;
        if (fsm != nullptr) {
            if (node->actFlag != 0) {
                for (uint8_t g = fsm->FirstActGroup(); g != 0 && !present; g = fsm->NextActGroup())
                    present = g == node->code;
            } else {
                for (uint8_t s = fsm->FirstState(); s != 0 && !present; s = fsm->NextState())
                    present = s == node->code;
            }
        }
        if (!present) node->stale = 1;
    }
}

// Brings the tree into line with the tables without rebuilding it, so nodes that remain keep their
// items. The order is Base, Initial, then the workflows as the process lists them, with
// `insertAfter` carried from one to the next. Marking comes before building and deleting comes
// last, since building takes the mark off the nodes it places.
void FormsView::RefreshTree() {
    if (m_process == nullptr || m_rootItem == 0) return;
    pf::WaitCursor wait;
    pf::TreeItem insertAfter = 0;
    // Grey is the starting assumption; each form or workflow placed below gives the root its
    // coloured folder again.
    m_tree.SetItemImage(m_rootItem, kImageFolderGrey, kImageFolderGrey);
    PlaceFormNode(FormsTreeNode::kBase, BaseTable(), m_baseItem, insertAfter);
    PlaceFormNode(FormsTreeNode::kInitial, InitialTable(), m_initialItem, insertAfter);
    for (int32_t c = 0; c < m_process->GetComponentCount(); ++c) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(c));
        if (workflow == nullptr) continue;
        MarkStaleCodeNodes(workflow);
        FieldAttrTable& table = workflow->GetFieldSpecs();
        if (!table.IsEmpty()) {
            BuildWorkflowTree(workflow, table, insertAfter);
        } else if (m_mode == Mode::kAll) {
            BuildWorkflowFromBase(workflow, insertAfter);
        } else {
            // With no table of its own and only defined places on show, the whole branch of the
            // workflow has to go.
            for (FormsTreeNode* node : m_nodes)
                if (node->workflow == workflow) node->stale = 1;
        }
    }
    DeleteStaleNodes();
    m_tree.Invalidate();
}

// Finds nodes whose workflow is no longer a component of the process. The workflows are compared
// by address and not read, because a removed one may already be gone. It has to run before
// anything that reads node->workflow, such as RefreshWorkflowNames.
void FormsView::RemoveStaleWorkflowNodes() {
    if (m_process == nullptr) return;
    for (FormsTreeNode* node : m_nodes) {
        if (node->workflow == nullptr) continue;
        bool present = false;
        for (int32_t c = 0; c < m_process->GetComponentCount() && !present; ++c)
            present = m_process->GetComponentAt(c) == node->workflow;
        if (!present) node->stale = 1;
    }
    DeleteStaleNodes();
}

void FormsView::DeleteStaleNodes() {
    // Deepest kinds first, so that a branch's records go before the branch.
    for (int32_t kind :
         {FormsTreeNode::kMoment, FormsTreeNode::kParticipant, FormsTreeNode::kWorkflow}) {
        for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;) {
            // The successor is fetched while the item still exists; after a removal the item can
            // no longer be asked for it.
            const pf::TreeItem next = GetTreeNextPreorder(m_tree, item);
            FormsTreeNode* node = NodeOfItem(item);
            if (node != nullptr && node->kind == kind && node->stale != 0) {
                // Children of a stale item are stale too: their records go
                // in this pass, before the item takes them away.
                std::vector<FormsTreeNode*> below;
                // The nodes are gathered first because RemoveNode changes m_nodes, which must not
                // happen during the walk over it. The comparison of kinds relies on deeper kinds
                // having higher numbers. Below a workflow every participant counts, below a
                // participant only its own moments.
                for (FormsTreeNode* other : m_nodes)
                    if (other != node && other->workflow == node->workflow &&
                        other->kind > node->kind &&
                        (node->kind == FormsTreeNode::kWorkflow ||
                         other->participant == node->participant))
                        below.push_back(other);
                // Skips the children, since they go together with the item and the usual successor
                // would be one of them.
                const pf::TreeItem after = GetTreeNextSkipChildren(m_tree, item);
                for (FormsTreeNode* other : below) RemoveNode(other);
                RemoveNode(node);
                item = after;
                continue;
            }
            item = next;
        }
    }
    // Records whose items went with a removed branch.
    for (int32_t i = m_nodes.GetCount() - 1; i >= 0; --i)
        if (m_nodes.At(i)->item == 0 && m_nodes.At(i)->kind != FormsTreeNode::kRoot) {
            if (m_nodes.At(i) == m_currentNode) m_currentNode = nullptr;
            delete m_nodes.RemoveAt(i);
        }
}

void FormsView::RefreshWorkflowNames() {
    for (FormsTreeNode* node : m_nodes)
        if (node->kind == FormsTreeNode::kWorkflow && node->item != 0)
            m_tree.SetItemText(node->item, DisplayName(node->workflow));
}

// Gives the Initial form and each workflow the Base fields they lack. Fields already present are
// left as they are, so running it again adds nothing. A copy keeps its values but its default cell
// is marked undefined, so the field goes on inheriting from Base until it is set there.
void FormsView::PropagateBaseSpecs() {
    if (m_process == nullptr) return;
    FieldAttrTable& base = BaseTable();
    auto propagate = [&](FieldAttrTable& target) {
        for (int32_t i = 0; i < base.GetCount(); ++i) {
            BDFieldAttrib* spec = base.GetSpec(i);
            bool found = false;
            for (int32_t j = 0; j < target.GetCount() && !found; ++j)
                found = target.GetSpec(j)->IsSameField(spec);
            if (found) continue;
            auto* copy = new BDFieldAttrib(*spec);
            // The copy was made from a Base record, so it is pointed at its new table before that
            // table takes it over.
            copy->SetTable(&target);
            copy->SetCellDefined(0, 0);
            target.Add(copy);
        }
    };
    propagate(InitialTable());
    for (int32_t c = 0; c < m_process->GetComponentCount(); ++c)
        if (auto* workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(c)))
            propagate(workflow->GetFieldSpecs());
}

// The root can never be deleted, and a node with definitions of its own always can. A grey node
// can be deleted when one of its direct children holds definitions, for example a workflow whose
// only settings are those of one participant.
bool FormsView::CanDeleteNode() const {
    const FormsTreeNode* node = m_currentNode;
    if (node == nullptr || node->kind == FormsTreeNode::kRoot) return false;
    if (node->nothingDefined == 0) return true;
    if (node->item == 0) return false;
    for (pf::TreeItem c = m_tree.GetChildItem(node->item); c != 0; c = m_tree.GetNextSiblingItem(c))
        if (const FormsTreeNode* sub = NodeOfItem(c); sub != nullptr && sub->nothingDefined == 0)
            return true;
    return false;
}

// ---------------------------------------------------------------- showing a node

void FormsView::SetNameEdit(pf::Edit& edit, const std::string& text, bool bold, bool& boldFlag) {
    // Setting the text raises the same change notification as typing. The flag makes OnNameChanged
    // ignore it; otherwise each name shown would count as an edit and be written into the table on
    // leaving the node.
    m_showing = true;
    edit.SetWindowText(text);
    m_showing = false;
    boldFlag = bold;
    edit.SendMessage(pf::wm::kSetFont,
                     reinterpret_cast<pf::WParam>(bold ? m_boldFont.get() : m_font.get()), 1);
}

// Makes a node the current one and fills all controls from it. The edited flags are cleared on the
// way out, so pending edits have to be saved before the call, as OnTreeSelChanged does.
void FormsView::ShowNode(FormsTreeNode* node) {
    if (node == nullptr || m_process == nullptr) return;
    m_currentNode = node;
    for (pf::Button* b : {&m_editableButton, &m_mustFillButton, &m_readOnlyButton,
                          &m_inheritedButton, &m_hideButton})
        b->EnableWindow(false);
    m_resourceEdit.EnableWindow(true);
    m_appClassEdit.EnableWindow(true);
    m_titleText = NodeTitle(*node);
    m_title.SetWindowText(m_titleText);
    // The root has no table and no workflow. Clearing both pointers keeps SaveNodeNames from
    // writing into the table of the node shown before.
    if (node->kind == FormsTreeNode::kRoot) {
        m_currentTable = nullptr;
        m_currentWorkflow = nullptr;
        SetNameEdit(m_resourceEdit, "", false, m_resourceBold);
        SetNameEdit(m_appClassEdit, "", false, m_appClassBold);
        m_list.DeleteAllItems();
        const std::initializer_list<pf::Window*> off = {
            &m_modifyButton, &m_deleteButton, &m_resourceEdit, &m_appClassEdit, &m_testButton};
        for (pf::Window* w : off) w->EnableWindow(false);
        m_resourceEdited = m_appClassEdited = m_resourceTarget = m_appClassTarget = false;
        return;
    }
    m_currentTable = NodeTable(*node);
    // The comparison relies on the participant and moment kinds being numbered above the workflow
    // kind.
    m_currentWorkflow = node->kind >= FormsTreeNode::kWorkflow ? node->workflow : nullptr;
    m_testButton.EnableWindow(m_walkerLoaded && m_currentWorkflow != nullptr);

    // A place without definitions shows no names and takes none. Both are flagged as inherited so
    // that OnNameFocus does not offer them to the Inherited button.
    if (node->nothingDefined != 0) {
        SetNameEdit(m_resourceEdit, "", false, m_resourceBold);
        SetNameEdit(m_appClassEdit, "", false, m_appClassBold);
        m_resourceEdit.EnableWindow(false);
        m_appClassEdit.EnableWindow(false);
        m_resourceInherited = m_appClassInherited = true;
    } else {
        // The selector tells the Initial form from the other places, and SaveNodeNames uses the
        // same rule; if the two differed, a name would be written where it is not read.
        const int32_t selector = node->kind == FormsTreeNode::kInitial ? 1 : 0;
        FieldSpecWorkflow* wf = node->workflow;
        FieldAttrTable& base = BaseTable();
        auto show = [&](bool resource) {
            int32_t inherited = 0;
            const VString* name =
                resource ? m_currentTable->GetResourceName(wf, selector, node->participant,
                                                           node->code, node->actFlag, inherited)
                         : m_currentTable->GetAppClassName(wf, selector, node->participant,
                                                           node->code, node->actFlag, inherited);
            std::string text = name != nullptr ? name->GetText() : "";
            bool definedHere = name != nullptr && inherited == 0;
            // Base is the top level and has nothing to inherit from, so its names are always shown
            // bold, even when empty.
            if (node->kind == FormsTreeNode::kBase) {
                definedHere = true;
            } else if (name == nullptr) {
                // Nothing on the way up the workflow: the process-level name.
                int32_t baseInherited = 0;
                const VString* baseName =
                    resource ? base.GetResourceName(nullptr, 0, 0, 0, 0, baseInherited)
                             : base.GetAppClassName(nullptr, 0, 0, 0, 0, baseInherited);
                text = baseName != nullptr ? baseName->GetText() : "";
            }
            if (resource) {
                m_resourceInherited = !definedHere;
                SetNameEdit(m_resourceEdit, text, definedHere, m_resourceBold);
            } else {
                m_appClassInherited = !definedHere;
                SetNameEdit(m_appClassEdit, text, definedHere, m_appClassBold);
            }
        };
        show(true);
        show(false);
    }
    if (m_currentTable != nullptr && !m_currentTable->IsEmpty()) {
        FillFieldList(*node, *m_currentTable);
    } else {
        // The list rows keep pointers to specifications, so the inherited copy has to live as long
        // as the rows do. That is why it is a member and not a local table as in
        // BuildWorkflowFromBase.
        FillInheritedCopy(*m_scratch, BaseTable());
        FillFieldList(*node, *m_scratch);
    }
    m_resourceEdited = m_appClassEdited = m_resourceTarget = m_appClassTarget = false;
}

// Fills the list for a node from a table that is either its own or the inherited copy. The
// specifications must outlive the rows, because drawing and selection read them back through the
// item data.
void FormsView::FillFieldList(const FormsTreeNode& node, FieldAttrTable& table) {
    m_list.DeleteAllItems();
    m_modifyButton.EnableWindow(true);
    m_deleteButton.EnableWindow(CanDeleteNode());
    for (int32_t i = 0; i < table.GetCount(); ++i) {
        BDFieldAttrib* spec = table.GetSpec(i);
        const int32_t value = FieldValueAt(*spec, node);
        // A field with value 0 has no attribute here or in Base and gets no row. Row numbers can
        // therefore differ from table positions: if the second of three fields is skipped, the
        // third stands in row 1.
        if (value == 0) continue;
        const int row = m_list.InsertItem(m_list.GetItemCount(), FieldText(*spec));
        m_list.SetItemData(row, reinterpret_cast<std::intptr_t>(spec));
        // The attribute words are consecutive strings, so value 1 takes string 261 and value 2
        // string 262.
        m_list.SetItemText(row, 1, Text(260 + value));
    }
}

// Gives null for a row outside the list, which covers the -1 commonly used for no selection.
BDFieldAttrib* FormsView::RowSpec(int row) const {
    if (row < 0 || row >= m_list.GetItemCount()) return nullptr;
    return reinterpret_cast<BDFieldAttrib*>(m_list.GetItemData(row));
}

// Works the state out anew at each call instead of storing it, so a redraw is enough to show a
// changed definition. It depends on m_currentNode being the node the list was filled for.
bool FormsView::RowIsBold(int row) const {
    const BDFieldAttrib* spec = RowSpec(row);
    if (spec == nullptr || m_currentNode == nullptr) return false;
    bool definedHere = false;
    FieldValueAt(*spec, *m_currentNode, &definedHere);
    return definedHere;
}

void FormsView::DrawFieldRow(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr) return;
    pf::DC& dc = *info->dc;
    // A negative item number is taken as row 0. In an empty list RowSpec gives null for it, so the
    // row counts as not bold.
    const int row = std::max(info->itemId, 0);
    const bool selected = (info->itemState & pf::ods::kSelected) != 0;
    const bool disabled = (info->itemState & pf::ods::kDisabled) != 0;
    pf::ColorRef text = pf::GetSysColor(pf::sys::kWindowText);
    pf::ColorRef back = pf::GetSysColor(pf::sys::kWindow);
    if (disabled) {
        text = pf::GetSysColor(pf::sys::kGrayText);
        back = pf::GetSysColor(selected ? pf::sys::kHighlight : pf::sys::kWindow);
    } else if (selected) {
        text = pf::GetSysColor(pf::sys::kHighlightText);
        back = pf::GetSysColor(pf::sys::kHighlight);
    }
    // If text and background are nearly the same number, the text would vanish, so it takes the
    // inverse of the background. For white on white the difference is 0 and the text becomes
    // 0xFFFFFF ^ 0xFFFFFF = 0, black.
    const int64_t diff = static_cast<int64_t>(text) - static_cast<int64_t>(back);
    if (diff > -16 && diff < 16) text = back ^ 0xFFFFFFu;
    // The pen is a local object; restoring the saved state at the end takes it out of the device
    // context before it is destroyed.
    const int saved = dc.SaveDC();
    const pf::Rect r = info->rcItem;
    pf::Brush brush(back);
    dc.FillRect(r, &brush);
    dc.SetTextColor(text);
    dc.SetBkMode(pf::kTransparent);
    pf::Pen pen(pf::ps::kSolid, 1, 0xC0C0C0);
    dc.SelectPen(&pen);
    dc.MoveTo(r.left, r.bottom - 1);
    dc.LineTo(r.right, r.bottom - 1);
    dc.SelectFont(RowIsBold(row) ? m_boldFont.get() : m_font.get());
    const int first = m_list.GetColumnWidth(0);
    pf::Rect cell{r.left + 3, r.top + 1, r.left + first, r.bottom};
    // Without kNoPrefix an ampersand in a field name would be swallowed and underline the next
    // letter.
    dc.DrawText(m_list.GetItemText(row, 0), cell, pf::dt::kSingleLine | pf::dt::kNoPrefix);
    const int x = r.left + first;
    dc.MoveTo(x - 1, r.top - 1);
    dc.LineTo(x - 1, r.bottom - 1);
    pf::Rect second{x + 3, r.top + 1, r.right, r.bottom};
    dc.DrawText(m_list.GetItemText(row, 1), second, pf::dt::kSingleLine | pf::dt::kNoPrefix);
    dc.RestoreDC(saved);
}

// Writes the typed names to the node's place in m_currentTable. The node has to be the one that
// table was set for, so the call comes before ShowNode moves on. Only a name that was really
// edited is written, which keeps an inherited name from turning into a definition just by being
// looked at.
void FormsView::SaveNodeNames(FormsTreeNode* node) {
    if (node == nullptr) return;
    if (m_currentTable != nullptr && node->kind != FormsTreeNode::kRoot) {
        const int32_t selector = node->kind == FormsTreeNode::kInitial ? 1 : 0;
        if (m_resourceEdited)
            m_currentTable->SetResourceName(VString(m_resourceEdit.GetWindowText()), node->workflow,
                                            selector, node->participant, node->code, node->actFlag);
        if (m_appClassEdited)
            m_currentTable->SetAppClassName(VString(m_appClassEdit.GetWindowText()), node->workflow,
                                            selector, node->participant, node->code, node->actFlag);
        if (m_resourceEdited || m_appClassEdited) SetModified();
        // Runs even when no name was edited, as attribute changes can also leave specifications
        // with nothing defined. After Base has been purged, its remaining fields are passed on to
        // the other tables.
        m_currentTable->PurgeUndefined();
        if (node->kind == FormsTreeNode::kBase) PropagateBaseSpecs();
    }
    m_resourceEdited = m_appClassEdited = false;
}

// ---------------------------------------------------------------- events

void FormsView::SelectTreeItem(pf::TreeItem item) {
    if (item != 0) m_tree.SelectItem(item);
}

// The undo copies belong to the node being left, so they are dropped unless m_keepUndo says that
// the change is part of an operation that still needs them. Saving comes before showing, because
// ShowNode replaces the table and the edit texts.
void FormsView::OnTreeSelChanged(pf::TreeItem oldItem, pf::TreeItem newItem) {
    if (!m_keepUndo) {
        if (m_undo != nullptr) m_undo->ResetFormsUndo();
        EmptyUndoCopies();
    }
    FormsTreeNode* oldNode = NodeOfItem(oldItem);
    // During RemoveNode the old item no longer leads to a node, though its record still exists;
    // m_currentNode stands in for it so that its edits are not lost.
    if (oldNode == nullptr && oldItem != 0) oldNode = m_currentNode;
    if (oldNode != nullptr) SaveNodeNames(oldNode);
    if (FormsTreeNode* node = NodeOfItem(newItem)) ShowNode(node);
    m_resourceTarget = m_appClassTarget = false;
}

// Called on each change in the list. A row now has the user's attention, so neither name box
// remains the target. The four attribute buttons need only a selected row; Inherited also needs
// something to inherit from.
void FormsView::UpdateAttributeButtons() {
    m_resourceTarget = m_appClassTarget = false;
    const bool rows = m_list.GetSelectedCount() > 0;
    for (pf::Button* b : {&m_editableButton, &m_mustFillButton, &m_readOnlyButton, &m_hideButton})
        b->EnableWindow(rows);
    bool inherited = rows;
    if (rows && m_currentNode != nullptr) {
        // Base inherits from nothing. The Initial form and a workflow inherit from Base alone, so
        // an empty Base rules them out as well, while participants and moments still have the
        // workflow above them.
        if (m_currentNode->kind == FormsTreeNode::kBase) inherited = false;
        if ((m_currentNode->kind == FormsTreeNode::kInitial ||
             m_currentNode->kind == FormsTreeNode::kWorkflow) &&
            BaseTable().IsEmpty())
            inherited = false;
    }
    m_inheritedButton.EnableWindow(inherited);
}

// Notes that the user typed in a name box. The text turns bold at once as a value of this place,
// but it reaches the table only in SaveNodeNames. Changes made by SetNameEdit are ignored through
// m_showing.
void FormsView::OnNameChanged(bool resource) {
    if (m_showing) return;
    bool& edited = resource ? m_resourceEdited : m_appClassEdited;
    edited = true;
    pf::Edit& edit = resource ? m_resourceEdit : m_appClassEdit;
    bool& bold = resource ? m_resourceBold : m_appClassBold;
    bold = true;
    edit.SendMessage(pf::wm::kSetFont, reinterpret_cast<pf::WParam>(m_boldFont.get()), 1);
    if (m_currentNode != nullptr && m_currentNode->kind != FormsTreeNode::kBase) {
        (resource ? m_resourceInherited : m_appClassInherited) = false;
        m_inheritedButton.EnableWindow(true);
    }
}

// At most one name box is the target, so focus in one clears the other. A box becomes the target
// only if its name is defined at this place, since an inherited name has nothing to reset, and on
// Base neither box does.
void FormsView::OnNameFocus(bool resource) {
    (resource ? m_appClassTarget : m_resourceTarget) = false;
    if (m_currentNode != nullptr && m_currentNode->kind == FormsTreeNode::kBase) {
        m_inheritedButton.EnableWindow(false);
        return;
    }
    if (!(resource ? m_resourceInherited : m_appClassInherited)) {
        m_inheritedButton.EnableWindow(true);
        (resource ? m_resourceTarget : m_appClassTarget) = true;
    }
}

bool FormsView::OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    auto* header = reinterpret_cast<pf::NotifyHeader*>(lParam);
    if (header != nullptr && static_cast<int>(wParam) == kTree &&
        header->code == pf::tvn::kSelChanged) {
        auto* change = reinterpret_cast<pf::NotifyTreeView*>(lParam);
        OnTreeSelChanged(change->itemOld.hItem, change->itemNew.hItem);
        *result = 0;
        return true;
    }
    if (header != nullptr && static_cast<int>(wParam) == kList && header->code == pf::nm::kRClick) {
        // The click comes in the list's client coordinates and goes through the screen to the
        // view's, since the menu is placed relative to the view.
        pf::Point at = reinterpret_cast<pf::NotifyListView*>(lParam)->ptAction;
        m_list.ClientToScreen(at);
        ScreenToClient(at);
        ShowContextMenu(at);
        *result = 0;
        return true;
    }
    if (header != nullptr && static_cast<int>(wParam) == kList &&
        header->code == pf::lvn::kItemChanged) {
        UpdateAttributeButtons();
        *result = 0;
        return true;
    }
    return pf::View::OnNotify(wParam, lParam, result);
}

// Edit and splitter notifications are dealt with first, by control id. Buttons that have a command
// of their own go through OnCmdMsg and so share that command's handling; Inherited, New, Wizard
// and Test call their methods directly.
bool FormsView::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kResourceEdit || id == kAppClassEdit) {
        if (code == pf::en::kChange) OnNameChanged(id == kResourceEdit);
        if (code == pf::en::kSetFocus) OnNameFocus(id == kResourceEdit);
        return true;
    }
    // The bar has moved, and every pane takes its place from it.
    if (id == kSplitter) {
        RecalcLayout();
        Invalidate();
        m_resourceTarget = m_appClassTarget = false;
        return true;
    }
    switch (id) {
        case kEditableButton:
            return OnCmdMsg(kCmdEditable, nullptr);
        case kMustFillButton:
            return OnCmdMsg(kCmdMustFill, nullptr);
        case kReadOnlyButton:
            return OnCmdMsg(kCmdReadOnly, nullptr);
        case kHideButton:
            return OnCmdMsg(kCmdHide, nullptr);
        case kInheritedButton:
            OnInherited();
            return true;
        case kDeleteButton:
            return OnCmdMsg(kCmdDelete, nullptr);
        case kModifyButton:
            return OnCmdMsg(kCmdModify, nullptr);
        case kNewButton:
            OnNew();
            return true;
        case kWizardButton:
            OnWizard();
            return true;
        case kTestButton:
            OnTest();
            return true;
        default:
            return pf::View::OnCommand(wParam, lParam);
    }
}

void FormsView::OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) {
    // The low four bits ask for a refresh of the tree and the rest is a hint of its own, so one
    // call can carry both: 0x25 refreshes and leaves 0x20. Nodes of removed workflows go first,
    // because RefreshWorkflowNames reads the workflow of each node left.
    if ((hint & 0xF) != 0) {
        RemoveStaleWorkflowNodes();
        RefreshTree();
        RefreshWorkflowNames();
    }
    const pf::LParam rest = hint & ~static_cast<pf::LParam>(0xF);
    // A request to write pending name edits into the table, for callers that need the process
    // complete without leaving the node. It is finished here and not passed to the base class.
    if (rest == kHintCommit) {
        SaveNodeNames(m_currentNode);
        return;
    }
    pf::View::OnUpdate(sender, rest, hintObject);
}

void FormsView::OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) {
    if (activate) {
        // A page made by the tabbed view after its own initial update gets
        // none: the set-up and the tree come with the first activation.
        if (m_rootItem == 0) {
            InitControls();
            FindWalker();
            RecalcLayout();
            BuildTree();
        }
        // Coming from another view, the tables may have changed meanwhile, so the tree and the
        // shown node are brought up to date. The undo copies could refer to an earlier state and
        // are dropped. If both arguments are the same view, none of this is needed.
        if (activated != deactivated) {
            RemoveStaleWorkflowNodes();
            RefreshTree();
            // The refresh may have removed the current node; the tree's own selection then decides
            // what is shown.
            if (m_currentNode == nullptr) m_currentNode = NodeOfItem(m_tree.GetSelectedItem());
            if (m_currentNode != nullptr) ShowNode(m_currentNode);
            if (m_undo != nullptr) m_undo->ResetFormsUndo();
            EmptyUndoCopies();
        }
    } else {
        if (activated != deactivated) {
            m_currentNode = NodeOfItem(m_tree.GetSelectedItem());
            if (m_undo != nullptr) m_undo->ResetFormsUndo();
            EmptyUndoCopies();
        }
        // Pending names are written when another view takes over, so that it finds them in the
        // table. With no view taking over they stay in the edit boxes.
        if (activated != nullptr && m_currentNode != nullptr) SaveNodeNames(m_currentNode);
    }
    m_resourceTarget = m_appClassTarget = false;
    pf::View::OnActivateView(activate, activated, deactivated);
}

void FormsView::SetModified() {
    if (m_process != nullptr) m_process->SetModified(1, 0);
}

// Frees the copies, which the view owns, and drops the table pointer with them so that neither is
// used without the other.
void FormsView::EmptyUndoCopies() {
    m_undoCopies.DeleteAll();
    m_undoTable = nullptr;
}
