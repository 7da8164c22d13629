// The Scripts tab: its controls, the tree of scripts, loading and storing
// texts, and its place among the document's views.
#include "script/views/ScriptView.h"

#include <algorithm>
#include <cstring>

#include "MODEL/ProcedureScan.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "foundation/TextCase.h"
#include "foundation/VOrdCollect.h"
#include "platform/Brush.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Message.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/TreeView.h"

namespace {

// Returned as a std::string, so the text outlives the loaded string, which is a temporary and ends
// with this statement.
std::string Text(int id) {
    return LoadedString(id).GetText();
}

constexpr int kTitleHeight = 16;
constexpr int kButtonHeight = 24;
// The splitter's first place and width.
constexpr int kSplitterLeft = 205;
constexpr int kSplitterWidth = 5;

std::unique_ptr<pf::Font> MakeFont(const char* face, int points) {
    pf::LogFont record;
    // A negative height asks for the character height, without internal leading. Points become
    // pixels at 96 per inch, multiplied before dividing so little is lost: 9 points give -864 / 72
    // = -12.
    record.height = -points * 96 / 72;
    std::strncpy(record.faceName, face, sizeof record.faceName - 1);
    return std::make_unique<pf::Font>(record);
}

}  // namespace

// Begins with the same text that ProcessNameText falls back on, so the root and the title have a
// label before any process is set.
ScriptView::ScriptView() : m_processName(Text(133)) {}

ScriptView::~ScriptView() = default;

void ScriptView::OnDraw(pf::DC& dc) {
    pf::Brush background(pf::GetSysColor(pf::sys::kBtnFace));
    dc.FillRect(GetClientRect(), &background);
}

// ---------------------------------------------------------------- controls

void ScriptView::InitControls() {
    // Reached from sizing, showing, filling and setting the process, so a second call must do
    // nothing. Without a window there is no parent to create the controls in.
    if (m_controlsReady || !IsWindow()) return;
    // A provisional place for the title, the editor and the buttons. RecalcLayout gives them their
    // real rectangles, so it has to run after this method.
    const pf::Rect none{0, 0, 10, 10};
    m_tree.Create(pf::ws::kTabStop | pf::ws::kBorder, 0, 0, 200, 200, this, kTree, true);
    // The closed and open folder, then the script (twice: a selected script
    // shows the same picture).
    for (int bitmap : {169, 170, 171, 171}) m_tree.AddImage(bitmap);
    m_title.Create("", pf::ws::kChild | pf::ws::kVisible, none, this, kTitle);
    m_editor.Create(pf::ws::kChild | pf::ws::kVisible | pf::ws::kTabStop | pf::ws::kBorder |
                        pf::ws::kVScroll | pf::ws::kHScroll | pf::es::kMultiLine |
                        pf::es::kAutoVScroll | pf::es::kAutoHScroll | pf::es::kWantReturn |
                        pf::es::kNoHideSel,
                    none, this, kEditor);
    const uint32_t buttonStyle = pf::ws::kChild | pf::ws::kVisible | pf::ws::kTabStop;
    m_newButton.Create("&New...", buttonStyle, none, this, kNewButton);
    m_validateButton.Create("V&alidate", buttonStyle, none, this, kValidateButton);
    m_deleteButton.Create("&Delete", buttonStyle, none, this, kDeleteButton);
    const pf::Rect client = GetClientRect();
    // From here on the splitter itself holds the dividing position. RecalcLayout asks it for its
    // rectangle and arranges the other controls around the answer.
    m_splitter.Create(splitter::kVerticalLook | splitter::kGrey3D,
                      pf::Rect{kSplitterLeft, 0, kSplitterLeft + kSplitterWidth,
                               std::max<int>(client.bottom - client.top, 10)},
                      this, kSplitter);
    m_splitter.SetLimits(kSplitMin, 0, kSplitMax, splitter::kNoLimit);
    m_formFont = CreateDialogFont();
    SetDialogFont(*this, m_formFont.get());
    // Scripts are read in a fixed-pitch face.
    m_editorFont = MakeFont("Fixedsys", 9);
    // Set after the form font, so the editor ends with this face whatever the call above gave it.
    // The font objects are members because the controls go on using them after this method
    // returns.
    m_editor.SetFont(m_editorFont.get());
    m_editor.SetReadOnly(false);
    // For an edit control, 0 asks for the largest possible limit in place of the default one,
    // which a long joined text could exceed.
    m_editor.SetLimitText(0);
    // Raised last: RecalcLayout, RefreshTree and OnUpdate test it before they touch a control, so
    // none of them works on one that has not been created.
    m_controlsReady = true;
}

void ScriptView::OnSize(unsigned type, int cx, int cy) {
    pf::View::OnSize(type, cx, cy);
    // A hidden page is sized with its tab view; its controls wait until it
    // is first needed.
    if (IsUnmadeAndHidden()) return;
    // Does nothing once the controls exist, so later size changes only lay them out again.
    InitControls();
    RecalcLayout();
}

// A pending page goes through Fill, which makes and lays out the controls itself. The other branch
// serves a page shown without a process: it gets its controls but no tree.
void ScriptView::OnShowWindow(bool show, unsigned status) {
    pf::View::OnShowWindow(show, status);
    if (!show) return;
    // However the page comes to show, it shows filled.
    if (m_fillPending) {
        Fill();
    } else if (!m_controlsReady) {
        InitControls();
        RecalcLayout();
    }
}

