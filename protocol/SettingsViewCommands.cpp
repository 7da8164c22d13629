// The protocol page's commands: the buttons and menu items of the page, its
// context menu, the template combo and Edit..., the clipboard of settings
// with its undo, and the one path by which a workflow takes a new protocol.
#include <algorithm>
#include <string>
#include <vector>

#include "MODEL/DllModule.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/SelectObjectDlg.h"
#include "foundation/UndoMgr.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"
#include "fsm/WfFSM.h"
#include "platform/Clipboard.h"
#include "platform/ComboBox.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Edit.h"
#include "platform/Help.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "protocol/ProtocolWizard.h"
#include "protocol/SettingsClipboard.h"
#include "protocol/SettingsView.h"
#include "protocol/TemplatesDlg.h"

namespace {

// Carries out what the user asks of the protocol page, changing the current workflow's local
// template and, through the host, its protocol. OnCmdMsg is the entry for menu items and commands:
// the same switch reports whether a command is enabled or runs it. Handlers that change settings
// first deal with pending list edits and the settings undo, then write template entries, refill
// the list, refresh the workflow's tree items and mark the document modified. Protocol changes go
// through TranslateProtocol, whose result the template combo, paste and undo check before they
// touch the settings. Copy, cut, paste, delete and undo act on the name being typed while its cell
// is open, otherwise on the node's settings or exception state.
constexpr int kState = TemplateObject::kStateEntry;
constexpr int kActGroup = TemplateObject::kActGroupEntry;
// The lookup mode handed to GetEntryValue and GetEntryText, which then report through their last
// argument where the value was found. It shares its number with kException below but is never used
// as a value index.
constexpr int kInherit = 2;
// This and the next two are the value indexes of a template entry, the first argument of
// SetEntryValue and GetEntryValue.
constexpr int kAutomatic = 1;
constexpr int kException = 2;
// Holds the opposite of what the list shows: the check box of an act group is set when this value
// is not 1.
constexpr int kDisabled = 3;

constexpr int kAskChangeBase = 282;
constexpr int kWarningCaption = 7008;
constexpr int kErrorCaption = 7002;

// The Protocol Paste dialog: Paste Names, Paste Protocol or Cancel.
class ProtocolPasteDlg : public pf::Dialog {
public:
    static constexpr int kTemplateId = 364;
    // These ids belong to dialog 364 alone; 1005 and 1009 are also ids on the page's own form,
    // where they mean other controls.
    static constexpr int kPasteNames = 1005;
    static constexpr int kPasteProtocol = 1009;
    // What DoModal returns for the two choices. PasteSettings takes any other result as a cancel,
    // so a new button needs its own value here and a branch there.
    static constexpr int kNamesResult = 1997;
    static constexpr int kProtocolResult = 1998;
    ProtocolPasteDlg() : pf::Dialog(kTemplateId, nullptr) {}

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override {
        // Only clicks on the two paste buttons are taken here; everything else, Cancel included,
        // goes on to the base class.
        if (pf::HiWord(wParam) == pf::bn::kClicked) {
            switch (pf::LoWord(wParam)) {
                case kPasteNames:
                    EndDialog(kNamesResult);
                    return true;
                case kPasteProtocol:
                    EndDialog(kProtocolResult);
                    return true;
                default:
                    break;
            }
        }
        return pf::Dialog::OnCommand(wParam, lParam);
    }
};

unsigned SettingsFormat() {
    // The static registers the format on the first call only; copy, paste and the enabling of
    // Paste then all use the same id.
    static const unsigned format = pf::clipboard::RegisterFormat(settingsclip::kFormatName);
    return format;
}

// An entry without a name yields a null pointer; CopySettings needs a string to build its VString
// from, so null becomes empty text.
const char* TextOf(const VString* text) {
    return text != nullptr ? text->GetText() : "";
}

}  // namespace

// ------------------------------------------------------------ helpers

void SettingsView::ResetUndo() {
    if (m_undo != nullptr) m_undo->ResetSettingsUndo();
    // The page's own snapshot goes with the entry even when the document
    // does not reach the page (a page without a tabbed view).
    EmptyUndoSnapshot();
}

// The snapshot object stays but loses its entries. Clearing m_undoWorkflow is what turns the undo
// off, since CanUndoSettings tests that pointer and not the snapshot.
void SettingsView::EmptyUndoSnapshot() {
    if (m_undoSnapshot) m_undoSnapshot->RemoveScopeEntries(0, TemplateObject::kGeneralScope);
    m_undoWorkflow = nullptr;
}

// Answers the open editor of the current substitution name, or null when no name is being edited.
// The clipboard and undo commands use this answer to choose between the typed text and the
// settings, so clearing m_nameCellActive switches them over to the settings.
pf::Window* SettingsView::NameEditor() {
    if (!m_nameCellActive) return nullptr;
    int column = -1, row = -1;
    m_list.GetCurrentCell(column, row);
    if (column != kSubstituteColumn || row < 0) return nullptr;
    return m_list.GetCellWindow(column, row);
}

bool SettingsView::EditorHasSelection() {
    // The cast also covers a null editor and a cell window that is not an edit control; both count
    // as having no selection.
    auto* edit = dynamic_cast<pf::Edit*>(NameEditor());
    if (edit == nullptr) return false;
    int start = 0, end = 0;
    edit->GetSel(start, end);
    return start != end;
}

