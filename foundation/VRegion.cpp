/*
 * Keeps areas as platform regions, with rectangles and ellipses also holding their edges as
 * numbers. Changing a rectangle or ellipse drops its region through RebuildLater, and the first
 * Handle call afterwards, often by way of GetHandle or PeekHandle, has MakeRegion build one from
 * the edges. A polygon keeps no coordinates, so it builds its region at once through Rebuild. Both
 * rebuild methods also decide the mark, from whether a region existed or was due before.
 */
#include "foundation/VRegion.h"

#include "foundation/VPointArray.h"

QUARVIN_IMPLEMENT_CLASS(VRegion, VObject)
QUARVIN_IMPLEMENT_CLASS(VRectangle, VRegion)
QUARVIN_IMPLEMENT_CLASS(VEllipse, VRectangle)
QUARVIN_IMPLEMENT_CLASS(VPolygon, VRegion)

// ------------------------------------------------------------ VRegion

VRegion::VRegion() = default;

VRegion::VRegion(std::unique_ptr<pf::Region> handle) : m_handle(std::move(handle)) {
    m_marked = true;
}

VRegion::~VRegion() = default;

int32_t VRegion::Free() {
    delete this;
    return 1;
}

// The mark is set even when there is no region, but IsMarked still answers false then, since it
// also asks for a region made or due.
pf::Region* VRegion::GetHandle() {
    m_marked = true;
    return Handle();
}

void VRegion::Update() {}

int32_t VRegion::Offset(int32_t, int32_t) {
    return 0;
}

bool VRegion::Contains(int32_t, int32_t) const {
    return false;
}

void VRegion::Rebuild(std::unique_ptr<pf::Region> region) {
    // Read before both members change. A region still due counts as an old one, so a second Set
    // marks a rectangle even if nothing asked for its region in between.
    const bool hadOld = m_later || m_handle != nullptr;
    // Left true, the next Handle call would replace the region given here with the answer of
    // MakeRegion.
    m_later = false;
    m_handle = std::move(region);
    m_marked = hadOld;
}

void VRegion::RebuildLater() {
    const bool hadOld = m_later || m_handle != nullptr;
    m_later = true;
    m_handle.reset();
    m_marked = hadOld;
}

// ------------------------------------------------------------ VRectangle

VRectangle::VRectangle() = default;

VRectangle::VRectangle(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    Set(mode, a, b, c, d);
}

VRectangle::VRectangle(const pf::Rect& rect) {
    SetRect(rect);
}

void VRectangle::SetEdges(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    switch (mode) {
        case 1:
            // Centre 10 and width 5 give 10 - 2 = 8 and 10 + 2 = 12, a width of 4.
            m_left = a - (c >> 1);
            m_right = a + (c >> 1);
            m_top = b - (d >> 1);
            m_bottom = b + (d >> 1);
            break;
        case 2:
            m_left = a;
            m_top = b;
            m_right = a + c;
            m_bottom = b + d;
            break;
        default:
            m_left = a;
            m_top = b;
            m_right = c;
            m_bottom = d;
            break;
    }
}

std::unique_ptr<pf::Region> VRectangle::MakeRegion() const {
    return std::make_unique<pf::Region>(pf::Region::FromRect(m_left, m_top, m_right, m_bottom));
}

void VRectangle::Set(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    SetEdges(mode, a, b, c, d);
    RebuildLater();
}

void VRectangle::SetRect(const pf::Rect& rect) {
    Set(0, rect.left, rect.top, rect.right, rect.bottom);
}

void VRectangle::GetBounds(int32_t mode, int32_t* a, int32_t* b, int32_t* c, int32_t* d) const {
    int32_t va, vb, vc, vd;
    switch (mode) {
        case 1:
            // The shift rounds towards the lower number, for negative sums too: edges 3 and 8 give
            // centre 5, edges -3 and 0 give -2.
            va = (m_left + m_right) >> 1;
            vb = (m_top + m_bottom) >> 1;
            vc = m_right - m_left;
            vd = m_bottom - m_top;
            break;
        case 2:
            va = m_left;
            vb = m_top;
            vc = m_right - m_left;
            vd = m_bottom - m_top;
            break;
        default:
            va = m_left;
            vb = m_top;
            vc = m_right;
            vd = m_bottom;
            break;
    }
    if (a) *a = va;
    if (b) *b = vb;
    if (c) *c = vc;
    if (d) *d = vd;
}

void VRectangle::GetRect(pf::Rect* rect) const {
    if (rect) *rect = GetRect();
}

void VRectangle::Inset(int32_t dx, int32_t dy) {
    m_left += dx;
    m_right -= dx;
    m_top += dy;
    m_bottom -= dy;
    RebuildLater();
}

