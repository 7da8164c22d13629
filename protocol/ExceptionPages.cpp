/*
 * Lists the states and act groups a state machine pairs up and writes the chosen pairs into a
 * template as exception entries. OnInitDialog runs SetUpPage first and fills the lists only if
 * that succeeds. One list leads and has a single current row; a change there refills the other, in
 * which several rows may be chosen. Rows carry their codes as item data, and OnOK reads those
 * rather than the text. The template is not written before OnOK.
 */
#include "protocol/ExceptionPages.h"

#include "MODEL/TemplateObject.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VString.h"
#include "fsm/FSM.h"
#include "platform/Font.h"
#include "platform/ListBox.h"

namespace {

constexpr int kDisplayForm = 3;
// The value written for state entries and act group entries alike.
constexpr int kException = 2;
constexpr int kTemplateCaptionText = 279;

}  // namespace

// The sheet, workflow, template and machine are kept as plain pointers and not owned, so they must
// outlive the page; only the font belongs to it.
ExceptionPage::ExceptionPage(int templateId, pf::PropertySheet* sheet, WfWorkflow* workflow,
                             WfTemplate* pattern, FSM* machine)
    : pf::PropertyPage(templateId),
      m_sheet(sheet),
      m_workflow(workflow),
      m_template(pattern),
      m_machine(machine),
      m_font(CreateDialogFont()) {}

// Defined here because the header only declares pf::Font, and deleting it through the unique_ptr
// needs the full type.
ExceptionPage::~ExceptionPage() = default;

pf::ListBox* ExceptionPage::GetStateList() const {
    return GetDlgItemAs<pf::ListBox>(kStateList);
}

pf::ListBox* ExceptionPage::GetActGroupList() const {
    return GetDlgItemAs<pf::ListBox>(kActGroupList);
}

bool ExceptionPage::IsReady() const {
    return m_machine != nullptr && (m_workflow != nullptr || m_template != nullptr);
}

// A workflow wins when both are given. The result is null only when there is neither, a case
// IsReady also rules out.
WfTemplate* ExceptionPage::Target() const {
    return m_workflow != nullptr ? &m_workflow->GetTemplate() : m_template;
}

// On false the sheet has already been told to cancel, and the caller must not touch the machine,
// which may be null.
bool ExceptionPage::SetUpPage() {
    SetDialogFont(*this, m_font.get());
    if (!IsReady()) {
        // Nothing to list and nowhere to write: the page does not open.
        if (GetStateList() != nullptr) GetStateList()->EnableWindow(false);
        if (GetActGroupList() != nullptr) GetActGroupList()->EnableWindow(false);
        // The sheet given at construction comes first; a page made without one asks for the sheet
        // it sits in.
        pf::PropertySheet* sheet = m_sheet != nullptr ? m_sheet : GetSheet();
        if (sheet != nullptr) sheet->PressButton(pf::psbtn::kCancel);
        return false;
    }
    VString name;
    if (m_workflow != nullptr) {
        m_workflow->GetDisplayName(name, 1);
    } else {
        // Only the template case replaces the caption; for a workflow the dialog's own text stays.
        SetDlgItemText(kNameCaption, pf::LoadString(kTemplateCaptionText));
        name = m_template->GetName();
    }
    SetDlgItemText(kName, name.Str());
    return true;
}

// With no current row the index is negative and the field is cleared, so no old name stays behind.
void ExceptionPage::ShowSelected(pf::ListBox* list) {
    if (list == nullptr) return;
    const int index = list->GetCurSel();
    SetDlgItemText(kSelected, index >= 0 ? list->GetText(index) : std::string());
}

void ExceptionPage::PressOk() {
    pf::PropertySheet* sheet = m_sheet != nullptr ? m_sheet : GetSheet();
    if (sheet != nullptr) sheet->PressButton(pf::psbtn::kOk);
}

// Makes two entries: the state's own, then the group's, tied to the state by the last argument.
// For state 5 and group 9 the calls carry (5, kStateEntry, 0) and then (9, kActGroupEntry, 5).
void ExceptionPage::MarkException(WfTemplate& target, uint8_t state, uint8_t group) {
    target.SetEntryValue(kException, 1, state, TemplateObject::kStateEntry, 0);
    target.SetEntryValue(kException, 1, group, TemplateObject::kActGroupEntry, state);
}

// ------------------------------------------------------------ by act group

AddStateByAct::AddStateByAct() : AddStateByAct(nullptr, nullptr, nullptr, nullptr) {}

AddStateByAct::AddStateByAct(pf::PropertySheet* sheet, WfWorkflow* workflow, WfTemplate* pattern,
                             FSM* machine)
    : ExceptionPage(kTemplateId, sheet, workflow, pattern, machine) {}

bool AddStateByAct::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    if (!SetUpPage()) return true;
    pf::ListBox* groups = GetActGroupList();
    if (groups == nullptr) return true;
    // The machine keeps the place in this walk, so the calls inside the loop must not restart it.
    // Code 0 ends it and can therefore never be a listed group.
    for (uint8_t group = m_machine->FirstActGroup(); group != 0;
         group = m_machine->NextActGroup()) {
        uint16_t count = 0;
        CodeList states = m_machine->GetStatesOfActGroup(group, count);
        // A group found in a single state leaves nothing to choose between, and one without a
        // selectable act is of no use here; both are left out.
        if (count < 2 || !m_machine->HasSelectableAct(group)) continue;
        const int index = groups->AddString(m_machine->GetActGroupText(group, kDisplayForm));
        // The code goes to the row AddString reports, which keeps text and code together wherever
        // the list put the row.
        groups->SetItemData(index, group);
    }
    groups->SetCurSel(0);
    // With no group listed, 0 is passed and FillStates merely empties the state list.
    FillStates(groups->GetCount() > 0 ? static_cast<uint8_t>(groups->GetItemData(0)) : 0);
    if (groups->GetCount() > 0) ShowSelected(groups);
    return true;
}

