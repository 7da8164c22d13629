#include "mapview/MapShapeRegistry.h"

#include <algorithm>

#include "MODEL/WfBusProcess.h"
#include "MODEL/WfComponent.h"
#include "mapview/MapView.h"
#include "shapes/MapShape.h"
#include "shapes/ShapeCast.h"

MapShapeRegistry::MapShapeRegistry(WfBusProcess* process) : m_process(process) {}

MapShapeRegistry::~MapShapeRegistry() {
    // Each shape leaves the list before it is deleted, so its own goodbye
    // (Remove from its destructor) finds nothing to take out.
    std::vector<MapShape*> shapes;
    shapes.swap(m_slots);
    m_map.clear();
    m_linkShapes = 0;
    m_places.Clear();
    m_listed.clear();
    m_holes = 0;
    m_mapView = nullptr;
    m_views.clear();
    for (MapShape* shape : shapes) delete shape;
}

bool MapShapeRegistry::PlaceOf(MapShape* shape, uint32_t* place) const {
    uint32_t at = 0;
    if (!m_places.Find(shape, shape->RegistryPlace(), this, &at)) return false;
    // A place is looked at before it is trusted: a registry emptied by its
    // destructor lists nothing whatever its shapes hold.
    if (at >= m_slots.size() || m_slots[at] != shape) return false;
    *place = at;
    return true;
}

void MapShapeRegistry::SetPlace(MapShape* shape, uint32_t place) {
    m_places.Set(shape, shape->RegistryPlace(), this, place);
}

int32_t MapShapeRegistry::Add(MapShape* shape) {
    if (shape == nullptr || shape->GetModel() == nullptr) return 0;
    if (!m_map.emplace(shape->GetModel(), shape).second) return 0;
    SetPlace(shape, static_cast<uint32_t>(m_slots.size()));
    m_slots.push_back(shape);
    if (ShapeCast<AttachedLink>(shape) != nullptr) ++m_linkShapes;
    if (m_holes > 0 && m_listedValid) m_listed.push_back(shape);
    return 1;
}

void MapShapeRegistry::Reserve(size_t shapes) {
    m_map.reserve(shapes);
    m_slots.reserve(shapes);
}

const std::vector<MapShape*>& MapShapeRegistry::GetShapes() const {
    if (m_holes == 0) return m_slots;
    // Once as many shapes have left as stay, the list is closed up and each
    // shape that stays is given its new place (a cost the removals since
    // the last closing have paid for); before, a copy without the holes.
    if (m_holes * 2 >= m_slots.size()) {
        CloseHoles();
        return m_slots;
    }
    if (!m_listedValid) {
        m_listed.clear();
        m_listed.reserve(m_slots.size() - m_holes);
        for (MapShape* shape : m_slots)
            if (shape != nullptr) m_listed.push_back(shape);
        m_listedValid = true;
    }
    return m_listed;
}

void MapShapeRegistry::AttachView(MapView* view) {
    if (view != nullptr && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void MapShapeRegistry::DetachView(MapView* view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void MapShapeRegistry::PrefetchRemoval(const MapShape* shape) const {
    if (shape != nullptr && shape->GetModel() != nullptr) m_map.prefetch(shape->GetModel());
}

void MapShapeRegistry::Remove(MapShape* shape) {
    if (shape == nullptr) return;
    uint32_t place = 0;
    if (!PlaceOf(shape, &place)) return;
    LeaveAt(place, shape);
}

void MapShapeRegistry::LeaveAt(uint32_t place, MapShape* shape) {
    // The copy without holes is only kept while there are holes; the last
    // shape of a copy leaves it as cheaply as it leaves the list.
    if (m_holes == 0 || !m_listedValid || m_listed.empty() || m_listed.back() != shape) {
        m_listedValid = false;
    } else {
        m_listed.pop_back();
    }
    m_slots[place] = nullptr;
    ++m_holes;
    m_places.Forget(shape, shape->RegistryPlace(), this);
    if (m_map.erase_if(shape->GetModel(), [shape](MapShape* held) { return held == shape; }) != 0 &&
        ShapeCast<AttachedLink>(shape) != nullptr)
        --m_linkShapes;
}

void MapShapeRegistry::CloseHoles() const {
    uint32_t kept = 0;
    for (MapShape* shape : m_slots) {
        if (shape == nullptr) continue;
        m_places.Set(shape, shape->RegistryPlace(), this, kept);
        m_slots[kept++] = shape;
    }
    m_slots.resize(kept);
    m_holes = 0;
    m_listed.clear();
    m_listedValid = false;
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
