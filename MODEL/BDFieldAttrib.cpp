/*
 * Holds the attribute words of one form field and answers which attribute applies to a given code,
 * kind and scope. Setters edit the four cells and the per-code entries, and Resolve reads them
 * from the most specific level to the default cell. Loading fills just the stored ids and names,
 * so the object pointers stay null until BindToProcess has run on a process that is already read.
 * Records of the older format are converted into the same words while loading, and m_oldRecord
 * then selects how they are bound. Storing goes the other way, from the pointers back to names.
 */
#include "MODEL/BDFieldAttrib.h"

#include <algorithm>
#include <string_view>

#include "MODEL/BPRole.h"
#include "MODEL/BoundData.h"
#include "MODEL/FieldAttrTable.h"
#include "MODEL/RoleTable.h"
#include "MODEL/SpecName.h"
#include "MODEL/WfAnchor.h"
#include "MODEL/WfTemplate.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"

QUARVIN_IMPLEMENT_CLASS(BDFieldAttrib, WfStorableObject)
QUARVIN_IMPLEMENT_CLASS(ImpNotesBDAttrib, VObject)

ImpNotesBDAttrib::~ImpNotesBDAttrib() = default;

namespace {
// The bytes of a binary item of an old record, as many as the record's
// layout has: what the item lacks reads as 0, what it has beyond is not
// looked at. False when the item is absent.
bool ReadOldBytes(StorageSeq* seq, int32_t tag, uint8_t* out, size_t count) {
    // Zeroing comes first so that the buffer is usable whatever happens below; LoadOldInitial
    // ignores the result and depends on this.
    std::fill(out, out + count, uint8_t{0});
    SeqItem* item = seq->FindItem(tag);
    if (item == nullptr) return false;
    if (item->GetType() == SeqItem::kBinary) {
        const char* bytes = item->GetString();
        // With count 16, an item of 5 bytes fills the first 5 and leaves 11 zeros; an item of 20
        // bytes gives its first 16.
        size_t length = std::min<size_t>(item->GetLength(), count);
        if (bytes != nullptr) std::copy(bytes, bytes + length, out);
    }
    // An item that is present but not binary also answers true, with all bytes 0.
    return true;
}

// The mark has two bits, and any of 1, 2 or 3 counts as defined.
bool IsDefined(uint16_t cell) {
    return fieldcell::Defined(cell) != 0;
}

std::string_view Trimmed(const VString& text) {
    return rolenames::TrimBlanks(text.Str());
}
}  // namespace

// Each cell carries its own scope number from the start: 0x0000, 0x0800, 0x1000 and 0x1800.
// WithValue and WithDefined leave these bits alone, so later edits keep them.
BDFieldAttrib::BDFieldAttrib()
    : m_cells{fieldcell::Make(0, 0, 0, 0, 0), fieldcell::Make(0, 0, 0, 1, 0),
              fieldcell::Make(0, 0, 0, 2, 0), fieldcell::Make(0, 0, 0, 3, 0)} {}

BDFieldAttrib::BDFieldAttrib(FieldAttrTable* table) : BDFieldAttrib() {
    m_table = table;
}

// The copy points at the same objects but has its own entry list. A copy of a specification that
// is not yet bound carries no stored identity to bind from.
BDFieldAttrib::BDFieldAttrib(const BDFieldAttrib& other)
    : WfStorableObject(other),
      m_dataItem(other.m_dataItem),
      m_workflow(other.m_workflow),
      m_role(other.m_role),
      m_table(other.m_table),
      m_cells{other.m_cells[0], other.m_cells[1], other.m_cells[2], other.m_cells[3]},
      m_entries(other.m_entries) {}

BDFieldAttrib::~BDFieldAttrib() = default;

// The object must come from new, and the caller must not touch it afterwards.
int32_t BDFieldAttrib::Free() {
    delete this;
    return 1;
}

// ---------------------------------------------------------------- cells

void BDFieldAttrib::SetDefaultAttr(int32_t value) {
    m_cells[0] = fieldcell::WithValue(m_cells[0], value);
}
void BDFieldAttrib::SetScope1Attr(int32_t value) {
    m_cells[1] = fieldcell::WithValue(m_cells[1], value);
}
void BDFieldAttrib::SetScope2Attr(int32_t value) {
    m_cells[2] = fieldcell::WithValue(m_cells[2], value);
}
void BDFieldAttrib::SetScope3Attr(int32_t value) {
    m_cells[3] = fieldcell::WithValue(m_cells[3], value);
}

