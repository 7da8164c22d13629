#pragma once
// The settings list of the display options: one row per setting. An on/off
// row carries a check box at its right end that the designer toggles with
// the mouse or the space bar; a row whose value is chosen elsewhere carries
// a grey box. A row's item data is its state: 0 empty, 1 checked, 2 grey
// box (no check). After each toggle the list sends its parent a command
// whose notification code is kCheckToggled.
//
// The dialog gives the control the fixed-height owner-draw and has-strings
// styles; the images are the three 12x12 boxes of bitmap 293.
#include <memory>

#include "platform/ListBox.h"

class VBitMap;

class OptionCheckListBox : public pf::ListBox {
public:
    static constexpr unsigned kCheckToggled = 408;
    static constexpr int kBitmap = 293;
    static constexpr int kImageSize = 12;
    // The check cell: the rightmost 25 pixels of a row.
    static constexpr int kCheckCell = 25;

    OptionCheckListBox();
    ~OptionCheckListBox() override;

    // The text height and external leading of the list's font.
    int RowHeight();

    void DrawItem(pf::DrawItemInfo* info) override;
    void MeasureItem(pf::MeasureItemInfo* info) override;

protected:
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnKeyUp(unsigned key, unsigned repeat, unsigned flags) override;

private:
    void Toggle(int index);
    const pf::Font* RowFont() const;

    std::unique_ptr<VBitMap> m_checks;
};