bool ScriptView::IsUnmadeAndHidden() const {
    // The test for a window keeps a view that has none from counting as hidden. Such a view goes
    // on to InitControls, which returns on its own check.
    return !m_controlsReady && IsWindow() && !IsWindowVisible();
}

void ScriptView::RecalcLayout() {
    if (!m_controlsReady) return;
    const pf::Rect client = GetClientRect();
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // Filled in beforehand with the first place, so the arithmetic below has usable numbers even
    // if the splitter leaves the rectangle alone.
    pf::Rect bar{kSplitterLeft, 0, kSplitterLeft + kSplitterWidth, height};
    // The splitter writes into bar through the pointer. A sent message is finished before the call
    // returns, so a local variable is enough.
    m_splitter.SendMessage(pf::wm::kCommand, splitter::kGetRect,
                           reinterpret_cast<pf::LParam>(&bar));
    const int barWidth = std::max(bar.right - bar.left, 1);
    // The left edge is held within the limits before anything is placed by it, so tree and editor
    // always agree with the bar's own range.
    const int split = std::clamp(static_cast<int>(bar.left), kSplitMin, kSplitMax);
    m_splitter.SetLimits(kSplitMin, 0, kSplitMax, splitter::kNoLimit);
    m_splitter.MoveWindow(pf::Rect{split, 0, split + barWidth, height});
    const int titleLeft = split + barWidth + 1;
    m_title.MoveWindow(pf::Rect{titleLeft, 0, width, kTitleHeight});
    const int editorLeft = split + barWidth;
    m_editor.MoveWindow(pf::Rect{editorLeft, kTitleHeight + 3, width, height});
    const int treeWidth = split - 1;
    // The buttons take the bottom of the left side. With a height of 400 the tree gets 374 and the
    // buttons run from 376 to 400. Below a height of 46 the tree keeps 20 and the buttons slide
    // out of view.
    const int treeHeight = std::max(height - kButtonHeight - 2, 20);
    m_tree.MoveWindow(pf::Rect{0, 0, treeWidth, treeHeight});
    const int top = treeHeight + 2;
    // New and Delete take a third each and Validate takes the rest, so no gap is left by the
    // rounding. A width of 205 gives thirds of 68: New 0 to 68, Validate 68 to 137, Delete 137 to
    // 205.
    const int third = treeWidth / 3;
    m_newButton.MoveWindow(pf::Rect{0, top, third, top + kButtonHeight});
    m_validateButton.MoveWindow(
        pf::Rect{third, top, third + (treeWidth - 2 * third), top + kButtonHeight});
    m_deleteButton.MoveWindow(pf::Rect{treeWidth - third, top, treeWidth, top + kButtonHeight});
}

// ---------------------------------------------------------------- the view's life

void ScriptView::OnInitialUpdate() {
    // Hidden at its first update (the Scripts tab at the open of a map),
    // the page is filled when it is first needed.
    if (IsUnmadeAndHidden()) {
        // Without a process there is nothing to fill from. SetBusinessProcess raises the flag if
        // one arrives while the page is still hidden.
        m_fillPending = m_process != nullptr;
        return;
    }
    Fill();
}

void ScriptView::Fill() {
    // Lowered before anything else: RefreshTree and LoadNodeText call FillIfPending, and
    // GetSelectedNode calls FillBeforeReading, and to them the page must no longer look pending.
    m_fillPending = false;
    InitControls();
    // Read before RefreshTree, which labels a new root with it.
    m_processName = ProcessNameText();
    m_titleText = m_processName;
    m_title.SetWindowText(m_titleText);
    RecalcLayout();
    RefreshTree(kRefreshAll);
    // RefreshTree has built and selected the root if the tree was empty, so the current node and
    // the text in the editor now belong together.
    m_currentNode = GetSelectedNode();
    m_editor.SetSel(0, 0);
    m_editor.ScrollCaret();
}

void ScriptView::SetBusinessProcess(WfBusProcess* process) {
    m_process = process;
    if (IsUnmadeAndHidden()) {
        m_fillPending = m_process != nullptr;
        return;
    }
    InitControls();
    // Only an empty tree is filled here. If it already has a root, the call just changes the
    // process that later refreshes and stores use.
    if (m_process != nullptr && m_controlsReady && GetTreeRoot(m_tree) == 0) OnInitialUpdate();
}

void ScriptView::OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) {
    (void)sender;
    // The page about to be shown is filled first; any other hint to a
    // pending page is covered by that fill, which reads the process then.
    if (hint == kHintPageShown && hintObject == this) FillIfPending();
    if (m_process == nullptr || !m_controlsReady) return;
    // The low four bits of the hint are the refresh flags that RefreshTree takes. Hints without
    // any of them leave the tree as it is.
    const int flags = static_cast<int>(hint & 0x0F);
    if (flags != 0) {
        RefreshTree(flags);
        // The flags that drop nodes also mean that texts may have changed in the model, so the
        // editor is loaded again. This replaces what it holds, including typing not yet stored.
        if ((flags & 6) != 0 && m_currentNode != nullptr) LoadNodeText(m_currentNode);
    }
    // A commit hint writes pending typing to the model. StoreNodeText returns at once if nothing
    // was typed.
    if (hint >= kHintCommitFirst && hint <= kHintCommitLast) StoreNodeText(GetSelectedNode());
}

