/*
 * Shows each workflow of the process as a branch of a tree and, for the selected node, its states
 * and act groups as list rows with a check and a substitute name. A selection first writes the old
 * node's rows back (CommitEdits), then fills the list for the new one (FillList). Edits live in
 * the list's cells until that write-back, so they must be committed before the rows or the
 * selected node change. The selected node, workflow, state machine and local template are shared
 * by filling and committing. Nothing is built until OnInitialUpdate has run.
 */
#include "protocol/SettingsView.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "MODEL/DllModule.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/SplitterBar.h"
#include "foundation/UndoMgr.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"
#include "platform/Brush.h"
#include "platform/ComboBox.h"
#include "platform/DC.h"
#include "platform/MdiFrame.h"
#include "platform/PropertySheet.h"
#include "protocol/ExceptionPages.h"

namespace {

// Kinds of template entry: a code is looked up either as a state or as an act group, so the same
// number under the other kind is another entry.
constexpr int kState = TemplateObject::kStateEntry;
constexpr int kActGroup = TemplateObject::kActGroupEntry;
constexpr int kInherit = 2;  // this template, then its base templates
// These three are the values an entry can hold, passed first to GetEntryValue and SetEntryValue.
// Automatic is read for states, Disabled for act groups, and Exception for both: on a state it
// gives the tree an exception node, on an act group within that state it gives the node's list a
// row.
constexpr int kAutomatic = 1;
constexpr int kException = 2;
constexpr int kDisabled = 3;
// A text form for GetStateText and GetActGroupText. It has the same number as kDisabled but is
// never used as an entry value.
constexpr int kDisplayForm = 3;

// Texts of the page.
constexpr int kBusinessProcessText = 133;
constexpr int kStateNameText = 196;
constexpr int kSubstitutionNameText = 197;
constexpr int kEnabledText = 198;
constexpr int kActNameText = 199;
constexpr int kAutomaticText = 268;
constexpr int kStatesText = 271;
constexpr int kActsText = 272;
constexpr int kActStateNameText = 273;
constexpr int kNoneText = 21336;
constexpr int kExceptionCaption = 289;

// Pictures of the tree, in image-list order 0..3.
constexpr int kTreeBitmaps[] = {169, 170, 313, 171};
constexpr int kPlainImage = 0;
// An index into kTreeBitmaps, not a bitmap number: 3 picks 171. SetUpControls adds the pictures in
// array order, so reordering the array changes what both indexes show.
constexpr int kExceptionImage = 3;

constexpr int kSplitterLeft = 235;
// Column widths in pixels.
constexpr int kNameWidth = 100;
constexpr int kCheckWidth = 30;
// Floor for the substitute column, which otherwise takes the width the first two columns leave
// over; see FitListColumns.
constexpr int kMinNameWidth = 10;
constexpr int kSplitterWidth = 5;

// The form: a child dialog over the page that passes what its controls say
// to the page.
class SettingsForm : public pf::Dialog {
public:
    explicit SettingsForm(SettingsView& view) : pf::Dialog(SettingsView::kFormId), m_view(view) {}

protected:
    // The page is asked first. Only what it answers with false goes on to the dialog's own
    // handling, so a true from the page ends the message here.
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override {
        if (m_view.OnFormCommand(wParam, lParam)) return true;
        return pf::Dialog::OnCommand(wParam, lParam);
    }
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override {
        if (m_view.OnFormNotify(wParam, lParam, result)) return true;
        return pf::Dialog::OnNotify(wParam, lParam, result);
    }
    // The tree hands its right button up here too; the list has its own
    // notification.
    void OnRButtonUp(unsigned flags, pf::Point point) override {
        (void)flags;
        // The point is in the form's client coordinates; the page converts it before it shows a
        // menu.
        m_view.OnFormRButtonUp(point);
    }
    // The form is part of the page: Enter and Escape end nothing.
    void OnOK() override {}
    void OnCancel() override {}

private:
    // The page owns the form through m_form, so the reference stays good for as long as the form
    // exists.
    SettingsView& m_view;
};

// Gives a window's rectangle in its parent's client coordinates, the ones MoveWindow expects for a
// child. Without a parent the rectangle stays in screen coordinates.
pf::Rect RectInParent(const pf::Window& window) {
    pf::Rect rect = window.GetWindowRect();
    if (pf::Window* parent = window.GetParent()) parent->ScreenToClient(rect);
    return rect;
}

// A null list holds nothing. That case occurs for a workflow without a state machine, where the
// list of states is null and the count 0.
bool Contains(const uint8_t* codes, uint16_t count, uint8_t code) {
    return codes != nullptr && std::find(codes, codes + count, code) != codes + count;
}

// Lends the text's own characters, so the result must not outlive the VString. A missing text
// reads as empty, which makes "no name found" and an empty cell equal when CommitEdits compares
// them.
const char* TextOf(const VString* text) {
    return text != nullptr ? text->GetText() : "";
}

}  // namespace

SettingsView::SettingsView() : m_undoSnapshot(std::make_unique<WfTemplate>()) {}

// Clearing the maps a second time does no harm when OnDestroy has already done it.
SettingsView::~SettingsView() {
    FreeAllNodes();
}

// The host has to be set before OnInitialUpdate, which asks it for the process once and then marks
// the page as initialised. Both pointers are borrowed and may be null; their uses are tested.
void SettingsView::SetOwners(SettingsHost* host, UndoMgr* undo) {
    m_host = host;
    m_undo = undo;
}

pf::ComboBox* SettingsView::GetTemplateCombo() const {
    return m_form ? m_form->GetDlgItemAs<pf::ComboBox>(kTemplateCombo) : nullptr;
}

// ------------------------------------------------------------ set-up

