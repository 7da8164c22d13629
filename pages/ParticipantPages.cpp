/*
 * Lets a user choose which roles may fill an identity, which of them is the default and, for a
 * participant, from which sources the identity is taken. The selection page edits a private copy
 * of the participant or data item and writes it to the caller's object on OK. Its options button
 * opens a second sheet with a sources page and a notes page, which work on that same copy. Those
 * two pages gather their state while their windows exist; the opener applies it after the sheet
 * has closed, sources first, then notes. Lists and combo boxes hold names, so roles and sources
 * are found again by exact text. The role called m_anyone stands for an open set and gives way as
 * soon as a specific role is granted.
 */
#include "pages/ParticipantPages.h"

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleSet.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfEmbedded.h"
#include "MODEL/WfSource.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogEdit.h"
#include "app/common/DialogHelpers.h"
#include "fsm/FSM.h"
#include "pages/BPRolePages.h"
#include "platform/ComboBox.h"
#include "platform/DDX.h"
#include "platform/Font.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"

using namespace partpages;

bool RunParticipantSelectionSheet(pf::Window* parent, WfBusProcess* process,
                                  IdentityTarget& target) {
    // The page is declared before the sheet that refers to it, so it is destroyed after the sheet.
    ParticipantSelDlg page(process, &target);
    pf::PropertySheet sheet(kSelectionCaption, parent);
    sheet.AddPage(&page);
    return sheet.DoModal() == pf::dlgid::kOk;
}

// ------------------------------------------------------------ Participant Selection

ParticipantSelDlg::ParticipantSelDlg(WfBusProcess* process, IdentityTarget* target)
    : pf::PropertyPage(target != nullptr && target->kind == IdentityTarget::kDataItem
                           ? kDataItemTemplate
                           : kParticipantTemplate),
      m_process(process),
      m_target(target),
      m_table(process != nullptr ? process->GetRoleTable() : nullptr),
      m_anyone(pf::LoadString(kAnyone)),
      m_font(CreateDialogFont()) {
    // With a target, just one of m_item and m_participant is created, and many methods tell the
    // two cases apart by which one is set. m_edited points to the role set of that copy, so it
    // must not be used beyond the copy's life.
    if (m_target == nullptr) return;
    if (m_target->kind == IdentityTarget::kDataItem) {
        m_item = std::make_unique<BoundData>();
        if (auto* item = dynamic_cast<BoundData*>(m_target->object)) item->CopyTo(m_item.get());
        m_edited = &m_item->GetRoles();
        // This writes into the caller's target: its multiple field takes the value held by the
        // item.
        m_target->multiple = m_item->GetMultiple();
        m_assignIndex = 0;
        return;
    }
    m_participant = std::make_unique<Participant>();
    // An object of another type leaves the copy as it was constructed.
    if (auto* source = dynamic_cast<Participant*>(m_target->object))
        m_participant->CopyFrom(*source);
    m_edited = &m_participant->GetAllowedRoles();
    // m_assignIndex is the position in the radio group: 0 for a role, 1 for sources, 2 for the
    // queue. A mode outside these three becomes kFromRole in the copy, and OK carries that into
    // the target.
    switch (m_participant->GetMode()) {
        case Participant::kFromRole:
            m_assignIndex = 0;
            break;
        case Participant::kFromSources:
            m_assignIndex = 1;
            break;
        case Participant::kFromQueue:
            m_assignIndex = 2;
            break;
        default:
            m_participant->SetMode(Participant::kFromRole);
            m_assignIndex = 0;
            break;
    }
}

ParticipantSelDlg::~ParticipantSelDlg() = default;

pf::ComboBox* ParticipantSelDlg::Combo() const {
    return GetDlgItemAs<pf::ComboBox>(kDefaultRole);
}

// Compares names with the loaded m_anyone text, starting at the table's index 0. The result is
// null without a table or when no role bears that name.
BPRole* ParticipantSelDlg::AnyoneRole() const {
    if (m_table == nullptr) return nullptr;
    for (int32_t i = 0; BPRole* role = m_table->GetAt(i); ++i)
        if (role->GetName() == m_anyone) return role;
    return nullptr;
}

void ParticipantSelDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_Radio(dx, kFromRole, m_assignIndex);
    pf::DDX_CBString(dx, kDefaultRole, m_defaultText);
}

// Rebuilds the allowed list and the default combo from m_edited. Combo entry 0 is the "none" text,
// so for a set without the anyone role, list index n pairs with combo index n + 1: with Clerk and
// Judge allowed, the list has them at 0 and 1, the combo at 1 and 2. ChooseDefault and
// OnAllowedDropped count on this offset.
void ParticipantSelDlg::FillRoleLists() {
    pf::ComboBox* combo = Combo();
    m_allowedList.ResetContent();
    if (combo != nullptr) {
        combo->ResetContent();
        combo->AddString(pf::LoadString(kNone));
    }
    if (m_edited == nullptr) return;
    for (int32_t i = 0; BPRole* role = m_edited->GetAt(i); ++i) {
        m_allowedList.AddString(role->GetName());
        if (combo != nullptr && role->GetName() != m_anyone) combo->AddString(role->GetName());
    }
}

