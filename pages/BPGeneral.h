#pragma once
// "General" (dialog 178), the first page of the "Business Process
// Definition" sheet: the process's name, map author, projected cycle time,
// default workflow type and template, suite, working hours per day and
// whether the process stays in progress when the primary workflow is
// closed; it also shows the computed cycle time of the primary workflow.
// The page keeps what the user enters until ApplyChanges.
#include <cstdint>
#include <memory>
#include <string>

#include "MODEL/CycleTime.h"
#include "platform/PropertySheet.h"

class SpinBox;
class WfAppModel;
class WfBusProcess;
class WfTemplate;

namespace pf {
class Font;
}

class BPGeneral : public pf::PropertyPage {
public:
    static constexpr int kTemplateId = 178;
    enum Control {
        kDuration = 1005,
        kHoursPerDay = 1012,
        kInProgress = 1055,
        kTemplate = 1062,
        kName = 1064,
        kComputedTime = 1123,
        kSuite = 1171,
        kAuthor = 1239,
        kRequest = 1388,
        kOffer = 1389,
    };
    // Strings.
    static constexpr int kDurationFormat = 180;
    static constexpr int kRecalculationRequired = 310;
    static constexpr int kInconsistentMap = 9905;
    static constexpr int kNoneTemplate = 21336;

    // `lastPage` is where the page records its index when it is shown (the
    // opening view's next definition page); it may be null.
    BPGeneral(int* lastPage, WfBusProcess* process, WfAppModel* model);
    ~BPGeneral() override;

    // Writes the page into the process when something changed; 1.
    int32_t ApplyChanges();

    bool IsInitialized() const { return m_initialized; }
    bool IsDirty() const { return m_dirty; }
    WfTemplate* GetChosenTemplate() const { return m_chosen; }

    void DoDataExchange(pf::DataExchange* dx) override;
    bool OnInitDialog() override;
    void OnOK() override;
    bool OnSetActive() override;
    bool OnKillActive() override;

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    // Kind 1 request, 2 offer.
    void FillTemplates(int32_t kind);
    void ShowComputedTime();
    void MarkDirty();

    int* m_lastPage;          // not owned; may be null
    WfBusProcess* m_process;  // not owned
    WfAppModel* m_model;      // not owned
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<SpinBox> m_spin;
    int m_templateIndex = 0;
    std::string m_name;
    std::string m_computedText = "0 days 0 hours 0 mins";
    std::string m_suite;
    std::string m_author;
    int m_hoursPerDay = 0;
    int m_typeIndex = -1;
    int m_inProgress = 0;
    WfTemplate* m_chosen = nullptr;  // not owned
    CycleTime m_projected;
    bool m_initialized = false;
    bool m_dirty = false;
    // Set while the page itself fills the fields, so that only the user's
    // edits count as changes.
    bool m_loading = false;
};
