/*
 * Holds the description of a process component: its names, properties, methods, events, pictures
 * and the callbacks of the library behind it. An interface is either built from a descriptor or
 * created empty and filled by Load; Store writes its members as nested tagged records. The members
 * are owned here, and the MolFSM made at the end of construction points into them. The Call
 * methods pass to the library's callbacks or give a fixed answer when there is none. The
 * destructor returns what the library gave before unloading it.
 */
#include "fsm/MolInterface.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "foundation/StorageSeq.h"
#include "foundation/VOrdCollect.h"
#include "fsm/MolFSM.h"
#include "platform/Dib.h"
#include "platform/Prompt.h"
#include "platform/Resources.h"

QUARVIN_IMPLEMENT_CLASS(MolParam, WfStorableObject)
QUARVIN_IMPLEMENT_CLASS(MolMember, WfStorableObject)
QUARVIN_IMPLEMENT_CLASS(MolMethod, MolMember)
QUARVIN_IMPLEMENT_CLASS(MolEvent, MolMember)
QUARVIN_IMPLEMENT_CLASS(MolProperty, WfStorableObject)
QUARVIN_IMPLEMENT_CLASS(MolInterface, WfStorableObject)

namespace {

// Tags of the interface record.
constexpr int32_t kTagMajor = 5001;
constexpr int32_t kTagMinor = 5002;
constexpr int32_t kTagName = 5003;
constexpr int32_t kTagPath = 5004;
constexpr int32_t kTagTitle = 5075;
constexpr int32_t kTagShortName = 5087;
constexpr int32_t kTagSample = 5088;
constexpr int32_t kTagSyntax = 5089;
constexpr int32_t kTagModel = 5090;
constexpr int32_t kTagProperties = 5022;
constexpr int32_t kTagProperty = 5006;
constexpr int32_t kTagMethods = 5023;
constexpr int32_t kTagMethod = 5008;
constexpr int32_t kTagEvents = 5024;
constexpr int32_t kTagEvent = 5009;

// Tags of the member records.
constexpr int16_t kPropertySequence = 5022;
constexpr int32_t kTagPropName = 5012;
constexpr int32_t kTagPropType = 5010;
constexpr int32_t kTagPropAccess = 5011;
constexpr int32_t kTagPropValue = 5079;
constexpr int32_t kTagPropText = 5081;
constexpr int32_t kTagParamType = 5019;
constexpr int32_t kTagParamValue = 5020;
constexpr int32_t kTagParamText = 5021;

// The act code a stored method or event carries: the kind asked for is the
// label form, which a component's machine ignores.
constexpr int32_t kActTextKind = 3;

// The program's bitmap of an instance whose library gives none.
constexpr int kDefaultInstanceBitmapId = 216;

// Not a clamp to the nearest bound: 5 stays 5, but 6 and -1 both become 0, a type for which the
// state machine has no act template.
int32_t ClampType(int32_t type) {
    return type >= 0 && type <= 5 ? type : 0;
}

const char* OrEmpty(const char* text) {
    return text != nullptr ? text : "";
}

// The nested records of `tag` inside the nested sequence `listTag`, in
// order. Only items that really hold a sequence count.
std::vector<StorageSeq*> NestedRecords(StorageSeq* seq, int32_t listTag, int32_t tag) {
    std::vector<StorageSeq*> records;
    StorageSeq* list = seq->GetSeq(listTag);
    if (list == nullptr) return records;
    VOrdCollect found;
    list->GetAll(found, tag);
    for (int32_t i = 0; i < found.GetCount(); ++i) {
        VObject* object = found.At(i);
        if (object != nullptr && object->IsKindOf(QUARVIN_CLASS(StorageSeq))) {
            records.push_back(static_cast<StorageSeq*>(object));
        }
    }
    // The records are used after this call, so it has to let go of them without deleting them;
    // they stay with the sequence.
    found.RemoveAll();
    return records;
}

// The picture of a bitmap handed across the boundary; empty when the handle
// is null or its bytes are not a sound bitmap.
pf::Bitmap PictureOf(const MolBitmap* handle) {
    // The size comes from the other side of the boundary and is the limit handed to the reader, so
    // an empty block is turned away first.
    if (handle == nullptr || handle->dib == nullptr || handle->size == 0) return pf::Bitmap();
    pf::Dib dib;
    if (pf::ReadPackedDib(handle->dib, static_cast<size_t>(handle->size), dib) !=
        pf::DibError::kNone) {
        return pf::Bitmap();
    }
    return pf::DibToBitmap(dib);
}

// Copies as much as fits, always ends the text, and returns the bytes written with the terminator.
// "Timer" into a buffer of 4 leaves "Tim" and returns 4; a missing buffer or a size below 1 gives
// 0 and writes nothing.
int32_t CopyText(const VString& text, char* buffer, int32_t size) {
    if (buffer == nullptr || size <= 0) return 0;
    const int32_t length = text.GetLength();
    const int32_t n = length < size - 1 ? length : size - 1;
    std::memcpy(buffer, text.GetText(), static_cast<size_t>(n));
    buffer[n] = '\0';
    return n + 1;
}

}  // namespace

