#pragma once
// Windows: the objects the program's views, dialogs and controls are made of.
// Each has an id, a parent, children (in creation order), a text, style bits,
// visibility, an enabled state and the keyboard focus, and receives numbered
// messages (Message.h) through WindowProc. A subclass handles a message by
// overriding its handler; a handler that wants the window kind's own
// behaviour as well calls Default(). Unhandled messages go to DefWindowProc,
// the behaviour of the window's kind (an edit inserts the typed character, a
// button reports its click to its parent, ...).
//
// Input from the screen (keys, mouse, focus) arrives as the same messages a
// test sends through the test driver (TestDriver.h), so both take one path.
//
// Each plain window (Create) keeps its own surface image (Surface.h): its
// paint handler and any direct drawing go into that image and the screen
// shows it.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Gdi.h"
#include "platform/Message.h"

namespace pf {

class DC;
class Font;
class Surface;
class HostBase;
struct WindowImpl;

class Window {
public:
    Window();
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // A plain child window of the parent (client coordinates of the parent),
    // painted by the program through its surface.
    bool Create(Window* parent, int id, const Rect& rect, uint32_t style,
                std::string_view text = {});
    // A top-level window (a frame, a tool window) owned by `owner` when one
    // is given; `rect` is in screen coordinates.
    bool CreateTopLevel(std::string_view caption, const Rect& rect, uint32_t style,
                        Window* owner = nullptr, int id = 0);
    // Destroys the window and its children; wm::kDestroy reaches each first.
    void DestroyWindow();
    bool IsWindow() const;

    // Takes over control `id` of `parent` (made from a dialog template, say):
    // from now on its messages come to this object, which passes what it does
    // not handle to the control's own behaviour. False when there is no such
    // control or this object already has a window.
    bool SubclassDlgItem(int id, Window* parent);
    bool SubclassWindow(Window* existing);

    // Tree.
    int GetDlgCtrlID() const;
    void SetDlgCtrlID(int id);
    Window* GetParent() const;
    // The top-level window this one lives in (itself when it is one).
    Window* GetTopLevelWindow() const;
    // The direct child with the id, or null. Children made by a child dialog
    // (a property page) belong to that dialog.
    Window* GetDlgItem(int id) const;
    template <class T>
    T* GetDlgItemAs(int id) const {
        return dynamic_cast<T*>(GetDlgItem(id));
    }
    // The children in creation order.
    std::vector<Window*> GetChildren() const;
    bool IsChild(const Window* other) const;  // other is a descendant

    // Text (Windows-1252 bytes; multi-line texts use "\r\n").
    std::string GetWindowText() const;
    void SetWindowText(std::string_view text);
    int GetWindowTextLength() const;

    // Style.
    uint32_t GetStyle() const;
    void ModifyStyle(uint32_t remove, uint32_t add);

    // Visibility, enabled state, geometry.
    bool ShowWindow(int command);    // answers whether it was visible before
    bool IsWindowVisible() const;    // it and every parent shown
    bool EnableWindow(bool enable);  // answers whether it was disabled before
    bool IsWindowEnabled() const;
    void MoveWindow(const Rect& rect, bool repaint = true);  // parent's client coordinates
    void SetWindowPos(int x, int y, int cx, int cy, unsigned flags);
    Rect GetWindowRect() const;  // screen coordinates
    Rect GetClientRect() const;  // (0, 0, width, height)
    void ClientToScreen(Point& point) const;
    void ScreenToClient(Point& point) const;
    void ClientToScreen(Rect& rect) const;
    void ScreenToClient(Rect& rect) const;
    void CenterWindow(Window* alternateOwner = nullptr);
    // The deepest visible window under a screen point, or null.
    static Window* WindowFromPoint(Point screen);
    // The visible child (direct) under a client point; this window when none.
    Window* ChildWindowFromPoint(Point client) const;

    // Focus, activation, capture.
    Window* SetFocus();  // answers the window that had the focus
    static Window* GetFocus();
    void SetActiveWindow();
    void BringWindowToTop();
    Window* SetCapture();  // answers the previous capture window
    static bool ReleaseCapture();
    static Window* GetCapture();

    // Timers: wm::kTimer with the id arrives every `milliseconds`.
    uintptr_t SetTimer(uintptr_t id, unsigned milliseconds);
    bool KillTimer(uintptr_t id);

    // Painting. The surface has the client size of a plain window; for other
    // windows it is empty. Invalidate asks for a wm::kPaint, which draws into
    // the surface, after which the screen shows it.
    void Invalidate(bool erase = true);
    void InvalidateRect(const Rect* rect, bool erase = true);
    void UpdateWindow();
    // For a shown top-level window painted before the event loop runs (the
    // splash of the start): waits, at most wait_ms, for the window system to
    // show the window, then paints it and its children on the screen now.
    // Only the window system's events and timers are handled meanwhile, no
    // input.
    void ShowOnScreenNow(int wait_ms = 100);
    Surface& GetSurface();
    // Moves the client area's picture by the amount; the strip it uncovers
    // is invalidated.
    void ScrollWindow(int dx, int dy);
    // A context drawing on the surface (direct drawing outside of painting).
    std::unique_ptr<DC> GetDC();

