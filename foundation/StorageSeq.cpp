// The item stream's sequence class: building, searching and reading items,
// in the object form and in the kept form a read tree has. The stored forms
// are in StorageSeqTree.cpp and StorageSeqText.cpp.

#include "foundation/StorageSeq.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "foundation/StorageSeqInternal.h"
#if defined(__SANITIZE_ADDRESS__) || QUARVIN_HAS_ASAN
#include <sanitizer/asan_interface.h>
#endif
#include "foundation/VContainer.h"
#include "platform/File.h"
#include "platform/ThreadOwned.h"

QUARVIN_IMPLEMENT_CLASS(StorageSeq, VObject)

int16_t StorageSeq::LoadVersion = StorageSeq::kCurrentVersion;
uint32_t StorageSeq::LoadUntaken = 0;

namespace {

// The text an item offers to the string getters: a string item's text, a
// binary item's bytes up to the first zero byte, nothing for the others.
std::string_view ItemText(const SeqItem* item) {
    const char* text = item->GetString();
    if (text == nullptr) return {};
    if (item->GetType() == SeqItem::kString) return std::string_view(text);
    std::string_view bytes(text, item->GetLength());
    size_t zero = bytes.find('\0');
    return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

}  // namespace

// The drafts of a thread that were freed, kept with the room of their
// bytes for the next record: a large block builds, writes and frees
// thousands of records of a similar size one after another.
class SeqDraftRooms {
public:
    static constexpr size_t kMostKept = 1024;
    static constexpr size_t kLargestKept = 64 * 1024;

