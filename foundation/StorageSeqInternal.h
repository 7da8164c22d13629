#pragma once
// The inner parts of the item stream shared by StorageSeq.cpp and
// StorageSeqTree.cpp: the bytes a read tree keeps, the layout of a kept
// sequence's table, and the item objects made from stored bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/SeqItem.h"
#include "foundation/StorageSeq.h"
#include "platform/File.h"

#if defined(__has_feature)
#define QUARVIN_HAS_ASAN __has_feature(address_sanitizer)
#else
#define QUARVIN_HAS_ASAN 0
#endif

inline bool IsNested(const SeqItem* item) {
    return item->GetType() == SeqItem::kSequence;
}

inline StorageSeq* NestedOf(const SeqItem* item) {
    return IsNested(item) ? static_cast<const LongItem*>(item)->GetSequence() : nullptr;
}

inline SeqItem* NewItemOfType(int16_t type, SeqReadCursor& cursor, KelFile* context) {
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

// The stored bytes a read tree keeps: those of the file or block from
// `base` on. Every kept sequence of the tree holds it; the last one to let go
// frees it. The sequences' tables and the nested sequences themselves live
// in it too, in a few large pieces instead of one allocation each; a table
// stays until the image goes, also when its sequence has made its item
// objects since, and a nested sequence holds the image for as long as it
// lives, wherever it is moved. This room is heap blocks (not page blocks
// like the bytes): when the tree goes, what is made next takes their room.
//
// A nested sequence the reader makes for a sequence it keeps holds no share
// of the image itself: its tree does (the root, or the nearest sequence up
// the tree that holds one), since a kept sequence's nested sequences go
// only with it. One that may go elsewhere, the nested sequences of a
// sequence that makes its item objects, takes a share then. While every
// unheld sequence is still as the reader left it (kept, holding nothing
// else), the tree's root lets them go with the room at once, instead of
// taking down hundreds of thousands of empty sequences one by one.
struct SeqImage : std::enable_shared_from_this<SeqImage> {
    pf::PageBlock bytes;
    size_t size = 0;
    size_t base = 0;
    // Nested sequences made without a share (see above), and how many of
    // them the reader kept; `changed` once any of them left its kept form,
    // took a share or was taken down.
    uint32_t unheld = 0;
    uint32_t keptUnheld = 0;
    bool changed = false;
    // The tree's unheld sequences are all as read: they hold nothing, and
    // go with the room.
    bool AsRead() const { return !changed && unheld == keptUnheld; }

    // At least `most` bytes of room for a table, aligned for pointers, from
    // the answer on; `free` says how many there are. Nothing is taken until
    // Take.
    uint8_t* Room(size_t most, size_t& free) {
        if (m_pieces.empty() || m_pieceSize - m_used < most) {
            const size_t elements =
                (std::max<size_t>(most, kPiece) + sizeof(std::max_align_t) - 1) /
                sizeof(std::max_align_t);
            m_pieces.emplace_back(new std::max_align_t[elements]);
            m_pieceSize = elements * sizeof(std::max_align_t);
            m_used = 0;
        }
        free = m_pieceSize - m_used;
        return reinterpret_cast<uint8_t*>(m_pieces.back().get()) + m_used;
    }
    // Takes the first `used` bytes of the room Room answered last.
    void Take(size_t used) { m_used = std::min(m_pieceSize, m_used + Rounded(used)); }
    // Room of `size` bytes taken at once.
    void* TakeRoom(size_t size) {
        size_t free = 0;
        uint8_t* room = Room(size, free);
        Take(size);
        return room;
    }

private:
#if defined(__SANITIZE_ADDRESS__) || QUARVIN_HAS_ASAN
    // Under the address sanitizer every table is an allocation of its own,
    // so that a read past one is caught.
    static constexpr size_t kPiece = alignof(std::max_align_t);
#else
    static constexpr size_t kPiece = 64 * 1024;
#endif
    // What lives in the room (tables of 32-bit numbers and pointers, the
    // sequences) needs pointer alignment, no more.
    static constexpr size_t kAlign = alignof(StorageSeq*);
    static_assert(alignof(StorageSeq) <= kAlign);
    static size_t Rounded(size_t n) {
        return (n + kAlign - 1) / kAlign * kAlign;
    }
    std::vector<std::unique_ptr<std::max_align_t[]>> m_pieces;
    size_t m_pieceSize = 0;
    size_t m_used = 0;
};

// Where the nested sequences' pointers start in a table: after the header
// offsets, the tags and the nested items' indices, aligned for a pointer.
inline size_t NestedAt(uint32_t count, uint32_t nestedCount) {
    const size_t at = (2 * static_cast<size_t>(count) + nestedCount) * sizeof(uint32_t);
    return (at + alignof(StorageSeq*) - 1) / alignof(StorageSeq*) * alignof(StorageSeq*);
}

// Calls f with the item object that the stored item at `at` makes, built on
// the stack by the same constructor that Materialize uses, so that a kept
// item converts, dumps and writes exactly as its object would.
template <class F>
void WithStoredItem(const SeqImage& image, uint32_t at, KelFile* context, F&& f) {
    SeqReadCursor cursor{image.bytes.Data(), image.size, at, false};
    switch (pf::GetI16(image.bytes.Data() + at)) {
        case SeqItem::kChar: {
            const CharItem item(cursor, context);
            f(item);
            break;
        }
        case SeqItem::kShort: {
            const IntItem item(cursor, context);
            f(item);
            break;
        }
        case SeqItem::kLong:
        case SeqItem::kSequence: {
            const LongItem item(cursor, context);
            f(item);
            break;
        }
        case SeqItem::kFloat: {
            const FloatItem item(cursor, context);
            f(item);
            break;
        }
        case SeqItem::kDouble: {
            const DoubleItem item(cursor, context);
            f(item);
            break;
        }
        case SeqItem::kString: {
            const StrItem item(cursor, context);
            f(item);
            break;
        }
        default: {
            const BinItem item(cursor, context);
            f(item);
            break;
        }
    }
}
