#pragma once
// The drop-down pickers of the style pages: colours, fill patterns, link line
// shapes and line styles. Each entry draws a sample beside its name; the
// value a page keeps is the entry's index, and the same indexes are the
// shapes' style values (colour 0..15, fill pattern 0..6, line shape 0..2,
// line style 0..6).
//
// A page attaches a picker to its drop-down list (owner-drawn fixed, with
// strings), calls FillItems once and exchanges the selected index as with
// any drop-down list.
#include <cstdint>

#include "platform/ComboBox.h"
#include "platform/Gdi.h"

class OwnerDrawCombo : public pf::ComboBox {
public:
    // Adds the picker's names (string table) and switches on the extended
    // interface (the down-arrow key opens the list).
    virtual void FillItems();
    virtual int32_t GetItemStringId(int32_t index) const = 0;
    // The number of entries the picker offers.
    virtual int32_t GetOfferedCount() const = 0;
    // Draws the sample at the left of the rectangle and moves the
    // rectangle's left edge past it. The base draws none.
    virtual void DrawSample(pf::DrawItemInfo& info, pf::ColorRef foreground,
                            pf::ColorRef background);
    virtual void DrawItemText(pf::DrawItemInfo& info);
    // The entry height: the height of "A", measured once and kept.
    virtual void GetItemHeight(pf::MeasureItemInfo* info);

    void DrawItem(pf::DrawItemInfo* info) override;
    void MeasureItem(pf::MeasureItemInfo* info) override;

protected:
    int32_t m_itemHeight = 0;
};

class ColorComboBox : public OwnerDrawCombo {
public:
    static constexpr int32_t kCount = 16;
    // The colour of a colour index (out of range: black).
    static pf::ColorRef ColorOf(int32_t index);
    int32_t GetItemStringId(int32_t index) const override;
    int32_t GetOfferedCount() const override { return kCount; }
    void DrawSample(pf::DrawItemInfo& info, pf::ColorRef foreground,
                    pf::ColorRef background) override;
};

class FillPatternCombo : public OwnerDrawCombo {
public:
    static constexpr int32_t kCount = 7;
    int32_t GetItemStringId(int32_t index) const override;
    int32_t GetOfferedCount() const override { return kCount; }
    void DrawSample(pf::DrawItemInfo& info, pf::ColorRef foreground,
                    pf::ColorRef background) override;
};

class LinkShapeComboBox : public OwnerDrawCombo {
public:
    static constexpr int32_t kCount = 3;
    int32_t GetItemStringId(int32_t index) const override;
    int32_t GetOfferedCount() const override { return kCount; }
    void DrawSample(pf::DrawItemInfo& info, pf::ColorRef foreground,
                    pf::ColorRef background) override;
};

class LineStyleCombo : public OwnerDrawCombo {
public:
    // Seven styles are stored; "None" (6) is not offered.
    static constexpr int32_t kStyleCount = 7;
    static constexpr int32_t kOffered = 6;
    // Pen style and width of a line style index (out of range: hairline).
    static int32_t PenStyleOf(int32_t index);
    static int32_t PenWidthOf(int32_t index);
    int32_t GetItemStringId(int32_t index) const override;
    int32_t GetOfferedCount() const override { return kOffered; }
    void DrawSample(pf::DrawItemInfo& info, pf::ColorRef foreground,
                    pf::ColorRef background) override;
};
