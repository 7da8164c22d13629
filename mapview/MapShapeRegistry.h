#pragma once
// The document's shape registry: the owner of every map shape of one
// document, whichever view shows it, and the way from a model object (or a
// component identifier) to its shape. Model objects know nothing of their
// shapes; whoever holds one asks here.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/FlatHash.h"
#include "mapview/ShapePlaces.h"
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
    // Starts reading what Remove of the shape reads (changes nothing).
    void PrefetchRemoval(const MapShape* shape) const;
    // Starts reading what Add or Find of a shape of the model reads.
    void PrefetchEntry(const WfComponent* model) const { m_map.prefetch(model); }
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
    int32_t GetCount() const { return static_cast<int32_t>(m_slots.size() - m_holes); }
    // Whether any shape registered is a link shape: while none is, a node's
    // links have no shapes to be found (a map's nodes are made before its
    // links), and nothing need be looked up for them.
    bool HoldsLinks() const { return m_linkShapes > 0; }
    // Every registered shape, in the order of registration.
    const std::vector<MapShape*>& GetShapes() const;

private:
    FlatMap<const WfComponent*, MapShape*> m_map;
    // Owned: the destructor deletes them (a shape may leave through Remove).
    // Each shape keeps its place here (MapShape::RegistryPlace), so that
    // one that leaves is found without a search and leaves a hole (null):
    // thousands of shapes deleted one by one are neither searched for nor
    // shifted down. GetShapes closes the holes up, writing the places again,
    // once they are as many as the shapes; before that it answers a copy
    // without them.
    mutable std::vector<MapShape*> m_slots;
    mutable size_t m_holes = 0;
    // The places of the shapes whose own place names another registry.
    mutable ShapePlaces m_places;
    // What GetShapes answers: the list without its holes, made again when
    // it is asked for after a shape left.
    mutable std::vector<MapShape*> m_listed;
    mutable bool m_listedValid = false;
    // The shape's place in m_slots; false when it is not listed.
    bool PlaceOf(MapShape* shape, uint32_t* place) const;
    void SetPlace(MapShape* shape, uint32_t place);
    void LeaveAt(uint32_t place, MapShape* shape);
    void CloseHoles() const;
    std::vector<MapView*> m_views;
    // How many registered shapes are link shapes (AttachedLink).
    size_t m_linkShapes = 0;
    WfBusProcess* m_process = nullptr;
    ShapeView* m_mapView = nullptr;
};