    // The font of the window (sets it on the control; children of a window
    // take it too unless they have their own). Null: the dialog's font.
    void SetFont(const Font* font, bool redraw = true);
    const Font* GetFont() const;

    // Messages. SendMessage runs the window's procedure now; PostMessage
    // queues the message for the event loop (dropped when the window is
    // destroyed first).
    LResult SendMessage(unsigned message, WParam wParam = 0, LParam lParam = 0);
    void PostMessage(unsigned message, WParam wParam = 0, LParam lParam = 0);
    LResult SendDlgItemMessage(int id, unsigned message, WParam wParam = 0, LParam lParam = 0);

    // The window's procedure: dispatches to the handlers below.
    virtual LResult WindowProc(unsigned message, WParam wParam, LParam lParam);

    // For the platform's own files.
    HostBase* Host() const;

protected:
    // The behaviour of the window's kind.
    virtual LResult DefWindowProc(unsigned message, WParam wParam, LParam lParam);
    // The kind's behaviour for the message being handled now.
    LResult Default();

    // wm::kCommand: LoWord(wParam) is the id, HiWord the notification code,
    // lParam the control (Window*). Answers true when handled.
    virtual bool OnCommand(WParam wParam, LParam lParam);
    // wm::kNotify: lParam points to a block starting with NotifyHeader.
    virtual bool OnNotify(WParam wParam, LParam lParam, LResult* result);
    virtual void OnSetFocus(Window* oldWindow);
    virtual void OnKillFocus(Window* newWindow);
    virtual unsigned OnGetDlgCode();
    virtual void OnKeyDown(unsigned key, unsigned repeat, unsigned flags);
    virtual void OnKeyUp(unsigned key, unsigned repeat, unsigned flags);
    virtual void OnChar(unsigned ch, unsigned repeat, unsigned flags);
    virtual void OnSysChar(unsigned ch, unsigned repeat, unsigned flags);
    virtual void OnLButtonDown(unsigned flags, Point point);
    virtual void OnLButtonUp(unsigned flags, Point point);
    virtual void OnLButtonDblClk(unsigned flags, Point point);
    virtual void OnRButtonDown(unsigned flags, Point point);
    virtual void OnRButtonUp(unsigned flags, Point point);
    virtual void OnRButtonDblClk(unsigned flags, Point point);
    virtual void OnMouseMove(unsigned flags, Point point);
    // wm::kMouseWheel / wm::kMouseHWheel: the delta in kWheelDelta steps (a
    // fine wheel sends parts of one), the point in screen coordinates.
    // True when the window scrolled; otherwise the kind's own behaviour runs
    // (a list scrolls itself; a plain window passes the wheel to its parent).
    virtual bool OnMouseWheel(unsigned flags, int delta, Point screen);
    virtual bool OnMouseHWheel(unsigned flags, int delta, Point screen);
    virtual void OnTimer(uintptr_t id);
    virtual void OnPaint();
    virtual void OnSize(unsigned type, int cx, int cy);
    virtual void OnShowWindow(bool show, unsigned status);
    virtual void OnClose();
    virtual void OnDestroy();
    virtual bool OnSetCursor(Window* window, unsigned hitTest, unsigned message);
    virtual void OnDrawItem(int id, DrawItemInfo* info);
    virtual void OnMeasureItem(int id, MeasureItemInfo* info);
    virtual void OnCaptureChanged(Window* newCapture);

    // The widget a plain window (Create) is made of; a window kind with
    // parts of its own (scroll bars) makes its own.
    virtual HostBase* NewPlainHost();

private:
    friend class HostBase;
    friend struct WindowImpl;
    std::unique_ptr<WindowImpl> m_impl;
};

// The state of the keys and buttons now (vk:: codes): bit 15 set while down.
short GetKeyState(unsigned key);
// The cursor position in screen coordinates.
Point GetCursorPos();

// The program's one main window: the owner of dialogs that name none (they
// are centred over it); null until the program sets it.
void SetMainWindow(Window* window);
Window* GetMainWindow();

// System metrics. The sizes are fixed (the classic desktop's), so layouts
// come out alike everywhere; the screen's size and work area are the
// primary screen's.
namespace sm {
constexpr int kCxScreen = 0;
constexpr int kCyScreen = 1;
constexpr int kCxVScroll = 2;
constexpr int kCyHScroll = 3;
constexpr int kCyCaption = 4;
constexpr int kCxBorder = 5;
constexpr int kCyBorder = 6;
constexpr int kCxDlgFrame = 7;
constexpr int kCyDlgFrame = 8;
constexpr int kCyVScroll = 20;
constexpr int kCxHScroll = 21;
constexpr int kCyMenu = 15;
}  // namespace sm
int GetSystemMetrics(int index);  // 0 for an unknown index
Rect GetWorkArea();
// Whether the window is, or stands in, a dialog running modally.
bool IsInModalWindow(const Window* window);

// Top-level windows by id (modeless dialogs register under their template
// id), or null.
Window* FindTopLevelWindow(int id);

}  // namespace pf
