#pragma once
// The ordered, growable collection of object pointers. Nearly every list of
// model objects is one, or a class derived from one.
//
// It does not own its elements: the destructor frees only the pointer array,
// and an owner deletes the elements with DeleteAll before it destroys or
// empties the collection. Null pointers may be stored.

#include <cstdint>
#include <memory>

#include "foundation/VObject.h"

class VOrdCollect : public VObject {
    QUARVIN_DECLARE_CLASS(VOrdCollect)

public:
    // Every growth of the array adds at least this many slots (and at least
    // half the capacity it had).
    static constexpr int32_t kGrowBy = 8;

    VOrdCollect();
    // Shares the other collection's element pointers, in order.
    VOrdCollect(const VOrdCollect& other);
    VOrdCollect& operator=(const VOrdCollect& other);
    VOrdCollect(VOrdCollect&& other) noexcept;
    VOrdCollect& operator=(VOrdCollect&& other) noexcept;
    ~VOrdCollect() override;

    // Inserts before the index, moving the later elements up; an index at or
    // beyond the end extends the array with null pointers up to it. Answers
    // the element (null, nothing inserted, for a negative index).
    virtual VObject* InsertAt(int32_t index, VObject* element);
    // Removes and answers the element at the index without deleting it; null
    // when the index is outside the collection.
    virtual VObject* RemoveAt(int32_t index);
    // Stores the element and answers the one that was there. Outside
    // 0..count-1 it writes nothing and answers null (and warns in a debug
    // build: the caller should have kept the index inside).
    virtual VObject* SetAt(int32_t index, VObject* element);
    // First element for which object->IsEqual(element) holds, or -1. The
    // object searched for decides what equal means (identity for plain
    // objects, the text for strings). A null object finds a null element.
    virtual int32_t IndexOfEqual(const VObject* object) const;
    // First element that is that very object, or -1.
    virtual int32_t IndexOf(const VObject* object) const;
    // The element at the index; null outside 0..count-1 (with a debug
    // warning, as for SetAt).
    virtual VObject* At(int32_t index) const;

    VObject* Add(VObject* element);
    // Removes the first occurrence of that very element; answers it, or null
    // when it is not in the collection.
    VObject* Remove(VObject* element);
    // Puts newElement in the place of the first occurrence of oldElement;
    // answers oldElement, or null (nothing changed) when it is absent.
    VObject* Replace(VObject* oldElement, VObject* newElement);
    VObject* Find(const VObject* element) const;
    VObject* FindEqual(const VObject* object) const;

    // Sorts in place by the elements' Compare: for elements a and b,
    // a->Compare(b) gives the order. Ascending when the flag is non-zero,
    // reversed when it is zero. Null elements count as smaller than any
    // object. The sort never reads outside the array, whatever the Compare
    // of the elements answers.
    void Sort(int32_t ascending);

    // Deletes every non-null element (each distinct pointer once) and empties
    // the collection. The collection is empty before the first element is
    // deleted, so an element's destructor may look at it safely.
    void DeleteAll();

    // Performs the operation on every non-null element, first to last.
    void ForEach(Operation0 operation);
    void ForEach(Operation1 operation, Arg a);
    void ForEach(Operation2 operation, Arg a, Arg b);
    void ForEach(Operation3 operation, Arg a, Arg b, Arg c);

    // Array operations.
    int32_t GetCount() const { return m_count; }
    int32_t GetSize() const { return m_count; }
    int32_t GetUpperBound() const { return m_count - 1; }
    bool IsEmpty() const { return m_count == 0; }
    VObject* GetAt(int32_t index) const { return At(index); }
    VObject* operator[](int32_t index) const { return At(index); }
    // Sets the count: new positions hold null pointers; a smaller count
    // drops the last pointers without deleting them.
    void SetSize(int32_t count);
    // Empties without deleting the elements and frees the array.
    void RemoveAll();
    int32_t GetCapacity() const { return m_capacity; }
    // Makes room for at least `count` elements at once (a reader that knows
    // how many are coming); the elements stay as they are.
    void Reserve(int32_t count) { EnsureCapacity(count); }
    // Grows with every change of the elements or their order: an index kept
    // beside the collection compares it to tell whether it is still true.
    uint32_t GetChangeCount() const { return m_changes; }

private:
    void EnsureCapacity(int32_t needed);
    bool InRange(int32_t index, const char* operation) const;

    std::unique_ptr<VObject*[]> m_data;
    int32_t m_count = 0;
    int32_t m_capacity = 0;
    int32_t m_growBy = kGrowBy;
    uint32_t m_changes = 0;
};
