#pragma once
// The page "Data" of a document's tabbed view: the application data of the
// business process. On the left a tree of the tables (the process at the
// root, its workflows below), on the right the shown table's items in a
// multi-column list with one blank row at the end for a new item.
//
// Rows and items: the list's 32-bit row value cannot hold an item pointer,
// so the view keeps the item of every row in its own list, beside the
// control's rows, and the blank row's item as its own (it joins the table
// with the row's first change).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/CTreeView.h"
#include "app/common/FindReplaceDlg.h"
#include "app/common/FindState.h"
#include "app/common/RListBox.h"
#include "foundation/VObject.h"
#include "foundation/VOwnedCollect.h"
#include "mapview/MapPrinter.h"
#include "platform/Button.h"
#include "platform/Controls.h"
#include "platform/View.h"

class BoundData;
class BoundDataTable;
class SplitterBar;
class PagePrinter;
class TTY;
class UndoMgr;
class WfBusProcess;
class WfWorkflow;

namespace pf {
class DC;
class Font;
}  // namespace pf

// One item of the tree: the process's own table (no workflow) or a
// workflow's table.
class DataTreeNode : public VObject {
public:
    explicit DataTreeNode(WfWorkflow* workflow, bool hasTable)
        : workflow(workflow), hasTable(hasTable) {}
    WfWorkflow* workflow = nullptr;  // null: the process node; not owned
    pf::TreeItem item = 0;
    // The workflow has a data table of its own (shown in Defined Only).
    bool hasTable = true;
};

// What a print of the data tables prints, and where. Margins in hundredths
// of an inch.
struct DataPrintOptions {
    std::string device = "PDF";
    std::string outputFile;
    bool outputAsked = false;  // the print dialog asked for outputFile
    bool allTables = false;
    int copies = 1;
    bool landscape = false;  // the orientation the application's printer has
    int leftMargin = 75;
    int rightMargin = 75;
    int topMargin = 75;
    int bottomMargin = 75;
    // Asked between lines when given: false stops the print (the progress
    // window's Cancel).
    std::function<bool()> goOn;
};

// What the page asks of the tabbed view that holds it.
class DataViewHost {
public:
    // The page refused to be hidden, or the document to be saved.
    virtual void RefuseTabSwitch() = 0;
    virtual void RefuseSave() = 0;
    // Properties: the property sheet of the workflow's map shape; null, the
    // process's definition sheet at the page last shown. A host without
    // sheets offers none.
    virtual void ShowProperties(WfWorkflow* workflow) { (void)workflow; }
    // Participants: the "Participant Selection" sheet on the Identity item
    // (sourceText: the workflow's name, empty for the process's own items),
    // parented to the view's parent; true after OK. A host without the sheet
    // answers false.
    virtual bool RunParticipantSheet(WfBusProcess* process, BoundData* item,
                                     const std::string& sourceText) {
        (void)process, (void)item, (void)sourceText;
        return false;
    }

protected:
    ~DataViewHost() = default;
};

class DataView : public pf::View, public FindReplaceOwner, public PrintedPage {
public:
    // Control ids.
    static constexpr int kNewButton = 1005;
    static constexpr int kParticipantsButton = 1006;
    static constexpr int kDeleteButton = 1007;
    static constexpr int kList = 1017;
    static constexpr int kCaption = 1056;
    static constexpr int kSplitter = 1060;
    static constexpr int kRemoveButton = 1087;
    static constexpr int kTree = 1109;
    // Commands.
    static constexpr int kCmdNew = 32843;
    static constexpr int kCmdParticipants = 32844;
    static constexpr int kCmdDelete = 32845;
    static constexpr int kCmdRemove = 33024;
    static constexpr int kCmdUndo = 57643;
    static constexpr int kCmdCopy = 57634;
    static constexpr int kCmdCut = 57635;
    static constexpr int kCmdPaste = 57637;
    static constexpr int kCmdPrint = 57607;
    static constexpr int kCmdFind = 57636;
    static constexpr int kCmdReplace = 57641;
    static constexpr int kCmdFindNext = 32825;
    static constexpr int kCmdViewAll = 32837;
    static constexpr int kCmdViewDefinedOnly = 32836;
    static constexpr int kCmdExpandBranch = 32985;
    static constexpr int kCmdExpandAll = 32986;
    static constexpr int kCmdCollapseBranch = 32987;
    static constexpr int kCmdSelectObject = 32824;
    // Properties of the selected tree item.
    static constexpr int kCmdProperties = 32822;
    // The right-button menu and its Cancel item (no handler).
    static constexpr int kContextMenu = 340;
    static constexpr int kCmdCancel = 33008;
    // Undo operations (also the Undo menu texts).
    static constexpr int32_t kOpDelete = 5656;
    static constexpr int32_t kOpCut = 5657;
    static constexpr int32_t kOpPaste = 5658;
    static constexpr int32_t kOpRemove = 5669;
    // Update hints.
    static constexpr int kHintCommit = 16;
    static constexpr int kHintPageHidden = 64;
    // Columns.
    static constexpr int kColName = 0;
    static constexpr int kColType = 1;
    static constexpr int kColIndexed = 2;
    static constexpr int kColMultiple = 3;
    static constexpr int kColValue = 4;

