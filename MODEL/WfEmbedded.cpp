/*
 * Connects a map node to the library that implements it, exchanging state through one fixed
 * record. Around an edit, a save or a load, RefreshRecord copies the node's values into the record
 * and TakeRecord brings the library's changes back. The library can call into the program through
 * function pointers in that record, and these callbacks find their node by looking up the record's
 * address among the live nodes. When the library has no descriptor, its part of a loaded record is
 * kept as bytes and appended again on the next store.
 */
#include "MODEL/WfEmbedded.h"

#include <cstring>
#include <set>
#include <string_view>

#include "MODEL/BPRole.h"
#include "MODEL/RoleTable.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/TextCase.h"
#include "fsm/MolInterface.h"

QUARVIN_IMPLEMENT_CLASS(WfEmbedded, WfMolecule)
// Creatable from the name of its class record.
PF_REGISTER_CREATABLE(WfEmbedded, VObject)

namespace {

// Results of the process's name checks.
constexpr int32_t kEmpty = -1;
constexpr int32_t kUsedByComponent = -3;
constexpr int32_t kUsedByRole = -4;
constexpr int32_t kUsedByData = -5;
constexpr int32_t kReserved = -6;
constexpr int32_t kIllegal = -7;

// Every live node, so that a record pointer a library hands back is taken
// only when it is the record of one of them.
std::set<const WfEmbedded*>& LiveNodes() {
    // Built on first use, so the set exists by the time the first node enters itself.
    static std::set<const WfEmbedded*> nodes;
    return nodes;
}

// A text field of a record of the library's, read only within its room.
std::string Field(const char* field, size_t room) {
    return std::string(field, strnlen(field, room));
}

// Copies a text into a fixed field, cut to fit and always terminated.
void Put(char* field, size_t room, std::string_view text) {
    // One byte is reserved for the terminator, so the room must be at least 1. With a room of 8, a
    // text of 10 characters is cut to 7 and one zero follows. The whole remainder is zeroed, so no
    // earlier, longer text shows through.
    const size_t n = text.size() < room - 1 ? text.size() : room - 1;
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, room - n);
}

void CopyRole(MolRoleRecord* record, const BPRole& role) {
    Put(record->name, sizeof record->name, role.GetName());
    Put(record->shortName, sizeof record->shortName, role.GetShortName());
    Put(record->description, sizeof record->description, role.GetDescription());
}

// Ignores case and passes over empty places in the table; the first match wins, and null means
// there is none.
BPRole* RoleByShortName(RoleTable& roles, const std::string& shortName) {
    for (int32_t i = 0; i < roles.GetCount(); ++i) {
        BPRole* role = roles.GetAt(i);
        if (role != nullptr && EqualNoCase(role->GetShortName(), shortName)) return role;
    }
    return nullptr;
}

// Strips spaces only, not tabs, and answers an empty text when nothing else is there. In two
// spaces, "ab" and one space, the first letter is at 2 and the last at 3, so 3 - 2 + 1 = 2
// characters are taken.
std::string TrimmedCopy(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A block is given back through the function it carries, because its memory comes from the library
// and not from this program's allocator.
void ReleaseBlock(MolBlock* block) {
    if (block != nullptr && block->release != nullptr) block->release(block);
}

}  // namespace

WfEmbedded::WfEmbedded() : WfEmbedded(nullptr, nullptr) {}

WfEmbedded::WfEmbedded(WfBusProcess* process, MolInterface* molInterface)
    : WfMolecule(molInterface, kEmbedded) {
    SetProcess(process);
    // Has to come before the library is called: it may use the callbacks while it initialises the
    // instance, and they accept only listed nodes.
    LiveNodes().insert(this);
    InitRecord();
    if (molInterface != nullptr) {
        molInterface->CallInitInstance(&m_record);
    } else {
        m_record.bitmap = MolInterface::DefaultInstanceBitmap();
    }
    // Carries what the library put into the record over to the node, so a new node starts with the
    // library's values.
    TakeRecord();
}

WfEmbedded::~WfEmbedded() {
    m_propDescs.DeleteAll();
    // The library gets a current record for its farewell call, and the node stays listed until
    // that call returns, so callbacks made during it still work. It must leave the list before its
    // memory goes, or later lookups would reach a dead node.
    RefreshRecord();
    if (GetInterface() != nullptr) GetInterface()->CallExitInstance(&m_record);
    LiveNodes().erase(this);
}

int32_t WfEmbedded::Free() {
    delete this;
    return 1;
}

