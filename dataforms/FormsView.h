#pragma once
// The page "Fields" of a document's tabbed view: the form field
// specifications of the process. On the left a tree of the places where
// specifications are made (the process's Base and Initial forms, every
// workflow, its three participants and their act groups and states), on the
// right the shown place's title, its Resource and Application Class names,
// the list of fields with their attribute there, and five attribute buttons.
//
// A field's attribute at a place is resolved from the most specific level
// that defines it (moment, participant, workflow, then the Base table); the
// list shows fields that are not hidden there, in bold when the place itself
// defines the attribute.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/CTreeView.h"
#include "app/common/FindReplaceDlg.h"
#include "app/common/FindState.h"
#include "app/common/SplitterBar.h"
#include "foundation/VObject.h"
#include "foundation/VOwnedCollect.h"
#include "mapview/MapPrinter.h"
#include "platform/Button.h"
#include "platform/Controls.h"
#include "platform/Edit.h"
#include "platform/ListCtrl.h"
#include "platform/View.h"

class BDFieldAttrib;
class DataViewHost;
class FormsLineWriter;
class PagePrinter;
class TTY;
class FieldAttrTable;
class UndoMgr;
class VString;
class WfBusProcess;
class WfWorkflow;

namespace pf {
class DC;
class Font;
}  // namespace pf

// The record behind one tree item.
class FormsTreeNode : public VObject {
public:
    enum Kind : int32_t {
        kRoot = 1,
        kBase = 2,
        kInitial = 3,
        kWorkflow = 4,
        kParticipant = 5,
        kMoment = 6
    };
    FormsTreeNode(int32_t kind, WfWorkflow* workflow, int32_t participant, int32_t code,
                  int32_t actFlag)
        : kind(kind), workflow(workflow), participant(participant), code(code), actFlag(actFlag) {}
    bool Is(int32_t k, const WfWorkflow* w, int32_t p, int32_t c, int32_t a) const {
        return kind == k && workflow == w && participant == p && code == c && actFlag == a;
    }

    int32_t kind = kRoot;
    WfWorkflow* workflow = nullptr;  // kinds 4..6; not owned
    int32_t participant = 0;         // 0 none, 1 Customer, 2 Performer, 3 Observers
    int32_t code = 0;                // act group or state (kind 6)
    int32_t actFlag = 0;             // 1 the code is an act group
    int32_t nothingDefined = 1;
    int32_t stale = 0;
    pf::TreeItem item = 0;
};

class FormsView;

// What a print of the specifications prints, and where. Margins in
// hundredths of an inch. `aborted`, when given, is asked between lines: the
// user stopped the print.
struct FormsPrintOptions {
    std::string device = "PDF";
    std::string outputFile;
    bool outputAsked = false;  // the print dialog asked for outputFile
    bool allSpecifications = false;
    int copies = 1;
    bool landscape = false;  // the orientation the application's printer has
    int leftMargin = 75;
    int rightMargin = 75;
    int topMargin = 75;
    int bottomMargin = 75;
    std::function<bool()> aborted;
};

// The field list: rows drawn by the view (bold for attributes defined at the
// shown place).
class FormsFieldList : public pf::ListCtrl {
public:
    explicit FormsFieldList(FormsView& view) : m_view(view) {}
    void DrawItem(pf::DrawItemInfo* info) override;

private:
    FormsView& m_view;
};

