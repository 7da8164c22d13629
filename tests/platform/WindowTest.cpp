// Plain windows: painting into their surface, the mouse and key messages a
// user's input becomes (with their key flags), capture, timers, posted
// messages, focus messages and the window tree.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Button.h"
#include "platform/Controls.h"
#include "platform/Cursor.h"
#include "platform/DC.h"
#include "platform/Edit.h"
#include "platform/ListBox.h"
#include "platform/ListCtrl.h"
#include "platform/ScrollView.h"
#include "platform/Surface.h"
#include "platform/TestDriver.h"
#include "platform/ToolTip.h"
#include "platform/Window.h"

namespace pf {
namespace {

// One mouse message as a handler got it: flags holds the mk:: bits, at the point in the receiving
// window's own coordinates.
struct Msg {
    unsigned message;
    unsigned flags;
    Point at;
};

// Records what reaches the window, so a test can send input and compare the lists afterwards.
// Mouse messages share one log, which keeps their order; keys, characters, timers and posted
// values have lists of their own, so the order between two lists is not known.
class Canvas : public Window {
public:
    std::vector<Msg> log;
    std::vector<unsigned> keys, chars;
    std::vector<uintptr_t> timers;
    std::vector<LParam> posted;
    int paints = 0;
    int focusIn = 0, focusOut = 0;
    bool swallowKeys = false;

    void OnPaint() override {
        ++paints;
        auto dc = GetDC();
        // The tests read a pixel inside this square, such as (5, 5), to tell whether OnPaint has
        // run.
        const Brush red(Rgb(255, 0, 0));
        dc->FillRect(Rect{0, 0, 10, 10}, &red);
    }
    void OnLButtonDown(unsigned f, Point p) override { log.push_back({wm::kLButtonDown, f, p}); }
    void OnLButtonUp(unsigned f, Point p) override { log.push_back({wm::kLButtonUp, f, p}); }
    void OnRButtonUp(unsigned f, Point p) override { log.push_back({wm::kRButtonUp, f, p}); }
    void OnLButtonDblClk(unsigned f, Point p) override {
        log.push_back({wm::kLButtonDblClk, f, p});
    }
    void OnMouseMove(unsigned f, Point p) override { log.push_back({wm::kMouseMove, f, p}); }
    void OnKeyDown(unsigned key, unsigned, unsigned) override {
        keys.push_back(key);
        // Default passes the key on, and a character message can follow from that. With
        // swallowKeys set the key ends here and OnChar is not reached.
        if (!swallowKeys) Default();
    }
    void OnChar(unsigned ch, unsigned, unsigned) override { chars.push_back(ch); }
    void OnTimer(uintptr_t id) override {
        timers.push_back(id);
        // Killing the timer at its first tick makes one SetTimer leave one entry in the list.
        KillTimer(id);
    }
    void OnSetFocus(Window*) override { ++focusIn; }
    void OnKillFocus(Window*) override { ++focusOut; }
    LResult WindowProc(unsigned message, WParam w, LParam l) override {
        // Answered before the base class sees it. The 7 lets the sender check that SendMessage
        // returns what the window procedure returned; the rest goes on to Window::WindowProc.
        if (message == wm::kUser + 100) {
            posted.push_back(l);
            return 7;
        }
        return Window::WindowProc(message, w, l);
    }
};

TEST(Window, TreeTextAndStyle) {
    Window frame;
    // The last argument, 42, is the id by which FindTopLevelWindow finds the frame further down.
    ASSERT_TRUE(frame.CreateTopLevel("Frame", Rect{0, 0, 300, 200}, ws::kVisible, nullptr, 42));
    Canvas a, b;
    ASSERT_TRUE(a.Create(&frame, 12345, Rect{0, 0, 100, 100}, ws::kVisible, "Tool box"));
    ASSERT_TRUE(b.Create(&frame, 2, Rect{100, 0, 200, 100}, ws::kVisible | ws::kBorder));
    EXPECT_EQ(frame.GetDlgItem(12345), &a);
    EXPECT_EQ(a.GetParent(), &frame);
    // Children are listed in the order of their creation.
    EXPECT_EQ(frame.GetChildren(), (std::vector<Window*>{&a, &b}));
    EXPECT_EQ(a.GetWindowText(), "Tool box");
    EXPECT_EQ(a.GetTopLevelWindow(), &frame);
    EXPECT_EQ(FindTopLevelWindow(42), &frame);
    // The first argument names the bits to clear, the second the bits to set.
    b.ModifyStyle(ws::kBorder, ws::kClipChildren);
    EXPECT_TRUE(b.GetStyle() & ws::kClipChildren);
    EXPECT_FALSE(b.GetStyle() & ws::kBorder);
    b.ShowWindow(sw::kHide);
    EXPECT_FALSE(b.IsWindowVisible());
    // The test never passed ws::kChild: Create with a parent added it, and hiding the window
    // leaves it in place.
    EXPECT_TRUE(b.GetStyle() & ws::kChild);
    b.DestroyWindow();
    // The C++ object lives on to the end of the test, but its window is gone and the parent no
    // longer lists it.
    EXPECT_FALSE(b.IsWindow());
    EXPECT_EQ(frame.GetChildren(), (std::vector<Window*>{&a}));
}

TEST(Window, PaintsIntoItsSurfaceOnInvalidation) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 200, 200}, ws::kVisible);
    Canvas c;
    c.Create(&frame, 1, Rect{0, 0, 50, 40}, ws::kVisible);
    c.Invalidate();
    // The paint is done when UpdateWindow returns, with no event loop in between. The count of 1
    // also shows that creating the window had not painted it already.
    c.UpdateWindow();
    EXPECT_EQ(c.paints, 1);
    // The surface is as wide as the client area and keeps its picture after OnPaint has returned,
    // so pixels can be read back at leisure.
    EXPECT_EQ(c.GetSurface().Width(), 50);
    EXPECT_EQ(c.GetSurface().GetPixel(5, 5), Rgb(255, 0, 0));
    c.UpdateWindow();  // nothing invalid: no second paint
    EXPECT_EQ(c.paints, 1);
}

