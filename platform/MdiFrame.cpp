/*
 * Runs a multiple-document main window on Qt: a QMainWindow around a QMdiArea, a menu bar built
 * from Menu data, and the child frames that show views of documents. A command from a menu item or
 * a key goes to ExecuteCommand, which routes it once to learn its state and, if it is enabled, a
 * second time to carry it out. RebuildMenuBar turns the menu data into actions, and
 * UpdateMenuItems brings their states, the recent files and the window list up to date whenever a
 * popup opens. The frame keeps its own record of the active child, which OnChildActivated changes
 * together with the menu and the title. A closing child is first retired and destroyed later,
 * because its own methods are still running when it leaves the frame.
 */
#include "platform/MdiFrame.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>

#include "platform/Document.h"
#include "platform/Help.h"
#include "platform/Resources.h"
#include "platform/StatusBar.h"
#include "platform/TestDriver.h"
#include "platform/Text_qt.h"
#include "platform/View.h"
#include "platform/WinApp.h"
#include "platform/Window_qt.h"

namespace pf {

// The main frame's widget: a main window whose centre is the MDI area, and
// which takes dropped files when the program allows it.
class FrameWidget : public Hosted<QMainWindow> {
public:
    explicit FrameWidget(MdiFrame* frame) : m_frame(frame) {}
    // Set by DragAcceptFiles together with the widget's own accept-drops setting; both drag
    // handlers below look at it.
    bool m_acceptFiles = false;
    MdiFrame* m_frame;  // null once the frame is gone

    void setVisible(bool visible) override {
        // The menu bar is in place before the frame is laid out and shown.
        if (visible && m_frame != nullptr) m_frame->MakeMenuBarIfDue();
        Hosted<QMainWindow>::setVisible(visible);
    }

protected:
    // Accepting here is what makes Qt deliver the later drop; a drag that carries no URLs is
    // refused at once.
    void dragEnterEvent(QDragEnterEvent* e) override {
        if (m_acceptFiles && e->mimeData()->hasUrls()) {
            e->acceptProposedAction();
        } else {
            e->ignore();
        }
    }
    void dropEvent(QDropEvent* e) override {
        if (!m_acceptFiles || !e->mimeData()->hasUrls()) return e->ignore();
        std::vector<std::string> paths;
        for (const QUrl& url : e->mimeData()->urls()) {
            // URLs that are not local files are left out. A drop of one file and one web address
            // passes on a single path, and a drop of web addresses alone calls nothing.
            if (url.isLocalFile()) paths.push_back(FromQPath(url.toLocalFile()));
        }
        e->acceptProposedAction();
        if (!paths.empty() && m_frame != nullptr) m_frame->OnDropFiles(paths);
    }
};

// F1 in an open menu of the bar is the menu's own key: the highlighted
// item's command has its help (not the frame's help command, which would
// name the page).
class MenuHelpKey : public QObject {
public:
    explicit MenuHelpKey(std::function<void(QAction*)> help) : m_help(std::move(help)) {}
    // Qt sends ShortcutOverride before the key press. Accepting it makes F1 arrive as a plain
    // KeyPress instead of setting off a shortcut, so help runs once, on the second event.
    // Returning true keeps both events from the menu; other keys, and F1 with a modifier, pass
    // through.
    bool eventFilter(QObject* object, QEvent* e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
        e->accept();
        if (e->type() == QEvent::KeyPress) {
            auto* menu = qobject_cast<QMenu*>(object);
            // The action is null when no item is highlighted; the function given to the
            // constructor has to allow for that.
            if (menu != nullptr) m_help(menu->activeAction());
        }
        return true;
    }

private:
    std::function<void(QAction*)> m_help;
};

// The frame's state that needs Qt types. The frame owns its children through `children` and
// `retired`; the widgets and actions are owned by Qt, hence the guarded pointers to those that may
// go first.
struct MdiFrameImpl {
    // The receiver of every connection that calls the frame: it goes with
    // the frame, so a widget that outlives the frame (widgets are deleted
    // after the events being handled) calls nothing.
    QObject context;
    std::unique_ptr<MenuHelpKey> menuHelp;
    QPointer<FrameWidget> widget;
    // Created with the frame widget as its parent and then made its central widget, so it lives no
    // longer than that widget.
    QMdiArea* area = nullptr;
    std::optional<Menu> defaultMenu;
    std::optional<Menu> menu;  // shown now
    // The frame's first menu goes on the bar only when it is needed: at the
    // start the first document's menu replaces it before the frame shows.
    bool menuBarDue = false;
    // The action shown for each command id, without the window list's actions, which are kept in
    // windowActions. An entry becomes null when Qt deletes the action, so users test it first.
    std::map<int, QPointer<QAction>> actions;
    std::vector<std::string> recentTexts;  // as last put into the File menu
    uint64_t updatePass = 0;               // UpdateMenuItems's, while it runs
    // The "&Window" popup of the menu shown, the window list put into it
    // (its actions, and the texts and check they were made from).
    QPointer<QMenu> windowMenu;
    // Entry 0 is the separator, so window n of the list (counted from 1) is entry n. The list is
    // empty when there are no children.
    std::vector<QPointer<QAction>> windowActions;
    std::vector<std::string> windowTexts;
    int windowChecked = -1;
    // In the order in which they were added, which is also the order of the window list and of
    // MDINext.
    std::vector<std::unique_ptr<MdiChild>> children;
    // Children that have closed but may still have a method running; DeleteRetired destroys them.
    std::vector<std::unique_ptr<MdiChild>> retired;
    // Finds the child for the subwindow that Qt reports as activated. RetireChild removes the
    // entry.
    std::map<QMdiSubWindow*, MdiChild*> bySubWindow;
    // Not owned. RetireChild clears it when that child goes, so it does not outlast the child's
    // place in `children`.
    MdiChild* active = nullptr;
};

namespace {
QString MenuText(const std::string& text) {
    return ToQString(text);
}

// Searches depth first and removes the first plain item with this id; popups and separators are
// not matched by id. It returns straight after the erase, since the iterator is no longer valid,
// and a popup left empty stays in place.
bool RemoveItem(std::vector<MenuItem>& items, int id) {
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (!it->IsPopup() && !it->separator && it->id == id) {
            items.erase(it);
            return true;
        }
        if (it->IsPopup() && RemoveItem(it->items, id)) return true;
    }
    return false;
}
}  // namespace

MdiFrame::MdiFrame() : m_frameImpl(std::make_unique<MdiFrameImpl>()) {}

MdiFrame::~MdiFrame() {
    // Children go before the frame's widget, while their widgets still live
    // inside it.
    m_frameImpl->children.clear();
    m_frameImpl->retired.clear();
    // The widget may outlive the frame, and its event handlers test this pointer before they call
    // the frame.
    if (m_frameImpl->widget) m_frameImpl->widget->m_frame = nullptr;
}

