#pragma once

#include <cstdint>

#include "foundation/FlatHash.h"
#include "shapes/MapShape.h"

// Where each shape stands in one table of the view's (the registry's list,
// the grid's entries), so that a shape that leaves is found without a
// search. A shape carries its place itself for the first table that takes
// it; where a second table holds it too (two registries, two grids), its
// place there is kept here, on the side. A place found is only a hint: the
// table looks that it still holds the shape there before it trusts it.
class ShapePlaces {
public:
    // The place `table` noted for the shape, carried in `own` (the shape's
    // own place for tables of this kind) or kept on the side.
    bool Find(const MapShape* shape, const MapShape::TablePlace& own, const void* table,
              uint32_t* at) const {
        if (own.table == table) {
            *at = own.place;
            return true;
        }
        if (m_side.empty()) return false;
        const uint32_t* side = m_side.find(shape);
        if (side == nullptr) return false;
        *at = *side;
        return true;
    }
    // Notes the shape's place in `table`. A place that names no table, or
    // names this one and is not true any more, is free to take.
    void Set(const MapShape* shape, MapShape::TablePlace& own, const void* table, uint32_t at) {
        if (own.table == nullptr || own.table == table) {
            own.table = table;
            own.place = at;
        } else {
            m_side[shape] = at;
        }
    }
    // Forgets the shape's place in `table`.
    void Forget(const MapShape* shape, MapShape::TablePlace& own, const void* table) {
        if (own.table == table) {
            own = MapShape::TablePlace{};
        } else {
            m_side.erase(shape);
        }
    }
    void Clear() { m_side.clear(); }

private:
    FlatMap<const MapShape*, uint32_t> m_side;
};
