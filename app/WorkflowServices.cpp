#include "app/WorkflowServices.h"

#include "MODEL/Participant.h"
#include "MODEL/WfAppModel.h"
#include "pages/ParticipantPages.h"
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

// The "Participant Selection" sheet on the General page's copy of a
// participant.
bool ShellWorkflowServices::RunParticipantSheet(pf::Window* parent, WfBusProcess* process,
                                                Participant* participant, int32_t multiple,
                                                const std::string& sourceText,
                                                const std::string& title) {
    if (participant == nullptr) return false;
    IdentityTarget target;
    target.kind = IdentityTarget::kParticipant;
    target.object = participant;
    target.multiple = multiple;
    target.sourceText = sourceText;
    target.fieldText = title;
    return RunParticipantSelectionSheet(parent, process, target);
}

// The two below are not offered yet (Offers): their pages' buttons stay
// disabled, so nothing asks for them, and an ask changes nothing.
bool ShellWorkflowServices::EditNotes(pf::Window*, int32_t, VString&) {
    return false;
}

bool ShellWorkflowServices::ChooseFont(pf::Window*, MapFont&, int32_t, int32_t) {
    return false;
}

bool ShellWorkflowServices::Offers(Service service) const {
    return service == kProtocolWizard || service == kParticipantSheet;
}