// What the window system shows of a top-level window: its picture as last
// put on the screen, read back at a point of its client area.
QRgb OnScreenAt(const char* title, int x, int y) {
    // The window is looked up by its title, so a test needs a title that no other open window
    // bears; the first exposed match decides.
    for (QWindow* w : QGuiApplication::topLevelWindows()) {
        if (w->title() != QLatin1String(title) || !w->isExposed()) continue;
        const QImage shown = w->screen()->grabWindow(w->winId()).toImage();
        // A point outside the picture gives 0, as does a window that is not found. Black gives 0
        // too, so a test has to look for another colour.
        if (x >= shown.width() || y >= shown.height()) return 0;
        // The mask drops the alpha byte: opaque red, 0xFFFF0000, becomes 0xFF0000.
        return shown.pixel(x, y) & 0xFFFFFF;
    }
    return 0;
}

// The start shows its splash and then its main window this way, before any
// event loop runs: each must be on the screen, painted, when the call
// returns, a child's picture included, and painted once.
TEST(Window, ShownOnTheScreenNowAWindowIsThereWithItsChildrensPictures) {
    Window frame;
    // Style 0 leaves the frame hidden, so the first look at the screen finds no exposed window of
    // this title and gets 0.
    ASSERT_TRUE(frame.CreateTopLevel("Shown now", Rect{40, 30, 240, 180}, 0));
    Canvas c;
    ASSERT_TRUE(c.Create(&frame, 1, Rect{0, 0, 50, 40}, ws::kVisible));
    EXPECT_EQ(OnScreenAt("Shown now", 5, 5), 0u) << "not shown yet";
    frame.ShowWindow(sw::kShow);
    frame.ShowOnScreenNow();
    // The red comes from the child's OnPaint; the frame itself draws none, so this pixel proves
    // that the child's picture reached the screen with the frame's.
    EXPECT_EQ(OnScreenAt("Shown now", 5, 5), 0xFF0000u);
    EXPECT_EQ(c.paints, 1);
}

