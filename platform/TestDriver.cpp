/*
 * Plays the user for tests: it turns calls such as "click this" or "type that" into Qt key, mouse
 * and wheel events and sends them straight to the widget that would receive them. Key actions look
 * up the focused widget and go through SendKey; mouse actions resolve the widget under the point
 * with MouseTarget and go through SendMouse, mostly by way of Press. Events are delivered
 * synchronously, so the program's handlers have run, and may have destroyed widgets, by the time a
 * call returns. Modal dialogs are answered from a shared queue of hooks, with a stack of running
 * dialogs and a list of problems beside it. The picture functions at the end let layouts settle
 * and then grab the widgets.
 */
#include "platform/TestDriver.h"

#include <QLayout>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QMouseEvent>
#include <QPixmap>
#include <QTabBar>
#include <QTreeWidget>
#include <QWheelEvent>
#include <deque>

#include "platform/ComboBox.h"
#include "platform/Dialog.h"
#include "platform/ListBox.h"
#include "platform/ListCtrl.h"
#include "platform/MdiFrame.h"
#include "platform/TabCtrl.h"
#include "platform/Text_qt.h"
#include "platform/TreeView.h"
#include "platform/UpDown.h"
#include "platform/Window_qt.h"

namespace pf::test {
namespace {

// Hooks waiting for a modal loop, oldest at the front. Like the two lists below, it is a static
// inside a function, so it exists from the first use on, whichever source file asks first.
std::deque<ModalHook>& Hooks() {
    static std::deque<ModalHook> hooks;
    return hooks;
}
std::vector<std::string>& Problems() {
    static std::vector<std::string> problems;
    return problems;
}
// The pointers are not owned. RunModalHook puts a dialog here just for the time its hook runs, so
// an entry should not be kept beyond that.
std::vector<Dialog*>& Stack() {
    static std::vector<Dialog*> stack;
    return stack;
}

std::string Describe(Dialog& d) {
    return "dialog " + std::to_string(d.GetTemplateId()) + " \"" + d.GetWindowText() + "\"";
}

// Translates the held keys only; mouse button bits in `m` are ignored here, and MouseMove reads
// those itself.
Qt::KeyboardModifiers Modifiers(unsigned m) {
    Qt::KeyboardModifiers q;
    if (m & mk::kShift) q |= Qt::ShiftModifier;
    if (m & mk::kControl) q |= Qt::ControlModifier;
    if (m & kAlt) q |= Qt::AltModifier;
    return q;
}

// The focused widget, or the active window when nothing has the focus. Null when there is neither,
// which the callers must check before SendKey.
QWidget* Target() {
    QWidget* f = QApplication::focusWidget();
    if (f != nullptr) return f;
    return QApplication::activeWindow();
}

// Sends a press and its release. The press may close a dialog and delete `target`, so a QPointer
// watches it and the release looks for a new receiver.
void SendKey(QWidget* target, int qtKey, Qt::KeyboardModifiers mods, const QString& text) {
    QPointer<QWidget> guard(target);
    QKeyEvent press(QEvent::KeyPress, qtKey, mods, text);
    QApplication::sendEvent(target, &press);
    // The release goes to whoever has the focus after the press.
    QWidget* after = guard ? guard.data() : Target();
    // The current focus wins even when the target survived: a Tab that moves from field A to field
    // B presses in A and releases in B.
    if (QApplication::focusWidget() != nullptr) after = QApplication::focusWidget();
    if (after != nullptr) {
        QKeyEvent release(QEvent::KeyRelease, qtKey, mods, text);
        QApplication::sendEvent(after, &release);
    }
}

// `button` is the one that changes with this event and `buttons` are those held after it: a press
// passes the button in both, a release passes it with Qt::NoButton, and a move passes Qt::NoButton
// with the held ones.
void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    const QPointF local(at);
    const QPointF global(w->mapToGlobal(at));
    QMouseEvent e(type, local, local, global, button, buttons, mods);
    QApplication::sendEvent(w, &e);
}

// The widget under a point of `w` that should get the mouse (a viewport, a
// child), and the point in its coordinates.
QWidget* MouseTarget(QWidget* w, QPoint& at) {
    // A window holding the capture has the pointer grabbed: it gets the
    // events wherever the pointer is (over its own scroll bars too).
    if (g_capture) {
        // The point came in the coordinates of `w`, so it goes through screen coordinates to those
        // of the capturing widget. It may end up negative or beyond the edge there, as in a real
        // drag.
        if (g_capture != w) at = g_capture->mapFromGlobal(w->mapToGlobal(at));
        return g_capture;
    }
    // childAt answers the deepest visible child, so no further descent is needed. Without a child
    // at the point, `w` itself gets the event and `at` stays as it was.
    QWidget* child = w->childAt(at);
    if (child == nullptr) return w;
    at = child->mapFrom(w, at);
    return child;
}

// A whole click at a point of `w`. A double click is four events, as Qt reports it: press,
// release, double-click, release. Each step can run handlers that delete the target, so the guard
// is tested before the next one.
void Press(QWidget* w, QPoint at, bool right, unsigned keys, bool dbl) {
    ActivateTopLevel(w);
    const Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    const Qt::KeyboardModifiers mods = Modifiers(keys);
    QPoint p = at;
    QWidget* t = MouseTarget(w, p);
    QPointer<QWidget> guard(t);
    // A click focuses the control that takes the focus by clicks, as the
    // screen's click does, before the control sees the press.
    for (QWidget* f = t; f != nullptr && !f->isWindow(); f = f->parentWidget()) {
        // The search ends at the first widget that accepts click focus, even a disabled one; in
        // that case the focus stays where it was instead of passing to a parent.
        if (f->focusPolicy() & Qt::ClickFocus) {
            if (f->isEnabled()) f->setFocus(Qt::MouseFocusReason);
            break;
        }
    }
    // Moving the focus runs the focus-out handlers of the old control, which may already have
    // removed this one.
    if (!guard) return;
    SendMouse(t, QEvent::MouseButtonPress, p, b, b, mods);
    if (!guard) return;
    SendMouse(t, QEvent::MouseButtonRelease, p, b, Qt::NoButton, mods);
    if (dbl && guard) {
        SendMouse(t, QEvent::MouseButtonDblClick, p, b, b, mods);
        if (guard) SendMouse(t, QEvent::MouseButtonRelease, p, b, Qt::NoButton, mods);
    }
}

}  // namespace