void ScriptView::OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) {
    if (activated == nullptr) return;
    if (m_fillPending) {
        // A page never filled has nothing to store.
        if (!activate || activated != this) return;
        Fill();
    }
    // Either sign of leaving counts: a plain deactivation, or an activation that names this view
    // as the one being left. The typed text is stored before another view can read the model.
    if (!activate || (deactivated == this && activated != this)) {
        StoreNodeText(GetSelectedNode());
        return;
    }
    // Coming from another view, the scripts may have changed there, so the tree is compared with
    // the model again. If the page merely gets the activation back, a repaint is enough.
    if (activated == this && deactivated != nullptr && deactivated != this) {
        RefreshTree(kRefreshAll);
    } else {
        Invalidate(true);
    }
}

void ScriptView::OnDestroy() {
    m_fillPending = false;
    m_findDialog.reset();
    m_closedDialog.reset();
    m_currentNode = nullptr;
    // The records let go of their items before they are deleted, so a selection change reported
    // while the window goes down finds no record to store or load.
    for (ScriptTreeItem* node : m_nodes) node->item = 0;
    m_nodes.DeleteAll();
    pf::View::OnDestroy();
}

pf::LResult ScriptView::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    if (message == ScriptEdit::kStoreMessage) {
        // The editor asks for a store now, and StoreNodeText skips text that is not marked as
        // modified, so the mark is set first.
        m_textModified = true;
        // The editor's text belongs to m_currentNode, which may differ from the tree's selection
        // while a change of selection is under way.
        StoreNodeText(m_currentNode);
        return 0;
    }
    if (message == pf::wm::kMenuSelect) {
        m_highlighted = pf::HighlightedCommandOf(wParam, lParam);
        return 0;
    }
    if (message == pf::wm::kCommandHelp) return OnCommandHelp() ? 1 : 0;
    return pf::View::WindowProc(message, wParam, lParam);
}

bool ScriptView::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kEditor:
            if (code == pf::en::kChange) OnEditorChange();
            // The view's own controls are answered here whatever the notification code, so their
            // other notifications do not go on to the base class.
            return true;
        case kSplitter:
            if (code == splitter::kMoved) {
                // The bar has already moved. The layout reads its new place and moves the
                // neighbours, and the view is repainted at once so that no strip of the old place
                // remains.
                RecalcLayout();
                Invalidate(true);
                UpdateWindow();
            }
            return true;
        case kNewButton:
            if (code == pf::bn::kClicked) OnNew();
            return true;
        case kValidateButton:
            if (code == pf::bn::kClicked) OnValidate();
            return true;
        case kDeleteButton:
            if (code == pf::bn::kClicked) OnDelete();
            return true;
        default:
            return pf::View::OnCommand(wParam, lParam);
    }
}

bool ScriptView::OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    auto* header = reinterpret_cast<pf::NotifyHeader*>(lParam);
    // The sender and the code are checked through the common header first, because only a
    // selection change carries the larger tree record that the next cast reads.
    if (header != nullptr && static_cast<int>(wParam) == kTree &&
        header->code == pf::tvn::kSelChanged) {
        auto* change = reinterpret_cast<pf::NotifyTreeView*>(lParam);
        OnSelChanged(change->itemOld.hItem, change->itemNew.hItem);
        *result = 0;
        return true;
    }
    return pf::View::OnNotify(wParam, lParam, result);
}

void ScriptView::OnSelChanged(pf::TreeItem oldItem, pf::TreeItem newItem) {
    // The record of an item a refresh removed is gone already: its text
    // was stored before it went.
    if (ScriptTreeItem* old = NodeOf(oldItem)) StoreNodeText(old);
    // Looked up only after the store. Storing refreshes the tree, which can take records away, so
    // a pointer fetched earlier might no longer be in m_nodes.
    ScriptTreeItem* next = NodeOf(newItem);
    // Storing may have removed the item chosen; the one selected now counts.
    if (next == nullptr) next = GetSelectedNode();
    if (next == nullptr) return;
    m_currentNode = next;
    // Must follow the store of the old node: loading overwrites the editor and lowers the modified
    // mark, and typing not stored by then would be lost.
    LoadNodeText(next);
}

void ScriptView::OnEditorChange() {
    // ShowText sets the editor's text itself, and the change this reports is not typing. Without
    // the test a script that was only looked at would count as modified.
    if (m_loading) return;
    ScriptTreeItem* node = m_currentNode;
    if (m_editor.GetWindowTextLength() == 0) {
        // An emptied script leaves the tree at once.
        StoreNodeText(node);
        // If the store removed the node, the editor already shows another node's text, which must
        // not be marked as typed. The old pointer is only compared here, not followed.
        if (m_currentNode != node) return;
    }
    m_textModified = true;
}

// ---------------------------------------------------------------- model texts

int ScriptView::ProcedureSlotCount() const {
    // Slots are numbered through: the fixed ones first, then the extra procedures. This count is
    // the upper bound for ProcedureSlot.
    if (m_process == nullptr) return 0;
    return WfBusProcess::kProcedureSlots + static_cast<int>(m_process->GetExtraProcedures().size());
}

const VString* ScriptView::ProcedureSlot(int slot) const {
    if (m_process == nullptr || slot < 0) return nullptr;
    if (slot < WfBusProcess::kProcedureSlots) return &m_process->GetProcedures()[slot];
    auto& extra = m_process->GetExtraProcedures();
    // With 25 fixed slots, slot 24 is the last of them and slot 26 is extra[1]. A slot past the
    // extras gives null, so callers outside a counted loop have to test the result.
    const auto index = static_cast<size_t>(slot - WfBusProcess::kProcedureSlots);
    return index < extra.size() ? &extra[index] : nullptr;
}