    ~SeqDraftRooms() {
        gone = true;
        for (StorageSeq::Draft* draft : m_free) delete draft;
    }
    StorageSeq::Draft* Take() {
        if (m_free.empty()) return new StorageSeq::Draft;
        StorageSeq::Draft* draft = m_free.back();
        m_free.pop_back();
        return draft;
    }
    void Give(StorageSeq::Draft* draft) {
        if (m_free.size() >= kMostKept || draft->items.capacity() > kLargestKept) {
            delete draft;
            return;
        }
        draft->items.clear();
        draft->nested.clear();
        draft->count = 0;
        m_free.push_back(draft);
    }
    // Set at the thread's end: what is freed after that is deleted.
    static thread_local bool gone;
    static StorageSeq::Draft* NewDraft();
    static void FreeDraft(StorageSeq::Draft* draft);

private:
    static SeqDraftRooms& Mine();
    std::vector<StorageSeq::Draft*> m_free;
};

thread_local bool SeqDraftRooms::gone = false;

SeqDraftRooms& SeqDraftRooms::Mine() {
    return pf::ThreadOwned<SeqDraftRooms>::Get();
}

StorageSeq::Draft* SeqDraftRooms::NewDraft() {
    return SeqDraftRooms::gone ? new StorageSeq::Draft : Mine().Take();
}

void SeqDraftRooms::FreeDraft(StorageSeq::Draft* draft) {
    if (SeqDraftRooms::gone) {
        delete draft;
    } else {
        Mine().Give(draft);
    }
}

StorageSeq** StorageSeq::Kept::Nested() const {
    return reinterpret_cast<StorageSeq**>(table + NestedAt(count, nestedCount));
}

// ------------------------------------------------------------- StorageSeq

StorageSeq::StorageSeq() = default;

StorageSeq::StorageSeq(KelFile* context) : m_context(context) {}

StorageSeq::StorageSeq(pf::BinaryFile& file, int64_t offset, KelFile* context)
    : m_context(context) {
    m_readResult = static_cast<int8_t>(ReadFrom(file, offset));
}

StorageSeq::StorageSeq(pf::TextFile& stream, KelFile* context) : m_context(context) {
    m_readResult = static_cast<int8_t>(ParseText(stream));
}

StorageSeq::StorageSeq(pf::MemHandle block, int32_t& offset, KelFile* context)
    : m_context(context) {
    const int32_t end = FromGlobal(block, offset);
    m_readResult = end < 0 ? -1 : 1;
    if (end >= 0) offset = end;
}

StorageSeq::StorageSeq(pf::MemHandle block, KelFile* context) : m_context(context) {
    m_readResult = FromGlobal(block, 0) < 0 ? -1 : 1;
}

StorageSeq::~StorageSeq() {
    DestroyItems();
}

int32_t StorageSeq::Free() {
    delete this;
    return 1;
}

void StorageSeq::operator delete(StorageSeq* seq, std::destroying_delete_t) {
    // The bytes outlive the destructor: the last sequence to let go of them
    // may be this one, which lives in their room.
    if (!seq->m_inRoom) {
        seq->~StorageSeq();
        ::operator delete(seq);
        return;
    }
    std::shared_ptr<const SeqImage> home = std::move(seq->m_image);
    seq->~StorageSeq();
#if defined(__SANITIZE_ADDRESS__) || QUARVIN_HAS_ASAN
    // A sequence used after its deletion is caught as if it had been freed.
    ASAN_POISON_MEMORY_REGION(seq, sizeof(StorageSeq));
#endif
}

void StorageSeq::DestroyItems() {
    if (m_draft != nullptr) {
        for (auto& nested : m_draft->nested) delete nested.second;
        SeqDraftRooms::FreeDraft(m_draft);
        m_draft = nullptr;
    }
    if (m_kept.image != nullptr) {
        auto& image = const_cast<SeqImage&>(*m_kept.image);
        // The root of a tree whose unheld sequences are all as read lets them
        // go with the room (see SeqImage); any other takes down its nested
        // sequences one by one.
        if (m_inRoom || m_image.get() != m_kept.image || !image.AsRead()) {
            if (m_inRoom && m_image == nullptr) image.changed = true;
            StorageSeq** nested = m_kept.Nested();
            for (uint32_t k = 0; k < m_kept.nestedCount; ++k) delete nested[k];
        }
        m_kept = Kept();
        if (!m_inRoom) m_image.reset();
    }
    const int32_t count = m_items.GetCount();
    // Each item goes with what it holds, in one walk: an entry of a large
    // undo history holds thousands, each read once.
    for (int32_t i = 0; i < count; ++i) {
        SeqItem* item = At(i);
        delete NestedOf(item);
        delete item;
    }
    m_items.RemoveAll();
    m_cursor = 0;
    m_skippedItems = 0;
}

SeqItem* StorageSeq::At(int32_t index) const {
    return m_items.At(index);
}

StorageSeq::StoredItem StorageSeq::KeptItem(int32_t index) const {
    const uint8_t* header = m_kept.image->bytes.Data() + m_kept.Headers()[index];
    return StoredItem{pf::GetI16(header), pf::GetI32(header + 2), pf::GetU32(header + 6),
                      header + SeqItem::kHeaderSize};
}

StorageSeq* StorageSeq::KeptNested(int32_t index) const {
    const uint32_t* first = m_kept.NestedIndex();
    const uint32_t* last = first + m_kept.nestedCount;
    const uint32_t* hit = std::lower_bound(first, last, static_cast<uint32_t>(index));
    return hit != last && *hit == static_cast<uint32_t>(index) ? m_kept.Nested()[hit - first]
                                                               : nullptr;
}

int32_t StorageSeq::TagAt(int32_t index) const {
    Undraft();
    return m_kept.image != nullptr ? m_kept.Tags()[index] : At(index)->GetTag();
}

void StorageSeq::Undraft() const {
    if (m_draft == nullptr) return;
    // Asked of a const sequence too (a sequence is never made const itself):
    // its values stay what they are, only their form changes.
    auto& self = const_cast<StorageSeq&>(*this);
    Draft& draft = *m_draft;
    const auto* bytes = reinterpret_cast<const uint8_t*>(draft.items.data());
    std::vector<SeqItem*> items;
    try {
        items.reserve(static_cast<size_t>(draft.count));
        self.m_items.SetSize(draft.count);
        SeqReadCursor cursor{bytes, draft.items.size(), 0, false};
        for (int32_t i = 0; i < draft.count; ++i)
            items.push_back(NewItemOfType(pf::GetI16(bytes + cursor.pos), cursor, m_context));
    } catch (...) {
        // Out of memory: the sequence stays a draft.
        for (SeqItem* item : items) delete item;
        self.m_items.RemoveAll();
        throw;
    }
    size_t k = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->GetType() == SeqItem::kSequence)
            static_cast<LongItem*>(items[i])->SetObject(draft.nested[k++].second);
        self.m_items.SetAt(static_cast<int32_t>(i), items[i]);
    }
    // The nested sequences belong to their items now; the running size
    // counted every item as it was added.
    draft.nested.clear();
    SeqDraftRooms::FreeDraft(self.m_draft);
    self.m_draft = nullptr;
}

