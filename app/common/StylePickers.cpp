/*
 * Fills and paints owner-drawn drop-down lists whose entries show a sample beside a name. The base
 * class runs the common sequence: DrawItem clears the entry, calls DrawSample and then
 * DrawItemText, and the two cooperate through the left edge of a shared rectangle, which the
 * sample moves to the right. The pickers supply the string ids and samples, from constant tables
 * or from consecutive ids. An entry's list position serves as the index throughout, so the order
 * of the tables and of the list must agree.
 */
#include "app/common/StylePickers.h"

#include <cstdlib>
#include <memory>

#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/Font.h"
#include "platform/Pen.h"
#include "platform/Resources.h"

namespace {

struct ColourEntry {
    int32_t stringId;
    pf::ColorRef colour;
};
// The position is the colour index that callers use, so reordering rows changes the meaning of
// kept values; the string ids need not be in sequence. A row too few would still compile and leave
// a zero entry at the end.
constexpr ColourEntry kColours[ColorComboBox::kCount] = {
    {8202, pf::Rgb(192, 192, 192)}, {8211, pf::Rgb(0, 0, 255)},     {8212, pf::Rgb(0, 255, 0)},
    {8213, pf::Rgb(0, 255, 255)},   {8214, pf::Rgb(255, 0, 0)},     {8215, pf::Rgb(255, 0, 255)},
    {8216, pf::Rgb(255, 255, 0)},   {8205, pf::Rgb(255, 255, 255)}, {8204, pf::Rgb(127, 127, 127)},
    {8201, pf::Rgb(0, 0, 127)},     {8206, pf::Rgb(0, 127, 0)},     {8207, pf::Rgb(0, 127, 127)},
    {8208, pf::Rgb(127, 0, 0)},     {8209, pf::Rgb(127, 0, 127)},   {8210, pf::Rgb(127, 127, 0)},
    {8200, pf::Rgb(0, 0, 0)}};

struct LineEntry {
    int32_t stringId;
    int32_t penStyle;
    int32_t width;
};
constexpr LineEntry kLines[LineStyleCombo::kStyleCount] = {
    {8220, pf::ps::kSolid, 1},   {8221, pf::ps::kDash, 1},  {8222, pf::ps::kDot, 1},
    {8223, pf::ps::kDashDot, 1}, {8225, pf::ps::kSolid, 2}, {8226, pf::ps::kSolid, 4},
    {8224, pf::ps::kNull, 0}};

// -1 stands for no hatch: the sample is then filled with the plain background colour.
constexpr int32_t kHatches[FillPatternCombo::kCount] = {-1,
                                                        pf::hs::kHorizontal,
                                                        pf::hs::kVertical,
                                                        pf::hs::kFDiagonal,
                                                        pf::hs::kBDiagonal,
                                                        pf::hs::kCross,
                                                        pf::hs::kDiagCross};

// Text that would vanish on its background is drawn in the inverse colour.
pf::ColorRef Readable(pf::ColorRef text, pf::ColorRef back) {
    // Compares the colours as whole packed numbers, widened so that the difference can go
    // negative. Text 0x000005 on 0x000000 differs by 5 and becomes 0xFFFFFF; text 0x000100 differs
    // by 256 and is kept.
    const int64_t diff = static_cast<int64_t>(text) - static_cast<int64_t>(back);
    return std::llabs(diff) < 16 ? (back ^ 0xFFFFFFu) & 0xFFFFFFu : text;
}

}  // namespace

// ------------------------------------------------------------ OwnerDrawCombo

void OwnerDrawCombo::FillItems() {
    // Adds the names in index order, because drawing looks up string and sample by list position.
    // A second call would append the names again.
    for (int32_t i = 0; i < GetOfferedCount(); ++i) AddString(pf::LoadString(GetItemStringId(i)));
    SetExtendedUI(true);
}

void OwnerDrawCombo::DrawSample(pf::DrawItemInfo&, pf::ColorRef, pf::ColorRef) {}

