#pragma once
// The list view in report form: rows of texts under column headers, each row
// with an image from a small image list and a pointer-wide value; single or
// multiple selection; owner-drawn rows (lvs::kOwnerDrawFixed: the parent
// draws each whole row, odt::kListView). Every change of a row's selected or
// focused state reports lvn::kItemChanged (with the old and new states) to
// the parent, whoever made it; clicks report nm::kClick, nm::kDblClk,
// nm::kRClick, a header click lvn::kColumnClick, a deleted row
// lvn::kDeleteItem.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Window.h"

namespace pf {

class ImageList;

namespace lvni {
constexpr unsigned kAll = 0x0;
constexpr unsigned kFocused = 0x1;
constexpr unsigned kSelected = 0x2;
}  // namespace lvni
namespace lvcfmt {
constexpr int kLeft = 0;
constexpr int kRight = 1;
constexpr int kCenter = 2;
}  // namespace lvcfmt

class ListCtrl : public Window {
public:
    bool Create(uint32_t style, const Rect& rect, Window* parent, int id);

    int InsertColumn(int column, std::string_view heading, int format = lvcfmt::kLeft,
                     int width = -1);
    bool DeleteColumn(int column);
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    // The width the text takes in the control's font.
    int GetStringWidth(std::string_view text) const;
    // The list stays the caller's.
    void SetImageList(ImageList* small);

    int InsertItem(int index, std::string_view text, int image = -1);  // answers the row or -1
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetItemCount() const;
    bool SetItemText(int index, int subItem, std::string_view text);
    std::string GetItemText(int index, int subItem) const;
    bool SetItemData(int index, std::intptr_t data);
    std::intptr_t GetItemData(int index) const;
    // lvis:: states; `mask` says which to change. Index -1: every row.
    bool SetItemState(int index, unsigned state, unsigned mask);
    unsigned GetItemState(int index, unsigned mask) const;
    int GetSelectedCount() const;
    // The next row after `start` (-1: from the top) with the lvni:: flags.
    int GetNextItem(int start, unsigned flags) const;
    bool EnsureVisible(int index);
    bool GetItemRect(int index, Rect& rect) const;
    int HitTest(Point client) const;

    virtual void DrawItem(DrawItemInfo* info);
    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;
};

}  // namespace pf
