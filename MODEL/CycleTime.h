#pragma once
// Durations of the process model: working days, hours and minutes, with a
// flag that says whether the designer gave the value. A "day" is a working
// day: hours roll over into days at the working-day length of the business
// process the value belongs to, which every caller hands to the arithmetic
// (a value knows nothing of its process).
//
// Values written with Set or read from a file are kept as they are; only
// the arithmetic normalises (minutes below 60, hours below the day length).
// Every arithmetic result is computed, so its specified flag is 0; copies
// keep the flag of their source. Comparisons, IsZero and the arithmetic look
// at days, hours and minutes only.

#include <cstdint>

#include "foundation/WfStorableObject.h"

class StorageSeq;
class VString;

class CycleTime : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(CycleTime)

public:
    // Tags of the record.
    static constexpr int32_t kTagDays = 3800;
    static constexpr int32_t kTagHours = 3805;
    static constexpr int32_t kTagMinutes = 3810;
    static constexpr int32_t kTagSpecified = 3815;
    // String id of the separator of the text form.
    static constexpr int32_t kSeparatorId = 22195;

    // The one rule of the working-day length to compute with: a process's
    // own setting, or the default when the setting is 0; never below 1,
    // since every carry divides by it. WfBusProcess::GetWorkingDayLength
    // applies it with its application model's default.
    static uint16_t WorkingDayLength(uint16_t setting, int32_t defaultLength);
    // The same with the application-wide default, for a value that belongs
    // to no process.
    static uint16_t HoursPerDay(uint16_t processLength);

    CycleTime() = default;
    CycleTime(const CycleTime& other) = default;
    explicit CycleTime(uint16_t days) : m_days(days) {}
    CycleTime& operator=(const CycleTime& other) = default;
    ~CycleTime() override;

    int32_t Free() override;

    // The three parts as given; the specified flag stays.
    void Set(uint16_t days, uint16_t hours, uint16_t minutes);
    void Get(uint16_t& days, uint16_t& hours, uint16_t& minutes) const;
    uint16_t GetDays() const { return m_days; }
    uint16_t GetHours() const { return m_hours; }
    uint16_t GetMinutes() const { return m_minutes; }
    int32_t GetSpecified() const { return m_specified; }
    void SetSpecified(int32_t specified) { m_specified = specified != 0 ? 1 : 0; }
    // All four fields to 0.
    void Clear();
    bool IsZero() const;

    // The duration in days of 1,440 minutes (not working days).
    double InDays() const;
    // The duration in minutes, a day counting hoursPerDay hours.
    int32_t InMinutes(uint16_t hoursPerDay) const;
    // "days:hours:minutes", each in decimal without padding ("2:3:5").
    void Format(VString& text) const;

    // Arithmetic at a working-day length (HoursPerDay of the value's
    // process). Subtract stops at zero when other is the longer; Multiply and
    // Divide by a negative number, and Divide by 0, answer zero; a day count
    // beyond 65535 stays at 65535.
    CycleTime Add(const CycleTime& other, uint16_t hoursPerDay) const;
    CycleTime Subtract(const CycleTime& other, uint16_t hoursPerDay) const;
    CycleTime Multiply(int32_t n, uint16_t hoursPerDay) const;
    CycleTime Divide(int32_t n, uint16_t hoursPerDay) const;

    // Days, then hours, then minutes, as stored (not normalised).
    bool IsGreaterThan(const CycleTime& other) const;
    bool IsLessThan(const CycleTime& other) const;
    // Same days, hours and minutes; the specified flag takes no part.
    bool Equals(const CycleTime& other) const;
    // A copy of a when a is longer than b, else of b (so b when equal).
    static CycleTime Max(const CycleTime& a, const CycleTime& b);

    void Store(StorageSeq* seq) override;
    // Reads the record at the application-wide working-day length; loaders
    // of a process's records use the form with the process's length.
    int32_t Load(StorageSeq* seq) override;
    // Records of files older than format 0x300 carry hours beyond the day
    // length into days, at hoursPerDay (HoursPerDay of the process read).
    int32_t Load(StorageSeq* seq, uint16_t hoursPerDay);

private:
    static CycleTime FromParts(int64_t days, int64_t hours, int64_t minutes);

    uint16_t m_days = 0;
    uint16_t m_minutes = 0;
    uint16_t m_hours = 0;
    int32_t m_specified = 0;
};

// The four phase durations of a workflow: 1 preparation, 2 negotiation,
// 3 performance, 4 acceptance.
class WfCycleTime : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(WfCycleTime)

public:
    // Tags (and sequence ids) of the four nested records.
    static constexpr int32_t kTagPhase1 = 4500;
    static constexpr int32_t kTagPhase2 = 4505;
    static constexpr int32_t kTagPhase3 = 4510;
    static constexpr int32_t kTagPhase4 = 4515;

    WfCycleTime() = default;
    WfCycleTime(const WfCycleTime& other) = default;
    WfCycleTime& operator=(const WfCycleTime& other) = default;
    ~WfCycleTime() override;

    int32_t Free() override;

    void Set(const CycleTime& phase1, const CycleTime& phase2, const CycleTime& phase3,
             const CycleTime& phase4);
    void Get(CycleTime& phase1, CycleTime& phase2, CycleTime& phase3, CycleTime& phase4) const;
    // Phase 1..4; null for another number.
    const CycleTime* GetPhase(int32_t phase) const;
    bool IsZero() const;

    void Store(StorageSeq* seq) override;
    // Reads each phase that is present; answers 1 when phase 4 was there.
    int32_t Load(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq, uint16_t hoursPerDay);

private:
    CycleTime m_phases[4];
};
