// The commands of the Scripts tab: New, Validate, Go To Error, Delete,
// Properties, the editor's own commands, the tree's branches and F1.
#include <algorithm>
#include <cctype>
#include <vector>

#include "MODEL/LinkError.h"
#include "MODEL/ScriptList.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfMolecule.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/SelectObjectDlg.h"
#include "check/ErrorListDlg.h"
#include "foundation/VString.h"
#include "platform/Clipboard.h"
#include "platform/CmdTarget.h"
#include "platform/Cursor.h"
#include "platform/Dialog.h"
#include "platform/Help.h"
#include "platform/Message.h"
#include "platform/PopupMenu.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "script/views/Assistant.h"
#include "script/views/ScriptView.h"

namespace {

// Wraps the string resource lookup so that the captions and messages below can be passed on as
// std::string values.
std::string Text(int id) {
    return LoadedString(id).GetText();
}

// A part of a sub name: every ":" becomes "_" and blanks go.
std::string FitForName(const std::string& part) {
    // Only the blank character is dropped and only the colon replaced, so "Sales : Order" becomes
    // "Sales_Order" while tabs or other signs pass through unchanged.
    std::string out;
    for (char c : part) {
        if (c == ' ') continue;
        out.push_back(c == ':' ? '_' : c);
    }
    return out;
}

// Fills the two "%s" places of string 136 by plain replacement, first the owner and then the
// moment, so the names are not read as format strings. The second search starts behind the
// inserted owner, which keeps a "%s" inside the owner's name from being taken for the second
// place. A template without places comes back as it is.
std::string Skeleton(const std::string& owner, const std::string& moment) {
    std::string text = Text(136);
    const size_t first = text.find("%s");
    if (first != std::string::npos) text.replace(first, 2, owner);
    const size_t second = text.find("%s", first == std::string::npos ? 0 : first + owner.size());
    if (second != std::string::npos) text.replace(second, 2, moment);
    return text;
}

// The cast to unsigned char is needed because std::isalnum is undefined for negative values, which
// a plain char above 127 can have.
bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || c == '_';
}

}  // namespace

// ---------------------------------------------------------------- New

void ScriptView::OnNew() {
    // The controls and the tree must exist before the selection is read, as a hidden page may not
    // have made them yet.
    FillIfPending();
    // The text in the editor is stored before the sheet opens, so the sheet works on a current
    // process and the skeleton shown later does not replace an unsaved edit.
    StoreNodeText(GetSelectedNode());
    m_textModified = false;
    if (m_host == nullptr || m_process == nullptr) return;
    NewScriptChoice choice;
    if (m_host->ChooseNewScript(*m_process, choice)) {
        // A procedure has no owning object and needs a second sheet for its name and text.
        // Cancelling that one adds nothing.
        if (choice.kind == NewScriptChoice::kProcedure) {
            // Both strings start empty and are filled by the host, and they are used only when it
            // answers true.
            std::string name;
            std::string text;
            if (m_host->ChooseNewProcedure(*m_process, name, text)) AddProcedure(name, text);
        } else if (auto* workflow = dynamic_cast<WfWorkflow*>(choice.object);
                   workflow != nullptr && choice.kind <= NewScriptChoice::kNotification) {
            // Reached only when the object really is a workflow and the kind is 0 to 2. A kind
            // that does not fit the type of the object falls through both branches and nothing is
            // added.
            AddObjectScript(workflow, choice.momentName, choice.code, choice.kind);
        } else if (auto* component = dynamic_cast<WfMolecule*>(choice.object);
                   component != nullptr && choice.kind >= NewScriptChoice::kMethod) {
            m_currentComponent = component;
            AddComponentScript(component, choice.momentName, choice.code, choice.kind);
        }
    }
    // The next change of selection stores the shown text again; that is
    // harmless now that loading a text is no edit (only the node the text
    // came from is written).
}

