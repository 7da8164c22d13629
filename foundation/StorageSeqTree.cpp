// The stored form of the item stream: the tree writer and reader over
// bytes, and the StorageSeq operations that write and read a tree in a file
// or a memory block.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "foundation/StorageSeq.h"
#include "foundation/StorageSeqInternal.h"
#include "platform/File.h"
#include "platform/FilePreload.h"

namespace {

// Offsets and the answers of the writers are 32-bit: no tree may reach past
// this many bytes.
constexpr uint64_t kMaxStoredEnd = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// A fixed-width payload's value as the item classes take it: at most the
// first four bytes, missing ones zero.
uint32_t Fixed32(const uint8_t* payload, uint32_t length) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    std::memcpy(bytes, payload, length < 4 ? length : 4);
    return pf::GetU32(bytes);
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
        if (seq.m_draft != nullptr) return WriteDraft(seq, offset, depth);
        const int32_t count = seq.GetCount();
        const bool kept = seq.m_kept.image != nullptr;
        uint64_t blockSize = 0;
        if (kept) {
            for (int32_t i = 0; i < count; ++i) blockSize += StoredSize(seq.KeptItem(i));
        } else {
            for (int32_t i = 0; i < count; ++i) blockSize += seq.At(i)->ItemSize();
        }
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
            const SeqItem* item = kept ? nullptr : seq.At(i);
            const int16_t type = kept ? seq.KeptItem(i).type : item->GetType();
            const int32_t tag = kept ? seq.KeptItem(i).tag : item->GetTag();
            if (type == SeqItem::kSequence) {
                const uint64_t nestedAt = end;
                const StorageSeq* nested = kept ? seq.KeptNested(i) : NestedOf(item);
                int64_t nestedEnd = nested != nullptr ? Write(*nested, nestedAt, depth + 1)
                                                      : WriteEmpty(tag, nestedAt);
                if (nestedEnd < 0) return -1;
                end = static_cast<uint64_t>(nestedEnd);
                // Growing may have moved the bytes.
                base = m_sink.Region(offset, itemsEnd);
                if (base == nullptr) return -1;
                uint8_t* out = base + cursor;
                pf::PutI16(out, SeqItem::kSequence);
                pf::PutI32(out + 2, tag);
                pf::PutU32(out + 6, 4);
                pf::PutU32(out + 10, static_cast<uint32_t>(nestedAt));
                cursor += 14;
            } else {
                SeqWriteCursor out{base, static_cast<size_t>(itemsEnd - offset), cursor};
                int32_t written = -1;
                if (kept) {
                    WithStoredItem(*seq.m_kept.image, seq.m_kept.Headers()[i], nullptr,
                                   [&](const SeqItem& stored) { written = stored.WriteMem(out); });
                } else {
                    written = item->WriteMem(out);
                }
                if (written < 0) return -1;
                cursor = out.pos;
            }
        }
        return static_cast<int64_t>(end);
    }

    // The stored size of a kept item as its object has it: fixed-width
    // items their width, a text up to its first zero byte.
    static uint64_t StoredSize(const StorageSeq::StoredItem& item) {
        switch (item.type) {
            case SeqItem::kChar:
                return SeqItem::kHeaderSize + 1;
            case SeqItem::kShort:
                return SeqItem::kHeaderSize + 2;
            case SeqItem::kLong:
            case SeqItem::kFloat:
            case SeqItem::kSequence:
                return SeqItem::kHeaderSize + 4;
            case SeqItem::kDouble:
                return SeqItem::kHeaderSize + 8;
            case SeqItem::kString: {
                if (item.length == 0) return SeqItem::kHeaderSize;
                const void* zero = std::memchr(item.payload, 0, item.length);
                return SeqItem::kHeaderSize +
                       (zero != nullptr ? static_cast<uint64_t>(static_cast<const uint8_t*>(zero) -
                                                                item.payload)
                                        : item.length);
            }
            default:
                return SeqItem::kHeaderSize + item.length;
        }
    }

