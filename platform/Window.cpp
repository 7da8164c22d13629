// Our windows: creation and destruction, ids, parents and children, text,
// style, visibility, geometry, timers and fonts; the registry of top-level
// windows and the screen's measures. Hosts, input, painting and messages are
// in WindowHost, WindowInput, WindowPaint and WindowMessages.
#include "platform/Window.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include "platform/Text_qt.h"
#include "platform/Window_qt.h"

namespace pf {

namespace {

// Gives each Window object its working link to a Qt widget. A Window reaches its widget through
// the host in m_impl; creating attaches a host, subclassing moves it to another Window, and
// destroying sends wm::kDestroy before the host tree is retired. Without a host, calls do nothing
// or answer a neutral value such as 0, false or null. Text, fonts and creation notices travel as
// messages, while geometry and visibility go straight to the widget. The main window and the
// top-level list are shared by the whole file and hold guarded widget pointers.
QPointer<QWidget> g_mainWindow;
// An entry turns null by itself when its widget is deleted, so test each one before use. Dead
// entries stay until the next RegisterTopLevel.
std::vector<QPointer<QWidget>> g_topLevels;

}  // namespace

// ---------------------------------------------------------------------------
// Top-level windows and the screen

void ActivateTopLevel(QWidget* widget) {
    if (widget == nullptr) return;
    QWidget* top = widget->window();
    // A hidden top-level window is left alone, so activating never shows one.
    if (!top->isVisible()) return;
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        // activateWindow only asks the window system; this call makes Qt's own idea of the active
        // window follow at once.
        QApplication::setActiveWindow(top);
    }
}

namespace {

// Climbs through every parent, across window borders, so a plain window standing under a modal
// dialog counts as modal too.
bool RunsModally(QWidget* top) {
    for (QWidget* w = top; w != nullptr; w = w->parentWidget()) {
        if (w->isWindow() && w->windowModality() != Qt::NonModal) return true;
    }
    return false;
}

// Each time the window shows, it is made the modal owner's transient child:
// the toolkit lets such windows take input while the modal one runs.
class OwnedByModal : public QObject {
public:
    // The widget is the filter's QObject parent, so the filter is deleted together with the widget
    // it watches.
    OwnedByModal(QWidget* widget, QWidget* owner) : QObject(widget), m_owner(owner) {}
    bool eventFilter(QObject* object, QEvent* e) override {
        // The owner is a guarded pointer: once it is gone, the filter does nothing.
        if (e->type() != QEvent::Show || !m_owner) return false;
        auto* w = static_cast<QWidget*>(object);
        QWidget* top = m_owner->window();
        // Modality is tested at each show, not when the filter is installed, because the owner may
        // start or stop running modally in between. Both native windows must exist before they can
        // be linked.
        if (w->windowHandle() != nullptr && top->windowHandle() != nullptr && RunsModally(top))
            w->windowHandle()->setTransientParent(top->windowHandle());
        // False lets the show event go on to the widget.
        return false;
    }

private:
    QPointer<QWidget> m_owner;
};

}  // namespace

void KeepInputUnderModalOwner(QWidget* widget, QWidget* owner) {
    if (widget == nullptr || owner == nullptr) return;
    widget->installEventFilter(new OwnedByModal(widget, owner));
}

bool IsInModalWindow(const Window* window) {
    QWidget* w = WidgetOf(window);
    if (w == nullptr) return false;
    // Follows Qt parents only. The owner given to CreateTopLevel is kept in m_ownerWidget and
    // plays no part here.
    for (QWidget* t = w->window(); t != nullptr; t = t->parentWidget()) {
        if (t->isWindow() && t->windowModality() != Qt::NonModal) return true;
    }
    return false;
}

// Drops the entries of deleted widgets before adding the new one, so the list does not grow with
// windows long gone.
void RegisterTopLevel(QWidget* widget) {
    for (auto it = g_topLevels.begin(); it != g_topLevels.end();) {
        if (!*it)
            it = g_topLevels.erase(it);
        else
            ++it;
    }
    g_topLevels.emplace_back(widget);
}

