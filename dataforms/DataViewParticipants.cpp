// The data page's Participants command: the role access of an Identity item,
// edited in the "Participant Selection" sheet that the host runs.
#include "MODEL/BoundData.h"
#include "MODEL/RoleSet.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/DataView.h"
#include "platform/Resources.h"

void DataView::OnParticipants() {
    DataTreeNode* node = GetSelectedNode();
    if (node == nullptr || m_host == nullptr) return;
    int column = 0, row = 0;
    m_list.GetCurrentCell(column, row);
    if (row < 0 || row >= RowCount() - 1) return;
    if (!ValidateRow(row, node->workflow == nullptr, nullptr)) return;
    BoundData* item = RowItem(row);
    if (item == nullptr || item->GetType() != BoundData::kIdentity) return;
    const std::string source = node->workflow != nullptr ? node->workflow->GetName().Str() : "";
    if (!m_host->RunParticipantSheet(m_process, item, source)) return;
    const std::string roles = item->GetRoles().JoinNames();
    m_list.SetCellText(kColValue, row, roles.c_str());
    m_rowsChanged = true;
    if (m_process != nullptr) m_process->SetModified(1, 0);
    // "Anyone" alone gives the participants nothing to take over.
    if (roles != pf::LoadString(11200)) OfferRolesToParticipants(node->workflow, item);
    m_origin.valid = false;
}
