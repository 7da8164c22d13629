#pragma once
// The page "Scripts" of a document's tabbed view: every script of one
// business process in one place. On the left a tree of the scripts (the
// process, its declarations, its Load, Unload and other procedures, the
// moment scripts of each workflow and process component), on the right a
// title line and the editor. The tree never owns a script: the texts live
// in the process and in its objects' script lists; the view loads the text
// of the selected node into the editor and stores it back when the
// selection moves, before the document is saved or checked, and when a
// command needs the model to be current.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/common/CTreeView.h"
#include "app/common/FindReplaceDlg.h"
#include "app/common/FindState.h"
#include "app/common/SplitterBar.h"
#include "foundation/VObject.h"
#include "foundation/VOwnedCollect.h"
#include "foundation/VString.h"
#include "mapview/MapPrinter.h"
#include "platform/Button.h"
#include "platform/Controls.h"
#include "platform/View.h"
#include "script/views/ScriptEdit.h"

class LinkError;
class PagePrinter;
class TTY;
class VPort;
class WfAnchor;
class WfBusProcess;
class WfComponent;
class WfMolecule;
class WfWorkflow;

namespace pf {
class Font;
}

// The record of one tree item: what its text covers.
class ScriptTreeItem : public VObject {
public:
    // Node kinds.
    static constexpr int kProcess = 0;
    static constexpr int kDeclarations = 1;
    static constexpr int kLoad = 2;
    static constexpr int kUnload = 3;
    static constexpr int kProcedures = 4;
    static constexpr int kProcedure = 5;
    static constexpr int kWorkflow = 6;
    static constexpr int kAct = 7;
    static constexpr int kState = 8;
    static constexpr int kNotification = 9;
    static constexpr int kComponent = 10;
    static constexpr int kMethod = 11;
    static constexpr int kEvent = 12;

    ScriptTreeItem(int kind, WfAnchor* owner, uint8_t key) : kind(kind), owner(owner), key(key) {}

    int kind = 0;
    WfAnchor* owner = nullptr;  // not owned; none for the process's own nodes
    // The moment code, the procedure slot, or the owner's place in the
    // process's component list.
    uint8_t key = 0;
    pf::TreeItem item = 0;
};

// What New reports: a moment script of a workflow (kinds 0 Act, 1 State,
// 2 Notification) or of a process component (4 Method, 5 Event), or a
// procedure (3).
struct NewScriptChoice {
    static constexpr int kAct = 0;
    static constexpr int kState = 1;
    static constexpr int kNotification = 2;
    static constexpr int kProcedure = 3;
    static constexpr int kMethod = 4;
    static constexpr int kEvent = 5;
    int kind = kAct;
    WfAnchor* object = nullptr;
    uint8_t code = 0;
    std::string momentName;
};

// What the page asks of the window that holds it: the sheets it opens.
class AssistantFrame;

class ScriptViewHost {
public:
    // The "New Script" sheet; false when it was not closed with OK.
    virtual bool ChooseNewScript(WfBusProcess& process, NewScriptChoice& choice) = 0;
    // The "New Procedure" sheet: the procedure's name and text.
    virtual bool ChooseNewProcedure(WfBusProcess& process, std::string& name,
                                    std::string& text) = 0;
    // The property sheet of the object's shape; null: the process's
    // definition sheet.
    virtual void ShowProperties(WfAnchor* object) = 0;
    // The Script Assistant's page commands of the view's popup menu (32997,
    // 33011, 32996, 32998): their state with a CmdUI, else the command;
    // false for a command that is not one of them.
    virtual bool OnAssistCommand(int id, pf::CmdUI* ui) {
        (void)id, (void)ui;
        return false;
    }
    // The Script Assistant the host keeps for the view's editor; null when
    // none was opened.
    virtual const AssistantFrame* GetAssistantFrame() const { return nullptr; }

protected:
    ~ScriptViewHost() = default;
};

// What a print of the scripts prints, and where: the options the print
// dialog hands over.
struct ScriptPrintOptions {
    std::string device = "PDF";
    std::string outputFile;
    bool outputAsked = false;  // the print dialog asked for outputFile
    bool allScripts = false;  // else the selected script
    int copies = 1;
};