    enum class Mode { kAll, kDefinedOnly };

    DataView();
    ~DataView() override;

    // What the tabbed view hands in before the first update.
    void SetBusinessProcess(WfBusProcess* process) { m_process = process; }
    void SetUndoManager(UndoMgr* undo) { m_undo = undo; }
    void SetHost(DataViewHost* host) { m_host = host; }

    void OnInitialUpdate() override;
    void OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) override;
    void OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) override;
    void OnDraw(pf::DC& dc) override;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override;

    // The right-button menu (menu 340) at a point of the view's client area.
    void ShowContextMenu(pf::Point client);

    // The tree and the shown table.
    void SyncTreeNodes();
    void RefreshTree();
    void ShowTable(DataTreeNode* node);
    bool LeaveTable(DataTreeNode* node, bool check);
    bool CommitCurrentTable();
    void RefreshControls();
    BoundDataTable* GetNodeTable(const DataTreeNode* node) const;

    // Checks of a row.
    bool ValidateRow(int row, bool processTable, const std::vector<std::string>* names);
    bool CheckItemName(int row, bool processTable, bool& duplicate, int& duplicateRow,
                       const std::vector<std::string>* names);
    bool CheckIndexedType(int row, int mode);
    bool CheckNumericValue(int row);
    bool CheckDateValue(int row);
    bool CheckIdentityRoles(int row);
    // After an Identity's roles changed: offers them to the workflow
    // participants that take their identity from the item.
    void OfferRolesToParticipants(WfWorkflow* workflow, BoundData* item);

    // Commands.
    void OnDelete();
    void OnRemove();
    void OnUndo();
    void OnViewAll();
    void OnViewDefinedOnly();
    void OnNew();
    void OnSelectObject();
    void OnProperties();
    // Participants: the role access of the current row's Identity item.
    void OnParticipants();
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnPrint();
    void OnFind(bool findOnly);
    void OnFindNext();
    // The process's roles were renamed: the Identity rows show the new names.
    void RefreshRoleNames();
    // The process's roles changed: every Identity row is checked again.
    void OnRolesChanged();
    // The undo manager dropped its entry of one of this view's operations.
    void DiscardUndoData(int32_t operation);

    // The find dialog's requests.
    void OnFindReplace(FindReplaceDlg& dialog, findreplace::Request request) override;

    // Printing: the shown table (or every table) as text lines to a PDF file
    // (or the printer the settings name). 1 printed, 0 a table did not fit
    // the page (message 7116), -1 the printer refused (a message).
    int32_t PrintTables(const std::string& outputFile, bool allTables, int copies, bool landscape);
    int32_t PrintTables(const DataPrintOptions& options);
    // The printer and the choices the Print command uses.
    void SetPrintOptions(const DataPrintOptions& options) { m_printOptions = options; }
    const DataPrintOptions& GetPrintOptions() const { return m_printOptions; }
    // The application's printer: the Print command goes through its print
    // dialog and prints on what that chose.
    void SetPrinter(MapPrinter* printer) { m_printer = printer; }
    // The print dialog "Print Data": true on OK, with the printer, the
    // copies and the current or all tables taken into the print options.
    bool PrintSetup(MapPrinter& printer) override;
    // Prints what the dialog chose, with the progress window; answers 1.
    int32_t Print(MapPrinter& printer) override;
    // The process's table (process flag set) or the workflow's as a section
    // of the printed report, on the report's writer.
    void PrintReportSection(PagePrinter& printer, WfWorkflow* workflow, TTY& writer,
                            int32_t process);

    // For tests and the owner.
    CTreeView& Tree() { return m_tree; }
    CRListBox& List() { return m_list; }
    pf::Button& NewButton() { return m_newButton; }
    pf::Button& DeleteButton() { return m_deleteButton; }
    pf::Button& RemoveButton() { return m_removeButton; }
    pf::Button& ParticipantsButton() { return m_participantsButton; }
    SplitterBar* Splitter() const { return m_splitter.get(); }
    Mode GetMode() const { return m_mode; }
    DataTreeNode* GetCurrentNode() const { return m_currentNode; }
    DataTreeNode* GetSelectedNode() const;
    DataTreeNode* FindNode(const WfWorkflow* workflow) const;
    int RowCount();
    BoundData* RowItem(int row) const;
    bool IsUndoPending() const { return m_undoPending; }
    const std::string& CaptionText() const { return m_captionText; }
    FindReplaceDlg* GetFindDialog() const { return m_findDialog.get(); }
    // The shared find state of the program (null: the view's own).
    void SetFindState(FindState* state) { m_find = state != nullptr ? state : &m_ownFind; }
    const FindState& GetFindState() const { return *m_find; }
    unsigned DataFormat() const { return m_dataFormat; }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnRButtonDown(unsigned flags, pf::Point point) override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;

