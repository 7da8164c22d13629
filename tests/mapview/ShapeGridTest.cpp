// The grid of where a level's shapes lie: a query gives every shape whose
// cells meet the area once, in list order, and a moved or erased shape is
// found only where it is.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ViewDoubles.h"
#include "mapview/ShapeGrid.h"

using namespace viewtest;

namespace {

TEST(ShapeGrid, AQueryGivesEachShapeOnceInListOrder) {
    LoggingShape a(nullptr, nullptr, "a", pf::Rect{}, nullptr);
    LoggingShape b(nullptr, nullptr, "b", pf::Rect{}, nullptr);
    LoggingShape c(nullptr, nullptr, "c", pf::Rect{}, nullptr);
    ShapeGrid grid;
    grid.Insert(&c, pf::Rect{100, 100, 900, 900}, 3);  // many cells
    grid.Insert(&a, pf::Rect{120, 120, 140, 140}, 1);
    grid.Insert(&b, pf::Rect{5000, 5000, 5100, 5100}, 2);
    std::vector<MapShape*> found;
    grid.Query(pf::Rect{0, 0, 1000, 1000}, found);
    EXPECT_EQ(found, (std::vector<MapShape*>{&a, &c}));
    found.clear();
    grid.Query(pf::Rect{0, 0, 16383, 16383}, found);
    EXPECT_EQ(found, (std::vector<MapShape*>{&a, &b, &c}));
}

TEST(ShapeGrid, MovedAndErasedShapesAreFoundOnlyWhereTheyAre) {
    LoggingShape a(nullptr, nullptr, "a", pf::Rect{}, nullptr);
    ShapeGrid grid;
    grid.Insert(&a, pf::Rect{10, 10, 20, 20}, 1);
    grid.Insert(&a, pf::Rect{3000, 3000, 3010, 3010}, 1);
    std::vector<MapShape*> found;
    grid.Query(pf::Rect{0, 0, 30, 30}, found);
    EXPECT_TRUE(found.empty());
    grid.Query(pf::Rect{3005, 3005, 3005, 3005}, found);
    EXPECT_EQ(found.size(), 1u);
    grid.Erase(&a);
    found.clear();
    grid.Query(pf::Rect{0, 0, 16383, 16383}, found);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(grid.Contains(&a));
}

TEST(ShapeGrid, ShapesOffTheMapBelongToItsEdgeCells) {
    LoggingShape a(nullptr, nullptr, "a", pf::Rect{}, nullptr);
    LoggingShape b(nullptr, nullptr, "b", pf::Rect{}, nullptr);
    ShapeGrid grid;
    grid.Insert(&a, pf::Rect{-50, -50, -10, -10}, 1);
    grid.Insert(&b, pf::Rect{20000, 20000, 20100, 20100}, 2);
    std::vector<MapShape*> found;
    grid.Query(pf::Rect{-5, -5, 0, 0}, found);
    EXPECT_EQ(found, (std::vector<MapShape*>{&a}));
    found.clear();
    grid.Query(pf::Rect{16380, 16380, 16383, 16383}, found);
    EXPECT_EQ(found, (std::vector<MapShape*>{&b}));
}

}  // namespace

namespace {

// Many shapes sharing cells, some over several, erased and moved in a
// scrambled order: every query still gives exactly the shapes whose cells
// meet it (the cells' places are kept when a shape leaves).
TEST(ShapeGrid, SharedCellsStayExactWhileShapesLeaveInAnyOrder) {
    constexpr int kCount = 60;
    std::vector<std::unique_ptr<LoggingShape>> shapes;
    std::vector<pf::Rect> where(kCount);
    std::vector<bool> present(kCount, true);
    ShapeGrid grid;
    for (int i = 0; i < kCount; ++i) {
        shapes.push_back(
            std::make_unique<LoggingShape>(nullptr, nullptr, "s", pf::Rect{}, nullptr));
        // A third span four cells, the rest sit in the first cell.
        where[i] = i % 3 == 0 ? pf::Rect{200, 200, 300, 300} : pf::Rect{i, i, i + 5, i + 5};
        grid.Insert(shapes[i].get(), where[i], static_cast<uint64_t>(i));
    }
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const pf::Rect& area : {pf::Rect{0, 0, 10, 10}, pf::Rect{300, 300, 310, 310}}) {
            std::vector<MapShape*> found;
            grid.Query(area, found);
            std::vector<MapShape*> expected;
            const int32_t cx0 = area.left / ShapeGrid::kCellSize;
            const int32_t cy0 = area.top / ShapeGrid::kCellSize;
            for (int i = 0; i < kCount; ++i) {
                if (!present[i]) continue;
                const pf::Rect& r = where[i];
                if (r.left / ShapeGrid::kCellSize <= cx0 && r.right / ShapeGrid::kCellSize >= cx0 &&
                    r.top / ShapeGrid::kCellSize <= cy0 && r.bottom / ShapeGrid::kCellSize >= cy0)
                    expected.push_back(shapes[i].get());
            }
            EXPECT_EQ(found, expected);
        }
    };
    check("all in");
    for (int k = 0; k < kCount; k += 2) {
        const int i = (k * 17) % kCount;
        grid.Erase(shapes[i].get());
        present[i] = false;
    }
    check("half erased");
    for (int i = 1; i < kCount; i += 4) {
        if (!present[i]) continue;
        where[i] = pf::Rect{700, 700, 705, 705};
        grid.Insert(shapes[i].get(), where[i], static_cast<uint64_t>(i));
    }
    check("some moved away");
    for (int i = 0; i < kCount; ++i) {
        if (present[i]) grid.Erase(shapes[i].get());
        present[i] = false;
    }
    check("all erased");
}

}  // namespace

