#pragma once
// The item stream: an ordered list of typed items under numeric tags, where
// an item may itself be a nested sequence. Every stored class writes its
// fields into a sequence and reads them back by tag. The tree has three
// forms: the binary file form (map and object files), the memory-block form
// (clipboard blocks, embedded copies) and the readable text form.
//
// Stored layout of a sequence (little-endian, no padding): id (2), item-block
// size (4), item count (4), the items with their 10-byte headers, then the
// nested sequences of the 1006 items in item order, depth first. A 1006
// item's payload is the offset of its nested sequence from the start of the
// file or block.
//
// The readers take outside data. Every read is bounded by the bytes there
// are; a nested sequence must lie after everything read before it (so no
// nesting can point back into itself, and no byte is read twice); nesting
// deeper than kMaxNesting is refused. A damaged stream fails the read (-1)
// and leaves the sequence empty.
//
// A sequence read from a file or a block keeps the stored bytes (one copy,
// shared by the whole tree) and a table of where its items lie in them; the
// getters decode a value when it is asked for. The item objects are made
// only when a caller asks for items as objects (FindItem, ItemAt, the walks,
// GetAllItems) or changes the sequence: from then on it holds objects, as a
// sequence built in memory does. Either way it answers the same.
//
// A record made for a block written a record at a time (NewRecord of
// StorageSeqRecordWriter, and every sequence its NewSequence makes) is built
// the other way round: each value added goes straight into the item bytes
// it is stored as, and the tree writer copies them, filling in where the
// nested sequences land; no item object is made. Anything else asked of such
// a sequence (a getter, a walk, a removal, the text form) first turns its
// bytes into the item objects the same additions would have made.

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/SeqItem.h"
#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"
#include "platform/Memory.h"

class KelFile;
class SeqByteSink;
class VContainer;
struct SeqImage;
namespace pf {
class BinaryFile;
class TextFile;
}  // namespace pf

// An integer read the way the text form's numbers are read: leading blanks,
// a sign, "0x" hexadecimal, a leading-0 octal, else decimal; the value taken
// modulo 2^32. False (value 0) when no digit is there.
bool SeqParseInteger(std::string_view text, int32_t& value);

class StorageSeq : public VObject {
    QUARVIN_DECLARE_CLASS(StorageSeq)

public:
    // Format version of the data being read now, for every record loader.
    // Set from the root of each file read, and by paste operations before
    // they read a block.
    static int16_t LoadVersion;
    static constexpr int16_t kCurrentVersion = 784;     // 0x310
    static constexpr int16_t kConversionVersion = 768;  // 0x300: older records are converted
    // Deepest nesting a reader accepts (and a writer produces).
    static constexpr int32_t kMaxNesting = 256;
    static constexpr uint32_t kHeaderSize = 10;
    // First size of a memory block, and the step of its growth.
    static constexpr size_t kBlockStep = 32535;

    StorageSeq();
    explicit StorageSeq(KelFile* context);
    // Reads the binary form at an absolute offset of an open file (ReadFrom).
    StorageSeq(pf::BinaryFile& file, int64_t offset, KelFile* context);
    // Parses the text form from the stream's position (ParseText).
    StorageSeq(pf::TextFile& stream, KelFile* context);
    // Reads the memory form at the offset of a block (FromGlobal); the
    // offset becomes the one just after the sequence's item block.
    StorageSeq(pf::MemHandle block, int32_t& offset, KelFile* context);
    // The same at offset 0.
    StorageSeq(pf::MemHandle block, KelFile* context);
    StorageSeq(const StorageSeq&) = delete;
    StorageSeq& operator=(const StorageSeq&) = delete;
    ~StorageSeq() override;
    // Deleting a sequence: the nested sequences of a read tree live in the
    // room of the tree's bytes (one block for thousands of them instead of
    // an allocation each), which they keep alive; theirs is given back with
    // the bytes, every other sequence's at once.
    void operator delete(StorageSeq* seq, std::destroying_delete_t);

    int32_t Free() override;