std::string ScriptView::SlotName(int slot) const {
    const VString* text = ProcedureSlot(slot);
    VString name;
    // The name is taken from the procedure's text, so it follows an edit of the Sub or Function
    // line. A missing slot gives an empty name.
    if (text != nullptr) m_process->GetSubName(text->GetText(), name);
    return name.GetText();
}

std::string ScriptView::DisplayName(WfAnchor* owner) const {
    if (owner == nullptr) return {};
    VString name;
    owner->GetDisplayName(name, 1);
    return name.GetText();
}

std::string ScriptView::MomentName(WfAnchor* owner, int list, uint8_t code, int textKind) const {
    VString name;
    if (owner == nullptr) return {};
    // Kind 2 asks for the short text of the moment and any other value for the full one. The tree
    // and the title both pass 3.
    if (textKind == 2)
        owner->GetCodeShortText(list, code, name);
    else
        owner->GetCodeText(list, code, name);
    return name.GetText();
}

int ScriptView::ComponentIndex(const WfAnchor* owner) const {
    if (m_process == nullptr || owner == nullptr) return -1;
    // The search compares pointers only. A result of -1 says that the process does not hold the
    // object now, which is how NodeStillHasScript finds nodes whose component was removed.
    for (int32_t i = 0; i < m_process->GetComponentCount(); ++i)
        if (m_process->GetComponentAt(i) == static_cast<const WfComponent*>(owner)) return i;
    return -1;
}

int ScriptView::ListOfKind(int kind) {
    // Turns a node's kind back into the number of its object's script list: three lists for a
    // workflow, two for a component. RefreshTree computes the kind from the list, so the two must
    // be changed together.
    switch (kind) {
        case ScriptTreeItem::kAct:
        case ScriptTreeItem::kMethod:
            return 0;
        case ScriptTreeItem::kState:
        case ScriptTreeItem::kEvent:
            return 1;
        case ScriptTreeItem::kNotification:
            return 2;
        default:
            return -1;
    }
}

bool ScriptView::IsJoinedKind(int kind) {
    // These nodes show several scripts put together by NodeText; the remaining kinds stand for a
    // single text.
    return kind == ScriptTreeItem::kProcess || kind == ScriptTreeItem::kProcedures ||
           kind == ScriptTreeItem::kWorkflow || kind == ScriptTreeItem::kComponent;
}

std::string ScriptView::ObjectText(WfAnchor* owner) const {
    std::string text;
    if (owner == nullptr) return text;
    for (int32_t list = 0; list < owner->GetProcListCount(); ++list) {
        ScriptList* scripts = owner->GetProcList(list);
        if (scripts == nullptr) continue;
        ScriptList::Position position = scripts->GetStartPosition();
        uint8_t code = 0;
        while (position != ScriptList::Position{}) {
            // The call moves position on to the next entry and reports the moment key in code, so
            // the loop ends when position has become the empty value.
            const VString* script = scripts->GetNextScript(position, code);
            if (script != nullptr) text += script->GetText();
            text += "\r\n";
        }
    }
    return text;
}

std::string ScriptView::ProcessText() const {
    std::string text;
    if (m_process == nullptr) return text;
    // Empty pieces add nothing, not even a line end, so unused slots leave no blank lines in the
    // joined text.
    auto part = [&text](const VString& piece) {
        if (piece.IsEmpty()) return;
        text += piece.GetText();
        text += "\r\n";
    };
    part(m_process->GetDeclarations());
    part(m_process->GetLoadProcedure());
    part(m_process->GetUnloadProcedure());
    for (int slot = 0; slot < ProcedureSlotCount(); ++slot) part(*ProcedureSlot(slot));
    for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
        // A component that is not an anchor gives null here, and the casts below turn null into
        // null again, so it is skipped without a test of its own.
        auto* anchor = dynamic_cast<WfAnchor*>(m_process->GetComponentAt(i));
        if (dynamic_cast<WfWorkflow*>(anchor) != nullptr ||
            dynamic_cast<WfMolecule*>(anchor) != nullptr)
            text += ObjectText(anchor);
    }
    return text;
}

std::string ScriptView::NodeText(const ScriptTreeItem* node) const {
    // The text is read from the model and not from the editor, so typing that has not been stored
    // is missing from it. StoreNodeText has to run first where that matters.
    if (node == nullptr || m_process == nullptr) return {};
    switch (node->kind) {
        case ScriptTreeItem::kProcess:
            return ProcessText();
        case ScriptTreeItem::kDeclarations:
            return m_process->GetDeclarations().GetText();
        case ScriptTreeItem::kLoad:
            return m_process->GetLoadProcedure().GetText();
        case ScriptTreeItem::kUnload:
            return m_process->GetUnloadProcedure().GetText();
        case ScriptTreeItem::kProcedures: {
            std::string text;
            for (const VString* piece :
                 {&m_process->GetLoadProcedure(), &m_process->GetUnloadProcedure()})
                if (!piece->IsEmpty()) text += std::string(piece->GetText()) + "\r\n";
            for (int slot = 0; slot < ProcedureSlotCount(); ++slot)
                if (!ProcedureSlot(slot)->IsEmpty())
                    text += std::string(ProcedureSlot(slot)->GetText()) + "\r\n";
            return text;
        }
        case ScriptTreeItem::kProcedure: {
            const VString* slot = ProcedureSlot(node->key);
            return slot != nullptr ? slot->GetText() : "";
        }
        case ScriptTreeItem::kWorkflow:
        case ScriptTreeItem::kComponent:
            return ObjectText(node->owner);
        default: {
            if (node->owner == nullptr) return {};
            // The remaining kinds are single moments of an object: the kind gives the list, the
            // key gives the moment. An entry that is not there reads as empty text.
            const VString* script = node->owner->GetProcScript(ListOfKind(node->kind), node->key);
            return script != nullptr ? script->GetText() : "";
        }
    }
}

