#pragma once
// The title label of a process component icon: seen while its owner is, and,
// while its shown word follows the process, while the process shows
// component names.
#include "shapes/MapLabel.h"

class MapIconLabel : public MapLabel {
    QUARVIN_DECLARE_CLASS(MapIconLabel)

public:
    MapIconLabel();
    MapIconLabel(ShapeView* view, WfComponent* model);

    int32_t IsVisible() override;
    MapShape* GetOwner() override { return m_owner; }
    // The owner stores itself here after making the label.
    void SetOwner(MapShape* owner) { m_owner = owner; }

private:
    MapShape* m_owner = nullptr;  // not owned
};
