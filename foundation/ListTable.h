#pragma once
// A table of entries that pair an object of some collection (the item, not
// owned) with an object attached to it (owned), a word and the entry's
// position. ListElement is a small record of three words.

#include <cstdint>
#include <memory>

#include "foundation/VObject.h"
#include "foundation/VOrdCollect.h"
#include "foundation/VOwnedCollect.h"

class TableElement : public VObject {
    QUARVIN_DECLARE_CLASS(TableElement)

public:
    TableElement() = default;
    TableElement(const TableElement&) = delete;
    TableElement& operator=(const TableElement&) = delete;
    ~TableElement() override;

    VObject* GetItem() const { return m_item; }
    void SetItem(VObject* item) { m_item = item; }
    VObject* GetObject() const { return m_object.get(); }
    // Deletes the attached object and takes ownership of the new one
    // (which may be null). Attaching the object already attached keeps it.
    void SetObject(VObject* object);
    int32_t GetWord() const { return m_word; }
    void SetWord(int32_t word) { m_word = word; }
    int16_t GetIndex() const { return m_index; }
    void SetIndex(int16_t index) { m_index = index; }

private:
    VObject* m_item = nullptr;
    std::unique_ptr<VObject> m_object;
    int32_t m_word = 0;
    int16_t m_index = 0;
};

// A VOrdCollect of TableElement entries that owns them.
class ListTable : public VOwnedCollect<TableElement> {
    QUARVIN_DECLARE_CLASS(ListTable)

public:
    ListTable() = default;
    ListTable(const ListTable&) = delete;
    ListTable& operator=(const ListTable&) = delete;

    // Appends a new entry whose attached object is value; answers the entry.
    TableElement* AddValue(VObject* value);
    // Appends one new entry per element of the collection: its item is the
    // element, its index the element's position.
    void Build(VOrdCollect collection);
    // Deletes the attached object of the entry at the index and attaches the
    // new one; answers it. Null, and nothing attached (the caller keeps the
    // object), when there is no entry at the index.
    VObject* SetObject(int32_t index, VObject* object);
    // Deletes and clears the attached object of the entry at the index.
    // Answers 1 when there was none (or no such entry), 0 when one was
    // deleted.
    int32_t ClearObject(int32_t index);
    // Appends every entry that has both an item and an attached object,
    // setting its index to its position. Answers whether out is non-empty.
    bool CollectComplete(VOrdCollect& out);
    // Appends every attached object. Answers whether out is non-empty.
    bool CollectObjects(VOrdCollect& out) const;
    // Walks the entries in order. An entry whose attached object is that
    // object: deletes and clears it, stores the position and answers 0. An
    // entry whose item is that object: stores the position and answers 1.
    // Neither found: answers 1 and leaves the index as it was.
    int32_t Locate(const VObject* object, int16_t& index);

    TableElement* EntryAt(int32_t index) const;
};

class ListElement : public VObject {
    QUARVIN_DECLARE_CLASS(ListElement)

public:
    ListElement() = default;
    ~ListElement() override;

    int32_t m_first = 0;
    int32_t m_second = 0;
    int32_t m_third = 0;
};
