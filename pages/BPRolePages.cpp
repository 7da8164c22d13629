/*
 * Lists a business process's roles for adding, changing and deleting, and edits a single role on a
 * second page. The list page opens that second page through RunRoleSheet and learns from its
 * result whether OK was pressed. The role page writes into the BPRole itself when it loses
 * activation, and puts back a copy taken at construction on Cancel. List rows carry BPRole
 * pointers as item data, so the list and the role table have to change together. OK on the list
 * page tells the host about changed roles and stores which kind of name is listed.
 */
#include "pages/BPRolePages.h"

#include "MODEL/AppOptions.h"
#include "MODEL/BPRole.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogEdit.h"
#include "app/common/DialogHelpers.h"
#include "platform/DDX.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"

// ------------------------------------------------------------ Definition

BPRoleDefDlg::BPRoleDefDlg(BPRole* role, RoleTable* table)
    : pf::PropertyPage(kTemplateId),
      m_font(CreateDialogFont()),
      m_role(role),
      m_saved(std::make_unique<BPRole>(role)),
      m_table(table),
      m_names(std::make_unique<ProcessNameChecks>(
          table != nullptr ? dynamic_cast<WfBusProcess*>(table->GetOwner()) : nullptr)) {
    // Without a role the three texts stay empty, and the later methods test m_role before they
    // write.
    if (m_role == nullptr) return;
    m_name = m_role->GetName();
    m_shortName = m_role->GetShortName();
    m_description = m_role->GetDescription();
}

BPRoleDefDlg::~BPRoleDefDlg() = default;

void BPRoleDefDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Text(dx, kName, m_name);
    pf::DDX_Text(dx, kShortName, m_shortName);
    pf::DDX_Text(dx, kDescription, m_description);
    // The name checks run just on the way from the controls to the members, so filling the page
    // cannot reject a name. Both get the role itself beside the process checks.
    if (!dx->m_saveAndValidate) return;
    DDV_ComponentName(dx, m_name, m_names.get(), m_role, kName, kNameLimit);
    DDV_ShortName(dx, m_shortName, m_names.get(), m_role, kShortName, kShortNameLimit);
}

bool BPRoleDefDlg::OnInitDialog() {
    m_descriptionField = std::make_unique<DialogEdit>();
    m_descriptionField->SubclassDlgItem(kDescription, this);
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    // The built-in role keeps its names; only its description may change.
    const std::string anyone = pf::LoadString(kAnyone);
    // A match on either name is enough, because the text is compared with the names the role had
    // when the page was built.
    if (m_shortName == anyone || m_name == anyone) {
        for (int id : {kName, kShortName})
            if (pf::Window* field = GetDlgItem(id)) field->EnableWindow(false);
    }
    if (auto* edit = GetDlgItemAs<pf::Edit>(kName)) edit->LimitText(kNameLimit);
    if (auto* edit = GetDlgItemAs<pf::Edit>(kShortName)) edit->LimitText(kShortNameLimit);
    m_descriptionField->LimitText(kDescriptionLimit);
    // Filling the controls is not an edit, so the page starts unmodified.
    SetModified(false);
    return true;
}

bool BPRoleDefDlg::OnSetActive() {
    const bool shown = pf::PropertyPage::OnSetActive();
    SetModified(false);
    return shown;
}

bool BPRoleDefDlg::OnKillActive() {
    // A failed name check ends here, before anything reaches the role, and keeps the page active.
    if (!UpdateData(true)) return false;
    bool duplicate = false;
    int32_t index = -1;
    if (m_table != nullptr && m_role != nullptr) {
        // A negative id marks a role that is not in the table yet: OnNew creates it with -1 and
        // assigns a real id after OK. Both of its names are then looked up in the whole table.
        if (m_role->GetId() < 0) {
            duplicate = m_table->FindIndex(m_shortName, index) || m_table->FindIndex(m_name, index);
        } else {
            // For a role already in the table, just a name that differs from the saved copy is
            // looked up, and the role itself is left out of the search. Changing the description
            // alone can therefore not report a duplicate.
            if (m_name != m_saved->GetName())
                duplicate = m_table->FindIndexExcept(m_name.c_str(), index, m_role);
            if (!duplicate && m_shortName != m_saved->GetShortName())
                duplicate = m_table->FindIndexExcept(m_shortName.c_str(), index, m_role);
        }
    }
    if (duplicate) {
        pf::MessageBox(this, pf::LoadString(kDuplicated), pf::LoadString(kErrorCaption),
                       pf::kMbOk | pf::kMbIconExclamation);
        return false;
    }
    // From here the role holds the new values although the sheet is still open. OnCancel relies on
    // m_saved to undo this.
    if (m_role != nullptr) {
        m_role->SetName(std::string(rolenames::TrimBlanks(m_name)));
        m_role->SetShortName(m_shortName);
        m_role->SetDescription(m_description);
    }
    SetModified(false);
    return true;
}

