/*
 * Shows a popup menu built from a MenuItem tree and returns the id of the command chosen, or 0.
 * TrackPopupMenu first looks in a process-wide queue of prepared answers; only when that is empty
 * and a screen exists does it build a QMenu and wait for the user. While the menu is open,
 * hovering sends kMenuSelect to the owner and F1 asks it for help, and the close is announced once
 * the menu is gone. Prepared help answers send the same messages, so an owner's handlers can be
 * exercised without a screen.
 */
#include "platform/PopupMenu.h"

#include <QAction>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>
#include <deque>

#include "platform/Help.h"
#include "platform/Message.h"
#include "platform/Text_qt.h"
#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace pf {
namespace {

struct Answer {
    // 0 stands for a menu dismissed without a choice.
    int command = 0;
    bool help = false;  // F1 on the item, then dismissed
};

struct Queue {
    std::deque<Answer> answers;
    // Gains an entry at each TrackPopupMenu call, answered or not, until ClearPopups.
    std::vector<MenuItem> shown;
};

Queue& Current() {
    static Queue queue;
    return queue;
}

// Without a real display nobody could end the menu's modal loop, so TrackPopupMenu returns 0
// instead of opening it.
bool Headless() {
    const QString name = QGuiApplication::platformName();
    return qApp == nullptr || name == "offscreen" || name == "minimal";
}

// The first item with the id decides, depth first, even if a later duplicate is enabled. An id
// that is absent counts as not choosable.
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
            // The id travels in the action's data; the hover handler, the F1 filter and the final
            // result all read it back from there.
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

// Sets or clears the flag on every item with the id, submenus included, and tells whether there
// was one. Separators and submenu entries themselves are never changed.
bool SetPopupItemFlag(MenuItem& popup, int id, uint32_t flag, bool on) {
    bool found = false;
    for (MenuItem& item : popup.items) {
        if (item.separator) continue;
        if (item.IsPopup()) {
            // The recursive call stands first: after an earlier match, the short circuit of ||
            // would otherwise skip this submenu.
            found = SetPopupItemFlag(item, id, flag, on) || found;
        } else if (item.id == id) {
            item.flags = on ? (item.flags | flag) : (item.flags & ~flag);
            found = true;
        }
    }
    return found;
}

// Undoes the packing of TellSelected: id 120 with flags 0 arrives as low word 120, high word 0,
// and gives 120. Closing, separators and submenu entries give 0.
int HighlightedCommandOf(WParam wParam, LParam lParam) {
    const unsigned flags = HiWord(wParam);
    const int id = static_cast<int>(LoWord(wParam));
    if ((flags == menuselect::kClosed && lParam == 0) || id == 0) return 0;
    if ((flags & (menuselect::kPopup | menuselect::kSeparator | menuselect::kMenuBreak |
                  menuselect::kMenuBarBreak)) != 0)
        return 0;
    return id;
}

namespace {

// The owner hears of the highlighted item (lParam: any non-zero value, the
// menu) and of the menu closing.
void TellSelected(Window* owner, int id, unsigned flags) {
    // The id must fit the low 16 bits, since the flags take the high word. The non-zero lParam
    // keeps a highlight distinct from the close, which sends 0.
    if (owner != nullptr)
        owner->SendMessage(wm::kMenuSelect, MakeWParam(static_cast<unsigned>(id) & 0xFFFF, flags),
                           1);
}
void TellClosed(Window* owner) {
    if (owner != nullptr)
        owner->SendMessage(wm::kMenuSelect, MakeWParam(0, menuselect::kClosed), 0);
}

// F1 inside an open menu: the owner's help, then the menu closes.
class MenuHelpFilter : public QObject {
public:
    MenuHelpFilter(QMenu* menu, Window* owner) : m_menu(menu), m_owner(owner) {}
    bool eventFilter(QObject* object, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        // F1 is the menu's own key while it is open, not the main window's
        // help command.
        if (e->type() == QEvent::ShortcutOverride) {
            // Accepting the override makes Qt deliver F1 as an ordinary key press, which then
            // comes through this filter again and does the work below.
            e->accept();
            return true;
        }
        // The filter also sits on submenus, so the highlighted item is taken from the menu that
        // got the key, while m_menu is the outermost one.
        auto* menu = qobject_cast<QMenu*>(object);
        QAction* item = menu != nullptr ? menu->activeAction() : nullptr;
        const int id = item != nullptr && item->menu() == nullptr && !item->isSeparator()
                           ? item->data().toInt()
                           : 0;
        // The owner answers with help of its own; else the highlighted
        // item's command has its help, for every window alike.
        const bool answered =
            m_owner != nullptr && m_owner->SendMessage(wm::kCommandHelp, 0, 0) != 0;
        m_menu->close();
        if (!answered && id != 0) WinHelpContext(m_owner, HelpContextOfCommand(id));
        return true;
    }

private:
    QMenu* m_menu;
    Window* m_owner;
};

// The owner hears of the highlighted item (the help of its commands), and
// the main frame shows its prompt in the status bar.
void Watch(QMenu* menu, Window* owner, QWidget* widget, MenuHelpFilter* filter) {
    menu->installEventFilter(filter);
    QObject::connect(menu, &QMenu::hovered, menu, [owner, widget](QAction* action) {
        if (action == nullptr) return;
        if (action->isSeparator()) {
            TellSelected(owner, 0, menuselect::kSeparator);
        } else if (action->menu() != nullptr) {
            TellSelected(owner, 0, menuselect::kPopup);
            ShowMenuPrompt(widget, 0, menuselect::kPopup);
        } else {
            TellSelected(owner, action->data().toInt(), 0);
            ShowMenuPrompt(widget, action->data().toInt(), 0);
        }
    });
    // Submenus exist only after Fill, so Watch has to run after it.
    for (QAction* action : menu->actions())
        if (action->menu() != nullptr) Watch(action->menu(), owner, widget, filter);
}

}  // namespace

int TrackPopupMenu(Window* owner, const MenuItem& popup, Point client) {
    Queue& queue = Current();
    queue.shown.push_back(popup);
    // Prepared answers come before the headless test, so they work with or without a screen. Each
    // call uses up one, oldest first.
    if (!queue.answers.empty()) {
        const Answer answer = queue.answers.front();
        queue.answers.pop_front();
        if (answer.help) {
            // As the screen does it: the item highlighted, F1, the close.
            TellSelected(owner, answer.command, 0);
            const bool answered =
                owner != nullptr && owner->SendMessage(wm::kCommandHelp, 0, 0) != 0;
            TellClosed(owner);
            if (!answered && answer.command != 0)
                WinHelpContext(owner, HelpContextOfCommand(answer.command));
            return 0;
        }
        // A prepared choice obeys the same limits as a click: a grayed, inactive or absent command
        // gives 0.
        return answer.command != 0 && Choosable(popup, answer.command) ? answer.command : 0;
    }
    if (Headless()) return 0;
    QWidget* widget = owner != nullptr ? WidgetOf(owner) : nullptr;
    QMenu menu(widget);
    Fill(&menu, popup);
    MenuHelpFilter filter(&menu, owner);
    Watch(&menu, owner, widget, &filter);
    const QPoint at = widget != nullptr ? widget->mapToGlobal(QPoint(client.x, client.y))
                                        : QPoint(client.x, client.y);
    // Blocks in a nested event loop until the menu closes; null means no item was chosen, as after
    // F1.
    QAction* chosen = menu.exec(at);
    // The owner hears of the close before the caller gets the command and can act on it.
    TellClosed(owner);
    ShowMenuPrompt(widget, 0, menuselect::kClosed);
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

namespace test {

// Queues the choice for a later TrackPopupMenu call; 0 plays a dismissal.
void AnswerPopup(int command) {
    Current().answers.push_back(Answer{command, false});
}

void HelpOnPopupItem(int command) {
    Current().answers.push_back(Answer{command, true});
}

// Refers to the live list: the next TrackPopupMenu call may move its elements, and ClearPopups
// empties it.
const std::vector<MenuItem>& ShownPopups() {
    return Current().shown;
}

// Forgets the recorded menus only; answers not yet used stay queued.
void ClearPopups() {
    Current().shown.clear();
}

}  // namespace test
}  // namespace pf
