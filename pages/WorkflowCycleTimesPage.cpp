/*
 * Edits the durations of a workflow's phases, each typed in or marked as computed, and shows the
 * times the workflow works out. m_stored holds the durations between visits: OnSetActive reloads
 * the controls from it, OnKillActive checks them and writes them back, and OnOK passes them on to
 * the workflow. FindPhases, Arrange and Load run in that order, since the later ones depend on the
 * phases found and on the groups shown. Completion and minimum stand for the same stored phase,
 * and one of them is shown at a time. m_loading keeps changes made by the code from being taken
 * for typing.
 */
#include "pages/WorkflowCycleTimesPage.h"

#include "MODEL/TemplateObject.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfTemplate.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "app/common/NotifyButton.h"
#include "app/common/SpinBox.h"
#include "fsm/WfFSM.h"
#include "pages/WorkflowGeneralPage.h"
#include "app/common/StylePreviewButton.h"
#include "platform/ControlColours.h"
#include "platform/Edit.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "shapes/MapLoop.h"

namespace {

constexpr unsigned kSpinUp = 0x601;
constexpr unsigned kSpinDown = 0x602;
constexpr int kErrorCaption = 7002;
constexpr int kTextLimit = 64;
constexpr const char kMarker[] = "\xBB";
constexpr pf::ColorRef kComputedColour = pf::Rgb(0, 0, 255);

// Explanations of the "Computed" boxes by group: request, offer.
constexpr int kExplanations[WfCycleDlg::kGroups][2] = {
    {2205, 2201}, {2207, 2203}, {2206, 2202}, {2210, 2209}, {2208, 2204}};
// The phase each group highlights in the preview.
constexpr int16_t kPhaseOfGroup[WfCycleDlg::kGroups] = {0, 1, 4, 2, 3};

}  // namespace

WfCycleDlg::WfCycleDlg(MapLoop* loop, WfWorkflow* workflow, WfGeneralDlg* general)
    : pf::PropertyPage(kTemplateId),
      m_loop(loop),
      m_workflow(workflow),
      m_process(workflow != nullptr ? workflow->GetProcess() : nullptr),
      m_general(general),
      m_font(CreateDialogFont()) {
    if (m_workflow != nullptr) m_stored = m_workflow->GetSpecifiedTimes();
}

WfCycleDlg::~WfCycleDlg() = default;

// Completion spans the negotiation and the phase after it, so without a negotiation the page uses
// the minimum even if the process asks for completion.
bool WfCycleDlg::UsesCompletion() const {
    return m_process != nullptr && m_process->GetInputCompletion() != 0 && m_negotiation;
}

void WfCycleDlg::FindPhases() {
    WfFSM* machine = m_general != nullptr ? m_general->GetStateMachine() : nullptr;
    WfTemplate* pattern = m_general != nullptr ? m_general->GetTemplate() : nullptr;
    if (machine == nullptr) return;
    WfFSM copy(*machine);
    // A status is present when at least one of its states has entry value 0 in the template:
    // values 1 and 0 give true, 1 and 1 give false. Without a template any state is enough, and a
    // status without states is absent.
    const auto present = [&](uint8_t status) {
        uint16_t count = 0;
        CodeList states = copy.GetStatesOfStatus(status, count);
        for (uint16_t i = 0; states != nullptr && i < count; ++i) {
            int32_t where = 0;
            if (pattern == nullptr ||
                pattern->GetEntryValue(1, states[i], TemplateObject::kStateEntry, 0, 2, where) == 0)
                return true;
        }
        return false;
    };
    m_negotiation = present(copy.GetNegotiationStatus());
    m_acceptance = present(copy.GetAcceptanceStatus());
}

void WfCycleDlg::ShowGroup(int group, bool shown) {
    for (int id : {kIds[group].label, kIds[group].check, kIds[group].duration, kIds[group].value}) {
        pf::Window* control = id != 0 ? GetDlgItem(id) : nullptr;
        if (control == nullptr) continue;
        control->ShowWindow(shown ? pf::sw::kShow : pf::sw::kHide);
        control->EnableWindow(shown);
    }
}

