#pragma once
// A link between two anchors of a map view, made as the link tool makes one:
// from the middle of the first shape's right side to the middle of the
// second's left side, both ends at the connection points nearest there.
#include <memory>

#include "MODEL/WfAnchor.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfLink.h"
#include "MODEL/WfPosition.h"
#include "foundation/VRegion.h"
#include "mapview/MapView.h"
#include "shapes/MapAnchor.h"

// The two ends the link tool makes from the origin's shape to the target's;
// either is null where its shape has no connection point there.
struct LinkEnds {
    std::unique_ptr<WfPosition> start;
    std::unique_ptr<WfPosition> end;
};
inline LinkEnds EndsBetween(MapAnchor& origin, MapAnchor& target) {
    VRectangle a, b;
    origin.GetBounds(&a, false);
    target.GetBounds(&b, false);
    const pf::Rect ra = a.GetRect(), rb = b.GetRect();
    return {origin.MakeLinkEnd(ra.right - 2, (ra.top + ra.bottom) / 2, true),
            target.MakeLinkEnd(rb.left + 2, (rb.top + rb.bottom) / 2, false)};
}

// The link, its shape made in the view; null when either anchor has no
// shape there or no connection point.
inline WfLink* JoinAnchors(WfBusProcess& process, MapView& view, WfAnchor* from, WfAnchor* to) {
    auto* origin = dynamic_cast<MapAnchor*>(view.FindShapeForObject(from, false));
    auto* target = dynamic_cast<MapAnchor*>(view.FindShapeForObject(to, false));
    if (origin == nullptr || target == nullptr) return nullptr;
    LinkEnds ends = EndsBetween(*origin, *target);
    if (ends.start == nullptr || ends.end == nullptr) return nullptr;
    auto* link = new WfLink(&process);
    process.AddNewComponent(link);
    link->Connect(from, ends.start.release(), to, ends.end.release(), -1, 1);
    link->SetShown(1);
    view.CreateShapesFor({link});
    return link;
}
