// The grid of where a level's shapes lie: a query gives every shape whose
// cells meet the area once, in list order, and a moved or erased shape is
// found only where it is.
#include <gtest/gtest.h>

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