// One resource id names the menu, the caption string and, through CreateFrame, the accelerator
// table used when no child brings its own.
bool MdiFrame::LoadFrame(int resourceId, uint32_t style, WinApp* app) {
    const Menu* menu = FindMenu(resourceId);
    if (menu == nullptr) return false;
    std::string caption = LoadString(resourceId);
    // The caption is the part before the first line break: "Maps\nMap" gives "Maps". Without a
    // break, find answers npos and the whole string is kept.
    caption = caption.substr(0, caption.find('\n'));
    return CreateFrame(caption, *menu, style, app, resourceId);
}

// Uses the table of the active child's template in place of the frame's, not in addition to it: if
// that template has no table, no accelerator works while the child is active.
bool MdiFrame::TranslateAccelerator(unsigned virtualKey, unsigned modifiers) {
    int tableId = m_resourceId;
    if (MdiChild* child = MDIGetActive(); child != nullptr && child->GetDocTemplate() != nullptr) {
        tableId = child->GetDocTemplate()->GetResourceId();
    }
    const AcceleratorTable* table = tableId != 0 ? FindAccelerators(tableId) : nullptr;
    if (table == nullptr) return false;
    const bool shift = (modifiers & mk::kShift) != 0;
    const bool control = (modifiers & mk::kControl) != 0;
    const bool alt = (modifiers & kAltKey) != 0;
    for (const Accelerator& a : table->entries) {
        if ((a.flags & kAccelVirtKey) == 0 || a.key != virtualKey) continue;
        // The modifiers must match exactly, so an entry for Ctrl+S is not set off by Ctrl+Shift+S.
        if (((a.flags & kAccelShift) != 0) != shift || ((a.flags & kAccelControl) != 0) != control ||
            ((a.flags & kAccelAlt) != 0) != alt) {
            continue;
        }
        // The key counts as used even when ExecuteCommand refuses a disabled command, so it does
        // not go on to the focused control.
        ExecuteCommand(a.command);
        return true;
    }
    return false;
}

namespace {
// A field the user types text into: its editing keys are its own.
bool EditsText(const QWidget* w) {
    if (qobject_cast<const QLineEdit*>(w) != nullptr) return true;
    if (qobject_cast<const QPlainTextEdit*>(w) != nullptr) return true;
    if (qobject_cast<const QTextEdit*>(w) != nullptr) return true;
    if (qobject_cast<const QAbstractSpinBox*>(w) != nullptr) return true;
    const auto* combo = qobject_cast<const QComboBox*>(w);
    return combo != nullptr && combo->isEditable();
}

// The keys that edit a text: typing, moving the caret, deleting, and the
// clipboard and undo keys.
bool IsTextEditingKey(const QKeyEvent& e, unsigned key) {
    const Qt::KeyboardModifiers m = e.modifiers();
    // Alt combinations are not editing keys here, so they remain available as accelerators even
    // inside a text field.
    if (m & Qt::AltModifier) return false;
    switch (key) {
        case vk::kBack:
        case vk::kDelete:
        case vk::kInsert:
        case vk::kHome:
        case vk::kEnd:
        case vk::kLeft:
        case vk::kRight:
        case vk::kUp:
        case vk::kDown:
        case vk::kPrior:
        case vk::kNext:
            return true;
        default:
            break;
    }
    if (m & Qt::ControlModifier) {
        // With Ctrl only these letters belong to the field. Ctrl+S, for example, answers false and
        // can reach the frame's accelerators.
        return key == 'Z' || key == 'Y' || key == 'X' || key == 'C' || key == 'V' || key == 'A';
    }
    const QString text = e.text();
    // Plain typing produces printable text. Function keys produce none, and Enter and Tab produce
    // control characters, so all of these may still be accelerators.
    return !text.isEmpty() && text.at(0).isPrint();
}
}  // namespace

// Offers a key pressed in a hosted widget to the frame that contains it; true means that an
// accelerator took the key. A widget in another top-level window, such as a dialog, has no
// FrameWidget as its window, and the answer is false.
bool FrameAcceleratorKey(HostBase& host, QKeyEvent& e) {
    QWidget* w = host.Widget();
    auto* top = w != nullptr ? dynamic_cast<FrameWidget*>(w->window()) : nullptr;
    if (top == nullptr || top->m_frame == nullptr) return false;
    const unsigned key = VirtualKeyOf(e);
    if (key == 0) return false;
    // A text field keeps the keys that edit its text (the menus' Ctrl+Z,
    // Ctrl+C and the like act on the page's own selection elsewhere).
    if (EditsText(w) && IsTextEditingKey(e, key)) return false;
    unsigned modifiers = 0;
    if (e.modifiers() & Qt::ShiftModifier) modifiers |= mk::kShift;
    if (e.modifiers() & Qt::ControlModifier) modifiers |= mk::kControl;
    if (e.modifiers() & Qt::AltModifier) modifiers |= MdiFrame::kAltKey;
    return top->m_frame->TranslateAccelerator(key, modifiers);
}

bool MdiFrame::CreateFrame(std::string_view caption, const Menu& menu, uint32_t style, WinApp* app,
                           int id) {
    // A frame gets its window once; a second call changes nothing and fails.
    if (Host() != nullptr) return false;
    m_app = app;
    m_resourceId = id;
    m_caption = std::string(caption);
    m_addToTitle = (style & kAddToTitle) != 0;
    auto* w = new FrameWidget(this);
    m_frameImpl->widget = w;
    m_frameImpl->area = new QMdiArea(w);
    w->setCentralWidget(m_frameImpl->area);
    QObject::connect(m_frameImpl->area, &QMdiArea::subWindowActivated, &m_frameImpl->context,
                     [this](QMdiSubWindow* sub) {
                         // Qt reports a null subwindow when none is active any more. That finds no
                         // entry and is ignored, so the frame's active child stays as it was until
                         // another is activated or it is retired.
                         auto it = m_frameImpl->bySubWindow.find(sub);
                         MdiChild* child =
                             it == m_frameImpl->bySubWindow.end() ? nullptr : it->second;
                         if (child != nullptr && child != m_frameImpl->active)
                             OnChildActivated(child);
                     });
    // Two copies: `menu` may be edited by DeleteMenuItem and SetPopupItems or replaced for a
    // child, while defaultMenu stays as given and comes back when the last child closes.
    m_frameImpl->defaultMenu = menu;
    m_frameImpl->menu = menu;
    // Attached without the visible style, because showing the widget builds the menu bar if it is
    // due. The show comes at the end, once menuBarDue is set.
    if (!AttachNewWindow(this, w, nullptr, id, Rect{0, 0, 1024, 768}, style & ~ws::kVisible,
                         caption)) {
        return false;
    }
    // Creates the bar, still empty; RebuildMenuBar fills it later.
    w->menuBar();
    m_frameImpl->menuBarDue = true;
    if (style & ws::kVisible) w->show();
    return true;
}

std::vector<MdiChild*> MdiFrame::GetChildFrames() const {
    std::vector<MdiChild*> all;
    for (auto& c : m_frameImpl->children) all.push_back(c.get());
    return all;
}