void WfEmbedded::InitRecord() {
    // Byte-wise clearing works only as long as the record is plain data; a member with a
    // constructor would be damaged by it.
    std::memset(&m_record, 0, sizeof m_record);
    m_record.CheckInstanceNames = CheckInstanceNames;
    m_record.FirstRole = FirstRole;
    m_record.NextRole = NextRole;
    m_record.CheckRole = CheckRole;
    m_record.NextNumber = NextNumber;
    // Gives the library a way to refer to the node. The callbacks do not rely on it: they identify
    // the node by the address of the record.
    m_record.node = this;
    Put(m_record.name, sizeof m_record.name, GetName().Str());
    Put(m_record.shortName, sizeof m_record.shortName, GetShortName().Str());
    GetCycleTime().Set(GetCycleTime().GetDays(), 0, 0);
    GetCycleTime().SetSpecified(1);
    m_record.returnMode = static_cast<uint16_t>(GetReturnMode());
}

// The setters of the node do not touch the record, so it may be out of date at any time. Without
// this step before a library call, the library would work from old values and TakeRecord would
// write them over the newer ones.
void WfEmbedded::RefreshRecord() {
    Put(m_record.name, sizeof m_record.name, GetName().Str());
    Put(m_record.shortName, sizeof m_record.shortName, GetShortName().Str());
    m_record.backColor = GetBackColor();
    m_record.backHatch = GetBackHatch();
    m_record.bitmap = m_bitmap;
    m_record.days = GetCycleTime().GetDays();
    m_record.hours = GetCycleTime().GetHours();
    m_record.minutes = GetCycleTime().GetMinutes();
    m_record.returnMode = static_cast<uint16_t>(GetReturnMode());
    // The library may not move the record's links to the program.
    m_record.node = this;
    m_record.CheckInstanceNames = CheckInstanceNames;
    m_record.FirstRole = FirstRole;
    m_record.NextRole = NextRole;
    m_record.CheckRole = CheckRole;
    m_record.NextNumber = NextNumber;
}

// The name goes through SetName, so the process is told about its names even when the library left
// this one as it was. Texts are read within their field, whether or not the library terminated
// them.
void WfEmbedded::TakeRecord() {
    SetName(Field(m_record.name, sizeof m_record.name).c_str());
    SetShortName(Field(m_record.shortName, sizeof m_record.shortName).c_str());
    m_bitmap = m_record.bitmap;
    SetBackColor(static_cast<int16_t>(m_record.backColor));
    SetBackHatch(static_cast<int16_t>(m_record.backHatch));
    GetCycleTime().Set(m_record.days, m_record.hours, m_record.minutes);
    SetReturnMode(static_cast<int16_t>(m_record.returnMode));
}

// Answers 1 whatever happens, so the result does not tell whether anything was changed. The
// library reports an accepted edit with 0; after any other result the node keeps its values, and
// the next RefreshRecord overwrites what was left in the record. The window stays null when the
// node has no process or application model.
int32_t WfEmbedded::Edit(int32_t argument) {
    RefreshRecord();
    if (GetInterface() == nullptr) return 1;
    MolWindow window = nullptr;
    if (GetProcess() != nullptr && GetProcess()->GetAppModel() != nullptr)
        window = GetProcess()->GetAppModel()->GetMainWindow();
    if (GetInterface()->CallEditInstance(&m_record, window, argument) == 0) {
        TakeRecord();
        // The library may have changed the short name the scripts carry.
        NormaliseScriptNames();
    }
    return 1;
}

// The library may alter the record when it learns of the new instance, so the record is taken back
// afterwards. Without an interface only the default bitmap is set.
void WfEmbedded::Named() {
    RefreshRecord();
    if (GetInterface() != nullptr) {
        GetInterface()->CallInstanceAdded(&m_record);
    } else {
        m_record.bitmap = MolInterface::DefaultInstanceBitmap();
    }
    TakeRecord();
}

// An interface can be present without a descriptor. Store and Load treat both cases as a missing
// library; only KeepLibraryData tells them apart.
bool WfEmbedded::HasDescriptor() const {
    return GetInterface() != nullptr && GetInterface()->GetDescriptor() != nullptr;
}

// The bytes are read into a separate block first, so unreadable ones leave the target sequence as
// it was.
bool WfEmbedded::AppendItems(StorageSeq* seq, const std::string& bytes) {
    auto* block = new StorageSeq;
    if (block->ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false) <
        0) {
        delete block;
        return false;
    }
    seq->MoveItemsFrom(block);  // destroys the block
    return true;
}

