#pragma once
// The "Workflow Definition" sheet of one workflow loop and the maker the
// application hands to its map views: General, Cycle Times, Follow Ups,
// Styles and, for a workflow that is not the process's primary workflow,
// Flow. After OK the loop reads the General page's type, protocol and
// machine and applies the pages through ApplyChanges.
#include <cstdint>
#include <memory>

#include "shapes/ShapeHost.h"

class ReturnLinkDlg;
class WfCycleDlg;
class WfFollowDlg;
class WfGeneralDlg;
class WfStylesDlg;
class WorkflowPageServices;

namespace pf {
class PropertySheet;
class Window;
}  // namespace pf

class WorkflowDefinitionSheet : public WorkflowSheet {
public:
    static constexpr int kCaption = 178;

    WorkflowDefinitionSheet(pf::Window* parent, ShapeView* view, WfWorkflow* workflow,
                            MapLoop* loop, int32_t startPage, bool withFlowPage,
                            WorkflowPageServices* services);
    ~WorkflowDefinitionSheet() override;

    bool Run() override;
    int32_t GetProtocolType() override;
    uint8_t GetProtocol() override;
    WfFSM* GetStateMachine() override;
    void ApplyChanges() override;

    pf::PropertySheet& GetSheet() { return *m_sheet; }
    WfGeneralDlg& GetGeneralPage() { return *m_general; }
    WfCycleDlg& GetCycleTimesPage() { return *m_cycle; }
    WfFollowDlg& GetFollowUpsPage() { return *m_follow; }
    WfStylesDlg& GetStylesPage() { return *m_styles; }
    // Null without the Flow page.
    ReturnLinkDlg* GetFlowPage() { return m_flow.get(); }

private:
    std::unique_ptr<WfGeneralDlg> m_general;
    std::unique_ptr<WfCycleDlg> m_cycle;
    std::unique_ptr<WfFollowDlg> m_follow;
    std::unique_ptr<WfStylesDlg> m_styles;
    std::unique_ptr<ReturnLinkDlg> m_flow;
    std::unique_ptr<pf::PropertySheet> m_sheet;
};

// Makes the "Workflow Definition" sheets for the map views; every other
// sheet is asked of `others` (the application's sheets), and is not
// offered without them.
class WorkflowSheets : public ChainedSheets {
public:
    WorkflowSheets(ShapeSheets* others, WorkflowPageServices* services,
                   pf::Window* parent = nullptr)
        : ChainedSheets(others), m_services(services), m_parent(parent) {}

    std::unique_ptr<WorkflowSheet> MakeWorkflowSheet(ShapeView* view, WfWorkflow* workflow,
                                                     MapLoop* loop, int32_t startPage,
                                                     bool withFlowPage) override;

private:
    WorkflowPageServices* m_services;  // not owned; may be null
    pf::Window* m_parent;              // not owned; may be null
};
