// The Script Assistant's window, what its pages share, and the opening
// protocol its openers follow.
#include "script/views/Assistant.h"

#include <algorithm>
#include <cctype>

#include "app/common/DialogHelpers.h"
#include "platform/CursorResource.h"
#include "platform/Edit.h"
#include "platform/FileSystem.h"
#include "platform/Font.h"
#include "platform/Help.h"
#include "platform/Message.h"
#include "platform/Prompt.h"
#include "platform/ToolTip.h"
#include "platform/TreeView.h"

// ---------------------------------------------------------------- the pages

AssistPage::AssistPage(int templateId, bool usage, bool tips)
    : pf::PropertyPage(templateId),
      m_usage(usage),
      m_tips(tips),
      m_dropCursor(pf::Cursor::Load(pf::ResId(kDropCursor))),
      m_noDropCursor(pf::Cursor::Load(pf::ResId(kNoDropCursor))),
      m_font(CreateDialogFont()) {}

// Defined here, where the headers for the cursor, font and tooltip classes are included.
AssistPage::~AssistPage() = default;

// Both pointers are borrowed. The frame sets them before it adds the page, so they are in place
// when the page first fills its tree.
void AssistPage::SetTargets(WfBusProcess* process, pf::Edit* target) {
    m_process = process;
    m_target = target;
}

// The tree control must be attached before images, font or tooltip can be set on it. Derived pages
// that fill their tree at this point call this first.
bool AssistPage::OnInitDialog() {
    pf::PropertyPage::OnInitDialog();
    m_tree.SubclassDlgItem(kTree, this);
    m_tree.InitImageList();
    for (int bitmap : {169, 170, 171, 171}) m_tree.AddImage(bitmap);
    SetDialogFont(*this, m_font.get());
    // Nothing is selected yet, so both buttons start disabled. On a page without usage the second
    // one stays so, since EnableButtons leaves it alone there.
    if (pf::Window* insert = GetDlgItem(kInsertButton)) insert->EnableWindow(false);
    if (pf::Window* usage = GetDlgItem(kUsageButton)) usage->EnableWindow(false);
    if (m_tips) {
        auto tip = std::make_unique<pf::ToolTipCtrl>();
        // The tooltip is kept only when its window could be made. A null m_toolTip therefore means
        // a page without tips, and the other methods test for that.
        if (tip->Create(this)) {
            m_toolTip = std::move(tip);
            m_tree.SetToolTip(m_toolTip.get());
        }
    }
    return true;
}

bool AssistPage::OnSetActive() {
    // Listing again on every activation picks up changes made to the process while another page
    // was in front.
    RefreshTree();
    if (m_toolTip) m_toolTip->Activate(true);
    return pf::PropertyPage::OnSetActive();
}

bool AssistPage::OnKillActive() {
    if (m_toolTip) m_toolTip->Activate(false);
    return pf::PropertyPage::OnKillActive();
}

// Ends a drag in progress, then unhooks the tooltip from the tree before destroying it, so the
// tree does not keep a pointer to a deleted object.
void AssistPage::OnDestroy() {
    if (m_dragging) {
        m_dragging = false;
        pf::Window::ReleaseCapture();
    }
    m_tree.SetToolTip(nullptr);
    if (m_toolTip) m_toolTip->DestroyWindow();
    m_toolTip.reset();
    pf::PropertyPage::OnDestroy();
}

// The value is kHeading for a heading and otherwise a pointer that the page understands.
// IsInsertable depends on this split, so zero must not be stored for a row that can be inserted.
pf::TreeItem AssistPage::AddItem(pf::TreeItem parent, const std::string& text, bool heading,
                                 std::intptr_t value) {
    const pf::TreeItem item =
        m_tree.InsertItem(parent, pf::kTviLast, text, heading ? kClosedFolder : kDocument, heading);
    if (item != 0) m_tree.SetItemData(item, value);
    return item;
}

bool AssistPage::IsInsertable(pf::TreeItem item) const {
    if (item == 0) return false;
    const std::intptr_t value = m_tree.GetItemData(item);
    return value != kHeading && value != 0;
}

