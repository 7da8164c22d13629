/*
 * Reads, shows and steps durations written as three numbers with unit words. The control calls
 * back through two free functions, whose context pointer leads to CheckText and StepText of the
 * SpinBox. Both rest on ParseDuration, as do SetDuration and GetDuration, so a text is judged by
 * the same rules everywhere. StepText parses, changes one field, formats anew and parses again to
 * place the selection. Create or Attach must succeed before durations can be set or read.
 */
#include "app/common/SpinBox.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr int kMaxNumber = 999999999;
// Bounds stepping only: a typed 5000 days is read as 5000, but a step on the days brings it to
// 999.
constexpr int kMaxSteppedDays = 999;

// The cast matters because isdigit is undefined for negative values, which a plain char above 127
// can be.
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// One number of the text from `at` on: its start, value and end (after the
// blanks that follow it). False when there is none or it is negative.
bool NextNumber(std::string_view text, size_t& at, int& start, int& value, int& end) {
    while (at < text.size() && !IsDigit(text[at]) && text[at] != '-') ++at;
    if (at >= text.size()) return false;
    start = static_cast<int>(at);
    bool negative = false;
    size_t p = at;
    // A minus with no digits or only zeros after it reads as 0; one before a larger number makes
    // the whole text fail.
    if (text[p] == '-') {
        negative = true;
        ++p;
    }
    // Capping at every digit keeps v * 10 + 9 within long long however many digits follow.
    long long v = 0;
    while (p < text.size() && IsDigit(text[p])) {
        v = std::min<long long>(v * 10 + (text[p] - '0'), kMaxNumber);
        ++p;
    }
    if (negative && v > 0) return false;
    // The whole run of digits and minus signs is skipped, so "12-3 days" gives 12 and the 3 is not
    // taken for the next number.
    value = static_cast<int>(v);
    while (at < text.size() && (IsDigit(text[at]) || text[at] == '-')) ++at;
    while (at < text.size() && IsSpace(text[at])) ++at;
    end = static_cast<int>(at);
    return true;
}

bool CheckCallback(void* context, const std::string& text) {
    return static_cast<const SpinBox*>(context)->CheckText(text);
}
bool StepCallback(void* context, uint32_t& selection, std::string& text, int16_t direction,
                  uint16_t step) {
    return static_cast<const SpinBox*>(context)->StepText(selection, text, direction, step);
}

}  // namespace

// Works on locals, so a false answer leaves the caller's values and positions untouched. With 8
// hours a day, "1 days 9 hours 70 mins" becomes 2 days 1 hour, then 2 days 2 hours 10 minutes. The
// positions refer to the text as given, not to the normalised values.
bool ParseDuration(std::string_view text, DurationPositions* positions, int& days, int& hours,
                   int& mins, int hoursPerDay) {
    if (hoursPerDay <= 0) hoursPerDay = 8;
    DurationPositions p;
    size_t at = 0;
    int d = 0, h = 0, m = 0;
    if (!NextNumber(text, at, p.daysStart, d, p.daysEnd)) return false;
    if (!NextNumber(text, at, p.hoursStart, h, p.hoursEnd)) return false;
    if (h >= hoursPerDay) {
        d = std::min(kMaxNumber, d + h / hoursPerDay);
        h %= hoursPerDay;
    }
    if (!NextNumber(text, at, p.minutesStart, m, p.minutesEnd)) return false;
    // Minutes can push the hours over the day a second time: 7 hours 60 minutes becomes 8 hours,
    // then one more day and 0 hours.
    if (m >= 60) {
        h += m / 60;
        if (h >= hoursPerDay) {
            d = std::min(kMaxNumber, d + h / hoursPerDay);
            h %= hoursPerDay;
        }
        m %= 60;
    }
    days = d;
    hours = h;
    mins = m;
    if (positions != nullptr) *positions = p;
    return true;
}

SpinBox::SpinBox() {
    m_callbacks.check = &CheckCallback;
    m_callbacks.step = &StepCallback;
    // The control gets back to this object through its address, so the SpinBox must stay in place
    // and outlive the control's use of the callbacks.
    m_callbacks.context = this;
}
SpinBox::~SpinBox() = default;

bool SpinBox::Create(uint32_t style, std::string_view title, const pf::Rect& rect,
                     pf::Window* parent, int id) {
    auto box = std::make_unique<rdx::SpinControl>();
    if (!box->Create(style, rect, parent, id)) return false;
    box->SetWindowText(title);
    // The new control is taken over only once it exists; a failed Create leaves the wrapper as it
    // was.
    m_own = std::move(box);
    m_control = m_own.get();
    Init();
    return true;
}

bool SpinBox::Attach(int id, pf::Window* parent) {
    // A failed lookup leaves m_control null, and SetDuration and GetDuration then answer false.
    m_control = parent != nullptr ? parent->GetDlgItem(id) : nullptr;
    if (m_control == nullptr) return false;
    Init();
    return true;
}

void SpinBox::Init() {
    if (HasDurationStyle())
        m_control->SendMessage(rdx::spin::kSetCallbacks, 0,
                               reinterpret_cast<pf::LParam>(&m_callbacks));
}

