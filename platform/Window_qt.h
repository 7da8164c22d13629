#pragma once
// The Qt side of our windows, for the platform's own files. Every window is a
// Qt widget that also carries a HostBase: the window's id, style, the object
// that receives its messages (the owner) and the behaviour of its kind
// (DefProc). Qt events of the widget become our messages here, so screen
// input and test input take the same path.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"

class QKeyEvent;

namespace pf {

class Surface;

class HostBase {
public:
    explicit HostBase(QWidget* widget);
    virtual ~HostBase();
    HostBase(const HostBase&) = delete;
    HostBase& operator=(const HostBase&) = delete;

    QWidget* Widget() const { return m_widget; }
    Window* Owner() const { return m_owner; }
    // Makes `window` the receiver of this widget's messages; an owning
    // window deletes the widget when it goes.
    void Attach(Window* window, bool owning = false);
    // Gives the host a wrapper object of its own (made for a template control)
    // which it deletes with the widget.
    void AdoptWrapper(std::unique_ptr<Window> wrapper);

    // Delivers a message: to the owner's procedure, or the kind's behaviour.
    LResult Send(unsigned message, WParam wParam, LParam lParam);
    // The kind's behaviour; the base handles what every window does.
    virtual LResult DefProc(unsigned message, WParam wParam, LParam lParam);
    // Text of the kind (Windows-1252).
    virtual std::string GetText() const;
    virtual void SetText(const std::string& text);
    // The client area's size: the widget without its scroll bars.
    virtual QSize ClientSize() const { return m_widget->size(); }
    // A child dialog (property page) holds controls of its own.
    virtual bool IsDialog() const { return false; }
    // Presses the control as a click would (buttons); false for other kinds.
    virtual bool Click() { return false; }

    // Translates a Qt event of the widget (or of its viewport, with `source`)
    // into messages. True when the event is consumed.
    bool HandleQtEvent(QEvent* event, QWidget* source = nullptr);
    // Detaches every window object from the widget and its children and
    // deletes the widgets once the events being handled now are over (a
    // control may be reporting the very click that ends its dialog).
    static void RetireTree(HostBase* host);
    // Plays an input message the program sent (not the screen) to the
    // widget, so the kind reacts as to the user's input.
    void PlayToQt(unsigned message, WParam wParam, LParam lParam);
    // Sends wm::kCommand with the id and code to the parent.
    void NotifyParent(unsigned code);
    // Sends wm::kNotify to the parent; answers the parent's result.
    LResult NotifyParentHeader(NotifyHeader& header, int code);
    // The window that receives this one's notifications.
    Window* ParentWindow() const;
    HostBase* ParentHost() const;

    int m_id = 0;
    uint32_t m_style = 0;
    uint32_t m_exStyle = 0;
    const Font* m_font = nullptr;
    QPointer<QWidget> m_ownerWidget;  // top-level windows: the owner
    std::map<uintptr_t, QTimer*> m_timers;
    std::unique_ptr<Surface> m_surface;  // plain windows
    bool m_paintPending = true;
    bool m_passToQt = false;      // set by DefProc while a Qt event is handled
    int m_qtDepth = 0;            // > 0 while a Qt event is being translated
    bool m_synthesizing = false;  // a message sent by the program is being played to Qt
    bool m_destroying = false;

private:
    friend class Window;
    QWidget* m_widget;
    Window* m_owner = nullptr;
    std::unique_ptr<Window> m_wrapper;
    std::vector<std::unique_ptr<Window>> m_retired;
};

// A widget class that carries a host and passes its events through it.
template <class Base>
class Hosted : public Base, public HostBase {
public:
    template <class... Args>
    explicit Hosted(Args&&... args) : Base(std::forward<Args>(args)...), HostBase(this) {}

protected:
    bool event(QEvent* e) override {
        if (HandleQtEvent(e)) return true;
        return Base::event(e);
    }
};

// A plain window: shows its surface (the client area's picture), into which
// the program paints.
class PlainWidget : public Hosted<QWidget> {
public:
    explicit PlainWidget(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void EnsureSurfaceSize();
};

// Gives a new widget (made by a window class) to `self` as a child of
// `parent` (or as a top-level window when `parent` is null).
bool AttachNewWindow(Window* self, HostBase* host, Window* parent, int id, const Rect& rect,
                     uint32_t style, std::string_view text);

// The host of a widget (itself or the nearest ancestor that has one).
HostBase* HostOf(const QObject* object);
// The host of exactly this widget, or null.
HostBase* OwnHostOf(const QObject* object);
QWidget* WidgetOf(const Window* window);
Window* WindowOf(const QObject* object);

// Whether a message the program sent is being played to Qt now (the events
// it makes are the program's, not the user's).
bool PlayingToQt();

// Key codes between Qt and our virtual keys.
unsigned VirtualKeyOf(const QKeyEvent& event);
int QtKeyOf(unsigned virtualKey);
// The mk:: flags of the current buttons and modifiers.
unsigned MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

// The dialog manager's look at a key before the control sees it (Dialog.cpp).
// True when the dialog used the key.
bool DialogManagerKey(HostBase& host, QKeyEvent& event);
// The main frame's accelerators for a key pressed in one of its windows.
bool FrameAcceleratorKey(HostBase& host, QKeyEvent& event);
// A popup menu's item is highlighted (or the popup closed, flags 0xFFFF):
// the main frame the widget stands in shows its prompt.
void ShowMenuPrompt(QWidget* from, int id, unsigned flags);

// Makes a widget's top-level window the active one, so it can take the focus
// (the offscreen platform activates only on request).
void ActivateTopLevel(QWidget* widget);

// Registers a top-level window for FindTopLevelWindow.
void RegisterTopLevel(QWidget* widget);
// A top-level window opened by a window of a modal dialog takes input while
// the dialog runs (the toolkit blocks all others).
void KeepInputUnderModalOwner(QWidget* widget, QWidget* owner);

// What a window object knows of its widget, for the window files (Window*.cpp).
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

// The widget holding the mouse capture (WindowInput.cpp); the hosts let go of
// it when their widget goes.
extern QPointer<QWidget> g_capture;

}  // namespace pf
