// The form field view's commands: the attributes of the selected fields, the
// deletion of a place's specifications, the clipboard, undo, the view modes
// and the enabling of every command.
#include <memory>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/SpecName.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/SelectObjectDlg.h"
#include "dataforms/DeleteSpecDlg.h"
#include "dataforms/FormFieldAttrDlg.h"
#include "dataforms/FormsClipboard.h"
#include "dataforms/FormsView.h"
#include "dataforms/NewFormPP.h"
#include "foundation/UndoMgr.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"
#include "platform/Clipboard.h"
#include "platform/CmdTarget.h"
#include "platform/Cursor.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/PropertySheet.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// The cell of a specification that a node's commands work on: the default
// cell, a participant's cell, or the entry of the node's moment.
void SetNodeCell(BDFieldAttrib& spec, const FormsTreeNode& node, int32_t value, int32_t mark) {
    // A code of 0 means the node is no moment: its value then sits in the cell indexed by
    // participant, where index 0 is the default cell. Any other code addresses an entry keyed by
    // code, act flag and participant together.
    if (node.code == 0) {
        const uint16_t cell = spec.GetCell(node.participant);
        spec.SetCell(node.participant,
                     fieldcell::WithDefined(fieldcell::WithValue(cell, value), mark));
    } else {
        const auto code = static_cast<uint8_t>(node.code);
        // Value and defined mark are stored by two calls here, so both are needed. A value of 0
        // with mark 1 says hidden at this place, while 0 with mark 0 says nothing is set and the
        // value is inherited.
        spec.SetCodeAttr(code, node.actFlag, node.participant, value);
        spec.SetCodeDefined(code, node.actFlag, node.participant, mark);
    }
}

// Takes the node's own name out of the list, so that the name is inherited
// again (an empty name of its own would hide the inherited one).
void ClearOwnName(VOrdCollect& names, const FormsTreeNode& node) {
    // The selector is part of the key because it tells the initial place's names from the others;
    // all other node kinds use 0.
    const int32_t selector = node.kind == FormsTreeNode::kInitial ? 1 : 0;
    // The loop runs from the end, because RemoveAt moves the later entries down and a forward loop
    // would skip the entry after each removed one.
    for (int32_t i = names.GetCount() - 1; i >= 0; --i) {
        auto* name = static_cast<SpecName*>(names.At(i));
        if (name != nullptr &&
            name->HasKey(node.workflow, selector, node.participant, node.code, node.actFlag))
            delete names.RemoveAt(i);
    }
}

}  // namespace

// ---------------------------------------------------------------- helpers

std::vector<int> FormsView::SelectedRows() const {
    // The rows are collected in list order before anything is edited, so callers can change
    // specifications without disturbing the search. The result is empty when nothing is selected.
    std::vector<int> rows;
    for (int row = m_list.GetNextItem(-1, pf::lvni::kSelected); row >= 0;
         row = m_list.GetNextItem(row, pf::lvni::kSelected))
        rows.push_back(row);
    return rows;
}

// Adds the given rows to the selection without clearing what is selected already. A row past the
// end is skipped, since the list may have become shorter since the numbers were taken. The focus
// moves to the list even when there are no rows.
void FormsView::SelectRows(const std::vector<int>& rows) {
    for (int row : rows)
        if (row < m_list.GetItemCount())
            m_list.SetItemState(row, pf::lvis::kSelected | pf::lvis::kFocused,
                                pf::lvis::kSelected | pf::lvis::kFocused);
    m_list.SetFocus();
}

// Starts a new undo step and must run before the edit and before any KeepCopy. There is one step
// at a time: the copies of the previous one are dropped here, and the table noted here is the one
// that OnEditUndo later restores into.
void FormsView::BeginUndo(int32_t operation) {
    if (m_undo != nullptr) m_undo->RecordFormsEdit(operation);
    EmptyUndoCopies();
    m_undoTable = m_currentTable;
}

// Must be called while the specification still has its old cells, as the copy is what undo puts
// back. The copy is attached to the undo table, because a row can belong to another table than the
// one being edited. The list of copies takes ownership.
void FormsView::KeepCopy(const BDFieldAttrib& spec) {
    auto* copy = new BDFieldAttrib(spec);
    copy->SetTable(m_undoTable);
    m_undoCopies.Add(copy);
}

void FormsView::Error(const std::string& text) {
    pf::MessageBox(this, text, Text(7002), pf::kMbOk | pf::kMbIconExclamation);
}

int FormsView::Ask(int textId) {
    return pf::MessageBox(this, Text(textId), Text(7008), pf::kMbYesNo | pf::kMbIconQuestion);
}

