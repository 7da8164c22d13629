#pragma once
// The page of the "New Form Field Specification" sheet: the place whose
// specification is to be made. Only places without a specification are
// offered: the process's Base and Initial forms while their tables define
// nothing, and every workflow with its participants and moments.
#include <cstdint>

#include "platform/PropertySheet.h"

class WfBusProcess;
class WfWorkflow;

namespace pf {
class ListBox;
}

class NewFormPP : public pf::PropertyPage {
public:
    static constexpr int kTemplate = 400;
    static constexpr int kMomentList = 1008;
    static constexpr int kForList = 1201;
    static constexpr int kParticipantList = 1391;
    static constexpr int kParticipantLabel = 1392;
    static constexpr int kMomentLabel = 1393;

    explicit NewFormPP(WfBusProcess* process);

    bool OnInitDialog() override;
    void OnOK() override;

    // The results, after OK: the scope of the attribute dialog.
    WfWorkflow* GetWorkflow() const { return m_workflow; }
    int32_t GetParticipant() const { return m_participant; }
    int32_t GetMomentCode() const { return m_code; }
    int32_t GetActFlag() const { return m_actFlag; }
    int32_t GetInitialFlag() const { return m_initialFlag; }
    // True when the page names a place (OK is offered only then).
    bool HasChoice() const;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void OnForChange();
    void FillParticipantList();
    void FillMomentList();
    void OnParticipantChange();
    void OnMomentChange();
    void SetMomentBaseOnly();
    void EnableMoments(bool on);
    void UpdateOk();
    pf::ListBox* List(int id) const;

    WfBusProcess* m_process = nullptr;  // not owned
    WfWorkflow* m_workflow = nullptr;   // not owned
    int32_t m_participant = 0;
    int32_t m_code = 0;
    int32_t m_actFlag = 0;
    int32_t m_initialFlag = 0;
};
