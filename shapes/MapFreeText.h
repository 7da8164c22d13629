#pragma once
// The shape of an annotated text: a rectangle of free text on the map with
// its own font, alignment, word wrap and an optional border, moved, resized
// by its corners and edited through the "Annotated Text" sheet. The labels
// reuse its drawing, hit testing, dragging and resizing.
#include <cstdint>

#include "shapes/MapShape.h"

class WfFreeText;

class MapFreeText : public MapShape {
    QUARVIN_DECLARE_CLASS(MapFreeText)

public:
    // The size of the corner handles, and the smallest text.
    static constexpr int32_t kHandleSize = 5;
    static constexpr int32_t kMinimumSize = 10;
    // Grey of the "(no text)" placeholder.
    static constexpr pf::ColorRef kPlaceholderColor = 0x6E6E6E;

    MapFreeText();
    MapFreeText(ShapeView* view, WfComponent* model);
    ~MapFreeText() override;

    int32_t ComputeBounds(VRectangle* rect) override;
    int32_t DrawTracking(MapPort* port) override;
    void UndoFontChange() override;
    void UndoResize() override;
    void UndoRelink() override {}
    int32_t IsVisible() override;
    void ShowProperties(int32_t page) override;
    void ShowContextMenu(int32_t x, int32_t y) override;
    int32_t HitTest(int32_t x, int32_t y, int32_t part) override;
    int32_t HitPart(int32_t x, int32_t y) override;
    int32_t Draw(MapPort* port, const VRectangle* clip) override;
    int32_t Paint(MapPort* port) override;
    int32_t BeginDrag(int32_t x, int32_t y, int32_t unused, int32_t* handle) override;
    int32_t DragTo(int32_t x, int32_t y, MapPort* port, bool noOutline) override;
    int32_t EndDrag(int32_t x, int32_t y, MapPort* port) override;
    int32_t SetFont(const MapFont* font) override;

    virtual int32_t DrawText(MapPort* port, const VRectangle& rect);
    virtual int32_t DrawFrame(MapPort* port, const VRectangle& rect);
    virtual int32_t DrawHandles(MapPort* port);

    // The sheet on its first page without the selection check (the text
    // tool, right after placing a text): 0 only when it was for a new text
    // and the designer cancelled.
    int32_t ShowPropertySheet(bool forNewText);

    WfFreeText* GetText() const;
    bool IsResizing() const { return m_resizing != 0; }
    int32_t GetPropertyPage() const { return m_propertyPage; }
    // For the sheet's pages: the page shown last, where the sheet reopens.
    void SetPropertyPage(int32_t page) { m_propertyPage = page; }
    int32_t GetFittedWidth() const { return m_fittedWidth; }
    int32_t GetFittedHeight() const { return m_fittedHeight; }

protected:
    // Keeps a resize inside the map and no smaller than 10 by 10.
    void ClampResize(int32_t* dx, int32_t* dy);
    // Size and centre of a resize by (dx, dy), written and cached.
    void ApplyResize(int32_t dx, int32_t dy);
    // The handles at the model's rectangle, top-left, bottom-left, top-right,
    // bottom-right.
    void HandleRects(pf::Rect out[4]);
    // Applies what a confirmed sheet's "Styles" page changed.
    void ApplyStyles(const TextStyles& styles);

    int32_t m_fittedWidth = 0;
    int32_t m_fittedHeight = 0;
    int32_t m_startWidth = 0;
    int32_t m_startHeight = 0;
    int32_t m_verticalSign = 0;
    int32_t m_horizontalSign = 0;
    int32_t m_resizing = 0;
    int32_t m_propertyPage = 0;
};
