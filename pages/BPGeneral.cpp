/*
 * Edits a business process through working copies, so the process changes only in ApplyChanges.
 * The constructor copies the plain fields and OnInitDialog adds type, template and projected
 * duration, then fills the controls. From then on OnCommand keeps the duration and the chosen
 * template current as the user acts, while the other fields are read back by UpdateData(true) in
 * OnOK. MarkDirty decides whether anything is written at all. The model supplies the templates
 * that stand for "none" and remembers the last author and workflow type.
 */
#include "pages/BPGeneral.h"

#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "app/common/SpinBox.h"
#include "pages/BusinessProcessTexts.h"
#include "platform/ComboBox.h"
#include "platform/DDX.h"
#include "platform/Edit.h"
#include "platform/Resources.h"

namespace {
constexpr int kTextLimit = 64;
constexpr int kSuiteLimit = 16;
constexpr int kFewestHours = 1;
constexpr int kMostHours = 24;
// Codes compared with the high word of wParam when the duration control notifies; either one
// counts as an edit, like a change of its text.
constexpr unsigned kSpinUp = 0x601;
constexpr unsigned kSpinDown = 0x602;
constexpr int kPageIndex = 0;
}  // namespace

// Without a process the members keep their defaults. The projected time and the template are left
// for OnInitDialog.
BPGeneral::BPGeneral(int* lastPage, WfBusProcess* process, WfAppModel* model)
    : pf::PropertyPage(kTemplateId),
      m_lastPage(lastPage),
      m_process(process),
      m_model(model),
      m_font(CreateDialogFont()),
      m_spin(std::make_unique<SpinBox>()) {
    if (m_process == nullptr) return;
    m_name = m_process->GetName().Str();
    m_suite = m_process->GetSuite().Str();
    m_author = m_process->GetMapAuthor().Str();
    m_hoursPerDay = m_process->GetHoursPerDay();
    // Reduced to 0 or 1 because the member is bound to a check box, where 2 would mean the
    // indeterminate state.
    m_inProgress = m_process->GetKeepInProgress() != 0 ? 1 : 0;
}

// Defined here, where SpinBox is a complete type: the header only declares it, and the unique_ptr
// needs the full type to delete it.
BPGeneral::~BPGeneral() = default;

// The chosen template and the projected duration are not exchanged here: OnCommand and
// FillTemplates maintain m_chosen, and OnCommand maintains m_projected.
void BPGeneral::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    pf::DDX_CBIndex(dx, kTemplate, m_templateIndex);
    pf::DDX_Text(dx, kName, m_name);
    pf::DDX_Text(dx, kComputedTime, m_computedText);
    pf::DDX_Text(dx, kSuite, m_suite);
    pf::DDX_Text(dx, kAuthor, m_author);
    pf::DDX_Text(dx, kHoursPerDay, m_hoursPerDay);
    // The range check follows the transfer of the same field, since it tests the value just read:
    // 1 and 24 pass, 0 and 25 do not.
    pf::DDV_MinMaxInt(dx, m_hoursPerDay, kFewestHours, kMostHours);
    // The index counts from the first button of the group: 0 for kRequest, 1 for kOffer.
    pf::DDX_Radio(dx, kRequest, m_typeIndex);
    pf::DDX_Check(dx, kInProgress, m_inProgress);
}

// The loading flag spans the whole set-up, because filling the controls can raise the same change
// notifications as typing.
bool BPGeneral::OnInitDialog() {
    m_loading = true;
    m_spin->Attach(kDuration, this);
    if (m_process != nullptr) m_spin->SetHoursPerDay(m_process->GetWorkingDayLength());
    // The fields are loaded once the template list has set the type.
    SetDialogFont(*this, m_font.get());
    if (auto* edit = GetDlgItemAs<pf::Edit>(kName)) edit->LimitText(kTextLimit);
    if (auto* edit = GetDlgItemAs<pf::Edit>(kAuthor)) edit->LimitText(kTextLimit);
    if (auto* edit = GetDlgItemAs<pf::Edit>(kSuite)) edit->LimitText(kSuiteLimit);
    if (m_process != nullptr) {
        WfTemplate* current = m_process->GetCurrentTemplate();
        // The type comes from the current template, else from the type last stored in the model's
        // options, else it is a request. The second source is what ApplyChanges writes.
        const int32_t kind = current != nullptr   ? current->GetType()
                             : m_model != nullptr ? m_model->Options().WorkflowType
                                                  : WfTemplate::kRequest;
        m_typeIndex = kind == WfTemplate::kOffer ? 1 : 0;
        m_projected = m_process->GetProjectedCycleTime();
    }
    UpdateData(false);
    if (m_process != nullptr) {
        // Runs after the transfer above, which set the list from the initial index 0; this call
        // fills the list and selects the process's own template.
        FillTemplates(m_typeIndex == 1 ? WfTemplate::kOffer : WfTemplate::kRequest);
        m_spin->SetDuration(m_projected.GetDays(), m_projected.GetHours(),
                            m_projected.GetMinutes());
    }
    ShowComputedTime();
    m_loading = false;
    m_initialized = true;
    return true;
}

