#pragma once
// What the pages of the "Workflow Definition" sheet ask of the application:
// the Protocol Wizard, the "Participant Selection" sheet, the notes dialog
// and the font dialog.
#include "pages/WorkflowPageServices.h"

class WfAppModel;

class ShellWorkflowServices : public WorkflowPageServices {
public:
    // The model gives the program's protocol walker (Test... of the wizard);
    // null: the wizard offers no test.
    explicit ShellWorkflowServices(WfAppModel* model) : m_model(model) {}

    bool RunProtocolWizard(pf::Window* parent, WfWorkflow* workflow, WfFSM* machine,
                           WfTemplate* ownTemplate, int32_t offer) override;
    bool RunParticipantSheet(pf::Window* parent, WfBusProcess* process, Participant* participant,
                             int32_t multiple, const std::string& sourceText,
                             const std::string& title) override;
    bool EditNotes(pf::Window* parent, int32_t selector, VString& text) override;
    bool ChooseFont(pf::Window* parent, MapFont& font, int32_t minSize, int32_t maxSize) override;
    // Every service is there.
    bool Offers(Service service) const override;

private:
    WfAppModel* m_model;
};
