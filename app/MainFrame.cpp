#include "app/MainFrame.h"

#include <cstdio>
#include <vector>

#include "MODEL/CycleTime.h"
#include "MODEL/WfAppModel.h"
#include "MODEL/WfBusProcess.h"
#include "MODEL/WfWorkflow.h"
#include "app/PageKind.h"
#include "app/QuarvinDoc.h"
#include "app/ToolbarsDlg.h"
#include "app/common/FindReplaceDlg.h"
#include "dataforms/DataView.h"
#include "dataforms/FormsView.h"
#include "platform/Document.h"
#include "protocol/SettingsView.h"
#include "script/views/ScriptView.h"
#include "platform/BarState.h"
#include "platform/Help.h"
#include "platform/Profile.h"
#include "platform/Resources.h"
#include "platform/StatusBar.h"
#include "platform/ToolBar.h"
#include "platform/View.h"
#include "platform/WinApp.h"

namespace {

struct BarRecord {
    int id;
    int bitmap;
    int title;
    std::vector<int> buttons;
};

const std::array<BarRecord, CMainFrame::kBarCount>& Bars() {
    static const std::array<BarRecord, CMainFrame::kBarCount> bars = {{
        {123, 300, 8650, {57600, 57601, 57603, 0,     57607, 0,     57643, 57635,
                          57634, 57637, 32810, 0,     57636, 32825, 57641, 0,
                          57642, 32824, 0,     32822, 32826, 0,     57668}},
        {124, 303, 8653, {32847, 32848, 32849, 0, 32850, 32851, 32852, 32853}},
        {125,
         301,
         1220,
         {57608, 0, 32792, 0, 32797, 32798, 32799, 0, 32938, 32939, 0, 32794, 32795, 33040, 32832,
          32796}},
        {126, 302, 1221, {32843, 32845, 0, 33024, 32844, 0, 32837, 32836, 0, 32985, 32986, 32987}},
        {127, 357, 1223, {32840, 32841, 32842, 0, 32919, 0, 32985, 32986, 32987}},
        {128, 358, 1224, {33013, 33043, 0, 33028, 0, 33030, 0, 32985, 32986, 32987}},
        {129,
         359,
         1222,
         {32833, 32834, 32835, 0, 32952, 0, 32953, 32954, 32955, 32956, 32957, 0, 32837, 32836, 0,
          32985, 32986, 32987}},
    }};
    return bars;
}

constexpr int kBarStateName = 1003;  // "Zantiro Process Quarvin"
constexpr int kSummarySection = 8655;
constexpr int kBarsKey = 8656;
constexpr int kNeedsCheck = 9906, kInconsistent = 9905, kCycleFormat = 180;
constexpr int kHelpIndex = 57666, kHelpUsing = 57667, kHelpFinder = 57670, kHelp = 57669,
              kContextHelp = 57668;

int32_t* OptionOf(AppOptions& o, int index) {
    switch (index) {
        case CMainFrame::kStandard:
            return &o.ToolbarStandard;
        case CMainFrame::kProcess:
            return &o.ToolbarProcess;
        case CMainFrame::kMapBar:
            return &o.ToolbarMap;
        case CMainFrame::kDataBar:
            return &o.ToolbarData;
        case CMainFrame::kScriptsBar:
            return &o.ToolbarScripts;
        case CMainFrame::kProtocolBar:
            return &o.ToolbarProtocol;
        default:
            return &o.ToolbarFields;
    }
}

// The Find or Replace dialog a page has open, or null.
FindReplaceDlg* FindDialogOf(pf::View* view) {
    if (auto* v = dynamic_cast<DataView*>(view)) return v->GetFindDialog();
    if (auto* v = dynamic_cast<FormsView*>(view)) return v->GetFindDialog();
    if (auto* v = dynamic_cast<SettingsView*>(view)) return v->GetFindDialog();
    if (auto* v = dynamic_cast<ScriptView*>(view)) return v->GetFindDialog();
    return nullptr;
}

}  // namespace

CMainFrame::CMainFrame() = default;

