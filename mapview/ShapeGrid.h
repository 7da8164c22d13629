#pragma once
// Where the shapes of a map level lie: a grid of square cells over the map,
// each listing the shapes whose bounds meet it, so that drawing a part of a
// large map and hit testing a point look at the shapes there only.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "mapview/ShapePlaces.h"
#include "platform/Gdi.h"

class MapShape;

class ShapeGrid {
public:
    static constexpr int32_t kCellSize = 256;
    static constexpr int32_t kCellsAcross = 64;  // 64 cells of 256 cover the map's 16383

    ShapeGrid();
    // Room for that many shapes without growing (a level's shapes entered in
    // one go).
    void Reserve(size_t shapes);
    // Enters (or moves) the shape with its bounds; order is the shape's
    // place in its view's list (smaller first).
    void Insert(MapShape* shape, const pf::Rect& bounds, uint64_t order);
    // Enters the shape under its order without a place yet: it is known
    // (Contains) but no query finds it until it is inserted with its bounds.
    // A shape already entered keeps its place and order.
    void Enter(MapShape* shape, uint64_t order);
    void Erase(MapShape* shape);
    // Starts reading the shape's entry, for an Erase soon after (changes
    // nothing).
    void Prefetch(const MapShape* shape) const;
    bool Contains(const MapShape* shape) const {
        uint32_t slot = 0;
        return SlotOf(shape, &slot);
    }
    // The order the shape was entered under; false for a shape not entered.
    bool OrderOf(const MapShape* shape, uint64_t* order) const;
    // Appends every shape whose bounds may meet the area, each once, in
    // list order.
    void Query(const pf::Rect& area, std::vector<MapShape*>& shapes);
    // Whether a query of the area finds a shape inserted with the bounds:
    // for a walk over the shapes that must find what the grid would.
    static bool Meets(const pf::Rect& bounds, const pf::Rect& area) {
        // The cells Insert and Query use, and whether the two ranges share
        // one (a query of an area turned round looks at no cell).
        const int32_t x0 = std::max(CellOf(std::min(bounds.left, bounds.right)), CellOf(area.left));
        const int32_t x1 =
            std::min(CellOf(std::max(bounds.left, bounds.right)), CellOf(area.right));
        const int32_t y0 = std::max(CellOf(std::min(bounds.top, bounds.bottom)), CellOf(area.top));
        const int32_t y1 =
            std::min(CellOf(std::max(bounds.top, bounds.bottom)), CellOf(area.bottom));
        return x0 <= x1 && y0 <= y1;
    }
    void Clear();
    size_t GetCount() const { return m_count; }

private:
    // One entered shape. Cells list shapes by their slot here, so that a
    // query and a removal read the entries directly. An entry fills one
    // line of the processor's cache: on a large map each entry a removal
    // or a query reads is a wait for memory.
    struct alignas(64) Entry {
        MapShape* shape = nullptr;  // null: a free slot
        uint64_t order = 0;
        int16_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // cells, inclusive; none yet
        uint32_t stamp = 0;
        // An entry over more than kWideCells cells is listed once among the
        // wide ones (here its place there) instead of in each cell.
        uint32_t widePlace = 0;
        // The shape's place in each of its cells, row by row, so that taking
        // it out never searches a cell (a cell may hold thousands). Most
        // shapes lie in a few cells: those places need no allocation.
        static constexpr size_t kInlinePlaces = 4;
        std::array<uint32_t, kInlinePlaces> inlinePlaces{};
        std::unique_ptr<uint32_t[]> morePlaces;  // CellCount() of them, when more
        size_t CellCount() const {
            return x1 < x0 ? 0 : static_cast<size_t>((y1 - y0 + 1) * (x1 - x0 + 1));
        }
        uint32_t& Place(int32_t x, int32_t y) {
            const auto at = static_cast<size_t>((y - y0) * (x1 - x0 + 1) + (x - x0));
            return CellCount() <= kInlinePlaces ? inlinePlaces[at] : morePlaces[at];
        }
    };
    static_assert(sizeof(Entry) == 64, "an entry fills one cache line");
    // The frames of deeply nested groups span most of the map: listed in
    // each cell, every one taken out or moved visited thousands of cells
    // (the undo of a paste of a nested chain grew with the square of its
    // depth). A query looks at each wide entry's cells as a whole.
    static constexpr size_t kWideCells = 64;
    static bool IsWide(const Entry& entry) { return entry.CellCount() > kWideCells; }
    static int32_t CellOf(int32_t v) {
        // Shapes partly off the map still belong to its edge cells.
        return std::clamp(v / kCellSize, 0, kCellsAcross - 1);
    }
    std::vector<uint32_t>& Cell(int32_t x, int32_t y) {
        return m_cells[static_cast<size_t>(y * kCellsAcross + x)];
    }
    // Enters the shape if new; its slot.
    uint32_t SlotFor(MapShape* shape, uint64_t order);
    // The slot of an entered shape; false for one not entered.
    bool SlotOf(const MapShape* shape, uint32_t* slot) const;
    // Takes the entry out of every cell it lies in; it keeps its slot.
    void Unplace(uint32_t slot);

    // Each entered shape keeps its slot (MapShape::GridPlace), so that a
    // query of it or its removal reads no table of slots; these are the
    // slots of the shapes whose own names another grid.
    ShapePlaces m_places;
    size_t m_count = 0;
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_freeSlots;
    std::vector<std::vector<uint32_t>> m_cells;
    std::vector<uint32_t> m_wide;                         // the slots of the wide entries
    std::vector<std::pair<uint64_t, MapShape*>> m_found;  // a query's, kept for its room
    uint32_t m_stamp = 0;
};