// Decides whether a command goes to one of the two name edits or, with a null result, to the field
// list. The target flags count as much as the focus, so an edit stays the target after the focus
// has moved elsewhere; methods that turn to the fields therefore clear both flags first.
pf::Edit* FormsView::EditTarget() {
    pf::Window* focus = pf::Window::GetFocus();
    if (m_resourceTarget || focus == &m_resourceEdit) return &m_resourceEdit;
    if (m_appClassTarget || focus == &m_appClassEdit) return &m_appClassEdit;
    return nullptr;
}

// ---------------------------------------------------------------- attributes

void FormsView::ApplyToSelected(int32_t value, bool define, bool reselect) {
    // The fields changed, to select them again where the list shows them
    // now (a place that got its own table lists them in its table's order).
    std::vector<const BDFieldAttrib*> fields;
    // The node pointer is used only up to the refresh below; after that m_currentNode is read
    // afresh and tested for null.
    FormsTreeNode* node = m_currentNode;
    const std::vector<int> rows = SelectedRows();
    // Taken once before the loop, so that every selected row is treated alike although the first
    // one may already put a specification into the place's table.
    const bool nothingDefined = node->nothingDefined != 0;
    for (int row : rows) {
        BDFieldAttrib* spec = RowSpec(row);
        if (spec == nullptr) continue;
        KeepCopy(*spec);
        // The pointer just added belongs to m_undoCopies. It serves as the field's identity later
        // on, when the specification itself may have been purged or replaced.
        fields.push_back(m_undoCopies.At(m_undoCopies.GetCount() - 1));
        // Without define the passed value is ignored and both parts become 0, which returns the
        // place to the inherited value. For example (0, true) hides the field here, while (0,
        // false) lets the inherited setting show.
        SetNodeCell(*spec, *node, define ? value : 0, define ? 1 : 0);
        // At a place without a table of its own the rows stand for the
        // Base fields; the place's table receives the changed field.
        if (nothingDefined && spec->GetTable() != m_currentTable) {
            // Copied after the cell was set, so the new specification already carries the change.
            // The table owns it from AddOrReplace on.
            auto* copy = new BDFieldAttrib(*spec);
            copy->SetTable(m_currentTable);
            m_currentTable->AddOrReplace(copy);
        }
    }
    // Taking a definition away can leave a specification with nothing defined, and a place getting
    // its first definitions has to be brought in line with Base. The purge takes specifications
    // out of the table, so pointers obtained from RowSpec in the loop must not be used beyond
    // here.
    if (nothingDefined || !define) {
        m_currentTable->PurgeUndefined();
        PropagateBaseSpecs();
        if (define) node->nothingDefined = 0;
    }
    // The pointers in fields live as long as the undo copies do, so the copies have to survive the
    // refresh. The flag is raised for just that call.
    m_keepUndo = true;
    RefreshTree();
    m_keepUndo = false;
    if (m_currentNode != nullptr) ShowNode(m_currentNode);
    if (!reselect) return;
    // Fields are matched by identity and not by their old row numbers, because the refreshed list
    // can show them in other rows.
    std::vector<int> again;
    for (int row = 0; row < m_list.GetItemCount(); ++row)
        for (const BDFieldAttrib* field : fields)
            if (RowSpec(row)->IsSameField(field)) again.push_back(row);
    SelectRows(again);
}

void FormsView::SetSelectedFields(int32_t value, int32_t operation) {
    if (m_currentNode == nullptr || m_currentTable == nullptr || m_list.GetSelectedCount() == 0)
        return;
    // From here on the command concerns the fields, so a name edit must no longer count as the
    // target of the next command.
    m_resourceTarget = m_appClassTarget = false;
    SetModified();
    BeginUndo(operation);
    ApplyToSelected(value, true, true);
}

// Hiding stores the value 0 as a definition of this place, so it overrides what would be
// inherited. Pass true when the caller has already called BeginUndo with its own operation, as Cut
// and Clear do; a second call would replace that operation with kOpHide. The rows are not selected
// again afterwards.
void FormsView::HideSelectedFields(bool undoRecorded) {
    if (m_currentNode == nullptr || m_currentTable == nullptr || m_list.GetSelectedCount() == 0)
        return;
    m_resourceTarget = m_appClassTarget = false;
    SetModified();
    if (!undoRecorded) BeginUndo(kOpHide);
    ApplyToSelected(0, true, false);
}