void OnNextModal(ModalHook hook) {
    Hooks().push_back(std::move(hook));
}
size_t PendingModalHooks() {
    return Hooks().size();
}
void ClearModalHooks() {
    Hooks().clear();
}
// A reference to the live list: later modal loops add to it and ClearUnexpected empties it, so
// copy it to compare states.
const std::vector<std::string>& Unexpected() {
    return Problems();
}
void ClearUnexpected() {
    Problems().clear();
}
void RecordNoHook(Dialog& dialog) {
    Problems().push_back("no hook for " + Describe(dialog));
}
const std::vector<Dialog*>& ModalStack() {
    return Stack();
}

// Answers false, and records nothing itself, when no hook waits. True means that a hook ran, even
// if the dialog had to be ended for it.
bool RunModalHook(Dialog& dialog) {
    if (Hooks().empty()) return false;
    // The hook leaves the queue before it runs. If it opens a nested dialog, this function is
    // entered again and must find the next hook at the front, not the running one.
    ModalHook hook = std::move(Hooks().front());
    Hooks().pop_front();
    Stack().push_back(&dialog);
    hook(dialog);
    Stack().pop_back();
    // A hook that returns without ending its dialog would leave the modal loop waiting for input
    // that never comes, so the dialog is ended with -1 and the lapse is noted.
    if (!dialog.HasEnded()) {
        Problems().push_back(Describe(dialog) + " left open by its hook");
        dialog.EndDialog(-1);
    }
    return true;
}

bool SetFocus(Window& control) {
    QWidget* w = WidgetOf(&control);
    if (w == nullptr || !w->isEnabled()) return false;
    ActivateTopLevel(w);
    w->setFocus(Qt::MouseFocusReason);
    // The hosts are compared, not the widgets, so a focus widget other than `w` still counts when
    // it belongs to the same control.
    return QApplication::focusWidget() != nullptr &&
           HostOf(QApplication::focusWidget()) == control.Host();
}

