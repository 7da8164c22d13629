/*
 * Edits, field by field, whether roles and data items are hidden, read-only, editable or must be
 * filled, for a workflow or for one of the process's own two forms. The work is done on m_edit, a
 * copy of the table concerned, so the source tables stay as they are. ValueAt decides which side a
 * field is on: the list shows specs with a value other than 0, the tree shows the rest, backed by
 * the nodes in m_hidden. Commands write cells through SetCell, move fields across with ShowField
 * and HideSpec, then rebuild the list with FillList.
 */
#include "dataforms/FormFieldAttrDlg.h"

#include <algorithm>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/ListBox.h"
#include "platform/Message.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

std::string DisplayName(WfWorkflow* workflow) {
    VString name;
    workflow->GetDisplayName(name, 1);
    return name.GetText();
}

// Indexed by a field's value, so 2 gives "E ". The entry for 0 is empty because FillList keeps
// fields of value 0 out of the list.
constexpr const char* kLetters[4] = {"", "R ", "E ", "M "};

}  // namespace

// The workflow may be null: initialFlag then picks the process's initial form, and 0 its base
// form. The process must not be null, as the constructors go straight through it.
FormFieldAttrDlg::FormFieldAttrDlg(pf::Window* parent, WfBusProcess* process, WfWorkflow* workflow,
                                   int32_t participant, int32_t code, int32_t actFlag,
                                   int32_t initialFlag)
    : FormFieldAttrDlg(kTemplate, parent, process, workflow, participant, code, actFlag,
                       initialFlag) {}

// A code counts only together with a participant, so without one it is dropped to 0 and the plain
// cell 0 is what gets edited.
FormFieldAttrDlg::FormFieldAttrDlg(int templateId, pf::Window* parent, WfBusProcess* process,
                                   WfWorkflow* workflow, int32_t participant, int32_t code,
                                   int32_t actFlag, int32_t initialFlag)
    : pf::Dialog(templateId, parent),
      m_process(process),
      m_workflow(workflow),
      m_participant(participant),
      m_code(participant != 0 ? code : 0),
      m_actFlag(actFlag),
      m_initialFlag(initialFlag) {
    // A pointer into the process, not a copy: ValueAt reads inherited values through it, so the
    // process has to outlive the dialog.
    m_base = &process->GetBaseForm();
    BuildEditTable(participant, initialFlag);
    MakeFonts();
}

// Leaves m_edit unfilled, unlike the constructor above. Whoever uses this one has to fill the
// table before OnInitDialog builds the two sides from it.
FormFieldAttrDlg::FormFieldAttrDlg(int templateId, pf::Window* parent, WfBusProcess* process,
                                   WfWorkflow* workflow)
    : pf::Dialog(templateId, parent), m_process(process), m_workflow(workflow) {
    m_base = &process->GetBaseForm();
    MakeFonts();
}

// Takes the first table that has something in it: the workflow's own, or the initial form, and
// failing that the base form. m_inheritance records whether there is a level above to fall back
// on, which later decides if the Inherited button can be used.
void FormFieldAttrDlg::BuildEditTable(int32_t participant, int32_t initialFlag) {
    m_inheritance = !m_base->IsEmpty();
    // Copies the base form but clears the mark of cell 0, so that ValueAt falls through to the
    // base. A field with value 2 there still shows as "E ", yet counts as inherited until SetCell
    // marks it here.
    auto inheritedCopy = [&]() {
        m_edit.AppendCopies(*m_base);
        for (int32_t i = 0; i < m_edit.GetCount(); ++i) m_edit.GetSpec(i)->SetCellDefined(0, 0);
    };
    if (m_workflow != nullptr) {
        FieldAttrTable& own = m_workflow->GetFieldSpecs();
        if (!own.IsEmpty()) {
            m_edit.CopyFrom(own);
            // A participant can inherit from cell 0 of the workflow's own specs, so this holds
            // even when the base form is empty.
            if (participant > 0) m_inheritance = true;
        } else {
            inheritedCopy();
        }
    } else if (initialFlag != 0) {
        FieldAttrTable& initial = m_process->GetInitialForm();
        if (!initial.IsEmpty())
            m_edit.CopyFrom(initial);
        else
            inheritedCopy();
    } else {
        // The base form is the top level: its cells keep their marks and there is nothing to
        // inherit from.
        m_edit.CopyFrom(*m_base);
        m_inheritance = false;
    }
}

