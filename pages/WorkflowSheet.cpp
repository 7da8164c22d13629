/*
 * Owns the pages of the sheet, shows them modally and passes on their results. Run only reports
 * whether OK was chosen; the opener then reads the type, protocol and state machine and calls
 * ApplyChanges to write the pages back. The pages live as long as this object, so their values can
 * still be read after the dialog has closed.
 */
#include "pages/WorkflowSheet.h"

#include "pages/WorkflowCycleTimesPage.h"
#include "pages/WorkflowFlowPage.h"
#include "pages/WorkflowFollowUpsPage.h"
#include "pages/WorkflowGeneralPage.h"
#include "pages/WorkflowStylesPage.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "shapes/MapLoop.h"

// The cycle times page receives the general page's pointer, so m_general has to be declared, and
// thus initialised, before m_cycle.
WorkflowDefinitionSheet::WorkflowDefinitionSheet(pf::Window* parent, ShapeView* view,
                                                 WfWorkflow* workflow, MapLoop* loop,
                                                 int32_t startPage, bool withFlowPage,
                                                 WorkflowPageServices* services)
    : m_general(std::make_unique<WfGeneralDlg>(loop, workflow, view, services)),
      m_cycle(std::make_unique<WfCycleDlg>(loop, workflow, m_general.get())),
      m_follow(std::make_unique<WfFollowDlg>(loop, workflow)),
      m_styles(std::make_unique<WfStylesDlg>(loop, workflow, services)) {
    const int32_t pages = withFlowPage ? 5 : 4;
    if (withFlowPage) m_flow = std::make_unique<ReturnLinkDlg>(loop, 4);
    // The start page must exist: 4 is valid only with the flow page, and without it 4 < 4 fails
    // and the sheet opens on page 0.
    m_sheet = std::make_unique<pf::PropertySheet>(
        kCaption, parent, startPage >= 0 && startPage < pages ? startPage : 0);
    // The order of these calls sets the numbers startPage refers to, from 0 for general to 4 for
    // flow. The sheet gets plain pointers; ownership stays with the members.
    m_sheet->AddPage(m_general.get());
    m_sheet->AddPage(m_cycle.get());
    m_sheet->AddPage(m_follow.get());
    m_sheet->AddPage(m_styles.get());
    if (m_flow != nullptr) m_sheet->AddPage(m_flow.get());
}

WorkflowDefinitionSheet::~WorkflowDefinitionSheet() = default;

bool WorkflowDefinitionSheet::Run() {
    return m_sheet->DoModal() == pf::dlgid::kOk;
}

int32_t WorkflowDefinitionSheet::GetProtocolType() {
    return m_general->GetWorkflowType();
}

uint8_t WorkflowDefinitionSheet::GetProtocol() {
    return m_general->GetProtocol();
}

WfFSM* WorkflowDefinitionSheet::GetStateMachine() {
    // The machine belongs to the general page, so the pointer must not be used after this object
    // is gone.
    return m_general->GetStateMachine();
}

void WorkflowDefinitionSheet::ApplyChanges() {
    // The general page is applied first, ahead of the cycle times page that holds a pointer to it.
    m_general->ApplyChanges();
    m_cycle->ApplyChanges(1);
    m_follow->ApplyChanges();
    m_styles->ApplyChanges();
    if (m_flow != nullptr) m_flow->ApplyChanges();
}

std::unique_ptr<WorkflowSheet> WorkflowSheets::MakeWorkflowSheet(ShapeView* view,
                                                                 WfWorkflow* workflow,
                                                                 MapLoop* loop, int32_t startPage,
                                                                 bool withFlowPage) {
    // No workflow means no sheet, so callers have to test the result before running it.
    if (workflow == nullptr) return nullptr;
    return std::make_unique<WorkflowDefinitionSheet>(m_parent, view, workflow, loop, startPage,
                                                     withFlowPage, m_services);
}