Window* FindTopLevelWindow(int id) {
    for (auto& w : g_topLevels) {
        if (!w) continue;
        HostBase* h = OwnHostOf(w);
        // With equal ids the window registered first wins. A host whose Window object has gone has
        // no owner and is passed over.
        if (h != nullptr && h->m_id == id && h->Owner() != nullptr) return h->Owner();
    }
    return nullptr;
}

void SetMainWindow(Window* window) {
    // Remembers the widget, not the Window object; GetMainWindow looks the object up anew at each
    // call.
    g_mainWindow = WidgetOf(window);
}

Window* GetMainWindow() {
    return g_mainWindow ? WindowOf(g_mainWindow) : nullptr;
}

int GetSystemMetrics(int index) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    switch (index) {
        case sm::kCxScreen:
            return screen != nullptr ? screen->geometry().width() : 0;
        case sm::kCyScreen:
            return screen != nullptr ? screen->geometry().height() : 0;
        case sm::kCxVScroll:
        case sm::kCyHScroll:
        case sm::kCyVScroll:
        case sm::kCxHScroll:
            return 16;
        case sm::kCyCaption:
            return 18;
        case sm::kCxBorder:
        case sm::kCyBorder:
            return 1;
        case sm::kCxDlgFrame:
        case sm::kCyDlgFrame:
            return 3;
        case sm::kCyMenu:
            return 19;
        default:
            return 0;
    }
}

Rect GetWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) return {};
    const QRect r = screen->availableGeometry();
    // QRect::right() and bottom() name the last pixel inside, while Rect ends one past it: a 1920
    // wide area starting at 0 has right() 1919 and gives 1920.
    return Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// ---------------------------------------------------------------------------
// Window

Window::Window() : m_impl(std::make_unique<WindowImpl>()) {}

Window::~Window() {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    // Unlinked before anything is sent, so the host no longer points at an object that is half
    // destroyed.
    if (h->m_owner == this) h->m_owner = nullptr;
    m_impl->host = nullptr;
    // A Window that does not own its widget only lets go of it; the widget lives on.
    if (m_impl->ownsWidget && !h->m_destroying) {
        // Only the descendants get wm::kDestroy here. The handlers of a derived class are already
        // gone when this destructor runs, so a class that needs its own notice must be ended
        // through DestroyWindow first.
        for (QWidget* c : h->Widget()->findChildren<QWidget*>()) {
            HostBase* ch = OwnHostOf(c);
            if (ch != nullptr && !ch->m_destroying) ch->Send(wm::kDestroy, 0, 0);
        }
        HostBase::RetireTree(h);
    }
}

HostBase* Window::Host() const {
    return m_impl->host;
}

bool Window::Create(Window* parent, int id, const Rect& rect, uint32_t style,
                    std::string_view text) {
    if (m_impl->host != nullptr) return false;
    // NewPlainHost is virtual, so a derived class can supply its own kind of widget while the
    // attaching stays the same.
    return AttachNewWindow(this, NewPlainHost(), parent, id, rect, style, text);
}

HostBase* Window::NewPlainHost() {
    return new PlainWidget(nullptr);
}

bool Window::CreateTopLevel(std::string_view caption, const Rect& rect, uint32_t style,
                            Window* owner, int id) {
    if (m_impl->host != nullptr) return false;
    auto* w = new PlainWidget(nullptr);
    w->setWindowFlag(Qt::Window);
    w->m_id = id;
    // A top-level window is not a child, so the bit is dropped from the stored style whatever the
    // caller passed.
    w->m_style = style & ~ws::kChild;
    // The owner is only noted, not made the Qt parent. CenterWindow uses it later.
    w->m_ownerWidget = WidgetOf(owner);
    KeepInputUnderModalOwner(w, w->m_ownerWidget);
    w->Attach(this, true);
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    w->setWindowTitle(ToQString(caption));
    // Id, style, geometry, caption and registration are all in place before wm::kCreate, so its
    // handler meets a finished window; showing comes last.
    RegisterTopLevel(w);
    SendMessage(wm::kCreate, 0, 0);
    if (style & ws::kVisible) w->show();
    return true;
}