TEST(Window, MouseMessagesCarryKeyFlagsAndFollowTheCapture) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 300, 200}, ws::kVisible);
    Canvas a, b;
    a.Create(&frame, 1, Rect{0, 0, 100, 100}, ws::kVisible);
    b.Create(&frame, 2, Rect{150, 0, 250, 100}, ws::kVisible);
    test::MouseDown(a, Point{10, 20}, false, mk::kShift);
    ASSERT_EQ(a.log.size(), 1u);
    EXPECT_EQ(a.log[0].message, wm::kLButtonDown);
    // The button going down is already part of the flags of its own message, beside the Shift the
    // test asked for.
    EXPECT_EQ(a.log[0].flags, mk::kLButton | mk::kShift);
    EXPECT_EQ(a.log[0].at, (Point{10, 20}));
    // With the capture, moves over another window come to the capturing one
    // in its own coordinates.
    a.SetCapture();
    EXPECT_EQ(Window::GetCapture(), &a);
    // b begins at x 150 of the frame and a at 0, so (5, 5) in b is (155, 5) in a. That is outside
    // a's width of 100, and still a gets the move.
    test::MouseMove(b, Point{5, 5});
    ASSERT_EQ(a.log.size(), 2u);
    EXPECT_EQ(a.log[1].message, wm::kMouseMove);
    EXPECT_EQ(a.log[1].at, (Point{155, 5}));
    EXPECT_TRUE(b.log.empty());
    Window::ReleaseCapture();
    // With the capture released, the message goes to the window under the mouse again, and b gets
    // its first entry.
    test::MouseUp(b, Point{5, 5});
    EXPECT_EQ(b.log.size(), 1u);
    test::ClickAt(a, Point{3, 4}, 0, true);
    // The last argument of ClickAt chose the right button. Canvas keeps no right-button presses,
    // only the release, so the release is the newest entry.
    EXPECT_EQ(a.log.back().message, wm::kRButtonUp);
    test::DoubleClickAt(a, Point{3, 4});
    bool dbl = false;
    // A double click brings several messages, so the whole log is searched instead of its last
    // entry.
    for (const auto& m : a.log) dbl = dbl || m.message == wm::kLButtonDblClk;
    EXPECT_TRUE(dbl);
}

TEST(Window, KeysTimersPostedMessagesAndFocus) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 300, 200}, ws::kVisible);
    Canvas c, other;
    c.Create(&frame, 1, Rect{0, 0, 100, 100}, ws::kVisible);
    other.Create(&frame, 2, Rect{100, 0, 200, 100}, ws::kVisible);
    c.SetFocus();
    EXPECT_EQ(Window::GetFocus(), &c);
    EXPECT_EQ(c.focusIn, 1);
    test::PressKey(vk::kAdd);
    test::PressKey('Q');
    EXPECT_EQ(c.keys, (std::vector<unsigned>{vk::kAdd, 'Q'}));
    // Keys and characters differ: the key code vk::kAdd gives '+', and 'Q' pressed without Shift
    // gives 'q'.
    EXPECT_EQ(c.chars, (std::vector<unsigned>{'+', 'q'}));
    c.swallowKeys = true;
    test::PressKey('R');
    EXPECT_EQ(c.chars.size(), 2u);  // the handler kept the key
    other.SetFocus();
    EXPECT_EQ(c.focusOut, 1);

    // SendMessage runs the window procedure at once and returns its 7. PostMessage only queues, so
    // the list holds just the 5 until PumpEvents delivers the 6.
    EXPECT_EQ(c.SendMessage(wm::kUser + 100, 0, 5), 7);
    c.PostMessage(wm::kUser + 100, 0, 6);
    EXPECT_EQ(c.posted.size(), 1u);
    PumpEvents();
    EXPECT_EQ(c.posted, (std::vector<LParam>{5, 6}));

    c.SetTimer(100, 1);
    // The first argument of SetTimer is the id OnTimer receives, the second the period in
    // milliseconds. The loop ends at the first tick or after 500 rounds of at least 1 ms, so a
    // timer that never fires fails the comparison below instead of hanging the test.
    for (int i = 0; i < 500 && c.timers.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        PumpEvents();
    }
    EXPECT_EQ(c.timers, (std::vector<uintptr_t>{100}));
}

