#include "protocol/SettingsView.h"

#include "platform/Brush.h"
#include "platform/DC.h"

void SettingsView::OnDraw(pf::DC& dc) {
    pf::Brush background(pf::GetSysColor(pf::sys::kBtnFace));
    dc.FillRect(GetClientRect(), &background);
}