// ---------------------------------------------------------------- the tree

ScriptTreeItem* ScriptView::NodeOf(pf::TreeItem item) const {
    // Records detached by RemoveBranch carry item 0, so without this test a search for no item
    // could return one of them.
    if (item == 0) return nullptr;
    for (ScriptTreeItem* node : m_nodes)
        if (node->item == item) return node;
    return nullptr;
}

ScriptTreeItem* ScriptView::GetSelectedNode() const {
    FillBeforeReading();
    return NodeOf(m_tree.GetSelectedItem());
}

ScriptTreeItem* ScriptView::FindNode(int kind, const WfAnchor* owner, int key) const {
    FillBeforeReading();
    // Searches the tree in display order. A negative key accepts any key, as needed for the
    // process, the Procedures node and the objects, which are told apart by kind and owner alone.
    for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
         item = GetTreeNextPreorder(m_tree, item)) {
        ScriptTreeItem* node = NodeOf(item);
        if (node != nullptr && node->kind == kind && node->owner == owner &&
            (key < 0 || node->key == key))
            return node;
    }
    return nullptr;
}

ScriptTreeItem* ScriptView::AddNode(int kind, WfAnchor* owner, uint8_t key, pf::TreeItem parent,
                                    pf::TreeItem after, const std::string& text, int image) {
    auto* node = new ScriptTreeItem(kind, owner, key);
    // m_nodes keeps the record and the tree item only points to it. NodeOf finds the record once
    // its item has been set below.
    m_nodes.Add(node);
    node->item = m_tree.InsertItem(parent, after, text, image, true);
    m_tree.SetItemData(node->item, reinterpret_cast<std::intptr_t>(node));
    return node;
}

pf::TreeItem ScriptView::SortedPlace(pf::TreeItem parent, const std::string& text) const {
    // Gives the sibling to insert after, and relies on the children being in order already. With
    // "Init" and "Open" present, "Load" passes "Init", stops at "Open" and goes after "Init".
    // Equal texts go after each other; a text before all others goes first.
    pf::TreeItem after = pf::kTviFirst;
    for (pf::TreeItem child = m_tree.GetChildItem(parent); child != 0;
         child = m_tree.GetNextSiblingItem(child)) {
        if (CompareNoCase(m_tree.pf::TreeView::GetItemText(child), text) > 0) break;
        after = child;
    }
    return after;
}

void ScriptView::RemoveBranch(pf::TreeItem item) {
    // The records of the branch stop answering for their items first, so
    // the selection change the removal reports never stores or loads them.
    std::vector<ScriptTreeItem*> gone;
    // The first item outside the branch ends the walk. It is 0 when the branch is the last one in
    // the tree, and the walk then runs to the end.
    const pf::TreeItem end = GetTreeNextSkipChildren(m_tree, item);
    for (pf::TreeItem it = item; it != 0 && it != end; it = GetTreeNextPreorder(m_tree, it)) {
        if (ScriptTreeItem* node = NodeOf(it)) gone.push_back(node);
    }
    // Where the selection goes when it was in the branch: the item before,
    // else the parent.
    pf::TreeItem fallback = m_tree.GetPrevSiblingItem(item);
    if (fallback == 0) fallback = m_tree.GetParentItem(item);
    for (ScriptTreeItem* node : gone) {
        // Once the item is 0, NodeOf no longer finds the record. The current node and the origin
        // of the search let go of it as well, so nothing keeps pointing to it.
        node->item = 0;
        if (node == m_currentNode) m_currentNode = nullptr;
        if (node == m_findOrigin.node) m_findOrigin = FindOrigin{};
    }
    m_tree.DeleteItem(item);
    // The records leave m_nodes only after the tree has dropped the items, whose data still
    // pointed to them until then.
    for (ScriptTreeItem* node : gone) {
        for (int32_t i = 0; i < m_nodes.GetCount(); ++i)
            if (m_nodes.At(i) == node) {
                m_nodes.Take(i);
                break;
            }
    }
    if (m_currentNode == nullptr) {
        // The selection moves to a remaining node: its text is shown.
        if (GetSelectedNode() == nullptr && fallback != 0) m_tree.SelectItem(fallback);
        // Selecting an item normally reports back to OnSelChanged, which loads the text. This
        // covers the case where the tree had already moved the selection without a load, and
        // avoids loading twice.
        if (ScriptTreeItem* now = GetSelectedNode(); now != nullptr && m_currentNode != now) {
            m_currentNode = now;
            LoadNodeText(now);
        }
    }
}

