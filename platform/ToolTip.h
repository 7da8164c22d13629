#pragma once
// The tooltip control: tools (a whole window, or a rectangle of it) with a
// text, or with a text asked of the tool's window when needed (ttn::kNeedText
// with the tool's id; the receiver fills the text). The control sees the
// mouse over its tools itself (the toolkit's tip event after the pointer
// rests); an owner may also relay its mouse messages (RelayEvent): a move
// over a tool shows its tip, a button hides it. The tip's window carries its
// text as its name, so a reader of the window tree finds it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

namespace pf {

class ToolTipWatch;

class ToolTipCtrl : public Window {
public:
    ToolTipCtrl();
    ~ToolTipCtrl() override;
    bool Create(Window* parent, uint32_t style = 0);

    // `rect` null: the whole window is the tool.
    bool AddTool(Window* window, std::string_view text, const Rect* rect = nullptr,
                 uintptr_t toolId = 0);
    bool AddToolCallback(Window* window, const Rect* rect = nullptr, uintptr_t toolId = 0);
    void DelTool(Window* window, uintptr_t toolId = 0);
    void UpdateTipText(std::string_view text, Window* window, uintptr_t toolId = 0);
    void SetToolRect(Window* window, uintptr_t toolId, const Rect& rect);
    int GetToolCount() const { return static_cast<int>(m_tools.size()); }
    void Activate(bool active);

    // A mouse message of a tool window at a client point.
    void RelayEvent(Window* window, unsigned message, Point client);
    // The text of the tool under the point ("" when there is none).
    std::string TextAt(Window* window, Point client);
    // The tip shown now ("" when none).
    const std::string& GetShownText() const { return m_shown; }

private:
    struct Tool {
        Window* window;
        uintptr_t id;
        bool whole;
        Rect rect;
        bool callback;
        std::string text;
    };
    Tool* Find(Window* window, Point client);
    friend class ToolTipWatch;
    void Watch(Window* window);
    // The tip of the tool under the point, at a screen point.
    void ShowAt(Window* window, Point client, Point screen);
    void Hide();
    std::vector<Tool> m_tools;
    // Looks at the toolkit's hover and tip events of every tool window, as
    // the system's control does by subclassing its tools.
    std::unique_ptr<ToolTipWatch> m_watch;
    bool m_active = true;
    std::string m_shown;
};

}  // namespace pf
