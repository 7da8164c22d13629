#include "platform/ToolTip.h"

#include <QToolTip>
#include <algorithm>

#include "platform/Text_qt.h"
#include "platform/Window_qt.h"

namespace pf {

bool ToolTipCtrl::Create(Window* parent, uint32_t style) {
    // An invisible window of its own: it only owns the tools and shows tips.
    return Window::Create(parent, 0, Rect{0, 0, 0, 0}, style & ~ws::kVisible);
}

bool ToolTipCtrl::AddTool(Window* window, std::string_view text, const Rect* rect,
                          uintptr_t toolId) {
    if (window == nullptr) return false;
    m_tools.push_back({window, toolId, rect == nullptr, rect != nullptr ? *rect : Rect{}, false,
                       std::string(text)});
    return true;
}

bool ToolTipCtrl::AddToolCallback(Window* window, const Rect* rect, uintptr_t toolId) {
    if (!AddTool(window, "", rect, toolId)) return false;
    m_tools.back().callback = true;
    return true;
}

void ToolTipCtrl::DelTool(Window* window, uintptr_t toolId) {
    m_tools.erase(
        std::remove_if(m_tools.begin(), m_tools.end(),
                       [&](const Tool& t) { return t.window == window && t.id == toolId; }),
        m_tools.end());
}

void ToolTipCtrl::UpdateTipText(std::string_view text, Window* window, uintptr_t toolId) {
    for (Tool& t : m_tools) {
        if (t.window == window && t.id == toolId) {
            t.text = text;
            t.callback = false;
        }
    }
}

void ToolTipCtrl::SetToolRect(Window* window, uintptr_t toolId, const Rect& rect) {
    for (Tool& t : m_tools) {
        if (t.window == window && t.id == toolId) {
            t.rect = rect;
            t.whole = false;
        }
    }
}

void ToolTipCtrl::Activate(bool active) {
    m_active = active;
    if (!active) {
        QToolTip::hideText();
        m_shown.clear();
    }
}

ToolTipCtrl::Tool* ToolTipCtrl::Find(Window* window, Point client) {
    for (Tool& t : m_tools) {
        if (t.window != window) continue;
        if (t.whole || t.rect.Contains(client.x, client.y)) return &t;
    }
    return nullptr;
}

std::string ToolTipCtrl::TextAt(Window* window, Point client) {
    Tool* t = Find(window, client);
    if (t == nullptr) return {};
    if (!t->callback) return t->text;
    NotifyToolTipText n;
    n.hdr.hwndFrom = this;
    n.hdr.idFrom = t->id;
    n.hdr.code = ttn::kNeedText;
    n.toolId = t->id;
    window->SendMessage(wm::kNotify, static_cast<WParam>(t->id), reinterpret_cast<LParam>(&n));
    return n.text;
}

void ToolTipCtrl::RelayEvent(Window* window, unsigned message, Point client) {
    if (message != wm::kMouseMove) {
        QToolTip::hideText();
        m_shown.clear();
        return;
    }
    const std::string text = m_active ? TextAt(window, client) : std::string();
    if (text == m_shown) return;
    m_shown = text;
    QWidget* w = WidgetOf(window);
    if (text.empty() || w == nullptr) {
        QToolTip::hideText();
        return;
    }
    QToolTip::showText(w->mapToGlobal(QPoint(client.x, client.y + 20)), ToQString(text), w);
}

}  // namespace pf
