/*
 * Answers the dialog's key query without claiming Tab or Enter.
 */
#include "app/common/DialogEdit.h"

DialogEdit::DialogEdit() = default;
DialogEdit::~DialogEdit() = default;

unsigned DialogEdit::OnGetDlgCode() {
    return pf::dlgc::kWantChars | pf::dlgc::kHasSetSel | pf::dlgc::kWantArrows;
}