void FormsView::OnInherited() {
    FormsTreeNode* node = m_currentNode;
    if (node == nullptr || m_currentTable == nullptr) return;
    SetModified();
    pf::Window* focus = pf::Window::GetFocus();
    // The resource name is looked at first and rules out the application class, so at most one of
    // the two is true. If neither is, the command applies to the selected fields.
    const bool resource = m_resourceTarget || focus == &m_resourceEdit;
    const bool appClass = !resource && (m_appClassTarget || focus == &m_appClassEdit);
    if (!resource && !appClass) {
        if (m_list.GetSelectedCount() == 0) return;
        BeginUndo(kOpInherited);
        ApplyToSelected(0, false, true);
        return;
    }
    // The root and Base have no place above them from which a name could be inherited.
    if (node->kind == FormsTreeNode::kRoot || node->kind == FormsTreeNode::kBase) return;
    // The node's own name goes, so that the inherited one shows again.
    ClearOwnName(resource ? m_currentTable->GetResourceNames() : m_currentTable->GetAppClassNames(),
                 *node);
    (resource ? m_resourceEdited : m_appClassEdited) = false;
    ShowNode(node);
    m_resourceTarget = m_appClassTarget = false;
    m_inheritedButton.EnableWindow(false);
}

// ---------------------------------------------------------------- Delete

void FormsView::OnDelete() {
    FormsTreeNode* node = m_currentNode;
    if (node == nullptr || node->kind == FormsTreeNode::kRoot || !CanDeleteNode()) return;
    m_resourceTarget = m_appClassTarget = false;
    const bool hasChildren = node->item != 0 && m_tree.ItemHasChildren(node->item);
    // Scope 0 covers this place alone and 1 includes everything below. A place without children
    // keeps 0, so the cases further down also test hasChildren before they decide to spare
    // anything.
    int scope = 0;
    if (!hasChildren) {
        if (Ask(7412) != pf::IDYES) return;
    } else if (node->nothingDefined == 0) {
        // "This Specification Only" (0) or "This Specification and all
        // below" (1).
        DeleteSpecDlg choice(this);
        if (choice.DoModal() != pf::dlgid::kOk) return;
        scope = choice.choice;
    } else {
        if (Ask(65005) != pf::IDYES) return;
        scope = 1;
    }
    SetModified();
    FieldAttrTable* table = NodeTable(*node);
    if (table == nullptr) return;
    // The specifications as they were, for Undo.
    std::vector<std::unique_ptr<BDFieldAttrib>> before;
    // The whole table is copied, not just the specifications about to change, because the cases
    // below may empty it. The copies stay in this local list until the deletion and the refresh
    // are done.
    for (int32_t i = 0; i < table->GetCount(); ++i)
        before.push_back(std::make_unique<BDFieldAttrib>(*table->GetSpec(i)));
    // The node's key is copied out because the tree is refreshed before the same place is looked
    // up again, and the node itself is not touched after that.
    const int32_t kind = node->kind;
    WfWorkflow* workflow = node->workflow;
    const int32_t p = node->participant, code = node->code, act = node->actFlag;
    // Clears every specification first and purges once at the end. Purging inside the loop would
    // shift the indexes while it is still counting.
    auto clearAll = [&](auto&& clear) {
        for (int32_t i = 0; i < table->GetCount(); ++i) clear(*table->GetSpec(i));
        table->PurgeUndefined();
    };
    switch (kind) {
        case FormsTreeNode::kBase:
            table->RemoveAll();
            PropagateBaseSpecs();
            break;
        case FormsTreeNode::kInitial:
            table->RemoveAll();
            break;
        case FormsTreeNode::kWorkflow:
            // Only the default cell goes here; the participants' cells and the moments' entries in
            // the same specifications stay. A specification that has such entries therefore
            // survives the purge.
            if (scope == 0 && hasChildren) {
                clearAll([](BDFieldAttrib& s) {
                    if (fieldcell::Defined(s.GetCell(0)) != 0)
                        s.SetCell(0,
                                  fieldcell::WithDefined(fieldcell::WithValue(s.GetCell(0), 0), 0));
                });
            } else {
                table->RemoveAll();
            }
            break;
        case FormsTreeNode::kParticipant: {
            // The machine may be null, in which case just the participant's cell is cleared.
            WfFSM* fsm = workflow->GetWorkflowMachine();
            clearAll([&](BDFieldAttrib& s) {
                if (fieldcell::Defined(s.GetCell(p)) != 0)
                    s.SetCell(p, fieldcell::WithDefined(fieldcell::WithValue(s.GetCell(p), 0), 0));
                if ((scope == 1 || !hasChildren) && fsm != nullptr) {
                    // The machine keeps the position of this enumeration itself, and 0 ends it. It
                    // is started anew for each specification. Action groups are stored with act
                    // flag 1.
                    for (uint8_t g = fsm->FirstActGroup(); g != 0; g = fsm->NextActGroup())
                        if (s.GetCodeDefined(g, 1, p) != 0) {
                            s.SetCodeAttr(g, 1, p, 0);
                            s.SetCodeDefined(g, 1, p, 0);
                        }
                    // States use act flag 0, so a state and an action group with the same number
                    // are still separate entries.
                    for (uint8_t st = fsm->FirstState(); st != 0; st = fsm->NextState())
                        if (s.GetCodeDefined(st, 0, p) != 0) {
                            s.SetCodeAttr(st, 0, p, 0);
                            s.SetCodeDefined(st, 0, p, 0);
                        }
                }
            });
            break;
        }
        default:
            clearAll([&](BDFieldAttrib& s) {
                // A moment's node clears exactly its own entry, leaving the participant's cell and
                // the other moments as they are.
                const auto c = static_cast<uint8_t>(code);
                if (s.GetCodeDefined(c, act, p) != 0) {
                    s.SetCodeAttr(c, act, p, 0);
                    s.SetCodeDefined(c, act, p, 0);
                }
            });
            break;
    }
    m_keepUndo = true;
    RefreshTree();
    // Going through the root makes the next call a real change of selection, even if the place was
    // selected already. If the place no longer has a node, the root stays selected.
    m_tree.SelectItem(m_rootItem);
    if (pf::TreeItem again = FindNode(kind, workflow, p, code, act)) m_tree.SelectItem(again);
    m_keepUndo = false;
    m_deleteButton.EnableWindow(CanDeleteNode());
    // Delete can be undone like the other edits of the view.
    if (m_undo != nullptr) m_undo->RecordFormsEdit(kOpDelete);
    EmptyUndoCopies();
    // BeginUndo is not used here, since it would note m_currentTable, and the selection has just
    // changed that. The undo step must name the table that was deleted from.
    m_undoTable = table;
    for (auto& copy : before) {
        copy->SetTable(table);
        // The undo list takes over ownership from the local list.
        m_undoCopies.Add(copy.release());
    }
}