// The undo manager belongs to the document, so its current operation may come from elsewhere. Only
// the two paste operations are undone here, and m_undoWorkflow is set only together with a
// snapshot, so UndoSettings may read the snapshot once this returns true.
bool SettingsView::CanUndoSettings() const {
    if (m_undo == nullptr || m_undoWorkflow == nullptr || m_workflow == nullptr) return false;
    const int32_t op = m_undo->GetOperation();
    return op == kOpPasteProtocol || op == kOpPasteNames;
}

int32_t SettingsView::TranslateProtocol(WfWorkflow* workflow, int32_t type, uint8_t protocol,
                                        WfFSM* machine, int32_t templateEdit) {
    // Without a host nothing can be applied, and 0 makes the callers that ask for 1 leave the
    // workflow's settings alone.
    if (workflow == nullptr || machine == nullptr || m_host == nullptr) return 0;
    return m_host->ApplyProtocol(*workflow, type, protocol, *machine, templateEdit);
}

// ------------------------------------------------------------ template combo

void SettingsView::OnTemplateChanged() {
    pf::ComboBox* combo = GetTemplateCombo();
    if (combo == nullptr) return;
    m_nameCellActive = 0;
    // What the user typed belongs to the protocol shown so far.
    CommitEdits(0);
    ResetUndo();
    const int selection = combo->GetCurSel();
    // Choosing the entry already shown changes no template, but the typed names have been
    // committed and the undo reset by then.
    if (selection == m_comboIndex) return;
    // The warning is asked only when the workflow leaves a template. Going from index 0, "None",
    // to entry 3 asks nothing; going from 3 to 4 asks, and any answer but Yes puts the combo back
    // on 3.
    if (m_comboIndex != 0 && pf::MessageBox(this, LoadedString(kAskChangeBase).Str(),
                                            LoadedString(kWarningCaption).Str(),
                                            pf::kMbYesNo | pf::kMbIconQuestion) != pf::IDYES) {
        combo->SetCurSel(m_comboIndex);
        return;
    }
    if (m_workflow != nullptr && selection >= 0) {
        WfWorkflow* workflow = m_workflow;
        auto* chosen = reinterpret_cast<WfTemplate*>(combo->GetItemData(selection));
        WfTemplate& local = workflow->GetTemplate();
        // The old base's look is read before SetBaseTemplate replaces it, so that styleChanged can
        // compare the two. Without an old base, -1 and 0 stand in for its style and width.
        WfTemplate* oldBase = local.GetBaseTemplate();
        const int32_t oldStyle = oldBase != nullptr ? oldBase->GetStyle() : -1;
        const int32_t oldWidth = oldBase != nullptr ? oldBase->GetIconWidth() : 0;
        // The base changes only with the protocol: a declined or failed
        // change keeps the workflow on its template.
        if (chosen == nullptr ||
            TranslateProtocol(workflow, chosen->GetType(), chosen->GetProtocol(),
                              &chosen->GetStateMachine(), 0) != 1) {
            combo->SetCurSel(m_comboIndex);
            return;
        }
        // Reached only after the protocol was applied, so the workflow's base and its machine
        // change together.
        local.SetBaseTemplate(chosen);
        // The returned icon is not used. The call comes ahead of the reading of the new width, as
        // it does in OnEditTemplate, and should keep that place.
        chosen->GetIcon();
        const bool styleChanged =
            chosen->GetStyle() != oldStyle || chosen->GetIconWidth() != oldWidth;
        // The shape is measured again in any case; its labels are laid out again only when the
        // style or the icon width differs.
        if (m_host != nullptr) m_host->RefreshWorkflowStyle(*workflow, styleChanged);
        FillList();
        RefreshWorkflowItems(workflow);
    }
    MarkModified();
}

