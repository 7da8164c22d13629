#pragma once
// The making of a shape from its model object's kind: the one place that
// knows which shape class presents which kind of component.
#include <memory>

class MapShape;
class ShapeView;
class WfComponent;

// A new shape for the model object, made for the view and not added
// anywhere; null for a kind that has no shape.
std::unique_ptr<MapShape> MakeShapeFor(ShapeView* view, WfComponent* model);