// Called with 0 it turns the buttons off, as Finish does for a new list.
void AssistPage::EnableButtons(pf::TreeItem item) {
    const bool on = IsInsertable(item);
    if (pf::Window* insert = GetDlgItem(kInsertButton)) insert->EnableWindow(on);
    if (m_usage)
        if (pf::Window* usage = GetDlgItem(kUsageButton)) usage->EnableWindow(on);
}

// The common end of the button, the double click, the Alt key and the drop. It works on the
// selected item and replaces the target's current selection.
void AssistPage::Insert(bool focusEdit) {
    const pf::TreeItem item = m_tree.GetSelectedItem();
    if (!IsInsertable(item)) {
        if (BeepsOnNothing()) pf::MessageBeep(pf::kMbIconExclamation);
        return;
    }
    if (m_target == nullptr || !m_target->IsWindow()) return;
    const std::string name = InsertText(item);
    // The blanks keep the name apart from its neighbours: "Order.Total" goes in as " Order.Total
    // ". Replacing with empty text deletes what is selected in the target, so only pages that ask
    // for it do so.
    if (!name.empty())
        m_target->ReplaceSel(" " + name + " ", false);
    else if (PlacesEmptyText())
        m_target->ReplaceSel("", false);
    if (focusEdit && pf::Window::GetFocus() != m_target) m_target->SetFocus();
}

void AssistPage::Usage() {
    const pf::TreeItem item = m_tree.GetSelectedItem();
    if (!IsInsertable(item)) return;
    pf::HelpRequest request;
    request.owner = this;
    request.file = pf::ProgramFolder() + "krl2.hlp";
    request.command = pf::help::kKey;
    // The keyword is data: it names a topic, nothing is run with it.
    request.key = m_tree.GetItemText(item);
    pf::WinHelp(request);
}

// For the caption "&Insert" this gives 'I'. A caption without '&', or with it as the last
// character, gives a zero that WindowProc takes as no match.
char AssistPage::Mnemonic(const std::string& caption) {
    const size_t at = caption.find('&');
    return at != std::string::npos && at + 1 < caption.size() ? caption[at + 1] : '\0';
}

bool AssistPage::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    if (pf::HiWord(wParam) == pf::bn::kClicked) {
        if (id == kInsertButton) {
            Insert(true);
            return true;
        }
        if (id == kUsageButton && m_usage) {
            Usage();
            return true;
        }
    }
    return pf::PropertyPage::OnCommand(wParam, lParam);
}

bool AssistPage::OnNotify(pf::WParam wParam, pf::LParam lParam, pf::LResult* result) {
    const auto* header = reinterpret_cast<const pf::NotifyHeader*>(lParam);
    if (header == nullptr) return pf::PropertyPage::OnNotify(wParam, lParam, result);
    // Handled before the sender is compared with the tree, because this request comes from the
    // tooltip. The text is cleared first, so headings and empty rows show no tip.
    if (header->code == pf::ttn::kNeedText) {
        auto* request = reinterpret_cast<pf::NotifyToolTipText*>(lParam);
        request->text.clear();
        const int count = m_tree.GetCount();
        if (count > 0) {
            // Tool ids count the visible rows from 1. With rows 16 high, tool 3 asks for the point
            // (3 - 1) * 16 + 8 = 40, the middle of the third row shown.
            const int height = RowHeight();
            // The middle of the tool's band: the row shown there now.
            const pf::TreeItem item = m_tree.HitTest(
                pf::Point{1, static_cast<int>(request->toolId - 1) * height + height / 2});
            if (item != 0 && IsInsertable(item)) request->text = TipText(item);
        }
        *result = 0;
        return true;
    }
    if (header->hwndFrom != &m_tree) return pf::PropertyPage::OnNotify(wParam, lParam, result);
    switch (header->code) {
        case pf::tvn::kSelChanged: {
            const auto* tv = reinterpret_cast<const pf::NotifyTreeView*>(lParam);
            EnableButtons(tv->itemNew.hItem);
            return true;
        }
        case pf::nm::kDblClk:
            Insert(DoubleClickFocuses());
            return true;
        case pf::tvn::kBeginDrag: {
            const auto* tv = reinterpret_cast<const pf::NotifyTreeView*>(lParam);
            // A heading starts no drag, and the notification still counts as handled.
            if (!IsInsertable(tv->itemNew.hItem)) return true;
            m_dragging = true;
            // With the capture on the page, mouse moves and the button release arrive here even
            // when the pointer is over the script's edit control. The drag point is in the tree's
            // coordinates, so the tree converts it.
            SetCapture();
            pf::Point screen = tv->ptDrag;
            m_tree.ClientToScreen(screen);
            SetDragCursor(screen);
            return true;
        }
        default:
            return pf::PropertyPage::OnNotify(wParam, lParam, result);
    }
}

