/*
 * Fills a one-row list with icons, draws its cells and keeps a preview window in step with the
 * selection. Init must come before Fill, since it sets the source and takes the cell size from
 * built-in icon 1. Each entry carries its bitmap as a raw pointer in the item data, which drawing,
 * preview and selection read back. Drawing an entry asks the preview to repaint, and IconButton
 * passes that paint back to PaintPreview here. The built-in icons are added first, so that an
 * icon's index is its number less one.
 */
#include "app/common/IconListBox.h"

#include <cstdio>

#include "foundation/VBitMap.h"
#include "foundation/VString.h"
#include "platform/Brush.h"
#include "platform/DC.h"
#include "platform/FileSystem.h"
#include "platform/Pen.h"

IconListBox::IconListBox() = default;
IconListBox::~IconListBox() = default;

void IconListBox::Init(IconSource* source, pf::Window* preview, pf::ListBox* fileList) {
    m_source = source;
    m_preview = preview;
    m_fileList = fileList;
    m_cellWidth = m_cellHeight = 0;
    if (VBitMap* first = source != nullptr ? source->GetBuiltInIcon(1) : nullptr) {
        int32_t w = 0, h = 0;
        first->GetSize(&w, &h);
        m_cellWidth = w;
        m_cellHeight = h;
    }
}

void IconListBox::Fill() {
    // The 4 extra pixels are the two on each side that DrawIconCell needs for the frame and the
    // edge.
    const int cell = m_cellWidth + 4;
    const int scroll =
        pf::GetSystemMetrics(pf::sm::kCyHScroll) + 2 * pf::GetSystemMetrics(pf::sm::kCyBorder);
    const pf::Rect now = GetClientRect();
    // Whole columns only, and at least one: 36-pixel cells in a client area 200 pixels wide give 5
    // columns and a window 5 * 36 + 2 = 182 pixels wide.
    const int columns = cell > 0 ? std::max(1, (now.right - now.left) / cell) : 1;
    SetWindowPos(0, 0, cell * columns + 2, m_cellHeight + scroll + 4,
                 pf::swp::kNoMove | pf::swp::kNoZOrder);
    // The list was measured when it was made, before it knew its icons.
    SetItemHeight(0, m_cellHeight + 4);
    SetColumnWidth(cell);
    if (m_preview != nullptr)
        m_preview->SetWindowPos(0, 0, cell, m_cellHeight + 4,
                                pf::swp::kNoMove | pf::swp::kNoZOrder);
    ResetContent();
    if (m_source == nullptr) return;
    for (int i = 1; i <= 7; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", i);
        const int at = AddString(text);
        SetItemData(at, reinterpret_cast<std::uintptr_t>(m_source->GetBuiltInIcon(i)));
    }
    std::vector<std::string> storedNames;
    for (const auto& [name, bitmap] : m_source->GetStoredBitmaps()) {
        if (bitmap == nullptr) continue;
        const int at = AddString(name);
        SetItemData(at, reinterpret_cast<std::uintptr_t>(bitmap));
        storedNames.push_back(name);
    }
    const std::vector<std::string> files = pf::FindFiles(m_source->IconFolder(), "*.BMP");
    if (m_fileList != nullptr) {
        m_fileList->ResetContent();
        for (const std::string& f : files) m_fileList->AddString(f);
    }
    for (const std::string& f : files) {
        bool stored = false;
        for (const std::string& s : storedNames) stored = stored || s == f;
        if (stored) continue;
        std::unique_ptr<VBitMap> bitmap = m_source->LoadIconBitmap(f);
        if (!bitmap) continue;
        const int at = AddString(f);
        // The item data holds only a pointer, so m_loaded takes the bitmap over; otherwise it
        // would be deleted at the end of this pass and the entry left pointing at nothing.
        SetItemData(at, reinterpret_cast<std::uintptr_t>(m_loaded.Add(std::move(bitmap))));
    }
    SetCurSel(0);
}

void IconListBox::SelectIcon(int number, const std::string& name) {
    if (number >= 1 && number <= 7) {
        SetCurSel(number - 1);
        return;
    }
    for (int i = 0; i < GetCount(); ++i) {
        if (GetText(i) == name) {
            SetCurSel(i);
            return;
        }
    }
    SetCurSel(-1);
}

VBitMap* IconListBox::GetSelectedIcon(int& number, std::string& name) const {
    const int sel = GetCurSel();
    if (sel < 0) return nullptr;
    if (sel < 7) {
        number = sel + 1;
    } else {
        number = 0;
        name = GetText(sel);
    }
    return reinterpret_cast<VBitMap*>(GetItemData(sel));
}

bool IconListBox::TakeSelection(int& number, std::string& file) const {
    if (GetCurSel() < 0) return false;
    // GetSelectedIcon sets no name for a built-in icon, so it is given fresh locals; the caller's
    // file then comes out empty instead of keeping an older name.
    int chosen = 0;
    std::string name;
    GetSelectedIcon(chosen, name);
    number = chosen;
    file = chosen != 0 ? std::string() : name;
    return true;
}