// ---------------------------------------------------------------- New

void FormsView::OnNew() {
    if (m_process == nullptr) return;
    NewFormPP page(m_process);
    pf::PropertySheet sheet(400, this);
    sheet.AddPage(&page);
    // Names typed but not yet stored are saved before the dialogs open, because the tree is
    // refreshed and the selection moves afterwards.
    SaveNodeNames(m_currentNode);
    m_resourceTarget = m_appClassTarget = false;
    // New is not an undoable edit. The earlier step is dropped before the sheet opens, so it is
    // gone even if the user cancels.
    if (m_undo != nullptr) m_undo->ResetFormsUndo();
    EmptyUndoCopies();
    if (sheet.DoModal() != pf::IDOK) return;
    WfWorkflow* workflow = page.GetWorkflow();
    const int32_t initial = page.GetInitialFlag();
    FormFieldAttrDlg dialog(this, m_process, workflow, page.GetParticipant(), page.GetMomentCode(),
                            page.GetActFlag(), initial);
    if (dialog.DoModal() != pf::dlgid::kOk) return;
    FieldAttrTable& result = dialog.GetEditTable();
    result.PurgeUndefined();
    // A result that defines nothing changes nothing.
    if (result.IsEmpty()) return;
    SetModified();
    pf::TreeItem select = 0;
    // The page's answer selects one of three tables: no workflow and flag 0 means Base, no
    // workflow with the flag set means the initial place, and a workflow means that workflow's own
    // table.
    if (workflow == nullptr && initial == 0) {
        BaseTable().RemoveAll();
        m_process->SetBaseFieldSpecs(result);
        // The other places depend on the Base fields, so they are updated before the tree is drawn
        // again.
        PropagateBaseSpecs();
        RefreshTree();
        select = m_baseItem;
    } else if (workflow == nullptr) {
        InitialTable().RemoveAll();
        m_process->SetInitialFieldSpecs(result);
        RefreshTree();
        select = m_initialItem;
    } else {
        workflow->SetFieldSpecs(result);
        RefreshTree();
        // The zeros ask for the workflow's own node. Even if the new specification is for a
        // participant or a moment, the workflow is what gets selected.
        select = FindNode(FormsTreeNode::kWorkflow, workflow, 0, 0, 0);
    }
    m_tree.SelectItem(m_rootItem);
    if (select != 0) m_tree.SelectItem(select);
}

// ---------------------------------------------------------------- Modify