void SettingsView::OnEditTemplate() {
    pf::ComboBox* combo = GetTemplateCombo();
    if (combo == nullptr || m_process == nullptr) return;
    m_nameCellActive = 0;
    CommitEdits(0);
    ResetUndo();
    const int selection = combo->GetCurSel();
    // Index 0 is "None" and a negative index means no selection; neither has a template to edit.
    if (selection <= 0) return;
    if (pf::MessageBox(this, LoadedString(kAskChangeBase).Str(),
                       LoadedString(kWarningCaption).Str(),
                       pf::kMbYesNo | pf::kMbIconQuestion) != pf::IDYES)
        return;
    auto* old = reinterpret_cast<WfTemplate*>(combo->GetItemData(selection));
    auto& templates = m_process->GetTemplates();
    // Finds the position of the template in the process, which Take needs below. It also confirms
    // that the pointer kept in the combo still belongs to the process before anything is read
    // through it.
    int32_t at = -1;
    for (int32_t i = 0; i < templates.GetCount(); ++i)
        if (templates.At(i) == old) at = i;
    if (old == nullptr || at < 0) return;
    // The look before the edit, kept to decide later whether the shapes of the workflows using the
    // template must be refreshed.
    const int32_t force = old->GetForceStyle();
    const int32_t style = old->GetStyle();
    const int16_t icon = old->GetIconIndex();
    const VString file = old->GetIconFile();
    old->GetIcon();
    const int32_t width = old->GetIconWidth();
    const int32_t height = old->GetIconHeight();
    // The editor works on a copy. If the user cancels, the copy is dropped with the return below
    // and the process keeps its template untouched.
    auto copy = std::make_unique<WfTemplate>(*old);
    WalkerDll* walker = m_model != nullptr ? m_model->GetWalker() : nullptr;
    if (!TemplatesDlg::RunTemplateEditor(this, m_process, copy.get(), walker)) return;

    // Every workflow based on the old template takes the edited one.
    std::vector<WfWorkflow*> users;
    for (WfWorkflow* workflow : ProcessWorkflows()) {
        if (workflow->GetTemplate().GetBaseTemplate() != old) continue;
        users.push_back(workflow);
        // Unlike in OnTemplateChanged, the base is switched before the protocol is translated, and
        // the last argument is 1 because the change comes from editing a template.
        workflow->GetTemplate().SetBaseTemplate(copy.get());
        TranslateProtocol(workflow, copy->GetType(), copy->GetProtocol(), &copy->GetStateMachine(),
                          1);
    }
    // Templates based on the old one read through the edited one.
    bool referred = false;
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        WfTemplate* other = templates.At(i);
        if (other != nullptr && other != old && other->GetBaseTemplate() == old)
            other->SetBaseTemplate(copy.get());
    }
    // Asked again after all the switches: a single workflow that still reads through the old
    // template is enough to keep that template in the process.
    for (WfWorkflow* workflow : ProcessWorkflows())
        referred = referred || workflow->GetTemplate().GetBaseTemplate() == old;
    // The undo snapshot is a template with a base of its own; left on the old one, it would point
    // to freed memory once that template goes.
    if (m_undoSnapshot && m_undoSnapshot->GetBaseTemplate() == old)
        m_undoSnapshot->SetBaseTemplate(copy.get());

    // A style that is not forced does not count. With the force value 0 before and after, a new
    // icon index gives false; with 1 before and after, the same edit gives true, and a switch
    // between 0 and 1 gives true by itself.
    const bool styleChanged = copy->GetForceStyle() != force ||
                              (copy->GetForceStyle() == 1 &&
                               (copy->GetStyle() != style || copy->GetIconIndex() != icon ||
                                std::string(copy->GetIconFile().GetText()) != file.GetText()));
    if (styleChanged && m_host != nullptr) {
        copy->GetIcon();
        // A new icon of the same size needs no new layout. Only a different size, style or force
        // setting moves the labels.
        const bool layout = copy->GetIconWidth() != width || copy->GetIconHeight() != height ||
                            copy->GetStyle() != style || copy->GetForceStyle() != force;
        for (WfWorkflow* workflow : users) m_host->RefreshWorkflowStyle(*workflow, layout);
    }
    // The edited template goes to the end of the list; the old one is
    // freed only when nothing reads through it any more.
    std::unique_ptr<WfTemplate> taken = templates.Take(at);
    // Ownership passes to the process's list; the raw pointer returned is what the combo entry
    // keeps from now on.
    WfTemplate* edited = templates.Add(std::move(copy));
    // With templates A, B, C and B edited, Take leaves A, C and Add makes A, C, B'. If B is still
    // referred to, it returns to index 1, giving A, B, C, B'. Otherwise the local pointer frees it
    // when the method ends, after the tree and the list have been refreshed.
    if (referred) templates.InsertAt(at, taken.release());
    // The combo entry still holds the old template's address, which the next command would cast
    // and read, so it must be replaced here.
    combo->SetItemData(selection, reinterpret_cast<std::uintptr_t>(edited));
    SyncTree();
    FillList();
    RefreshWorkflowItems(m_workflow);
    MarkModified();
}

// ------------------------------------------------------------ node commands

void SettingsView::OnDeleteException() {
    m_nameCellActive = 0;
    ResetUndo();
    if (m_workflow == nullptr || m_localTemplate == nullptr || m_selectedNode == nullptr ||
        m_selectedNode->kind != ProtocolTreeNode::kExceptionState)
        return;
    // The workflow and state code are copied out because refreshing the tree items below may free
    // the selected node.
    WfWorkflow* workflow = m_workflow;
    const uint8_t state = m_selectedNode->stateCode;
    // Removes the entries kept inside this state. The mark that makes it an exception state lies
    // in scope 0 and is cleared separately by the next line.
    m_localTemplate->RemoveScopeEntries(state, TemplateObject::kStateScope);
    // An explicit 0, not kUnset: an unset value would be looked up in the base template again, as
    // OnInherit wants for its cells.
    m_localTemplate->SetEntryValue(kException, 0, state, kState, 0);
    // The list shows the state that goes: nothing of it is written back.
    m_listEdited = 0;
    RefreshWorkflowItems(workflow);
    FillList();
    MarkModified();
}