// A scope outside 0..3 is ignored, which protects the array of four.
void BDFieldAttrib::SetCellDefined(int32_t scope, int32_t mark) {
    if (scope >= 0 && scope <= 3) m_cells[scope] = fieldcell::WithDefined(m_cells[scope], mark);
}

// The 0 given for a scope out of range looks just like an undefined default cell with value Hide.
uint16_t BDFieldAttrib::GetCell(int32_t scope) const {
    return scope >= 0 && scope <= 3 ? m_cells[scope] : 0;
}

// Replaces the whole word, scope bits included, so the caller has to pass a word whose scope
// matches the index.
void BDFieldAttrib::SetCell(int32_t scope, uint16_t cell) {
    if (scope >= 0 && scope <= 3) m_cells[scope] = cell;
}

bool BDFieldAttrib::HasDefinedCell() const {
    return std::any_of(std::begin(m_cells), std::end(m_cells), IsDefined);
}

// Compares pointers, not names, so the answer means something after binding; two unbound
// specifications have null pointers throughout and count as the same field.
bool BDFieldAttrib::IsSameField(const BDFieldAttrib* other) const {
    return other != nullptr && m_dataItem == other->m_dataItem && m_workflow == other->m_workflow &&
           m_role == other->m_role;
}

// ---------------------------------------------------------------- entries

uint16_t* BDFieldAttrib::FindEntry(uint8_t code, int32_t kind, int32_t scope) {
    // Code, kind and scope together form the key, and the first match wins. Kind and scope are
    // reduced just as Make stores them, so a kind of 5 finds kind 1 and a scope of 9 finds scope
    // 1. The pointer goes into the vector and is invalid once an entry is appended or erased.
    for (uint16_t& entry : m_entries) {
        if (fieldcell::Code(entry) == code && fieldcell::Kind(entry) == (kind != 0 ? 1 : 0) &&
            fieldcell::Scope(entry) == (scope & 7))
            return &entry;
    }
    return nullptr;
}

const uint16_t* BDFieldAttrib::FindEntry(uint8_t code, int32_t kind, int32_t scope) const {
    return const_cast<BDFieldAttrib*>(this)->FindEntry(code, kind, scope);
}

// Setting a value leaves the entry undefined, so Resolve passes over it until SetCodeDefined marks
// it.
void BDFieldAttrib::SetCodeAttr(uint8_t code, int32_t kind, int32_t scope, int32_t value) {
    if (uint16_t* entry = FindEntry(code, kind, scope)) {
        *entry = fieldcell::WithDefined(fieldcell::WithValue(*entry, value), 0);
        return;
    }
    // Example: code 5, act group kind, value 2, scope 1 gives 0x0005 + 0x0100 + 0x0400 + 0x0800 =
    // 0x0D05; a mark of 1 later makes it 0x4D05.
    m_entries.push_back(fieldcell::Make(code, kind, value, scope, 0));
}

void BDFieldAttrib::SetCodeDefined(uint8_t code, int32_t kind, int32_t scope, int32_t mark) {
    if (uint16_t* entry = FindEntry(code, kind, scope))
        *entry = fieldcell::WithDefined(*entry, mark);
}

int32_t BDFieldAttrib::GetCodeDefined(uint8_t code, int32_t kind, int32_t scope) const {
    const uint16_t* entry = FindEntry(code, kind, scope);
    return entry != nullptr ? fieldcell::Defined(*entry) : 0;
}

// The order matters: SetCodeAttr clears the mark, so the mark has to be set second.
void BDFieldAttrib::DefineEntry(uint8_t code, int32_t kind, int32_t scope, int32_t value) {
    SetCodeAttr(code, kind, scope, value);
    SetCodeDefined(code, kind, scope, 1);
}