// For completion the value and the duration field take turns, while the other groups keep their
// value visible beside the field.
void WfCycleDlg::ShowDuration(int group, bool shown) {
    if (pf::Window* control = GetDlgItem(kIds[group].duration)) {
        control->ShowWindow(shown ? pf::sw::kShow : pf::sw::kHide);
        control->EnableWindow(shown);
    }
    if (group == kCompletion)
        if (pf::Window* value = GetDlgItem(kIds[kCompletion].value))
            value->ShowWindow(shown ? pf::sw::kHide : pf::sw::kShow);
}

// ShowGroup shows a group's duration field along with the rest, so Load has to follow and hide it
// again for computed groups.
void WfCycleDlg::Arrange() {
    const bool completion = UsesCompletion();
    ShowGroup(kCompletion, completion);
    ShowGroup(kMinimum, !completion);
    if (!m_negotiation) SetDlgItemText(kIds[kMinimum].label, pf::LoadString(kPerformanceLabel));
    ShowGroup(kNegotiation, m_negotiation);
    ShowGroup(kAcceptance, m_acceptance);
}

void WfCycleDlg::Load() {
    m_loading = true;
    CycleTime phases[4];
    m_stored.Get(phases[0], phases[1], phases[2], phases[3]);
    // Five groups map onto four phases: completion and minimum both use index 2, and the tests
    // below skip the one not shown.
    const int phaseOfGroup[kGroups] = {0, 1, 2, 2, 3};
    const bool completion = UsesCompletion();
    for (int group = 0; group < kGroups; ++group) {
        if (group == kCompletion && !completion) continue;
        if (group == kMinimum && completion) continue;
        if (group == kNegotiation && !m_negotiation) continue;
        const CycleTime& time = phases[phaseOfGroup[group]];
        // An absent acceptance phase is treated as computed even if a duration is stored for it.
        const bool computed = time.GetSpecified() == 0 || (group == kAcceptance && !m_acceptance);
        CheckDlgButton(kIds[group].check, computed ? 1 : 0);
        ShowDuration(group, !computed);
        if (!computed)
            m_spins[group]->SetDuration(time.GetDays(), time.GetHours(), time.GetMinutes());
    }
    if (!m_acceptance) CheckDlgButton(kIds[kAcceptance].check, 1);
    m_loading = false;
    ShowComputed();
}

bool WfCycleDlg::OnInitDialog() {
    m_preview = std::make_unique<StylePreviewButton>();
    m_preview->SubclassDlgItem(kPreview, this);
    // The wrappers must exist before Load, which sets durations through m_spins without a null
    // check.
    for (int group = 0; group < kGroups; ++group) {
        m_checks[group] = std::make_unique<NotifyButton>();
        m_checks[group]->SubclassDlgItem(kIds[group].check, this);
        m_spins[group] = std::make_unique<SpinBox>();
        m_spins[group]->Attach(kIds[group].duration, this);
        if (m_process != nullptr)
            m_spins[group]->SetHoursPerDay(CycleTime::HoursPerDay(m_process->GetHoursPerDay()));
    }
    // The data exchange at the start writes the duration texts into the
    // controls: they start as the template's, so a box shown by clearing
    // its "Computed" check reads as a duration rather than empty.
    for (int group = 0; group < kGroups; ++group)
        m_texts[group] = GetDlgItemText(kIds[group].duration);
    // The base class fills the duration fields, and change notices from that must not count as
    // typing.
    m_loading = true;
    pf::PropertyPage::OnInitDialog();
    m_initialized = true;
    SetDialogFont(*this, m_font.get());
    // What the page works out is told apart from what is typed in.
    for (int group = 0; group < kGroups; ++group)
        if (pf::Window* value = GetDlgItem(kIds[group].value))
            pf::SetControlTextColor(*value, kComputedColour);
    FindPhases();
    Arrange();
    Load();
    for (int group = 0; group < kGroups; ++group)
        if (auto* edit = GetDlgItemAs<pf::Edit>(kIds[group].duration)) edit->LimitText(kTextLimit);
    if (pf::Window* first = GetDlgItem(kIds[kPreparation].duration)) GotoDlgCtrl(first);
    m_loading = false;
    return false;
}

void WfCycleDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    for (int group : {kAcceptance, kCompletion, kMinimum, kNegotiation, kPreparation})
        pf::DDX_Check(dx, kIds[group].check, m_computed[group]);
    pf::DDX_Text(dx, kExplanation, m_explanation);
    for (int group = 0; group < kGroups; ++group) {
        pf::DDX_Text(dx, kIds[group].value, m_values[group]);
        pf::DDX_Text(dx, kIds[group].duration, m_texts[group]);
    }
}

bool WfCycleDlg::ReadDurations(CycleTime out[4]) {
    // Eight hours a day is the fallback while the spin boxes do not exist yet.
    const int hoursPerDay = m_spins[0] != nullptr ? m_spins[0]->GetHoursPerDay() : 8;
    bool ok = true;
    const auto read = [&](int group, bool present, CycleTime& time) {
        // A computed or absent phase yields a cleared time and no error, whatever text its field
        // still holds.
        time.Clear();
        if (m_computed[group] != 0 || !present) return;
        int days = 0, hours = 0, mins = 0;
        // Days go into 16 bits: 70000 would be cut to 4464, so anything above 65535 is refused
        // like an unreadable text.
        if (!ParseDuration(m_texts[group], nullptr, days, hours, mins, hoursPerDay) ||
            days > 0xFFFF) {
            ok = false;
            return;
        }
        time.Set(static_cast<uint16_t>(days), static_cast<uint16_t>(hours),
                 static_cast<uint16_t>(mins));
        time.SetSpecified(1);
    };
    read(kPreparation, true, out[0]);
    read(kNegotiation, m_negotiation, out[1]);
    read(UsesCompletion() ? kCompletion : kMinimum, true, out[2]);
    read(kAcceptance, m_acceptance, out[3]);
    return ok;
}

// quiet decides two things: 0 reports an invalid duration and updates only m_stored, while nonzero
// stays silent and also writes the workflow. The result is 0 only for an invalid duration, which
// leaves m_stored as it was; a page never shown counts as success.
int32_t WfCycleDlg::ApplyChanges(int32_t quiet) {
    if (!m_initialized || m_workflow == nullptr) return 1;
    CycleTime times[4];
    if (!ReadDurations(times)) {
        if (quiet == 0)
            pf::MessageBox(this, pf::LoadString(kInvalidValue), pf::LoadString(kErrorCaption),
                           pf::kMbOk | pf::kMbIconStop);
        return 0;
    }
    m_stored.Set(times[0], times[1], times[2], times[3]);
    if (quiet != 0) m_workflow->SetCycleTimes(m_stored);
    return 1;
}

