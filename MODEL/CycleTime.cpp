/*
 * Computes with durations kept as separate days, hours and minutes, and reads and writes them,
 * singly or as a set of four. Sums are worked out in 64-bit integers with the caller's day length
 * as the carry base, then narrowed back to the 16-bit fields by one shared helper, which also
 * gives the result a cleared specified flag. Loading rebuilds the parts first, then converts old
 * records, then settles the specified flag, since that flag's fallback depends on the parts. The
 * four-phase type adds no arithmetic: it nests one record per phase and passes the day length
 * down.
 */
#include "MODEL/CycleTime.h"

#include <algorithm>

#include "MODEL/AppOptions.h"
#include "foundation/StorageSeq.h"
#include "foundation/VString.h"

QUARVIN_IMPLEMENT_CLASS(CycleTime, WfStorableObject)
QUARVIN_IMPLEMENT_CLASS(WfCycleTime, WfStorableObject)

namespace {

constexpr int64_t kMaxPart = 0xFFFF;

// The stored 16-bit pattern of a part read from a record.
uint16_t ReadPart(StorageSeq* seq, int32_t tag, uint16_t current) {
    // Parts are unsigned but travel as signed shorts, so 40000 reads as -25536 and the cast back
    // restores 40000. Seeding with the current value keeps the part when the read leaves the
    // variable untouched.
    int16_t value = static_cast<int16_t>(current);
    seq->GetShort(value, tag);
    return static_cast<uint16_t>(value);
}

}  // namespace

// ------------------------------------------------------------ CycleTime

uint16_t CycleTime::WorkingDayLength(uint16_t setting, int32_t defaultLength) {
    if (setting != 0) return setting;
    // Only the default is clamped; a nonzero setting passes unchanged. A default of 0 becomes 1,
    // and 40000 becomes 32767.
    return static_cast<uint16_t>(std::clamp<int32_t>(defaultLength, 1, 0x7FFF));
}

uint16_t CycleTime::HoursPerDay(uint16_t processLength) {
    return WorkingDayLength(processLength, GetAppOptions().HoursPerDay);
}

CycleTime::~CycleTime() = default;

// Deletes the object itself, so it may be called only on one made with new, and the pointer is
// dead afterwards.
int32_t CycleTime::Free() {
    delete this;
    return 1;
}

void CycleTime::Set(uint16_t days, uint16_t hours, uint16_t minutes) {
    m_days = days;
    m_hours = hours;
    m_minutes = minutes;
}

void CycleTime::Get(uint16_t& days, uint16_t& hours, uint16_t& minutes) const {
    days = m_days;
    hours = m_hours;
    minutes = m_minutes;
}

void CycleTime::Clear() {
    m_days = m_hours = m_minutes = 0;
    m_specified = 0;
}

bool CycleTime::IsZero() const {
    return m_days == 0 && m_hours == 0 && m_minutes == 0;
}

double CycleTime::InDays() const {
    return (m_days * 1440.0 + m_hours * 60.0 + m_minutes) / 1440.0;
}

int32_t CycleTime::InMinutes(uint16_t hoursPerDay) const {
    // Widened before multiplying, because 65535 days at a long working day exceed 32 bits; the
    // result then stops at INT32_MAX instead of turning negative.
    int64_t minutes = int64_t{m_days} * hoursPerDay * 60 + int64_t{m_hours} * 60 + m_minutes;
    return static_cast<int32_t>(std::min<int64_t>(minutes, INT32_MAX));
}

void CycleTime::Format(VString& text) const {
    VString separator;
    separator.LoadString(kSeparatorId);
    text.Assign("");
    text.AppendFormat("%u", unsigned{m_days});
    text.Append(separator);
    text.AppendFormat("%u", unsigned{m_hours});
    text.Append(separator);
    text.AppendFormat("%u", unsigned{m_minutes});
}

// A computed value from parts already reduced by the caller. A negative
// duration does not exist: it becomes zero. Days beyond the 16-bit count
// stay at its largest value rather than wrap to a short duration.
CycleTime CycleTime::FromParts(int64_t days, int64_t hours, int64_t minutes) {
    CycleTime result;
    if (days < 0 || hours < 0 || minutes < 0) return result;
    result.m_days = static_cast<uint16_t>(std::min(days, kMaxPart));
    result.m_hours = static_cast<uint16_t>(std::min(hours, kMaxPart));
    result.m_minutes = static_cast<uint16_t>(std::min(minutes, kMaxPart));
    return result;
}

