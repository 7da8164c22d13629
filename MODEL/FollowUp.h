#pragma once
// A workflow's follow-up settings: what the running system does when the
// performer is late to complete or to respond, or the customer is late to
// respond, and when the performer is reminded of the completion time. Each
// workflow owns one; its property page and the map report read and write the
// settings directly, and the workflow record stores it.

#include <cstdint>

#include "MODEL/CycleTime.h"
#include "foundation/WfStorableObject.h"

class StorageSeq;

class FollowUp : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(FollowUp)

public:
    // Repeat rhythms of a follow-up.
    static constexpr int32_t kHourly = 0;
    static constexpr int32_t kDaily = 1;
    static constexpr int32_t kWeekly = 2;
    static constexpr int32_t kMonthly = 3;
    static constexpr int32_t kOnce = 4;

    // Tags of the record, in writing order. The delays are nested sequences
    // (their tag as sequence id) holding a cycle-time record; every other
    // item is a 16-bit integer.
    static constexpr int32_t kTagCompletionDelay = 4400;
    static constexpr int32_t kTagCompletionTimes = 4405;
    static constexpr int32_t kTagCompletionEnabled = 4410;
    static constexpr int32_t kTagResponseDelay = 4415;
    static constexpr int32_t kTagResponseTimes = 4420;
    static constexpr int32_t kTagResponseEnabled = 4425;
    static constexpr int32_t kTagReminderDelay = 4430;
    static constexpr int32_t kTagReminderEnabled = 4435;
    static constexpr int32_t kTagCompletionRepeat = 4440;
    static constexpr int32_t kTagResponseRepeat = 4445;
    static constexpr int32_t kTagCustomerDelay = 4450;
    static constexpr int32_t kTagCustomerTimes = 4455;
    static constexpr int32_t kTagCustomerEnabled = 4460;
    static constexpr int32_t kTagCustomerRepeat = 4465;

    // One follow-up: after the delay, repeated `times` times at the rhythm.
    struct Entry {
        CycleTime delay;
        uint16_t times = 2;
        int32_t enabled = 0;
        int32_t repeat = kOnce;
    };

    FollowUp() = default;
    FollowUp(const FollowUp& other) = default;
    FollowUp& operator=(const FollowUp& other) = default;
    ~FollowUp() override;

    int32_t Free() override;

    // Late Performer Completion, Late Performer Response, Late Customer
    // Response.
    Entry& LateCompletion() { return m_lateCompletion; }
    const Entry& LateCompletion() const { return m_lateCompletion; }
    Entry& LateResponse() { return m_lateResponse; }
    const Entry& LateResponse() const { return m_lateResponse; }
    Entry& CustomerResponse() { return m_customerResponse; }
    const Entry& CustomerResponse() const { return m_customerResponse; }
    // Performer Reminder: how long before the completion time, and whether
    // it is on. It has neither a count nor a rhythm.
    CycleTime& ReminderDelay() { return m_reminderDelay; }
    const CycleTime& ReminderDelay() const { return m_reminderDelay; }
    int32_t GetReminderEnabled() const { return m_reminderEnabled; }
    void SetReminderEnabled(int32_t enabled) { m_reminderEnabled = enabled; }

    void Store(StorageSeq* seq) override;
    // Every absent tag leaves its field as it is. The delays are read at the
    // application-wide working-day length; a workflow passes its process's.
    int32_t Load(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq, uint16_t hoursPerDay);

private:
    Entry m_lateCompletion;
    Entry m_lateResponse;
    Entry m_customerResponse;
    CycleTime m_reminderDelay;
    int32_t m_reminderEnabled = 0;
};