void WfEmbedded::Store(StorageSeq* seq) {
    if (seq == nullptr) return;
    WfMolecule::Store(seq);
    // Set after the base class has stored its part, so that this id is the one that remains.
    seq->SetId(kSeqId);
    // Drops the extra block of an earlier save, so that it cannot pass for part of this one when
    // the library delivers none.
    m_extra.reset();
    seq->PutShort(m_instanceValue, kTagInstanceValue);
    if (m_propDescs.GetCount() > 0) {
        StorageSeq* descriptions = seq->NewSequence();
        for (int32_t i = 0; i < m_propDescs.GetCount(); ++i)
            descriptions->PutObject(m_propDescs.At(i), kTagPropDesc);
        seq->PutSeq(descriptions, kTagPropDescs);
    }
    // What was kept of a missing library goes back as it was read.
    if (!HasDescriptor()) {
        if (!m_kept.empty()) AppendItems(seq, m_kept);
        return;
    }
    RefreshRecord();
    MolBlock* data = nullptr;
    MolBlock* extra = nullptr;
    const int32_t result = GetInterface()->CallSaveInstance(&m_record, m_saveKind, &data, &extra);
    // Runs before the result is looked at, so changes to the record are accepted even from a save
    // that failed.
    TakeRecord();
    if (result == 0 && data != nullptr && data->bytes != nullptr) {
        auto* block = new StorageSeq;
        if (block->ReadBytes(data->bytes, data->size, 0, false) < 0) {
            // The id decides where the block goes: items under the node's own id are merged into
            // this record, while the two library ids stay nested as whole sequences. Each path
            // also settles who owns the block, so a new case must move it, put it or delete it.
            delete block;
        } else if (block->GetId() == kSeqId) {
            seq->MoveItemsFrom(block);
        } else if (block->GetId() == kTagLibraryData || block->GetId() == kTagLibraryData2) {
            seq->PutSeq(block, block->GetId());
        } else {
            delete block;  // a block of another id has no place in the record
        }
    }
    // The extra block is not written into the sequence; it is parsed and held in m_extra. The
    // unique pointer disposes of it when the bytes cannot be read.
    if (result == 0 && extra != nullptr && extra->bytes != nullptr) {
        auto block = std::make_unique<StorageSeq>();
        if (block->ReadBytes(extra->bytes, extra->size, 0, false) >= 0) m_extra = std::move(block);
    }
    // Both go back whatever the result, and only now, since the bytes were needed for the parsing
    // above.
    ReleaseBlock(data);
    ReleaseBlock(extra);
}

// Works on a copy made by writing the sequence out and reading it in again, so the caller's
// sequence loses nothing. The kept bytes are cleared first, so a failure on the way leaves them
// empty and not stale.
void WfEmbedded::KeepLibraryData(StorageSeq* seq) {
    m_kept.clear();
    std::string bytes;
    if (seq->WriteBytes(bytes) < 0) return;
    StorageSeq copy;
    if (copy.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 0, false) < 0)
        return;
    // Everything that is not the node's own: the items the library appended,
    // its nested 5080 and 5800 sequences, and anything newer than us. A node
    // without any interface keeps the library's name too, which it would
    // otherwise not write again.
    const bool keepName = GetInterface() == nullptr;
    // Backwards, because removing an item moves the later ones down.
    for (int32_t i = copy.GetCount() - 1; i >= 0; --i) {
        SeqItem* item = copy.ItemAt(i);
        if (item == nullptr) continue;
        const int32_t tag = item->GetTag();
        const bool own = IsOwnTag(tag) || tag == kTagInstanceValue || tag == kTagPropDescs;
        // The node's own items must go: Store writes them afresh, and keeping them here would put
        // them into the record twice.
        if (own && !(keepName && tag == kTagInterface)) copy.RemoveItemAt(i);
    }
    // With nothing left the kept text stays empty, which tells Store to append nothing.
    if (copy.GetCount() == 0) return;
    copy.WriteBytes(m_kept);
}

int32_t WfEmbedded::Load(StorageSeq* seq) {
    if (seq == nullptr) return 1;
    WfMolecule::Load(seq);
    seq->GetShort(m_instanceValue, kTagInstanceValue);
    if (StorageSeq* descriptions = seq->GetSeq(kTagPropDescs)) {
        VOrdCollect records;
        descriptions->GetList(records, kTagPropDesc);
        for (int32_t i = 0; i < records.GetCount(); ++i) {
            auto* record = dynamic_cast<StorageSeq*>(records.At(i));
            if (record == nullptr) continue;
            auto* description = new PropDesc;
            description->Load(record);
            m_propDescs.Add(description);
        }
        records.RemoveAll();
    }
    // Comes after the base class has loaded, so the record handed to the library already carries
    // the name and other values just read.
    if (HasDescriptor()) {
        std::string bytes;
        if (seq->WriteBytes(bytes) >= 0) {
            // The library receives the complete record, the node's own items included. The block
            // only borrows the local bytes and has no release function, so whatever the library
            // needs later it must copy during the call.
            MolBlock block{bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), nullptr,
                           nullptr};
            RefreshRecord();
            GetInterface()->CallLoadInstance(&m_record, m_saveKind, &block);
            TakeRecord();
        }
        // From here on the library saves its own data, so bytes kept from an earlier load have no
        // further use.
        m_kept.clear();
    } else {
        KeepLibraryData(seq);
    }
    return 1;
}