// Carries run upwards, minutes into hours and then hours into days. At 8 hours a day, 1:7:50 plus
// 0:0:20 gives 70 minutes, so 8 hours, so 2:0:10.
CycleTime CycleTime::Add(const CycleTime& other, uint16_t hoursPerDay) const {
    // A length of 0 would divide by zero below, so it counts as 1.
    const int64_t length = std::max<int64_t>(hoursPerDay, 1);
    int64_t m = int64_t{m_minutes} + other.m_minutes;
    int64_t h = int64_t{m_hours} + m / 60 + other.m_hours;
    int64_t d = int64_t{m_days} + other.m_days + h / length;
    return FromParts(d, h % length, m % 60);
}

// Borrows downwards before each part is subtracted. At 8 hours a day, 2:0:10 less 0:1:30 first
// becomes 1 day, 7 hours and 70 minutes, then 1:6:40.
CycleTime CycleTime::Subtract(const CycleTime& other, uint16_t hoursPerDay) const {
    const int64_t length = std::max<int64_t>(hoursPerDay, 1);
    int64_t d = m_days;
    int64_t h = m_hours;
    int64_t m = m_minutes;
    // The borrows run in signed arithmetic, so that a longer other shows as
    // a day count below zero instead of a borrow silently lost at day 0.
    if (other.m_minutes > m) {
        m += 60;
        if (h != 0) {
            h -= 1;
        } else {
            // With no hour to take from, a day is opened: one of its hours becomes the 60 minutes
            // and the other length - 1 remain.
            h = length - 1;
            d -= 1;
        }
    }
    m -= other.m_minutes;
    if (other.m_hours > h) {
        h += length;
        d -= 1;
    }
    h -= other.m_hours;
    d -= other.m_days;
    // The sign of the day count alone decides here. For 0:2:0 less 0:5:0 at 8 hours, the borrow
    // leaves 5 hours but day -1, so the answer is zero.
    if (d < 0) return CycleTime();
    return FromParts(d, h, m);
}

// Multiplies each part first and carries afterwards: 0:3:30 times 5 at 8 hours a day is 150
// minutes, then 17 hours, then 2:1:30.
CycleTime CycleTime::Multiply(int32_t n, uint16_t hoursPerDay) const {
    if (n <= 0) return CycleTime();
    const int64_t length = std::max<int64_t>(hoursPerDay, 1);
    int64_t minutes = int64_t{m_minutes} * n;
    int64_t hours = minutes / 60 + int64_t{m_hours} * n;
    return FromParts(hours / length + int64_t{m_days} * n, hours % length, minutes % 60);
}

// The remainder of each part moves down into the next smaller one, and a fraction of a minute is
// dropped. Half of 3:3:30 at 8 hours a day: 1 day, the rest 11 hours gives 5, the rest 90 minutes
// gives 45, so 1:5:45.
CycleTime CycleTime::Divide(int32_t n, uint16_t hoursPerDay) const {
    if (n <= 0) return CycleTime();
    const int64_t length = std::max<int64_t>(hoursPerDay, 1);
    int64_t days = m_days / n;
    int64_t rest = length * (m_days % n) + m_hours;
    int64_t hours = rest / n;
    int64_t minutes = ((rest % n) * 60 + m_minutes) / n;
    return FromParts(days, hours, minutes);
}

// The first differing part decides, so 1:0:0 ranks above 0:10:0 whatever the day length. Compare
// normalised values when real length matters.
bool CycleTime::IsGreaterThan(const CycleTime& other) const {
    if (m_days != other.m_days) return m_days > other.m_days;
    if (m_hours != other.m_hours) return m_hours > other.m_hours;
    return m_minutes > other.m_minutes;
}

bool CycleTime::IsLessThan(const CycleTime& other) const {
    return other.IsGreaterThan(*this);
}

bool CycleTime::Equals(const CycleTime& other) const {
    return m_days == other.m_days && m_hours == other.m_hours && m_minutes == other.m_minutes;
}

CycleTime CycleTime::Max(const CycleTime& a, const CycleTime& b) {
    return a.IsGreaterThan(b) ? a : b;
}