bool ParticipantSelDlg::OnInitDialog() {
    // The list objects are attached to their controls first, because everything below fills them
    // or registers them for dragging.
    m_allowedList.SubclassDlgItem(kAllowed, this);
    m_rolesList.SubclassDlgItem(kRoles, this);
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    // Dragging between the two lists grants or revokes. The combo is a further target of the
    // allowed list, where a drop names the default role.
    m_rolesList.AddDropTarget(&m_allowedList);
    m_allowedList.AddDropTarget(&m_rolesList);
    if (pf::Window* combo = GetDlgItem(kDefaultRole)) m_allowedList.AddDropTarget(combo);
    // Counting starts at 1, so the first role of the table is not offered here, although
    // AnyoneRole does look at it.
    if (m_table != nullptr)
        for (int32_t i = 1; BPRole* role = m_table->GetAt(i); ++i)
            m_rolesList.AddString(role->GetName());
    FillRoleLists();
    m_defaultIndex = 0;
    const bool item = m_target != nullptr && m_target->kind == IdentityTarget::kDataItem;
    const std::string source = m_target != nullptr ? m_target->sourceText : std::string();
    const std::string field = m_target != nullptr ? m_target->fieldText : std::string();
    // A data item without a source text gets a single identity line; in the other cases the two
    // lines name the workflow and the field.
    if (!item || !source.empty()) {
        SetDlgItemText(kTitle1, pf::LoadString(kWorkflow) + ":");
        SetDlgItemText(kText1, source);
        SetDlgItemText(kTitle2, pf::LoadString(kField) + ":");
        SetDlgItemText(kText2, field);
    } else {
        SetDlgItemText(kTitle1, pf::LoadString(kIdentity) + ":");
        SetDlgItemText(kText1, field);
        SetDlgItemText(kTitle2, "");
        SetDlgItemText(kText2, "");
    }
    // The default role is found by its whole name, for a data item as for a
    // participant: a role whose name merely begins with it is another role.
    BPRole* initial = nullptr;
    if (item)
        initial = m_item->GetInitRole();
    else if (m_participant->GetMode() == Participant::kFromRole)
        initial = m_participant->GetInitRole();
    // Without an initial role the index stays 0, the "none" entry. A role that the combo lacks
    // gives -1, which UpdateControls later resolves to the first allowed role or to 0.
    if (initial != nullptr) {
        pf::ComboBox* combo = Combo();
        m_defaultIndex = combo != nullptr ? combo->FindStringExact(-1, initial->GetName()) : -1;
        if (m_defaultIndex < 0) m_defaultIndex = -1;
    }
    if (item) {
        for (int id : {kFromRole, kOptions})
            if (pf::Window* hidden = GetDlgItem(id)) hidden->ShowWindow(pf::sw::kHide);
    }
    // UpdateControls returns at once until this is set, so it cannot work on half-filled lists.
    m_made = true;
    UpdateControls();
    return true;
}

// Moves the combo's selection and nothing else. Where the choice must also reach the edited copy,
// the caller runs ChooseDefault afterwards, which reads the selection back.
void ParticipantSelDlg::ShowDefault(int index) {
    if (pf::ComboBox* combo = Combo()) combo->SetCurSel(index);
}

// Brings lists, combo and buttons into line with the current state, and is therefore called at the
// end of the handlers that change it. It first reads the radio index from the dialog, then works
// out what may be enabled, repairing an empty allowed set and an unresolved default on the way.
void ParticipantSelDlg::UpdateControls() {
    if (!m_made) return;
    UpdateData(true);
    bool grant = true, revoke = true, combo = true, options = false;
    switch (m_assignIndex) {
        case 1:
            combo = false;
            options = true;
            break;
        case 2:
            combo = false;
            break;
        default:
            break;
    }
    // With no role to offer, both grant and revoke go off; otherwise something is kept selected
    // for the grant button to act on.
    if (m_rolesList.GetCount() <= 0) {
        grant = revoke = false;
    } else if (m_rolesList.GetSelCount() <= 0) {
        m_rolesList.SetSel(0, true);
    }
    // An empty allowed list is filled with the anyone role, in the list and in the edited set
    // alike, so that the two stay equal. That entry cannot be revoked, only replaced by a grant.
    if (m_allowedList.GetCount() <= 0) {
        m_allowedList.AddString(m_anyone);
        if (m_edited != nullptr) m_edited->AddRole(AnyoneRole());
        revoke = false;
    } else if (m_allowedList.GetText(0) == m_anyone) {
        revoke = false;
        m_allowedList.EnableWindow(false);
    } else {
        if (m_allowedList.GetSelCount() <= 0) m_allowedList.SetSel(0, true);
        m_allowedList.EnableWindow(true);
    }
    pf::ComboBox* box = Combo();
    // Resolves a default that was not found in the combo: if the first allowed role is Clerk and
    // the combo has Clerk at 1, the index becomes 1. Without a match it falls to 0, the "none"
    // entry.
    if (m_defaultIndex < 0) {
        const int found = box != nullptr && m_allowedList.GetCount() > 0
                              ? box->FindStringExact(-1, m_allowedList.GetText(0))
                              : -1;
        m_defaultIndex = found >= 0 ? found : 0;
    }
    // When nothing can be revoked the combo shows "none" and is locked, but m_defaultIndex keeps
    // its value. The enabling done here overrides what the branches above did to the allowed list.
    if (!revoke) {
        ShowDefault(0);
        combo = false;
        m_allowedList.EnableWindow(false);
    } else {
        ShowDefault(m_defaultIndex);
        m_allowedList.EnableWindow(true);
    }
    if (pf::Window* w = GetDlgItem(kGrant)) w->EnableWindow(grant);
    if (pf::Window* w = GetDlgItem(kRevoke)) w->EnableWindow(revoke);
    if (box != nullptr) box->EnableWindow(combo);
    // The options button is for participants alone, and works only while the sources radio is
    // chosen.
    if (m_target != nullptr && m_target->kind == IdentityTarget::kParticipant) {
        if (pf::Window* w = GetDlgItem(kOptions)) {
            w->EnableWindow(options);
            w->ShowWindow(pf::sw::kShow);
        }
    }
}

// The mode goes into the copy first; UpdateControls then reads the matching radio index from the
// dialog. ChooseDefault and the notes page go by the mode in the copy.
void ParticipantSelDlg::OnMode(int32_t mode) {
    if (m_participant != nullptr) m_participant->SetMode(mode);
    UpdateControls();
}

// Adds the selected roles to the edited set, the allowed list and the combo together. A role the
// set already has is not listed twice but just selected, so after the call the selection shows
// what was asked for.
void ParticipantSelDlg::OnGrant() {
    if (m_edited == nullptr || m_table == nullptr) return;
    std::vector<std::string> names;
    for (int index : m_rolesList.GetSelItems()) names.push_back(m_rolesList.GetText(index));
    bool wasEmpty = m_allowedList.GetCount() <= 0;
    // A lone anyone entry gives way to the roles being granted and counts as an empty set for the
    // choice of default below. If no role was selected, UpdateControls puts the entry back.
    if (m_allowedList.GetCount() == 1 && m_allowedList.GetText(0) == m_anyone) {
        m_allowedList.ResetContent();
        m_edited->RemoveAll();
        wasEmpty = true;
    }
    // Index -1 addresses all rows, so only the roles handled in the loop end up selected.
    m_allowedList.SetSel(-1, false);
    pf::ComboBox* combo = Combo();
    for (const std::string& name : names) {
        BPRole* role = nullptr;
        for (int32_t i = 0; BPRole* r = m_table->GetAt(i); ++i)
            if (r->GetName() == name) {
                role = r;
                break;
            }
        if (role != nullptr && m_edited->AddRole(role) != 0) {
            const int index = m_allowedList.AddString(name);
            if (combo != nullptr) combo->AddString(name);
            m_allowedList.SetSel(index, true);
        } else {
            const int index = m_allowedList.FindStringExact(-1, name);
            if (index >= 0) m_allowedList.SetSel(index, true);
        }
    }
    // The first roles granted to an open set also supply the default. Granting Clerk to a set that
    // held just the anyone role gives a combo of "none" and Clerk, and entry 1 is chosen and
    // stored.
    if (m_defaultIndex == 0 && wasEmpty && combo != nullptr && combo->GetCount() > 1) {
        combo->SetCurSel(1);
        ChooseDefault();
    }
    UpdateControls();
}