void CMainFrame::CloseOtherFindDialogs(pf::View* active) {
    if (GetApp() == nullptr) return;
    // One Find or Replace dialog at a time, the active page's: the others
    // close as they would by their Close button.
    std::vector<FindReplaceDlg*> open;
    for (pf::Document* doc : GetApp()->GetDocuments()) {
        for (pf::View* view : doc->GetViews()) {
            if (view == active) continue;
            FindReplaceDlg* dialog = FindDialogOf(view);
            if (dialog != nullptr && dialog->IsWindow()) open.push_back(dialog);
        }
    }
    for (FindReplaceDlg* dialog : open) dialog->SendMessage(pf::wm::kClose);
}
CMainFrame::~CMainFrame() = default;

std::string CMainFrame::SettingsFile() const {
    return GetApp() != nullptr ? GetApp()->GetProfileName() : std::string();
}

bool CMainFrame::Create(int resourceId, uint32_t style, pf::WinApp* app, WfAppModel* model) {
    m_model = model;
    if (!LoadFrame(resourceId, style, app)) return false;
    m_statusBar = std::make_unique<pf::StatusBar>();
    if (!m_statusBar->Create(*this, kStatusBarId) ||
        !m_statusBar->SetIndicators({0, kStatusPane})) {
        return false;
    }
    m_statusBar->SetPaneText(1, "");
    if (m_model != nullptr) {
        AppOptions& o = m_model->Options();
        m_wanted = {o.ToolbarMap, o.ToolbarData, o.ToolbarScripts, o.ToolbarProtocol,
                    o.ToolbarFields};
    }
    const bool firstRun = pf::GetProfileInt(pf::LoadString(kSummarySection),
                                            pf::LoadString(kBarsKey), 0, SettingsFile()) == 0;
    for (int i = 0; i < kBarCount; ++i) {
        const BarRecord& r = Bars()[static_cast<size_t>(i)];
        auto bar = std::make_unique<pf::ToolBar>();
        // Hidden before its buttons are loaded, a bar makes them only when it
        // is first shown. Every bar of a saved layout is placed (and, as
        // saved, hidden) by the layout.
        const bool hidden = i != kStandard || !firstRun;
        if (!bar->Create(*this, r.id)) return false;
        if (hidden) bar->Show(false);
        if (!bar->LoadToolBar(r.bitmap, r.buttons)) return false;
        bar->Dock(pf::DockSide::kTop);
        bar->SetTitle(pf::LoadString(r.title));
        if (!firstRun || i == kStandard) m_placed[static_cast<size_t>(i)] = 1;
        m_bars[static_cast<size_t>(i)] = std::move(bar);
    }
    if (!firstRun) {
        std::vector<pf::ToolBar*> bars;
        for (auto& b : m_bars) bars.push_back(b.get());
        std::vector<bool> placed;
        pf::LoadBarState(bars, pf::LoadString(kBarStateName), SettingsFile(), &placed);
        // A bar the layout does not name stays shown, docked at the top.
        for (size_t i = 0; i < bars.size(); ++i) {
            if (!placed[i]) bars[i]->Show(true);
        }
    }
    Invalidate();
    return true;
}

void CMainFrame::ShowGeneralBars() {
    if (m_model == nullptr) return;
    ShowToolbar(kStandard, m_model->Options().ToolbarStandard != 0);
    ShowToolbar(kProcess, m_model->Options().ToolbarProcess != 0);
}

pf::ToolBar* CMainFrame::GetToolBar(int index) const {
    if (index < 0 || index >= kBarCount) return nullptr;
    return m_bars[static_cast<size_t>(index)].get();
}

int CMainFrame::ActiveViewBar() const {
    const PageKind kind = KindOfPage(GetActiveView());
    return kind == PageKind::kNone ? -1 : kMapBar + static_cast<int>(kind);
}

void CMainFrame::FloatAt(int index, int offset) {
    (void)offset;
    pf::ToolBar* bar = GetToolBar(index);
    if (bar == nullptr || m_placed[static_cast<size_t>(index)] != 0) return;
    // A bar shown for the first time is docked at the top in a row of its
    // own: a floating bar would stand over the page's tabs and tool box.
    if (bar->IsFloating()) bar->Dock(pf::DockSide::kTop);
    m_placed[static_cast<size_t>(index)] = 1;
}