TEST(Window, WaitCursorsNest) {
    EXPECT_EQ(WaitCursorDepth(), 0);
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            // Each WaitCursor adds one level for as long as its scope lasts, so leaving the inner
            // block gives 1 and only leaving the outer one gives 0.
            EXPECT_EQ(WaitCursorDepth(), 2);
        }
        EXPECT_EQ(WaitCursorDepth(), 1);
    }
    EXPECT_EQ(WaitCursorDepth(), 0);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Supplies the text of tools that were added without one: it writes the text into the notification
// itself, where the tip control reads it, and counts how often it was asked.
class ToolOwner : public Window {
public:
    int asked = 0;
    bool OnNotify(WParam, LParam l, LResult*) override {
        auto* n = reinterpret_cast<NotifyToolTipText*>(l);
        // The code is checked before the other fields are touched, because the structure behind
        // the pointer is a NotifyToolTipText only for this code. Returning false leaves other
        // notifications unhandled.
        if (n->hdr.code != ttn::kNeedText) return false;
        ++asked;
        n->text = "Row " + std::to_string(n->toolId);
        return true;
    }
};

TEST(ToolTip, ShowsTheTipOfTheToolUnderTheMouseAndAsksForCallbackTexts) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 300, 200}, ws::kVisible);
    ToolOwner owner;
    owner.Create(&frame, 1, Rect{0, 0, 200, 100}, ws::kVisible);
    ToolTipCtrl tips;
    ASSERT_TRUE(tips.Create(&frame));
    // The first area is the left half of the top 20 rows, the band the full width of the next 20.
    // So (10, 10) meets tool 1, (150, 30) tool 2, and (150, 90) neither.
    const Rect first{0, 0, 100, 20}, band{0, 20, 200, 40};
    tips.AddTool(&owner, "Pointer", &first, 1);
    // No text is given here; the control asks the owner when the tip is due, and id 2 becomes "Row
    // 2".
    tips.AddToolCallback(&owner, &band, 2);
    EXPECT_EQ(tips.GetToolCount(), 2);
    tips.RelayEvent(&owner, wm::kMouseMove, Point{10, 10});
    EXPECT_EQ(tips.GetShownText(), "Pointer");
    tips.RelayEvent(&owner, wm::kMouseMove, Point{150, 30});
    EXPECT_EQ(tips.GetShownText(), "Row 2");
    EXPECT_EQ(owner.asked, 1);
    // A button press takes the tip down, although the mouse is still over the band.
    tips.RelayEvent(&owner, wm::kLButtonDown, Point{150, 30});
    EXPECT_EQ(tips.GetShownText(), "");
    tips.RelayEvent(&owner, wm::kMouseMove, Point{150, 90});
    EXPECT_EQ(tips.GetShownText(), "");
    tips.Activate(false);
    // The same point showed "Pointer" before; while the control is inactive it shows nothing.
    tips.RelayEvent(&owner, wm::kMouseMove, Point{10, 10});
    EXPECT_EQ(tips.GetShownText(), "");
    // A tool is known by its window and its id together, the pair it was added with.
    tips.DelTool(&owner, 1);
    EXPECT_EQ(tips.GetToolCount(), 1);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

class Host : public Window {
public:
    std::vector<std::pair<int, unsigned>> commands;
    bool OnCommand(WParam w, LParam) override {
        // WParam packs two values: the control's id in the low word and the notification code in
        // the high word.
        commands.push_back({LoWord(w), HiWord(w)});
        return true;
    }
};