// Makes sure the workflow and the moment both have a tree node, puts the skeleton into the editor
// and stores it through the node as if it had been typed, then selects the node. OnNew calls it
// with kinds 0 to 2.
void ScriptView::AddObjectScript(WfWorkflow* workflow, const std::string& momentName, uint8_t code,
                                 int kind) {
    FillIfPending();
    if (workflow == nullptr || m_process == nullptr) return;
    // The title keeps the names as the user sees them; only the names that go into the skeleton
    // are fitted.
    const std::string title = DisplayName(workflow) + " @ " + momentName;
    const std::string text = Skeleton(FitForName(workflow->GetShortName().GetText()),
                                      MomentName(workflow, kind, code, 2));
    // This relies on both sets of constants having the same order: kind 1 (State) gives 7 + 1 = 8,
    // which is ScriptTreeItem::kState. Reordering either set breaks it.
    const int nodeKind = ScriptTreeItem::kAct + kind;
    // A key of -1 lies outside the uint8_t range of the node keys, so the node is asked for by
    // kind and owner alone.
    ScriptTreeItem* ownerNode = FindNode(ScriptTreeItem::kWorkflow, workflow, -1);
    if (ownerNode == nullptr) {
        ScriptTreeItem* root = FindNode(ScriptTreeItem::kProcess, nullptr, -1);
        // The first script of a workflow brings its owner node with it, as the last child of the
        // root. A negative index is raised to 0 first, since the cast would turn -1 into 255.
        ownerNode = AddNode(ScriptTreeItem::kWorkflow, workflow,
                            static_cast<uint8_t>(std::max(ComponentIndex(workflow), 0)), root->item,
                            pf::kTviLast, DisplayName(workflow), 0);
    }
    // OnProperties opens the sheet of this object.
    m_currentWorkflow = workflow;
    // A node that already stands for this moment is used again, so the moment does not appear
    // twice under the workflow.
    ScriptTreeItem* node = FindNode(nodeKind, workflow, code);
    if (node == nullptr)
        node = AddNode(nodeKind, workflow, code, ownerNode->item,
                       SortedPlace(ownerNode->item, momentName), momentName, 2);
    ShowText(title, text);
    // Text put into the editor by the view does not count as an edit, so the flag is raised by
    // hand for the store and lowered again right after it. Otherwise the skeleton would look like
    // unchanged text.
    m_textModified = true;
    StoreNodeText(node);
    m_textModified = false;
    // The node is looked up again by kind, owner and code, so the selection does not depend on the
    // pointer obtained before the store.
    SelectNode(FindNode(nodeKind, workflow, code));
    PutCaretOnLine(2);
}

