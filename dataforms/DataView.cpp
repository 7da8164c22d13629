#include "dataforms/DataView.h"

#include "platform/Brush.h"
#include "platform/DC.h"

void DataView::OnDraw(pf::DC& dc) {
    pf::Brush background(pf::GetSysColor(pf::sys::kBtnFace));
    dc.FillRect(GetClientRect(), &background);
}
