// The Test and Properties commands of the form field view: the protocol
// walker and the sheets of the tabbed view.
#include "MODEL/DllModule.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/DataView.h"
#include "dataforms/FormsView.h"
#include "fsm/WfFSM.h"

namespace {

WalkerDll* WalkerOf(WfBusProcess* process) {
    WfAppModel* model = process != nullptr ? process->GetAppModel() : nullptr;
    WalkerDll* walker = model != nullptr ? model->GetWalker() : nullptr;
    return walker != nullptr && walker->IsLoaded() ? walker : nullptr;
}

}  // namespace

void FormsView::FindWalker() {
    m_walkerLoaded = WalkerOf(m_process) != nullptr;
    if (!m_controlsReady) return;
    m_testButton.ShowWindow(m_walkerLoaded ? pf::sw::kShow : pf::sw::kHide);
    m_testButton.EnableWindow(m_walkerLoaded && m_currentWorkflow != nullptr);
}

void FormsView::OnTest() {
    WalkerDll* walker = WalkerOf(m_process);
    if (walker == nullptr || m_currentWorkflow == nullptr) return;
    // The walk moves the workflow's own machine, as the Protocol page's Test
    // does: its current state serves only the walks, so a test changes
    // nothing else of the workflow.
    FSM* machine = m_currentWorkflow->GetMachine();
    if (machine == nullptr) return;
    walker->Walk(this, m_currentWorkflow, machine, &m_currentWorkflow->GetTemplate());
}

// Properties: the current workflow's shape sheet; without a workflow the
// process's definition sheet.
void FormsView::OnProperties() {
    if (m_host != nullptr) m_host->ShowProperties(m_currentWorkflow);
}