bool SpinBox::HasDurationStyle() const {
    return m_control != nullptr && (m_control->GetStyle() & rdx::spin::kDurationStyle) != 0;
}

// The words apply to texts formatted later; the one on show is not rewritten. They must hold no
// digit or minus sign, which NextNumber would take for a number.
void SpinBox::SetUnitWords(std::string_view days, std::string_view hours, std::string_view mins) {
    m_days = days;
    m_hours = hours;
    m_mins = mins;
}

std::string SpinBox::Format(int days, int hours, int mins) const {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%d %s %d %s %d %s", days, m_days.c_str(), hours,
                  m_hours.c_str(), mins, m_mins.c_str());
    return buffer;
}

bool SpinBox::SetDuration(int days, int hours, int mins) {
    if (!HasDurationStyle()) return false;
    // The text is shown unnormalised but read normalised: 30 hours set with an 8-hour day come
    // back from GetDuration as 3 days 6 hours.
    const std::string text = Format(days, hours, mins);
    int d = 0, h = 0, m = 0;
    // A text that would not read back (a negative number) is not shown, and
    // the caller hears so.
    if (!ParseDuration(text, nullptr, d, h, m, m_hoursPerDay)) return false;
    m_control->SetWindowText(text);
    return true;
}

bool SpinBox::GetDuration(int& days, int& hours, int& mins) const {
    if (!HasDurationStyle()) return false;
    std::string text = m_control->GetWindowText();
    // All three numbers must begin within the first 89 characters, or the text is no duration.
    if (text.size() > 89) text.resize(89);
    return ParseDuration(text, nullptr, days, hours, mins, m_hoursPerDay);
}

bool SpinBox::CheckText(const std::string& text) const {
    int d = 0, h = 0, m = 0;
    return ParseDuration(text, nullptr, d, h, m, m_hoursPerDay);
}

bool SpinBox::StepText(uint32_t& selection, std::string& text, int16_t direction,
                       uint16_t step) const {
    const int hpd = m_hoursPerDay;
    DurationPositions p;
    int days = 0, hours = 0, mins = 0;
    // An unreadable text is replaced by zeros and the selection is left alone; the arrow press
    // does no stepping.
    if (!ParseDuration(text, &p, days, hours, mins, hpd)) {
        char buffer[128];
        std::snprintf(buffer, sizeof buffer, "0 %s 0 %s 0 %s", m_days.c_str(), m_hours.c_str(),
                      m_mins.c_str());
        text = buffer;
        return true;
    }
    if (days == 0 && hours == 0 && mins == 0 && direction < 0) return true;
    const int delta = static_cast<int>(step) * direction;
    // The low word is the start of the selection, the high word its end. In "1 days 2 hours 3
    // mins" the hours start at 7 and the minutes at 15, so a start of 10 steps the hours.
    const int start = static_cast<int>(selection & 0xFFFF);
    const int end = static_cast<int>(selection >> 16);
    enum Field {
        kDays,
        kHours,
        kMins
    } field = start < p.hoursStart     ? kDays
              : start < p.minutesStart ? kHours
                                       : kMins;
    // The field stepped and the field marked afterwards can differ: an end before the start steps
    // the days but marks the minutes.
    Field selected = field;
    if (end < start) {
        field = kDays;
        selected = kMins;
    }
    // Carries between hours and days, landing on the edge whatever the step size: with 8 hours a
    // day, 2 hours less 5 gives 7 hours of the day before. False means a limit was hit, and days
    // and hours are then already set to it.
    auto hourRules = [&]() {
        if (hours < 0) {
            hours = hpd - 1;
            if (--days < 0) {
                days = 0;
                hours = 0;
                return false;
            }
        } else if (hours >= hpd) {
            hours = 0;
            if (++days > kMaxSteppedDays) {
                days = kMaxSteppedDays;
                hours = hpd - 1;
                return false;
            }
        }
        return true;
    };
    switch (field) {
        case kDays:
            days = std::clamp(days + delta, 0, kMaxSteppedDays);
            break;
        case kHours:
            hours += delta;
            hourRules();
            break;
        case kMins:
            mins += delta;
            if (mins < 0) {
                mins = 59;
                --hours;
                hourRules();  // days below 0 give 0 days and 0 hours; the minutes stay 59
            } else if (mins > 59) {
                mins = 0;
                ++hours;
                // At the top the minutes go back to 59: 999 days 7 hours 59 mins plus 1 stays as
                // it is.
                if (!hourRules()) mins = 59;
            }
            break;
    }
    text = Format(days, hours, mins);
    int d = 0, h = 0, m = 0;
    // Parsed again only for the positions, since the new text may be longer: going from 9 to 10
    // days moves the later fields by one.
    ParseDuration(text, &p, d, h, m, hpd);
    int from = p.daysStart, to = p.daysEnd;
    if (selected == kHours) {
        from = p.hoursStart;
        to = p.hoursEnd;
    } else if (selected == kMins) {
        from = p.minutesStart;
        to = p.minutesEnd;
    }
    // Marks the number and the blank after it, so the next arrow press finds the same field. Hours
    // from 7 to 9 pack into 0x00090007.
    selection =
        (static_cast<uint32_t>(from) & 0xFFFF) | ((static_cast<uint32_t>(to) & 0xFFFF) << 16);
    return true;
}