void OwnerDrawCombo::DrawItemText(pf::DrawItemInfo& info) {
    pf::ColorRef text, back;
    const bool selected = (info.itemState & pf::ods::kSelected) != 0;
    // Disabled is tested before selected, so a disabled entry keeps its grey text even on the
    // highlight; Readable then steps in if the two colours nearly coincide.
    if (info.itemState & pf::ods::kDisabled) {
        text = pf::GetSysColor(pf::sys::kGrayText);
        back = pf::GetSysColor(selected ? pf::sys::kHighlight : pf::sys::kWindow);
    } else if (selected) {
        text = pf::GetSysColor(pf::sys::kHighlightText);
        back = pf::GetSysColor(pf::sys::kHighlight);
    } else {
        text = pf::GetSysColor(pf::sys::kWindowText);
        back = pf::GetSysColor(pf::sys::kWindow);
    }
    text = Readable(text, back);
    pf::DC& dc = *info.dc;
    pf::Brush fill(back);
    dc.FillRect(
        pf::Rect{info.rcItem.left + 2, info.rcItem.top, info.rcItem.right - 2, info.rcItem.bottom},
        &fill);
    const pf::Font* oldFont = GetFont() != nullptr ? dc.SelectFont(GetFont()) : nullptr;
    const pf::ColorRef oldText = dc.SetTextColor(text);
    const int oldMode = dc.SetBkMode(pf::kTransparent);
    pf::Rect r{info.rcItem.left + 4, info.rcItem.top, info.rcItem.right, info.rcItem.bottom};
    dc.DrawText(pf::LoadString(GetItemStringId(info.itemId)), r,
                pf::dt::kLeft | pf::dt::kSingleLine | pf::dt::kVCenter);
    // The DC belongs to the caller, so its text colour, background mode and font are put back.
    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    if (oldFont != nullptr) dc.SelectFont(oldFont);
}

void OwnerDrawCombo::GetItemHeight(pf::MeasureItemInfo* info) {
    // Zero means not measured yet. If no DC can be had, it stays zero, the caller's height is left
    // alone and the next call tries again. A font set after a successful measurement does not
    // change the height.
    if (m_itemHeight == 0) {
        std::unique_ptr<pf::DC> dc = GetDC();
        if (dc) {
            if (GetFont() != nullptr) dc->SelectFont(GetFont());
            m_itemHeight = dc->GetTextExtent("A").cy;
        }
    }
    if (m_itemHeight > 0) info->itemHeight = m_itemHeight;
}

void OwnerDrawCombo::DrawItem(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr) return;
    pf::Brush window(pf::GetSysColor(pf::sys::kWindow));
    info->dc->FillRect(info->rcItem, &window);
    // The entry is already cleared, so an index outside the list, such as -1 for no selection,
    // shows as blank.
    if (info->itemId < 0 || info->itemId >= GetCount()) return;
    // DrawSample moves the rectangle's left edge, so the work is done on a copy and the caller's
    // structure stays unchanged. The sample gets the window colours even in a selected entry; only
    // the text part is highlighted.
    pf::DrawItemInfo copy = *info;
    copy.rcItem.top += 2;
    copy.rcItem.bottom -= 2;
    DrawSample(copy, pf::GetSysColor(pf::sys::kWindowText), pf::GetSysColor(pf::sys::kWindow));
    DrawItemText(copy);
}

void OwnerDrawCombo::MeasureItem(pf::MeasureItemInfo* info) {
    if (info != nullptr) GetItemHeight(info);
}

// ------------------------------------------------------------ the pickers

pf::ColorRef ColorComboBox::ColorOf(int32_t index) {
    return index >= 0 && index < kCount ? kColours[index].colour : pf::Rgb(0, 0, 0);
}

int32_t ColorComboBox::GetItemStringId(int32_t index) const {
    return index >= 0 && index < kCount ? kColours[index].stringId : 0;
}

void ColorComboBox::DrawSample(pf::DrawItemInfo& info, pf::ColorRef foreground, pf::ColorRef) {
    // With the entry's left at 0 the box spans 2 to 18 and the edge moves to 20; DrawItemText then
    // fills from 22 and starts the text at 24.
    const pf::Rect r{info.rcItem.left + 2, info.rcItem.top, info.rcItem.left + 18,
                     info.rcItem.bottom};
    pf::Brush fill(ColorOf(info.itemId));
    pf::Brush frame(foreground);
    info.dc->FillRect(r, &fill);
    info.dc->FrameRect(r, &frame);
    info.rcItem.left += 20;
}