void SettingsView::OnRemove() {
    ResetUndo();
    if (m_localTemplate == nullptr || m_selectedNode == nullptr ||
        m_selectedNode->kind != ProtocolTreeNode::kExceptionState)
        return;
    int column = -1, row = -1;
    m_list.GetCurrentCell(column, row);
    const int rows = static_cast<int>(m_list.GetRowCount() & 0xFFFF);
    if (row < 0 || row >= rows) return;
    // A row's value carries the act group in bits 16 to 23 and a state code in the low byte. A
    // value of 0x00050000 is act group 5; a row whose group is 0 has nothing to remove.
    const uint8_t group = (m_list.GetRowData(row) >> 16) & 0xFF;
    if (group == 0) return;
    CommitEdits(0);
    // The node is read before the list and the tree are refreshed, since the refresh may remove
    // its item.
    WfWorkflow* workflow = m_selectedNode->workflow;
    const uint8_t state = m_selectedNode->stateCode;
    // Written after CommitEdits, so a pending edit of the same row cannot be written over the
    // removal.
    m_localTemplate->SetEntryValue(kException, 0, group, kActGroup, state);
    // An exception state without act groups stops being one.
    if (rows == 1) m_localTemplate->SetEntryValue(kException, 0, state, kState, 0);
    FillList();
    RefreshWorkflowItems(workflow);
    MarkModified();
}

void SettingsView::OnInherit() {
    ResetUndo();
    if (m_localTemplate == nullptr || m_selectedNode == nullptr) return;
    int column = -1, row = -1;
    m_list.GetCurrentCell(column, row);
    if (row < 0 || row >= static_cast<int>(m_list.GetRowCount() & 0xFFFF)) return;
    const uint32_t value = m_list.GetRowData(row);
    // The state code of an exception state node, which selects that state's own entries for act
    // groups. State rows do not use it: their names lie in scope 0.
    const uint8_t scope = m_selectedNode->stateCode;
    int32_t where = 0;
    if (const uint8_t state = value & 0xFF; state != 0) {
        // Inheriting means emptying the workflow's own name and reading again with kInherit, so
        // the cell shows the name that now applies and where it was found. State rows give up only
        // their name, whichever column is current.
        m_localTemplate->SetEntryText(VString(""), state, kState, 0);
        const VString* name = m_localTemplate->GetEntryText(state, kState, 0, kInherit, where);
        SetName(kSubstituteColumn, row, name, where);
    } else if (const uint8_t group = (value >> 16) & 0xFF; group != 0) {
        // An act group row inherits one thing at a time: its enabling when the check column is
        // current, its substitution name otherwise.
        if (column == kCheckColumn) {
            m_localTemplate->SetEntryValue(kDisabled, TemplateObject::kUnset, group, kActGroup,
                                           scope);
            const int32_t disabled =
                m_localTemplate->GetEntryValue(kDisabled, group, kActGroup, scope, kInherit, where);
            // The check and the editing of the name follow the inherited value. A value of 1
            // clears the check and greys the name; any other value sets the check and makes the
            // name editable.
            m_list.SetCellCheck(kCheckColumn, row, disabled != 1);
            m_list.SetCellState(kSubstituteColumn, row,
                                disabled == 1 ? rdx::kStateGreyed : rdx::kStateEditable);
            // The flag tells a value found in the exact entry asked for from one taken from
            // elsewhere.
            m_list.SetCellFlag(kCheckColumn, row, where == WfTemplate::kFoundExact ? 1 : 0);
        } else {
            m_localTemplate->SetEntryText(VString(""), group, kActGroup, scope);
            const VString* name =
                m_localTemplate->GetEntryText(group, kActGroup, scope, kInherit, where);
            SetName(kSubstituteColumn, row, name, where);
        }
    }
    if (m_host != nullptr && m_workflow != nullptr) m_host->RefreshLinkLabels(m_workflow);
    MarkModified();
}

void SettingsView::OnWizard() {
    ResetUndo();
    CommitEdits(0);
    if (m_workflow == nullptr || m_localTemplate == nullptr) return;
    WfFSM* current = m_workflow->GetWorkflowMachine();
    if (current == nullptr) return;
    WfWorkflow* workflow = m_workflow;
    // The wizard changes a copy of the machine, so cancelling leaves the workflow's machine as it
    // was. On OK the copy goes to the host like any other new protocol.
    WfFSM copy(*current);
    WalkerDll* walker = m_model != nullptr ? m_model->GetWalker() : nullptr;
    ProtocolWizardDlg wizard(this, workflow, &copy, m_localTemplate,
                             m_localTemplate->GetType() == WfTemplate::kOffer, walker);
    if (wizard.DoModal() != pf::dlgid::kOk) return;
    TranslateProtocol(workflow, m_localTemplate->GetType(), copy.GetProtocol(), &copy, 0);
    FillList();
    RefreshWorkflowItems(workflow);
    MarkModified();
}

void SettingsView::OnTest() {
    if (m_workflow == nullptr) return;
    // Typed names are written first, because the walk reads the workflow's template and not the
    // list.
    CommitEdits(0);
    WalkerDll* walker = m_model != nullptr ? m_model->GetWalker() : nullptr;
    if (walker == nullptr || !walker->IsLoaded()) return;
    walker->Walk(this, m_workflow, m_workflow->GetMachine(), &m_workflow->GetTemplate());
}