// Sets inherited when the value comes from a less specific level than the one asked for, and
// undefined when no level gives one. Example: the default cell is defined as 1, cell 1 is
// undefined, and code 5 has no entry; asking for code 5 in scope 1 gives 1 with inherited 1 and
// undefined 0.
int32_t BDFieldAttrib::Resolve(uint8_t code, int32_t kind, int32_t scope, int32_t& inherited,
                               int32_t& undefined) const {
    inherited = 0;
    undefined = 0;
    const uint16_t defaultCell = m_cells[0];
    if (scope == 0) {
        if (IsDefined(defaultCell)) return fieldcell::Value(defaultCell);
        undefined = 1;
        return 0;
    }
    const bool hasScopeCell = scope >= 1 && scope <= 3;
    if (code != 0 && !m_entries.empty()) {
        if (const uint16_t* entry = FindEntry(code, kind, scope)) {
            // An entry that exists but is undefined acts as a placeholder: the search goes on to
            // the scope's cell, then to the default cell.
            if (IsDefined(*entry)) return fieldcell::Value(*entry);
            inherited = 1;
            if (hasScopeCell && IsDefined(m_cells[scope])) return fieldcell::Value(m_cells[scope]);
            if (IsDefined(defaultCell)) return fieldcell::Value(defaultCell);
            undefined = 1;
            return 0;
        }
    }
    // A code without an entry can at best take its value from a cell, so it counts as inherited
    // already here.
    if (code != 0) inherited = 1;
    // Scopes outside 0..3 have no cell; without an entry the answer is 0, and undefined stays 0 as
    // well.
    if (!hasScopeCell) return 0;
    if (IsDefined(m_cells[scope])) return fieldcell::Value(m_cells[scope]);
    if (IsDefined(defaultCell)) {
        // This matters for code 0: a value from the scope's own cell is not inherited, one from
        // the default cell is.
        inherited = 1;
        return fieldcell::Value(defaultCell);
    }
    undefined = 1;
    return 0;
}

// Entries without a mark are lost here together with their values. Cells are kept, and an
// undefined cell with a nonzero value still makes the answer false; scope bits are not looked at,
// since they are preset.
bool BDFieldAttrib::Compact() {
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [](uint16_t entry) { return !IsDefined(entry); }),
                    m_entries.end());
    m_entries.shrink_to_fit();
    if (!m_entries.empty()) return false;
    for (uint16_t cell : m_cells) {
        if (IsDefined(cell) || fieldcell::Value(cell) != 0) return false;
    }
    return true;
}

// ---------------------------------------------------------------- record

void BDFieldAttrib::RefreshStoredNames() {
    // Clearing first keeps the name of a reference that has since been removed from reaching the
    // record.
    m_storedWorkflowName.Clear();
    m_storedWorkflowIdent.Clear();
    m_storedDataItemName.Clear();
    m_storedRoleName.Clear();
    m_storedRoleShortName.Clear();
    if (m_workflow != nullptr) {
        // The id is needed for the call but dropped; Store takes the workflow's id from its
        // anchor.
        int16_t id = 0;
        fieldspec::DescribeWorkflow(m_workflow, id, m_storedWorkflowName, m_storedWorkflowIdent);
    }
    if (m_dataItem != nullptr) m_storedDataItemName = m_dataItem->GetName();
    if (m_role != nullptr) {
        m_storedRoleName = m_role->GetName();
        m_storedRoleShortName = m_role->GetShortName();
    }
}

void BDFieldAttrib::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    // Must run before the writes below, which take the names from the stored fields.
    RefreshStoredNames();
    // Stays 0 unless the field is a role, the table belongs to a process, and that process has an
    // identity item under the role's short name.
    int16_t identity = 0;
    if (m_role != nullptr && m_table != nullptr && m_table->GetProcess() != nullptr) {
        BoundDataTable* identities = m_table->GetProcess()->GetSpecRoleIdentityItems();
        if (identities != nullptr) {
            if (BoundData* item = identities->FindByName(m_role->GetShortName().c_str()))
                identity = item->GetId();
        }
    }
    seq->PutShort(identity, kTagRoleIdentity);
    // A role takes precedence: when both pointers are set, the data item is written as id 0 with
    // an empty name. Load applies the same rule.
    const bool isDataItem = m_role == nullptr && m_dataItem != nullptr;
    seq->PutShort(isDataItem ? m_dataItem->GetId() : 0, kTagDataItemId);
    seq->PutString(isDataItem ? m_storedDataItemName : VString(), kTagDataItemName);
    int16_t workflowId = 0;
    if (m_workflow != nullptr && m_workflow->GetSpecAnchor() != nullptr)
        workflowId = static_cast<int16_t>(m_workflow->GetSpecAnchor()->GetId());
    seq->PutShort(workflowId, kTagWorkflowId);
    seq->PutString(m_storedWorkflowName, kTagWorkflowName);
    seq->PutString(m_storedWorkflowIdent, kTagWorkflowIdent);
    seq->PutLong(m_role != nullptr ? m_role->GetId() : 0, kTagRoleId);
    seq->PutString(m_storedRoleName, kTagRoleName);
    seq->PutString(m_storedRoleShortName, kTagRoleShortName);
    seq->PutShort(m_cells[0], kTagDefaultCell);
    seq->PutShort(m_cells[1], kTagCustomerCell);
    seq->PutShort(m_cells[2], kTagPerformerCell);
    seq->PutShort(m_cells[3], kTagObserversCell);
    // The count goes before the entries, which all share one tag; Load uses it to limit how many
    // it takes.
    seq->PutShort(static_cast<int32_t>(m_entries.size()), kTagEntryCount);
    for (uint16_t entry : m_entries) seq->PutShort(entry, kTagEntry);
}

