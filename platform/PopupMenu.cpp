#include "platform/PopupMenu.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>
#include <deque>

#include "platform/Text_qt.h"
#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace pf {
namespace {

struct Queue {
    std::deque<int> answers;
    std::vector<MenuItem> shown;
};

Queue& Current() {
    static Queue queue;
    return queue;
}

bool Headless() {
    const QString name = QGuiApplication::platformName();
    return qApp == nullptr || name == "offscreen" || name == "minimal";
}

bool Choosable(const MenuItem& popup, int id) {
    for (const MenuItem& item : popup.items) {
        if (item.separator) continue;
        if (item.IsPopup()) {
            if (Choosable(item, id)) return true;
        } else if (item.id == id) {
            return (item.flags & (kMenuGrayed | kMenuInactive)) == 0;
        }
    }
    return false;
}

void Fill(QMenu* menu, const MenuItem& popup) {
    for (const MenuItem& item : popup.items) {
        if (item.separator) {
            menu->addSeparator();
        } else if (item.IsPopup()) {
            Fill(menu->addMenu(ToQString(item.text)), item);
        } else {
            QAction* action = menu->addAction(ToQString(item.text));
            action->setData(item.id);
            action->setEnabled((item.flags & (kMenuGrayed | kMenuInactive)) == 0);
            if ((item.flags & kMenuChecked) != 0) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
}

}  // namespace

bool SetPopupItemFlag(MenuItem& popup, int id, uint32_t flag, bool on) {
    bool found = false;
    for (MenuItem& item : popup.items) {
        if (item.separator) continue;
        if (item.IsPopup()) {
            found = SetPopupItemFlag(item, id, flag, on) || found;
        } else if (item.id == id) {
            item.flags = on ? (item.flags | flag) : (item.flags & ~flag);
            found = true;
        }
    }
    return found;
}

int TrackPopupMenu(Window* owner, const MenuItem& popup, Point client) {
    Queue& queue = Current();
    queue.shown.push_back(popup);
    if (!queue.answers.empty()) {
        const int answer = queue.answers.front();
        queue.answers.pop_front();
        return answer != 0 && Choosable(popup, answer) ? answer : 0;
    }
    if (Headless()) return 0;
    QWidget* widget = owner != nullptr ? WidgetOf(owner) : nullptr;
    QMenu menu(widget);
    Fill(&menu, popup);
    // The highlighted item's prompt shows in the main frame's status bar,
    // and its idle text once the popup closes.
    const auto hovered = [widget](QAction* a) {
        if (a->menu() != nullptr) {
            ShowMenuPrompt(widget, 0, 0x10);
        } else {
            ShowMenuPrompt(widget, a->data().toInt(), 0);
        }
    };
    QObject::connect(&menu, &QMenu::hovered, &menu, hovered);
    for (QMenu* sub : menu.findChildren<QMenu*>()) QObject::connect(sub, &QMenu::hovered, sub, hovered);
    const QPoint at = widget != nullptr ? widget->mapToGlobal(QPoint(client.x, client.y))
                                        : QPoint(client.x, client.y);
    QAction* chosen = menu.exec(at);
    ShowMenuPrompt(widget, 0, 0xFFFF);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

namespace test {

void AnswerPopup(int command) {
    Current().answers.push_back(command);
}

const std::vector<MenuItem>& ShownPopups() {
    return Current().shown;
}

void ClearPopups() {
    Current().shown.clear();
}

}  // namespace test
}  // namespace pf
