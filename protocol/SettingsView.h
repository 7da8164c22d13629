#pragma once
// The page "Protocol" of a document's tabbed view: the protocol settings
// of the process in a form on its dialog template. The form's controls come
// with the settings view itself; its area shows the dialog face.
#include "platform/View.h"

class SettingsView : public pf::View {
public:
    void OnDraw(pf::DC& dc) override;
};