    // What the reading constructor's read answered (1 for the others).
    int32_t ReadResult() const { return m_readResult; }
    // The items of types this system does not know that were passed over
    // while this tree was read from its stored form (0 for a tree built or
    // parsed). A file of this system's version never holds such items, so
    // for one of them any count means damage.
    uint32_t GetSkippedItemCount() const { return m_skippedItems; }

    int16_t GetId() const { return m_id; }
    void SetId(int16_t id) { m_id = id; }
    KelFile* GetContext() const { return m_context; }
    int32_t GetCount() const {
        if (m_kept.image != nullptr) return static_cast<int32_t>(m_kept.count);
        return m_draft != nullptr ? m_draft->count : m_items.GetCount();
    }
    uint32_t GetRunningSize() const;
    int32_t GetCursor() const { return m_cursor; }

    // A new empty sequence with this context (in the byte form when this
    // one is, see above); the caller owns it until PutSeq takes it.
    StorageSeq* NewSequence() const;

    // Adding items: each appends a new item with this context and answers 1.
    int32_t PutChar(char value, int32_t tag);
    // Keeps the low 16 bits of the value.
    int32_t PutShort(int32_t value, int32_t tag);
    int32_t PutLong(int32_t value, int32_t tag);
    int32_t PutFloat(float value, int32_t tag);
    int32_t PutDouble(double value, int32_t tag);
    int32_t PutText(const char* text, int32_t tag);
    int32_t PutString(const VString& string, int32_t tag);
    int32_t PutCString(const std::string& string, int32_t tag);
    int32_t PutBinary(const VContainer& block, int32_t tag);
    // Takes the item over (a 1006 item with its nested sequence).
    int32_t AppendItem(SeqItem* item);
    // Takes the nested sequence over; its id becomes the tag. Null adds
    // nothing and answers 0.
    int32_t PutSeq(StorageSeq* nested, int32_t tag);

    // Stored objects: any class with Store and Load taking the sequence
    // (by pointer or by reference).
    template <class Object>
    int32_t PutObject(Object* object, int32_t tag);
    // Each element of the collection (of the stored class given), in order,
    // under the id its Store gives its sequence.
    template <class Object>
    int32_t PutObjects(const VOrdCollect& collection);
    template <class Object>
    int32_t PutObjectOne(Object* object);
    // Loads the object from the nested sequence of the tag: 0 when absent,
    // else 1 whatever the load answers.
    template <class Object>
    int32_t GetObject(Object* object, int32_t tag);

    // Reading by tag: 0 and the output untouched when the tag is absent,
    // else the converted value and 1.
    int32_t GetChar(char& out, int32_t tag);
    int32_t GetShort(int16_t& out, int32_t tag);
    // The 16-bit value into the low half of out; the high half stays.
    int32_t GetShortLow(int32_t& out, int32_t tag);
    int32_t GetLong(int32_t& out, int32_t tag);
    int32_t GetFloat(float& out, int32_t tag);
    int32_t GetDouble(double& out, int32_t tag);
    // Copies the text into a buffer of `size` bytes, cut so that it ends
    // with a terminator.
    int32_t GetText(char* buffer, int32_t tag, int32_t size);
    int32_t GetString(VString& string, int32_t tag);
    int32_t GetCString(std::string& string, int32_t tag);
    // The bytes into the container from element 0; it grows to hold them and
    // keeps any further elements.
    int32_t GetBinary(VContainer& block, int32_t tag);
    StorageSeq* GetSeq(int32_t tag);

