#pragma once
// The main window: the status bar and seven dockable toolbars, two general
// ones (Standard, Process) whose visibility the user sets and five that
// belong to one page kind each (Map, Data, Scripts, Protocol, Fields) and
// show only while a page of that kind is the active view, when wanted. The
// toolbar layout is kept in the settings file from one run to the next.
#include <array>
#include <memory>
#include <string>

#include "platform/MdiFrame.h"

namespace pf {
class StatusBar;
class ToolBar;
}  // namespace pf
class WfAppModel;

class CMainFrame : public pf::MdiFrame {
public:
    static constexpr int kBarCount = 7;
    enum BarIndex {
        kStandard = 0,
        kProcess = 1,
        kMapBar = 2,
        kDataBar = 3,
        kScriptsBar = 4,
        kProtocolBar = 5,
        kFieldsBar = 6
    };
    static constexpr int kStatusBarId = 59393;
    static constexpr int kStatusPane = 59143;
    static constexpr int kToolbarsCommand = 32959;
    static constexpr int kRecalculating = 9900;

    CMainFrame();
    ~CMainFrame() override;

    // Makes the frame (menu 128) with its status bar and toolbars; on the
    // first run (no layout stored) the Standard bar is docked at the top and
    // the others hidden, else the stored layout is restored.
    bool Create(int resourceId, uint32_t style, pf::WinApp* app, WfAppModel* model);
    // The start-up visibility from the settings: Standard and Process when
    // their settings are on.
    void ShowGeneralBars();

    void ShowToolbar(int index, bool show);
    void OnViewActivated(pf::View* view, bool active);
    void ShowRecalculating();
    // A page became active: the Find or Replace dialog another page has open
    // closes.
    void CloseOtherFindDialogs(pf::View* active);
    void SaveToolbarState(const std::string& name);

    pf::ToolBar* GetToolBar(int index) const;
    pf::StatusBar* GetStatusBar() const { return m_statusBar.get(); }
    int GetWanted(int viewBar) const { return m_wanted[static_cast<size_t>(viewBar)]; }
    bool IsPlaced(int index) const { return m_placed[static_cast<size_t>(index)] != 0; }
    // The bar index of the active view's kind, -1 for none.
    int ActiveViewBar() const;

    bool OnCmdMsg(int id, pf::CmdUI* ui) override;
    void OnUpdateBars() override;

protected:
    void OnClose() override;

private:
    void FloatAt(int index, int offset);
    void UpdateStatusPane();
    std::string SettingsFile() const;

    WfAppModel* m_model = nullptr;
    // Map, Data, Scripts, Protocol, Fields.
    std::array<int, 5> m_wanted{};
    std::unique_ptr<pf::StatusBar> m_statusBar;
    std::array<std::unique_ptr<pf::ToolBar>, kBarCount> m_bars;
    std::array<int, kBarCount> m_placed{};
    bool m_closing = false;
};