// True means that the key was sent, not that anything used it. False means no receiver, or a code
// that QtKeyOf maps to 0.
bool PressKey(unsigned key, unsigned modifiers) {
    QWidget* t = Target();
    if (t == nullptr) return false;
    const int qtKey = QtKeyOf(key);
    if (qtKey == 0) return false;
    Qt::KeyboardModifiers mods = Modifiers(modifiers);
    // Qt gives the number pad the same key codes as the main keys; this modifier is what tells the
    // two apart.
    if (key == vk::kAdd || key == vk::kSubtract || key == vk::kMultiply || key == vk::kDivide ||
        key == vk::kDecimal || (key >= vk::kNumpad0 && key <= vk::kNumpad0 + 9))
        mods |= Qt::KeypadModifier;
    // Qt's edit fields insert the event's text, not its key code. Letters arrive as capital codes:
    // 'A' is 65, and 65 + 32 = 97 gives "a" unless Shift is held. Letters and digits with Control
    // or Alt, and keys not listed such as arrows, keep an empty text and so insert nothing.
    QString text;
    if (key == vk::kReturn)
        text = QStringLiteral("\r");
    else if (key == vk::kTab)
        text = QStringLiteral("\t");
    else if (key == vk::kEscape)
        text = QString(QChar(27));
    else if (key == vk::kSpace)
        text = QStringLiteral(" ");
    else if (key == vk::kBack)
        text = QString(QChar(8));
    else if (key == vk::kAdd)
        text = QStringLiteral("+");
    else if (key == vk::kSubtract)
        text = QStringLiteral("-");
    else if (key == vk::kMultiply)
        text = QStringLiteral("*");
    else if (key == vk::kDivide)
        text = QStringLiteral("/");
    else if (key == vk::kDecimal)
        text = QStringLiteral(".");
    else if (key >= vk::kNumpad0 && key <= vk::kNumpad0 + 9)
        text = QString(QChar(static_cast<char16_t>('0' + (key - vk::kNumpad0))));
    else if (key >= 'A' && key <= 'Z' && !(modifiers & (mk::kControl | kAlt)))
        text = QString(QChar((modifiers & mk::kShift) ? key : key + 32));
    else if (key >= '0' && key <= '9' && !(modifiers & (mk::kControl | kAlt)))
        text = QString(QChar(key));
    // Qt reports Shift+Tab as a key of its own, and moves the focus backwards on it.
    const int sendKey = (key == vk::kTab && (modifiers & mk::kShift)) ? Qt::Key_Backtab : qtKey;
    SendKey(t, sendKey, mods, text);
    return true;
}

namespace {
// The receiver is looked up anew for each character, since a Tab or Return in the text may move
// the focus or close the window. A false answer can come midway, with the earlier characters
// already typed.
bool TypeText(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        QWidget* t = Target();
        if (t == nullptr) return false;
        // Only ASCII letters and digits and a few signs get a key code: 'c' becomes Qt::Key_A + 2.
        // Everything else is Qt::Key_unknown, and its text alone carries the character.
        int key = 0;
        if (c.isLetter() && c.unicode() < 128)
            key = Qt::Key_A + (c.toUpper().unicode() - 'A');
        else if (c.isDigit() && c.unicode() < 128)
            key = Qt::Key_0 + (c.unicode() - '0');
        else if (c == QChar(' '))
            key = Qt::Key_Space;
        else if (c == QChar('\n') || c == QChar('\r'))
            key = Qt::Key_Return;
        else if (c == QChar('\t'))
            key = Qt::Key_Tab;
        else if (c == QChar(','))
            key = Qt::Key_Comma;
        else if (c == QChar('-'))
            key = Qt::Key_Minus;
        else if (c == QChar('.'))
            key = Qt::Key_Period;
        else
            key = Qt::Key_unknown;
        // Shift goes with capital letters only; a sign such as '!' is sent without it.
        const Qt::KeyboardModifiers mods =
            (c.isLetter() && c.isUpper()) ? Qt::ShiftModifier : Qt::NoModifier;
        QString t1(c);
        // A character outside the basic plane is one key with both halves.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            t1 += text[++i];
        // Return carries "\r" as its text, the same as in PressKey.
        if (c == QChar('\n')) t1 = QStringLiteral("\r");
        SendKey(t, key, mods, t1);
    }
    return true;
}
}  // namespace

bool Type(std::string_view cp1252) {
    return TypeText(ToQString(cp1252));
}