void CMainFrame::ShowToolbar(int index, bool show) {
    pf::ToolBar* bar = GetToolBar(index);
    if (bar == nullptr) {
        Invalidate();
        return;
    }
    if (index <= kProcess) {
        if (show) {
            bar->Show(true);
            FloatAt(index, index == kStandard ? 0 : 10);
        } else {
            bar->Show(false);
        }
    } else {
        int& wanted = m_wanted[static_cast<size_t>(index - kMapBar)];
        if (show) {
            wanted = 1;
            if (ActiveViewBar() == index) {
                bar->Show(true);
                FloatAt(index, 20);
            }
        } else {
            bar->Show(false);
            wanted = 0;
        }
    }
    Invalidate();
}

void CMainFrame::OnViewActivated(pf::View* view, bool active) {
    auto stow = [this](int index) {
        pf::ToolBar* bar = GetToolBar(index);
        if (bar != nullptr && bar->IsVisible()) {
            m_wanted[static_cast<size_t>(index - kMapBar)] = 1;
            bar->Show(false);
        }
    };
    if (active && view != nullptr) CloseOtherFindDialogs(view);
    const PageKind kind = KindOfPage(view);
    if (view == nullptr || kind == PageKind::kNone) {
        for (int i = kMapBar; i < kBarCount; ++i) stow(i);
    } else if (active) {
        const int own = kMapBar + static_cast<int>(kind);
        for (int i = kMapBar; i < kBarCount; ++i) {
            if (i != own) stow(i);
        }
        pf::ToolBar* bar = GetToolBar(own);
        int& wanted = m_wanted[static_cast<size_t>(own - kMapBar)];
        if (bar->IsVisible()) {
            wanted = 1;
        } else if (wanted == 1) {
            bar->Show(true);
            FloatAt(own, 20);
        }
    }
    Invalidate();
}

void CMainFrame::ShowRecalculating() {
    if (m_statusBar) m_statusBar->SetPaneText(1, pf::LoadString(kRecalculating));
}

void CMainFrame::SaveToolbarState(const std::string& name) {
    if (m_model != nullptr) {
        AppOptions& o = m_model->Options();
        for (int i = kStandard; i <= kProcess; ++i) {
            pf::ToolBar* bar = GetToolBar(i);
            const bool visible = bar != nullptr && bar->IsVisible();
            *OptionOf(o, i) = visible ? 1 : 0;
            if (visible) bar->Show(false);
        }
        const int own = ActiveViewBar();
        if (own >= 0) {
            pf::ToolBar* bar = GetToolBar(own);
            if (bar->IsVisible()) {
                bar->Show(false);
            } else {
                m_wanted[static_cast<size_t>(own - kMapBar)] = 0;
            }
        }
        for (int i = kMapBar; i < kBarCount; ++i) {
            *OptionOf(o, i) = m_wanted[static_cast<size_t>(i - kMapBar)];
        }
        m_model->SaveAllSettings();
    }
    std::vector<pf::ToolBar*> bars;
    for (auto& b : m_bars) bars.push_back(b.get());
    pf::SaveBarState(bars, name, SettingsFile());
}

void CMainFrame::OnClose() {
    // Once the frame is going, a later close (the toolkit closes every
    // window as the program quits) must not store the bars again.
    const bool again = m_closing || !IsWindow();
    if (!again) {
        m_closing = true;
        SaveToolbarState(pf::LoadString(kBarStateName));
        // Storing the layout hides the bars; they come back at once, so
        // they stay as they are while the save question is up (and after a
        // cancelled close) until the program ends.
        if (m_model != nullptr) {
            if (m_model->Options().ToolbarStandard != 0) GetToolBar(kStandard)->Show(true);
            if (m_model->Options().ToolbarProcess != 0) GetToolBar(kProcess)->Show(true);
        }
        const int own = ActiveViewBar();
        if (own >= 0 && m_wanted[static_cast<size_t>(own - kMapBar)] == 1)
            GetToolBar(own)->Show(true);
    }
    pf::MdiFrame::OnClose();
    if (again) return;
    m_closing = false;
}

