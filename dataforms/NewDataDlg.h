#pragma once
// The page of the "New Data Table" sheet: the workflows that have no data
// table of their own; OK gives every selected one a table.
#include <vector>

#include "platform/PropertySheet.h"

class DataTreeNode;
class WfWorkflow;

class NewDataDlg : public pf::PropertyPage {
public:
    static constexpr int kTemplate = 268;
    static constexpr int kWorkflowList = 1152;

    // The tables offered: the nodes of the data view whose workflow has no
    // table, in the process's order.
    explicit NewDataDlg(std::vector<DataTreeNode*> candidates);

    // The first workflow selected on OK; before that the first listed.
    WfWorkflow* GetChosenWorkflow() const { return m_chosen; }
    WfWorkflow* FillWorkflowList();

    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::vector<DataTreeNode*> m_candidates;
    WfWorkflow* m_chosen = nullptr;
};
