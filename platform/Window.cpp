#include "platform/Window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "platform/DC.h"
#include "platform/Gdi_qt.h"
#include "platform/Surface.h"
#include "platform/Surface_qt.h"
#include "platform/Text_qt.h"
#include "platform/Window_qt.h"

namespace pf {

struct WindowImpl {
    HostBase* host = nullptr;
    bool ownsWidget = false;
    struct Current {
        unsigned message;
        WParam wParam;
        LParam lParam;
    };
    std::vector<Current> current;
};

namespace {

QPointer<QWidget> g_capture;
QPointer<QWidget> g_mainWindow;
std::vector<QPointer<QWidget>> g_topLevels;

LParam KeyLParam(const QKeyEvent& e, bool up) {
    uint32_t flags = 1;                                         // repeat count
    if (e.modifiers() & Qt::KeypadModifier) flags |= 1u << 24;  // extended key
    if (e.modifiers() & Qt::AltModifier) flags |= 1u << 29;
    if (e.isAutoRepeat()) flags |= 1u << 30;
    if (up) flags |= 1u << 31 | 1u << 30;
    return static_cast<LParam>(flags);
}

unsigned MouseMessage(QEvent::Type type, Qt::MouseButton button) {
    const bool right = button == Qt::RightButton;
    switch (type) {
        case QEvent::MouseButtonPress:
            return right ? wm::kRButtonDown : wm::kLButtonDown;
        case QEvent::MouseButtonRelease:
            return right ? wm::kRButtonUp : wm::kLButtonUp;
        case QEvent::MouseButtonDblClick:
            return right ? wm::kRButtonDblClk : wm::kLButtonDblClk;
        default:
            return wm::kMouseMove;
    }
}

}  // namespace

// ---------------------------------------------------------------------------
// Hosts

PlainWidget::PlainWidget(QWidget* parent) : Hosted<QWidget>(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_surface = std::make_unique<Surface>(0, 0);
    m_surface->SetInvalidateCallback(
        [this](const Rect& r) { update(QRect(r.left, r.top, r.Width(), r.Height())); });
}

void PlainWidget::paintEvent(QPaintEvent* e) {
    EnsureSurfaceSize();
    if (m_paintPending) {
        m_paintPending = false;
        Send(wm::kPaint, 0, 0);
    }
    QPainter painter(this);
    const QRect area = e->rect() & QRect(QPoint(0, 0), ClientSize());
    painter.drawImage(area, SurfaceImage(*m_surface), area);
}

void PlainWidget::resizeEvent(QResizeEvent*) {
    EnsureSurfaceSize();
    m_paintPending = true;
}

void PlainWidget::EnsureSurfaceSize() {
    const QSize size = ClientSize();
    if (m_surface->Width() != size.width() || m_surface->Height() != size.height())
        m_surface->Resize(size.width(), size.height());
}

bool AttachNewWindow(Window* self, HostBase* host, Window* parent, int id, const Rect& rect,
                     uint32_t style, std::string_view text) {
    QWidget* w = host->Widget();
    QWidget* parentWidget = WidgetOf(parent);
    if (parentWidget != nullptr) {
        w->setParent(parentWidget);
    } else {
        w->setParent(nullptr);
        w->setWindowFlag(Qt::Window);
    }
    host->m_id = id;
    host->m_style = parentWidget != nullptr ? (style | ws::kChild) : (style & ~ws::kChild);
    host->Attach(self, true);
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    w->setWindowTitle(ToQString(text));
    w->setEnabled((style & ws::kDisabled) == 0);
    if (parentWidget == nullptr) RegisterTopLevel(w);
    self->SendMessage(wm::kCreate, 0, 0);
    if (style & ws::kVisible) w->show();
    return true;
}

HostBase::HostBase(QWidget* widget) : m_widget(widget) {}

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

void HostBase::Attach(Window* window, bool owning) {
    if (m_owner != nullptr && m_owner != window) m_owner->m_impl->host = nullptr;
    m_owner = window;
    if (window != nullptr) {
        window->m_impl->host = this;
        window->m_impl->ownsWidget = owning;
    }
}

void HostBase::AdoptWrapper(std::unique_ptr<Window> wrapper) {
    Attach(wrapper.get());
    m_wrapper = std::move(wrapper);
}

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

LResult HostBase::DefProc(unsigned message, WParam wParam, LParam lParam) {
    switch (message) {
        case wm::kSetText:
            SetText(lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
            return 1;
        case wm::kGetTextLength:
            return static_cast<LResult>(GetText().size());
        case wm::kSetFont:
            m_font = reinterpret_cast<const Font*>(wParam);
            if (m_font != nullptr) {
                m_widget->setFont(DeviceFont(*m_font->Impl(), m_font->GetLogFont().height));
            }
            return 0;
        case wm::kGetFont:
            return reinterpret_cast<LResult>(m_font);
        case wm::kClose:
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
            if (m_qtDepth > 0)
                m_passToQt = true;
            else if (message != wm::kSetFocus && message != wm::kKillFocus)
                PlayToQt(message, wParam, lParam);
            return 0;
        case wm::kSetRedraw:
            m_widget->setUpdatesEnabled(wParam != 0);
            if (wParam != 0) m_widget->update();
            return 0;
        case wm::kDrawItem:
        case wm::kMeasureItem: {
            // Owner drawing the parent leaves alone goes back to the control.
            Window* item = nullptr;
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
        for (auto& [id, timer] : x->m_timers) timer->stop();
        if (g_capture == x->Widget()) g_capture = nullptr;
    }
    w->hide();
    w->deleteLater();
}

void HostBase::PlayToQt(unsigned message, WParam wParam, LParam lParam) {
    if (m_synthesizing) return;
    QPointer<QWidget> guard(m_widget);
    m_synthesizing = true;
    switch (message) {
        case wm::kKeyDown:
        case wm::kKeyUp:
        case wm::kSysKeyDown:
        case wm::kSysKeyUp: {
            const int key = QtKeyOf(static_cast<unsigned>(wParam));
            if (key == 0) break;
            const bool up = message == wm::kKeyUp || message == wm::kSysKeyUp;
            QKeyEvent e(up ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(m_widget, &e);
            break;
        }
        case wm::kChar:
        case wm::kSysChar: {
            const QString text = ToQString(std::string(1, static_cast<char>(wParam & 0xFF)));
            int key = Qt::Key_unknown;
            if (wParam == '\r')
                key = Qt::Key_Return;
            else if (wParam == '\t')
                key = Qt::Key_Tab;
            else if (wParam == 8)
                key = Qt::Key_Backspace;
            QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(m_widget, &e);
            break;
        }
        default: {
            QPoint at(XOfLParam(lParam), YOfLParam(lParam));
            QWidget* target = m_widget;
            if (QWidget* child = m_widget->childAt(at)) {
                at = child->mapFrom(m_widget, at);
                target = child;
            }
            Qt::MouseButton button = Qt::NoButton;
            QEvent::Type type = QEvent::MouseMove;
            switch (message) {
                case wm::kLButtonDown:
                    type = QEvent::MouseButtonPress;
                    button = Qt::LeftButton;
                    break;
                case wm::kLButtonUp:
                    type = QEvent::MouseButtonRelease;
                    button = Qt::LeftButton;
                    break;
                case wm::kLButtonDblClk:
                    type = QEvent::MouseButtonDblClick;
                    button = Qt::LeftButton;
                    break;
                case wm::kRButtonDown:
                    type = QEvent::MouseButtonPress;
                    button = Qt::RightButton;
                    break;
                case wm::kRButtonUp:
                    type = QEvent::MouseButtonRelease;
                    button = Qt::RightButton;
                    break;
                case wm::kRButtonDblClk:
                    type = QEvent::MouseButtonDblClick;
                    button = Qt::RightButton;
                    break;
                default:
                    break;
            }
            Qt::MouseButtons buttons;
            if (wParam & mk::kLButton) buttons |= Qt::LeftButton;
            if (wParam & mk::kRButton) buttons |= Qt::RightButton;
            if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
                buttons |= button;
            if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
            Qt::KeyboardModifiers mods;
            if (wParam & mk::kShift) mods |= Qt::ShiftModifier;
            if (wParam & mk::kControl) mods |= Qt::ControlModifier;
            const QPointF local(at);
            QMouseEvent e(type, local, local, QPointF(target->mapToGlobal(at)), button, buttons,
                          mods);
            QApplication::sendEvent(target, &e);
            break;
        }
    }
    if (guard) m_synthesizing = false;
}

HostBase* HostBase::ParentHost() const {
    if (m_widget->isWindow()) return m_ownerWidget ? HostOf(m_ownerWidget) : nullptr;
    return HostOf(m_widget->parentWidget());
}

Window* HostBase::ParentWindow() const {
    HostBase* p = ParentHost();
    return p != nullptr ? p->Owner() : nullptr;
}

void HostBase::NotifyParent(unsigned code) {
    HostBase* parent = ParentHost();
    if (parent == nullptr) return;
    parent->Send(wm::kCommand, MakeWParam(static_cast<unsigned>(m_id), code),
                 reinterpret_cast<LParam>(m_owner));
}

LResult HostBase::NotifyParentHeader(NotifyHeader& header, int code) {
    HostBase* parent = ParentHost();
    if (parent == nullptr) return 0;
    header.hwndFrom = m_owner;
    header.idFrom = static_cast<std::uintptr_t>(m_id);
    header.code = code;
    return parent->Send(wm::kNotify, static_cast<WParam>(m_id), reinterpret_cast<LParam>(&header));
}

bool HostBase::HandleQtEvent(QEvent* e, QWidget* source) {
    if (m_destroying) return false;
    // Input the program sent as a message goes to the widget untranslated.
    if (m_synthesizing) {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                return false;
            default:
                break;
        }
    }
    QPointer<QWidget> guard(m_widget);
    struct Depth {
        HostBase* h;
        QPointer<QWidget> w;
        explicit Depth(HostBase* host) : h(host), w(host->m_widget) { ++h->m_qtDepth; }
        ~Depth() {
            if (w) --h->m_qtDepth;
        }
    };
    switch (e->type()) {
        case QEvent::KeyPress: {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (DialogManagerKey(*this, *ke)) return true;
            if (!guard) return true;
            Depth depth(this);
            const unsigned key = VirtualKeyOf(*ke);
            const bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
            bool pass = true;
            if (key != 0) {
                m_passToQt = false;
                Send(alt ? wm::kSysKeyDown : wm::kKeyDown, key, KeyLParam(*ke, false));
                if (!guard) return true;
                pass = m_passToQt;
            }
            const QString text = ke->text();
            if (pass && !text.isEmpty() && text.at(0).isPrint()) {
                const std::string bytes = FromQString(text);
                for (unsigned char c : bytes) {
                    m_passToQt = false;
                    Send(alt ? wm::kSysChar : wm::kChar, c, KeyLParam(*ke, false));
                    if (!guard) return true;
                    pass = pass && m_passToQt;
                }
            }
            return !pass;
        }
        case QEvent::KeyRelease: {
            auto* ke = static_cast<QKeyEvent*>(e);
            const unsigned key = VirtualKeyOf(*ke);
            if (key == 0) return false;
            Depth depth(this);
            m_passToQt = false;
            Send((ke->modifiers() & Qt::AltModifier) ? wm::kSysKeyUp : wm::kKeyUp, key,
                 KeyLParam(*ke, true));
            return guard ? !m_passToQt : true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            Depth depth(this);
            const bool in = e->type() == QEvent::FocusIn;
            Window* other = nullptr;
            if (!in) {
                // The widget taking the focus is not known yet; Qt sets it after.
                other = nullptr;
            }
            Send(in ? wm::kSetFocus : wm::kKillFocus, reinterpret_cast<WParam>(other), 0);
            return false;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            // A window holding the capture gets every move and button message.
            if (g_capture && g_capture != m_widget) {
                HostBase* cap = OwnHostOf(g_capture);
                if (cap != nullptr) {
                    const QPoint p = g_capture->mapFromGlobal(me->globalPosition().toPoint());
                    Depth depth(cap);
                    cap->Send(MouseMessage(e->type(), me->button()),
                              MouseKeyFlags(me->buttons(), me->modifiers()),
                              MakePointLParam(p.x(), p.y()));
                    return true;
                }
            }
            QPoint p = me->position().toPoint();
            if (source != nullptr && source != m_widget) p = source->mapTo(m_widget, p);
            Depth depth(this);
            m_passToQt = false;
            Send(MouseMessage(e->type(), me->button()),
                 MouseKeyFlags(me->buttons(), me->modifiers()), MakePointLParam(p.x(), p.y()));
            return guard ? !m_passToQt : true;
        }
        case QEvent::Resize: {
            Depth depth(this);
            Send(wm::kSize, 0, MakePointLParam(m_widget->width(), m_widget->height()));
            return false;
        }
        case QEvent::Show:
        case QEvent::Hide: {
            if (e->spontaneous()) return false;
            Depth depth(this);
            Send(wm::kShowWindow, e->type() == QEvent::Show ? 1 : 0, 0);
            return false;
        }
        case QEvent::Close: {
            // Closing is the program's decision (a dialog answers Cancel).
            e->ignore();
            Depth depth(this);
            Send(wm::kClose, 0, 0);
            return true;
        }
        case QEvent::Enter:
        case QEvent::HoverMove: {
            if (m_owner == nullptr) return false;
            Depth depth(this);
            Send(wm::kSetCursor, reinterpret_cast<WParam>(m_owner), MakeWParam(1, wm::kMouseMove));
            return false;
        }
        default:
            return false;
    }
}

HostBase* OwnHostOf(const QObject* object) {
    return dynamic_cast<HostBase*>(const_cast<QObject*>(object));
}

HostBase* HostOf(const QObject* object) {
    for (const QObject* o = object; o != nullptr; o = o->parent()) {
        if (HostBase* h = OwnHostOf(o)) return h;
        auto* w = qobject_cast<const QWidget*>(o);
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

unsigned VirtualKeyOf(const QKeyEvent& e) {
    const int k = e.key();
    const bool keypad = (e.modifiers() & Qt::KeypadModifier) != 0;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<unsigned>('A' + (k - Qt::Key_A));
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        return keypad ? vk::kNumpad0 + static_cast<unsigned>(k - Qt::Key_0)
                      : static_cast<unsigned>('0' + (k - Qt::Key_0));
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return vk::kF1 + static_cast<unsigned>(k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace:
            return vk::kBack;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return vk::kTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return vk::kReturn;
        case Qt::Key_Shift:
            return vk::kShift;
        case Qt::Key_Control:
            return vk::kControl;
        case Qt::Key_Alt:
            return vk::kMenu;
        case Qt::Key_Escape:
            return vk::kEscape;
        case Qt::Key_Space:
            return vk::kSpace;
        case Qt::Key_PageUp:
            return vk::kPrior;
        case Qt::Key_PageDown:
            return vk::kNext;
        case Qt::Key_End:
            return vk::kEnd;
        case Qt::Key_Home:
            return vk::kHome;
        case Qt::Key_Left:
            return vk::kLeft;
        case Qt::Key_Up:
            return vk::kUp;
        case Qt::Key_Right:
            return vk::kRight;
        case Qt::Key_Down:
            return vk::kDown;
        case Qt::Key_Insert:
            return vk::kInsert;
        case Qt::Key_Delete:
            return vk::kDelete;
        case Qt::Key_Plus:
            return keypad ? vk::kAdd : 0xBB;
        case Qt::Key_Minus:
            return keypad ? vk::kSubtract : 0xBD;
        case Qt::Key_Asterisk:
            return keypad ? vk::kMultiply : 0;
        case Qt::Key_Slash:
            return keypad ? vk::kDivide : 0xBF;
        case Qt::Key_Period:
            return keypad ? vk::kDecimal : 0xBE;
        case Qt::Key_Comma:
            return 0xBC;
        default:
            return 0;
    }
}

int QtKeyOf(unsigned key) {
    if (key >= 'A' && key <= 'Z') return Qt::Key_A + static_cast<int>(key - 'A');
    if (key >= '0' && key <= '9') return Qt::Key_0 + static_cast<int>(key - '0');
    if (key >= vk::kNumpad0 && key <= vk::kNumpad0 + 9)
        return Qt::Key_0 + static_cast<int>(key - vk::kNumpad0);
    if (key >= vk::kF1 && key <= vk::kF12) return Qt::Key_F1 + static_cast<int>(key - vk::kF1);
    switch (key) {
        case vk::kBack:
            return Qt::Key_Backspace;
        case vk::kTab:
            return Qt::Key_Tab;
        case vk::kReturn:
            return Qt::Key_Return;
        case vk::kShift:
            return Qt::Key_Shift;
        case vk::kControl:
            return Qt::Key_Control;
        case vk::kMenu:
            return Qt::Key_Alt;
        case vk::kEscape:
            return Qt::Key_Escape;
        case vk::kSpace:
            return Qt::Key_Space;
        case vk::kPrior:
            return Qt::Key_PageUp;
        case vk::kNext:
            return Qt::Key_PageDown;
        case vk::kEnd:
            return Qt::Key_End;
        case vk::kHome:
            return Qt::Key_Home;
        case vk::kLeft:
            return Qt::Key_Left;
        case vk::kUp:
            return Qt::Key_Up;
        case vk::kRight:
            return Qt::Key_Right;
        case vk::kDown:
            return Qt::Key_Down;
        case vk::kInsert:
            return Qt::Key_Insert;
        case vk::kDelete:
            return Qt::Key_Delete;
        case vk::kAdd:
            return Qt::Key_Plus;
        case vk::kSubtract:
            return Qt::Key_Minus;
        case vk::kMultiply:
            return Qt::Key_Asterisk;
        case vk::kDivide:
            return Qt::Key_Slash;
        case vk::kDecimal:
            return Qt::Key_Period;
        default:
            return 0;
    }
}

unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned f = 0;
    if (buttons & Qt::LeftButton) f |= mk::kLButton;
    if (buttons & Qt::RightButton) f |= mk::kRButton;
    if (buttons & Qt::MiddleButton) f |= mk::kMButton;
    if (modifiers & Qt::ShiftModifier) f |= mk::kShift;
    if (modifiers & Qt::ControlModifier) f |= mk::kControl;
    return f;
}

void ActivateTopLevel(QWidget* widget) {
    if (widget == nullptr) return;
    QWidget* top = widget->window();
    if (!top->isVisible()) return;
    if (QApplication::activeWindow() != top) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
}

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
        if (h != nullptr && h->m_id == id && h->Owner() != nullptr) return h->Owner();
    }
    return nullptr;
}

void SetMainWindow(Window* window) {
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
    return Rect{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

short GetKeyState(unsigned key) {
    const auto mods = QGuiApplication::keyboardModifiers();
    const auto buttons = QGuiApplication::mouseButtons();
    bool down = false;
    switch (key) {
        case vk::kShift:
            down = (mods & Qt::ShiftModifier) != 0;
            break;
        case vk::kControl:
            down = (mods & Qt::ControlModifier) != 0;
            break;
        case vk::kMenu:
            down = (mods & Qt::AltModifier) != 0;
            break;
        case vk::kLButton:
            down = (buttons & Qt::LeftButton) != 0;
            break;
        case vk::kRButton:
            down = (buttons & Qt::RightButton) != 0;
            break;
        case vk::kMButton:
            down = (buttons & Qt::MiddleButton) != 0;
            break;
        default:
            break;
    }
    return down ? static_cast<short>(0x8000) : 0;
}

Point GetCursorPos() {
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

// ---------------------------------------------------------------------------
// Window

Window::Window() : m_impl(std::make_unique<WindowImpl>()) {}

Window::~Window() {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    if (h->m_owner == this) h->m_owner = nullptr;
    m_impl->host = nullptr;
    if (m_impl->ownsWidget && !h->m_destroying) {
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
    return AttachNewWindow(this, new PlainWidget(nullptr), parent, id, rect, style, text);
}

bool Window::CreateTopLevel(std::string_view caption, const Rect& rect, uint32_t style,
                            Window* owner, int id) {
    if (m_impl->host != nullptr) return false;
    auto* w = new PlainWidget(nullptr);
    w->setWindowFlag(Qt::Window);
    w->m_id = id;
    w->m_style = style & ~ws::kChild;
    w->m_ownerWidget = WidgetOf(owner);
    w->Attach(this, true);
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    w->setWindowTitle(ToQString(caption));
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
    for (QWidget* c : w->findChildren<QWidget*>()) all.emplace_back(c);
    for (auto& c : all) {
        if (!c) continue;
        if (HostBase* ch = OwnHostOf(c)) ch->Send(wm::kDestroy, 0, 0);
    }
    QPointer<QWidget> guard(w);
    h->Send(wm::kDestroy, 0, 0);
    if (!guard || h->m_destroying) return;
    HostBase::RetireTree(h);
}

bool Window::IsWindow() const {
    return m_impl->host != nullptr && !m_impl->host->m_destroying;
}

bool Window::SubclassDlgItem(int id, Window* parent) {
    if (parent == nullptr) return false;
    return SubclassWindow(parent->GetDlgItem(id));
}

bool Window::SubclassWindow(Window* existing) {
    if (existing == nullptr || existing == this || m_impl->host != nullptr) return false;
    HostBase* h = existing->m_impl->host;
    if (h == nullptr) return false;
    existing->m_impl->host = nullptr;
    if (h->m_wrapper.get() == existing) h->m_retired.push_back(std::move(h->m_wrapper));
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
    return w != nullptr && o != nullptr && o != w && w->isAncestorOf(o);
}

std::string Window::GetWindowText() const {
    return m_impl->host ? m_impl->host->GetText() : "";
}

void Window::SetWindowText(std::string_view text) {
    const std::string copy(text);
    SendMessage(wm::kSetText, 0, reinterpret_cast<LParam>(copy.c_str()));
}

int Window::GetWindowTextLength() const {
    return static_cast<int>(const_cast<Window*>(this)->SendMessage(wm::kGetTextLength));
}

uint32_t Window::GetStyle() const {
    HostBase* h = m_impl->host;
    if (h == nullptr) return 0;
    uint32_t s = h->m_style & ~(ws::kVisible | ws::kDisabled);
    if (h->Widget()->isVisibleTo(h->Widget()->parentWidget()) || h->Widget()->isVisible())
        s |= ws::kVisible;
    if (!h->Widget()->isEnabled()) s |= ws::kDisabled;
    return s;
}

void Window::ModifyStyle(uint32_t remove, uint32_t add) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    h->m_style = (h->m_style & ~remove) | add;
}

bool Window::ShowWindow(int command) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return false;
    const bool was = !w->isHidden();
    switch (command) {
        case sw::kHide:
            w->hide();
            break;
        case sw::kShowMaximized:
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
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    if (repaint) w->update();
}

void Window::SetWindowPos(int x, int y, int cx, int cy, unsigned flags) {
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return;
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
    return Rect{tl.x(), tl.y(), tl.x() + w->width(), tl.y() + w->height()};
}

Rect Window::GetClientRect() const {
    HostBase* h = m_impl->host;
    if (h == nullptr) return {};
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
    if (over == nullptr && m_impl->host->m_ownerWidget) over = m_impl->host->m_ownerWidget;
    if (over == nullptr && w->isWindow() && g_mainWindow && g_mainWindow != w) over = g_mainWindow;
    if (over == nullptr && w->parentWidget() != nullptr) over = w->parentWidget();
    QRect area;
    if (over != nullptr) {
        area = QRect(over->mapToGlobal(QPoint(0, 0)), over->size());
    } else if (QScreen* s = QGuiApplication::primaryScreen()) {
        area = s->availableGeometry();
    }
    QPoint topLeft(area.center().x() - w->width() / 2, area.center().y() - w->height() / 2);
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
        if (cw != nullptr && h != nullptr && !cw->isHidden() &&
            cw->geometry().contains(client.x, client.y) && h->Owner() != nullptr)
            return h->Owner();
    }
    return const_cast<Window*>(this);
}

Window* Window::SetFocus() {
    Window* old = GetFocus();
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return old;
    ActivateTopLevel(w);
    w->setFocus(Qt::OtherFocusReason);
    return old;
}

Window* Window::GetFocus() {
    QWidget* w = QApplication::focusWidget();
    return w != nullptr ? WindowOf(w) : nullptr;
}

void Window::SetActiveWindow() {
    ActivateTopLevel(WidgetOf(this));
}

void Window::BringWindowToTop() {
    QWidget* w = WidgetOf(this);
    if (w != nullptr) w->raise();
}

Window* Window::SetCapture() {
    Window* old = GetCapture();
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return old;
    if (g_capture && g_capture != w) {
        if (HostBase* h = OwnHostOf(g_capture))
            h->Send(wm::kCaptureChanged, 0, reinterpret_cast<LParam>(this));
    }
    g_capture = w;
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->grabMouse();
    return old;
}

bool Window::ReleaseCapture() {
    if (!g_capture) return true;
    QPointer<QWidget> w = g_capture;
    g_capture = nullptr;
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->releaseMouse();
    if (HostBase* h = OwnHostOf(w)) h->Send(wm::kCaptureChanged, 0, 0);
    return true;
}

Window* Window::GetCapture() {
    return g_capture ? WindowOf(g_capture) : nullptr;
}

uintptr_t Window::SetTimer(uintptr_t id, unsigned milliseconds) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return 0;
    QTimer*& t = h->m_timers[id];
    if (t == nullptr) {
        t = new QTimer(h->Widget());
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
    it->second->deleteLater();
    h->m_timers.erase(it);
    return true;
}

void Window::Invalidate(bool erase) {
    InvalidateRect(nullptr, erase);
}

void Window::InvalidateRect(const Rect* rect, bool erase) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    h->m_paintPending = true;
    if (rect != nullptr)
        h->Widget()->update(QRect(rect->left, rect->top, rect->Width(), rect->Height()));
    else
        h->Widget()->update();
}

void Window::UpdateWindow() {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    if (h->m_surface && h->m_paintPending) {
        const QSize size = h->ClientSize();
        if (h->m_surface->Width() != size.width() || h->m_surface->Height() != size.height())
            h->m_surface->Resize(size.width(), size.height());
        h->m_paintPending = false;
        h->Send(wm::kPaint, 0, 0);
    }
}

Surface& Window::GetSurface() {
    static Surface empty(0, 0);
    HostBase* h = m_impl->host;
    if (h == nullptr || !h->m_surface) return empty;
    const QSize size = h->ClientSize();
    if (h->m_surface->Width() != size.width() || h->m_surface->Height() != size.height())
        h->m_surface->Resize(size.width(), size.height());
    return *h->m_surface;
}

void Window::ScrollWindow(int dx, int dy) {
    HostBase* h = m_impl->host;
    if (h == nullptr || !h->m_surface || (dx == 0 && dy == 0)) return;
    QImage& image = SurfaceImage(GetSurface());
    const QImage before = image.copy();
    {
        QPainter painter(&image);
        painter.drawImage(dx, dy, before);
    }
    const int w = image.width(), hgt = image.height();
    h->Widget()->update();
    Rect strips[2];
    int n = 0;
    if (dx > 0) strips[n++] = Rect{0, 0, std::min(dx, w), hgt};
    if (dx < 0) strips[n++] = Rect{std::max(0, w + dx), 0, w, hgt};
    if (dy > 0) strips[n++] = Rect{0, 0, w, std::min(dy, hgt)};
    if (dy < 0) strips[n++] = Rect{0, std::max(0, hgt + dy), w, hgt};
    for (int i = 0; i < n; ++i) InvalidateRect(&strips[i], false);
}

std::unique_ptr<DC> Window::GetDC() {
    return DC::ForSurface(GetSurface());
}

void Window::SetFont(const Font* font, bool redraw) {
    SendMessage(wm::kSetFont, reinterpret_cast<WParam>(font), redraw ? 1 : 0);
}

const Font* Window::GetFont() const {
    return reinterpret_cast<const Font*>(const_cast<Window*>(this)->SendMessage(wm::kGetFont));
}

LResult Window::SendMessage(unsigned message, WParam wParam, LParam lParam) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return 0;
    return h->Send(message, wParam, lParam);
}

void Window::PostMessage(unsigned message, WParam wParam, LParam lParam) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    QPointer<QWidget> target(h->Widget());
    QMetaObject::invokeMethod(
        h->Widget(),
        [target, message, wParam, lParam]() {
            if (!target) return;
            HostBase* host = OwnHostOf(target);
            if (host != nullptr && !host->m_destroying) host->Send(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

LResult Window::SendDlgItemMessage(int id, unsigned message, WParam wParam, LParam lParam) {
    Window* item = GetDlgItem(id);
    return item != nullptr ? item->SendMessage(message, wParam, lParam) : 0;
}

LResult Window::DefWindowProc(unsigned message, WParam wParam, LParam lParam) {
    HostBase* h = m_impl->host;
    return h != nullptr ? h->DefProc(message, wParam, lParam) : 0;
}

LResult Window::Default() {
    if (m_impl->current.empty()) return 0;
    const auto c = m_impl->current.back();
    return DefWindowProc(c.message, c.wParam, c.lParam);
}

LResult Window::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    m_impl->current.push_back({message, wParam, lParam});
    struct Pop {
        WindowImpl* impl;
        ~Pop() { impl->current.pop_back(); }
    } pop{m_impl.get()};
    const Point pt{XOfLParam(lParam), YOfLParam(lParam)};
    const unsigned repeat = static_cast<unsigned>(lParam & 0xFFFF);
    const unsigned flags = static_cast<unsigned>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF);
    switch (message) {
        case wm::kCommand:
            if (OnCommand(wParam, lParam)) return 0;
            return DefWindowProc(message, wParam, lParam);
        case wm::kNotify: {
            LResult result = 0;
            if (OnNotify(wParam, lParam, &result)) return result;
            return DefWindowProc(message, wParam, lParam);
        }
        case wm::kSetFocus:
            OnSetFocus(reinterpret_cast<Window*>(wParam));
            return 0;
        case wm::kKillFocus:
            OnKillFocus(reinterpret_cast<Window*>(wParam));
            return 0;
        case wm::kGetDlgCode:
            return static_cast<LResult>(OnGetDlgCode());
        case wm::kKeyDown:
            OnKeyDown(static_cast<unsigned>(wParam), repeat, flags);
            return 0;
        case wm::kKeyUp:
            OnKeyUp(static_cast<unsigned>(wParam), repeat, flags);
            return 0;
        case wm::kChar:
            OnChar(static_cast<unsigned>(wParam), repeat, flags);
            return 0;
        case wm::kSysChar:
            OnSysChar(static_cast<unsigned>(wParam), repeat, flags);
            return 0;
        case wm::kLButtonDown:
            OnLButtonDown(static_cast<unsigned>(wParam), pt);
            return 0;
        case wm::kLButtonUp:
            OnLButtonUp(static_cast<unsigned>(wParam), pt);
            return 0;
        case wm::kLButtonDblClk:
            OnLButtonDblClk(static_cast<unsigned>(wParam), pt);
            return 0;
        case wm::kRButtonDown:
            OnRButtonDown(static_cast<unsigned>(wParam), pt);
            return 0;
        case wm::kRButtonUp:
            OnRButtonUp(static_cast<unsigned>(wParam), pt);
            return 0;
        case wm::kRButtonDblClk:
            OnRButtonDblClk(static_cast<unsigned>(wParam), pt);
            return 0;
        case wm::kMouseMove:
            OnMouseMove(static_cast<unsigned>(wParam), pt);
            return 0;
        case wm::kTimer:
            OnTimer(static_cast<uintptr_t>(wParam));
            return 0;
        case wm::kPaint:
            OnPaint();
            return 0;
        case wm::kSize:
            OnSize(static_cast<unsigned>(wParam), XOfLParam(lParam), YOfLParam(lParam));
            return 0;
        case wm::kShowWindow:
            OnShowWindow(wParam != 0, static_cast<unsigned>(lParam));
            return 0;
        case wm::kClose:
            OnClose();
            return 0;
        case wm::kDestroy:
            OnDestroy();
            return 0;
        case wm::kSetCursor:
            return OnSetCursor(reinterpret_cast<Window*>(wParam),
                               LoWord(static_cast<WParam>(lParam)),
                               HiWord(static_cast<WParam>(lParam)))
                       ? 1
                       : 0;
        case wm::kDrawItem:
            OnDrawItem(static_cast<int>(wParam), reinterpret_cast<DrawItemInfo*>(lParam));
            return 1;
        case wm::kMeasureItem:
            OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MeasureItemInfo*>(lParam));
            return 1;
        case wm::kCaptureChanged:
            OnCaptureChanged(reinterpret_cast<Window*>(lParam));
            return 0;
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

bool Window::OnCommand(WParam, LParam) {
    return false;
}
bool Window::OnNotify(WParam, LParam, LResult*) {
    return false;
}
void Window::OnSetFocus(Window*) {
    Default();
}
void Window::OnKillFocus(Window*) {
    Default();
}
unsigned Window::OnGetDlgCode() {
    return static_cast<unsigned>(Default());
}
void Window::OnKeyDown(unsigned, unsigned, unsigned) {
    Default();
}
void Window::OnKeyUp(unsigned, unsigned, unsigned) {
    Default();
}
void Window::OnChar(unsigned, unsigned, unsigned) {
    Default();
}
void Window::OnSysChar(unsigned, unsigned, unsigned) {
    Default();
}
void Window::OnLButtonDown(unsigned, Point) {
    Default();
}
void Window::OnLButtonUp(unsigned, Point) {
    Default();
}
void Window::OnLButtonDblClk(unsigned, Point) {
    Default();
}
void Window::OnRButtonDown(unsigned, Point) {
    Default();
}
void Window::OnRButtonUp(unsigned, Point) {
    Default();
}
void Window::OnRButtonDblClk(unsigned, Point) {
    Default();
}
void Window::OnMouseMove(unsigned, Point) {
    Default();
}
void Window::OnTimer(uintptr_t) {
    Default();
}
void Window::OnPaint() {
    Default();
}
void Window::OnSize(unsigned, int, int) {
    Default();
}
void Window::OnShowWindow(bool, unsigned) {
    Default();
}
void Window::OnClose() {
    Default();
}
void Window::OnDestroy() {
    Default();
}
bool Window::OnSetCursor(Window*, unsigned, unsigned) {
    return Default() != 0;
}
void Window::OnDrawItem(int, DrawItemInfo*) {
    Default();
}
void Window::OnMeasureItem(int, MeasureItemInfo*) {
    Default();
}
void Window::OnCaptureChanged(Window*) {
    Default();
}

}  // namespace pf
