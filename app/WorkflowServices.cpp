#include "app/WorkflowServices.h"

#include "MODEL/WfAppModel.h"
#include "pages/WfNotesDlg.h"
#include "platform/Dialog.h"
#include "protocol/ProtocolWizard.h"

bool ShellWorkflowServices::RunProtocolWizard(pf::Window* parent, WfWorkflow* workflow,
                                              WfFSM* machine, WfTemplate* ownTemplate,
                                              int32_t offer) {
    if (machine == nullptr) return false;
    ProtocolWizardDlg wizard(parent, workflow, machine, ownTemplate, offer != 0,
                             m_model != nullptr ? m_model->GetWalker() : nullptr);
    return wizard.DoModal() == pf::dlgid::kOk;
}

// The notes dialog on the page's text: OK writes it back in place.
bool ShellWorkflowServices::EditNotes(pf::Window* parent, int32_t selector, VString& text) {
    return RunNotesDialog(parent, selector, text);
}

// The two below are not offered yet (Offers): their pages' buttons stay
// disabled, so nothing asks for them, and an ask changes nothing.
bool ShellWorkflowServices::RunParticipantSheet(pf::Window*, WfBusProcess*, Participant*, int32_t,
                                                const std::string&, const std::string&) {
    return false;
}

bool ShellWorkflowServices::ChooseFont(pf::Window*, MapFont&, int32_t, int32_t) {
    return false;
}

bool ShellWorkflowServices::Offers(Service service) const {
    return service == kProtocolWizard || service == kNotes;
}