bool ScriptView::NodeStillHasScript(const ScriptTreeItem* node) const {
    switch (node->kind) {
        case ScriptTreeItem::kProcedure: {
            const VString* slot = ProcedureSlot(node->key);
            return slot != nullptr && !slot->IsEmpty();
        }
        case ScriptTreeItem::kWorkflow:
        case ScriptTreeItem::kComponent: {
            // Asked before anything is called on the owner, because the component may have left
            // the process while its node is still in the tree.
            if (ComponentIndex(node->owner) < 0) return false;
            for (int32_t list = 0; list < node->owner->GetProcListCount(); ++list) {
                ScriptList* scripts = node->owner->GetProcList(list);
                if (scripts == nullptr) continue;
                ScriptList::Position position = scripts->GetStartPosition();
                uint8_t code = 0;
                while (position != ScriptList::Position{}) {
                    const VString* script = scripts->GetNextScript(position, code);
                    if (script != nullptr && !script->IsEmpty()) return true;
                }
            }
            return false;
        }
        case ScriptTreeItem::kAct:
        case ScriptTreeItem::kState:
        case ScriptTreeItem::kNotification:
        case ScriptTreeItem::kMethod:
        case ScriptTreeItem::kEvent: {
            if (ComponentIndex(node->owner) < 0) return false;
            const VString* script = node->owner->GetProcScript(ListOfKind(node->kind), node->key);
            return script != nullptr && !script->IsEmpty();
        }
        default:
            // The process, the declarations, the Procedures node and the load and unload
            // procedures stay in the tree even when they are empty.
            return true;
    }
}

std::string ScriptView::ProcessNameText() const {
    if (m_process != nullptr) {
        const VString& name = m_process->GetName();
        // A name that begins with a space counts as no name, just like an empty one, and the
        // fallback text is used.
        if (!name.IsEmpty() && name.Str()[0] != ' ') return name.GetText();
    }
    return Text(133);
}

void ScriptView::RefreshTree(int flags) {
    FillIfPending();
    if (m_process == nullptr || !m_controlsReady) return;
    // The process may have been renamed since the root was labelled: the
    // root, and the title line while the root is shown, follow the name.
    if (const std::string name = ProcessNameText(); name != m_processName) {
        m_processName = name;
        if (ScriptTreeItem* root = FindNode(ScriptTreeItem::kProcess, nullptr, -1)) {
            m_tree.SetItemText(root->item, m_processName);
            if (m_currentNode == root) {
                m_titleText = m_processName;
                m_title.SetWindowText(m_titleText);
            }
        }
    }
    if (GetTreeRoot(m_tree) == 0) {
        ScriptTreeItem* root = AddNode(ScriptTreeItem::kProcess, nullptr, 0, pf::kTviRoot,
                                       pf::kTviLast, m_processName, 0);
        AddNode(ScriptTreeItem::kDeclarations, nullptr, 0, root->item, pf::kTviLast, Text(135), 2);
        ScriptTreeItem* procedures = AddNode(ScriptTreeItem::kProcedures, nullptr, 0, root->item,
                                             pf::kTviLast, Text(137), 0);
        AddNode(ScriptTreeItem::kLoad, nullptr, 0, procedures->item, pf::kTviLast, Text(231), 2);
        AddNode(ScriptTreeItem::kUnload, nullptr, 0, procedures->item, pf::kTviLast, Text(232), 2);
        m_tree.SelectItem(root->item);
        // If the selection above was reported, OnSelChanged has already set the current node and
        // loaded it. Otherwise this is done here, so a new tree never stands beside an unrelated
        // text.
        if (m_currentNode == nullptr) {
            m_currentNode = root;
            LoadNodeText(root);
        }
        m_tree.Expand(root->item, pf::tve::kExpand);
    }
    // Bits 2 and 4 ask for removal, bits 1 and 2 for addition: flag 1 only adds, flag 4 only
    // removes and flag 2 does both.
    if ((flags & 6) != 0) {
        pf::TreeItem item = GetTreeRoot(m_tree);
        while (item != 0) {
            ScriptTreeItem* node = NodeOf(item);
            if (node != nullptr && !NodeStillHasScript(node)) {
                // Fetched before the removal, since the item cannot be asked afterwards. The
                // children are skipped because they go with the branch.
                const pf::TreeItem next = GetTreeNextSkipChildren(m_tree, item);
                RemoveBranch(item);
                item = next;
                continue;
            }
            item = GetTreeNextPreorder(m_tree, item);
        }
    }
    if ((flags & 3) != 0) {
        ScriptTreeItem* procedures = FindNode(ScriptTreeItem::kProcedures, nullptr, -1);
        ScriptTreeItem* root = FindNode(ScriptTreeItem::kProcess, nullptr, -1);
        // A node keeps its slot in one byte, so slots above 255 get no node.
        for (int slot = 0; slot < ProcedureSlotCount() && slot <= 0xFF; ++slot) {
            if (ProcedureSlot(slot)->IsEmpty()) continue;
            // Existing nodes are kept, so a refresh adds only what is new and leaves selection and
            // expansion alone.
            if (FindNode(ScriptTreeItem::kProcedure, nullptr, slot) != nullptr) continue;
            AddNode(ScriptTreeItem::kProcedure, nullptr, static_cast<uint8_t>(slot),
                    procedures->item, pf::kTviLast, SlotName(slot), 2);
        }
        for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
            auto* anchor = dynamic_cast<WfAnchor*>(m_process->GetComponentAt(i));
            const bool workflow = dynamic_cast<WfWorkflow*>(anchor) != nullptr;
            const bool component = dynamic_cast<WfMolecule*>(anchor) != nullptr;
            if (!workflow && !component) continue;
            const int ownerKind = workflow ? ScriptTreeItem::kWorkflow : ScriptTreeItem::kComponent;
            for (int32_t list = 0; list < anchor->GetProcListCount(); ++list) {
                ScriptList* scripts = anchor->GetProcList(list);
                if (scripts == nullptr) continue;
                // The kinds of one object follow each other in the order of its lists: a
                // workflow's list 2 becomes kNotification, a component's list 1 becomes kEvent.
                // Lists beyond these have no kind and are passed over.
                const int kind =
                    workflow ? ScriptTreeItem::kAct + list : ScriptTreeItem::kMethod + list;
                if (kind > (workflow ? ScriptTreeItem::kNotification : ScriptTreeItem::kEvent))
                    continue;
                ScriptList::Position position = scripts->GetStartPosition();
                uint8_t code = 0;
                while (position != ScriptList::Position{}) {
                    const VString* script = scripts->GetNextScript(position, code);
                    if (script == nullptr || script->IsEmpty()) continue;
                    if (FindNode(kind, anchor, code) != nullptr) continue;
                    // The object's node is made with its first script, so objects without scripts
                    // do not appear. Its key is the component index cut to one byte, and the
                    // search ignores it by passing -1.
                    ScriptTreeItem* ownerNode = FindNode(ownerKind, anchor, -1);
                    if (ownerNode == nullptr)
                        ownerNode = AddNode(ownerKind, anchor, static_cast<uint8_t>(i), root->item,
                                            pf::kTviLast, DisplayName(anchor), 0);
                    const std::string name = MomentName(anchor, list, code, 3);
                    AddNode(kind, anchor, code, ownerNode->item, SortedPlace(ownerNode->item, name),
                            name, 2);
                }
            }
        }
    }
}

