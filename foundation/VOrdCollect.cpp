/*
 * Keeps an ordered array of object pointers, with the first m_count slots in use and m_capacity
 * slots allocated. Growth goes through EnsureCapacity, while Add, Remove and Replace are built on
 * the virtual InsertAt, RemoveAt, SetAt and IndexOf, so a derived class that overrides those
 * changes them too. Operations that alter elements or their order raise m_changes, which lets an
 * index kept elsewhere notice that it is stale. Elements are deleted in DeleteAll alone; the other
 * operations just drop or move pointers.
 */
#include "foundation/VOrdCollect.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <functional>
#include <utility>
#include <vector>

QUARVIN_IMPLEMENT_CLASS(VOrdCollect, VObject)

VOrdCollect::VOrdCollect() = default;

VOrdCollect::VOrdCollect(const VOrdCollect& other) : VObject(other) {
    // The count is still 0 here, so EnsureCapacity has nothing to carry over; it is set once the
    // pointers are in place.
    EnsureCapacity(other.m_count);
    std::copy(other.m_data.get(), other.m_data.get() + other.m_count, m_data.get());
    m_count = other.m_count;
}

VOrdCollect& VOrdCollect::operator=(const VOrdCollect& other) {
    if (this == &other) return *this;
    ++m_changes;
    // Dropping the count first keeps EnsureCapacity from copying pointers about to be overwritten,
    // and leaves a valid empty collection if the allocation throws.
    m_count = 0;
    EnsureCapacity(other.m_count);
    std::copy(other.m_data.get(), other.m_data.get() + other.m_count, m_data.get());
    m_count = other.m_count;
    return *this;
}

VOrdCollect::VOrdCollect(VOrdCollect&& other) noexcept
    : VObject(other),
      m_data(std::move(other.m_data)),
      m_count(other.m_count),
      m_capacity(other.m_capacity) {
    // The source loses its elements, so its own change count rises too. Its count and capacity
    // must be zeroed by hand, since moving the pointer resets only m_data.
    ++other.m_changes;
    other.m_count = 0;
    other.m_capacity = 0;
}

VOrdCollect& VOrdCollect::operator=(VOrdCollect&& other) noexcept {
    if (this == &other) return *this;
    ++m_changes;
    ++other.m_changes;
    m_data = std::move(other.m_data);
    m_count = other.m_count;
    m_capacity = other.m_capacity;
    other.m_count = 0;
    other.m_capacity = 0;
    return *this;
}

VOrdCollect::~VOrdCollect() = default;

void VOrdCollect::EnsureCapacity(int32_t needed) {
    if (needed <= m_capacity) return;
    // At least the growth step, and at least half as much again, so that a
    // long run of appends (a large map read from its text form) costs linear
    // time rather than a copy of the whole array every eight elements.
    const int64_t stepped = static_cast<int64_t>(m_capacity) + m_growBy;
    // Starting from nothing, single appends give capacities 8, 16, 24, 36, 54: the fixed step wins
    // at first, the half from 24 on. The sums are 64-bit so that they cannot overflow before the
    // limit is applied.
    const int64_t halfAgain = static_cast<int64_t>(m_capacity) + m_capacity / 2;
    const int64_t capacity = std::min<int64_t>(std::max<int64_t>({stepped, halfAgain, needed}),
                                               std::numeric_limits<int32_t>::max());
    // The new slots start as null. The old array is replaced only after this allocation succeeds,
    // so an exception leaves the collection as it was.
    std::unique_ptr<VObject*[]> data(new VObject*[static_cast<size_t>(capacity)]());
    if (m_count > 0) std::copy(m_data.get(), m_data.get() + m_count, data.get());
    m_data = std::move(data);
    m_capacity = static_cast<int32_t>(capacity);
}

bool VOrdCollect::InRange(int32_t index, const char* operation) const {
    if (index >= 0 && index < m_count) return true;
#ifndef NDEBUG
    std::fprintf(stderr, "warning: VOrdCollect::%s index %d outside 0..%d\n", operation, index,
                 m_count - 1);
#endif
    return false;
}

