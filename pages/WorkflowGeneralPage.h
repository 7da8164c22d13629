#pragma once
// "General" (dialog 190), the first page of the "Workflow Definition"
// sheet: the workflow's name and short name, its type, the template it
// derives from, its protocol, its three participants and its two free
// texts. The page works on copies; nothing reaches the workflow before
// ApplyChanges. Type, protocol and protocol options stay on the page's own
// copy of the state machine, which the sheet's opener reads after OK.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/VString.h"
#include "pages/WorkflowNameChecks.h"
#include "platform/PropertySheet.h"

class MapLoop;
class NotifyButton;
class Participant;
class ShapeView;
class WfBusProcess;
class WfFSM;
class WfTemplate;
class WfWorkflow;
class WorkflowPageServices;

class WfGeneralDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 190;
    enum Control {
        kName = 1075,
        kShortName = 1081,
        kRequest = 1003,
        kOffer = 1004,
        kTemplate = 1029,
        kProtocolLabel = 1366,
        kProtocol = 1009,
        kWizard = 1005,
        kConditions = 1086,
        kNotes = 1087,
        kCustomerButton = 1006,
        kPerformerButton = 1007,
        kObserversButton = 1008,
        kCustomer = 1076,
        kPerformer = 1077,
        kObservers = 1078,
        kDetailsTitle = 1156,
        kDetailsLabel = 1160,
        kDetails = 1161,
    };
    // Strings.
    static constexpr int kAskTemplate = 282;
    static constexpr int kAskAnyone = 286;
    static constexpr int kProtocolText = 287;
    static constexpr int kWarningCaption = 7008;
    static constexpr int kNoneTemplate = 21336;

    WfGeneralDlg(MapLoop* loop, WfWorkflow* workflow, ShapeView* view,
                 WorkflowPageServices* services);
    ~WfGeneralDlg() override;

    // 1 request, 2 offer.
    int32_t GetWorkflowType() const { return m_typeIndex == 0 ? 1 : 2; }
    uint8_t GetProtocol() const { return m_protocol; }
    // Stays the page's.
    WfFSM* GetStateMachine() const { return m_machine.get(); }
    WfTemplate* GetTemplate() const { return m_template; }
    int32_t ApplyChanges();

    bool IsInitialized() const { return m_initialized; }
    bool IsDirty() const { return m_dirty; }
    // The page's copy of participant 0 customer, 1 performer, 2 observers.
    Participant* GetParticipantCopy(int index) const;
    // The details text of the participant (0..2), as the focus shows it.
    std::string DetailsText(int index) const;

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void FillTemplates(int32_t type);
    void OnTypeChange();
    void OnTemplateChange();
    void OnProtocolChange();
    void OnWizard();
    void OnParticipant(int index);
    void OnNotes(int32_t selector);
    void ShowDetails(int index);
    void HideDetails();
    void LeaveRoleList(int index);
    void ReadProtocolName();
    void MarkDirty();
    std::string* RoleText(int index);

    MapLoop* m_loop;                   // not owned
    WfWorkflow* m_workflow;            // not owned
    WfBusProcess* m_process;           // not owned
    ShapeView* m_view;                 // not owned
    WorkflowPageServices* m_services;  // not owned; may be null
    std::unique_ptr<pf::Font> m_font;
    ProcessNameChecks m_names;
    bool m_initialized = false;
    bool m_dirty = false;
    // Set while the page itself puts texts into the fields, so that only
    // the user's edits count as changes.
    bool m_loading = false;
    std::string m_name;
    std::string m_shortName;
    std::string m_roleTexts[3];
    int m_typeIndex = 0;
    std::string m_protocolName;
    uint8_t m_protocol = 0;
    int m_templateIndex = -1;
    WfTemplate* m_template = nullptr;  // not owned
    VString m_conditions;
    VString m_notesText;
    std::unique_ptr<Participant> m_participants[3];
    std::unique_ptr<WfFSM> m_machine;
    std::unique_ptr<NotifyButton> m_buttons[3];
};
