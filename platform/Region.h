#pragma once
// An area of the plane made of rectangles, ellipses and polygons, with the
// set operations between areas.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Gdi.h"

namespace pf {

struct RegionImpl;

class Region {
public:
    enum FillMode { kAlternate = 1, kWinding = 2 };

    // An empty region.
    Region();
    ~Region();
    Region(const Region& other);
    Region& operator=(const Region& other);

    static Region FromRect(int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The ellipse inscribed in the rectangle.
    static Region FromEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    static Region FromPolygon(const Point* points, int count, FillMode mode = kAlternate);
    // Whether FromPolygon(points, count, kAlternate) holds the pixel, found
    // from the polygon's edges on the pixel's row alone, without making the
    // region: a test of one point costs the same however far the polygon
    // reaches.
    static bool AlternatePolygonContains(const Point* points, int count, int32_t x, int32_t y);

    // This region becomes a combined with b by the mode (rgn::kAnd .. kCopy;
    // for kCopy, b is ignored). Answers rgn::kNullRegion, kSimpleRegion,
    // kComplexRegion, or rgn::kError for an unknown mode (this unchanged).
    int Combine(const Region& a, const Region& b, int mode);
    // Answers the kind of the region after the move.
    int Offset(int32_t dx, int32_t dy);
    bool Contains(int32_t x, int32_t y) const;
    bool IsEmpty() const;
    // The bounding box; answers the kind of the region.
    int GetBox(Rect& box) const;
    bool operator==(const Region& other) const;
    // The rectangles that make the region, top to bottom.
    std::vector<Rect> Rects() const;

    const RegionImpl& Impl() const { return *m_impl; }
    RegionImpl& Impl() { return *m_impl; }

private:
    std::unique_ptr<RegionImpl> m_impl;
};

}  // namespace pf
