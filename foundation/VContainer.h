#pragma once
// A growable array of fixed-size raw elements (bytes, points, records): the
// storage of binary items, point arrays and bitmaps. It owns its buffer. A
// count of zero means no buffer.
//
// Every copy is bounded by both containers' counts; a container whose
// element size differs from this one's is never copied from or into, since
// that would read or write past one of the buffers.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "foundation/VObject.h"

class VContainer : public VObject {
    QUARVIN_DECLARE_CLASS(VContainer)

public:
    // No buffer, count 0, element size 0: a derived class sets the size.
    VContainer();
    // One zeroed element of that size.
    explicit VContainer(int32_t elementSize);
    // That many zeroed elements.
    VContainer(int32_t count, int32_t elementSize);
    VContainer(const VContainer& other);
    VContainer& operator=(const VContainer& other);
    ~VContainer() override;

    int32_t Free() override;

    virtual int32_t GetCount() const;
    // Copies min(n, count - index) elements from the index into the start of
    // the target, growing the target to that many when it is smaller.
    // Answers the number copied; 0 when either has no buffer or the element
    // sizes differ.
    virtual int32_t CopyOut(int32_t index, VContainer* target, int32_t n) const;
    // Grows this container to index + the source's count when it is smaller,
    // then copies n elements (at most the source's count) from the start of
    // the source to the index. Answers the number copied.
    virtual int32_t CopyIn(int32_t index, const VContainer* source, int32_t n);
    // Nothing when the buffer exists and n equals the count; n elements of
    // 0 bytes or less free the buffer (count 0); otherwise a buffer of
    // exactly n elements keeping the common prefix, new bytes zero.
    virtual void SetCount(int32_t n);

    int32_t GetElementSize() const { return m_elementSize; }
    uint8_t* GetData() { return m_data.get(); }
    const uint8_t* GetData() const { return m_data.get(); }
    // The buffer's size in bytes: count times element size.
    size_t GetByteSize() const;

    // Copies one element out; true when 0 <= index < count.
    bool Get(int32_t index, void* out) const;
    // Copies min(n, count - index) elements into out; answers how many (0
    // when index >= count).
    int32_t GetRange(int32_t index, void* out, int32_t n) const;
    // Grow to index + n elements when smaller, then copy n elements in.
    // Answer n, or 0 when there is no buffer (element size 0).
    int32_t Set(int32_t index, const void* element);
    int32_t SetRange(int32_t index, const void* elements, int32_t n);

    // False when other is not a container; otherwise takes its element
    // size, count and bytes.
    bool CopyFrom(const VObject* other);
    // Value equality: same count, element size and bytes. Two containers
    // without buffers are the same; one with and one without are not.
    bool IsSame(const VObject* other) const;

    // The count grows by half of itself, or by 10 when that half is 0.
    void Grow();
    void GrowBy(int32_t n);
    // Frees the buffer; count 0; the element size stays.
    void Clear();
    // Frees the current buffer and takes ownership of the given one, which
    // holds byteSize bytes. The count does not change; when the buffer is
    // smaller than count elements, the missing bytes are added as zeros.
    void Adopt(std::unique_ptr<uint8_t[]> buffer, size_t byteSize);

protected:
    // A buffer laid out for another element size is freed (count 0).
    void SetElementSize(int32_t elementSize);

private:
    std::unique_ptr<uint8_t[]> m_data;
    int32_t m_count = 0;
    int32_t m_elementSize = 0;
};