void FormsView::OnModify() {
    FormsTreeNode* node = m_currentNode;
    if (node == nullptr || node->kind == FormsTreeNode::kRoot || m_process == nullptr) return;
    SaveNodeNames(node);
    m_resourceTarget = m_appClassTarget = false;
    if (m_undo != nullptr) m_undo->ResetFormsUndo();
    EmptyUndoCopies();
    // Kind and workflow are kept in locals because they are still needed after RefreshTree, when
    // the node is no longer used.
    const int32_t kind = node->kind;
    WfWorkflow* workflow = node->workflow;
    FormFieldAttrDlg dialog(this, m_process, workflow, node->participant, node->code, node->actFlag,
                            kind == FormsTreeNode::kInitial ? 1 : 0);
    if (dialog.DoModal() != pf::dlgid::kOk) return;
    SetModified();
    FieldAttrTable& result = dialog.GetEditTable();
    result.PurgeUndefined();
    // Unlike New, Modify stores an empty result too: the place's table ends
    // up empty.
    FieldAttrTable* table = NodeTable(*node);
    // The old contents go first, so a field the user removed in the dialog does not linger in the
    // table.
    table->RemoveAll();
    if (kind == FormsTreeNode::kBase) {
        m_process->SetBaseFieldSpecs(result);
        PropagateBaseSpecs();
    } else if (kind == FormsTreeNode::kInitial) {
        m_process->SetInitialFieldSpecs(result);
    } else {
        workflow->SetFieldSpecs(result);
    }
    RefreshTree();
    m_tree.SelectItem(m_rootItem);
    // As in New, a participant or moment leads back to its workflow's node. The item handles are
    // read after the refresh, not before.
    const pf::TreeItem again = kind == FormsTreeNode::kBase ? m_baseItem
                               : kind == FormsTreeNode::kInitial
                                   ? m_initialItem
                                   : FindNode(FormsTreeNode::kWorkflow, workflow, 0, 0, 0);
    if (again != 0) m_tree.SelectItem(again);
}

// ---------------------------------------------------------------- clipboard

void FormsView::CopyRows() {
    // This list owns the copies, while the second one merely lends their pointers to the encoder;
    // both must live until the block is encoded.
    std::vector<std::unique_ptr<BDFieldAttrib>> copies;
    std::vector<BDFieldAttrib*> list;
    std::string text;
    for (int row : SelectedRows()) {
        BDFieldAttrib* spec = RowSpec(row);
        if (spec == nullptr || m_currentNode == nullptr) continue;
        // The value the field has at the current place is moved into the default cell of the copy
        // and marked defined. OnPaste reads just that cell, so a field copied at a participant or
        // a moment can be pasted at any other kind of place.
        const int32_t value = FieldValueAt(*spec, *m_currentNode);
        auto copy = std::make_unique<BDFieldAttrib>(*spec);
        copy->SetCell(0, fieldcell::WithDefined(fieldcell::WithValue(copy->GetCell(0), value), 1));
        list.push_back(copy.get());
        copies.push_back(std::move(copy));
        // Each field gives one line of plain text: its name, a tab and the value's label, whose
        // string number is 260 plus the value, so value 1 uses string 261.
        text += FieldText(*spec) + "\t" + Text(260 + value) + "\r\n";
    }
    if (list.empty()) return;
    // Encoding comes before the clipboard is opened, so other programs are kept from it only
    // briefly. If the block is empty, the clipboard's old contents remain.
    const std::string block = formsclip::EncodeSpecs(list);
    if (!pf::clipboard::Open(this)) return;
    if (!block.empty()) {
        // Emptying first removes all formats of the previous contents; otherwise an old format
        // could remain beside the new data.
        pf::clipboard::Empty();
        pf::clipboard::SetData(m_specsFormat, block);
        pf::clipboard::SetData(pf::clipboard::kText, text);
    }
    pf::clipboard::Close();
}

void FormsView::OnCopy() {
    if (pf::Edit* edit = EditTarget()) {
        edit->SendMessage(pf::wm::kCopy, 0, 0);
        return;
    }
    CopyRows();
}

void FormsView::OnCut() {
    if (pf::Edit* edit = EditTarget()) {
        edit->SendMessage(pf::wm::kCut, 0, 0);
        return;
    }
    if (m_list.GetSelectedCount() == 0) return;
    // The rows must be copied before they are hidden, because the copy records the current values,
    // and these become 0 in the next step. Cut fields stay in the list as hidden ones.
    CopyRows();
    BeginUndo(kOpCut);
    HideSelectedFields(true);
}

void FormsView::OnClear() {
    if (pf::Edit* edit = EditTarget()) {
        edit->SendMessage(pf::wm::kClear, 0, 0);
        return;
    }
    if (m_list.GetSelectedCount() == 0) return;
    // Clearing rows does the same as hiding them, but is recorded under the delete operation,
    // which is why the call below is told that undo is already recorded.
    BeginUndo(kOpDelete);
    HideSelectedFields(true);
}

