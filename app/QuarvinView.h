#pragma once
// The view of a process document in its child frame. It counts as the
// document's map view for the limit of open maps: it tells the application
// when it is set up and when it goes. Until the map is drawn, its area is
// the empty map background.
#include "platform/View.h"

class CQuarvinApp;

class CQuarvinView : public pf::View {
public:
    void OnInitialUpdate() override;
    void OnDraw(pf::DC& dc) override;

protected:
    void OnDestroy() override;

private:
    CQuarvinApp* m_app = nullptr;  // set while the view counts as open
};
