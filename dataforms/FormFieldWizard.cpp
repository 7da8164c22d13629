/*
 * Runs the pages of a wizard that sets up which form fields are shown and with which attribute.
 * The start page picks what to edit, the base page edits the default cell, the participant page
 * edits the cells of one participant at one moment, and the summary page shows in a tree where
 * definitions exist. The base and participant pages take their tree and list editing from
 * FormFieldAttrDlg and add captions, tabs and a moment box. Each page closes with a back, next or
 * finish result and leaves the change of page to its caller. A moment travels as one number in the
 * box's item data: the code in the low 16 bits, the act flag above them.
 */
#include "dataforms/FormFieldWizard.h"

#include <algorithm>

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"
#include "platform/ComboBox.h"
#include "platform/DDX.h"
#include "platform/Font.h"
#include "platform/ListBox.h"
#include "platform/Message.h"
#include "platform/TabCtrl.h"
#include "platform/TreeView.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

std::string DisplayName(WfWorkflow* workflow) {
    VString name;
    workflow->GetDisplayName(name, 1);
    return name.GetText();
}

// The names of the three participants, by participant (1 to 3).
constexpr int kParticipantWords[4] = {0, 205, 206, 217};
// The template's value of an act group entry that disables the group.
constexpr int32_t kDisabledValue = 3;
constexpr int32_t kInheritMode = 2;

// Closes the page with the result that belongs to its button and returns false for other ids, so a
// handler can pass those on. It checks no condition: a page that restricts a button has to test
// for it before calling this.
bool EndsPage(pf::Dialog& page, int id) {
    switch (id) {
        case formswizard::kBackButton:
            page.EndDialog(formswizard::kBack);
            return true;
        case formswizard::kNextButton:
            page.EndDialog(formswizard::kNext);
            return true;
        case formswizard::kFinishButton:
            page.EndDialog(formswizard::kFinish);
            return true;
        default:
            return false;
    }
}

// 8 points at a fixed 96 dots per inch come to 8 * 96 / 72, about 11 pixels. The minus sign asks
// for the height of the characters, not of the whole cell.
std::unique_ptr<pf::Font> PageFont() {
    pf::LogFont lf;
    lf.height = -pf::MulDiv(8, 96, 72);
    lf.weight = 400;
    lf.SetFace("Helv");
    return std::make_unique<pf::Font>(lf);
}

}  // namespace

// ================================================================ start page

FormFieldWizardStartDlg::FormFieldWizardStartDlg(pf::Window* parent, WfBusProcess* process,
                                                 WfWorkflow* workflow, bool initialNode)
    : pf::Dialog(kTemplate, parent), m_font(PageFont()), m_process(process), m_workflow(workflow) {
    // An initial node decides the choice by itself. Otherwise a base form that is already filled,
    // or a workflow passed in, leads to the workflow choice; with an empty base form and no
    // workflow the page starts at the base choice.
    if (initialNode)
        m_choice = formswizard::kInitialChoice;
    else if (!process->GetBaseForm().IsEmpty() || workflow != nullptr)
        m_choice = formswizard::kWorkflowChoice;
    else
        m_choice = formswizard::kBaseChoice;
    // Without a workflow there is nothing a workflow's table could be set
    // up for: the choice is not offered.
    if (m_choice == formswizard::kWorkflowChoice && !HasWorkflows())
        m_choice = formswizard::kBaseChoice;
    // The page keeps this rule throughout: m_workflow is set only while the workflow choice is
    // active.
    if (m_choice != formswizard::kWorkflowChoice) m_workflow = nullptr;
}

// Defined here because deleting the font held by m_font needs the complete type pf::Font.
FormFieldWizardStartDlg::~FormFieldWizardStartDlg() = default;

pf::ListBox* FormFieldWizardStartDlg::List() const {
    return GetDlgItemAs<pf::ListBox>(kList);
}

// A process also holds components of other classes, so the cast decides which ones count.
bool FormFieldWizardStartDlg::HasWorkflows() const {
    for (int32_t c = 0; c < m_process->GetComponentCount(); ++c)
        if (dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(c)) != nullptr) return true;
    return false;
}