void SettingsView::SetUpControls() {
    // Runs to the end once. After a failed creation m_setUp is still 0, so the next OnSize tries
    // again from the start.
    if (m_setUp || !IsWindow()) return;
    m_form = std::make_unique<SettingsForm>(*this);
    if (!m_form->Create(kFormId, this)) {
        m_form.reset();
        return;
    }
    const pf::Rect client = GetClientRect();
    m_form->MoveWindow(client, false);
    m_tree = std::make_unique<CTreeView>();
    if (!m_tree->Create(pf::ws::kBorder | pf::ws::kTabStop | pf::tvs::kHasButtons |
                            pf::tvs::kHasLines | pf::tvs::kLinesAtRoot | pf::tvs::kShowSelAlways,
                        0, 0, kSplitterLeft - 1, client.Height(), m_form.get(), kTree, false)) {
        m_tree.reset();
        // A form without its tree is dropped as well, so that the tests of m_form elsewhere see
        // either a usable form or none.
        m_form.reset();
        return;
    }
    m_splitter = std::make_unique<SplitterBar>();
    m_splitter->Create(pf::ws::kChild | pf::ws::kVisible | 10,
                       pf::Rect{kSplitterLeft, 0, kSplitterLeft + kSplitterWidth, client.Height()},
                       m_form.get(), kSplitter);
    // These limits last until the first ResizeControls, which sets its own.
    m_splitter->SetLimits(200, 0, 400, client.Height());

    m_tree->InitImageList();
    for (int bitmap : kTreeBitmaps) m_tree->AddImage(bitmap);

    m_list.Create(pf::ws::kChild | pf::ws::kVisible | pf::ws::kBorder | pf::ws::kTabStop,
                  pf::Rect{kSplitterLeft + kSplitterWidth, 60, client.right, client.bottom},
                  m_form.get(), kList);
    // The list draws with the form's font, as the form's own controls do.
    if (pf::Window* list = m_list.GetWindow()) list->SetFont(m_form->GetFont());
    // The list is ready for its columns only after this: three are declared, then each is
    // described. The substitute column starts at its minimum width and gets its real one from
    // FitListColumns.
    m_list.SetListMode(0);
    m_list.SetColumnCount(3);
    const std::string actName = pf::LoadString(kActNameText);
    const std::string enabled = pf::LoadString(kEnabledText);
    const std::string substitute = pf::LoadString(kSubstitutionNameText);
    m_list.SetColumn(kNameColumn, actName.c_str(), 64, 1, 16, kNameWidth, 1);
    m_list.SetColumn(kCheckColumn, enabled.c_str(), 16, 2, 1, kCheckWidth, 1);
    m_list.SetColumn(kSubstituteColumn, substitute.c_str(), 64, 1, 1, kMinNameWidth, 1);
    // The first two columns' captions change with the node shown: each
    // column is widened once to the widest of them, so that none is cut and
    // the columns stay put.
    for (int id : {kActStateNameText, kStateNameText, kActNameText})
        m_list.SetColumnCaption(kNameColumn, pf::LoadString(id).c_str());
    for (int id : {kAutomaticText, kEnabledText})
        m_list.SetColumnCaption(kCheckColumn, pf::LoadString(id).c_str());
    // CommitEdits reads these cells through a buffer of kNameLimit + 1 bytes, so the limit and
    // that buffer must change together.
    m_list.SetColumnTextLimit(kSubstituteColumn, kNameLimit);

    EnableControl(kExceptionButton, false);
    EnableControl(kDeleteButton, false);
    // Set last, when the form, the tree and the splitter all exist. ResizeControls uses the tree
    // and the splitter without testing them and relies on this flag.
    m_setUp = 1;
}

void SettingsView::FitListColumns() {
    pf::Window* list = m_list.GetWindow();
    if (list == nullptr) return;
    // Names of acts and states longer than the column in this font widen it
    // (never back): none is cut, and the columns keep their places.
    m_list.FitColumnToCells(kNameColumn);
    // The substitute column gets what remains. With a client width of 400, a name column of 120
    // and a check column of 30 it becomes 250 wide; with a client width of 150 nothing remains and
    // it keeps the minimum of 10.
    const int rest = list->GetClientRect().Width() - m_list.GetColumnWidth(kNameColumn) -
                     m_list.GetColumnWidth(kCheckColumn);
    const std::string caption = pf::LoadString(kSubstitutionNameText);
    m_list.SetColumn(kSubstituteColumn, caption.c_str(), 64, 1, 1,
                     static_cast<uint16_t>(std::max(kMinNameWidth, rest)), 1);
}

// Lays the page out around the splitter: tree and buttons to its left, template choice, label and
// list to its right. The size comes from the client area, not from the arguments. Dragging the
// splitter ends up here too, so its present position is an input and is kept.
void SettingsView::ResizeControls(int height, int flag) {
    (void)height;
    (void)flag;
    if (!m_setUp || !m_form) return;
    const pf::Rect client = GetClientRect();
    const int cx = client.Width();
    const int cy = client.Height();
    m_form->MoveWindow(client, false);
    pf::Window* exception = m_form->GetDlgItem(kExceptionButton);
    // One button's height serves for all the button rows; 20 stands in when the button is not
    // there to be measured.
    const int h = exception != nullptr ? RectInParent(*exception).Height() : 20;

    m_splitter->SetLimits(150, 0, 350, cy);
    pf::Rect bar = RectInParent(*m_splitter);
    bar.bottom = bar.top + cy;
    bar.top = 0;
    bar.bottom = cy;
    m_splitter->MoveWindow(bar, true);
    // From here s is where the left part ends and r is where the right part begins.
    const int s = bar.left;
    const int r = bar.right;

    // Moves a control sideways only, keeping its width and its vertical place, and returns the new
    // rectangle so that the next control can be put beside it. A missing control gives an empty
    // rectangle.
    auto place = [&](int id, int x) -> pf::Rect {
        pf::Window* control = m_form->GetDlgItem(id);
        if (control == nullptr) return {};
        pf::Rect rect = RectInParent(*control);
        const int w = rect.Width();
        rect.left = x;
        rect.right = x + w;
        control->MoveWindow(rect, true);
        return rect;
    };
    pf::Window* caption = m_form->GetDlgItem(kTemplateCaption);
    const int captionWidth = caption != nullptr ? RectInParent(*caption).Width() : 0;
    place(kTemplateCaption, r + 3);
    // With r at 240 and a caption 80 wide the combo starts at 330. If the combo is 200 wide it
    // ends at 530, and the Edit button starts at 540.
    const pf::Rect combo = place(kTemplateCombo, r + captionWidth + 10);
    place(kEditButton, combo.right + 10);
    const pf::Rect label = place(kNameLabel, r + 3);

    // Leaves room for four lines of the label's height, each with a gap of 3, and 3 more above the
    // list: a label 13 high puts the list at 67.
    const int listTop = 4 * (label.Height() + 3) + 3;
    if (pf::Window* list = m_list.GetWindow()) {
        // The list stops 4 pixels above the bottom row of buttons. On a page too low for that, the
        // maximum makes its height 0 instead of negative.
        list->MoveWindow(pf::Rect{r, listTop, cx, std::max(listTop, cy - h - 4)}, true);
        FitListColumns();
    }
    if (pf::Window* separator = m_form->GetDlgItem(kSeparator)) {
        pf::Rect rect = RectInParent(*separator);
        separator->MoveWindow(pf::Rect{r, rect.top, cx, rect.bottom}, true);
    }
    // The tree gives up two button rows at the bottom and a gap of 2. With a height of 500 and
    // buttons 20 high it ends at 458, the first row runs from 460 to 480 and the second from 480
    // to 500.
    const int t = std::max(0, cy - 2 * h - 2);
    m_tree->MoveWindow(pf::Rect{0, 0, std::max(0, s - 1), t}, true);
    const int half = std::max(0, s - 1) / 2;
    // The right button takes the odd pixel, so that the two together are as wide as the tree: 235
    // splits into 117 and 118.
    const int rest = std::max(0, s - 1) - half;
    auto setRect = [&](int id, pf::Rect rect) {
        if (pf::Window* control = m_form->GetDlgItem(id)) control->MoveWindow(rect, true);
    };
    setRect(kExceptionButton, pf::Rect{0, t + 2, half, t + 2 + h});
    setRect(kDeleteButton, pf::Rect{half, t + 2, half + rest, t + 2 + h});
    const int y = t + 2 + h;
    // Without the walker OnInitialUpdate hides the Test button, and the Wizard button takes the
    // whole row.
    if (IsWalkerAvailable()) {
        setRect(kWizardButton, pf::Rect{0, y, half, y + h});
        setRect(kTestButton, pf::Rect{half, y, half + rest, y + h});
    } else {
        setRect(kWizardButton, pf::Rect{0, y, std::max(0, s - 1), y + h});
    }
    if (pf::Window* remove = m_form->GetDlgItem(kRemoveButton)) {
        const int w = RectInParent(*remove).Width();
        remove->MoveWindow(pf::Rect{r, y, r + w, y + h}, true);
    }
}