class FormsView : public pf::View, public FindReplaceOwner, public PrintedPage {
public:
    // Control ids.
    static constexpr int kTestButton = 1005;
    static constexpr int kModifyButton = 1006;
    static constexpr int kReadOnlyButton = 1008;
    static constexpr int kHideButton = 1055;
    static constexpr int kSplitter = 1060;
    static constexpr int kEditableButton = 1086;
    static constexpr int kMustFillButton = 1087;
    static constexpr int kList = 1137;
    static constexpr int kTree = 1178;
    static constexpr int kNewButton = 1179;
    static constexpr int kWizardButton = 1180;
    static constexpr int kDeleteButton = 1181;
    static constexpr int kTitle = 1182;
    static constexpr int kInheritedButton = 1209;
    static constexpr int kResourceLabel = 1235;
    static constexpr int kResourceEdit = 1236;
    static constexpr int kAppClassLabel = 1237;
    static constexpr int kAppClassEdit = 1238;
    // Commands.
    static constexpr int kCmdPrint = 57607;
    static constexpr int kCmdCopy = 57634;
    static constexpr int kCmdCut = 57635;
    static constexpr int kCmdClear = 32810;
    static constexpr int kCmdPaste = 57637;
    static constexpr int kCmdUndo = 57643;
    static constexpr int kCmdFind = 57636;
    static constexpr int kCmdFindNext = 32825;
    static constexpr int kCmdSelectAll = 57642;
    static constexpr int kCmdSelectObject = 32824;
    static constexpr int kCmdProperties = 32822;
    static constexpr int kCmdViewAll = 32837;
    static constexpr int kCmdViewDefinedOnly = 32836;
    static constexpr int kCmdExpandBranch = 32985;
    static constexpr int kCmdExpandAll = 32986;
    static constexpr int kCmdCollapseBranch = 32987;
    static constexpr int kCmdNew = 32833;
    static constexpr int kCmdModify = 32834;
    static constexpr int kCmdDelete = 32835;
    static constexpr int kCmdWizard = 32952;
    static constexpr int kCmdEditable = 32953;
    static constexpr int kCmdMustFill = 32954;
    static constexpr int kCmdReadOnly = 32955;
    static constexpr int kCmdInherited = 32956;
    static constexpr int kCmdHide = 32957;
    static constexpr int kCmdTest = 33056;
    static constexpr int kCmdMenuCancel = 32989;  // closes the right-button menu
    static constexpr int kContextMenu = 331;
    // Undo operations (also the Undo menu texts).
    static constexpr int32_t kOpDelete = 5659;
    static constexpr int32_t kOpCut = 5660;
    static constexpr int32_t kOpPaste = 5661;
    static constexpr int32_t kOpEditable = 5662;
    static constexpr int32_t kOpMustFill = 5663;
    static constexpr int32_t kOpReadOnly = 5664;
    static constexpr int32_t kOpInherited = 5665;
    static constexpr int32_t kOpHide = 5666;
    // Update hints.
    static constexpr int kHintCommit = 16;
    // Tree images (bitmaps 169, 295, 171, 324..330 in that order).
    static constexpr int kImageFolder = 0;
    static constexpr int kImageFolderGrey = 1;
    static constexpr int kImagePage = 2;
    static constexpr int kImagePageGrey = 3;
    static constexpr int kImageLoop = 4;
    static constexpr int kImageLoopGrey = 5;
    static constexpr int kImagePerson = 6;
    static constexpr int kImagePersonGrey = 7;
    static constexpr int kImageMoment = 8;
    static constexpr int kImageMomentGrey = 9;

    enum class Mode { kDefinedOnly = 0, kAll = 1 };

    FormsView();
    ~FormsView() override;
    FormsView(const FormsView&) = delete;
    FormsView& operator=(const FormsView&) = delete;

    // What the tabbed view hands in before the first update.
    void SetBusinessProcess(WfBusProcess* process) { m_process = process; }
    void SetUndoManager(UndoMgr* undo) { m_undo = undo; }
    // Properties opens its sheets through the tabbed view (the same host as
    // the data page's: the workflow shape's sheet, or the process's
    // definition sheet).
    void SetHost(DataViewHost* host) { m_host = host; }