void Window::DestroyWindow() {
    HostBase* h = m_impl->host;
    if (h == nullptr || h->m_destroying) return;
    QWidget* w = h->Widget();
    // Children first learn of the end, then the window itself.
    std::vector<QPointer<QWidget>> all;
    // findChildren goes down the whole tree. The pointers are guarded because a wm::kDestroy
    // handler may delete widgets still waiting in the list.
    for (QWidget* c : w->findChildren<QWidget*>()) all.emplace_back(c);
    for (auto& c : all) {
        if (!c) continue;
        if (HostBase* ch = OwnHostOf(c)) ch->Send(wm::kDestroy, 0, 0);
    }
    QPointer<QWidget> guard(w);
    h->Send(wm::kDestroy, 0, 0);
    // The handler may have deleted the widget, and the host with it, so the guard must be tested
    // before h is touched.
    if (!guard || h->m_destroying) return;
    HostBase::RetireTree(h);
}

bool Window::IsWindow() const {
    return m_impl->host != nullptr && !m_impl->host->m_destroying;
}

bool Window::SubclassDlgItem(int id, Window* parent) {
    if (parent == nullptr) return false;
    // An unknown id gives null, which SubclassWindow refuses.
    return SubclassWindow(parent->GetDlgItem(id));
}

bool Window::SubclassWindow(Window* existing) {
    if (existing == nullptr || existing == this || m_impl->host != nullptr) return false;
    HostBase* h = existing->m_impl->host;
    if (h == nullptr) return false;
    // From here the old object has no host, so its calls and its destructor leave the widget
    // alone.
    existing->m_impl->host = nullptr;
    // When the host itself owns the old object, it is set aside instead of deleted: it is still
    // used just below.
    if (h->m_wrapper.get() == existing) h->m_retired.push_back(std::move(h->m_wrapper));
    // The duty to retire the widget moves over with it, so just one of the two objects has it.
    m_impl->ownsWidget = existing->m_impl->ownsWidget;
    existing->m_impl->ownsWidget = false;
    h->m_owner = this;
    m_impl->host = h;
    return true;
}

int Window::GetDlgCtrlID() const {
    return m_impl->host ? m_impl->host->m_id : 0;
}
void Window::SetDlgCtrlID(int id) {
    if (m_impl->host) m_impl->host->m_id = id;
}

Window* Window::GetParent() const {
    return m_impl->host ? m_impl->host->ParentWindow() : nullptr;
}

Window* Window::GetTopLevelWindow() const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return nullptr;
    return WindowOf(w->window());
}

Window* Window::GetDlgItem(int id) const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return nullptr;
    // children() also lists objects that are no widgets, such as the timers of SetTimer; they have
    // no host. Children being destroyed are skipped, so a new control may reuse an id while the
    // old one is on its way out.
    for (QObject* c : w->children()) {
        HostBase* h = OwnHostOf(c);
        if (h != nullptr && !h->m_destroying && h->m_id == id && h->Owner() != nullptr)
            return h->Owner();
    }
    return nullptr;
}

std::vector<Window*> Window::GetChildren() const {
    std::vector<Window*> out;
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return out;
    for (QObject* c : w->children()) {
        HostBase* h = OwnHostOf(c);
        if (h != nullptr && !h->m_destroying && h->Owner() != nullptr) out.push_back(h->Owner());
    }
    return out;
}

bool Window::IsChild(const Window* other) const {
    QWidget* w = WidgetOf(this);
    QWidget* o = WidgetOf(other);
    // isAncestorOf stays within one window, so a separate top-level window is not a child even
    // when this widget is its Qt parent.
    return w != nullptr && o != nullptr && o != w && w->isAncestorOf(o);
}

std::string Window::GetWindowText() const {
    return m_impl->host ? m_impl->host->GetText() : "";
}

void Window::SetWindowText(std::string_view text) {
    // A string_view need not end in a zero, but the message carries a bare character pointer. The
    // copy lives only until SendMessage returns.
    const std::string copy(text);
    SendMessage(wm::kSetText, 0, reinterpret_cast<LParam>(copy.c_str()));
}