// ------------------------------------------------------------- MolParam

MolParam::MolParam(const MoleculeParamEntry* entry) {
    if (entry == nullptr) return;
    SetName(entry->name);
    SetType(entry->type);
}

MolParam::~MolParam() = default;

// For an object nobody else owns. Parameters inside a member are held by unique_ptr, which would
// delete them a second time.
int32_t MolParam::Free() {
    delete this;
    return 1;
}

// Load keeps the stored number as it is, so the range is enforced again on the way out.
int32_t MolParam::GetType() const {
    return ClampType(m_type);
}

void MolParam::SetType(int32_t type) {
    m_type = ClampType(type);
}

void MolParam::Store(StorageSeq* seq) {
    seq->PutShort(GetType(), kTagParamType);
    seq->PutShort(m_value, kTagParamValue);
    seq->PutString(m_text, kTagParamText);
}

int32_t MolParam::Load(StorageSeq* seq) {
    int16_t type = 0;
    // Without the tag the type keeps the value it had. A number outside 0 to 5 is kept in the
    // field but comes out as 0 through GetType, and Store then writes that 0.
    if (seq->GetShort(type, kTagParamType)) m_type = type;
    seq->GetShort(m_value, kTagParamValue);
    seq->GetString(m_text, kTagParamText);
    return 1;
}

// ------------------------------------------------------------ MolMember

namespace {
// Methods and events have the same record layout under different tags, so MolMember can store and
// load both once it is given the right set.
constexpr MolMember::Tags kMethodTags = {5023, 5013, 5014, 5083, 5025, 5015};
constexpr MolMember::Tags kEventTags = {5024, 5016, 5017, 5084, 5026, 5018};
}  // namespace

// Builds a method or event from the library's entry. Without an entry the member stays empty,
// ready for Load. The owner is kept only as a pointer and must outlive the member.
MolMember::MolMember(MolInterface* owner, const Tags& tags, const MoleculeMethodEntry* entry)
    : m_owner(owner), m_tags(tags) {
    if (entry == nullptr) return;
    SetType(entry->type);
    SetName(entry->name);
    // Only the low 16 bits are the count: 0x00010002 means two parameters. UsableMembers masks in
    // the same way, and the two must stay alike, or the check would cover a different number of
    // entries than are read here.
    const uint16_t count = static_cast<uint16_t>(entry->paramCount & 0xFFFF);
    if (entry->params == nullptr) return;  // refused before, when the count is not 0
    for (uint16_t i = 0; i < count; ++i) {
        m_params.push_back(std::make_unique<MolParam>(&entry->params[i]));
    }
}

MolMember::~MolMember() = default;

int32_t MolMember::GetType() const {
    return ClampType(m_type);
}

// An unknown type from a library is turned into 0 here rather than refused, so the member exists
// but gets no act.
void MolMember::SetType(int32_t type) {
    m_type = ClampType(type);
}

MolParam* MolMember::GetParam(int32_t index) const {
    if (index < 0 || index >= GetParamCount()) return nullptr;
    return m_params[static_cast<size_t>(index)].get();
}