MdiChild* MdiFrame::MDIGetActive() const {
    return m_frameImpl->active;
}

void MdiFrame::MDIActivate(MdiChild* child) {
    if (child == nullptr) return;
    child->MDIActivate();
}

View* MdiFrame::GetActiveView() const {
    return m_frameImpl->active != nullptr ? m_frameImpl->active->GetActiveView() : nullptr;
}

Document* MdiFrame::GetActiveDocument() const {
    return m_frameImpl->active != nullptr ? m_frameImpl->active->GetActiveDocument() : nullptr;
}

// Compares contents, not pointers, so switching between children of one template does not rebuild
// the bar. After DeleteMenuItem has edited the shown copy, the same resource menu compares as
// different and is put back whole. Null leaves the bar empty.
void MdiFrame::SetMenu(const Menu* menu) {
    if (menu == nullptr) {
        m_frameImpl->menu.reset();
    } else if (!m_frameImpl->menu || !(*m_frameImpl->menu == *menu)) {
        m_frameImpl->menu = *menu;
    } else {
        return;  // the bar shows it, or will when it is needed
    }
    RebuildMenuBar();
}

void MdiFrame::MakeMenuBarIfDue() {
    if (m_frameImpl->menuBarDue) RebuildMenuBar();
}

// Points into the frame's own copy, whose contents change with the next SetMenu, DeleteMenuItem or
// SetPopupItems; it should not be kept across those calls.
const Menu* MdiFrame::GetMenu() const {
    return m_frameImpl->menu ? &*m_frameImpl->menu : nullptr;
}

const Menu* MdiFrame::GetDefaultMenu() const {
    return m_frameImpl->defaultMenu ? &*m_frameImpl->defaultMenu : nullptr;
}

bool MdiFrame::DeleteMenuItem(int id) {
    if (!m_frameImpl->menu || !RemoveItem(m_frameImpl->menu->items, id)) return false;
    RebuildMenuBar();
    return true;
}

// Builds a bar that is still due, so that the answer is about real actions. An id without a live
// action gives the default state.
MenuItemState MdiFrame::GetMenuItemState(int id) const {
    const_cast<MdiFrame*>(this)->MakeMenuBarIfDue();
    MenuItemState state;
    auto it = m_frameImpl->actions.find(id);
    if (it == m_frameImpl->actions.end() || !it->second) return state;
    state.exists = true;
    state.enabled = it->second->isEnabled();
    state.check = it->second->isChecked() ? 1 : 0;
    state.checkable = it->second->isCheckable();
    state.text = FromQString(it->second->text());
    return state;
}

std::vector<std::string> MdiFrame::GetRecentFileMenuTexts() const {
    const_cast<MdiFrame*>(this)->MakeMenuBarIfDue();
    return m_frameImpl->recentTexts;
}

// Throws away the actions and makes them anew from the menu data, then updates their states.
// Action pointers taken before a rebuild must not be relied on after it.
void MdiFrame::RebuildMenuBar() {
    FrameWidget* w = m_frameImpl->widget;
    if (w == nullptr) return;
    // Cleared before the UpdateMenuItems call at the end, which would otherwise see the bar as due
    // and start the rebuild again.
    m_frameImpl->menuBarDue = false;
    QMenuBar* bar = w->menuBar();
    bar->clear();
    m_frameImpl->actions.clear();
    m_frameImpl->recentTexts.clear();
    if (!m_frameImpl->menu) return;
    RecentFileList* recent = m_app != nullptr ? m_app->GetRecentFileList() : nullptr;

    // Fills one popup and, for nested popups, calls itself through `self`, since a lambda cannot
    // name itself. Every popup filled here, at any depth, gets the update on opening, the F1
    // filter and the status bar prompt.
    auto addItems = [&](auto& self, QMenu* menu, const std::vector<MenuItem>& items) -> void {
        for (const MenuItem& item : items) {
            if (item.separator) {
                menu->addSeparator();
            } else if (item.IsPopup()) {
                QMenu* sub = menu->addMenu(MenuText(item.text));
                self(self, sub, item.items);
            } else if (item.id == cmd::kFileMruFirst) {
                // The recent files stand where the menu names the first one;
                // with none, that item stays (disabled).
                const int count = recent != nullptr ? recent->GetCount() : 0;
                if (count == 0) {
                    QAction* a = menu->addAction(MenuText(item.text));
                    a->setEnabled(false);
                    m_frameImpl->actions[item.id] = a;
                }
                for (int i = 0; i < count; ++i) {
                    const std::string text =
                        "&" + std::to_string(i + 1) + " " + recent->GetDisplayName(i);
                    m_frameImpl->recentTexts.push_back(text);
                    QAction* a = menu->addAction(MenuText(text));
                    // Each recent file has its own command id, counted from the first: the third
                    // file reads "&3 name" and sends kFileMruFirst + 2.
                    const int id = cmd::kFileMruFirst + i;
                    QObject::connect(a, &QAction::triggered, &m_frameImpl->context,
                                     [this, id] { ExecuteCommand(id); });
                    m_frameImpl->actions[id] = a;
                }
            } else {
                // An item such as "Open\tCtrl+O" carries its key after the tab; that part is
                // parsed into the action's shortcut, which works while the frame's window is the
                // active one.
                const size_t tab = item.text.find('\t');
                QAction* a = menu->addAction(MenuText(item.text));
                if (tab != std::string::npos) {
                    a->setShortcut(QKeySequence(MenuText(item.text.substr(tab + 1))));
                    a->setShortcutContext(Qt::WindowShortcut);
                }
                if (item.flags & kMenuChecked) a->setCheckable(true);
                const int id = item.id;
                QObject::connect(a, &QAction::triggered, &m_frameImpl->context,
                                 [this, id] { ExecuteCommand(id); });
                m_frameImpl->actions[id] = a;
            }
        }
        QObject::connect(menu, &QMenu::aboutToShow, &m_frameImpl->context,
                         [this] { UpdateMenuItems(); });
        menu->installEventFilter(m_frameImpl->menuHelp.get());
        // The highlighted item's prompt in the status bar (the platform's
        // menu-select message).
        QObject::connect(menu, &QMenu::hovered, &m_frameImpl->context, [this](QAction* a) {
            // An item that opens a submenu has no command, so it sends the popup flag with id 0
            // and OnMenuSelect blanks the message.
            if (a->menu() != nullptr) {
                SendMessage(wm::kMenuSelect, MakeWParam(0, kMenuPopup), 0);
                return;
            }
            int id = 0;
            for (const auto& [command, action] : m_frameImpl->actions) {
                // The map runs from id to action, so finding the id of an action takes a search.
                // An action found neither here nor in the window list leaves id at 0, which also
                // blanks the message.
                if (action == a) id = command;
            }
            // The window list: a separator, then the windows.
            for (size_t i = 1; id == 0 && i < m_frameImpl->windowActions.size(); ++i) {
                if (m_frameImpl->windowActions[i] == a) {
                    id = i <= kMaxListedWindows ? kFirstChildWindow + static_cast<int>(i) - 1
                                                : kMoreWindows;
                }
            }
            SendMessage(wm::kMenuSelect, MakeWParam(static_cast<unsigned>(id), 0), 0);
        });
    };
    // Must exist before the loop below fills the popups, since addItems installs it on each of
    // them. It holds no menu data and is kept for later rebuilds.
    if (!m_frameImpl->menuHelp) {
        m_frameImpl->menuHelp = std::make_unique<MenuHelpKey>([this](QAction* a) {
            if (a == nullptr || a->menu() != nullptr || a->isSeparator()) return;
            int id = 0;
            for (const auto& [command, action] : m_frameImpl->actions) {
                if (action == a) id = command;
            }
            // The search covers `actions` only, so F1 on an entry of the window list does nothing.
            if (id == 0) return;
            while (QWidget* open = QApplication::activePopupWidget()) open->close();
            // Runs after all open popups have been closed, so none still holds the keyboard and
            // mouse when help appears.
            WinHelpContext(this, HelpContextOfCommand(id));
        });
    }
    // Forgets the window list of the old popup, so that UpdateWindowList finds a difference and
    // fills the new one.
    m_frameImpl->windowMenu = nullptr;
    m_frameImpl->windowActions.clear();
    m_frameImpl->windowTexts.clear();
    m_frameImpl->windowChecked = -1;
    for (const MenuItem& top : m_frameImpl->menu->items) {
        if (top.IsPopup()) {
            QMenu* menu = bar->addMenu(MenuText(top.text));
            addItems(addItems, menu, top.items);
            // The window list goes into the first top-level popup with this title; a menu without
            // one shows no list.
            if (top.text == kWindowMenuTitle && !m_frameImpl->windowMenu) {
                m_frameImpl->windowMenu = menu;
            }
            // The menu closed: the status bar goes back to its idle text.
            QObject::connect(menu, &QMenu::aboutToHide, &m_frameImpl->context, [this] {
                SendMessage(wm::kMenuSelect, MakeWParam(0, kMenuClosed), 0);
            });
        } else if (!top.separator) {
            QAction* a = bar->addAction(MenuText(top.text));
            const int id = top.id;
            QObject::connect(a, &QAction::triggered, &m_frameImpl->context,
                             [this, id] { ExecuteCommand(id); });
            m_frameImpl->actions[id] = a;
        }
    }
    UpdateMenuItems();
}