void SettingsView::OnSelectObject() {
    if (!m_tree) return;
    // The workflows of the tree, in its order.
    std::vector<SelectableObject> objects;
    for (pf::TreeItem item = GetTreeRoot(*m_tree); item != 0;
         item = GetTreeNextPreorder(*m_tree, item)) {
        const ProtocolTreeNode* node = NodeOf(item);
        if (node == nullptr || node->kind != ProtocolTreeNode::kWorkflow) continue;
        VString name;
        node->workflow->GetDisplayName(name, 1);
        objects.push_back(SelectableObject{name.GetText(), node->workflow, 1});
    }
    // The workflow of the selected node is offered as the starting choice; without a selected node
    // there is none.
    SettingsSelectObjectDlg dialog(this, objects,
                                   m_selectedNode != nullptr ? m_selectedNode->workflow : nullptr);
    if (dialog.DoModal() != pf::IDOK) return;
    auto* chosen = static_cast<WfWorkflow*>(dialog.GetResult());
    // FindNode answers 0 when the tree has no item for the workflow, and the selection then stays
    // where it is.
    if (const pf::TreeItem item = FindNode(chosen, ProtocolTreeNode::kWorkflow, 0))
        m_tree->SelectItem(item);
}

// ------------------------------------------------------------ clipboard

void SettingsView::OnCopy() {
    if (pf::Window* editor = NameEditor()) {
        ResetUndo();
        editor->SendMessage(pf::wm::kCopy, 0, 0);
        return;
    }
    CopySettings();
}

// Works only on an open name editor; settings can be copied and pasted but not cut.
void SettingsView::OnCut() {
    pf::Window* editor = NameEditor();
    if (editor == nullptr) return;
    ResetUndo();
    editor->SendMessage(pf::wm::kCut, 0, 0);
    MarkModified();
}

// Text goes into an open editor; otherwise the settings block is pasted. OnCmdMsg makes the same
// choice when it tests which clipboard format is available, so the two must stay in step.
void SettingsView::OnPaste() {
    if (pf::Window* editor = NameEditor()) {
        editor->SendMessage(pf::wm::kPaste, 0, 0);
        MarkModified();
        return;
    }
    PasteSettings();
}

void SettingsView::OnUndo() {
    if (pf::Window* editor = NameEditor()) {
        editor->SendMessage(pf::wm::kUndo, 0, 0);
        return;
    }
    UndoSettings();
}

void SettingsView::CopySettings() {
    pf::WaitCursor wait;
    ResetUndo();
    if (m_selectedNode == nullptr || m_machine == nullptr || m_localTemplate == nullptr ||
        m_process == nullptr || m_selectedNode->kind == ProtocolTreeNode::kRoot)
        return;
    CommitEdits(0);
    const int kind = m_selectedNode->kind;
    WfTemplate& local = *m_localTemplate;
    // The scratch template takes the process's next template number.
    WfTemplate scratch(m_process);
    int32_t where = 0;
    uint16_t stateCount = 0;
    CodeList states = m_machine->GetStates(stateCount);
    // The selected node decides what is copied: a workflow takes this part and the act groups,
    // "States" only this part, "Acts" only the act groups, and an exception state only the act
    // groups available in it.
    if (kind == ProtocolTreeNode::kWorkflow || kind == ProtocolTreeNode::kStates) {
        for (uint16_t i = 0; i < stateCount; ++i) {
            const uint8_t s = states[i];
            scratch.SetEntryValue(kException,
                                  local.GetEntryValue(kException, s, kState, 0, kInherit, where), s,
                                  kState, 0);
            scratch.SetEntryValue(kAutomatic,
                                  local.GetEntryValue(kAutomatic, s, kState, 0, kInherit, where), s,
                                  kState, 0);
            scratch.SetEntryText(VString(TextOf(local.GetEntryText(s, kState, 0, kInherit, where))),
                                 s, kState, 0);
        }
    }
    if (kind == ProtocolTreeNode::kWorkflow || kind == ProtocolTreeNode::kActs) {
        // NextActGroup takes no argument, so the machine itself remembers the position. Starting
        // another walk over the same machine inside this loop would upset it.
        for (uint8_t g = m_machine->FirstActGroup(); g != 0; g = m_machine->NextActGroup()) {
            if (!m_machine->HasSelectableAct(g)) continue;
            for (uint16_t i = 0; i < stateCount; ++i) {
                const uint8_t s = states[i];
                const int32_t value =
                    local.GetEntryValue(kException, g, kActGroup, s, kInherit, where);
                // An entry for the state is made only where the scratch template does not already
                // answer the same value, which keeps needless group and state pairs out of the
                // block.
                if (value != scratch.GetEntryValue(kException, g, kActGroup, s, kInherit, where))
                    scratch.SetEntryValue(kException, value, g, kActGroup, s);
            }
            scratch.SetEntryValue(kException,
                                  local.GetEntryValue(kException, g, kActGroup, 0, kInherit, where),
                                  g, kActGroup, 0);
            scratch.SetEntryValue(kDisabled,
                                  local.GetEntryValue(kDisabled, g, kActGroup, 0, kInherit, where),
                                  g, kActGroup, 0);
            scratch.SetEntryText(
                VString(TextOf(local.GetEntryText(g, kActGroup, 0, kInherit, where))), g, kActGroup,
                0);
        }
    }
    if (kind == ProtocolTreeNode::kExceptionState) {
        const uint8_t s = m_selectedNode->stateCode;
        // Only act groups available in this state are taken, each with its enabling and name in
        // the state's scope. PasteSettings uses that scope to make the state an exception state in
        // the target.
        for (uint8_t g = m_machine->FirstActGroup(); g != 0; g = m_machine->NextActGroup()) {
            if (!m_machine->HasSelectableAct(g) ||
                local.GetEntryValue(kException, g, kActGroup, s, kInherit, where) != 1)
                continue;
            scratch.SetEntryValue(kException, 1, g, kActGroup, s);
            scratch.SetEntryValue(kDisabled,
                                  local.GetEntryValue(kDisabled, g, kActGroup, s, kInherit, where),
                                  g, kActGroup, s);
            scratch.SetEntryText(
                VString(TextOf(local.GetEntryText(g, kActGroup, s, kInherit, where))), g, kActGroup,
                s);
        }
    }
    // These pointers still belong to the scratch template, which must live until Encode has built
    // the block.
    std::vector<const TemplateObject*> entries;
    for (int32_t i = 0; i < scratch.GetEntries().GetCount(); ++i)
        entries.push_back(scratch.GetEntries().At(i));
    WfFSM* machine = m_workflow->GetWorkflowMachine();
    if (machine == nullptr) return;
    const std::string block =
        settingsclip::Encode(entries, local.GetType(), machine->GetProtocol(), *machine);
    // The clipboard is emptied only once a block is ready and the clipboard is open, so a failure
    // up to here leaves its former contents in place.
    if (block.empty() || !pf::clipboard::Open(this)) return;
    pf::clipboard::Empty();
    pf::clipboard::SetData(SettingsFormat(), block);
    pf::clipboard::Close();
}