// The radio value is the position of the checked button in the group that starts at kInitialRadio,
// so the choice constants must follow the order of the buttons.
void FormFieldWizardStartDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::Dialog::DoDataExchange(dx);
    pf::DDX_Radio(dx, kInitialRadio, m_choice);
    pf::DDX_LBIndex(dx, kList, m_listIndex);
}

bool FormFieldWizardStartDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    pf::ListBox* list = List();
    int select = -1;
    for (int32_t c = 0; c < m_process->GetComponentCount(); ++c) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(c));
        if (workflow == nullptr) continue;
        const int line = list->AddString(DisplayName(workflow));
        // The line carries the workflow's pointer, so TakeSelectedWorkflow needs no search by name
        // and two workflows with the same name stay distinct. The list does not own it.
        list->SetItemData(line, reinterpret_cast<std::uintptr_t>(workflow));
        if (workflow == m_workflow) select = line;
    }
    // If the workflow passed in is not listed, the first line is selected. An empty list keeps no
    // selection, and the workflow then becomes null.
    if (list->GetCount() > 0) list->SetCurSel(select >= 0 ? select : 0);
    m_listIndex = list->GetCurSel();
    TakeSelectedWorkflow();
    // TakeSelectedWorkflow has just set m_workflow from the list, so it is cleared again for the
    // other choices. The line stays selected in the disabled list and is picked up when the user
    // switches to the workflow choice.
    if (m_choice != formswizard::kWorkflowChoice) {
        EnableList(false);
        m_workflow = nullptr;
    }
    if (pf::Window* radio = GetDlgItem(kWorkflowRadio)) radio->EnableWindow(HasWorkflows());
    UpdateNext();
    return true;
}

void FormFieldWizardStartDlg::EnableList(bool enable) {
    for (int id : {kList, kListLabel})
        if (pf::Window* w = GetDlgItem(id)) w->EnableWindow(enable);
}

// The list's selection is the source of m_workflow; a negative index means no selection and gives
// null.
void FormFieldWizardStartDlg::TakeSelectedWorkflow() {
    pf::ListBox* list = List();
    const int line = list->GetCurSel();
    m_workflow = line >= 0 ? reinterpret_cast<WfWorkflow*>(list->GetItemData(line)) : nullptr;
}

// Depends on both m_choice and m_workflow, so it has to run after either of them changes.
void FormFieldWizardStartDlg::UpdateNext() {
    const bool can = m_choice != formswizard::kWorkflowChoice || m_workflow != nullptr;
    if (pf::Window* next = GetDlgItem(formswizard::kNextButton)) next->EnableWindow(can);
}

bool FormFieldWizardStartDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case formswizard::kNextButton:
            // A workflow choice needs a workflow (the button is off then).
            if (m_choice == formswizard::kWorkflowChoice && m_workflow == nullptr) return true;
            EndDialog(formswizard::kNext);
            return true;
        case formswizard::kBackButton:
        case formswizard::kFinishButton:
            return EndsPage(*this, id);
        case kList:
            if (code == pf::lbn::kSelChange) {
                UpdateData(true);
                TakeSelectedWorkflow();
                UpdateNext();
            } else if (code == pf::lbn::kDblClk && m_workflow != nullptr) {
                // A double click stands for Next. The choice needs no test here, since a workflow
                // that is set implies the workflow choice.
                EndDialog(formswizard::kNext);
            }
            return true;
        case kInitialRadio:
        case kBaseRadio:
            if (code == pf::bn::kClicked) {
                // The new choice must be read before UpdateNext. With the old workflow choice
                // still in m_choice and the workflow just cleared, Next would be turned off.
                UpdateData(true);
                EnableList(false);
                m_workflow = nullptr;
                UpdateNext();
            }
            return true;
        case kWorkflowRadio:
            if (code == pf::bn::kClicked) {
                UpdateData(true);
                EnableList(true);
                TakeSelectedWorkflow();
                UpdateNext();
            }
            return true;
        default:
            return pf::Dialog::OnCommand(wParam, lParam);
    }
}

// ================================================================ base page