int32_t BDFieldAttrib::Load(StorageSeq* seq) {
    if (seq == nullptr) return -1;
    // LoadVersion is shared by the whole reading run, so it must be set before any record is
    // loaded.
    if (StorageSeq::LoadVersion < StorageSeq::kConversionVersion) {
        LoadOld(seq);
        return 1;
    }
    seq->GetShort(m_storedDataItemId, kTagDataItemId);
    seq->GetString(m_storedDataItemName, kTagDataItemName);
    seq->GetShort(m_storedWorkflowId, kTagWorkflowId);
    seq->GetString(m_storedWorkflowName, kTagWorkflowName);
    seq->GetString(m_storedWorkflowIdent, kTagWorkflowIdent);
    seq->GetLong(m_storedRoleId, kTagRoleId);
    seq->GetString(m_storedRoleName, kTagRoleName);
    seq->GetString(m_storedRoleShortName, kTagRoleShortName);
    static constexpr int32_t kCellTags[4] = {kTagDefaultCell, kTagCustomerCell, kTagPerformerCell,
                                             kTagObserversCell};
    for (int32_t scope = 0; scope < 4; ++scope) {
        int16_t cell = 0;
        // A missing item leaves the constructor's cell, with its scope bits. The cast restores
        // words that read as negative because bit 15 is set.
        if (seq->GetShort(cell, kCellTags[scope]) != 0)
            m_cells[scope] = static_cast<uint16_t>(cell);
    }
    // A record that names a role names no data item, so BindCurrent has one kind of field to look
    // for.
    if (m_storedRoleId != 0) {
        m_storedDataItemId = 0;
        m_storedDataItemName.Clear();
    }
    int16_t count = 0;
    seq->GetShort(count, kTagEntryCount);
    VOrdCollect items;
    seq->GetAllItems(items, kTagEntry);
    // The count and the items found need not agree, and the smaller wins: a count of 5 with 3
    // items takes 3, a negative count takes none.
    int32_t take = std::min<int32_t>(std::max<int32_t>(count, 0), items.GetCount());
    m_entries.clear();
    m_entries.reserve(static_cast<size_t>(take));
    for (int32_t i = 0; i < take; ++i) {
        auto* item = static_cast<SeqItem*>(items.At(i));
        // A null item becomes the word 0, an undefined entry that Compact removes.
        m_entries.push_back(item != nullptr ? static_cast<uint16_t>(item->GetShort()) : 0);
    }
    return 1;
}