void ParticipantSelDlg::OnRevoke() {
    pf::Window* revoke = GetDlgItem(kRevoke);
    // Double clicks and drops arrive here without passing the button, so the button's enabled
    // state serves as the test of whether revoking is allowed.
    if (revoke == nullptr || !revoke->IsWindowEnabled() || m_edited == nullptr) return;
    pf::ComboBox* combo = Combo();
    const int shown = combo != nullptr ? combo->GetCurSel() : -1;
    // The default is remembered by text, because deleting combo entries shifts the indexes.
    const std::string remembered = shown >= 0 ? combo->GetLBText(shown) : std::string();
    m_rolesList.SetSel(-1, false);
    std::vector<int> selected = m_allowedList.GetSelItems();
    // Rows are deleted from the highest down, so the indexes still to come stay valid: with rows 0
    // and 2 selected, removing 2 first leaves row 0 in its place.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const std::string name = m_allowedList.GetText(*it);
        for (int32_t i = 0; BPRole* role = m_edited->GetAt(i); ++i)
            if (role->GetName() == name) {
                m_edited->Remove(role);
                break;
            }
        m_allowedList.DeleteString(*it);
        const int listed = m_rolesList.FindStringExact(-1, name);
        if (listed >= 0) m_rolesList.SetSel(listed, true);
        if (combo != nullptr) {
            const int entry = combo->FindStringExact(0, name);
            // Entry 0 is the "none" text and must survive even if a role has the same name.
            if (entry > 0) combo->DeleteString(entry);
        }
    }
    // A set that the removal emptied holds "Anyone" again.
    if (m_allowedList.GetCount() <= 0 && m_edited->GetCount() > 0) {
        for (int32_t i = 0; BPRole* role = m_edited->GetAt(i); ++i)
            m_allowedList.AddString(role->GetName());
    }
    // The old default is kept if it is still there; otherwise the first remaining role takes over.
    // Revoking the default Clerk from "none", Clerk, Judge leaves Judge at 1, which becomes the
    // default. With no role left the index is 0.
    int index = combo != nullptr ? combo->FindStringExact(-1, remembered) : -1;
    if (index < 0) index = combo != nullptr && combo->GetCount() > 1 ? 1 : 0;
    m_defaultIndex = index;
    // ChooseDefault reads the combo's selection, so the index has to be shown first.
    ShowDefault(index);
    ChooseDefault();
    UpdateControls();
}

// The window under the drop decides: the roles list means revoke, the default combo means make
// this role the default. Other targets are ignored.
void ParticipantSelDlg::OnAllowedDropped() {
    pf::Window* revoke = GetDlgItem(kRevoke);
    if (revoke == nullptr || !revoke->IsWindowEnabled()) return;
    pf::Window* target = m_allowedList.GetCurrentTarget();
    if (target == &m_rolesList) {
        OnRevoke();
    } else if (target != nullptr && target == GetDlgItem(kDefaultRole)) {
        const int focus = m_allowedList.GetCurSel();
        if (focus < 0) return;
        // The combo has the "none" entry in front, so allowed row 0 is combo entry 1.
        ShowDefault(focus + 1);
        ChooseDefault();
    }
}

// Takes the combo's selection as the choice, selects the matching allowed row and stores the role
// in the copy. Combo entry 2 selects allowed row 1; entry 0 selects row 0 but stores a null role.
// A participant takes the role only in the kFromRole mode, a data item in any case.
void ParticipantSelDlg::ChooseDefault() {
    pf::ComboBox* combo = Combo();
    if (combo == nullptr) return;
    m_defaultIndex = combo->GetCurSel();
    m_allowedList.SetSel(-1, false);
    m_allowedList.SetSel(m_defaultIndex > 0 ? m_defaultIndex - 1 : 0, true);
    BPRole* role = nullptr;
    if (m_defaultIndex > 0 && m_table != nullptr)
        role = m_table->FindByName(combo->GetLBText(m_defaultIndex).c_str());
    if (m_participant != nullptr) {
        if (m_participant->GetMode() == Participant::kFromRole) m_participant->SetInitRole(role);
    } else if (m_item != nullptr) {
        m_item->SetInitRole(role);
    }
}

// Creates a role in a dialog of its own and adds it to the process's table, not to the allowed
// set. The role belongs to this method until the table accepts it.
void ParticipantSelDlg::OnNew() {
    if (m_table == nullptr) return;
    const std::string name = pf::LoadString(kRolePrefix) + std::to_string(m_table->NextId());
    // The role carries the id -1 while it is being edited; a real one is assigned only after OK.
    auto role = std::make_unique<BPRole>(std::string(), -1, std::string(), std::string());
    role->SetName(name);
    role->SetShortName(name);
    bool ok = false;
    {
        BPRoleDefDlg page(role.get(), m_table);
        pf::Window* owner = GetSheet();
        if (owner == nullptr) owner = this;
        pf::PropertySheet sheet(kRoleSheetCaption, owner);
        sheet.AddPage(&page);
        ok = sheet.DoModal() == pf::dlgid::kOk;
    }
    if (ok) {
        role->SetId(m_table->NextId());
        BPRole* added = role.get();
        // The table takes the role over; one it refuses goes with the page.
        if (m_table->Add(added) != 0) {
            role.release();
            // The new role is now in the process itself, outside the edited copy, so cancelling
            // this page later does not take it back.
            if (m_process != nullptr) m_process->SetModified(1, 0);
            const int index = m_rolesList.AddString(added->GetName());
            m_rolesList.SetSel(-1, false);
            m_rolesList.SetSel(index, true);
        }
    }
    if (pf::Window* button = GetDlgItem(kNew)) GotoDlgCtrl(button);
    UpdateControls();
}