// Offers a command to the active view, its document, the child frame, the main frame and last the
// application, and stops at the first that answers true. With `ui` set the handlers only report
// the command's state; with null they carry it out. Without an active child the search starts at
// the main frame.
bool MdiFrame::RouteCommand(int id, CmdUI* ui) {
    MdiChild* child = m_frameImpl->active;
    View* view = child != nullptr ? child->GetActiveView() : nullptr;
    if (view != nullptr) {
        if (view->OnCmdMsg(id, ui)) return true;
        if (Document* doc = view->GetDocument(); doc != nullptr && doc->OnCmdMsg(id, ui))
            return true;
    }
    if (child != nullptr && child->OnCmdMsg(id, ui)) return true;
    if (OnCmdMsg(id, ui)) return true;
    return m_app != nullptr && m_app->OnCmdMsg(id, ui);
}

// Handles the window list and the window arrangement commands. A list id stands for a position in
// `children`, not for a fixed child: kFirstChildWindow + 2 is whichever child is third now, the
// one listed as "&3".
bool MdiFrame::OnCmdMsg(int id, CmdUI* ui) {
    if (id >= kFirstChildWindow && id <= kMoreWindows) {
        const auto& children = m_frameImpl->children;
        const size_t index = static_cast<size_t>(id - kFirstChildWindow);
        if (id == kMoreWindows) {
            // The entry for more windows exists only when the children outnumber the listed
            // places; otherwise the command is left unhandled and so disabled.
            if (children.size() <= kMaxListedWindows) return false;
            if (ui == nullptr) {
                if (MdiChild* chosen = ChooseChildWindow()) chosen->MDIActivate();
            }
            // Handled even when the user cancels the choice, so the command is not offered to the
            // application as well.
            return true;
        }
        if (index >= children.size()) return false;
        if (ui != nullptr) {
            ui->SetCheck(children[index].get() == m_frameImpl->active ? 1 : 0);
        } else {
            children[index]->MDIActivate();
        }
        return true;
    }
    if (id != cmd::kWindowCascade && id != cmd::kWindowTileHorz && id != cmd::kWindowArrange) {
        return false;
    }
    if (ui != nullptr) {
        // The arrangement commands need at least one child; ExecuteCommand asks for this state
        // first and so refuses them in an empty frame.
        ui->Enable(!m_frameImpl->children.empty());
        return true;
    }
    QMdiArea* area = m_frameImpl->area;
    if (area == nullptr) return true;
    if (id == cmd::kWindowCascade) {
        area->cascadeSubWindows();
    } else if (id == cmd::kWindowTileHorz) {
        area->tileSubWindows();
    }
    // Arrange Icons: the area keeps minimised frames in a row by itself.
    return true;
}

void MdiFrame::UpdateCommand(CmdUI& ui) {
    // A command that no handler knows is disabled, which also makes ExecuteCommand refuse it.
    if (!RouteCommand(ui.Id(), &ui)) ui.Enable(false);
}

// The state is asked afresh at each call, because a key can send a command whose menu item was
// last updated some time ago. False means disabled or not handled.
bool MdiFrame::ExecuteCommand(int id) {
    CmdUI ui(id);
    UpdateCommand(ui);
    if (!ui.IsEnabled()) return false;
    return RouteCommand(id, nullptr);
}