std::string IconListBox::DescribeIcon(int number, const std::string& file) {
    constexpr int kInternalBitmap = 306;  // "Internal Bitmap # %d"
    if (number == 0) return file;
    VString text;
    text.Format(LoadedString(kInternalBitmap).Str().c_str(), number);
    return text.Str();
}

void IconListBox::DrawPreview(int number, const std::string& name) {
    m_previewNumber = number;
    m_previewName = name;
    if (m_preview != nullptr) m_preview->Invalidate(false);
}

void IconListBox::PaintPreview(pf::DC& dc, const pf::Rect& client) {
    // The entry is found without selecting it: the selection is the user's,
    // and changing it here would repaint the list, which repaints this.
    int index = GetCurSel() >= 0 ? GetCurSel() : 0;
    // A number from 1 to 7 goes before a name; with neither, the index of the selection stands, or
    // entry 0 while nothing is selected.
    if (m_previewNumber >= 1 && m_previewNumber <= 7) {
        index = m_previewNumber - 1;
    } else if (!m_previewName.empty()) {
        // The loop runs while the index is negative, so it stops at the first match; a name that
        // is not found leaves -1 and the cell is drawn without a picture.
        index = -1;
        for (int i = 0; i < GetCount() && index < 0; ++i)
            if (GetText(i) == m_previewName) index = i;
    }
    const VBitMap* bitmap = index >= 0 && index < GetCount()
                                ? reinterpret_cast<const VBitMap*>(GetItemData(index))
                                : nullptr;
    dc.FillRect(client, pf::Brush::GetStock(pf::Brush::kLtGrayBrush));
    DrawIconCell(dc, bitmap, client.left, client.top, m_cellWidth, m_cellHeight, false);
}

void IconListBox::DrawItem(pf::DrawItemInfo* info) {
    if (info == nullptr || info->dc == nullptr || info->itemId < 0) return;
    info->dc->IntersectClipRect(0, 0, GetClientRect().right, GetClientRect().bottom);
    const auto* bitmap = reinterpret_cast<const VBitMap*>(info->itemData);
    DrawIconCell(*info->dc, bitmap, info->rcItem.left, info->rcItem.top, m_cellWidth, m_cellHeight,
                 (info->itemState & pf::ods::kSelected) != 0);
    // Number -1 and an empty name make PaintPreview fall back to the selection, so a redraw of the
    // list, as after a selection change, also refreshes the preview. It drops an icon that an
    // earlier DrawPreview call had named.
    DrawPreview(-1, std::string());
}

void IconListBox::MeasureItem(pf::MeasureItemInfo* info) {
    if (info != nullptr) info->itemHeight = m_cellHeight + 4;
}

void IconButton::DrawItem(pf::DrawItemInfo* info) {
    if (m_list != nullptr && info != nullptr && info->dc != nullptr)
        m_list->PaintPreview(*info->dc, info->rcItem);
}

void DrawIconCell(pf::DC& dc, const VBitMap* bitmap, int left, int top, int width, int height,
                  bool sunken) {
    // With left 0 and width 32 the picture covers x 2 to 33, the edge lies at 1 and 34 and the
    // black frame at 0 and 35, which makes the cell 36 pixels wide.
    const int x0 = left + 2, y0 = top + 2, x1 = x0 + width, y1 = y0 + height;
    if (bitmap != nullptr && bitmap->GetBitmap() != nullptr) {
        int32_t w = 0, h = 0;
        bitmap->GetSize(&w, &h);
        dc.DrawBitmap(x0, y0, width, height, *bitmap->GetBitmap(), 0, 0, w, h, pf::rop3::kSrcCopy);
    }
    auto line = [&](int ax, int ay, int bx, int by) {
        dc.MoveTo(ax, ay);
        dc.LineTo(bx, by);
    };
    const pf::Pen* old = dc.SelectPen(pf::Pen::GetStock(pf::Pen::kBlackPen));
    line(x0 - 1, y0 - 2, x1, y0 - 2);
    line(x1 + 1, y0 - 1, x1 + 1, y1 + 1);
    line(x0 - 2, y0 - 1, x0 - 2, y1);
    line(x0 - 1, y1 + 1, x1, y1 + 1);
    pf::Pen dark(pf::ps::kSolid, 1, pf::Rgb(110, 110, 110));
    const pf::Pen* white = pf::Pen::GetStock(pf::Pen::kWhitePen);
    // A raised cell is dark at the right and bottom and white at the top and left; a sunken one
    // swaps the two pens.
    dc.SelectPen(sunken ? white : &dark);
    line(x1, y0 - 1, x1, y1 + 1);
    line(x0 - 1, y1, x1, y1);
    dc.SelectPen(sunken ? &dark : white);
    line(x0 - 1, y0 - 1, x1, y0 - 1);
    line(x0 - 1, y0 - 1, x0 - 1, y1);
    // The old pen goes back before `dark` is destroyed on return, since a pen must not be deleted
    // while a DC has it selected.
    dc.SelectPen(old);
}
