// Points, point arrays and regions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/VLocation.h"
#include "foundation/VPointArray.h"
#include "foundation/VRegion.h"

namespace {

// Exercises rectangles, ellipses, polygons and point arrays through their edges, their hit tests
// and the regions behind them. A shape's numbers and its region are separate state: Set, SetRect,
// Offset and Inset bring both into step, while SetCorners changes the numbers alone. Combine
// builds a new object that the caller owns, or answers null when nothing results. The last test
// replays sequences of steps on a shape and on a small model that rebuilds its region at once, and
// compares the two after the steps.
TEST(VRectangle, SetAndGetBoundsInTheThreeModes) {
    struct Case {
        // The mode says how a to d are read. Mode 1 is centre and size, mode 2 is origin and size
        // (10, 20, 30, 40 gives right 40 and bottom 60), and modes 0 and 7 take the four edges as
        // they are. Mode 1 halves the size with a shift: 5 becomes 2, giving 8 to 12 around 10,
        // and -3 becomes -2, giving left 2 and right -2.
        int mode, a, b, c, d;
        pf::Rect edges;
    } cases[] = {
        {1, 10, 10, 5, 5, {8, 8, 12, 12}},  // odd sizes lose one unit
        {1, 10, 20, 4, 6, {8, 17, 12, 23}},    {1, -3, -3, 3, 3, {-4, -4, -2, -2}},
        {1, 0, 0, -3, -3, {2, 2, -2, -2}},  // the shift rounds down
        {2, 10, 20, 30, 40, {10, 20, 40, 60}}, {0, 1, 2, 3, 4, {1, 2, 3, 4}},
        {7, 1, 2, 3, 4, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        VRectangle r(c.mode, c.a, c.b, c.c, c.d);
        EXPECT_EQ(r.GetRect(), c.edges) << c.mode << " " << c.a;
    }
    VRectangle r(1, 10, 10, 5, 5);
    int32_t x, y, w, h;
    // Reading back in mode 1 returns the centre but not the size that was set: the edges 8 to 12
    // hold a width of 4, so the odd 5 is lost.
    r.GetBounds(1, &x, &y, &w, &h);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 10);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 4);
    // Outputs passed as null are skipped. In mode 2, x is the left edge.
    r.GetBounds(2, &x, nullptr, &w, nullptr);
    EXPECT_EQ(x, 8);
    EXPECT_EQ(w, 4);
    // Positive amounts move the edges inwards and negative ones outwards: left 8 + 1 and right 12
    // - 1, but top 8 - 2 and bottom 12 + 2.
    r.Inset(1, -2);
    EXPECT_EQ(r.GetRect(), (pf::Rect{9, 6, 11, 14}));
    std::unique_ptr<VPointArray> corners(r.GetCorners());
    ASSERT_EQ(corners->GetCount(), 4);
    int32_t px, py;
    corners->GetPoint(2, &px, &py);
    EXPECT_EQ(px, 11);
    EXPECT_EQ(py, 14);
}

