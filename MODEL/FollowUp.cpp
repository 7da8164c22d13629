/*
 * Moves a workflow's late-event entries and performer reminder to and from a tagged sequence.
 * Store writes the items one after another, and Load fetches each by its tag, so the two lists
 * must name the same tags. The one-argument Load only picks a working-day length and passes
 * control to the other. File-local helpers convert between the stored 16-bit values or nested
 * sequences and the wider fields.
 */
#include "MODEL/FollowUp.h"

#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(FollowUp, WfStorableObject)

namespace {

void PutDelay(StorageSeq* seq, CycleTime& delay, int32_t tag) {
    seq->PutObject(&delay, tag);
}

// A delay is a nested sequence that CycleTime parses itself; when the tag yields none, the delay
// is not touched.
void GetDelay(StorageSeq* seq, CycleTime& delay, int32_t tag, uint16_t hoursPerDay) {
    if (StorageSeq* nested = seq->GetSeq(tag)) delay.Load(nested, hoursPerDay);
}

void GetTimes(StorageSeq* seq, uint16_t& times, int32_t tag) {
    // The count is unsigned but is read through a signed short, and the cast back restores its
    // bits: a stored -25536 becomes 40000.
    int16_t value = static_cast<int16_t>(times);
    if (seq->GetShort(value, tag) == 1) times = static_cast<uint16_t>(value);
}

// A switch is stored as 16 bits and read back sign-extended.
void GetEnabled(StorageSeq* seq, int32_t& enabled, int32_t tag) {
    int16_t value = 0;
    if (seq->GetShort(value, tag) == 1) enabled = value;
}

}  // namespace

FollowUp::~FollowUp() = default;

// Deletes the object itself, so it must have been made with new, and the pointer is dead after the
// call.
int32_t FollowUp::Free() {
    delete this;
    return 1;
}

void FollowUp::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    PutDelay(seq, m_lateCompletion.delay, kTagCompletionDelay);
    seq->PutShort(m_lateCompletion.times, kTagCompletionTimes);
    seq->PutShort(m_lateCompletion.enabled, kTagCompletionEnabled);
    PutDelay(seq, m_lateResponse.delay, kTagResponseDelay);
    seq->PutShort(m_lateResponse.times, kTagResponseTimes);
    seq->PutShort(m_lateResponse.enabled, kTagResponseEnabled);
    PutDelay(seq, m_reminderDelay, kTagReminderDelay);
    seq->PutShort(m_reminderEnabled, kTagReminderEnabled);
    // The repeat values stand apart from their entries because items are written in rising tag
    // order.
    seq->PutShort(m_lateCompletion.repeat, kTagCompletionRepeat);
    seq->PutShort(m_lateResponse.repeat, kTagResponseRepeat);
    PutDelay(seq, m_customerResponse.delay, kTagCustomerDelay);
    seq->PutShort(m_customerResponse.times, kTagCustomerTimes);
    seq->PutShort(m_customerResponse.enabled, kTagCustomerEnabled);
    seq->PutShort(m_customerResponse.repeat, kTagCustomerRepeat);
}

int32_t FollowUp::Load(StorageSeq* seq) {
    return Load(seq, CycleTime::HoursPerDay(0));
}

int32_t FollowUp::Load(StorageSeq* seq, uint16_t hoursPerDay) {
    // A null sequence answers 1 as a full load does, so the result does not tell whether anything
    // was read.
    if (seq == nullptr) return 1;
    GetDelay(seq, m_lateCompletion.delay, kTagCompletionDelay, hoursPerDay);
    GetTimes(seq, m_lateCompletion.times, kTagCompletionTimes);
    GetEnabled(seq, m_lateCompletion.enabled, kTagCompletionEnabled);
    GetDelay(seq, m_lateResponse.delay, kTagResponseDelay, hoursPerDay);
    GetTimes(seq, m_lateResponse.times, kTagResponseTimes);
    GetEnabled(seq, m_lateResponse.enabled, kTagResponseEnabled);
    GetDelay(seq, m_reminderDelay, kTagReminderDelay, hoursPerDay);
    GetEnabled(seq, m_reminderEnabled, kTagReminderEnabled);
    // A rhythm replaces only the low half of its field, as it always has.
    seq->GetShortLow(m_lateCompletion.repeat, kTagCompletionRepeat);
    seq->GetShortLow(m_lateResponse.repeat, kTagResponseRepeat);
    GetDelay(seq, m_customerResponse.delay, kTagCustomerDelay, hoursPerDay);
    GetTimes(seq, m_customerResponse.times, kTagCustomerTimes);
    GetEnabled(seq, m_customerResponse.enabled, kTagCustomerEnabled);
    seq->GetShortLow(m_customerResponse.repeat, kTagCustomerRepeat);
    return 1;
}