TEST(Window, ButtonAndKeyMessagesSentByTheProgramActAsInput) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 300, 200}, ws::kVisible);
    Host host;
    host.Create(&frame, 1, Rect{0, 0, 300, 200}, ws::kVisible);
    Button button;
    ASSERT_TRUE(
        button.Create("&Find", ws::kVisible | ws::kTabStop, Rect{10, 10, 90, 34}, &host, 77));
    Edit edit;
    ASSERT_TRUE(edit.Create(ws::kVisible | ws::kBorder, Rect{10, 50, 200, 70}, &host, 78));
    // Pressing a button by messages, as a page presses its default button.
    button.SendMessage(wm::kLButtonDown, mk::kLButton, MakePointLParam(5, 5));
    button.SendMessage(wm::kLButtonUp, 0, MakePointLParam(5, 5));
    ASSERT_FALSE(host.commands.empty());
    // Only the newest command is compared, so the button may send other notifications before the
    // click.
    EXPECT_EQ(host.commands.back(), (std::pair<int, unsigned>{77, bn::kClicked}));
    edit.SendMessage(wm::kChar, 'x');
    edit.SendMessage(wm::kChar, 'y');
    EXPECT_EQ(edit.GetWindowText(), "xy");
    // Characters go in at the caret. Home moves it to the front, so the 'a' lands before "xy" and
    // not after it.
    edit.SendMessage(wm::kKeyDown, vk::kHome);
    edit.SendMessage(wm::kChar, 'a');
    EXPECT_EQ(edit.GetWindowText(), "axy");
    // A run-time label without an id of its own.
    Static label;
    ASSERT_TRUE(label.Create("Details:", ws::kVisible, Rect{10, 80, 100, 96}, &host));
    EXPECT_EQ(label.GetDlgCtrlID(), dlgid::kStatic);
    EXPECT_EQ(label.GetWindowText(), "Details:");
}

TEST(Window, SystemMetricsAreFixedAndTheMainWindowOwnsCentring) {
    EXPECT_EQ(GetSystemMetrics(sm::kCxVScroll), 16);
    EXPECT_EQ(GetSystemMetrics(sm::kCyCaption), 18);
    // The size of the screen depends on the machine, so unlike the two metrics above it is only
    // checked to be positive.
    EXPECT_GT(GetSystemMetrics(sm::kCxScreen), 0);
    EXPECT_FALSE(GetWorkArea().IsEmpty());
    Window main;
    main.CreateTopLevel("Main", Rect{100, 100, 700, 500}, ws::kVisible);
    SetMainWindow(&main);
    EXPECT_EQ(GetMainWindow(), &main);
    Window tool;
    tool.CreateTopLevel("Tool", Rect{0, 0, 200, 100}, 0);
    // The tool window has no parent to be centred on, so the registered main window serves. With
    // main at (100, 100, 700, 500) the centre is (400, 300), which puts a tool of 200 by 100 at
    // (300, 250).
    tool.CenterWindow();
    const Rect r = tool.GetWindowRect();
    const Rect m = main.GetWindowRect();
    // Halving in whole numbers can drop half a pixel, hence the tolerance of 1.
    EXPECT_NEAR((r.left + r.right) / 2, (m.left + m.right) / 2, 1);
    EXPECT_NEAR((r.top + r.bottom) / 2, (m.top + m.bottom) / 2, 1);
    // The registration outlasts this test while main does not, so it is taken back before main
    // goes out of scope.
    SetMainWindow(nullptr);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// Two-line entries for values above 100, one line otherwise.
class MeasuringHost : public Window {
public:
    std::vector<int> drawnItems;
    void OnMeasureItem(int, MeasureItemInfo* info) override {
        // The height follows the entry's value and not its text: 500 gives 30, while an entry
        // whose value was never set gives 15.
        info->itemHeight = info->itemData > 100 ? 30 : 15;
    }
    // Nothing is drawn; the host only notes which entry it was asked to draw. The list control
    // test uses it for its rows as well.
    void OnDrawItem(int, DrawItemInfo* info) override { drawnItems.push_back(info->itemId); }
};

TEST(ListBox, VariableOwnerDrawnEntriesAreMeasuredByTheirValue) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 300, 200}, ws::kVisible);
    MeasuringHost host;
    host.Create(&frame, 1, Rect{0, 0, 300, 200}, ws::kVisible);
    ListBox list;
    ASSERT_TRUE(
        list.Create(ws::kVisible | lbs::kOwnerDrawVariable | lbs::kHasStrings | lbs::kNotify,
                    Rect{0, 0, 200, 150}, &host, 9));
    list.AddString("short");
    list.AddString("long");
    // The value arrives after the string was added, so the height has to follow the change: a
    // height kept from AddString would still be 15.
    list.SetItemData(1, 500);
    EXPECT_EQ(list.GetItemHeight(0), 15);
    EXPECT_EQ(list.GetItemHeight(1), 30);
    EXPECT_EQ(list.GetText(1), "long");
    // Taking the picture makes the list draw its entries, which fills drawnItems for the search
    // below.
    EXPECT_TRUE(test::SaveImage(list, "variable-list.png"));
    EXPECT_NE(std::find(host.drawnItems.begin(), host.drawnItems.end(), 1), host.drawnItems.end())
        << host.drawnItems.size();
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

