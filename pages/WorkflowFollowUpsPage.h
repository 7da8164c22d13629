#pragma once
// "Follow Ups" (dialog 200): the customer's late-response follow-up, the
// performer's late-response and late-completion follow-ups and the
// reminder before the completion time, each switched on or off with its
// offset and (but the reminder) its repeat unit and count. Everything,
// the switches included, reaches the workflow only on OK or Apply.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/PropertySheet.h"

class FollowUp;
class MapLoop;
class SpinBox;
class WfWorkflow;

class WfFollowDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 200;
    // Groups in the order they are checked and written.
    enum Group { kLateCompletion, kLateResponse, kCustomerResponse, kReminder, kGroups };
    struct GroupIds {
        int check, offset, unit, count, times;
    };
    static constexpr GroupIds kIds[kGroups] = {{1003, 1007, 1005, 1006, 1089},
                                               {1000, 1004, 1001, 1002, 1088},
                                               {1008, 1011, 1009, 1010, 1090},
                                               {1012, 1015, 0, 0, 1142}};
    // List entry to stored unit code: "Once", "Hourly", "Daily", "Weekly",
    // "Monthly".
    static constexpr int32_t kUnitCodes[5] = {4, 0, 1, 2, 3};
    static int UnitIndexOf(int32_t code);

    WfFollowDlg(MapLoop* loop, WfWorkflow* workflow);
    ~WfFollowDlg() override;

    // Validates and writes the checked groups; 1 on success (and when the
    // page was never shown), 0 when a value was refused and nothing was
    // written. Only `write` lets it reach the workflow's record; the page
    // left checks alone.
    int32_t ApplyChanges(bool write = true);

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    void Load();
    void ShowGroup(int group);
    bool CheckOffset(int group, int& days, int& hours, int& mins);

    MapLoop* m_loop;         // not owned
    WfWorkflow* m_workflow;  // not owned
    FollowUp* m_record;      // the workflow's; not owned
    std::unique_ptr<pf::Font> m_font;
    bool m_initialized = false;
    bool m_dirty = false;
    bool m_loading = false;
    int m_checks[kGroups] = {0, 0, 0, 0};
    std::string m_offsets[kGroups];
    int m_units[kGroups] = {-1, -1, -1, -1};
    std::string m_counts[kGroups];
    std::unique_ptr<SpinBox> m_spins[kGroups];
};
