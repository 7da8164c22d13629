#pragma once
// A growable list of points (8 bytes each: 32-bit x and y, as the drawing
// layer lays points out): the polylines of links and the outlines of shapes.
// The container's element count is the storage; the point count, never above
// it, is how many points are in use.
#include <cstdint>

#include "foundation/VContainer.h"
#include "platform/Gdi.h"

class VPointArray : public VContainer {
    QUARVIN_DECLARE_CLASS(VPointArray)

public:
    // Storage for one point, no points.
    VPointArray();
    // Storage for n points (at least none), no points.
    explicit VPointArray(int32_t storage);
    VPointArray(const VPointArray& other);
    VPointArray& operator=(const VPointArray& other);

    int32_t Free() override;
    // The point count.
    int32_t GetCount() const override;
    // The number of points the storage holds.
    int32_t GetStorage() const { return VContainer::GetCount(); }

    // Stores the point at the point count, growing the storage by exactly one
    // point when it is full.
    void Append(int32_t x, int32_t y);
    // True and the point when the index is inside the storage.
    bool GetPoint(int32_t index, int32_t* x, int32_t* y) const;
    // Stores the point, growing the storage to index + 1 when needed; at or
    // beyond the point count, the point count grows by one. A negative index
    // stores nothing and answers false.
    bool SetPoint(int32_t index, int32_t x, int32_t y);
    // Point count 0; the storage stays.
    void Clear();
    // Takes the other container's storage and bytes, and its point count
    // (its element count when it is a plain container); false when other is
    // no container.
    bool CopyFrom(const VObject* other);

    // The points in use, for the drawing layer.
    const pf::Point* Points() const;

private:
    int32_t m_pointCount = 0;
};