uint8_t* StorageSeq::DraftItem(int16_t type, int32_t tag, size_t length) {
    // Longer payloads cannot be stored: the length field has 32 bits.
    if (length > std::numeric_limits<uint32_t>::max() - SeqItem::kHeaderSize)
        throw std::bad_alloc();
    std::string& items = m_draft->items;
    const size_t at = items.size();
    items.resize(at + SeqItem::kHeaderSize + length);
    auto* out = reinterpret_cast<uint8_t*>(items.data()) + at;
    pf::PutI16(out, type);
    pf::PutI32(out + 2, tag);
    pf::PutU32(out + 6, static_cast<uint32_t>(length));
    ++m_draft->count;
    m_runningSize += static_cast<uint32_t>(SeqItem::kHeaderSize + length);
    return out + SeqItem::kHeaderSize;
}

void StorageSeq::Materialize() {
    Undraft();
    if (m_kept.image == nullptr) return;
    const SeqImage& image = *m_kept.image;
    const uint32_t* headers = m_kept.Headers();
    StorageSeq** nested = m_kept.Nested();
    std::vector<SeqItem*> items;
    try {
        items.reserve(m_kept.count);
        uint32_t k = 0;
        for (uint32_t i = 0; i < m_kept.count; ++i) {
            SeqReadCursor cursor{image.bytes.Data(), image.size, headers[i], false};
            SeqItem* item =
                NewItemOfType(pf::GetI16(image.bytes.Data() + headers[i]), cursor, m_context);
            items.push_back(item);
            if (item->GetType() == SeqItem::kSequence) {
                static_cast<LongItem*>(item)->SetObject(nested[k++]);
            }
        }
        m_items.SetSize(static_cast<int32_t>(items.size()));
    } catch (...) {
        // Out of memory: the sequence stays in its kept form.
        for (SeqItem* item : items) delete item;
        throw;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        m_items.SetAt(static_cast<int32_t>(i), items[i]);
        m_runningSize += items[i]->StoredSize();
    }
    // The nested sequences belong to their items now, which may be moved
    // anywhere: each takes a share of the image (see SeqImage).
    auto& self = const_cast<SeqImage&>(image);
    if (m_inRoom && m_image == nullptr) self.changed = true;
    for (uint32_t k = 0; k < m_kept.nestedCount; ++k) {
        if (nested[k] != nullptr && nested[k]->m_image == nullptr) {
            nested[k]->m_image = self.shared_from_this();
            self.changed = true;
        }
    }
    m_kept = Kept();
    if (!m_inRoom) m_image.reset();
}

int32_t StorageSeq::DumpStored(SeqTextSink& sink, int32_t index, int32_t depth) const {
    int32_t result = -1;
    WithStoredItem(*m_kept.image, m_kept.Headers()[index], m_context,
                   [&](const SeqItem& item) { result = item.Dump(sink, depth); });
    return result;
}

void StorageSeq::Append(SeqItem* item) {
    Materialize();
    m_items.Add(item);
    m_runningSize += item->StoredSize();
}

StorageSeq* StorageSeq::NewSequence() const {
    return m_draft != nullptr ? NewDraftSequence(m_context) : new StorageSeq(m_context);
}

StorageSeq* StorageSeq::NewDraftSequence(KelFile* context) {
    Draft* draft = SeqDraftRooms::NewDraft();
    StorageSeq* seq = nullptr;
    try {
        seq = new StorageSeq(context);
    } catch (...) {
        SeqDraftRooms::FreeDraft(draft);
        throw;
    }
    seq->m_draft = draft;
    return seq;
}