class ScriptView : public pf::View, public FindReplaceOwner, public PrintedPage {
public:
    // Control ids.
    static constexpr int kNewButton = 1005;
    static constexpr int kValidateButton = 1006;
    static constexpr int kDeleteButton = 1007;
    static constexpr int kEditor = 1010;
    static constexpr int kTitle = 1056;
    static constexpr int kSplitter = 1060;
    static constexpr int kTree = 1109;
    // Commands.
    static constexpr int kCmdNew = 32840;
    static constexpr int kCmdValidate = 32841;
    static constexpr int kCmdDelete = 32842;
    static constexpr int kCmdProperties = 32822;
    static constexpr int kCmdSelectObject = 32824;
    static constexpr int kCmdClear = 32810;
    static constexpr int kCmdFindNext = 32825;
    static constexpr int kCmdExpandBranch = 32985;
    static constexpr int kCmdExpandAll = 32986;
    static constexpr int kCmdCollapseBranch = 32987;
    static constexpr int kCmdUndo = 57643;
    static constexpr int kCmdCut = 57635;
    static constexpr int kCmdCopy = 57634;
    static constexpr int kCmdPaste = 57637;
    static constexpr int kCmdSelectAll = 57642;
    static constexpr int kCmdFind = 57636;
    static constexpr int kCmdReplace = 57641;
    static constexpr int kCmdPrint = 57607;
    // Refresh flags.
    static constexpr int kRefreshAdd = 1;
    static constexpr int kRefreshAll = 7;
    // Splitter drag range and the tab view's template.
    static constexpr int kSplitMin = 150;
    static constexpr int kSplitMax = 350;
    static constexpr int kTemplate = 172;
    // The help context of the page.
    static constexpr uint32_t kHelpContext = 0x20000 + kTemplate;
    // Update hints: 16..31 store the pending text.
    static constexpr int kHintCommitFirst = 16;
    static constexpr int kHintCommitLast = 31;
    // The tabbed view's hint for the page about to be shown (the hint's
    // object).
    static constexpr int kHintPageShown = 32;

    ScriptView();
    ~ScriptView() override;

    // What the tabbed view hands in before the first update.
    // Handed in after the first update, the process is shown at once.
    void SetBusinessProcess(WfBusProcess* process);
    // A page first updated while it is hidden (the tab behind the map at
    // the open) makes its controls, fills its tree and loads its text when
    // it is first needed: shown, activated, or reached by a command, a
    // print, the report, a find or a Go To. Until then it holds no text of
    // its own, so a commit has nothing to store and an update hint nothing
    // to refresh: the fill reads the process as it is by then.
    void FillIfPending() {
        if (m_fillPending) Fill();
    }
    bool IsFillPending() const { return m_fillPending; }
    void SetHost(ScriptViewHost* host) { m_host = host; }
    // The folder of the script language's help file ("krl2.hlp"), with its
    // trailing separator.
    void SetHelpFolder(const std::string& folder) { m_helpFolder = folder; }

