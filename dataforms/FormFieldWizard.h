#pragma once
// The form field attribute wizard: a chain of modal pages that sets up one
// specification table of the process (the initial form, the business
// process base, or one workflow's). The start page chooses the table, the
// base page (and for a workflow the participant page) edits a private copy,
// the summary shows where participants and moments were specified. Only
// Finish writes into the process; Cancel on any page changes nothing.
//
// Every page ends its modal run with one of the results below; the run of
// the chain is FormsView::OnWizard.
#include <cstdint>
#include <memory>
#include <vector>

#include "dataforms/FormFieldAttrDlg.h"
#include "platform/Dialog.h"

class FieldAttrTable;
class WfBusProcess;
class WfWorkflow;

namespace pf {
class ComboBox;
class Font;
class ListBox;
class TabCtrl;
class TreeView;
}  // namespace pf

namespace formswizard {
// The page results and the buttons that give them.
constexpr int kFinish = 11;
constexpr int kBack = 12;
constexpr int kNext = 13;
constexpr int kCancel = 2;
constexpr int kBackButton = 1006;
constexpr int kNextButton = 1007;
constexpr int kFinishButton = 1008;
// The table being set up.
constexpr int32_t kInitialChoice = 0;
constexpr int32_t kBaseChoice = 1;
constexpr int32_t kWorkflowChoice = 2;
}  // namespace formswizard

// Which table the wizard sets up. The object lives through the whole run:
// its choice and workflow stay across Back.
class FormFieldWizardStartDlg : public pf::Dialog {
public:
    static constexpr int kTemplate = 276;
    static constexpr int kInitialRadio = 1214;
    static constexpr int kBaseRadio = 1213;
    static constexpr int kWorkflowRadio = 1009;
    static constexpr int kList = 1184;
    static constexpr int kListLabel = 1225;

    // `workflow` is the workflow of the view's current place (none for the
    // root, Base and Initial places); `initialNode` that the place is the
    // Initial form.
    FormFieldWizardStartDlg(pf::Window* parent, WfBusProcess* process, WfWorkflow* workflow,
                            bool initialNode);
    ~FormFieldWizardStartDlg() override;

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;

    int32_t GetChoice() const { return m_choice; }
    WfWorkflow* GetWorkflow() const { return m_workflow; }
    pf::ListBox* List() const;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void EnableList(bool enable);
    void TakeSelectedWorkflow();
    void UpdateNext();
    bool HasWorkflows() const;

    int32_t m_listIndex = -1;
    int32_t m_choice = formswizard::kBaseChoice;
    std::unique_ptr<pf::Font> m_font;
    WfBusProcess* m_process = nullptr;  // not owned
    WfWorkflow* m_workflow = nullptr;   // not owned; none unless the choice is a workflow
};

// Which fields the form shows and their default attribute, for the whole
// table being set up.
class FormFieldWizardBaseDlg : public FormFieldAttrDlg {
public:
    static constexpr int kTemplate = 277;
    static constexpr int kWorkflowLabel = 1225;
    static constexpr int kWorkflowName = 1056;
    static constexpr int kText1 = 1183;
    static constexpr int kText2 = 1204;
    static constexpr int kText3 = 1205;

    FormFieldWizardBaseDlg(pf::Window* parent, int32_t choice, WfBusProcess* process,
                           WfWorkflow* workflow);

    bool OnInitDialog() override;
    int32_t GetChoice() const { return m_choice; }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    int32_t m_choice = 0;
};

// The attributes of one workflow per participant (the three tabs) and
// moment (the act groups the participant performs and every state). The
// object survives visits to the summary page and shows again as it was
// left.
class FormFieldWizardParticipantDlg : public FormFieldAttrDlg {
public:
    static constexpr int kTemplate = 281;
    static constexpr int kWorkflowName = 1056;
    static constexpr int kTabs = 1203;
    static constexpr int kMoments = 1029;

    // The table is copied; the page edits its copy.
    FormFieldWizardParticipantDlg(pf::Window* parent, WfBusProcess* process, WfWorkflow* workflow,
                                  const FieldAttrTable& table);

    bool OnInitDialog() override;

    int32_t GetParticipant() const { return m_participant; }
    int32_t GetMomentCode() const { return m_code; }
    int32_t GetActFlag() const { return m_actFlag; }
    int32_t GetMomentIndex() const { return m_momentIndex; }
    pf::TabCtrl* Tabs() const;
    pf::ComboBox* Moments() const;
    // Whether the moment of a line of the moment box (its item value) holds
    // a definition for the current participant: the line is drawn bold.
    bool MomentDefined(std::uintptr_t momentData) const;

    void OnParticipantTab();
    void OnMomentChange();

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;
    void OnDrawItem(int id, pf::DrawItemInfo* info) override;
    void OnMeasureItem(int id, pf::MeasureItemInfo* info) override;
    void OnShowWindow(bool show, unsigned status) override;
    void OnCellsChanged() override;

private:
    void FillMoments();
    bool ParticipantCellDefined() const;
    void ComputeInheritance();

    int32_t m_momentIndex = 0;
    bool m_initialised = false;
};

// Where the table holds participant and moment specifications of the
// workflow. It has nothing to edit.
class FormFieldWizardSummaryDlg : public pf::Dialog {
public:
    static constexpr int kTemplate = 284;
    static constexpr int kTree = 1137;

    FormFieldWizardSummaryDlg(pf::Window* parent, WfBusProcess* process, WfWorkflow* workflow,
                              const FieldAttrTable& table);
    ~FormFieldWizardSummaryDlg() override;

    bool OnInitDialog() override;
    FieldAttrTable& GetEditTable() { return m_table; }
    pf::TreeView* Tree() const;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    WfBusProcess* m_process = nullptr;  // not owned
    WfWorkflow* m_workflow = nullptr;   // not owned
    FieldAttrTable m_table;
};