// In a draft each value is written as its item's object would store it:
// the same payload bytes, the same length.
int32_t StorageSeq::PutChar(char value, int32_t tag) {
    if (m_draft != nullptr) {
        DraftItem(SeqItem::kChar, tag, 1)[0] = static_cast<uint8_t>(value);
        return 1;
    }
    Append(new CharItem(SeqItem::kChar, tag, value, m_context));
    return 1;
}

int32_t StorageSeq::PutShort(int32_t value, int32_t tag) {
    const auto low = static_cast<int16_t>(static_cast<uint16_t>(value));
    if (m_draft != nullptr) {
        pf::PutI16(DraftItem(SeqItem::kShort, tag, 2), low);
        return 1;
    }
    Append(new IntItem(SeqItem::kShort, tag, low, m_context));
    return 1;
}

int32_t StorageSeq::PutLong(int32_t value, int32_t tag) {
    if (m_draft != nullptr) {
        pf::PutI32(DraftItem(SeqItem::kLong, tag, 4), value);
        return 1;
    }
    Append(new LongItem(SeqItem::kLong, tag, value, m_context));
    return 1;
}

int32_t StorageSeq::PutFloat(float value, int32_t tag) {
    if (m_draft != nullptr) {
        pf::PutF32(DraftItem(SeqItem::kFloat, tag, 4), value);
        return 1;
    }
    Append(new FloatItem(SeqItem::kFloat, tag, value, m_context));
    return 1;
}

int32_t StorageSeq::PutDouble(double value, int32_t tag) {
    if (m_draft != nullptr) {
        pf::PutF64(DraftItem(SeqItem::kDouble, tag, 8), value);
        return 1;
    }
    Append(new DoubleItem(SeqItem::kDouble, tag, value, m_context));
    return 1;
}

int32_t StorageSeq::PutText(const char* text, int32_t tag) {
    if (m_draft != nullptr) {
        const std::string_view stored(text != nullptr ? text : "");
        if (!stored.empty())
            std::memcpy(DraftItem(SeqItem::kString, tag, stored.size()), stored.data(),
                        stored.size());
        else
            DraftItem(SeqItem::kString, tag, 0);
        return 1;
    }
    Append(new StrItem(SeqItem::kString, tag, text != nullptr ? text : "", m_context));
    return 1;
}

int32_t StorageSeq::PutString(const VString& string, int32_t tag) {
    if (m_draft != nullptr) return PutText(string.Str().c_str(), tag);
    Append(new StrItem(SeqItem::kString, tag, std::string_view(string.Str()), m_context));
    return 1;
}

int32_t StorageSeq::PutCString(const std::string& string, int32_t tag) {
    if (m_draft != nullptr) return PutText(string.c_str(), tag);
    Append(new StrItem(SeqItem::kString, tag, std::string_view(string), m_context));
    return 1;
}

