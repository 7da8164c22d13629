#pragma once
// An organisational role of a business process: the people that may act as
// customer, performer or observer of a workflow, own the identity of a data
// item or be given form field specifications. Every process keeps its roles
// in one RoleTable; role lists (RoleSet) point into that table.
//
// Role names are looked up in two ways. Lookups by a typed or stored name
// (the table's and the lists' FindIndex, FindByName and the clash search)
// ignore the case of the letters A to Z and the blanks and tabs around the
// text; sorting, IsSameRole and the test for the built-in role "Anyone"
// while loading compare the bytes exactly. The model's texts are single-byte
// Windows-1252, so no character spans two bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/WfStorableObject.h"

// Text helpers shared by the role classes, the participants and the data
// items.
namespace rolenames {

// The text without the blanks and tabs at its two ends (line breaks stay).
std::string_view TrimBlanks(std::string_view text);
// The entries of a comma-separated role list, each trimmed of blanks and
// tabs; entries that are empty after trimming are left out.
std::vector<std::string_view> SplitList(std::string_view text);
// The text of the built-in role, "Anyone", from the string table.
const std::string& AnyoneName();

}  // namespace rolenames

class BPRole : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(BPRole)

public:
    // Record tags.
    static constexpr int32_t kTagName = 4311;
    static constexpr int32_t kTagId = 4312;
    static constexpr int32_t kTagDescription = 4313;
    static constexpr int32_t kTagFieldName = 4314;  // written only
    static constexpr int32_t kTagShortName = 4315;

    // Empty texts, id 0.
    BPRole();
    // From typed texts: an empty name takes the short name, an empty short
    // name takes the name. No text (null) counts as empty.
    BPRole(const char* name, int32_t id, const char* shortName, const char* description);
    // The four values exactly as given, without filling.
    BPRole(const std::string& name, int32_t id, const std::string& shortName,
           const std::string& description);
    // A copy of the other role's four fields; none gives an empty role.
    explicit BPRole(const BPRole* other);
    BPRole(const BPRole&) = default;
    BPRole& operator=(const BPRole&) = default;
    ~BPRole() override;

    int32_t Free() override;
    // The names compared exactly, byte by byte: negative, 0 or positive. An
    // object that is not a role compares as 1.
    int32_t Compare(const VObject* other) const override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // True when the ids are equal and the names, or the short names, are
    // exactly equal. False for no other role.
    bool IsSameRole(const BPRole* other) const;

    const std::string& GetName() const { return m_name; }
    const std::string& GetShortName() const { return m_shortName; }
    const std::string& GetDescription() const { return m_description; }
    int32_t GetId() const { return m_id; }
    void SetName(const std::string& name) { m_name = name; }
    void SetShortName(const std::string& shortName) { m_shortName = shortName; }
    void SetDescription(const std::string& description) { m_description = description; }
    void SetId(int32_t id) { m_id = id; }

private:
    std::string m_name;
    std::string m_shortName;
    std::string m_description;
    int32_t m_id = 0;
};
