#pragma once
// A form field specification: how one field appears on the forms of the
// generated process (hidden, read only, editable, must fill), for every
// participant of a workflow and, more finely, per act group and per state of
// the workflow's protocol. The field is a data item of the process or of a
// workflow, or a role of the process. Specifications live in tables
// (FieldAttrTable): two of the process ("Base" and "Initial") and one per
// workflow.
//
// Every cell and per-code entry is one 16-bit word:
//   bits 0..7   code: an act group or a state (0 in the four cells)
//   bit  8      kind: 1 act group, 0 state (0 in the four cells)
//   bits 9..10  attribute: 0 Hide, 1 Read Only, 2 Editable, 3 Must Fill
//   bits 11..13 scope: 0 every participant, 1 customer, 2 performer,
//               3 observers
//   bits 14..15 defined mark: 0 not defined ("Inherited"), else defined
// An undefined cell or entry takes its value from the less specific level
// (Resolve).
//
// A record names its field by identifiers and by names; after the whole
// process has been read, BindToProcess finds the objects again (by names,
// since identifiers of roles and data items may change between files).
// Records of format versions below 0x300 kept the attributes in binary
// items, whose bytes are checked against their length: a missing byte reads
// as 0.

#include <cstdint>
#include <vector>

#include "foundation/WfStorableObject.h"
#include "foundation/VString.h"

class BPRole;
class BoundData;
class BoundDataTable;
class FieldAttrTable;
class RoleTable;
class StorageSeq;
class WfAnchor;
class WfTemplate;

// What form field specifications need of a workflow. The workflow provides
// it.
class FieldSpecWorkflow {
public:
    virtual ~FieldSpecWorkflow() = default;
    // The workflow as a map element: its identifier, display text,
    // identifier text (the short name, tag 3520) and state machine.
    virtual WfAnchor* GetSpecAnchor() = 0;
    // The workflow's own data items.
    virtual BoundDataTable* GetSpecDataItems() = 0;
    // The workflow's template.
    virtual WfTemplate* GetSpecTemplate() = 0;
};

// What form field specifications need of the business process. The process
// provides it.
class FieldSpecProcess {
public:
    virtual ~FieldSpecProcess() = default;
    virtual RoleTable* GetSpecRoleTable() = 0;
    // The process's own data items.
    virtual BoundDataTable* GetSpecDataItems() = 0;
    // The role identity items built while the process is stored; null or
    // empty at other times.
    virtual BoundDataTable* GetSpecRoleIdentityItems() = 0;
    // The component of that identifier when it is a workflow, else null.
    virtual FieldSpecWorkflow* FindSpecWorkflow(uint16_t id) = 0;
    // The workflows, in component order.
    virtual int32_t GetSpecWorkflowCount() = 0;
    virtual FieldSpecWorkflow* GetSpecWorkflowAt(int32_t index) = 0;
    // A new workflow of the process with that name, set up as the process
    // sets up its workflows but not entered among its components: the
    // caller deletes it (through its anchor's Free). Null when none can be
    // made.
    virtual FieldSpecWorkflow* NewSpecWorkflow(const VString& name) = 0;
};

// The cell word.
namespace fieldcell {
constexpr uint16_t kCodeMask = 0x00FF;
constexpr uint16_t kKindBit = 0x0100;
constexpr int kValueShift = 9;
constexpr uint16_t kValueMask = 0x0600;
constexpr int kScopeShift = 11;
constexpr uint16_t kScopeMask = 0x3800;
constexpr int kDefinedShift = 14;
constexpr uint16_t kDefinedMask = 0xC000;

constexpr uint16_t Make(uint8_t code, int32_t kind, int32_t value, int32_t scope, int32_t defined) {
    return static_cast<uint16_t>(code | (kind != 0 ? kKindBit : 0) | ((value & 3) << kValueShift) |
                                 ((scope & 7) << kScopeShift) | ((defined & 3) << kDefinedShift));
}
constexpr uint8_t Code(uint16_t cell) {
    return static_cast<uint8_t>(cell & kCodeMask);
}
constexpr int32_t Kind(uint16_t cell) {
    return (cell & kKindBit) != 0 ? 1 : 0;
}
constexpr int32_t Value(uint16_t cell) {
    return (cell & kValueMask) >> kValueShift;
}
constexpr int32_t Scope(uint16_t cell) {
    return (cell & kScopeMask) >> kScopeShift;
}
constexpr int32_t Defined(uint16_t cell) {
    return (cell & kDefinedMask) >> kDefinedShift;
}
constexpr uint16_t WithValue(uint16_t cell, int32_t value) {
    return static_cast<uint16_t>((cell & ~kValueMask) | ((value & 3) << kValueShift));
}
constexpr uint16_t WithDefined(uint16_t cell, int32_t mark) {
    return static_cast<uint16_t>((cell & ~kDefinedMask) | ((mark & 3) << kDefinedShift));
}
}  // namespace fieldcell