// The first size that arrives once the window exists also creates the controls, so they may be
// there well before the tree is filled.
void SettingsView::OnSize(unsigned type, int cx, int cy) {
    pf::View::OnSize(type, cx, cy);
    if (!m_setUp) SetUpControls();
    ResizeControls(cy, 0);
}

void SettingsView::OnDraw(pf::DC& dc) {
    pf::Brush background(pf::GetSysColor(pf::sys::kBtnFace));
    dc.FillRect(GetClientRect(), &background);
}

// The process and the model come first, because the layout and the button states ask
// IsWalkerAvailable, which reads the model. Without a host or a process the page is still set up,
// with a tree that holds only its root.
void SettingsView::OnInitialUpdate() {
    if (m_initialised) return;
    if (m_host != nullptr) m_process = m_host->GetSettingsProcess();
    m_model = m_process != nullptr ? m_process->GetAppModel() : nullptr;
    SetUpControls();
    const pf::Rect client = GetClientRect();
    ResizeControls(client.Height(), 0);
    // Greyed before the tree is built: the selection made by BuildTree leads to FillList, which
    // enables these two for a workflow as needed. In the other order they would be left grey.
    EnableControl(kTemplateCombo, false);
    EnableControl(kEditButton, false);
    BuildTree();
    if (!IsWalkerAvailable() && m_form) {
        EnableControl(kTestButton, false);
        if (pf::Window* test = m_form->GetDlgItem(kTestButton)) test->ShowWindow(pf::sw::kHide);
    }
    m_initialised = 1;
}

bool SettingsView::IsWalkerAvailable() const {
    WalkerDll* walker = m_model != nullptr ? m_model->GetWalker() : nullptr;
    return walker != nullptr && walker->IsLoaded();
}

void SettingsView::EnableControl(int id, bool enable) {
    if (!m_form) return;
    if (pf::Window* control = m_form->GetDlgItem(id)) control->EnableWindow(enable);
}

// ------------------------------------------------------------ tree

ProtocolTreeNode* SettingsView::NodeOf(pf::TreeItem item) const {
    if (!m_tree || item == 0) return nullptr;
    // Only a node the page still holds: items may outlive their nodes while
    // the page goes (FreeAllNodes leaves their values as they are).
    auto* node = reinterpret_cast<ProtocolTreeNode*>(m_tree->GetItemData(item));
    // The stored value is only compared with the addresses held in m_nodes and not read through,
    // so a stale value is harmless here and gives null.
    return node != nullptr && m_nodes.count(node) != 0 ? node : nullptr;
}

pf::TreeItem SettingsView::AddItem(pf::TreeItem parent, const VString& text, int image, int kind,
                                   WfWorkflow* workflow, uint8_t stateCode) {
    auto node = std::make_unique<ProtocolTreeNode>();
    node->kind = kind;
    node->workflow = workflow;
    node->stateCode = stateCode;
    // The item carries its node from the start: one change of the tree per
    // item, not two.
    const pf::TreeItem item =
        m_tree->InsertItem(parent == 0 ? pf::kTviRoot : parent, pf::kTviLast, text.Str(), image,
                           false, reinterpret_cast<std::intptr_t>(node.get()));
    // When the insertion fails the node is freed on return, and neither map has heard of it.
    if (item == 0) return 0;
    node->item = item;
    // The first item of a key is the one found, as a walk of the tree from
    // its root would find it.
    m_items.emplace(KeyOf(workflow, kind, stateCode), item);
    // The map now owns the node, and from here on NodeOf answers for the item. The address is
    // taken safely in the same call, since std::move is only a cast and the node changes hands
    // inside emplace.
    m_nodes.emplace(node.get(), std::move(node));
    return item;
}

void SettingsView::FreeNode(ProtocolTreeNode* node) {
    if (node == nullptr) return;
    // The list may still show the node: it no longer writes through it.
    if (m_selectedNode == node) m_selectedNode = nullptr;
    // The key is built from the node's fields, so this comes before the erase from m_nodes that
    // destroys the node. The entry goes only if it names this very item: with a repeated key the
    // map holds the first item, which must stay findable.
    auto entry = m_items.find(KeyOf(node->workflow, node->kind, node->stateCode));
    if (entry != m_items.end() && entry->second == node->item) m_items.erase(entry);
    m_nodes.erase(node);
}

// Removes an item with everything below it. Item 0 is accepted and does nothing, so callers can
// pass on what FindNode returned without a test.
void SettingsView::RemoveItem(pf::TreeItem item) {
    if (item == 0) return;
    // The children's nodes go with them.
    for (pf::TreeItem child = m_tree->GetChildItem(item); child != 0;) {
        // Taken before the child is deleted, as the child cannot be asked for its sibling
        // afterwards.
        const pf::TreeItem next = m_tree->GetNextSiblingItem(child);
        RemoveItem(child);
        child = next;
    }
    ProtocolTreeNode* node = NodeOf(item);
    // The item loses its value, then the node is freed, and only then does the item go. Deleting a
    // selected item can move the selection and so call OnSelectionChanged; by then m_selectedNode
    // is null and CommitEdits writes nothing for the removed node.
    m_tree->SetItemData(item, 0);
    FreeNode(node);
    m_tree->DeleteItem(item);
}

void SettingsView::FreeAllNodes() {
    // The items keep their values: NodeOf answers only nodes still held, so
    // nothing reaches a freed one, and a tree of tens of thousands of items
    // goes without a walk.
    m_selectedNode = nullptr;
    m_nodes.clear();
    m_items.clear();
}

