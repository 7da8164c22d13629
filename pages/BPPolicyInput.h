#pragma once
// "Policy Document" (dialog 179) and "Input Model" (dialog 180), the second
// and third pages of the "Business Process Definition" sheet. The Input
// Model page switches the process between the completion and the minimum
// performance input of cycle times and decides whether workflows may keep
// version 1.0 ("Classic") protocols; both rewrite data of every workflow,
// so each is asked before it is made.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/PropertySheet.h"

class DialogEdit;
class WfBusProcess;

class BPPolicy : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 179;
    static constexpr int kText = 1061;
    static constexpr int kTextLimit = 2048;

    // `lastPage` as for the General page.
    BPPolicy(int* lastPage, WfBusProcess* process);
    ~BPPolicy() override;

    int32_t ApplyChanges();
    bool IsInitialized() const { return m_initialized; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    std::string m_text;
    bool m_initialized = false;
    std::unique_ptr<DialogEdit> m_field;
    int* m_lastPage;          // not owned; may be null
    WfBusProcess* m_process;  // not owned
    bool m_dirty = false;
    bool m_loading = false;
};

class BPInput : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 180;
    enum Control { kCompletion = 1003, kMinimumPerformance = 1004, kAllowClassic = 1055 };
    // Strings.
    static constexpr int kToMinimumPerformance = 8027;
    static constexpr int kToCompletion = 8028;
    static constexpr int kRefused = 8029;
    static constexpr int kRecalculate = 8030;
    static constexpr int kSubtraction = 8031;
    static constexpr int kAddition = 8032;
    static constexpr int kUpgradeClassic = 284;
    static constexpr int kWarningCaption = 7008;
    static constexpr int kErrorCaption = 7002;

    BPInput(int* lastPage, WfBusProcess* process);
    ~BPInput() override;

    // 1 when done or nothing was to do; 0 when the user declined or the
    // process refused the switch.
    int32_t ApplyChanges();
    bool IsInitialized() const { return m_initialized; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    int m_modelIndex = 0;  // 0 completion, 1 minimum performance
    int m_allowClassic = 0;
    bool m_initialized = false;
    int* m_lastPage;          // not owned; may be null
    WfBusProcess* m_process;  // not owned
    bool m_modelChanged = false;
    bool m_protocolChanged = false;
};