// Writes type, name, act code and then the parameters as a list of records of their own, each
// under the same tag so that Load can collect them in order.
void MolMember::Store(StorageSeq* seq) {
    seq->SetId(m_tags.sequence);
    seq->PutShort(GetType(), m_tags.type);
    seq->PutString(m_name, m_tags.name);
    uint8_t act = 0;
    // The owner has no machine yet while it is being built, so both pointers are tested; the act
    // is then stored as 0.
    if (m_owner != nullptr && m_owner->GetFSM() != nullptr) {
        // Found by name, not by member: if two members share a name, both store the code of the
        // one that comes first in the act table. A member without an act stores 0.
        act = m_owner->GetFSM()->FindAct(m_name.GetText(), kActTextKind);
    }
    seq->PutShort(act, m_tags.act);
    StorageSeq* list = seq->NewSequence();
    for (const auto& param : m_params) {
        StorageSeq* record = list->NewSequence();
        param->Store(record);
        list->PutSeq(record, m_tags.param);
    }
    seq->PutSeq(list, m_tags.params);
}

// Appends the parameters to those already there, so it belongs on a fresh member. The stored act
// code is not read back, since codes come from the machine's own table.
int32_t MolMember::Load(StorageSeq* seq) {
    int16_t type = 0;
    seq->GetShort(type, m_tags.type);
    m_type = type;
    seq->GetString(m_name, m_tags.name);
    StorageSeq* list = seq->GetSeq(m_tags.params);
    if (list != nullptr) {
        VOrdCollect found;
        list->GetAll(found, m_tags.param);
        for (int32_t i = 0; i < found.GetCount(); ++i) {
            VObject* object = found.At(i);
            // An item under the tag that is not a sequence is passed over instead of failing the
            // whole member.
            if (object == nullptr || !object->IsKindOf(QUARVIN_CLASS(StorageSeq))) continue;
            auto param = std::make_unique<MolParam>();
            param->Load(static_cast<StorageSeq*>(object));
            m_params.push_back(std::move(param));
        }
        found.RemoveAll();
    }
    return 1;
}

MolMethod::MolMethod(MolInterface* owner) : MolMember(owner, kMethodTags) {}
MolMethod::MolMethod(MolInterface* owner, const MoleculeMethodEntry* entry)
    : MolMember(owner, kMethodTags, entry) {}
MolMethod::~MolMethod() = default;
// Not for a method in an interface's list: the unique_ptr there would delete it again. The same
// holds for the Free of events and properties.
int32_t MolMethod::Free() {
    delete this;
    return 1;
}

MolEvent::MolEvent(MolInterface* owner) : MolMember(owner, kEventTags) {}
MolEvent::MolEvent(MolInterface* owner, const MoleculeMethodEntry* entry)
    : MolMember(owner, kEventTags, entry) {}
MolEvent::~MolEvent() = default;
int32_t MolEvent::Free() {
    delete this;
    return 1;
}

// ---------------------------------------------------------- MolProperty

MolProperty::MolProperty(const MoleculePropertyEntry* entry) {
    if (entry == nullptr) return;
    SetName(entry->name);
    m_type = entry->type;
    m_access = entry->access;
    SetText(entry->text);
}

MolProperty::~MolProperty() = default;

int32_t MolProperty::Free() {
    delete this;
    return 1;
}

void MolProperty::Store(StorageSeq* seq) {
    seq->SetId(kPropertySequence);
    seq->PutString(m_name, kTagPropName);
    seq->PutShort(m_type, kTagPropType);
    seq->PutShort(m_access, kTagPropAccess);
    seq->PutShort(m_value, kTagPropValue);
    seq->PutString(m_text, kTagPropText);
}

int32_t MolProperty::Load(StorageSeq* seq) {
    seq->GetString(m_name, kTagPropName);
    int16_t value = 0;
    // Type and access fall back to 0 when their tags are missing, while the remaining fields are
    // left to what the sequence does.
    m_type = seq->GetShort(value, kTagPropType) ? value : 0;
    value = 0;
    m_access = seq->GetShort(value, kTagPropAccess) ? value : 0;
    seq->GetShort(m_value, kTagPropValue);
    seq->GetString(m_text, kTagPropText);
    return 1;
}

// ---------------------------------------------------------- MolInterface

MolInterface::MolInterface() {
    // Built once every member list exists; it finds no acts.
    m_fsm = std::make_unique<MolFSM>(this);
}