// Brings the whole menu up to date, then the window list, then the bars. It runs when a popup
// opens and at the end of a rebuild, and its handlers may themselves change the menu.
void MdiFrame::UpdateMenuItems() {
    if (m_frameImpl->menuBarDue) {
        RebuildMenuBar();  // which updates the items
        return;
    }
    // The recent files may have changed since the menu was built.
    RecentFileList* recent = m_app != nullptr ? m_app->GetRecentFileList() : nullptr;
    std::vector<std::string> texts;
    for (int i = 0; recent != nullptr && i < recent->GetCount(); ++i) {
        texts.push_back("&" + std::to_string(i + 1) + " " + recent->GetDisplayName(i));
    }
    if (texts != m_frameImpl->recentTexts && m_frameImpl->menu) {
        m_frameImpl->recentTexts = texts;  // keeps the rebuild from coming back here
        RebuildMenuBar();
        return;
    }
    // One pass for the menu and the bars: what a handler works out for one
    // item (the selection of a large map) serves the others.
    const uint64_t outerPass = m_frameImpl->updatePass;
    // The number marks the states asked for in this run as belonging together. The number of an
    // enclosing run is kept and restored at the end, so nested runs do not mix.
    const uint64_t pass = NewUpdatePass();
    m_frameImpl->updatePass = pass;
    // A handler may rebuild a popup (SetPopupItems) while the pass runs.
    const auto actions = m_frameImpl->actions;
    for (auto& [id, action] : actions) {
        // The copied map holds guarded pointers, so an action deleted by an earlier handler reads
        // as null and is passed over.
        if (!action) continue;
        // With no recent files this id belongs to the placeholder item, which RebuildMenuBar
        // disabled; skipping it keeps a handler from enabling it.
        if (id == cmd::kFileMruFirst && (recent == nullptr || recent->GetCount() == 0)) continue;
        CmdUI ui(id, pass);
        UpdateCommand(ui);
        action->setEnabled(ui.IsEnabled());
        // A mark beside the checked items only, as menus show them: an item
        // that is not checked carries no empty box (the tools' items, one
        // group, show the current tool alone).
        action->setCheckable(ui.GetCheck() != 0);
        action->setChecked(ui.GetCheck() != 0);
        // A handler may replace the text, for instance to name what an undo would undo; otherwise
        // the menu's own text stays.
        if (ui.HasText()) action->setText(ToQString(ui.Text()));
    }
    UpdateWindowList();
    // Called while updatePass is still set, so CurrentUpdatePass gives the bars the same number as
    // the menu items.
    OnUpdateBars();
    m_frameImpl->updatePass = outerPass;
}

uint64_t MdiFrame::CurrentUpdatePass() const {
    return m_frameImpl->updatePass;
}

// Lists the first kMaxListedWindows children, plus one entry for the rest when there are more.
// With children A and B and B active, the texts are "&1 A" and "&2 B" and the checked index is 1.
// The index stays -1 when the active child is beyond the listed ones.
void MdiFrame::UpdateWindowList() {
    QMenu* menu = m_frameImpl->windowMenu;
    if (menu == nullptr) return;
    std::vector<std::string> texts;
    int checked = -1;
    const auto& children = m_frameImpl->children;
    for (size_t i = 0; i < children.size() && i < kMaxListedWindows; ++i) {
        texts.push_back("&" + std::to_string(i + 1) + " " + children[i]->GetWindowText());
        if (children[i].get() == m_frameImpl->active) checked = static_cast<int>(i);
    }
    if (children.size() > kMaxListedWindows) texts.push_back(LoadString(kMoreWindowsText));
    // Nothing changed, so the popup is left alone. The separator counts as an action too: two
    // texts need three actions, and an empty list needs none.
    if (texts == m_frameImpl->windowTexts && checked == m_frameImpl->windowChecked &&
        m_frameImpl->windowActions.size() == texts.size() + (texts.empty() ? 0 : 1)) {
        return;
    }
    // The old list goes later: the menu may be opening.
    for (auto& a : m_frameImpl->windowActions) {
        if (!a) continue;
        menu->removeAction(a);
        a->deleteLater();
    }
    m_frameImpl->windowActions.clear();
    m_frameImpl->windowTexts = texts;
    m_frameImpl->windowChecked = checked;
    if (texts.empty()) return;
    m_frameImpl->windowActions.emplace_back(menu->addSeparator());
    for (size_t i = 0; i < texts.size(); ++i) {
        QAction* a = menu->addAction(MenuText(texts[i]));
        // The text after the last listed window is the one for more windows, so its index equals
        // kMaxListedWindows and it gets that command instead of a window's.
        const int id = i < kMaxListedWindows ? kFirstChildWindow + static_cast<int>(i) : kMoreWindows;
        if (static_cast<int>(i) == checked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        QObject::connect(a, &QAction::triggered, &m_frameImpl->context,
                         [this, id] { ExecuteCommand(id); });
        m_frameImpl->windowActions.emplace_back(a);
    }
}

std::vector<std::string> MdiFrame::GetWindowListTexts() const {
    return m_frameImpl->windowTexts;
}

int MdiFrame::GetWindowListChecked() const {
    return m_frameImpl->windowChecked;
}

MdiChild* MdiFrame::ChooseChildWindow() {
    const QString platform = QGuiApplication::platformName();
    // These Qt platforms show nothing on a screen, so a modal dialog would wait for an answer that
    // no user can give.
    if (platform == "offscreen" || platform == "minimal") return nullptr;
    QStringList titles;
    for (auto& c : m_frameImpl->children) titles << ToQString(c->GetWindowText());
    bool ok = false;
    const QString chosen = QInputDialog::getItem(
        m_frameImpl->widget, ToQString(LoadString(kSelectWindowText)),
        ToQString(LoadString(kSelectWindowLabel)), titles, 0, false, &ok);
    if (!ok) return nullptr;
    const int index = static_cast<int>(titles.indexOf(chosen));
    // The dialog runs its own event loop, during which children may close, so the index is checked
    // against the list as it stands now.
    return index >= 0 && index < static_cast<int>(m_frameImpl->children.size())
               ? m_frameImpl->children[static_cast<size_t>(index)].get()
               : nullptr;
}

// Steps through the children in list order and wraps at both ends. With no active child the step
// is counted from the first one.
void MdiFrame::MDINext(bool next) {
    const auto& children = m_frameImpl->children;
    if (children.empty()) return;
    size_t at = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].get() == m_frameImpl->active) at = i;
    }
    const size_t n = children.size();
    // Adding n before subtracting keeps the unsigned value from going below zero: with three
    // children and the first active, the previous one is (0 + 3 - 1) % 3 = 2.
    children[next ? (at + 1) % n : (at + n - 1) % n]->MDIActivate();
}

void MdiFrame::SetMessageText(std::string_view text) {
    if (m_messageBar != nullptr) m_messageBar->SetPaneText(0, text);
}

std::string MdiFrame::GetMessageText() const {
    return m_messageBar != nullptr ? m_messageBar->GetPaneText(0) : std::string();
}

// Window list entries have no strings of their own, so all the numbered ones share one prompt. An
// id that is not positive or has no string gives an empty text.
std::string MdiFrame::CommandPrompt(int id) {
    if (id >= kFirstChildWindow && id < kFirstChildWindow + kMaxListedWindows) {
        id = kChildWindowPrompt;
    } else if (id == kMoreWindows) {
        id = kMoreWindowsPrompt;
    }
    std::string text;
    if (id <= 0 || !FindString(id, text)) return {};
    // Only the part before the line break is the prompt: "Opens a map\nOpen" gives "Opens a map".
    return text.substr(0, text.find('\n'));
}

// A closed menu restores the idle text, a popup or an item without a command blanks the pane, and
// any other item shows its prompt.
void MdiFrame::OnMenuSelect(int id, unsigned flags) {
    if (flags == kMenuClosed) {
        SetMessageText(LoadString(StatusBar::kIdleMessage));
    } else if (id == 0 || (flags & (kMenuPopup | 0x800)) != 0) {
        SetMessageText("");
    } else {
        SetMessageText(CommandPrompt(id));
    }
}