// Alt with a button's underlined letter arrives as a system character. It is caught here for the
// page's own buttons, and anything else goes on to the base class.
pf::LResult AssistPage::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    if (message == pf::wm::kSysChar) {
        const auto ch = static_cast<char>(wParam & 0xFF);
        auto matches = [ch](int id, const pf::Window* button) {
            (void)id;
            if (button == nullptr) return false;
            const char letter = Mnemonic(button->GetWindowText());
            // The letter is accepted as written in the caption and in lower case, so "&Insert"
            // answers to both 'I' and 'i'.
            return letter != '\0' &&
                   (ch == letter ||
                    ch == static_cast<char>(std::tolower(static_cast<unsigned char>(letter))));
        };
        if (matches(kInsertButton, GetDlgItem(kInsertButton))) {
            Insert(true);
            return 0;
        }
        if (m_usage && matches(kUsageButton, GetDlgItem(kUsageButton))) {
            Usage();
            return 0;
        }
    }
    return pf::PropertyPage::WindowProc(message, wParam, lParam);
}

// Asks which window really lies under the pointer, so a target covered by another window at that
// point does not count. The point must be in screen coordinates.
bool AssistPage::OverTarget(pf::Point screen) const {
    if (m_target == nullptr || !m_target->IsWindow()) return false;
    const pf::Window* under = pf::Window::WindowFromPoint(screen);
    return under == m_target && under != this;
}

void AssistPage::SetDragCursor(pf::Point screen) {
    const pf::Cursor* cursor = OverTarget(screen) ? m_dropCursor.get() : m_noDropCursor.get();
    // If the cursor could not be loaded, the current one is left in place.
    if (cursor != nullptr) pf::SetWindowCursor(*this, *cursor);
}

void AssistPage::OnMouseMove(unsigned flags, pf::Point point) {
    // Both tests are needed: if another window has taken the capture, the drag cursor is no longer
    // ours to set.
    if (m_dragging && pf::Window::GetCapture() == this) {
        ClientToScreen(point);
        SetDragCursor(point);
        return;
    }
    pf::PropertyPage::OnMouseMove(flags, point);
}

void AssistPage::OnLButtonUp(unsigned flags, pf::Point point) {
    if (!m_dragging) {
        pf::PropertyPage::OnLButtonUp(flags, point);
        return;
    }
    ClientToScreen(point);
    EndDrag(point);
}

// Cursor, flag and capture are reset before the target is tested, so a drop outside the target
// ends the drag as cleanly as one on it.
void AssistPage::EndDrag(pf::Point screen) {
    SetDragCursor(screen);
    pf::SetWindowCursor(*this, pf::StdCursor::kArrow);
    m_dragging = false;
    pf::Window::ReleaseCapture();
    if (!OverTarget(screen)) return;
    // The caret goes to the character nearest the drop point.
    pf::Point client = screen;
    m_target->ScreenToClient(client);
    const int at = m_target->CharFromPos(client);
    // An empty selection at the drop point makes Insert add the text there and overwrite nothing.
    // It must be set before Insert, which replaces whatever is selected.
    m_target->SetSel(at, at, true);
    m_target->ScrollCaret();
    m_target->SetFocus();
    Insert(true);
}

void AssistPage::Finish() {
    // A new list starts with nothing chosen.
    m_tree.SelectItem(0);
    // Called directly because selecting nothing when nothing was selected sends no change
    // notification.
    EnableButtons(0);
    LayoutTips();
}

