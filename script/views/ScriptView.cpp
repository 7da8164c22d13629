#include "script/views/ScriptView.h"

#include "platform/Brush.h"
#include "platform/DC.h"

void ScriptView::OnDraw(pf::DC& dc) {
    pf::Brush background(pf::GetSysColor(pf::sys::kBtnFace));
    dc.FillRect(GetClientRect(), &background);
}
