#pragma once
// The tool box of a map view: a small child window of the document's tabbed
// view beside the map page, left or right, holding one tool button per tool
// in rows of two (wide buttons span both). A button click sends its tool's
// command to the map view; the view presses the button of the tool it makes
// current. Dragging the box's background to the other side of the tabbed
// view moves it there; the side is kept in the "ToolBoxPos" option.
#include <cstdint>
#include <memory>
#include <vector>

#include "mapview/ToolPaletteButton.h"
#include "platform/Window.h"

class MapView;
namespace pf {
class ToolTipCtrl;
}

class CToolBox : public pf::Window {
public:
    static constexpr int32_t kWidth = 56;
    static constexpr int32_t kHeight = 106;
    static constexpr int32_t kCell = 25;
    static constexpr int32_t kButton = 24;
    static constexpr int32_t kWideButton = 49;
    static constexpr int kChildId = 12345;

    // The built-in tools and the line styles of the link tools.
    static const ToolEntry kBuiltInTools[];
    static const ToolEntry kNormalLinkStyles[];
    static const ToolEntry kExceptionLinkStyles[];

    // The second group: one button per listed process component, at most
    // ten (command 40000 + i, the component's faces, its description's
    // second line as text and third as tip), and a wide "Other..." button
    // (40100, bitmap 349) when more are listed. Ended by -1.
    struct ComponentFace {
        pf::Bitmap face;
        pf::Bitmap pressedFace;
        std::string text;
        std::string tip;
    };
    static constexpr int kFirstComponent = 40000;
    static constexpr int kOtherComponent = 40100;
    static constexpr int kMaxComponentButtons = 10;
    static std::vector<ToolEntry> ComponentTable(const std::vector<ComponentFace>& components);

    CToolBox();
    ~CToolBox() override;

    // The box at (x, y) of the parent (the page origin), 56 by 106.
    bool Create(pf::Window* parent, MapView* owner, int32_t x, int32_t y, uint32_t style);
    // A group of buttons from the table (ended by -1); the window is sized
    // to the rows. False at the first button that cannot be made.
    bool AddButtons(const ToolEntry* table);
    // Shows the button of the command pressed (or the button that has it as
    // an alternative, with that alternative's faces).
    void PressButton(int command);
    void SetColumns(int columns) { m_columns = columns; }
    // The map view's window was sized: on the right the box follows the
    // right edge.
    void OnParentSize(unsigned type, int32_t width, int32_t height);
    void SetSide(int32_t side);
    int32_t GetSide() const { return m_side; }
    void BeginGroup();
    bool AddButton(const ToolEntry& entry);

    const std::vector<ToolPaletteButton*>& GetButtons() const { return m_buttonList; }
    ToolPaletteButton* FindButton(int command);
    int32_t GetHighlight() const { return m_highlight; }

protected:
    void OnPaint() override;
    void OnLButtonDown(unsigned flags, pf::Point point) override;
    void OnMouseMove(unsigned flags, pf::Point point) override;
    void OnLButtonUp(unsigned flags, pf::Point point) override;
    // A button's click.
    bool OnCommand(pf::WParam wParam, pf::LParam lParam) override;

private:
    // 1 left, 2 right, 0 neither: the drop place under the screen point.
    int32_t DropPlaceAt(pf::Point screen) const;
    pf::Rect DropRect(int32_t place) const;
    void ToggleOutline(int32_t place);

    MapView* m_owner = nullptr;
    int32_t m_columns = 2;
    int32_t m_row = 0;
    int32_t m_column = 0;
    int32_t m_side = 0;
    pf::Point m_origin;
    int32_t m_moving = 0;
    int32_t m_boxWidth = 0;
    int32_t m_boxHeight = 0;
    int32_t m_parentWidth = 0;
    int32_t m_parentLeft = 0;
    int32_t m_highlight = 0;
    int32_t m_firstButton = 1;
    // The buttons are windows, not model objects: owned one by one.
    std::vector<std::unique_ptr<ToolPaletteButton>> m_buttons;
    std::vector<ToolPaletteButton*> m_buttonList;
    std::vector<std::vector<ToolPaletteButton*>> m_groups;
    std::unique_ptr<pf::ToolTipCtrl> m_tips;
};
