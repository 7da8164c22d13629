/*
 * Holds the role objects, finds them by name, short name or id, and tracks the role sets that
 * point to them. FindIndex tries the short names of the whole table before any name, and the
 * adding methods use such comparisons to refuse clashes. Before RemoveRole deletes a role, it
 * takes it out of the registered sets and out of the owner's participants and data items. A set's
 * registration number is its position in m_roleSets plus one, so that list and the numbers must
 * change together. LoadRoles replaces all roles and tries to add the built-in one if it was not
 * read.
 */
#include "MODEL/RoleTable.h"

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/Participant.h"
#include "MODEL/RoleSet.h"
#include "MODEL/WfComponent.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"

using rolenames::TrimBlanks;

namespace {

// A lookup never matches an empty text or an empty name.
bool Matches(std::string_view text, const std::string& name) {
    // Thanks to the empty tests, roles without a short name do not clash with each other in
    // FindClash.
    return !text.empty() && !name.empty() && EqualNoCase(text, name);
}

}  // namespace

RoleTable::RoleTable() {
    const std::string& anyone = rolenames::AnyoneName();
    VOrdCollect::Add(new BPRole(anyone, 1, anyone, std::string()));
    m_lastId = 1;
}

RoleTable::~RoleTable() {
    // A set destroyed after the table would otherwise call Unregister on an object that is gone.
    UnbindAll();
}

void RoleTable::UnbindAll() {
    for (int32_t i = 0; i < m_roleSets.GetCount(); ++i)
        if (RoleSet* set = GetRoleSetAt(i)) set->Unbind();
    m_roleSets.RemoveAll();
}

int32_t RoleTable::AddRole(const char* name, int32_t id, const char* shortName,
                           const char* description) {
    int32_t index = -1;
    // Compares the new name with both texts of each role: with a role Clerk, short name CL, the
    // name cl is refused. The new short name is not compared here, whereas Add compares both.
    if (FindIndex(name, index)) return 0;
    std::string trimmed(TrimBlanks(name ? name : ""));
    VOrdCollect::Add(new BPRole(trimmed.c_str(), id, shortName, description));
    m_lastId = id;
    return 1;
}

int32_t RoleTable::AddRole(const std::string& name, int32_t id, const std::string& shortName,
                           const std::string& description) {
    int32_t index = -1;
    if (FindIndex(name, index)) return 0;
    // The name is stored as given, while the overload above trims it.
    VOrdCollect::Add(new BPRole(name, id, shortName, description));
    m_lastId = id;
    return 1;
}

int32_t RoleTable::Add(BPRole* role) {
    // On 0 the role is not stored and stays with the caller.
    if (role == nullptr || FindClash(role) != 0) return 0;
    VOrdCollect::Add(role);
    m_lastId = role->GetId();
    return 1;
}

int32_t RoleTable::FindClash(const BPRole* role) const {
    if (role == nullptr) return 0;
    // Which text of the given role is compared with which text of the
    // table's roles, in the order of the answers 1 to 4.
    struct Pass {
        bool givenShort;
        bool tableShort;
    };
    static constexpr Pass kPasses[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    // Each pass covers the whole table, so the lowest answer wins over the earliest role. Given
    // name Clerk and short name CL, and a table role named CL with short name X, pass 0 finds
    // nothing and pass 1 answers 2. A named role already in the table clashes with itself, which
    // RoleSet::AddRole relies on.
    for (int32_t pass = 0; pass < 4; ++pass) {
        const std::string& given =
            kPasses[pass].givenShort ? role->GetShortName() : role->GetName();
        for (int32_t i = 0; i < GetCount(); ++i) {
            const BPRole* other = GetAt(i);
            if (other == nullptr) continue;
            const std::string& theirs =
                kPasses[pass].tableShort ? other->GetShortName() : other->GetName();
            if (Matches(given, theirs)) return pass + 1;
        }
    }
    return 0;
}

bool RoleTable::FindIndexSkipping(std::string_view text, int32_t& index,
                                  const BPRole* except) const {
    index = -1;
    std::string_view wanted = TrimBlanks(text);
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < GetCount(); ++i) {
            const BPRole* role = GetAt(i);
            if (role == nullptr) continue;
            // Skipped in both passes, so a caller can ask whether some other role has the text.
            if (except != nullptr && role->IsSameRole(except)) continue;
            if (Matches(wanted, pass == 0 ? role->GetShortName() : role->GetName())) {
                index = i;
                return true;
            }
        }
    }
    return false;
}

bool RoleTable::FindIndex(const char* text, int32_t& index) const {
    return FindIndexSkipping(text ? text : "", index, nullptr);
}

bool RoleTable::FindIndex(const std::string& text, int32_t& index) const {
    return FindIndexSkipping(text, index, nullptr);
}

bool RoleTable::FindIndexExcept(const char* text, int32_t& index, const BPRole* except) const {
    // Without this test a null role would skip nothing and turn the call into a plain FindIndex.
    if (except == nullptr) {
        index = -1;
        return false;
    }
    return FindIndexSkipping(text ? text : "", index, except);
}