private:
    // A draft holds its item block as it is stored: copied whole, then each
    // nested sequence written after it and its offset put in its item.
    int64_t WriteDraft(const StorageSeq& seq, uint64_t offset, int32_t depth) {
        const StorageSeq::Draft& draft = *seq.m_draft;
        const uint64_t blockSize = draft.items.size();
        const uint64_t itemsEnd = offset + StorageSeq::kHeaderSize + blockSize;
        if (itemsEnd > kMaxStoredEnd || blockSize > std::numeric_limits<uint32_t>::max()) return -1;
        uint8_t* base = m_sink.Region(offset, itemsEnd);
        if (base == nullptr) return -1;
        pf::PutI16(base, seq.m_id);
        pf::PutU32(base + 2, static_cast<uint32_t>(blockSize));
        pf::PutU32(base + 6, static_cast<uint32_t>(draft.count));
        if (blockSize > 0)
            std::memcpy(base + StorageSeq::kHeaderSize, draft.items.data(), blockSize);
        uint64_t end = itemsEnd;
        for (const auto& [at, nested] : draft.nested) {
            const uint64_t nestedAt = end;
            const int64_t nestedEnd = Write(*nested, nestedAt, depth + 1);
            if (nestedEnd < 0) return -1;
            end = static_cast<uint64_t>(nestedEnd);
            // Growing may have moved the bytes.
            base = m_sink.Region(offset, itemsEnd);
            if (base == nullptr) return -1;
            pf::PutU32(base + StorageSeq::kHeaderSize + at + SeqItem::kHeaderSize,
                       static_cast<uint32_t>(nestedAt));
        }
        return static_cast<int64_t>(end);
    }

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

// Reads a stored tree from the bytes of an image. Every field is
// bounds-checked; a nested sequence must start at or after everything read
// so far (the depth-first layout guarantees it), so each byte belongs to at
// most one sequence and the items never outnumber the input's bytes.
//
// A sequence keeps the image and the offsets of its item headers, checked
// once here; its values are decoded when they are asked for. A sequence with
// an item that carries extension bytes (bit 15 of a file's type word) makes
// its item objects at once instead, since the table knows plain headers only.
class SeqTreeReader {
public:
    SeqTreeReader(std::shared_ptr<SeqImage> image, bool extension)
        : m_image(std::move(image)),
          m_data(m_image->bytes.Data()),
          m_size(m_image->size),
          m_base(m_image->base),
          m_extension(extension) {}