// ------------------------------------------------------- host callbacks

WfEmbedded* WfEmbedded::FromRecord(const MolInst* record) {
    if (record == nullptr) return nullptr;
    // Compares addresses only and never reads through the pointer passed in, so a stale or foreign
    // one simply matches nothing. The cost is a walk over all live nodes for each callback.
    for (const WfEmbedded* node : LiveNodes()) {
        if (&node->m_record == record) return const_cast<WfEmbedded*>(node);
    }
    return nullptr;
}

// Tests the texts in the record, not those of the node, so a library can ask about names its user
// is still typing. The answer combines bits for both names, and 0 means no objection. An empty
// name with a short name already in use gives MOL_NAME_EMPTY together with MOL_SHORT_NAME_USED; an
// empty short name shares the bit of the empty name.
uint32_t WfEmbedded::CheckInstanceNames(MolInst* record) {
    WfEmbedded* node = FromRecord(record);
    if (node == nullptr) return MOL_NAME_EMPTY;
    const VString name = Field(record->name, sizeof record->name);
    const VString shortName = Field(record->shortName, sizeof record->shortName);
    WfBusProcess* process = node->GetProcess();
    if (process == nullptr) {
        // Without a process there are no other names to compare with, so only emptiness is tested,
        // and names made of spaces count as empty.
        return TrimmedCopy(name.Str()).empty() || TrimmedCopy(shortName.Str()).empty()
                   ? MOL_NAME_EMPTY
                   : 0u;
    }
    uint32_t bits = 0;
    switch (process->CheckComponentName(name, node)) {
        case kEmpty:
            bits |= MOL_NAME_EMPTY;
            break;
        case kIllegal:
        case kReserved:
            // This bit also covers reserved names, so it does not prove that the text contains a
            // comma.
            bits |= MOL_NAME_COMMA;
            break;
        case kUsedByComponent:
        case kUsedByRole:
        case kUsedByData:
            bits |= MOL_NAME_USED;
            break;
        default:
            break;
    }
    switch (process->CheckShortName(shortName, node)) {
        case kEmpty:
            bits |= MOL_NAME_EMPTY;
            break;
        case kIllegal:
        case kReserved:
            bits |= MOL_SHORT_NAME_INVALID;
            break;
        case kUsedByComponent:
        case kUsedByRole:
        case kUsedByData:
            bits |= MOL_SHORT_NAME_USED;
            break;
        default:
            break;
    }
    return bits;
}

// Starts a walk over the role table that NextRole continues. With three roles this call delivers
// place 0, the next two deliver 1 and 2, and the one after finds the cursor at 3 and answers
// MOL_ROLE_END. The cursor belongs to the node, so walks by different nodes do not disturb each
// other.
uint32_t WfEmbedded::FirstRole(MolInst* record, MolRoleRecord* role) {
    WfEmbedded* node = FromRecord(record);
    if (node == nullptr || role == nullptr || node->GetProcess() == nullptr) return MOL_ROLE_END;
    RoleTable* roles = node->GetProcess()->GetRoleTable();
    if (roles == nullptr || roles->GetCount() == 0 || roles->GetAt(0) == nullptr)
        return MOL_ROLE_END;
    CopyRole(role, *roles->GetAt(0));
    // Set only on success; a failed start leaves the cursor of an earlier walk where it was.
    node->m_roleCursor = 1;
    return 0;
}

uint32_t WfEmbedded::NextRole(MolInst* record, MolRoleRecord* role) {
    WfEmbedded* node = FromRecord(record);
    if (node == nullptr || role == nullptr || node->GetProcess() == nullptr) return MOL_ROLE_END;
    RoleTable* roles = node->GetProcess()->GetRoleTable();
    if (roles == nullptr) return MOL_ROLE_END;
    const int32_t cursor = node->m_roleCursor;
    // Place 0 belongs to FirstRole, so a cursor below 1 is refused. The count is read again on
    // each call, which keeps the cursor within a table that has shrunk meanwhile. An empty place
    // ends the walk and is not skipped.
    if (cursor < 1 || cursor > roles->GetCount() - 1 || roles->GetAt(cursor) == nullptr)
        return MOL_ROLE_END;
    CopyRole(role, *roles->GetAt(cursor));
    node->m_roleCursor = cursor + 1;
    return 0;
}

