/*
 * Keeps two kinds of record that travel through a StorageSeq as tagged items: an entry with a text
 * and four small values, and a simpler name record. In the entry, value slot 0 says whether there
 * is a text; the constructor and SetText derive it from the text, while SetValue and Load write it
 * on its own. The records differ when a number is absent on load: the entry keeps the field as it
 * was, the name record sets it to 0.
 */
#include "MODEL/TemplateObject.h"

#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(TemplateObject, WfStorableObject)
QUARVIN_IMPLEMENT_CLASS(ActStateCustName, WfStorableObject)

namespace {
// A 16-bit item read as an unsigned value; the field stays when the tag is
// absent.
void GetUnsigned(StorageSeq* seq, int32_t tag, int32_t& field) {
    int16_t value = 0;
    // The item arrives signed, so a stored 0xFFFF is read as -1; the cast turns it back into
    // 65535, which still equals kGeneralScope.
    if (seq->GetShort(value, tag) != 0) field = static_cast<uint16_t>(value);
}
void GetUnsignedLow(StorageSeq* seq, int32_t tag, uint8_t& field) {
    int16_t value = 0;
    // Only the low byte fits the field: 0x0105 would load as 5.
    if (seq->GetShort(value, tag) != 0) field = static_cast<uint8_t>(value & 0xFF);
}
}  // namespace

TemplateObject::TemplateObject(const VString& text, int32_t scopeOwner, uint8_t scopeState,
                               uint8_t code, int32_t kind, int32_t value1, int32_t value2,
                               int32_t value3)
    : m_kind(kind),
      m_code(code),
      m_scopeOwner(scopeOwner),
      m_scopeState(scopeState),
      m_text(text),
      m_values{text.IsEmpty() ? kUnset : 1, value1, value2, value3} {}

TemplateObject::~TemplateObject() = default;

// The object must come from new, and the caller must not touch it after this call.
int32_t TemplateObject::Free() {
    delete this;
    return 1;
}

void TemplateObject::SetText(const VString& text) {
    m_text = text;
    m_values[0] = text.GetLength() > 0 ? 1 : kUnset;
}

int32_t TemplateObject::GetValue(int32_t index) const {
    return index >= 0 && index <= 3 ? m_values[index] : kUnset;
}

void TemplateObject::SetValue(int32_t index, int32_t value) {
    if (index >= 0 && index <= 3) m_values[index] = value;
}

void TemplateObject::SetFlagValue(int32_t index, int32_t flag, int32_t unset) {
    // Unset wins over the flag: flag 1 with unset 1 stores 2. The index check is left to SetValue.
    SetValue(index, unset != 0 ? kUnset : (flag != 0 ? 1 : 0));
}

bool TemplateObject::IsValueUnset(int32_t index) const {
    return GetValue(index) == kUnset;
}

void TemplateObject::ResetValue(int32_t index, int32_t toUnset) {
    if (index == 0) {
        if (toUnset != 0) {
            m_text.Clear();
            m_values[0] = kUnset;
        } else {
            // The text is not looked at, so state 1 can stand beside an empty text.
            m_values[0] = 1;
        }
    } else if (index >= 1 && index <= 3) {
        if (toUnset != 0)
            m_values[index] = kUnset;
        else if (m_values[index] == kUnset)
            m_values[index] = 0;
    }
}

void TemplateObject::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->PutString(m_text, kTagText);
    seq->PutShort(m_scopeOwner, kTagScopeOwner);
    seq->PutShort(m_scopeState, kTagScopeState);
    seq->PutShort(m_code, kTagCode);
    seq->PutShort(m_kind, kTagKind);
    seq->PutShort(m_values[0], kTagTextState);
    seq->PutShort(m_values[1], kTagValue1);
    seq->PutShort(m_values[2], kTagValue2);
    seq->PutShort(m_values[3], kTagValue3);
}

int32_t TemplateObject::Load(StorageSeq* seq) {
    // Null is the one case that answers -1; missing items still give 1.
    if (seq == nullptr) return -1;
    seq->GetString(m_text, kTagText);
    GetUnsigned(seq, kTagScopeOwner, m_scopeOwner);
    GetUnsignedLow(seq, kTagScopeState, m_scopeState);
    GetUnsignedLow(seq, kTagCode, m_code);
    GetUnsigned(seq, kTagKind, m_kind);
    // The text state is taken from the record, not worked out from the text just loaded.
    GetUnsigned(seq, kTagTextState, m_values[0]);
    GetUnsigned(seq, kTagValue1, m_values[1]);
    GetUnsigned(seq, kTagValue2, m_values[2]);
    GetUnsigned(seq, kTagValue3, m_values[3]);
    return 1;
}

ActStateCustName::~ActStateCustName() = default;

int32_t ActStateCustName::Free() {
    delete this;
    return 1;
}

void ActStateCustName::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->PutString(m_text, kTagText);
    seq->PutShort(m_index, kTagIndex);
    seq->PutShort(m_second, kTagSecond);
    seq->PutShort(m_kind, kTagKind);
    seq->PutShort(m_disabled, kTagDisabled);
}

int32_t ActStateCustName::Load(StorageSeq* seq) {
    if (seq == nullptr) return -1;
    seq->GetString(m_text, kTagText);
    int16_t value = 0;
    // The result of GetShort picks between value and 0, so a number left in value by an earlier
    // read cannot slip into the next field.
    m_index = seq->GetShort(value, kTagIndex) != 0 ? value : 0;
    m_second = seq->GetShort(value, kTagSecond) != 0 ? value : 0;
    m_kind = seq->GetShort(value, kTagKind) != 0 ? value : 0;
    m_disabled = seq->GetShort(value, kTagDisabled) != 0 ? value : 0;
    return 1;
}