private:
    struct FindMark {
        DataTreeNode* node = nullptr;
        int column = 0;
        int row = 0;
        int32_t start = 0;
        int32_t end = 0;
        std::string text;
        bool valid = false;  // origin: valid; last match: found
    };

    void InitControls();
    void RecalcLayout();
    void InsertListRow(int row, BoundData* item);
    void DeleteListRow(int row);
    void DeleteAllListRows();
    void FillRow(BoundData* item, int row);
    void ApplyRowToItem(BoundData* item, int row);
    void AppendBlankRow(int row);
    std::unique_ptr<BoundData> NewBlankItem();
    void OnSelChanged(pf::TreeItem oldItem, pf::TreeItem newItem);
    void SelectTreeItemQuietly(pf::TreeItem item);
    void OnCellChanged();
    void OnCellMoved();
    void TakeType(int row, int32_t type);
    void SetTypeDefaults(int row, int32_t type);
    void DiscardPendingUndo();
    void BeginUndo(int32_t operation);
    void SetModified();
    int Ask(int textId, int secondId = 0);
    void Error(int textId);
    void Error(const std::string& text);
    bool AnyRowInUse();
    bool IsInUse(BoundData* item);
    WfWorkflow* NodeWorkflow(const DataTreeNode* node) const;
    std::string NodeCaption(const DataTreeNode* node) const;
    void CopyItems(const std::vector<const BoundData*>& items);
    void ClearAllRowsForDelete(DataTreeNode* node);
    void RemoveModelItem(DataTreeNode* node, BoundData* item);
    // Find.
    bool IsOriginText(const std::string& find, bool matchCase) const;
    int SearchTables(const std::string& find, bool matchCase, bool wholeWord);
    int SearchCurrentTable(const std::string& find, bool matchCase, bool wholeWord, bool wrapPass);
    int SearchOtherTable(DataTreeNode* node, const std::string& find, bool matchCase,
                         bool wholeWord);
    void ShowMatch(DataTreeNode* node, int column, int row, int32_t start, int32_t end,
                   const std::string& find);
    void FindMessage(int textId, const std::string& find);
    void ReplaceCurrent(FindReplaceDlg& dialog);
    void ForgetRolesOfEditedCell(int column, int row);
    void ReplaceAll(FindReplaceDlg& dialog);

    WfBusProcess* m_process = nullptr;  // not owned
    UndoMgr* m_undo = nullptr;          // not owned
    DataViewHost* m_host = nullptr;     // not owned

    CTreeView m_tree;
    CRListBox m_list;
    pf::Static m_caption;
    pf::Button m_newButton;
    pf::Button m_deleteButton;
    pf::Button m_removeButton;
    pf::Button m_participantsButton;
    std::unique_ptr<SplitterBar> m_splitter;
    std::unique_ptr<pf::Font> m_font;
    bool m_controlsReady = false;

    VOwnedCollect<DataTreeNode> m_nodes;
    DataTreeNode* m_currentNode = nullptr;
    WfWorkflow* m_shownWorkflow = nullptr;
    pf::TreeItem m_root = 0;
    Mode m_mode = Mode::kDefinedOnly;
    std::string m_captionText;

    // The item behind each list row; the last is the blank row's.
    std::vector<BoundData*> m_rowItems;
    std::unique_ptr<BoundData> m_blankItem;
    int m_curRow = 0;
    int m_curColumn = 0;

    bool m_rowsChanged = false;
    bool m_keepBlankRow = false;
    bool m_suppressSelection = false;
    bool m_listFocus = false;
    bool m_inCellChange = false;

    // Undo of this view's last operation.
    bool m_undoPending = false;
    bool m_undoInProgress = false;
    int m_undoScope = 0;
    int m_heldColumn = 0;
    int m_heldRow = 0;
    int32_t m_selStart = 0;
    int32_t m_selEnd = 0;
    std::string m_heldText;
    std::vector<BoundData*> m_heldItems;  // in their tables while they can come back
    DataTreeNode* m_undoNode = nullptr;

    // Find and replace.
    std::unique_ptr<FindReplaceDlg> m_findDialog;
    std::unique_ptr<FindReplaceDlg> m_closedDialog;  // ended; deleted with the next one
    FindMark m_origin;
    FindMark m_lastMatch;
    // The find text, replacement and options: the program's shared ones
    // once handed in, else the view's own.
    FindState m_ownFind;
    FindState* m_find = &m_ownFind;

    unsigned m_dataFormat = 0;
    DataPrintOptions m_printOptions;
    MapPrinter* m_printer = nullptr;  // not owned
};