// Shows one of three things: a request to recalculate, a notice of errors in the map, or the
// primary workflow's time. A pending check is tested first, so an error count is reported only
// when no check is due.
void BPGeneral::ShowComputedTime() {
    if (m_process == nullptr) return;
    std::string text;
    if (m_process->NeedsCheck() != 0) {
        text = pf::LoadString(kRecalculationRequired);
    } else if (m_process->CountErrors() != 0) {
        text = pf::LoadString(kInconsistentMap);
    } else {
        // Among the top-level workflows, the last one marked primary.
        WfWorkflow* primary = nullptr;
        std::unique_ptr<VOrdCollect> workflows = m_process->GetWorkflows();
        for (int32_t i = 0; workflows != nullptr && i < workflows->GetCount(); ++i) {
            auto* workflow = dynamic_cast<WfWorkflow*>(workflows->At(i));
            if (workflow != nullptr && workflow->IsPrimary() != 0) primary = workflow;
        }
        // Without a primary workflow the field keeps its first text.
        if (primary == nullptr) return;
        CycleTime total;
        primary->GetCycleTime(total);
        // The numbers go in as days, hours, minutes: a total of 2 days, 3 hours and 15 minutes
        // gives {2, 3, 15}.
        text = bptexts::FormatNumbers(pf::LoadString(kDurationFormat),
                                      {total.GetDays(), total.GetHours(), total.GetMinutes()});
    }
    m_computedText = text;
    // Set directly as well, because UpdateData(false) has already run in OnInitDialog and will not
    // show the new text.
    SetDlgItemText(kComputedTime, text);
}

// Rebuilds the list for one workflow type and settles type, selection and m_chosen together. It
// runs at set-up and again at each click on a type button, so the old entries are cleared first.
void BPGeneral::FillTemplates(int32_t kind) {
    auto* list = GetDlgItemAs<pf::ComboBox>(kTemplate);
    if (list == nullptr || m_process == nullptr) return;
    list->ResetContent();
    WfTemplate* current = m_process->GetCurrentTemplate();
    m_typeIndex = kind == WfTemplate::kRequest ? 0 : 1;
    WfTemplate* none = m_model == nullptr             ? nullptr
                       : kind == WfTemplate::kRequest ? &m_model->GetRequestTemplate()
                                                      : &m_model->GetOfferTemplate();
    int matched = -1;
    int index = list->AddString(pf::LoadString(kNoneTemplate));
    // Each item carries its template's address, so a choice is resolved without comparing names,
    // and two templates of the same name stay distinct. Without a model the "none" item carries
    // null.
    list->SetItemData(index, reinterpret_cast<std::uintptr_t>(none));
    if (none != nullptr && none == current) matched = index;
    VOwnedCollect<WfTemplate>& templates = m_process->GetTemplates();
    for (int32_t i = 0; i < templates.GetCount(); ++i) {
        WfTemplate* entry = templates.At(i);
        if (entry == nullptr || entry->GetType() != kind) continue;
        index = list->AddString(entry->GetName().Str());
        list->SetItemData(index, reinterpret_cast<std::uintptr_t>(entry));
        if (entry == current) matched = index;
    }
    // When the current template is of the other type nothing matches: matched stays -1, item 0 is
    // selected and m_chosen becomes that item's template, even if the user never opens the list.
    m_templateIndex = matched >= 0 ? matched : 0;
    m_chosen = reinterpret_cast<WfTemplate*>(list->GetItemData(m_templateIndex));
    // Only the list and the type are shown again: the other fields keep
    // what the user typed.
    list->SetCurSel(m_templateIndex);
    CheckRadioButton(kRequest, kOffer, m_typeIndex == 0 ? kRequest : kOffer);
}

