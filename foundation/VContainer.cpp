/*
 * Keeps a counted run of equal-sized raw elements in one heap block and moves bytes in and out by
 * element index. SetCount does the resizing: the writing methods and the growing ones reach it
 * with a new count, and it allocates, copies the common prefix and swaps the block in. Reads are
 * cut to the elements present, while writes past the end enlarge the container first. Elements are
 * copied as plain bytes, so no constructor or destructor runs for them.
 */
#include "foundation/VContainer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

QUARVIN_IMPLEMENT_CLASS(VContainer, VObject)

namespace {

// Bytes of n elements, or 0 when either is 0 or less. A size that no buffer
// can have is the memory exception.
size_t BytesOf(int64_t n, int64_t elementSize) {
    // SetCount takes 0 as the order to free the buffer, so a negative count ends up as an empty
    // container.
    if (n <= 0 || elementSize <= 0) return 0;
    if (n > std::numeric_limits<int64_t>::max() / elementSize) throw std::bad_alloc();
    return static_cast<size_t>(n * elementSize);
}

}  // namespace

VContainer::VContainer() = default;

VContainer::VContainer(int32_t elementSize) : m_elementSize(elementSize) {
    SetCount(1);
}

VContainer::VContainer(int32_t count, int32_t elementSize) : m_elementSize(elementSize) {
    SetCount(count);
}

VContainer::VContainer(const VContainer& other) : VObject(other) {
    CopyFrom(&other);
}

VContainer& VContainer::operator=(const VContainer& other) {
    if (this != &other) CopyFrom(&other);
    return *this;
}

VContainer::~VContainer() = default;

int32_t VContainer::Free() {
    delete this;
    return 1;
}

void VContainer::SetElementSize(int32_t elementSize) {
    // The old bytes would be cut at the wrong places under another size, so they are dropped, not
    // converted.
    if (elementSize != m_elementSize && m_data) Clear();
    m_elementSize = elementSize;
}

size_t VContainer::GetByteSize() const {
    return m_data ? BytesOf(m_count, m_elementSize) : 0;
}

int32_t VContainer::GetCount() const {
    return m_count;
}

void VContainer::SetCount(int32_t n) {
    // The buffer test matters: with no buffer the call must go on, even if n equals the stored
    // count.
    if (m_data && n == m_count) return;
    size_t bytes = BytesOf(n, m_elementSize);
    if (bytes == 0) {
        Clear();
        return;
    }
    // The trailing parentheses zero the block, so elements beyond the kept prefix read as zeros.
    // The old buffer stays in place until the copy is done, and a failed allocation leaves the
    // container as it was.
    std::unique_ptr<uint8_t[]> data(new uint8_t[bytes]());
    size_t keep = std::min(bytes, GetByteSize());
    if (keep > 0) std::memcpy(data.get(), m_data.get(), keep);
    m_data = std::move(data);
    m_count = n;
}

bool VContainer::Get(int32_t index, void* out) const {
    if (out == nullptr || !m_data || index < 0 || index >= m_count) return false;
    size_t size = static_cast<size_t>(m_elementSize);
    std::memcpy(out, m_data.get() + static_cast<size_t>(index) * size, size);
    return true;
}

int32_t VContainer::GetRange(int32_t index, void* out, int32_t n) const {
    if (out == nullptr || !m_data || index < 0 || index >= m_count || n <= 0) return 0;
    // With count 10 and index 7, a request for 5 elements copies 3.
    int32_t copied = std::min(n, m_count - index);
    size_t size = static_cast<size_t>(m_elementSize);
    std::memcpy(out, m_data.get() + static_cast<size_t>(index) * size,
                static_cast<size_t>(copied) * size);
    return copied;
}

int32_t VContainer::Set(int32_t index, const void* element) {
    return SetRange(index, element, 1);
}

