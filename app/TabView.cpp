/*
 * Builds the tab strip and its child pages, keeps one page current and paints the strip. Clicks,
 * mnemonics, the next and previous commands and the first activation all change pages through
 * SelectTab, which asks the document's views before it hides anything. AddTab uses m_currentTab as
 * a running index; OnInitialUpdate sets it back to -1, on which the first activation relies.
 * OnSize stores the client size that page placement and drawing work from.
 */
#include "app/TabView.h"

#include <cctype>
#include <cstring>

#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Document.h"
#include "platform/Help.h"
#include "platform/MdiFrame.h"

namespace {
// Gap between the frame and the page on each side: with a border of 1 and a strip of 21, a page
// without indent starts at (6, 27).
constexpr int kPageMargin = 5;
constexpr pf::ColorRef kBackground = pf::Rgb(191, 191, 191);

// The character after the first '&' that is not the label's last, 0 when
// none.
char MnemonicOf(const std::string& label) {
    const size_t amp = label.find('&');
    if (amp == std::string::npos || amp + 1 >= label.size()) return 0;
    return label[amp + 1];
}
}  // namespace

CTabView::CTabView()
    : m_framePen(pf::ps::kSolid, 0, pf::GetSysColor(pf::sys::kWindowFrame)),
      m_shadowPen(pf::ps::kSolid, 0, pf::GetSysColor(pf::sys::kBtnShadow)),
      m_highlightPen(pf::ps::kSolid, 0, pf::GetSysColor(pf::sys::kBtnHighlight)) {}

CTabView::~CTabView() = default;

// The pointer goes into m_tabs, so a later AddTab may leave it dangling.
const CTabView::Tab* CTabView::GetTab(int index) const {
    if (index < 0 || index >= GetTabCount()) return nullptr;
    return &m_tabs[static_cast<size_t>(index)];
}

pf::View* CTabView::AddTab(const PageMaker& page, pf::Document* document, const char* label,
                           int helpId, bool border, bool visible, int width, int leftIndent) {
    if (label == nullptr) return nullptr;
    Tab tab;
    // Raised before CreatePage, which adds it to kFirstPageId for the child id: from -1 the first
    // page gets offset 0. A failure takes it back, so the next attempt reuses the same id.
    ++m_currentTab;
    pf::View* made = CreatePage(page, document, border, visible, leftIndent);
    if (made == nullptr) {
        --m_currentTab;
        return nullptr;
    }
    tab.width = width;
    tab.label = label;
    tab.page = made;
    tab.mnemonic = MnemonicOf(tab.label);
    tab.leftIndent = leftIndent;
    tab.helpId = helpId;
    m_tabs.push_back(std::move(tab));
    return made;
}

void CTabView::GetPageOffsets(int& x, int& y) const {
    x = kBorderWidth + kPageMargin;
    y = kBorderWidth + kTabHeight + kPageMargin;
}

pf::View* CTabView::CreatePage(const PageMaker& page, pf::Document* document, bool border,
                               bool visible, int leftIndent) {
    if (!page) return nullptr;
    // The local pointer owns the view until Create succeeds, so a failed page is destroyed on
    // return. After that m_pages owns it, and the tab holds only a plain pointer.
    std::unique_ptr<pf::View> view = page();
    if (!view) return nullptr;
    // Before the first OnSize the client size is 0, so right and bottom come out as -6; SizePage
    // gives the page its real extent later.
    const pf::Rect rect{
        leftIndent + kBorderWidth + kPageMargin, kBorderWidth + kTabHeight + kPageMargin,
        m_clientWidth - kBorderWidth - kPageMargin, m_clientHeight - kBorderWidth - kPageMargin};
    // The visible bit is dropped so that the page appears only after it has been attached to the
    // frame and the document.
    uint32_t style = kPageStyle & ~pf::ws::kVisible;
    if (!border) style &= ~pf::ws::kBorder;
    if (!view->Create(this, kFirstPageId + m_currentTab, rect, style)) return nullptr;
    if (GetParentFrame() != nullptr) GetParentFrame()->AttachView(*view);
    if (document != nullptr) document->AddView(view.get());
    pf::View* made = view.get();
    m_pages.push_back(std::move(view));
    if (visible) {
        made->ShowWindow(pf::sw::kShowNoActivate);
        if (GetParentFrame() != nullptr) GetParentFrame()->SetActiveView(made);
    } else {
        // Hidden for good: a child made before its parent first shows would
        // otherwise show with it.
        made->ShowWindow(pf::sw::kHide);
    }
    return made;
}

