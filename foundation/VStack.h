#pragma once
// A stack of object pointers, used by the consistency walk. Its top is the
// end the last element was pushed to. It does not own its elements: the
// destructor frees only its own storage.

#include <cstdint>
#include <vector>

#include "foundation/VObject.h"

class VStack : public VObject {
    QUARVIN_DECLARE_CLASS(VStack)

public:
    VStack() = default;
    VStack(const VStack& other) = default;
    VStack& operator=(const VStack& other) = default;
    ~VStack() override;

    // Empties the stack and copies the other stack's pointers, bottom first.
    void Assign(const VStack& other);

    // The list operations behind push and pop: add at the top, remove the
    // top (null on an empty stack).
    VObject* AddTail(VObject* element);
    VObject* RemoveTail();
    VObject* Push(VObject* element) { return AddTail(element); }
    VObject* Pop() { return RemoveTail(); }

    // The top element, or null when the stack is empty; it stays on.
    VObject* Top() const;
    // The first element pushed, or null.
    VObject* Bottom() const;
    // The element depth places below the top (0 is the top); null when the
    // stack holds no element that deep (or depth is negative).
    VObject* Peek(int32_t depth) const;
    // Removes and answers the element at that depth, or null.
    VObject* PopAt(int32_t depth);
    // Deletes every non-null element (each distinct pointer once) and
    // empties the stack.
    void DeleteAll();

    int32_t GetCount() const { return static_cast<int32_t>(m_elements.size()); }
    bool IsEmpty() const { return m_elements.empty(); }
    // Empties the stack without deleting its elements.
    void RemoveAll() { m_elements.clear(); }

private:
    std::vector<VObject*> m_elements;  // bottom first
};