void ParticipantSelDlg::OnOptions() {
    if (m_target == nullptr) return;
    // The copied target points to the private copy instead of the caller's object. What the option
    // pages apply therefore reaches the caller's object only through this page's own ApplyChanges.
    IdentityTarget inner = *m_target;
    inner.object = m_participant != nullptr ? static_cast<VObject*>(m_participant.get())
                                            : static_cast<VObject*>(m_item.get());
    // Both pages are built outside the loop, so they keep their gathered state when the sheet is
    // shown again; the sheet itself is made anew in each round.
    ParticipantOptDlg options(m_process, &inner);
    SrcSpecNotesDlg notes(m_process, &inner);
    pf::Window* owner = GetSheet();
    if (owner == nullptr) owner = this;
    // A question of the options page answered with Cancel keeps the sheet
    // open, on that page, with what was chosen there.
    int start = 0;
    bool applied = false;
    for (;;) {
        pf::PropertySheet sheet(kOptionsCaption, owner, start);
        sheet.AddPage(&options);
        sheet.AddPage(&notes);
        if (sheet.DoModal() != pf::dlgid::kOk) break;
        // Zero means that the question was cancelled and nothing was written. The notes are
        // applied only after this has succeeded, so the copy never holds one page's changes from a
        // cancelled round.
        if (options.ApplyChanges() == 0) {
            start = 0;
            continue;
        }
        notes.ApplyChanges();
        applied = true;
        break;
    }
    // The options page may have merged or replaced roles in the edited set, so both role lists are
    // rebuilt. The default is found again by its text, as in OnRevoke, but here only the display
    // follows it.
    if (applied) {
        pf::ComboBox* combo = Combo();
        const int shown = combo != nullptr ? combo->GetCurSel() : -1;
        const std::string before = shown >= 0 ? combo->GetLBText(shown) : std::string();
        FillRoleLists();
        int index = combo != nullptr ? combo->FindStringExact(-1, before) : -1;
        if (index < 0) index = combo != nullptr && combo->GetCount() > 1 ? 1 : 0;
        m_defaultIndex = index;
        ShowDefault(index);
    }
    UpdateControls();
}

// Copies the edited copy into the caller's object. If that object is not of the expected type,
// nothing is written.
void ParticipantSelDlg::ApplyChanges() {
    if (m_target == nullptr) return;
    if (m_participant != nullptr) {
        if (auto* target = dynamic_cast<Participant*>(m_target->object))
            target->CopyFrom(*m_participant);
    } else if (m_item != nullptr) {
        if (auto* target = dynamic_cast<BoundData*>(m_target->object)) m_item->CopyTo(target);
    }
}

void ParticipantSelDlg::OnOK() {
    UpdateData(true);
    ApplyChanges();
    SetModified(false);
}

// There is nothing to undo, because the edits are in the private copy.
void ParticipantSelDlg::OnCancel() {
    SetModified(false);
}

bool ParticipantSelDlg::OnSetActive() {
    const bool shown = pf::PropertyPage::OnSetActive();
    UpdateData(true);
    // The page counts as modified from the moment it is shown, whether or not anything was
    // changed.
    SetModified(true);
    return shown;
}

bool ParticipantSelDlg::OnKillActive() {
    return true;
}

bool ParticipantSelDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kFromRole:
        case kFromOthers:
        case kFromQueue:
            // Notifications other than a click go on to the base page.
            if (code != pf::bn::kClicked) break;
            if (m_participant != nullptr)
                OnMode(id == kFromRole     ? Participant::kFromRole
                       : id == kFromOthers ? Participant::kFromSources
                                           : Participant::kFromQueue);
            else
                UpdateControls();
            return true;
        case kGrant:
            if (code == pf::bn::kClicked) OnGrant();
            return true;
        case kRevoke:
            if (code == pf::bn::kClicked) OnRevoke();
            return true;
        case kNew:
            if (code == pf::bn::kClicked) OnNew();
            return true;
        case kOptions:
            if (code == pf::bn::kClicked) OnOptions();
            return true;
        case kRoles:
            // The roles list has a single drop target, the allowed list, so a drop from it means
            // the same as the grant button and needs no test of the target.
            if (code == pf::lbn::kDblClk || code == drag::kListDropped)
                OnGrant();
            else if (code == pf::lbn::kSelChange)
                UpdateControls();
            else
                break;
            return true;
        case kAllowed:
            if (code == pf::lbn::kDblClk)
                OnRevoke();
            else if (code == drag::kListDropped)
                OnAllowedDropped();
            else if (code == pf::lbn::kSelChange)
                UpdateControls();
            else
                break;
            return true;
        case kDefaultRole:
            if (code != pf::cbn::kSelChange) break;
            ChooseDefault();
            return true;
        default:
            break;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

// ------------------------------------------------------------ Initialization Options

ParticipantOptDlg::ParticipantOptDlg(WfBusProcess* process, IdentityTarget* target)
    : pf::PropertyPage(kTemplateId),
      m_process(process),
      m_target(target),
      m_table(process != nullptr ? process->GetRoleTable() : nullptr),
      m_anyone(pf::LoadString(kAnyone)),
      m_font(CreateDialogFont()) {}

ParticipantOptDlg::~ParticipantOptDlg() = default;

// Null when the target's object is no participant; the list then starts empty and ApplyChanges
// writes nothing.
Participant* ParticipantOptDlg::TheParticipant() const {
    return m_target != nullptr ? dynamic_cast<Participant*>(m_target->object) : nullptr;
}

void ParticipantOptDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
}

bool ParticipantOptDlg::OnInitDialog() {
    // Unlocks TakePending and ApplyChanges. If the page was never opened, its controls never held
    // anything and both leave the participant alone.
    m_initialized = true;
    m_selectedList.SubclassDlgItem(kSelected, this);
    m_tree.SubclassDlgItem(kTree, this);
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    m_tree.AddDropTarget(&m_selectedList);
    m_selectedList.AddDropTarget(&m_tree);
    m_selectedList.ResetContent();
    m_own.clear();
    // The participant's own sources are copied into m_own under their text, so that SourceOf can
    // still resolve one that the tree does not offer. Of sources with the same text the first copy
    // is kept. The list is filled from them on the first showing only.
    if (Participant* participant = TheParticipant()) {
        for (int32_t i = 0; WfSource* source = participant->GetSourceAt(i); ++i) {
            const std::string key = source->GetText(0).Str();
            if (!m_own.count(key)) m_own[key] = std::make_unique<WfSource>(source);
            if (!m_taken) m_selectedList.AddString(key);
        }
    }
    // Shown again after a cancelled question: what was chosen stays.
    if (m_taken)
        for (const std::string& key : m_pendingKeys) m_selectedList.AddString(key);
    FillTree();
    ComputeCombined(false);
    UpdateButtons();
    return true;
}

