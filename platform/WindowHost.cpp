// The hosts: the part of every widget that carries its window's id, style and
// owner, the behaviour every window kind shares, and the way from a widget to
// its window.
#include <QPointer>
#include <QWidget>

#include "platform/Gdi_qt.h"
#include "platform/Surface.h"
#include "platform/Text_qt.h"
#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace pf {

// ---------------------------------------------------------------------------
// Hosts

bool AttachNewWindow(Window* self, HostBase* host, Window* parent, int id, const Rect& rect,
                     uint32_t style, std::string_view text) {
    QWidget* w = host->Widget();
    QWidget* parentWidget = WidgetOf(parent);
    if (parentWidget != nullptr) {
        // setParent must run before the flags and the geometry: Qt resets a widget's window flags
        // and hides it when it gets a new parent.
        w->setParent(parentWidget);
    } else {
        w->setParent(nullptr);
        w->setWindowFlag(Qt::Window);
    }
    host->m_id = id;
    // The child bit follows the real parent, not the caller's wish: it is added when the parent
    // has a widget and removed when there is none, so m_style agrees with how Qt sees the widget.
    host->m_style = parentWidget != nullptr ? (style | ws::kChild) : (style & ~ws::kChild);
    // Links window and widget before any message goes out, so a kCreate handler already finds its
    // host, id, style, size and title in place.
    host->Attach(self, true);
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    w->setWindowTitle(ToQString(text));
    w->setEnabled((style & ws::kDisabled) == 0);
    if (parentWidget == nullptr) RegisterTopLevel(w);
    self->SendMessage(wm::kCreate, 0, 0);
    // Shown last, after kCreate, so controls made by that handler are there before the window
    // first appears.
    if (style & ws::kVisible) w->show();
    return true;
}

HostBase::HostBase(QWidget* widget) : m_widget(widget) {}

// Cuts the links in both directions. m_wrapper and m_retired are destroyed only after this body
// has run, so their windows must lose the host pointer here or they would reach a host that is
// half gone.
HostBase::~HostBase() {
    m_destroying = true;
    if (m_owner != nullptr && m_owner->m_impl->host == this) {
        m_owner->m_impl->host = nullptr;
        m_owner->m_impl->ownsWidget = false;
    }
    m_owner = nullptr;
    if (m_wrapper) m_wrapper->m_impl->host = nullptr;
    for (auto& w : m_retired) w->m_impl->host = nullptr;
    if (g_capture == m_widget) g_capture = nullptr;
}

// Makes window the one that receives this host's messages. A different earlier owner loses its
// pointer to the host first, so two windows never both point here through this call. A null window
// just detaches.
void HostBase::Attach(Window* window, bool owning) {
    if (m_owner != nullptr && m_owner != window) m_owner->m_impl->host = nullptr;
    m_owner = window;
    if (window != nullptr) {
        window->m_impl->host = this;
        window->m_impl->ownsWidget = owning;
    }
}

void HostBase::AdoptWrapper(std::unique_ptr<Window> wrapper) {
    // Attach comes before the move: if the old wrapper is the current owner, Attach still writes
    // to it, and the move assignment then destroys it.
    Attach(wrapper.get());
    m_wrapper = std::move(wrapper);
}

// The window sees each message first and reaches DefProc only if its WindowProc passes the message
// on; a host without a window falls straight through to DefProc.
LResult HostBase::Send(unsigned message, WParam wParam, LParam lParam) {
    QPointer<QWidget> guard(m_widget);
    if (m_owner != nullptr) return m_owner->WindowProc(message, wParam, lParam);
    return DefProc(message, wParam, lParam);
}

std::string HostBase::GetText() const {
    return FromQString(m_widget->windowTitle());
}
void HostBase::SetText(const std::string& text) {
    m_widget->setWindowTitle(ToQString(text));
}