int Window::GetWindowTextLength() const {
    // Asked by message, so a window's procedure can answer for itself; the cast is needed because
    // SendMessage is not const.
    return static_cast<int>(const_cast<Window*>(this)->SendMessage(wm::kGetTextLength));
}

uint32_t Window::GetStyle() const {
    HostBase* h = m_impl->host;
    if (h == nullptr) return 0;
    // The visible and disabled bits are read from the widget each time; whatever the stored style
    // says about them is ignored.
    uint32_t s = h->m_style & ~(ws::kVisible | ws::kDisabled);
    // A child that is not hidden itself counts as visible even while its parent is still hidden,
    // unlike in IsWindowVisible.
    if (h->Widget()->isVisibleTo(h->Widget()->parentWidget()) || h->Widget()->isVisible())
        s |= ws::kVisible;
    if (!h->Widget()->isEnabled()) s |= ws::kDisabled;
    return s;
}

void Window::ModifyStyle(uint32_t remove, uint32_t add) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    // Removal comes first, so a bit named in both ends up set: 0110 with remove 0010 and add 0001
    // becomes 0101. Only the stored bits change; the widget is not shown, hidden or enabled by
    // this.
    h->m_style = (h->m_style & ~remove) | add;
}

bool Window::ShowWindow(int command) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return false;
    // Tells whether the window itself was hidden, not whether it could be seen: a shown child of a
    // hidden parent answers true.
    const bool was = !w->isHidden();
    switch (command) {
        case sw::kHide:
            w->hide();
            break;
        case sw::kShowMaximized:
            // Only a top-level window can be maximized or minimized; a child is simply shown.
            w->isWindow() ? w->showMaximized() : w->show();
            break;
        case sw::kShowMinimized:
            w->isWindow() ? w->showMinimized() : w->show();
            break;
        case sw::kShowNoActivate:
            w->setAttribute(Qt::WA_ShowWithoutActivating);
            w->show();
            break;
        default:
            w->show();
            if (w->isWindow() && command != sw::kShowNoActivate) ActivateTopLevel(w);
            break;
    }
    return was;
}

bool Window::IsWindowVisible() const {
    QWidget* w = WidgetOf(this);
    return w != nullptr && w->isVisible();
}

bool Window::EnableWindow(bool enable) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return false;
    // Qt also reports a widget as disabled when its parent is, so true need not mean that this
    // window was disabled itself.
    const bool wasDisabled = !w->isEnabled();
    w->setEnabled(enable);
    return wasDisabled;
}

bool Window::IsWindowEnabled() const {
    QWidget* w = WidgetOf(this);
    return w != nullptr && w->isEnabled();
}

void Window::MoveWindow(const Rect& rect, bool repaint) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    // For a child these are the parent's coordinates; for a top-level window they are screen
    // coordinates without the system's frame.
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    if (repaint) w->update();
}

void Window::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    // The flags switch steps off: with flags 0 the window is moved, resized and raised. If both
    // show and hide are given, hide comes last and wins.
    if (!(flags & swp::kNoMove)) w->move(x, y);
    if (!(flags & swp::kNoSize)) w->resize(cx, cy);
    if (!(flags & swp::kNoZOrder)) w->raise();
    if (flags & swp::kShowWindow) w->show();
    if (flags & swp::kHideWindow) w->hide();
}

Rect Window::GetWindowRect() const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return {};
    const QPoint tl = w->mapToGlobal(QPoint(0, 0));
    // Right and bottom lie one past the last pixel: a 200 by 80 widget at (100, 50) gives (100,
    // 50, 300, 130). The system's frame around a top-level window is not included.
    return Rect{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}

Rect Window::GetClientRect() const {
    HostBase* h = m_impl->host;
    if (h == nullptr) return {};
    // The host decides its client size, which may differ from the widget's full size.
    const QSize size = h->ClientSize();
    return Rect{0, 0, size.width(), size.height()};
}

void Window::ClientToScreen(Point& p) const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    const QPoint g = w->mapToGlobal(QPoint(p.x, p.y));
    p = Point{g.x(), g.y()};
}

