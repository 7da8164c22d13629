/*
 * Ties a loop label's option, fitting and owner shape to the loop it belongs to, reached through
 * the LabelLoop pointer that SetOwner stores; until that is set, GetOwner gives null,
 * FollowedOption answers 1 and FitText takes the base fitting.
 */
#include "shapes/MapLoopLabel.h"

#include "MODEL/WfBusProcess.h"
#include "shapes/MapAnchor.h"

QUARVIN_IMPLEMENT_CLASS(MapLoopLabel, MapLabel)

MapLoopLabel::MapLoopLabel() = default;

MapLoopLabel::MapLoopLabel(ShapeView* view, WfComponent* model) : MapLabel(view, model) {}

MapShape* MapLoopLabel::GetOwner() {
    return m_owner != nullptr ? m_owner->GetLoopShape() : nullptr;
}

int32_t MapLoopLabel::FollowedOption() {
    WfBusProcess* process = m_model->GetProcess();
    if (process == nullptr || m_owner == nullptr) return 1;
    const DisplayOptions& options = process->GetDisplayOptions();
    switch (m_owner->GetLabelPosition(this)) {
        case 0:
            return options.ShowCOS;
        case 1:
            return options.ShowTitle;
        case 2:
            return options.ShowCustomer;
        case 3:
            return options.ShowPerformer;
        case 4:
            return options.ShowObservers;
        default:
            return 1;
    }
}

int32_t MapLoopLabel::IsVisible() {
    return IsVisibleWithOwner();
}

void MapLoopLabel::FitText(int32_t maxWidth, int32_t maxHeight, MapPort* port) {
    // The conditions label is laid out by its loop, not fitted by itself.
    if (m_owner != nullptr && m_owner->GetLabelPosition(this) == 0 &&
        m_owner->GetLoopShape() != nullptr) {
        // The fit mask 1 is bit 0, the conditions slot, so the loop sizes that label alone and
        // leaves text and place as they are, both of those masks being 0.
        m_owner->GetLoopShape()->LayoutLabels(nullptr, 0, 0, 1, IsVisible());
        return;
    }
    MapLabel::FitText(maxWidth, maxHeight, port);
}
