#include "mapview/MapShapeRegistry.h"

#include <algorithm>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "mapview/MapView.h"
#include "shapes/MapShape.h"

MapShapeRegistry::MapShapeRegistry(WfBusProcess* process) : m_process(process) {}

MapShapeRegistry::~MapShapeRegistry() {
    // Each shape leaves the list before it is deleted, so its own goodbye
    // (Remove from its destructor) finds nothing to take out.
    std::vector<MapShape*> shapes;
    shapes.swap(m_shapes);
    m_map.clear();
    m_places.clear();
    m_placesKept = true;  // of no shape: none is listed any more
    m_holes = 0;
    m_mapView = nullptr;
    m_views.clear();
    for (MapShape* shape : shapes) delete shape;
}

int32_t MapShapeRegistry::Add(MapShape* shape) {
    if (shape == nullptr || shape->GetModel() == nullptr) return 0;
    if (!m_map.emplace(shape->GetModel(), shape).second) return 0;
    if (m_placesKept) m_places[shape] = m_shapes.size();
    m_shapes.push_back(shape);
    return 1;
}

void MapShapeRegistry::Reserve(size_t shapes) {
    m_map.reserve(shapes);
    if (m_placesKept) m_places.reserve(shapes);
    m_shapes.reserve(shapes);
}

const std::vector<MapShape*>& MapShapeRegistry::GetShapes() const {
    if (m_holes == 0) return m_shapes;
    size_t kept = 0;
    for (MapShape* shape : m_shapes) {
        if (shape == nullptr) continue;
        if (m_placesKept) m_places[shape] = kept;
        m_shapes[kept++] = shape;
    }
    m_shapes.resize(kept);
    m_holes = 0;
    return m_shapes;
}

void MapShapeRegistry::AttachView(MapView* view) {
    if (view != nullptr && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void MapShapeRegistry::DetachView(MapView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void MapShapeRegistry::Remove(MapShape* shape) {
    if (shape == nullptr) return;
    if (!m_placesKept) {
        // Shapes leave mostly in the order they came, from the end (a
        // deleted selection, the undo of a paste): near the place the last
        // one left, looked at before any table of places is made. A shape
        // is listed once, so the place where it stands is its place.
        const size_t count = m_shapes.size();
        const size_t from = std::min(m_leftNear, count - 1);
        for (size_t step = 0; step <= kNear && count > 0; ++step) {
            for (const size_t near : {from - step, from + step}) {
                if (near < count && m_shapes[near] == shape) {
                    m_leftNear = near;
                    LeaveAt(near, shape);
                    return;
                }
            }
        }
        // Else the places of all are found once.
        m_places.reserve(m_shapes.size());
        for (size_t i = 0; i < m_shapes.size(); ++i)
            if (m_shapes[i] != nullptr) m_places[m_shapes[i]] = i;
        m_placesKept = true;
    }
    size_t place = 0;
    if (m_places.erase(shape, &place) == 0) return;
    LeaveAt(place, shape);
}

void MapShapeRegistry::LeaveAt(size_t place, MapShape* shape) {
    m_shapes[place] = nullptr;
    ++m_holes;
    m_map.erase_if(shape->GetModel(), [shape](MapShape* held) { return held == shape; });
}

MapShape* MapShapeRegistry::Find(const WfComponent* model) {
    if (model == nullptr) return nullptr;
    MapShape* const* at = m_map.find(model);
    return at != nullptr ? *at : nullptr;
}

MapShape* MapShapeRegistry::FindById(uint16_t id) {
    if (m_process == nullptr) return nullptr;
    WfComponent* component = m_process->FindComponent(id);
    return component != nullptr ? Find(component) : nullptr;
}

void MapShapeRegistry::BoundsChanged(MapShape* shape) {
    // The view that shows the shape keeps the grid of where its shapes lie.
    if (shape == nullptr) return;
    ShapeView* shown = shape->GetView();
    if (shown == nullptr) return;
    // Shapes tell of their bounds many times each while a map opens: the
    // views attached are found by identity first.
    for (MapView* view : m_views) {
        if (static_cast<ShapeView*>(view) == shown) {
            view->NoteBoundsChanged(shape);
            return;
        }
    }
    if (auto* view = dynamic_cast<MapView*>(shown)) view->NoteBoundsChanged(shape);
}