void FormsView::OnPaste() {
    if (pf::Edit* edit = EditTarget()) {
        edit->SendMessage(pf::wm::kPaste, 0, 0);
        return;
    }
    FormsTreeNode* node = m_currentNode;
    if (node == nullptr || m_currentTable == nullptr || m_process == nullptr) return;
    std::string block;
    if (!pf::clipboard::Open(this)) return;
    const bool got = pf::clipboard::GetData(m_specsFormat, block);
    // The clipboard is closed as soon as the block is read, before decoding, and therefore also
    // before any message box appears.
    pf::clipboard::Close();
    if (!got) return;
    std::vector<std::unique_ptr<BDFieldAttrib>> loaded;
    std::string problem;
    if (!formsclip::DecodeSpecs(block, loaded, problem)) {
        // A damaged block changes nothing.
        Error(problem);
        return;
    }
    pf::WaitCursor wait;
    BeginUndo(kOpPaste);
    SetModified();
    for (auto& spec : loaded) {
        // A pasted field that cannot be bound to this process is passed over, and the rest are
        // still pasted.
        if (!spec->BindToProcess(m_process)) continue;
        const int32_t value = fieldcell::Value(spec->GetCell(0));
        BDFieldAttrib* target = nullptr;
        for (int32_t i = 0; i < m_currentTable->GetCount() && target == nullptr; ++i)
            if (m_currentTable->GetSpec(i)->IsSameField(spec.get()))
                target = m_currentTable->GetSpec(i);
        const bool isNew = target == nullptr;
        if (isNew) {
            // A new specification receives just the field's identity and role. The other cells in
            // the pasted block are not carried over, so the paste affects the current place alone.
            target = new BDFieldAttrib(m_currentTable);
            target->SetDataItem(spec->GetDataItem(), spec->GetWorkflow());
            target->SetRole(spec->GetRole());
            m_currentTable->Add(target);
        } else {
            // An existing specification is copied before the change, so that undo brings back its
            // previous cells. A new one is copied after it, further down.
            KeepCopy(*target);
        }
        SetNodeCell(*target, *node, value, 1);
        if (isNew) {
            // Undo leaves the new specification in place, its cell hidden.
            KeepCopy(*target);
            BDFieldAttrib* hidden = m_undoCopies.At(m_undoCopies.GetCount() - 1);
            if (node->code == 0)
                hidden->SetCell(node->participant,
                                fieldcell::WithValue(hidden->GetCell(node->participant), 0));
            else
                hidden->SetCodeAttr(static_cast<uint8_t>(node->code), node->actFlag,
                                    node->participant, 0);
        }
    }
    // The place now has definitions of its own, so it stops standing in for the Base fields.
    if (node->nothingDefined != 0) {
        PropagateBaseSpecs();
        node->nothingDefined = 0;
    }
    m_keepUndo = true;
    RefreshTree();
    m_keepUndo = false;
    if (m_currentNode != nullptr) ShowNode(m_currentNode);
}

// ---------------------------------------------------------------- undo

void FormsView::OnEditUndo() {
    if (pf::Edit* edit = EditTarget()) {
        edit->SendMessage(pf::em::kUndo, 0, 0);
        return;
    }
    // The manager flips between undone and redone, so this one method serves for both. A result of
    // 0 means there is nothing to flip.
    if (m_undo == nullptr || m_undo->ToggleUndone() == 0) return;
    FieldAttrTable* table = m_undoTable;
    if (table == nullptr) return;
    // After each pass the undo list holds the state that was in the table. If a field went from 1
    // to 0, undo puts 1 into the table and keeps 0 here; the next call swaps them back. Every
    // removal is paired with an insertion at the same index, so the loop's count stays right.
    for (int32_t c = 0; c < m_undoCopies.GetCount(); ++c) {
        BDFieldAttrib* copy = m_undoCopies.At(c);
        int32_t found = -1;
        for (int32_t i = 0; i < table->GetCount() && found < 0; ++i)
            if (table->GetSpec(i)->IsSameField(copy)) found = i;
        // The table gets a fresh duplicate, and the old copy is deleted at the end of the pass.
        auto* back = new BDFieldAttrib(*copy);
        back->SetTable(table);
        if (found >= 0) {
            // The table's specification and the copy change places.
            BDFieldAttrib* current = table->GetSpec(found);
            // RemoveAt hands the specification over without deleting it, which lets it move to the
            // undo list. Inserting at the same index keeps the table's field order.
            table->RemoveAt(found);
            table->InsertAt(found, back);
            m_undoCopies.RemoveAt(c);
            m_undoCopies.InsertAt(c, current);
        } else {
            // A specification the edit purged comes back; redo takes an
            // empty one of the same field, purged again later.
            table->Add(back);
            auto* empty = new BDFieldAttrib(table);
            empty->SetDataItem(copy->GetDataItem(), copy->GetWorkflow());
            empty->SetRole(copy->GetRole());
            delete m_undoCopies.RemoveAt(c);
            m_undoCopies.InsertAt(c, empty);
            // The copy has already been deleted in this branch, so the delete at the end of the
            // loop must be skipped.
            continue;
        }
        delete copy;
    }
    if (m_currentNode != nullptr) {
        // The user may have moved to another place since the edit, so the mark is updated only if
        // the current node uses the restored table.
        FieldAttrTable* nodeTable = NodeTable(*m_currentNode);
        if (nodeTable == table) m_currentNode->nothingDefined = table->IsEmpty() ? 1 : 0;
    }
    m_keepUndo = true;
    RefreshTree();
    m_keepUndo = false;
    if (m_currentNode != nullptr) ShowNode(m_currentNode);
}