// The values were written by OnKillActive, so all that is left is to clear the modified state and
// turn the sheet's Cancel into Close.
void BPRoleDefDlg::OnOK() {
    if (GetSheet() != nullptr) CancelToClose();
    SetModified(false);
}

void BPRoleDefDlg::OnCancel() {
    if (m_role != nullptr) {
        m_role->SetName(m_saved->GetName());
        m_role->SetShortName(m_saved->GetShortName());
        m_role->SetDescription(m_saved->GetDescription());
        m_role->SetId(m_saved->GetId());
    }
    SetModified(false);
}

// ------------------------------------------------------------ Roles

BPRolesDlg::BPRolesDlg(WfBusProcess* process, RolesPageHost* host)
    : pf::PropertyPage(kTemplateId),
      m_font(CreateDialogFont()),
      m_process(process),
      m_table(process != nullptr ? process->GetRoleTable() : nullptr),
      m_host(host) {
    // The radio index runs opposite to the process flag: a nonzero flag (long names) gives 0, the
    // first button, while zero or a missing process gives 1, short names.
    m_displayIndex = m_process != nullptr && m_process->GetRoleNamesLong() != 0 ? 0 : 1;
}

BPRolesDlg::~BPRolesDlg() = default;

pf::ListBox* BPRolesDlg::List() const {
    return GetDlgItemAs<pf::ListBox>(kList);
}

void BPRolesDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_LBString(dx, kList, m_selectedText);
    pf::DDX_Radio(dx, kNames, m_displayIndex);
}

// Asks the radio button itself rather than m_displayIndex, which still has the old choice when
// OnShowChanged refills the list before any UpdateData.
std::string BPRolesDlg::ListedText(const BPRole* role) const {
    if (role == nullptr) return {};
    return IsDlgButtonChecked(kNames) != 0 ? role->GetName() : role->GetShortName();
}

// Adds one row and ties it to its role by pointer, so a row's position need not match the role's
// index in the table. Returns the row, or -1 when there is no list or role; callers use it to
// select the row.
int BPRolesDlg::ListRole(BPRole* role) {
    pf::ListBox* list = List();
    if (list == nullptr || role == nullptr) return -1;
    const int index = list->AddString(ListedText(role));
    if (index >= 0) list->SetItemData(index, reinterpret_cast<std::uintptr_t>(role));
    return index;
}

void BPRolesDlg::FillList() {
    pf::ListBox* list = List();
    if (list == nullptr) return;
    list->ResetContent();
    if (m_table == nullptr) return;
    // The first null from GetAt ends the table.
    for (int32_t i = 0; BPRole* role = m_table->GetAt(i); ++i) ListRole(role);
}

bool BPRolesDlg::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    FillList();
    if (pf::ListBox* list = List()) list->SetCurSel(0);
    UpdateButtons();
    return true;
}

BPRole* BPRolesDlg::SelectedRole() const {
    pf::ListBox* list = List();
    const int selected = list != nullptr ? list->GetCurSel() : -1;
    if (selected < 0) return nullptr;
    return reinterpret_cast<BPRole*>(list->GetItemData(selected));
}

// Gives the list a selection if it has none, then sets the buttons from it. UpdateData has to come
// after the selection, as it refreshes m_selectedText, which decides whether Delete is available:
// the built-in role cannot be deleted.
void BPRolesDlg::UpdateButtons() {
    pf::ListBox* list = List();
    if (list == nullptr) return;
    if (list->GetCurSel() < 0) list->SetCurSel(0);
    UpdateData(true);
    const bool empty = list->GetCount() <= 0;
    if (pf::Window* modify = GetDlgItem(kModify)) modify->EnableWindow(!empty);
    if (pf::Window* remove = GetDlgItem(kDelete))
        remove->EnableWindow(!empty && m_selectedText != pf::LoadString(kAnyone));
}

void BPRolesDlg::RoleTableChanged() {
    // The table is changed at once: the sheet can no longer cancel, and the
    // map has a change to save.
    CancelToClose();
    if (m_process != nullptr) m_process->SetModified(1, 0);
}

// Edits one role in a sheet of its own and returns true just for OK. The role may already be in
// the table or, from OnNew, still be outside it.
bool BPRolesDlg::RunRoleSheet(BPRole* role) {
    BPRoleDefDlg page(role, m_table);
    pf::Window* owner = GetSheet();
    if (owner == nullptr) owner = this;
    pf::PropertySheet sheet(kRoleSheetCaption, owner);
    sheet.AddPage(&page);
    return sheet.DoModal() == pf::dlgid::kOk;
}