void SettingsView::PasteSettings() {
    if (m_workflow == nullptr || m_localTemplate == nullptr) return;
    std::string block;
    if (!pf::clipboard::Open(this)) return;
    const bool got = pf::clipboard::GetData(SettingsFormat(), block);
    // Closed before decoding, so the clipboard is not held while a message box or the paste dialog
    // waits for the user.
    pf::clipboard::Close();
    if (!got) return;
    settingsclip::Settings pasted;
    std::string problem;
    const int32_t read = settingsclip::Decode(block, pasted, problem);
    if (read < 0) {
        // A damaged block changes nothing.
        pf::MessageBox(this, problem, LoadedString(kErrorCaption).Str(),
                       pf::kMbOk | pf::kMbIconExclamation);
        return;
    }
    if (read == 0) return;
    CommitEdits(0);
    WfWorkflow* workflow = m_workflow;
    bool protocol = false;
    // The protocol can be pasted only between workflows of the same type, so only then is the user
    // asked. With different types, names are pasted without a question.
    if (pasted.type == m_localTemplate->GetType()) {
        ProtocolPasteDlg dialog;
        const int answer = dialog.DoModal();
        if (answer == ProtocolPasteDlg::kProtocolResult)
            protocol = true;
        else if (answer != ProtocolPasteDlg::kNamesResult)
            return;
    }
    pf::WaitCursor wait;
    // Taken after the typed edits are committed and before any change. It is a local until the
    // protocol is accepted, so a declined paste does not replace the page's snapshot.
    auto snapshot = std::make_unique<WfTemplate>(*m_localTemplate);
    if (protocol) {
        // A declined or failed change of protocol leaves the workflow as it
        // was: its settings are not touched.
        if (TranslateProtocol(workflow, pasted.type, pasted.machine->GetProtocol(),
                              pasted.machine.get(), 0) != 1)
            return;
        // The view follows the workflow's new machine.
        m_machine = workflow->GetMachine();
        m_localTemplate = &workflow->GetTemplate();
        // A pasted protocol replaces the settings completely, so the existing entries go first.
        // Pasting names keeps them and writes over only what the block carries.
        m_localTemplate->RemoveScopeEntries(0, TemplateObject::kGeneralScope);
    }
    // Recorded after the protocol change, which may record undo of its own
    // on the map (links removed) and would replace this entry.
    m_undoSnapshot = std::move(snapshot);
    m_undoWorkflow = workflow;
    if (m_undo != nullptr) m_undo->BeginSettingsUndo(protocol ? kOpPasteProtocol : kOpPasteNames);
    WfTemplate& local = *m_localTemplate;
    for (const auto& entry : pasted.entries) {
        const bool hasText = entry->GetText().GetLength() > 0;
        // When only names are pasted, an entry without a name is passed over whole, its Automatic
        // and enabling values included.
        if (!protocol && !hasText) continue;
        // Scope 0 stands for the entry outside any exception state. An act group entry kept for
        // state 3 gives 3, so the lines below mark state 3 as an exception state, make the group
        // available in it and store the name there.
        const uint8_t scope =
            entry->GetScopeOwner() == TemplateObject::kStateScope ? entry->GetScopeState() : 0;
        if (scope != 0) {
            // The state becomes an exception state and the element is
            // available in it.
            local.SetEntryValue(kException, 1, scope, kState, 0);
            local.SetEntryValue(kException, 1, entry->GetCode(), entry->GetKind(), scope);
        }
        if (hasText || protocol)
            local.SetEntryText(entry->GetText(), entry->GetCode(), entry->GetKind(), scope);
        // Automatic and act enabling travel with the names.
        for (int index : {kAutomatic, kDisabled}) {
            // Values the block leaves unset are not written, so the target keeps its own or
            // inherited value.
            if (!entry->IsValueUnset(index))
                local.SetEntryValue(index, entry->GetValue(index), entry->GetCode(),
                                    entry->GetKind(), scope);
        }
        if (protocol && entry->GetScopeOwner() != TemplateObject::kStateScope &&
            !entry->IsValueUnset(kException))
            local.SetEntryValue(kException, entry->GetValue(kException), entry->GetCode(),
                                entry->GetKind(), 0);
    }
    // The list still shows cells from before the paste; clearing the flag keeps them from being
    // taken for edits and written over the pasted entries.
    m_listEdited = 0;
    FillList();
    RefreshWorkflowItems(workflow);
    if (m_host != nullptr) m_host->RefreshLinkLabels(workflow);
    MarkModified();
}