// Takes over the descriptor's texts and callbacks, then makes the members, the pictures and the
// script texts, and last the state machine. Without a descriptor there are no members and no
// callbacks, and only the arguments fill the interface.
MolInterface::MolInterface(MoleculeDescriptor* descriptor, const char* path,
                           pf::LibraryHandle library, const pf::RuntimeClass* nodeClass,
                           const char* sample, const char* syntax, const char* model,
                           const pf::Bitmap* firstBitmap, const pf::Bitmap* secondBitmap,
                           int32_t iconKind, const char* iconFile, bool ownsDescriptor) {
    // The fields copied from the descriptor, then the ones given.
    m_descriptor = descriptor;
    // A library's descriptor goes back through ZtFreeMolecule, so it is not owned here even if the
    // caller says so; otherwise it would be freed twice.
    m_ownsDescriptor = ownsDescriptor && library == nullptr;
    if (descriptor != nullptr) {
        m_tagValue = descriptor->tag;
        m_majorVersion = descriptor->majorVersion;
        m_minorVersion = descriptor->minorVersion;
        m_name = OrEmpty(descriptor->name);
        m_shortName = OrEmpty(descriptor->shortName);
        m_title = OrEmpty(descriptor->title);
        m_text = OrEmpty(descriptor->text);
        // These pointers lead into the library's code and are good only while m_library stays
        // loaded. A null one is allowed and makes the matching Call method use its own answer.
        m_getBitmaps = descriptor->GetBitmaps;
        m_freeBitmaps = descriptor->FreeBitmaps;
        m_getScriptTexts = descriptor->GetScriptTexts;
        m_initInstance = descriptor->InitInstance;
        m_exitInstance = descriptor->ExitInstance;
        m_instanceAdded = descriptor->InstanceAdded;
        m_editInstance = descriptor->EditInstance;
        m_saveInstance = descriptor->SaveInstance;
        m_loadInstance = descriptor->LoadInstance;
    }
    m_path = OrEmpty(path);
    m_library = library;
    m_nodeClass = nodeClass;
    if (sample != nullptr) m_sample = sample;
    if (syntax != nullptr) m_syntax = syntax;
    if (model != nullptr) m_model = model;
    m_iconKind = iconKind;
    m_iconFile = OrEmpty(iconFile);

    // The members. A null array with a count is refused before a library's
    // descriptor gets here; the checks below keep a hand-made descriptor
    // from being read past its arrays all the same.
    if (descriptor != nullptr) {
        if (descriptor->properties != nullptr) {
            for (uint16_t i = 0; i < descriptor->propertyCount; ++i) {
                m_properties.push_back(std::make_unique<MolProperty>(&descriptor->properties[i]));
            }
        }
        if (descriptor->methods != nullptr) {
            for (uint16_t i = 0; i < descriptor->methodCount; ++i) {
                // The member gets this object as owner before it is complete. That works because
                // the owner is only asked for its machine later, when the member is stored.
                m_methods.push_back(std::make_unique<MolMethod>(this, &descriptor->methods[i]));
            }
        }
        if (descriptor->events != nullptr) {
            for (uint16_t i = 0; i < descriptor->eventCount; ++i) {
                m_events.push_back(std::make_unique<MolEvent>(this, &descriptor->events[i]));
            }
        }
    }

    // Bitmaps given win; the library is asked only when none is.
    const bool given = (firstBitmap != nullptr && !firstBitmap->IsNull()) ||
                       (secondBitmap != nullptr && !secondBitmap->IsNull());
    // One given picture is enough to keep the library from being asked; the other then stays
    // empty, and no handles are kept.
    if (given) {
        if (firstBitmap != nullptr) m_firstBitmap.picture = *firstBitmap;
        if (secondBitmap != nullptr) m_secondBitmap.picture = *secondBitmap;
    } else if (m_getBitmaps != nullptr) {
        MolBitmap* first = nullptr;
        MolBitmap* second = nullptr;
        // A result of 0 means that the library has no bitmaps, and the two pointers are then not
        // looked at.
        if (m_getBitmaps(&first, &second) != 0) {
            // The handle is kept even when PictureOf cannot read it and gives an empty picture,
            // because the destructor has to hand it back.
            if (first != nullptr) m_firstBitmap = MolImage{PictureOf(first), first};
            if (second != nullptr) m_secondBitmap = MolImage{PictureOf(second), second};
        }
    }

    if (m_getScriptTexts != nullptr) {
        const char* texts[4] = {nullptr, nullptr, nullptr, nullptr};
        // The library may set any of the four; a slot left null keeps its script text as it was.
        m_getScriptTexts(&texts[0], &texts[1], &texts[2], &texts[3]);
        for (int i = 0; i < 4; ++i) {
            if (texts[i] != nullptr) m_scriptTexts[i] = texts[i];
        }
    }

    // Has to come after the methods and events, since the machine reads the lists only once, in
    // its constructor.
    m_fsm = std::make_unique<MolFSM>(this);
}

