/*
 * Passes a propagating selection on to the label's owner when that owner is visible in the same
 * view; otherwise just the label's own selection changes.
 */
#include "shapes/MapGroupLabel.h"

QUARVIN_IMPLEMENT_CLASS(MapGroupLabel, MapLabel)

MapGroupLabel::MapGroupLabel() = default;

MapGroupLabel::MapGroupLabel(ShapeView* view, WfComponent* model) : MapLabel(view, model) {}

int32_t MapGroupLabel::IsVisible() {
    return IsVisibleWithOwner();
}

void MapGroupLabel::SetSelected(bool selected, bool propagate) {
    if (propagate && m_owner != nullptr && m_owner->GetView() == GetView() &&
        m_owner->IsVisible() != 0) {
        m_owner->SetSelected(selected, true);
        return;
    }
    MapLabel::SetSelected(selected, propagate);
}