void CTabView::CreateTabFonts() {
    DeleteTabFonts();
    // The points are the screen's, whose resolution any picture but a
    // printer's has: the window's own picture is not made for the asking
    // (it would be made at the size the view has before its frame is laid
    // out, and made again at its own).
    std::unique_ptr<pf::DC> dc = pf::DC::CreateMemory();
    const int dpi = dc ? dc->GetDeviceCaps(pf::caps::kLogPixelsY) : 96;
    pf::LogFont record;
    // A negative height asks for the character height, not the cell height: 8 points at 96 dpi
    // give 10.67, rounded to -11.
    record.height = -pf::MulDiv(8, dpi, 72);
    record.charSet = 0;  // ANSI
    record.clipPrecision = 18;
    record.pitchAndFamily = 0x20;  // swiss
    std::strncpy(record.faceName, "Helv", sizeof record.faceName - 1);
    record.weight = 400;
    m_normalFont = std::make_unique<pf::Font>(record);
    // Only the weight differs, so the selected tab's label is the same face in bold.
    record.weight = 700;
    m_selectedFont = std::make_unique<pf::Font>(record);
}

void CTabView::DeleteTabFonts() {
    m_normalFont.reset();
    m_selectedFont.reset();
}

void CTabView::SelectTab(int index) {
    // The enabled flag is not looked at here; the mouse and mnemonic paths test it before they
    // call.
    if (index < 0 || index >= GetTabCount()) return;
    pf::View* page = m_tabs[static_cast<size_t>(index)].page;
    if (page != m_currentPage) {
        if (m_currentPage != nullptr) {
            // Cleared before the hint so that an earlier refusal cannot block this switch.
            // UpdateAllViews returns after the views have answered, so the flag can be read right
            // after it.
            m_switchRefused = 0;
            if (pf::Document* doc = m_currentPage->GetDocument(); doc != nullptr) {
                doc->UpdateAllViews(this, kHintPageHidden, m_currentPage);
            }
            // The page reports its own problem; the tab stays.
            if (m_switchRefused != 0) {
                // Nothing has been hidden and the current page and index are unchanged, so the
                // refusing page only needs its activation back.
                MakeCurrentPageActive();
                return;
            }
            m_currentPage->ShowWindow(pf::sw::kHide);
        }
        if (page != nullptr) {
            if (pf::Document* doc = page->GetDocument(); doc != nullptr) {
                // Sent before the page is sized and shown, so it can refresh its content while
                // still hidden. During this hint GetCurrentPage still returns the page being left.
                doc->UpdateAllViews(this, kHintPageShown, page);
            }
            SizePage(*page, m_tabs[static_cast<size_t>(index)].leftIndent);
            page->ShowWindow(pf::sw::kShow);
        }
        m_currentPage = page;
        m_currentTab = index;
        Invalidate();
    }
    // Also reached when the tab was already current: no hints are sent then, but the page gets the
    // activation back.
    MakeCurrentPageActive();
}

void CTabView::MakeCurrentPageActive() {
    if (m_currentPage != nullptr && GetParentFrame() != nullptr) {
        GetParentFrame()->SetActiveView(m_currentPage);
    }
}

// Walks the widths from the left border: with tabs of 100, x 1 to 100 is tab 0 and 101 to 200 is
// tab 1, for y from 1 to 21.
int CTabView::TabFromPoint(pf::Point point) const {
    if (point.y < kBorderWidth || point.y >= kBorderWidth + kTabHeight) return -1;
    int x = kBorderWidth;
    for (int i = 0; i < GetTabCount(); ++i) {
        const int w = m_tabs[static_cast<size_t>(i)].width;
        if (point.x >= x && point.x < x + w) return i;
        x += w;
    }
    return -1;
}

uint32_t CTabView::HelpHitTest(pf::Point point) const {
    int tab = TabFromPoint(point);
    if (tab < 0) tab = m_currentTab;
    // Before the first activation no tab is current: the first tab's page
    // is the one that will show.
    if (tab < 0 && GetTabCount() > 0) tab = 0;
    // Reached with a negative index only when there are no tabs; 0 then stands for no help
    // context.
    if (tab < 0) return 0;
    return pf::HelpContextOfResource(m_tabs[static_cast<size_t>(tab)].helpId);
}

bool CTabView::SelectTabByMnemonic(unsigned ch) {
    // 0 marks a tab without a mnemonic, and toupper is defined only for values an unsigned char
    // can hold.
    if (ch == 0 || ch > 0xFF) return false;
    for (int i = 0; i < GetTabCount(); ++i) {
        const Tab& t = m_tabs[static_cast<size_t>(i)];
        if (t.enabled == 0 || t.mnemonic == 0) continue;
        if (std::toupper(static_cast<unsigned char>(t.mnemonic)) ==
            std::toupper(static_cast<int>(ch))) {
            // The first match wins, and the key counts as handled even if the current page refuses
            // to go.
            SelectTab(i);
            return true;
        }
    }
    return false;
}