void ParticipantOptDlg::AddLeaf(std::unique_ptr<WfSource> candidate, const std::string& name,
                                pf::TreeItem parent, pf::TreeItem after, const std::string& own) {
    if (m_process != nullptr) candidate->BindToProcess(m_process);
    // A candidate whose text is the very place being edited is left out, so the participant cannot
    // name itself as its source.
    if (candidate->GetText(1).Str() == own) return;
    const std::string key = candidate->GetText(0).Str();
    const pf::TreeItem item = m_tree.InsertItem(parent, after, name, 2, true);
    auto leaf = std::make_unique<Leaf>();
    leaf->source = std::move(candidate);
    leaf->item = item;
    // The tree item carries a bare pointer to the leaf, while m_leaves owns it. The pointer is
    // good only as long as that map entry exists.
    m_tree.SetItemData(item, reinterpret_cast<std::intptr_t>(leaf.get()));
    m_leaves[key] = std::move(leaf);
}

// Offers the possible sources as a tree: below each workflow its roles and identity data items,
// then the identity data of the process. Leaves are indexed by their text in m_leaves, the same
// text that the selected list shows.
void ParticipantOptDlg::FillTree() {
    m_tree.InitImageList();
    // The order of loading fixes the image indexes: 0 and 1 are the group images, 2 and 3 the leaf
    // image twice. The 0 and 2 passed to InsertItem refer to this order.
    for (int id : {kGroupImage, kGroupOpenImage, kLeafImage, kLeafImage}) m_tree.AddImage(id);
    // The tree items go before the leaves, since they point into them.
    m_tree.DeleteAllItems();
    m_leaves.clear();
    if (m_target == nullptr || m_process == nullptr) return;
    // The place being edited, in the form AddLeaf compares with: source text "Order" and field
    // text "Customer" give "Order.Customer"; without a field it is the source text alone.
    const std::string own = m_target->fieldText.empty()
                                ? m_target->sourceText
                                : m_target->sourceText + "." + m_target->fieldText;
    const bool multiple = m_target->multiple != 0;
    const pf::TreeItem root = m_tree.InsertItem(0, pf::kTviLast, pf::LoadString(kSources), 0, true);
    const pf::TreeItem workflows =
        m_tree.InsertItem(root, pf::kTviLast, pf::LoadString(kWorkflows), 0, true);
    // Only identity items qualify, and one that holds several values is offered only if the target
    // takes several too.
    auto offered = [&](const BoundData* item) {
        return item != nullptr && item->GetType() == BoundData::kIdentity &&
               (item->GetMultiple() == 0 || multiple);
    };
    for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
        auto* workflow = dynamic_cast<WfWorkflow*>(m_process->GetComponentAt(i));
        if (workflow == nullptr) continue;
        const pf::TreeItem node =
            m_tree.InsertItem(workflows, pf::kTviSort, workflow->GetName().Str(), 0, true);
        if (BoundDataTable* items = workflow->GetDataTable()) {
            for (int32_t k = 0; BoundData* item = items->GetAt(k); ++k) {
                if (!offered(item)) continue;
                auto candidate = std::make_unique<WfSource>();
                candidate->SetKind(WfSource::kOfWorkflow);
                candidate->SetPart(WfSource::kDataItem);
                candidate->SetComponentId(workflow->GetId());
                candidate->SetItemId(static_cast<uint16_t>(item->GetId()));
                AddLeaf(std::move(candidate), item->GetName().Str(), node, pf::kTviSort, own);
            }
        }
        struct Slot {
            int32_t part;
            int title;
        };
        // Each slot is inserted at the front, so the last one pushed ends on top: observers,
        // performer, customer here appear as customer, performer, observers, all above the sorted
        // data items.
        std::vector<Slot> slots;
        if (multiple) slots.push_back({Participant::kObservers, kObservers});
        slots.push_back({Participant::kPerformer, kPerformer});
        slots.push_back({Participant::kCustomer, kCustomer});
        for (const Slot& slot : slots) {
            auto candidate = std::make_unique<WfSource>();
            candidate->SetKind(WfSource::kOfWorkflow);
            candidate->SetPart(slot.part);
            candidate->SetComponentId(workflow->GetId());
            AddLeaf(std::move(candidate), pf::LoadString(slot.title), node, pf::kTviFirst, own);
        }
    }
    BoundDataTable* items = m_process->GetDataItems();
    if (items != nullptr && items->GetCount() > 0) {
        const pf::TreeItem node =
            m_tree.InsertItem(root, pf::kTviLast, pf::LoadString(kIdentityData), 0, true);
        for (int32_t k = 0; BoundData* item = items->GetAt(k); ++k) {
            if (!offered(item)) continue;
            auto candidate = std::make_unique<WfSource>();
            candidate->SetKind(WfSource::kOfProcess);
            candidate->SetPart(WfSource::kDataItem);
            candidate->SetItemId(static_cast<uint16_t>(item->GetId()));
            AddLeaf(std::move(candidate), item->GetName().Str(), node, pf::kTviSort, own);
        }
        // All items may have been filtered out. A group without children would pass for a leaf in
        // UpdateButtons, so it is removed.
        if (!m_tree.ItemHasChildren(node)) m_tree.DeleteItem(node);
    }
    m_tree.SelectItem(root);
    m_tree.Expand(root, pf::tve::kExpand);
}

// Looks among the offered leaves first, then among the participant's own sources; null if the key
// is in neither. The result stays owned by its map, so it must not be kept across a refill.
WfSource* ParticipantOptDlg::SourceOf(const std::string& key) const {
    auto leaf = m_leaves.find(key);
    if (leaf != m_leaves.end()) return leaf->second->source.get();
    auto own = m_own.find(key);
    return own != m_own.end() ? own->second.get() : nullptr;
}

