/*
 * Runs a modal dialog for the workflow of a map loop and answers true only for OK; without a loop
 * or workflow it answers false unasked.
 */
#include "app/ShellSheets.h"

#include "platform/Dialog.h"
#include "protocol/ProtocolChangesDlg.h"
#include "shapes/MapLoop.h"

bool ProtocolSheets::RunProtocolChanges(ShapeView* view, MapLoop* loop, int32_t type,
                                        uint8_t protocol, int32_t translated, int32_t removed) {
    (void)view;
    if (loop == nullptr || loop->GetWorkflow() == nullptr) return false;
    ProtocolChangesDlg dialog(m_parent, type, protocol, translated, removed, loop->GetWorkflow());
    return dialog.DoModal() == pf::dlgid::kOk;
}
