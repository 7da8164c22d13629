// Messages: sending and posting, the window procedure that hands each message
// to its handler, and the handlers' default behaviour.
#include <QPointer>
#include <QWidget>

#include "platform/Window.h"
#include "platform/Window_qt.h"

namespace pf {

// Delivers the message at once through HostBase::Send and answers what came back. A window without
// a host answers 0, which a caller cannot tell from a handler's own 0.
LResult Window::SendMessage(unsigned message, WParam wParam, LParam lParam) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return 0;
    return h->Send(message, wParam, lParam);
}

// Returns before the message is handled: the queued call runs later from the event loop. Only the
// numbers are captured, so anything wParam or lParam points to must still exist at delivery.
void Window::PostMessage(unsigned message, WParam wParam, LParam lParam) {
    HostBase* h = m_impl->host;
    if (h == nullptr) return;
    // The closure holds the widget weakly and neither this window nor its host, since either may
    // be gone by the time the call runs.
    QPointer<QWidget> target(h->Widget());
    QMetaObject::invokeMethod(
        h->Widget(),
        [target, message, wParam, lParam]() {
            if (!target) return;
            // The host is looked up afresh from the widget, and a host already being destroyed
            // gets nothing, so a late message is dropped without notice.
            HostBase* host = OwnHostOf(target);
            if (host != nullptr && !host->m_destroying) host->Send(message, wParam, lParam);
        },
        Qt::QueuedConnection);
}

// A missing control gives 0, just as a window without a host does.
LResult Window::SendDlgItemMessage(int id, unsigned message, WParam wParam, LParam lParam) {
    Window* item = GetDlgItem(id);
    return item != nullptr ? item->SendMessage(message, wParam, lParam) : 0;
}

// Goes straight to the host's virtual DefProc, past WindowProc and the On handlers, so a handler
// can ask for the default behaviour without being entered again.
LResult Window::DefWindowProc(unsigned message, WParam wParam, LParam lParam) {
    HostBase* h = m_impl->host;
    return h != nullptr ? h->DefProc(message, wParam, lParam) : 0;
}

// Repeats the innermost message now in WindowProc with its original parameters, so values a
// handler changed in its own arguments have no effect here. Outside WindowProc the stack is empty
// and the answer is 0.
LResult Window::Default() {
    if (m_impl->current.empty()) return 0;
    // Taken by value: the default behaviour may send this window another message, and the push for
    // it can reallocate the vector.
    const auto c = m_impl->current.back();
    return DefWindowProc(c.message, c.wParam, c.lParam);
}

// Records the message for Default(), unpacks its parameters and calls the matching handler.
// Messages can nest, so the record is a stack: one sent from inside a handler sits on top until it
// returns, and the outer handler's Default() then finds its own message again.
LResult Window::WindowProc(unsigned message, WParam wParam, LParam lParam) {
    m_impl->current.push_back({message, wParam, lParam});
    // The destructor takes the entry off on each return path of the switch below, after the
    // handler and its Default() are done.
    struct Pop {
        WindowImpl* impl;
        ~Pop() { impl->current.pop_back(); }
    } pop{m_impl.get()};
    const Point pt{XOfLParam(lParam), YOfLParam(lParam)};
    // For key messages the low 16 bits are the repeat count and the next 16 the flags: lParam
    // 0x00140003 gives repeat 3 and flags 0x14. Other messages ignore both values.
    const unsigned repeat = static_cast<unsigned>(lParam & 0xFFFF);
    const unsigned flags = static_cast<unsigned>((static_cast<uint64_t>(lParam) >> 16) & 0xFFFF);
    switch (message) {
        // A true answer from OnCommand ends the message with 0; only an unhandled command reaches
        // the default behaviour.
        case wm::kCommand:
            if (OnCommand(wParam, lParam)) return 0;
            return DefWindowProc(message, wParam, lParam);
        case wm::kNotify: {
            LResult result = 0;
            // The value left in result counts only when OnNotify answers true; otherwise the
            // default behaviour's answer is returned.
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
        case wm::kMouseWheel:
        case wm::kMouseHWheel: {
            const unsigned keys = LoWord(wParam);
            // The cast restores the sign of the wheel step: a high word of 0xFF88 becomes -120,
            // where unsigned it would be 65416.
            const int delta = static_cast<int16_t>(HiWord(wParam));
            const bool done = message == wm::kMouseWheel ? OnMouseWheel(keys, delta, pt)
                                                         : OnMouseHWheel(keys, delta, pt);
            return done ? 1 : 0;
        }
        case wm::kTimer:
            OnTimer(static_cast<uintptr_t>(wParam));
            return 0;
        case wm::kPaint:
            OnPaint();
            return 0;
        case wm::kSize:
            // Width and height are packed like a point's two coordinates, so the same readers
            // unpack them.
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
            // The structure travels as a pointer, so what the handler writes into it lands in the
            // sender's own object.
            OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<MeasureItemInfo*>(lParam));
            return 1;
        case wm::kCaptureChanged:
            // The window comes in lParam here, while the focus messages carry theirs in wParam.
            OnCaptureChanged(reinterpret_cast<Window*>(lParam));
            return 0;
        default:
            return DefWindowProc(message, wParam, lParam);
    }
}

// Does not call Default() itself: false already makes WindowProc run the default behaviour, which
// would otherwise happen twice. OnNotify follows the same rule.
bool Window::OnCommand(WParam, LParam) {
    return false;
}
bool Window::OnNotify(WParam, LParam, LResult*) {
    return false;
}
// The parameter stays unnamed because Default() takes the raw values from the message stack. The
// handlers below work the same way, and an override that still wants the default behaviour calls
// its base version.
void Window::OnSetFocus(Window*) {
    Default();
}
void Window::OnKillFocus(Window*) {
    Default();
}
unsigned Window::OnGetDlgCode() {
    // One of the few handlers whose default result matters, as WindowProc returns it to the
    // sender.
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
// Runs the default behaviour but drops its result; false makes WindowProc answer 0, meaning the
// wheel was not used.
bool Window::OnMouseWheel(unsigned, int, Point) {
    Default();
    return false;
}
bool Window::OnMouseHWheel(unsigned, int, Point) {
    Default();
    return false;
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
    // Any nonzero default answer counts as handled, and WindowProc turns it back into exactly 1.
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
