/*
 * Drives three dependent lists, whose item data, not their texts, carries the meaning of an entry.
 * A change in one list flows downwards: OnForChange refills the participants, a participant above
 * 0 refills the moments, and OnMomentChange decodes the chosen moment. The handlers write straight
 * into the result members, so these match the selection at any time, and they end with UpdateOk,
 * which switches the sheet's OK button by HasChoice.
 */
#include "dataforms/NewFormPP.h"

#include "MODEL/BDFieldAttrib.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/TemplateObject.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "foundation/VString.h"
#include "fsm/WfFSM.h"
#include "platform/Button.h"
#include "platform/ListBox.h"
#include "platform/Message.h"

namespace {

std::string Text(int id) {
    return LoadedString(id).GetText();
}

// These two values share the item data of the first list with workflow pointers. OnForChange takes
// anything above kInitialEntry for a pointer, so both must stay below any real address.
constexpr std::uintptr_t kBaseEntry = 0;
constexpr std::uintptr_t kInitialEntry = 1;
// The template's value of an act group entry that disables the group.
constexpr int32_t kDisabledValue = 3;
constexpr int32_t kInheritMode = 2;

// One field with a defined cell is enough. Scope 0 is asked for the workflow as a whole, scopes 1
// to 3 for a participant.
bool DefinesCell(FieldAttrTable& table, int32_t scope) {
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (fieldcell::Defined(table.GetSpec(i)->GetCell(scope)) != 0) return true;
    return false;
}

// `act` keeps apart codes that states and act groups may share: FillMomentList passes 1 for act
// groups and 0 for states.
bool DefinesEntry(FieldAttrTable& table, uint8_t code, int32_t act, int32_t scope) {
    for (int32_t i = 0; i < table.GetCount(); ++i)
        if (table.GetSpec(i)->GetCodeDefined(code, act, scope) != 0) return true;
    return false;
}

}  // namespace

NewFormPP::NewFormPP(WfBusProcess* process) : pf::PropertyPage(kTemplate), m_process(process) {}

pf::ListBox* NewFormPP::List(int id) const {
    return GetDlgItemAs<pf::ListBox>(id);
}

bool NewFormPP::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    pf::ListBox* forList = List(kForList);
    if (forList == nullptr) return true;
    if (m_process->GetBaseForm().IsEmpty())
        forList->SetItemData(forList->AddString(Text(133) + " - " + Text(1146)), kBaseEntry);
    if (m_process->GetInitialForm().IsEmpty())
        forList->SetItemData(forList->AddString(Text(133) + " - " + Text(1147)), kInitialEntry);
    for (int32_t c = 0; c < m_process->GetComponentCount(); ++c) {
        // Components of other kinds yield null here and are passed over.
        auto* workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(c));
        if (workflow == nullptr) continue;
        VString name;
        workflow->GetDisplayName(name, 1);
        // The bare pointer is stored, so the workflow must outlive the page and the use of its
        // results.
        forList->SetItemData(forList->AddString(name.GetText()),
                             reinterpret_cast<std::uintptr_t>(workflow));
    }
    if (forList->GetCount() > 0) forList->SetCurSel(0);
    // Called directly, also when the list is empty, so that the dependent lists, the results and
    // the OK button start out consistent.
    OnForChange();
    return true;
}

void NewFormPP::EnableMoments(bool on) {
    for (int id : {kMomentList, kMomentLabel})
        if (pf::Window* w = GetDlgItem(id)) w->EnableWindow(on);
}

// Used while no participant is chosen. With a workflow the list shows one fixed entry, without one
// it stays empty; code and act flag are 0 in both cases.
void NewFormPP::SetMomentBaseOnly() {
    pf::ListBox* moments = List(kMomentList);
    moments->ResetContent();
    if (m_workflow != nullptr) {
        moments->SetItemData(moments->AddString(Text(259)), 0);
        moments->SetCurSel(0);
    }
    m_code = 0;
    m_actFlag = 0;
    EnableMoments(false);
}

void NewFormPP::OnForChange() {
    pf::ListBox* forList = List(kForList);
    const int at = forList->GetCurSel();
    // Cleared first, so that choosing Base, Initial or nothing leaves no workflow or participant
    // of the previous choice behind.
    m_workflow = nullptr;
    m_initialFlag = 0;
    m_participant = 0;
    if (at >= 0) {
        const std::uintptr_t data = forList->GetItemData(at);
        // Data 0 gives initial flag 0 and data 1 gives 1, both with a null workflow; a larger
        // value is the workflow itself.
        if (data > kInitialEntry)
            m_workflow = reinterpret_cast<WfWorkflow*>(data);
        else
            m_initialFlag = data == kInitialEntry ? 1 : 0;
    }
    for (int id : {kParticipantList, kParticipantLabel})
        if (pf::Window* w = GetDlgItem(id)) w->EnableWindow(m_workflow != nullptr);
    FillParticipantList();
    pf::ListBox* participants = List(kParticipantList);
    const int p = participants->GetCurSel();
    // The participant comes from the item data because the entry with data 0 is optional: when it
    // is shown, index 1 means participant 1, otherwise index 0 does.
    m_participant = p >= 0 ? static_cast<int32_t>(participants->GetItemData(p)) : 0;
    if (m_participant <= 0) {
        SetMomentBaseOnly();
    } else {
        // FillMomentList dereferences m_workflow. A participant above 0 ensures it is set, since
        // the participant list is filled only for a workflow.
        FillMomentList();
        EnableMoments(true);
    }
    UpdateOk();
}

