// The Wizard command of the form field view: the run of the wizard's pages.
#include <memory>

#include "MODEL/FieldAttrTable.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "dataforms/FormFieldWizard.h"
#include "dataforms/FormsView.h"
#include "foundation/UndoMgr.h"

namespace {

// A page that could not be shown (or that nobody answered) ends the run as
// Cancel does, rather than being shown again without end.
bool Ends(int result) {
    return result == formswizard::kCancel || result < 0;
}

}  // namespace

void FormsView::OnWizard() {
    if (m_process == nullptr) return;
    FormsTreeNode* node = m_currentNode;
    SaveNodeNames(node);
    m_resourceTarget = m_appClassTarget = false;
    // Undo is not available for anything done before the wizard, and the
    // wizard records nothing.
    if (m_undo != nullptr) m_undo->ResetFormsUndo();
    EmptyUndoCopies();
    WfWorkflow* nodeWorkflow = node != nullptr ? node->workflow : nullptr;
    FormFieldWizardStartDlg start(this, m_process, nodeWorkflow,
                                  node != nullptr && node->kind == FormsTreeNode::kInitial);
    for (;;) {
        const int started = start.DoModal();
        if (Ends(started)) return;
        if (started != formswizard::kNext) continue;
        const int32_t choice = start.GetChoice();
        WfWorkflow* workflow = start.GetWorkflow();
        if (choice == formswizard::kWorkflowChoice && workflow == nullptr) continue;
        FormFieldWizardBaseDlg base(this, choice, m_process, workflow);
        for (bool backToStart = false; !backToStart;) {
            const int based = base.DoModal();
            if (Ends(based)) return;
            if (based == formswizard::kFinish) {
                FinishWizard(base.GetEditTable(), choice, workflow);
                return;
            }
            if (based == formswizard::kBack) {
                backToStart = true;
                continue;
            }
            if (based != formswizard::kNext || choice != formswizard::kWorkflowChoice) continue;
            // A new participant page each time: a Back to the base page
            // drops its edits.
            auto participant = std::make_unique<FormFieldWizardParticipantDlg>(
                this, m_process, workflow, base.GetEditTable());
            for (bool backToBase = false; !backToBase;) {
                const int edited = participant->DoModal();
                if (Ends(edited)) return;
                if (edited == formswizard::kFinish) {
                    FinishWizard(participant->GetEditTable(), choice, workflow);
                    return;
                }
                if (edited == formswizard::kBack) {
                    backToBase = true;
                    continue;
                }
                if (edited != formswizard::kNext) continue;
                FormFieldWizardSummaryDlg summary(this, m_process, workflow,
                                                  participant->GetEditTable());
                const int summed = summary.DoModal();
                if (Ends(summed)) return;
                if (summed == formswizard::kFinish) {
                    FinishWizard(summary.GetEditTable(), choice, workflow);
                    return;
                }
                // Back (or anything else): the participant page again, as
                // it was left.
            }
        }
    }
}

void FormsView::FinishWizard(FieldAttrTable& table, int32_t choice, WfWorkflow* workflow) {
    table.PurgeUndefined();
    SetModified();
    pf::TreeItem select = 0;
    if (choice == formswizard::kBaseChoice) {
        BaseTable().RemoveAll();
        m_process->SetBaseFieldSpecs(table);
        PropagateBaseSpecs();
    } else if (choice == formswizard::kInitialChoice) {
        InitialTable().RemoveAll();
        m_process->SetInitialFieldSpecs(table);
    } else if (workflow != nullptr) {
        workflow->SetFieldSpecs(table);
    }
    RefreshTree();
    if (choice == formswizard::kBaseChoice)
        select = m_baseItem;
    else if (choice == formswizard::kInitialChoice)
        select = m_initialItem;
    else
        select = FindNode(FormsTreeNode::kWorkflow, workflow, 0, 0, 0);
    m_tree.SelectItem(m_rootItem);
    if (select != 0) m_tree.SelectItem(select);
}