VObject* VOrdCollect::InsertAt(int32_t index, VObject* element) {
    if (index < 0) {
        // Called just for its debug warning; a negative index is already known to fail.
        InRange(index, "InsertAt");
        return nullptr;
    }
    if (index >= m_count) {
        // index + 1 would overflow at this value.
        if (index == std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
        EnsureCapacity(index + 1);
        // The gap needs explicit nulls because SetSize can leave old pointers behind the count.
        // With 3 elements, InsertAt(5, e) nulls slots 3 and 4, stores e in slot 5 and makes the
        // count 6.
        std::fill(m_data.get() + m_count, m_data.get() + index, nullptr);
        m_count = index + 1;
    } else {
        if (m_count == std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
        EnsureCapacity(m_count + 1);
        // Source and destination overlap, so the last element must move first; a forward copy
        // would overwrite elements before they were read.
        std::copy_backward(m_data.get() + index, m_data.get() + m_count,
                           m_data.get() + m_count + 1);
        ++m_count;
    }
    m_data[index] = element;
    ++m_changes;
    return element;
}

VObject* VOrdCollect::RemoveAt(int32_t index) {
    if (!InRange(index, "RemoveAt")) return nullptr;
    VObject* element = m_data[index];
    ++m_changes;
    std::copy(m_data.get() + index + 1, m_data.get() + m_count, m_data.get() + index);
    --m_count;
    m_data[m_count] = nullptr;
    return element;
}

VObject* VOrdCollect::SetAt(int32_t index, VObject* element) {
    if (!InRange(index, "SetAt")) return nullptr;
    VObject* old = m_data[index];
    m_data[index] = element;
    ++m_changes;
    return old;
}

// The array may hold nulls, so an IsEqual override must accept a null argument.
int32_t VOrdCollect::IndexOfEqual(const VObject* object) const {
    if (object == nullptr) return IndexOf(nullptr);
    for (int32_t i = 0; i < m_count; ++i)
        if (object->IsEqual(m_data[i])) return i;
    return -1;
}

int32_t VOrdCollect::IndexOf(const VObject* object) const {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_data[i] == object) return i;
    return -1;
}

VObject* VOrdCollect::At(int32_t index) const {
    if (!InRange(index, "At")) return nullptr;
    return m_data[index];
}

VObject* VOrdCollect::Add(VObject* element) {
    return InsertAt(m_count, element);
}

// Remove(nullptr) takes out the first null element, but answers null just as when nothing was
// found.
VObject* VOrdCollect::Remove(VObject* element) {
    int32_t i = IndexOf(element);
    if (i < 0) return nullptr;
    return RemoveAt(i);
}

VObject* VOrdCollect::Replace(VObject* oldElement, VObject* newElement) {
    int32_t i = IndexOf(oldElement);
    if (i < 0) return nullptr;
    SetAt(i, newElement);
    return oldElement;
}

VObject* VOrdCollect::Find(const VObject* element) const {
    int32_t i = IndexOf(element);
    return i < 0 ? nullptr : m_data[i];
}

VObject* VOrdCollect::FindEqual(const VObject* object) const {
    int32_t i = IndexOfEqual(object);
    return i < 0 ? nullptr : m_data[i];
}

void VOrdCollect::Sort(int32_t ascending) {
    if (m_count < 2) return;
    ++m_changes;
    // A merge sort: its loops depend only on the count, so an element whose
    // Compare is not a consistent order (the root's answers 1 for any two
    // distinct objects) gives some order, never a read outside the array.
    auto before = [ascending](VObject* x, VObject* y) {
        int32_t c;
        if (x == nullptr || y == nullptr)
            c = (x == nullptr ? 0 : 1) - (y == nullptr ? 0 : 1);
        else
            c = x->Compare(y);
        // Strict in both directions, so elements that compare equal are never "before" each other
        // and keep their earlier order.
        return ascending != 0 ? c < 0 : c > 0;
    };
    size_t n = static_cast<size_t>(m_count);
    std::vector<VObject*> from(m_data.get(), m_data.get() + n);
    std::vector<VObject*> to(n);
    // Runs of width 1, 2, 4 and so on are merged in pairs. With five elements the last pass has
    // width 4 and merges slots 0..3 with slot 4.
    for (size_t width = 1; width < n; width *= 2) {
        for (size_t lo = 0; lo < n; lo += 2 * width) {
            // Clipping to n lets a last run be short or have no partner; it is then copied across
            // unchanged.
            size_t mid = std::min(lo + width, n);
            size_t hi = std::min(lo + 2 * width, n);
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) to[k++] = before(from[j], from[i]) ? from[j++] : from[i++];
            while (i < mid) to[k++] = from[i++];
            while (j < hi) to[k++] = from[j++];
        }
        // After each pass the newest order is in from, which is why from is copied back at the
        // end.
        from.swap(to);
    }
    std::copy(from.begin(), from.end(), m_data.get());
}