TEST(VRegion, ContainsOfEachShape) {
    // Right and bottom edges are exclusive: 9 is inside, 10 is not.
    VRectangle rect(0, 0, 0, 10, 10);
    // The centre (10, 5) is inside, while (0, 0) and (19, 9) lie within the bounding box but
    // outside the curve.
    VEllipse ellipse(0, 0, 0, 20, 10);
    VPointArray triangle;
    triangle.Append(0, 0);
    triangle.Append(20, 0);
    triangle.Append(0, 20);
    // The slanted side runs along x + y = 20, so (2, 2) is inside and (15, 15), though within the
    // bounding box, is not.
    VPolygon polygon(&triangle);
    VRegion plain;
    struct Case {
        const VRegion* region;
        int x, y;
        bool inside;
    } cases[] = {
        {&rect, 0, 0, true},      {&rect, 9, 9, true},     {&rect, 10, 5, false},
        {&rect, 5, 10, false},    {&ellipse, 10, 5, true}, {&ellipse, 0, 0, false},
        {&ellipse, 19, 9, false}, {&polygon, 2, 2, true},  {&polygon, 15, 15, false},
        {&plain, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.region->Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_EQ(plain.Offset(1, 1), 0);
    EXPECT_EQ(plain.GetHandle(), nullptr);
}

TEST(VEllipse, SetTwiceOrMovedKeepsItsCornersOutside) {
    VEllipse e(2, 0, 0, 40, 20);
    // The edges become 10, 10, 50, 30. Were the region rebuilt as a plain rectangle, the corners
    // (10, 10) and (49, 29) would count as inside.
    e.Set(2, 10, 10, 40, 20);
    EXPECT_FALSE(e.Contains(10, 10));
    EXPECT_FALSE(e.Contains(49, 29));
    EXPECT_TRUE(e.Contains(30, 20));
    EXPECT_EQ(e.Offset(5, 5), 1);
    // The move puts the top left corner at (15, 15), which must still be outside the curve.
    EXPECT_FALSE(e.Contains(15, 15));
    EXPECT_TRUE(e.Contains(35, 25));
    EXPECT_EQ(e.GetRect(), (pf::Rect{15, 15, 55, 35}));
}

TEST(VRegion, HandleMarkIsEmptyAfterTheFirstBuildOnly) {
    VRectangle r(0, 0, 0, 5, 5);
    // Construction with edges is the first build and leaves no mark; the Set that follows is the
    // second and does.
    EXPECT_FALSE(r.IsMarked());
    r.Set(0, 0, 0, 6, 6);
    EXPECT_TRUE(r.IsMarked());
    VRectangle s(0, 0, 0, 5, 5);
    // Asking through GetHandle marks the region even after a single build.
    EXPECT_NE(s.GetHandle(), nullptr);
    EXPECT_TRUE(s.IsMarked());
    VRectangle empty;
    EXPECT_EQ(empty.PeekHandle(), nullptr);
    EXPECT_TRUE(empty.Contains(0, 0) == false);
}

TEST(VPolygon, ClosesTheCallersOutlineOnlyWhenOpen) {
    VPointArray open;
    open.Append(0, 0);
    open.Append(10, 0);
    open.Append(10, 10);
    VPolygon p(&open);
    // The constructor changes the array it is given: the last point (10, 10) differs from the
    // first, so a copy of (0, 0) is appended. An outline that already ends where it began keeps
    // its count.
    ASSERT_EQ(open.GetCount(), 4);
    int32_t x, y;
    open.GetPoint(3, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    VPointArray closed;
    closed.Append(0, 0);
    closed.Append(10, 0);
    closed.Append(0, 0);
    VPolygon q(&closed);
    EXPECT_EQ(closed.GetCount(), 3);
    EXPECT_EQ(p.Offset(100, 0), 1);
    // The triangle now has its corners at (100, 0), (110, 0) and (110, 10), and (108, 2) lies
    // below its slanted side.
    EXPECT_TRUE(p.Contains(108, 2));
}

TEST(VRectangle, CombineCases) {
    VRectangle a(0, 0, 0, 10, 10);
    VRectangle b(0, 20, 20, 30, 30);
    VRectangle c(0, 5, 5, 15, 15);
    struct Case {
        VRectangle* left;
        VRegion* right;
        int mode;
        // Null is the expected answer for an empty intersection and for kCopy. The kOr row shows
        // that two separate rectangles give their bounding box, gap included.
        bool isNull;
        pf::Rect rect;  // when the answer is a rectangle
    } cases[] = {
        {&a, &b, pf::rgn::kAnd, true, {}},
        {&a, &b, pf::rgn::kOr, false, {0, 0, 30, 30}},
        {&a, &c, pf::rgn::kAnd, false, {5, 5, 10, 10}},
        {&a, &c, pf::rgn::kCopy, true, {}},
    };
    for (const Case& k : cases) {
        std::unique_ptr<VRegion> out(k.left->Combine(k.right, k.mode));
        EXPECT_EQ(out == nullptr, k.isNull) << k.mode;
        if (out) {
            // Checked before the cast below, which does no check of its own.
            ASSERT_TRUE(out->IsKindOf(QUARVIN_CLASS(VRectangle)));
            EXPECT_EQ(static_cast<VRectangle*>(out.get())->GetRect(), k.rect);
        }
    }
    VRectangle none1, none2;
    EXPECT_EQ(std::unique_ptr<VRegion>(none1.Combine(&none2, pf::rgn::kOr)), nullptr);
    // Exclusive or of overlapping rectangles is a real region.
    std::unique_ptr<VRegion> x(a.Combine(&c, pf::rgn::kXor));
    ASSERT_NE(x, nullptr);
    EXPECT_FALSE(x->IsKindOf(QUARVIN_CLASS(VRectangle)));
    ASSERT_NE(x->PeekHandle(), nullptr);
    // (1, 1) lies in a alone and stays; (7, 7) lies in both and drops out.
    EXPECT_TRUE(x->PeekHandle()->Contains(1, 1));
    EXPECT_FALSE(x->PeekHandle()->Contains(7, 7));
}

TEST(VEllipse, DifferenceOfTwoEllipsesIsTheRing) {
    // Centre and size: the outer ellipse spans 10 to 90 and the inner one 30 to 70, so at x = 50
    // the point y = 15 falls in the ring.
    VEllipse outer(1, 50, 50, 80, 80);
    VEllipse inner(1, 50, 50, 40, 40);
    std::unique_ptr<VRegion> ring(outer.Combine(&inner, pf::rgn::kDiff));
    ASSERT_NE(ring, nullptr);
    const pf::Region* h = ring->PeekHandle();
    EXPECT_TRUE(h->Contains(50, 15));   // between the outlines
    EXPECT_FALSE(h->Contains(50, 50));  // inside the inner ellipse
    // Subtracting a shape from itself leaves nothing, which is answered as null.
    EXPECT_EQ(std::unique_ptr<VRegion>(outer.Combine(&outer, pf::rgn::kDiff)), nullptr);
}

TEST(VPointArray, StorageAndCount) {
    VPointArray a;
    EXPECT_EQ(a.GetStorage(), 1);
    a.Append(1, 2);
    EXPECT_EQ(a.GetStorage(), 1);
    a.Append(3, 4);
    EXPECT_EQ(a.GetStorage(), 2);
    EXPECT_EQ(a.GetCount(), 2);
    // Writing at index 5 grows the storage to 6 but raises the count by just one, from 2 to 3, so
    // the count is not the highest index plus one.
    EXPECT_TRUE(a.SetPoint(5, 9, 9));
    EXPECT_EQ(a.GetCount(), 3);
    EXPECT_EQ(a.GetStorage(), 6);
    int32_t x = 0, y = 0;
    // Reads are limited by the storage, not the count: index 5 works with a count of 3, and 6
    // fails.
    EXPECT_TRUE(a.GetPoint(5, &x, &y));
    EXPECT_EQ(x, 9);
    EXPECT_FALSE(a.GetPoint(6, &x, &y));
    EXPECT_FALSE(a.GetPoint(-1, &x, &y));
    EXPECT_FALSE(a.SetPoint(-1, 0, 0));
    VPointArray copy;
    EXPECT_TRUE(copy.CopyFrom(&a));
    EXPECT_EQ(copy.GetCount(), 3);
    EXPECT_EQ(copy.GetStorage(), 6);
    VLocation notContainer;
    EXPECT_FALSE(copy.CopyFrom(&notContainer));
    a.Clear();
    EXPECT_EQ(a.GetCount(), 0);
    // Clear resets the count and keeps the storage.
    EXPECT_EQ(a.GetStorage(), 6);
    EXPECT_EQ(VLocation().GetX(), 0);
}

}  // namespace

namespace {

// What a rectangle or ellipse held when each setting made its region at
// once: the region of the edges of the last Set, Offset or Inset (a port's
// SetCorners changes only the numbers), and the mark (set by GetHandle and
// by every rebuild after the first).
struct EagerModel {
    bool ellipse = false;
    bool built = false;
    bool marked = false;
    pf::Rect regionEdges{};
    pf::Region Region() const {
        const pf::Rect& e = regionEdges;
        return ellipse ? pf::Region::FromEllipse(e.left, e.top, e.right, e.bottom)
                       : pf::Region::FromRect(e.left, e.top, e.right, e.bottom);
    }
    void Rebuilt(const pf::Rect& edges) {
        // Must read built before the next line sets it: the first rebuild leaves the mark off,
        // later ones turn it on.
        marked = built;
        built = true;
        regionEdges = edges;
    }
};

}  // namespace

TEST(VRegion, ARegionMadeWhenFirstAskedForIsTheOneEachSettingWouldHaveMade) {
    // kGetHandle and kPeek both ask for the region, but only the former sets the mark.
    enum Step { kSet, kSetRect, kOffset, kInset, kCorners, kGetHandle, kPeek, kContains };
    // A kPeek or kContains needs an earlier step that builds the region, since kPeek demands a
    // non-null handle.
    const std::vector<std::vector<Step>> runs = {
        {kSet, kPeek},
        {kSet, kSet, kPeek},
        {kSet, kGetHandle, kSet, kPeek},
        {kSet, kCorners, kPeek},  // the region stays that of the Set
        {kSet, kPeek, kCorners, kPeek, kOffset, kPeek},
        {kSet, kOffset, kInset, kContains, kCorners, kSetRect, kPeek},
        {kSetRect, kCorners, kCorners, kOffset, kContains},
        {kSet, kGetHandle, kCorners, kInset, kPeek, kGetHandle},
        {kGetHandle, kSet, kOffset, kPeek},
    };
    for (const bool ellipse : {false, true}) {
        for (size_t r = 0; r < runs.size(); ++r) {
            std::unique_ptr<VRectangle> shape =
                ellipse ? std::make_unique<VEllipse>() : std::make_unique<VRectangle>();
            EagerModel model;
            model.ellipse = ellipse;
            int32_t n = 3;
            for (const Step step : runs[r]) {
                // Gives every step its own numbers (10, 17, 24 and so on), so a region left over
                // from an earlier step would not match.
                n += 7;
                switch (step) {
                    case kSet:
                        shape->Set(1, 10 * n, 5 * n, 2 * n + 1, n + 3);
                        // The model takes its edges from the shape, so this test checks that
                        // region and edges agree, not how the edges are worked out.
                        model.Rebuilt(shape->GetRect());
                        break;
                    case kSetRect:
                        shape->SetRect(pf::Rect{n, -n, 3 * n, 2 * n});
                        model.Rebuilt(shape->GetRect());
                        break;
                    case kOffset:
                        EXPECT_EQ(shape->Offset(n, -2 * n), 1);
                        // After kCorners the move starts from the numbers SetCorners left, and the
                        // region catches up with them here.
                        model.Rebuilt(shape->GetRect());
                        break;
                    case kInset:
                        shape->Inset(2, 1);
                        model.Rebuilt(shape->GetRect());
                        break;
                    case kCorners:
                        // The model is left alone on purpose: a later kPeek must still find the
                        // region of the previous build.
                        shape->SetCorners(pf::Point{-n, -n}, pf::Point{n, 2 * n});
                        break;
                    case kGetHandle:
                        // Before the first build GetHandle answers null and sets no mark.
                        if (model.built) model.marked = true;
                        if (model.built)
                            EXPECT_TRUE(*shape->GetHandle() == model.Region()) << r;
                        else
                            EXPECT_EQ(shape->GetHandle(), nullptr) << r;
                        break;
                    case kPeek:
                        ASSERT_NE(shape->PeekHandle(), nullptr) << r;
                        EXPECT_TRUE(*shape->PeekHandle() == model.Region()) << ellipse << " " << r;
                        break;
                    case kContains: {
                        const pf::Rect e = model.regionEdges;
                        const int32_t x = (e.left + e.right) / 2, y = (e.top + e.bottom) / 2;
                        // An ellipse is tested against its region, a rectangle against its current
                        // edges.
                        const bool inside = ellipse ? model.Region().Contains(x, y)
                                                    : shape->GetRect().Contains(x, y);
                        EXPECT_EQ(shape->Contains(x, y), inside) << r;
                        break;
                    }
                }
                // Compared after every step, so a kPeek or kContains that set the mark would show
                // up at once.
                EXPECT_EQ(shape->IsMarked(), model.built && model.marked)
                    << ellipse << " run " << r << " step " << step;
            }
        }
    }
}