// Called from the constructors, so both faces exist before any line is measured or drawn. The bold
// one marks values defined at the edited level, the regular one inherited values.
void FormFieldAttrDlg::MakeFonts() {
    pf::LogFont lf;
    // 8 points at 96 dots per inch: 8 * 96 / 72 is 10.67, so about 11 pixels.
    lf.height = -pf::MulDiv(8, 96, 72);
    lf.weight = 400;
    lf.SetFace("Helv");
    m_font = std::make_unique<pf::Font>(lf);
    lf.weight = 700;
    m_boldFont = std::make_unique<pf::Font>(lf);
}

// The nodes in m_hidden were made with new in AddHidden and belong to this dialog.
FormFieldAttrDlg::~FormFieldAttrDlg() {
    m_edit.RemoveAll();
    m_hidden.DeleteAll();
}

pf::TreeView* FormFieldAttrDlg::Tree() const {
    return GetDlgItemAs<pf::TreeView>(kTree);
}

pf::ListBox* FormFieldAttrDlg::List() const {
    return GetDlgItemAs<pf::ListBox>(kList);
}

// Builds both sides, then a title that names the level being edited: the workflow, then " - " and
// the participant's word for 1 to 3, then " @ " and the state or act text when a code is set.
bool FormFieldAttrDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    FillTree();
    FillList();
    std::string title;
    if (m_workflow != nullptr) {
        title = DisplayName(m_workflow);
        static const int kWords[4] = {0, 205, 206, 217};
        if (m_participant >= 1 && m_participant <= 3) {
            title += " - " + Text(kWords[m_participant]);
            if (m_code != 0) {
                if (WfFSM* fsm = m_workflow->GetWorkflowMachine()) {
                    const auto c = static_cast<uint8_t>(m_code);
                    const char* name =
                        m_actFlag != 0 ? fsm->GetActGroupText(c, 3) : fsm->GetStateText(c, 3);
                    title += " @ ";
                    if (name != nullptr) title += name;
                }
            }
        }
    } else {
        title = Text(133) + " - " + Text(m_initialFlag != 0 ? 1147 : 1146);
    }
    SetDlgItemText(kTitle, title);
    // Nothing is selected in the tree yet; OnNotify turns the button on with the first usable
    // selection.
    if (pf::Window* show = GetDlgItem(kShow)) show->EnableWindow(false);
    return true;
}

// ---------------------------------------------------------------- values

int32_t FormFieldAttrDlg::ValueAt(const BDFieldAttrib& spec, const BDFieldAttrib** from) const {
    if (from != nullptr) *from = nullptr;
    if (m_participant != 0) {
        const auto c = static_cast<uint8_t>(m_code);
        if (m_code != 0 && spec.GetCodeDefined(c, m_actFlag, m_participant) != 0) {
            int32_t inherited = 0, undefined = 0;
            return spec.Resolve(c, m_actFlag, m_participant, inherited, undefined);
        }
        if (fieldcell::Defined(spec.GetCell(m_participant)) != 0)
            return fieldcell::Value(spec.GetCell(m_participant));
    }
    if (fieldcell::Defined(spec.GetCell(0)) != 0) return fieldcell::Value(spec.GetCell(0));
    // The base spec is matched by data item and role alone, and its cell 0 is taken whether marked
    // or not, since no level lies above it. A field the base form does not know ends as 0.
    for (int32_t i = 0; i < m_base->GetCount(); ++i) {
        const BDFieldAttrib* base = m_base->GetSpec(i);
        if (base->GetDataItem() == spec.GetDataItem() && base->GetRole() == spec.GetRole()) {
            if (from != nullptr) *from = base;
            return fieldcell::Value(base->GetCell(0));
        }
    }
    return 0;
}

// Looks only at the level being edited, never at the ones it inherits from; the answer picks the
// bold or regular face in OnDrawItem.
bool FormFieldAttrDlg::DefinesHere(const BDFieldAttrib& spec) const {
    if (m_participant != 0 && m_code != 0)
        return spec.GetCodeDefined(static_cast<uint8_t>(m_code), m_actFlag, m_participant) != 0;
    return fieldcell::Defined(spec.GetCell(m_participant)) != 0;
}