void ScriptView::ShowText(const std::string& title, const std::string& text) {
    m_titleText = title;
    // Held up around both calls so that OnEditorChange ignores the change reported by setting the
    // text.
    m_loading = true;
    m_title.SetWindowText(title);
    m_editor.SetWindowText(text);
    m_loading = false;
}

void ScriptView::LoadNodeText(ScriptTreeItem* node) {
    FillIfPending();
    if (node == nullptr || m_process == nullptr) return;
    std::string title;
    // Both are cleared first and at most one is set again below, so after a process text neither
    // still points to the object shown before.
    m_currentWorkflow = nullptr;
    m_currentComponent = nullptr;
    bool deletable = false;
    switch (node->kind) {
        case ScriptTreeItem::kProcess:
            title = m_processName;
            break;
        case ScriptTreeItem::kDeclarations:
            title = Text(135);
            deletable = true;
            break;
        case ScriptTreeItem::kLoad:
            title = Text(231);
            break;
        case ScriptTreeItem::kUnload:
            title = Text(232);
            break;
        case ScriptTreeItem::kProcedures:
            title = Text(137);
            break;
        case ScriptTreeItem::kProcedure:
            title = SlotName(node->key);
            deletable = true;
            break;
        case ScriptTreeItem::kWorkflow:
        case ScriptTreeItem::kComponent:
            title = DisplayName(node->owner);
            break;
        default:
            title = DisplayName(node->owner) + " @ " +
                    MomentName(node->owner, ListOfKind(node->kind), node->key, 3);
            deletable = true;
            break;
    }
    // The range tests rest on the order of the kinds: the workflow and its moments come first,
    // then the component and its moments up to the last kind.
    if (node->kind >= ScriptTreeItem::kWorkflow && node->kind <= ScriptTreeItem::kNotification)
        m_currentWorkflow = dynamic_cast<WfWorkflow*>(node->owner);
    if (node->kind >= ScriptTreeItem::kComponent)
        m_currentComponent = dynamic_cast<WfMolecule*>(node->owner);
    // The editor is about to match the model. Callers must have stored the previous node's text,
    // because the mark that would cause it is gone from here on.
    m_textModified = false;
    ShowText(title, NodeText(node));
    m_deleteButton.EnableWindow(deletable);
}

// ---------------------------------------------------------------- storing