bool TypeUnicode(std::string_view utf8) {
    return TypeText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

// Replaces what the clipboard held, and the text stays there afterwards. The key event has no
// text, so the field must act on the Ctrl+V itself.
bool PasteUnicode(std::string_view utf8) {
    QWidget* t = Target();
    if (t == nullptr) return false;
    QGuiApplication::clipboard()->setText(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    SendKey(t, Qt::Key_V, Qt::ControlModifier, QString());
    return true;
}

bool SetText(Window& field, std::string_view cp1252) {
    if (!SetFocus(field)) return false;
    // From 0 to -1 selects the whole text.
    field.SendMessage(em::kSetSel, 0, -1);
    // Deleting the selection first, as a user would, then the typing.
    QWidget* t = Target();
    // The separate Delete matters for an empty new text: Type then sends no key at all, and the
    // old text would remain.
    if (t != nullptr) SendKey(t, Qt::Key_Delete, Qt::NoModifier, QString());
    return Type(cp1252);
}

// Refuses a hidden or disabled window, which ClickAt does not check. The point is the middle: (40,
// 10) in a window of 80 by 20.
bool Click(Window& window) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr || !w->isVisible() || !w->isEnabled()) return false;
    Press(w, QPoint(w->width() / 2, w->height() / 2), false, 0, false);
    return true;
}

bool ClickAt(Window& window, Point client, unsigned mouseKeys, bool right) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr) return false;
    Press(w, QPoint(client.x, client.y), right, mouseKeys, false);
    return true;
}

bool DoubleClickAt(Window& window, Point client) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr) return false;
    Press(w, QPoint(client.x, client.y), false, 0, true);
    return true;
}

// Sends the bare press: unlike Press, it neither activates the top-level window nor moves the
// focus. If the program captures the mouse on it, MouseMove and MouseUp reach the capturing window
// through MouseTarget.
bool MouseDown(Window& window, Point client, bool right, unsigned mouseKeys) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr) return false;
    const Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    QPoint p(client.x, client.y);
    QWidget* t = MouseTarget(w, p);
    SendMouse(t, QEvent::MouseButtonPress, p, b, b, Modifiers(mouseKeys));
    return true;
}

bool MouseMove(Window& window, Point client, unsigned mouseKeys) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr) return false;
    Qt::MouseButtons buttons;
    // The held buttons come from `mouseKeys`, which by default means a drag with the left button;
    // pass 0 for a plain hover.
    if (mouseKeys & mk::kLButton) buttons |= Qt::LeftButton;
    if (mouseKeys & mk::kRButton) buttons |= Qt::RightButton;
    QPoint p(client.x, client.y);
    QWidget* t = MouseTarget(w, p);
    SendMouse(t, QEvent::MouseMove, p, Qt::NoButton, buttons, Modifiers(mouseKeys));
    return true;
}

bool Wheel(Window& window, Point client, int delta, unsigned mouseKeys, bool sideways) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr) return false;
    QPoint p(client.x, client.y);
    QWidget* t = MouseTarget(w, p);
    // Qt counts a tilt to the left as positive.
    const QPoint angle = sideways ? QPoint(-delta, 0) : QPoint(0, delta);
    // The screen's wheel goes on to the parent of a widget that leaves it;
    // Qt does that only for the screen's own events, so the driver does.
    QPointer<QWidget> target(t);
    // Offers the wheel to the target, then to each parent in turn, until one accepts it, the
    // top-level window has had it, or a handler deletes the receiver.
    while (target) {
        const QPointF local(p);
        QWheelEvent e(local, QPointF(target->mapToGlobal(p)), QPoint(), angle, Qt::NoButton,
                      Modifiers(mouseKeys), Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &e);
        if (!target || e.isAccepted() || target->isWindow()) break;
        // The point must be mapped before `target` changes, because mapToParent works from the
        // child's coordinates.
        p = target->mapToParent(p);
        target = target->parentWidget();
    }
    return true;
}

bool MouseUp(Window& window, Point client, bool right, unsigned mouseKeys) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr) return false;
    const Qt::MouseButton b = right ? Qt::RightButton : Qt::LeftButton;
    QPoint p(client.x, client.y);
    QWidget* t = MouseTarget(w, p);
    SendMouse(t, QEvent::MouseButtonRelease, p, b, Qt::NoButton, Modifiers(mouseKeys));
    return true;
}

bool ChooseEntry(ListBox& list, int index) {
    auto* w = dynamic_cast<QListWidget*>(WidgetOf(&list));
    if (w == nullptr || index < 0 || index >= w->count() || !w->isEnabled()) return false;
    ActivateTopLevel(w);
    // Scrolling comes first, as the item's rectangle depends on the scroll position.
    w->scrollToItem(w->item(index));
    const QRect r = w->visualItemRect(w->item(index));
    // Item rectangles are in viewport coordinates while Press expects those of the list itself,
    // which differ by the frame. MouseTarget then maps the point back to the viewport.
    const QPoint at = w->viewport()->mapTo(w, r.center());
    Press(w, at, false, 0, false);
    return true;
}

