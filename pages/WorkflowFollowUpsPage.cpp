/*
 * Edits four follow-up settings held in the workflow's FollowUp record, three of them Entry
 * objects and the fourth, the reminder, a separate delay and switch. Load copies the record into
 * the controls, and UpdateData carries the controls into the member arrays. ApplyChanges works on
 * those arrays alone, so UpdateData(true) has to run before it. Leaving the page runs it as a
 * check only, while OnOK lets it write.
 */
#include "pages/WorkflowFollowUpsPage.h"

#include <cstdlib>

#include "MODEL/FollowUp.h"
#include "MODEL/WfWorkflow.h"
#include "app/common/DialogHelpers.h"
#include "app/common/SpinBox.h"
#include "app/common/TextParsing.h"
#include "platform/ComboBox.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"
#include "shapes/MapLoop.h"

namespace {

constexpr unsigned kSpinUp = 0x601;
constexpr unsigned kSpinDown = 0x602;
constexpr int kDayLimit = 999;
constexpr int kOnceIndex = 0;
constexpr int kFirstUnitText = 11770;

// Messages by group: days, hours, minutes, count.
constexpr int kMessages[WfFollowDlg::kGroups][4] = {{11503, 11504, 11505, 11507},
                                                    {11508, 11509, 11510, 11512},
                                                    {11508, 11509, 11510, 11574},
                                                    {11513, 11514, 11515, 0}};

// Null stands for the reminder, which has no Entry; callers take it as the sign to use the
// record's reminder delay and switch instead.
FollowUp::Entry* EntryOf(FollowUp& record, int group) {
    switch (group) {
        case WfFollowDlg::kLateCompletion:
            return &record.LateCompletion();
        case WfFollowDlg::kLateResponse:
            return &record.LateResponse();
        case WfFollowDlg::kCustomerResponse:
            return &record.CustomerResponse();
        default:
            return nullptr;
    }
}

// An empty or out-of-range span reads as 0, so a part the user did not type counts as zero. Nine
// digits still fit an int; ten or more become 999999999, which is above the limits in CheckOffset.
int RawNumber(const std::string& text, int start, int end) {
    if (start < 0 || end <= start || static_cast<size_t>(end) > text.size()) return 0;
    const std::string digits =
        text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
    // Held below any overflow; every value this large is refused anyway.
    return digits.size() > 9 ? 999999999 : std::atoi(digits.c_str());
}

}  // namespace

// Turns a stored code into a list position by searching kUnitCodes: code 4 gives 0 and code 1
// gives 2. An unknown code falls back to position 0, the entry without repetition.
int WfFollowDlg::UnitIndexOf(int32_t code) {
    for (int i = 0; i < 5; ++i)
        if (kUnitCodes[i] == code) return i;
    return kOnceIndex;
}

WfFollowDlg::WfFollowDlg(MapLoop* loop, WfWorkflow* workflow)
    : pf::PropertyPage(kTemplateId),
      m_loop(loop),
      m_workflow(workflow),
      m_record(workflow != nullptr ? &workflow->GetFollowUp() : nullptr),
      m_font(CreateDialogFont()) {}

WfFollowDlg::~WfFollowDlg() = default;

bool WfFollowDlg::OnInitDialog() {
    for (int group = 0; group < kGroups; ++group) {
        m_spins[group] = std::make_unique<SpinBox>();
        m_spins[group]->Attach(kIds[group].offset, this);
        // Offsets are counted in whole days of 24 hours: 23 hours is the
        // most an offset's hours may read.
        m_spins[group]->SetHoursPerDay(24);
    }
    // Set before the base call, because filling the edit fields sends change notifications that
    // OnCommand would otherwise take for user edits.
    m_loading = true;
    pf::PropertyPage::OnInitDialog();
    m_initialized = true;
    SetDialogFont(*this, m_font.get());
    for (int group = 0; group < kReminder; ++group)
        if (auto* list = GetDlgItemAs<pf::ComboBox>(kIds[group].unit)) {
            list->ResetContent();
            for (int i = 0; i < 5; ++i) list->AddString(pf::LoadString(kFirstUnitText + i));
            list->SetCurSel(kOnceIndex);
        }
    Load();
    if (pf::Window* first = GetDlgItem(kIds[kLateCompletion].offset)) GotoDlgCtrl(first);
    m_loading = false;
    // False tells the dialog manager that the focus has already been placed, here on the first
    // offset field.
    return false;
}

