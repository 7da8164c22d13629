/*
 * Draws a list of settings with a box image at the right of each row and toggles it by mouse or
 * space bar. A row's item data is both its state and the index of its image, so painting and input
 * work from the same value. Both kinds of input end in Toggle, which changes the state, repaints
 * the check cell and then tells the parent. RowHeight serves to measure the rows and to find the
 * clicked one, so the height it gives must match the rows on screen.
 */
#include "app/common/OptionCheckListBox.h"

#include "foundation/VBitMap.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"
#include "platform/Resources.h"

OptionCheckListBox::OptionCheckListBox()
    : m_checks(std::make_unique<VBitMap>(pf::ResId(kBitmap))) {}

OptionCheckListBox::~OptionCheckListBox() = default;

const pf::Font* OptionCheckListBox::RowFont() const {
    // Without a font of its own the list measures and draws with its parent's.
    if (GetFont() != nullptr) return GetFont();
    return GetParent() != nullptr ? GetParent()->GetFont() : nullptr;
}

int OptionCheckListBox::RowHeight() {
    std::unique_ptr<pf::DC> dc = GetDC();
    pf::TextMetrics tm;
    if (dc && RowFont() != nullptr) dc->SelectFont(RowFont());
    // A height of 16 stands in when there is no DC or it gives no metrics.
    if (!dc || !dc->GetTextMetrics(tm)) return 16;
    return tm.height + tm.externalLeading;
}

void OptionCheckListBox::MeasureItem(pf::MeasureItemInfo* info) {
    if (info != nullptr) info->itemHeight = RowHeight();
}

void OptionCheckListBox::DrawItem(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr || info->itemId < 0) return;
    pf::DC& dc = *info->dc;
    const pf::Rect r = info->rcItem;
    if (r.right > kCheckCell) {
        const bool selected = (info->itemState & pf::ods::kSelected) != 0;
        pf::ColorRef text, back;
        if ((info->itemState & pf::ods::kDisabled) != 0) {
            text = pf::GetSysColor(pf::sys::kGrayText);
            back = pf::GetSysColor(selected ? pf::sys::kHighlight : pf::sys::kWindow);
        } else if (selected) {
            text = pf::GetSysColor(pf::sys::kHighlightText);
            back = pf::GetSysColor(pf::sys::kHighlight);
        } else {
            text = pf::GetSysColor(pf::sys::kWindowText);
            back = pf::GetSysColor(pf::sys::kWindow);
        }
        // The two colours are compared as plain numbers. When they differ by less than 16 the text
        // takes the inverse of the background, so white on white (0xFFFFFF) becomes black (0).
        const auto diff = static_cast<long>(text) - static_cast<long>(back);
        if (diff > -16 && diff < 16) text = back ^ 0xFFFFFF;
        const pf::Rect textPart{r.left, r.top, r.right - kCheckCell, r.bottom};
        pf::Brush brush(back);
        dc.FillRect(textPart, &brush);
        const int oldMode = dc.SetBkMode(pf::kTransparent);
        const pf::Font* oldFont = RowFont() != nullptr ? dc.SelectFont(RowFont()) : nullptr;
        const pf::ColorRef oldColor = dc.SetTextColor(text);
        pf::Rect t{textPart.left + 2, textPart.top, textPart.right, textPart.bottom};
        dc.DrawText(GetText(info->itemId), t,
                    pf::dt::kSingleLine | pf::dt::kVCenter | pf::dt::kNoPrefix);
        if (oldFont != nullptr) dc.SelectFont(oldFont);
        dc.SetTextColor(oldColor);
        dc.SetBkMode(oldMode);
    }
    // The check cell (25 to 2 pixels left of the right edge) shows the
    // row's image 20 pixels left of the right edge, centred in the row.
    const std::uintptr_t state = info->itemData;
    // States 0, 1 and 2 take the images at x 0, 12 and 24 of the bitmap; other item data draws no
    // box. In a row 16 pixels high the image starts 2 pixels down.
    if (state <= 2 && m_checks && m_checks->GetBitmap() != nullptr) {
        const int height = r.bottom - r.top;
        dc.DrawBitmap(r.right - 20, r.top + (height - kImageSize) / 2, kImageSize, kImageSize,
                      *m_checks->GetBitmap(), static_cast<int>(state) * kImageSize, 0, kImageSize,
                      kImageSize, pf::rop3::kSrcCopy);
    }
}

void OptionCheckListBox::Toggle(int index) {
    // Any state but 1 becomes 1, so the callers must keep grey rows (2) out. The new state is
    // stored before the command is sent, so a parent that reads the item data while handling it
    // finds the new value.
    SetItemData(index, GetItemData(index) == 1 ? 0 : 1);
    pf::Rect row;
    if (GetItemRect(index, row) != pf::kLbErr) {
        const pf::Rect cell{row.right - kCheckCell, row.top, row.right, row.bottom};
        InvalidateRect(&cell);
    }
    if (GetParent() != nullptr) {
        GetParent()->SendMessage(
            pf::wm::kCommand, pf::MakeWParam(static_cast<unsigned>(GetDlgCtrlID()), kCheckToggled),
            reinterpret_cast<pf::LParam>(this));
    }
}

void OptionCheckListBox::OnLButtonDown(unsigned flags, pf::Point point) {
    const int height = RowHeight();
    // With rows 16 pixels high and top index 3, a click at y 40 falls on row 40 / 16 + 3 = 5.
    const int index = (height > 0 ? point.y / height : 0) + GetTopIndex();
    if (index >= 0 && index < GetCount() && GetItemData(index) < 2) {
        pf::Rect row;
        GetItemRect(index, row);
        const int d = (height - kImageSize) / 2;
        if (point.x > row.right - 20 && point.x < row.right - 7 && point.y > row.top + d &&
            point.y < row.bottom - d) {
            // The row is selected without a selection-change notification:
            // the toggle is the parent's news, not a change of setting.
            SetCurSel(index);
            Toggle(index);
            return;
        }
    }
    pf::ListBox::OnLButtonDown(flags, point);
}

void OptionCheckListBox::OnKeyUp(unsigned key, unsigned repeat, unsigned flags) {
    if (key == pf::vk::kSpace) {
        const int index = GetCurSel();
        // On a grey row, or with nothing selected, the space bar changes nothing, yet the key is
        // still kept from the base class.
        if (index >= 0 && index < GetCount() && GetItemData(index) < 2) Toggle(index);
        return;
    }
    pf::ListBox::OnKeyUp(key, repeat, flags);
}