// Works like AddObjectScript, with two differences: the moment name goes through FitForName before
// it enters the skeleton, and a new script node becomes the first child of its component instead
// of taking a sorted place.
void ScriptView::AddComponentScript(WfMolecule* component, const std::string& momentName,
                                    uint8_t code, int kind) {
    FillIfPending();
    if (component == nullptr || m_process == nullptr) return;
    const std::string title = DisplayName(component) + " @ " + momentName;
    const std::string text =
        Skeleton(FitForName(component->GetShortName().GetText()), FitForName(momentName));
    // The constants do not line up here (4 and 5 against 11 and 12), so the kind is mapped by
    // hand. Whatever is not kMethod becomes an event.
    const int nodeKind =
        kind == NewScriptChoice::kMethod ? ScriptTreeItem::kMethod : ScriptTreeItem::kEvent;
    ScriptTreeItem* ownerNode = FindNode(ScriptTreeItem::kComponent, component, -1);
    if (ownerNode == nullptr) {
        // After the Procedures node and the nodes of the components that
        // come earlier in the process's list.
        ScriptTreeItem* root = FindNode(ScriptTreeItem::kProcess, nullptr, -1);
        // The index serves as the sort position below and as the key of the new node, so later
        // insertions can compare against it.
        const int index = std::max(ComponentIndex(component), 0);
        pf::TreeItem after = FindNode(ScriptTreeItem::kProcedures, nullptr, -1)->item;
        // Walks all siblings behind Procedures and remembers the last component whose key is
        // smaller. With components of keys 1 and 4 in the tree, index 3 lands behind key 1.
        // Workflow nodes are passed over, and with no smaller key the place stays directly behind
        // Procedures.
        for (pf::TreeItem child = m_tree.GetNextSiblingItem(after); child != 0;
             child = m_tree.GetNextSiblingItem(child)) {
            ScriptTreeItem* sibling = NodeOf(child);
            if (sibling != nullptr && sibling->kind == ScriptTreeItem::kComponent &&
                sibling->key < index)
                after = child;
        }
        ownerNode = AddNode(ScriptTreeItem::kComponent, component, static_cast<uint8_t>(index),
                            root->item, after, DisplayName(component), 0);
    }
    // As with workflows, an existing node for the same code is taken over instead of adding a
    // second one.
    ScriptTreeItem* node = FindNode(nodeKind, component, code);
    if (node == nullptr)
        node = AddNode(nodeKind, component, code, ownerNode->item, pf::kTviFirst, momentName, 2);
    ShowText(title, text);
    m_textModified = true;
    StoreNodeText(node);
    m_textModified = false;
    SelectNode(FindNode(nodeKind, component, code));
    PutCaretOnLine(2);
}

// Finds a slot for the text, adds a node whose key is that slot and stores the text through it.
// Procedure nodes have no owner, so the slot number alone tells them apart.
void ScriptView::AddProcedure(const std::string& name, const std::string& text) {
    FillIfPending();
    if (m_process == nullptr) return;
    ScriptTreeItem* procedures = FindNode(ScriptTreeItem::kProcedures, nullptr, -1);
    if (procedures == nullptr) return;
    // -1 means that no fixed slot is free.
    int slot = -1;
    for (int i = 0; i < WfBusProcess::kProcedureSlots; ++i)
        if (m_process->GetProcedures()[i].IsEmpty()) {
            // The first empty slot is taken, so the place of a deleted procedure in the fixed
            // slots is used again.
            slot = i;
            break;
        }
    if (slot < 0) {
        // Every slot holds text: the procedure is kept after them, as the
        // map files keep such procedures.
        auto& extra = m_process->GetExtraProcedures();
        // Numbers continue behind the fixed slots: the first extra procedure gets kProcedureSlots,
        // the next one kProcedureSlots + 1. OnDelete subtracts the same amount to get back to the
        // index.
        const auto place = static_cast<int>(extra.size()) + WfBusProcess::kProcedureSlots;
        // A node key holds one byte, so a place above 255 cannot be addressed. The check comes
        // before the list grows, which leaves the process untouched when it fails.
        if (place > 0xFF) return;
        // The entry has to exist before the text is stored, because the node's key refers to it.
        extra.emplace_back();
        slot = place;
    }
    ScriptTreeItem* node = AddNode(ScriptTreeItem::kProcedure, nullptr, static_cast<uint8_t>(slot),
                                   procedures->item, SortedPlace(procedures->item, name), name, 2);
    ShowText(name, text);
    m_textModified = true;
    StoreNodeText(node);
    m_textModified = false;
    SelectNode(FindNode(ScriptTreeItem::kProcedure, nullptr, slot));
    // Set after the selection, so the title line ends up with the name as it was given, whatever
    // selecting the node put there.
    m_titleText = name;
    m_title.SetWindowText(name);
    PutCaretOnLine(2);
}

// ---------------------------------------------------------------- Validate