void SettingsView::UndoSettings() {
    if (!CanUndoSettings()) return;
    // The snapshot belongs to the workflow it was taken of, whichever node
    // is shown now.
    WfWorkflow* workflow = m_undoWorkflow;
    const std::vector<WfWorkflow*> workflows = ProcessWorkflows();
    // Only the address is compared, so a workflow that has since left the process is recognised
    // without being read.
    if (std::find(workflows.begin(), workflows.end(), workflow) == workflows.end()) return;
    CommitEdits(0);
    const int32_t op = m_undo->ToggleSettingsUndo();
    WfTemplate& local = workflow->GetTemplate();
    // The present settings become the next snapshot, so a second Undo brings them back. They are
    // copied after CommitEdits so that typed names are included.
    auto redo = std::make_unique<WfTemplate>(local);
    if (op == kOpPasteProtocol) {
        // A copy of the snapshot's machine is handed over, so the snapshot is still whole if the
        // change is declined.
        WfFSM machine(m_undoSnapshot->GetStateMachine());
        if (TranslateProtocol(workflow, m_undoSnapshot->GetType(), machine.GetProtocol(), &machine,
                              0) != 1) {
            // Declined: the settings stay as they are, and so does the entry.
            m_undo->ToggleSettingsUndo();
            return;
        }
    }
    // The snapshot holds the complete former settings, so the present entries are removed first;
    // otherwise entries added by the paste would remain.
    local.RemoveScopeEntries(0, TemplateObject::kGeneralScope);
    for (int32_t i = 0; i < m_undoSnapshot->GetEntries().GetCount(); ++i)
        local.GetEntries().Add(new TemplateObject(*m_undoSnapshot->GetEntries().At(i)));
    m_undoSnapshot = std::move(redo);
    // The page's pointers move only when the restored workflow is the one shown; with another
    // workflow selected they must stay on that one.
    if (m_workflow == workflow) {
        m_machine = workflow->GetMachine();
        m_localTemplate = &local;
    }
    m_listEdited = 0;
    FillList();
    RefreshWorkflowItems(workflow);
    if (m_host != nullptr) m_host->RefreshLinkLabels(workflow);
    MarkModified();
}

// ------------------------------------------------------------ menus

void SettingsView::ShowContextMenu(pf::Point client, bool fromList) {
    const pf::Menu* loaded = pf::FindMenu(kContextMenu);
    if (loaded == nullptr || loaded->items.empty()) return;
    // A copy of the loaded menu's popup, so greying items here does not change the menu for its
    // next use.
    pf::MenuItem popup = loaded->items.front();
    const bool root = m_selectedNode == nullptr || m_selectedNode->kind == ProtocolTreeNode::kRoot;
    const bool exception =
        m_selectedNode != nullptr && m_selectedNode->kind == ProtocolTreeNode::kExceptionState;
    // Takes "on" for enabled and turns it round, because the flag it sets marks an item as greyed.
    auto enable = [&](int id, bool on) { pf::SetPopupItemFlag(popup, id, pf::kMenuGrayed, !on); };
    enable(kCmdDeleteException, exception);
    enable(kCmdRemove, exception);
    enable(kCmdException, !root && HasExceptionCandidates() != 0);
    enable(kCmdWizard, !root);
    enable(kCmdInherit, fromList && !root);
    enable(kCmdFindNext, m_findNextEnabled != 0);
    enable(kCmdFind, true);
    enable(kCmdReplace, true);
    const int chosen = pf::TrackPopupMenu(this, popup, client);
    if (chosen == 0) return;
    // A command its own update disables is not carried out.
    pf::CmdUI ui(chosen);
    if (OnCmdMsg(chosen, &ui) && !ui.IsEnabled()) return;
    // Null instead of a CmdUI is what makes OnCmdMsg run the command and not just report on it.
    OnCmdMsg(chosen, nullptr);
}

void SettingsView::OnMenuSelect(int id, unsigned flags) {
    constexpr unsigned kClosed = 0xFFFF;
    constexpr unsigned kNotAnItem = 0x870;  // popups, separators, breaks
    if (flags == kClosed || id == 0 || (flags & kNotAnItem) != 0)
        m_lastMenuItem = 0;
    else
        m_lastMenuItem = id;
}