LResult MdiFrame::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    if (message == wm::kMenuSelect) {
        // The low word carries the command id and the high word the flags, as MakeWParam packed
        // them in the menu handlers.
        OnMenuSelect(LoWord(wParam), HiWord(wParam));
        return 0;
    }
    return Window::WindowProc(message, wParam, lParam);
}

// Lets a menu opened from any widget inside the frame show its prompts the same way as the bar's
// menus. Outside a frame, or once the frame is gone, it does nothing.
void ShowMenuPrompt(QWidget* from, int id, unsigned flags) {
    auto* top = from != nullptr ? dynamic_cast<FrameWidget*>(from->window()) : nullptr;
    if (top == nullptr || top->m_frame == nullptr) return;
    top->m_frame->SendMessage(wm::kMenuSelect,
                              MakeWParam(static_cast<unsigned>(id), flags), 0);
}

namespace {
// The submenu of the n-th popup item among the actions (the bar's or a
// menu's): popups stand in the same order as in the menu resource.
QMenu* NthSubmenu(const QList<QAction*>& actions, int n) {
    for (QAction* a : actions) {
        if (a->menu() == nullptr) continue;
        if (n-- == 0) return a->menu();
    }
    return nullptr;
}
}  // namespace

// Replaces the items of one popup without rebuilding the bar. `path` holds the position in each
// level's item list, counting plain items and separators; every step must lead to a popup,
// otherwise the call fails before anything has changed.
bool MdiFrame::SetPopupItems(const std::vector<int>& path, const std::vector<MenuItem>& items) {
    if (!m_frameImpl->menu || path.empty()) return false;
    std::vector<MenuItem>* level = &m_frameImpl->menu->items;
    MenuItem* popup = nullptr;
    std::vector<int> ordinals;
    for (int pos : path) {
        if (pos < 0 || pos >= static_cast<int>(level->size()) || !(*level)[pos].IsPopup()) {
            return false;
        }
        int ordinal = 0;
        // Positions in the data do not match those on the screen: one recent-file item may stand
        // for several actions, and the bar drops separators. Popups keep their order, so they are
        // counted instead. In a level of item, popup, separator, popup, position 3 is popup number
        // 1.
        for (int i = 0; i < pos; ++i) ordinal += (*level)[i].IsPopup() ? 1 : 0;
        ordinals.push_back(ordinal);
        popup = &(*level)[pos];
        level = &popup->items;
    }
    if (popup->items == items) return true;
    // The data changes first, so a bar that is not built yet takes the new items when it is.
    popup->items = items;
    FrameWidget* w = m_frameImpl->widget;
    if (w == nullptr || m_frameImpl->menuBarDue) return true;
    QMenu* menu = NthSubmenu(w->menuBar()->actions(), ordinals[0]);
    for (size_t i = 1; menu != nullptr && i < ordinals.size(); ++i) {
        menu = NthSubmenu(menu->actions(), ordinals[i]);
    }
    if (menu == nullptr) return true;
    // The old actions go later: the popup may be opening, and an update
    // pass may hold them.
    for (QAction* a : menu->actions()) {
        for (auto it = m_frameImpl->actions.begin(); it != m_frameImpl->actions.end();) {
            // The old actions leave the id map before they are deleted, so lookups by id no longer
            // find them; erase answers the next entry, which keeps the loop valid.
            it = it->second == a ? m_frameImpl->actions.erase(it) : std::next(it);
        }
        menu->removeAction(a);
        a->deleteLater();
    }
    for (const MenuItem& item : items) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(MenuText(item.text));
        // The flags give the first state, which holds until the next update pass asks the
        // handlers.
        a->setEnabled((item.flags & kMenuGrayed) == 0);
        if (item.flags & kMenuChecked) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        const int id = item.id;
        QObject::connect(a, &QAction::triggered, &m_frameImpl->context,
                         [this, id] { ExecuteCommand(id); });
        m_frameImpl->actions[id] = a;
    }
    return true;
}

void MdiFrame::DragAcceptFiles(bool accept) {
    if (m_frameImpl->widget == nullptr) return;
    // Both settings are needed: the flag is what the drag handlers and AcceptsDroppedFiles look
    // at, and setAcceptDrops makes Qt send the drag events at all.
    m_frameImpl->widget->m_acceptFiles = accept;
    m_frameImpl->widget->setAcceptDrops(accept);
}

bool MdiFrame::AcceptsDroppedFiles() const {
    return m_frameImpl->widget != nullptr && m_frameImpl->widget->m_acceptFiles;
}

void MdiFrame::OnDropFiles(const std::vector<std::string>& paths) {
    if (m_app == nullptr) return;
    // The results are not looked at, so a file that fails to open does not keep the following ones
    // from being tried.
    for (const std::string& p : paths) m_app->OpenDocumentFile(p);
}

// The frame takes ownership. The child is not activated here and becomes the last entry of the
// window list.
void MdiFrame::AddChild(std::unique_ptr<MdiChild> child) {
    m_frameImpl->children.push_back(std::move(child));
}

// Takes a closing child out of the frame's lists without destroying it, because DestroyFrame calls
// this from a method of that very child.
void MdiFrame::RetireChild(MdiChild* child) {
    auto& list = m_frameImpl->children;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == child) {
            m_frameImpl->retired.push_back(std::move(*it));
            list.erase(it);
            break;
        }
    }
    for (auto it = m_frameImpl->bySubWindow.begin(); it != m_frameImpl->bySubWindow.end(); ++it) {
        if (it->second == child) {
            m_frameImpl->bySubWindow.erase(it);
            break;
        }
    }
    if (m_frameImpl->active == child) {
        // Cleared before another child is activated, so OnChildActivated sees no old child and
        // does not call a view whose window has already been destroyed.
        m_frameImpl->active = nullptr;
        if (!list.empty()) {
            list.back()->MDIActivate();
        } else {
            // The last child has gone: the default menu and the bare caption return, and the child
            // hears of its deactivation here, since no other activation will tell it.
            SetMenu(GetDefaultMenu());
            OnUpdateFrameTitle();
            child->OnMDIActivate(false, nullptr);
        }
    }
}

// Destroys the closed children, so it must not be called from a method of one of them or of their
// views.
void MdiFrame::DeleteRetired() {
    m_frameImpl->retired.clear();
}

void MdiFrame::OnChildActivated(MdiChild* child) {
    MdiChild* old = m_frameImpl->active;
    // One activation may arrive twice, from the area's signal and from MDIActivate directly; the
    // second finds the child already active and ends here.
    if (old == child) return;
    // Set before any view is told, so a handler that asks for the active view or document gets the
    // new one. The old view is told first, then the menu and title change, then the new view is
    // told, and the child frames come last.
    m_frameImpl->active = child;
    View* oldView = old != nullptr ? old->GetActiveView() : nullptr;
    View* newView = child != nullptr ? child->GetActiveView() : nullptr;
    if (oldView != nullptr) oldView->OnActivateView(false, newView, oldView);
    const Menu* menu = child != nullptr ? child->GetFrameMenu() : nullptr;
    SetMenu(menu != nullptr ? menu : GetDefaultMenu());
    OnUpdateFrameTitle();
    if (newView != nullptr) newView->OnActivateView(true, newView, oldView);
    if (old != nullptr) old->OnMDIActivate(false, child);
    if (child != nullptr) child->OnMDIActivate(true, old);
}

