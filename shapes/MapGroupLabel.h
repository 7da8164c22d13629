#pragma once
// The title label of a group: seen while its owner is, and,
// while its shown word follows the process, while the process shows
// component names.
#include "shapes/MapLabel.h"

class MapGroupLabel : public MapLabel {
    QUARVIN_DECLARE_CLASS(MapGroupLabel)

public:
    MapGroupLabel();
    MapGroupLabel(ShapeView* view, WfComponent* model);

    int32_t IsVisible() override;
    // Selecting the title (a click on it) selects its group, as selecting a
    // member does; without propagation the label alone.
    void SetSelected(bool selected, bool propagate) override;
    MapShape* GetOwner() override { return m_owner; }
    // The owner stores itself here after making the label.
    void SetOwner(MapShape* owner) { m_owner = owner; }

private:
    MapShape* m_owner = nullptr;  // not owned
};