    void OnInitialUpdate() override;
    void OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) override;
    void OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) override;
    void OnDraw(pf::DC& dc) override;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override;

    // The tree and the shown place.
    void BuildTree();
    void RefreshTree();
    void RemoveStaleWorkflowNodes();
    void RefreshWorkflowNames();
    void ShowNode(FormsTreeNode* node);
    void SaveNodeNames(FormsTreeNode* node);
    void PropagateBaseSpecs();
    pf::TreeItem FindNode(int32_t kind, const WfWorkflow* workflow, int32_t participant,
                          int32_t code, int32_t actFlag) const;
    FormsTreeNode* NodeOfItem(pf::TreeItem item) const;
    bool CanDeleteNode() const;

    // Commands.
    void OnEditable() { SetSelectedFields(2, kOpEditable); }
    void OnMustFill() { SetSelectedFields(3, kOpMustFill); }
    void OnReadOnly() { SetSelectedFields(1, kOpReadOnly); }
    void OnHide() { HideSelectedFields(false); }
    void OnInherited();
    void OnDelete();
    void OnModify();
    void OnNew();
    // The form field attribute wizard for the current place; Finish writes
    // the table it set up, Cancel changes nothing.
    void OnWizard();
    // Test: the protocol walker walks a copy of the current workflow's
    // state machine (only with the walker library; else there is no Test
    // button).
    void OnTest();
    void OnProperties();
    bool WalkerAvailable() const { return m_walkerLoaded; }
    void OnSelectObject();
    // The right-button menu at a point of the view; a point on one of the
    // two name edits makes Inherited act on that name.
    void ShowContextMenu(pf::Point client);
    void HideSelectedFields(bool undoRecorded);
    void OnCopy();
    void OnCut();
    void OnClear();
    void OnPaste();
    void OnEditUndo();
    void OnSelectAll();
    void OnViewAll();
    void OnViewDefinedOnly();
    // Printing: the current place (or every place of the tree) as text
    // lines. 1 printed, 0 stopped by the user, -1 the printer refused (a
    // message).
    int32_t PrintSpecs(const FormsPrintOptions& options);
    void SetPrintOptions(const FormsPrintOptions& options) { m_printOptions = options; }
    // File Print: through the application's printer when the tabbed view
    // handed it in (its print dialog, the process's margins, the progress
    // window with Cancel), else through the page's own dialog.
    void OnPrint();
    void SetPrinter(MapPrinter* printer) { m_printer = printer; }
    // The application printer's two steps of the page's print.
    bool PrintSetup(MapPrinter& printer) override;
    int32_t Print(MapPrinter& printer) override;
    // The form field section of the process report: the Base and Initial
    // places (`processSection`), or the places of one workflow; what the
    // tree shows now, through the report's writer on its printer.
    void PrintReportSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                            bool processSection);
    // Find: the dialog (scopes 5 current place, 1 current workflow, 6 all)
    // and its requests; a match becomes the only selected row.
    void OpenFind();
    void OnFindNextCommand();
    void OnFindReplace(FindReplaceDlg& dialog, findreplace::Request request) override;
    int32_t SearchSpecs(const std::string& find, bool matchCase);
    static bool ContainsText(const std::string& text, const std::string& find, bool matchCase);
    FindReplaceDlg* GetFindDialog() const { return m_findDialog.get(); }
    // The shared find state of the program (null: the view's own).
    void SetFindState(FindState* state) { m_find = state != nullptr ? state : &m_ownFind; }
    const FindState& GetFindState() const { return *m_find; }
    void SetFindScope(int scope) { m_findScope = scope; }
    // The undo manager dropped the view's entry: the undo copies go.
    void EmptyUndoCopies();

    // The value a field shows at a node: resolved there, or the Base
    // table's default when nothing on the way defines it. `definedHere` is
    // true when the node itself defines it.
    int32_t FieldValueAt(const BDFieldAttrib& spec, const FormsTreeNode& node,
                         bool* definedHere = nullptr) const;
    // The text a field shows: a role's name, else the data item's name,
    // after its workflow's identifier and "." for a workflow's item.
    static std::string FieldText(const BDFieldAttrib& spec);
    // The title line of a node.
    std::string NodeTitle(const FormsTreeNode& node) const;

    // For tests and the owner.
    CTreeView& Tree() { return m_tree; }
    pf::ListCtrl& FieldList() { return m_list; }
    pf::Edit& ResourceEdit() { return m_resourceEdit; }
    pf::Edit& AppClassEdit() { return m_appClassEdit; }
    pf::Button& Button(int id);
    Mode GetMode() const { return m_mode; }
    FormsTreeNode* GetCurrentNode() const { return m_currentNode; }
    FieldAttrTable* GetCurrentTable() const { return m_currentTable; }
    const std::string& TitleText() const { return m_titleText; }
    BDFieldAttrib* RowSpec(int row) const;
    int RowCount() const { return m_list.GetItemCount(); }
    bool RowIsBold(int row) const;
    bool ResourceShownBold() const { return m_resourceBold; }
    bool AppClassShownBold() const { return m_appClassBold; }
    int32_t UndoCopyCount() const { return m_undoCopies.GetCount(); }
    unsigned SpecsFormat() const { return m_specsFormat; }

    void DrawFieldRow(pf::DrawItemInfo* info);

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;