int32_t StorageSeq::PutBinary(const VContainer& block, int32_t tag) {
    if (m_draft != nullptr) {
        const size_t bytes = block.GetByteSize();
        if (bytes > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
            throw std::bad_alloc();
        uint8_t* out = DraftItem(SeqItem::kBinary, tag, bytes);
        if (bytes > 0) std::memcpy(out, block.GetData(), bytes);
        return 1;
    }
    Append(new BinItem(SeqItem::kBinary, tag, block, m_context));
    return 1;
}

int32_t StorageSeq::AppendItem(SeqItem* item) {
    if (item == nullptr) return 0;
    Append(item);
    return 1;
}

int32_t StorageSeq::PutSeq(StorageSeq* nested, int32_t tag) {
    if (nested == nullptr || nested == this) return 0;
    nested->SetId(static_cast<int16_t>(tag));
    if (m_draft != nullptr) {
        const auto at = static_cast<uint32_t>(m_draft->items.size());
        m_draft->nested.reserve(m_draft->nested.size() + 1);
        pf::PutI32(DraftItem(SeqItem::kSequence, tag, 4), 0);
        m_draft->nested.emplace_back(at, nested);
        return 1;
    }
    auto* item = new LongItem(SeqItem::kSequence, tag, 0, m_context);
    item->SetObject(nested);
    Append(item);
    return 1;
}

int32_t StorageSeq::FindIndex(int32_t tag) {
    Undraft();
    const int32_t count = GetCount();
    const int32_t start = std::clamp(m_cursor, 0, count);
    if (m_kept.image != nullptr) {
        // One pass over the tags, which lie side by side in the table. The
        // records' readers mostly ask in the order they wrote: the item at
        // the cursor or the next one, looked at first.
        const int32_t* tags = m_kept.Tags();
        if (start < count && tags[start] == tag) {
            m_cursor = start;
            return start;
        }
        if (start + 1 < count && tags[start + 1] == tag) {
            m_cursor = start + 1;
            return m_cursor;
        }
        const int32_t* hit = std::find(tags + start, tags + count, tag);
        if (hit == tags + count) {
            hit = std::find(tags, tags + start, tag);
            if (hit == tags + start) return -1;
        }
        m_cursor = static_cast<int32_t>(hit - tags);
        return m_cursor;
    }
    for (int32_t i = start; i < count; ++i) {
        if (At(i)->GetTag() == tag) {
            m_cursor = i;
            return i;
        }
    }
    for (int32_t i = 0; i < start; ++i) {
        if (At(i)->GetTag() == tag) {
            m_cursor = i;
            return i;
        }
    }
    return -1;
}

SeqItem* StorageSeq::FindItem(int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return nullptr;
    Materialize();
    return At(index);
}

namespace {

// The text a kept item offers to the string getters, as ItemText gives it
// for the item's object: a string's or a binary item's bytes up to the first
// zero byte, nothing for the others.
std::string_view StoredText(int16_t type, const uint8_t* payload, uint32_t length) {
    if (type != SeqItem::kString && type != SeqItem::kBinary) return {};
    std::string_view bytes(reinterpret_cast<const char*>(payload), length);
    const size_t zero = bytes.find('\0');
    return zero == std::string_view::npos ? bytes : bytes.substr(0, zero);
}

}  // namespace

namespace {

// A kept item's value as its item object holds it, decoded straight from the
// stored bytes: a whole number (the 8-, 16- and 32-bit items, and the offset
// of a nested sequence), a single or a double real, or nothing (texts and
// bytes, which give 0). A fixed-width payload gives at most its width, missing
// bytes counting as zero. The conversions are the item classes' own.
class StoredNumber {
public:
    StoredNumber(int16_t type, const uint8_t* payload, uint32_t length) {
        uint8_t bytes[8];
        switch (type) {
            case SeqItem::kChar:
                m_kind = Kind::kWhole;
                m_whole = static_cast<int8_t>(length > 0 ? payload[0] : 0);
                break;
            case SeqItem::kShort:
                m_kind = Kind::kWhole;
                m_whole = pf::GetI16(Fixed<2>(bytes, payload, length));
                break;
            case SeqItem::kLong:
            case SeqItem::kSequence:
                m_kind = Kind::kWhole;
                m_whole = pf::GetI32(Fixed<4>(bytes, payload, length));
                break;
            case SeqItem::kFloat:
                m_kind = Kind::kSingle;
                m_single = pf::GetF32(Fixed<4>(bytes, payload, length));
                break;
            case SeqItem::kDouble:
                m_kind = Kind::kDouble;
                m_double = pf::GetF64(Fixed<8>(bytes, payload, length));
                break;
            default:
                break;
        }
    }

    char Char() const { return static_cast<char>(static_cast<uint8_t>(Long())); }
    int16_t Short() const { return static_cast<int16_t>(static_cast<uint16_t>(Long())); }
    int32_t Long() const {
        switch (m_kind) {
            case Kind::kWhole:
                return m_whole;
            case Kind::kSingle:
                return static_cast<int32_t>(SeqLowBits(m_single));
            case Kind::kDouble:
                return static_cast<int32_t>(SeqLowBits(m_double));
            default:
                return 0;
        }
    }
    float Float() const {
        switch (m_kind) {
            case Kind::kWhole:
                return static_cast<float>(m_whole);
            case Kind::kSingle:
                return m_single;
            case Kind::kDouble:
                return static_cast<float>(m_double);
            default:
                return 0.0f;
        }
    }
    double Double() const {
        switch (m_kind) {
            case Kind::kWhole:
                return m_whole;
            case Kind::kSingle:
                return m_single;
            case Kind::kDouble:
                return m_double;
            default:
                return 0.0;
        }
    }

private:
    enum class Kind { kNone, kWhole, kSingle, kDouble };
    // The first N bytes of the payload, the missing ones zero; a whole
    // payload is read in place.
    template <size_t N>
    static const uint8_t* Fixed(uint8_t* bytes, const uint8_t* payload, uint32_t length) {
        if (length >= N) return payload;
        std::memset(bytes, 0, N);
        std::memcpy(bytes, payload, length);
        return bytes;
    }
    Kind m_kind = Kind::kNone;
    int32_t m_whole = 0;
    float m_single = 0.0f;
    double m_double = 0.0;
};

template <class Stored>
StoredNumber NumberOf(const Stored& stored) {
    return StoredNumber(stored.type, stored.payload, stored.length);
}

// The values the records ask for most, of an item of their own type and
// width, read in place; any other item converts as above. (The same values:
// a whole payload of the type is what StoredNumber decodes too.)
template <class Stored>
char StoredChar(const Stored& stored) {
    if (stored.type == SeqItem::kChar && stored.length >= 1) {
        return static_cast<char>(stored.payload[0]);
    }
    return NumberOf(stored).Char();
}

template <class Stored>
int16_t StoredShort(const Stored& stored) {
    if (stored.type == SeqItem::kShort && stored.length >= 2) return pf::GetI16(stored.payload);
    return NumberOf(stored).Short();
}

template <class Stored>
int32_t StoredLong(const Stored& stored) {
    if (stored.type == SeqItem::kLong && stored.length >= 4) return pf::GetI32(stored.payload);
    return NumberOf(stored).Long();
}

}  // namespace

// The value getters: the item's object converts, or, in a kept sequence, the
// stored value does, as the object would.
int32_t StorageSeq::GetChar(char& out, int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    out = m_kept.image != nullptr ? StoredChar(KeptItem(index)) : At(index)->GetChar();
    return 1;
}

int32_t StorageSeq::GetShort(int16_t& out, int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    out = m_kept.image != nullptr ? StoredShort(KeptItem(index)) : At(index)->GetShort();
    return 1;
}

int32_t StorageSeq::GetShortLow(int32_t& out, int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    const int16_t value =
        m_kept.image != nullptr ? StoredShort(KeptItem(index)) : At(index)->GetShort();
    const uint32_t low = static_cast<uint16_t>(value);
    out = static_cast<int32_t>((static_cast<uint32_t>(out) & 0xFFFF0000u) | low);
    return 1;
}

int32_t StorageSeq::GetLong(int32_t& out, int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    out = m_kept.image != nullptr ? StoredLong(KeptItem(index)) : At(index)->GetLong();
    return 1;
}

int32_t StorageSeq::GetFloat(float& out, int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    out = m_kept.image != nullptr ? NumberOf(KeptItem(index)).Float() : At(index)->GetFloat();
    return 1;
}

int32_t StorageSeq::GetDouble(double& out, int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    out = m_kept.image != nullptr ? NumberOf(KeptItem(index)).Double() : At(index)->GetDouble();
    return 1;
}

std::string_view StorageSeq::TextAt(int32_t index) const {
    Undraft();
    if (m_kept.image != nullptr) {
        const StoredItem stored = KeptItem(index);
        return StoredText(stored.type, stored.payload, stored.length);
    }
    return ItemText(At(index));
}

int32_t StorageSeq::GetText(char* buffer, int32_t tag, int32_t size) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    if (buffer == nullptr || size <= 0) return 1;
    std::string_view text = TextAt(index);
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    // A value item has no text (and no address for one).
    if (n > 0) std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}