BPRole* RoleTable::FindByName(const char* text) const {
    std::string_view wanted = text ? text : "";
    // The text is tried with its blanks first, as a stored name may have blanks around it.
    if (BPRole* role = FindByNameExact(std::string(wanted))) return role;
    std::string_view trimmed = TrimBlanks(wanted);
    if (trimmed.size() == wanted.size()) return nullptr;
    return FindByNameExact(std::string(trimmed));
}

// Exact as to blanks only: letter case is still ignored, and short names are not looked at.
BPRole* RoleTable::FindByNameExact(const std::string& name) const {
    for (int32_t i = 0; i < GetCount(); ++i) {
        BPRole* role = GetAt(i);
        if (role != nullptr && EqualNoCase(role->GetName(), name)) return role;
    }
    return nullptr;
}

BPRole* RoleTable::FindById(int32_t id) const {
    int32_t index = -1;
    return FindIndexById(id, index) ? GetAt(index) : nullptr;
}

bool RoleTable::FindIndexById(int32_t id, int32_t& index) const {
    for (int32_t i = 0; i < GetCount(); ++i) {
        const BPRole* role = GetAt(i);
        if (role != nullptr && role->GetId() == id) {
            index = i;
            return true;
        }
    }
    index = -1;
    return false;
}

BPRole* RoleTable::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return At(index);
}

int32_t RoleTable::ParseRoleList(const char* text, std::vector<int32_t>& indices,
                                 std::string& errorText) const {
    indices.clear();
    errorText.clear();
    // One flag per position of the table, however many roles it holds.
    std::vector<bool> listed(static_cast<size_t>(GetCount()), false);
    for (std::string_view entry : rolenames::SplitList(text ? text : "")) {
        int32_t index = -1;
        if (!FindIndex(std::string(entry), index)) {
            errorText.assign(entry);
            indices.clear();
            return 0;
        }
        // The flags go by table position, so naming one role in two ways is a repeat too: with
        // Clerk, short name CL, the text "CL,clerk" finds the same index twice and fails.
        if (listed[static_cast<size_t>(index)]) {
            // An empty error text tells the caller that a role was named
            // twice.
            indices.clear();
            return 0;
        }
        listed[static_cast<size_t>(index)] = true;
        indices.push_back(index);
    }
    // With Clerk at position 1, the text "Clerk" gives 1, -1.
    indices.push_back(-1);
    return 1;
}

bool RoleTable::IsRoleUsed(const BPRole* role) const {
    for (int32_t i = 0; i < m_roleSets.GetCount(); ++i) {
        const RoleSet* set = GetRoleSetAt(i);
        // Contains goes by names, so a set holding another role object with the same name counts
        // as well.
        if (set != nullptr && set->Contains(role)) return true;
    }
    return m_owner != nullptr && m_owner->IsRoleUsedInForms(role) != 0;
}

int32_t RoleTable::RemoveRole(BPRole* role) {
    int32_t index = IndexOf(role);
    if (role == nullptr || index < 0) return 0;
    for (int32_t i = 0; i < m_roleSets.GetCount(); ++i) {
        RoleSet* set = GetRoleSetAt(i);
        // Remove refills a set it empties with "Anyone", which can still be found because no role
        // has left the table yet.
        if (set != nullptr && set->Contains(role)) set->Remove(role);
    }
    // Must come before the delete, as the role is still compared with each reference.
    ClearRoleReferences(role);
    // The fallback of a set that lost its last role puts "Anyone" back;
    // when "Anyone" itself is removed, no set may keep the pointer.
    for (int32_t i = 0; i < m_roleSets.GetCount(); ++i) {
        RoleSet* set = GetRoleSetAt(i);
        if (set == nullptr) continue;
        // The base class RemoveAt is called so that no fallback adds the role again. The search
        // repeats until nothing is found, since SetAtByName and SetAtById can put one role at
        // several indices.
        for (int32_t at = set->IndexOf(role); at >= 0; at = set->IndexOf(role))
            set->VOrdCollect::RemoveAt(at);
    }
    VOrdCollect::RemoveAt(IndexOf(role));
    delete role;
    return 1;
}

int32_t RoleTable::RemoveRoleByName(const char* text) {
    int32_t index = -1;
    if (!FindIndex(text, index)) return 0;
    return RemoveRole(GetAt(index));
}

int32_t RoleTable::RemoveRoleByName(const std::string& text) {
    return RemoveRoleByName(text.c_str());
}

