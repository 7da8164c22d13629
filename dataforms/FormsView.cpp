#include "dataforms/FormsView.h"

#include "platform/Brush.h"
#include "platform/DC.h"

void FormsView::OnDraw(pf::DC& dc) {
    pf::Brush background(pf::GetSysColor(pf::sys::kBtnFace));
    dc.FillRect(GetClientRect(), &background);
}