// Gives the letter of the value in force and the field's name, such as "R " and a role name, or "E
// ", the workflow anchor's short name, a dot and the item name. When the value comes from the base
// form, the name is taken from the base spec too.
std::string FormFieldAttrDlg::LineText(const BDFieldAttrib& spec) const {
    const BDFieldAttrib* from = nullptr;
    const int32_t value = ValueAt(spec, &from);
    const BDFieldAttrib& named = from != nullptr ? *from : spec;
    std::string text = kLetters[value & 3];
    if (named.GetRole() != nullptr) return text + named.GetRole()->GetName();
    if (named.GetWorkflow() != nullptr && named.GetWorkflow()->GetSpecAnchor() != nullptr)
        text += std::string(named.GetWorkflow()->GetSpecAnchor()->GetShortName().GetText()) + ".";
    if (named.GetDataItem() != nullptr) text += named.GetDataItem()->GetName().GetText();
    return text;
}

// Writes value and mark together at the level being edited. Mark 1 makes the value count here;
// mark 0 lets ValueAt pass on to the next level, whatever value is stored. The choice between code
// and cell has to stay the same as in DefinesHere.
void FormFieldAttrDlg::SetCell(BDFieldAttrib& spec, int32_t value, int32_t mark) {
    if (m_participant != 0 && m_code != 0) {
        const auto c = static_cast<uint8_t>(m_code);
        spec.SetCodeAttr(c, m_actFlag, m_participant, value);
        spec.SetCodeDefined(c, m_actFlag, m_participant, mark);
    } else {
        spec.SetCell(
            m_participant,
            fieldcell::WithDefined(fieldcell::WithValue(spec.GetCell(m_participant), value), mark));
    }
}

// ---------------------------------------------------------------- the two sides

HiddenFieldNode* FormFieldAttrDlg::NodeOfItem(pf::TreeItem item) const {
    for (HiddenFieldNode* node : m_hidden)
        if (node->item == item) return node;
    return nullptr;
}

// Creates the node and its tree line together. The node stores the tree handle and m_hidden owns
// the node, so both have to be removed when a field leaves the tree.
HiddenFieldNode* FormFieldAttrDlg::AddHidden(int32_t kind, WfWorkflow* workflow, BoundData* item,
                                             BPRole* role, pf::TreeItem parent, pf::TreeItem after,
                                             const std::string& text) {
    auto* node = new HiddenFieldNode;
    node->kind = kind;
    node->workflow = workflow;
    node->dataItem = item;
    node->role = role;
    node->item = Tree()->InsertItem(text, -1, -1, parent, after, 0);
    m_hidden.Add(node);
    return node;
}

// Takes the kind of a field, not of a group, and returns the group it belongs under. There is one
// group for roles, one for process data and one for each workflow, so the workflow is compared
// only for the last sort. A missing group is made if "create" is set; a new workflow group needs a
// workflow that is not null, as its name is read.
HiddenFieldNode* FormFieldAttrDlg::GroupFor(int32_t kind, WfWorkflow* workflow, bool create) {
    const int32_t group = kind == HiddenFieldNode::kRole          ? HiddenFieldNode::kRolesGroup
                          : kind == HiddenFieldNode::kProcessData ? HiddenFieldNode::kProcessGroup
                                                                  : HiddenFieldNode::kWorkflowGroup;
    for (HiddenFieldNode* node : m_hidden)
        if (node->kind == group &&
            (group != HiddenFieldNode::kWorkflowGroup || node->workflow == workflow))
            return node;
    if (!create) return nullptr;
    pf::TreeView* tree = Tree();
    switch (group) {
        case HiddenFieldNode::kRolesGroup:
            return AddHidden(group, nullptr, nullptr, nullptr, pf::kTviRoot, pf::kTviFirst,
                             Text(253));
        case HiddenFieldNode::kProcessGroup: {
            // Asks for the roles group without creating it. Process data goes right behind it, or
            // first if there is none, which keeps the order roles, process data, workflows even
            // when groups appear later through hiding.
            HiddenFieldNode* roles = GroupFor(HiddenFieldNode::kRole, nullptr, false);
            return AddHidden(group, nullptr, nullptr, nullptr, pf::kTviRoot,
                             roles != nullptr ? roles->item : pf::kTviFirst, Text(133));
        }
        default:
            (void)tree;
            return AddHidden(group, workflow, nullptr, nullptr, pf::kTviRoot, pf::kTviLast,
                             DisplayName(workflow));
    }
}