class Drawing : public ScrollView {
public:
    std::vector<unsigned> codes;
    void OnPaint() override {
        auto dc = GetDC();
        // This must come before the fill, as it shifts the DC by the scroll position. Scrolled to
        // (250, 250), the square at (300, 300) lands at (50, 50), so the test finds blue at (55,
        // 55).
        OnPrepareDC(dc.get());
        const Brush blue(Rgb(0, 0, 255));
        dc->FillRect(Rect{300, 300, 320, 320}, &blue);  // drawing coordinates
    }
    void OnVScroll(unsigned code, int position) override {
        codes.push_back(code);
        // The base class does the scrolling; without this call the codes would be noted but the
        // position would stay.
        ScrollView::OnVScroll(code, position);
    }
};

TEST(ScrollView, ScrollsByLinesPagesAndThumbWithinTheDrawing) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 400, 300}, ws::kVisible);
    Drawing view;
    ASSERT_TRUE(view.Create(&frame, 1, Rect{0, 0, 200, 150}, ws::kVisible));
    ASSERT_TRUE(view.SetScrollSizes(mm::kText, Size{1000, 800}));
    // No page or line size was given, so they come from the drawing: a tenth of 1000 by 800 is a
    // page of 100 by 80, and a tenth of that is a line of 10 by 8.
    EXPECT_EQ(view.GetPageSize(), (Size{100, 80}));
    EXPECT_EQ(view.GetLineSize(), (Size{10, 8}));
    // Both bars are shown and take their room from the client area.
    EXPECT_EQ(view.GetClientRect(), (Rect{0, 0, 184, 134}));
    // The furthest position is the drawing less the client area, here (816, 666). The client area
    // is 200 by 150 less 16 for each bar.
    EXPECT_EQ(view.GetMaxPosition(), (Point{1000 - 184, 800 - 134}));
    view.SendMessage(wm::kVScroll, MakeWParam(sb::kLineDown, 0));
    EXPECT_EQ(view.GetScrollPosition(), (Point{0, 8}));
    // A page of 80 is added to the 8 of the line step.
    view.SendMessage(wm::kVScroll, MakeWParam(sb::kPageDown, 0));
    EXPECT_EQ(view.GetScrollPosition(), (Point{0, 88}));
    // On the horizontal bar kBottom means the right end, 816; the vertical position is not
    // touched.
    view.SendMessage(wm::kHScroll, MakeWParam(sb::kBottom, 0));
    EXPECT_EQ(view.GetScrollPosition(), (Point{816, 88}));
    // Each axis is held to its own range: -5 becomes 0 and 5000 becomes 666.
    view.ScrollToPosition(Point{-5, 5000});
    EXPECT_EQ(view.GetScrollPosition(), (Point{0, 666}));
    view.ScrollToPosition(Point{250, 250});
    view.UpdateWindow();
    EXPECT_EQ(view.GetSurface().GetPixel(55, 55), Rgb(0, 0, 255));
    // A click on the bar below its thumb pages down, as the bar reports it.
    view.codes.clear();
    // x 192 lies on the vertical bar, which takes up 184 to 200. One page down from 250 gives 330.
    // Only the first code is compared, as the bar may report more after it.
    test::ClickAt(view, Point{192, 100});
    ASSERT_FALSE(view.codes.empty());
    EXPECT_EQ(view.codes[0], sb::kPageDown);
    EXPECT_EQ(view.GetScrollPosition().y, 330);
    // A mapping mode the view does not take is refused with false.
    EXPECT_FALSE(view.SetScrollSizes(7, Size{10, 10}));
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

