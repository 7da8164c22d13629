#pragma once
// The page "Data" of a document's tabbed view: the process's data items in
// a form on its dialog template. The form's controls come with the data
// view itself; its area shows the dialog face.
#include "platform/View.h"

class DataView : public pf::View {
public:
    void OnDraw(pf::DC& dc) override;
};