void FormFieldAttrDlg::FillTree() {
    // A field is visible only if a spec with the same item, role and workflow has a value other
    // than 0. One with no spec in m_edit at all therefore counts as hidden and can still be
    // reached in the tree.
    auto hidden = [&](BoundData* item, BPRole* role, WfWorkflow* workflow) {
        for (int32_t i = 0; i < m_edit.GetCount(); ++i) {
            const BDFieldAttrib* spec = m_edit.GetSpec(i);
            if (spec->GetDataItem() == item && spec->GetRole() == role &&
                spec->GetWorkflow() == workflow && ValueAt(*spec) != 0)
                return false;
        }
        return true;
    };
    RoleTable* roles = m_process->GetRoleTable();
    const std::string anyone = Text(11200);
    for (int32_t i = 0; roles != nullptr && i < roles->GetCount(); ++i) {
        BPRole* role = roles->GetAt(i);
        // The role named by string 11200 stands for everyone and is not offered as a field.
        if (role == nullptr || role->GetName() == anyone || !hidden(nullptr, role, nullptr))
            continue;
        // The group is asked for only once a hidden field is found, so no empty group is created;
        // the loops below do the same.
        HiddenFieldNode* group = GroupFor(HiddenFieldNode::kRole, nullptr, true);
        AddHidden(HiddenFieldNode::kRole, nullptr, nullptr, role, group->item, pf::kTviLast,
                  role->GetName());
    }
    BoundDataTable* items = m_process->GetDataItems();
    for (int32_t i = 0; i < items->GetCount(); ++i) {
        BoundData* item = items->GetAt(i);
        if (!hidden(item, nullptr, nullptr)) continue;
        HiddenFieldNode* group = GroupFor(HiddenFieldNode::kProcessData, nullptr, true);
        AddHidden(HiddenFieldNode::kProcessData, nullptr, item, nullptr, group->item, pf::kTviLast,
                  item->GetName().GetText());
    }
    for (int32_t c = 0; c < m_process->GetComponentCount(); ++c) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(c));
        if (workflow == nullptr) continue;
        BoundDataTable* own = workflow->GetDataTable();
        for (int32_t i = 0; i < own->GetCount(); ++i) {
            BoundData* item = own->GetAt(i);
            if (!hidden(item, nullptr, workflow)) continue;
            HiddenFieldNode* group = GroupFor(HiddenFieldNode::kWorkflowData, workflow, true);
            AddHidden(HiddenFieldNode::kWorkflowData, workflow, item, nullptr, group->item,
                      pf::kTviLast, item->GetName().GetText());
        }
    }
    if (pf::Window* all = GetDlgItem(kShowAll)) all->EnableWindow(HasHiddenField());
}

// Tree lines and nodes are cleared together, because each node holds a handle into the tree.
// Needed when m_edit or the edited level changes as a whole.
void FormFieldAttrDlg::Refill() {
    if (pf::TreeView* tree = Tree()) tree->DeleteAllItems();
    m_hidden.DeleteAll();
    FillTree();
    FillList();
}

// Group nodes are only headings, so they do not count as something to show.
bool FormFieldAttrDlg::HasHiddenField() const {
    for (HiddenFieldNode* node : m_hidden)
        if (!node->IsGroup()) return true;
    return false;
}

// Each line carries the pointer to its spec in m_edit, which the commands read back. The list has
// to be refilled before such a spec is deleted or replaced.
void FormFieldAttrDlg::FillList() {
    pf::ListBox* list = List();
    list->ResetContent();
    for (int32_t i = 0; i < m_edit.GetCount(); ++i) {
        BDFieldAttrib* spec = m_edit.GetSpec(i);
        if (ValueAt(*spec) == 0) continue;
        const int line = list->AddString(LineText(*spec));
        list->SetItemData(line, reinterpret_cast<std::uintptr_t>(spec));
    }
    if (pf::Window* all = GetDlgItem(kHideAll)) all->EnableWindow(list->GetCount() > 0);
    // Resetting the list has dropped the selection, so no attribute button has a target.
    EnableAttributeButtons(false);
}