void WfFollowDlg::Load() {
    if (m_record == nullptr) return;
    m_loading = true;
    for (int group = 0; group < kGroups; ++group) {
        const FollowUp::Entry* entry = EntryOf(*m_record, group);
        // With no Entry the group is the reminder, whose delay comes from the record itself.
        const CycleTime& offset = entry != nullptr ? entry->delay : m_record->ReminderDelay();
        m_spins[group]->SetDuration(offset.GetDays(), offset.GetHours(), offset.GetMinutes());
        if (entry != nullptr) {
            if (auto* list = GetDlgItemAs<pf::ComboBox>(kIds[group].unit))
                list->SetCurSel(UnitIndexOf(entry->repeat));
            SetDlgItemInt(kIds[group].count, entry->times, false);
        }
        m_checks[group] = entry != nullptr ? (entry->enabled != 0 ? 1 : 0)
                                           : (m_record->GetReminderEnabled() != 0 ? 1 : 0);
        CheckDlgButton(kIds[group].check, m_checks[group]);
    }
    // The controls now hold the record's values; reading them back fills m_offsets, m_units and
    // m_counts, which nothing above has set.
    UpdateData(true);
    for (int group = 0; group < kGroups; ++group) ShowGroup(group);
    m_dirty = false;
    SetModified(false);
    m_loading = false;
}

// Reads the check box and list directly, since the click handlers call it without an UpdateData
// and the members may still hold the old state. A repeat count means something only for a
// repeating unit, so the first list entry hides it.
void WfFollowDlg::ShowGroup(int group) {
    const bool on = IsDlgButtonChecked(kIds[group].check) != 0;
    auto* list = kIds[group].unit != 0 ? GetDlgItemAs<pf::ComboBox>(kIds[group].unit) : nullptr;
    const bool repeated = list == nullptr || list->GetCurSel() != kOnceIndex;
    const auto show = [&](int id, bool shown) {
        if (pf::Window* control = id != 0 ? GetDlgItem(id) : nullptr)
            control->ShowWindow(shown ? pf::sw::kShow : pf::sw::kHide);
    };
    show(kIds[group].offset, on);
    show(kIds[group].unit, on);
    show(kIds[group].count, on && repeated);
    // The reminder has no unit list, yet its fifth control shows whenever the group is on.
    show(kIds[group].times, on && (group == kReminder || repeated));
}

void WfFollowDlg::DoDataExchange(pf::DataExchange* dx) {
    pf::PropertyPage::DoDataExchange(dx);
    for (int group : {kCustomerResponse, kLateCompletion, kLateResponse, kReminder})
        pf::DDX_Check(dx, kIds[group].check, m_checks[group]);
    for (int group : {kCustomerResponse, kLateCompletion, kLateResponse, kReminder})
        pf::DDX_Text(dx, kIds[group].offset, m_offsets[group]);
    // The reminder is left out of this loop and the next because its unit and count ids are 0.
    for (int group : {kCustomerResponse, kLateCompletion, kLateResponse})
        pf::DDX_CBIndex(dx, kIds[group].unit, m_units[group]);
    for (int group : {kCustomerResponse, kLateCompletion, kLateResponse})
        pf::DDX_Text(dx, kIds[group].count, m_counts[group]);
}

// Checks one offset and fills the three numbers only when the text parses. At most one message
// appears: the tests run in order and a later one overwrites the earlier, so 1000 days with 70
// minutes reports the minutes. An entry of 0 days, 23 hours and 59 minutes passes; 24 hours is
// refused and not turned into a day.
bool WfFollowDlg::CheckOffset(int group, int& days, int& hours, int& mins) {
    DurationPositions at;
    int message = 0;
    int d = 0, h = 0, m = 0;
    if (!ParseDuration(m_offsets[group], &at, d, h, m, 24)) {
        message = kMessages[group][0];
    } else {
        // The limits are on the numbers as typed, before any carry.
        days = RawNumber(m_offsets[group], at.daysStart, at.daysEnd);
        hours = RawNumber(m_offsets[group], at.hoursStart, at.hoursEnd);
        mins = RawNumber(m_offsets[group], at.minutesStart, at.minutesEnd);
        if (days > kDayLimit) message = kMessages[group][0];
        if (hours > 23) message = kMessages[group][1];
        if (mins > 59) message = kMessages[group][2];
    }
    if (message == 0) return true;
    pf::MessageBox(this, pf::LoadString(message), "", pf::kMbOk);
    return false;
}

