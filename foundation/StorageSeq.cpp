#include "foundation/StorageSeq.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

#include "foundation/VContainer.h"
#include "platform/File.h"

QUARVIN_IMPLEMENT_CLASS(StorageSeq, VObject)

int16_t StorageSeq::LoadVersion = StorageSeq::kCurrentVersion;

namespace {

// Offsets and the answers of the writers are 32-bit: no tree may reach past
// this many bytes.
constexpr uint64_t kMaxStoredEnd = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

bool IsNested(const SeqItem* item) {
    return item->GetType() == SeqItem::kSequence;
}

StorageSeq* NestedOf(const SeqItem* item) {
    return IsNested(item) ? static_cast<const LongItem*>(item)->GetSequence() : nullptr;
}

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

SeqItem* NewItemOfType(int16_t type, SeqReadCursor& cursor, KelFile* context) {
    switch (type) {
        case SeqItem::kChar:
            return new CharItem(cursor, context);
        case SeqItem::kShort:
            return new IntItem(cursor, context);
        case SeqItem::kLong:
        case SeqItem::kSequence:
            return new LongItem(cursor, context);
        case SeqItem::kFloat:
            return new FloatItem(cursor, context);
        case SeqItem::kDouble:
            return new DoubleItem(cursor, context);
        case SeqItem::kString:
            return new StrItem(cursor, context);
        case SeqItem::kBinary:
            return new BinItem(cursor, context);
        default:
            return nullptr;
    }
}

}  // namespace

// ------------------------------------------------------------- tree writer

// The place the stored form is built in: a byte range addressed by absolute
// offsets, made large enough before each copy.
class SeqByteSink {
public:
    virtual ~SeqByteSink() = default;
    // Makes [begin, end) writable and answers the address of byte `begin`,
    // valid until the next call; null when the room cannot be had.
    virtual uint8_t* Region(size_t begin, size_t end) = 0;
};

namespace {

class StringSink : public SeqByteSink {
public:
    StringSink(std::string& out, size_t base) : m_out(out), m_base(base) { m_out.clear(); }
    uint8_t* Region(size_t begin, size_t end) override {
        if (begin < m_base || end < begin) return nullptr;
        const size_t need = end - m_base;
        if (need > m_out.size()) {
            if (need > m_out.capacity()) m_out.reserve(std::max(need, m_out.capacity() * 2));
            m_out.resize(need);
        }
        return reinterpret_cast<uint8_t*>(m_out.data()) + (begin - m_base);
    }

private:
    std::string& m_out;
    size_t m_base;
};

// A memory block, locked while bytes are copied into it and grown (unlocked)
// when a copy needs more room.
class BlockSink : public SeqByteSink {
public:
    explicit BlockSink(pf::MemHandle block) : m_block(block) {}
    ~BlockSink() override { Unlock(); }

    uint8_t* Region(size_t begin, size_t end) override {
        if (end < begin) return nullptr;
        size_t size = pf::MemSize(m_block);
        if (end > size) {
            Unlock();
            // Grow in whole steps, by at least half the block, so that a big
            // tree is copied a few times rather than once per step.
            size_t want = std::max(end, size + std::max(StorageSeq::kBlockStep, size / 2));
            want = (want + StorageSeq::kBlockStep - 1) / StorageSeq::kBlockStep *
                   StorageSeq::kBlockStep;
            want = std::min(want, pf::kMaxMemoryBlockSize);
            if (want < end || pf::MemReAlloc(m_block, want) == nullptr) return nullptr;
        }
        if (m_bytes == nullptr) {
            m_bytes = static_cast<uint8_t*>(pf::MemLock(m_block));
            if (m_bytes == nullptr) return nullptr;
        }
        return m_bytes + begin;
    }

    void Unlock() {
        if (m_bytes != nullptr) {
            pf::MemUnlock(m_block);
            m_bytes = nullptr;
        }
    }

private:
    pf::MemHandle m_block;
    uint8_t* m_bytes = nullptr;
};

}  // namespace

// Writes a tree depth first: a sequence's header and item block, then each
// nested sequence after it, the 1006 payloads holding their offsets.
class SeqTreeWriter {
public:
    explicit SeqTreeWriter(SeqByteSink& sink) : m_sink(sink) {}