// Builds the union of the roles of the selected sources. The anyone role stays only when it is
// alone: if one source gives it and the next gives Clerk, both are listed at first, and the last
// step removes the anyone role and leaves Clerk. The loop can only add names, so a caller that has
// removed a source must ask for emptying first.
void ParticipantOptDlg::ComputeCombined(bool emptyFirst) {
    auto* combined = GetDlgItemAs<pf::ListBox>(kCombined);
    if (combined == nullptr) return;
    if (emptyFirst) combined->ResetContent();
    for (int i = 0; i < m_selectedList.GetCount(); ++i) {
        WfSource* source = SourceOf(m_selectedList.GetText(i));
        const RoleSet* roles = source != nullptr ? source->GetRoleList() : nullptr;
        if (roles == nullptr) continue;
        for (int32_t r = 0; BPRole* role = roles->GetAt(r); ++r) {
            if (role->GetName() == m_anyone && combined->GetCount() > 0) continue;
            if (combined->FindStringExact(-1, role->GetName()) < 0)
                combined->AddString(role->GetName());
        }
    }
    const int anyone = combined->FindStringExact(-1, m_anyone);
    if (anyone >= 0 && combined->GetCount() > 1) combined->DeleteString(anyone);
}

void ParticipantOptDlg::UpdateButtons() {
    UpdateData(true);
    const bool any = m_selectedList.GetCount() > 0;
    if (any && m_selectedList.GetSelCount() <= 0) m_selectedList.SetSel(0, true);
    const pf::TreeItem item = m_tree.GetSelectedItem();
    // A leaf is recognised by having no children.
    const bool leaf = item != 0 && !m_tree.ItemHasChildren(item);
    // A target that takes a single value has room only while the selected list is empty.
    const bool room = (m_target != nullptr && m_target->multiple != 0) || !any;
    if (pf::Window* w = GetDlgItem(kRemove)) w->EnableWindow(any);
    if (pf::Window* w = GetDlgItem(kAdd)) w->EnableWindow(leaf && room);
}

// Repeats the tests of UpdateButtons, because a double click or a drop in the tree gets here even
// when the button is disabled. A source already in the list is merely selected.
void ParticipantOptDlg::OnAdd() {
    const pf::TreeItem item = m_tree.GetSelectedItem();
    if (item == 0 || m_tree.ItemHasChildren(item)) return;
    if ((m_target == nullptr || m_target->multiple == 0) && m_selectedList.GetCount() > 0) return;
    auto* leaf = reinterpret_cast<Leaf*>(m_tree.GetItemData(item));
    if (leaf == nullptr) return;
    const std::string key = leaf->source->GetText(0).Str();
    m_selectedList.SetSel(-1, false);
    int index = m_selectedList.FindStringExact(-1, key);
    if (index < 0) {
        auto* combined = GetDlgItemAs<pf::ListBox>(kCombined);
        // The two messages only inform; the source is added either way. The first is for a source
        // that brings the anyone role while roles are already listed, the second for one that
        // displaces a listed anyone role.
        if (combined != nullptr && combined->GetCount() > 0) {
            const RoleSet* roles = leaf->source->GetRoleList();
            int32_t found = -1;
            if (roles != nullptr && roles->FindIndex(m_anyone.c_str(), found))
                pf::MessageBox(this, pf::LoadString(kSkippingAnyone),
                               pf::LoadString(kWarningCaption), pf::kMbOk);
            else if (combined->FindStringExact(-1, m_anyone) >= 0)
                pf::MessageBox(this, pf::LoadString(kReplacingAnyone),
                               pf::LoadString(kWarningCaption), pf::kMbOk);
        }
        // The key has to be in the list before the roles are combined, since ComputeCombined reads
        // the list.
        index = m_selectedList.AddString(key);
        ComputeCombined(false);
        m_dirty = true;
        SetModified(true);
    }
    m_selectedList.SetSel(index, true);
    UpdateButtons();
}

void ParticipantOptDlg::OnRemove() {
    std::vector<int> selected = m_selectedList.GetSelItems();
    // Deleting from the bottom up keeps the remaining indexes valid.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        m_selectedList.DeleteString(*it);
        m_dirty = true;
    }
    if (m_dirty) SetModified(true);
    // A role may come from several sources, so the union is built afresh instead of taking out the
    // roles of the removed source.
    ComputeCombined(true);
    UpdateButtons();
}

// Moves the tree to the leaf of the source in focus. One known only from m_own has no leaf, and
// the tree selection then stays where it is.
void ParticipantOptDlg::OnSelectedChanged() {
    const int focus = m_selectedList.GetCurSel();
    if (focus >= 0) {
        auto leaf = m_leaves.find(m_selectedList.GetText(focus));
        if (leaf != m_leaves.end()) m_tree.SelectItem(leaf->second->item);
    }
    UpdateButtons();
}

// Copies the contents of the controls into members, because ApplyChanges runs after the sheet has
// closed, when the lists can no longer be read.
void ParticipantOptDlg::TakePending() {
    if (!m_initialized) return;
    m_pendingSources.clear();
    m_pendingKeys.clear();
    m_pendingRoles.clear();
    for (int i = 0; i < m_selectedList.GetCount(); ++i) {
        const std::string key = m_selectedList.GetText(i);
        m_pendingKeys.push_back(key);
        // A source the tree does not offer is carried over as it is.
        if (WfSource* source = SourceOf(key))
            m_pendingSources.push_back(std::make_unique<WfSource>(source));
    }
    if (auto* combined = GetDlgItemAs<pf::ListBox>(kCombined))
        for (int i = 0; i < combined->GetCount(); ++i)
            m_pendingRoles.push_back(combined->GetText(i));
    // From now on OnInitDialog fills the list from the pending keys and not from the participant.
    m_taken = true;
}