void ScriptView::OnValidate() {
    FillIfPending();
    if (m_process == nullptr) return;
    // The earlier value is kept and put back at the end, so a caller that had already set the flag
    // finds it unchanged. No return may be added in between without restoring it.
    const bool quiet = m_noConflictMessage;
    m_noConflictMessage = true;
    RefreshTree(kRefreshAll);
    // The check reads the scripts from the process, so the text still in the editor has to be
    // there before CheckScripts runs.
    StoreNodeText(GetSelectedNode());
    // Results of an earlier run are dropped first, so the list read below belongs to this check.
    m_process->ClearScriptErrors();
    {
        // The block limits the wait cursor to the check; it is gone before a dialog opens.
        pf::WaitCursor wait;
        m_process->CheckScripts(0, nullptr, nullptr);
    }
    // A missing list and an empty one both count as no errors and lead to the plain message.
    VOwnedCollect<LinkError>* errors = m_process->GetScriptErrors();
    if (errors != nullptr && errors->GetCount() > 0) {
        const std::string caption = Text(22410);
        ErrorListDlg dialog(this, errors, caption.c_str(), ErrorListDlg::kScriptMode);
        const int answer = dialog.DoModal();
        // The jump happens while the dialog still exists and only when it was closed with OK on a
        // selected error.
        if (answer == pf::dlgid::kOk && dialog.GetSelected() != nullptr)
            GoToError(*dialog.GetSelected());
    } else {
        pf::MessageBox(this, Text(22411), Text(22410), pf::kMbOk);
    }
    m_noConflictMessage = quiet;
}

// Finds the tree node an error belongs to by object, section and key, then selects it and sets the
// caret. The meaning of a section depends on the object: section 1 is Load for the process itself,
// a State script for a workflow and an Event for a component.
void ScriptView::GoToError(const LinkError& error) {
    FillIfPending();
    // Node keys are one byte wide, so only the low byte is compared: a script key of 0x0105 looks
    // for key 5.
    const auto key = static_cast<uint8_t>(error.GetScriptKey() & 0xFF);
    const int section = error.GetSection();
    ScriptTreeItem* found = nullptr;
    for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0 && found == nullptr;
         item = GetTreeNextPreorder(m_tree, item)) {
        ScriptTreeItem* node = NodeOf(item);
        if (node == nullptr) continue;
        if (node->owner != nullptr) {
            // Workflow and component nodes can pass this test too, because their key is a list
            // index that may happen to equal the code. The kind and section pairs below do not
            // include them, so the search goes on to the script node.
            if (static_cast<WfComponent*>(node->owner) != error.GetObject() || node->key != key)
                continue;
            const int kind = node->kind;
            if ((kind == ScriptTreeItem::kAct && section == 0) ||
                (kind == ScriptTreeItem::kState && section == 1) ||
                (kind == ScriptTreeItem::kNotification && section == 2) ||
                (kind == ScriptTreeItem::kMethod && section == 0) ||
                (kind == ScriptTreeItem::kEvent && section == 1))
                found = node;
        } else if (error.GetObject() == nullptr) {
            // Declarations, Load and Unload exist once per process and are matched by section
            // alone; a procedure also needs its slot.
            const int kind = node->kind;
            if ((kind == ScriptTreeItem::kDeclarations && section == 0) ||
                (kind == ScriptTreeItem::kLoad && section == 1) ||
                (kind == ScriptTreeItem::kUnload && section == 2) ||
                (kind == ScriptTreeItem::kProcedure && section == 3 && node->key == key))
                found = node;
        }
    }
    // Without a matching node the user gets a message, and selection and editor stay as they are.
    if (found == nullptr) {
        pf::MessageBox(this, Text(22412), Text(22410), pf::kMbOk);
        return;
    }
    // Selecting comes first because it brings the script's text into the editor, and the line
    // number counts in that text.
    SelectNode(found);
    PutCaretOnLine(error.GetLine());
}

// ---------------------------------------------------------------- Delete, Properties