int32_t StorageSeq::GetString(VString& string, int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    // The stored text has no terminator; a short one is terminated on the
    // stack (most of a map's texts: names, roles, short notes) instead of in
    // a string of its own made for the moment.
    const std::string_view text = TextAt(index);
    char buffer[256];
    if (text.size() < sizeof(buffer)) {
        if (!text.empty()) std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = '\0';
        string.Assign(buffer);
    } else {
        string.Assign(std::string(text).c_str());
    }
    return 1;
}

int32_t StorageSeq::GetCString(std::string& string, int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    string.assign(TextAt(index));
    return 1;
}

int32_t StorageSeq::GetBinary(VContainer& block, int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return 0;
    // The bytes and their count as the item's object has them: a binary
    // item's bytes, a text up to its first zero byte, nothing for a value.
    const char* bytes = nullptr;
    uint32_t length = 0;
    if (m_kept.image != nullptr) {
        const StoredItem stored = KeptItem(index);
        if (stored.type == SeqItem::kBinary) {
            bytes = reinterpret_cast<const char*>(stored.payload);
            length = stored.length;
        } else if (stored.type == SeqItem::kString) {
            const std::string_view text = StoredText(stored.type, stored.payload, stored.length);
            bytes = text.data();
            length = static_cast<uint32_t>(text.size());
        }
    } else {
        bytes = At(index)->GetString();
        length = At(index)->GetLength();
    }
    const int32_t elementSize = block.GetElementSize();
    if (bytes == nullptr || elementSize <= 0) return 1;
    // Whole elements only, so that no element is read past the item's bytes.
    const int64_t elements = static_cast<int64_t>(length) / elementSize;
    if (elements > 0) block.SetRange(0, bytes, static_cast<int32_t>(elements));
    return 1;
}