// The order matters: bitmaps and descriptor are given back by calling into the library, so both
// must happen before FreeLibraryFile.
MolInterface::~MolInterface() {
    // The machine still holds pointers to these members until it is reset, but its destructor does
    // not follow them.
    DeleteMembers();
    if (m_freeBitmaps != nullptr) {
        // The handles go back to the library; the pictures are ours.
        MolBitmap* first = m_firstBitmap.handle;
        MolBitmap* second = m_secondBitmap.handle;
        // Cleared before the call, so this object no longer points at what the library is about to
        // free.
        m_firstBitmap.handle = nullptr;
        m_secondBitmap.handle = nullptr;
        m_freeBitmaps(first, second);
    }
    if (m_library != nullptr) {
        // Looked up by name at this moment; a library without the entry keeps its descriptor, and
        // only the pointer is dropped here.
        auto freeMolecule = pf::FindLibraryEntry<ZtFreeMoleculeFn>(m_library, "ZtFreeMolecule");
        if (freeMolecule != nullptr) freeMolecule(m_descriptor);
        m_descriptor = nullptr;
        // The state machine holds nothing of the library; it goes first so
        // that nothing of this interface outlives the library's code.
        m_fsm.reset();
        pf::FreeLibraryFile(m_library);
        m_library = nullptr;
    } else if (m_descriptor != nullptr && m_ownsDescriptor) {
        // A description file's descriptor (NewDescriptionDescriptor); its
        // member arrays are the maker's and stay.
        std::free(const_cast<char*>(m_descriptor->name));
        std::free(const_cast<char*>(m_descriptor->title));
        std::free(const_cast<char*>(m_descriptor->shortName));
        // Matches NewDescriptionDescriptor: the three texts come from strdup and go through free,
        // the structure comes from new and goes through delete.
        delete m_descriptor;
        m_descriptor = nullptr;
    }
    // Covers the paths without a library; after the library branch the pointer is already null and
    // this does nothing.
    m_fsm.reset();
}

void MolInterface::DeleteMembers() {
    m_properties.clear();
    m_methods.clear();
    m_events.clear();
}

// Makes a descriptor for a component described without a library. Hand it to the constructor with
// ownsDescriptor set and no library, or nothing here will free it. It does not pass
// IsUsableMoleculeDescriptor, because its text and member arrays are null.
MoleculeDescriptor* MolInterface::NewDescriptionDescriptor(const char* name, const char* title,
                                                           const char* shortName) {
    auto copy = [](const char* text) {
        // A null text becomes an allocated empty one, so the three fields are never null and can
        // always be freed in the same way.
        char* out = strdup(OrEmpty(text));
        if (out == nullptr) throw std::bad_alloc();
        return out;
    };
    auto* descriptor = new MoleculeDescriptor();
    // With counts of 0 and null callbacks, the constructor makes no members and asks no library
    // for bitmaps or script texts.
    std::memset(descriptor, 0, sizeof(MoleculeDescriptor));
    descriptor->name = copy(name);
    descriptor->title = copy(title);
    descriptor->shortName = copy(shortName);
    return descriptor;
}

// Ends the interface with all its members and, through the destructor, unloads its library. No
// pointer to a member, bitmap or callback may be used afterwards.
int32_t MolInterface::Free() {
    delete this;
    return 1;
}

// The index is signed, so negative values are refused here too; the property stays with the
// interface.
MolProperty* MolInterface::GetProperty(int32_t index) const {
    if (index < 0 || index >= GetPropertyCount()) return nullptr;
    return m_properties[static_cast<size_t>(index)].get();
}

MolMethod* MolInterface::GetMethod(int32_t index) const {
    if (index < 0 || index >= GetMethodCount()) return nullptr;
    return m_methods[static_cast<size_t>(index)].get();
}