void ScriptView::OnDelete() {
    FillIfPending();
    ScriptTreeItem* node = GetSelectedNode();
    if (node == nullptr || m_process == nullptr) return;
    // The cases are the same kinds for which OnCmdMsg enables the command. Everything else, such
    // as Load, Unload or a heading node, leaves through the default without a change.
    switch (node->kind) {
        case ScriptTreeItem::kDeclarations:
            m_process->SetDeclarations("");
            break;
        case ScriptTreeItem::kProcedure:
            // Keys below kProcedureSlots address the fixed slots, higher ones the extra list.
            if (node->key < WfBusProcess::kProcedureSlots) {
                m_process->GetProcedures()[node->key].Clear();
            } else {
                auto& extra = m_process->GetExtraProcedures();
                const auto index = static_cast<size_t>(node->key - WfBusProcess::kProcedureSlots);
                // The entry is emptied and not erased: erasing would move the later procedures
                // down by one, and the keys of their nodes would point to the wrong text.
                if (index < extra.size()) extra[index].Clear();
            }
            break;
        case ScriptTreeItem::kAct:
        case ScriptTreeItem::kState:
        case ScriptTreeItem::kNotification:
        case ScriptTreeItem::kMethod:
        case ScriptTreeItem::kEvent:
            if (ScriptList* list = node->owner->GetProcList(ListOfKind(node->kind)))
                list->RemoveScript(node->key);
            // Within this group, kinds up to kNotification belong to workflows and the rest to
            // components. The owner is remembered so that Properties still has an object once the
            // script is gone.
            if (node->kind <= ScriptTreeItem::kNotification)
                m_currentWorkflow = dynamic_cast<WfWorkflow*>(node->owner);
            else
                m_currentComponent = dynamic_cast<WfMolecule*>(node->owner);
            break;
        default:
            return;
    }
    // A deleted script is a change of the map like any other edit: it is
    // saved, and the map is checked again.
    m_process->SetModified(1, 1);
    // Lowered before the editor is emptied and the tree refreshed, so that a pending edit of the
    // deleted script is not written back.
    m_textModified = false;
    ShowText(m_titleText, "");
    RefreshTree(kRefreshAll);
}

// When both a current workflow and a current component are set, the workflow wins.
void ScriptView::OnProperties() {
    FillIfPending();
    if (m_host == nullptr) return;
    if (m_currentWorkflow != nullptr)
        m_host->ShowProperties(m_currentWorkflow);
    else if (m_currentComponent != nullptr)
        m_host->ShowProperties(m_currentComponent);
    else
        m_host->ShowProperties(nullptr);
}

// Offers the objects that have a node in the tree, in tree order, and selects the node of the
// chosen one.
void ScriptView::OnSelectObject() {
    FillIfPending();
    std::vector<SelectableObject> objects;
    for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
         item = GetTreeNextPreorder(m_tree, item)) {
        ScriptTreeItem* node = NodeOf(item);
        if (node == nullptr ||
            (node->kind != ScriptTreeItem::kWorkflow && node->kind != ScriptTreeItem::kComponent))
            continue;
        objects.push_back(SelectableObject{DisplayName(node->owner), node->owner, 1});
    }
    // For a script node this is the workflow or component it belongs to, so the dialog can start
    // on it. The process's own nodes give null.
    WfAnchor* current = m_currentNode != nullptr ? m_currentNode->owner : nullptr;
    ScriptSelectObjectDlg dialog(this, std::move(objects), current);
    if (dialog.DoModal() != pf::dlgid::kOk) return;
    // The list was filled with the owners of the nodes, so the result goes back to the same type.
    auto* chosen = static_cast<WfAnchor*>(dialog.GetResult());
    if (chosen == nullptr) return;
    // The result does not tell whether it is a workflow or a component, so both kinds are tried in
    // turn.
    ScriptTreeItem* node = FindNode(ScriptTreeItem::kWorkflow, chosen, -1);
    if (node == nullptr) node = FindNode(ScriptTreeItem::kComponent, chosen, -1);
    SelectNode(node);
}