    // The end offset, or -1.
    int64_t Write(const StorageSeq& seq, uint64_t offset, int32_t depth) {
        if (depth > StorageSeq::kMaxNesting) return -1;
        uint64_t blockSize = 0;
        const int32_t count = seq.m_items.GetCount();
        for (int32_t i = 0; i < count; ++i) blockSize += seq.At(i)->ItemSize();
        const uint64_t itemsEnd = offset + StorageSeq::kHeaderSize + blockSize;
        if (itemsEnd > kMaxStoredEnd || blockSize > std::numeric_limits<uint32_t>::max()) return -1;

        uint8_t* base = m_sink.Region(offset, itemsEnd);
        if (base == nullptr) return -1;
        pf::PutI16(base, seq.m_id);
        pf::PutU32(base + 2, static_cast<uint32_t>(blockSize));
        pf::PutU32(base + 6, static_cast<uint32_t>(count));

        uint64_t end = itemsEnd;
        size_t cursor = StorageSeq::kHeaderSize;
        for (int32_t i = 0; i < count; ++i) {
            const SeqItem* item = seq.At(i);
            if (IsNested(item)) {
                const uint64_t nestedAt = end;
                const StorageSeq* nested = NestedOf(item);
                int64_t nestedEnd = nested != nullptr ? Write(*nested, nestedAt, depth + 1)
                                                      : WriteEmpty(item->GetTag(), nestedAt);
                if (nestedEnd < 0) return -1;
                end = static_cast<uint64_t>(nestedEnd);
                // Growing may have moved the bytes.
                base = m_sink.Region(offset, itemsEnd);
                if (base == nullptr) return -1;
                uint8_t* out = base + cursor;
                pf::PutI16(out, SeqItem::kSequence);
                pf::PutI32(out + 2, item->GetTag());
                pf::PutU32(out + 6, 4);
                pf::PutU32(out + 10, static_cast<uint32_t>(nestedAt));
                cursor += 14;
            } else {
                SeqWriteCursor out{base, static_cast<size_t>(itemsEnd - offset), cursor};
                if (item->WriteMem(out) < 0) return -1;
                cursor = out.pos;
            }
        }
        return static_cast<int64_t>(end);
    }

private:
    // A nested-sequence item that holds no sequence is stored as an empty
    // one, so the stored tree keeps its shape.
    int64_t WriteEmpty(int32_t tag, uint64_t offset) {
        StorageSeq empty;
        empty.SetId(static_cast<int16_t>(tag));
        return Write(empty, offset, 0);
    }

    SeqByteSink& m_sink;
};

// ------------------------------------------------------------- tree reader

// Reads a stored tree from bytes. Every field is bounds-checked; a nested
// sequence must start at or after everything read so far (the depth-first
// layout guarantees it), so each byte belongs to at most one sequence and
// the items made never outnumber the input's bytes.
class SeqTreeReader {
public:
    SeqTreeReader(const uint8_t* data, size_t size, bool extension)
        : m_data(data), m_size(size), m_extension(extension) {}