    // The absolute offset after the sequence's item block, or -1. `made`:
    // the sequence is one this reader made (NewNested) for it.
    int64_t Read(StorageSeq& seq, uint64_t offset, int32_t depth, bool made = false) {
        if (depth > StorageSeq::kMaxNesting || offset < m_highWater || offset < m_base ||
            offset - m_base >= m_size) {
            return -1;
        }
        size_t pos = static_cast<size_t>(offset - m_base);
        if (m_size - pos < 2) return -1;
        uint16_t id = pf::GetU16(m_data + pos);
        pos += 2;
        if (m_extension && (id & SeqItem::kExtensionBit) != 0) {
            id &= static_cast<uint16_t>(~SeqItem::kExtensionBit);
            if (m_size - pos < 1) return -1;
            const size_t skip = m_data[pos];
            pos += 1;
            if (m_size - pos < skip) return -1;
            pos += skip;
        }
        if (m_size - pos < 8) return -1;
        const uint32_t count = pf::GetU32(m_data + pos + 4);
        pos += 8;
        // Each item takes at least its header: a larger count is damage.
        if (count > (m_size - pos) / SeqItem::kHeaderSize) return -1;
        seq.m_id = static_cast<int16_t>(id);

        // One pass over the headers: each checked, the known ones noted in
        // the sequence's table, which is written in place.
        const size_t itemsStart = pos;
        size_t free = 0;
        // The offsets first, the tags behind room for as many.
        auto* headers = reinterpret_cast<uint32_t*>(
            m_image->Room(2 * static_cast<size_t>(count) * sizeof(uint32_t), free));
        int32_t* tags = reinterpret_cast<int32_t*>(headers + count);
        uint32_t known = 0;
        m_nestedIndex.clear();
        bool plain = true;
        for (uint32_t i = 0; i < count; ++i) {
            if (m_size - pos < SeqItem::kHeaderSize) return -1;
            uint16_t word = pf::GetU16(m_data + pos);
            uint32_t length = 0;
            size_t payload = 0;
            if (m_extension && (word & SeqItem::kExtensionBit) != 0) {
                SeqReadCursor probe{m_data, m_size, pos, true};
                int16_t type = 0;
                int32_t tag = 0;
                if (!SeqItem::ReadHeader(probe, type, tag, length)) return -1;
                word = static_cast<uint16_t>(type);
                payload = probe.pos;
                plain = false;
            } else {
                length = pf::GetU32(m_data + pos + 6);
                payload = pos + SeqItem::kHeaderSize;
                if (m_size - payload < length) return -1;
            }
            const auto type = static_cast<int16_t>(word);
            // A type this system does not know is passed over by its length.
            if (SeqItem::IsKnownType(type)) {
                if (type == SeqItem::kSequence) m_nestedIndex.push_back(known);
                tags[known] = pf::GetI32(m_data + pos + 2);
                headers[known++] = static_cast<uint32_t>(pos);
            } else {
                ++m_skipped;
            }
            pos = payload + length;
        }
        const uint64_t itemsEnd = m_base + pos;
        m_highWater = std::max<uint64_t>(m_highWater, itemsEnd);

        // A sequence that lives in the room of other bytes (one taken out of
        // a read tree, read again) holds those, not these: it takes its items
        // as objects, and its nested sequences hold these bytes themselves.
        if (!plain || (seq.m_inRoom && !made)) {
            return ReadObjects(seq, itemsStart, count, itemsEnd, depth);
        }

        StorageSeq::Kept& kept = seq.m_kept;
        kept.count = known;
        kept.nestedCount = static_cast<uint32_t>(m_nestedIndex.size());
        // Items passed over leave a gap between the offsets and the tags.
        if (known < count && known > 0) {
            std::memmove(headers + known, tags, known * sizeof(int32_t));
        }
        const size_t tableSize =
            NestedAt(kept.count, kept.nestedCount) + kept.nestedCount * sizeof(StorageSeq*);
        if (tableSize > free) {
            // The indices and pointers do not fit behind the tags: the table
            // moves to room of its whole size.
            auto* moved = reinterpret_cast<uint32_t*>(m_image->Room(tableSize, free));
            if (known > 0) std::memcpy(moved, headers, 2 * known * sizeof(uint32_t));
            headers = moved;
        }
        m_image->Take(tableSize);
        kept.table = reinterpret_cast<uint8_t*>(headers);
        if (kept.nestedCount > 0) {
            std::memcpy(headers + 2 * kept.count, m_nestedIndex.data(),
                        kept.nestedCount * sizeof(uint32_t));
        }
        StorageSeq** nested = kept.Nested();
        std::fill(nested, nested + kept.nestedCount, nullptr);
        kept.image = m_image.get();
        if (!seq.m_inRoom) seq.m_image = m_image;
        if (seq.m_inRoom && seq.m_image == nullptr) ++m_image->keptUnheld;

        // The nested sequences in item order, each at the offset its item
        // holds; the scratch lists are free again from here on.
        for (uint32_t k = 0; k < kept.nestedCount; ++k) {
            const uint32_t at = headers[headers[2 * kept.count + k]];
            const uint32_t length = pf::GetU32(m_data + at + 6);
            const uint32_t child = Fixed32(m_data + at + SeqItem::kHeaderSize, length);
            nested[k] = NewNested(seq.m_context, false);
            if (Read(*nested[k], child, depth + 1, true) < 0) return -1;
        }
        return static_cast<int64_t>(itemsEnd);
    }

private:
    // A nested sequence, made in the image's room; `held`: with a share of
    // the image (see SeqImage).
    StorageSeq* NewNested(KelFile* context, bool held) {
        auto* nested = new (m_image->TakeRoom(sizeof(StorageSeq))) StorageSeq(context);
        if (held) {
            nested->m_image = m_image;
        } else {
            ++m_image->unheld;
        }
        nested->m_inRoom = true;
        return nested;
    }

