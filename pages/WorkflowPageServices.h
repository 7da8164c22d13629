#pragma once
// What the pages of the "Workflow Definition" sheet ask of the floors above
// and of pages other issues build: the Protocol Wizard, the "Participant
// Selection" sheet, the notes dialog and the font dialog. The application
// implements it and hands it to WorkflowSheets; a page whose service is
// missing leaves its button disabled.
#include <cstdint>
#include <string>

#include "foundation/VString.h"

class MapFont;
class Participant;
class WfBusProcess;
class WfFSM;
class WfTemplate;
class WfWorkflow;

namespace pf {
class Window;
}

class WorkflowPageServices {
public:
    virtual ~WorkflowPageServices() = default;
    // The "Protocol Wizard" on the page's machine (which it changes); true
    // for OK. offer: 1 offer, 0 request.
    virtual bool RunProtocolWizard(pf::Window* parent, WfWorkflow* workflow, WfFSM* machine,
                                   WfTemplate* ownTemplate, int32_t offer) = 0;
    // The "Participant Selection" sheet on the page's copy of a participant,
    // which holds the result after OK; true for OK.
    virtual bool RunParticipantSheet(pf::Window* parent, WfBusProcess* process,
                                     Participant* participant, int32_t multiple,
                                     const std::string& sourceText, const std::string& title) = 0;
    // The notes dialog: selector 0 the "Conditions of Satisfaction", 1 the
    // "Notes"; true for OK with the text edited in place.
    virtual bool EditNotes(pf::Window* parent, int32_t selector, VString& text) = 0;
    // The font dialog on the font, sizes limited to the range; true for OK.
    virtual bool ChooseFont(pf::Window* parent, MapFont& font, int32_t minSize,
                            int32_t maxSize) = 0;

    // Which of the services the application has: a page leaves the buttons
    // of one it lacks disabled.
    enum Service { kProtocolWizard, kParticipantSheet, kNotes, kFont };
    virtual bool Offers(Service service) const {
        (void)service;
        return true;
    }
};
