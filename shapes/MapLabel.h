#pragma once
// A label: a small text shape owned by another shape (a group's title, a
// component icon's title, the two labels of a link, the five labels round a
// workflow loop). It fits its size to its text, moves along with its owner,
// can follow a display option of the process, and has the "Label
// Properties" sheet. Each label presents its own label model object.
#include <cstdint>

#include "shapes/MapFreeText.h"

class WfLabel;

class MapLabel : public MapFreeText {
    QUARVIN_DECLARE_CLASS(MapLabel)

public:
    // The text's size is not limited.
    static constexpr int32_t kNoLimit = 0x7fffffff;

    MapLabel();
    MapLabel(ShapeView* view, WfComponent* model);
    ~MapLabel() override;

    int32_t DrawTracking(MapPort* port) override;
    int32_t DrawText(MapPort* port, const VRectangle& rect) override;
    int32_t DrawFrame(MapPort* port, const VRectangle& rect) override;
    int32_t DrawHandles(MapPort* port) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t part) override;
    void UndoFontChange() override;
    int32_t IsVisible() override;
    int32_t ToggleShown() override;
    void ShowProperties(int32_t page) override;
    void ShowContextMenu(int32_t x, int32_t y) override;
    int32_t SetFont(const MapFont* font) override;
    // The font without the fitting, for an owner that fits the label right
    // after (a label being made): each fit measures the text again.
    void SetFontUnfitted(const MapFont* font);

    // Sizes the label to its text; kNoLimit for no limit; a null port means
    // the view's port.
    virtual void FitText(int32_t maxWidth, int32_t maxHeight, MapPort* port);
    // The label's own fit without telling the view: for a label made a moment
    // ago and not drawn yet, whose owner shows it once it is placed.
    void SizeToText(int32_t maxWidth, int32_t maxHeight, MapPort* port);
    virtual int32_t BeginOwnerDrag(int32_t x, int32_t y, int32_t unused);
    virtual int32_t OwnerDragTo(int32_t x, int32_t y, MapPort* port, bool noOutline);
    virtual int32_t EndOwnerDrag(int32_t x, int32_t y, MapPort* port);
    virtual MapShape* GetOwner() = 0;

    // The owners set every label text through this: trimmed, and padded
    // with one space on each side; blanks only empty the text.
    // fit false leaves the size to a fit the caller makes next.
    void SetLabelText(const char* text, MapPort* port, bool fit = true);

    WfLabel* GetLabel() const;
    bool IsOwnerDragging() const { return m_ownerDrag != 0; }
    uint16_t GetHorizontalMargin() const { return m_horizontalMargin; }
    uint16_t GetVerticalMargin() const { return m_verticalMargin; }
    uint16_t GetBorderGap() const { return m_borderGap; }

protected:
    // The fit of FitText and SizeToText; tellView false leaves the view's
    // drawing alone.
    virtual void Fit(int32_t maxWidth, int32_t maxHeight, MapPort* port, bool tellView);
    // The process's display option that the label follows while its shown
    // word has bit 0x8000; 1 without a process.
    virtual int32_t FollowedOption();
    // The conditions every label needs to be seen: shown, not hidden, a text.
    int32_t IsShownWithText();
    // Those, a visible owner, and the followed option when the word asks.
    int32_t IsVisibleWithOwner();

    uint16_t m_horizontalMargin = 4;
    uint16_t m_verticalMargin = 2;
    uint16_t m_borderGap = 3;
    int32_t m_ownerDrag = 0;
    int32_t m_ownerOffsetX = 0;
    int32_t m_ownerOffsetY = 0;
};
