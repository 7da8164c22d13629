/*
 * Answers the workflow pages' requests by running the matching dialog modally or handing the
 * request to a helper, and passes the outcome back as a bool. Nothing is kept between calls but
 * the model pointer, which serves only to find the wizard's protocol walker.
 */
#include "app/WorkflowServices.h"

#include "MODEL/Participant.h"
#include "MODEL/WfAppModel.h"
#include "app/common/FontSelect.h"
#include "pages/ParticipantPages.h"
#include "pages/WfNotesDlg.h"
#include "platform/Dialog.h"
#include "protocol/ProtocolWizard.h"
#include "shapes/MapFont.h"

// True only when the wizard is closed with OK. Without a machine no dialog appears; without a
// model the wizard gets a null walker.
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
    // The target lives for this call only and refers to the caller's participant by pointer, so
    // that object must stay alive until the sheet returns.
    IdentityTarget target;
    target.kind = IdentityTarget::kParticipant;
    target.object = participant;
    target.multiple = multiple;
    target.sourceText = sourceText;
    target.fieldText = title;
    return RunParticipantSelectionSheet(parent, process, target);
}

// The notes dialog on the page's text: OK writes it back in place.
bool ShellWorkflowServices::EditNotes(pf::Window* parent, int32_t selector, VString& text) {
    return RunNotesDialog(parent, selector, text);
}

// The platform's font dialog on the page's font, sizes within the range.
bool ShellWorkflowServices::ChooseFont(pf::Window* parent, MapFont& font, int32_t minSize,
                                       int32_t maxSize) {
    // The font's present size goes along as the last argument, beside the limits.
    return SelectFont(font, parent, minSize, maxSize, font.GetSize());
}

// The answer does not depend on the model: with a null one the wizard still opens.
bool ShellWorkflowServices::Offers(Service) const {
    return true;
}