unsigned SettingsView::GetHelpContext() const {
    // Test, id 33055 or 0x811F, gives 0x1811F; with no item highlighted the form's own context,
    // 0x2013C, is used.
    return m_lastMenuItem != 0 ? 0x10000u + static_cast<unsigned>(m_lastMenuItem) : kFormHelp;
}

// ------------------------------------------------------------ routing

void SettingsView::OnProperties() {
    WfWorkflow* workflow = m_workflow;
    if (workflow == nullptr || m_host == nullptr) return;
    m_host->ShowProperties(workflow);
    FillList();
    RefreshWorkflowItems(workflow);
}

bool SettingsView::OnCmdMsg(int id, pf::CmdUI* ui) {
    const bool root = m_selectedNode == nullptr || m_selectedNode->kind == ProtocolTreeNode::kRoot;
    const bool exception =
        m_selectedNode != nullptr && m_selectedNode->kind == ProtocolTreeNode::kExceptionState;
    // With a CmdUI the command is only reported as enabled or not; without one it runs if enabled.
    // It returns true even for a disabled command, which therefore counts as handled and goes no
    // further.
    auto run = [&](bool enabled, auto action) {
        if (ui != nullptr)
            ui->Enable(enabled);
        else if (enabled)
            action();
        return true;
    };
    switch (id) {
        case kCmdException:
            return run(!root && HasExceptionCandidates() != 0, [&] { OnException(); });
        case kCmdDeleteException:
            return run(exception, [&] { OnDeleteException(); });
        case kCmdRemove:
            return run(exception, [&] { OnRemove(); });
        case kCmdWizard:
            return run(!root && m_workflow != nullptr, [&] { OnWizard(); });
        case kCmdTest:
            return run(!root && IsWalkerAvailable(), [&] { OnTest(); });
        case kCmdInherit:
            return run(!root && m_localTemplate != nullptr, [&] { OnInherit(); });
        case kCmdDelete:
            // While a name is being edited, Delete clears the selected text, and without a
            // selection it is disabled. It must not fall through to deleting the exception state
            // the user is working in.
            if (NameEditor() != nullptr)
                return run(EditorHasSelection(), [&] {
                    ResetUndo();
                    NameEditor()->SendMessage(pf::wm::kClear, 0, 0);
                    MarkModified();
                });
            return run(exception, [&] { OnDeleteException(); });
        case kCmdCopy:
            return run(NameEditor() != nullptr ? EditorHasSelection() : !root, [&] { OnCopy(); });
        case kCmdCut:
            return run(NameEditor() != nullptr && EditorHasSelection(), [&] { OnCut(); });
        case kCmdPaste: {
            // An open editor needs text on the clipboard, the settings need their own registered
            // format, so the same clipboard may enable Paste in one case and not in the other.
            const bool can =
                NameEditor() != nullptr
                    ? pf::clipboard::IsFormatAvailable(pf::clipboard::kText)
                    : m_workflow != nullptr && pf::clipboard::IsFormatAvailable(SettingsFormat());
            return run(can, [&] { OnPaste(); });
        }
        case kCmdUndo: {
            // Typing in a name has its own undo in the edit control. The menu text from the undo
            // manager is fetched only when no such editor is open.
            if (auto* edit = dynamic_cast<pf::Edit*>(NameEditor()))
                return run(edit->CanUndo(), [&] { OnUndo(); });
            VString text;
            if (ui != nullptr && m_undo != nullptr) {
                m_undo->GetUndoText(text);
                ui->SetText(text.GetText());
            }
            return run(CanUndoSettings(), [&] { OnUndo(); });
        }
        case kCmdSelectObject:
            return run(true, [&] { OnSelectObject(); });
        case kCmdProperties:
            return run(!root, [&] { OnProperties(); });
        case kCmdExpandAll:
            return run(m_tree != nullptr, [&] {
                for (pf::TreeItem item = GetTreeRoot(*m_tree); item != 0;
                     item = GetTreeNextPreorder(*m_tree, item))
                    if (m_tree->GetChildItem(item) != 0) m_tree->Expand(item, pf::tve::kExpand);
            });
        case kCmdExpandBranch:
        case kCmdCollapseBranch: {
            if (!m_tree) return false;
            const pf::TreeItem item = m_tree->GetSelectedItem();
            const pf::TreeItem child = item != 0 ? m_tree->GetChildItem(item) : 0;
            // The branch is open when the next visible item is its first child; when closed, the
            // next visible item lies outside it. Expand is enabled only on a closed branch,
            // Collapse only on an open one, and neither on an item without children.
            const bool expanded = child != 0 && m_tree->GetNextVisibleItem(item) == child;
            const bool expand = id == kCmdExpandBranch;
            return run(child != 0 && expanded != expand, [&] {
                m_tree->Expand(item, expand ? pf::tve::kExpand : pf::tve::kCollapse);
            });
        }
        case kCmdPrint:
            return run(m_printer != nullptr && m_selectedNode != nullptr,
                       [&] { m_printer->PrintSettingsView(m_process, *this); });
        case kCmdFind:
        case kCmdReplace:
            return run(true, [&] { OnFindCommand(id == kCmdFind); });
        case kCmdFindNext:
            return run(m_findNextEnabled != 0, [&] { OnFindNextCommand(); });
        default:
            return pf::View::OnCmdMsg(id, ui);
    }
}