int AssistPage::RowHeight() const {
    // The whole row of the first root item: the tree's rows are of one
    // height, and the bands must meet the rows they stand for.
    pf::Rect first;
    // Without a first row, or with one of no height, the result is 1, so bands and hit tests do
    // not work with a height of zero.
    if (!m_tree.GetItemRect(m_tree.GetRootItem(), first, false)) return 1;
    return std::max(first.Height(), 1);
}

// Divides the visible part of the tree into one tool per row. The bands belong to places in the
// window and not to items; the text is looked up when a tip is due, so scrolling needs no new
// layout.
void AssistPage::LayoutTips() {
    if (!m_toolTip || m_tree.GetCount() == 0) return;
    const int height = RowHeight();
    // The tools carry the ids 1 to the count given out below, so counting down from the tool count
    // reaches every one of them.
    for (int n = m_toolTip->GetToolCount(); n >= 1; --n)
        m_toolTip->DelTool(&m_tree, static_cast<uintptr_t>(n));
    const pf::Rect client = m_tree.GetClientRect();
    const int rows = m_tree.GetVisibleCount();
    for (int i = 0; i < rows; ++i) {
        // With a top of 0 and rows 16 high, i = 2 gives the band from 32 to 48 under id 3, which
        // OnNotify turns back into the same row.
        const pf::Rect band{client.left, client.top + i * height, client.right,
                            client.top + (i + 1) * height};
        m_toolTip->AddToolCallback(&m_tree, &band, static_cast<uintptr_t>(i + 1));
    }
}

std::string AssistPage::TipTextAt(pf::Point treeClient) {
    if (!m_toolTip) return {};
    return m_toolTip->TextAt(&m_tree, treeClient);
}

// ---------------------------------------------------------------- the window

AssistantFrame::AssistantFrame(pf::Edit* target, WfBusProcess* process, int pageIndex)
    : pf::PropertySheet(kCaption, nullptr, pageIndex),
      m_target(target),
      m_process(process),
      m_pageIndex(pageIndex) {
    // The pages are members of the frame and of different types, hence the casts to the common
    // base. Targets are set before AddPage, and the order here is the order of the tabs.
    for (AssistPage* page : {static_cast<AssistPage*>(&m_objects),
                             static_cast<AssistPage*>(&m_methods),
                             static_cast<AssistPage*>(&m_properties),
                             static_cast<AssistPage*>(&m_protocol)}) {
        page->SetTargets(process, target);
        AddPage(page);
    }
}

AssistantFrame::~AssistantFrame() {
    // The window goes while the page members still exist, so their OnDestroy handlers run on live
    // objects.
    if (IsWindow()) DestroyWindow();
}

// The pointer is good as long as the frame lives. An unknown index gives null, which RefreshPages
// checks for.
AssistPage* AssistantFrame::Page(int index) {
    switch (index) {
        case kObjects:
            return &m_objects;
        case kMethods:
            return &m_methods;
        case kProperties:
            return &m_properties;
        case kProtocol:
            return &m_protocol;
        default:
            return nullptr;
    }
}

