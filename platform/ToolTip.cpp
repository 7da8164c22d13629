/*
 * Shows tips for windows or rectangles in them, through Qt's one shared tooltip. Tools are kept in
 * a list, and TextAt finds the one under a point and takes its stored text or asks its window for
 * it. Tips come by two ways: ToolTipWatch filters the events of the tool windows and calls ShowAt,
 * or an owner passes its mouse messages to RelayEvent. Both record the text in m_shown, which Hide
 * and RelayEvent use to decide whether there is anything to do.
 */
#include "platform/ToolTip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QToolTip>
#include <algorithm>

#include "platform/Help.h"
#include "platform/Text_qt.h"
#include "platform/Window_qt.h"

namespace pf {

namespace {

// Shows the tip and names its window after its text.
void ShowTip(QPoint global, const std::string& text, QWidget* w) {
    const QString tip = ToQString(text);
    QToolTip::showText(global, tip, w);
    // QToolTip does not hand out its window, so it is looked up among the top-level widgets by the
    // object name Qt gives it.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
            top->setWindowTitle(tip);
    }
}

}  // namespace

// One watch serves all windows of a control, installed on them as an event filter. It uses up the
// tip event alone; enter, leave and button events go on to the widget.
class ToolTipWatch : public QObject {
public:
    explicit ToolTipWatch(ToolTipCtrl* control) : m_control(control) {}
    bool eventFilter(QObject* object, QEvent* e) override {
        switch (e->type()) {
            case QEvent::ToolTip: {
                auto* w = qobject_cast<QWidget*>(object);
                Window* window = WindowOf(object);
                if (w == nullptr || window == nullptr) return false;
                auto* help = static_cast<QHelpEvent*>(e);
                m_control->ShowAt(window, Point{help->pos().x(), help->pos().y()},
                                  Point{help->globalPos().x(), help->globalPos().y()});
                // The event counts as handled even when there was no text to show, so the widget
                // does not go on to a tip of its own.
                return true;
            }
            case QEvent::Enter:
                ShowPrompt(object, true);
                return false;
            case QEvent::Leave:
                ShowPrompt(object, false);
                m_control->Hide();
                return false;
            case QEvent::MouseButtonPress:
                m_control->Hide();
                return false;
            default:
                return false;
        }
    }

private:
    // A tool that stands for a command (its window names the command's help)
    // shows the command's prompt in the status bar while the pointer is
    // over it, as the buttons of a toolbar do.
    void ShowPrompt(QObject* object, bool over) {
        auto* w = qobject_cast<QWidget*>(object);
        Window* window = WindowOf(object);
        if (w == nullptr || window == nullptr) return;
        const auto context = static_cast<uint32_t>(window->SendMessage(wm::kHelpHitTest, 0, 0));
        // Only a context strictly between the two bases stands for a command, and its distance
        // from kCommandBase is the command's id, so the id is at least 1.
        if (context <= help::kCommandBase || context >= help::kResourceBase) return;
        if (over) {
            ShowMenuPrompt(w, static_cast<int>(context - help::kCommandBase), 0);
            m_prompting = true;
        } else if (m_prompting) {
            ShowMenuPrompt(w, 0, 0xFFFF);
            m_prompting = false;
        }
    }

    ToolTipCtrl* m_control;
    bool m_prompting = false;
};

ToolTipCtrl::ToolTipCtrl() : m_watch(std::make_unique<ToolTipWatch>(this)) {}
// Defined here because ToolTipWatch is a complete type only in this file, and the unique_ptr needs
// that to delete it.
ToolTipCtrl::~ToolTipCtrl() = default;

void ToolTipCtrl::Watch(Window* window) {
    QWidget* w = WidgetOf(window);
    if (w == nullptr) return;
    // A window may have several tools but needs the filter once; Find later picks the tool by the
    // point.
    w->removeEventFilter(m_watch.get());
    w->installEventFilter(m_watch.get());
}

void ToolTipCtrl::Hide() {
    // Qt's tooltip is shared by the whole application, so it is left alone when this control shows
    // nothing.
    if (m_shown.empty()) return;
    QToolTip::hideText();
    m_shown.clear();
}

void ToolTipCtrl::ShowAt(Window* window, Point client, Point screen) {
    const std::string text = m_active ? TextAt(window, client) : std::string();
    m_shown = text;
    if (text.empty()) {
        QToolTip::hideText();
        return;
    }
    ShowTip(QPoint(screen.x, screen.y), text, WidgetOf(window));
}

bool ToolTipCtrl::Create(Window* parent, uint32_t style) {
    // An invisible window of its own: it only owns the tools and shows tips.
    return Window::Create(parent, 0, Rect{0, 0, 0, 0}, style & ~ws::kVisible);
}

bool ToolTipCtrl::AddTool(Window* window, std::string_view text, const Rect* rect,
                          uintptr_t toolId) {
    if (window == nullptr) return false;
    // A null rectangle marks the whole window as the tool. Ids are not checked for duplicates:
    // DelTool, UpdateTipText and SetToolRect treat every tool with the same window and id.
    m_tools.push_back({window, toolId, rect == nullptr, rect != nullptr ? *rect : Rect{}, false,
                       std::string(text)});
    Watch(window);
    return true;
}

bool ToolTipCtrl::AddToolCallback(Window* window, const Rect* rect, uintptr_t toolId) {
    if (!AddTool(window, "", rect, toolId)) return false;
    // AddTool has just put the tool at the end of the list, so back() is that tool.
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
            // A fixed text replaces the question to the window; otherwise TextAt would go on
            // asking and ignore it.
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
    // Where tools overlap, the one added first wins. The pointer given back goes into m_tools and
    // lasts only until a tool is added or removed.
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
    // The tool's id is copied before the message goes out and the tool is not touched afterwards,
    // so the receiver may change the tool list while it answers.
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
    // Moves within a tool keep the same text and leave the tip where it is, instead of showing it
    // anew at every move.
    if (text == m_shown) return;
    m_shown = text;
    QWidget* w = WidgetOf(window);
    if (text.empty() || w == nullptr) {
        QToolTip::hideText();
        return;
    }
    // The tip stands 20 pixels below the pointer: client point (30, 40) puts it at (30, 60),
    // converted to the screen.
    ShowTip(w->mapToGlobal(QPoint(client.x, client.y + 20)), text, w);
}

}  // namespace pf