void MdiFrame::OnUpdateFrameTitle() {
    if (!IsWindow()) return;
    Document* doc = GetActiveDocument();
    std::string text = m_caption;
    // With the style asking for it and a document titled "Map1", the caption "Maps" becomes "Maps
    // - Map1"; an untitled document leaves the caption alone.
    if (m_addToTitle && doc != nullptr && !doc->GetTitle().empty()) text += " - " + doc->GetTitle();
    if (GetWindowText() != text) SetWindowText(text);
}

bool MdiFrame::OnCommand(WParam wParam, LParam lParam) {
    // Commands from controls (a notification code) are theirs to handle.
    if (HiWord(wParam) != 0 && lParam != 0) return Window::OnCommand(wParam, lParam);
    return ExecuteCommand(LoWord(wParam));
}

// A false answer from SaveAllModified keeps the frame open with its documents untouched. Otherwise
// the documents close while the frame still exists, and destroying the window then leads through
// OnDestroy to the application's end.
void MdiFrame::OnClose() {
    if (m_app != nullptr) {
        if (!m_app->SaveAllModified()) return;
        m_app->CloseAllDocuments();
    }
    DestroyWindow();
}

void MdiFrame::OnDestroy() {
    Window::OnDestroy();
    if (m_app != nullptr) m_app->Quit();
}

// ---------------------------------------------------------------- MdiChild

MdiChild::MdiChild() = default;
MdiChild::~MdiChild() {
    // The views go with the child's window.
    for (auto& v : m_views) {
        // Needed for a child that is destroyed without DestroyFrame, as when the main frame goes:
        // the document must not keep a pointer to a view that is about to be deleted.
        if (v->GetDocument() != nullptr) v->GetDocument()->RemoveView(v.get());
    }
}

// Builds the child's widget, wraps it in a subwindow and creates the first view in it. The child
// owns the view, the document only lists it, and nothing is shown until InitialUpdateFrame.
bool MdiChild::Create(MdiFrame& frame, Document& document, DocTemplate* docTemplate,
                      std::unique_ptr<View> view) {
    if (Host() != nullptr || frame.Impl()->area == nullptr) return false;
    m_frame = &frame;
    m_template = docTemplate;
    auto* w = new PlainWidget(nullptr);
    w->m_id = 0;
    w->m_style = ws::kChild | ws::kVisible;
    w->Attach(this, true);
    QMdiSubWindow* sub = frame.Impl()->area->addSubWindow(w);
    // Qt would otherwise delete the subwindow as soon as it closes; here DestroyFrame decides when
    // it goes.
    sub->setAttribute(Qt::WA_DeleteOnClose, false);
    // The child frame closes by Ctrl+F4 alone: the toolkit's other close key
    // (Ctrl+W) belongs to the program's own accelerators and menus.
    if (QMenu* system = sub->systemMenu()) {
        const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
        for (QAction* a : system->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            if (keys.removeAll(ctrlW) == 0) continue;
            // An action without any key left gets Ctrl+F4, so the system menu's close item keeps a
            // shortcut where Ctrl+W was the only one.
            if (keys.isEmpty()) keys.push_back(QKeySequence(Qt::CTRL | Qt::Key_F4));
            a->setShortcuts(keys);
        }
    }
    // No toolkit logo in the frame's corner: the program gives child frames
    // their icons.
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    sub->setWindowIcon(QIcon(blank));
    // Entered before the subwindow is shown, so that the area's first activation signal already
    // finds its child.
    frame.Impl()->bySubWindow[sub] = this;
    SendMessage(wm::kCreate, 0, 0);
    // At least one pixel each way, even if the widget has no size yet.
    const Rect client{0, 0, std::max(w->width(), 1), std::max(w->height(), 1)};
    if (!view->Create(this, View::kFirstPaneId, client, ws::kChild | ws::kVisible)) return false;
    view->m_frame = this;
    document.AddView(view.get());
    // The pointer is taken before the move below, which leaves `view` empty.
    m_activeView = view.get();
    m_views.push_back(std::move(view));
    sub->resize(640, 480);
    return true;
}

// Only the active child tells its views and changes the menu. In another child the choice is
// merely recorded, and OnChildActivated tells the view once that child comes to the front.
// Ownership of the view does not change.
void MdiChild::SetActiveView(View* view) {
    if (view == m_activeView) return;
    View* old = m_activeView;
    m_activeView = view;
    if (m_frame != nullptr && m_frame->MDIGetActive() == this) {
        if (old != nullptr) old->OnActivateView(false, view, old);
        if (view != nullptr) view->OnActivateView(true, view, old);
        UpdateFrameMenu();
        OnActiveViewChanged();
    }
}

// Sets only the view's link back to this frame; it adds the view neither to m_views nor to a
// document.
void MdiChild::AttachView(View& view) {
    view.m_frame = this;
}

const Menu* MdiChild::GetFrameMenu() const {
    return m_template != nullptr ? FindMenu(m_template->GetResourceId()) : nullptr;
}

void MdiChild::UpdateFrameMenu() {
    if (m_frame == nullptr || m_frame->MDIGetActive() != this) return;
    const Menu* menu = GetFrameMenu();
    // Compared first, although SetMenu compares too, and a template without a menu leaves the
    // shown one in place.
    if (menu != nullptr && (m_frame->GetMenu() == nullptr || !(*m_frame->GetMenu() == *menu))) {
        m_frame->SetMenu(menu);
    }
}

void MdiChild::OnMDIActivate(bool active, MdiChild* other) {
    (void)active;
    (void)other;
}

Document* MdiChild::GetActiveDocument() const {
    return m_activeView != nullptr ? m_activeView->GetDocument() : nullptr;
}

void MdiChild::InitialUpdateFrame(bool makeVisible) {
    // The views prepare their contents before the frame is shown, so the first painting already
    // has them.
    for (auto& v : m_views) v->OnInitialUpdate();
    OnUpdateFrameTitle();
    if (!makeVisible) return;
    QWidget* w = WidgetOf(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w != nullptr ? w->parentWidget() : nullptr)) {
        // Asked before MDIActivate below makes this child the active one, since the answer depends
        // on the child that was active until now.
        if (OpensMaximized()) {
            sub->showMaximized();
        } else {
            sub->show();
        }
    }
    MDIActivate();
}

