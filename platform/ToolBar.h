#pragma once
// A toolbar of a main frame: a row of buttons made from a bitmap strip (one
// picture per button, left to right, as wide as the strip is high plus one)
// and a list of command ids (0 = a separator). A button runs its command
// through the frame's route; its tooltip and status text are the command's
// string "status text\ntip". The bar docks on any side of the frame or
// floats in a window of its own with the bar's title as caption.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Gdi.h"

namespace pf {

class MdiFrame;
struct ToolBarImpl;

enum class DockSide { kTop, kBottom, kLeft, kRight };

class ToolBar {
public:
    // The picture of one button in a strip, in pixels.
    static constexpr int kButtonWidth = 16;
    static constexpr int kButtonHeight = 15;

    ToolBar();
    ~ToolBar();
    ToolBar(const ToolBar&) = delete;
    ToolBar& operator=(const ToolBar&) = delete;

    // Creates the bar on the frame, docked at the top and shown.
    bool Create(MdiFrame& frame, int id);
    // The buttons: the pictures of bitmap bitmapId in order of the commands
    // (separators take no picture). False when the bitmap is missing or
    // holds fewer pictures than buttons.
    bool LoadToolBar(int bitmapId, const std::vector<int>& commands);
    int GetId() const;
    const std::vector<int>& GetCommands() const;

    // The caption of the floating bar.
    void SetTitle(std::string_view title);
    std::string GetTitle() const;

    void Show(bool show);
    bool IsVisible() const;
    void Dock(DockSide side);
    // Floats the bar with its top-left corner at the point (frame client
    // coordinates).
    void Float(Point point);
    bool IsFloating() const;
    DockSide GetDockSide() const;
    // The floating bar's top-left corner (frame client coordinates).
    Point GetFloatPoint() const;

    // The tooltip and the status text of button index (separators: empty).
    std::string GetButtonTip(int index) const;
    std::string GetButtonStatusText(int index) const;
    bool IsButtonEnabled(int index) const;
    // A click on button index: the command runs when it is enabled.
    bool ClickButton(int index);
    // Updates every button through the frame's route (the idle pass).
    void UpdateButtons();
    // The picture of button index (for tests and owner drawing).
    Bitmap GetButtonImage(int index) const;

private:
    std::unique_ptr<ToolBarImpl> m_impl;
};

}  // namespace pf
