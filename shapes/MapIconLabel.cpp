/*
 * Shows the title label through MapLabel's owner-aware visibility test instead of the plain one.
 */
#include "shapes/MapIconLabel.h"

QUARVIN_IMPLEMENT_CLASS(MapIconLabel, MapLabel)

MapIconLabel::MapIconLabel() = default;

MapIconLabel::MapIconLabel(ShapeView* view, WfComponent* model) : MapLabel(view, model) {}

int32_t MapIconLabel::IsVisible() {
    return IsVisibleWithOwner();
}
