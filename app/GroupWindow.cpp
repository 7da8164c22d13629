#include "app/GroupWindow.h"

#include <memory>

#include "MODEL/WfGroup.h"
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/QuarvinView.h"
#include "foundation/UndoMgr.h"
#include "mapview/MapPrinter.h"
#include "mapview/MapView.h"
#include "platform/Document.h"
#include "platform/Resources.h"
#include "shapes/MapGroup.h"

namespace {
constexpr int kMapLabel = 1220;
constexpr int kMapHelp = 127;
}  // namespace

// ------------------------------------------------------------- GroupView

GroupView::GroupView(CQuarvinView* documentView, MapView* parentMap, MapGroup* group)
    : m_documentView(documentView),
      m_parentMap(parentMap),
      m_groupShape(group),
      m_group(group != nullptr ? group->GetGroup() : nullptr) {}

// The registry and the undo manager are the document's: nothing of them
// goes with the window.
GroupView::~GroupView() = default;

void GroupView::OnInitialUpdate() {
    if (m_documentView != nullptr && m_group != nullptr && m_mapPage == nullptr) {
        int x = 0;
        int y = 0;
        GetPageOffsets(x, y);
        MapViewParts parts = m_documentView->GetMapParts();
        // Group windows do not count as open maps.
        parts.count = nullptr;
        parts.groupWindowId = m_group->GetId();
        const PageMaker makeMap = [parts] {
            auto page = std::make_unique<MapView>();
            page->SetParts(parts);
            return page;
        };
        const std::string label = pf::LoadString(kMapLabel);
        m_mapPage = static_cast<MapView*>(AddTab(makeMap, GetDocument(), label.c_str(), kMapHelp,
                                                 true, false, CQuarvinView::kTabWidth,
                                                 x + CQuarvinView::kToolBoxRoom));
        if (m_mapPage != nullptr) {
            m_mapPage->CreateToolBox(this, pf::Point{x, y});
            // The group moves its members into the page.
            m_mapPage->OnInitialUpdate();
        }
    }
    CTabView::OnInitialUpdate();
    SelectTab(0);
}

void GroupView::OnUpdate(pf::View* sender, pf::LParam hint, void* hintObject) {
    (void)sender;
    (void)hint;
    (void)hintObject;
}

void GroupView::SetPrinterMap() {
    if (m_mapPage != nullptr && m_mapPage->GetPrinter() != nullptr)
        m_mapPage->GetPrinter()->SetView(m_mapPage);
}

bool GroupView::OnCmdMsg(int id, pf::CmdUI* ui) {
    if (CTabView::OnCmdMsg(id, ui)) return true;
    // Print Report, the check, Generate and the other process commands
    // work from the group window as from the document's window.
    return m_documentView != nullptr && m_documentView->OnCmdMsg(id, ui);
}

// ------------------------------------------------------------ GroupFrame

GroupView* GroupFrame::GetGroupView() const {
    pf::View* view = GetActiveView();
    if (auto* group = dynamic_cast<GroupView*>(view)) return group;
    return view != nullptr ? dynamic_cast<GroupView*>(view->GetParent()) : nullptr;
}

const pf::Menu* GroupFrame::GetFrameMenu() const {
    return CChildFrame::FrameMenu(*this, CChildFrame::kMapMenu);
}

bool GroupFrame::OpensMaximized() const {
    pf::MdiChild* active = GetMDIFrame() != nullptr ? GetMDIFrame()->MDIGetActive() : nullptr;
    return active == nullptr || active == this || active->IsMaximized();
}

void GroupFrame::OnMDIActivate(bool active, pf::MdiChild* other) {
    auto* main = dynamic_cast<CMainFrame*>(GetMDIFrame());
    if (main == nullptr) return;
    if (active) {
        if (GroupView* view = GetGroupView()) view->SetPrinterMap();
        if (GetActiveView() != nullptr) main->OnViewActivated(GetActiveView(), true);
    } else if (other == nullptr) {
        main->OnViewActivated(nullptr, false);
    }
}