    void OnInitialUpdate() override;
    void OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) override;
    void OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) override;
    void OnDraw(pf::DC& dc) override;
    bool OnCmdMsg(int id, pf::CmdUI* ui) override;

    // The tree and the texts.
    void RefreshTree(int flags);
    // The root's text: the process's name, or "Business Process" while it has none.
    std::string ProcessNameText() const;
    void LoadNodeText(ScriptTreeItem* node);
    bool StoreNodeText(ScriptTreeItem* node);
    // The text loading the node would show.
    std::string NodeText(const ScriptTreeItem* node) const;

    // Commands.
    void OnNew();
    void AddObjectScript(WfWorkflow* workflow, const std::string& momentName, uint8_t code,
                         int kind);
    void AddComponentScript(WfMolecule* component, const std::string& momentName, uint8_t code,
                            int kind);
    void AddProcedure(const std::string& name, const std::string& text);
    void OnValidate();
    void GoToError(const LinkError& error);
    void OnDelete();
    void OnProperties();
    void OnSelectObject();
    // The help request (F1, wm::kCommandHelp): the highlighted item of the
    // view's menu, the Assistant's page when the focus is in it, the word
    // at the caret in "krl2.hlp", else the page's own topic. Always answers.
    bool OnCommandHelp();
    // The command of the menu item highlighted now, 0 for none.
    int GetHighlightedCommand() const { return m_highlighted; }

    // Find and replace.
    void OnFind(bool findOnly);
    void OnFindNextCommand();
    bool FindNext(const std::string& text, bool down, bool matchCase);
    void OnFindReplace(FindReplaceDlg& dialog, findreplace::Request request) override;

    // Printing and the report.
    bool PrintScripts(const ScriptPrintOptions& options);
    void SetPrintOptions(const ScriptPrintOptions& options) { m_printOptions = options; }
    const ScriptPrintOptions& GetPrintOptions() const { return m_printOptions; }
    // The application's printer: the Print command goes through its print
    // dialog and prints on what that chose.
    void SetPrinter(MapPrinter* printer) { m_printer = printer; }
    // The print dialog "Print Script": true on OK, with the printer, the
    // copies and the selected or all scripts taken into the print options.
    bool DoPrintDialog(MapPrinter& printer);
    bool PrintSetup(MapPrinter& printer) override { return DoPrintDialog(printer); }
    // Prints the dialog's choices with the progress window; answers 1.
    int32_t Print(MapPrinter& printer) override;
    // Kind 0 the process's own section, 1 a workflow's, 2 a component's.
    // The writer writes on the printer's port; the view ends no page.
    void WriteScriptsToReport(PagePrinter& printer, WfComponent* object, TTY& writer,
                              int reportKind);

    // For tests and the owner: reaching a control fills a pending page.
    CTreeView& Tree() {
        FillIfPending();
        return m_tree;
    }
    ScriptEdit& Editor() {
        FillIfPending();
        return m_editor;
    }
    pf::Static& Title() {
        FillIfPending();
        return m_title;
    }
    pf::Button& NewButton() {
        FillIfPending();
        return m_newButton;
    }
    pf::Button& ValidateButton() {
        FillIfPending();
        return m_validateButton;
    }
    pf::Button& DeleteButton() {
        FillIfPending();
        return m_deleteButton;
    }
    SplitterBar& Splitter() {
        FillIfPending();
        return m_splitter;
    }
    // The nodes and the title read a pending page filled, as the controls do.
    ScriptTreeItem* GetCurrentNode() const {
        FillBeforeReading();
        return m_currentNode;
    }
    ScriptTreeItem* GetSelectedNode() const;
    ScriptTreeItem* FindNode(int kind, const WfAnchor* owner, int key) const;
    const std::string& TitleText() const {
        FillBeforeReading();
        return m_titleText;
    }
    // False on a pending page, which has no text of its own yet.
    bool IsTextModified() const { return m_textModified; }
    FindReplaceDlg* GetFindDialog() const { return m_findDialog.get(); }
    // The shared find state of the program (null: the view's own).
    void SetFindState(FindState* state) { m_find = state != nullptr ? state : &m_ownFind; }
    const FindState& GetFindState() const { return *m_find; }
    bool CanFindNext() const { return m_findNextOn; }
    const std::string& LastFind() const { return m_find->findText; }

protected:
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;
    bool OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) override;
    void OnSize(unsigned type, int cx, int cy) override;
    void OnShowWindow(bool show, unsigned status) override;
    void OnRButtonUp(unsigned flags, pf::Point point) override;
    // The popup menu 332 at a point of the view, its items set by their
    // update rules; the chosen command runs.
    void ShowContextMenu(pf::Point client);
    void OnDestroy() override;
    pf::LResult WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) override;

