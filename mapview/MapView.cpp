#include "mapview/MapView.h"

#include "platform/Brush.h"
#include "platform/DC.h"

void MapView::OnDraw(pf::DC& dc) {
    pf::Brush background(pf::Rgb(255, 255, 255));
    dc.FillRect(GetClientRect(), &background);
}