void CTabView::OnInitialUpdate() {
    pf::View::OnInitialUpdate();
    CreateTabFonts();
    // Must be negative at the first activation, or OnActivateView would not select tab 0.
    m_currentTab = -1;
}

void CTabView::OnActivateView(bool activate, pf::View* activated, pf::View* deactivated) {
    (void)activated;
    (void)deactivated;
    // The tab view gives the activation to its page: it is never the one
    // that keeps the keyboard.
    if (activate && GetTabCount() > 0 && m_currentTab < 0) SelectTab(0);
}

bool CTabView::OnCmdMsg(int id, pf::CmdUI* ui) {
    if (id != kNextTab && id != kPreviousTab) return pf::View::OnCmdMsg(id, ui);
    // A non-null ui only asks for the command's state, so no tab is switched.
    if (ui != nullptr) {
        ui->Enable(GetTabCount() > 0);
        return true;
    }
    const int n = GetTabCount();
    if (n == 0) return true;
    const int from = m_currentTab < 0 ? 0 : m_currentTab;
    // Both directions wrap. Adding n before subtracting keeps the remainder from going negative:
    // with 5 tabs, previous from 0 gives 4, and next from 4 gives 0.
    SelectTab(id == kNextTab ? (from + 1) % n : (from + n - 1) % n);
    return true;
}

pf::LResult CTabView::WindowProc(unsigned message, pf::WParam wParam, pf::LParam lParam) {
    switch (message) {
        case pf::wm::kMouseActivate:
            return 1;  // MA_ACTIVATE
        case kMenuChar:
            // The low word of a menu-character message holds the key. The close code ends the menu
            // loop after a match; 0 leaves the key unhandled.
            return SelectTabByMnemonic(static_cast<unsigned>(wParam & 0xFFFF)) ? kMenuCharClose : 0;
        case kHelpHitTest:
            // The point is packed as two signed 16-bit halves; the casts keep negative coordinates
            // negative, so 0xFFFF becomes -1.
            return static_cast<pf::LResult>(HelpHitTest(
                pf::Point{static_cast<int16_t>(lParam & 0xFFFF),
                          static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF)}));
        default:
            return pf::View::WindowProc(message, wParam, lParam);
    }
}

void CTabView::SizePage(pf::View& page, int leftIndent) {
    // For a client of 640 by 480 and an indent of 56 this gives 572 by 447; placed at (62, 27),
    // the page ends 6 short of the right and bottom edges.
    const int w = m_clientWidth - 2 * kBorderWidth - leftIndent - 2 * kPageMargin;
    const int h = m_clientHeight - 2 * kBorderWidth - kTabHeight - 2 * kPageMargin;
    // A page made before the view had its size was made at no size at all:
    // it is placed at its indent. A page with a size keeps its own x, which
    // its side window may have changed (the map's tool box on the right
    // moves the map to the left edge).
    int x = leftIndent + kBorderWidth + kPageMargin;
    const int y = kBorderWidth + kTabHeight + kPageMargin;
    pf::Rect placed = page.GetWindowRect();
    if (placed.Width() > 0 && placed.Height() > 0) {
        // GetWindowRect answers in screen coordinates, while MoveWindow places a child in its
        // parent's. Only x is kept: the width still leaves out the indent, so a page moved to the
        // left edge leaves that room on its right.
        ScreenToClient(placed);
        x = placed.left;
    }
    // Clamped at 0, so a window smaller than its margins never yields an inverted rectangle.
    page.MoveWindow(pf::Rect{x, y, x + (w > 0 ? w : 0), y + (h > 0 ? h : 0)});
}

void CTabView::OnSize(unsigned type, int cx, int cy) {
    pf::View::OnSize(type, cx, cy);
    // Stored before the loop because SizePage reads them. Hidden pages are sized too, not just the
    // current one.
    m_clientWidth = cx;
    m_clientHeight = cy;
    for (const Tab& t : m_tabs) {
        if (t.page != nullptr) SizePage(*t.page, t.leftIndent);
    }
}

void CTabView::OnLButtonDown(unsigned flags, pf::Point point) {
    pf::View::OnLButtonDown(flags, point);
    const int tab = TabFromPoint(point);
    // The index test comes first, since -1 must not reach the vector. A click on a disabled tab or
    // beside the strip just returns the activation to the page.
    if (tab >= 0 && m_tabs[static_cast<size_t>(tab)].enabled != 0) {
        SelectTab(tab);
    } else {
        MakeCurrentPageActive();
    }
}

void CTabView::OnSetFocus(pf::Window* oldWindow) {
    (void)oldWindow;
    // Keyboard focus is handed on to the page; before the first selection there is none, and the
    // focus stays here.
    if (m_currentPage != nullptr) {
        m_currentPage->SetFocus();
        MakeCurrentPageActive();
    }
}

