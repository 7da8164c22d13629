/*
 * Fills a list with one line per toolbar and applies a change of a check to the frame at once. The
 * list and the dialog share each line's item data: the list rewrites the check in it and sends the
 * parent a command, and the dialog's OnCommand reads it back to show or hide the bar. OnInitDialog
 * attaches the list control before anything measures or fills it.
 */
#include "app/ToolbarsDlg.h"

#include "app/MainFrame.h"
#include "foundation/VBitMap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Resources.h"
#include "platform/ToolBar.h"

namespace {
// The lines' titles, in toolbar order, and the comments of the view bars.
constexpr int kTitles[CMainFrame::kBarCount] = {8650, 8653, 1220, 1221, 1223, 1224, 1222};
// A zero marks a bar without a comment; ShowComment reads this table from kMapBar upward only.
constexpr int kComments[CMainFrame::kBarCount] = {0, 0, 8657, 8658, 8659, 8660, 8661};
// Side of one check picture in pixels. The bitmap holds the unchecked picture at x 0 and the
// checked one beside it at x 12.
constexpr int kCheckSize = 12;
}  // namespace

ToolbarCheckListBox::ToolbarCheckListBox()
    : m_checks(std::make_unique<VBitMap>(pf::ResId(kBitmap))) {}
ToolbarCheckListBox::~ToolbarCheckListBox() = default;

// May return null when neither the list nor its parent has a font; LineHeight and DrawItem then
// keep the font already in the DC.
const pf::Font* ToolbarCheckListBox::LineFont() const {
    if (GetFont() != nullptr) return GetFont();
    return GetParent() != nullptr ? GetParent()->GetFont() : nullptr;
}

int ToolbarCheckListBox::LineHeight() {
    // The text height and external leading of the font the lines are
    // drawn in.
    std::unique_ptr<pf::DC> dc = GetDC();
    pf::TextMetrics tm;
    if (dc && LineFont() != nullptr) dc->SelectFont(LineFont());
    // 16 is the fallback height, so callers get a usable value even without a DC or metrics.
    if (!dc || !dc->GetTextMetrics(tm)) return 16;
    return tm.height + tm.externalLeading;
}

void ToolbarCheckListBox::DrawItem(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr || info->itemId < 0) return;
    const pf::Rect r = info->rcItem;
    if (r.right - r.left <= kCheckColumn) return;
    pf::DC& dc = *info->dc;
    const bool selected = (info->itemState & pf::ods::kSelected) != 0;
    const pf::ColorRef back = pf::GetSysColor(selected ? pf::sys::kHighlight : pf::sys::kWindow);
    pf::ColorRef text =
        pf::GetSysColor((info->itemState & pf::ods::kDisabled) != 0
                            ? pf::sys::kGrayText
                            : (selected ? pf::sys::kHighlightText : pf::sys::kWindowText));
    // The colours are compared as plain numbers. Closer than 16 counts as unreadable, and the text
    // becomes the inverted background: white on white, 0xFFFFFF, turns to 0x000000.
    const auto diff = static_cast<long>(text) - static_cast<long>(back);
    if (diff > -16 && diff < 16) text = back ^ 0xFFFFFF;
    pf::Brush brush(back);
    dc.FillRect(r, &brush);
    const int oldMode = dc.SetBkMode(pf::kTransparent);
    const pf::Font* oldFont = LineFont() != nullptr ? dc.SelectFont(LineFont()) : nullptr;
    const pf::ColorRef oldColor = dc.SetTextColor(text);
    pf::Rect t{r.left + kCheckColumn + 2, r.top, r.right, r.bottom};
    dc.DrawText(GetText(info->itemId), t,
                pf::dt::kSingleLine | pf::dt::kVCenter | pf::dt::kNoPrefix);
    // The DC belongs to the caller, so its font, text colour and background mode are put back
    // before the check is drawn.
    if (oldFont != nullptr) dc.SelectFont(oldFont);
    dc.SetTextColor(oldColor);
    dc.SetBkMode(oldMode);
    if (m_checks && m_checks->GetBitmap() != nullptr) {
        const int checked = (info->itemData & 0xFFFF) == 1 ? 1 : 0;
        const int x = r.left + 2 + (18 - kCheckSize) / 2;
        const int y = r.top + (r.bottom - r.top - kCheckSize) / 2;
        dc.DrawBitmap(x, y, kCheckSize, kCheckSize, *m_checks->GetBitmap(), checked * kCheckSize, 0,
                      kCheckSize, kCheckSize, pf::rop3::kSrcCopy);
    }
}