void ScriptView::OnRButtonUp(unsigned flags, pf::Point point) {
    (void)flags;
    // Stored before the menu opens, so the command chosen from it meets a current process.
    StoreNodeText(GetSelectedNode());
    ShowContextMenu(point);
}

void ScriptView::ShowContextMenu(pf::Point client) {
    FillIfPending();
    constexpr int kContextMenu = 332;
    constexpr int kCancelMenu = 32994;
    const pf::Menu* menu = pf::FindMenu(pf::ResId(kContextMenu));
    if (menu == nullptr) return;
    // A copy of the first submenu is used, because the grey flags set below must not end up in the
    // shared menu resource.
    pf::MenuItem popup;
    for (const pf::MenuItem& item : menu->items)
        if (item.IsPopup()) {
            popup = item;
            break;
        }
    if (!popup.IsPopup()) return;
    // Each item by its own update rule: the editor's commands and the
    // view's here, the Assistant's pages by the host that keeps it.
    for (const pf::MenuItem& item : popup.items) {
        // Separators, submenus and the cancel item have no update rule and keep the state they
        // have in the resource.
        if (item.separator || item.IsPopup() || item.id == kCancelMenu) continue;
        pf::CmdUI ui(item.id);
        // The host is asked first, and the view only when the host does not know the command. An
        // item neither of them answers is greyed.
        const bool answered =
            (m_host != nullptr && m_host->OnAssistCommand(item.id, &ui)) || OnCmdMsg(item.id, &ui);
        pf::SetPopupItemFlag(popup, item.id, pf::kMenuGrayed, !answered || !ui.IsEnabled());
    }
    const int chosen = pf::TrackPopupMenu(this, popup, client);
    // Nothing is run when the menu was closed without a choice.
    if (chosen <= 0 || chosen == kCancelMenu) return;
    // The same order as for the update rules, so a command is run by the one that set its state.
    if (m_host != nullptr && m_host->OnAssistCommand(chosen, nullptr)) return;
    OnCmdMsg(chosen, nullptr);
}

// ---------------------------------------------------------------- help

bool ScriptView::OnCommandHelp() {
    FillIfPending();
    // The sources are tried from the most specific to the most general: highlighted menu item,
    // Assistant page, word at the caret, topic of the page. A highlighted item wins even while the
    // Assistant has the focus.
    if (m_highlighted != 0) {
        pf::WinHelpContext(this, pf::HelpContextOfCommand(m_highlighted));
        return true;
    }
    const AssistantFrame* assistant = m_host != nullptr ? m_host->GetAssistantFrame() : nullptr;
    if (assistant != nullptr) {
        const pf::Window* focus = pf::Window::GetFocus();
        // The focus usually sits on a control inside the frame, so its children count as well as
        // the frame itself.
        if (focus != nullptr && (focus == assistant || assistant->IsChild(focus))) {
            static constexpr int kPageTemplates[4] = {264, 346, 265, 266};
            // An index outside 0 to 3 falls back to the first template, which keeps the array
            // access in range.
            const int page = assistant->GetPageIndex();
            pf::WinHelpContext(
                this, pf::HelpContextOfResource(kPageTemplates[page >= 0 && page < 4 ? page : 0]));
            return true;
        }
    }
    const std::string text = m_editor.GetWindowText();
    int start = 0;
    int end = 0;
    m_editor.GetSel(start, end);
    std::string keyword;
    // A caret at the very start with nothing selected gives no keyword, so an editor nobody has
    // clicked into leads to the topic of the page.
    if (!(start == 0 && end == 0) && !text.empty()) {
        if (start != end) {
            // Works for either order of the two ends: 9 and 4 give position 4 and length 5.
            keyword = text.substr(static_cast<size_t>(std::min(start, end)),
                                  static_cast<size_t>(std::abs(end - start)));
        } else if (static_cast<size_t>(start) < text.size()) {
            size_t wordEnd = static_cast<size_t>(start);
            while (wordEnd < text.size() && IsWordChar(text[wordEnd])) ++wordEnd;
            if (wordEnd < text.size()) {
                // The word is also extended backwards, so a caret at 2 in "Foo_1 = 2" yields
                // "Foo_1" (0 to 5). A caret directly behind a word finds that word, while one
                // between two blanks gives an empty keyword.
                size_t wordStart = static_cast<size_t>(start);
                while (wordStart > 0 && IsWordChar(text[wordStart - 1])) --wordStart;
                keyword = text.substr(wordStart, wordEnd - wordStart);
            }
        }
        // Blanks and line ends around a selection are cut off: "  if" followed by a line break
        // becomes "if". A selection of nothing but blanks becomes empty and leads to the topic of
        // the page.
        const size_t first = keyword.find_first_not_of(" \t\r\n");
        const size_t last = keyword.find_last_not_of(" \t\r\n");
        keyword =
            first == std::string::npos ? std::string() : keyword.substr(first, last - first + 1);
    }
    if (keyword.empty()) {
        pf::WinHelpContext(this, kHelpContext);
        return true;
    }
    // The keyword is handed over as data: it names a topic, nothing is run
    // with it.
    pf::HelpRequest request;
    request.owner = this;
    request.file = m_helpFolder + "krl2.hlp";
    request.command = pf::help::kKey;
    request.key = keyword;
    pf::WinHelp(request);
    return true;
}