    // The item with the tag, searched from the cursor to the end and then
    // from the start; the cursor stays on the hit.
    SeqItem* FindItem(int32_t tag);
    // Appends, for each item with the tag in order, the object it holds: the
    // nested sequence of a 1006 item, the object a 1002 item refers to.
    // Items that hold none add nothing. Answers the collection's count.
    int32_t GetAll(VOrdCollect& collection, int32_t tag);
    // A list of records: appends every nested sequence under the tag, as
    // GetAll does. A list holds nothing else, so while a record of this
    // version is read (LoadVersion from kConversionVersion on) every other
    // item of it, a record whose tag or type was damaged, is counted for the
    // read's UntakenItemsScope: the reader's caller tells the user instead of
    // losing the record in silence.
    int32_t GetList(VOrdCollect& collection, int32_t tag);
    // For a list whose reader took `taken` of its items: counts the others
    // as GetList does.
    void NoteUntakenBeyond(int32_t taken) const;
    // The items a list reader passed over in the current read (see
    // UntakenItemsScope).
    static uint32_t LoadUntaken;
    // The same with the items themselves.
    int32_t GetAllItems(VOrdCollect& collection, int32_t tag);
    // Appends, for each item with the tag in order, its value as GetLong
    // converts it; answers how many were appended.
    int32_t GetAllLongs(std::vector<int32_t>& values, int32_t tag);
    // Appends the text of each string item with the tag, in order (items of
    // other types give none); answers how many were appended.
    int32_t GetAllTexts(std::vector<std::string>& texts, int32_t tag);
    // True when every item is a nested sequence under the tag: a reader of a
    // list of records would pass over a record under any other (damaged) tag.
    bool HoldsOnlySequencesUnder(int32_t tag);
    // The type and tag of the item at the index; false (nothing written)
    // outside the sequence.
    bool GetTypeAndTag(int32_t index, int16_t& type, int32_t& tag) const;
    // None of the five above makes the item objects of a read sequence, nor
    // moves the cursor.

    // Destroy the item (and a 1006 item's nested sequence); 1, or 0 when
    // there is no such item.
    int32_t RemoveItemAt(int32_t index);
    int32_t RemoveItem(SeqItem* item);

    // Cursor walks.
    SeqItem* ItemAt(int32_t index);
    SeqItem* First();
    SeqItem* Next();
    SeqItem* Prev();
    SeqItem* Last();

    // Moves every item of the other sequence to the end of this one, gives
    // them this context, destroys the other sequence; answers 1.
    int32_t MoveItemsFrom(StorageSeq* other);
    // Context of this sequence, its items and every nested sequence.
    void SetContext(KelFile* context);

    // Binary file form. WriteTo answers the offset just past the tree, or -1
    // on a short write (or a tree that cannot be stored); ReadFrom answers 1,
    // or -1 for a damaged or truncated file.
    int32_t WriteTo(pf::BinaryFile& file, int64_t offset);
    int32_t ReadFrom(pf::BinaryFile& file, int64_t offset);

    // Memory form. ToGlobal answers a new block holding the tree, exactly as
    // large as it, or null when it cannot be had. WriteMem writes the tree at
    // the cursor's position into a block, growing it before each copy, and
    // answers the end offset or -1. FromGlobal reads the tree at the offset
    // and answers the offset just after the item block, or -1.
    pf::MemHandle ToGlobal();
    int32_t WriteMem(pf::MemHandle block, int32_t offset);
    int32_t FromGlobal(pf::MemHandle block, int32_t offset);
    // The memory form from plain bytes (a clipboard payload, a test).
    int32_t ReadBytes(const uint8_t* data, size_t size, size_t offset, bool extension);

    // Text form. Dump answers the position after the last line, or -1 when
    // the opening line could not be written. ParseText answers 1, 0 when the
    // text holds no non-blank line, or -1 for nesting beyond kMaxNesting.
    int32_t Dump(pf::TextFile& stream, int32_t depth);
    int32_t Dump(SeqTextSink& sink, int32_t depth);
    // The text form as it goes to a file (CR LF line ends).
    std::string DumpText();
    int32_t ParseText(pf::TextFile& stream);
    int32_t ParseText(std::string_view text);

    // The bytes of the tree's stored form as written from offset 0.
    int32_t WriteBytes(std::string& out);

private:
    friend class SeqTreeWriter;
    friend class StorageSeqRecordWriter;
    friend class SeqTreeReader;
    friend class SeqTextParser;
    friend class SeqDraftRooms;