MolEvent* MolInterface::GetEvent(int32_t index) const {
    if (index < 0 || index >= GetEventCount()) return nullptr;
    return m_events[static_cast<size_t>(index)].get();
}

int32_t MolInterface::CopyName(char* buffer, int32_t size) const {
    return CopyText(m_name, buffer, size);
}

int32_t MolInterface::CopyTitle(char* buffer, int32_t size) const {
    return CopyText(m_title, buffer, size);
}

int32_t MolInterface::CopyPath(char* buffer, int32_t size) const {
    return CopyText(m_path, buffer, size);
}

// Kinds 1 to 7 need no file and give null; any other kind, such as 0 or 8, gives the icon file's
// name. The kind is set in both cases, and the text belongs to the interface.
const VString* MolInterface::GetIcon(int32_t& kind) const {
    kind = m_iconKind;
    if (kind >= 1 && kind <= 7) return nullptr;
    return &m_iconFile;
}

// Null when the resource is missing or too short. That outcome is kept as well, as the holder is
// built only once.
MolBitmap* MolInterface::DefaultInstanceBitmap() {
    // Made once from the program's resource and kept for the whole run, so
    // that every record that points at it stays valid.
    struct Holder {
        std::string bytes;
        MolBitmap bitmap{};
        bool ok = false;
        Holder() {
            const pf::DataResource* image =
                pf::FindImage(pf::ImageKind::Bitmap, pf::ResId(kDefaultInstanceBitmapId));
            // A file of 14 bytes or fewer is all header and has no picture behind it.
            if (image == nullptr || image->bytes.size() <= 14) return;
            // A bitmap file: the packed form starts after the file header.
            bytes = image->bytes.substr(14);
            bitmap.size = bytes.size();
            // Points into the holder's own bytes, so the holder must stay where it was built and
            // its bytes must not change.
            bitmap.dib = reinterpret_cast<const uint8_t*>(bytes.data());
            ok = true;
        }
    };
    static Holder holder;
    return holder.ok ? &holder.bitmap : nullptr;
}

// Without a callback the record gets the program's bitmap and the answer is 0. The bitmap is
// shared by all such records and must not be freed with one of them.
int32_t MolInterface::CallInitInstance(MolInst* record) const {
    if (m_initInstance != nullptr) return m_initInstance(record);
    if (record != nullptr) record->bitmap = DefaultInstanceBitmap();
    return 0;
}

int32_t MolInterface::CallExitInstance(MolInst* record) const {
    if (m_exitInstance != nullptr) return m_exitInstance(record);
    return 0;
}

// Sets the bitmap again when there is no callback, so a record that did not come through
// CallInitInstance has one too.
int32_t MolInterface::CallInstanceAdded(MolInst* record) const {
    if (m_instanceAdded != nullptr) return m_instanceAdded(record);
    if (record != nullptr) record->bitmap = DefaultInstanceBitmap();
    return 0;
}

// A component that cannot be edited answers with a beep and 1, and leaves the record alone.
int32_t MolInterface::CallEditInstance(MolInst* record, MolWindow window, int32_t argument) const {
    if (m_editInstance != nullptr) return m_editInstance(record, window, argument);
    pf::MessageBeep(pf::kMbIconInformation);
    return 1;
}

// Without a callback, data and extra are not written, so the caller must set them beforehand or
// look at the result first.
int32_t MolInterface::CallSaveInstance(MolInst* record, int32_t saveKind, MolBlock** data,
                                       MolBlock** extra) const {
    if (m_saveInstance != nullptr) return m_saveInstance(record, saveKind, data, extra);
    return MOL_RESULT_FAILED;
}

// Fails without a callback; the block is neither read nor freed here and stays the caller's
// concern.
int32_t MolInterface::CallLoadInstance(MolInst* record, int32_t saveKind, MolBlock* data) const {
    if (m_loadInstance != nullptr) return m_loadInstance(record, saveKind, data);
    return MOL_RESULT_FAILED;
}