class BDFieldAttrib : public WfStorableObject {
    QUARVIN_DECLARE_CLASS(BDFieldAttrib)

public:
    // Attribute values.
    static constexpr int32_t kHide = 0;
    static constexpr int32_t kReadOnly = 1;
    static constexpr int32_t kEditable = 2;
    static constexpr int32_t kMustFill = 3;
    // Scopes.
    static constexpr int32_t kAllScope = 0;
    static constexpr int32_t kCustomer = 1;
    static constexpr int32_t kPerformer = 2;
    static constexpr int32_t kObservers = 3;
    // Entry kinds.
    static constexpr int32_t kStateKind = 0;
    static constexpr int32_t kActGroupKind = 1;

    // Record tags.
    static constexpr int32_t kTagRoleIdentity = 4253;
    static constexpr int32_t kTagDataItemId = 4220;
    static constexpr int32_t kTagDataItemName = 4221;
    static constexpr int32_t kTagWorkflowId = 4245;
    static constexpr int32_t kTagWorkflowName = 4246;
    static constexpr int32_t kTagWorkflowIdent = 4247;
    static constexpr int32_t kTagRoleId = 4250;
    static constexpr int32_t kTagRoleName = 4251;
    static constexpr int32_t kTagRoleShortName = 4252;
    static constexpr int32_t kTagDefaultCell = 4240;
    static constexpr int32_t kTagCustomerCell = 4241;
    static constexpr int32_t kTagPerformerCell = 4242;
    static constexpr int32_t kTagObserversCell = 4243;
    static constexpr int32_t kTagEntryCount = 4255;
    static constexpr int32_t kTagEntry = 4260;
    // Binary items of records older than format 0x300: 4240 the
    // participants' byte, 4230 one byte per act index, 4235 one per state
    // index.
    static constexpr int32_t kTagOldActs = 4230;
    static constexpr int32_t kTagOldStates = 4235;
    static constexpr int32_t kOldActBytes = 16;
    static constexpr int32_t kOldStateBytes = 9;

    // No references, the four cells with value 0 and not defined, no
    // entries.
    BDFieldAttrib();
    explicit BDFieldAttrib(FieldAttrTable* table);
    // References, cells and entries; old record 0, stored ids and names as
    // in a new specification.
    BDFieldAttrib(const BDFieldAttrib& other);
    BDFieldAttrib& operator=(const BDFieldAttrib&) = delete;
    ~BDFieldAttrib() override;

    int32_t Free() override;
    // Refreshes the stored names from the references, then writes them.
    void Store(StorageSeq* seq) override;
    int32_t Load(StorageSeq* seq) override;

    // The value bits of one cell; the defined mark stays as it is.
    void SetDefaultAttr(int32_t value);
    void SetScope1Attr(int32_t value);
    void SetScope2Attr(int32_t value);
    void SetScope3Attr(int32_t value);
    // The defined mark of a cell (scope 0..3).
    void SetCellDefined(int32_t scope, int32_t mark);
    uint16_t GetCell(int32_t scope) const;
    void SetCell(int32_t scope, uint16_t cell);

    // The entry of that code (low byte), kind and scope gets the value and
    // loses its defined mark; a new entry is appended when there is none.
    void SetCodeAttr(uint8_t code, int32_t kind, int32_t scope, int32_t value);
    // The defined mark of that entry; nothing when there is none.
    void SetCodeDefined(uint8_t code, int32_t kind, int32_t scope, int32_t mark);
    // The defined mark of that entry, 0 when none.
    int32_t GetCodeDefined(uint8_t code, int32_t kind, int32_t scope) const;