namespace {

// Clears every place of the array that repeats a pointer held at an earlier
// place, so that each distinct element is deleted once, at its first place.
// A long array is sorted by (pointer, place) instead of filling a set node by
// node: a process's thousands of components are deleted with one allocation.
void ClearRepeats(VObject** data, int32_t count) {
    constexpr int32_t kShort = 16;
    // At most 120 comparisons for 16 elements, and no allocation.
    if (count <= kShort) {
        for (int32_t i = 1; i < count; ++i) {
            if (data[i] == nullptr) continue;
            for (int32_t j = 0; j < i; ++j) {
                if (data[j] == data[i]) {
                    data[i] = nullptr;
                    break;
                }
            }
        }
        return;
    }
    std::vector<std::pair<VObject*, int32_t>> places;
    places.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        if (data[i] != nullptr) places.emplace_back(data[i], i);
    // Equal pointers become neighbours with the earliest place first. A pointer held at places 3,
    // 7 and 9 keeps place 3, and the loop below clears 7 and 9. std::less is used because it
    // orders unrelated pointers reliably.
    std::sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return std::less<VObject*>()(a.first, b.first);
        return a.second < b.second;
    });
    for (size_t k = 1; k < places.size(); ++k)
        if (places[k].first == places[k - 1].first) data[places[k].second] = nullptr;
}

}  // namespace

void VOrdCollect::DeleteAll() {
    // Take the elements out first: a destructor that removes its object from
    // this collection then finds it already empty.
    std::unique_ptr<VObject*[]> data = std::move(m_data);
    const int32_t count = m_count;
    ++m_changes;
    m_count = 0;
    m_capacity = 0;
    if (count == 0) return;
    // Must run before the first delete, or a repeated pointer would be deleted twice. The places
    // it clears are harmless below, as deleting null does nothing.
    ClearRepeats(data.get(), count);
    for (int32_t i = 0; i < count; ++i) delete data[i];
}

// The count is read again at each step, so elements appended by the operation are visited as well.
// If the operation removes its own element, the next one slides into that index and is skipped.
// Results are discarded.
void VOrdCollect::ForEach(Operation0 operation) {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_data[i] != nullptr) m_data[i]->Perform(operation);
}

void VOrdCollect::ForEach(Operation1 operation, Arg a) {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_data[i] != nullptr) m_data[i]->Perform(operation, a);
}

void VOrdCollect::ForEach(Operation2 operation, Arg a, Arg b) {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_data[i] != nullptr) m_data[i]->Perform(operation, a, b);
}

void VOrdCollect::ForEach(Operation3 operation, Arg a, Arg b, Arg c) {
    for (int32_t i = 0; i < m_count; ++i)
        if (m_data[i] != nullptr) m_data[i]->Perform(operation, a, b, c);
}

void VOrdCollect::SetSize(int32_t count) {
    if (count <= 0) {
        // Zero or less also frees the array, unlike a smaller positive count, which keeps the
        // capacity.
        RemoveAll();
        return;
    }
    ++m_changes;
    if (count > m_count) {
        EnsureCapacity(count);
        std::fill(m_data.get() + m_count, m_data.get() + count, nullptr);
    }
    m_count = count;
}

void VOrdCollect::RemoveAll() {
    ++m_changes;
    m_data.reset();
    m_count = 0;
    m_capacity = 0;
}
