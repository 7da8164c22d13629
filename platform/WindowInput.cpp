// Input: Qt's key, mouse and focus events become our messages, messages the
// program sends are played back to Qt, key codes both ways, the keyboard
// state, the focus and the mouse capture.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "platform/Text.h"
#include "platform/Text_qt.h"
#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace pf {

// The widget holding the mouse capture, null when there is none. Being a QPointer it clears itself
// when the widget is deleted, so it has to be tested before each use.
QPointer<QWidget> g_capture;

namespace {

// Whether the window with the capture tracked the mouse before it took it.
bool g_captureTracked = false;

// Packs a key event into the bit layout of key messages: bit 29 for Alt, bit 30 for a key that was
// already down, bit 31 for a release. An auto-repeated press with Alt gives 0x60000001 and a plain
// release gives 0xC0000001.
LParam KeyLParam(const QKeyEvent& e, bool up) {
    uint32_t flags = 1;                                         // repeat count
    if (e.modifiers() & Qt::KeypadModifier) flags |= 1u << 24;  // extended key
    if (e.modifiers() & Qt::AltModifier) flags |= 1u << 29;
    if (e.isAutoRepeat()) flags |= 1u << 30;
    // A key being released was down before, so bit 30 goes with bit 31 whether or not the key
    // repeated.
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

namespace {
int g_playing = 0;  // messages being played to Qt, nested
}  // namespace

// Counts over all hosts, unlike m_synthesizing, which belongs to one host.
bool PlayingToQt() {
    return g_playing > 0;
}

// Turns a message the program sent into the matching Qt event and delivers it synchronously. While
// m_synthesizing is set, this host's HandleQtEvent leaves key and mouse events to the widget;
// without that the event would become a message again and come back here.
void HostBase::PlayToQt(unsigned message, WParam wParam, LParam lParam) {
    // A further message that reaches this point while one is being played on the same host is
    // dropped, which ends any recursion.
    if (m_synthesizing) return;
    QPointer<QWidget> guard(m_widget);
    m_synthesizing = true;
    // A scope object, so the count drops again on each way out of the switch, even when the event
    // has destroyed the host.
    struct Playing {
        Playing() { ++g_playing; }
        ~Playing() { --g_playing; }
    } playing;
    switch (message) {
        case wm::kKeyDown:
        case wm::kKeyUp:
        case wm::kSysKeyDown:
        case wm::kSysKeyUp: {
            const int key = QtKeyOf(static_cast<unsigned>(wParam));
            // Codes without a Qt key are silently not played.
            if (key == 0) break;
            const bool up = message == wm::kKeyUp || message == wm::kSysKeyUp;
            QKeyEvent e(up ? QEvent::KeyRelease : QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(m_widget, &e);
            break;
        }
        case wm::kChar:
        case wm::kSysChar: {
            // Only the low byte counts; it is converted as a one-character string to the Unicode
            // text the widget will insert.
            const QString text = ToQString(std::string(1, static_cast<char>(wParam & 0xFF)));
            int key = Qt::Key_unknown;
            // Return, Tab and Backspace are recognised by key, so they need a real key code. For
            // other characters the text alone carries the meaning.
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
            // The point is relative to this widget, but sendEvent does no hit testing, so the
            // child under the point is found here. With a child at (40, 20), a click at (50, 30)
            // goes to that child as (10, 10).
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
            // In Qt the held buttons include the one just pressed and exclude the one just
            // released, whatever wParam said. A left release sent with kLButton set therefore ends
            // up with no button held.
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
    // The event may have destroyed the widget and this host with it, so the member is touched only
    // if the widget is still there.
    if (guard) m_synthesizing = false;
}

namespace {
// While a key or mouse event is handled, the keys it carries are the state
// GetKeyState answers: the same on the screen, and right for the input a
// test or the program plays to a window.
std::vector<Qt::KeyboardModifiers> g_eventModifiers;
// Pushes the event's modifiers for as long as the event is handled. A stack is needed because a
// handler can cause another input event, after which the outer event's keys must count again.
struct EventModifierScope {
    bool active = false;
    explicit EventModifierScope(QEvent* e) {
        switch (e->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
            case QEvent::Wheel:
                active = true;
                // The cast holds because the event types listed above all derive from QInputEvent.
                g_eventModifiers.push_back(static_cast<QInputEvent*>(e)->modifiers());
                break;
            default:
                break;
        }
    }
    ~EventModifierScope() {
        // Pops only what this scope pushed; events of other types leave the stack untouched.
        if (active) g_eventModifiers.pop_back();
    }
};
}  // namespace

// Translates a Qt event into messages for the window. True means the event is used up, false that
// Qt should process it as usual. For input the answer comes from m_passToQt: it is cleared before
// Send, and DefProc sets it when the window passed the message on. A window that handles a message
// itself thereby keeps Qt from acting on it too.
bool HostBase::HandleQtEvent(QEvent* e, QWidget* source) {
    // A retired host has no window any more, and its widget merely waits for deletion.
    if (m_destroying) return false;
    const EventModifierScope modifiers(e);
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
    // Any handler may destroy this widget, and the host with it. After each call that can run
    // program code the guard is tested before a member is read; if the widget is gone, the event
    // counts as used.
    QPointer<QWidget> guard(m_widget);
    // Marks the host as being inside a Qt event, which DefProc reads from m_qtDepth. It carries
    // its own guard because the host may be gone when the scope ends, and it counts because events
    // can nest.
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
            // Dialog keys and then accelerators get the key before the window does; a key either
            // of them takes produces no key message here.
            if (DialogManagerKey(*this, *ke)) return true;
            if (!guard) return true;
            if (FrameAcceleratorKey(*this, *ke)) return true;
            if (!guard) return true;
            Depth depth(this);
            const unsigned key = VirtualKeyOf(*ke);
            const bool alt = (ke->modifiers() & Qt::AltModifier) != 0;
            // Stays true for a key without a virtual key code, so its character can still be sent
            // below although no key-down message was.
            bool pass = true;
            if (key != 0) {
                m_passToQt = false;
                Send(alt ? wm::kSysKeyDown : wm::kKeyDown, key, KeyLParam(*ke, false));
                if (!guard) return true;
                pass = m_passToQt;
            }
            const QString text = ke->text();
            // Characters follow only if the key-down message was passed on. Text starting with a
            // control character, such as that of Return or Backspace, sends no character message.
            if (pass && !text.isEmpty() && text.at(0).isPrint()) {
                // A character the code page lacks sends no character message
                // (it would arrive as another byte); the control itself
                // refuses it.
                std::string bytes;
                for (qsizetype i = 0; i < text.size(); ++i) {
                    char32_t cp = text[i].unicode();
                    // Characters beyond 16 bits arrive as two units and must be joined before the
                    // lookup: D83D and DE00 become 1F600. The extra step of i skips the second
                    // half.
                    if (text[i].isHighSurrogate() && i + 1 < text.size() &&
                        text[i + 1].isLowSurrogate()) {
                        cp = QChar::surrogateToUcs4(text[i], text[i + 1]);
                        ++i;
                    }
                    const int byte = UnicodeToCp1252(cp);
                    if (byte >= 0) bytes.push_back(static_cast<char>(byte));
                }
                // Read as unsigned so that bytes from 0x80 up reach the window as 128 to 255 and
                // not as negative values.
                for (unsigned char c : bytes) {
                    m_passToQt = false;
                    Send(alt ? wm::kSysChar : wm::kChar, c, KeyLParam(*ke, false));
                    if (!guard) return true;
                    // Qt can take or refuse the event only as a whole, so one character the window
                    // handles itself withholds the complete text from the widget.
                    pass = pass && m_passToQt;
                }
            }
            return !pass;
        }
        case QEvent::KeyRelease: {
            auto* ke = static_cast<QKeyEvent*>(e);
            const unsigned key = VirtualKeyOf(*ke);
            // Without a code there is nothing to tell the window, so the release is left to Qt.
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
            // Qt's own focus handling runs whatever the window answers, so the result is not
            // looked at.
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
                    // The event was aimed at another widget, so the position goes by way of the
                    // screen into the capturing widget's coordinates. It can be negative or beyond
                    // the widget's size.
                    const QPoint p = g_capture->mapFromGlobal(me->globalPosition().toPoint());
                    // The depth is raised on the capturing host, since that is the one whose
                    // DefProc will see the message; otherwise it would take it for one sent by the
                    // program and play it back.
                    Depth depth(cap);
                    cap->Send(MouseMessage(e->type(), me->button()),
                              MouseKeyFlags(me->buttons(), me->modifiers()),
                              MakePointLParam(p.x(), p.y()));
                    // Used up in any case, so the widget under the pointer does not react while
                    // another holds the capture.
                    return true;
                }
            }
            QPoint p = me->position().toPoint();
            // An event from an inner widget has that widget's coordinates, while the window
            // expects its own. With the inner widget at (2, 2), a point (10, 10) becomes (12, 12).
            if (source != nullptr && source != m_widget) p = source->mapTo(m_widget, p);
            Depth depth(this);
            // The window under the pointer chooses the cursor before each move.
            if (e->type() == QEvent::MouseMove && !g_capture && m_owner != nullptr) {
                Send(wm::kSetCursor, reinterpret_cast<WParam>(m_owner),
                     MakeWParam(1, wm::kMouseMove));
                if (!guard) return true;
            }
            // Cleared only now, after kSetCursor, so nothing that message did to the flag can
            // influence the answer for the mouse message.
            m_passToQt = false;
            Send(MouseMessage(e->type(), me->button()),
                 MouseKeyFlags(me->buttons(), me->modifiers()), MakePointLParam(p.x(), p.y()));
            return guard ? !m_passToQt : true;
        }
        case QEvent::Wheel: {
            auto* we = static_cast<QWheelEvent*>(e);
            if (m_owner == nullptr) return false;
            const QPoint angle = we->angleDelta();
            const QPoint global = we->globalPosition().toPoint();
            const unsigned keys = MouseKeyFlags(we->buttons(), we->modifiers());
            // Qt counts a sideways turn to the left as positive; the wheel
            // messages count to the right.
            const int dy = angle.y(), dx = -angle.x();
            Depth depth(this);
            bool used = false;
            // The first pass is the vertical turn, the second the sideways one; a diagonal turn
            // sends both messages.
            for (int i = 0; i < 2; ++i) {
                const int delta = i == 0 ? dy : dx;
                if (delta == 0) continue;
                m_passToQt = false;
                // The turn travels as a signed 16-bit value in the upper half of wParam, hence the
                // clamp before the casts: -120 becomes 0xFF88. Unlike the other mouse messages,
                // the position stays in screen coordinates.
                const LResult r =
                    Send(i == 0 ? wm::kMouseWheel : wm::kMouseHWheel,
                         MakeWParam(keys, static_cast<uint16_t>(static_cast<int16_t>(
                                              std::clamp(delta, -32768, 32767)))),
                         MakePointLParam(global.x(), global.y()));
                if (!guard) return true;
                // Either a nonzero answer or a message that never reached DefProc counts as
                // handled. One handled direction is enough to keep the whole event from Qt.
                if (r != 0 || !m_passToQt) used = true;
            }
            return used;
        }
        case QEvent::Resize: {
            Depth depth(this);
            // The new width and height travel in lParam like a point; Qt still does its own
            // resizing work afterwards.
            Send(wm::kSize, 0, MakePointLParam(m_widget->width(), m_widget->height()));
            return false;
        }
        case QEvent::Show:
        case QEvent::Hide: {
            // Spontaneous events come from the window system; only showing and hiding done within
            // the application is reported.
            if (e->spontaneous()) return false;
            Depth depth(this);
            Send(wm::kShowWindow, e->type() == QEvent::Show ? 1 : 0, 0);
            return false;
        }
        case QEvent::Close: {
            // Closing is the program's decision (a dialog answers Cancel).
            e->ignore();
            Depth depth(this);
            // With the event ignored, Qt does not close the widget. If the window passes kClose
            // on, DefProc destroys a top-level window; if it handles the message itself, the
            // window stays open unless the handler ends it.
            Send(wm::kClose, 0, 0);
            return true;
        }
        case QEvent::Enter:
        case QEvent::HoverMove: {
            if (m_owner == nullptr) return false;
            Depth depth(this);
            // Entering and hovering choose the cursor too, so it can change even when no mouse
            // move event is delivered.
            Send(wm::kSetCursor, reinterpret_cast<WParam>(m_owner), MakeWParam(1, wm::kMouseMove));
            return false;
        }
        default:
            return false;
    }
}

// Gives the message key code for a Qt key, or 0 if there is none; HandleQtEvent then sends no key
// message. Letters give their capital whether or not Shift is held, since Qt reports the key and
// not the character.
unsigned VirtualKeyOf(const QKeyEvent& e) {
    const int k = e.key();
    const bool keypad = (e.modifiers() & Qt::KeypadModifier) != 0;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<unsigned>('A' + (k - Qt::Key_A));
    // Qt uses the same key values for both rows of digits, and the keypad modifier tells them
    // apart: 5 on the keypad is kNumpad0 + 5, on the main row it is '5'.
    if (k >= Qt::Key_0 && k <= Qt::Key_9) {
        return keypad ? vk::kNumpad0 + static_cast<unsigned>(k - Qt::Key_0)
                      : static_cast<unsigned>('0' + (k - Qt::Key_0));
    }
    if (k >= Qt::Key_F1 && k <= Qt::Key_F12) return vk::kF1 + static_cast<unsigned>(k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Backspace:
            return vk::kBack;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as a key of its own. It is folded into Tab here, and the window
        // learns of the Shift from GetKeyState.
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
            // Off the keypad an asterisk has no key code here, so it reaches the window as a
            // character message alone.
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

// The way back for PlayToQt, with 0 for codes it does not know. It is not an exact inverse: keypad
// digits and operators give the same Qt keys as the main ones, so kNumpad0 + 5 and '5' both become
// Key_5.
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

// Builds the wParam flags of mouse messages, which PlayToQt reads back in part. Alt has no flag
// here; a handler asks GetKeyState for it.
unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    unsigned f = 0;
    if (buttons & Qt::LeftButton) f |= mk::kLButton;
    if (buttons & Qt::RightButton) f |= mk::kRButton;
    if (buttons & Qt::MiddleButton) f |= mk::kMButton;
    if (modifiers & Qt::ShiftModifier) f |= mk::kShift;
    if (modifiers & Qt::ControlModifier) f |= mk::kControl;
    return f;
}

// Answers for the modifier keys and the mouse buttons; any other key reads as up. Modifiers come
// from the innermost event being handled and only outside of one from the live keyboard, whereas
// buttons are always Qt's current state.
short GetKeyState(unsigned key) {
    const auto mods =
        g_eventModifiers.empty() ? QGuiApplication::keyboardModifiers() : g_eventModifiers.back();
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
    // Only the top bit is used, so a key that is down reads as -32768 and a test for a negative
    // value works. The low bit is never set.
    return down ? static_cast<short>(0x8000) : 0;
}

Point GetCursorPos() {
    // Screen coordinates, not relative to a window.
    const QPoint p = QCursor::pos();
    return Point{p.x(), p.y()};
}

Window* Window::SetFocus() {
    Window* old = GetFocus();
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return old;
    // The top-level window is activated first because Qt gives a widget the keyboard focus only
    // within the active window. The previous focus was read before this, as it would be lost
    // afterwards.
    ActivateTopLevel(w);
    w->setFocus(Qt::OtherFocusReason);
    return old;
}

Window* Window::GetFocus() {
    QWidget* w = QApplication::focusWidget();
    // The focus may sit on an inner widget without a host of its own, so the answer is the window
    // of the nearest host around it.
    return w != nullptr ? WindowOf(w) : nullptr;
}

void Window::SetActiveWindow() {
    ActivateTopLevel(WidgetOf(this));
}

void Window::BringWindowToTop() {
    QWidget* w = WidgetOf(this);
    // Changes the stacking order only; the focus is not touched.
    if (w != nullptr) w->raise();
}

// Returns the window that held the capture before. A window without a widget changes nothing.
Window* Window::SetCapture() {
    Window* old = GetCapture();
    QWidget* w = WidgetOf(this);
    if (w == nullptr) return old;
    // The old holder is told while it still has the capture, with the new window in lParam.
    // Capturing again for the same widget sends no message.
    if (g_capture && g_capture != w) {
        if (HostBase* h = OwnHostOf(g_capture))
            h->Send(wm::kCaptureChanged, 0, reinterpret_cast<LParam>(this));
    }
    g_capture = w;
    // The window with the capture hears every move, a button pressed or not
    // (a rubber line follows the pointer between clicks).
    g_captureTracked = w->hasMouseTracking();
    w->setMouseTracking(true);
    // The offscreen platform has no real pointer to grab. There g_capture alone does the work, as
    // HandleQtEvent redirects mouse events by it.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->grabMouse();
    return old;
}

bool Window::ReleaseCapture() {
    if (!g_capture) return true;
    QPointer<QWidget> w = g_capture;
    // Cleared before the message below goes out, so its handler finds no capture and may take a
    // new one without this function undoing it. The copy in w keeps the old holder reachable.
    g_capture = nullptr;
    // Tracking is switched off only if SetCapture found it off; a widget that already wanted every
    // move keeps getting them.
    if (w && !g_captureTracked) w->setMouseTracking(false);
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) w->releaseMouse();
    if (HostBase* h = OwnHostOf(w)) h->Send(wm::kCaptureChanged, 0, 0);
    return true;
}

Window* Window::GetCapture() {
    return g_capture ? WindowOf(g_capture) : nullptr;
}

}  // namespace pf