    // The items of a sequence whose headers are already checked, made as
    // objects; then its nested sequences.
    int64_t ReadObjects(StorageSeq& seq, size_t itemsStart, uint32_t count, uint64_t itemsEnd,
                        int32_t depth) {
        SeqReadCursor cursor{m_data, m_size, itemsStart, m_extension};
        std::vector<SeqItem*> items;
        items.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            SeqReadCursor probe = cursor;
            int16_t type = 0;
            int32_t tag = 0;
            uint32_t length = 0;
            SeqItem::ReadHeader(probe, type, tag, length);
            SeqItem* item = NewItemOfType(type, cursor, seq.m_context);
            if (item == nullptr) {
                ++m_skipped;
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
        for (auto& [link, at] : nested) {
            StorageSeq* child = NewNested(seq.m_context, true);
            link->SetObject(child);
            if (Read(*child, at, depth + 1, true) < 0) return -1;
        }
        return static_cast<int64_t>(itemsEnd);
    }

    std::shared_ptr<SeqImage> m_image;
    const uint8_t* m_data;
    size_t m_size;
    uint64_t m_base;
    bool m_extension;
    uint64_t m_highWater = 0;
    // Scratch of the sequence being read, reused for every sequence.
    std::vector<uint32_t> m_nestedIndex;

public:
    // Items of a type this system does not know, passed over so far.
    uint32_t Skipped() const { return m_skipped; }

private:
    uint32_t m_skipped = 0;
};

// The running size counts a kept item as the writer would store it, so it
// is measured here, beside the writer.
uint32_t StorageSeq::GetRunningSize() const {
    if (m_kept.image == nullptr) return m_runningSize;
    uint32_t size = m_runningSize;
    for (int32_t i = 0; i < GetCount(); ++i) {
        size += static_cast<uint32_t>(SeqTreeWriter::StoredSize(KeptItem(i)));
    }
    return size;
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

StorageSeqRecordWriter::StorageSeqRecordWriter(int32_t records, const StorageSeq& tail)
    : m_sink(std::make_unique<StringSink>(m_bytes, 0)),
      m_context(tail.GetContext()),
      m_records(std::max(records, 0)) {
    tail.Undraft();
    // The root's item block: a nested-sequence item per record (its header
    // and the offset), then the tail's items; the records follow it, each
    // written whole after the one before, as the tree writer lays them out.
    constexpr uint64_t kNestedItem = SeqItem::kHeaderSize + 4;
    const int32_t tailCount = tail.m_kept.image != nullptr ? -1 : tail.GetCount();
    uint64_t blockSize = static_cast<uint64_t>(m_records) * kNestedItem;
    for (int32_t i = 0; i < tailCount; ++i) {
        const SeqItem* item = tail.At(i);
        if (item->GetType() == SeqItem::kSequence) m_failed = true;
        blockSize += item->ItemSize();
    }
    m_end = StorageSeq::kHeaderSize + blockSize;
    if (tailCount < 0 || m_failed || m_end > kMaxStoredEnd ||
        blockSize > std::numeric_limits<uint32_t>::max()) {
        m_failed = true;
        return;
    }
    uint8_t* base = m_sink->Region(0, m_end);
    if (base == nullptr) {
        m_failed = true;
        return;
    }
    pf::PutI16(base, 0);
    pf::PutU32(base + 2, static_cast<uint32_t>(blockSize));
    pf::PutU32(base + 6, static_cast<uint32_t>(m_records + tailCount));
    SeqWriteCursor out{base, static_cast<size_t>(m_end),
                       static_cast<size_t>(StorageSeq::kHeaderSize + m_records * kNestedItem)};
    for (int32_t i = 0; i < tailCount && !m_failed; ++i)
        if (tail.At(i)->WriteMem(out) < 0) m_failed = true;
}

StorageSeqRecordWriter::~StorageSeqRecordWriter() = default;

std::unique_ptr<StorageSeq> StorageSeqRecordWriter::NewRecord() const {
    return std::unique_ptr<StorageSeq>(StorageSeq::NewDraftSequence(m_context));
}

bool StorageSeqRecordWriter::Add(const StorageSeq& record) {
    if (m_failed || m_added >= m_records) {
        m_failed = true;
        return false;
    }
    // Room for the whole block as the records so far foretell it (an
    // eighth more), looked at as their count doubles: a large block is
    // grown a few times rather than copied at every doubling of its size.
    if (m_added >= 16 && (m_added & (m_added - 1)) == 0 && m_records > m_added) {
        const uint64_t expected = m_end + m_end / static_cast<uint64_t>(m_added) *
                                              static_cast<uint64_t>(m_records - m_added) * 9 / 8;
        if (expected <= pf::kMaxMemoryBlockSize && expected > m_bytes.capacity())
            m_bytes.reserve(static_cast<size_t>(expected));
    }
    const uint64_t at = m_end;
    SeqTreeWriter writer(*m_sink);
    const int64_t end = writer.Write(record, at, 1);
    uint8_t* item = end < 0 ? nullptr
                            : m_sink->Region(StorageSeq::kHeaderSize + m_added * 14u,
                                             StorageSeq::kHeaderSize + (m_added + 1) * 14u);
    if (item == nullptr) {
        m_failed = true;
        return false;
    }
    pf::PutI16(item, SeqItem::kSequence);
    pf::PutI32(item + 2, record.GetId());
    pf::PutU32(item + 6, 4);
    pf::PutU32(item + 10, static_cast<uint32_t>(at));
    m_end = static_cast<uint64_t>(end);
    ++m_added;
    return true;
}

std::string StorageSeqRecordWriter::Finish() {
    // A block the memory form could not be had for is no block either.
    if (m_failed || m_added != m_records || m_end > pf::kMaxMemoryBlockSize) return {};
    m_bytes.resize(static_cast<size_t>(m_end));
    return std::move(m_bytes);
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

int32_t StorageSeq::ReadImage(std::shared_ptr<SeqImage> image, size_t offset, bool extension) {
    DestroyItems();
    SeqTreeReader reader(std::move(image), extension);
    const int64_t end = reader.Read(*this, offset, 0);
    if (end < 0 || end > static_cast<int64_t>(kMaxStoredEnd)) {
        // A damaged stream gives nothing rather than half a tree.
        DestroyItems();
        return -1;
    }
    m_skippedItems = reader.Skipped();
    return static_cast<int32_t>(end);
}

int32_t StorageSeq::ReadBytes(const uint8_t* data, size_t size, size_t offset, bool extension) {
    DestroyItems();
    // The tree keeps a copy of the bytes from the offset on; 32-bit offsets
    // cannot address more than 4 GiB of them.
    if (data == nullptr || offset >= size || size - offset > std::numeric_limits<uint32_t>::max()) {
        return -1;
    }
    auto image = std::make_shared<SeqImage>();
    image->size = size - offset;
    image->base = offset;
    image->bytes = pf::PageBlock(image->size);
    std::memcpy(image->bytes.Data(), data + offset, image->size);
    return ReadImage(std::move(image), offset, extension);
}

int32_t StorageSeq::ReadFrom(pf::BinaryFile& file, int64_t offset) {
    DestroyItems();
    const int64_t size = file.Size();
    // 32-bit offsets cannot address more.
    if (size < 0 || offset < 0 || offset >= size ||
        static_cast<uint64_t>(size) > std::numeric_limits<uint32_t>::max()) {
        return -1;
    }
    // The file's bytes are read once, whole, and kept as the tree's image:
    // as large as the input and no larger, and the reader checks every field
    // against it. A copy, not a mapping of the file: the tree must keep the
    // bytes it checked while the file may change on the disk. A large map's
    // copy lands in a page block, so filling it costs a few faults.
    // A map named when the program started may have been read already, while
    // the windows were made.
    auto image = std::make_shared<SeqImage>();
    size_t have = 0;
    if (!pf::TakePreloaded(file, image->bytes, have)) {
        image->bytes = pf::PageBlock(static_cast<size_t>(size));
        if (!file.Seek(0)) return -1;
        while (have < static_cast<size_t>(size)) {
            const size_t n =
                file.Read(image->bytes.Data() + have, static_cast<size_t>(size) - have);
            if (n == 0) break;
            have += n;
        }
    }
    image->size = have;
    if (ReadImage(std::move(image), static_cast<size_t>(offset), true) < 0) return -1;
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
