#pragma once
// A branch point of the map. Its outgoing links are its branches, kept in an
// order of their own; each branch carries a condition, and one of them may
// be the else branch, which stays last. It keeps the built-in two-state
// machine of every anchor.
//
// Record (sequence id 1020): the anchor's, then 3600 the description and
// 3601, a nested sequence of the branch link identifiers in branch order
// (3602 each). The identifiers read become links once the conditional
// belongs to a process.

#include <cstdint>
#include <vector>

#include "MODEL/WfAnchor.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VString.h"

class WfLink;

class WfConditional : public WfAnchor {
    QUARVIN_DECLARE_CLASS(WfConditional)

public:
    static constexpr int16_t kSeqId = 1020;
    static constexpr int32_t kTagDescription = 3600;
    static constexpr int32_t kTagBranches = 3601;
    static constexpr int32_t kTagBranch = 3602;
    static constexpr int16_t kSize = 30;
    // The anchor flags of a conditional: 1 and 1 in the two 2-bit values.
    static constexpr uint8_t kFlags = 0x05;
    // Error codes of its check.
    static constexpr int32_t kMissingConditionError = 20;
    static constexpr int32_t kConditionError = 37;

    // An element about to be loaded.
    WfConditional();
    // A new conditional of the map (no name gives the empty name).
    explicit WfConditional(const char* name);
    ~WfConditional() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;
    // Every branch but the else branch needs a condition that the script
    // engine accepts. Answers 0.
    int16_t Check(int32_t first, int32_t second) override;
    // Turns the branch identifiers read from a record into links.
    WfBusProcess* SetProcess(WfBusProcess* process) override;

    // Brings the branch order in line with the outgoing links (a new link
    // goes before an else branch that stands last) and answers it.
    VOrdCollect& GetBranches();
    // The first incoming link, or null.
    WfLink* GetIncomingLink();

    const VString& GetDescription() const { return m_description; }
    void SetDescription(const char* text) { m_description.Assign(text); }
    // Branch identifiers read and not yet turned into links; the paste
    // renumbers them.
    std::vector<uint16_t>& GetPendingBranchIds() { return m_pendingIds; }

private:
    // Appends the links of the pending identifiers (those the process has)
    // to the branch order and forgets the identifiers.
    void ResolvePendingBranches();

    VString m_description;
    VOrdCollect m_branches;  // of WfLink, not owned
    std::vector<uint16_t> m_pendingIds;
};
