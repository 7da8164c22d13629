/*
 * Keeps a stack of object pointers in a vector whose back is the top. Removing an element hands it
 * to the caller undeleted; only DeleteAll deletes.
 */
#include "foundation/VStack.h"

#include <unordered_set>

QUARVIN_IMPLEMENT_CLASS(VStack, VObject)

VStack::~VStack() = default;

void VStack::Assign(const VStack& other) {
    // Copies the pointers, not the objects, so DeleteAll may run on just one of the two stacks.
    if (&other != this) m_elements = other.m_elements;
}

VObject* VStack::AddTail(VObject* element) {
    m_elements.push_back(element);
    return element;
}

VObject* VStack::RemoveTail() {
    if (m_elements.empty()) return nullptr;
    VObject* top = m_elements.back();
    m_elements.pop_back();
    return top;
}

VObject* VStack::Top() const {
    return m_elements.empty() ? nullptr : m_elements.back();
}

VObject* VStack::Bottom() const {
    return m_elements.empty() ? nullptr : m_elements.front();
}

VObject* VStack::Peek(int32_t depth) const {
    if (depth < 0 || depth >= GetCount()) return nullptr;
    // With three elements, depth 0 is index 2 and depth 2 is index 0.
    return m_elements[m_elements.size() - 1 - static_cast<size_t>(depth)];
}

VObject* VStack::PopAt(int32_t depth) {
    if (depth < 0 || depth >= GetCount()) return nullptr;
    auto it = m_elements.end() - 1 - depth;
    VObject* element = *it;
    m_elements.erase(it);
    return element;
}

void VStack::DeleteAll() {
    std::vector<VObject*> elements;
    // Emptied first, so a destructor that reaches this stack finds no dying elements. An object
    // pushed twice is deleted once.
    elements.swap(m_elements);
    std::unordered_set<VObject*> deleted;
    for (VObject* element : elements)
        if (element != nullptr && deleted.insert(element).second) delete element;
}
