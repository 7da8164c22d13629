#pragma once
// The page "Fields" of a document's tabbed view: the form field
// specifications of the process in a form on its dialog template. The
// form's controls come with the forms view itself; its area shows the
// dialog face.
#include "platform/View.h"

class FormsView : public pf::View {
public:
    void OnDraw(pf::DC& dc) override;
};