void CMainFrame::UpdateStatusPane() {
    if (!m_statusBar) return;
    pf::View* view = GetActiveView();
    if (view == nullptr || KindOfPage(view) == PageKind::kNone) return;
    auto* doc = dynamic_cast<CQuarvinDoc*>(view->GetDocument());
    WfBusProcess* process = doc != nullptr ? doc->GetProcess() : nullptr;
    if (process == nullptr) return;
    std::string text;
    if (process->NeedsCheck() != 0) {
        text = pf::LoadString(kNeedsCheck);
    } else if (process->CountErrors() > 0) {
        text = pf::LoadString(kInconsistent);
    } else {
        // The first primary workflow in the process's order. Asked at every
        // idle pass: the walk stops there instead of listing every workflow
        // of a large map first.
        const int32_t count = process->GetComponentCount();
        for (int32_t i = 0; i < count; ++i) {
            WfComponent* component = process->GetComponentAt(i);
            if (component == nullptr || component->GetType() != WfComponent::kWorkflow) continue;
            auto* w = dynamic_cast<WfWorkflow*>(component);
            if (w == nullptr || w->IsPrimary() == 0) continue;
            CycleTime time;
            w->GetCycleTime(time);
            char buffer[128];
            std::snprintf(buffer, sizeof buffer, pf::LoadString(kCycleFormat).c_str(),
                          static_cast<int>(time.GetDays()), static_cast<int>(time.GetHours()),
                          static_cast<int>(time.GetMinutes()));
            text = buffer;
            break;
        }
    }
    m_statusBar->SetPaneText(1, text);
}

void CMainFrame::OnUpdateBars() {
    for (auto& bar : m_bars) {
        if (bar && bar->IsVisible()) bar->UpdateButtons();
    }
    UpdateStatusPane();
}

bool CMainFrame::OnCmdMsg(int id, pf::CmdUI* ui) {
    switch (id) {
        case kToolbarsCommand:
            if (ui == nullptr) {
                CToolbarsDlg dialog(*this);
                dialog.DoModal();
            }
            return true;
        case kStatusBarId:
            if (ui != nullptr) {
                ui->SetCheck(m_statusBar && m_statusBar->IsVisible() ? 1 : 0);
            } else if (m_statusBar) {
                m_statusBar->Show(!m_statusBar->IsVisible());
            }
            return true;
        case kHelpIndex:
        case kHelpFinder:
        case kHelpUsing:
        case kHelp:
        case kContextHelp:
            if (ui == nullptr) {
                pf::HelpRequest request;
                request.owner = this;
                request.command = id == kHelpUsing ? pf::help::kHelpOnHelp : pf::help::kIndex;
                // Shift+F1: the help of what is under the mouse, asked of
                // the window there and its parents (a tool palette button
                // names its command's help).
                if (id == kContextHelp) {
                    const pf::Point at = pf::GetCursorPos();
                    for (pf::Window* w = pf::Window::WindowFromPoint(at); w != nullptr;
                         w = w->GetParent()) {
                        pf::Point client = at;
                        w->ScreenToClient(client);
                        const pf::LResult context =
                            w->SendMessage(pf::wm::kHelpHitTest, 0,
                                           static_cast<pf::LParam>(
                                               (static_cast<uint32_t>(client.x) & 0xFFFF) |
                                               ((static_cast<uint32_t>(client.y) & 0xFFFF) << 16)));
                        if (context != 0) {
                            request.command = pf::help::kContext;
                            request.data = static_cast<uint32_t>(context);
                            pf::WinHelp(request);
                            return true;
                        }
                    }
                }
                if (id == kHelp || id == kContextHelp) {
                    // The active page answers its own help request when it
                    // has one (the Scripts tab's word at the caret).
                    if (pf::View* v = GetActiveView();
                        v != nullptr && v->SendMessage(pf::wm::kCommandHelp, 0, 0) != 0)
                        return true;
                    // The help of the active page (its tab's context), else
                    // the map's.
                    request.command = pf::help::kContext;
                    request.data = pf::HelpContextOfResource(127);
                    if (pf::View* v = GetActiveView(); v != nullptr && v->GetParent() != nullptr) {
                        const auto answer =
                            v->GetParent()->SendMessage(0x366, 0, static_cast<pf::LParam>(-1));
                        if (answer != 0) request.data = static_cast<uint32_t>(answer);
                    }
                }
                pf::WinHelp(request);
            }
            return true;
        default:
            return pf::MdiFrame::OnCmdMsg(id, ui);
    }
}
