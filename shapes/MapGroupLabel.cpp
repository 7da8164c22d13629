#include "shapes/MapGroupLabel.h"

QUARVIN_IMPLEMENT_CLASS(MapGroupLabel, MapLabel)

MapGroupLabel::MapGroupLabel() = default;

MapGroupLabel::MapGroupLabel(ShapeView* view, WfComponent* model) : MapLabel(view, model) {}

int32_t MapGroupLabel::IsVisible() {
    return IsVisibleWithOwner();
}