// The end of the line for messages no window has handled. For input it also decides whether Qt's
// own widget behaviour runs, through m_passToQt or PlayToQt.
LResult HostBase::DefProc(unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
        case wm::kSetText:
            SetText(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
            return 1;
        case wm::kGetTextLength:
            // The length counts bytes of the converted text, without a terminator.
            return static_cast<LResult>(GetText().size());
        case wm::kSetFont:
            // Only the pointer is kept, so the Font must outlive its use here; kGetFont hands the
            // same pointer back. A null font is remembered but leaves the widget's present font
            // alone.
            m_font = reinterpret_cast<const Font*>(wParam);
            if (m_font != nullptr) {
                m_widget->setFont(DeviceFont(*m_font->Impl(), m_font->GetLogFont().height));
            }
            return 0;
        case wm::kGetFont:
            return reinterpret_cast<LResult>(m_font);
        case wm::kClose:
            // A child widget ignores kClose; only a top-level one is destroyed by it.
            if (m_widget->isWindow()) {
                if (m_owner != nullptr) m_owner->DestroyWindow();
            }
            return 0;
        case wm::kGetDlgCode:
            return 0;
        case wm::kSetFocus:
        case wm::kKillFocus:
        case wm::kKeyDown:
        case wm::kKeyUp:
        case wm::kChar:
        case wm::kSysChar:
        case wm::kSysKeyDown:
        case wm::kSysKeyUp:
        case wm::kMouseMove:
        case wm::kLButtonDown:
        case wm::kLButtonUp:
        case wm::kLButtonDblClk:
        case wm::kRButtonDown:
        case wm::kRButtonUp:
        case wm::kRButtonDblClk:
            // A depth above zero means HandleQtEvent is delivering a real Qt event, so it is
            // enough to let Qt carry on with that event. Otherwise the program sent the message
            // itself and an event has to be made for it. Focus messages are not replayed.
            if (m_qtDepth > 0)
                m_passToQt = true;
            else if (message != wm::kSetFocus && message != wm::kKillFocus)
                PlayToQt(message, wParam, lParam);
            return 0;
        case wm::kMouseWheel:
        case wm::kMouseHWheel:
            // The kind's own scrolling (a list, an edit), or the parent's.
            if (m_qtDepth > 0) m_passToQt = true;
            return 0;
        case wm::kSetRedraw:
            m_widget->setUpdatesEnabled(wParam != 0);
            if (wParam != 0) m_widget->update();
            return 0;
        case wm::kDrawItem:
        case wm::kMeasureItem: {
            // Owner drawing the parent leaves alone goes back to the control.
            Window* item = nullptr;
            // kDrawItem names the control's window directly, while kMeasureItem carries just a
            // control id, which is looked up among the owner's children.
            if (message == wm::kDrawItem) {
                auto* info = reinterpret_cast<DrawItemInfo*>(lParam);
                if (info != nullptr) item = info->hwndItem;
            } else if (m_owner != nullptr) {
                auto* info = reinterpret_cast<MeasureItemInfo*>(lParam);
                if (info != nullptr) item = m_owner->GetDlgItem(static_cast<int>(info->ctlId));
            }
            if (item != nullptr && item != m_owner)
                return item->SendMessage(wm::kReflect + message, wParam, lParam);
            return 0;
        }
        case wm::kCommand:
        case wm::kNotify:
            return 0;
        default:
            return 0;
    }
}

// Takes a widget and all hosts below it out of service now and leaves the deletion to the event
// loop, so handlers of these widgets still on the call stack can return first.
void HostBase::RetireTree(HostBase* h) {
    QWidget* w = h->Widget();
    std::vector<HostBase*> hosts{h};
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (HostBase* ch = OwnHostOf(c)) hosts.push_back(ch);
    }
    for (HostBase* x : hosts) {
        x->m_destroying = true;
        Window* o = x->m_owner;
        if (o != nullptr && o->m_impl->host == x) {
            o->m_impl->host = nullptr;
            o->m_impl->ownsWidget = false;
        }
        x->m_owner = nullptr;
        // The widgets live on until the deferred deletion, so a running timer could still fire for
        // a host without a window.
        for (auto& [id, timer] : x->m_timers) timer->stop();
        if (g_capture == x->Widget()) g_capture = nullptr;
    }
    // Hiding comes after the marking because it sends hide events at once; HandleQtEvent drops
    // them when m_destroying is set.
    w->hide();
    w->deleteLater();
}

// A top-level widget answers to the widget that owns it, if there is one; a child answers to the
// nearest host above it, with plain Qt widgets in between skipped.
HostBase* HostBase::ParentHost() const {
    if (m_widget->isWindow()) return m_ownerWidget ? HostOf(m_ownerWidget) : nullptr;
    return HostOf(m_widget->parentWidget());
}

Window* HostBase::ParentWindow() const {
    HostBase* p = ParentHost();
    return p != nullptr ? p->Owner() : nullptr;
}

// Packs the control's id and the notification code into one wParam and passes the sending window
// as lParam. The call is synchronous and the parent's answer is dropped.
void HostBase::NotifyParent(unsigned code) {
    HostBase* parent = ParentHost();
    if (parent == nullptr) return;
    parent->Send(wm::kCommand, MakeWParam(static_cast<unsigned>(m_id), code),
                 reinterpret_cast<LParam>(m_owner));
}

// Fills in the sender fields of the caller's header and returns the parent's answer, or 0 without
// a parent host. The header is passed by address, so the handler can write results into it.
LResult HostBase::NotifyParentHeader(NotifyHeader& header, int code) {
    HostBase* parent = ParentHost();
    if (parent == nullptr) return 0;
    header.hwndFrom = m_owner;
    header.idFrom = static_cast<std::uintptr_t>(m_id);
    header.code = code;
    return parent->Send(wm::kNotify, static_cast<WParam>(m_id), reinterpret_cast<LParam>(&header));
}

// A cross cast: it succeeds only if the object's class also derives from HostBase, and gives null
// for plain widgets and for a null object.
HostBase* OwnHostOf(const QObject* object) {
    return dynamic_cast<HostBase*>(const_cast<QObject*>(object));
}

HostBase* HostOf(const QObject* object) {
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        if (HostBase* h = OwnHostOf(o)) return h;
        auto* w = qobject_cast<const QWidget*>(o);
        // The search ends at the first window, after testing that window itself, so a widget in a
        // dialog never resolves to a host of the window behind the dialog.
        if (w != nullptr && w->isWindow()) break;
    }
    return nullptr;
}

QWidget* WidgetOf(const Window* window) {
    if (window == nullptr) return nullptr;
    HostBase* h = window->Host();
    return h != nullptr ? h->Widget() : nullptr;
}

Window* WindowOf(const QObject* object) {
    HostBase* h = HostOf(object);
    return h != nullptr ? h->Owner() : nullptr;
}

}  // namespace pf
