#pragma once
// Where the shapes of a map level lie: a grid of square cells over the map,
// each listing the shapes whose bounds meet it, so that drawing a part of a
// large map and hit testing a point look at the shapes there only.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/Gdi.h"

class MapShape;

class ShapeGrid {
public:
    static constexpr int32_t kCellSize = 256;
    static constexpr int32_t kCellsAcross = 64;  // 64 cells of 256 cover the map's 16383

    ShapeGrid();
    // Enters (or moves) the shape with its bounds; order is the shape's
    // place in its view's list (smaller first).
    void Insert(MapShape* shape, const pf::Rect& bounds, uint64_t order);
    void Erase(MapShape* shape);
    bool Contains(const MapShape* shape) const { return m_entries.count(shape) != 0; }
    // Appends every shape whose bounds may meet the area, each once, in
    // list order.
    void Query(const pf::Rect& area, std::vector<MapShape*>& shapes);
    void Clear();

private:
    struct Entry {
        int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // cells, inclusive
        uint64_t order = 0;
        uint32_t stamp = 0;
        // The shape's place in each of its cells, row by row, so that taking
        // it out never searches a cell (a cell may hold thousands).
        std::vector<uint32_t> places;
        size_t PlaceOf(int32_t x, int32_t y) const {
            return static_cast<size_t>((y - y0) * (x1 - x0 + 1) + (x - x0));
        }
    };
    static int32_t CellOf(int32_t v);
    std::vector<MapShape*>& Cell(int32_t x, int32_t y) {
        return m_cells[static_cast<size_t>(y * kCellsAcross + x)];
    }
    std::unordered_map<const MapShape*, Entry> m_entries;
    std::vector<std::vector<MapShape*>> m_cells;
    uint32_t m_stamp = 0;
};