void NewFormPP::FillParticipantList() {
    pf::ListBox* participants = List(kParticipantList);
    participants->ResetContent();
    if (m_workflow == nullptr) return;
    // The entry for the workflow as a whole is offered only while no field defines a cell in scope
    // 0. The three participants are listed in any case, even if nothing is left to specify for
    // them.
    if (!DefinesCell(m_workflow->GetFieldSpecs(), 0)) {
        participants->SetItemData(participants->AddString(Text(11766)), 0);
        EnableMoments(false);
    } else {
        EnableMoments(true);
    }
    static const int kWords[3] = {205, 206, 217};
    for (int p = 1; p <= 3; ++p)
        participants->SetItemData(participants->AddString(Text(kWords[p - 1])),
                                  static_cast<std::uintptr_t>(p));
    participants->SetCurSel(0);
}

void NewFormPP::FillMomentList() {
    pf::ListBox* moments = List(kMomentList);
    moments->ResetContent();
    FieldAttrTable& table = m_workflow->GetFieldSpecs();
    const int32_t p = m_participant;
    // Data 0 stands for the participant without a particular moment, offered while its own cell is
    // undefined.
    if (!DefinesCell(table, p)) moments->SetItemData(moments->AddString(Text(259)), 0);
    if (WfFSM* fsm = m_workflow->GetWorkflowMachine()) {
        WfTemplate& protocol = m_workflow->GetTemplate();
        // 0 ends both walks, so no act group or state listed here has code 0.
        for (uint8_t g = fsm->FirstActGroup(); g != 0; g = fsm->NextActGroup()) {
            int32_t where = 0;
            if (fsm->HasSelectableAct(g) == 0) continue;
            if (protocol.GetEntryValue(kDisabledValue, g, TemplateObject::kActGroupEntry, 0,
                                       kInheritMode, where) == 1)
                continue;
            // An act group is offered only to the participant whose number equals its category.
            // States below have no such test.
            if (DefinesEntry(table, g, 1, p) || fsm->GetActGroupCategory(g) != p) continue;
            const char* name = fsm->GetActGroupText(g, 3);
            // The act flag goes into the upper half: group 5 is stored as 65541, which
            // OnMomentChange splits into code 5 and act flag 1. State 5 is stored as plain 5,
            // giving act flag 0.
            moments->SetItemData(moments->AddString(name != nullptr ? name : ""),
                                 static_cast<std::uintptr_t>(g) + 65536u);
        }
        for (uint8_t s = fsm->FirstState(); s != 0; s = fsm->NextState()) {
            if (DefinesEntry(table, s, 0, p)) continue;
            const char* name = fsm->GetStateText(s, 3);
            moments->SetItemData(moments->AddString(name != nullptr ? name : ""), s);
        }
    }
    if (moments->GetCount() > 0) moments->SetCurSel(0);
    // Also needed when the list stayed empty: it then sets code and act flag to 0, and HasChoice
    // turns OK off.
    OnMomentChange();
}

void NewFormPP::OnParticipantChange() {
    pf::ListBox* participants = List(kParticipantList);
    const int p = participants->GetCurSel();
    m_participant = p >= 0 ? static_cast<int32_t>(participants->GetItemData(p)) : 0;
    if (m_participant <= 0) {
        SetMomentBaseOnly();
    } else {
        FillMomentList();
        EnableMoments(true);
    }
    UpdateOk();
}

void NewFormPP::OnMomentChange() {
    pf::ListBox* moments = List(kMomentList);
    const int at = moments->GetCurSel();
    const std::uintptr_t data = at >= 0 ? moments->GetItemData(at) : 0;
    m_code = static_cast<int32_t>(data & 0xFFFF);
    m_actFlag = static_cast<int32_t>((data >> 16) & 0xFFFF);
    UpdateOk();
}

// Base, Initial and a workflow as a whole need only a selection in the first list; a participant
// needs a selected moment too.
bool NewFormPP::HasChoice() const {
    pf::ListBox* forList = List(kForList);
    if (forList == nullptr || forList->GetCurSel() < 0) return false;
    // A participant whose cell and moments are all specified leaves nothing
    // to make.
    if (m_workflow != nullptr && m_participant > 0) return List(kMomentList)->GetCurSel() >= 0;
    return true;
}

void NewFormPP::UpdateOk() {
    // OK is offered only while the page names a place.
    if (GetSheet() == nullptr) return;
    if (pf::Window* ok = GetSheet()->GetDlgItem(pf::dlgid::kOk)) ok->EnableWindow(HasChoice());
}

void NewFormPP::OnOK() {
    // Nothing is collected here, because the change handlers have already stored the results.
    pf::PropertyPage::OnOK();
}

bool NewFormPP::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kForList && code == pf::lbn::kSelChange) {
        OnForChange();
        return true;
    }
    if (id == kForList && code == pf::lbn::kDblClk) {
        // A double click closes the sheet as OK would, under the same condition as the button;
        // without a choice it is swallowed.
        if (HasChoice() && GetSheet() != nullptr) GetSheet()->EndDialog(pf::dlgid::kOk);
        return true;
    }
    if (id == kParticipantList && code == pf::lbn::kSelChange) {
        OnParticipantChange();
        return true;
    }
    if (id == kMomentList && code == pf::lbn::kSelChange) {
        OnMomentChange();
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}
