#pragma once
// The page "Scripts" of a document's tabbed view: the process's scripts in
// a form on its dialog template. The form's controls come with the scripts
// view itself; its area shows the dialog face.
#include "platform/View.h"

class ScriptView : public pf::View {
public:
    void OnDraw(pf::DC& dc) override;
};