FormFieldWizardBaseDlg::FormFieldWizardBaseDlg(pf::Window* parent, int32_t choice,
                                               WfBusProcess* process, WfWorkflow* workflow)
    : FormFieldAttrDlg(kTemplate, parent, process,
                       choice == formswizard::kWorkflowChoice ? workflow : nullptr, 0, 0, 0,
                       choice == formswizard::kInitialChoice ? 1 : 0),
      m_choice(choice) {}

bool FormFieldWizardBaseDlg::OnInitDialog() {
    // The dialog's own set-up: both sides filled for the default cell, the
    // workflow's name in its static, Show off.
    FormFieldAttrDlg::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    // Both choices edit the default cell without a workflow and differ in their captions and in
    // the initial flag given to the base class. Next is off because no participants follow.
    if (m_choice == formswizard::kBaseChoice || m_choice == formswizard::kInitialChoice) {
        const bool base = m_choice == formswizard::kBaseChoice;
        SetWindowText(Text(base ? 254 : 255));
        SetDlgItemText(kText1, Text(base ? 256 : 257));
        SetDlgItemText(kText2, Text(258));
        SetDlgItemText(kText3, "");
        if (pf::Window* next = GetDlgItem(formswizard::kNextButton)) next->EnableWindow(false);
    }
    // The constructor hands the workflow on for the workflow choice alone, so the other choices
    // hide the label together with the name.
    if (m_workflow != nullptr) {
        SetDlgItemText(kWorkflowName, DisplayName(m_workflow));
    } else {
        for (int id : {kWorkflowLabel, kWorkflowName})
            if (pf::Window* w = GetDlgItem(id)) w->ShowWindow(pf::sw::kHide);
    }
    return true;
}

// The test for Next must come before EndsPage, which would close the page. What neither handles
// goes to the field editor.
bool FormFieldWizardBaseDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    // Next leads to the participants, which only a workflow has.
    if (id == formswizard::kNextButton && m_choice != formswizard::kWorkflowChoice) return true;
    if (EndsPage(*this, id)) return true;
    return FormFieldAttrDlg::OnCommand(wParam, lParam);
}

// ================================================================ participant page

FormFieldWizardParticipantDlg::FormFieldWizardParticipantDlg(pf::Window* parent,
                                                             WfBusProcess* process,
                                                             WfWorkflow* workflow,
                                                             const FieldAttrTable& table)
    : FormFieldAttrDlg(kTemplate, parent, process, workflow) {
    // This base constructor leaves the table empty, so the copy must be in place before
    // ComputeInheritance looks through it. Participant 1 with code 0 and act flag 0 is the first
    // tab at its "Base" moment.
    m_edit.CopyFrom(table);
    m_participant = 1;
    m_code = 0;
    m_actFlag = 0;
    ComputeInheritance();
}

pf::TabCtrl* FormFieldWizardParticipantDlg::Tabs() const {
    return GetDlgItemAs<pf::TabCtrl>(kTabs);
}

pf::ComboBox* FormFieldWizardParticipantDlg::Moments() const {
    return GetDlgItemAs<pf::ComboBox>(kMoments);
}

// True as soon as one field has a value defined in the participant's own cell. It decides both the
// bold "Base" line and whether a moment can inherit from the participant.
bool FormFieldWizardParticipantDlg::ParticipantCellDefined() const {
    for (int32_t i = 0; i < m_edit.GetCount(); ++i)
        if (fieldcell::Defined(m_edit.GetSpec(i)->GetCell(m_participant)) != 0) return true;
    return false;
}

// Values can be inherited if the base table has entries or if a field defines its default cell,
// cell 0. m_base must already be set. The result depends on the edited table, so it is computed
// again on each change of tab or moment.
void FormFieldWizardParticipantDlg::ComputeInheritance() {
    m_inheritance = !m_base->IsEmpty();
    for (int32_t i = 0; !m_inheritance && i < m_edit.GetCount(); ++i)
        if (fieldcell::Defined(m_edit.GetSpec(i)->GetCell(0)) != 0) m_inheritance = true;
}