namespace {

// A shape entered without a place is known under its order but found by no
// query until it is placed; a slot freed by one shape and taken by the next
// leaves nothing of the first behind.
TEST(ShapeGrid, AnEnteredShapeIsFoundOnlyOncePlacedAndFreedSlotsStartClean) {
    LoggingShape a(nullptr, nullptr, "a", pf::Rect{}, nullptr);
    LoggingShape b(nullptr, nullptr, "b", pf::Rect{}, nullptr);
    LoggingShape c(nullptr, nullptr, "c", pf::Rect{}, nullptr);
    ShapeGrid grid;
    grid.Enter(&a, 7);
    uint64_t order = 0;
    EXPECT_TRUE(grid.Contains(&a));
    EXPECT_TRUE(grid.OrderOf(&a, &order));
    EXPECT_EQ(order, 7u);
    std::vector<MapShape*> found;
    grid.Query(pf::Rect{0, 0, 16383, 16383}, found);
    EXPECT_TRUE(found.empty());
    grid.Insert(&a, pf::Rect{10, 10, 20, 20}, 7);
    grid.Query(pf::Rect{0, 0, 30, 30}, found);
    EXPECT_EQ(found, (std::vector<MapShape*>{&a}));
    // b spans many cells (its places do not fit in the entry itself), then
    // leaves; c takes its slot with a single cell.
    grid.Insert(&b, pf::Rect{0, 0, 2000, 2000}, 8);
    grid.Erase(&b);
    EXPECT_FALSE(grid.OrderOf(&b, &order));
    grid.Insert(&c, pf::Rect{1500, 1500, 1510, 1510}, 9);
    found.clear();
    grid.Query(pf::Rect{0, 0, 16383, 16383}, found);
    EXPECT_EQ(found, (std::vector<MapShape*>{&a, &c}));
    found.clear();
    grid.Query(pf::Rect{600, 600, 700, 700}, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(grid.GetCount(), 2u);
    grid.Clear();
    EXPECT_EQ(grid.GetCount(), 0u);
    EXPECT_FALSE(grid.Contains(&a));
}

// The same shapes in two grids (a shape keeps its place in one; the other
// keeps the shape's place itself), entered, erased and entered again in
// different orders, and one grid cleared and filled again: each grid finds
// exactly the shapes it holds, with their orders, whatever the other does.
TEST(ShapeGrid, ShapesEnteredInTwoGridsAreFoundInEachOnlyWhileItHoldsThem) {
    std::vector<std::unique_ptr<LoggingShape>> shapes;
    for (int i = 0; i < 6; ++i)
        shapes.push_back(std::make_unique<LoggingShape>(nullptr, nullptr, std::to_string(i),
                                                        pf::Rect{}, nullptr));
    auto grids = std::make_unique<ShapeGrid[]>(2);
    // held[g][i]: the order shape i is held under in grid g (0: not held).
    uint64_t held[2][6] = {};
    auto check = [&](const char* when) {
        for (int g = 0; g < 2; ++g) {
            std::vector<MapShape*> expected;
            for (uint64_t order = 1; order <= 20; ++order)
                for (int i = 0; i < 6; ++i)
                    if (held[g][i] == order) expected.push_back(shapes[i].get());
            std::vector<MapShape*> found;
            grids[g].Query(pf::Rect{0, 0, 16383, 16383}, found);
            EXPECT_EQ(found, expected) << when << ", grid " << g;
            EXPECT_EQ(grids[g].GetCount(), expected.size()) << when << ", grid " << g;
            for (int i = 0; i < 6; ++i) {
                uint64_t order = 0;
                EXPECT_EQ(grids[g].OrderOf(shapes[i].get(), &order), held[g][i] != 0)
                    << when << ", grid " << g << ", shape " << i;
                if (held[g][i] != 0) {
                    EXPECT_EQ(order, held[g][i]) << when;
                }
            }
        }
    };
    auto insert = [&](int g, int i, uint64_t order) {
        grids[g].Insert(shapes[i].get(), pf::Rect{100 * i, 100, 100 * i + 50, 150}, order);
        held[g][i] = order;
    };
    auto erase = [&](int g, int i) {
        grids[g].Erase(shapes[i].get());
        held[g][i] = 0;
    };
    for (int i = 0; i < 6; ++i) insert(0, i, 1 + i);
    for (int i = 5; i >= 0; --i) insert(1, i, 10 + (5 - i));
    check("both full");
    erase(0, 0);
    erase(0, 3);
    erase(1, 4);
    check("some erased");
    insert(1, 0, 18);  // the second grid holds it now, the first no more
    insert(0, 4, 7);   // the first takes one the second let go
    insert(0, 3, 8);
    check("entered again");
    grids[0].Clear();
    for (int i = 0; i < 6; ++i) held[0][i] = 0;
    check("first cleared");
    insert(0, 2, 3);
    insert(0, 5, 2);
    erase(1, 2);
    check("first filled again");
    for (int i = 0; i < 6; ++i) {
        erase(0, i);
        erase(1, i);
    }
    check("all erased");
}

}  // namespace

namespace {

// Shapes over a few cells and shapes over most of the map (the frames of
// deeply nested groups, kept apart from the cells) entered, moved from the
// one kind to the other and erased in a seeded random order: every query,
// of a point, a window, the whole map or an area turned round, gives
// exactly the shapes whose cells meet it, in list order.
TEST(ShapeGrid, WideAndNarrowShapesAreFoundExactlyWhereTheirCellsMeetTheArea) {
    constexpr int kCount = 80;
    const pf::Rect kinds[] = {
        {10, 10, 40, 40},              // one cell
        {200, 200, 300, 300},          // four cells
        {0, 0, 2047, 2047},            // 64 cells: still listed in each
        {0, 0, 2048, 2047},            // 72 cells: wide
        {-9000, -9000, 30000, 30000},  // the whole map and past it
        {3000, 100, 12000, 400},       // a wide band
    };
    const pf::Rect areas[] = {{5, 5, 5, 5},
                              {2100, 300, 2100, 300},
                              {100, 100, 700, 500},
                              {0, 0, 16383, 16383},
                              {9000, 300, 9500, 350},
                              {500, 500, 100, 100},
                              {16000, 16000, 16383, 16383}};
    std::vector<std::unique_ptr<LoggingShape>> shapes;
    std::vector<pf::Rect> where(kCount);
    std::vector<bool> present(kCount, false);
    for (int i = 0; i < kCount; ++i)
        shapes.push_back(
            std::make_unique<LoggingShape>(nullptr, nullptr, "s", pf::Rect{}, nullptr));
    ShapeGrid grid;
    uint32_t seed = 76;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % below;
    };
    auto check = [&](int round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const pf::Rect& area : areas) {
            std::vector<MapShape*> found;
            grid.Query(area, found);
            std::vector<MapShape*> expected;
            for (int i = 0; i < kCount; ++i)
                if (present[i] && ShapeGrid::Meets(where[i], area))
                    expected.push_back(shapes[static_cast<size_t>(i)].get());
            EXPECT_EQ(found, expected) << "area " << area.left << "," << area.top << " "
                                       << area.right << "," << area.bottom;
        }
    };
    for (int round = 0; round < 40; ++round) {
        for (int step = 0; step < 25; ++step) {
            const int i = static_cast<int>(next(kCount));
            if (present[i] && next(3) == 0) {
                grid.Erase(shapes[static_cast<size_t>(i)].get());
                present[i] = false;
                continue;
            }
            pf::Rect r = kinds[next(6)];
            const auto dx = static_cast<int32_t>(next(3000)), dy = static_cast<int32_t>(next(3000));
            r = pf::Rect{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
            where[i] = r;
            grid.Insert(shapes[static_cast<size_t>(i)].get(), r, static_cast<uint64_t>(i));
            present[i] = true;
        }
        check(round);
    }
    for (int i = 0; i < kCount; ++i) {
        if (present[i]) grid.Erase(shapes[static_cast<size_t>(i)].get());
        present[i] = false;
    }
    check(-1);
}

}  // namespace
