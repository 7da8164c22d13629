#pragma once
// Commands by number and the objects that answer them. A menu item, a key or
// a toolbar button gives a command id; the main frame offers it along the
// route: the active view (which may offer it to a view it belongs to first),
// its document, the view's child frame, the main frame, the application.
// The first object that handles it ends the route.
//
// The same route answers the question "how does this item look now": an
// update-UI object (CmdUI) for the command travels the route until an
// object sets its state. A command that no object answers is disabled, and a
// command disabled by its handler is not run.
#include <cstdint>
#include <string>
#include <string_view>

namespace pf {

// The framework's own command ids (the numbers the menus name).
namespace cmd {
constexpr int kFileNew = 57600;
constexpr int kFileOpen = 57601;
constexpr int kFileClose = 57602;
constexpr int kFileSave = 57603;
constexpr int kFileSaveAs = 57604;
constexpr int kFilePrintSetup = 57606;
constexpr int kFileMruFirst = 57616;  // the first recent file; 16 in all
constexpr int kFileMruLast = 57631;
constexpr int kAppAbout = 57664;
constexpr int kAppExit = 57665;
constexpr int kWindowCascade = 57650;
constexpr int kWindowTileHorz = 57651;
constexpr int kWindowArrange = 57649;
}  // namespace cmd

// The state of one menu item or button, filled by the command's update
// handler.
class CmdUI {
public:
    explicit CmdUI(int id, uint64_t pass = 0) : m_id(id), m_pass(pass) {}
    int Id() const { return m_id; }
    // The update pass the item is asked in (NewUpdatePass), 0 for an item
    // asked alone. The items of one pass (the menu bar and the tool bars
    // brought up to date at idle time) are asked one after the other with
    // nothing changing between them, so a handler may keep what it worked
    // out for one item of the pass for the next ones.
    uint64_t Pass() const { return m_pass; }
    void Enable(bool enable = true) {
        m_enabled = enable;
        m_touched = true;
    }
    // 0 unchecked, 1 checked, 2 indeterminate.
    void SetCheck(int check = 1) {
        m_check = check;
        m_touched = true;
    }
    void SetText(std::string_view text) {
        m_text = std::string(text);
        m_hasText = true;
        m_touched = true;
    }
    bool IsEnabled() const { return m_enabled; }
    int GetCheck() const { return m_check; }
    bool HasText() const { return m_hasText; }
    const std::string& Text() const { return m_text; }
    // True once a handler said anything about the item.
    bool Touched() const { return m_touched; }

private:
    int m_id;
    uint64_t m_pass = 0;
    bool m_enabled = true;
    int m_check = 0;
    bool m_hasText = false;
    bool m_touched = false;
    std::string m_text;
};

// A number for a new update pass, never 0 and never given before.
inline uint64_t NewUpdatePass() {
    static uint64_t last = 0;
    return ++last;
}

class CmdTarget {
public:
    virtual ~CmdTarget() = default;
    // Runs the command (ui null) or fills its update object (ui given).
    // Answers true when this object handles the command: it ran it, or it
    // has an update handler for it. A handler that has none answers false,
    // so the route goes on.
    virtual bool OnCmdMsg(int id, CmdUI* ui) {
        (void)id;
        (void)ui;
        return false;
    }
};

}  // namespace pf