void FormFieldAttrDlg::EnableAttributeButtons(bool rows) {
    for (int id : {kHide, kEditable, kMustFill, kReadOnly})
        if (pf::Window* b = GetDlgItem(id)) b->EnableWindow(rows);
    if (pf::Window* b = GetDlgItem(kInherited)) b->EnableWindow(rows && m_inheritance);
}

// Frees the node only. The tree line stays, so a caller that still has to delete it must save the
// handle first.
void FormFieldAttrDlg::DeleteNode(HiddenFieldNode* node) {
    const int32_t index = m_hidden.IndexOf(node);
    if (index >= 0) delete m_hidden.RemoveAt(index);
}

// Makes a hidden field editable at the edited level. A spec already in m_edit is reused where it
// stands; otherwise a new one goes in at the position, or at the end if that is negative or past
// the end. The node is deleted on the way, so the caller must not use it afterwards, and the tree
// line is left to the caller.
void FormFieldAttrDlg::ShowField(HiddenFieldNode* node, int32_t position) {
    if (node == nullptr || node->IsGroup()) return;
    BDFieldAttrib* spec = nullptr;
    for (int32_t i = 0; i < m_edit.GetCount() && spec == nullptr; ++i) {
        BDFieldAttrib* s = m_edit.GetSpec(i);
        if (s->GetRole() == node->role && s->GetWorkflow() == node->workflow &&
            s->GetDataItem() == node->dataItem)
            spec = s;
    }
    if (spec == nullptr) {
        spec = new BDFieldAttrib(&m_edit);
        spec->SetDataItem(node->dataItem, node->workflow);
        spec->SetRole(node->role);
        if (position < 0 || position > m_edit.GetCount())
            m_edit.Add(spec);
        else
            m_edit.InsertAt(position, spec);
    }
    SetCell(*spec, BDFieldAttrib::kEditable, 1);
    DeleteNode(node);
}

void FormFieldAttrDlg::OnShow() {
    pf::TreeView* tree = Tree();
    HiddenFieldNode* node = NodeOfItem(tree->GetSelectedItem());
    if (node == nullptr) return;
    if (node->IsGroup()) {
        // The handles are gathered first, so the walk over the siblings is over before any node
        // changes.
        std::vector<pf::TreeItem> children;
        for (pf::TreeItem c = tree->GetChildItem(node->item); c != 0;
             c = tree->GetNextSiblingItem(c))
            children.push_back(c);
        for (pf::TreeItem c : children) ShowField(NodeOfItem(c), -1);
        // Saved now because DeleteNode frees the node that holds it. Deleting the group's line
        // then takes its child lines along.
        const pf::TreeItem item = node->item;
        DeleteNode(node);
        tree->DeleteItem(item);
    } else {
        const pf::TreeItem item = node->item;
        // The parent can only be asked for while the line exists. If this was its last child, the
        // group goes too, so no empty heading stays behind.
        const pf::TreeItem parent = tree->GetParentItem(item);
        ShowField(node, -1);
        tree->DeleteItem(item);
        if (parent != 0 && tree->GetChildItem(parent) == 0) {
            if (HiddenFieldNode* group = NodeOfItem(parent)) DeleteNode(group);
            tree->DeleteItem(parent);
        }
    }
    const bool more = HasHiddenField();
    for (int id : {kShow, kShowAll})
        if (pf::Window* b = GetDlgItem(id)) b->EnableWindow(more);
    FillList();
    OnCellsChanged();
}

void FormFieldAttrDlg::OnShowAll() {
    const int32_t n = m_edit.GetCount();
    // Runs backwards because ShowField removes the node from m_hidden. Inserting each new spec at
    // the old end, n, also keeps the order: with n = 5 and fields A, B, C, first C, then B, then A
    // go in at 5, which leaves A, B, C at 5, 6, 7.
    for (int32_t i = m_hidden.GetCount() - 1; i >= 0; --i) {
        HiddenFieldNode* node = m_hidden.At(i);
        if (node->IsGroup()) continue;
        ShowField(node, n);
    }
    // Only the group nodes are left by now.
    m_hidden.DeleteAll();
    Tree()->DeleteAllItems();
    for (int id : {kShow, kShowAll})
        if (pf::Window* b = GetDlgItem(id)) b->EnableWindow(false);
    FillList();
    OnCellsChanged();
}

