#include "mapview/ShapeFactory.h"

#include "MODEL/WfComponent.h"
#include "shapes/MapFreeText.h"

std::unique_ptr<MapShape> MakeShapeFor(ShapeView* view, WfComponent* model) {
    if (model == nullptr) return nullptr;
    switch (model->GetType()) {
        case WfComponent::kFreeText:
            return std::make_unique<MapFreeText>(view, model);
        default:
            // Kinds whose shape class is not in this program yet, and the
            // codes no shape presents (4, 5, 7, above 15): the object stays
            // in the process without a shape.
            return nullptr;
    }
}