bool FormFieldWizardParticipantDlg::OnInitDialog() {
    // The framework's set-up only: this page has no title line, and its
    // controls keep the dialog's own font.
    pf::Dialog::OnInitDialog();
    if (pf::TabCtrl* tabs = Tabs()) {
        // Tabs count from 0 and participants from 1.
        for (int p = 1; p <= 3; ++p) tabs->InsertItem(p - 1, Text(kParticipantWords[p]));
        tabs->SetCurSel(m_participant - 1);
    }
    for (int id : {kShow, kShowAll, kHide, kHideAll})
        if (pf::Window* b = GetDlgItem(id)) b->EnableWindow(false);
    FillTree();
    FillList();
    FillMoments();
    SetDlgItemText(kWorkflowName, DisplayName(m_workflow));
    m_initialised = true;
    return true;
}

// Offers the moments of the current participant: "Base" with data 0, then act groups, then states.
// Act groups get 0x10000 added, because an act group and a state can share a number: act group 5
// is stored as 0x10005 and state 5 as 5.
void FormFieldWizardParticipantDlg::FillMoments() {
    pf::ComboBox* box = Moments();
    if (box == nullptr) return;
    box->ResetContent();
    box->SetItemData(box->AddString(Text(259)), 0);
    if (WfFSM* fsm = m_workflow->GetWorkflowMachine()) {
        WfTemplate& protocol = m_workflow->GetTemplate();
        // NextActGroup takes no position, so the machine keeps it between calls; the loop must not
        // start a second walk over the groups. Code 0 ends the walk.
        for (uint8_t g = fsm->FirstActGroup(); g != 0; g = fsm->NextActGroup()) {
            if (fsm->HasSelectableAct(g) == 0) continue;
            int32_t where = 0;
            if (protocol.GetEntryValue(kDisabledValue, g, TemplateObject::kActGroupEntry, 0,
                                       kInheritMode, where) == 1)
                continue;
            // Act groups are listed only for the participant they belong to, while the states
            // below are offered to each participant.
            if (fsm->GetActGroupCategory(g) != m_participant) continue;
            const char* name = fsm->GetActGroupText(g, 3);
            box->SetItemData(box->AddString(name != nullptr ? name : ""),
                             static_cast<std::uintptr_t>(g) + 0x10000u);
        }
        for (uint8_t s = fsm->FirstState(); s != 0; s = fsm->NextState()) {
            const char* name = fsm->GetStateText(s, 3);
            box->SetItemData(box->AddString(name != nullptr ? name : ""), s);
        }
    }
    // Selecting a line from code sends no change notification, so m_code and m_actFlag must
    // already stand for "Base" when this runs.
    box->SetCurSel(0);
}

void FormFieldWizardParticipantDlg::OnParticipantTab() {
    pf::TabCtrl* tabs = Tabs();
    const int tab = tabs != nullptr ? tabs->GetCurSel() : 0;
    // No selected tab (-1) counts as the first one, so the participant stays within 1 to 3 and can
    // be used as a cell index.
    m_participant = std::clamp(tab, 0, 2) + 1;
    // A new participant starts at its "Base" moment.
    m_momentIndex = 0;
    m_code = 0;
    m_actFlag = 0;
    // Refill shows the place given by participant, code, act flag and inheritance, so all four are
    // set before it.
    ComputeInheritance();
    Refill();
    if (pf::Window* show = GetDlgItem(kShow)) show->EnableWindow(false);
    FillMoments();
}

void FormFieldWizardParticipantDlg::OnMomentChange() {
    pf::ComboBox* box = Moments();
    const int line = box != nullptr ? box->GetCurSel() : -1;
    m_momentIndex = std::max(line, 0);
    // Data 0x10005 gives code 5 and act flag 1; data 5 gives code 5 and act flag 0. No selection
    // is treated as "Base".
    const std::uintptr_t data = line >= 0 ? box->GetItemData(line) : 0;
    m_code = static_cast<int32_t>(data & 0xFFFFu);
    m_actFlag = static_cast<int32_t>((data >> 16) & 0xFFFFu);
    ComputeInheritance();
    // A moment can also inherit from its participant's own cell. With an empty base table and no
    // default cells, but a value in participant 2's cell, "Base" has no inheritance while that
    // participant's states and act groups do.
    if (!m_inheritance && m_code != 0) m_inheritance = ParticipantCellDefined();
    Refill();
    if (pf::Window* show = GetDlgItem(kShow)) show->EnableWindow(false);
}