    // The offset after the sequence's item block, or -1.
    int64_t Read(StorageSeq& seq, uint64_t offset, int32_t depth) {
        if (depth > StorageSeq::kMaxNesting || offset < m_highWater || offset >= m_size) return -1;
        SeqReadCursor cursor{m_data, m_size, static_cast<size_t>(offset), m_extension};
        if (cursor.Remaining() < 2) return -1;
        uint16_t id = pf::GetU16(m_data + cursor.pos);
        cursor.pos += 2;
        if (m_extension && (id & SeqItem::kExtensionBit) != 0) {
            id &= static_cast<uint16_t>(~SeqItem::kExtensionBit);
            if (cursor.Remaining() < 1) return -1;
            size_t skip = m_data[cursor.pos];
            cursor.pos += 1;
            if (cursor.Remaining() < skip) return -1;
            cursor.pos += skip;
        }
        if (cursor.Remaining() < 8) return -1;
        const uint32_t count = pf::GetU32(m_data + cursor.pos + 4);
        cursor.pos += 8;
        // Each item takes at least its header: a larger count is damage.
        if (count > cursor.Remaining() / SeqItem::kHeaderSize) return -1;
        seq.m_id = static_cast<int16_t>(id);

        // The items are gathered first and handed to the sequence at once, so
        // that its list is sized one time instead of growing item by item.
        std::vector<SeqItem*> items;
        items.reserve(count);
        const auto dropItems = [&items] {
            for (SeqItem* item : items) delete item;
        };
        for (uint32_t i = 0; i < count; ++i) {
            SeqReadCursor probe = cursor;
            int16_t type = 0;
            int32_t tag = 0;
            uint32_t length = 0;
            if (!SeqItem::ReadHeader(probe, type, tag, length)) {
                dropItems();
                return -1;
            }
            SeqItem* item = NewItemOfType(type, cursor, seq.m_context);
            if (item == nullptr) {
                // A type this system does not know: skipped by its length.
                cursor.pos = probe.pos + length;
                continue;
            }
            items.push_back(item);
        }
        const int32_t first = seq.m_items.GetCount();
        seq.m_items.SetSize(first + static_cast<int32_t>(items.size()));
        std::vector<std::pair<LongItem*, uint32_t>> nested;
        for (size_t i = 0; i < items.size(); ++i) {
            SeqItem* item = items[i];
            seq.m_items.SetAt(first + static_cast<int32_t>(i), item);
            seq.m_runningSize += item->StoredSize();
            if (item->GetType() == SeqItem::kSequence) {
                auto* link = static_cast<LongItem*>(item);
                nested.emplace_back(link, static_cast<uint32_t>(link->GetLong()));
            }
        }
        const int64_t itemsEnd = static_cast<int64_t>(cursor.pos);
        m_highWater = std::max<uint64_t>(m_highWater, cursor.pos);

        for (auto& [link, at] : nested) {
            auto* child = new StorageSeq(seq.m_context);
            link->SetObject(child);
            if (Read(*child, at, depth + 1) < 0) return -1;
        }
        return itemsEnd;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    bool m_extension;
    uint64_t m_highWater = 0;
};

// ------------------------------------------------------------- StorageSeq

StorageSeq::StorageSeq() = default;

StorageSeq::StorageSeq(KelFile* context) : m_context(context) {}

StorageSeq::StorageSeq(pf::BinaryFile& file, int64_t offset, KelFile* context)
    : m_context(context) {
    m_readResult = ReadFrom(file, offset);
}

StorageSeq::StorageSeq(pf::TextFile& stream, KelFile* context) : m_context(context) {
    m_readResult = ParseText(stream);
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

void StorageSeq::DestroyItems() {
    const int32_t count = m_items.GetCount();
    for (int32_t i = 0; i < count; ++i) delete NestedOf(At(i));
    for (int32_t i = 0; i < count; ++i) delete At(i);
    m_items.RemoveAll();
    m_cursor = 0;
}

SeqItem* StorageSeq::At(int32_t index) const {
    return m_items.At(index);
}

void StorageSeq::Append(SeqItem* item) {
    m_items.Add(item);
    m_runningSize += item->StoredSize();
}

StorageSeq* StorageSeq::NewSequence() const {
    return new StorageSeq(m_context);
}

int32_t StorageSeq::PutChar(char value, int32_t tag) {
    Append(new CharItem(SeqItem::kChar, tag, value, m_context));
    return 1;
}

int32_t StorageSeq::PutShort(int32_t value, int32_t tag) {
    Append(new IntItem(SeqItem::kShort, tag, static_cast<int16_t>(static_cast<uint16_t>(value)),
                       m_context));
    return 1;
}

int32_t StorageSeq::PutLong(int32_t value, int32_t tag) {
    Append(new LongItem(SeqItem::kLong, tag, value, m_context));
    return 1;
}

int32_t StorageSeq::PutFloat(float value, int32_t tag) {
    Append(new FloatItem(SeqItem::kFloat, tag, value, m_context));
    return 1;
}

int32_t StorageSeq::PutDouble(double value, int32_t tag) {
    Append(new DoubleItem(SeqItem::kDouble, tag, value, m_context));
    return 1;
}

int32_t StorageSeq::PutText(const char* text, int32_t tag) {
    Append(new StrItem(SeqItem::kString, tag, text != nullptr ? text : "", m_context));
    return 1;
}

int32_t StorageSeq::PutString(const VString& string, int32_t tag) {
    Append(new StrItem(SeqItem::kString, tag, std::string_view(string.Str()), m_context));
    return 1;
}

int32_t StorageSeq::PutCString(const std::string& string, int32_t tag) {
    Append(new StrItem(SeqItem::kString, tag, std::string_view(string), m_context));
    return 1;
}

int32_t StorageSeq::PutBinary(const VContainer& block, int32_t tag) {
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
    auto* item = new LongItem(SeqItem::kSequence, tag, 0, m_context);
    item->SetObject(nested);
    Append(item);
    return 1;
}

SeqItem* StorageSeq::FindItem(int32_t tag) {
    const int32_t count = m_items.GetCount();
    const int32_t start = std::clamp(m_cursor, 0, count);
    for (int32_t i = start; i < count; ++i) {
        if (At(i)->GetTag() == tag) {
            m_cursor = i;
            return At(i);
        }
    }
    for (int32_t i = 0; i < start; ++i) {
        if (At(i)->GetTag() == tag) {
            m_cursor = i;
            return At(i);
        }
    }
    return nullptr;
}

int32_t StorageSeq::GetChar(char& out, int32_t tag) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    out = item->GetChar();
    return 1;
}

int32_t StorageSeq::GetShort(int16_t& out, int32_t tag) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    out = item->GetShort();
    return 1;
}