void AddStateByAct::FillStates(uint8_t group) {
    pf::ListBox* states = GetStateList();
    if (states == nullptr) return;
    states->ResetContent();
    if (group == 0) return;
    uint16_t count = 0;
    CodeList codes = m_machine->GetStatesOfActGroup(group, count);
    for (uint16_t i = 0; i < count; ++i) {
        const int index = states->AddString(m_machine->GetStateText(codes[i], kDisplayForm));
        states->SetItemData(index, codes[i]);
    }
    // The first state starts out chosen, so pressing OK straight away marks that one.
    if (count > 0) states->SetSel(0, true);
    states->SetCurSel(0);
}

bool AddStateByAct::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kActGroupList || id == kStateList) {
        if (code == pf::lbn::kSelChange) {
            pf::ListBox* groups = GetActGroupList();
            // Only a change of group refills the states. Doing so for a click in the state list
            // would throw away the choice just made there.
            if (id == kActGroupList && groups != nullptr && groups->GetCurSel() >= 0)
                FillStates(static_cast<uint8_t>(groups->GetItemData(groups->GetCurSel())));
            ShowSelected(groups);
            return true;
        }
        if (code == pf::lbn::kDblClk) {
            PressOk();
            return true;
        }
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

// Pairs the one current group with each chosen state. Group 9 with states 2 and 4 makes four
// entries: a state entry and a group entry for each state. With no state chosen nothing is
// written.
void AddStateByAct::OnOK() {
    WfTemplate* target = Target();
    pf::ListBox* groups = GetActGroupList();
    pf::ListBox* states = GetStateList();
    if (!IsReady() || target == nullptr || groups == nullptr || states == nullptr) return;
    const int groupIndex = groups->GetCurSel();
    if (groupIndex < 0) return;
    const auto group = static_cast<uint8_t>(groups->GetItemData(groupIndex));
    for (int index : states->GetSelItems())
        MarkException(*target, static_cast<uint8_t>(states->GetItemData(index)), group);
}

// ------------------------------------------------------------ by state

AddActsByState::AddActsByState() : AddActsByState(nullptr, nullptr, nullptr, nullptr) {}

AddActsByState::AddActsByState(pf::PropertySheet* sheet, WfWorkflow* workflow, WfTemplate* pattern,
                               FSM* machine)
    : ExceptionPage(kTemplateId, sheet, workflow, pattern, machine) {}

// Every state of the machine is listed, without the filter the other page applies to its groups.
bool AddActsByState::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    if (!SetUpPage()) return true;
    pf::ListBox* states = GetStateList();
    if (states == nullptr) return true;
    uint16_t count = 0;
    CodeList codes = m_machine->GetStates(count);
    for (uint16_t i = 0; i < count; ++i) {
        const int index = states->AddString(m_machine->GetStateText(codes[i], kDisplayForm));
        states->SetItemData(index, codes[i]);
    }
    states->SetCurSel(0);
    if (count > 0) {
        ShowSelected(states);
        FillActGroups(codes[0]);
    }
    return true;
}

// Unlike the other page, this one also offers groups available in this state alone; only those
// without a selectable act are skipped.
void AddActsByState::FillActGroups(uint8_t state) {
    pf::ListBox* groups = GetActGroupList();
    if (groups == nullptr) return;
    groups->ResetContent();
    uint16_t count = 0;
    CodeList codes = m_machine->GetActGroupsOfState(state, count);
    for (uint16_t i = 0; i < count; ++i) {
        if (!m_machine->HasSelectableAct(codes[i])) continue;
        const int index = groups->AddString(m_machine->GetActGroupText(codes[i], kDisplayForm));
        groups->SetItemData(index, codes[i]);
    }
    // Tests the rows and not count, because skipped groups can leave the list empty although count
    // is above 0.
    if (groups->GetCount() > 0) groups->SetSel(0, true);
    groups->SetCurSel(0);
}

bool AddActsByState::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kActGroupList || id == kStateList) {
        if (code == pf::lbn::kSelChange) {
            pf::ListBox* states = GetStateList();
            // A change in the group list is consumed but alters nothing, so the groups already
            // chosen stay chosen.
            if (id == kStateList && states != nullptr && states->GetCurSel() >= 0) {
                ShowSelected(states);
                FillActGroups(static_cast<uint8_t>(states->GetItemData(states->GetCurSel())));
            }
            return true;
        }
        if (code == pf::lbn::kDblClk) {
            PressOk();
            return true;
        }
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

void AddActsByState::OnOK() {
    WfTemplate* target = Target();
    pf::ListBox* groups = GetActGroupList();
    pf::ListBox* states = GetStateList();
    if (!IsReady() || target == nullptr || groups == nullptr || states == nullptr) return;
    const int stateIndex = states->GetCurSel();
    if (stateIndex < 0) return;
    const auto state = static_cast<uint8_t>(states->GetItemData(stateIndex));
    // The state's entry is written once, ahead of the loop, as all chosen groups share it;
    // MarkException would repeat it for each group. State 5 with groups 7 and 9 takes three calls.
    target->SetEntryValue(kException, 1, state, TemplateObject::kStateEntry, 0);
    for (int index : groups->GetSelItems()) {
        target->SetEntryValue(kException, 1, static_cast<uint8_t>(groups->GetItemData(index)),
                              TemplateObject::kActGroupEntry, state);
    }
}