void BPRolesDlg::OnNew() {
    if (m_table == nullptr) return;
    // The proposed name is the prefix text followed by the next id, so with a next id of 7 it ends
    // in "7". It serves as both name and short name until the user changes it.
    const std::string name = pf::LoadString(kRolePrefix) + std::to_string(m_table->NextId());
    auto role = std::make_unique<BPRole>(std::string(), -1, std::string(), std::string());
    role->SetName(name);
    role->SetShortName(name);
    if (RunRoleSheet(role.get())) {
        // The id is set after the sheet has closed, because the role page tells a new role from an
        // existing one by its negative id.
        role->SetId(m_table->NextId());
        BPRole* added = role.get();
        // The table takes the role over; one it refuses stays here and goes.
        if (m_table->Add(added) != 0) {
            role.release();
            const int index = ListRole(added);
            if (pf::ListBox* list = List()) list->SetCurSel(index);
            RoleTableChanged();
        }
    }
    // Focus returns to New whether the role was added or the sheet was cancelled.
    if (pf::Window* button = GetDlgItem(kNew)) GotoDlgCtrl(button);
    UpdateButtons();
}

void BPRolesDlg::OnModify() {
    BPRole* role = SelectedRole();
    if (role != nullptr) {
        pf::ListBox* list = List();
        // Taken before the sheet runs, since the page changes the role in place and the old text
        // could not be rebuilt afterwards.
        const std::string before = list->GetText(list->GetCurSel());
        if (RunRoleSheet(role)) {
            const std::string after = ListedText(role);
            if (after != before) {
                // The row is removed and added again so that the list gives the new text its
                // place; ListRole returns where it went, and that row is selected.
                list->DeleteString(list->GetCurSel());
                list->SetCurSel(ListRole(role));
                m_rolesChanged = true;
            }
            // Needed even when the listed text is the same, because OK may have changed the
            // description or the name that is not shown.
            RoleTableChanged();
        }
    }
    UpdateButtons();
}

void BPRolesDlg::OnDelete() {
    BPRole* role = SelectedRole();
    if (role == nullptr || m_table == nullptr) return;
    // A role in use gets a different question with the second button, No, as default, so that
    // pressing Enter does not delete it. For an unused role Yes is the default.
    const bool used = m_table->IsRoleUsed(role);
    const unsigned type =
        pf::kMbYesNo | pf::kMbIconExclamation | (used ? pf::kMbDefButton2 : pf::kMbDefButton1);
    if (pf::MessageBox(this, pf::LoadString(used ? kAskDeleteUsed : kAskDelete),
                       pf::LoadString(kWarningCaption), type) != pf::IDYES)
        return;
    if (pf::ListBox* list = List()) list->DeleteString(list->GetCurSel());
    // The role's entries go from the base form, the initial form and each workflow's field specs
    // while the role is still in the table. Removing it from the table first would leave those
    // entries referring to a role that is gone.
    if (m_process != nullptr) {
        m_process->GetBaseForm().RemoveRoleEntries(role);
        m_process->GetInitialForm().RemoveRoleEntries(role);
        for (int32_t i = 0; i < m_process->GetComponentCount(); ++i)
            if (auto* workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(i)))
                workflow->GetFieldSpecs().RemoveRoleEntries(role);
    }
    m_table->RemoveRole(role);
    m_rolesChanged = true;
    UpdateButtons();
    RoleTableChanged();
}

void BPRolesDlg::OnShowChanged() {
    BPRole* role = SelectedRole();
    // The refill empties the list and loses the selection, so the role was fetched before it and
    // is found again by its text in the newly chosen form.
    FillList();
    if (pf::ListBox* list = List())
        list->SetCurSel(role != nullptr ? list->FindStringExact(-1, ListedText(role)) : 0);
    UpdateButtons();
}

bool BPRolesDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    if (id == kNew && code == pf::bn::kClicked) {
        OnNew();
        return true;
    }
    if ((id == kModify && code == pf::bn::kClicked) || (id == kList && code == pf::lbn::kDblClk)) {
        OnModify();
        return true;
    }
    if (id == kDelete && code == pf::bn::kClicked) {
        OnDelete();
        return true;
    }
    if (id == kList && code == pf::lbn::kSelChange) {
        UpdateButtons();
        return true;
    }
    if ((id == kNames || id == kShortNames) && code == pf::bn::kClicked) {
        OnShowChanged();
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

void BPRolesDlg::OnOK() {
    // The host is told at closing, once for however many changes were made.
    if (m_rolesChanged && m_host != nullptr) m_host->RoleNamesChanged();
    // Stored as 1 for names and 0 for short names, both in the application options, when there is
    // a model, and in the process, where the constructor reads it back.
    const int32_t names = IsDlgButtonChecked(kNames) != 0 ? 1 : 0;
    if (m_process != nullptr) {
        if (WfAppModel* model = m_process->GetAppModel()) model->Options().RolesDlgNames = names;
        m_process->SetRoleNamesLong(names);
    }
    pf::PropertyPage::OnOK();
}
