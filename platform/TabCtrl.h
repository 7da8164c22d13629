#pragma once
// A tab strip. A tab the user picks reports tcn::kSelChanging (an answer
// other than 0 keeps the old tab) and then tcn::kSelChange to the parent;
// SetCurSel reports nothing.
#include <string>
#include <string_view>

#include "platform/Window.h"

namespace pf {

class TabCtrl : public Window {
public:
    bool Create(uint32_t style, const Rect& rect, Window* parent, int id);

    int InsertItem(int index, std::string_view text);  // answers the index or -1
    bool DeleteItem(int index);
    bool DeleteAllItems();
    int GetItemCount() const;
    std::string GetItemText(int index) const;
    bool SetItemText(int index, std::string_view text);
    int GetCurSel() const;
    int SetCurSel(int index);  // answers the previous tab
    bool GetItemRect(int index, Rect& rect) const;
    // Fixed-width tabs (tcs::kFixedWidth) of this size.
    Size SetItemSize(Size size);
    // The display area below the tabs of a window rectangle (larger: false),
    // or the reverse.
    void AdjustRect(bool larger, Rect& rect) const;
};

}  // namespace pf
