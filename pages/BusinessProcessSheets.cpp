/*
 * Runs the two modal sheets over a process, with pages that are locals outliving the sheet that
 * shows them; the definition sheet's changes are applied here after OK, while the roles page
 * writes its own.
 */
#include "pages/BusinessProcessSheets.h"

#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "pages/BPGeneral.h"
#include "pages/BPPolicyInput.h"
#include "pages/BPRolePages.h"
#include "platform/PropertySheet.h"

namespace {
constexpr int kDefinitionCaption = 177;
constexpr int kRolesCaption = 188;
constexpr int kDefinitionPages = 3;
}  // namespace

bool RunDefinitionSheet(pf::Window* owner, WfBusProcess* process, WfAppModel* model, int& nextPage,
                        int32_t page) {
    // The argument counts from 1 and nextPage from 0, so page 2 gives nextPage 1; page 0 keeps the
    // remembered one.
    if (page >= 1 && page <= kDefinitionPages) nextPage = page - 1;
    if (nextPage < 0 || nextPage >= kDefinitionPages) nextPage = 0;
    BPGeneral general(&nextPage, process, model);
    BPPolicy policy(&nextPage, process);
    BPInput input(&nextPage, process);
    pf::PropertySheet sheet(kDefinitionCaption, owner, nextPage);
    sheet.AddPage(&general);
    sheet.AddPage(&policy);
    sheet.AddPage(&input);
    if (sheet.DoModal() != pf::dlgid::kOk) {
        nextPage = 0;
        return false;
    }
    // A page that was never opened has not loaded its controls, so it has nothing to apply.
    if (general.IsInitialized()) general.ApplyChanges();
    if (policy.IsInitialized()) policy.ApplyChanges();
    if (input.IsInitialized()) input.ApplyChanges();
    if (model != nullptr) model->SaveGeneral();
    return true;
}

void RunRolesSheet(pf::Window* owner, WfBusProcess* process, RolesPageHost* host) {
    BPRolesDlg roles(process, host);
    pf::PropertySheet sheet(kRolesCaption, owner, 0);
    sheet.AddPage(&roles);
    sheet.DoModal();
}