int32_t RoleTable::RemoveAtAndDelete(int32_t index) {
    BPRole* role = GetAt(index);
    // GetAt answers null both outside the table and for a null entry, so the range needs its own
    // test; a null entry is still removed.
    if (index < 0 || index >= GetCount()) return 0;
    // The role is deleted: no list may keep a pointer to it.
    for (int32_t i = 0; i < m_roleSets.GetCount(); ++i) {
        RoleSet* set = GetRoleSetAt(i);
        if (set == nullptr || role == nullptr) continue;
        // No fallback here either: a set that held only this role is left empty.
        for (int32_t at = set->IndexOf(role); at >= 0; at = set->IndexOf(role))
            set->VOrdCollect::RemoveAt(at);
    }
    VOrdCollect::RemoveAt(index);
    delete role;
    return 1;
}

void RoleTable::ClearRoleReferences(const BPRole* role) {
    if (m_owner == nullptr) return;
    auto clearData = [role](BoundDataTable* table) {
        if (table == nullptr) return;
        for (int32_t i = 0; i < table->GetCount(); ++i) {
            BoundData* item = table->GetAt(i);
            if (item != nullptr && item->GetInitRole() != nullptr &&
                item->GetInitRole()->IsSameRole(role))
                item->SetInitRole(nullptr);
        }
    };
    for (int32_t i = m_owner->GetComponentCount() - 1; i >= 0; --i) {
        // A component that is not a ParticipantHolder gives null and is passed over.
        auto* workflow = dynamic_cast<ParticipantHolder*>(m_owner->GetComponentAt(i));
        if (workflow == nullptr) continue;
        for (int32_t part = Participant::kCustomer; part <= Participant::kObservers; ++part) {
            Participant* participant = workflow->GetParticipant(part);
            // The role is deleted next, so the reference goes in every
            // assignment mode, not only in mode 1 where it is used.
            if (participant != nullptr && participant->GetInitRole() != nullptr &&
                participant->GetInitRole()->IsSameRole(role))
                participant->SetInitRole(nullptr);
        }
        clearData(workflow->GetDataTable());
    }
    clearData(m_owner->GetDataItems());
}

void RoleTable::Register(RoleSet* set) {
    if (set == nullptr) return;
    m_roleSets.Add(set);
    // The number is the count after adding, so the first set gets 1.
    set->SetRegistration(m_roleSets.GetCount());
}

void RoleTable::Unregister(int32_t number) {
    if (number < 1 || number > m_roleSets.GetCount()) return;
    m_roleSets.RemoveAt(number - 1);
    // With sets 1, 2 and 3, taking out 1 leaves the others at indices 0 and 1, and they become 1
    // and 2. Had the last one kept 3, its own Unregister would fail the range test above and leave
    // its pointer in the list.
    for (int32_t i = number - 1; i < m_roleSets.GetCount(); ++i)
        if (RoleSet* set = GetRoleSetAt(i)) set->SetRegistration(set->GetRegistration() - 1);
}

RoleSet* RoleTable::GetRoleSetAt(int32_t index) const {
    if (index < 0 || index >= m_roleSets.GetCount()) return nullptr;
    return static_cast<RoleSet*>(m_roleSets.At(index));
}

void RoleTable::DeleteRoles() {
    // The sets let go of the roles before these are deleted. RemoveAll has no fallback, whereas
    // RemoveAt would bring "Anyone" back just before it is deleted.
    for (int32_t i = 0; i < m_roleSets.GetCount(); ++i)
        if (RoleSet* set = GetRoleSetAt(i)) set->RemoveAll();
    DeleteAll();
}

void RoleTable::StoreRoles(StorageSeq* processRecord) {
    if (processRecord == nullptr) return;
    StorageSeq* table = processRecord->NewSequence();
    table->PutLong(m_lastId, kTagLastId);
    for (int32_t i = 0; i < GetCount(); ++i) table->PutObject(GetAt(i), kTagRole);
    processRecord->PutSeq(table, kTagTable);
}

void RoleTable::LoadRoles(StorageSeq* processRecord) {
    // This empties the registered sets as well, so they have to be filled after the load.
    DeleteRoles();
    const std::string& anyone = rolenames::AnyoneName();
    bool anyoneRead = false;
    StorageSeq* table = processRecord ? processRecord->GetSeq(kTagTable) : nullptr;
    if (table != nullptr) {
        VOrdCollect records;
        table->GetAll(records, kTagRole);
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            // Only nested sequences are records; an item of another type
            // under the tag is passed over.
            VObject* element = records.At(i);
            if (element == nullptr || !element->IsKindOf(QUARVIN_CLASS(StorageSeq))) continue;
            auto* record = static_cast<StorageSeq*>(element);
            auto* role = new BPRole();
            role->Load(record);
            // Letter case counts here, unlike in the lookups.
            if (role->GetName() == anyone) anyoneRead = true;
            // Stored roles go in without a clash test and without touching m_lastId, which is read
            // from the record after the loop.
            VOrdCollect::Add(role);
        }
        // Can be higher than the ids just read, as removing a role does not lower it.
        table->GetLong(m_lastId, kTagLastId);
    }
    if (!anyoneRead) {
        // The last id grows even when AddRole refuses the role because a
        // role of that name in another case was read.
        m_lastId = NextId();
        AddRole(anyone, m_lastId, anyone, std::string());
    }
}
