/*
 * Keeps an ordered list of pointers to roles of a table and keeps the binding between the two in
 * step. A bound set holds the table and the number it got on registration: the constructors and
 * Attach register it, the destructor unregisters it, and Unbind forgets both when the table goes
 * first. Removals by index, name or object all pass through RemoveAt, which refills an emptied set
 * through FallBackToAnyone. Contains and FindIndex compare texts, while Remove and IsSubsetOf go
 * by the role object itself.
 */
#include "MODEL/RoleSet.h"

#include "MODEL/BPRole.h"
#include "MODEL/RoleTable.h"
#include "foundation/TextCase.h"

using rolenames::TrimBlanks;

RoleSet::RoleSet() = default;

RoleSet::RoleSet(RoleTable* table) {
    if (table != nullptr) {
        m_table = table;
        table->Register(this);
    }
}

// The registration number is not copied: Register gives the copy one of its own. With the other
// set's number, the destructor of the copy would unregister the wrong set.
RoleSet::RoleSet(const RoleSet& other) : VOrdCollect(other) {
    if (other.m_table != nullptr) {
        m_table = other.m_table;
        m_table->Register(this);
    }
}

RoleSet::~RoleSet() {
    if (m_table != nullptr) m_table->Unregister(m_registration);
}

// The entries stay in the set; Attach drops them before it binds the set again.
void RoleSet::Unbind() {
    m_table = nullptr;
    m_registration = -1;
}

void RoleSet::Attach(RoleTable* table) {
    if (m_table != nullptr || table == nullptr) return;
    m_table = table;
    RemoveAll();
    table->Register(this);
}

int32_t RoleSet::AddRole(BPRole* role) {
    if (role == nullptr || m_table == nullptr) return 0;
    // A nonzero FindClash is wanted here: it means that the table has a role sharing a text with
    // this one.
    if (Contains(role) || m_table->FindClash(role) == 0) return 0;
    VOrdCollect::Add(role);
    return 1;
}

void RoleSet::AddAll(const RoleSet& other) {
    // A copy of the pointers, in case the other set is this one.
    VOrdCollect roles(other);
    for (int32_t i = 0; i < roles.GetCount(); ++i) {
        auto* role = static_cast<BPRole*>(roles.At(i));
        if (role != nullptr && !Contains(role)) AddRole(role);
    }
}

bool RoleSet::Contains(const BPRole* role) const {
    if (role == nullptr) return false;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const BPRole* held = GetAt(i);
        if (held == nullptr) continue;
        if (EqualNoCase(held->GetShortName(), role->GetShortName()) ||
            EqualNoCase(held->GetShortName(), role->GetName()) ||
            EqualNoCase(held->GetName(), role->GetShortName()) ||
            EqualNoCase(held->GetName(), role->GetName()))
            return true;
    }
    return false;
}

bool RoleSet::FindIndex(const char* text, int32_t& index) const {
    std::string_view wanted = TrimBlanks(text ? text : "");
    // Short names of the whole set go first. With entry 0 named B, short name X, and entry 1 named
    // C, short name B, the text b gives 1, not 0.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < GetCount(); ++i) {
            const BPRole* role = GetAt(i);
            if (role != nullptr &&
                EqualNoCase(wanted, pass == 0 ? role->GetShortName() : role->GetName())) {
                index = i;
                return true;
            }
        }
    }
    index = -1;
    return false;
}

// Removing the only entry when it is "Anyone" puts that role straight back while the table has it,
// so the count stays 1. A loop that removes until the set is empty would then not end; RemoveAll
// is the way to empty it.
VObject* RoleSet::RemoveAt(int32_t index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    VObject* role = VOrdCollect::RemoveAt(index);
    FallBackToAnyone();
    return role;
}

int32_t RoleSet::RemoveByName(const char* text) {
    int32_t index = -1;
    if (!FindIndex(text, index)) return 0;
    RemoveAt(index);
    return 1;
}

int32_t RoleSet::Remove(BPRole* role) {
    int32_t index = IndexOf(role);
    if (role == nullptr || index < 0) return 0;
    RemoveAt(index);
    return 1;
}

void RoleSet::FallBackToAnyone() {
    if (GetCount() != 0 || m_table == nullptr) return;
    AddRole(m_table->FindByNameExact(rolenames::AnyoneName()));
}

BPRole* RoleSet::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return static_cast<BPRole*>(VOrdCollect::At(index));
}

