#pragma once
// A list of roles of one RoleTable: the roles allowed to fill a participant
// or an identity data item. The set points into the table and owns nothing.
// While it is bound it is registered with its table, which takes a removed
// role out of every registered set.
//
// A set that a removal empties falls back to the built-in role "Anyone";
// only SetFromText with an empty text leaves a bound set empty. (The
// collection's own RemoveAll empties it without that fallback.)

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/VOrdCollect.h"

class BPRole;
class RoleTable;

class RoleSet : public VOrdCollect {
public:
    // Unbound and empty.
    RoleSet();
    // Empty, bound to and registered with the table when one is given.
    explicit RoleSet(RoleTable* table);
    // The same role pointers as the other set, bound to and registered with
    // its table when it has one.
    RoleSet(const RoleSet& other);
    RoleSet& operator=(const RoleSet&) = delete;
    // Unregisters the set from its table.
    ~RoleSet() override;

    RoleTable* GetTable() const { return m_table; }
    // 1-based position among the table's registered sets; -1 while unbound.
    int32_t GetRegistration() const { return m_registration; }
    // Called by the table only.
    void SetRegistration(int32_t number) { m_registration = number; }
    // The table is going away: the set is no longer bound.
    void Unbind();

    // Only for an unbound set and a given table: binds the set, empties it
    // and registers it. Otherwise nothing.
    void Attach(RoleTable* table);

    // Adds the role when it is given, the set is bound, the set does not
    // already contain it, and the table knows a role with one of its names.
    // 1 when added, else 0.
    int32_t AddRole(BPRole* role);
    // AddRole for every role of the other set that this set lacks.
    void AddAll(const RoleSet& other);
    // True when a role of the set has a short name or name equal, but for
    // case, to the role's short name or name.
    bool Contains(const BPRole* role) const;
    // The index by the text, blanks and tabs around it ignored: short names
    // first, then names, case ignored. False and -1 when not found.
    bool FindIndex(const char* text, int32_t& index) const;

    // Removes the entry and answers its role; null (nothing removed) outside
    // the set. An emptied set gets "Anyone".
    VObject* RemoveAt(int32_t index) override;
    // Removes the entry FindIndex finds; 0 when none. Falls back as RemoveAt.
    int32_t RemoveByName(const char* text);
    // Removes that very role object; 0 when the set does not hold it. Falls
    // back as RemoveAt.
    int32_t Remove(BPRole* role);

    // Null for an index outside the set.
    BPRole* GetAt(int32_t index) const;
    // The role's texts at the index, "" outside the set; its id, -1 outside.
    std::string NameAt(int32_t index) const;
    std::string ShortNameAt(int32_t index) const;
    std::string DescriptionAt(int32_t index) const;
    int32_t IdAt(int32_t index) const;

    // The names (short names, descriptions) of the roles in order, separated
    // by ", "; "" for an empty set. Texts of any length are joined whole.
    std::string JoinNames() const;
    std::string JoinShortNames() const;
    std::string JoinDescriptions() const;
    // The ids in order followed by -1; nothing at all for an empty set.
    std::vector<int32_t> GetIdList() const;

    // Replaces the roles by those of a comma-separated text. An empty text
    // leaves the set empty (1). Unbound, or a text the table's ParseRoleList
    // refuses: 0, the set empty. Otherwise every entry adds the role whose
    // name it is (an entry that names a role only by its short name adds
    // nothing) and the answer is 1.
    int32_t SetFromText(const char* text);
    // Put the table's role of that name (or id) at the index; 0 when
    // unbound, unknown, or outside the set.
    int32_t SetAtByName(const char* text, int32_t index);
    int32_t SetAtById(int32_t id, int32_t index);

    // True when the set is not empty and each of its role objects is also
    // in the list.
    bool IsSubsetOf(const VOrdCollect& list) const;

    // Splits the text as ParseRoleList does but looks each entry up in this
    // set, and does not test for repeats. Same answers.
    int32_t ParseToIndices(const char* text, std::vector<int32_t>& indices,
                           std::string& errorText) const;

private:
    void Join(std::string& out, const std::string& (*field)(const BPRole&)) const;
    // After a removal: an empty set gets the table's "Anyone".
    void FallBackToAnyone();

    int32_t m_registration = -1;
    RoleTable* m_table = nullptr;  // not owned
};
