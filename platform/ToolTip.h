#pragma once
// The tooltip control: tools (a whole window, or a rectangle of it) with a
// text, or with a text asked of the tool's window when needed (ttn::kNeedText
// with the tool's id; the receiver fills the text). The owner relays its
// mouse messages (RelayEvent); a move over a tool shows its tip, a button
// hides it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Window.h"

namespace pf {

class ToolTipCtrl : public Window {
public:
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
    std::vector<Tool> m_tools;
    bool m_active = true;
    std::string m_shown;
};

}  // namespace pf