void BDFieldAttrib::LoadOld(StorageSeq* seq) {
    // Sends BindToProcess to BindOld, which searches by identifier, not by name.
    m_oldRecord = 1;
    seq->GetShort(m_storedDataItemId, kTagDataItemId);
    m_storedRoleId = 0;

    uint8_t participants = 0;
    if (ReadOldBytes(seq, kTagDefaultCell, &participants, 1)) {
        // Bits 0..1 belong to the customer and bits 2..3 to the performer. Example: 0x0B gives the
        // customer 3 and the performer 2. A value of 0 leaves the cell undefined.
        if ((participants & 3) != 0)
            m_cells[1] =
                fieldcell::WithDefined(fieldcell::WithValue(m_cells[1], participants & 3), 1);
        if (((participants >> 2) & 3) != 0)
            m_cells[2] = fieldcell::WithDefined(
                fieldcell::WithValue(m_cells[2], (participants >> 2) & 3), 1);
    }

    // The table must be set before loading: the act and state bytes are indexed by position, and
    // only the state machine of the owner workflow turns positions into codes. Without it the two
    // cells above are all that is converted.
    FieldSpecWorkflow* owner = m_table != nullptr ? m_table->GetOwnerWorkflow() : nullptr;
    WfAnchor* anchor = owner != nullptr ? owner->GetSpecAnchor() : nullptr;
    FSM* machine = anchor != nullptr ? anchor->GetMachine() : nullptr;
    if (machine == nullptr) return;
    WfTemplate* workflowTemplate = owner->GetSpecTemplate();

    uint8_t acts[kOldActBytes];
    if (ReadOldBytes(seq, kTagOldActs, acts, kOldActBytes)) {
        for (uint16_t index = 0; index < kOldActBytes; ++index) {
            uint8_t byte = acts[index];
            // Bits 6..7 are the old defined mark; an unmarked byte yields no entry.
            if ((byte & 0xC0) == 0) continue;
            uint8_t act = machine->GetActId(index);
            uint8_t group = machine->GetGroupOfAct(act);
            if (machine->HasSelectableAct(group) != 0) continue;
            if (workflowTemplate != nullptr && workflowTemplate->IsActGroupFlagSet(3, group, 0))
                continue;
            // The side of the group decides which two bits count, and other sides yield nothing.
            // Example: 0x4E is marked and holds 2 for the customer and 3 for the performer. A
            // value of 0 is defined as Hide here, unlike in the participants' byte. When several
            // acts share a group, the last one read replaces the earlier ones.
            int32_t side = machine->GetActGroupCategory(group);
            if (side == 1)
                DefineEntry(group, kActGroupKind, kCustomer, byte & 3);
            else if (side == 2)
                DefineEntry(group, kActGroupKind, kPerformer, (byte >> 2) & 3);
        }
    }
    uint8_t states[kOldStateBytes];
    if (ReadOldBytes(seq, kTagOldStates, states, kOldStateBytes)) {
        for (uint16_t index = 0; index < kOldStateBytes; ++index) {
            uint8_t byte = states[index];
            if ((byte & 0xC0) == 0) continue;
            uint8_t state = machine->GetStateId(index);
            // A state is not tied to one side, so one byte can yield two entries, one or none; a
            // side with value 0 gets no entry.
            if ((byte & 3) != 0) DefineEntry(state, kStateKind, kCustomer, byte & 3);
            if (((byte >> 2) & 3) != 0) DefineEntry(state, kStateKind, kPerformer, (byte >> 2) & 3);
        }
    }
}

int32_t BDFieldAttrib::LoadOldInitial(StorageSeq* seq, const VString& workflowName,
                                      FieldSpecProcess* process) {
    m_oldRecord = 1;
    m_storedRoleId = 0;
    if (seq == nullptr || process == nullptr) return 0;
    // A workflow made for the purpose gives the state machine that the old
    // record's act indexes refer to.
    FieldSpecWorkflow* temporary = process->NewSpecWorkflow(workflowName);
    WfAnchor* anchor = temporary != nullptr ? temporary->GetSpecAnchor() : nullptr;
    seq->GetShort(m_storedDataItemId, kTagDataItemId);
    FSM* machine = anchor != nullptr ? anchor->GetMachine() : nullptr;
    if (machine != nullptr) {
        // One act's byte supplies the default cell; if its index lies beyond the 16 bytes, the
        // cell stays undefined and the answer is 0.
        uint16_t index = machine->GetActIndex(machine->GetSystemAct3(1));
        if (index < kOldActBytes) {
            uint8_t acts[kOldActBytes];
            ReadOldBytes(seq, kTagOldActs, acts, kOldActBytes);
            uint8_t participants = 0;
            // A marked act byte wins even when its value is 0, which defines Hide. The customer
            // bits of the participants' byte are a fallback and count only when they are not 0.
            if ((acts[index] & 0xC0) != 0) {
                m_cells[0] =
                    fieldcell::WithDefined(fieldcell::WithValue(m_cells[0], acts[index] & 3), 1);
            } else if (ReadOldBytes(seq, kTagDefaultCell, &participants, 1) &&
                       (participants & 3) != 0) {
                m_cells[0] =
                    fieldcell::WithDefined(fieldcell::WithValue(m_cells[0], participants & 3), 1);
            }
        }
    }
    // Freed only now, because the machine used above belongs to this temporary workflow.
    if (anchor != nullptr) anchor->Free();
    return IsDefined(m_cells[0]) ? 1 : 0;
}

// ---------------------------------------------------------------- binding

