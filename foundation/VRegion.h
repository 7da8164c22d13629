#pragma once
// Areas of the plane that the drawing port draws, fills and clips with. The
// shapes keep their defining coordinates beside the platform region, so hit
// tests and bounds need not ask the platform. Coordinates are the port's
// logical units.
//
// The handle mark is empty after a shape's first build, set by GetHandle and
// by every later rebuild. The port draws a rectangle or ellipse whose mark is
// empty with the plain rectangle and ellipse calls (pen outline, brush fill),
// and any region whose mark is set as a region.
//
// A rectangle's or ellipse's platform region is made from its edges only when
// something asks for it: a map's shapes set their bounds many times while
// they are made and laid out, and most are never drawn as a region, hit
// tested through one or clipped to. The region made then is the one the last
// setting would have made, and the mark is what it would have been.
#include <cstdint>
#include <memory>

#include "foundation/VObject.h"
#include "platform/Gdi.h"
#include "platform/Region.h"

class VPointArray;

class VRegion : public VObject {
    QUARVIN_DECLARE_CLASS(VRegion)

public:
    // No platform region: an empty region.
    VRegion();
    // Takes the platform region; the mark is set (it is not a shape's first
    // build).
    explicit VRegion(std::unique_ptr<pf::Region> handle);
    ~VRegion() override;
    VRegion(const VRegion&) = delete;
    VRegion& operator=(const VRegion&) = delete;

    int32_t Free() override;

    // The platform region (null when there is none); also sets the mark.
    virtual pf::Region* GetHandle();
    virtual void Update();
    // Answers 0: a plain region does not move.
    virtual int32_t Offset(int32_t dx, int32_t dy);
    // Answers false for a plain region.
    virtual bool Contains(int32_t x, int32_t y) const;

    // The region without setting the mark.
    const pf::Region* PeekHandle() const { return Handle(); }
    bool IsMarked() const { return m_marked && (m_later || m_handle != nullptr); }

protected:
    // Replaces the platform region by a new one (null: none).
    void Rebuild(std::unique_ptr<pf::Region> region);
    // Replaces it by what MakeRegion answers, made when it is first asked for.
    void RebuildLater();
    // The platform region of the current state, for RebuildLater; a region
    // made later counts as there for the mark, so it answers one.
    virtual std::unique_ptr<pf::Region> MakeRegion() const { return nullptr; }
    pf::Region* Handle() const {
        if (m_later) {
            m_later = false;
            m_handle = MakeRegion();
        }
        return m_handle.get();
    }

private:
    mutable std::unique_ptr<pf::Region> m_handle;
    mutable bool m_later = false;  // m_handle is to be made by MakeRegion
    bool m_marked = false;
};

class VRectangle : public VRegion {
    QUARVIN_DECLARE_CLASS(VRectangle)

public:
    // All edges 0, no region.
    VRectangle();
    VRectangle(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d);
    explicit VRectangle(const pf::Rect& rect);

    int32_t Offset(int32_t dx, int32_t dy) override;
    // Right and bottom are outside.
    bool Contains(int32_t x, int32_t y) const override;

    // Mode 1: centre (a, b) and size (c, d); mode 2: origin (a, b) and size
    // (c, d); any other: left a, top b, right c, bottom d. Halves of a size
    // are taken by an arithmetic shift, so an odd size loses one unit.
    virtual void Set(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d);
    void SetRect(const pf::Rect& rect);
    // Sets the four edges and leaves the region as it is: a port converting
    // the rectangle between its coordinate systems changes only the numbers.
    // A region still to be made is made first, of the edges it was set to.
    void SetCorners(const pf::Point& topLeft, const pf::Point& bottomRight) {
        Handle();
        SetEdges(0, topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    // The inverse of Set in the same modes; null outputs are skipped.
    void GetBounds(int32_t mode, int32_t* a, int32_t* b, int32_t* c, int32_t* d) const;
    void GetRect(pf::Rect* rect) const;
    pf::Rect GetRect() const { return pf::Rect{m_left, m_top, m_right, m_bottom}; }
    // Moves left and right inwards by dx, top and bottom by dy.
    void Inset(int32_t dx, int32_t dy);
    // Combines the two into a new object the caller owns, or null (see the
    // .cpp for the cases).
    VRegion* Combine(VRegion* other, int32_t mode);
    // The corners left-top, right-top, right-bottom, left-bottom, in a new
    // array the caller owns.
    VPointArray* GetCorners() const;

    VObject* GetObject() const { return m_object; }
    void SetObject(VObject* object) { m_object = object; }

protected:
    // Sets the edges without rebuilding.
    void SetEdges(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d);
    // The platform region of the current edges.
    std::unique_ptr<pf::Region> MakeRegion() const override;

    int32_t m_left = 0;
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;

private:
    VObject* m_object = nullptr;
};

class VEllipse : public VRectangle {
    QUARVIN_DECLARE_CLASS(VEllipse)

public:
    VEllipse() = default;
    VEllipse(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d);

    // The point against the ellipse inscribed in the edges.
    bool Contains(int32_t x, int32_t y) const override;

protected:
    std::unique_ptr<pf::Region> MakeRegion() const override;
};

class VPolygon : public VRegion {
    QUARVIN_DECLARE_CLASS(VPolygon)

public:
    VPolygon() = default;
    // See Set; the given array may gain its closing point.
    explicit VPolygon(VPointArray* points);

    int32_t Offset(int32_t dx, int32_t dy) override;
    bool Contains(int32_t x, int32_t y) const override;

    // Closes the outline (appends the first point to the array when the last
    // differs), then builds the region of all points by the alternate rule.
    void Set(VPointArray* points);
};
