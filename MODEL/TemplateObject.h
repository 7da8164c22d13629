#pragma once
// One customisation of a workflow template: for a state or an act group,
// either for the whole protocol (general: scope owner 0xFFFF, scope state
// 0) or for one state (scope owner 1, scope state = that state), a
// substitution name and three values. Every value is 0, 1 or 2, where 2
// means "not set here, look further" (in the template's general entries,
// then in its base templates).
//
// Value index 0 is the text state (1 the entry has a substitution name, 2
// it has none); 1 "Automatic" of a state; 2 the exception mark; 3 disabled
// (an act group that is not enabled).
//
// ActStateCustName is the record in which maps older than format 0x300
// kept customised names; it is read only to be converted (WfTemplate).

#include <cstdint>

#include "foundation/WfStorableObject.h"
#include "foundation/VString.h"

class TemplateObject : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(TemplateObject)

public:
    // Entry kinds. Old records also hold kind 0 (an act), converted on load.
    static constexpr int32_t kStateEntry = 1;
    static constexpr int32_t kActGroupEntry = 4;
    // Scope owners.
    static constexpr int32_t kGeneralScope = 0xFFFF;
    static constexpr int32_t kStateScope = 1;
    // A value that is not set.
    static constexpr int32_t kUnset = 2;

    // Record tags.
    static constexpr int32_t kTagText = 8302;
    static constexpr int32_t kTagScopeOwner = 8311;
    static constexpr int32_t kTagScopeState = 8312;
    static constexpr int32_t kTagCode = 8305;
    static constexpr int32_t kTagKind = 8306;
    static constexpr int32_t kTagTextState = 8310;
    static constexpr int32_t kTagValue1 = 8307;
    static constexpr int32_t kTagValue2 = 8313;
    static constexpr int32_t kTagValue3 = 8314;

    // Act-group entry, general, code 0, no text, every value unset.
    TemplateObject() = default;
    // The text state is 1 when the text is not empty, else 2.
    TemplateObject(const VString& text, int32_t scopeOwner, uint8_t scopeState, uint8_t code,
                   int32_t kind, int32_t value1, int32_t value2, int32_t value3);
    TemplateObject(const TemplateObject&) = default;
    TemplateObject& operator=(const TemplateObject&) = default;
    ~TemplateObject() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    uint8_t GetCode() const { return m_code; }
    void SetCode(uint8_t code) { m_code = code; }
    int32_t GetScopeOwner() const { return m_scopeOwner; }
    uint8_t GetScopeState() const { return m_scopeState; }
    void SetScope(int32_t scopeOwner, uint8_t scopeState) {
        m_scopeOwner = scopeOwner;
        m_scopeState = scopeState;
    }
    const VString& GetText() const { return m_text; }

    // Sets the text; the text state becomes 1 when it has at least one
    // character, else 2.
    void SetText(const VString& text);
    // Index 0 is the text state, 1..3 the values; any other index answers
    // 2 (not set).
    int32_t GetValue(int32_t index) const;
    // Nothing for an index outside 0..3.
    void SetValue(int32_t index, int32_t value);
    // 2 when unset, else 1 or 0 by the flag.
    void SetFlagValue(int32_t index, int32_t flag, int32_t unset);
    // True when the value is 2, or the index is not 0..3.
    bool IsValueUnset(int32_t index) const;
    // Index 1..3: to unset makes the value 2; otherwise a value of 2
    // becomes 0 and any other value stays. Index 0: to unset clears the
    // text and sets text state 2; otherwise sets text state 1.
    void ResetValue(int32_t index, int32_t toUnset);

private:
    int32_t m_kind = kActGroupEntry;
    uint8_t m_code = 0;
    int32_t m_scopeOwner = kGeneralScope;
    uint8_t m_scopeState = 0;
    VString m_text;
    // [0] the text state, [1..3] the three values.
    int32_t m_values[4] = {kUnset, kUnset, kUnset, kUnset};
};

// A customised name of an act or a state in maps older than format 0x300.
class ActStateCustName : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(ActStateCustName)

public:
    static constexpr int32_t kTagText = 4910;
    static constexpr int32_t kTagIndex = 4920;
    static constexpr int32_t kTagSecond = 4925;
    static constexpr int32_t kTagKind = 4930;
    static constexpr int32_t kTagDisabled = 4935;

    ActStateCustName() = default;
    ~ActStateCustName() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    // A missing number reads as 0.
    int32_t Load(StorageSeq* seq) override;

    const VString& GetText() const { return m_text; }
    int16_t GetIndex() const { return m_index; }
    int32_t GetKind() const { return m_kind; }
    int32_t GetDisabled() const { return m_disabled; }

private:
    VString m_text;
    int16_t m_index = 0;  // a state index 0..8 or an act index 0..19
    int16_t m_second = 0;
    int32_t m_kind = 0;  // 1 state, otherwise act
    int32_t m_disabled = 0;
};