void GroupFrame::OnActiveViewChanged() {
    if (auto* main = dynamic_cast<CMainFrame*>(GetMDIFrame()); main != nullptr)
        main->OnViewActivated(GetActiveView(), true);
}

bool GroupFrame::OnCmdMsg(int id, pf::CmdUI* ui) {
    GroupView* tabs = GetGroupView();
    if (tabs != nullptr && tabs->OnCmdMsg(id, ui)) return true;
    return pf::MdiChild::OnCmdMsg(id, ui);
}

std::string GroupFrame::GetFrameTitle() const {
    std::string title = pf::MdiChild::GetFrameTitle();
    GroupView* view = GetGroupView();
    if (view != nullptr && view->GetGroup() != nullptr) {
        title += ":";
        title += view->GetGroup()->GetName().GetText();
    }
    return title;
}

void GroupFrame::OnDestroyingFrame() {
    // The history may keep shapes deleted in this window, which point at
    // its map page: they go while the page is still there.
    GroupView* view = GetGroupView();
    CQuarvinView* document = view != nullptr ? view->GetDocumentView() : nullptr;
    if (document != nullptr && document->GetUndoManager() != nullptr)
        document->GetUndoManager()->Reset();
}

// ---------------------------------------------------------- GroupWindows

pf::MdiFrame* GroupWindows::MainFrame() const {
    pf::MdiChild* frame = m_documentView != nullptr ? m_documentView->GetParentFrame() : nullptr;
    return frame != nullptr ? frame->GetMDIFrame() : nullptr;
}

bool GroupWindows::OpenGroupWindow(ShapeView* parentView, MapGroup* group) {
    pf::MdiFrame* main = MainFrame();
    pf::Document* doc = m_documentView != nullptr ? m_documentView->GetDocument() : nullptr;
    if (main == nullptr || doc == nullptr || group == nullptr) return false;
    auto frame = std::make_unique<GroupFrame>();
    GroupFrame* raw = frame.get();
    auto view =
        std::make_unique<GroupView>(m_documentView, dynamic_cast<MapView*>(parentView), group);
    if (!raw->Create(*main, *doc, doc->GetDocTemplate(), std::move(view))) return false;
    main->AddChild(std::move(frame));
    raw->SetFrameIcon(GroupFrame::kIcon);
    raw->InitialUpdateFrame(true);
    return true;
}

void GroupWindows::ActivateGroupWindow(ShapeView* windowView) {
    for (GroupFrame* frame : GetFrames()) {
        GroupView* view = frame->GetGroupView();
        if (view != nullptr && view->GetMapPage() == windowView) frame->MDIActivate();
    }
}

void GroupWindows::CloseGroupWindow(ShapeView* windowView) {
    for (GroupFrame* frame : GetFrames()) {
        GroupView* view = frame->GetGroupView();
        if (view != nullptr && view->GetMapPage() == windowView) {
            // The page gives the group its members back as it goes.
            frame->DestroyFrame();
            return;
        }
    }
}

std::vector<GroupFrame*> GroupWindows::GetFrames() const {
    std::vector<GroupFrame*> frames;
    pf::MdiFrame* main = MainFrame();
    if (main == nullptr) return frames;
    for (pf::MdiChild* child : main->GetChildFrames()) {
        auto* frame = dynamic_cast<GroupFrame*>(child);
        GroupView* view = frame != nullptr ? frame->GetGroupView() : nullptr;
        if (view != nullptr && view->GetDocumentView() == m_documentView) frames.push_back(frame);
    }
    return frames;
}

void GroupWindows::CloseAll() {
    // The last opened first: a window opened from another goes before it.
    // A frame closed on the way stays until the current message is done,
    // and a second close of it does nothing.
    const std::vector<GroupFrame*> frames = GetFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) (*it)->DestroyFrame();
}