// Adds the field to the tree and marks it hidden at the edited level. The spec stays in m_edit,
// where ShowField finds it again. The list is not touched, so the caller has to call FillList.
void FormFieldAttrDlg::HideSpec(BDFieldAttrib* spec) {
    int32_t kind = HiddenFieldNode::kProcessData;
    std::string text;
    if (spec->GetRole() != nullptr) {
        kind = HiddenFieldNode::kRole;
        text = spec->GetRole()->GetName();
    } else {
        if (spec->GetWorkflow() != nullptr) kind = HiddenFieldNode::kWorkflowData;
        if (spec->GetDataItem() != nullptr) text = spec->GetDataItem()->GetName().GetText();
    }
    auto* workflow = dynamic_cast<WfWorkflow*>(spec->GetWorkflow());
    HiddenFieldNode* group = GroupFor(kind, workflow, true);
    HiddenFieldNode* node = AddHidden(kind, workflow, spec->GetDataItem(), spec->GetRole(),
                                      group->item, pf::kTviLast, text);
    (void)node;
    SetCell(*spec, BDFieldAttrib::kHide, 1);
    Tree()->Expand(group->item, pf::tve::kExpand);
}

void FormFieldAttrDlg::OnHide(bool all) {
    pf::ListBox* list = List();
    std::vector<int> lines;
    if (all) {
        for (int i = 0; i < list->GetCount(); ++i) lines.push_back(i);
    } else {
        lines = list->GetSelItems();
        std::reverse(lines.begin(), lines.end());
    }
    // HideSpec leaves the list alone, so the collected line numbers hold until FillList runs after
    // the loop.
    for (int line : lines) HideSpec(reinterpret_cast<BDFieldAttrib*>(list->GetItemData(line)));
    if (pf::Window* b = GetDlgItem(kShowAll)) b->EnableWindow(HasHiddenField());
    FillList();
}

// Gives the selected fields a value at the edited level, or with "inherit" clears value and mark
// so that the level above decides again.
void FormFieldAttrDlg::SetAttribute(int32_t value, bool inherit) {
    pf::ListBox* list = List();
    const std::vector<int> lines = list->GetSelItems();
    if (lines.empty()) return;
    // The specs are remembered by pointer, as the check for inherited hiding comes after all cells
    // have been written.
    std::vector<BDFieldAttrib*> specs;
    for (int line : lines) {
        auto* spec = reinterpret_cast<BDFieldAttrib*>(list->GetItemData(line));
        SetCell(*spec, inherit ? 0 : value, inherit ? 0 : 1);
        specs.push_back(spec);
    }
    // A field that now inherits Hidden leaves the list for the hidden tree
    // at once, so that it stays reachable.
    if (inherit)
        for (BDFieldAttrib* spec : specs)
            if (ValueAt(*spec) == 0) {
                HideSpec(spec);
                // HideSpec has just stored a hidden value with mark 1; this clears it again, so
                // the field goes on inheriting instead of being hidden by its own cell.
                SetCell(*spec, 0, 0);
            }
    // Refilling loses the selection and turns the buttons off, so both are restored below. Fields
    // may have left the list, hence the check of each line against the new count.
    FillList();
    for (int line : lines)
        if (line < list->GetCount()) list->SetSel(line, true);
    EnableAttributeButtons(list->GetSelCount() > 0);
    OnCellsChanged();
}

// ---------------------------------------------------------------- messages

