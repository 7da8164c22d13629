#include "protocol/SettingsClipboard.h"

#include "MODEL/TemplateObject.h"
#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "fsm/WfFSM.h"

namespace settingsclip {
namespace {

constexpr const char* kUnreadable = "The clipboard's protocol settings are not readable.";
constexpr const char* kDamaged = "The clipboard's protocol settings are damaged.";

// The item of the tag holds the type asked for; an absent item is allowed
// only when not required.
bool HasType(StorageSeq& seq, int32_t tag, int16_t type, bool required) {
    SeqItem* item = seq.FindItem(tag);
    if (item == nullptr) return !required;
    return item->GetType() == type;
}

bool ReadShort(StorageSeq& seq, int32_t tag, int32_t& value) {
    if (!HasType(seq, tag, SeqItem::kShort, true)) return false;
    int16_t stored = 0;
    seq.GetShort(stored, tag);
    value = static_cast<uint16_t>(stored);
    return true;
}

bool IsSetting(int32_t value) {
    return value >= 0 && value <= TemplateObject::kUnset;
}

// One entry record, with every field an entry of a template can hold.
std::unique_ptr<TemplateObject> ReadEntry(StorageSeq& record) {
    const int32_t shortTags[] = {TemplateObject::kTagScopeOwner, TemplateObject::kTagScopeState,
                                 TemplateObject::kTagCode,       TemplateObject::kTagKind,
                                 TemplateObject::kTagTextState,  TemplateObject::kTagValue1,
                                 TemplateObject::kTagValue2,     TemplateObject::kTagValue3};
    int32_t values[8] = {};
    for (int i = 0; i < 8; ++i)
        if (!ReadShort(record, shortTags[i], values[i])) return nullptr;
    if (!HasType(record, TemplateObject::kTagText, SeqItem::kString, true)) return nullptr;
    const int32_t owner = values[0];
    const int32_t scope = values[1];
    const int32_t code = values[2];
    const int32_t kind = values[3];
    if (kind != TemplateObject::kStateEntry && kind != TemplateObject::kActGroupEntry)
        return nullptr;
    if (code < 1 || code > 0xFF || scope > 0xFF) return nullptr;
    // A general entry has no state; a state-bound one names its state.
    if (owner == TemplateObject::kGeneralScope) {
        if (scope != 0) return nullptr;
    } else if (owner != TemplateObject::kStateScope || scope == 0) {
        return nullptr;
    }
    if (values[4] != 1 && values[4] != 2) return nullptr;
    for (int i = 5; i < 8; ++i)
        if (!IsSetting(values[i])) return nullptr;
    auto entry = std::make_unique<TemplateObject>();
    if (entry->Load(&record) < 0) return nullptr;
    if (entry->GetText().GetLength() > static_cast<int32_t>(kNameLimit)) return nullptr;
    return entry;
}

}  // namespace

std::string Encode(const std::vector<const TemplateObject*>& entries, int32_t type,
                   uint8_t protocol, WfFSM& machine) {
    StorageSeq root;
    StorageSeq* settings = root.NewSequence();
    for (const TemplateObject* entry : entries) {
        // The entry stores itself; Store is not const only by its signature.
        settings->PutObject(const_cast<TemplateObject*>(entry), kTagEntry);
    }
    settings->PutShort(type, kTagType);
    settings->PutShort(protocol, kTagProtocol);
    settings->PutObject(&machine, kTagMachine);
    root.PutSeq(settings, kTagSettings);
    std::string bytes;
    if (root.WriteBytes(bytes) < 0) bytes.clear();
    return bytes;
}

int32_t Decode(std::string_view bytes, Settings& settings, std::string& problem) {
    settings = Settings{};
    problem.clear();
    StorageSeq root;
    if (bytes.empty() || root.ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                        bytes.size(), 0, false) < 0) {
        problem = kUnreadable;
        return -1;
    }
    // The block is the root sequence (id 0) whole, with nothing of an
    // unknown type in it.
    if (root.GetSkippedItemCount() != 0 || root.GetId() != 0) {
        problem = kDamaged;
        return -1;
    }
    SeqItem* item = root.FindItem(kTagSettings);
    if (item == nullptr) return 0;
    StorageSeq* list = root.GetSeq(kTagSettings);
    if (item->GetType() != SeqItem::kSequence || list == nullptr) {
        problem = kDamaged;
        return -1;
    }
    // Pasted records are of this version: no conversion of old data.
    LoadVersionScope version(StorageSeq::kCurrentVersion);
    Settings read;
    int32_t type = 0;
    int32_t protocol = 0;
    if (!ReadShort(*list, kTagType, type) || !ReadShort(*list, kTagProtocol, protocol) ||
        (type != 1 && type != 2) || protocol > 0xFF ||
        !HasType(*list, kTagMachine, SeqItem::kSequence, true)) {
        problem = kDamaged;
        return -1;
    }
    // Nothing under another tag: an entry whose tag was damaged would be
    // passed over.
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        SeqItem* entry = list->ItemAt(i);
        const int32_t tag = entry != nullptr ? entry->GetTag() : 0;
        if (tag != kTagEntry && tag != kTagType && tag != kTagProtocol && tag != kTagMachine) {
            problem = kDamaged;
            return -1;
        }
    }
    read.type = type;
    read.protocol = static_cast<uint8_t>(protocol);
    VOrdCollect entryItems;
    list->GetAllItems(entryItems, kTagEntry);
    VOrdCollect records;
    list->GetAll(records, kTagEntry);
    // Every entry item is a record.
    if (entryItems.GetCount() != records.GetCount()) {
        problem = kDamaged;
        return -1;
    }
    for (int32_t i = 0; i < records.GetCount(); ++i) {
        auto entry = ReadEntry(*static_cast<StorageSeq*>(records.At(i)));
        if (!entry) {
            problem = kDamaged;
            return -1;
        }
        read.entries.push_back(std::move(entry));
    }
    // The machine's option pairs are checked by the machine itself: pairs
    // it does not know switch nothing on.
    read.machine = std::make_unique<WfFSM>(1, WfFSM::kCurrentProtocol);
    read.machine->SetType(read.type);
    read.machine->SetProtocol(read.protocol);
    StorageSeq* machine = list->GetSeq(kTagMachine);
    if (machine == nullptr || read.machine->Load(machine) < 0) {
        problem = kDamaged;
        return -1;
    }
    settings = std::move(read);
    return 1;
}

}  // namespace settingsclip