// Writes the gathered sources and, if the user agrees, adapts the allowed roles. It returns 0 only
// when the question was cancelled, in which case neither the participant nor m_dirty has changed
// and the sheet can be shown again. Having nothing to do counts as success.
int32_t ParticipantOptDlg::ApplyChanges() {
    if (!m_initialized || !m_dirty) return 1;
    Participant* participant = TheParticipant();
    if (participant == nullptr || m_table == nullptr) return 1;
    RoleSet& edited = participant->GetAllowedRoles();
    // If the allowed set already contains each role that the sources bring, no question is asked.
    bool match = true;
    for (const std::string& name : m_pendingRoles) {
        BPRole* role = m_table->FindByName(name.c_str());
        if (role == nullptr || !edited.Contains(role)) match = false;
    }
    enum { kKeep, kMerge, kMergeDropAnyone, kOnlyAnyone } decision = kKeep;
    if (!match) {
        // What is asked depends on where the anyone role is. With Clerk allowed and Judge pending,
        // Yes gives both. With anyone allowed and Judge pending, Yes leaves Judge. With Clerk
        // allowed and anyone pending, Yes leaves anyone. No keeps the allowed roles as they are
        // but still writes the sources.
        int32_t index = -1;
        int text = kAskMerge;
        if (edited.FindIndex(m_anyone.c_str(), index))
            text = kAskReplaceAnyone;
        else
            for (const std::string& name : m_pendingRoles)
                if (name == m_anyone) text = kAskKeepAnyone;
        const int answer =
            pf::MessageBox(this, pf::LoadString(text), pf::LoadString(kWarningCaption),
                           pf::kMbYesNoCancel | pf::kMbIconQuestion);
        if (answer == pf::IDCANCEL) return 0;
        if (answer == pf::IDYES)
            decision = text == kAskReplaceAnyone ? kMergeDropAnyone
                       : text == kAskKeepAnyone  ? kOnlyAnyone
                                                 : kMerge;
    }
    VOrdCollect sources;
    for (auto& source : m_pendingSources) sources.Add(new WfSource(source.get()));
    // A zero result means that the copies were not taken over, so they are freed here; otherwise
    // they are left to the participant.
    if (participant->SetSources(sources) == 0)
        for (int32_t i = 0; i < sources.GetCount(); ++i) delete sources.At(i);
    if (decision == kMerge || decision == kMergeDropAnyone)
        for (const std::string& name : m_pendingRoles)
            edited.AddRole(m_table->FindByName(name.c_str()));
    // Done after the new roles are in, so that the set does not become empty on the way.
    if (decision == kMergeDropAnyone) edited.RemoveByName(m_anyone.c_str());
    if (decision == kOnlyAnyone) {
        edited.RemoveAll();
        edited.AddRole(m_table->FindByName(m_anyone.c_str()));
    }
    m_dirty = false;
    return 1;
}

void ParticipantOptDlg::OnOK() {
    // The opener applies once the sheet is closed, so that a cancelled
    // question can bring the sheet back.
    SetModified(false);
}

bool ParticipantOptDlg::OnSetActive() {
    // The mark is cleared when the sheet is confirmed, so it is set again from m_dirty for a page
    // that comes back.
    SetModified(m_dirty);
    return pf::PropertyPage::OnSetActive();
}

bool ParticipantOptDlg::OnKillActive() {
    // The last moment at which the controls are sure to be readable, on a change of page as well
    // as before closing.
    TakePending();
    return pf::PropertyPage::OnKillActive();
}

bool ParticipantOptDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kAdd:
            if (code == pf::bn::kClicked) OnAdd();
            return true;
        case kRemove:
            if (code == pf::bn::kClicked) OnRemove();
            return true;
        case kSelected:
            // The tree is the selected list's only drop target, so a drop from the list means
            // remove.
            if (code == pf::lbn::kDblClk || code == drag::kListDropped)
                OnRemove();
            else if (code == pf::lbn::kSelChange)
                OnSelectedChanged();
            else
                break;
            return true;
        case kTree:
            if (code == drag::kTreeDropped) {
                // The drop passes no item: OnAdd takes whichever one is selected in the tree.
                OnAdd();
                return true;
            }
            break;
        default:
            break;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool ParticipantOptDlg::OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    const auto* header = reinterpret_cast<const pf::NotifyHeader*>(lParam);
    if (header != nullptr && header->idFrom == static_cast<std::uintptr_t>(kTree)) {
        if (header->code == pf::nm::kDblClk) {
            OnAdd();
            return true;
        }
        if (header->code == pf::tvn::kSelChanged) {
            UpdateButtons();
            return true;
        }
    }
    return pf::PropertyPage::OnNotify(wParam, lParam, result);
}

// ------------------------------------------------------------ Notes

SrcSpecNotesDlg::SrcSpecNotesDlg(WfBusProcess* process, IdentityTarget* target)
    : pf::PropertyPage(kTemplateId),
      m_process(process),
      m_target(target),
      m_font(CreateDialogFont()) {}

SrcSpecNotesDlg::~SrcSpecNotesDlg() = default;

// Unlike its namesake on the options page, this also requires the target to be of the participant
// kind.
Participant* SrcSpecNotesDlg::TheParticipant() const {
    return m_target != nullptr && m_target->kind == IdentityTarget::kParticipant
               ? dynamic_cast<Participant*>(m_target->object)
               : nullptr;
}

void SrcSpecNotesDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_LBString(dx, kMoments, m_momentText);
    pf::DDX_Text(dx, kNotes, m_notesText);
}

// Runs again whenever the sheet is reopened. The first time it reads place, moment and note from
// the participant; later it shows what the members still hold from the previous round.
bool SrcSpecNotesDlg::OnInitDialog() {
    const bool again = m_initialized;
    m_initialized = true;
    // Filling the controls may send change notifications, which MarkChanged ignores while this is
    // set.
    m_filling = true;
    m_notesField = std::make_unique<DialogEdit>();
    m_notesField->SubclassDlgItem(kNotes, this);
    pf::PropertyPage::OnInitDialog();
    SetDialogFont(*this, m_font.get());
    auto* objects = GetDlgItemAs<pf::ListBox>(kObjects);
    auto* moments = GetDlgItemAs<pf::ListBox>(kMoments);
    if (objects == nullptr || moments == nullptr) return true;
    objects->ResetContent();
    if (m_process != nullptr)
        for (int32_t i = 0; i < m_process->GetComponentCount(); ++i) {
            WfComponent* component = m_process->GetComponentAt(i);
            if (dynamic_cast<WfWorkflow*>(component) == nullptr &&
                dynamic_cast<WfEmbedded*>(component) == nullptr)
                continue;
            const int index = objects->AddString(component->GetName().Str());
            // The pointer is stored as a WfComponent and must be cast back to that same type
            // before any dynamic_cast, as FillMoments and OnKillActive do.
            objects->SetItemData(index, reinterpret_cast<std::uintptr_t>(component));
        }
    // One moment index per row of the objects list, kept when the page is shown again.
    if (!again) m_remembered.assign(static_cast<size_t>(objects->GetCount()), 0);
    Participant* participant = TheParticipant();
    // Taken before FillMoments runs, which overwrites m_chosen.
    WfAnchor* component = m_chosen;
    std::string moment = m_momentText;
    if (!again && participant != nullptr && m_process != nullptr) {
        component =
            dynamic_cast<WfAnchor*>(m_process->FindComponent(participant->GetAvailableOn()));
        moment = participant->GetAvailableStep().Str();
        // The participant keeps the moment in its stored form, while the list shows another. Acts
        // are tried before states, a result of 0 meaning no match; a text that matches neither is
        // left as it is.
        if (component != nullptr && component->GetMachine() != nullptr) {
            FSM* machine = component->GetMachine();
            if (uint8_t act = machine->FindAct(moment.c_str(), kStoredForm))
                moment = machine->GetActText(act, kShownForm);
            else if (uint8_t state = machine->FindState(moment.c_str(), kStoredForm))
                moment = machine->GetStateText(state, kShownForm);
        }
        m_notesText = participant->GetNotes().Str();
    }
    int object =
        component != nullptr ? objects->FindStringExact(-1, component->GetName().Str()) : -1;
    // A component that is not listed falls back to the first row, and an unknown moment likewise.
    // Since m_placeChanged stays unset, that fallback is not written to the participant.
    objects->SetCurSel(object >= 0 ? object : 0);
    FillMoments();
    int chosenMoment = component != nullptr ? moments->FindStringExact(-1, moment) : -1;
    if (chosenMoment < 0) chosenMoment = 0;
    moments->SetCurSel(chosenMoment);
    const int selected = objects->GetCurSel();
    if (selected >= 0 && static_cast<size_t>(selected) < m_remembered.size())
        m_remembered[static_cast<size_t>(selected)] = chosenMoment;
    m_momentText = chosenMoment < moments->GetCount() ? moments->GetText(chosenMoment) : "";
    UpdateData(false);
    m_filling = false;
    return true;
}