void BPGeneral::MarkDirty() {
    // Both flags are tested so that notifications before or during set-up leave the page unchanged
    // in the sheet's eyes.
    if (m_loading || !m_initialized) return;
    m_dirty = true;
    SetModified(true);
}

bool BPGeneral::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    switch (id) {
        case kName:
        case kAuthor:
        case kSuite:
        case kHoursPerDay:
            if (code == pf::en::kChange) MarkDirty();
            break;
        case kInProgress:
            if (code == pf::bn::kClicked) MarkDirty();
            break;
        case kDuration:
            if (code == pf::en::kChange || code == kSpinUp || code == kSpinDown) {
                // SetDuration in OnInitDialog can arrive here too; the duration it shows came from
                // m_projected and needs no reading back.
                if (m_loading) break;
                int days = 0, hours = 0, mins = 0;
                // A text that is no duration leaves the working copy alone.
                if (m_spin->GetDuration(days, hours, mins))
                    m_projected.Set(static_cast<uint16_t>(days), static_cast<uint16_t>(hours),
                                    static_cast<uint16_t>(mins));
                // An unreadable text still marks the page; ApplyChanges then writes the last
                // duration that could be read.
                MarkDirty();
            }
            break;
        case kTemplate:
            if (code == pf::cbn::kSelChange) {
                MarkDirty();
                if (auto* list = GetDlgItemAs<pf::ComboBox>(kTemplate)) {
                    const int selected = list->GetCurSel();
                    // A negative index means no selection, and the earlier choice stands.
                    if (selected >= 0) {
                        m_templateIndex = selected;
                        m_chosen = reinterpret_cast<WfTemplate*>(list->GetItemData(selected));
                    }
                }
            }
            break;
        case kRequest:
        case kOffer:
            if (code == pf::bn::kClicked) {
                MarkDirty();
                FillTemplates(id == kRequest ? WfTemplate::kRequest : WfTemplate::kOffer);
            }
            break;
        default:
            break;
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

// Puts the sheet's modified mark back to this page's own state, since OnKillActive clears the mark
// but leaves m_dirty set. Edits therefore survive a visit to another page.
bool BPGeneral::OnSetActive() {
    SetModified(m_dirty);
    if (m_lastPage != nullptr) *m_lastPage = kPageIndex;
    return pf::PropertyPage::OnSetActive();
}

bool BPGeneral::OnKillActive() {
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

// The fields must be read before ApplyChanges, which works on the members alone. m_dirty is
// cleared only after the CancelToClose test, which needs to know whether something was written;
// after that, cancelling could no longer undo it.
void BPGeneral::OnOK() {
    UpdateData(true);
    ApplyChanges();
    if (m_dirty && GetSheet() != nullptr) CancelToClose();
    m_dirty = false;
    SetModified(false);
    pf::PropertyPage::OnOK();
}

// Name, suite, author, hours and the check box are written as last read by UpdateData(true), so a
// caller other than OnOK has to do that first. An unedited page writes nothing and does not mark
// the map as changed.
int32_t BPGeneral::ApplyChanges() {
    if (!m_dirty || m_process == nullptr) return 1;
    m_process->SetName(m_name.c_str());
    m_process->SetProjectedCycleTime(m_projected);
    m_process->SetSuite(m_suite.c_str());
    m_process->SetHoursPerDay(static_cast<uint16_t>(m_hoursPerDay));
    m_process->SetMapAuthor(m_author.c_str());
    if (m_model != nullptr) m_model->MapAuthor.Assign(m_author.c_str());
    m_process->SetCurrentTemplate(m_chosen);
    // The type is stored apart from the template, as the default OnInitDialog uses for a process
    // without a current template.
    if (m_model != nullptr)
        m_model->Options().WorkflowType =
            m_typeIndex == 1 ? WfTemplate::kOffer : WfTemplate::kRequest;
    m_process->SetKeepInProgress(m_inProgress);
    // A changed definition is a change of the map: closing it asks to save.
    m_process->SetModified(1, 0);
    return 1;
}