// Picks the workflows out of the process's components, in their order there. Components of other
// types fail the cast and are left out.
std::vector<WfWorkflow*> SettingsView::ProcessWorkflows() const {
    std::vector<WfWorkflow*> workflows;
    if (m_process == nullptr) return workflows;
    auto& components = m_process->GetComponents();
    for (int32_t i = 0; i < components.GetCount(); ++i) {
        if (auto* workflow = dynamic_cast<WfWorkflow*>(components.At(i)))
            workflows.push_back(workflow);
    }
    return workflows;
}

void SettingsView::BuildTree() {
    if (!m_tree) return;
    m_root = AddItem(0, pf::LoadString(kBusinessProcessText).c_str(), kPlainImage,
                     ProtocolTreeNode::kRoot, nullptr, 0);
    // Every workflow's branch is opened and the last workflow ends up
    // selected and in sight. Each step does only its part of that: opening
    // the branches one by one and scrolling to each would lay the whole
    // tree out again for every item added.
    m_building = true;
    WfWorkflow* last = nullptr;
    for (WfWorkflow* workflow : ProcessWorkflows()) {
        RefreshWorkflowItems(workflow);
        // Only a workflow whose node was really added can be the one selected at the end.
        if (FindNode(workflow, ProtocolTreeNode::kWorkflow, 0) != 0) last = workflow;
    }
    m_building = false;
    // Selecting the node is what fills the list, through the tree's notification. With no workflow
    // in the process no selection is made here.
    if (last != nullptr) {
        if (const pf::TreeItem states = FindNode(last, ProtocolTreeNode::kStates, 0))
            m_tree->EnsureVisible(states);
        m_tree->SelectItem(FindNode(last, ProtocolTreeNode::kWorkflow, 0));
    }
}

// Finds an item by key in the map, without touching the tree; 0 means there is none. The state
// code is 0 for every kind but exception states.
pf::TreeItem SettingsView::FindNode(WfWorkflow* workflow, int kind, uint8_t stateCode) const {
    if (!m_tree) return 0;
    auto entry = m_items.find(KeyOf(workflow, kind, stateCode));
    return entry != m_items.end() ? entry->second : 0;
}

// Brings one workflow's branch up to date and may be called again at any time: nodes that are
// missing are added, those present are kept, and exception states are added or removed as the
// templates now say.
void SettingsView::RefreshWorkflowItems(WfWorkflow* workflow) {
    if (workflow == nullptr || !m_tree) return;
    pf::TreeItem workflowItem = FindNode(workflow, ProtocolTreeNode::kWorkflow, 0);
    if (workflowItem == 0) {
        VString name;
        workflow->GetDisplayName(name, 1);
        workflowItem = AddItem(m_root, name, kPlainImage, ProtocolTreeNode::kWorkflow, workflow, 0);
        if (workflowItem == 0) return;
    }
    pf::TreeItem acts = FindNode(workflow, ProtocolTreeNode::kActs, 0);
    if (acts == 0) {
        acts = AddItem(workflowItem, pf::LoadString(kActsText).c_str(), kPlainImage,
                       ProtocolTreeNode::kActs, workflow, 0);
        ShowItem(acts);
    }
    if (FindNode(workflow, ProtocolTreeNode::kStates, 0) == 0) {
        pf::TreeItem states = AddItem(workflowItem, pf::LoadString(kStatesText).c_str(),
                                      kPlainImage, ProtocolTreeNode::kStates, workflow, 0);
        ShowItem(states);
    }
    // A workflow without a machine has a count of 0. Every exception node of it then counts as
    // stale, and the loop over the states does not run.
    FSM* machine = workflow->GetMachine();
    uint16_t count = 0;
    CodeList states = machine != nullptr ? machine->GetStates(count) : nullptr;

    // Exception states the protocol no longer has go.
    std::vector<pf::TreeItem> stale;
    // The state code is the last part of the key, so all exception states of this workflow lie
    // side by side between code 0 and 0xFF. They are collected first and removed afterwards,
    // because RemoveItem erases from m_items and would invalidate the iterator.
    for (auto entry = m_items.lower_bound(KeyOf(workflow, ProtocolTreeNode::kExceptionState, 0));
         entry != m_items.end() &&
         entry->first <= KeyOf(workflow, ProtocolTreeNode::kExceptionState, 0xFF);
         ++entry) {
        if (!Contains(states.get(), count, static_cast<uint8_t>(std::get<2>(entry->first))))
            stale.push_back(entry->second);
    }
    for (pf::TreeItem item : stale) RemoveItem(item);

    WfTemplate& local = workflow->GetTemplate();
    for (uint16_t i = 0; i < count; ++i) {
        const uint8_t code = states[i];
        int32_t where = 0;
        // The search includes the base templates, so an exception that is only inherited has a
        // node too.
        const bool isException =
            local.GetEntryValue(kException, code, kState, 0, kInherit, where) == 1;
        const pf::TreeItem item = FindNode(workflow, ProtocolTreeNode::kExceptionState, code);
        if (isException && item == 0) {
            const pf::TreeItem added =
                AddItem(acts, machine->GetStateText(code, kDisplayForm), kExceptionImage,
                        ProtocolTreeNode::kExceptionState, workflow, code);
            if (added != 0) {
                m_tree->SetItemImage(added, kExceptionImage, kExceptionImage);
                ShowItem(added);
            }
        } else if (!isException && item != 0) {
            RemoveItem(item);
        }
    }
}

void SettingsView::ShowItem(pf::TreeItem item) {
    if (!m_building) {
        m_tree->EnsureVisible(item);
        return;
    }
    // While the tree is built its branches are only opened; the scroll to
    // the last one comes at the end.
    for (pf::TreeItem parent = m_tree->GetParentItem(item); parent != 0;
         parent = m_tree->GetParentItem(parent))
        m_tree->Expand(parent, pf::tve::kExpand);
}

void SettingsView::RemoveWorkflowItems(WfWorkflow* workflow) {
    RemoveItem(FindNode(workflow, ProtocolTreeNode::kWorkflow, 0));
}

std::vector<WfWorkflow*> SettingsView::TreeWorkflows() const {
    // The workflow nodes, from the nodes' map: in the tree's order, as the
    // workflows were added, which the map's order (by address) is not.
    std::vector<WfWorkflow*> workflows;
    if (!m_tree || m_root == 0) return workflows;
    for (pf::TreeItem item = m_tree->GetChildItem(m_root); item != 0;
         item = m_tree->GetNextSiblingItem(item)) {
        if (const ProtocolTreeNode* node = NodeOf(item);
            node != nullptr && node->kind == ProtocolTreeNode::kWorkflow)
            workflows.push_back(node->workflow);
    }
    return workflows;
}