void WfCycleDlg::ShowComputed() {
    if (m_workflow == nullptr) return;
    const bool wasLoading = m_loading;
    m_loading = true;
    // ReadDurations works from m_computed and m_texts, so the controls are read first.
    UpdateData(true);
    CycleTime entered[4];
    // One unreadable duration, as can happen halfway through typing, drops all four entries in
    // favour of the last stored ones.
    if (!ReadDurations(entered)) m_stored.Get(entered[0], entered[1], entered[2], entered[3]);
    // The computation reads the workflow's own durations: they are lent
    // the entered ones for this one call and given back at once.
    const WfCycleTime own = m_workflow->GetSpecifiedTimes();
    m_workflow->GetSpecifiedTimes().Set(entered[0], entered[1], entered[2], entered[3]);
    CycleTime phases[4];
    int32_t status[4] = {0, 0, 0, 0};
    m_workflow->ComputePhaseTimes(phases, status);
    m_workflow->GetSpecifiedTimes() = own;
    const auto text = [&](int phase) {
        if (status[phase] == MapLoop::kNoPhaseTime) return std::string();
        VString formatted;
        phases[phase].Format(formatted);
        std::string shown = formatted.Str();
        // Marks a time whose status is neither 0 nor kNoPhaseTime; the completion below is shown
        // without this mark.
        if (status[phase] != 0) shown += kMarker;
        return shown;
    };
    SetDlgItemText(kIds[kPreparation].value, text(0));
    SetDlgItemText(kIds[kNegotiation].value, text(1));
    SetDlgItemText(kIds[kMinimum].value, text(2));
    SetDlgItemText(kIds[kAcceptance].value, text(3));
    // The completion is the sum of the two phases it spans: it has no
    // value when either of them has none.
    std::string completion;
    if (status[1] != MapLoop::kNoPhaseTime && status[2] != MapLoop::kNoPhaseTime) {
        const uint16_t hours =
            m_process != nullptr ? CycleTime::HoursPerDay(m_process->GetHoursPerDay()) : 8;
        VString formatted;
        phases[1].Add(phases[2], hours).Format(formatted);
        completion = formatted.Str();
    }
    SetDlgItemText(kIds[kCompletion].value, completion);
    // Brings m_values in line with the texts just set, since the reading at the start took the old
    // ones.
    UpdateData(true);
    m_loading = wasLoading;
}

void WfCycleDlg::OnComputed(int group) {
    const bool computed = IsDlgButtonChecked(kIds[group].check) != 0;
    ShowDuration(group, !computed);
    if (!computed)
        if (pf::Window* control = GetDlgItem(kIds[group].duration)) GotoDlgCtrl(control);
    ShowComputed();
    const bool offer = m_general != nullptr && m_general->GetWorkflowType() == 2;
    // Set after ShowComputed, whose UpdateData(true) would overwrite m_explanation with the
    // control's old text. A type 2 workflow takes the second column: for group 0 that is 2201
    // instead of 2205.
    m_explanation = pf::LoadString(kExplanations[group][offer ? 1 : 0]);
    SetDlgItemText(kExplanation, m_explanation);
    m_dirty = true;
    SetModified(true);
}

void WfCycleDlg::Highlight(int group) {
    if (m_preview != nullptr) m_preview->HighlightPhase(group < 0 ? -1 : kPhaseOfGroup[group]);
}

bool WfCycleDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    for (int group = 0; group < kGroups; ++group) {
        if (id == kIds[group].check) {
            if (code == pf::bn::kClicked)
                OnComputed(group);
            else if (code == pf::bn::kSetFocus)
                Highlight(group);
            else if (code == pf::bn::kKillFocus)
                Highlight(-1);
            return true;
        }
        if (id == kIds[group].duration) {
            // Changes made while Load or the data exchange fills the fields are ignored; otherwise
            // ShowComputed would run on half-filled groups and the page would look edited.
            if ((code == pf::en::kChange || code == kSpinUp || code == kSpinDown) && !m_loading &&
                m_initialized) {
                m_dirty = true;
                SetModified(true);
                ShowComputed();
            } else if (code == pf::en::kSetFocus) {
                Highlight(group);
            } else if (code == pf::en::kKillFocus) {
                Highlight(-1);
            }
            return true;
        }
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool WfCycleDlg::OnSetActive() {
    if (m_loop != nullptr) m_loop->SetStartPage(1);
    // The general page's state machine or template may differ from the last visit, so the phases
    // are worked out again before loading.
    if (m_initialized) {
        FindPhases();
        Arrange();
        Load();
    }
    // OnKillActive clears the modified mark but not m_dirty, which brings the mark back here.
    if (m_dirty) SetModified(true);
    return pf::PropertyPage::OnSetActive();
}

bool WfCycleDlg::OnKillActive() {
    UpdateData(true);
    // Returning false keeps this page in front until the invalid duration is corrected.
    if (ApplyChanges(0) == 0) return false;
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void WfCycleDlg::OnOK() {
    UpdateData(true);
    // Nonzero, so that the durations reach the workflow and not just m_stored.
    ApplyChanges(1);
    m_dirty = false;
    SetModified(false);
    pf::PropertyPage::OnOK();
}
