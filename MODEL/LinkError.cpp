/*
 * Holds one finding of a check, fills its message text and gives it a place in a sorted list.
 * AddArgument gathers the texts, GetText loads the message under the id from MessageId and puts
 * them in, and Rank feeds Compare. IsEqual and Compare look at different fields, so two records
 * can compare as 0 without being equal.
 */
#include "MODEL/LinkError.h"

QUARVIN_IMPLEMENT_CLASS(LinkError, VObject)

LinkError::LinkError(int32_t code, WfComponent* object, int32_t severity, int32_t pathFlag)
    : m_code(code), m_severity(severity), m_object(object), m_pathFlag(pathFlag) {}

LinkError::~LinkError() = default;

int32_t LinkError::Free() {
    // The record must have been made with new, and the caller may not touch it after this call.
    delete this;
    return 1;
}

LinkError* LinkError::AddArgument(const char* text) {
    // The list is made with its first argument, so a null list means no arguments; IsEqual relies
    // on that.
    if (m_arguments == nullptr) m_arguments = std::make_unique<VOwnedCollect<VString>>();
    m_arguments->Add(new VString(text));
    return this;
}

int32_t LinkError::GetArgumentCount() const {
    return m_arguments != nullptr ? m_arguments->GetCount() : 0;
}

const VString* LinkError::GetArgument(int32_t index) const {
    if (index < 0 || index >= GetArgumentCount()) return nullptr;
    return m_arguments->At(index);
}

int32_t LinkError::MessageId(int32_t code) {
    // Code 13 gives 26113 and code 61 gives 26161; the 0 for other codes tells GetText to load
    // nothing.
    return (code >= kFirstCode && code <= kLastCode) || code == kDroppedScriptsCode
               ? kMessageBase + code
               : 0;
}

int32_t LinkError::RuleId(int32_t code) {
    return (code >= kFirstCode && code <= kLastCode) || code == kDroppedScriptsCode
               ? kRuleBase + code
               : 0;
}

VString LinkError::GetRuleText(int32_t code) {
    VString text;
    if (int32_t id = RuleId(code)) text.LoadString(id);
    return text;
}

VString LinkError::GetText() const {
    VString message;
    if (int32_t id = MessageId(m_code)) message.LoadString(id);
    const int32_t count = GetArgumentCount();
    if (count == 0) return message;

    // The placeholders are filled one by one from the arguments, never by
    // handing the message to a formatter as a format: a message may hold
    // more placeholders than the check gave arguments.
    const std::string& format = message.Str();
    std::string result;
    int32_t next = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            result += c;
            continue;
        }
        char kind = format[i + 1];
        if (kind == '%') {
            result += '%';
            ++i;
        } else if (kind == 's') {
            // With the one argument "A", the message "%s in %s" becomes "A in ".
            if (next < count && next < kMaxShownArguments) result += GetArgument(next)->Str();
            ++next;
            ++i;
        } else {
            // Only the percent sign is copied here; the next round copies the character after it,
            // so "%d" stays "%d".
            result += c;
        }
    }
    return VString(result);
}

bool LinkError::IsEqual(const VObject* other) const {
    if (other == this) return true;
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(LinkError))) return false;
    const auto* error = static_cast<const LinkError*>(other);
    if (m_code != error->m_code || m_object != error->m_object) return false;
    // Each record owns its list, so the pointers match only when both are null; the path flag is
    // then not compared.
    if (m_arguments == error->m_arguments) return true;
    if (m_arguments == nullptr || error->m_arguments == nullptr) return false;
    if (m_pathFlag != error->m_pathFlag) return false;
    const int32_t count = GetArgumentCount();
    if (count != error->GetArgumentCount()) return false;
    for (int32_t i = 0; i < count; ++i) {
        if (GetArgument(i)->Str() != error->GetArgument(i)->Str()) return false;
    }
    return true;
}

int32_t LinkError::Rank() const {
    // Tested before the severity, so even a fatal record of this code ranks last.
    if (m_code == kUnreachedLinkCode) return 3;
    if (m_severity == kInformation) return 2;
    if (m_severity == kWarning) return 1;
    return 0;
}

int32_t LinkError::Compare(const VObject* other) const {
    if (other == this) return 0;
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(LinkError))) return 1;
    const auto* error = static_cast<const LinkError*>(other);
    int32_t byRank = Rank() - error->Rank();
    if (byRank != 0) return byRank;
    return m_pathFlag - error->m_pathFlag;
}