TEST(Window, ScrollWindowMovesThePictureAndInvalidatesTheUncoveredStrip) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 200, 200}, ws::kVisible);
    Canvas c;  // paints red at (0, 0, 10, 10)
    c.Create(&frame, 1, Rect{0, 0, 50, 40}, ws::kVisible);
    c.Invalidate();
    c.UpdateWindow();
    const Brush white(Rgb(255, 255, 255));
    // Drawn straight onto the surface, over the red of OnPaint: all white with a single green row
    // at y 10, so a move by one row can be seen.
    c.GetDC()->FillRect(Rect{0, 0, 50, 40}, &white);
    const Brush green(Rgb(0, 255, 0));
    c.GetDC()->FillRect(Rect{0, 10, 50, 11}, &green);
    c.ScrollWindow(0, -1);
    // Moving up by one brings the green from row 10 to row 9 and the white of row 11 to row 10.
    // Both pixels are read before UpdateWindow, because OnPaint fills the square in which (5, 9)
    // lies.
    EXPECT_EQ(c.GetSurface().GetPixel(5, 9), Rgb(0, 255, 0));
    EXPECT_EQ(c.GetSurface().GetPixel(5, 10), Rgb(255, 255, 255));
    const int before = c.paints;
    c.UpdateWindow();
    // The test did not call Invalidate after the scroll; the one further paint comes from the
    // bottom row, y 39, which the move uncovered.
    EXPECT_EQ(c.paints, before + 1);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

TEST(Window, WindowFromPointFindsTheDeepestVisibleWindow) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{10, 10, 310, 210}, ws::kVisible);
    Canvas left, right;
    left.Create(&frame, 1, Rect{0, 0, 100, 100}, ws::kVisible);
    right.Create(&frame, 2, Rect{100, 0, 200, 100}, ws::kVisible);
    Point p{150, 50};
    // The point is converted in place. WindowFromPoint takes screen coordinates, whereas
    // ChildWindowFromPoint takes those of the frame's client area.
    frame.ClientToScreen(p);
    EXPECT_EQ(Window::WindowFromPoint(p), &right);
    EXPECT_EQ(frame.ChildWindowFromPoint(Point{50, 50}), &left);
    // No child covers this point, so the frame answers with itself and not with null.
    EXPECT_EQ(frame.ChildWindowFromPoint(Point{250, 150}), &frame);
    right.ShowWindow(sw::kHide);
    // A hidden window is passed over, so the same screen point now belongs to the frame behind it.
    EXPECT_EQ(Window::WindowFromPoint(p), &frame);
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

// A bitmap of a single colour, so that one pixel is enough to tell which picture a button has
// drawn.
Bitmap Filled(int w, int h, ColorRef color) {
    Bitmap b(w, h, false);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) b.SetPixel(x, y, color);
    return b;
}

// Counts the requests to draw and leaves the drawing to the base class, so the pictures under test
// are the real ones.
class CountingBitmapButton : public BitmapButton {
public:
    int draws = 0;
    void DrawItem(DrawItemInfo* info) override {
        ++draws;
        BitmapButton::DrawItem(info);
    }
};

