#pragma once
// List boxes: single, multiple or extended selection, sorted or in insertion
// order, each entry with a text and a pointer-wide item value; owner-drawn
// entries of one height, and entries in columns. With lbs::kNotify the list
// reports lbn::kSelChange when the user changes the selection (never when
// the program does) and lbn::kDblClk on a double click; it always reports
// lbn::kSetFocus and lbn::kKillFocus. Before an owner-drawn list paints its
// entries it sends its own window wm::kEraseBkgnd (wParam: a DC over the
// visible area); a non-zero answer shows what the window drew there.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

namespace pf {

class ListBox : public Window {
public:
    bool Create(uint32_t style, const Rect& rect, Window* parent, int id);

    int AddString(std::string_view text);  // answers the index (sorted lists place it)
    int InsertString(int index, std::string_view text);  // -1: at the end; never sorted
    int DeleteString(int index);                         // answers the count left, or kLbErr
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;                      // kLbErr when nothing is selected
    int SetCurSel(int index);                   // -1 clears; no notification
    int GetSel(int index) const;                // > 0 when selected
    int SetSel(int index, bool select = true);  // multiple selection; -1: all
    int GetSelCount() const;
    std::vector<int> GetSelItems() const;
    int GetText(int index, std::string& text) const;  // answers the length or kLbErr
    std::string GetText(int index) const;
    int GetTextLen(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;  // kLbErr (as a value) for a bad index
    // The first entry after `startAfter` (-1: from the top) whose text begins
    // with `prefix`, or is `text` exactly (both ignoring case), wrapping.
    int FindString(int startAfter, std::string_view prefix) const;
    int FindStringExact(int startAfter, std::string_view text) const;
    // Selects the entry FindString finds (no notification); kLbErr if none.
    int SelectString(int startAfter, std::string_view prefix);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    void SetColumnWidth(int width);
    int SetItemHeight(int index, int height);
    int GetItemHeight(int index) const;
    int GetItemRect(int index, Rect& rect) const;

    // Owner-drawn lists: draws one entry (the parent did not).
    virtual void DrawItem(DrawItemInfo* info);
    virtual void MeasureItem(MeasureItemInfo* info);

    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;
};

}  // namespace pf
