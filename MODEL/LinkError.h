#pragma once
// One finding of the consistency check or of the script check: an error
// code 1..60 with a severity, the map object it concerns and the argument
// texts that fill the placeholders of its message. The checks never show a
// finding at once; they put records like this one into the business
// process's error lists, which the error dialogs list, sorted.
//
// Every code has two string-table texts: the message, with "%s"
// placeholders (MessageId), and the general rule it breaks (RuleId).
//
// A record belongs to one list at a time; deleting it deletes its argument
// texts. The object it concerns is not owned: null means the business
// process itself.

#include <cstdint>
#include <memory>

#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"

class WfComponent;

class LinkError : public VObject {
    QUARVIN_DECLARE_CLASS(LinkError)

public:
    static constexpr int32_t kFirstCode = 1;
    static constexpr int32_t kLastCode = 60;
    // The warning of scripts of an older map that the reader could not place
    // in their workflow's protocol: a code of its own beyond the check's.
    static constexpr int32_t kDroppedScriptsCode = 61;
    // Severities: only a fatal record blocks generation.
    static constexpr int32_t kWarning = 0;
    static constexpr int32_t kFatal = 1;
    static constexpr int32_t kInformation = 2;
    // Section of a record that is not a script error.
    static constexpr int32_t kNoSection = 0xFFFF;
    // The code of a link that no path reaches: always listed last.
    static constexpr int32_t kUnreachedLinkCode = 13;
    // Arguments beyond this many are not shown.
    static constexpr int32_t kMaxShownArguments = 6;
    // String ids: message of code n is kMessageBase + n, rule kRuleBase + n.
    static constexpr int32_t kMessageBase = 26100;
    static constexpr int32_t kRuleBase = 26200;

    // No arguments yet; section kNoSection, script key and line 0, no text.
    LinkError(int32_t code, WfComponent* object, int32_t severity, int32_t pathFlag);
    LinkError(const LinkError&) = delete;
    LinkError& operator=(const LinkError&) = delete;
    ~LinkError() override;

    int32_t Free() override;

    // Appends a copy of the text (null counts as empty) as the next argument
    // and answers this record, so that calls chain.
    LinkError* AddArgument(const char* text);

    // The message of the code with the arguments in the places of its "%s"
    // (in order; "%%" gives "%"); a placeholder without an argument stays
    // empty and arguments beyond the sixth are not used. Without arguments
    // the message as it stands, placeholders included. Empty for a code
    // below 0 or one without a text.
    VString GetText() const;
    // String ids and texts of a code (0 for a code outside 1..60).
    static int32_t MessageId(int32_t code);
    static int32_t RuleId(int32_t code);
    static VString GetRuleText(int32_t code);

    // Same code and object, and either both without arguments, or both
    // with arguments, the same path flag and the same argument texts.
    bool IsEqual(const VObject* other) const override;
    // The order of the sorted error lists: fatal errors, then warnings, then
    // information, and unreached links (code 13) last; within one rank the
    // records of path flag 0 before those of path flag 1.
    int32_t Compare(const VObject* other) const override;

    int32_t GetCode() const { return m_code; }
    int32_t GetSeverity() const { return m_severity; }
    void SetSeverity(int32_t severity) { m_severity = severity; }
    WfComponent* GetObject() const { return m_object; }
    void SetObject(WfComponent* object) { m_object = object; }
    int32_t GetPathFlag() const { return m_pathFlag; }
    int32_t GetArgumentCount() const;
    // The argument of that index, or null.
    const VString* GetArgument(int32_t index) const;

    // Script errors: the script list (or 0 for the declarations) holding the
    // error, the key of the script in it, the line in the script (from 1) and
    // the name of the script or section shown in the validation list.
    int32_t GetSection() const { return m_section; }
    void SetSection(int32_t section) { m_section = section; }
    int32_t GetScriptKey() const { return m_scriptKey; }
    void SetScriptKey(int32_t key) { m_scriptKey = key; }
    int32_t GetLine() const { return m_line; }
    void SetLine(int32_t line) { m_line = line; }
    const VString& GetScriptName() const { return m_text; }
    void SetScriptName(const char* text) { m_text.Assign(text); }

private:
    int32_t Rank() const;

    int32_t m_code;
    int32_t m_severity;
    WfComponent* m_object;               // not owned
    std::unique_ptr<VOwnedCollect<VString>> m_arguments;  // made on first use
    int32_t m_section = kNoSection;
    int32_t m_scriptKey = 0;
    int32_t m_line = 0;
    int32_t m_pathFlag;
    VString m_text;
};