TEST(BitmapButton, DrawsThePictureOfItsStateWhenTheParentLeavesItTo) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 200, 100}, ws::kVisible);
    // A plain Window that does no drawing for its children, so the request has to come back to the
    // button.
    Window host;
    host.Create(&frame, 1, Rect{0, 0, 200, 100}, ws::kVisible);
    CountingBitmapButton button;
    ASSERT_TRUE(button.Create("ARUP", ws::kVisible | bs::kOwnerDraw, Rect{5, 5, 30, 30}, &host, 7));
    // The first picture is for the button at rest, the second for the pressed one.
    button.SetBitmaps(Filled(20, 16, Rgb(255, 0, 0)), Filled(20, 16, Rgb(0, 0, 255)));
    // The button was made 25 by 25 and takes on the size of its picture, 20 by 16.
    button.SizeToContent();
    EXPECT_EQ(button.GetClientRect(), (Rect{0, 0, 20, 16}));
    EXPECT_TRUE(test::SaveImage(button, "bitmap-button.png"));
    EXPECT_GE(button.draws, 1);  // reflected back by the parent

    auto dc = DC::CreateImage(20, 16);
    DrawItemInfo info;
    // Calling DrawItem directly on an image lets the test choose the state without pressing or
    // disabling the button. The same structure serves both calls, with only the state changed.
    info.dc = dc.get();
    info.rcItem = Rect{0, 0, 20, 16};
    info.itemState = ods::kSelected;
    button.DrawItem(&info);
    EXPECT_EQ(dc->GetPixel(1, 1), Rgb(0, 0, 255));
    info.itemState = ods::kDisabled;  // no disabled picture: the up one
    button.DrawItem(&info);
    EXPECT_EQ(dc->GetPixel(1, 1), Rgb(255, 0, 0));

    // A template button whose pictures do not exist.
    Button plain;
    ASSERT_TRUE(
        plain.Create("NOSUCH", ws::kVisible | bs::kOwnerDraw, Rect{40, 5, 60, 25}, &host, 8));
    BitmapButton other;
    // AutoLoad fails for two different reasons: control 8 exists but has no pictures, and 99 is
    // not a control of the host.
    EXPECT_FALSE(other.AutoLoad(8, &host));
    EXPECT_FALSE(other.AutoLoad(99, &host));
}

}  // namespace
}  // namespace pf

namespace pf {
namespace {

TEST(ListCtrl, OwnerDrawnRowsAreDrawnWholeByTheParent) {
    Window frame;
    frame.CreateTopLevel("Frame", Rect{0, 0, 300, 200}, ws::kVisible);
    MeasuringHost host;
    host.Create(&frame, 1, Rect{0, 0, 300, 200}, ws::kVisible);
    ListCtrl rows;
    ASSERT_TRUE(rows.Create(ws::kVisible | lvs::kReport | lvs::kOwnerDrawFixed,
                            Rect{0, 0, 250, 150}, &host, 4));
    rows.InsertColumn(0, "Name", lvcfmt::kLeft, 100);
    rows.InsertColumn(1, "Role", lvcfmt::kLeft, 100);
    rows.InsertColumn(1, "Id", lvcfmt::kRight, 40);  // between the two
    EXPECT_EQ(rows.GetColumnCount(), 3);
    rows.InsertItem(0, "Clerk");
    // Inserting "Id" at 1 moved "Role" to 2, so this text belongs to "Role".
    rows.SetItemText(0, 2, "Anyone");
    EXPECT_EQ(rows.GetItemText(0, 2), "Anyone");
    rows.InsertItem(1, "Manager");
    rows.SetItemData(1, 55);
    EXPECT_EQ(rows.GetItemData(1), 55);
    // Taking the picture makes the rows draw, and the host notes their numbers; the search below
    // looks for the second row, number 1.
    EXPECT_TRUE(test::SaveImage(rows, "list-view.png"));
    EXPECT_NE(std::find(host.drawnItems.begin(), host.drawnItems.end(), 1), host.drawnItems.end());
    EXPECT_TRUE(rows.DeleteColumn(1));
    // With "Id" gone "Role" is back at 1, and its text has moved with it.
    EXPECT_EQ(rows.GetItemText(0, 1), "Anyone");
    // Widths depend on the font, so the two are only compared with each other.
    EXPECT_GT(rows.GetStringWidth("Manager"), rows.GetStringWidth("Man"));
}

}  // namespace
}  // namespace pf