// Creates the window and places it once. On failure it returns false and the opener drops the
// frame.
bool AssistantFrame::CreateOver(pf::Window* owner) {
    if (!Create(owner)) return false;
    // Centred over its owner, within the screen's work area; beside a modal
    // dialog that owns it, so the dialog's own buttons stay in sight.
    const pf::Rect own = owner != nullptr ? owner->GetWindowRect() : pf::GetWorkArea();
    const pf::Rect mine = GetWindowRect();
    const pf::Rect work = pf::GetWorkArea();
    int x = own.left + (own.Width() - mine.Width()) / 2;
    int y = own.top + (own.Height() - mine.Height()) / 2;
    if (owner != nullptr && pf::IsInModalWindow(owner)) {
        pf::Window* top = owner->GetTopLevelWindow();
        const pf::Rect dialog = top != nullptr ? top->GetWindowRect() : own;
        constexpr int kGap = 8;
        y = dialog.top;
        // Right, left and below are tried in turn. With a dialog from 500 to 1100, a window 400
        // wide and a work area ending at 1920, 1100 + 8 + 400 = 1508 fits, so x is 1108. If no
        // side has room, x stays centred and y is the dialog's top.
        if (dialog.right + kGap + mine.Width() <= work.right)
            x = dialog.right + kGap;
        else if (dialog.left - kGap - mine.Width() >= work.left)
            x = dialog.left - kGap - mine.Width();
        else if (dialog.bottom + kGap + mine.Height() <= work.bottom)
            y = dialog.bottom + kGap;
    }
    // Keeps the window inside the work area: at a width of 400 and a right edge of 1920, x = 1700
    // becomes 1520. The lower bound is applied last, so a window too large for the area keeps its
    // top left corner in sight.
    x = std::max(work.left, std::min(x, work.right - mine.Width()));
    y = std::max(work.top, std::min(y, work.bottom - mine.Height()));
    SetWindowPos(x, y, 0, 0, pf::swp::kNoSize | pf::swp::kNoZOrder | pf::swp::kNoActivate);
    return true;
}

// Pages whose window does not exist yet are passed over; they fill themselves when they are first
// activated.
void AssistantFrame::RefreshPages() {
    for (int i = 0; i < GetPageCount(); ++i)
        if (AssistPage* page = Page(i); page != nullptr && page->IsWindow()) page->RefreshTree();
}

void AssistantFrame::ShowAgain() {
    // The process may have changed while the window was hidden, so the lists are rebuilt before it
    // is seen.
    RefreshPages();
    ShowWindow(pf::sw::kShow);
}

void AssistantFrame::Hide() {
    ShowWindow(pf::sw::kHide);
}

bool AssistantFrame::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    const int id = pf::LoWord(wParam);
    // The window has no buttons: Enter and Escape leave it as it is, and
    // Escape hides it as the close box does.
    if (id == pf::dlgid::kCancel) {
        Hide();
        return true;
    }
    if (id == pf::dlgid::kOk) return true;
    return pf::PropertySheet::OnCommand(wParam, lParam);
}

void AssistantFrame::OnClose() {
    // Closing only hides the window; the frame stays with its opener, which can show it again or
    // destroy it.
    Hide();
}

// ---------------------------------------------------------------- the opener

AssistantOpener::~AssistantOpener() {
    Destroy();
}

void AssistantOpener::Attach(pf::Window* owner, pf::Edit* target, WfBusProcess* process) {
    // The frame takes its owner, target and process when it is made, so a change in one of them
    // means a new frame. Attaching the same three again leaves an open window alone.
    if (owner != m_owner || target != m_target || process != m_process) Destroy();
    m_owner = owner;
    m_target = target;
    m_process = process;
}

// Asking for a certain page replaces an existing window, since the page is chosen when the frame
// is built. With kAssist an existing window is kept, and a new one starts at page 0.
void AssistantOpener::Open(int page) {
    if (m_target == nullptr) return;
    if (m_frame && page != kAssist) Destroy();
    if (!m_frame) {
        m_frame = std::make_unique<AssistantFrame>(m_target, m_process, page == kAssist ? 0 : page);
        if (!m_frame->CreateOver(m_owner)) {
            // A frame without a window is dropped at once, so the next call tries again from the
            // start.
            m_frame.reset();
            return;
        }
        return;
    }
    // A window already in sight is left as it is; only a hidden one is refreshed and shown.
    if (!m_frame->IsWindowVisible()) m_frame->ShowAgain();
}

bool AssistantOpener::IsVisible() const {
    return m_frame && m_frame->IsWindow() && m_frame->IsWindowVisible();
}

void AssistantOpener::Hide() {
    if (m_frame && m_frame->IsWindow()) m_frame->Hide();
}

// Can be called repeatedly. Afterwards m_frame is null, so IsVisible gives false and the next Open
// builds a new window.
void AssistantOpener::Destroy() {
    if (!m_frame) return;
    if (m_frame->IsWindow()) m_frame->DestroyWindow();
    m_frame.reset();
}
