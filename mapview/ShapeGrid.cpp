#include "mapview/ShapeGrid.h"

#include <algorithm>

ShapeGrid::ShapeGrid() : m_cells(static_cast<size_t>(kCellsAcross * kCellsAcross)) {}

int32_t ShapeGrid::CellOf(int32_t v) {
    // Shapes partly off the map still belong to its edge cells.
    return std::clamp(v / kCellSize, 0, kCellsAcross - 1);
}

void ShapeGrid::Insert(MapShape* shape, const pf::Rect& bounds, uint64_t order) {
    Entry entry;
    entry.x0 = CellOf(std::min(bounds.left, bounds.right));
    entry.y0 = CellOf(std::min(bounds.top, bounds.bottom));
    entry.x1 = CellOf(std::max(bounds.left, bounds.right));
    entry.y1 = CellOf(std::max(bounds.top, bounds.bottom));
    entry.order = order;
    // Shapes tell of their bounds far more often than they leave their
    // cells (a link at every paint): one still in the same cells stays.
    const auto known = m_entries.find(shape);
    if (known != m_entries.end() && known->second.x0 == entry.x0 &&
        known->second.y0 == entry.y0 && known->second.x1 == entry.x1 &&
        known->second.y1 == entry.y1 && known->second.order == order)
        return;
    Erase(shape);
    entry.places.reserve(
        static_cast<size_t>((entry.y1 - entry.y0 + 1) * (entry.x1 - entry.x0 + 1)));
    for (int32_t y = entry.y0; y <= entry.y1; ++y) {
        for (int32_t x = entry.x0; x <= entry.x1; ++x) {
            std::vector<MapShape*>& cell = Cell(x, y);
            entry.places.push_back(static_cast<uint32_t>(cell.size()));
            cell.push_back(shape);
        }
    }
    m_entries[shape] = std::move(entry);
}

void ShapeGrid::Erase(MapShape* shape) {
    const auto at = m_entries.find(shape);
    if (at == m_entries.end()) return;
    const Entry& entry = at->second;
    for (int32_t y = entry.y0; y <= entry.y1; ++y) {
        for (int32_t x = entry.x0; x <= entry.x1; ++x) {
            std::vector<MapShape*>& cell = Cell(x, y);
            const uint32_t place = entry.places[entry.PlaceOf(x, y)];
            // The cell's last shape takes the freed place.
            MapShape* last = cell.back();
            if (last != shape) {
                cell[place] = last;
                Entry& moved = m_entries[last];
                moved.places[moved.PlaceOf(x, y)] = place;
            }
            cell.pop_back();
        }
    }
    m_entries.erase(at);
}

void ShapeGrid::Query(const pf::Rect& area, std::vector<MapShape*>& shapes) {
    if (++m_stamp == 0) {
        for (auto& [shape, entry] : m_entries) entry.stamp = 0;
        m_stamp = 1;
    }
    const size_t first = shapes.size();
    const int32_t x0 = CellOf(area.left), x1 = CellOf(area.right);
    const int32_t y0 = CellOf(area.top), y1 = CellOf(area.bottom);
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) {
            for (MapShape* shape : Cell(x, y)) {
                Entry& entry = m_entries[shape];
                if (entry.stamp == m_stamp) continue;
                entry.stamp = m_stamp;
                shapes.push_back(shape);
            }
        }
    }
    std::sort(shapes.begin() + static_cast<std::ptrdiff_t>(first), shapes.end(),
              [this](MapShape* a, MapShape* b) { return m_entries[a].order < m_entries[b].order; });
}

void ShapeGrid::Clear() {
    m_entries.clear();
    for (auto& cell : m_cells) cell.clear();
}