    // The stored form a read sequence keeps (image null: the sequence holds
    // item objects). `table`, which lives in the image, holds the offset in
    // the image of each of its count item headers, the tag of each item (so
    // that a search reads one short array), the item index of each of its
    // nestedCount nested sequences, and then the nested sequences (owned) of
    // the 1006 items.
    struct Kept {
        const SeqImage* image = nullptr;  // held by m_image or the tree
        uint8_t* table = nullptr;         // in the image
        uint32_t count = 0;
        uint32_t nestedCount = 0;
        StorageSeq** Nested() const;
        const uint32_t* Headers() const { return reinterpret_cast<const uint32_t*>(table); }
        const int32_t* Tags() const { return reinterpret_cast<const int32_t*>(Headers() + count); }
        const uint32_t* NestedIndex() const { return Headers() + 2 * count; }
    };
    // A sequence built as its stored bytes: the item block, each 1006
    // payload left 0 for the writer, and the nested sequences (owned) in item
    // order with where their items start in the block.
    struct Draft {
        std::string items;
        std::vector<std::pair<uint32_t, StorageSeq*>> nested;
        int32_t count = 0;
    };
    // One stored item of a kept sequence.
    struct StoredItem {
        int16_t type;
        int32_t tag;
        uint32_t length;
        const uint8_t* payload;
    };

    void Append(SeqItem* item);
    // Room for an item's payload at the end of a draft's bytes, after its
    // header.
    uint8_t* DraftItem(int16_t type, int32_t tag, size_t length);
    // Makes the item objects of a draft, as its additions would have made
    // them (nothing for any other sequence); a reader that is const may ask
    // for it, as the kept form decodes on demand.
    void Undraft() const;
    static StorageSeq* NewDraftSequence(KelFile* context);
    void DestroyItems();
    void ApplyContext(KelFile* context);
    SeqItem* At(int32_t index) const;
    // Builds the item objects of a kept sequence (its nested sequences stay
    // as they are); nothing for one that holds objects already.
    void Materialize();
    StoredItem KeptItem(int32_t index) const;
    StorageSeq* KeptNested(int32_t index) const;
    // The tag of the item at the index, in either form.
    int32_t TagAt(int32_t index) const;
    // The text the string getters take from the item at the index.
    std::string_view TextAt(int32_t index) const;
    // The text form of a kept item: the lines of the object it makes.
    int32_t DumpStored(SeqTextSink& sink, int32_t index, int32_t depth) const;
    // FindItem's search, answering the index (or -1); the cursor moves as
    // FindItem's does.
    int32_t FindIndex(int32_t tag);
    int32_t ReadImage(std::shared_ptr<SeqImage> image, size_t offset, bool extension);

    template <class Object, class Seq>
    static auto StoreInto(Object* object, Seq* seq) -> decltype(object->Store(seq), void()) {
        object->Store(seq);
    }
    template <class Object, class Seq>
    static auto StoreInto(Object* object, Seq* seq) -> decltype(object->Store(*seq), void()) {
        object->Store(*seq);
    }
    template <class Object, class Seq>
    static auto LoadFrom(Object* object, Seq* seq) -> decltype(object->Load(seq), void()) {
        object->Load(seq);
    }
    template <class Object, class Seq>
    static auto LoadFrom(Object* object, Seq* seq) -> decltype(object->Load(*seq), void()) {
        object->Load(*seq);
    }

    // A read tree has one of these for each stored sequence (hundreds of
    // thousands in a large map), so the members are ordered to leave no gaps.
    KelFile* m_context = nullptr;  // not owned
    VOwnedCollect<SeqItem> m_items;
    Kept m_kept;
    // The bytes, held while the sequence keeps its stored form or lives in
    // their room (one hold for both); a nested sequence of a kept one leaves
    // the hold to its tree (see SeqImage in StorageSeqInternal.h).
    std::shared_ptr<const SeqImage> m_image;
    Draft* m_draft = nullptr;  // owned
    uint32_t m_runningSize = 0;
    int32_t m_cursor = 0;
    uint32_t m_skippedItems = 0;
    int16_t m_id = 0;
    int8_t m_readResult = 1;  // 1, 0 or -1
    // Made in the room of m_image's bytes, not by new.
    bool m_inRoom = false;
};