StorageSeq* StorageSeq::GetSeq(int32_t tag) {
    const int32_t index = FindIndex(tag);
    if (index < 0) return nullptr;
    if (m_kept.image != nullptr) return KeptNested(index);
    return NestedOf(At(index));
}

int32_t StorageSeq::GetAll(VOrdCollect& collection, int32_t tag) {
    Undraft();
    if (m_kept.image != nullptr) {
        // Only nested sequences hold an object in a sequence that was read.
        const uint32_t* index = m_kept.NestedIndex();
        StorageSeq** nested = m_kept.Nested();
        for (uint32_t k = 0; k < m_kept.nestedCount; ++k) {
            if (TagAt(static_cast<int32_t>(index[k])) == tag && nested[k] != nullptr) {
                collection.Add(nested[k]);
            }
        }
        return collection.GetCount();
    }
    const int32_t count = m_items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        SeqItem* item = At(i);
        if (item->GetTag() != tag) continue;
        // Only items that hold an object: a plain value under the tag (a
        // damaged or hand-edited file) must not reach callers as a pointer.
        VObject* value = nullptr;
        if (item->GetType() == SeqItem::kSequence || item->GetType() == SeqItem::kLong) {
            value = static_cast<LongItem*>(item)->GetObject();
        }
        if (value != nullptr) collection.Add(value);
    }
    return collection.GetCount();
}

int32_t StorageSeq::GetList(VOrdCollect& collection, int32_t tag) {
    const int32_t before = collection.GetCount();
    GetAll(collection, tag);
    NoteUntakenBeyond(collection.GetCount() - before);
    return collection.GetCount();
}

void StorageSeq::NoteUntakenBeyond(int32_t taken) const {
    // Older files may hold items this version no longer reads.
    if (LoadVersion < kConversionVersion) return;
    if (GetCount() > taken) LoadUntaken += static_cast<uint32_t>(GetCount() - taken);
}

int32_t StorageSeq::GetAllItems(VOrdCollect& collection, int32_t tag) {
    Materialize();
    const int32_t count = m_items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        if (At(i)->GetTag() == tag) collection.Add(At(i));
    }
    return collection.GetCount();
}

int32_t StorageSeq::RemoveItemAt(int32_t index) {
    if (index < 0 || index >= GetCount()) return 0;
    Materialize();
    SeqItem* item = m_items.RemoveAt(index);
    delete NestedOf(item);
    delete item;
    return 1;
}