void ScriptView::StoreAt(ScriptTreeItem* node, const std::string& text) {
    // Section and key say where the text goes. Key 0 stands for a whole section, and kWholeNode
    // for everything the process or the object has.
    WfAnchor* owner = node->owner;
    uint16_t section = 0;
    uint8_t key = 0;
    switch (node->kind) {
        case ScriptTreeItem::kProcess:
        case ScriptTreeItem::kWorkflow:
        case ScriptTreeItem::kComponent:
            section = WfBusProcess::kWholeNode;
            break;
        case ScriptTreeItem::kDeclarations:
            section = 0;
            break;
        case ScriptTreeItem::kLoad:
            section = 1;
            break;
        case ScriptTreeItem::kUnload:
            section = 2;
            break;
        case ScriptTreeItem::kProcedures:
            section = 3;
            break;
        case ScriptTreeItem::kProcedure:
            section = 3;
            // Shifted by one because 0 is taken for the whole section: the procedure in slot 4 is
            // stored with key 5.
            key = static_cast<uint8_t>(node->key + 1);
            break;
        default:
            section = static_cast<uint16_t>(ListOfKind(node->kind));
            key = node->key;
            break;
    }
    VOrdCollect subs;
    // Fills subs with a record for each sub that matters to this text. The loop then decides which
    // of the names marked as taken really collide with something that stays in place.
    m_process->FindConflictingSubs(text.c_str(), subs, nullptr);
    int counted = 0;
    const SubInfo* named = nullptr;
    for (int32_t i = 0; i < subs.GetCount(); ++i) {
        auto* sub = static_cast<SubInfo*>(subs.At(i));
        if ((sub->mark & SubInfo::kDuplicate) != 0) {
            ++counted;
            named = sub;
        }
        if ((sub->mark & SubInfo::kTaken) == 0) continue;
        // Brings the sub's slot to the same count as key, so a procedure in slot 4 (code 4, key 5)
        // is recognised as the text being replaced and does not collide with itself.
        const int subKey = sub->code + (node->kind == ScriptTreeItem::kProcedure ? 1 : 0);
        bool conflict = false;
        if (sub->owner == owner && sub->list == section && subKey == key) {
            conflict = false;
        } else if (owner == nullptr && sub->owner == nullptr) {
            // Both places belong to the process. Storing the whole process replaces every section,
            // and section 3 is not set against the load and unload procedures in 1 and 2. Another
            // section collides, while within the same section only a single script does, since key
            // 0 replaces all of it.
            if (section == WfBusProcess::kWholeNode)
                conflict = false;
            else if (section == 3 && (sub->list == 1 || sub->list == 2))
                conflict = false;
            else if (section != sub->list)
                conflict = true;
            else
                conflict = key != 0;
        } else if (owner == nullptr) {
            // The sub lives in an object. Only a store of the whole process also replaces the
            // objects' scripts; any single section of the process leaves it there, so the name
            // would exist twice.
            conflict = section != WfBusProcess::kWholeNode;
        } else if (sub->owner != owner) {
            conflict = true;
        } else if (section == WfBusProcess::kWholeNode) {
            conflict = false;
        } else if (section != sub->list) {
            conflict = true;
        } else {
            // Same object and same list, but another moment: that script stays when a single
            // moment is stored and is replaced when the whole list is.
            conflict = key != 0;
        }
        if (conflict) {
            ++counted;
            named = sub;
        } else {
            // The record goes on to StoreScriptText with the others, so the mark is removed where
            // the name is only being replaced by itself.
            sub->mark = static_cast<uint16_t>(sub->mark & ~SubInfo::kTaken);
        }
    }
    // The message only informs: the text is stored below in either case. A single clash is
    // reported with its name, several with a general text.
    if (counted > 0 && !m_noConflictMessage) {
        std::string message;
        if (counted == 1 && named != nullptr) {
            message = Text(22428);
            // Only the first placeholder is replaced. A text without one is shown as it stands.
            const size_t at = message.find("%s");
            if (at != std::string::npos) message.replace(at, 2, named->name.GetText());
        } else {
            message = Text(22429);
        }
        pf::MessageBox(this, message, Text(22410), pf::kMbOk);
    }
    if (node->kind == ScriptTreeItem::kProcedure && node->key >= WfBusProcess::kProcedureSlots) {
        // A procedure kept after the 25 slots, as the map files keep them.
        auto& extra = m_process->GetExtraProcedures();
        // Key 27 with 25 fixed slots is extra[2]. These texts are written directly and not through
        // StoreScriptText, so the process is marked as modified here.
        const auto index = static_cast<size_t>(node->key - WfBusProcess::kProcedureSlots);
        if (index < extra.size()) extra[index].Assign(text.c_str());
        m_process->SetModified(1, 1);
    } else {
        m_process->StoreScriptText(text.c_str(), owner, section, key, &subs, nullptr);
    }
    // Last, because both StoreScriptText and the name in the message read the records.
    subs.DeleteAll();
}

bool ScriptView::StoreNodeText(ScriptTreeItem* node) {
    FillIfPending();
    if (!m_textModified || node == nullptr || m_process == nullptr) return true;
    pf::WaitCursor wait;
    std::string text = m_editor.GetWindowText();
    // Declarations typed as a single line get a line end, so "Dim x" is stored with CR and LF
    // after it. Text that already contains a line break is left alone.
    if (node->kind == ScriptTreeItem::kDeclarations && text.find('\n') == std::string::npos)
        text += "\r\n";
    StoreAt(node, text);
    // The stored text may be a new sub or an empty script, so nodes can appear or vanish here.
    // Callers must not follow the node afterwards without looking it up again.
    RefreshTree(kRefreshAll);
    return true;
}

void ScriptView::SelectNode(ScriptTreeItem* node) {
    if (node == nullptr || node->item == 0) return;
    // Selecting the item that is already selected reports no change, so the store and the load
    // that OnSelChanged would do are done here, in the same order.
    if (m_tree.GetSelectedItem() == node->item) {
        if (m_currentNode != node) {
            StoreNodeText(m_currentNode);
            m_currentNode = node;
            LoadNodeText(node);
        }
        return;
    }
    m_tree.SelectItem(node->item);
}

void ScriptView::PutCaretOnLine(int line) {
    const int count = m_editor.GetLineCount();
    int index = line <= 1 ? 0 : line - 1;
    if (index >= count) index = std::max(count - 1, 0);
    // An index the editor cannot resolve comes back negative and is taken as the start of the
    // text.
    const int start = std::max(m_editor.LineIndex(index), 0);
    m_editor.SetSel(start, start);
    m_editor.SetFocus();
    m_editor.ScrollCaret();
}