// Takes the packed item data, not the current selection, so that each line of the box can be
// tested as it is drawn. Data 0 asks about the participant's own cell.
bool FormFieldWizardParticipantDlg::MomentDefined(std::uintptr_t momentData) const {
    if (momentData == 0) return ParticipantCellDefined();
    const auto code = static_cast<uint8_t>(momentData & 0xFFu);
    const auto act = static_cast<int32_t>((momentData >> 16) & 0xFFFFu);
    for (int32_t i = 0; i < m_edit.GetCount(); ++i)
        if (m_edit.GetSpec(i)->GetCodeDefined(code, act, m_participant) != 0) return true;
    return false;
}

// Nothing is cached: a repaint makes OnDrawItem ask MomentDefined again for each visible line.
void FormFieldWizardParticipantDlg::OnCellsChanged() {
    // The moment box shows in bold where definitions are.
    if (pf::ComboBox* box = Moments()) box->Invalidate();
}

void FormFieldWizardParticipantDlg::OnShowWindow(bool show, unsigned status) {
    FormFieldAttrDlg::OnShowWindow(show, status);
    // The window may be shown before OnInitDialog has filled the controls; the flag holds this
    // back until then.
    if (!show || !m_initialised) return;
    // Shown again after the summary: as it was left.
    if (pf::ComboBox* box = Moments()) box->SetCurSel(m_momentIndex);
    if (pf::TabCtrl* tabs = Tabs()) tabs->SetCurSel(m_participant - 1);
}

bool FormFieldWizardParticipantDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    if (id == kMoments) {
        // Other notifications of the box are swallowed here and do not reach the field editor.
        if (pf::HiWord(wParam) == pf::cbn::kSelChange) OnMomentChange();
        return true;
    }
    if (EndsPage(*this, id)) return true;
    return FormFieldAttrDlg::OnCommand(wParam, lParam);
}

bool FormFieldWizardParticipantDlg::OnNotify(pf::WParam wParam, pf::LParam lParam,
                                             pf::LResult* result) {
    auto* header = reinterpret_cast<pf::NotifyHeader*>(lParam);
    if (header != nullptr && static_cast<int>(wParam) == kTabs &&
        header->code == pf::tcn::kSelChange) {
        // This notification arrives after the switch, so the tab control already reports the new
        // tab.
        OnParticipantTab();
        *result = 0;
        return true;
    }
    return FormFieldAttrDlg::OnNotify(wParam, lParam, result);
}

void FormFieldWizardParticipantDlg::OnMeasureItem(int id, pf::MeasureItemInfo* info) {
    if (id == kMoments && info != nullptr) {
        // The lines are drawn by DrawLine in either font, so their height comes from the bold one,
        // as in the field list.
        info->itemHeight = LineHeight();
        return;
    }
    FormFieldAttrDlg::OnMeasureItem(id, info);
}

void FormFieldWizardParticipantDlg::OnDrawItem(int id, pf::DrawItemInfo* info) {
    if (id != kMoments) return FormFieldAttrDlg::OnDrawItem(id, info);
    // The edit part with no selection draws nothing.
    pf::ComboBox* box = Moments();
    if (info == nullptr || info->dc == nullptr || box == nullptr || info->itemId < 0) return;
    DrawLine(info, box->GetLBText(info->itemId), MomentDefined(box->GetItemData(info->itemId)));
}

// ================================================================ summary page

FormFieldWizardSummaryDlg::FormFieldWizardSummaryDlg(pf::Window* parent, WfBusProcess* process,
                                                     WfWorkflow* workflow,
                                                     const FieldAttrTable& table)
    : pf::Dialog(kTemplate, parent), m_process(process), m_workflow(workflow) {
    m_table.CopyFrom(table);
}