int32_t StorageSeq::RemoveItem(SeqItem* item) {
    // A kept sequence or a draft has no item objects, so none can be one of
    // its items.
    if (m_kept.image != nullptr || m_draft != nullptr) return 0;
    return RemoveItemAt(m_items.IndexOf(item));
}

int32_t StorageSeq::GetAllLongs(std::vector<int32_t>& values, int32_t tag) {
    Undraft();
    const size_t before = values.size();
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (TagAt(i) != tag) continue;
        values.push_back(m_kept.image != nullptr ? StoredLong(KeptItem(i)) : At(i)->GetLong());
    }
    return static_cast<int32_t>(values.size() - before);
}

int32_t StorageSeq::GetAllTexts(std::vector<std::string>& texts, int32_t tag) {
    const size_t before = texts.size();
    for (int32_t i = 0; i < GetCount(); ++i) {
        int16_t type = 0;
        int32_t itemTag = 0;
        GetTypeAndTag(i, type, itemTag);
        if (itemTag == tag && type == SeqItem::kString) texts.emplace_back(TextAt(i));
    }
    return static_cast<int32_t>(texts.size() - before);
}

bool StorageSeq::HoldsOnlySequencesUnder(int32_t tag) {
    for (int32_t i = 0; i < GetCount(); ++i) {
        int16_t type = 0;
        int32_t itemTag = 0;
        GetTypeAndTag(i, type, itemTag);
        if (itemTag != tag || type != SeqItem::kSequence) return false;
    }
    return true;
}

bool StorageSeq::GetTypeAndTag(int32_t index, int16_t& type, int32_t& tag) const {
    if (index < 0 || index >= GetCount()) return false;
    Undraft();
    if (m_kept.image != nullptr) {
        const StoredItem stored = KeptItem(index);
        type = stored.type;
        tag = stored.tag;
    } else {
        type = At(index)->GetType();
        tag = At(index)->GetTag();
    }
    return true;
}

SeqItem* StorageSeq::ItemAt(int32_t index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    Materialize();
    m_cursor = index;
    return At(index);
}

SeqItem* StorageSeq::First() {
    Materialize();
    m_cursor = 0;
    return m_items.GetCount() > 0 ? At(0) : nullptr;
}

SeqItem* StorageSeq::Next() {
    if (m_cursor + 1 >= GetCount() || m_cursor < -1) return nullptr;
    Materialize();
    ++m_cursor;
    return At(m_cursor);
}

SeqItem* StorageSeq::Prev() {
    if (m_cursor <= 0) {
        m_cursor = 0;
        return nullptr;
    }
    Materialize();
    --m_cursor;
    return m_cursor < m_items.GetCount() ? At(m_cursor) : nullptr;
}

SeqItem* StorageSeq::Last() {
    Materialize();
    const int32_t count = m_items.GetCount();
    return count > 0 ? At(count - 1) : nullptr;
}

int32_t StorageSeq::MoveItemsFrom(StorageSeq* other) {
    if (other == nullptr || other == this) return 0;
    Materialize();
    other->Materialize();
    const int32_t count = other->m_items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        SeqItem* item = other->At(i);
        item->SetContext(m_context);
        if (StorageSeq* nested = NestedOf(item)) nested->SetContext(m_context);
        Append(item);
    }
    other->m_items.RemoveAll();
    delete other;
    return 1;
}

void StorageSeq::SetContext(KelFile* context) {
    m_context = context;
    // A draft's items take its context when they are made.
    if (m_draft != nullptr)
        for (auto& nested : m_draft->nested) nested.second->SetContext(context);
    // A kept sequence's items take its context when they are made.
    StorageSeq** nested = m_kept.Nested();
    for (uint32_t k = 0; k < m_kept.nestedCount; ++k) {
        if (nested[k] != nullptr) nested[k]->SetContext(context);
    }
    const int32_t count = m_items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        SeqItem* item = At(i);
        item->SetContext(context);
        if (StorageSeq* nested = NestedOf(item)) nested->SetContext(context);
    }
}