// Sets m_chosen from the selected object and lists its moments, the selectable acts first and then
// the states. The list stays empty if the object has no machine. No moment is selected here; the
// callers do that, each by its own rule.
void SrcSpecNotesDlg::FillMoments() {
    auto* objects = GetDlgItemAs<pf::ListBox>(kObjects);
    auto* moments = GetDlgItemAs<pf::ListBox>(kMoments);
    if (objects == nullptr || moments == nullptr) return;
    if (objects->GetCurSel() < 0 && objects->GetCount() > 0) objects->SetCurSel(0);
    const int selected = objects->GetCurSel();
    m_chosen = selected >= 0 ? dynamic_cast<WfAnchor*>(
                                   reinterpret_cast<WfComponent*>(objects->GetItemData(selected)))
                             : nullptr;
    moments->ResetContent();
    FSM* machine = m_chosen != nullptr ? m_chosen->GetMachine() : nullptr;
    if (machine == nullptr) return;
    uint16_t count = 0;
    {
        auto acts = machine->GetActs(count);
        for (uint16_t i = 0; acts != nullptr && i < count; ++i)
            if (machine->IsActSelectable(acts[i]) != 0)
                if (const char* text = machine->GetActText(acts[i], kShownForm))
                    moments->AddString(text);
    }
    count = 0;
    auto states = machine->GetStates(count);
    for (uint16_t i = 0; states != nullptr && i < count; ++i)
        if (const char* text = machine->GetStateText(states[i], kShownForm))
            moments->AddString(text);
}

void SrcSpecNotesDlg::MarkChanged() {
    // The notes field tells of its first text while the page is being made.
    if (m_filling || m_notesField == nullptr || !m_notesField->IsWindow()) return;
    m_dirty = true;
    SetModified(true);
}

void SrcSpecNotesDlg::ApplyChanges() {
    Participant* participant = TheParticipant();
    if (!m_initialized || !m_dirty || participant == nullptr) return;
    // Place and note apply only while the identity comes from sources; in the other modes they are
    // left untouched.
    if (participant->GetMode() != Participant::kFromSources) return;
    // Only a place the user chose is written: editing the note alone keeps
    // an object or moment the lists could not show.
    if (m_placeChanged && m_chosen != nullptr) {
        participant->SetAvailableOn(m_chosen->GetId());
        // Turns the shown text back into the stored form. Acts go first here as well, matching the
        // order used when the page was filled.
        std::string moment = m_momentText;
        if (FSM* machine = m_chosen->GetMachine()) {
            if (uint8_t act = machine->FindAct(moment.c_str(), kShownForm))
                moment = machine->GetActText(act, kStoredForm);
            else if (uint8_t state = machine->FindState(moment.c_str(), kShownForm))
                moment = machine->GetStateText(state, kStoredForm);
        }
        participant->SetAvailableStep(moment.c_str());
    }
    participant->SetNotes(m_notesText.c_str());
}

void SrcSpecNotesDlg::OnOK() {
    // The opener applies once the options page has settled its questions.
    SetModified(false);
}

bool SrcSpecNotesDlg::OnSetActive() {
    SetModified(m_dirty);
    return pf::PropertyPage::OnSetActive();
}

bool SrcSpecNotesDlg::OnKillActive() {
    // Keeps the chosen object in a member, since ApplyChanges runs when the list can no longer be
    // asked.
    if (auto* objects = GetDlgItemAs<pf::ListBox>(kObjects)) {
        const int selected = objects->GetCurSel();
        if (selected >= 0)
            m_chosen = dynamic_cast<WfAnchor*>(
                reinterpret_cast<WfComponent*>(objects->GetItemData(selected)));
    }
    return pf::PropertyPage::OnKillActive();
}

bool SrcSpecNotesDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    auto* objects = GetDlgItemAs<pf::ListBox>(kObjects);
    auto* moments = GetDlgItemAs<pf::ListBox>(kMoments);
    if (id == kObjects && code == pf::lbn::kSelChange && objects != nullptr && moments != nullptr) {
        // Refilling drops the moment selection, so the one last used for this object is restored:
        // choose moment 2 of the first object, visit another and return, and moment 2 is selected
        // again.
        FillMoments();
        const int selected = objects->GetCurSel();
        if (selected >= 0 && static_cast<size_t>(selected) < m_remembered.size())
            moments->SetCurSel(m_remembered[static_cast<size_t>(selected)]);
        const int moment = moments->GetCurSel();
        m_momentText = moment >= 0 ? moments->GetText(moment) : "";
        m_placeChanged = true;
        MarkChanged();
        return true;
    }
    if (id == kMoments && code == pf::lbn::kSelChange && objects != nullptr && moments != nullptr) {
        const int selected = objects->GetCurSel();
        // Remembers the moment under its object's row, for the branch above to restore.
        if (selected >= 0 && static_cast<size_t>(selected) < m_remembered.size())
            m_remembered[static_cast<size_t>(selected)] = moments->GetCurSel();
        const int moment = moments->GetCurSel();
        m_momentText = moment >= 0 ? moments->GetText(moment) : "";
        m_placeChanged = true;
        MarkChanged();
        return true;
    }
    if (id == kNotes && code == pf::en::kChange) {
        // m_placeChanged is left alone, so a changed note does not cause the place to be written.
        MarkChanged();
        return true;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}
