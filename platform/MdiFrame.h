#pragma once
// The main frame of a multi-document program and the child frames of its
// documents, over Qt's MDI area. The main frame carries the menu bar (its
// own menu while no document is open, the document template's menu while a
// document's frame is active) and offers every command along the route of
// CmdTarget.h. Closing the main frame asks each modified document to save.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/CmdTarget.h"
#include "platform/Window.h"

namespace pf {

class DocTemplate;
class Document;
class StatusBar;
class MdiChild;
class View;
class WinApp;
struct Menu;
struct MenuItem;
struct MdiFrameImpl;

// How a menu item looks now (for the program's tests and its own checks).
struct MenuItemState {
    bool exists = false;
    bool enabled = false;
    int check = 0;
    bool checkable = false;  // shows a mark (only while checked)
    std::string text;  // as shown, with "&" and the key text
};

class MdiFrame : public Window, public CmdTarget {
public:
    // Frame style: the caption carries the active document's title.
    static constexpr uint32_t kAddToTitle = 0x8000;

    MdiFrame();
    ~MdiFrame() override;

    // Creates the frame: caption = string resourceId's text up to its first
    // line feed, menu and accelerators of resourceId. False when the menu is
    // missing.
    bool LoadFrame(int resourceId, uint32_t style, WinApp* app);
    // The same with a caption and a menu of the caller's (the frame keeps a
    // copy of the menu).
    bool CreateFrame(std::string_view caption, const Menu& menu, uint32_t style, WinApp* app,
                     int id = 0);
    WinApp* GetApp() const { return m_app; }

    // Child frames, in the order they were made.
    std::vector<MdiChild*> GetChildFrames() const;
    MdiChild* MDIGetActive() const;
    void MDIActivate(MdiChild* child);
    // The active child's active view, or null.
    View* GetActiveView() const;
    Document* GetActiveDocument() const;

    // The menu bar shows this menu (a copy is kept). Null: no menu bar.
    void SetMenu(const Menu* menu);
    // The menu the bar shows now, or null.
    const Menu* GetMenu() const;
    // The frame's own menu (shown while no document frame is active).
    const Menu* GetDefaultMenu() const;
    // Removes the item from the menu the bar shows; false when absent.
    bool DeleteMenuItem(int id);
    MenuItemState GetMenuItemState(int id) const;
    // The recent-file entries shown in the File menu (their texts).
    std::vector<std::string> GetRecentFileMenuTexts() const;
    // Puts the menu on the bar if that is still to be done (the frame's
    // window does it before it is shown).
    void MakeMenuBarIfDue();
    // Menus that change while they open (a view's list of named sets): the
    // popup at `path` (positions from the bar down, separators counted) of
    // the menu shown now gets these items (plain items and separators), in
    // the bar too. Safe while that popup is opening. False when the menu
    // shown has no popup there.
    bool SetPopupItems(const std::vector<int>& path, const std::vector<MenuItem>& items);

    // The command along the route; true when some object handled it.
    bool RouteCommand(int id, CmdUI* ui);
    // The update pass for one command: a command nobody answers is disabled.
    void UpdateCommand(CmdUI& ui);
    // Runs the command as the menu does: only when it is enabled. True when
    // it ran.
    bool ExecuteCommand(int id);
    // Updates every menu item (the idle pass and before a menu opens), then
    // the frame's bars (OnUpdateBars), all in one update pass.
    void UpdateMenuItems();
    // The update pass UpdateMenuItems is running now (CmdUI::Pass), 0
    // outside one: the bars updated inside it ask in the same pass.
    uint64_t CurrentUpdatePass() const;
    // The idle update of toolbars and status panes (the frame's own bars).
    virtual void OnUpdateBars() {}
    // A key as the accelerator table of the menu shown now translates it
    // (the active child's template table, else the frame's own): true when
    // it named a command, which then ran. modifiers: mk::kShift,
    // mk::kControl, kAltKey.
    static constexpr unsigned kAltKey = 0x10000;
    bool TranslateAccelerator(unsigned virtualKey, unsigned modifiers);
    // The resource id the frame was made from (its menu and accelerators).
    int GetResourceId() const { return m_resourceId; }

    // Window Cascade, Tile and Arrange Icons (while a child frame is open),
    // and the window list of the menu's "&Window" popup (kFirstChildWindow
    // on, kMoreWindows).
    bool OnCmdMsg(int id, CmdUI* ui) override;

    // The window list: the first nine child frames stand at the end of the
    // menu's "&Window" popup as "&1 title" .. "&9 title" (the active one
    // checked), then "&More Windows..." when there are more.
    static constexpr int kFirstChildWindow = 0xFF00;
    static constexpr int kMoreWindows = 0xFF09;
    static constexpr int kMaxListedWindows = 9;
    // The title of the "&Window" popup the list joins.
    static constexpr const char* kWindowMenuTitle = "&Window";
    // The "&More Windows..." choice: a list of every child frame; the
    // default asks the prompt service to pick one (the program may replace
    // it). Answers the frame chosen, or null.
    virtual MdiChild* ChooseChildWindow();
    // The window list as the "&Window" popup shows it now, and the index of
    // its checked entry (-1 for none).
    std::vector<std::string> GetWindowListTexts() const;
    int GetWindowListChecked() const;
    // Texts of the window list (string ids).
    static constexpr int kMoreWindowsText = 61792;     // "&More Windows..."
    static constexpr int kSelectWindowText = 61793;    // "Select Window"
    static constexpr int kSelectWindowLabel = 61794;   // "&Select Window:"
    static constexpr int kChildWindowPrompt = 61795;   // prompt of a listed window
    static constexpr int kMoreWindowsPrompt = 61796;   // prompt of "&More Windows..." 
    // Ctrl+F6-like stepping through the child frames in the order they were
    // made (next: forward, else backward), wrapping.
    void MDINext(bool next = true);