// The new data and the selection must be set before the message goes out, because the dialog's
// OnCommand finds the changed line through GetCurSel and not through the message.
void ToolbarCheckListBox::Flip(int index) {
    if (index < 0 || index >= GetCount()) return;
    const std::uintptr_t data = GetItemData(index);
    const std::uintptr_t check = (data & 0xFFFF) == 1 ? 0 : 1;
    // Only the low half changes, so the toolbar index survives: 0x00030001 becomes 0x00030000.
    SetItemData(index, (data & ~std::uintptr_t{0xFFFF}) | check);
    SetCurSel(index);
    Invalidate();
    if (GetParent() != nullptr) {
        GetParent()->SendMessage(
            pf::wm::kCommand, pf::MakeWParam(static_cast<unsigned>(GetDlgCtrlID()), kCheckChanged),
            reinterpret_cast<pf::LParam>(this));
    }
}

void ToolbarCheckListBox::OnLButtonDown(unsigned flags, pf::Point point) {
    if (point.x < kCheckColumn) {
        const int height = LineHeight();
        const int index = GetTopIndex() + (height > 0 ? point.y / height : 0);
        if (index >= 0 && index < GetCount()) {
            const int top = (index - GetTopIndex()) * height;
            const int boxTop = top + (height - kCheckSize) / 2;
            if (point.x > 5 && point.x < 17 && point.y >= boxTop && point.y < boxTop + kCheckSize) {
                Flip(index);
                return;
            }
        }
    }
    pf::ListBox::OnLButtonDown(flags, point);
}

void ToolbarCheckListBox::OnKeyUp(unsigned key, unsigned repeat, unsigned flags) {
    if (key == pf::vk::kSpace) {
        // Flip ignores an index outside the list, so an empty selection needs no test here.
        Flip(GetCurSel());
        return;
    }
    pf::ListBox::OnKeyUp(key, repeat, flags);
}

CToolbarsDlg::CToolbarsDlg(CMainFrame& frame) : pf::Dialog(kTemplate, &frame), m_frame(frame) {}

bool CToolbarsDlg::OnInitDialog() {
    pf::Dialog::OnInitDialog();
    m_list.SubclassDlgItem(kList, this);
    const int height = m_list.LineHeight();
    // The hit test in OnLButtonDown divides by LineHeight too, so the control's line height has to
    // match it.
    m_list.SetItemHeight(0, height);
    const int active = m_frame.ActiveViewBar();
    for (int i = 0; i < CMainFrame::kBarCount; ++i) {
        const int line = m_list.AddString(pf::LoadString(kTitles[i]));
        pf::ToolBar* bar = m_frame.GetToolBar(i);
        int checked = 0;
        // Bars up to kProcess are judged by what is on screen. So is the active page's view bar,
        // while the other view bars are judged by the frame's wanted flag.
        if (i <= CMainFrame::kProcess) {
            checked = bar != nullptr && bar->IsVisible() ? 1 : 0;
        } else if (active == i) {
            checked = bar != nullptr && bar->IsVisible() ? 1 : 0;
            // A bar hidden on its own page is no longer wanted.
            if (checked == 0) m_frame.ShowToolbar(i, false);
        } else {
            checked = m_frame.GetWanted(i - CMainFrame::kMapBar) == 1 ? 1 : 0;
        }
        // Toolbar 3, checked, is stored as 0x00030001. Keeping the index in the data frees
        // OnCommand from relying on the line's position.
        m_list.SetItemData(
            line, (static_cast<std::uintptr_t>(i) << 16) | static_cast<std::uintptr_t>(checked));
    }
    m_list.SetCurSel(0);
    ShowComment(0);
    return true;
}

// An index outside the view bars hides both controls and leaves the old text in place.
void CToolbarsDlg::ShowComment(int index) {
    pf::Window* label = GetDlgItem(kCommentLabel);
    pf::Window* comment = GetDlgItem(kComment);
    const bool shown = index >= CMainFrame::kMapBar && index < CMainFrame::kBarCount;
    if (shown && comment != nullptr) comment->SetWindowText(pf::LoadString(kComments[index]));
    if (label != nullptr) label->ShowWindow(shown ? pf::sw::kShow : pf::sw::kHide);
    if (comment != nullptr) comment->ShowWindow(shown ? pf::sw::kShow : pf::sw::kHide);
}

bool CToolbarsDlg::OnCommand(pf::WParam wParam, pf::LParam lParam) {
    if (pf::LoWord(wParam) == kList) {
        const unsigned code = pf::HiWord(wParam);
        const int line = m_list.GetCurSel();
        if (line >= 0 &&
            (code == pf::lbn::kSelChange || code == ToolbarCheckListBox::kCheckChanged)) {
            const std::uintptr_t data = m_list.GetItemData(line);
            const int index = static_cast<int>((data >> 16) & 0xFFFF);
            ShowComment(index);
            // Moving the selection only changes the comment; the frame is touched by a changed
            // check alone.
            if (code == ToolbarCheckListBox::kCheckChanged) {
                m_frame.ShowToolbar(index, (data & 0xFFFF) == 1);
            }
            return true;
        }
    }
    return pf::Dialog::OnCommand(wParam, lParam);
}