// ---------------------------------------------------------------- other commands

void FormsView::OnSelectObject() {
    // The workflows of the tree, in its order.
    std::vector<SelectableObject> objects;
    for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
         item = GetTreeNextPreorder(m_tree, item)) {
        FormsTreeNode* node = NodeOfItem(item);
        if (node == nullptr || node->kind != FormsTreeNode::kWorkflow) continue;
        VString name;
        node->workflow->GetDisplayName(name, 1);
        objects.push_back(SelectableObject{name.GetText(), node->workflow, 1});
    }
    SettingsSelectObjectDlg dialog(this, objects, m_currentWorkflow);
    if (dialog.DoModal() != pf::IDOK) return;
    auto* chosen = static_cast<WfWorkflow*>(dialog.GetResult());
    if (const pf::TreeItem item = FindNode(FormsTreeNode::kWorkflow, chosen, 0, 0, 0))
        m_tree.SelectItem(item);
}

void FormsView::OnSelectAll() {
    // Index -1 addresses all rows at once. Only the selected state is in the mask, so the focused
    // row does not change.
    m_list.SetItemState(-1, pf::lvis::kSelected, pf::lvis::kSelected);
}

void FormsView::OnViewAll() {
    // The mode is set before the refresh, so that the tree and list are rebuilt under the new
    // mode.
    m_mode = Mode::kAll;
    RefreshTree();
}

void FormsView::OnViewDefinedOnly() {
    m_mode = Mode::kDefinedOnly;
    RefreshTree();
}

// Selected rows decide first, and a name edit counts mainly when there are none. With rows
// selected, Base never allows it, while the initial place and a workflow need Base fields to
// inherit from, unless a name edit is the target. So a workflow with rows selected and an empty
// Base gives false from the list and true from a name edit.
bool FormsView::InheritedAllowed(bool nameEdit) const {
    const FormsTreeNode* node = m_currentNode;
    const bool rows = m_controlsReady && m_list.GetSelectedCount() > 0;
    if (rows && node != nullptr) {
        if (node->kind == FormsTreeNode::kBase) return false;
        if (node->kind == FormsTreeNode::kInitial || node->kind == FormsTreeNode::kWorkflow)
            return !BaseTable().IsEmpty() || nameEdit;
        return true;
    }
    return nameEdit && node != nullptr && node->kind != FormsTreeNode::kRoot &&
           node->kind != FormsTreeNode::kBase;
}

