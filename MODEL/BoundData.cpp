/*
 * Keeps the data items and moves them to and from stored records. Roles are pointers into a role
 * table in memory but names in a record, so reading takes two steps: Load keeps the names, and
 * BindRoles later turns them into pointers once the table is known. Until BindRoles runs, the role
 * set does not reflect what was read. The table class finds items by linear search, and the first
 * match wins.
 */
#include "MODEL/BoundData.h"

#include "MODEL/BPRole.h"
#include "MODEL/RoleTable.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"

QUARVIN_IMPLEMENT_CLASS(BoundData, WfStorableObject)

BoundData::BoundData() = default;

BoundData::~BoundData() = default;

int32_t BoundData::Free() {
    delete this;
    return 1;
}

int32_t BoundData::Compare(const VObject* other) const {
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(BoundData))) return 1;
    return VString::CompareTexts(m_name.GetText(),
                                 static_cast<const BoundData*>(other)->m_name.GetText());
}

void BoundData::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    seq->PutString(m_name, kTagName);
    seq->PutShort(m_type, kTagType);
    seq->PutShort(m_length, kTagLength);
    seq->PutString(m_initialValue, kTagInitialValue);
    seq->PutShort(m_id, kTagId);
    seq->PutShort(m_indexed, kTagIndexed);
    seq->PutShort(m_multiple, kTagMultiple);
    // Written just when a role is set; Load tells the two cases apart by whether the tag is found.
    if (m_initRole != nullptr) seq->PutCString(m_initRole->GetName(), kTagInitRole);
    StorageSeq* roles = seq->NewSequence();
    for (int32_t i = 0; i < m_roles.GetCount(); ++i) {
        const BPRole* role = m_roles.GetAt(i);
        // An empty place in the set is stored as an empty name, so the names after it keep their
        // positions.
        roles->PutCString(role ? role->GetName() : std::string(), kTagRoleName);
    }
    seq->PutSeq(roles, kTagRoles);
}

int32_t BoundData::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    seq->GetString(m_name, kTagName);
    seq->GetShortLow(m_type, kTagType);
    seq->GetShort(m_length, kTagLength);
    seq->GetString(m_initialValue, kTagInitialValue);
    seq->GetShort(m_id, kTagId);
    seq->GetShortLow(m_indexed, kTagIndexed);
    seq->GetShortLow(m_multiple, kTagMultiple);
    // Role names are kept whole: a shortened name would no longer find its
    // role and would make a new one when the item is bound.
    m_hasStoredRoleName = seq->GetCString(m_storedRoleName, kTagInitRole) != 0;
    // An item can be loaded again, so a name left from an earlier record must not survive.
    if (!m_hasStoredRoleName) m_storedRoleName.clear();
    m_storedRoleNames.clear();
    m_hasStoredRoleNames = false;
    if (StorageSeq* roles = seq->GetSeq(kTagRoles)) {
        m_hasStoredRoleNames = true;
        VOrdCollect items;
        roles->GetAllItems(items, kTagRoleName);
        int32_t names = 0;
        for (int32_t i = 0; i < items.GetCount(); ++i) {
            auto* item = static_cast<SeqItem*>(items.At(i));
            const char* text = item ? item->GetString() : nullptr;
            if (text != nullptr && item->GetType() == SeqItem::kString) {
                m_storedRoleNames.emplace_back(text);
                ++names;
            } else {
                // An entry that is not a text still takes a place, as an empty name. It is left
                // out of the count, so the check below sees it as not taken.
                m_storedRoleNames.emplace_back();
            }
        }
        // The list holds nothing but names: a role name lost to damage is
        // said, not dropped in silence.
        roles->NoteUntakenBeyond(names);
    }
    return 1;
}

void BoundData::CopyTo(BoundData* target) const {
    // Copying an item onto itself must stop here, because emptying the target's role set below
    // would empty the source as well.
    if (target == nullptr || target == this) return;
    target->m_name = m_name;
    target->m_type = m_type;
    target->m_length = m_length;
    target->m_id = m_id;
    target->m_indexed = m_indexed;
    target->m_initialValue = m_initialValue;
    if (m_type != kIdentity) return;
    target->m_multiple = m_multiple;
    target->m_initRole = m_initRole;
    target->m_roles.RemoveAll();
    if (m_roles.GetTable() != nullptr) target->m_roles.Attach(m_roles.GetTable());
    target->m_roles.AddAll(m_roles);
}

void BoundData::EnsureAnyoneRole() {
    // Without a table there is nowhere to find the role, so the set stays empty until BindRoles
    // has attached one.
    if (m_type != kIdentity || m_roles.GetCount() != 0 || m_roles.GetTable() == nullptr) return;
    m_roles.AddRole(m_roles.GetTable()->FindByNameExact(rolenames::AnyoneName()));
}

void BoundData::BindRoles(RoleTable* table, bool createUnknown) {
    if (table == nullptr) return;
    m_roles.Attach(table);
    if (m_type == kIdentity) {
        for (const std::string& name : m_storedRoleNames) {
            int32_t index = -1;
            // A new role gets the name as its short name too. A second item naming it finds the
            // role made for the first, so no duplicate arises.
            if (createUnknown && !name.empty() && !table->FindIndex(name.c_str(), index))
                table->AddRole(name.c_str(), table->NextId(), name.c_str(), "");
            m_roles.AddRole(table->FindByName(name.c_str()));
        }
        // Looked up after the loop so that a role just created there can be found. This name
        // itself creates no role, even with createUnknown.
        if (m_hasStoredRoleName && !m_storedRoleName.empty())
            m_initRole = table->FindByName(m_storedRoleName.c_str());
    }
    // Dropped for every type of item, so a second call attaches the table but adds no stored role
    // again.
    m_hasStoredRoleName = false;
    m_storedRoleName.clear();
    m_hasStoredRoleNames = false;
    m_storedRoleNames.clear();
}

QUARVIN_IMPLEMENT_CLASS(BoundDataTable, VOrdCollect)

BoundDataTable::BoundDataTable() = default;

BoundDataTable::~BoundDataTable() = default;

BoundData* BoundDataTable::FindByName(const char* text) const {
    // Null counts as the empty text and so matches the first item without a name.
    std::string_view wanted = text ? text : "";
    for (int32_t i = 0; i < GetCount(); ++i) {
        BoundData* item = GetAt(i);
        if (item != nullptr && EqualNoCase(item->GetName().Str(), wanted)) return item;
    }
    return nullptr;
}

BoundData* BoundDataTable::FindById(int16_t id) const {
    for (int32_t i = 0; i < GetCount(); ++i) {
        BoundData* item = GetAt(i);
        if (item != nullptr && item->GetId() == id) return item;
    }
    return nullptr;
}

BoundData* BoundDataTable::GetAt(int32_t index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return At(index);
}
