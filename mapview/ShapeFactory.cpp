/*
 * Chooses the shape class from the type code of the model object and builds it for the given view.
 * The caller owns the result and must register it itself; nothing is stored here. A new component
 * kind needs its own case, or it gets no shape.
 */
#include "mapview/ShapeFactory.h"

#include "MODEL/WfComponent.h"
#include "shapes/MapDiamond.h"
#include "shapes/MapFreeText.h"
#include "shapes/MapGroup.h"
#include "shapes/MapGroupLabel.h"
#include "shapes/MapIcon.h"
#include "shapes/MapIconLabel.h"
#include "shapes/MapLink.h"
#include "shapes/MapLinkLabel.h"
#include "shapes/MapLoop.h"
#include "shapes/MapLoopLabel.h"
#include "shapes/MapRendezvous.h"
#include "shapes/MapSplitter.h"

// A null model gives null, just as a kind without a shape does, so callers must test the result.
std::unique_ptr<MapShape> MakeShapeFor(ShapeView* view, WfComponent* model) {
    if (model == nullptr) return nullptr;
    switch (model->GetType()) {
        case WfComponent::kWorkflow:
            return std::make_unique<MapLoop>(view, model);
        case WfComponent::kLink:
            return std::make_unique<MapLink>(view, model);
        case WfComponent::kConditional:
            return std::make_unique<MapDiamond>(view, model);
        case WfComponent::kFreeText:
            return std::make_unique<MapFreeText>(view, model);
        // Both kinds share one class and are built without an icon number; IconTool makes its own
        // MapIcon because it passes one.
        case WfComponent::kExtFunction:
        case WfComponent::kEmbedded:
            return std::make_unique<MapIcon>(view, model);
        case WfComponent::kLinkLabel:
            return std::make_unique<MapLinkLabel>(view, model);
        case WfComponent::kLoopLabel:
            return std::make_unique<MapLoopLabel>(view, model);
        case WfComponent::kRendezvous:
            return std::make_unique<MapRendezvous>(view, model);
        case WfComponent::kSplitter:
            return std::make_unique<MapSplitter>(view, model);
        case WfComponent::kGroup:
            return std::make_unique<MapGroup>(view, model);
        case WfComponent::kGroupLabel:
            return std::make_unique<MapGroupLabel>(view, model);
        case WfComponent::kComponentLabel:
            return std::make_unique<MapIconLabel>(view, model);
        default:
            // The codes no shape presents (4, 5, 7, above 15): the object
            // stays in the process without a shape.
            return nullptr;
    }
}