// Looks up a role by name and by short name, and completes the library's record from the role it
// finds. If the name belongs to a role and the short name is unused, the role's short name and
// description are filled in, and the answer still carries MOL_ROLE_NO_SHORT_NAME for what was
// passed in.
uint32_t WfEmbedded::CheckRole(MolInst* record, MolRoleRecord* role) {
    WfEmbedded* node = FromRecord(record);
    if (node == nullptr || role == nullptr || node->GetProcess() == nullptr)
        return MOL_ROLE_NO_NAME | MOL_ROLE_NO_SHORT_NAME;
    WfBusProcess* process = node->GetProcess();
    RoleTable* roles = process->GetRoleTable();
    const std::string shortName = Field(role->shortName, sizeof role->shortName);
    const std::string name = Field(role->name, sizeof role->name);
    uint32_t bits = 0;
    BPRole* byShortName = nullptr;
    BPRole* byName = nullptr;
    switch (process->CheckShortName(shortName, nullptr)) {
        case kEmpty:
            bits |= MOL_NAME_EMPTY;
            break;
        case kIllegal:
        case kReserved:
            bits |= MOL_SHORT_NAME_INVALID;
            break;
        case kUsedByComponent:
        case kUsedByData:
            bits |= MOL_SHORT_NAME_USED;
            break;
        // Not an error here, unlike in CheckInstanceNames: a short name that belongs to a role is
        // the one being looked for.
        case kUsedByRole:
            byShortName = RoleByShortName(*roles, TrimmedCopy(shortName));
            break;
        default:
            break;
    }
    switch (process->CheckComponentName(name, nullptr)) {
        case kEmpty:
            bits |= MOL_NAME_EMPTY;
            break;
        case kIllegal:
        case kReserved:
            bits |= MOL_NAME_COMMA;
            break;
        case kUsedByComponent:
        case kUsedByData:
            bits |= MOL_NAME_USED;
            break;
        case kUsedByRole:
            byName = roles->FindByName(TrimmedCopy(name).c_str());
            break;
        default:
            break;
    }
    // These two bits mean that no role was found, for whatever reason, so they come on top of a
    // more exact bit such as MOL_SHORT_NAME_INVALID.
    if (byShortName == nullptr) bits |= MOL_ROLE_NO_SHORT_NAME;
    if (byName == nullptr) bits |= MOL_ROLE_NO_NAME;
    if (byName != nullptr) {
        if (byShortName == nullptr) {
            Put(role->shortName, sizeof role->shortName, byName->GetShortName());
        } else if (byShortName != byName) {
            // Each text names a role, but not the same one. The record stays as it was, since
            // neither role can be preferred.
            return bits | MOL_ROLE_MISMATCH;
        }
        Put(role->description, sizeof role->description, byName->GetDescription());
    } else if (byShortName != nullptr) {
        Put(role->name, sizeof role->name, byShortName->GetName());
        Put(role->description, sizeof role->description, byShortName->GetDescription());
    }
    return bits;
}

// Each call uses up a number: the counter is moved on first and its new value answered, so the
// same number is not handed out again by the next call. The cast to 16 bits wraps, so 65535 is
// followed by 0. An unknown kind or a node without a process also gets 0.
uint32_t WfEmbedded::NextNumber(MolInst* record, int32_t kind) {
    WfEmbedded* node = FromRecord(record);
    WfBusProcess* process = node != nullptr ? node->GetProcess() : nullptr;
    if (process == nullptr) return 0;
    switch (kind) {
        case 0:
            process->SetComponentNameCounter(
                static_cast<uint16_t>(process->GetComponentNameCounter() + 1));
            return process->GetComponentNameCounter();
        case 1:
            // The counter of the process's component identifiers.
            process->SetLastComponentId(static_cast<uint16_t>(process->GetLastComponentId() + 1));
            return process->GetLastComponentId();
        case 2:
            process->SetWorkflowNameCounter(
                static_cast<uint16_t>(process->GetWorkflowNameCounter() + 1));
            return process->GetWorkflowNameCounter();
        case 3:
            process->SetGroupNameCounter(static_cast<uint16_t>(process->GetGroupNameCounter() + 1));
            return process->GetGroupNameCounter();
        default:
            return 0;
    }
}
