#include "mapview/ShapeGrid.h"

#include <algorithm>

#include "shapes/MapShape.h"

ShapeGrid::ShapeGrid() : m_cells(static_cast<size_t>(kCellsAcross * kCellsAcross)) {}

void ShapeGrid::Reserve(size_t shapes) {
    m_entries.reserve(shapes);
}

bool ShapeGrid::SlotOf(const MapShape* shape, uint32_t* slot) const {
    if (shape == nullptr) return false;
    uint32_t at = 0;
    if (!m_places.Find(shape, shape->GridPlace(), this, &at)) return false;
    // A slot is looked at before it is trusted: one kept from before a
    // Clear may be free or another shape's.
    if (at >= m_entries.size() || m_entries[at].shape != shape) return false;
    *slot = at;
    return true;
}

uint32_t ShapeGrid::SlotFor(MapShape* shape, uint64_t order) {
    uint32_t slot = 0;
    if (SlotOf(shape, &slot)) return slot;
    if (!m_freeSlots.empty()) {
        slot = m_freeSlots.back();
        m_freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(m_entries.size());
        m_entries.emplace_back();
    }
    Entry& entry = m_entries[slot];
    entry = Entry{};
    entry.shape = shape;
    entry.order = order;  // its stamp 0 is never a query's
    m_places.Set(shape, shape->GridPlace(), this, slot);
    ++m_count;
    return slot;
}

void ShapeGrid::Enter(MapShape* shape, uint64_t order) {
    if (shape != nullptr) SlotFor(shape, order);
}

void ShapeGrid::Insert(MapShape* shape, const pf::Rect& bounds, uint64_t order) {
    const int32_t x0 = CellOf(std::min(bounds.left, bounds.right));
    const int32_t y0 = CellOf(std::min(bounds.top, bounds.bottom));
    const int32_t x1 = CellOf(std::max(bounds.left, bounds.right));
    const int32_t y1 = CellOf(std::max(bounds.top, bounds.bottom));
    const uint32_t slot = SlotFor(shape, order);
    Entry& entry = m_entries[slot];
    // Shapes tell of their bounds far more often than they leave their
    // cells (a link at every paint): one still in the same cells stays.
    if (entry.x0 == x0 && entry.y0 == y0 && entry.x1 == x1 && entry.y1 == y1 &&
        entry.order == order)
        return;
    Unplace(slot);
    // Cells are numbered 0 to 63: they fit the entry's 16 bits.
    entry.x0 = static_cast<int16_t>(x0);
    entry.y0 = static_cast<int16_t>(y0);
    entry.x1 = static_cast<int16_t>(x1);
    entry.y1 = static_cast<int16_t>(y1);
    entry.order = order;
    const size_t count = entry.CellCount();
    entry.morePlaces.reset();
    if (IsWide(entry)) {
        entry.widePlace = static_cast<uint32_t>(m_wide.size());
        m_wide.push_back(slot);
        return;
    }
    if (count > Entry::kInlinePlaces) entry.morePlaces = std::make_unique<uint32_t[]>(count);
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            std::vector<uint32_t>& cell = Cell(x, y);
            entry.Place(x, y) = static_cast<uint32_t>(cell.size());
            cell.push_back(slot);
        }
    }
}

void ShapeGrid::Unplace(uint32_t slot) {
    Entry& entry = m_entries[slot];
    if (IsWide(entry)) {
        // The last wide entry takes the freed place.
        const uint32_t last = m_wide.back();
        if (last != slot) {
            m_wide[entry.widePlace] = last;
            m_entries[last].widePlace = entry.widePlace;
        }
        m_wide.pop_back();
        entry.x0 = entry.y0 = 0;
        entry.x1 = entry.y1 = -1;
        return;
    }
    // The entries that take the freed places are read together first: on a
    // large map each is a wait for memory, and waits started together
    // overlap.
    for (int32_t y = entry.y0; y <= entry.y1; ++y)
        for (int32_t x = entry.x0; x <= entry.x1; ++x)
            if (!Cell(x, y).empty()) __builtin_prefetch(&m_entries[Cell(x, y).back()]);
    for (int32_t y = entry.y0; y <= entry.y1; ++y) {
        for (int32_t x = entry.x0; x <= entry.x1; ++x) {
            std::vector<uint32_t>& cell = Cell(x, y);
            const uint32_t place = entry.Place(x, y);
            // The cell's last shape takes the freed place.
            const uint32_t last = cell.back();
            if (last != slot) {
                cell[place] = last;
                m_entries[last].Place(x, y) = place;
            }
            cell.pop_back();
        }
    }
    entry.x0 = entry.y0 = 0;
    entry.x1 = entry.y1 = -1;
}

void ShapeGrid::Erase(MapShape* shape) {
    uint32_t slot = 0;
    if (!SlotOf(shape, &slot)) return;
    m_places.Forget(shape, shape->GridPlace(), this);
    --m_count;
    Unplace(slot);
    m_entries[slot] = Entry{};
    m_freeSlots.push_back(slot);
}

void ShapeGrid::Prefetch(const MapShape* shape) const {
    if (shape == nullptr) return;
    const MapShape::TablePlace& own = shape->GridPlace();
    if (own.table == this && own.place < m_entries.size())
        __builtin_prefetch(&m_entries[own.place]);
}

bool ShapeGrid::OrderOf(const MapShape* shape, uint64_t* order) const {
    uint32_t slot = 0;
    if (!SlotOf(shape, &slot)) return false;
    if (order != nullptr) *order = m_entries[slot].order;
    return true;
}

void ShapeGrid::Query(const pf::Rect& area, std::vector<MapShape*>& shapes) {
    if (++m_stamp == 0) {
        for (Entry& entry : m_entries) entry.stamp = 0;
        m_stamp = 1;
    }
    m_found.clear();
    const int32_t x0 = CellOf(area.left), x1 = CellOf(area.right);
    const int32_t y0 = CellOf(area.top), y1 = CellOf(area.bottom);
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            for (const uint32_t slot : Cell(x, y)) {
                Entry& entry = m_entries[slot];
                if (entry.stamp == m_stamp) continue;
                entry.stamp = m_stamp;
                m_found.emplace_back(entry.order, entry.shape);
            }
        }
    }
    // A wide entry is found when its cells and the area's share one, as it
    // would be in the cells it spans.
    for (const uint32_t slot : m_wide) {
        Entry& entry = m_entries[slot];
        if (entry.stamp == m_stamp) continue;
        if (std::max<int32_t>(entry.x0, x0) > std::min<int32_t>(entry.x1, x1) ||
            std::max<int32_t>(entry.y0, y0) > std::min<int32_t>(entry.y1, y1))
            continue;
        entry.stamp = m_stamp;
        m_found.emplace_back(entry.order, entry.shape);
    }
    // Orders are unique: sorting the pairs sorts by order alone.
    std::sort(m_found.begin(), m_found.end());
    shapes.reserve(shapes.size() + m_found.size());
    for (const auto& [order, shape] : m_found) shapes.push_back(shape);
}

void ShapeGrid::Clear() {
    m_places.Clear();
    m_count = 0;
    m_entries.clear();
    m_freeSlots.clear();
    m_found.clear();
    m_wide.clear();
    for (auto& cell : m_cells) cell.clear();
}
