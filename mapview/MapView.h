#pragma once
// The map editing view of one map level: the page "Map" of a document's
// tabbed view, or the one page of a group window. Its area is the map's
// white background; the shapes, the tools and the editing commands draw
// and work on it.
#include "platform/View.h"

class MapView : public pf::View {
public:
    void OnDraw(pf::DC& dc) override;
};