// Writes the texts, the version and the members. Pictures, script texts, icon and callbacks are
// not part of the record.
void MolInterface::Store(StorageSeq* seq) {
    seq->SetId(kSequenceId);
    seq->PutShort(m_majorVersion, kTagMajor);
    seq->PutShort(m_minorVersion, kTagMinor);
    seq->PutString(m_name, kTagName);
    seq->PutString(m_title, kTagTitle);
    seq->PutString(m_path, kTagPath);
    seq->PutString(m_shortName, kTagShortName);
    seq->PutString(m_sample, kTagSample);
    seq->PutString(m_syntax, kTagSyntax);
    seq->PutString(m_model, kTagModel);

    // Each kind of member goes into a nested list of its own, one record per member under the same
    // tag; NestedRecords reads the same shape back, in order.
    auto putList = [seq](const auto& members, int32_t listTag, int32_t tag) {
        StorageSeq* list = seq->NewSequence();
        for (const auto& member : members) {
            StorageSeq* record = list->NewSequence();
            member->Store(record);
            list->PutSeq(record, tag);
        }
        seq->PutSeq(list, listTag);
    };
    putList(m_properties, kTagProperties, kTagProperty);
    putList(m_methods, kTagMethods, kTagMethod);
    putList(m_events, kTagEvents, kTagEvent);
}

// Meant for an interface made by the default constructor: members are added to the lists, not
// replaced. The machine built there is not rebuilt, so it still has no acts; a machine made after
// loading sees the members.
int32_t MolInterface::Load(StorageSeq* seq) {
    int16_t value = 0;
    // Shorts are read as signed, so the cast brings large versions back: a stored 0xFFFF arrives
    // as -1 and becomes 65535 again.
    if (seq->GetShort(value, kTagMajor)) m_majorVersion = static_cast<uint16_t>(value);
    if (seq->GetShort(value, kTagMinor)) m_minorVersion = static_cast<uint16_t>(value);
    seq->GetString(m_name, kTagName);
    seq->GetString(m_title, kTagTitle);
    seq->GetString(m_path, kTagPath);
    seq->GetString(m_shortName, kTagShortName);
    seq->GetString(m_sample, kTagSample);
    seq->GetString(m_syntax, kTagSyntax);
    seq->GetString(m_model, kTagModel);
    for (StorageSeq* record : NestedRecords(seq, kTagProperties, kTagProperty)) {
        auto property = std::make_unique<MolProperty>();
        property->Load(record);
        m_properties.push_back(std::move(property));
    }
    for (StorageSeq* record : NestedRecords(seq, kTagMethods, kTagMethod)) {
        // The member needs its owner so that a later Store can ask the machine for its act code.
        auto method = std::make_unique<MolMethod>(this);
        method->Load(record);
        m_methods.push_back(std::move(method));
    }
    for (StorageSeq* record : NestedRecords(seq, kTagEvents, kTagEvent)) {
        auto event = std::make_unique<MolEvent>(this);
        event->Load(record);
        m_events.push_back(std::move(event));
    }
    return 1;
}

// ------------------------------------------------------ descriptor check

namespace {

// Checks that no entry announces parameters without an array for them. The entries must not be
// null when the count is above 0; the caller has tested that.
bool UsableMembers(const MoleculeMethodEntry* entries, uint16_t count) {
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t params = static_cast<uint16_t>(entries[i].paramCount & 0xFFFF);
        if (params != 0 && entries[i].params == nullptr) return false;
    }
    return true;
}

}  // namespace

// Decides whether a library's descriptor can be read by the constructor. Short name, script texts,
// FreeBitmaps, ExitInstance, InstanceAdded and the save and load callbacks may be null, as the
// code that uses them tests for it.
bool IsUsableMoleculeDescriptor(const MoleculeDescriptor* d) {
    if (d == nullptr) return false;
    if (d->name == nullptr || d->title == nullptr || d->text == nullptr) return false;
    // Both arrays are required even with a count of 0, unlike the properties, which may be null
    // when there are none.
    if (d->methods == nullptr || d->events == nullptr) return false;
    if (d->GetBitmaps == nullptr || d->InitInstance == nullptr || d->EditInstance == nullptr) {
        return false;
    }
    if (d->propertyCount != 0) {
        if (d->properties == nullptr) return false;
        for (uint16_t i = 0; i < d->propertyCount; ++i) {
            // One property type outside 1 to 4 refuses the whole descriptor, whereas an unknown
            // method or event type is accepted and later turned into 0.
            if (d->properties[i].type < 1 || d->properties[i].type > 4) return false;
        }
    }
    return UsableMembers(d->methods, d->methodCount) && UsableMembers(d->events, d->eventCount);
}