int32_t StorageSeq::GetShortLow(int32_t& out, int32_t tag) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    const uint32_t low = static_cast<uint16_t>(item->GetShort());
    out = static_cast<int32_t>((static_cast<uint32_t>(out) & 0xFFFF0000u) | low);
    return 1;
}

int32_t StorageSeq::GetLong(int32_t& out, int32_t tag) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    out = item->GetLong();
    return 1;
}

int32_t StorageSeq::GetFloat(float& out, int32_t tag) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    out = item->GetFloat();
    return 1;
}

int32_t StorageSeq::GetDouble(double& out, int32_t tag) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    out = item->GetDouble();
    return 1;
}

int32_t StorageSeq::GetText(char* buffer, int32_t tag, int32_t size) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    if (buffer == nullptr || size <= 0) return 1;
    std::string_view text = ItemText(item);
    const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return 1;
}

int32_t StorageSeq::GetString(VString& string, int32_t tag) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    string.Assign(std::string(ItemText(item)).c_str());
    return 1;
}

int32_t StorageSeq::GetCString(std::string& string, int32_t tag) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    string.assign(ItemText(item));
    return 1;
}

int32_t StorageSeq::GetBinary(VContainer& block, int32_t tag) {
    SeqItem* item = FindItem(tag);
    if (item == nullptr) return 0;
    const char* bytes = item->GetString();
    const int32_t elementSize = block.GetElementSize();
    if (bytes == nullptr || elementSize <= 0) return 1;
    // Whole elements only, so that no element is read past the item's bytes.
    const int64_t elements = static_cast<int64_t>(item->GetLength()) / elementSize;
    if (elements > 0) block.SetRange(0, bytes, static_cast<int32_t>(elements));
    return 1;
}

StorageSeq* StorageSeq::GetSeq(int32_t tag) {
    SeqItem* item = FindItem(tag);
    return item != nullptr ? NestedOf(item) : nullptr;
}

int32_t StorageSeq::GetAll(VOrdCollect& collection, int32_t tag) {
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

int32_t StorageSeq::GetAllItems(VOrdCollect& collection, int32_t tag) {
    const int32_t count = m_items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        if (At(i)->GetTag() == tag) collection.Add(At(i));
    }
    return collection.GetCount();
}

int32_t StorageSeq::RemoveItemAt(int32_t index) {
    if (index < 0 || index >= m_items.GetCount()) return 0;
    SeqItem* item = m_items.RemoveAt(index);
    delete NestedOf(item);
    delete item;
    return 1;
}

int32_t StorageSeq::RemoveItem(SeqItem* item) {
    return RemoveItemAt(m_items.IndexOf(item));
}

SeqItem* StorageSeq::ItemAt(int32_t index) {
    if (index < 0 || index >= m_items.GetCount()) return nullptr;
    m_cursor = index;
    return At(index);
}

SeqItem* StorageSeq::First() {
    m_cursor = 0;
    return m_items.GetCount() > 0 ? At(0) : nullptr;
}

SeqItem* StorageSeq::Next() {
    if (m_cursor + 1 >= m_items.GetCount() || m_cursor < -1) return nullptr;
    ++m_cursor;
    return At(m_cursor);
}

SeqItem* StorageSeq::Prev() {
    if (m_cursor <= 0) {
        m_cursor = 0;
        return nullptr;
    }
    --m_cursor;
    return m_cursor < m_items.GetCount() ? At(m_cursor) : nullptr;
}

SeqItem* StorageSeq::Last() const {
    const int32_t count = m_items.GetCount();
    return count > 0 ? At(count - 1) : nullptr;
}