// The memory form of a root sequence (id 0) of nested records followed by
// a few plain items, written one record at a time: each record can be
// freed as soon as it is written, while its memory is still warm, so a
// large block never holds its whole tree at once. The bytes are the ones
// WriteBytes and ToGlobal give for the same tree built whole.
class StorageSeqRecordWriter {
public:
    // `records`: how many records will be added; `tail`: the plain items
    // (no nested sequences) that follow them in the root.
    StorageSeqRecordWriter(int32_t records, const StorageSeq& tail);
    ~StorageSeqRecordWriter();
    StorageSeqRecordWriter(const StorageSeqRecordWriter&) = delete;
    StorageSeqRecordWriter& operator=(const StorageSeqRecordWriter&) = delete;

    // An empty record that takes its values as their stored bytes (see
    // above), with the tail's context.
    std::unique_ptr<StorageSeq> NewRecord() const;
    // Writes the record under its id; false once anything failed, or for
    // a record more than announced.
    bool Add(const StorageSeq& record);
    // The block; empty when it could not be written whole (or when fewer
    // records came than announced, or a memory block could not hold it).
    std::string Finish();

private:
    std::string m_bytes;
    std::unique_ptr<SeqByteSink> m_sink;
    KelFile* m_context = nullptr;
    int32_t m_records = 0;
    int32_t m_added = 0;
    uint64_t m_end = 0;
    bool m_failed = false;
};

// Sets the format version being read (StorageSeq::LoadVersion) for the life
// of the object and gives the earlier one back at its end, so that a reader
// of a block or a file (and a test) leaves every other reader at the version
// it expects. Made without a version it only gives the version back, for a
// reader that takes it from what it reads.
class LoadVersionScope {
public:
    LoadVersionScope() : m_saved(StorageSeq::LoadVersion) {}
    explicit LoadVersionScope(int16_t version) : m_saved(StorageSeq::LoadVersion) {
        StorageSeq::LoadVersion = version;
    }
    ~LoadVersionScope() { StorageSeq::LoadVersion = m_saved; }
    LoadVersionScope(const LoadVersionScope&) = delete;
    LoadVersionScope& operator=(const LoadVersionScope&) = delete;

private:
    int16_t m_saved;
};

// Counts what the list readers pass over while it lives: a map's open and
// a block's paste each read under one, and the count of an inner read (a
// nested template file, say) does not leak into the outer one.
class UntakenItemsScope {
public:
    UntakenItemsScope() : m_saved(StorageSeq::LoadUntaken) { StorageSeq::LoadUntaken = 0; }
    ~UntakenItemsScope() { StorageSeq::LoadUntaken = m_saved; }
    UntakenItemsScope(const UntakenItemsScope&) = delete;
    UntakenItemsScope& operator=(const UntakenItemsScope&) = delete;
    uint32_t Count() const { return StorageSeq::LoadUntaken; }

private:
    uint32_t m_saved;
};

template <class Object>
int32_t StorageSeq::PutObject(Object* object, int32_t tag) {
    if (object == nullptr) return 0;
    StorageSeq* nested = NewSequence();
    StoreInto(object, nested);
    return PutSeq(nested, tag);
}

template <class Object>
int32_t StorageSeq::PutObjectOne(Object* object) {
    if (object == nullptr) return 0;
    StorageSeq* nested = NewSequence();
    StoreInto(object, nested);
    return PutSeq(nested, nested->GetId());
}

template <class Object>
int32_t StorageSeq::PutObjects(const VOrdCollect& collection) {
    for (int32_t i = 0; i < collection.GetCount(); ++i) {
        if (VObject* element = collection.At(i)) PutObjectOne(static_cast<Object*>(element));
    }
    return 1;
}

template <class Object>
int32_t StorageSeq::GetObject(Object* object, int32_t tag) {
    StorageSeq* nested = GetSeq(tag);
    if (nested == nullptr || object == nullptr) return 0;
    LoadFrom(object, nested);
    return 1;
}