bool DoubleClickEntry(ListBox& list, int index) {
    auto* w = dynamic_cast<QListWidget*>(WidgetOf(&list));
    if (w == nullptr || index < 0 || index >= w->count() || !w->isEnabled()) return false;
    ActivateTopLevel(w);
    w->scrollToItem(w->item(index));
    const QRect r = w->visualItemRect(w->item(index));
    Press(w, w->viewport()->mapTo(w, r.center()), false, 0, true);
    return true;
}

bool ChooseEntry(ComboBox& combo, int index) {
    auto* w = dynamic_cast<QComboBox*>(WidgetOf(&combo));
    if (w == nullptr || index < 0 || index >= w->count() || !w->isEnabled()) return false;
    SetFocus(combo);
    // Picking from the open list: the list closes on the entry, which
    // becomes the current one as the user's choice.
    w->showPopup();
    // The popup's entries get no mouse events; the index is set directly while the list is open.
    // Choosing the entry that is already current therefore changes no index.
    w->setCurrentIndex(index);
    w->hidePopup();
    return true;
}

bool ChooseEntry(ComboBox& combo, std::string_view text) {
    // The search starts at -1, before the first entry, so entry 0 is looked at first.
    const int i = combo.FindStringExact(-1, text);
    return i >= 0 && ChooseEntry(combo, i);
}

bool ClickItem(TreeView& tree, std::uintptr_t item, bool right, bool twice) {
    auto* w = dynamic_cast<QTreeWidget*>(WidgetOf(&tree));
    if (w == nullptr) return false;
    Rect r;
    // EnsureVisible has to run before GetItemRect: it may scroll the tree, and the click needs the
    // place where the item ends up.
    if (!tree.EnsureVisible(item) || !tree.GetItemRect(item, r, true)) return false;
    Press(w, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), right, 0, twice);
    return true;
}

bool DragItem(TreeView& tree, std::uintptr_t item) {
    auto* w = dynamic_cast<QTreeWidget*>(WidgetOf(&tree));
    if (w == nullptr) return false;
    Rect r;
    if (!tree.EnsureVisible(item) || !tree.GetItemRect(item, r, true)) return false;
    QPoint p((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    // `p` is now in the coordinates of `t`. All three events go to this one widget, without a new
    // lookup for the move or the release.
    QWidget* t = MouseTarget(w, p);
    ActivateTopLevel(w);
    SendMouse(t, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, {});
    // Qt starts a drag once the pointer has moved startDragDistance() pixels. With a distance of
    // 10, the move is 14 across and 6 down, clearly past it.
    const QPoint far = p + QPoint(QApplication::startDragDistance() + 4, 6);
    SendMouse(t, QEvent::MouseMove, far, Qt::NoButton, Qt::LeftButton, {});
    SendMouse(t, QEvent::MouseButtonRelease, far, Qt::LeftButton, Qt::NoButton, {});
    return true;
}

bool ClickRow(ListCtrl& list, int index, bool right, bool twice) {
    QWidget* w = WidgetOf(&list);
    Rect r;
    if (w == nullptr || !list.EnsureVisible(index) || !list.GetItemRect(index, r)) return false;
    // Clicks 10 pixels in from the row's left edge rather than at its middle, so the spot does not
    // depend on how wide the row is.
    Press(w, QPoint(r.left + 10, (r.top + r.bottom) / 2), right, 0, twice);
    return true;
}

bool ClickTab(TabCtrl& tabs, int index) {
    auto* w = dynamic_cast<QTabBar*>(WidgetOf(&tabs));
    if (w == nullptr || index < 0 || index >= w->count()) return false;
    // tabRect is already in the tab bar's own coordinates, so nothing needs mapping as it does for
    // list entries.
    Press(w, w->tabRect(index).center(), false, 0, false);
    return true;
}

// One click, whatever the size of `delta`; only its sign counts, and 0 goes with the negative
// side. A vertical control of 16 by 24 is clicked at (8, 6) for a positive delta and at (8, 18)
// otherwise; a horizontal one has its positive arrow on the right.
bool ClickArrow(UpDown& upDown, int delta) {
    QWidget* w = WidgetOf(&upDown);
    if (w == nullptr) return false;
    const bool horz = (upDown.GetStyle() & uds::kHorz) != 0;
    QPoint at = horz ? QPoint(delta > 0 ? w->width() * 3 / 4 : w->width() / 4, w->height() / 2)
                     : QPoint(w->width() / 2, delta > 0 ? w->height() / 4 : w->height() * 3 / 4);
    Press(w, at, false, 0, false);
    return true;
}

Window* FindControl(Window& root, int id) {
    QWidget* w = WidgetOf(&root);
    if (w == nullptr) return nullptr;
    // findChildren descends through all levels but leaves out `root` itself. Where several
    // controls share an id, the first in Qt's order is the answer.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        HostBase* h = OwnHostOf(c);
        // A host being destroyed, or one without an owner, has no window that could be handed out.
        if (h != nullptr && !h->m_destroying && h->m_id == id && h->Owner() != nullptr)
            return h->Owner();
    }
    return nullptr;
}

Window* Focus() {
    return Window::GetFocus();
}

bool SaveImage(Window& window, const std::string& path) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr) return false;
    // Layouts that wait for the event loop (item views) are done first.
    QCoreApplication::processEvents();
    // A main window places its bars when its layout runs.
    if (w->layout() != nullptr) w->layout()->activate();
    // Activating the layout moves and resizes children, which can post more events; these are
    // handled before the picture is taken. Both rounds also run whatever else the program has
    // pending.
    QCoreApplication::processEvents();
    const QPixmap pixmap = w->grab();
    return !pixmap.isNull() && pixmap.save(QString::fromStdString(path), "PNG");
}

