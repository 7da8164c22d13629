/*
 * Holds one role as three texts and an id, and supplies the helpers that trim and split typed role
 * lists. Typed values enter through the constructor that fills a missing name from the short name
 * and the reverse, while Load takes the stored values back as they are, without filling. Sorting
 * compares names, whereas IsSameRole starts from the id.
 */
#include "MODEL/BPRole.h"

#include "foundation/StorageSeq.h"
#include "foundation/VString.h"
#include "platform/Resources.h"

namespace rolenames {

namespace {
constexpr int kAnyoneString = 11200;

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
}  // namespace

std::string_view TrimBlanks(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

// The entries are views into the caller's text, so they are valid just as long as that text is.
std::vector<std::string_view> SplitList(std::string_view text) {
    std::vector<std::string_view> entries;
    size_t start = 0;
    // The bound is inclusive so that the part after the last comma gets its round even when it is
    // empty. For "A, ,B" the rounds give A, a blank entry that is dropped, and B; start then
    // becomes 6, past the size of 5, and the loop ends.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view entry = TrimBlanks(text.substr(start, comma - start));
        if (!entry.empty()) entries.push_back(entry);
        start = comma + 1;
    }
    return entries;
}

const std::string& AnyoneName() {
    // Loaded once: the string table does not change while the program runs.
    static const std::string name = pf::LoadString(kAnyoneString);
    return name;
}

}  // namespace rolenames

QUARVIN_IMPLEMENT_CLASS(BPRole, WfStorableObject)

BPRole::BPRole() = default;

BPRole::BPRole(const char* name, int32_t id, const char* shortName, const char* description)
    : m_id(id) {
    std::string givenName = name ? name : "";
    std::string givenShort = shortName ? shortName : "";
    m_name = givenName.empty() ? givenShort : givenName;
    // Tests the texts as given, not the members just set. An empty name with the short name "Mgr"
    // ends up as "Mgr" in both.
    m_shortName = (givenShort.empty() && !givenName.empty()) ? givenName : givenShort;
    m_description = description ? description : "";
}

BPRole::BPRole(const std::string& name, int32_t id, const std::string& shortName,
               const std::string& description)
    : m_name(name), m_shortName(shortName), m_description(description), m_id(id) {}

BPRole::BPRole(const BPRole* other) {
    if (other != nullptr) *this = *other;
}

BPRole::~BPRole() = default;

int32_t BPRole::Free() {
    // The role must have been made with new, and no member may be touched after this.
    delete this;
    return 1;
}

int32_t BPRole::Compare(const VObject* other) const {
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(BPRole))) return 1;
    return VString::CompareTexts(m_name.c_str(), static_cast<const BPRole*>(other)->m_name.c_str());
}

void BPRole::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->PutCString(m_name, kTagName);
    seq->PutCString(m_shortName, kTagShortName);
    seq->PutLong(m_id, kTagId);
    seq->PutCString(m_description, kTagDescription);
    // The name under which generated forms refer to the role's field; other
    // programs read it, this one never does.
    VString fieldName;
    // An id of 7 gives "Field:Role_7_ID". Other programs depend on this form.
    fieldName.Format("Field:Role_%ld_ID", static_cast<long>(m_id));
    seq->PutString(fieldName, kTagFieldName);
}

int32_t BPRole::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    seq->GetCString(m_name, kTagName);
    seq->GetCString(m_shortName, kTagShortName);
    seq->GetLong(m_id, kTagId);
    seq->GetCString(m_description, kTagDescription);
    return 1;
}

bool BPRole::IsSameRole(const BPRole* other) const {
    if (other == nullptr) return false;
    if (m_id != other->m_id) return false;
    // Two empty short names are equal too, so the id alone then decides.
    return m_name == other->m_name || m_shortName == other->m_shortName;
}