// Matches the tree's workflows to those of the process: branches of workflows that left are
// removed first, then new ones are added. Branches that stay are not refreshed here; that takes
// RefreshWorkflowItems.
void SettingsView::SyncTree() {
    if (!m_tree) return;
    const std::vector<WfWorkflow*> workflows = ProcessWorkflows();
    // Looked up once per workflow of the tree: thousands of workflows
    // would make a search of the list for each one grow with the square.
    const std::unordered_set<const WfWorkflow*> inProcess(workflows.begin(), workflows.end());
    std::vector<WfWorkflow*> gone;
    for (WfWorkflow* workflow : TreeWorkflows())
        if (inProcess.count(workflow) == 0) gone.push_back(workflow);
    for (WfWorkflow* workflow : gone) {
        // Nothing may be written into a workflow that left the process.
        if (workflow == m_workflow) {
            m_localTemplate = nullptr;
            m_workflow = nullptr;
            m_machine = nullptr;
        }
        RemoveWorkflowItems(workflow);
    }
    for (WfWorkflow* workflow : workflows) {
        if (FindNode(workflow, ProtocolTreeNode::kWorkflow, 0) == 0) RefreshWorkflowItems(workflow);
    }
}

void SettingsView::RefreshWorkflowNames() {
    if (!m_tree) return;
    // RefreshWorkflowItems sets a workflow's label only when it adds the node, so a later change
    // of name reaches the tree through this loop.
    for (WfWorkflow* workflow : TreeWorkflows()) {
        VString name;
        workflow->GetDisplayName(name, 1);
        m_tree->SetItemText(FindNode(workflow, ProtocolTreeNode::kWorkflow, 0), name.Str());
    }
}

void SettingsView::OnSelectionChanged(pf::TreeItem item) {
    m_nameCellActive = 0;
    // Must come before m_selectedNode changes: CommitEdits takes the kind and the state code of
    // the rows from the node that was showing.
    CommitEdits(0);
    m_selectedNode = NodeOf(item);
    FillList();
}

// ------------------------------------------------------------ list

void SettingsView::SetName(int column, int row, const VString* text, int where) {
    m_list.SetCellText(column, row, TextOf(text));
    // The flag marks a name set in this template itself, as opposed to one found in a base
    // template or not at all.
    m_list.SetCellFlag(column, row, where == WfTemplate::kFoundExact ? 1 : 0);
}

// Rebuilds the list, the label, the buttons and the template combo for m_selectedNode. Edits still
// in the cells are lost, so callers that want them kept commit first or go through RefillList.
void SettingsView::FillList() {
    m_list.DeleteAllRows();
    m_listEdited = 0;
    if (m_selectedNode == nullptr) return;
    const ProtocolTreeNode& node = *m_selectedNode;
    VString label;
    if (node.kind == ProtocolTreeNode::kRoot) {
        // Nothing below the root writes into a template.
        m_workflow = nullptr;
        m_machine = nullptr;
        m_localTemplate = nullptr;
        EnableControl(kTemplateCombo, false);
        EnableControl(kEditButton, false);
        if (pf::Window* list = m_list.GetWindow()) list->EnableWindow(false);
    } else {
        // These three belong together and always describe the shown node's workflow. CommitEdits
        // writes through them, so none may be changed alone.
        m_workflow = node.workflow;
        m_machine = m_workflow->GetMachine();
        m_localTemplate = &m_workflow->GetTemplate();
        EnableControl(kTemplateCombo, true);
        if (pf::Window* list = m_list.GetWindow()) list->EnableWindow(true);
        m_workflow->GetDisplayName(label, 1);
        auto captions = [&](int first, int second) {
            m_list.SetColumnCaption(kNameColumn, pf::LoadString(first).c_str());
            m_list.SetColumnCaption(kCheckColumn, pf::LoadString(second).c_str());
        };
        switch (node.kind) {
            case ProtocolTreeNode::kWorkflow:
                captions(kActStateNameText, kEnabledText);
                // States come first and act groups follow them: FillStateRows returns the number
                // of rows it filled, so with 5 states in rows 0 to 4 the first group goes into row
                // 5.
                FillActGroupRows(FillStateRows(false));
                break;
            case ProtocolTreeNode::kStates:
                captions(kStateNameText, kAutomaticText);
                label.Append(" - ");
                label.Append(pf::LoadString(kStatesText).c_str());
                FillStateRows(true);
                break;
            case ProtocolTreeNode::kActs:
                captions(kActNameText, kEnabledText);
                label.Append(" - ");
                label.Append(pf::LoadString(kActsText).c_str());
                FillActGroupRows(0);
                break;
            case ProtocolTreeNode::kExceptionState:
                captions(kActNameText, kEnabledText);
                label.Append(" @ ");
                if (m_machine != nullptr)
                    label.Append(m_machine->GetStateText(node.stateCode, kDisplayForm));
                FillExceptionRows(node.stateCode);
                break;
            default:
                break;
        }
    }
    if (m_form) m_form->SetDlgItemText(kNameLabel, label.Str());
    FitListColumns();

    const bool root = node.kind == ProtocolTreeNode::kRoot;
    const bool exception = node.kind == ProtocolTreeNode::kExceptionState;
    // An exception can be added from any node of a workflow, but only if some act group allows
    // one. Delete and Remove apply to a shown exception state alone.
    EnableControl(kExceptionButton, !root && HasExceptionCandidates() != 0);
    EnableControl(kDeleteButton, exception);
    EnableControl(kWizardButton, !root);
    EnableControl(kRemoveButton, exception);
    EnableControl(kTestButton, !root && IsWalkerAvailable());
    // Runs for the root as well, where m_workflow is null and the combo is emptied and disabled.
    FillTemplateCombo();
}

// Writes one row per state from row 0 and returns how many. The argument says whether the check
// column means Automatic; if it does not, the checks are greyed and empty.
int SettingsView::FillStateRows(bool automaticColumn) {
    if (m_machine == nullptr || m_localTemplate == nullptr) return 0;
    uint16_t count = 0;
    CodeList states = m_machine->GetStates(count);
    for (int row = 0; row < count; ++row) {
        const uint8_t code = states[row];
        m_list.SetCellText(kNameColumn, row, m_machine->GetStateText(code, kDisplayForm));
        int32_t where = 0;
        // A final state has no Automatic setting to offer, so its check is greyed like those of a
        // list without that column. Its name can still be edited.
        if (!automaticColumn || m_machine->IsFinalState(code)) {
            m_list.SetCellCheck(kCheckColumn, row, false);
            m_list.SetCellState(kCheckColumn, row, rdx::kStateGreyed);
            m_list.SetCellState(kSubstituteColumn, row, rdx::kStateEditable);
        } else {
            const int32_t automatic =
                m_localTemplate->GetEntryValue(kAutomatic, code, kState, 0, kInherit, where);
            m_list.SetCellState(kCheckColumn, row, rdx::kStateEditable);
            // An automatic state takes no substitute name, so its name cell is greyed.
            // OnListNotify applies the same rule when the check is clicked.
            if (automatic == 1) {
                m_list.SetCellCheck(kCheckColumn, row, true);
                m_list.SetCellState(kSubstituteColumn, row, rdx::kStateGreyed);
            } else {
                m_list.SetCellCheck(kCheckColumn, row, false);
                m_list.SetCellState(kSubstituteColumn, row, rdx::kStateEditable);
            }
            m_list.SetCellFlag(kCheckColumn, row, where == WfTemplate::kFoundExact ? 1 : 0);
        }
        const VString* name = m_localTemplate->GetEntryText(code, kState, 0, kInherit, where);
        SetName(kSubstituteColumn, row, name, where);
        // The row's number tells CommitEdits what the row stands for: the low byte holds a state
        // code, bits 16 to 23 an act group, and the other part stays 0. State 5 gives 0x00000005,
        // act group 5 gives 0x00050000.
        m_list.SetRowData(row, code);
    }
    return count;
}

