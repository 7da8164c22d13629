#include "app/QuarvinView.h"

#include "app/QuarvinApp.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Document.h"

void CQuarvinView::OnInitialUpdate() {
    if (m_app == nullptr && GetDocument() != nullptr) {
        m_app = dynamic_cast<CQuarvinApp*>(GetDocument()->GetApp());
        if (m_app != nullptr) m_app->MapViewOpened();
    }
    pf::View::OnInitialUpdate();
}

void CQuarvinView::OnDraw(pf::DC& dc) {
    pf::Brush white(pf::Rgb(255, 255, 255));
    dc.FillRect(GetClientRect(), &white);
}

void CQuarvinView::OnDestroy() {
    if (m_app != nullptr) m_app->MapViewClosed();
    m_app = nullptr;
    pf::View::OnDestroy();
}