int32_t VRectangle::Offset(int32_t dx, int32_t dy) {
    m_left += dx;
    m_right += dx;
    m_top += dy;
    m_bottom += dy;
    // The region is built anew from the moved edges rather than shifted, so moving a rectangle
    // that was set before also sets its mark.
    RebuildLater();
    return 1;
}

bool VRectangle::Contains(int32_t x, int32_t y) const {
    // Tests the edges alone, so a hit test builds no region and stays right after SetCorners,
    // which leaves the region behind.
    return GetRect().Contains(x, y);
}

// Two rectangles (an ellipse counts as its bounding rectangle) meet or join
// as rectangles; everything else is combined as platform regions. An empty
// result is null.
VRegion* VRectangle::Combine(VRegion* other, int32_t mode) {
    if (other != nullptr && other->IsKindOf(QUARVIN_CLASS(VRectangle)) &&
        (mode == pf::rgn::kAnd || mode == pf::rgn::kOr || mode == pf::rgn::kCopy)) {
        const auto* r = static_cast<const VRectangle*>(other);
        pf::Rect out;
        // For (0, 0, 10, 10) and (5, 5, 20, 20) the meeting is (5, 5, 10, 10) and the join (0, 0,
        // 20, 20). The join is the bounding rectangle, so it also covers corners that lie in
        // neither.
        if (mode == pf::rgn::kAnd) {
            if (!pf::IntersectRect(out, GetRect(), r->GetRect())) return nullptr;
        } else if (mode == pf::rgn::kOr) {
            if (!pf::UnionRect(out, GetRect(), r->GetRect())) return nullptr;
        } else {
            return nullptr;
        }
        return new VRectangle(out);
    }
    // Stands in for a missing region on either side, so a null other acts as an empty area. Here
    // an ellipse counts with its true outline, because MakeRegion is virtual, and neither operand
    // gets its mark set.
    pf::Region empty;
    const pf::Region* mine = Handle() ? Handle() : &empty;
    const pf::Region* theirs = other && other->PeekHandle() ? other->PeekHandle() : &empty;
    auto combined = std::make_unique<pf::Region>();
    int kind = combined->Combine(*mine, *theirs, mode);
    if (kind == pf::rgn::kError || kind == pf::rgn::kNullRegion) return nullptr;
    return new VRegion(std::move(combined));
}

VPointArray* VRectangle::GetCorners() const {
    auto* corners = new VPointArray(4);
    corners->Append(m_left, m_top);
    corners->Append(m_right, m_top);
    corners->Append(m_right, m_bottom);
    corners->Append(m_left, m_bottom);
    return corners;
}

// ------------------------------------------------------------ VEllipse

VEllipse::VEllipse(int32_t mode, int32_t a, int32_t b, int32_t c, int32_t d) {
    Set(mode, a, b, c, d);
}

std::unique_ptr<pf::Region> VEllipse::MakeRegion() const {
    return std::make_unique<pf::Region>(pf::Region::FromEllipse(m_left, m_top, m_right, m_bottom));
}

bool VEllipse::Contains(int32_t x, int32_t y) const {
    // PeekHandle builds a region still due but leaves the mark alone, so a hit test does not
    // change how the port draws the ellipse.
    const pf::Region* r = PeekHandle();
    return r != nullptr && r->Contains(x, y);
}

// ------------------------------------------------------------ VPolygon

VPolygon::VPolygon(VPointArray* points) {
    Set(points);
}

void VPolygon::Set(VPointArray* points) {
    // A null array leaves the present region as it is.
    if (points == nullptr) return;
    int32_t n = points->GetCount();
    if (n > 0) {
        int32_t fx = 0, fy = 0, lx = 0, ly = 0;
        points->GetPoint(0, &fx, &fy);
        points->GetPoint(n - 1, &lx, &ly);
        // The points (0, 0), (10, 0), (10, 10) gain a fourth, (0, 0). Setting the same array again
        // adds nothing. The count is read again below so that it includes the added point.
        if (fx != lx || fy != ly) points->Append(fx, fy);
    }
    Rebuild(std::make_unique<pf::Region>(
        pf::Region::FromPolygon(points->Points(), points->GetCount(), pf::Region::kAlternate)));
}

int32_t VPolygon::Offset(int32_t dx, int32_t dy) {
    // The region itself is shifted, so the mark keeps its state. The point array given to Set does
    // not move with it.
    if (Handle()) Handle()->Offset(dx, dy);
    return 1;
}

bool VPolygon::Contains(int32_t x, int32_t y) const {
    const pf::Region* r = PeekHandle();
    return r != nullptr && r->Contains(x, y);
}
