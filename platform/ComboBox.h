#pragma once
// Combo boxes: a drop-down list (cbs::kDropDownList) or a field with a list
// (cbs::kDropDown), sorted or not, each entry with a text and a pointer-wide
// item value; owner-drawn entries of one height. A selection the user makes
// reports cbn::kSelChange (one the program makes does not); focus changes
// report cbn::kSetFocus and cbn::kKillFocus; typing into the field reports
// cbn::kEditUpdate and cbn::kEditChange.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Window.h"

namespace pf {

class ComboBox : public Window {
public:
    bool Create(uint32_t style, const Rect& rect, Window* parent, int id);
    // What a closed drop-down list adds to its entry's text: frame,
    // margins and arrow, in pixels.
    static int ChromeWidth();

    int AddString(std::string_view text);
    int InsertString(int index, std::string_view text);  // -1: at the end
    int DeleteString(int index);                         // answers the count left, or kCbErr
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;                              // kCbErr when nothing is selected
    int SetCurSel(int index);                           // -1 clears; no notification
    int GetLBText(int index, std::string& text) const;  // the length, or kCbErr
    std::string GetLBText(int index) const;
    int GetLBTextLen(int index) const;
    int SetItemData(int index, std::uintptr_t data);
    std::uintptr_t GetItemData(int index) const;
    int FindString(int startAfter, std::string_view prefix) const;
    int FindStringExact(int startAfter, std::string_view text) const;
    int SelectString(int startAfter, std::string_view prefix);  // no notification
    bool LimitText(int maxChars);
    int SetExtendedUI(bool extended = true);
    bool GetExtendedUI() const;
    void ShowDropDown(bool show = true);
    bool GetDroppedState() const;
    int SetItemHeight(int index, int height);
    int GetItemHeight(int index) const;

    virtual void DrawItem(DrawItemInfo* info);
    virtual void MeasureItem(MeasureItemInfo* info);

    LResult WindowProc(unsigned message, WParam wParam, LParam lParam) override;
};

}  // namespace pf