void Window::ScreenToClient(Point& p) const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    const QPoint c = w->mapFromGlobal(QPoint(p.x, p.y));
    p = Point{c.x(), c.y()};
}

void Window::ClientToScreen(Rect& r) const {
    Point a{r.left, r.top}, b{r.right, r.bottom};
    ClientToScreen(a);
    ClientToScreen(b);
    r = Rect{a.x, a.y, b.x, b.y};
}

void Window::ScreenToClient(Rect& r) const {
    Point a{r.left, r.top}, b{r.right, r.bottom};
    ScreenToClient(a);
    ScreenToClient(b);
    r = Rect{a.x, a.y, b.x, b.y};
}

void Window::CenterWindow(Window* alternateOwner) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
    QWidget* over = WidgetOf(alternateOwner);
    // The window to centre over is the first found of: the argument, the noted owner, the main
    // window (for top-level windows only), the Qt parent. Failing all, the primary screen's work
    // area is used.
    if (over == nullptr && m_impl->host->m_ownerWidget) over = m_impl->host->m_ownerWidget;
    if (over == nullptr && w->isWindow() && g_mainWindow && g_mainWindow != w) over = g_mainWindow;
    if (over == nullptr && w->parentWidget() != nullptr) over = w->parentWidget();
    QRect area;
    if (over != nullptr) {
        area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    }
    // Over an 800 by 600 area at (0, 0) the centre is (399, 299), so a 200 by 100 window goes to
    // (299, 249).
    QPoint topLeft(area.center().x() - w->width() / 2, area.center().y() - w->height() / 2);
    // move() takes parent coordinates for a child, while the area is in screen coordinates. A
    // widget that is not a window has a parent.
    if (!w->isWindow()) topLeft = w->parentWidget()->mapFromGlobal(topLeft);
    w->move(topLeft);
}

Window* Window::WindowFromPoint(Point screen) {
    QWidget* w = QApplication::widgetAt(QPoint(screen.x, screen.y));
    return w != nullptr ? WindowOf(w) : nullptr;
}

Window* Window::ChildWindowFromPoint(Point client) const {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return nullptr;
    for (QObject* c : w->children()) {
        auto* cw = qobject_cast<QWidget*>(c);
        HostBase* h = OwnHostOf(c);
        // Where children overlap, the first in the child list is answered, not the topmost. With
        // no match the answer is this window, even for a point outside it.
        if (cw != nullptr && h != nullptr && !cw->isHidden() &&
            cw->geometry().contains(client.x, client.y) && h->Owner() != nullptr)
            return h->Owner();
    }
    return const_cast<Window*>(this);
}

uintptr_t Window::SetTimer(uintptr_t id, unsigned milliseconds) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return 0;
    // One timer per id: a second call with the same id restarts the existing timer with the new
    // interval.
    QTimer*& t = h->m_timers[id];
    if (t == nullptr) {
        t = new QTimer(h->Widget());
        // The lambda holds the host, not this Window, so ticks still go through the host after a
        // subclassing. The timer and the connection end with the widget.
        QObject::connect(t, &QTimer::timeout, h->Widget(),
                         [h, id]() { h->Send(wm::kTimer, id, 0); });
    }
    t->start(static_cast<int>(milliseconds));
    return id;
}

bool Window::KillTimer(uintptr_t id) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return false;
    auto it = h->m_timers.find(id);
    if (it == h->m_timers.end()) return false;
    it->second->stop();
    // A handler may stop its timer from within the tick, while the timer is still sending its
    // signal, so the deletion waits for the event loop.
    it->second->deleteLater();
    // Without the entry a later SetTimer with this id makes a new timer instead of restarting a
    // dying one.
    h->m_timers.erase(it);
    return true;
}

void Window::SetFont(const Font* font, bool redraw) {
    // The font travels as a bare pointer in wParam, and lParam tells whether to redraw.
    SendMessage(wm::kSetFont, reinterpret_cast<WParam>(font), redraw ? 1 : 0);
}

const Font* Window::GetFont() const {
    return reinterpret_cast<const Font*>(const_cast<Window*>(this)->SendMessage(wm::kGetFont));
}

}  // namespace pf
