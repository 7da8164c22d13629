/*
 * Keeps points packed in the storage of its base container, with a point count of its own beside
 * the container's element count. Append and SetPoint grow the storage when it is too small, write
 * through the base class, then raise the count as needed. GetCount is overridden to answer the
 * points in use, so code that needs the storage size goes through GetStorage or a qualified base
 * call.
 */
#include "foundation/VPointArray.h"

#include <cstring>

QUARVIN_IMPLEMENT_CLASS(VPointArray, VContainer)

namespace {
constexpr int32_t kPointSize = 8;
// Points casts the raw bytes to pf::Point and CopyFrom copies bytes straight in, so the sizes must
// agree.
static_assert(sizeof(pf::Point) == kPointSize);
}  // namespace

VPointArray::VPointArray() : VContainer(1, kPointSize) {}

VPointArray::VPointArray(int32_t storage) : VContainer(storage < 0 ? 0 : storage, kPointSize) {}

VPointArray::VPointArray(const VPointArray& other)
    : VContainer(other), m_pointCount(other.m_pointCount) {}

VPointArray& VPointArray::operator=(const VPointArray& other) {
    if (this != &other) {
        VContainer::operator=(other);
        m_pointCount = other.m_pointCount;
    }
    return *this;
}

int32_t VPointArray::Free() {
    delete this;
    return 1;
}

int32_t VPointArray::GetCount() const {
    return m_pointCount;
}

void VPointArray::Append(int32_t x, int32_t y) {
    if (m_pointCount >= GetStorage()) SetCount(GetStorage() + 1);
    pf::Point p{x, y};
    VContainer::Set(m_pointCount, &p);
    ++m_pointCount;
}

bool VPointArray::GetPoint(int32_t index, int32_t* x, int32_t* y) const {
    pf::Point p;
    if (!VContainer::Get(index, &p)) return false;
    if (x) *x = p.x;
    if (y) *y = p.y;
    return true;
}

bool VPointArray::SetPoint(int32_t index, int32_t x, int32_t y) {
    if (index < 0) return false;
    if (index >= GetStorage()) SetCount(index + 1);
    pf::Point p{x, y};
    VContainer::Set(index, &p);
    if (index >= m_pointCount) ++m_pointCount;
    return true;
}

void VPointArray::Clear() {
    // Old points stay in the storage, where GetPoint still reaches them, until Append overwrites
    // them from index 0.
    m_pointCount = 0;
}

bool VPointArray::CopyFrom(const VObject* other) {
    if (other == nullptr || !other->IsKindOf(QUARVIN_CLASS(VContainer))) return false;
    if (other == this) return true;
    const auto* container = static_cast<const VContainer*>(other);
    int32_t count = other->IsKindOf(QUARVIN_CLASS(VPointArray))
                        ? static_cast<const VPointArray*>(other)->m_pointCount
                        : container->VContainer::GetCount();
    if (container->GetElementSize() == kPointSize) {
        VContainer::CopyFrom(other);
    } else {
        // Elements of another size are taken as bytes, as far as whole
        // points go, so this stays a list of points.
        auto n = static_cast<int32_t>(container->GetByteSize() / kPointSize);
        // Five elements of 4 bytes make 20 bytes, so n is 2 and 4 bytes are dropped; the count of
        // 5 is then cut to the storage of 2.
        SetCount(n);
        if (n > 0)
            std::memcpy(GetData(), container->GetData(), static_cast<size_t>(n) * kPointSize);
    }
    int32_t storage = GetStorage();
    m_pointCount = count < 0 ? 0 : (count < storage ? count : storage);
    return true;
}

const pf::Point* VPointArray::Points() const {
    return reinterpret_cast<const pf::Point*>(GetData());
}