// The outputs are written only once the picture exists, so a failure leaves them as they were.
bool RenderPixels(Window& window, std::vector<ColorRef>& pixels, int& width, int& height) {
    QWidget* w = WidgetOf(&window);
    if (w == nullptr) return false;
    QCoreApplication::processEvents();
    if (w->layout() != nullptr) w->layout()->activate();
    QCoreApplication::processEvents();
    const QImage image = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull()) return false;
    // The size is that of the image, which on a scaled screen has more pixels than the window has
    // units.
    width = image.width();
    height = image.height();
    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Rows follow one another without padding: in an image 100 wide, the pixel at x = 3, y
            // = 2 is entry 203.
            const QRgb p = image.pixel(x, y);
            pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                Rgb(qRed(p), qGreen(p), qBlue(p));
        }
    return true;
}

bool SaveMenusImage(Window& mainWindow, const std::string& path) {
    // The frame may not have made its menu bar yet, so this must come before the bar is looked up.
    if (auto* frame = dynamic_cast<MdiFrame*>(&mainWindow)) frame->MakeMenuBarIfDue();
    auto* main = qobject_cast<QMainWindow*>(WidgetOf(&mainWindow));
    // QMainWindow::menuBar() makes an empty bar when there is none, so a main window without menus
    // is caught by the check for an empty list further down.
    if (main == nullptr || main->menuBar() == nullptr) return false;
    QMenuBar* bar = main->menuBar();
    std::vector<QPixmap> menus;
    for (QAction* a : bar->actions()) {
        QMenu* menu = a->menu();
        if (menu == nullptr) continue;
        // The items look as they would when the menu opens.
        emit menu->aboutToShow();
        // A menu that was never shown has no style or final size yet; both are needed before it is
        // grabbed, and after aboutToShow, which may change its items.
        menu->ensurePolished();
        menu->adjustSize();
        menus.push_back(menu->grab());
    }
    if (menus.empty()) return false;
    bar->adjustSize();
    const QPixmap barPicture = bar->grab();
    // Each menu takes its width plus a gap of 8, and the tallest sets the height. With a bar of
    // 180 by 20 and menus of 100 by 200 and 150 by 120, the image is 108 + 158 = 266 wide and 20 +
    // 8 + 200 = 228 high, and the second menu is drawn at (108, 28).
    int width = 0, height = 0;
    for (const QPixmap& m : menus) {
        width += m.width() + 8;
        height = std::max(height, m.height());
    }
    // The bar may be wider than all its menus together.
    width = std::max(width, barPicture.width());
    QImage image(width, barPicture.height() + 8 + height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.drawPixmap(0, 0, barPicture);
    int x = 0;
    for (const QPixmap& m : menus) {
        painter.drawPixmap(x, barPicture.height() + 8, m);
        x += m.width() + 8;
    }
    painter.end();
    return image.save(QString::fromStdString(path), "PNG");
}

}  // namespace pf::test