namespace {

// Whether some row of the list already carries the act group.
bool HasGroupRow(CRListBox& list, uint8_t group) {
    // Only the low 16 bits of the result are taken as the number of rows.
    const int rows = static_cast<int>(list.GetRowCount() & 0xFFFF);
    for (int row = 0; row < rows; ++row) {
        if (((list.GetRowData(row) >> 16) & 0xFF) == group) return true;
    }
    return false;
}

}  // namespace

void SettingsView::FillActGroupRows(int firstRow) {
    if (m_machine == nullptr || m_localTemplate == nullptr) return;
    // Scope 0 addresses the entries that hold for the act group in general. FillExceptionRows
    // passes a state code in the same place to reach the entries for that state alone.
    const uint8_t scope = 0;
    int row = firstRow;
    // NextActGroup takes no argument, so the machine itself keeps the place of the walk: no second
    // walk may be started on it inside the loop. Group 0 ends it.
    for (uint8_t group = m_machine->FirstActGroup(); group != 0;
         group = m_machine->NextActGroup()) {
        // A group the walk meets again is shown once. HasGroupRow sees the rows of this same pass,
        // because each gets its row data before the next group is looked at.
        if (!m_machine->HasSelectableAct(group) || HasGroupRow(m_list, group)) continue;
        m_list.SetCellText(kNameColumn, row, m_machine->GetActGroupText(group, kDisplayForm));
        int32_t where = 0;
        const int32_t disabled =
            m_localTemplate->GetEntryValue(kDisabled, group, kActGroup, scope, kInherit, where);
        m_list.SetCellState(kCheckColumn, row, rdx::kStateEditable);
        // The check says enabled while the entry says disabled. Anything but 1 therefore shows as
        // ticked.
        m_list.SetCellCheck(kCheckColumn, row, disabled != 1);
        m_list.SetCellState(kSubstituteColumn, row,
                            disabled == 1 ? rdx::kStateGreyed : rdx::kStateEditable);
        m_list.SetCellFlag(kCheckColumn, row, where == WfTemplate::kFoundExact ? 1 : 0);
        const VString* name =
            m_localTemplate->GetEntryText(group, kActGroup, scope, kInherit, where);
        SetName(kSubstituteColumn, row, name, where);
        m_list.SetRowData(row, static_cast<uint32_t>(group) << 16);
        ++row;
    }
}

// The counterpart of FillActGroupRows for one state: the entries are read with that state's code
// as scope, and only act groups marked as exceptions there get a row. An inherited mark counts.
void SettingsView::FillExceptionRows(uint8_t stateCode) {
    if (m_machine == nullptr || m_localTemplate == nullptr) return;
    int row = 0;
    for (uint8_t group = m_machine->FirstActGroup(); group != 0;
         group = m_machine->NextActGroup()) {
        if (!m_machine->HasSelectableAct(group) || HasGroupRow(m_list, group)) continue;
        int32_t where = 0;
        if (m_localTemplate->GetEntryValue(kException, group, kActGroup, stateCode, kInherit,
                                           where) != 1)
            continue;
        m_list.SetCellText(kNameColumn, row, m_machine->GetActGroupText(group, kDisplayForm));
        const int32_t disabled =
            m_localTemplate->GetEntryValue(kDisabled, group, kActGroup, stateCode, kInherit, where);
        m_list.SetCellState(kCheckColumn, row, rdx::kStateEditable);
        m_list.SetCellCheck(kCheckColumn, row, disabled != 1);
        m_list.SetCellState(kSubstituteColumn, row,
                            disabled == 1 ? rdx::kStateGreyed : rdx::kStateEditable);
        m_list.SetCellFlag(kCheckColumn, row, where == WfTemplate::kFoundExact ? 1 : 0);
        const VString* name =
            m_localTemplate->GetEntryText(group, kActGroup, stateCode, kInherit, where);
        SetName(kSubstituteColumn, row, name, where);
        m_list.SetRowData(row, static_cast<uint32_t>(group) << 16);
        ++row;
    }
}

// Writes the rows of the shown node into the local template. Each cell is compared with the value
// the template search yields now, and only a difference is stored. So an inherited name that was
// left alone is not copied: with "Ask" in the base template, a cell reading "Ask" writes nothing
// and one reading "Offer" makes a local entry.
void SettingsView::CommitEdits(int flag) {
    (void)flag;
    if (m_workflow == nullptr || m_localTemplate == nullptr || m_selectedNode == nullptr) return;
    WfTemplate& local = *m_localTemplate;
    // Only the States node shows real Automatic values. Under the workflow node the same states
    // have greyed, empty checks, and writing those back would turn Automatic off for all of them.
    const bool atStates = m_selectedNode->kind == ProtocolTreeNode::kStates;
    // 0 for every node except an exception state, so the rows are written with the same scope they
    // were filled with.
    const uint8_t scope = m_selectedNode->stateCode;
    bool nameChanged = false;
    const int rows = static_cast<int>(m_list.GetRowCount() & 0xFFFF);
    for (int row = 0; row < rows; ++row) {
        const uint32_t value = m_list.GetRowData(row);
        char buffer[kNameLimit + 1] = {};
        m_list.GetCellText(kSubstituteColumn, row, buffer, sizeof buffer);
        int32_t where = 0;
        if (const uint8_t state = value & 0xFF; state != 0) {
            // Points into the template's own text, so it is compared before SetEntryText and not
            // used after it.
            const char* inherited = TextOf(local.GetEntryText(state, kState, 0, kInherit, where));
            if (std::strcmp(buffer, inherited) != 0) {
                local.SetEntryText(buffer, state, kState, 0);
                nameChanged = true;
                MarkModified();
            }
            // A state whose Automatic cell is greyed has nothing to say.
            if (atStates && m_machine != nullptr && !m_machine->IsFinalState(state)) {
                const int32_t checked = m_list.IsCellChecked(kCheckColumn, row) ? 1 : 0;
                if (checked != local.GetEntryValue(kAutomatic, state, kState, 0, kInherit, where)) {
                    local.SetEntryValue(kAutomatic, checked, state, kState, 0);
                    MarkModified();
                }
            }
        } else if (const uint8_t group = (value >> 16) & 0xFF; group != 0) {
            const char* inherited =
                TextOf(local.GetEntryText(group, kActGroup, scope, kInherit, where));
            if (std::strcmp(buffer, inherited) != 0) {
                local.SetEntryText(buffer, group, kActGroup, scope);
                nameChanged = true;
                MarkModified();
            }
            const bool checked = m_list.IsCellChecked(kCheckColumn, row);
            const int32_t disabled =
                local.GetEntryValue(kDisabled, group, kActGroup, scope, kInherit, where);
            // The check and the entry have opposite meanings, so they are compared crosswise:
            // ticked with a stored 1 writes 0, unticked with a stored 0 writes 1. In the other
            // cases nothing is written.
            if ((checked && disabled == 1) || (!checked && disabled == 0)) {
                local.SetEntryValue(kDisabled, checked ? 0 : 1, group, kActGroup, scope);
                MarkModified();
            }
        }
    }
    m_listEdited = 0;
    // Once for all rows, after the last has been written, so the host reads the finished template.
    // Checks alone do not cause it.
    if (nameChanged && m_host != nullptr) m_host->RefreshLinkLabels(m_workflow);
}