// Works in two passes so that a refusal leaves the record untouched: the first checks the
// switched-on groups and collects their numbers, the second writes. The first does not stop at a
// failure, so several bad groups each show their message.
int32_t WfFollowDlg::ApplyChanges(bool write) {
    if (!m_initialized || m_record == nullptr) return 1;
    struct Values {
        int days = 0, hours = 0, mins = 0, count = 1;
    } values[kGroups];
    bool ok = true;
    for (int group = 0; group < kGroups; ++group) {
        // A group that is off is not checked; its text may be unreadable without blocking the
        // page.
        if (m_checks[group] == 0) continue;
        if (!CheckOffset(group, values[group].days, values[group].hours, values[group].mins))
            ok = false;
        if (group == kReminder) continue;
        values[group].count = ParseIntField(m_counts[group]);
        // The count is stored in 16 bits, so 65535 is the largest that survives the cast below.
        if (values[group].count <= 0 || values[group].count > 0xFFFF) {
            pf::MessageBox(this, pf::LoadString(kMessages[group][3]), "", pf::kMbOk);
            ok = false;
        }
    }
    if (!ok) return 0;
    if (!write) return 1;
    for (int group = 0; group < kGroups; ++group) {
        FollowUp::Entry* entry = EntryOf(*m_record, group);
        const bool on = m_checks[group] != 0;
        if (entry == nullptr) {
            m_record->SetReminderEnabled(on ? 1 : 0);
            if (on)
                m_record->ReminderDelay().Set(static_cast<uint16_t>(values[group].days),
                                              static_cast<uint16_t>(values[group].hours),
                                              static_cast<uint16_t>(values[group].mins));
            continue;
        }
        entry->enabled = on ? 1 : 0;
        // Switching a group off changes only its flag; the delay, unit and count stay in the
        // record and show again when it is next switched on.
        if (!on) continue;
        entry->delay.Set(static_cast<uint16_t>(values[group].days),
                         static_cast<uint16_t>(values[group].hours),
                         static_cast<uint16_t>(values[group].mins));
        // An index outside the list, such as -1 for no selection, is taken as the first entry so
        // that kUnitCodes is not read out of bounds.
        const int unit = m_units[group] >= 0 && m_units[group] < 5 ? m_units[group] : kOnceIndex;
        entry->repeat = kUnitCodes[unit];
        // Without repetition the number of times is fixed at 1, whatever the hidden count field
        // holds.
        entry->times = unit == kOnceIndex ? 1 : static_cast<uint16_t>(values[group].count);
    }
    m_dirty = false;
    return 1;
}

bool WfFollowDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    const unsigned code = pf::HiWord(wParam);
    for (int group = 0; group < kGroups; ++group) {
        if (id == kIds[group].check && code == pf::bn::kClicked) {
            ShowGroup(group);
            m_dirty = true;
            SetModified(true);
            return true;
        }
        // The reminder's unit and count ids are 0, so the test for a non-zero id keeps a command
        // with id 0 from matching it.
        if (id == kIds[group].unit && id != 0 && code == pf::cbn::kSelChange) {
            ShowGroup(group);
            m_dirty = true;
            SetModified(true);
            return true;
        }
        if ((id == kIds[group].offset || (id == kIds[group].count && id != 0)) &&
            (code == pf::en::kChange || code == kSpinUp || code == kSpinDown)) {
            // Notifications caused by the page's own filling are still consumed, but do not count
            // as an edit.
            if (!m_loading && m_initialized) {
                m_dirty = true;
                SetModified(true);
            }
            return true;
        }
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool WfFollowDlg::OnSetActive() {
    if (m_loop != nullptr) m_loop->SetStartPage(2);
    if (m_dirty) SetModified(true);
    return pf::PropertyPage::OnSetActive();
}

bool WfFollowDlg::OnKillActive() {
    // The check below reads the members, so the controls are fetched first.
    UpdateData(true);
    // Returning false keeps the user on this page until the refused value is corrected or its
    // group is switched off.
    if (ApplyChanges(false) == 0) return false;
    SetModified(false);
    return pf::PropertyPage::OnKillActive();
}

void WfFollowDlg::OnOK() {
    UpdateData(true);
    ApplyChanges(true);
    SetModified(false);
    pf::PropertyPage::OnOK();
}