int32_t FillPatternCombo::GetItemStringId(int32_t index) const {
    return index >= 0 && index < kCount ? 8230 + index : 0;
}

void FillPatternCombo::DrawSample(pf::DrawItemInfo& info, pf::ColorRef foreground,
                                  pf::ColorRef background) {
    const pf::Rect r{info.rcItem.left + 2, info.rcItem.top, info.rcItem.left + 18,
                     info.rcItem.bottom};
    const int32_t hatch = info.itemId > 0 && info.itemId < kCount ? kHatches[info.itemId] : -1;
    pf::Brush fill = hatch < 0 ? pf::Brush(background) : pf::Brush::Hatched(hatch, foreground);
    // The gaps of a hatched brush are painted in the DC's background colour, so it is set for the
    // fill and restored afterwards.
    const pf::ColorRef oldBack = info.dc->SetBkColor(background);
    info.dc->FillRect(r, &fill);
    pf::Brush frame(foreground);
    info.dc->FrameRect(r, &frame);
    info.dc->SetBkColor(oldBack);
    info.rcItem.left += 20;
}

int32_t LinkShapeComboBox::GetItemStringId(int32_t index) const {
    return index >= 0 && index < kCount ? 8250 + index : 0;
}

void LinkShapeComboBox::DrawSample(pf::DrawItemInfo& info, pf::ColorRef foreground, pf::ColorRef) {
    pf::DC& dc = *info.dc;
    const int32_t left = info.rcItem.left, top = info.rcItem.top, bottom = info.rcItem.bottom;
    const int32_t mid = (top + bottom) / 2;
    pf::Pen pen(pf::ps::kSolid, 0, foreground);
    const pf::Pen* old = dc.SelectPen(&pen);
    if (info.itemId == 0) {
        dc.MoveTo(left + 2, bottom);
        dc.LineTo(left + 2, mid);
        dc.LineTo(left + 23, mid);
        dc.LineTo(left + 23, top);
    } else if (info.itemId == 1) {
        dc.MoveTo(left + 2, bottom);
        dc.LineTo(left + 23, top);
    } else {
        // The box reaches as far below the bottom as the entry is high, which puts the ellipse's
        // centre at (left + 24, bottom). The arc from the top centre to the left end is therefore
        // the upper left quarter. With top 2 and bottom 18, the box ends at 34 and its centre is
        // at y 18.
        dc.Arc(left + 2, top, left + 46, 2 * bottom - top, (left + 2 + left + 46) / 2, top,
               left + 2, bottom);
    }
    dc.SelectPen(old);
    info.rcItem.left += 25;
}

int32_t LineStyleCombo::PenStyleOf(int32_t index) {
    return index >= 0 && index < kStyleCount ? kLines[index].penStyle : pf::ps::kSolid;
}

int32_t LineStyleCombo::PenWidthOf(int32_t index) {
    return index >= 0 && index < kStyleCount ? kLines[index].width : 1;
}

int32_t LineStyleCombo::GetItemStringId(int32_t index) const {
    return index >= 0 && index < kStyleCount ? kLines[index].stringId : 0;
}

void LineStyleCombo::DrawSample(pf::DrawItemInfo& info, pf::ColorRef foreground,
                                pf::ColorRef background) {
    pf::DC& dc = *info.dc;
    const int32_t left = info.rcItem.left, top = info.rcItem.top, bottom = info.rcItem.bottom;
    const int32_t mid = (top + bottom) / 2;
    pf::Pen pen(PenStyleOf(info.itemId), PenWidthOf(info.itemId), foreground);
    const pf::Pen* old = dc.SelectPen(&pen);
    // Keeps the gaps of dashed and dotted lines from being filled, so the cleared entry shows
    // through.
    const int oldMode = dc.SetBkMode(pf::kTransparent);
    dc.MoveTo(left + 2, mid);
    dc.LineTo(left + 43, mid);
    dc.SelectPen(old);
    dc.SetBkMode(oldMode);
    // Thick pens run past the end points of the line; these strips cut every sample to the same
    // span, left + 3 up to left + 43.
    pf::Brush back(background);
    dc.FillRect(pf::Rect{left, top, left + 3, bottom}, &back);
    dc.FillRect(pf::Rect{left + 43, top, left + 45, bottom}, &back);
    info.rcItem.left += 45;
}