private:
    bool InheritedAllowed(bool nameEdit) const;
    void FindWalker();
    void PrintNode(FormsLineWriter& writer, const FormsTreeNode& node, bool levels, bool report,
                   const std::function<bool()>& stop);
    std::string ReportTitle(const FormsTreeNode& node) const;
    void InitControls();
    void RecalcLayout();
    FieldAttrTable* NodeTable(const FormsTreeNode& node) const;
    FieldAttrTable& BaseTable() const;
    FieldAttrTable& InitialTable() const;
    pf::TreeItem AddNode(FormsTreeNode* node, pf::TreeItem parent, pf::TreeItem after,
                         const std::string& text, int image);
    void RemoveNode(FormsTreeNode* node);
    void PlaceFormNode(int32_t kind, FieldAttrTable& table, pf::TreeItem& handle,
                       pf::TreeItem& insertAfter);
    void BuildWorkflowTree(WfWorkflow* workflow, FieldAttrTable& table, pf::TreeItem& insertAfter);
    void BuildWorkflowFromBase(WfWorkflow* workflow, pf::TreeItem& insertAfter);
    void MarkStaleCodeNodes(WfWorkflow* workflow);
    void DeleteStaleNodes();
    void FillFieldList(const FormsTreeNode& node, FieldAttrTable& table);
    void UpdateAttributeButtons();
    void SetNameEdit(pf::Edit& edit, const std::string& text, bool bold, bool& boldFlag);
    void SelectTreeItem(pf::TreeItem item);
    void SetSelectedFields(int32_t value, int32_t operation);
    void ApplyToSelected(int32_t value, bool define, bool reselect);
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);
    void CopyRows();
    void BeginUndo(int32_t operation);
    void KeepCopy(const BDFieldAttrib& spec);
    void Error(const std::string& text);
    pf::Edit* EditTarget();
    void SetModified();
    void FinishWizard(FieldAttrTable& table, int32_t choice, WfWorkflow* workflow);
    int Ask(int textId);
    void OnTreeSelChanged(pf::TreeItem oldItem, pf::TreeItem newItem);
    void OnNameChanged(bool resource);
    void OnNameFocus(bool resource);

    WfBusProcess* m_process = nullptr;  // not owned
    UndoMgr* m_undo = nullptr;          // not owned
    DataViewHost* m_host = nullptr;     // not owned

    CTreeView m_tree;
    FormsFieldList m_list{*this};
    pf::Static m_title;
    pf::Static m_resourceLabel;
    pf::Static m_appClassLabel;
    pf::Edit m_resourceEdit;
    pf::Edit m_appClassEdit;
    pf::Button m_testButton, m_hideButton, m_inheritedButton, m_modifyButton, m_readOnlyButton,
        m_mustFillButton, m_editableButton, m_deleteButton, m_wizardButton, m_newButton;
    SplitterBar m_splitter;
    std::unique_ptr<pf::Font> m_font;
    std::unique_ptr<pf::Font> m_boldFont;
    bool m_controlsReady = false;
    bool m_walkerLoaded = false;

    VOwnedCollect<FormsTreeNode> m_nodes;
    pf::TreeItem m_rootItem = 0;
    pf::TreeItem m_baseItem = 0;
    pf::TreeItem m_initialItem = 0;
    FormsTreeNode* m_currentNode = nullptr;
    WfWorkflow* m_currentWorkflow = nullptr;
    FieldAttrTable* m_currentTable = nullptr;   // not owned
    std::unique_ptr<FieldAttrTable> m_scratch;  // the Base fields at an empty node
    Mode m_mode = Mode::kDefinedOnly;
    std::string m_titleText;
    bool m_showing = false;  // the edits' texts are being set by the view

    bool m_resourceEdited = false, m_appClassEdited = false;
    bool m_resourceTarget = false, m_appClassTarget = false;
    bool m_resourceInherited = true, m_appClassInherited = true;
    bool m_resourceBold = false, m_appClassBold = false;

    // Copies of the specifications as they were before the last attribute
    // command; undo swaps them with the table's.
    VOwnedCollect<BDFieldAttrib> m_undoCopies;
    FieldAttrTable* m_undoTable = nullptr;  // the table the copies came from
    bool m_keepUndo = false;                // a selection change made by a command itself
    unsigned m_specsFormat = 0;
    FormsPrintOptions m_printOptions;
    MapPrinter* m_printer = nullptr;  // not owned

    // Find.
    std::unique_ptr<FindReplaceDlg> m_findDialog;
    std::unique_ptr<FindReplaceDlg> m_closedDialog;  // ended; deleted with the next one
    // The find text, replacement and options: the program's shared ones
    // once handed in, else the view's own.
    FindState m_ownFind;
    FindState* m_find = &m_ownFind;
    int m_findScope = findreplace::kCurrentSpec;
    bool m_findNextEnabled = false;
};
