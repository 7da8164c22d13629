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
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "app/common/CTreeView.h"
#include "app/common/FindReplaceDlg.h"
#include "app/common/FindState.h"
#include "app/common/RListBox.h"
#include "mapview/MapPrinter.h"
#include "platform/Dialog.h"
#include "platform/View.h"
#include "protocol/ProtocolTreeNode.h"

class FSM;
class MapPrinter;
class PagePrinter;
class SplitterBar;
class TTY;
class WfFSM;
class UndoMgr;
class VPort;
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
    // The workflow takes the new protocol on the map, as its loop takes
    // one (the question or the Protocol Changes dialog, the link ends
    // following): 1 applied or nothing to change, 0 declined or failed.
    virtual int32_t ApplyProtocol(WfWorkflow& workflow, int32_t type, uint8_t protocol,
                                  WfFSM& machine, int32_t templateEdit) = 0;
    // The workflow's shape measures itself again after its template's
    // style changed; with layout also its labels and link label positions.
    virtual void RefreshWorkflowStyle(WfWorkflow& workflow, bool layout) = 0;
    // The workflow's property sheet, opened from its shape on the map.
    virtual void ShowProperties(WfWorkflow* workflow) { (void)workflow; }
};

// What the Print command prints on (the application printer's choice).
struct SettingsPrintOptions {
    // Every workflow's protocol, not only the selected node's.
    bool all = false;
    int copies = 1;
};

class SettingsView : public pf::View, public FindReplaceOwner, public PrintedPage {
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
    // The tabbed view's hints before it shows a page (the page is the
    // hint's object) and before it hides one.
    static constexpr int kHintPageShown = 32;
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
    // Properties: the current workflow's sheet, then the list and the
    // workflow's tree items shown again.
    void OnProperties();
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

    // ---- commands (SettingsViewCommands.cpp)
    static constexpr int kCmdInherit = 33012;
    static constexpr int kCmdException = 33013;
    static constexpr int kCmdWizard = 33028;
    static constexpr int kCmdRemove = 33030;
    static constexpr int kCmdDeleteException = 33043;
    static constexpr int kCmdTest = 33055;
    static constexpr int kCmdDelete = 32810;
    static constexpr int kCmdSelectObject = 32824;
    static constexpr int kCmdProperties = 32822;
    static constexpr int kCmdExpandBranch = 32985;
    static constexpr int kCmdExpandAll = 32986;
    static constexpr int kCmdCollapseBranch = 32987;
    static constexpr int kCmdPrint = 57607;
    static constexpr int kCmdCopy = 57634;
    static constexpr int kCmdCut = 57635;
    static constexpr int kCmdPaste = 57637;
    static constexpr int kCmdUndo = 57643;
    static constexpr int kCmdFind = 57636;
    static constexpr int kCmdReplace = 57641;
    static constexpr int kCmdFindNext = 32825;
    static constexpr int kContextMenu = 350;
    // Undo operations (also the ids of their Undo texts).
    static constexpr int32_t kOpPasteProtocol = 5667;
    static constexpr int32_t kOpPasteNames = 5668;
    // The help of the form when no menu item is highlighted.
    static constexpr unsigned kFormHelp = 0x20000 + kFormId;

    bool OnCmdMsg(int id, pf::CmdUI* ui) override;
    // The one path by which a workflow takes a new protocol here: 1 applied
    // or nothing to change, 0 declined or failed.
    int32_t TranslateProtocol(WfWorkflow* workflow, int32_t type, uint8_t protocol, WfFSM* machine,
                              int32_t templateEdit);
    void OnTemplateChanged();
    void OnEditTemplate();
    void OnDeleteException();
    void OnRemove();
    void OnInherit();
    void OnWizard();
    void OnTest();
    // Select Object...: a workflow chosen from a list becomes the selection.
    void OnSelectObject();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnUndo();
    // The context menu at a point of the view's client area; from the list
    // Inherit is offered.
    void ShowContextMenu(pf::Point client, bool fromList);
    // The menu item highlighted (0 none); the help context asked for.
    void OnMenuSelect(int id, unsigned flags);
    unsigned GetHelpContext() const;
    // The undo snapshot's entries go (the document's settings undo reset).
    void EmptyUndoSnapshot();
    const WfTemplate* GetUndoSnapshot() const { return m_undoSnapshot.get(); }

