#pragma once
// The page "Protocol" of a document's tabbed view: for every workflow of the
// process the states and act groups of its protocol, with the workflow's own
// settings of them (substitution names, Enabled, Automatic, exception
// states) kept in the workflow's local template. A tree on the left picks a
// workflow, its "Acts" or "States", or an exception state; the list on the
// right shows and edits what the tree picked. Edits stay in the list until
// CommitEdits writes those that differ from what the template reads.
//
// The page's controls live on a child form built from dialog 316 that fills
// the page; the form hands every notification to the page.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/common/CTreeView.h"
#include "app/common/RListBox.h"
#include "platform/Dialog.h"
#include "platform/View.h"
#include "protocol/ProtocolTreeNode.h"

class FSM;
class SplitterBar;
class UndoMgr;
class VString;
class WfAppModel;
class WfBusProcess;
class WfTemplate;
class WfWorkflow;

namespace pf {
class ComboBox;
class ImageList;
}  // namespace pf

// What the page needs of the tabbed view that owns it; the tabbed view
// implements it and hands itself in right after making the page.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    // The process of the page's document.
    virtual WfBusProcess* GetSettingsProcess() = 0;
    // The workflow's shape on the map refreshes the texts of its links'
    // labels (a substitution name changed).
    virtual void RefreshLinkLabels(WfWorkflow* workflow) = 0;
};

class SettingsView : public pf::View {
public:
    // Ids of the form and its controls.
    static constexpr int kFormId = 316;
    static constexpr int kTestButton = 1008;
    static constexpr int kWizardButton = 1006;
    static constexpr int kRemoveButton = 1087;
    static constexpr int kExceptionButton = 1011;
    static constexpr int kDeleteButton = 1007;
    static constexpr int kTemplateCaption = 1267;
    static constexpr int kNameLabel = 1056;
    static constexpr int kSeparator = 1266;
    static constexpr int kTemplateCombo = 1009;
    static constexpr int kTree = 1263;
    static constexpr int kEditButton = 1005;
    static constexpr int kSplitter = 1060;
    static constexpr int kList = 1262;
    // Columns of the list.
    static constexpr int kNameColumn = 0;
    static constexpr int kCheckColumn = 1;
    static constexpr int kSubstituteColumn = 2;
    static constexpr int kNameLimit = 128;
    // Update hints.
    static constexpr int kHintCommit = 16;
    static constexpr int kHintPageHidden = 64;

    SettingsView();
    ~SettingsView() override;

    // The tabbed view hands in itself and the document's undo manager.
    void SetOwners(SettingsHost* host, UndoMgr* undo);

    void OnInitialUpdate() override;
    void OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) override;
    void OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) override;
    void OnDraw(pf::DC& dc) override;

    void SetUpControls();
    void ResizeControls(int height, int flag);
    void BuildTree();
    void SyncTree();
    void RefreshWorkflowNames();
    pf::TreeItem FindNode(WfWorkflow* workflow, int kind, uint8_t stateCode) const;
    void RefreshWorkflowItems(WfWorkflow* workflow);
    void RemoveWorkflowItems(WfWorkflow* workflow);
    void FillList();
    int FillStateRows(bool automaticColumn);
    void FillActGroupRows(int firstRow);
    void FillExceptionRows(uint8_t stateCode);
    void CommitEdits(int flag);
    void FillTemplateCombo();
    int HasExceptionCandidates();
    // Exception...: the Add Exception States page for the current workflow.
    void OnException();

    // For the owner and tests: the form and its parts.
    pf::Dialog* GetForm() const { return m_form.get(); }
    CTreeView* GetTree() const { return m_tree.get(); }
    CRListBox& GetList() { return m_list; }
    pf::ComboBox* GetTemplateCombo() const;
    ProtocolTreeNode* GetSelectedNode() const { return m_selectedNode; }
    WfWorkflow* GetCurrentWorkflow() const { return m_workflow; }
    WfTemplate* GetCurrentTemplate() const { return m_localTemplate; }
    int IsNameCellActive() const { return m_nameCellActive; }
    // The template entries the combo lists after "None", as last listed.
    const std::vector<WfTemplate*>& GetListedTemplates() const { return m_templates; }

    // The form's notifications.
    bool OnFormCommand(pf::WParam wParam, pf::LParam lParam);
    bool OnFormNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result);

protected:
    void OnSize(unsigned type, int cx, int cy) override;
    void OnSetFocus(pf::Window* oldWindow) override;
    void OnDestroy() override;

private:
    // A refill that keeps what the user typed: pending list edits are
    // written back before the list is filled again.
    void RefillList();
    void OnListNotify(unsigned code);
    void OnSelectionChanged(pf::TreeItem item);
    ProtocolTreeNode* NodeOf(pf::TreeItem item) const;
    pf::TreeItem AddItem(pf::TreeItem parent, const VString& text, int image, int kind,
                         WfWorkflow* workflow, uint8_t stateCode);
    // Frees the node of the item and removes the item with its children.
    void RemoveItem(pf::TreeItem item);
    void FreeNode(ProtocolTreeNode* node);
    void FreeAllNodes();
    std::vector<WfWorkflow*> ProcessWorkflows() const;
    void EnableControl(int id, bool enable);
    void SetName(int column, int row, const VString* text, int where);
    void MarkModified();
    bool IsWalkerAvailable() const;

    std::unique_ptr<pf::Dialog> m_form;
    std::unique_ptr<CTreeView> m_tree;
    std::unique_ptr<SplitterBar> m_splitter;
    CRListBox m_list;
    int m_comboIndex = -1;
    SettingsHost* m_host = nullptr;
    UndoMgr* m_undo = nullptr;
    std::unique_ptr<WfTemplate> m_undoSnapshot;
    pf::TreeItem m_root = 0;
    int m_initialised = 0;  // the first display is done
    int m_setUp = 0;        // the controls exist
    WfBusProcess* m_process = nullptr;
    WfWorkflow* m_workflow = nullptr;
    std::vector<WfTemplate*> m_templates;
    WfTemplate* m_localTemplate = nullptr;
    ProtocolTreeNode* m_selectedNode = nullptr;
    FSM* m_machine = nullptr;
    WfAppModel* m_model = nullptr;
    int m_nameCellActive = 0;
    // Set when the user changed a cell since the list was last filled.
    int m_listEdited = 0;
    std::vector<std::unique_ptr<ProtocolTreeNode>> m_nodes;
};