bool FormsView::OnCmdMsg(int id, pf::CmdUI* ui) {
    // Commands can arrive before the controls exist, so neither the edits nor the list is asked
    // until they are ready.
    pf::Edit* edit = m_controlsReady ? EditTarget() : nullptr;
    const bool rows = m_controlsReady && m_list.GetSelectedCount() > 0;
    const FormsTreeNode* node = m_currentNode;
    const bool atRoot = node == nullptr || node->kind == FormsTreeNode::kRoot;
    // With ui given, the command is merely being updated and nothing is executed; without it the
    // command runs, under the same condition. A disabled command thus does nothing even if it is
    // sent directly. Both cases report the command as handled.
    auto run = [&](bool enabled, auto action) {
        if (ui != nullptr) {
            ui->Enable(enabled);
        } else if (enabled) {
            action();
        }
        return true;
    };
    // Must be called only when edit is not null. Equal start and end mean a bare caret with
    // nothing to copy, cut or clear.
    auto editHasSelection = [&]() {
        int start = 0, end = 0;
        edit->GetSel(start, end);
        return start != end;
    };
    const bool copyState = edit != nullptr ? editHasSelection() : rows;
    switch (id) {
        case kCmdCopy:
            return run(copyState, [&] { OnCopy(); });
        case kCmdCut:
            return run(copyState, [&] { OnCut(); });
        case kCmdClear:
            return run(copyState, [&] { OnClear(); });
        case kCmdPaste: {
            // An edit takes plain text, whereas the field list accepts only the view's own format,
            // and never at the root.
            const bool can = edit != nullptr
                                 ? pf::clipboard::IsFormatAvailable(pf::clipboard::kText)
                                 : !atRoot && pf::clipboard::IsFormatAvailable(m_specsFormat);
            return run(can, [&] { OnPaste(); });
        }
        case kCmdUndo: {
            // An edit has its own undo, independent of the view's step, so its state is asked
            // directly and the menu text is left alone.
            if (edit != nullptr) return run(edit->CanUndo(), [&] { OnEditUndo(); });
            VString text;
            const bool can =
                m_undo != nullptr && m_undo->GetUndoText(text) != 0 && m_undoTable != nullptr;
            // The text is set even if the command ends up disabled, so the menu does not go on
            // showing an earlier operation.
            if (ui != nullptr && m_undo != nullptr) ui->SetText(text.GetText());
            return run(can, [&] { OnEditUndo(); });
        }
        case kCmdSelectObject: {
            bool any = false;
            for (FormsTreeNode* n : m_nodes) any = any || n->kind == FormsTreeNode::kWorkflow;
            return run(any, [&] { OnSelectObject(); });
        }
        case kCmdSelectAll:
            return run(!atRoot, [&] { OnSelectAll(); });
        case kCmdViewAll:
            // The check mark is set here because run handles nothing but the enabling.
            if (ui != nullptr) ui->SetCheck(m_mode == Mode::kAll ? 1 : 0);
            return run(true, [&] { OnViewAll(); });
        case kCmdViewDefinedOnly:
            if (ui != nullptr) ui->SetCheck(m_mode == Mode::kDefinedOnly ? 1 : 0);
            return run(true, [&] { OnViewDefinedOnly(); });
        case kCmdExpandAll:
            // A tree holding a single item has nothing to expand, hence more than one is required.
            return run(m_tree.GetCount() > 1, [&] {
                for (pf::TreeItem item = GetTreeRoot(m_tree); item != 0;
                     item = GetTreeNextPreorder(m_tree, item))
                    if (m_tree.ItemHasChildren(item)) m_tree.Expand(item, pf::tve::kExpand);
            });
        case kCmdExpandBranch:
        case kCmdCollapseBranch: {
            const pf::TreeItem item = m_tree.GetSelectedItem();
            const pf::TreeItem child = item != 0 ? m_tree.GetChildItem(item) : 0;
            // In an expanded branch the next visible item is its first child; in a collapsed one
            // it is whatever follows the branch. Comparing the two tells the state without keeping
            // it anywhere.
            const bool expanded = child != 0 && m_tree.GetNextVisibleItem(item) == child;
            const bool expand = id == kCmdExpandBranch;
            // Each command is enabled only where it would change something: Expand on a collapsed
            // branch, Collapse on an expanded one, and neither on an item without children.
            return run(child != 0 && expanded != expand, [&] {
                m_tree.Expand(item, expand ? pf::tve::kExpand : pf::tve::kCollapse);
            });
        }
        case kCmdModify:
            return run(!atRoot, [&] { OnModify(); });
        case kCmdDelete:
            return run(CanDeleteNode(), [&] { OnDelete(); });
        case kCmdEditable:
            return run(rows, [&] { OnEditable(); });
        case kCmdMustFill:
            return run(rows, [&] { OnMustFill(); });
        case kCmdReadOnly:
            return run(rows, [&] { OnReadOnly(); });
        case kCmdHide:
            return run(rows, [&] { OnHide(); });
        case kCmdInherited:
            // With an edit as target the answer concerns the name, otherwise the selected fields;
            // OnInherited makes the same distinction when it runs.
            return run(InheritedAllowed(edit != nullptr), [&] { OnInherited(); });
        case kCmdNew:
            return run(true, [&] { OnNew(); });
        case kCmdWizard:
            return run(true, [&] { OnWizard(); });
        case kCmdProperties:
            return run(true, [&] { OnProperties(); });
        case kCmdTest:
            return run(m_walkerLoaded && m_currentWorkflow != nullptr, [&] { OnTest(); });
        case kCmdPrint:
            return run(true, [&] { OnPrint(); });
        case kCmdFind:
            return run(m_tree.GetCount() > 1, [&] { OpenFind(); });
        case kCmdFindNext:
            return run(m_findNextEnabled, [&] { OnFindNextCommand(); });
        default:
            // Commands the view does not know go on to the base class, whose answer tells whether
            // they were handled.
            return pf::View::OnCmdMsg(id, ui);
    }
}