int32_t StorageSeq::MoveItemsFrom(StorageSeq* other) {
    if (other == nullptr || other == this) return 0;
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
    const int32_t count = m_items.GetCount();
    for (int32_t i = 0; i < count; ++i) {
        SeqItem* item = At(i);
        item->SetContext(context);
        if (StorageSeq* nested = NestedOf(item)) nested->SetContext(context);
    }
}

// ------------------------------------------------------------ binary forms

int32_t StorageSeq::WriteBytes(std::string& out) {
    StringSink sink(out, 0);
    SeqTreeWriter writer(sink);
    const int64_t end = writer.Write(*this, 0, 0);
    if (end < 0) {
        out.clear();
        return -1;
    }
    out.resize(static_cast<size_t>(end));
    return static_cast<int32_t>(end);
}

int32_t StorageSeq::WriteTo(pf::BinaryFile& file, int64_t offset) {
    if (offset < 0 || static_cast<uint64_t>(offset) > kMaxStoredEnd) return -1;
    // The tree is laid out in memory first and then written in large pieces:
    // one transfer per piece instead of one per field.
    std::string bytes;
    StringSink sink(bytes, static_cast<size_t>(offset));
    SeqTreeWriter writer(sink);
    const int64_t end = writer.Write(*this, static_cast<uint64_t>(offset), 0);
    if (end < 0) return -1;
    bytes.resize(static_cast<size_t>(end - offset));
    if (!file.Seek(offset)) return -1;
    constexpr size_t kPiece = size_t{1} << 20;
    for (size_t done = 0; done < bytes.size();) {
        const size_t n = std::min(kPiece, bytes.size() - done);
        if (file.Write(bytes.data() + done, n) != n) return -1;
        done += n;
    }
    return static_cast<int32_t>(end);
}

int32_t StorageSeq::ReadBytes(const uint8_t* data, size_t size, size_t offset, bool extension) {
    DestroyItems();
    if (data == nullptr) return -1;
    SeqTreeReader reader(data, size, extension);
    const int64_t end = reader.Read(*this, offset, 0);
    if (end < 0) {
        // A damaged stream gives nothing rather than half a tree.
        DestroyItems();
        return -1;
    }
    return end > static_cast<int64_t>(kMaxStoredEnd) ? -1 : static_cast<int32_t>(end);
}

int32_t StorageSeq::ReadFrom(pf::BinaryFile& file, int64_t offset) {
    DestroyItems();
    const int64_t size = file.Size();
    // 32-bit offsets cannot address more.
    if (size < 0 || offset < 0 || offset >= size ||
        static_cast<uint64_t>(size) > std::numeric_limits<uint32_t>::max()) {
        return -1;
    }
    // The file's bytes are read once, whole: the image is as large as the
    // input and no larger, and the reader checks every field against it.
    std::unique_ptr<uint8_t[]> bytes(new uint8_t[static_cast<size_t>(size)]);
    if (!file.Seek(0)) return -1;
    size_t have = 0;
    while (have < static_cast<size_t>(size)) {
        const size_t n = file.Read(bytes.get() + have, static_cast<size_t>(size) - have);
        if (n == 0) break;
        have += n;
    }
    if (ReadBytes(bytes.get(), have, static_cast<size_t>(offset), true) < 0) return -1;
    return 1;
}

int32_t StorageSeq::WriteMem(pf::MemHandle block, int32_t offset) {
    if (!pf::MemIsBlock(block) || offset < 0) return -1;
    BlockSink sink(block);
    SeqTreeWriter writer(sink);
    const int64_t end = writer.Write(*this, static_cast<uint64_t>(offset), 0);
    return end < 0 ? -1 : static_cast<int32_t>(end);
}

pf::MemHandle StorageSeq::ToGlobal() {
    pf::MemHandle block = pf::MemAlloc(kBlockStep);
    if (block == nullptr) return nullptr;
    const int32_t end = WriteMem(block, 0);
    if (end < 0 || pf::MemReAlloc(block, static_cast<size_t>(end)) == nullptr) {
        pf::MemFree(block);
        return nullptr;
    }
    return block;
}

int32_t StorageSeq::FromGlobal(pf::MemHandle block, int32_t offset) {
    if (offset < 0) {
        DestroyItems();
        return -1;
    }
    auto* bytes = static_cast<const uint8_t*>(pf::MemLock(block));
    if (bytes == nullptr) {
        DestroyItems();
        return -1;
    }
    const int32_t end = ReadBytes(bytes, pf::MemSize(block), static_cast<size_t>(offset), false);
    pf::MemUnlock(block);
    return end;
}