// Refills without losing what was typed, where FillList alone would drop it.
void SettingsView::RefillList() {
    if (m_listEdited) CommitEdits(0);
    FillList();
}

void SettingsView::MarkModified() {
    if (m_process != nullptr) m_process->SetModified(1, 0);
}

void SettingsView::FillTemplateCombo() {
    pf::ComboBox* combo = GetTemplateCombo();
    if (combo == nullptr) return;
    while (combo->GetCount() > 0) combo->DeleteString(0);
    // The root is shown or the workflow is gone: the list of templates is already empty at this
    // point and stays so.
    if (m_workflow == nullptr) {
        combo->EnableWindow(false);
        EnableControl(kEditButton, false);
        m_comboIndex = combo->GetCurSel();
        return;
    }
    combo->EnableWindow(true);
    const WfTemplate* base = m_workflow->GetTemplate().GetBaseTemplate();
    // Stays -1, no selection, when the workflow's base template is not among the entries added
    // below.
    int selection = -1;
    if (m_model != nullptr) {
        WfTemplate& builtIn = m_workflow->GetProtocolType() == 1 ? m_model->GetRequestTemplate()
                                                                 : m_model->GetOfferTemplate();
        const int index = combo->AddString(pf::LoadString(kNoneText));
        // Each entry carries the address of its template. The built-in template for the workflow's
        // protocol type is listed under the "none" text, so a workflow based on it shows that
        // entry as its choice.
        combo->SetItemData(index, reinterpret_cast<std::uintptr_t>(&builtIn));
        if (&builtIn == base) selection = index;
    }
    m_templates.clear();
    if (m_process != nullptr) {
        auto& templates = m_process->GetTemplates();
        const int32_t type =
            m_workflow->GetProtocolType() == 1 ? WfTemplate::kRequest : WfTemplate::kOffer;
        for (int32_t i = 0; i < templates.GetCount(); ++i) {
            WfTemplate* pattern = templates.At(i);
            // Stored before the test of the type, so m_templates keeps the same positions as the
            // process's own list, with null and unlisted templates included.
            m_templates.push_back(pattern);
            if (pattern == nullptr || pattern->GetType() != type) continue;
            const int index = combo->AddString(pattern->GetName().Str());
            combo->SetItemData(index, reinterpret_cast<std::uintptr_t>(pattern));
            if (pattern == base) selection = index;
        }
    }
    combo->SetCurSel(selection);
    // Counts on the built-in template standing at index 0: neither it nor "no selection" (-1)
    // enables the Edit button.
    EnableControl(kEditButton, selection > 0);
    m_comboIndex = combo->GetCurSel();
}

int SettingsView::HasExceptionCandidates() {
    if (m_machine == nullptr) return 0;
    for (uint8_t group = m_machine->FirstActGroup(); group != 0;
         group = m_machine->NextActGroup()) {
        uint16_t count = 0;
        CodeList states = m_machine->GetStatesOfActGroup(group, count);
        // An act group counts only if it occurs in at least two states and has a selectable act. A
        // group found in states 2 and 4 enables the Exception button, one found in state 2 alone
        // does not. The first match settles it.
        if (count >= 2 && m_machine->HasSelectableAct(group)) return 1;
    }
    return 0;
}

void SettingsView::OnException() {
    if (m_workflow == nullptr || m_machine == nullptr) return;
    m_nameCellActive = 0;
    if (m_undo != nullptr) m_undo->ResetSettingsUndo();
    pf::PropertySheet sheet(kExceptionCaption, this);
    // Committed before the dialog opens, so that the page in it works on the template as the user
    // sees it, and FillList afterwards loses nothing. These edits stay even if the dialog is
    // cancelled.
    CommitEdits(0);
    // Declared after the sheet and so destroyed before it; both live until this method returns,
    // beyond the modal loop.
    AddStateByAct page(&sheet, m_workflow, nullptr, m_machine);
    sheet.AddPage(&page);
    if (sheet.DoModal() != pf::dlgid::kOk) return;
    // The tree gets the nodes of new exceptions first, then the list is filled again from the
    // changed template.
    RefreshWorkflowItems(m_workflow);
    FillList();
    MarkModified();
}

// ------------------------------------------------------------ notifications

bool SettingsView::OnFormCommand(pf::WParam wParam, pf::LParam lParam) {
    (void)lParam;
    // A command message carries the control's id in the low word and its notification code in the
    // high word.
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        // The controls named in this switch count as handled whatever the code is. The buttons
        // further down react to a click only, and their other codes go back to the dialog.
        case kList:
            OnListNotify(code);
            return true;
        case kSplitter:
            if (code == splitter::kMoved) {
                ResizeControls(GetClientRect().Height(), 0);
                Invalidate(true);
                UpdateWindow();
            }
            return true;
        case kExceptionButton:
            if (code == pf::bn::kClicked) OnException();
            return true;
        case kTemplateCombo:
            if (code == pf::cbn::kSelChange) OnTemplateChanged();
            return true;
        default:
            break;
    }
    if (code != pf::bn::kClicked) return false;
    // The buttons run as their commands do, with the same enabling.
    int command = 0;
    switch (id) {
        case kEditButton:
            OnEditTemplate();
            return true;
        case kDeleteButton:
            command = kCmdDeleteException;
            break;
        case kRemoveButton:
            command = kCmdRemove;
            break;
        case kWizardButton:
            command = kCmdWizard;
            break;
        case kTestButton:
            command = kCmdTest;
            break;
        default:
            return false;
    }
    OnCmdMsg(command, nullptr);
    return true;
}

