#pragma once
// Who takes part in a workflow in one capacity: its customer, its performer
// or its observers. A participant names the roles allowed to fill it and how
// the actual person is assigned when the workflow runs: from a role when the
// workflow is activated (mode 1), from a work queue (mode 2), or at
// activation from other sources (mode 3): participants of other workflows or
// identity data items.
//
// The participant's role table must be bound (BindRoleTable) before it is
// loaded or EnsureAnyone runs; its workflow does that.

#include <cstdint>
#include <string>
#include <vector>

#include "MODEL/RoleSet.h"
#include "foundation/WfStorableObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"

class BPRole;
class BoundData;
class BoundDataTable;
class Participant;
class RoleTable;
class SourceProcess;
class WfComponent;
class WfSource;

// What the role table and the identity sources need of a workflow: its three
// participants and its data items. The workflow provides it.
class ParticipantHolder {
public:
    virtual ~ParticipantHolder() = default;
    // Part 1 the customer, 2 the performer, 3 the observers; none otherwise.
    virtual Participant* GetParticipant(int32_t part) = 0;
    virtual BoundDataTable* GetDataTable() = 0;
};

class Participant : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(Participant)

public:
    // The three participants of a workflow, as sources number them.
    static constexpr int32_t kCustomer = 1;
    static constexpr int32_t kPerformer = 2;
    static constexpr int32_t kObservers = 3;

    // Assignment modes.
    static constexpr int32_t kFromRole = 1;
    static constexpr int32_t kFromQueue = 2;
    static constexpr int32_t kFromSources = 3;

    // Record tags.
    static constexpr int32_t kTagRoleName = 6001;
    static constexpr int32_t kTagRoles = 6002;
    static constexpr int32_t kTagSource = 6003;
    static constexpr int32_t kTagSources = 6004;
    static constexpr int32_t kTagMode = 6005;
    static constexpr int32_t kTagAvailableOn = 6006;
    static constexpr int32_t kTagAvailableStep = 6007;
    static constexpr int32_t kTagNotes = 6008;
    static constexpr int32_t kTagInitRole = 6009;

    // Mode 1, no roles, no table.
    Participant();
    // The same, then, when a list is given, bound to the list's table (when
    // it has one) with all of the list's roles.
    explicit Participant(const RoleSet* roles);
    Participant(const Participant&) = delete;
    Participant& operator=(const Participant&) = delete;
    // Deletes the sources.
    ~Participant() override;

    int32_t Free() override;
    void Store(StorageSeq* seq) override;
    // Role names the table lacks become new roles with the table's next id.
    int32_t Load(StorageSeq* seq) override;

    // Takes the table and attaches the allowed roles to it (a set already
    // bound stays as it is).
    void BindRoleTable(RoleTable* table);
    // Empty allowed roles get the table's "Anyone".
    void EnsureAnyone();
    // After loading or pasting, in mode 3: the sources that do not validate
    // against the process are deleted; with none left the participant goes
    // back to mode 1 (and "Anyone" when it has no role).
    void BindToProcess(SourceProcess* process);
    // For the workflow check. Mode 1: no allowed role; mode 2: never; mode 3:
    // no source, or a source without a text; any other mode: always.
    int16_t IsIncomplete();
    // For the workflow check, in mode 3: a source whose role list is empty or
    // holds a role this participant does not allow. A source without a role
    // list (one that no longer resolves, or a property that refers to no
    // data item) is not counted.
    bool HasForeignSourceRoles() const;
    // Mode 3: a source names that data item of that workflow, or, with no
    // workflow, that data item of the process.
    bool UsesDataItem(const WfComponent* workflow, const BoundData* item) const;
    // Mode 3: deletes the sources UsesDataItem matches; with none left, back
    // to mode 1 (and "Anyone" when it has no role).
    void RemoveSourcesOfDataItem(const WfComponent* workflow, const BoundData* item);
    // Mode 3: the sources become the list's elements (taken over; the old
    // sources not among them are deleted) and the answer is 1; 0 in the
    // other modes.
    int32_t SetSources(const VOrdCollect& sources);
    // Outside mode 3: the sources and the mode-3 texts are dropped.
    void ClearSourceData();

    // For the pages that edit a copy of a participant: takes the source's
    // roles (bound to its table), mode, default role (mode 1 only) and, in
    // mode 3, copies of its sources and its available-on object, moment
    // and notes; outside mode 3 those four are left as they were.
    void CopyFrom(const Participant& source);

    RoleSet& GetAllowedRoles() { return m_allowedRoles; }
    const RoleSet& GetAllowedRoles() const { return m_allowedRoles; }
    int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    BPRole* GetInitRole() const { return m_initRole; }
    void SetInitRole(BPRole* role) { m_initRole = role; }
    const VOwnedCollect<WfSource>& GetSources() const { return m_sources; }
    int32_t GetSourceCount() const { return m_sources.GetCount(); }
    WfSource* GetSourceAt(int32_t index) const;
    // Takes the source over.
    void AddSource(WfSource* source);
    uint16_t GetAvailableOn() const { return m_availableOn; }
    void SetAvailableOn(uint16_t component) { m_availableOn = component; }
    const VString& GetAvailableStep() const { return m_availableStep; }
    void SetAvailableStep(const char* step) { m_availableStep.Assign(step); }
    const VString& GetNotes() const { return m_notes; }
    void SetNotes(const char* notes) { m_notes.Assign(notes); }
    RoleTable* GetRoleTable() const { return m_roleTable; }

    // A record read while its table deferred additions (a paste's block)
    // keeps the role names the table lacked instead of adding them. The
    // paste makes those roles and takes the record's whole list
    // (AddPastedRoles: the number of roles made); its undo takes the roles
    // it made out again (TakeOutPastedRoles), its redo makes them anew.
    int32_t AddPastedRoles();
    void TakeOutPastedRoles();
    bool HasPastedRoles() const { return m_pastedPending; }

private:
    void DeleteSourceAt(int32_t index);
    // No source left: back to mode 1 with at least "Anyone".
    void FallBackToRoles();

    RoleSet m_allowedRoles;
    int32_t m_mode = kFromRole;
    BPRole* m_initRole = nullptr;  // not owned
    VOwnedCollect<WfSource> m_sources;
    uint16_t m_availableOn = 0;
    VString m_availableStep;
    VString m_notes;
    RoleTable* m_roleTable = nullptr;  // not owned
    // The record's role names and initial role, while roles of them are
    // still to be made by the paste; the names of the roles it made.
    std::vector<std::string> m_pastedNames;
    std::string m_pastedInit;
    bool m_pastedPending = false;
    std::vector<std::string> m_madeByPaste;
};