bool MdiChild::OpensMaximized() const {
    // A new frame opens maximised when the active one is.
    MdiChild* active = m_frame != nullptr ? m_frame->MDIGetActive() : nullptr;
    return active != nullptr && active != this && active->IsMaximized();
}

// Needs a child that Create has attached to a frame, as m_frame is used without a test.
void MdiChild::MDIActivate() {
    QWidget* w = WidgetOf(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w != nullptr ? w->parentWidget() : nullptr)) {
        m_frame->Impl()->area->setActiveSubWindow(sub);
    }
    // The offscreen platform activates nothing by itself; the frame's own
    // book of the active child decides.
    m_frame->OnChildActivated(this);
}

void MdiChild::MDIMaximize() {
    QWidget* w = WidgetOf(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w != nullptr ? w->parentWidget() : nullptr)) {
        sub->showMaximized();
    }
}

bool MdiChild::IsMaximized() const {
    QWidget* w = WidgetOf(this);
    auto* sub = qobject_cast<QMdiSubWindow*>(w != nullptr ? w->parentWidget() : nullptr);
    return sub != nullptr && sub->isMaximized();
}

std::string MdiChild::GetFrameTitle() const {
    Document* doc = GetActiveDocument();
    return doc != nullptr ? doc->GetTitle() : std::string();
}

// The title goes to three places: the child's own window text, which the window list reads, the
// main frame's caption when this child is active, and the subwindow's title bar.
void MdiChild::OnUpdateFrameTitle() {
    const std::string title = GetFrameTitle();
    SetWindowText(title);
    if (m_frame != nullptr && m_frame->MDIGetActive() == this) m_frame->OnUpdateFrameTitle();
    QWidget* w = WidgetOf(this);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w != nullptr ? w->parentWidget() : nullptr)) {
        sub->setWindowTitle(ToQString(title));
    }
}

void MdiChild::DestroyFrame() {
    // Destroying the window may lead back here, and a second run would remove the views and retire
    // the child again.
    if (m_closing) return;
    m_closing = true;
    OnDestroyingFrame();
    // Fetched before the views are taken off their documents, while the active view still leads to
    // its document.
    Document* doc = GetActiveDocument();
    for (auto& v : m_views) {
        if (v->GetDocument() != nullptr) v->GetDocument()->RemoveView(v.get());
    }
    QWidget* w = WidgetOf(this);
    // A guarded pointer, because DestroyWindow below may take the subwindow with it.
    QPointer<QMdiSubWindow> sub =
        qobject_cast<QMdiSubWindow*>(w != nullptr ? w->parentWidget() : nullptr);
    // A maximised child leaves its title in the main frame's caption unless
    // it is hidden before it goes.
    if (sub) sub->hide();
    DestroyWindow();
    if (sub) sub->deleteLater();
    MdiFrame* frame = m_frame;
    // The document goes with its last view; while another frame still shows it, it stays open.
    if (doc != nullptr && doc->GetViews().empty() && doc->GetDocTemplate() != nullptr) {
        doc->GetDocTemplate()->RemoveDocument(doc);
    }
    // Comes last: the child is now only waiting in the retired list, and the next DeleteRetired
    // ends its life.
    if (frame != nullptr) frame->RetireChild(this);
}

// On any failure, be it a missing image, unreadable data or no subwindow, the old icon and
// m_iconId stay as they were.
bool MdiChild::SetFrameIcon(int iconId) {
    const DataResource* icon = FindImage(ImageKind::Icon, iconId);
    if (icon == nullptr || icon->bytes.empty()) return false;
    QPixmap picture;
    if (!picture.loadFromData(reinterpret_cast<const uchar*>(icon->bytes.data()),
                              static_cast<uint>(icon->bytes.size()), "ICO"))
        return false;
    QWidget* w = WidgetOf(this);
    auto* sub = qobject_cast<QMdiSubWindow*>(w != nullptr ? w->parentWidget() : nullptr);
    if (sub == nullptr) return false;
    sub->setWindowIcon(QIcon(picture));
    m_iconId = iconId;
    return true;
}

void MdiChild::OnClose() {
    Document* doc = GetActiveDocument();
    // The document may refuse, for example when the user cancels saving. DestroyFrame called
    // directly does not ask.
    if (doc != nullptr && !doc->CanCloseFrame(this)) return;
    DestroyFrame();
}

void MdiChild::OnSize(unsigned type, int cx, int cy) {
    Window::OnSize(type, cx, cy);
    // The one view fills the frame.
    for (auto& v : m_views) {
        if (v->IsWindow()) v->MoveWindow(Rect{0, 0, cx, cy});
    }
}

}  // namespace pf

namespace pf::test {

namespace {
// The bar's popup that holds the action, the outermost one.
QMenu* TopMenuOf(QMenuBar* bar, QAction* action) {
    for (QAction* top : bar->actions()) {
        QMenu* menu = top->menu();
        if (menu == nullptr) continue;
        if (menu->actions().contains(action)) return menu;
        // The search for child menus goes through all depths, but the answer is the popup on the
        // bar, since that is the one to open.
        for (QMenu* sub : menu->findChildren<QMenu*>()) {
            if (sub->actions().contains(action)) return menu;
        }
    }
    return nullptr;
}
}  // namespace

bool HoverMenuItem(MdiFrame& frame, int id) {
    frame.MakeMenuBarIfDue();
    FrameWidget* w = frame.Impl()->widget;
    if (w == nullptr) return false;
    QAction* action = nullptr;
    auto it = frame.Impl()->actions.find(id);
    if (it != frame.Impl()->actions.end()) action = it->second;
    for (size_t i = 0; action == nullptr && i < frame.Impl()->windowActions.size(); ++i) {
        // Mirrors the numbering of UpdateWindowList: entry 0 is the separator, entry 1 is
        // kFirstChildWindow, and the entry past the listed windows is kMoreWindows.
        const int listed = i == 0 ? 0
                           : i <= MdiFrame::kMaxListedWindows
                               ? MdiFrame::kFirstChildWindow + static_cast<int>(i) - 1
                               : MdiFrame::kMoreWindows;
        if (listed == id) action = frame.Impl()->windowActions[i];
    }
    if (action == nullptr) return false;
    QMenu* menu = TopMenuOf(w->menuBar(), action);
    if (menu == nullptr) return false;
    // The popup is opened only if it is not already showing, so several items can be hovered one
    // after another without a new opening.
    if (!menu->isVisible()) menu->popup(w->mapToGlobal(QPoint(0, 0)));
    // Sets off the same hovered signal as the mouse does, so the prompt takes its usual way
    // through kMenuSelect.
    action->hover();
    return true;
}

bool CloseMenus(MdiFrame& frame) {
    FrameWidget* w = frame.Impl()->widget;
    if (w == nullptr) return false;
    for (QAction* top : w->menuBar()->actions()) {
        // Hiding a popup emits aboutToHide, which brings the idle text back to the status bar.
        if (top->menu() != nullptr && top->menu()->isVisible()) top->menu()->hide();
    }
    return true;
}

}  // namespace pf::test
