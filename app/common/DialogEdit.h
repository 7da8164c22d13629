#pragma once
// A multi-line description or text field of a property page that leaves
// Tab, Enter and Escape to the dialog: Tab moves to the next control and
// Enter presses the sheet's default button instead of being typed. The page
// subclasses its template field with it in OnInitDialog.
#include "platform/Edit.h"

class DialogEdit : public pf::Edit {
public:
    DialogEdit();
    ~DialogEdit() override;

protected:
    // Characters, the selection and the arrows only.
    unsigned OnGetDlgCode() override;
};
