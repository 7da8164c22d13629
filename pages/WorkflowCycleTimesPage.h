#pragma once
// "Cycle Times" (dialog 201): the specified duration of each of the
// workflow's four phases, or "Computed", with the duration the process's
// cycle-time computation gives beside each phase. The General page's
// state-machine copy and template decide which phases are offered. The
// entered durations stay on the page until OK or Apply.
#include <cstdint>
#include <memory>
#include <string>

#include "MODEL/CycleTime.h"
#include "platform/PropertySheet.h"

class MapLoop;
class NotifyButton;
class StylePreviewButton;
class SpinBox;
class WfBusProcess;
class WfGeneralDlg;
class WfWorkflow;

class WfCycleDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 201;
    // The five groups: preparation, negotiation, completion (negotiation
    // and performance), minimum performance, acceptance.
    enum Group { kPreparation, kNegotiation, kCompletion, kMinimum, kAcceptance, kGroups };
    struct GroupIds {
        int label, check, duration, value;
    };
    static constexpr GroupIds kIds[kGroups] = {{0, 1025, 1021, 1028},
                                               {1370, 1026, 1022, 1029},
                                               {1367, 1019, 1024, 1035},
                                               {1368, 1030, 1031, 1032},
                                               {1369, 1027, 1005, 1033}};
    static constexpr int kPreview = 1006;
    static constexpr int kExplanation = 1034;
    static constexpr int kInvalidValue = 7006;
    static constexpr int kPerformanceLabel = 65004;

    WfCycleDlg(MapLoop* loop, WfWorkflow* workflow, WfGeneralDlg* general);
    ~WfCycleDlg() override;

    // Reads the entered durations; 1 when all of them read. quiet 0 (the
    // page is left) reports a failure and keeps the values on the page;
    // quiet 1 (after OK or Apply) writes them into the workflow.
    int32_t ApplyChanges(int32_t quiet);

    bool IsNegotiationPresent() const { return m_negotiation; }
    bool IsAcceptancePresent() const { return m_acceptance; }
    const WfCycleTime& GetStoredDurations() const { return m_stored; }
    StylePreviewButton* GetPreview() const { return m_preview.get(); }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    bool UsesCompletion() const;
    void FindPhases();
    void Arrange();
    void Load();
    void ShowGroup(int group, bool shown);
    void ShowDuration(int group, bool shown);
    bool ReadDurations(CycleTime out[4]);
    void ShowComputed();
    void OnComputed(int group);
    void Highlight(int group);

    MapLoop* m_loop;          // not owned
    WfWorkflow* m_workflow;   // not owned
    WfBusProcess* m_process;  // not owned
    WfGeneralDlg* m_general;  // not owned
    std::unique_ptr<pf::Font> m_font;
    bool m_initialized = false;
    bool m_dirty = false;
    bool m_loading = false;
    WfCycleTime m_stored;
    int m_computed[kGroups] = {0, 0, 0, 0, 0};
    std::string m_texts[kGroups];
    std::string m_values[kGroups];
    std::string m_explanation;
    bool m_negotiation = true;
    bool m_acceptance = true;
    std::unique_ptr<StylePreviewButton> m_preview;
    std::unique_ptr<SpinBox> m_spins[kGroups];
    std::unique_ptr<NotifyButton> m_checks[kGroups];
};
