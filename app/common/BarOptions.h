#pragma once
// The bitmap menu: the popup of a tool box button's alternative tools, one
// owner-drawn item per alternative side by side in one row (every item after
// the first starts a new column). Each item is as large as the button's
// current face and shows the alternative's face, raised, or its pressed face
// while highlighted (sunken on the checkerboard when it has none).
//
// The faces' look is shared with the tool box buttons: DrawRaisedFace and
// DrawSunkenFace.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DC.h"
#include "platform/Message.h"
#include "platform/Window.h"

// What the menu asks of the button given as its items' data; the button
// implements it.
class BarOptionsSource {
public:
    virtual ~BarOptionsSource() = default;
    // The size of the button's current face.
    virtual pf::Size GetBitmapSize() const = 0;
    // The face and the pressed face (null when it has none) of the
    // alternative at the index.
    virtual const pf::Bitmap* GetAlternativeFace(int index) const = 0;
    virtual const pf::Bitmap* GetAlternativePressedFace(int index) const = 0;
};

class CBarOptions {
public:
    // The items' owner-draw flag.
    static constexpr uint32_t kOwnerDraw = 0x0100;

    CBarOptions();
    ~CBarOptions();
    CBarOptions(CBarOptions&&) noexcept;
    CBarOptions& operator=(CBarOptions&&) noexcept;

    struct Item {
        int id = 0;
        uint32_t flags = 0;  // pf::kMenuOwnerDraw, pf::kMenuBreak
        BarOptionsSource* data = nullptr;
    };

    void AppendItem(int id, uint32_t flags, BarOptionsSource* data);
    const std::vector<Item>& GetItems() const { return m_items; }

    // Item width and height: the current face of the button of the item.
    void MeasureItem(pf::MeasureItemInfo* info);
    // The alternative of item id - 1, normal or (ods::kSelected) selected.
    void DrawItem(pf::DrawItemInfo* info);

    // Opens the row at the screen point; choosing an item sends its id to
    // the owner as a command (wm::kCommand, lParam 0) and closes the row, as
    // does a click outside the items. False when no window could be made.
    bool Track(pf::Window* owner, pf::Point screen);
    // The row while it is open, else null.
    pf::Window* GetPopupWindow();
    // Each item's rectangle in the row's client area.
    std::vector<pf::Rect> ItemRects();
    void Close();

private:
    class Popup;
    std::vector<Item> m_items;
    std::unique_ptr<Popup> m_popup;
};

// The face at (x, y) of the size (w, h): with a picture of its own for the
// state, that picture as it is; else the face raised on grey, or sunk one
// pixel on the checkerboard (bitmap 220) with the face's light grey
// 0xC0C0C0 letting it through.
void DrawRaisedFace(pf::DC& dc, int32_t x, int32_t y, int32_t w, int32_t h, const pf::Bitmap& face);
void DrawSunkenFace(pf::DC& dc, int32_t x, int32_t y, int32_t w, int32_t h, const pf::Bitmap& face);
// A bitmap resource; empty when there is none.
pf::Bitmap LoadBitmapResource(int id);