void SettingsView::OnListNotify(unsigned code) {
    int column = -1;
    int row = -1;
    // Both stay -1 unless the list fills them in; the cases below work on this cell.
    m_list.GetCurrentCell(column, row);
    switch (code) {
        case rdx::notify::kCellEntered:
        case rdx::notify::kEditBegun:
            // Tracks whether the current cell is a substitute name. A new selection in the tree
            // and the exception dialog both reset it.
            m_nameCellActive = column == kSubstituteColumn ? 1 : 0;
            break;
        case rdx::notify::kRightClick: {
            // The cursor is given in screen coordinates and the menu wants the page's, hence the
            // conversion.
            pf::Point point = pf::GetCursorPos();
            ScreenToClient(point);
            ShowContextMenu(point, true);
            break;
        }
        case rdx::notify::kCellChanged:
            // Only noted here: the template is not written until CommitEdits runs. RefillList and
            // OnUpdate use the mark to see whether there is anything to write back.
            m_listEdited = 1;
            if (column == kCheckColumn) {
                const bool checked = m_list.IsCellChecked(kCheckColumn, row);
                const bool stateRow = (m_list.GetRowData(row) & 0xFF) != 0;
                // A state set to Automatic takes no name; a disabled act group neither.
                const bool greyed = stateRow ? checked : !checked;
                m_list.SetCellState(kSubstituteColumn, row,
                                    greyed ? rdx::kStateGreyed : rdx::kStateEditable);
                MarkModified();
            } else if (column == kSubstituteColumn) {
                if (m_undo != nullptr) m_undo->ResetSettingsUndo();
                // The name is shown as this template's own as soon as it is typed, ahead of the
                // commit that stores it.
                if (m_list.GetCellFlag(kSubstituteColumn, row) == 0)
                    m_list.SetCellFlag(kSubstituteColumn, row, 1);
                MarkModified();
            }
            break;
        default:
            break;
    }
}

bool SettingsView::OnFormNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    (void)wParam;
    const auto* header = reinterpret_cast<const pf::NotifyHeader*>(lParam);
    // Anything not sent by the tree is left to the dialog, as are the tree's notifications other
    // than a changed selection.
    if (header == nullptr || header->idFrom != static_cast<std::uintptr_t>(kTree)) return false;
    if (header->code == pf::tvn::kSelChanged) {
        const auto* info = reinterpret_cast<const pf::NotifyTreeView*>(lParam);
        OnSelectionChanged(info->itemNew.hItem);
        if (result != nullptr) *result = 0;
        return true;
    }
    return false;
}

// ------------------------------------------------------------ document

void SettingsView::OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) {
    if (!m_initialised) {
        // The page is set up when it is first shown: until then nobody sees,
        // prints or searches its tree, and the first display reads the
        // process as it is then. A map of thousands of workflows opens
        // without building tens of thousands of items on a page not looked
        // at.
        if (hint == kHintPageShown && hintObject == this) OnInitialUpdate();
        return;
    }
    // This test comes before those for kHintCommit and kHintPageHidden, so those two reach their
    // own branches only while their low four bits are 0. Keep that in mind when adding hints.
    if ((hint & 0xF) != 0) {
        // What the user typed is written back before the list is refilled
        // for the new state of the process.
        if (m_listEdited) CommitEdits(0);
        SyncTree();
        RefreshWorkflowNames();
        FillList();
        // For the root the workflow is null and the call returns at once.
        if (m_selectedNode != nullptr) RefreshWorkflowItems(m_selectedNode->workflow);
        return;
    }
    if (hint == kHintCommit) {
        // Comes first, since it clears the pointers of a workflow that has left the process;
        // CommitEdits then finds nothing to write to.
        SyncTree();
        CommitEdits(0);
        return;
    }
    // The page is about to be hidden: its edits are kept as on a save.
    if (hint == kHintPageHidden) CommitEdits(0);
    pf::View::OnUpdate(sender, hint, hintObject);
}

void SettingsView::OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) {
    if (activate && !m_initialised) OnInitialUpdate();
    // Equal views mean that no other view is involved, as when the frame itself is activated
    // again. Only a real change of view refills the list or, on leaving, commits it.
    if (activate && activated != deactivated) {
        SyncTree();
        RefillList();
        if (m_undo != nullptr) m_undo->ResetSettingsUndo();
    } else if (!activate && activated != deactivated) {
        CommitEdits(0);
    }
    pf::View::OnActivateView(activate, activated, deactivated);
}

void SettingsView::OnShowWindow(bool show, unsigned status) {
    // Shown some other way than by its tab (a frame of its own): the first
    // display all the same, once the owners are known.
    if (show && !m_initialised && m_host != nullptr) OnInitialUpdate();
    pf::View::OnShowWindow(show, status);
}

void SettingsView::OnSetFocus(pf::Window* oldWindow) {
    pf::View::OnSetFocus(oldWindow);
    // A click into the page of a window that is not the active one makes
    // its window the active one.
    pf::MdiChild* frame = GetParentFrame();
    // Null when the page does not stand in an MDI child window; there is then nothing to activate.
    pf::MdiFrame* main = frame != nullptr ? frame->GetMDIFrame() : nullptr;
    if (main != nullptr && main->MDIGetActive() != frame) frame->MDIActivate();
}

void SettingsView::OnRButtonUp(unsigned flags, pf::Point point) {
    (void)flags;
    // The form covers the page and shows the menu for its background.
    if (!m_form) ShowContextMenu(point, false);
}

void SettingsView::OnFormRButtonUp(pf::Point point) {
    if (!m_form) return;
    // A release over the list has had its menu from the list.
    if (pf::Window* list = m_list.GetWindow()) {
        pf::Rect rect = list->GetWindowRect();
        m_form->ScreenToClient(rect);
        // Left and top belong to the list, right and bottom no longer do, as is usual for window
        // rectangles.
        if (point.x >= rect.left && point.x < rect.right && point.y >= rect.top &&
            point.y < rect.bottom)
            return;
    }
    // From the form's coordinates over the screen's to the page's, which ShowContextMenu is given
    // by its other callers as well.
    m_form->ClientToScreen(point);
    ScreenToClient(point);
    ShowContextMenu(point, false);
}

void SettingsView::OnDestroy() {
    // The dialog's window is destroyed before its object is released, and both happen while the
    // page's own window still exists.
    if (m_findDialog) m_findDialog->DestroyWindow();
    m_findDialog.reset();
    m_closedDialog.reset();
    // Done before the base class finishes, so a late notification from the tree finds no node and
    // CommitEdits has none to work for. Nothing is committed here: edits have to be written back
    // earlier, by a hint or when the view is left.
    FreeAllNodes();
    pf::View::OnDestroy();
}