    // The effective attribute for a code (0: none), kind and scope, looking
    // from the entry to the scope's cell to the default cell.
    int32_t Resolve(uint8_t code, int32_t kind, int32_t scope, int32_t& inherited,
                    int32_t& undefined) const;
    // Drops the undefined entries; true when the specification then defines
    // nothing (no entry, and no cell with a defined mark or a value).
    bool Compact();
    // Finds the field again from the stored fields; false when it is gone.
    bool BindToProcess(FieldSpecProcess* process);
    // The "Initial" specification from an old workflow record: 1 when it
    // defines the default cell, else 0 (and the caller discards it).
    int32_t LoadOldInitial(StorageSeq* seq, const VString& workflowName, FieldSpecProcess* process);

    BoundData* GetDataItem() const { return m_dataItem; }
    FieldSpecWorkflow* GetWorkflow() const { return m_workflow; }
    BPRole* GetRole() const { return m_role; }
    void SetDataItem(BoundData* item, FieldSpecWorkflow* workflow) {
        m_dataItem = item;
        m_workflow = workflow;
    }
    void SetRole(BPRole* role) { m_role = role; }
    FieldAttrTable* GetTable() const { return m_table; }
    void SetTable(FieldAttrTable* table) { m_table = table; }
    const std::vector<uint16_t>& GetEntries() const { return m_entries; }
    int16_t GetEntryCount() const { return static_cast<int16_t>(m_entries.size()); }
    int32_t IsOldRecord() const { return m_oldRecord; }
    // True when a cell has a defined mark.
    bool HasDefinedCell() const;
    // Same data item, workflow and role.
    bool IsSameField(const BDFieldAttrib* other) const;

    int16_t GetStoredWorkflowId() const { return m_storedWorkflowId; }
    // A pasted workflow's new identifier: the specification names it by that
    // identifier alone, its stored names cleared, until it is bound.
    void RenumberStoredWorkflow(int16_t id) {
        m_storedWorkflowId = id;
        m_storedWorkflowName.Clear();
        m_storedWorkflowIdent.Clear();
    }
    int16_t GetStoredDataItemId() const { return m_storedDataItemId; }
    int32_t GetStoredRoleId() const { return m_storedRoleId; }
    void SetStoredRoleId(int32_t id) { m_storedRoleId = id; }
    const VString& GetStoredWorkflowName() const { return m_storedWorkflowName; }
    const VString& GetStoredWorkflowIdent() const { return m_storedWorkflowIdent; }
    const VString& GetStoredDataItemName() const { return m_storedDataItemName; }
    const VString& GetStoredRoleName() const { return m_storedRoleName; }
    const VString& GetStoredRoleShortName() const { return m_storedRoleShortName; }

private:
    void RefreshStoredNames();
    void LoadOld(StorageSeq* seq);
    uint16_t* FindEntry(uint8_t code, int32_t kind, int32_t scope);
    const uint16_t* FindEntry(uint8_t code, int32_t kind, int32_t scope) const;
    void DefineEntry(uint8_t code, int32_t kind, int32_t scope, int32_t value);
    bool BindOld(FieldSpecProcess* process);
    bool BindCurrent(FieldSpecProcess* process);

    BoundData* m_dataItem = nullptr;          // not owned
    FieldSpecWorkflow* m_workflow = nullptr;  // not owned
    BPRole* m_role = nullptr;                 // not owned
    FieldAttrTable* m_table = nullptr;        // not owned
    uint16_t m_cells[4];
    std::vector<uint16_t> m_entries;
    int32_t m_oldRecord = 0;
    int16_t m_storedWorkflowId = 0;
    int16_t m_storedDataItemId = 0;
    int32_t m_storedRoleId = 0;
    VString m_storedWorkflowName;
    VString m_storedWorkflowIdent;
    VString m_storedDataItemName;
    VString m_storedRoleName;
    VString m_storedRoleShortName;
};

// An import attribute record of an outside reader: two 16-bit fields. The
// system never makes one; only its class record is known.
class ImpNotesBDAttrib : public VObject {
    QUARVIN_DECLARE_CLASS(ImpNotesBDAttrib)

public:
    ImpNotesBDAttrib() = default;
    ~ImpNotesBDAttrib() override;

    int16_t m_first = 0;
    int16_t m_second = 0;
};
