#pragma once
// The document's shape registry: the owner of every map shape of one
// document, whichever view shows it, and the way from a model object (or a
// component identifier) to its shape. Model objects know nothing of their
// shapes; whoever holds one asks here.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/FlatHash.h"
#include "shapes/ShapeHost.h"

class MapShape;
class MapView;
class WfBusProcess;
class WfComponent;

class MapShapeRegistry : public ShapeRegistry {
public:
    explicit MapShapeRegistry(WfBusProcess* process);
    // Deletes every registered shape once; while it goes, no shape finds
    // itself still listed here.
    ~MapShapeRegistry() override;
    MapShapeRegistry(const MapShapeRegistry&) = delete;
    MapShapeRegistry& operator=(const MapShapeRegistry&) = delete;

    // 1 when the shape was entered; 0 when its model object already has a
    // shape (the first one stays) or there is no shape or model.
    int32_t Add(MapShape* shape);
    // Room for that many shapes without growing.
    void Reserve(size_t shapes);
    // Takes the shape out (by identity) without deleting it; the caller owns
    // it from then on. A shape that is not registered changes nothing.
    void Remove(MapShape* shape) override;
    MapShape* Find(const WfComponent* model) override;
    // Through the process's component of that identifier; null when either
    // is missing.
    MapShape* FindById(uint16_t id) override;
    void BoundsChanged(MapShape* shape) override;
    ShapeView* GetMapView() override { return m_mapView; }

    // The document's map view tells the registry of itself, and that it goes.
    void SetMapView(ShapeView* view) { m_mapView = view; }
    // Every map view over the registry's shapes (the document's and the
    // group windows') tells of itself while it has them, so that a change of
    // bounds finds its view without asking the shape's view what it is.
    void AttachView(MapView* view);
    void DetachView(MapView* view);
    WfBusProcess* GetProcess() const { return m_process; }
    int32_t GetCount() const { return static_cast<int32_t>(m_shapes.size() - m_holes); }
    // Every registered shape, in the order of registration.
    const std::vector<MapShape*>& GetShapes() const;

private:
    FlatMap<const WfComponent*, MapShape*> m_map;
    // Owned: the destructor deletes them (a shape may leave through Remove).
    // A shape that leaves leaves a hole (null) in its place, found through
    // the places kept by shape, so that thousands of shapes deleted one by
    // one are not each searched for and shifted down; the list closes up
    // when it is next asked for.
    mutable std::vector<MapShape*> m_shapes;
    mutable FlatMap<const MapShape*, size_t> m_places;
    // The places are found when the first shape leaves, not as each shape
    // is entered: an open enters tens of thousands and takes none out.
    // Until then a shape that leaves is looked for near where the last one
    // left, the first near the end (a hint only; past the end: the end).
    bool m_placesKept = false;
    static constexpr size_t kNear = 16;
    size_t m_leftNear = SIZE_MAX;
    void LeaveAt(size_t place, MapShape* shape);
    mutable size_t m_holes = 0;
    std::vector<MapView*> m_views;
    WfBusProcess* m_process = nullptr;
    ShapeView* m_mapView = nullptr;
};