bool FormFieldAttrDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kShowAll:
            OnShowAll();
            return true;
        case kShow:
            OnShow();
            return true;
        case kReadOnly:
            SetAttribute(BDFieldAttrib::kReadOnly, false);
            return true;
        case kMustFill:
            SetAttribute(BDFieldAttrib::kMustFill, false);
            return true;
        case kEditable:
            SetAttribute(BDFieldAttrib::kEditable, false);
            return true;
        case kHide:
            OnHide(false);
            return true;
        case kHideAll:
            OnHide(true);
            return true;
        case kInherited:
            SetAttribute(0, true);
            return true;
        case kList:
            if (code == pf::lbn::kSelChange) EnableAttributeButtons(List()->GetSelCount() > 0);
            // A double click hides the selected lines, the counterpart of the double click in the
            // tree that shows a field.
            if (code == pf::lbn::kDblClk) OnHide(false);
            return true;
        default:
            return pf::Dialog::OnCommand(wParam, lParam);
    }
}

bool FormFieldAttrDlg::OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    auto* header = reinterpret_cast<pf::NotifyHeader*>(lParam);
    if (header != nullptr && static_cast<int>(wParam) == kTree) {
        if (header->code == pf::tvn::kSelChanged) {
            pf::TreeView* tree = Tree();
            // Show needs a field, or a group that still has fields under it.
            HiddenFieldNode* node = NodeOfItem(tree->GetSelectedItem());
            const bool can =
                node != nullptr && (!node->IsGroup() || tree->ItemHasChildren(node->item));
            if (pf::Window* b = GetDlgItem(kShow)) b->EnableWindow(can);
            *result = 0;
            return true;
        }
        if (header->code == static_cast<int>(pf::nm::kDblClk)) {
            OnShow();
            *result = 0;
            return true;
        }
    }
    return pf::Dialog::OnNotify(wParam, lParam, result);
}

// Measures the bold face, as lines of either face share one height. 14 stands in when there is no
// memory context or the measured height is not positive.
int FormFieldAttrDlg::LineHeight() const {
    std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
    if (dc == nullptr) return 14;
    dc->SelectFont(m_boldFont.get());
    const int height = dc->GetTextExtent("X").cy;
    return height > 0 ? height : 14;
}

void FormFieldAttrDlg::OnMeasureItem(int id, pf::MeasureItemInfo* info) {
    if (id != kList || info == nullptr) return pf::Dialog::OnMeasureItem(id, info);
    info->itemHeight = LineHeight();
}

void FormFieldAttrDlg::DrawLine(pf::DrawItemInfo* info, const std::string& line, bool bold) const {
    const bool selected = (info->itemState & pf::ods::kSelected) != 0;
    const bool disabled = (info->itemState & pf::ods::kDisabled) != 0;
    pf::ColorRef text = pf::GetSysColor(disabled   ? pf::sys::kGrayText
                                        : selected ? pf::sys::kHighlightText
                                                   : pf::sys::kWindowText);
    const pf::ColorRef back = pf::GetSysColor(selected ? pf::sys::kHighlight : pf::sys::kWindow);
    const int64_t diff = static_cast<int64_t>(text) - static_cast<int64_t>(back);
    // Text whose packed colour number is less than 16 away from the background would be
    // unreadable, so the background's inverse is used: on 0xFFFFFF the text becomes 0x000000.
    if (diff > -16 && diff < 16) text = back ^ 0xFFFFFFu;
    pf::DC& dc = *info->dc;
    // Restoring the saved state at the end takes the dialog's font and the colours back out of a
    // context that belongs to the caller.
    const int saved = dc.SaveDC();
    pf::Brush brush(back);
    pf::Rect r = info->rcItem;
    dc.FillRect(r, &brush);
    dc.SetTextColor(text);
    dc.SetBkMode(pf::kTransparent);
    dc.SelectFont(bold ? m_boldFont.get() : m_font.get());
    dc.DrawText(line, r, pf::dt::kSingleLine | pf::dt::kNoPrefix);
    dc.RestoreDC(saved);
}

void FormFieldAttrDlg::OnDrawItem(int id, pf::DrawItemInfo* info) {
    if (id != kList || info == nullptr || info->dc == nullptr)
        return pf::Dialog::OnDrawItem(id, info);
    pf::ListBox* list = List();
    if (list->GetCount() == 0) return;
    const int line = std::max(info->itemId, 0);
    const auto* spec = reinterpret_cast<const BDFieldAttrib*>(list->GetItemData(line));
    DrawLine(info, list->GetText(line), spec != nullptr && DefinesHere(*spec));
}
