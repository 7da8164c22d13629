#pragma once
// The data items of a process and of its workflows: named fields of the
// application data that the generated process works with, of type
// Character, Numeric, Date or Identity. An Identity item stands for a
// person: instead of an initial value it has the roles allowed to fill it, a
// Multiple mark and the role its person is taken from at activation.
//
// A record names its roles by name. Loading keeps those names; the owner of
// the item binds them to its process's role table right after (BindRoles),
// because only the owner knows whether unknown names create roles.

#include <cstdint>
#include <string>
#include <vector>

#include "MODEL/RoleSet.h"
#include "foundation/WfStorableObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"

class BPRole;
class RoleTable;

class BoundData : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(BoundData)

public:
    // Types, and the field length that goes with each.
    static constexpr int32_t kCharacter = 1;
    static constexpr int32_t kNumeric = 2;
    static constexpr int32_t kDate = 3;
    static constexpr int32_t kIdentity = 4;
    static constexpr int16_t kCharacterLength = 254;
    static constexpr int16_t kNumericLength = 40;
    static constexpr int16_t kDateLength = 50;
    static constexpr int16_t kIdentityLength = 254;

    // Sequence tag under which the owners list their items.
    static constexpr int32_t kTagItem = 2035;
    // Record tags.
    static constexpr int32_t kTagName = 4150;
    static constexpr int32_t kTagType = 4151;
    static constexpr int32_t kTagLength = 4152;
    static constexpr int32_t kTagInitialValue = 4153;
    static constexpr int32_t kTagId = 4154;
    static constexpr int32_t kTagMultiple = 7001;
    static constexpr int32_t kTagRoleName = 7002;
    static constexpr int32_t kTagRoles = 7003;
    static constexpr int32_t kTagInitRole = 7004;
    static constexpr int32_t kTagIndexed = 7005;

    BoundData();
    BoundData(const BoundData&) = delete;
    BoundData& operator=(const BoundData&) = delete;
    ~BoundData() override;

    int32_t Free() override;
    // The names compared byte by byte, case counting. An object that is not
    // a data item compares as 1.
    int32_t Compare(const VObject* other) const override;
    void Store(StorageSeq* seq) override;
    // Reads the fields and keeps the stored role names (whole, however long)
    // for BindRoles; the role set and the initialise-from role stay as they
    // are.
    int32_t Load(StorageSeq* seq) override;

    // Copies name, type, length, id, Indexed and initial value. An Identity
    // item also gives Multiple, the initialise-from role and its roles (the
    // target's set is emptied, bound to this set's table when the target's
    // is unbound, and filled); for the other types the target keeps those.
    void CopyTo(BoundData* target) const;
    // An Identity item with no role gets the table's "Anyone".
    void EnsureAnyoneRole();

    // The owner's binding right after Load: attaches the role set to the
    // table and, for an Identity item, adds the stored roles by name and
    // takes the initialise-from role by name. With createUnknown (a
    // workflow's items) a name the table lacks becomes a new role with the
    // table's next id; without it (the process's items) such a name is
    // skipped. The stored names are then dropped.
    void BindRoles(RoleTable* table, bool createUnknown);

    const VString& GetName() const { return m_name; }
    void SetName(const char* name) { m_name.Assign(name); }
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    int16_t GetLength() const { return m_length; }
    void SetLength(int16_t length) { m_length = length; }
    const VString& GetInitialValue() const { return m_initialValue; }
    void SetInitialValue(const char* value) { m_initialValue.Assign(value); }
    int16_t GetId() const { return m_id; }
    void SetId(int16_t id) { m_id = id; }
    int32_t GetIndexed() const { return m_indexed; }
    void SetIndexed(int32_t indexed) { m_indexed = indexed; }
    int32_t GetMultiple() const { return m_multiple; }
    void SetMultiple(int32_t multiple) { m_multiple = multiple; }
    BPRole* GetInitRole() const { return m_initRole; }
    void SetInitRole(BPRole* role) { m_initRole = role; }
    RoleSet& GetRoles() { return m_roles; }
    const RoleSet& GetRoles() const { return m_roles; }

    // What the last Load read under 7004 and 7003 (until BindRoles).
    bool HasStoredRoleName() const { return m_hasStoredRoleName; }
    const std::string& GetStoredRoleName() const { return m_storedRoleName; }
    bool HasStoredRoleNames() const { return m_hasStoredRoleNames; }
    const std::vector<std::string>& GetStoredRoleNames() const { return m_storedRoleNames; }

private:
    VString m_name;
    int32_t m_type = 0;
    int16_t m_length = 0;
    VString m_initialValue;
    int16_t m_id = 0;
    int32_t m_indexed = 0;
    int32_t m_multiple = 0;
    BPRole* m_initRole = nullptr;  // not owned
    RoleSet m_roles;
    bool m_hasStoredRoleName = false;
    std::string m_storedRoleName;
    bool m_hasStoredRoleNames = false;
    std::vector<std::string> m_storedRoleNames;
};

// The data items of a process or of a workflow, in table order; the table
// owns them.
class BoundDataTable : public VOwnedCollect<BoundData> {
    QUARVIN_DECLARE_CLASS(BoundDataTable)

public:
    BoundDataTable();
    ~BoundDataTable() override;

    // The first item whose name equals the text but for the case of A to Z.
    BoundData* FindByName(const char* text) const;
    BoundData* FindById(int16_t id) const;
    // Null outside the table.
    BoundData* GetAt(int32_t index) const;
};