std::string RoleSet::NameAt(int32_t index) const {
    const BPRole* role = GetAt(index);
    return role ? role->GetName() : std::string();
}

std::string RoleSet::ShortNameAt(int32_t index) const {
    const BPRole* role = GetAt(index);
    return role ? role->GetShortName() : std::string();
}

std::string RoleSet::DescriptionAt(int32_t index) const {
    const BPRole* role = GetAt(index);
    return role ? role->GetDescription() : std::string();
}

int32_t RoleSet::IdAt(int32_t index) const {
    const BPRole* role = GetAt(index);
    return role ? role->GetId() : -1;
}

void RoleSet::Join(std::string& out, const std::string& (*field)(const BPRole&)) const {
    out.clear();
    // A flag rather than a test for an empty out: the first text may itself be empty and still
    // needs a separator after it.
    bool first = true;
    for (int32_t i = 0; i < GetCount(); ++i) {
        const BPRole* role = GetAt(i);
        if (role == nullptr) continue;
        if (!first) out += ", ";
        out += field(*role);
        first = false;
    }
}

std::string RoleSet::JoinNames() const {
    std::string out;
    // The stated return type is needed: without it the lambda would return a string by value and
    // not convert to the function pointer Join takes.
    Join(out, [](const BPRole& role) -> const std::string& { return role.GetName(); });
    return out;
}

std::string RoleSet::JoinShortNames() const {
    std::string out;
    Join(out, [](const BPRole& role) -> const std::string& { return role.GetShortName(); });
    return out;
}

std::string RoleSet::JoinDescriptions() const {
    std::string out;
    Join(out, [](const BPRole& role) -> const std::string& { return role.GetDescription(); });
    return out;
}

std::vector<int32_t> RoleSet::GetIdList() const {
    std::vector<int32_t> ids;
    if (GetCount() == 0) return ids;
    for (int32_t i = 0; i < GetCount(); ++i) ids.push_back(IdAt(i));
    ids.push_back(-1);
    return ids;
}

int32_t RoleSet::SetFromText(const char* text) {
    RemoveAll();
    if (text == nullptr || *text == '\0') return 1;
    if (m_table == nullptr) return 0;
    std::vector<int32_t> indices;
    std::string errorText;
    // Checks the whole text before anything is added, so an unknown or repeated role leaves the
    // set empty rather than half filled. The indices themselves are not used.
    if (m_table->ParseRoleList(text, indices, errorText) == 0) return 0;
    for (std::string_view entry : rolenames::SplitList(text)) {
        if (BPRole* role = m_table->FindByName(std::string(entry).c_str())) VOrdCollect::Add(role);
    }
    return 1;
}

int32_t RoleSet::SetAtByName(const char* text, int32_t index) {
    if (m_table == nullptr || index < 0 || index >= GetCount()) return 0;
    int32_t tableIndex = -1;
    // This lookup also accepts a short name, the next one only a name, so a text that is merely a
    // short name ends with 0 and the entry unchanged.
    if (!m_table->FindIndex(text, tableIndex)) return 0;
    BPRole* role = m_table->FindByName(text);
    if (role == nullptr) return 0;
    SetAt(index, role);
    return 1;
}

int32_t RoleSet::SetAtById(int32_t id, int32_t index) {
    if (m_table == nullptr || index < 0 || index >= GetCount()) return 0;
    BPRole* role = m_table->FindById(id);
    if (role == nullptr) return 0;
    SetAt(index, role);
    return 1;
}

bool RoleSet::IsSubsetOf(const VOrdCollect& list) const {
    if (GetCount() == 0) return false;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (list.IndexOf(VOrdCollect::At(i)) < 0) return false;
    return true;
}

int32_t RoleSet::ParseToIndices(const char* text, std::vector<int32_t>& indices,
                                std::string& errorText) const {
    indices.clear();
    errorText.clear();
    for (std::string_view entry : rolenames::SplitList(text ? text : "")) {
        int32_t index = -1;
        if (!FindIndex(std::string(entry).c_str(), index)) {
            // The caller gets the first unknown entry and no indices. On success, with roles A and
            // B at 0 and 1, the text "B,A" gives 1, 0, -1.
            errorText.assign(entry);
            indices.clear();
            return 0;
        }
        indices.push_back(index);
    }
    indices.push_back(-1);
    return 1;
}