int32_t VContainer::SetRange(int32_t index, const void* elements, int32_t n) {
    if (elements == nullptr || index < 0 || n <= 0) return 0;
    // The sum is made in 64 bits because index + n can pass the 32-bit range. With count 4, index
    // 5 and n 3 the end is 8: the container grows to 8 and element 4, which nobody wrote, is zero.
    int64_t end = static_cast<int64_t>(index) + n;
    if (end > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
    if (end > m_count) SetCount(static_cast<int32_t>(end));
    // Still no buffer after growing means the element size is 0 or less.
    if (!m_data) return 0;
    size_t size = static_cast<size_t>(m_elementSize);
    std::memmove(m_data.get() + static_cast<size_t>(index) * size, elements,
                 static_cast<size_t>(n) * size);
    return n;
}

int32_t VContainer::CopyOut(int32_t index, VContainer* target, int32_t n) const {
    if (target == nullptr || target == this || !m_data || index < 0 || index >= m_count || n <= 0)
        return 0;
    if (target->m_elementSize != m_elementSize) return 0;
    int32_t copied = std::min(n, m_count - index);
    // The target only ever grows here; elements it holds beyond the copied ones keep their values.
    if (target->m_count < copied) target->SetCount(copied);
    if (!target->m_data) return 0;
    size_t size = static_cast<size_t>(m_elementSize);
    std::memcpy(target->m_data.get(), m_data.get() + static_cast<size_t>(index) * size,
                static_cast<size_t>(copied) * size);
    return copied;
}

int32_t VContainer::CopyIn(int32_t index, const VContainer* source, int32_t n) {
    if (source == nullptr || index < 0 || n <= 0) return 0;
    if (source->m_elementSize != m_elementSize || !source->m_data) return 0;
    // Growth follows the source's whole count, not n: index 4, a source of 10 and n 3 give a count
    // of at least 14, with 3 elements copied.
    int64_t end = static_cast<int64_t>(index) + source->m_count;
    if (end > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
    // The source may be this container: take its bytes before growing.
    VContainer copy;
    if (source == this) {
        // SetCount replaces the buffer, so a self-copy reads from this separate copy, which lives
        // until the method returns.
        copy = *this;
        source = &copy;
    }
    if (end > m_count) SetCount(static_cast<int32_t>(end));
    if (!m_data) return 0;
    int32_t copied = std::min(n, source->m_count);
    size_t size = static_cast<size_t>(m_elementSize);
    std::memmove(m_data.get() + static_cast<size_t>(index) * size, source->m_data.get(),
                 static_cast<size_t>(copied) * size);
    return copied;
}

bool VContainer::CopyFrom(const VObject* other) {
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(VContainer))) return false;
    auto* from = static_cast<const VContainer*>(other);
    if (from == this) return true;
    size_t bytes = from->GetByteSize();
    std::unique_ptr<uint8_t[]> data;
    if (bytes > 0) {
        // The new block is filled before any member changes, so a failed allocation leaves this
        // container intact.
        data.reset(new uint8_t[bytes]);
        std::memcpy(data.get(), from->m_data.get(), bytes);
    }
    m_data = std::move(data);
    m_elementSize = from->m_elementSize;
    m_count = m_data ? from->m_count : 0;
    return true;
}

bool VContainer::IsSame(const VObject* other) const {
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(VContainer))) return false;
    auto* that = static_cast<const VContainer*>(other);
    // Without buffers the element sizes are not compared, so two empty containers of different
    // element sizes are the same.
    if (!m_data || !that->m_data) return !m_data && !that->m_data;
    if (m_count != that->m_count || m_elementSize != that->m_elementSize) return false;
    return std::memcmp(m_data.get(), that->m_data.get(), GetByteSize()) == 0;
}

void VContainer::Grow() {
    // Repeated calls from empty give counts of 10, 15, 22 and 33.
    int32_t half = m_count / 2;
    GrowBy(half == 0 ? 10 : half);
}

void VContainer::GrowBy(int32_t n) {
    int64_t count = static_cast<int64_t>(m_count) + n;
    if (count > std::numeric_limits<int32_t>::max()) throw std::bad_alloc();
    SetCount(static_cast<int32_t>(count));
}

void VContainer::Clear() {
    m_data.reset();
    m_count = 0;
}

void VContainer::Adopt(std::unique_ptr<uint8_t[]> buffer, size_t byteSize) {
    if (!buffer) {
        Clear();
        return;
    }
    // The count already set decides how many bytes are needed: for 4 elements of 8 bytes, a
    // 20-byte buffer is replaced by a 32-byte one whose last 12 bytes are zero. A larger buffer is
    // kept whole.
    size_t want = BytesOf(m_count, m_elementSize);
    if (byteSize < want) {
        std::unique_ptr<uint8_t[]> padded(new uint8_t[want]());
        std::memcpy(padded.get(), buffer.get(), byteSize);
        buffer = std::move(padded);
    }
    m_data = std::move(buffer);
}