void CTabView::OnDraw(pf::DC& dc) {
    pf::Brush grey(kBackground);
    dc.FillRect(GetClientRect(), &grey);
    const int m = kBorderWidth;
    const int h = kTabHeight;
    const int W = m_clientWidth - 2 * m;
    const int H = m_clientHeight - 2 * m;
    // The old pen, font, mode and colour are kept and put back at the end, so the DC does not go
    // on holding pens and fonts this view owns.
    const pf::Pen* oldPen = dc.SelectPen(&m_shadowPen);
    const int oldMode = dc.SetBkMode(pf::kTransparent);
    const pf::ColorRef oldColor = dc.SetTextColor(pf::GetSysColor(pf::sys::kBtnText));
    const pf::Font* oldFont = dc.SelectFont(m_selectedFont.get());

    // The page frame; its top edge is drawn by the tabs.
    dc.MoveTo(m, m + h);
    dc.LineTo(m, m + H - 1);
    dc.LineTo(m + W - 1, m + H - 1);
    dc.LineTo(m + W - 1, m + h - 2);
    dc.SelectPen(&m_framePen);
    dc.MoveTo(m, m + H);
    dc.LineTo(m + W, m + H);
    dc.LineTo(m + W, m + h - 1);
    dc.SelectPen(&m_highlightPen);
    dc.MoveTo(m + 1, m + h);
    dc.LineTo(m + 1, m + H - 2);

    int x = m;
    const int y = m;
    for (int i = 0; i < GetTabCount(); ++i) {
        const Tab& t = m_tabs[static_cast<size_t>(i)];
        const int w = t.width;
        // The current tab stands two pixels higher than the others, and the page's top edge is
        // drawn only to its left and right. The gap beneath it makes tab and page look joined.
        if (i == m_currentTab) {
            dc.SelectPen(&m_shadowPen);
            dc.MoveTo(x, y + 1);
            dc.LineTo(x, y + h);
            dc.SelectPen(&m_highlightPen);
            dc.MoveTo(x + 1, y + 1);
            dc.LineTo(x + 1, y + h);
            dc.MoveTo(x + 2, y);
            dc.LineTo(x + 3, y + 1);
            dc.MoveTo(x + 3, y - 1);
            dc.LineTo(x + w - 2, y - 1);
            dc.SelectPen(&m_shadowPen);
            dc.MoveTo(x + 3, y - 2);
            dc.LineTo(x + w - 2, y - 2);
            dc.LineTo(x + w - 2, y + h);
            dc.SelectPen(&m_framePen);
            dc.MoveTo(x + w - 1, y + 1);
            dc.LineTo(x + w - 1, y + h);
            dc.SelectPen(&m_highlightPen);
            // The first tab has no edge to its left; the line would start outside the frame.
            if (i != 0) {
                dc.MoveTo(x - 1, y + h - 1);
                dc.LineTo(m + 1, y + h - 1);
            }
            dc.MoveTo(x + w, y + h - 1);
            dc.LineTo(m + W, y + h - 1);
            dc.SelectPen(&m_shadowPen);
            dc.MoveTo(x + w, y + h - 2);
            dc.LineTo(m + W, y + h - 2);
            dc.SelectFont(m_selectedFont.get());
        } else {
            dc.SelectPen(&m_shadowPen);
            dc.MoveTo(x, y + 3);
            dc.LineTo(x, y + h);
            dc.SelectPen(&m_highlightPen);
            dc.MoveTo(x + 1, y + 3);
            dc.LineTo(x + 1, y + h);
            dc.MoveTo(x + 2, y + 2);
            dc.LineTo(x + 3, y + 3);
            dc.MoveTo(x + 3, y + 1);
            dc.LineTo(x + w - 2, y + 1);
            dc.SelectPen(&m_shadowPen);
            dc.MoveTo(x + 3, y);
            dc.LineTo(x + w - 2, y);
            dc.LineTo(x + w - 2, y + h - 1);
            dc.SelectPen(&m_framePen);
            dc.MoveTo(x + w - 1, y + 3);
            dc.LineTo(x + w - 1, y + h - 1);
            dc.SelectFont(m_normalFont.get());
        }
        dc.SetTextColor(pf::GetSysColor(t.enabled != 0 ? pf::sys::kBtnText : pf::sys::kGrayText));
        pf::Rect r{x, y + 2, x + w, y + h};
        // DrawText underlines the character after '&', the same one that MnemonicOf stores for the
        // keyboard.
        dc.DrawText(t.label, r, pf::dt::kCenter | pf::dt::kVCenter | pf::dt::kSingleLine);
        // Start and step must match TabFromPoint, or clicks would hit a different tab from the one
        // drawn.
        x += w;
    }

    dc.SelectFont(oldFont);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    dc.SelectPen(oldPen);
}