private:
    // The first update's work: the controls, the tree and the root's text.
    void Fill();
    // True while the page has never been made ready and is not shown.
    bool IsUnmadeAndHidden() const;
    // The fill is what a first update would have done: a reader that only
    // looks still meets the page as it would have been.
    void FillBeforeReading() const {
        if (m_fillPending) const_cast<ScriptView*>(this)->Fill();
    }
    void InitControls();
    void RecalcLayout();
    void OnSelChanged(pf::TreeItem oldItem, pf::TreeItem newItem);
    void OnEditorChange();
    void ShowText(const std::string& title, const std::string& text);
    ScriptTreeItem* NodeOf(pf::TreeItem item) const;
    ScriptTreeItem* AddNode(int kind, WfAnchor* owner, uint8_t key, pf::TreeItem parent,
                            pf::TreeItem after, const std::string& text, int image);
    void RemoveBranch(pf::TreeItem item);
    bool NodeStillHasScript(const ScriptTreeItem* node) const;
    pf::TreeItem SortedPlace(pf::TreeItem parent, const std::string& text) const;
    void SelectNode(ScriptTreeItem* node);
    void PutCaretOnLine(int line);
    // The texts of the model.
    int ProcedureSlotCount() const;
    const VString* ProcedureSlot(int slot) const;
    std::string SlotName(int slot) const;
    std::string ObjectText(WfAnchor* owner) const;
    std::string ProcessText() const;
    std::string DisplayName(WfAnchor* owner) const;
    std::string MomentName(WfAnchor* owner, int list, uint8_t code, int textKind) const;
    int ComponentIndex(const WfAnchor* owner) const;
    static int ListOfKind(int kind);
    static bool IsJoinedKind(int kind);
    // Storing.
    void StoreAt(ScriptTreeItem* node, const std::string& text);
    // Find.
    int SearchText(const std::string& text, const std::string& find, int selStart, int selEnd,
                   bool matchCase) const;
    bool SelectMatch(int start, int length);
    void NotFound(const std::string& find);
    void ReplaceAll(FindReplaceDlg& dialog);
    // Printing.
    void PrintSection(TTY& writer, const std::string& title, const std::string& text, bool report);
    void PrintEditorText(TTY& writer, const std::string& title);
    void PrintObjectScripts(TTY& writer, WfAnchor* owner, bool report);
    void PrintLines(TTY& writer, const std::string& text, bool report);
    void PrintTitle(TTY& writer, const std::string& title);

    WfBusProcess* m_process = nullptr;  // not owned
    ScriptViewHost* m_host = nullptr;   // not owned
    int m_highlighted = 0;              // the menu item under the mouse or keyboard
    std::string m_helpFolder;

    CTreeView m_tree;
    ScriptEdit m_editor;
    pf::Static m_title;
    pf::Button m_newButton;
    pf::Button m_validateButton;
    pf::Button m_deleteButton;
    SplitterBar m_splitter;
    std::unique_ptr<pf::Font> m_formFont;
    std::unique_ptr<pf::Font> m_editorFont;
    bool m_controlsReady = false;
    // The first update came while the page was hidden: Fill is still due.
    bool m_fillPending = false;

    VOwnedCollect<ScriptTreeItem> m_nodes;
    ScriptTreeItem* m_currentNode = nullptr;
    WfWorkflow* m_currentWorkflow = nullptr;
    WfMolecule* m_currentComponent = nullptr;
    std::string m_titleText;
    std::string m_processName;
    bool m_textModified = false;
    bool m_noConflictMessage = false;
    // Set while the view itself puts a text into the editor: that is no
    // edit of the designer's.
    bool m_loading = false;

    // Find and replace.
    std::unique_ptr<FindReplaceDlg> m_findDialog;
    std::unique_ptr<FindReplaceDlg> m_closedDialog;
    // The find text, replacement and options: the program's shared ones
    // once handed in, else the view's own.
    FindState m_ownFind;
    FindState* m_find = &m_ownFind;
    int m_scope = 0;
    bool m_findNextOn = false;

    // Where the current round of searching began (the search wraps to the
    // start of the text once, up to there).
    struct FindOrigin {
        ScriptTreeItem* node = nullptr;
        int position = 0;
        bool wrapped = false;
        std::string text;
        bool valid = false;
    };
    FindOrigin m_findOrigin;

    ScriptPrintOptions m_printOptions;
    MapPrinter* m_printer = nullptr;  // not owned
    VPort* m_printPort = nullptr;     // while printing: the port titles switch bold on
};