    // Status bar prompts: the message pane of the frame's status bar.
    void SetMessageBar(StatusBar* bar) { m_messageBar = bar; }
    StatusBar* GetMessageBar() const { return m_messageBar; }
    // Puts the text into the message pane (nothing without a status bar).
    void SetMessageText(std::string_view text);
    std::string GetMessageText() const;
    // The prompt of a command: its string up to the first line feed; the
    // window list's items share one prompt; empty when there is none.
    static std::string CommandPrompt(int id);
    // A menu item is highlighted (flags 0x10 popup, 0x800 separator) or the
    // menu closed (flags 0xFFFF): the message pane shows the item's prompt,
    // nothing for a popup or an item without a prompt, and the idle text
    // ("Ready") once the menu closes.
    static constexpr unsigned kMenuClosed = 0xFFFF;
    static constexpr unsigned kMenuPopup = 0x10;
    virtual void OnMenuSelect(int id, unsigned flags);
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;

    // Files dropped on the frame open through the application.
    void DragAcceptFiles(bool accept = true);
    bool AcceptsDroppedFiles() const;
    virtual void OnDropFiles(const std::vector<std::string>& paths);

    // Platform side.
    MdiFrameImpl* Impl() const { return m_frameImpl.get(); }
    void AddChild(std::unique_ptr<MdiChild> child);
    // Takes a closed child out; deleted once the current message is done.
    void RetireChild(MdiChild* child);
    void DeleteRetired();
    void OnChildActivated(MdiChild* child);
    // The caption: the frame's own, with " - " and the active document's
    // title when the frame was made with kAddToTitle.
    void OnUpdateFrameTitle();

protected:
    bool OnCommand(WParam wParam, LParam lParam) override;
    void OnClose() override;
    void OnDestroy() override;

private:
    void RebuildMenuBar();
    void UpdateWindowList();

    WinApp* m_app = nullptr;
    StatusBar* m_messageBar = nullptr;
    int m_resourceId = 0;
    std::string m_caption;
    bool m_addToTitle = false;
    std::unique_ptr<MdiFrameImpl> m_frameImpl;
};

class MdiChild : public Window, public CmdTarget {
public:
    MdiChild();
    ~MdiChild() override;

    // Creates the child in the frame's MDI area with the document's view
    // (which the child owns).
    bool Create(MdiFrame& frame, Document& document, DocTemplate* docTemplate,
                std::unique_ptr<View> view);
    MdiFrame* GetMDIFrame() const { return m_frame; }
    DocTemplate* GetDocTemplate() const { return m_template; }
    View* GetActiveView() const { return m_activeView; }
    void SetActiveView(View* view);
    Document* GetActiveDocument() const;
    // Sends OnInitialUpdate to the view, sets the title and shows the child
    // (activated).
    void InitialUpdateFrame(bool makeVisible);
    void MDIActivate();
    void MDIMaximize();
    bool IsMaximized() const;
    // The frame's title: the document's title.
    virtual void OnUpdateFrameTitle();
    // Whether InitialUpdateFrame shows the child maximised: when the active
    // child is maximised.
    virtual bool OpensMaximized() const;
    // Closes the frame without asking (its views go first).
    void DestroyFrame();
    // A view the frame does not own (a page inside its view) belongs to the
    // frame: it may become the active view and reaches the frame.
    void AttachView(View& view);
    // The menu the main frame shows while this child is active (the
    // template's menu unless a frame chooses by its active view).
    virtual const Menu* GetFrameMenu() const;
    // Puts GetFrameMenu on the main frame when this child is the active one.
    void UpdateFrameMenu();
    // The child became (active) or stopped being the active child; other is
    // the child on the other side of the change, null when there is none.
    virtual void OnMDIActivate(bool active, MdiChild* other);
    // The active view changed while this child is active (after the views
    // were told and the menu was put on the frame).
    virtual void OnActiveViewChanged() {}

    // Group windows: the frame's own icon, and a last word before a frame
    // goes while its views are still there.
    // The frame shows icon resource `iconId`; false when there is none.
    bool SetFrameIcon(int iconId);
    // The icon resource the frame shows; 0 for none.
    int GetFrameIcon() const { return m_iconId; }
    // Called once as DestroyFrame starts, before any of the frame's views
    // leaves its document: frames that depend on these views close here.
    virtual void OnDestroyingFrame() {}
    // The title OnUpdateFrameTitle shows: the document's title.
    virtual std::string GetFrameTitle() const;

protected:
    void OnClose() override;
    void OnSize(unsigned type, int cx, int cy) override;

private:
    MdiFrame* m_frame = nullptr;
    DocTemplate* m_template = nullptr;
    std::vector<std::unique_ptr<View>> m_views;
    View* m_activeView = nullptr;
    bool m_closing = false;
    int m_iconId = 0;
};

}  // namespace pf