    // ---- printing (SettingsViewPrint.cpp)
    void SetPrintOptions(const SettingsPrintOptions& options) { m_printOptions = options; }
    // The application's printer, which the Print command prints on.
    void SetPrinter(MapPrinter* printer) { m_printer = printer; }
    // Prints the selected node's tables, or every workflow's, on the
    // printer's choice: 1 printed, -1 the printer could not be opened.
    int32_t PrintSettings(MapPrinter& printer, const SettingsPrintOptions& options);
    // The print dialog "Print Protocol" ("&All Protocols" only with the
    // process root selected): 1 on OK, with the choices in the print
    // options, else 0.
    int32_t DoPrintDialog(MapPrinter& printer);
    // The Print command's steps, through the printer's PrintSettingsView:
    // the dialog, then the print of its choices (a printer that cannot be
    // opened is told).
    bool PrintSetup(MapPrinter& printer) override { return DoPrintDialog(printer) == 1; }
    int32_t Print(MapPrinter& printer) override;
    // The print itself, on the printer's present choice (the caller keeps
    // and puts back the printer's settings).
    int32_t PrintOnChosenPrinter(MapPrinter& printer, const SettingsPrintOptions& options);
    // The process report's "Templates:" section of the page's process.
    void WriteTemplatesToReport(PagePrinter& printer, TTY& writer);
    // The page's section of the process report: the templates (flag set;
    // the workflow is not used) or the workflow's protocol under
    // "Protocol:".
    void PrintReportSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                            int32_t templates);
    // The tables of one node; a workflow node without heading when asked.
    void PrintNode(TTY& writer, const ProtocolTreeNode& node, bool noHeading);

    // ---- find and replace (SettingsViewFind.cpp)
    // A name searched: the workflow's entry of a row in a scope.
    struct EntryKey {
        WfWorkflow* workflow;
        uint32_t row;  // the row's value: state code, or act group << 16
        uint8_t scope;
        bool operator==(const EntryKey&) const = default;
    };
    // Find... (find only) and Replace...: the one dialog of the page.
    void OnFindCommand(bool findOnly);
    void OnFindNextCommand();
    void OnFindReplace(FindReplaceDlg& dialog, findreplace::Request request) override;
    FindReplaceDlg* GetFindDialog() const { return m_findDialog.get(); }
    // The shared find state of the program (null: the view's own).
    void SetFindState(FindState* state) { m_find = state != nullptr ? state : &m_ownFind; }
    const FindState& GetFindState() const { return *m_find; }
    int IsFindNextEnabled() const { return m_findNextEnabled; }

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
    // The right button released over the form (the tree's included).
    void OnFormRButtonUp(pf::Point point);

protected:
    void OnSize(unsigned type, int cx, int cy) override;
    void OnSetFocus(pf::Window* oldWindow) override;
    void OnShowWindow(bool show, unsigned status) override;
    void OnDestroy() override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;

private:
    // Commands.
    bool CanUndoSettings() const;
    pf::Window* NameEditor();
    bool EditorHasSelection();
    void CopySettings();
    void PasteSettings();
    void UndoSettings();
    void ResetUndo();
    // Find. A search step goes from the row after the current one through
    // the scope; `skip` passes over rows (Replace All's rows done).
    bool SearchProtocols(const std::string& text, bool matchCase);
    bool SearchStep(const std::string& text, bool matchCase, const std::vector<EntryKey>* skip);
    int SearchNode(const ProtocolTreeNode& node, const std::string& text, bool matchCase,
                   const std::vector<EntryKey>* skip);
    int SearchShownRows(int from, int to, const std::string& text, bool matchCase,
                        const std::vector<EntryKey>* skip);
    EntryKey KeyOfRow(int row) const;
    bool FindNext(const std::string& text, bool matchCase);
    void ReplaceCurrent(const std::string& text, const std::string& replacement, bool matchCase);
    void ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase);
    bool CurrentCellMatches(const std::string& text, bool matchCase);
    void ReportSearchFinished(const std::string& text);

    // A refill that keeps what the user typed: pending list edits are
    // written back before the list is filled again.
    void RefillList();
    // The name column as wide as its names, the substitution names taking
    // the width the first two columns leave.
    void FitListColumns();
    void OnListNotify(unsigned code);
    void OnSelectionChanged(pf::TreeItem item);
    ProtocolTreeNode* NodeOf(pf::TreeItem item) const;
    pf::TreeItem AddItem(pf::TreeItem parent, const VString& text, int image, int kind,
                         WfWorkflow* workflow, uint8_t stateCode);
    // Frees the node of the item and removes the item with its children.
    void RemoveItem(pf::TreeItem item);
    // Brings the new item into sight (its branch opened).
    void ShowItem(pf::TreeItem item);
    void FreeNode(ProtocolTreeNode* node);
    void FreeAllNodes();
    std::vector<WfWorkflow*> ProcessWorkflows() const;
    // The workflows the tree shows, in its order.
    std::vector<WfWorkflow*> TreeWorkflows() const;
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
    std::unordered_map<const ProtocolTreeNode*, std::unique_ptr<ProtocolTreeNode>> m_nodes;
    // The item of each node by its workflow, kind and state code, kept with
    // the nodes, so finding a workflow's items needs no walk of the tree
    // (a map of thousands of workflows has tens of thousands of items).
    // Ordered, so the exception states of one workflow lie side by side.
    using NodeKey = std::tuple<std::uintptr_t, int, int>;
    static NodeKey KeyOf(const WfWorkflow* workflow, int kind, uint8_t stateCode) {
        return {reinterpret_cast<std::uintptr_t>(workflow), kind, stateCode};
    }
    std::map<NodeKey, pf::TreeItem> m_items;
    // Set while the tree is built on the first display.
    bool m_building = false;
    // The workflow the undo snapshot was taken of.
    WfWorkflow* m_undoWorkflow = nullptr;
    int m_lastMenuItem = 0;
    SettingsPrintOptions m_printOptions;
    MapPrinter* m_printer = nullptr;
    VPort* m_printPort = nullptr;
    PagePrinter* m_printPrinter = nullptr;  // the page layout the port prints with
    // Find.
    std::unique_ptr<FindReplaceDlg> m_findDialog;
    std::unique_ptr<FindReplaceDlg> m_closedDialog;
    // The find text, replacement and options: the program's shared ones
    // once handed in, else the view's own.
    FindState m_ownFind;
    FindState* m_find = &m_ownFind;
    int m_searchScope = 0;
    int m_includeInherited = 1;
    int m_findNextEnabled = 0;
};

// The process report's "Templates:" section: every template of the
// process with its act-group, state and exception-state tables; nothing
// when the process has no templates.
void WriteTemplatesToReport(PagePrinter& printer, WfBusProcess& process, TTY& writer);