// ---------------------------------------------------------------- command routing

bool ScriptView::OnCmdMsg(int id, pf::CmdUI* ui) {
    // Even a mere state query fills a pending page, because the rules below read the tree and the
    // editor.
    FillIfPending();
    // Each command states its condition once, for both uses: with a CmdUI it sets the state,
    // without one it runs the action if the condition holds. A disabled command reached by a key
    // therefore does nothing, but still counts as handled.
    auto run = [&](bool enabled, auto action) {
        if (ui != nullptr)
            ui->Enable(enabled);
        else if (enabled)
            action();
        return true;
    };
    int start = 0;
    int end = 0;
    // Until the controls exist both ends stay 0, so there is no selection and Cut, Copy and Clear
    // are off.
    if (m_controlsReady) m_editor.GetSel(start, end);
    const bool selection = start != end;
    ScriptTreeItem* selected = GetSelectedNode();
    // -1 equals no node kind, which keeps Delete disabled while nothing is selected.
    const int kind = selected != nullptr ? selected->kind : -1;
    const pf::TreeItem item = m_tree.GetSelectedItem();
    // A branch is open when its first child is the next item shown.
    auto isOpen = [&](pf::TreeItem it) {
        const pf::TreeItem child = m_tree.GetChildItem(it);
        return child != 0 && m_tree.GetNextVisibleItem(it) == child;
    };
    switch (id) {
        case kCmdNew:
            return run(true, [&] { OnNew(); });
        case kCmdValidate:
            return run(true, [&] { OnValidate(); });
        case kCmdDelete:
            // From kAct (7) upwards every kind except kComponent (10) is a script: 7, 8, 9, 11 and
            // 12.
            return run(kind == ScriptTreeItem::kDeclarations ||
                           kind == ScriptTreeItem::kProcedure ||
                           (kind >= ScriptTreeItem::kAct && kind != ScriptTreeItem::kComponent),
                       [&] { OnDelete(); });
        case kCmdProperties:
            return run(true, [&] { OnProperties(); });
        case kCmdSelectObject: {
            bool any = false;
            // The walk ends at the first workflow or component, since one is enough for the dialog
            // to have something to offer.
            for (pf::TreeItem it = GetTreeRoot(m_tree); it != 0 && !any;
                 it = GetTreeNextPreorder(m_tree, it)) {
                const ScriptTreeItem* node = NodeOf(it);
                any = node != nullptr && (node->kind == ScriptTreeItem::kWorkflow ||
                                          node->kind == ScriptTreeItem::kComponent);
            }
            return run(any, [&] { OnSelectObject(); });
        }
        case kCmdUndo:
            return run(m_controlsReady && m_editor.CanUndo(), [&] { m_editor.Undo(); });
        case kCmdCut:
            return run(selection, [&] { m_editor.Cut(); });
        case kCmdCopy:
            return run(selection, [&] { m_editor.Copy(); });
        case kCmdClear:
            return run(selection, [&] { m_editor.Clear(); });
        case kCmdPaste:
            // Paste depends on text in the clipboard and not on a selection.
            return run(pf::clipboard::IsFormatAvailable(pf::clipboard::kText),
                       [&] { m_editor.Paste(); });
        case kCmdSelectAll:
            return run(true, [&] {
                // 0 and -1 select the whole text in an edit control. The focus follows, as the
                // command may have been given while the tree had it.
                m_editor.SetSel(0, -1);
                m_editor.ScrollCaret();
                m_editor.SetFocus();
            });
        case kCmdFind:
            return run(true, [&] { OnFind(true); });
        case kCmdReplace:
            return run(true, [&] { OnFind(false); });
        case kCmdFindNext:
            return run(m_findNextOn, [&] { OnFindNextCommand(); });
        case kCmdExpandBranch:
        case kCmdCollapseBranch:
            // The frame's keys for these are keypad plus and minus: while
            // the editor has the focus they are the characters.
            if (m_controlsReady && pf::Window::GetFocus() == &m_editor) {
                // The sign replaces any selected text, as typing would, and the second argument
                // keeps the change undoable.
                return run(true,
                           [&] { m_editor.ReplaceSel(id == kCmdExpandBranch ? "+" : "-", true); });
            }
            // With the focus elsewhere, the command goes on to the second switch and acts on the
            // tree.
            break;
        default:
            break;
    }
    switch (id) {
        case kCmdExpandBranch: {
            // Only a closed branch with children can be expanded, so a leaf leaves the command
            // grey.
            const bool can = item != 0 && m_tree.GetChildItem(item) != 0 && !isOpen(item);
            return run(can, [&] { m_tree.Expand(item, pf::tve::kExpand); });
        }
        case kCmdCollapseBranch: {
            const bool can = item != 0 && isOpen(item);
            return run(can, [&] { m_tree.Expand(item, pf::tve::kCollapse); });
        }
        case kCmdExpandAll: {
            // One closed branch at any level is enough to enable the command.
            bool collapsed = false;
            for (pf::TreeItem it = GetTreeRoot(m_tree); it != 0 && !collapsed;
                 it = GetTreeNextPreorder(m_tree, it))
                if (m_tree.GetChildItem(it) != 0 && !isOpen(it)) collapsed = true;
            return run(collapsed, [&] {
                pf::WaitCursor wait;
                // A parent comes before its children in this walk, so branches are opened from the
                // top down, including those that were hidden in a closed one.
                for (pf::TreeItem it = GetTreeRoot(m_tree); it != 0;
                     it = GetTreeNextPreorder(m_tree, it))
                    if (m_tree.GetChildItem(it) != 0) m_tree.Expand(it, pf::tve::kExpand);
                m_tree.Invalidate(true);
            });
        }
        case kCmdPrint:
            // Answering false passes the state query on; true would end it here with the item's
            // state not set.
            if (ui != nullptr) return false;  // the tab view enables it
            // With a printer the job goes through its print dialog. Without one the stored options
            // are used directly.
            if (m_printer != nullptr)
                m_printer->PrintScriptView(m_process, *this);
            else
                PrintScripts(m_printOptions);
            return true;
        default:
            return pf::View::OnCmdMsg(id, ui);
    }
}