FormFieldWizardSummaryDlg::~FormFieldWizardSummaryDlg() {
    m_table.RemoveAll();
}

pf::TreeView* FormFieldWizardSummaryDlg::Tree() const {
    return GetDlgItemAs<pf::TreeView>(kTree);
}

// Builds the tree in three passes: participants with a cell of their own, then act groups, then
// states. A participant without such a cell gets its node when the first of its act groups or
// states needs one, so participants with no definitions do not appear.
bool FormFieldWizardSummaryDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    pf::TreeView* tree = Tree();
    if (tree == nullptr || m_workflow == nullptr) return true;
    const pf::TreeItem root =
        tree->InsertItem(DisplayName(m_workflow), -1, -1, pf::kTviRoot, pf::kTviLast, 0);
    // Indexed by participant, with entry 0 unused; 0 means that the node does not exist yet.
    pf::TreeItem items[4] = {0, 0, 0, 0};
    auto cellDefined = [&](int32_t participant) {
        for (int32_t i = 0; i < m_table.GetCount(); ++i)
            if (fieldcell::Defined(m_table.GetSpec(i)->GetCell(participant)) != 0) return true;
        return false;
    };
    // The act flag is 1 for act groups and 0 for states, the same pairing as in the participant
    // page's moment box.
    auto entryDefined = [&](uint8_t code, int32_t act, int32_t participant) {
        for (int32_t i = 0; i < m_table.GetCount(); ++i)
            if (m_table.GetSpec(i)->GetCodeDefined(code, act, participant) != 0) return true;
        return false;
    };
    auto addParticipant = [&](int32_t participant, pf::TreeItem after) {
        items[participant] =
            tree->InsertItem(Text(kParticipantWords[participant]), -1, -1, root, after, 0);
        tree->EnsureVisible(items[participant]);
    };
    for (int32_t p = 1; p <= 3; ++p)
        if (cellDefined(p)) addParticipant(p, pf::kTviLast);
    WfFSM* fsm = m_workflow->GetWorkflowMachine();
    // Without a state machine there are no moments to list, and the tree ends with the
    // participants.
    if (fsm == nullptr) return true;
    for (uint8_t g = fsm->FirstActGroup(); g != 0; g = fsm->NextActGroup()) {
        const int32_t actor = fsm->GetActGroupCategory(g);
        // A category outside 1 to 3 has no place in items and must be skipped before it is used as
        // an index. A group is looked up only for the participant it belongs to.
        if (actor < 1 || actor > 3 || !entryDefined(g, 1, actor)) continue;
        if (items[actor] == 0) {
            // Customer first, Performer after Customer, Observers last.
            const pf::TreeItem after = actor == 1   ? pf::kTviFirst
                                       : actor == 2 ? (items[1] != 0 ? items[1] : pf::kTviFirst)
                                                    : pf::kTviLast;
            // If only the Observers have a node and a group of participant 2 turns up, items[1] is
            // 0 and the new node goes first, ahead of the Observers.
            addParticipant(actor, after);
        }
        const char* name = fsm->GetActGroupText(g, 3);
        tree->EnsureVisible(
            tree->InsertItem(name != nullptr ? name : "", -1, -1, items[actor], pf::kTviLast, 0));
    }
    // Runs after the act groups, so a participant's states stand below its groups. The walk over
    // the states starts afresh for each participant, since one state can be defined for several.
    for (int32_t p = 1; p <= 3; ++p) {
        for (uint8_t s = fsm->FirstState(); s != 0; s = fsm->NextState()) {
            if (!entryDefined(s, 0, p)) continue;
            if (items[p] == 0) addParticipant(p, pf::kTviFirst);
            const char* name = fsm->GetStateText(s, 3);
            tree->EnsureVisible(
                tree->InsertItem(name != nullptr ? name : "", -1, -1, items[p], pf::kTviLast, 0));
        }
    }
    return true;
}

bool FormFieldWizardSummaryDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    if (id == formswizard::kNextButton) return true;  // nothing follows the summary
    if (EndsPage(*this, id)) return true;
    return pf::Dialog::OnCommand(wParam, lParam);
}
