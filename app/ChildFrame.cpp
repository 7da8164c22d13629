#include "app/ChildFrame.h"

#include "app/GroupWindow.h"
#include "app/MainFrame.h"
#include "app/PageKind.h"
#include "app/QuarvinApp.h"
#include "app/QuarvinView.h"
#include "app/TabView.h"
#include "platform/Document.h"
#include "platform/Resources.h"

namespace {
// The document's tabbed view of the frame.
CQuarvinView* TabsOf(const pf::MdiChild& frame) {
    pf::Document* doc = frame.GetActiveDocument();
    if (doc == nullptr) return nullptr;
    for (pf::View* view : doc->GetViews()) {
        auto* tabs = dynamic_cast<CQuarvinView*>(view);
        if (tabs != nullptr && tabs->GetParentFrame() == &frame) return tabs;
    }
    return nullptr;
}
}  // namespace

int CChildFrame::MenuIdOf(const pf::View* view) {
    switch (KindOfPage(view)) {
        case PageKind::kScripts:
            return kScriptsMenu;
        case PageKind::kFields:
            return kFieldsMenu;
        case PageKind::kData:
            return kDataMenu;
        case PageKind::kProtocol:
            return kProtocolMenu;
        default:
            return kMapMenu;
    }
}

const pf::Menu* CChildFrame::FrameMenu(const pf::MdiChild& frame, int id) {
    // The application's copy, as its start left it (without the walker's
    // items when the walker is missing).
    pf::MdiFrame* main = frame.GetMDIFrame();
    auto* app = main != nullptr ? dynamic_cast<CQuarvinApp*>(main->GetApp()) : nullptr;
    if (app != nullptr) {
        if (const pf::Menu* menu = app->GetFrameMenu(id)) return menu;
    }
    return pf::FindMenu(id);
}

const pf::Menu* CChildFrame::GetFrameMenu() const {
    return FrameMenu(*this, MenuIdOf(GetActiveView()));
}

bool CChildFrame::OpensMaximized() const {
    pf::MdiChild* active = GetMDIFrame() != nullptr ? GetMDIFrame()->MDIGetActive() : nullptr;
    return active == nullptr || active == this || active->IsMaximized();
}

void CChildFrame::OnMDIActivate(bool active, pf::MdiChild* other) {
    auto* main = dynamic_cast<CMainFrame*>(GetMDIFrame());
    if (main == nullptr) return;
    if (active) {
        // Printing follows the active document.
        if (CQuarvinView* tabs = TabsOf(*this)) tabs->SetPrinterMap();
        if (GetActiveView() != nullptr) main->OnViewActivated(GetActiveView(), true);
    } else if (other == nullptr) {
        // The last child went: every view toolbar is stowed.
        main->OnViewActivated(nullptr, false);
    }
}

void CChildFrame::OnActiveViewChanged() {
    if (auto* main = dynamic_cast<CMainFrame*>(GetMDIFrame()); main != nullptr) {
        main->OnViewActivated(GetActiveView(), true);
    }
}

bool CChildFrame::OnCmdMsg(int id, pf::CmdUI* ui) {
    pf::View* view = GetActiveView();
    auto* tabs = view != nullptr ? dynamic_cast<CTabView*>(view->GetParent()) : nullptr;
    if (tabs != nullptr && tabs->OnCmdMsg(id, ui)) return true;
    return pf::MdiChild::OnCmdMsg(id, ui);
}

void CChildFrame::OnDestroyingFrame() {
    CQuarvinView* tabs = TabsOf(*this);
    if (tabs != nullptr && tabs->GetGroupWindows() != nullptr) tabs->GetGroupWindows()->CloseAll();
}