void CycleTime::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->PutShort(m_days, kTagDays);
    seq->PutShort(m_hours, kTagHours);
    seq->PutShort(m_minutes, kTagMinutes);
    seq->PutShort(m_specified, kTagSpecified);
}

int32_t CycleTime::Load(StorageSeq* seq) {
    return Load(seq, HoursPerDay(0));
}

int32_t CycleTime::Load(StorageSeq* seq, uint16_t hoursPerDay) {
    if (seq == nullptr) return 1;
    m_days = ReadPart(seq, kTagDays, m_days);
    m_hours = ReadPart(seq, kTagHours, m_hours);
    m_minutes = ReadPart(seq, kTagMinutes, m_minutes);
    if (StorageSeq::LoadVersion < StorageSeq::kConversionVersion) {
        // Older files kept hours beyond the working day; an hour count equal
        // to the length stays as it is.
        const uint16_t length = std::max<uint16_t>(hoursPerDay, 1);
        // At 8 hours a day, 1 day and 20 hours become 3 days and 4 hours, while exactly 8 hours
        // stay. Minutes are not carried.
        if (m_hours > length) {
            int64_t days = int64_t{m_days} + m_hours / length;
            m_days = static_cast<uint16_t>(std::min(days, kMaxPart));
            m_hours = static_cast<uint16_t>(m_hours % length);
        }
    }
    // Fallback for records without a usable flag: a nonzero duration counts as specified. A stored
    // 0 or 1 overrides it, which lets a specified zero duration survive a round trip.
    m_specified = IsZero() ? 0 : 1;
    int16_t stored = 0;
    if (seq->GetShort(stored, kTagSpecified) == 1 && (stored == 0 || stored == 1)) {
        m_specified = stored;
    }
    return 1;
}

// ------------------------------------------------------------ WfCycleTime

namespace {
constexpr int32_t kPhaseTags[4] = {WfCycleTime::kTagPhase1, WfCycleTime::kTagPhase2,
                                   WfCycleTime::kTagPhase3, WfCycleTime::kTagPhase4};
}

WfCycleTime::~WfCycleTime() = default;

int32_t WfCycleTime::Free() {
    delete this;
    return 1;
}

void WfCycleTime::Set(const CycleTime& phase1, const CycleTime& phase2, const CycleTime& phase3,
                      const CycleTime& phase4) {
    m_phases[0] = phase1;
    m_phases[1] = phase2;
    m_phases[2] = phase3;
    m_phases[3] = phase4;
}

void WfCycleTime::Get(CycleTime& phase1, CycleTime& phase2, CycleTime& phase3,
                      CycleTime& phase4) const {
    phase1 = m_phases[0];
    phase2 = m_phases[1];
    phase3 = m_phases[2];
    phase4 = m_phases[3];
}

const CycleTime* WfCycleTime::GetPhase(int32_t phase) const {
    // Phases are numbered from 1 but stored from 0, so callers must check for null before using an
    // unchecked number.
    if (phase < 1 || phase > 4) return nullptr;
    return &m_phases[phase - 1];
}

bool WfCycleTime::IsZero() const {
    for (const CycleTime& phase : m_phases) {
        if (!phase.IsZero()) return false;
    }
    return true;
}

void WfCycleTime::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    for (int i = 0; i < 4; ++i) {
        StorageSeq* nested = seq->NewSequence();
        // The same number serves as sequence id and as tag; loading finds the phase by the tag.
        // The nested record is filled before it is put into the outer one.
        nested->SetId(static_cast<int16_t>(kPhaseTags[i]));
        m_phases[i].Store(nested);
        seq->PutSeq(nested, kPhaseTags[i]);
    }
}

int32_t WfCycleTime::Load(StorageSeq* seq) {
    return Load(seq, CycleTime::HoursPerDay(0));
}

int32_t WfCycleTime::Load(StorageSeq* seq, uint16_t hoursPerDay) {
    if (seq == nullptr) return 0;
    int32_t phase4 = 0;
    for (int i = 0; i < 4; ++i) {
        StorageSeq* nested = seq->GetSeq(kPhaseTags[i]);
        // An absent phase keeps the value it had, so loading into a used object can mix old and
        // new durations.
        if (nested == nullptr) continue;
        m_phases[i].Load(nested, hoursPerDay);
        if (i == 3) phase4 = 1;
    }
    return phase4;
}