bool BDFieldAttrib::BindToProcess(FieldSpecProcess* process) {
    if (process == nullptr) return false;
    return m_oldRecord != 0 ? BindOld(process) : BindCurrent(process);
}

bool BDFieldAttrib::BindOld(FieldSpecProcess* process) {
    // The old loaders leave this id at 0, so it is nonzero here only when set later, as by
    // SetStoredRoleId.
    if (m_storedRoleId != 0) {
        RoleTable* roles = process->GetSpecRoleTable();
        BPRole* role = roles != nullptr ? roles->FindById(m_storedRoleId) : nullptr;
        if (role == nullptr) return false;
        m_storedRoleName = std::string(rolenames::TrimBlanks(role->GetName()));
        m_storedRoleShortName = std::string(rolenames::TrimBlanks(role->GetShortName()));
        return true;
    }
    BoundDataTable* items = process->GetSpecDataItems();
    // The process's own items are searched before those of the workflows, so an id found in both
    // binds to the process. The workflow fields are then cleared to match.
    if (BoundData* item = items != nullptr ? items->FindById(m_storedDataItemId) : nullptr) {
        m_dataItem = item;
        m_workflow = nullptr;
        m_storedWorkflowId = 0;
        m_storedWorkflowName.Clear();
        m_storedWorkflowIdent.Clear();
        return true;
    }
    // The first workflow in component order that has the id wins, and its id and names are stored
    // as if the record had held them.
    int32_t count = process->GetSpecWorkflowCount();
    for (int32_t i = 0; i < count; ++i) {
        FieldSpecWorkflow* workflow = process->GetSpecWorkflowAt(i);
        BoundDataTable* own = workflow != nullptr ? workflow->GetSpecDataItems() : nullptr;
        BoundData* item = own != nullptr ? own->FindById(m_storedDataItemId) : nullptr;
        if (item == nullptr) continue;
        m_dataItem = item;
        m_workflow = workflow;
        fieldspec::DescribeWorkflow(workflow, m_storedWorkflowId, m_storedWorkflowName,
                                    m_storedWorkflowIdent);
        return true;
    }
    return false;
}

bool BDFieldAttrib::BindCurrent(FieldSpecProcess* process) {
    if (m_storedRoleId != 0) {
        // Both sides of the comparison are trimmed, so blanks around a name do not prevent a
        // match.
        m_storedRoleName = std::string(Trimmed(m_storedRoleName));
        m_storedRoleShortName = std::string(Trimmed(m_storedRoleShortName));
        RoleTable* roles = process->GetSpecRoleTable();
        int32_t count = roles != nullptr ? roles->GetCount() : 0;
        for (int32_t i = 0; i < count; ++i) {
            BPRole* role = roles->GetAt(i);
            if (role == nullptr) continue;
            // Both names must match; a role that shares just one of them is passed over.
            if (rolenames::TrimBlanks(role->GetName()) == m_storedRoleName.Str() &&
                rolenames::TrimBlanks(role->GetShortName()) == m_storedRoleShortName.Str()) {
                m_role = role;
                return true;
            }
        }
        return false;
    }
    // This is a view into m_storedDataItemName, so that string must not change while findItem is
    // in use.
    std::string_view wantItem = Trimmed(m_storedDataItemName);
    auto findItem = [wantItem](BoundDataTable* items) -> BoundData* {
        int32_t count = items != nullptr ? items->GetCount() : 0;
        for (int32_t i = 0; i < count; ++i) {
            BoundData* item = items->GetAt(i);
            if (item != nullptr && rolenames::TrimBlanks(item->GetName().Str()) == wantItem)
                return item;
        }
        return nullptr;
    };
    // Id 0 means that the field is a data item of the process itself.
    if (m_storedWorkflowId != 0) {
        FieldSpecWorkflow* workflow =
            fieldspec::FindWorkflow(process, m_storedWorkflowId, m_storedWorkflowName,
                                    m_storedWorkflowIdent,
                                    m_table != nullptr ? m_table->GetOwnerWorkflow() : nullptr);
        if (workflow == nullptr) return false;
        // Set before the item is looked up, so m_workflow stays set even when the item is gone and
        // the answer is false.
        m_workflow = workflow;
        m_dataItem = findItem(workflow->GetSpecDataItems());
        return m_dataItem != nullptr;
    }
    m_workflow = nullptr;
    m_dataItem = findItem(process->GetSpecDataItems());
    return m_dataItem != nullptr;
}
