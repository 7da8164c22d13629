#pragma once
// The roles of one business process, in table order (the order of creation
// and of the file). A new table holds the built-in role "Anyone" (id 1).
//
// The table owns the roles and deletes them when it is destroyed; reading the
// table back replaces them. Role lists (RoleSet) that point into the table
// register with it while they are bound, so that removing a role can take it
// out of every list.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"

class BPRole;
class BoundDataTable;
class RoleSet;
class StorageSeq;
class WfComponent;

// What a role table needs of the process that owns it. The business process
// provides it.
class RoleTableOwner {
public:
    virtual ~RoleTableOwner() = default;
    // 1 when a form field specification of the process, or of any of its
    // workflows, refers to the role.
    virtual int32_t IsRoleUsedInForms(const BPRole* role) = 0;
    // The process's components in list order; the workflows among them are
    // the components that hold participants (ParticipantHolder).
    virtual int32_t GetComponentCount() = 0;
    virtual WfComponent* GetComponentAt(int32_t index) = 0;
    // The process's own data items.
    virtual BoundDataTable* GetDataItems() = 0;
};

class RoleTable : public VOwnedCollect<BPRole> {
public:
    // Tags of the table's part of the process record.
    static constexpr int32_t kTagTable = 4168;
    static constexpr int32_t kTagRole = 4167;
    static constexpr int32_t kTagLastId = 4169;

    RoleTable();
    RoleTable(const RoleTable&) = delete;
    RoleTable& operator=(const RoleTable&) = delete;
    // A set still bound to the table is unbound, so that it never reaches a
    // table that is gone; then the roles are deleted.
    ~RoleTable() override;

    int32_t GetLastId() const { return m_lastId; }
    void SetLastId(int32_t id) { m_lastId = id; }
    // The last id increased by 1 (wrapping as 32-bit arithmetic does, since
    // a damaged file may store any last id). The last id itself is set by
    // the AddRole that uses it.
    int32_t NextId() const { return static_cast<int32_t>(static_cast<uint32_t>(m_lastId) + 1u); }
    RoleTableOwner* GetOwner() const { return m_owner; }
    // While set (a paste's block is read), a record that names a role the
    // table lacks does not add it: the paste adds it when it takes the
    // record's object (Participant::AddPastedRoles).
    void SetDeferAdditions(bool defer) { m_deferAdditions = defer; }
    bool DefersAdditions() const { return m_deferAdditions; }
    void SetOwner(RoleTableOwner* owner) { m_owner = owner; }

    // A new role from typed texts: refused (0) when FindIndex finds the name;
    // otherwise the name is trimmed of blanks and tabs, the role is made with
    // the filling constructor and appended, the last id becomes the id, and
    // the answer is 1.
    int32_t AddRole(const char* name, int32_t id, const char* shortName, const char* description);
    // The same with the string forms: no trimming, no filling.
    int32_t AddRole(const std::string& name, int32_t id, const std::string& shortName,
                    const std::string& description);
    // Takes the role over: refused (0, the role stays the caller's) for no
    // role or when FindClash finds a clash; otherwise appended, the last id
    // becomes the role's id, and the answer is 1.
    int32_t Add(BPRole* role);

    // Non-zero when a role of the table has a short name or name equal, but
    // for case, to the role's short name or name. The four comparisons run
    // in this order, each over the whole table: short name against short
    // name (1), short name against name (2), name against short name (3),
    // name against name (4). An empty text on either side never matches.
    int32_t FindClash(const BPRole* role) const;

    // The index of the role named by the text, blanks and tabs around it
    // ignored, short names first and then names, case ignored. An empty
    // text or name never matches. False and index -1 when none is found.
    bool FindIndex(const char* text, int32_t& index) const;
    bool FindIndex(const std::string& text, int32_t& index) const;
    // The same, skipping every role that IsSameRole says is the given role
    // (the check of a role being renamed).
    bool FindIndexExcept(const char* text, int32_t& index, const BPRole* except) const;
    // The role whose name equals the text but for case; failing that, the
    // same with the text trimmed. Null when none.
    BPRole* FindByName(const char* text) const;
    // The role whose name equals the string but for case, untrimmed.
    BPRole* FindByNameExact(const std::string& name) const;
    BPRole* FindById(int32_t id) const;
    bool FindIndexById(int32_t id, int32_t& index) const;
    // Null outside the table.
    BPRole* GetAt(int32_t index) const;

    // Checks a comma-separated list typed by the user. Answers 1 with the
    // table indices of the listed roles in order, followed by -1, and an
    // empty error text. Answers 0 with the trimmed entry as error text when
    // an entry names no role, or with an empty error text when a role is
    // named twice (also once by name and once by short name). Empty entries
    // are skipped.
    int32_t ParseRoleList(const char* text, std::vector<int32_t>& indices,
                          std::string& errorText) const;

    // True when a registered list holds the role, or when the owner's form
    // field specifications refer to it.
    bool IsRoleUsed(const BPRole* role) const;
    // Takes the role out of every registered list (each falls back to
    // "Anyone" when it empties), clears it from the owner's participants and
    // data items, removes it from the table and deletes it. 0 when the role
    // object is not in the table.
    int32_t RemoveRole(BPRole* role);
    // The same for the role FindIndex finds; 0 when none.
    int32_t RemoveRoleByName(const char* text);
    int32_t RemoveRoleByName(const std::string& text);
    // Deletes the role at the index and removes the entry; 0 outside the
    // table.
    int32_t RemoveAtAndDelete(int32_t index);

    // The lists bound to the table. Register gives the set its 1-based
    // position; Unregister takes the set at that position out and moves the
    // later ones forward.
    void Register(RoleSet* set);
    void Unregister(int32_t number);
    // Unbinds every registered list at once and empties the list of them:
    // for an owner about to destroy everything that holds role lists, so
    // that each list going away does not renumber the ones after it.
    void UnbindAll();
    int32_t GetRoleSetCount() const { return m_roleSets.GetCount(); }
    RoleSet* GetRoleSetAt(int32_t index) const;

    // The table's part of the process record: under 4168 a nested sequence
    // with the last id (4169) and one 4167 sequence per role.
    void StoreRoles(StorageSeq* processRecord);
    // Reads that part back: deletes every role, reads the stored ones, and
    // adds "Anyone" (with the next id) when no role is named exactly so.
    void LoadRoles(StorageSeq* processRecord);

private:
    bool FindIndexSkipping(std::string_view text, int32_t& index, const BPRole* except) const;
    // Drops a role that is about to be deleted from the owner's participants
    // and data items.
    void ClearRoleReferences(const BPRole* role);
    // Deletes every role, after taking them out of the registered lists.
    void DeleteRoles();

    int32_t m_lastId = 1;
    bool m_deferAdditions = false;
    RoleTableOwner* m_owner = nullptr;  // not owned
    VOrdCollect m_roleSets;             // registered RoleSet pointers, not owned
};
